/*
 * Holds an INI store as ordered sections of raw "key=value" lines. Loading splits the file or
 * stream text into lines, passes every line through DecryptLines, and parses the result into
 * sections with SetStrings. Saving reverses this through GetStrings and EncryptLines, but only
 * into a stream. FindSection and FindKey return the first case-insensitive match, so every read,
 * write and delete acts on the first section and the first line of a given name.
 */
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
std::vector<std::string> SplitLines(std::string_view Text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b", because two breaks in a
    // row enclose an empty line.
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\r' && Text[i] != '\n')
            continue;
        lines.emplace_back(Text.substr(start, i - start));
        // A CR directly followed by an LF counts as one break; a lone CR also ends a line.
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < Text.size())
        lines.emplace_back(Text.substr(start));
    return lines;
}

// A line break would add lines on the next load.
void RefuseLineBreak(const std::string& Text)
{
    if (Text.find_first_of("\r\n") != std::string::npos)
        throw EIniFileException("Line breaks are not allowed in INI sections, keys or values");
}

// The key name of a line: the text before its first "=", or none.
bool LineKey(const std::string& Line, std::string_view& Key)
{
    const size_t equals = Line.find('=');
    if (equals == std::string::npos)
        return false;
    // Only the first "=" splits the line, so "a=b=c" has key "a".
    Key = std::string_view(Line).substr(0, equals);
    return true;
}

std::vector<std::string>::iterator FindKey(std::vector<std::string>& Lines, const std::string& Ident)
{
    // Lines without "=" never match any Ident.
    return std::find_if(Lines.begin(), Lines.end(), [&](const std::string& Line) {
        std::string_view key;
        return LineKey(Line, key) && AnsiSameText(key, Ident);
    });
}

} // namespace

TMemIniCrypt::TMemIniCrypt(const std::string& FileName, const std::string& Passphrase)
    : TCustomIniFile(FileName), FPassphrase(Passphrase)
{
    // Loading runs in the constructor, so a file that cannot be read or deciphered makes
    // construction throw.
    LoadValues();
}

TMemIniCrypt::~TMemIniCrypt()
{
    Clear();
    OPENSSL_cleanse(FPassphrase.data(), FPassphrase.size());
}

TMemIniCrypt::TSection* TMemIniCrypt::FindSection(const std::string& Name)
{
    // When section names repeat, the first one in order is returned.
    for (auto& section : FSections)
        if (AnsiSameText(section->Name, Name))
            return section.get();
    return nullptr;
}

std::string TMemIniCrypt::ReadString(const std::string& Section, const std::string& Ident,
                                     const std::string& DefaultValue)
{
    TSection* found = FindSection(Section);
    if (!found)
        return DefaultValue;
    auto line = FindKey(found->Lines, Ident);
    if (line == found->Lines.end())
        return DefaultValue;
    // The value is everything after the first "=", so "a=b=c" reads as "b=c".
    return line->substr(line->find('=') + 1);
}

void TMemIniCrypt::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    // "=" in a key, or a key starting like a header or a comment, would read back as something
    // else.
    for (const std::string* text : {&Section, &Ident, &Value})
        RefuseLineBreak(*text);
    if (Ident.find('=') != std::string::npos || (!Ident.empty() && (Ident[0] == '[' || Ident[0] == ';')))
        throw EIniFileException("Invalid INI key name '" + Ident + "'");

    // The checks come before this lookup, so a refused write adds no section. A missing section is
    // appended at the end through AddSection.
    TSection* found = FindSection(Section);
    std::vector<std::string>& lines = found ? found->Lines : AddSection(Section);
    std::string text = Ident + "=" + Value;
    auto line = FindKey(lines, Ident);
    // An existing line is replaced in place, so line order holds and the stored key takes Ident's
    // case. A new key goes to the end of the section.
    if (line != lines.end())
        *line = std::move(text);
    else
        lines.push_back(std::move(text));
}

void TMemIniCrypt::ReadSection(const std::string& Section, TStrings& Strings)
{
    Strings.Clear();
    TSection* found = FindSection(Section);
    if (!found)
        return;
    for (const std::string& line : found->Lines) {
        std::string_view key;
        // A line without "=" adds an empty name, so the list keeps one entry per line.
        Strings.Add(LineKey(line, key) ? std::string(key) : std::string());
    }
}

void TMemIniCrypt::ReadSections(TStrings& Strings)
{
    Strings.Clear();
    for (const auto& section : FSections)
        Strings.Add(section->Name);
}

void TMemIniCrypt::ReadSectionValues(const std::string& Section, TStrings& Strings)
{
    Strings.Clear();
    TSection* found = FindSection(Section);
    if (!found)
        return;
    for (const std::string& line : found->Lines)
        Strings.Add(line);
}

void TMemIniCrypt::EraseSection(const std::string& Section)
{
    // Only the first section of that name is removed; a later one with the same name then becomes
    // the one that lookups find.
    auto found = std::find_if(FSections.begin(), FSections.end(),
                              [&](const auto& Entry) { return AnsiSameText(Entry->Name, Section); });
    if (found != FSections.end())
        FSections.erase(found);
}

void TMemIniCrypt::DeleteKey(const std::string& Section, const std::string& Ident)
{
    TSection* found = FindSection(Section);
    if (!found)
        return;
    auto line = FindKey(found->Lines, Ident);
    // Only the first matching line is removed.
    if (line != found->Lines.end())
        found->Lines.erase(line);
}

void TMemIniCrypt::UpdateFile()
{
    throw EInvalidOperation("The in-memory INI store does not write its file");
}

void TMemIniCrypt::LoadValues()
{
    // An empty file that exists also ends in an empty store, because SetStrings of no lines leaves
    // no sections.
    if (FileName().empty() || !FileExists(FileName())) {
        Clear();
        return;
    }
    TFileStream file(FileName(), fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    // The size is checked before anything is read.
    if (size > MaxStoreFileSize)
        throw EReadError("File too large for an INI store: " + FileName());
    const std::string text = file.ReadString(size);
    const std::vector<std::string> lines = SplitLines(text);
    // Every line is deciphered before SetStrings touches the store, so an EConvertError from a bad
    // line leaves the old contents in place.
    SetStrings(DecryptLines(lines));
}

void TMemIniCrypt::LoadFromStream(TStream& Stream)
{
    Stream.SetPosition(0);
    const int64_t size = Stream.Size();
    if (size > MaxStoreFileSize)
        throw EReadError("Stream too large for an INI store");
    const std::string text = Stream.ReadString(size);
    const std::vector<std::string> lines = SplitLines(text);
    // Unlike an empty file in LoadValues, an empty stream returns here without calling SetStrings.
    if (lines.empty())
        return;
    SetStrings(DecryptLines(lines));
}

void TMemIniCrypt::SaveToStream(TStream& Stream)
{
    std::string text;
    // Headers and values are enciphered line by line. The empty separator lines stay empty because
    // EncryptLine maps "" to "", and SetStrings skips them again on load.
    for (const std::string& line : EncryptLines(GetStrings())) {
        text += line;
        text += "\r\n";
    }
    Stream.WriteString(text);
}

void TMemIniCrypt::Clear()
{
    FSections.clear();
}

std::vector<std::string>& TMemIniCrypt::AddSection(const std::string& Name)
{
    RefuseLineBreak(Name);
    // Sections are held through unique_ptr, so the returned reference stays valid when later
    // sections are appended. SetStrings relies on this for its current pointer.
    FSections.push_back(std::make_unique<TSection>(TSection{Name, {}}));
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

void TMemIniCrypt::SetStrings(const std::vector<std::string>& Lines)
{
    // Checked before anything changes: a refused line leaves the store as it was.
    for (const std::string& line : Lines)
        RefuseLineBreak(line);
    Clear();
    std::vector<std::string>* current = nullptr;
    for (const std::string& line : Lines) {
        // Skipping ";" lines here, and taking "[...]" lines as headers below, is why WriteString
        // refuses keys that start with ";" or "[".
        if (line.empty() || line[0] == ';')
            continue;
        // A header needs at least two characters, so "[]" makes a section with an empty name.
        // Lines before the first header leave current null and are dropped.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            current = &AddSection(line.substr(1, line.size() - 2));
        else if (current)
            current->push_back(line);
    }
}

std::vector<std::string> TMemIniCrypt::EncryptLines(const std::vector<std::string>& Lines) const
{
    return CipherLines(Lines, MemIniCipher::EncryptLine);
}

std::vector<std::string> TMemIniCrypt::DecryptLines(const std::vector<std::string>& Lines) const
{
    return CipherLines(Lines, MemIniCipher::DecryptLine);
}

std::vector<std::string> TMemIniCrypt::CipherLines(const std::vector<std::string>& Lines,
                                                   TLineCipher Cipher) const
{
    // With an empty passphrase the lines come back as an unchanged copy, so the file form is the
    // plain text.
    if (FPassphrase.empty())
        return Lines;
    std::vector<std::string> out;
    out.reserve(Lines.size());
    for (const std::string& line : Lines)
        out.push_back(Cipher(FPassphrase, line));
    return out;
}
