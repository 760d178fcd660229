#include "app/DatabaseList.h"

#include <set>

#include "app/DatabaseFiles.h"
#include "app/Globals.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/DateTime.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/base/StringList.h"

namespace {

constexpr const char* SectionPrefix = "rec";
constexpr size_t MaxMemoLength = 1000;

// One line of the list file holds a value: line breaks become blanks.
std::string OneLine(const std::string& Value)
{
    std::string text = StringReplace(Value, "\r\n", " ", TReplaceFlag::rfReplaceAll);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// The profile reader trims blanks and drops one pair of enclosing quotes, so a value that starts or
// ends with either is written inside quotes and reads back as it was.
std::string IniValue(std::string Text)
{
    const auto needsQuotes = [](char Char) {
        return static_cast<unsigned char>(Char) <= ' ' || Char == '"' || Char == '\'';
    };
    if (!Text.empty() && (needsQuotes(Text.front()) || needsQuotes(Text.back())))
        Text = "\"" + Text + "\"";
    return Text;
}

std::string FolderOf(const std::string& DataFolderPath)
{
    return DataFolderPath + "/QVX_data";
}

} // namespace

std::string DatabaseListFile()
{
    return DataFolder + "/list.nf";
}

std::string DatabaseSection(int32_t N)
{
    return SectionPrefix + std::to_string(N);
}

std::string DatabaseTimeText()
{
    return DateTimeToStr(Now());
}

std::vector<TDatabaseListEntry> ReadDatabaseList()
{
    std::vector<TDatabaseListEntry> entries;
    if (!FileExists(DatabaseListFile()))
        return entries;
    TIniFile ini(DatabaseListFile());
    TStringList sections;
    ini.ReadSections(sections);
    std::set<std::string> present;
    for (int32_t i = 0; i < sections.Count(); ++i)
        present.insert(LowerCase(Trim(sections.Strings(i))));
    for (int32_t n = 1; n <= DatabaseListLimit; ++n) {
        const std::string section = DatabaseSection(n);
        if (!present.count(section))
            continue;
        entries.push_back({n, ini.ReadString(section, "Name", "Záznam"_cp1250),
                           ini.ReadString(section, "Time", "Není"_cp1250)});
    }
    return entries;
}

int32_t FindFreeRecordNumber(const std::string& Prefix, const std::string& ListFile)
{
    TIniFile ini(ListFile);
    TStringList sections;
    if (FileExists(ListFile))
        ini.ReadSections(sections);
    std::set<std::string> present;
    for (int32_t i = 0; i < sections.Count(); ++i)
        present.insert(LowerCase(Trim(sections.Strings(i))));
    int32_t n = 1;
    while (present.count(LowerCase(Prefix + std::to_string(n))))
        ++n;
    return n;
}

int32_t CreateDatabaseRecord(const std::string& DataFolderPath)
{
    const std::string listFile = DataFolderPath + "/list.nf";
    const int32_t n = FindFreeRecordNumber("Rec", listFile);
    if (!IsDatabaseNumber(n) || n > DatabaseListLimit)
        return -1;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string name = FolderOf(DataFolderPath) + "/" + DatabaseFileName(n, i);
        if (!FileExists(name) && !AtomicWriteFile(name, ""))
            return -1;
    }
    TIniFile ini(listFile);
    const std::string section = DatabaseSection(n);
    ini.WriteString(section, "Name", "Záznam"_cp1250 + std::to_string(n));
    ini.WriteString(section, "Memo", "memo" + std::to_string(n));
    ini.WriteString(section, "Time", DatabaseTimeText());
    ini.WriteInteger(section, "Link", n);
    return n;
}

std::string GetDatabaseName(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return {};
    return TIniFile(DatabaseListFile()).ReadString(DatabaseSection(N), "Name", "");
}

void StampDatabaseTime(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return;
    TIniFile ini(DatabaseListFile());
    if (ini.SectionExists(DatabaseSection(N)))
        ini.WriteString(DatabaseSection(N), "Time", DatabaseTimeText());
}

std::string RenameDatabase(int32_t N, const std::string& Name)
{
    const std::string time = DatabaseTimeText();
    if (!IsDatabaseNumber(N))
        return time;
    TIniFile ini(DatabaseListFile());
    ini.WriteString(DatabaseSection(N), "Name", IniValue(OneLine(Name)));
    ini.WriteString(DatabaseSection(N), "Time", time);
    return time;
}

std::string GetDatabaseMemo(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return {};
    return TIniFile(DatabaseListFile()).ReadString(DatabaseSection(N), "Memo", "");
}

void SetDatabaseMemo(int32_t N, const std::string& Memo)
{
    if (!IsDatabaseNumber(N))
        return;
    TIniFile(DatabaseListFile())
        .WriteString(DatabaseSection(N), "Memo", IniValue(OneLine(Memo).substr(0, MaxMemoLength)));
}

void DeleteDatabaseRecord(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return;
    TIniFile ini(DatabaseListFile());
    const std::string section = DatabaseSection(N);
    const int32_t link = ini.ReadInteger(section, "Link", -1);
    ini.EraseSection(section);
    // Only the files of this very database: a Link naming another number is no licence to delete
    // that database's files.
    if (link == N)
        DeleteDatabaseFiles(N, SavedDatabaseFolder());
}
