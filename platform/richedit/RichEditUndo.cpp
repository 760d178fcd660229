/*
 * Keeps two bounded stacks of text changes and replays them against a document by swapping pieces
 * in place. Add pushes onto the undo stack, merges runs of adjacent typing into one step and
 * empties the redo stack. Undo and Redo each move one change between the stacks, capturing the
 * text they overwrite so the move can be reversed. Trim drops the oldest entries whenever a stack
 * grows past the limit.
 */
#include "platform/richedit/RichEditUndo.h"

#include <algorithm>
#include <utility>

namespace {

// Puts Piece in place of Length characters at Position and returns the piece it replaced.
TRichTextPiece Swap(TRichEditDocument& Document, int32_t Position, int32_t Length,
                    const TRichTextPiece& Piece)
{
    // The old text must be captured before Remove, or it could not be put back later.
    TRichTextPiece replaced = Document.Capture(Position, Position + Length);
    TRichEditDocument::TBatch batch(Document);
    Document.Remove(Position, Position + Length);
    Document.Restore(Position, Piece);
    return replaced;
}

} // namespace

void TRichEditUndoList::SetLimit(int32_t Value)
{
    // A negative limit counts as 0, and Trim then empties both stacks.
    FLimit = std::max(Value, 0);
    Trim();
}

void TRichEditUndoList::Trim()
{
    // New steps are pushed at the back, so popping the front drops the oldest.
    while (static_cast<int32_t>(FUndo.size()) > FLimit)
        FUndo.pop_front();
    while (static_cast<int32_t>(FRedo.size()) > FLimit)
        FRedo.pop_front();
}

void TRichEditUndoList::Add(TRichEditChange Change)
{
    // Redo is cleared before the limit check, so a new change ends redoing even when no history is
    // kept.
    FRedo.clear();
    if (FLimit == 0)
        return;
    if (Change.Typing && FGroupTyping && !FUndo.empty()) {
        TRichEditChange& last = FUndo.back();
        // Typing joins only if it replaced nothing and starts where the last typing ended: last at
        // 10 with 3 characters, new at 13 with 1, gives one step at 10 with 4.
        if (last.Typing && Change.Before.Runs.empty() && Change.Position == last.Position + last.NewLength) {
            last.NewLength += Change.NewLength;
            return;
        }
    }
    FGroupTyping = Change.Typing;
    FUndo.push_back(std::move(Change));
    Trim();
}

void TRichEditUndoList::Clear()
{
    FUndo.clear();
    FRedo.clear();
    FGroupTyping = false;
}

bool TRichEditUndoList::Undo(TRichEditDocument& Document, int32_t& From, int32_t& To)
{
    if (FUndo.empty())
        return false;
    TRichEditChange change = std::move(FUndo.back());
    FUndo.pop_back();
    // The NewLength characters the change put in are replaced by Before; the text taken out
    // becomes After, for Redo.
    change.After = Swap(Document, change.Position, change.NewLength, change.Before);
    From = change.Position;
    To = change.Position + change.Before.Length();
    FRedo.push_back(std::move(change));
    // A step that was undone or redone must not absorb the next typing.
    FGroupTyping = false;
    return true;
}

bool TRichEditUndoList::Redo(TRichEditDocument& Document, int32_t& From, int32_t& To)
{
    if (FRedo.empty())
        return false;
    TRichEditChange change = std::move(FRedo.back());
    FRedo.pop_back();
    // Before.Length() is how much text Undo put back; what Redo overwrites is kept again as
    // Before.
    change.Before = Swap(Document, change.Position, change.Before.Length(), change.After);
    change.NewLength = change.After.Length();
    From = change.Position;
    To = change.Position + change.NewLength;
    FUndo.push_back(std::move(change));
    FGroupTyping = false;
    return true;
}
