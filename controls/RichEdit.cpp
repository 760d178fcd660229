/*
 * Hosts a native rich-edit window behind a memo control and keeps the control's settings and the
 * window in step. CreateParams turns the settings into window styles, and CreateWidget records
 * them. CreateWindowHandleDone then builds the native part and sends every stored setting to the
 * new window. Setters store their field first, then send the matching message when a window exists
 * or call RecreateWnd for style bits. On recreation DestroyWnd saves the text through KeepContent
 * and CreateWindowHandleDone loads it back through RestoreContent. Window notifications come in
 * through Dispatch and CNNotify and are raised as events; Print lays the text out page by page
 * with EM_FORMATRANGE.
 */
#include "controls/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "controls/RichEditOleCallback.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Printer.h"
#include "platform/richedit/NativeRichEdit.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/StdWidgets.h"

namespace {

// The text limit sent with EM_EXLIMITTEXT whenever MaxLength is zero or below.
constexpr int32_t UnlimitedText = 16777215;

// The language options and the window's bits for them.
constexpr std::pair<TRichLangOption, uint32_t> LangOptionBits[] = {
    {rlAutoKeyboard, IMF_AUTOKEYBOARD},
    {rlAutoFont, IMF_AUTOFONT},
    {rlImeCancelComplete, IMF_IMECANCELCOMPLETE},
    {rlImeAlwaysSendNotify, IMF_IMEALWAYSSENDNOTIFY}};

// Printer pixels as twips.
int32_t ToTwips(int32_t Pixels, int32_t PixelsPerInch)
{
    // The product is taken in 64 bits so large pages cannot overflow, and a resolution below 1
    // counts as 1 so nothing divides by zero. Example: 600 pixels at 300 pixels per inch give 600
    // * 1440 / 300 = 2880 twips.
    return static_cast<int32_t>(static_cast<int64_t>(Pixels) * 1440 / std::max(PixelsPerInch, 1));
}

} // namespace

// The attribute objects and the line list get this control as their owner. The OLE callback is a
// raw pointer, and only the destructor frees it.
TExCustomRichEdit::TExCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner), FDefaultAttributes(std::make_unique<TExTextAttributes>(this, atDefaultText)),
      FSelectionAttributes(std::make_unique<TExTextAttributes>(this, atSelected)),
      FWordAttributes(std::make_unique<TExTextAttributes>(this, atWord)),
      FParagraph(std::make_unique<TExParaAttributes>(this)),
      FRichLines(std::make_unique<TRichEditStrings>(this))
{
    FWidth = 185;
    FHeight = 89;
    FTabStop = true;
    // Both bars by default; CreateParams turns this into WS_VSCROLL and, only without word wrap,
    // WS_HSCROLL.
    SetScrollBars(ssBoth);
    FCallback = new TRichEditOleCallback(this);
}

TExCustomRichEdit::~TExCustomRichEdit()
{
    // The window goes first: the callback is freed only when nothing can call it any more.
    DestroyHandle();
    RemoveVerbItems();
    delete FCallback;
}

// ----- The window -----

void TExCustomRichEdit::CreateParams(TCreateParams& Params)
{
    // The memo's own styles come first, and the rich-edit bits are added on top of them.
    TCustomMemo::CreateParams(Params);
    Params.Style |= ES_SAVESEL | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const TScrollStyle bars = ScrollBars();
    if (bars == ssVertical || bars == ssBoth)
        Params.Style |= WS_VSCROLL;
    // A horizontal bar is asked for only when WordWrap is off, even if ScrollBars names it.
    if ((bars == ssHorizontal || bars == ssBoth) && !WordWrap())
        Params.Style |= WS_HSCROLL;
    if (!FHideScrollBars)
        Params.Style |= ES_DISABLENOSCROLL;
    if (FSelectionBar)
        Params.Style |= ES_SELECTIONBAR;
    if (!FHideSelection)
        Params.Style |= ES_NOHIDESEL;
    if (BorderStyle() == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    // The window is created from the rich-edit class rather than a plain edit class.
    Params.WinClassName = "RichEdit20A";
}

// Style, extended style and caption are kept here because CreateWindowHandleDone needs them after
// the base has created the window: the styles for the native part, the caption as first text.
QWidget* TExCustomRichEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    FCreateStyle = Params.Style;
    FCreateExStyle = Params.ExStyle;
    FCreateCaption = Params.Caption;
    return TWinControl::CreateWidget(Params, ParentWidget);
}

// Every notification code that CNNotify handles depends on its bit in this mask.
uint32_t TExCustomRichEdit::EventMask() const
{
    return ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE | ENM_PROTECTED | ENM_LINK;
}

// The order matters. The base finishes first, then the native part is created so that the Perform
// calls below can be answered by FNative in DefaultHandler. The event mask is set before anything
// can raise notifications.
void TExCustomRichEdit::CreateWindowHandleDone()
{
    TWinControl::CreateWindowHandleDone();
    FNative = std::make_unique<TNativeRichEdit>(this, FCreateStyle, FCreateExStyle);
    Perform(EM_SETEVENTMASK, 0, EventMask());
    ApplyBackground();
    Perform(EM_EXLIMITTEXT, 0, FMaxLength > 0 ? FMaxLength : UnlimitedText);
    // ECOOP_OR sets the auto-word-selection bit; ECOOP_AND with the complement clears only that
    // bit and keeps the other options.
    Perform(EM_SETOPTIONS, FWordSelection ? ECOOP_OR : ECOOP_AND,
            FWordSelection ? ECO_AUTOWORDSELECTION : ~ECO_AUTOWORDSELECTION);
    Perform(EM_AUTOURLDETECT, FAutoURLDetect ? 1 : 0);
    // The window's answer replaces the stored limit, so UndoLimit afterwards reports what the
    // window accepted.
    FUndoLimit = static_cast<int32_t>(Perform(EM_SETUNDOLIMIT, static_cast<WPARAM>(FUndoLimit)));
    // This comes after the undo limit because the text mode reads FUndoLimit to choose single- or
    // multi-level undo.
    UpdateTextMode();
    SetLangOptions(FLangOptions);
    // A line width of 0 wraps at the window edge; 1 turns wrapping off when WordWrap is false.
    Perform(EM_SETTARGETDEVICE, 0, WordWrap() ? 0 : 1);
    Perform(EM_SETREADONLY, TCustomEdit::ReadOnly() ? 1 : 0);
    FDefaultAttributes->Assign(Font());
    // Only with AllowObjects is the callback registered and the OLE interface fetched.
    // SetHostNames needs that interface, so it comes last.
    if (FAllowObjects) {
        Perform(EM_SETOLECALLBACK, 0,
                reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(FCallback)));
        IRichEditOle* ole = nullptr;
        Perform(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
        FRichEditOle = TComPtr<IRichEditOle>(ole, false);
        SetHostNames();
    }
    // Kept content replaces any caption, so the caption is set only when there is none. It is
    // cleared in both cases.
    if (!FKeptContent && !FCreateCaption.empty())
        Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FCreateCaption.c_str()));
    FCreateCaption.clear();
    // The content is loaded last, once the text mode is right, so rich text loads as rich and
    // plain as plain.
    RestoreContent();
}

void TExCustomRichEdit::DestroyWnd()
{
    // Content is kept only when a native part exists and the control is not being destroyed, which
    // means a recreation whose CreateWindowHandleDone loads it back. On final destruction nothing
    // is saved.
    if (FNative && !ComponentState().Contains(csDestroying))
        KeepContent();
    ReleaseWidgetFocus(Widget());
    TWinControl::DestroyWnd();
    // The native part outlives the base DestroyWnd, so messages sent while the window closes can
    // still reach it.
    FNative.reset();
}

// The form saved follows the current mode, and FKeptPlain records it so RestoreContent reads the
// bytes the same way even if PlainText changes before the new window exists.
void TExCustomRichEdit::KeepContent()
{
    TMemoryStream stream;
    FKeptPlain = FPlainText;
    FRichLines->SaveAs(stream, !FPlainText);
    FKeptContent = std::make_unique<std::string>(stream.Bytes());
    FKeptModified = Perform(EM_GETMODIFY) != 0;
}

void TExCustomRichEdit::RestoreContent()
{
    // Kept content is used once. Resetting it stops a later window from reloading stale text.
    if (!FKeptContent)
        return;
    TMemoryStream stream(std::move(*FKeptContent));
    FKeptContent.reset();
    FRichLines->LoadAs(stream, !FKeptPlain);
    // Loading marks the text as modified, so the saved flag is put back afterwards.
    Perform(EM_SETMODIFY, FKeptModified ? 1 : 0);
}

// Without a window nothing is sent; CreateWindowHandleDone calls this again, so a colour set
// earlier still reaches the window.
void TExCustomRichEdit::ApplyBackground()
{
    if (HandleAllocated())
        Perform(EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
}

void TExCustomRichEdit::UpdateTextMode()
{
    if (!HandleAllocated())
        return;
    // Example: PlainText off and UndoLimit 100 give TM_RICHTEXT with TM_MULTILEVELUNDO; an
    // UndoLimit of 1 or 0 gives TM_SINGLELEVELUNDO.
    const uint32_t mode =
        (FPlainText ? TM_PLAINTEXT : TM_RICHTEXT) | (FUndoLimit > 1 ? TM_MULTILEVELUNDO : TM_SINGLELEVELUNDO);
    Perform(EM_SETTEXTMODE, mode);
}

void TExCustomRichEdit::SetHostNames()
{
    if (!FAllowObjects || !FRichEditOle)
        return;
    // The application name is the application's title, and if that is empty, the file name of its
    // executable. The document name is Title, or the application name when Title is empty.
    std::string application = Application ? Application->Title() : std::string();
    if (application.empty())
        application = ExtractFileName(Application ? Application->ExeName() : std::string());
    const std::string document = FTitle.empty() ? application : FTitle;
    FRichEditOle->SetHostNames(application.c_str(), document.c_str());
}

// ----- What the memo keeps in its widget lives in the window here -----

std::string TExCustomRichEdit::WidgetText() const
{
    // Text is not const, so the const cast lets this const hook read it through the window.
    return const_cast<TExCustomRichEdit*>(this)->Text();
}

void TExCustomRichEdit::SetWidgetText(const std::string& Value)
{
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TExCustomRichEdit::GetSelection(int32_t& Start, int32_t& End) const
{
    TCharRange range;
    const_cast<TExCustomRichEdit*>(this)->Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    Start = range.cpMin;
    End = range.cpMax;
}

void TExCustomRichEdit::SetSelection(int32_t Start, int32_t End)
{
    TCharRange range{Start, End};
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void TExCustomRichEdit::ReplaceSelection(const std::string& Value, bool CanUndo)
{
    Perform(EM_REPLACESEL, CanUndo ? 1 : 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// ----- Settings -----

void TExCustomRichEdit::SetAllowObjects(bool Value)
{
    // The callback is registered only when a window is created, so a change needs a new window.
    if (FAllowObjects == Value)
        return;
    FAllowObjects = Value;
    RecreateWnd();
}

void TExCustomRichEdit::SetAutoURLDetect(bool Value)
{
    if (FAutoURLDetect == Value)
        return;
    FAutoURLDetect = Value;
    // With no window the value only waits in the field; CreateWindowHandleDone sends it.
    if (HandleAllocated())
        Perform(EM_AUTOURLDETECT, Value ? 1 : 0);
}

void TExCustomRichEdit::SetWordSelection(bool Value)
{
    if (FWordSelection == Value)
        return;
    FWordSelection = Value;
    if (HandleAllocated())
        Perform(EM_SETOPTIONS, Value ? ECOOP_OR : ECOOP_AND,
                Value ? ECO_AUTOWORDSELECTION : ~ECO_AUTOWORDSELECTION);
}

// ES_DISABLENOSCROLL is a creation style, so the window is rebuilt.
void TExCustomRichEdit::SetHideScrollBars(bool Value)
{
    if (FHideScrollBars == Value)
        return;
    FHideScrollBars = Value;
    RecreateWnd();
}

// ES_SELECTIONBAR is a creation style, so the window is rebuilt.
void TExCustomRichEdit::SetSelectionBar(bool Value)
{
    if (FSelectionBar == Value)
        return;
    FSelectionBar = Value;
    RecreateWnd();
}

void TExCustomRichEdit::SetHideSelection(bool Value)
{
    if (FHideSelection == Value)
        return;
    FHideSelection = Value;
    if (HandleAllocated())
        Perform(EM_HIDESELECTION, Value ? 1 : 0, 1);
}

void TExCustomRichEdit::SetUndoLimit(int32_t Value)
{
    if (FUndoLimit == Value)
        return;
    FUndoLimit = Value;
    // The field first takes the requested value, then the window's answer once a window exists.
    if (HandleAllocated())
        FUndoLimit = static_cast<int32_t>(Perform(EM_SETUNDOLIMIT, static_cast<WPARAM>(Value)));
}

TRichLangOptions TExCustomRichEdit::LangOptions() const
{
    // At design time or without a window the stored set is returned, not the window's bits.
    if (!HandleAllocated() || ComponentState().Contains(csDesigning))
        return FLangOptions;
    const auto bits = static_cast<uint32_t>(const_cast<TExCustomRichEdit*>(this)->Perform(EM_GETLANGOPTIONS));
    TRichLangOptions options;
    // Each window bit that is present adds its option, using the same table SetLangOptions uses.
    for (auto [option, bit] : LangOptionBits)
        if (bits & bit)
            options = options + option;
    return options;
}

void TExCustomRichEdit::SetLangOptions(TRichLangOptions Value)
{
    // The set is stored before the window check, so CreateWindowHandleDone can send it later.
    FLangOptions = Value;
    if (!HandleAllocated())
        return;
    uint32_t bits = 0;
    for (auto [option, bit] : LangOptionBits)
        if (Value.Contains(option))
            bits |= bit;
    Perform(EM_SETLANGOPTIONS, 0, bits);
}

void TExCustomRichEdit::SetPlainText(bool Value)
{
    if (FPlainText == Value)
        return;
    // Without a window only the field changes; the new window starts in the new mode.
    if (!HandleAllocated()) {
        FPlainText = Value;
        return;
    }
    // The text goes out in the form of the mode it comes back in, so what shows stays.
    TMemoryStream stream;
    // The text is saved in the form of the new mode: rich when switching to rich text, plain when
    // switching to plain.
    FRichLines->SaveAs(stream, !Value);
    const bool modified = Perform(EM_GETMODIFY) != 0;
    // The window accepts a new text mode only while it holds no text, so it is emptied first.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    FPlainText = Value;
    UpdateTextMode();
    stream.SetPosition(0);
    FRichLines->LoadAs(stream, !Value);
    // Reloading marks the text modified, so the flag from before the switch is put back.
    Perform(EM_SETMODIFY, modified ? 1 : 0);
}

void TExCustomRichEdit::SetTitle(const std::string& Value)
{
    FTitle = Value;
    SetHostNames();
}

void TExCustomRichEdit::SetMaxLength(int32_t Value)
{
    // Zero or below means no limit; UnlimitedText is sent in that case.
    FMaxLength = Value;
    if (HandleAllocated())
        Perform(EM_EXLIMITTEXT, 0, Value > 0 ? Value : UnlimitedText);
}

// ----- Selection and text -----

int32_t TExCustomRichEdit::SelStart()
{
    // The window is created on demand, so the selection can be read before the control is shown.
    HandleNeeded();
    TCharRange range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMin;
}

void TExCustomRichEdit::SetSelStart(int32_t Value)
{
    HandleNeeded();
    TCharRange range{Value, Value};
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

int32_t TExCustomRichEdit::SelLength()
{
    HandleNeeded();
    TCharRange range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMax - range.cpMin;
}

void TExCustomRichEdit::SetSelLength(int32_t Value)
{
    HandleNeeded();
    TCharRange range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // The length counts from the selection start. Example: a start of 10 and a Value of 5 select
    // 10..15.
    range.cpMax = range.cpMin + Value;
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    Perform(EM_SCROLLCARET);
}

std::string TExCustomRichEdit::SelText()
{
    HandleNeeded();
    TCharRange range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return GetTextRange(range.cpMin, range.cpMax);
}

void TExCustomRichEdit::SetSelText(const std::string& Value)
{
    HandleNeeded();
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

int32_t TExCustomRichEdit::GetSelTextBuf(char* Buffer, int32_t Size)
{
    // A null buffer or a size of zero or below writes nothing and returns 0.
    if (!Buffer || Size <= 0)
        return 0;
    const std::string text = SelText();
    // At most Size - 1 bytes are copied, leaving room for the terminator. Example: Size 4 and a
    // selection "hello" write "hel" and return 3.
    const auto count = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(Size - 1)));
    std::memcpy(Buffer, text.data(), static_cast<size_t>(count));
    Buffer[count] = '\0';
    return count;
}

std::string TExCustomRichEdit::GetTextRange(int32_t StartPos, int32_t EndPos)
{
    if (EndPos < StartPos)
        return {};
    HandleNeeded();
    // The buffer is as large as the text there is, not as the range asked for.
    TGetTextLengthEx length;
    const auto total = static_cast<int32_t>(Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)));
    // The range is clipped to the text. Example: a start of -5 and an end of 50 with 20 characters
    // become 0..20, with a buffer of 21 bytes.
    StartPos = std::max(StartPos, 0);
    EndPos = std::min(EndPos, total);
    if (EndPos <= StartPos)
        return {};
    std::vector<char> buffer(static_cast<size_t>(EndPos - StartPos) + 1, '\0');
    TTextRange range;
    range.chrg = {StartPos, EndPos};
    range.lpstrText = buffer.data();
    const auto count = static_cast<size_t>(Perform(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    // The count the window reports is capped to the buffer, leaving out the terminator.
    return std::string(buffer.data(), std::min(count, buffer.size() - 1));
}

int32_t TExCustomRichEdit::LineFromChar(int32_t CharIndex)
{
    HandleNeeded();
    return static_cast<int32_t>(Perform(EM_EXLINEFROMCHAR, 0, CharIndex));
}

TRichSelectionType TExCustomRichEdit::SelectionType()
{
    TRichSelectionType type;
    // Without a window the result is the empty set.
    if (!HandleAllocated())
        return type;
    const auto bits = static_cast<uint32_t>(Perform(EM_SELECTIONTYPE));
    if (bits & SEL_TEXT)
        type = type + stText;
    if (bits & SEL_OBJECT)
        type = type + stObject;
    if (bits & SEL_MULTICHAR)
        type = type + stMultiChar;
    if (bits & SEL_MULTIOBJECT)
        type = type + stMultiObject;
    return type;
}

TPoint TExCustomRichEdit::CaretPos()
{
    const int32_t start = SelStart();
    const int32_t line = LineFromChar(start);
    return {start - static_cast<int32_t>(Perform(EM_LINEINDEX, static_cast<WPARAM>(line))), line};
}

void TExCustomRichEdit::SetCaretPos(const TPoint& Value)
{
    const auto start = static_cast<int32_t>(Perform(EM_LINEINDEX, static_cast<WPARAM>(Value.Y)));
    // A negative line index leaves the selection as it was. The column is not checked against the
    // line's length.
    if (start >= 0)
        SetSelStart(start + Value.X);
}

void TExCustomRichEdit::Clear()
{
    // Embedded objects are closed before the text goes.
    CloseObjects();
    TCustomEdit::Clear();
    // An emptied control reads as unmodified.
    Perform(EM_SETMODIFY, 0);
}

void TExCustomRichEdit::ReplaceSelectionQuietly(const std::string& Text)
{
    // The flag tells ReplaceSel to do a plain, non-undoable replacement. It is reset on exceptions
    // too, so later replacements are not left quiet.
    FQuietReplace = true;
    try {
        Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    } catch (...) {
        FQuietReplace = false;
        throw;
    }
    FQuietReplace = false;
}

void TExCustomRichEdit::ReplaceSel(TMessage& Message)
{
    // Quiet replacements, or those made with no window, cannot be undone and do not select the new
    // text.
    if (FQuietReplace || !HandleAllocated()) {
        Message.WParam = 0;
        TCustomMemo::Dispatch(Message);
        return;
    }
    const int32_t start = SelStart();
    // The replacement can be undone only when multi-level undo is on (UndoLimit above 1).
    Message.WParam = FUndoLimit > 1 ? 1 : 0;
    TCustomMemo::Dispatch(Message);
    // The new text becomes the selection: it ends where the caret stands after it.
    TCharRange range{start, SelStart()};
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    Perform(EM_SCROLLCARET);
}

// ----- Printing -----

void TExCustomRichEdit::Print(const std::string& Caption)
{
    HandleNeeded();
    TPrinter& printer = Printer();
    printer.SetTitle(Caption);
    printer.BeginDoc();
    try {
        TCanvas& canvas = printer.Canvas();
        const int32_t dpiX = canvas.DeviceInfo().PixelsPerInchX;
        const int32_t dpiY = canvas.DeviceInfo().PixelsPerInchY;
        TRect page;
        // An empty FPageRect prints on the whole printer page; otherwise its printer-pixel corners
        // are turned into twips.
        if (FPageRect.Width() <= 0 || FPageRect.Height() <= 0)
            page = Rect(0, 0, ToTwips(printer.PageWidth(), dpiX), ToTwips(printer.PageHeight(), dpiY));
        else
            page = Rect(ToTwips(FPageRect.Left, dpiX), ToTwips(FPageRect.Top, dpiY),
                        ToTwips(FPageRect.Right, dpiX), ToTwips(FPageRect.Bottom, dpiY));
        TFormatRange range;
        range.hdc = &canvas;
        range.hdcTarget = &canvas;
        range.rc = page;
        range.rcPage = page;
        // A range from 0 to -1 starts with the whole text.
        range.chrg = {0, -1};
        TGetTextLengthEx query;
        const auto length =
            static_cast<int32_t>(Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)));
        auto next = static_cast<int32_t>(Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)));
        // Printing stops when the text is used up, when the window reports -1, or when a page
        // makes no progress; the last case keeps an unfittable page from looping forever.
        while (next < length && next != -1 && next > range.chrg.cpMin) {
            printer.NewPage();
            range.chrg.cpMin = next;
            next = static_cast<int32_t>(Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)));
        }
        // This call frees the formatting data the window cached for the printer canvas, and it is
        // needed on both paths.
        Perform(EM_FORMATRANGE, 0, 0);
        printer.EndDoc();
    } catch (...) {
        Perform(EM_FORMATRANGE, 0, 0);
        // The document is aborted only if printing began, and the exception is passed on.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}

// ----- Events -----

void TExCustomRichEdit::DoTextNotFound(const std::string& FindText)
{
    if (OnTextNotFound)
        OnTextNotFound(this, FindText);
}

void TExCustomRichEdit::DoResizeRequest(const TRect& Rect)
{
    if (OnResizeRequest)
        OnResizeRequest(this, Rect);
}

void TExCustomRichEdit::DoCloseFindDialog(TFindDialog* Dialog)
{
    if (OnCloseFindDialog)
        OnCloseFindDialog(this, Dialog);
}

void TExCustomRichEdit::DoSelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TExCustomRichEdit::DoProtectChange(const TMessage& Message, int32_t StartPos, int32_t EndPos,
                                        bool& AllowChange)
{
    // When both handlers are set, only the extended one is called.
    if (OnProtectChangeEx)
        OnProtectChangeEx(this, Message, StartPos, EndPos, AllowChange);
    else if (OnProtectChange)
        OnProtectChange(this, StartPos, EndPos, AllowChange);
}

void TExCustomRichEdit::DoSaveClipboard(int32_t NumObjects, int32_t NumChars, bool& SaveClipboard)
{
    if (OnSaveClipboard)
        OnSaveClipboard(this, NumObjects, NumChars, SaveClipboard);
}

void TExCustomRichEdit::DoURLClick(const std::string& URLText, TMouseButton Button)
{
    if (OnURLClick)
        OnURLClick(this, URLText, Button);
}

void TExCustomRichEdit::CNNotify(TMessage& Message)
{
    const auto* header = reinterpret_cast<const TNMHdr*>(Message.LParam);
    // A notice without a header is ignored.
    if (!header)
        return;
    switch (header->code) {
    case EN_REQUESTRESIZE:
        DoResizeRequest(reinterpret_cast<const TReqResize*>(header)->rc);
        break;
    case EN_SELCHANGE:
        // While FSelChangeSuppressed is above zero, selection changes raise no event.
        if (FSelChangeSuppressed == 0)
            DoSelectionChange();
        break;
    case EN_PROTECTED: {
        const auto* notice = reinterpret_cast<const TENProtected*>(header);
        const TMessage message{notice->msg, notice->wParam, notice->lParam, 0};
        // The change is refused unless a handler allows it; a Result of 1 refuses it.
        bool allow = false;
        DoProtectChange(message, notice->chrg.cpMin, notice->chrg.cpMax, allow);
        Message.Result = allow ? 0 : 1;
        break;
    }
    case EN_SAVECLIPBOARD: {
        const auto* notice = reinterpret_cast<const TENSaveClipboard*>(header);
        // The clipboard is kept unless a handler says otherwise.
        bool save = true;
        DoSaveClipboard(notice->cObjectCount, notice->cch, save);
        Message.Result = save ? 0 : 1;
        break;
    }
    case EN_LINK: {
        const auto* link = reinterpret_cast<const TENLink*>(header);
        switch (link->msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A press on a link remembers its range, and the release decides whether it counts as
            // a click.
            FLinkRange = link->chrg;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            // A click is raised only when press and release hit the same range. Either way the
            // range is forgotten.
            const bool same = FLinkRange.cpMin == link->chrg.cpMin && FLinkRange.cpMax == link->chrg.cpMax;
            FLinkRange = {-1, -1};
            if (same)
                DoURLClick(GetTextRange(link->chrg.cpMin, link->chrg.cpMax),
                           link->msg == WM_LBUTTONUP ? mbLeft : mbRight);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// ----- Messages -----

void TExCustomRichEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_NOTIFY:
        CNNotify(Message);
        return;
    case EM_REPLACESEL:
        ReplaceSel(Message);
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A release anywhere else forgets the link pressed on.
        TCustomMemo::Dispatch(Message);
        FLinkRange = {-1, -1};
        return;
    case WM_DESTROY:
        // Objects are closed and the OLE interface released before the window goes, while the
        // window can still serve them.
        CloseObjects();
        FRichEditOle = TComPtr<IRichEditOle>();
        TCustomMemo::Dispatch(Message);
        return;
    case CM_COLORCHANGED:
        TCustomMemo::Dispatch(Message);
        ApplyBackground();
        return;
    case CM_FONTCHANGED:
        TCustomMemo::Dispatch(Message);
        if (HandleAllocated())
            FDefaultAttributes->Assign(Font());
        return;
    case CM_DOCWINDOWACTIVATE:
        // Activation of the document window is passed to the OLE callback.
        FCallback->DocWindowActivate(Message.WParam != 0);
        return;
    case CM_UIDEACTIVATE:
        // Another control took the in-place interface; nothing of this one is active in place.
        return;
    default:
        TCustomMemo::Dispatch(Message);
        return;
    }
}

void TExCustomRichEdit::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The native part gives the first answer, and then the bits are changed to match
        // WantReturns and WantTabs.
        if (FNative)
            FNative->WndProc(Message);
        if (!WantReturns())
            Message.Result &= ~DLGC_WANTALLKEYS;
        if (WantTabs())
            Message.Result |= DLGC_WANTTAB;
        else
            Message.Result &= ~DLGC_WANTTAB;
        return;
    case WM_KEYDOWN:
    case WM_CHAR:
        // Without WantReturns, Enter belongs to the dialog and types no paragraph mark.
        if (!WantReturns() && (Message.WParam == VK_RETURN || Message.WParam == '\r'))
            return;
        break;
    case EM_SETREADONLY:
        // The edit keeps its ReadOnly state; the window gets the message too.
        TCustomEdit::DefaultHandler(Message);
        break;
    default:
        break;
    }
    // Messages that the native part does not handle fall through to the base window handler.
    if (FNative && FNative->WndProc(Message))
        return;
    TWinControl::DefaultHandler(Message);
}

// Registers each published property and event by name, with its getter, its setter and its
// declared default.
void TExCustomRichEdit::DeclareProperties(TProperties<TExCustomRichEdit>& P)
{
    P.Boolean("AllowObjects", &TExCustomRichEdit::AllowObjects, &TExCustomRichEdit::SetAllowObjects)
        .Default(true);
    P.Boolean("AllowInPlace", &TExCustomRichEdit::AllowInPlace, &TExCustomRichEdit::SetAllowInPlace)
        .Default(true);
    P.Boolean("AutoVerbMenu", &TExCustomRichEdit::AutoVerbMenu, &TExCustomRichEdit::SetAutoVerbMenu)
        .Default(true);
    P.Boolean("AutoURLDetect", &TExCustomRichEdit::AutoURLDetect, &TExCustomRichEdit::SetAutoURLDetect)
        .Default(true);
    P.Boolean("WordSelection", &TExCustomRichEdit::WordSelection, &TExCustomRichEdit::SetWordSelection)
        .Default(true);
    P.Boolean("HideScrollBars", &TExCustomRichEdit::HideScrollBars, &TExCustomRichEdit::SetHideScrollBars)
        .Default(true);
    P.Boolean("HideSelection", &TExCustomRichEdit::HideSelection, &TExCustomRichEdit::SetHideSelection)
        .Default(true);
    P.Boolean("SelectionBar", &TExCustomRichEdit::SelectionBar, &TExCustomRichEdit::SetSelectionBar)
        .Default(true);
    P.Integer("UndoLimit", &TExCustomRichEdit::UndoLimit, &TExCustomRichEdit::SetUndoLimit).Default(100);
    P.Boolean("PlainText", &TExCustomRichEdit::PlainText, &TExCustomRichEdit::SetPlainText).Default(false);
    P.String("Title", &TExCustomRichEdit::Title, &TExCustomRichEdit::SetTitle);
    P.Integer("MaxLength", &TExCustomRichEdit::MaxLength, &TExCustomRichEdit::SetMaxLength).Default(0);
    P.Event("OnResizeRequest", &TExCustomRichEdit::OnResizeRequest);
    P.Event("OnSelectionChange", &TExCustomRichEdit::OnSelectionChange);
    P.Event("OnProtectChange", &TExCustomRichEdit::OnProtectChange);
    P.Event("OnProtectChangeEx", &TExCustomRichEdit::OnProtectChangeEx);
    P.Event("OnSaveClipboard", &TExCustomRichEdit::OnSaveClipboard);
    P.Event("OnURLClick", &TExCustomRichEdit::OnURLClick);
}
