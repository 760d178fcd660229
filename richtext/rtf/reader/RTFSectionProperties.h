#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "richtext/rtf/reader/RTFParaProperties.h"

inline constexpr int32_t RTFSectionNumberingLevels = 11;

class TDVRTFSectionProperties {
public:
    int32_t Columns = 1;
    uint8_t SectionBreak = 4;
    int32_t PageNumberX = 720;
    int32_t PageNumberY = 720;
    uint8_t PageNumberFormat = 0;
    int32_t HeaderY = 720;
    int32_t FooterY = 720;

    bool HasDefaultNumbering() const { return FDefaultNumbering != nullptr; }
    // The default numbering of level 1..11 (10 body text, 11 bullets); nullptr when there is none.
    // A level outside 1..11 raises a list index error.
    const TDVRTFMarkerProperties* DefaultNumbering(int32_t Level) const;
    // The same, creating the eleven defaults on first use.
    TDVRTFMarkerProperties& EditDefaultNumbering(int32_t Level);
    void CreateDefaultNumbering();
    // Takes the default numbering of Source (shared until one of them changes it).
    void ShareDefaultNumbering(const TDVRTFSectionProperties& Source)
    {
        FDefaultNumbering = Source.FDefaultNumbering;
    }
    void Reset() { *this = TDVRTFSectionProperties(); }

private:
    using TNumberingArray = std::array<TDVRTFMarkerProperties, RTFSectionNumberingLevels>;
    // Shared between the group states that did not change it.
    std::shared_ptr<TNumberingArray> FDefaultNumbering;
};

class TDVRTFDocProperties {
public:
    int32_t PaperWidth = 12240;
    int32_t PaperHeight = 15480;
    int32_t MarginLeft = 1800;
    int32_t MarginTop = 1440;
    int32_t MarginRight = 1800;
    int32_t MarginBottom = 1440;
    int32_t PageNumberStart = 1;
    uint8_t FacingPages = 0;
    uint8_t Landscape = 0;
};
