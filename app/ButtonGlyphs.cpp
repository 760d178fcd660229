/*
 * Maps each caption-less button's picture to the icon theme's standard name and loads it as a
 * 16-pixel glyph through ThemePicture.
 */
#include "app/ButtonGlyphs.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/ThemePicture.h"

const char* ButtonPictureName(TButtonPicture Picture)
{
    switch (Picture) {
    case TButtonPicture::AddEstablishment:
        return "list-add";
    case TButtonPicture::AddSection:
        return "document-new";
    case TButtonPicture::Rename:
        return "document-edit";
    case TButtonPicture::Delete:
        return "edit-delete";
    case TButtonPicture::ShowAsFolders:
        return "folder";
    case TButtonPicture::ShowAsTree:
        return "view-list-tree";
    case TButtonPicture::AlignLeft:
        return "format-justify-left";
    case TButtonPicture::AlignCenter:
        return "format-justify-center";
    case TButtonPicture::AlignRight:
        return "format-justify-right";
    }
    // Reached only for a value outside the enumerators, which yields an empty name.
    return "";
}

std::unique_ptr<TBitmap> ButtonGlyph(TButtonPicture Picture)
{
    // The 16 is the glyph's size in pixels.
    return ThemePicture(ButtonPictureName(Picture), 16);
}
