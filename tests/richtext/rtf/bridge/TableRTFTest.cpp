// Tables written by the engine's RTF writer keep their cells inside the table when read again, by
// our reader through the bridge and by LibreOffice.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "richtext/core/RTFWriter.h"
#include "tests/richtext/edit/TableTestData.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"
#include "tests/richtext/rtf/bridge/DocumentDescription.h"

namespace {

namespace fs = std::filesystem;

// Before and after a 3 x 3 table whose top row is one cell over two columns and whose last column
// merges rows 1 and 2; cell (0,0) holds two paragraphs and a 2 x 2 table with a merged row.
void BuildTables(TTableTestDocument& Doc)
{
    Doc.AddTextItem("before", 0, 0);
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(3, 3));
    const char* Texts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    for (int i = 0; i < 9; ++i)
        SetCellText(*Table->GetCell(i / 3, i % 3), Texts[i]);
    Table->MergeCells(0, 0, 2, 1, true);
    Table->MergeCells(1, 2, 1, 2, true);
    TDVTableCellData& Outer = *Table->GetCell(0, 0);
    Outer.AddTextItem("second paragraph", 0, 0);
    auto Nested = std::make_unique<TDVTableItemInfo>(2, 2, &Outer);
    SetCellText(*Nested->GetCell(0, 0), "inner top");
    SetCellText(*Nested->GetCell(1, 0), "inner left");
    SetCellText(*Nested->GetCell(1, 1), "inner right");
    Nested->MergeCells(0, 0, 2, 1, true);
    Nested->ParaNo = 0;
    Outer.AddItem("", Nested.release());
    Doc.AddTextItem("after", 0, 0);
}

std::string WrittenRTF(TTableTestDocument& Doc)
{
    TMemoryStream Stream;
    EXPECT_TRUE(WriteRTFBody(Doc, Stream, clNone, false));
    return Stream.Bytes();
}

int RunCommand(const std::string& Command)
{
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
}

// The tables of an HTML page with their texts: "{" and "}" around a table, "[" and "]" around a
// row, "(" and ")" around a cell, whose spans other than 1 come first as "colsxrows".
std::string TableStructure(const std::string& Html)
{
    static const std::regex Token(R"(<(/?)(table|tr|td|th)\b([^>]*)>|<head[\s\S]*?</head>|<[^>]*>|([^<]+))",
                                  std::regex::icase);
    static const std::regex ColSpan(R"(colspan="?(\d+))", std::regex::icase);
    static const std::regex RowSpan(R"(rowspan="?(\d+))", std::regex::icase);
    std::string Out;
    const auto Append = [&](const std::string& Piece, bool Spaced) {
        if (Spaced && !Out.empty() && Out.back() != '{' && Out.back() != '[' && Out.back() != '(')
            Out += ' ';
        Out += Piece;
    };
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Token); It != std::sregex_iterator();
         ++It) {
        const std::smatch& M = *It;
        if (M[4].matched) {
            std::string Text = std::regex_replace(M[4].str(), std::regex(R"(&nbsp;|\s+)"), " ");
            Text = std::regex_replace(Text, std::regex("^ +| +$"), "");
            if (!Text.empty())
                Append(Text, true);
            continue;
        }
        if (!M[2].matched)
            continue;
        const bool Closing = !M[1].str().empty();
        const char Tag = static_cast<char>(std::tolower(M[2].str()[1]));
        if (Tag == 'a') // table
            Append(Closing ? "}" : "{", !Closing);
        else if (Tag == 'r') // tr
            Out += Closing ? "]" : "[";
        else if (Closing)
            Out += ")";
        else {
            std::smatch Span;
            const std::string Attributes = M[3].str();
            const std::string Cols = std::regex_search(Attributes, Span, ColSpan) ? Span[1].str() : "1";
            const std::string Rows = std::regex_search(Attributes, Span, RowSpan) ? Span[1].str() : "1";
            Out += "(";
            if (Cols != "1" || Rows != "1")
                Out += Cols + "x" + Rows;
        }
    }
    return Out;
}

class TableRTF : public ::testing::Test {
protected:
    TFixedMetricsScope Fixed;
    TTableTestDocument Source;
};

} // namespace

TEST_F(TableRTF, OurReaderReadsBackTheGridsAndTheCellTexts)
{
    BuildTables(Source);
    const std::string RTF = WrittenRTF(Source);
    // The row definition the table has always written stays as it was.
    EXPECT_NE(RTF.find("{\\trowd\\trgaph30\\trleft0\\itap1"), std::string::npos) << RTF;
    EXPECT_NE(RTF.find("\\cellx8955"), std::string::npos) << RTF;

    TBridgeDocument Read;
    ASSERT_EQ(Read.Read(RTF, dvrsAddIfNeeded), 0);
    EXPECT_EQ(DescribeDocument(Read.Data), DescribeDocument(Source)) << RTF;
}

TEST_F(TableRTF, TextAfterATableInACellStaysInThatCell)
{
    BuildTables(Source);
    auto& Outer = *static_cast<TDVTableItemInfo*>(Source.GetItem(1))->GetCell(0, 0);
    Outer.AddTextItem("below the inner table", 0, 0);
    TBridgeDocument Read;
    ASSERT_EQ(Read.Read(WrittenRTF(Source), dvrsAddIfNeeded), 0);
    EXPECT_EQ(DescribeDocument(Read.Data), DescribeDocument(Source));
}

TEST_F(TableRTF, LibreOfficeReadsTheCellsInsideTheTable)
{
    if (RunCommand("command -v soffice > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (scripts/install-deps installs it)";
    BuildTables(Source);
    const fs::path Dir = fs::temp_directory_path() / ("qvx-bridge-table-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "out");
    std::ofstream(Dir / "table.rtf", std::ios::binary) << WrittenRTF(Source);
    const int Status =
        RunCommand("cd " + Quoted(Dir) + " && HOME=" + Quoted(Dir) +
                   " timeout 300 soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                   " --headless --convert-to html --outdir " + Quoted(Dir / "out") + " " +
                   Quoted(Dir / "table.rtf") + " > /dev/null 2>&1");
    std::stringstream Html;
    Html << std::ifstream(Dir / "out" / "table.html", std::ios::binary).rdbuf();
    fs::remove_all(Dir);
    ASSERT_EQ(Status, 0);
    // Merged slots join their texts into the main cell ("a b"); the nested table stays in its cell.
    EXPECT_EQ(TableStructure(Html.str()),
              "before {[(2x1 a b second paragraph {[(2x1 inner top)][(inner left)(inner right)]})(c)]"
              "[(d)(e)(1x2 f i)][(g)(h)]} after")
        << Html.str();
}
