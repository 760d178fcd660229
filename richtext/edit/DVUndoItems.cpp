/*
 * Undo records that each reverse one primitive edit by calling the opposite primitive of
 * TDVEditDVData, which, while a recording list exists, adds the record that reverses the reversal,
 * so redo is the undo of that record. Records that hold an item, an item list or a checkpoint own
 * it until Undo hands it to the data, clearing their pointer or list so the destructor frees only
 * what was never given back. Typing records trade one character per call with a redo-typing
 * record. Width helpers measure the paragraph before and after the primitive to decide whether the
 * whole document must be reformatted.
 */
#include "richtext/edit/DVUndoItems.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DocViewError.h"

namespace {

// Frees an item that an undo record still holds, telling the document and its control first.
void FreeHeldItem(TDVUndoList* List, std::string& Text, TCustomDVItemInfo* Item)
{
    if (!Item)
        return;
    // Without an owner list or owner, the item is deleted with no notification; with one, the
    // document and the control are told while the item is still alive.
    if (TCustomDVData* Owner = List ? List->Owner() : nullptr) {
        Owner->DoItemAction(dviaDestroying, Item, Text, Owner);
        Owner->ControlAction(dvcaDestroy, -1, Item);
    }
    delete Item;
}

// Bytes per character of a text item.
int32_t CharSize(TCustomDVData& Data, int32_t ItemNo)
{
    // An item flagged dvioUnicode stores two bytes per character, others one; every byte offset
    // below is a character offset times this.
    return (Data.GetItemOptions(ItemNo) & dvioUnicode) != 0 ? 2 : 1;
}

// A typing record may only name an existing text item.
void CheckTextItem(TCustomDVData& Data, int32_t ItemNo)
{
    // A negative style number is rejected like an out-of-range index, so a typing record never
    // edits a non-text item.
    if (ItemNo < 0 || ItemNo >= Data.ItemCount() || Data.GetItemStyle(ItemNo) < 0)
        throw EDocViewError(ResourceStrings::SDVUndoError);
}

// The last item of the recording list's last group, when the group grew past CountBefore.
TDVUndoInfo* ItemRecordedSince(TDVEditDVData& Data, int32_t CountBefore)
{
    // Null when nothing records, there is no group, or the group did not grow; e.g. 3 items before
    // and 4 after gives item 3.
    TDVUndoList* List = Data.GetUndoListForRecording();
    TDVUndoInfos* Group = List ? List->LastGroup() : nullptr;
    if (!Group || Group->Count() <= CountBefore)
        return nullptr;
    return Group->Items(Group->Count() - 1);
}

int32_t RecordingGroupCount(TDVEditDVData& Data)
{
    // Zero when nothing records, which makes ItemRecordedSince return null afterwards.
    TDVUndoList* List = Data.GetUndoListForRecording();
    TDVUndoInfos* Group = List ? List->LastGroup() : nullptr;
    return Group ? Group->Count() : 0;
}

} // namespace

// ----- TDVUndoItemNoInfo -----

void TDVUndoItemNoInfo::GetItemsRange(int32_t& First, int32_t& Last)
{
    // A negative ItemNo leaves First and Last as the caller set them.
    if (ItemNo < 0)
        return;
    First = ItemNo;
    Last = LastAffectedItemNo >= 0 ? LastAffectedItemNo : ItemNo;
}

int32_t TDVUndoItemNoInfo::CurrentParaWidth(TDVEditDVData& Data)
{
    // Zero for an item that is no longer in the document.
    if (ItemNo < 0 || ItemNo >= Data.ItemCount())
        return 0;
    return Data.CalcParaMinWidth(ItemNo);
}

bool TDVUndoItemNoInfo::ParaWidthCrossesDocument(TDVEditDVData& Data, int32_t OldWidth)
{
    const int32_t NewWidth = CurrentParaWidth(Data);
    // The test is asymmetric: with DocumentWidth 500, old 300 to new 600 is true, old 500 to new
    // 400 is true (old reaches the width), old 300 to new 400 is false.
    return NewWidth != OldWidth && (NewWidth > Data.DocumentWidth || OldWidth >= Data.DocumentWidth);
}

bool TDVUndoItemNoInfo::ParaReachesDocumentWidth(TDVEditDVData& Data)
{
    return CurrentParaWidth(Data) >= Data.DocumentWidth;
}

// ----- Simple reversals -----

void TDVUndoReformateRange::Undo(TDVEditDVData& Data)
{
    Data.ReformatRange(ItemNo, LastAffectedItemNo, SuperReformat);
}

bool TDVUndoChangeTextInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVUndoChangeTextInfo::Undo(TDVEditDVData& Data)
{
    // Measured before the primitive so NeedsFullReformatAfter can compare the paragraph's width
    // from before the change with its width after.
    OldWidth = CurrentParaWidth(Data);
    bool WidthChanged = false;
    Data.ChangeItemText(ItemNo, Text, WidthChanged);
}

bool TDVUndoDeleteSubstringInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVUndoDeleteSubstringInfo::Undo(TDVEditDVData& Data)
{
    OldWidth = CurrentParaWidth(Data);
    bool WidthChanged = false;
    Data.InsertSubstring(ItemNo, Offset, Text, WidthChanged);
}

bool TDVUndoInsertSubstringInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVUndoInsertSubstringInfo::Undo(TDVEditDVData& Data)
{
    OldWidth = CurrentParaWidth(Data);
    bool WidthChanged = false;
    Data.DeleteSubstring(ItemNo, Offset, Length, WidthChanged);
}

// ----- Typing -----

void TDVUndoTypingInfo::Undo(TDVEditDVData& Data)
{
    CheckTextItem(Data, ItemNo);
    if (Length <= 0)
        return;
    OldWidth = CurrentParaWidth(Data);
    const int32_t Size = CharSize(Data, ItemNo);
    std::string ItemText(Data.Items->ItemText(ItemNo));
    // With Offset 5 and Length 3 the typed characters sit at positions 5 to 7; BytePos
    // (5+3-2)*Size points at position 7, the last one, which is removed first.
    const size_t BytePos = static_cast<size_t>(Offset + Length - 2) * Size;
    // Offset below 1 or a character beyond the text means the record no longer matches the item.
    if (Offset < 1 || BytePos + Size > ItemText.size())
        throw EDocViewError(ResourceStrings::SDVUndoError);
    const std::string Char = ItemText.substr(BytePos, Size);
    ItemText.erase(BytePos, Size);
    Data.Items->SetItemText(ItemNo, ItemText);
    // The redo record gets the position just after the removed character: Offset 5 and new Length
    // 2 give 8.
    --Length;
    if (TDVUndoList* Recording = Data.GetUndoListForRecording())
        Recording->AddRedoTyping(Char, ItemNo, Offset + Length + 1);
}

int32_t TDVRedoTypingInfo::TextLength() const
{
    return static_cast<int32_t>(Unicode ? Text.size() / 2 : Text.size());
}

bool TDVRedoTypingInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVRedoTypingInfo::Undo(TDVEditDVData& Data)
{
    CheckTextItem(Data, ItemNo);
    if (Text.empty())
        return;
    OldWidth = CurrentParaWidth(Data);
    const int32_t Size = Unicode ? 2 : 1;
    // The item's character size must still match the record, and Text must hold whole characters.
    if (CharSize(Data, ItemNo) != Size || Text.size() % Size != 0)
        throw EDocViewError(ResourceStrings::SDVUndoError);
    // Text holds one character and Offset 8 gives Pos 7, byte 6 for 8-bit text; the last character
    // of Text is inserted there and then dropped, one character per call.
    const int32_t Pos = Offset - TextLength();
    std::string ItemText(Data.Items->ItemText(ItemNo));
    const size_t BytePos = static_cast<size_t>(Pos - 1) * Size;
    if (Pos < 1 || BytePos > ItemText.size())
        throw EDocViewError(ResourceStrings::SDVUndoError);
    ItemText.insert(BytePos, Text, Text.size() - Size, Size);
    Data.Items->SetItemText(ItemNo, ItemText);
    Text.resize(Text.size() - Size);
    if (TDVUndoList* Recording = Data.GetUndoListForRecording())
        Recording->AddTypingUndo(ItemNo, Pos, Unicode);
}

// ----- Whole items -----

TDVUndoItemInfo::~TDVUndoItemInfo()
{
    // Item is null here when Undo gave it back to the document, so only a never-restored item is
    // freed.
    FreeHeldItem(OwnerList, Text, Item);
}

bool TDVUndoDeleteItemInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ReformatNeeded || CurrentParaWidth(Data) > Data.DocumentWidth;
}

void TDVUndoDeleteItemInfo::Undo(TDVEditDVData& Data)
{
    // Clearing Item before InsertItem hands ownership to the data, so the destructor cannot free
    // an item the document now holds.
    TCustomDVItemInfo* Restored = Item;
    Item = nullptr;
    bool WidthChanged = false;
    Data.InsertItem(ItemNo, Text, Restored, true, WidthChanged);
}

bool TDVUndoInsertItemInfo::NeedsFullReformatBefore(TDVEditDVData& Data)
{
    // Measured while ItemNo still holds the item that the undo is about to delete.
    return ParaReachesDocumentWidth(Data);
}

void TDVUndoInsertItemInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    Data.DeleteItem(ItemNo, WidthChanged);
}

bool TDVUndoInsertItemsInfo::NeedsFullReformatBefore(TDVEditDVData& Data)
{
    // Empty or out-of-range counts and a missing format canvas answer false.
    if (ItemNo < 0 || Count <= 0 || ItemNo + Count > Data.ItemCount())
        return false;
    TCanvas* Canvas = Data.GetFormatCanvas();
    return Canvas &&
           Data.GetMinWidthOfParas(ItemNo, ItemNo + Count - 1, nullptr, *Canvas) >= Data.DocumentWidth;
}

void TDVUndoInsertItemsInfo::GetItemsRange(int32_t& First, int32_t& Last)
{
    if (ItemNo < 0)
        return;
    First = ItemNo;
    // ItemNo 4 with Count 3 gives 4..6; a Count of 0 still gives Last = ItemNo.
    Last = std::max(ItemNo, ItemNo + Count - 1);
}

void TDVUndoInsertItemsInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    Data.DeleteItems(ItemNo, ItemNo + Count - 1, WidthChanged);
}

TDVUndoStringItemListInfo::~TDVUndoStringItemListInfo()
{
    for (int32_t i = 0; i < List.GetCount(); ++i) {
        std::string Text(List.ItemText(i));
        // Each held item is freed together with its own copy of its text.
        FreeHeldItem(OwnerList, Text, List.Item(i));
    }
}

void TDVUndoItemRangeInfo::GetItemsRange(int32_t& First, int32_t& Last)
{
    if (StartItemNo < 0)
        return;
    First = StartItemNo;
    // With EndItemNo -1, StartItemNo 10 and 3 kept items give Last 13.
    Last = EndItemNo >= 0 ? EndItemNo : StartItemNo + List.GetCount();
}

bool TDVUndoDeleteItemsInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    if (ReformatNeeded)
        return true;
    if (StartItemNo < 0 || EndItemNo < StartItemNo || EndItemNo >= Data.ItemCount())
        return false;
    TCanvas* Canvas = Data.GetFormatCanvas();
    return Canvas && Data.GetMinWidthOfParas(StartItemNo, EndItemNo, nullptr, *Canvas) > Data.DocumentWidth;
}

int32_t TDVUndoDeleteItemsInfo::ItemsAdded()
{
    return List.GetCount();
}

void TDVUndoDeleteItemsInfo::Undo(TDVEditDVData& Data)
{
    // Count is read before the list is emptied; after the items go back, Clear leaves the
    // destructor's loop nothing to free, and EndItemNo becomes the last restored item, e.g. start
    // 10 with 3 items gives 12.
    const int32_t Count = List.GetCount();
    bool WidthChanged = false;
    Data.InsertItemList(StartItemNo, List, true, WidthChanged);
    List.Clear();
    EndItemNo = StartItemNo + Count - 1;
}

// ----- Paragraphs, breaks, styles, tags -----

void TDVUndoNewLineInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    Data.SetContinuesPara(ItemNo, WasContinuesPara, WasParaNo, WidthChanged);
}

void TDVUndoBRInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    Data.SetLineBreak(ItemNo, WasBR, WidthChanged);
}

void TDVUndoPageBreakInfo::Undo(TDVEditDVData& Data)
{
    Data.SetPageBreak(ItemNo, WasPageBreak);
}

void TDVUndoParaInfo::GetItemsRange(int32_t& First, int32_t& Last)
{
    First = ItemNo;
    Last = ItemNo + Count;
}

void TDVUndoParaInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    // ItemNo 3 with Count 2 gives items 3 and 4 back style ParaNo.
    Data.SetParaNoRange(ItemNo, ItemNo + Count - 1, ParaNo, WidthChanged);
}

void TDVUndoParaListInfo::GetItemsRange(int32_t& First, int32_t& Last)
{
    First = StartItemNo;
    Last = StartItemNo + List.Count();
}

void TDVUndoParaListInfo::Undo(TDVEditDVData& Data)
{
    bool WidthChanged = false;
    Data.SetParaNoList(StartItemNo, List, WidthChanged);
}

bool TDVUndoStyleNoInfo::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVUndoStyleNoInfo::Undo(TDVEditDVData& Data)
{
    OldWidth = CurrentParaWidth(Data);
    bool WidthChanged = false;
    Data.SetItemStyleNo(ItemNo, WasStyleNo, WidthChanged);
}

void TDVUndoTagInfo::Undo(TDVEditDVData& Data)
{
    Data.SetItemTag(ItemNo, WasTag, true);
}

// ----- Checkpoints -----

void TDVUndoAddCPInfo::Undo(TDVEditDVData& Data)
{
    Data.DeleteCheckpoint(ItemNo);
}

TDVUndoDeleteCPInfo::~TDVUndoDeleteCPInfo()
{
    // Null once Undo gave the checkpoint back to the data.
    delete Checkpoint;
}

void TDVUndoDeleteCPInfo::Undo(TDVEditDVData& Data)
{
    TDVCPInfo* Restored = Checkpoint;
    // Cleared before AddCheckpoint hands ownership to the data, as with deleted items.
    Checkpoint = nullptr;
    Data.AddCheckpoint(ItemNo, Restored);
}

// ----- Property changes -----

std::unique_ptr<TDVUndoModifyItemProps> NewModifyItemProps(TClass UndoClass)
{
    // A null class gives no object and falls through to the exception, whose message names it
    // "(none)".
    std::unique_ptr<TPersistent> Object = UndoClass ? UndoClass->CreatePersistent() : nullptr;
    if (auto* Props = dynamic_cast<TDVUndoModifyItemProps*>(Object.get())) {
        // Ownership moves from Object to the returned pointer; on the throw path Object still
        // frees a created object of the wrong class.
        Object.release();
        return std::unique_ptr<TDVUndoModifyItemProps>(Props);
    }
    throw EDocViewError(Format("Class %s cannot record a property change",
                               {UndoClass ? UndoClass->ClassName().c_str() : "(none)"}));
}

bool TDVUndoModifyItemProps::AffectsDocumentWidth(TDVEditDVData& Data)
{
    // Both flags must be set; Data is not consulted.
    return AffectSize && AffectWidth;
}

bool TDVUndoModifyItemProps::NeedsFullReformatBefore(TDVEditDVData& Data)
{
    return AffectsDocumentWidth(Data) && ParaReachesDocumentWidth(Data);
}

bool TDVUndoModifyItemProps::NeedsFullReformatAfter(TDVEditDVData& Data)
{
    return AffectsDocumentWidth(Data) && ParaWidthCrossesDocument(Data, OldWidth);
}

void TDVUndoModifyItemProps::PassPropsToRecordedItem(TDVEditDVData& Data, int32_t CountBefore)
{
    // Nothing is copied when nothing was recorded or the recorded item is of another kind.
    if (auto* Recorded = dynamic_cast<TDVUndoModifyItemProps*>(ItemRecordedSince(Data, CountBefore)))
        SetRedoItemProps(*Recorded);
}

void TDVUndoModifyItemIntProperty::Undo(TDVEditDVData& Data)
{
    OldWidth = CurrentParaWidth(Data);
    // Taken before the primitive so the record it adds is found as the group's new last item;
    // GetRedoClass makes that record this record's class, and PassPropsToRecordedItem copies the
    // extra fields, such as a cell's Row and Col.
    const int32_t CountBefore = RecordingGroupCount(Data);
    Data.ModifyItemIntProperty(ItemNo, SubObject, GetRedoClass(), AffectSize, AffectWidth, OldValue,
                               PropertyName);
    PassPropsToRecordedItem(Data, CountBefore);
}

void TDVUndoModifyItemIntProperties::Undo(TDVEditDVData& Data)
{
    // Same order as the single-property case: width, group count, primitive with the old values,
    // then the extra fields.
    OldWidth = CurrentParaWidth(Data);
    const int32_t CountBefore = RecordingGroupCount(Data);
    Data.ModifyItemIntProperties(ItemNo, SubObject, GetRedoClass(), AffectSize, AffectWidth, PropList);
    PassPropsToRecordedItem(Data, CountBefore);
}

void TDVUndoModifyItemTerminator::Undo(TDVEditDVData& Data)
{
    Data.ModifyItemTerminator(ItemNo, !Opening);
}
