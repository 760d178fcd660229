/*
 * Plain value types for points, sizes and rectangles, with inline helpers that build, test,
 * combine and move rectangles; nothing here checks ranges or reorders the edges of a rectangle
 * whose right lies left of its left.
 */
#pragma once

#include <algorithm>
#include <cstdint>

// Points, sizes and rectangles in device pixels. A rectangle's right and bottom edges are exclusive.
struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    // Negative for an inverted rectangle; no helper here swaps its edges.
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t X, int32_t Y)
{
    return {X, Y};
}
inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    return {Left, Top, Right, Bottom};
}
// Width and height become exclusive edges: Bounds(10, 20, 5, 5) is {10, 20, 15, 25}.
inline TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    return {Left, Top, Left + Width, Top + Height};
}

inline bool IsRectEmpty(const TRect& R)
{
    // A rectangle with zero or negative width or height holds no point.
    return R.Right <= R.Left || R.Bottom <= R.Top;
}
inline bool PtInRect(const TRect& R, const TPoint& P)
{
    // Right and bottom are exclusive, so (15, 20) lies outside Bounds(10, 20, 5, 5).
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// The intersection; an empty result becomes the all-zero rectangle, as the platform returns it.
inline bool IntersectRect(TRect& Result, const TRect& A, const TRect& B)
{
    // Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; rectangles that only touch, such as
    // {0,0,5,5} and {5,0,9,5}, give an empty result.
    Result = {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom)};
    if (IsRectEmpty(Result)) {
        Result = {};
        return false;
    }
    return true;
}

// The smallest rectangle holding both; empty rectangles are ignored.
inline bool UnionRect(TRect& Result, const TRect& A, const TRect& B)
{
    if (IsRectEmpty(A))
        Result = B;
    else if (IsRectEmpty(B))
        Result = A;
    else
        Result = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                  std::max(A.Bottom, B.Bottom)};
    // Reached with both inputs empty, when Result is B; it is zeroed here.
    if (IsRectEmpty(Result)) {
        Result = {};
        return false;
    }
    return true;
}

inline void OffsetRect(TRect& R, int32_t Dx, int32_t Dy)
{
    R.Left += Dx;
    R.Right += Dx;
    R.Top += Dy;
    R.Bottom += Dy;
}

inline void InflateRect(TRect& R, int32_t Dx, int32_t Dy)
{
    // Moves both edges, so each axis grows by twice the amount; a negative amount shrinks it.
    R.Left -= Dx;
    R.Right += Dx;
    R.Top -= Dy;
    R.Bottom += Dy;
}
