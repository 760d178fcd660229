// State, queries and style hooks of the editing data.

#include "richtext/edit/DVEditDVData.h"

#include <algorithm>

#include "richtext/core/DVStyle.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/support/DVList.h"
#include "richtext/support/DocViewError.h"

namespace {

// The style number after unused styles were removed (the maps hold 1 + the styles removed before).
int32_t MapStyle(const TDVIntegerList& Map, int32_t StyleNo)
{
    if (StyleNo < 0 || StyleNo >= Map.Count())
        return StyleNo;
    // Example: with two styles removed below style 5, Map[5] is 3, so style 5 becomes 5 + 1 - 3 =
    // 3.
    return StyleNo + 1 - Map[StyleNo];
}

} // namespace

TDVEditDVData::TDVEditDVData(TCustomDocView* AOwner)
    : TDocViewDVData(AOwner), CharPositions(std::make_unique<TDVCharPosCollection>()),
      FUndoList(std::make_unique<TDVUndoList>(this)), FRedoList(std::make_unique<TDVUndoList>(this))
{
}

TDVEditDVData::~TDVEditDVData()
{
    // Undo items may report the items they free to this data: they go while it is whole.
    ClearUndo();
}

TDVEditorLink* TDVEditDVData::EditorLink() const
{
    // Null when the owning view is not an editor link.
    return dynamic_cast<TDVEditorLink*>(DocView());
}

bool TDVEditDVData::IsEditorReadOnly() const
{
    TDVEditorLink* Link = EditorLink();
    // Without an editor the data is never read-only.
    return Link && Link->IsEditorReadOnly();
}

void TDVEditDVData::SetCurTextStyleNo(int32_t Value, bool Force)
{
    // Force notifies the editor even when the number is unchanged.
    if (Value == FCurTextStyleNo && !Force)
        return;
    FCurTextStyleNo = Value;
    if (TDVEditorLink* Link = EditorLink())
        Link->CurTextStyleChanged();
}

void TDVEditDVData::SetCurParaStyleNo(int32_t Value, bool Force)
{
    if (Value == FCurParaStyleNo && !Force)
        return;
    FCurParaStyleNo = Value;
    if (TDVEditorLink* Link = EditorLink())
        Link->CurParaStyleChanged();
}

// ----- Overrides -----

void TDVEditDVData::Clear()
{
    TDocViewDVData::Clear();
    ClearUndo();
    AutoSwitchStyleNo = 0;
    // The editor is told of both styles even when they were 0 already: the document is a new one.
    SetCurParaStyleNo(0, true);
    SetCurTextStyleNo(0, true);
    // Read and reset by the next top-level FormatDocument, which then lets UpdateCaret take the
    // styles from the caret.
    StylesFromCaret = true;
}

void TDVEditDVData::DiscardFormatting()
{
    TDocViewDVData::DiscardFormatting();
    // The caret stops and caret indices point at draw items that no longer exist.
    CharPositions->Clear();
    CaretDrawItemNo = -1;
    CaretCharPos = -1;
}

void TDVEditDVData::FormatDocument(bool KeepPosition, bool Force, bool AdjustFlag, bool Continue,
                                   TCanvas* Canvas, int32_t NestingLevel, bool KeepScroll)
{
    // Nested passes format only; the caret is handled by the top-level pass.
    if (NestingLevel > 0) {
        TDocViewDVData::FormatDocument(KeepPosition, Force, AdjustFlag, Continue, Canvas, NestingLevel,
                                       KeepScroll);
        return;
    }
    // The caret keeps its item position across the pass.
    int32_t CaretItemNo = -1, CaretItemOffs = 0;
    // The caret is saved as an item position because the pass rebuilds the draw items.
    if (TDVCharPos* Stop = CaretStop())
        DrawItemToItemPos(Stop->DrawItemNo, Stop->Offset, CaretItemOffs, CaretItemNo);
    TDocViewDVData::FormatDocument(KeepPosition, Force, AdjustFlag, Continue, Canvas, NestingLevel,
                                   KeepScroll);
    // With no draw items there is nowhere for the caret to stand, so the stops are cleared and
    // both indices are set to -1.
    if (DrawItems.Count() == 0) {
        CharPositions->Clear();
        CaretDrawItemNo = -1;
        CaretCharPos = -1;
    } else if (CaretItemNo >= 0 && CaretItemNo < ItemCount()) {
        int32_t DrawOffs = 0, DrawItemNo = -1;
        ItemToDrawItemPos(CaretItemNo, CaretItemOffs, DrawOffs, DrawItemNo);
        // The caret's item maps to no draw item, so the caret goes before the first draw item.
        if (DrawItemNo < 0)
            MoveCaretToDrawPos(0, GetOffsBeforeDrawItem(0));
        else
            MoveCaretToDrawPos(DrawItemNo, DrawOffs);
    } else {
        // The caret item no longer exists (or there was no caret), so the caret goes to the start.
        MoveCaretToDrawPos(0, GetOffsBeforeDrawItem(0));
    }
    const bool TakeStyles = StylesFromCaret;
    // The flag is cleared before UpdateCaret, so a throw does not leave it set for the next pass.
    StylesFromCaret = false;
    try {
        UpdateCaret(false, false, !TakeStyles);
    } catch (const EDocViewError&) {
        // The caret was put back at the start; formatting (from painting or resizing) goes on.
    }
}

void TDVEditDVData::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                    TDVIntegerList& UsedList)
{
    TDocViewDVData::MarkStylesInUse(UsedText, UsedPara, UsedList);
    // The current styles count as used, so removing unused styles keeps them even when no item has
    // them.
    if (FCurTextStyleNo >= 0 && FCurTextStyleNo < UsedText.Count())
        UsedText.SetItem(FCurTextStyleNo, 1);
    if (FCurParaStyleNo >= 0 && FCurParaStyleNo < UsedPara.Count())
        UsedPara.SetItem(FCurParaStyleNo, 1);
}

void TDVEditDVData::UpdateStyleIndices(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                       const TDVIntegerList& ListMap)
{
    // Undo items hold style numbers that mean nothing any more.
    ClearUndo();
    TDocViewDVData::UpdateStyleIndices(TextMap, ParaMap, ListMap);
    const int32_t TextStyle = MapStyle(TextMap, FCurTextStyleNo);
    const int32_t ParaStyle = MapStyle(ParaMap, FCurParaStyleNo);
    AutoSwitchStyleNo = MapStyle(TextMap, AutoSwitchStyleNo);
    TDVStyle* Style = GetDVStyle();
    const int32_t TextCount = Style ? Style->TextStyles()->Count() : 0;
    // An auto-switch style that fell outside the text styles, or a document with no style sheet,
    // resets it to 0.
    if (AutoSwitchStyleNo < 0 || AutoSwitchStyleNo >= TextCount)
        AutoSwitchStyleNo = 0;
    // With an in-place editor open, the numbers are updated without notifying the editor.
    if (GetInplaceEditor()) {
        FCurTextStyleNo = TextStyle;
        FCurParaStyleNo = ParaStyle;
        return;
    }
    // Force makes the editor hear of the new numbers even when they equal the old ones.
    SetCurTextStyleNo(TextStyle, true);
    SetCurParaStyleNo(ParaStyle, true);
}

void TDVEditDVData::AfterSelectionChanged()
{
    // The caret follows the selection end, but only when that end is a valid draw item.
    if (Selection.SelEndNo >= 0 && Selection.SelEndNo < DrawItems.Count()) {
        MoveCaretToDrawPos(Selection.SelEndNo, Selection.SelEndOffs);
        UpdateCaret(false);
    }
}

void TDVEditDVData::PartialSelectionChanged()
{
    if (TDVEditorLink* Link = EditorLink())
        Link->CaretMoved();
}

void TDVEditDVData::GetDrawSelectionBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                           int32_t& EndOffs, bool Normalize) const
{
    // With no selection, the range collapses to the caret stop, or to -1 and 0 when there is no
    // stop.
    if (Selection.SelStartNo >= 0 && !Selection.IsEmpty()) {
        TDocViewDVData::GetDrawSelectionBounds(StartNo, EndNo, StartOffs, EndOffs, Normalize);
        return;
    }
    const TDVCharPos* Stop = CaretStop();
    StartNo = EndNo = Stop ? Stop->DrawItemNo : -1;
    StartOffs = EndOffs = Stop ? Stop->Offset : 0;
}

// ----- Undo recording -----

bool TDVEditDVData::BeginUndoSequence(TDVUndoGroupKind Kind, bool AllowFinalize)
{
    return BeginUndoCustomSequence(Kind, std::string(), AllowFinalize);
}

bool TDVEditDVData::BeginUndoCustomSequence(TDVUndoGroupKind Kind, const std::string& Caption,
                                            bool AllowFinalize)
{
    // AllowFinalize closes an open in-place editor first, except while the control is being
    // destroyed.
    if (AllowFinalize && !IsControlDestroying() && GetInplaceEditor())
        DestroyInplaceEditor();
    // The group keeps the caret position that it starts from.
    const int32_t ItemNo = GetCaretItemNo();
    const int32_t Offs = GetCaretItemOffs();
    const bool Opened = FUndoList->BeginUndoGroup(Kind, Caption, Offs, ItemNo);
    // Callers find out whether anything is recorded through GetUndoListForRecording.
    Recording = Opened ? dvurUndo : dvurNone;
    return Opened;
}

bool TDVEditDVData::BeginRedoSequence(TDVUndoGroupKind Kind, const std::string& Caption)
{
    const int32_t ItemNo = GetCaretItemNo();
    const int32_t Offs = GetCaretItemOffs();
    const bool Opened = FRedoList->BeginUndoGroup(Kind, Caption, Offs, ItemNo);
    Recording = Opened ? dvurRedo : dvurNone;
    return Opened;
}

TDVUndoList* TDVEditDVData::GetUndoListForRecording()
{
    switch (Recording) {
    case dvurUndo:
        // An undo limit of 0 means nothing is recorded for undo.
        return FUndoList->Limit != 0 ? FUndoList.get() : nullptr;
    case dvurRedo:
        // Redo is recorded whatever the undo limit is.
        return FRedoList.get();
    default:
        return nullptr;
    }
}

void TDVEditDVData::DropEmptyUndoGroup()
{
    if (Recording == dvurUndo)
        FUndoList->RemoveEmptyGroup();
    else if (Recording == dvurRedo)
        FRedoList->RemoveEmptyGroup();
}

void TDVEditDVData::SetGroupMode(bool On)
{
    // Clamped at 0, so an extra Off does not make the counter negative.
    FUndoList->GroupModeCount = std::max(FUndoList->GroupModeCount + (On ? 1 : -1), 0);
    // A compound command that changed nothing leaves no group.
    if (!On && FUndoList->GroupModeCount == 0)
        FUndoList->RemoveEmptyGroup();
}

void TDVEditDVData::ClearUndo()
{
    FUndoList->Clear();
    FRedoList->Clear();
}

TDVEditDVData::TCommandMark TDVEditDVData::MarkCommandStart()
{
    TCommandMark Mark;
    Mark.LastGroup = FUndoList->LastGroup();
    Mark.RedoGroups = FRedoList->GroupCount();
    Mark.SavedLimit = FUndoList->Limit;
    // When the last group holds typing, its length is kept so a rollback can trim the group back
    // to it.
    if (Mark.LastGroup && Mark.LastGroup->IsTypingGroup())
        if (auto* Typing = dynamic_cast<TDVUndoInsertSubstringInfo*>(Mark.LastGroup->Items(0)))
            Mark.TypingLength = Typing->Length;
    // Without an undo list the command still needs its own record to be taken back.
    if (FUndoList->Limit == 0) {
        FUndoList->Limit = -1;
        Mark.Scratch = true;
    }
    return Mark;
}

int32_t TDVEditDVData::FirstGroupOfCommand(const TCommandMark& Mark) const
{
    if (!Mark.LastGroup)
        return 0;
    // Example: with groups A, B and C and the mark at B, the command's groups start at 2.
    for (int32_t i = FUndoList->GroupCount() - 1; i >= 0; --i)
        if (FUndoList->Groups(i) == Mark.LastGroup)
            return i + 1;
    // The group before the command went (an empty one replaced, the oldest dropped at the limit).
    return std::max(FUndoList->GroupCount() - 1, 0);
}

void TDVEditDVData::FinishCommand(const TCommandMark& Mark)
{
    // Only a command that lifted a limit of 0 drops what it recorded and restores the limit.
    if (!Mark.Scratch)
        return;
    const int32_t First = FirstGroupOfCommand(Mark);
    while (FUndoList->GroupCount() > First)
        FUndoList->DeleteGroup(FUndoList->GroupCount() - 1);
    FUndoList->Limit = Mark.SavedLimit;
}

void TDVEditDVData::UndoGroupItems(TDVUndoInfos& Group, int32_t KeepTyping)
{
    // Items are undone newest first and each one is freed after its undo.
    while (Group.Count() > 0) {
        TDVUndoInfo* Item = Group.Items(Group.Count() - 1);
        // Typing is undone down to KeepTyping: a length of 7 with KeepTyping 4 takes three calls,
        // and the item and the older items stay.
        if (auto* Typing = dynamic_cast<TDVUndoTypingInfo*>(Item)) {
            // One character per call.
            while (Typing->Length > KeepTyping)
                Typing->Undo(*this);
            if (KeepTyping > 0)
                return;
        } else {
            Item->Undo(*this);
        }
        delete Group.ExtractLast();
    }
}

void TDVEditDVData::RollBackCommand(const TCommandMark& Mark)
{
    const TDVUndoRecording SavedRecording = Recording;
    try {
        // What the command recorded is undone with nothing recorded for redo.
        Recording = dvurNone;
        const int32_t First = FirstGroupOfCommand(Mark);
        // The command's groups are undone newest first, and each one is deleted after it is
        // undone.
        for (int32_t i = FUndoList->GroupCount() - 1; i >= First; --i) {
            UndoGroupItems(*FUndoList->Groups(i), 0);
            FUndoList->DeleteGroup(i);
        }
        // The typing group that existed before the command, if the command extended it, is trimmed
        // back to its old length.
        if (Mark.TypingLength >= 0 && First > 0 && FUndoList->Groups(First - 1) == Mark.LastGroup)
            UndoGroupItems(*Mark.LastGroup, Mark.TypingLength);
        // Redo groups added since the mark are dropped.
        while (FRedoList->GroupCount() > Mark.RedoGroups)
            FRedoList->DeleteGroup(FRedoList->GroupCount() - 1);
        // A forced full format rebuilds the draw items after the undone changes.
        FormatDocument(false, true, true, false, nullptr);
    } catch (...) {
        // The lists no longer match the items.
        ClearUndo();
    }
    // Restored whether or not the rollback succeeded.
    Recording = SavedRecording;
    if (Mark.Scratch)
        FUndoList->Limit = Mark.SavedLimit;
}
