/*
 * Loads the program's compiled-in pictures from the Qt resource tree. A name is upper-cased and
 * turned into a path under ":/qvx/" with the extension of its kind. Its bytes are read whole, then
 * decoded by a fresh bitmap or icon through a memory stream. A name that is empty, holds a
 * separator or a dot, or has no file raises EResNotFound.
 */
#include "platform/graphics/Resources.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

#include <QFile>

#include <algorithm>
#include <cctype>

namespace {

// The compiled-in bytes of a resource file, or false when there is none.
bool ReadResource(const std::string& Name, const char* Extension, std::string& Bytes)
{
    // Upper-casing makes "check_light" and "CHECK_LIGHT" both open ":/qvx/CHECK_LIGHT.bmp".
    std::string upper = Name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    // Only plain names: nothing may reach another folder of the resource tree.
    if (upper.empty() || upper.find_first_of("/\\:.") != std::string::npos)
        return false;
    QFile file(QString::fromLatin1(":/qvx/") + QString::fromLatin1(upper.c_str()) +
               QString::fromLatin1(Extension));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    Bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

[[noreturn]] void NotFound(const std::string& Name)
{
    std::string message = ResourceStrings::SResNotFound;
    // The name replaces the first "%s" of the message.
    message.replace(message.find("%s"), 2, Name);
    throw EResNotFound(message);
}

} // namespace

std::unique_ptr<TBitmap> LoadResourceBitmap(const std::string& Name)
{
    std::string bytes;
    if (!ReadResource(Name, ".bmp", bytes))
        NotFound(Name);
    auto bitmap = std::make_unique<TBitmap>();
    TMemoryStream stream(std::move(bytes));
    bitmap->LoadFromStream(stream);
    return bitmap;
}

std::unique_ptr<TIcon> LoadResourceCursor(const std::string& Name)
{
    std::string bytes;
    if (!ReadResource(Name, ".cur", bytes))
        NotFound(Name);
    auto cursor = std::make_unique<TIcon>();
    TMemoryStream stream(std::move(bytes));
    cursor->LoadFromStream(stream);
    return cursor;
}
