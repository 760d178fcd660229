/*
 * Tests the JPEG graphic. It decodes greyscale and inverted CMYK files written directly through
 * libjpeg, and it round-trips a gradient through encode and decode. It also checks compression
 * quality and Compress, refuses malformed or oversized data while keeping the previous picture,
 * and checks how an empty picture behaves. FillGradient supplies smooth input, EncodedGradient
 * runs it through TJPEGImage, and WithFrameSize patches the frame dimensions of good bytes to
 * build bad cases. Save and LoadInto from the shared test header convert graphics to and from byte
 * strings.
 */
#include "platform/graphics/Jpeg.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "tests/platform/graphics/GraphicBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A smooth picture, which JPEG keeps close to the original.
void FillGradient(TBitmap& bitmap, int width, int height)
{
    // Red rises with x and green with y. For example, at width 40, x = 20 gives 20 * 255 / 40 =
    // 127, and blue is always 128.
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Image().setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
}

std::string EncodedGradient(int width, int height, int quality = 90)
{
    TBitmap bitmap;
    FillGradient(bitmap, width, height);
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(quality);
    jpeg.Assign(&bitmap);
    return Save(jpeg);
}

// The frame header's height and width are big-endian words after the SOF0 marker and its length.
std::string WithFrameSize(std::string bytes, int width, int height)
{
    // The SOF0 marker takes 2 bytes, its length 2 and the sample precision 1, so the height sits
    // at offsets 5 and 6 and the width at 7 and 8. Only the first FF C0 pair is patched.
    const size_t at = bytes.find("\xFF\xC0");
    EXPECT_NE(at, std::string::npos);
    bytes[at + 5] = static_cast<char>(height >> 8);
    bytes[at + 6] = static_cast<char>(height & 0xFF);
    bytes[at + 7] = static_cast<char>(width >> 8);
    bytes[at + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// A uniform picture written straight with libjpeg in a colour space our encoder never writes.
std::string EncodeUniform(int components, J_COLOR_SPACE space, std::vector<uint8_t> pixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg needs the error manager in place before jpeg_create_compress. jpeg_mem_dest
    // allocates the output buffer, which is freed with free once the bytes are copied.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // Quality 100 with baseline tables keeps the uniform value well inside Near's tolerance of 3.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    // One row holds 8 copies of the pixel's components: 8 bytes for greyscale, 32 for CMYK.
    for (int x = 0; x < 8; ++x)
        row.insert(row.end(), pixel.begin(), pixel.end());
    // The same row is written until next_scanline reaches the height, that is, 8 times.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

bool Near(QRgb pixel, int red, int green, int blue)
{
    // Each channel may differ by at most 3 to allow for JPEG rounding.
    return std::abs(qRed(pixel) - red) <= 3 && std::abs(qGreen(pixel) - green) <= 3 &&
           std::abs(qBlue(pixel) - blue) <= 3;
}

} // namespace

TEST(JpegImage, DecodesGrayscaleAndAdobeCmyk)
{
    TJPEGImage gray;
    LoadInto(gray, EncodeUniform(1, JCS_GRAYSCALE, {100}));
    EXPECT_TRUE(Near(gray.Bitmap().Image().pixel(4, 4), 100, 100, 100));

    // Adobe stores CMYK inverted: 255 means no ink. Full cyan ink on no black is (0, 255, 255).
    TJPEGImage cmyk;
    LoadInto(cmyk, EncodeUniform(4, JCS_CMYK, {0, 255, 255, 255}));
    EXPECT_TRUE(Near(cmyk.Bitmap().Image().pixel(4, 4), 0, 255, 255));
}

TEST(JpegImage, RoundTripKeepsSizeAndColours)
{
    TBitmap original;
    FillGradient(original, 40, 24);
    TJPEGImage jpeg;
    jpeg.Assign(&original);
    EXPECT_EQ(jpeg.Width(), 40);
    EXPECT_EQ(jpeg.Height(), 24);
    const std::string bytes = Save(jpeg);
    // A valid stream starts with the FF D8 start-of-image marker.
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");

    TJPEGImage loaded;
    LoadInto(loaded, bytes);
    ASSERT_EQ(loaded.Width(), 40);
    ASSERT_EQ(loaded.Height(), 24);
    TBitmap decoded;
    decoded.Assign(&loaded);
    EXPECT_EQ(decoded.PixelFormat(), pf24bit);
    // worst keeps the largest difference in any channel of any pixel; lossy coding of the gradient
    // must stay within 16.
    int worst = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb a = original.Image().pixel(x, y), b = decoded.Image().pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 16);
    // What was loaded is saved unchanged.
    EXPECT_EQ(Save(loaded), bytes);
}

TEST(JpegImage, QualityChangesTheCompression)
{
    // Lower quality discards more detail, so the quality-10 file is smaller than the quality-95
    // one.
    EXPECT_LT(EncodedGradient(64, 64, 10).size(), EncodedGradient(64, 64, 95).size());
}

TEST(JpegImage, CompressReencodesAtTheNewQuality)
{
    TJPEGImage jpeg;
    LoadInto(jpeg, EncodedGradient(64, 64, 95));
    const size_t before = Save(jpeg).size();
    jpeg.SetCompressionQuality(10);
    EXPECT_EQ(Save(jpeg).size(), before); // only Compress applies the quality
    // Compress re-encodes the held picture at quality 10, so the saved bytes shrink.
    jpeg.Compress();
    EXPECT_LT(Save(jpeg).size(), before);
}

TEST(JpegImage, RefusesBadDataAndKeepsWhatItHad)
{
    const std::string good = EncodedGradient(16, 8);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 16385 is one past the 16384 limit. 16000 x 16000 is 256,000,000 pixels. 4000 x 4000 passes
    // both size checks but has far too little scan data behind it.
    const Case cases[] = {
        {"no start marker", "GIF89a" + good},
        {"start marker only", std::string("\xFF\xD8", 2)},
        {"truncated header", good.substr(0, 20)},
        {"truncated scan", good.substr(0, good.size() / 2)},
        {"frame larger than 16384", WithFrameSize(good, 16385, 8)},
        {"frame needing more than 256 MiB", WithFrameSize(good, 16000, 16000)},
        {"large frame over little data", WithFrameSize(good, 4000, 4000)},
        {"zero width", WithFrameSize(good, 0, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage jpeg;
        // Each case starts from the good 16 x 8 picture so that a refused load can be checked to
        // leave its size and bytes unchanged.
        LoadInto(jpeg, good);
        EXPECT_THROW(LoadInto(jpeg, c.bytes), EInvalidGraphic);
        EXPECT_EQ(jpeg.Width(), 16);
        EXPECT_EQ(jpeg.Height(), 8);
        EXPECT_EQ(Save(jpeg), good);
    }
}

TEST(JpegImage, EmptyPictureAndSizeChanges)
{
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(Save(jpeg), "");
    EXPECT_THROW(jpeg.SetWidth(10), EInvalidGraphicOperation);
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    // Assigning the empty JPEG empties the 3 x 3 bitmap rather than leaving it as it was.
    bitmap.Assign(&jpeg);
    EXPECT_TRUE(bitmap.Empty());
}
