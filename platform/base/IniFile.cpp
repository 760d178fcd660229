#include "platform/base/IniFile.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"
#include "platform/base/UpdateScope.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- TCustomIniFile

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                    int32_t defaultValue)
{
    return StrToIntDef(ReadString(section, ident, ""), defaultValue, true);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue)
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue)
{
    const std::string text = ReadString(section, ident, "");
    return text.empty() ? defaultValue : StrToFloatDef(text, defaultValue);
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

bool TCustomIniFile::SectionExists(const std::string& section)
{
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident)
{
    TStringList keys;
    ReadSection(section, keys);
    for (int32_t i = 0; i < keys.Count(); ++i)
        if (AnsiSameText(keys[i], ident))
            return true;
    return false;
}

// ---- TIniFile

namespace {

// Larger files are not a settings file of ours; reading them whole would only cost memory.
constexpr int64_t MaxIniFileSize = 16 * 1024 * 1024;

enum class TLineKind { Blank, Comment, Section, Key };

struct TIniLine {
    std::string Text;
    TLineKind Kind = TLineKind::Blank;
    std::string Name;  // section or key name, trimmed
    std::string Value; // key value, trimmed, quotes kept
};

struct TIniText {
    std::vector<TIniLine> Lines;
    std::string LineBreak = "\r\n";
};

TIniLine ParseLine(std::string text)
{
    TIniLine line;
    const std::string trimmed = Trim(text);
    line.Text = std::move(text);
    if (trimmed.empty()) {
        line.Kind = TLineKind::Blank;
    } else if (trimmed[0] == ';') {
        line.Kind = TLineKind::Comment;
    } else if (trimmed[0] == '[') {
        line.Kind = TLineKind::Section;
        const size_t close = trimmed.find(']');
        line.Name = Trim(
            std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else {
        // A line without "=" is a key without a value.
        line.Kind = TLineKind::Key;
        const size_t equals = trimmed.find('=');
        line.Name = Trim(std::string_view(trimmed).substr(0, equals));
        if (equals != std::string::npos)
            line.Value = Trim(std::string_view(trimmed).substr(equals + 1));
    }
    return line;
}

TFileReadResult LoadIni(const std::string& fileName, TIniText& ini)
{
    std::string bytes;
    if (const TFileReadResult result = ReadWholeFile(fileName, MaxIniFileSize, bytes);
        result != TFileReadResult::Loaded)
        return result;

    // Keep the file's own line break for the lines we write back.
    const size_t firstBreak = bytes.find_first_of("\r\n");
    if (firstBreak != std::string::npos)
        ini.LineBreak = bytes.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : bytes.substr(firstBreak, 1);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            ini.Lines.push_back(ParseLine(bytes.substr(start)));
            break;
        }
        ini.Lines.push_back(ParseLine(bytes.substr(start, end - start)));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return TFileReadResult::Loaded;
}

// Index of the first header of the section, or nothing.
std::optional<size_t> FindSection(const TIniText& ini, std::string_view section)
{
    // Names are stored without the blanks around them.
    const std::string name = Trim(section);
    for (size_t i = 0; i < ini.Lines.size(); ++i)
        if (ini.Lines[i].Kind == TLineKind::Section && AnsiSameText(ini.Lines[i].Name, name))
            return i;
    return std::nullopt;
}

// One past the last line of the section whose header is at 'header'.
size_t SectionEnd(const TIniText& ini, size_t header)
{
    size_t end = header + 1;
    while (end < ini.Lines.size() && ini.Lines[end].Kind != TLineKind::Section)
        ++end;
    return end;
}

std::optional<size_t> FindKey(const TIniText& ini, size_t header, std::string_view ident)
{
    const std::string name = Trim(ident);
    const size_t end = SectionEnd(ini, header);
    for (size_t i = header + 1; i < end; ++i)
        if (ini.Lines[i].Kind == TLineKind::Key && AnsiSameText(ini.Lines[i].Name, name))
            return i;
    return std::nullopt;
}

// The profile reader drops one pair of enclosing quotes.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string WriteErrorText(const std::string& fileName)
{
    std::string message = ResourceStrings::SIniFileWriteError;
    message.replace(message.find("%s"), 2, fileName);
    return message;
}

void SaveIni(const std::string& fileName, const TIniText& ini)
{
    std::string bytes;
    for (const TIniLine& line : ini.Lines)
        bytes += line.Text + ini.LineBreak;
    if (!AtomicWriteFile(fileName, bytes))
        throw EIniFileException(WriteErrorText(fileName));
}

// Fills Strings with one line a key of Section, made by Line from the key's line; the list stays
// empty when the file or the section is missing.
template <typename TLineText>
void ListSectionKeys(const std::string& FileName, const std::string& Section, TStrings& Strings,
                     TLineText Line)
{
    TUpdateScope update(Strings);
    Strings.Clear();
    TIniText ini;
    if (LoadIni(FileName, ini) != TFileReadResult::Loaded)
        return;
    if (const auto header = FindSection(ini, Section)) {
        const size_t end = SectionEnd(ini, *header);
        for (size_t i = *header + 1; i < end; ++i)
            if (ini.Lines[i].Kind == TLineKind::Key)
                Strings.Add(Line(ini.Lines[i]));
    }
}

} // namespace

TIniFile::TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return defaultValue;
    const auto header = FindSection(ini, section);
    if (!header)
        return defaultValue;
    const auto key = FindKey(ini, *header, ident);
    return key ? Unquoted(ini.Lines[*key].Value) : defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    // A line break would smuggle in lines of its own; "=" in a name, "]" in a section, or a name that
    // reads as a header or a comment would come back as something else.
    const std::string key = Trim(ident);
    const std::string sectionName = Trim(section);
    const auto hasBreak = [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos;
    };
    if (hasBreak(section) || hasBreak(ident) || hasBreak(value) || key.find('=') != std::string::npos ||
        sectionName.find(']') != std::string::npos || (!key.empty() && (key[0] == '[' || key[0] == ';')))
        throw EIniFileException(WriteErrorText(FileName()));

    TIniText ini;
    // Never rewrite a file whose lines we could not read: they would be lost.
    if (LoadIni(FileName(), ini) == TFileReadResult::Unreadable)
        throw EIniFileException(WriteErrorText(FileName()));

    const auto header = FindSection(ini, section);
    if (!header) {
        if (!ini.Lines.empty() && ini.Lines.back().Kind != TLineKind::Blank)
            ini.Lines.push_back(ParseLine(""));
        ini.Lines.push_back(ParseLine("[" + sectionName + "]"));
        ini.Lines.push_back(ParseLine(key + "=" + value));
    } else if (const auto existing = FindKey(ini, *header, ident)) {
        TIniLine& line = ini.Lines[*existing];
        line = ParseLine(line.Name + "=" + value);
    } else {
        size_t insertAt = *header + 1;
        const size_t end = SectionEnd(ini, *header);
        for (size_t i = *header + 1; i < end; ++i)
            if (ini.Lines[i].Kind == TLineKind::Key)
                insertAt = i + 1;
        ini.Lines.insert(ini.Lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                         ParseLine(key + "=" + value));
    }

    SaveIni(FileName(), ini);
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    ListSectionKeys(FileName(), section, strings, [](const TIniLine& Key) { return Key.Name; });
}

void TIniFile::ReadSections(TStrings& strings)
{
    TUpdateScope update(strings);
    strings.Clear();
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    // A section that appears twice is one section to every lookup, so it is listed once.
    std::set<std::string> seen;
    for (const TIniLine& line : ini.Lines)
        if (line.Kind == TLineKind::Section && seen.insert(AnsiUpperCase(line.Name)).second)
            strings.Add(line.Name);
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    ListSectionKeys(FileName(), section, strings,
                    [](const TIniLine& Key) { return Key.Name + "=" + Unquoted(Key.Value); });
}

void TIniFile::EraseSection(const std::string& section)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    bool erased = false;
    while (const auto header = FindSection(ini, section)) {
        ini.Lines.erase(ini.Lines.begin() + static_cast<std::ptrdiff_t>(*header),
                        ini.Lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(ini, *header)));
        erased = true;
    }
    if (!erased)
        return;
    SaveIni(FileName(), ini);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    const auto header = FindSection(ini, section);
    const auto key = header ? FindKey(ini, *header, ident) : std::nullopt;
    if (!key)
        return;
    ini.Lines.erase(ini.Lines.begin() + static_cast<std::ptrdiff_t>(*key));
    SaveIni(FileName(), ini);
}

void TIniFile::UpdateFile()
{
    // Every write already went to the file.
}

bool TIniFile::SectionExists(const std::string& section)
{
    TIniText ini;
    return LoadIni(FileName(), ini) == TFileReadResult::Loaded && FindSection(ini, section).has_value();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return false;
    const auto header = FindSection(ini, section);
    return header && FindKey(ini, *header, ident);
}
