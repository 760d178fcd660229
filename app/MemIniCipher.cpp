/*
 * Enciphers and deciphers single lines with CAST-128 in 8-bit cipher feedback, keyed by the first
 * 16 bytes of a SHA-1 digest of the passphrase, and turns the cipher bytes into Base64 text and
 * back. EncryptLine runs RunCipher and then Base64Encode, and DecryptLine runs them in the reverse
 * order. Each call builds a fresh TLineCipher, so no cipher state carries over from one line to
 * the next. Key schedules, the feedback register and intermediate digests and key-stream blocks
 * are wiped with OPENSSL_cleanse once used. Cast128EncryptBlock stands apart and enciphers one
 * block with no feedback.
 */
#include "app/MemIniCipher.h"

// The low-level CAST calls are deprecated in OpenSSL 3 but are exactly the block function we need;
// the feedback loop around them is ours so that the files already shipped read byte for byte.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/cast.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>

#include "platform/base/Exception.h"

namespace MemIniCipher {

namespace {

const char* const SBase64Error = "Base64: Incorrect string format";

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for a byte outside the alphabet ("=" included).
int Base64Value(char C)
{
    // Maps the alphabet in order: 'A'..'Z' to 0..25, 'a'..'z' to 26..51 and digits to 52..61. For
    // example, 'g' gives 6 + 26 = 32.
    if (C >= 'A' && C <= 'Z')
        return C - 'A';
    if (C >= 'a' && C <= 'z')
        return C - 'a' + 26;
    if (C >= '0' && C <= '9')
        return C - '0' + 52;
    if (C == '+')
        return 62;
    if (C == '/')
        return 63;
    return -1;
}

// One line's key schedule and feedback register; both are wiped when the line is done.
class TLineCipher {
public:
    explicit TLineCipher(std::string_view Passphrase)
    {
        // The schedule is built from the 16 key bytes, and the local copy is wiped at once, so
        // only FKey holds key material.
        TCastKey key = KeyFromPassphrase(Passphrase);
        CAST_set_key(&FKey, static_cast<int>(key.size()), key.data());
        OPENSSL_cleanse(key.data(), key.size());
        // The register starts as the all-0xFF block enciphered under this key, so the starting
        // vector depends only on the passphrase.
        FRegister.fill(0xFF);
        EncryptRegister(FRegister.data());
    }
    ~TLineCipher()
    {
        OPENSSL_cleanse(&FKey, sizeof FKey);
        OPENSSL_cleanse(FRegister.data(), FRegister.size());
    }
    TLineCipher(const TLineCipher&) = delete;
    TLineCipher& operator=(const TLineCipher&) = delete;

    // One CFB-8 step: the register always takes the cipher byte.
    uint8_t Step(uint8_t Input, bool Decipher)
    {
        TCastBlock stream;
        // Only the first byte of the enciphered register is used as key stream; all eight bytes
        // are wiped after use.
        EncryptRegister(stream.data());
        const uint8_t output = Input ^ stream[0];
        OPENSSL_cleanse(stream.data(), stream.size());
        // Shifting left one byte and placing the cipher byte last keeps the last eight cipher
        // bytes in the register. When enciphering, the cipher byte is the output; when
        // deciphering, it is the input. Both directions therefore feed the same bytes and stay in
        // step.
        std::rotate(FRegister.begin(), FRegister.begin() + 1, FRegister.end());
        FRegister.back() = Decipher ? Input : output;
        return output;
    }

private:
    void EncryptRegister(uint8_t* Out) { CAST_ecb_encrypt(FRegister.data(), Out, &FKey, CAST_ENCRYPT); }

    CAST_KEY FKey{};
    TCastBlock FRegister{};
};

std::string RunCipher(std::string_view Passphrase, std::string_view Bytes, bool Decipher)
{
    // CFB-8 needs no padding, so the output has the input's length. An empty input returns before
    // any key schedule is built, so "" maps to "" both ways.
    std::string out(Bytes.size(), '\0');
    if (Bytes.empty())
        return out;
    TLineCipher cipher(Passphrase);
    for (size_t i = 0; i < Bytes.size(); ++i)
        out[i] = static_cast<char>(cipher.Step(static_cast<uint8_t>(Bytes[i]), Decipher));
    return out;
}

} // namespace

TCastBlock Cast128EncryptBlock(const TCastKey& Key, const TCastBlock& Block)
{
    CAST_KEY schedule;
    // A local schedule is used for one ECB block and wiped before returning.
    CAST_set_key(&schedule, static_cast<int>(Key.size()), Key.data());
    TCastBlock out;
    CAST_ecb_encrypt(Block.data(), out.data(), &schedule, CAST_ENCRYPT);
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return out;
}

TCastKey KeyFromPassphrase(std::string_view Passphrase)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    // SHA-1 yields 20 bytes; only the first 16 are copied into the 128-bit key.
    SHA1(reinterpret_cast<const unsigned char*>(Passphrase.data()), Passphrase.size(), digest);
    TCastKey key;
    std::copy_n(digest, key.size(), key.begin());
    OPENSSL_cleanse(digest, sizeof digest);
    return key;
}

std::string EncryptLine(std::string_view Passphrase, std::string_view Line)
{
    return Base64Encode(RunCipher(Passphrase, Line, false));
}

std::string DecryptLine(std::string_view Passphrase, std::string_view Line)
{
    // Decoding comes first, so text that is not Base64 raises EConvertError before any key work.
    return RunCipher(Passphrase, Base64Decode(Line), true);
}

std::string Base64Encode(std::string_view Bytes)
{
    std::string out;
    // Every started group of three bytes gives four characters; for example, one byte reserves (1
    // + 2) / 3 * 4 = 4.
    out.reserve((Bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= Bytes.size(); i += 3) {
        const uint32_t n = static_cast<uint8_t>(Bytes[i]) << 16 | static_cast<uint8_t>(Bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(Bytes[i + 2]);
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        out += Base64Alphabet[n >> 6 & 63];
        out += Base64Alphabet[n & 63];
    }
    // One or two leftover bytes are filled with zero bits. For example, "M" (0x4D) gives n =
    // 0x4D0000 and indices 19 and 16, so the result is "TQ==". Two leftover bytes give three
    // characters and one "=".
    const size_t rest = Bytes.size() - i;
    if (rest > 0) {
        uint32_t n = static_cast<uint8_t>(Bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<uint8_t>(Bytes[i + 1]) << 8;
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        out += rest == 2 ? Base64Alphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view Text)
{
    // Valid text is always whole groups of four, so any other length fails at once. The empty text
    // passes and yields "".
    if (Text.size() % 4 != 0)
        throw EConvertError(SBase64Error);
    std::string out;
    out.reserve(Text.size() / 4 * 3);
    for (size_t i = 0; i < Text.size(); i += 4) {
        const bool last = i + 4 == Text.size();
        // Padding only closes the text: "xx==" gives one byte, "xxx=" two.
        size_t padding = 0;
        // Only the last group is checked for padding. An "=" in an earlier group, or in third
        // place without one in fourth, reaches Base64Value and fails there.
        if (last && Text[i + 3] == '=')
            padding = Text[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (size_t j = 0; j < 4 - padding; ++j) {
            const int value = Base64Value(Text[i + j]);
            if (value < 0)
                throw EConvertError(SBase64Error);
            n = n << 6 | static_cast<uint32_t>(value);
        }
        // The bits below the last whole byte are zero in canonical text: "Zh==" is not "Zg==".
        const uint32_t unusedBits = padding == 2 ? 0xF : padding == 1 ? 0x3 : 0;
        if ((n & unusedBits) != 0)
            throw EConvertError(SBase64Error);
        // For "Zg==", n = 25 << 6 | 32 = 1632, whose low four bits are zero. Shifted left by 12,
        // its top byte is 102, which is "f".
        n <<= 6 * padding;
        out += static_cast<char>(n >> 16 & 0xFF);
        if (padding < 2)
            out += static_cast<char>(n >> 8 & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

} // namespace MemIniCipher
