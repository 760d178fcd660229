#include "platform/graphics/Icon.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"

#include <string_view>

namespace {

const char* const What = ResourceStrings::SInvalidIcon;

[[noreturn]] void Fail(const char* reason)
{
    RaiseInvalidGraphic(What, reason);
}

struct TIconFile {
    QImage Image;
    TPoint HotSpot;
    bool Cursor = false;
};

QImage DecodeEntry(std::string_view entry)
{
    static constexpr std::string_view pngSignature("\x89PNG\r\n\x1A\n", 8);
    if (entry.substr(0, 8) == pngSignature) {
        // The PNG header gives the size, checked before the PNG reader allocates anything.
        if (entry.size() < 24 || entry.substr(12, 4) != "IHDR")
            Fail("truncated PNG image");
        CheckImageSize(What, ReadBigEndian32(entry, 16), ReadBigEndian32(entry, 20));
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(entry.data()),
                                        static_cast<int>(entry.size()), "PNG");
        if (image.isNull())
            Fail("damaged PNG image");
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    return BitmapDetail::DecodeDIB(entry, 0, 0, true, What).Image;
}

TIconFile DecodeIconFile(std::string_view data)
{
    if (data.size() < 6)
        Fail("truncated header");
    const uint16_t type = ReadLittleEndian16(data, 2);
    const uint16_t count = ReadLittleEndian16(data, 4);
    if (ReadLittleEndian16(data, 0) != 0 || (type != 1 && type != 2))
        Fail("no icon signature");
    if (count == 0)
        Fail("no images");
    if (6 + int64_t{16} * count > static_cast<int64_t>(data.size()))
        Fail("truncated directory");

    // The entry to show: the largest, then the deepest, as the directory describes them.
    int best = -1;
    int64_t bestArea = -1;
    int bestDepth = -1;
    for (int i = 0; i < count; ++i) {
        const size_t at = 6 + static_cast<size_t>(i) * 16;
        const int width = static_cast<uint8_t>(data[at]) == 0 ? 256 : static_cast<uint8_t>(data[at]);
        const int height = static_cast<uint8_t>(data[at + 1]) == 0 ? 256 : static_cast<uint8_t>(data[at + 1]);
        const int depth = type == 1 ? ReadLittleEndian16(data, at + 6) : 0;
        const int64_t area = int64_t{width} * height;
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = i;
            bestArea = area;
            bestDepth = depth;
        }
    }
    const size_t at = 6 + static_cast<size_t>(best) * 16;
    const int64_t length = ReadLittleEndian32(data, at + 8);
    const int64_t offset = ReadLittleEndian32(data, at + 12);
    if (offset < 6 || length < 4 || offset > static_cast<int64_t>(data.size()) ||
        length > static_cast<int64_t>(data.size()) - offset)
        Fail("image data outside the file");

    TIconFile file;
    file.Image = DecodeEntry(data.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
    file.Cursor = type == 2;
    if (file.Cursor)
        file.HotSpot = {ReadLittleEndian16(data, at + 4), ReadLittleEndian16(data, at + 6)};
    return file;
}

std::string EncodeIconFile(const QImage& image, bool cursor, TPoint hotSpot)
{
    const std::string dib = BitmapDetail::EncodeDIB(image, pf32bit, true);
    std::string out;
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, cursor ? 2 : 1);
    AppendLittleEndian16(out, 1);
    out.push_back(static_cast<char>(image.width() >= 256 ? 0 : image.width()));
    out.push_back(static_cast<char>(image.height() >= 256 ? 0 : image.height()));
    out.push_back(0);
    out.push_back(0);
    AppendLittleEndian16(out, static_cast<uint16_t>(cursor ? hotSpot.X : 1));
    AppendLittleEndian16(out, static_cast<uint16_t>(cursor ? hotSpot.Y : 32));
    AppendLittleEndian32(out, static_cast<uint32_t>(dib.size()));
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

void TIcon::SetImage(const QImage& image)
{
    QImage copy;
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        CheckImageSize(What, image.width(), image.height());
        copy = image.convertToFormat(QImage::Format_ARGB32);
        if (copy.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    FImage = std::move(copy);
    FData.clear();
    FCursor = false;
    FHotSpot = {};
    Changed();
}

void TIcon::Assign(TPersistent* source)
{
    if (source == nullptr) {
        SetImage(QImage());
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        if (icon == this)
            return;
        FData = icon->FData;
        FImage = icon->FImage;
        FHotSpot = icon->FHotSpot;
        FCursor = icon->FCursor;
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        SetImage(bitmap->DrawImage());
        return;
    }
    TGraphic::Assign(source);
}

void TIcon::LoadFromStream(TStream& stream)
{
    std::string data = ReadGraphicBytes(stream, What);
    if (data.empty()) {
        Assign(nullptr);
        return;
    }
    TIconFile file = DecodeIconFile(data);
    FData = std::move(data);
    FImage = std::move(file.Image);
    FHotSpot = file.HotSpot;
    FCursor = file.Cursor;
    Changed();
}

void TIcon::SaveToStream(TStream& stream) const
{
    if (Empty())
        return;
    stream.WriteString(FData.empty() ? EncodeIconFile(FImage, FCursor, FHotSpot) : FData);
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (!Empty())
        DrawImageOnCanvas(canvas, rect, FImage);
}
