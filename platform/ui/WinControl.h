#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

class QWidget;
class TWidgetLink;

// ----- Window styles (TCreateParams) -----
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr uint32_t WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr uint32_t WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr uint32_t WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr uint32_t WS_EX_STATICEDGE = 0x00020000;
inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// Window class styles.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;
inline constexpr uint32_t CS_SAVEBITS = 0x0800;

// What a window is created with. CreateParams fills it; CreateWnd makes the widget from it.
struct TCreateParams {
    std::string Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    HWND WndParent = nullptr;
    uint32_t ClassStyle = 0;
    std::string WinClassName;
};

// Sees the messages that reach a window through its window procedure (sent to its handle, posted,
// or made from the widget's events) before and after the procedure that was there. Messages a
// control sends itself with Perform do not pass the window procedure.
class TWindowProcHook {
public:
    virtual ~TWindowProcHook() = default;
    virtual void BeforeMessage(TMessage& Message, bool& Handled) {}
    virtual void AfterMessage(TMessage& Message, bool& Handled) {}
    // The control is being freed: the hook is detached already and must not touch the control
    // again (free notifications come later, when the control's own parts are gone).
    virtual void ControlDestroying(TWinControl* Control) {}
};

// A control with a window of its own: its handle is a Qt widget, made when first needed
// (HandleNeeded) from CreateParams and given the control's state; DestroyWnd and RecreateWnd keep
// that state in the control, so a recreated window looks and behaves as before. It holds child
// controls (and frees them with itself), keeps their tab order and takes the keyboard focus.
// A descendant that overrides DestroyWnd calls DestroyHandle in its own destructor, so that its
// override still runs.
//
// A standard control makes its Qt widget in CreateWidget. The widget's events reach the control as
// messages; a message made from an event that reaches DefaultHandler goes on to the widget's own
// handling afterwards (a handler that does not call the inherited one keeps it from the widget).
// DefaultHandler is also where a standard control answers its own messages from the widget.
class TWinControl : public TControl {
    QVX_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // ----- The window -----
    HWND Handle();
    // The handle if the window exists, else nullptr (never creates it).
    HWND WindowHandle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // The widget (nullptr while the window does not exist).
    QWidget* Widget() const { return FWidget; }
    void RecreateWnd();

    // Hooks around the window procedure: the last attached sees a message first; a hook that sets
    // Handled in BeforeMessage keeps it from the window procedure and from the later "after" calls.
    // Hooks stay across a recreated window. A hook must be detached before it is freed.
    void AttachWindowHook(TWindowProcHook* Hook);
    void DetachWindowHook(TWindowProcHook* Hook);
    // The window procedure: hooks around MainWndProc. SendMessage, posted messages and the widget's
    // events come through here.
    void CallWindowProcedure(TMessage& Message);
    // WindowProc with any exception handed to the application.
    void MainWndProc(TMessage& Message);

    // ----- Children -----
    int32_t ControlCount() const;
    // Graphic controls first, then window controls, each in z-order.
    TControl* Controls(int32_t Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* Control) const;
    // The visible child at a client point (enabled ones only unless AllowDisabled); with AllowWinControls
    // false only graphic controls.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
    TControl* FindChildControl(const std::string& ControlName) const;
    // Sends the message to every child until one answers with a non-zero result.
    void Broadcast(TMessage& Message);
    // Sends the message to every child.
    void NotifyControls(uint32_t Msg);

    // ----- Tab order and focus -----
    int32_t TabOrder() const;
    void SetTabOrder(int32_t Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The window controls inside this one in tab order, depth first. A control that takes part in
    // the order of its own children may add itself around them.
    virtual void GetTabOrderList(std::vector<TWinControl*>& List) const;
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    // ----- Appearance -----
    TBrush* Brush() const { return FBrush.get(); }
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    bool Showing() const override;
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void Invalidate() override;
    void Repaint() override;
    void Update() override;

    // ----- Alignment -----
    void DisableAlign();
    void EnableAlign();
    void Realign();
    bool AlignDisabled() const { return FAlignLevel > 0; }

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    static void DeclareProperties(TProperties<TWinControl>& P);

protected:
    void WndProc(TMessage& Message) override;
    // The parameters the window is made with; descendants add their styles.
    virtual void CreateParams(TCreateParams& Params);
    // Makes the widget: the standard controls make their Qt widget here. ParentWidget is nullptr
    // for a top-level window. The default is a plain window that the control paints.
    virtual QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget);
    virtual void CreateHandle();
    virtual void CreateWnd();
    virtual void DestroyHandle();
    virtual void DestroyWnd();
    // The widget was made and set up; the control can restore what it keeps of the native state.
    virtual void CreateWindowHandleDone() {}
    void BoundsChanged() override;
    // Puts the widget where the bounds say (a form adds its frame).
    virtual void UpdateWidgetGeometry();
    // Shows or hides the widget as Visible and the parent's showing say (making the windows of
    // what becomes showing).
    virtual void UpdateShowing();
    // Brings the showing state up to date when the control lies in something that shows.
    void UpdateControlState();
    // A top-level window (a form) shows without a parent.
    virtual bool ShowsWithoutParent() const { return false; }
    void RemoveFocus(bool Removing);
    // The widget's own geometry changed (the user or the window system moved or resized it).
    virtual void WidgetGeometryChanged(const TRect& ClientBoundsOnScreenOrParent);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect) {}
    virtual void PaintWindow(HDC DC) {}
    void PaintHandler(TMessage& Message);
    void PaintControls(HDC DC, TControl* First);
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    // A key-down or key-up message: the form sees it first when it previews keys (FormStep), then
    // the control's event; true when one of them took the key.
    bool DoKeyEvent(TMessage& Message, bool (TWinControl::*FormStep)(TMessage&),
                    void (TWinControl::*Event)(uint16_t&, TShiftState));
    virtual void DoEnter();
    virtual void DoExit();
    void SetZOrder(bool TopMost) override;

    // Message handlers of TWinControl.
    void WMPaint(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    void WMKeyUp(TMessage& Message);
    void WMChar(TMessage& Message);
    void WMContextMenu(TMessage& Message);
    void CNKeyDown(TMessage& Message);
    void CNKeyUp(TMessage& Message);
    void CNChar(TMessage& Message);
    void CMDialogKey(TMessage& Message);
    void CMDialogChar(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMEnter(TMessage& Message);
    void CMExit(TMessage& Message);
    void CMSysColorChange(TMessage& Message);
    void CMCursorChanged(TMessage& Message);
    void CMTextChanged(TMessage& Message);

    std::vector<TControl*> FControls;       // graphic children
    std::vector<TWinControl*> FWinControls; // window children
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    // The window is shown as far as this control goes (its parents may still hide it).
    bool FShowing = false;
    // Where the widget was last put, so that its own move and resize events can be told apart.
    TRect FExpectedGeometry;

private:
    void ApplyStateToWidget();
    void DoAlign(TControl* AControl, TRect& Rect);
    void AlignChildren(TControl* AControl);
    TControl* FindMouseTarget(TMessage& Message);
    bool IsControlMouseMsg(TMessage& Message);
    void NotifyHooks(TMessage& Message, bool& Handled, bool After);

    QWidget* FWidget = nullptr;
    TWidgetLink* FLink = nullptr;
    HWND FHandle = nullptr;
    std::unique_ptr<TBrush> FBrush;
    bool FDoubleBuffered = false;
    int32_t FAlignLevel = 0;
    bool FRealignPending = false;
    TSize FLastClientSize;
    std::vector<TWindowProcHook*> FHooks;
    TControl* FMouseControl = nullptr; // the graphic child under the mouse
    // Lets the window procedure notice that a handler freed the control.
    std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);

    friend class TControl;
    friend class TWidgetLink;
};

// A window control that paints itself: Paint draws on Canvas when the window needs painting.
class TCustomControl : public TWinControl {
    QVX_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return GetCanvas(); }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;
};

// The control of a window handle (nullptr when the handle is no window of a control).
TWinControl* FindControl(HWND Handle);
