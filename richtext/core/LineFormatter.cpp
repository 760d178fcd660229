/*
 * Lays document items out as pieces in the data's piece list, inserted one after another at
 * FInsertIndex. StartAt resets the running state, FormatItems sends each item to the text, break,
 * full-line or inline-object path, and FinishLastLine closes the last open line. A line stays
 * open, tracked by FLineFirst, FLineEmpty and FNeedNewLine, until the next line begins; FinishLine
 * then applies line spacing, alignment or justification and right-to-left mirroring to it.
 * Vertical position lives in FBaseline, FAscent and FDescent, and a taller piece moves the earlier
 * pieces of its line down. Coordinate arithmetic runs in 64 bits and is clamped back, so huge
 * sizes saturate rather than wrap.
 */
#include "richtext/core/LineFormatter.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/support/LineBreak.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Coordinates stay well inside 32 bits, so that a position plus a (capped) size never overflows, even
// for documents that ask for absurd sizes.
constexpr int64_t CoordinateLimit = int64_t{1} << 30;

// Clamps to plus or minus 2^30; for example 3,000,000,000 becomes 1,073,741,824 and -5 stays -5.
int32_t Coordinate(int64_t Value)
{
    return static_cast<int32_t>(std::clamp(Value, -CoordinateLimit, CoordinateLimit));
}

bool IsLowSurrogate(char16_t Ch)
{
    return Ch >= 0xDC00 && Ch <= 0xDFFF;
}

// A code unit that cannot start a character: the second half of a surrogate pair or a combining mark.
bool ContinuesCharacter(char16_t Ch)
{
    // Breaking or ending a piece before such a code unit would split one visible character, so the
    // fitting code moves its cut points off these.
    return IsLowSurrogate(Ch) || GetLineBreakClass(Ch) == lbCM;
}

} // namespace

// Flags and whether items are shared are read once here, so later changes to the data during the
// pass are not seen.
TDVLineFormatter::TDVLineFormatter(TCustomDVFormattedData& Data, TDVStyle& Style, TCanvas& Canvas,
                                   const TDVScreenAndDevice& sad, bool AdjustFlag, bool MakeJumps,
                                   int32_t InsertIndex)
    : FData(Data), FStyle(Style), FCanvas(Canvas), Fsad(sad), FAdjustFlag(AdjustFlag), FMakeJumps(MakeJumps),
      FFlags(Data.GetFlags()), FSharesItems(Data.SharesItems()), FInsertIndex(InsertIndex)
{
}

// Must be called before FormatItems. FNeedNewLine starts true, so the first item always opens a
// line.
void TDVLineFormatter::StartAt(int32_t Y, int32_t PrevExtraSpace, int32_t FirstItemNo)
{
    FBaseline = Y;
    FAscent = 0;
    FDescent = 0;
    FPrevExtraSpace = PrevExtraSpace;
    // Set one below FirstItemNo, so SpaceAfterLastParagraph uses the item just before the range
    // until an item has been formatted.
    FPrevItemNo = FirstItemNo - 1;
    FParaStartPending = false;
    // Lets GetIndents find a list marker that starts the paragraph even when formatting begins
    // partway through it.
    FParaFirstItemNo = FirstItemNo < FData.ItemCount() ? FData.GetParaStartItem(FirstItemNo) : 0;
    FLineFirst = -1;
    FLineEmpty = true;
    FNeedNewLine = true;
}

void TDVLineFormatter::FormatItems(int32_t FirstItemNo, int32_t LastItemNo)
{
    for (int32_t ItemNo = FirstItemNo; ItemNo <= LastItemNo; ++ItemNo) {
        FormatItem(ItemNo);
        // Tracked after each item for SpaceAfterLastParagraph.
        FPrevItemNo = ItemNo;
    }
}

void TDVLineFormatter::FinishLastLine()
{
    // Passing true keeps a justified paragraph's final line from being stretched.
    FinishLine(true);
}

int32_t TDVLineFormatter::SpaceAfterLastParagraph()
{
    return FPrevItemNo >= 0 ? ScaleY(ParaStyle(Item(FPrevItemNo).ParaNo).SpaceAfter()) : 0;
}

// The extra spacing is skipped for a full-width item, matching FormatBreak and FormatFullLineItem,
// which zero it. Example: baseline 100, descent 5, extra 4 and spacing 10 for a paragraph start
// give 119.
int32_t TDVLineFormatter::NextLineTop(int32_t NextItemNo)
{
    const TCustomDVItemInfo& Next = Item(NextItemNo);
    const bool FullLine = Next.GetBoolProperty(dvbpFullWidth);
    const int64_t Extra = FullLine ? 0 : FPrevExtraSpace;
    const int64_t Spacing = FullLine || Next.IsParaStart() ? ParagraphSpacing(NextItemNo) : 0;
    return Coordinate(int64_t{FBaseline} + Extra + FDescent + Spacing);
}

// ----- Items -----

void TDVLineFormatter::FormatItem(int32_t ItemNo)
{
    TCustomDVItemInfo& It = Item(ItemNo);
    if (It.IsParaStart()) {
        FParaStartPending = true;
        FParaFirstItemNo = ItemNo;
    }
    // A fresh line is forced when the item starts a new paragraph, when no line is open, or when
    // the open line holds a full-width item, which must stand alone.
    if (!It.ContinuesPara() || FLineFirst < 0 || LineEndsWithFullLineItem()) {
        FNeedNewLine = true;
        FLineFromWrap = false;
    }
    // Non-negative StyleNo values are text styles; among the negative kinds, breaks and full-width
    // objects take whole lines.
    if (It.StyleNo >= 0)
        FormatTextItem(ItemNo);
    else if (It.StyleNo == dvsBreak)
        FormatBreak(ItemNo);
    else if (It.GetBoolProperty(dvbpFullWidth))
        FormatFullLineItem(ItemNo);
    else
        FormatRectItem(ItemNo);
    // Such an item leaves another font on the canvas, so forgetting the current style makes the
    // next SelectTextStyle apply it again.
    if (It.StyleNo < 0 && It.GetBoolProperty(dvbpChangesCanvasFont))
        FCurStyleNo = -1;
}

void TDVLineFormatter::FormatTextItem(int32_t ItemNo)
{
    TCustomDVItemInfo& It = Item(ItemNo);
    SelectTextStyle(It.StyleNo, It.ParaNo);
    const TFontInfo& Font = *FStyle.TextStyles()->Items(It.StyleNo);
    FTwoByte = (It.ItemOptions & dvioUnicode) != 0;
    const std::string Display =
        ApplyAllCaps(FData.GetItemText(ItemNo), Font.StyleEx().Contains(dvfsAllCaps), It.ItemOptions);
    if (FTwoByte)
        FText16 = BytesToUtf16(Display);
    else
        FText8 = Display;
    // The text has just been replaced, so the cached measurement no longer describes it.
    FMeasuredStart = -1;
    const int32_t Length = static_cast<int32_t>(FTwoByte ? FText16.size() : FText8.size());
    // Remembered before any piece is inserted so DrawItemNo points at the item's first piece.
    const int32_t FirstPiece = FInsertIndex;

    if (Length == 0) {
        FormatEmptyTextItem(ItemNo);
        if (Font.Jump())
            It.JumpID = -3;
    } else {
        // Every piece of the item shares this id, and JumpCount grows once per item, not per
        // piece.
        FJumpId = Font.Jump() ? FData.JumpCount : -1;
        if (ParaStyle(It.ParaNo).Alignment() == dvaJustify) {
            // Every word with the blank before it is a piece of its own, which justification widens.
            for (int32_t Pos = 0; Pos < Length;) {
                // A piece is an optional single leading blank plus the non-blanks after it. For "a
                // bc" the pieces are "a" and " bc"; a second blank in a row becomes a piece " " of
                // its own.
                int32_t End = Pos + (IsBlank(Pos) ? 1 : 0);
                while (End < Length && !IsBlank(End))
                    ++End;
                FormatTextRun(ItemNo, Pos, End);
                Pos = End;
            }
        } else {
            FormatTextRun(ItemNo, 0, Length);
        }
        if (FJumpId >= 0) {
            It.JumpID = FJumpId;
            ++FData.JumpCount;
        }
        FJumpId = -1;
    }
    if (!FSharesItems)
        It.DrawItemNo = FirstPiece;
}

// An empty text item still needs a line of its own height, so it gets a zero-width piece as tall
// as a space in the current font.
void TDVLineFormatter::FormatEmptyTextItem(int32_t ItemNo)
{
    if (FNeedNewLine) {
        BeginLine(ItemNo, FLineFromWrap);
        FNeedNewLine = false;
    }
    auto* NewPiece = new TDVDrawLineInfo();
    NewPiece->ItemNo = ItemNo;
    // Offs is 1-based, as in FormatTextRun.
    NewPiece->Offs = 1;
    NewPiece->Length = 0;
    NewPiece->SetSize(0, FCanvas.TextExtent(std::string_view(" ")).cy);
    const int32_t Index = InsertPiece(NewPiece);
    PlacePiece(Index, TextAscent(), TextDescent());
}

void TDVLineFormatter::FormatTextRun(int32_t ItemNo, int32_t RunStart, int32_t RunEnd)
{
    const TParaInfo& Para = ParaStyle(Item(ItemNo).ParaNo);
    const bool NoWrap = Para.Options().Contains(dvpaoNoWrap);
    const bool Trim = (FFlags & dvflTrimWrapSpaces) != 0;
    int32_t Pos = RunStart;
    while (Pos < RunEnd) {
        if (FNeedNewLine) {
            BeginLine(ItemNo, FLineFromWrap);
            FNeedNewLine = false;
        }
        int32_t Remaining = RunEnd - Pos;
        // A blank at the start of a wrapped line is skipped only when trimming is on, the line is
        // not a paragraph's first and more than one character remains.
        if (FLineEmpty && FLineFromWrap && Trim && !FParaStartPending && Remaining > 1 && IsBlank(Pos)) {
            ++Pos;
            --Remaining;
        }
        // The first piece of a line, and the first one after a list marker, take at least a character.
        const bool MustTake = FLineEmpty || LastPieceIsMarker();
        // FX can exceed the line width after an oversized piece; the clamp keeps Space from going
        // negative.
        int32_t Fit = FitChars(Pos, Remaining, std::max(FLineWidth - FX, 0), NoWrap);
        // Wrapping with continue is finite, because the next pass begins a new, empty line, where
        // MustTake forces at least one character.
        if (Fit == 0) {
            if (!MustTake) {
                FNeedNewLine = true;
                FLineFromWrap = true;
                continue;
            }
            // A forced single character is widened over following surrogate halves and combining
            // marks so it stays whole.
            Fit = 1;
            if (FTwoByte && WideApiAvailable)
                while (Fit < Remaining && ContinuesCharacter(FText16[static_cast<size_t>(Pos + Fit)]))
                    ++Fit;
        }
        int32_t PieceLength = Fit;
        bool Drop = false;
        if (Fit < Remaining) {
            const int32_t Break = FindBreak(Pos, Fit, RunEnd, Drop);
            // Without a break point, a line that already has content is wrapped; an empty line
            // instead takes the Fit characters as they are, cutting the word, and keeps its blank.
            if (Break > 0) {
                PieceLength = Break;
            } else if (!MustTake) {
                FNeedNewLine = true;
                FLineFromWrap = true;
                continue;
            } else {
                Drop = false;
            }
        }

        auto* NewPiece = new TDVDrawLineInfo();
        NewPiece->ItemNo = ItemNo;
        // Offs counts from 1, so a piece from position 0 has Offs 1.
        NewPiece->Offs = Pos + 1;
        NewPiece->Length = PieceLength;
        // FitChars usually leaves the measurement of exactly this piece in the cache, which saves
        // a second measurement.
        if (FMeasuredStart != Pos || FMeasuredCount != PieceLength || NoWrap)
            MeasureRun(Pos, PieceLength);
        NewPiece->SetSize(FMeasuredWidth, FMeasuredHeight);
        const int32_t Index = InsertPiece(NewPiece);
        PlacePiece(Index, TextAscent(), TextDescent());
        if (FJumpId >= 0 && FMakeJumps)
            AddJump(Index, FJumpId, FStyle.TextStyles()->Items(Item(ItemNo).StyleNo)->JumpCursor());
        FX = Coordinate(int64_t{FX} + NewPiece->Width);
        if (PieceLength < Remaining) {
            // The rest did not fit: it goes on the next line.
            FNeedNewLine = true;
            FLineFromWrap = true;
        }
        // A dropped trailing blank is stepped over so it starts neither this piece nor the next.
        Pos += PieceLength + (Drop ? 1 : 0);
    }
}

void TDVLineFormatter::FormatBreak(int32_t ItemNo)
{
    FinishLine(true);
    // The extra spacing of the line above is not added before a full-line item.
    FPrevExtraSpace = 0;
    FDescent = Coordinate(int64_t{FDescent} + ParagraphSpacing(ItemNo));
    // Five screen pixels scaled to the device's vertical resolution, taking 96 when the screen
    // value is unknown; for a 600 ppi device, MulDiv(5, 600, 96) gives 31.
    const int32_t f = MulDiv(5, Fsad.ppiyDevice, Fsad.ppiyScreen > 0 ? Fsad.ppiyScreen : 96);
    std::unique_ptr<TDVDrawLineInfo> NewPiece = CreatePiece(ItemNo);
    NewPiece->Left = ScaleX(FData.GetLeftMargin());
    NewPiece->SetSize(FData.TextWidth, 2 * f + 1);
    StartFullLine(ItemNo, std::move(NewPiece));
    // The piece's top is the old baseline plus descent, so the new baseline is f + 1 below that
    // top and descent f; the line's bottom is 2f + 1 below the top, matching the piece height (63
    // for f = 31).
    FBaseline = Coordinate(int64_t{FBaseline} + FDescent + f + 1);
    FAscent = f;
    FDescent = f;
}

void TDVLineFormatter::FormatFullLineItem(int32_t ItemNo)
{
    TCustomDVItemInfo& It = Item(ItemNo);
    const TParaInfo& Para = ParaStyle(It.ParaNo);
    FinishLine(true);
    FPrevExtraSpace = 0;
    FDescent = Coordinate(int64_t{FDescent} + ParagraphSpacing(ItemNo));
    // Full-line items ignore the first-line indent, unlike FormatRectItem.
    const int32_t Available =
        Coordinate(int64_t{FData.TextWidth} - ScaleX(Para.LeftIndent()) - ScaleX(Para.RightIndent()));
    std::unique_ptr<TDVDrawLineInfo> NewPiece = CreatePiece(ItemNo);
    int32_t HShift = 0;
    AdjustAndSize(ItemNo, Available, *NewPiece, HShift);
    const int32_t Width = NewPiece->Width;
    int64_t Left = int64_t{ScaleX(FData.GetLeftMargin())} + ScaleX(Para.LeftIndent());
    // Right alignment is not clamped, so an item wider than Available starts left of the indent;
    // centring is clamped at 0.
    if (Para.Alignment() == dvaRight)
        Left += int64_t{Available} - Width;
    else if (Para.Alignment() == dvaCenter)
        Left = std::max<int64_t>(Left + (int64_t{Available} - Width) / 2, 0);
    NewPiece->Left = Coordinate(Left);
    const int32_t Height = NewPiece->Height;
    StartFullLine(ItemNo, std::move(NewPiece));
    It.BuildJumps(&FData, FData.JumpCount, FMakeJumps ? &FData.Jumps : nullptr);
    // The baseline sits at the item's bottom: ascent is the whole height and descent 0.
    FBaseline = Coordinate(int64_t{FBaseline} + FDescent + Height);
    FAscent = Height;
    FDescent = 0;
}

// Opens a line holding just this piece. FNeedNewLine is left true, so the next item starts below
// it, and FinishLine later ends early for it, skipping alignment.
void TDVLineFormatter::StartFullLine(int32_t ItemNo, std::unique_ptr<TDVDrawLineInfo> NewPiece)
{
    NewPiece->Top = Coordinate(int64_t{FBaseline} + FDescent);
    NewPiece->FromNewLine = true;
    const int32_t Index = InsertPiece(NewPiece.release());
    FLineFirst = Index;
    FLineEmpty = false;
    FLineParaNo = Item(ItemNo).ParaNo;
    FParaStartPending = false;
    FNeedNewLine = true;
    FLineFromWrap = false;
    if (!FSharesItems)
        Item(ItemNo).DrawItemNo = Index;
}

void TDVLineFormatter::FormatRectItem(int32_t ItemNo)
{
    TCustomDVItemInfo& It = Item(ItemNo);
    const TParaInfo& Para = ParaStyle(It.ParaNo);
    const auto* Rect = dynamic_cast<const TDVRectItemInfo*>(&It);
    std::unique_ptr<TDVDrawLineInfo> NewPiece = CreatePiece(ItemNo);
    // Available also takes off the first-line indent.
    const int32_t Available = Coordinate(int64_t{FData.TextWidth} - ScaleX(Para.FirstIndent()) -
                                         ScaleX(Para.LeftIndent()) - ScaleX(Para.RightIndent()));
    int32_t HShift = 0;
    AdjustAndSize(ItemNo, Available, *NewPiece, HShift);
    const int32_t Width = NewPiece->Width;
    const int32_t Height = NewPiece->Height;
    // d is the height above the baseline before the vertical shift. Middle alignment puts the
    // baseline halfway; otherwise the item's own descent, scaled, hangs below it. Example: Height
    // 40 with descent 8 gives d = 32.
    int32_t d = Height;
    int32_t s = 0;
    if (Rect) {
        d = Rect->VAlign == dvvaMiddle ? Height / 2
                                       : Coordinate(int64_t{Height} - ScaleY(Rect->GetDescent()));
        // A relative shift is a percentage of the height: Height 40 and VShift -25 give s = -10,
        // so ascent 22 and descent 18 when d is 32.
        s = Rect->VShiftAbs ? ScaleY(Rect->VShift) : Coordinate(int64_t{Height} * Rect->VShift / 100);
    }
    const bool MultiPart = dynamic_cast<const TDVMultiDrawItemInfo*>(NewPiece.get()) != nullptr;
    // The object joins the open line only if it continues the paragraph, is not a multi-part
    // piece, and fits, lies in a no-wrap paragraph or directly follows a list marker.
    const bool Stays =
        !FNeedNewLine && !FLineEmpty && It.ContinuesPara() && !MultiPart &&
        (int64_t{FX} + Width <= FLineWidth || Para.Options().Contains(dvpaoNoWrap) || LastPieceIsMarker());
    if (!Stays) {
        // Clearing the pending start makes BeginLine finish the previous line as not last in its
        // paragraph, so justification still stretches it, and adds no paragraph spacing.
        if (It.ContinuesPara())
            FParaStartPending = false;
        BeginLine(ItemNo, It.ContinuesPara() && FLineFirst >= 0);
    }
    FNeedNewLine = false;
    const int32_t Index = InsertPiece(NewPiece.release());
    const int32_t Ascent = Coordinate(int64_t{d} + s);
    PlacePiece(Index, Ascent, Coordinate(int64_t{Height} - Ascent));
    TDVDrawLineInfo& Placed = Piece(Index);
    // The horizontal shift from AdjustToDocWidth moves this piece and everything after it on the
    // line.
    Placed.Left = Coordinate(int64_t{Placed.Left} + HShift);
    FX = Coordinate(int64_t{FX} + Width + HShift);
    if (It.GetBoolPropertyForStyle(dvbsJump, &FStyle)) {
        It.JumpID = FData.JumpCount;
        if (FMakeJumps)
            AddJump(Index, It.JumpID, It.GetHypertextCursor(&FStyle));
        ++FData.JumpCount;
    }
    if (!FSharesItems)
        It.DrawItemNo = Index;
}

// Offs and Length of 0 mark a piece that covers no text.
std::unique_ptr<TDVDrawLineInfo> TDVLineFormatter::CreatePiece(int32_t ItemNo)
{
    std::unique_ptr<TDVDrawLineInfo> NewPiece;
    if (FFlags & dvflPrinting)
        NewPiece = Item(ItemNo).CreatePrintingDrawItem(&FData, Fsad);
    if (!NewPiece)
        NewPiece = std::make_unique<TDVDrawLineInfo>();
    NewPiece->ItemNo = ItemNo;
    NewPiece->Offs = 0;
    NewPiece->Length = 0;
    return NewPiece;
}

void TDVLineFormatter::AdjustAndSize(int32_t ItemNo, int32_t Available, TDVDrawLineInfo& NewPiece,
                                     int32_t& HShift)
{
    TCustomDVItemInfo& It = Item(ItemNo);
    bool Changed = false;
    HShift = 0;
    It.AdjustToDocWidth(Available, &NewPiece, FAdjustFlag, FCanvas, Fsad, &FData, HShift, Changed);
    // The shift comes from the item and is clamped like any other coordinate.
    HShift = Coordinate(HShift);
    int32_t Width = NewPiece.Width;
    int32_t Height = NewPiece.Height;
    // Unless the item's style asks for the size it set itself, the size is the non-text item's own
    // width and height, scaled; other items get 0 by 0.
    if (!It.GetBoolPropertyForStyle(dvbsActualSize, &FStyle)) {
        const auto* NonText = dynamic_cast<const TDVNonTextItemInfo*>(&It);
        Width = NonText ? ScaleX(NonText->GetWidth(&FStyle)) : 0;
        Height = NonText ? ScaleY(NonText->GetHeight(&FStyle)) : 0;
    }
    NewPiece.SetSize(DrawableSize(Width), DrawableSize(Height));
}

void TDVLineFormatter::AddJump(int32_t DrawItemNo, int32_t Id, TCursor Cursor)
{
    // The area is copied from the piece's position at this moment.
    const TDVDrawLineInfo& Source = Piece(DrawItemNo);
    TDVJumpInfo Jump;
    Jump.DVData = &FData;
    Jump.Left = Source.Left;
    Jump.Top = Source.Top;
    Jump.Width = Source.Width;
    Jump.Height = Source.Height;
    Jump.Id = Id;
    Jump.DrawItemNo = DrawItemNo;
    Jump.Cursor = Cursor;
    FData.Jumps.push_back(Jump);
}

// ----- Text -----

void TDVLineFormatter::SelectTextStyle(int32_t StyleNo, int32_t ParaNo)
{
    const TDVBiDiMode BiDi = FData.GetParaBiDiMode(ParaNo);
    // Applying the style and reading metrics are skipped when neither the style nor the paragraph
    // direction changed.
    if (StyleNo == FCurStyleNo && BiDi == FCurParaBiDi)
        return;
    FStyle.ApplyStyle(FCanvas, StyleNo, BiDi);
    const TFontInfo& Font = *FStyle.TextStyles()->Items(StyleNo);
    // On the screen the style has set the spacing; another device needs it scaled.
    if (Font.CharSpacing() != 0 && Fsad.ppixDevice != Fsad.ppixScreen)
        FCanvas.SetTextCharacterExtra(ScaleX(Font.CharSpacing()));
    // The metrics are cleared first so a failed read leaves zeros, not the previous font's values.
    FMetrics = TTextMetric{};
    FCanvas.GetTextMetrics(FMetrics);
    // The vertical shift is a percentage of the font height: tmHeight 20 and VShift 30 give 6, so
    // the piece's ascent grows by 6 and its descent shrinks by 6.
    FVShift = Coordinate(int64_t{FMetrics.tmHeight} * Font.VShift() / 100);
    FCurStyleNo = StyleNo;
    FCurParaBiDi = BiDi;
}

int32_t TDVLineFormatter::TextAscent() const
{
    const int64_t Leading = (FFlags & dvflUseExternalLeading) ? FMetrics.tmExternalLeading : 0;
    return Coordinate(int64_t{FMetrics.tmAscent} + Leading + FVShift);
}

int32_t TDVLineFormatter::TextDescent() const
{
    return Coordinate(int64_t{FMetrics.tmDescent} - FVShift);
}

// Records start, count and size of the last measurement; FitChars and FormatTextRun compare
// against them to avoid measuring twice.
int32_t TDVLineFormatter::MeasureRun(int32_t Start, int32_t Count)
{
    const TSize Extent = FTwoByte ? FCanvas.GetTextExtentPoint32(std::u16string_view(FText16).substr(
                                        static_cast<size_t>(Start), static_cast<size_t>(Count)))
                                  : FCanvas.GetTextExtentPoint32(std::string_view(FText8).substr(
                                        static_cast<size_t>(Start), static_cast<size_t>(Count)));
    FMeasuredStart = Start;
    FMeasuredCount = Count;
    FMeasuredWidth = DrawableSize(Extent.cx);
    FMeasuredHeight = DrawableSize(Extent.cy);
    return FMeasuredWidth;
}

int32_t TDVLineFormatter::FitChars(int32_t Start, int32_t Count, int32_t Space, bool NoWrap)
{
    // The canvas can count the characters that fit in one call; elsewhere the count is found by
    // measuring.
    if (!WideApiAvailable && (FFlags & dvflExactExtent) && !NoWrap) {
        int32_t Fit = 0;
        if (FTwoByte)
            FCanvas.GetTextExtentExPoint(
                std::u16string_view(FText16).substr(static_cast<size_t>(Start), static_cast<size_t>(Count)),
                Space, &Fit, nullptr);
        else
            FCanvas.GetTextExtentExPoint(
                std::string_view(FText8).substr(static_cast<size_t>(Start), static_cast<size_t>(Count)),
                Space, &Fit, nullptr);
        return std::clamp(Fit, 0, Count);
    }
    const int32_t Whole = MeasureRun(Start, Count);
    // A zero-width whole is not taken as fitting, so it goes through the search.
    if (NoWrap || (Whole > 0 && Whole <= Space))
        return Count;
    // Interpolation between what fits and what does not, on measured extents.
    int32_t Low = 0;
    // Low always fits (width below Space, or 0 characters) and High never does; each measurement
    // narrows the range until they are adjacent.
    int64_t LowWidth = 0;
    int32_t High = Count;
    int64_t HighWidth = Whole;
    int32_t Answer = -1;
    while (Low + 1 < High) {
        // Equal widths would divide by zero; the bump keeps the step defined.
        if (HighWidth == LowWidth)
            ++HighWidth;
        // Linear guess from the two widths. Example: Count 10, whole width 200, Space 90 gives
        // 90*10/200 = 4; if 4 characters measure 80, the next guess 4 + 10*6/120 = 4 is clamped to
        // 5, which at 100 ends the search with 4.
        int64_t Guess = Low + (int64_t{Space} - LowWidth) * (High - Low) / (HighWidth - LowWidth);
        Guess = std::clamp<int64_t>(Guess, Low + 1, High - 1);
        const int32_t GuessWidth = MeasureRun(Start, static_cast<int32_t>(Guess));
        if (GuessWidth == Space) {
            Answer = static_cast<int32_t>(Guess);
            break;
        }
        // A zero-width guess counts as not fitting.
        if (GuessWidth < Space && GuessWidth > 0) {
            Low = static_cast<int32_t>(Guess);
            LowWidth = GuessWidth;
        } else {
            High = static_cast<int32_t>(Guess);
            HighWidth = GuessWidth;
        }
    }
    if (Answer < 0)
        Answer = Low;
    // When the cut moves or the cache holds another count, the final count is measured again, so
    // FormatTextRun can reuse it; a result of 0 is not measured.
    const int32_t Moved = BackToCharStart(Start, Answer);
    if (Moved != Answer || FMeasuredCount != Answer)
        if (Moved > 0)
            MeasureRun(Start, Moved);
    return Moved;
}

int32_t TDVLineFormatter::BackToCharStart(int32_t Start, int32_t Fit) const
{
    // Only UTF-16 text on the wide API is adjusted; other text is cut where it was.
    if (!FTwoByte || !WideApiAvailable)
        return Fit;
    // If the first character past the cut is a low surrogate or combining mark, the cut backs up
    // until it is not, possibly to 0.
    while (Fit > 0 && static_cast<size_t>(Start + Fit) < FText16.size() &&
           ContinuesCharacter(FText16[static_cast<size_t>(Start + Fit)]))
        --Fit;
    return Fit;
}

bool TDVLineFormatter::IsBlank(int32_t Index) const
{
    // Only the ASCII space counts as a blank here.
    return FTwoByte ? FText16[static_cast<size_t>(Index)] == u' ' : FText8[static_cast<size_t>(Index)] == ' ';
}

int32_t TDVLineFormatter::FindBreak(int32_t Start, int32_t Fit, int32_t RunEnd, bool& Drop)
{
    Drop = false;
    int32_t Length = -1;
    // Two-byte text is handed to FindLineBreak as the rest of the run, and a positive result is
    // used as the piece length.
    if (FTwoByte) {
        const std::string Bytes = WideToTwoByteText(std::u16string_view(FText16).substr(
            static_cast<size_t>(Start), static_cast<size_t>(RunEnd - Start)));
        const int32_t Position = FindLineBreak(Bytes, Fit + 1);
        if (Position > 0)
            Length = Position;
    } else if (Start + Fit < RunEnd && IsBlank(Start + Fit)) {
        // A word that ends exactly at the end of the line stays on it.
        Length = Fit + 1;
    } else {
        // Searches back through the fitting part for its last blank; the piece ends just after it.
        // For "ab cd ef" with Fit 4, the blank at 2 gives Length 3, "ab ".
        for (int32_t i = Start + Fit - 1; i >= Start; --i)
            if (IsBlank(i)) {
                Length = i - Start + 1;
                break;
            }
    }
    // With trimming, the trailing blank leaves the piece and Drop tells the caller to skip it; in
    // the example the length becomes 2, "ab". A blank at Start alone gives 0, which callers treat
    // as no break.
    if (Length > 0 && (FFlags & dvflTrimWrapSpaces) && IsBlank(Start + Length - 1)) {
        --Length;
        Drop = true;
    }
    return Length;
}

// ----- Lines -----

void TDVLineFormatter::BeginLine(int32_t ItemNo, bool Wrap)
{
    // The previous line counts as the last of its paragraph only when the new line starts a
    // paragraph.
    FinishLine(FParaStartPending);
    const TCustomDVItemInfo& It = Item(ItemNo);
    const TParaInfo& Para = ParaStyle(It.ParaNo);
    int32_t L = 0;
    int32_t R = 0;
    GetIndents(ItemNo, L, R);
    // Paragraph spacing goes into the descent, so it lies between the previous line's bottom and
    // this line's top.
    if (FParaStartPending && !It.LineBreakBefore())
        FDescent = Coordinate(int64_t{FDescent} + ParagraphSpacing(ItemNo));
    // A no-wrap paragraph measures its lines against the full document width.
    const int32_t Base = Para.Options().Contains(dvpaoNoWrap) ? FData.DocumentWidth : FData.TextWidth;
    FLineWidth = Coordinate(int64_t{Base} - ScaleX(Coordinate(int64_t{L} + R)));
    FLineLeft = Coordinate(int64_t{ScaleX(FData.GetLeftMargin())} + ScaleX(L));
    FX = 0;
    // The previous line's extra spacing is added only now, once it is known that another line
    // follows.
    FBaseline = Coordinate(int64_t{FBaseline} + FPrevExtraSpace);
    FPrevExtraSpace = 0;
    // The line's first piece will get the next insert index, but the line stays empty until
    // PlacePiece.
    FLineFirst = FInsertIndex;
    FLineEmpty = true;
    FLineFromWrap = Wrap;
    FLineParaNo = It.ParaNo;
}

void TDVLineFormatter::GetIndents(int32_t ItemNo, int32_t& L, int32_t& R)
{
    const TCustomDVItemInfo& It = Item(ItemNo);
    const TParaInfo& Para = ParaStyle(It.ParaNo);
    const bool RightToLeft = FData.GetParaBiDiMode(It.ParaNo) == dvbdRightToLeft;
    // A list marker is placed at its level's marker indent; in a right-to-left paragraph that
    // indent goes to the right side instead.
    if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(&It)) {
        if (const TDVListLevel* Level = Marker->GetLevelInfo(&FStyle)) {
            L = RightToLeft ? Para.LeftIndent() : Level->MarkerIndent();
            R = RightToLeft ? Level->MarkerIndent() : Para.RightIndent();
            return;
        }
    }
    // Other items of a paragraph begun by a marker line up at the level's text indent, not the
    // paragraph's.
    if (FParaFirstItemNo >= 0 && FParaFirstItemNo < FData.ItemCount())
        if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(&Item(FParaFirstItemNo)))
            if (const TDVListLevel* Level = Marker->GetLevelInfo(&FStyle)) {
                L = RightToLeft ? Para.LeftIndent() : Level->LeftIndent();
                R = RightToLeft ? Level->LeftIndent() : Para.RightIndent();
                return;
            }
    L = Para.LeftIndent();
    R = Para.RightIndent();
    // The first-line indent is added only for the first line of a paragraph and never for
    // full-width items.
    if (FParaStartPending && It.IsParaStart() && !It.GetBoolProperty(dvbpFullWidth))
        L = Coordinate(int64_t{L} + Para.FirstIndent());
}

// Example: space before 6 on this paragraph and space after 4 on the previous item's paragraph
// give 10, before scaling to the device.
int32_t TDVLineFormatter::ParagraphSpacing(int32_t ItemNo)
{
    const TCustomDVItemInfo& It = Item(ItemNo);
    int64_t Spacing = ScaleY(ParaStyle(It.ParaNo).SpaceBefore());
    if (ItemNo > 0)
        Spacing += ScaleY(ParaStyle(Item(ItemNo - 1).ParaNo).SpaceAfter());
    // A break also gets the space before of paragraph style 0.
    if (It.StyleNo == dvsBreak)
        Spacing += ScaleY(ParaStyle(0).SpaceBefore());
    return Coordinate(Spacing);
}

// Every piece goes in at the running index, which then advances, so the pieces of a pass stay in
// order.
int32_t TDVLineFormatter::InsertPiece(TDVDrawLineInfo* NewPiece)
{
    FData.DrawItems.InsertPiece(FInsertIndex, NewPiece);
    return FInsertIndex++;
}

void TDVLineFormatter::PlacePiece(int32_t Index, int32_t Ascent, int32_t Descent)
{
    TDVDrawLineInfo& Placed = Piece(Index);
    Placed.Left = Coordinate(int64_t{FLineLeft} + FX);
    // The first piece sets the line's top at the previous bottom. Example: baseline 100, descent 5
    // and a piece with ascent 15, descent 4 give top 105, baseline 120 and descent 4.
    if (FLineEmpty) {
        Placed.Top = Coordinate(int64_t{FBaseline} + FDescent);
        Placed.FromNewLine = true;
        FAscent = Ascent;
        FBaseline = Coordinate(int64_t{FBaseline} + FDescent + Ascent);
        FDescent = Descent;
        FLineFirst = Index;
        FLineEmpty = false;
        FParaStartPending = false;
        return;
    }
    // A later piece may push the baseline down; descent becomes the largest seen on the line.
    RaiseLine(Ascent);
    Placed.Top = Coordinate(int64_t{FBaseline} - Ascent);
    Placed.FromNewLine = false;
    FDescent = std::max(FDescent, Descent);
}

void TDVLineFormatter::RaiseLine(int32_t Ascent)
{
    if (Ascent <= FAscent)
        return;
    // Every piece already on the line moves down by the difference: ascent 12 raised to 18 moves
    // them 6.
    const int32_t Shift = Ascent - FAscent;
    for (int32_t i = FLineFirst; i < FInsertIndex; ++i)
        Piece(i).Top = Coordinate(int64_t{Piece(i).Top} + Shift);
    FBaseline = Coordinate(int64_t{FBaseline} + Shift);
    FAscent = Ascent;
}

void TDVLineFormatter::FinishLine(bool LastInParagraph)
{
    // No-op when no line is open or it has no pieces, so it can be called freely before a new line
    // starts.
    if (FLineFirst < 0 || FLineEmpty)
        return;
    const int32_t First = FLineFirst;
    const int32_t Last = FInsertIndex - 1;
    FLineFirst = -1;
    FLineEmpty = true;
    FPrevExtraSpace = 0;
    // A full-width line keeps its own placement; its extra spacing stays 0.
    if (Item(Piece(Last).ItemNo).GetBoolProperty(dvbpFullWidth))
        return;
    const TParaInfo& Para = ParaStyle(FLineParaNo);
    const TDVDrawLineInfo& LastPiece = Piece(Last);
    // Free space is measured before any shift; it is negative when the last piece overruns the
    // line.
    const int64_t Free = int64_t{FLineWidth} + FLineLeft - (int64_t{LastPiece.Left} + LastPiece.Width);
    ApplyExtraSpacing(First, Last, Para);
    // The last line of a justified paragraph is aligned to the left instead.
    if (Para.Alignment() == dvaJustify && !LastInParagraph) {
        Justify(First, Last, Coordinate(std::max<int64_t>(Free, 0)));
    } else {
        int64_t Shift = 0;
        // A negative Free is not clamped for right alignment, so an overfull line moves left;
        // centring never moves it left.
        if (Para.Alignment() == dvaRight)
            Shift = Free;
        else if (Para.Alignment() == dvaCenter)
            Shift = std::max<int64_t>(Free / 2, 0);
        if (Shift != 0)
            for (int32_t i = First; i <= Last; ++i)
                Piece(i).Left = Coordinate(Piece(i).Left + Shift);
    }
    if (FData.GetParaBiDiMode(FLineParaNo) == dvbdRightToLeft)
        MirrorRightToLeft(First, Last, Para);
}

void TDVLineFormatter::ApplyExtraSpacing(int32_t First, int32_t Last, const TParaInfo& Para)
{
    int64_t Extra = 0;
    // Percent spacing adds a share of the height spanned by the text pieces: pieces from 100 to
    // 124 at 150% give 24*50/100 = 12. Lines without text pieces get none.
    if (Para.LineSpacingType() == dvlsPercent && Para.LineSpacing() > 100) {
        int64_t Top = INT64_MAX;
        int64_t Bottom = INT64_MIN;
        for (int32_t i = First; i <= Last; ++i)
            if (Item(Piece(i).ItemNo).StyleNo >= 0) {
                Top = std::min<int64_t>(Top, Piece(i).Top);
                Bottom = std::max<int64_t>(Bottom, int64_t{Piece(i).Top} + Piece(i).Height);
            }
        if (Bottom >= Top)
            Extra = (Bottom - Top) * (int64_t{Para.LineSpacing()} - 100) / 100;
    } else if (Para.LineSpacingType() == dvlsSpaceBetween && Para.LineSpacing() >= 0) {
        Extra = ScaleY(Para.LineSpacing());
    }
    // Kept in FPrevExtraSpace so BeginLine or Bottom adds it below the line, and copied onto each
    // piece.
    FPrevExtraSpace = Coordinate(Extra);
    for (int32_t i = First; i <= Last; ++i)
        Piece(i).ExtraSpaceBelow = FPrevExtraSpace;
}

void TDVLineFormatter::Justify(int32_t First, int32_t Last, int32_t Free)
{
    int32_t Count = 0;
    for (int32_t i = First; i <= Last; ++i)
        if (StartsWithBlank(i))
            ++Count;
    if (Count == 0)
        return;
    // Pieces are laid out again edge to edge from the first piece's left, and the free space goes
    // to the pieces that start with a blank.
    for (int32_t i = First; i <= Last; ++i) {
        TDVDrawLineInfo& Current = Piece(i);
        if (i > First)
            Current.Left = Coordinate(int64_t{Piece(i - 1).Left} + Piece(i - 1).Width);
        if (StartsWithBlank(i)) {
            // The share is recomputed on what is left, so the remainder lands on later pieces: 10
            // pixels over 3 pieces give 3, 3 and 4.
            const int32_t Extra = Free / Count;
            Current.ExtraWidth = Extra;
            Current.Width = Coordinate(int64_t{Current.Width} + Extra);
            Free -= Extra;
            --Count;
        }
    }
}

bool TDVLineFormatter::StartsWithBlank(int32_t DrawItemNo) const
{
    const TDVDrawLineInfo& Candidate = Piece(DrawItemNo);
    if (Candidate.Length <= 0 || Item(Candidate.ItemNo).StyleNo < 0)
        return false;
    // Offs is 1-based and is checked against the item's stored text, not the display form used for
    // layout.
    return IsSpaceCharAt(FData.GetItemText(Candidate.ItemNo), Candidate.Offs,
                         Item(Candidate.ItemNo).ItemOptions);
}

void TDVLineFormatter::MirrorRightToLeft(int32_t First, int32_t Last, const TParaInfo& Para)
{
    const TDVDrawLineInfo& FirstPiece = Piece(First);
    const TCustomDVItemInfo& FirstItem = Item(FirstPiece.ItemNo);
    // On a paragraph's first line, the first-line indent is taken off again, or a marker's left
    // overhang is added, before the line is reversed.
    if (FirstPiece.Offs <= 1 && FirstItem.IsParaStart()) {
        int32_t Shift = -ScaleX(Para.FirstIndent());
        if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(&FirstItem))
            Shift = Marker->GetLeftOverhang();
        for (int32_t i = First; i <= Last; ++i)
            Piece(i).Left = Coordinate(int64_t{Piece(i).Left} + Shift);
    }
    std::vector<int32_t> OldLeft;
    for (int32_t i = First; i <= Last; ++i)
        OldLeft.push_back(Piece(i).Left);
    const auto Old = [&](int32_t i) { return OldLeft[static_cast<size_t>(i - First)]; };
    // Reverses the order: the last piece takes the first one's left, and each earlier piece goes
    // right of its successor with the gap it had. Example: A at 0 width 10 and B at 12 width 20
    // become B at 0 and A at 22.
    Piece(Last).Left = Old(First);
    for (int32_t i = Last - 1; i >= First; --i) {
        const int64_t Gap = int64_t{Old(i + 1)} - (int64_t{Old(i)} + Piece(i).Width);
        Piece(i).Left = Coordinate(int64_t{Piece(i + 1).Left} + Piece(i + 1).Width + Gap);
    }
}

bool TDVLineFormatter::LineEndsWithFullLineItem() const
{
    // Both checks look only at the most recently inserted piece.
    return FLineFirst >= 0 && !FLineEmpty &&
           Item(Piece(FInsertIndex - 1).ItemNo).GetBoolProperty(dvbpFullWidth);
}

bool TDVLineFormatter::LastPieceIsMarker() const
{
    return FLineFirst >= 0 && !FLineEmpty && Item(Piece(FInsertIndex - 1).ItemNo).StyleNo == dvsListMarker;
}

TDVDrawLineInfo& TDVLineFormatter::Piece(int32_t Index) const
{
    return *FData.DrawItems.GetItem(Index);
}

TCustomDVItemInfo& TDVLineFormatter::Item(int32_t ItemNo) const
{
    return *FData.GetItem(ItemNo);
}

TParaInfo& TDVLineFormatter::ParaStyle(int32_t ParaNo) const
{
    return *FStyle.ParaStyles()->Items(ParaNo);
}

int32_t TDVLineFormatter::ScaleX(int32_t Value) const
{
    return ScaleToDeviceX(Value, Fsad);
}

int32_t TDVLineFormatter::ScaleY(int32_t Value) const
{
    return ScaleToDeviceY(Value, Fsad);
}
