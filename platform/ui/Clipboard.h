#pragma once

#include "platform/base/Exception.h"
#include "platform/object/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ResourceStrings {
inline constexpr const char* SCannotOpenClipboard = "Cannot open clipboard";
inline constexpr const char* SUnknownClipboardFormat = "Unsupported clipboard format";
} // namespace ResourceStrings

// The platform's standard clipboard formats; registered formats are numbered from 0xC000.
inline constexpr uint16_t CF_TEXT = 1;
inline constexpr uint16_t CF_BITMAP = 2;
inline constexpr uint16_t CF_METAFILEPICT = 3;
inline constexpr uint16_t CF_DIB = 8;
inline constexpr uint16_t CF_UNICODETEXT = 13;
inline constexpr uint16_t CF_ENHMETAFILE = 14;

// The id of a clipboard format named name: the same id for the same name (compared without case) for
// the whole run, 0xC000 and above; 0 for an empty name, a name longer than 255 bytes or when the ids
// are used up. On the system clipboard "Rich Text Format" is exchanged as text/rtf, "HTML Format" as
// text/html and any other name under application/x-qvx-<name in lower case, blanks as "-">.
uint16_t RegisterClipboardFormat(const std::string& Name);

// The process's clipboard over the system one (QGuiApplication's; within the process it works on
// every platform plug-in, offscreen included).
//
// Writing follows the platform: outside Open/Close every write replaces the whole clipboard; between
// them the first write empties it and later ones add their formats, so one copy can offer several.
// Open and Close nest. Text is one system text offered as both CF_TEXT (code page 1250) and
// CF_UNICODETEXT; pictures are offered as an image (CF_BITMAP, CF_DIB); registered formats carry
// their bytes unchanged with their exact size. Everything raises Exception "Cannot open clipboard"
// when there is no QGuiApplication.
class TClipboard : public TPersistent {
    QVX_CLASS(TClipboard, TPersistent)
public:
    TClipboard();
    ~TClipboard() override;

    void Open();
    void Close();
    // Empties the system clipboard.
    void Clear();

    bool HasFormat(uint16_t Format) const;

    // The text as code page 1250 (characters outside it become "?"); "" when there is none. Setting
    // stores the text up to its first NUL byte, as the platform's text block ends there.
    std::string AsText() const;
    void SetAsText(const std::string& Value);
    // The text as UTF-16, also up to its first zero unit when set.
    std::u16string AsWideText() const;
    void SetAsWideText(const std::u16string& Value);

    // A format's block, exactly as many bytes as were put. CF_TEXT and CF_UNICODETEXT blocks end with
    // their terminating zero (one byte, two bytes) as on the platform; when set, the text ends at the
    // first zero and a dangling odd byte of UTF-16 is dropped. "" when the format is absent or has no
    // byte form (pictures); setting a format without one raises EInvalidOperation.
    std::string GetAsBytes(uint16_t Format) const;
    void SetAsBytes(uint16_t Format, std::string_view Bytes);

    // Puts a TPicture's graphic or a TGraphic on the clipboard as an image; an empty picture leaves
    // the clipboard empty. Anything else raises EConvertError.
    void Assign(TPersistent* Source) override;

protected:
    // bitmap.Assign(Clipboard()) and picture.Assign(Clipboard()) take the clipboard's image; with none
    // they raise EInvalidGraphic "Unsupported clipboard format".
    void AssignTo(TPersistent* Dest) override;

private:
    struct TContent;
    // Empties the content on the first write of an open session (the platform's "adding" rule).
    void Adding();
    // Hands the content to the system clipboard.
    void Publish();

    int32_t FOpenRefCount = 0;
    bool FEmptied = false;
    std::unique_ptr<TContent> FContent;
};

// The process-wide clipboard object.
TClipboard* Clipboard();
