#pragma once

#include <memory>

class TBitmap;

// The pictures of the buttons that show no caption, by what the button does.
enum class TButtonPicture {
    AddEstablishment,
    AddSection,
    Rename,
    Delete,
    ShowAsFolders,
    ShowAsTree,
    AlignLeft,
    AlignCenter,
    AlignRight
};

// The icon theme's standard name of a picture.
const char* ButtonPictureName(TButtonPicture Picture);
// The 16 x 16 glyph: the desktop theme's icon of that name, else the program's own drawing.
std::unique_ptr<TBitmap> ButtonGlyph(TButtonPicture Picture);
