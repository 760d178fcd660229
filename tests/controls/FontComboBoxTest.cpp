/*
 * Tests the font combo box on a form from ControlsOnFormTest. The box fills its items only once
 * its window exists, with each family's kind bits as the item's object value, sorted and listed
 * once. SetFontName matches names regardless of letter case, and OnChange, counted in Changes,
 * fires only when the selected name actually changes. Option changes refill the list and report a
 * change only when the selected name is lost. Typing and owner drawing are checked through the
 * focused widget and a painted image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <set>
#include <string>

#include "controls/FontComboBox.h"
#include "platform/base/AnsiText.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class FontComboBoxTest : public ControlsOnFormTest {
protected:
    FontComboBoxTest() : ControlsOnFormTest(300, 200) {}

    TFontComboBox* MakeBox(TOwnerDrawComboStyle Style = ocsDropDownList)
    {
        auto* box = Make<TFontComboBox>(10, 10, 200, 22);
        box->SetStyle(Style);
        // Each OnChange increments Changes, which the tests use to check when changes are
        // reported.
        box->OnChange = [this](TObject*) { ++Changes; };
        return box;
    }

    int Changes = 0;
};

TEST_F(FontComboBoxTest, ListsTheFamiliesSortedWithTheirKindBits)
{
    auto* box = MakeBox();
    EXPECT_EQ(box->Items()->Count(), 0); // filled only once the window exists
    Form->Show();
    const int32_t arial = box->Items()->IndexOf("Arial");
    ASSERT_GE(arial, 0);
    // The item's object pointer carries an integer: the font type bits plus NonSymbolFontFlag.
    EXPECT_EQ(reinterpret_cast<intptr_t>(box->Items()->Objects(arial)),
              TRUETYPE_FONTTYPE + NonSymbolFontFlag);
    for (int32_t i = 1; i < box->Items()->Count(); ++i)
        EXPECT_LE(AnsiCompareText(box->Items()->Get(i - 1), box->Items()->Get(i)), 0) << i;
}

// A family that several foundries provide ("Nimbus Sans [urw]", "Nimbus Sans [UKWN]") is listed once,
// by its plain name.
TEST_F(FontComboBoxTest, ListsEachFamilyOnceByItsPlainName)
{
    auto* box = MakeBox();
    Form->Show();
    std::set<std::string> seen;
    for (int32_t i = 0; i < box->Items()->Count(); ++i) {
        const std::string name = box->Items()->Get(i);
        EXPECT_EQ(name.find(" ["), std::string::npos) << name;
        // Names are compared upper-cased, so two entries that differ only in letter case count as
        // a duplicate.
        EXPECT_TRUE(seen.insert(AnsiUpperCase(name)).second) << name << " is listed twice";
    }
}

TEST_F(FontComboBoxTest, ANameInOtherLetterCaseSelectsTheListedFont)
{
    auto* box = MakeBox();
    Form->Show();
    box->SetFontName("courier new");
    EXPECT_EQ(box->FontName(), "Courier New");
    EXPECT_EQ(box->Items()->Get(box->ItemIndex()), "Courier New");
    EXPECT_EQ(Changes, 1);
    // Setting the name already selected raises no OnChange.
    box->SetFontName("Courier New"); // the same name: nothing happens
    EXPECT_EQ(Changes, 1);

    // A font that is not installed: a list selects nothing, an edit field shows the name.
    box->SetFontName("Nepsané Písmo");
    EXPECT_EQ(box->ItemIndex(), -1);
    // With the list style, an unknown name selects no item and FontName becomes empty.
    EXPECT_EQ(box->FontName(), "");
    auto* editable = MakeBox(ocsDropDown);
    // The name is set before the window and items exist; the editable style keeps it as text.
    editable->SetFontName("Bez Fontu");
    Form->Show();
    EXPECT_EQ(editable->FontName(), "Bez Fontu");
    EXPECT_EQ(editable->ItemIndex(), -1);
}

TEST_F(FontComboBoxTest, OptionsFilterTheListAndARefillReportsOnlyALostName)
{
    auto* box = MakeBox();
    Form->Show();
    box->SetFontName("Courier New");
    Changes = 0;
    // The selected font survives the fixed-pitch filter, so the refill reports no change.
    box->SetOptions(TFontListOptions{foFixedPitchOnly});
    EXPECT_LT(box->Items()->IndexOf("Arial"), 0);
    EXPECT_GE(box->Items()->IndexOf("Courier New"), 0);
    EXPECT_EQ(box->FontName(), "Courier New");
    EXPECT_EQ(Changes, 0);

    box->SetOptions(TFontListOptions{});
    box->SetFontName("Arial");
    Changes = 0;
    box->SetOptions(TFontListOptions{foFixedPitchOnly});
    // The selected font is dropped by the refill, so the name is cleared and exactly one change is
    // reported.
    EXPECT_EQ(box->FontName(), "");
    EXPECT_EQ(Changes, 1);

    // The setter adds its flag to the options already set and keeps the others.
    box->SetTrueTypeOnly(true);
    EXPECT_TRUE(box->Options().Contains(foTrueTypeOnly));
    EXPECT_TRUE(box->Options().Contains(foFixedPitchOnly));
}

TEST_F(FontComboBoxTest, TypingAListedNameSelectsItAndReportsAChange)
{
    auto* box = MakeBox(ocsDropDown);
    ShowAndActivate(*Form);
    box->SetFocus();
    // Focus arrives through the event loop, so the test waits for it before typing.
    ProcessUntil([&] { return box->Focused(); });
    for (const char c : std::string("Arial"))
        SendKey(QApplication::focusWidget(), 0, Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(box->FontName(), "Arial");
    EXPECT_EQ(box->Items()->Get(box->ItemIndex()), "Arial");
    // At least one change is required, because each keystroke may report its own.
    EXPECT_GE(Changes, 1);
}

TEST_F(FontComboBoxTest, DrawsTheTrueTypeGlyphBeforeTheName)
{
    auto* box = MakeBox();
    box->SetColor(clWhite);
    Form->Show();
    const int32_t arial = box->Items()->IndexOf("Arial");
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The item is painted into a white 200 by 20 image, so any non-white pixel is ink.
    box->PaintItem(painter, arial, QRect(0, 0, 200, 20), TOwnerDrawState{});
    painter.end();
    auto inkIn = [&](int Left, int Right) {
        for (int x = Left; x < Right; ++x)
            for (int y = 0; y < 20; ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_FALSE(inkIn(0, 2));  // the glyph starts two pixels in
    EXPECT_TRUE(inkIn(2, 18));  // the glyph
    // Columns 18 to 22 are left unchecked as the gap between the glyph and the name.
    EXPECT_TRUE(inkIn(22, 60)); // the name
    EXPECT_GE(box->ItemHeight(), 9);
}

} // namespace
