#pragma once
// The start-with-Windows switch.
#include <string>

namespace vr {

// The start-with-Windows value: per user (a standard user cannot write the
// machine-wide key), HKEY_CURRENT_USER\<kAutoRunKey>, value kAutoRunValue.
inline constexpr wchar_t kAutoRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutoRunValue[] = L"Kq-Vantorel";

// fileName "R": whether the value exists.
// An existing file: writes the value as the path in quotes (a path with
// blanks must not be split by the shell); true when it was written.
// Empty: deletes the value; false.
// Anything else (a missing file): changes nothing; false.
bool SetAutoRun(const std::wstring& fileName);
// The command line stored for a program path: the path in quotes.
std::wstring AutoRunCommand(const std::wstring& path);

}  // namespace vr
