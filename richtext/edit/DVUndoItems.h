#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Object.h"
#include "richtext/core/DVItemList.h"
#include "richtext/support/DVList.h"
#include "richtext/support/DVTag.h"

class TCustomDVItemInfo;
class TDVCPInfo;
class TDVEditDVData;
class TDVUndoList;

// The primitive change an undo item reverses.
enum TDVUndoKind : uint8_t {
    ukReformat = 0,
    ukDeleteItem = 1,
    ukDeleteItems = 2,
    ukDeleteSubstring = 3,
    ukInsertItem = 4,
    ukInsertItems = 5,
    ukInsertSubstring = 6,
    ukNewLine = 7,
    ukLineBreak = 8,
    ukPara = 9,
    ukPageBreak = 10,
    ukTyping = 11,
    ukTag = 12,
    ukStyleNo = 13,
    ukCheckpoint = 14,
    ukModifyItem = 15,
    ukChangeText = 16
};

// The base of every undo item. Undo calls the opposite primitive of the data, which records the item
// that reverses the reversal into the list the data records to.
class TDVUndoInfo : public TPersistent {
    QVX_CLASS(TDVUndoInfo, TPersistent)
public:
    TDVUndoInfo() = default;

    TDVUndoKind UndoKind = ukReformat;
    // The list that holds the item's group.
    TDVUndoList* OwnerList = nullptr;

    // Whether the whole document must be reformatted before (after) this item is undone.
    virtual bool NeedsFullReformatBefore(TDVEditDVData& Data) { return false; }
    virtual bool NeedsFullReformatAfter(TDVEditDVData& Data) { return false; }
    virtual bool NeedsFormat() { return true; }
    virtual bool NeedsSuperFormat() { return false; }
    virtual void Undo(TDVEditDVData& Data) {}
    // Widens First..Last to the items the undo touches (as they are after it).
    virtual void GetItemsRange(int32_t& First, int32_t& Last) {}
    // The change of the item count that undoing makes.
    virtual int32_t ItemsAdded() { return 0; }
};

// An undo item about one item (and the items up to LastAffectedItemNo).
class TDVUndoItemNoInfo : public TDVUndoInfo {
    QVX_CLASS(TDVUndoItemNoInfo, TDVUndoInfo)
public:
    TDVUndoItemNoInfo() = default;

    int32_t ItemNo = -1;
    // -1: none beyond ItemNo.
    int32_t LastAffectedItemNo = -1;

    void GetItemsRange(int32_t& First, int32_t& Last) override;

protected:
    // Whether the paragraph of ItemNo changed its minimum width away from OldWidth and either width
    // reaches past the document's formatted width.
    bool ParaWidthCrossesDocument(TDVEditDVData& Data, int32_t OldWidth);
    // Whether the paragraph of ItemNo is at least as wide as the document's formatted width.
    bool ParaReachesDocumentWidth(TDVEditDVData& Data);
    int32_t CurrentParaWidth(TDVEditDVData& Data);
};

// Reformats a range again; recorded after list renumbering so that undo and redo reformat it too.
class TDVUndoReformateRange : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoReformateRange, TDVUndoItemNoInfo)
public:
    TDVUndoReformateRange() { UndoKind = ukReformat; }

    bool SuperReformat = false;

    bool NeedsSuperFormat() override { return SuperReformat; }
    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoStringInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoStringInfo, TDVUndoItemNoInfo)
public:
    TDVUndoStringInfo() = default;

    // Item text: 8-bit, or two bytes per character for Unicode items.
    std::string Text;
};

// The old text of an item whose text was replaced.
class TDVUndoChangeTextInfo : public TDVUndoStringInfo {
    QVX_CLASS(TDVUndoChangeTextInfo, TDVUndoStringInfo)
public:
    TDVUndoChangeTextInfo() { UndoKind = ukChangeText; }

    int32_t OldWidth = 0;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoSubStringInfo : public TDVUndoStringInfo {
    QVX_CLASS(TDVUndoSubStringInfo, TDVUndoStringInfo)
public:
    TDVUndoSubStringInfo() = default;

    // 1-based character position in the item.
    int32_t Offset = 0;
};

// Characters deleted from a text item: undo inserts them back.
class TDVUndoDeleteSubstringInfo : public TDVUndoSubStringInfo {
    QVX_CLASS(TDVUndoDeleteSubstringInfo, TDVUndoSubStringInfo)
public:
    TDVUndoDeleteSubstringInfo() { UndoKind = ukDeleteSubstring; }

    int32_t OldWidth = 0;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
};

// Characters that undone typing removed; redo types them back one per command, last first. Offset is
// where the next character to retype follows the text, so the text starts at Offset minus its length.
class TDVRedoTypingInfo : public TDVUndoSubStringInfo {
    QVX_CLASS(TDVRedoTypingInfo, TDVUndoSubStringInfo)
public:
    TDVRedoTypingInfo() { UndoKind = ukTyping; }

    int32_t OldWidth = 0;
    bool Unicode = false;

    // Characters, not bytes.
    int32_t TextLength() const;
    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
};

// A whole item that left the document: the item object (owned until undo gives it back) and its text.
class TDVUndoItemInfo : public TDVUndoStringInfo {
    QVX_CLASS(TDVUndoItemInfo, TDVUndoStringInfo)
public:
    TDVUndoItemInfo() = default;
    // Frees the item when it was not given back.
    ~TDVUndoItemInfo() override;

    TCustomDVItemInfo* Item = nullptr;
};

class TDVUndoDeleteItemInfo : public TDVUndoItemInfo {
    QVX_CLASS(TDVUndoDeleteItemInfo, TDVUndoItemInfo)
public:
    TDVUndoDeleteItemInfo() { UndoKind = ukDeleteItem; }

    bool ReformatNeeded = false;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
    int32_t ItemsAdded() override { return 1; }
};

// Characters inserted into a text item: undo deletes them.
class TDVUndoInsertSubstringInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoInsertSubstringInfo, TDVUndoItemNoInfo)
public:
    TDVUndoInsertSubstringInfo() { UndoKind = ukInsertSubstring; }

    int32_t OldWidth = 0;
    // 1-based character position in the item.
    int32_t Offset = 0;
    // Characters, not bytes.
    int32_t Length = 0;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
};

// Consecutive typed characters; undo removes the last one per command and records it for redo.
class TDVUndoTypingInfo : public TDVUndoInsertSubstringInfo {
    QVX_CLASS(TDVUndoTypingInfo, TDVUndoInsertSubstringInfo)
public:
    TDVUndoTypingInfo() { UndoKind = ukTyping; }

    bool Unicode = false;

    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoInsertItemInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoInsertItemInfo, TDVUndoItemNoInfo)
public:
    TDVUndoInsertItemInfo() { UndoKind = ukInsertItem; }

    bool ReformatNeeded = false;

    bool NeedsFullReformatBefore(TDVEditDVData& Data) override;
    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return ReformatNeeded; }
    void Undo(TDVEditDVData& Data) override;
    int32_t ItemsAdded() override { return -1; }
};

class TDVUndoInsertItemsInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoInsertItemsInfo, TDVUndoItemNoInfo)
public:
    TDVUndoInsertItemsInfo() { UndoKind = ukInsertItems; }

    int32_t Count = 0;
    bool ReformatNeeded = false;

    bool NeedsFullReformatBefore(TDVEditDVData& Data) override;
    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return ReformatNeeded; }
    void Undo(TDVEditDVData& Data) override;
    void GetItemsRange(int32_t& First, int32_t& Last) override;
    int32_t ItemsAdded() override { return -Count; }
};

// A paragraph start that changed (ContinuesPara); LastAffectedItemNo ends the items whose ParaNo
// changed with it.
class TDVUndoNewLineInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoNewLineInfo, TDVUndoItemNoInfo)
public:
    TDVUndoNewLineInfo() { UndoKind = ukNewLine; }

    bool WasContinuesPara = false;
    int32_t WasParaNo = -1;
    bool ReformatNeeded = false;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return ReformatNeeded; }
    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoBRInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoBRInfo, TDVUndoItemNoInfo)
public:
    TDVUndoBRInfo() { UndoKind = ukLineBreak; }

    bool WasBR = false;

    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoPageBreakInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoPageBreakInfo, TDVUndoItemNoInfo)
public:
    TDVUndoPageBreakInfo() { UndoKind = ukPageBreak; }

    bool WasPageBreak = false;

    void Undo(TDVEditDVData& Data) override;
};

// Items ItemNo..ItemNo+Count-1 that all had paragraph style ParaNo.
class TDVUndoParaInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoParaInfo, TDVUndoItemNoInfo)
public:
    TDVUndoParaInfo() { UndoKind = ukPara; }

    int32_t Count = 0;
    int32_t ParaNo = 0;
    bool ReformatNeeded = false;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return ReformatNeeded; }
    void Undo(TDVEditDVData& Data) override;
    void GetItemsRange(int32_t& First, int32_t& Last) override;
};

class TDVUndoStyleNoInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoStyleNoInfo, TDVUndoItemNoInfo)
public:
    TDVUndoStyleNoInfo() { UndoKind = ukStyleNo; }

    int32_t WasStyleNo = 0;
    int32_t OldWidth = 0;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
};

// The old tag; undo hands it back to the item.
class TDVUndoTagInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoTagInfo, TDVUndoItemNoInfo)
public:
    TDVUndoTagInfo() { UndoKind = ukTag; }

    TDVTag WasTag;
    bool TagsArePChars = false;

    bool NeedsFormat() override { return false; }
    void Undo(TDVEditDVData& Data) override;
};

// A checkpoint was added to ItemNo (-1: the end of the document); undo deletes it.
class TDVUndoAddCPInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoAddCPInfo, TDVUndoItemNoInfo)
public:
    TDVUndoAddCPInfo() { UndoKind = ukCheckpoint; }

    void Undo(TDVEditDVData& Data) override;
};

// A checkpoint was deleted; the undo item keeps it (owned until undo gives it back).
class TDVUndoDeleteCPInfo : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoDeleteCPInfo, TDVUndoItemNoInfo)
public:
    TDVUndoDeleteCPInfo() { UndoKind = ukCheckpoint; }
    ~TDVUndoDeleteCPInfo() override;

    TDVCPInfo* Checkpoint = nullptr;
    bool TagsArePChars = false;

    void Undo(TDVEditDVData& Data) override;
};

// (name, value) of a published integer property.
struct TDVIntPropertyValue {
    std::string Name;
    int32_t Value = 0;
};
using TDVIntPropertyValues = std::vector<TDVIntPropertyValue>;

// A property change of an item or of an object inside it (SubObject: the item itself or a table
// cell). Tables derive their own kinds; GetRedoClass names the class that records the reversal.
class TDVUndoModifyItemProps : public TDVUndoItemNoInfo {
    QVX_CLASS(TDVUndoModifyItemProps, TDVUndoItemNoInfo)
public:
    TDVUndoModifyItemProps() { UndoKind = ukModifyItem; }

    bool AffectSize = false;
    bool AffectWidth = false;
    // Not owned: the item itself or an object it holds.
    TObject* SubObject = nullptr;
    int32_t OldWidth = 0;

    // The class of the item that records the reversal: this item's own.
    virtual TClass GetRedoClass() const { return ClassType(); }
    // Copies what the redo item needs beyond the base fields (cells: Row and Col).
    virtual void SetRedoItemProps(TDVUndoModifyItemProps& RedoItem) {}

    bool NeedsFormat() override { return AffectSize; }
    bool NeedsFullReformatBefore(TDVEditDVData& Data) override;
    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;

protected:
    // After the opposite primitive ran: lets the item it recorded (the last of the recording group)
    // copy this item's extra fields.
    void PassPropsToRecordedItem(TDVEditDVData& Data, int32_t CountBefore);
    bool AffectsDocumentWidth(TDVEditDVData& Data);
};

// A new undo item of UndoClass, which must be a TDVUndoModifyItemProps; raises EDocViewError
// otherwise.
std::unique_ptr<TDVUndoModifyItemProps> NewModifyItemProps(TClass UndoClass);

class TDVUndoModifyItemIntProperty : public TDVUndoModifyItemProps {
    QVX_CLASS(TDVUndoModifyItemIntProperty, TDVUndoModifyItemProps)
public:
    TDVUndoModifyItemIntProperty() = default;

    std::string PropertyName;
    int32_t OldValue = 0;

    void Undo(TDVEditDVData& Data) override;
};

class TDVUndoModifyItemIntProperties : public TDVUndoModifyItemProps {
    QVX_CLASS(TDVUndoModifyItemIntProperties, TDVUndoModifyItemProps)
public:
    TDVUndoModifyItemIntProperties() = default;

    // The old values.
    TDVIntPropertyValues PropList;

    void Undo(TDVEditDVData& Data) override;
};

// Brackets a run of table edits: undo records a terminator with Opening inverted.
class TDVUndoModifyItemTerminator : public TDVUndoModifyItemProps {
    QVX_CLASS(TDVUndoModifyItemTerminator, TDVUndoModifyItemProps)
public:
    TDVUndoModifyItemTerminator()
    {
        AffectSize = true;
        AffectWidth = true;
    }

    bool Opening = false;

    void Undo(TDVEditDVData& Data) override;
};

// Items that left the document, in the order the deleting primitive removed them; owned until undo
// gives them back.
class TDVUndoStringItemListInfo : public TDVUndoInfo {
    QVX_CLASS(TDVUndoStringItemListInfo, TDVUndoInfo)
public:
    TDVUndoStringItemListInfo() = default;
    ~TDVUndoStringItemListInfo() override;

    TDVItemList List;
};

class TDVUndoItemRangeInfo : public TDVUndoStringItemListInfo {
    QVX_CLASS(TDVUndoItemRangeInfo, TDVUndoStringItemListInfo)
public:
    TDVUndoItemRangeInfo() = default;

    int32_t StartItemNo = -1;
    // -1: StartItemNo + the list's count.
    int32_t EndItemNo = -1;

    void GetItemsRange(int32_t& First, int32_t& Last) override;
};

class TDVUndoDeleteItemsInfo : public TDVUndoItemRangeInfo {
    QVX_CLASS(TDVUndoDeleteItemsInfo, TDVUndoItemRangeInfo)
public:
    TDVUndoDeleteItemsInfo() { UndoKind = ukDeleteItems; }

    bool ReformatNeeded = false;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override;
    void Undo(TDVEditDVData& Data) override;
    int32_t ItemsAdded() override;
};

class TDVUndoListInfo : public TDVUndoInfo {
    QVX_CLASS(TDVUndoListInfo, TDVUndoInfo)
public:
    TDVUndoListInfo() = default;

    TDVIntegerList List;
};

// The old ParaNo of every item from StartItemNo on.
class TDVUndoParaListInfo : public TDVUndoListInfo {
    QVX_CLASS(TDVUndoParaListInfo, TDVUndoListInfo)
public:
    TDVUndoParaListInfo() { UndoKind = ukPara; }

    int32_t StartItemNo = 0;
    bool ReformatNeeded = false;

    bool NeedsFullReformatAfter(TDVEditDVData& Data) override { return ReformatNeeded; }
    void Undo(TDVEditDVData& Data) override;
    void GetItemsRange(int32_t& First, int32_t& Last) override;
};
