/*
 * Parses and rewrites metafile bytes without playing their records. LoadFromStream accepts two
 * inputs: an EMF, whose header gives the frame in 0.01 mm, or a WMF behind a 22-byte placeable
 * header, whose bounding box and units per inch give the size. LoadFromWMFBits takes bare WMF bits
 * and gets the size either from its arguments or from the first SetWindowExt record. The bytes are
 * held in FData together with FMMWidth, FMMHeight, FInch and FEnhanced, and each setter and loader
 * fires Changed. SaveToStream writes an EMF back unchanged, but rebuilds a placeable header in
 * front of WMF bits.
 */
#include "platform/graphics/Metafile.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ScreenMetrics.h"

#include <cmath>

namespace {

// Every failure raised through Fail carries this message, with a specific reason attached.
const char* const What = ResourceStrings::SInvalidMetafile;

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableSize = 22;
constexpr size_t MetaHeaderSize = 18;
constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmfSignature = 0x464D4520;
constexpr size_t EmfHeaderMinSize = 88;
constexpr uint16_t MetaSetWindowExt = 0x020C;
constexpr int32_t HundredthMMPerInch = 2540;

[[noreturn]] void Fail(const char* Reason)
{
    RaiseInvalidGraphic(What, Reason);
}

// Checks the 18-byte header of Windows metafile bits against the bytes present.
void CheckMetaHeader(std::string_view Bits)
{
    if (Bits.size() < MetaHeaderSize)
        Fail("truncated header");
    const uint16_t type = ReadLittleEndian16(Bits, 0);
    const uint16_t headerWords = ReadLittleEndian16(Bits, 2);
    const uint16_t version = ReadLittleEndian16(Bits, 4);
    const uint64_t sizeWords = ReadLittleEndian32(Bits, 6);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        Fail("no metafile header");
    if (sizeWords * 2 > Bits.size() || sizeWords < 9)
        Fail("declared size does not match the data");
}

// The window extent of the first SetWindowExt record, if any.
bool FindWindowExtent(std::string_view Bits, int32_t& Width, int32_t& Height)
{
    size_t at = MetaHeaderSize;
    while (at + 6 <= Bits.size()) {
        const uint64_t words = ReadLittleEndian32(Bits, at);
        const uint16_t function = ReadLittleEndian16(Bits, at + 4);
        // The overrun test subtracts from the remaining length instead of adding to at, so the sum
        // cannot wrap.
        if (words < 3 || words * 2 > Bits.size() - at || function == 0)
            return false;
        if (function == MetaSetWindowExt && words >= 5) {
            // The record stores height before width. Both are signed, so a negative extent stays
            // negative for the caller to take the absolute value. Requiring 5 words ensures both
            // parameters lie inside the record.
            Height = static_cast<int16_t>(ReadLittleEndian16(Bits, at + 6));
            Width = static_cast<int16_t>(ReadLittleEndian16(Bits, at + 8));
            return true;
        }
        at += static_cast<size_t>(words * 2);
    }
    return false;
}

} // namespace

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() = default;

// Converts 0.01 mm to screen pixels. For example, 2540 (one inch) at 96 pixels per inch gives 96.
int32_t TMetafile::Width() const
{
    return ClampedMulDiv(FMMWidth, ScreenPixelsPerInch(), HundredthMMPerInch);
}

int32_t TMetafile::Height() const
{
    return ClampedMulDiv(FMMHeight, ScreenPixelsPerInch(), HundredthMMPerInch);
}

// Inverse of Width: 96 pixels at 96 per inch stores 2540.
void TMetafile::SetWidth(int32_t Value)
{
    SetMMWidth(ClampedMulDiv(Value, HundredthMMPerInch, ScreenPixelsPerInch()));
}

void TMetafile::SetHeight(int32_t Value)
{
    SetMMHeight(ClampedMulDiv(Value, HundredthMMPerInch, ScreenPixelsPerInch()));
}

void TMetafile::SetMMWidth(int32_t Value)
{
    // Setting an equal value fires no change notification.
    if (Value == FMMWidth)
        return;
    FMMWidth = Value;
    Changed();
}

void TMetafile::SetMMHeight(int32_t Value)
{
    if (Value == FMMHeight)
        return;
    FMMHeight = Value;
    Changed();
}

void TMetafile::SetInch(int32_t Value)
{
    if (Value == FInch)
        return;
    FInch = Value;
    Changed();
}

void TMetafile::LoadFromStream(TStream& Stream)
{
    std::string data = ReadGraphicBytes(Stream, What);
    // An empty stream empties the picture instead of failing.
    if (data.empty()) {
        Assign(nullptr);
        return;
    }
    // The data is a placeable WMF when its first 32 bits equal PlaceableKey. The header holds a
    // signed bounding box at offsets 6 to 12 and the units per inch at offset 14.
    if (data.size() >= 4 && ReadLittleEndian32(data, 0) == PlaceableKey) {
        if (data.size() < PlaceableSize)
            Fail("truncated placeable header");
        const auto left = static_cast<int16_t>(ReadLittleEndian16(data, 6));
        const auto top = static_cast<int16_t>(ReadLittleEndian16(data, 8));
        const auto right = static_cast<int16_t>(ReadLittleEndian16(data, 10));
        const auto bottom = static_cast<int16_t>(ReadLittleEndian16(data, 12));
        const uint16_t inch = ReadLittleEndian16(data, 14);
        // Zero units per inch would divide by zero in the size conversion below.
        if (inch == 0)
            Fail("zero units per inch");
        std::string bits = data.substr(PlaceableSize);
        CheckMetaHeader(bits);
        FData = std::move(bits);
        FEnhanced = false;
        FInch = inch;
        // The difference is taken in 32 bits so that int16 extremes cannot overflow. For example,
        // a box 1440 units wide at 1440 units per inch gives 2540, which is one inch.
        FMMWidth = ClampedMulDiv(int32_t{right} - left, HundredthMMPerInch, inch);
        FMMHeight = ClampedMulDiv(int32_t{bottom} - top, HundredthMMPerInch, inch);
        Changed();
        return;
    }
    // The data is an EMF when its first record has type 1 and the expected signature at offset 40.
    // The header record size is read at offset 4 and the whole file size at offset 48.
    if (data.size() >= EmfHeaderMinSize && ReadLittleEndian32(data, 0) == EmrHeader &&
        ReadLittleEndian32(data, 40) == EmfSignature) {
        const uint32_t recordSize = ReadLittleEndian32(data, 4);
        const uint32_t totalSize = ReadLittleEndian32(data, 48);
        if (recordSize < EmfHeaderMinSize || recordSize > totalSize || totalSize > data.size())
            Fail("declared size does not match the data");
        // The frame is in 0.01 mm, inclusive.
        const auto left = static_cast<int32_t>(ReadLittleEndian32(data, 24));
        const auto top = static_cast<int32_t>(ReadLittleEndian32(data, 28));
        const auto right = static_cast<int32_t>(ReadLittleEndian32(data, 32));
        const auto bottom = static_cast<int32_t>(ReadLittleEndian32(data, 36));
        // The subtraction is done in 64 bits because the corners can be any int32 values. Negative
        // or out-of-range widths and heights are rejected.
        const int64_t width = int64_t{right} - left;
        const int64_t height = int64_t{bottom} - top;
        if (width < 0 || height < 0 || width > std::numeric_limits<int32_t>::max() ||
            height > std::numeric_limits<int32_t>::max())
            Fail("invalid frame");
        // Bytes past the declared total size are dropped, so saving writes exactly the EMF.
        data.resize(totalSize);
        FData = std::move(data);
        FEnhanced = true;
        // An EMF has no units per inch.
        FInch = 0;
        FMMWidth = static_cast<int32_t>(width);
        FMMHeight = static_cast<int32_t>(height);
        Changed();
        return;
    }
    Fail("neither an enhanced metafile nor a placeable Windows metafile");
}

void TMetafile::LoadFromWMFBits(std::string_view Bits, int32_t MmWidth, int32_t MmHeight)
{
    // Any failure here, including oversize input, surfaces as the single message "Invalid
    // metafile", not the detailed reasons Fail gives.
    if (static_cast<int64_t>(Bits.size()) > GraphicLimits::MaxBytes)
        throw EInvalidGraphic("Invalid metafile");
    try {
        CheckMetaHeader(Bits);
    } catch (const EInvalidGraphic&) {
        throw EInvalidGraphic("Invalid metafile");
    }
    int32_t extentX = 0, extentY = 0;
    // A zero extent in either direction counts as having no extent. This also keeps MmWidth from
    // being used as a divisor later with a zero numerator.
    const bool hasExtent = FindWindowExtent(Bits, extentX, extentY) && extentX != 0 && extentY != 0;
    extentX = std::abs(extentX);
    extentY = std::abs(extentY);
    const int32_t ppi = ScreenPixelsPerInch();
    int32_t newWidth = 0, newHeight = 0, newInch = 1440;
    // When a size is given, the units per inch are the extent over the size in inches. For
    // example, an extent of 1000 over 2540 (one inch) gives 1000, with a floor of 1. Without a
    // size, the extent is taken as screen pixels: 96 at 96 ppi gives 2540. With neither, the size
    // stays 0 and the units per inch default to 1440.
    if (MmWidth > 0 && MmHeight > 0) {
        newWidth = MmWidth;
        newHeight = MmHeight;
        if (hasExtent)
            newInch = std::max(1, ClampedMulDiv(extentX, HundredthMMPerInch, MmWidth));
    } else if (hasExtent) {
        newWidth = ClampedMulDiv(extentX, HundredthMMPerInch, ppi);
        newHeight = ClampedMulDiv(extentY, HundredthMMPerInch, ppi);
        newInch = ppi;
    }
    FData.assign(Bits.data(), Bits.size());
    FEnhanced = false;
    FMMWidth = newWidth;
    FMMHeight = newHeight;
    // The placeable header stores the units per inch in 16 bits.
    FInch = std::min(newInch, 0xFFFF);
    Changed();
}

void TMetafile::SaveToStream(TStream& Stream) const
{
    if (Empty())
        return;
    if (FEnhanced) {
        Stream.WriteString(FData);
        return;
    }
    // Without a known units-per-inch value, 1440 is written. The box is written in those units, so
    // 2540 (0.01 mm) at 1440 gives 1440.
    const int32_t inch = FInch > 0 ? FInch : 1440;
    // Box coordinates are signed 16-bit, so they are kept between 0 and 0x7FFF.
    const auto clamp16 = [](int32_t Value) { return static_cast<uint16_t>(std::clamp(Value, 0, 0x7FFF)); };
    std::string header;
    AppendLittleEndian16(header, static_cast<uint16_t>(PlaceableKey & 0xFFFF));
    AppendLittleEndian16(header, static_cast<uint16_t>(PlaceableKey >> 16));
    // Handle and left/top stay 0; the box starts at the origin.
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, clamp16(ClampedMulDiv(FMMWidth, inch, HundredthMMPerInch)));
    AppendLittleEndian16(header, clamp16(ClampedMulDiv(FMMHeight, inch, HundredthMMPerInch)));
    AppendLittleEndian16(header, static_cast<uint16_t>(inch));
    AppendLittleEndian16(header, 0);
    AppendLittleEndian16(header, 0);
    // The checksum is the XOR of the first ten 16-bit words, which is everything written so far.
    uint16_t checksum = 0;
    for (size_t at = 0; at < 20; at += 2)
        checksum ^= ReadLittleEndian16(header, at);
    AppendLittleEndian16(header, checksum);
    Stream.WriteString(header);
    Stream.WriteString(FData);
}

void TMetafile::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        FData.clear();
        FMMWidth = FMMHeight = FInch = 0;
        // The empty state matches a freshly constructed metafile.
        FEnhanced = true;
        Changed();
        return;
    }
    // Self-assignment returns without firing Changed. Other source types go to the base class.
    if (auto* metafile = dynamic_cast<TMetafile*>(Source)) {
        if (metafile == this)
            return;
        FData = metafile->FData;
        FMMWidth = metafile->FMMWidth;
        FMMHeight = metafile->FMMHeight;
        FInch = metafile->FInch;
        FEnhanced = metafile->FEnhanced;
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas& Canvas, const TRect& Rect) const
{
    if (Empty() || IsRectEmpty(Rect))
        return;
    // No records are played; the frame only shows where the picture would be.
    DrawPlaceholderFrame(Canvas, Rect);
}
