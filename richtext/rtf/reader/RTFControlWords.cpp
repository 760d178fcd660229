/*
 * Holds every control word the reader knows and looks each one up by its text or, for
 * one-character words, by its byte, with all tables built during compilation. Small per-kind
 * constructors fill each record's kind, value and parameter rule, and property words also get a
 * group from GroupOf. SortedKeywords copies the declared list into an array ordered by keyword,
 * which RTFKeywords exposes. MakeIndex builds an open-addressed hash table of positions in that
 * array, which FindRTFKeyword probes. MakeSymbolIndex maps one-byte words directly for
 * FindRTFSymbol, so both lookups return records from the same sorted array.
 */
#include "richtext/rtf/reader/RTFControlWords.h"

#include <algorithm>
#include <array>

namespace {

using K = TDVRTFKeywordKind;

// Sorts a property number into a group using the values of TDVRTFPropertyNo; any number not
// listed, such as the picture, list-definition and most table properties, becomes rtfgOther.
constexpr int32_t GroupOf(int32_t Property)
{
    // Character group: Bold through Highlight (0 to 11), Plain (35), Font (37), Hidden (54),
    // FontCharset (59), plus protect, raise and lower. For example "fs" is rtfpFontSize, which is
    // 8, so it is rtfgChar.
    if ((Property >= 0 && Property <= 11) || Property == 35 || Property == 37 || Property == 54 ||
        Property == 59 || Property == rtfpProtected || Property == rtfpRaise || Property == rtfpLower)
        return rtfgChar;
    // Paragraph group: LineSpacing through FirstIndent (12 to 16), Alignment (33), ParaDefault
    // (34), SpaceBefore through ParaBackColor (39 to 46), ListOverride (104), ListLevel (106), and
    // the row and cell border sides with Positioned (145 to 147).
    if ((Property >= 12 && Property <= 16) || Property == 33 || Property == 34 ||
        (Property >= 39 && Property <= 46) || Property == 104 || Property == 106 ||
        (Property >= 145 && Property <= 147))
        return rtfgPara;
    // For example "trowd" (112) and "cellx" (144) fall through to here.
    return rtfgOther;
}

constexpr TDVRTFKeyword Ch(std::string_view Word, int32_t Ch)
{
    // The character code is stored in Index, so "tab" gives 9 and "par" gives 10. DefValue and
    // UseDefault stay 0, and the group is always rtfgOther.
    return {Word, 0, 0, K::rtfkChar, Ch, rtfgOther};
}
constexpr TDVRTFKeyword Uni(std::string_view Word, int32_t CodePoint, int32_t Fallback)
{
    // DefValue carries the code point and Index the 8-bit fallback; a fallback of 0, as for "zwj",
    // means there is none.
    return {Word, CodePoint, 0, K::rtfkUnicodeChar, Fallback, rtfgOther};
}
constexpr TDVRTFKeyword Dest(std::string_view Word, int32_t Dest)
{
    // The destination number goes in Index. Many words share rtfdnSkip, so their records differ
    // only in Keyword.
    return {Word, 0, 0, K::rtfkDestination, Dest, rtfgOther};
}
// A property word whose parameter counts; the default applies when it has none.
constexpr TDVRTFKeyword Prop(std::string_view Word, int32_t Def, int32_t Property)
{
    // UseDefault is 0, so a parameter in the text wins: "fs" alone yields 24 and "fs20" yields 20.
    // The group is worked out here at compile time.
    return {Word, Def, 0, K::rtfkProperty, Property, GroupOf(Property)};
}
// A property word that always acts with its fixed value.
constexpr TDVRTFKeyword Fixed(std::string_view Word, int32_t Value, int32_t Property)
{
    // UseDefault is 1, so "ulnone" stays 0 and "super" stays 2 whatever number follows them in the
    // text.
    return {Word, Value, 1, K::rtfkProperty, Property, GroupOf(Property)};
}
constexpr TDVRTFKeyword Special(std::string_view Word, int32_t Index)
{
    // Index holds a TDVRTFSpecialNo value (rtfsBin, rtfsHex or rtfsStar), and the group is
    // rtfgOther.
    return {Word, 0, 0, K::rtfkSpecial, Index, rtfgOther};
}

// In declaration order; sorted below at compile time.
constexpr TDVRTFKeyword Declared[] = {
    // Characters. "sect" is what real documents need: a section end that also ends the paragraph.
    Ch("par", 10),
    Ch("\n", 10),
    Ch("\r", 10),
    Ch("line", 13),
    Ch("tab", 9),
    Ch("{", 123),
    Ch("}", 125),
    Ch("\\", 92),
    Ch("sect", 10),
    // Unicode characters with their 8-bit fallback. The no-break space and the optional hyphen are
    // the same in every code page, the bullet in every Windows one; the marks and zero-width
    // characters have none (0).
    Uni("~", 0xA0, 0xA0),
    Uni("-", 0xAD, 0xAD),
    Uni("_", 0x2011, '-'),
    Uni("bullet", 0x2022, 0x95),
    Uni("enspace", 0x2002, ' '),
    Uni("emspace", 0x2003, ' '),
    Uni("qmspace", 0x2005, ' '),
    Uni("zwbo", 0x200B, 0),
    Uni("zwnj", 0x200C, 0),
    Uni("zwj", 0x200D, 0),
    Uni("ltrmark", 0x200E, 0),
    Uni("rtlmark", 0x200F, 0),
    Uni("zwnbo", 0x2060, 0),
    Uni("ldblquote", 8220, 34),
    Uni("rdblquote", 8221, 34),
    Uni("lquote", 8216, 39),
    Uni("rquote", 8217, 39),
    Uni("endash", 8211, 45),
    Uni("emdash", 8212, 45),
    // Destinations.
    Dest("pict", rtfdnPict),
    Dest("author", rtfdnSkip),
    Dest("buptim", rtfdnSkip),
    Dest("comment", rtfdnSkip),
    Dest("creatim", rtfdnSkip),
    Dest("doccomm", rtfdnSkip),
    Dest("footerf", rtfdnSkip),
    Dest("footerl", rtfdnSkip),
    Dest("footerr", rtfdnSkip),
    Dest("footnote", rtfdnFootnote),
    Dest("ftncn", rtfdnSkip),
    Dest("ftnsep", rtfdnSkip),
    Dest("ftnsepc", rtfdnSkip),
    Dest("headerf", rtfdnSkip),
    Dest("headerl", rtfdnSkip),
    Dest("headerr", rtfdnSkip),
    Dest("info", rtfdnSkip),
    Dest("keywords", rtfdnSkip),
    Dest("listtext", rtfdnSkip),
    Dest("nonesttables", rtfdnSkip),
    Dest("operator", rtfdnSkip),
    Dest("pntext", rtfdnSkip),
    Dest("printim", rtfdnSkip),
    Dest("private1", rtfdnSkip),
    Dest("revtim", rtfdnSkip),
    Dest("rxe", rtfdnSkip),
    Dest("subject", rtfdnSkip),
    Dest("tc", rtfdnSkip),
    Dest("title", rtfdnSkip),
    Dest("txe", rtfdnSkip),
    Dest("xe", rtfdnSkip),
    Dest("fonttbl", rtfdnFontTable),
    Dest("stylesheet", rtfdnStyleSheet),
    Dest("colortbl", rtfdnColorTable),
    Dest("field", rtfdnField),
    Dest("fldinst", rtfdnFieldInst),
    Dest("fldrslt", rtfdnFieldResult),
    Dest("nesttableprops", rtfdnNestTableProps),
    Dest("header", rtfdnHeader),
    Dest("footer", rtfdnFooter),
    Dest("pntxta", rtfdnPnTextAfter),
    Dest("pntxtb", rtfdnPnTextBefore),
    Dest("pn", rtfdnPn),
    Dest("listtable", rtfdnListTable),
    Dest("list", rtfdnList),
    Dest("listname", rtfdnListName),
    Dest("listlevel", rtfdnListLevel),
    Dest("leveltext", rtfdnLevelText),
    Dest("levelnumbers", rtfdnLevelNumbers),
    Dest("listoverridetable", rtfdnListOverrideTable),
    Dest("listoverride", rtfdnListOverride),
    Dest("lfolevel", rtfdnListOverrideLevel),
    Dest("shppict", rtfdnShapePicture),
    Dest("nonshppict", rtfdnNonShapePicture),
    Dest("shp", rtfdnShape),
    Dest("shpinst", rtfdnShapeInstruction),
    Dest("sp", rtfdnShapeProperty),
    Dest("sn", rtfdnShapePropertyName),
    Dest("sv", rtfdnShapePropertyValue),
    Dest("shprslt", rtfdnShapeResult),
    Prop("shpleft", 0, rtfpShapeLeft),
    Prop("shptop", 0, rtfpShapeTop),
    Prop("shpright", 0, rtfpShapeRight),
    Prop("shpbottom", 0, rtfpShapeBottom),
    // Character formatting.
    Prop("b", 1, rtfpBold),
    Prop("i", 1, rtfpItalic),
    Prop("ul", 1, rtfpUnderline),
    Fixed("ulnone", 0, rtfpUnderline),
    Prop("strike", 1, rtfpStrikeOut),
    Prop("charscalex", 100, rtfpCharScaleX),
    Prop("expndtw", 0, rtfpCharSpacing),
    Fixed("sub", 1, rtfpVertPosition),
    Fixed("super", 2, rtfpVertPosition),
    Fixed("nosupersub", 0, rtfpVertPosition),
    Prop("up", 6, rtfpRaise),
    Prop("dn", 6, rtfpLower),
    Prop("chftn", 0, rtfpFootnoteMark),
    Prop("caps", 1, rtfpCaps),
    Prop("protect", 1, rtfpProtected),
    Prop("fs", 24, rtfpFontSize),
    Prop("cf", 0, rtfpColor),
    Prop("chcbpat", 0, rtfpBackColor),
    Prop("highlight", 0, rtfpHighlight),
    // Paragraph, section and document formatting.
    Prop("sl", 240, rtfpLineSpacing),
    Prop("slmult", 1, rtfpLineSpacingMultiple),
    Prop("li", 0, rtfpLeftIndent),
    Prop("ri", 0, rtfpRightIndent),
    Prop("fi", 0, rtfpFirstIndent),
    Prop("cols", 1, rtfpColumns),
    Prop("pgnx", 0, rtfpPageNumberX),
    Prop("pgny", 0, rtfpPageNumberY),
    Prop("headery", 720, rtfpHeaderY),
    Prop("footery", 720, rtfpFooterY),
    Prop("paperw", 12240, rtfpPaperWidth),
    Prop("paperh", 15480, rtfpPaperHeight),
    Prop("margl", 1800, rtfpMarginLeft),
    Prop("margr", 1800, rtfpMarginRight),
    Prop("margt", 1440, rtfpMarginTop),
    Prop("margb", 1440, rtfpMarginBottom),
    Prop("pgnstart", 1, rtfpPageNumberStart),
    Fixed("sbknone", 0, rtfpSectionBreak),
    Fixed("sbkcol", 1, rtfpSectionBreak),
    Fixed("sbkeven", 2, rtfpSectionBreak),
    Fixed("sbkodd", 3, rtfpSectionBreak),
    Fixed("sbkpage", 4, rtfpSectionBreak),
    Fixed("pgndec", 0, rtfpPageNumberFormat),
    Fixed("pgnucrm", 1, rtfpPageNumberFormat),
    Fixed("pgnlcrm", 2, rtfpPageNumberFormat),
    Fixed("pgnucltr", 3, rtfpPageNumberFormat),
    Fixed("pgnlcltr", 4, rtfpPageNumberFormat),
    Fixed("facingp", 1, rtfpFacingPages),
    Fixed("landscape", 1, rtfpLandscape),
    Fixed("ql", 0, rtfpAlignment),
    Fixed("qr", 1, rtfpAlignment),
    Fixed("qc", 2, rtfpAlignment),
    Fixed("qj", 3, rtfpAlignment),
    Prop("pard", 0, rtfpParaDefault),
    Prop("plain", 0, rtfpPlain),
    Prop("sectd", 0, rtfpSectionDefault),
    Prop("f", 0, rtfpFont),
    Prop("deff", 0, rtfpDefaultFont),
    Prop("sb", 0, rtfpSpaceBefore),
    Prop("sa", 0, rtfpSpaceAfter),
    // Borders.
    Fixed("brdrs", 1, rtfpBorderStyle),
    Fixed("brdrth", 2, rtfpBorderStyle),
    Fixed("brdrsh", 3, rtfpBorderStyle),
    Fixed("brdrdb", 4, rtfpBorderStyle),
    Fixed("brdrdot", 5, rtfpBorderStyle),
    Fixed("brdrdash", 6, rtfpBorderStyle),
    Fixed("brdrhair", 7, rtfpBorderStyle),
    Fixed("brdrdashsm", 8, rtfpBorderStyle),
    Fixed("brdrdashd", 9, rtfpBorderStyle),
    Fixed("brdrdashdd", 10, rtfpBorderStyle),
    Fixed("brdrtriple", 11, rtfpBorderStyle),
    Fixed("brdrtnthsg", 12, rtfpBorderStyle),
    Fixed("brdrthtnsg", 13, rtfpBorderStyle),
    Fixed("brdrtnthtnsg", 14, rtfpBorderStyle),
    Fixed("brdrtnthmg", 15, rtfpBorderStyle),
    Fixed("brdrthtnmg", 16, rtfpBorderStyle),
    Fixed("brdrtnthtnmg", 17, rtfpBorderStyle),
    Fixed("brdrtnthlg", 18, rtfpBorderStyle),
    Fixed("brdrthtnlg", 19, rtfpBorderStyle),
    Fixed("brdrtnthtnlg", 20, rtfpBorderStyle),
    Fixed("brdrwavy", 21, rtfpBorderStyle),
    Fixed("brdrwavydb", 22, rtfpBorderStyle),
    Fixed("brdrdashdotstr", 23, rtfpBorderStyle),
    Fixed("brdremboss", 24, rtfpBorderStyle),
    Fixed("brdrengrave", 25, rtfpBorderStyle),
    Fixed("brdrinset", 26, rtfpBorderStyle),
    Fixed("brdroutset", 27, rtfpBorderStyle),
    Fixed("brdrl", 0, rtfpBorderSide),
    Fixed("brdrt", 1, rtfpBorderSide),
    Fixed("brdrr", 2, rtfpBorderSide),
    Fixed("brdrb", 3, rtfpBorderSide),
    Fixed("box", 4, rtfpBorderSide),
    Prop("brdrw", 1, rtfpBorderWidth),
    Prop("brdrcf", 0, rtfpBorderColor),
    Prop("brsp", 0, rtfpBorderSpace),
    Prop("cbpat", 0, rtfpParaBackColor),
    // Code pages, Unicode, page breaks, hidden text.
    Prop("ansicpg", 0, rtfpAnsiCodePage),
    Prop("u", 0, rtfpUnicodeChar),
    Prop("uc", 1, rtfpUnicodeSkip),
    Prop("page", 0, rtfpPage),
    Prop("v", 1, rtfpHidden),
    // Colour and font tables, style sheet.
    Prop("red", 0, rtfpRed),
    Prop("green", 0, rtfpGreen),
    Prop("blue", 0, rtfpBlue),
    Fixed("fnil", 0, rtfpFontFamily),
    Fixed("froman", 1, rtfpFontFamily),
    Fixed("fswiss", 2, rtfpFontFamily),
    Fixed("fmodern", 3, rtfpFontFamily),
    Fixed("fscript", 4, rtfpFontFamily),
    Fixed("fdecor", 5, rtfpFontFamily),
    Fixed("ftech", 6, rtfpFontFamily),
    Fixed("fbidi", 7, rtfpFontFamily),
    Prop("fcharset", 0, rtfpFontCharset),
    Prop("s", 0, rtfpParaStyle),
    Prop("cs", 0, rtfpCharStyle),
    Prop("ds", 0, rtfpSectStyle),
    Prop("sbasedon", 0, rtfpStyleBasedOn),
    Prop("snext", 0, rtfpStyleNext),
    Prop("additive", 0, rtfpStyleAdditive),
    Prop("shidden", 0, rtfpStyleHidden),
    // Pictures.
    Prop("picw", 0, rtfpPicWidth),
    Prop("pich", 0, rtfpPicHeight),
    Prop("pichgoal", 0, rtfpPicHeightGoal),
    Prop("picwgoal", 0, rtfpPicWidthGoal),
    Prop("picscalex", 100, rtfpPicScaleX),
    Prop("picscaley", 100, rtfpPicScaleY),
    Prop("wbmwidthbytes", 0, rtfpPicBytesPerLine),
    Fixed("emfblip", 0, rtfpPicType),
    Fixed("pngblip", 1, rtfpPicType),
    Fixed("jpegblip", 2, rtfpPicType),
    Fixed("macpict", 3, rtfpPicType),
    Fixed("pmmetafile", 4, rtfpPicType),
    Fixed("dibitmap", 6, rtfpPicType),
    Fixed("wbitmap", 7, rtfpPicType),
    Prop("wmetafile", 1, rtfpPicWMetafile),
    Prop("picbmp", 1, rtfpPicFromBitmap),
    // Old-style paragraph numbering.
    Prop("pnlvl", 1, rtfpPnLevel),
    Fixed("pnlvlbody", 10, rtfpPnLevel),
    Fixed("pnlvlblt", 11, rtfpPnLevel),
    Prop("pnhang", 1, rtfpPnHanging),
    Fixed("pnlcltr", 1, rtfpPnType),
    Fixed("pnucltr", 2, rtfpPnType),
    Fixed("pnlcrm", 3, rtfpPnType),
    Fixed("pnucrm", 4, rtfpPnType),
    Prop("pnb", 1, rtfpPnBold),
    Prop("pni", 1, rtfpPnItalic),
    Prop("pnstrike", 1, rtfpPnStrikeOut),
    Prop("pnul", 1, rtfpPnUnderline),
    Prop("pnuld", 1, rtfpPnUnderline),
    Prop("pnuldb", 1, rtfpPnUnderline),
    Prop("pnulw", 1, rtfpPnUnderline),
    Prop("pnuldash", 1, rtfpPnUnderline),
    Prop("pnuldashd", 1, rtfpPnUnderline),
    Prop("pnuldashdd", 1, rtfpPnUnderline),
    Prop("pnulhair", 1, rtfpPnUnderline),
    Prop("pnulth", 1, rtfpPnUnderline),
    Prop("pnulwave", 1, rtfpPnUnderline),
    Fixed("pnulnone", 0, rtfpPnUnderline),
    Prop("pnuld", 1, rtfpPnUnderline), // listed twice, as the word list always had it
    Prop("pncf", 0, rtfpPnColor),
    Prop("pnf", 0, rtfpPnFont),
    Prop("pnfs", 0, rtfpPnFontSize),
    Prop("pnindent", 0, rtfpPnIndent),
    Prop("pnsp", 0, rtfpPnSpace),
    Fixed("pnql", 0, rtfpPnAlignment),
    Fixed("pnqr", 1, rtfpPnAlignment),
    Fixed("pnqc", 2, rtfpPnAlignment),
    Prop("pnstart", 1, rtfpPnStart),
    Prop("pnseclvl", 1, rtfpPnSectLevel),
    // Word 97 lists and overrides.
    Prop("listid", 0, rtfpListId),
    Prop("listsimple", 1, rtfpListSimple),
    Prop("levelstartat", 1, rtfpLevelStartAt),
    Prop("levelnfc", 0, rtfpLevelNumberType),
    Prop("leveljc", 0, rtfpLevelAlignment),
    Prop("levelold", 1, rtfpLevelOld),
    Prop("levelindent", 0, rtfpLevelIndent),
    Prop("levelspace", 0, rtfpLevelSpace),
    Prop("levelfollow", 0, rtfpLevelFollow),
    Prop("levellegal", 1, rtfpLevelLegal),
    Prop("levelnorestart", 1, rtfpLevelNoRestart),
    Prop("listoverridecount", 0, rtfpListOverrideCount),
    Prop("ls", 1, rtfpListOverride),
    Prop("listoverridestartat", 1, rtfpListOverrideStartAt),
    Prop("ilvl", 1, rtfpListLevel),
    Prop("tx", 0, rtfpTabPosition),
    Fixed("tqc", 1, rtfpTabKind),
    Fixed("tqr", 2, rtfpTabKind),
    Fixed("tqdec", 3, rtfpTabKind),
    // Tables.
    Fixed("row", 0, rtfpRowEnd),
    Fixed("nestrow", 1, rtfpRowEnd),
    Fixed("cell", 0, rtfpCellEnd),
    Fixed("nestcell", 1, rtfpCellEnd),
    Prop("intbl", 0, rtfpInTable),
    Prop("itap", 1, rtfpNestingLevel),
    Prop("trowd", 0, rtfpRowDefault),
    Fixed("trql", 0, rtfpRowAlignment),
    Fixed("trqr", 1, rtfpRowAlignment),
    Fixed("trqc", 2, rtfpRowAlignment),
    Prop("trgaph", 0, rtfpRowGap),
    Prop("trleft", 0, rtfpRowLeft),
    Prop("trrh", 0, rtfpRowHeight),
    Prop("trhdr", 1, rtfpRowHeading),
    Prop("trpaddl", 0, rtfpRowPaddingLeft),
    Prop("trpaddt", 0, rtfpRowPaddingTop),
    Prop("trpaddr", 0, rtfpRowPaddingRight),
    Prop("trpaddb", 0, rtfpRowPaddingBottom),
    Prop("trpaddfl", 0, rtfpRowPaddingUnitLeft),
    Prop("trpaddft", 0, rtfpRowPaddingUnitTop),
    Prop("trpaddfr", 0, rtfpRowPaddingUnitRight),
    Prop("trpaddfb", 0, rtfpRowPaddingUnitBottom),
    Prop("trspdl", 0, rtfpRowSpacingLeft),
    Prop("trspdt", 0, rtfpRowSpacingTop),
    Prop("trspdr", 0, rtfpRowSpacingRight),
    Prop("trspdb", 0, rtfpRowSpacingBottom),
    Prop("trspdfl", 0, rtfpRowSpacingUnitLeft),
    Prop("trspdft", 0, rtfpRowSpacingUnitTop),
    Prop("trspdfr", 0, rtfpRowSpacingUnitRight),
    Prop("trspdfb", 0, rtfpRowSpacingUnitBottom),
    Prop("trwWidth", 0, rtfpRowWidth),
    Prop("trftsWidth", 0, rtfpRowWidthType),
    Fixed("clvmgf", 1, rtfpCellVertMerge),
    Fixed("clvmrg", 2, rtfpCellVertMerge),
    Fixed("clmgf", 1, rtfpCellHorzMerge),
    Fixed("clmrg", 2, rtfpCellHorzMerge),
    Prop("clwWidth", 0, rtfpCellWidth),
    Prop("clftsWidth", 0, rtfpCellWidthType),
    Prop("clcbpat", 0, rtfpCellBackColor),
    Prop("clcfpat", 0, rtfpCellPatternColor),
    Prop("clshdng", 0, rtfpCellShading),
    Fixed("clvertalt", 0, rtfpCellVertAlign),
    Fixed("clvertalb", 1, rtfpCellVertAlign),
    Fixed("clvertalc", 2, rtfpCellVertAlign),
    Prop("cellx", 0, rtfpCellRight),
    Fixed("trbrdrl", 0, rtfpRowBorderSide),
    Fixed("trbrdrt", 1, rtfpRowBorderSide),
    Fixed("trbrdrr", 2, rtfpRowBorderSide),
    Fixed("trbrdrb", 3, rtfpRowBorderSide),
    Fixed("clbrdrl", 0, rtfpCellBorderSide),
    Fixed("clbrdrt", 1, rtfpCellBorderSide),
    Fixed("clbrdrr", 2, rtfpCellBorderSide),
    Fixed("clbrdrb", 3, rtfpCellBorderSide),
    Prop("absnoovrlp", 0, rtfpPositioned),
    Prop("pvmrg", 0, rtfpPositioned),
    Prop("pvpg", 0, rtfpPositioned),
    Prop("docviewcbw", 0, rtfpOwnCellWidth),
    Prop("docviewcbh", 0, rtfpOwnCellHeight),
    Prop("docviewtbw", 0, rtfpOwnTableWidth),
    // Special words.
    Special("bin", rtfsBin),
    Special("'", rtfsHex),
    Special("*", rtfsStar),
};

// Counted from the list itself, so adding a record needs no second edit. The count must stay below
// IndexSize, because MakeIndex needs a free slot for each word and the lookup needs at least one
// empty slot to stop.
constexpr size_t KeywordCount = std::size(Declared);

// Being consteval, the copy and the sort both run during compilation; std::sort can be used in
// constant evaluation from C++20 on.
consteval std::array<TDVRTFKeyword, KeywordCount> SortedKeywords()
{
    // Value-initialised, so every element holds a defined value before the copy, as constant
    // evaluation requires.
    std::array<TDVRTFKeyword, KeywordCount> result{};
    for (size_t i = 0; i < KeywordCount; ++i)
        result[i] = Declared[i];
    // Uses std::string_view's ordinal, case-sensitive comparison. Symbols such as "\n", "'", "*"
    // and "\\" sort before the lowercase letters, "{", "}" and "~" sort after them, and a capital
    // such as the 'W' of "trwWidth" sorts before any lowercase letter. The two identical "pnuld"
    // records end up side by side.
    std::sort(result.begin(), result.end(),
              [](const TDVRTFKeyword& A, const TDVRTFKeyword& B) { return A.Keyword < B.Keyword; });
    return result;
}

// All pointers returned by the lookups point into this array; as a namespace-scope constexpr
// object it lasts for the whole program, so those pointers stay valid.
constexpr std::array<TDVRTFKeyword, KeywordCount> Sorted = SortedKeywords();

// A hash index over the sorted table: words are looked up for every control word of a document, so
// one probe beats a binary search of nine string comparisons. Same answers either way.
constexpr size_t IndexSize = 1024;

// The 32-bit FNV-1a hash. It starts from the offset basis and, for each byte, XORs the byte in and
// then multiplies by the FNV prime; unsigned overflow wraps modulo 2^32 by rule.
constexpr uint32_t HashWord(std::string_view Word)
{
    uint32_t hash = 2166136261u;
    // The cast to uint8_t makes bytes above 127 hash the same whether char is signed or not.
    for (char c : Word)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Open addressing with linear probing: each word goes to the slot picked by its hash, or to the
// next free slot after it, and -1 marks a free slot. Positions fit in int16_t because the table
// holds far fewer than 32768 records.
consteval std::array<int16_t, IndexSize> MakeIndex()
{
    std::array<int16_t, IndexSize> index{};
    // Zero-initialised slots would all point at record 0, so each one is set to the free marker
    // first.
    for (int16_t& slot : index)
        slot = -1;
    for (size_t i = 0; i < KeywordCount; ++i) {
        // Sorting puts equal words next to each other, so comparing with the previous record is
        // enough to skip the second one; both "pnuld" records are the same, so the one kept gives
        // the same answer.
        if (i > 0 && Sorted[i - 1].Keyword == Sorted[i].Keyword)
            continue; // a word listed twice answers with its first record
        // IndexSize is a power of two, so masking with 1023 keeps the low ten bits, the same as
        // the hash modulo 1024.
        size_t slot = HashWord(Sorted[i].Keyword) & (IndexSize - 1);
        // Wraps from slot 1023 to (1023 + 1) & 1023 = 0. The loop ends because there are fewer
        // words than slots.
        while (index[slot] >= 0)
            slot = (slot + 1) & (IndexSize - 1);
        index[slot] = static_cast<int16_t>(i);
    }
    return index;
}

// FindRTFKeyword must probe this table with the same HashWord and mask, or it would look in slots
// where the words were never placed.
constexpr std::array<int16_t, IndexSize> Index = MakeIndex();

// The one-character control symbols ("\\'" before every 8-bit character of a document) by character.
consteval std::array<int16_t, 256> MakeSymbolIndex()
{
    std::array<int16_t, 256> index{};
    for (int16_t& slot : index)
        slot = -1;
    // Every record whose keyword is one byte long gets the slot for that byte. That includes the
    // letter words "b", "i", "f", "s", "u" and "v" as well as "'", "*", "{", "~" and the two
    // line-break words.
    for (size_t i = 0; i < KeywordCount; ++i)
        if (Sorted[i].Keyword.size() == 1)
            index[static_cast<uint8_t>(Sorted[i].Keyword[0])] = static_cast<int16_t>(i);
    // Bytes that have no one-character word stay -1.
    return index;
}

constexpr std::array<int16_t, 256> SymbolIndex = MakeSymbolIndex();

// Checks the length first, so most wrong candidates are rejected without reading a character; the
// result is otherwise the same as A == B.
bool SameWord(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i])
            return false;
    return true;
}

} // namespace

std::span<const TDVRTFKeyword> RTFKeywords()
{
    // The span views Sorted, so its records are in keyword order and last for the whole program.
    // Unlike the lookups, it lists both "pnuld" records.
    return Sorted;
}

const TDVRTFKeyword* FindRTFKeyword(std::string_view Keyword)
{
    // Starts at the word's home slot and walks the same probe path that MakeIndex used to place
    // it.
    size_t slot = HashWord(Keyword) & (IndexSize - 1);
    for (;;) {
        const int16_t at = Index[slot];
        // An empty slot proves the word is absent, since MakeIndex would have placed it there or
        // earlier on this path; an unknown word whose home slot is empty returns without any
        // string compare.
        if (at < 0)
            return nullptr;
        const std::string_view candidate = Sorted[static_cast<size_t>(at)].Keyword;
        // The slot may hold a different word that was placed there first, so the full text is
        // compared, not just the hash.
        if (SameWord(candidate, Keyword))
            return &Sorted[static_cast<size_t>(at)];
        // Moves to the next slot and wraps after 1023, matching how MakeIndex placed colliding
        // words.
        slot = (slot + 1) & (IndexSize - 1);
    }
}

const TDVRTFKeyword* FindRTFSymbol(char Symbol)
{
    // The cast to uint8_t makes bytes above 127 index entries 128 to 255 instead of a negative
    // position.
    const int16_t at = SymbolIndex[static_cast<uint8_t>(Symbol)];
    // Returns the same record as FindRTFKeyword would for that one-byte word, because both indexes
    // hold positions in Sorted.
    return at < 0 ? nullptr : &Sorted[static_cast<size_t>(at)];
}
