// Lookups on the pieces, position conversions and hit-testing of TCustomDVFormattedData.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/support/LineBreak.h"
#include "richtext/support/TextMeasure.h"
#include "richtext/support/UnicodeText.h"

namespace {

// True for a low surrogate (the second half of a UTF-16 pair) or a character of the combining-mark
// line-break class. OffsetInPiece uses it so that a hit never falls between a character and the
// code units that continue it.
bool ContinuesCharacter(char16_t Ch)
{
    return (Ch >= 0xDC00 && Ch <= 0xDFFF) || GetLineBreakClass(Ch) == lbCM;
}

// The first piece for which Before is false, Before being true for a prefix of the pieces (searched
// by halving).
template <class TBefore> int32_t FirstPieceNotBefore(const TDVDrawLines& Pieces, TBefore Before)
{
    // Needs Before to be true for a leading run of pieces and false after it. The result is Count
    // when every piece is before, and 0 when none is. Example: with tops 0, 0, 20, 20, 40 and
    // Before = Top <= 25, the search returns 3.
    int32_t Low = 0;
    int32_t High = Pieces.Count();
    while (Low < High) {
        const int32_t Middle = Low + (High - Low) / 2;
        if (Before(*Pieces[Middle]))
            Low = Middle + 1;
        else
            High = Middle;
    }
    return Low;
}

} // namespace

// ----- Lookups -----

void TCustomDVFormattedData::GetLineDrawItems(int32_t DrawItemNo, int32_t& First, int32_t& Last) const
{
    // A line starts at a piece marked FromNewLine, so the walk goes back to that piece (or to
    // piece 0) and forward to the piece just before the next line start.
    First = DrawItemNo;
    while (First > 0 && !DrawItems[First]->FromNewLine)
        --First;
    Last = DrawItemNo;
    while (Last + 1 < DrawItems.Count() && !DrawItems[Last + 1]->FromNewLine)
        ++Last;
}

bool TCustomDVFormattedData::IsTextPiece(int32_t DrawItemNo) const
{
    // Non-negative style numbers are text items; negative ones are non-text items such as list
    // markers.
    return GetItem(DrawItems[DrawItemNo]->ItemNo)->StyleNo >= 0;
}

int32_t TCustomDVFormattedData::GetOffsBeforeDrawItem(int32_t DrawItemNo) const
{
    // Text offsets are 1-based, so the place before the first character is 1. A non-text piece has
    // offset 0 before it and 1 after it.
    return IsTextPiece(DrawItemNo) ? 1 : 0;
}

int32_t TCustomDVFormattedData::GetOffsAfterDrawItem(int32_t DrawItemNo) const
{
    // Example: a text piece of Length 5 ends at offset 6.
    return IsTextPiece(DrawItemNo) ? DrawItems[DrawItemNo]->Length + 1 : 1;
}

int32_t TCustomDVFormattedData::GetItemFirstDrawItem(int32_t ItemNo) const
{
    return ItemNo < 0 ? -1 : FindPieceByItem(ItemNo);
}

int32_t TCustomDVFormattedData::FindPieceByItem(int32_t ItemNo) const
{
    const int32_t Count = DrawItems.Count();
    if (ItemNo >= 0 && ItemNo < ItemCount()) {
        // The item remembers its first piece unless its document shares the items of another.
        const int32_t Known = GetItem(ItemNo)->DrawItemNo;
        if (Known >= 0 && Known < Count && DrawItems[Known]->ItemNo == ItemNo &&
            (Known == 0 || DrawItems[Known - 1]->ItemNo != ItemNo))
            return Known;
    }
    // Pieces lie in item order.
    const int32_t First = FirstPieceNotBefore(
        DrawItems, [ItemNo](const TDVDrawLineInfo& Piece) { return Piece.ItemNo < ItemNo; });
    // The search stops at Count or at a piece of a later item when this item has no pieces; both
    // give -1.
    return First < Count && DrawItems[First]->ItemNo == ItemNo ? First : -1;
}

int32_t TCustomDVFormattedData::SearchLastPieceAtOrAbove(int32_t Y) const
{
    // Gives the last piece whose Top is at or above Y, or -1 when every piece lies below Y. It
    // needs tops that never decrease in piece order.
    return FirstPieceNotBefore(DrawItems, [Y](const TDVDrawLineInfo& Piece) { return Piece.Top <= Y; }) - 1;
}

int32_t TCustomDVFormattedData::FindFirstLineReaching(int32_t Y) const
{
    const int32_t Count = DrawItems.Count();
    if (Count == 0)
        return -1;
    int32_t First = 0, Last = 0;
    GetLineDrawItems(std::max(SearchLastPieceAtOrAbove(Y), 0), First, Last);
    while (true) {
        // A line's bottom is the largest Top + Height + ExtraSpaceBelow of its pieces, computed in
        // 64 bits so that the sum cannot overflow. Example: Top 0, Height 16 and ExtraSpaceBelow 2
        // give 18. Y = 18 is not reached, so the walk moves on to the next line.
        int64_t Bottom = INT64_MIN;
        for (int32_t i = First; i <= Last; ++i)
            Bottom = std::max(Bottom, int64_t{DrawItems[i]->Top} + DrawItems[i]->Height +
                                          DrawItems[i]->ExtraSpaceBelow);
        if (Bottom > Y || Last + 1 >= Count)
            return First;
        GetLineDrawItems(Last + 1, First, Last);
    }
}

int32_t TCustomDVFormattedData::GetFirstVisibleItemNo()
{
    // The vertical scroll offset is the document Y at the top of the client area.
    const int32_t Piece = FindFirstLineReaching(GetVOffs());
    return Piece < 0 ? -1 : DrawItems[Piece]->ItemNo;
}

int32_t TCustomDVFormattedData::GetLastVisibleItemNo()
{
    const int32_t Count = DrawItems.Count();
    if (Count == 0)
        return -1;
    const int32_t Bottom = GetVOffs() + GetHeight();
    // Takes the first piece whose top is at or below the client area's bottom edge. When no such
    // piece exists it takes the last piece.
    const int32_t Below =
        FirstPieceNotBefore(DrawItems, [Bottom](const TDVDrawLineInfo& Piece) { return Piece.Top < Bottom; });
    return DrawItems[std::min(Below, Count - 1)]->ItemNo;
}

// ----- Positions -----

void TCustomDVFormattedData::DrawItemToItemPos(int32_t DrawItemNo, int32_t DrawOffs, int32_t& ItemOffs,
                                               int32_t& ItemNo) const
{
    if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) {
        ItemNo = -1;
        ItemOffs = 0;
        return;
    }
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    ItemNo = Piece.ItemNo;
    // For text, the 1-based piece offset becomes an item offset. Example: Piece.Offs 11 and
    // DrawOffs 3 give item offset 13.
    ItemOffs = IsTextPiece(DrawItemNo) ? DrawOffs + Piece.Offs - 1 : DrawOffs;
}

void TCustomDVFormattedData::ItemToDrawItemPos(int32_t ItemNo, int32_t ItemOffs, int32_t& DrawOffs,
                                               int32_t& DrawItemNo) const
{
    DrawItemNo = GetItemFirstDrawItem(ItemNo);
    DrawOffs = 0;
    if (DrawItemNo < 0)
        return;
    if (!IsTextPiece(DrawItemNo)) {
        // A non-text item has only offsets 0 and 1.
        DrawOffs = std::clamp(ItemOffs, 0, 1);
        return;
    }
    // A position where two pieces meet belongs to the earlier one.
    while (DrawItemNo + 1 < DrawItems.Count() && DrawItems[DrawItemNo + 1]->ItemNo == ItemNo) {
        const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
        // A piece with Offs 1 and Length 10 holds item offsets 1..11. So with ItemOffs 13 the loop
        // moves on to a next piece with Offs 11, and DrawOffs becomes 13 - 11 + 1 = 3, which
        // DrawItemToItemPos maps back to 13.
        if (Piece.Offs + Piece.Length >= ItemOffs)
            break;
        ++DrawItemNo;
    }
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    // The clamp keeps out-of-range item offsets inside the piece.
    DrawOffs = std::clamp(ItemOffs - Piece.Offs + 1, 1, Piece.Length + 1);
}

// ----- Hit-testing -----

void TCustomDVFormattedData::ApplyPieceStyle(TCanvas& Canvas, int32_t DrawItemNo)
{
    const TCustomDVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
    // Without a style the canvas is left as it is.
    if (TDVStyle* Style = GetDVStyle())
        Style->ApplyStyle(Canvas, Item->StyleNo, GetParaBiDiMode(Item->ParaNo));
}

bool TCustomDVFormattedData::NeedsGlyphPlacement(int32_t DrawItemNo)
{
    const TCustomDVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
    // 8-bit text is always measured by extents, never placed glyph by glyph.
    if (!(Item->ItemOptions & dvioUnicode))
        return false;
    return GetItemBiDiMode(DrawItems[DrawItemNo]->ItemNo) == dvbdRightToLeft ||
           HasRightToLeft(BytesToUtf16(DrawItems.GetDrawItemText(DrawItemNo, *this)));
}

std::string TCustomDVFormattedData::GetDisplayText(int32_t DrawItemNo)
{
    const TCustomDVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
    TDVStyle* Style = GetDVStyle();
    const bool AllCaps = Style && Style->TextStyles()->Items(Item->StyleNo)->StyleEx().Contains(dvfsAllCaps);
    return ApplyAllCaps(DrawItems.GetDrawItemText(DrawItemNo, *this), AllCaps, Item->ItemOptions);
}

bool TCustomDVFormattedData::GetPieceBoundaries(TCanvas& Canvas, int32_t DrawItemNo,
                                                std::vector<int32_t>& Bounds)
{
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    const TDVItemOptions Options = GetItem(Piece.ItemNo)->ItemOptions;
    ApplyPieceStyle(Canvas, DrawItemNo);
    const std::string Text = GetDisplayText(DrawItemNo);
    const size_t Length = static_cast<size_t>(Piece.Length);
    Bounds.assign(Length + 1, 0);
    if (NeedsGlyphPlacement(DrawItemNo)) {
        std::vector<int32_t> Positions;
        // Glyph positions are used only when there are exactly Length + 1 of them. Otherwise
        // measuring falls back to extents.
        if (GetBiDiCharPositions(Canvas, Text, Positions, Options) && Positions.size() == Length + 1) {
            for (size_t k = 0; k <= Length; ++k)
                Bounds[k] = Piece.ExtraWidth + Positions[k];
            return true;
        }
    }
    std::vector<int32_t> Dx;
    // The extent limit is ten times the piece width, computed in 64 bits and capped at INT32_MAX.
    const int32_t MaxExtent = static_cast<int32_t>(std::min<int64_t>(int64_t{Piece.Width} * 10, INT32_MAX));
    if (Options & dvioUnicode)
        Canvas.GetTextExtentExPoint(BytesToUtf16(Text), MaxExtent, nullptr, &Dx);
    else
        Canvas.GetTextExtentExPoint(std::string_view(Text), MaxExtent, nullptr, &Dx);
    // Dx[k - 1] is the width of the first k characters, so it becomes the boundary after k
    // characters.
    for (size_t k = 1; k <= Length && k <= Dx.size(); ++k)
        Bounds[k] = Piece.ExtraWidth + Dx[k - 1];
    return false;
}

int32_t TCustomDVFormattedData::OffsetInPiece(int32_t DrawItemNo, int32_t X)
{
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    const TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
    if (Item->StyleNo < 0) {
        // The left half of a non-text piece gives offset 0 and the right half gives 1, swapped in
        // a right-to-left paragraph. Example: Left 100 and Width 40 give 0 for X = 115 and 1 for X
        // = 125.
        const int32_t Offset = X < Piece.Left + Piece.Width / 2 ? 0 : 1;
        return GetParaBiDiMode(Item->ParaNo) == dvbdRightToLeft ? 1 - Offset : Offset;
    }
    if (Piece.Length <= 0)
        return 1;
    TCanvas* Canvas = GetFormatCanvas();
    if (!Canvas)
        return 1;
    std::vector<int32_t> Bounds;
    GetPieceBoundaries(*Canvas, DrawItemNo, Bounds);
    const int64_t Relative = int64_t{X} - Piece.Left;
    size_t Nearest = 0;
    // Picks the boundary nearest to the point; on a tie the earlier boundary wins. Example:
    // boundaries 0, 7, 14, 21 with X - Left = 12 pick k = 2, which is offset 3.
    for (size_t k = 1; k < Bounds.size(); ++k)
        if (std::llabs(Relative - Bounds[k]) < std::llabs(Relative - Bounds[Nearest]))
            Nearest = k;
    if ((Item->ItemOptions & dvioUnicode) && WideApiAvailable) {
        const std::u16string Text = BytesToUtf16(DrawItems.GetDrawItemText(DrawItemNo, *this));
        // Text[Nearest] is the code unit just after boundary Nearest. Stepping back past
        // surrogates and combining marks keeps the caret before a whole character.
        while (Nearest > 0 && Nearest < Text.size() && ContinuesCharacter(Text[Nearest]))
            --Nearest;
    }
    return std::clamp(static_cast<int32_t>(Nearest) + 1, 1, Piece.Length + 1);
}

int32_t TCustomDVFormattedData::FindPieceAt(int32_t X, int32_t Y, bool Strict)
{
    const int32_t Count = DrawItems.Count();
    if (Count == 0)
        return -1;
    const TDVDrawLineInfo& Head = *DrawItems[0];
    const int32_t Start = Y < Head.Top + Head.Height ? 0 : std::max(SearchLastPieceAtOrAbove(Y), 0);
    int32_t First = 0, Last = 0;
    GetLineDrawItems(Start, First, Last);
    if (Last + 1 < Count) {
        // A taller neighbour on the next line may reach up to the point.
        int32_t NextFirst = 0, NextLast = 0;
        GetLineDrawItems(Last + 1, NextFirst, NextLast);
        // If any piece of the next line starts at or above Y, the point belongs to that line
        // instead.
        for (int32_t i = NextFirst; i <= NextLast; ++i)
            if (DrawItems[i]->Top <= Y) {
                First = NextFirst;
                Last = NextLast;
                break;
            }
    }
    const TCustomDVItemInfo* LineItem = GetItem(DrawItems[First]->ItemNo);
    // The whole line takes the direction of its first piece's paragraph.
    const bool RightToLeft = GetParaBiDiMode(LineItem->ParaNo) == dvbdRightToLeft;
    // Left to right on the screen: mirrored lines hold their pieces in reverse.
    std::vector<int32_t> Visual;
    for (int32_t i = First; i <= Last; ++i)
        Visual.push_back(i);
    if (RightToLeft)
        std::reverse(Visual.begin(), Visual.end());
    for (size_t k = 0; k < Visual.size(); ++k) {
        const TDVDrawLineInfo& Piece = *DrawItems[Visual[k]];
        if (Strict) {
            if (X >= Piece.Left && X < Piece.Left + Piece.Width && Y >= Piece.Top &&
                Y < Piece.Top + Piece.Height)
                return Visual[k];
        } else if (k + 1 == Visual.size() || X < DrawItems[Visual[k + 1]]->Left) {
            return Visual[k];
        }
    }
    return -1;
}

void TCustomDVFormattedData::FindDrawItemAtPoint(int32_t X, int32_t Y, bool Strict, int32_t& DrawItemNo,
                                                 int32_t& Offset)
{
    DrawItemNo = FindPieceAt(X, Y, Strict);
    Offset = -1;
    if (DrawItemNo < 0)
        return;
    if (GetItem(DrawItems[DrawItemNo]->ItemNo)->StyleNo == dvsListMarker) {
        // A marker is not a place for the caret: the text after it is, or the marker's paragraph end.
        if (DrawItemNo + 1 < DrawItems.Count()) {
            ++DrawItemNo;
            Offset = GetOffsBeforeDrawItem(DrawItemNo);
        } else {
            Offset = 1;
        }
        return;
    }
    Offset = OffsetInPiece(DrawItemNo, X);
}

int32_t TCustomDVFormattedData::FindDrawItemStrict(int32_t X, int32_t Y)
{
    return FindPieceAt(X, Y, true);
}

bool TCustomDVFormattedData::GetWordAt(int32_t X, int32_t Y, TCustomDVFormattedData*& DVData, int32_t& ItemNo,
                                       int32_t& Offs, int32_t& StyleNo, std::string& Word)
{
    DVData = nullptr;
    ItemNo = -1;
    Offs = 0;
    StyleNo = 0;
    Word.clear();
    // Client pixels become document pixels by adding the scroll offsets.
    const int32_t DocX = X + GetHOffs();
    const int32_t DocY = Y + GetVOffs();
    const int32_t DrawItemNo = FindDrawItemStrict(DocX, DocY);
    if (DrawItemNo < 0)
        return false;
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
    if (Item->StyleNo < 0) {
        auto* Sub =
            dynamic_cast<TCustomDVFormattedData*>(Item->GetSubDVDataAt(DocX - Piece.Left, DocY - Piece.Top));
        if (Sub && Sub != this) {
            const TPoint Own = GetOriginPoint();
            const TPoint Nested = Sub->GetOriginPoint();
            // The point is moved into the nested document's client pixels through both origin
            // points. Its own scroll offsets are taken off here because the nested call adds them
            // back.
            return Sub->GetWordAt(DocX + Own.X - Nested.X - Sub->GetHOffs(),
                                  DocY + Own.Y - Nested.Y - Sub->GetVOffs(), DVData, ItemNo, Offs, StyleNo,
                                  Word);
        }
        // A non-text item without a nested document answers its whole text as the word, with Offs
        // 0.
        DVData = this;
        ItemNo = Piece.ItemNo;
        StyleNo = Item->StyleNo;
        Word = GetItemText(ItemNo);
        return true;
    }
    DVData = this;
    ItemNo = Piece.ItemNo;
    StyleNo = Item->StyleNo;
    const std::string_view Text = GetItemText(ItemNo);
    const int32_t Length = GetItemLength(ItemNo);
    int32_t Index = Piece.Offs;
    if (TCanvas* Canvas = GetFormatCanvas(); Canvas && Piece.Length > 0) {
        ApplyPieceStyle(*Canvas, DrawItemNo);
        const std::string Display = GetDisplayText(DrawItemNo);
        // Fit counts the characters that fit between the piece's left edge (after ExtraWidth) and
        // the point. Example: Piece.Offs 5 and Fit 3 give Index 8, the fourth character of the
        // piece.
        const int32_t Space = std::max(DocX - Piece.Left - Piece.ExtraWidth, 0);
        int32_t Fit = 0;
        if (Item->ItemOptions & dvioUnicode)
            Canvas->GetTextExtentExPoint(BytesToUtf16(Display), Space, &Fit, nullptr);
        else
            Canvas->GetTextExtentExPoint(std::string_view(Display), Space, &Fit, nullptr);
        Index = Fit + Piece.Offs;
    }
    // Index is kept within 1..Length, and is 1 for an empty item.
    Index = std::clamp(Index, 1, std::max(Length, 1));
    // On a delimiter or an empty item, Word stays empty and Offs is the hit position.
    if (Length == 0 || IsDelimiterChar(Text, Index, Item->ItemOptions)) {
        Offs = Index;
        return true;
    }
    int32_t WordStart = Index;
    // The word spreads both ways over non-delimiters. Example: in "hello world" Index 3 gives
    // WordStart 1 and WordEnd 5, so Word is "hello" and Offs is 1.
    while (WordStart > 1 && !IsDelimiterChar(Text, WordStart - 1, Item->ItemOptions))
        --WordStart;
    int32_t WordEnd = Index;
    while (WordEnd < Length && !IsDelimiterChar(Text, WordEnd + 1, Item->ItemOptions))
        ++WordEnd;
    Word = CopyChars(Text, WordStart, WordEnd - WordStart + 1, Item->ItemOptions);
    Offs = WordStart;
    return true;
}
