/*
 * Reads an RTF stream into a fresh document and prints what the bridge built: the body's items,
 * then any header, footnote or footer text, then the styles the read appended to the sheet.
 * TDumpedDocument owns a style sheet filled with the default text and paragraph styles. Each
 * TDumpedSideText uses the body's sheet, so style numbers in side items index the same sheet.
 * DumpDocument counts the sheet's styles before reading, so that only the read's additions get
 * listed. DumpItems and DumpTable call each other: a table item prints its grid, then each cell's
 * items two spaces deeper.
 */
#pragma once

// "rtfdump --doc": the document the RTF bridge builds, one item per line, then the text it has no
// place for (a header, a footer, footnotes) under a line naming it, then the styles the read added. Tables
// show as grids: one line per row, each cell as "[rowspan x colspan]" or "-" for a slot another cell covers,
// then the cells' items indented.

#include <cstdio>
#include <string>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "richtext/support/UnicodeText.h"

class TDumpedDocument : public TCustomDVData {
public:
    TDumpedDocument()
    {
        // The defaults are loaded here, before DumpDocument takes its counts, so they never show
        // among the added styles.
        FSheet.LoadDefaultTextStyles();
        FSheet.LoadDefaultParaStyles();
    }
    // Clear runs in the destructor body, before the FSheet member is destroyed, so the items are
    // released while their sheet still exists.
    ~TDumpedDocument() override { Clear(); }
    TDVStyle* GetDVStyle() override { return &FSheet; }

private:
    TDVStyle FSheet{nullptr};
};

// Text read beside the body (a header, a footer, footnotes), on the body's sheet.
class TDumpedSideText : public TCustomDVData {
public:
    // Holds a reference, so Body must outlive this object; DumpDocument declares its side texts
    // after the document for that reason.
    explicit TDumpedSideText(TCustomDVData& Body) : FBody(Body) {}
    ~TDumpedSideText() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FBody.GetDVStyle(); }

private:
    TCustomDVData& FBody;
};

// Unicode items store raw UTF-16 bytes; other items are decoded with the code page of their own
// text style.
inline std::string DumpItemText(TCustomDVData& Data, int32_t ItemNo)
{
    const std::string_view Text = Data.GetItemText(ItemNo);
    if (Data.GetItemOptions(ItemNo) & dvioUnicode)
        return Utf16ToUtf8(BytesToUtf16(Text));
    return Utf16ToUtf8(CodePageToUnicode(Text, Data.GetStyleCodePage(Data.GetItemStyle(ItemNo))));
}

inline void DumpTable(const TDVTableItemInfo& Table, const std::string& Indent);

// Prints one line per item: indent, StyleNo, ParaNo, the flags c (continues paragraph), l (line
// break before) and p (page break before), or "-" when none is set, then the content. A continuing
// text item of style 0 in paragraph style 2 holding Hi prints: 0 2 c "Hi".
inline void DumpItems(TCustomDVData& Data, const std::string& Indent)
{
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        const TCustomDVItemInfo* Item = Data.GetItem(i);
        std::string Options;
        if (Item->ContinuesPara())
            Options += "c";
        if (Item->LineBreakBefore())
            Options += "l";
        if (Item->PageBreakBefore())
            Options += "p";
        std::string Shown;
        // A non-negative StyleNo marks a text item; a negative one is a list marker, a picture, or
        // something printed with no content.
        if (Item->StyleNo >= 0)
            Shown = "\"" + DumpItemText(Data, i) + "\"";
        else if (Item->StyleNo == dvsListMarker) {
            const auto* Marker = static_cast<const TDVMarkerItemInfo*>(Item);
            Shown = "marker list " + std::to_string(Marker->ListNo) + " level " +
                    std::to_string(Marker->Level) + " \"" + Cp1250ToUtf8(Marker->MarkerText) + "\"";
        } else if (const TGraphic* Picture = const_cast<TCustomDVItemInfo*>(Item)->GetImage())
            Shown = "picture " + std::to_string(Item->GetImageWidth(Data.GetDVStyle())) + "x" +
                    std::to_string(Item->GetImageHeight(Data.GetDVStyle())) +
                    (Picture->Empty() ? " empty" : "");
        std::printf("%s%d %d %s %s\n", Indent.c_str(), Item->StyleNo, Item->ParaNo,
                    Options.empty() ? "-" : Options.c_str(), Shown.c_str());
        // The table's own line comes first, then its grid and cells one level deeper.
        if (const auto* Table = dynamic_cast<const TDVTableItemInfo*>(Item))
            DumpTable(*Table, Indent + "  ");
    }
}

// The grid, one line per row, then each cell's items under its position.
inline void DumpTable(const TDVTableItemInfo& Table, const std::string& Indent)
{
    for (int32_t r = 0; r < Table.RowCount(); ++r) {
        std::string Row;
        for (int32_t c = 0; c < Table.ColCount(); ++c) {
            const TDVTableCellData* Cell = Table.GetCell(r, c);
            // A null cell is a slot covered by a spanning neighbour. A two-column row whose first
            // cell spans both columns prints "row [1x2] -".
            Row += Cell ? " [" + std::to_string(Cell->RowSpan) + "x" + std::to_string(Cell->ColSpan) + "]"
                        : std::string(" -");
        }
        std::printf("%srow%s\n", Indent.c_str(), Row.c_str());
    }
    // A second pass visits only real cells, so covered slots print no items.
    for (int32_t r = 0; r < Table.RowCount(); ++r)
        for (int32_t c = 0; c < Table.ColCount(); ++c)
            if (TDVTableCellData* Cell = Table.GetCell(r, c)) {
                std::printf("%scell %d,%d\n", Indent.c_str(), r, c);
                DumpItems(*Cell, Indent + "  ");
            }
}

// Each loop starts at a count taken before the read, so only styles the reader appended are
// printed; colours show as six hex digits.
inline void DumpAddedStyles(TDVStyle& Sheet, int32_t TextFrom, int32_t ParaFrom, int32_t ListFrom)
{
    for (int32_t i = TextFrom; i < Sheet.TextStyles()->Count(); ++i) {
        const TFontInfo& S = *Sheet.TextStyles()->Items(i);
        std::printf("text style %d \"%s\" %d color %06X back %06X style %u vshift %d%s%s\n", i,
                    S.FontName().c_str(), S.Size(), static_cast<unsigned>(S.Color()),
                    static_cast<unsigned>(S.BackColor()), S.Style().Mask(), S.VShift(),
                    S.Unicode() ? " unicode" : "", S.Jump() ? " jump" : "");
    }
    for (int32_t i = ParaFrom; i < Sheet.ParaStyles()->Count(); ++i) {
        const TParaInfo& S = *Sheet.ParaStyles()->Items(i);
        std::printf("para style %d align %d indents %d %d %d spaces %d %d border %d\n", i, S.Alignment(),
                    S.LeftIndent(), S.FirstIndent(), S.RightIndent(), S.SpaceBefore(), S.SpaceAfter(),
                    S.Border()->Style());
    }
    for (int32_t i = ListFrom; i < Sheet.ListStyles()->Count(); ++i) {
        const TDVListLevelCollection& Levels = *Sheet.ListStyles()->Items(i)->Levels();
        std::printf("list style %d levels %d", i, Levels.Count());
        for (int32_t l = 0; l < Levels.Count(); ++l)
            std::printf(" %d:\"%s\"", Levels.Items(l)->ListType(),
                        Cp1250ToUtf8(Levels.Items(l)->FormatString()).c_str());
        std::printf("\n");
    }
}

// Reads the stream into a fresh document and prints it; the reader's result.
inline int32_t DumpDocument(TStream& Stream, const std::string& BasePath)
{
    TDumpedDocument Data;
    TDVStyle& Sheet = *Data.GetDVStyle();
    // Taken before reading: these are the first indices the reader could add.
    const int32_t TextFrom = Sheet.TextStyles()->Count();
    const int32_t ParaFrom = Sheet.ParaStyles()->Count();
    const int32_t ListFrom = Sheet.ListStyles()->Count();
    TDVRTFReaderProperties Reading;
    Reading.UnicodeMode = dvruMixed;
    // AddIfNeeded lets the reader append text and paragraph styles, which DumpAddedStyles then
    // lists.
    Reading.TextStyleMode = dvrsAddIfNeeded;
    Reading.ParaStyleMode = dvrsAddIfNeeded;
    Reading.BasePath = BasePath;
    // These collect text the body has no place for; they share Data's sheet.
    TDumpedSideText Header(Data), Footer(Data), Footnotes(Data);
    Reading.HeaderData = &Header;
    Reading.FooterData = &Footer;
    Reading.FootnoteData = &Footnotes;
    int32_t ItemNo = 0;
    const int32_t Result = Reading.ReadRTFFromStream(Stream, &Data, ItemNo);
    DumpItems(Data, "");
    // Header, footnotes, then footer; a side with no items prints nothing.
    for (auto [Side, What] : {std::pair<TCustomDVData*, const char*>{&Header, "page header"},
                              {&Footnotes, "footnotes"},
                              {&Footer, "page footer"}})
        if (Side->ItemCount() > 0) {
            std::printf("no place in the document: %s\n", What);
            DumpItems(*Side, "  ");
        }
    DumpAddedStyles(Sheet, TextFrom, ParaFrom, ListFrom);
    // Items are printed whatever the reader returns; the result comes last and is also passed back
    // to the caller.
    std::printf("result %d\n", Result);
    return Result;
}
