/*
 * Spends a document's picture budget, and reads a picture's pixel size from its PNG or JPEG header
 * without decoding the pixels. The caller can pass that size to DecodedPictureBytes to get a cost
 * for Take.
 */
#include "platform/graphics/PictureBudget.h"

#include "platform/graphics/Jpeg.h"

bool TPictureBudget::Take(int64_t Bytes)
{
    // A picture that does not fit takes nothing, so a later, smaller one may still fit. For
    // example, with 10 left, Take(12) is refused and Take(8) then succeeds, leaving 2.
    if (Bytes > FLeft) {
        ++FRefused;
        return false;
    }
    FLeft -= Bytes;
    return true;
}

namespace {

uint32_t BigEndian32(const std::string& Bytes, size_t At)
{
    // Reads four bytes at At as an unsigned big-endian number; the caller has already checked that
    // At + 3 lies inside Bytes.
    return (uint32_t{static_cast<uint8_t>(Bytes[At])} << 24) |
           (uint32_t{static_cast<uint8_t>(Bytes[At + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(Bytes[At + 2])} << 8) |
           uint32_t{static_cast<uint8_t>(Bytes[At + 3])};
}

// The size in the IHDR chunk, which a PNG file begins with right after its signature.
bool PngHeaderSize(const std::string& Bytes, int32_t& Width, int32_t& Height)
{
    static constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes cover the signature, the chunk length at offset 8, the chunk type at offset 12,
    // and the width and height at offsets 16 and 20.
    if (Bytes.size() < 24 || Bytes.compare(0, 8, Signature, 8) != 0 || Bytes.compare(12, 4, "IHDR") != 0)
        return false;
    const uint32_t W = BigEndian32(Bytes, 16);
    const uint32_t H = BigEndian32(Bytes, 20);
    // Zero, or a value above INT32_MAX, is refused so that the casts below always give a positive
    // size.
    if (W == 0 || H == 0 || W > INT32_MAX || H > INT32_MAX)
        return false;
    Width = static_cast<int32_t>(W);
    Height = static_cast<int32_t>(H);
    return true;
}

} // namespace

bool PictureHeaderSize(const std::string& GraphicClass, const std::string& Bytes, int32_t& Width,
                       int32_t& Height)
{
    if (GraphicClass == "TPngImage")
        return PngHeaderSize(Bytes, Width, Height);
    if (GraphicClass != "TJPEGImage")
        return false;
    // A damaged JPEG header raises EInvalidGraphic, which becomes false here like any other
    // unreadable header.
    try {
        const JpegCodec::THeader Header = JpegCodec::ReadHeader(Bytes);
        Width = Header.Width;
        Height = Header.Height;
        return true;
    } catch (const EInvalidGraphic&) {
        return false;
    }
}
