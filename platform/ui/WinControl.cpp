/*
 * Implements the windowed control, which owns a Qt widget registered under a handle; HandleNeeded
 * and CreateHandle make it on demand, parents first, and DestroyHandle takes it down children
 * first. Messages enter through CallWindowProcedure, which lets attached hooks see them before and
 * after MainWndProc. WndProc hands mouse messages to window-less children, and Dispatch sends the
 * rest to the WM_, CN_ and CM_ handlers, with DefaultHandler as the fallback. Children are kept in
 * two lists, window-less FControls and windowed FWinControls, plus FTabList for focus order.
 * Alignment runs through AlignChildren and is deferred while DisableAlign is in effect; showing
 * follows FVisible down the parent chain through UpdateShowing and CM_SHOWINGCHANGED.
 */
#include "platform/ui/WinControl.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/graphics/QtMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// A child's WM_NOTIFY or WM_COMMAND goes back to the child as the matching CN_ message, so that a
// control answers its own notifications. False when the sender is no control of ours.
bool ReflectToControl(HWND From, TMessage& Message)
{
    TWinControl* control = From ? FindControl(From) : nullptr;
    if (!control)
        return false;
    // The CN_ code is the original message number offset by CN_BASE, so WM_NOTIFY reaches the
    // child as CN_BASE + WM_NOTIFY, and the child's answer becomes the parent's result.
    Message.Result = control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return true;
}

QString ToQString(const std::string& Text)
{
    // The text goes through Cp1250ToUtf8 before QString::fromStdString, which reads its argument
    // as UTF-8.
    return QString::fromStdString(Cp1250ToUtf8(Text));
}

template <class T> void EraseFrom(std::vector<T*>& List, const void* Item)
{
    // Erase-remove drops every occurrence of Item; a missing Item leaves the list unchanged.
    List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
    // The background brush starts with the control's colour, and CMColorChanged keeps it in step
    // afterwards.
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(FColor);
}

TWinControl::~TWinControl()
{
    Destroying();
    // Leaving the parent first lets the form move focus away, and it takes this control out of the
    // parent's lists before its widget goes.
    if (FParent) {
        RemoveFocus(true);
        FParent->RemoveControl(this);
    }
    // The handle goes before the children are deleted, and DestroyHandle itself takes down the
    // children's handles first.
    DestroyHandle();
    // The children go with their parent, whoever owns them.
    while (!FControls.empty() || !FWinControls.empty()) {
        // Windowed children are taken from the back first, then window-less ones; because
        // RemoveControl shrinks the lists, the loop ends.
        TControl* child =
            !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
        RemoveControl(child);
        delete child;
    }
    // The hooks are moved into a local copy before they are notified, so a hook that calls
    // DetachWindowHook from ControlDestroying edits an empty FHooks and not the vector being
    // walked.
    const std::vector<TWindowProcHook*> hooks = std::move(FHooks);
    FHooks.clear();
    for (TWindowProcHook* hook : hooks)
        hook->ControlDestroying(this);
    // Resetting the token expires every weak_ptr taken from it, which is how CallWindowProcedure
    // and NotifyHooks learn, after a callback, that this object is gone.
    FLifeToken.reset();
}

// ----- The window -----

HWND TWinControl::Handle()
{
    // Asking for the handle creates the window on demand, and any parent window with it.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle)
        return;
    // The parent's widget must exist first, because CreateWnd passes it as the parent of the new
    // widget.
    if (FParent)
        FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    CreateWnd();
    // Once this control has a widget, each child refreshes its anchor rules.
    for (TControl* child : FControls)
        child->UpdateAnchorRules();
    for (TWinControl* child : FWinControls)
        child->UpdateAnchorRules();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    // Params is reset so that no field of the caller's earlier value survives.
    Params = TCreateParams{};
    Params.Caption = FText;
    // WS_CHILD is set here, so CreateWnd requires a parent unless an override clears the style.
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls))
        Params.Style |= WS_CLIPCHILDREN;
    if (!FEnabled)
        Params.Style |= WS_DISABLED;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    Params.WndParent = FParent ? FParent->WindowHandle() : nullptr;
    Params.ClassStyle = CS_VREDRAW | CS_HREDRAW;
    if (FControlStyle.Contains(csDoubleClicks))
        Params.ClassStyle |= CS_DBLCLKS;
    // The window class is named after the control's class.
    Params.WinClassName = ClassName();
}

QWidget* TWinControl::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    // Without a parent widget the new widget is a top-level Qt::Window. An override may build
    // another widget type, and DefaultHandler then treats that widget as native.
    return new TWindowWidget(ParentWidget, ParentWidget ? Qt::Widget : Qt::Window);
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // A child style with no parent control fails with EInvalidOperation naming the control.
    if ((params.Style & WS_CHILD) && !FParent)
        throw EInvalidOperation(Format(ResourceStrings::SParentRequired, {Name()}));
    QWidget* parentWidget = FParent ? FParent->FWidget : nullptr;
    QWidget* widget = CreateWidget(params, parentWidget);
    if (!widget)
        throw EOutOfResources(ResourceStrings::SOutOfResources);
    widget->setObjectName(ToQString(Name()));
    // A child shows when its control starts showing (CM_SHOWINGCHANGED), never by itself: Qt would
    // show a child not hidden explicitly together with its parent, so a control made while its
    // parent was hidden appeared although it is not visible, at bounds nobody kept up to date.
    if (parentWidget)
        widget->hide();
    FWidget = widget;
    // Registering the widget yields the handle. The link made from the control, the widget and the
    // handle is detached again in DestroyWnd.
    FHandle = RegisterWindow(widget, this, nullptr);
    FLink = new TWidgetLink(this, widget, FHandle);
    // State set on the control before the window existed (bounds, enabled, font, cursor, stacking)
    // is pushed to the new widget.
    ApplyStateToWidget();
    if (params.Style & WS_DISABLED)
        widget->setEnabled(false);
    CreateWindowHandleDone();
    // The client size is recorded before WM_CREATE goes out.
    FLastClientSize = {ClientWidth(), ClientHeight()};
    TMessage message{WM_CREATE, 0, 0, 0};
    // WM_CREATE goes through CallWindowProcedure, so attached hooks see it too.
    CallWindowProcedure(message);
}

void TWinControl::ApplyStateToWidget()
{
    UpdateWidgetGeometry();
    FWidget->setEnabled(FEnabled);
    // The sign of the font height is dropped before the height reaches QtFontFor.
    FWidget->setFont(QtFontFor(FFont->LogFont(), std::abs(FFont->Height())));
    if (Cursor() != crDefault)
        FWidget->setCursor(CursorShapeOf(Cursor()));
    // The widget keeps its place among the siblings' widgets.
    if (FParent) {
        auto& siblings = FParent->FWinControls;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        // FWinControls runs back to front (SetZOrder puts the topmost last), so the widget goes
        // under the first later sibling that already has a widget. With none, the widget stays
        // where Qt placed it.
        for (++it; it != siblings.end(); ++it) {
            if ((*it)->FWidget) {
                FWidget->stackUnder((*it)->FWidget);
                break;
            }
        }
    }
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    // csDestroyingHandle stays set for the whole teardown of the children and of this window.
    FControlState += csDestroyingHandle;
    // A copy is walked because destroying a child may change FWinControls.
    for (TWinControl* child : std::vector<TWinControl*>(FWinControls))
        child->DestroyHandle();
    DestroyWnd();
    FControlState -= csDestroyingHandle;
}

void TWinControl::DestroyWnd()
{
    if (!FHandle)
        return;
    // WM_DESTROY goes out while the handle is still valid. The handle is checked again afterwards,
    // since a handler may already have destroyed the window.
    TMessage message{WM_DESTROY, 0, 0, 0};
    CallWindowProcedure(message);
    if (!FHandle)
        return;
    QWidget* widget = FWidget;
    TWidgetLink* link = FLink;
    HWND handle = FHandle;
    // The members are cleared before the widget is detached and deleted, so any event raised
    // during deletion finds no handle on this control.
    FWidget = nullptr;
    FLink = nullptr;
    FHandle = nullptr;
    FShowing = false;
    link->Detach();
    UnregisterWindow(handle);
    widget->hide();
    // A widget whose event is being handled further up the stack must outlive that handling.
    if (InWidgetDispatch())
        widget->deleteLater();
    else
        delete widget;
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // Focus is read before the handle goes, because Focused compares with the live handle.
    const bool wasFocused = Focused();
    DestroyHandle();
    // UpdateControlState creates the handle again only if every ancestor is showing; otherwise
    // FHandle stays null and focus is not restored.
    UpdateControlState();
    if (wasFocused && FHandle)
        ::SetFocus(FHandle);
}

void TWinControl::UpdateWidgetGeometry()
{
    if (!FWidget)
        return;
    // FExpectedGeometry records what was pushed to the widget, so WidgetGeometryChanged can tell
    // this echo from a move made elsewhere.
    FExpectedGeometry = BoundsRect();
    FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TWinControl::BoundsChanged()
{
    UpdateWidgetGeometry();
}

void TWinControl::WidgetGeometryChanged(const TRect& Geometry)
{
    // Qt reports back the geometry that UpdateWidgetGeometry set; a match needs nothing and avoids
    // calling SetBounds again.
    if (Geometry == FExpectedGeometry)
        return;
    // Moved or sized from outside (the window system): the control takes the new bounds.
    FExpectedGeometry = Geometry;
    SetBounds(Geometry.Left, Geometry.Top, Geometry.Width(), Geometry.Height());
}

void TWinControl::UpdateShowing()
{
    // A control being destroyed counts as hidden even while FVisible is true.
    const bool show = FVisible && !ComponentState().Contains(csDestroying);
    if (show) {
        if (!FHandle)
            CreateHandle();
        // Children update only after this handle exists, so their widgets are created under this
        // one; a copy guards against the list changing.
        for (TWinControl* child : std::vector<TWinControl*>(FWinControls))
            child->UpdateShowing();
    }
    // CM_SHOWINGCHANGED goes out only on a real change, and only once a handle exists.
    if (FHandle && FShowing != show) {
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            // If the handler throws, the flag goes back so it does not claim a change that failed.
            FShowing = !show;
            throw;
        }
    }
}

void TWinControl::UpdateControlState()
{
    // Climbs to the root and gives up at the first ancestor that is not showing. Such a control is
    // created and shown later, when that ancestor's UpdateShowing walks down to it.
    TWinControl* root = this;
    while (root->FParent) {
        root = root->FParent;
        if (!root->Showing())
            return;
    }
    // The root decides whether a tree with no parent may show at all. If it may, only this
    // control's subtree is updated.
    if (root->ShowsWithoutParent())
        UpdateShowing();
}

bool TWinControl::Showing() const
{
    // Showing needs the flag, an existing widget, and every ancestor showing too.
    if (!FShowing || !FWidget)
        return false;
    return !FParent || FParent->Showing();
}

// ----- Window procedure and hooks -----

void TWinControl::AttachWindowHook(TWindowProcHook* Hook)
{
    // A null hook or one already attached is ignored, so each hook appears once.
    if (Hook && std::find(FHooks.begin(), FHooks.end(), Hook) == FHooks.end())
        FHooks.push_back(Hook);
}

void TWinControl::DetachWindowHook(TWindowProcHook* Hook)
{
    EraseFrom(FHooks, Hook);
}

void TWinControl::NotifyHooks(TMessage& Message, bool& Handled, bool After)
{
    // No hooks run once the component is being destroyed.
    if (FHooks.empty() || ComponentState().Contains(csDestroying))
        return;
    const std::weak_ptr<int> alive = FLifeToken;
    // Hooks are called newest first, from a copy, so a hook attaching or detaching during the call
    // does not disturb the loop.
    const std::vector<TWindowProcHook*> hooks = FHooks;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        // A hook may destroy the control; the expired token stops the loop before this object is
        // touched again.
        if (alive.expired())
            return;
        // A hook detached by an earlier one is not called any more.
        if (std::find(FHooks.begin(), FHooks.end(), *it) == FHooks.end())
            continue;
        try {
            if (After)
                (*it)->AfterMessage(Message, Handled);
            else
                (*it)->BeforeMessage(Message, Handled);
        } catch (...) {
            // An exception from a hook is reported and the next hook still runs; a destroyed
            // control is not passed to the handler.
            Application->HandleException(alive.expired() ? nullptr : this);
        }
        // A hook that sets Handled stops the hooks after it.
        if (Handled)
            break;
    }
}

void TWinControl::CallWindowProcedure(TMessage& Message)
{
    if (FHooks.empty()) {
        MainWndProc(Message);
        return;
    }
    const std::weak_ptr<int> alive = FLifeToken;
    bool handled = false;
    // WM_QUIT skips the before-hooks.
    if (Message.Msg != WM_QUIT)
        NotifyHooks(Message, handled, false);
    if (alive.expired())
        return;
    // A message handled by a before-hook skips the control's own procedure and the after-hooks,
    // except WM_DESTROY, which reaches the control regardless.
    if (!handled || Message.Msg == WM_DESTROY) {
        MainWndProc(Message);
        if (alive.expired())
            return;
        NotifyHooks(Message, handled, true);
    }
}

void TWinControl::MainWndProc(TMessage& Message)
{
    try {
        // Exceptions thrown anywhere under WindowProc go to Application->HandleException and do
        // not propagate to the caller.
        WindowProc(Message);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        // Focus is accepted only if the parent form agrees to make this its focused control; a
        // refusal drops WM_SETFOCUS before TControl sees it.
        TCustomForm* form = GetParentForm(this);
        if (form && !form->SetFocusedControl(this))
            return;
        break;
    }
    case WM_KILLFOCUS:
        // While csFocusing is set, a loss of focus is swallowed.
        if (FControlState.Contains(csFocusing))
            return;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // A mouse message over a window-less child goes to that child, and the window itself gets
        // default handling only when the child left Result at 0.
        if (IsControlMouseMsg(Message)) {
            if (Message.Result == 0 && FHandle)
                DefaultHandler(Message);
            return;
        }
        break;
    default:
        break;
    }
    TControl::WndProc(Message);
}

TControl* TWinControl::FindMouseTarget(TMessage& Message)
{
    // While this window holds the capture, only a window-less child of this control that is the
    // capture control gets the message. Otherwise the result is nullptr, and the window handles
    // the message itself.
    if (GetCapture() == FHandle && FHandle) {
        TControl* capture = GetCaptureControl();
        return (capture && capture != this && capture->Parent() == this) ? capture : nullptr;
    }
    // Without the capture, the child under the point is found with ControlAtPos, skipping disabled
    // children.
    return ControlAtPos(LParamToPoint(Message.LParam), false);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
    TControl* target = FindMouseTarget(Message);
    // Enter and leave tracking and the cursor update run only on moves without the capture, so a
    // drag keeps its target and cursor.
    if (Message.Msg == WM_MOUSEMOVE && GetCapture() != FHandle) {
        // The window-less child under the mouse is told when the mouse comes and goes.
        if (target != FMouseControl) {
            TControl* old = FMouseControl;
            FMouseControl = target;
            if (old)
                old->Perform(CM_MOUSELEAVE);
            if (target)
                target->Perform(CM_MOUSEENTER);
        }
        if (FWidget) {
            // The child's own cursor wins when it is set; otherwise the window's cursor is used.
            const TCursor cursor = (target && target->Cursor() != crDefault) ? target->Cursor() : Cursor();
            if (cursor == crDefault)
                FWidget->unsetCursor();
            else
                FWidget->setCursor(CursorShapeOf(cursor));
        }
    }
    if (!target)
        return false;
    const TPoint p = LParamToPoint(Message.LParam);
    // Coordinates are rebased to the child: the point (30, 20) over a child at Left 10, Top 5
    // arrives as (20, 15).
    const TPoint local{p.X - target->Left(), p.Y - target->Top()};
    Message.Result = target->Perform(Message.Msg, Message.WParam, PointToLParam(local));
    return true;
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NOTIFY:
        // WM_NOTIFY carries its sender in the TNMHdr that LParam points to. A null LParam, or a
        // sender that is not a control, goes to the ordinary dispatch.
        if (!Message.LParam ||
            !ReflectToControl(reinterpret_cast<const TNMHdr*>(Message.LParam)->hwndFrom, Message))
            TControl::Dispatch(Message);
        break;
    case WM_COMMAND:
        // WM_COMMAND names the sending window directly in LParam.
        if (!ReflectToControl(reinterpret_cast<HWND>(Message.LParam), Message))
            TControl::Dispatch(Message);
        break;
    case WM_PAINT:
        WMPaint(Message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        break;
    case WM_SIZE:
        WMSize(Message);
        break;
    case WM_SETFOCUS:
        WMSetFocus(Message);
        break;
    case WM_KILLFOCUS:
        WMKillFocus(Message);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WMKeyDown(Message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(Message);
        break;
    case WM_CHAR:
        WMChar(Message);
        break;
    case WM_CONTEXTMENU:
        WMContextMenu(Message);
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(Message);
        break;
    case CN_KEYUP:
    case CN_BASE + WM_SYSKEYUP:
        CNKeyUp(Message);
        break;
    case CN_CHAR:
    case CN_SYSCHAR:
        CNChar(Message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(Message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(Message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(Message);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(Message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(Message);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        break;
    case CM_ENTER:
        CMEnter(Message);
        break;
    case CM_EXIT:
        CMExit(Message);
        break;
    case CM_SYSCOLORCHANGE:
        CMSysColorChange(Message);
        break;
    case CM_CURSORCHANGED:
        CMCursorChanged(Message);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(Message);
        break;
    case CM_MOUSELEAVE:
        // The window-less child the mouse was over gets its own leave, since the mouse has left
        // this window altogether.
        if (TControl* inside = FMouseControl) {
            FMouseControl = nullptr;
            inside->Perform(CM_MOUSELEAVE);
        }
        TControl::Dispatch(Message);
        break;
    case CM_SHOWHINTCHANGED:
        // A change of ShowHint goes to every child as CM_PARENTSHOWHINTCHANGED and is not
        // dispatched further.
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    default:
        TControl::Dispatch(Message);
        break;
    }
}

namespace {

// The menu key, or Shift+F10, asks for the context menu of the focused control.
bool IsContextMenuKey(const TMessage& Message)
{
    if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_SYSKEYDOWN)
        return false;
    // The modifier state comes from the key data in LParam.
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    switch (Message.WParamLo()) {
    case VK_APPS:
        return true;
    case VK_F10:
        // Shift+F10 counts only without Ctrl or Alt, while the menu key counts with any modifiers.
        return shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    default:
        return false;
    }
}

} // namespace

void TWinControl::DefaultHandler(TMessage& Message)
{
    // Both words of the position are set to 0xFFFF, marking a menu asked for from the keyboard and
    // not at a mouse point.
    if (IsContextMenuKey(Message)) {
        // Answered here for every control, so that no widget acts on the key itself.
        Perform(WM_CONTEXTMENU, HandleToWParam(FHandle), MakeLParam(0xFFFF, 0xFFFF));
        return;
    }
    // own holds when there is no widget or it is the TWindowWidget that CreateWidget makes by
    // default; any other widget type is native.
    const bool own = !FWidget || dynamic_cast<TWindowWidget*>(FWidget) != nullptr;
    // For a native widget, reaching here lets the widget handle the event itself.
    if (FLink && FLink->ClaimNative(Message) && !own)
        return;
    switch (Message.Msg) {
    case WM_PAINT:
        // Nothing is drawn; the paint cycle is only opened and closed.
        if (FHandle) {
            TPaintStruct ps;
            BeginPaint(FHandle, ps);
            EndPaint(FHandle, ps);
        }
        break;
    case WM_CONTEXTMENU:
        // Unanswered, the request goes to the parent window.
        if (FParent && FParent->FHandle)
            Message.Result = SendMessage(FParent->FHandle, WM_CONTEXTMENU, Message.WParam, Message.LParam);
        break;
    case WM_GETDLGCODE:
        // A control asks for no special keys by default, so CNKeyDown lets the form handle Tab,
        // the arrows, Enter and Escape.
        Message.Result = 0;
        break;
    case WM_SETTEXT:
        TControl::DefaultHandler(Message);
        // Only a top-level widget shows the text as its window title.
        if (FWidget && FWidget->isWindow())
            FWidget->setWindowTitle(ToQString(FText));
        break;
    default:
        TControl::DefaultHandler(Message);
        break;
    }
}

// ----- Painting -----

void TWinControl::WMPaint(TMessage& Message)
{
    // Without custom painting or window-less children there is nothing to draw, so the default
    // handler runs instead of PaintHandler.
    if (!FControlState.Contains(csCustomPaint) && FControls.empty())
        DefaultHandler(Message);
    else
        PaintHandler(Message);
}

void TWinControl::PaintHandler(TMessage& Message)
{
    // WParam may carry a DC to paint into; with none, a paint cycle of the window's own is opened
    // and closed around the drawing.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    TPaintStruct ps;
    if (!dc)
        dc = BeginPaint(FHandle, ps);
    PaintWindow(dc);
    // Window-less children are drawn after the window, so they appear over it.
    PaintControls(dc, nullptr);
    if (!Message.WParam)
        EndPaint(FHandle, ps);
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    if (!DC || FControls.empty())
        return;
    QPainter* painter = DC->Painter();
    if (!painter)
        return;
    // Painting starts at First when it is a child; a null or unknown First paints all children.
    auto it = FControls.begin();
    if (First) {
        it = std::find(FControls.begin(), FControls.end(), First);
        if (it == FControls.end())
            it = FControls.begin();
    }
    // A copy, since a child's paint handler may change the list.
    const std::vector<TControl*> controls(it, FControls.end());
    for (TControl* control : controls) {
        // Hidden children and children with no area are skipped.
        if (!control->Visible() || control->Width() <= 0 || control->Height() <= 0)
            continue;
        // Each child paints in its own coordinates: the painter moves to the child's corner and is
        // clipped to its size, then is restored, also when the child throws.
        painter->save();
        painter->translate(control->Left(), control->Top());
        painter->setClipRect(0, 0, control->Width(), control->Height(), Qt::IntersectClip);
        try {
            control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        } catch (...) {
            painter->restore();
            throw;
        }
        painter->restore();
    }
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
        // The DC's brush is saved and put back around the fill, so the caller's brush survives.
        TBrush saved;
        saved.Assign(&dc->Brush());
        dc->SetBrush(*FBrush);
        dc->FillRect(ClientRect());
        dc->SetBrush(saved);
    }
    // Result 1 tells the sender that the background has been erased, with or without a DC.
    Message.Result = 1;
}

void TWinControl::Invalidate()
{
    // update() only schedules a repaint, while Repaint and Update below paint at once and only
    // when the widget is visible.
    if (FWidget)
        FWidget->update();
}

void TWinControl::Repaint()
{
    if (FWidget && FWidget->isVisible())
        FWidget->repaint();
}

void TWinControl::Update()
{
    if (FWidget && FWidget->isVisible())
        FWidget->repaint();
}

// ----- Size and alignment -----

TRect TWinControl::ClientRect() const
{
    // The client area is the whole control, with no border or non-client part.
    return Rect(0, 0, FWidth, FHeight);
}

TPoint TWinControl::ClientOrigin() const
{
    return TControl::ClientOrigin();
}

void TWinControl::WMSize(TMessage& Message)
{
    // The client size is recorded and the children are realigned before TControl's own handling of
    // WM_SIZE.
    const TSize size{ClientWidth(), ClientHeight()};
    FLastClientSize = size;
    Realign();
    TControl::Dispatch(Message);
}

void TWinControl::DisableAlign()
{
    // Calls nest, and each DisableAlign needs one EnableAlign.
    ++FAlignLevel;
}

void TWinControl::EnableAlign()
{
    // An extra EnableAlign is ignored rather than driving the level negative.
    if (FAlignLevel > 0)
        --FAlignLevel;
    // Alignment asked for while disabled runs once, when the last level is lifted.
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign()
{
    AlignChildren(nullptr);
}

void TWinControl::AlignChildren(TControl* AControl)
{
    if (ComponentState().Contains(csDestroying))
        return;
    // While disabled, the request is only remembered in csAlignmentNeeded.
    if (FAlignLevel != 0) {
        FControlState += csAlignmentNeeded;
        return;
    }
    // Disabling around the pass turns any nested AlignChildren call into a csAlignmentNeeded mark.
    // Clearing that mark before EnableAlign keeps it from starting a second pass.
    DisableAlign();
    try {
        TRect rect = ClientRect();
        // AdjustClientRect lets a subclass shrink the area the children are aligned into.
        AdjustClientRect(rect);
        AlignControls(AControl, rect);
    } catch (...) {
        FControlState -= csAlignmentNeeded;
        EnableAlign();
        throw;
    }
    FControlState -= csAlignmentNeeded;
    EnableAlign();
}

namespace {

// Orders children within one alignment: top and left by the smaller coordinate, bottom and right
// by the larger far edge, so a control nearer the outer edge is placed first.
bool InsertBefore(const TControl* C1, const TControl* C2, TAlign Align)
{
    switch (Align) {
    case alTop:
        return C1->Top() < C2->Top();
    case alBottom:
        return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft:
        return C1->Left() < C2->Left();
    case alRight:
        return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    default:
        return false;
    }
}

} // namespace

void TWinControl::DoAlign(TControl* AControl, TRect& Rect)
{
    // alTop, alBottom, alLeft, alRight, alClient, each from the outside in.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        // AControl, the control the pass was started for, goes first in its group, so it keeps its
        // place and the others move around it.
        if (AControl && AControl->Align() == align && AControl->Visible() && AControl->Parent() == this)
            list.push_back(AControl);
        for (int32_t i = 0; i < ControlCount(); ++i) {
            TControl* control = Controls(i);
            if (control->Align() != align || !control->Visible() || control == AControl)
                continue;
            size_t j = 0;
            // Insertion sort: each control goes before the first entry that InsertBefore says it
            // precedes, or at the end.
            while (j < list.size() && !InsertBefore(control, list[j], align))
                ++j;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), control);
        }
        for (TControl* control : list) {
            int32_t left = Rect.Left;
            int32_t top = Rect.Top;
            int32_t width = Rect.Width();
            int32_t height = Rect.Height();
            // A control takes the full width (top, bottom) or height (left, right) of the
            // remaining rectangle and its own extent the other way, and the rectangle shrinks by
            // that extent. With Rect (0,0,200,100) and an alTop control 30 high, it gets
            // (0,0,200,30) and Rect.Top becomes 30. alClient takes all that is left.
            switch (align) {
            case alTop:
                height = control->Height();
                Rect.Top += height;
                break;
            case alBottom:
                height = control->Height();
                Rect.Bottom -= height;
                top = Rect.Bottom;
                break;
            case alLeft:
                width = control->Width();
                Rect.Left += width;
                break;
            case alRight:
                width = control->Width();
                Rect.Right -= width;
                left = Rect.Right;
                break;
            default:
                break;
            }
            // FAnchorMove marks this SetBounds as coming from alignment, and it is reset even if
            // SetBounds throws.
            control->FAnchorMove = true;
            try {
                control->SetBounds(left, top, width, height);
            } catch (...) {
                control->FAnchorMove = false;
                throw;
            }
            control->FAnchorMove = false;
            // A constrained control keeps its own size; the rest of the area follows that.
            switch (align) {
            case alTop:
                // Example: 30 asked, but the control ends 25 high; Rect.Top had gone to 30 and
                // moves back by 5 to 25.
                Rect.Top -= height - control->Height();
                break;
            case alBottom:
                Rect.Bottom += height - control->Height();
                break;
            case alLeft:
                Rect.Left -= width - control->Width();
                break;
            case alRight:
                Rect.Right += width - control->Width();
                break;
            default:
                break;
            }
        }
    }
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    DoAlign(AControl, Rect);
    // After the aligned controls are placed, controls with alNone follow the parent's client size
    // through their anchors.
    const TRect client = ClientRect();
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (control->Align() == alNone)
            control->AnchorsFollowParent({client.Width(), client.Height()});
    }
}

// ----- Children -----

int32_t TWinControl::ControlCount() const
{
    // Counts both lists; Controls(i) lists the window-less children first, then the windowed ones.
    return static_cast<int32_t>(FControls.size() + FWinControls.size());
}

TControl* TWinControl::Controls(int32_t Index) const
{
    // An index outside 0..ControlCount()-1 throws EListError.
    if (Index < 0 || Index >= ControlCount())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    const auto index = static_cast<size_t>(Index);
    if (index < FControls.size())
        return FControls[index];
    return FWinControls[index - FControls.size()];
}

void TWinControl::InsertControl(TControl* AControl)
{
    // A null control, or one already under this parent, is ignored.
    if (!AControl || AControl->FParent == this)
        return;
    // A windowed control also joins the end of the tab order.
    auto* window = dynamic_cast<TWinControl*>(AControl);
    if (window) {
        FWinControls.push_back(window);
        FTabList.push_back(window);
    } else {
        FControls.push_back(AControl);
    }
    AControl->FParent = this;
    // While csReading is set, the child is only linked: it gets no parent colour, font or hint
    // notices and is not shown here.
    if (!ComponentState().Contains(csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED);
        AControl->Perform(CM_PARENTFONTCHANGED);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED);
        AControl->UpdateAnchorRules();
        // A windowed child may create and show its widget now, while a window-less one only asks
        // to be repainted.
        if (window)
            window->UpdateControlState();
        else
            AControl->Invalidate();
    }
    AlignChildren(AControl);
    // CM_CONTROLCHANGE with LParam 1 announces an insertion; RemoveControl sends 0.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    if (!AControl || AControl->FParent != this)
        return;
    // Sent first, while the child is still linked.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (auto* window = dynamic_cast<TWinControl*>(AControl)) {
        // Focus leaves the child and its handle is destroyed while it is still this control's
        // child.
        window->RemoveFocus(true);
        window->DestroyHandle();
        EraseFrom(FWinControls, window);
        EraseFrom(FTabList, window);
    } else {
        AControl->Invalidate();
        EraseFrom(FControls, AControl);
        // A window-less child that holds the capture control loses it.
        if (GetCaptureControl() == AControl)
            SetCaptureControl(nullptr);
    }
    // Cleared so that IsControlMouseMsg never sends CM_MOUSELEAVE to a detached child.
    if (FMouseControl == AControl)
        FMouseControl = nullptr;
    AControl->FParent = nullptr;
    Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    // Walks up from Control; true also when Control is this control itself, and false for null.
    while (Control && Control != this)
        Control = Control->Parent();
    return Control != nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // A child is hit when it is visible, enabled unless AllowDisabled, has the point within its
    // bounds, and answers CM_HITTEST non-zero for the point in its own coordinates.
    const auto hit = [&](TControl* control) {
        if (!control->Visible() || (!AllowDisabled && !control->Enabled()))
            return false;
        if (!PtInRect(control->BoundsRect(), Pos))
            return false;
        const TPoint local{Pos.X - control->Left(), Pos.Y - control->Top()};
        return control->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0;
    };
    // Windowed children are tried before window-less ones, each list from the back, so later
    // entries win.
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hit(*it))
                return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hit(*it))
            return *it;
    return nullptr;
}

TControl* TWinControl::FindChildControl(const std::string& ControlName) const
{
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // The name match ignores case.
        if (CompareText(control->Name(), ControlName) == 0)
            return control;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message)
{
    for (int32_t i = 0; i < ControlCount(); ++i) {
        // Each child's WindowProc gets the same message, and the first child to set a non-zero
        // Result ends the broadcast.
        Controls(i)->WindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(uint32_t Msg)
{
    TMessage message{Msg, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::SetZOrder(bool TopMost)
{
    if (FParent) {
        // The order of FWinControls is the stacking order, with the top at the end.
        auto& list = FParent->FWinControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            if (TopMost)
                list.push_back(this);
            else
                list.insert(list.begin(), this);
        }
    }
    if (FWidget) {
        if (TopMost)
            FWidget->raise();
        else
            FWidget->lower();
    }
}

// ----- Tab order and focus -----

int32_t TWinControl::TabOrder() const
{
    // -1 when there is no parent, or when the control is not in the parent's tab list.
    if (!FParent)
        return -1;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void TWinControl::SetTabOrder(int32_t Value)
{
    if (!FParent)
        return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    const auto count = static_cast<int32_t>(list.size());
    // An index outside 0..count, counted after this control is removed, puts it last: with three
    // others, SetTabOrder(7) yields 3.
    if (Value < 0 || Value > count)
        Value = count;
    list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    // Depth first: each control is followed by its own children's tab order.
    for (TWinControl* control : FTabList) {
        List.push_back(control);
        control->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const auto count = static_cast<int32_t>(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    // An unknown current control going forward starts from the last entry, so the search begins at
    // index 0; going backward it starts at 0, so the search begins at the last entry.
    int32_t start =
        found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int32_t>(found - list.begin());
    int32_t i = start;
    // The loop wraps around and stops on returning to start, so the current control itself is
    // tried last.
    do {
        if (GoForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl* control = list[static_cast<size_t>(i)];
        if (control->CanFocus() && (!CheckTabStop || control->TabStop()) &&
            (!CheckParent || control->Parent() == this))
            return control;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // Checking tab stops and checking parents exclude each other here: with CheckTabStop false,
    // only direct children are candidates.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

bool TWinControl::CanFocus() const
{
    // Up to the form, not the form itself: a control can be made active before its form shows.
    for (const TWinControl* control = this; control && !dynamic_cast<const TCustomForm*>(control);
         control = control->Parent())
        if (!control->Visible() || !control->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    // Without a handle the control is not focused, and asking does not create one.
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus()
{
    // Focus goes through the form when there is one; otherwise the window is focused directly, and
    // its handle is created if needed.
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(this);
    else
        ::SetFocus(Handle());
}

void TWinControl::RemoveFocus(bool Removing)
{
    if (TCustomForm* form = GetParentForm(this))
        form->DefocusControl(this, Removing);
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message)
{
    DefaultHandler(Message);
}

void TWinControl::CMEnter(TMessage& Message)
{
    DoEnter();
}
void TWinControl::CMExit(TMessage& Message)
{
    DoExit();
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// ----- Keys -----

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
    // Both key paths share DoKeyEvent, passing the form's matching step and this control's event.
    return DoKeyEvent(Message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    return DoKeyEvent(Message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

bool TWinControl::DoKeyEvent(TMessage& Message, bool (TWinControl::*FormStep)(TMessage&),
                             void (TWinControl::*Event)(uint16_t&, TShiftState))
{
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview set, the parent form sees the key first and can use it up; a form does not
    // preview its own keys.
    if (form && form != this && form->KeyPreview && (form->*FormStep)(Message))
        return true;
    // csNoStdEvents skips the event. The event may change the key, which is written back into
    // WParam, and a key set to 0 is used up.
    if (!FControlStyle.Contains(csNoStdEvents)) {
        auto key = static_cast<uint16_t>(Message.WParam);
        (this->*Event)(key, KeyDataToShiftState(Message.LParam));
        Message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->DoKeyPress(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        // Only the low byte of WParam is the character, and a handler that sets it to 0 uses up
        // the key.
        char ch = static_cast<char>(Message.WParam & 0xFF);
        KeyPress(ch);
        Message.WParam = static_cast<uint8_t>(ch);
        if (ch == 0)
            return true;
    }
    return false;
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    // The default handler runs only for keys the events did not use up.
    if (!DoKeyDown(Message))
        DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message);
}

void TWinControl::CNKeyDown(TMessage& Message)
{
    // Result 1 means the key was used up here; it falls back to 0 at the end when nothing took it.
    Message.Result = 1;
    // At design time no key is taken.
    if (ComponentState().Contains(csDesigning)) {
        Message.Result = 0;
        return;
    }
    const auto key = static_cast<uint16_t>(Message.WParam);
    TCustomForm* form = GetParentForm(this);
    // Form shortcuts come first, then CM_CHILDKEY for this control.
    if (form && form->IsShortCut(Message))
        return;
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0)
        return;
    // Tab, the arrows, Enter and Escape move through the dialog unless the control asks for them.
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    // A navigation key goes to the form as CM_DIALOGKEY only when the control claims it neither
    // through CM_WANTSPECIALKEY nor through its WM_GETDLGCODE bits; a non-zero answer from the
    // form uses it up. VK_TAB, with WM_GETDLGCODE returning 0, reaches the form.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 && form &&
        form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message)
{
    // Key-ups are never used up here.
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 0;
    if (ComponentState().Contains(csDesigning))
        return;
    // A character the control does not take may be an accelerator of the dialog.
    const bool system = Message.Msg == CN_SYSCHAR;
    TCustomForm* form = GetParentForm(this);
    // A system character always goes to the form; any other only when WM_GETDLGCODE lacks
    // DLGC_WANTCHARS.
    if ((system || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) && form &&
        form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
        Message.Result = 1;
}

void TWinControl::CMDialogKey(TMessage& Message)
{
    // The dialog key is offered to each child until one answers non-zero.
    Broadcast(Message);
}
void TWinControl::CMDialogChar(TMessage& Message)
{
    Broadcast(Message);
}

void TWinControl::WMContextMenu(TMessage& Message)
{
    // A non-zero Result means the request was answered already.
    if (Message.Result != 0)
        return;
    const TPoint screen = LParamToPoint(Message.LParam);
    // A position of (-1, -1) is not hit-tested. A mouse position, turned into client coordinates,
    // is first offered to the window-less child under it.
    if (!(screen.X == -1 && screen.Y == -1)) {
        if (TControl* control = ControlAtPos(ScreenToClient(screen), false)) {
            Message.Result = control->Perform(WM_CONTEXTMENU, 0, Message.LParam);
            if (Message.Result != 0)
                return;
        }
    }
    TControl::WMContextMenu(Message);
}

// ----- Notifications -----

void TWinControl::CMColorChanged(TMessage& Message)
{
    // The brush that WMEraseBkgnd fills with follows the new colour, then the children are told of
    // the parent's colour.
    FBrush->SetColor(FColor);
    NotifyControls(CM_PARENTCOLORCHANGED);
    Invalidate();
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    if (FWidget)
        FWidget->setFont(QtFontFor(FFont->LogFont(), std::abs(FFont->Height())));
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    // A disabled control gives up focus, and its window is enabled or disabled to match.
    if (!Enabled() && FParent)
        RemoveFocus(false);
    if (FHandle)
        EnableWindow(FHandle, Enabled());
}

void TWinControl::CMVisibleChanged(TMessage& Message)
{
    if (!FVisible && FParent)
        RemoveFocus(false);
    // The change reaches the widget through UpdateControlState and CM_SHOWINGCHANGED.
    UpdateControlState();
}

void TWinControl::CMShowingChanged(TMessage& Message)
{
    // The widget follows FShowing, which UpdateShowing sets before sending this message.
    if (FWidget)
        FWidget->setVisible(FShowing);
}

void TWinControl::CMSysColorChange(TMessage& Message)
{
    // The system colour change is passed on to every child.
    NotifyControls(CM_SYSCOLORCHANGE);
    Invalidate();
}

void TWinControl::CMCursorChanged(TMessage& Message)
{
    if (!FWidget)
        return;
    if (Cursor() == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorShapeOf(Cursor()));
}

void TWinControl::CMTextChanged(TMessage& Message) {}

void TWinControl::DeclareProperties(TProperties<TWinControl>& P)
{
    // TabOrder is the index in the parent's tab list, -1 when the control is not in it.
    P.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    P.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    P.Event("OnEnter", &TWinControl::OnEnter);
    P.Event("OnExit", &TWinControl::OnExit);
    P.Event("OnKeyDown", &TWinControl::OnKeyDown);
    P.Event("OnKeyPress", &TWinControl::OnKeyPress);
    P.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

// ----- TCustomControl -----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // Paints even without window-less children to draw.
    FControlState += csCustomPaint;
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC)
{
    // Paint draws through PaintCanvasOn onto the given DC.
    PaintCanvasOn(DC, [this] { Paint(); });
}
