/*
 * Tests the in-memory INI store, which enciphers each saved line when it has a passphrase and
 * keeps plain text when the passphrase is empty. Helpers load text into a store through a memory
 * stream and capture what it saves, so most tests compare whole saved texts in CR LF form. The
 * groups cover parsing and lookups, typed values, stream positions, per-line encipherment, loading
 * from files and the content passphrase from a configuration file. The last group runs the
 * cryptini tool as a child process over files in a folder made for each test.
 */
#include "app/MemIniCrypt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ContentSettings.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

namespace {

using namespace MemIniCipher;

// Czech text in the store's code page.
std::string Cp(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

// The store gets no file name, and its content comes only from the stream. With the default empty
// passphrase the text is read as plain.
std::unique_ptr<TMemIniCrypt> StoreFromText(const std::string& text, const std::string& passphrase = "")
{
    auto store = std::make_unique<TMemIniCrypt>("", passphrase);
    TMemoryStream stream(text);
    store->LoadFromStream(stream);
    return store;
}

// Captures the saved bytes through a fresh memory stream.
std::string SavedText(TMemIniCrypt& store)
{
    TMemoryStream stream;
    store.SaveToStream(stream);
    return stream.Bytes();
}

std::vector<std::string> Lines(const TStrings& strings)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < strings.Count(); ++i)
        out.push_back(strings[i]);
    return out;
}

// Splits at each CR LF and drops it, so "a\r\nb\r\n" gives a and b. Text after the last CR LF is
// not returned and fails the check below.
std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return out;
}

// A folder of its own for each test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name keep parallel runs and separate tests out of each
        // other's folders.
        FFolder = std::filesystem::temp_directory_path() / ("qvx-memini-" + std::to_string(getpid()) + "-" +
                                                            info->test_suite_name() + "-" + info->name());
        // Clears anything a crashed earlier run may have left.
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Reads raw bytes; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path FFolder;
};

// ---- Parsing, reading, writing ------------------------------------------------------------------------

TEST(MemIniCrypt, SavesOneKeyAsThreePlainLines)
{
    TMemIniCrypt store("", "");
    store.WriteString("A", "x", "1");
    // Header, key line, then one blank line that closes each section.
    EXPECT_EQ(SavedText(store), "[A]\r\nx=1\r\n\r\n");
}

TEST(MemIniCrypt, ParsesByTheLoadingRules)
{
    // Several kinds of line are dropped: the one before any header, the comment and the blank
    // line. LF and a lone CR also end lines. A bracket line without its close, a line without "="
    // and a key with spaces are kept as written. "[]" is a section with an empty name, and the
    // last line needs no line end.
    auto store = StoreFromText("orphan=1\r\n"
                               "[One]\r\n"
                               "; comment\r\n"
                               "a=1\n"
                               "\n"
                               "[not a header\r"
                               "plain line\r\n"
                               " b =2\r\n"
                               "[]\r\n"
                               "c=3");
    // Saving writes every kept line with CR LF and one blank line after each section.
    EXPECT_EQ(SavedText(*store), "[One]\r\n"
                                 "a=1\r\n"
                                 "[not a header\r\n"
                                 "plain line\r\n"
                                 " b =2\r\n"
                                 "\r\n"
                                 "[]\r\n"
                                 "c=3\r\n"
                                 "\r\n");
    // Keys are not trimmed: " b " matches and "b" does not.
    EXPECT_EQ(store->ReadString("One", " b ", "-"), "2");
    EXPECT_EQ(store->ReadString("One", "b", "-"), "-");
    EXPECT_EQ(store->ReadString("", "c", "-"), "3");
    EXPECT_EQ(store->ReadString("One", "orphan", "-"), "-");
}

TEST(MemIniCrypt, FirstOfDuplicateSectionsWins)
{
    // Two sections with the same name are both kept.
    auto store = StoreFromText("[S]\r\nk=v\r\n[S]\r\nk=w\r\n");
    TStringList sections;
    store->ReadSections(sections);
    EXPECT_EQ(Lines(sections), (std::vector<std::string>{"S", "S"}));
    // Lookups ignore case and take the first section.
    EXPECT_EQ(store->ReadString("s", "K", ""), "v");

    // Writing and erasing also act on the first section, so erasing it uncovers the second
    // section's value.
    store->WriteString("S", "k", "x");
    store->EraseSection("s");
    EXPECT_EQ(store->ReadString("S", "k", ""), "w");
}

TEST(MemIniCrypt, ReadStringFindsTheValue)
{
    auto store = StoreFromText(Cp("[Požár]\r\n"
                                  "Úsek=první\r\n"
                                  "empty=\r\n"
                                  "eq=a=b\r\n"
                                  "no equals sign\r\n"
                                  "=nameless\r\n"
                                  "dup=1\r\n"
                                  "dup=2\r\n"));
    struct Case {
        std::string section, key, expected;
    };
    // Case is ignored for cp1250 letters too, but letters with marks do not match bare ones. The
    // value runs from the first "=". An empty value is returned as empty, not as the default. A
    // line with no "=" is no key, an empty key matches "=nameless", and the first of two equal
    // keys wins.
    for (const auto& c : std::vector<Case>{{Cp("POŽÁR"), Cp("úSEK"), Cp("první")},
                                           {Cp("požár"), "EMPTY", ""},
                                           {Cp("Požár"), "eq", "a=b"},
                                           {Cp("Požár"), "no equals sign", "<default>"},
                                           {Cp("Požár"), "", "nameless"},
                                           {Cp("Požár"), "dup", "1"},
                                           {Cp("Požár"), "missing", "<default>"},
                                           {"Pozar", Cp("Úsek"), "<default>"},
                                           {"Other", "eq", "<default>"}})
        EXPECT_EQ(store->ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

TEST(MemIniCrypt, WriteStringReplacesInPlaceOrAppends)
{
    auto store = StoreFromText("[S]\r\na=1\r\nb=2\r\nc=3\r\n");
    // Replacing keeps the line's place but takes the new spelling "B".
    store->WriteString("s", "B", "two");
    // A new key goes to the end of its section.
    store->WriteString("S", "d", "4");
    // A new section goes at the end, and an empty value still writes a line "e=".
    store->WriteString(Cp("Nová"), "e", "");
    EXPECT_EQ(SavedText(*store), Cp("[S]\r\na=1\r\nB=two\r\nc=3\r\nd=4\r\n\r\n[Nová]\r\ne=\r\n\r\n"));
    EXPECT_EQ(store->ReadString(Cp("NOVÁ"), "e", "-"), "");
}

TEST(MemIniCrypt, WriteStringRefusesWhatWouldNotReadBack)
{
    struct Case {
        std::string section, key, value;
    };
    // Each would save as a line that reads back differently. A line break splits it, "=" in a key
    // moves the split, ";" starts a comment, and "[k=v]" would read as a header.
    for (const auto& c : std::vector<Case>{{"S", "k", "line\r\nx=1"},
                                           {"S", "k", "a\nb"},
                                           {"S", "k", "a\rb"},
                                           {"S", "k\n", "v"},
                                           {"S\r\n[T]", "k", "v"},
                                           {"S", "a=b", "v"},
                                           {"S", ";k", "v"},
                                           {"S", "[k", "v]"}}) {
        TMemIniCrypt store("", "");
        EXPECT_THROW(store.WriteString(c.section, c.key, c.value), EIniFileException)
            << c.key << "=" << c.value;
        // A refused write leaves no section behind.
        EXPECT_EQ(SavedText(store), "");
    }
}

TEST(MemIniCrypt, LinesAndSectionNamesWithLineBreaksAreRefusedAndChangeNothing)
{
    for (const std::string& Bad : {std::string("k=a\r\nx=1"), std::string("k=a\nb"), std::string("a\rb")}) {
        TMemIniCrypt store("", "");
        store.WriteString("S", "k", "v");
        // The whole list is refused when one line is bad, so even the good "[T]" is not taken.
        EXPECT_THROW(store.SetStrings({"[T]", Bad}), EIniFileException);
        EXPECT_THROW(store.SetStrings({"[T" + Bad + "]"}), EIniFileException);
        EXPECT_THROW(store.AddSection("T" + Bad), EIniFileException);
        // Checks come before any change, so the store still holds only its first key.
        EXPECT_EQ(SavedText(store), "[S]\r\nk=v\r\n\r\n");
    }
}

TEST(MemIniCrypt, ListsSectionsKeysAndLines)
{
    auto store = StoreFromText("[A]\r\nx=1\r\nfree text\r\ny=\r\n[B]\r\n");
    TStringList strings;
    strings.Add("stale");
    // Each read call clears the list first, so "stale" must be gone.
    store->ReadSections(strings);
    EXPECT_EQ(Lines(strings), (std::vector<std::string>{"A", "B"}));
    store->ReadSection("a", strings);
    // A free text line gives an empty key name but still takes a place.
    EXPECT_EQ(Lines(strings), (std::vector<std::string>{"x", "", "y"}));
    store->ReadSectionValues("A", strings);
    // Values come back as the raw lines, free text included.
    EXPECT_EQ(Lines(strings), (std::vector<std::string>{"x=1", "free text", "y="}));
    store->ReadSection("B", strings);
    EXPECT_EQ(strings.Count(), 0);
    strings.Add("stale");
    // A missing section clears the list and adds nothing.
    store->ReadSectionValues("missing", strings);
    EXPECT_EQ(strings.Count(), 0);
}

TEST(MemIniCrypt, EraseSectionAndDeleteKey)
{
    auto store = StoreFromText("[A]\r\nx=1\r\nx=2\r\ny=3\r\n[B]\r\nz=4\r\n");
    // Only the first matching line goes, so x=2 stays.
    store->DeleteKey("a", "X");
    // Missing keys and sections are quietly ignored.
    store->DeleteKey("A", "missing");
    store->DeleteKey("missing", "y");
    store->EraseSection("b");
    store->EraseSection("missing");
    EXPECT_EQ(SavedText(*store), "[A]\r\nx=2\r\ny=3\r\n\r\n");
}

TEST(MemIniCrypt, TypedReadsAndWrites)
{
    auto store =
        StoreFromText("[T]\r\nhex=0x1F\r\nhex2=0X10\r\nbare=0x\r\nneg=-7\r\ncomma=12,5\r\nword=abc\r\n"
                      "empty=\r\none=1\r\nzero=0\r\nheight=22,5\r\ndot=1.5\r\n");
    struct IntCase {
        const char* key;
        int32_t expected;
    };
    // Hex with 0x or 0X reads. "0x" alone, a comma, a word, an empty value and a missing key all
    // give the default 99.
    for (auto [key, expected] : std::initializer_list<IntCase>{{"hex", 31},
                                                               {"hex2", 16},
                                                               {"bare", 99},
                                                               {"neg", -7},
                                                               {"comma", 99},
                                                               {"word", 99},
                                                               {"empty", 99},
                                                               {"none", 99}})
        EXPECT_EQ(store->ReadInteger("T", key, 99), expected) << key;

    EXPECT_TRUE(store->ReadBool("T", "one", false));
    EXPECT_FALSE(store->ReadBool("T", "zero", true));
    // ReadBool reads 1 and 0, and a missing key gives the default.
    EXPECT_TRUE(store->ReadBool("T", "none", true));
    // Floats use a comma, so "22,5" reads as 22.5 while "1.5" gives the default.
    EXPECT_DOUBLE_EQ(store->ReadFloat("T", "height", 0.0), 22.5);
    EXPECT_DOUBLE_EQ(store->ReadFloat("T", "dot", -1.0), -1.0);
    EXPECT_DOUBLE_EQ(store->ReadFloat("T", "empty", -1.0), -1.0);

    TMemIniCrypt written("", "");
    written.WriteBool("W", "yes", true);
    written.WriteBool("W", "no", false);
    written.WriteInteger("W", "int", -42);
    written.WriteFloat("W", "height", 22.5);
    written.WriteFloat("W", "whole", 15.0);
    // Bools write 1 and 0, floats take a comma, and a whole float loses its fraction, so 15.0
    // writes "15".
    EXPECT_EQ(SavedText(written), "[W]\r\nyes=1\r\nno=0\r\nint=-42\r\nheight=22,5\r\nwhole=15\r\n\r\n");
}

TEST(MemIniCrypt, DatesAndTimesUseTheFixedFormatsAndFallBackToTheDefault)
{
    TMemIniCrypt store("", "");
    const TDateTime day = EncodeDate(2024, 3, 5);
    const TDateTime clock = EncodeTime(7, 5, 9, 0);
    store.WriteDate("D", "date", day + clock);
    store.WriteTime("D", "time", day + clock);
    store.WriteDateTime("D", "stamp", day + clock);
    store.WriteDateTime("D", "midnight", day);
    EXPECT_EQ(SavedText(store),
              "[D]\r\ndate=5.3.2024\r\ntime=7:05:09\r\nstamp=5.3.2024 7:05:09\r\nmidnight=5.3.2024\r\n\r\n");
    // WriteDate kept only the date part, so the read gives the day without 7:05:09.
    EXPECT_EQ(store.ReadDate("D", "date", 0), day);
    // Times are fractions of a day, so they are compared as doubles.
    EXPECT_DOUBLE_EQ(store.ReadTime("D", "time", 0), clock);
    EXPECT_DOUBLE_EQ(store.ReadDateTime("D", "stamp", 0), day + clock);
    EXPECT_EQ(store.ReadDateTime("D", "midnight", 0), day);

    // Whatever does not read in its own format gives the default, as a missing key does.
    auto bad = StoreFromText("[B]\r\nempty=\r\niso=2024-03-05\r\ndot=7.05\r\nlate=24:00:00\r\n"
                             "feb=30.2.2024\r\nboth=5.3.2024 7:05\r\n");
    // A negative fractional fallback cannot be mistaken for zero or for a parsed day.
    const TDateTime fallback = -2.5;
    // An ISO form, a dot in place of a colon, hour 24, a 30 February and an empty value all give
    // the default in every reader.
    for (const char* key : {"empty", "iso", "dot", "late", "feb", "missing"}) {
        EXPECT_EQ(bad->ReadDate("B", key, fallback), fallback) << key;
        EXPECT_EQ(bad->ReadTime("B", key, fallback), fallback) << key;
        EXPECT_EQ(bad->ReadDateTime("B", key, fallback), fallback) << key;
    }
    // A date with a time is neither a bare date nor a bare time.
    EXPECT_EQ(bad->ReadDate("B", "both", fallback), fallback);
    EXPECT_EQ(bad->ReadTime("B", "both", fallback), fallback);
    // A date time also reads without seconds, which then count as zero.
    EXPECT_DOUBLE_EQ(bad->ReadDateTime("B", "both", fallback), day + EncodeTime(7, 5, 0, 0));
}

// ---- Streams ------------------------------------------------------------------------------------------

TEST(MemIniCrypt, EmptyStreamKeepsTheStore)
{
    auto store = StoreFromText("[A]\r\nx=1\r\n");
    TMemoryStream empty;
    // A stream with no bytes has no lines, so the store keeps what it had.
    store->LoadFromStream(empty);
    EXPECT_EQ(store->ReadString("A", "x", ""), "1");

    // A stream with one empty line has a line: loading it clears the store.
    TMemoryStream blank(std::string("\r\n"));
    store->LoadFromStream(blank);
    EXPECT_EQ(SavedText(*store), "");
}

TEST(MemIniCrypt, LoadFromStreamStartsAtTheBeginning)
{
    TMemoryStream stream(std::string("[A]\r\nx=1\r\n"));
    // The stream stands at its end, so loading must go back to the start.
    stream.Seek(0, TSeekOrigin::soEnd);
    TMemIniCrypt store("", "");
    store.LoadFromStream(stream);
    EXPECT_EQ(store.ReadString("A", "x", ""), "1");
}

TEST(MemIniCrypt, SaveToStreamWritesAtThePositionWithoutTruncating)
{
    auto store = StoreFromText("[A]\r\n");
    TMemoryStream stream(std::string("0123456789ABCDEF"));
    stream.SetPosition(2);
    store->SaveToStream(stream);
    // The seven bytes of "[A]\r\n\r\n" overwrite positions 2 to 8 and the rest is kept, giving
    // "01", the saved text, then "9ABCDEF".
    EXPECT_EQ(stream.Bytes(), "01[A]\r\n\r\n9ABCDEF");
}

// ---- Encipherment of the stored form ------------------------------------------------------------------

TEST(MemIniCrypt, RoundTripWithPassphraseKeepsEverySectionKeyAndValue)
{
    // Includes a repeated section and a free text line, which must also survive.
    const std::string plain = Cp("[Požární úsek]\r\nVýška=22,5\r\nPopis=Žluťoučký kůň úpěl ďábelské ódy\r\n"
                                 "volný řádek\r\n[Požární úsek]\r\nVýška=1\r\n[Latky]\r\nlatka1=Benzín\r\n");
    auto original = StoreFromText(plain);
    for (const std::string& passphrase :
         {std::string("a"), Cp("tajné heslo ČŘŽ"), std::string("71kq#+)%!")}) {
        TMemIniCrypt enciphered("", passphrase);
        // Takes the lines as they are, so the saved cipher text covers the same text.
        enciphered.SetStrings(original->GetStrings());
        const std::string cipherText = SavedText(enciphered);
        // The plain key must not appear in the enciphered form.
        EXPECT_EQ(cipherText.find(Cp("Výška")), std::string::npos);

        auto restored = StoreFromText(cipherText, passphrase);
        // Deciphering gives back every line, duplicates and free text included.
        EXPECT_EQ(restored->GetStrings(), original->GetStrings());
        EXPECT_EQ(restored->ReadString(Cp("POŽÁRNÍ ÚSEK"), Cp("VÝŠKA"), ""), "22,5");
        EXPECT_EQ(restored->ReadString("latky", "LATKA1", ""), Cp("Benzín"));
    }
}

TEST(MemIniCrypt, EveryLineIsEncipheredOnItsOwn)
{
    TMemIniCrypt store("", "Test");
    store.WriteString("A", "x", "1");
    store.WriteString("B", "x", "1");
    const std::vector<std::string> lines = SplitCrLf(SavedText(store));
    // The six lines are [A], x=1, blank, [B], x=1, blank.
    ASSERT_EQ(lines.size(), 6u);
    // Known cipher texts of "[A]" and "x=1": each line starts again from a fresh key and vector.
    EXPECT_EQ(lines[0], "P9KB");
    EXPECT_EQ(lines[1], "HPt6");
    // Blank lines stay blank, as an empty line enciphers to nothing.
    EXPECT_EQ(lines[2], "");
    // The same line gives the same text in another section, so no state carries from one line to
    // the next.
    EXPECT_EQ(lines[4], lines[1]);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(DecryptLine("Test", lines[3]), "[B]");
}

TEST(MemIniCrypt, EncipheredTextWithoutTheRightPassphraseGivesNoSections)
{
    TMemIniCrypt store("", "Test");
    store.WriteString("A", "x", "1");
    store.WriteString(Cp("Sekce č. 2"), "klíč", "hodnota");
    const std::string cipherText = SavedText(store);

    // An empty passphrase reads the Base64 as plain text, and a change of case or a trailing space
    // makes a different key. In every case no line is read as a header.
    for (const std::string& passphrase : {std::string(""), std::string("test"), std::string("Test ")}) {
        auto other = StoreFromText(cipherText, passphrase);
        TStringList sections;
        other->ReadSections(sections);
        EXPECT_EQ(sections.Count(), 0) << "'" << passphrase << "'";
        EXPECT_EQ(other->ReadString("A", "x", "default"), "default");
    }
}

TEST(MemIniCrypt, MalformedBase64StopsLoadingAndKeepsTheStore)
{
    for (const std::string& cipherText :
         {std::string("P9KB\r\nHPt\r\n"), std::string("P9KB\r\nHP?6\r\n"), std::string("[A]\r\nx=1\r\n")}) {
        TMemIniCrypt store("", "Test");
        store.WriteString("Kept", "k", "v");
        TMemoryStream stream(cipherText);
        try {
            store.LoadFromStream(stream);
            ADD_FAILURE() << "loaded " << cipherText;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Base64: Incorrect string format");
        }
        // Loading fails before anything is replaced, so the earlier content stays.
        EXPECT_EQ(store.ReadString("Kept", "k", ""), "v");
    }
}

TEST(MemIniCrypt, UpdateFileRefusesToPretendItSaved)
{
    TMemIniCrypt store("", "");
    // UpdateFile throws rather than returning as though the store had been written.
    EXPECT_THROW(store.UpdateFile(), EInvalidOperation);
}

// ---- Files and the shipped setting ---------------------------------------------------------------------

using MemIniCryptFiles = TempFolderTest;

TEST_F(MemIniCryptFiles, MissingFileGivesAnEmptyStoreAndCreatesNothing)
{
    const std::string fileName = PathOf("missing.ini");
    TMemIniCrypt store(fileName, "Test");
    EXPECT_EQ(store.FileName(), fileName);
    // A missing file reads as an empty store, so defaults come back.
    EXPECT_EQ(store.ReadString("A", "x", "default"), "default");
    EXPECT_EQ(store.ReadInteger("A", "x", 7), 7);
    store.WriteString("A", "x", "1");
    // Writes stay in memory and create no file.
    EXPECT_FALSE(std::filesystem::exists(fileName));
}

TEST_F(MemIniCryptFiles, LoadsAnEncipheredFileAndReloadsIt)
{
    // One line ending in LF alone among CR LF ones still loads.
    const std::string fileName = Write("store.ini", "P9KB\r\nHPt6\nTOruo5KjQA==\r\n");
    TMemIniCrypt store(fileName, "Test");
    EXPECT_EQ(store.ReadString("a", "X", ""), "1");

    store.WriteString("A", "x", "changed");
    // Reloading from the file drops the unsaved change.
    store.LoadValues();
    EXPECT_EQ(store.ReadString("A", "x", ""), "1");
    // The file itself is left as written.
    EXPECT_EQ(ReadFile("store.ini"), "P9KB\r\nHPt6\nTOruo5KjQA==\r\n");
}

TEST_F(MemIniCryptFiles, ShippedPassphraseReadsTheContentStores)
{
    // "[set]" and "Norem=3" enciphered independently with the passphrase the content stores ship with.
    const std::optional<std::string> passphrase = ReadContentPassphrase(QVX_SOURCE_DIR "/app/qvx.conf");
    ASSERT_TRUE(passphrase.has_value());
    // Checks only the length of the shipped passphrase.
    EXPECT_EQ(passphrase->size(), 25u);
    TMemIniCrypt store(Write("Definice.ini", "r2U1ep5=\r\nfiYVKrbN5B==\r\n"), *passphrase);
    EXPECT_EQ(store.ReadInteger("set", "Norem", 0), 3);
}

TEST_F(MemIniCryptFiles, ContentPassphraseIsMissingUnlessSet)
{
    struct Case {
        const char* conf;
        std::optional<std::string> expected;
    };
    // Values are taken whole, with "#", ";" and "=", and section and key names ignore case and CR
    // LF. UTF-8 is turned into cp1250. A byte that is not UTF-8, a character cp1250 lacks, an
    // empty value and a missing section, key or text all give no passphrase.
    for (const auto& c : std::vector<Case>{{"[Content]\nPassphrase=abc#;=x\n", "abc#;=x"},
                                           {"[content]\r\npassphrase=p\r\n", "p"},
                                           {"[Content]\nPassphrase=žluť€\n", Cp("žluť€")},
                                           {"[Content]\nPassphrase=\xBEluk\n", std::nullopt},
                                           {"[Content]\nPassphrase=heslo中\n", std::nullopt},
                                           {"[Content]\nPassphrase=\n", std::nullopt},
                                           {"[Content]\nOther=1\n", std::nullopt},
                                           {"[Other]\nPassphrase=p\n", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(ReadContentPassphrase(Write("qvx.conf", c.conf)), c.expected) << c.conf;
    }
    // A missing file gives no passphrase rather than an error.
    EXPECT_EQ(ReadContentPassphrase(PathOf("none.conf")), std::nullopt);
}

// ---- The cryptini tool ---------------------------------------------------------------------------------

class Cryptini : public TempFolderTest {
protected:
    // Runs the tool; returns its standard output and sets the exit status.
    std::string Run(const std::string& arguments, int& status)
    {
        // The tool's path is single-quoted for the shell and its error output is thrown away; only
        // standard output is read.
        const std::string command = std::string("'") + QVX_CRYPTINI + "' " + arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            status = -1;
            return {};
        }
        std::string out;
        char buffer[4096];
        // Reads until the end of the output, however long it is.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int result = pclose(pipe);
        // pclose gives a wait status, and a tool that did not exit normally reports -1.
        status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
        return out;
    }
    std::string Quoted(const std::string& path) { return "'" + path + "'"; }
};

TEST_F(Cryptini, EnciphersAPlainFileAndListsIt)
{
    const std::string plain =
        Cp("; komentář\r\n[Požár]\r\nklíč=hodnota\r\nklíč2=\r\n\r\n[A]\r\nx=1\r\n[B]\r\nx=1\r\n");
    Write("plain.ini", plain);
    int status = 0;
    Run("--encipher --passphrase Test " + Quoted(PathOf("plain.ini")) + " " + Quoted(PathOf("cipher.ini")),
        status);
    ASSERT_EQ(status, 0);

    // The tool writes what the store writes: every plain line enciphered on its own.
    const std::vector<std::string> cipherLines = SplitCrLf(ReadFile("cipher.ini"));
    auto expected = StoreFromText(plain);
    const std::vector<std::string> plainLines = expected->GetStrings();
    ASSERT_EQ(cipherLines.size(), plainLines.size());
    for (size_t i = 0; i < plainLines.size(); ++i)
        EXPECT_EQ(cipherLines[i], EncryptLine("Test", plainLines[i])) << i;

    // Without --encipher the tool prints the deciphered store with LF line ends and a blank line
    // after each section.
    EXPECT_EQ(Run("--passphrase Test " + Quoted(PathOf("cipher.ini")), status),
              "[Požár]\nklíč=hodnota\nklíč2=\n\n[A]\nx=1\n\n[B]\nx=1\n\n");
    EXPECT_EQ(status, 0);
    // An empty passphrase finds no sections, prints nothing and still succeeds.
    EXPECT_EQ(Run("--passphrase '' " + Quoted(PathOf("cipher.ini")), status), "");
    EXPECT_EQ(status, 0);
}

TEST_F(Cryptini, TakesAUtf8PassphraseTypedOrFromAFile)
{
    Write("plain.ini", "[A]\r\nx=1\r\n");
    Write("pass.txt", "žluťoučký kůň\n");
    Write("pass-crlf.txt", "žluťoučký kůň\r\nsecond line\r\n");
    // Only the first enciphered line, with its CR LF, is compared.
    const std::string expected = EncryptLine(Cp("žluťoučký kůň"), "[A]") + "\r\n";
    struct Case {
        const char* option;
        const char* output;
    };
    for (auto [option, output] :
         std::initializer_list<Case>{{"--passphrase 'žluťoučký kůň'", "typed.ini"},
                                     {"--passphrase-file pass.txt", "file.ini"},
                                     {"--passphrase-file pass-crlf.txt", "crlf.ini"}}) {
        std::string arguments = option;
        if (arguments.starts_with("--passphrase-file "))
            arguments = "--passphrase-file " + Quoted(PathOf(arguments.substr(18)));
        int status = 0;
        Run("--encipher " + arguments + " " + Quoted(PathOf("plain.ini")) + " " + Quoted(PathOf(output)),
            status);
        ASSERT_EQ(status, 0) << option;
        // Only the file's first line is the passphrase, without its CR LF or LF, so all three
        // options give the same text.
        EXPECT_EQ(ReadFile(output).substr(0, expected.size()), expected) << option;
        EXPECT_EQ(Run(arguments + " " + Quoted(PathOf(output)), status), "[A]\nx=1\n\n") << option;
    }
}

TEST_F(Cryptini, RefusesAPassphraseItCannotTakeExactly)
{
    Write("plain.ini", "[A]\r\nx=1\r\n");
    Write("latin1.txt", "\xBEluk\n");
    for (const std::string& option :
         {std::string("--passphrase 'heslo中'"), "--passphrase-file " + Quoted(PathOf("latin1.txt")),
          "--passphrase-file " + Quoted(PathOf("missing.txt"))}) {
        int status = 0;
        Run("--encipher " + option + " " + Quoted(PathOf("plain.ini")) + " " + Quoted(PathOf("out.ini")),
            status);
        // A character cp1250 lacks, a file that is not UTF-8 and a missing file all fail with
        // status 1, and no output file is made.
        EXPECT_EQ(status, 1) << option;
        EXPECT_FALSE(std::filesystem::exists(PathOf("out.ini"))) << option;
    }
    int status = 0;
    Run("--passphrase a --passphrase-file " + Quoted(PathOf("latin1.txt")) + " " +
            Quoted(PathOf("plain.ini")),
        status);
    // Two passphrase options together are a usage error with status 2.
    EXPECT_EQ(status, 2);
}

TEST_F(Cryptini, FailsOnMalformedStoresAndBadArguments)
{
    Write("broken.ini", "P9KB\r\nHPt\r\n");
    int status = 0;
    // A broken line fails the listing with status 1 and prints nothing, not a partial listing.
    EXPECT_EQ(Run("--passphrase Test " + Quoted(PathOf("broken.ini")), status), "");
    EXPECT_EQ(status, 1);
    Run("--passphrase Test " + Quoted(PathOf("missing.ini")), status);
    EXPECT_EQ(status, 1);
    Run("--encipher --passphrase Test " + Quoted(PathOf("missing.ini")) + " " + Quoted(PathOf("out.ini")),
        status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.ini")));
    // Giving no passphrase option at all is also status 2.
    Run(Quoted(PathOf("broken.ini")), status);
    EXPECT_EQ(status, 2);
}

} // namespace
