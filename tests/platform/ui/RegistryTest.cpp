/*
 * Tests a registry that only has HKEY_CURRENT_USER and keeps its keys and values in one store file
 * under the configuration folder, and the INI view of it (TRegIniFile) that treats subkeys as
 * sections. The fixture points QVX_CONFIG_HOME at a fresh temporary folder in SetUp and puts the
 * old value back in TearDown, so every test starts with no store file and leaves none behind.
 * Several tests write through one TRegistry inside a block and read through a second one, so the
 * values have to come back from the store file. Helpers write and read the raw store bytes so a
 * test can feed in hand-written lines or inspect what was saved.
 */
#include "platform/ui/Registry.h"

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// Absolute path: the leading backslash starts at the root, and CurrentPath reports the same key
// without it.
const char* const MainKey = "\\Software\\Trux\\LWD";

// Points the configuration folder at a fresh temporary folder for each test.
class RegistryTest : public ::testing::Test {
protected:
    // Saves any existing QVX_CONFIG_HOME so TearDown can restore it, or unset it when there was
    // none.
    void SetUp() override
    {
        if (const char* old = std::getenv("QVX_CONFIG_HOME"))
            FOldConfigHome = old;
        // mkdtemp replaces the XXXXXX in place, so it gets the string's own buffer, and FFolder is
        // copied from it only once that has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-reg-XXXXXX").string();
        // A failed ASSERT here ends SetUp before QVX_CONFIG_HOME is changed, so the test cannot
        // touch the real configuration folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
        ::setenv("QVX_CONFIG_HOME", FFolder.c_str(), 1);
    }
    // Restores the environment before removing the folder, which takes the store file and any
    // folders the test made.
    void TearDown() override
    {
        if (FOldConfigHome)
            ::setenv("QVX_CONFIG_HOME", FOldConfigHome->c_str(), 1);
        else
            ::unsetenv("QVX_CONFIG_HOME");
        std::filesystem::remove_all(FFolder);
    }

    // The store's location; the first test checks that RegistryFileName gives the same path.
    std::string StoreFile() const { return FFolder + "/QVX/registry.ini"; }

    void WriteStore(const std::string& bytes) const
    {
        // The QVX folder has to exist first, because the stream only creates the file and not its
        // folder.
        std::filesystem::create_directories(FFolder + "/QVX");
        // Binary mode keeps the bytes exactly as given, with \r\n line ends included.
        std::ofstream(StoreFile(), std::ios::binary) << bytes;
    }

    std::string ReadStore() const
    {
        std::ifstream file(StoreFile(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Copies the list into a vector so that EXPECT_EQ compares content and order and prints both
    // sides when they differ.
    static std::vector<std::string> Lines(const TStrings& strings)
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < strings.Count(); ++i)
            lines.push_back(strings[i]);
        return lines;
    }

    std::string FFolder;
    std::optional<std::string> FOldConfigHome;
};

using TextLines = std::vector<std::string>;

} // namespace

TEST_F(RegistryTest, StoreLivesInTheConfigurationFolder)
{
    EXPECT_EQ(RegistryFileName(), StoreFile());
    const std::string ini = ProgramIniFileName();
    // The program INI file is named after the program file without its extension and sits in the
    // same QVX folder as the store.
    EXPECT_EQ(ini, FFolder + "/QVX/" + ChangeFileExt(ExtractFileName(ProgramFileName()), "") + ".ini");
    // The folder is there for the first write of the program's INI file.
    TIniFile file(ini);
    file.WriteString("S", "k", "v");
    EXPECT_EQ(TIniFile(ini).ReadString("S", "k", ""), "v");
}

TEST_F(RegistryTest, ValuesAndKeysSurviveReopening)
{
    {
        // This object is destroyed at the end of the block, so the second TRegistry below can only
        // see what reached the store.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(MainKey, true));
        EXPECT_EQ(registry.CurrentPath(), "Software\\Trux\\LWD");
        registry.WriteString("NormPos", "10,20,300,400");
        registry.WriteInteger("FormVersion", -7);
        registry.WriteBool("Maximized", true);
        registry.WriteString("Empty", "");
    }
    TRegistry registry;
    EXPECT_TRUE(registry.KeyExists("\\Software\\Trux"));
    ASSERT_TRUE(registry.OpenKey(MainKey, false));
    EXPECT_EQ(registry.ReadString("NormPos"), "10,20,300,400");
    EXPECT_EQ(registry.ReadInteger("FormVersion"), -7);
    EXPECT_TRUE(registry.ReadBool("Maximized"));
    EXPECT_TRUE(registry.ValueExists("Empty"));
    EXPECT_EQ(registry.GetDataType("FormVersion"), rdInteger);
    EXPECT_EQ(registry.GetDataType("NormPos"), rdString);
    EXPECT_EQ(registry.GetDataType("Missing"), rdUnknown);
    TStringList names;
    registry.GetValueNames(names);
    // GetValueNames gives the values in the order they were first written.
    EXPECT_EQ(Lines(names), (TextLines{"NormPos", "FormVersion", "Maximized", "Empty"}));

    // Replacing a value keeps its place and takes the new type.
    registry.WriteInteger("NormPos", 5);
    EXPECT_EQ(registry.ReadInteger("NormPos"), 5);
    // Refills the same list; the names from before are replaced rather than added to.
    registry.GetValueNames(names);
    EXPECT_EQ(names[0], "NormPos");

    ASSERT_TRUE(registry.OpenKey("\\Software", false));
    // From \Software only the direct child Trux is listed, not LWD beneath it.
    registry.GetKeyNames(names);
    EXPECT_EQ(Lines(names), TextLines{"Trux"});
    EXPECT_TRUE(registry.HasSubKeys());
}

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(MainKey, true));
        registry.WriteString("NormPos", "1,2,3,4");
    }
    TRegistry registry;
    // Every path segment and value name below is spelled differently from how it was written.
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\trux\\Lwd", false));
    EXPECT_EQ(registry.ReadString("normpos"), "1,2,3,4");
    // Writing under another spelling replaces the value rather than adding a second one.
    registry.WriteString("NORMPOS", "5,6,7,8");
    TStringList names;
    registry.GetValueNames(names);
    EXPECT_EQ(Lines(names), TextLines{"NormPos"});
    EXPECT_EQ(registry.ReadString("NormPos"), "5,6,7,8");
    // Opening with canCreate under another spelling finds the existing key.
    ASSERT_TRUE(registry.OpenKey("\\software", true));
    registry.GetKeyNames(names);
    EXPECT_EQ(Lines(names), TextLines{"Trux"});
    // Czech letters compare without case too.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Část"_cp1250, true));
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\čÁST"_cp1250));
}

TEST_F(RegistryTest, OtherRootsAreRefusedWithAClearError)
{
    // HKEY(0) is included as well, so every root other than HKEY_CURRENT_USER, including a null
    // one, has to be refused.
    for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG,
                            HKEY_DYN_DATA, HKEY_PERFORMANCE_DATA, HKEY(0)}) {
        TRegistry registry;
        try {
            registry.SetRootKey(root);
            ADD_FAILURE() << "root " << root << " accepted";
        } catch (const ERegistryException& e) {
            EXPECT_NE(e.Message().find("HKEY_CURRENT_USER"), std::string::npos) << e.Message();
        }
        // A refused SetRootKey leaves the object on HKEY_CURRENT_USER.
        EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
        TRegIniFile ini(MainKey);
        EXPECT_THROW(ini.SetRootKey(root), ERegistryException) << root;
    }
    TRegistry registry;
    EXPECT_NO_THROW(registry.SetRootKey(HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, OpenKeyResolvesRelativePathsAndDoesNotCreateUnasked)
{
    TRegistry registry;
    // Without canCreate a missing key fails, leaves no current key and creates no store file.
    EXPECT_FALSE(registry.OpenKey(MainKey, false));
    EXPECT_EQ(registry.CurrentPath(), "");
    EXPECT_FALSE(registry.KeyExists(MainKey));
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));

    // A trailing backslash is dropped from the key path.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Trux\\", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Trux");
    // A path without a leading backslash is taken relative to the current key.
    ASSERT_TRUE(registry.OpenKey("LWD\\Sub", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Trux\\LWD\\Sub");
    // A failed relative open keeps the key that was open before it.
    EXPECT_FALSE(registry.OpenKey("Missing", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Trux\\LWD\\Sub");
    EXPECT_TRUE(registry.KeyExists(MainKey));

    // Empty names inside a path and overlong names are no keys.
    for (const std::string& bad :
         std::vector<std::string>{"\\A\\\\B", "\\\\A", "\\" + std::string(256, 'x')}) {
        // Covers an empty segment in the middle, an empty first segment and a 256-character name;
        // none of them may be created or found.
        EXPECT_FALSE(registry.OpenKey(bad, true)) << bad;
        EXPECT_FALSE(registry.KeyExists(bad)) << bad;
    }
    // 255 characters is still a valid key name, so the limit lies between 255 and 256.
    EXPECT_TRUE(registry.OpenKey("\\" + std::string(255, 'x'), true));

    registry.CloseKey();
    EXPECT_EQ(registry.CurrentPath(), "");
}

TEST_F(RegistryTest, MissingAndMistypedValues)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(MainKey, true));
    registry.WriteString("Text", "abc");
    registry.WriteInteger("Number", 3);
    // A missing string reads as empty, while a missing integer throws with the exact message
    // below.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_FALSE(registry.ValueExists("Missing"));
    try {
        registry.ReadInteger("Missing");
        ADD_FAILURE();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to get data for 'Missing'");
    }
    try {
        registry.ReadInteger("Text");
        ADD_FAILURE();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'Text'");
    }
    // Type mismatches throw in both directions, and a string cannot be read as a bool either.
    EXPECT_THROW(registry.ReadString("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadBool("Text"), ERegistryException);
}

TEST_F(RegistryTest, DeleteKeyTakesTheSubtreeButNoSiblingWithTheSamePrefix)
{
    TRegistry registry;
    // Builds A, A\B, A\B\C and A\BC; BC shares the prefix "B" with B, so a delete that matched by
    // text prefix would take it too.
    ASSERT_TRUE(registry.OpenKey("\\A\\B\\C", true));
    registry.WriteString("v", "1");
    ASSERT_TRUE(registry.OpenKey("\\A\\BC", true));
    registry.WriteString("v", "2");
    ASSERT_TRUE(registry.OpenKey("\\A", false));
    registry.WriteString("v", "3");

    // Relative to the open \A and compared without case, this removes B with C beneath it.
    EXPECT_TRUE(registry.DeleteKey("b"));
    EXPECT_FALSE(registry.KeyExists("\\A\\B"));
    EXPECT_FALSE(registry.KeyExists("\\A\\B\\C"));
    EXPECT_TRUE(registry.KeyExists("\\A\\BC"));
    // The open key keeps its own value after one of its subkeys is deleted.
    EXPECT_EQ(registry.ReadString("v"), "3");
    EXPECT_FALSE(registry.DeleteKey("B"));
    // The root cannot be deleted.
    EXPECT_FALSE(registry.DeleteKey("\\"));

    // DeleteValue ignores case as well; a second delete reports false because nothing is left.
    EXPECT_TRUE(registry.DeleteValue("V"));
    EXPECT_FALSE(registry.ValueExists("v"));
    EXPECT_FALSE(registry.DeleteValue("v"));

    // A key deleted under an open registry object takes no more values.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\A\\BC", false));
    // Deletes the key that other has open, together with BC.
    EXPECT_TRUE(registry.DeleteKey("\\A"));
    EXPECT_THROW(other.WriteString("v", "x"), ERegistryException);
    EXPECT_FALSE(registry.KeyExists("\\A\\BC"));
}

TEST_F(RegistryTest, AwkwardNamesAndValuesRoundTripByteForByte)
{
    struct Case {
        std::string name;
        std::string value;
    };
    // Each case puts a character that a line-based store could misread into a name or a value:
    // line breaks, a section header and a typed value line, '=', brackets, a leading ';', a
    // percent sequence, edge spaces, an empty name, control bytes, an embedded NUL (kept by the
    // explicit length of 8) and CP1250 letters.
    const std::vector<Case> cases = {
        {"lines", "one\r\ntwo\nthree\r"},
        {"injected", "x\n[\\Evil]\ny=s:1"},
        {"a=b", "=c="},
        {"[bracket]", "]"},
        {";comment", "%41%"},
        {" spaced ", "  both ends  "},
        {"", "default value"},
        {"tab\tand\x7F", std::string("nul\0byte", 8)},
        {"čárka"_cp1250, "Šžý"_cp1250},
    };
    {
        TRegistry registry;
        // The key path carries the same kinds of characters.
        ASSERT_TRUE(registry.OpenKey("\\Key %41 [x] ;y=z", true));
        for (const Case& c : cases)
            registry.WriteString(c.name, c.value);
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Key %41 [x] ;y=z", false));
    for (const Case& c : cases)
        EXPECT_EQ(registry.ReadString(c.name), c.value) << c.name;
    TStringList names;
    registry.GetValueNames(names);
    // The count shows that no value was lost or split into extra ones.
    EXPECT_EQ(names.Count(), static_cast<int32_t>(cases.size()));
    // The injected header text did not turn into a key.
    EXPECT_FALSE(registry.KeyExists("\\Evil"));
    // Every line of the store stays a line of its own.
    EXPECT_EQ(ReadStore().find('\r'), std::string::npos);
}

TEST_F(RegistryTest, ReadOnlyAccessNeverWrites)
{
    TRegistry reader(KEY_READ);
    // A read-only object refuses to create the key, and the check below shows the store file was
    // not made either.
    EXPECT_FALSE(reader.OpenKey(MainKey, true));
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));

    TRegIniFile iniReader(MainKey, KEY_READ);
    EXPECT_EQ(iniReader.ReadString("", "NormPos", "none"), "none");
    // The INI view reads defaults but throws on a write.
    EXPECT_THROW(iniReader.WriteString("", "NormPos", "1"), ERegistryException);
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));

    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey(MainKey, true));
    writer.WriteString("NormPos", "1,2,3,4");
    // The key exists once the writer has made it, so the read-only open now succeeds.
    ASSERT_TRUE(reader.OpenKeyReadOnly(MainKey));
    EXPECT_EQ(reader.ReadString("NormPos"), "1,2,3,4");
    EXPECT_THROW(reader.WriteString("NormPos", "x"), ERegistryException);
    // Deleting a value through the read-only object reports false rather than throwing.
    EXPECT_FALSE(reader.DeleteValue("NormPos"));
    EXPECT_EQ(iniReader.ReadString("", "NormPos", "none"), "1,2,3,4");
    EXPECT_THROW(iniReader.EraseSection(""), ERegistryException);
    EXPECT_THROW(iniReader.DeleteKey("", "NormPos"), ERegistryException);
    // A read-only DeleteKey throws only when there is a value to delete.
    EXPECT_NO_THROW(iniReader.DeleteKey("", "NothingThere"));
    // The writer still sees its value unchanged.
    EXPECT_EQ(writer.ReadString("NormPos"), "1,2,3,4");
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverOverwritten)
{
    // A folder where the store should be: nothing can be read, so nothing may be written over it.
    std::filesystem::create_directories(StoreFile() + "/keep");
    TRegistry registry;
    // Opening fails and ReadString gives an empty string; the INI view below gives its default.
    EXPECT_FALSE(registry.OpenKey(MainKey, true));
    EXPECT_EQ(registry.ReadString("x"), "");
    TRegIniFile ini(MainKey);
    EXPECT_EQ(ini.ReadInteger("", "x", 4), 4);
    EXPECT_THROW(ini.WriteInteger("", "x", 5), ERegistryException);
    EXPECT_TRUE(std::filesystem::is_directory(StoreFile() + "/keep"));
}

TEST_F(RegistryTest, HandWrittenAndDamagedLinesAreReadTolerantly)
{
    // Checks, per line: a value before any section header is dropped, an untyped line is read as a
    // string, a malformed i: value stays as its whole text, the first of two duplicates wins, a
    // line without '=' and a relative section header along with its values are skipped, and a
    // repeated header adds to the same key.
    WriteStore("loose=s:before any section\r\n"
               "[\\Software\\Trux\\LWD]\r\n"
               "; a comment\r\n"
               "Plain=no type\r\n"
               "Number=i:42\r\n"
               "BadNumber=i:4x2\r\n"
               "Twice=s:first\r\n"
               "Twice=s:second\r\n"
               "no equals sign\r\n"
               "[relative\\path]\r\n"
               "ignored=s:1\r\n"
               "[\\Software\\Trux\\LWD]\r\n"
               "Later=s:merged\r\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(MainKey, false));
    EXPECT_EQ(registry.ReadString("Plain"), "no type");
    EXPECT_EQ(registry.ReadInteger("Number"), 42);
    EXPECT_EQ(registry.ReadString("BadNumber"), "i:4x2");
    EXPECT_EQ(registry.ReadString("Twice"), "first");
    EXPECT_EQ(registry.ReadString("Later"), "merged");
    // \Software exists because it is the parent of the section's path, although no header names it
    // alone.
    EXPECT_TRUE(registry.KeyExists("\\Software"));
    EXPECT_FALSE(registry.KeyExists("\\relative"));
    TStringList names;
    registry.GetValueNames(names);
    // Only the five values of the absolute section are listed, in file order.
    EXPECT_EQ(Lines(names), (TextLines{"Plain", "Number", "BadNumber", "Twice", "Later"}));

    // Rewriting keeps every value that was read.
    registry.WriteString("New", "1");
    // A new object rereads the store file rewritten by WriteString.
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(MainKey, false));
    EXPECT_EQ(again.ReadString("Later"), "merged");
    EXPECT_EQ(again.ReadInteger("Number"), 42);
}

TEST_F(RegistryTest, RegIniFileViewsKeysAsSections)
{
    // Sections are subkeys of MainKey; the empty section is MainKey itself, and a backslash in a
    // section name nests one key under another.
    TRegIniFile store(MainKey);
    TCustomIniFile& ini = store;
    ini.WriteInteger("TMainForm", "FormVersion", 2);
    ini.WriteString("TMainForm", "NormPos", "1,2,3,4");
    ini.WriteBool("TMainForm", "Flag", true);
    ini.WriteString("TMainForm\\TMainForm.MRUManager1", "Item_0", "Provozovna");
    ini.WriteInteger("TMainForm\\TMainForm.MRUManager1", "User_0", 12);
    ini.WriteString("", "Top", "level");

    // The same key opened without a leading backslash.
    TRegIniFile reopened("Software\\Trux\\LWD");
    EXPECT_EQ(reopened.ReadInteger("tmainform", "formversion", 0), 2);
    EXPECT_EQ(reopened.ReadString("TMainForm", "NormPos", ""), "1,2,3,4");
    EXPECT_TRUE(reopened.ReadBool("TMainForm", "Flag", false));
    EXPECT_EQ(reopened.ReadString("", "Top", ""), "level");
    EXPECT_EQ(reopened.ReadString("TMainForm", "Missing", "dflt"), "dflt");
    EXPECT_EQ(reopened.ReadString("NoSuchSection", "NormPos", "dflt"), "dflt");
    // Text that is no number reads as the default; hexadecimal is a number.
    reopened.WriteString("TMainForm", "Odd", "abc");
    reopened.WriteString("TMainForm", "Hex", "$1F");
    EXPECT_EQ(reopened.ReadInteger("TMainForm", "Odd", 9), 9);
    // "$1F" is read as hexadecimal: 1×16 + 15 = 31.
    EXPECT_EQ(reopened.ReadInteger("TMainForm", "Hex", 0), 31);

    TStringList lines;
    reopened.ReadSections(lines);
    // Only direct subkeys are sections; the nested MRUManager1 key is not listed.
    EXPECT_EQ(Lines(lines), TextLines{"TMainForm"});
    reopened.ReadSection("TMainForm\\TMainForm.MRUManager1", lines);
    EXPECT_EQ(Lines(lines), (TextLines{"Item_0", "User_0"}));
    reopened.ReadSectionValues("TMainForm\\TMainForm.MRUManager1", lines);
    // Values come back as name=value text, so the integer 12 shows as "12".
    EXPECT_EQ(Lines(lines), (TextLines{"Item_0=Provozovna", "User_0=12"}));
    EXPECT_TRUE(reopened.SectionExists("TMAINFORM\\tmainform.mrumanager1"));
    EXPECT_TRUE(reopened.ValueExists("TMainForm", "normpos"));
    EXPECT_FALSE(reopened.ValueExists("TMainForm", "Nothing"));

    reopened.DeleteKey("TMainForm\\TMainForm.MRUManager1", "User_0");
    EXPECT_FALSE(reopened.ValueExists("TMainForm\\TMainForm.MRUManager1", "User_0"));
    // Deleting a value that is not there does not throw.
    reopened.DeleteKey("TMainForm", "NotThere");

    // Erasing a section takes its subsections with it.
    reopened.EraseSection("TMainForm");
    EXPECT_FALSE(reopened.SectionExists("TMainForm"));
    EXPECT_FALSE(reopened.SectionExists("TMainForm\\TMainForm.MRUManager1"));
    EXPECT_EQ(reopened.ReadString("", "Top", ""), "level");
    // Erasing a section that does not exist does not throw.
    reopened.EraseSection("NoSuchSection");

    // The typed values of the registry read through the INI view as their text.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(MainKey, false));
    registry.WriteInteger("Typed", 77);
    // The integer written through TRegistry reads as 77 and as the text "77".
    EXPECT_EQ(reopened.ReadInteger("", "Typed", 0), 77);
    EXPECT_EQ(reopened.ReadString("", "Typed", ""), "77");
}

TEST_F(RegistryTest, BadSectionPathsReadDefaultsAndRefuseWrites)
{
    TRegIniFile ini(MainKey);
    // A double backslash makes an invalid section path: reads give the default and writes throw.
    EXPECT_EQ(ini.ReadString("A\\\\B", "x", "d"), "d");
    EXPECT_THROW(ini.WriteString("A\\\\B", "x", "v"), ERegistryException);
    // The same holds when the INI view's base key path is invalid, and it lists no sections.
    TRegIniFile bad("\\A\\\\B");
    EXPECT_EQ(bad.ReadInteger("S", "x", 3), 3);
    EXPECT_THROW(bad.WriteInteger("S", "x", 4), ERegistryException);
    TStringList lines;
    bad.ReadSections(lines);
    EXPECT_EQ(lines.Count(), 0);
}
