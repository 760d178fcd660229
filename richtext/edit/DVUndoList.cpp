/*
 * Keeps an editor's undo or redo history as a list of groups, each holding the items one command
 * recorded. BeginUndoGroup opens a group, or joins the open one in group mode, and AddUndoItem
 * appends to it; typing is folded into a single typing item per group that grows or shrinks one
 * character at a time. Undoing or redoing first opens the opposite group in the other list through
 * the data, then undoes the last group's items from last to first. It then reformats only the draw
 * items the group touched and restores the caret. FinishPerformedGroup then drops the group or
 * keeps a typing group for its next character. Limit, GroupModeCount and ReformatLock are read on
 * every step.
 */
#include "richtext/edit/DVUndoList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "richtext/edit/DVCompositeUndo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVUndoItems.h"
#include "richtext/support/DocViewError.h"

// ----- TDVUndoInfos -----

TDVUndoInfo* TDVUndoInfos::Items(int32_t Index) const
{
    // The cast holds because Add accepts only TDVUndoInfo items.
    return static_cast<TDVUndoInfo*>(FItems.Items(Index));
}

void TDVUndoInfos::Add(TDVUndoInfo* Item)
{
    FItems.Add(Item);
}

TDVUndoInfo* TDVUndoInfos::ExtractLast()
{
    // The group must not be empty.
    TDVUndoInfo* Item = Items(Count() - 1);
    // DeleteNoFree leaves the item alive, so the caller owns what is returned.
    FItems.DeleteNoFree(Count() - 1);
    return Item;
}

bool TDVUndoInfos::IsTypingGroup() const
{
    return Count() == 1 && Items(0)->UndoKind == ukTyping;
}

// ----- TDVUndoList -----

TDVUndoInfos* TDVUndoList::Groups(int32_t Index) const
{
    return static_cast<TDVUndoInfos*>(Items(Index));
}

TDVUndoInfos* TDVUndoList::LastGroup() const
{
    return Count() == 0 ? nullptr : Groups(Count() - 1);
}

bool TDVUndoList::BeginUndoGroup(TDVUndoGroupKind Kind, const std::string& Caption, int32_t CaretOffs,
                                 int32_t CaretItemNo)
{
    // Returning false tells the caller that no group exists to add to.
    if (Limit == 0)
        return false;
    TDVUndoInfos* Last = LastGroup();
    // In group mode a non-typing last group absorbs the new command, so its caption and caret
    // stay. A typing group never takes other items, so a new group opens even in group mode.
    if (GroupModeCount >= 1 && Last && !Last->IsTypingGroup())
        return true;
    // A group a refused command left empty goes; the new one keeps its own caret and caption, so that
    // undo returns the caret to where its change happened.
    if (Last && Last->Count() == 0)
        Delete(Count() - 1);
    // A negative Limit means unlimited. With a positive Limit the oldest groups go until one more
    // fits: Limit 3 with 3 groups deletes group 0, and the new group makes 3 again.
    if (Limit > 0)
        while (Count() >= Limit)
            Delete(0);
    // The group stays owned by the unique_ptr until Add takes it over.
    auto Group = std::make_unique<TDVUndoInfos>();
    Group->GroupKind = Kind;
    Group->Caption = Caption;
    Group->CaretItemNo = CaretItemNo;
    Group->CaretOffs = CaretOffs;
    Add(Group.release());
    return true;
}

void TDVUndoList::AddUndoItem(TDVUndoInfo* Item)
{
    // Owning the item at once means it is freed when either of the throws below happens.
    std::unique_ptr<TDVUndoInfo> Owned(Item);
    TDVUndoInfos* Last = LastGroup();
    if (!Last)
        throw EDocViewError(ResourceStrings::SDVUndoEmptyList);
    if (Last->IsTypingGroup())
        throw EDocViewError(ResourceStrings::SDVUndoAddToTyping);
    // The item learns its list, which answers for the document it acts on.
    Owned->OwnerList = this;
    Last->Add(Owned.release());
}

void TDVUndoList::AddTypingUndo(int32_t ItemNo, int32_t Offset, bool Unicode)
{
    if (Limit == 0)
        return;
    // A group a refused command left empty is dropped first, so the merge test below sees the real
    // last group.
    if (TDVUndoInfos* Last = LastGroup(); Last && Last->Count() == 0)
        Delete(Count() - 1);
    if (TDVUndoInfos* Last = LastGroup(); Last && Last->Count() > 0) {
        auto* Typing = dynamic_cast<TDVUndoTypingInfo*>(Last->Items(0));
        // The character merges when it lands in the same item right after the recorded run. Offset
        // 5 with Length 3 covers 5 to 7; a character at Offset 8 makes Length 4 and moves the
        // group's caret one forward.
        if (Typing && Typing->ItemNo == ItemNo && Offset == Typing->Offset + Typing->Length) {
            ++Typing->Length;
            ++Last->CaretOffs;
            return;
        }
    }
    // In group mode this may join an open non-typing group, and the typing item then joins that
    // group instead of a new one.
    BeginUndoGroup(gkTyping, {}, Offset, ItemNo);
    auto Typing = std::make_unique<TDVUndoTypingInfo>();
    Typing->ItemNo = ItemNo;
    Typing->Offset = Offset;
    Typing->Length = 1;
    Typing->Unicode = Unicode;
    AddUndoItem(Typing.release());
}

void TDVUndoList::AddRedoTyping(const std::string& Text, int32_t ItemNo, int32_t Offset)
{
    if (Limit == 0)
        return;
    if (TDVUndoInfos* Last = LastGroup(); Last && Last->Count() == 0)
        Delete(Count() - 1);
    if (TDVUndoInfos* Last = LastGroup(); Last && Last->Count() > 0) {
        auto* Redo = dynamic_cast<TDVRedoTypingInfo*>(Last->Items(0));
        // Undoing typing removes characters from the end backwards, so the next one stood just
        // before the run. A first character at Offset 10 (text length 1) merges with the next at
        // Offset 9, and the caret moves one back.
        if (Redo && Redo->ItemNo == ItemNo && Redo->Offset - Redo->TextLength() == Offset) {
            Redo->Text += Text;
            --Last->CaretOffs;
            return;
        }
    }
    BeginUndoGroup(gkTyping, {}, Offset, ItemNo);
    auto Redo = std::make_unique<TDVRedoTypingInfo>();
    Redo->ItemNo = ItemNo;
    Redo->Offset = Offset;
    Redo->Text = Text;
    Redo->Unicode = Text.size() > 1;
    AddUndoItem(Redo.release());
}

void TDVUndoList::UndoLastGroup(TDVEditDVData& Data)
{
    RunGroup(Data, false);
}

void TDVUndoList::RedoLastGroup(TDVEditDVData& Data)
{
    RunGroup(Data, true);
}

void TDVUndoList::RunGroup(TDVEditDVData& Data, bool Redo)
{
    if (Count() == 0)
        throw EDocViewError(ResourceStrings::SDVUndoEmptyBuffer);
    // The opposite group is opened before anything is performed, so the primitives the items call
    // record into it.
    BeginOppositeGroup(Data, *LastGroup(), Redo);
    try {
        // While ReformatLock is above 0, neither reformatting nor caret placement happens.
        PerformLastGroup(Data, ReformatLock <= 0);
    } catch (...) {
        // The group was performed in part: neither list describes the items any more.
        Data.Recording = dvurNone;
        // Recording ends before the history is cleared and the whole document formatted again,
        // then the exception goes on to the caller.
        Data.ClearUndo();
        Data.FormatDocument(false, true, false, false, nullptr);
        throw;
    }
    // Recording into the opposite list ends only after the whole group was performed.
    Data.Recording = dvurNone;
    FinishPerformedGroup();
}

void TDVUndoList::BeginOppositeGroup(TDVEditDVData& Data, const TDVUndoInfos& Group, bool Redo)
{
    if (Redo)
        Data.BeginUndoCustomSequence(Group.GroupKind, Group.Caption, true);
    else
        Data.BeginRedoSequence(Group.GroupKind, Group.Caption);
}

namespace {

// The items of the document that undoing a group touches, in the numbering before it.
struct TGroupRange {
    // First starts at INT_MAX and Last at -1, meaning no item seen, so the first real range
    // replaces them through min and max.
    int32_t First = INT_MAX;
    int32_t Last = -1;
    // The sum of ItemsAdded over the group, handed to the reformat as the change in item count.
    int32_t Added = 0;
    bool Format = false;
    bool SuperFormat = false;
};

TGroupRange MeasureGroup(const TDVUndoInfos& Group, TCustomDVData& Data)
{
    TGroupRange Range;
    int32_t Shift = 0;
    // Same order as the undo itself, last item first.
    for (int32_t i = Group.Count() - 1; i >= 0; --i) {
        TDVUndoInfo* Item = Group.Items(i);
        Range.Format = Item->NeedsFormat() || Range.Format;
        Range.SuperFormat = Item->NeedsSuperFormat() || Range.SuperFormat;
        int32_t First = -1, Last = -1;
        Item->GetItemsRange(First, Last);
        // A negative First means the item touches no document item; it still counts for the shift
        // and the format flags.
        if (First >= 0) {
            // Earlier items of the group speak of the numbering after the later ones were undone.
            Range.First = std::min(Range.First, First - Shift);
            // The range widens by the items the later ones added or removed. After a later item
            // with 2 added (Shift 2), an item at 5..5 gives First 3 and Last 7.
            Range.Last = std::max(Range.Last, std::max(First, Last) + Shift);
        }
        const int32_t Added = Item->ItemsAdded();
        Range.Added += Added;
        // The absolute value widens the range whichever way the count changed.
        Shift += std::abs(Added);
    }
    const int32_t LastItem = Data.ItemCount() - 1;
    // A group with no ranges starts at item 0. Both ends are clamped into the document's items,
    // and to 0 when it has none.
    Range.First = std::clamp(Range.First == INT_MAX ? 0 : Range.First, 0, std::max(LastItem, 0));
    // Last is never below First.
    Range.Last = std::clamp(std::max(Range.Last, Range.First), Range.First, std::max(LastItem, 0));
    return Range;
}

// The pieces of items First..Last; false when the document has none.
bool DrawRangeOfItems(TCustomDVFormattedData& Data, int32_t First, int32_t Last, int32_t& FirstDraw,
                      int32_t& LastDraw)
{
    // False makes the caller format the whole document instead.
    if (Data.DrawItems.Count() == 0 || Data.ItemCount() == 0)
        return false;
    FirstDraw = Data.GetItemFirstDrawItem(First);
    // The last piece of item Last is the one before the first piece of the next item; for the
    // document's last item it is the final draw item.
    const int32_t Next = Last + 1 < Data.ItemCount() ? Data.GetItemFirstDrawItem(Last + 1) : -1;
    // A Next of 0 or -1 gives no earlier piece, so the range runs to the end.
    LastDraw = Next > 0 ? Next - 1 : Data.DrawItems.Count() - 1;
    if (FirstDraw < 0)
        FirstDraw = 0;
    return LastDraw >= FirstDraw;
}

} // namespace

void TDVUndoList::PerformLastGroup(TDVEditDVData& Data, bool Reformat)
{
    // The list is not empty here, since RunGroup checked it.
    TDVUndoInfos& Group = *LastGroup();
    Data.Deselect(nullptr, false);
    // Measured before undoing, because the range is in the numbering, and the draw items in the
    // layout, from before the undo.
    const TGroupRange Range = MeasureGroup(Group, Data);
    int32_t FirstDraw = 0, LastDraw = 0;
    const bool HasDrawRange = DrawRangeOfItems(Data, Range.First, Range.Last, FirstDraw, LastDraw);

    bool FullReformat = false;
    int32_t BracketDepth = 0;
    int32_t BracketItemNo = -1;
    // The second test stops the loop when an item's Undo left the group shorter than i.
    for (int32_t i = Group.Count() - 1; i >= 0 && i < Group.Count(); --i) {
        TDVUndoInfo* Item = Group.Items(i);
        // Inside a bracket, items ask for no full reformat.
        if (BracketDepth == 0)
            FullReformat = Item->NeedsFullReformatBefore(Data) || FullReformat;
        // Walking backwards, a closing terminator comes before its opening one. The outermost
        // closing one's ItemNo is kept and given to its matching opening one. Closing(4), closing,
        // opening, opening gives depths 1, 2, 1, 0, and the last opening gets ItemNo 4.
        if (auto* Terminator = dynamic_cast<TDVUndoModifyItemTerminator*>(Item)) {
            if (!Terminator->Opening) {
                if (BracketDepth++ == 0)
                    BracketItemNo = Terminator->ItemNo;
            } else if (BracketDepth > 0 && --BracketDepth == 0) {
                Terminator->ItemNo = BracketItemNo;
            }
        }
        Item->Undo(Data);
        if (BracketDepth == 0)
            FullReformat = Item->NeedsFullReformatAfter(Data) || FullReformat;
    }

    // A super-format reformats the whole document and a plain format only the measured draw range;
    // with neither flag nothing is reformatted.
    if (Reformat && Range.SuperFormat)
        Data.FormatDocument(false, true, false, false, nullptr);
    else if (Reformat && Range.Format) {
        if (HasDrawRange)
            Data.ReformatAfterEdit(FullReformat, FirstDraw, LastDraw, Range.Added);
        else
            Data.FormatDocument(false, true, false, false, nullptr);
    }
    // The caret is placed only when the document was reformatted, no in-place editor is open, and
    // there are laid-out items.
    if (Reformat && !Data.GetInplaceEditor() && Data.ItemCount() > 0 && Data.DrawItems.Count() > 0) {
        int32_t ItemNo = Group.CaretItemNo;
        // The stored caret is kept inside the document: the item number is clamped, then the
        // offset is clamped between that item's first and last offsets.
        Data.ClampItemNo(ItemNo);
        const int32_t Offs =
            std::clamp(Group.CaretOffs, Data.GetOffsBeforeItem(ItemNo), Data.GetOffsAfterItem(ItemNo));
        Data.SetCaretAtItem(ItemNo, Offs);
    }
    Data.InvalidateControl();
}

void TDVUndoList::FinishPerformedGroup()
{
    TDVUndoInfos* Last = LastGroup();
    if (!Last)
        return;
    // When the group is not done, it stays with part of it still to perform. For an undo-typing
    // group the caret moves one back; for any other first item it moves one forward.
    if (IsGroupDone()) {
        Delete(Count() - 1);
        return;
    }
    if (dynamic_cast<TDVUndoTypingInfo*>(Last->Items(0)))
        --Last->CaretOffs;
    else
        ++Last->CaretOffs;
}

bool TDVUndoList::IsGroupDone() const
{
    const TDVUndoInfos* Last = LastGroup();
    if (!Last || Last->Count() == 0)
        return true;
    TDVUndoInfo* First = Last->Items(0);
    // A typing group is done at Length 0 and a redo-typing group when its text is empty. A
    // composite group is done when its own list is empty. A group with any other first item is
    // performed whole, so it is done.
    if (auto* Typing = dynamic_cast<TDVUndoTypingInfo*>(First))
        return Typing->Length <= 0;
    if (auto* Redo = dynamic_cast<TDVRedoTypingInfo*>(First))
        return Redo->Text.empty();
    if (auto* Composite = dynamic_cast<TDVCompositeUndo*>(First))
        return Composite->UndoList->Count() == 0;
    return true;
}

void TDVUndoList::RemoveEmptyGroup()
{
    // In group mode an empty group may still receive items.
    if (GroupModeCount > 0)
        return;
    if (TDVUndoInfos* Last = LastGroup(); Last && Last->Count() == 0)
        Delete(Count() - 1);
}

void TDVUndoList::MoveGroupTo(int32_t Index, TDVUndoList& Target)
{
    TDVUndoInfos* Group = Groups(Index);
    // DeleteNoFree keeps the group alive while it changes owners.
    DeleteNoFree(Index);
    for (int32_t i = 0; i < Group->Count(); ++i)
        Group->Items(i)->OwnerList = &Target;
    Target.Add(Group);
}
