/*
 * Checks the pieces of the store's cipher against fixed outputs. These are one CAST-128 block
 * against a published test vector, whole lines enciphered with a passphrase and written as Base64,
 * round trips over every byte value, and the Base64 coder together with its error for malformed
 * text. Cp and Hex turn inputs and outputs into strings that can be compared directly.
 */
#include "app/MemIniCipher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"

namespace {

using namespace MemIniCipher;

// Czech text in the store's code page.
std::string Cp(const char* utf8)
{
    // Converts so that Czech passphrases and texts are the very bytes the store would hold, not
    // UTF-8.
    return Utf8ToCp1250(utf8);
}

std::string Hex(const TCastBlock& block)
{
    std::string out;
    // Three chars hold the two hex digits plus the terminator snprintf writes. Each byte adds two
    // lowercase digits, so 0x23 becomes "23".
    char digits[3];
    for (uint8_t byte : block) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

} // namespace

TEST(MemIniCipher, Cast128MatchesRfc2144TestVector)
{
    const TCastKey key{0x01, 0x23, 0x45, 0x67, 0x12, 0x34, 0x56, 0x78,
                       0x23, 0x45, 0x67, 0x89, 0x34, 0x56, 0x78, 0x9A};
    const TCastBlock plain{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(Hex(Cast128EncryptBlock(key, plain)), "238b4fe5847e44b2");
}

TEST(MemIniCipher, LinesMatchKnownCipherTexts)
{
    // Cipher texts computed independently: SHA-1 key, IV = E(FF..FF), CFB-8, Base64.
    struct Case {
        std::string passphrase, plain, cipher;
    };
    // Bytes 0 to 39 bring NUL and control characters into a line several blocks long.
    std::string firstBytes;
    for (int i = 0; i < 40; ++i)
        firstBytes += static_cast<char>(i);
    for (const auto& c : std::vector<Case>{
             {"x", "a", "Rw=="},
             {"Test", "[A]", "P9KB"},
             {"Test", "x=1", "HPt6"},
             {"Test", Cp("Požární úsek=Žluťoučký kůň"), "NEox3PyJD6ykfV25l4lwVPqryV4N81/KjYg="},
             {"Test", firstBytes, "ZJ8k9inQGg8RU5hrOef8Asv64AR2OvIAqRVmNTaS6mfHZaz1O+pptg=="},
             {Cp("heslo čř"), "[Sekce]", "TOruo5KjQA=="},
             {"Test", "", ""},
         }) {
        EXPECT_EQ(EncryptLine(c.passphrase, c.plain), c.cipher) << c.cipher;
        EXPECT_EQ(DecryptLine(c.passphrase, c.cipher), c.plain) << c.cipher;
    }
}

TEST(MemIniCipher, RoundTripsEveryByteValue)
{
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    for (const std::string& passphrase :
         {std::string("p"), Cp("Příliš žluťoučký kůň"), std::string(300, 'k')}) {
        const std::string cipher = EncryptLine(passphrase, allBytes);
        // Decoding the Base64 must not give the plain bytes back; if it did, nothing was
        // enciphered.
        EXPECT_NE(Base64Decode(cipher), allBytes);
        EXPECT_EQ(DecryptLine(passphrase, cipher), allBytes);
    }
}

TEST(MemIniCipher, Base64EncodesRfc4648Vectors)
{
    struct Case {
        const char* bytes;
        const char* text;
    };
    // The last case yields "+" and "/", the two alphabet signs that are neither letters nor
    // digits.
    for (auto [bytes, text] : std::initializer_list<Case>{{"", ""},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foob", "Zm9vYg=="},
                                                          {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"},
                                                          {"\xfb\xff\xfe", "+//+"}}) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
}

TEST(MemIniCipher, Base64RejectsMalformedTextWithItsMessage)
{
    // Covers wrong length, a space, stray characters, "=" inside or before data, data after
    // padding, NUL, a non-ASCII byte and a trailing CR LF. It also covers padded ends whose unused
    // bits are not zero, as "Zh==" is beside "Zg==".
    for (const std::string& text :
         {std::string("Zm9"), std::string("Zm9vY"), std::string("Zm9v "), std::string("Zm.v"),
          std::string("Z=9v"), std::string("Zm=v"), std::string("Z==="), std::string("===="),
          std::string("Zg==Zm9v"), std::string("Zm9\0", 4), std::string("Zm9\xc3", 4),
          std::string("Zm9v\r\n"), std::string("Zh=="), std::string("Zm9="), std::string("Zm9vZh==")}) {
        // Any other exception type escapes the catch and fails the test.
        try {
            Base64Decode(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Base64: Incorrect string format") << text;
        }
    }
}
