#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The small pictures of the main window's buttons, drawn from character art so that they need no
// files: '.' is transparent, 'k' black, 'g' gray, 'w' white, 'r' red, 'n' navy, 'b' blue, 'y' yellow,
// 'o' olive, 'e' green. Every row has the same length.
std::unique_ptr<TBitmap> GlyphFromArt(const std::vector<std::string>& Rows);

// The pictures by what the button does.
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
std::unique_ptr<TBitmap> ButtonGlyph(TButtonPicture Picture);
