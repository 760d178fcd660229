#pragma once

#include <cstdint>
#include <memory>

class TCustomDVData;
class TDVGraphicItemInfo;
class TDVRTFPicture;
class TDVStyle;
class TGraphic;

// The largest picture side an RTF document may ask for, in pixels.
inline constexpr int32_t MaxRTFPictureSide = 32000;

// The item of a picture the reader found: a hot picture when Hot, else a picture. A picture kept
// undecoded comes as a TUndecodedPicture holding its bytes; one of a kind no graphic class reads
// (Graphic null) becomes a copy of the sheet's InvalidPicture. Metafiles and
// scaled pictures get the size RTF asks for: the goal size (or the picture's own) scaled.
// RTFPicture is null for a picture named by a field.
std::unique_ptr<TDVGraphicItemInfo> MakeRTFPictureItem(TCustomDVData* DVData, TDVStyle& Sheet,
                                                       const TDVRTFPicture* RTFPicture,
                                                       std::unique_ptr<TGraphic> Graphic, bool Hot);
