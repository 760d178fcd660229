/*
 * Emulates a rich edit window control on top of a Qt text document. TNativeRichEdit hands every
 * window message to TImpl::Handle, which answers window, edit and rich-edit messages from the text
 * model Text, the scroll position and the Options and EventMask flags. Edits in Text come back
 * through callbacks set in the constructor, which relayout, repaint and report EN_ notifications
 * to the parent window, or to the control as CN_ messages when there is no parent, as far as
 * EventMask allows. Text crosses the message interface as 8-bit text through the code page 1250
 * helpers, and streams move through the caller's callback in chunks. Callbacks that may run late
 * check a weak_ptr taken from Life.
 */
#include "platform/richedit/NativeRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/richedit/NativeRichEditImpl.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditOleInterface.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

namespace {

// The most a stream may bring in; more is refused as unreadable rather than taken in part.
constexpr int64_t MaxStreamBytes = int64_t{512} * 1024 * 1024;
// The size of each callback transfer in both directions, and of StreamIn's stack buffer.
constexpr int32_t StreamChunk = 4096;
// The platform's limit for typed text when none was set.
constexpr int32_t InitialTextLimit = 32767;

std::string ToAnsi(std::u16string_view Text)
{
    return UnicodeToCp1250(Text);
}

// Goes through intptr_t so that a WPARAM holding -1 reads as -1; EM_LINEINDEX, EM_LINELENGTH and
// EM_SETSEL rely on this to mean the caret or a whole range.
int32_t ToInt(WPARAM Value)
{
    return static_cast<int32_t>(static_cast<intptr_t>(Value));
}

} // namespace

// ----- TNativeRichEdit -----

TNativeRichEdit::TNativeRichEdit(TWinControl* Control, uint32_t Style, uint32_t ExStyle)
    : F(std::make_unique<TImpl>(Control, Style, ExStyle))
{
}

TNativeRichEdit::~TNativeRichEdit() = default;

bool TNativeRichEdit::WndProc(TMessage& Message)
{
    return F->Handle(Message);
}

uint32_t TNativeRichEdit::Style() const
{
    return F->Style;
}

// ----- TImpl -----

TNativeRichEdit::TImpl::TImpl(TWinControl* AControl, uint32_t AStyle, uint32_t AExStyle)
    : Control(AControl), Wnd(AControl->WindowHandle()), Style(AStyle), ExStyle(AExStyle)
{
    // Applied before any message arrives, so text typed with no limit set is held to
    // InitialTextLimit.
    Text.SetTextLimit(InitialTextLimit);
    // The creation style bits become the matching option bits, and automatic word selection is
    // always on.
    if (Style & ES_NOHIDESEL)
        Options |= ECO_NOHIDESEL;
    if (Style & ES_SAVESEL)
        Options |= ECO_SAVESEL;
    if (Style & ES_SELECTIONBAR)
        Options |= ECO_SELECTIONBAR;
    Options |= ECO_AUTOWORDSELECTION;
    Text.OnChange = [this] { TextChanged(); };
    Text.OnSelectionChange = [this] { SelectionChanged(); };
    Text.OnProtected = [this](const TCharRange& Range, const TRichEditRequest& Request) {
        return ProtectedChange(Range, Request);
    };
    Text.OnMaxText = [this] { Command(EN_MAXTEXT); };
    Text.OnObjectDeleted = [this](int Id) { ObjectDeleted(Id); };
    // This object holds one reference to Ole and gives it up in the destructor.
    Ole = new TRichEditOleInterface(this);
    Ole->AddRef();
    // Qt lays a new text out bit by bit; the scroll bars follow as it grows. The size reported is
    // taken as it is: asking for the whole size here would lay the whole text out in the middle of
    // streaming it in.
    std::weak_ptr<int> life = Life;
    // The connection is tied to the control's widget, so it can outlive this object; the lambda
    // does nothing once life has expired.
    QObject::connect(Text.Document().Document().documentLayout(),
                     &QAbstractTextDocumentLayout::documentSizeChanged, Control->Widget(),
                     [this, life](const QSizeF& Size) {
                         if (life.expired())
                             return;
                         ReportedSize = Size;
                         UpdateScrollBars();
                         Invalidate();
                         // FollowReportedSize is true only while a whole new text is being shown,
                         // so its size reports can resize the control as the layout grows.
                         if (FollowReportedSize)
                             RequestResize(false);
                     });
    UpdateLayout();
}

TNativeRichEdit::TImpl::~TImpl()
{
    // Callers that got Ole through EM_GETOLEINTERFACE may still hold it, so it is detached before
    // this object releases its own reference.
    Ole->Detach();
    Ole->Release();
}

// Fills in the header with this window and id 0. The parent window gets WM_NOTIFY; with no parent,
// the control itself gets CN_NOTIFY. The receiver's answer is returned.
LRESULT TNativeRichEdit::TImpl::Notify(TNMHdr& Hdr, int32_t Code)
{
    Hdr.hwndFrom = Wnd;
    Hdr.idFrom = 0;
    Hdr.code = Code;
    if (HWND parent = GetParent(Wnd))
        return SendMessage(parent, WM_NOTIFY, Hdr.idFrom, reinterpret_cast<LPARAM>(&Hdr));
    return Control->Perform(CN_NOTIFY, Hdr.idFrom, reinterpret_cast<LPARAM>(&Hdr));
}

void TNativeRichEdit::TImpl::Command(uint16_t Code)
{
    // The notification code goes in the high word of WPARAM with control id 0, and the window
    // handle in LPARAM.
    if (HWND parent = GetParent(Wnd))
        SendMessage(parent, WM_COMMAND, MakeWParam(0, Code), HandleToLParam(Wnd));
    else
        Control->Perform(CN_COMMAND, MakeWParam(0, Code), HandleToLParam(Wnd));
}

void TNativeRichEdit::TImpl::TextChanged()
{
    // An edit outside StreamIn ends the streaming mode, in which size reports drive resizing.
    if (!StreamingIn)
        FollowReportedSize = false;
    UpdateLayout();
    Invalidate();
    RequestResize(false);
    // EN_CHANGE is sent only when ENM_CHANGE is in the event mask; the relayout and repaint happen
    // either way.
    if (EventMask & ENM_CHANGE)
        Command(EN_CHANGE);
}

void TNativeRichEdit::TImpl::SelectionChanged()
{
    UpdateCaret();
    Invalidate();
    if (!(EventMask & ENM_SELCHANGE))
        return;
    // The notification carries the new selection range and its selection type.
    TSelChange change;
    change.chrg = Text.Selection();
    change.seltyp = static_cast<uint16_t>(Text.SelectionType());
    Notify(change.nmhdr, EN_SELCHANGE);
}

bool TNativeRichEdit::TImpl::ProtectedChange(const TCharRange& Range, const TRichEditRequest& Request)
{
    // Returning true lets the change through. With ENM_PROTECTED set, any nonzero reply from the
    // parent refuses it.
    if (!(EventMask & ENM_PROTECTED))
        return true;
    TENProtected notice;
    notice.msg = Request.Msg;
    notice.wParam = Request.WParam;
    notice.lParam = Request.LParam;
    notice.chrg = Range;
    return Notify(notice.nmhdr, EN_PROTECTED) == 0;
}

void TNativeRichEdit::TImpl::ObjectDeleted(int Id)
{
    TRichEditObject* object = Text.Objects().Find(Id);
    // The OLE callback, if one is set, is told about an object that was deleted from the text.
    if (Callback && object && object->Object)
        Callback->DeleteObject(object->Object.Get());
}

// ----- Streams -----

LRESULT TNativeRichEdit::TImpl::StreamIn(uint32_t Format, TEditStream* Stream)
{
    // With no stream or callback, 0 is returned and dwError is left as it was.
    if (!Stream || !Stream->pfnCallback)
        return 0;
    Stream->dwError = 0;
    std::string bytes;
    uint8_t buffer[StreamChunk];
    // Reads until the callback delivers no bytes. A callback error is passed into dwError and
    // nothing is inserted.
    for (;;) {
        int32_t got = 0;
        const uint32_t error = Stream->pfnCallback(Stream->dwCookie, buffer, StreamChunk, &got);
        if (error != 0) {
            Stream->dwError = error;
            return 0;
        }
        if (got <= 0)
            break;
        // A callback that reports more than the buffer holds is clamped to the buffer size.
        got = std::min(got, StreamChunk);
        // The cap is checked before any text changes, so input that is too large is refused whole
        // and the document keeps its old text.
        if (static_cast<int64_t>(bytes.size()) + got > MaxStreamBytes) {
            Stream->dwError = EditStreamReadError;
            return 0;
        }
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
    }
    // The length before reading gives the number of characters added when only the selection is
    // replaced.
    const int32_t before = Text.Length();
    const bool whole = !(Format & SFF_SELECTION);
    // A whole new text shows its first page without waiting for the layout of the rest.
    const bool followed = FollowReportedSize;
    FollowReportedSize = whole;
    // ... and is laid out once it is read, not at the old width while it is read.
    const bool layOutAfter = whole && Redraw && Wrap;
    if (layOutAfter) {
        // A zero page size stops Qt from laying the new text out at the old width while it is
        // being read; UpdateLayout sets the width once the read is done.
        Text.Document().Document().setPageSize(QSizeF(0, 0));
        LayoutWidth = INT32_MIN;
    }
    StreamingIn = true;
    const bool read = Text.StreamIn(bytes, Format);
    StreamingIn = false;
    // On a parse failure the previous follow state comes back, the layout is restored and
    // EditStreamReadError is reported.
    if (!read) {
        FollowReportedSize = followed;
        UpdateLayout();
        Stream->dwError = EditStreamReadError;
        return 0;
    }
    if (layOutAfter)
        PresumeVerticalBar();
    UpdateLayout();
    ScrollTo(0, 0);
    Invalidate();
    RequestResize(false);
    // A selection read returns the characters added, so 100 before and 130 after gives 30; a whole
    // read returns the new length.
    return (Format & SFF_SELECTION) ? std::max(0, Text.Length() - before) : Text.Length();
}

LRESULT TNativeRichEdit::TImpl::StreamOut(uint32_t Format, TEditStream* Stream)
{
    if (!Stream || !Stream->pfnCallback)
        return 0;
    Stream->dwError = 0;
    // The whole output is rendered first and then offered in chunks, so 10000 bytes go as 4096,
    // 4096 and 1808. A callback error, or a callback that takes no bytes, stops the transfer; the
    // bytes accepted so far are returned.
    std::string bytes = Text.StreamOut(Format);
    size_t done = 0;
    while (done < bytes.size()) {
        const auto count = static_cast<int32_t>(std::min<size_t>(StreamChunk, bytes.size() - done));
        int32_t taken = 0;
        const uint32_t error = Stream->pfnCallback(
            Stream->dwCookie, reinterpret_cast<uint8_t*>(bytes.data() + done), count, &taken);
        if (error != 0 || taken <= 0) {
            Stream->dwError = error != 0 ? error : EditStreamReadError;
            break;
        }
        // Clamping to count keeps done from passing the string size even if the callback claims
        // more than it was given.
        done += static_cast<size_t>(std::min(taken, count));
    }
    return static_cast<LRESULT>(done);
}

// ----- Formats -----

LRESULT TNativeRichEdit::TImpl::GetCharFormat(WPARAM Scope, TCharFormat2* Record)
{
    // Only the two known record sizes are accepted, and exactly cbSize bytes are copied back, so a
    // caller with the smaller record gets no more bytes than it supplied.
    if (!Record || (Record->cbSize != CharFormatSize && Record->cbSize != CharFormat2Size))
        return 0;
    const uint32_t size = Record->cbSize;
    TCharFormat2 format = (Scope & SCF_SELECTION) ? Text.SelectionCharFormat() : Text.DefaultCharFormat();
    // The default format reports every field as valid, while the selection keeps the mask that
    // says which fields are uniform.
    if ((Scope & SCF_SELECTION) == 0)
        format.dwMask = CFM_ALL2;
    if (size == CharFormatSize)
        format.dwMask &= CFM_ALL;
    format.cbSize = size;
    std::memcpy(Record, &format, size);
    return format.dwMask;
}

LRESULT TNativeRichEdit::TImpl::SetCharFormat(const TMessage& Message)
{
    auto* source = reinterpret_cast<const TCharFormat2*>(Message.LParam);
    if (!source || (source->cbSize != CharFormatSize && source->cbSize != CharFormat2Size))
        return 0;
    TCharFormat2 record;
    // Copies only the bytes the caller's record has, and then drops mask bits the smaller record
    // cannot carry.
    std::memcpy(&record, source, source->cbSize);
    if (source->cbSize == CharFormatSize)
        record.dwMask &= CFM_ALL;
    // WParam gives the scope. The request travels along so that protected text can be checked and
    // EN_PROTECTED sent.
    const bool done = Text.SetCharFormat(static_cast<uint32_t>(Message.WParam), record,
                                         {Message.Msg, Message.WParam, Message.LParam});
    if (done) {
        UpdateLayout();
        Invalidate();
        RequestResize(false);
    }
    return done ? 1 : 0;
}

LRESULT TNativeRichEdit::TImpl::GetParaFormat(TParaFormat2* Record)
{
    if (!Record || (Record->cbSize != ParaFormatSize && Record->cbSize != ParaFormat2Size))
        return 0;
    const uint32_t size = Record->cbSize;
    // Paragraph formats always describe the selection; the smaller record keeps only the PFM_ALL
    // bits.
    TParaFormat2 format = Text.SelectionParaFormat();
    if (size == ParaFormatSize)
        format.dwMask &= PFM_ALL;
    format.cbSize = size;
    std::memcpy(Record, &format, size);
    return format.dwMask;
}

LRESULT TNativeRichEdit::TImpl::SetParaFormat(const TMessage& Message)
{
    auto* source = reinterpret_cast<const TParaFormat2*>(Message.LParam);
    if (!source || (source->cbSize != ParaFormatSize && source->cbSize != ParaFormat2Size))
        return 0;
    TParaFormat2 record;
    std::memcpy(&record, source, source->cbSize);
    if (source->cbSize == ParaFormatSize)
        record.dwMask &= PFM_ALL;
    const bool done = Text.SetParaFormat(record, {Message.Msg, Message.WParam, Message.LParam});
    if (done) {
        UpdateLayout();
        Invalidate();
        RequestResize(false);
    }
    return done ? 1 : 0;
}

void TNativeRichEdit::TImpl::SetFontAsDefault(const TMessage& Message)
{
    // WM_SETFONT carries a TFont pointer in WParam; a null font changes nothing.
    const auto* font = reinterpret_cast<const TFont*>(Message.WParam);
    if (!font)
        return;
    TCharFormat2 record;
    record.dwMask =
        CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_CHARSET;
    const std::string& name = font->Name();
    // The face name is cut to LF_FACESIZE - 1 bytes.
    std::memcpy(record.szFaceName, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1));
    // Point sizes become twips, so a 10 pt font gives 200.
    record.yHeight = font->Size() * 20;
    const TFontStyles style = font->Style();
    record.dwEffects = (style.Contains(fsBold) ? CFE_BOLD : 0) | (style.Contains(fsItalic) ? CFE_ITALIC : 0) |
                       (style.Contains(fsUnderline) ? CFE_UNDERLINE : 0) |
                       (style.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
    // The window text colour and clDefault become automatic colour instead of a fixed RGB value.
    if (font->Color() == clWindowText || font->Color() == clDefault)
        record.dwEffects |= CFE_AUTOCOLOR;
    else
        record.crTextColor = ColorToRGB(font->Color());
    record.bCharSet = static_cast<uint8_t>(font->Charset());
    Text.SetCharFormat(SCF_DEFAULT, record, {});
    UpdateLayout();
    Invalidate();
}

// ----- Messages -----

bool TNativeRichEdit::TImpl::Handle(TMessage& Message)
{
    // Handed to Text by the editing messages so that a refused protected change can report the
    // message that caused it.
    const TRichEditRequest request{Message.Msg, Message.WParam, Message.LParam};
    switch (Message.Msg) {
    // ----- Window -----
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // A canvas in WParam is painted directly. Otherwise WM_PAINT opens a paint session, and
        // EndPaint is skipped if painting destroyed this object.
        if (auto* dc = reinterpret_cast<TCanvas*>(Message.WParam)) {
            Paint(*dc);
        } else if (Message.Msg == WM_PAINT) {
            TPaintStruct ps;
            HDC paintDC = BeginPaint(Wnd, ps);
            std::weak_ptr<int> life = Life;
            if (paintDC)
                Paint(*paintDC);
            if (!life.expired())
                EndPaint(Wnd, ps);
        }
        Message.Result = 0;
        return true;
    }
    case WM_ERASEBKGND:
        // Background erasing is reported as done and nothing is erased here.
        Message.Result = 1;
        return true;
    case WM_SIZE:
        UpdateLayout();
        UpdateCaret();
        Invalidate();
        return false;
    case WM_SETFOCUS:
        Focused = true;
        UpdateCaret();
        Invalidate();
        return false;
    case WM_KILLFOCUS:
        Focused = false;
        Selecting = false;
        UpdateCaret();
        Invalidate();
        return false;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS | DLGC_WANTTAB;
        return true;
    case WM_SETFONT:
        SetFontAsDefault(Message);
        return true;
    case WM_SETREDRAW:
        // Turning redraw back on relayouts and repaints at once.
        Redraw = Message.WParam != 0;
        if (Redraw) {
            UpdateLayout();
            Invalidate();
        }
        return true;
    case WM_SETTEXT:
        // Incoming text is converted from the 8-bit code page, and the view returns to the top.
        Text.SetText(Cp1250ToUnicode(MessageText(Message.LParam)));
        ScrollTo(0, 0);
        Message.Result = 1;
        return true;
    case WM_GETTEXT:
        AnswerGetText(Message, ToAnsi(PlainTextOf(Text.TextRange(0, -1))));
        return true;
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(PlainTextOf(Text.TextRange(0, -1)).size());
        return true;
    case WM_DESTROY:
        SaveClipboard();
        return false;

    // ----- Keys and mouse -----
    case WM_KEYDOWN:
        KeyDown(static_cast<uint16_t>(Message.WParam), Message);
        Message.Result = 0;
        return true;
    case WM_CHAR:
        // WM_CHAR takes only the low byte and converts it as 8-bit text to one UTF-16 unit.
        Character(Cp1250ToUnicode(std::string(1, static_cast<char>(Message.WParam & 0xFF)))[0], Message);
        Message.Result = 0;
        return true;
    case WM_UNICHAR: {
        const auto code = static_cast<char32_t>(Message.WParam);
        // Code points above the 16-bit range are split into a surrogate pair: U+1F600 gives v
        // 0xF600, then 0xD83D and 0xDE00. Values above 0x10FFFF are ignored.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            const char32_t v = code - 0x10000;
            Character(static_cast<char16_t>(0xD800 + (v >> 10)), Message);
            Character(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), Message);
        } else if (code < 0x10000) {
            Character(static_cast<char16_t>(code), Message);
        }
        Message.Result = 1;
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click on a link is handed to the parent first, and it reaches the selection logic only
        // when LinkNotify does not consume it.
        if (!LinkNotify(Message))
            MouseDown(Message, Message.Msg == WM_LBUTTONDBLCLK);
        Message.Result = 0;
        return true;
    case WM_MOUSEMOVE:
        if (!LinkNotify(Message))
            MouseMove(Message);
        Message.Result = 0;
        return false;
    case WM_LBUTTONUP:
        if (!LinkNotify(Message))
            MouseUp(Message);
        Message.Result = 0;
        return false;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        LinkNotify(Message);
        return false;
    case WM_MOUSEWHEEL:
        // Three lines per wheel notch, scrolling against the wheel's sign: a delta of +120 scrolls
        // 3 lines up.
        LineScroll(-static_cast<int16_t>(Message.WParamHi()) * 3 / WHEEL_DELTA);
        Message.Result = 0;
        return true;
    case WM_VSCROLL:
        VScroll(Message.WParamLo(), static_cast<int16_t>(Message.WParamHi()));
        Message.Result = 0;
        return true;
    case WM_HSCROLL:
        HScroll(Message.WParamLo(), static_cast<int16_t>(Message.WParamHi()));
        Message.Result = 0;
        return true;

    // ----- Clipboard and undo -----
    case WM_COPY:
        Copy();
        return true;
    case WM_CUT:
        Cut(Message);
        return true;
    case WM_PASTE:
        Paste(Message);
        return true;
    case WM_CLEAR:
        ClearSelection(Message);
        return true;
    case WM_UNDO:
    case EM_UNDO:
        // Undo and redo are refused in read-only mode, and the caret is scrolled into view only
        // when something changed.
        Message.Result = !ReadOnly() && Text.Undo() ? 1 : 0;
        if (Message.Result)
            ScrollCaretIntoView();
        return true;
    case EM_REDO:
        Message.Result = !ReadOnly() && Text.Redo() ? 1 : 0;
        if (Message.Result)
            ScrollCaretIntoView();
        return true;
    case EM_CANUNDO:
        Message.Result = Text.CanUndo() ? 1 : 0;
        return true;
    case EM_CANREDO:
        Message.Result = Text.CanRedo() ? 1 : 0;
        return true;
    case EM_EMPTYUNDOBUFFER:
        Text.EmptyUndoBuffer();
        return true;
    case EM_STOPGROUPTYPING:
        Text.StopGroupTyping();
        return true;
    case EM_SETUNDOLIMIT:
        Message.Result = Text.SetUndoLimit(ToInt(Message.WParam));
        return true;
    case EM_CANPASTE:
        Message.Result = CanPaste() ? 1 : 0;
        return true;

    // ----- Selection and text -----
    case EM_GETSEL: {
        const TCharRange selection = Text.Selection();
        if (auto* start = reinterpret_cast<int32_t*>(Message.WParam))
            *start = selection.cpMin;
        if (auto* end = reinterpret_cast<int32_t*>(Message.LParam))
            *end = selection.cpMax;
        // The pointers receive the full positions. The packed result holds only 16 bits per end,
        // so it is -1 once the end passes 0xFFFF.
        Message.Result = selection.cpMax > 0xFFFF ? -1
                                                  : MakeLParam(static_cast<uint16_t>(selection.cpMin),
                                                               static_cast<uint16_t>(selection.cpMax));
        return true;
    }
    case EM_SETSEL:
        Text.SetSelection({ToInt(Message.WParam), static_cast<int32_t>(Message.LParam)});
        ScrollCaretIntoView();
        return true;
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<TCharRange*>(Message.LParam))
            *range = Text.Selection();
        Message.Result = 0;
        return true;
    case EM_EXSETSEL:
        if (auto* range = reinterpret_cast<const TCharRange*>(Message.LParam))
            Text.SetSelection(*range);
        // The result is the selection end after Text has applied the requested range.
        Message.Result = Text.Selection().cpMax;
        return true;
    case EM_REPLACESEL:
        Text.ReplaceSelection(Cp1250ToUnicode(MessageText(Message.LParam)), Message.WParam != 0, request);
        ScrollCaretIntoView();
        return true;
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TTextRange*>(Message.LParam);
        Message.Result = 0;
        if (!range || !range->lpstrText)
            return true;
        const std::string text = ToAnsi(Text.TextRange(range->chrg.cpMin, range->chrg.cpMax));
        std::memcpy(range->lpstrText, text.data(), text.size());
        range->lpstrText[text.size()] = '\0';
        Message.Result = static_cast<LRESULT>(text.size());
        return true;
    }
    case EM_GETTEXTLENGTHEX: {
        const auto* query = reinterpret_cast<const TGetTextLengthEx*>(Message.WParam);
        // Without a query the default flags apply. GTL_USECRLF counts the plain text form, and the
        // count is doubled into bytes only for code page 1200.
        const uint32_t flags = query ? query->flags : GTL_DEFAULT;
        int32_t length = Text.Length();
        if (flags & GTL_USECRLF)
            length = static_cast<int32_t>(PlainTextOf(Text.TextRange(0, -1)).size());
        if ((flags & GTL_NUMBYTES) && query && query->codepage == 1200)
            length *= 2;
        Message.Result = length;
        return true;
    }
    case EM_SELECTIONTYPE:
        Message.Result = Text.SelectionType();
        return true;
    case EM_HIDESELECTION:
        // WParam nonzero hides the selection when the control loses focus. A nonzero LParam also
        // records the choice in the style bits.
        if (Message.WParam)
            Options &= ~ECO_NOHIDESEL;
        else
            Options |= ECO_NOHIDESEL;
        if (Message.LParam)
            Style = Message.WParam ? Style & ~ES_NOHIDESEL : Style | ES_NOHIDESEL;
        Invalidate();
        return true;

    // ----- Lines (paragraphs) -----
    case EM_GETLINECOUNT:
        Message.Result = Text.Document().ParagraphCount();
        return true;
    case EM_LINEINDEX: {
        // -1 asks for the start of the caret's paragraph.
        const int32_t line =
            ToInt(Message.WParam) == -1 ? Text.Document().ParagraphAt(Text.Caret()) : ToInt(Message.WParam);
        Message.Result = Text.Document().ParagraphStart(line);
        return true;
    }
    case EM_LINELENGTH: {
        const int32_t position = ToInt(Message.WParam);
        // A position past the end gives 0, and a negative position measures the caret's paragraph.
        if (position > Text.Length()) {
            Message.Result = 0;
            return true;
        }
        const int32_t line =
            position < 0 ? Text.Document().ParagraphAt(Text.Caret()) : Text.Document().ParagraphAt(position);
        Message.Result = Text.Document().ParagraphLength(line);
        return true;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        // EM_LINEFROMCHAR takes the position from WParam and EM_EXLINEFROMCHAR from LParam; a
        // negative position means the caret.
        const int32_t position =
            static_cast<int32_t>(Message.Msg == EM_LINEFROMCHAR ? ToInt(Message.WParam) : Message.LParam);
        Message.Result = Text.Document().ParagraphAt(position < 0 ? Text.Caret() : position);
        return true;
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        Message.Result = 0;
        const int32_t start = Text.Document().ParagraphStart(ToInt(Message.WParam));
        if (!buffer || start < 0)
            return true;
        uint16_t size = 0;
        // The first 16-bit word of the buffer holds its capacity. At most that many bytes of the
        // paragraph are copied over it, and the count copied is the result.
        std::memcpy(&size, buffer, sizeof(size));
        const std::string line =
            ToAnsi(Text.TextRange(start, start + Text.Document().ParagraphLength(ToInt(Message.WParam))));
        const size_t count = std::min<size_t>(line.size(), size);
        std::memcpy(buffer, line.data(), count);
        Message.Result = static_cast<LRESULT>(count);
        return true;
    }
    case EM_GETFIRSTVISIBLELINE:
        Message.Result = FirstVisibleParagraph();
        return true;
    case EM_LINESCROLL:
        LineScroll(static_cast<int32_t>(Message.LParam));
        Message.Result = 1;
        return true;
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        return true;
    case EM_POSFROMCHAR:
        if (auto* point = reinterpret_cast<TPoint*>(Message.WParam))
            *point = PointOf(static_cast<int32_t>(Message.LParam));
        return true;
    case EM_CHARFROMPOS:
        Message.Result = Message.LParam ? PositionAt(*reinterpret_cast<const TPoint*>(Message.LParam)) : 0;
        return true;
    case EM_GETSCROLLPOS:
        if (auto* point = reinterpret_cast<TPoint*>(Message.LParam))
            *point = {ScrollX, ScrollY};
        Message.Result = 1;
        return true;
    case EM_SETSCROLLPOS:
        if (auto* point = reinterpret_cast<const TPoint*>(Message.LParam))
            ScrollTo(point->X, point->Y);
        Message.Result = 1;
        return true;

    // ----- State and settings -----
    case EM_GETMODIFY:
        Message.Result = Text.Modified() ? 1 : 0;
        return true;
    case EM_SETMODIFY:
        Text.SetModified(Message.WParam != 0);
        return true;
    case EM_LIMITTEXT:
        Text.SetTextLimit(ToInt(Message.WParam));
        return true;
    case EM_EXLIMITTEXT:
        // Larger limits are clamped to the int32 range.
        Text.SetTextLimit(static_cast<int32_t>(std::min<LPARAM>(Message.LParam, 0x7FFFFFFF)));
        return true;
    case EM_GETLIMITTEXT:
        Message.Result = Text.TextLimit();
        return true;
    case EM_SETREADONLY:
        Options = Message.WParam ? Options | ECO_READONLY : Options & ~ECO_READONLY;
        Message.Result = 1;
        return true;
    case EM_SETOPTIONS: {
        const auto value = static_cast<uint32_t>(Message.LParam);
        // Applies LParam to the options by set, or, and or xor. An unknown operation changes
        // nothing, and the resulting options are returned either way.
        switch (Message.WParam) {
        case ECOOP_SET:
            Options = value;
            break;
        case ECOOP_OR:
            Options |= value;
            break;
        case ECOOP_AND:
            Options &= value;
            break;
        case ECOOP_XOR:
            Options ^= value;
            break;
        default:
            break;
        }
        Invalidate();
        Message.Result = Options;
        return true;
    }
    case EM_GETOPTIONS:
        Message.Result = Options;
        return true;
    case EM_SETEVENTMASK:
        // The previous mask is returned, as the message requires.
        Message.Result = EventMask;
        EventMask = static_cast<uint32_t>(Message.LParam);
        return true;
    case EM_GETEVENTMASK:
        Message.Result = EventMask;
        return true;
    case EM_SETBKGNDCOLOR:
        // Returns the old colour. A nonzero WParam restores clWindow; otherwise LParam gives the
        // colour.
        Message.Result = BackgroundColor();
        Background = Message.WParam ? clWindow : static_cast<TColor>(Message.LParam);
        Invalidate();
        return true;
    case EM_SETTEXTMODE:
        // 0 means the mode was accepted.
        Message.Result = Text.SetTextMode(static_cast<uint32_t>(Message.WParam)) ? 0 : 1;
        return true;
    case EM_GETTEXTMODE:
        Message.Result = Text.TextMode();
        return true;
    case EM_AUTOURLDETECT:
        Text.SetAutoURLDetect(Message.WParam != 0);
        Invalidate();
        Message.Result = 0;
        return true;
    case EM_GETAUTOURLDETECT:
        Message.Result = Text.AutoURLDetect() ? 1 : 0;
        return true;
    case EM_SETLANGOPTIONS:
        LangOptions = static_cast<uint32_t>(Message.LParam);
        Message.Result = 1;
        return true;
    case EM_GETLANGOPTIONS:
        Message.Result = LangOptions;
        return true;
    case EM_SETTARGETDEVICE:
        // A line width of 1 turns wrapping off; 0 wraps at the window's edge.
        Wrap = Message.LParam != 1;
        UpdateLayout();
        Invalidate();
        Message.Result = 1;
        return true;
    case EM_REQUESTRESIZE:
        RequestResize(true);
        return true;

    // ----- Formats, streams, printing, objects -----
    case EM_GETCHARFORMAT:
        Message.Result = GetCharFormat(Message.WParam, reinterpret_cast<TCharFormat2*>(Message.LParam));
        return true;
    case EM_SETCHARFORMAT:
        Message.Result = SetCharFormat(Message);
        return true;
    case EM_GETPARAFORMAT:
        Message.Result = GetParaFormat(reinterpret_cast<TParaFormat2*>(Message.LParam));
        return true;
    case EM_SETPARAFORMAT:
        Message.Result = SetParaFormat(Message);
        return true;
    case EM_STREAMIN:
        Message.Result =
            StreamIn(static_cast<uint32_t>(Message.WParam), reinterpret_cast<TEditStream*>(Message.LParam));
        return true;
    case EM_GETKEPTPICTURES:
        Message.Result = Text.KeptPictures();
        return true;
    case EM_STREAMOUT:
        Message.Result =
            StreamOut(static_cast<uint32_t>(Message.WParam), reinterpret_cast<TEditStream*>(Message.LParam));
        return true;
    case EM_FORMATRANGE:
        Message.Result =
            FormatRange(Message.WParam != 0, reinterpret_cast<const TFormatRange*>(Message.LParam));
        return true;
    case EM_SETOLECALLBACK:
        // The callback interface pointer comes from LParam.
        Callback = TComPtr<IRichEditOleCallback>(reinterpret_cast<IRichEditOleCallback*>(Message.LParam));
        Message.Result = 1;
        return true;
    case EM_GETOLEINTERFACE:
        if (auto** out = reinterpret_cast<IRichEditOle**>(Message.LParam)) {
            // The caller gets its own reference and must release it.
            Ole->AddRef();
            *out = Ole;
            Message.Result = 1;
        }
        return true;
    default:
        return false;
    }
}
