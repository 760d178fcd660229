/*
 * Binds TCustomComboBox to a QComboBox. The control keeps the items, the chosen index and the text
 * itself, and copies them into the widget whenever one exists. Widget signals and popup calls
 * become CBN_ notifications sent to the control, and Dispatch turns those into OnClick, OnSelect,
 * OnChange, OnDropDown and OnCloseUp. FProgramChange is raised around every change the code makes
 * to the widget, so signals the program causes neither move FItemIndex nor fire events. When the
 * window is destroyed, the edit text is kept in FText and put back once a new widget is built.
 */
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/ui/EditMenu.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

namespace {

// The combo box widget: it tells the control when the list opens and closes, and lets an
// owner-drawn combo box paint the chosen item in its face.
class TComboWidget : public QComboBox {
public:
    // OwnerDraw is fixed for the widget's life; a style change rebuilds the widget through
    // RecreateWnd.
    TComboWidget(TCustomComboBox* Control, QWidget* Parent, bool OwnerDraw)
        : QComboBox(Parent), FControl(Control), FOwnerDraw(OwnerDraw)
    {
    }
    // Until the handle is attached, popups and painting go ahead without notifying the control.
    void Attach(HWND Handle) { FHandle = Handle; }

    // The control hears of the drop-down before the list opens, so an OnDropDown handler can still
    // change the items.
    void showPopup() override
    {
        if (IsWindow(FHandle))
            GuardedCall(FControl, [this] { SendCommand(FControl, CBN_DROPDOWN); });
        QComboBox::showPopup();
    }

    // The close-up notice follows the closing, so OnCloseUp sees the list already hidden.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (IsWindow(FHandle))
            GuardedCall(FControl, [this] { SendCommand(FControl, CBN_CLOSEUP); });
    }

protected:
    // Owner-drawn: the style draws the frame and button with no text or icon, then the control
    // paints the chosen item into the edit-field rectangle. With no chosen item the face stays
    // empty.
    void paintEvent(QPaintEvent* Event) override
    {
        if (!FOwnerDraw || !IsWindow(FHandle)) {
            QComboBox::paintEvent(Event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0)
            return;
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        TOwnerDrawState state{odComboBoxEdit};
        // A focused combo box shows its chosen item as selected and focused, as a list would.
        if (hasFocus())
            state = state + odSelected + odFocused;
        if (!isEnabled())
            state += odDisabled;
        const int row = currentIndex();
        GuardedCall(FControl, [&] { FControl->PaintItem(painter, row, field, state); });
    }

private:
    TCustomComboBox* FControl;
    bool FOwnerDraw;
    HWND FHandle = nullptr;
};

// The edit menu's commands on the edit part of a combo box.
class TComboEditTarget : public TEditMenuTarget {
public:
    explicit TComboEditTarget(TCustomComboBox& Combo) : FCombo(Combo) {}
    bool ReadOnly() override { return Edit() == nullptr || Edit()->isReadOnly(); }
    bool CanUndo() override { return Edit() && Edit()->isUndoAvailable(); }
    bool HasSelection() override { return Edit() && Edit()->hasSelectedText(); }
    // With no edit part everything counts as selected; otherwise the selection covers all when it
    // is as long as the text.
    bool AllSelected() override { return !Edit() || Edit()->selectedText().size() >= Edit()->text().size(); }
    bool TextHidden() override { return Edit() && Edit()->echoMode() != QLineEdit::Normal; }
    void Undo() override { Edit()->undo(); }
    void Cut() override { Edit()->cut(); }
    void Copy() override { Edit()->copy(); }
    void Paste() override { Edit()->paste(); }
    void DeleteSelection() override { Edit()->del(); }
    void SelectAll() override { Edit()->selectAll(); }

private:
    // Looked up on each use: the widget is made again when the window is.
    QLineEdit* Edit() const
    {
        auto* combo = dynamic_cast<QComboBox*>(FCombo.Widget());
        return combo ? combo->lineEdit() : nullptr;
    }

    TCustomComboBox& FCombo;
};

} // namespace

// A new combo box is 145 by 21 pixels and keeps a fixed height.
TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight, csReflector};
    FWidth = 145;
    FHeight = 21;
}

TCustomComboBox::~TCustomComboBox() = default;

// NoInsert keeps typed text out of the list, so Enter leaves the items as the control holds them.
QWidget* TCustomComboBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* combo = new TComboWidget(this, ParentWidget, IsOwnerDraw());
    combo->setEditable(Editable());
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->isEditable())
        combo->setCompleter(nullptr); // the edit part takes what is typed, as it is typed
    return combo;
}

// Runs after each new widget is made, including after RecreateWnd. It copies the items, index,
// edit text, drop-down count and length limit from the fields, then wires the signals.
void TCustomComboBox::CreateWindowHandleDone()
{
    TCustomListControl::CreateWindowHandleDone();
    auto* combo = static_cast<TComboWidget*>(Widget());
    combo->Attach(WindowHandle());
    // Filling the widget moves its current index; the raised counter keeps those moves from
    // reaching FItemIndex.
    ++FProgramChange;
    for (int32_t i = 0; i < FItems->Count(); ++i)
        combo->addItem(ToQString(FItems->Get(i)));
    combo->setCurrentIndex(FItemIndex);
    if (combo->isEditable())
        combo->setEditText(ToQString(FText));
    combo->setMaxVisibleItems(std::max(1, FDropDownCount));
    if (combo->lineEdit())
        combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : INT_MAX / 2);
    if (IsOwnerDraw())
        combo->setItemDelegate(NewOwnerDrawDelegate(combo));
    --FProgramChange;
    ApplyColors();
    // Follows every index change the person makes, including keyboard moves that fire no event.
    Connect(this, combo, &QComboBox::currentIndexChanged, [this](int Index) {
        if (FProgramChange == 0)
            FItemIndex = Index;
    });
    // activated fires only for a pick by the person; it leads to CBN_SELCHANGE and so to Dispatch.
    Connect(this, combo, &QComboBox::activated, [this](int Index) {
        if (FProgramChange == 0)
            UserSelected(Index);
    });
    if (QLineEdit* edit = combo->lineEdit()) {
        new TInnerMouseLink(this, edit);
        // textEdited fires only for typing, never for setEditText, so changes the program makes
        // stay silent.
        Connect(this, edit, &QLineEdit::textEdited, [this](const QString&) {
            if (FProgramChange == 0)
                SendCommand(this, CBN_EDITCHANGE);
        });
    }
}

void TCustomComboBox::DestroyWnd()
{
    // The typed text would go with the widget; FText carries it to the next one.
    if (Editable())
        FText = EditText();
    TCustomListControl::DestroyWnd();
}

std::string TCustomComboBox::EditText() const
{
    // Reads the live widget when there is one, else the text kept in FText.
    if (auto* combo = dynamic_cast<QComboBox*>(Widget()))
        return FromQString(combo->currentText());
    return FText;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    // Saved before RecreateWnd throws the widget away, since the new style may or may not be
    // editable.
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
    // Any index outside the items becomes -1: with three items, 3 and -5 both clear the choice.
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    // An editable combo box shows the chosen item as its text, or empty text when nothing is
    // chosen.
    if (Editable())
        FText = Value >= 0 ? FItems->Get(Value) : std::string();
    if (auto* combo = dynamic_cast<QComboBox*>(Widget())) {
        ++FProgramChange;
        combo->setCurrentIndex(Value);
        // With no item chosen, the edit part is emptied as well.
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
    return combo && combo->view() && combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    // Nothing happens without a widget or when the list is already in the requested state.
    if (!combo || Value == DroppedDown())
        return;
    if (Value)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TCustomComboBox::SetMaxLength(int32_t Value)
{
    // Negative limits are stored as 0, meaning no limit.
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
    // With a selection this is where it starts; without one, it is the cursor position.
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
    // Records the pick, then sends CBN_SELCHANGE so Dispatch raises the events.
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
    // A pick with no OnSelect handler is reported as a change.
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
    // An insert at or before the chosen item moves it down: with item 2 chosen, an insert at 0 or
    // at 2 makes the choice 3.
    if (FItemIndex >= Index)
        ++FItemIndex;
    auto* combo = dynamic_cast<QComboBox*>(Widget());
    if (!combo)
        return;
    ++FProgramChange;
    // Setting the current index of an editable QComboBox rewrites its edit text, so the typed text
    // is saved here and put back.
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
    // The chosen index is recomputed before the widget is touched, so it is right even when no
    // widget exists.
    FItemIndex = IndexAfterDeletion(FItemIndex, Index);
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
    // A chosen index past the new end of the items clears the choice.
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
        // Notifications come back to the control as CN_COMMAND, with the code in the high word of
        // WParam.
        switch (HiWord(Message.WParam)) {
        case CBN_SELCHANGE:
            // The text follows the chosen item before the events see it.
            if (Editable() && FItemIndex >= 0)
                FText = FItems->Get(FItemIndex);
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
    case WM_GETDLGCODE:
        // Arrows and characters always go to the combo box. While the list is open it takes every
        // key, so keys meant for the open list are not used by the form.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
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
        // An editable combo box answers with its edit text; a list-only one answers with the
        // chosen item's text, or empty text when nothing is chosen.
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
        // Success is assumed; only a list-only combo box with no item of that name answers CB_ERR,
        // and it keeps its choice.
        Message.Result = 1;
        if (!Editable()) {
            // A drop-down list shows only its items: the text picks the item it names.
            const int32_t index = FItems->IndexOf(text);
            if (index >= 0)
                SetItemIndex(index);
            else
                Message.Result = CB_ERR;
            return;
        }
        // Stored first, so the text survives when no widget exists yet.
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
        // WParam goes through intptr_t so -1 arrives as -1. The answer is the index after range
        // checking, which is -1 for an index out of range.
        SetItemIndex(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)));
        Message.Result = FItemIndex;
        return;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(Message.WParam != 0);
        Message.Result = 1;
        return;
    case CB_GETDROPPEDSTATE:
        Message.Result = DroppedDown();
        return;
    case WM_CONTEXTMENU:
        // Nobody answered the request: the edit part offers its own commands.
        if (Editable() && dynamic_cast<QComboBox*>(Widget())) {
            // Made once, on first use, and reused for later menus.
            if (!FEditMenu)
                FEditMenu = std::make_unique<TEditMenu>(std::make_unique<TComboEditTarget>(*this));
            FEditMenu->PopupFor(this, Message.LParam);
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCustomListControl::DefaultHandler(Message);
}

void TCustomComboBox::DeclareProperties(TProperties<TCustomComboBox>& P)
{
    // The defaults match the initial values of the fields for DropDownCount, ItemIndex, MaxLength
    // and Style.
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
