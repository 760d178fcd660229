// Printing a table, whole or one page part: its printer layout, the heading rows above the part's
// rows, cells from their printed documents.

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTablePrintInfo.h"

namespace {

// Borders are measured for the printer while a table prints.
class TScaleScope {
public:
    // Keeps a copy of the scale it replaces, so the destructor puts it back when PrintPart returns
    // or throws; copying is deleted so that the restore happens only once.
    TScaleScope(TDVScreenAndDevice& Scale, const TDVScreenAndDevice& Printing) : FScale(Scale), FSaved(Scale)
    {
        FScale = Printing;
    }
    ~TScaleScope() { FScale = FSaved; }
    TScaleScope(const TScaleScope&) = delete;
    TScaleScope& operator=(const TScaleScope&) = delete;

private:
    TDVScreenAndDevice& FScale;
    TDVScreenAndDevice FSaved;
};

} // namespace

// Draws the table, or only the part PartIndex, at X,Y from the printer layout in the print info. A
// PartIndex outside PartsList prints every row at the layout's full height.
void TDVTableItemInfo::PrintPart(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                                 const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData,
                                 TDVDrawLineInfo* PrintInfo, int32_t PartIndex)
{
    auto* Info = dynamic_cast<TDVTablePrintInfo*>(PrintInfo);
    if (!Info)
        return;
    const TDVTableItemFormattingInfo& Layout = Info->FormattingInfo();
    // A zero width or a RowStarts count that differs from RowCount means the layout does not fit
    // this table, and RowStarts is indexed below, so nothing is drawn.
    if (Layout.Width == 0 || static_cast<int32_t>(Layout.RowStarts.size()) != RowCount())
        return;
    // The rows printed: the heading rows where they are, then the part's rows moved up under them.
    int32_t Heading = 0, First = 0, End = RowCount(), Height = Layout.Height;
    if (PartIndex >= 0 && PartIndex < static_cast<int32_t>(Info->PartsList.size())) {
        const TDVTablePrintPart& Part = *Info->Part(PartIndex);
        // Heading rows repeat only before a part that starts after them. For example, with 2
        // heading rows and a part starting at row 10, rows 0 and 1 print where they are and rows
        // 10 onward follow them. A part starting at row 0 gets Heading 0, so its heading rows
        // print as ordinary part rows.
        Heading = Info->RepeatHeading() ? std::min(HeadingRowCount, Part.StartRow) : 0;
        First = Part.StartRow;
        End = Part.StartRow + Part.RowCount;
        Height = Part.Height;
    }
    // The distance that moves the part's first row up to where row Heading starts. For example,
    // RowStarts[2] = 40 and RowStarts[10] = 400 give -360, so row 10 draws at 40. A part starting
    // at row 0 is not moved.
    const int32_t Shift = First > 0 ? Layout.RowStarts[Heading] - Layout.RowStarts[First] : 0;
    // From here until PrintPart returns, the padding below and the borders are measured with the
    // printing scale.
    TScaleScope Scale(FScale, Info->ScaleInfo());
    // With the white-background option no fill is made, and the table border is drawn against
    // white instead of the style's colour.
    const bool White = PrintOptions.Contains(dvtoWhiteBackground);
    const TRect Outline{X, Y, X + Layout.Width, Y + Height};
    if (!White && Color != clNone) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Color);
        Canvas.FillRect(Outline);
    }
    const TDVBooleanRect AllSides(true);
    DrawBorder(Canvas, Outline, BorderWidth, BorderStyle, BorderColor, BorderLightColor,
               White ? clWhite : DVStyle.Color(), AllSides, true, false);
    const int32_t Padding = ScaleToDeviceX(CellPadding, FScale);
    const int32_t PaddingY = ScaleToDeviceY(CellPadding, FScale);
    // Cells in heading rows are drawn at their own place, and cells in the part are moved by
    // Shift. Any other row is skipped.
    FRows.ForEachMainCell([&](TDVTableCellData& Cell, int32_t Row, int32_t Col) {
        const bool InPart = Row >= First && Row < End;
        if (Row >= Heading && !InPart)
            return;
        TRect Box = Info->CellRect(Row, Col);
        // CellRect is relative to the table's origin, so the table's X,Y are added.
        OffsetRect(Box, X, Y + (InPart ? Shift : 0));
        if (!White && Cell.Color != clNone) {
            Canvas.Brush().SetStyle(bsSolid);
            Canvas.Brush().SetColor(Cell.Color);
            Canvas.FillRect(Box);
        }
        if (TCellPtblDVData* Printed = Info->CellDocument(Row, Col)) {
            Printed->Left = Box.Left + Padding;
            // The cell's document is aligned vertically in the box less the top and bottom
            // padding.
            Printed->Top = Box.Top + PaddingY +
                           VAlignedOffset(CellVAlignInUse(Cell, Row), Box.Height() - 2 * PaddingY,
                                         Printed->DocumentHeight);
            Printed->Height = Printed->DocumentHeight;
            Printed->DrawPage(1, Canvas, Preview, true);
        }
        // A cell's own border colours replace the table's cell border colours unless they are
        // clNone. The table's Color is the background the border is drawn against.
        DrawBorder(Canvas, Box, CellBorderWidth, CellBorderStyle,
                   Cell.BorderColor != clNone ? Cell.BorderColor : CellBorderColor,
                   Cell.BorderLightColor != clNone ? Cell.BorderLightColor : CellBorderLightColor, Color,
                   *Cell.VisibleBorders(), true, false);
    });
    // The brush is left clear after the solid fills above.
    Canvas.Brush().SetStyle(bsClear);
}
