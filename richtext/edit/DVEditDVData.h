#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "richtext/core/DocView.h"
#include "richtext/core/FontInfo.h"
#include "richtext/edit/DVCharPos.h"
#include "richtext/edit/DVUndoItems.h"
#include "richtext/edit/DVUndoList.h"

class TDVIntegerList;
class TDVMarkerItemInfo;
class TStream;

namespace ResourceStrings {
inline constexpr const char* SDVInvalidCaretPos =
    "Invalid caret position. Please contact the developer, if you can reproduce this problem";
inline constexpr const char* SDVUndoError = "Undo error";
inline constexpr const char* SDVCheckpointError = "Checkpoint error";
} // namespace ResourceStrings

// Where the caret left the document when a movement key found no place to go.
enum TDVGetOutDirection : uint8_t { dvgoLeft, dvgoUp, dvgoRight, dvgoDown, dvgoHome, dvgoEnd };

// The movement keys of the caret.
enum TDVCaretMove : uint8_t {
    dvcmLeft,
    dvcmRight,
    dvcmUp,
    dvcmDown,
    dvcmHome,
    dvcmEnd,
    dvcmPageUp,
    dvcmPageDown
};

// A state bit of an editor's data: a table of it is moving the focus into a new cell editor, so the
// focus leaving the editor keeps its hyperlink mode.
inline constexpr uint32_t dvstFocusingCellEditor = 0x4000;

// Which list the primitives record their undo items into.
enum TDVUndoRecording : uint8_t { dvurNone = 0, dvurUndo = 1, dvurRedo = 2 };

// What the editing data asks of the editor control that shows it. A data whose control does not
// implement it behaves as a writable editor without events.
class TDVEditorLink {
public:
    virtual ~TDVEditorLink() = default;
    virtual bool IsEditorReadOnly() = 0;
    // The current text or paragraph style changed (the control fires its events).
    virtual void CurTextStyleChanged() = 0;
    virtual void CurParaStyleChanged() = 0;
    // The caret moved (OnCaretMove, unless the control suppresses its notifications).
    virtual void CaretMoved() = 0;
    // The document changed (Modified, OnChange).
    virtual void DocumentChanged() = 0;
};

// The document data of an editor: the caret, the current styles, the undo and redo lists, and the
// primitives through which every change of the items goes (each recording one undo item).
class TDVEditDVData : public TDocViewDVData {
    QVX_CLASS(TDVEditDVData, TDocViewDVData)
public:
    explicit TDVEditDVData(TCustomDocView* AOwner);
    ~TDVEditDVData() override;

    // ----- State -----

    int32_t AutoSwitchStyleNo = 0;
    int32_t CaretHeight = 0;
    std::unique_ptr<TDVCharPosCollection> CharPositions;
    int32_t CurTextStyleNo() const { return FCurTextStyleNo; }
    int32_t CurParaStyleNo() const { return FCurParaStyleNo; }
    // The editor's setters: the change events fire when the value changes or Force is given.
    void SetCurTextStyleNo(int32_t Value, bool Force = false);
    void SetCurParaStyleNo(int32_t Value, bool Force = false);
    TDVUndoList* UndoList() const { return FUndoList.get(); }
    TDVUndoList* RedoList() const { return FRedoList.get(); }
    TDVUndoRecording Recording = dvurNone;
    int32_t CaretDrawItemNo = -1;
    int32_t CaretCharPos = -1;
    // Caret updates are skipped while set (cells being undone in a scratch editor).
    bool NoCaretUpdate = false;
    // The system caret stays hidden while set.
    bool CaretHidden = false;
    // UpdateCaret takes the current styles from the caret item while set (after Clear).
    bool StylesFromCaret = false;
    // Hyperlink mode is on (jumps active in an editor).
    bool HyperlinkMode() const override { return FHyperlinkMode; }

    // The editor control, when it answers the editor's questions.
    TDVEditorLink* EditorLink() const;
    bool IsEditorReadOnly() const;

    // ----- Overrides of the viewer's data -----

    void Clear() override;
    void DiscardFormatting() override;
    // Nothing selected: both ends at the caret.
    void GetDrawSelectionBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs, int32_t& EndOffs,
                                bool Normalize) const override;
    void FormatDocument(bool KeepPosition, bool Force, bool AdjustFlag, bool Continue, TCanvas* Canvas,
                        int32_t NestingLevel = 0, bool KeepScroll = false) override;
    void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                         TDVIntegerList& UsedList) override;
    void UpdateStyleIndices(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                            const TDVIntegerList& ListMap) override;
    void AfterSelectionChanged() override;
    void AfterDrawLinesFormatted(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag) override;
    void PartialSelectionChanged() override;

    // ----- Caret -----

    // An empty document gets one empty text item in the current styles, formatted, with the caret.
    void EnsureItemExists();
    int32_t GetCaretItemNo();
    int32_t GetCaretItemOffs();
    // The caret's stop (null without caret).
    TDVCharPos* CaretStop() const;
    // Rebuilds the stops of the caret's screen line; Hint is the 0-based character index inside the
    // caret's piece the caret gets (-1: the line's first stop).
    void BuildCaretPositions(int32_t Hint = -1);
    void UpdateCaret(bool Scroll, bool UpdateView = false, bool KeepStyles = false);
    // The caret at an item position (the caret's paragraph given CurParaStyleNo with ApplyPara).
    void SetCaretAtItem(int32_t ItemNo, int32_t Offset, bool ApplyPara = false);
    // The caret at a piece position: stops rebuilt and the caret shown.
    void SetCaretAtDrawPos(int32_t DrawItemNo, int32_t DrawOffs);
    // The system caret goes (the control lost the focus).
    void HideSystemCaret();

    // Movements; false when the caret found no place to go (the get-out of its rule).
    bool CaretLeft(bool Shift, bool Ctrl);
    bool CaretRight(bool Shift, bool Ctrl);
    bool CaretUp(bool Shift, bool Ctrl);
    bool CaretDown(bool Shift, bool Ctrl);
    void CaretHome(bool Ctrl);
    void CaretEnd(bool Ctrl);
    void CaretPageUp();
    void CaretPageDown();
    // A movement key as the editor runs it: Shift selects (anchor before, end after), no Shift removes
    // a selection, Left and Right swap in a right-to-left editor; the answer is the direction the
    // caret got out in, if any.
    std::optional<TDVGetOutDirection> MoveCaret(TDVCaretMove Move, bool Shift, bool Ctrl);
    // Anchors a keyboard selection at the caret when nothing is selected.
    void StartShiftSelection();
    // The selection end follows the caret; the selection events run.
    void EndShiftSelection();

    // ----- Hyperlink mode and search -----

    void EnterHyperlinkMode(bool Force = false) override;
    void LeaveHyperlinkMode() override;
    // Where a search starts: the caret (Down from an item's end: the next item's start; up from an
    // item's start: the previous item's end).
    void GetSearchStartPosition(bool Down, int32_t& ItemNo, int32_t& Offs);
    void GetSearchStartPos(bool Down, int32_t& ItemNo, int32_t& Offs) override
    {
        GetSearchStartPosition(Down, ItemNo, Offs);
    }
    // Selects a match found by the viewer's search and reports the selection.
    void SelectFoundText(int32_t ItemNo, int32_t Offs, int32_t Length, bool Down) override;

    // ----- Undo recording -----

    // Opens (or joins) an undo group at the caret; recording goes to the undo list when one was opened.
    bool BeginUndoSequence(TDVUndoGroupKind Kind, bool AllowFinalize);
    bool BeginUndoCustomSequence(TDVUndoGroupKind Kind, const std::string& Caption, bool AllowFinalize);
    bool BeginRedoSequence(TDVUndoGroupKind Kind, const std::string& Caption);
    // The list a primitive records into now; null records nothing.
    TDVUndoList* GetUndoListForRecording();
    void SetGroupMode(bool On);
    // A refused command leaves no empty group behind (outside group mode).
    void DropEmptyUndoGroup();
    // Empties both lists.
    void ClearUndo();
    // Runs an edit command; when it throws, what its group recorded is undone (nothing redoable), the
    // group is dropped and the exception goes on.
    template <class F> void RunEditCommand(F&& Command)
    {
        const TCommandMark Mark = MarkCommandStart();
        try {
            Command();
        } catch (...) {
            RollBackCommand(Mark);
            throw;
        }
        FinishCommand(Mark);
    }

    // ----- Primitives (each records one undo item; WidthChanged: a draw-range reformat is not enough) -----

    void DeleteItem(int32_t ItemNo, bool& WidthChanged);
    using TDocViewDVData::DeleteItems;
    void DeleteItems(int32_t First, int32_t Last, bool& WidthChanged);
    // Count -1: to the end of the text. Offsets are 1-based characters.
    void DeleteSubstring(int32_t ItemNo, int32_t Offset, int32_t Count, bool& WidthChanged);
    // Text in the item's form (two-byte for a Unicode item).
    void InsertSubstring(int32_t ItemNo, int32_t Offset, const std::string& Text, bool& WidthChanged);
    void ChangeItemText(int32_t ItemNo, const std::string& Text, bool& WidthChanged);
    // The data takes Item.
    void InsertItem(int32_t Index, std::string Text, TCustomDVItemInfo* Item, bool Attach,
                    bool& WidthChanged);
    // The data takes the entries; Items is empty afterwards.
    void InsertItemList(int32_t Index, TDVItemList& Items, bool Attach, bool& WidthChanged);
    void SetParaNoRange(int32_t First, int32_t Last, int32_t ParaNo, bool& WidthChanged);
    void SetParaNoList(int32_t First, const TDVIntegerList& ParaNos, bool& WidthChanged);
    void SetItemStyleNo(int32_t ItemNo, int32_t StyleNo, bool& WidthChanged);
    // ParaNo -1: none.
    void SetContinuesPara(int32_t ItemNo, bool Value, int32_t ParaNo, bool& WidthChanged);
    void SetLineBreak(int32_t ItemNo, bool Value, bool& WidthChanged);
    void SetPageBreak(int32_t ItemNo, bool Value);
    void SetItemTag(int32_t ItemNo, const TDVTag& Tag, bool NoCopy);
    // ItemNo -1: the end of the document. The data takes CP.
    void AddCheckpoint(int32_t ItemNo, TDVCPInfo* CP);
    void DeleteCheckpoint(int32_t ItemNo);
    // UndoClass: a TDVUndoModifyItemProps descendant made for the record. SubObject null: the item.
    void ModifyItemIntProperty(int32_t ItemNo, TObject* SubObject, TClass UndoClass, bool AffectSize,
                               bool AffectWidth, int32_t Value, const std::string& PropertyName);
    void ModifyItemIntProperties(int32_t ItemNo, TObject* SubObject, TClass UndoClass, bool AffectSize,
                                 bool AffectWidth, const TDVIntPropertyValues& Values);
    void ModifyItemTerminator(int32_t ItemNo, bool Opening);
    void ReformatRange(int32_t ItemNo, int32_t LastItemNo, bool SuperReformat);

    // ----- Supporting routines -----

    // Joins text item ItemNo with the next one (the caller checked CanJoinTextItems).
    void JoinWithNext(int32_t ItemNo, bool& WidthChanged);
    // A new text item with the properties of text item ItemNo (no checkpoint).
    TCustomDVItemInfo* SplitCopyTextItem(int32_t ItemNo);
    // A copy of the marker that starts ParaItem's paragraph at Index (recorded when Record), in
    // paragraph style ParaNo (-1: the marker's).
    bool CopyListMarkerToPara(int32_t ParaItem, int32_t Index, bool Record, int32_t ParaNo = -1);
    // Reformats the paragraphs of the given lists from First on after marker changes.
    void RenumberLists(int32_t First, const TDVIntegerList& ListNos);
    // Re-forms draw lines FirstDraw..LastDraw (Full: the whole document when its width changed).
    void ReformatAfterEdit(bool Full, int32_t FirstDraw, int32_t LastDraw, int32_t ItemDelta);
    // Reformats around the caret item after it changed from inside and puts the caret back.
    int32_t BeginItemResize(int32_t ItemNo);
    void EndItemResize(int32_t ItemNo, int32_t OldParaWidth);

    // ----- Protection -----

    bool CanChangeSelection();
    // Insertion after ItemNo (-1: before the first item) is refused (with a beep) between sticking items.
    bool IsStickingPlace(int32_t ItemNo);
    bool IsProtected(int32_t ItemNo, TDVProtectOption Option);
    bool IsParaReadOnly(int32_t ParaNo);

    // ----- Inserting at the caret -----

    // The data takes Item (also when it refuses it and frees it). Index: where it went.
    bool InsertItemAtCaret(TCustomDVItemInfo* Item, std::string Text, bool CopyTag, int32_t& Index,
                           bool& WidthChanged);
    bool InsertItemAtCaretAndFormat(TCustomDVItemInfo* Item, std::string Text, bool CaretAtStart,
                                    bool CopyTag);
    // A typed character: 8-bit in the keyboard's code page, or a UTF-16 unit.
    void TypeChar(char16_t Char);
    // Text in the current style's form (two-byte for a Unicode style).
    void TypeText(const std::string& Text);
    void TypeNewItem(const std::string& Text);
    // 8-bit text in the current style's code page (converted for a Unicode style).
    bool InsertTextAtCaret(const std::string& Text, bool CaretBefore);
    // UTF-16 text.
    bool InsertTextWAtCaret(const std::u16string& Text, bool CaretBefore);
    // The reader's result: true when read (also when refused: false).
    bool InsertDVFAtCaret(TStream& Stream);
    bool InsertRTFAtCaret(TStream& Stream);
    // The items FirstItemNo..LastItemNo just inserted (unrecorded after the first) are finished: one
    // undo item, paragraph numbers, checkpoints, joins with the neighbours, reformatting, the caret.
    void FinishTextInsertion(int32_t FirstItemNo, int32_t LastItemNo, bool CaretBefore, bool WasListPara);
    // Items First..Last that continue a paragraph take the style of the item before them.
    void KeepParagraphStyles(int32_t First, int32_t Last);
    // Joins the inserted items First..Last with each other and their neighbours; Last is updated.
    void JoinInsertedRange(int32_t First, int32_t& Last);

    // Deleting, Enter and applying styles

    // The editor's style conversion (OnStyleConversion, OnParaStyleConversion): NewStyleNo comes in as
    // StyleNo and goes out as the style to use.
    using TDVStyleConversion =
        std::function<void(int32_t StyleNo, int32_t UserData, bool AppliedToText, int32_t& NewStyleNo)>;
    // An item with an inner selection (a table with selected cells or an edited cell) applies the
    // commands aimed at the selection itself.
    class TSubSelectionEditing {
    public:
        virtual ~TSubSelectionEditing() = default;
        virtual bool CanChangeSubSelection() = 0;
        virtual void DeleteSubSelection() = 0;
        virtual void ApplyStyleConversionToSubSelection(int32_t UserData,
                                                        const TDVStyleConversion& Convert) = 0;
        virtual void ApplyParaStyleToSubSelection(int32_t ParaNo, int32_t UserData, bool ByConversion,
                                                  const TDVStyleConversion& Convert) = 0;
    };

    void DeleteSelection();
    // Ctrl does not change what Delete removes.
    void DeleteForwardKey(bool Ctrl);
    // Ctrl: back to the word start; WholeChar: the whole character cluster before the caret.
    void BackspaceKey(bool Ctrl, bool WholeChar = false);
    // Shift: a line break inside the paragraph.
    void EnterKey(bool Shift);
    void ApplyTextStyleConversion(int32_t UserData, const TDVStyleConversion& Convert);
    // ByConversion: Convert answers each item's paragraph style; otherwise ParaNo is applied.
    void ApplyParaStyleAtCaret(int32_t ParaNo, int32_t UserData = 0, bool ByConversion = false,
                               const TDVStyleConversion& Convert = {});

private:
    struct TCommandMark {
        TDVUndoInfos* LastGroup = nullptr;
        // Characters of the typing group that was last before the command; -1 when none.
        int32_t TypingLength = -1;
        int32_t RedoGroups = 0;
        int32_t SavedLimit = 0;
        bool Scratch = false;
    };
    TCommandMark MarkCommandStart();
    // The index of the first group the command added.
    int32_t FirstGroupOfCommand(const TCommandMark& Mark) const;
    void RollBackCommand(const TCommandMark& Mark);
    void FinishCommand(const TCommandMark& Mark);
    // Undoes the group's items, last first, down to KeepTyping characters of a typing item.
    void UndoGroupItems(TDVUndoInfos& Group, int32_t KeepTyping);

    // Caret stop building.
    // A stop at the end of the list; its index.
    int32_t AddCaretStop(int32_t DrawItemNo, int32_t X, int32_t Offset, int32_t Adjust);
    // Whether the stop after the piece's content gets the caret for Hint.
    bool EndStopTakesCaret(int32_t DrawItemNo, int32_t Hint) const;
    void AddPlainCaretStops(int32_t DrawItemNo, bool FirstInLine, int32_t Hint);
    // False (nothing added) unless the piece is text placed right-to-left aware.
    bool AddBiDiCaretStops(int32_t DrawItemNo, bool FirstInLine, int32_t Hint);
    // The piece's UTF-16 characters (empty for 8-bit text: no character continues another there).
    std::u16string PieceCharacters(int32_t DrawItemNo);
    bool SkipMarkerDrawItem(int32_t& DrawItemNo, int32_t& DrawOffs, bool Backwards);
    void MoveCaretToDrawPos(int32_t DrawItemNo, int32_t DrawOffs);
    void ResetCaretAfterError();
    void ShowSystemCaret(int32_t X, int32_t Top, int32_t LineHeight);
    bool CtrlLeft();
    bool CtrlRight();
    void CaretToItemPos(int32_t ItemNo, int32_t Offs);
    bool MoveCaretVertically(bool Down, bool Shift, bool Ctrl);
    // The item of the piece is offered the caret coming from From; true when it took it.
    bool OfferCaretToItem(int32_t DrawItemNo, TDVEnterDirection From, int32_t Coord);
    // The characters of an item as UTF-16 (8-bit text widened byte by byte: only blanks are tested).
    std::u16string ItemCharacters(int32_t ItemNo) const;

    // Recording helpers.
    // Hands Item to the list being recorded into, or frees it.
    void RecordUndo(TDVUndoInfo* Item);
    // Whether a paragraph width change (RequireChange: a real one) reaches past the formatted width.
    bool WidthCrossesDocument(int32_t OldWidth, int32_t NewWidth, bool RequireChange) const;
    // The minimum width of ItemNo's paragraph (clamped to the items), of the paragraphs First..Last.
    int32_t ParaWidthAt(int32_t ItemNo);
    int32_t RangeWidth(int32_t First, int32_t Last);
    void CheckItemNo(int32_t ItemNo) const;
    // Puts Item into the list unrecorded (markers registered, Attach: back from the undo list).
    void InsertItemRaw(int32_t Index, std::string Text, TCustomDVItemInfo* Item, bool Attach);
    // Items after an inserted block that continued the old paragraph take the block's paragraph style.
    void SyncParaNoAfterBlock(int32_t LastInserted, bool& WidthChanged);

    // Insertion helpers.
    // (text in the current style's form, how it starts: 0 at the caret, 1 paragraph, 2 line, 3 page)
    using TTextPieces = std::vector<std::pair<std::string, uint8_t>>;
    bool IsUnicodeStyle(int32_t StyleNo);
    TCustomDVItemInfo* NewTextItem(int32_t StyleNo, int32_t ParaNo);
    void NotifyChanged();
    // Item goes before OldIndex: it takes over that item's paragraph or line start (MoveStart).
    void TakeOverParaStart(TCustomDVItemInfo* Item, int32_t OldIndex, bool& MoveStart);
    // A numbered marker going to Index takes over the list of the previous paragraph's marker when the
    // two list styles look the same.
    void ContinueNumberingOfPrevPara(TDVMarkerItemInfo& Marker, int32_t Index);
    void CaretLineDrawRange(int32_t& FirstDraw, int32_t& LastDraw) const;
    // An empty item about to be typed into takes CurParaStyleNo with its paragraph (recorded); the draw
    // range to reformat grows to the paragraph.
    void GiveEmptyItemCurParaStyle(int32_t ItemNo, int32_t& FirstDraw, int32_t& LastDraw, bool& WidthChanged);
    // Reformats the caret's former line, or the whole document when widths demand it.
    void ReformatAround(int32_t FirstDraw, int32_t LastDraw, int32_t ItemDelta, bool WidthChanged,
                        int32_t ItemNo);
    std::string TextForCurrentStyle(std::u16string_view Piece);
    bool InsertPieces(const TTextPieces& Pieces, bool CaretBefore);
    // One record for items First..Last (their checkpoints linked and recorded), paragraph styles after them.
    void RecordInsertedBlock(int32_t First, int32_t Last, bool& WidthChanged);
    void FinishInsertion(int32_t First, int32_t Last, int32_t OldCount, int32_t FirstDraw, int32_t LastDraw,
                         bool WidthChanged, bool CaretBefore, bool JoinInside);
    // Joins the block with its neighbours (JoinInside: its items with each other too); the start and
    // end positions follow their characters.
    void JoinTracked(int32_t First, int32_t Last, bool JoinInside, TCustomDVItemInfo*& StartItem,
                     int32_t& StartOffs, TCustomDVItemInfo*& EndItem, int32_t& EndOffs);
    // The text of ItemNo from Offs on goes into a copy of it that continues the line after it (recorded).
    void SplitTextItemAt(int32_t ItemNo, int32_t Offs);
    // Where a read block goes; a text item under the caret is split. -1: refused.
    int32_t InsertionIndexAfterCaret();
    bool InsertReadBlock(TStream& Stream, bool Rtf);

    int32_t FCurTextStyleNo = 0;
    int32_t FCurParaStyleNo = 0;
    std::unique_ptr<TDVUndoList> FUndoList;
    std::unique_ptr<TDVUndoList> FRedoList;
    bool FHyperlinkMode = false;
    // The pieces were formatted after the stops were built.
    bool FStopsStale = false;
};
