// The primitives of the editing data: the only place where an editor changes its items, each change
// recording one undo item; the routines built on them (joins, list markers, reformatting) and the
// protection checks.

#include <algorithm>

#include "platform/object/Properties.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/ItemRegistry.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/support/DocViewError.h"

namespace {

bool IsMarkerItem(const TCustomDVItemInfo* Item)
{
    return Item && Item->StyleNo == dvsListMarker;
}

// Bytes of Count characters of an item's text.
size_t CharBytes(bool Unicode, int32_t Count)
{
    return static_cast<size_t>(Count) * (Unicode ? 2 : 1);
}

} // namespace

// ----- Recording -----

void TDVEditDVData::RecordUndo(TDVUndoInfo* Item)
{
    std::unique_ptr<TDVUndoInfo> Owned(Item);
    if (TDVUndoList* List = GetUndoListForRecording())
        List->AddUndoItem(Owned.release());
}

bool TDVEditDVData::WidthCrossesDocument(int32_t OldWidth, int32_t NewWidth, bool RequireChange) const
{
    if (RequireChange && OldWidth == NewWidth)
        return false;
    return NewWidth > DocumentWidth || OldWidth >= DocumentWidth;
}

int32_t TDVEditDVData::ParaWidthAt(int32_t ItemNo)
{
    if (ItemCount() == 0)
        return 0;
    return CalcParaMinWidth(std::clamp(ItemNo, 0, ItemCount() - 1));
}

int32_t TDVEditDVData::RangeWidth(int32_t First, int32_t Last)
{
    int32_t Width = 0;
    const int32_t Count = ItemCount();
    for (int32_t i = std::max(First, 0); i <= Last && i < Count;) {
        int32_t ParaFirst = 0, ParaLast = 0;
        ExpandToParas(i, i, ParaFirst, ParaLast);
        Width = std::max(Width, CalcParaMinWidth(i));
        i = ParaLast + 1;
    }
    return Width;
}

void TDVEditDVData::CheckItemNo(int32_t ItemNo) const
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        throw EDocViewError(ResourceStrings::SDVItemIndexOutOfBounds);
}

// ----- Items -----

void TDVEditDVData::DeleteItem(int32_t ItemNo, bool& WidthChanged)
{
    CheckItemNo(ItemNo);
    // The width is measured before anything changes so that the old and new paragraph widths can
    // be compared once the item is gone.
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    // The item's checkpoint is removed first and records its own undo item, so that undo item sits
    // before the deletion in the list.
    if (GetItem(ItemNo)->Checkpoint())
        DeleteCheckpoint(ItemNo);
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    if (Item == PartialSelectedItem())
        DeselectPartial(nullptr);
    // While an undo list is recording, the item is not destroyed: it is detached, told it is
    // moving to the undo list, and handed to the undo item, which then owns it.
    if (TDVUndoList* List = GetUndoListForRecording()) {
        auto Undo = std::make_unique<TDVUndoDeleteItemInfo>();
        Undo->ItemNo = ItemNo;
        Undo->Text = GetItemText(ItemNo);
        Item->MovingToUndoList(ItemNo, this);
        ControlAction(dvcaMoveToUndoList, ItemNo, Item);
        // List markers are registered by index, so a marker must leave the registry before it
        // leaves the items.
        if (IsMarkerItem(Item))
            UnregisterMarker(Item, false);
        Items->Delete(ItemNo);
        Undo->Item = Item;
        // After the deletion, ItemNo - 1 is the item before the gap; ParaWidthAt clamps it, so
        // deleting item 0 measures the new item 0 instead.
        WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo - 1), true);
        Undo->ReformatNeeded = WidthChanged;
        List->AddUndoItem(Undo.release());
        return;
    }
    // With no undo list recording, the item is destroyed before its slot is removed from the
    // items.
    DestroyItem(ItemNo, false);
    Items->Delete(ItemNo);
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo - 1), true);
}

void TDVEditDVData::DeleteItems(int32_t First, int32_t Last, bool& WidthChanged)
{
    WidthChanged = false;
    // An empty or out-of-range span changes nothing and records nothing, rather than throwing as
    // DeleteItem does.
    if (First < 0 || Last >= ItemCount() || First > Last)
        return;
    const int32_t OldWidth = RangeWidth(First, Last);
    // Checkpoints are removed from back to front, each recording its own undo item before the
    // block's deletion is recorded.
    for (int32_t i = Last; i >= First; --i)
        if (GetItem(i)->Checkpoint())
            DeleteCheckpoint(i);
    if (PartialSelectedItem() && GetItemNo(PartialSelectedItem()) >= First &&
        GetItemNo(PartialSelectedItem()) <= Last)
        DeselectPartial(nullptr);
    TDVUndoList* List = GetUndoListForRecording();
    std::unique_ptr<TDVUndoDeleteItemsInfo> Undo;
    if (List) {
        Undo = std::make_unique<TDVUndoDeleteItemsInfo>();
        Undo->StartItemNo = First;
        Undo->EndItemNo = Last;
    }
    // Deleting from Last down to First keeps the indices of the items not yet removed valid. It
    // also fills the undo list last item first, the order InsertItemList expects when the block is
    // restored.
    for (int32_t i = Last; i >= First; --i) {
        TCustomDVItemInfo* Item = GetItem(i);
        if (Undo) {
            Item->MovingToUndoList(i, this);
            ControlAction(dvcaMoveToUndoList, i, Item);
            if (IsMarkerItem(Item))
                UnregisterMarker(Item, false);
            Undo->List.AddItem(GetItemText(i), Item);
        } else {
            DestroyItem(i, false);
        }
        Items->Delete(i);
    }
    // First - 1 is measured because First now names whatever followed the block.
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(First - 1), true);
    if (Undo) {
        Undo->ReformatNeeded = WidthChanged;
        List->AddUndoItem(Undo.release());
    }
}

void TDVEditDVData::InsertItemRaw(int32_t Index, std::string Text, TCustomDVItemInfo* Item, bool Attach)
{
    // The item gets palette state and its Inserting notice before it enters the items; Inserted
    // and marker registration come after, because both need its index.
    Item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetDVPalette(), GetDVLogPalette());
    Item->Inserting(this, Text, false);
    Items->InsertItem(Index, std::move(Text), Item);
    Item->Inserted(this, Index);
    if (IsMarkerItem(Item))
        RegisterMarker(Index);
    // Attach is for items returning from the undo list and mirrors the MovingToUndoList and
    // dvcaMoveToUndoList steps taken when they were deleted.
    if (Attach) {
        Item->AttachMainData(Index, this);
        ControlAction(dvcaMoveFromUndoList, Index, Item);
    }
}

void TDVEditDVData::SyncParaNoAfterBlock(int32_t LastInserted, bool& WidthChanged)
{
    // Items that continued the old paragraph now continue the block's last paragraph.
    const int32_t Next = LastInserted + 1;
    // Nothing is needed when no item follows, when the follower starts its own paragraph, or when
    // the last inserted item is full-width.
    if (Next >= ItemCount() || IsParaStart(Next) || GetItem(LastInserted)->GetBoolProperty(dvbpFullWidth))
        return;
    int32_t ParaFirst = 0, ParaLast = 0;
    // Only ParaLast is used: the loop below checks the follower and the rest of its paragraph
    // against the last inserted item's style.
    ExpandToParas(Next, Next, ParaFirst, ParaLast);
    const int32_t ParaNo = GetItemPara(LastInserted);
    bool Differs = false;
    for (int32_t i = Next; i <= ParaLast; ++i)
        Differs = Differs || GetItemPara(i) != ParaNo;
    if (!Differs)
        return;
    bool Changed = false;
    // SetParaNoRange records its own undo item, after the insertion's.
    SetParaNoRange(Next, ParaLast, ParaNo, Changed);
    WidthChanged = WidthChanged || Changed;
}

void TDVEditDVData::InsertItem(int32_t Index, std::string Text, TCustomDVItemInfo* Item, bool Attach,
                               bool& WidthChanged)
{
    // The item is owned here until InsertItemRaw takes it, so an out-of-bounds throw deletes it.
    std::unique_ptr<TCustomDVItemInfo> Owned(Item);
    if (Index < 0 || Index > ItemCount())
        throw EDocViewError(ResourceStrings::SDVItemIndexOutOfBounds);
    // The checkpoint is detached before insertion and added again afterwards through
    // AddCheckpoint. That links it into the chain in document order and gives it its own undo
    // item.
    TDVCPInfo* Checkpoint = Item->Checkpoint();
    Item->SetCheckpoint(nullptr);
    std::unique_ptr<TDVCPInfo> OwnedCheckpoint(Checkpoint);
    InsertItemRaw(Index, std::move(Text), Owned.release(), Attach);
    // With an old width of 0 and no required change, a reformat is flagged only when the new
    // paragraph is wider than the document. For example, with DocumentWidth 500, a width of 520
    // flags it and 300 does not.
    WidthChanged = WidthCrossesDocument(0, ParaWidthAt(Index), false);
    auto Undo = std::make_unique<TDVUndoInsertItemInfo>();
    Undo->ItemNo = Index;
    Undo->ReformatNeeded = WidthChanged;
    // The insertion is recorded before the paragraph resync and the checkpoint, so undo reverts
    // those two first.
    RecordUndo(Undo.release());
    SyncParaNoAfterBlock(Index, WidthChanged);
    if (OwnedCheckpoint) {
        OwnedCheckpoint->CPNext = OwnedCheckpoint->CPPrev = nullptr;
        AddCheckpoint(Index, OwnedCheckpoint.release());
    }
}

void TDVEditDVData::InsertItemList(int32_t Index, TDVItemList& List, bool Attach, bool& WidthChanged)
{
    WidthChanged = false;
    const int32_t Count = List.GetCount();
    if (Count == 0)
        return;
    if (Index < 0 || Index > ItemCount())
        throw EDocViewError(ResourceStrings::SDVItemIndexOutOfBounds);
    std::vector<std::pair<int32_t, TDVCPInfo*>> Checkpoints;
    // The list holds the block last item first. Placing it front to back moves only the items after
    // the block for each insertion, never the part of the block already placed.
    for (int32_t i = Count - 1; i >= 0; --i) {
        TCustomDVItemInfo* Item = List.Item(i);
        if (Item->Checkpoint()) {
            Checkpoints.emplace_back(i, Item->Checkpoint());
            Item->SetCheckpoint(nullptr);
        }
        // Entry i lands at Index + Count - 1 - i. With Count 3: entry 2 goes to Index, entry 1 to
        // Index + 1, entry 0 to Index + 2.
        InsertItemRaw(Index + Count - 1 - i, std::string(List.ItemText(i)), Item, Attach);
    }
    // The items now belong to the document, so the list is only emptied, not freed.
    List.Clear();
    WidthChanged = WidthCrossesDocument(0, RangeWidth(Index, Index + Count - 1), false);
    auto Undo = std::make_unique<TDVUndoInsertItemsInfo>();
    Undo->ItemNo = Index;
    Undo->Count = Count;
    Undo->ReformatNeeded = WidthChanged;
    RecordUndo(Undo.release());
    SyncParaNoAfterBlock(Index + Count - 1, WidthChanged);
    // Entry i of the list ended at Index + Count - 1 - i; the checkpoints are linked in list order.
    std::reverse(Checkpoints.begin(), Checkpoints.end());
    for (auto& [Entry, Checkpoint] : Checkpoints) {
        Checkpoint->CPNext = Checkpoint->CPPrev = nullptr;
        AddCheckpoint(Index + Count - 1 - Entry, Checkpoint);
    }
}

// ----- Text -----

void TDVEditDVData::DeleteSubstring(int32_t ItemNo, int32_t Offset, int32_t Count, bool& WidthChanged)
{
    WidthChanged = false;
    if (Count == 0)
        return;
    CheckItemNo(ItemNo);
    const bool Unicode = (GetItemOptions(ItemNo) & dvioUnicode) != 0;
    const std::string_view Text = GetItemText(ItemNo);
    // Length and offsets count characters, not bytes; a Unicode item has two bytes per character.
    const int32_t Length = static_cast<int32_t>(Text.size() / (Unicode ? 2 : 1));
    // Offsets are 1-based; anything below 1 starts at the first character.
    Offset = std::max(Offset, 1);
    if (Offset > Length)
        return;
    // A negative or overlong Count means up to the end. For example, with text "abcde", Offset 4
    // and Count 10, Count becomes 2: Start is byte 3, and "de" is removed.
    if (Count < 0 || Count > Length - Offset + 1)
        Count = Length - Offset + 1;
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    const size_t Start = CharBytes(Unicode, Offset - 1);
    auto Undo = std::make_unique<TDVUndoDeleteSubstringInfo>();
    Undo->ItemNo = ItemNo;
    Undo->Offset = Offset;
    // The removed characters are kept so that undo can put them back at Offset.
    Undo->Text = Text.substr(Start, CharBytes(Unicode, Count));
    Undo->OldWidth = OldWidth;
    std::string Shortened(Text);
    Shortened.erase(Start, CharBytes(Unicode, Count));
    // The item is notified with the shortened text before the items store it.
    DoItemAction(dviaTextModified, GetItem(ItemNo), Shortened, this);
    Items->SetItemText(ItemNo, Shortened);
    RecordUndo(Undo.release());
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

void TDVEditDVData::InsertSubstring(int32_t ItemNo, int32_t Offset, const std::string& Text,
                                    bool& WidthChanged)
{
    WidthChanged = false;
    if (Text.empty())
        return;
    // Items with a negative style are not text, so they cannot take a substring.
    if (ItemNo < 0 || ItemNo >= ItemCount() || GetItemStyle(ItemNo) < 0)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    const bool Unicode = (GetItemOptions(ItemNo) & dvioUnicode) != 0;
    std::string Current(GetItemText(ItemNo));
    const int32_t Length = static_cast<int32_t>(Current.size() / (Unicode ? 2 : 1));
    // Offset Length + 1 appends, so GetOffsAfterItem can be passed to add text at the end.
    Offset = std::clamp(Offset, 1, Length + 1);
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    Current.insert(CharBytes(Unicode, Offset - 1), Text);
    Items->SetItemText(ItemNo, Current);
    auto Undo = std::make_unique<TDVUndoInsertSubstringInfo>();
    Undo->ItemNo = ItemNo;
    Undo->Offset = Offset;
    // The undo item stores the inserted length in characters, the unit DeleteSubstring takes.
    Undo->Length = static_cast<int32_t>(Text.size() / (Unicode ? 2 : 1));
    Undo->OldWidth = OldWidth;
    RecordUndo(Undo.release());
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

void TDVEditDVData::ChangeItemText(int32_t ItemNo, const std::string& Text, bool& WidthChanged)
{
    WidthChanged = false;
    CheckItemNo(ItemNo);
    // Setting the same text records no undo item and reports no width change.
    if (GetItemText(ItemNo) == Text)
        return;
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    auto Undo = std::make_unique<TDVUndoChangeTextInfo>();
    Undo->ItemNo = ItemNo;
    Undo->Text = GetItemText(ItemNo);
    Undo->OldWidth = OldWidth;
    Items->SetItemText(ItemNo, Text);
    RecordUndo(Undo.release());
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

// ----- Paragraphs and styles -----

void TDVEditDVData::SetParaNoRange(int32_t First, int32_t Last, int32_t ParaNo, bool& WidthChanged)
{
    WidthChanged = false;
    // The range is clamped to the existing items; an empty result records nothing.
    First = std::max(First, 0);
    Last = std::min(Last, ItemCount() - 1);
    if (First > Last)
        return;
    const int32_t OldWidth = RangeWidth(First, Last);
    TDVStyle* Style = GetDVStyle();
    auto Undo = std::make_unique<TDVUndoParaListInfo>();
    Undo->StartItemNo = First;
    for (int32_t i = First; i <= Last; ++i) {
        TCustomDVItemInfo* Item = GetItem(i);
        // Every item's old style is saved, including items left unchanged, so that undo restores
        // the range position by position.
        Undo->List.Add(Item->ParaNo);
        const bool StyleProtected =
            Style && Style->ParaStyles()->Items(Item->ParaNo)->Options().Contains(dvpaoStyleProtect);
        // Items in a style-protected paragraph keep their style, except one that continues a
        // paragraph whose previous item already has the new style, so that a paragraph never mixes
        // styles.
        if (StyleProtected && !(!Item->IsParaStart() && i > 0 && GetItem(i - 1)->ParaNo == ParaNo))
            continue;
        Item->ParaNo = ParaNo;
    }
    // Without a required change, a range that is wider than the document still flags a reformat
    // even if its width is unchanged.
    WidthChanged = WidthCrossesDocument(OldWidth, RangeWidth(First, Last), false);
    Undo->ReformatNeeded = WidthChanged;
    RecordUndo(Undo.release());
}

void TDVEditDVData::SetParaNoList(int32_t First, const TDVIntegerList& ParaNos, bool& WidthChanged)
{
    WidthChanged = false;
    // The range stops at whichever is shorter: the supplied list or the items.
    const int32_t Last = std::min(First + ParaNos.Count() - 1, ItemCount() - 1);
    if (First < 0 || First > Last)
        return;
    const int32_t OldWidth = RangeWidth(First, Last);
    // Every item's old style, so that undoing restores paragraphs of different styles.
    auto Undo = std::make_unique<TDVUndoParaListInfo>();
    Undo->StartItemNo = First;
    for (int32_t i = First; i <= Last; ++i) {
        Undo->List.Add(GetItemPara(i));
        GetItem(i)->ParaNo = ParaNos[i - First];
    }
    WidthChanged = WidthCrossesDocument(OldWidth, RangeWidth(First, Last), true);
    Undo->ReformatNeeded = WidthChanged;
    RecordUndo(Undo.release());
}

void TDVEditDVData::SetItemStyleNo(int32_t ItemNo, int32_t StyleNo, bool& WidthChanged)
{
    WidthChanged = false;
    CheckItemNo(ItemNo);
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    // Non-text items (negative style) and negative targets are left alone, and so is a change to
    // the current style.
    if (Item->StyleNo < 0 || StyleNo < 0 || Item->StyleNo == StyleNo)
        return;
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    auto Undo = std::make_unique<TDVUndoStyleNoInfo>();
    Undo->ItemNo = ItemNo;
    Undo->WasStyleNo = Item->StyleNo;
    Undo->OldWidth = OldWidth;
    Item->StyleNo = StyleNo;
    // The Unicode flag follows the new text style; the text's bytes are left as they are here.
    if (TDVStyle* Style = GetDVStyle()) {
        if (Style->TextStyles()->Items(StyleNo)->Unicode())
            Item->ItemOptions |= dvioUnicode;
        else
            Item->ItemOptions &= ~dvioUnicode;
    }
    RecordUndo(Undo.release());
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

void TDVEditDVData::SetContinuesPara(int32_t ItemNo, bool Value, int32_t ParaNo, bool& WidthChanged)
{
    WidthChanged = false;
    CheckItemNo(ItemNo);
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    // Full-width items are never changed; clearing the flag on an item that already starts a
    // paragraph does nothing.
    if (Item->GetBoolProperty(dvbpFullWidth) || (!Value && !Item->ContinuesPara()))
        return;
    // The first item has nothing before it to continue.
    if (Value && ItemNo == 0)
        return;
    bool Changed = false;
    if (Value) {
        // An item that continues a paragraph gives up its line break and page break first, and
        // each records its own undo.
        SetLineBreak(ItemNo, false, Changed);
        WidthChanged = WidthChanged || Changed;
        SetPageBreak(ItemNo, false);
    }
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    auto Undo = std::make_unique<TDVUndoNewLineInfo>();
    Undo->ItemNo = ItemNo;
    Undo->WasContinuesPara = Item->ContinuesPara();
    Undo->WasParaNo = Item->ParaNo;
    Item->SetContinuesPara(Value);
    // The tail: the item and those after it up to its paragraph's end.
    int32_t Tail = ItemNo;
    while (Tail + 1 < ItemCount() && !IsParaStart(Tail + 1))
        ++Tail;
    Undo->LastAffectedItemNo = Tail;
    RecordUndo(Undo.release());
    // A continuing item takes the style of the item before it. A starting item takes ParaNo, and a
    // negative ParaNo leaves the styles as they are.
    const int32_t NewParaNo = Value ? GetItemPara(ItemNo - 1) : ParaNo;
    if (NewParaNo >= 0) {
        SetParaNoRange(ItemNo, Tail, NewParaNo, Changed);
        WidthChanged = WidthChanged || Changed;
    }
    WidthChanged = WidthChanged || WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

void TDVEditDVData::SetLineBreak(int32_t ItemNo, bool Value, bool& WidthChanged)
{
    WidthChanged = false;
    CheckItemNo(ItemNo);
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    // The call returns when the result of "continues the paragraph or breaks the line" already
    // equals Value.
    if ((Item->ContinuesPara() || Item->LineBreakBefore()) == Value)
        return;
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    auto Undo = std::make_unique<TDVUndoBRInfo>();
    Undo->ItemNo = ItemNo;
    Undo->WasBR = Item->LineBreakBefore();
    Item->SetLineBreakBefore(Value);
    RecordUndo(Undo.release());
    WidthChanged = WidthCrossesDocument(OldWidth, ParaWidthAt(ItemNo), true);
}

void TDVEditDVData::SetPageBreak(int32_t ItemNo, bool Value)
{
    CheckItemNo(ItemNo);
    // When a list marker precedes the item, the page break is set on the marker, since it opens
    // the paragraph.
    if (ItemNo > 0 && IsMarkerItem(GetItem(ItemNo - 1)))
        --ItemNo;
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    if (Item->PageBreakBefore() == Value)
        return;
    auto Undo = std::make_unique<TDVUndoPageBreakInfo>();
    Undo->ItemNo = ItemNo;
    Undo->WasPageBreak = Item->PageBreakBefore();
    if (Value)
        Item->ItemOptions |= dvioPageBreakBefore;
    else
        Item->ItemOptions &= ~dvioPageBreakBefore;
    RecordUndo(Undo.release());
}

void TDVEditDVData::SetItemTag(int32_t ItemNo, const TDVTag& Tag, bool NoCopy)
{
    CheckItemNo(ItemNo);
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    // Tags are compared and copied either as strings or as plain values, depending on the
    // document's tag mode.
    const bool StringTags = TagsArePChars();
    if (TagsEqual(Item->ItemTag(), Tag, StringTags))
        return;
    auto Undo = std::make_unique<TDVUndoTagInfo>();
    Undo->ItemNo = ItemNo;
    Undo->WasTag = Item->ItemTag();
    Undo->TagsArePChars = StringTags;
    // With NoCopy, the caller's tag is stored as given; otherwise a copy is stored.
    Item->SetItemTag(NoCopy ? Tag : CopyTag(Tag, StringTags));
    RecordUndo(Undo.release());
}

// ----- Checkpoints -----

void TDVEditDVData::AddCheckpoint(int32_t ItemNo, TDVCPInfo* CP)
{
    // The checkpoint is owned from here on; a null one is ignored and records nothing.
    std::unique_ptr<TDVCPInfo> Owned(CP);
    if (!CP)
        return;
    // ItemNo -1 means the single pending checkpoint that belongs to no item; a second one throws.
    if (ItemNo == -1) {
        if (PendingCheckpoint)
            throw EDocViewError(ResourceStrings::SDVCheckpointError);
        PendingCheckpoint = Owned.release();
    } else {
        CheckItemNo(ItemNo);
        TCustomDVItemInfo* Item = GetItem(ItemNo);
        if (Item->Checkpoint())
            throw EDocViewError(ResourceStrings::SDVCheckpointError);
        // Stale links are cleared before the checkpoint is attached after the checkpoint that
        // precedes the item.
        CP->CPNext = CP->CPPrev = nullptr;
        TDVCPInfo* Linked = Owned.release();
        AttachPendingCheckpoint(Item, GetCheckpointBefore(ItemNo), Linked);
    }
    ++CheckpointCount;
    auto Undo = std::make_unique<TDVUndoAddCPInfo>();
    Undo->ItemNo = ItemNo;
    RecordUndo(Undo.release());
}

void TDVEditDVData::DeleteCheckpoint(int32_t ItemNo)
{
    TDVCPInfo* CP = nullptr;
    if (ItemNo == -1) {
        CP = PendingCheckpoint;
        if (!CP)
            throw EDocViewError(ResourceStrings::SDVCheckpointError);
        PendingCheckpoint = nullptr;
        --CheckpointCount;
    } else {
        CheckItemNo(ItemNo);
        CP = GetItem(ItemNo)->Checkpoint();
        if (!CP)
            throw EDocViewError(ResourceStrings::SDVCheckpointError);
        UnlinkCheckpoint(CP, true);
        GetItem(ItemNo)->SetCheckpoint(nullptr);
    }
    // While recording, the undo item owns the removed checkpoint; otherwise it is freed here.
    if (TDVUndoList* List = GetUndoListForRecording()) {
        auto Undo = std::make_unique<TDVUndoDeleteCPInfo>();
        Undo->ItemNo = ItemNo;
        Undo->Checkpoint = CP;
        Undo->TagsArePChars = TagsArePChars();
        List->AddUndoItem(Undo.release());
    } else {
        delete CP;
    }
}

// ----- Properties -----

void TDVEditDVData::ModifyItemIntProperty(int32_t ItemNo, TObject* SubObject, TClass UndoClass,
                                          bool AffectSize, bool AffectWidth, int32_t Value,
                                          const std::string& PropertyName)
{
    CheckItemNo(ItemNo);
    // A sub-object, when given, is the target instead of the item, but the paragraph width is
    // still taken from ItemNo.
    TObject* Target = SubObject ? SubObject : GetItem(ItemNo);
    // The property is read and written by name through the properties system, as an ordinal.
    const int32_t Old = static_cast<int32_t>(GetOrdProp(Target, PropertyName));
    if (Old == Value)
        return;
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    std::unique_ptr<TDVUndoModifyItemProps> Made = NewModifyItemProps(UndoClass);
    // UndoClass must produce an integer-property undo item. The check comes before the property is
    // set, so a wrong class leaves the item untouched.
    auto* Undo = dynamic_cast<TDVUndoModifyItemIntProperty*>(Made.get());
    if (!Undo)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    SetOrdProp(Target, PropertyName, Value);
    Undo->ItemNo = ItemNo;
    Undo->SubObject = SubObject;
    Undo->AffectSize = AffectSize;
    Undo->AffectWidth = AffectWidth;
    Undo->OldWidth = OldWidth;
    Undo->PropertyName = PropertyName;
    Undo->OldValue = Old;
    RecordUndo(Made.release());
}

void TDVEditDVData::ModifyItemIntProperties(int32_t ItemNo, TObject* SubObject, TClass UndoClass,
                                            bool AffectSize, bool AffectWidth,
                                            const TDVIntPropertyValues& Values)
{
    CheckItemNo(ItemNo);
    TObject* Target = SubObject ? SubObject : GetItem(ItemNo);
    std::unique_ptr<TDVUndoModifyItemProps> Made = NewModifyItemProps(UndoClass);
    auto* Undo = dynamic_cast<TDVUndoModifyItemIntProperties*>(Made.get());
    if (!Undo)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    const int32_t OldWidth = ParaWidthAt(ItemNo);
    // Values are applied in reverse order, and only the properties that actually change are listed
    // for undo.
    for (auto It = Values.rbegin(); It != Values.rend(); ++It) {
        const int32_t Old = static_cast<int32_t>(GetOrdProp(Target, It->Name));
        if (Old == It->Value)
            continue;
        SetOrdProp(Target, It->Name, It->Value);
        Undo->PropList.push_back({It->Name, Old});
    }
    // When nothing changed, the unfinished undo item is destroyed and nothing is recorded.
    if (Undo->PropList.empty())
        return;
    Undo->ItemNo = ItemNo;
    Undo->SubObject = SubObject;
    Undo->AffectSize = AffectSize;
    Undo->AffectWidth = AffectWidth;
    Undo->OldWidth = OldWidth;
    RecordUndo(Made.release());
}

void TDVEditDVData::ModifyItemTerminator(int32_t ItemNo, bool Opening)
{
    // Only an undo item is recorded here; no data is changed.
    auto Undo = std::make_unique<TDVUndoModifyItemTerminator>();
    Undo->ItemNo = ItemNo;
    Undo->Opening = Opening;
    RecordUndo(Undo.release());
}

void TDVEditDVData::ReformatRange(int32_t ItemNo, int32_t LastItemNo, bool SuperReformat)
{
    // The undo item only records the span to reformat. RenumberLists passes -1, -1 with
    // SuperReformat for the whole document.
    auto Undo = std::make_unique<TDVUndoReformateRange>();
    Undo->ItemNo = ItemNo;
    Undo->LastAffectedItemNo = LastItemNo;
    Undo->SuperReformat = SuperReformat;
    RecordUndo(Undo.release());
}

// ----- Supporting routines -----

void TDVEditDVData::JoinWithNext(int32_t ItemNo, bool& WidthChanged)
{
    WidthChanged = false;
    // Only the second index is checked; the first is taken as the item just before it.
    CheckItemNo(ItemNo + 1);
    TCustomDVItemInfo* First = GetItem(ItemNo);
    TCustomDVItemInfo* Second = GetItem(ItemNo + 1);
    bool Changed = false;
    // Text items with different Unicode flags store their characters with different byte widths,
    // so their texts cannot simply be concatenated.
    const bool UnicodeDiffers = ((First->ItemOptions ^ Second->ItemOptions) & dvioUnicode) != 0;
    // When the second item is empty, the concatenation path runs instead: InsertSubstring does
    // nothing for the empty text, and the second item is deleted.
    if (UnicodeDiffers && !GetItemText(ItemNo + 1).empty()) {
        // The empty first item goes; the second takes over its paragraph start.
        if (First->Checkpoint() && !Second->Checkpoint())
            AddCheckpoint(ItemNo + 1, CopyCheckpoint(First->Checkpoint(), TagsArePChars()).release());
        // The second starts what the first started: a paragraph (with its page break) or a line.
        if (!First->ContinuesPara()) {
            if (Second->ContinuesPara()) {
                SetContinuesPara(ItemNo + 1, false, First->ParaNo, Changed);
                WidthChanged = WidthChanged || Changed;
            }
            SetLineBreak(ItemNo + 1, First->LineBreakBefore(), Changed);
            WidthChanged = WidthChanged || Changed;
            if (First->PageBreakBefore())
                SetPageBreak(ItemNo + 1, true);
        }
        DeleteItem(ItemNo, Changed);
        WidthChanged = WidthChanged || Changed;
        return;
    }
    // The joined item keeps the second item's checkpoint only as a copy, and only when it has none
    // of its own.
    if (Second->Checkpoint() && !First->Checkpoint())
        AddCheckpoint(ItemNo, CopyCheckpoint(Second->Checkpoint(), TagsArePChars()).release());
    // This is saved before the join, because afterwards the first item's text is no longer empty.
    const bool FirstWasEmpty = GetItemText(ItemNo).empty();
    const int32_t SecondStyle = Second->StyleNo;
    InsertSubstring(ItemNo, GetOffsAfterItem(ItemNo), std::string(GetItemText(ItemNo + 1)), Changed);
    WidthChanged = WidthChanged || Changed;
    DeleteItem(ItemNo + 1, Changed);
    WidthChanged = WidthChanged || Changed;
    // An empty first item adopts the second item's style, so the joined text keeps the style it
    // was written in.
    if (FirstWasEmpty) {
        SetItemStyleNo(ItemNo, SecondStyle, Changed);
        WidthChanged = WidthChanged || Changed;
    }
}

TCustomDVItemInfo* TDVEditDVData::SplitCopyTextItem(int32_t ItemNo)
{
    const TCustomDVItemInfo* Source = GetItem(ItemNo);
    // The new text item copies the style, the paragraph style, the Unicode flag and whether it
    // continues a paragraph. It has no line or page break and no checkpoint, and the caller owns
    // it.
    auto Item = std::make_unique<TDVTextItemInfo>(this);
    Item->StyleNo = Source->StyleNo;
    Item->ParaNo = Source->ParaNo;
    Item->ItemOptions = Source->ItemOptions & dvioUnicode;
    if (Source->ContinuesPara())
        Item->ItemOptions |= dvioContinuesPara;
    Item->SetItemTag(CopyTag(Source->ItemTag(), TagsArePChars()));
    return Item.release();
}

bool TDVEditDVData::CopyListMarkerToPara(int32_t ParaItem, int32_t Index, bool Record, int32_t ParaNo)
{
    // Only a paragraph whose first item is a list marker has a marker to copy.
    const int32_t Start = GetParaStartItem(ParaItem);
    const TCustomDVItemInfo* Marker = GetItem(Start);
    if (!IsMarkerItem(Marker))
        return false;
    std::unique_ptr<TCustomDVItemInfo> Copy = CloneItem(*Marker, this, TagsArePChars());
    // The copy's Reset is cleared.
    if (auto* NewMarker = dynamic_cast<TDVMarkerItemInfo*>(Copy.get()))
        NewMarker->Reset = false;
    // A checkpoint belongs to one item, so the clone's copy is freed.
    if (Copy->Checkpoint()) {
        delete Copy->Checkpoint();
        Copy->SetCheckpoint(nullptr);
    }
    // The copy is placed as a paragraph's first item, without any break of its own.
    Copy->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore | dvioPageBreakBefore);
    if (ParaNo >= 0)
        Copy->ParaNo = ParaNo;
    // Record chooses between an insertion with an undo item and a raw insertion with none.
    if (Record) {
        bool WidthChanged = false;
        InsertItem(Index, std::string(GetItemText(Start)), Copy.release(), false, WidthChanged);
    } else {
        InsertItemRaw(Index, std::string(GetItemText(Start)), Copy.release(), false);
    }
    return true;
}

void TDVEditDVData::RenumberLists(int32_t First, const TDVIntegerList& ListNos)
{
    const int32_t Last = FindLastMarkerOfLists(First, ListNos);
    // When no marker of these lists is found from First on, the whole document is formatted and a
    // whole-document reformat is recorded.
    if (Last < 0) {
        FormatDocument(false, true, true, false, nullptr);
        ReformatRange(-1, -1, true);
        return;
    }
    ReformatAfterEdit(false, GetItemFirstDrawItem(std::max(First, 0)), GetItemFirstDrawItem(Last), 0);
    ReformatRange(std::max(First, 0), Last, false);
}

void TDVEditDVData::ReformatAfterEdit(bool Full, int32_t FirstDraw, int32_t LastDraw, int32_t ItemDelta)
{
    // A paragraph that reaches past the formatted width (or did) changes the document's width.
    // Pieces that do not match the items (an edit not formatted yet) cannot be re-formed in part.
    const bool PiecesMatch =
        DrawItems.Count() > 0 && DrawItems[DrawItems.Count() - 1]->ItemNo + ItemDelta == ItemCount() - 1;
    if (Full || !PiecesMatch) {
        FormatDocument(false, true, true, false, nullptr);
        InvalidateControl();
        return;
    }
    // LastDraw is raised to at least FirstDraw so the span is never reversed.
    FormatDrawLines(std::max(FirstDraw, 0), std::max(LastDraw, FirstDraw), true, ItemDelta);
}

void TDVEditDVData::AfterDrawLinesFormatted(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag)
{
    TDocViewDVData::AfterDrawLinesFormatted(FirstDrawNo, LastDrawNo, Flag);
    // The stops describe pieces that may be gone.
    FStopsStale = true;
}

// Returns the width that EndItemResize compares against; the two calls bracket a change to an
// item's size.
int32_t TDVEditDVData::BeginItemResize(int32_t ItemNo)
{
    return ParaWidthAt(ItemNo);
}

void TDVEditDVData::EndItemResize(int32_t ItemNo, int32_t OldParaWidth)
{
    // The caret is saved before formatting so it can be placed back on the same item and offset.
    const int32_t CaretItemNo = GetCaretItemNo();
    const int32_t CaretOffs = GetCaretItemOffs();
    const int32_t NewWidth = ParaWidthAt(ItemNo);
    // A width that changed and is at or above the document width, now or before, needs a full
    // format; otherwise only the item's first draw piece is re-formed.
    if (NewWidth != OldParaWidth && (NewWidth >= DocumentWidth || OldParaWidth >= DocumentWidth)) {
        FormatDocument(false, true, true, false, nullptr);
    } else {
        const int32_t DrawItemNo = GetItemFirstDrawItem(ItemNo);
        ReformatAfterEdit(false, DrawItemNo, DrawItemNo, 0);
    }
    // The caret is restored only if its item still exists.
    if (CaretItemNo >= 0 && CaretItemNo < ItemCount())
        SetCaretAtItem(CaretItemNo, CaretOffs);
}

// ----- Protection -----

bool TDVEditDVData::IsProtected(int32_t ItemNo, TDVProtectOption Option)
{
    // Out-of-range items and non-text items (negative style) are never protected.
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return false;
    const int32_t StyleNo = GetItemStyle(ItemNo);
    TDVStyle* Style = GetDVStyle();
    return StyleNo >= 0 && Style && Style->TextStyles()->Items(StyleNo)->Protection().Contains(Option);
}

bool TDVEditDVData::IsParaReadOnly(int32_t ParaNo)
{
    TDVStyle* Style = GetDVStyle();
    // A style number outside the paragraph styles counts as not read-only.
    return Style && ParaNo >= 0 && ParaNo < Style->ParaStyles()->Count() &&
           Style->ParaStyles()->Items(ParaNo)->Options().Contains(dvpaoReadOnly);
}

bool TDVEditDVData::IsStickingPlace(int32_t ItemNo)
{
    const int32_t Count = ItemCount();
    bool Refused = false;
    // An ItemNo below 0 means before the first item, and one at or past Count - 1 means after the
    // last. In the middle, both neighbours must be sticking for the place to be refused.
    if (ItemNo < 0)
        Refused = Count > 0 && IsProtected(0, dvprSticking);
    else if (ItemNo >= Count - 1)
        Refused = Count > 0 && IsProtected(Count - 1, dvprSticking);
    else
        Refused = IsProtected(ItemNo, dvprSticking) && IsProtected(ItemNo + 1, dvprSticking);
    // A refusal beeps as well as returning true.
    if (Refused)
        Beep();
    return Refused;
}

bool TDVEditDVData::CanChangeSelection()
{
    // A selection counts only when it has a start item and is not empty.
    const bool HasSelection = Selection.SelStartNo >= 0 && !Selection.IsEmpty();
    if (!HasSelection) {
        // An item with an inner selection (a table's cells) decides for itself.
        if (TCustomDVItemInfo* Partial = PartialSelectedItem())
            return Partial->GetBoolProperty(dvbpValid);
        return true;
    }
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    // Selection bounds are normalised, start before end; a missing end allows the change.
    if (StartNo < 0 || EndNo < 0)
        return true;
    // Items strictly inside the selection are removed whole, so delete protection alone decides
    // for them.
    for (int32_t i = StartNo + 1; i < EndNo; ++i)
        if (IsProtected(i, dvprDeleteProtect))
            return false;
    const auto TextPartAllowed = [&](int32_t ItemNo, int32_t From, int32_t To) {
        if (GetItemStyle(ItemNo) < 0)
            return true;
        // Covering a whole text item is checked against delete protection, and part of one against
        // modify protection; non-text items pass.
        const bool Whole = From <= GetOffsBeforeItem(ItemNo) && To >= GetOffsAfterItem(ItemNo);
        return !IsProtected(ItemNo, Whole ? dvprDeleteProtect : dvprModifyProtect);
    };
    if (StartNo == EndNo) {
        if (StartOffs != EndOffs && !TextPartAllowed(StartNo, StartOffs, EndOffs))
            return false;
    } else {
        if (!TextPartAllowed(StartNo, StartOffs, GetOffsAfterItem(StartNo)) ||
            !TextPartAllowed(EndNo, GetOffsBeforeItem(EndNo), EndOffs))
            return false;
    }
    // A read-only paragraph at the start is allowed only when the selection begins exactly at that
    // paragraph's start.
    if (IsParaReadOnly(GetItemPara(StartNo)) &&
        !(IsParaStart(StartNo) && StartOffs <= GetOffsBeforeItem(StartNo)))
        return false;
    // A read-only paragraph at the end is allowed only when the selection ends at that paragraph's
    // end: the end of its last item, with no item after it or a new paragraph starting next.
    if (IsParaReadOnly(GetItemPara(EndNo)) &&
        !(EndOffs >= GetOffsAfterItem(EndNo) && (EndNo + 1 >= ItemCount() || IsParaStart(EndNo + 1))))
        return false;
    // Even when both ends pass, a read-only current paragraph style refuses the change.
    return !IsParaReadOnly(FCurParaStyleNo);
}
