#include "platform/graphics/Graphic.h"

#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Filer.h"

#include <QImage>

#include <algorithm>

#include <string>

void RaiseInvalidGraphic(const char* what, const char* reason)
{
    throw EInvalidGraphic(std::string(what) + ": " + reason);
}

void CheckImageSize(const char* what, int64_t width, int64_t height, int64_t bytesPerPixel)
{
    if (width < 1 || height < 1)
        RaiseInvalidGraphic(what, "empty or negative size");
    if (width > GraphicLimits::MaxDimension || height > GraphicLimits::MaxDimension)
        RaiseInvalidGraphic(what, "image larger than 16384 x 16384 pixels");
    if (width * height * bytesPerPixel > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(what, "image needs more than 256 MiB");
}

std::string ReadGraphicBytes(TStream& stream, const char* what)
{
    const int64_t remaining = stream.Remaining();
    if (remaining > GraphicLimits::MaxBytes)
        RaiseInvalidGraphic(what, "data larger than 256 MiB");
    return stream.ReadString(std::max<int64_t>(remaining, 0));
}

void TGraphic::SetSize(int32_t width, int32_t height)
{
    SetWidth(width);
    SetHeight(height);
}

void TGraphic::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    Changed();
}

void TGraphic::SetModified(bool value)
{
    if (value)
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

void TGraphic::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    if (!AtomicWriteFile(fileName, stream.Bytes()))
        throw EFCreateError(std::string("Cannot create file ") + fileName);
}

void TGraphic::DefineProperties(TFiler& Filer)
{
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { LoadFromStream(stream); },
        [this](TStream& stream) { SaveToStream(stream); }, !Empty());
}

bool TGraphic::Equals(const TGraphic& other) const
{
    if (this == &other)
        return true;
    if (std::string(ClassName()) != other.ClassName() || Empty() != other.Empty())
        return false;
    TMemoryStream mine, theirs;
    SaveToStream(mine);
    other.SaveToStream(theirs);
    return mine.Bytes() == theirs.Bytes();
}

std::unique_ptr<TGraphic> TGraphic::NewOfSameClass() const
{
    return CreateGraphic(ClassName());
}

void DrawImageOnCanvas(TCanvas& canvas, const TRect& rect, const QImage& image)
{
    if (image.isNull() || IsRectEmpty(rect))
        return;
    canvas.DrawImage(rect, image, Rect(0, 0, image.width(), image.height()));
}

void DrawPlaceholderFrame(TCanvas& canvas, const TRect& rect)
{
    if (IsRectEmpty(rect))
        return;
    const int32_t level = canvas.SaveDC();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clGray);
    canvas.FrameRect(rect);
    canvas.RestoreDC(level);
}
