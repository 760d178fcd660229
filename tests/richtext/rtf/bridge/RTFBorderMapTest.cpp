/*
 * Tests how RTF border kinds and widths in twips become engine borders with a style, a width and
 * an inner width in pixels, and how a paragraph border's sides collapse into one engine border.
 * MapRTFBorderLine handles one line; FirstBorderedSide and MapRTFBorder handle the whole border.
 */
#include "richtext/rtf/bridge/RTFBorderMap.h"

#include <gtest/gtest.h>

TEST(RTFBorderMap, EachBorderKindBecomesAnEngineBorder)
{
    // 30 twips at 96 pixels per inch: w = 2, h = 1.
    constexpr double PixelsPerTwip = 96.0 / 1440;
    // Each case is an RTF border kind, whether the line is on the right or bottom side, and the
    // engine style and pixel widths expected at 30 twips.
    struct Case {
        uint8_t kind;
        bool farSide;
        TDVBorderStyle style;
        int32_t width, internalWidth;
    };
    // The far-side flag matters only for the asymmetric kinds: kind 12 is thick outside on the
    // near sides but thick inside on the far ones, so mirrored sides look alike.
    for (auto c : std::initializer_list<Case>{
             {0, false, dvbNone, 0, 0},
             {1, false, dvbSingle, 2, 0},        // brdrs
             {2, false, dvbSingle, 4, 0},        // brdrth
             {7, false, dvbSingle, 1, 0},        // brdrhair
             {4, false, dvbDouble, 2, 3},        // brdrdb
             {22, false, dvbDouble, 2, 3},       // brdrwavydb
             {11, false, dvbTriple, 2, 3},       // brdrtriple
             {12, false, dvbThickOutside, 1, 2}, // brdrtnthsg on the left or top
             {12, true, dvbThickInside, 1, 2},   // ... mirrored on the right or bottom
             {13, false, dvbThickInside, 1, 2},  // brdrthtnsg
             {14, false, dvbTriple, 1, 1},       // brdrtnthtnsg: a third of 2 pixels
             {15, true, dvbThickInside, 1, 3},   // brdrtnthmg
             {16, true, dvbThickOutside, 1, 3},  // brdrthtnmg
             {17, false, dvbTriple, 1, 2},       // brdrtnthtnmg
             {18, false, dvbThickOutside, 1, 3}, // brdrtnthlg
             {19, false, dvbThickInside, 1, 3},  // brdrthtnlg
             {20, false, dvbTriple, 1, 2},       // brdrtnthtnlg
             {27, false, dvbSingle, 2, 0},       // brdroutset
         }) {
        const TRTFBorderLine Line = MapRTFBorderLine(c.kind, 30, PixelsPerTwip, c.farSide);
        EXPECT_EQ(Line.Style, c.style) << int(c.kind) << " " << c.farSide;
        EXPECT_EQ(Line.Width, c.width) << int(c.kind);
        EXPECT_EQ(Line.InternalWidth, c.internalWidth) << int(c.kind);
    }
}

TEST(RTFBorderMap, TheFirstBorderedSideInTopLeftBottomRightOrderGivesTheBorder)
{
    TDVRTFParaBorder Border;
    // A border with no side set has no bordered side and answers -1.
    EXPECT_EQ(FirstBorderedSide(Border), -1);
    Border.GetSide(rtfbsRight) = {1, 15, clRed, 0};
    Border.GetSide(rtfbsBottom) = {4, 45, clBlue, 0};
    Border.GetSide(rtfbsTop); // created, but without a style
    // Top exists but has no style, so it is skipped; in top, left, bottom, right order, bottom
    // comes before right and wins.
    EXPECT_EQ(FirstBorderedSide(Border), rtfbsBottom);

    TDVBorder Target;
    // Style, width and colour all come from the bottom side: kind 4 gives double, and 45 twips ×
    // 96 / 1440 = 3 pixels. Only the sides that have a style become visible.
    MapRTFBorder(Border, 96.0 / 1440, Target);
    EXPECT_EQ(Target.Style(), dvbDouble);
    EXPECT_EQ(Target.Width(), 3);
    EXPECT_EQ(Target.Color(), clBlue);
    EXPECT_FALSE(Target.VisibleBorders()->Top());
    EXPECT_FALSE(Target.VisibleBorders()->Left());
    EXPECT_TRUE(Target.VisibleBorders()->Right());
    EXPECT_TRUE(Target.VisibleBorders()->Bottom());
}

TEST(RTFBorderMap, ALineThinnerThanHalfAPixelStaysOnePixelWide)
{
    constexpr double PixelsPerTwip = 96.0 / 1440;
    // 1 and 5 twips come to about 0.07 and 0.33 pixels, which would round to zero, but each kind
    // keeps a one-pixel line.
    for (int32_t Twips : {1, 5}) {
        EXPECT_EQ(MapRTFBorderLine(1, Twips, PixelsPerTwip, false).Width, 1) << Twips;  // brdrs
        EXPECT_EQ(MapRTFBorderLine(4, Twips, PixelsPerTwip, false).Width, 1) << Twips;  // brdrdb
        EXPECT_EQ(MapRTFBorderLine(15, Twips, PixelsPerTwip, false).Width, 1) << Twips; // brdrtnthmg
        EXPECT_EQ(MapRTFBorderLine(14, Twips, PixelsPerTwip, false).Width, 1) << Twips; // brdrtnthtnsg
    }
    // A line of no width is still none.
    EXPECT_EQ(MapRTFBorderLine(1, 0, PixelsPerTwip, false).Width, 0);
}
