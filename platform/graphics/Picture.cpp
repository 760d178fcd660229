#include "platform/graphics/Picture.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/object/Filer.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

std::string LowerExtension(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string WithName(const char* pattern, const std::string& name)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
}

std::unique_ptr<TGraphic> GraphicForExtension(const std::string& extension)
{
    if (extension == "bmp" || extension == "dib")
        return std::make_unique<TBitmap>();
    if (extension == "ico" || extension == "cur")
        return std::make_unique<TIcon>();
    if (extension == "emf" || extension == "wmf")
        return std::make_unique<TMetafile>();
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif")
        return std::make_unique<TJPEGImage>();
    return nullptr;
}

} // namespace

void RegisterGraphicClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                         TJPEGImage::StaticClass()});
    });
}

std::unique_ptr<TGraphic> CreateGraphic(const std::string& className)
{
    RegisterGraphicClasses();
    const TClass found = GetClass(className);
    if (found == nullptr || !found->InheritsFrom(TGraphic::StaticClass()))
        return nullptr;
    std::unique_ptr<TPersistent> instance = found->CreatePersistent();
    auto* graphic = dynamic_cast<TGraphic*>(instance.get());
    if (graphic == nullptr)
        return nullptr;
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

void TPicture::Take(std::unique_ptr<TGraphic> graphic)
{
    FGraphic = std::move(graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* value)
{
    if (value == FGraphic.get())
        return;
    if (value == nullptr) {
        Take(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> copy = value->NewOfSameClass();
    if (!copy)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownGraphicClass, value->ClassName()));
    copy->Assign(const_cast<TGraphic*>(value));
    Take(std::move(copy));
}

TBitmap& TPicture::Bitmap()
{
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

void TPicture::Assign(TPersistent* source)
{
    if (source == nullptr) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (picture != this)
            SetGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::AssignTo(TPersistent* dest)
{
    if (auto* graphic = dynamic_cast<TGraphic*>(dest)) {
        if (FGraphic)
            graphic->Assign(FGraphic.get());
        else
            graphic->Assign(nullptr);
        return;
    }
    TPersistent::AssignTo(dest);
}

void TPicture::DefineProperties(TFiler& Filer)
{
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        FGraphic != nullptr);
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    const std::string extension = LowerExtension(fileName);
    std::unique_ptr<TGraphic> graphic = GraphicForExtension(extension);
    if (!graphic)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownExtension, extension));
    graphic->LoadFromFile(fileName);
    Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}

void TPicture::ReadData(TStream& stream)
{
    const uint8_t length = stream.ReadUInt8();
    const std::string className = stream.ReadString(length);
    if (className.empty()) {
        Take(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> graphic = CreateGraphic(className);
    if (!graphic)
        throw EInvalidGraphic(WithName(ResourceStrings::SUnknownGraphicClass, className));
    graphic->LoadFromStream(stream);
    Take(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) const
{
    const std::string className = FGraphic ? FGraphic->ClassName() : std::string();
    stream.WriteUInt8(static_cast<uint8_t>(className.size()));
    stream.WriteString(className);
    if (FGraphic)
        FGraphic->SaveToStream(stream);
}
