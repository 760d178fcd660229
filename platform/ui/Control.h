#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/EnumSet.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Component.h"
#include "platform/ui/ControlCanvas.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SizeConstraints.h"

class TWinControl;
class TControl;

// ----- Shared types of the controls -----

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TEnumSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TEnumSet<TAnchorKind>;

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents
};
using TControlStyle = TEnumSet<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking
};
using TControlState = TEnumSet<TControlStateItem>;

inline const TEnumNames<TAlign> AlignNames{"TAlign",
                                           {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
inline const TEnumNames<TAnchorKind> AnchorKindNames{"TAnchorKind",
                                                     {"akLeft", "akTop", "akRight", "akBottom"}};

// Cursors: the standard ones are negative, registered ones positive (Screen's cursor table).
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSize = -22;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// The mouse-message key flags (MK_*) and the Alt key as a shift state.
TShiftState KeysToShiftState(uint32_t Keys);
// The shift state of a key message: Shift and Ctrl as they are now, Alt from the key data.
TShiftState KeyDataToShiftState(LPARAM KeyData);

// A hint "short|long": the short part shows in the hint window, the long part in a status line.
// Without "|" both are the whole text.
std::string GetShortHint(const std::string& Hint);
std::string GetLongHint(const std::string& Hint);
// The hint of the control, or of the nearest parent that has one.
std::string GetHint(const TControl* Control);

// The menus show a control's pop-up menu through this; without it a pop-up menu is not shown.
// Returns true when the menu was shown.
using TPopupMenuHandler = std::function<bool(TComponent* Menu, TControl* Control, TPoint ScreenPos)>;
TPopupMenuHandler SetPopupMenuHandler(TPopupMenuHandler Handler);

// ----- TControl -----

// The base of every control: position and size within the parent, visibility, colour, font, text
// and the mouse events. A control without a window of its own (TGraphicControl) is drawn by its
// parent and given its mouse messages by it.
//
// Messages reach a control through WindowProc (replaceable; WndProc by default), which hands them
// to Dispatch; Dispatch calls the handler for the number and ends in DefaultHandler. Descendants
// handle a message by overriding Dispatch (or WndProc, to see every message first) and call the
// inherited one for what they do not handle.
class TControl : public TComponent {
    QVX_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // ----- Messages -----
    // Sends the message through WindowProc and returns its result.
    LRESULT Perform(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    void Perform(TMessage& Message) { WindowProc(Message); }
    TWndMethod WindowProc;
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // ----- Parent and position -----
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    // The client area in the control's own coordinates.
    virtual TRect ClientRect() const;
    int32_t ClientWidth() const { return ClientRect().Width(); }
    int32_t ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int32_t Value);
    void SetClientHeight(int32_t Value);
    virtual void SetClientSize(TSize Value);
    // Where the client area's origin lies on the screen.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint Point) const;
    TPoint ScreenToClient(TPoint Point) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }

    // ----- State -----
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show();
    void Hide();
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // The control's text (8-bit, code page 1250); Caption and Text are the same thing.
    std::string Text() const { return GetText(); }
    void SetText(const std::string& Value);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& Value) { SetText(Value); }
    int32_t GetTextLen() { return static_cast<int32_t>(Perform(WM_GETTEXTLENGTH)); }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The pop-up menu (a TPopupMenu of the menus), shown on a context-menu request.
    TComponent* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* Value);
    bool IsRightToLeft() const { return false; }

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Mouse capture: this control gets the mouse messages until released.
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // ----- Painting -----
    virtual void Invalidate();
    // Invalidate and paint now.
    virtual void Repaint();
    void Refresh() { Repaint(); }
    // Paints what is invalid now.
    virtual void Update();
    void BringToFront();
    void SendToBack();
    virtual bool Showing() const;

    // ----- Component model -----
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    // Events.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;

    static void DeclareProperties(TProperties<TControl>& P);

protected:
    virtual void WndProc(TMessage& Message);
    virtual std::string GetText() const;
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void Resize();
    virtual void Changed();
    // The bounds changed: the window follows (a window control moves its widget).
    virtual void BoundsChanged() {}
    virtual void VisibleChanging() {}
    void RequestAlign();
    // Anchors: the distances to the parent's edges are taken again from the current bounds.
    void UpdateAnchorRules();
    // The parent's client area is now NewSize; an anchored control follows it.
    void AnchorsFollowParent(TSize NewSize);
    // Moves the control above (or below) its siblings.
    virtual void SetZOrder(bool TopMost);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void SendCancelMode(TControl* Sender);
    TControlCanvas* ControlCanvas() const { return FCanvas.get(); }
    // A graphic control's and a custom control's canvas (created on first use).
    TCanvas* GetCanvas();
    // Runs Paint with the control's canvas drawing through DC's painter (the paint context a window or
    // a parent hands down) and takes the painter back even when Paint throws. Nothing without a painter.
    void PaintCanvasOn(HDC DC, const std::function<void()>& Paint);

    // Message handlers of TControl.
    void WMLButtonDown(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void WMLButtonDblClk(TMessage& Message);
    void WMRButtonDown(TMessage& Message);
    void WMRButtonUp(TMessage& Message);
    void WMRButtonDblClk(TMessage& Message);
    void WMMButtonDown(TMessage& Message);
    void WMMButtonUp(TMessage& Message);
    void WMMButtonDblClk(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMMouseWheel(TMessage& Message);
    void WMContextMenu(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMParentShowHintChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);

    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TWinControl* FParent = nullptr;
    TControlStyle FControlStyle;
    TControlState FControlState;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    std::string FText;

private:
    void FontChanged(TObject* Sender);
    void ConstraintsChanged(TObject* Sender);
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TMessage& Message, TMouseButton Button);
    void SetFontSilently(TFont* Value);

    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    // Distances kept by the anchors: left, top, right and bottom gaps, and the parent's client size
    // they were measured against.
    TRect FAnchorGaps;
    TSize FAnchorParentSize;
    bool FAnchorsValid = false;
    bool FAnchorMove = false;
    int32_t FWheelAccumulator = 0;
    std::unique_ptr<TSizeConstraints> FConstraints;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TComponent* FPopupMenu = nullptr;
    std::unique_ptr<TControlCanvas> FCanvas;

    friend class TWinControl;
};

// A control without a window: it paints on its parent's surface through Canvas.
class TGraphicControl : public TControl {
    QVX_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return GetCanvas(); }

    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}
};

// The control that has the mouse captured: a window-less control whose parent holds the window
// capture, or the control of the capturing window. Setting nullptr releases the capture.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// The form a control lies on (nullptr when none).
class TCustomForm;
TCustomForm* GetParentForm(const TControl* Control);
