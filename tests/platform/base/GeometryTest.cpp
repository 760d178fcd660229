/*
 * Checks rectangle intersection and union, including an empty rectangle and rectangles that only
 * touch, and that points on the right or bottom edge lie outside.
 */
#include "platform/base/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, IntersectAndUnionTreatEmptyRectanglesAsThePlatformDoes)
{
    TRect result;
    EXPECT_TRUE(IntersectRect(result, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
    EXPECT_EQ(result, Rect(5, 5, 10, 10));
    // Rectangles that share only the edge x=10 do not overlap, so the call returns false and
    // resets the output to a default TRect.
    EXPECT_FALSE(IntersectRect(result, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
    EXPECT_EQ(result, TRect{});
    // An empty first rectangle adds nothing, so the union is just the second one.
    EXPECT_TRUE(UnionRect(result, Rect(0, 0, 0, 0), Rect(2, 2, 4, 4)));
    EXPECT_EQ(result, Rect(2, 2, 4, 4));
    EXPECT_TRUE(UnionRect(result, Rect(0, 0, 1, 1), Rect(2, 2, 4, 4)));
    EXPECT_EQ(result, Rect(0, 0, 4, 4));
}

TEST(Geometry, RightAndBottomEdgesAreExclusive)
{
    const TRect r = Bounds(1, 1, 3, 2);
    EXPECT_TRUE(PtInRect(r, Point(1, 1)));
    EXPECT_TRUE(PtInRect(r, Point(3, 2)));
    EXPECT_FALSE(PtInRect(r, Point(4, 2)));
    EXPECT_FALSE(PtInRect(r, Point(3, 3)));
}
