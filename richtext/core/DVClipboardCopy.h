#pragma once

#include <string>

#include "platform/graphics/Color.h"

class TCustomDVData;
class TCustomDVFormattedData;

namespace ResourceStrings {
inline constexpr const char* SDVNoMemory = "No memory";
} // namespace ResourceStrings

// Puts the selection of a formatted document on the clipboard in the forms its options ask for.
// A form whose text could not be made is left out; a block the clipboard refuses raises
// EDocViewError "No memory".
class TDVClipboardCopy {
public:
    explicit TDVClipboardCopy(TCustomDVFormattedData& Data);
    // Copies the whole of Content, which stands for a selection made inside an item of Data (a
    // table's selected cells); Data's options and events apply.
    TDVClipboardCopy(TCustomDVFormattedData& Data, TCustomDVData& Content);

    // The automatic forms (RTF on a Color background); false when no form is asked for and nobody
    // listens to OnCopy.
    bool Copy(TColor Color = clNone);
    bool CopyText();
    bool CopyTextW();
    // The picture of a selection that is exactly one non-text item; failures are not reported.
    bool CopyImage();
    // The selection as RTF under "Rich Text Format"; false when the writer failed.
    bool CopyRTF(TColor Color);
    // The selection as DVF under "DocView Format": its byte count (32-bit little-endian), then the
    // bytes; false when the writer failed.
    bool CopyDVF(TColor Color);

private:
    // The plain text of what is copied.
    bool SourceText(bool Unicode, std::string& Text);
    // Puts a block, turning a refusal of the clipboard into "No memory".
    template <class TPut> void Put(TPut&& PutBlock);

    TCustomDVFormattedData& FData;
    // What the text, RTF and DVF forms are written from: Data's selection, or all of a content.
    TCustomDVData& FSource;
    bool FSelectionOnly = true;
};
