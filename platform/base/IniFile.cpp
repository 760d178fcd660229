/*
 * Stores settings in text files of "[section]" headers and "name=value" lines. The base class
 * turns integers, booleans, floats and dates into strings and back, relying on ReadString,
 * WriteString and ReadSection. TIniFile keeps no state but the file name: each call reads the
 * whole file into a list of parsed lines and looks up or edits that list. For a change it writes
 * all lines back through an atomic replace. Lines keep their text, so comments, blanks and
 * untouched lines survive a rewrite, each ending with the file's first line break; names compare
 * without regard to case and the first match wins.
 */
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

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                    int32_t DefaultValue)
{
    return StrToIntDef(ReadString(Section, Ident, ""), DefaultValue, true);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool DefaultValue)
{
    // Any integer other than 0 reads as true, so "2" is true; the default travels through
    // ReadInteger as 1 or 0.
    return ReadInteger(Section, Ident, DefaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double DefaultValue)
{
    const std::string text = ReadString(Section, Ident, "");
    // An empty value returns the default without being parsed.
    return text.empty() ? DefaultValue : StrToFloatDef(text, DefaultValue);
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

namespace {

// The value read by Parse, or the default when the text is empty or does not read.
TDateTime ReadDateTimeText(const std::string& Text, TDateTime (*Parse)(std::string_view),
                           TDateTime DefaultValue)
{
    // Only EConvertError becomes the default; any other exception from Parse propagates.
    if (Text.empty())
        return DefaultValue;
    try {
        return Parse(Text);
    } catch (const EConvertError&) {
        return DefaultValue;
    }
}

} // namespace

TDateTime TCustomIniFile::ReadDate(const std::string& Section, const std::string& Ident,
                                   TDateTime DefaultValue)
{
    return ReadDateTimeText(ReadString(Section, Ident, ""), StrToDate, DefaultValue);
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& Section, const std::string& Ident,
                                       TDateTime DefaultValue)
{
    return ReadDateTimeText(ReadString(Section, Ident, ""), StrToDateTime, DefaultValue);
}

TDateTime TCustomIniFile::ReadTime(const std::string& Section, const std::string& Ident,
                                   TDateTime DefaultValue)
{
    return ReadDateTimeText(ReadString(Section, Ident, ""), StrToTime, DefaultValue);
}

void TCustomIniFile::WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateToStr(Value));
}

void TCustomIniFile::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateTimeToStr(Value));
}

void TCustomIniFile::WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value)
{
    WriteString(Section, Ident, TimeToStr(Value));
}

bool TCustomIniFile::SectionExists(const std::string& Section)
{
    // Relies on ReadSection listing only keys, so a header with no keys under it counts as missing
    // here.
    TStringList keys;
    ReadSection(Section, keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident)
{
    TStringList keys;
    ReadSection(Section, keys);
    // Compares names with AnsiSameText, so "Width" matches "WIDTH".
    for (int32_t i = 0; i < keys.Count(); ++i)
        if (AnsiSameText(keys[i], Ident))
            return true;
    return false;
}

// ---- TIniFile

namespace {

// Larger files are not a settings file of ours; reading them whole would only cost memory.
constexpr int64_t MaxIniFileSize = 16 * 1024 * 1024;

enum class TLineKind { Blank, Comment, Section, Key };

struct TIniLine {
    // The line exactly as read or built, written back unchanged by SaveIni.
    std::string Text;
    TLineKind Kind = TLineKind::Blank;
    std::string Name;  // section or key name, trimmed
    std::string Value; // key value, trimmed, quotes kept
};

struct TIniText {
    std::vector<TIniLine> Lines;
    // Used when the file has no line break of its own, for example a new file.
    std::string LineBreak = "\r\n";
};

TIniLine ParseLine(std::string Text)
{
    TIniLine line;
    // Only the trimmed copy is classified; Text keeps the blanks so the line is written back as it
    // came.
    const std::string trimmed = Trim(Text);
    line.Text = std::move(Text);
    if (trimmed.empty()) {
        line.Kind = TLineKind::Blank;
    } else if (trimmed[0] == ';') {
        line.Kind = TLineKind::Comment;
    } else if (trimmed[0] == '[') {
        line.Kind = TLineKind::Section;
        // The name runs to the first "]", or to the line's end without one: "[ Main ] x" and
        // "[Main" both give "Main".
        const size_t close = trimmed.find(']');
        line.Name = Trim(
            std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else {
        // A line without "=" is a key without a value.
        line.Kind = TLineKind::Key;
        // Splits at the first "=", so "a = b=c" gives name "a" and value "b=c".
        const size_t equals = trimmed.find('=');
        line.Name = Trim(std::string_view(trimmed).substr(0, equals));
        if (equals != std::string::npos)
            line.Value = Trim(std::string_view(trimmed).substr(equals + 1));
    }
    return line;
}

TFileReadResult LoadIni(const std::string& FileName, TIniText& Ini)
{
    std::string bytes;
    // A missing file leaves Ini empty with the default break, which WriteString treats as a new
    // file.
    if (const TFileReadResult result = ReadWholeFile(FileName, MaxIniFileSize, bytes);
        result != TFileReadResult::Loaded)
        return result;

    // Keep the file's own line break for the lines we write back.
    const size_t firstBreak = bytes.find_first_of("\r\n");
    // A "\r\n" becomes the break; otherwise the first lone "\r" or "\n" does.
    if (firstBreak != std::string::npos)
        Ini.LineBreak = bytes.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : bytes.substr(firstBreak, 1);
    size_t start = 0;
    while (start < bytes.size()) {
        // Each "\r" or "\n" ends a line, with "\r\n" counted once, so "\n\r" yields an empty line;
        // a final break adds no empty line, so "a\r\n" is one line.
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            Ini.Lines.push_back(ParseLine(bytes.substr(start)));
            break;
        }
        Ini.Lines.push_back(ParseLine(bytes.substr(start, end - start)));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return TFileReadResult::Loaded;
}

// Index of the first header of the section, or nothing.
std::optional<size_t> FindSection(const TIniText& Ini, std::string_view Section)
{
    // Names are stored without the blanks around them.
    const std::string name = Trim(Section);
    // Only the first header matches, so keys under a repeated header are hidden from lookups.
    for (size_t i = 0; i < Ini.Lines.size(); ++i)
        if (Ini.Lines[i].Kind == TLineKind::Section && AnsiSameText(Ini.Lines[i].Name, name))
            return i;
    return std::nullopt;
}

// One past the last line of the section whose header is at 'header'.
size_t SectionEnd(const TIniText& Ini, size_t Header)
{
    // Ends at the next header of any name or at the file's end; lines before the first header
    // belong to no section.
    size_t end = Header + 1;
    while (end < Ini.Lines.size() && Ini.Lines[end].Kind != TLineKind::Section)
        ++end;
    return end;
}

std::optional<size_t> FindKey(const TIniText& Ini, size_t Header, std::string_view Ident)
{
    const std::string name = Trim(Ident);
    const size_t end = SectionEnd(Ini, Header);
    // Only key lines inside the section are searched; of duplicate keys the first wins.
    for (size_t i = Header + 1; i < end; ++i)
        if (Ini.Lines[i].Kind == TLineKind::Key && AnsiSameText(Ini.Lines[i].Name, name))
            return i;
    return std::nullopt;
}

// The profile reader drops one pair of enclosing quotes.
std::string Unquoted(const std::string& Value)
{
    // Drops one pair only when both ends match: "\"x\"" gives x, while "\"x'" and a lone quote
    // stay as they are.
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        return Value.substr(1, Value.size() - 2);
    return Value;
}

std::string WriteErrorText(const std::string& FileName)
{
    std::string message = ResourceStrings::SIniFileWriteError;
    message.replace(message.find("%s"), 2, FileName);
    return message;
}

void SaveIni(const std::string& FileName, const TIniText& Ini)
{
    std::string bytes;
    for (const TIniLine& line : Ini.Lines)
        bytes += line.Text + Ini.LineBreak;
    if (!AtomicWriteFile(FileName, bytes))
        throw EIniFileException(WriteErrorText(FileName));
}

// Fills Strings with one line a key of Section, made by Line from the key's line; the list stays
// empty when the file or the section is missing.
template <typename TLineText>
void ListSectionKeys(const std::string& FileName, const std::string& Section, TStrings& Strings,
                     TLineText Line)
{
    TUpdateScope update(Strings);
    // Cleared before the load, so a missing file or section leaves an empty list.
    Strings.Clear();
    TIniText ini;
    if (LoadIni(FileName, ini) != TFileReadResult::Loaded)
        return;
    if (const auto header = FindSection(ini, Section)) {
        const size_t end = SectionEnd(ini, *header);
        // Lists every key line under the first matching header, duplicates included.
        for (size_t i = *header + 1; i < end; ++i)
            if (ini.Lines[i].Kind == TLineKind::Key)
                Strings.Add(Line(ini.Lines[i]));
    }
}

} // namespace

TIniFile::TIniFile(std::string FileName) : TCustomIniFile(std::move(FileName)) {}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& DefaultValue)
{
    TIniText ini;
    // A missing or unreadable file gives the default, as do a missing section or key.
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return DefaultValue;
    const auto header = FindSection(ini, Section);
    if (!header)
        return DefaultValue;
    const auto key = FindKey(ini, *header, Ident);
    // A key line without "=" exists with an empty value, so it returns "" rather than the default.
    return key ? Unquoted(ini.Lines[*key].Value) : DefaultValue;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    // A line break would smuggle in lines of its own; "=" in a name, "]" in a section, or a name that
    // reads as a header or a comment would come back as something else.
    const std::string key = Trim(Ident);
    const std::string sectionName = Trim(Section);
    const auto hasBreak = [](const std::string& Text) {
        return Text.find_first_of("\r\n") != std::string::npos;
    };
    // Breaks are checked in the untrimmed section, name and value, the other rules on the trimmed
    // ones, so "  [x" is refused as a key.
    if (hasBreak(Section) || hasBreak(Ident) || hasBreak(Value) || key.find('=') != std::string::npos ||
        sectionName.find(']') != std::string::npos || (!key.empty() && (key[0] == '[' || key[0] == ';')))
        throw EIniFileException(WriteErrorText(FileName()));

    TIniText ini;
    // Never rewrite a file whose lines we could not read: they would be lost.
    if (LoadIni(FileName(), ini) == TFileReadResult::Unreadable)
        throw EIniFileException(WriteErrorText(FileName()));

    const auto header = FindSection(ini, Section);
    if (!header) {
        // A blank line separates the new section from earlier text unless the file is empty or
        // already ends with a blank.
        if (!ini.Lines.empty() && ini.Lines.back().Kind != TLineKind::Blank)
            ini.Lines.push_back(ParseLine(""));
        // Header and key are written trimmed; the value is written as given, but reading trims it,
        // so " x " reads back as "x".
        ini.Lines.push_back(ParseLine("[" + sectionName + "]"));
        ini.Lines.push_back(ParseLine(key + "=" + Value));
    } else if (const auto existing = FindKey(ini, *header, Ident)) {
        TIniLine& line = ini.Lines[*existing];
        // Keeps the stored spelling of the name, so writing "WIDTH" over "Width" leaves
        // "Width=...".
        line = ParseLine(line.Name + "=" + Value);
    } else {
        // Inserts after the section's last key, so comments and blanks trailing the section stay
        // after it; with no key the line goes right below the header.
        size_t insertAt = *header + 1;
        const size_t end = SectionEnd(ini, *header);
        for (size_t i = *header + 1; i < end; ++i)
            if (ini.Lines[i].Kind == TLineKind::Key)
                insertAt = i + 1;
        ini.Lines.insert(ini.Lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                         ParseLine(key + "=" + Value));
    }

    // Saved even when the value is unchanged.
    SaveIni(FileName(), ini);
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings)
{
    ListSectionKeys(FileName(), Section, Strings, [](const TIniLine& Key) { return Key.Name; });
}

void TIniFile::ReadSections(TStrings& Strings)
{
    TUpdateScope update(Strings);
    Strings.Clear();
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    // A section that appears twice is one section to every lookup, so it is listed once.
    std::set<std::string> seen;
    // Keeps the first spelling of each name, comparing the upper-cased names.
    for (const TIniLine& line : ini.Lines)
        if (line.Kind == TLineKind::Section && seen.insert(AnsiUpperCase(line.Name)).second)
            Strings.Add(line.Name);
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings)
{
    ListSectionKeys(FileName(), Section, Strings,
                    [](const TIniLine& Key) { return Key.Name + "=" + Unquoted(Key.Value); });
}

void TIniFile::EraseSection(const std::string& Section)
{
    TIniText ini;
    // An unreadable file is skipped silently, while WriteString raises for one.
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    bool erased = false;
    // Each pass removes one header of that name with its lines, and FindSection then finds the
    // next, so every copy goes.
    while (const auto header = FindSection(ini, Section)) {
        ini.Lines.erase(ini.Lines.begin() + static_cast<std::ptrdiff_t>(*header),
                        ini.Lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(ini, *header)));
        erased = true;
    }
    // Saved only when something was removed, so erasing a missing section leaves the file
    // untouched.
    if (!erased)
        return;
    SaveIni(FileName(), ini);
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return;
    const auto header = FindSection(ini, Section);
    const auto key = header ? FindKey(ini, *header, Ident) : std::nullopt;
    if (!key)
        return;
    // Only the first matching key goes; a duplicate below it becomes the one ReadString finds.
    ini.Lines.erase(ini.Lines.begin() + static_cast<std::ptrdiff_t>(*key));
    SaveIni(FileName(), ini);
}

void TIniFile::UpdateFile()
{
    // Every write already went to the file.
}

bool TIniFile::SectionExists(const std::string& Section)
{
    TIniText ini;
    // Unlike the base class, a header with no keys counts as existing.
    return LoadIni(FileName(), ini) == TFileReadResult::Loaded && FindSection(ini, Section).has_value();
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident)
{
    TIniText ini;
    if (LoadIni(FileName(), ini) != TFileReadResult::Loaded)
        return false;
    const auto header = FindSection(ini, Section);
    // A key line without "=" also counts as a value.
    return header && FindKey(ini, *header, Ident);
}
