#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Czech texts are written readable in the sources, as UTF-8, and become code page 1250 bytes at
// compile time: "Nová databáze"_cp1250 is a const char* to the cp1250 bytes. A character that the
// code page cannot hold, or a malformed UTF-8 sequence, stops the build.

namespace Cp1250Detail {

// The characters of bytes 0x80..0xFF. The five bytes the code page leaves unassigned stand for the
// C1 controls of the same number, as the run-time converter treats them, so every byte has one
// character and back.
inline constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Not constexpr on purpose: reaching it during constant evaluation is what fails the build, and its
// name is what the compiler's message shows.
inline void TextHasACharacterThatCodePage1250CannotHold() {}
inline void TextIsNotWellFormedUtf8() {}

// The cp1250 byte of a Unicode code point.
constexpr char Cp1250Byte(char32_t CodePoint) {
    if (CodePoint < 0x80)
        return static_cast<char>(CodePoint);
    for (std::size_t Index = 0; Index < HighHalf.size(); ++Index)
        if (HighHalf[Index] == CodePoint)
            return static_cast<char>(0x80 + Index);
    TextHasACharacterThatCodePage1250CannotHold();
    return '?';
}

struct Utf8Step {
    char32_t CodePoint;
    std::size_t Size;
};

// The code point that starts at Index, and how many bytes it takes.
constexpr Utf8Step DecodeUtf8At(const char* Text, std::size_t Length, std::size_t Index) {
    const auto Lead = static_cast<unsigned char>(Text[Index]);
    if (Lead < 0x80)
        return {Lead, 1};
    std::size_t Extra = 0;
    char32_t CodePoint = 0;
    if ((Lead & 0xE0) == 0xC0) {
        Extra = 1;
        CodePoint = Lead & 0x1F;
    } else if ((Lead & 0xF0) == 0xE0) {
        Extra = 2;
        CodePoint = Lead & 0x0F;
    } else if ((Lead & 0xF8) == 0xF0) {
        Extra = 3;
        CodePoint = Lead & 0x07;
    } else {
        TextIsNotWellFormedUtf8();
    }
    if (Index + Extra >= Length)
        TextIsNotWellFormedUtf8();
    for (std::size_t Next = 1; Next <= Extra; ++Next) {
        const auto Trail = static_cast<unsigned char>(Text[Index + Next]);
        if ((Trail & 0xC0) != 0x80)
            TextIsNotWellFormedUtf8();
        CodePoint = (CodePoint << 6) | (Trail & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (CodePoint < Smallest[Extra])
        TextIsNotWellFormedUtf8();
    return {CodePoint, Extra + 1};
}

constexpr std::size_t CodePointCount(const char* Text, std::size_t Length) {
    std::size_t Count = 0;
    for (std::size_t Index = 0; Index < Length; Index += DecodeUtf8At(Text, Length, Index).Size)
        ++Count;
    return Count;
}

// The UTF-8 literal as a structural value, so that each text gets its own converted array.
template <std::size_t Size> struct Utf8Text {
    char Bytes[Size]{};
    consteval Utf8Text(const char (&Text)[Size]) {
        for (std::size_t Index = 0; Index < Size; ++Index)
            Bytes[Index] = Text[Index];
    }
    consteval std::size_t Length() const { return Size - 1; }
};

template <Utf8Text Source> consteval auto Convert() {
    std::array<char, CodePointCount(Source.Bytes, Source.Length()) + 1> Result{};
    std::size_t Out = 0;
    for (std::size_t Index = 0; Index < Source.Length();) {
        const Utf8Step Step = DecodeUtf8At(Source.Bytes, Source.Length(), Index);
        Result[Out++] = Cp1250Byte(Step.CodePoint);
        Index += Step.Size;
    }
    return Result;
}

template <Utf8Text Source> inline constexpr auto Converted = Convert<Source>();

} // namespace Cp1250Detail

// "Příliš žluťoučký kůň"_cp1250: the text's cp1250 bytes, zero-terminated, in static storage.
template <Cp1250Detail::Utf8Text Source> consteval const char* operator""_cp1250() {
    return Cp1250Detail::Converted<Source>.data();
}
