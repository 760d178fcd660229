#pragma once

#include <cstdint>

#include "platform/base/Stream.h"

enum TDVRTFPictureType : uint8_t {
    rtfpicEmf = 0,
    rtfpicPng = 1,
    rtfpicJpeg = 2,
    rtfpicMacPict = 3,
    rtfpicOS2Metafile = 4,
    rtfpicWmf = 5,
    rtfpicDib = 6,
    rtfpicBitmap = 7
};

// The picture being read.
class TDVRTFPicture {
public:
    uint8_t PicType = rtfpicEmf;
    int32_t MetafileMapMode = 1;
    int32_t PicW = 0; // metafiles: hundredths of a millimetre
    int32_t PicH = 0;
    // The size the picture should be shown at, in twips; 0 when not given.
    int32_t WidthGoal = 0;
    int32_t HeightGoal = 0;
    int32_t ScaleX = 100;
    int32_t ScaleY = 100;
    int32_t BytesPerLine = 0;
    uint8_t FromBitmap = 0;
    // The picture's bytes; handed over rewound to 0.
    TMemoryStream Data;
    // The size in pixels computed for isotropic and anisotropic metafiles (0 otherwise).
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
};
