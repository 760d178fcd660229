// A table as DVF (written and read), RTF, HTML and plain text.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFText.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableSW.h"
#include "richtext/support/DVFFields.h"
#include "richtext/support/HTMLUtils.h"
#include "richtext/support/HexCodec.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Pixels times twips per pixel, rounded once, halves to even.
int32_t Twips(double Pixels, double TwipsPerPixel)
{
    // With the usual round-to-nearest mode, 2.5 gives 2 and 3.5 gives 4. For example, 3 pixels at
    // 15 twips per pixel give 45.
    return static_cast<int32_t>(std::nearbyint(Pixels * TwipsPerPixel));
}

std::string Num(int64_t Value)
{
    return std::to_string(Value);
}

// Raised and lowered styles write only their inset or outset word and the width. Every other style
// writes solid with the width and the colour's index from State.
std::string BorderStyleWords(TDVTableBorderStyle Style, int32_t Width, TColor Color, TDVRTFWriteState& State)
{
    const std::string W = "\\brdrw" + Num(Twips(Width, State.TwipsPerPixel));
    switch (Style) {
    case dvtbRaised:
        return "\\brdroutset" + W;
    case dvtbLowered:
        return "\\brdrinset" + W;
    default:
        return "\\brdrs" + W + "\\brdrcf" + Num(State.ColorIndex(Color));
    }
}

// The border words of the visible sides (left, top, right, bottom) with a prefix ("tr" or "cl").
std::string BorderWords(const std::string& Prefix, TDVTableBorderStyle Style, int32_t Width, TColor Color,
                        TColor LightColor, const bool Visible[4], TDVRTFWriteState& State)
{
    // A width of zero or less writes no border words, even for visible sides.
    if (Width <= 0)
        return {};
    static constexpr const char* Sides[4] = {"l", "t", "r", "b"};
    std::string Out;
    for (int Side = 0; Side < 4; ++Side) {
        if (!Visible[Side])
            continue;
        TColor SideColor = Color;
        const bool LeftTop = Side < 2;
        // Raised-colour gives the left and top sides LightColor and the right and bottom sides
        // Color, and lowered-colour does the opposite. Other styles use Color on every side.
        if (Style == dvtbRaisedColor)
            SideColor = LeftTop ? LightColor : Color;
        else if (Style == dvtbLoweredColor)
            SideColor = LeftTop ? Color : LightColor;
        // For example, prefix "cl", the top side and solid width 1 at 15 twips per pixel give
        // \clbrdrt\brdrs\brdrw15\brdrcf and the colour's index.
        Out += "\\" + Prefix + "brdr" + Sides[Side] + BorderStyleWords(Style, Width, SideColor, State);
    }
    return Out;
}

// Raised and lowered styles register the three button colours instead of the given ones. dvtbColor
// registers only Color, and any other style registers both colours.
void AddBorderColors(TDVColorList& ColorList, TDVTableBorderStyle Style, TColor Color, TColor LightColor)
{
    switch (Style) {
    case dvtbRaised:
    case dvtbLowered:
        ColorList.AddUniqueColor(clBtnHighlight);
        ColorList.AddUniqueColor(clBtnShadow);
        ColorList.AddUniqueColor(clBtnFace);
        break;
    case dvtbColor:
        ColorList.AddUniqueColor(Color);
        break;
    default:
        ColorList.AddUniqueColor(Color);
        ColorList.AddUniqueColor(LightColor);
    }
}

// " name=value", quoted, or nothing when the value is empty or the attribute's default.
std::string HTMLAttr(const char* Name, const std::string& Value, const std::string& Default = {})
{
    // For example, a border of "0" or a cellpadding of "1" is left out, because those are the
    // defaults passed in.
    if (Value.empty() || Value == Default)
        return {};
    return std::string(" ") + Name + "=\"" + HTMLAttributeText(Value) + "\"";
}

std::string HTMLLength(int32_t Value)
{
    // Positive values are pixels, and negative ones are percents, so -50 gives "50%". Zero gives
    // an empty string, which HTMLAttr drops. The widening keeps the negation in range.
    return Value > 0 ? Num(Value) : Value < 0 ? Num(-static_cast<int64_t>(Value)) + "%" : std::string();
}

std::string HTMLColor(TColor Color)
{
    // clNone gives an empty string, so the attribute that would carry it is dropped.
    return Color == clNone ? std::string() : ColorToHTMLColor(Color);
}

std::string VAlignText(TDVCellVAlign VAlign)
{
    // Any other alignment gives an empty string, so no valign attribute is written.
    switch (VAlign) {
    case dvcTop:
        return "top";
    case dvcMiddle:
        return "middle";
    case dvcBottom:
        return "bottom";
    default:
        return {};
    }
}

} // namespace

// ----- DVF -----

void TDVTableItemInfo::SaveDVF(TStream& Stream, TCustomDVData* DVData, bool ForceSameAsPrev,
                               const std::string& Name, int32_t ParaNo, int32_t ItemNo)
{
    // Writes every row: start at row 0, count -1.
    SaveDVFRows(Stream, DVData, ForceSameAsPrev, Name, 0, -1);
}

// A negative Count means all rows from FirstRow onward. Otherwise it is cut to the rows left, so
// with 10 rows, FirstRow 8 and Count 5 give 8 and 2.
void TDVTableItemInfo::SaveDVFRows(TStream& Stream, TCustomDVData* DVData, bool ForceSameAsPrev,
                                   const std::string& Name, int32_t FirstRow, int32_t Count)
{
    const bool Binary = DVData && DVFBodiesBinary(*DVData);
    TMemoryStream Body;
    FSaveFirstRow = std::clamp(FirstRow, 0, RowCount());
    FSaveRowCount = Count < 0 ? -1 : std::min(Count, RowCount() - FSaveFirstRow);
    // The row range is held in the item's fields only while the body is written, and it returns to
    // the whole-table 0 and -1 afterwards, also when writing throws.
    try {
        WriteTableComponent(Body, *this);
    } catch (...) {
        FSaveFirstRow = 0;
        FSaveRowCount = -1;
        throw;
    }
    FSaveFirstRow = 0;
    FSaveRowCount = -1;
    // After the header come the name line, a "1" line and then the body. The body is a 32-bit
    // length and raw bytes when the format is 2, or one hex line when it is 0. ReadDVFLine checks
    // the same BodyFormat 2.
    DVFWriteLn(Stream, DVFItemHeader(*DVData, *this, 3, ForceSameAsPrev, Binary ? 2 : 0) + " ");
    DVFWriteLn(Stream, DVFSafeLineText(Name, false));
    DVFWriteLn(Stream, "1");
    if (Binary) {
        Stream.WriteUInt32(static_cast<uint32_t>(Body.Bytes().size()));
        Stream.WriteString(Body.Bytes());
    } else {
        DVFWriteLn(Stream, HexEncodeString(Body.Bytes()));
    }
}

bool TDVTableItemInfo::ReadDVFLine(const std::string& S, TCustomDVData* DVData, int32_t& ReadType,
                                   bool& NextIsBinary, std::string& Name, int32_t LineCount, int32_t LineNo,
                                   int32_t BodyFormat)
{
    if (LineCount < 2)
        return false;
    if (LineNo == 0)
        Name = S;
    if (LineNo == LineCount - 2 && BodyFormat == 2)
        NextIsBinary = true;
    if (LineNo != LineCount - 1)
        return true;
    std::string Bytes;
    if (BodyFormat == 2)
        Bytes = S;
    else if (!HexDecodeString(S, Bytes))
        return false;
    try {
        ReadTableComponent(Bytes, *this, TablesAround(DVData));
    } catch (const std::exception&) {
        return false;
    }
    // A table the reader made owes its cells' items nothing.
    FOwesInsertedNotification = false;
    return true;
}

// ----- RTF -----

namespace {

// Cell paragraphs are written one level deeper than the table, and their paragraph words carry that
// level (\intbl, \itap): the words cached for the table's own level must not serve them, so
// the cells keep a cache of their own for as long as they are written.
class TCellNestingScope {
public:
    // The swap puts the cell cache into State and parks the table's cache in the vector, and the
    // destructor swaps them back. Because SaveRTF keeps one vector for the whole table, the cell
    // cache carries over from cell to cell.
    TCellNestingScope(TDVRTFWriteState& State, int32_t CellLevel, std::vector<std::string>& CellParaWords)
        : FState(State), FCellParaWords(CellParaWords), FLevel(State.Level)
    {
        FState.Level = CellLevel;
        FState.ParaStyleWords.swap(FCellParaWords);
    }
    ~TCellNestingScope()
    {
        FState.ParaStyleWords.swap(FCellParaWords);
        FState.Level = FLevel;
    }
    TCellNestingScope(const TCellNestingScope&) = delete;
    TCellNestingScope& operator=(const TCellNestingScope&) = delete;

private:
    TDVRTFWriteState& FState;
    std::vector<std::string>& FCellParaWords;
    int32_t FLevel;
};

} // namespace

// Each row is written as its definition words with one group of words per column ending in \cellx,
// then a paragraph holding one group per column, then the row end. Inside another table (Level
// above 0) the nested words are used.
void TDVTableItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                               int32_t ItemNo)
{
    // A table never laid out is measured for 600 pixels. The cell edges need only its columns, which
    // come from the cells' minimum widths, so the cells' documents are not formatted (formatting
    // realizes every font they use). A table in a cell takes its width from the formatted cell,
    // though: a table holding tables is laid out whole.
    const TDVTableItemFormattingInfo* Layout = &FFormat;
    TDVTableItemFormattingInfo Measured;
    // The layout is measured again when it has no width or its column or row counts differ.
    // Without a measuring canvas FFormat is used as it is, and the check below may then write
    // nothing.
    if (FFormat.Width == 0 || static_cast<int32_t>(FFormat.ColWidths.size()) != ColCount() ||
        static_cast<int32_t>(FFormat.RowHeights.size()) != RowCount())
        if (TCanvas* Canvas = MeasureCanvas()) {
            if (CellsHoldTables()) {
                // Layout keeps pointing at FFormat on this path.
                LayoutForWidth(600, *Canvas, true);
            } else {
                Measured = ColumnsForWidth(600, *Canvas);
                Layout = &Measured;
            }
        }
    // An empty table, or column starts that do not match the columns, writes nothing.
    if (FRows.IsEmpty() || static_cast<int32_t>(Layout->ColStarts.size()) != ColCount())
        return;
    const double Tpp = State.TwipsPerPixel;
    const int32_t Level = State.Level;
    // At level 0 this gives \cell, \row and \itap1. At level 1 it gives \nestcell, \nestrow and
    // \itap2.
    const std::string Nest = Level > 0 ? "nest" : "";
    const std::string Itap = Num(Level + 1);
    std::string Align;
    if (TDVStyle* Style = DVData ? DVData->GetDVStyle() : nullptr) {
        const TDVAlignment ParaAlign = Style->ParaStyles()->Items(ParaNo)->Alignment();
        // The row alignment follows the alignment of the table's paragraph. Left alignment, or
        // having no style, writes no word.
        Align = ParaAlign == dvaRight ? "\\trqr" : ParaAlign == dvaCenter ? "\\trqc" : "";
    }
    const bool AllSides[4] = {true, true, true, true};
    std::vector<std::string> CellParaWords;
    std::string Out;
    for (int32_t r = 0; r < RowCount(); ++r) {
        // Outer rows stand without a group of their own: readers that find each row in its own group
        // make a table of every row. Nested rows are kept in their properties group.
        if (Level > 0)
            Out += "{\\*\\nesttableprops";
        // The gap is half the space between two cells' contents. For example, CellPadding 2,
        // CellBorderWidth 1 and CellHSpacing 2 give ((2+1)*2+2)/2 = 4 pixels, which is 60 twips at
        // 15 twips per pixel.
        Out += "\\trowd" + Align + "\\trgaph" +
               Num(Twips(((CellPadding + CellBorderWidth) * 2.0 + CellHSpacing) / 2, Tpp)) +
               "\\trleft0\\itap" + Itap;
        if (r < HeadingRowCount)
            Out += "\\trhdr";
        if (const int32_t Best = FRows.GetBestRowHeight(r); Best > 0)
            Out += "\\trrh" + Num(Twips(Best, Tpp));
        const std::string Padding = Num(Twips(CellPadding, Tpp));
        Out += "\\trpaddl" + Padding + "\\trpaddt" + Padding + "\\trpaddr" + Padding + "\\trpaddb" + Padding +
               "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
        const std::string HSpacing = Num(Twips(CellHSpacing / 2.0, Tpp));
        Out += "\\trspdl" + HSpacing + "\\trspdr" + HSpacing + "\\trspdfl3\\trspdfr3";
        // The first row's top and the last row's bottom use half the border spacing, and every
        // other edge uses half the cell spacing.
        Out += "\\trspdt" + Num(Twips((r == 0 ? BorderVSpacing : CellVSpacing) / 2.0, Tpp)) + "\\trspdb" +
               Num(Twips((r == RowCount() - 1 ? BorderVSpacing : CellVSpacing) / 2.0, Tpp)) +
               "\\trspdft3\\trspdfb3";
        // A positive BestWidth is pixels plus both outer borders, written in twips. A negative one
        // is a percent in fiftieths, so -80 gives 4000. Zero means automatic width.
        if (BestWidth > 0)
            Out += "\\trwWidth" + Num(Twips(BestWidth + 2.0 * BorderWidth, Tpp)) + "\\trftsWidth3";
        else if (BestWidth < 0)
            Out += "\\trwWidth" + Num(-static_cast<int64_t>(BestWidth) * 50) + "\\trftsWidth2";
        else
            Out += "\\trftsWidth1";
        if (Options.Contains(dvtoRTFAllowAutofit))
            Out += "\\trautofit1";
        // The raw BestWidth, sign included, is also written in the item's own word.
        Out += "\\docviewtbw" + Num(BestWidth);
        Out += BorderWords("tr", BorderStyle, BorderWidth, BorderColor, BorderLightColor, AllSides, State);
        if (DVData) {
            std::string Extra;
            DVData->DoSaveRTFExtra(static_cast<TDVRTFSaveArea>(3), this, r, -1, false, Extra);
            Out += Extra;
        }
        // A main cell that spans marks the first cell of its merge, and covered positions get
        // merge words. For a 2x2 cell at 0,0: position 1,0 gets \clvmrg\clmgf, 0,1 gets
        // \clmrg\clvmgf, and 1,1 gets \clvmrg\clmrg.
        for (int32_t c = 0; c < ColCount(); ++c) {
            int32_t MainRow = 0, MainCol = 0;
            TDVTableCellData* M = FRows.GetMainCell(r, c, MainRow, MainCol);
            TDVTableCellData* S = FRows.GetCell(r, c);
            // A position with no main cell is skipped entirely, so it has no \cellx.
            if (!M)
                continue;
            if (S) {
                if (S->RowSpan > 1)
                    Out += "\\clvmgf";
                if (S->ColSpan > 1)
                    Out += "\\clmgf";
            } else {
                if (MainRow < r) {
                    Out += "\\clvmrg";
                    if (c == MainCol && M->ColSpan > 1)
                        Out += "\\clmgf";
                }
                if (MainCol < c) {
                    Out += "\\clmrg";
                    if (r == MainRow && M->RowSpan > 1)
                        Out += "\\clvmgf";
                }
            }
            if (S) {
                // A pixel width is written only with the pixel-width option, otherwise \clwWidth0
                // is written without a unit word. Widths and the item's own words come only from a
                // cell that starts here, not from covered positions.
                if (S->BestWidth > 0)
                    Out += Options.Contains(dvtoRTFSaveCellPixelBestWidth)
                               ? "\\clwWidth" + Num(Twips(S->BestWidth, Tpp)) + "\\clftsWidth3"
                               : std::string("\\clwWidth0");
                else if (S->BestWidth < 0)
                    Out += "\\clwWidth" + Num(-static_cast<int64_t>(S->BestWidth) * 50) + "\\clftsWidth2";
                else
                    Out += "\\clftsWidth1";
                Out += "\\docviewcbw" + Num(S->BestWidth) + "\\docviewcbh" + Num(S->BestHeight);
            }
            // Borders, colour and vertical alignment come from the main cell, covered positions
            // included.
            const TDVBooleanRect& V = *M->VisibleBorders();
            const bool Visible[4] = {V.Left(), V.Top(), V.Right(), V.Bottom()};
            Out += BorderWords("cl", CellBorderStyle, CellBorderWidth,
                               M->BorderColor != clNone ? M->BorderColor : CellBorderColor,
                               M->BorderLightColor != clNone ? M->BorderLightColor : CellBorderLightColor,
                               Visible, State);
            if (const TColor CellColor = GetCellColor(*M); CellColor != clNone)
                Out += "\\clcbpat" + Num(State.ColorIndex(CellColor));
            const TDVCellVAlign VAlign = CellVAlignInUse(*M, MainRow);
            if (VAlign == dvcMiddle)
                Out += "\\clvertalc";
            else if (VAlign == dvcBottom)
                Out += "\\clvertalb";
            if (DVData) {
                std::string Extra;
                DVData->DoSaveRTFExtra(static_cast<TDVRTFSaveArea>(2), this, r, c, false, Extra);
                Out += Extra;
            }
            // The right edge of column c plus half the cell spacing. It is counted from the
            // table's left edge, since \trleft is 0.
            Out +=
                "\\cellx" + Num(Twips(Layout->ColStarts[c] + Layout->ColWidths[c] + CellHSpacing / 2.0, Tpp));
        }
        // A position with no cell of its own still gets an empty cell group, so each row has one
        // \cell for each column.
        Out += "\\pard\\intbl\\itap" + Itap + "{";
        Stream.WriteString(Out);
        Out.clear();
        for (int32_t c = 0; c < ColCount(); ++c) {
            Stream.WriteString("{");
            if (TDVTableCellData* S = FRows.GetCell(r, c)) {
                TCellNestingScope Nesting(State, Level + 1, CellParaWords);
                if (!WriteRTFBody(*S->GetEditedData(), Stream, State, false))
                    throw EWriteError("Cell text could not be written");
            }
            Stream.WriteString("\\" + Nest + "cell}");
        }
        // A nested row also closes the \nesttableprops group opened at the start of the row.
        Stream.WriteString("}\\pard\\intbl\\itap" + Itap + "\\" + Nest + "row" + (Level > 0 ? "}" : ""));
    }
    State.FirstParagraph = true;
}

// Registers the table's colours, its border colours, its rule colours and each main cell's
// colours. It then passes the call on to every item in each cell's document.
void TDVTableItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts,
                                     TCustomDVData* DVData)
{
    ColorList.AddUniqueColor(Color);
    AddBorderColors(ColorList, BorderStyle, BorderColor, BorderLightColor);
    AddBorderColors(ColorList, CellBorderStyle, CellBorderColor, CellBorderLightColor);
    if (VRuleWidth > 0)
        ColorList.AddUniqueColor(VRuleColor);
    if (HRuleWidth > 0)
        ColorList.AddUniqueColor(HRuleColor);
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
        ColorList.AddUniqueColor(Cell.Color);
        ColorList.AddUniqueColor(Cell.BorderColor);
        ColorList.AddUniqueColor(Cell.BorderLightColor);
        TCustomDVData& Items = *Cell.GetEditedData();
        for (int32_t i = 0; i < Items.ItemCount(); ++i)
            Items.GetItem(i)->FillRTFTables(ColorList, ListCounts, &Items);
    });
}

// ----- HTML -----

void TDVTableItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                  int32_t ItemNo)
{
    // CSS output is chosen by UseCSS or by an option bit.
    const bool CSS = State.UseCSS || (State.Options & 0x80) != 0;
    std::string Out =
        "<TABLE" + HTMLAttr("width", HTMLLength(BestWidth)) + HTMLAttr("bgcolor", HTMLColor(Color));
    // With CSS, a table without its own border but with cell borders gets border="1" and a zero
    // border-width style, so the cells keep their borders.
    if (CSS && BorderWidth < 1 && CellBorderWidth != 0)
        Out += " border=\"1\" style='border-width : 0px'";
    else
        Out += HTMLAttr("border", Num(BorderWidth), "0");
    Out += HTMLAttr("cellpadding", Num(CellPadding), "1");
    if (BorderStyle == dvtbColor)
        Out += HTMLAttr("bordercolor", HTMLColor(BorderColor));
    else if (BorderStyle == dvtbRaisedColor || BorderStyle == dvtbLoweredColor)
        Out += HTMLAttr("bordercolorlight", HTMLColor(BorderLightColor)) +
               HTMLAttr("bordercolordark", HTMLColor(BorderColor));
    // Collapsed borders (negative spacings) have no HTML form: the cells then touch.
    Out += HTMLAttr("cellspacing", Num(std::max((CellVSpacing + CellHSpacing) / 2, 0)), "2");
    if (CSS) {
        if (BorderStyle == dvtbLowered)
            Out += " style='border-style: inset'";
        else if (BorderStyle == dvtbLoweredColor)
            Out += " style='border-color : " + HTMLColor(BorderColor) + " " + HTMLColor(BorderLightColor) +
                   " " + HTMLColor(BorderLightColor) + " " + HTMLColor(BorderColor) +
                   "; border-style: solid'";
    }
    Stream.WriteString(Out + ">\r\n");
    const std::string TableColor = HTMLColor(Color);
    for (int32_t r = 0; r < RowCount(); ++r) {
        Stream.WriteString("<TR" + HTMLAttr("valign", VAlignText(FRows.GetRow(r)->VAlign)) + ">\r\n");
        for (int32_t c = 0; c < ColCount(); ++c) {
            TDVTableCellData* Cell = FRows.GetCell(r, c);
            // A covered position writes no TD, because colspan and rowspan on the main cell cover
            // it.
            if (!Cell)
                continue;
            const std::string CellColor = HTMLColor(Cell->Color);
            std::string Td = "<TD" + HTMLAttr("colspan", Num(Cell->ColSpan), "1") +
                             HTMLAttr("rowspan", Num(Cell->RowSpan), "1") +
                             HTMLAttr("width", HTMLLength(Cell->BestWidth)) +
                             HTMLAttr("height", HTMLLength(Cell->BestHeight)) +
                             (CellColor == TableColor ? std::string() : HTMLAttr("bgcolor", CellColor)) +
                             HTMLAttr("valign", VAlignText(Cell->VAlign));
            if (CSS)
                Td += CellStyleText(*Cell);
            Stream.WriteString(Td + ">");
            if (Cell->IsEmptyCell(true)) {
                Stream.WriteString("&nbsp;\r\n");
            } else {
                TDVHTMLPage Page;
                Page.Path = State.Path;
                // The cell's document is written as a body without head or foot, with the cell's
                // colour as its page colour.
                Page.Options =
                    (State.Options | HTMLOptionBodyOnly) & ~(HTMLOptionHeadOnly | HTMLOptionFootOnly);
                Page.Color = GetCellColor(*Cell);
                TCustomDVData& Items = *Cell->GetEditedData();
                const bool Written = CSS ? WriteHTMLToStreamCSS(Items, Stream, Page, State.Images)
                                         : WriteHTMLToStream(Items, Stream, Page, State.Images);
                if (!Written)
                    throw EWriteError("Cell text could not be written");
            }
            Stream.WriteString("</TD>\r\n");
        }
        Stream.WriteString("</TR>\r\n");
    }
    Stream.WriteString("</TABLE>\r\n");
}

std::string TDVTableItemInfo::CellStyleText(const TDVTableCellData& Cell) const
{
    const TColor Dark = Cell.BorderColor != clNone ? Cell.BorderColor : CellBorderColor;
    const TColor Light = Cell.BorderLightColor != clNone ? Cell.BorderLightColor : CellBorderLightColor;
    std::string S;
    // border-width is left out when the cell and table widths are equal and at most 1, or when the
    // cell's width is 1 and the table's is above 1.
    if (!((BorderWidth == CellBorderWidth && BorderWidth <= 1) || (CellBorderWidth == 1 && BorderWidth > 1)))
        S += "border-width : " + Num(CellBorderWidth) + "px; ";
    const auto Colors = [](TColor A, TColor B, TColor C, TColor D) {
        return "border-color : " + HTMLColor(A) + " " + HTMLColor(B) + " " + HTMLColor(C) + " " +
               HTMLColor(D) + "; border-style: solid";
    };
    if (CellBorderWidth > 0) {
        switch (CellBorderStyle) {
        case dvtbRaised:
            S += "border-style: outset";
            break;
        case dvtbRaisedColor:
            // In top, right, bottom, left order, raised-colour puts the light colour on the top
            // and left sides.
            S += Colors(Light, Dark, Dark, Light);
            break;
        case dvtbLoweredColor:
            // A lowered-colour cell writes no colours when the table's border is two-colour with
            // the same dark and light pair.
            if (!((BorderStyle == dvtbLoweredColor || BorderStyle == dvtbRaisedColor) &&
                  Dark == BorderColor && Light == BorderLightColor))
                S += Colors(Dark, Light, Light, Dark);
            break;
        case dvtbColor:
            if (BorderStyle != dvtbColor || BorderColor != Dark)
                S += "border-color : " + HTMLColor(Dark) + "; border-style: solid";
            break;
        default:
            break;
        }
    }
    // Adds "; " after words that lack it, such as "border-style: outset", before the side rules
    // are added. The border-width text already ends in "; ".
    if (!S.empty() && S.back() != ';' && !(S.size() >= 2 && S.compare(S.size() - 2, 2, "; ") == 0))
        S += "; ";
    if (CellBorderWidth > 0) {
        const TDVBooleanRect& V = *Cell.VisibleBorders();
        if (!V.Top())
            S += "border-top: none; ";
        if (!V.Right())
            S += "border-right: none; ";
        if (!V.Bottom())
            S += "border-bottom: none; ";
        if (!V.Left())
            S += "border-left: none; ";
    }
    // No words mean no style attribute, and the leading space separates the attribute from the
    // ones before it.
    return S.empty() ? std::string() : " style='" + S + "'";
}

// ----- Plain text -----

std::string TDVTableItemInfo::AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text,
                                     const std::string& Path, bool TextOnly, bool Unicode)
{
    const uint32_t CodePage = DVData ? DVData->GetDefaultCodePage() : 1250;
    // With Unicode, the separators are converted using the document's default code page.
    const std::string ColSeparator =
        Unicode ? AnsiToUnicodeBytes(CodePage, TextColSeparator) : TextColSeparator;
    const std::string RowSeparator =
        Unicode ? AnsiToUnicodeBytes(CodePage, TextRowSeparator) : TextRowSeparator;
    std::string Out;
    for (int32_t r = 0; r < RowCount(); ++r) {
        for (int32_t c = 0; c < ColCount(); ++c) {
            if (c > 0)
                Out += ColSeparator;
            // A covered position adds no text but still gets its separator, so each row has
            // ColCount-1 column separators and ends with the row separator.
            if (TDVTableCellData* Cell = FRows.GetCell(r, c))
                Out += Cell->GetEditedData()->GetPlainText(Path, Width, false, TextOnly, Unicode, false);
        }
        Out += RowSeparator;
    }
    return Out;
}
