/*
 * Checks the colour combo box on a form: its sixteen colour items, with names from ColorNames
 * where given and standard names otherwise, and how ColorValue, ItemIndex and Text follow each
 * other for listed and unlisted colours. It also checks the OnChange count, keyboard selection,
 * item height after renaming and font changes, and the painting of one item. Each test builds its
 * box through MakeBox, which counts every OnChange call in Changes, and shows the form before
 * checking the widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "controls/ColorComboBox.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Canvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class ColorComboBoxTest : public ControlsOnFormTest {
protected:
    ColorComboBoxTest() : ControlsOnFormTest(300, 200) {}

    // Places the box at 10,10 with 160 by 22 pixels, applies the style, and hooks OnChange to the
    // counter the tests compare against.
    TColorComboBox* MakeBox(TOwnerDrawComboStyle Style = ocsDropDownList)
    {
        auto* box = Make<TColorComboBox>(10, 10, 160, 22);
        box->SetStyle(Style);
        box->OnChange = [this](TObject*) { ++Changes; };
        return box;
    }

    // Incremented by the OnChange handler installed in MakeBox; tests reset it when setup changes
    // should not count.
    int Changes = 0;
};

TEST_F(ColorComboBoxTest, ListsTheSixteenColoursWithTheMainWindowsNamesAndStandardFallbacks)
{
    auto* box = MakeBox();
    // The main window's names, with the seventh left empty: it falls back to the standard name.
    const std::vector<std::string> names = {"Černá"_cp1250,
                                            "Hnědá"_cp1250,
                                            "Zelená"_cp1250,
                                            "Tmavožlutá"_cp1250,
                                            "Tmavomodrá"_cp1250,
                                            "Fialová"_cp1250,
                                            "",
                                            "Šedá"_cp1250,
                                            "Stříbrná"_cp1250,
                                            "Červená"_cp1250,
                                            "Světle zelená"_cp1250,
                                            "Žlutá"_cp1250,
                                            "Modrá"_cp1250,
                                            "Růžová"_cp1250,
                                            "Tyrkysová"_cp1250};
    // Fifteen names for sixteen colours: the last item keeps its standard name, so item 15 reads
    // White below.
    for (const std::string& name : names)
        box->ColorNames()->Add(name);
    Form->Show();

    ASSERT_EQ(box->Items()->Count(), 16);
    struct Case {
        int32_t Index;
        std::string Text;
        TColor Color;
    };
    for (const Case& c : std::vector<Case>{{0, "Černá"_cp1250, RGB(0, 0, 0)},
                                           {1, "Hnědá"_cp1250, RGB(128, 0, 0)},
                                           {6, "Teal", RGB(0, 128, 128)},
                                           {8, "Stříbrná"_cp1250, RGB(192, 192, 192)},
                                           {14, "Tyrkysová"_cp1250, RGB(0, 255, 255)},
                                           {15, "White", RGB(255, 255, 255)}}) {
        EXPECT_EQ(box->Items()->Get(c.Index), c.Text) << c.Index;
        // Each item's object slot holds its colour value cast to a pointer, so it is read back as
        // an integer.
        EXPECT_EQ(reinterpret_cast<intptr_t>(box->Items()->Objects(c.Index)), c.Color) << c.Index;
    }
    // The wrapped Qt widget must agree with the control's own item list.
    auto* widget = qobject_cast<QComboBox*>(box->Widget());
    EXPECT_EQ(widget->count(), 16);
}

TEST_F(ColorComboBoxTest, AColourOutsideTheListLeavesNoSelectionButKeepsTheValue)
{
    auto* box = MakeBox();
    Form->Show();
    box->SetColorValue(clRed);
    // With no names added the standard names are used; red is the tenth colour, index 9, and
    // selecting it counts one change.
    EXPECT_EQ(box->ItemIndex(), 9);
    EXPECT_EQ(box->Text(), "Red");
    EXPECT_EQ(Changes, 1);

    const TColor skyBlue = RGB(166, 202, 240);
    // A colour not among the sixteen clears the selection and, in a drop-down list, the text, yet
    // ColorValue still answers it and the change is counted.
    box->SetColorValue(skyBlue);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(box->ColorValue(), skyBlue);
    EXPECT_EQ(Changes, 2);

    // Setting the same listed colour again changes nothing.
    box->SetColorValue(clRed);
    // From sky blue to red is the third change; the repeat finds red already set and fires no
    // OnChange, so the count stays 3.
    box->SetColorValue(clRed);
    EXPECT_EQ(Changes, 3);
}

TEST_F(ColorComboBoxTest, AnEditFieldShowsTheNameOfAnUnlistedColourAndReadsTypedNamesAndNumbers)
{
    // ocsDropDown gives the box an edit field, which can show a name for a colour that has no
    // item.
    auto* box = MakeBox(ocsDropDown);
    Form->Show();
    box->SetColorValue(clBtnFace);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "BtnFace");
    EXPECT_EQ(box->ColorValue(), clBtnFace);

    box->SetText("Navy");
    EXPECT_EQ(box->ColorValue(), RGB(0, 0, 128));
    // A number typed into the field is read as the colour value itself.
    box->SetText("255");
    EXPECT_EQ(box->ColorValue(), 255);
    // An unreadable name yields clBtnFace, not the 255 set just before.
    box->SetText("nic");
    EXPECT_EQ(box->ColorValue(), clBtnFace);
}

TEST_F(ColorComboBoxTest, TheUsersChoiceSetsTheColourAndReportsOneChange)
{
    auto* box = MakeBox();
    box->SetColorValue(clBlack);
    // Reset after setup so only the key press is counted.
    Changes = 0;
    ShowAndActivate(*Form);
    box->SetFocus();
    ProcessUntil([&] { return box->Focused(); });
    // Down from black at index 0 moves to brown at index 1, which must set the colour and fire
    // exactly one change.
    SendKey(box->Widget(), Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->ColorValue(), RGB(128, 0, 0));
    EXPECT_EQ(Changes, 1);
}

TEST_F(ColorComboBoxTest, RenamingKeepsTheColourAndTheItemHeightFollowsTheFont)
{
    auto* box = MakeBox();
    Form->Show();
    box->SetColorValue(RGB(0, 0, 255));
    // Thirteen names cover items 0 to 12; blue stays selected at index 12 under its new name.
    box->ColorNames()->SetCommaText("a,b,c,d,e,f,g,h,i,j,k,l,Modra");
    EXPECT_EQ(box->Items()->Get(12), "Modra");
    EXPECT_EQ(box->ItemIndex(), 12);
    EXPECT_EQ(box->ColorValue(), RGB(0, 0, 255));

    // On the fixed metrics a -13 font is 15 pixels high: items are one more.
    box->Font()->SetHeight(-13);
    EXPECT_EQ(box->ItemHeight(), 16);
    box->Font()->SetHeight(-4);
    // A very small font still gives items at least 9 pixels.
    EXPECT_GE(box->ItemHeight(), 9);
}

TEST_F(ColorComboBoxTest, DrawsASwatchInAFrameAndTheNameBesideIt)
{
    auto* box = MakeBox();
    box->SetColor(clWhite);
    Form->Show();
    QImage image(160, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Item 9 is red; the rectangle starts at the origin, so the pixel positions below are relative
    // to the item.
    box->PaintItem(painter, 9, QRect(0, 0, 160, 20), TOwnerDrawState{});
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0));     // the frame
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0)); // the swatch
    EXPECT_EQ(image.pixelColor(26, 10), QColor(Qt::white)); // between swatch and name
    bool textDrawn = false;
    // Scans a band right of the swatch for any non-white pixel, since glyph positions depend on
    // the font.
    for (int x = 28; x < 60 && !textDrawn; ++x)
        for (int y = 0; y < 20 && !textDrawn; ++y)
            textDrawn = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(textDrawn);

    // Without names the swatch reaches to three pixels before the right edge.
    box->SetDisplayNames(false);
    image.fill(Qt::white);
    QPainter again(&image);
    box->PaintItem(again, 9, QRect(0, 0, 160, 20), TOwnerDrawState{});
    again.end();
    // Pixel 150 lies inside the widened swatch, and 157 is the first of the three pixels left
    // white at the right edge of 160.
    EXPECT_EQ(image.pixelColor(150, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(157, 10), QColor(Qt::white));
}

} // namespace
