/*
 * Helpers shared by the file components. It turns a day-count date-time back into a SYSTEMTIME,
 * and reads a file's 32-bit size through a handle opened without data access.
 */
#include "kq_oafile_support.h"

#include <cmath>

#include "kq_extctrls.h"

namespace KqOaFile::detail {

// Whole days come from floor, and the time of day is rounded to milliseconds. A fraction that
// rounds up to a full day moves to the next day, so 1.9999999999 gives day 2 at 00:00:00.000.
SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
    SYSTEMTIME st{};
    double days = std::floor(value);
    long long ms = std::llround((value - days) * 86400000.0);
    long long whole = static_cast<long long>(days);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++whole;
    }
    int y, m, d;
    KqExtCtrls::DateFromDays(whole, y, m, d);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(((whole % 7) + 7 + 6) % 7);  // 30 December 1899 was a Saturday
    st.wHour = static_cast<WORD>(ms / 3600000);
    st.wMinute = static_cast<WORD>(ms / 60000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return st;
}

bool GetFileSize32(const std::wstring& path, unsigned long& size) {
    size = 0;
    HANDLE h = CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    size = GetFileSize(h, nullptr);
    // A size that cannot be read still returns true, with size 0.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) size = 0;
    CloseHandle(h);
    return true;
}

}  // namespace KqOaFile::detail
