/*
 * Checks how the RTF reader turns control words into character, paragraph, section, document, row
 * and cell properties, and into its font, colour, style, list and list override tables. Helpers
 * read a document through a TDVRTFReader whose OnNewText callback copies the state at each text
 * event, keyed by the text, so every assertion sees the properties in effect for one run. Other
 * tests watch OnTable or OnUpdateMarker, or inspect the tables after the read. Colours compare in
 * 0x00BBGGRR order, so \red255 reads as 0x0000FF.
 */
#include "richtext/rtf/reader/RTFReader.h"

#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "tests/richtext/rtf/reader/RTFTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TOnText = std::function<void(const TDVRTFReader& reader, const std::string& text)>;

// Reads Rtf and calls OnText at every 8-bit text event with the reader as the event sees it.
int32_t ReadWith(TDVRTFReader& reader, const std::string& rtf, const TOnText& onText = {})
{
    // Replaces any earlier OnNewText handler. The handler forwards only when onText was given, so
    // a read without a callback still works.
    reader.OnNewText = [&](TDVRTFReader* sender, const std::string& text, TDVRTFPosition) {
        if (onText)
            onText(*sender, text);
    };
    TMemoryStream stream(rtf);
    return reader.ReadStream(stream);
}

// The character properties in effect for each text run, by its text.
std::map<std::string, TDVRTFCharProperties>
CharPropsByText(const std::string& rtf,
                TDVRTFHighlightConvert highlight = TDVRTFHighlightConvert::rtf_hl_FixedColors)
{
    std::map<std::string, TDVRTFCharProperties> result;
    TDVRTFReader reader(nullptr);
    reader.ConvertHighlight = highlight;
    EXPECT_EQ(ReadWith(reader, rtf,
                       [&](const TDVRTFReader& r, const std::string& text) {
                           // A later run with the same text overwrites an earlier one, so the
                           // texts within one document are kept distinct.
                           result[text] = r.RTFState().CharProps();
                       }),
              0)
        << rtf;
    return result;
}

std::map<std::string, TDVRTFParaProperties> ParaPropsByText(const std::string& rtf)
{
    std::map<std::string, TDVRTFParaProperties> result;
    TDVRTFReader reader(nullptr);
    EXPECT_EQ(ReadWith(reader, rtf,
                       [&](const TDVRTFReader& r, const std::string& text) {
                           result[text] = r.RTFState().ParaProps();
                       }),
              0)
        << rtf;
    return result;
}

// Entry 0 is automatic, entry 1 red and entry 2 blue; tests reach them through \cf, \cbpat,
// \chcbpat, \brdrcf and the cell colour words.
const char* const ColorTable = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";

} // namespace

TEST(RTFReaderProps, CharacterWordsSetTheirFields)
{
    const auto props = CharPropsByText(
        std::string(R"({\rtf1)") + ColorTable +
        R"(\b A\b1 B\b0 C\i\ul\strike D\ulnone\sub E\super\caps F\nosupersub\caps0 G)"
        R"(\fs25 H\fs27 I\fs Jj\charscalex150\expndtw-20 K\cf1 L\cf9 M\cf0 N\protect P\protect0 Q\protect\plain O})");
    EXPECT_TRUE(props.at("A").Style.Contains(fsBold));
    EXPECT_TRUE(props.at("B").Style.Contains(fsBold));
    EXPECT_FALSE(props.at("C").Style.Contains(fsBold));
    EXPECT_EQ(props.at("D").Style, (TFontStyles{fsItalic, fsUnderline, fsStrikeOut}));
    EXPECT_EQ(props.at("E").Style, (TFontStyles{fsItalic, fsStrikeOut}));
    EXPECT_EQ(props.at("E").VertPosition, rtfvpSubscript);
    EXPECT_EQ(props.at("F").VertPosition, rtfvpSuperscript);
    EXPECT_EQ(props.at("F").StyleEx, rtfesAllCaps);
    EXPECT_EQ(props.at("G").VertPosition, rtfvpNormal);
    EXPECT_EQ(props.at("G").StyleEx, 0);
    // Half points divided by two, halves to even; no parameter is the word's default 24.
    EXPECT_EQ(props.at("H").Size, 12);
    // 27 half points are 13.5, which rounds to the even 14; 25 give 12.5 and so 12.
    EXPECT_EQ(props.at("I").Size, 14);
    EXPECT_EQ(props.at("Jj").Size, 12);
    EXPECT_EQ(props.at("K").CharScaleX, 150);
    EXPECT_EQ(props.at("K").CharSpacing, -20);
    EXPECT_EQ(props.at("L").Color, 0x0000FF);
    EXPECT_EQ(props.at("M").Color, 0x0000FF); // beyond the table: unchanged
    EXPECT_EQ(props.at("N").Color, rtfAutoColor);
    EXPECT_EQ(props.at("P").Protected, 1);
    EXPECT_EQ(props.at("Q").Protected, 0);
    EXPECT_EQ(props.at("O").Protected, 0);
    EXPECT_EQ(props.at("O").Style, TFontStyles{});
    EXPECT_EQ(props.at("O").Size, 12);
}

TEST(RTFReaderProps, RaisedAndLoweredTextKeepsItsOffset)
{
    const auto props = CharPropsByText(R"({\rtf1 a\up8 b\dn4 c\up d\up0 e\dn f\plain g})");
    for (auto [text, offset] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"a", 0}, {"b", 8}, {"c", -4}, {"d", 6}, {"e", 0}, {"f", -6}, {"g", 0}})
        EXPECT_EQ(props.at(text).VertOffset, offset) << text;
}

TEST(RTFReaderProps, BackgroundAndHighlightColors)
{
    // ConvertHighlight chooses how highlight indexes are read: as fixed colours, as colour table
    // entries, or not at all. In the fixed set, \highlight17 gives no background.
    const std::string rtf = std::string(R"({\rtf1)") + ColorTable +
                            R"(\chcbpat2 A\chcbpat0 B\chcbpat1\highlight2 C\highlight0 D\highlight17 E})";
    const auto fixed = CharPropsByText(rtf);
    EXPECT_EQ(fixed.at("A").BackColor, 0xFF0000);
    EXPECT_EQ(fixed.at("B").BackColor, clNone);   // the automatic colour means none
    EXPECT_EQ(fixed.at("C").BackColor, 0xFF0000); // highlight 2 is the fixed blue
    EXPECT_EQ(fixed.at("D").BackColor, clNone);
    EXPECT_EQ(fixed.at("E").BackColor, clNone);

    const auto table = CharPropsByText(rtf, TDVRTFHighlightConvert::rtf_hl_ColorTable);
    EXPECT_EQ(table.at("C").BackColor, 0xFF0000); // colour-table entry 2
    EXPECT_EQ(table.at("D").BackColor, clNone);

    const auto ignored = CharPropsByText(rtf, TDVRTFHighlightConvert::rtf_hl_Ignore);
    EXPECT_EQ(ignored.at("C").BackColor, 0x0000FF); // still the chcbpat1 red
}

TEST(RTFReaderProps, GroupsRestoreFormattingButKeepHeaderDistances)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, bool> bold;
    // \margl inside the group ends with it, so the left margin goes back to its value before the
    // group. \headery and \footery stay in the section properties after the group closes.
    EXPECT_EQ(ReadWith(reader, R"({\rtf1{\b\headery500\footery400\margl100 in}out})",
                       [&](const TDVRTFReader& r, const std::string& text) {
                           bold[text] = r.RTFState().CharProps().Style.Contains(fsBold);
                       }),
              0);
    EXPECT_TRUE(bold["in"]);
    EXPECT_FALSE(bold["out"]);
    EXPECT_EQ(reader.RTFState().SectProps().HeaderY, 500);
    EXPECT_EQ(reader.RTFState().SectProps().FooterY, 400);
    EXPECT_EQ(reader.RTFState().DocProps().MarginLeft, 1800);
}

TEST(RTFReaderProps, FixedValueWordsIgnoreTheirParameter)
{
    TDVRTFReader reader(nullptr);
    // Without the document's braces the state stays as the words left it.
    EXPECT_EQ(ReadWith(reader, R"(\sbkcol5\landscape0\qc3 x)"), 0);
    // \sbkcol, \landscape and \qc each set one fixed value whatever parameter follows; 5, 0 and 3
    // change nothing.
    EXPECT_EQ(reader.RTFState().SectProps().SectionBreak, 1);
    EXPECT_EQ(reader.RTFState().DocProps().Landscape, 1);
    EXPECT_EQ(reader.RTFState().ParaProps().Alignment, 2);
}

TEST(RTFReaderProps, FontTableAndFontLookup)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, int32_t> fonts;
    // The table holds three entries, the third reusing number 1. A lookup finds the first entry
    // with the number, so \f1 is index 0. \f7 and \plain fall back to the \deff2 font at index 1.
    // After {\deff9} the default names no font, so \f8 gives index 0.
    const std::string rtf =
        R"({\rtf1\deff2{\fonttbl{\f1\fswiss\fcharset238 Arial;}{\f2\froman\fcharset300 Times;})"
        R"({\f1 Duplicate;}}\f1 a\f2 b\f7 c\plain d{\deff9}\f8 e})";
    EXPECT_EQ(ReadWith(reader, rtf,
                       [&](const TDVRTFReader& r, const std::string& text) {
                           fonts[text] = r.RTFState().CharProps().FontIndex;
                       }),
              0);
    ASSERT_EQ(reader.FontTable().Count(), 3);
    EXPECT_EQ(reader.FontTable()[0].Name, "Arial");
    EXPECT_EQ(reader.FontTable()[0].Number, 1);
    EXPECT_EQ(reader.FontTable()[0].Family, 2);
    EXPECT_EQ(reader.FontTable()[0].Charset, 238);
    EXPECT_EQ(reader.FontTable()[1].Charset, 77); // beyond 255
    EXPECT_EQ(fonts["a"], 0);                     // the first font numbered 1
    EXPECT_EQ(fonts["b"], 1);
    EXPECT_EQ(fonts["c"], 1); // unknown: the \deff font
    EXPECT_EQ(fonts["d"], 1); // \plain: the \deff font too
    // \deff counts only in the document text and is not restored at group ends.
    EXPECT_EQ(fonts["e"], 0);
}

TEST(RTFReaderProps, UnknownFontWithoutDefaultFontIsIndexZero)
{
    // \deff5 names no entry, so the unknown \f3 falls back to index 0.
    const auto props = CharPropsByText(R"({\rtf1\deff5{\fonttbl{\f1 A;}{\f2 B;}}\f2 x\f3 y})");
    EXPECT_EQ(props.at("x").FontIndex, 1);
    EXPECT_EQ(props.at("y").FontIndex, 0);
}

TEST(RTFReaderProps, ColorTableKeepsAutomaticEntries)
{
    TDVRTFReader reader(nullptr);
    int32_t countWhileReading = 0;
    // The entries read as automatic, red, automatic (the empty ";;" entry) and \green128, which is
    // 0x008000 in the reader's byte order.
    EXPECT_EQ(ReadWith(reader,
                       std::string(R"({\rtf1)") + R"({\colortbl;\red255\green0\blue0;;\green128;} x})",
                       [&](const TDVRTFReader& r, const std::string&) {
                           countWhileReading = r.ColorTable().Count();
                       }),
              0);
    // The entry the final ";" opened lives while the text is read and goes at the end.
    EXPECT_EQ(countWhileReading, 5);
    ASSERT_EQ(reader.ColorTable().Count(), 4);
    EXPECT_EQ(reader.ColorTable()[0], rtfAutoColor);
    EXPECT_EQ(reader.ColorTable()[1], 0x0000FF);
    EXPECT_EQ(reader.ColorTable()[2], rtfAutoColor);
    EXPECT_EQ(reader.ColorTable()[3], 0x008000);
}

TEST(RTFReaderProps, DocumentWithoutTablesReads)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, TDVRTFCharProperties> props;
    // With no font or colour table, \f3 gives index 0, \cf2 gives the automatic colour and the
    // table stays empty; \fs20 still sets 10.
    EXPECT_EQ(
        ReadWith(reader, R"({\rtf1\f3\cf2\fs20 x})",
                 [&](const TDVRTFReader& r, const std::string& t) { props[t] = r.RTFState().CharProps(); }),
        0);
    EXPECT_EQ(props["x"].FontIndex, 0);
    EXPECT_EQ(props["x"].Color, rtfAutoColor);
    EXPECT_EQ(props["x"].Size, 10);
    EXPECT_EQ(reader.ColorTable().Count(), 0);
}

TEST(RTFReaderProps, StyleSheetEntries)
{
    TDVRTFReader reader(nullptr);
    const std::string rtf =
        R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}\b{\stylesheet{\ql\fs40 Normal;})"
        R"({\s1\sbasedon0\snext0\additive\f1 heading 1;}{\*\cs10\sbasedon7 Default Font;})"
        R"({\s2\snext2 Self;}}x})";
    EXPECT_EQ(ReadWith(reader, rtf), 0);
    const TDVRTFStyleSheet& sheet = reader.StyleSheet();
    ASSERT_EQ(sheet.Count(), 4);
    EXPECT_EQ(sheet[0].Name, "Normal");
    EXPECT_EQ(sheet[0].Number, 0);
    EXPECT_EQ(sheet[0].StyleType, rtfstParagraph);
    // Formatting inside a definition is not applied; the entry has what was in effect around it.
    EXPECT_EQ(sheet[0].CharProps.Size, 12);
    EXPECT_TRUE(sheet[0].CharProps.Style.Contains(fsBold));
    EXPECT_EQ(sheet[1].Name, "heading 1");
    EXPECT_EQ(sheet[1].Number, 1);
    EXPECT_EQ(sheet[1].BasedOn, 0);
    EXPECT_EQ(sheet[1].Next, 0);
    EXPECT_EQ(sheet[1].Additive, 1);
    // The \* marks the character style as ignorable, yet it is still read as the third entry.
    EXPECT_EQ(sheet[2].Name, "Default Font");
    EXPECT_EQ(sheet[2].Number, 10);
    EXPECT_EQ(sheet[2].StyleType, rtfstCharacter);
    // BasedOn and Next hold entry indexes, not style numbers. 7 names no style, so BasedOn is -1.
    // "Self" is number 2 at index 3, so its \snext2 gives 3 and FindStyle(2) returns 3.
    EXPECT_EQ(sheet[2].BasedOn, -1);
    EXPECT_EQ(sheet[2].Next, 2); // itself by default
    EXPECT_EQ(sheet[3].Next, 3);
    EXPECT_EQ(sheet.FindStyle(2), 3);
    EXPECT_EQ(sheet.FindStyle(5), -1);
}

TEST(RTFReaderProps, ParagraphWordsAndBorders)
{
    // A gets its paragraph words before its text. B starts from \pard with only a width on the top
    // side. C to E try \intbl and \itap, the last far beyond the nesting cap.
    const auto props = ParaPropsByText(
        std::string(R"({\rtf1)") + ColorTable +
        R"(\li100\ri200\fi-50\sb10\sa20\qj\sl-300\slmult0\cbpat2\brdrb\brdrs\brdrdb\brdrw15\brdrcf1\brsp40 A\par)"
        R"(\pard\brdrt\brdrw5 B\par\pard\intbl\itap0 C\par\pard\itap3 D\par\pard\itap999\absnoovrlp E})");
    const TDVRTFParaProperties& a = props.at("A");
    EXPECT_EQ(a.LeftIndent, 100);
    EXPECT_EQ(a.RightIndent, 200);
    EXPECT_EQ(a.FirstIndent, -50);
    EXPECT_EQ(a.SpaceBefore, 10);
    EXPECT_EQ(a.SpaceAfter, 20);
    EXPECT_EQ(a.Alignment, 3);
    EXPECT_EQ(a.LineSpacing, -300);
    EXPECT_EQ(a.LineSpacingMultiple, 0);
    // \cbpat2 is blue and \brdrcf1 red in the shared colour table.
    EXPECT_EQ(a.BackColor, 0xFF0000);
    ASSERT_NE(a.Border.Sides(rtfbsBottom), nullptr);
    EXPECT_EQ(a.Border.Sides(rtfbsBottom)->Style, 1); // the first style given stays
    EXPECT_EQ(a.Border.Sides(rtfbsBottom)->Width, 15);
    EXPECT_EQ(a.Border.Sides(rtfbsBottom)->Color, 0x0000FF);
    EXPECT_EQ(a.Border.Sides(rtfbsBottom)->Space, 40);
    EXPECT_EQ(a.Border.Sides(rtfbsTop), nullptr);
    EXPECT_TRUE(a.HasBorder());
    // A side without a style is no border.
    EXPECT_FALSE(props.at("B").HasBorder());
    EXPECT_EQ(props.at("B").Border.Sides(rtfbsTop)->Width, 5);
    EXPECT_EQ(props.at("C").InTable, 1);
    EXPECT_EQ(props.at("C").NestingLevel, 0);
    EXPECT_EQ(props.at("D").InTable, 1);
    EXPECT_EQ(props.at("D").NestingLevel, 3);
    // \itap999 is cut to MaxRTFTableNesting.
    EXPECT_EQ(props.at("E").NestingLevel, MaxRTFTableNesting);
    EXPECT_EQ(props.at("E").Positioned, 1);
}

TEST(RTFReaderProps, PositionedParagraphsLeaveTablesAlone)
{
    // The positioned paragraph b is reported while the table is still open. The table ends only
    // before c, which is neither in the table nor positioned.
    const TRTFReadOutcome outcome = ReadRTF(R"({\rtf1\intbl a\cell\pard\pvpg b\par\pard c})");
    EXPECT_EQ(JoinLines(outcome.Events),
              "table start\ntext para \"a\"\ntable cell\ntext para \"b\"\ntable end\n"
              "text para \"c\"\n");
}

TEST(RTFReaderProps, RowAndCellWords)
{
    TDVRTFReader reader(nullptr);
    std::vector<TDVRTFRowProperties> rows;
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        if (kind == TDVRTFTableEventKind::rtf_te_RowEnd)
            rows.push_back(*r->RTFState().RowProps());
    };
    // One row of three cells, then a second \trowd row of one. \trpaddfl3 marks the left padding
    // as twips and \trspdft1 marks the top spacing as not; \brdrdb on a cell side reads as style
    // 4.
    const std::string rtf =
        std::string(R"({\rtf1)") + ColorTable +
        R"(\trowd\trgaph108\trleft-108\trrh300\trhdr\trqc\trpaddl50\trpaddfl3\trspdt20\trspdft1)"
        R"(\trbrdrt\brdrs\brdrw10\clvmgf\clbrdrl\brdrdb\brdrw20\clcbpat1\clvertalc\clwWidth2000\cellx1000)"
        R"(\clmgf\clshdng5000\cellx2000\clmrg\clcbpat0\clcfpat2\clshdng2500\cellx3000\intbl a\cell b\cell c\cell\row)"
        R"(\trowd\cellx500\intbl d\cell\row})";
    EXPECT_EQ(ReadWith(reader, rtf), 0);
    ASSERT_EQ(rows.size(), 2u);
    const TDVRTFRowProperties& row = rows[0];
    EXPECT_EQ(row.Gap, 108);
    EXPECT_EQ(row.Left, -108);
    EXPECT_EQ(row.Height, 300);
    EXPECT_EQ(row.Heading, 1);
    EXPECT_EQ(row.Alignment, 2);
    EXPECT_EQ(row.GetPadding(rtfbsLeft), 50);
    EXPECT_TRUE(row.IsPaddingInTwips(rtfbsLeft));
    EXPECT_EQ(row.GetSpacing(rtfbsTop), 20);
    EXPECT_FALSE(row.IsSpacingInTwips(rtfbsTop));
    EXPECT_EQ(row.Border.Sides(rtfbsTop)->Style, 1);
    EXPECT_EQ(row.Border.Sides(rtfbsTop)->Width, 10);
    // The open cell after the last \cellx is gone at the row end.
    ASSERT_EQ(row.CellCount(), 3);
    const TDVRTFCellProperties first = row.Cells(0);
    EXPECT_EQ(first.Right, 1000);
    EXPECT_EQ(first.VMerge, rtfcmFirst);
    EXPECT_EQ(first.Border.Sides(rtfbsLeft)->Style, 4);
    EXPECT_EQ(first.Border.Sides(rtfbsLeft)->Width, 20);
    EXPECT_EQ(first.Color, 0x0000FF);
    EXPECT_EQ(first.VAlign, 2);
    EXPECT_EQ(first.PreferredWidth, 2000);
    // Shading 50 % of no colour on the automatic pattern: white mixed half with black.
    const TDVRTFCellProperties second = row.Cells(1);
    EXPECT_EQ(second.HMerge, rtfcmFirst);
    // 50 % black over white leaves half of 255, stored as 0x7F in each channel. The shading is
    // folded into Color, so Shading reads 0.
    EXPECT_EQ(second.Color, 0x7F7F7F);
    EXPECT_EQ(second.Shading, 0);
    // 25 % of blue (0xFF0000) over white.
    const TDVRTFCellProperties third = row.Cells(2);
    EXPECT_EQ(third.HMerge, rtfcmMerged);
    // Blue stays 0xFF while green and red go to 255 × 0.75, about 191 or 0xBF. The pattern colour
    // is used up by the mix and reads 0.
    EXPECT_EQ(third.Color, 0xFFBFBF);
    EXPECT_EQ(third.PatternColor, 0);
    // \trowd starts afresh.
    EXPECT_EQ(rows[1].CellCount(), 1);
    EXPECT_EQ(rows[1].Heading, 0);
    EXPECT_EQ(rows[1].Cells(0).Right, 500);
    EXPECT_EQ(rows[1].Cells(0).Color, clNone);
}

TEST(RTFReaderProps, PreferredWidthsFollowTheirUnit)
{
    struct Case {
        const char* words;
        int32_t width;
    };
    // A percent unit (\trftsWidth2) stores the width negated in either order, and a repeated unit
    // does not negate it twice. \trowd resets the unit, \trftsWidth1 sets the width to 0, and
    // \docviewtbw77 replaces it with 77.
    for (auto [words, width] : std::initializer_list<Case>{
             {R"(\trftsWidth2\trwWidth5000)", -5000},
             {R"(\trwWidth5000\trftsWidth2)", -5000},
             {R"(\trwWidth5000\trftsWidth2\trftsWidth2)", -5000},
             {R"(\trftsWidth2\trwWidth5000\trowd\trftsWidth3\trwWidth3000)", 3000},
             {R"(\trwWidth5000\trftsWidth1)", 0},
             {R"(\trwWidth5000\docviewtbw77)", 77},
         }) {
        TDVRTFReader reader(nullptr);
        // Read without braces so the row properties stay in the state after the read.
        EXPECT_EQ(ReadWith(reader, words), 0);
        ASSERT_NE(reader.RTFState().RowProps(), nullptr);
        EXPECT_EQ(reader.RTFState().RowProps()->PreferredWidth, width) << words;
    }
}

TEST(RTFReaderProps, RowCopyRulesAcrossGroups)
{
    TDVRTFReader reader(nullptr);
    // Cells and shading set inside a group end with it; the heading and percent flags live on.
    EXPECT_EQ(ReadWith(reader, R"(\trowd\cellx100{\cellx200\clshdng100\trhdr\trftsWidth2\trgaph9})"), 0);
    const TDVRTFRowProperties* row = reader.RTFState().RowProps();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CellCount(), 2);
    EXPECT_EQ(row->Cells(1).Shading, 0);
    EXPECT_EQ(row->Gap, 0);
    EXPECT_EQ(row->Heading, 1);
    EXPECT_EQ(row->WidthIsPercent, 1);

    // A row defined inside a group that closes before the row's cells, as word processors write it,
    // stays the row until the next "trowd".
    TDVRTFReader inner(nullptr);
    EXPECT_EQ(ReadWith(inner, R"(\rtf1{\trowd\cellx100\cellx300} x)"), 0);
    ASSERT_NE(inner.RTFState().RowProps(), nullptr);
    EXPECT_EQ(inner.RTFState().RowProps()->Cells(0).Right, 100);
    EXPECT_EQ(inner.RTFState().RowProps()->Cells(1).Right, 300);
}

// A row's cell boundaries at each row end.
std::vector<std::vector<int32_t>> RowsRead(const std::string& Rtf)
{
    TDVRTFReader reader(nullptr);
    std::vector<std::vector<int32_t>> rows;
    // Records the right edges of every cell at each row end, one vector per row.
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        if (kind != TDVRTFTableEventKind::rtf_te_RowEnd)
            return;
        std::vector<int32_t> rights;
        const TDVRTFRowProperties& row = *r->RTFState().RowProps();
        for (int32_t i = 0; i < row.CellCount(); ++i)
            rights.push_back(row.Cells(i).Right);
        rows.push_back(rights);
    };
    EXPECT_EQ(ReadWith(reader, Rtf), 0);
    return rows;
}

TEST(RTFReaderProps, RowsDefinedInAGroupLastUntilTheNextRowDefinition)
{
    using V = std::vector<int32_t>;
    using R = std::vector<V>;
    struct Case {
        const char* name;
        const char* rtf;
        R rows;
    };
    // Each case pairs an input with the right edges expected at each \row, in order.
    for (const Case& c : std::vector<Case>{
             {"first row in a group",
              R"({\rtf1{\trowd\cellx3\cellx6\cellx9}\pard\intbl A\cell B\cell C\cell\row)"
              R"(\trowd\cellx6\cellx9\pard\intbl GH\cell I\cell\row})",
              R{V{3, 6, 9}, V{6, 9}}},
             {"every row in a group",
              R"({\rtf1{\trowd\cellx3}\pard\intbl A\cell\row{\trowd\cellx5}\pard\intbl B\cell\row})",
              R{V{3}, V{5}}},
             {"a group after the definition changes nothing",
              R"({\rtf1\trowd\cellx3{\b x}\pard\intbl A\cell\row})", R{V{3}}},
         })
        EXPECT_EQ(RowsRead(c.rtf), c.rows) << c.name;
}

TEST(RTFReaderProps, RowEndsInsideGroupsDoNotDisturbTheOuterRow)
{
    using V = std::vector<int32_t>;
    // {\row\cellx9} reports 1, 2, 3, and its \cellx9 ends with the group. {\row} reports the same.
    // {\cellx4\row} closes the open cell at 4 before its row end. The last \row sees the outer row
    // unchanged.
    EXPECT_EQ(RowsRead(R"({\rtf1\intbl\trowd\cellx1\cellx2\cellx3{\row\cellx9}{\row}{\cellx4\row}\row})"),
              (std::vector<V>{V{1, 2, 3}, V{1, 2, 3}, V{1, 2, 3, 4}, V{1, 2, 3}}));
    // A nested table's row, defined and ended in its group, gives way to the outer row.
    EXPECT_EQ(RowsRead(R"({\rtf1\trowd\cellx5\pard\intbl\itap2 x\nestcell)"
                       R"({\*\nesttableprops\trowd\cellx2\nestrow}\pard\intbl\itap1\cell\row})"),
              (std::vector<V>{V{2}, V{5}}));
}

TEST(RTFReaderProps, ListTableAndOverrides)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, TDVRTFParaProperties> paras;
    // Two lists: id 42, simple, with a bullet level and a numbered level, and id 7 with one level.
    // Two overrides: \ls3 for list 7 with one level override, and \ls1 for list 42. The three
    // paragraphs use \ls1, \ls3 and the unknown \ls9.
    const std::string rtf =
        R"({\rtf1{\fonttbl{\f0 A;}{\f2 Symbol;}}{\*\listtable{\list\listtemplateid5\listsimple)"
        R"({\listlevel\levelnfc23\leveljc1\levelstartat3\levelfollow1\levelnorestart\fs20\f2\b\li720\fi-360\tx720)"
        R"({\leveltext\'01\u-3913 ?;}{\levelnumbers;})"
        R"(}{\listlevel\levelnfc4\leveljc2{\leveltext\'03\'00.\'01xyz;}{\levelnumbers\'01\'03;}})"
        R"({\listname Bullets;}\listid42})"
        R"({\list\listid7{\listlevel\levelnfc2}}})"
        R"({\*\listoverridetable{\listoverride\listid7\listoverridecount1{\lfolevel\listoverridestartat\levelstartat5})"
        R"(\ls3}{\listoverride\listid42\listoverridecount0\ls1}})"
        R"(\ls1\ilvl0 a\par\ls3\ilvl1 b\par\ls9 c})";
    EXPECT_EQ(
        ReadWith(reader, rtf,
                 [&](const TDVRTFReader& r, const std::string& t) { paras[t] = r.RTFState().ParaProps(); }),
        0);
    const TDVRTFListTable97& lists = reader.ListTable();
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists[0].ListId, 42);
    EXPECT_EQ(lists[0].Simple, 1);
    EXPECT_EQ(lists[0].Name, "Bullets;"); // list names keep their ";"
    ASSERT_EQ(lists[0].Count(), 2);
    const TDVRTFListLevel97& bullet = lists[0][0];
    EXPECT_EQ(bullet.ListType, rtfmtBullet);
    EXPECT_EQ(bullet.Alignment, 2); // centre
    EXPECT_EQ(bullet.Start, 3);
    EXPECT_EQ(bullet.Follow, 1);
    EXPECT_EQ(bullet.NoRestart, 1);
    EXPECT_EQ(bullet.FontSize, 10);
    // \f2 is the table's second entry, so index 1; \fs20 gives 10.
    EXPECT_EQ(bullet.FontIndex, 1);
    EXPECT_TRUE(bullet.Style.Contains(fsBold));
    EXPECT_EQ(bullet.LeftIndent, 720);
    EXPECT_EQ(bullet.FirstIndent, -360);
    EXPECT_EQ(bullet.TabPosition, 720);
    // Cut to the length its first character gives, in both forms.
    EXPECT_EQ(bullet.Text, "\x01?");
    EXPECT_EQ(bullet.TextW, (std::u16string{u'\x01', u'\xF0B7'}));
    EXPECT_EQ(bullet.Numbers, ";");
    const TDVRTFListLevel97& numbered = lists[0][1];
    EXPECT_EQ(numbered.ListType, rtfmtLowerAlpha);
    EXPECT_EQ(numbered.Alignment, 1); // right
    EXPECT_EQ(numbered.Text, std::string("\x03\x00.\x01", 4));
    EXPECT_TRUE(numbered.TextW.empty());
    EXPECT_EQ(numbered.Numbers, "\x01\x03");
    EXPECT_EQ(lists[1][0].ListType, rtfmtLowerRoman);

    const TDVRTFListOverrideTable97& overrides = reader.ListOverrideTable();
    ASSERT_EQ(overrides.Count(), 2);
    // ListIndex is the position of the list with the override's \listid, so 7 is the second list
    // and 42 the first; Number is the \ls value.
    EXPECT_EQ(overrides[0].ListIndex, 1);
    EXPECT_EQ(overrides[0].Number, 3);
    EXPECT_EQ(overrides[0].OverrideCount, 1);
    ASSERT_EQ(overrides[0].Count(), 1);
    EXPECT_EQ(overrides[0][0].StartGiven, 1);
    EXPECT_EQ(overrides[0][0].Start, 5);
    EXPECT_EQ(overrides[1].ListIndex, 0);
    // Paragraphs refer to overrides by \ls number: \ls1 resolves to index 1 and \ls3 to index 0.
    EXPECT_EQ(paras["a"].ListOverride, 1);
    EXPECT_EQ(paras["a"].ListLevel, 0);
    EXPECT_EQ(paras["b"].ListOverride, 0);
    EXPECT_EQ(paras["b"].ListLevel, 1);
    EXPECT_EQ(paras["c"].ListOverride, -1); // no override numbered 9
}

TEST(RTFReaderProps, OldStyleNumberingMergesWithTheText)
{
    TDVRTFReader reader(nullptr);
    std::vector<TDVRTFMarkerProperties> markers;
    // Copies the paragraph's numbering at each marker update.
    reader.OnUpdateMarker = [&](TObject*) { markers.push_back(*reader.RTFState().ParaProps().Numbering); };
    const std::string rtf =
        std::string(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}})") + ColorTable +
        R"({\*\pn\pnlvlblt\pnf1\pnindent360\pnhang{\pntxtb \'b7}{\pntxta .}}\cf2\fs40\b a\par})";
    EXPECT_EQ(ReadWith(reader, rtf), 0);
    ASSERT_EQ(markers.size(), 2u); // before and after the break
    const TDVRTFMarkerProperties& marker = markers[0];
    // \pnlvlblt reads as level 11. Colour, size and bold come from the \cf2\fs40\b in effect at
    // the text, merged into the marker; the font stays the \pnf1 given in the \pn group.
    EXPECT_EQ(marker.Level, 11);
    EXPECT_EQ(marker.Indent, 360);
    EXPECT_EQ(marker.Hanging, 1);
    EXPECT_EQ(marker.TextBefore, "\xB7");
    EXPECT_EQ(marker.TextAfter, ".");
    EXPECT_EQ(marker.FontIndex, 1); // given, kept
    EXPECT_EQ(marker.Color, 0xFF0000);
    EXPECT_EQ(marker.FontSize, 20);
    EXPECT_TRUE(marker.Style.Contains(fsBold));
}

TEST(RTFReaderProps, SectionNumberingDefaultsStartALevel)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, TDVRTFParaProperties> paras;
    std::optional<TDVRTFSectionProperties> sectionAtA;
    // \pnseclvl2 sets section defaults for level 2. a's \pn group then selects level 2 and takes
    // them; b's selects level 3, which has none.
    const std::string rtf = std::string(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}{\f2 C;}})") + ColorTable +
                            R"({\*\pnseclvl2\pnucrm\pnstart4\pnindent700\pnf2\pnqc})"
                            R"({\pn\pnf1\pnlvl2\pnb}a\par{\pn\pnlvl3}b\par})";
    EXPECT_EQ(ReadWith(reader, rtf,
                       [&](const TDVRTFReader& r, const std::string& t) {
                           paras[t] = r.RTFState().ParaProps();
                           if (t == "a")
                               sectionAtA = r.RTFState().SectProps();
                       }),
              0);
    ASSERT_TRUE(sectionAtA);
    const TDVRTFSectionProperties& sect = *sectionAtA;
    ASSERT_TRUE(sect.HasDefaultNumbering());
    EXPECT_EQ(sect.DefaultNumbering(2)->ListType, rtfmtUpperRoman);
    EXPECT_EQ(sect.DefaultNumbering(2)->Start, 4);
    ASSERT_TRUE(paras["a"].Numbering.has_value());
    const TDVRTFMarkerProperties& a = *paras["a"].Numbering;
    EXPECT_EQ(a.Level, 2);
    EXPECT_EQ(a.ListType, rtfmtUpperRoman);
    EXPECT_EQ(a.Start, 4);
    EXPECT_EQ(a.Indent, 700);
    // \pnqc reads as alignment 2.
    EXPECT_EQ(a.Alignment, 2);
    // The default gave the font, so its font wins over the one read before \pnlvl.
    EXPECT_EQ(a.FontIndex, 2);
    EXPECT_TRUE(a.Style.Contains(fsBold));
    // A level without defaults keeps what the group gave.
    const TDVRTFMarkerProperties& b = *paras["b"].Numbering;
    EXPECT_EQ(b.Level, 3);
    EXPECT_EQ(b.ListType, rtfmtDecimal);
}

TEST(RTFReaderProps, FieldInstructionIsReadableDuringTheResult)
{
    TDVRTFReader reader(nullptr);
    std::map<std::string, std::string> instructions;
    EXPECT_EQ(ReadWith(reader,
                       R"({\rtf1{\field{\*\fldinst{ HYPERLINK "http://x/\u269?" }}{\fldrslt link}} after})",
                       [&](const TDVRTFReader& r, const std::string& t) {
                           instructions[t] = r.RTFState().FieldInstruction;
                       }),
              0);
    EXPECT_EQ(instructions["link"], " HYPERLINK \"http://x/č\" ");
    EXPECT_EQ(instructions[" after"], "");
}

// The instruction is UTF-8 whatever the document's code page: its escaped characters, 8-bit ones in
// the code page, and unescaped UTF-8 as some writers leave a link's target.
TEST(RTFReaderProps, FieldInstructionKeepsEveryLetter)
{
    struct Case {
        const char* rtf;
        const char* instruction;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"({\rtf1\ansi\ansicpg1252{\field{\*\fldinst HYPERLINK "\u269?\u367?"}{\fldrslt x}}})",
              "HYPERLINK \"čů\""},
             {R"({\rtf1\ansi\ansicpg1252{\field{\*\fldinst HYPERLINK "m\u283?\u345?en\'ed"}{\fldrslt x}}})",
              "HYPERLINK \"měření\""},
             {"{\\rtf1\\ansi\\ansicpg1252{\\field{\\*\\fldinst HYPERLINK \"m\xC4\x9B\xC5\x99"
              "en\xC3\xAD\"}"
              "{\\fldrslt x}}}",
              "HYPERLINK \"měření\""},
             {R"({\rtf1\ansi\ansicpg1250{\field{\*\fldinst HYPERLINK "\'e8\'f9"}{\fldrslt x}}})",
              "HYPERLINK \"čů\""},
             {R"({\rtf1\ansi\ansicpg1252{\field{\*\fldinst HYPERLINK "caf\'e9"}{\fldrslt x}}})",
              "HYPERLINK \"café\""},
         }) {
        SCOPED_TRACE(c.rtf);
        TDVRTFReader reader(nullptr);
        std::string seen;
        EXPECT_EQ(ReadWith(reader, c.rtf,
                           [&](const TDVRTFReader& r, const std::string&) {
                               seen = r.RTFState().FieldInstruction;
                           }),
                  0);
        EXPECT_EQ(seen, c.instruction);
    }
}

TEST(RTFReaderProps, SymbolFieldGivesOneCharacterInItsFont)
{
    TDVRTFReader reader(nullptr);
    std::vector<std::string> seen;
    // SYMBOL 183 with its \f and \s switches gives a single 0xB7 byte in the Symbol font at size
    // 14, in the same units where \fs20 gives 10. The empty result adds no run, and b is back in
    // the surrounding formatting.
    EXPECT_EQ(ReadWith(reader,
                       R"({\rtf1\fs20 a{\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 14}{\fldrslt }}b})",
                       [&](const TDVRTFReader& r, const std::string& t) {
                           const TDVRTFCharProperties& chars = r.RTFState().CharProps();
                           seen.push_back(t + "|" + chars.SymbolFontName + "|" + std::to_string(chars.Size));
                       }),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a||10", "\xB7|Symbol|14", "b||10"}));
}

TEST(RTFReaderProps, IncludePictureStaysInsideTheBaseFolder)
{
    namespace fs = std::filesystem;
    // The tree holds base/sub/p.bmp under the base folder, outside.bmp beside it, and
    // base/link.bmp, a symlink to outside.bmp. Removing the tree first keeps an earlier run's
    // files from affecting this one.
    const fs::path root = fs::path(QVX_TEST_BINARY_DIR) / "includepicture";
    fs::remove_all(root);
    fs::create_directories(root / "base" / "sub");
    TBitmap bitmap(3, 2);
    bitmap.SaveToFile((root / "base" / "sub" / "p.bmp").string());
    bitmap.SaveToFile((root / "outside.bmp").string());
    fs::create_symlink(root / "outside.bmp", root / "base" / "link.bmp");
    const std::string base = (root / "base").string();

    struct Case {
        std::string name;
        std::string base;
        bool loaded;
    };
    // Only names that resolve to an existing file under base load; four RTF backslashes become a
    // single separator, and forward slashes work too. An empty base, climbing above base, an
    // absolute path, a symlink leading out, a URL, a drive path or a missing file all fall back to
    // the result's picture.
    for (const Case& c : std::vector<Case>{
             {R"(sub\\\\p.bmp)", base, true},
             {"sub/p.bmp", base, true},
             {"sub/p.bmp", "", false},
             {R"(sub\\\\..\\\\..\\\\outside.bmp)", base, false},
             {"../outside.bmp", base, false},
             {(root / "outside.bmp").string(), base, false},
             {"link.bmp", base, false},
             {"http://example.invalid/p.bmp", base, false},
             {"C:\\\\p.bmp", base, false},
             {"missing.bmp", base, false},
         }) {
        TRTFReadOptions options;
        options.Setup = [&](TDVRTFReader& reader) { reader.BasePath = c.base; };
        // The field's result holds the same picture, which is not reported again.
        const std::string rtf = "{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"" + c.name +
                                "\" \\\\* MERGEFORMAT}{\\fldrslt{\\pict\\pngblip 00}}}}";
        const TRTFReadOutcome outcome = ReadRTF(rtf, options);
        EXPECT_EQ(outcome.Code, 0) << c.name;
        EXPECT_EQ(JoinLines(outcome.Events),
                  c.loaded ? "picture file - TBitmap\n" : "picture png 0x0 TUndecodedPicture 1\n")
            << c.name << " in " << c.base;
    }
    fs::remove_all(root);
}
