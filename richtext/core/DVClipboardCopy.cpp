/*
 * Puts a formatted document's content on the clipboard in each form its options request: DVF,
 * 8-bit text, a picture, two-byte text and RTF. Copy checks that some form or an OnCopy listener
 * applies, opens one clipboard session, calls DoCopy, and then runs the per-form methods. Each of
 * those methods builds its bytes from FSource, or from FData's selection for text, and stores them
 * through Put. A form whose writer fails is left out, and Copy still returns true.
 */
#include "richtext/core/DVClipboardCopy.h"

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Graphic.h"
#include "platform/ui/Clipboard.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Closes the clipboard when the copy ends, also by an exception.
class TClipboardSession {
public:
    TClipboardSession()
    {
        // Clipboard is cleared before it is opened, so forms from an earlier copy never sit beside
        // the new ones.
        Clipboard()->Clear();
        Clipboard()->Open();
    }
    ~TClipboardSession() { Clipboard()->Close(); }
    TClipboardSession(const TClipboardSession&) = delete;
    TClipboardSession& operator=(const TClipboardSession&) = delete;
};

} // namespace

// FSelectionOnly keeps its default of true here, so only the current selection is copied.
TDVClipboardCopy::TDVClipboardCopy(TCustomDVFormattedData& Data) : FData(Data), FSource(Data) {}

// Here FSelectionOnly is false, so the text, RTF and DVF forms are written from all of Content.
TDVClipboardCopy::TDVClipboardCopy(TCustomDVFormattedData& Data, TCustomDVData& Content)
    : FData(Data), FSource(Content), FSelectionOnly(false)
{
}

template <class TPut> void TDVClipboardCopy::Put(TPut&& PutBlock)
{
    // std::bad_alloc and every Exception other than EDocViewError become EDocViewError "No
    // memory". An EDocViewError is rethrown unchanged, and other exception types pass through
    // untouched.
    try {
        PutBlock();
    } catch (const std::bad_alloc&) {
        throw EDocViewError(ResourceStrings::SDVNoMemory);
    } catch (const EDocViewError&) {
        throw;
    } catch (const Exception&) {
        throw EDocViewError(ResourceStrings::SDVNoMemory);
    }
}

bool TDVClipboardCopy::Copy(TColor Color)
{
    const TDVOptions Options = FData.GetOptions();
    const bool Applicable = Options.Contains(dvoAutoCopyText) || Options.Contains(dvoAutoCopyUnicodeText) ||
                            Options.Contains(dvoAutoCopyDVF) || Options.Contains(dvoAutoCopyImage) ||
                            Options.Contains(dvoAutoCopyRTF) || FData.IsCopyAssigned();
    if (!Applicable)
        return false;
    // An empty selection counts as handled: the result is true, but the clipboard is neither
    // cleared nor opened.
    if (FSelectionOnly && !FData.SelectionExists(false, false))
        return true;
    // The session lives until Copy returns, so every form below goes into one open clipboard.
    TClipboardSession Session;
    FData.DoCopy();
    if (Options.Contains(dvoAutoCopyDVF))
        CopyDVF(Color);
    // When wide calls are available and two-byte text is requested, the 8-bit text form is
    // skipped.
    if (Options.Contains(dvoAutoCopyText) && !(WideApiAvailable && Options.Contains(dvoAutoCopyUnicodeText)))
        CopyText();
    if (Options.Contains(dvoAutoCopyImage))
        CopyImage();
    if (Options.Contains(dvoAutoCopyUnicodeText))
        CopyTextW();
    if (Options.Contains(dvoAutoCopyRTF))
        CopyRTF(Color);
    return true;
}

bool TDVClipboardCopy::CopyRTF(TColor Color)
{
    TMemoryStream Stream;
    if (!WriteRTFBody(FSource, Stream, Color, FSelectionOnly))
        return false;
    // The format is registered once, on the first call, and that number is reused afterwards.
    static const uint16_t Format = RegisterClipboardFormat("Rich Text Format");
    Put([&] { Clipboard()->SetAsBytes(Format, Stream.Bytes()); });
    return true;
}

bool TDVClipboardCopy::CopyDVF(TColor Color)
{
    TMemoryStream Stream;
    TDVFSaveSettings Settings;
    Settings.SelectionOnly = FSelectionOnly;
    Settings.Color = Color;
    if (!SaveDVFBlockWith(FSource, Stream, Settings))
        return false;
    static const uint16_t Format = RegisterClipboardFormat("DocView Format");
    Put([&] { Clipboard()->SetAsBytes(Format, Stream.Bytes()); });
    return true;
}

bool TDVClipboardCopy::SourceText(bool Unicode, std::string& Text)
{
    // For a selection, the text comes from FData, not from FSource.
    if (FSelectionOnly)
        return FData.GetSelTextInto(Unicode, Text);
    TMemoryStream Stream;
    if (!FSource.WriteTextToStream(Stream, std::string(), 80, false, true, Unicode, true))
        return false;
    Text = Stream.Bytes();
    return true;
}

bool TDVClipboardCopy::CopyText()
{
    std::string Text;
    if (!SourceText(false, Text))
        return false;
    Put([&] { Clipboard()->SetAsText(Text); });
    return true;
}

bool TDVClipboardCopy::CopyTextW()
{
    std::string Text;
    if (!SourceText(true, Text))
        return false;
    Put([&] { Clipboard()->SetAsWideText(BytesToUtf16(Text)); });
    return true;
}

bool TDVClipboardCopy::CopyImage()
{
    TGraphic* Image = FData.GetSelectedImage();
    if (!Image)
        return false;
    // Assign is not wrapped in Put, so any std::exception it throws only turns the result into
    // false.
    try {
        Clipboard()->Assign(Image);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
