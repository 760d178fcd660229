#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Object.h"
#include "richtext/support/DVList.h"

class TCustomDVFormattedData;
class TDVEditDVData;
class TDVUndoInfo;
class TDVUndoList;

// What one user command did; a group reversed by undo or redo opens the opposite group with the same
// kind and caption.
enum TDVUndoGroupKind : uint8_t {
    gkNone = 0,
    gkDelete = 1,
    gkInsert = 2,
    gkParaStyle = 3,
    gkNewPara = 4,
    gkTyping = 7,
    gkTextStyle = 9,
    gkTableEdit = 13
};

namespace ResourceStrings {
inline constexpr const char* SDVUndoEmptyBuffer = "Undo buffer is empty";
inline constexpr const char* SDVUndoEmptyList = "Can't modify empty undo list";
inline constexpr const char* SDVUndoAddToTyping = "Incorrect adding into undo list";
} // namespace ResourceStrings

// One group: the undo items of one command, undone from the last to the first, and the caret to
// restore afterwards. The group owns its items.
class TDVUndoInfos : public TObject {
    QVX_CLASS(TDVUndoInfos, TObject)
public:
    TDVUndoInfos() = default;

    std::string Caption;
    TDVUndoGroupKind GroupKind = gkNone;
    int32_t CaretItemNo = -1;
    int32_t CaretOffs = -1;

    int32_t Count() const { return FItems.Count(); }
    TDVUndoInfo* Items(int32_t Index) const;
    // Takes Item over.
    void Add(TDVUndoInfo* Item);
    // Gives the last item up without freeing it.
    TDVUndoInfo* ExtractLast();
    void Clear() { FItems.Clear(); }
    // Exactly one item, a typing record: further typing extends it, nothing else may join.
    bool IsTypingGroup() const;

private:
    TDVList FItems;
};

// An editor's undo or redo list of groups, oldest first. Primitives add items to the last group;
// undoing a group calls the opposite primitives, which record into the other list.
class TDVUndoList : public TDVList {
public:
    explicit TDVUndoList(TCustomDVFormattedData* Owner) : FOwner(Owner) {}
    // The groups go while the list still answers for them: the items they hold ask for its owner.
    ~TDVUndoList() override { Clear(); }

    // While > 0, performing a group does not reformat.
    int32_t ReformatLock = 0;
    // The maximal number of groups; -1 unlimited, 0 records nothing.
    int32_t Limit = -1;
    // While >= 1, new changes join the current group.
    int32_t GroupModeCount = 0;

    // The root document the items act on.
    TCustomDVFormattedData* Owner() const { return FOwner; }
    int32_t GroupCount() const { return Count(); }
    TDVUndoInfos* Groups(int32_t Index) const;
    // Null when the list is empty.
    TDVUndoInfos* LastGroup() const;

    // Opens a group, or joins the current one in group mode; false (nothing done) when Limit is 0.
    bool BeginUndoGroup(TDVUndoGroupKind Kind, const std::string& Caption, int32_t CaretOffs,
                        int32_t CaretItemNo);
    // Appends Item (taken over) to the last group.
    void AddUndoItem(TDVUndoInfo* Item);
    // Records one typed character at Offset of ItemNo, merging with the typing just before it.
    void AddTypingUndo(int32_t ItemNo, int32_t Offset, bool Unicode);
    // Records the character Text that an undone typing removed (Offset: where it stood, 1-based,
    // plus one), merging with the redo typing just recorded.
    void AddRedoTyping(const std::string& Text, int32_t ItemNo, int32_t Offset);
    // Undoes (redoes) the last group; the opposite list records the reversal.
    void UndoLastGroup(TDVEditDVData& Data);
    void RedoLastGroup(TDVEditDVData& Data);
    // After the last group was performed: drops it when done; a typing group stays for its next
    // character.
    void FinishPerformedGroup();
    // Whether the last group has nothing more to perform.
    bool IsGroupDone() const;
    // Outside group mode, an empty last group is dropped.
    void RemoveEmptyGroup();
    // Moves group Index to the end of Target, its items now belonging to Target.
    void MoveGroupTo(int32_t Index, TDVUndoList& Target);
    // Frees group Index and everything its items still hold.
    void DeleteGroup(int32_t Index) { Delete(Index); }

private:
    void PerformLastGroup(TDVEditDVData& Data, bool Reformat);
    // Opens the group that records the reversal of Group in the opposite list.
    static void BeginOppositeGroup(TDVEditDVData& Data, const TDVUndoInfos& Group, bool Redo);
    void RunGroup(TDVEditDVData& Data, bool Redo);

    TCustomDVFormattedData* FOwner;
};
