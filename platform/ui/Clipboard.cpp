/*
 * Maps the platform's clipboard model onto Qt's system clipboard. Ids below 0xC000 are the fixed
 * text and image formats; ids from 0xC000 up come from a process-wide, mutex-guarded table of
 * names, and each name becomes a MIME type. Each write runs Open, Adding, a change to TContent and
 * Publish. Publish rebuilds a whole QMimeData from the content, so formats written in one
 * Open/Close session appear together. Reads always query the system clipboard, not TContent.
 */
#include "platform/ui/Clipboard.h"

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A name at table index i has the id FirstRegisteredFormat + i.
constexpr uint16_t FirstRegisteredFormat = 0xC000;
constexpr size_t MaxFormatNameLength = 255;

// Registered names in the order of their ids (id = FirstRegisteredFormat + index).
struct TFormatNames {
    std::mutex Lock;
    std::vector<std::string> Names;
};

TFormatNames& FormatNames()
{
    static TFormatNames names;
    return names;
}

// Fixed ids and ids beyond the table give nullopt. The name is copied out under the lock.
std::optional<std::string> RegisteredName(uint16_t Format)
{
    if (Format < FirstRegisteredFormat)
        return std::nullopt;
    TFormatNames& names = FormatNames();
    std::lock_guard<std::mutex> guard(names.Lock);
    const size_t index = Format - FirstRegisteredFormat;
    return index < names.Names.size() ? std::optional<std::string>(names.Names[index]) : std::nullopt;
}

// The MIME type a registered name travels under. Letters are lower-cased (names compare without
// case) and blanks become "-"; every other byte but ASCII letters and digits is written "_XX", so two
// different names never share a type.
QString MimeTypeOf(const std::string& Name)
{
    // The two well-known names are matched without case.
    if (AnsiSameText(Name, "Rich Text Format"))
        return QStringLiteral("text/rtf");
    if (AnsiSameText(Name, "HTML Format"))
        return QStringLiteral("text/html");
    static const char Hex[] = "0123456789abcdef";
    std::string subtype = "x-qvx-";
    // Example: "My Fmt.1" is lower-cased to "my fmt.1" and becomes "application/x-qvx-my-fmt_2e1".
    // "_" and "-" are escaped too, so no escape or blank can be faked.
    for (const char c : AnsiLowerCase(Name)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            subtype += c;
        } else if (c == ' ') {
            subtype += '-';
        } else {
            subtype += '_';
            subtype += Hex[byte >> 4];
            subtype += Hex[byte & 0x0F];
        }
    }
    return QStringLiteral("application/") +
           QString::fromLatin1(subtype.data(), static_cast<qsizetype>(subtype.size()));
}

QClipboard& SystemClipboard()
{
    // With no application, or one that isn't a QGuiApplication, the cast gives null and the call
    // raises.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw Exception(ResourceStrings::SCannotOpenClipboard);
    return *QGuiApplication::clipboard();
}

const QMimeData* SystemData()
{
    return SystemClipboard().mimeData(QClipboard::Clipboard);
}

std::u16string ToUtf16(const QString& Text)
{
    // QString stores UTF-16, so the units are copied as they are.
    return std::u16string(reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<size_t>(Text.size()));
}

QString FromUtf16(std::u16string_view Text)
{
    return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

std::u16string UpToZero(std::u16string Text)
{
    const size_t zero = Text.find(u'\0');
    if (zero != std::u16string::npos)
        Text.resize(zero);
    return Text;
}

std::string UpToZero(std::string_view Bytes)
{
    // When there is no NUL, find gives npos and the whole input is kept.
    return std::string(Bytes.substr(0, Bytes.find('\0')));
}

bool IsTextFormat(uint16_t Format)
{
    return Format == CF_TEXT || Format == CF_UNICODETEXT;
}

bool IsImageFormat(uint16_t Format)
{
    return Format == CF_BITMAP || Format == CF_DIB;
}

// The pixels of a graphic: a bitmap's own, anything else drawn on white at its size.
QImage ImageOf(const TGraphic& Graphic)
{
    // copy() detaches the pixels, so later changes to the bitmap don't reach the clipboard.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&Graphic))
        return bitmap->Image().copy();
    // Other graphics are drawn at their own size on white, so transparent areas come out white.
    TBitmap canvasBitmap(Graphic.Width(), Graphic.Height());
    canvasBitmap.Image().fill(Qt::white);
    canvasBitmap.Canvas().StretchDraw(TRect{0, 0, Graphic.Width(), Graphic.Height()}, Graphic);
    return canvasBitmap.Image().copy();
}

} // namespace

// What this object last put on the system clipboard.
struct TClipboard::TContent {
    std::optional<std::u16string> Text;     // from CF_TEXT
    std::optional<std::u16string> WideText; // from CF_UNICODETEXT; wins over Text, as it lost nothing
    std::optional<QImage> Image;
    // Bytes of registered formats, keyed by id.
    std::map<uint16_t, std::string> Blocks;
};

uint16_t RegisterClipboardFormat(const std::string& Name)
{
    // Empty names and names over 255 bytes get 0.
    if (Name.empty() || Name.size() > MaxFormatNameLength)
        return 0;
    TFormatNames& names = FormatNames();
    std::lock_guard<std::mutex> guard(names.Lock);
    // Names compare without case, so "MyFmt" and "myfmt" get the same id.
    for (size_t i = 0; i < names.Names.size(); ++i)
        if (AnsiSameText(names.Names[i], Name))
            return static_cast<uint16_t>(FirstRegisteredFormat + i);
    // Ids end at 0xFFFF, so the table holds at most 0x4000 names, and after that every new name
    // gets 0.
    if (names.Names.size() > size_t{0xFFFF} - FirstRegisteredFormat)
        return 0;
    names.Names.push_back(Name);
    return static_cast<uint16_t>(FirstRegisteredFormat + names.Names.size() - 1);
}

TClipboard::TClipboard() : FContent(std::make_unique<TContent>()) {}

TClipboard::~TClipboard() = default;

void TClipboard::Open()
{
    // Called only so that it raises when there is no GUI application.
    SystemClipboard();
    // FEmptied resets only at the outermost Open, so nested Opens share one session.
    if (FOpenRefCount == 0)
        FEmptied = false;
    ++FOpenRefCount;
}

void TClipboard::Close()
{
    // An extra Close is ignored, so the count never goes below zero.
    if (FOpenRefCount == 0)
        return;
    --FOpenRefCount;
}

void TClipboard::Clear()
{
    Open();
    *FContent = TContent{};
    SystemClipboard().clear(QClipboard::Clipboard);
    Close();
}

void TClipboard::Adding()
{
    // SetAsBytes and Assign call Open themselves, so a lone write opens a fresh session. Its first
    // write empties the content, and that is how each write outside Open/Close replaces the whole
    // clipboard.
    if (FOpenRefCount != 0 && !FEmptied) {
        *FContent = TContent{};
        FEmptied = true;
    }
}

void TClipboard::Publish()
{
    auto data = std::make_unique<QMimeData>();
    // Both text fields are offered as the one system text, WideText first.
    if (FContent->WideText)
        data->setText(FromUtf16(*FContent->WideText));
    else if (FContent->Text)
        data->setText(FromUtf16(*FContent->Text));
    if (FContent->Image)
        data->setImageData(*FContent->Image);
    // Only formats with a registered name are offered.
    for (const auto& [format, bytes] : FContent->Blocks)
        if (const auto name = RegisteredName(format))
            data->setData(MimeTypeOf(*name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // setMimeData takes ownership of the released object.
    SystemClipboard().setMimeData(data.release(), QClipboard::Clipboard);
}

bool TClipboard::HasFormat(uint16_t Format) const
{
    const QMimeData* data = SystemData();
    if (!data)
        return false;
    // Both text ids answer from the same system text.
    if (IsTextFormat(Format))
        return data->hasText();
    if (IsImageFormat(Format))
        return data->hasImage();
    const auto name = RegisteredName(Format);
    return name && data->hasFormat(MimeTypeOf(*name));
}

std::string TClipboard::AsText() const
{
    return UnicodeToCp1250(AsWideText());
}

void TClipboard::SetAsText(const std::string& Value)
{
    SetAsBytes(CF_TEXT, Value);
}

std::u16string TClipboard::AsWideText() const
{
    const QMimeData* data = SystemData();
    return data && data->hasText() ? ToUtf16(data->text()) : std::u16string();
}

void TClipboard::SetAsWideText(const std::u16string& Value)
{
    SetAsBytes(CF_UNICODETEXT, Utf16ToBytes(Value));
}

std::string TClipboard::GetAsBytes(uint16_t Format) const
{
    const QMimeData* data = SystemData();
    if (!data)
        return std::string();
    if (Format == CF_TEXT)
        return data->hasText() ? AsText() + std::string(1, '\0') : std::string();
    if (Format == CF_UNICODETEXT)
        return data->hasText() ? Utf16ToBytes(AsWideText()) + std::string(2, '\0') : std::string();
    const auto name = RegisteredName(Format);
    if (!name)
        return std::string();
    const QByteArray bytes = data->data(MimeTypeOf(*name));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TClipboard::SetAsBytes(uint16_t Format, std::string_view Bytes)
{
    // Image ids and unregistered ids are refused before anything is opened or emptied.
    if (!IsTextFormat(Format) && !RegisteredName(Format))
        throw EInvalidOperation(ResourceStrings::SUnknownClipboardFormat);
    Open();
    // Close must balance the Open even when a conversion or Publish raises.
    try {
        Adding();
        if (Format == CF_TEXT)
            FContent->Text = Cp1250ToUnicode(UpToZero(Bytes));
        else if (Format == CF_UNICODETEXT)
            FContent->WideText = UpToZero(BytesToUtf16(Bytes));
        else
            FContent->Blocks[Format] = std::string(Bytes);
        Publish();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TClipboard::Assign(TPersistent* Source)
{
    const TGraphic* graphic = nullptr;
    if (auto* picture = dynamic_cast<TPicture*>(Source))
        graphic = picture->Graphic();
    else if (auto* sourceGraphic = dynamic_cast<TGraphic*>(Source))
        graphic = sourceGraphic;
    else
        return TPersistent::Assign(Source);

    Open();
    try {
        Adding();
        if (graphic && !graphic->Empty())
            FContent->Image = ImageOf(*graphic);
        Publish();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TClipboard::AssignTo(TPersistent* Dest)
{
    auto* picture = dynamic_cast<TPicture*>(Dest);
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    if (!picture && !bitmap)
        return TPersistent::AssignTo(Dest);
    const QMimeData* data = SystemData();
    // With no image on the clipboard this is a null QImage, which the check below catches.
    const QImage image = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    // Checked before a picture is turned into a bitmap, so a failed paste leaves it as it was.
    if (image.isNull())
        throw EInvalidGraphic(ResourceStrings::SUnknownClipboardFormat);
    // Another program's image is held to the same size caps as any picture we decode.
    CheckImageSize("Clipboard image", image.width(), image.height());
    (picture ? picture->Bitmap() : *bitmap).SetImage(image);
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
