#pragma once

#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"
#include "platform/object/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QImage;
class TCanvas;
class TStream;

QVX_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
QVX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

namespace ResourceStrings {
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SInvalidMetafile = "Metafile is not valid";
inline constexpr const char* SInvalidJpeg = "JPEG image is not valid";
inline constexpr const char* SInvalidPng = "PNG image is not valid";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SUnknownGraphicClass = "Unknown picture class %s";
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SInvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* SImageIndexError = "Invalid ImageList Index";
inline constexpr const char* SInvalidImageSize = "Invalid image size";
} // namespace ResourceStrings

// What any picture decoder accepts. Every declared size is checked against these caps and against the
// bytes actually present before anything is allocated, so hostile headers cannot exhaust memory.
namespace GraphicLimits {
inline constexpr int32_t MaxDimension = 16384;
inline constexpr int64_t MaxBytes = int64_t{256} * 1024 * 1024;
} // namespace GraphicLimits

// Raises EInvalidGraphic("<what>: <reason>"): what names the kind of picture, reason the fault.
[[noreturn]] void RaiseInvalidGraphic(const char* What, const char* Reason);

// Raises EInvalidGraphic("<what>: <reason>") unless 1 <= width, height <= MaxDimension and the decoded
// pixels (bytesPerPixel each) fit into MaxBytes.
void CheckImageSize(const char* What, int64_t Width, int64_t Height, int64_t BytesPerPixel = 4);

// Reads the rest of the stream as the bytes of one picture, refusing more than MaxBytes.
std::string ReadGraphicBytes(TStream& Stream, const char* What);

// A picture of some kind: bitmap, icon, metafile, JPEG or PNG. Each concrete class is registered with the
// class registry under its name, so a stream can name the class of the picture it holds.
class TGraphic : public TPersistent {
    QVX_CLASS(TGraphic, TPersistent)
public:
    TGraphic() = default;
    ~TGraphic() override = default;

    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t Value) = 0;
    virtual void SetHeight(int32_t Value) = 0;
    virtual void SetSize(int32_t AWidth, int32_t AHeight);

    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    // Loading reads the rest of the stream. On bad or truncated data it raises EInvalidGraphic and the
    // graphic keeps what it held before.
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) const = 0;
    void LoadFromFile(const std::string& FileName);
    // Written under a temporary name and renamed into place, so a failed save keeps the old file.
    void SaveToFile(const std::string& FileName) const;

    // Paints the picture stretched into rect (right and bottom exclusive).
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;

    // True when both are of one class and save to the same bytes.
    bool Equals(const TGraphic& Other) const;

    // A new empty graphic of the same class.
    std::unique_ptr<TGraphic> NewOfSameClass() const;

    TNotifyEvent OnChange;

protected:
    // Marks the graphic modified and fires OnChange.
    virtual void Changed();
    // In component streams a graphic is the binary value "Data": its saved bytes.
    void DefineProperties(TFiler& Filer) override;

private:
    bool FTransparent = false;
    bool FModified = false;
};

// Paints image (stretched) into rect of the canvas, blending by its alpha, with the canvas's copy mode.
void DrawImageOnCanvas(TCanvas& Canvas, const TRect& ARect, const QImage& Image);
// The neutral frame shown for pictures that cannot be rendered here.
void DrawPlaceholderFrame(TCanvas& Canvas, const TRect& Rect);

// A new graphic of a registered graphic class ("TBitmap", ...); null for a name that is unknown or not
// a graphic class.
std::unique_ptr<TGraphic> CreateGraphic(const std::string& ClassName);

// Registers TBitmap, TIcon, TMetafile, TJPEGImage and TPngImage with the class registry (idempotent). Done on
// first use of the picture classes; callers that read streams before that call it themselves.
void RegisterGraphicClasses();
