/*
 * Implements paragraph borders whose four sides exist only once touched, the merging of a
 * numbering marker with a section's defaults and with the surrounding text formatting, and
 * numbering that paragraph properties create only when asked. GivenFlags decides in both merges
 * which of font, size and colour the marker keeps.
 */
#include "richtext/rtf/reader/RTFParaProperties.h"

#include "richtext/rtf/reader/RTFOwnedList.h"

const TDVRTFBorderSide* TDVRTFParaBorder::Sides(int32_t Side) const
{
    // Sides 0 to 3 are left, top, right and bottom; rtfbsBox (4) is refused here like any other
    // bad index.
    if (Side < 0 || Side > 3)
        RTFListIndexError(Side);
    // A side never touched by GetSide reads as nullptr, so callers can tell a missing side from
    // one set to style 0.
    return FExists[Side] ? &FSides[Side] : nullptr;
}

TDVRTFBorderSide& TDVRTFParaBorder::GetSide(int32_t Side)
{
    if (Side < 0 || Side > 3)
        RTFListIndexError(Side);
    if (!FExists[Side]) {
        // A side is reset to defaults the first time it is used, so leftovers from an earlier
        // Reset never leak into a new side.
        FSides[Side] = TDVRTFBorderSide();
        FExists[Side] = true;
    }
    return FSides[Side];
}

void TDVRTFParaBorder::Reset()
{
    for (int32_t side = 0; side < 4; ++side)
        if (FExists[side])
            FSides[side] = TDVRTFBorderSide{0, 0, clNone, 0};
}

bool TDVRTFParaBorder::HasBorder() const
{
    for (int32_t side = 0; side < 4; ++side)
        if (FExists[side] && FSides[side].Style != 0)
            return true;
    return false;
}

void TDVRTFMarkerProperties::CopyFrom(const TDVRTFMarkerProperties& Source, bool MergeSectionDefaults)
{
    if (!MergeSectionDefaults) {
        *this = Source;
        return;
    }
    // Keeps a copy of this marker before the whole source overwrites it, so the fields the source
    // did not give can be put back.
    const TDVRTFMarkerProperties own = *this;
    *this = Source;
    // The level always stays this marker's own, even when the section default was taken for
    // another level.
    Level = own.Level;
    // What the section's default did not give stays as this numbering had it; the text formatting
    // completes it later (MergeCharProps).
    if (!(Source.GivenFlags & rtfmgFont))
        FontIndex = own.FontIndex;
    if (!(Source.GivenFlags & rtfmgSize))
        FontSize = own.FontSize;
    if (!(Source.GivenFlags & rtfmgColor))
        Color = own.Color;
}

void TDVRTFMarkerProperties::MergeCharProps(const TDVRTFCharProperties& CharProps)
{
    if (!(GivenFlags & rtfmgColor))
        Color = CharProps.Color;
    if (!(GivenFlags & rtfmgFont))
        FontIndex = CharProps.FontIndex;
    if (!(GivenFlags & rtfmgSize))
        FontSize = CharProps.Size;
    // Bold, italic and strike-out always follow the text; underline is left as the numbering set
    // it.
    for (TFontStyle style : {fsBold, fsItalic, fsStrikeOut})
        Style = CharProps.Style.Contains(style) ? Style + style : Style - style;
}

TDVRTFMarkerProperties& TDVRTFParaProperties::GetNumbering()
{
    // Numbering is created on first request with default marker values, so reading it through this
    // call never returns an empty optional.
    if (!Numbering)
        Numbering.emplace();
    return *Numbering;
}
