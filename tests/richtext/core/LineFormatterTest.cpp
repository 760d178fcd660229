/*
 * Checks how the formatter lays a document's items out into drawing pieces, using fixed font
 * metrics so that every position and size can be worked out by hand. Each test fills the fixture's
 * document, sets widths, flags and paragraph or text styles, and calls Format. It then reads the
 * resulting draw items, jump records, document size and reported area sizes. With the 5-pixel
 * margins seen here, the default width leaves 190 pixels for text, a width of 64 leaves 54 (nine
 * characters of 6) and a width of 40 leaves 30 (five characters). Piece offsets count from 1, and
 * PieceRanges pairs each piece's offset with its length.
 */
#include "richtext/core/LineFormatter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FormattedTestData.h"
#include "platform/graphics/Bitmap.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/UnicodeText.h"

// Measured on the fixed-metrics backend: Arial 10 at 96 dpi has character height 13, cell 15,
// ascent 12, descent 3, external leading 1 and advance 6.

using TRanges = std::vector<std::pair<int32_t, int32_t>>;

// Members are built in declaration order. The fixed-metrics scope comes first so the sheet and
// document are created and measured under it, and Data needs Sheet to be built already.
class FormattingTest : public ::testing::Test {
protected:
    TFixedMetricsScope Fixed;
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Data{Sheet.get()};

    // Piece reads the Index-th draw item and Para the Index-th paragraph style of the fixture's
    // sheet; neither checks the index.
    const TDVDrawLineInfo& Piece(int32_t Index) const { return *Data.DrawItems[Index]; }
    TParaInfo& Para(int32_t Index) { return *Sheet->ParaStyles()->Items(Index); }
    // A picture item of the given size (without its frame).
    void AddPicture(int32_t Width, int32_t Height, int32_t ParaNo = -1)
    {
        // The picture is aligned to the baseline. Its default ParaNo of -1 keeps it on the line of
        // the text before it, as the picture tests show.
        auto* Picture = new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(Width, Height), dvvaBaseline);
        Picture->ParaNo = ParaNo;
        Data.AddItem("", Picture);
    }
};

// With no items nothing is drawn, and the height is just the top and bottom margins (5 + 5). A
// LastFormattedItemNo of -1 shows that no item was formatted.
TEST_F(FormattingTest, EmptyDocumentIsItsMargins)
{
    Data.Format();
    EXPECT_EQ(Data.DrawItems.Count(), 0);
    EXPECT_EQ(Data.DocumentHeight, 10);
    EXPECT_EQ(Data.LastFormattedItemNo, -1);
}

TEST_F(FormattingTest, OneTextPieceAndDocumentHeight)
{
    struct Case {
        TDVDataFlags Flags;
        int32_t Margin;
        int32_t Top;
        int32_t DocumentHeight;
    };
    // The expected heights trace as 5 + 16 + 5 = 26, where the line step includes the 1 of
    // external leading, 5 + 15 + 5 = 25, where it is the 15-pixel cell alone, and 0 + 15 + 0 = 15
    // with no margin. The width 18 is three advances of 6.
    for (auto [Flags, Margin, Top, DocumentHeight] :
         std::initializer_list<Case>{{0x10B, 5, 5, 26}, {0x103, 5, 5, 25}, {0x012, 0, 0, 15}}) {
        Data.Clear();
        Data.Flags = Flags;
        Data.Margin = Margin;
        Data.AddTextItem("abc", 0);
        Data.Format();
        ASSERT_EQ(Data.DrawItems.Count(), 1) << Flags;
        EXPECT_EQ(Piece(0).Left, Margin) << Flags;
        EXPECT_EQ(Piece(0).Top, Top) << Flags;
        EXPECT_EQ(Piece(0).Width, 18) << Flags;
        EXPECT_EQ(Piece(0).Height, 15) << Flags;
        EXPECT_TRUE(Piece(0).FromNewLine);
        EXPECT_EQ(Data.DocumentHeight, DocumentHeight) << Flags;
        // DrawItemNo on the item links it back to its first draw piece.
        EXPECT_EQ(Data.GetItem(0)->DrawItemNo, 0);
    }
}

TEST_F(FormattingTest, WrapsAtBlanksInEightBitAndTwoByteText)
{
    struct Case {
        bool TwoByte;
        TDVDataFlags Flags;
        TRanges Pieces;
    };
    // The 54 pixels of text width hold nine characters, so 'aaaa bbbb' (9) fits and the blank
    // after it decides the break. With 0x10B the blank is left out of the first piece (length 9);
    // with 0x109 it stays in it (length 10). Both resume at offset 11, and the two-byte text must
    // give the same character offsets.
    for (const Case& C : std::initializer_list<Case>{{false, 0x10B, {{1, 9}, {11, 4}}},
                                                     {true, 0x10B, {{1, 9}, {11, 4}}},
                                                     {false, 0x109, {{1, 10}, {11, 4}}},
                                                     {true, 0x109, {{1, 10}, {11, 4}}}}) {
        Data.Clear();
        Data.Flags = C.Flags;
        Data.Width = 64;
        // Switching the text style to two-byte before the item is added makes the formatter read
        // the item's text as two-byte characters.
        Sheet->TextStyles()->Items(0)->SetUnicode(C.TwoByte);
        Data.AddTextItem(C.TwoByte ? WideToTwoByteText(u"aaaa bbbb cccc") : "aaaa bbbb cccc", 0);
        Data.Format();
        EXPECT_EQ(Data.PieceRanges(), C.Pieces) << C.TwoByte << " " << C.Flags;
        ASSERT_EQ(Data.DrawItems.Count(), 2);
        EXPECT_EQ(Piece(1).Left, 5);
        EXPECT_TRUE(Piece(1).FromNewLine);
        // The second line starts 16 below the first: the 15-pixel cell plus 1 of external leading.
        EXPECT_EQ(Piece(1).Top, Piece(0).Top + 16);
    }
}

TEST_F(FormattingTest, DropsBothBlanksOfADoubleBlankWrap)
{
    // Offsets 10 and 11 are both blanks. Neither ends up in a piece, so the second line begins at
    // 12.
    Data.Width = 64;
    Data.AddTextItem("aaaa bbbb  cccc", 0);
    Data.Format();
    EXPECT_EQ(Data.PieceRanges(), (TRanges{{1, 9}, {12, 4}}));
}

TEST_F(FormattingTest, CutsWhatDoesNotFitAtALineStart)
{
    struct Case {
        int32_t Size;
        const char* Text;
        TRanges Pieces;
    };
    // Text width 30 holds five characters of Arial 10; a character of Arial 40 (26 wide) does not
    // fit, and each piece takes one anyway.
    for (const Case& C :
         std::initializer_list<Case>{{10, "abcdefghijkl", {{1, 5}, {6, 5}, {11, 2}}},
                                     {10, "ab abcdefghijkl", {{1, 3}, {4, 5}, {9, 5}, {14, 2}}},
                                     {40, "abc", {{1, 1}, {2, 1}, {3, 1}}}}) {
        // In the second case the first line breaks after the blank of 'ab ' (offsets 1 to 3). The
        // unbroken rest is then cut every five characters from offset 4.
        Data.Clear();
        Data.Flags = 0x109;
        Data.Width = 40;
        Sheet->TextStyles()->Items(0)->SetSize(C.Size);
        Data.AddTextItem(C.Text, 0);
        Data.Format();
        EXPECT_EQ(Data.PieceRanges(), C.Pieces) << C.Text;
    }
}

TEST_F(FormattingTest, NextItemStartsANewLineWhenTheLineIsFull)
{
    // 'abcde' fills the 30-pixel line exactly, so the next item cannot add even its blank and
    // moves down.
    Data.Width = 40;
    Data.AddTextItem("abcde", 0);
    Data.AddTextItem(" fg", 0);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    EXPECT_TRUE(Piece(1).FromNewLine);
    // The wrapped line does not begin with the blank.
    EXPECT_EQ(Piece(1).Offs, 2);
    EXPECT_EQ(Piece(1).Length, 2);
}

TEST_F(FormattingTest, ExplicitLineBreakKeepsItsLeadingBlank)
{
    // A forced break, unlike a wrap, keeps the blank at offset 1, and the piece holds all three
    // characters.
    Data.AddTextItem("ab", 0);
    Data.AddTextItem(" cd", 0);
    Data.GetItem(1)->SetLineBreakBefore(true);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    EXPECT_TRUE(Piece(1).FromNewLine);
    EXPECT_EQ(Piece(1).Offs, 1);
    EXPECT_EQ(Piece(1).Length, 3);
}

TEST_F(FormattingTest, PieceAfterAMarkerStaysOnItsLine)
{
    // The list has one decimal level: the marker text is the counter and a dot, with a left indent
    // of 30 and no first-line offset.
    TDVListInfo& List = *Sheet->ListStyles()->Add();
    TDVListLevel& Level = *List.Levels()->Add();
    Level.SetListType(dvlstDecimal);
    Level.SetFormatString("%0:s.");
    Level.SetLeftIndent(30);
    Level.SetFirstIndent(0);
    // The document is at least as wide as the marker's indent, the marker and a text item's minimum
    // (80); a character of Arial 80 (53 wide) fits neither beside the marker nor on a line of its own.
    Sheet->TextStyles()->Items(1)->SetSize(80);
    Data.Width = 40;
    // The marker is for list 0, level 0, with no explicit start and no reset. The text after it
    // uses style 1, the size-80 one.
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
    Data.AddTextItem("ab", 1, -1);
    Data.Format();
    // TextWidth is raised to 80 even though a width of 40 would give 30.
    ASSERT_EQ(Data.TextWidth, 80);
    ASSERT_EQ(Data.DrawItems.Count(), 3);
    EXPECT_EQ(Piece(0).Left, 5);
    EXPECT_EQ(Piece(0).Width, 30);
    // One character goes beside the marker anyway; later lines hang at the level's indent.
    EXPECT_FALSE(Piece(1).FromNewLine);
    EXPECT_EQ(Piece(1).Left, 35);
    EXPECT_EQ(Piece(1).Length, 1);
    EXPECT_TRUE(Piece(2).FromNewLine);
    EXPECT_EQ(Piece(2).Left, 35);
}

TEST_F(FormattingTest, JustifiesAllButTheLastLine)
{
    Para(0).SetAlignment(dvaJustify);
    Data.Width = 63;
    Data.AddTextItem("aa bb cc dd", 0);
    Data.Format();
    struct Expected {
        int32_t Offs, Length, Left, Width, ExtraWidth;
        bool FromNewLine;
    };
    // The text width is 53. The first line holds 'aa bb cc' (48), and its 5 spare pixels go to the
    // two blanks as 2 and 3. Each share is carried in the ExtraWidth of the piece that starts with
    // that blank, so ' bb' is 18 + 2, ' cc' is 18 + 3, and the line ends at 5 + 53 = 58. The blank
    // at offset 9 is dropped, and the last line, 'dd', is not stretched.
    const std::vector<Expected> Pieces{
        {1, 2, 5, 12, 0, true}, {3, 3, 17, 20, 2, false}, {6, 3, 37, 21, 3, false}, {10, 2, 5, 12, 0, true}};
    ASSERT_EQ(Data.DrawItems.Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const Expected& E = Pieces[static_cast<size_t>(i)];
        EXPECT_EQ(Piece(i).Offs, E.Offs) << i;
        EXPECT_EQ(Piece(i).Length, E.Length) << i;
        EXPECT_EQ(Piece(i).Left, E.Left) << i;
        EXPECT_EQ(Piece(i).Width, E.Width) << i;
        EXPECT_EQ(Piece(i).ExtraWidth, E.ExtraWidth) << i;
        EXPECT_EQ(Piece(i).FromNewLine, E.FromNewLine) << i;
    }
    EXPECT_EQ(Piece(2).Left + Piece(2).Width, 58);
}

TEST_F(FormattingTest, JustifiedLineWithoutBlanksKeepsItsWidth)
{
    // 'abcde' fills the first 30-pixel line with no blank to stretch, so it stays 30 wide; 'fg'
    // makes the second piece.
    Para(0).SetAlignment(dvaJustify);
    Data.Width = 40;
    Data.AddTextItem("abcdefg", 0);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    EXPECT_EQ(Piece(0).Width, 30);
    EXPECT_EQ(Piece(0).ExtraWidth, 0);
}

TEST_F(FormattingTest, AlignsRightAndCentre)
{
    struct Case {
        TDVAlignment Alignment;
        int32_t Left;
    };
    // Text width 190, "abc" 18 wide: 172 pixels to spare.
    for (auto [Alignment, Left] :
         std::initializer_list<Case>{{dvaLeft, 5}, {dvaRight, 177}, {dvaCenter, 91}}) {
        // Right alignment gives 5 + 172 = 177, and centring gives 5 + 172 / 2 = 91.
        Data.Clear();
        Para(0).SetAlignment(Alignment);
        Data.AddTextItem("abc", 0);
        Data.Format();
        EXPECT_EQ(Piece(0).Left, Left) << Alignment;
    }
}

TEST_F(FormattingTest, IndentsAndParagraphSpacing)
{
    // This is a second paragraph style; ParaNo is its index, the last in the collection.
    TParaInfo& Indented = *Sheet->ParaStyles()->Add();
    Indented.SetLeftIndent(10);
    Indented.SetFirstIndent(20);
    Indented.SetSpaceBefore(4);
    Indented.SetSpaceAfter(6);
    const int32_t ParaNo = Sheet->ParaStyles()->Count() - 1;
    Data.Width = 100;
    Data.AddTextItem("x", 0, 0);
    // A width of 100 leaves 90 for text, less 30 of indents on the first line. Those sixty pixels
    // hold 'aaaaaaaaaa', and 'bbb' wraps to the left indent.
    Data.AddTextItem("aaaaaaaaaa bbb", 0, ParaNo);
    Data.AddTextItem("y", 0, 0);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 4);
    // The first line starts at left margin + left indent + first indent; the next at the left indent.
    EXPECT_EQ(Piece(1).Left, 35);
    // Below the one-line paragraph 'x' (16) come the 4 pixels of space before.
    EXPECT_EQ(Piece(1).Top, 5 + 16 + 4);
    EXPECT_EQ(Piece(2).Left, 15);
    // The 6 pixels of space after follow the indented paragraph's last line.
    EXPECT_EQ(Piece(3).Top, Piece(2).Top + 16 + 6);
    // The bottom margin of 5 follows the last line.
    EXPECT_EQ(Data.DocumentHeight, Piece(3).Top + 16 + 5);
}

TEST_F(FormattingTest, LineSpacing)
{
    struct Case {
        TDVLineSpacingType Type;
        int32_t Spacing;
        int32_t Extra;
    };
    // The extra space below each line is worked out as follows: 100% adds nothing, 200% adds a
    // whole 15-pixel cell, 150% adds half of it rounded down to 7, and a 7-pixel space-between
    // adds 7. It follows the last line too, hence the 2 * Extra in the height.
    for (auto [Type, Spacing, Extra] : std::initializer_list<Case>{{dvlsPercent, 100, 0},
                                                                   {dvlsPercent, 200, 15},
                                                                   {dvlsPercent, 150, 7},
                                                                   {dvlsSpaceBetween, 7, 7}}) {
        Data.Clear();
        Para(0).SetLineSpacingType(Type);
        Para(0).SetLineSpacing(Spacing);
        Data.AddTextItem("a", 0, 0);
        Data.AddTextItem("b", 0, 0);
        Data.Format();
        ASSERT_EQ(Data.DrawItems.Count(), 2);
        EXPECT_EQ(Piece(0).ExtraSpaceBelow, Extra) << Spacing;
        EXPECT_EQ(Piece(1).Top, 5 + 16 + Extra) << Spacing;
        EXPECT_EQ(Data.DocumentHeight, 5 + 2 * 16 + 2 * Extra + 5) << Spacing;
    }
}

TEST_F(FormattingTest, BreakHeightFollowsTheVerticalResolution)
{
    struct Case {
        int32_t DeviceY;
        int32_t Height;
    };
    // For both resolutions, the break spans the full text width and pushes the next line down by
    // exactly its own height.
    for (auto [DeviceY, Height] : std::initializer_list<Case>{{96, 11}, {600, 63}}) {
        Data.Clear();
        Data.Resolution.ppiyDevice = DeviceY;
        Data.AddTextItem("a", 0);
        // The break item between the two text items gets a draw piece of its own.
        Data.AddItem("", new TDVBreakItemInfo(&Data));
        Data.AddTextItem("b", 0);
        Data.Format();
        ASSERT_EQ(Data.DrawItems.Count(), 3);
        EXPECT_EQ(Piece(1).Height, Height) << DeviceY;
        EXPECT_EQ(Piece(1).Width, Data.TextWidth);
        EXPECT_EQ(Piece(2).Top, Piece(1).Top + Height) << DeviceY;
    }
}

TEST_F(FormattingTest, RightToLeftParagraphMirrorsItsPieces)
{
    // In a right-to-left paragraph the pieces of one line are mirrored. 'cde' (18) takes the left
    // edge, and 'ab' follows at 5 + 18.
    Para(0).SetBiDiMode(dvbdRightToLeft);
    Data.AddTextItem("ab", 0);
    Data.AddTextItem("cde", 0, -1);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    EXPECT_EQ(Piece(1).Left, 5);
    EXPECT_EQ(Piece(0).Left, 5 + 18);
}

TEST_F(FormattingTest, PicturesSitOnTheBaselineAndRaiseTheLine)
{
    Data.AddTextItem("ab", 0);
    AddPicture(20, 30);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    // The picture (32 high with its frame, descent 1) lifts the line: its bottom less the descent
    // sits on the baseline.
    EXPECT_EQ(Piece(1).Left, 5 + 12);
    EXPECT_EQ(Piece(1).Top, 5);
    EXPECT_EQ(Piece(1).Height, 32);
    // The baseline is 5 + 32 - 1 = 36. The text top is 13 above it, and the document ends at the
    // text's descent of 3 plus the margin of 5.
    const int32_t Baseline = Piece(1).Top + 32 - 1;
    EXPECT_EQ(Piece(0).Top, Baseline - 13);
    EXPECT_EQ(Data.DocumentHeight, Baseline + 3 + 5);
}

TEST_F(FormattingTest, PictureThatDoesNotFitStartsALine)
{
    // The width of 40 leaves 30. 'ab' (12) plus the framed picture does not fit, so the picture
    // opens the next line at the margin.
    Data.Width = 40;
    Data.AddTextItem("ab", 0);
    AddPicture(20, 10);
    Data.Format();
    ASSERT_EQ(Data.DrawItems.Count(), 2);
    EXPECT_TRUE(Piece(1).FromNewLine);
    EXPECT_EQ(Piece(1).Left, 5);
}

TEST_F(FormattingTest, HypertextItemsGetOneJumpIdAcrossLines)
{
    // The items in styles 4 and 5 produce jump records. 'abcdefgh' wraps into two pieces, each
    // with a record sharing Id 0, while 'next' gets Id 1.
    Data.Width = 40;
    Data.AddTextItem("go ", 0);
    Data.AddTextItem("abcdefgh", 4, -1);
    Data.AddTextItem("x", 0, 0);
    Data.AddTextItem("next", 5, 0);
    Data.Format();
    ASSERT_EQ(Data.Jumps.size(), 3u);
    EXPECT_EQ(Data.Jumps[0].Id, 0);
    EXPECT_EQ(Data.Jumps[1].Id, 0);
    EXPECT_EQ(Data.Jumps[2].Id, 1);
    EXPECT_EQ(Data.GetItem(1)->JumpID, 0);
    EXPECT_EQ(Data.GetItem(3)->JumpID, 1);
    EXPECT_EQ(Data.JumpCount, 2);
    // Each jump rectangle copies its piece's position and width and uses the jump cursor.
    for (const TDVJumpInfo& Jump : Data.Jumps) {
        const TDVDrawLineInfo& Source = Piece(Jump.DrawItemNo);
        EXPECT_EQ(Jump.Left, Source.Left);
        EXPECT_EQ(Jump.Top, Source.Top);
        EXPECT_EQ(Jump.Width, Source.Width);
        EXPECT_EQ(Jump.Cursor, crJump);
    }
    // Formatting again with flags 0x10A leaves no jump records, so Format rebuilds the list rather
    // than adding to it.
    Data.Flags = 0x10A;
    Data.Format();
    EXPECT_TRUE(Data.Jumps.empty());
}

TEST_F(FormattingTest, NoWrapParagraphStaysOnOneLine)
{
    // With no-wrap, the whole 14-character paragraph is one piece despite the 30-pixel text width.
    // Its 84 pixels (14 * 6) become the document width.
    Para(0).SetOptions(TDVParaOptions{dvpaoNoWrap});
    Data.Width = 40;
    Data.AddTextItem("aaaa bbbb cccc", 0);
    Data.Format();
    EXPECT_EQ(Data.PieceRanges(), (TRanges{{1, 14}}));
    // The paragraph's width is its minimum width, so the document widens to hold it.
    EXPECT_EQ(Data.DocumentWidth, 84);
}

TEST_F(FormattingTest, TextWidthLimits)
{
    struct Case {
        int32_t Width, MinText, MaxText;
        TDVOptions Options;
        int32_t DocumentWidth, TextWidth;
    };
    // A plain 200 gives 190 of text. MinTextWidth 300 widens both widths to 300. MaxTextWidth 110
    // caps the text at 100 (its value less the margins) while the document keeps 190. A width of
    // 30 leaves 20, and with dvoClientTextWidth the maximum is ignored. The last reported area
    // size is the document width plus both margins, paired with the document height.
    for (const Case& C : std::initializer_list<Case>{{200, 0, 0, {}, 190, 190},
                                                     {200, 300, 0, {}, 300, 300},
                                                     {200, 0, 110, {}, 190, 100},
                                                     {30, 0, 0, {}, 20, 20},
                                                     {200, 0, 110, {dvoClientTextWidth}, 190, 190}}) {
        Data.Clear();
        Data.Width = C.Width;
        Data.MinTextWidth = C.MinText;
        Data.MaxTextWidth = C.MaxText;
        Data.Options = C.Options;
        Data.AddTextItem("a", 0);
        Data.Format();
        EXPECT_EQ(Data.DocumentWidth, C.DocumentWidth) << C.Width << " " << C.MinText << " " << C.MaxText;
        EXPECT_EQ(Data.TextWidth, C.TextWidth) << C.Width << " " << C.MinText << " " << C.MaxText;
        ASSERT_FALSE(Data.AreaSizes.empty());
        EXPECT_EQ(Data.AreaSizes.back(), std::make_pair(C.DocumentWidth + 10, Data.DocumentHeight));
    }
}

TEST_F(FormattingTest, AllCapsMeasuresTheUpperCasedText)
{
    // All-caps text is measured in upper case. With every character 6 wide here, the breaks match
    // those of lower-case text.
    Sheet->TextStyles()->Items(0)->SetStyleEx(TDVFontStyles{dvfsAllCaps});
    Data.Width = 64;
    Data.AddTextItem("aaaa bbbb cccc", 0);
    Data.Format();
    EXPECT_EQ(Data.PieceRanges(), (TRanges{{1, 9}, {11, 4}}));
}
