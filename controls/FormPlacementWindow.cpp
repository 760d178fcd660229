/*
 * Saves and restores a form's window placement in a settings section, as integers and
 * comma-separated lists of four numbers. WriteFormPlacement takes the placement from the window
 * system and writes each position list twice, under a key with the screen size suffix and under
 * the plain key. ReadFormPlacement reads them back, preferring the suffixed key, and applies the
 * position first and the window state after it. RestoredNormalRect and MovedOntoScreen decide
 * where a stored normal rectangle ends up, depending on whether the platform lets windows place
 * themselves.
 */
#include "controls/FormPlacementWindow.h"

#include <algorithm>

#include <QGuiApplication>

#include "controls/ControlUtils.h"
#include "controls/FormPlacementIni.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

const char* const FlagsKey = "Flags";
const char* const ShowCmdKey = "ShowCmd";
const char* const PixelsKey = "PixelsPerInch";
const char* const MinMaxPosKey = "MinMaxPos";
const char* const NormPosKey = "NormPos";

std::string FourNumbers(int32_t A, int32_t B, int32_t C, int32_t D)
{
    return Format("%d,%d,%d,%d", {A, B, C, D});
}

// The suffixed key first; the plain key when that is missing or empty.
std::string ReadPositionText(TCustomIniFile* IniFile, const std::string& Section, const std::string& Key)
{
    // On a 1920x1080 screen this reads "NormPos(1920x1080)" first and falls back to "NormPos", the
    // latest one written on any screen size.
    const std::string text = IniReadString(IniFile, Section, Key + ScreenSizeSuffix(), "");
    return text.empty() ? IniReadString(IniFile, Section, Key, "") : text;
}

void WritePositionText(TCustomIniFile* IniFile, const std::string& Section, const std::string& Key,
                       const std::string& Text)
{
    IniWriteString(IniFile, Section, Key + ScreenSizeSuffix(), Text);
    // Writing both keys lets a screen size that has no entry of its own still find the last
    // position.
    IniWriteString(IniFile, Section, Key, Text);
}

bool IsMainFormOrNone(const TCustomForm* Form)
{
    const TCustomForm* main = Application->MainForm();
    return main == Form || main == nullptr;
}

bool IsSizeable(const TCustomForm* Form)
{
    return Form->BorderStyle() == bsSizeable || Form->BorderStyle() == bsSizeToolWin;
}

void RestorePosition(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section,
                     TWindowPlacement& Placement)
{
    // The flags default to those of the window as it is now.
    Placement.flags = static_cast<uint32_t>(
        IniReadInteger(IniFile, Section, FlagsKey, static_cast<int32_t>(Placement.flags)));
    const std::string minMax = ReadPositionText(IniFile, Section, MinMaxPosKey);
    const auto positions = ParsePlacementNumbers(minMax, {0, 0, 0, 0});
    Placement.ptMinPosition = {positions[0], positions[1]};
    Placement.ptMaxPosition = {positions[2], positions[3]};
    const std::string normal = ReadPositionText(IniFile, Section, NormPosKey);
    // Without a stored normal position the form's current bounds are the defaults, as left, top,
    // right, bottom.
    const auto bounds = ParsePlacementNumbers(
        normal, {Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height()});
    TRect rect = Rect(bounds[0], bounds[1], bounds[2], bounds[3]);
    const int32_t pixels = IniReadInteger(IniFile, Section, PixelsKey, Screen->PixelsPerInch());
    // The default for the pixel density is the screen's own, so a missing entry passes this check;
    // a different stored density discards the whole position.
    if ((minMax.empty() && normal.empty()) || pixels != Screen->PixelsPerInch())
        return;
    // A form that cannot be resized keeps its own width and height and takes only the stored
    // corner.
    if (!IsSizeable(Form))
        rect = Bounds(rect.Left, rect.Top, Form->Width(), Form->Height());
    // An empty or inverted rectangle, such as "100,100,50,300", is not applied.
    if (rect.Left >= rect.Right)
        return;
    rect = RestoredNormalRect(rect, Form->BoundsRect(), Screen->DesktopRect(), WindowsPlaceThemselves());
    // A centred form would be centred again when it shows.
    if (Form->Position() == poScreenCenter || Form->Position() == poDesktopCenter)
        Form->SetPosition(poDesigned);
    Placement.rcNormalPosition = rect;
    // The flags, the minimized and maximized positions and the normal rectangle go to the window
    // in one call; showCmd stays as the caller left it.
    SetWindowPlacement(Form->Handle(), &Placement);
}

void RestoreState(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section)
{
    // Without a stored ShowCmd, the main form (or any form when there is no main form) that is an
    // MDI form, or a normal form at the default position, starts maximized.
    TWindowState state = wsNormal;
    if (IsMainFormOrNone(Form) &&
        (Form->FormStyle() == fsMDIForm || (Form->FormStyle() == fsNormal && Form->Position() == poDefault)))
        state = wsMaximized;
    // A stored value that no case lists keeps the state chosen above.
    switch (IniReadInteger(IniFile, Section, ShowCmdKey, 0)) {
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_RESTORE:
        state = wsNormal;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        state = wsMinimized;
        break;
    case SW_SHOWMAXIMIZED:
        state = wsMaximized;
        break;
    default:
        break;
    }
    if (state == wsMinimized && IsMainFormOrNone(Form)) {
        // The application goes to the task bar, not the main form alone.
        Form->SetWindowState(wsNormal);
        // Posting the minimize makes it happen after the current handling, once the form is
        // already shown as normal.
        PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    }
    Form->SetWindowState(state);
}

} // namespace

std::string ScreenSizeSuffix()
{
    // On a 1024 by 768 screen this gives "(1024x768)".
    return Format("(%dx%d)", {Screen->Width(), Screen->Height()});
}

std::array<int32_t, 4> ParsePlacementNumbers(const std::string& Text, const std::array<int32_t, 4>& Defaults)
{
    std::array<int32_t, 4> numbers = Defaults;
    // Words are counted from 1 and split at commas and blanks: "10, 20" gives 10 and 20 followed
    // by the third and fourth defaults, and "x,20" keeps the first default.
    for (int32_t i = 0; i < 4; ++i)
        numbers[i] = StrToIntDef(GetWord(i + 1, Text, ", "), Defaults[i]);
    return numbers;
}

void WriteFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section)
{
    // Only a form that has no window and is being destroyed is skipped; any other form is asked
    // for its Handle below.
    if (!Form->HandleAllocated() && Form->ComponentState().Contains(csDestroying))
        return;
    TWindowPlacement placement;
    GetWindowPlacement(Form->Handle(), &placement);
    // A minimized MDI child is marked so that its stored minimized position is used when it is
    // restored.
    if (Form->FormStyle() == fsMDIChild && Form->WindowState() == wsMinimized)
        placement.flags |= WPF_SETMINPOSITION;
    // The main form of a minimized application is recorded as minimized, so RestoreState minimizes
    // the application again.
    if (Form == Application->MainForm() && Application->IsMinimized())
        placement.showCmd = SW_SHOWMINIMIZED;
    IniWriteInteger(IniFile, Section, FlagsKey, static_cast<int32_t>(placement.flags));
    IniWriteInteger(IniFile, Section, ShowCmdKey, static_cast<int32_t>(placement.showCmd));
    IniWriteInteger(IniFile, Section, PixelsKey, Screen->PixelsPerInch());
    WritePositionText(IniFile, Section, MinMaxPosKey,
                      FourNumbers(placement.ptMinPosition.X, placement.ptMinPosition.Y,
                                  placement.ptMaxPosition.X, placement.ptMaxPosition.Y));
    const TRect& normal = placement.rcNormalPosition;
    WritePositionText(IniFile, Section, NormPosKey,
                      FourNumbers(normal.Left, normal.Top, normal.Right, normal.Bottom));
}

void ReadFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section, bool LoadState,
                       bool LoadPosition)
{
    if (!LoadState && !LoadPosition)
        return;
    TWindowPlacement placement;
    GetWindowPlacement(Form->Handle(), &placement);
    // A hidden form gets SW_HIDE, so applying the placement in RestorePosition does not show it.
    if (!Form->Visible())
        placement.showCmd = SW_HIDE;
    if (LoadPosition)
        RestorePosition(Form, IniFile, Section, placement);
    if (LoadState)
        RestoreState(Form, IniFile, Section);
    Form->Invalidate();
}

TRect MovedOntoScreen(const TRect& Bounds, const TRect& ScreenRect)
{
    TRect visible;
    // Any overlap keeps the rectangle unchanged; only a rectangle lying wholly off the screen is
    // moved.
    if (IntersectRect(visible, Bounds, ScreenRect))
        return Bounds;
    const int32_t width = Bounds.Width();
    const int32_t height = Bounds.Height();
    // The std::max keeps the clamp's lower bound at or below its upper bound. Example: for a
    // screen from 0 to 1024, a window 400 wide stored at left 2000 lands at 624, and a window
    // wider than the screen lands at the screen's left edge.
    const int32_t left =
        std::clamp(Bounds.Left, ScreenRect.Left, std::max(ScreenRect.Left, ScreenRect.Right - width));
    const int32_t top =
        std::clamp(Bounds.Top, ScreenRect.Top, std::max(ScreenRect.Top, ScreenRect.Bottom - height));
    return ::Bounds(left, top, width, height);
}

TRect RestoredNormalRect(const TRect& Stored, const TRect& Current, const TRect& ScreenRect,
                         bool PlaceThemselves)
{
    // Where the compositor places windows, a stored position means nothing.
    if (!PlaceThemselves)
        return Bounds(Current.Left, Current.Top, Stored.Width(), Stored.Height());
    return MovedOntoScreen(Stored, ScreenRect);
}

bool WindowsPlaceThemselves()
{
    // A prefix test, so every platform name starting with "wayland" counts as Wayland.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TPoint MaximizedFramePosition(const TCustomForm* Form)
{
    switch (Form->BorderStyle()) {
    case bsSingle:
    case bsToolWindow:
        // The border sizes are negated so that the frame of a maximized window lies outside the
        // screen; styles not listed get 0,0.
        return {-GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER)};
    case bsSizeable:
    case bsSizeToolWin:
        return {-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};
    case bsDialog:
        return {-GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME)};
    default:
        return {0, 0};
    }
}
