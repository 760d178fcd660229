// Our RTF and HTML read by other programs: LibreOffice and AbiWord, where installed, turn the RTF and
// HTML of a sample document made here into text that must hold the same words in the same order as
// our plain text. Our HTML must also parse with libxml2 without errors. Also the dvconv tool.

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "WriterTestData.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/CSSWriter.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/support/HexCodec.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file gives an empty string, so later comparisons fail
// rather than throw.
std::string ReadFile(const fs::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

void WriteFile(const fs::path& Path, const std::string& Bytes)
{
    // The temporary stream closes, and so flushes, at the end of this statement, before any
    // command reads the file.
    std::ofstream(Path, std::ios::binary) << Bytes;
}

bool HasProgram(const std::string& Name)
{
    // command -v exits 0 only when the shell finds the program; its output is discarded.
    return std::system(("command -v " + Name + " > /dev/null 2>&1").c_str()) == 0;
}

int RunCommand(const std::string& Command)
{
    const int Status = std::system(Command.c_str());
    // std::system returns a wait status. The exit code is taken from it when the shell ended
    // normally; otherwise the result is -1, which matches neither 0 nor the 2 that some tests
    // expect.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Quoted(const fs::path& Path)
{
    // Single quotes keep a path with blanks as one shell word.
    return "'" + Path.string() + "'";
}

class TScratch {
public:
    // The folder is named after the process id and emptied first, in case an earlier process with
    // that id left it behind.
    TScratch() : FPath(fs::temp_directory_path() / ("qvx-interchange-" + std::to_string(::getpid())))
    {
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~TScratch()
    {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code Ignored;
        fs::remove_all(FPath, Ignored);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

// The words of a UTF-8 text after normalising: a byte-order mark goes, no-break and other Unicode
// spaces and tabs are blanks, blank runs and empty lines disappear, a list label that starts a line
// and lines that draw a break are removed.
std::vector<std::string> Words(const std::string& Text)
{
    // Example: at the start of a line, "1.", "2.3)", "iv." and a lone "•" are labels. A single
    // letter such as "o" is one too, so a line that begins with such a word loses it, while the
    // same word later in the line is kept.
    static const std::regex Label(R"(^(\d+|[a-z]|[ivx]+|[A-Z]|[IVX]+)(\.\d+)*[.)]?$|^(•|·|◦|▪|\*|o|-)$)");
    // Three or more of -, = or _ form a drawn rule; such a word is dropped wherever it stands.
    static const std::regex Rule(R"(^[-=_]{3,}$)");
    static const std::regex Spaces("\xEF\xBB\xBF|\xC2\xA0|\xE2\x80[\x80-\x8B\xAF]|\xE3\x80\x80|\t|\r");
    // Each such character becomes one blank. Runs of blanks then give empty words, which Finish
    // ignores, and \r turned into a blank lets CRLF text split like LF text.
    const std::string Plain = std::regex_replace(Text, Spaces, " ");
    std::vector<std::string> Result;
    std::string Word;
    bool LineStart = true;
    // Only a line's first word can count as a label, because LineStart falls after any non-empty
    // word, whether it is kept or dropped.
    const auto Finish = [&] {
        if (Word.empty())
            return;
        if (!(LineStart && std::regex_match(Word, Label)) && !std::regex_match(Word, Rule))
            Result.push_back(Word);
        LineStart = false;
        Word.clear();
    };
    for (char Ch : Plain) {
        if (Ch == ' ' || Ch == '\n')
            Finish();
        else
            Word += Ch;
        // The flag is set after Finish, so the word that the newline ends is still judged with the
        // old value.
        if (Ch == '\n')
            LineStart = true;
    }
    Finish();
    return Result;
}

// The document's plain text (markers included) in UTF-8.
std::string PlainTextUTF8(TCustomDVData& Data)
{
    // The plain text arrives as a byte string of two-byte units. It passes through UTF-16 so that
    // the result can be compared with the UTF-8 that other programs write.
    return Utf16ToUtf8(BytesToUtf16(Data.GetPlainText("", 80, false, false, true, true)));
}

std::string Joined(const std::vector<std::string>& List)
{
    // Each word is followed by "|": {"a","b"} gives "a|b|". A piece that is found therefore ends
    // on a word boundary, and a mismatch shows where the two lists part.
    std::string Out;
    for (const std::string& Word : List)
        Out += Word + "|";
    return Out;
}

// The libxml2 error handler is a plain function, so its counts live in globals that each format's
// parse resets first.
int ParseErrors = 0;
std::string ParseMessages;
void CountError(void*, const xmlError* Error)
{
    ++ParseErrors;
    // The message may be null; each error is recorded with its line for the failure report.
    ParseMessages += std::to_string(Error->line) + ": " + (Error->message ? Error->message : "") + "\n";
}

class WritersInterchangeTest : public ::testing::Test {
protected:
    // Builds the sample for each test: a heading, Czech accented text, a line break, characters
    // special to RTF and HTML, two-byte text, a two-level list, a break, a picture and a
    // hyperlink.
    void SetUp() override
    {
        TFontInfo& Wide = *Sheet.TextStyles()->Add(); // 6
        Wide.SetUnicode(true);
        TDVListInfo& List = *Sheet.ListStyles()->Add();
        // Level 0 is numbered and level 1 bulleted, indented 24 and 48. Words strips the labels
        // that other programs put before these items.
        for (int32_t i = 0; i < 2; ++i) {
            TDVListLevel& Level = *List.Levels()->Add();
            Level.SetListType(i == 0 ? dvlstDecimal : dvlstBullet);
            Level.SetFormatString(i == 0 ? "%0:s." : "\xB7");
            Level.SetLeftIndent(24 * (i + 1));
        }

        Data.AddTextItem("Protokol o posouzení"_cp1250, 1, 1);
        Data.AddTextItem("Žluťoučký kůň úpěl ďábelské ódy"_cp1250, 0, 0);
        Data.AddTextItem("druhý řádek"_cp1250, 0, 0);
        // The line break before item 2 must not merge its words with the line above.
        Data.GetItem(2)->SetLineBreakBefore(true);
        // Braces and backslash need escaping in RTF, and <, >, & and the quote in HTML. Words
        // collapses the three blanks, so only the characters themselves are compared.
        Data.AddTextItem(" znaky {}\\<>&\" a   mezery"_cp1250, 3, -1);
        AddUnicode(u"cena dvacet \u20AC řecky \u03B1\u03B2\u03B3 \u010Desky", 0);
        AddMarker(0, "první položka"_cp1250);
        AddMarker(1, "vnořená položka"_cp1250);
        AddMarker(0, "druhá položka"_cp1250);
        // The break may come out as a line of dashes or similar, which the rule pattern in Words
        // drops.
        Data.AddItem("", new TDVBreakItemInfo(&Data, 2, 0, clRed));
        Data.AddTextItem("obrázek"_cp1250, 0, 0);
        // The bitmap holds no text, so it adds no words, only a picture that every writer must get
        // past.
        Data.AddItem("", new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(8, 8), dvvaBaseline));
        Data.AddTextItem("viz ", 0, 0);
        Data.AddTextItem("odkaz", 4, -1);
        // Jump number 0 resolves through DoURLNeeded. The target holds & and a quote, which the
        // HTML must escape inside the attribute.
        Data.URLs[0] = "http://example.com/?a=1&b=\"2\"";
        Data.AddTextItem(" na konci", 0, -1);
    }

    void AddUnicode(std::u16string_view Text, int32_t ParaNo)
    {
        Data.AddTextItem(TwoByteText(Text), 6, ParaNo);
        // Flags the item just added, so its bytes from TwoByteText are read as two-byte units.
        Data.GetItem(Data.ItemCount() - 1)->ItemOptions |= dvioUnicode;
    }
    void AddMarker(int32_t Level, const std::string& Text)
    {
        Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, Level, 0, false));
        Data.AddTextItem(Text, 0, -1);
    }

    // The sample as Format ("rtf", "html", "htmlcss" or "text" in UTF-8) in a file of the scratch folder.
    fs::path Write(const std::string& Format, const std::string& Name)
    {
        const fs::path Out = Dir.Path() / Name;
        TMemoryStream Stream;
        if (Format == "rtf") {
            // A failed write is reported, but the file is still written, so later steps show what
            // came out.
            EXPECT_TRUE(WriteRTFBody(Data, Stream, clNone, false));
        } else if (Format == "text") {
            Stream.WriteString(PlainTextUTF8(Data));
        } else {
            TDVHTMLPage Page;
            Page.Path = Dir.Path().string();
            Page.Title = "Vzorek";
            // Each output gets its own picture prefix, so pages written in one test don't
            // overwrite each other's images.
            Page.ImagesPrefix = Name + "_";
            EXPECT_TRUE(Format == "html" ? WriteHTMLToStream(Data, Stream, Page)
                                         : WriteHTMLToStreamCSS(Data, Stream, Page));
        }
        WriteFile(Out, Stream.Bytes());
        return Out;
    }

    // Our own text goes through the same Words normalising as the other programs' output, so both
    // lists are treated alike.
    std::vector<std::string> OurWords() { return Words(ReadFile(Write("text", "sample.txt"))); }

    TScratch Dir;
    // Sheet comes before Data because members are built in declaration order and Data is given
    // Sheet's address. Dir, declared first, is removed last.
    TDVStyle Sheet{nullptr};
    TWriterTestData Data{&Sheet};
};

} // namespace

TEST_F(WritersInterchangeTest, OurPlainTextHoldsTheSample)
{
    // Only the presence of each run is checked, not the order between runs.
    const std::string Text = Joined(OurWords());
    for (const char* Part :
         {"Protokol|o|posouzení|", "Žluťoučký|kůň|", "znaky|{}\\<>&\"|a|mezery|cena|dvacet|€|", "αβγ|",
          "první|položka|vnořená|položka|druhá|položka|obrázek|viz|odkaz|na|konci|"})
        EXPECT_NE(Text.find(Part), std::string::npos) << Part << " in " << Text;
}

TEST_F(WritersInterchangeTest, OurHTMLParsesWithoutErrors)
{
    for (const char* Format : {"html", "htmlcss"}) {
        const std::string Page = ReadFile(Write(Format, std::string("sample-") + Format + ".html"));
        ParseErrors = 0;
        ParseMessages.clear();
        // The handler is installed only around this parse and removed after it, so the count holds
        // this page's errors alone.
        xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(CountError));
        htmlDocPtr Doc =
            htmlReadMemory(Page.data(), static_cast<int>(Page.size()), nullptr, nullptr, HTML_PARSE_NONET);
        EXPECT_NE(Doc, nullptr);
        xmlFreeDoc(Doc);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        EXPECT_EQ(ParseErrors, 0) << Format << "\n" << ParseMessages;
    }
}

TEST_F(WritersInterchangeTest, LibreOfficeReadsOurRTFAndHTML)
{
    if (!HasProgram("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (scripts/install-deps installs it)";
    // The reference words are computed once, and every format must match them word for word.
    const std::vector<std::string> Expected = OurWords();
    struct Case {
        const char* Format;
        const char* File;
        const char* Filter;
    };
    for (const Case& C :
         {Case{"rtf", "lo.rtf", ""}, Case{"html", "lo.html", "--infilter='HTML (StarWriter)' "}}) {
        const fs::path In = Write(C.Format, C.File);
        const fs::path Out = Dir.Path() / "lo";
        fs::create_directories(Out);
        // HOME and the user installation point into the scratch folder, so soffice starts with a
        // fresh profile of its own. timeout stops a hung conversion after 300 seconds.
        ASSERT_EQ(RunCommand("cd " + Quoted(Dir.Path()) + " && HOME=" + Quoted(Dir.Path()) +
                             " timeout 300 soffice -env:UserInstallation=file://" +
                             (Dir.Path() / "profile").string() + " --headless " + C.Filter +
                             "--convert-to 'txt:Text (encoded):UTF8' --outdir " + Quoted(Out) + " " +
                             Quoted(In) + " > /dev/null 2>&1"),
                  0);
        // soffice names its output after the input, with a .txt extension.
        const fs::path Text = Out / fs::path(C.File).replace_extension(".txt");
        EXPECT_EQ(Joined(Words(ReadFile(Text))), Joined(Expected)) << C.Format;
    }
}

TEST_F(WritersInterchangeTest, AbiWordReadsOurRTFAndHTML)
{
    if (!HasProgram("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    const std::vector<std::string> Expected = OurWords();
    for (const char* Format : {"rtf", "html"}) {
        const fs::path In = Write(Format, std::string("abi.") + Format);
        const fs::path Text = Dir.Path() / (std::string("abi-") + Format + ".txt");
        ASSERT_EQ(RunCommand("cd " + Quoted(Dir.Path()) + " && HOME=" + Quoted(Dir.Path()) +
                             // AbiWord recognises HTML by lower-case tags only; the extension names it.
                             " timeout 300 abiword --import-extension=" + Format +
                             " --to=txt --to-name=" + Quoted(Text) + " " + Quoted(In) + " > /dev/null 2>&1"),
                  0)
            << Format;
        EXPECT_EQ(Joined(Words(ReadFile(Text))), Joined(Expected)) << Format;
    }
}

// Saves a document as DVF and writes it in-process with the RTF, CSS and text writers. dvconv,
// reading that DVF, must then give the same bytes.
TEST(DVConv, WritesWhatTheWritersWrite)
{
    TScratch Dir;
    TDVStyle Sheet{nullptr};
    TWriterTestData Data{&Sheet};
    Data.AddTextItem("Nadpis", 1, 1);
    Data.AddTextItem("Dva   řádky"_cp1250, 0, 0);
    Data.AddTextItem("druhý"_cp1250, 3, 0);
    Data.GetItem(2)->SetLineBreakBefore(true);
    Data.AddItem("", new TDVBreakItemInfo(&Data, 1, 0, clNone));
    TMemoryStream DVF;
    ASSERT_TRUE(SaveDVFToStream(Data, DVF));
    WriteFile(Dir.Path() / "doc.dvf", DVF.Bytes());
    TMemoryStream RTF, CSS;
    ASSERT_TRUE(WriteRTFBody(Data, RTF, clNone, false));
    // The CSS is written from the style sheet alone.
    WriteCSSToStream(Sheet, CSS, 0);
    struct Case {
        const char* Format;
        std::string Expected;
    };
    for (const Case& C :
         {Case{"rtf", RTF.Bytes()}, Case{"css", CSS.Bytes()}, Case{"text", PlainTextUTF8(Data)}}) {
        const fs::path Out = Dir.Path() / (std::string("out.") + C.Format);
        ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to " + C.Format + " --out " + Quoted(Out) + " " +
                             Quoted(Dir.Path() / "doc.dvf") + " 2> /dev/null"),
                  0);
        EXPECT_EQ(ReadFile(Out), C.Expected) << C.Format;
    }
    // For htmlcss only fragments are checked: the title comes from the input's file name, and the
    // style-3 item becomes a span of class DVTS3.
    const fs::path Page = Dir.Path() / "page.html";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to htmlcss --out " + Quoted(Page) + " " +
                         Quoted(Dir.Path() / "doc.dvf") + " 2> /dev/null"),
              0);
    EXPECT_NE(ReadFile(Page).find("<TITLE>doc</TITLE>"), std::string::npos);
    EXPECT_NE(ReadFile(Page).find("<SPAN class=DVTS3>druh"), std::string::npos);
}

// Style records name their colours and charsets ("clBlue", "EASTEUROPE_CHARSET"). A program that
// has made no font before reads them, and writes the names too: what is written and read does not
// depend on what the process did first.
TEST(DVConv, StyleRecordsWithNamedColoursReadAndWriteInAFreshProcess)
{
    TScratch Dir;
    const fs::path In = fs::path(QVX_TEST_DATA_DIR) / "dvf" / "named-colours.dvf";
    // Guards the fixture: the input must really hold the hex-encoded colour name, or the test
    // would show nothing.
    ASSERT_NE(ReadFile(In).find(HexEncodeString("clBlue")), std::string::npos);
    const fs::path Text = Dir.Path() / "out.txt";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to text --out " + Quoted(Text) + " " + Quoted(In) +
                         " 2> /dev/null"),
              0);
    EXPECT_NE(ReadFile(Text).find("second item"), std::string::npos);
    const fs::path Again = Dir.Path() / "again.dvf";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to dvf --out " + Quoted(Again) + " " + Quoted(In) +
                         " 2> /dev/null"),
              0);
    // Writing DVF again must keep named charsets and colours as names.
    EXPECT_NE(ReadFile(Again).find(HexEncodeString("EASTEUROPE_CHARSET")), std::string::npos);
    EXPECT_NE(ReadFile(Again).find(HexEncodeString("clBlue")), std::string::npos);
}

// The text is written a block at a time: a character of two UTF-16 units that a block boundary
// would split still comes out whole.
TEST(DVConv, LongTextKeepsCharactersAcrossItsBlocks)
{
    TScratch Dir;
    std::string RTF = "{\\rtf1\\ansi x";
    std::string Expected = "x";
    for (int i = 0; i < 20000; ++i) {
        RTF += "\\u-10179?\\u-8704?";
        // Expected gains that character's UTF-8 bytes.
        Expected += "\xF0\x9F\x98\x80";
    }
    WriteFile(Dir.Path() / "in.rtf", RTF + "}");
    const fs::path Text = Dir.Path() / "out.txt";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to text --out " + Quoted(Text) + " " +
                         Quoted(Dir.Path() / "in.rtf") + " 2> /dev/null"),
              0);
    const std::string Written = ReadFile(Text);
    // The whole run must appear unbroken.
    EXPECT_NE(Written.find(Expected), std::string::npos);
    EXPECT_EQ(Written.find("\xEF\xBF\xBD"), std::string::npos);
}

// The text goes out piece by piece as the document gives it, gathered in blocks: over many blocks of
// paragraphs with 8-bit and two-byte runs it is the document's text exactly.
TEST(DVConv, ManyParagraphsOfMixedTextComeOutWhole)
{
    TScratch Dir;
    // Code page 1250 and charset 238 make the \' bytes read as the Czech letters of Expected.
    std::string RTF = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Arial;}}";
    std::string Expected;
    for (int i = 0; i < 8000; ++i) {
        if (i > 0) {
            RTF += "\\par ";
            Expected += "\r\n";
        }
        RTF += "\\'8elu\\'9dou\\'e8k\\'fd k\\'f9\\'f2 " + std::to_string(i) + " \\u945?\\u-10179?\\u-8704? ";
        Expected += "Žluťoučký kůň " + std::to_string(i) + " α\xF0\x9F\x98\x80 ";
    }
    WriteFile(Dir.Path() / "in.rtf", RTF + "}");
    const fs::path Text = Dir.Path() / "out.txt";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to text --out " + Quoted(Text) + " " +
                         Quoted(Dir.Path() / "in.rtf") + " 2> /dev/null"),
              0);
    // Each paragraph adds about 30 bytes, so 8000 of them give well over 3 << 16 = 196608. This
    // guards that the text really is long.
    ASSERT_GT(Expected.size(), size_t{3} << 16);
    const std::string Written = ReadFile(Text);
    // EXPECT_TRUE rather than EXPECT_EQ keeps the failure message to the first 200 bytes of the
    // output.
    EXPECT_TRUE(Written == Expected) << Written.substr(0, 200);
}

TEST(DVConv, ReadsRTFAndRefusesBadInputWithAClearMessage)
{
    TScratch Dir;
    WriteFile(Dir.Path() / "in.rtf", "{\\rtf1\\ansi hello {\\b bold}}");
    const fs::path Text = Dir.Path() / "out.txt";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to text --out " + Quoted(Text) + " " +
                         Quoted(Dir.Path() / "in.rtf") + " 2> /dev/null"),
              0);
    // The bold group comes out as plain text, so "hello bold" must appear.
    EXPECT_NE(ReadFile(Text).find("hello bold"), std::string::npos);
    // The short form takes the format from the output's extension; the DVF written reads back.
    const fs::path Dvf = Dir.Path() / "out.dvf";
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " " + Quoted(Dir.Path() / "in.rtf") + " " + Quoted(Dvf) +
                         " 2> /dev/null"),
              0);
    ASSERT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to text --out " + Quoted(Text) + " " + Quoted(Dvf) +
                         " 2> /dev/null"),
              0);
    EXPECT_NE(ReadFile(Text).find("hello bold"), std::string::npos);
    // RTF missing its closing brace is refused with status 2 and a message on stderr.
    WriteFile(Dir.Path() / "cut.rtf", "{\\rtf1\\ansi hello");
    const fs::path Err = Dir.Path() / "err.txt";
    EXPECT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to html " + Quoted(Dir.Path() / "cut.rtf") + " 2> " +
                         Quoted(Err)),
              2);
    EXPECT_NE(ReadFile(Err).find("is not RTF that can be read"), std::string::npos);
    // A DVF whose content ends early is also refused with status 2.
    WriteFile(Dir.Path() / "bad.dvf", "-8 1 2\r\n0 5 0 0 0 0\r\nonly one line\r\n");
    EXPECT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to rtf " + Quoted(Dir.Path() / "bad.dvf") +
                         " 2> /dev/null"),
              2);
    // An unknown target format also ends with status 2; x.dvf is never created here.
    EXPECT_EQ(RunCommand(std::string(DVCONV_PATH) + " --to pdf x.dvf 2> /dev/null"), 2);
}
