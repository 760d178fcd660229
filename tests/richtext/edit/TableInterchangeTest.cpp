/*
 * Checks that RTF written for a table with merged cells is read back by LibreOffice with the same
 * spans. The test fills a 3 x 3 table, merges two cell pairs and writes the body as RTF into a
 * per-process temporary directory. It then has soffice convert that file to HTML headlessly and
 * reduces the HTML to a compact layout string for comparison. The helpers above the test probe the
 * PATH, decode the shell's exit status and single-quote paths for the command line. The test is
 * skipped when soffice is not found.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "richtext/core/RTFWriter.h"
#include "tests/richtext/edit/TableTestData.h"

namespace fs = std::filesystem;

namespace {

bool HasProgram(const std::string& Name)
{
    // `command -v` exits with 0 only when the shell can resolve the name; its output is discarded
    // so the test log stays quiet.
    return std::system(("command -v " + Name + " > /dev/null 2>&1").c_str()) == 0;
}

int RunCommand(const std::string& Command)
{
    const int Status = std::system(Command.c_str());
    // std::system returns a wait status, not an exit code; a shell ended by a signal gives -1, so
    // only a real exit 0 passes the later check.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Quoted(const fs::path& Path)
{
    // Single quotes keep spaces and other shell characters in the temporary path inside one shell
    // word.
    return "'" + Path.string() + "'";
}

// The cells of an HTML table as "text:colspan:rowspan", row by row, rows ended by "|".
std::string CellLayout(const std::string& Html)
{
    // Matches each opening td tag or closing tr tag, capturing its attributes and the content up
    // to the next td, the next row end or the end of input. The lookahead consumes nothing, so the
    // next match starts at that tag. icase also accepts upper-case tags.
    static const std::regex Cell(R"(<(td|/tr)([^>]*)>([\s\S]*?)(?=<td|</tr|$))", std::regex::icase);
    static const std::regex ColSpan(R"(colspan="?(\d+))", std::regex::icase);
    static const std::regex RowSpan(R"(rowspan="?(\d+))", std::regex::icase);
    static const std::regex Tags(R"(<[^>]*>|\s|&nbsp;)");
    std::string Out;
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Cell); It != std::sregex_iterator(); ++It) {
        const std::smatch& M = *It;
        // Group 1 is either "td" or "/tr"; a row end adds only the separator.
        if (M[1].str()[0] == '/') {
            Out += "|";
            continue;
        }
        const std::string Attributes = M[2].str();
        std::smatch Span;
        // An absent attribute means a span of 1; the quote before the digits is optional.
        const std::string Cols = std::regex_search(Attributes, Span, ColSpan) ? Span[1].str() : "1";
        const std::string Rows = std::regex_search(Attributes, Span, RowSpan) ? Span[1].str() : "1";
        // Nested markup, all whitespace and &nbsp; are stripped, so a cell `<td colspan="2"><p>a
        // b</p>` yields "ab:2:1 ".
        Out += std::regex_replace(M[3].str(), Tags, "") + ":" + Cols + ":" + Rows + " ";
    }
    return Out;
}

TEST(TableInterchange, LibreOfficeReadsMergedCellsOfOurRTF)
{
    if (!HasProgram("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (scripts/install-deps installs it)";
    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(3, 3));
    const char* Texts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    for (int i = 0; i < 9; ++i)
        SetCellText(*Table->GetCell(i / 3, i % 3), Texts[i]);
    // Column span 2 from (0, 0), so "b" joins "a".
    Table->MergeCells(0, 0, 2, 1, true);
    // Row span 2 from (1, 2), so "i" joins "f".
    Table->MergeCells(1, 2, 1, 2, true);
    TMemoryStream Rtf;
    ASSERT_TRUE(WriteRTFBody(Doc, Rtf, clNone, false));

    // The process id keeps parallel runs apart, and removing the directory first clears anything
    // an earlier run left behind.
    const fs::path Dir = fs::temp_directory_path() / ("qvx-table-interchange-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "out");
    std::ofstream(Dir / "table.rtf", std::ios::binary) << Rtf.Bytes();
    // HOME and UserInstallation inside the directory give soffice a fresh profile of its own;
    // timeout bounds a hung conversion to 300 seconds.
    const int Status =
        RunCommand("cd " + Quoted(Dir) + " && HOME=" + Quoted(Dir) +
                   " timeout 300 soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                   " --headless --convert-to html --outdir " + Quoted(Dir / "out") + " " +
                   Quoted(Dir / "table.rtf") + " > /dev/null 2>&1");
    std::stringstream Html;
    Html << std::ifstream(Dir / "out" / "table.html", std::ios::binary).rdbuf();
    // The directory is removed before the assertion so a failed conversion leaves nothing behind;
    // the HTML has already been read into memory.
    fs::remove_all(Dir);
    ASSERT_EQ(Status, 0);
    // Merged texts join the main cell: "ab" spans two columns, "fi" two rows.
    EXPECT_EQ(CellLayout(Html.str()), "ab:2:1 c:1:1 |d:1:1 e:1:1 fi:1:2 |g:1:1 h:1:1 |") << Html.str();
}

} // namespace
