// Feeds arbitrary bytes to every picture reader: each must either load or raise the errors the
// readers promise (EInvalidGraphic for bad data, EOutOfResources for a picture past the size caps),
// without reading out of bounds or allocating past the caps. Any other exception is a finding.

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

// Runs a load; false when it refused the bytes as it promises to.
template <class F> bool Loads(F Load)
{
    try {
        Load();
        return true;
    } catch (const EInvalidGraphic&) {
    } catch (const EOutOfResources&) {
    }
    return false;
}

template <class T> void LoadAndSave(const std::string& bytes)
{
    T graphic;
    if (!Loads([&] {
            TMemoryStream input(bytes);
            graphic.LoadFromStream(input);
        }))
        return;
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
    Loads([&] {
        TBitmap bitmap;
        bitmap.LoadFromDIB(bytes);
    });
    Loads([&] {
        TMetafile metafile;
        metafile.LoadFromWMFBits(bytes, 0, 0);
    });
    // The picture's stream form is read by the component reader, whose error for a stream that ends
    // early (inside the class name) is EReadError.
    try {
        Loads([&] {
            TPicture picture;
            TMemoryStream input(bytes);
            picture.ReadData(input);
        });
    } catch (const EReadError&) {
    }
    return 0;
}
