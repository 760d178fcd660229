/*
 * Tests ApplyTextStyleConversion and ApplyParaStyleAtCaret on documents loaded through
 * EditingFixture. ToggleBold swaps text styles 0 and 1, and Styles writes each item's style as
 * digits in a row, one number per item. The checks cover how a selection splits and rejoins items,
 * where the selection lands afterwards, what a two-byte style does to the text, what happens with
 * no selection, and that undo gives back the exact DVF.
 */
#include <gtest/gtest.h>

#include <string>

#include "richtext/core/FontInfo.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

using StyleApply = EditingFixture;

// Swaps styles 0 and 1 in text; the current style follows the same rule.
void ToggleBold(int32_t StyleNo, int32_t /*UserData*/, bool /*AppliedToText*/, int32_t& NewStyleNo)
{
    // Styles other than 0 and 1 map to themselves, so applying the conversion twice gives the
    // start style back.
    NewStyleNo = StyleNo == 0 ? 1 : StyleNo == 1 ? 0 : StyleNo;
}

std::string Styles(const TDVEditDVData& Data)
{
    std::string S;
    for (int32_t i = 0; i < Data.ItemCount(); ++i)
        S += std::to_string(Data.GetItemStyle(i));
    return S;
}

} // namespace

TEST_F(StyleApply, ConvertingCharactersInsideAWordSplitsAndConvertingBackRejoins)
{
    Load({"abcdefg"});
    const std::string Before = Dvf();
    // Offsets 3 to 6 cover "cde". The conversion splits the item into three, and the selection
    // follows the middle item, offsets 1 to 4 of item 1.
    Select(0, 3, 0, 6);
    Data().ApplyTextStyleConversion(0, ToggleBold);
    EXPECT_EQ(Items(), "ab^cde^fg");
    EXPECT_EQ(Styles(Data()), "010");
    ASSERT_EQ(UndoList().GroupCount(), 1);
    EXPECT_EQ(UndoList().LastGroup()->GroupKind, gkTextStyle);
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    Data().GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(StartNo, 1);
    EXPECT_EQ(StartOffs, 1);
    EXPECT_EQ(EndNo, 1);
    EXPECT_EQ(EndOffs, 4);

    // Converting the middle item back to style 0 joins the three items again. Each conversion is
    // one group, so two undos restore the DVF.
    Data().ApplyTextStyleConversion(0, ToggleBold);
    EXPECT_EQ(Items(), "abcdefg");
    EXPECT_EQ(Styles(Data()), "0");
    Undo();
    Undo();
    EXPECT_EQ(Dvf(), Before);
}

TEST_F(StyleApply, BackwardSelectionKeepsItsDirection)
{
    Load({"abcdefg"});
    // The selection runs from offset 6 back to 3. After the split its start stays at the later
    // end, offset 4 of item 1.
    Select(0, 6, 0, 3);
    Data().ApplyTextStyleConversion(0, ToggleBold);
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    Data().GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, false);
    EXPECT_EQ(StartNo, 1);
    EXPECT_EQ(StartOffs, 4);
    EXPECT_EQ(EndNo, 1);
    EXPECT_EQ(EndOffs, 1);
}

TEST_F(StyleApply, ConversionIntoATwoByteStyleConvertsTheText)
{
    // Style 1 is two-byte, so converting the whole of "ab" rewrites the text as two bytes per
    // character and sets dvioUnicode. Undo reverses both.
    Sheet->TextStyles()->Items(1)->SetUnicode(true);
    Load({"ab"});
    Select(0, 1, 0, 3);
    Data().ApplyTextStyleConversion(0, ToggleBold);
    ASSERT_EQ(Data().ItemCount(), 1);
    EXPECT_EQ(Data().GetItemText(0), std::string("a\0b\0", 4));
    EXPECT_NE(Data().GetItemOptions(0) & dvioUnicode, 0);
    Undo();
    EXPECT_EQ(Data().GetItemText(0), "ab");
    EXPECT_EQ(Data().GetItemOptions(0) & dvioUnicode, 0);
}

// With the caret in the empty item, that item and the current style both change to 1. With the
// caret at the end of "ab", the text of item 0 keeps style 0.
TEST_F(StyleApply, WithoutSelectionOnlyAnEmptyItemAndTheCurrentStyleChange)
{
    Load({"ab", ""});
    Caret(1, 1);
    Data().ApplyTextStyleConversion(0, ToggleBold);
    EXPECT_EQ(Styles(Data()), "01");
    EXPECT_EQ(Data().CurTextStyleNo(), 1);
    Caret(0, 2);
    Data().ApplyTextStyleConversion(0, ToggleBold);
    EXPECT_EQ(Styles(Data()), "01");
    EXPECT_EQ(Data().CurTextStyleNo(), 1);
}

TEST_F(StyleApply, ParagraphStyleCoversWholeParagraphsAndUndoRestoresMixedStyles)
{
    Data().AddTextItem("one", 0, 0);
    Data().AddTextItem("two", 0, 1);
    Data().AddTextItem("three", 0, 0);
    Reformat();
    const std::string Before = Dvf();
    // The selection touches the first two paragraphs. The callback maps each one's style, 0 to 1
    // and 1 to 0, and receives UserData 7. The third paragraph is left alone.
    Select(0, 2, 1, 2);
    ASSERT_TRUE(Data().BeginUndoSequence(gkParaStyle, true));
    Data().ApplyParaStyleAtCaret(0, 7, true, [](int32_t ParaNo, int32_t UserData, bool, int32_t& NewParaNo) {
        EXPECT_EQ(UserData, 7);
        NewParaNo = 1 - ParaNo;
    });
    EXPECT_EQ(Data().GetItemPara(0), 1);
    EXPECT_EQ(Data().GetItemPara(1), 0);
    EXPECT_EQ(Data().GetItemPara(2), 0);
    Undo();
    EXPECT_EQ(Dvf(), Before);

    Caret(2, 1);
    ASSERT_TRUE(Data().BeginUndoSequence(gkParaStyle, true));
    // With only a style number and no selection, just the caret's paragraph, item 2, takes style
    // 1.
    Data().ApplyParaStyleAtCaret(1);
    EXPECT_EQ(Data().GetItemPara(2), 1);
    EXPECT_EQ(Data().GetItemPara(0), 0);
}
