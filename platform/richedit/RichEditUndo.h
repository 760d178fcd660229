#pragma once

#include <cstdint>
#include <deque>

#include "platform/richedit/RichEditDocument.h"

// What one change did to the text: at Position, the piece Before was replaced by NewLength
// characters (After, once the change has been undone, for redoing it).
struct TRichEditChange {
    int32_t Position = 0;
    int32_t NewLength = 0;
    TRichTextPiece Before;
    TRichTextPiece After;
    // Typing joins the typing right before it into one step.
    bool Typing = false;
};

// The window's undo and redo history: at most Limit steps (the oldest go first); a limit of 0
// keeps none.
class TRichEditUndoList {
public:
    int32_t Limit() const { return FLimit; }
    void SetLimit(int32_t Value);

    // Records a change (and forgets what could be redone).
    void Add(TRichEditChange Change);
    // Stops joining typing to the last step.
    void StopGroupTyping() { FGroupTyping = false; }
    void Clear();

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // Takes back the last step; returns the range it now covers (Position, Position + length).
    bool Undo(TRichEditDocument& Document, int32_t& From, int32_t& To);
    bool Redo(TRichEditDocument& Document, int32_t& From, int32_t& To);

private:
    void Trim();

    std::deque<TRichEditChange> FUndo;
    std::deque<TRichEditChange> FRedo;
    int32_t FLimit = 100;
    bool FGroupTyping = false;
};
