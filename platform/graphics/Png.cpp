/*
 * Decodes PNG bytes into pixels through Qt's image reader, and encodes pixels back to PNG.
 * TPngImage keeps both forms: the loaded bytes in FData and the pixels in FBitmap. LoadFromStream
 * fills both together. Assigning a bitmap fills only the pixels, and Data encodes them into FData
 * the first time the bytes are asked for. SaveToStream therefore writes either the original bytes
 * or that fresh encoding, and a picture with no bitmap, or an empty one, counts as empty.
 */
#include "platform/graphics/Png.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

namespace {

const char* const What = ResourceStrings::SInvalidPng;

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t SignatureSize = sizeof Signature - 1;

} // namespace

namespace PngCodec {

QImage Decode(const std::string& Data)
{
    // The signature and the overall size are checked before Qt sees any of the data.
    if (Data.size() < SignatureSize || Data.compare(0, SignatureSize, Signature) != 0)
        RaiseInvalidGraphic(What, "no PNG signature");
    if (static_cast<int64_t>(Data.size()) > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(What, "data larger than 256 MiB");
    // fromRawData does not copy, so the buffer reads straight from Data, which stays alive until
    // this function returns.
    const QByteArray Bytes = QByteArray::fromRawData(Data.data(), static_cast<qsizetype>(Data.size()));
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "png");
    // The format is fixed to png rather than guessed from the content.
    Reader.setDecideFormatFromContent(false);
    // size reads only the header, so the declared size passes CheckImageSize at 4 bytes per pixel
    // before read allocates any pixels.
    const QSize Declared = Reader.size();
    if (!Declared.isValid())
        RaiseInvalidGraphic(What, "no readable header");
    CheckImageSize(What, Declared.width(), Declared.height(), 4);
    QImage Image = Reader.read();
    if (Image.isNull())
        RaiseInvalidGraphic(What, Reader.errorString().toUtf8().constData());
    // A decoded image whose size differs from the declared one is refused, so the cap checked
    // above matches what was decoded.
    if (Image.size() != Declared)
        RaiseInvalidGraphic(What, "unexpected decoded size");
    return Image;
}

std::string Encode(const QImage& Image)
{
    // A null image encodes to an empty string, which SaveToStream treats as nothing to write.
    if (Image.isNull())
        return {};
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    if (!Writer.write(Image))
        throw EInvalidGraphicOperation("PNG encoding failed: " + Writer.errorString().toStdString());
    return std::string(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

} // namespace PngCodec

TPngImage::TPngImage() = default;

TPngImage::~TPngImage() = default;

bool TPngImage::Empty() const
{
    return !FBitmap || FBitmap->Empty();
}

int32_t TPngImage::Width() const
{
    return FBitmap ? FBitmap->Width() : 0;
}

int32_t TPngImage::Height() const
{
    return FBitmap ? FBitmap->Height() : 0;
}

void TPngImage::SetWidth(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of a PNG image");
}

void TPngImage::SetHeight(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of a PNG image");
}

const std::string& TPngImage::Data() const
{
    // FData is mutable so that this const getter can keep the encoding; after a call it is empty
    // only when the picture is empty.
    if (FData.empty() && !Empty())
        FData = PngCodec::Encode(FBitmap->Image());
    return FData;
}

const TBitmap& TPngImage::Bitmap() const
{
    // An empty picture returns one shared, empty, static bitmap, so a reference is always
    // available.
    static const TBitmap None;
    return FBitmap ? *FBitmap : None;
}

void TPngImage::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        FData.clear();
        FBitmap.reset();
        Changed();
        return;
    }
    if (auto* Png = dynamic_cast<TPngImage*>(Source)) {
        // Self-assignment is skipped. The pixels are copied into a new bitmap before FData and
        // FBitmap change.
        if (Png == this)
            return;
        std::unique_ptr<TBitmap> Pixels;
        if (Png->FBitmap) {
            Pixels = std::make_unique<TBitmap>();
            Pixels->Assign(Png->FBitmap.get());
        }
        // Copying FData keeps the source's loaded bytes, so saving writes the same bytes the
        // source would.
        FData = Png->FData;
        FBitmap = std::move(Pixels);
        Changed();
        return;
    }
    if (auto* SourceBitmap = dynamic_cast<TBitmap*>(Source)) {
        auto Pixels = std::make_unique<TBitmap>();
        if (!SourceBitmap->Empty())
            Pixels->SetImage(SourceBitmap->Image());
        // Pixels from a bitmap have no PNG bytes yet; clearing FData makes Data encode them on
        // demand. An empty source bitmap leaves FBitmap null.
        FData.clear();
        FBitmap = Pixels->Empty() ? nullptr : std::move(Pixels);
        Changed();
        return;
    }
    // Any other source class goes to the base class's Assign.
    TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest)
{
    if (auto* DestBitmap = dynamic_cast<TBitmap*>(Dest)) {
        // An empty PNG picture clears the destination bitmap instead of giving it an image.
        if (Empty())
            DestBitmap->Assign(nullptr);
        else
            DestBitmap->SetImage(FBitmap->Image());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TPngImage::LoadFromStream(TStream& Stream)
{
    std::string Bytes = ReadGraphicBytes(Stream, What);
    // Empty stream content clears the picture rather than failing to decode.
    if (Bytes.empty()) {
        Assign(nullptr);
        return;
    }
    auto Pixels = std::make_unique<TBitmap>();
    // Decode runs before FData or FBitmap is touched, so a throwing Decode leaves the picture as
    // it was.
    Pixels->SetImage(PngCodec::Decode(Bytes));
    FData = std::move(Bytes);
    FBitmap = std::move(Pixels);
    Changed();
}

void TPngImage::SaveToStream(TStream& Stream) const
{
    const std::string& Bytes = Data();
    // An empty picture writes nothing to the stream.
    if (!Bytes.empty())
        Stream.WriteString(Bytes);
}

void TPngImage::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    if (!Empty())
        FBitmap->Draw(Canvas, Rect);
}
