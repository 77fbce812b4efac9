#include "kq_oafile_support.h"

#include <shellapi.h>

#include <cmath>

namespace KqOaFile::detail {

namespace {

// Days from 1 January 1 (proleptic Gregorian) to the given date.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

constexpr long long kEpoch1899 = -25569;  // 1899-12-30 relative to 1970-01-01

TDateTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

}  // namespace

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    long long days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kEpoch1899;
    double frac = (st.wHour * 3600000.0 + st.wMinute * 60000.0 + st.wSecond * 1000.0 +
                   st.wMilliseconds) / 86400000.0;
    return static_cast<double>(days) + frac;
}

SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
    SYSTEMTIME st{};
    double days = std::floor(value);
    long long ms = std::llround((value - days) * 86400000.0);
    long long z = static_cast<long long>(days) + kEpoch1899;
    if (ms >= 86400000) {
        ms -= 86400000;
        ++z;
    }
    // Civil date from days since 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(((z - 719468) % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    st.wHour = static_cast<WORD>(ms / 3600000);
    st.wMinute = static_cast<WORD>(ms / 60000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return st;
}

TDateTime FileTimeToLocalDateTime(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return Now();
    return SystemTimeToDateTime(st);
}

TDateTime GetFileDateTime(const std::wstring& path, unsigned char kind) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW(path.c_str(), FindExInfoStandard, &fd, FindExSearchNameMatch,
                                nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return Now();
    FindClose(h);
    switch (kind) {
        case 1: return FileTimeToLocalDateTime(fd.ftCreationTime);
        case 2: return FileTimeToLocalDateTime(fd.ftLastWriteTime);
        case 3: return FileTimeToLocalDateTime(fd.ftLastAccessTime);
        default: return Now();
    }
}

int GetSysIconIndex(const std::wstring& path) {
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_TYPENAME);
    return info.iIcon;
}

}  // namespace KqOaFile::detail

namespace KqOaFile::detail {
bool GetFileSize32(const std::wstring& path, unsigned long& size) {
    size = 0;
    HANDLE h = CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    size = GetFileSize(h, nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) size = 0;
    CloseHandle(h);
    return true;
}
}  // namespace KqOaFile::detail
