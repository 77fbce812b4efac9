#pragma once
// Date-time numbers: a signed 64-bit count of seconds of local time, the whole
// days since 30 December 1899 times 86,400 plus the seconds since midnight.
#include <cstdint>
#include <string>

#include "runtime/application.h"

namespace KqExtCtrls {

// The platform's error for a date that does not exist.
class EConvertError : public rt::Exception {
public:
    using rt::Exception::Exception;
};

// Date pattern of every date text, in the platform's date pattern language:
// yyyy/yy year, m/mm/mmm/mmmm month, d/dd day, ddd/dddd weekday, ddddd and
// dddddd the short and long date, c the short date, "/" the user's date
// separator, ":" the time separator, the time letters h n s z and am/pm at
// midnight; text in quotes is literal. Initially "yyyy-mm-dd " with its blank.
std::wstring GetDefaultDateFormat();
void SetDefaultDateFormat(const std::wstring& format);

std::wstring SecondsToDateStr(int64_t seconds);
std::wstring SecondsToTimeStr(bool withSeconds, int64_t seconds);
std::wstring SecondsToDateTimeStr(bool withSeconds, int64_t seconds);
// The local clock, or the time set through rt::TimeSeam.
int64_t SecondsOfDayNow();
int64_t TodaySeconds();
// The date-time number of now: TodaySeconds() + SecondsOfDayNow(), of one reading.
int64_t NowSeconds();
// Throws EConvertError when year, month and day make no valid date; hour,
// minute and second are taken as they come (25 hours carry into the next day).
int64_t EncodeSeconds(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                      uint16_t second);

// Helpers shared with the clock label: the day count of a date and back.
bool IsValidDate(int year, int month, int day);
int64_t DaysFromDate(int year, int month, int day);
void DateFromDays(int64_t days, int& year, int& month, int& day);
// What the pattern letters take from the user's locale.
struct DateFormatSettings {
    std::wstring DateSeparator, TimeSeparator, ShortDateFormat, LongDateFormat, TimeAMString;
    std::wstring ShortMonthNames[12], LongMonthNames[12];
    std::wstring ShortDayNames[7], LongDayNames[7];  // Sunday first
};
DateFormatSettings UserDateFormatSettings();
// Formats the day of a whole-day count with a date pattern, by the user's
// locale or by the settings given.
std::wstring FormatDate(const std::wstring& pattern, int64_t days);
std::wstring FormatDate(const std::wstring& pattern, int64_t days, const DateFormatSettings& settings);

}  // namespace KqExtCtrls
