/*
 * Tests the _cp1250 literal suffix, which turns readable text into one byte per character of the
 * code page. Results are checked in four ways: against byte order, against the run-time converters
 * from CodePage.h, against Czech and ASCII samples, and by comparing two equal literals.
 */
#include "platform/base/Cp1250Literal.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Every one of the 128 upper characters of the code page, written readable, in byte order.
constexpr std::string_view EveryHighCharacter =
    "€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ\u0090‘’“”•–—\u0098™š›śťžź"
    "\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż"
    "ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    "ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙"_cp1250;

// The size is asserted first so that the index Byte - 0x80 stays inside the view. Byte 0x8A, for
// example, checks index 10, the eleventh character of the row.
TEST(Cp1250Literal, EveryHighCharacterBecomesItsByte) {
    ASSERT_EQ(EveryHighCharacter.size(), 128u);
    for (int Byte = 0x80; Byte <= 0xFF; ++Byte)
        EXPECT_EQ(static_cast<unsigned char>(EveryHighCharacter[Byte - 0x80]), Byte) << std::hex << Byte;
}

// The direct conversion to Unicode must match the two-step path through UTF-8. Each single byte
// must then survive a round trip on its own.
TEST(Cp1250Literal, AgreesWithTheRunTimeConverter) {
    const std::string Bytes(EveryHighCharacter);
    EXPECT_EQ(Cp1250ToUnicode(Bytes), Utf8ToUtf16(Cp1250ToUtf8(Bytes)));
    // substr(Index, 1) isolates one byte, so a wrong mapping is reported by its index rather than
    // hidden in the whole string.
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index)
        EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(Bytes.substr(Index, 1))), Bytes.substr(Index, 1)) << Index;
}

// Each literal must equal what the run-time converter makes of the same UTF-8 text. The empty
// string, plain ASCII, tabs, CR LF and %s must pass through unchanged.
TEST(Cp1250Literal, KeepsAsciiAndConvertsCzechText) {
    struct Case {
        const char* Literal;
        const char* Utf8;
    };
    for (auto [Literal, Utf8] : std::initializer_list<Case>{
             {""_cp1250, ""},
             {"Soubor nebyl nalezen"_cp1250, "Soubor nebyl nalezen"},
             {"Nová databáze"_cp1250, "Nová databáze"},
             {"Příliš žluťoučký kůň úpěl ďábelské ódy"_cp1250, "Příliš žluťoučký kůň úpěl ďábelské ódy"},
             {"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"_cp1250, "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
             {"\t%s\r\n"_cp1250, "\t%s\r\n"},
         })
        EXPECT_EQ(std::string(Literal), Utf8ToCp1250(Utf8)) << Utf8;
}

// EXPECT_EQ on two const char* results compares pointers, so this passes only when both uses of
// the same text name the same storage.
TEST(Cp1250Literal, SameTextSharesOneArray) {
    EXPECT_EQ("Nová databáze"_cp1250, "Nová databáze"_cp1250);
}
