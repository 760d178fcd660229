// Feeds arbitrary bytes to every picture reader: each must either load or raise a clear error,
// without reading out of bounds or allocating past the caps.

#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

template <class T> void LoadAndSave(const std::string& bytes)
{
    T graphic;
    try {
        TMemoryStream input(bytes);
        graphic.LoadFromStream(input);
    } catch (const Exception&) {
        return;
    }
    // What loaded must save and load again.
    TMemoryStream output;
    graphic.SaveToStream(output);
    output.SetPosition(0);
    T again;
    again.LoadFromStream(output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LoadAndSave<TBitmap>(bytes);
    LoadAndSave<TIcon>(bytes);
    LoadAndSave<TMetafile>(bytes);
    LoadAndSave<TJPEGImage>(bytes);
    try {
        TBitmap bitmap;
        bitmap.LoadFromDIB(bytes);
    } catch (const Exception&) {
    }
    try {
        TMetafile metafile;
        metafile.LoadFromWMFBits(bytes, 0, 0);
    } catch (const Exception&) {
    }
    try {
        TPicture picture;
        TMemoryStream input(bytes);
        picture.ReadData(input);
    } catch (const Exception&) {
    }
    return 0;
}
