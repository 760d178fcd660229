#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"

class TCustomForm;
class TCustomIniFile;

// A form's window placement in a section of stored settings: where it lies when normal, minimized
// and maximized, how it is shown, and the screen it was stored on.

// "(1024x768)" for the screen's current size: the positions are stored for that size and as the
// latest of any size.
std::string ScreenSizeSuffix();

// Up to four integers separated by commas or blanks; a missing or unreadable one is its default.
std::array<int32_t, 4> ParsePlacementNumbers(const std::string& Text, const std::array<int32_t, 4>& Defaults);

// Writes "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos" and "NormPos" (both with the screen
// suffix and plain). A form being destroyed without a window writes nothing.
void WriteFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section);

// Restores the position (when LoadPosition) and the window state (when LoadState). Positions stored
// on a screen of another resolution are ignored; a rectangle that lies off the screen is moved onto
// it. Where windows cannot place themselves (Wayland) only the size is taken.
void ReadFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const std::string& Section, bool LoadState,
                       bool LoadPosition);

// The normal rectangle moved onto the screen when no part of it lies there.
TRect MovedOntoScreen(const TRect& Bounds, const TRect& ScreenRect);

// The normal rectangle a form takes from a stored one: moved onto the screen when no part of it lies
// there; where windows cannot place themselves only the stored size is taken, at the form's corner.
TRect RestoredNormalRect(const TRect& Stored, const TRect& Current, const TRect& ScreenRect,
                         bool PlaceThemselves);

// The platform places top-level windows where the program asks (false under Wayland).
bool WindowsPlaceThemselves();

// Minus the frame size of the form's border style: a window maximized there has its frame outside
// the screen.
TPoint MaximizedFramePosition(const TCustomForm* Form);
