#pragma once

#include <cstdint>
#include <string>

#include "platform/base/NumberText.h"

// The decoded pixels all pictures of one document may take together, in bytes. A protocol's photos
// stay far below it; a document beyond it keeps its further pictures as bytes, shown as a frame.
inline constexpr int64_t MaxDocumentPictureBytes = int64_t{384} * 1024 * 1024;

// What is left of a document's picture budget while it is read, and how many pictures it refused.
class TPictureBudget {
public:
    explicit TPictureBudget(int64_t Limit = MaxDocumentPictureBytes) : FLeft(Limit) {}

    // Takes Bytes from what is left; false, taking nothing and counting the picture as refused, when
    // they do not fit.
    bool Take(int64_t Bytes);
    // Pictures kept undecoded because they did not fit.
    int32_t Refused() const { return FRefused; }

private:
    int64_t FLeft;
    int32_t FRefused = 0;
};

// A picture's size in pixels as its header gives it, for the JPEG and PNG bytes of GraphicClass
// "TJPEGImage" or "TPngImage"; false for other classes and for a header that cannot be read.
bool PictureHeaderSize(const std::string& GraphicClass, const std::string& Bytes, int32_t& Width,
                       int32_t& Height);

// The bytes a picture of Width x Height pixels takes decoded (the largest 64-bit number for a size no
// memory holds).
inline int64_t DecodedPictureBytes(int32_t Width, int32_t Height)
{
    return SaturatedProduct(SaturatedProduct(Width, Height), 4);
}
