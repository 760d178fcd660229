#include "app/MemIniCrypt.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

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
    return CipherLines(lines, MemIniCipher::EncryptLine);
}

std::vector<std::string> TMemIniCrypt::DecryptLines(const std::vector<std::string>& lines) const
{
    return CipherLines(lines, MemIniCipher::DecryptLine);
}

std::vector<std::string> TMemIniCrypt::CipherLines(const std::vector<std::string>& Lines,
                                                   TLineCipher Cipher) const
{
    if (FPassphrase.empty())
        return Lines;
    std::vector<std::string> out;
    out.reserve(Lines.size());
    for (const std::string& line : Lines)
        out.push_back(Cipher(FPassphrase, line));
    return out;
}
