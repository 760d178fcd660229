/*
 * Provides shared groundwork for every picture class. It holds the size and byte caps used by
 * decoders, file load and save built on the stream methods, and the modified flag with its
 * OnChange event. It also compares pictures byte by byte and offers two drawing helpers.
 */
#include "platform/graphics/Graphic.h"

#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Filer.h"

#include <QImage>

#include <algorithm>

#include <string>

void RaiseInvalidGraphic(const char* What, const char* Reason)
{
    throw EInvalidGraphic(std::string(What) + ": " + Reason);
}

void CheckImageSize(const char* What, int64_t Width, int64_t Height, int64_t BytesPerPixel)
{
    if (Width < 1 || Height < 1)
        RaiseInvalidGraphic(What, "empty or negative size");
    if (Width > GraphicLimits::MaxDimension || Height > GraphicLimits::MaxDimension)
        RaiseInvalidGraphic(What, "image larger than 16384 x 16384 pixels");
    // The product is taken in 64 bits, so 16384 x 16384 x 4 cannot overflow. At 4 bytes per pixel,
    // 8192 x 8192 (exactly 256 MiB) still passes, while 8192 x 8193 does not.
    if (Width * Height * BytesPerPixel > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(What, "image needs more than 256 MiB");
}

std::string ReadGraphicBytes(TStream& Stream, const char* What)
{
    const int64_t remaining = Stream.Remaining();
    if (remaining > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(What, "data larger than 256 MiB");
    // A negative remaining count reads nothing.
    return Stream.ReadString(std::max<int64_t>(remaining, 0));
}

void TGraphic::SetSize(int32_t AWidth, int32_t AHeight)
{
    SetWidth(AWidth);
    SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed();
}

void TGraphic::SetModified(bool Value)
{
    // Setting true goes through Changed and fires OnChange; clearing the flag fires no event.
    if (Value)
        Changed();
    else
        FModified = false;
}

void TGraphic::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) const
{
    // The picture is first saved to memory, so an exception from SaveToStream leaves the file
    // untouched.
    TMemoryStream stream;
    SaveToStream(stream);
    if (!AtomicWriteFile(FileName, stream.Bytes()))
        throw EFCreateError(std::string("Cannot create file ") + FileName);
}

void TGraphic::DefineProperties(TFiler& Filer)
{
    // The property is written only for a graphic that is not empty. Reading hands the stream
    // straight to LoadFromStream.
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { LoadFromStream(Stream); },
        [this](TStream& Stream) { SaveToStream(Stream); }, !Empty());
}

bool TGraphic::Equals(const TGraphic& Other) const
{
    if (this == &Other)
        return true;
    // Differing classes or differing emptiness decide the result without saving either picture.
    if (std::string(ClassName()) != Other.ClassName() || Empty() != Other.Empty())
        return false;
    TMemoryStream mine, theirs;
    SaveToStream(mine);
    Other.SaveToStream(theirs);
    return mine.Bytes() == theirs.Bytes();
}

std::unique_ptr<TGraphic> TGraphic::NewOfSameClass() const
{
    // The graphic is created through the class registry by name, so the result can be null when
    // the class is not registered.
    return CreateGraphic(ClassName());
}

void DrawImageOnCanvas(TCanvas& Canvas, const TRect& ARect, const QImage& Image)
{
    if (Image.isNull() || IsRectEmpty(ARect))
        return;
    Canvas.DrawImage(ARect, Image, Rect(0, 0, Image.width(), Image.height()));
}

void DrawPlaceholderFrame(TCanvas& Canvas, const TRect& Rect)
{
    if (IsRectEmpty(Rect))
        return;
    // Saving and restoring the canvas state leaves the caller's brush unchanged after the frame is
    // drawn.
    const int32_t level = Canvas.SaveDC();
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clGray);
    Canvas.FrameRect(Rect);
    Canvas.RestoreDC(level);
}
