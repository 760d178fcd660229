/*
 * Implements the standard controls (label, push, check and radio buttons, group box, single-line
 * edit, memo, combo box and list box) on top of Qt widgets while keeping the message interface of
 * the edit and list windows. Each windowed control builds its widget in CreateWidget, copies its
 * stored state into it in CreateWindowHandleDone and copies it back out in DestroyWnd, so values
 * set before a widget exists, or across RecreateWnd, are kept. Widget signals come back through
 * Connect as CN_COMMAND notifications, which each Dispatch turns into Click, Change and the other
 * events. Text, selection and list requests are answered from the widget when there is one and
 * from stored fields otherwise, with a counter (FWidgetUpdate or FProgramChange) raised around
 * changes made by code so they are not reported as user actions. Item lists live in
 * TListControlStrings, which tells its control about each insert, delete, change or reset.
 */
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/AnsiText.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

namespace {

// Connects a widget's signal to a handler of the control; the handler runs only while the control's
// window is there, and its exceptions go to the application.
template <class Sender, class Signal, class Handler>
void Connect(TWinControl* Control, Sender* Widget, Signal Sig, Handler Fn)
{
    // The window handle is captured now, so a signal arriving after the control's window is
    // destroyed finds IsWindow false and is dropped; the widget is also the connection's context
    // object, so the connection ends with it.
    const HWND handle = Control->WindowHandle();
    QObject::connect(Widget, Sig, Widget, [Control, handle, Fn](auto... Args) {
        if (IsWindow(handle))
            GuardedCall(Control, [&] { Fn(Args...); });
    });
}

// A 8-bit text from a message's LParam.
std::string MessageText(LPARAM LParam)
{
    // A null LParam reads as empty text instead of being dereferenced.
    const char* text = reinterpret_cast<const char*>(LParam);
    return text ? std::string(text) : std::string();
}

// WM_GETTEXT: copies Text into the caller's buffer.
void AnswerGetText(TMessage& Message, const std::string& Text)
{
    // WParam is the buffer's size in characters, terminator included, and Result is the count
    // copied without it. Example: "Hello" into a 4-character buffer copies "Hel" plus the
    // terminator and returns 3. A null buffer or zero size copies nothing and returns 0.
    char* buffer = reinterpret_cast<char*>(Message.LParam);
    const size_t size = Message.WParam;
    if (!buffer || size == 0) {
        Message.Result = 0;
        return;
    }
    const size_t count = std::min(Text.size(), size - 1);
    std::memcpy(buffer, Text.data(), count);
    buffer[count] = '\0';
    Message.Result = static_cast<LRESULT>(count);
}

void SendCommand(TWinControl* Control, uint16_t Code)
{
    // The notification code goes in the high word of WParam (the low word, the control ID, is 0)
    // and the handle in LParam; every Dispatch here reads the code back with HiWord.
    Control->Perform(CN_COMMAND, MakeWParam(0, Code), HandleToLParam(Control->WindowHandle()));
}

// The memo's widget, with its text area's margins settable from outside.
class TMemoWidget : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

TRect FromQRect(const QRect& R)
{
    // Bounds takes width and height, so Qt's inclusive right and bottom edges are not used.
    return Bounds(R.x(), R.y(), R.width(), R.height());
}

// Paints list items through the control's owner drawing.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TCustomListControl* Control, QObject* Parent)
        : QStyledItemDelegate(Parent), FControl(Control)
    {
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // Qt's view state becomes the owner-draw state that DrawItem and OnDrawItem receive.
        TOwnerDrawState state;
        if (Option.state & QStyle::State_Selected)
            state += odSelected;
        if (Option.state & QStyle::State_HasFocus)
            state += odFocused;
        if (!(Option.state & QStyle::State_Enabled))
            state += odDisabled;
        // The painter is handed over as is; PaintItem saves and restores its state around the
        // drawing.
        FControl->PaintItem(*Painter, Index.row(), Option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // ItemHeight is the fallback when ItemHeightOf throws inside GuardedCall; the result is
        // raised to at least 1 so a zero or negative measure still leaves a row.
        int32_t height = FControl->ItemHeight();
        GuardedCall(FControl, [&] { height = FControl->ItemHeightOf(Index.row()); });
        return {Option.rect.width(), std::max(1, height)};
    }

private:
    TCustomListControl* FControl;
};

} // namespace

// ----- TCustomLabel -----

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Opaque by default because Paint fills the background; SetTransparent removes the flag.
    FControlStyle += csOpaque;
    FControlStyle += csReplicatable;
    FWidth = 65;
    FHeight = 17;
    FColor = clBtnFace;
}

TCustomLabel::~TCustomLabel()
{
    // Undoes the free notification registered in SetFocusControl, so the focus control does not
    // notify a destroyed label.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    // AdjustBounds does nothing while AutoSize is off, so turning it off keeps the current size.
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // Wrapping changes the measured text, so the bounds are adjusted before the repaint.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // A transparent label drops csOpaque so what lies behind it shows, and Paint then skips its
    // background fill.
    if (Value)
        FControlStyle -= csOpaque;
    else
        FControlStyle += csOpaque;
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl == Value)
        return;
    // The notification moves from the old control to the new one, keeping exactly one registration
    // for the current FocusControl.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // When the focus control is destroyed the pointer is cleared here, so CM_DIALOGCHAR does not
    // use it afterwards.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds is skipped during loading, so the size is worked out once here, after all
    // properties are read.
    AdjustBounds();
}

std::string TCustomLabel::GetLabelText()
{
    return Caption();
}

uint32_t TCustomLabel::TextFlags() const
{
    // Indexed by FAlignment, in the order left, right, centre.
    static const uint32_t alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    return DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | alignments[FAlignment];
}

void TCustomLabel::DoDrawText(TRect& Rect, uint32_t Flags)
{
    std::string text = GetLabelText();
    // Measuring empty text, or a lone "&" that prefix handling turns into nothing, would give zero
    // height; a space makes the measured rectangle one line tall.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    // Without ShowAccelChar an ampersand is drawn as itself instead of underlining the next
    // character.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    // A disabled label is drawn embossed: the text once in highlight colour one pixel down and
    // right, then in shadow colour in place. Measuring skips this, so the size is that of one
    // pass.
    if (!Enabled() && !(Flags & DT_CALCRECT)) {
        TRect shifted = Rect;
        shifted.Left += 1, shifted.Top += 1, shifted.Right += 1, shifted.Bottom += 1;
        canvas.Font().SetColor(clBtnHighlight);
        canvas.DrawText(text, shifted, Flags);
        canvas.Font().SetColor(clBtnShadow);
        canvas.DrawText(text, Rect, Flags);
    } else {
        canvas.DrawText(text, Rect, Flags);
    }
}

void TCustomLabel::Paint()
{
    TCanvas& canvas = *GetCanvas();
    TRect rect = ClientRect();
    if (!FTransparent) {
        canvas.Brush().SetColor(Color());
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(rect);
    }
    canvas.Brush().SetStyle(bsClear);
    const uint32_t flags = TextFlags();
    // For centre and bottom layout the text is measured first. Example: client height 17 and text
    // height 13 leave 4 pixels free, so tlBottom moves the top down by 4 and tlCenter by 2.
    if (FLayout != tlTop) {
        TRect measured = rect;
        DoDrawText(measured, flags | DT_CALCRECT);
        const int32_t free = rect.Height() - measured.Height();
        rect.Top += FLayout == tlBottom ? free : free / 2;
    }
    DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds()
{
    // Nothing happens while loading (Loaded calls this afterwards) or while AutoSize is off.
    if (ComponentState().Contains(csLoading) || !FAutoSize)
        return;
    TRect rect = ClientRect();
    // With WordWrap the current width is kept so the text breaks at it and only the height
    // changes. The measured rectangle's Right and Bottom are then used as the new width and
    // height.
    if (!FWordWrap)
        rect.Right = rect.Left; // measured to the text's own width
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    int32_t left = Left();
    // A right-justified label keeps its right edge. Example: Left 10, Width 65 and a measured
    // width of 40 give a new Left of 35, so the right edge stays at 75.
    if (FAlignment == taRightJustify)
        left += Width() - rect.Right;
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // A text change repaints and then resizes when AutoSize is on; the base handler is not called
    // for this message.
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        break;
    // The base handler runs first so the new font is in place when AdjustBounds measures.
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        Invalidate();
        break;
    case CM_DIALOGCHAR:
        // The accelerator is honoured only with a focus control that can take focus; Result 1
        // tells the sender the key was used, and otherwise the message is left unanswered.
        if (FFocusControl && Enabled() && FShowAccelChar &&
            IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
        }
        break;
    default:
        TGraphicControl::Dispatch(Message);
        break;
    }
}

void TCustomLabel::DeclareProperties(TProperties<TCustomLabel>& P)
{
    P.Enumeration("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Boolean("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    P.String("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption);
    P.Object("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    P.Enumeration("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, TextLayoutNames).Default(tlTop);
    P.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    P.Boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    P.Boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
}

// ----- TButtonControl -----

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks};
}

void TButtonControl::DefaultHandler(TMessage& Message)
{
    // The base handler runs first, then the widget's text is taken from Caption.
    TWinControl::DefaultHandler(Message);
    if (Message.Msg == WM_SETTEXT)
        UpdateWidgetText();
}

void TButtonControl::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    // A new widget takes the current caption and colours, so values set before the handle existed
    // are not lost.
    UpdateWidgetText();
    UpdateWidgetColors();
}

void TButtonControl::DestroyWnd()
{
    // Focus is released from the widget before the base class destroys it.
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

void TButtonControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_PARENTCOLORCHANGED:
        TWinControl::Dispatch(Message);
        // The widget's palette is rebuilt after the base class has taken the new colour or font.
        UpdateWidgetColors();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TButtonControl::UpdateWidgetText()
{
    // Only button widgets carry the caption; without a widget nothing happens.
    if (auto* button = dynamic_cast<QAbstractButton*>(Widget()))
        button->setText(ToQString(Caption()));
}

void TButtonControl::UpdateWidgetColors()
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    // Push buttons colour the Button roles; check and radio buttons colour the Window roles
    // instead.
    if (dynamic_cast<QPushButton*>(widget)) {
        ApplyWidgetColors(widget, Color(), QPalette::Button, *Font(), QPalette::ButtonText);
        return;
    }
    // Check and radio buttons show their parent's background unless they have their own colour.
    ApplyWidgetColors(widget, Color(), QPalette::Window, *Font(), QPalette::WindowText);
    widget->setAutoFillBackground(!ParentColor());
}

// ----- TButton -----

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FColor = clBtnFace;
    FParentColor = false;
}

TButton::~TButton() = default;

QWidget* TButton::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* button = new QPushButton(ParentWidget);
    // Qt's automatic default-button handling is off; which button reacts to Enter is decided by
    // IsActive through CM_DIALOGKEY.
    button->setAutoDefault(false);
    return button;
}

void TButton::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* button = static_cast<QPushButton*>(Widget());
    // The default flag stored before the widget existed is applied now.
    button->setDefault(FDefault);
    // A click travels as CN_COMMAND with BN_CLICKED to Dispatch, which calls Click, so widget
    // clicks and notifications sent with Perform take the same path.
    Connect(this, button, &QPushButton::clicked, [this](bool) { SendCommand(this, BN_CLICKED); });
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    // Without a widget only the field changes; CreateWindowHandleDone applies it later.
    if (auto* button = dynamic_cast<QPushButton*>(Widget()))
        button->setDefault(Value);
}

bool TButton::IsActive() const
{
    // A focused button is always active. A default button is active unless another button on the
    // same form has focus; example: with OK as default and Cancel focused, Enter goes to Cancel,
    // not OK.
    if (Focused())
        return true;
    if (!FDefault)
        return false;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    return !(active && active != this && dynamic_cast<TButton*>(active) && active->Focused());
}

void TButton::Click()
{
    // The form's modal result is set before the base Click runs the click event.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (HiWord(Message.WParam) == BN_CLICKED)
            Click();
        break;
    case BM_CLICK:
        // BM_CLICK does nothing on a disabled button.
        if (Enabled())
            Click();
        break;
    case WM_GETDLGCODE:
        // The default-button code reports whether Enter would press this button right now.
        Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        break;
    case CM_DIALOGKEY: {
        const auto key = static_cast<uint16_t>(Message.WParam);
        // Enter presses the active button and Escape the Cancel button, only with no Shift, Ctrl
        // or Alt held and only if the button can take focus; otherwise the key goes on to the base
        // class.
        if (((key == VK_RETURN && IsActive()) || (key == VK_ESCAPE && FCancel)) &&
            KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    }
    case CM_DIALOGCHAR:
        // An accelerator key clicks at once, without moving focus.
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TButton::DeclareProperties(TProperties<TButton>& P)
{
    P.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    P.String("Caption", &TButton::Caption, &TButton::SetCaption);
    P.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    P.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
    P.Event("OnClick", &TButton::OnClick);
}

// ----- TCustomCheckBox -----

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
}

QWidget* TCustomCheckBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    return new QCheckBox(ParentWidget);
}

namespace {

Qt::CheckState QtCheckState(TCheckBoxState State)
{
    // Checked and grayed map to Qt's checked and partially checked; anything else is unchecked.
    return State == cbChecked ? Qt::Checked : State == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

void TCustomCheckBox::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* box = static_cast<QCheckBox*>(Widget());
    // Tristate is on when gray is allowed, or when the current state is grayed and must be shown.
    box->setTristate(FAllowGrayed || FState == cbGrayed);
    box->setCheckState(QtCheckState(FState));
    // Only what the user does comes through "clicked"; the control decides the next state.
    Connect(this, box, &QCheckBox::clicked, [this](bool) {
        auto* widget = static_cast<QCheckBox*>(Widget());
        widget->setCheckState(QtCheckState(FState));
        Toggle();
    });
}

void TCustomCheckBox::UpdateWidgetText()
{
    TButtonControl::UpdateWidgetText();
    // Right-to-left layout puts the caption before the box, which is how taLeftJustify is shown.
    if (QWidget* widget = Widget())
        widget->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCustomCheckBox::SetAlignment(TLeftRight Value)
{
    // Any value other than left justify is stored as right justify.
    FAlignment = Value == taLeftJustify ? taLeftJustify : taRightJustify;
    UpdateWidgetText();
}

void TCustomCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    // Tristate stays on while the box is grayed, even when gray is no longer allowed.
    if (auto* box = dynamic_cast<QCheckBox*>(Widget()))
        box->setTristate(Value || FState == cbGrayed);
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    if (auto* box = dynamic_cast<QCheckBox*>(Widget())) {
        // Setting grayed turns tristate on so the widget can show that state.
        if (Value == cbGrayed)
            box->setTristate(true);
        box->setCheckState(QtCheckState(Value));
    }
    // Click fires on every real change, including ones made by code or by BM_SETCHECK, unless
    // clicks are disabled.
    if (!ClicksDisabled())
        Click();
}

void TCustomCheckBox::Toggle()
{
    // Cycle: unchecked goes to grayed when gray is allowed and otherwise to checked; checked goes
    // to unchecked; grayed goes to checked.
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON;
        break;
    case BM_GETCHECK:
        // The state is reported as the matching BST_ value.
        Message.Result = FState == cbChecked  ? BST_CHECKED
                         : FState == cbGrayed ? BST_INDETERMINATE
                                              : BST_UNCHECKED;
        break;
    case BM_SETCHECK:
        // Any WParam other than BST_CHECKED or BST_INDETERMINATE unchecks.
        SetState(Message.WParam == BST_CHECKED         ? cbChecked
                 : Message.WParam == BST_INDETERMINATE ? cbGrayed
                                                       : cbUnchecked);
        break;
    case CM_DIALOGCHAR:
        // An accelerator focuses the box and toggles it only if the focus actually arrived; the
        // key counts as used either way.
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            if (Focused())
                Toggle();
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TCheckBox::DeclareProperties(TProperties<TCheckBox>& P)
{
    P.Enumeration("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, AlignmentNames)
        .Default(taRightJustify);
    P.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
    P.String("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    P.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
    P.Enumeration("State", &TCheckBox::State, &TCheckBox::SetState, CheckBoxStateNames).Default(cbUnchecked);
    P.Event("OnClick", &TCheckBox::OnClick);
}

// ----- TRadioButton -----

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FWidth = 113;
    FHeight = 17;
}

QWidget* TRadioButton::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* radio = new QRadioButton(ParentWidget);
    // The control groups its radio buttons by parent itself.
    radio->setAutoExclusive(false);
    return radio;
}

void TRadioButton::CreateWindowHandleDone()
{
    TButtonControl::CreateWindowHandleDone();
    auto* radio = static_cast<QRadioButton*>(Widget());
    radio->setChecked(FChecked);
    // The click goes through SetChecked, so siblings are unchecked and Click fires only when the
    // button was not already checked.
    Connect(this, radio, &QRadioButton::clicked, [this](bool) {
        // Clicking a checked radio button leaves it checked.
        static_cast<QRadioButton*>(Widget())->setChecked(FChecked);
        SetChecked(true);
    });
}

void TRadioButton::UpdateWidgetText()
{
    TButtonControl::UpdateWidgetText();
    if (QWidget* widget = Widget())
        widget->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TRadioButton::SetAlignment(TLeftRight Value)
{
    FAlignment = Value == taLeftJustify ? taLeftJustify : taRightJustify;
    UpdateWidgetText();
}

void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // A checked radio button is a tab stop and an unchecked one is not, so tabbing into a group
    // lands on its chosen button.
    SetTabStop(Value);
    if (auto* radio = dynamic_cast<QRadioButton*>(Widget()))
        radio->setChecked(Value);
    // Unchecking stops here: siblings are left alone and no click fires.
    if (!Value)
        return;
    // Every other radio button with the same parent is unchecked; each of those calls returns
    // before reaching this loop, so there is no further recursion.
    if (TWinControl* parent = Parent())
        for (int32_t i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    // The click fires after the siblings are updated, so a handler sees the group in its final
    // state.
    if (!ClicksDisabled())
        Click();
}

void TRadioButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        break;
    case BM_GETCHECK:
        Message.Result = FChecked ? BST_CHECKED : BST_UNCHECKED;
        break;
    case BM_SETCHECK:
        // Only BST_CHECKED checks; any other value unchecks without touching siblings.
        SetChecked(Message.WParam == BST_CHECKED);
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            // An accelerator focuses and checks the button in one step.
            SetFocus();
            SetChecked(true);
            Message.Result = 1;
            return;
        }
        TButtonControl::Dispatch(Message);
        break;
    default:
        TButtonControl::Dispatch(Message);
        break;
    }
}

void TRadioButton::DeclareProperties(TProperties<TRadioButton>& P)
{
    P.Enumeration("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, AlignmentNames)
        .Default(taRightJustify);
    P.String("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
    P.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    P.Event("OnClick", &TRadioButton::OnClick);
}

// ----- TCustomGroupBox -----

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    // csAcceptsControls lets other controls be placed inside the box.
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                     csSetCaption,      csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 105;
    FColor = clBtnFace;
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    // Children are laid out below the caption: the client area loses one text height at the top
    // plus a 2-pixel border on every side.
    Rect.Top += canvas.TextHeight("0");
    Rect.Left += 2, Rect.Top += 2, Rect.Right -= 2, Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint()
{
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    const int32_t height = canvas.TextHeight("0");
    // The frame starts at half the caption's height, so its top line runs through the middle of
    // the caption.
    TRect frame = Rect(0, height / 2 - 1, Width(), Height());
    canvas.DrawEdge(frame, EDGE_ETCHED, BF_RECT);
    const std::string text = Caption();
    if (text.empty())
        return;
    // The rectangle starts zero-wide at x 8 and DT_CALCRECT widens it to the caption; filling it
    // with the background colour hides the frame line behind the text.
    TRect r = Rect(8, 0, 8, height);
    canvas.DrawText(text, r, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(r);
    canvas.Brush().SetStyle(bsClear);
    // A disabled box draws its caption in the gray text colour.
    if (!Enabled())
        canvas.Font().SetColor(clGrayText);
    canvas.DrawText(text, r, DT_LEFT | DT_SINGLELINE);
}

void TCustomGroupBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            // An accelerator passes focus on through SelectNext instead of focusing the box
            // itself.
            SelectNext(nullptr, true, true);
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        break;
    case CM_TEXTCHANGED:
        // A new caption repaints before the base handler runs.
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // Realign, because the client rectangle depends on the font's text height.
        Realign();
        break;
    default:
        TCustomControl::Dispatch(Message);
        break;
    }
}

// ----- TCustomEdit -----

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    // csFixedHeight marks the single-line edit's height as fixed; TCustomMemo removes the flag.
    FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
}

TCustomEdit::~TCustomEdit() = default;

QWidget* TCustomEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    return new QLineEdit(ParentWidget);
}

void TCustomEdit::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    // Raising FWidgetUpdate makes WidgetTextChanged ignore the stored text being put into the new
    // widget.
    ++FWidgetUpdate;
    SetWidgetText(FText);
    --FWidgetUpdate;
    // Setting the text clears the widget's modified flag, so the stored flag is restored last,
    // after options, colours and margins.
    ApplyOptions();
    ApplyColors();
    ApplyMargins();
    SetModified(FModifiedStore);
    // Only a line edit is connected here; a memo's widget is no QLineEdit, and TCustomMemo
    // connects its own signal.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        Connect(this, edit, &QLineEdit::textChanged, [this](const QString&) { WidgetTextChanged(); });
}

void TCustomEdit::DestroyWnd()
{
    if (Widget()) {
        // Text and modified flag are copied out before the widget goes, so a recreated window gets
        // them back in CreateWindowHandleDone.
        FText = WidgetText();
        FModifiedStore = Modified();
    }
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

std::string TCustomEdit::WidgetText() const
{
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        return FromQString(edit->text());
    // Without a widget FText is the text.
    return FText;
}

void TCustomEdit::SetWidgetText(const std::string& Value)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->setText(ToQString(Value));
    else
        FText = Value;
}

void TCustomEdit::GetSelection(int32_t& Start, int32_t& End) const
{
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) {
        // Without a widget the selection is empty and sits at the end of the stored text.
        Start = End = static_cast<int32_t>(FText.size());
        return;
    }
    if (edit->hasSelectedText()) {
        Start = edit->selectionStart();
        // End is the start plus the selected length, whichever side the caret is on.
        End = Start + static_cast<int32_t>(edit->selectedText().size());
    } else {
        Start = End = edit->cursorPosition();
    }
}

void TCustomEdit::SetSelection(int32_t Start, int32_t End)
{
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit)
        return;
    // The length is read first so every position below can be clamped to it.
    const int32_t length = static_cast<int32_t>(edit->text().size());
    // A negative Start removes the selection; a negative End, or one past the text, means the end
    // of the text. Example: Start 3, End -1 on a 10-character text selects 3 to 10.
    if (Start < 0) {
        edit->deselect();
        return;
    }
    if (End < 0 || End > length)
        End = length;
    // Start is clamped to the length too, so an over-long Start gives an empty selection at the
    // end.
    Start = std::min(Start, length);
    edit->setSelection(Start, End - Start);
}

void TCustomEdit::ReplaceSelection(const std::string& Value, bool CanUndo)
{
    // Without a widget the text is appended to FText, where GetSelection places the stored
    // selection.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->insert(ToQString(Value));
    else
        FText += Value;
}

void TCustomEdit::ApplyOptions()
{
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit)
        return;
    // Only what changed is applied: the line edit sets its text again for a new length limit,
    // which moves the caret to the end and forgets the undo history.
    const int maxLength = FMaxLength > 0 ? FMaxLength : INT_MAX / 2;
    // Example: selection 2 to 5 with the caret at 2 is put back as setSelection(5, -3), leaving
    // the caret at 2. If the new limit cut the text short, the positions are clamped to its new
    // length.
    if (edit->maxLength() != maxLength) {
        const int cursor = edit->cursorPosition();
        const int selectionStart = edit->selectionStart();
        const int selectionLength = edit->selectionLength();
        const bool modified = edit->isModified();
        edit->setMaxLength(maxLength);
        const int length = static_cast<int>(edit->text().size());
        // A selection that began inside the remaining text is rebuilt; otherwise only the caret is
        // placed, clamped to the new length.
        if (selectionStart >= 0 && selectionStart < length) {
            // The caret stays at the end of the selection it was at.
            const int end = std::min(selectionStart + selectionLength, length);
            if (cursor == selectionStart)
                edit->setSelection(end, selectionStart - end);
            else
                edit->setSelection(selectionStart, end - selectionStart);
        } else {
            edit->setCursorPosition(std::min(cursor, length));
        }
        edit->setModified(modified);
    }
    // Each remaining option is likewise set only when it differs.
    if (edit->isReadOnly() != FReadOnly)
        edit->setReadOnly(FReadOnly);
    // Any non-zero PasswordChar turns on masking; the character itself is not passed to the
    // widget.
    const QLineEdit::EchoMode echo = FPasswordChar != '\0' ? QLineEdit::Password : QLineEdit::Normal;
    if (edit->echoMode() != echo)
        edit->setEchoMode(echo);
    // bsNone means no frame; any other border style shows one.
    if (edit->hasFrame() != (FBorderStyle != bsNone))
        edit->setFrame(FBorderStyle != bsNone);
}

void TCustomEdit::ApplyColors()
{
    // The Base and Text roles take Color and Font, as the edit's background and text.
    ApplyWidgetColors(Widget(), Color(), QPalette::Base, *Font(), QPalette::Text);
    if (QWidget* widget = Widget()) {
        // A hidden selection shows nothing while the control has no focus.
        QPalette palette = widget->palette();
        const QPalette::ColorGroup inactive = QPalette::Inactive;
        // Inactive highlight colours are the base and text colours when the selection is hidden,
        // and otherwise copies of the active highlight, so the selection looks the same with or
        // without focus.
        palette.setColor(inactive, QPalette::Highlight,
                         FHideSelection ? palette.color(inactive, QPalette::Base)
                                        : palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(inactive, QPalette::HighlightedText,
                         FHideSelection ? palette.color(inactive, QPalette::Text)
                                        : palette.color(QPalette::Active, QPalette::HighlightedText));
        widget->setPalette(palette);
    }
}

void TCustomEdit::ApplyMargins()
{
    // Negative margins count as 0; a line edit takes them as text margins and a memo as viewport
    // margins.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->setTextMargins(std::max(0, FMargins.Left), std::max(0, FMargins.Top),
                             std::max(0, FMargins.Right), std::max(0, FMargins.Bottom));
    else if (auto* memo = dynamic_cast<TMemoWidget*>(Widget()))
        memo->setViewportMargins(std::max(0, FMargins.Left), std::max(0, FMargins.Top),
                                 std::max(0, FMargins.Right), std::max(0, FMargins.Bottom));
}

void TCustomEdit::WidgetTextChanged()
{
    // Changes made by the control itself, while FWidgetUpdate is raised, are not reported.
    if (InWidgetUpdate())
        return;
    // With a forced case the typed text is rewritten in place, keeping the selection and marking
    // the text modified; the counter stops the rewrite from reporting itself, so EN_CHANGE below
    // goes out once per user change.
    if (FCharCase != ecNormal) {
        const std::string text = WidgetText();
        const std::string cased = FCharCase == ecUpperCase ? AnsiUpperCase(text) : AnsiLowerCase(text);
        if (cased != text) {
            int32_t start = 0, end = 0;
            GetSelection(start, end);
            ++FWidgetUpdate;
            SetWidgetText(cased);
            SetSelection(start, end);
            SetModified(true);
            --FWidgetUpdate;
        }
    }
    // EN_CHANGE comes back to Dispatch through CN_COMMAND and fires Change.
    SendCommand(this, EN_CHANGE);
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter()
{
    // AutoSelect selects all on entering, but not when entry comes from a left-button press (so
    // the click can place the caret) and not in a memo.
    if (FAutoSelect && !ControlState().Contains(csLButtonDown) && !dynamic_cast<TCustomMemo*>(this))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyOptions();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    // Choosing upper or lower case converts the present text once through SetText; going back to
    // ecNormal leaves it as it is.
    if (Value != ecNormal) {
        const std::string text = Text();
        SetText(Value == ecUpperCase ? AnsiUpperCase(text) : AnsiLowerCase(text));
    }
}

void TCustomEdit::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    ApplyColors();
}

void TCustomEdit::SetMaxLength(int32_t Value)
{
    // The edit setters go through Perform, so one DefaultHandler answers both them and EM_
    // messages sent from outside. A negative limit becomes 0, which means no limit.
    Perform(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, Value)));
}

void TCustomEdit::SetPasswordChar(char Value)
{
    // Cast through uint8_t so a character above 127 is not sign-extended into WParam.
    Perform(EM_SETPASSWORDCHAR, static_cast<uint8_t>(Value));
}

void TCustomEdit::SetReadOnly(bool Value)
{
    Perform(EM_SETREADONLY, Value ? 1 : 0);
}

bool TCustomEdit::Modified()
{
    return Perform(EM_GETMODIFY) != 0;
}

void TCustomEdit::SetModified(bool Value)
{
    Perform(EM_SETMODIFY, Value ? 1 : 0);
}

int32_t TCustomEdit::SelStart()
{
    int32_t start = 0, end = 0;
    // EM_GETSEL writes both ends through the pointers in WParam and LParam.
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start;
}

void TCustomEdit::SetSelStart(int32_t Value)
{
    // Start and end are both Value, so setting SelStart drops any selection and places the caret.
    Perform(EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

int32_t TCustomEdit::SelLength()
{
    int32_t start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end - start;
}

void TCustomEdit::SetSelLength(int32_t Value)
{
    const int32_t start = SelStart();
    // The selection keeps its start and is extended by Value; a negative length counts as 0.
    Perform(EM_SETSEL, static_cast<WPARAM>(start), start + std::max(0, Value));
}

std::string TCustomEdit::SelText()
{
    int32_t start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::string text = Text();
    // The ends are clamped to the text, and End to no less than Start, before cutting. Example:
    // start 2 and end 99 on "abcdef" give "cdef".
    start = std::clamp(start, 0, static_cast<int32_t>(text.size()));
    end = std::clamp(end, start, static_cast<int32_t>(text.size()));
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void TCustomEdit::SetSelText(const std::string& Value)
{
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll()
{
    // An end of -1 means the end of the text (see SetSelection).
    Perform(EM_SETSEL, 0, -1);
}
void TCustomEdit::ClearSelection()
{
    Perform(WM_CLEAR);
}
void TCustomEdit::CopyToClipboard()
{
    Perform(WM_COPY);
}
void TCustomEdit::CutToClipboard()
{
    Perform(WM_CUT);
}
void TCustomEdit::PasteFromClipboard()
{
    Perform(WM_PASTE);
}
void TCustomEdit::Clear()
{
    SetText("");
}
void TCustomEdit::Undo()
{
    Perform(WM_UNDO);
}
bool TCustomEdit::CanUndo()
{
    return Perform(EM_CANUNDO) != 0;
}
void TCustomEdit::ClearUndo()
{
    Perform(EM_EMPTYUNDOBUFFER);
}

TRect TCustomEdit::TextRect()
{
    TRect rect;
    Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void TCustomEdit::SetTextRect(const TRect& Rect)
{
    Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&Rect));
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        // Only EN_CHANGE is acted on; other notifications are ignored.
        if (HiWord(Message.WParam) == EN_CHANGE)
            Change();
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        // ApplyColors reads the new Color and Font, so it runs after the base handler.
        ApplyColors();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TCustomEdit::DefaultHandler(TMessage& Message)
{
    QWidget* widget = Widget();
    auto* edit = dynamic_cast<QLineEdit*>(widget);
    auto* memo = dynamic_cast<QPlainTextEdit*>(widget);
    switch (Message.Msg) {
    case WM_GETTEXT:
        // Without a widget the text messages fall through to the base handler.
        if (!widget)
            break;
        AnswerGetText(Message, WidgetText());
        return;
    case WM_GETTEXTLENGTH:
        if (!widget)
            break;
        Message.Result = static_cast<LRESULT>(WidgetText().size());
        return;
    case WM_SETTEXT:
        if (!widget)
            break;
        // The widget's change signal reports the change (EN_CHANGE).
        SetWidgetText(MessageText(Message.LParam));
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // The edit wants arrow keys and typed characters and takes selection messages; Tab and
        // Enter stay with the dialog.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        return;
    case EM_GETSEL: {
        int32_t start = 0, end = 0;
        GetSelection(start, end);
        // Either pointer may be null. The result packs start and end into 16 bits each, so only
        // the pointers carry the full values.
        if (auto* p = reinterpret_cast<int32_t*>(Message.WParam))
            *p = start;
        if (auto* p = reinterpret_cast<int32_t*>(Message.LParam))
            *p = end;
        Message.Result =
            static_cast<LRESULT>(MakeLParam(static_cast<uint16_t>(start), static_cast<uint16_t>(end)));
        return;
    }
    case EM_SETSEL:
        // WParam goes through intptr_t so a -1 sent as WPARAM arrives as -1 and clears the
        // selection.
        SetSelection(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)),
                     static_cast<int32_t>(Message.LParam));
        return;
    case EM_REPLACESEL:
        // Replacing is refused only on a read-only control with a widget; without one the text is
        // appended to FText.
        if (!FReadOnly || !widget)
            ReplaceSelection(MessageText(Message.LParam), Message.WParam != 0);
        return;
    case EM_GETMODIFY:
        // The modified flag comes from the line edit, the memo's document, or FModifiedStore when
        // there is no widget.
        Message.Result = edit ? edit->isModified() : memo ? memo->document()->isModified() : FModifiedStore;
        return;
    case EM_SETMODIFY:
        // FModifiedStore is written even while a widget exists.
        FModifiedStore = Message.WParam != 0;
        if (edit)
            edit->setModified(FModifiedStore);
        else if (memo)
            memo->document()->setModified(FModifiedStore);
        return;
    case EM_LIMITTEXT:
        // 0 means no limit; ApplyOptions pushes the new limit to the widget.
        FMaxLength = static_cast<int32_t>(Message.WParam);
        ApplyOptions();
        return;
    case EM_GETLIMITTEXT:
        // With no limit a fixed large value is reported.
        Message.Result = FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE;
        return;
    case EM_SETREADONLY:
        FReadOnly = Message.WParam != 0;
        ApplyOptions();
        Message.Result = 1;
        return;
    case EM_SETPASSWORDCHAR:
        FPasswordChar = static_cast<char>(Message.WParam);
        ApplyOptions();
        return;
    case EM_GETPASSWORDCHAR:
        Message.Result = static_cast<uint8_t>(FPasswordChar);
        return;
    case EM_CANUNDO:
        Message.Result = edit ? edit->isUndoAvailable() : memo ? memo->document()->isUndoAvailable() : 0;
        return;
    case EM_UNDO:
    case WM_UNDO:
        // Undo is refused on a read-only control.
        if (FReadOnly)
            return;
        if (edit)
            edit->undo();
        else if (memo)
            memo->undo();
        Message.Result = 1;
        return;
    case EM_EMPTYUNDOBUFFER:
        if (edit) {
            // Setting the text again is how a line edit forgets its history.
            const QString text = edit->text();
            const int cursor = edit->cursorPosition();
            const bool modified = edit->isModified();
            // Both the counter and the signal blocker keep the re-set text from reporting a
            // change; caret and modified flag are put back afterwards because setText resets them.
            ++FWidgetUpdate;
            {
                QSignalBlocker blocker(edit);
                edit->setText(text);
            }
            --FWidgetUpdate;
            edit->setCursorPosition(cursor);
            edit->setModified(modified);
        } else if (memo) {
            memo->document()->clearUndoRedoStacks();
        }
        return;
    case WM_CUT:
        // Cut copies first and deletes only if writable, so on a read-only control it acts as
        // copy.
        if (edit) {
            edit->copy();
            if (!FReadOnly)
                edit->del();
        } else if (memo) {
            memo->copy();
            if (!FReadOnly)
                memo->textCursor().removeSelectedText();
        }
        return;
    case WM_COPY:
        if (edit)
            edit->copy();
        else if (memo)
            memo->copy();
        return;
    case WM_PASTE:
        // Paste and clear change the text, so both are refused when read-only.
        if (FReadOnly)
            return;
        if (edit)
            edit->paste();
        else if (memo)
            memo->paste();
        return;
    case WM_CLEAR:
        if (FReadOnly)
            return;
        if (edit)
            edit->del();
        else if (memo)
            memo->textCursor().removeSelectedText();
        return;
    case EM_GETRECT:
        // The rectangle is worked out from the margins. Example: a 121 by 21 client area with
        // margins 2, 0, 2, 0 reports 2, 0, 119, 21.
        if (auto* rect = reinterpret_cast<TRect*>(Message.LParam))
            *rect = Rect(FMargins.Left, FMargins.Top, ClientWidth() - FMargins.Right,
                         ClientHeight() - FMargins.Bottom);
        return;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // The rectangle is turned back into margins from each client edge, negative ones counting
        // as 0; a null pointer resets all margins.
        if (auto* rect = reinterpret_cast<const TRect*>(Message.LParam))
            FMargins =
                Rect(std::max(0, rect->Left), std::max(0, rect->Top),
                     std::max(0, ClientWidth() - rect->Right), std::max(0, ClientHeight() - rect->Bottom));
        else
            FMargins = TRect{};
        ApplyMargins();
        return;
    case EM_SETMARGINS:
        // EC_USEFONTINFO is taken as a margin of 0; the low word of LParam sets the left margin
        // and the high word the right.
        if (Message.WParam & EC_LEFTMARGIN)
            FMargins.Left = Message.LParamLo() == EC_USEFONTINFO ? 0 : Message.LParamLo();
        if (Message.WParam & EC_RIGHTMARGIN)
            FMargins.Right = Message.LParamHi() == EC_USEFONTINFO ? 0 : Message.LParamHi();
        ApplyMargins();
        return;
    case EM_GETMARGINS:
        // The answer packs left and right into 16 bits each.
        Message.Result =
            MakeLParam(static_cast<uint16_t>(FMargins.Left), static_cast<uint16_t>(FMargins.Right));
        return;
    case EM_SCROLLCARET:
        // Only a memo scrolls to its caret; a line edit is left alone.
        if (memo)
            memo->ensureCursorVisible();
        return;
    default:
        break;
    }
    TWinControl::DefaultHandler(Message);
}

void TCustomEdit::DeclareProperties(TProperties<TCustomEdit>& P)
{
    P.Boolean("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    P.Enumeration("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, EditCharCaseNames)
        .Default(ecNormal);
    P.Boolean("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
    P.Integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    P.Char("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
    P.Boolean("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    P.String("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
    P.Event("OnChange", &TCustomEdit::OnChange);
}

// ----- TMemoStrings -----

namespace {

// The lines of a text as the edit window counts them: every line break starts a line, so a text
// ending in a line break has an empty last line (which Count leaves out).
std::vector<std::string> SplitBlocks(const std::string& Text)
{
    // Starting with one empty block means empty text is one empty line and Blocks is never empty,
    // which LineCount relies on.
    std::vector<std::string> blocks(1);
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one break, and a lone CR or LF is one break each. Example:
            // "a\r\nb\n" gives "a", "b" and "".
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            blocks.emplace_back();
        } else {
            blocks.back() += c;
        }
    }
    return blocks;
}

std::string JoinBlocks(const std::vector<std::string>& Blocks)
{
    std::string text;
    for (size_t i = 0; i < Blocks.size(); ++i) {
        // CR LF goes between blocks, so JoinBlocks undoes SplitBlocks for text that already uses
        // CR LF.
        if (i > 0)
            text += "\r\n";
        text += Blocks[i];
    }
    return text;
}

int32_t LineCount(const std::vector<std::string>& Blocks)
{
    const auto count = static_cast<int32_t>(Blocks.size());
    // Example: "a\r\n" splits into "a" and "", so the count is 1; empty text gives 0.
    return Blocks.back().empty() ? count - 1 : count;
}

// Plain text with CR LF line breaks, and back to the widget's single line breaks.
std::string ToCrLf(const QString& Text)
{
    std::string bytes = FromQString(Text);
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 16);
    // Each LF gains a CR in front; the widget's plain text uses LF alone.
    for (char c : bytes) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

QString FromCrLf(const std::string& Text)
{
    std::string plain;
    plain.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        // A CR LF pair or a lone CR becomes one LF; a lone LF is kept.
        if (Text[i] == '\r') {
            plain += '\n';
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            plain += Text[i];
        }
    }
    return ToQString(plain);
}

QPlainTextEdit* MemoWidget(const TCustomMemo* Memo)
{
    return dynamic_cast<QPlainTextEdit*>(Memo->Widget());
}

int32_t DocumentLineCount(const QTextDocument* Document)
{
    const int32_t blocks = Document->blockCount();
    // Same rule as LineCount: an empty last block is not counted.
    return Document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

} // namespace

std::string TMemoStrings::Get(int32_t Index) const
{
    // Out-of-range indexes go to Error with the list index message.
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    // With a widget the line is read from the document's block, otherwise from the stored text.
    if (QPlainTextEdit* memo = MemoWidget(FMemo))
        return FromQString(memo->document()->findBlockByNumber(Index).text());
    return FMemo->StoredLines()[static_cast<size_t>(Index)];
}

int32_t TMemoStrings::GetCount() const
{
    if (QPlainTextEdit* memo = MemoWidget(FMemo))
        return DocumentLineCount(memo->document());
    return LineCount(FMemo->StoredLines());
}

void TMemoStrings::Put(int32_t Index, const std::string& S)
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        // The cursor selects from the block's start to its end, so the line's text is replaced and
        // its line break kept.
        QTextCursor cursor(memo->document()->findBlockByNumber(Index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(ToQString(S));
        return;
    }
    std::vector<std::string> blocks = FMemo->StoredLines();
    blocks[static_cast<size_t>(Index)] = S;
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Insert(int32_t Index, const std::string& S)
{
    // Index may equal the count, which appends.
    if (Index < 0 || Index > GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    // A line goes before the line at Index, or after the last line when Index is the count.
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        QTextDocument* document = memo->document();
        // While a block exists at Index, the text and then a block break go in at its start, so S
        // becomes its own line before it. Example: "a\n" has blocks "a" and "" but count 1;
        // Insert(1, "b") goes in at the empty block and gives "a\nb\n".
        if (Index < document->blockCount()) {
            QTextCursor cursor(document->findBlockByNumber(Index));
            cursor.insertText(ToQString(S));
            cursor.insertBlock();
        } else {
            // Past the last block, a break is added after it and S follows.
            QTextCursor cursor(document->lastBlock());
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertBlock();
            cursor.insertText(ToQString(S));
        }
        return;
    }
    std::vector<std::string> blocks = FMemo->StoredLines();
    // The stored lines follow the same rule, including inserting before a trailing empty line.
    if (Index < static_cast<int32_t>(blocks.size()))
        blocks.insert(blocks.begin() + Index, S);
    else
        blocks.push_back(S);
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Delete(int32_t Index)
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        QTextDocument* document = memo->document();
        QTextCursor cursor(document->findBlockByNumber(Index));
        // The selection runs to the next block's start so the line break goes too; the last block
        // is only emptied, which keeps the break before it.
        const QTextBlock next = cursor.block().next();
        if (next.isValid())
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    std::vector<std::string> blocks = FMemo->StoredLines();
    // The stored lines match: the last block is cleared instead of erased.
    if (Index + 1 < static_cast<int32_t>(blocks.size()))
        blocks.erase(blocks.begin() + Index);
    else
        blocks[static_cast<size_t>(Index)].clear();
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Clear()
{
    // Clear and SetText go through the memo's own SetText.
    FMemo->SetText("");
}

void TMemoStrings::SetText(std::string_view Value)
{
    FMemo->SetText(std::string(Value));
}

void TMemoStrings::SetUpdateState(bool Updating)
{
    // Painting is suspended during a batch update and resumed at its end.
    if (QWidget* widget = FMemo->Widget())
        widget->setUpdatesEnabled(!Updating);
}

// ----- TCustomMemo -----

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
    FWidth = 185;
    FHeight = 89;
    // A memo's height is free, unlike the single-line edit's.
    FControlStyle -= csFixedHeight;
}

TCustomMemo::~TCustomMemo() = default;

std::vector<std::string> TCustomMemo::StoredLines() const
{
    // The lines are split afresh from FText on each call and returned as a copy; SetStoredLines
    // writes them back.
    return SplitBlocks(FText);
}

void TCustomMemo::SetStoredLines(const std::vector<std::string>& Lines)
{
    FText = JoinBlocks(Lines);
    // CM_TEXTCHANGED reports the change, since no widget signal exists to do it.
    Perform(CM_TEXTCHANGED);
}

QWidget* TCustomMemo::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* memo = new TMemoWidget(ParentWidget);
    memo->document()->setDocumentMargin(1);
    return memo;
}

void TCustomMemo::CreateWindowHandleDone()
{
    TCustomEdit::CreateWindowHandleDone();
    auto* memo = static_cast<QPlainTextEdit*>(Widget());
    new TInnerMouseLink(this, memo->viewport());
    // The memo's own change signal: changes made by code are skipped, typed text beyond MaxLength
    // is cut back, then EN_CHANGE is sent.
    Connect(this, memo, &QPlainTextEdit::textChanged, [this] {
        if (InWidgetUpdate())
            return;
        EnforceMaxLength();
        SendCommand(this, EN_CHANGE);
    });
}

std::string TCustomMemo::WidgetText() const
{
    // The widget's LF text is returned with CR LF breaks, the form the control's positions and
    // messages count in.
    if (QPlainTextEdit* memo = MemoWidget(this))
        return ToCrLf(memo->toPlainText());
    return FText;
}

void TCustomMemo::SetWidgetText(const std::string& Value)
{
    if (QPlainTextEdit* memo = MemoWidget(this))
        memo->setPlainText(FromCrLf(Value));
    else
        FText = Value;
}

namespace {

// Positions in the widget count a line break once; the control counts CR LF.
int32_t ToCrLfPosition(const QString& Plain, int32_t Position)
{
    // Each LF before Position adds one. Example: in "ab\ncd" position 4 (at d) becomes 5, its
    // place in "ab\r\ncd". A Position past the text counts every break.
    const int32_t limit = std::min<int32_t>(Position, static_cast<int32_t>(Plain.size()));
    int32_t breaks = 0;
    for (int32_t i = 0; i < limit; ++i)
        if (Plain[i] == QLatin1Char('\n'))
            ++breaks;
    return Position + breaks;
}

int32_t FromCrLfPosition(const QString& Plain, int32_t Position)
{
    // Walks the plain text counting each LF as 2. Example: for "ab\r\ncd", 4 maps to 3 (at c), and
    // 3, between CR and LF, maps to 2, the break itself.
    int32_t counted = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Plain.size()); ++i) {
        const int32_t width = Plain[i] == QLatin1Char('\n') ? 2 : 1;
        if (counted + width > Position)
            return i;
        counted += width;
    }
    return static_cast<int32_t>(Plain.size());
}

} // namespace

void TCustomMemo::GetSelection(int32_t& Start, int32_t& End) const
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo) {
        Start = End = static_cast<int32_t>(FText.size());
        return;
    }
    const QString plain = memo->toPlainText();
    const QTextCursor cursor = memo->textCursor();
    Start = ToCrLfPosition(plain, cursor.selectionStart());
    End = ToCrLfPosition(plain, cursor.selectionEnd());
}

void TCustomMemo::SetSelection(int32_t Start, int32_t End)
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo)
        return;
    const QString plain = memo->toPlainText();
    QTextCursor cursor = memo->textCursor();
    if (Start < 0) {
        cursor.clearSelection();
        memo->setTextCursor(cursor);
        return;
    }
    const int32_t start = FromCrLfPosition(plain, Start);
    // A negative End means the end of the text, and an End before Start is raised to Start, so the
    // selection is never backwards.
    const int32_t end = End < 0 ? static_cast<int32_t>(plain.size()) : FromCrLfPosition(plain, End);
    cursor.setPosition(start);
    cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void TCustomMemo::ReplaceSelection(const std::string& Value, bool CanUndo)
{
    // Inserted text has its CR LF breaks turned into LF; without a widget it is appended to FText
    // as given.
    if (QPlainTextEdit* memo = MemoWidget(this))
        memo->textCursor().insertText(FromCrLf(Value));
    else
        FText += Value;
}

void TCustomMemo::ApplyOptions()
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo)
        return;
    memo->setReadOnly(ReadOnly());
    memo->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Without WantTabs, Tab moves focus instead of typing a tab.
    memo->setTabChangesFocus(!FWantTabs);
    // A horizontal scroll bar means the lines do not wrap, whatever WordWrap says.
    const bool wrap = FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth;
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    // Scroll bars are either always shown or never, following ScrollBars.
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(FAlignment == taCenter         ? Qt::AlignHCenter
                        : FAlignment == taRightJustify ? Qt::AlignRight
                                                       : Qt::AlignLeft);
    memo->document()->setDefaultTextOption(option);
    // The limit is checked again, as it may now be below the text's length.
    EnforceMaxLength();
}

void TCustomMemo::EnforceMaxLength()
{
    QPlainTextEdit* memo = MemoWidget(this);
    // Nothing is cut without a widget or when MaxLength is 0 or less.
    if (!memo || MaxLength() <= 0)
        return;
    const QString plain = memo->toPlainText();
    // Length is counted with CR LF breaks. Example: MaxLength 5 and "ab\ncd" (6 in CR LF) keep 4
    // characters, "ab\nc", which is 5.
    if (ToCrLfPosition(plain, static_cast<int32_t>(plain.size())) <= MaxLength())
        return;
    // What went beyond the limit is taken back, as the edit window would not have taken it.
    const int32_t keep = FromCrLfPosition(plain, MaxLength());
    // The cut is made with the counter raised so it is not reported as a change.
    ++FWidgetUpdate;
    QTextCursor cursor(memo->document());
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    --FWidgetUpdate;
    MessageBeep(0);
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    ApplyOptions();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    ApplyOptions();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    ApplyOptions();
}

void TCustomMemo::SetWantTabs(bool Value)
{
    FWantTabs = Value;
    ApplyOptions();
}

TPoint TCustomMemo::CaretPos()
{
    if (QPlainTextEdit* memo = MemoWidget(this)) {
        const QTextCursor cursor = memo->textCursor();
        // X is the column within the line and Y the line number; without a widget the caret is at
        // 0, 0.
        return {cursor.positionInBlock(), cursor.blockNumber()};
    }
    return {0, 0};
}

void TCustomMemo::DefaultHandler(TMessage& Message)
{
    QPlainTextEdit* memo = MemoWidget(this);
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Tabs and all keys are claimed only when WantTabs and WantReturns ask for them.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        if (FWantReturns)
            Message.Result |= DLGC_WANTALLKEYS;
        if (FWantTabs)
            Message.Result |= DLGC_WANTTAB;
        return;
    case WM_KEYDOWN:
        // Without WantReturns, Enter belongs to the dialog and types no line break.
        if (!FWantReturns && Message.WParam == VK_RETURN)
            return;
        break;
    case WM_CHAR:
        // The Enter character is swallowed too, so neither message types a line break.
        if (!FWantReturns && Message.WParam == '\r')
            return;
        break;
    case EM_GETLINECOUNT:
        // Counted in blocks, so a trailing empty line counts here though Lines leaves it out.
        // Example: "a\r\n" gives 2 here and a Lines count of 1.
        Message.Result = memo ? memo->document()->blockCount() : static_cast<LRESULT>(StoredLines().size());
        return;
    case EM_LINEINDEX: {
        const auto lines = SplitBlocks(WidgetText());
        int32_t line = static_cast<int32_t>(static_cast<intptr_t>(Message.WParam));
        // A negative line number means the caret's line.
        if (line < 0)
            line = CaretPos().Y;
        // A line past the last one answers -1.
        if (line >= static_cast<int32_t>(lines.size())) {
            Message.Result = -1;
            return;
        }
        LRESULT position = 0;
        for (int32_t i = 0; i < line; ++i)
            position += static_cast<LRESULT>(lines[static_cast<size_t>(i)].size()) + 2;
        Message.Result = position;
        return;
    }
    case EM_LINEFROMCHAR: {
        const std::string text = WidgetText();
        const auto position = static_cast<size_t>(std::clamp<intptr_t>(
            static_cast<intptr_t>(Message.WParam), 0, static_cast<intptr_t>(text.size())));
        // The line number is the count of LFs before the position, which is first clamped into the
        // text.
        Message.Result = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n');
        return;
    }
    default:
        break;
    }
    TCustomEdit::DefaultHandler(Message);
}

void TCustomMemo::DeclareProperties(TProperties<TCustomMemo>& P)
{
    P.Enumeration("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Strings("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    P.Enumeration("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ScrollStyleNames)
        .Default(ssNone);
    P.Boolean("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    P.Boolean("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    P.Boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
}

// ----- TListControlStrings -----

void TListControlStrings::CheckIndex(int32_t Index, int32_t Limit) const
{
    // Limit is exclusive; inserts pass Count + 1 so appending at the end is allowed.
    if (Index < 0 || Index >= Limit)
        Error(ResourceStrings::SListIndexError, Index);
}

std::string TListControlStrings::Get(int32_t Index) const
{
    CheckIndex(Index, GetCount());
    return FItems[static_cast<size_t>(Index)].Text;
}

TObjectPtr TListControlStrings::GetObject(int32_t Index) const
{
    CheckIndex(Index, GetCount());
    return FItems[static_cast<size_t>(Index)].Object;
}

void TListControlStrings::Put(int32_t Index, const std::string& S)
{
    CheckIndex(Index, GetCount());
    FItems[static_cast<size_t>(Index)].Text = S;
    // Changing an item's text updates the control's item at the same index.
    FControl->ItemChanged(Index);
}

void TListControlStrings::PutObject(int32_t Index, TObjectPtr AObject)
{
    CheckIndex(Index, GetCount());
    // Objects are not shown, so changing one tells the control nothing.
    FItems[static_cast<size_t>(Index)].Object = AObject;
}

void TListControlStrings::Insert(int32_t Index, const std::string& S)
{
    InsertObject(Index, S, nullptr);
}

void TListControlStrings::InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    // The item goes in at Index as given, whether or not the control is sorted.
    CheckIndex(Index, GetCount() + 1);
    FItems.insert(FItems.begin() + Index, TItem{S, AObject});
    // The control is told after the insert, so it can read the new item at Index.
    FControl->ItemsInserted(Index);
}

int32_t TListControlStrings::Add(const std::string& S)
{
    return AddObject(S, nullptr);
}

int32_t TListControlStrings::AddObject(const std::string& S, TObjectPtr AObject)
{
    int32_t index = GetCount();
    // A sorted control places the item after all items that compare equal ignoring case. Example:
    // adding "banana" to "apple", "Banana" gives index 2.
    if (FControl->Sorted()) {
        auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                                   [](const std::string& Value, const TItem& Item) {
                                       return AnsiCompareText(Value, Item.Text) < 0;
                                   });
        index = static_cast<int32_t>(it - FItems.begin());
    }
    InsertObject(index, S, AObject);
    return index;
}

void TListControlStrings::Delete(int32_t Index)
{
    CheckIndex(Index, GetCount());
    FItems.erase(FItems.begin() + Index);
    // The control hears of the deletion after the item is gone.
    FControl->ItemDeleted(Index);
}

void TListControlStrings::Clear()
{
    FItems.clear();
    // The control rebuilds from the now empty list.
    FControl->ItemsReset();
}

int32_t TListControlStrings::IndexOf(const std::string& S) const
{
    // Matching ignores case; the first match wins, and -1 means none.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiCompareText(FItems[i].Text, S) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

void TListControlStrings::Exchange(int32_t Index1, int32_t Index2)
{
    CheckIndex(Index1, GetCount());
    CheckIndex(Index2, GetCount());
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
    FControl->ItemChanged(Index1);
    // Both indexes are reported changed, as each now holds the other's item.
    FControl->ItemChanged(Index2);
}

void TListControlStrings::Move(int32_t CurIndex, int32_t NewIndex)
{
    // Moving an item to where it is does nothing.
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex, GetCount());
    CheckIndex(NewIndex, GetCount());
    // The item is copied out before Delete. NewIndex counts in the list after the deletion: moving
    // 0 to 2 in a, b, c gives b, c, a.
    const TItem item = FItems[static_cast<size_t>(CurIndex)];
    Delete(CurIndex);
    InsertObject(NewIndex, item.Text, item.Object);
}

void TListControlStrings::Sort()
{
    // stable_sort keeps items that compare equal ignoring case in their old order; the control
    // then rebuilds its widget list in ItemsReset.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& A, const TItem& B) { return AnsiCompareText(A.Text, B.Text) < 0; });
    FControl->ItemsReset();
}

// ----- TCustomListControl -----

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListControlStrings>(this))
{
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
}

TCustomListControl::~TCustomListControl() = default;

TStrings* TCustomListControl::Items() const
{
    return FItems.get();
}

void TCustomListControl::SetItems(TStrings* Value)
{
    // The items are copied from Value; a null Value changes nothing.
    if (Value)
        FItems->Assign(*Value);
}

void TCustomListControl::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Turning Sorted on sorts the items once; turning it off keeps their present order.
    if (Value)
        FItems->Sort();
}

void TCustomListControl::SetItemHeight(int32_t Value)
{
    // Zero or negative heights are ignored.
    if (Value <= 0 || FItemHeight == Value)
        return;
    FItemHeight = Value;
    // The items are laid out again at their new height.
    if (auto* view = dynamic_cast<QListView*>(Widget()))
        view->setSpacing(view->spacing());
    else if (QWidget* widget = Widget())
        widget->update();
}

void TCustomListControl::AddItem(const std::string& Item, TObjectPtr AObject)
{
    FItems->AddObject(Item, AObject);
}

void TCustomListControl::Clear()
{
    FItems->Clear();
}

void TCustomListControl::DestroyWnd()
{
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

void TCustomListControl::ApplyColors()
{
    ApplyWidgetColors(Widget(), Color(), QPalette::Base, *Font(), QPalette::Text);
}

int32_t TCustomListControl::ItemHeightOf(int32_t Index)
{
    int32_t height = FItemHeight;
    // Variable-height lists let MeasureItem adjust the height, starting from FItemHeight.
    if (IsVariableHeight())
        MeasureItem(Index, height);
    return height;
}

void TCustomListControl::MeasureItem(int32_t Index, int32_t& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TCustomListControl::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    // An OnDrawItem handler replaces the default drawing entirely; the default fills with the
    // brush PaintItem set and writes the text 2 pixels in.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas.FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count())
        canvas.TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TCustomListControl::PaintItem(QPainter& Painter, int32_t Index, const QRect& Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    // The canvas draws through Qt's painter only for this call; the painter's state is saved
    // first.
    Painter.save();
    const QPaintDevice* device = Painter.device();
    canvas.AttachPainter(&Painter, TDeviceInfo::Screen({device->width(), device->height()}));
    try {
        canvas.SetFont(*Font());
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        // Colours are set before DrawItem so an owner-draw handler starts from the selected or
        // normal colours.
        if (State.Contains(odSelected)) {
            canvas.Brush().SetColor(clHighlight);
            canvas.Font().SetColor(clHighlightText);
        }
        const TRect rect = FromQRect(Rect);
        DrawItem(Index, rect, State);
        // No focus rectangle is drawn in a combo box's edit field.
        if (State.Contains(odFocused) && !State.Contains(odComboBoxEdit))
            canvas.DrawFocusRect(rect);
    } catch (...) {
        // On an exception the canvas is detached and the painter restored before rethrowing, so
        // the canvas does not keep a painter that is gone.
        canvas.DetachPainter();
        Painter.restore();
        throw;
    }
    canvas.DetachPainter();
    Painter.restore();
}

// ----- TCustomComboBox -----

namespace {

// The combo box widget: it tells the control when the list opens and closes, and lets an
// owner-drawn combo box paint the chosen item in its face.
class TComboWidget : public QComboBox {
public:
    TComboWidget(TCustomComboBox* Control, QWidget* Parent, bool OwnerDraw)
        : QComboBox(Parent), FControl(Control), FOwnerDraw(OwnerDraw)
    {
    }
    // The control's window handle, set once the handle exists; the notifications below are sent
    // only while it names a live window.
    void Attach(HWND Handle) { FHandle = Handle; }

    void showPopup() override
    {
        // CBN_DROPDOWN is sent before the list opens, so a handler can still change the items;
        // CBN_CLOSEUP goes out after it closes.
        if (IsWindow(FHandle))
            GuardedCall(FControl, [this] { SendCommand(FControl, CBN_DROPDOWN); });
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (IsWindow(FHandle))
            GuardedCall(FControl, [this] { SendCommand(FControl, CBN_CLOSEUP); });
    }

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        // Plain combo boxes, and any without a live handle, use Qt's own painting.
        if (!FOwnerDraw || !IsWindow(FHandle)) {
            QComboBox::paintEvent(Event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The frame and button are drawn with no text or icon; the control then paints the current
        // item into the edit field.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // With no current item only the empty face is drawn.
        if (currentIndex() < 0)
            return;
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        TOwnerDrawState state{odComboBoxEdit};
        // A focused face is drawn selected and focused.
        if (hasFocus())
            state = state + odSelected + odFocused;
        if (!isEnabled())
            state += odDisabled;
        const int row = currentIndex();
        // Exceptions from owner drawing are caught here so none leave the paint event.
        GuardedCall(FControl, [&] { FControl->PaintItem(painter, row, field, state); });
    }

private:
    TCustomComboBox* FControl;
    bool FOwnerDraw;
    HWND FHandle = nullptr;
};

} // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight, csReflector};
    FWidth = 145;
    FHeight = 21;
}

TCustomComboBox::~TCustomComboBox() = default;

QWidget* TCustomComboBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* combo = new TComboWidget(this, ParentWidget, IsOwnerDraw());
    // Whether the widget is editable and owner-drawn is fixed when it is created, which is why
    // SetStyle recreates it.
    combo->setEditable(Editable());
    // NoInsert: Enter in the edit part does not add the text as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->isEditable())
        combo->setCompleter(nullptr); // the edit part takes what is typed, as it is typed
    return combo;
}

void TCustomComboBox::CreateWindowHandleDone()
{
    TCustomListControl::CreateWindowHandleDone();
    auto* combo = static_cast<TComboWidget*>(Widget());
    // Attaching the handle turns on the widget's drop-down, close-up and owner-draw handling.
    combo->Attach(WindowHandle());
    // FProgramChange is raised while the widget is filled, so its index signals are not taken as
    // user choices.
    ++FProgramChange;
    for (int32_t i = 0; i < FItems->Count(); ++i)
        combo->addItem(ToQString(FItems->Get(i)));
    // Qt selects the first added item; the stored index, -1 for none, is restored over it.
    combo->setCurrentIndex(FItemIndex);
    if (combo->isEditable())
        combo->setEditText(ToQString(FText));
    // At least one row is shown in the drop-down list.
    combo->setMaxVisibleItems(std::max(1, FDropDownCount));
    if (combo->lineEdit())
        combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : INT_MAX / 2);
    if (IsOwnerDraw())
        combo->setItemDelegate(new TOwnerDrawDelegate(this, combo));
    --FProgramChange;
    ApplyColors();
    // currentIndexChanged only keeps FItemIndex in step; the selection event comes from activated,
    // which Qt sends only for a user's choice.
    Connect(this, combo, &QComboBox::currentIndexChanged, [this](int Index) {
        if (FProgramChange == 0)
            FItemIndex = Index;
    });
    Connect(this, combo, &QComboBox::activated, [this](int Index) {
        if (FProgramChange == 0)
            UserSelected(Index);
    });
    if (QLineEdit* edit = combo->lineEdit()) {
        new TInnerMouseLink(this, edit);
        // textEdited fires only for typing, not for text set by code, and becomes CBN_EDITCHANGE.
        Connect(this, edit, &QLineEdit::textEdited, [this](const QString&) {
            if (FProgramChange == 0)
                SendCommand(this, CBN_EDITCHANGE);
        });
    }
}

void TCustomComboBox::DestroyWnd()
{
    // An editable combo box's text is saved before its widget goes, for the next widget to show.
    if (Editable())
        FText = EditText();
    TCustomListControl::DestroyWnd();
}

std::string TCustomComboBox::EditText() const
{
    if (auto* combo = dynamic_cast<QComboBox*>(Widget()))
        return FromQString(combo->currentText());
    return FText;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    // The typed text is saved before the widget is rebuilt in the new style.
    if (Editable())
        FText = EditText();
    FStyle = Value;
    RecreateWnd();
}

int32_t TCustomComboBox::ItemIndex() const
{
    return FItemIndex;
}

void TCustomComboBox::SetItemIndex(int32_t Value)
{
    // Any index outside the items becomes -1. An editable combo box's text follows the chosen item
    // and is emptied for -1.
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    if (Editable())
        FText = Value >= 0 ? FItems->Get(Value) : std::string();
    if (auto* combo = dynamic_cast<QComboBox*>(Widget())) {
        ++FProgramChange;
        combo->setCurrentIndex(Value);
        // For no selection the edit text is cleared explicitly.
        if (Value < 0 && combo->isEditable())
            combo->setEditText(QString());
        --FProgramChange;
    }
}

void TCustomComboBox::SetDropDownCount(int32_t Value)
{
    FDropDownCount = Value;
    if (auto* combo = dynamic_cast<QComboBox*>(Widget()))
        combo->setMaxVisibleItems(std::max(1, Value));
}

bool TCustomComboBox::DroppedDown() const
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    // Open means the drop-down view exists and is visible.
    return combo && combo->view() && combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    // Nothing happens without a widget or when the list is already in the asked state.
    if (!combo || Value == DroppedDown())
        return;
    if (Value)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TCustomComboBox::SetMaxLength(int32_t Value)
{
    // Negative limits become 0, meaning no limit.
    FMaxLength = std::max(0, Value);
    if (auto* combo = dynamic_cast<QComboBox*>(Widget()); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : INT_MAX / 2);
}

int32_t TCustomComboBox::SelStart()
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return 0;
    // The start is the selection's start, or the caret when nothing is selected; no edit part
    // gives 0.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomComboBox::SetSelStart(int32_t Value)
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (QLineEdit* edit = combo ? combo->lineEdit() : nullptr)
        edit->setCursorPosition(Value);
}

int32_t TCustomComboBox::SelLength()
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    return edit ? static_cast<int32_t>(edit->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int32_t Value)
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    // The selection is rebuilt from the current start with the new length.
    if (QLineEdit* edit = combo ? combo->lineEdit() : nullptr)
        edit->setSelection(SelStart(), Value);
}

std::string TCustomComboBox::SelText()
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    return edit ? FromQString(edit->selectedText()) : std::string();
}

void TCustomComboBox::SelectAll()
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (QLineEdit* edit = combo ? combo->lineEdit() : nullptr)
        edit->selectAll();
}

void TCustomComboBox::UserSelected(int32_t Index)
{
    // The index is stored before CBN_SELCHANGE goes out, so the events see the new choice.
    FItemIndex = Index;
    SendCommand(this, CBN_SELCHANGE);
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select()
{
    // OnSelect takes precedence; without it a selection fires Change instead.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::ItemsInserted(int32_t Index)
{
    // The chosen item keeps its place. Example: with item 2 chosen, inserting at 1 or 2 moves the
    // choice to 3; inserting at 3 leaves it at 2.
    if (FItemIndex >= Index)
        ++FItemIndex;
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (!combo)
        return;
    ++FProgramChange;
    // The edit text is saved and restored so inserting does not replace what was typed.
    const QString edit = combo->currentText();
    combo->insertItem(Index, ToQString(FItems->Get(Index)));
    // Qt selects the first item put into an empty combo box; the control keeps its own choice.
    combo->setCurrentIndex(FItemIndex);
    if (combo->isEditable())
        combo->setEditText(edit);
    --FProgramChange;
}

void TCustomComboBox::ItemDeleted(int32_t Index)
{
    // Deleting the chosen item leaves none chosen; deleting an earlier one moves the choice up by
    // one.
    if (FItemIndex == Index)
        FItemIndex = -1;
    else if (FItemIndex > Index)
        --FItemIndex;
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (!combo)
        return;
    ++FProgramChange;
    const QString edit = combo->currentText();
    combo->removeItem(Index);
    combo->setCurrentIndex(FItemIndex);
    if (combo->isEditable())
        combo->setEditText(edit);
    --FProgramChange;
}

void TCustomComboBox::ItemChanged(int32_t Index)
{
    if (auto* combo = dynamic_cast<QComboBox*>(Widget())) {
        ++FProgramChange;
        combo->setItemText(Index, ToQString(FItems->Get(Index)));
        --FProgramChange;
    }
}

void TCustomComboBox::ItemsReset()
{
    // An index past the end, or any index in an empty list, becomes -1; an index still in range is
    // kept as a number.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (FItems->Count() == 0)
        FItemIndex = -1;
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (!combo)
        return;
    ++FProgramChange;
    const QString edit = combo->currentText();
    combo->clear();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        combo->addItem(ToQString(FItems->Get(i)));
    combo->setCurrentIndex(FItemIndex);
    if (combo->isEditable())
        combo->setEditText(edit);
    --FProgramChange;
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        // The notification code is in the high word of WParam, where SendCommand puts it.
        switch (HiWord(Message.WParam)) {
        case CBN_SELCHANGE:
            // The text follows the chosen item before the events see it.
            if (Editable() && FItemIndex >= 0)
                FText = FItems->Get(FItemIndex);
            // Click runs before Select, so OnClick comes before OnSelect or OnChange.
            Click();
            Select();
            break;
        case CBN_EDITCHANGE:
            Change();
            break;
        case CBN_DROPDOWN:
            DropDown();
            break;
        case CBN_CLOSEUP:
            CloseUp();
            break;
        default:
            break;
        }
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TCustomListControl::Dispatch(Message);
        ApplyColors();
        break;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // While the list is open the combo box wants every key, so Enter and Escape close it
        // instead of reaching the dialog.
        if (DroppedDown())
            Message.Result |= DLGC_WANTALLKEYS;
        break;
    default:
        TCustomListControl::Dispatch(Message);
        break;
    }
}

void TCustomComboBox::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXT:
        // An editable combo box answers with its edit text; a drop-down list with the chosen
        // item's text, or empty text when none is chosen.
        AnswerGetText(Message, Editable()        ? EditText()
                               : FItemIndex >= 0 ? FItems->Get(FItemIndex)
                                                 : std::string());
        return;
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>((Editable()        ? EditText()
                                               : FItemIndex >= 0 ? FItems->Get(FItemIndex)
                                                                 : std::string())
                                                  .size());
        return;
    case WM_SETTEXT: {
        const std::string text = MessageText(Message.LParam);
        Message.Result = 1;
        if (!Editable()) {
            // A drop-down list shows only its items: the text picks the item it names.
            const int32_t index = FItems->IndexOf(text);
            // The match ignores case; an unknown text leaves the selection as it was and answers
            // CB_ERR.
            if (index >= 0)
                SetItemIndex(index);
            else
                Message.Result = CB_ERR;
            return;
        }
        // Editable: the text is stored and shown in the edit part without being reported as
        // typing.
        FText = text;
        if (auto* combo = dynamic_cast<QComboBox*>(Widget())) {
            ++FProgramChange;
            combo->setEditText(ToQString(text));
            --FProgramChange;
        }
        return;
    }
    case CB_GETCOUNT:
        Message.Result = FItems->Count();
        return;
    case CB_GETCURSEL:
        Message.Result = FItemIndex;
        return;
    case CB_SETCURSEL:
        SetItemIndex(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)));
        // The answer is the index actually chosen, -1 after an out-of-range request.
        Message.Result = FItemIndex;
        return;
    case CB_SHOWDROPDOWN:
        // Opening and closing go through SetDroppedDown, which does nothing without a widget.
        SetDroppedDown(Message.WParam != 0);
        Message.Result = 1;
        return;
    case CB_GETDROPPEDSTATE:
        Message.Result = DroppedDown();
        return;
    default:
        break;
    }
    TCustomListControl::DefaultHandler(Message);
}

void TCustomComboBox::DeclareProperties(TProperties<TCustomComboBox>& P)
{
    P.Integer("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
        .Default(8);
    P.Integer("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight).Default(16);
    P.Integer("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    P.Strings("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    P.Integer("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    P.Boolean("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
    P.Enumeration("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, ComboBoxStyleNames)
        .Default(csDropDown);
    P.String("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText);
    P.Event("OnChange", &TCustomComboBox::OnChange);
    P.Event("OnSelect", &TCustomComboBox::OnSelect);
}

// ----- TCustomListBox -----

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
    FWidth = 121;
    FHeight = 97;
}

TCustomListBox::~TCustomListBox() = default;

namespace {

QListWidget* ListWidget(const TCustomListBox* Control)
{
    return dynamic_cast<QListWidget*>(Control->Widget());
}

} // namespace

QWidget* TCustomListBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* list = new QListWidget(ParentWidget);
    // Items share one size except in lbOwnerDrawVariable style, where each is measured.
    list->setUniformItemSizes(FStyle != lbOwnerDrawVariable);
    return list;
}

void TCustomListBox::CreateWindowHandleDone()
{
    TCustomListControl::CreateWindowHandleDone();
    QListWidget* list = ListWidget(this);
    new TInnerMouseLink(this, list->viewport());
    ++FProgramChange;
    // The selection mode is set before the selection is restored, so a multi-select list keeps all
    // its restored items.
    ApplySelectionMode();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQString(FItems->Get(i)));
    if (IsOwnerDraw())
        list->setItemDelegate(new TOwnerDrawDelegate(this, list));
    list->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // FSelected may be shorter than the items; items past its end start unselected.
    for (int32_t i = 0; i < FItems->Count() && i < static_cast<int32_t>(FSelected.size()); ++i)
        list->item(i)->setSelected(FSelected[static_cast<size_t>(i)]);
    // The current item is restored: in a multi-select list without changing the selection, in a
    // single-select list by selecting it alone.
    if (FItemIndex >= 0 && FItemIndex < FItems->Count())
        list->selectionModel()->setCurrentIndex(list->model()->index(FItemIndex, 0),
                                                FMultiSelect ? QItemSelectionModel::NoUpdate
                                                             : QItemSelectionModel::ClearAndSelect);
    // The first visible item is restored by scrolling it to the top.
    if (FTopIndex > 0 && FTopIndex < FItems->Count())
        list->scrollToItem(list->item(FTopIndex), QAbstractItemView::PositionAtTop);
    --FProgramChange;
    ApplyColors();
    // Selection changes made by code, while FProgramChange is raised, are not reported.
    Connect(this, list, &QListWidget::itemSelectionChanged, [this] {
        if (FProgramChange == 0)
            UserSelectionChanged();
    });
    Connect(this, list, &QListWidget::itemDoubleClicked,
            [this](QListWidgetItem*) { SendCommand(this, LBN_DBLCLK); });
}

void TCustomListBox::DestroyWnd()
{
    if (QListWidget* list = ListWidget(this)) {
        // While the widget still exists ItemIndex and TopIndex read it, so the stored fields get
        // the widget's present values.
        FItemIndex = ItemIndex();
        FTopIndex = TopIndex();
        // Each item's selection is stored so the next widget gets it back.
        FSelected.assign(static_cast<size_t>(FItems->Count()), false);
        for (int32_t i = 0; i < FItems->Count() && i < list->count(); ++i)
            FSelected[static_cast<size_t>(i)] = list->item(i)->isSelected();
    }
    TCustomListControl::DestroyWnd();
}

void TCustomListBox::ApplySelectionMode()
{
    // Single selection without MultiSelect; with it, ExtendedSelect chooses Shift and Ctrl range
    // selection over toggling each clicked item.
    if (QListWidget* list = ListWidget(this))
        list->setSelectionMode(!FMultiSelect     ? QAbstractItemView::SingleSelection
                               : FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::MultiSelection);
}

void TCustomListBox::UserSelectionChanged()
{
    SendCommand(this, LBN_SELCHANGE);
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    if (QListWidget* list = ListWidget(this))
        list->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value)
        return;
    FMultiSelect = Value;
    ++FProgramChange;
    ApplySelectionMode();
    --FProgramChange;
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    FExtendedSelect = Value;
    ApplySelectionMode();
}

int32_t TCustomListBox::ItemIndex() const
{
    QListWidget* list = ListWidget(this);
    // Without a widget the stored index answers.
    if (!list)
        return FItemIndex;
    // A multi-select list answers with the current item, selected or not.
    if (FMultiSelect)
        return list->currentRow();
    // A single-selection list's index is its selected item.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void TCustomListBox::SetItemIndex(int32_t Value)
{
    // Any index outside the items becomes -1, meaning none.
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    QListWidget* list = ListWidget(this);
    if (!list) {
        FItemIndex = Value;
        // Without a widget a single-select list keeps FSelected in step, with only the chosen item
        // set.
        if (!FMultiSelect) {
            FSelected.assign(static_cast<size_t>(FItems->Count()), false);
            if (Value >= 0)
                FSelected[static_cast<size_t>(Value)] = true;
        }
        return;
    }
    ++FProgramChange;
    const QModelIndex index = Value >= 0 ? list->model()->index(Value, 0) : QModelIndex();
    if (FMultiSelect) {
        // A multi-select list only moves the current item and keeps its selection.
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else {
        list->clearSelection();
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // A single-select list selects the item alone and scrolls it into view.
        if (Value >= 0)
            list->scrollToItem(list->item(Value));
    }
    --FProgramChange;
}

bool TCustomListBox::Selected(int32_t Index) const
{
    if (Index < 0 || Index >= FItems->Count())
        TStrings::Error(ResourceStrings::SListIndexError, Index);
    if (QListWidget* list = ListWidget(this))
        return list->item(Index)->isSelected();
    // Without a widget an item past the end of FSelected counts as unselected.
    return Index < static_cast<int32_t>(FSelected.size()) && FSelected[static_cast<size_t>(Index)];
}

void TCustomListBox::SetSelected(int32_t Index, bool Value)
{
    if (Index < 0 || Index >= FItems->Count())
        TStrings::Error(ResourceStrings::SListIndexError, Index);
    if (!FMultiSelect) {
        // One item at most: selecting picks it, deselecting the selected one leaves none.
        if (Value)
            SetItemIndex(Index);
        else if (ItemIndex() == Index)
            SetItemIndex(-1);
        return;
    }
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->item(Index)->setSelected(Value);
        --FProgramChange;
        return;
    }
    // FSelected is grown to the item count first, so the index is in range.
    FSelected.resize(static_cast<size_t>(FItems->Count()), false);
    FSelected[static_cast<size_t>(Index)] = Value;
}

int32_t TCustomListBox::SelCount() const
{
    // A single-selection list answers the count query with an error, as the list window does.
    if (!FMultiSelect)
        return -1;
    if (QListWidget* list = ListWidget(this))
        return static_cast<int32_t>(list->selectedItems().size());
    return static_cast<int32_t>(std::count(FSelected.begin(), FSelected.end(), true));
}

int32_t TCustomListBox::TopIndex() const
{
    QListWidget* list = ListWidget(this);
    if (!list)
        return FTopIndex;
    // The top item is the one under the viewport's point 1, 1; an empty view gives 0.
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(int32_t Value)
{
    // The stored value is never negative; the widget scrolls only for an index it has.
    FTopIndex = std::max(0, Value);
    QListWidget* list = ListWidget(this);
    if (list && Value >= 0 && Value < list->count())
        list->scrollToItem(list->item(Value), QAbstractItemView::PositionAtTop);
}

int32_t TCustomListBox::ItemAtPos(TPoint Pos, bool Existing)
{
    // HandleNeeded creates the widget if needed, so positions can be answered.
    HandleNeeded();
    QListWidget* list = ListWidget(this);
    if (!list)
        return -1;
    // Pos is in control coordinates and is mapped into the viewport the items lie in.
    const QPoint inViewport = list->viewport()->mapFrom(list, QPoint(Pos.X, Pos.Y));
    const QModelIndex index = list->indexAt(inViewport);
    if (index.isValid())
        return index.row();
    // A point on no item gives -1 when Existing is set, otherwise the item count, where a new item
    // would go.
    return Existing ? -1 : FItems->Count();
}

TRect TCustomListBox::ItemRect(int32_t Index)
{
    HandleNeeded();
    QListWidget* list = ListWidget(this);
    if (!list || Index < 0 || Index >= list->count())
        return {};
    const QRect rect = list->visualItemRect(list->item(Index));
    // The viewport rectangle is mapped back into control coordinates.
    const QPoint origin = list->viewport()->mapTo(list, rect.topLeft());
    return Bounds(origin.x(), origin.y(), rect.width(), rect.height());
}

void TCustomListBox::ClearSelection()
{
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->clearSelection();
        --FProgramChange;
    } else {
        // Without a widget the stored selection is cleared.
        FSelected.assign(FSelected.size(), false);
    }
}

void TCustomListBox::SelectAll()
{
    // Only a multi-select list can select all.
    if (!FMultiSelect)
        return;
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->selectAll();
        --FProgramChange;
    } else {
        FSelected.assign(static_cast<size_t>(FItems->Count()), true);
    }
}

void TCustomListBox::ItemsInserted(int32_t Index)
{
    if (FItemIndex >= Index)
        ++FItemIndex;
    // FItems already holds the new item, so FSelected is first sized to the old count and then
    // gets an unselected entry at Index. Example: after a 4th item is added, FSelected is sized to
    // 3 and grows to 4.
    FSelected.resize(static_cast<size_t>(FItems->Count() - 1), false);
    FSelected.insert(FSelected.begin() + Index, false);
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        list->insertItem(Index, ToQString(FItems->Get(Index)));
        --FProgramChange;
    }
}

void TCustomListBox::ItemDeleted(int32_t Index)
{
    // The deleted item's index becomes -1 if it was chosen, and a later chosen index shifts down
    // by one.
    if (FItemIndex == Index)
        FItemIndex = -1;
    else if (FItemIndex > Index)
        --FItemIndex;
    // FSelected may be shorter than the items, so it is trimmed only when it covers Index.
    if (Index < static_cast<int32_t>(FSelected.size()))
        FSelected.erase(FSelected.begin() + Index);
    if (QListWidget* list = ListWidget(this)) {
        ++FProgramChange;
        // takeItem only unlinks the item, so it is deleted here.
        delete list->takeItem(Index);
        --FProgramChange;
    }
}

void TCustomListBox::ItemChanged(int32_t Index)
{
    if (QListWidget* list = ListWidget(this))
        list->item(Index)->setText(ToQString(FItems->Get(Index)));
}

void TCustomListBox::ItemsReset()
{
    // A reset clears every selection.
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    // The chosen index is kept only while it is still in range.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    QListWidget* list = ListWidget(this);
    if (!list)
        return;
    ++FProgramChange;
    list->clear();
    for (int32_t i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQString(FItems->Get(i)));
    --FProgramChange;
}

void TCustomListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        switch (HiWord(Message.WParam)) {
        case LBN_SELCHANGE:
            // A selection change fires Click and a double click DblClick.
            Click();
            break;
        case LBN_DBLCLK:
            DblClick();
            break;
        default:
            break;
        }
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TCustomListControl::Dispatch(Message);
        ApplyColors();
        break;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        break;
    case LB_GETCOUNT:
        Message.Result = FItems->Count();
        break;
    case LB_GETCURSEL:
        Message.Result = ItemIndex();
        break;
    case LB_SETCURSEL:
        SetItemIndex(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)));
        // The answer is the index the list ends with.
        Message.Result = ItemIndex();
        break;
    case LB_GETTOPINDEX:
        Message.Result = TopIndex();
        break;
    case LB_SETTOPINDEX:
        // Negative values are stored as 0 by SetTopIndex.
        SetTopIndex(static_cast<int32_t>(Message.WParam));
        break;
    default:
        TCustomListControl::Dispatch(Message);
        break;
    }
}

void TCustomListBox::DeclareProperties(TProperties<TCustomListBox>& P)
{
    P.Boolean("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect)
        .Default(true);
    P.Integer("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight).Default(16);
    P.Strings("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    P.Boolean("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    P.Boolean("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    P.Enumeration("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle, ListBoxStyleNames)
        .Default(lbStandard);
}
