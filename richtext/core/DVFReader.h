#pragma once

#include <cstdint>

#include "platform/graphics/Color.h"

class TCustomDVData;
class TStream;

// Where and how DVF is read into a document, and what the read reports back.
struct TDVFInsertResult {
    // In: where to insert (limited to the item count). Out: where the first item went.
    int32_t Index = 0;
    // Items inserted after the first one.
    int32_t Count = 0;
    // What the document's InsertItemAt reported for the first item.
    bool WidthChanged = false;
    // True unless the end of the data was reached normally.
    bool NotCompleted = true;
};

// Reads DVF from Stream's position to its end and inserts the items at Result.Index. The data is
// outside bytes: every count is checked against what remains before anything is taken from it. The
// result is false when a record could not be read; items read before stay, finished as on success.
// EditorInsert: the editor's paste (protected text is skipped, checkpoints are only attached).
bool InsertDVFFromStream(TCustomDVData& DVData, TStream& Stream, TDVFInsertResult& Result, bool EditorInsert);

// Replaces the document by the DVF in Stream. The items are read aside first: only a successful read
// replaces the items (and, under dvfoLoadBack, Color); a failed read changes nothing.
bool LoadDVF(TCustomDVData& DVData, TStream& Stream, TColor& Color);

// Embedded blocks (a table cell's content) nest at most this deep.
inline constexpr int32_t MaxDVFBlockNesting = 64;

// Reads an embedded block (a 32-bit little-endian byte count and that much DVF) into the emptied
// DVData. False when the count passes the stream's end, the blocks nest too deep or the DVF fails;
// the stream is then left after what was taken. Style maps of an enclosing read apply.
bool LoadDVFBlock(TCustomDVData& DVData, TStream& Stream);
