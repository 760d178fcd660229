#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TCustomDVData;
class TCustomDVItemInfo;
class TStream;

// The DVF form of a document: a version record, then the items as records (text items sharing style,
// paragraph, options and tag grouped into one record), each checkpoint's record before its item and
// the pending checkpoint last. An empty document writes nothing. The records are made in memory and
// reach Stream only when all of them were made: on failure the result is false and Stream unchanged.
bool SaveDVFToStream(TCustomDVData& DVData, TStream& Stream);

// The fields every item record starts with: StyleNo (or its quoted name), LineCount, ParaNo ("-1"
// when the item continues its paragraph), the four item option bits, BodyFormat and the tag. The item
// hooks of further kinds build their headers on it.
std::string DVFItemHeader(TCustomDVData& DVData, const TCustomDVItemInfo& Item, int32_t LineCount,
                          bool ContinuesPara, int32_t BodyFormat);

// Whether the text holds a line end of its kind: CR, LF or NUL in 8-bit text; U+2029 or U+0000 in
// two-byte text.
bool HasLineEnd(std::string_view Text, bool TwoByte);
// Text as a DVF data line may hold it: each such line end becomes a blank, so that the line reads
// back as one item.
std::string DVFSafeLineText(const std::string& Text, bool TwoByte);
