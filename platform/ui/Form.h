#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/WinControl.h"

class TFormFrame;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// The border of other controls takes the first two values.
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TEnumSet<TBorderIcon>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TEnumSet<TFormStateItem>;

inline const TEnumNames<TFormBorderStyle> FormBorderStyleNames{
    "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
inline const TEnumNames<TBorderIcon> BorderIconNames{"TBorderIcon",
                                                     {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
inline const TEnumNames<TPosition> PositionNames{"TPosition",
                                                 {"poDesigned", "poDefault", "poDefaultPosOnly",
                                                  "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
                                                  "poMainFormCenter", "poOwnerFormCenter"}};
inline const TEnumNames<TWindowState> WindowStateNames{"TWindowState",
                                                       {"wsNormal", "wsMinimized", "wsMaximized"}};
inline const TEnumNames<TFormStyle> FormStyleNames{"TFormStyle",
                                                   {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};

// The result of a modal form, with the platform's values.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;

namespace ResourceStrings {
inline constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char* SCannotShowModal = "Cannot make a visible window modal";
inline constexpr const char* SVisibleChanged = "Cannot change Visible in OnShow or OnHide";
inline constexpr const char* SParentRequired = "Control '%s' has no parent window";
} // namespace ResourceStrings

// Where a window lies when normal, minimized and maximized, and how it is shown. The normal
// rectangle is the form's outer rectangle (Left, Top, Left + Width, Top + Height) in screen
// coordinates; the frame around the client area is the classic one of the border style, the same
// whatever the window system draws, so a placement saved and restored gives the same rectangle.
struct TWindowPlacement {
    uint32_t length = sizeof(TWindowPlacement);
    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    TPoint ptMinPosition{-1, -1};
    TPoint ptMaxPosition{-1, -1};
    TRect rcNormalPosition;
};
inline constexpr uint32_t WPF_SETMINPOSITION = 0x0001;
inline constexpr uint32_t WPF_RESTORETOMAXIMIZED = 0x0002;
bool GetWindowPlacement(HWND Wnd, TWindowPlacement* Placement);
// Moves the window to the normal rectangle and shows it as showCmd says (SW_HIDE hides it).
bool SetWindowPlacement(HWND Wnd, const TWindowPlacement* Placement);

// The menus answer the shortcut keys of a form's main menu through this.
using TMenuKeyHandler = std::function<bool(TComponent* Menu, TMessage& KeyMessage)>;
TMenuKeyHandler SetMenuKeyHandler(TMenuKeyHandler Handler);

// A top-level window: caption, border, position, window state, the active control, closing with
// its close query and close action, and modal showing with a modal result.
class TCustomForm : public TWinControl {
    QVX_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Fires OnCreate (once). The application's CreateForm calls it; a form made with new calls it
    // itself after its constructor, or it runs before the form is first shown.
    void AfterConstruction();
    // Fires OnDestroy (once). A derived form whose OnDestroy needs its own members calls this at
    // the start of its destructor; otherwise it runs in TCustomForm's.
    void BeforeDestruction();

    void Show();
    void Hide() { SetVisible(false); }
    void Close();
    bool CloseQuery();
    // Frees the form once the messages waiting for it have been handled.
    void Release();
    // Shows the form and handles messages until ModalResult is set; returns it. The window's close
    // box gives mrCancel.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    TFormState FormState() const { return FFormState; }

    void SetVisible(bool Value) override;
    void SetFocus() override;
    bool CanFocus() const override;
    void FocusControl(TWinControl* Control);
    bool SetFocusedControl(TWinControl* Control);
    void DefocusControl(TWinControl* Control, bool Removing);
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    // The window is the active window.
    bool Active() const { return FActive; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    bool KeyPreview = false;
    // The main menu (a TMainMenu of the menus).
    TComponent* Menu() const { return FMenu; }
    void SetMenu(TComponent* Value);
    TCanvas* Canvas() { return GetCanvas(); }

    // The frame of the border style around the client area: left, top (with the caption and the
    // main menu's bar), right and bottom widths.
    TRect FrameMargins() const;
    // The widget of the whole window: with a main menu, the frame that holds the menu bar above the
    // client area's widget (Widget()); otherwise Widget() itself. nullptr without a window.
    QWidget* TopLevelWidget() const;
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void SetClientSize(TSize Value) override;

    // The placement record's parts.
    TRect NormalBounds() const { return FNormalBounds; }
    // The rectangle the window has when normal (taken at once when it is normal now).
    void SetNormalBounds(const TRect& Value);
    TPoint MinimizedPosition() const { return FMinPosition; }
    TPoint MaximizedPosition() const { return FMaxPosition; }
    void SetPlacementPositions(TPoint MinPosition, TPoint MaxPosition, uint32_t Flags);
    uint32_t PlacementFlags() const { return FPlacementFlags; }

    // Whether a key is a shortcut of the form (OnShortCut, then the main menu).
    bool IsShortCut(TMessage& Message);
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TShortCutEvent OnShortCut;

    static void DeclareProperties(TProperties<TCustomForm>& P);

protected:
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void UpdateWidgetGeometry() override;
    void WidgetGeometryChanged(const TRect& ClientBoundsOnScreenOrParent) override;
    void BoundsChanged() override;
    bool ShowsWithoutParent() const override { return true; }
    void PaintWindow(HDC DC) override;
    void SetZOrder(bool TopMost) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void Paint();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void Activate();
    virtual void Deactivate();

private:
    void CloseModal();
    void ApplyTrackLimits();
    void ShowingChanged();
    void PlaceOnScreen();
    void ApplyWindowState();
    void SetActive(bool Value);
    void SetWindowFocus();
    void CMDialogKeyForm(TMessage& Message);
    // The main menu's bar: shown when the menu has a visible item, placed in the frame.
    void UpdateMenuBar();
    int32_t MenuBarHeight() const;

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    TComponent* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    bool FActive = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FApplyingState = false;
    TRect FNormalBounds;
    TPoint FMinPosition{-1, -1};
    TPoint FMaxPosition{-1, -1};
    uint32_t FPlacementFlags = 0;
    // Lets a modal loop notice that the form was freed under it.
    std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);
    // The window around the client area's widget while the form has a main menu.
    TFormFrame* FFrame = nullptr;
    // The menu bar takes its height from the window (the client area keeps its size).
    bool FMenuShown = false;

    friend class TFormFrame;
};

// The form class the application's forms derive from; it publishes the form's properties.
class TForm : public TCustomForm {
    QVX_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// Lets a test hook answer a modal form, called first in the form's Dispatch. While HookSet, the form's
// first activation posts it AnswerMessage (HookPosted remembers that); the message arrives inside the
// modal loop, after the loop has cleared the modal result. Then Answer runs, and a modal form the hook
// left without a result is closed. True when Message was AnswerMessage and has been handled.
bool AnswerModalFormByHook(TCustomForm& Form, TMessage& Message, uint32_t AnswerMessage, bool HookSet,
                           bool& HookPosted, const std::function<void()>& Answer);
