/*
 * Connects pictures to graphic classes. File extensions choose a class for LoadFromFile, and
 * registered class names recreate graphics from streamed data. TPicture owns at most one TGraphic,
 * copies any graphic it is given, and relays that graphic's OnChange to its own OnChange through
 * Take. Streamed data is one length byte, then the class name, then the graphic's own stream, with
 * an empty name meaning no graphic. Graphic classes are registered once, before any lookup by
 * name.
 */
#include "platform/graphics/Picture.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Png.h"
#include "platform/object/Filer.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

std::string LowerExtension(const std::string& FileName)
{
    // A dot only counts after the last slash, so "dir.v/file" has no extension. "photo.JPG" gives
    // "jpg".
    const size_t slash = FileName.find_last_of('/');
    const size_t dot = FileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = FileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return extension;
}

// Replaces the first "%s" in the pattern with the name.
std::string WithName(const char* Pattern, const std::string& Name)
{
    std::string text = Pattern;
    text.replace(text.find("%s"), 2, Name);
    return text;
}

// Any other extension gives null, which LoadFromFile reports as an unknown extension.
std::unique_ptr<TGraphic> GraphicForExtension(const std::string& Extension)
{
    if (Extension == "bmp" || Extension == "dib")
        return std::make_unique<TBitmap>();
    if (Extension == "ico" || Extension == "cur")
        return std::make_unique<TIcon>();
    if (Extension == "emf" || Extension == "wmf")
        return std::make_unique<TMetafile>();
    if (Extension == "jpg" || Extension == "jpeg" || Extension == "jpe" || Extension == "jfif")
        return std::make_unique<TJPEGImage>();
    return nullptr;
}

} // namespace

void RegisterGraphicClasses()
{
    // call_once registers the classes a single time, even when several threads create pictures at
    // once.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                         TJPEGImage::StaticClass(), TPngImage::StaticClass()});
    });
}

std::unique_ptr<TGraphic> CreateGraphic(const std::string& ClassName)
{
    RegisterGraphicClasses();
    const TClass found = GetClass(ClassName);
    // A registered class that is not a TGraphic is refused, as if it were unknown.
    if (found == nullptr || !found->InheritsFrom(TGraphic::StaticClass()))
        return nullptr;
    std::unique_ptr<TPersistent> instance = found->CreatePersistent();
    auto* graphic = dynamic_cast<TGraphic*>(instance.get());
    if (graphic == nullptr)
        return nullptr;
    // Ownership moves only after the cast succeeds, so a failed cast still frees the instance
    // through the unique_ptr.
    instance.release();
    return std::unique_ptr<TGraphic>(graphic);
}

TPicture::TPicture()
{
    RegisterGraphicClasses();
}

TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Installs a handler so that edits to the owned graphic raise the picture's Changed. Changed fires
// even when the graphic is cleared to null.
void TPicture::Take(std::unique_ptr<TGraphic> Graphic)
{
    FGraphic = std::move(Graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* Value)
{
    // Assigning the graphic the picture already owns does nothing. Any other graphic is copied
    // into a new object of its class, so the picture never shares the caller's object.
    if (Value == FGraphic.get())
        return;
    if (Value == nullptr) {
        Take(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> copy = Value->NewOfSameClass();
    if (!copy)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownGraphicClass, Value->ClassName()));
    copy->Assign(const_cast<TGraphic*>(Value));
    Take(std::move(copy));
}

TBitmap& TPicture::Bitmap()
{
    // A graphic of another kind is discarded and replaced by an empty bitmap, which fires Changed.
    // Icon and Metafile behave the same way.
    if (!dynamic_cast<TBitmap*>(FGraphic.get()))
        Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*FGraphic);
}

TIcon& TPicture::Icon()
{
    if (!dynamic_cast<TIcon*>(FGraphic.get()))
        Take(std::make_unique<TIcon>());
    return static_cast<TIcon&>(*FGraphic);
}

TMetafile& TPicture::Metafile()
{
    if (!dynamic_cast<TMetafile*>(FGraphic.get()))
        Take(std::make_unique<TMetafile>());
    return static_cast<TMetafile&>(*FGraphic);
}

int32_t TPicture::Width() const
{
    return FGraphic ? FGraphic->Width() : 0;
}

int32_t TPicture::Height() const
{
    return FGraphic ? FGraphic->Height() : 0;
}

void TPicture::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        if (picture != this)
            SetGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest)
{
    if (auto* graphic = dynamic_cast<TGraphic*>(Dest)) {
        // An empty picture assigns null, which empties the target graphic.
        if (FGraphic)
            graphic->Assign(FGraphic.get());
        else
            graphic->Assign(nullptr);
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler& Filer)
{
    // The Data property is marked as having content only when a graphic is present.
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
        FGraphic != nullptr);
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    const std::string extension = LowerExtension(FileName);
    std::unique_ptr<TGraphic> graphic = GraphicForExtension(extension);
    if (!graphic)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownExtension, extension));
    // The graphic replaces the current one only after it has loaded, so a failed load leaves the
    // picture as it was.
    graphic->LoadFromFile(FileName);
    Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& FileName) const
{
    // With no graphic, no file is written.
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

void TPicture::ReadData(TStream& Stream)
{
    // Mirrors WriteData. The length byte is read first, then the class name; an empty name clears
    // the picture.
    const uint8_t length = Stream.ReadUInt8();
    const std::string className = Stream.ReadString(length);
    if (className.empty()) {
        Take(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> graphic = CreateGraphic(className);
    if (!graphic)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownGraphicClass, className));
    graphic->LoadFromStream(Stream);
    Take(std::move(graphic));
}

void TPicture::WriteData(TStream& Stream) const
{
    // With no graphic, a zero length byte is the whole record.
    const std::string className = FGraphic ? FGraphic->ClassName() : std::string();
    Stream.WriteUInt8(static_cast<uint8_t>(className.size()));
    Stream.WriteString(className);
    if (FGraphic)
        FGraphic->SaveToStream(Stream);
}
