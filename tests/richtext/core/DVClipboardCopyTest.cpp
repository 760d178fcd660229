/*
 * Checks what Copy puts on the clipboard for a selection. Plain text is written by default, while
 * Unicode text, a bitmap or RTF are added only when the matching auto-copy option is in
 * Data.Options. Every test starts from a cleared clipboard and a formatted two-item document: the
 * text "abc def" followed by an 8×8 picture.
 */
#include "richtext/core/DVClipboardCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FormattedTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/support/UnicodeText.h"

class ClipboardCopyTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the sheet and the data and destroyed after them.
    TFixedMetricsScope Fixed;
    std::unique_ptr<TDVStyle> Sheet = MakeSheet();
    TTestFormattedData Data{Sheet.get()};

    void SetUp() override
    {
        Clipboard()->Clear();
        Data.AddTextItem("abc def", 0, 0);
        Data.AddItem("", new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(8, 8), dvvaBaseline));
        Data.Format();
    }
};

TEST_F(ClipboardCopyTest, CopiesTheSelectedText)
{
    // Offsets count from 1 before the first character, so 5 to 8 in "abc def" covers "def".
    Data.SetSelectionBoundsRaw(0, 5, 0, 8);
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    EXPECT_EQ(Clipboard()->AsText(), "def");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
}

TEST_F(ClipboardCopyTest, UnicodeTextWhenBothTextFormsAreAsked)
{
    Data.Options = Data.Options + dvoAutoCopyUnicodeText;
    Data.SetSelectionBoundsRaw(0, 1, 0, 4);
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    EXPECT_EQ(Clipboard()->AsWideText(), u"abc");
}

TEST_F(ClipboardCopyTest, NothingSelectedOrNothingAsked)
{
    Clipboard()->SetAsText("before");
    // Nothing is selected yet, so Copy returns true and the earlier text stays on the clipboard.
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    EXPECT_EQ(Clipboard()->AsText(), "before");
    Data.SelectAll();
    // A selection with no copy option left makes Copy return false and write nothing.
    Data.Options = {dvoAllowSelection};
    EXPECT_FALSE(Data.Copy(clNone, nullptr));
    EXPECT_EQ(Clipboard()->AsText(), "before");
}

TEST_F(ClipboardCopyTest, PictureSelectionGivesAnImage)
{
    Data.Options = Data.Options + dvoAutoCopyImage;
    Data.SetSelectionBoundsRaw(1, 0, 1, 1);
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    // This selection runs from inside the text into the picture, so it is not the picture alone
    // and CopyImage returns false.
    Data.SetSelectionBoundsRaw(0, 1, 1, 1);
    EXPECT_FALSE(Data.CopyImage());
}

TEST_F(ClipboardCopyTest, RichTextOfTheSelectionJoinsTheText)
{
    const uint16_t RTF = RegisterClipboardFormat("Rich Text Format");
    Data.SetSelectionBoundsRaw(0, 5, 0, 8);
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    EXPECT_FALSE(Clipboard()->HasFormat(RTF));
    Data.Options = Data.Options + dvoAutoCopyRTF;
    EXPECT_TRUE(Data.Copy(clNone, nullptr));
    const std::string Bytes = Clipboard()->GetAsBytes(RTF);
    // An rfind from position 0 is a prefix test: the RTF data must start with its header.
    EXPECT_EQ(Bytes.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(Bytes.find("def"), std::string::npos);
    EXPECT_EQ(Bytes.find("abc"), std::string::npos);
    // The other forms stay beside it.
    EXPECT_EQ(Clipboard()->AsText(), "def");
}
