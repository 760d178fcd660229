// Inserting at the caret: items, typed characters, plain and two-byte text, DVF and RTF.

#include <algorithm>

#include "platform/base/Stream.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVRTFReading.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/support/DVList.h"
#include "richtext/support/UnicodeText.h"

namespace {

// True only for a non-null item whose style number is dvsListMarker, so callers can pass the
// result of GetItem for a neighbour without a null check of their own.
bool IsMarkerItem(const TCustomDVItemInfo* Item)
{
    return Item && Item->StyleNo == dvsListMarker;
}

// How a piece of inserted text begins.
enum TPieceStart : uint8_t { psCaret, psParagraph, psLineBreak, psPageBreak };

// Packs one UTF-16 code unit into the two-byte text form used by Unicode items, low byte first;
// 0x0416 gives the bytes 0x16, 0x04. Unicode item text therefore holds two bytes per character,
// which is why lengths and offsets below are scaled by 2.
std::string TwoByteChar(char16_t Char)
{
    return std::string{static_cast<char>(Char & 0xFF), static_cast<char>(Char >> 8)};
}

} // namespace

// ----- Styles of new text -----

bool TDVEditDVData::IsUnicodeStyle(int32_t StyleNo)
{
    // False when there is no style sheet or StyleNo lies outside [0, count of text styles);
    // negative style numbers, used for non-text items, therefore never count as Unicode.
    TDVStyle* Style = GetDVStyle();
    return Style && StyleNo >= 0 && StyleNo < Style->TextStyles()->Count() &&
           Style->TextStyles()->Items(StyleNo)->Unicode();
}

TCustomDVItemInfo* TDVEditDVData::NewTextItem(int32_t StyleNo, int32_t ParaNo)
{
    // The caller owns the new item. The dvioUnicode flag follows the text style so that the item's
    // byte layout matches the text stored in it.
    auto* Item = new TDVTextItemInfo(this);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    if (IsUnicodeStyle(StyleNo))
        Item->ItemOptions |= dvioUnicode;
    return Item;
}

void TDVEditDVData::NotifyChanged()
{
    // Nothing is sent when no editor link is attached.
    if (TDVEditorLink* Link = EditorLink())
        Link->DocumentChanged();
}

// ----- Inserting an item -----

void TDVEditDVData::TakeOverParaStart(TCustomDVItemInfo* Item, int32_t OldIndex, bool& MoveStart)
{
    // The new item goes before OldIndex; when that one starts a paragraph or a line, the new one does.
    const TCustomDVItemInfo* Old = GetItem(OldIndex);
    // MoveStart is true when the old item begins a paragraph or a line. Only the line-break flag
    // and paragraph number pass to the new item here; a page break is moved separately by
    // InsertItemAtCaret once the item is in place.
    MoveStart = !Old->ContinuesPara();
    if (!MoveStart)
        return;
    Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore | dvioPageBreakBefore);
    if (Old->LineBreakBefore())
        Item->ItemOptions |= dvioLineBreakBefore;
    Item->ParaNo = Old->ParaNo;
}

void TDVEditDVData::ContinueNumberingOfPrevPara(TDVMarkerItemInfo& Marker, int32_t Index)
{
    // A numbered marker typed into the paragraph after a list of the same look joins that list, so the
    // numbers go on instead of starting again at one. An explicit restart is the user's choice.
    TDVStyle* Style = GetDVStyle();
    // Index <= 0 leaves no earlier paragraph to join, and a marker that continues a paragraph is
    // not a paragraph start.
    if (!Style || Marker.Reset || Marker.ContinuesPara() || Index <= 0 || Index > ItemCount())
        return;
    const TDVListInfo* NewList = Marker.GetListInfo(Style);
    if (!NewList || !NewList->HasNumbering())
        return;
    // Prev is the first item of the paragraph holding Index - 1; the dynamic_cast yields null when
    // that paragraph does not begin with a marker, and nothing changes then.
    const auto* Prev = dynamic_cast<const TDVMarkerItemInfo*>(GetItem(GetParaStartItem(Index - 1)));
    if (!Prev || Prev->ListNo == Marker.ListNo)
        return;
    const TDVListInfo* PrevList = Prev->GetListInfo(Style);
    // The marker takes the earlier list's number only when the two lists match by SameAs;
    // otherwise it keeps its own list.
    if (PrevList && PrevList->SameAs(*NewList, true))
        Marker.ListNo = Prev->ListNo;
}

bool TDVEditDVData::InsertItemAtCaret(TCustomDVItemInfo* Item, std::string Text, bool CopyTag, int32_t& Index,
                                      bool& WidthChanged)
{
    // Takes ownership of Item. The unique_ptr deletes it on every early return, and ownership
    // passes to InsertItem only once the place is settled. Index is the item's final number, or -1
    // on failure. False is returned with the document unchanged when there is no style sheet, the
    // paragraph is read-only, the place is a sticking place or modify-protected, or a marker would
    // land inside text or next to a non-text item.
    std::unique_ptr<TCustomDVItemInfo> Owned(Item);
    Index = -1;
    WidthChanged = false;
    TDVStyle* Style = GetDVStyle();
    if (!Style)
        return false;
    const int32_t ParaCount = Style->ParaStyles()->Count();
    // The paragraph style the caller gave the item, kept only when valid. With 5 paragraph styles,
    // ParaNo 3 is kept and ParaNo 7 gives -1. The item's ParaNo is overwritten below, and this
    // value is applied to the whole paragraph at the end.
    const int32_t RememberedParaNo = Item->ParaNo >= 0 && Item->ParaNo < ParaCount ? Item->ParaNo : -1;
    const bool FullLine = Item->GetBoolProperty(dvbpFullWidth);
    const bool NewIsMarker = IsMarkerItem(Item);
    const bool IsBreak = Item->StyleNo == dvsBreak;
    // An empty document gives CaretItem -1 and offset 0, which leads to insertion at index 0.
    const int32_t CaretItem = ItemCount() > 0 ? GetCaretItemNo() : -1;
    const int32_t CaretOffs = CaretItem >= 0 ? GetCaretItemOffs() : 0;

    Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore);
    // By default the item continues the caret's paragraph. A full-width item, a marker, or a
    // document with no items or no draw items gets the current paragraph style as a paragraph of
    // its own instead.
    if (DrawItems.Count() > 0 && CaretItem >= 0 && !FullLine && !NewIsMarker) {
        Item->ItemOptions |= dvioContinuesPara;
        Item->ParaNo = GetItemPara(CaretItem);
    } else {
        Item->ParaNo = FCurParaStyleNo;
    }
    // The read-only test uses this tentative paragraph number, before the place is chosen.
    if (IsParaReadOnly(Item->ParaNo)) {
        Beep();
        return false;
    }
    // Makes the item start its own paragraph with the current paragraph style.
    const auto StartParagraph = [&] {
        Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore);
        Item->ParaNo = FCurParaStyleNo;
    };

    bool Changed = false;
    bool MoveStart = false;   // the item before which Index lies hands its paragraph start over
    int32_t DeleteAfter = -1; // an empty item the new one replaces
    if (CaretItem < 0) {
        Index = 0;
        StartParagraph();
    } else if (GetItemStyle(CaretItem) < 0) {
        if (NewIsMarker) {
            Beep();
            return false;
        }
        if (CaretOffs >= 1) {
            Index = CaretItem + 1;
            // Whatever follows a full-width item starts a new paragraph.
            if (GetItem(CaretItem)->GetBoolProperty(dvbpFullWidth))
                StartParagraph();
        } else {
            Index = CaretItem;
            TakeOverParaStart(Item, CaretItem, MoveStart);
            // A full-line item would otherwise push the item after a marker out of the marker's
            // paragraph. An empty text item is inserted after the marker first, the new item goes
            // after that one, and the caret item keeps its own paragraph flags.
            if (FullLine && CaretItem > 0 && IsMarkerItem(GetItem(CaretItem - 1))) {
                // The marker keeps a text item in its paragraph.
                TCustomDVItemInfo* Empty = NewTextItem(FCurTextStyleNo, GetItemPara(CaretItem - 1));
                Empty->ItemOptions |= dvioContinuesPara;
                InsertItem(Index, std::string(), Empty, false, Changed);
                ++Index;
                MoveStart = false;
            }
        }
    } else if (GetItemText(CaretItem).empty()) {
        // The caret item is empty text. An empty item at a sticking place is never replaced.
        if (IsStickingPlace(CaretItem))
            return false;
        const bool AfterMarker = CaretItem > 0 && IsMarkerItem(GetItem(CaretItem - 1));
        // The empty item stays to hold the marker's paragraph, and the full-line item follows it
        // as a paragraph of its own.
        if (FullLine && AfterMarker) {
            Index = CaretItem + 1;
            StartParagraph();
        } else {
            // The new item replaces the empty one.
            const TCustomDVItemInfo* Empty = GetItem(CaretItem);
            // The new item takes over the empty item's continue-paragraph, line-break and
            // page-break flags. A full-line item drops the first two.
            Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore | dvioPageBreakBefore);
            Item->ItemOptions |= Empty->ItemOptions & (dvioContinuesPara | dvioLineBreakBefore);
            if (FullLine)
                Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore);
            if (Empty->PageBreakBefore())
                Item->ItemOptions |= dvioPageBreakBefore;
            Item->ParaNo = FCurParaStyleNo;
            Index = CaretItem;
            // Insertion at CaretItem shifts the empty item one place on, so it is deleted at
            // CaretItem + 1 afterwards.
            DeleteAfter = CaretItem + 1;
            // Example: old marker at 4 and empty item at 5 with the caret. The marker is deleted,
            // Index becomes 4, and DeleteAfter becomes 5, the empty item once the new marker sits
            // at 4. The new marker now begins the paragraph.
            if (NewIsMarker && AfterMarker) {
                // The new marker replaces the old one too.
                DeleteItem(CaretItem - 1, Changed);
                --Index;
                --DeleteAfter;
                Item->ItemOptions &= ~dvioContinuesPara;
            }
            if (NewIsMarker)
                ContinueNumberingOfPrevPara(static_cast<TDVMarkerItemInfo&>(*Item), Index);
        }
    } else {
        // The caret item is non-empty text, where markers are refused.
        if (NewIsMarker) {
            Beep();
            return false;
        }
        const int32_t Before = GetOffsBeforeItem(CaretItem);
        const int32_t After = GetOffsAfterItem(CaretItem);
        // Example: "Hello" has offsets 1 before and 6 after. Caret 3 splits it into "He" and
        // "llo", and the new item goes at CaretItem + 1, between the halves.
        if (CaretOffs > Before && CaretOffs < After) {
            if (IsProtected(CaretItem, dvprModifyProtect)) {
                Beep();
                return false;
            }
            // The text after the caret goes into a copy of the item after the new one.
            SplitTextItemAt(CaretItem, CaretOffs);
            Index = CaretItem + 1;
        } else if (CaretOffs >= After) {
            if (IsStickingPlace(CaretItem))
                return false;
            Index = CaretItem + 1;
        } else {
            if (IsStickingPlace(CaretItem - 1))
                return false;
            Index = CaretItem;
            TakeOverParaStart(Item, CaretItem, MoveStart);
        }
    }
    // A full-line item always starts its own paragraph, whatever the cases above decided.
    if (FullLine)
        Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore);
    // Breaks always get paragraph style 0.
    if (IsBreak)
        Item->ParaNo = 0;

    // A text item with a blank tag copies the tag of a same-style neighbour, trying the item
    // before the insertion point first and then the one that will follow it.
    if (CopyTag && Item->StyleNo >= 0 && Item->ItemTag().IsBlank()) {
        for (const int32_t Neighbour : {Index - 1, Index}) {
            if (Neighbour < 0 || Neighbour >= ItemCount())
                continue;
            const TCustomDVItemInfo* Other = GetItem(Neighbour);
            if (Other->StyleNo == Item->StyleNo && !Other->ItemTag().IsBlank()) {
                Item->SetItemTag(::CopyTag(Other->ItemTag(), TagsArePChars()));
                break;
            }
        }
    }

    // After a full-line item the next one starts a paragraph without a line break.
    if (FullLine && Index < ItemCount() && !MoveStart && DeleteAfter < 0) {
        // Skipped under MoveStart, where the following item continues the new one, and under
        // DeleteAfter, where it is the item being replaced.
        if (GetItem(Index)->LineBreakBefore())
            SetLineBreak(Index, false, Changed);
        if (GetItem(Index)->ContinuesPara())
            SetContinuesPara(Index, false, GetItemPara(Index), Changed);
    }

    // The old paragraph start's page break is cleared before insertion and set again at Index,
    // which then holds the new item, so the break stays at the paragraph's first item.
    const bool WasPageBreak = MoveStart && GetItem(Index)->PageBreakBefore();
    if (WasPageBreak)
        SetPageBreak(Index, false);
    TCustomDVItemInfo* Inserted = Owned.release();
    InsertItem(Index, Text, Inserted, false, WidthChanged);
    if (WasPageBreak)
        SetPageBreak(Index, true);
    // The former paragraph start, now at Index + 1, continues the new item's paragraph.
    if (MoveStart) {
        SetContinuesPara(Index + 1, true, -1, Changed);
        WidthChanged = WidthChanged || Changed;
    }
    if (DeleteAfter >= 0) {
        // This removes the empty item that the new one replaced.
        DeleteItem(DeleteAfter, Changed);
        WidthChanged = WidthChanged || Changed;
    }
    // The same rule again for the item that follows once the replaced empty item is gone.
    if (FullLine && Index + 1 < ItemCount()) {
        if (GetItem(Index + 1)->LineBreakBefore())
            SetLineBreak(Index + 1, false, Changed);
        if (GetItem(Index + 1)->ContinuesPara())
            SetContinuesPara(Index + 1, false, GetItemPara(Index + 1), Changed);
    }
    // Index is looked up from the item pointer so that it reflects every insertion and deletion
    // above.
    Index = GetItemNo(Inserted);
    // The caller's paragraph style is applied to the whole paragraph through ExpandToParas, never
    // to breaks.
    if (RememberedParaNo >= 0 && RememberedParaNo != Inserted->ParaNo && !IsBreak) {
        int32_t First = 0, Last = 0;
        ExpandToParas(Index, Index, First, Last);
        SetParaNoRange(First, Last, RememberedParaNo, Changed);
        WidthChanged = WidthChanged || Changed;
    }
    return true;
}

void TDVEditDVData::CaretLineDrawRange(int32_t& FirstDraw, int32_t& LastDraw) const
{
    // Both stay -1 when the caret's draw item is out of range, and ReformatAround then reformats
    // fully.
    FirstDraw = LastDraw = -1;
    if (CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems.Count())
        GetLineDrawItems(CaretDrawItemNo, FirstDraw, LastDraw);
}

void TDVEditDVData::ReformatAround(int32_t FirstDraw, int32_t LastDraw, int32_t ItemDelta, bool WidthChanged,
                                   int32_t ItemNo)
{
    // Wider is true when the paragraph's minimum width now exceeds the document width. That, a
    // width change, or a missing draw range selects the full reformat.
    const bool Wider =
        ItemNo >= 0 && ItemNo < ItemCount() && DocumentWidth >= 0 && CalcParaMinWidth(ItemNo) > DocumentWidth;
    if (FirstDraw < 0 || WidthChanged || Wider)
        ReformatAfterEdit(true, FirstDraw, LastDraw, ItemDelta);
    else
        ReformatAfterEdit(false, FirstDraw, LastDraw, ItemDelta);
}

bool TDVEditDVData::InsertItemAtCaretAndFormat(TCustomDVItemInfo* Item, std::string Text, bool CaretAtStart,
                                               bool CopyTag)
{
    // Takes ownership of Item. Every item but a break gets the current paragraph style. On refusal
    // the undo group the caller opened is dropped while still empty.
    std::unique_ptr<TCustomDVItemInfo> Owned(Item);
    if (Item->StyleNo != dvsBreak)
        Item->ParaNo = FCurParaStyleNo;
    if (PartialSelectedItem() || !Item->CanEnter(this)) {
        Beep();
        DropEmptyUndoGroup();
        return false;
    }
    int32_t FirstDraw = -1, LastDraw = -1;
    CaretLineDrawRange(FirstDraw, LastDraw);
    const int32_t OldCount = ItemCount();
    int32_t Index = -1;
    bool WidthChanged = false;
    // Ownership passes on here; InsertItemAtCaret deletes the item if it fails.
    if (!InsertItemAtCaret(Owned.release(), std::move(Text), CopyTag, Index, WidthChanged)) {
        DropEmptyUndoGroup();
        return false;
    }
    // The item delta is the change in item count, which also covers split items, helper items and
    // deleted items.
    ReformatAround(FirstDraw, LastDraw, ItemCount() - OldCount, WidthChanged, Index);
    SetCaretAtItem(Index, CaretAtStart ? GetOffsBeforeItem(Index) : GetOffsAfterItem(Index));
    return true;
}

// ----- Typing -----

void TDVEditDVData::TypeChar(char16_t Char)
{
    // A Unicode style takes the two bytes directly.
    if (IsUnicodeStyle(FCurTextStyleNo)) {
        TypeText(TwoByteChar(Char));
        return;
    }
    const uint32_t CodePage = GetStyleCodePage(FCurTextStyleNo);
    const std::string Wide = TwoByteChar(Char);
    const std::string Ansi = UnicodeBytesToAnsi(CodePage, Wide);
    // The code page must hold the character as exactly one byte that converts back to the same
    // character. Otherwise a substitute byte would be typed.
    if (Ansi.size() == 1 && AnsiToUnicodeBytes(CodePage, Ansi) == Wide) {
        TypeText(Ansi);
        return;
    }
    // The 8-bit style cannot hold the character: never type "?" for it.
    TDVStyle* Style = GetDVStyle();
    const int32_t UnicodeStyle = Style ? Style->DefUnicodeStyle() : -1;
    // With no usable default Unicode style the keystroke is refused.
    if (UnicodeStyle < 0 || !IsUnicodeStyle(UnicodeStyle)) {
        Beep();
        return;
    }
    SetCurTextStyleNo(UnicodeStyle);
    TypeText(Wide);
}

void TDVEditDVData::TypeText(const std::string& Text)
{
    // Text is already in the current style's form: two bytes per character for Unicode styles, one
    // otherwise.
    if (!GetDVStyle() || PartialSelectedItem() || !CanChangeSelection()) {
        Beep();
        return;
    }
    if (Text.empty())
        return;
    EnsureItemExists();
    const int32_t CaretItem = GetCaretItemNo();
    const int32_t CaretOffs = GetCaretItemOffs();
    if (CaretItem < 0)
        return;
    if (IsParaReadOnly(GetItemPara(CaretItem))) {
        Beep();
        return;
    }
    const bool Unicode = IsUnicodeStyle(FCurTextStyleNo);
    const int32_t CharCount = static_cast<int32_t>(Text.size() / (Unicode ? 2 : 1));
    int32_t Target = -1, Offs = 0;
    const bool CaretText = GetItemStyle(CaretItem) >= 0;
    // The text goes into the caret item when it has the current style. It also goes at offset 1 of
    // the next item when the caret sits at the end of its item, that next item continues the
    // paragraph, and it has the current style. Otherwise a new item is made.
    if (CaretText && GetItemStyle(CaretItem) == FCurTextStyleNo) {
        Target = CaretItem;
        Offs = CaretOffs;
    } else if (((!CaretText && CaretOffs >= 1) || (CaretText && CaretOffs >= GetOffsAfterItem(CaretItem))) &&
               CaretItem + 1 < ItemCount() && GetItem(CaretItem + 1)->ContinuesPara() &&
               GetItemStyle(CaretItem + 1) == FCurTextStyleNo) {
        Target = CaretItem + 1;
        Offs = 1;
    }
    // A Unicode flag that differs from the current style's also needs a new item, because the byte
    // layouts differ.
    if (Target < 0 || ((GetItemOptions(Target) & dvioUnicode) != 0) != Unicode) {
        TypeNewItem(Text);
        return;
    }
    // A modify-protected item still allows typing at either edge, into a new item beside it.
    // Inside it the keystroke is refused.
    const bool AtEdge = Offs <= GetOffsBeforeItem(Target) || Offs >= GetOffsAfterItem(Target);
    if (IsProtected(Target, dvprConcateProtect)) {
        TypeNewItem(Text);
        return;
    }
    if (IsProtected(Target, dvprModifyProtect)) {
        if (!AtEdge) {
            Beep();
            return;
        }
        TypeNewItem(Text);
        return;
    }

    int32_t FirstDraw = -1, LastDraw = -1;
    CaretLineDrawRange(FirstDraw, LastDraw);
    bool WidthChanged = false;
    // A single character changes the text directly and is recorded through the typing undo. Longer
    // text goes through InsertSubstring inside a new-paragraph undo sequence.
    if (CharCount == 1) {
        if (GetItemText(Target).empty() && GetItemPara(Target) != FCurParaStyleNo)
            GiveEmptyItemCurParaStyle(Target, FirstDraw, LastDraw, WidthChanged);
        const int32_t OldWidth = ParaWidthAt(Target);
        UndoList()->AddTypingUndo(Target, Offs, Unicode);
        Recording = dvurNone;
        std::string Typed(GetItemText(Target));
        // Offsets start at 1, so the byte position is (Offs - 1) times the character size. In a
        // Unicode item, Offs 3 gives byte 4.
        Typed.insert(static_cast<size_t>(Offs - 1) * (Unicode ? 2 : 1), Text);
        DoItemAction(dviaTextModified, GetItem(Target), Typed, this);
        Items->SetItemText(Target, Typed);
        // The flag is raised when the paragraph's width change crosses the document width.
        WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(Target), true) || WidthChanged;
    } else {
        BeginUndoSequence(gkNewPara, true);
        InsertSubstring(Target, Offs, Text, WidthChanged);
    }
    ReformatAround(FirstDraw, LastDraw, 0, WidthChanged, Target);
    // The caret moves past the inserted characters.
    SetCaretAtItem(Target, Offs + CharCount);
    NotifyChanged();
}

void TDVEditDVData::GiveEmptyItemCurParaStyle(int32_t ItemNo, int32_t& FirstDraw, int32_t& LastDraw,
                                              bool& WidthChanged)
{
    // The whole paragraph takes the style, through the recorded primitive and as a step of its own,
    // so that undoing the typing and then this step gives the paragraph back as it was.
    int32_t First = 0, Last = 0;
    // The draw range grows to cover the whole paragraph. It runs from the first draw item of First
    // to the draw item just before the next paragraph's first one, or to the last draw item at the
    // document's end.
    ExpandToParas(ItemNo, ItemNo, First, Last);
    if (FirstDraw >= 0) {
        FirstDraw = std::min(FirstDraw, GetItemFirstDrawItem(First));
        const int32_t Next = Last + 1 < ItemCount() ? GetItemFirstDrawItem(Last + 1) : -1;
        LastDraw = std::max(LastDraw, Next > 0 ? Next - 1 : DrawItems.Count() - 1);
    }
    BeginUndoSequence(gkParaStyle, true);
    SetParaNoRange(First, Last, FCurParaStyleNo, WidthChanged);
}

void TDVEditDVData::TypeNewItem(const std::string& Text)
{
    // The text becomes a new item with the current styles, taking a neighbour's tag, with the
    // caret left after it.
    BeginUndoSequence(gkInsert, true);
    TCustomDVItemInfo* Item = NewTextItem(FCurTextStyleNo, FCurParaStyleNo);
    if (!InsertItemAtCaretAndFormat(Item, Text, false, true))
        return;
    RefreshControl();
    NotifyChanged();
}

// ----- Inserting text -----

std::string TDVEditDVData::TextForCurrentStyle(std::u16string_view Piece)
{
    // Converts UTF-16 to the two-byte form and expands tabs. For 8-bit styles the result is then
    // converted to the style's code page.
    std::string TwoByte = WideToTwoByteText(Piece);
    const bool Unicode = IsUnicodeStyle(FCurTextStyleNo);
    TwoByte = ExpandTabs(TwoByte, FCurTextStyleNo, true);
    if (Unicode)
        return TwoByte;
    return UnicodeBytesToAnsi(GetStyleCodePage(FCurTextStyleNo), TwoByte);
}

bool TDVEditDVData::InsertTextAtCaret(const std::string& Text, bool CaretBefore)
{
    // Lines end at CR LF, a lone CR or a lone LF.
    std::vector<std::string> Lines(1);
    // Example: "a\r\nb\rc\n" gives the lines "a", "b", "c" and "", so a trailing line end leaves
    // an empty last paragraph.
    for (size_t i = 0; i < Text.size(); ++i) {
        const char Ch = Text[i];
        if (Ch == '\r' || Ch == '\n') {
            if (Ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            Lines.emplace_back();
        } else {
            Lines.back() += Ch;
        }
    }
    std::vector<std::pair<std::string, uint8_t>> Pieces;
    const bool Unicode = IsUnicodeStyle(FCurTextStyleNo);
    const uint32_t CodePage = GetStyleCodePage(FCurTextStyleNo);
    for (size_t i = 0; i < Lines.size(); ++i) {
        std::string Line = ExpandTabs(Lines[i], FCurTextStyleNo, false);
        // For a Unicode style each line is converted from the style's code page to two-byte text.
        if (Unicode)
            Line = AnsiToUnicodeBytes(CodePage, Line);
        // The first line continues at the caret; every later line starts a paragraph.
        Pieces.emplace_back(std::move(Line), i == 0 ? psCaret : psParagraph);
    }
    return InsertPieces(Pieces, CaretBefore);
}

bool TDVEditDVData::InsertTextWAtCaret(const std::u16string& Text, bool CaretBefore)
{
    std::vector<std::pair<std::string, uint8_t>> Pieces;
    std::u16string Current;
    uint8_t Start = psCaret;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char16_t Ch = Text[i];
        uint8_t Next = 0xFF;
        // NUL, VT and U+2028 start a new line, U+2029, CR and LF start a paragraph, and FF starts
        // a page. The separators themselves are not inserted.
        if (Ch == 0x0000 || Ch == 0x000B || Ch == 0x2028) {
            Next = psLineBreak;
        } else if (Ch == 0x2029 || Ch == u'\r' || Ch == u'\n') {
            // CR LF and LF CR count once.
            if (i + 1 < Text.size() &&
                ((Ch == u'\r' && Text[i + 1] == u'\n') || (Ch == u'\n' && Text[i + 1] == u'\r')))
                ++i;
            Next = psParagraph;
        } else if (Ch == 0x000C) {
            Next = psPageBreak;
        }
        if (Next == 0xFF) {
            Current += Ch;
            continue;
        }
        // Example: u"ab\fcd" gives ("ab", caret) and ("cd", page break). Adjacent separators
        // produce empty pieces.
        Pieces.emplace_back(TextForCurrentStyle(Current), Start);
        Current.clear();
        Start = Next;
    }
    Pieces.emplace_back(TextForCurrentStyle(Current), Start);
    return InsertPieces(Pieces, CaretBefore);
}

bool TDVEditDVData::InsertPieces(const std::vector<std::pair<std::string, uint8_t>>& Pieces, bool CaretBefore)
{
    // Only the first piece goes through InsertItemAtCaret, which records it. The later pieces are
    // inserted unrecorded and recorded as one block in FinishInsertion.
    if (!GetDVStyle() || Pieces.empty())
        return false;
    BeginUndoSequence(gkInsert, true);
    EnsureItemExists();
    int32_t FirstDraw = -1, LastDraw = -1;
    CaretLineDrawRange(FirstDraw, LastDraw);
    const int32_t OldCount = ItemCount();
    int32_t First = -1;
    bool WidthChanged = false;
    TCustomDVItemInfo* FirstItem = NewTextItem(FCurTextStyleNo, FCurParaStyleNo);
    if (!InsertItemAtCaret(FirstItem, Pieces[0].first, false, First, WidthChanged)) {
        Beep();
        DropEmptyUndoGroup();
        return false;
    }
    const int32_t ParaStart = GetParaStartItem(First);
    const bool ListPara = IsMarkerItem(GetItem(ParaStart));
    int32_t Last = First;
    for (size_t i = 1; i < Pieces.size(); ++i) {
        const uint8_t Start = Pieces[i].second;
        // Later items take the paragraph style of the first inserted item.
        TCustomDVItemInfo* Item = NewTextItem(FCurTextStyleNo, GetItemPara(First));
        if (Start == psLineBreak) {
            Item->ItemOptions |= dvioLineBreakBefore;
        } else {
            // In a list paragraph, a new paragraph (not a line break) first gets a copy of the
            // marker at Last + 1, when CopyListMarkerToPara reports one. The text then continues
            // that marker's paragraph.
            const bool HasMarker = ListPara && CopyListMarkerToPara(First, Last + 1, false);
            if (HasMarker) {
                ++Last;
                Item->ItemOptions |= dvioContinuesPara;
            }
            // A page break belongs to the paragraph's first item, the marker when there is one.
            if (Start == psPageBreak)
                (HasMarker ? GetItem(Last)->ItemOptions : Item->ItemOptions) |= dvioPageBreakBefore;
        }
        InsertItemRaw(Last + 1, Pieces[i].first, Item, false);
        ++Last;
    }
    FinishInsertion(First, Last, OldCount, FirstDraw, LastDraw, WidthChanged, CaretBefore, false);
    // When pieces were added in a list paragraph, the list is renumbered from the paragraph's
    // start. The caret is saved and restored around the renumbering.
    if (ListPara && Last > First) {
        // Later paragraphs of the list show new numbers.
        TDVIntegerList Lists;
        Lists.Add(static_cast<const TDVMarkerItemInfo*>(GetItem(GetParaStartItem(First)))->ListNo);
        const int32_t CaretItem = GetCaretItemNo();
        const int32_t CaretOffs = GetCaretItemOffs();
        RenumberLists(GetParaStartItem(First), Lists);
        SetCaretAtItem(CaretItem, CaretOffs);
    }
    return true;
}

void TDVEditDVData::FinishTextInsertion(int32_t FirstItemNo, int32_t LastItemNo, bool CaretBefore,
                                        bool WasListPara)
{
    // No draw range is passed, so the reformat is full. The item delta given is LastItemNo -
    // FirstItemNo.
    FinishInsertion(FirstItemNo, LastItemNo, ItemCount() - (LastItemNo - FirstItemNo), -1, -1, true,
                    CaretBefore, false);
}

void TDVEditDVData::RecordInsertedBlock(int32_t First, int32_t Last, bool& WidthChanged)
{
    // An empty range records nothing.
    if (Last < First)
        return;
    // Checkpoints the block's items carry are linked (and recorded) one by one.
    std::vector<std::pair<int32_t, TDVCPInfo*>> Checkpoints;
    for (int32_t i = First; i <= Last; ++i) {
        TCustomDVItemInfo* Item = GetItem(i);
        TDVCPInfo* CP = Item->Checkpoint();
        // A checkpoint already linked to this item in the document's list stays in place. Any
        // other checkpoint is taken off its item and added back through AddCheckpoint after the
        // insertion record, with its links reset.
        if (CP && CP->CPItem == Item && (CP->CPPrev || CP->CPNext || FirstCheckpoint == CP))
            continue;
        if (CP) {
            Item->SetCheckpoint(nullptr);
            Checkpoints.emplace_back(i, CP);
        }
    }
    auto Undo = std::make_unique<TDVUndoInsertItemsInfo>();
    Undo->ItemNo = First;
    Undo->Count = Last - First + 1;
    RecordUndo(Undo.release());
    SyncParaNoAfterBlock(Last, WidthChanged);
    for (auto& [ItemNo, CP] : Checkpoints) {
        CP->CPNext = CP->CPPrev = nullptr;
        CP->CPItem = nullptr;
        AddCheckpoint(ItemNo, CP);
    }
}

void TDVEditDVData::FinishInsertion(int32_t First, int32_t Last, int32_t OldCount, int32_t FirstDraw,
                                    int32_t LastDraw, bool WidthChanged, bool CaretBefore, bool JoinInside)
{
    // The first item went in recorded; the rest as one record.
    RecordInsertedBlock(First + 1, Last, WidthChanged);
    TCustomDVItemInfo* StartItem = GetItem(First);
    int32_t StartOffs = GetOffsBeforeItem(First);
    TCustomDVItemInfo* EndItem = GetItem(Last);
    int32_t EndOffs = GetOffsAfterItem(Last);
    JoinTracked(First, Last, JoinInside, StartItem, StartOffs, EndItem, EndOffs);
    KeepParagraphStyles(GetItemNo(StartItem), GetItemNo(EndItem) + 1);
    // The width flag passed is always true here, so this reformat is full.
    ReformatAround(FirstDraw, LastDraw, ItemCount() - OldCount, true, GetItemNo(EndItem));
    if (CaretBefore)
        SetCaretAtItem(GetItemNo(StartItem), StartOffs);
    else
        SetCaretAtItem(GetItemNo(EndItem), EndOffs);
    NotifyChanged();
}

void TDVEditDVData::KeepParagraphStyles(int32_t First, int32_t Last)
{
    // Inserted items that continue a paragraph begun before them take its style (recorded).
    Last = std::min(Last, ItemCount() - 1);
    // Starts at item 1 at least, because item 0 has no previous item. Example: item 5 continues a
    // paragraph whose item 4 has style 2 while item 5 has style 0; items 5 through the paragraph's
    // end are set to style 2.
    for (int32_t i = std::max(First, 1); i <= Last; ++i) {
        if (GetItem(i)->IsParaStart() || GetItemPara(i) == GetItemPara(i - 1))
            continue;
        int32_t ParaFirst = 0, ParaLast = 0;
        ExpandToParas(i, i, ParaFirst, ParaLast);
        bool Changed = false;
        SetParaNoRange(i, ParaLast, GetItemPara(i - 1), Changed);
    }
}

void TDVEditDVData::JoinTracked(int32_t First, int32_t Last, bool JoinInside, TCustomDVItemInfo*& StartItem,
                                int32_t& StartOffs, TCustomDVItemInfo*& EndItem, int32_t& EndOffs)
{
    bool Changed = false;
    // Joins ItemNo with the next one, keeping the two tracked positions on their characters.
    const auto Join = [&](int32_t ItemNo) {
        TCustomDVItemInfo* Left = GetItem(ItemNo);
        TCustomDVItemInfo* Right = GetItem(ItemNo + 1);
        if (!CanJoinTextItems(ItemNo, Left, false, Right))
            return false;
        // LeftLength is Left's character count; the offset after "abc" is 4, giving 3.
        const int32_t LeftLength = GetOffsAfterItem(ItemNo) - 1;
        const bool RightKept =
            ((Left->ItemOptions ^ Right->ItemOptions) & dvioUnicode) != 0 && !GetItemText(ItemNo + 1).empty();
        JoinWithNext(ItemNo, Changed);
        for (auto [Item, Offs] : {std::pair{&StartItem, &StartOffs}, std::pair{&EndItem, &EndOffs}}) {
            if (RightKept && *Item == Left) {
                *Item = Right;
                *Offs = 1;
            } else if (!RightKept && *Item == Right) {
                *Item = Left;
                *Offs += LeftLength;
            }
        }
        return true;
    };
    // Joins run from the block's end toward its start, so each join removes only items after the
    // indices still to be used.
    if (Last + 1 < ItemCount())
        Join(Last);
    if (JoinInside)
        for (int32_t i = Last - 1; i >= First; --i)
            Join(i);
    if (First > 0)
        Join(First - 1);
}

void TDVEditDVData::JoinInsertedRange(int32_t First, int32_t& Last)
{
    bool Changed = false;
    // After a full-line item, the next item starts a paragraph; item 0 always does.
    for (int32_t i = First; i <= Last + 1 && i < ItemCount(); ++i)
        if (!IsParaStart(i) && (i == 0 || GetItem(i - 1)->GetBoolProperty(dvbpFullWidth)))
            SetContinuesPara(i, false, GetItemPara(i), Changed);
    // An empty text item that starts the block after ordinary text is dropped.
    if (First > 0 && First < Last && GetItemStyle(First) >= 0 && GetItemText(First).empty() &&
        !IsMarkerItem(GetItem(First - 1))) {
        // Before the leading empty item is deleted, its paragraph start and page break pass to the
        // next item. Last then shrinks by one.
        if (IsParaStart(First) && !IsParaStart(First + 1))
            SetContinuesPara(First + 1, false, GetItemPara(First), Changed);
        if (GetItem(First)->PageBreakBefore())
            SetPageBreak(First + 1, true);
        DeleteItem(First, Changed);
        --Last;
    }
}

// ----- DVF and RTF -----

void TDVEditDVData::SplitTextItemAt(int32_t ItemNo, int32_t Offs)
{
    bool Changed = false;
    const bool Unicode = (GetItemOptions(ItemNo) & dvioUnicode) != 0;
    // Example: "Hello" split at offset 3 keeps "He", and the copy gets "llo".
    const std::string Tail(GetItemText(ItemNo).substr(static_cast<size_t>(Offs - 1) * (Unicode ? 2 : 1)));
    TCustomDVItemInfo* Split = SplitCopyTextItem(ItemNo);
    // The copy keeps only the Unicode flag and continues the paragraph of the truncated item.
    Split->ItemOptions = (Split->ItemOptions & dvioUnicode) | dvioContinuesPara;
    DeleteSubstring(ItemNo, Offs, -1, Changed);
    InsertItem(ItemNo + 1, Tail, Split, false, Changed);
}

int32_t TDVEditDVData::InsertionIndexAfterCaret()
{
    // Gives the index for a read block: 0 with no caret, -1 when the caret is inside
    // modify-protected text. Splitting text is a side effect.
    const int32_t ItemNo = GetCaretItemNo();
    if (ItemNo < 0)
        return 0;
    const int32_t Offs = GetCaretItemOffs();
    if (GetItemStyle(ItemNo) < 0)
        return Offs >= 1 ? ItemNo + 1 : ItemNo;
    if (Offs >= GetOffsAfterItem(ItemNo))
        return ItemNo + 1;
    if (Offs <= GetOffsBeforeItem(ItemNo))
        return ItemNo;
    // Inside text: the item is split so that the block goes between its halves.
    if (IsProtected(ItemNo, dvprModifyProtect))
        return -1;
    SplitTextItemAt(ItemNo, Offs);
    return ItemNo + 1;
}

bool TDVEditDVData::InsertDVFAtCaret(TStream& Stream)
{
    return InsertReadBlock(Stream, false);
}

bool TDVEditDVData::InsertRTFAtCaret(TStream& Stream)
{
    return InsertReadBlock(Stream, true);
}

bool TDVEditDVData::InsertReadBlock(TStream& Stream, bool Rtf)
{
    // RTF needs the reading properties. Without them, or with no style sheet or a partial
    // selection, the insert is refused.
    TDVRTFReading* Reading = Rtf ? GetRTFReadProperties() : nullptr;
    if (!GetDVStyle() || PartialSelectedItem() || (Rtf && !Reading)) {
        Beep();
        return false;
    }
    BeginUndoSequence(gkInsert, true);
    EnsureItemExists();
    const int32_t Index = InsertionIndexAfterCaret();
    if (Index < 0) {
        Beep();
        DropEmptyUndoGroup();
        return false;
    }
    const int32_t CountBefore = ItemCount();
    bool Read = false;
    int32_t First = Index;
    if (Rtf) {
        int32_t ItemNo = Index;
        // The reader returns 0 on success and may report, through ItemNo, where its items begin.
        Read = Reading->ReadRTFFromStream(Stream, this, ItemNo) == 0;
        if (ItemNo >= 0)
            First = ItemNo;
    } else {
        // The editor's colour goes in; a background record read under dvfoLoadBack gives its own.
        TDVFInsertResult Result;
        Result.Index = Index;
        Result.Color = DocView() ? DocView()->Color() : clNone;
        Read = InsertDVFFromStream(*this, Stream, Result, true);
        First = Result.Index;
        if (Read && DocView())
            DocView()->SetColor(Result.Color);
    }
    const int32_t Added = ItemCount() - CountBefore;
    // With nothing added nothing is recorded, but the document is still reformatted and repainted.
    // The result is what the reader reported.
    if (Added <= 0) {
        DropEmptyUndoGroup();
        FormatDocument(false, true, true, false, nullptr);
        InvalidateControl();
        if (!Read)
            Beep();
        return Read;
    }
    // Keeps the read range inside the list. With 10 items and 3 added, First is at most 7.
    First = std::clamp(First, 0, ItemCount() - Added);
    int32_t Last = First + Added - 1;
    // Items read so far stay, finished and recorded as after a complete read.
    bool WidthChanged = true;
    RecordInsertedBlock(First, Last, WidthChanged);
    // This can drop a leading empty item and lower Last.
    JoinInsertedRange(First, Last);
    TCustomDVItemInfo* StartItem = GetItem(First);
    int32_t StartOffs = GetOffsBeforeItem(First);
    TCustomDVItemInfo* EndItem = GetItem(Last);
    int32_t EndOffs = GetOffsAfterItem(Last);
    JoinTracked(First, Last, true, StartItem, StartOffs, EndItem, EndOffs);
    KeepParagraphStyles(GetItemNo(StartItem), GetItemNo(EndItem) + 1);
    FormatDocument(false, true, true, false, nullptr);
    InvalidateControl();
    // The caret ends after the last inserted item, at its place after joining.
    SetCaretAtItem(GetItemNo(EndItem), EndOffs);
    NotifyChanged();
    if (!Read)
        Beep();
    return Read;
}
