#pragma once
// A program's own icon where the shell shows only the generic one.
#include <string>

namespace rt {

// True for a program file (.exe) with icons of its own that the shell does
// not show: where no ".exe" file type is registered (Wine registers none)
// every program gets the generic icon. Callers then take the file's own.
bool ShellMissesOwnIcon(const std::wstring& path);
// Where the shell misses a program's own icon: its first icon, put into the
// system image lists; -1 otherwise.
int OwnSystemIconIndex(const std::wstring& path);

}  // namespace rt
