/*
 * Implements the base of every visual control. Messages run from Perform through the replaceable
 * WindowProc, WndProc, Dispatch and DefaultHandler, and mouse, wheel, context-menu and
 * parent-change messages are turned into events. Size and place go through SetBounds, which
 * applies constraints, repaints the parent's area for window-less controls and sends WM_MOVE and
 * WM_SIZE. Anchors keep the gaps to the parent that UpdateAnchorRules records and
 * AnchorsFollowParent replays. A window-less control captures the mouse through its parent's
 * window, with the real target kept in a file-wide pointer; font, colour and hint can follow the
 * parent until set explicitly.
 */
#include "platform/ui/Control.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/base/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

namespace {

TPopupMenuHandler& PopupMenuHandler()
{
    // One popup-menu handler for the whole process, built on first use; while it is empty,
    // WMContextMenu shows no popup menu.
    static TPopupMenuHandler handler;
    return handler;
}

// The window-less control that has the mouse captured (its parent holds the window capture).
TControl* CaptureControlOfParent = nullptr;

} // namespace

TPopupMenuHandler SetPopupMenuHandler(TPopupMenuHandler Handler)
{
    // Returns the handler it replaced, so a caller can restore it.
    return std::exchange(PopupMenuHandler(), std::move(Handler));
}

std::string GetShortHint(const std::string& Hint)
{
    // The text before the first bar: "Open|Opens a file" gives "Open"; with no bar, the whole
    // hint.
    const size_t bar = Hint.find('|');
    return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

std::string GetLongHint(const std::string& Hint)
{
    const size_t bar = Hint.find('|');
    // The text after the first bar, "Opens a file" in the example above; with no bar, the whole
    // hint.
    return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

std::string GetHint(const TControl* Control)
{
    // The first non-empty hint from this control up through its parents; empty when none has one.
    for (; Control; Control = Control->Parent())
        if (!Control->Hint().empty())
            return Control->Hint();
    return {};
}

TShiftState KeysToShiftState(uint32_t Keys)
{
    TShiftState result;
    if (Keys & MK_SHIFT)
        result += ssShift;
    if (Keys & MK_CONTROL)
        result += ssCtrl;
    if (Keys & MK_LBUTTON)
        result += ssLeft;
    if (Keys & MK_RBUTTON)
        result += ssRight;
    if (Keys & MK_MBUTTON)
        result += ssMiddle;
    // Mouse key flags carry no Alt, so it is read from the keyboard, where a negative state means
    // pressed.
    if (GetKeyState(VK_MENU) < 0)
        result += ssAlt;
    return result;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState result;
    if (GetKeyState(VK_SHIFT) < 0)
        result += ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        result += ssCtrl;
    // Alt comes from the key message's data, Shift and Ctrl from the keyboard state.
    if (KeyData & KF_ALTDOWN_BIT)
        result += ssAlt;
    return result;
}

TControl* GetCaptureControl()
{
    // The window capture names a windowed control; when the recorded window-less control is its
    // child, that child is the real capture.
    TControl* result = FindControl(GetCapture());
    if (result && CaptureControlOfParent && CaptureControlOfParent->Parent() == result)
        result = CaptureControlOfParent;
    return result;
}

void SetCaptureControl(TControl* Control)
{
    // Any earlier capture is dropped first, so at most one control holds it.
    ReleaseCapture();
    CaptureControlOfParent = nullptr;
    if (!Control)
        return;
    TWinControl* window = dynamic_cast<TWinControl*>(Control);
    if (!window) {
        // A window-less control without a parent has no window to capture through, so nothing is
        // captured.
        if (!Control->Parent())
            return;
        CaptureControlOfParent = Control;
        window = Control->Parent();
    }
    // A window-less control captures through its parent's window and is remembered in
    // CaptureControlOfParent.
    SetCapture(window->Handle());
}

// ----- TControl -----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // Perform always goes through WindowProc; it starts out as WndProc and can be replaced to see
    // messages first.
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
    FFont = std::make_unique<TFont>();
    // Any change to the font ends inheriting the parent's font.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
    FConstraints = std::make_unique<TSizeConstraints>(this);
    FConstraints->OnChange = [this](TObject* Sender) { ConstraintsChanged(Sender); };
    FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl()
{
    // Releases a capture held through the parent, so the file-wide pointer never names a destroyed
    // control.
    if (CaptureControlOfParent == this)
        SetCaptureControl(nullptr);
    if (FParent)
        FParent->RemoveControl(this);
    // Stops the menu from notifying a control that no longer exists.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
}

LRESULT TControl::Perform(uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    // The message is handled at once, and Result starts at 0.
    TMessage message{Msg, WParam, LParam, 0};
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The pressed state is kept for all but design-interactive controls, and it is set before
        // Dispatch runs the handlers.
        if (!ControlStyle().Contains(csDesignInteractive))
            FControlState += csLButtonDown;
        break;
    case WM_LBUTTONUP:
        FControlState -= csLButtonDown;
        break;
    default:
        break;
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        WMLButtonDown(Message);
        break;
    case WM_LBUTTONUP:
        WMLButtonUp(Message);
        break;
    case WM_LBUTTONDBLCLK:
        WMLButtonDblClk(Message);
        break;
    case WM_RBUTTONDOWN:
        WMRButtonDown(Message);
        break;
    case WM_RBUTTONUP:
        WMRButtonUp(Message);
        break;
    case WM_RBUTTONDBLCLK:
        WMRButtonDblClk(Message);
        break;
    case WM_MBUTTONDOWN:
        WMMButtonDown(Message);
        break;
    case WM_MBUTTONUP:
        WMMButtonUp(Message);
        break;
    case WM_MBUTTONDBLCLK:
        WMMButtonDblClk(Message);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(Message);
        break;
    case CM_MOUSEWHEEL: {
        // The low word of WParam holds the mouse key flags and the high word the signed wheel
        // delta.
        const TShiftState shift = KeysToShiftState(Message.WParamLo());
        const auto delta = static_cast<int16_t>(Message.WParamHi());
        // Unhandled wheel turns pass to the parent, so the nearest ancestor that handles them
        // takes them.
        if (DoMouseWheel(shift, delta, LParamToPoint(Message.LParam)))
            Message.Result = 1;
        else if (FParent)
            Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        break;
    }
    case WM_CONTEXTMENU:
        WMContextMenu(Message);
        break;
    case WM_SIZE:
        // The default handling runs first; OnResize waits until loading ends.
        DefaultHandler(Message);
        if (!ComponentState().Contains(csLoading))
            Resize();
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(Message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(Message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(Message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(Message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(Message);
        break;
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
        // A window-less control is drawn by its parent.
        Invalidate();
        break;
    case CM_HITTEST:
        Message.Result = HTCLIENT;
        break;
    case CM_CANCELMODE:
        // A cancel drops the capture only when this control holds it.
        if (GetCaptureControl() == this)
            SetCaptureControl(nullptr);
        break;
    default:
        DefaultHandler(Message);
        break;
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(Message.LParam);
        const size_t size = Message.WParam;
        // A missing or zero-size buffer gets nothing, not even a terminator.
        if (!buffer || size == 0) {
            Message.Result = 0;
            break;
        }
        // Copies at most size - 1 bytes and terminates: with FText "Hello" and size 4, the buffer
        // gets "Hel" and Result is 3.
        const size_t count = std::min(FText.size(), size - 1);
        std::memcpy(buffer, FText.data(), count);
        buffer[count] = '\0';
        Message.Result = static_cast<LRESULT>(count);
        break;
    }
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(FText.size());
        break;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        // A null text is stored as empty.
        FText = text ? text : "";
        Message.Result = 1;
        break;
    }
    default:
        break;
    }
}

std::string TControl::GetText() const
{
    // Goes through messages, so an override of WM_GETTEXT, such as a combo box's, supplies the
    // text.
    auto* self = const_cast<TControl*>(this);
    const auto length = static_cast<size_t>(std::max<LRESULT>(0, self->Perform(WM_GETTEXTLENGTH)));
    // One byte more for the terminator the handler writes.
    std::string buffer(length + 1, '\0');
    const LRESULT copied = self->Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    // The copied count is clamped to 0..length, so a handler answering more than it reported
    // cannot grow the string.
    buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
    return buffer;
}

void TControl::SetText(const std::string& Value)
{
    // Setting the same text sends no messages, so CM_TEXTCHANGED fires only on a real change.
    if (GetText() == Value)
        return;
    // The text travels as a zero-terminated string, as the message has it.
    const std::string text(Value.c_str());
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Perform(CM_TEXTCHANGED);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    // The new parent and each of its ancestors are checked; if this control is among them the move
    // would make a loop and is refused with EInvalidOperation.
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    for (TWinControl* p = AParent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("A control cannot have itself as its parent");
    // Leaves the old parent before joining the new one.
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    if (auto* parent = dynamic_cast<TWinControl*>(Value))
        SetParent(parent);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // Constraints are applied first, then negative sizes become 0.
    FConstraints->Constrain(AWidth, AHeight);
    if (AWidth < 0)
        AWidth = 0;
    if (AHeight < 0)
        AHeight = 0;
    // Unchanged bounds send nothing.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    const bool moved = ALeft != FLeft || ATop != FTop;
    const TRect old = BoundsRect();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Moves made by anchoring keep the recorded gaps; any other move records new ones.
    if (!FAnchorMove)
        UpdateAnchorRules();
    if (!dynamic_cast<TWinControl*>(this) && FParent && FVisible) {
        // The parent draws this control: both the old and the new place need painting.
        if (QWidget* widget = FParent->Widget()) {
            widget->update(QRect(old.Left, old.Top, old.Width(), old.Height()));
            widget->update(QRect(FLeft, FTop, FWidth, FHeight));
        }
    }
    BoundsChanged();
    if (moved)
        Perform(WM_MOVE, 0, MakeLParam(static_cast<uint16_t>(FLeft), static_cast<uint16_t>(FTop)));
    if (sized) {
        const TRect client = ClientRect();
        Perform(WM_SIZE, SIZE_RESTORED,
                MakeLParam(static_cast<uint16_t>(client.Width()), static_cast<uint16_t>(client.Height())));
    }
    // The parent realigns its children after every real change.
    RequestAlign();
}

TRect TControl::ClientRect() const
{
    // For TControl the client area is the whole control, starting at 0,0.
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int32_t Value)
{
    SetClientSize({Value, ClientHeight()});
}
void TControl::SetClientHeight(int32_t Value)
{
    SetClientSize({ClientWidth(), Value});
}

void TControl::SetClientSize(TSize Value)
{
    const TRect client = ClientRect();
    // Keeps the difference between outer and client size: width 100 with a 96-wide client area and
    // Value.cx 200 gives width 204.
    SetBounds(FLeft, FTop, FWidth - client.Width() + Value.cx, FHeight - client.Height() + Value.cy);
}

TPoint TControl::ClientOrigin() const
{
    // A control without a parent is taken to sit at its own Left and Top on screen.
    if (!FParent)
        return {FLeft, FTop};
    const TPoint origin = FParent->ClientOrigin();
    // Adds Left and Top up the chain of parents.
    return {origin.X + FLeft, origin.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const
{
    const TPoint origin = ClientOrigin();
    return {Point.X + origin.X, Point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) const
{
    const TPoint origin = ClientOrigin();
    return {Point.X - origin.X, Point.Y - origin.Y};
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    const TAlign old = FAlign;
    FAlign = Value;
    FAnchors = (Value == alNone) ? TAnchors{akLeft, akTop} : FAnchors;
    // Each side alignment anchors the edges the control lies against.
    switch (Value) {
    case alTop:
        FAnchors = {akLeft, akTop, akRight};
        break;
    case alBottom:
        FAnchors = {akLeft, akRight, akBottom};
        break;
    case alLeft:
        FAnchors = {akLeft, akTop, akBottom};
        break;
    case alRight:
        FAnchors = {akRight, akTop, akBottom};
        break;
    case alClient:
        FAnchors = {akLeft, akTop, akRight, akBottom};
        break;
    default:
        break;
    }
    // A realign is requested when alignment is switched on or off, or when there is a parent to
    // lay out.
    if (old == alNone || Value == alNone || FParent)
        RequestAlign();
    UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value)
{
    if (FAnchors == Value)
        return;
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // Without a parent there is nothing to measure against, and AnchorsFollowParent does nothing
    // until the rules are valid again.
    if (!FParent) {
        FAnchorsValid = false;
        return;
    }
    const TRect client = FParent->ClientRect();
    FAnchorParentSize = {client.Width(), client.Height()};
    // The gaps to all four parent edges; right and bottom are what is left after the control's
    // extent.
    FAnchorGaps = {FLeft, FTop, client.Width() - (FLeft + FWidth), client.Height() - (FTop + FHeight)};
    FAnchorsValid = true;
}

void TControl::AnchorsFollowParent(TSize NewSize)
{
    // Aligned controls, unrecorded rules and plain left-top anchoring keep their place.
    if (FAlign != alNone || !FAnchorsValid || FAnchors == TAnchors{akLeft, akTop})
        return;
    int32_t left = FLeft;
    int32_t top = FTop;
    int32_t width = FWidth;
    int32_t height = FHeight;
    const bool l = FAnchors.Contains(akLeft);
    const bool r = FAnchors.Contains(akRight);
    const bool t = FAnchors.Contains(akTop);
    const bool b = FAnchors.Contains(akBottom);
    // Example: a parent 400 wide grows to 500, with the control at 10 and width 100, so the gaps
    // are 10 and 290. Left and right anchors give width 500-10-290 = 200. Right alone gives left
    // 500-290-100 = 110. Neither side scales the centre 60 to MulDiv(60,500,400) = 75, giving left
    // 25.
    if (l && r) {
        left = FAnchorGaps.Left;
        width = NewSize.cx - FAnchorGaps.Left - FAnchorGaps.Right;
    } else if (r) {
        left = NewSize.cx - FAnchorGaps.Right - width;
    } else if (!l && FAnchorParentSize.cx > 0) {
        // Neither side: the centre keeps its proportion.
        left = MulDiv(FAnchorGaps.Left + width / 2, NewSize.cx, FAnchorParentSize.cx) - width / 2;
    }
    if (t && b) {
        top = FAnchorGaps.Top;
        height = NewSize.cy - FAnchorGaps.Top - FAnchorGaps.Bottom;
    } else if (b) {
        top = NewSize.cy - FAnchorGaps.Bottom - height;
    } else if (!t && FAnchorParentSize.cy > 0) {
        top = MulDiv(FAnchorGaps.Top + height / 2, NewSize.cy, FAnchorParentSize.cy) - height / 2;
    }
    // Flags the move as anchoring so SetBounds keeps the recorded gaps; the flag is cleared even
    // when SetBounds throws.
    FAnchorMove = true;
    try {
        SetBounds(left, top, width, height);
    } catch (...) {
        FAnchorMove = false;
        throw;
    }
    FAnchorMove = false;
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->AlignChildren(this);
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    // VisibleChanging runs while the old value still holds.
    VisibleChanging();
    FVisible = Value;
    // WParam carries the new visibility; the base handling repaints the control's place.
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    RequestAlign();
}

void TControl::Show()
{
    // Shows the parent first, so the control can actually appear.
    if (FParent)
        FParent->Show();
    SetVisible(true);
}

void TControl::Hide()
{
    SetVisible(false);
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    // An explicit colour ends inheriting the parent's colour.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    // Turning inheritance on takes the parent's colour at once.
    if (FParent && Value)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::CMParentColorChanged(TMessage& Message)
{
    if (!FParentColor || !FParent)
        return;
    // SetColor clears FParentColor, so it is set again because the colour still follows the
    // parent.
    SetColor(FParent->Color());
    FParentColor = true;
}

void TControl::FontChanged(TObject* Sender)
{
    // Runs for every font change, including one copied from the parent; CMParentFontChanged sets
    // FParentFont back afterwards.
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetFontSilently(TFont* Value)
{
    FFont->Assign(Value);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    // While the control is being read, the parent's font is not copied in.
    if (FParent && Value && !ComponentState().Contains(csReading))
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::CMParentFontChanged(TMessage& Message)
{
    if (!FParentFont || !FParent)
        return;
    SetFontSilently(FParent->Font());
    FParentFont = true;
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    // An explicit setting ends following the parent's ShowHint.
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    if (FParent && Value)
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage& Message)
{
    if (!FParentShowHint || !FParent)
        return;
    // SetShowHint clears FParentShowHint, so it is set again afterwards.
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TComponent* Value)
{
    if (FPopupMenu == Value)
        return;
    // Free notification lets Notification clear FPopupMenu when the menu is destroyed.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // Gaps are recorded once the loaded bounds and parent are in place.
    UpdateAnchorRules();
}

void TControl::ConstraintsChanged(TObject* Sender)
{
    // Reapplies the current bounds so SetBounds clamps them to the new constraints.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

bool TControl::MouseCapture() const
{
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value)
{
    if (MouseCapture() != Value)
        SetCaptureControl(Value ? this : nullptr);
}

void TControl::SendCancelMode(TControl* Sender)
{
    // A pressed button or an open list of another control lets go when this one is clicked.
    if (TControl* capture = GetCaptureControl(); capture && capture != this)
        capture->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

TCanvas* TControl::GetCanvas()
{
    // The canvas is made on first use and kept.
    if (!FCanvas) {
        FCanvas = std::make_unique<TControlCanvas>();
        FCanvas->SetControl(this);
    }
    return FCanvas.get();
}

void TControl::PaintCanvasOn(HDC DC, const std::function<void()>& Paint)
{
    // Without a device context or its painter nothing is drawn.
    if (!DC || !DC->Painter())
        return;
    TCanvas* canvas = GetCanvas();
    // The painter is attached only for the Paint call and detached even when Paint throws, so the
    // canvas never keeps a finished painter.
    canvas->AttachPainter(DC->Painter(), DC->DeviceInfo());
    try {
        Paint();
    } catch (...) {
        canvas->DetachPainter();
        throw;
    }
    canvas->DetachPainter();
}

void TControl::Invalidate()
{
    // Hidden or parentless controls have nothing on screen to repaint; a window-less control is
    // repainted as part of its parent's widget.
    if (!FParent || !FVisible)
        return;
    if (QWidget* widget = FParent->Widget())
        widget->update(QRect(FLeft, FTop, FWidth, FHeight));
}

void TControl::Repaint()
{
    Invalidate();
    // Update only reaches the parent, which paints this control.
    if (FParent)
        FParent->Update();
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

bool TControl::Showing() const
{
    // Needs this control visible and its parent showing.
    return FVisible && FParent && FParent->Showing();
}

void TControl::BringToFront()
{
    SetZOrder(true);
}
void TControl::SendToBack()
{
    SetZOrder(false);
}

void TControl::SetZOrder(bool TopMost)
{
    if (!FParent)
        return;
    // SetZOrder(true) moves the control to the end of its parent's list and SetZOrder(false) to
    // the start; a control not in the list is left alone.
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    if (TopMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    Invalidate();
}

void TControl::Changed()
{
    // LParam names the control that changed.
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift)
{
    if (FControlStyle.Contains(csNoStdEvents))
        return;
    const TPoint p = LParamToPoint(Message.LParam);
    MouseDown(Button, KeysToShiftState(static_cast<uint32_t>(Message.WParam)) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    if (FControlStyle.Contains(csNoStdEvents))
        return;
    const TPoint p = LParamToPoint(Message.LParam);
    MouseUp(Button, KeysToShiftState(static_cast<uint32_t>(Message.WParam)), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& Message)
{
    // Another control's pressed state or open list is cancelled before this one reacts.
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(true);
    // csClicked marks a press that a release may turn into Click.
    if (FControlStyle.Contains(csClickEvents))
        FControlState += csClicked;
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(false);
    // Click fires only when the button is released inside the control: pressing, dragging out and
    // releasing gives no click.
    if (FControlState.Contains(csClicked)) {
        FControlState -= csClicked;
        if (PtInRect(ClientRect(), LParamToPoint(Message.LParam)))
            Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message)
{
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(true);
    // The double-click event fires before the mouse-down carrying ssDouble.
    if (FControlStyle.Contains(csClickEvents))
        DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbRight);
}

void TControl::WMRButtonDblClk(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDown(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TMessage& Message)
{
    DefaultHandler(Message);
    // The status line shows the long hint of what the mouse is over.
    Application->SetHint(GetLongHint(GetHint(this)));
    if (FControlStyle.Contains(csNoStdEvents))
        return;
    const TPoint p = LParamToPoint(Message.LParam);
    MouseMove(KeysToShiftState(static_cast<uint32_t>(Message.WParam)), p.X, p.Y);
}

void TControl::WMMouseWheel(TMessage& Message)
{
    // The wheel becomes CM_MOUSEWHEEL, which climbs the parents; only when none handles it does
    // the default handling run.
    Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (Message.Result == 0)
        DefaultHandler(Message);
}

bool TControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    bool handled = false;
    // A handler that sets handled takes the whole delta, and no notches are counted.
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (handled)
        return true;
    // Fine-grained wheels send parts of a notch; a step is taken per whole notch.
    FWheelAccumulator += WheelDelta;
    // Each whole notch is one step and the remainder carries over: three thirds of a notch in a
    // row give one step on the third, and two notches in one message give two steps.
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
        if (FWheelAccumulator < 0) {
            FWheelAccumulator += WHEEL_DELTA;
            handled = DoMouseWheelDown(Shift, MousePos);
        } else {
            FWheelAccumulator -= WHEEL_DELTA;
            handled = DoMouseWheelUp(Shift, MousePos);
        }
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message)
{
    // A non-zero Result means the request was answered already.
    if (Message.Result != 0)
        return;
    const TPoint screen = LParamToPoint(Message.LParam);
    // A position of -1,-1 marks a request from the keyboard; handlers then get -1,-1 and the menu
    // opens at the control's top left corner.
    const bool fromKeyboard = screen.X == -1 && screen.Y == -1;
    const TPoint client = fromKeyboard ? TPoint{-1, -1} : ScreenToClient(screen);
    bool handled = false;
    DoContextPopup(client, handled);
    Message.Result = handled ? 1 : 0;
    if (handled)
        return;
    if (FPopupMenu && PopupMenuHandler()) {
        // Captures and open lists are cancelled before the menu opens.
        SendCancelMode(nullptr);
        const TPoint at = fromKeyboard ? ClientToScreen({0, 0}) : screen;
        if (PopupMenuHandler()(FPopupMenu, this, at))
            Message.Result = 1;
    }
    // When no event handled it and no menu handler answered, the default handling runs.
    if (Message.Result == 0)
        DefaultHandler(Message);
}

void TControl::CMMouseEnter(TMessage& Message)
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::DeclareProperties(TProperties<TControl>& P)
{
    P.Integer("Left", &TControl::Left, &TControl::SetLeft);
    P.Integer("Top", &TControl::Top, &TControl::SetTop);
    P.Integer("Width", &TControl::Width, &TControl::SetWidth);
    P.Integer("Height", &TControl::Height, &TControl::SetHeight);
    P.Enumeration("Align", &TControl::Align, &TControl::SetAlign, AlignNames).Default(alNone);
    P.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, AnchorKindNames)
        .Default(TAnchors{akLeft, akTop});
    P.Integer("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWindow);
    P.Object("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    P.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    P.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    P.Object("Font", &TControl::Font, &TControl::SetFont);
    P.String("Hint", &TControl::Hint, &TControl::SetHint);
    P.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    P.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    P.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    P.Object("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    P.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    P.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    P.Event("OnClick", &TControl::OnClick);
    P.Event("OnDblClick", &TControl::OnDblClick);
    P.Event("OnMouseDown", &TControl::OnMouseDown);
    P.Event("OnMouseMove", &TControl::OnMouseMove);
    P.Event("OnMouseUp", &TControl::OnMouseUp);
    P.Event("OnResize", &TControl::OnResize);
}

// ----- TGraphicControl -----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        // The parent hands its paint's canvas over, already moved to this control's place.
        PaintCanvasOn(reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
        return;
    }
    TControl::Dispatch(Message);
}

TCustomForm* GetParentForm(const TControl* Control)
{
    // Walks to the top of the parent chain; the result is null when the top control is not a form.
    const TControl* top = Control;
    while (top && top->Parent())
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}
