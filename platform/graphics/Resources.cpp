#include "platform/graphics/Resources.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

#include <QFile>

#include <algorithm>
#include <cctype>

namespace {

// The compiled-in bytes of a resource file, or false when there is none.
bool ReadResource(const std::string& name, const char* extension, std::string& bytes)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Only plain names: nothing may reach another folder of the resource tree.
    if (upper.empty() || upper.find_first_of("/\\:.") != std::string::npos)
        return false;
    QFile file(QString::fromLatin1(":/qvx/") + QString::fromLatin1(upper.c_str()) +
               QString::fromLatin1(extension));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

[[noreturn]] void NotFound(const std::string& name)
{
    std::string message = ResourceStrings::SResNotFound;
    message.replace(message.find("%s"), 2, name);
    throw EResNotFound(message);
}

} // namespace

std::unique_ptr<TBitmap> LoadResourceBitmap(const std::string& name)
{
    std::string bytes;
    if (!ReadResource(name, ".bmp", bytes))
        NotFound(name);
    auto bitmap = std::make_unique<TBitmap>();
    TMemoryStream stream(std::move(bytes));
    bitmap->LoadFromStream(stream);
    return bitmap;
}

std::unique_ptr<TIcon> LoadResourceCursor(const std::string& name)
{
    std::string bytes;
    if (!ReadResource(name, ".cur", bytes))
        NotFound(name);
    auto cursor = std::make_unique<TIcon>();
    TMemoryStream stream(std::move(bytes));
    cursor->LoadFromStream(stream);
    return cursor;
}
