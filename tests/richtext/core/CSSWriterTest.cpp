/*
 * Checks the CSS text the writer makes from a style sheet built with a null owner. Each test first
 * changes the fixture's sheet: text styles, paragraph styles or the hover colour. It then takes
 * the output from WriteCSSToStream through a memory stream, or from CSSStyleSheetText. The output
 * is either compared whole against lines joined by Lines, or searched for fragments. Those
 * fragments spell out "\r\n" line ends, so they depend on the writer ending every line that way.
 */
#include <gtest/gtest.h>

#include <string>

#include "WriterTestData.h"
#include "platform/base/Stream.h"
#include "richtext/core/CSSWriter.h"
#include "richtext/core/DVStyle.h"

class CSSWriterTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so one test's edits to the sheet never reach
    // another test.
    TDVStyle Sheet{nullptr};
};

TEST_F(CSSWriterTest, DefaultSheet)
{
    TMemoryStream Stream;
    WriteCSSToStream(Sheet, Stream, 0);
    // Style 0 becomes the BODY, TABLE rule with its whole font. The other text styles list only
    // what differs from it; Heading, for example, writes just weight and colour. Jump styles 4 and
    // 5 get both an A and a SPAN selector. Paragraph style 0 is P,UL,OL. Style 1 drops the
    // text-indent it shares with style 0 but still writes padding and margin.
    EXPECT_EQ(Stream.Bytes(), Lines({"/*----------Text Styles----------*/",
                                     "HR { color: #000000}",
                                     "BODY, TABLE /* Normal text */",
                                     "{",
                                     "  font-size: 10pt;",
                                     "  font-family: \"Arial\";",
                                     "  font-style: normal;",
                                     "  font-weight: normal;",
                                     "  color: #000000;",
                                     "  text-decoration: none;",
                                     "}",
                                     "SPAN.DVTS1 /* Heading */",
                                     "{",
                                     "  font-weight: bold;",
                                     "  color: #0000FF;",
                                     "}",
                                     "SPAN.DVTS2 /* Subheading */",
                                     "{",
                                     "  font-weight: bold;",
                                     "  color: #000080;",
                                     "}",
                                     "SPAN.DVTS3 /* Keywords */",
                                     "{",
                                     "  font-style: italic;",
                                     "  color: #800000;",
                                     "}",
                                     "A.DVTS4, SPAN.DVTS4 /* Jump 1 */",
                                     "{",
                                     "  color: #008000;",
                                     "  text-decoration: underline;",
                                     "}",
                                     "A.DVTS5, SPAN.DVTS5 /* Jump 2 */",
                                     "{",
                                     "  color: #008000;",
                                     "  text-decoration: underline;",
                                     "}",
                                     "/*----------Para Styles----------*/",
                                     "P,UL,OL /* Paragraph Style */",
                                     "{",
                                     "  text-align: left;",
                                     "  text-indent: 0px;",
                                     "  padding: 0px 0px 0px 0px;",
                                     "  margin: 0px 0px 0px 0px;",
                                     "}",
                                     ".DVPS1 /* Centered */",
                                     "{",
                                     "  text-align: center;",
                                     "  padding: 0px 0px 0px 0px;",
                                     "  margin: 0px 0px 0px 0px;",
                                     "}"}));
}

TEST_F(CSSWriterTest, OmitDefaultAlignLeavesOutALeftStyleZero)
{
    // The option drops left alignment for paragraph style 0 but keeps the centred style 1.
    const std::string Omitted = CSSStyleSheetText(Sheet, CSSOptionOmitDefaultAlign);
    EXPECT_EQ(Omitted.find("  text-align: left;"), std::string::npos);
    EXPECT_NE(Omitted.find("  text-align: center;"), std::string::npos);
    // Once style 0 is right-aligned its alignment is written again, so the option omits only a
    // left value.
    Sheet.ParaStyles()->Items(0)->SetAlignment(dvaRight);
    EXPECT_NE(CSSStyleSheetText(Sheet, CSSOptionOmitDefaultAlign).find("  text-align: right;"),
              std::string::npos);
}

TEST_F(CSSWriterTest, BorderBackgroundPaddingAndMargin)
{
    // Items(1) is the "Centered" paragraph style, whose rule is searched for below.
    TParaInfo& Para = *Sheet.ParaStyles()->Items(1);
    Para.SetSpaceBefore(10);
    Para.SetSpaceAfter(12);
    Para.SetLeftIndent(20);
    Para.SetRightIndent(8);
    Para.Border()->SetStyle(dvbDouble);
    Para.Border()->SetWidth(2);
    Para.Border()->SetInternalWidth(1);
    Para.Border()->SetColor(clRed);
    Para.Border()->VisibleBorders()->SetAll(true);
    Para.Border()->VisibleBorders()->SetRight(false);
    // The expected numbers fit this reading. Padding takes the larger of the border offset 2 and
    // the background offset on each side, giving 2 2 2 5. Margin is the spacing minus that
    // padding: top 10-2=8, right 8-2=6, bottom 12-2=10, left 20-5=15. The 5px border width equals
    // two lines of width 2 plus the internal width 1.
    Para.Border()->BorderOffsets()->SetAll(2);
    Para.Background()->SetColor(clYellow);
    Para.Background()->BorderOffsets()->SetAll(1);
    Para.Background()->BorderOffsets()->SetLeft(5);
    const std::string CSS = CSSStyleSheetText(Sheet, 0);
    // CSS lists padding and margin in top, right, bottom, left order; the hidden right border
    // shows up as "border-right: none".
    EXPECT_NE(CSS.find(Lines({".DVPS1 /* Centered */", "{", "  text-align: center;",
                              "  border-color: #FF0000;", "  border-style: double;", "  border-width: 5px;",
                              "  border-right: none;", "  background: #FFFF00;",
                              "  padding: 2px 2px 2px 5px;", "  margin: 8px 6px 10px 15px;", "}"})),
              std::string::npos)
        << CSS;
}

TEST_F(CSSWriterTest, JumpsDecorationsAndHover)
{
    // The hover colour produces an A.DVTSn:hover rule for each jump style; text styles without a
    // jump get no hover rule in the default sheet.
    Sheet.SetHoverColor(clRed);
    TFontInfos& Styles = *Sheet.TextStyles();
    // Strike-out plus overline must merge into one text-decoration value, and the hover back
    // colour adds background-color to that style's hover rule.
    Styles.Items(5)->SetStyle({fsStrikeOut});
    Styles.Items(5)->SetStyleEx({dvfsOverline});
    Styles.Items(5)->SetHoverBackColor(clAqua);
    // The added style becomes number 6: a jump with no decoration of its own.
    TFontInfo& Plain = *Styles.Add();
    Plain.SetJump(true);
    const std::string CSS = CSSStyleSheetText(Sheet, 0);
    EXPECT_NE(CSS.find("A.DVTS4:hover { color: #FF0000; }\r\n"), std::string::npos) << CSS;
    EXPECT_NE(CSS.find("  text-decoration: line-through overline;\r\n}\r\nA.DVTS5:hover { color: #FF0000; "
                       "background-color: #00FFFF; }\r\n"),
              std::string::npos);
    // A jump without decoration removes the link's underline.
    const std::string JumpRule = CSS.substr(CSS.find("A.DVTS6, SPAN.DVTS6"));
    EXPECT_NE(JumpRule.find("{\r\n  text-decoration: none;\r\n}"), std::string::npos) << JumpRule;
    // "none" is never written together with other decoration words.
    EXPECT_EQ(CSS.find("none "), std::string::npos);
}

TEST_F(CSSWriterTest, AJumpStyleZeroIsNoBaseForTheOthers)
{
    // A jump style 0 is written as an A/SPAN class like any other jump, so the BODY, TABLE base
    // rule disappears.
    Sheet.TextStyles()->Items(0)->SetJump(true);
    const std::string CSS = CSSStyleSheetText(Sheet, 0);
    EXPECT_NE(CSS.find("A.DVTS0, SPAN.DVTS0 /* Normal text */"), std::string::npos);
    EXPECT_EQ(CSS.find("BODY, TABLE"), std::string::npos);
    // Style 1 writes all of its font: nothing is inherited.
    EXPECT_NE(CSS.find("SPAN.DVTS1 /* Heading */\r\n{\r\n  font-size: 10pt;"), std::string::npos) << CSS;
}

TEST_F(CSSWriterTest, ValuesAgainstABaseStyle)
{
    TFontInfos& Styles = *Sheet.TextStyles();
    // Shift, spacing and caps on style 0 are inherited through BODY, so style 1 has to write them
    // back to their neutral values.
    Styles.Items(0)->SetVShift(30);
    Styles.Items(0)->SetCharSpacing(2);
    Styles.Items(0)->SetStyleEx({dvfsAllCaps});
    // The name goes inside a CSS comment. The expected "a _/ _b_ _ c" shows '*', '<', '>' and '&'
    // each replaced by '_', so the name cannot close the comment.
    Styles.Items(1)->SetStyleName("a */ <b> & c");
    const std::string CSS = CSSStyleSheetText(Sheet, 0);
    // Without a shift of its own a style returns to the baseline; spacing and caps are undone.
    EXPECT_NE(
        CSS.find("SPAN.DVTS1 /* a _/ _b_ _ c */\r\n{\r\n  font-weight: bold;\r\n  color: #0000FF;\r\n"
                 "  letter-spacing: 0px;\r\n  text-transform: none;\r\n  vertical-align: baseline;\r\n}"),
        std::string::npos)
        << CSS;
    TFontInfo& Hostile = *Styles.Add();
    // The quote inside the font name must come out as the CSS hex escape \22 plus a space, so the
    // string stays open and the rest of the name cannot start a new rule.
    Hostile.SetFontName("x\";} BODY {color:red");
    EXPECT_NE(CSSStyleSheetText(Sheet, 0).find("font-family: \"x\\22 ;} BODY {color:red\";"),
              std::string::npos);
}

TEST_F(CSSWriterTest, LineHeightAndWrapping)
{
    TParaInfo& Base = *Sheet.ParaStyles()->Items(0);
    // The line spacing of 150 comes out as "line-height: 150%" in the P,UL,OL rule.
    Base.SetLineSpacing(150);
    TParaInfo& Between = *Sheet.ParaStyles()->Items(1);
    // Space-between spacing cannot be written as a percentage, so style 1 resets it to
    // "line-height: normal"; the no-wrap option adds "white-space: nowrap".
    Between.SetLineSpacingType(dvlsSpaceBetween);
    Between.SetOptions({dvpaoNoWrap});
    const std::string CSS = CSSStyleSheetText(Sheet, 0);
    EXPECT_NE(CSS.find("  text-indent: 0px;\r\n  line-height: 150%;\r\n"), std::string::npos) << CSS;
    EXPECT_NE(CSS.find("  text-align: center;\r\n  line-height: normal;\r\n  white-space: nowrap;\r\n"),
              std::string::npos);
}
