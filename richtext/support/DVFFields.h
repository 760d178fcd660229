#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "richtext/support/DVTag.h"

class TStream;

// What the DVF field routines need of a style sheet: the names of its text and paragraph styles.
// The style sheet implements it.
class TDVStyleNames {
public:
    virtual ~TDVStyleNames() = default;
    virtual int32_t TextStyleCount() const = 0;
    virtual std::string TextStyleName(int32_t Index) const = 0;
    virtual int32_t ParaStyleCount() const = 0;
    virtual std::string ParaStyleName(int32_t Index) const = 0;
};

// Line writers of DVF.
void DVFWrite(TStream& Stream, std::string_view S);
// S and CR LF.
void DVFWriteLn(TStream& Stream, std::string_view S);
// S, then CR LF; two-byte text ends with the paragraph separator U+2029 instead (bytes 29 20).
void DVFWriteTextLine(TStream& Stream, std::string_view S, bool TwoByte);

// Field readers. Each reads from the front of P and, on success, moves P past the field and the one
// blank that ends it; on failure P is left as it was.

// An optional "-" and decimal digits, ended by a blank or the end ("-" alone and nothing read as 0).
// False for any other character and for a value beyond 32 bits.
bool ReadDVFInteger(std::string_view& P, int32_t& Value);
// The characters up to the next blank or the end; False for an empty token.
bool ReadDVFToken(std::string_view& P, std::string& S);
// A text in double quotes with doubled quotes inside; False when P does not start with a quote or the
// closing quote is missing.
bool ReadDVFQuoted(std::string_view& P, std::string& S);
// A style number, or a quoted style name looked up exactly among the text (paragraph) styles; a name
// no style has reads as style 0.
bool ReadDVFStyleNo(std::string_view& P, const TDVStyleNames* Style, int32_t& StyleNo);
bool ReadDVFParaNo(std::string_view& P, const TDVStyleNames* Style, int32_t& ParaNo);
// A tag token. String tags: "0" is nil, any other token a text. Integer tags: the token must be an
// integer.
bool ReadDVFTag(std::string_view& P, bool TagsArePChars, TDVTag& Tag);

// The tag as a DVF token: the decimal integer, or the text ("0" for nil and for an empty text).
// Characters that would end the token early (blanks, control characters) and "%" are written as
// "%XX", and a text "0" as "%30", so that every text reads back as itself.
std::string DVFTagToString(bool TagsArePChars, const TDVTag& Tag);
// The style's name in double quotes (inner quotes doubled) when names are used and the style
// exists, else the decimal number.
std::string DVFTextStyleToString(const TDVStyleNames* DVStyle, bool UseStyleNames, int32_t Index);
std::string DVFParaNoToString(const TDVStyleNames* DVStyle, bool UseStyleNames, int32_t Index);
// "-1" for an item that continues its paragraph, else the paragraph style as DVFParaNoToString
// writes it (UseStyleNames: the document's dvfoUseStyleNames).
std::string DVFItemParaNoToString(int32_t ParaNo, const TDVStyleNames* DVStyle, bool UseStyleNames,
                                  bool ContinuesPara);
