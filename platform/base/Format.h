#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// One argument of Format: an integer, a floating-point number or a string (8-bit text).
class TVarRec {
public:
    TVarRec(int Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(long Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(long long Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(unsigned Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(unsigned long Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(unsigned long long Value) : FValue(static_cast<int64_t>(Value)) {}
    TVarRec(double Value) : FValue(Value) {}
    TVarRec(const char* Value) : FValue(std::string(Value ? Value : "")) {}
    TVarRec(std::string Value) : FValue(std::move(Value)) {}
    TVarRec(std::string_view Value) : FValue(std::string(Value)) {}

    bool IsInteger() const { return std::holds_alternative<int64_t>(FValue); }
    bool IsFloat() const { return std::holds_alternative<double>(FValue); }
    bool IsString() const { return std::holds_alternative<std::string>(FValue); }
    int64_t AsInteger() const { return std::get<int64_t>(FValue); }
    double AsFloat() const { return std::get<double>(FValue); }
    const std::string& AsString() const { return std::get<std::string>(FValue); }

private:
    std::variant<int64_t, double, std::string> FValue;
};

// The class library's Format: %d %u %x %s %e %f %g %n %m and "%%" (conversion letters in either case,
// hexadecimal always upper case), an optional index ("%0:s"; plain specifiers go on after it), "-" for
// left justification, width and precision ("%5d", "%.2x" at least two digits, "%.3f" decimals, "%.5s"
// cuts). Numbers use the comma; %n and %m group thousands with a non-breaking space (0xA0). "%*d" is
// not supported. A bad format, a width above 65536 or an argument of the wrong kind raises
// EConvertError "Format '%s' invalid or incompatible with argument"; a missing argument raises
// EConvertError "No argument for format '%s'".
std::string Format(std::string_view Format, std::initializer_list<TVarRec> Args);

// Formats a pattern that came from a document or a user: only "%n:s" (n a decimal index) and "%%"
// are understood; anything else, a missing argument included, is copied literally. Never raises.
std::string FormatDocumentString(std::string_view Pattern, std::initializer_list<std::string_view> Args);
