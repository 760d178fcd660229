#pragma once

#include <cstdint>

#include "platform/graphics/Color.h"
#include "richtext/support/TableNesting.h"

class TCustomDVData;
class TDVBackground;
class TPictureBudget;
class TStream;
struct TDVLayoutInfo;

namespace ResourceStrings {
inline constexpr const char* SDVInvalidFormat = "Invalid DVF format";
} // namespace ResourceStrings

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
    // In: the document's colour. Out: the colour of a background record read under dvfoLoadBack.
    TColor Color = clNone;
    // When given, a background record read under dvfoLoadBack sets its style and picture.
    TDVBackground* Background = nullptr;
    // In: the budget the decoded pictures are counted against; without it each outermost read has one
    // of MaxDocumentPictureBytes. A picture beyond it keeps its bytes undecoded.
    TPictureBudget* PictureBudget = nullptr;
};

// Reads DVF from Stream's position to its end and inserts the items at Result.Index. The data is
// outside bytes: every count is checked against what remains before anything is taken from it. The
// result is false when a record could not be read; items read before stay, finished as on success.
// EditorInsert: the editor's paste (protected text is skipped, checkpoints are only attached).
bool InsertDVFFromStream(TCustomDVData& DVData, TStream& Stream, TDVFInsertResult& Result, bool EditorInsert);

// Replaces the document by the DVF in Stream. The items are read aside first: only a successful read
// replaces the items (and, under dvfoLoadBack, Color and the given Background; under dvfoLoadLayout
// the given Layout); a failed read changes nothing. A layout record whose size field is below 25
// fails the read ("Invalid DVF format").
// PictureBudget as in TDVFInsertResult.
bool LoadDVF(TCustomDVData& DVData, TStream& Stream, TColor& Color, TDVBackground* Background = nullptr,
             TDVLayoutInfo* Layout = nullptr, TPictureBudget* PictureBudget = nullptr);

// Embedded blocks (the contents of table cells) nest one level per table, as deep as tables may.
inline constexpr int32_t MaxDVFBlockNesting = MaxTableNesting;

// Reads an embedded block (a 32-bit little-endian byte count and that much DVF) into the emptied
// DVData. False when the count passes the stream's end, the blocks nest too deep or the DVF fails;
// the stream is then left after what was taken. Style maps of an enclosing read apply.
bool LoadDVFBlock(TCustomDVData& DVData, TStream& Stream);
