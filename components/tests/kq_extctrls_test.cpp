/*
 * Checks the conversion between calendar fields and a count of seconds since 1899-12-30 midnight,
 * and the texts made from that count under a date pattern. Most tests change the process-wide
 * default pattern through SetDefaultDateFormat, so each test that does so holds a FormatRestore
 * that puts the earlier pattern back when the test ends. FormatDate is tested with a
 * DateFormatSettings filled in by the test, so its output does not depend on the user's locale.
 * The last two tests compare against the locale's separator and the local clock, both read
 * straight from Windows.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "kq_extctrls.h"

using namespace KqExtCtrls;

namespace {
// Saves the default pattern when built and writes it back when destroyed, so one test's
// SetDefaultDateFormat does not carry into later tests, even when an expectation fails.
struct FormatRestore {
    std::wstring saved = GetDefaultDateFormat();
    ~FormatRestore() { SetDefaultDateFormat(saved); }
};
}  // namespace

TEST(DateTimeNumber, KnownDatesBothWays) {
    // Each number is days since 1899-12-30 times 86400, plus the second of the day. 2 November
    // 2011 is day 40849, so its midnight is 40849 * 86400 = 3529353600, and 19:40:25 adds 70825 to
    // give 3529424425. The 1900-03-01 row is day 61 (2 + 31 + 28), which holds only if 1900 has no
    // 29 February.
    struct Case {
        uint16_t y, mo, d, h, mi, s;
        int64_t number;
        const wchar_t* text;  // with seconds, default pattern
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, L"1899-12-30  00:00:00"},
        {2011, 11, 2, 0, 0, 0, 3529353600LL, L"2011-11-02  00:00:00"},
        {2011, 11, 2, 19, 40, 25, 3529424425LL, L"2011-11-02  19:40:25"},
        {2000, 2, 29, 23, 59, 59, 36585LL * 86400 + 86399, L"2000-02-29  23:59:59"},
        {2026, 12, 14, 8, 5, 9, 46370LL * 86400 + 8 * 3600 + 5 * 60 + 9, L"2026-12-14  08:05:09"},
        {1900, 3, 1, 12, 0, 0, 61LL * 86400 + 43200, L"1900-03-01  12:00:00"},
    };
    FormatRestore restore;
    // The pattern ends in a blank, and the date-time text puts one more blank before the time,
    // hence the two blanks in every expected text.
    SetDefaultDateFormat(L"yyyy-mm-dd ");
    for (const auto& c : cases) {
        // Tags any failure with the case's number, so the failing row can be told apart.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(EncodeSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s), c.number);
        EXPECT_EQ(SecondsToDateTimeStr(true, c.number), c.text);
    }
}

TEST(DateTimeNumber, TimeTexts) {
    // Without seconds the time stops at minutes; 3529424425 is 19:40:25 on 2 November 2011.
    EXPECT_EQ(SecondsToTimeStr(false, 3529424425LL), L"19:40");
    EXPECT_EQ(SecondsToTimeStr(true, 3529424425LL), L"19:40:25");
    // Expects the default pattern, as the other tests restore it, to write this date as 2011-11-02
    // followed by a blank.
    EXPECT_EQ(SecondsToDateTimeStr(false, 3529424425LL), L"2011-11-02  19:40");
}

TEST(DateTimeNumber, InvalidDateRaisesAndHoursCarry) {
    // Day and month are checked against the calendar and raise EConvertError. 29 February 1900
    // fails because 1900 is divisible by 100 but not by 400.
    EXPECT_THROW(EncodeSeconds(2011, 2, 30, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeSeconds(2011, 13, 1, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeSeconds(2011, 0, 1, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeSeconds(1900, 2, 29, 0, 0, 0), EConvertError);  // not a leap year
    // Hours are not checked: 25 hours on 2 November carries to 01:00 on 3 November.
    EXPECT_EQ(EncodeSeconds(2011, 11, 2, 25, 0, 0), EncodeSeconds(2011, 11, 3, 1, 0, 0));
}

TEST(DateTimeNumber, DatePatterns) {
    FormatRestore restore;
    const int64_t n = 3529424425LL;
    struct Case {
        const wchar_t *pattern, *want;
    } cases[] = {
        {L"yyyy-mm-dd ", L"2011-11-02 "},
        {L"yy/m/d", L"11/11/2"},
        {L"yyyy'年'm'月'd'日'", L"2011年11月2日"},
        {L"dd.mm.yyyy", L"02.11.2011"},
    };
    // Each pattern replaces the default in turn. Quoted text such as '年' is copied as it stands,
    // and a single m or d drops the leading zero.
    for (const auto& c : cases) {
        SetDefaultDateFormat(c.pattern);
        EXPECT_EQ(SecondsToDateStr(n), c.want);
    }
}

// The pattern language with settings of our own, so that "/" and ":" show
// the separators given and not a literal slash or colon.
TEST(DateTimeNumber, PatternLettersWithGivenSettings) {
    // Every setting the cases read is filled in here. ShortDateFormat and LongDateFormat back the
    // ddddd, dddddd and c letters, and TimeAMString backs ampm.
    DateFormatSettings fs;
    fs.DateSeparator = L".";
    fs.TimeSeparator = L"h";
    fs.ShortDateFormat = L"d/m/yy";
    fs.LongDateFormat = L"dddd d mmmm yyyy";
    fs.TimeAMString = L"上午";
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = L"M" + std::to_wstring(i + 1);
        fs.LongMonthNames[i] = L"Month" + std::to_wstring(i + 1);
    }
    const wchar_t* days[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    // Index 0 is Sunday, so Wednesday is days[3], which gives Wed and Wedday.
    for (int i = 0; i < 7; ++i) {
        fs.ShortDayNames[i] = days[i];
        fs.LongDayNames[i] = std::wstring(days[i]) + L"day";
    }
    // Integer division drops the 70825 seconds of 19:40:25. Every hour, minute, second and
    // millisecond letter below therefore shows zero, each AM/PM letter shows the morning form, and
    // c shows only the date.
    const int64_t day = 3529424425LL / 86400;  // Wednesday 2 November 2011
    struct Case {
        const wchar_t *pattern, *want;
    } cases[] = {
        {L"yyyy/mm/dd", L"2011.11.02"},
        {L"yy/m/d", L"11.11.2"},
        {L"'a/b' yyyy", L"a/b 2011"},  // quoted text stays as it is
        {L"mmm mmmm", L"M11 Month11"},
        {L"ddd dddd", L"Wed Wedday"},
        {L"ddddd", L"2.11.11"},
        {L"dddddd", L"Wedday 2 Month11 2011"},
        {L"c", L"2.11.11"},
        {L"YYYY-MM-DD", L"2011-11-02"},
        {L"hh:nn:ss.zzz", L"00h00h00.000"},
        {L"h:mm", L"0h00"},       // m after an hour is minutes
        {L"hh mm", L"00 00"},
        {L"mm hh", L"11 00"},
        {L"AM/PM am/pm a/p", L"AM am a"},
        {L"ampm", L"上午"},
    };
    // FormatDate takes a day count, not seconds, and uses the given settings in place of the
    // default ones. The pattern is streamed on failure to name the row.
    for (const auto& c : cases) EXPECT_EQ(FormatDate(c.pattern, day, fs), c.want) << c.pattern;
}

// By default "/" is the user's own date separator.
TEST(DateTimeNumber, SlashIsTheUsersDateSeparator) {
    FormatRestore restore;
    wchar_t sep[8] = {};
    // Up to 7 characters of the locale's separator plus the terminator fit in sep.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, sep, 8);
    SetDefaultDateFormat(L"yyyy/mm/dd");
    EXPECT_EQ(SecondsToDateStr(3529424425LL), std::wstring(L"2011") + sep + L"11" + sep + L"02");
}

TEST(DateTimeNumber, NowMatchesLocalClock) {
    // Read between two readings of the clock on the same day: a midnight
    // between them would change the day under the test.
    SYSTEMTIME before, after;
    int64_t today = 0, now = 0;
    // Repeats the four readings until the day is the same at both local clock reads.
    do {
        GetLocalTime(&before);
        today = TodaySeconds();
        now = SecondsOfDayNow();
        GetLocalTime(&after);
    } while (before.wDay != after.wDay);
    // TodaySeconds is midnight of today, so it is a whole number of days.
    EXPECT_EQ(today % 86400, 0);
    EXPECT_EQ(today, EncodeSeconds(before.wYear, before.wMonth, before.wDay, 0, 0, 0));
    auto secondOfDay = [](const SYSTEMTIME& t) { return (t.wHour * 60 + t.wMinute) * 60 + t.wSecond; };
    // SecondsOfDayNow was read between the two clock readings, so its value lies between their
    // seconds of the day.
    EXPECT_GE(now, secondOfDay(before));
    EXPECT_LE(now, secondOfDay(after));
}
