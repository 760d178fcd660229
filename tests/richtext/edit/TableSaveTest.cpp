/*
 * Checks how tables are written and read: DVF text and binary records, RTF rows and cell edges,
 * HTML attributes, plain text, and the table component stream that TWriter produces and
 * ReadTableComponent parses. TableSave gives each test a TTableTestDocument and a helper that
 * writes the RTF body. TableSaveMixedFonts adds two text styles and a no-wrap paragraph style and
 * builds tables from them. Several helpers build component streams by hand with TWriter, so the
 * reader can be fed nested hex bodies, wrong cell counts and refused properties. The tests also
 * check that bad input fails without changing the document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/object/Writer.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVTableSW.h"
#include "richtext/support/HexCodec.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TableSave : public ::testing::Test {
protected:
    std::string RTF()
    {
        TMemoryStream Stream;
        // The EXPECT flags a failed write but still returns whatever bytes were written, so the
        // caller's find checks report what came out.
        EXPECT_TRUE(WriteRTFBody(Doc, Stream, clNone, false));
        return Stream.Bytes();
    }

    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
};

TEST_F(TableSave, DVFRecordHeaderEndsWithABlank)
{
    Doc.Add(Doc.NewTable(1, 1));
    const std::string Dvf = Doc.SaveDVF();
    // Checks that the table record's header line ends with a space, followed by an empty line and
    // then the line "1".
    EXPECT_NE(Dvf.find("-60 3 0 0 0 0 \r\n\r\n1\r\n"), std::string::npos) << Dvf;
}

TEST_F(TableSave, NeverLaidOutTableWritesRTFForSixHundredPixels)
{
    Doc.Add(Doc.NewTable(1, 1));
    const std::string Rtf = RTF();
    // A table that was never laid out still gets a row definition and cell edges. The expected
    // strings are fixed by the test name's 600-pixel layout.
    EXPECT_NE(Rtf.find("\\trowd\\trgaph30\\trleft0\\itap1"), std::string::npos) << Rtf;
    EXPECT_NE(Rtf.find("\\cellx8955"), std::string::npos) << Rtf;
}

TEST_F(TableSave, RTFOfMergedCells)
{
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(2, 2));
    // Arguments are row, column, column span, row span, so this merges the first column's two
    // rows. RTF marks the first merged cell and the one continuing it.
    Table->MergeCells(0, 0, 1, 2, true);
    const std::string Rtf = RTF();
    EXPECT_NE(Rtf.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(Rtf.find("\\clvmrg"), std::string::npos);
}

// Tables of text in several faces, sizes and styles, with cells merged across and down, one cell of
// no-wrap text (its text width sets a minimum), a pixel and a percentage column, and, in the last
// table, a table nested in a cell.
class TableSaveMixedFonts : public TableSave {
protected:
    void SetUp() override
    {
        TFontInfo* Serif = Doc.Style->TextStyles()->Add();
        Serif->SetFontName("Times New Roman");
        Serif->SetSize(14);
        Serif->SetStyle({fsBold});
        TFontInfo* Mono = Doc.Style->TextStyles()->Add();
        Mono->SetFontName("Courier New");
        Mono->SetSize(9);
        Mono->SetStyle({fsItalic});
        Doc.Style->ParaStyles()->Add()->SetOptions({dvpaoNoWrap});
        // Two text styles were just added, so FirstOwnStyle is the serif one and FirstOwnStyle + 1
        // the mono one. NoWrapPara is the paragraph style added last.
        FirstOwnStyle = Doc.Style->TextStyles()->Count() - 2;
        NoWrapPara = Doc.Style->ParaStyles()->Count() - 1;
    }

    TDVTableItemInfo* AddMixedTable(bool WithNestedTable)
    {
        TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(3, 3));
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c) {
                TDVTableCellData& Cell = *Table->GetCell(r, c);
                Cell.Clear();
                Cell.AddTextItem("text " + std::to_string(r) + std::to_string(c), 0, 0);
                Cell.AddTextItem(" serif", FirstOwnStyle, -1);
                Cell.AddTextItem("mono", FirstOwnStyle + 1, 0);
            }
        // Cell (2, 2) is emptied and given a single no-wrap line, whose text width the layout must
        // respect.
        SetCellText(*Table->GetCell(2, 2), "");
        Table->GetCell(2, 2)->AddTextItem("a no-wrap line much wider than its share", FirstOwnStyle,
                                          NoWrapPara);
        // One pixel width and one negative (percentage) width, both set before the merges that
        // widen and lengthen those two cells.
        Table->GetCell(0, 1)->BestWidth = 80;
        Table->GetCell(1, 0)->BestWidth = -20;
        // (0, 1) spans columns 1 and 2 and (1, 0) spans rows 1 and 2, which leaves (1, 1) as an
        // unmerged host for the nested table.
        Table->MergeCells(0, 1, 2, 1, true);
        Table->MergeCells(1, 0, 1, 2, true);
        if (WithNestedTable) {
            TDVTableCellData& Host = *Table->GetCell(1, 1);
            // The nested table is parented to the host cell and given ParaNo 0 before the host
            // takes ownership with AddItem.
            auto Nested = std::make_unique<TDVTableItemInfo>(1, 2, &Host);
            Nested->ParaNo = 0;
            SetCellText(*Nested->GetCell(0, 0), "nested");
            Nested->GetCell(0, 1)->AddTextItem("in serif", FirstOwnStyle, 0);
            Host.AddItem("", Nested.release());
        }
        return Table;
    }

    int32_t FirstOwnStyle = 0;
    int32_t NoWrapPara = 0;
};

// The cell edges of a table never laid out come from its columns alone: writing formats no cell, so
// no font is looked up for cells of wrapping text, however many tables and cells there are.
TEST_F(TableSaveMixedFonts, RTFOfTablesNeverLaidOutLooksUpNoFontForWrappingText)
{
    for (int i = 0; i < 5; ++i) {
        TDVTableItemInfo* Table = AddMixedTable(false);
        // Cell (2, 2) is overwritten with short wrapping text, so none of the five tables has a
        // no-wrap cell that would need measuring.
        SetCellText(*Table->GetCell(2, 2), "wraps");
    }
    // The font count before and after writing must be equal: writing the RTF may not realize any
    // new font.
    const uint64_t Before = RealizedFontCount();
    const std::string Rtf = RTF();
    EXPECT_EQ(RealizedFontCount() - Before, 0u);
    EXPECT_NE(Rtf.find("\\cellx"), std::string::npos) << Rtf;
}

// What a table never laid out writes is what it writes once laid out whole for 600 pixels.
TEST_F(TableSaveMixedFonts, RTFOfATableNeverLaidOutEqualsTheRTFOfItsLayoutForSixHundredPixels)
{
    std::vector<TDVTableItemInfo*> Tables{AddMixedTable(false), AddMixedTable(true)};
    const std::string Measured = RTF();
    for (TDVTableItemInfo* Table : Tables)
        Table->LayoutForWidth(600, *Doc.GetFormatCanvas(), true);
    EXPECT_EQ(Measured, RTF());
    // The no-wrap line widened its column beyond an even share.
    EXPECT_GT(Tables[0]->FormattingInfo().ColWidths[2], Tables[0]->FormattingInfo().ColWidths[1]);
}

// Links in cells keep the numbers their document gave them when the table is written: measuring the
// table for its cell edges does not format (and renumber) the cells.
TEST_F(TableSave, RTFOfLinksInCellsOfATableNeverLaidOutKeepsTheirTargets)
{
    class TLinkedDocument : public TTableTestDocument {
    public:
        // Each link id becomes its own URL, so the RTF shows which id each cell's link kept.
        void DoURLNeeded(int32_t Id, std::string& URL) override { URL = "http://link" + std::to_string(Id); }
    } Linked;
    constexpr int32_t JumpStyle = 4;
    TDVTableItemInfo* Table = Linked.Add(Linked.NewTable(1, 2));
    for (int32_t c = 0; c < 2; ++c) {
        TDVTableCellData& Cell = *Table->GetCell(0, c);
        Cell.Clear();
        Cell.AddTextItem("link", JumpStyle, 0);
        // The two cells get ids 5 and 6. If the cells were renumbered while being measured, these
        // URLs would not appear.
        Cell.GetItem(0)->JumpID = 5 + c;
    }
    TMemoryStream Stream;
    ASSERT_TRUE(WriteRTFBody(Linked, Stream, clNone, false));
    const std::string Rtf = Stream.Bytes();
    EXPECT_NE(Rtf.find("HYPERLINK \"http://link5\""), std::string::npos) << Rtf;
    EXPECT_NE(Rtf.find("HYPERLINK \"http://link6\""), std::string::npos) << Rtf;
}

// A table's rows carry its paragraph words: no empty paragraph start (\itap0) comes before the
// first row, and outer rows stand without a group each; nested rows keep their properties group.
TEST_F(TableSave, RTFRowsOfAnOuterTableStandWithoutGroupsOrAParagraphStartBeforeThem)
{
    Doc.AddTextItem("before", 0, 0);
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(2, 1));
    auto Nested = std::make_unique<TDVTableItemInfo>(1, 1, Table->GetCell(0, 0));
    Nested->ParaNo = 0;
    Table->GetCell(0, 0)->AddItem("", Nested.release());
    Doc.AddTextItem("after", 0, 0);
    const std::string Rtf = RTF();
    const size_t FirstRow = Rtf.find("\\trowd");
    ASSERT_NE(FirstRow, std::string::npos) << Rtf;
    const size_t Before = Rtf.find("before");
    ASSERT_LT(Before, FirstRow) << Rtf;
    // The text between "before" and the first row must be exactly the paragraph end, with no extra
    // paragraph start before the table.
    EXPECT_EQ(Rtf.substr(Before, FirstRow - Before), "before\r\n\\plain\\par") << Rtf;
    EXPECT_EQ(Rtf.find("{\\trowd"), std::string::npos) << Rtf;
    EXPECT_NE(Rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos) << Rtf;
    EXPECT_NE(Rtf.find("\\nestrow}"), std::string::npos) << Rtf;
    // Two outer rows, neither closed by a group end.
    size_t Rows = 0;
    // Counts every \row control word. Nested rows end in \nestrow, which this search does not
    // match, so only the two outer rows are counted.
    for (size_t At = Rtf.find("\\row"); At != std::string::npos; At = Rtf.find("\\row", At + 1)) {
        ++Rows;
        EXPECT_NE(Rtf.compare(At, 5, "\\row}"), 0) << Rtf;
    }
    EXPECT_EQ(Rows, 2u);
}

TEST_F(TableSave, PlainTextJoinsCellsWithSeparators)
{
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(2, 2));
    const char* Texts[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        SetCellText(*Table->GetCell(i / 2, i % 2), Texts[i]);
    // With this table's separators every cell ends in \r\n, row and column alike, so the 2 x 2
    // grid gives four lines.
    EXPECT_EQ(Table->AsText(80, &Doc, "", "", false, false), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(TableSave, HTMLLeavesDefaultsOut)
{
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(1, 1));
    // BestWidth -30 is written as width="30%". Cellpadding is left out at its default, and the
    // empty cell is filled with &nbsp;.
    Table->GetCell(0, 0)->BestWidth = -30;
    TMemoryStream Stream;
    TDVHTMLWriteState State;
    State.DVStyle = Doc.Style.get();
    Table->SaveToHTML(Stream, State, &Doc, 0);
    const std::string Html = Stream.Bytes();
    EXPECT_NE(Html.find("<TR valign=\"top\">"), std::string::npos) << Html;
    EXPECT_NE(Html.find("width=\"30%\""), std::string::npos) << Html;
    EXPECT_EQ(Html.find("cellpadding"), std::string::npos) << Html;
    EXPECT_NE(Html.find("&nbsp;"), std::string::npos) << Html;
}

// Negative spacings (borders drawn over each other) have no HTML form: the attribute is never below 0.
TEST_F(TableSave, HTMLCellSpacingIsNeverNegative)
{
    struct Case {
        int32_t V, H;
        const char* Attribute;
    };
    // Spacings -1/-1 and -3/1 give 0, spacings 4 and 6 give 5, and 2/2 writes no attribute at all.
    for (const Case& C : {Case{-1, -1, " cellspacing=\"0\""}, Case{-3, 1, " cellspacing=\"0\""},
                          Case{4, 6, " cellspacing=\"5\""}, Case{2, 2, ""}}) {
        TTableTestDocument Local;
        TDVTableItemInfo* Table = Local.Add(Local.NewTable(1, 1));
        Table->CellVSpacing = C.V;
        Table->CellHSpacing = C.H;
        TMemoryStream Stream;
        TDVHTMLWriteState State;
        State.DVStyle = Local.Style.get();
        Table->SaveToHTML(Stream, State, &Local, 0);
        const std::string Html = Stream.Bytes();
        const size_t At = Html.find(" cellspacing=");
        const std::string Written =
            At == std::string::npos ? "" : Html.substr(At, Html.find_first_of(" >", At + 1) - At);
        EXPECT_EQ(Written, C.Attribute) << C.V << " " << C.H;
    }
}

// The DVF a table was saved as before its cells' contents were written with raw bodies: every
// level a hex line, so that each level is the hex of the hex of the one inside it.
std::string HexAtEveryLevel(int32_t Depth)
{
    // Innermost cell body holding the text "deep"; every loop round wraps the current body in one
    // more table level.
    std::string Cell = "-8 1 2\r\n0 1 0 0 0 0\r\ndeep\r\n";
    for (int32_t Level = 0; Level < Depth; ++Level) {
        TMemoryStream Stream;
        TWriter Writer(Stream);
        Writer.WriteSignature();
        Writer.WriteStr("TDVTableSW");
        Writer.WriteStr("");
        Writer.WriteStr("C");
        Writer.WriteInteger(1);
        Writer.WriteInteger(1);
        Writer.WriteListBegin();
        Writer.WriteInteger(1);
        Writer.WriteInteger(1);
        Writer.WriteStr("TD");
        Writer.WriteStr("");
        Writer.WriteStr("C.Data");
        // The previous level's body goes into the cell's Data property as a binary value prefixed
        // with its length.
        Writer.WriteBinary([&](TStream& Data) {
            Data.WriteUInt32(static_cast<uint32_t>(Cell.size()));
            Data.WriteString(Cell);
        });
        Writer.WriteListEnd();
        Writer.WriteListEnd();
        Writer.WriteListEnd();
        Writer.WriteListEnd();
        Writer.WriteListEnd();
        // The whole component stream is hex-encoded behind a table record header and becomes the
        // next level's cell body. Hex doubles the bytes, so the size grows at least twofold per
        // level.
        Cell = "-8 1 2\r\n-60 3 0 0 0 0 \r\n\r\n1\r\n" + HexEncodeString(Stream.Bytes()) + "\r\n";
    }
    return Cell;
}

TEST_F(TableSave, NestedTablesWrittenHexAtEveryLevelStillReadAndSaveInLinearSize)
{
    // Depth 4 is stored at index 0 and depth 8 at index 1, by Depth / 8.
    std::string Saved[2];
    for (int32_t Depth : {4, 8}) {
        TTableTestDocument Read;
        ASSERT_TRUE(Read.LoadDVF(HexAtEveryLevel(Depth))) << Depth;
        TCustomDVData* Current = &Read;
        for (int32_t Level = 0; Level < Depth; ++Level) {
            // Walks down through cell (0, 0) of each level; every level must have read back as a
            // table.
            auto* Table = dynamic_cast<TDVTableItemInfo*>(Current->GetItem(0));
            ASSERT_NE(Table, nullptr) << Level;
            Current = Table->GetCell(0, 0);
        }
        EXPECT_EQ(Current->GetItemText(0), "deep");
        // Saved again, only the outermost table is hex text: the inner ones are raw inside it.
        Saved[Depth / 8] = Read.SaveDVF();
        TTableTestDocument Again;
        ASSERT_TRUE(Again.LoadDVF(Saved[Depth / 8]));
        // A second load and save gives the same bytes, so the re-saved form is stable.
        EXPECT_EQ(Again.SaveDVF(), Saved[Depth / 8]);
    }
    // Twice the depth must stay under two and a half times the size, while the hex-at-every-level
    // input grows more than tenfold.
    EXPECT_LT(Saved[1].size(), Saved[0].size() * 5 / 2);
    EXPECT_GT(HexAtEveryLevel(8).size(), HexAtEveryLevel(4).size() * 10);
}

// A table with merges, a nested table, changed properties and row alignments.
TDVTableItemInfo* BuildRichTable(TTableTestDocument& Doc)
{
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(3, 3));
    // The top-left cell spans two columns and cell (1, 2) spans two rows, which the round trip
    // checks as ColSpan 2 and RowSpan 2.
    Table->MergeCells(0, 0, 2, 1, true);
    Table->MergeCells(1, 2, 1, 2, true);
    Table->BorderWidth = 2;
    Table->CellPadding = 4;
    Table->BorderStyle = dvtbColor;
    Table->Options = Table->Options + dvtoHideGridLines;
    Table->TextColSeparator = "|";
    Table->Rows().GetRow(1)->VAlign = dvcBottom;
    TDVTableCellData& Cell = *Table->GetCell(1, 0);
    Cell.Color = clYellow;
    Cell.BestWidth = -25;
    Cell.VisibleBorders()->SetLeft(false);
    SetCellText(*Table->GetCell(2, 1), "text");
    auto Nested = std::make_unique<TDVTableItemInfo>(1, 2, Table->GetCell(0, 0));
    SetCellText(*Nested->GetCell(0, 1), "inner");
    Nested->ParaNo = 0;
    Table->GetCell(0, 0)->AddItem("", Nested.release());
    return Table;
}

TEST_F(TableSave, DVFRoundTripsHexAndBinary)
{
    // The same table is run through once in the hex form and once with dvfoSaveBinary. The reader
    // is given the same options as the writer.
    for (bool Binary : {false, true}) {
        TTableTestDocument Source;
        if (Binary)
            Source.DVFOptions = Source.DVFOptions + dvfoSaveBinary;
        BuildRichTable(Source);
        const std::string Saved = Source.SaveDVF();
        TTableTestDocument Target;
        Target.DVFOptions = Source.DVFOptions;
        ASSERT_TRUE(Target.LoadDVF(Saved)) << Binary;
        ASSERT_EQ(Target.ItemCount(), 1);
        auto* Read = dynamic_cast<TDVTableItemInfo*>(Target.GetItem(0));
        ASSERT_NE(Read, nullptr);
        EXPECT_TRUE(Read->Rows().IsWellFormed());
        EXPECT_EQ(Read->GetCell(0, 0)->ColSpan, 2);
        EXPECT_EQ(Read->GetCell(1, 2)->RowSpan, 2);
        EXPECT_EQ(Read->Rows().GetRow(1)->VAlign, dvcBottom);
        EXPECT_EQ(Read->GetCell(1, 0)->Color, clYellow);
        EXPECT_FALSE(Read->GetCell(1, 0)->VisibleBorders()->Left());
        EXPECT_EQ(Read->TextColSeparator, "|");
        // Saving what was read must reproduce the original bytes exactly.
        EXPECT_EQ(Target.SaveDVF(), Saved) << Binary;
    }
}

TEST_F(TableSave, DefaultTableWritesOnlyTheSeparators)
{
    TDVTableItemInfo* Table = Doc.Add(Doc.NewTable(1, 1));
    TMemoryStream Stream;
    // A default 1 x 1 table writes only its two separator properties: no options, no row
    // alignments and no cell data.
    WriteTableComponent(Stream, *Table);
    const std::string& Bytes = Stream.Bytes();
    EXPECT_NE(Bytes.find("T.TextRowSeparator"), std::string::npos);
    EXPECT_NE(Bytes.find("T.TextColSeparator"), std::string::npos);
    EXPECT_EQ(Bytes.find("T.Options"), std::string::npos);
    EXPECT_EQ(Bytes.find("RowVAlign"), std::string::npos);
    EXPECT_EQ(Bytes.find("Data"), std::string::npos);
}

// A table stream whose "C" value holds Cells cell records for a 1 x 2 grid.
std::string StreamWithCells(int Cells)
{
    TMemoryStream Stream;
    TWriter Writer(Stream);
    Writer.WriteSignature();
    Writer.WriteStr("TDVTableSW");
    Writer.WriteStr("");
    Writer.WriteStr("C");
    // Grid size 1 by 2, so exactly two cell records match it.
    Writer.WriteInteger(1);
    Writer.WriteInteger(2);
    Writer.WriteListBegin();
    for (int i = 0; i < Cells; ++i) {
        // Each cell record is two integers, the name "TD", an empty string, and two list ends with
        // no properties between them.
        Writer.WriteInteger(1);
        Writer.WriteInteger(1);
        Writer.WriteStr("TD");
        Writer.WriteStr("");
        Writer.WriteListEnd();
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
    Writer.WriteListEnd();
    Writer.WriteListEnd();
    return Stream.Bytes();
}

TEST_F(TableSave, WrongNumberOfCellRecordsFailsTheRead)
{
    // One record too few and one too many both raise EReadError naming the end of the cells list.
    for (int Cells : {1, 3}) {
        auto Table = Doc.NewTable(1, 1);
        try {
            ReadTableComponent(StreamWithCells(Cells), *Table);
            ADD_FAILURE() << Cells;
        } catch (const EReadError& E) {
            EXPECT_NE(std::string(E.Message()).find("Wrong end of cells list"), std::string::npos)
                << E.Message();
        }
    }
    auto Table = Doc.NewTable(1, 1);
    // The correct count reads, and the 1 x 1 table takes the stream's two columns.
    ReadTableComponent(StreamWithCells(2), *Table);
    EXPECT_EQ(Table->ColCount(), 2);
}

TEST_F(TableSave, HostileTableDVFLeavesTheDocumentUnchanged)
{
    Doc.AddTextItem("kept", 0, 0);
    const std::string Before = Doc.SaveDVF();
    const std::string Header = "-60 3 0 0 0 0 \r\n\r\n1\r\n";
    // Three malformed table records follow the same header: text that is not hex, a component with
    // three cells for a 1 x 2 grid, and a short malformed stream.
    const std::string Bad[] = {
        Header + "ZZ\r\n",
        Header + HexEncodeString(StreamWithCells(3)) + "\r\n",
        Header + HexEncodeString("TPF0\x02TD\x00\x00\x00") + "\r\n",
    };
    for (const std::string& Dvf : Bad) {
        EXPECT_FALSE(Doc.LoadDVF(Dvf));
        // Each failed load must leave the document's saved bytes exactly as they were before it.
        EXPECT_EQ(Doc.SaveDVF(), Before);
    }
}

TEST_F(TableSave, EventsAndUnknownPropertiesAreRefused)
{
    for (const char* Name : {"T.OnCellEditing", "T.Nonsense"}) {
        TMemoryStream Stream;
        TWriter Writer(Stream);
        Writer.WriteSignature();
        Writer.WriteStr("TDVTableSW");
        Writer.WriteStr("");
        Writer.WriteStr(Name);
        // Both names get a nil value; the reader must throw for an event name and for an unknown
        // property alike.
        Writer.WriteIdent("nil");
        Writer.WriteListEnd();
        Writer.WriteListEnd();
        auto Table = Doc.NewTable(1, 1);
        EXPECT_THROW(ReadTableComponent(Stream.Bytes(), *Table), EReadError) << Name;
    }
}

TEST_F(TableSave, DeepNestingIsRefused)
{
    // Tables one deeper than the limit: the reader stops at the limit.
    auto Outer = Doc.NewTable(1, 1);
    TDVTableItemInfo* Current = Outer.get();
    // MaxTableNesting tables go inside Outer, so the document nests one level deeper than the
    // limit.
    for (int i = 0; i < MaxTableNesting; ++i) {
        auto Inner = std::make_unique<TDVTableItemInfo>(1, 1, Current->GetCell(0, 0));
        TDVTableItemInfo* Next = Inner.get();
        Inner->ParaNo = 0;
        Current->GetCell(0, 0)->AddItem("", Inner.release());
        Current = Next;
    }
    Doc.Add(std::move(Outer));
    const std::string Saved = Doc.SaveDVF();
    TTableTestDocument Target;
    Target.DVFOptions = Doc.DVFOptions;
    EXPECT_FALSE(Target.LoadDVF(Saved));
    // The refused load adds nothing to Target.
    EXPECT_EQ(Target.ItemCount(), 0);
}

} // namespace
