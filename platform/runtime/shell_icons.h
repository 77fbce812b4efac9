#pragma once
// A program's own icon where the shell shows only the generic one, and
// the types whose files all show the type's icon.
#include <windows.h>

#include <string>

namespace rt {

// True for a program file (.exe) with icons of its own that the shell does
// not show: where no ".exe" file type is registered (Wine registers none)
// every program gets the generic icon. Callers then take the file's own.
bool ShellMissesOwnIcon(const std::wstring& path);
// Where the shell misses a program's own icon: its first icon, put into the
// system image lists; -1 otherwise.
int OwnSystemIconIndex(const std::wstring& path);

// Where the registry says what a file type shows: the classes, and the
// user's own choice of program for an extension (Explorer's FileExts).
struct FileTypeKeys {
    HKEY classes = HKEY_CLASSES_ROOT;
    HKEY user = HKEY_CURRENT_USER;
    std::wstring userChoices = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
};
// True where every file with this extension (".txt") shows the icon of its
// type, so that one look-up serves them all. False for programs, shortcuts,
// icon files and the like, for a type whose registered icon is taken from
// each file (DefaultIcon "%1", an icon handler), and for no extension.
bool IconComesFromType(const std::wstring& ext, const FileTypeKeys& keys = {});
// True for a program file (.exe) with no icon of its own: the shell shows
// it with the program type's icon, so one look-up serves all such files.
// Counting its icons reads the file far faster than the shell's look-up.
bool ProgramShowsTypeIcon(const std::wstring& path);

}  // namespace rt
