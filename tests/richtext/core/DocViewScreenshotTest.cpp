/*
 * Lays out a real TDocView in a form with a heading, a sentence holding a hyperlink, a three-entry
 * numbered list and a red picture, grabs the widget's image with Qt and saves it through
 * KeepPicture. The positions of the formatted draw items in DVData's DrawItems then locate the
 * areas whose colours are checked in the image. AnyPixel scans an inclusive rectangle for any
 * pixel that passes a test.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "DocViewTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"

namespace {

bool AnyPixel(const QImage& Image, const QRect& Area, const std::function<bool(const QColor&)>& Test)
{
    // QRect's right() and bottom() are the last pixel inside the rectangle, so both loops use <=.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Test(Image.pixelColor(X, Y)))
                return true;
    return false;
}

} // namespace

// A viewer on real fonts with a heading, a hyperlink, a numbered list and a picture; the picture of
// the window is kept as docview_screenshot.png in the test program's build folder.
TEST(DocViewScreenshot, ShowsHeadingsJumpListAndPicture)
{
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(30, 30, 460, 340);
    // The sheet is owned by the form, and style 1 ("Heading") is enlarged to 14.
    auto* Sheet = new TDVStyle(Form.get());
    Sheet->TextStyles()->Items(1)->SetSize(14);
    TDVListLevel& Level = *Sheet->ListStyles()->Add()->Levels()->Add();
    Level.SetListType(dvlstDecimal);
    Level.SetFormatString("%0:s.");
    Level.SetLeftIndent(24);
    auto* View = new TDocView(Form.get());
    View->SetName("DocView1");
    View->SetParent(Form.get());
    View->SetBounds(0, 0, 440, 320);
    View->SetStyle(Sheet);

    TDocViewDVData& Data = *View->DVData();
    // Style numbers index the sheet's defaults: 0 Normal text, 1 Heading, 3 Keywords, 4 Jump 1.
    // The items are numbered in order of adding, so item 2 is the link.
    Data.AddTextItem("Fire sections", 1, 0);
    Data.AddTextItem("The premises are described in ", 0, 0);
    Data.AddTextItem("the register", 4, -1);
    Data.AddTextItem(".", 0, -1);
    for (const char* Entry : {"Storage of paints", "Workshop", "Office"}) {
        // Each entry is a marker item followed by its text, so the marker items are numbers 4, 6
        // and 8.
        Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
        Data.AddTextItem(Entry, 0, -1);
    }
    auto Picture = std::make_unique<TBitmap>(60, 40);
    Picture->Canvas().Brush().SetColor(clRed);
    Picture->Canvas().FillRect(Rect(0, 0, 60, 40));
    Data.AddTextItem("Plan:", 3, 0);
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::move(Picture), dvvaBaseline));
    // Format fills DrawItems; showing the form and processing messages lets the widget paint
    // before it is grabbed.
    View->HandleNeeded();
    View->Format();
    Form->Show();
    Application->ProcessMessages();

    const QImage Image = View->Widget()->grab().toImage();
    ASSERT_FALSE(Image.isNull());
    const std::string Kept = KeepPicture(Image, "docview_screenshot.png");
    // Reloading the kept file and comparing its size checks that it was written.
    EXPECT_EQ(QImage(QString::fromStdString(Kept)).size(), Image.size());

    // The heading in blue on the first line.
    const TDVDrawLineInfo& Heading = *Data.DrawItems[0];
    // Draw item 0 is the heading, the first item added.
    EXPECT_TRUE(AnyPixel(Image, QRect(Heading.Left, Heading.Top, Heading.Width, Heading.Height),
                         [](const QColor& C) { return C.blue() > 200 && C.red() < 80 && C.green() < 80; }));
    // The hyperlink in green.
    const int32_t JumpPiece = Data.GetItemFirstDrawItem(2);
    const TDVDrawLineInfo& Jump = *Data.DrawItems[JumpPiece];
    EXPECT_TRUE(AnyPixel(Image, QRect(Jump.Left, Jump.Top, Jump.Width, Jump.Height),
                         [](const QColor& C) { return C.green() > 100 && C.red() < 60 && C.blue() < 60; }));
    // The list markers stand left of their items, which are indented.
    const int32_t Marker = Data.GetItemFirstDrawItem(4);
    const TDVDrawLineInfo& MarkerPiece = *Data.DrawItems[Marker];
    // The marker's draw item is followed by its entry's text, which begins further right.
    EXPECT_LT(MarkerPiece.Left, Data.DrawItems[Marker + 1]->Left);
    EXPECT_TRUE(AnyPixel(Image,
                         QRect(MarkerPiece.Left, MarkerPiece.Top, MarkerPiece.Width, MarkerPiece.Height),
                         [](const QColor& C) { return C.lightness() < 100; }));
    // The picture, red, below the list.
    const TDVDrawLineInfo& Pic = *Data.DrawItems[Data.DrawItems.Count() - 1];
    EXPECT_GT(Pic.Top, MarkerPiece.Top);
    // The centre pixel must be exactly red, because the bitmap was filled with clRed.
    EXPECT_EQ(Image.pixelColor(Pic.Left + Pic.Width / 2, Pic.Top + Pic.Height / 2), QColor(255, 0, 0));
}
