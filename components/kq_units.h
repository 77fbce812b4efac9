#pragma once
// Plain shell, file and text routines shared by the launcher, the floating
// bar, the importer and the updater. No state, no messages: each failure ends
// in a defined default result.
//
// The importer is an ANSI program: the routines it uses have ANSI forms (the
// "A" suffix, or std::string overloads for the text routines) that share the
// logic of the UTF-16 forms and call the ANSI shell functions.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KqUnits {

using TStringArray = std::vector<std::wstring>;
using TStringArrayA = std::vector<std::string>;

// Whole days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);
TDateTime NowDateTime();  // the current local date and time

// The longest web address the shell's URL routines take (INTERNET_MAX_URL_LENGTH).
inline constexpr std::size_t kMaxWebAddressLength = 2083;

// A web address that may be stored as a web item or opened from a news file:
// http:// or https:// (any case) with a host, no control character and no
// quote (either could leave the address when it reaches a browser's command
// line), and at most kMaxWebAddressLength characters. The one check for the
// importer, dropped and mailboxed internet shortcuts and the news window.
bool IsWebAddress(std::wstring_view address);

// Path of a shell special folder (CSIDL_...), created when missing; empty on failure.
std::wstring GetSpecialFolderPath(int csidl);
std::string GetSpecialFolderPathA(int csidl);

// C:\Tools\a.b.txt gives a.b.
std::wstring ExtractFileNameNoExt(std::wstring_view path);

// Index of the path's icon in the system image list.
int GetSysIconIndex(const std::wstring& path);
int GetSysIconIndexA(const std::string& path);

// The path's shell icon (large); the caller owns the handle.
HICON GetFileIconHandle(const std::wstring& path);

TDateTime FileTimeToLocalDateTime(const FILETIME& utc);

// kind 1: creation, 2: last write, 3: last access; a missing path or another
// kind gives the current local time.
TDateTime GetFileDateTime(const std::wstring& path, std::uint8_t kind);

// The N-th (from 1) field of text split at sep (case-sensitive); empty when
// there is no such field. The ANSI forms walk by whole characters of the
// ANSI code page: the second byte of a GBK character is never a separator.
std::wstring GetDelimitedField(std::wstring_view text, std::wstring_view sep, int n);
std::string GetDelimitedField(std::string_view text, std::string_view sep, int n);

// Replaces the array's contents with the pieces of text between separators.
void SplitString(std::wstring_view text, std::wstring_view sep, TStringArray& out);
void SplitString(std::string_view text, std::string_view sep, TStringArrayA& out);

// The size text of a byte count, with decimalSep as the decimal separator:
// "0 Byte(s)", "1023   Byte(s)", "1.50  KB", "1.00  MB", "4.00  GB".
std::wstring LocaleDecimalSeparator();
// The byte-size text shared by the formatters: below 1 KB the count and
// byteSuffix, else two decimals (half away from zero), unitGap and the unit.
// Each formatter has its own blanks and its own text for zero.
std::wstring ByteSizeText(std::uint32_t size, std::wstring_view byteSuffix, std::wstring_view unitGap,
                          std::wstring_view decimalSep = LocaleDecimalSeparator());
std::wstring FileSizeText(std::uint32_t size, std::wstring_view decimalSep);
// The decimal separator of the user's locale.
std::wstring LocaleDecimalSeparator();
// The size text of a file (its low 32 bits); "0 Byte(s)" when it cannot be opened.
std::wstring FormatFileSize(const std::wstring& path);

// Saves every icon of a program or library as folder\name_001.ico, ... and
// returns their number; 0 (and nothing created) when the file has none.
// Raises rt::Exception when the folder cannot be made or an icon not saved.
int ExtractIconsToFolder(const std::wstring& path, const std::wstring& folder);
// Writes an icon handle as an .ico file (32-bit colour with its mask).
void SaveIconToFile(HICON icon, const std::wstring& file);

// The parameter text for one path or address: in quotes, so that blanks and
// quotes in it cannot make more arguments for the program it is given to.
std::wstring QuoteParameter(const std::wstring& value);

// The full path of a relative or absolute name, or "ERROR".
std::wstring GetFullPath(const std::wstring& name);

// Asks the shell for the file's properties sheet; true when it accepted.
bool ShowFileProperties(HWND owner, const std::wstring& path, const std::wstring& params);

// Gives a list view the system's small icons (indexes of GetSysIconIndex).
void AttachSysImageList(HWND listView);
void AttachSysImageListA(HWND listView);

}  // namespace KqUnits
