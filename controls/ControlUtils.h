#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TBitmap;
class TComponent;

// A module whose resources can be loaded. The program has one: HInstance, whose resources are the
// pictures compiled into it. A null instance stands for the platform's predefined pictures.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
extern const HINSTANCE HInstance;

// The numbers of the window controls' own cursors in the screen's cursor table.
inline constexpr int32_t crExHandPoint = 14000;
inline constexpr int32_t crExDrag = 14001;

inline int32_t IntMax(int32_t A, int32_t B)
{
    return B < A ? A : B;
}
inline int32_t IntMin(int32_t A, int32_t B)
{
    return A < B ? A : B;
}

// A bitmap of the module (or, without one, a predefined bitmap of the platform), or nullptr when
// it cannot be loaded; never raises. A numeric identifier names the resource by its decimal number.
std::unique_ptr<TBitmap> LoadBitmapResource(HINSTANCE Instance, const std::string& Name);
std::unique_ptr<TBitmap> LoadBitmapResource(HINSTANCE Instance, uint16_t Id);

// Points Field at Value and moves Self's free notification along, so that Self hears when the
// component it refers to goes. False when Field already was Value.
template <class T> bool ReferTo(TComponent* Self, T*& Field, T* Value)
{
    if (Field == Value)
        return false;
    if (Field)
        Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Field)
        Field->FreeNotification(Self);
    return true;
}

// True when the active window is one of this program's windows.
bool ActiveWindowIsOurs();

// Every occurrence of Search replaced, left to right; an inserted replacement is not searched
// again. An empty Search changes nothing.
std::string ReplaceAllOccurrences(std::string_view Text, std::string_view Search,
                                  std::string_view Replacement);

// Words are the maximal runs of characters that are none of the bytes of Delimiters. N counts from 1.
int32_t CountWords(std::string_view Text, std::string_view Delimiters);
// The 1-based position of the N-th word's first character, 0 when there are fewer words.
int32_t FindWordStart(int32_t N, std::string_view Text, std::string_view Delimiters);
// The N-th word, empty when there is none.
std::string GetWord(int32_t N, std::string_view Text, std::string_view Delimiters);

// Whether the short date format shows the year with four digits (set by InitControlUtils).
extern bool FullYearFormat;

// Start-up of the window controls: the hand and drag cursors go into the screen's cursor table
// and FullYearFormat is set. Needs the application object; calling it again changes nothing.
void InitControlUtils();
