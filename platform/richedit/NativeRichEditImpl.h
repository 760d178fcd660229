#pragma once

// The inside of the rich-edit window, shared by the files that implement it by concern: messages
// (NativeRichEdit.cpp), the view (NativeRichEditView.cpp), keys, mouse and clipboard
// (NativeRichEditInput.cpp) and printing (NativeRichEditPrint.cpp).

#include <QRectF>
#include <QSizeF>

#include <climits>
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/richedit/NativeRichEdit.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/richedit/RichEditText.h"

class QPainter;
class QScrollBar;
class QTextDocument;
class TCanvas;
class TRichEditOleInterface;

struct TNativeRichEdit::TImpl {
    TImpl(TWinControl* AControl, uint32_t AStyle, uint32_t AExStyle);
    ~TImpl();

    TWinControl* Control;
    HWND Wnd;
    uint32_t Style;
    uint32_t ExStyle;
    // Lets callbacks notice that a notification's handler destroyed the window.
    std::shared_ptr<int> Life = std::make_shared<int>(0);
    TRichEditText Text;

    uint32_t EventMask = ENM_NONE;
    uint32_t Options = 0; // ECO_*
    uint32_t LangOptions = IMF_AUTOFONT;
    TColor Background = clWindow;
    bool Redraw = true;
    bool Wrap = true;
    bool Overtype = false;
    bool Focused = false;
    // The last key went down with Ctrl and brings no control character of its own (Ctrl+I's tab).
    bool ControlCharsRefused = false;

    // ----- View -----
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    QScrollBar* VBar = nullptr;
    QScrollBar* HBar = nullptr;
    bool SyncingBars = false;
    // The vertical bar is shown ahead of the layout of a new text (see PresumeVerticalBar).
    bool PresumedVBar = false;
    // The size the text's layout last reported. A text streamed in whole is laid out bit by bit
    // after it is shown; until the text changes again or a command needs the whole size, the
    // scroll bars follow these reports rather than have the whole text laid out at once.
    QSizeF ReportedSize;
    bool FollowReportedSize = false;
    bool StreamingIn = false;
    int32_t RequestedHeight = -1;
    // The width the text was laid out for (-1: no wrapping); none yet at first.
    int32_t LayoutWidth = INT32_MIN;

    // ----- Mouse -----
    bool Selecting = false;
    bool SelectingWords = false;
    int32_t WordAnchorFrom = 0;
    int32_t WordAnchorTo = 0;

    // ----- Clipboard -----
    bool Copied = false;
    std::u16string CopiedText;
    int32_t CopiedObjects = 0;

    // ----- Objects -----
    TComPtr<IRichEditOleCallback> Callback;
    TRichEditOleInterface* Ole = nullptr;

    // ----- Printing: the copy laid out for the page width last asked for -----
    std::unique_ptr<QTextDocument> PrintCopy;
    int32_t PrintWidth = -1;

    // ----- NativeRichEdit.cpp -----
    bool Handle(TMessage& Message);
    LRESULT Notify(TNMHdr& Hdr, int32_t Code);
    void Command(uint16_t Code);
    void TextChanged();
    void SelectionChanged();
    bool ProtectedChange(const TCharRange& Range, const TRichEditRequest& Request);
    void ObjectDeleted(int Id);
    bool ReadOnly() const { return (Options & ECO_READONLY) != 0; }
    bool HideSelection() const { return (Options & ECO_NOHIDESEL) == 0; }
    LRESULT StreamIn(uint32_t Format, TEditStream* Stream);
    LRESULT StreamOut(uint32_t Format, TEditStream* Stream);
    LRESULT GetCharFormat(WPARAM Scope, TCharFormat2* Record);
    LRESULT SetCharFormat(const TMessage& Message);
    LRESULT GetParaFormat(TParaFormat2* Record);
    LRESULT SetParaFormat(const TMessage& Message);
    void SetFontAsDefault(const TMessage& Message);

    // ----- NativeRichEditView.cpp -----
    int32_t BorderWidth() const;
    TRect WindowRect() const;
    TRect ViewRect() const;
    // Lays the text out for the view's width (when wrapping) and fits the scroll bars.
    void UpdateLayout();
    void UpdateScrollBars();
    // Before a new text's first layout: shows the vertical bar when the text's paragraphs alone,
    // a line each, overfill the view, so that the text is laid out once at the width the bar leaves.
    void PresumeVerticalBar();
    // The size the scroll bars show (see ReportedSize).
    QSizeF ShownSize() const;
    // The size of the whole text, laid out to its end.
    QSizeF WholeSize();
    void ScrollTo(int32_t X, int32_t Y);
    void ScrollCaretIntoView();
    // The caret's rectangle at Position, in the text's coordinates.
    QRectF CaretRect(int32_t Position) const;
    // The position nearest to a client point.
    int32_t PositionAt(TPoint Client) const;
    TPoint PointOf(int32_t Position) const;
    int32_t FirstVisibleParagraph() const;
    void Paint(TCanvas& DC);
    // The bullets and numbers of the paragraphs between Top and Bottom (the text's coordinates).
    // The bullets and numbers of the paragraphs between Top and Bottom; WholeLines: only beside first
    // lines that lie wholly between them (a printed page).
    static void PaintMarkers(const QTextDocument& Document, QPainter& Painter, double Top, double Bottom,
                             bool WholeLines);
    void UpdateCaret();
    void Invalidate();
    void VScroll(uint16_t Code, int32_t Position);
    void HScroll(uint16_t Code, int32_t Position);
    void LineScroll(int32_t Lines);
    void RequestResize(bool Always);
    TColor BackgroundColor() const;

    // ----- NativeRichEditInput.cpp -----
    void KeyDown(uint16_t Key, const TMessage& Message);
    // Ctrl+B, I, U toggle bold, italic, underline; Ctrl+L, E, R align. False for any other key.
    bool FormatKey(uint16_t Key);
    void Character(char16_t Ch, const TMessage& Message);
    void MouseDown(const TMessage& Message, bool Double);
    void MouseMove(const TMessage& Message);
    void MouseUp(const TMessage& Message);
    // EN_LINK for a mouse message over link text; true when the parent took the message.
    bool LinkNotify(const TMessage& Message);
    bool EditRefused();
    void MoveCaret(int32_t Position, bool Extend);
    void Copy();
    void Cut(const TMessage& Message);
    void Paste(const TMessage& Message);
    void ClearSelection(const TMessage& Message);
    bool CanPaste() const;
    void SaveClipboard();

    // ----- NativeRichEditPrint.cpp -----
    LRESULT FormatRange(bool Render, const TFormatRange* Range);
};
