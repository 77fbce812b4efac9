#pragma once
// Shared helpers of the shortcut, search and version components.
#include <windows.h>

#include <string>

#include "kq_units.h"

namespace KqOaFile {

using KqUnits::TDateTime;

namespace detail {

using KqUnits::FileTimeToLocalDateTime;
using KqUnits::GetFileDateTime;
using KqUnits::GetSysIconIndex;
using KqUnits::SystemTimeToDateTime;

SYSTEMTIME DateTimeToSystemTime(TDateTime value);

// Opens the file with no data access and no sharing and reads its 32-bit
// size; false when it cannot be opened.
bool GetFileSize32(const std::wstring& path, unsigned long& size);

}  // namespace detail
}  // namespace KqOaFile
