/*
 * Reads and writes icon and cursor files. DecodeIconFile checks the 6-byte header and the 16-byte
 * directory entries, picks one entry and hands its bytes to DecodeEntry, which decodes an embedded
 * PNG or a DIB into a 32-bit image. TIcon keeps the decoded image in FImage and, when loaded from
 * a stream, the file bytes in FData. SaveToStream writes those bytes back unchanged and only
 * builds a one-entry file with EncodeIconFile when FData is empty, which SetImage ensures by
 * clearing it.
 */
#include "platform/graphics/Icon.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"

#include <string_view>

namespace {

const char* const What = ResourceStrings::SInvalidIcon;

[[noreturn]] void Fail(const char* Reason)
{
    RaiseInvalidGraphic(What, Reason);
}

struct TIconFile {
    QImage Image;
    TPoint HotSpot;
    bool Cursor = false;
};

QImage DecodeEntry(std::string_view Entry)
{
    static constexpr std::string_view pngSignature("\x89PNG\r\n\x1A\n", 8);
    // The IHDR chunk follows the signature, with its type at offset 12 and the big-endian width
    // and height at 16 and 20, so 24 bytes is the least that can hold them.
    if (Entry.substr(0, 8) == pngSignature) {
        // The PNG header gives the size, checked before the PNG reader allocates anything.
        if (Entry.size() < 24 || Entry.substr(12, 4) != "IHDR")
            Fail("truncated PNG image");
        CheckImageSize(What, ReadBigEndian32(Entry, 16), ReadBigEndian32(Entry, 20));
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(Entry.data()),
                                        static_cast<int>(Entry.size()), "PNG");
        if (image.isNull())
            Fail("damaged PNG image");
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // Any entry without the PNG signature goes to the DIB decoder, whose failures are raised under
    // the same icon message.
    return BitmapDetail::DecodeDIB(Entry, 0, 0, true, What).Image;
}

TIconFile DecodeIconFile(std::string_view Data)
{
    if (Data.size() < 6)
        Fail("truncated header");
    const uint16_t type = ReadLittleEndian16(Data, 2);
    const uint16_t count = ReadLittleEndian16(Data, 4);
    // Reserved word 0, then type 1 for an icon or 2 for a cursor; anything else is refused before
    // the directory is read.
    if (ReadLittleEndian16(Data, 0) != 0 || (type != 1 && type != 2))
        Fail("no icon signature");
    if (count == 0)
        Fail("no images");
    // Computed in 64 bits so the product cannot overflow. Example: count 3 needs at least 6 + 48 =
    // 54 bytes.
    if (6 + int64_t{16} * count > static_cast<int64_t>(Data.size()))
        Fail("truncated directory");

    // The entry to show: the largest, then the deepest, as the directory describes them.
    int best = -1;
    int64_t bestArea = -1;
    int bestDepth = -1;
    for (int i = 0; i < count; ++i) {
        const size_t at = 6 + static_cast<size_t>(i) * 16;
        // A stored width or height byte of 0 stands for 256.
        const int width = static_cast<uint8_t>(Data[at]) == 0 ? 256 : static_cast<uint8_t>(Data[at]);
        const int height = static_cast<uint8_t>(Data[at + 1]) == 0 ? 256 : static_cast<uint8_t>(Data[at + 1]);
        // Only icons have a bit count at +6; in a cursor that word is the hot spot's Y, so cursors
        // compare by area alone.
        const int depth = type == 1 ? ReadLittleEndian16(Data, at + 6) : 0;
        const int64_t area = int64_t{width} * height;
        // Example: 32x32 at 32 bits and 48x48 at 8 bits give areas 1024 and 2304, so the 48x48
        // entry wins; at equal area a later entry must be strictly deeper to replace an earlier
        // one.
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = i;
            bestArea = area;
            bestDepth = depth;
        }
    }
    const size_t at = 6 + static_cast<size_t>(best) * 16;
    const int64_t length = ReadLittleEndian32(Data, at + 8);
    const int64_t offset = ReadLittleEndian32(Data, at + 12);
    // Length is compared with the bytes left after offset, not offset + length with the size, so
    // the sum can never overflow.
    if (offset < 6 || length < 4 || offset > static_cast<int64_t>(Data.size()) ||
        length > static_cast<int64_t>(Data.size()) - offset)
        Fail("image data outside the file");

    TIconFile file;
    file.Image = DecodeEntry(Data.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
    file.Cursor = type == 2;
    // For a cursor the words at +4 and +6 are the hot spot's X and Y.
    if (file.Cursor)
        file.HotSpot = {ReadLittleEndian16(Data, at + 4), ReadLittleEndian16(Data, at + 6)};
    return file;
}

std::string EncodeIconFile(const QImage& Image, bool Cursor, TPoint HotSpot)
{
    const std::string dib = BitmapDetail::EncodeDIB(Image, pf32bit, true);
    std::string out;
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, Cursor ? 2 : 1);
    AppendLittleEndian16(out, 1);
    // Sizes of 256 and more are stored as 0, the directory's form of 256.
    out.push_back(static_cast<char>(Image.width() >= 256 ? 0 : Image.width()));
    out.push_back(static_cast<char>(Image.height() >= 256 ? 0 : Image.height()));
    out.push_back(0);
    out.push_back(0);
    // An icon entry records 1 plane and 32 bits per pixel in these two words; a cursor entry puts
    // its hot spot there.
    AppendLittleEndian16(out, static_cast<uint16_t>(Cursor ? HotSpot.X : 1));
    AppendLittleEndian16(out, static_cast<uint16_t>(Cursor ? HotSpot.Y : 32));
    AppendLittleEndian32(out, static_cast<uint32_t>(dib.size()));
    // With a single entry the image data starts right after the 6-byte header and one 16-byte
    // entry.
    AppendLittleEndian32(out, 6 + 16);
    return out + dib;
}

} // namespace

TIcon::TIcon() = default;

TIcon::~TIcon() = default;

void TIcon::SetWidth(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetImage(const QImage& Image)
{
    // A null or zero-sized image leaves copy null, which makes the icon empty.
    QImage copy;
    if (!Image.isNull() && Image.width() > 0 && Image.height() > 0) {
        CheckImageSize(What, Image.width(), Image.height());
        copy = Image.convertToFormat(QImage::Format_ARGB32);
        if (copy.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    FImage = std::move(copy);
    // Dropping FData makes SaveToStream encode the new image instead of writing an earlier file's
    // bytes.
    FData.clear();
    FCursor = false;
    FHotSpot = {};
    Changed();
}

void TIcon::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        SetImage(QImage());
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        if (icon == this)
            return;
        // FData is copied too, so the copy saves the very bytes the source was loaded from.
        FData = icon->FData;
        FImage = icon->FImage;
        FHotSpot = icon->FHotSpot;
        FCursor = icon->FCursor;
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        SetImage(bitmap->DrawImage());
        return;
    }
    TGraphic::Assign(Source);
}

void TIcon::LoadFromStream(TStream& Stream)
{
    std::string data = ReadGraphicBytes(Stream, What);
    if (data.empty()) {
        Assign(nullptr);
        return;
    }
    // Decoding comes before any member changes, so a damaged file leaves the icon as it was.
    TIconFile file = DecodeIconFile(data);
    FData = std::move(data);
    FImage = std::move(file.Image);
    FHotSpot = file.HotSpot;
    FCursor = file.Cursor;
    Changed();
}

void TIcon::SaveToStream(TStream& Stream) const
{
    // An empty icon writes nothing at all.
    if (Empty())
        return;
    Stream.WriteString(FData.empty() ? EncodeIconFile(FImage, FCursor, FHotSpot) : FData);
}

void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    if (!Empty())
        DrawImageOnCanvas(Canvas, Rect, FImage);
}
