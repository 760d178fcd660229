// RTF exchanged with other programs: what LibreOffice and AbiWord write loads with its text and
// formats, and LibreOffice reads the window's RTF to the same text as the window's plain text. Each
// check skips when its program is not installed.

#include "platform/richedit/RichEditText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/richedit/RichEditFormat.h"
#include "tests/richtext/rtf/bridge/OpenDocumentDescription.h"

namespace {

namespace fs = std::filesystem;
bool Installed(const std::string& Name)
{
    return std::system(("command -v " + Name + " > /dev/null 2>&1").c_str()) == 0;
}

int RunCommand(const std::string& Command)
{
    const int status = std::system(Command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& Path)
{
    std::ifstream file(Path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
}

void WriteFile(const fs::path& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// A folder of its own for one conversion, removed afterwards.
class TScratch {
public:
    TScratch()
    {
        std::string pattern = (fs::temp_directory_path() / "qvx-richedit-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            FPath = pattern;
    }
    ~TScratch()
    {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

std::string LibreOffice(const fs::path& Dir, const std::string& Filter, const std::string& To,
                        const fs::path& In)
{
    return "cd " + Quoted(Dir) + " && HOME=" + Quoted(Dir) +
           " timeout 300 soffice -env:UserInstallation=file://" + (Dir / "profile").string() + " --headless" +
           (Filter.empty() ? "" : " --infilter='" + Filter + "'") + " --convert-to '" + To + "' --outdir " +
           Quoted(Dir) + " " + Quoted(In) + " > /dev/null 2>&1";
}

const char* const Source = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>x</title></head><body>
<p style="text-align:center"><b>Tučně</b> <i>kurzíva</i> <u>podtržené</u></p>
<p style="text-align:right"><span style="font-size:20pt">Velké</span></p>
<p>Konec protokolu</p>
</body></html>
)";

// Where a word stands in the text (-1 when it is not there).
int32_t Find(const TRichEditText& Text, const std::u16string& Word)
{
    const std::u16string all = Text.TextRange(0, -1);
    const size_t at = all.find(Word);
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

void CheckLoaded(const std::string& Rtf)
{
    TRichEditText text;
    text.SetTextLimit(1 << 24);
    ASSERT_TRUE(text.StreamIn(Rtf, SF_RTF));
    struct Case {
        std::u16string word;
        uint32_t effect;
    };
    for (const auto& [word, effect] :
         {Case{u"Tučně", CFE_BOLD}, Case{u"kurzíva", CFE_ITALIC}, Case{u"podtržené", CFE_UNDERLINE}}) {
        const int32_t at = Find(text, word);
        ASSERT_GE(at, 0) << Utf16ToUtf8(word);
        text.Select(at, at + 2);
        EXPECT_TRUE(text.SelectionCharFormat().dwEffects & effect) << Utf16ToUtf8(word);
        EXPECT_EQ(text.SelectionParaFormat().wAlignment, PFA_CENTER) << Utf16ToUtf8(word);
    }
    const int32_t big = Find(text, u"Velké");
    ASSERT_GE(big, 0);
    text.Select(big, big + 2);
    EXPECT_EQ(text.SelectionCharFormat().yHeight, 400);
    EXPECT_EQ(text.SelectionParaFormat().wAlignment, PFA_RIGHT);
    const int32_t end = Find(text, u"Konec protokolu");
    ASSERT_GE(end, 0);
    text.Select(end, end + 2);
    EXPECT_FALSE(text.SelectionCharFormat().dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE));
}

} // namespace

TEST(RichEditInterchange, RTFWrittenByAbiWordLoadsWithItsFormats)
{
    if (!Installed("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    TScratch dir;
    WriteFile(dir.Path() / "source.html", Source);
    const fs::path rtf = dir.Path() / "abiword.rtf";
    ASSERT_EQ(RunCommand("cd " + Quoted(dir.Path()) + " && HOME=" + Quoted(dir.Path()) +
                         " timeout 300 abiword --to=rtf --to-name=" + Quoted(rtf) + " " +
                         Quoted(dir.Path() / "source.html") + " > /dev/null 2>&1"),
              0);
    CheckLoaded(ReadFile(rtf));
}

TEST(RichEditInterchange, RTFWrittenByLibreOfficeLoadsWithItsFormats)
{
    if (!Installed("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TScratch dir;
    WriteFile(dir.Path() / "source.html", Source);
    ASSERT_EQ(RunCommand(LibreOffice(dir.Path(), "HTML (StarWriter)", "rtf", dir.Path() / "source.html")), 0);
    CheckLoaded(ReadFile(dir.Path() / "source.rtf"));
}

TEST(RichEditInterchange, LibreOfficeReadsOurRTFToOurPlainText)
{
    if (!Installed("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TRichEditText text;
    text.SetTextLimit(1 << 24);
    TParaFormat2 centre;
    centre.dwMask = PFM_ALIGNMENT;
    centre.wAlignment = PFA_CENTER;
    text.SetParaFormat(centre, {});
    TCharFormat2 bold;
    bold.dwMask = CFM_BOLD | CFM_SIZE;
    bold.dwEffects = CFE_BOLD;
    bold.yHeight = 360;
    text.SetCharFormat(SCF_SELECTION, bold, {});
    text.ReplaceSelection(u"Doklad o začlenění\r\r§ 4, odst. 2 {a} \\ ☺\rKonec\r", false, {});
    TScratch dir;
    WriteFile(dir.Path() / "ours.rtf", text.StreamOut(SF_RTF));
    ASSERT_EQ(RunCommand(LibreOffice(dir.Path(), "", "txt:Text (encoded):UTF8", dir.Path() / "ours.rtf")), 0);
    std::string converted = ReadFile(dir.Path() / "ours.txt");
    if (converted.rfind("\xEF\xBB\xBF", 0) == 0)
        converted.erase(0, 3);
    // Our plain text in Unicode, with LibreOffice's LF line ends and without trailing ones.
    const std::string bytes = text.StreamOut(SF_TEXT | SF_UNICODE);
    std::string expected;
    for (char ch : Utf16ToUtf8(BytesToUtf16(bytes)))
        if (ch != '\r')
            expected += ch;
    auto trimmed = [](std::string Text) {
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
            Text.pop_back();
        std::string out;
        for (char ch : Text)
            if (ch != '\r')
                out += ch;
        return out;
    };
    EXPECT_EQ(trimmed(converted), trimmed(expected));
}

// ----- The interchange cases: RTF through the window's text and back -----

namespace {

// The small interchange cases, each showing one shape word processors write, and in richedit/ beside
// them what the window writes of each (<case>.rtf) and what LibreOffice reads from that (<case>.expected,
// described by OpenDocumentDescription.h): the first cases and those of the fourth round.
struct TCase {
    std::string Name;
    fs::path Folder;
    fs::path Source() const { return Folder / (Name + ".rtf"); }
    fs::path Written() const { return Folder / "richedit" / (Name + ".rtf"); }
    fs::path Expected() const { return Folder / "richedit" / (Name + ".expected"); }
};

// Cases where LibreOffice reads the window's RTF differently from the case, for what the window does
// not hold.
const std::map<std::string, const char*> KnownDifferences = {
    {"m08-headfoot", "the window has no page header or footer: their text stands before and after the text"},
    {"m09-footnote", "the window has no footnotes: the note with its number stands after the text"},
    {"m13-pagetab", "the window has no page breaks: the text goes on on the same page"},
    {"m37-list-per-level",
     "LibreOffice reads AbiWord's rows, whose cells end at different places, on a grid of five columns where "
     "the window's has four, and the text ends with one more empty paragraph; LibreOffice reads the case's "
     "link target, UTF-8 bytes left unescaped, as code page 1252, where the window reads the UTF-8 it is; "
     "the list labels read as in the case"},
};

std::vector<TCase> Cases()
{
    std::vector<TCase> found;
    for (const char* folder : {"interchange-cases", "interchange-cases-4"}) {
        const fs::path path = fs::path(QVX_TEST_DATA_DIR) / "rtf" / folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            if (entry.path().extension() == ".rtf")
                found.push_back({entry.path().stem().string(), path});
    }
    std::sort(found.begin(), found.end(), [](const TCase& A, const TCase& B) { return A.Name < B.Name; });
    return found;
}

std::string ThroughTheWindow(const std::string& Rtf)
{
    TRichEditText text;
    text.SetTextLimit(1 << 24);
    EXPECT_TRUE(text.StreamIn(Rtf, SF_RTF));
    return text.StreamOut(SF_RTF);
}

void Check(const std::string& Actual, const fs::path& Expected)
{
    if (std::getenv("QVX_WRITE_EXPECTED"))
        WriteFile(Expected, Actual);
    else
        EXPECT_EQ(Actual, ReadFile(Expected)) << Expected.string();
}

} // namespace

// The RTF the window writes of each case is the committed one that LibreOffice was checked to read
// (below), and the window reads it back to the same RTF. Set QVX_WRITE_EXPECTED=1 to write it anew.
TEST(RichEditInterchangeCases, EachCaseIsWrittenAsCommitted)
{
    for (const TCase& source : Cases()) {
        SCOPED_TRACE(source.Name);
        // Every case has its descriptions, so a new case cannot pass unchecked.
        if (!std::getenv("QVX_WRITE_EXPECTED"))
            EXPECT_TRUE(fs::exists(source.Expected())) << source.Expected().string();
        const std::string ours = ThroughTheWindow(ReadFile(source.Source()));
        Check(ours, source.Written());
        EXPECT_EQ(ThroughTheWindow(ours), ours);
    }
}

// LibreOffice reads the window's RTF of each case as it reads the case: the same text with its formats,
// pictures with their sizes, table rows and spans, list labels and paragraph borders, but for what the
// window does not hold (the table above).
TEST(RichEditInterchangeCases, LibreOfficeReadsTheWindowsRTFAsTheCase)
{
    if (!Installed("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (libreoffice-writer-nogui)";
    TScratch dir;
    std::string files;
    for (const TCase& source : Cases()) {
        const std::string& name = source.Name;
        fs::copy_file(source.Source(), dir.Path() / (name + ".rtf"));
        WriteFile(dir.Path() / (name + "-ours.rtf"), ThroughTheWindow(ReadFile(source.Source())));
        files += " " + Quoted(dir.Path() / (name + ".rtf")) + " " + Quoted(dir.Path() / (name + "-ours.rtf"));
    }
    ASSERT_EQ(RunCommand("cd " + Quoted(dir.Path()) + " && HOME=" + Quoted(dir.Path()) +
                         " timeout 600 soffice -env:UserInstallation=file://" +
                         (dir.Path() / "profile").string() + " --headless --convert-to fodt --outdir " +
                         Quoted(dir.Path()) + files + " > convert.log 2>&1"),
              0)
        << ReadFile(dir.Path() / "convert.log");
    for (const TCase& source : Cases()) {
        const std::string& name = source.Name;
        SCOPED_TRACE(name);
        const std::string original =
            TOpenDocumentDescription::Describe(ReadFile(dir.Path() / (name + ".fodt")));
        const std::string ours =
            TOpenDocumentDescription::Describe(ReadFile(dir.Path() / (name + "-ours.fodt")));
        ASSERT_FALSE(original.empty());
        Check(ours, source.Expected());
        // A known difference that went away leaves the table above.
        if (KnownDifferences.count(name))
            EXPECT_NE(ours, original) << KnownDifferences.at(name);
        else
            EXPECT_EQ(ours, original);
    }
}

// AbiWord opens the window's RTF of every case.
TEST(RichEditInterchangeCases, AbiWordOpensTheWindowsRTFOfEachCase)
{
    if (!Installed("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    TScratch dir;
    for (const TCase& source : Cases()) {
        const std::string& name = source.Name;
        SCOPED_TRACE(name);
        WriteFile(dir.Path() / (name + ".rtf"), ThroughTheWindow(ReadFile(source.Source())));
        EXPECT_EQ(RunCommand("cd " + Quoted(dir.Path()) + " && HOME=" + Quoted(dir.Path()) +
                             " timeout 120 abiword --to=txt " + Quoted(dir.Path() / (name + ".rtf")) +
                             " > /dev/null 2>&1"),
                  0);
        EXPECT_TRUE(fs::exists(dir.Path() / (name + ".txt")));
    }
}
