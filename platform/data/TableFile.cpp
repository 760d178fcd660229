/*
 * Converts single field values to and from the raw bytes of a fixed-length record, for each
 * storage kind listed in TFieldStorage. Every function takes a record buffer and a TFieldLayout
 * that gives the field's offset and length, so callers must pass a record of at least Offset +
 * Length bytes. Getters return false for null or unreadable values instead of throwing, and
 * setters return false when the value does not fit, leaving the caller to report it. Numbers
 * stored as text are parsed and printed with std::from_chars and std::to_chars, so the process
 * locale never changes them.
 */
#include "platform/data/TableFile.h"

#include "platform/data/DatabaseError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

std::string_view FieldBytes(const char* Record, const TFieldLayout& Field)
{
    // Returns a view into the record, not a copy, so it is valid only as long as the record buffer
    // is.
    return std::string_view(Record + Field.Offset, static_cast<size_t>(Field.Length));
}

std::string_view CutAtNul(std::string_view Text)
{
    const size_t nul = Text.find('\0');
    return nul == std::string_view::npos ? Text : Text.substr(0, nul);
}

std::string_view TrimBlanks(std::string_view Text)
{
    // Leading blanks are removed, and so are trailing blanks and NULs, so "  42\0" reads as "42".
    // Blanks inside the text stay, and they make a number unreadable.
    while (!Text.empty() && Text.front() == ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\0'))
        Text.remove_suffix(1);
    return Text;
}

std::string_view TrimRightBlanks(std::string_view Text)
{
    // Removes only blanks. A trailing NUL is kept, because callers have already cut the text at
    // its first NUL.
    while (!Text.empty() && Text.back() == ' ')
        Text.remove_suffix(1);
    return Text;
}

// Digits as dBase writes them: blanks around, an optional sign, a point, maybe an exponent. The C
// library's parsers would follow the process locale, so the standard's locale-free ones are used.
template <typename TNumber> bool ParseNumber(std::string_view Text, TNumber& Value)
{
    Text = TrimBlanks(Text);
    // from_chars accepts a leading minus but not a plus, so a plus is dropped first. A "+" on its
    // own leaves nothing and fails.
    if (!Text.empty() && Text.front() == '+')
        Text.remove_prefix(1);
    if (Text.empty())
        return false;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The whole trimmed text must be the number: "12abc" stops at 'a' and is refused, and a value
    // outside the type's range reports an error code.
    if (error != std::errc() || end != Text.data() + Text.size())
        return false;
    if constexpr (std::is_floating_point_v<TNumber>)
        return std::isfinite(Value);
    return true;
}

// An integer field may hold a number with a fraction or an exponent, written by another program;
// it reads as its whole part.
bool ParseInteger(std::string_view Text, int64_t& Value)
{
    // Plain integer digits are tried first, so large values keep every digit. Only if that fails
    // is a double read: "1.5e1" gives 15 and "-2.7" gives -2.
    if (ParseNumber(Text, Value))
        return true;
    double number = 0;
    // The bound 9.2e18 lies below the int64 limit of about 9.22e18, so the truncating cast cannot
    // overflow.
    if (!ParseNumber(Text, number) || std::fabs(number) >= 9.2e18)
        return false;
    Value = static_cast<int64_t>(std::trunc(number));
    return true;
}

// Right-aligns Text in the field, or refuses when it is too long.
bool PutDigits(char* Record, const TFieldLayout& Field, std::string_view Text)
{
    if (Text.size() > static_cast<size_t>(Field.Length))
        return false;
    char* out = Record + Field.Offset;
    // With Length 6 and the text "42", pad is 4, so the field becomes four blanks followed by
    // "42".
    const size_t pad = static_cast<size_t>(Field.Length) - Text.size();
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, Text.data(), Text.size());
    return true;
}

int32_t ReadInt32(const char* Bytes)
{
    // The bytes are assembled one at a time, so the value is read as little-endian whatever the
    // host byte order.
    uint32_t value = static_cast<uint8_t>(Bytes[0]) |
                     static_cast<uint32_t>(static_cast<uint8_t>(Bytes[1])) << 8 |
                     static_cast<uint32_t>(static_cast<uint8_t>(Bytes[2])) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(Bytes[3])) << 24;
    return static_cast<int32_t>(value);
}

void WriteInt32(char* Bytes, int32_t Value)
{
    const auto value = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i)
        Bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

namespace FieldStorage {

std::string GetText(const char* Record, const TFieldLayout& Field)
{
    const std::string_view bytes = FieldBytes(Record, Field);
    switch (Field.Storage) {
    case TFieldStorage::fsChars:
        // The text ends at the first NUL. Trailing blanks are padding and are dropped; leading
        // blanks are kept.
        return std::string(TrimRightBlanks(CutAtNul(bytes)));
    case TFieldStorage::fsZChars:
        return std::string(CutAtNul(bytes));
    case TFieldStorage::fsDigits:
    case TFieldStorage::fsBlockRef:
        // Numbers and block references are returned as their trimmed digits, without checking that
        // they parse.
        return std::string(TrimBlanks(bytes));
    case TFieldStorage::fsInt32:
        return std::to_string(ReadInt32(bytes.data()));
    case TFieldStorage::fsDouble: {
        double value = 0;
        if (!GetFloat(Record, Field, value))
            return {};
        char text[32];
        // Without a format, to_chars prints the shortest text that reads back as the same double,
        // so 0.1 is written as "0.1".
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    }
    case TFieldStorage::fsLogical: {
        bool value = false;
        if (!GetBoolean(Record, Field, value))
            return {};
        return value ? "T" : "F";
    }
    }
    return {};
}

std::string Normalize(const TFieldLayout& Field, std::string_view Value)
{
    // Applies the same NUL cut and length cut as SetText, then the trailing-blank trim that
    // GetText applies to fsChars. A value can therefore be compared with what would be stored
    // without building a record.
    Value = CutAtNul(Value);
    if (Value.size() > static_cast<size_t>(Field.Length))
        Value = Value.substr(0, static_cast<size_t>(Field.Length));
    if (Field.Storage == TFieldStorage::fsChars)
        Value = TrimRightBlanks(Value);
    return std::string(Value);
}

void SetText(char* Record, const TFieldLayout& Field, std::string_view Value)
{
    Value = CutAtNul(Value);
    if (Value.size() > static_cast<size_t>(Field.Length))
        Value = Value.substr(0, static_cast<size_t>(Field.Length));
    char* out = Record + Field.Offset;
    // fsZChars is padded with NULs, so that GetText's cut at the first NUL ends the text. Every
    // other storage is padded with blanks.
    const char pad = Field.Storage == TFieldStorage::fsZChars ? '\0' : ' ';
    std::memcpy(out, Value.data(), Value.size());
    std::memset(out + Value.size(), pad, static_cast<size_t>(Field.Length) - Value.size());
}

bool IsNull(const char* Record, const TFieldLayout& Field)
{
    const std::string_view bytes = FieldBytes(Record, Field);
    switch (Field.Storage) {
    case TFieldStorage::fsChars:
        return TrimRightBlanks(CutAtNul(bytes)).empty();
    case TFieldStorage::fsZChars:
        // Only the first byte matters: a NUL there means empty text.
        return bytes.empty() || bytes[0] == '\0';
    case TFieldStorage::fsDigits:
        return TrimBlanks(bytes).empty();
    case TFieldStorage::fsInt32:
        // Four binary bytes leave no spare value to mark null, so 0 reads as zero, not as null.
        return false;
    case TFieldStorage::fsDouble:
        // The first byte is the presence byte, and the double follows it.
        return bytes[0] == 0;
    case TFieldStorage::fsLogical: {
        bool value = false;
        return !GetBoolean(Record, Field, value);
    }
    case TFieldStorage::fsBlockRef: {
        // A four-byte reference uses 0 to mean no block.
        if (Field.Length == 4)
            return ReadInt32(bytes.data()) == 0;
        // Blanks or 0 mean no memo; anything else that is no number is damage, found on reading.
        int64_t block = 0;
        return TrimBlanks(bytes).empty() || (ParseNumber(bytes, block) && block == 0);
    }
    }
    return true;
}

void SetNull(char* Record, const TFieldLayout& Field)
{
    char* out = Record + Field.Offset;
    switch (Field.Storage) {
    case TFieldStorage::fsZChars:
    case TFieldStorage::fsDouble:
        std::memset(out, 0, static_cast<size_t>(Field.Length));
        break;
    case TFieldStorage::fsInt32:
        WriteInt32(out, 0);
        break;
    case TFieldStorage::fsBlockRef:
        if (Field.Length == 4)
            WriteInt32(out, 0);
        else
            std::memset(out, ' ', static_cast<size_t>(Field.Length));
        break;
    default:
        std::memset(out, ' ', static_cast<size_t>(Field.Length));
        break;
    }
}

bool GetInteger(const char* Record, const TFieldLayout& Field, int64_t& Value)
{
    const std::string_view bytes = FieldBytes(Record, Field);
    switch (Field.Storage) {
    case TFieldStorage::fsInt32:
        Value = ReadInt32(bytes.data());
        return true;
    case TFieldStorage::fsBlockRef:
        if (Field.Length == 4) {
            // The four bytes are read as unsigned, so a block number of 2^31 or more stays
            // positive.
            Value = static_cast<uint32_t>(ReadInt32(bytes.data()));
            return true;
        }
        // A block number is whole digits: "1.5e1" is damage, not block 15.
        return ParseNumber(bytes, Value);
    case TFieldStorage::fsDouble: {
        double value = 0;
        // Uses the same int64 guard as ParseInteger before truncating the fraction.
        if (!GetFloat(Record, Field, value) || std::fabs(value) >= 9.2e18)
            return false;
        Value = static_cast<int64_t>(std::trunc(value));
        return true;
    }
    default:
        // fsDigits text already has its trailing NULs trimmed by ParseNumber. Other text storages
        // are cut at the first NUL, so "12\0xx" reads as 12.
        return ParseInteger(Field.Storage == TFieldStorage::fsDigits ? bytes : CutAtNul(bytes), Value);
    }
}

bool GetFloat(const char* Record, const TFieldLayout& Field, double& Value)
{
    const std::string_view bytes = FieldBytes(Record, Field);
    switch (Field.Storage) {
    case TFieldStorage::fsInt32:
        Value = ReadInt32(bytes.data());
        return true;
    case TFieldStorage::fsDouble:
        // A presence byte of 0 means null. The double is copied out with memcpy, so it needs no
        // alignment within the record.
        if (bytes[0] == 0)
            return false;
        std::memcpy(&Value, bytes.data() + 1, sizeof Value);
        return std::isfinite(Value);
    default:
        return ParseNumber(Field.Storage == TFieldStorage::fsDigits ? bytes : CutAtNul(bytes), Value);
    }
}

bool SetInteger(char* Record, const TFieldLayout& Field, int64_t Value)
{
    switch (Field.Storage) {
    case TFieldStorage::fsInt32:
    case TFieldStorage::fsBlockRef:
        // A four-byte block reference is stored like fsInt32; a longer one is written as
        // right-aligned digits.
        if (Field.Storage == TFieldStorage::fsInt32 || Field.Length == 4) {
            if (Value < std::numeric_limits<int32_t>::min() || Value > std::numeric_limits<int32_t>::max())
                return false;
            WriteInt32(Record + Field.Offset, static_cast<int32_t>(Value));
            return true;
        }
        return PutDigits(Record, Field, std::to_string(Value));
    case TFieldStorage::fsDigits: {
        std::string text = std::to_string(Value);
        // A field with decimals gets zeros after the point: 7 in a field with 2 decimals is
        // written as "7.00", and the point counts toward the field length.
        if (Field.Decimals > 0) {
            text += '.';
            text.append(static_cast<size_t>(Field.Decimals), '0');
        }
        return PutDigits(Record, Field, text);
    }
    case TFieldStorage::fsDouble:
        return SetFloat(Record, Field, static_cast<double>(Value));
    default:
        SetText(Record, Field, std::to_string(Value));
        // The text is stored cut to the field's length, and false tells the caller it was cut:
        // 123456 in a 4-character field keeps "1234".
        return std::to_string(Value).size() <= static_cast<size_t>(Field.Length);
    }
}

bool SetFloat(char* Record, const TFieldLayout& Field, double Value)
{
    if (!std::isfinite(Value))
        return false;
    switch (Field.Storage) {
    case TFieldStorage::fsDouble:
        Record[Field.Offset] = 1;
        std::memcpy(Record + Field.Offset + 1, &Value, sizeof Value);
        return true;
    case TFieldStorage::fsInt32:
        // Values beyond plus or minus 2^31 are refused before llround, which keeps its result in
        // range. 2147483647.6 rounds to 2^31, and SetInteger then refuses it.
        if (std::fabs(Value) > 2147483648.0)
            return false;
        return SetInteger(Record, Field, std::llround(Value));
    case TFieldStorage::fsDigits: {
        char text[400];
        // Fixed notation with the field's decimals rounds the value: 3.14159 with 2 decimals gives
        // "3.14". A negative Decimals counts as 0, and text too long for the buffer reports an
        // error and returns false.
        const auto result = std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed,
                                          std::max(Field.Decimals, 0));
        if (result.ec != std::errc())
            return false;
        std::string_view digits(text, static_cast<size_t>(result.ptr - text));
        // For example, -0.001 with 2 decimals prints "-0.00". Only zeros and the point follow the
        // minus, so the sign is dropped.
        if (digits.starts_with("-0") && digits.find_first_not_of("0.", 1) == std::string_view::npos)
            digits.remove_prefix(1); // a negative zero is written as zero
        return PutDigits(Record, Field, digits);
    }
    default: {
        char text[400];
        const auto result = std::to_chars(text, text + sizeof text, Value);
        const std::string_view digits(text, static_cast<size_t>(result.ptr - text));
        // As with integers, the text is stored cut to the field's length, and the result reports
        // whether it was cut.
        SetText(Record, Field, digits);
        return digits.size() <= static_cast<size_t>(Field.Length);
    }
    }
}

bool GetBoolean(const char* Record, const TFieldLayout& Field, bool& Value)
{
    // Non-logical fields are read as numbers: any non-zero value is true, and null or unreadable
    // text is null.
    if (Field.Storage != TFieldStorage::fsLogical) {
        int64_t number = 0;
        if (!GetInteger(Record, Field, number))
            return false;
        Value = number != 0;
        return true;
    }
    switch (Record[Field.Offset]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        Value = true;
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        Value = false;
        return true;
    default:
        return false;
    }
}

void SetBoolean(char* Record, const TFieldLayout& Field, bool Value)
{
    if (Field.Storage == TFieldStorage::fsLogical)
        Record[Field.Offset] = Value ? 'T' : 'F';
    else
        SetInteger(Record, Field, Value ? 1 : 0);
}

void IntegerRange(const TFieldLayout& Field, int64_t& Min, int64_t& Max)
{
    switch (Field.Storage) {
    case TFieldStorage::fsInt32:
        Min = std::numeric_limits<int32_t>::min();
        Max = std::numeric_limits<int32_t>::max();
        return;
    case TFieldStorage::fsDigits: {
        // The point and the decimals take width away from the digits. Length 10 with 2 decimals
        // leaves 7 digits, so Max is 9999999 and Min is -999999, because one position holds the
        // minus sign. The count is clamped to 1..18 so that 10^digits fits in int64.
        int32_t digits = Field.Length - (Field.Decimals > 0 ? Field.Decimals + 1 : 0);
        digits = std::clamp(digits, 1, 18);
        int64_t limit = 1;
        for (int32_t i = 0; i < digits; ++i)
            limit *= 10;
        Max = limit - 1;
        Min = -(limit / 10 - 1);
        return;
    }
    case TFieldStorage::fsDouble:
        // Beyond 2^53 a double can no longer hold every integer exactly.
        Min = -(int64_t{1} << 53);
        Max = int64_t{1} << 53;
        return;
    default:
        Min = std::numeric_limits<int64_t>::min();
        Max = std::numeric_limits<int64_t>::max();
        return;
    }
}

} // namespace FieldStorage

void TTableFile::CheckWritable() const
{
    if (FReadOnly)
        throw EDatabaseError(ResourceStrings::SDataSetReadOnly);
}
