/*
 * Tests the built-in resources. Bitmaps and cursors are found by name with their sizes and hot
 * spots. The check-box strip has palette entries that can be replaced. Names that are not
 * resources of the requested kind raise an error.
 */
#include "platform/graphics/Resources.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

#include <gtest/gtest.h>

TEST(Resources, BitmapsLoadByName)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // The structured binding copies each case out of the list. The check strip's 144-pixel width
    // holds 144 / 16 = 9 squares of 16 pixels, which is why the second square starts at x 16.
    for (auto [name, width, height] : std::initializer_list<Case>{{"CHECK_LIGHT", 144, 16},
                                                                  {"TRUETYPE_FNT", 16, 12},
                                                                  {"DEVICE_FNT", 16, 12},
                                                                  {"EXSPINUP", 9, 6},
                                                                  {"EXSPINDOWN", 9, 6},
                                                                  {"DV_BAD_PICTURE", 20, 20}}) {
        SCOPED_TRACE(name);
        const auto bitmap = LoadResourceBitmap(name);
        EXPECT_EQ(bitmap->Width(), width);
        EXPECT_EQ(bitmap->Height(), height);
    }
}

TEST(Resources, CheckStripHasReplaceableShadowAndFaceEntries)
{
    const auto strip = LoadResourceBitmap("check_light"); // names ignore case
    ASSERT_EQ(strip->PaletteCount(), 16);
    EXPECT_EQ(strip->PaletteColor(7), clGray);
    EXPECT_EQ(strip->PaletteColor(8), clSilver);
    EXPECT_EQ(strip->Pixel(0, 0), clFuchsia); // the transparent colour of every square
    // The unchecked box (second square) has a shadow frame that follows palette entry 7.
    EXPECT_EQ(strip->Pixel(16 + 1, 1), clGray);
    // The strip's pixels refer to palette entries, so replacing entry 7 changes the frame pixel's
    // colour without redrawing it.
    strip->SetPaletteColor(7, clMaroon);
    EXPECT_EQ(strip->Pixel(16 + 1, 1), clMaroon);
}

TEST(Resources, CursorsHaveTheirHotSpots)
{
    struct Case {
        const char* name;
        TPoint hotSpot;
    };
    for (auto [name, hotSpot] : std::initializer_list<Case>{{"DV_JUMP_CURSOR", {5, 0}},
                                                            {"EX_HANDCUR", {5, 0}},
                                                            {"EX_DRAGCUR", {0, 0}},
                                                            {"DV_SELECTROW_CURSOR", {13, 6}},
                                                            {"DV_SELECTCOL_CURSOR", {6, 13}}}) {
        SCOPED_TRACE(name);
        const auto cursor = LoadResourceCursor(name);
        EXPECT_TRUE(cursor->IsCursor());
        EXPECT_EQ(cursor->Width(), 32);
        EXPECT_EQ(cursor->HotSpot(), hotSpot);
        // The hot spot sits on the drawn shape.
        EXPECT_EQ(qAlpha(cursor->Image().pixel(hotSpot.X, hotSpot.Y)), 255);
    }
}

TEST(Resources, MissingNameRaisesResNotFound)
{
    // A name with a path part, an extension or no text at all is refused like an unknown name, and
    // the message repeats the name exactly as it was given.
    for (const char* name : {"NO_SUCH_BITMAP", "../CHECK_LIGHT", "CHECK_LIGHT.bmp", ""}) {
        SCOPED_TRACE(name);
        try {
            LoadResourceBitmap(name);
            FAIL() << "no exception";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message(), std::string("Resource ") + name + " not found");
        }
    }
    // Bitmaps and cursors are looked up separately, so a name that exists as one kind is not found
    // as the other.
    EXPECT_THROW(LoadResourceCursor("CHECK_LIGHT"), EResNotFound);
    EXPECT_THROW(LoadResourceBitmap("EX_HANDCUR"), EResNotFound);
}
