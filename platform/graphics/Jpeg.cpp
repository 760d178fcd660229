/*
 * Reads and writes JPEG data through libjpeg, and keeps a TJPEGImage as compressed bytes (FData),
 * decoded pixels (FBitmap) or both. JpegCodec::ReadHeader checks the signature and size limits,
 * Decode fills a BGR888 image of the header's size, and Encode compresses an image to bytes.
 * libjpeg errors come back by longjmp to the setjmp in ReadHeaderInto, DecodeInto or EncodeInto,
 * which return false with a message that the caller raises. TJPEGImage fills each form from the
 * other on demand: Bitmap() decodes FData when no bitmap exists, and Data() encodes the bitmap
 * when no bytes exist.
 */
#include "platform/graphics/Jpeg.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

const char* const What = ResourceStrings::SInvalidJpeg;

// A progressive picture may carry any number of scans; this many covers every real one and stops
// data made to keep the decoder busy.
constexpr int MaxScans = 500;

// libjpeg reports errors through a callback that must not return; it jumps back to the caller, which
// keeps no C++ objects alive across the jump.
struct TErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr Info)
{
    // format_message writes the library's text for the current error into Message, which the
    // caller reports after the jump.
    auto* manager = reinterpret_cast<TErrorManager*>(Info->err);
    (*Info->err->format_message)(Info, manager->Message);
    // Lands at the setjmp of whichever of ReadHeaderInto, DecodeInto or EncodeInto installed this
    // manager.
    std::longjmp(manager->Jump, 1);
}

// Warnings about damaged data are tolerated, except running out of data: a truncated picture fails
// instead of being padded with gray.
void EmitMessage(j_common_ptr Info, int Level)
{
    // A negative level is a warning, and the end-of-data warning becomes a fatal error; levels 0
    // and above are trace messages and are dropped.
    if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(Info);
    // Other warnings are only counted, and decoding goes on.
    if (Level < 0)
        ++Info->err->num_warnings;
}

void TooManyScans(j_common_ptr Info)
{
    // libjpeg calls the progress monitor while working; once the input is past scan 500 the decode
    // is abandoned with its own message, without format_message.
    if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > MaxScans) {
        auto* manager = reinterpret_cast<TErrorManager*>(Info->err);
        std::snprintf(manager->Message, sizeof manager->Message, "too many scans");
        std::longjmp(manager->Jump, 1);
    }
}

void InitErrors(TErrorManager& Errors)
{
    // The defaults are filled in first, and only the exit and message callbacks are replaced.
    jpeg_std_error(&Errors.Base);
    Errors.Base.error_exit = ErrorExit;
    Errors.Base.emit_message = EmitMessage;
    Errors.Message[0] = '\0';
}

[[noreturn]] void Fail(const char* Reason)
{
    RaiseInvalidGraphic(What, Reason);
}

// Returns false with errors.Message set when the data is bad.
bool ReadHeaderInto(const std::string& Data, TErrorManager& Errors, JpegCodec::THeader& Header)
{
    jpeg_decompress_struct info;
    InitErrors(Errors);
    info.err = &Errors.Base;
    // setjmp returns nonzero when ErrorExit jumps back; info is destroyed and failure reported.
    if (setjmp(Errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(Data.data()),
                 static_cast<unsigned long>(Data.size()));
    // With TRUE, data that holds tables but no image is an error rather than a return.
    jpeg_read_header(&info, TRUE);
    Header.Width = static_cast<int32_t>(info.image_width);
    Header.Height = static_cast<int32_t>(info.image_height);
    Header.Components = info.num_components;
    // Recorded because the data-size test in ReadHeader holds only for Huffman coding.
    Header.Arithmetic = info.arith_code != FALSE;
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes into image, whose size the header gave. Returns false with errors.Message set on failure.
bool DecodeInto(const std::string& Data, TErrorManager& Errors, QImage& Image)
{
    jpeg_decompress_struct info;
    jpeg_progress_mgr progress{};
    // Read after a jump, so it must not live in a register.
    unsigned char* volatile cmykRow = nullptr;
    InitErrors(Errors);
    info.err = &Errors.Base;
    if (setjmp(Errors.Jump)) {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Caps libjpeg's working memory at the same byte limit the graphics use elsewhere.
    info.mem->max_memory_to_use = static_cast<long>(GraphicLimits::MaxBytes);
    progress.progress_monitor = TooManyScans;
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(Data.data()),
                 static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and YCCK are both decoded to CMYK and converted below; everything else is asked for as
    // BGR, the byte order of the BGR888 image.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // The image was sized from the earlier header read; a different output size would not fit its
    // rows, so it is refused.
    if (static_cast<int>(info.output_width) != Image.width() ||
        static_cast<int>(info.output_height) != Image.height()) {
        std::snprintf(Errors.Message, sizeof Errors.Message, "unexpected output size");
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (cmyk) {
        // One reusable row of four bytes per pixel, in malloc memory so the jump path can free it.
        cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(info.output_width) * 4));
        if (cmykRow == nullptr) {
            std::snprintf(Errors.Message, sizeof Errors.Message, "out of memory");
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    while (info.output_scanline < info.output_height) {
        uint8_t* target = Image.scanLine(static_cast<int>(info.output_scanline));
        // Non-CMYK rows are decoded straight into the image; CMYK rows go through cmykRow.
        JSAMPROW row = cmyk ? cmykRow : target;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted: each stored value is 255 minus the ink.
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                const unsigned k = cmykRow[x * 4 + 3];
                // Each inverted value times inverted K over 255. Example: stored C = 255 (no cyan)
                // with K = 255 gives red 255, with K = 128 red 128. Y goes to blue, M to green, C
                // to red.
                target[x * 3 + 0] = static_cast<uint8_t>(cmykRow[x * 4 + 2] * k / 255);
                target[x * 3 + 1] = static_cast<uint8_t>(cmykRow[x * 4 + 1] * k / 255);
                target[x * 3 + 2] = static_cast<uint8_t>(cmykRow[x * 4 + 0] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    std::free(cmykRow);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeInto(const QImage& Rgb, int Quality, TErrorManager& Errors, unsigned char*& Buffer,
                unsigned long& Size)
{
    jpeg_compress_struct info;
    InitErrors(Errors);
    info.err = &Errors.Base;
    if (setjmp(Errors.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates Buffer and sets Size; Encode frees it afterwards either way.
    jpeg_mem_dest(&info, &Buffer, &Size);
    info.image_width = static_cast<JDIMENSION>(Rgb.width());
    info.image_height = static_cast<JDIMENSION>(Rgb.height());
    // Rows are read straight from the RGB888 image, three bytes per pixel.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization values in the baseline range.
    jpeg_set_quality(&info, Quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(Rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

namespace JpegCodec {

THeader ReadHeader(const std::string& Data)
{
    // At least 4 bytes, starting with the start-of-image marker FF D8.
    if (Data.size() < 4 || static_cast<uint8_t>(Data[0]) != 0xFF || static_cast<uint8_t>(Data[1]) != 0xD8)
        Fail("no JPEG signature");
    if (static_cast<int64_t>(Data.size()) > GraphicLimits::MaxBytes)
        Fail("data larger than 256 MiB");
    TErrorManager errors;
    THeader header;
    if (!ReadHeaderInto(Data, errors, header))
        Fail(errors.Message);
    CheckImageSize(What, header.Width, header.Height, 3);
    // Huffman coding spends at least one bit on every 8 x 8 block, so a frame too large for the data
    // is refused before anything is allocated for it.
    const int64_t blocks = ((int64_t{header.Width} + 7) / 8) * ((int64_t{header.Height} + 7) / 8);
    // Example: 8000 x 8000 pixels make 1000 x 1000 blocks, so Huffman data under 125000 bytes is
    // refused.
    if (!header.Arithmetic && static_cast<int64_t>(Data.size()) * 8 < blocks)
        Fail("frame larger than the data can hold");
    return header;
}

QImage Decode(const std::string& Data)
{
    const THeader header = ReadHeader(Data);
    // Allocated from the header before decoding; DecodeInto writes into it row by row.
    QImage image(header.Width, header.Height, QImage::Format_BGR888);
    if (image.isNull())
        Fail("out of memory");
    TErrorManager errors;
    if (!DecodeInto(Data, errors, image))
        Fail(errors.Message);
    return image;
}

std::string Encode(const QImage& Image, int32_t Quality)
{
    // An empty or zero-sized image encodes to no bytes rather than failing.
    if (Image.isNull() || Image.width() == 0 || Image.height() == 0)
        return {};
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    TErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Quality is clamped to 1..100 here too, so any value is accepted.
    const bool ok = EncodeInto(rgb, std::clamp(Quality, 1, 100), errors, buffer, size);
    std::string bytes;
    if (ok)
        bytes.assign(reinterpret_cast<const char*>(buffer), size);
    // The buffer from jpeg_mem_dest is freed whether or not compression succeeded.
    std::free(buffer);
    if (!ok)
        throw EInvalidGraphicOperation(std::string("JPEG compression failed: ") + errors.Message);
    return bytes;
}

} // namespace JpegCodec

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const
{
    // Empty only when neither form exists; either one alone holds the picture.
    return FData.empty() && !FBitmap;
}

int32_t TJPEGImage::Width() const
{
    return FWidth;
}

int32_t TJPEGImage::Height() const
{
    return FHeight;
}

void TJPEGImage::SetWidth(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(int32_t)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetCompressionQuality(int32_t Value)
{
    Value = std::clamp(Value, 1, 100);
    // Only later encodes use the new quality; bytes already in FData stay as they are.
    if (Value == FCompressionQuality)
        return;
    FCompressionQuality = Value;
}

void TJPEGImage::Compress()
{
    if (Empty())
        return;
    const TBitmap& pixels = Bitmap();
    // Encodes from the current pixels, decoding FData first when only bytes exist, and replaces
    // FData with the result.
    FData = JpegCodec::Encode(pixels.Image(), FCompressionQuality);
    Changed();
}

const std::string& TJPEGImage::Data() const
{
    // Encodes a bitmap that has no bytes yet and caches them; assigning FData in a const method
    // means it is mutable.
    if (FData.empty() && FBitmap)
        FData = JpegCodec::Encode(FBitmap->Image(), FCompressionQuality);
    return FData;
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value)
{
    if (Value == FPixelFormat)
        return;
    FPixelFormat = Value;
    Redecode();
}

void TJPEGImage::SetPalette(const TLogPalette& Value)
{
    constexpr size_t MaxColors = 256;
    std::vector<TColor> colors;
    // At most 256 entries are taken; an equal palette is then a no-op.
    for (const TPaletteEntry& entry : Value.palPalEntry) {
        if (colors.size() == MaxColors)
            break;
        colors.push_back(RGB(entry.peRed, entry.peGreen, entry.peBlue));
    }
    if (colors == FPalette)
        return;
    FPalette = std::move(colors);
    // The palette is used only when decoding to jf8Bit, so other formats need no redecode.
    if (FPixelFormat == jf8Bit)
        Redecode();
}

void TJPEGImage::Redecode()
{
    if (!FBitmap)
        return;
    // Pixels that were assigned and never compressed exist only in the bitmap: keep them as bytes.
    Data();
    // Dropping the bitmap makes the next Bitmap() call decode FData again with the current pixel
    // format and palette.
    FBitmap.reset();
    Changed();
}

std::unique_ptr<TBitmap> TJPEGImage::DecodeBitmap(const std::string& Data) const
{
    auto bitmap = std::make_unique<TBitmap>();
    // No data gives an empty bitmap rather than an error.
    if (Data.empty())
        return bitmap;
    QImage pixels = JpegCodec::Decode(Data);
    if (FPixelFormat == jf8Bit) {
        QList<QRgb> table;
        for (TColor color : FPalette)
            table.push_back(qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
        // Without a palette Qt chooses the 8-bit colour table; with one, pixels are mapped to its
        // colours. Both use diffusion dithering.
        pixels = table.isEmpty() ? pixels.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither)
                                 : pixels.convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
        if (pixels.isNull())
            throw EOutOfResources(ResourceStrings::SOutOfResources);
    }
    bitmap->SetImage(pixels);
    return bitmap;
}

void TJPEGImage::Decode() const
{
    FBitmap = DecodeBitmap(FData);
}

const TBitmap& TJPEGImage::Bitmap() const
{
    // Decodes on first use; later calls return the cached bitmap until Redecode or Assign drops
    // it.
    if (!FBitmap)
        Decode();
    return *FBitmap;
}

void TJPEGImage::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        FData.clear();
        FBitmap.reset();
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        if (jpeg == this)
            return;
        std::unique_ptr<TBitmap> bitmap;
        // The bitmap is deep-copied through Assign, so the two images never share one TBitmap
        // object.
        if (jpeg->FBitmap) {
            bitmap = std::make_unique<TBitmap>();
            bitmap->Assign(jpeg->FBitmap.get());
        }
        FData = jpeg->FData;
        FBitmap = std::move(bitmap);
        FWidth = jpeg->FWidth;
        FHeight = jpeg->FHeight;
        FCompressionQuality = jpeg->FCompressionQuality;
        FPixelFormat = jpeg->FPixelFormat;
        FPalette = jpeg->FPalette;
        Changed();
        return;
    }
    if (auto* source_bitmap = dynamic_cast<TBitmap*>(Source)) {
        auto bitmap = std::make_unique<TBitmap>();
        if (!source_bitmap->Empty())
            bitmap->SetImage(source_bitmap->Image().convertToFormat(QImage::Format_BGR888));
        // Pixels are held as BGR888, the format Decode produces, and FData is cleared so Data()
        // encodes them with the current quality when asked.
        FData.clear();
        FWidth = bitmap->Width();
        FHeight = bitmap->Height();
        // An empty source bitmap leaves no bitmap, so Empty() becomes true.
        FBitmap = bitmap->Empty() ? nullptr : std::move(bitmap);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        // An empty JPEG empties the bitmap; otherwise the pixels are decoded first when only bytes
        // exist, then copied over.
        if (Empty())
            bitmap->Assign(nullptr);
        else
            bitmap->SetImage(Bitmap().Image());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream& Stream)
{
    std::string data = ReadGraphicBytes(Stream, What);
    if (data.empty()) {
        Assign(nullptr);
        return;
    }
    // Decoding the whole picture now reports damaged data here, not later while painting.
    auto bitmap = DecodeBitmap(data);
    // Members change only after decoding succeeded, so a damaged stream leaves the image as it
    // was.
    FData = std::move(data);
    FWidth = bitmap->Width();
    FHeight = bitmap->Height();
    FBitmap = std::move(bitmap);
    Changed();
}

void TJPEGImage::SaveToStream(TStream& Stream) const
{
    // Goes through Data(), so an image held only as pixels is encoded on save.
    const std::string& data = Data();
    if (!data.empty())
        Stream.WriteString(data);
}

void TJPEGImage::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    if (!Empty())
        Bitmap().Draw(Canvas, Rect);
}
