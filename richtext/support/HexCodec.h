#pragma once

#include <string>
#include <string_view>

class TStream;

// The hex forms of DVF bodies: two upper-case digits per byte, four per 16-bit character. Decoders
// accept digits in either case.

// The whole stream from its start (its position is kept).
std::string HexEncodeStream(TStream& Stream);
std::string HexEncodeString(std::string_view S);
// Replaces the stream's contents with the decoded bytes and leaves its position at 0. True when every
// pair decodes (an empty text included); on an odd length or a bad pair the stream is left empty.
bool HexDecodeToStream(std::string_view Hex, TStream& Stream);
// An odd length gives an empty S; decoding stops at the first bad pair, S holding the bytes before
// it. True when the whole text decoded.
bool HexDecodeString(std::string_view Hex, std::string& S);

// Four digits per character, most significant first.
std::string HexEncodeWide(std::u16string_view W);
// A length that is not a multiple of 4 gives an empty W; decoding stops at the first bad group, W
// holding the characters before it. True when the whole text decoded.
bool HexDecodeWide(std::string_view S, std::u16string& W);
