#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "richtext/core/DVFLineEnds.h"

class TCustomDVData;
class TDVBackground;
class TCustomDVItemInfo;
class TStream;
struct TDVLayoutInfo;

// What a DVF write covers besides the items.
struct TDVFSaveSettings {
    // Only the selection (and, when a nested document holds it, that document's selection).
    bool SelectionOnly = false;
    // The document colour and background, written under dvfoSaveBack (never for a selection).
    TColor Color = clNone;
    const TDVBackground* Background = nullptr;
    // The layout record, written under dvfoSaveLayout by a root document (never for a selection).
    const TDVLayoutInfo* Layout = nullptr;
};

// The DVF form of a document: a version record, the background and (in a root document) the style
// collections as the options ask, then the items as records (text items sharing style, paragraph,
// options and tag grouped into one record), each checkpoint's record before its item and the pending
// checkpoint last. An empty document writes nothing. The records are made in memory and reach Stream
// only when all of them were made: on failure the result is false and Stream unchanged.
bool SaveDVFToStream(TCustomDVData& DVData, TStream& Stream, const TDVFSaveSettings& Settings = {});

// An embedded block (a table cell's content): a 32-bit little-endian byte count, then the document's
// DVF without background. False (Stream unchanged) when the DVF could not be made.
bool SaveDVFBlock(TCustomDVData& DVData, TStream& Stream);
// The same with the settings of a whole write (the clipboard's selection block).
bool SaveDVFBlockWith(TCustomDVData& DVData, TStream& Stream, const TDVFSaveSettings& Settings);

// While it lives, the DVF written goes into the binary values of a table's component stream (its
// cells' contents): item bodies are written raw whatever the options say, and no background or style
// records are written. A hex body there would be hex-encoded again by every table around it, doubling
// the size of a document with every level of nesting.
class TDVFEmbeddedWriteScope {
public:
    TDVFEmbeddedWriteScope();
    ~TDVFEmbeddedWriteScope();
    TDVFEmbeddedWriteScope(const TDVFEmbeddedWriteScope&) = delete;
    TDVFEmbeddedWriteScope& operator=(const TDVFEmbeddedWriteScope&) = delete;
};

// Whether item bodies of DVData are written raw (body format 2): under dvfoSaveBinary, and always
// inside an embedded write.
bool DVFBodiesBinary(TCustomDVData& DVData);

// The fields every item record starts with: StyleNo (or its quoted name), LineCount, ParaNo ("-1"
// when the item continues its paragraph), the four item option bits, BodyFormat and the tag. The item
// hooks of further kinds build their headers on it.
std::string DVFItemHeader(TCustomDVData& DVData, const TCustomDVItemInfo& Item, int32_t LineCount,
                          bool ContinuesPara, int32_t BodyFormat);
