/*
 * Adds fonts by their RTF number and turns a font number into a table position, trying the default
 * font's number next and then position 0.
 */
#include "richtext/rtf/reader/RTFFontList.h"

TDVRTFFont& TDVRTFFontList::Add(int32_t Number)
{
    TDVRTFFont& font = AppendNumbered();
    font.Number = Number;
    return font;
}

int32_t TDVRTFFontList::GetFontIndex(int32_t Number, int32_t DefFontNumber) const
{
    int32_t index = FindNumber(Number);
    if (index < 0)
        index = FindNumber(DefFontNumber);
    return index < 0 ? 0 : index;
}
