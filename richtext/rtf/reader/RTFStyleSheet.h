#pragma once

#include <cstdint>
#include <string>

#include "richtext/rtf/reader/RTFCharProperties.h"
#include "richtext/rtf/reader/RTFOwnedList.h"
#include "richtext/rtf/reader/RTFParaProperties.h"

enum TDVRTFStyleType : uint8_t { rtfstCharacter = 0, rtfstParagraph = 1, rtfstSection = 2 };

class TDVRTFStyleSheetEntry {
public:
    TDVRTFParaProperties ParaProps;
    TDVRTFCharProperties CharProps;
    uint8_t Additive = 0;
    uint8_t Hidden = 0;
    int32_t Number = 0;
    uint8_t StyleType = rtfstParagraph;
    int32_t BasedOn = -1; // index in the style sheet, -1 none
    int32_t Next = -1;    // index in the style sheet, -1 none
    std::string Name;
};

// The document's style sheet; an entry's number is read after the entry was added.
class TDVRTFStyleSheet : public TDVRTFNumberedList<TDVRTFStyleSheetEntry, &TDVRTFStyleSheetEntry::Number> {
public:
    TDVRTFStyleSheetEntry& Add();
    // The index of the first entry numbered Number, -1 when none.
    int32_t FindStyle(int32_t Number) const { return FindNumber(Number); }
};
