/*
 * Holds the process-wide screen resolution and screen size as plain globals, and answers
 * system-metric queries from them and from a constant table, so results follow settings, not the
 * machine. The two setters differ on bad input: the resolution setter throws, while the size
 * setter silently keeps the old size.
 */
#include "platform/graphics/ScreenMetrics.h"

#include "platform/base/Exception.h"
#include "platform/base/Format.h"

namespace {

int32_t GScreenPixelsPerInch = 96;
TSize GScreenSize{1024, 768};

struct Metric {
    int32_t Index;
    int32_t Value;
};

// The classic values at 96 pixels per inch.
constexpr Metric SystemMetrics[] = {
    {SM_CXVSCROLL, 16},        {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},          {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},        {SM_CYVTHUMB, 16},      {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},           {SM_CYICON, 32},        {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},         {SM_CYMENU, 19},        {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 16},        {SM_CXHSCROLL, 16},     {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},           {SM_CYMIN, 27},         {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},           {SM_CXFRAME, 4},        {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},      {SM_CYMINTRACK, 27},    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},       {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0}, {SM_CXEDGE, 2},         {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},         {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},         {SM_CYSMSIZE, 14},      {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},       {SM_CXDRAG, 4},         {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},      {SM_CYMENUCHECK, 13},   {SM_MOUSEWHEELPRESENT, 1},
    {SM_CMONITORS, 1},         {SM_CXFOCUSBORDER, 1},  {SM_CYFOCUSBORDER, 1},
};

} // namespace

int32_t ScreenPixelsPerInch()
{
    return GScreenPixelsPerInch;
}

void SetScreenPixelsPerInch(int32_t PixelsPerInch)
{
    // The bounds are inclusive: 24 and 1200 are accepted, while 23 raises.
    if (PixelsPerInch < 24 || PixelsPerInch > 1200)
        throw EInvalidOperation(Format("Invalid screen resolution %d", {PixelsPerInch}));
    GScreenPixelsPerInch = PixelsPerInch;
}

TSize ScreenSize()
{
    return GScreenSize;
}

void SetScreenSize(TSize Size)
{
    if (Size.cx > 0 && Size.cy > 0)
        GScreenSize = Size;
}

int32_t GetSystemMetrics(int32_t Index)
{
    // Only the screen-size metrics follow SetScreenSize; every other index comes from the fixed
    // table.
    switch (Index) {
    case SM_CXSCREEN:
        return GScreenSize.cx;
    case SM_CYSCREEN:
        return GScreenSize.cy;
    // SM_CXFULLSCREEN is the whole width; with the default 768-pixel height, SM_CYFULLSCREEN gives
    // 768 - 19 - 28 = 721.
    case SM_CXFULLSCREEN:
        return GScreenSize.cx;
    case SM_CYFULLSCREEN:
        // The screen less the caption and a task bar of the classic height.
        return GScreenSize.cy - 19 - 28;
    default:
        break;
    }
    // A linear search of the table; an index with no entry, such as 18, falls through to 0.
    for (const auto& metric : SystemMetrics)
        if (metric.Index == Index)
            return metric.Value;
    return 0;
}
