/*
 * Converts calendar dates to day counts from 30 December 1899 and back, and renders seconds-based
 * date-time numbers as text. Day counts go through conversions relative to 1970-01-01, shifted by
 * kUnixEpochDays; the time of day is the number modulo 86400. Date text comes from FormatDateInto,
 * which interprets a pattern using locale strings gathered by UserDateFormatSettings. The default
 * pattern is shared between threads and guarded by g_formatLock. The clock readings come from
 * rt::Now.
 */
#include "kq_extctrls.h"

#include "runtime/time_seam.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace KqExtCtrls {

namespace {
std::mutex g_formatLock;  // the ticker reads the pattern while the UI thread may write it
// With this default, SecondsToDateTimeStr adds its own blank, so there are two blanks between date
// and time.
std::wstring g_defaultDateFormat = L"yyyy-mm-dd ";

// Days between 1970-01-01 and 1899-12-30.
constexpr int64_t kUnixEpochDays = 25569;

// Day counts of the proleptic Gregorian calendar relative to 1970-01-01.
int64_t CivilToUnixDays(int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the end of the counting year. Trace for 1970-01-01: y=1969, era=4, yoe=369, doy=306,
    // doe=135080, and 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    // Subtracting 399 floors the division for negative years, since C++ division truncates toward
    // zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of CivilToUnixDays. For z=0: z=719468, era=4, doe=135080, yoe=369, doy=306, mp=10,
// so d=1, m=1 and y=1969+1=1970.
void UnixDaysToCivil(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days within the era before dividing by 365, so the last day of a leap year
    // stays in that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::wstring LocaleText(LCTYPE type) {
    wchar_t buf[80] = {};
    // The buffer starts zeroed, so a call that writes nothing yields empty text.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 80);
    return buf;
}

std::wstring Pad(int v, int width) {
    wchar_t buf[16];
    // Zero-pads to at least width digits without cutting: Pad(7,2) is "07" and Pad(12345,4) is
    // "12345".
    swprintf(buf, 16, L"%0*d", width, v);
    return buf;
}
}  // namespace

std::wstring GetDefaultDateFormat() {
    std::lock_guard<std::mutex> l(g_formatLock);
    return g_defaultDateFormat;
}

void SetDefaultDateFormat(const std::wstring& format) {
    std::lock_guard<std::mutex> l(g_formatLock);
    g_defaultDateFormat = format;
}

bool IsValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years 1 to 9999 only. 1900 is no leap year (divisible by 100, not by 400), so 29 February
    // 1900 fails.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int max = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= max;
}

int64_t DaysFromDate(int year, int month, int day) {
    // Does no checking: DaysFromDate(1970,1,1) is 0+25569, and 1899-12-30 gives 0.
    return CivilToUnixDays(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays;
}

void DateFromDays(int64_t days, int& year, int& month, int& day) {
    UnixDaysToCivil(days - kUnixEpochDays, year, month, day);
}

DateFormatSettings UserDateFormatSettings() {
    DateFormatSettings s;
    s.DateSeparator = LocaleText(LOCALE_SDATE);
    s.TimeSeparator = LocaleText(LOCALE_STIME);
    s.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE);
    s.LongDateFormat = LocaleText(LOCALE_SLONGDATE);
    s.TimeAMString = LocaleText(LOCALE_S1159);
    // Month index i takes the i-th name constant (the constants are consecutive).
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i);
        s.LongMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i);
    }
    // LOCALE_SDAYNAME1 is Monday; the tables start on Sunday.
    for (int i = 0; i < 7; ++i) {
        // i=0 adds 6 and reaches Sunday's constant; i=1 adds 0 and reaches Monday.
        s.ShortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + (i + 6) % 7);
        s.LongDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + (i + 6) % 7);
    }
    return s;
}

namespace {

// The platform's date pattern language, for a date at midnight: the time
// letters give zeros and the morning marker.
void FormatDateInto(std::wstring& out, std::wstring_view pattern, int64_t days, const DateFormatSettings& fs,
                    int depth) {
    int y, m, d;
    DateFromDays(days, y, m, d);
    // 30 December 1899 was a Saturday.
    int weekday = static_cast<int>(((days % 7) + 7 + 6) % 7);  // 0 = Sunday
    // ASCII-only lowering: pattern letters match in either case and other characters stay
    // unchanged.
    auto lower = [](wchar_t c) { return static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c | 0x20 : c); };
    auto starts = [&](size_t i, std::wstring_view word) {
        // A word longer than the rest of the pattern cannot match, and nothing past the end is
        // read.
        if (pattern.size() - i < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (lower(pattern[i + k]) != word[k]) return false;
        return true;
    };
    bool afterHour = false;  // "m" right after an hour letter means minutes
    size_t i = 0;
    while (i < pattern.size()) {
        wchar_t c = pattern[i];
        if (c == L'"' || c == L'\'') {
            size_t close = pattern.find(c, i + 1);
            // A quote with no closing partner takes the rest of the pattern; i then passes the end
            // and the loop stops.
            if (close == std::wstring_view::npos) close = pattern.size();
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (c == L'/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == L':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        // These markers are tried before single letters, so the "m" inside "am/pm" is not read as
        // a month.
        if (starts(i, L"am/pm")) {
            out += pattern.substr(i, 2);  // midnight is "am", in the pattern's own case
            i += 5;
            continue;
        }
        if (starts(i, L"a/p")) {
            // Copies the pattern's own first letter, "A" or "a".
            out += pattern[i];
            i += 3;
            continue;
        }
        if (starts(i, L"ampm")) {
            out += fs.TimeAMString;
            i += 4;
            continue;
        }
        wchar_t lc = lower(c);
        if (lc == L'c') {  // the short date; the time part is left out at midnight
            // The depth limit of 2 stops the recursion when the short date pattern itself contains
            // c or ddddd.
            if (depth < 2) FormatDateInto(out, fs.ShortDateFormat, days, fs, depth + 1);
            ++i;
            continue;
        }
        if (lc != L'y' && lc != L'm' && lc != L'd' && lc != L'h' && lc != L'n' && lc != L's' && lc != L'z') {
            out += c;
            ++i;
            continue;
        }
        // Counts the whole run of one letter regardless of case: "YyYy" gives n=4.
        size_t n = 0;
        while (i + n < pattern.size() && lower(pattern[i + n]) == lc) ++n;
        i += n;
        switch (lc) {
            case L'y':
                // One or two y give the year modulo 100 in two digits; three or more give four
                // digits, so "yyy" for 2024 is "2024".
                out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
                break;
            case L'm':
                // Minutes are zero at midnight.
                if (afterHour) out += n == 1 ? L"0" : L"00";
                else if (n == 1) out += std::to_wstring(m);
                else if (n == 2) out += Pad(m, 2);
                else out += n == 3 ? fs.ShortMonthNames[m - 1] : fs.LongMonthNames[m - 1];
                break;
            case L'd':
                if (n == 1) out += std::to_wstring(d);
                else if (n == 2) out += Pad(d, 2);
                else if (n == 3) out += fs.ShortDayNames[weekday];
                else if (n == 4) out += fs.LongDayNames[weekday];
                else if (depth < 2) FormatDateInto(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, days, fs,
                                                   depth + 1);
                break;
            case L'z':
                out += n >= 3 ? L"000" : L"0";
                break;
            default:  // h, n, s: zero at midnight
                out += n == 1 ? L"0" : L"00";
                break;
        }
        // Separators, quotes and literal characters leave through continue and never reach this
        // line, so in "hh:mm" the minutes still count as following the hour.
        afterHour = lc == L'h';
    }
}

}  // namespace

std::wstring FormatDate(const std::wstring& pattern, int64_t days, const DateFormatSettings& settings) {
    std::wstring out;
    FormatDateInto(out, pattern, days, settings, 0);
    return out;
}

std::wstring FormatDate(const std::wstring& pattern, int64_t days) {
    return FormatDate(pattern, days, UserDateFormatSettings());
}

// Integer division drops the time of day: 45000*86400+3600 formats day 45000.
std::wstring SecondsToDateStr(int64_t seconds) { return FormatDate(GetDefaultDateFormat(), seconds / 86400); }

std::wstring SecondsToTimeStr(bool withSeconds, int64_t seconds) {
    int64_t s = seconds % 86400;
    wchar_t buf[32];
    // For 3725 seconds into the day: 3725/3600=1 and (3725/60)%60=2, giving "01:02", with ":05"
    // added for seconds.
    swprintf(buf, 32, L"%.2d:%.2d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60));
    std::wstring out = buf;
    if (withSeconds) {
        swprintf(buf, 32, L":%.2d", static_cast<int>(s % 60));
        out += buf;
    }
    return out;
}

std::wstring SecondsToDateTimeStr(bool withSeconds, int64_t seconds) {
    return SecondsToDateStr(seconds) + L" " + SecondsToTimeStr(withSeconds, seconds);
}

int64_t SecondsOfDayNow() {
    SYSTEMTIME t = rt::Now();
    // Seconds since midnight: 13:05:09 gives (13*60+5)*60+9 = 47109.
    return (static_cast<int64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond;
}

int64_t TodaySeconds() {
    SYSTEMTIME t = rt::Now();
    return DaysFromDate(t.wYear, t.wMonth, t.wDay) * 86400;
}

int64_t NowSeconds() {
    SYSTEMTIME t = rt::Now();
    // One reading of rt::Now feeds both parts, so the date and the time cannot come from different
    // seconds.
    return DaysFromDate(t.wYear, t.wMonth, t.wDay) * 86400 +
           (static_cast<int64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond;
}

int64_t EncodeSeconds(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                      uint16_t second) {
    // Only the date is checked; hour 25 adds 90000 seconds, more than a day.
    if (!IsValidDate(year, month, day)) throw EConvertError(L"Invalid argument to date encode");
    return DaysFromDate(year, month, day) * 86400 + static_cast<int64_t>(hour) * 3600 +
           static_cast<int64_t>(minute) * 60 + second;
}

}  // namespace KqExtCtrls
