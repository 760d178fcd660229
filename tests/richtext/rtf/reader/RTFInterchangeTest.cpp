// RTF written by other programs: the committed HTML source is turned into RTF by whichever of
// LibreOffice, AbiWord and pandoc is installed, and the reader must read it (result 0) and give back
// the source's text. Also the rtfdump tool, which these checks use.

#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes. A file that cannot be opened yields an empty string, so failure
// messages can print logs that may not exist.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the bytes unchanged, replacing any earlier content.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// Asks the shell whether name is on the search path; output is discarded and only a zero exit
// status counts.
bool HasProgram(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its exit status.
int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command that does not exit normally, such as one killed by a signal, gives -1, which no
    // expected status matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wraps a path in single quotes for the shell commands built below.
std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The words of a text, split at ASCII blanks only (a no-break space stays inside its word), without
// list markers, which writers put into the text or leave to the list formatting.
std::vector<std::string> Words(const std::string& utf8)
{
    std::vector<std::string> words;
    std::string word;
    const auto finish = [&] {
        // A word is a marker if it is one of the listed bullets, or digits followed by one final
        // "." or ")". For "12." the first non-digit is at index 2, the last index, so the word is
        // dropped. For "a." it is at 0, so the word stays. A lone "." counts as a marker too.
        const bool marker = word == "•" || word == "·" || word == "-" || word == "–" || word == "o" ||
                            (!word.empty() && word.find_first_not_of("0123456789") == word.size() - 1 &&
                             (word.back() == '.' || word.back() == ')'));
        if (!word.empty() && !marker)
            words.push_back(word);
        word.clear();
    };
    // Splitting works byte by byte, so multi-byte UTF-8 characters stay whole inside their words.
    for (char c : utf8) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            finish();
        else
            word += c;
    }
    // Flushes the last word when the text does not end in a blank.
    finish();
    return words;
}

// Ends every word with "|" so a failing comparison shows the word boundaries; {"a", "b"} gives
// "a|b|".
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += word + "|";
    return text;
}

// program is the name looked up on the search path and run; package only appears in the skip
// message.
struct TConverter {
    const char* program;
    const char* package;
    // The command that turns dir/interchange.html into the returned RTF file.
    std::string (*command)(const fs::path& dir, fs::path& output);
};

// HOME and the user installation both point into dir, so each run starts from its own empty
// profile. The converter derives the output name from the input's; the function passes that name
// back through output. timeout ends a hung conversion after 300 seconds.
std::string LibreOfficeCommand(const fs::path& dir, fs::path& output)
{
    output = dir / "interchange.rtf";
    return "cd " + Quoted(dir) + " && HOME=" + Quoted(dir) +
           " timeout 300 soffice -env:UserInstallation=file://" + (dir / "profile").string() +
           " --headless --infilter='HTML (StarWriter)' --convert-to rtf --outdir " + Quoted(dir) + " " +
           Quoted(dir / "interchange.html");
}

// Also sets HOME to dir, and names the output file on the command line.
std::string AbiWordCommand(const fs::path& dir, fs::path& output)
{
    output = dir / "abiword.rtf";
    return "cd " + Quoted(dir) + " && HOME=" + Quoted(dir) +
           " timeout 300 abiword --to=rtf --to-name=" + Quoted(output) + " " +
           Quoted(dir / "interchange.html");
}

// The resource path lets the converter find files the HTML refers to, and -s makes it write a
// whole document rather than a fragment.
std::string PandocCommand(const fs::path& dir, fs::path& output)
{
    output = dir / "pandoc.rtf";
    return "cd " + Quoted(dir) + " && timeout 300 pandoc -f html -t rtf -s --resource-path=" + Quoted(dir) +
           " -o " + Quoted(output) + " " + Quoted(dir / "interchange.html");
}

const TConverter Converters[] = {
    {"soffice", "libreoffice-writer-nogui", LibreOfficeCommand},
    {"abiword", "abiword", AbiWordCommand},
    {"pandoc", "pandoc", PandocCommand},
};

fs::path SourceDir()
{
    // QVX_TEST_DATA_DIR comes from the build.
    return fs::path(QVX_TEST_DATA_DIR) / "rtf";
}

} // namespace

TEST(RTFInterchange, ReadsRTFWrittenByOtherPrograms)
{
    std::vector<const TConverter*> available;
    std::string missing;
    // Converters that are not installed are only listed in the skip message; the test skips only
    // when none is available.
    for (const TConverter& converter : Converters) {
        if (HasProgram(converter.program))
            available.push_back(&converter);
        else
            missing += std::string(" ") + converter.program + " (Debian package " + converter.package + ")";
    }
    if (available.empty())
        GTEST_SKIP() << "no program to write RTF with is installed; install one of:" << missing;

    const std::vector<std::string> expected = Words(ReadFile(SourceDir() / "interchange.txt"));
    ASSERT_FALSE(expected.empty());
    for (const TConverter* converter : available) {
        SCOPED_TRACE(converter->program);
        // Each converter works in its own emptied directory, holding a copy of the HTML and a 32
        // by 24 JPEG named interchange.jpg.
        const fs::path dir = fs::path(QVX_TEST_BINARY_DIR) / "interchange" / converter->program;
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(SourceDir() / "interchange.html", dir / "interchange.html");
        TBitmap bitmap(32, 24);
        TJPEGImage jpeg;
        jpeg.Assign(&bitmap);
        WriteFile(dir / "interchange.jpg", jpeg.Data());

        fs::path output;
        // All converter output goes to convert.log, which is printed when the command fails or
        // leaves no RTF.
        const std::string command =
            converter->command(dir, output) + " > " + Quoted(dir / "convert.log") + " 2>&1";
        ASSERT_EQ(RunCommand(command), 0) << command << "\n" << ReadFile(dir / "convert.log");
        ASSERT_TRUE(fs::exists(output)) << ReadFile(dir / "convert.log");

        const fs::path text = dir / "text.txt";
        // The dump tool reads the RTF in text mode with dir as its base. Its words, list markers
        // removed, must equal the source text's words.
        EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " --text --base " + Quoted(dir) + " " +
                             Quoted(output) + " > " + Quoted(text) + " 2> " + Quoted(dir / "rtfdump.log")),
                  0)
            << ReadFile(dir / "rtfdump.log");
        EXPECT_EQ(Joined(Words(ReadFile(text))), Joined(expected)) << "RTF kept in " << output;
    }
}

TEST(RTFDumpTool, PrintsEventsAndPlainText)
{
    const fs::path dir = fs::path(QVX_TEST_BINARY_DIR) / "rtfdump";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "in.rtf";
    WriteFile(
        input,
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 P\\'f8\\'edli\\~\\u382?"
        "\\par{\\v skryt\\'fd}\\line\\trowd\\cellx100\\cellx200\\intbl A\\cell B\\cell\\row\\pard konec}");
    const fs::path events = dir / "events.txt";
    const fs::path text = dir / "text.txt";
    EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " " + Quoted(input) + " > " + Quoted(events)), 0);
    EXPECT_EQ(ReadFile(events), "text para \"Příli\"\n"
                                "utext same \"\u00A0ž\"\n"
                                "text para \"\"\n"
                                "text same \"skrytý\" hidden\n"
                                "table start\n"
                                "text line \"A\"\n"
                                "table cell\n"
                                "text para \"B\"\n"
                                "table cell\n"
                                "table row\n"
                                "table end\n"
                                "text para \"konec\"\n"
                                "result 0\n");
    EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " --text " + Quoted(input) + " > " + Quoted(text)), 0);
    EXPECT_EQ(ReadFile(text), "Příli\u00A0ž\n\nA\tB\t\nkonec\n");

    // A document cut inside its group still prints its text and result, but the tool exits with 1;
    // a file that does not exist gives exit status 2.
    WriteFile(input, "{\\rtf1 cut");
    EXPECT_EQ(
        RunCommand(std::string(RTFDUMP_PATH) + " " + Quoted(input) + " > " + Quoted(events) + " 2>/dev/null"),
        1);
    EXPECT_EQ(ReadFile(events), "text para \"cut\"\nresult 3\n");
    EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " " + Quoted(dir / "missing.rtf") + " 2>/dev/null"), 2);
}

// The built document: items with style, paragraph style and options, tables as grids with spans
// and their cells' items, then the styles the read added.
TEST(RTFDumpTool, DocModePrintsTheBuiltDocumentWithTablesAsGrids)
{
    const fs::path dir = fs::path(QVX_TEST_BINARY_DIR) / "rtfdump-doc";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "in.rtf";
    WriteFile(input, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\fs24 a\\par"
                     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl x\\cell\\cell\\row"
                     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl y\\cell z\\cell\\row\\pard b}");
    const fs::path doc = dir / "doc.txt";
    EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " --doc " + Quoted(input) + " > " + Quoted(doc)), 0);
    // The first row merges its two cells horizontally, so its grid shows [1x2] followed by "-".
    // The second row has two single cells. Only the cells at 0,0, 1,0 and 1,1 are listed, each
    // with its items indented below it.
    EXPECT_EQ(ReadFile(doc), "6 0 - \"a\"\n"
                             "-60 0 - \n"
                             "  row [1x2] -\n"
                             "  row [1x1] [1x1]\n"
                             "  cell 0,0\n"
                             "    6 0 - \"x\"\n"
                             "  cell 1,0\n"
                             "    6 0 - \"y\"\n"
                             "  cell 1,1\n"
                             "    6 0 - \"z\"\n"
                             "6 0 - \"b\"\n"
                             "text style 6 \"Arial\" 12 color 80000008 back 1FFFFFFF style 0 vshift 0\n"
                             "result 0\n");
}

// The plain text holds the text only: a picture that starts a paragraph keeps the break before it, a
// picture that cannot be decoded says nothing, and a text of several blocks arrives whole.
TEST(RTFDumpTool, TextModeWritesTheTextOnly)
{
    const fs::path dir = fs::path(QVX_TEST_BINARY_DIR) / "rtfdump-text";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "in.rtf";
    const fs::path text = dir / "text.txt";
    const fs::path errors = dir / "errors.txt";
    // 3 << 20 is a 3 MiB run of one letter. The other cases cover an undecodable JPEG at a
    // paragraph start and Shift-JIS bytes under code page 932.
    const std::string longRun(3 << 20, 'x');
    struct Case {
        std::string rtf;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {"{\\rtf1 a\\par{\\pict\\jpegblip 0a1b}b\\par c}", "a\nb\nc\n"},
             {"{\\rtf1 " + longRun + "\\par\\u269?}", longRun + "\n\u010D\n"},
             {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "\u3042\n"},
         }) {
        WriteFile(input, c.rtf);
        EXPECT_EQ(RunCommand(std::string(RTFDUMP_PATH) + " --text " + Quoted(input) + " > " + Quoted(text) +
                             " 2> " + Quoted(errors)),
                  0);
        EXPECT_EQ(ReadFile(text), c.text) << c.rtf.substr(0, 60);
        // Nothing may reach standard error in any case, not even for the picture that cannot be
        // decoded.
        EXPECT_EQ(ReadFile(errors), "");
    }
}
