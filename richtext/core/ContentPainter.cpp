/*
 * Paints the part of a formatted document that falls inside a client rectangle onto a canvas whose
 * origin is that rectangle's top-left corner. Paint first picks the span of draw items (pieces)
 * that can show, then draws in layers from the bottom up: paragraph backgrounds and borders, text
 * backgrounds when the style has a handler, soft page breaks, and last each piece with its page
 * break and checkpoint marks. Document coordinates become canvas coordinates by subtracting
 * FOrigin, the rectangle corner shifted by the scroll offsets. FCurrentStyle records which text
 * style the canvas holds, so a run of pieces in one style applies it only once.
 */
#include "richtext/core/ContentPainter.h"

#include <algorithm>
#include <climits>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/WinControl.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/support/TextMeasure.h"
#include "richtext/support/UnicodeText.h"

TDVContentPainter::TDVContentPainter(TCustomDVFormattedData& Data, TDVStyle& Style, TCanvas& Canvas,
                                     const TRect& Rect)
    : FData(Data), FStyle(Style), FCanvas(Canvas),
      FRect(Rect), FOrigin{Rect.Left + Data.GetHOffs(), Rect.Top + Data.GetVOffs()}
{
    // Focus is folded into the base state once, so every text run and non-text item painted later
    // sees it.
    if (Data.ControlHasFocus())
        FBaseState = FBaseState + dvtsControlFocused;
}

void TDVContentPainter::Paint()
{
    // A clear brush keeps text from filling its cell; the background passes may change the brush,
    // so it is cleared again before the pieces are drawn.
    FCanvas.Brush().SetStyle(bsClear);
    const TDVOptions Options = FData.GetOptions();
    FindRange();
    // A negative FFirst means no line reaches the rectangle's top, and only the pending checkpoint
    // below can still be drawn.
    if (FFirst >= 0) {
        PaintParagraphBackgrounds();
        if (FStyle.OnDrawTextBack)
            PaintTextBackgrounds();
        // Soft page breaks are drawn after the backgrounds and before the pieces, so their lines
        // lie under the text.
        if (FData.SoftPageBreaks && Options.Contains(dvoShowPageBreaks))
            PaintSoftPageBreaks();
        FCanvas.Brush().SetStyle(bsClear);
        for (int32_t i = FFirst; i <= FLast; ++i)
            PaintPiece(i);
    }
    // A checkpoint that no item has taken yet belongs after the last item, so it is drawn at the
    // document's full height with item number -1.
    if (FData.PendingCheckpoint && Options.Contains(dvoShowCheckpoints))
        FStyle.DrawCheckpoint(FCanvas, -1 - FRect.Left, CanvasY(FData.DocumentHeight), -1, FRect.Left,
                              FData.PendingCheckpoint->CPRaiseEvent, FData.GetOwnerControl());
}

void TDVContentPainter::FindRange()
{
    // FLast starts at the last draw item and stays there when no line starts below the rectangle.
    FFirst = FData.FindFirstLineReaching(FOrigin.Y);
    FLast = FData.DrawItems.Count() - 1;
    if (FFirst < 0)
        return;
    // Down to the first line start after a piece below the rectangle (that line start included).
    const int32_t Bottom = FOrigin.Y + FRect.Height();
    bool PastBottom = false;
    for (int32_t i = FFirst; i < FData.DrawItems.Count(); ++i) {
        const TDVDrawLineInfo& Piece = *FData.DrawItems[i];
        // The test comes before PastBottom is set, so the piece that first crosses the bottom
        // never ends the range itself. For example, with Bottom 500, a piece at Top 510 sets
        // PastBottom, and the next piece that starts a line becomes FLast and is painted too.
        if (PastBottom && Piece.FromNewLine) {
            FLast = i;
            break;
        }
        if (Piece.Top > Bottom)
            PastBottom = true;
    }
}

bool TDVContentPainter::IsFirstPieceOfItem(int32_t DrawItemNo) const
{
    // An item can wrap into several pieces, and only the piece whose predecessor belongs to
    // another item counts as its first.
    return DrawItemNo == 0 || FData.DrawItems[DrawItemNo - 1]->ItemNo != FData.DrawItems[DrawItemNo]->ItemNo;
}

bool TDVContentPainter::IsHovered(int32_t DrawItemNo) const
{
    const int32_t HoverJumpId = FData.HoveredJumpId();
    // Hover only shows while the data is in its hover-drawing state and some jump is hovered, so a
    // negative id means nothing is hovered.
    if (!(FData.State & dvstDrawHover) || HoverJumpId < 0)
        return false;
    const TCustomDVItemInfo* Item = FData.GetItem(FData.DrawItems[DrawItemNo]->ItemNo);
    // Every piece of a hovered jump lights up, because the match is made by jump id and not by
    // piece.
    return Item->JumpID == HoverJumpId && Item->GetBoolPropertyForStyle(dvbsJump, &FStyle);
}

// ----- Backgrounds -----

void TDVContentPainter::PaintParagraphBackgrounds()
{
    // A piece starts a paragraph only if it starts a line, its item starts a paragraph, and it is
    // the item's first piece; a wrapped item's later pieces also start lines but do not count.
    const auto StartsParagraph = [&](int32_t i) {
        return FData.DrawItems[i]->FromNewLine && FData.IsParaStart(FData.DrawItems[i]->ItemNo) &&
               IsFirstPieceOfItem(i);
    };
    int32_t First = FFirst;
    // The walk goes back past the visible range to the paragraph's real start, so a paragraph that
    // begins above the rectangle still gets its whole box.
    while (First > 0 && !StartsParagraph(First))
        --First;
    const int32_t Count = FData.DrawItems.Count();
    while (First <= FLast) {
        int32_t Next = First + 1;
        // Next may run past FLast up to the end of the data, so the last paragraph's background
        // covers the whole paragraph and not just its visible lines.
        while (Next < Count && !StartsParagraph(Next))
            ++Next;
        PaintParagraphBackground(First, Next - 1);
        First = Next;
    }
}

void TDVContentPainter::PaintParagraphBackground(int32_t First, int32_t Last)
{
    const int32_t ParaNo = FData.GetItemPara(FData.DrawItems[First]->ItemNo);
    const TParaInfo& Para = *FStyle.ParaStyles()->Items(ParaNo);
    // A paragraph with no border, no background color and no handler for paragraph backgrounds has
    // nothing to draw, so its pieces are not scanned.
    if (Para.Border()->Style() == dvbNone && Para.Background()->Color() == clNone && !FStyle.OnDrawParaBack)
        return;
    int32_t Top = INT_MAX;
    int32_t Bottom = INT_MIN;
    for (int32_t i = First; i <= Last; ++i) {
        const TDVDrawLineInfo& Piece = *FData.DrawItems[i];
        Top = std::min(Top, Piece.Top);
        // The box runs from the highest top to the lowest bottom of the paragraph's pieces,
        // including the spacing below each one.
        Bottom = std::max(Bottom, Piece.Top + Piece.Height + Piece.ExtraSpaceBelow);
    }
    // A negative first indent hangs the first line out to the left, so the box starts there. For
    // example, a left margin of 5, a left indent of 20 and a first indent of -10 give 15.
    const int32_t Left = FData.GetLeftMargin() + Para.LeftIndent() + std::min(Para.FirstIndent(), 0);
    const int32_t Right = FData.GetAreaWidth() - FData.GetRightMargin() - Para.RightIndent();
    const TRect Frame{CanvasX(Left), CanvasY(Top), CanvasX(Right), CanvasY(Bottom)};
    TRect Back = Frame;
    // PrepareDraw may change the background rectangle, but the border is drawn on the unchanged
    // Frame and after the background, so it stays on top.
    Para.Background()->PrepareDraw(Back);
    FStyle.DrawParaBack(FCanvas, ParaNo, Back);
    Para.Border()->Draw(Frame, FCanvas);
}

void TDVContentPainter::PaintTextBackgrounds()
{
    for (int32_t i = FFirst; i <= FLast; ++i) {
        if (!FData.IsTextPiece(i))
            continue;
        const TDVDrawLineInfo& Piece = *FData.DrawItems[i];
        // Only hover is passed to the text background handler, not selection or focus.
        const TDVTextDrawStates State = IsHovered(i) ? TDVTextDrawStates{dvtsHover} : TDVTextDrawStates{};
        FStyle.DrawTextBack(FCanvas, FData.GetItemStyle(Piece.ItemNo), CanvasX(Piece.Left),
                            CanvasY(Piece.Top), Piece.Width, Piece.Height, State);
    }
}

void TDVContentPainter::PaintSoftPageBreaks()
{
    const int32_t FirstItemNo = FData.DrawItems[FFirst]->ItemNo;
    for (const TDVSoftPageBreakInfo& Break : *FData.SoftPageBreaks) {
        // Breaks in items before the first visible item, or in items that no longer exist, are
        // skipped.
        if (Break.ItemNo < FirstItemNo || Break.ItemNo >= FData.ItemCount())
            continue;
        int32_t DrawOffs = 0, DrawItemNo = -1;
        FData.ItemToDrawItemPos(Break.ItemNo, Break.Offset, DrawOffs, DrawItemNo);
        if (DrawItemNo < 0 || DrawItemNo < FFirst)
            continue;
        // Stopping at the first break past FLast relies on the break list running in document
        // order.
        if (DrawItemNo > FLast)
            break;
        const int32_t Extra =
            Break.HasExtraOffset ? FData.GetItem(Break.ItemNo)->GetSoftPageBreakOffset(Break.ExtraIndex) : 0;
        // The line is drawn one pixel above the top of the piece that holds the break.
        FStyle.DrawPageBreak(FCanvas, CanvasY(FData.DrawItems[DrawItemNo]->Top + Extra) - 1, FRect.Left,
                             dvpbSoftPageBreak, FData.GetOwnerControl());
    }
}

// ----- Pieces -----

void TDVContentPainter::PaintPiece(int32_t DrawItemNo)
{
    const TDVDrawLineInfo& Piece = *FData.DrawItems[DrawItemNo];
    const TCustomDVItemInfo* Item = FData.GetItem(Piece.ItemNo);
    const TDVOptions Options = FData.GetOptions();
    // Page breaks and checkpoints belong to the item, so an item that wraps over several lines
    // draws them only once, at its first piece.
    if (IsFirstPieceOfItem(DrawItemNo)) {
        if (Item->PageBreakBefore() && Options.Contains(dvoShowPageBreaks))
            FStyle.DrawPageBreak(FCanvas, CanvasY(Piece.Top) - 1, FRect.Left, dvpbPageBreak,
                                 FData.GetOwnerControl());
        if (Item->Checkpoint() && Options.Contains(dvoShowCheckpoints))
            FStyle.DrawCheckpoint(FCanvas, CanvasX(Piece.Left), CanvasY(Piece.Top), Piece.ItemNo, FRect.Left,
                                  Item->Checkpoint()->CPRaiseEvent, FData.GetOwnerControl());
    }
    if (Item->StyleNo < 0)
        PaintNonTextPiece(DrawItemNo);
    else
        PaintTextPiece(DrawItemNo);
}

void TDVContentPainter::PaintNonTextPiece(int32_t DrawItemNo)
{
    const TDVDrawLineInfo& Piece = *FData.DrawItems[DrawItemNo];
    TCustomDVItemInfo* Item = FData.GetItem(Piece.ItemNo);
    TDVItemDrawStates State;
    if (FBaseState.Contains(dvtsControlFocused))
        State = State + dvidsControlFocused;
    if ((FData.State & dvstCompletelySelected) ||
        FData.Selection.PieceSelection(DrawItemNo, Piece, false).Any())
        State = State + dvidsSelected;
    if (IsHovered(DrawItemNo))
        State = State + dvidsCurrent;
    if (Item == FData.PartialSelectedItem())
        State = State + dvidsHover;
    if (Item->GetBoolProperty(dvbpFullWidth)) {
        // With client text width the full-width item reaches the control's width rather than the
        // formatted area's width; in both cases the right margin is taken off.
        const int32_t AreaRight =
            FData.GetOptions().Contains(dvoClientTextWidth) ? FData.GetWidth() : FData.GetAreaWidth();
        Item->PaintFullWidth(CanvasX(Piece.Left), CanvasX(AreaRight - FData.GetRightMargin()),
                             CanvasY(Piece.Top), FCanvas, State, FStyle, &FData);
    } else {
        Item->Paint(CanvasX(Piece.Left), CanvasY(Piece.Top), FCanvas, State, FStyle, &FData);
    }
    if (Item->GetBoolProperty(dvbpChangesCanvasFont))
        FCurrentStyle = -1;
}

void TDVContentPainter::PaintTextPiece(int32_t DrawItemNo)
{
    const TDVDrawLineInfo& Piece = *FData.DrawItems[DrawItemNo];
    const TCustomDVItemInfo* Item = FData.GetItem(Piece.ItemNo);
    // The style is applied only when it differs from the canvas's current one, using the bidi mode
    // of the item's paragraph.
    if (Item->StyleNo != FCurrentStyle) {
        FStyle.ApplyStyle(FCanvas, Item->StyleNo, FData.GetParaBiDiMode(Item->ParaNo));
        FCurrentStyle = Item->StyleNo;
    }
    TDVTextDrawStates State = FBaseState;
    if (IsHovered(DrawItemNo))
        State = State + dvtsHover;
    const std::string Text = FData.DrawItems.GetDrawItemText(DrawItemNo, FData);
    const TDVPieceSelection Selected = FData.Selection.PieceSelection(DrawItemNo, Piece, true);
    const bool WholeData = (FData.State & dvstCompletelySelected) != 0;
    const int32_t ItemLength = FData.GetItemLength(Piece.ItemNo);
    // The selection boundaries, for a handler of the sheet's text drawing.
    const auto Boundaries = [&](int32_t First, int32_t Last) {
        TDVTextDrawStates Bits{dvtsSelected};
        if (!FStyle.OnDrawStyleText)
            return Bits;
        if (Piece.Offs + First - 1 == 1)
            Bits = Bits + dvtsItemStart;
        if (Piece.Offs + Last - 1 == ItemLength)
            Bits = Bits + dvtsItemEnd;
        if (First == 1)
            Bits = Bits + dvtsDrawItemStart;
        if (Last == Piece.Length)
            Bits = Bits + dvtsDrawItemEnd;
        return Bits;
    };
    // When all of the piece is selected, one run is drawn in the selected state and nothing is
    // overlaid.
    if (WholeData || (Selected.Any() && Selected.First <= 1 && Selected.Last >= Piece.Length)) {
        DrawRun(DrawItemNo, Text, Piece.Offs, Piece.ExtraWidth, Piece.Left, Piece.Width,
                State + Boundaries(1, Piece.Length));
        return;
    }
    // Otherwise the whole piece is first drawn unselected, and the selected characters are then
    // drawn over it.
    DrawRun(DrawItemNo, Text, Piece.Offs, Piece.ExtraWidth, Piece.Left, Piece.Width, State);
    if (!Selected.Any())
        return;
    const int32_t First = Selected.First;
    const int32_t Last = Selected.Last;
    const TDVTextDrawStates SelectedState = State + Boundaries(First, Last);
    // Pieces that need glyph placement try the bidi routine first; if it reports success, the
    // fallback below is skipped.
    if (FData.NeedsGlyphPlacement(DrawItemNo)) {
        FStyle.ApplyStyleColor(FCanvas, Item->StyleNo, SelectedState);
        if (DrawBiDiTextPart(CanvasX(Piece.Left + Piece.ExtraWidth), CanvasY(Piece.Top), Piece.Height,
                             Item->ItemOptions, First, Last, FCanvas, FData.GetDisplayText(DrawItemNo)))
            return;
    }
    // The selected characters again, where hit-testing puts them: the justification space belongs to
    // the first character.
    const std::string Part = FData.DrawItems.GetSubText(DrawItemNo, FData, Last - First + 1, First);
    const int32_t PartWidth = TextWidth(Piece, First, Last - First + 1);
    // A selection that starts at character 1 takes the justification space before the text into
    // its width and starts at the piece's left edge.
    if (First == 1)
        DrawRun(DrawItemNo, Part, Piece.Offs, Piece.ExtraWidth, Piece.Left, Piece.ExtraWidth + PartWidth,
                SelectedState);
    else
        DrawRun(DrawItemNo, Part, Piece.Offs + First - 1, 0,
                Piece.Left + Piece.ExtraWidth + TextWidth(Piece, 1, First - 1), PartWidth, SelectedState);
}

void TDVContentPainter::DrawRun(int32_t DrawItemNo, const std::string& Text, int32_t OffsetInItem,
                                int32_t SpaceBefore, int32_t Left, int32_t Width, TDVTextDrawStates DrawState)
{
    const TDVDrawLineInfo& Piece = *FData.DrawItems[DrawItemNo];
    const int32_t StyleNo = FData.GetItemStyle(Piece.ItemNo);
    // Colors are applied for each run, so the selected overlay and the plain run each get their
    // own colors in the same style.
    FStyle.ApplyStyleColor(FCanvas, StyleNo, DrawState);
    FStyle.DrawStyleText(Text, FCanvas, Piece.ItemNo, OffsetInItem, SpaceBefore, CanvasX(Left),
                         CanvasY(Piece.Top), Width, Piece.Height, StyleNo, DrawState, &FData);
}

int32_t TDVContentPainter::TextWidth(const TDVDrawLineInfo& Piece, int32_t From, int32_t Count)
{
    // A zero or negative count measures nothing, as when a selection starts at character 1 and no
    // characters lie before it.
    if (Count <= 0)
        return 0;
    const TCustomDVItemInfo* Item = FData.GetItem(Piece.ItemNo);
    const bool AllCaps = FStyle.TextStyles()->Items(Item->StyleNo)->StyleEx().Contains(dvfsAllCaps);
    // Piece.Offs + From - 1 turns a position in the piece into a position in the item. All-caps is
    // applied before measuring so the width matches the text as drawn.
    const std::string Part = ApplyAllCaps(
        CopyChars(FData.GetItemText(Piece.ItemNo), Piece.Offs + From - 1, Count, Item->ItemOptions), AllCaps,
        Item->ItemOptions);
    // Two-byte items are measured as UTF-16, and other items as bytes.
    return (Item->ItemOptions & dvioUnicode) ? FCanvas.TextWidth(BytesToUtf16(Part))
                                             : FCanvas.TextWidth(std::string_view(Part));
}
