#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/TreeViewMessages.h"

class TWinControl;

// The platform's tree-view window (window class "SysTreeView32") for the window of a control. The
// control's default handler gives every message to WndProc first, as a subclassed window passes
// messages on to its class's procedure; what WndProc does not take goes on as usual.
//
// The window answers the TVM_* messages and the window messages a tree view handles (painting,
// scrolling, mouse, keys, focus, WM_SETFONT with a TFont* in WParam, WM_STYLECHANGED). It sends
// its notifications (TVN_*, NM_*) to the parent window as WM_NOTIFY, where the class library
// reflects them to the control, and asks the text of its tool tip from itself with WM_NOTIFY
// TTN_NEEDTEXT. Texts are 8-bit (code page 1250).
//
// Items whose text or images are LPSTR_TEXTCALLBACK or I_IMAGECALLBACK are asked for them with
// TVN_GETDISPINFO each time they are needed. A label is edited in place in an edit window
// (TVM_GETEDITCONTROL) that takes WM_SETTEXT, WM_GETTEXT, WM_SETFONT (TFont*), EM_LIMITTEXT,
// WM_KEYDOWN (Enter ends the edit, Escape cancels it) and WM_CHAR (types the character).
class TNativeTreeView {
public:
    // Control's window must exist; Style holds the WS_* and TVS_* bits, ExStyle the WS_EX_* bits.
    TNativeTreeView(TWinControl* Control, uint32_t Style, uint32_t ExStyle);
    // The window goes with its items; it tells nobody about them any more.
    ~TNativeTreeView();
    TNativeTreeView(const TNativeTreeView&) = delete;
    TNativeTreeView& operator=(const TNativeTreeView&) = delete;

    // Handles a message as the tree-view window does; false when the message is none of its own.
    bool WndProc(TMessage& Message);

    uint32_t Style() const;

    // Shows the tool tip of the item at the client point (after the mouse rested there): the text
    // of a label that does not fit, or with TVS_INFOTIP the text TVN_GETINFOTIP supplies. Returns
    // the text shown (empty: none).
    std::string ShowToolTipAt(TPoint ClientPos);

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// Replaces the window procedure of a label editor of a tree view (subclassing) and returns the one
// it replaced, through which the new one passes on what it does not handle. An empty result means
// that Edit is no label editor.
TWndMethod SubclassTreeEdit(HWND Edit, TWndMethod NewProc);
