#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "platform/base/Exception.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/ThemePicture.h"

namespace {

// A desktop icon theme of one 16-pixel icon, "list-add": a square, opaque red on the left half and
// half-covered black on the right half, with a see-through border of two pixels.
class ThemePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedPaths = QIcon::themeSearchPaths();
        FSavedTheme = QIcon::themeName();
        ASSERT_TRUE(FFolder.isValid());
        QDir(FFolder.path()).mkpath("fixture/16x16");
        QFile index(FFolder.path() + "/fixture/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=fixture\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
        index.close();
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                icon.setPixel(x, y, x < 8 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 128));
        ASSERT_TRUE(icon.save(FFolder.path() + "/fixture/16x16/list-add.png"));
        QIcon::setThemeSearchPaths({FFolder.path()});
        QIcon::setThemeName("fixture");
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(FSavedPaths);
        QIcon::setThemeName(FSavedTheme);
    }

    QTemporaryDir FFolder;
    QStringList FSavedPaths;
    QString FSavedTheme;
};

QRgb Pixel(const TBitmap& Picture, int X, int Y)
{
    return Picture.Image().pixel(X, Y) & 0xFFFFFF;
}

} // namespace

TEST_F(ThemePictureTest, TakesTheThemesIconAndLaysItsEdgesOnTheButtonFace)
{
    const auto picture = ThemePicture("list-add", 16);
    ASSERT_EQ(picture->Width(), 16);
    ASSERT_EQ(picture->Height(), 16);
    const TColor face = ColorToRGB(clBtnFace);
    const QRgb key = qRgb(255, 0, 255) & 0xFFFFFF;
    EXPECT_EQ(Pixel(*picture, 4, 4), qRgb(255, 0, 0) & 0xFFFFFF);
    // Half-covered black over the face: about half the face's brightness.
    EXPECT_NEAR(qRed(picture->Image().pixel(10, 10)), GetRValue(face) / 2, 2);
    EXPECT_NEAR(qBlue(picture->Image().pixel(10, 10)), GetBValue(face) / 2, 2);
    EXPECT_EQ(Pixel(*picture, 0, 0), key);
    EXPECT_EQ(Pixel(*picture, 0, 15), key); // the corner the buttons key out
    EXPECT_EQ(picture->TransparentColor(), ThemePictureTransparent);
}

TEST_F(ThemePictureTest, FallsBackToTheProgramsOwnDrawingWhenTheThemeLacksTheName)
{
    // Every name the windows ask for has a drawing of its own, so a desktop without a theme shows them.
    for (const char* name :
         {"document-new", "document-edit", "edit-delete", "folder", "view-list-tree", "format-justify-left",
          "format-justify-center", "format-justify-right", "dialog-information", "dialog-question",
          "dialog-warning", "dialog-error", "help-contents", "go-next", "view-refresh", "dialog-cancel",
          "dialog-ok", "process-stop"}) {
        const auto picture = ThemePicture(name, 16);
        ASSERT_EQ(picture->Width(), 16) << name;
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += Pixel(*picture, x, y) != (qRgb(255, 0, 255) & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(drawn, 10) << name;
    }
}

TEST_F(ThemePictureTest, CentresASmallerPictureInTheSquareAsked)
{
    const auto picture = ThemePicture("format-justify-left", 24);
    ASSERT_EQ(picture->Width(), 24);
    // The 16-pixel drawing sits 4 pixels in: its first line starts at x = 1 + 4, y = 3 + 4.
    EXPECT_EQ(Pixel(*picture, 5, 7), 0u);
    EXPECT_EQ(Pixel(*picture, 4, 7), qRgb(255, 0, 255) & 0xFFFFFF);
}

TEST_F(ThemePictureTest, RefusesANameNeitherTheThemeNorTheProgramHas)
{
    EXPECT_THROW(ThemePicture("no-such-icon", 16), Exception);
}
