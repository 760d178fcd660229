// A document made of what RTF carries, written by the engine's RTF writer and read back through the
// bridge into a document with the same style sheet.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "tests/richtext/edit/MarkerWalk.h"

namespace {

// Text styles that differ in what RTF carries: plain, bold, italic red serif, superscript,
// underlined on yellow, a link.
void FillSheet(TDVStyle& Sheet)
{
    // Text style indices must be known in advance, so every text style after the first is deleted
    // and five are appended. That gives 0 plain, 1 bold, 2 italic red serif, 3 raised, 4
    // underlined on yellow and 5 the link. BuildDocument, AddTables and AddLink use these numbers.
    Sheet.LoadDefaultTextStyles();
    Sheet.LoadDefaultParaStyles();
    TFontInfos& Text = *Sheet.TextStyles();
    while (Text.Count() > 1)
        Text.Delete(Text.Count() - 1);
    const auto AddText = [&](const char* Face, int32_t Size, TFontStyles Style, TColor Color) -> TFontInfo& {
        TFontInfo& Added = *Text.Add();
        Added.SetFontName(Face);
        Added.SetSize(Size);
        Added.SetStyle(Style);
        Added.SetColor(Color);
        return Added;
    };
    AddText("Arial", 10, {fsBold}, clWindowText);
    AddText("Times New Roman", 12, {fsItalic}, clRed);
    AddText("Arial", 10, {}, clWindowText).SetVShift(45);
    AddText("Courier New", 9, {fsUnderline}, clWindowText).SetBackColor(clYellow);
    AddText("Arial", 10, {fsUnderline}, clBlue).SetJump(true);

    // Paragraph styles are not trimmed, so Indented and Framed are appended after the default
    // paragraph styles.
    TParaInfos& Paras = *Sheet.ParaStyles();
    TParaInfo& Indented = *Paras.Add();
    Indented.SetLeftIndent(24);
    Indented.SetFirstIndent(-12);
    Indented.SetSpaceBefore(10);
    Indented.SetSpaceAfter(5);
    TParaInfo& Framed = *Paras.Add();
    Framed.SetAlignment(dvaRight);
    Framed.Border()->SetStyle(dvbSingle);
    Framed.Border()->SetWidth(1);
    Framed.Border()->VisibleBorders()->SetAll(true);

    // One list style with three levels: decimal, lower alpha and bullet. The placeholder number
    // follows the level, so level 1 gets "%1:s.". Indents also grow by level: level 0 has left
    // indent 24 and marker indent 0, and level 2 has 72 and 48.
    TDVListInfo& List = *Sheet.ListStyles()->Add();
    const TDVListType Types[] = {dvlstDecimal, dvlstLowerAlpha, dvlstBullet};
    for (int32_t l = 0; l < 3; ++l) {
        TDVListLevel& Level = *List.Levels()->Add();
        Level.SetListType(Types[l]);
        Level.SetFormatString(Types[l] == dvlstBullet ? std::string("\xB7")
                                                      : "%" + std::to_string(l) + ":s.");
        Level.SetLeftIndent(24 * (l + 1));
        Level.SetMarkerIndent(24 * l);
        Level.SetFirstIndent(0);
    }
}

// The picture's JPEG bytes are later compared as item text after reading, so they must come back
// unchanged.
std::string SmallJpeg(int32_t Width, int32_t Height)
{
    TBitmap Bitmap(Width, Height);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Bitmap);
    return Jpeg.Data();
}

// A viewer whose links keep their targets in string tags.
struct TLinkedView {
    // Because of dvoTagsArePChars, links carry their targets as string tags. OnReadHyperlink
    // stores each read target as such a tag. OnURLNeeded answers the writer by scanning the
    // top-level items for the asked JumpID, so NumberLinks must run first; if two items share an
    // id, the later one wins.
    TLinkedView()
    {
        FillSheet(Sheet);
        View.SetStyle(&Sheet);
        View.SetOptions(View.Options() + dvoTagsArePChars);
        View.OnReadHyperlink = [](TCustomDocView*, const std::string& Target, const std::string&,
                                  TDVSaveFormat, int32_t&, TDVTag& Tag,
                                  std::string&) { Tag = TDVTag::String(Target); };
        View.OnURLNeeded = [this](TCustomDocView*, int32_t Id, std::string& URL) {
            for (int32_t i = 0; i < Data().ItemCount(); ++i)
                if (Data().GetItem(i)->JumpID == Id && Data().GetItem(i)->ItemTag().Text)
                    URL = *Data().GetItem(i)->ItemTag().Text;
        };
    }
    // Clear runs while View and Sheet are both alive, because the members are destroyed View
    // first, then Sheet.
    ~TLinkedView() { Data().Clear(); }

    TCustomDVData& Data() { return *View.DVData(); }

    // Links get their own jump numbers, as formatting would give them.
    void NumberLinks()
    {
        // Only top-level items with a string tag get numbers, counting 0, 1, … in item order;
        // untagged items keep their JumpID.
        int32_t Next = 0;
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            if (Data().GetItem(i)->ItemTag().Text)
                Data().GetItem(i)->JumpID = Next++;
    }

    std::string WriteRTF()
    {
        NumberLinks();
        // The writer is reseeded before every write, so writing one document twice gives the same
        // bytes; the fixed-point check compares two writes byte for byte.
        RandSeed(7);
        TMemoryStream Stream;
        EXPECT_TRUE(WriteRTFBody(Data(), Stream, clNone, false));
        return Stream.Bytes();
    }

    int32_t ReadRTF(const std::string& RTF)
    {
        // With dvrsAddIfNeeded the reader may add text and paragraph styles, and the round-trip
        // test checks that the sheet's counts stay unchanged. The return value is the read status,
        // where 0 is success.
        TDVRTFReaderProperties Props;
        Props.TextStyleMode = dvrsAddIfNeeded;
        Props.ParaStyleMode = dvrsAddIfNeeded;
        TMemoryStream Stream(RTF);
        int32_t ItemNo = 0;
        return Props.ReadRTFFromStream(Stream, &Data(), ItemNo);
    }

    // Sheet is declared before View so it is built first and outlives View, which holds its
    // address.
    TDVStyle Sheet{nullptr};
    TDocView View{nullptr};
};

void AddLink(TCustomDVData& Data, const std::string& Text, const std::string& Target)
{
    // Style 5 is the link style made by FillSheet, and the target is kept as the item's string
    // tag.
    Data.AddTextItemWithTag(Text, 5, -1, TDVTag::String(Target));
}

void AddMarker(TCustomDVData& Data, int32_t Level, int32_t ParaNo)
{
    auto* Marker = new TDVMarkerItemInfo(&Data, 0, Level, 1, false);
    // AddShapes recognises a marker by dvsListMarker, not by its class.
    Marker->StyleNo = dvsListMarker;
    Marker->ParaNo = ParaNo;
    Data.AddItem("", Marker);
}

void AddPicture(TCustomDVData& Data, const std::string& Jpeg)
{
    // The picture is loaded from the given bytes, so the item holds exactly the JPEG that Shape
    // compares.
    auto Graphic = std::make_unique<TJPEGImage>();
    TMemoryStream Bytes(Jpeg);
    Graphic->LoadFromStream(Bytes);
    auto* Item = new TDVGraphicItemInfo(&Data, std::move(Graphic), dvvaBaseline);
    Item->StyleNo = dvsPicture;
    Item->ParaNo = -1;
    Data.AddItem("", Item);
}

// A 3 x 3 table with a horizontal and a vertical merge, widths of each kind, styled cell text and a
// 2 x 2 table nested in its first cell.
void AddTables(TCustomDVData& Data)
{
    // Cells alternate between plain and bold text (i % 2). The two merges below match those
    // described in TableRTFTest: the top row's first two cells become one, and rows 1 and 2 of the
    // last column become one.
    auto* Table = new TDVTableItemInfo(3, 3, &Data);
    Table->ParaNo = 0;
    Data.AddItem("", Table);
    for (int32_t i = 0; i < 9; ++i) {
        TDVTableCellData& Cell = *Table->GetCell(i / 3, i % 3);
        Cell.Clear();
        Cell.AddTextItem("cell " + std::to_string(i), i % 2, 0);
    }
    Table->GetCell(1, 1)->AddTextItem(" bold", 1);
    Table->GetCell(2, 0)->AddTextItem("second paragraph", 2, 2);
    Table->MergeCells(0, 0, 2, 1, true);
    Table->MergeCells(1, 2, 1, 2, true);
    // Three different BestWidth values, one of them negative, are carried through GridOf so that
    // the read tables must reproduce each of them.
    Table->BestWidth = 500;
    Table->GetCell(1, 0)->BestWidth = 120;
    Table->GetCell(1, 1)->BestWidth = -30;

    TDVTableCellData& Outer = *Table->GetCell(0, 0);
    // The nested table belongs to cell (0,0) and follows its text "cell 0". Its merge joins rows 0
    // and 1 of column 1.
    auto* Nested = new TDVTableItemInfo(2, 2, &Outer);
    Nested->ParaNo = 0;
    for (int32_t i = 0; i < 4; ++i) {
        TDVTableCellData& Cell = *Nested->GetCell(i / 2, i % 2);
        Cell.Clear();
        Cell.AddTextItem("inner " + std::to_string(i), 0, 0);
    }
    Nested->MergeCells(0, 1, 1, 2, true);
    Outer.AddItem("", Nested);
    Data.AddTextItem("after the tables", 0, 0);
}

void BuildDocument(TCustomDVData& Data, const std::string& Jpeg)
{
    // The order of items here fixes the order of Shape's entries. The markers at levels 0, 1, 2, 0
    // each head a paragraph followed by the text "item N".
    Data.AddTextItem("plain ", 0, 0);
    Data.AddTextItem("bold ", 1);
    Data.AddTextItem("italic", 2);
    Data.AddTextItem("up", 3);
    Data.AddTextItem("indented ", 0, 2);
    Data.AddTextItem("code", 4);
    Data.AddTextItem("framed", 0, 3);
    for (int32_t Level : {0, 1, 2, 0}) {
        AddMarker(Data, Level, 0);
        Data.AddTextItem("item " + std::to_string(Level), 0);
    }
    Data.AddTextItem("see ", 0, 0);
    AddLink(Data, "the site", "http://example.cz/a");
    Data.AddTextItem(" and ", 0);
    AddLink(Data, "the page", "page.htm");
    Data.AddTextItem("picture: ", 0, 1);
    AddPicture(Data, Jpeg);
    AddTables(Data);
}

// Defaulted equality lets whole shape vectors be compared at once.
struct TItemShape {
    int32_t StyleNo;
    int32_t ParaNo;
    bool ParaStart;
    std::string Text;
    bool operator==(const TItemShape&) const = default;
};

// A table's grid: its size and width, then each slot as "[rowspan x colspan width]" or "-".
std::string GridOf(const TDVTableItemInfo& Table)
{
    // Slots for which GetCell gives null print as " -"; cells print as "[rowspan x colspan
    // width]". The merged top-left cell therefore prints as "[1x2 …]" and the next slot as " -".
    std::string Grid = std::to_string(Table.RowCount()) + "x" + std::to_string(Table.ColCount()) + " width " +
                       std::to_string(Table.BestWidth);
    for (int32_t r = 0; r < Table.RowCount(); ++r)
        for (int32_t c = 0; c < Table.ColCount(); ++c) {
            const TDVTableCellData* Cell = Table.GetCell(r, c);
            Grid += Cell ? " [" + std::to_string(Cell->RowSpan) + "x" + std::to_string(Cell->ColSpan) + " " +
                               std::to_string(Cell->BestWidth) + "]"
                         : std::string(" -");
        }
    return Grid;
}

void AddShapes(TCustomDVData& Data, const std::string& Where, std::vector<TItemShape>& Items)
{
    // The prefix accumulates through nesting: the nested table's top-right cell yields "cell 0,0:
    // cell 0,1: inner 1".
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Data.GetItem(i);
        std::string Text = std::string(Data.GetItemText(i));
        const auto* Table = dynamic_cast<const TDVTableItemInfo*>(Item);
        if (Item->StyleNo == dvsListMarker) {
            const auto* Marker = static_cast<const TDVMarkerItemInfo*>(Item);
            const TDVListLevel* Level = Marker->GetLevelInfo(Data.GetDVStyle());
            Text = "list level " + std::to_string(Marker->Level) + " kind " +
                   std::to_string(Level ? Level->ListType() : -1) + " " + Marker->MarkerText;
        } else if (Item->StyleNo == dvsPicture) {
            // This cast holds for pictures made by AddPicture, and the raw JPEG bytes become the
            // compared text.
            Text = static_cast<const TJPEGImage*>(Item->GetImage())->Data();
        } else if (Table) {
            Text = "table " + GridOf(*Table);
        } else if (Item->ItemTag().Text) {
            Text += " -> " + *Item->ItemTag().Text;
        }
        // A marker's paragraph style comes from the list level's indents, not the paragraph.
        Items.push_back({Item->StyleNo, Item->StyleNo == dvsListMarker ? -1 : Item->ParaNo,
                         Item->IsParaStart(), Where + Text});
        // A table's cell items follow the table entry, row by row, each cell recursed in turn.
        if (Table)
            for (int32_t r = 0; r < Table->RowCount(); ++r)
                for (int32_t c = 0; c < Table->ColCount(); ++c)
                    if (TDVTableCellData* Cell = Table->GetCell(r, c))
                        AddShapes(*Cell, Where + "cell " + std::to_string(r) + "," + std::to_string(c) + ": ",
                                  Items);
    }
}

// Every item of the document, those of table cells after their table, named by the cell.
std::vector<TItemShape> Shape(TCustomDVData& Data)
{
    std::vector<TItemShape> Items;
    AddShapes(Data, "", Items);
    return Items;
}

} // namespace

TEST(RTFRoundTrip, WhatRTFCarriesReadsBackAndReachesAFixedPoint)
{
    TFixedMetricsScope Fixed;
    const std::string Jpeg = SmallJpeg(6, 5);
    TLinkedView Source;
    BuildDocument(Source.Data(), Jpeg);
    const std::string First = Source.WriteRTF();

    TLinkedView Second;
    ASSERT_EQ(Second.ReadRTF(First), 0);
    // Every style of the sheet is told apart by RTF, so none is added.
    EXPECT_EQ(Second.Sheet.TextStyles()->Count(), Source.Sheet.TextStyles()->Count());
    EXPECT_EQ(Second.Sheet.ParaStyles()->Count(), Source.Sheet.ParaStyles()->Count());
    EXPECT_EQ(Second.Sheet.ListStyles()->Count(), Source.Sheet.ListStyles()->Count());

    std::vector<TItemShape> Expected = Shape(Source.Data());
    std::vector<TItemShape> Got = Shape(Second.Data());
    // A size mismatch stops the test here, so the indexed loop below stays in range.
    ASSERT_EQ(Got.size(), Expected.size());
    for (size_t i = 0; i < Got.size(); ++i) {
        // Fields are compared one by one so that a failure names the index and the expected text.
        EXPECT_EQ(Got[i].StyleNo, Expected[i].StyleNo) << i << " " << Expected[i].Text;
        EXPECT_EQ(Got[i].ParaNo, Expected[i].ParaNo) << i << " " << Expected[i].Text;
        EXPECT_EQ(Got[i].ParaStart, Expected[i].ParaStart) << i << " " << Expected[i].Text;
        EXPECT_EQ(Got[i].Text, Expected[i].Text) << i;
    }

    const std::string SecondRTF = Second.WriteRTF();
    TLinkedView Third;
    ASSERT_EQ(Third.ReadRTF(SecondRTF), 0);
    // Reading the second RTF must give the same shape, and writing it again the same bytes, so one
    // round trip reaches a fixed point.
    EXPECT_EQ(Shape(Third.Data()), Got);
    EXPECT_EQ(Third.WriteRTF(), SecondRTF);
}

namespace {

// The marker texts of a document in document order, cells row by row.
std::string MarkerTextsInOrder(const TCustomDVData& Data)
{
    // Each marker text is followed by a space, so four markers give "1. 2. 3. 4. ", in the order
    // MarkersInDocumentOrder yields them.
    std::string Result;
    for (const TDVMarkerItemInfo* Marker : MarkersInDocumentOrder(Data))
        Result += Marker->MarkerText + " ";
    return Result;
}

} // namespace

// A numbered paragraph, a table whose two cells are numbered paragraphs, a numbered paragraph: one
// list numbered 1. 2. 3. 4. in document order, before and after RTF.
TEST(RTFRoundTrip, NumberedParagraphsInCellsKeepTheirPlaceInTheList)
{
    TFixedMetricsScope Fixed;
    TLinkedView Source;
    TCustomDVData& Data = Source.Data();
    AddMarker(Data, 0, 0);
    Data.AddTextItem("first", 0, -1);
    // The unique_ptr owns the table until release hands it to AddItem.
    auto Table = std::make_unique<TDVTableItemInfo>(1, 2, &Data);
    Table->ParaNo = 0;
    for (int32_t c = 0; c < 2; ++c) {
        TDVTableCellData& Cell = *Table->GetCell(0, c);
        Cell.Clear();
        AddMarker(Cell, 0, 0);
        Cell.AddTextItem("cell", 0, -1);
    }
    Data.AddItem("", Table.release());
    AddMarker(Data, 0, 0);
    Data.AddTextItem("last", 0, -1);
    // Numbering must already run through the cells before writing, so the check after reading
    // compares like with like.
    ASSERT_EQ(MarkerTextsInOrder(Data), "1. 2. 3. 4. ");

    TLinkedView Read;
    ASSERT_EQ(Read.ReadRTF(Source.WriteRTF()), 0);
    EXPECT_EQ(MarkerTextsInOrder(Read.Data()), "1. 2. 3. 4. ");
}
