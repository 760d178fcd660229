#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class TBitmap;

// The colour that marks the see-through pixels of a theme picture; it is also its bottom-left pixel,
// which buttons and images take as their transparent colour.
inline constexpr int32_t ThemePictureTransparent = 0x00FF00FF;

// The picture of StandardName (an icon-theme name such as "list-add" or "dialog-question"), Size x
// Size pixels: from the desktop's icon theme when it has one, else our own drawing of that name
// compiled in under ":/qvx/icons/". Half-covered edge pixels are laid on the button face, so the
// picture keeps its smooth edges on buttons and dialogs. Throws when neither has the name.
std::unique_ptr<TBitmap> ThemePicture(std::string_view StandardName, int32_t Size);
