/*
 * Converts between calendar dates, clock times and TDateTime day counts, and between those values
 * and text. DaysFromCivil and CivilFromDays turn dates into day numbers and back, with 30.12.1899
 * as day 0. SplitDateTime rounds a value into whole days plus milliseconds from midnight, and
 * every decoder starts from it; CombineDateTime does the reverse when a date and a time are
 * joined. The three parsers advance one shared index through the text with small scanners that
 * each skip blanks first and then validate through the same Try encoders as EncodeDate and
 * EncodeTime. Now, Date and Time take one clock reading each through LocalNow.
 */
#include "platform/base/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// DaysFromCivil(1, 1, 1) yields exactly -693593, and DecodeDate rejects day numbers outside these
// bounds.
constexpr int64_t FirstDay = -693593; // 1.1.0001
constexpr int64_t LastDay = 2958465;  // 31.12.9999

constexpr const char* ShortDateFormat = "d.M.yyyy";
constexpr const char* LongTimeFormat = "H:mm:ss";

// Days of the proleptic Gregorian calendar, counted from 30.12.1899.
int64_t DaysFromCivil(int64_t Year, int64_t Month, int64_t Day)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end of the counted year; for 1.1.0001 the year becomes 0 and the month
    // index 10.
    Year -= Month <= 2;
    // Floors to a 400-year era for negative years too, since integer division truncates toward
    // zero; every era holds exactly 146097 days.
    const int64_t era = (Year >= 0 ? Year : Year - 399) / 400;
    const int64_t yearOfEra = Year - era * 400;
    // Months map to 0 (March) through 11 (February), and (153 * m + 2) / 5 is the number of days
    // before month m; for January, (1530 + 2) / 5 = 306.
    const int64_t dayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 30.12.1899: era 4, dayOfEra 109511, and 584388 + 109511 - 719468 + 25569 = 0, so that
    // day is day 0.
    return era * 146097 + dayOfEra - 719468 + 25569;
}

// Undoes DaysFromCivil: it moves back to the same origin, splits into 400-year eras, finds the
// year within the era and the day within a March-based year, and then takes the month and day from
// that.
void CivilFromDays(int64_t Days, int64_t& Year, int64_t& Month, int64_t& Day)
{
    Days += 719468 - 25569;
    const int64_t era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const int64_t dayOfEra = Days - era * 146097;
    // Subtracting the leap days counted so far lets division by 365 give the year within the era,
    // and it keeps the era's last day in year 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    Day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    Month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February belong to the next calendar year, because the shifted year began in
    // March.
    Year = yearOfEra + era * 400 + (Month <= 2);
}

bool IsLeapYear(int64_t Year)
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

// Value is left untouched on failure. For example, 29.2.1900 fails because 1900 is divisible by
// 100 but not by 400.
bool TryEncodeDate(int64_t Year, int64_t Month, int64_t Day, TDateTime& Value)
{
    static constexpr int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1)
        return false;
    if (Day > daysInMonth[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0))
        return false;
    Value = static_cast<TDateTime>(DaysFromCivil(Year, Month, Day));
    return true;
}

// The result is the fraction of a day; 6:00:00.000 gives 21600000 / 86400000 = 0.25.
bool TryEncodeTime(int64_t Hour, int64_t Min, int64_t Sec, int64_t Msec, TDateTime& Value)
{
    if (Hour < 0 || Hour >= 24 || Min < 0 || Min >= 60 || Sec < 0 || Sec >= 60 || Msec < 0 || Msec >= 1000)
        return false;
    Value = static_cast<TDateTime>(((Hour * 60 + Min) * 60 + Sec) * 1000 + Msec) / MSecsPerDay;
    return true;
}

// The day and the milliseconds into it, from the value rounded to the millisecond.
bool SplitDateTime(TDateTime Value, int64_t& Day, int64_t& Msec)
{
    // Rejecting values past the last day plus one keeps the product below the int64 range.
    if (!std::isfinite(Value) || std::fabs(Value) > LastDay + 1)
        return false;
    // The magnitude is split so that the day truncates toward zero and the milliseconds count
    // forward from midnight: -1.25 gives -108000000, then Day -1 and Msec 21600000, which is 6:00.
    const int64_t total = Round(Value * MSecsPerDay);
    const int64_t magnitude = total < 0 ? -total : total;
    Day = total < 0 ? -(magnitude / MSecsPerDay) : magnitude / MSecsPerDay;
    Msec = magnitude % MSecsPerDay;
    return true;
}

// Date -1 with Time 0.25 gives -1.25, and SplitDateTime turns that back into day -1 and 6:00.
TDateTime CombineDateTime(TDateTime Date, TDateTime Time)
{
    // Before 30.12.1899 the time of day counts away from zero.
    return Date < 0 ? Date - Time : Date + Time;
}

// The whole seconds go to localtime_r and the milliseconds past them come from the same reading,
// so the two parts always agree.
void LocalNow(std::tm& Local, int64_t& Msec)
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    Msec = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    localtime_r(&t, &Local);
}

// Numbers longer than MinDigits stay whole, so Number(2024, 2) gives "2024".
std::string Number(int64_t Value, int MinDigits)
{
    std::string text = std::to_string(Value);
    if (static_cast<int>(text.size()) < MinDigits)
        text.insert(0, MinDigits - text.size(), '0');
    return text;
}

void SkipBlanks(std::string_view Text, size_t& I)
{
    while (I < Text.size() && Text[I] == ' ')
        ++I;
}

// Reads one to four digits after blanks; a fifth digit fails the whole scan instead of ending the
// number. Digits lets ScanDate tell a short year apart.
bool ScanNumber(std::string_view Text, size_t& I, int64_t& Value, size_t& Digits)
{
    SkipBlanks(Text, I);
    const size_t start = I;
    Value = 0;
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) {
        if (I - start == 4)
            return false;
        Value = Value * 10 + (Text[I] - '0');
    }
    Digits = I - start;
    return Digits > 0;
}

bool ScanChar(std::string_view Text, size_t& I, char C)
{
    SkipBlanks(Text, I);
    if (I < Text.size() && Text[I] == C) {
        ++I;
        return true;
    }
    return false;
}

bool ScanDate(std::string_view Text, size_t& I, TDateTime& Value)
{
    int64_t day = 0, month = 0, year = 0;
    size_t digits = 0, yearDigits = 0;
    if (!(ScanNumber(Text, I, day, digits) && ScanChar(Text, I, '.') && ScanNumber(Text, I, month, digits) &&
          ScanChar(Text, I, '.') && ScanNumber(Text, I, year, yearDigits)))
        return false;
    // A year of one or two digits gets the current century added: "5" read in any year from 2000
    // to 2099 becomes 2005.
    if (yearDigits <= 2) {
        std::tm local{};
        int64_t msec = 0;
        LocalNow(local, msec);
        year += (local.tm_year + 1900) / 100 * 100;
    }
    return TryEncodeDate(year, month, day, Value);
}

bool ScanTime(std::string_view Text, size_t& I, TDateTime& Value)
{
    int64_t hour = 0, min = 0, sec = 0;
    size_t digits = 0;
    if (!(ScanNumber(Text, I, hour, digits) && ScanChar(Text, I, ':') && ScanNumber(Text, I, min, digits)))
        return false;
    // Seconds are optional; a number must follow only when a second colon is present. Milliseconds
    // are always 0.
    if (ScanChar(Text, I, ':') && !ScanNumber(Text, I, sec, digits))
        return false;
    return TryEncodeTime(hour, min, sec, 0, Value);
}

[[noreturn]] void InvalidDate(std::string_view Text)
{
    throw EConvertError(Format(ResourceStrings::SInvalidDate, {Text}));
}

char UpperAscii(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C;
}

} // namespace

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(Year, Month, Day, value))
        throw EConvertError(ResourceStrings::SDateEncodeError);
    return value;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t Msec)
{
    TDateTime value = 0;
    if (!TryEncodeTime(Hour, Min, Sec, Msec, value))
        throw EConvertError(ResourceStrings::STimeEncodeError);
    return value;
}

// The time part is rounded together with the day, so a value less than half a millisecond before
// midnight decodes as the following day.
void DecodeDate(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day)
{
    int64_t days = 0, msec = 0;
    Year = Month = Day = 0;
    if (!SplitDateTime(Value, days, msec) || days < FirstDay || days > LastDay)
        return;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    Year = static_cast<uint16_t>(y);
    Month = static_cast<uint16_t>(m);
    Day = static_cast<uint16_t>(d);
}

void DecodeTime(TDateTime Value, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& Msec)
{
    int64_t days = 0, ms = 0;
    Hour = Min = Sec = Msec = 0;
    if (!SplitDateTime(Value, days, ms))
        return;
    // ms stays below MSecsPerDay, so Hour ranges from 0 to 23.
    Hour = static_cast<uint16_t>(ms / 3600000);
    Min = static_cast<uint16_t>(ms / 60000 % 60);
    Sec = static_cast<uint16_t>(ms / 1000 % 60);
    Msec = static_cast<uint16_t>(ms % 1000);
}

// One clock reading feeds both parts, so the date and the time cannot fall on different sides of
// midnight. The Try results are ignored, so a field out of range leaves its part at 0.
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

std::string DateToStr(TDateTime Value)
{
    return FormatDateTime(ShortDateFormat, Value);
}

std::string TimeToStr(TDateTime Value)
{
    return FormatDateTime(LongTimeFormat, Value);
}

// The test uses the decoded hour, minute and second, so a time under one second past midnight also
// counts as midnight and is left out.
std::string DateTimeToStr(TDateTime Value)
{
    std::string text = DateToStr(Value);
    uint16_t hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(Value, hour, min, sec, msec);
    if (hour != 0 || min != 0 || sec != 0)
        text += ' ' + TimeToStr(Value);
    return text;
}

TDateTime StrToDate(std::string_view Text)
{
    size_t i = 0;
    TDateTime value = 0;
    if (!ScanDate(Text, i, value))
        InvalidDate(Text);
    SkipBlanks(Text, i);
    if (i != Text.size())
        InvalidDate(Text);
    return value;
}

TDateTime StrToDateTime(std::string_view Text)
{
    size_t i = 0;
    TDateTime date = 0, time = 0;
    if (!ScanDate(Text, i, date))
        InvalidDate(Text);
    SkipBlanks(Text, i);
    // Nothing after the date is allowed; anything else must scan as a time.
    if (i < Text.size() && !ScanTime(Text, i, time))
        InvalidDate(Text);
    SkipBlanks(Text, i);
    if (i != Text.size())
        InvalidDate(Text);
    return CombineDateTime(date, time);
}

TDateTime StrToTime(std::string_view Text)
{
    size_t i = 0;
    TDateTime value = 0;
    // Blanks are skipped even after a failed scan, so both failures end in the same single check
    // and the same error.
    const bool scanned = ScanTime(Text, i, value);
    SkipBlanks(Text, i);
    if (!scanned || i != Text.size())
        throw EConvertError(Format(ResourceStrings::SInvalidTime, {Text}));
    return value;
}

// Decodes once and then walks the pattern. A run of one letter in either case forms a token whose
// length picks the width; quoted text is copied up to the matching quote, or to the end if the
// quote is never closed. Characters other than letters pass through unchanged.
std::string FormatDateTime(std::string_view Format, TDateTime Value)
{
    uint16_t year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    DecodeDate(Value, year, month, day);
    DecodeTime(Value, hour, min, sec, msec);

    std::string result;
    char lastLetter = 0;
    size_t i = 0;
    while (i < Format.size()) {
        const char c = Format[i];
        if (c == '"' || c == '\'') {
            const size_t end = Format.find(c, i + 1);
            if (end == std::string_view::npos) {
                result.append(Format.substr(i + 1));
                break;
            }
            result.append(Format.substr(i + 1, end - i - 1));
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
        while (i + run < Format.size() && UpperAscii(Format[i + run]) == token)
            ++run;
        // "m" right after an hour means minutes, so "H:mm" reads as it looks.
        if (token == 'M' && lastLetter == 'H')
            token = 'N';
        // lastLetter changes only at letter runs, never at separators or quoted text; that is why
        // the colon in "H:mm" still lets "mm" read as minutes.
        lastLetter = token;
        // Any run of two or more letters pads to two digits, so "ddd" prints like "dd".
        const int width = run >= 2 ? 2 : 1;
        switch (token) {
        case 'D':
            result += Number(day, width);
            break;
        case 'M':
            result += Number(month, width);
            break;
        case 'Y':
            // "y" and "yy" give the last two digits, while any longer run gives the full year
            // padded to four: year 5 with "yyyy" prints "0005".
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
        // Letters with no meaning, such as "T", are copied as they were written.
        default:
            result.append(Format.substr(i, run));
            break;
        }
        i += run;
    }
    return result;
}
