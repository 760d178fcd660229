#pragma once

#include <cstdint>
#include <string>

#include "richtext/rtf/reader/RTFOwnedList.h"

class TDVRTFFont {
public:
    int32_t Number = 0;
    std::string Name;
    uint8_t Family = 0; // "fnil" 0 .. "fbidi" 7
    uint8_t Charset = 0;
};

// The document's font table.
class TDVRTFFontList : public TDVRTFNumberedList<TDVRTFFont, &TDVRTFFont::Number> {
public:
    TDVRTFFont& Add(int32_t Number);
    // The index of the first font numbered Number, else of the first numbered DefFontNumber, else 0.
    int32_t GetFontIndex(int32_t Number, int32_t DefFontNumber) const;
};
