/*
 * Exercises the INI file reader and writer against real files, each test in a fresh temporary
 * folder. A test writes raw bytes, drives a TIniFile at that path and compares the exact bytes
 * that result, so line breaks, spacing and CP1250 text are all checked. The cases cover lookup
 * rules, in-place edits, refusal of text that would change the file's structure, typed values, the
 * absence of caching between calls, and failures that must leave the old file intact. A map-backed
 * TCustomIniFile at the end checks what the base class derives from ReadSection.
 */
#include "platform/base/IniFile.h"

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/StringList.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so each test gets
        // its own empty directory; the ASSERT stops the test if that fails.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets file names be appended by plain concatenation.
        FFolder = pattern + "/";
        FFile = FFolder + "test.ini";
    }
    // Removes the folder with whatever a test left in it, including a directory created where the
    // file was.
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // Binary mode keeps CR and LF bytes exactly as given, so each test controls the file's line
    // breaks.
    void Write(const std::string& bytes) const { std::ofstream(FFile, std::ios::binary) << bytes; }

    std::string Read() const
    {
        std::ifstream file(FFile, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Copies the list into a vector so a whole list can be compared in one EXPECT_EQ.
    static std::vector<std::string> Lines(const TStrings& strings)
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < strings.Count(); ++i)
            lines.push_back(strings[i]);
        return lines;
    }

    std::string FFolder;
    std::string FFile;
};

using TextLines = std::vector<std::string>;

} // namespace

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    TIniFile ini(FFile);
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    EXPECT_FALSE(ini.SectionExists("S"));
    TStringList sections;
    sections.Add("stale");
    // ReadSections clears the list before filling it, so the stale entry must go even when there
    // is no file.
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    // Erasing or deleting in a missing file does nothing and must not create it.
    ini.EraseSection("S");
    ini.DeleteKey("S", "k");
    EXPECT_FALSE(std::filesystem::exists(FFile));

    ini.WriteString("S", "k", "v");
    // A file that does not exist yet is created with CRLF line breaks.
    EXPECT_EQ(Read(), "[S]\r\nk=v\r\n");
    // Section and key names match regardless of case.
    EXPECT_EQ(ini.ReadString("s", "K", "default"), "v");
}

TEST_F(IniFileTest, LookupIgnoresCaseTrimsBlanksAndStripsOnePairOfQuotes)
{
    // The data mixes keys before any section, a comment, a duplicate key, a second section that
    // differs from the first only in case, and a header that ends with LF alone among CRLF lines.
    Write("top=outside\r\n"
          "; Note=comment\r\n"
          "[Sekce]\r\n"
          "  Key  =  value  \r\n"
          "Quoted=\"  spaced  \"\r\n"
          "Single='x'\r\n"
          "Twice=\"\"a\"\"\r\n"
          "Mixed='a\"\r\n"
          "Empty=\r\n"
          "Bare\r\n"
          "Key=second\r\n"
          "[ Škola ]\n"
          "část=ľár\r\n"
          "[sekce]\r\n"
          "Later=x\r\n"_cp1250);
    TIniFile ini(FFile);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Only the first matching section and key count. Names and values are trimmed of blanks, one
    // matching pair of quotes is removed while unmatched or doubled quotes stay, a line without
    // '=' reads as an empty value, and case folding covers CP1250 letters.
    for (auto c : std::initializer_list<Case>{
             {"Sekce", "Key", "value"},
             {"SEKCE", "key", "value"},
             {" sekce ", " KEY ", "value"},
             {"Sekce", "Quoted", "  spaced  "},
             {"Sekce", "Single", "x"},
             {"Sekce", "Twice", "\"a\""},
             {"Sekce", "Mixed", "'a\""},
             {"Sekce", "Empty", ""},
             {"Sekce", "Bare", ""},
             {"šKOLA"_cp1250, "ČÁST"_cp1250, "ľár"_cp1250},
             {"Sekce", "; Note", "(none)"},
             {"Sekce", "top", "(none)"},
             {"Sekce", "Later", "(none)"},
             {"Other", "Key", "(none)"},
         })
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(none)"), c.value) << c.section << "/" << c.key;
    // An empty value still exists; a key that appears only in the later duplicate section does
    // not.
    EXPECT_TRUE(ini.ValueExists("sekce", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("sekce", "Later"));
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendAfterTheLastKey)
{
    // Two blank lines end section A, to show where appended keys go.
    Write("[A]\r\n"
          "One=1\r\n"
          "; about two\r\n"
          "Two = 2\r\n"
          "\r\n"
          "\r\n"
          "[B]\r\n"
          "x=y\r\n");
    TIniFile ini(FFile);
    // Replacing a key rewrites its line as name=value, dropping the blanks that were around '='.
    ini.WriteString("a", "TWO", "22");
    // A new key goes right after the section's last key, ahead of the blank lines.
    ini.WriteString("A", "Three", "3");
    // A section that does not exist yet is added at the end, after a blank separator line.
    ini.WriteString("C", "New", "část"_cp1250);
    // The key for B lands after x=y even though C now follows, and an empty value is written as
    // 'z='.
    ini.WriteString("b", "z", "");
    EXPECT_EQ(Read(), "[A]\r\n"
                      "One=1\r\n"
                      "; about two\r\n"
                      "Two=22\r\n"
                      "Three=3\r\n"
                      "\r\n"
                      "\r\n"
                      "[B]\r\n"
                      "x=y\r\n"
                      "z=\r\n"
                      "\r\n"
                      "[C]\r\n"
                      "New=část\r\n"_cp1250);
}

TEST_F(IniFileTest, KeepsTheFilesOwnLineBreaks)
{
    // With LF-only input, added lines get LF as well.
    Write("[A]\nk=1\n[B]\n");
    TIniFile ini(FFile);
    ini.WriteString("B", "m", "2");
    EXPECT_EQ(Read(), "[A]\nk=1\n[B]\nm=2\n");
}

TEST_F(IniFileTest, RefusesTextThatWouldChangeTheFileStructureAndWritesNothing)
{
    const std::string original = "[A]\r\nk=1\r\n";
    Write(original);
    TIniFile ini(FFile);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these contains CR, LF, '=' in a key, ']' in a section name, or a key starting with
    // '[' or ';', and would read back as a different line, key or section.
    for (auto c : std::initializer_list<Case>{
             {"A", "k", "1\r\nevil=1"},
             {"A", "k", "line\n"},
             {"A", "k", "cr\rhere"},
             {"A", "new\nkey", "1"},
             {"A]\r\n[B", "k", "1"},
             {"A", "a=b", "1"},
             {"A]x", "k", "1"},
             {"A", "[B]", "1"},
             {"A", ";k", "1"},
         }) {
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException)
            << c.section << "/" << c.key;
        // The refused call must leave the file byte for byte as it was.
        EXPECT_EQ(Read(), original);
    }
    // With no file present, the text is still checked first, so the refused write does not create
    // one.
    std::filesystem::remove(FFile);
    EXPECT_THROW(ini.WriteString("A", "k", "a\nb"), EIniFileException);
    EXPECT_FALSE(std::filesystem::exists(FFile));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveOnlyTheirLines)
{
    // Both [b] and [B] match B, and the blank line after x=1 belongs to that section.
    Write("[A]\r\nk=1\r\nK=2\r\n; kept\r\n[b]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n[B]\r\nz=3\r\n");
    TIniFile ini(FFile);
    // DeleteKey removes only the first case-insensitive match, so 'k=1' goes and 'K=2' becomes the
    // answer for 'k'.
    ini.DeleteKey("a", "K");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.EraseSection("B");
    // The comment inside A stays; both B sections and all their lines are gone.
    EXPECT_EQ(Read(), "[A]\r\nK=2\r\n; kept\r\n[C]\r\ny=2\r\n");

    const std::string before = Read();
    // Missing keys or sections leave the file untouched.
    ini.DeleteKey("A", "missing");
    ini.DeleteKey("missing", "K");
    ini.EraseSection("missing");
    EXPECT_EQ(Read(), before);
}

TEST_F(IniFileTest, ListsKeysSectionsAndValues)
{
    // The data holds a key outside any section, a comment, a quoted value, an empty section and a
    // second [a] spelled in lower case.
    Write("lost=1\r\n[A]\r\n k = 1 \r\n; c=0\r\nq=\"2\"\r\n\r\n[Empty]\r\n[B]\r\nx=\r\n[a]\r\nagain=1\r\n");
    TIniFile ini(FFile);
    TStringList list;
    list.Add("stale");
    // Only the first matching section is listed, so 'again' from the later [a] is absent; comments
    // are skipped and the stale entry is cleared.
    ini.ReadSection("a", list);
    EXPECT_EQ(Lines(list), (TextLines{"k", "q"}));
    // Values come back trimmed and without their quotes.
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(Lines(list), (TextLines{"k=1", "q=2"}));
    // Each name is listed once, in the spelling of its first header, including sections with no
    // keys.
    ini.ReadSections(list);
    EXPECT_EQ(Lines(list), (TextLines{"A", "Empty", "B"}));
    ini.ReadSection("missing", list);
    EXPECT_EQ(list.Count(), 0);

    // TIniFile counts a header with no keys as a section, unlike the map store at the end, where
    // existence comes from the key list.
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    EXPECT_TRUE(ini.SectionExists("b"));
    EXPECT_FALSE(ini.SectionExists("lost"));
    EXPECT_TRUE(ini.ValueExists("B", "X"));
    EXPECT_FALSE(ini.ValueExists("B", "y"));
}

TEST_F(IniFileTest, TypedValuesFallBackToTheDefaultOnBadText)
{
    // '$' and '0x' or '0X' both mark hexadecimal, and floats use a comma as decimal separator.
    Write("[T]\r\n"
          "dec=42\r\nneg= -7\r\ndollar=$FF\r\nhex=0x1F\r\nHEX=0X10\r\nbare0x=0x\r\njunk=12abc\r\nempty=\r\n"
          "one=1\r\nzero=0\r\ntwo=2\r\nyes=ja\r\n"
          "comma=22,5\r\ndot=1.5\r\nexp=1,5E3\r\n");
    TIniFile ini(FFile);
    struct IntCase {
        const char* key;
        int32_t value;
    };
    // Text that is not wholly an integer, such as a bare '0x' or '12abc', gives the default rather
    // than a partial number.
    for (auto [key, value] : std::initializer_list<IntCase>{{"dec", 42},
                                                            {"neg", -7},
                                                            {"dollar", 255},
                                                            {"hex", 31},
                                                            {"HEX", 31},
                                                            {"bare0x", -1},
                                                            {"junk", -1},
                                                            {"empty", -1},
                                                            {"missing", -1}})
        EXPECT_EQ(ini.ReadInteger("T", key, -1), value) << key;

    struct BoolCase {
        const char* key;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    // Any nonzero integer reads as true and zero as false; text that is not an integer returns
    // whichever default is passed, so 'ja' is not read as true.
    for (auto c : std::initializer_list<BoolCase>{{"one", true, true},
                                                  {"zero", false, false},
                                                  {"two", true, true},
                                                  {"neg", true, true},
                                                  {"yes", false, true},
                                                  {"missing", false, true}}) {
        EXPECT_EQ(ini.ReadBool("T", c.key, false), c.whenDefaultFalse) << c.key;
        EXPECT_EQ(ini.ReadBool("T", c.key, true), c.whenDefaultTrue) << c.key;
    }

    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "comma", -1), 22.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "exp", -1), 1500.0);
    // A dot is not a decimal separator here, so '1.5' falls back to the default.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "dot", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "empty", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "junk", -1), -1);
}

TEST_F(IniFileTest, TypedWritesUseDecimalDigitsOneZeroAndTheComma)
{
    TIniFile ini(FFile);
    ini.WriteInteger("T", "i", -5);
    ini.WriteBool("T", "t", true);
    ini.WriteBool("T", "f", false);
    ini.WriteFloat("T", "h", 22.5);
    ini.WriteFloat("T", "w", 15.0);
    // Floats use a comma and drop a zero fraction, so 15.0 becomes 15; booleans are written as 1
    // and 0.
    EXPECT_EQ(Read(), "[T]\r\ni=-5\r\nt=1\r\nf=0\r\nh=22,5\r\nw=15\r\n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "h", 0), 22.5);
}

TEST_F(IniFileTest, EveryCallSeesTheFileAsItIsNow)
{
    TIniFile first(FFile);
    TIniFile second(FFile);
    // Nothing is cached: each call reads the file as it is on disk, so one object sees another's
    // writes and edits made outside.
    first.WriteString("S", "k", "1");
    EXPECT_EQ(second.ReadString("S", "k", ""), "1");
    Write("[S]\r\nk=changed\r\n");
    EXPECT_EQ(first.ReadString("S", "k", ""), "changed");
    second.WriteString("S", "j", "2");
    // UpdateFile must not write back an older view; the file keeps both the outside change and the
    // second object's key.
    first.UpdateFile();
    EXPECT_EQ(Read(), "[S]\r\nk=changed\r\nj=2\r\n");
}

TEST_F(IniFileTest, FailedWritesRaiseAndKeepTheOldFile)
{
    // The folder 'missing' does not exist, so the write cannot create the file.
    TIniFile nowhere(FFolder + "missing/test.ini");
    try {
        nowhere.WriteString("S", "k", "v");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& error) {
        // The message names the full path that could not be written.
        EXPECT_EQ(error.Message(), "Unable to write to " + FFolder + "missing/test.ini");
    }

    Write("[S]\r\nk=old\r\n");
    ::chmod(FFile.c_str(), 0444);
    TIniFile ini(FFile);
    // With the file read-only, both an update and a deletion raise and leave the content as it
    // was.
    EXPECT_THROW(ini.WriteString("S", "k", "new"), EIniFileException);
    EXPECT_THROW(ini.DeleteKey("S", "k"), EIniFileException);
    EXPECT_EQ(Read(), "[S]\r\nk=old\r\n");
    ::chmod(FFile.c_str(), 0644);

    bool raised = false;
    {
        // The disk fills part of the way through the rewrite.
        TFileSizeLimit limit(4096);
        // The braces end the limit's scope before the checks below read the file.
        try {
            ini.WriteString("S", "k", std::string(100000, 'x'));
        } catch (const EIniFileException&) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Read(), "[S]\r\nk=old\r\n");
    // Only the INI file remains in the folder, so no partly written file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), {}), 1);

    // A file that cannot be read is not replaced by one holding only the new key.
    std::filesystem::remove(FFile);
    std::filesystem::create_directory(FFile);
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileException);
    EXPECT_TRUE(std::filesystem::is_directory(FFile));
}

namespace {

// A store kept in a map, to check what the base class builds on ReadSection.
class TMapIniFile : public TCustomIniFile {
public:
    TMapIniFile() : TCustomIniFile("") {}
    // Keys for each section in insertion order; operator[] creates an empty section on any lookup,
    // even of a missing name.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> Sections;

    // Matches the key exactly, case included, and returns the first match.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) override
    {
        for (const auto& [key, value] : Sections[section])
            if (key == ident)
                return value;
        return defaultValue;
    }
    // Appends without looking for an existing key, so the store can hold duplicates.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override
    {
        Sections[section].emplace_back(ident, value);
    }
    // Clears the list and then adds the keys in insertion order; the base class's existence checks
    // are tested against this list.
    void ReadSection(const std::string& section, TStrings& strings) override
    {
        strings.Clear();
        for (const auto& pair : Sections[section])
            strings.Add(pair.first);
    }
    void ReadSections(TStrings&) override {}
    void ReadSectionValues(const std::string&, TStrings&) override {}
    void EraseSection(const std::string&) override {}
    void DeleteKey(const std::string&, const std::string&) override {}
    void UpdateFile() override {}
};

} // namespace

TEST(CustomIniFile, SectionAndValueExistenceComeFromTheKeyList)
{
    TMapIniFile store;
    // Creates the section with no keys at all.
    store.Sections["Empty"];
    store.WriteString("S", "Key", "");
    EXPECT_TRUE(store.SectionExists("S"));
    // For the base class, a section with no keys does not exist.
    EXPECT_FALSE(store.SectionExists("Empty"));
    // ReadString here matches case exactly, yet 'KEY' finds 'Key', so the base class compares
    // against the key list without regard to case.
    EXPECT_TRUE(store.ValueExists("S", "KEY"));
    EXPECT_FALSE(store.ValueExists("S", "other"));
}
