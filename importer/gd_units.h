#pragma once
// The importer's own shell and file routines. The importer is an ANSI
// program: its text is in the ANSI code page (936 on a Chinese Windows),
// whose double-byte characters may end in a byte equal to "\", so paths are
// split in UTF-16 and handed back in the ANSI code page.
#include <string>
#include <string_view>

namespace gd {

// True when a running process's executable file name, or its full path,
// equals name (both compared after ASCII upper-casing).
bool IsProcessRunning(std::string_view name);

// The file name of a path without its folder and without its extension.
std::string RemoveFileExt(std::string_view path);

bool FileExistsA(std::string_view path);       // an existing file, not a folder
bool DirectoryExistsA(std::string_view path);  // an existing folder

// The folder of the running program, with its trailing backslash.
std::string ProgramFolderA();

}  // namespace gd
