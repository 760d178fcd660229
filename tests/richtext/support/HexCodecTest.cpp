/*
 * Checks hex encoding and decoding for bytes, streams and two-byte text. Encoding writes uppercase
 * pairs in byte order. Decoding accepts either case, fails on an odd length or a bad digit, and
 * each form has its own rule for what it keeps after a failure.
 */
#include "richtext/support/HexCodec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/Stream.h"

TEST(HexEncode, UpperCaseInByteOrder)
{
    EXPECT_EQ(HexEncodeString(std::string("\x00\x0A\xFF\x1b", 4)), "000AFF1B");
    EXPECT_EQ(HexEncodeString(""), "");
    TMemoryStream stream(std::string("\x01\xAB", 2));
    stream.SetPosition(1);
    // The whole stream is encoded from its start, and the caller's position of 1 is left as it
    // was.
    EXPECT_EQ(HexEncodeStream(stream), "01AB");
    EXPECT_EQ(stream.Position(), 1);
}

TEST(HexDecodeToStream, Cases)
{
    struct Case {
        const char* hex;
        bool ok;
        std::string bytes;
    };
    for (const auto& [hex, ok, bytes] : std::initializer_list<Case>{
             {"0a1B", true, "\x0A\x1B"},
             {"", true, ""},
             {"0A1", false, ""},  // odd: fails at once
             {"0AZZ", false, ""}, // a bad pair: nothing is kept
             {"G0", false, ""},
         }) {
        // The stream starts with other contents, so each case shows whether decoding replaces
        // them; on success or failure the position ends at 0.
        TMemoryStream stream(std::string("previous contents"));
        EXPECT_EQ(HexDecodeToStream(hex, stream), ok) << hex;
        EXPECT_EQ(stream.Bytes(), bytes) << hex;
        EXPECT_EQ(stream.Position(), 0) << hex;
    }
}

TEST(HexDecodeString, StopsAtTheFirstBadPair)
{
    struct Case {
        const char* hex;
        bool ok;
        std::string bytes;
    };
    for (const auto& [hex, ok, bytes] : std::initializer_list<Case>{
             {"414243", true, "ABC"},
             {"4142Z3", false, "AB"},
             {"414", false, ""},
             {"", true, ""},
         }) {
        std::string s = "x";
        // The string form keeps the bytes decoded before the first bad pair, while an odd length
        // fails with an empty string.
        EXPECT_EQ(HexDecodeString(hex, s), ok) << hex;
        EXPECT_EQ(s, bytes) << hex;
    }
}

TEST(HexWide, EncodeAndDecode)
{
    // Each two-byte unit becomes four hex digits, high byte first.
    EXPECT_EQ(HexEncodeWide(u"\u00E9"), "00E9");
    EXPECT_EQ(HexEncodeWide(u"A\uFFFF\u010D"), "0041FFFF010D");
    struct Case {
        const char* hex;
        bool ok;
        std::u16string text;
    };
    for (const auto& [hex, ok, text] : std::initializer_list<Case>{
             {"00e90041", true, u"\u00E9A"},
             {"00E", false, u""},
             {"0041X042", false, u"A"},
             {"", true, u""},
         }) {
        std::u16string w = u"x";
        // Decoding goes in groups of four digits; a bad group stops it after the units already
        // read.
        EXPECT_EQ(HexDecodeWide(hex, w), ok) << hex;
        EXPECT_EQ(w, text) << hex;
    }
}
