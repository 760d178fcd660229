/*
 * The editing control over a document view: it turns keys, typed and composed characters,
 * clipboard formats and edit messages into calls on its TDVEditDVData, refusing them with a beep
 * when read-only or without a style sheet. Each command is first handed down the chain of in-place
 * cell editors, so it acts in the innermost one, where the caret is. Insertions keep one order:
 * BeforeChange, an undo sequence, group mode on, the selection deleted, the insertion, then group
 * mode off and Change unless the data already reported its change through DocumentChanged.
 * TEditorInputMethod feeds Qt's input-method commits and queries into the same paths.
 */
#include "richtext/edit/CustomDocViewEdit.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLocale>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/RichEditMessages.h"
#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/EditClipboard.h"
#include "richtext/edit/EditorMessages.h"
#include "richtext/support/DocViewError.h"

namespace {

// The viewer flags an editor clears: jumps work only in hyperlink mode, and lines get no external
// leading.
constexpr TDVDataFlags EditorClearedFlags = dvflUseJumps | 0x008;

// Registered on the first call only; later calls return the same format number from the
// function-local static.
uint16_t DVFClipboardFormat()
{
    static const uint16_t Format = RegisterClipboardFormat("DocView Format");
    return Format;
}

uint16_t RTFClipboardFormat()
{
    static const uint16_t Format = RegisterClipboardFormat("Rich Text Format");
    return Format;
}

uint16_t HTMLClipboardFormat()
{
    static const uint16_t Format = RegisterClipboardFormat("HTML Format");
    return Format;
}

// Ctrl+Z without Alt, or Alt+Backspace. Shift is left out here, because the two callers below use
// it to tell undo (no Shift) from redo (Shift), so Ctrl+Shift+Z and Alt+Shift+Backspace both redo.
bool IsUndoKey(uint16_t Key, TShiftState Shift)
{
    return (Key == 'Z' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) ||
           (Key == VK_BACK && Shift.Contains(ssAlt));
}

bool IsUndoShortcut(uint16_t Key, TShiftState Shift)
{
    return IsUndoKey(Key, Shift) && !Shift.Contains(ssShift);
}

bool IsRedoShortcut(uint16_t Key, TShiftState Shift)
{
    return IsUndoKey(Key, Shift) && Shift.Contains(ssShift);
}

// Keys that change nothing in the document and keep the selection.
bool IsInertKey(uint16_t Key)
{
    // The listed keys and the whole range F1 to F24 count as inert.
    switch (Key) {
    case VK_SHIFT:
    case VK_MENU:
    case VK_PAUSE:
    case VK_CAPITAL:
    case VK_ESCAPE:
    case VK_SNAPSHOT:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return Key >= VK_F1 && Key <= VK_F24;
    }
}

// Eight navigation keys map to caret moves. On false, Move is left as it was, so callers read it
// only after a true result.
bool MovementOfKey(uint16_t Key, TDVCaretMove& Move)
{
    switch (Key) {
    case VK_PRIOR:
        Move = dvcmPageUp;
        return true;
    case VK_NEXT:
        Move = dvcmPageDown;
        return true;
    case VK_END:
        Move = dvcmEnd;
        return true;
    case VK_HOME:
        Move = dvcmHome;
        return true;
    case VK_LEFT:
        Move = dvcmLeft;
        return true;
    case VK_UP:
        Move = dvcmUp;
        return true;
    case VK_RIGHT:
        Move = dvcmRight;
        return true;
    case VK_DOWN:
        Move = dvcmDown;
        return true;
    default:
        return false;
    }
}

// The character set of a keyboard language (the languages a locale names).
TFontCharset CharsetOfLocale(const QLocale& Locale)
{
    // Languages not listed, English among them, give ANSI_CHARSET.
    switch (Locale.language()) {
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian:
        return EASTEUROPE_CHARSET;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Serbian:
        return RUSSIAN_CHARSET;
    case QLocale::Greek:
        return GREEK_CHARSET;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return TURKISH_CHARSET;
    case QLocale::Hebrew:
        return HEBREW_CHARSET;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return ARABIC_CHARSET;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return BALTIC_CHARSET;
    case QLocale::Vietnamese:
        return VIETNAMESE_CHARSET;
    case QLocale::Thai:
        return THAI_CHARSET;
    case QLocale::Japanese:
        return SHIFTJIS_CHARSET;
    case QLocale::Korean:
        return HANGEUL_CHARSET;
    case QLocale::Chinese:
        // Chinese is split by script: only the traditional script gives Big5; simplified or any
        // other script gives GB2312.
        return Locale.script() == QLocale::TraditionalChineseScript ? CHINESEBIG5_CHARSET : GB2312_CHARSET;
    default:
        return ANSI_CHARSET;
    }
}

// Leaves group mode when the insertion ends, also by an exception.
class TGroupModeScope {
public:
    // Holds a reference to the data, so the data must outlive the scope object.
    explicit TGroupModeScope(TDVEditDVData& Data) : FData(Data) {}
    ~TGroupModeScope()
    {
        // Runs only while not released: Insertion releases it on success because EndInsertion ends
        // group mode itself, and InsertReadStream never releases it, so there it ends group mode
        // on both the normal and the throwing path.
        if (FActive)
            FData.SetGroupMode(false);
    }
    void Release() { FActive = false; }
    TGroupModeScope(const TGroupModeScope&) = delete;
    TGroupModeScope& operator=(const TGroupModeScope&) = delete;

private:
    TDVEditDVData& FData;
    bool FActive = true;
};

} // namespace

// ----- The input method -----

// Connects the editor to Qt's input method: commit strings are inserted as two-byte text, the caret
// rectangle and the current text style's font answer the queries, a new input locale is the
// keyboard language.
class TEditorInputMethod : public QObject {
public:
    // The connection has this object as its context, so Qt drops it when this object is destroyed.
    explicit TEditorInputMethod(TCustomDocViewEdit& Editor) : FEditor(Editor)
    {
        if (QInputMethod* Method = QGuiApplication::inputMethod())
            QObject::connect(Method, &QInputMethod::localeChanged, this, [this] { LocaleChanged(); });
    }

    // A null widget is ignored. The widget gets input-method events, and this object filters them
    // before the widget sees them.
    void Attach(QWidget* Widget)
    {
        if (!Widget)
            return;
        Widget->setAttribute(Qt::WA_InputMethodEnabled, true);
        Widget->installEventFilter(this);
    }

    // Without an input method, the default QLocale decides the charset.
    static TFontCharset CurrentCharset()
    {
        QInputMethod* Method = QGuiApplication::inputMethod();
        return CharsetOfLocale(Method ? Method->locale() : QLocale());
    }

protected:
    // Only the two input-method event types are consumed (true); every other event goes on to the
    // widget (false).
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        try {
            switch (Event->type()) {
            case QEvent::InputMethod:
                Commit(*static_cast<QInputMethodEvent*>(Event));
                return true;
            case QEvent::InputMethodQuery:
                Answer(*static_cast<QInputMethodQueryEvent*>(Event));
                return true;
            default:
                return false;
            }
        } catch (...) {
            // Nothing may escape into Qt's event dispatch.
            Application->HandleException(&FEditor);
            return true;
        }
    }

private:
    // Only the commit string is used; the event is accepted even when it is empty, and an empty
    // commit inserts nothing.
    void Commit(QInputMethodEvent& Event)
    {
        const std::u16string Text = Event.commitString().toStdU16String();
        Event.accept();
        if (Text.empty())
            return;
        FEditor.CommitComposition(Text);
    }

    // Each query flag is answered on its own. The caret's edges become a position plus size: Left
    // 10, Top 20, Right 11, Bottom 38 gives QRect(10, 20, 1, 18). The font family is converted
    // from code page 1250 to UTF-8, and a size of zero or less becomes 10 points.
    void Answer(QInputMethodQueryEvent& Event)
    {
        const Qt::InputMethodQueries Queries = Event.queries();
        if (Queries.testFlag(Qt::ImEnabled))
            Event.setValue(Qt::ImEnabled, !FEditor.ReadOnly());
        if (Queries.testFlag(Qt::ImCursorRectangle)) {
            const TRect Caret = FEditor.CaretClientRect();
            Event.setValue(Qt::ImCursorRectangle,
                           QRect(Caret.Left, Caret.Top, Caret.Right - Caret.Left, Caret.Bottom - Caret.Top));
        }
        if (Queries.testFlag(Qt::ImFont)) {
            QFont Font;
            if (const TFontInfo* Info = FEditor.CurrentTextStyle()) {
                Font.setFamily(QString::fromStdString(Cp1250ToUtf8(Info->FontName())));
                Font.setPointSize(Info->Size() > 0 ? Info->Size() : 10);
            }
            Event.setValue(Qt::ImFont, Font);
        }
        if (Queries.testFlag(Qt::ImHints))
            Event.setValue(Qt::ImHints, static_cast<int>(Qt::ImhMultiLine));
        Event.accept();
    }

    // The charset travels as WParam of WM_INPUTLANGCHANGE, which Dispatch passes to
    // KeyboardLanguageChanged. Nothing is sent before the control has a handle.
    void LocaleChanged()
    {
        if (FEditor.HandleAllocated())
            FEditor.Perform(WM_INPUTLANGCHANGE, CurrentCharset(), 0);
    }

    // The editor owns this object through FInputMethod and resets it in its destructor, so the
    // reference stays valid for the object's whole life.
    TCustomDocViewEdit& FEditor;
};

// ----- Creation -----

TCustomDocViewEdit::TCustomDocViewEdit(TComponent* AOwner)
    : TCustomDocViewEdit(AOwner,
                         [](TCustomDocView& Owner) { return std::make_unique<TDVEditDVData>(&Owner); })
{
}

// The flags clear EditorClearedFlags and add dvflJumpsWhileSaving. The base class's
// SetTabNavigation is called directly, bypassing this class's override. The input method is made
// last, after the data and options are set.
TCustomDocViewEdit::TCustomDocViewEdit(TComponent* AOwner, const TDVDataMaker& MakeData)
    : TCustomDocView(AOwner, MakeData)
{
    SetCursor(crIBeam);
    // The caret moves the view; the keys do not scroll it by themselves.
    KeyboardScroll = false;
    DVDataFlags = static_cast<TDVDataFlags>((DVDataFlags & ~EditorClearedFlags) | dvflJumpsWhileSaving);
    TCustomDocView::SetTabNavigation(dvtnNone);
    SetOptions(Options() + dvoClearTagOnStyleApp);
    SetUndoLimit(-1);
    FInputMethod = std::make_unique<TEditorInputMethod>(*this);
}

// FDestroying is set first so that style-change callbacks and focus loss during teardown do
// nothing; the input method goes before the remaining members.
TCustomDocViewEdit::~TCustomDocViewEdit()
{
    FDestroying = true;
    FInputMethod.reset();
}

// KeepVScrollBar must be set before the base creates the first scroll range, and the input method
// is attached after the base call, once Widget() exists.
void TCustomDocViewEdit::CreateWindowHandleDone()
{
    // Before the first scroll range is set.
    KeepVScrollBar = true;
    TCustomDocView::CreateWindowHandleDone();
    FInputMethod->Attach(Widget());
}

// ----- Properties -----

void TCustomDocViewEdit::SetReadOnly(bool Value)
{
    // A read-only editor stays in hyperlink mode, so jumps work without Control; KeyUp leaves that
    // mode alone while read-only. The caret is refreshed in the innermost editor, and only when it
    // stands on a draw item.
    FReadOnly = Value;
    if (Value)
        Data().EnterHyperlinkMode(true);
    else
        Data().LeaveHyperlinkMode();
    TCustomDocViewEdit* Editor = InnermostEditor();
    if (Editor->Data().CaretDrawItemNo >= 0)
        Editor->Data().UpdateCaret(false, false, true);
    Invalidate();
}

// Only the bits inside DVEditorOptionMask are reported.
TDVOptions TCustomDocViewEdit::EditorOptions() const
{
    return Options() * DVEditorOptionMask;
}

void TCustomDocViewEdit::SetEditorOptions(TDVOptions Value)
{
    // Replaces only the masked bits: options outside the mask keep their values, and bits of Value
    // outside the mask are dropped.
    SetOptions((Options() - DVEditorOptionMask) + (Value * DVEditorOptionMask));
}

int32_t TCustomDocViewEdit::UndoLimit() const
{
    return Data().UndoList()->Limit;
}

void TCustomDocViewEdit::SetUndoLimit(int32_t Value)
{
    Data().UndoList()->Limit = Value;
}

void TCustomDocViewEdit::SetTabNavigation(TDVTabNavigationType Value)
{
    // Any value other than dvtnNone throws, so an editor never navigates by Tab.
    if (Value != dvtnNone)
        throw EDocViewError(ResourceStrings::SDVNotSupportedInEditor);
    TCustomDocView::SetTabNavigation(Value);
}

int32_t TCustomDocViewEdit::CurTextStyleNo() const
{
    // InnermostEditor is not const, hence the cast; the number comes from the innermost editor, so
    // a cell being edited reports its own style.
    return const_cast<TCustomDocViewEdit*>(this)->InnermostEditor()->Data().CurTextStyleNo();
}

void TCustomDocViewEdit::SetCurTextStyleNo(int32_t Value)
{
    InnermostEditor()->Data().SetCurTextStyleNo(Value);
}

int32_t TCustomDocViewEdit::CurParaStyleNo() const
{
    return const_cast<TCustomDocViewEdit*>(this)->InnermostEditor()->Data().CurParaStyleNo();
}

void TCustomDocViewEdit::SetCurParaStyleNo(int32_t Value)
{
    InnermostEditor()->Data().SetCurParaStyleNo(Value);
}

const TFontInfo* TCustomDocViewEdit::CurrentTextStyle() const
{
    TDVStyle* Sheet = Style();
    const int32_t StyleNo = CurTextStyleNo();
    // Null without a style sheet or for a number out of range, such as -1 or the count of text
    // styles.
    if (!Sheet || StyleNo < 0 || StyleNo >= Sheet->TextStyles()->Count())
        return nullptr;
    return Sheet->TextStyles()->Items(StyleNo);
}

bool TCustomDocViewEdit::IsCurrentStyleUnicode() const
{
    const TFontInfo* Info = CurrentTextStyle();
    return Info && Info->Unicode();
}

// ----- What the data reports -----

void TCustomDocViewEdit::CurTextStyleChanged()
{
    // Silent without a style sheet and during any teardown, so handlers never see a half-destroyed
    // editor.
    if (Style() && !FDestroying && !ComponentState().Contains(csDestroying) && OnCurTextStyleChanged)
        OnCurTextStyleChanged(this);
}

void TCustomDocViewEdit::CurParaStyleChanged()
{
    if (Style() && !FDestroying && !ComponentState().Contains(csDestroying) && OnCurParaStyleChanged)
        OnCurParaStyleChanged(this);
}

void TCustomDocViewEdit::CaretMoved()
{
    // Suppressed while ChangesLock is nonzero.
    if (ChangesLock == 0 && OnCaretMove)
        OnCaretMove(this);
}

void TCustomDocViewEdit::DocumentChanged()
{
    // Setting the flag first tells EndInsertion that the change was already reported.
    FChangeNotified = true;
    Change(true);
}

// ----- Central checks -----

bool TCustomDocViewEdit::BeforeChange(bool ForTyping)
{
    // A table finishing a drag of its borders makes its change while it still has the mouse, so an
    // item's mouse capture does not refuse changes here.
    (void)ForTyping;
    // ForTyping has no effect. Read-only or no style sheet refuses with a beep. Otherwise an item
    // is made to exist so the edit has a place, and OnChanging fires unless changes are locked.
    if (FReadOnly || !Style()) {
        Beep();
        return false;
    }
    Data().EnsureItemExists();
    if (ChangesLock == 0 && OnChanging)
        OnChanging(this);
    return true;
}

void TCustomDocViewEdit::Change(bool ClearRedo)
{
    // Undo and redo pass ClearRedo false, so the redo list survives them; every other change
    // clears it.
    Modified = true;
    ClearSoftPageBreaks();
    Data().LeaveHyperlinkMode();
    if (ClearRedo)
        Data().RedoList()->Clear();
    if (ChangesLock == 0 && OnChange)
        OnChange(this);
}

bool TCustomDocViewEdit::BeginInsertion()
{
    // The undo sequence is begun before group mode and the deletion, so deleting the selection and
    // the insertion undo as one group. FChangeNotified is reset before the deletion so that a
    // change the deletion reports counts. The text style is saved and put back because deleting
    // the selection can move the caret into text of another style.
    if (Data().PartialSelectedItem() || !InnermostEditor()->Data().CanChangeSelection() ||
        !BeforeChange(false)) {
        Beep();
        return false;
    }
    Data().BeginUndoSequence(gkInsert, true);
    Data().SetGroupMode(true);
    FChangeNotified = false;
    const int32_t SavedStyleNo = Data().CurTextStyleNo();
    Data().DeleteSelection();
    Data().SetCurTextStyleNo(SavedStyleNo);
    return true;
}

void TCustomDocViewEdit::EndInsertion()
{
    Data().SetGroupMode(false);
    Invalidate();
    // The data reported its change already when it made one.
    if (!FChangeNotified)
        Change(true);
}

// Result stays false when BeginInsertion refuses. If Insert throws, the scope ends group mode and
// EndInsertion is skipped; on success the scope is released and EndInsertion ends group mode and
// reports the change.
template <class F> bool TCustomDocViewEdit::Insertion(F&& Insert)
{
    bool Result = false;
    RunCommand([&] {
        if (!BeginInsertion())
            return;
        TGroupModeScope GroupMode(Data());
        Result = Insert();
        GroupMode.Release();
        EndInsertion();
    });
    return Result;
}

// ----- Editing commands -----

TCustomDocViewEdit* TCustomDocViewEdit::InplaceEditor() const
{
    // Null when there is no in-place editor or it is not an editor of this class.
    return dynamic_cast<TCustomDocViewEdit*>(GetInplaceEditor());
}

TCustomDocViewEdit* TCustomDocViewEdit::InnermostEditor()
{
    // Follows the chain of in-place editors; returns this when there is none.
    TCustomDocViewEdit* Editor = this;
    while (TCustomDocViewEdit* Nested = Editor->InplaceEditor())
        Editor = Nested;
    return Editor;
}

void TCustomDocViewEdit::InsertText(const std::string& Text, bool CaretBefore)
{
    // Forwarded to the nested editor, which forwards again, so the text lands in the innermost
    // cell.
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->InsertText(Text, CaretBefore);
        return;
    }
    Insertion([&] { return Data().InsertTextAtCaret(Text, CaretBefore); });
}

void TCustomDocViewEdit::InsertTextW(const std::u16string& Text)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->InsertTextW(Text);
        return;
    }
    // The switch is tried first. If the style is still 8-bit, the text makes a round trip through
    // the style's code page, and any character the trip changes refuses the whole insertion: a
    // letter absent from the code page makes the two strings differ, so the user hears a beep and
    // nothing is inserted.
    SwitchToUnicodeStyle();
    // An 8-bit style gets no "?" for characters its code page cannot hold.
    if (!IsCurrentStyleUnicode()) {
        const uint32_t CodePage = Data().GetStyleCodePage(Data().CurTextStyleNo());
        if (CodePageToUnicode(UnicodeToCodePage(Text, CodePage), CodePage) != Text) {
            Beep();
            return;
        }
    }
    Insertion([&] { return Data().InsertTextWAtCaret(Text, false); });
}

bool TCustomDocViewEdit::InsertPicture(const std::string& Name, std::unique_ptr<TGraphic> Graphic,
                                       TDVVAlign VAlign)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor())
        return Nested->InsertPicture(Name, std::move(Graphic), VAlign);
    return Insertion([&] {
        auto* Item = new TDVGraphicItemInfo(&Data(), std::move(Graphic), VAlign);
        // The palette data is set before the item is inserted and formatted.
        Item->UpdatePaletteInfo(DoInPaletteMode(), false, nullptr, nullptr);
        return Data().InsertItemAtCaretAndFormat(Item, Name, false, false);
    });
}

bool TCustomDocViewEdit::InsertDVFFromStream(TStream& Stream)
{
    return InsertReadStream(Stream, false);
}

bool TCustomDocViewEdit::InsertRTFFromStream(TStream& Stream)
{
    return InsertReadStream(Stream, true);
}

// Unlike Insertion, BeforeChange runs before the selection checks and nothing calls Change here;
// the group-mode scope ends group mode when the lambda finishes or throws, and the view is
// repainted afterwards in either case.
bool TCustomDocViewEdit::InsertReadStream(TStream& Stream, bool Rtf)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor())
        return Nested->InsertReadStream(Stream, Rtf);
    if (!BeforeChange(false))
        return false;
    if (Data().PartialSelectedItem() || !Data().CanChangeSelection()) {
        Beep();
        return false;
    }
    bool Result = false;
    RunCommand([&] {
        Data().BeginUndoSequence(gkInsert, true);
        Data().SetGroupMode(true);
        TGroupModeScope GroupMode(Data());
        Data().DeleteSelection();
        Result = Rtf ? Data().InsertRTFAtCaret(Stream) : Data().InsertDVFAtCaret(Stream);
    });
    Invalidate();
    return Result;
}

void TCustomDocViewEdit::ApplyParaStyle(int32_t ParaNo)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->ApplyParaStyle(ParaNo);
        return;
    }
    if (!BeforeChange(false))
        return;
    RunCommand([&] {
        // Each paragraph-style application begins its own undo group.
        Data().BeginUndoSequence(gkParaStyle, true);
        Data().ApplyParaStyleAtCaret(ParaNo);
    });
}

TDVEditDVData::TDVStyleConversion TCustomDocViewEdit::ConversionBy(const TDVStyleConversionEvent& Event)
{
    // The function holds Event by reference, so it may be called only while that event member
    // exists; here it is used only inside the one RunCommand call.
    return [this, &Event](int32_t StyleNo, int32_t UserData, bool AppliedToText, int32_t& NewStyleNo) {
        Event(this, StyleNo, UserData, AppliedToText, NewStyleNo);
    };
}

void TCustomDocViewEdit::ApplyStyleConversion(int32_t UserData)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->ApplyStyleConversion(UserData);
        return;
    }
    if (!OnStyleConversion || !BeforeChange(false))
        return;
    // No undo sequence is begun here, unlike the paragraph form below; without an
    // OnStyleConversion handler the command does nothing.
    RunCommand([&] { Data().ApplyTextStyleConversion(UserData, ConversionBy(OnStyleConversion)); });
}

void TCustomDocViewEdit::ApplyParaStyleConversion(int32_t UserData)
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->ApplyParaStyleConversion(UserData);
        return;
    }
    if (!OnParaStyleConversion || !BeforeChange(false))
        return;
    RunCommand([&] {
        Data().BeginUndoSequence(gkParaStyle, true);
        Data().ApplyParaStyleAtCaret(0, UserData, true, ConversionBy(OnParaStyleConversion));
    });
}

void TCustomDocViewEdit::DeleteSelection()
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->DeleteSelection();
        return;
    }
    if (!BeforeChange(false))
        return;
    // Read before the deletion, so the repaint happens only when something was selected.
    const bool Selected = Data().SelectionExists(false, true);
    RunCommand([&] { Data().DeleteSelection(); });
    if (Selected)
        Invalidate();
}

void TCustomDocViewEdit::CutSelection()
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->CutSelection();
        return;
    }
    // The selection is deleted only after CopyDefault succeeds, so a failed copy leaves the text
    // in place.
    if (BeforeChange(false) && CopyDefault())
        DeleteSelection();
}

TCustomDVItemInfo* TCustomDocViewEdit::GetCurrentItem()
{
    // Null when the innermost editor reports no caret item (a negative number).
    TCustomDocViewEdit* Editor = InnermostEditor();
    const int32_t ItemNo = Editor->Data().GetCaretItemNo();
    return ItemNo >= 0 ? Editor->GetItem(ItemNo) : nullptr;
}

int32_t TCustomDocViewEdit::GetCaretItemNo()
{
    // Reads this editor's data, not the innermost editor's, unlike GetCurrentItem.
    return Data().GetCaretItemNo();
}

int32_t TCustomDocViewEdit::GetCaretItemOffs()
{
    return Data().GetCaretItemOffs();
}

void TCustomDocViewEdit::SetUndoGroupMode(bool On)
{
    Data().SetGroupMode(On);
}

void TCustomDocViewEdit::AssignEvents(const TCustomDocViewEdit* Source)
{
    // The base events plus the six events this class adds.
    TCustomDocView::AssignEvents(Source);
    OnStyleConversion = Source->OnStyleConversion;
    OnParaStyleConversion = Source->OnParaStyleConversion;
    OnPaste = Source->OnPaste;
    OnCurParaStyleChanged = Source->OnCurParaStyleChanged;
    OnCurTextStyleChanged = Source->OnCurTextStyleChanged;
    OnCaretMove = Source->OnCaretMove;
}

// ----- Undo and redo -----

void TCustomDocViewEdit::Undo()
{
    UndoOrRedo(false);
}

void TCustomDocViewEdit::Redo()
{
    UndoOrRedo(true);
}

// A read-only editor only beeps. With a nested editor that can act, the command goes down.
// Otherwise, if this level has a group, a message is posted so the cell editor is destroyed first
// and the undo runs later in Dispatch; a nested editor with nothing to do at either level gives no
// beep. Change(false) keeps the redo list and runs even when the group throws.
void TCustomDocViewEdit::UndoOrRedo(bool Redo)
{
    if (FReadOnly) {
        Beep();
        return;
    }
    TDVUndoList& List = Redo ? *Data().RedoList() : *Data().UndoList();
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        if (Redo ? Nested->CanRedo() : Nested->CanUndo()) {
            Nested->UndoOrRedo(Redo);
        } else if (List.GroupCount() > 0) {
            // The cell editor closes first, after this message.
            PostMessage(Handle(), Redo ? WM_DVHOSTREDO : WM_DVHOSTUNDO, 0, 0);
        }
    } else if (List.GroupCount() > 0) {
        // A group that fails part of the way has changed the document all the same.
        try {
            if (Redo)
                List.RedoLastGroup(Data());
            else
                List.UndoLastGroup(Data());
        } catch (...) {
            Change(false);
            throw;
        }
        Change(false);
    } else {
        Beep();
    }
    if (Showing() && CanFocus())
        SetFocus();
}

bool TCustomDocViewEdit::CanUndo()
{
    // True if the nested chain can undo; otherwise only this level's groups count.
    if (TCustomDocViewEdit* Nested = InplaceEditor(); Nested && Nested->CanUndo())
        return true;
    return Data().UndoList()->GroupCount() > 0;
}

bool TCustomDocViewEdit::CanRedo()
{
    if (TCustomDocViewEdit* Nested = InplaceEditor(); Nested && Nested->CanRedo())
        return true;
    return Data().RedoList()->GroupCount() > 0;
}

void TCustomDocViewEdit::ClearUndo()
{
    // Clears the nested editor's history and then this level's.
    if (TCustomDocViewEdit* Nested = InplaceEditor())
        Nested->ClearUndo();
    Data().ClearUndo();
}

// ----- Keys -----

void TCustomDocViewEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The order matters: unwanted Return, then undo and redo shortcuts, then the base class, which
    // may consume the key by zeroing it, then PrepareKey; RunKey sees only keys PrepareKey passes
    // on.
    Data().EnsureItemExists();
    if (Key == VK_RETURN && EditorOptions().Contains(dvoDoNotWantReturns)) {
        // The character stage follows key-down only when the key is left: the refusal beeps here.
        Beep();
        Key = 0;
        return;
    }
    if (IsUndoShortcut(Key, Shift) || IsRedoShortcut(Key, Shift)) {
        UndoOrRedo(IsRedoShortcut(Key, Shift));
        Key = 0;
        return;
    }
    TCustomDocView::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    if (!PrepareKey(Key, Shift) || Key == 0)
        return;
    RunKey(Key, Shift);
}

// True means RunKey must still handle the key. Backspace and Delete with a selection delete it (or
// cut, for a cut shortcut) and stop; without one they go on. Control enters hyperlink mode only
// when dvoCtrlJumps is set and jumps are not already on. Copy is swallowed, cut and paste become
// messages, Alt, Ctrl and Insert combinations stop except Tab, and any other key deletes the
// selection before typing.
bool TCustomDocViewEdit::PrepareKey(uint16_t& Key, TShiftState Shift)
{
    TDVCaretMove Move;
    const bool Selected = Data().SelectionExists(false, true);
    if (Key == VK_BACK || Key == VK_DELETE) {
        if (!BeforeChange(false))
            return false;
        if (!Selected)
            return true;
        if (IsCutShortcut(Shift, Key))
            Perform(WM_CUT);
        else
            RunCommand([&] { Data().DeleteSelection(); });
        Key = 0;
        Invalidate();
        return false;
    }
    if (IsInertKey(Key))
        return false;
    if (Key == VK_CONTROL) {
        if (EditorOptions().Contains(dvoCtrlJumps) && !(DVDataFlags & dvflUseJumps)) {
            Data().EnterHyperlinkMode();
            GenerateMouseMove();
        }
        return false;
    }
    if (MovementOfKey(Key, Move))
        return true;
    if (IsCopyShortcut(Shift, Key)) {
        Key = 0;
        return false;
    }
    if (IsCutShortcut(Shift, Key) || IsPasteShortcut(Shift, Key)) {
        Perform(IsCutShortcut(Shift, Key) ? WM_CUT : WM_PASTE);
        Key = 0;
        return false;
    }
    if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key == VK_INSERT)
        return Key == VK_TAB;
    if (Selected) {
        if (!BeforeChange(false))
            return false;
        RunCommand([&] { Data().DeleteSelection(); });
    }
    return true;
}

// Repaints when a selection existed before or after the move, so both making one with Shift+Right
// and collapsing one show up. OnCaretGetOut fires only when MoveCaret reports a direction.
void TCustomDocViewEdit::RunKey(uint16_t& Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    TDVCaretMove Move;
    if (MovementOfKey(Key, Move)) {
        const bool WasSelected = Data().SelectionExists(false, true);
        const std::optional<TDVGetOutDirection> Direction =
            Data().MoveCaret(Move, Shift.Contains(ssShift), Ctrl);
        if (Direction && OnCaretGetOut)
            OnCaretGetOut(this, *Direction);
        if (WasSelected || Data().SelectionExists(false, true))
            Invalidate();
        return;
    }
    switch (Key) {
    case VK_BACK:
        if (BeforeChange(false))
            RunCommand([&] { Data().BackspaceKey(Ctrl); });
        Key = 0;
        break;
    case VK_DELETE:
        if (BeforeChange(false))
            RunCommand([&] { Data().DeleteForwardKey(Ctrl); });
        Key = 0;
        break;
    case VK_TAB:
        // Ctrl+Tab becomes a posted tab character, which KeyPress turns into spaces; a plain Tab
        // is left unchanged.
        if (Ctrl) {
            PostMessage(Handle(), WM_CHAR, '\t', 0);
            Key = 0;
        }
        break;
    case VK_RETURN:
        // Shift+Return is swallowed silently when that option is set; a plain Return was already
        // refused in KeyDown.
        if (Shift.Contains(ssShift) && EditorOptions().Contains(dvoDoNotWantShiftReturns)) {
            Key = 0;
            break;
        }
        if (BeforeChange(false))
            RunCommand([&] { Data().EnterKey(Shift.Contains(ssShift)); });
        Invalidate();
        Key = 0;
        break;
    default:
        break;
    }
}

void TCustomDocViewEdit::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TCustomDocView::KeyUp(Key, Shift);
    // While read-only, hyperlink mode stays on after Control is released.
    if (Key == VK_CONTROL && Data().HyperlinkMode() && !FReadOnly) {
        Data().LeaveHyperlinkMode();
        GenerateMouseMove();
    }
}

void TCustomDocViewEdit::KeyPress(char& Key)
{
    // Unsigned, so codes from 128 up are not taken for control characters.
    const auto Code = static_cast<uint8_t>(Key);
    if (Code == '\r' && EditorOptions().Contains(dvoDoNotWantReturns)) {
        Beep();
        Key = 0;
        return;
    }
    // Control characters other than Tab, and DEL, go to the base class without inserting anything.
    if ((Code <= 31 && Code != '\t') || Code == 127) {
        TCustomDocView::KeyPress(Key);
        return;
    }
    if (!BeforeChange(true)) {
        Key = 0;
        return;
    }
    TCustomDocView::KeyPress(Key);
    if (Key == 0)
        return;
    if (Key == '\t') {
        TDVStyle* Sheet = Style();
        // A tab becomes SpacesInTab blanks, or 8 without a style sheet.
        InsertText(std::string(Sheet ? Sheet->SpacesInTab() : 8, ' '), false);
    } else {
        // The byte is read as code page 1250; an empty conversion types "?".
        const std::u16string Wide = Cp1250ToUnicode(std::string(1, Key));
        TypeCharacter(Wide.empty() ? u'?' : Wide[0]);
    }
    Key = 0;
}

void TCustomDocViewEdit::TypeUnicodeCharacter(char32_t Char)
{
    // Only characters of the basic plane are one unit the data can type.
    if (Char < 0x20 || Char == 0x7F || Char >= 0x10000) {
        if (Char >= 0x10000)
            InsertTextW(std::u16string{static_cast<char16_t>(0xD800 + ((Char - 0x10000) >> 10)),
                                       static_cast<char16_t>(0xDC00 + ((Char - 0x10000) & 0x3FF))});
        return;
    }
    if (!BeforeChange(true))
        return;
    TypeCharacter(static_cast<char16_t>(Char));
}

void TCustomDocViewEdit::TypeCharacter(char16_t Char)
{
    // Works on the innermost editor's data; the selection is deleted in one command and the
    // character typed in a second.
    TCustomDocViewEdit* Editor = InnermostEditor();
    TDVEditDVData& Target = Editor->Data();
    if (Target.SelectionExists(false, true))
        RunCommand([&] { Target.DeleteSelection(); });
    RunCommand([&] { Target.TypeChar(Char); });
}

void TCustomDocViewEdit::SwitchToUnicodeStyle()
{
    TDVStyle* Sheet = Style();
    if (!Sheet || IsCurrentStyleUnicode())
        return;
    const int32_t UnicodeStyle = Sheet->DefUnicodeStyle();
    // The current style is kept when the default Unicode style is out of range or is not Unicode.
    if (UnicodeStyle >= 0 && UnicodeStyle < Sheet->TextStyles()->Count() &&
        Sheet->TextStyles()->Items(UnicodeStyle)->Unicode())
        SetCurTextStyleNo(UnicodeStyle);
}

void TCustomDocViewEdit::CommitComposition(const std::u16string& Text)
{
    // Cut at the first NUL; without one, find returns npos and the whole text is kept.
    const std::u16string Result = Text.substr(0, Text.find(u'\0'));
    if (Result.empty() || !BeforeChange(true))
        return;
    InsertTextW(Result);
}

TRect TCustomDocViewEdit::CaretClientRect()
{
    TDVEditDVData& Target = Data();
    const TDVCharPos* Stop = Target.CaretStop();
    // Without a valid caret stop the rectangle is one pixel wide and zero high at the origin.
    if (!Stop || Stop->DrawItemNo < 0 || Stop->DrawItemNo >= Target.DrawItems.Count())
        return Rect(0, 0, 1, 0);
    const TDVDrawLineInfo* Line = Target.DrawItems[Stop->DrawItemNo];
    // Where the system caret stands: one pixel above the line and two pixels taller, at most 1000.
    const int32_t X = Stop->X + Stop->Adjust - 1 - Target.GetHOffs();
    const int32_t Top = Line->Top - 1 - Target.GetVOffs();
    return Rect(X, Top, X + 1, Top + std::min(Line->Height + 2, 1000));
}

void TCustomDocViewEdit::ShowCaretInPlace()
{
    // Only EDocViewError is swallowed; any other exception propagates.
    try {
        Data().UpdateCaret(false, false, true);
    } catch (const EDocViewError&) {
        // The caret was put back at the document's start; focus and scrolling go on.
    }
}

void TCustomDocViewEdit::GenerateMouseMove()
{
    TPoint Cursor;
    // Nothing is sent without a handle, when the pointer position is unknown, or when the pointer
    // lies outside the client area.
    if (!HandleAllocated() || !GetCursorPos(Cursor))
        return;
    const TPoint Client = ScreenToClient(Cursor);
    const TRect Area = ClientRect();
    if (Client.X < Area.Left || Client.Y < Area.Top || Client.X >= Area.Right || Client.Y >= Area.Bottom)
        return;
    WPARAM Keys = 0;
    // A negative key state means the key is down, so the synthetic move carries the current Shift
    // and Control state.
    if (GetKeyState(VK_SHIFT) < 0)
        Keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        Keys |= MK_CONTROL;
    Perform(WM_MOUSEMOVE, Keys, PointToLParam(Client));
}

void TCustomDocViewEdit::DoVScrolled()
{
    // The caret is redrawn at its new client position only when there is one.
    TCustomDocView::DoVScrolled();
    if (Data().CaretDrawItemNo >= 0)
        ShowCaretInPlace();
    // What lies under the mouse pointer changed.
    GenerateMouseMove();
}

void TCustomDocViewEdit::DoHScrolled()
{
    TCustomDocView::DoHScrolled();
    if (Data().CaretDrawItemNo >= 0)
        ShowCaretInPlace();
    // What lies under the mouse pointer changed.
    GenerateMouseMove();
}

// ----- Clipboard -----

bool TCustomDocViewEdit::ClipboardHas(uint16_t Format) const
{
    // A clipboard that raises an Exception counts as not having the format.
    try {
        return Clipboard()->HasFormat(Format);
    } catch (const Exception&) {
        return false;
    }
}

bool TCustomDocViewEdit::CanPaste()
{
    // HTML alone does not make the clipboard pasteable.
    for (const uint16_t Format : {CF_TEXT, CF_UNICODETEXT, CF_BITMAP, CF_METAFILEPICT})
        if (ClipboardHas(Format))
            return true;
    return ClipboardHas(RTFClipboardFormat()) || ClipboardHas(DVFClipboardFormat());
}

LRESULT TCustomDocViewEdit::CanPasteFormat(WPARAM Format)
{
    if (FReadOnly)
        return 0;
    // Format 0 asks about any pasteable format; read-only always answers 0.
    if (Format == 0)
        return CanPaste() ? 1 : 0;
    const bool Known = Format == CF_TEXT || Format == CF_BITMAP || Format == CF_METAFILEPICT ||
                       Format == CF_UNICODETEXT || Format == RTFClipboardFormat() ||
                       Format == DVFClipboardFormat();
    return Known && ClipboardHas(static_cast<uint16_t>(Format)) ? 1 : 0;
}

void TCustomDocViewEdit::Paste()
{
    if (TCustomDocViewEdit* Nested = InplaceEditor()) {
        Nested->Paste();
        return;
    }
    if (!BeforeChange(false))
        return;
    // OnPaste can set DoDefault to false and do the paste itself.
    bool DoDefault = true;
    if (OnPaste)
        OnPaste(this, DoDefault);
    if (!DoDefault)
        return;
    try {
        // DVF first, then RTF, then Unicode text, 8-bit text, bitmap. Unicode text goes in as
        // 8-bit text when the current style is 8-bit and CF_TEXT is also present.
        if (ClipboardHas(DVFClipboardFormat()))
            PasteDVF();
        else if (ClipboardHas(RTFClipboardFormat()))
            PasteRTF();
        else if (ClipboardHas(CF_UNICODETEXT))
            (!IsCurrentStyleUnicode() && ClipboardHas(CF_TEXT)) ? PasteText() : PasteTextW();
        else if (ClipboardHas(CF_TEXT))
            PasteText();
        else if (ClipboardHas(CF_BITMAP))
            PasteBitmap();
    } catch (const std::exception&) {
        Beep();
    }
}

bool TCustomDocViewEdit::PasteDVF()
{
    const std::string Block = Clipboard()->GetAsBytes(DVFClipboardFormat());
    std::string_view DVF;
    // A block that cannot be unwrapped refuses with a beep and inserts nothing.
    if (!DVFFromClipboardBlock(Block, DVF)) {
        Beep();
        return false;
    }
    TMemoryStream Stream{std::string(DVF)};
    return InsertDVFFromStream(Stream);
}

bool TCustomDocViewEdit::PasteRTF()
{
    TDVRTFReading* Reading = GetRTFReadProperties();
    if (!Reading) {
        Beep();
        return false;
    }
    TMemoryStream Stream{Clipboard()->GetAsBytes(RTFClipboardFormat())};
    // The reader keeps this base path only during the insertion: it is cleared on return and
    // before an exception is rethrown.
    Reading->BasePath = GetClipboardBasePath();
    bool Result = false;
    try {
        Result = InsertRTFFromStream(Stream);
    } catch (...) {
        Reading->BasePath.clear();
        throw;
    }
    Reading->BasePath.clear();
    return Result;
}

bool TCustomDocViewEdit::PasteText()
{
    // True whatever InsertText did.
    InsertText(TextFromClipboardBlock(Clipboard()->GetAsBytes(CF_TEXT)), false);
    return true;
}

bool TCustomDocViewEdit::PasteTextW()
{
    InsertTextW(WideTextFromClipboardBlock(Clipboard()->GetAsBytes(CF_UNICODETEXT)));
    return true;
}

bool TCustomDocViewEdit::PasteBitmap()
{
    auto Picture = std::make_unique<TBitmap>();
    Picture->Assign(Clipboard());
    // Inserted with an empty name and baseline alignment.
    return InsertPicture("", std::move(Picture), dvvaBaseline);
}

std::string TCustomDocViewEdit::GetClipboardBasePath()
{
    // Empty when the clipboard has no HTML format.
    if (!ClipboardHas(HTMLClipboardFormat()))
        return {};
    return BasePathFromSourceURL(SourceURLFromHTMLBlock(Clipboard()->GetAsBytes(HTMLClipboardFormat())));
}

// ----- Messages -----

void TCustomDocViewEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // The base handles focus first; the caret is shown only when there is a style sheet, at
        // least one draw item and a caret draw item.
        TCustomDocView::Dispatch(Message);
        Data().EnsureItemExists();
        if (Style() && Data().DrawItems.Count() > 0 && Data().CaretDrawItemNo >= 0) {
            ShowCaretInPlace();
            Invalidate();
        }
        return;
    case WM_KILLFOCUS:
        TCustomDocView::Dispatch(Message);
        // During any teardown only the base class reacts.
        if (FDestroying || ComponentState().Contains(csDestroying))
            return;
        // A cell of its own table taking the focus leaves the hyperlinks as they are.
        if (!(Data().State & dvstFocusingCellEditor)) {
            Data().LeaveHyperlinkMode();
            GenerateMouseMove();
        }
        if (Data().DrawItems.Count() > 0)
            Data().HideSystemCaret();
        return;
    case WM_GETDLGCODE:
        // Without dvoDoNotWantReturns the editor asks for all keys, so Return reaches it instead
        // of the dialog.
        Message.Result = EditorOptions().Contains(dvoDoNotWantReturns)
                             ? DLGC_WANTARROWS | DLGC_WANTCHARS
                             : DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        if (EditorOptions().Contains(dvoWantTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    case WM_SYSCHAR:
        // Alt+Backspace is undo: no system beep for it.
        if (static_cast<uint8_t>(Message.WParam) == VK_BACK && UndoLimit() != 0)
            return;
        break;
    case WM_UNICHAR:
        TypeUnicodeCharacter(static_cast<char32_t>(Message.WParam));
        return;
    case WM_CUT:
        CutSelection();
        return;
    case WM_PASTE:
        Paste();
        return;
    case WM_CLEAR:
        DeleteSelection();
        return;
    case WM_UNDO:
    case EM_UNDO:
        // The result reports whether undo was possible before it runs; Undo beeps itself when it
        // cannot.
        Message.Result = CanUndo() ? 1 : 0;
        Undo();
        return;
    case EM_CANUNDO:
        Message.Result = CanUndo() ? 1 : 0;
        return;
    case EM_REDO:
        Message.Result = CanRedo() ? 1 : 0;
        // Redo runs only when possible, so no beep comes from here.
        if (Message.Result)
            Redo();
        return;
    case EM_CANREDO:
        Message.Result = CanRedo() ? 1 : 0;
        return;
    case EM_CANPASTE:
        Message.Result = CanPasteFormat(Message.WParam);
        return;
    case WM_DVHOSTUNDO:
    case WM_DVHOSTREDO:
        // The cell editor is destroyed first, so UndoOrRedo acts at this level.
        DVData()->DestroyInplaceEditor();
        UndoOrRedo(Message.Msg == WM_DVHOSTREDO);
        return;
    case WM_INPUTLANGCHANGE:
        KeyboardLanguageChanged(Message);
        return;
    default:
        break;
    }
    TCustomDocView::Dispatch(Message);
}

void TCustomDocViewEdit::KeyboardLanguageChanged(TMessage& Message)
{
    TDVStyle* Sheet = Style();
    // Nothing happens without a style sheet or items, with dvoAutoSwitchLang off, or in a Unicode
    // style.
    if (!Sheet || GetItemCount() == 0 || !EditorOptions().Contains(dvoAutoSwitchLang) ||
        IsCurrentStyleUnicode())
        return;
    const auto Charset = static_cast<TFontCharset>(Message.WParam);
    const int32_t Current = CurTextStyleNo();
    int32_t StyleNo = Sheet->TextStyles()->FindStyleWithCharset(Current, Charset);
    if (StyleNo < 0) {
        // No matching style: the current style is copied, marked non-standard and given the new
        // charset, so at most one style is added per change.
        TFontInfo* Copy = Sheet->TextStyles()->Add();
        Copy->Assign(Sheet->TextStyles()->Items(Current));
        Copy->SetStandard(false);
        Copy->SetCharset(Charset);
        StyleNo = Copy->Index();
    }
    SetCurTextStyleNo(StyleNo);
    // Set only when a style was chosen or made; every early return leaves the result as it was.
    Message.Result = 1;
}
