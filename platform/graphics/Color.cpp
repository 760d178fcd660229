#include "platform/graphics/Color.h"

#include <array>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "platform/object/Object.h"

namespace {

// The classic desktop scheme, by system colour index. Index 25 has no colour of its own.
constexpr std::array<TColor, COLOR_ENDCOLORS + 1> SystemColors = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop background
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // gray text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(0, 0, 0),       // (unused)
    RGB(0, 0, 128),     // hot-tracked item
    RGB(16, 132, 208),  // gradient of the active caption
    RGB(181, 181, 181), // gradient of the inactive caption
    RGB(0, 0, 128),     // highlighted menu item
    RGB(192, 192, 192), // menu bar
};

struct ColorName {
    TColor Color;
    const char* Name;
};

// The class library's colour names in its own order; the first name of a value wins in ColorToIdent.
constexpr ColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

TColor GetSysColor(int32_t Index)
{
    if (Index < 0 || Index > COLOR_ENDCOLORS)
        return clBlack;
    return SystemColors[static_cast<size_t>(Index)];
}

TColor ColorToRGB(TColor Color)
{
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    return Color;
}

bool ColorToIdent(TColor Color, std::string& Ident)
{
    for (const auto& entry : ColorNames)
        if (entry.Color == Color) {
            Ident = entry.Name;
            return true;
        }
    return false;
}

bool IdentToColor(std::string_view Ident, TColor& Color)
{
    for (const auto& entry : ColorNames)
        if (SameText(Ident, entry.Name)) {
            Color = entry.Color;
            return true;
        }
    return false;
}

std::string ColorToString(TColor Color)
{
    std::string ident;
    if (ColorToIdent(Color, ident))
        return ident;
    return "$" + IntToHex(Color, 8);
}

TColor StringToColor(std::string_view Text)
{
    TColor color = 0;
    if (IdentToColor(Text, color))
        return color;
    return StrToInt(Text);
}

void GetColorValues(const std::function<void(const std::string&)>& Proc)
{
    for (const auto& entry : ColorNames)
        Proc(entry.Name);
}

void RegisterColorIdents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::vector<TIdentMapEntry> map;
    for (const auto& entry : ColorNames)
        map.push_back({entry.Color, entry.Name});
    RegisterIntegerConsts("TColor", std::move(map));
}
