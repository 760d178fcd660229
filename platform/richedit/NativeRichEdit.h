#pragma once

#include <cstdint>
#include <memory>

#include "platform/richedit/RichEditMessages.h"

class TWinControl;
class TRichEditText;

// The platform's rich-edit window (window class "RichEdit20A", version 3) for the window of a
// control. The control's default handler gives every message to WndProc first, as a subclassed window
// passes messages on to its class's procedure; what WndProc does not take goes on as usual.
//
// The window answers the rich-edit messages (EM_*; records in RichEditMessages.h) and the window
// messages an edit window handles: painting through Qt's text layout, scrolling, keys, the mouse,
// focus and caret, the clipboard ("Rich Text Format" and text; never objects), WM_SETTEXT and
// WM_GETTEXT (CR LF line ends), WM_SETFONT with a TFont* in WParam. It sends EN_CHANGE and
// EN_MAXTEXT as WM_COMMAND and its other notifications (EN_SELCHANGE, EN_REQUESTRESIZE, EN_PROTECTED,
// EN_SAVECLIPBOARD, EN_LINK) as WM_NOTIFY to the parent window, each only while the event mask asks
// for it. Texts in messages are 8-bit (code page 1250).
//
// Lines, as the line messages count them, are paragraphs. Embedded objects stay inert: they are
// shown, selected, cut and pasted within the text, never activated.
class TNativeRichEdit {
public:
    // Control's window must exist; Style holds the WS_* and ES_* bits, ExStyle the WS_EX_* bits.
    TNativeRichEdit(TWinControl* Control, uint32_t Style, uint32_t ExStyle);
    ~TNativeRichEdit();
    TNativeRichEdit(const TNativeRichEdit&) = delete;
    TNativeRichEdit& operator=(const TNativeRichEdit&) = delete;

    // Handles a message as the rich-edit window does; false when the message is none of its own.
    bool WndProc(TMessage& Message);

    uint32_t Style() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;

    friend class TRichEditOleInterface;
};
