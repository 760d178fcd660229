/*
 * Tests the date and time functions over TDateTime, a count of days from 30.12.1899 whose fraction
 * is the time of day. It covers encoding and decoding in both directions, the 1..9999 calendar
 * range, EConvertError messages, the fixed d.m.yyyy h:nn:ss text form, FormatDateTime patterns,
 * the StrTo* parsers and text round trips. Decoded and TimeParts wrap the out-parameter decoders
 * so cases can be compared in one expression.
 */
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct DateParts {
    uint16_t year, month, day;
};

// The parts are value-initialised, so every field starts at zero before DecodeDate writes to it.
DateParts Decoded(TDateTime value)
{
    DateParts parts{};
    DecodeDate(value, parts.year, parts.month, parts.day);
    return parts;
}

// Numbers are joined without padding, so six o'clock reads "6:0:0.0". Expected strings in the
// tests use the same unpadded shape.
std::string TimeParts(TDateTime value)
{
    uint16_t hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    return std::to_string(hour) + ":" + std::to_string(min) + ":" + std::to_string(sec) + "." +
           std::to_string(msec);
}

} // namespace

// Day 0 is 30.12.1899, so 1.1.1900 is 2. Adding January's 31 days and February's 28 gives 61 for
// 1.3.1900, which shows that 1900 has no 29 February. The last two rows are the ends of the
// calendar.
TEST(EncodeDate, CountsDaysFromTheEpochAndDecodesBack)
{
    struct Case {
        uint16_t year, month, day;
        double serial;
    };
    for (auto [year, month, day, serial] : std::initializer_list<Case>{
             {1899, 12, 30, 0},
             {1899, 12, 31, 1},
             {1900, 1, 1, 2},
             {1900, 3, 1, 61},
             {1899, 12, 29, -1},
             {2000, 1, 1, 36526},
             {2000, 2, 29, 36585},
             {2024, 2, 29, 45351},
             {2024, 3, 1, 45352},
             {1, 1, 1, -693593},
             {9999, 12, 31, 2958465},
         }) {
        // Exact equality is fine here because whole day counts are exact in a double.
        EXPECT_EQ(EncodeDate(year, month, day), serial) << year << "-" << month << "-" << day;
        const DateParts parts = Decoded(serial);
        EXPECT_EQ(parts.year, year) << serial;
        EXPECT_EQ(parts.month, month) << serial;
        EXPECT_EQ(parts.day, day) << serial;
    }
}

// 1900 is listed because it is divisible by 100 but not by 400, so it has no 29 February. Years 0
// and 10000 fall just outside the 1..9999 range.
TEST(EncodeDate, RefusesDaysThatDoNotExist)
{
    struct Case {
        uint16_t year, month, day;
    };
    for (auto [year, month, day] : std::initializer_list<Case>{{2023, 2, 29},
                                                               {1900, 2, 29},
                                                               {2024, 4, 31},
                                                               {2000, 13, 1},
                                                               {2000, 0, 1},
                                                               {2000, 1, 0},
                                                               {2000, 1, 32},
                                                               {0, 1, 1},
                                                               {10000, 1, 1}}) {
        // try/catch is used instead of EXPECT_THROW so that the message text can be checked as
        // well.
        try {
            EncodeDate(year, month, day);
            ADD_FAILURE() << year << "-" << month << "-" << day << ": no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
}

// The fraction is milliseconds over the 86,400,000 in a day. For example, 12:00 gives 0.5 and 1
// second gives 1/86400.
TEST(EncodeTime, IsTheFractionOfTheDay)
{
    struct Case {
        uint16_t hour, min, sec, msec;
        double fraction;
    };
    for (auto [hour, min, sec, msec, fraction] : std::initializer_list<Case>{
             {0, 0, 0, 0, 0.0},
             {12, 0, 0, 0, 0.5},
             {6, 0, 0, 0, 0.25},
             {0, 0, 1, 0, 1.0 / 86400},
             {23, 59, 59, 999, 86399999.0 / 86400000},
         }) {
        // EXPECT_DOUBLE_EQ allows a few units of rounding, since fractions such as 1/86400 have no
        // exact double.
        EXPECT_DOUBLE_EQ(EncodeTime(hour, min, sec, msec), fraction);
        EXPECT_EQ(TimeParts(fraction), std::to_string(hour) + ":" + std::to_string(min) + ":" +
                                           std::to_string(sec) + "." + std::to_string(msec));
    }
    // Each row is one past a field's limit. The fraction member is unused there.
    for (auto [hour, min, sec, msec, fraction] : std::initializer_list<Case>{
             {24, 0, 0, 0, 0}, {0, 60, 0, 0, 0}, {0, 0, 60, 0, 0}, {0, 0, 0, 1000, 0}})
        EXPECT_THROW(EncodeTime(hour, min, sec, msec), EConvertError) << hour << ":" << min << ":" << sec;
}

TEST(DecodeDate, RoundsToTheMillisecondFirst)
{
    // The last millisecond of a day must still decode to that day and to 23:59:59.999.
    const TDateTime lastMoment = EncodeDate(2024, 1, 1) + EncodeTime(23, 59, 59, 999);
    EXPECT_EQ(Decoded(lastMoment).day, 1);
    EXPECT_EQ(TimeParts(lastMoment), "23:59:59.999");

    // A hair below midnight is midnight of the next day, not 23:59:59.999 of the day before.
    const TDateTime almostNextDay = EncodeDate(2024, 1, 2) - 1e-11;
    EXPECT_EQ(Decoded(almostNextDay).day, 2);
    EXPECT_EQ(TimeParts(almostNextDay), "0:0:0.0");
}

// For -1.25 the day part is -1, which is 29.12.1899. The .25 is counted forward from that day's
// midnight, giving 6:00 rather than 18:00.
TEST(DecodeDate, NegativeValuesKeepTheTimeCountingFromMidnight)
{
    const DateParts parts = Decoded(-1.25);
    EXPECT_EQ(parts.year, 1899);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 29);
    EXPECT_EQ(TimeParts(-1.25), "6:0:0.0");
}

TEST(DecodeDate, ValuesOutsideTheCalendarGiveZeros)
{
    // The first two values are one day beyond each end of the calendar. Huge values, NaN and
    // infinity must also yield all zeros.
    for (double value : {-693594.0, 2958466.0, 1e300, -1e300, std::nan(""), HUGE_VAL}) {
        const DateParts parts = Decoded(value);
        EXPECT_EQ(parts.year, 0) << value;
        EXPECT_EQ(parts.month, 0) << value;
        EXPECT_EQ(parts.day, 0) << value;
    }
    EXPECT_EQ(TimeParts(std::nan("")), "0:0:0.0");
}

// DateToStr writes d.m.yyyy without padding. TimeToStr pads minutes and seconds but not the hour.
TEST(DateTimeToStr, UsesTheFixedShortDateAndLongTime)
{
    const TDateTime date = EncodeDate(2024, 3, 5);
    const TDateTime time = EncodeTime(7, 5, 9, 0);
    EXPECT_EQ(DateToStr(date + time), "5.3.2024");
    EXPECT_EQ(TimeToStr(date + time), "7:05:09");
    EXPECT_EQ(TimeToStr(EncodeTime(23, 0, 0, 0)), "23:00:00");

    struct Case {
        TDateTime value;
        const char* text;
    };
    // The time is printed only when it reaches a whole second: 400 ms is left out, but 1 second is
    // shown. Milliseconds are cut off, so 23:59:59.999 prints as 23:59:59.
    for (auto [value, text] : std::initializer_list<Case>{
             {date + time, "5.3.2024 7:05:09"},
             {date, "5.3.2024"},
             {date + EncodeTime(0, 0, 0, 400), "5.3.2024"},
             {date + EncodeTime(0, 0, 1, 0), "5.3.2024 0:00:01"},
             {0.5, "30.12.1899 12:00:00"},
             {-1.25, "29.12.1899 6:00:00"},
             {EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 999), "31.12.2024 23:59:59"},
         })
        EXPECT_EQ(DateTimeToStr(value), text) << value;
}

TEST(FormatDateTime, ExpandsPatternsAndCopiesTheRest)
{
    const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(7, 5, 9, 0);
    struct Case {
        const char* format;
        const char* text;
    };
    // In "h:mm" and "hh mm", an m after an hour means minutes, while "mm hh" gives the month 03.
    // Text in double or single quotes is copied without quotes, and an unclosed quote copies the
    // rest. Unknown letters such as x and q pass through.
    for (auto [format, text] : std::initializer_list<Case>{
             {"dd.mm.yyyy", "05.03.2024"},
             {"d.m.yy", "5.3.24"},
             {"D.M.YYYY", "5.3.2024"},
             {"yyyy-mm-dd", "2024-03-05"},
             {"hh:nn:ss", "07:05:09"},
             {"h:n:s", "7:5:9"},
             {"h:mm", "7:05"},
             {"hh mm", "07 05"},
             {"mm hh", "03 07"},
             {"\"Datum:\" d.m.", "Datum: 5.3."},
             {"'h' h", "h 7"},
             {"d. m. yyyy", "5. 3. 2024"},
             {"x, q!", "x, q!"},
             {"\"open", "open"},
             {"", ""},
         })
        EXPECT_EQ(FormatDateTime(format, value), text) << format;
    // yyyy pads to four digits and yy keeps the last two, so year 5 prints as "0005 05".
    EXPECT_EQ(FormatDateTime("yyyy yy", EncodeDate(5, 1, 1)), "0005 05");
}

TEST(StrToDate, ReadsDayMonthYear)
{
    struct Case {
        const char* text;
        uint16_t year, month, day;
    };
    // Leading zeros are optional, and spaces are allowed around the parts and after the dots.
    for (auto [text, year, month, day] : std::initializer_list<Case>{
             {"5.3.2024", 2024, 3, 5},
             {"05.03.2024", 2024, 3, 5},
             {" 5. 3. 2024 ", 2024, 3, 5},
             {"29.2.2024", 2024, 2, 29},
             {"31.12.9999", 9999, 12, 31},
             {"1.1.0001", 1, 1, 1},
         })
        EXPECT_EQ(StrToDate(text), EncodeDate(year, month, day)) << text;

    // A two-digit year takes the century of today's date. In 2031, for example, the century is
    // 2000 and "24" becomes 2024.
    const uint16_t century = Decoded(Date()).year / 100 * 100;
    EXPECT_EQ(StrToDate("5.3.24"), EncodeDate(century + 24, 3, 5));
}

// The rejected texts include other separators, trailing text or dots, a five-digit year, missing
// parts, out-of-range days and months, and a date followed by a time.
TEST(StrToDate, RefusesOtherTexts)
{
    for (const char* text :
         {"", " ", "5.3", "5.3.", "32.1.2024", "29.2.2023", "0.1.2024", "5.13.2024", "5/3/2024", "5-3-2024",
          "5.3.2024x", "5.3.2024.", "5.3.20245", "a.b.c", "5..2024", "5.3.2024 7:05"}) {
        try {
            StrToDate(text);
            ADD_FAILURE() << text << ": no exception";
        } catch (const EConvertError& e) {
            // The message quotes the whole input, including an empty one as ''.
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid date");
        }
    }
}

TEST(StrToDateTime, ReadsAnOptionalTime)
{
    const TDateTime date = EncodeDate(2024, 3, 5);
    struct Case {
        const char* text;
        TDateTime value;
    };
    // The time is optional, follows whitespace and may omit seconds. The last row parses to the
    // negative value -1.25 from the earlier test.
    for (auto [text, value] : std::initializer_list<Case>{
             {"5.3.2024 7:05:09", date + EncodeTime(7, 5, 9, 0)},
             {"5.3.2024 7:05", date + EncodeTime(7, 5, 0, 0)},
             {"5.3.2024  23:59:59 ", date + EncodeTime(23, 59, 59, 0)},
             {"5.3.2024", date},
             {"29.12.1899 6:00", -1.25},
         })
        EXPECT_EQ(StrToDateTime(text), value) << text;

    // Hour 24 and minute or second 60 are refused, as are unfinished times, trailing words, a time
    // without a date and a dot used as the time separator.
    for (const char* text : {"5.3.2024 24:00", "5.3.2024 7:60", "5.3.2024 7:05:60", "5.3.2024 7",
                             "5.3.2024 7:", "5.3.2024 7:05:", "5.3.2024 7:05:09 x", "7:05", "5.3.2024 7.05"})
        EXPECT_THROW(StrToDateTime(text), EConvertError) << text;
}

// These values carry no milliseconds, because DateTimeToStr drops them and the round trip could
// not restore them.
TEST(StrToDateTime, ReadsBackWhatDateTimeToStrWrites)
{
    for (TDateTime value : {EncodeDate(2024, 3, 5) + EncodeTime(7, 5, 9, 0), EncodeDate(1999, 12, 31), -1.25,
                            EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 0)})
        EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(value)), value) << value;
}

TEST(StrToTime, ReadsHoursMinutesAndOptionalSeconds)
{
    struct Case {
        const char* text;
        TDateTime value;
    };
    for (auto [text, value] : std::initializer_list<Case>{
             {"7:05:09", EncodeTime(7, 5, 9, 0)},
             {"7:05", EncodeTime(7, 5, 0, 0)},
             {" 23:59:59 ", EncodeTime(23, 59, 59, 0)},
             {"0:00", 0.0},
         })
        EXPECT_DOUBLE_EQ(StrToTime(text), value) << text;

    // Unlike StrToDateTime, StrToTime refuses a leading date.
    for (const char* text :
         {"", "7", "7:", "7:05:", "24:00", "7:60", "7:05:60", "7.05", "7:05 x", "5.3.2024 7:05"}) {
        try {
            StrToTime(text);
            ADD_FAILURE() << text << ": no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid time");
        }
    }
}

TEST(StrToTime, ReadsBackWhatTimeToStrWrites)
{
    // TimeToStr ignores the date part, so the parsed value must equal the time fraction alone.
    for (TDateTime value : {EncodeTime(7, 5, 9, 0), EncodeTime(23, 59, 59, 0), 0.0})
        EXPECT_DOUBLE_EQ(StrToTime(TimeToStr(EncodeDate(2024, 3, 5) + value)), value) << value;
}
