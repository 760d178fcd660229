#pragma once

#include <cstdint>
#include <string_view>

// The line-breaking classes of the Unicode line-breaking algorithm that the engine tells apart, in
// the order of the rows and columns of its pair table.
enum TDVLineBreakClass : uint8_t {
    lbOP, // opening punctuation
    lbCL, // closing punctuation
    lbQU, // quotation
    lbGL, // glue
    lbNS, // non-starter
    lbEX, // exclamation
    lbSY, // solidus
    lbIS, // infix separator
    lbPR, // prefix
    lbPO, // postfix
    lbNU, // numeric
    lbAL, // alphabetic, the default
    lbID, // ideographic
    lbIN, // inseparable
    lbHY, // hyphen
    lbBA, // break after
    lbBB, // break before
    lbB2, // break on either side
    lbZW, // zero-width space
    lbCM  // combining mark
};

// The class of a UTF-16 code unit: the Unicode line-breaking property, with the classes the engine
// does not tell apart folded into the ones above (unknown, ambiguous, surrogates, South East Asian
// letters and mandatory breaks count as alphabetic).
TDVLineBreakClass GetLineBreakClass(char16_t Ch);

// Pair verdicts: a break is allowed, allowed only with blanks between, or not allowed.
inline constexpr uint8_t lbBreak = 0;
inline constexpr uint8_t lbBreakAfterSpaces = 1;
inline constexpr uint8_t lbNoBreak = 2;
// The verdict for a character of class Before followed by one of class After.
uint8_t LineBreakPair(TDVLineBreakClass Before, TDVLineBreakClass After);

// Where two-byte Text (UTF-16LE bytes) may be broken when the line must end before the character at
// Index (1-based): Index itself when it is a blank; otherwise the 1-based position of the character
// after which the line may end (moved on over blanks that follow it before Index), found by walking
// back from Index - 1. 0 when there is no such place.
int32_t FindLineBreak(std::string_view Text, int32_t Index);
