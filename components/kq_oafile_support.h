#pragma once
// Stand-ins for three shell routines of the library's routine box (KqUnits),
// kept private to the shortcut/search/version components until that unit is
// merged. Replace, one for one:
//   KqOaFile::detail::FileTimeToLocalDateTime -> KqUnits::FileTimeToLocalDateTime
//   KqOaFile::detail::GetFileDateTime         -> KqUnits::GetFileDateTime
//   KqOaFile::detail::GetSysIconIndex         -> KqUnits::GetSysIconIndex
#include <windows.h>

#include <string>

namespace KqOaFile {

// The platform's date-time value: whole days since 30 December 1899, the
// time of day as the fraction.
using TDateTime = double;

namespace detail {

TDateTime FileTimeToLocalDateTime(const FILETIME& utc);
// kind 1 creation, 2 last write, 3 last access; the current local time for a
// missing path or another kind.
TDateTime GetFileDateTime(const std::wstring& path, unsigned char kind);
int GetSysIconIndex(const std::wstring& path);

// Local system time <-> date-time value (own code, not in KqUnits).
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);
SYSTEMTIME DateTimeToSystemTime(TDateTime value);

}  // namespace detail
}  // namespace KqOaFile

namespace KqOaFile::detail {
// Opens the file with no data access and no sharing and reads its 32-bit
// size; false when it cannot be opened (own routine of this unit).
bool GetFileSize32(const std::wstring& path, unsigned long& size);
}  // namespace KqOaFile::detail
