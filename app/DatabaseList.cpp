#include "app/DatabaseList.h"

#include <optional>
#include <set>

#include "app/DatabaseFiles.h"
#include "app/Globals.h"
#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileLock.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/base/StringList.h"

namespace {

constexpr const char* SectionPrefix = "rec";
constexpr size_t MaxMemoLength = 1000;
// 999 sections with their longest notes take about 1.3 MB; a larger file is no list of ours.
constexpr int64_t MaxListFileSize = 4 * 1024 * 1024;

// The file system's names are UTF-8, the messages code page 1250.
std::string ListError(const char* Format, const std::string& ListFile)
{
    std::string text = Format;
    text.replace(text.find("%s"), 2, Utf8ToCp1250(ListFile));
    return text;
}

[[noreturn]] void ThrowUnreadable(const std::string& ListFile)
{
    throw EDatabaseListError(ListError("Seznam databází \"%s\" nelze přečíst"_cp1250, ListFile));
}

[[noreturn]] void ThrowUnwritable(const std::string& ListFile)
{
    throw EDatabaseListError(ListError("Seznam databází \"%s\" nelze zapsat"_cp1250, ListFile));
}

// Held by every change of the list from the moment it reads the list until it has written it, so
// that two programs (or two windows) changing the list at once never write back a list read before
// the other's change: without it a new entry could vanish and its number be handed out again.
class TListChangeLock {
public:
    explicit TListChangeLock(const std::string& ListFile)
    {
        const std::string lockFile = ExtractFilePath(ListFile) + "." + ExtractFileName(ListFile) + ".lock";
        if (FLock.Acquire(lockFile, true) != TFileLock::Taken)
            ThrowUnwritable(ListFile);
    }

private:
    TFileLock FLock;
};

// The list's bytes; empty when there is no list yet.
std::string ReadListBytes(const std::string& ListFile)
{
    std::string bytes;
    if (ReadWholeFile(ListFile, MaxListFileSize, bytes) == TFileReadResult::Unreadable)
        ThrowUnreadable(ListFile);
    return bytes;
}

// The profile reader on a list that it can read whole, never one it would take as empty.
TIniFile ReadableList(const std::string& ListFile)
{
    ReadListBytes(ListFile);
    return TIniFile(ListFile);
}

// Runs the writes of one change of the list, turning the INI file's failure into the list's.
template <typename TWrites> void WriteList(TWrites Writes)
{
    const TListChangeLock lock(DatabaseListFile());
    TIniFile ini(DatabaseListFile());
    try {
        Writes(ini);
    } catch (const EIniFileException&) {
        ThrowUnwritable(DatabaseListFile());
    }
}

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
    TIniFile ini = ReadableList(DatabaseListFile());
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
    TIniFile ini = ReadableList(ListFile);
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
    std::string list;
    int32_t n = -1;
    std::optional<TListChangeLock> lock;
    try {
        lock.emplace(listFile);
        list = ReadListBytes(listFile);
        n = FindFreeRecordNumber("Rec", listFile);
    } catch (const EDatabaseListError&) {
        return -1;
    }
    if (!IsDatabaseNumber(n) || n > DatabaseListLimit)
        return -1;

    std::vector<std::string> made;
    const auto undo = [&] {
        for (const std::string& name : made)
            DeleteFile(name);
        return -1;
    };
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string name = FolderOf(DataFolderPath) + "/" + DatabaseFileName(n, i);
        if (FileExists(name))
            continue;
        if (!AtomicWriteFile(name, ""))
            return undo();
        made.push_back(name);
    }
    // The whole entry in one write, so the list never holds half of it.
    if (!list.empty() && list.back() != '\n' && list.back() != '\r')
        list += "\r\n";
    list += "[" + DatabaseSection(n) + "]\r\nName=" + "Záznam"_cp1250 + std::to_string(n) + "\r\nMemo=memo" +
            std::to_string(n) + "\r\nTime=" + DatabaseTimeText() + "\r\nLink=" + std::to_string(n) + "\r\n";
    if (!AtomicWriteFile(listFile, list))
        return undo();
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
    WriteList([N](TIniFile& Ini) {
        if (Ini.SectionExists(DatabaseSection(N)))
            Ini.WriteString(DatabaseSection(N), "Time", DatabaseTimeText());
    });
}

std::optional<std::string> RenameDatabase(int32_t N, const std::string& Name)
{
    const std::string time = DatabaseTimeText();
    if (!IsDatabaseNumber(N))
        return std::nullopt;
    bool listed = false;
    WriteList([&](TIniFile& Ini) {
        listed = ReadableList(DatabaseListFile()).SectionExists(DatabaseSection(N));
        if (!listed)
            return;
        Ini.WriteString(DatabaseSection(N), "Name", IniValue(OneLine(Name)));
        Ini.WriteString(DatabaseSection(N), "Time", time);
    });
    if (!listed)
        return std::nullopt;
    return time;
}

std::string GetDatabaseMemo(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return {};
    return TIniFile(DatabaseListFile()).ReadString(DatabaseSection(N), "Memo", "");
}

bool SetDatabaseMemo(int32_t N, const std::string& Memo)
{
    if (!IsDatabaseNumber(N))
        return false;
    bool listed = false;
    WriteList([&](TIniFile& Ini) {
        listed = ReadableList(DatabaseListFile()).SectionExists(DatabaseSection(N));
        if (listed)
            Ini.WriteString(DatabaseSection(N), "Memo", IniValue(OneLine(Memo).substr(0, MaxMemoLength)));
    });
    return listed;
}

void DeleteDatabaseRecord(int32_t N)
{
    if (!IsDatabaseNumber(N) || !FileExists(DatabaseListFile()))
        return;
    const std::string section = DatabaseSection(N);
    int32_t link = -1;
    WriteList([&](TIniFile& Ini) {
        link = ReadableList(DatabaseListFile()).ReadInteger(section, "Link", -1);
        Ini.EraseSection(section);
    });
    // Only the files of this very database: a Link naming another number is no licence to delete
    // that database's files.
    if (link == N)
        DeleteDatabaseFiles(N, SavedDatabaseFolder());
}
