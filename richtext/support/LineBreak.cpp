/*
 * Classifies UTF-16 code units for line breaking and finds break positions in two-byte text.
 * FoldClass maps the ICU line-break property onto the engine's twenty classes, ClassTable caches
 * that mapping for all 65536 code units on first use, and PairTable gives the verdict for each
 * ordered pair of classes. FindLineBreak walks back from a position, judging each non-blank
 * character against the nearest non-blank character after it.
 */
#include "richtext/support/LineBreak.h"

#include <array>

#include <unicode/uchar.h>

namespace {

// Rows: the class before the break; columns: the class after it.
constexpr uint8_t PairTable[20][20] = {
    // OP CL QU GL NS EX SY IS PR PO NU AL ID IN HY BA BB B2 ZW CM
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, // OP
    {0, 2, 1, 1, 2, 2, 2, 2, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // CL
    {2, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}, // QU
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}, // GL
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // NS
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // EX
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // SY
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // IS
    {1, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 2, 1}, // PR
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // PO
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1}, // NU
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1}, // AL
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1}, // ID
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1}, // IN
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // HY
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1}, // BA
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}, // BB
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 2, 1}, // B2
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}, // ZW
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1}, // CM
};

bool IsMark(UChar32 C)
{
    int8_t type = u_charType(C);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// Classes the engine does not tell apart are merged: close parenthesis joins close punctuation,
// and word joiner joins glue.
TDVLineBreakClass FoldClass(UChar32 C)
{
    switch (static_cast<ULineBreak>(u_getIntPropertyValue(C, UCHAR_LINE_BREAK))) {
    case U_LB_OPEN_PUNCTUATION:
        return lbOP;
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
        return lbCL;
    case U_LB_QUOTATION:
        return lbQU;
    case U_LB_GLUE:
    case U_LB_WORD_JOINER:
        return lbGL;
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
        return lbNS;
    case U_LB_EXCLAMATION:
        return lbEX;
    case U_LB_BREAK_SYMBOLS:
        return lbSY;
    case U_LB_INFIX_NUMERIC:
        return lbIS;
    case U_LB_PREFIX_NUMERIC:
        return lbPR;
    case U_LB_POSTFIX_NUMERIC:
        return lbPO;
    case U_LB_NUMERIC:
        return lbNU;
    case U_LB_IDEOGRAPHIC:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL:
    case U_LB_JV:
    case U_LB_JT:
    case U_LB_E_BASE:
    case U_LB_E_MODIFIER:
        return lbID;
    case U_LB_INSEPARABLE:
        return lbIN;
    case U_LB_HYPHEN:
        return lbHY;
    case U_LB_BREAK_AFTER:
        return lbBA;
    case U_LB_BREAK_BEFORE:
        return lbBB;
    case U_LB_BREAK_BOTH:
        return lbB2;
    case U_LB_ZWSPACE:
        return lbZW;
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
        return lbCM;
    default:
        // South East Asian scripts and classes newer than this list: their marks combine, the rest
        // are letters.
        return IsMark(C) ? lbCM : lbAL;
    }
}

const std::array<uint8_t, 0x10000>& ClassTable()
{
    // The function-local static is built once, on the first call, and C++ runs that initialisation
    // only once even with concurrent callers.
    static const std::array<uint8_t, 0x10000> table = [] {
        std::array<uint8_t, 0x10000> t{};
        for (UChar32 c = 0; c < 0x10000; ++c)
            t[c] = FoldClass(c);
        return t;
    }();
    return table;
}

char16_t CharAt(std::string_view Text, int32_t Index)
{
    // Index is 1-based and each character is two bytes, low byte first: Index 3 reads bytes 4 and
    // 5.
    size_t at = 2 * static_cast<size_t>(Index - 1);
    return static_cast<char16_t>(static_cast<uint8_t>(Text[at]) | (static_cast<uint8_t>(Text[at + 1]) << 8));
}

} // namespace

TDVLineBreakClass GetLineBreakClass(char16_t Ch)
{
    // A char16_t always indexes inside the 0x10000 entries.
    return static_cast<TDVLineBreakClass>(ClassTable()[Ch]);
}

uint8_t LineBreakPair(TDVLineBreakClass Before, TDVLineBreakClass After)
{
    return PairTable[Before][After];
}

int32_t FindLineBreak(std::string_view Text, int32_t Index)
{
    // A trailing odd byte is not counted as a character.
    auto count = static_cast<int32_t>(Text.size() / 2);
    if (Index < 1 || Index > count)
        return 0;
    if (CharAt(Text, Index) == u' ')
        return Index;
    TDVLineBreakClass after = GetLineBreakClass(CharAt(Text, Index));
    for (int32_t i = Index - 1; i >= 1; --i) {
        char16_t c = CharAt(Text, i);
        // Blanks are skipped without changing after, so a pair is judged across any blanks between
        // its characters.
        if (c == u' ')
            continue;
        TDVLineBreakClass before = GetLineBreakClass(c);
        uint8_t verdict = PairTable[before][after];
        // A break-after-blanks verdict holds only when character i is directly followed by a
        // blank; otherwise it becomes no break.
        if (verdict == lbBreakAfterSpaces && CharAt(Text, i + 1) != u' ')
            verdict = lbNoBreak;
        if (verdict != lbNoBreak) {
            int32_t position = i;
            // The break moves on over the blanks after i: a break after 2, with blanks at 3 and 4,
            // a non-blank 5 and Index 6, returns 4.
            while (position + 1 < Index && CharAt(Text, position + 1) == u' ')
                ++position;
            return position;
        }
        // The character just judged becomes the after side of the next pair.
        after = before;
    }
    // Reached when no pair before Index allows a break, and always for Index 1.
    return 0;
}
