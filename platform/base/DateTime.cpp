#include "platform/base/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t FirstDay = -693593; // 1.1.0001
constexpr int64_t LastDay = 2958465;  // 31.12.9999

constexpr const char* ShortDateFormat = "d.M.yyyy";
constexpr const char* LongTimeFormat = "H:mm:ss";

// Days of the proleptic Gregorian calendar, counted from 30.12.1899.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 25569;
}

void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day)
{
    days += 719468 - 25569;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

bool IsLeapYear(int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool TryEncodeDate(int64_t year, int64_t month, int64_t day, TDateTime& value)
{
    static constexpr int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    if (day > daysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
        return false;
    value = static_cast<TDateTime>(DaysFromCivil(year, month, day));
    return true;
}

bool TryEncodeTime(int64_t hour, int64_t min, int64_t sec, int64_t msec, TDateTime& value)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    value = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

// The day and the milliseconds into it, from the value rounded to the millisecond.
bool SplitDateTime(TDateTime value, int64_t& day, int64_t& msec)
{
    if (!std::isfinite(value) || std::fabs(value) > LastDay + 1)
        return false;
    const int64_t total = Round(value * MSecsPerDay);
    const int64_t magnitude = total < 0 ? -total : total;
    day = total < 0 ? -(magnitude / MSecsPerDay) : magnitude / MSecsPerDay;
    msec = magnitude % MSecsPerDay;
    return true;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time)
{
    // Before 30.12.1899 the time of day counts away from zero.
    return date < 0 ? date - time : date + time;
}

void LocalNow(std::tm& local, int64_t& msec)
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    msec = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    localtime_r(&t, &local);
}

std::string Number(int64_t value, int minDigits)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, minDigits - text.size(), '0');
    return text;
}

void SkipBlanks(std::string_view text, size_t& i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
}

bool ScanNumber(std::string_view text, size_t& i, int64_t& value, size_t& digits)
{
    SkipBlanks(text, i);
    const size_t start = i;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (i - start == 4)
            return false;
        value = value * 10 + (text[i] - '0');
    }
    digits = i - start;
    return digits > 0;
}

bool ScanChar(std::string_view text, size_t& i, char c)
{
    SkipBlanks(text, i);
    if (i < text.size() && text[i] == c) {
        ++i;
        return true;
    }
    return false;
}

bool ScanDate(std::string_view text, size_t& i, TDateTime& value)
{
    int64_t day = 0, month = 0, year = 0;
    size_t digits = 0, yearDigits = 0;
    if (!(ScanNumber(text, i, day, digits) && ScanChar(text, i, '.') && ScanNumber(text, i, month, digits) &&
          ScanChar(text, i, '.') && ScanNumber(text, i, year, yearDigits)))
        return false;
    if (yearDigits <= 2) {
        std::tm local{};
        int64_t msec = 0;
        LocalNow(local, msec);
        year += (local.tm_year + 1900) / 100 * 100;
    }
    return TryEncodeDate(year, month, day, value);
}

bool ScanTime(std::string_view text, size_t& i, TDateTime& value)
{
    int64_t hour = 0, min = 0, sec = 0;
    size_t digits = 0;
    if (!(ScanNumber(text, i, hour, digits) && ScanChar(text, i, ':') && ScanNumber(text, i, min, digits)))
        return false;
    if (ScanChar(text, i, ':') && !ScanNumber(text, i, sec, digits))
        return false;
    return TryEncodeTime(hour, min, sec, 0, value);
}

[[noreturn]] void InvalidDate(std::string_view text)
{
    throw EConvertError(Format(ResourceStrings::SInvalidDate, {text}));
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

} // namespace

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw EConvertError(ResourceStrings::SDateEncodeError);
    return value;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
{
    TDateTime value = 0;
    if (!TryEncodeTime(hour, min, sec, msec, value))
        throw EConvertError(ResourceStrings::STimeEncodeError);
    return value;
}

void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day)
{
    int64_t days = 0, msec = 0;
    year = month = day = 0;
    if (!SplitDateTime(value, days, msec) || days < FirstDay || days > LastDay)
        return;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(d);
}

void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    int64_t days = 0, ms = 0;
    hour = min = sec = msec = 0;
    if (!SplitDateTime(value, days, ms))
        return;
    hour = static_cast<uint16_t>(ms / 3600000);
    min = static_cast<uint16_t>(ms / 60000 % 60);
    sec = static_cast<uint16_t>(ms / 1000 % 60);
    msec = static_cast<uint16_t>(ms % 1000);
}

TDateTime Now()
{
    std::tm local{};
    int64_t msec = 0;
    LocalNow(local, msec);
    TDateTime date = 0, time = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // A leap second (tm_sec 60) counts as the last second of its minute.
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, msec, time);
    return CombineDateTime(date, time);
}

TDateTime Date()
{
    std::tm local{};
    int64_t msec = 0;
    LocalNow(local, msec);
    TDateTime date = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    return date;
}

TDateTime Time()
{
    std::tm local{};
    int64_t msec = 0;
    LocalNow(local, msec);
    TDateTime time = 0;
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, msec, time);
    return time;
}

std::string DateToStr(TDateTime value)
{
    return FormatDateTime(ShortDateFormat, value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(LongTimeFormat, value);
}

std::string DateTimeToStr(TDateTime value)
{
    std::string text = DateToStr(value);
    uint16_t hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    if (hour != 0 || min != 0 || sec != 0)
        text += ' ' + TimeToStr(value);
    return text;
}

TDateTime StrToDate(std::string_view text)
{
    size_t i = 0;
    TDateTime value = 0;
    if (!ScanDate(text, i, value))
        InvalidDate(text);
    SkipBlanks(text, i);
    if (i != text.size())
        InvalidDate(text);
    return value;
}

TDateTime StrToDateTime(std::string_view text)
{
    size_t i = 0;
    TDateTime date = 0, time = 0;
    if (!ScanDate(text, i, date))
        InvalidDate(text);
    SkipBlanks(text, i);
    if (i < text.size() && !ScanTime(text, i, time))
        InvalidDate(text);
    SkipBlanks(text, i);
    if (i != text.size())
        InvalidDate(text);
    return CombineDateTime(date, time);
}

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);

    std::string result;
    char lastLetter = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) {
                result.append(format.substr(i + 1));
                break;
            }
            result.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        char token = UpperAscii(c);
        if (token < 'A' || token > 'Z') {
            result += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && UpperAscii(format[i + run]) == token)
            ++run;
        // "m" right after an hour means minutes, so "H:mm" reads as it looks.
        if (token == 'M' && lastLetter == 'H')
            token = 'N';
        lastLetter = token;
        const int width = run >= 2 ? 2 : 1;
        switch (token) {
        case 'D':
            result += Number(day, width);
            break;
        case 'M':
            result += Number(month, width);
            break;
        case 'Y':
            result += run <= 2 ? Number(year % 100, 2) : Number(year, 4);
            break;
        case 'H':
            result += Number(hour, width);
            break;
        case 'N':
            result += Number(min, width);
            break;
        case 'S':
            result += Number(sec, width);
            break;
        default:
            result.append(format.substr(i, run));
            break;
        }
        i += run;
    }
    return result;
}
