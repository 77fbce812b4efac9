#pragma once
// Path helpers in the style the launcher's code expects: backslash paths,
// folder names with their trailing backslash.
#include <string>
#include <string_view>

namespace rt {

std::wstring ModuleFileName(void* module = nullptr);  // nullptr: the program
std::wstring ProgramFolder();  // folder of the program, with trailing backslash
std::wstring CurrentDirectory();
bool SetCurrentDirectoryPath(const std::wstring& dir);
std::wstring FullPathName(const std::wstring& path);  // empty on failure

bool FileExists(const std::wstring& path);       // an existing file, not a folder
bool DirectoryExists(const std::wstring& path);  // an existing folder
bool ForceDirectories(const std::wstring& path); // creates every missing parent

std::wstring ExtractFileName(std::wstring_view path);  // after the last \ / or :
std::wstring ExtractFilePath(std::wstring_view path);  // up to and with the last \ / or :
std::wstring ExtractFileExt(std::wstring_view path);   // from the name's last "." on
std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext);
std::wstring IncludeTrailingBackslash(std::wstring_view path);
std::wstring ExcludeTrailingBackslash(std::wstring_view path);

// True when one part of a path names a device rather than a file, as
// Windows reads it: CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM or LPT
// followed by one digit 0 to 9 or a superscript 1, 2 or 3 ("COM\u00B9"), in
// any case, also with an extension or with blanks before it ("nul .txt").
bool IsReservedDeviceName(std::wstring_view part);

// A fresh folder under the system's temporary folder (tests and downloads).
std::wstring MakeTempFolder(std::wstring_view prefix);
// Deletes a folder with all it holds; true when it is gone.
bool RemoveTree(const std::wstring& path);

}  // namespace rt
