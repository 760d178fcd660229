// Tables written by the engine's RTF writer keep their cells inside the table when read again, by
// our reader through the bridge and by LibreOffice.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "richtext/core/RTFWriter.h"
#include "tests/richtext/edit/TableTestData.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"
#include "tests/richtext/rtf/bridge/DocumentDescription.h"
#include "tests/richtext/rtf/bridge/InterchangeSupport.h"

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

std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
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
    EXPECT_NE(RTF.find("\\trowd\\trgaph30\\trleft0\\itap1"), std::string::npos) << RTF;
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
    if (!Installed("soffice"))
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

namespace {

// How AbiWord reads our RTF of Source: the exit status of its conversion to HTML and the tables of
// the page (TableStructure).
struct TAbiWordReading {
    int Status = -1;
    std::string Tables;
};

TAbiWordReading ReadByAbiWord(TTableTestDocument& Source)
{
    const fs::path Dir = fs::temp_directory_path() / ("qvx-bridge-abiword-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    std::ofstream(Dir / "table.rtf", std::ios::binary) << WrittenRTF(Source);
    TAbiWordReading Reading;
    Reading.Status = RunCommand("cd " + Quoted(Dir) + " && HOME=" + Quoted(Dir) +
                                " timeout 120 abiword --to=html table.rtf > abiword.log 2>&1");
    std::stringstream Html;
    Html << std::ifstream(Dir / "table.html", std::ios::binary).rdbuf();
    Reading.Tables = TableStructure(Html.str());
    fs::remove_all(Dir);
    return Reading;
}

// A 3 x 2 table between two paragraphs, its cells "a1" to "b3".
TDVTableItemInfo* AddPlainTable(TTableTestDocument& Doc)
{
    Doc.AddTextItem("before", 0, 0);
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(3, 2));
    const char* Texts[] = {"a1", "b1", "a2", "b2", "a3", "b3"};
    for (int i = 0; i < 6; ++i)
        SetCellText(*Table->GetCell(i / 2, i % 2), Texts[i]);
    Doc.AddTextItem("after", 0, 0);
    return Table;
}

} // namespace

TEST_F(TableRTF, AbiWordReadsThePlainTableAsOneTableOfThreeRows)
{
    if (!Installed("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    AddPlainTable(Source);
    const TAbiWordReading Reading = ReadByAbiWord(Source);
    ASSERT_EQ(Reading.Status, 0);
    EXPECT_EQ(Reading.Tables, "before {[(a1)(b1)][(a2)(b2)][(a3)(b3)]} after");
}

TEST_F(TableRTF, AbiWordOpensATableWhoseFirstColumnIsMergedDownwards)
{
    if (!Installed("abiword"))
        GTEST_SKIP() << "AbiWord is not installed (scripts/install-deps installs it)";
    AddPlainTable(Source)->MergeCells(0, 0, 1, 2, true);
    const TAbiWordReading Reading = ReadByAbiWord(Source);
    ASSERT_EQ(Reading.Status, 0);
    // The merged texts join the main cell, which spans two rows.
    EXPECT_EQ(Reading.Tables, "before {[(1x2 a1 a2)(b1)][(b2)][(a3)(b3)]} after");
}
