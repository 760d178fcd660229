/*
 * Checks the RTF reader bridge: how RTF text read into a document turns into items, text and
 * paragraph styles, list styles and markers, tables, pictures and header, footer and footnote
 * documents. Most tests build a TBridgeDocument, read a string that Doc has wrapped in a fixed
 * header, and inspect the items and the sheet. Reads append at the end, so a second read into the
 * same document shows whether styles made by the first are reused. Twips become pixels at 15 per
 * pixel throughout, as in li1440 giving 96. TableAt, CellText and Grid flatten a read table into a
 * string so that whole grids can be compared.
 */
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "richtext/rtf/bridge/RTFStyleMatcher.h"

#include <gtest/gtest.h>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Png.h"
#include "richtext/core/DocView.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"

namespace {

// Font 0 and font 1 are the only numbers defined, so any other \f number refers to no font.
const std::string FontTable = "{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1\\fcharset2 Symbol;}}";

std::string Doc(const std::string& Body)
{
    // Declares code page 1250 and default font 0 around the body; the closing brace ends the
    // document's group.
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0" + FontTable + Body + "}";
}

const TFontInfo& TextStyleOf(TBridgeDocument& D, int32_t ItemNo)
{
    // The style sheet entry of the item's text style.
    return *D.Sheet->TextStyles()->Items(D.Data.GetItemStyle(ItemNo));
}

// Picture data as RTF writes it.
std::string HexOf(const std::string& Bytes)
{
    // Each byte becomes two lowercase digits, high half first: byte 0x3a gives "3a".
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    for (unsigned char Byte : Bytes) {
        Hex += Digits[Byte >> 4];
        Hex += Digits[Byte & 15];
    }
    return Hex;
}

} // namespace

TEST(RTFReaderBridge, SuperscriptReadsBackAsAHalfSizeRaisedStyle)
{
    TBridgeDocument D;
    // \fs is in half-points, so \fs40 is 20-point text; superscript halves it to 10 and raises it,
    // which makes a style that is not one of the standard ones.
    ASSERT_EQ(D.Read(Doc("\\super\\fs40 x"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "x");
    EXPECT_EQ(TextStyleOf(D, 0).Size(), 10);
    EXPECT_EQ(TextStyleOf(D, 0).VShift(), 45);
    EXPECT_FALSE(TextStyleOf(D, 0).Standard());
}

TEST(RTFReaderBridge, EachDistinctFormattingAddsOneStyleOnlyWhenAsked)
{
    struct Case {
        TDVReaderStyleMode mode;
        int32_t added;
    };
    // The same body is read under both modes: only add-if-needed grows the sheet, and by exactly
    // one style for the 15-point Arial look.
    for (auto [mode, added] : std::initializer_list<Case>{{dvrsAddIfNeeded, 1}, {dvrsUseClosest, 0}}) {
        TBridgeDocument D;
        const int32_t before = D.Sheet->TextStyles()->Count();
        ASSERT_EQ(D.Read(Doc("\\f0\\fs30 x\\par y"), mode), 0);
        EXPECT_EQ(D.Sheet->TextStyles()->Count() - before, added) << mode;
        ASSERT_EQ(D.Data.ItemCount(), 2);
        // Both paragraphs have one look and therefore one style; \par makes the second item start
        // a paragraph.
        EXPECT_EQ(D.Data.GetItemStyle(0), D.Data.GetItemStyle(1));
        EXPECT_TRUE(D.Data.IsParaStart(1));
        // A second read of the same formatting reuses what the first added.
        ASSERT_EQ(D.Read(Doc("\\f0\\fs30 z"), mode), 0);
        EXPECT_EQ(D.Sheet->TextStyles()->Count() - before, added) << mode;
    }
}

TEST(RTFReaderBridge, ClosestModeFindsTheNearestExistingStyle)
{
    TBridgeDocument D;
    // Bold text maps onto a bold style ("Heading", the third default) rather than plain text.
    ASSERT_EQ(D.Read(Doc("\\b\\fs20 bold\\b0  plain"), dvrsUseClosest), 0);
    ASSERT_EQ(D.Data.ItemCount(), 2);
    EXPECT_TRUE(TextStyleOf(D, 0).Style().Contains(fsBold));
    EXPECT_FALSE(TextStyleOf(D, 1).Style().Contains(fsBold));
    EXPECT_FALSE(TextStyleOf(D, 0).Jump());
}

TEST(RTFReaderBridge, TextWithoutAFontTableTakesStyleZerosFaceAndTheDefaultCharset)
{
    TBridgeDocument D;
    D.Sheet->TextStyles()->Items(0)->SetFontName("Verdana");
    // \f3 has no font table entry, so the face comes from style 0, set here to Verdana, with the
    // default charset.
    ASSERT_EQ(D.Read("{\\rtf1 \\f3 x}", dvrsAddIfNeeded), 0);
    EXPECT_EQ(TextStyleOf(D, 0).FontName(), "Verdana");
    EXPECT_EQ(TextStyleOf(D, 0).Charset(), DEFAULT_CHARSET);
}

TEST(RTFReaderBridge, LengthsAreClampedBeforeUse)
{
    TBridgeDocument D;
    // 31 680 twips are 2 112 pixels.
    ASSERT_EQ(D.Read(Doc("\\fs99999\\li99999\\ri-99999\\sb99999\\sl-480\\slmult1 x"), dvrsAddIfNeeded), 0);
    EXPECT_EQ(TextStyleOf(D, 0).Size(), 1638);
    const TParaInfo& Para = *D.Sheet->ParaStyles()->Items(D.Data.GetItem(0)->ParaNo);
    EXPECT_EQ(Para.LeftIndent(), 2112);
    EXPECT_EQ(Para.RightIndent(), -2112);
    EXPECT_EQ(Para.SpaceBefore(), 2112);
    EXPECT_EQ(Para.LineSpacing(), 200);
}

TEST(RTFReaderBridge, TheSheetNeverGrowsPastTheStylesItMayHold)
{
    // 3 x 1 638 distinct looks for a sheet that holds 4 096 text styles.
    TBridgeDocument D;
    std::string Body;
    for (const char* Look : {"", "\\b", "\\i"})
        for (int32_t Size = 1; Size <= 1638; ++Size)
            Body += std::string("{") + Look + "\\fs" + std::to_string(2 * Size) + " x}";
    ASSERT_EQ(D.Read(Doc(Body), dvrsAddIfNeeded), 0);
    EXPECT_EQ(D.Sheet->TextStyles()->Count(), MaxRTFReadStyles);
    // Beyond, an existing style is used for each look.
    for (int32_t i = 0; i < D.Data.ItemCount(); ++i)
        ASSERT_LT(D.Data.GetItemStyle(i), MaxRTFReadStyles);
}

TEST(RTFReaderBridge, AllCapsTextReusesAnAllCapsStyleButNeverAnOverlinedOne)
{
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc("\\caps x"), dvrsAddIfNeeded), 0);
    const int32_t Count = D.Sheet->TextStyles()->Count();
    const int32_t Caps = D.Data.GetItemStyle(0);
    EXPECT_TRUE(D.Sheet->TextStyles()->Items(Caps)->StyleEx().Contains(dvfsAllCaps));
    // The same look again: the all-caps style is found, none is added.
    ASSERT_EQ(D.Read(Doc("\\caps y"), dvrsAddIfNeeded), 0);
    EXPECT_EQ(D.Data.GetItemStyle(1), Caps);
    EXPECT_EQ(D.Sheet->TextStyles()->Count(), Count);
    // Overline is no RTF look: style 0 takes its plain text until it is overlined.
    ASSERT_EQ(D.Read(Doc("\\f0\\fs20 z"), dvrsAddIfNeeded), 0);
    EXPECT_EQ(D.Data.GetItemStyle(2), 0);
    // Once style 0 is overlined, the same plain look no longer matches it, and another style is
    // used.
    D.Sheet->TextStyles()->Items(0)->SetStyleEx(D.Sheet->TextStyles()->Items(0)->StyleEx() + dvfsOverline);
    ASSERT_EQ(D.Read(Doc("\\f0\\fs20 z"), dvrsAddIfNeeded), 0);
    EXPECT_NE(D.Data.GetItemStyle(3), 0);
}

TEST(RTFReaderBridge, SpecifiedModeUsesTheGivenStyles)
{
    TBridgeDocument D;
    TDVRTFReaderProperties Props;
    Props.TextStyleMode = dvrsUseSpecified;
    Props.ParaStyleMode = dvrsUseSpecified;
    // Under dvrsUseSpecified every item takes text style 3 and paragraph style 1, whatever the
    // bold, size and alignment words say.
    Props.SetTextStyleNo(3);
    Props.SetParaStyleNo(1);
    ASSERT_EQ(D.Read(Doc("\\b\\fs50 a\\par\\qr b"), Props), 0);
    for (int32_t i = 0; i < D.Data.ItemCount(); ++i) {
        EXPECT_EQ(D.Data.GetItemStyle(i), 3);
        EXPECT_EQ(D.Data.GetItemPara(i), 1);
    }
}

TEST(RTFReaderBridge, NegativeStyleNumbersAreRefused)
{
    TDVRTFReaderProperties Props;
    // Both setters are called through member pointers of the base TDVRTFReading, and each must
    // throw the library's error with this message.
    for (auto Set : {&TDVRTFReading::SetTextStyleNo, &TDVRTFReading::SetParaStyleNo}) {
        try {
            (Props.*Set)(-1);
            ADD_FAILURE() << "no exception";
        } catch (const EDocViewError& Error) {
            EXPECT_STREQ(Error.what(), "Value must not be negative");
        }
    }
    // The refused value leaves the text style number at 0.
    EXPECT_EQ(Props.TextStyleNo(), 0);
}

TEST(RTFReaderBridge, ParagraphsLineBreaksAndPageBreaks)
{
    TBridgeDocument D;
    // \line gives an item with a line break before it in the same paragraph; \par followed by
    // \page gives a new paragraph with a page break before it.
    ASSERT_EQ(D.Read(Doc("a\\line b\\par\\page c"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 3);
    EXPECT_TRUE(D.Data.IsParaStart(0));
    EXPECT_TRUE(D.Data.GetItem(1)->LineBreakBefore());
    EXPECT_TRUE(D.Data.IsParaStart(2));
    EXPECT_TRUE(D.Data.GetItem(2)->PageBreakBefore());

    TBridgeDocument AsParagraphs;
    TDVRTFReaderProperties Props;
    // With LineBreaksAsParagraphs, \line starts a paragraph instead.
    Props.LineBreaksAsParagraphs = true;
    ASSERT_EQ(AsParagraphs.Read(Doc("a\\line b"), Props), 0);
    ASSERT_EQ(AsParagraphs.Data.ItemCount(), 2);
    EXPECT_TRUE(AsParagraphs.Data.IsParaStart(1));
}

TEST(RTFReaderBridge, RunsOfOneStyleMakeOneItemAndParagraphsStayTogetherOutsideTheRoot)
{
    TBridgeDocument D;
    TBridgeTestData Header(D.Sheet.get());
    TDVRTFReaderProperties Props;
    Props.TextStyleMode = dvrsAddIfNeeded;
    Props.HeaderData = &Header;
    const std::string Body = "a{\\plain\\fs24 b}{\\plain\\fs24 c}\\u268?d{\\b e}\\par f";
    // The same body is read once in the header group and once in the root, and both documents must
    // take the same shape.
    ASSERT_EQ(D.Read(Doc("{\\header " + Body + "}" + Body), Props), 0);
    for (TCustomDVData* Data : {static_cast<TCustomDVData*>(&D.Data), static_cast<TCustomDVData*>(&Header)}) {
        std::string shape;
        for (int32_t i = 0; i < Data->ItemCount(); ++i)
            shape += (Data->IsParaStart(i) ? "|" : "/") + std::string(Data->GetItemText(i));
        EXPECT_EQ(shape, "|abc" + std::string("\xC8") + "d/e|f");
    }
}

TEST(RTFReaderBridge, HiddenTextIsDroppedUnlessKeptButItsParagraphBreakStays)
{
    for (bool skip : {true, false}) {
        TBridgeDocument D;
        TDVRTFReaderProperties Props;
        Props.SkipHiddenText = skip;
        // The hidden group lies right after \par, so when it is dropped "b" still starts the
        // second paragraph; when it is kept, the hidden text starts that paragraph and "b" joins
        // its item.
        ASSERT_EQ(D.Read(Doc("a\\par{\\v hidden}b"), Props), 0);
        std::string texts;
        for (int32_t i = 0; i < D.Data.ItemCount(); ++i)
            texts += (D.Data.IsParaStart(i) ? "|" : "") + std::string(D.Data.GetItemText(i));
        EXPECT_EQ(texts, skip ? "|a|b" : "|a|hiddenb") << skip;
    }
}

TEST(RTFReaderBridge, ParagraphFormattingMakesAndReusesParagraphStyles)
{
    TBridgeDocument D;
    const int32_t before = D.Sheet->ParaStyles()->Count();
    // The first two paragraphs share one look, which makes one style that both reuse. The last
    // \pard resets to paragraph style 0.
    ASSERT_EQ(D.Read(Doc("\\pard\\qc\\li1440\\sb300 a\\par\\pard\\qc\\li1440\\sb300 b\\par\\pard c"),
                     dvrsAddIfNeeded),
              0);
    ASSERT_EQ(D.Data.ItemCount(), 3);
    const TParaInfo& Style = *D.Sheet->ParaStyles()->Items(D.Data.GetItemPara(0));
    EXPECT_EQ(Style.Alignment(), dvaCenter);
    // 1440 twips give 96 pixels and 300 twips give 20.
    EXPECT_EQ(Style.LeftIndent(), 96);
    EXPECT_EQ(Style.SpaceBefore(), 20);
    EXPECT_EQ(D.Data.GetItemPara(1), D.Data.GetItemPara(0));
    EXPECT_EQ(D.Data.GetItemPara(2), 0);
    EXPECT_EQ(D.Sheet->ParaStyles()->Count() - before, 1);
}

TEST(RTFReaderBridge, DoubleTopBorderKeepsItsWidths)
{
    // A loop over one mode only; the body runs once.
    for (TDVReaderStyleMode mode : {dvrsAddIfNeeded}) {
        TBridgeDocument D;
        ASSERT_EQ(D.Read(Doc("\\pard\\brdrt\\brdrdb\\brdrw30 a"), mode), 0);
        const TDVBorder& Border = *D.Sheet->ParaStyles()->Items(D.Data.GetItemPara(0))->Border();
        EXPECT_EQ(Border.Style(), dvbDouble);
        // 30 twips give a 2-pixel width.
        EXPECT_EQ(Border.Width(), 2);
        EXPECT_EQ(Border.InternalWidth(), 3);
        EXPECT_TRUE(Border.VisibleBorders()->Top());
        EXPECT_FALSE(Border.VisibleBorders()->Left());
        // Borders lie outside the text: nothing is added to the spaces.
        EXPECT_EQ(D.Sheet->ParaStyles()->Items(D.Data.GetItemPara(0))->SpaceBefore(), 0);
    }
}

TEST(RTFReaderBridge, HeaderAndFooterGoToTheirDocuments)
{
    TBridgeDocument D;
    TBridgeTestData Header(D.Sheet.get()), Footer(D.Sheet.get());
    Header.AddTextItem("old", 0, 0);
    TDVRTFReaderProperties Props;
    Props.HeaderData = &Header;
    Props.FooterData = &Footer;
    // \headery and \footery are in twips; 720 and 1440 are half an inch and an inch, 12.7 and 25.4
    // mm, read back as 13 and 25.
    ASSERT_EQ(D.Read(Doc("\\headery720\\footery1440{\\header head}{\\footer foot}body"), Props), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "body");
    // The read replaces "old" in the header data instead of appending after it.
    ASSERT_EQ(Header.ItemCount(), 1);
    EXPECT_EQ(Header.GetItemText(0), "head");
    ASSERT_EQ(Footer.ItemCount(), 1);
    EXPECT_EQ(Footer.GetItemText(0), "foot");
    EXPECT_EQ(Props.HeaderY, 13);
    EXPECT_EQ(Props.FooterY, 25);
}

TEST(RTFReaderBridge, FootnotesGoToTheirDocumentAndTheirMarksStayInTheText)
{
    // Each \chftn is an automatic footnote mark: the one in the text and the one inside \footnote
    // are both numbered, 1 for the first sentence and 2 for the second.
    const std::string Note =
        "Veta{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Pod carou\\par} a dal.\\par ";
    TBridgeDocument D;
    TBridgeTestData Notes(D.Sheet.get());
    TDVRTFReaderProperties Props;
    Props.TextStyleMode = dvrsAddIfNeeded;
    Props.FootnoteData = &Notes;
    ASSERT_EQ(D.Read(Doc(Note + Note), Props), 0);
    // Both marks stay in the body text as numbers; item 1 is the raised mark's style.
    EXPECT_EQ(D.Data.GetPlainText("", 80, false, true, false, false), "Veta1 a dal.\r\nVeta2 a dal.");
    EXPECT_GT(TextStyleOf(D, 1).VShift(), 0);
    EXPECT_EQ(Notes.GetPlainText("", 80, false, true, false, false), "1 Pod carou\r\n2 Pod carou");
    // Without a footnote document both are dropped, as before.
    TBridgeDocument Plain;
    ASSERT_EQ(Plain.Read(Doc(Note), dvrsAddIfNeeded), 0);
    EXPECT_EQ(Plain.Data.GetPlainText("", 80, false, true, false, false), "Veta a dal.");
}

// "up" and "dn" raise and lower text of the size it has, unlike "super" and "sub" in this engine's RTF.
TEST(RTFReaderBridge, RaisedAndLoweredTextKeepsItsSize)
{
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc("\\fs24 m{\\up8\\fs16 2} H{\\dn2\\fs16 2}O"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 5);
    EXPECT_EQ(TextStyleOf(D, 1).Size(), 8);
    EXPECT_EQ(TextStyleOf(D, 1).VShift(), 50);
    EXPECT_EQ(TextStyleOf(D, 3).Size(), 8);
    EXPECT_LT(TextStyleOf(D, 3).VShift(), 0);
    EXPECT_EQ(TextStyleOf(D, 2).VShift(), 0);
}

TEST(RTFReaderBridge, AFooterStartedInsideTheHeaderAddsToTheHeader)
{
    TBridgeDocument D;
    TBridgeTestData Header(D.Sheet.get()), Footer(D.Sheet.get());
    TDVRTFReaderProperties Props;
    Props.HeaderData = &Header;
    Props.FooterData = &Footer;
    // A footer group nested in the header is read as header text; the footer document stays empty.
    ASSERT_EQ(D.Read(Doc("{\\header head {\\footer inner} tail}body"), Props), 0);
    std::string HeaderText;
    for (int32_t i = 0; i < Header.ItemCount(); ++i)
        HeaderText += Header.GetItemText(i);
    EXPECT_EQ(HeaderText, "head inner tail");
    EXPECT_EQ(Footer.ItemCount(), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "body");
}

TEST(RTFReaderBridge, AFooterWithoutItsDocumentIsDropped)
{
    TBridgeDocument D;
    TBridgeTestData Header(D.Sheet.get());
    TDVRTFReaderProperties Props;
    Props.HeaderData = &Header;
    // With no FooterData the footer group is skipped entirely, and the header and body read
    // normally.
    ASSERT_EQ(D.Read(Doc("{\\footer foot}{\\header head}body"), Props), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "body");
    EXPECT_EQ(Header.GetItemText(0), "head");
}

TEST(RTFReaderBridge, RefusedInsertionEndsTheReadWithTheHandlerError)
{
    TBridgeDocument D;
    // The first insertion is accepted and the second refused; the read stops there and returns the
    // handler's error code, keeping "a".
    D.Data.AcceptedInsertions = 1;
    EXPECT_EQ(D.Read(Doc("a\\par b\\par c"), dvrsAddIfNeeded), 11);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "a");
}

TEST(RTFReaderBridge, InsertsAtTheGivenIndexAndReportsWhereTheBlockStarts)
{
    TBridgeDocument D;
    D.Data.AddTextItem("first", 0, 0);
    D.Data.AddTextItem("last", 0, 0);
    TDVRTFReaderProperties Props;
    TMemoryStream Stream(Doc("x\\par y"));
    // ItemNo is both the insertion index and, on return, where the inserted block starts.
    int32_t ItemNo = 1;
    ASSERT_EQ(Props.ReadRTFFromStream(Stream, &D.Data, ItemNo), 0);
    EXPECT_EQ(ItemNo, 1);
    ASSERT_EQ(D.Data.ItemCount(), 4);
    EXPECT_EQ(D.Data.GetItemText(1), "x");
    EXPECT_EQ(D.Data.GetItemText(2), "y");
    EXPECT_EQ(D.Data.GetItemText(3), "last");

    TMemoryStream Empty("{\\rtf1}");
    ItemNo = 0;
    // A document with no content inserts nothing and reports -1.
    ASSERT_EQ(Props.ReadRTFFromStream(Empty, &D.Data, ItemNo), 0);
    EXPECT_EQ(ItemNo, -1);
}

TEST(RTFReaderBridge, UnicodeTextKeepsItsCharactersInEveryMode)
{
    struct Case {
        TDVReaderUnicode mode;
        bool unicodeStyle;
    };
    for (auto [mode, unicodeStyle] :
         std::initializer_list<Case>{{dvruNoUnicode, false}, {dvruMixed, true}, {dvruOnlyUnicode, true}}) {
        TBridgeDocument D;
        TDVRTFReaderProperties Props;
        Props.UnicodeMode = mode;
        Props.TextStyleMode = dvrsAddIfNeeded;
        ASSERT_EQ(D.Read(Doc("\\uc0\\u268\\u345 "), Props), 0);
        ASSERT_EQ(D.Data.ItemCount(), 1) << mode;
        EXPECT_EQ(TextStyleOf(D, 0).Unicode(), unicodeStyle) << mode;
        // Unicode styles hold two bytes per character, low byte first; dvruNoUnicode keeps the
        // text as one byte per character in code page 1250.
        if (unicodeStyle)
            EXPECT_EQ(D.Data.GetItemText(0), std::string("\x0C\x01\x59\x01", 4)) << mode;
        else
            EXPECT_EQ(D.Data.GetItemText(0), std::string("Čř"_cp1250)) << mode;
    }
}

TEST(RTFReaderBridge, EightBitTextBecomesTwoByteTextOnlyUnderOnlyUnicode)
{
    TBridgeDocument D;
    TDVRTFReaderProperties Props;
    Props.UnicodeMode = dvruOnlyUnicode;
    Props.TextStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(D.Read(Doc("\\'c8a"), Props), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_TRUE(TextStyleOf(D, 0).Unicode());
    // Under dvruOnlyUnicode even 8-bit text from \' is stored as two bytes per character: "a"
    // becomes "a" plus a zero byte.
    EXPECT_EQ(D.Data.GetItemText(0), std::string("\x0C\x01"
                                                 "a\x00",
                                                 4));
}

TEST(RTFReaderBridge, HyperlinksGetTheBasePathOnlyWhenRelative)
{
    struct Case {
        const char* instruction;
        const char* target;
    };
    for (TDVReaderStyleMode mode : {dvrsAddIfNeeded, dvrsUseClosest}) {
        for (auto [instruction, target] :
             std::initializer_list<Case>{{"HYPERLINK \"page.htm\"", "/base/page.htm"},
                                         {"HYPERLINK \"http://a.cz/x\"", "http://a.cz/x"},
                                         {"HYPERLINK \\\\l \"x\"", "#x"}}) {
            TDVStyle Sheet(nullptr);
            Sheet.LoadDefaultTextStyles();
            Sheet.LoadDefaultParaStyles();
            TDocView View(nullptr);
            View.SetStyle(&Sheet);
            std::string seen;
            // The view reports each hyperlink target it reads; the test keeps the last one.
            View.OnReadHyperlink = [&](TCustomDocView*, const std::string& Target, const std::string&,
                                       TDVSaveFormat, int32_t&, TDVTag&, std::string&) { seen = Target; };
            TDVRTFReaderProperties Props;
            Props.TextStyleMode = mode;
            Props.ParaStyleMode = mode;
            Props.BasePath = "/base/";
            TMemoryStream Stream(
                Doc(std::string("{\\field{\\*\\fldinst ") + instruction + "}{\\fldrslt link}} after"));
            int32_t ItemNo = 0;
            ASSERT_EQ(Props.ReadRTFFromStream(Stream, View.DVData(), ItemNo), 0);
            EXPECT_EQ(seen, target) << instruction;
            ASSERT_EQ(View.DVData()->ItemCount(), 2);
            EXPECT_TRUE(Sheet.TextStyles()->Items(View.DVData()->GetItemStyle(0))->Jump()) << instruction;
            EXPECT_FALSE(Sheet.TextStyles()->Items(View.DVData()->GetItemStyle(1))->Jump()) << instruction;
            // Cleared while the view and sheet still exist, before they are destroyed.
            View.DVData()->Clear();
        }
    }
}

TEST(RTFReaderBridge, WordListsBecomeListStylesWithMarkers)
{
    // One list (id 7) with two levels, used through override \ls1. Level 0 is decimal starting at
    // 3, and level 1 is a bullet in font 1.
    const std::string Lists =
        "{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
        "\\li720\\fi-360\\jclisttab\\tx720}"
        "{\\listlevel\\levelnfc23\\leveljc0{\\leveltext\\'01\\u-3913 "
        "?;}{\\levelnumbers;}\\f1\\li1440\\fi-360}"
        "\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Lists + "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 two\\par\\pard\\ls1 three"),
                     dvrsAddIfNeeded),
              0);
    ASSERT_EQ(D.Sheet->ListStyles()->Count(), 1);
    const TDVListInfo& List = *D.Sheet->ListStyles()->Items(0);
    ASSERT_EQ(List.Levels()->Count(), 2);
    EXPECT_EQ(List.Levels()->Items(0)->ListType(), dvlstDecimal);
    EXPECT_EQ(List.Levels()->Items(0)->FormatString(), "%0:s.");
    EXPECT_EQ(List.Levels()->Items(0)->StartFrom(), 3);
    // \li720 gives a 48-pixel left indent, and \fi-360 puts the marker 360 twips, 24 pixels, from
    // the edge.
    EXPECT_EQ(List.Levels()->Items(0)->LeftIndent(), 48);
    EXPECT_EQ(List.Levels()->Items(0)->MarkerIndent(), 24);
    // A Symbol-font bullet in the private range is the 8-bit bullet.
    EXPECT_EQ(List.Levels()->Items(1)->ListType(), dvlstBullet);
    EXPECT_EQ(List.Levels()->Items(1)->FormatString(), "\xB7");

    std::string shape;
    for (int32_t i = 0; i < D.Data.ItemCount(); ++i) {
        const int32_t Style = D.Data.GetItemStyle(i);
        shape += std::string(D.Data.IsParaStart(i) ? "|" : "") +
                 (Style == dvsListMarker
                      ? "[" + std::to_string(static_cast<TDVMarkerItemInfo*>(D.Data.GetItem(i))->Level) + "]"
                      : std::string(D.Data.GetItemText(i)));
    }
    // Each list paragraph starts with a marker item at its level; \ilvl1 puts "two" at level 1.
    EXPECT_EQ(shape, "|[0]one|[1]two|[0]three");
    EXPECT_EQ(static_cast<TDVMarkerItemInfo*>(D.Data.GetItem(0))->MarkerText, "3.");
    // Item 4 is the marker of "three": level 0 goes on from 3 to 4 past the level-1 paragraph.
    EXPECT_EQ(static_cast<TDVMarkerItemInfo*>(D.Data.GetItem(4))->MarkerText, "4.");
    // A second read reuses the list style it made.
    ASSERT_EQ(D.Read(Doc(Lists + "\\pard\\ls1 four"), dvrsAddIfNeeded), 0);
    EXPECT_EQ(D.Sheet->ListStyles()->Count(), 1);
}

TEST(RTFReaderBridge, ListStartsAndLevelsAreClamped)
{
    const std::string Lists =
        "{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0\\levelstartat99999{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0\\levelstartat-5{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
        "\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
    TBridgeDocument D;
    // Start numbers outside the range are clamped, and \ilvl7 refers to a level the list lacks.
    ASSERT_EQ(D.Read(Doc(Lists + "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl7 deep"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Sheet->ListStyles()->Count(), 1);
    const TDVListInfo& List = *D.Sheet->ListStyles()->Items(0);
    ASSERT_EQ(List.Levels()->Count(), 2);
    EXPECT_EQ(List.Levels()->Items(0)->StartFrom(), 32767);
    // 99999 clamps to 32767 and -5 to 0.
    EXPECT_EQ(List.Levels()->Items(1)->StartFrom(), 0);
    ASSERT_EQ(D.Data.GetItemStyle(2), dvsListMarker);
    // Item 2 is the marker of "deep"; level 7 is cut down to 1, the list's last level.
    EXPECT_EQ(static_cast<TDVMarkerItemInfo*>(D.Data.GetItem(2))->Level, 1);
}

TEST(RTFReaderBridge, AnOverrideThatDoesNotExistGivesNoMarker)
{
    TBridgeDocument D;
    // \ls5 names no override, since the document has no list table, so the paragraph is plain
    // text.
    ASSERT_EQ(D.Read(Doc("\\pard\\ls5 text"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    EXPECT_EQ(D.Data.GetItemText(0), "text");
}

TEST(RTFReaderBridge, OldStyleNumberingGetsAListStyle)
{
    TBridgeDocument D;
    // Old-style \pn numbering: a decimal body level with "." after the number, then a bullet
    // level; \pntext holds only the displayed number.
    ASSERT_EQ(
        D.Read(Doc("{\\pntext 1.}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 one\\par"
                   "{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}\\fi-360\\li720 dot"),
               dvrsAddIfNeeded),
        0);
    // At least one list style is made for each of the two \pn definitions.
    ASSERT_GE(D.Sheet->ListStyles()->Count(), 2);
    ASSERT_EQ(D.Data.GetItemStyle(0), dvsListMarker);
    const auto* First = static_cast<TDVMarkerItemInfo*>(D.Data.GetItem(0));
    ASSERT_GE(First->ListNo, 0);
    EXPECT_EQ(D.Sheet->ListStyles()->Items(First->ListNo)->Levels()->Items(0)->FormatString(), "%0:s.");
    EXPECT_EQ(First->MarkerText, "1.");
}

TEST(RTFReaderBridge, AssignCopiesEveryPublishedProperty)
{
    TDVRTFReaderProperties Source, Target;
    Source.UnicodeMode = dvruMixed;
    Source.TextStyleMode = dvrsAddIfNeeded;
    Source.ParaStyleMode = dvrsUseSpecified;
    Source.IgnorePictures = true;
    Source.UseHypertextStyles = true;
    Source.SetTextStyleNo(2);
    Source.SetParaStyleNo(1);
    Source.SkipHiddenText = false;
    Source.AutoHideTableGridLines = true;
    Source.LineBreaksAsParagraphs = true;
    Source.ConvertHighlight = rtfhlIgnore;
    // Every field set on Source must come across to Target through Assign.
    Target.Assign(&Source);
    EXPECT_EQ(Target.UnicodeMode, dvruMixed);
    EXPECT_EQ(Target.TextStyleMode, dvrsAddIfNeeded);
    EXPECT_EQ(Target.ParaStyleMode, dvrsUseSpecified);
    EXPECT_TRUE(Target.IgnorePictures);
    EXPECT_TRUE(Target.UseHypertextStyles);
    EXPECT_EQ(Target.TextStyleNo(), 2);
    EXPECT_EQ(Target.ParaStyleNo(), 1);
    EXPECT_FALSE(Target.SkipHiddenText);
    EXPECT_TRUE(Target.AutoHideTableGridLines);
    EXPECT_TRUE(Target.LineBreaksAsParagraphs);
    EXPECT_EQ(Target.ConvertHighlight, rtfhlIgnore);
}

TEST(RTFReaderBridge, RegistrationMakesViewersReadThroughTheBridge)
{
    // The factory in place is saved and restored at the end, so later tests see the same
    // registration.
    const TDVRTFReadingFactory Previous = SetRTFReadingFactory(nullptr);
    EXPECT_EQ(CreateRTFReading(), nullptr);
    RegisterRTFReaderBridge();
    const std::unique_ptr<TDVRTFReading> Reading = CreateRTFReading();
    EXPECT_NE(dynamic_cast<TDVRTFReaderProperties*>(Reading.get()), nullptr);
    SetRTFReadingFactory(Previous);
}

TEST(RTFReaderBridge, BrokenInputKeepsWhatWasRead)
{
    TBridgeDocument D;
    // The document is never closed: the read returns 3, yet both paragraphs read before the end
    // are kept.
    EXPECT_EQ(D.Read("{\\rtf1 abc\\par de", dvrsAddIfNeeded), 3);
    std::string texts;
    for (int32_t i = 0; i < D.Data.ItemCount(); ++i)
        texts += std::string(D.Data.GetItemText(i)) + "/";
    EXPECT_EQ(texts, "abc/de/");
}

namespace {

const TDVTableItemInfo* TableAt(TBridgeDocument& D, int32_t ItemNo)
{
    // Null for any item that is not a table.
    return dynamic_cast<const TDVTableItemInfo*>(D.Data.GetItem(ItemNo));
}

std::string CellText(const TDVTableItemInfo& Table, int32_t Row, int32_t Col)
{
    const TDVTableCellData* Cell = Table.GetCell(Row, Col);
    // A slot without a cell of its own, covered by another cell's span, shows as "-".
    if (!Cell)
        return "-";
    std::string Text;
    for (int32_t i = 0; i < Cell->ItemCount(); ++i)
        Text += Cell->GetItemStyle(i) == dvsTable     ? std::string("<table>")
                : Cell->GetItemStyle(i) == dvsPicture ? std::string("<picture>")
                                                      : Cell->GetItemText(i);
    // A span is added only when a cell spans: one row over two columns gives "[1x2]".
    return Text + (Cell->ColSpan > 1 || Cell->RowSpan > 1
                       ? "[" + std::to_string(Cell->RowSpan) + "x" + std::to_string(Cell->ColSpan) + "]"
                       : "");
}

std::string Grid(const TDVTableItemInfo& Table)
{
    // Cells are separated by commas and each row ends in "|": "a,b|c,d|".
    std::string Out;
    for (int32_t r = 0; r < Table.RowCount(); ++r) {
        for (int32_t c = 0; c < Table.ColCount(); ++c)
            Out += CellText(Table, r, c) + (c + 1 < Table.ColCount() ? "," : "");
        Out += "|";
    }
    return Out;
}

} // namespace

TEST(RTFReaderBridge, BoundariesWithinOneTwipAreOneColumn)
{
    struct Case {
        int32_t second;
        int32_t columns;
    };
    for (auto [second, columns] :
         std::initializer_list<Case>{{1000, 2}, {999, 2}, {1001, 2}, {998, 3}, {1002, 3}}) {
        for (TDVReaderStyleMode mode : {dvrsAddIfNeeded, dvrsUseClosest}) {
            TBridgeDocument D;
            const std::string rtf = "\\trowd\\trleft0\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                                    "\\trowd\\trleft0\\cellx" +
                                    std::to_string(second) +
                                    "\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after";
            ASSERT_EQ(D.Read(Doc(rtf), mode), 0);
            // The table and the "after" paragraph, nothing more.
            ASSERT_EQ(D.Data.ItemCount(), 2) << second;
            const TDVTableItemInfo* Table = TableAt(D, 0);
            ASSERT_NE(Table, nullptr);
            EXPECT_EQ(Table->RowCount(), 2);
            EXPECT_EQ(Table->ColCount(), columns) << second;
            EXPECT_EQ(D.Data.GetItemText(1), "after");
        }
    }
}

TEST(RTFReaderBridge, RowsWithOtherLeftEdgesShareTheColumns)
{
    struct Case {
        const char* firstLeft;
        const char* secondLeft;
        const char* grid;
        bool emptyCellBorders;
    };
    // A row starting further right gets an empty cell without borders before it; a row starting
    // further left widens the cells of the rows before over the new column.
    for (auto [firstLeft, secondLeft, grid, emptyCellBorders] : std::initializer_list<Case>{
             {"0", "500", "a[1x2],-,b|,c,d|", false},
             {"500", "0", "a[1x2],-,b|c[1x2],-,d|", true},
             {"0", "1", "a,b|c,d|", true},
         }) {
        TBridgeDocument D;
        const std::string Rtf = std::string("\\trowd\\trleft") + firstLeft +
                                "\\clbrdrl\\brdrs\\cellx1000\\clbrdrl\\brdrs\\cellx2000"
                                "\\pard\\intbl a\\cell b\\cell\\row\\trowd\\trleft" +
                                secondLeft +
                                "\\clbrdrl\\brdrs\\cellx1000\\clbrdrl\\brdrs\\cellx2000"
                                "\\pard\\intbl c\\cell d\\cell\\row";
        ASSERT_EQ(D.Read(Doc(Rtf), dvrsAddIfNeeded), 0);
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr);
        EXPECT_EQ(Grid(*Table), grid) << firstLeft << " " << secondLeft;
        // The borders of cell (1, 0) depend on where it came from: a filler cell added before a
        // row that starts further right has no left border. In the two other cases that cell is
        // one of the read cells, with its \clbrdrl.
        EXPECT_EQ(Table->GetCell(1, 0)->VisibleBorders()->Left(), emptyCellBorders)
            << firstLeft << " " << secondLeft;
    }
}

TEST(RTFReaderBridge, ABoundaryNotRightOfThePreviousTakesTheNextColumn)
{
    struct Case {
        const char* secondRow;
        const char* grid;
    };
    const std::string FirstRow =
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row";
    for (auto [secondRow, grid] : std::initializer_list<Case>{
             // The next column known.
             {"\\trowd\\cellx1000\\cellx900\\cellx3000\\pard\\intbl d\\cell e\\cell f\\cell\\row",
              "a,b,c|d,e,f|"},
             // None known: a new column 1440 twips wide.
             {"\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx2000\\pard\\intbl d\\cell e\\cell f\\cell "
              "g\\cell\\row",
              "a,b,c,|d,e,f,g|"},
         }) {
        TBridgeDocument D;
        ASSERT_EQ(D.Read(Doc(FirstRow + secondRow), dvrsAddIfNeeded), 0);
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr);
        EXPECT_EQ(Grid(*Table), grid) << secondRow;
    }
}

TEST(RTFReaderBridge, MergedAndNestedCellsKeepTheirSpans)
{
    TBridgeDocument D;
    // \clmgf and \clmrg merge the first two cells across, and \clvmgf starts a merge downward that
    // row two's \clvmrg continues.
    const std::string Row1 = "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000"
                             "\\pard\\intbl a\\cell\\cell c\\cell\\row";
    const std::string Row2 = "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
                             "\\pard\\intbl d\\cell e\\cell\\cell\\row";
    // A second-level cell holding "x" inside the first cell of row three, which reads back as a
    // nested table.
    const std::string Nested =
        "\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
        "\\pard\\intbl\\itap1\\cell";
    const std::string Row3 =
        "\\trowd\\cellx1000\\cellx2000\\cellx3000" + Nested + "\\pard\\intbl h\\cell i\\cell\\row";
    ASSERT_EQ(D.Read(Doc(Row1 + Row2 + Row3 + "\\pard end"), dvrsAddIfNeeded), 0);
    ASSERT_GE(D.Data.ItemCount(), 2);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    // "a" spans two columns, "c" spans two rows, the merged-away slots show "-", and row three's
    // first cell holds the nested table.
    EXPECT_EQ(Grid(*Table), "a[1x2],-,c[2x1]|d,e,-|<table>,h,i|");
}

// A cell merged into a wider cell above takes that cell's whole width down: a cell of the row whose
// place it took gives its text to the merged cell, and one that it covers in part keeps the rest.
// A later cell merged into a cell that the merge took in continues the merged cell.
TEST(RTFReaderBridge, ACellWhosePlaceAMergeAboveTookGivesItsTextToTheMergedCell)
{
    struct Case {
        const char* rows;
        const char* grid;
    };
    for (auto [rows, grid] : std::initializer_list<Case>{
             {"\\trowd\\cellx2000\\pard\\intbl a\\cell\\row"
              "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl b\\cell c\\cell\\row",
              "abc[2x2],-|-,-|"},
             {"\\trowd\\cellx2000\\cellx3000\\pard\\intbl a\\cell x\\cell\\row"
              "\\trowd\\clvmrg\\cellx1000\\cellx3000\\pard\\intbl b\\cell c\\cell\\row",
              "ab[2x2],-,x|-,-,c|"},
             {"\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
              "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\pard\\intbl c\\cell x\\cell d\\cell\\row"
              "\\trowd\\cellx1000\\clvmrg\\cellx2000\\cellx3000\\pard\\intbl e\\cell f\\cell g\\cell\\row",
              "a,bxdfg[3x2],-|c,-,-|e,-,-|"},
         }) {
        TBridgeDocument D;
        ASSERT_EQ(D.Read(Doc(rows), dvrsAddIfNeeded), 0);
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr);
        EXPECT_EQ(Grid(*Table), grid) << rows;
    }
}

// The grid joins only whole cells: where a cell merged into the one above would cut a cell of its row
// in two, it stands on its own with its text.
TEST(RTFReaderBridge, AMergedCellThatCannotJoinTheCellAboveStandsOnItsOwn)
{
    TBridgeDocument D;
    // "d" would have to join "b" at 1000 to 3000 twips, but "c" spans 0 to 2000 and would be cut
    // in two, so "d" stays its own cell.
    ASSERT_EQ(D.Read(Doc("\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
                         "\\trowd\\cellx2000\\clvmrg\\cellx3000\\pard\\intbl c\\cell d\\cell\\row"),
                     dvrsAddIfNeeded),
              0);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Grid(*Table), "a,b[1x2],-|c[1x2],-,d|");
}

// Merging drops only a merged cell's empty paragraph: a picture alone in it joins the cell above.
TEST(RTFReaderBridge, APictureAloneInAMergedCellJoinsTheCellAbove)
{
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"
                         "\\trowd\\clvmrg\\cellx1000\\pard\\intbl{\\pict\\jpegblip\\picw4\\pich3 "
                         "00112233}\\cell\\row"),
                     dvrsAddIfNeeded),
              0);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    // The picture moves into "a"'s cell, which spans two rows; the empty paragraph of the merged
    // cell is dropped.
    EXPECT_EQ(Grid(*Table), "a<picture>[2x1]|-|");
}

TEST(RTFReaderBridge, ATableLeftOpenIsFinishedWithItsUnfinishedRowAfterIt)
{
    TBridgeDocument D;
    // The stream ends inside a second row: the read returns 3, finishes the table with its one
    // complete row, and puts the unfinished row's "b" after it as text.
    EXPECT_EQ(D.Read("{\\rtf1 x\\par y\\par\\trowd\\cellx1000\\pard\\intbl "
                     "a\\cell\\row\\trowd\\cellx1000\\pard\\intbl b",
                     dvrsAddIfNeeded),
              3);
    std::string Shape;
    for (int32_t i = 0; i < D.Data.ItemCount(); ++i)
        Shape += D.Data.GetItemStyle(i) == dvsTable ? "[" + Grid(*TableAt(D, i)) + "]"
                                                    : std::string(D.Data.GetItemText(i)) + "/";
    EXPECT_EQ(Shape, "x/y/[a|]b/");
}

TEST(RTFReaderBridge, CellsBeyondTheLastPossibleColumnJoinItsCell)
{
    std::string Row = "\\trowd\\trleft0";
    std::string Cells = "\\pard\\intbl ";
    for (int32_t i = 1; i <= MaxTableColCount + 3; ++i) {
        Row += "\\cellx" + std::to_string(i * 20);
        // Only cells from MaxTableColCount on get text. With 1000 columns those are t1000 to
        // t1003, and the last three join the last column.
        Cells += (i > MaxTableColCount - 1 ? "t" + std::to_string(i) : std::string()) + "\\cell ";
    }
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Row + Cells + "\\row"), dvrsAddIfNeeded), 0);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->ColCount(), MaxTableColCount);
    EXPECT_EQ(CellText(*Table, 0, MaxTableColCount - 1), "t1000t1001t1002t1003");
}

TEST(RTFReaderBridge, RowsBeyondTheSlotsOfOneTableStartANewTable)
{
    // 1 000 columns hold 250 rows; the 251st row starts a second table.
    std::string Row = "\\trowd\\pard\\intbl ";
    for (int32_t c = 0; c < MaxTableColCount; ++c)
        Row += "\\cell";
    Row += "\\row";
    std::string Rtf;
    // The loop runs one time more than the slots hold rows: 250 full rows fill the first table and
    // the 251st starts the second.
    for (int32_t r = 0; r <= MaxTableSlotCount / MaxTableColCount; ++r)
        Rtf += Row;
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Rtf + "\\pard after"), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 3);
    ASSERT_NE(TableAt(D, 0), nullptr);
    ASSERT_NE(TableAt(D, 1), nullptr);
    EXPECT_EQ(TableAt(D, 0)->RowCount(), MaxTableSlotCount / MaxTableColCount);
    EXPECT_EQ(TableAt(D, 1)->RowCount(), 1);
    EXPECT_EQ(TableAt(D, 1)->ColCount(), MaxTableColCount);
    EXPECT_EQ(D.Data.GetItemText(2), "after");
}

// A row definition of many cells at one place that gains a cell after every row, each row with one
// cell of text: one column, one row per row read, each cell with its own text.
TEST(RTFReaderBridge, RowsOfOneCellUnderAGrowingDefinitionKeepOneColumn)
{
    std::string Rtf = "\\trowd";
    // 400 boundaries at the same place, then every row adds one more at 5 twips after its cell;
    // each row has one cell of text.
    for (int32_t i = 0; i < 400; ++i)
        Rtf += "\\cellx1";
    Rtf += "\\intbl ";
    std::string Expected;
    for (int32_t r = 0; r < 300; ++r) {
        Rtf += "x" + std::to_string(r) + "\\cell\\cellx5\\row ";
        Expected += "x" + std::to_string(r) + "|";
    }
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Rtf), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 1);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Grid(*Table), Expected);
    // The row structure must stay consistent even with so many unused boundaries.
    EXPECT_TRUE(Table->Rows().IsWellFormed());
}

TEST(RTFReaderBridge, TableFinishingTakesBordersPaddingAndSpacingFromTheRows)
{
    const std::string Cell = "\\clbrdrl\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrs\\brdrw30\\brdrcf1";
    // Color 1 is red. \trpaddl150 with \trpaddfl3 is a 150-twip padding, 10 pixels, and the
    // 30-twip borders become 2 pixels.
    const std::string Rtf = "{\\colortbl;\\red255\\green0\\blue0;}\\trowd\\trleft0\\trpaddl150\\trpaddfl3" +
                            Cell + "\\cellx1500" + Cell + "\\cellx3000\\pard\\intbl a\\cell b\\cell\\row";
    for (bool collapse : {true, false}) {
        TBridgeDocument D;
        TDVRTFReaderProperties Props;
        Props.CollapseTableSpacing = collapse;
        Props.AutoHideTableGridLines = true;
        ASSERT_EQ(D.Read(Doc(Rtf), Props), 0);
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr);
        EXPECT_EQ(Table->CellBorderStyle, dvtbColor);
        EXPECT_EQ(Table->CellBorderColor, clRed);
        EXPECT_EQ(Table->CellBorderWidth, 2);
        EXPECT_EQ(Table->CellPadding, 10);
        // 1500 twips are 100 pixels, less the padding on both sides.
        EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, 80);
        // CollapseTableSpacing makes both spacings -1; otherwise they are 0.
        EXPECT_EQ(Table->CellHSpacing, collapse ? -1 : 0);
        EXPECT_EQ(Table->CellVSpacing, collapse ? -1 : 0);
        EXPECT_TRUE(Table->Options.Contains(dvtoHideGridLines));
        EXPECT_TRUE(Table->GetCell(0, 0)->VisibleBorders()->Left());
        EXPECT_FALSE(Table->GetCell(0, 0)->VisibleBorders()->Top());
        // Gridlines are hidden by AutoHideTableGridLines, and the table itself gets no color.
        EXPECT_EQ(Table->Color, clNone);
    }
}

TEST(RTFReaderBridge, RowSpacingsGiveTheCellAndBorderSpacings)
{
    // 30 twips are 2 pixels: between rows two spacings of 30, at the edges 15 + 15, per row 45 + 45.
    std::string Rtf;
    for (int32_t r = 0; r < 3; ++r)
        Rtf += "\\trowd\\trspdt" + std::string(r == 0 ? "15" : "30") + "\\trspdb" + (r == 2 ? "15" : "30") +
               "\\trspdl45\\trspdr45\\cellx1500\\pard\\intbl x\\cell\\row";
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Rtf), dvrsAddIfNeeded), 0);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    // Between rows, 30 + 30 twips are 4 pixels; at the top and bottom edges, 15 twips each give 2.
    // Left and right, 45 + 45 twips are 6 pixels for both spacings.
    EXPECT_EQ(Table->CellVSpacing, 4);
    EXPECT_EQ(Table->BorderVSpacing, 2);
    EXPECT_EQ(Table->CellHSpacing, 6);
    EXPECT_EQ(Table->BorderHSpacing, 6);
}

TEST(RTFReaderBridge, TheEnginesOwnSizeWordsAreTakenAsWritten)
{
    // RTF's own words say 3000 twips, 20 % and a 300-twip row; the engine's words win unconverted.
    const std::string Rtf =
        "\\trowd\\trrh300\\trpaddl150\\trwWidth3000\\trftsWidth3\\docviewtbw-40"
        "\\clwWidth1000\\clftsWidth2\\docviewcbw-25\\docviewcbh7\\cellx1500"
        "\\clwWidth0\\docviewcbw90\\docviewcbh0\\cellx3000\\pard\\intbl a\\cell b\\cell\\row";
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc(Rtf), dvrsAddIfNeeded), 0);
    const TDVTableItemInfo* Table = TableAt(D, 0);
    ASSERT_NE(Table, nullptr);
    // The engine's \docview words give the best widths and heights directly, negative meaning
    // percent, overriding the RTF widths (\trwWidth, \clwWidth) and the row height.
    EXPECT_EQ(Table->BestWidth, -40);
    EXPECT_EQ(Table->GetCell(0, 0)->BestWidth, -25);
    EXPECT_EQ(Table->GetCell(0, 0)->BestHeight, 7);
    EXPECT_EQ(Table->GetCell(0, 1)->BestWidth, 90);
    EXPECT_EQ(Table->GetCell(0, 1)->BestHeight, 0);
}

TEST(RTFReaderBridge, RowWidthsInTwipsLoseTheOuterBorderAndTheWidestRowWins)
{
    struct Case {
        const char* rows;
        int32_t width;
    };
    const std::string Cell = "\\cellx1500\\pard\\intbl x\\cell\\row";
    for (auto [rows, width] : std::initializer_list<Case>{
             {"\\trowd\\trwWidth1500\\trftsWidth3", 100},
             {"\\trowd\\trwWidth1500\\trftsWidth3\\trbrdrl\\brdrs\\brdrw30\\trbrdrr\\brdrs\\brdrw30", 96},
             {"\\trowd\\trwWidth1500\\trftsWidth3|\\trowd\\trwWidth3000\\trftsWidth3", 200},
             {"\\trowd\\trwWidth3000\\trftsWidth3|\\trowd\\trwWidth1500\\trftsWidth3", 200},
             {"\\trowd\\trwWidth1500\\trftsWidth2|\\trowd\\trwWidth2500\\trftsWidth2", -50},
             {"\\trowd", 0},
         }) {
        std::string Rtf, Rows = rows;
        // Splits rows at each "|" and adds one cell to each part. The <= test also handles the
        // part after the last "|", where find returns npos and min clamps it to the size.
        for (size_t From = 0; From <= Rows.size();) {
            const size_t To = std::min(Rows.find('|', From), Rows.size());
            Rtf += Rows.substr(From, To - From) + Cell;
            From = To + 1;
        }
        TBridgeDocument D;
        ASSERT_EQ(D.Read(Doc(Rtf), dvrsAddIfNeeded), 0) << rows;
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr) << rows;
        EXPECT_EQ(Table->BestWidth, width) << rows;
    }
}

TEST(RTFReaderBridge, PNGPicturesAreDecodedAndKeepTheirBytes)
{
    QImage Pixels(16, 12, QImage::Format_RGB32);
    Pixels.fill(Qt::green);
    const std::string Bytes = PngCodec::Encode(Pixels);
    const std::string Hex = HexOf(Bytes);
    // As LibreOffice and AbiWord write a picture: in "shppict", with an older copy beside it.
    TBridgeDocument D;
    // The shppict copy is the one read; the older nonshppict copy beside it adds no item.
    ASSERT_EQ(D.Read(Doc("a{\\*\\shppict{\\pict\\pngblip\\picw16\\pich12\\picwgoal960\\pichgoal720 " + Hex +
                         "}}{\\nonshppict{\\pict\\wmetafile8 0100}}b"),
                     dvrsAddIfNeeded),
              0);
    ASSERT_EQ(D.Data.ItemCount(), 3);
    const auto* Picture = dynamic_cast<const TDVGraphicItemInfo*>(D.Data.GetItem(1));
    ASSERT_NE(Picture, nullptr);
    const auto* Png = dynamic_cast<const TPngImage*>(Picture->Graphic.get());
    ASSERT_NE(Png, nullptr);
    // The PNG keeps the bytes it was read from.
    EXPECT_EQ(Png->Data(), Bytes);
    // The 960 x 720 twip goal size is shown as 64 x 48 pixels, not the picture's 16 x 12.
    EXPECT_EQ(Picture->ImageWidth, 64);
    EXPECT_EQ(Picture->ImageHeight, 48);
}

TEST(RTFReaderBridge, PicturesTakeTheirScaledGoalSizeOrAreLeftOut)
{
    TBitmap Bitmap(4, 3);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Bitmap);
    const std::string Hex = HexOf(Jpeg.Data());
    struct Case {
        const char* words;
        bool ignore;
        // The JPEG is 4 x 3 pixels, as \picw and \pich also say.
        int32_t width, height; // -1: no picture; 0: the picture's own size
    };
    for (auto c : std::initializer_list<Case>{
             {"\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley200", false, 48, 96},
             {"\\picscalex200", false, 8, 3},
             // A goal other than the picture's own size is the size it is shown at.
             {"\\picwgoal1440\\pichgoal720", false, 96, 48},
             {"\\picwgoal60\\pichgoal45", false, 0, 0},
             {"\\picwgoal1440", true, -1, -1},
         }) {
        TBridgeDocument D;
        TDVRTFReaderProperties Props;
        Props.IgnorePictures = c.ignore;
        ASSERT_EQ(
            D.Read(Doc(std::string("a{\\pict\\jpegblip\\picw4\\pich3") + c.words + " " + Hex + "}"), Props),
            0);
        if (c.width < 0) {
            EXPECT_EQ(D.Data.ItemCount(), 1) << c.words;
            continue;
        }
        ASSERT_EQ(D.Data.ItemCount(), 2) << c.words;
        const auto* Picture = dynamic_cast<const TDVGraphicItemInfo*>(D.Data.GetItem(1));
        ASSERT_NE(Picture, nullptr);
        EXPECT_EQ(Picture->ImageWidth, c.width) << c.words;
        EXPECT_EQ(Picture->ImageHeight, c.height) << c.words;
        // The picture goes into the paragraph after "a" instead of starting a new one.
        EXPECT_TRUE(D.Data.GetItem(1)->ContinuesPara());
    }
}

// LibreOffice writes a floating picture as a shape whose "pib" property holds it: it is read as the
// picture, where the shape stands and at the shape's size; the shape's other properties are no text, and its
// result for readers without shapes is read only when the shape gave no picture.
TEST(RTFReaderBridge, AShapesPictureIsReadWhereTheShapeStands)
{
    QImage Pixels(16, 12, QImage::Format_ARGB32);
    Pixels.fill(Qt::transparent);
    const std::string Bytes = PngCodec::Encode(Pixels);
    // The pib property holds the PNG, and the shape spans 960 x 720 twips. The shape result's
    // metafile must not be read, since the shape gave a picture.
    const std::string Shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright960\\shpbottom720\\shpwr3"
                              "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw16"
                              "\\pich12 " +
                              HexOf(Bytes) +
                              "}}}{\\sp{\\sn fLine}{\\sv 0}}}{\\shprslt{\\pict\\wmetafile8 0100}}}";
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc("Tvar: " + Shape + " konec."), dvrsAddIfNeeded), 0);
    ASSERT_EQ(D.Data.ItemCount(), 3);
    EXPECT_EQ(D.Data.GetItemText(0), "Tvar: ");
    const auto* Picture = dynamic_cast<const TDVGraphicItemInfo*>(D.Data.GetItem(1));
    ASSERT_NE(Picture, nullptr);
    const auto* Png = dynamic_cast<const TPngImage*>(Picture->Graphic.get());
    ASSERT_NE(Png, nullptr);
    EXPECT_EQ(Png->Data(), Bytes);
    // Shown at the shape's size: 960 x 720 twips.
    EXPECT_EQ(Picture->ImageWidth, 64);
    EXPECT_EQ(Picture->ImageHeight, 48);
    EXPECT_TRUE(Picture->ContinuesPara());
    EXPECT_EQ(D.Data.GetItemText(2), " konec.");

    TBridgeDocument Drawing;
    // A shape with no picture adds no item of its own, and its inner text is not read. Its result
    // "b" is read in place and merges with "a" and "c" into one item.
    ASSERT_EQ(Drawing.Read(Doc("a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt inside\\par}}"
                               "{\\shprslt b}}c"),
                           dvrsAddIfNeeded),
              0);
    ASSERT_EQ(Drawing.Data.ItemCount(), 1);
    EXPECT_EQ(Drawing.Data.GetItemText(0), "abc");
}

// Borders of 1 and 5 twips (as LibreOffice writes HTML tables' borders) are thinner than half a pixel:
// they stay one pixel wide.
TEST(RTFReaderBridge, ThinBordersStayOnePixelWide)
{
    for (const char* Width : {"\\brdrw1", "\\brdrw5"}) {
        // Color 1 is grey, and every side of both cells and the paragraph's bottom border use this
        // width.
        const std::string Side = std::string("\\brdrs") + Width + "\\brdrcf1";
        const std::string Cell =
            "\\clbrdrt" + Side + "\\clbrdrl" + Side + "\\clbrdrb" + Side + "\\clbrdrr" + Side;
        TBridgeDocument D;
        ASSERT_EQ(
            D.Read(Doc("{\\colortbl;\\red128\\green128\\blue128;}\\trowd" + Cell + "\\cellx2000" + Cell +
                       "\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard\\brdrb" + Side + " c\\par"),
                   dvrsAddIfNeeded),
            0);
        const TDVTableItemInfo* Table = TableAt(D, 0);
        ASSERT_NE(Table, nullptr);
        // Both the table's cell borders and the last paragraph's single border come out 1 pixel
        // wide.
        EXPECT_EQ(Table->CellBorderWidth, 1) << Width;
        const TParaInfo& Para = *D.Sheet->ParaStyles()->Items(D.Data.GetItem(D.Data.ItemCount() - 1)->ParaNo);
        EXPECT_EQ(Para.Border()->Style(), dvbSingle) << Width;
        EXPECT_EQ(Para.Border()->Width(), 1) << Width;
    }
}
