#include "app/MemIniCrypt.h"

// The low-level CAST calls are deprecated in OpenSSL 3 but are exactly the block function we need;
// the feedback loop around them is ours so that the files already shipped read byte for byte.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/cast.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

namespace MemIniCipher {

namespace {

const char* const SBase64Error = "Base64: Incorrect string format";

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for a byte outside the alphabet ("=" included).
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// One line's key schedule and feedback register; both are wiped when the line is done.
class TLineCipher {
public:
    explicit TLineCipher(std::string_view passphrase)
    {
        TCastKey key = KeyFromPassphrase(passphrase);
        CAST_set_key(&FKey, static_cast<int>(key.size()), key.data());
        OPENSSL_cleanse(key.data(), key.size());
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
    uint8_t Step(uint8_t input, bool decipher)
    {
        TCastBlock stream;
        EncryptRegister(stream.data());
        const uint8_t output = input ^ stream[0];
        OPENSSL_cleanse(stream.data(), stream.size());
        std::rotate(FRegister.begin(), FRegister.begin() + 1, FRegister.end());
        FRegister.back() = decipher ? input : output;
        return output;
    }

private:
    void EncryptRegister(uint8_t* out) { CAST_ecb_encrypt(FRegister.data(), out, &FKey, CAST_ENCRYPT); }

    CAST_KEY FKey{};
    TCastBlock FRegister{};
};

std::string RunCipher(std::string_view passphrase, std::string_view bytes, bool decipher)
{
    std::string out(bytes.size(), '\0');
    if (bytes.empty())
        return out;
    TLineCipher cipher(passphrase);
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>(cipher.Step(static_cast<uint8_t>(bytes[i]), decipher));
    return out;
}

} // namespace

TCastBlock Cast128EncryptBlock(const TCastKey& key, const TCastBlock& block)
{
    CAST_KEY schedule;
    CAST_set_key(&schedule, static_cast<int>(key.size()), key.data());
    TCastBlock out;
    CAST_ecb_encrypt(block.data(), out.data(), &schedule, CAST_ENCRYPT);
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return out;
}

TCastKey KeyFromPassphrase(std::string_view passphrase)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(passphrase.data()), passphrase.size(), digest);
    TCastKey key;
    std::copy_n(digest, key.size(), key.begin());
    OPENSSL_cleanse(digest, sizeof digest);
    return key;
}

std::string EncryptLine(std::string_view passphrase, std::string_view line)
{
    return Base64Encode(RunCipher(passphrase, line, false));
}

std::string DecryptLine(std::string_view passphrase, std::string_view line)
{
    return RunCipher(passphrase, Base64Decode(line), true);
}

std::string Base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        out += Base64Alphabet[n >> 6 & 63];
        out += Base64Alphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += Base64Alphabet[n >> 18 & 63];
        out += Base64Alphabet[n >> 12 & 63];
        out += rest == 2 ? Base64Alphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw EConvertError(SBase64Error);
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding only closes the text: "xx==" gives one byte, "xxx=" two.
        size_t padding = 0;
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (size_t j = 0; j < 4 - padding; ++j) {
            const int value = Base64Value(text[i + j]);
            if (value < 0)
                throw EConvertError(SBase64Error);
            n = n << 6 | static_cast<uint32_t>(value);
        }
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

namespace {

// Content stores are small; a file far beyond this is not one of them.
constexpr int64_t MaxStoreFileSize = 64 * 1024 * 1024;

// Text lines split at CR LF, CR or LF; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The key name of a line: the text before its first "=", or none.
bool LineKey(const std::string& line, std::string_view& key)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    key = std::string_view(line).substr(0, equals);
    return true;
}

std::vector<std::string>::iterator FindKey(std::vector<std::string>& lines, const std::string& ident)
{
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        std::string_view key;
        return LineKey(line, key) && AnsiSameText(key, ident);
    });
}

} // namespace

TMemIniCrypt::TMemIniCrypt(const std::string& fileName, const std::string& passphrase)
    : TCustomIniFile(fileName), FPassphrase(passphrase)
{
    LoadValues();
}

TMemIniCrypt::~TMemIniCrypt()
{
    Clear();
    OPENSSL_cleanse(FPassphrase.data(), FPassphrase.size());
}

TMemIniCrypt::TSection* TMemIniCrypt::FindSection(const std::string& name)
{
    for (auto& section : FSections)
        if (AnsiSameText(section->Name, name))
            return section.get();
    return nullptr;
}

std::string TMemIniCrypt::ReadString(const std::string& section, const std::string& ident,
                                     const std::string& defaultValue)
{
    TSection* found = FindSection(section);
    if (!found)
        return defaultValue;
    auto line = FindKey(found->Lines, ident);
    if (line == found->Lines.end())
        return defaultValue;
    return line->substr(line->find('=') + 1);
}

void TMemIniCrypt::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    // A line break would add lines on the next load; "=" in a key, or a key starting like a header
    // or a comment, would read back as something else.
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value))
        throw EIniFileException("Line breaks are not allowed in INI sections, keys or values");
    if (ident.find('=') != std::string::npos || (!ident.empty() && (ident[0] == '[' || ident[0] == ';')))
        throw EIniFileException("Invalid INI key name '" + ident + "'");

    TSection* found = FindSection(section);
    std::vector<std::string>& lines = found ? found->Lines : AddSection(section);
    std::string text = ident + "=" + value;
    auto line = FindKey(lines, ident);
    if (line != lines.end())
        *line = std::move(text);
    else
        lines.push_back(std::move(text));
}

void TMemIniCrypt::ReadSection(const std::string& section, TStrings& strings)
{
    strings.Clear();
    TSection* found = FindSection(section);
    if (!found)
        return;
    for (const std::string& line : found->Lines) {
        std::string_view key;
        strings.Add(LineKey(line, key) ? std::string(key) : std::string());
    }
}

void TMemIniCrypt::ReadSections(TStrings& strings)
{
    strings.Clear();
    for (const auto& section : FSections)
        strings.Add(section->Name);
}

void TMemIniCrypt::ReadSectionValues(const std::string& section, TStrings& strings)
{
    strings.Clear();
    TSection* found = FindSection(section);
    if (!found)
        return;
    for (const std::string& line : found->Lines)
        strings.Add(line);
}

void TMemIniCrypt::EraseSection(const std::string& section)
{
    auto found = std::find_if(FSections.begin(), FSections.end(),
                              [&](const auto& entry) { return AnsiSameText(entry->Name, section); });
    if (found != FSections.end())
        FSections.erase(found);
}

void TMemIniCrypt::DeleteKey(const std::string& section, const std::string& ident)
{
    TSection* found = FindSection(section);
    if (!found)
        return;
    auto line = FindKey(found->Lines, ident);
    if (line != found->Lines.end())
        found->Lines.erase(line);
}

void TMemIniCrypt::UpdateFile()
{
    throw EInvalidOperation("The in-memory INI store does not write its file");
}

void TMemIniCrypt::LoadValues()
{
    if (FileName().empty() || !FileExists(FileName())) {
        Clear();
        return;
    }
    TFileStream file(FileName(), fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    if (size > MaxStoreFileSize)
        throw EReadError("File too large for an INI store: " + FileName());
    const std::string text = file.ReadString(size);
    const std::vector<std::string> lines = SplitLines(text);
    SetStrings(DecryptLines(lines));
}

void TMemIniCrypt::LoadFromStream(TStream& stream)
{
    stream.SetPosition(0);
    const int64_t size = stream.Size();
    if (size > MaxStoreFileSize)
        throw EReadError("Stream too large for an INI store");
    const std::string text = stream.ReadString(size);
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return;
    SetStrings(DecryptLines(lines));
}

void TMemIniCrypt::SaveToStream(TStream& stream)
{
    std::string text;
    for (const std::string& line : EncryptLines(GetStrings())) {
        text += line;
        text += "\r\n";
    }
    stream.WriteString(text);
}

void TMemIniCrypt::Clear()
{
    FSections.clear();
}

std::vector<std::string>& TMemIniCrypt::AddSection(const std::string& name)
{
    FSections.push_back(std::make_unique<TSection>(TSection{name, {}}));
    return FSections.back()->Lines;
}

std::vector<std::string> TMemIniCrypt::GetStrings() const
{
    std::vector<std::string> lines;
    for (const auto& section : FSections) {
        lines.push_back("[" + section->Name + "]");
        lines.insert(lines.end(), section->Lines.begin(), section->Lines.end());
        lines.emplace_back();
    }
    return lines;
}

void TMemIniCrypt::SetStrings(const std::vector<std::string>& lines)
{
    Clear();
    std::vector<std::string>* current = nullptr;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            current = &AddSection(line.substr(1, line.size() - 2));
        else if (current)
            current->push_back(line);
    }
}

std::vector<std::string> TMemIniCrypt::EncryptLines(const std::vector<std::string>& lines) const
{
    if (FPassphrase.empty())
        return lines;
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(MemIniCipher::EncryptLine(FPassphrase, line));
    return out;
}

std::vector<std::string> TMemIniCrypt::DecryptLines(const std::vector<std::string>& lines) const
{
    if (FPassphrase.empty())
        return lines;
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(MemIniCipher::DecryptLine(FPassphrase, line));
    return out;
}
