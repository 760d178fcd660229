/*
 * Tests the PNG image class. A load must keep the exact file bytes and decode the pixels. Pixels
 * assigned through a bitmap must be encoded again. A picture stream must bring back the PNG class.
 * A refused load must leave the earlier image untouched. The helpers build a small encoded picture
 * and forge the size in its header with a matching checksum, so each bad case is refused for its
 * size and not for a broken chunk.
 */
#include "platform/graphics/Png.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "tests/platform/graphics/GraphicBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Each pixel's colour follows its position, red x * 16 and green y * 32, so reading back one pixel
// shows the decoder put it in the right place.
std::string EncodedPicture(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 32, 200));
    return PngCodec::Encode(image);
}

// This is the bitwise reflected CRC-32 that PNG chunks carry. The mask 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed in without a branch.
uint32_t Crc32(const std::string& Bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : Bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian32(std::string& Bytes, size_t At, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[At + static_cast<size_t>(i)] = static_cast<char>(Value >> (24 - 8 * i));
}

// The picture with the size its header declares changed, its checksum made right again.
std::string WithDeclaredSize(std::string Bytes, uint32_t Width, uint32_t Height)
{
    PutBigEndian32(Bytes, 16, Width);
    PutBigEndian32(Bytes, 20, Height);
    // The 8-byte signature is followed by the header chunk: its type at 12, its 13 data bytes at
    // 16 with width and height first, and its CRC at 29. That CRC covers the type and the data, 17
    // bytes from 12. This relies on the header chunk coming first, which PNG requires.
    PutBigEndian32(Bytes, 29, Crc32(Bytes.substr(12, 17)));
    return Bytes;
}

} // namespace

TEST(PngImage, KeepsItsBytesAndDecodesItsPixels)
{
    const std::string bytes = EncodedPicture(16, 12);
    TPngImage png;
    LoadInto(png, bytes);
    EXPECT_EQ(png.Width(), 16);
    EXPECT_EQ(png.Height(), 12);
    EXPECT_EQ(Save(png), bytes);
    // Pixel (3, 2) was written as qRgb(3 * 16, 2 * 32, 200), which is (48, 64, 200).
    EXPECT_EQ(QColor(png.Bitmap().Image().pixel(3, 2)), QColor(48, 64, 200));

    // Assigned pixels are encoded when the bytes are needed, and read back the same.
    TBitmap bitmap;
    bitmap.Assign(&png);
    TPngImage copy;
    copy.Assign(&bitmap);
    TPngImage reread;
    LoadInto(reread, copy.Data());
    EXPECT_EQ(reread.Bitmap().Image().convertToFormat(QImage::Format_RGB32),
              png.Bitmap().Image().convertToFormat(QImage::Format_RGB32));

    // A picture stream names the class, so a PNG picture reads back as one.
    TPicture picture;
    picture.SetGraphic(&png);
    TMemoryStream stream;
    picture.WriteData(stream);
    stream.SetPosition(0);
    TPicture back;
    back.ReadData(stream);
    ASSERT_NE(dynamic_cast<TPngImage*>(back.Graphic()), nullptr);
    EXPECT_EQ(Save(*back.Graphic()), bytes);
}

TEST(PngImage, RefusesBadDataAndKeepsWhatItHad)
{
    const std::string good = EncodedPicture(16, 12);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each forged file stays valid apart from its size, so only the size checks can refuse it.
    // 16000 by 16000 is under the width limit, so only the pixel total can refuse it.
    const Case cases[] = {
        {"no signature", "GIF89a" + good},
        {"signature only", good.substr(0, 8)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wider than 16384", WithDeclaredSize(good, 16385, 12)},
        {"more than 256 MiB of pixels", WithDeclaredSize(good, 16000, 16000)},
        {"zero width", WithDeclaredSize(good, 0, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPngImage png;
        // The good data is loaded first, so the checks below show that a failed load keeps the old
        // size and bytes instead of emptying the image.
        LoadInto(png, good);
        EXPECT_THROW(LoadInto(png, c.bytes), EInvalidGraphic);
        EXPECT_EQ(png.Width(), 16);
        EXPECT_EQ(png.Height(), 12);
        EXPECT_EQ(Save(png), good);
    }
}
