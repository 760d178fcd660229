#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/richedit/RichEditDocument.h"
#include "platform/richedit/RichEditMessages.h"
#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/RichEditUndo.h"

// Text as plain text shows it: CR LF for paragraph marks and line breaks, objects left out.
std::u16string PlainTextOf(std::u16string_view Text);

// The message that asks for a change, as the protection notification reports it.
struct TRichEditRequest {
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

// Everything of a rich-edit window but the window: the text with its formats, the selection, the
// insertion format, undo, protection, the text limit and mode, link detection, streaming in and
// out. The window drives it and turns its callbacks into notifications; tools use it alone.
class TRichEditText {
public:
    TRichEditText();
    ~TRichEditText();

    TRichEditDocument& Document() { return FDocument; }
    const TRichEditDocument& Document() const { return FDocument; }
    TRichEditObjects& Objects() { return FObjects; }

    // The text changed (never while streaming in).
    std::function<void()> OnChange;
    // The selection, or the formats under it after an undo or redo, may have changed.
    std::function<void()> OnSelectionChange;
    // A change would touch protected text: true lets it happen.
    std::function<bool(const TCharRange& Range, const TRichEditRequest& Request)> OnProtected;
    // Text was cut to the text limit.
    std::function<void()> OnMaxText;
    // An object left the text.
    std::function<void(int ObjectId)> OnObjectDeleted;

    // ----- Text and selection -----
    int32_t Length() const { return FDocument.Length(); }
    // From .. To with CR for paragraph marks; an end before the start gives nothing.
    std::u16string TextRange(int32_t From, int32_t To) const;
    int32_t Anchor() const { return FAnchor; }
    int32_t Caret() const { return FCaret; }
    TCharRange Selection() const;
    // Anchor and caret, clamped to the text. The insertion format survives a caret that stays.
    void Select(int32_t Anchor, int32_t Caret);
    // The platform's rules: cpMax -1 the end of the text, cpMin -1 no selection (the caret at its end).
    void SetSelection(const TCharRange& Range);
    uint32_t SelectionType() const;

    // ----- Changes -----
    // Replaces the selection; the new text's end becomes the caret. False when protection refused it.
    bool ReplaceSelection(std::u16string_view Text, bool Undoable, const TRichEditRequest& Request,
                          bool Typing = false);
    // The whole text, not undoable (the undo history is cleared); the modified flag is cleared.
    void SetText(std::u16string_view Text);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // ----- Formats -----
    const TCharFormat2& DefaultCharFormat() const { return FDefaultFormat; }
    // The selection's format with the mask of the members alike over it; an empty selection gives
    // the format typing would use.
    TCharFormat2 SelectionCharFormat() const;
    TCharFormat2 WordCharFormat() const;
    // SCF_DEFAULT, SCF_SELECTION (with SCF_WORD), SCF_ALL. False when refused.
    bool SetCharFormat(uint32_t Scope, const TCharFormat2& Record, const TRichEditRequest& Request);
    TParaFormat2 SelectionParaFormat() const;
    bool SetParaFormat(const TParaFormat2& Record, const TRichEditRequest& Request);

    // ----- Streams -----
    // SF_TEXT, SF_RTF (with SFF_SELECTION, and SF_UNICODE for text). False when the bytes are not what
    // the format asks for (not RTF in RTF, more than the limit): the text stays as it was.
    bool StreamIn(std::string_view Bytes, uint32_t Format);
    // Pictures the last stream-in kept undecoded because the document's pictures went beyond their
    // memory budget.
    int32_t KeptPictures() const { return FKeptPictures; }
    std::string StreamOut(uint32_t Format) const;
    // RTF in place of the selection, undoable (a paste). False when it is no RTF or protection refused.
    bool InsertRTF(std::string_view Bytes, const TRichEditRequest& Request);

    // ----- Undo -----
    bool CanUndo() const { return FUndo.CanUndo(); }
    bool CanRedo() const { return FUndo.CanRedo(); }
    bool Undo();
    bool Redo();
    void EmptyUndoBuffer() { FUndo.Clear(); }
    void StopGroupTyping() { FUndo.StopGroupTyping(); }
    int32_t UndoLimit() const { return FUndoLimit; }
    // Returns the limit now in force.
    int32_t SetUndoLimit(int32_t Limit);

    // ----- Settings -----
    int32_t TextLimit() const { return FTextLimit; }
    void SetTextLimit(int32_t Limit);
    uint32_t TextMode() const { return FTextMode; }
    // Only an empty text changes mode; false otherwise.
    bool SetTextMode(uint32_t Mode);
    bool PlainText() const { return (FTextMode & TM_PLAINTEXT) != 0; }
    bool AutoURLDetect() const { return FAutoURLDetect; }
    void SetAutoURLDetect(bool Value);
    int32_t ObjectCount() const;
    // The objects' positions and ids in text order.
    std::vector<std::pair<int32_t, int>> ObjectPositions() const;
    std::vector<std::pair<int32_t, int>> ObjectsIn(int32_t From, int32_t To) const;
    // Puts an object at the caret as one character (refused like typing when protected).
    bool InsertObject(std::shared_ptr<TRichEditObject> Object, const TRichEditRequest& Request);

    // Words: the characters around Position that are no blanks (with the blanks after them).
    void WordAt(int32_t Position, int32_t& From, int32_t& To) const;

private:
    // The change of From .. To into Text with Format, recorded for undo when Undoable.
    void Replace(int32_t From, int32_t To, std::u16string_view Text, const QTextCharFormat& Format,
                 bool Undoable, bool Typing);
    bool Allowed(int32_t From, int32_t To, const TRichEditRequest& Request);
    bool TouchesProtected(int32_t From, int32_t To) const;
    void RecordFormatChange(int32_t From, int32_t To, const std::function<void()>& Change);
    void ApplyCharFormatTo(int32_t From, int32_t To, const TCharFormat2& Record);
    void NotifyDeletedObjects(int32_t From, int32_t To);
    void Changed(int32_t From, int32_t To);
    void SelectionMaybeChanged(int32_t OldAnchor, int32_t OldCaret);
    // Select without ending a run of typing.
    void Place(int32_t Anchor, int32_t Caret);
    // After an undo or redo step: From .. To is what it brought back, now selected.
    bool StepTaken(int32_t From, int32_t To);
    void DetectLinks(int32_t From, int32_t To);
    void ReadPiece(const TRichTextPiece& Piece, bool Selection);
    // Puts a piece in place of the selection; the paragraph it goes into keeps its format for what
    // follows the piece.
    void PutPiece(TRichTextPiece Piece, bool Undoable);
    void Flatten(TRichTextPiece& Piece) const;
    std::u16string DecodePlainText(std::string_view Bytes, bool Unicode) const;
    TRichParagraphFormat InitialParagraph() const;

    TRichEditDocument FDocument;
    TRichEditObjects FObjects;
    TRichEditUndoList FUndo;
    int32_t FAnchor = 0;
    int32_t FCaret = 0;
    // The format set on an empty selection, for the next text typed at FPendingAt.
    bool FHasPending = false;
    int32_t FPendingAt = 0;
    TCharFormat2 FPendingFormat;
    TCharFormat2 FDefaultFormat;
    bool FModified = false;
    int32_t FKeptPictures = 0;
    int32_t FUndoLimit = DefaultUndoLimit;
    int32_t FTextLimit = 32767;
    uint32_t FTextMode = TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE;
    bool FAutoURLDetect = false;
    bool FStreaming = false;
};
