// The rich-edit window's keys, mouse and clipboard.

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/base/CodePage.h"
#include "platform/richedit/NativeRichEditImpl.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Window.h"

namespace {

// The clipboard format the window exchanges formatted text in.
uint16_t RichTextFormat()
{
    // Registered on first use only; the static keeps the one id for Copy, Paste, CanPaste and
    // SaveClipboard.
    static const uint16_t format = RegisterClipboardFormat("Rich Text Format");
    return format;
}

bool IsKeyDown(int32_t VirtualKey)
{
    // GetKeyState sets the high bit while the key is down, so a negative value means held.
    return GetKeyState(VirtualKey) < 0;
}

bool IsWordChar(char16_t Ch)
{
    // Null, space, tab, CR, no-break space and line separator end a word; any other character,
    // punctuation included, counts as part of one.
    return Ch != 0 && Ch != u' ' && Ch != u'\t' && Ch != u'\r' && Ch != 0x00A0 && Ch != 0x2028;
}

// The keys that bring a control character of their own, with Ctrl held too.
bool TypesItsOwnControlChar(uint16_t Key)
{
    // Tab, Backspace and Return still bring their own character with Ctrl held, so KeyDown leaves
    // ControlCharsRefused false for them and Character lets that character through.
    return Key == VK_TAB || Key == VK_BACK || Key == VK_RETURN;
}

// Ctrl with a letter: the character effect it toggles (0 for none).
uint32_t EffectOfKey(uint16_t Key)
{
    switch (Key) {
    case 'B':
        return CFE_BOLD;
    case 'I':
        return CFE_ITALIC;
    case 'U':
        return CFE_UNDERLINE;
    default:
        return 0;
    }
}

// Ctrl with a letter: the paragraph alignment it sets (0 for none).
uint16_t AlignmentOfKey(uint16_t Key)
{
    switch (Key) {
    case 'L':
        return PFA_LEFT;
    case 'E':
        return PFA_CENTER;
    case 'R':
        return PFA_RIGHT;
    default:
        return 0;
    }
}

} // namespace

bool TNativeRichEdit::TImpl::EditRefused()
{
    // Only a read-only window refuses; the beep is its only feedback, and callers take true as a
    // reason to stop.
    if (!ReadOnly())
        return false;
    MessageBeep(0);
    return true;
}

void TNativeRichEdit::TImpl::MoveCaret(int32_t Position, bool Extend)
{
    // Clamping keeps Left at 0 and Right at the end inside the text. With Extend the current
    // anchor stays, so Shift with a movement key grows or shrinks the selection from its fixed
    // end.
    Position = Text.Document().Clamp(Position);
    Text.Select(Extend ? Text.Anchor() : Position, Position);
    ScrollCaretIntoView();
}

bool TNativeRichEdit::TImpl::FormatKey(uint16_t Key)
{
    const uint32_t effect = EffectOfKey(Key);
    const uint16_t alignment = AlignmentOfKey(Key);
    // Any other key returns false, so KeyDown can go on to its Ctrl+C, X, V, A, Z and Y shortcuts.
    if (effect == 0 && alignment == 0)
        return false;
    // A read-only window still takes the key after the beep, so it goes no further.
    if (EditRefused())
        return true;
    // Sent to the window itself, so that whoever watches its formatting messages sees this one too.
    std::weak_ptr<int> life = Life;
    // The weak pointer taken above expires if a handler of the sent message destroys the window;
    // the check below then keeps SelectionChanged off a freed TImpl.
    if (effect != 0) {
        // Set unless the whole selection has it already.
        const TCharFormat2 current = Text.SelectionCharFormat();
        TCharFormat2 record;
        record.dwMask = effect;
        // A bit in the current mask means the whole selection agrees on that effect. Half-bold
        // text lacks CFE_BOLD in the mask, so Ctrl+B makes it all bold; all-bold text gets the bit
        // cleared.
        record.dwEffects = (current.dwMask & effect) && (current.dwEffects & effect) ? 0 : effect;
        SendMessage(Wnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&record));
    } else {
        TParaFormat2 record;
        record.dwMask = PFM_ALIGNMENT;
        record.wAlignment = alignment;
        SendMessage(Wnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&record));
    }
    // The selection stays, but what it shows changed.
    if (!life.expired())
        SelectionChanged();
    return true;
}

void TNativeRichEdit::TImpl::KeyDown(uint16_t Key, const TMessage& Message)
{
    const bool shift = IsKeyDown(VK_SHIFT);
    const bool ctrl = IsKeyDown(VK_CONTROL);
    // Set anew on every key-down, so it describes only the latest key; Character reads it for the
    // character message that follows.
    ControlCharsRefused = ctrl && !TypesItsOwnControlChar(Key);
    const TCharRange selection = Text.Selection();
    const int32_t caret = Text.Caret();
    const TRichEditDocument& document = Text.Document();
    // Skips separators, then word characters. In "ab  cd" with the caret at 6 this gives 4; from 4
    // it gives 0.
    auto previousWord = [&](int32_t Position) {
        while (Position > 0 && !IsWordChar(document.CharAt(Position - 1)))
            --Position;
        while (Position > 0 && IsWordChar(document.CharAt(Position - 1)))
            --Position;
        return Position;
    };
    // Skips the rest of the current word, then separators, landing at the next word's start: in
    // "ab  cd", 0 gives 4.
    auto nextWord = [&](int32_t Position) {
        while (Position < Text.Length() && IsWordChar(document.CharAt(Position)))
            ++Position;
        while (Position < Text.Length() && !IsWordChar(document.CharAt(Position)))
            ++Position;
        return Position;
    };
    // The visual line holding Position, its start or end. Without a layout or a valid line it
    // falls back to the paragraph's bounds; block.length() counts the paragraph mark, so the end
    // is the position before it.
    auto lineOf = [&](int32_t Position, bool End) {
        const QTextBlock block = document.Document().findBlock(Position);
        const QTextLayout* layout = block.layout();
        const QTextLine line =
            layout ? layout->lineForTextPosition(Position - block.position()) : QTextLine();
        if (!line.isValid())
            return End ? block.position() + block.length() - 1 : block.position();
        int32_t end = block.position() + line.textStart() + line.textLength();
        // A wrapped line ends before the blank it broke at, except the paragraph's last line.
        if (End && end > block.position() + line.textStart() && end < block.position() + block.length() - 1)
            --end;
        return End ? end : block.position() + line.textStart();
    };
    // Hit-tests Distance pixels above the caret's top or below its bottom at the caret's x, with y
    // held at 0 or more; a miss goes to the text's start or end. Page Up and Down pass the view's
    // height.
    auto vertical = [&](int32_t Distance) {
        const QRectF rect = CaretRect(caret);
        const double y = Distance < 0 ? rect.top() + Distance : rect.bottom() + Distance;
        const int position = document.Document().documentLayout()->hitTest(
            QPointF(rect.left(), std::max(0.0, y)), Qt::FuzzyHit);
        return position < 0 ? (Distance < 0 ? 0 : Text.Length()) : position;
    };
    switch (Key) {
    case VK_LEFT:
        // With a selection and no Shift, Left and Right collapse it to its near or far edge rather
        // than move a character.
        if (selection.cpMin != selection.cpMax && !shift)
            MoveCaret(selection.cpMin, false);
        else
            MoveCaret(ctrl ? previousWord(caret) : caret - 1, shift);
        break;
    case VK_RIGHT:
        if (selection.cpMin != selection.cpMax && !shift)
            MoveCaret(selection.cpMax, false);
        else
            MoveCaret(ctrl ? nextWord(caret) : caret + 1, shift);
        break;
    case VK_UP:
        MoveCaret(vertical(-1), shift);
        break;
    case VK_DOWN:
        MoveCaret(vertical(1), shift);
        break;
    case VK_PRIOR:
        MoveCaret(vertical(-ViewRect().Height()), shift);
        break;
    case VK_NEXT:
        MoveCaret(vertical(ViewRect().Height()), shift);
        break;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : lineOf(caret, false), shift);
        break;
    case VK_END:
        MoveCaret(ctrl ? Text.Length() : lineOf(caret, true), shift);
        break;
    case VK_DELETE:
        // Shift+Delete cuts; Cut does the read-only check.
        if (shift) {
            Cut(Message);
            break;
        }
        if (EditRefused())
            break;
        // With nothing selected, the next character or word is selected and then deleted; at the
        // end of the text nothing happens.
        if (selection.cpMin == selection.cpMax) {
            if (caret >= Text.Length())
                break;
            Text.Select(caret, ctrl ? nextWord(caret) : caret + 1);
        }
        // On a refused deletion the temporary selection is dropped back to the caret, or the
        // original selection is restored, its anchor still untouched.
        if (!Text.ReplaceSelection(u"", true, {Message.Msg, Message.WParam, Message.LParam}))
            Text.Select(selection.cpMin == selection.cpMax ? caret : Text.Anchor(), caret);
        ScrollCaretIntoView();
        break;
    case VK_INSERT:
        // Shift+Insert pastes, Ctrl+Insert copies, plain Insert toggles the overtype mode
        // Character reads.
        if (shift)
            Paste(Message);
        else if (ctrl)
            Copy();
        else
            Overtype = !Overtype;
        break;
    default:
        // Only Ctrl without Shift reaches these shortcuts, and FormatKey takes its six letters
        // first.
        if (!ctrl || shift || FormatKey(Key))
            break;
        switch (Key) {
        case 'C':
            Copy();
            break;
        case 'X':
            Cut(Message);
            break;
        case 'V':
            Paste(Message);
            break;
        case 'A':
            Text.Select(0, Text.Length());
            break;
        case 'Z':
            // Undo and redo are refused in a read-only window; the view scrolls only when
            // something was undone or redone.
            if (!EditRefused() && Text.Undo())
                ScrollCaretIntoView();
            break;
        case 'Y':
            if (!EditRefused() && Text.Redo())
                ScrollCaretIntoView();
            break;
        default:
            break;
        }
        break;
    }
}

void TNativeRichEdit::TImpl::Character(char16_t Ch, const TMessage& Message)
{
    const TRichEditRequest request{Message.Msg, Message.WParam, Message.LParam};
    // Other control characters are dropped before the read-only check, so they never beep.
    if (Ch < 32 && Ch != u'\b' && Ch != u'\t' && Ch != u'\r')
        return;
    // Ctrl+I brings a tab, Ctrl+H a backspace, Ctrl+M a return: a control key types nothing.
    if (Ch < 32 && ControlCharsRefused && IsKeyDown(VK_CONTROL))
        return;
    if (EditRefused())
        return;
    const TCharRange selection = Text.Selection();
    const int32_t anchor = Text.Anchor(), caret = Text.Caret();
    if (Ch == u'\b') {
        if (selection.cpMin == selection.cpMax) {
            if (selection.cpMin == 0)
                return;
            // The previous character is selected with the anchor at the caret; the saved anchor
            // and caret put things back if the deletion is refused.
            Text.Select(selection.cpMin, selection.cpMin - 1);
        }
        // A refused deletion leaves the caret where it was.
        if (!Text.ReplaceSelection(u"", true, request))
            Text.Select(anchor, caret);
    } else {
        // Overtype replaces the next character only with nothing selected, before the end, not
        // over a paragraph mark and not when typing Return, so paragraphs never merge and Return
        // always inserts.
        if (Overtype && selection.cpMin == selection.cpMax && selection.cpMin < Text.Length() &&
            !Text.Document().IsParagraphMark(selection.cpMin) && Ch != u'\r')
            Text.Select(selection.cpMin, selection.cpMin + 1);
        Text.ReplaceSelection(std::u16string(1, Ch), true, request, true);
    }
    ScrollCaretIntoView();
}

void TNativeRichEdit::TImpl::MouseDown(const TMessage& Message, bool Double)
{
    if (GetFocus() != Wnd)
        SetFocus(Wnd);
    // Capture lets MouseMove keep extending the selection when the pointer leaves the window;
    // MouseUp releases it.
    SetCapture(Wnd);
    const int32_t position = PositionAt(LParamToPoint(Message.LParam));
    Selecting = true;
    // A double click always selects the word under the pointer and keeps its bounds as the anchor;
    // dragging by whole words follows only with ECO_AUTOWORDSELECTION.
    SelectingWords = Double && (Options & ECO_AUTOWORDSELECTION);
    if (Double) {
        Text.WordAt(position, WordAnchorFrom, WordAnchorTo);
        Text.Select(WordAnchorFrom, WordAnchorTo);
    } else {
        // Shift with the click extends from the existing anchor.
        Text.Select((Message.WParam & MK_SHIFT) ? Text.Anchor() : position, position);
    }
    ScrollCaretIntoView();
}

void TNativeRichEdit::TImpl::MouseMove(const TMessage& Message)
{
    // Moves without the left button, or without a press that began here, change nothing.
    if (!Selecting || !(Message.WParam & MK_LBUTTON))
        return;
    const int32_t position = PositionAt(LParamToPoint(Message.LParam));
    if (SelectingWords) {
        int32_t from = 0, to = 0;
        Text.WordAt(position, from, to);
        // Dragging before the anchor word selects from its end back to the start of the word under
        // the pointer. Example: "cd" at 4 to 6, drag into "ab" at 0 to 2: selection 6 to 0.
        if (position < WordAnchorFrom)
            Text.Select(WordAnchorTo, from);
        else
            Text.Select(WordAnchorFrom, std::max(to, WordAnchorTo));
    } else {
        Text.Select(Text.Anchor(), position);
    }
    ScrollCaretIntoView();
}

void TNativeRichEdit::TImpl::MouseUp(const TMessage&)
{
    Selecting = false;
    SelectingWords = false;
    if (GetCapture() == Wnd)
        ReleaseCapture();
}

bool TNativeRichEdit::TImpl::LinkNotify(const TMessage& Message)
{
    if (!(EventMask & ENM_LINK))
        return false;
    const TPoint point = LParamToPoint(Message.LParam);
    const TRect view = ViewRect();
    // Points outside the view, on the border for instance, bring no notification.
    if (point.X < view.Left || point.X >= view.Right || point.Y < view.Top || point.Y >= view.Bottom)
        return false;
    QAbstractTextDocumentLayout* layout = Text.Document().Document().documentLayout();
    // Client to text coordinates: subtract the view's origin, add the scroll offsets.
    const QPointF at(point.X - view.Left + ScrollX, point.Y - view.Top + ScrollY);
    const int hit = layout->hitTest(at, Qt::ExactHit);
    if (hit < 0)
        return false;
    // The character under the point: the one after the nearest position, or the one before it when
    // the point lies left of that position.
    int32_t character = hit;
    if (at.x() < CaretRect(hit).left())
        --character;
    auto isLink = [&](int32_t Position) {
        // Paragraph marks never count as link text, so a link never spans paragraphs.
        return Position >= 0 && Position < Text.Length() && !Text.Document().IsParagraphMark(Position) &&
               Text.Document().CharFormatAt(Position).boolProperty(RichEditProperty::Link);
    };
    if (!isLink(character))
        return false;
    TENLink link;
    link.msg = Message.Msg;
    link.wParam = Message.WParam;
    link.lParam = Message.LParam;
    link.chrg = {character, character + 1};
    // Widens to the whole run of link characters; cpMax is exclusive, so link text at 10 to 14
    // clicked at 12 gives 10 to 15.
    while (isLink(link.chrg.cpMin - 1))
        --link.chrg.cpMin;
    while (isLink(link.chrg.cpMax))
        ++link.chrg.cpMax;
    // A nonzero answer from the parent means it took the message and the caller handles it no
    // further.
    return Notify(link.nmhdr, EN_LINK) != 0;
}

// ----- Clipboard -----

void TNativeRichEdit::TImpl::Copy()
{
    const TCharRange selection = Text.Selection();
    // An empty selection copies nothing and leaves the last copy's record as it was.
    if (selection.cpMin == selection.cpMax)
        return;
    if (Callback) {
        // The container may offer data of its own; the window always puts its own on the clipboard.
        TCharRange range = selection;
        IDataObject* data = nullptr;
        if (Succeeded(Callback->GetClipboardData(&range, 1, &data)) && data)
            data->Release();
    }
    const std::u16string text = Text.TextRange(selection.cpMin, selection.cpMax);
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    // The clipboard is closed even when setting data throws; the exception then goes on.
    try {
        clipboard->SetAsBytes(RichTextFormat(), Text.StreamOut(SF_RTFNOOBJS | SFF_SELECTION));
        clipboard->SetAsWideText(PlainTextOf(text));
    } catch (...) {
        clipboard->Close();
        throw;
    }
    clipboard->Close();
    // SaveClipboard compares the clipboard with this record to tell whether it still holds this
    // window's copy.
    Copied = true;
    CopiedText = PlainTextOf(text);
    CopiedObjects = static_cast<int32_t>(Text.ObjectsIn(selection.cpMin, selection.cpMax).size());
}

void TNativeRichEdit::TImpl::Cut(const TMessage& Message)
{
    // A read-only window beeps and copies nothing; ClearSelection checks again.
    if (EditRefused())
        return;
    Copy();
    ClearSelection(Message);
}

void TNativeRichEdit::TImpl::ClearSelection(const TMessage& Message)
{
    if (EditRefused())
        return;
    const TCharRange selection = Text.Selection();
    if (selection.cpMin == selection.cpMax)
        return;
    Text.ReplaceSelection(u"", true, {Message.Msg, Message.WParam, Message.LParam});
    ScrollCaretIntoView();
}

bool TNativeRichEdit::TImpl::CanPaste() const
{
    TClipboard* clipboard = Clipboard();
    return clipboard->HasFormat(CF_UNICODETEXT) || clipboard->HasFormat(CF_TEXT) ||
           clipboard->HasFormat(RichTextFormat());
}

void TNativeRichEdit::TImpl::Paste(const TMessage& Message)
{
    if (EditRefused())
        return;
    if (Callback) {
        uint16_t format = 0;
        // A failing answer from the container cancels the whole paste.
        if (!Succeeded(Callback->QueryAcceptData(nullptr, &format, 1, true, nullptr)))
            return;
    }
    const TRichEditRequest request{Message.Msg, Message.WParam, Message.LParam};
    TClipboard* clipboard = Clipboard();
    // Formatted text comes first unless the window takes plain text only; if InsertRTF fails, the
    // text formats below are tried.
    if (!Text.PlainText() && clipboard->HasFormat(RichTextFormat()) &&
        Text.InsertRTF(clipboard->GetAsBytes(RichTextFormat()), request)) {
        ScrollCaretIntoView();
        return;
    }
    if (clipboard->HasFormat(CF_UNICODETEXT) || clipboard->HasFormat(CF_TEXT)) {
        Text.ReplaceSelection(clipboard->AsWideText(), true, request);
        ScrollCaretIntoView();
    }
}

void TNativeRichEdit::TImpl::SaveClipboard()
{
    // Nothing to offer unless this window has copied.
    if (!Copied)
        return;
    TClipboard* clipboard = Clipboard();
    // The clipboard is taken as this window's copy only while it has formatted text and its text
    // equals CopiedText; otherwise no notice is sent.
    if (!clipboard->HasFormat(RichTextFormat()) || clipboard->AsWideText() != CopiedText)
        return;
    TENSaveClipboard notice;
    notice.cObjectCount = CopiedObjects;
    notice.cch = static_cast<int32_t>(CopiedText.size());
    std::weak_ptr<int> life = Life;
    // A nonzero answer clears the clipboard, but only if the window outlived the notification.
    if (Notify(notice.nmhdr, EN_SAVECLIPBOARD) != 0 && !life.expired())
        clipboard->Clear();
}
