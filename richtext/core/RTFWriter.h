#pragma once

#include "platform/graphics/Color.h"

class TCustomDVData;
class TDVRTFWriteState;
class TStream;

// A complete RTF document of DVData (or of its selection): header, font, colour, style-sheet, list
// and list-override tables, then the paragraphs, runs, bookmarks, hyperlink fields and the items'
// own forms. The text is made in memory and reaches Stream only when all of it was made: on failure
// the result is false and Stream is unchanged. True also when there is nothing to write.
bool WriteRTFBody(TCustomDVData& DVData, TStream& Stream, TColor BackgroundColor, bool SelectionOnly);

// Only the items of DVData (a table cell's document), with the tables, twips factor and nesting
// level of the caller's State. Same failure rule.
bool WriteRTFBody(TCustomDVData& DVData, TStream& Stream, TDVRTFWriteState& State, bool SelectionOnly);
