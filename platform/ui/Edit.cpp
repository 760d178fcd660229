/*
 * Implements a single-line edit control on a Qt line edit, driven through messages in the style of
 * the classic edit messages. Property setters and methods mostly send a message with Perform.
 * DefaultHandler answers it from the QLineEdit, from a QPlainTextEdit when that is the widget, or
 * from stored fields when there is no widget. Text, the modified flag, limits, read-only, password
 * and margins are kept in fields while there is no widget; CreateWindowHandleDone pushes them into
 * a new widget and DestroyWnd pulls them back. FWidgetUpdate counts text changes made by code, so
 * the widget's change signal skips case conversion and EN_CHANGE for them.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/base/AnsiText.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

// Sets a default size of 121 by 21 and the window colour as background instead of the parent's.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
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

// Pushes the state held while there was no widget into the new one. The text is set inside the
// update count, so it raises no change. The modified flag is restored after the text because
// setting text clears a line edit's flag. The signal is connected last, so none of this setup
// counts as an edit.
void TCustomEdit::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    ++FWidgetUpdate;
    SetWidgetText(FText);
    --FWidgetUpdate;
    ApplyOptions();
    ApplyColors();
    ApplyMargins();
    SetModified(FModifiedStore);
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        Connect(this, edit, &QLineEdit::textChanged, [this](const QString&) { WidgetTextChanged(); });
}

// Copies the text and modified flag into fields before the widget goes, so a recreated widget
// shows the same state; focus is released before the base class destroys the widget.
void TCustomEdit::DestroyWnd()
{
    if (Widget()) {
        FText = WidgetText();
        FModifiedStore = Modified();
    }
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
}

// Without a line edit, FText stands in for the widget's text; SetWidgetText below follows the same
// rule.
std::string TCustomEdit::WidgetText() const
{
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        return FromQString(edit->text());
    return FText;
}

void TCustomEdit::SetWidgetText(const std::string& Value)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->setText(ToQString(Value));
    else
        FText = Value;
}

// Gives the bounds as character offsets with Start at most End; with no selection, both equal the
// caret. Without a line edit, both are the end of FText.
void TCustomEdit::GetSelection(int32_t& Start, int32_t& End) const
{
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) {
        Start = End = static_cast<int32_t>(FText.size());
        return;
    }
    if (edit->hasSelectedText()) {
        Start = edit->selectionStart();
        End = Start + static_cast<int32_t>(edit->selectedText().size());
    } else {
        Start = End = edit->cursorPosition();
    }
}

// A negative Start deselects. A negative or too large End means the end of the text, so (0, -1)
// selects all. If End is below Start, the selection runs backwards with the caret at End.
void TCustomEdit::SetSelection(int32_t Start, int32_t End)
{
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit)
        return;
    const int32_t length = static_cast<int32_t>(edit->text().size());
    if (Start < 0) {
        edit->deselect();
        return;
    }
    if (End < 0 || End > length)
        End = length;
    Start = std::min(Start, length);
    edit->setSelection(Start, End - Start);
}

// Inserts at the caret and replaces any selection; without a widget the text is appended to FText.
void TCustomEdit::ReplaceSelection(const std::string& Value, bool CanUndo)
{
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
    if (edit->maxLength() != maxLength) {
        // The caret, selection and modified flag are captured so they can be put back after the
        // new limit resets or cuts the text.
        const int cursor = edit->cursorPosition();
        const int selectionStart = edit->selectionStart();
        const int selectionLength = edit->selectionLength();
        const bool modified = edit->isModified();
        edit->setMaxLength(maxLength);
        const int length = static_cast<int>(edit->text().size());
        if (selectionStart >= 0 && selectionStart < length) {
            // The caret stays at the end of the selection it was at.
            const int end = std::min(selectionStart + selectionLength, length);
            // With the caret at the selection's start, the selection is redone backwards: a
            // selection 2 to 6 with the caret at 2 becomes setSelection(6, -4).
            if (cursor == selectionStart)
                edit->setSelection(end, selectionStart - end);
            else
                edit->setSelection(selectionStart, end - selectionStart);
        } else {
            // With no selection, or one lost to the new limit, the caret is kept but clamped to
            // the new length.
            edit->setCursorPosition(std::min(cursor, length));
        }
        edit->setModified(modified);
    }
    // Each setting is written only when it differs from the widget's current value.
    if (edit->isReadOnly() != FReadOnly)
        edit->setReadOnly(FReadOnly);
    // Any non-zero password character selects Qt's password echo; the character itself is not
    // passed to the widget.
    const QLineEdit::EchoMode echo = FPasswordChar != '\0' ? QLineEdit::Password : QLineEdit::Normal;
    if (edit->echoMode() != echo)
        edit->setEchoMode(echo);
    if (edit->hasFrame() != (FBorderStyle != bsNone))
        edit->setFrame(FBorderStyle != bsNone);
}

// Sets the control colour and font colour as the widget's base and text colours, then adjusts the
// inactive selection colours.
void TCustomEdit::ApplyColors()
{
    ApplyWidgetColors(Widget(), Color(), QPalette::Base, *Font(), QPalette::Text);
    if (QWidget* widget = Widget()) {
        // A hidden selection shows nothing while the control has no focus.
        QPalette palette = widget->palette();
        const QPalette::ColorGroup inactive = QPalette::Inactive;
        // With HideSelection, the inactive highlight takes the base and text colours; otherwise it
        // copies the active highlight, so the selection looks the same without focus.
        palette.setColor(inactive, QPalette::Highlight,
                         FHideSelection ? palette.color(inactive, QPalette::Base)
                                        : palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(inactive, QPalette::HighlightedText,
                         FHideSelection ? palette.color(inactive, QPalette::Text)
                                        : palette.color(QPalette::Active, QPalette::HighlightedText));
        widget->setPalette(palette);
    }
}

// Negative margins are applied as 0.
void TCustomEdit::ApplyMargins()
{
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->setTextMargins(std::max(0, FMargins.Left), std::max(0, FMargins.Top),
                             std::max(0, FMargins.Right), std::max(0, FMargins.Bottom));
}

// Runs on the widget's change signal and ignores changes made by code. For a user edit under upper
// or lower case, it recases the text in place, keeps the selection and marks the text modified. It
// then sends EN_CHANGE, which Dispatch turns into Change.
void TCustomEdit::WidgetTextChanged()
{
    if (InWidgetUpdate())
        return;
    if (FCharCase != ecNormal) {
        const std::string text = WidgetText();
        const std::string cased = FCharCase == ecUpperCase ? AnsiUpperCase(text) : AnsiLowerCase(text);
        if (cased != text) {
            int32_t start = 0, end = 0;
            GetSelection(start, end);
            // The recased text is set inside the update count, so the signal it raises returns at
            // once instead of recursing.
            ++FWidgetUpdate;
            SetWidgetText(cased);
            SetSelection(start, end);
            SetModified(true);
            --FWidgetUpdate;
        }
    }
    SendCommand(this, EN_CHANGE);
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter()
{
    // Selects all on entry unless the left button is down or the control is multi-line.
    if (FAutoSelect && !ControlState().Contains(csLButtonDown) && !IsMultiLine())
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyOptions();
}

// Switching to upper or lower case converts the existing text at once through SetText; switching
// back to normal leaves the text as it is.
void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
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
    // A negative limit is sent as 0, which means no limit.
    Perform(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, Value)));
}

void TCustomEdit::SetPasswordChar(char Value)
{
    // Sent as an unsigned byte, so characters above 127 keep their value through WPARAM;
    // DefaultHandler casts it back to char.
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
    // EM_GETSEL writes the start through WParam and the end through LParam when they point
    // somewhere.
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start;
}

void TCustomEdit::SetSelStart(int32_t Value)
{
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
    // Keeps the start and puts the end Value characters later. A negative length selects nothing,
    // and a too long one is clamped by SetSelection.
    const int32_t start = SelStart();
    Perform(EM_SETSEL, static_cast<WPARAM>(start), start + std::max(0, Value));
}

std::string TCustomEdit::SelText()
{
    int32_t start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::string text = Text();
    // Offsets are clamped into the text before slicing: with text "abc" and a selection from 1 to
    // 9, the result is "bc".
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
    // An end of -1 selects up to the end of the text, as SetSelection reads it.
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
    // The rectangle is the client area less the margins; SetTextRect turns a rectangle back into
    // margins.
    Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void TCustomEdit::SetTextRect(const TRect& Rect)
{
    Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&Rect));
}

// Turns an EN_CHANGE command into Change, and reapplies the palette after the base class has
// handled a colour or font change.
void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (HiWord(Message.WParam) == EN_CHANGE)
            Change();
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        ApplyColors();
        break;
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

// Answers the edit messages. Text messages fall to the base handler when there is no widget; the
// rest are answered here with or without one.
void TCustomEdit::DefaultHandler(TMessage& Message)
{
    QWidget* widget = Widget();
    auto* edit = dynamic_cast<QLineEdit*>(widget);
    auto* memo = dynamic_cast<QPlainTextEdit*>(widget);
    switch (Message.Msg) {
    case WM_GETTEXT:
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
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        return;
    case EM_GETSEL: {
        int32_t start = 0, end = 0;
        GetSelection(start, end);
        // Either pointer may be null. The result packs both offsets into 16 bits each, so larger
        // offsets are truncated there.
        if (auto* p = reinterpret_cast<int32_t*>(Message.WParam))
            *p = start;
        if (auto* p = reinterpret_cast<int32_t*>(Message.LParam))
            *p = end;
        Message.Result =
            static_cast<LRESULT>(MakeLParam(static_cast<uint16_t>(start), static_cast<uint16_t>(end)));
        return;
    }
    case EM_SETSEL:
        // WParam is widened through intptr_t so that a start of -1 arrives as negative.
        SetSelection(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)),
                     static_cast<int32_t>(Message.LParam));
        return;
    case EM_REPLACESEL:
        // Read-only blocks replacement only while a widget exists; without one, the text is still
        // appended.
        if (!FReadOnly || !widget)
            ReplaceSelection(MessageText(Message.LParam), Message.WParam != 0);
        return;
    case EM_GETMODIFY:
        Message.Result = edit ? edit->isModified() : memo ? memo->document()->isModified() : FModifiedStore;
        return;
    case EM_SETMODIFY:
        // Stored even when a widget exists, so the flag also holds for a widget created later.
        FModifiedStore = Message.WParam != 0;
        if (edit)
            edit->setModified(FModifiedStore);
        else if (memo)
            memo->document()->setModified(FModifiedStore);
        return;
    case EM_LIMITTEXT:
        // A limit of 0 means none; EM_GETLIMITTEXT then answers 0x7FFFFFFE.
        FMaxLength = static_cast<int32_t>(Message.WParam);
        ApplyOptions();
        return;
    case EM_GETLIMITTEXT:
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
        // Undo is refused while read-only, as are the delete part of cut, paste and clear below.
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
            // Both the update count and the signal blocker keep this reset from counting as an
            // edit; the caret and modified flag are put back afterwards.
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
        // Cut always copies, and removes the text only when the control is editable.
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
        // LParam points at a TRect to fill; a null pointer is ignored.
        if (auto* rect = reinterpret_cast<TRect*>(Message.LParam))
            *rect = Rect(FMargins.Left, FMargins.Top, ClientWidth() - FMargins.Right,
                         ClientHeight() - FMargins.Bottom);
        return;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // Margins are the distance from each client edge, never negative: in a client 100 wide,
        // Right 90 gives a right margin of 10. A null rectangle clears all margins.
        if (auto* rect = reinterpret_cast<const TRect*>(Message.LParam))
            FMargins =
                Rect(std::max(0, rect->Left), std::max(0, rect->Top),
                     std::max(0, ClientWidth() - rect->Right), std::max(0, ClientHeight() - rect->Bottom));
        else
            FMargins = TRect{};
        ApplyMargins();
        return;
    case EM_SETMARGINS:
        // Only the left and right margins are set; EC_USEFONTINFO resets the chosen side to 0.
        if (Message.WParam & EC_LEFTMARGIN)
            FMargins.Left = Message.LParamLo() == EC_USEFONTINFO ? 0 : Message.LParamLo();
        if (Message.WParam & EC_RIGHTMARGIN)
            FMargins.Right = Message.LParamHi() == EC_USEFONTINFO ? 0 : Message.LParamHi();
        ApplyMargins();
        return;
    case EM_GETMARGINS:
        // Packs the left margin into the low word and the right margin into the high word, each
        // cut to 16 bits.
        Message.Result =
            MakeLParam(static_cast<uint16_t>(FMargins.Left), static_cast<uint16_t>(FMargins.Right));
        return;
    case EM_SCROLLCARET:
        if (memo)
            memo->ensureCursorVisible();
        return;
    case WM_CONTEXTMENU:
        // Nobody answered the request: the edit offers its own commands.
        PopupEditMenu(Message.LParam);
        Message.Result = 1;
        return;
    default:
        break;
    }
    TWinControl::DefaultHandler(Message);
}

namespace {

// The edit menu's commands on an edit or memo, through the edit's own operations.
class TCustomEditTarget : public TEditMenuTarget {
public:
    explicit TCustomEditTarget(TCustomEdit& Edit) : FEdit(Edit) {}
    bool ReadOnly() override { return FEdit.ReadOnly(); }
    bool CanUndo() override { return FEdit.CanUndo(); }
    bool HasSelection() override { return FEdit.SelLength() > 0; }
    // True when the selection is at least as long as the text, so an empty text counts as all
    // selected.
    bool AllSelected() override { return FEdit.SelLength() >= static_cast<int32_t>(FEdit.Text().size()); }
    bool TextHidden() override { return FEdit.PasswordChar() != '\0'; }
    void Undo() override { FEdit.Undo(); }
    void Cut() override { FEdit.CutToClipboard(); }
    void Copy() override { FEdit.CopyToClipboard(); }
    void Paste() override { FEdit.PasteFromClipboard(); }
    void DeleteSelection() override { FEdit.ClearSelection(); }
    void SelectAll() override { FEdit.SelectAll(); }

private:
    TCustomEdit& FEdit;
};

} // namespace

// The menu and its target are created on first use and kept in FEditMenu; the target holds a
// reference to this edit.
void TCustomEdit::PopupEditMenu(LPARAM ScreenPos)
{
    if (!FEditMenu)
        FEditMenu = std::make_unique<TEditMenu>(std::make_unique<TCustomEditTarget>(*this));
    FEditMenu->PopupFor(this, ScreenPos);
}

// Registers the published properties; AutoSelect and HideSelection default to true, while the
// limit, password character and read-only default to zero or false.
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
