#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Days since 30.12.1899; the fraction is the time of day. Before that day the value is negative and
// the fraction still counts forward from midnight (-1,25 is 29.12.1899 6:00).
using TDateTime = double;

namespace ResourceStrings {
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
} // namespace ResourceStrings

// Years 1 to 9999; EConvertError "Invalid argument to date encode" otherwise.
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
// EConvertError "Invalid argument to time encode" unless hour < 24, min < 60, sec < 60, msec < 1000.
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t Msec);
// Both work on the value rounded to the millisecond. A value outside years 1 to 9999 decodes as 0.0.0.
void DecodeDate(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime Value, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& Msec);

// The local date and time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// "d.M.yyyy", "H:mm:ss", and both with a blank between; the time is left out at midnight.
std::string DateToStr(TDateTime Value);
std::string TimeToStr(TDateTime Value);
std::string DateTimeToStr(TDateTime Value);

// Read the texts above: day, month and year separated by dots, blanks allowed before each number and
// at the end; a year of one or two digits falls in the current century. StrToDateTime also takes an
// optional "H:mm" or "H:mm:ss" after the date. EConvertError "'%s' is not a valid date" otherwise.
TDateTime StrToDate(std::string_view Text);
TDateTime StrToDateTime(std::string_view Text);
// "H:mm" or "H:mm:ss", blanks allowed as above; EConvertError "'%s' is not a valid time" otherwise.
TDateTime StrToTime(std::string_view Text);

// Patterns, in either case: d dd (day), m mm (month; minutes right after an hour), yy yyyy, h hh,
// n nn (minutes), s ss; text in double or single quotes is copied as it stands, and so is every
// other character.
std::string FormatDateTime(std::string_view Format, TDateTime Value);
