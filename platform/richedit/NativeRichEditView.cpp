// The rich-edit window's view: layout width, scrolling, painting, caret and hit-testing.

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/richedit/NativeRichEditImpl.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/ui/Caret.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

namespace {

// Width in pixels of either scroll bar. ViewRect and UpdateScrollBars take it off the text area
// when a bar shows, and it sets the bar's thickness.
constexpr int32_t ScrollBarSize = 16;
// Pixels moved by one line step of scrolling. Paging keeps this much of the old view, so a
// 100-pixel view pages by 84.
constexpr int32_t LineStep = 16;

// ColorToRGB packs red in the low byte, then green, then blue. For example, 0x00FF8000 gives red
// 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

// A client edge counts as 2 pixels and wins over WS_BORDER, which counts as 1. ViewRect, the
// scroll bar geometry and the requested resize height all use this value.
int32_t TNativeRichEdit::TImpl::BorderWidth() const
{
    if (ExStyle & WS_EX_CLIENTEDGE)
        return 2;
    return (Style & WS_BORDER) ? 1 : 0;
}

// Uses the widget's current size when a widget exists, otherwise the control's stored size. The
// origin is always 0,0.
TRect TNativeRichEdit::TImpl::WindowRect() const
{
    const QWidget* w = Control->Widget();
    return w ? Rect(0, 0, w->width(), w->height()) : Rect(0, 0, Control->Width(), Control->Height());
}

// The text area inside the border and any visible bar. For example, a 200x100 window with a client
// edge and a shown vertical bar gives Left 2 and Right 182, so the width is 180.
TRect TNativeRichEdit::TImpl::ViewRect() const
{
    TRect r = WindowRect();
    const int32_t b = BorderWidth();
    r = Rect(r.Left + b, r.Top + b, r.Right - b, r.Bottom - b);
    if (VBar && !VBar->isHidden())
        r.Right -= ScrollBarSize;
    if (HBar && !HBar->isHidden())
        r.Bottom -= ScrollBarSize;
    // Keeps the width and height from going negative when the window is smaller than its border
    // and bars.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

TColor TNativeRichEdit::TImpl::BackgroundColor() const
{
    return ColorToRGB(Background);
}

// Repaints are dropped while Redraw is off, and the same flag makes UpdateLayout do nothing.
void TNativeRichEdit::TImpl::Invalidate()
{
    if (Redraw)
        if (QWidget* w = Control->Widget())
            w->update();
}

void TNativeRichEdit::TImpl::UpdateLayout()
{
    if (!Redraw)
        return;
    QTextDocument& document = Text.Document().Document();
    QTextOption option = document.defaultTextOption();
    // A text width of -1 leaves the text unbounded, so without Wrap lines run as wide as their
    // content.
    const QTextOption::WrapMode wrap = Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap;
    if (option.wrapMode() != wrap) {
        option.setWrapMode(wrap);
        document.setDefaultTextOption(option);
    }
    // The width depends on the scroll bars, which depend on the height: two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        // ViewRect reflects the bars shown by the previous round. Showing a vertical bar narrows
        // the width, and the second round lays the text out again at that width. LayoutWidth
        // caches the last width so an unchanged width costs no relayout.
        const int32_t width = Wrap ? std::max(1, ViewRect().Width()) : -1;
        if (width != LayoutWidth) {
            LayoutWidth = width;
            document.setTextWidth(width);
        }
        UpdateScrollBars();
    }
}

void TNativeRichEdit::TImpl::UpdateScrollBars()
{
    QWidget* w = Control->Widget();
    // SyncingBars blocks reentry. Setting a bar's range or value emits valueChanged, whose slot
    // would call ScrollTo and come back here.
    if (!w || SyncingBars)
        return;
    SyncingBars = true;
    const QSizeF size = ShownSize();
    const TRect outer = WindowRect();
    const int32_t b = BorderWidth();
    const int32_t fullWidth = std::max(outer.Width() - 2 * b, 0);
    const int32_t fullHeight = std::max(outer.Height() - 2 * b, 0);
    const bool alwaysShow = (Style & ES_DISABLENOSCROLL) != 0;
    bool needV = false, needH = false;
    // Each bar's need depends on the other's, since a horizontal bar takes height and a vertical
    // one takes width. The second pass settles the case where only the first bar's arrival makes
    // the other necessary.
    for (int pass = 0; pass < 2; ++pass) {
        needV = (Style & WS_VSCROLL) &&
                (alwaysShow || PresumedVBar || size.height() > fullHeight - (needH ? ScrollBarSize : 0));
        // A horizontal bar never shows with Wrap, because the text is then laid out to the view's
        // width.
        needH = (Style & WS_HSCROLL) && !Wrap &&
                (alwaysShow || size.width() > fullWidth - (needV ? ScrollBarSize : 0));
    }
    const int32_t viewWidth = std::max(fullWidth - (needV ? ScrollBarSize : 0), 0);
    const int32_t viewHeight = std::max(fullHeight - (needH ? ScrollBarSize : 0), 0);
    // The content size is rounded up before the view is subtracted. For example, a height of 250.3
    // becomes 251, and with a 100-pixel view maxY is 151.
    const int32_t maxY = std::max(0, static_cast<int32_t>(std::ceil(size.height())) - viewHeight);
    const int32_t maxX = std::max(0, static_cast<int32_t>(std::ceil(size.width())) - viewWidth);
    // Pulls the current scroll back inside range when the content has shrunk or the view has
    // grown.
    ScrollY = std::clamp(ScrollY, 0, maxY);
    ScrollX = Wrap ? 0 : std::clamp(ScrollX, 0, maxX);
    // The slot captures this, so it checks that Life's owner still holds it before using this.
    std::weak_ptr<int> life = Life;
    auto makeBar = [&](Qt::Orientation Orientation) {
        // The bars are made on the first call, as hidden children of the widget. NoFocus keeps
        // keyboard focus on the edit.
        auto* bar = new QScrollBar(Orientation, w);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, life, Orientation](int Value) {
            if (life.expired() || SyncingBars)
                return;
            if (Orientation == Qt::Vertical)
                ScrollTo(ScrollX, Value);
            else
                ScrollTo(Value, ScrollY);
        });
        return bar;
    };
    if (!VBar)
        VBar = makeBar(Qt::Vertical);
    if (!HBar)
        HBar = makeBar(Qt::Horizontal);
    // Changing visibility changes ViewRect, which is why UpdateLayout runs two rounds.
    VBar->setVisible(needV);
    HBar->setVisible(needH);
    if (needV) {
        // The bar sits just inside the right border and is viewHeight tall, so it stops short of
        // the horizontal bar's strip.
        VBar->setGeometry(outer.Right - b - ScrollBarSize, b, ScrollBarSize, viewHeight);
        VBar->setRange(0, maxY);
        VBar->setPageStep(std::max(viewHeight, 1));
        VBar->setSingleStep(LineStep);
        VBar->setValue(ScrollY);
        // With ES_DISABLENOSCROLL a bar can show with nothing to scroll. It is then disabled
        // rather than hidden.
        VBar->setEnabled(maxY > 0);
    }
    if (needH) {
        HBar->setGeometry(b, outer.Bottom - b - ScrollBarSize, viewWidth, ScrollBarSize);
        HBar->setRange(0, maxX);
        HBar->setPageStep(std::max(viewWidth, 1));
        HBar->setSingleStep(LineStep);
        HBar->setValue(ScrollX);
        HBar->setEnabled(maxX > 0);
    }
    SyncingBars = false;
}

// Estimates the height before layout is complete as the number of paragraphs times the default
// font's line spacing. If that exceeds the view, the vertical bar is forced on for this one
// update, so the width already allows for it.
void TNativeRichEdit::TImpl::PresumeVerticalBar()
{
    if (!(Style & WS_VSCROLL) || (VBar && !VBar->isHidden()))
        return;
    const QTextDocument& document = Text.Document().Document();
    const qreal lineHeight = QFontMetricsF(document.defaultFont()).lineSpacing();
    if (document.blockCount() * lineHeight <= ViewRect().Height())
        return;
    // Should the text prove shorter, the first report of its size hides the bar again.
    PresumedVBar = true;
    UpdateScrollBars();
    PresumedVBar = false;
}

// While FollowReportedSize is set, this returns the recorded ReportedSize instead of asking the
// layout for the document size.
QSizeF TNativeRichEdit::TImpl::ShownSize() const
{
    return FollowReportedSize ? ReportedSize : Text.Document().Document().documentLayout()->documentSize();
}

// Clears FollowReportedSize for good, so every later ShownSize asks the layout directly.
QSizeF TNativeRichEdit::TImpl::WholeSize()
{
    // Once laid out to its end, the text's size is known without waiting for reports.
    FollowReportedSize = false;
    return Text.Document().Document().documentLayout()->documentSize();
}

void TNativeRichEdit::TImpl::ScrollTo(int32_t X, int32_t Y)
{
    int32_t x = 0;
    int32_t y = 0;
    // The start of the text needs no size: nothing has to be laid out to go there.
    if (X > 0 || Y > 0) {
        const QSizeF size = WholeSize();
        const TRect view = ViewRect();
        const int32_t maxY = std::max(0, static_cast<int32_t>(std::ceil(size.height())) - view.Height());
        const int32_t maxX = std::max(0, static_cast<int32_t>(std::ceil(size.width())) - view.Width());
        x = Wrap ? 0 : std::clamp(X, 0, maxX);
        // The large values from SB_BOTTOM and SB_RIGHT land here and clamp to maxY or maxX.
        y = std::clamp(Y, 0, maxY);
    }
    // An unchanged position skips the bar sync, the caret move and the repaint.
    if (x == ScrollX && y == ScrollY)
        return;
    ScrollX = x;
    ScrollY = y;
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
}

// Returns a 1-pixel-wide rectangle in document coordinates, before scrolling is applied. A block
// with no laid-out line for the offset falls back to the block's top left and its font height.
QRectF TNativeRichEdit::TImpl::CaretRect(int32_t Position) const
{
    QTextDocument& document = Text.Document().Document();
    const QTextBlock block = document.findBlock(Text.Document().Clamp(Position));
    const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
    const int32_t offset = Position - block.position();
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(offset) : QTextLine();
    if (!line.isValid()) {
        const QFontMetricsF metrics(block.charFormat().font());
        return QRectF(bounds.left(), bounds.top(), 1, metrics.height());
    }
    return QRectF(bounds.left() + line.cursorToX(offset), bounds.top() + line.y(), 1, line.height());
}

// Converts client coordinates to document coordinates by removing the view origin and adding the
// scroll. Points below the text map to its end, and points above it are raised to y 0, so they hit
// the first line.
int32_t TNativeRichEdit::TImpl::PositionAt(TPoint Client) const
{
    const TRect view = ViewRect();
    const QPointF point(Client.X - view.Left + ScrollX, Client.Y - view.Top + ScrollY);
    QAbstractTextDocumentLayout* layout = Text.Document().Document().documentLayout();
    if (point.y() >= layout->documentSize().height())
        return Text.Length();
    const int position = layout->hitTest(QPointF(point.x(), std::max(point.y(), 0.0)), Qt::FuzzyHit);
    return position < 0 ? Text.Length() : Text.Document().Clamp(position);
}

// The inverse of PositionAt's mapping, flooring the caret's corner to whole pixels.
TPoint TNativeRichEdit::TImpl::PointOf(int32_t Position) const
{
    const TRect view = ViewRect();
    const QRectF caret = CaretRect(Position);
    return {static_cast<int32_t>(std::floor(caret.left())) + view.Left - ScrollX,
            static_cast<int32_t>(std::floor(caret.top())) + view.Top - ScrollY};
}

int32_t TNativeRichEdit::TImpl::FirstVisibleParagraph() const
{
    // A miss (-1) is treated as position 0, so the first paragraph is reported.
    const int position =
        Text.Document().Document().documentLayout()->hitTest(QPointF(0, ScrollY), Qt::FuzzyHit);
    return Text.Document().ParagraphAt(std::max(position, 0));
}

void TNativeRichEdit::TImpl::ScrollCaretIntoView()
{
    // Lays out first so the caret rectangle reflects the current text width.
    UpdateLayout();
    const QRectF caret = CaretRect(Text.Caret());
    const TRect view = ViewRect();
    // Scrolls only as far as needed. For example, with a 100-pixel view, ScrollY 0 and a caret
    // bottom of 130.2, y becomes 131 - 100 = 31.
    int32_t y = ScrollY;
    if (caret.top() < y)
        y = static_cast<int32_t>(std::floor(caret.top()));
    else if (caret.bottom() > y + view.Height())
        y = static_cast<int32_t>(std::ceil(caret.bottom())) - view.Height();
    int32_t x = ScrollX;
    if (!Wrap) {
        if (caret.left() < x)
            x = static_cast<int32_t>(std::floor(caret.left()));
        else if (caret.right() > x + view.Width())
            x = static_cast<int32_t>(std::ceil(caret.right())) - view.Width();
    }
    ScrollTo(x, y);
    // ScrollTo returns early when the scroll is unchanged, so the caret is placed here as well.
    UpdateCaret();
}

void TNativeRichEdit::TImpl::UpdateCaret()
{
    const TCharRange selection = Text.Selection();
    // The system caret shows only with focus and an empty selection. It is destroyed only when
    // this window holds it.
    if (!Focused || selection.cpMin != selection.cpMax) {
        if (CaretWindow() == Wnd)
            DestroyCaret();
        return;
    }
    const QRectF caret = CaretRect(Text.Caret());
    const auto height = static_cast<int32_t>(std::ceil(caret.height()));
    // The caret is created only when this window doesn't yet hold it, sized to the current line's
    // height.
    if (CaretWindow() != Wnd) {
        CreateCaret(Wnd, 0, 1, height);
        ShowCaret(Wnd);
    }
    const TPoint point = PointOf(Text.Caret());
    SetCaretPos(point.X, point.Y);
}

void TNativeRichEdit::TImpl::Paint(TCanvas& DC)
{
    QPainter* painter = DC.Painter();
    if (!painter)
        return;
    UpdateLayout();
    const TRect window = WindowRect();
    const TRect view = ViewRect();
    painter->save();
    // The background is filled before the clip and translation, in window coordinates.
    painter->fillRect(QRect(view.Left, view.Top, view.Width(), view.Height()), ToQColor(BackgroundColor()));
    painter->setClipRect(QRect(view.Left, view.Top, view.Width(), view.Height()));
    painter->translate(view.Left - ScrollX, view.Top - ScrollY);

    QTextDocument& document = Text.Document().Document();
    QAbstractTextDocumentLayout::PaintContext context;
    // After the translation the painter works in document coordinates, so the clip is the visible
    // band of the text.
    context.clip = QRectF(ScrollX, ScrollY, view.Width(), view.Height());
    context.palette.setColor(QPalette::Text, ToQColor(clWindowText));
    // Links show blue and underlined, whatever their own format says.
    const int first = document.documentLayout()->hitTest(context.clip.topLeft(), Qt::FuzzyHit);
    // Hit-testing the band's corners limits the link scan to visible text. A miss at the end scans
    // on to the text's end.
    const int last = document.documentLayout()->hitTest(context.clip.bottomRight(), Qt::FuzzyHit);
    QTextCharFormat linkLook;
    linkLook.setForeground(QColor(0, 0, 255));
    linkLook.setFontUnderline(true);
    Text.Document().ForEachRun(std::max(first, 0), last < 0 ? Text.Length() : last + 1,
                               [&](int32_t Position, const QString& Run, const QTextCharFormat& Format) {
                                   if (!Format.boolProperty(RichEditProperty::Link))
                                       return;
                                   QTextCursor cursor(&document);
                                   cursor.setPosition(Position);
                                   cursor.setPosition(Position + static_cast<int>(Run.size()),
                                                      QTextCursor::KeepAnchor);
                                   context.selections.append({cursor, linkLook});
                               });
    const TCharRange selection = Text.Selection();
    // An unfocused selection stays highlighted unless HideSelection() is true.
    if (selection.cpMin != selection.cpMax && (Focused || !HideSelection())) {
        QTextCursor cursor(&document);
        cursor.setPosition(selection.cpMin);
        cursor.setPosition(selection.cpMax, QTextCursor::KeepAnchor);
        QTextCharFormat look;
        look.setBackground(ToQColor(clHighlight));
        look.setForeground(ToQColor(clHighlightText));
        context.selections.append({cursor, look});
    }
    document.documentLayout()->draw(painter, context);
    // Markers are drawn over the text for the visible band, and partly visible lines are allowed.
    PaintMarkers(document, *painter, ScrollY, ScrollY + view.Height(), false);
    painter->restore();
    // The border is drawn after restore, in window coordinates, outside the text clip.
    if (BorderWidth() > 0) {
        TRect frame = window;
        DC.DrawEdge(frame, ExStyle & WS_EX_CLIENTEDGE ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT);
    }
}

void TNativeRichEdit::TImpl::PaintMarkers(const QTextDocument& Document, QPainter& Painter, double Top,
                                          double Bottom, bool WholeLines)
{
    const QTextDocument& document = Document;
    TParagraphNumbers numbers;
    // The walk always starts at the first paragraph, because numbers.Next must see every earlier
    // paragraph to count correctly. Paragraphs above the band still pass through it before being
    // skipped.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        const TParagraphNumbers::TPlace place = numbers.Next(paragraph);
        // A number of 0 means the paragraph has no marker.
        if (place.Number == 0)
            continue;
        const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
        if (bounds.bottom() < Top)
            continue;
        // Paragraphs come in layout order, so the first one below the band ends the walk.
        if (bounds.top() > Bottom)
            break;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const QTextLine line = layout->lineAt(0);
        const double lineTop = bounds.top() + line.y();
        // For printing, a marker whose first line isn't wholly inside the page is left for the
        // page that holds that line. The 0.5 tolerance absorbs rounding.
        if (WholeLines && (lineTop < Top - 0.5 || lineTop + line.height() > Bottom + 0.5))
            continue;
        // An empty paragraph takes its font and colour from the block's char format, otherwise
        // from its first fragment.
        const QTextCharFormat format =
            block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        Painter.setFont(format.font());
        Painter.setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                        : ToQColor(clWindowText));
        // The marker starts at the paragraph's start indent, which is stored in twips and
        // converted to pixels.
        const double x =
            bounds.left() + TwipsToPixels(block.blockFormat().intProperty(RichEditProperty::StartIndent));
        Painter.drawText(QPointF(x, bounds.top() + line.y() + line.ascent()), MarkerText(paragraph, place));
    }
}

void TNativeRichEdit::TImpl::VScroll(uint16_t Code, int32_t Position)
{
    // A page is the view height less one line, but never less than one line.
    const int32_t page = std::max(ViewRect().Height() - LineStep, LineStep);
    switch (Code) {
    case SB_LINEUP:
        ScrollTo(ScrollX, ScrollY - LineStep);
        break;
    case SB_LINEDOWN:
        ScrollTo(ScrollX, ScrollY + LineStep);
        break;
    case SB_PAGEUP:
        ScrollTo(ScrollX, ScrollY - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(ScrollX, ScrollY + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(ScrollX, Position);
        break;
    case SB_TOP:
        ScrollTo(ScrollX, 0);
        break;
    case SB_BOTTOM:
        // Any large target works here, because ScrollTo clamps it to the bottom.
        ScrollTo(ScrollX, INT32_MAX / 2);
        break;
    default:
        break;
    }
}

void TNativeRichEdit::TImpl::HScroll(uint16_t Code, int32_t Position)
{
    const int32_t page = std::max(ViewRect().Width() - LineStep, LineStep);
    switch (Code) {
    case SB_LINELEFT:
        ScrollTo(ScrollX - LineStep, ScrollY);
        break;
    case SB_LINERIGHT:
        ScrollTo(ScrollX + LineStep, ScrollY);
        break;
    case SB_PAGELEFT:
        ScrollTo(ScrollX - page, ScrollY);
        break;
    case SB_PAGERIGHT:
        ScrollTo(ScrollX + page, ScrollY);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(Position, ScrollY);
        break;
    case SB_LEFT:
        ScrollTo(0, ScrollY);
        break;
    case SB_RIGHT:
        ScrollTo(INT32_MAX / 2, ScrollY);
        break;
    default:
        break;
    }
}

void TNativeRichEdit::TImpl::LineScroll(int32_t Lines)
{
    // Scrolls by LineStep pixels per line, whatever the text's real line height; negative counts
    // scroll up.
    ScrollTo(ScrollX, ScrollY + Lines * LineStep);
}

void TNativeRichEdit::TImpl::RequestResize(bool Always)
{
    // Does nothing unless the parent asked for EN_REQUESTRESIZE.
    if (!(EventMask & ENM_REQUESTRESIZE))
        return;
    // Unless asked for, the size known so far: while a text streamed in is still being laid out bit
    // by bit, the whole size would lay it all out at once; each report of a grown size asks again.
    const QSizeF size = Always ? WholeSize() : ShownSize();
    // Adds the top and bottom border. For example, a content height of 47.2 with a client edge
    // gives 48 + 4 = 52.
    const int32_t height = static_cast<int32_t>(std::ceil(size.height())) + 2 * BorderWidth();
    // Repeats of the same height are suppressed unless Always is set.
    if (!Always && height == RequestedHeight)
        return;
    RequestedHeight = height;
    TReqResize request;
    // The request keeps the window's current width and asks only for a new height.
    request.rc = Rect(0, 0, WindowRect().Width(), height);
    Notify(request.nmhdr, EN_REQUESTRESIZE);
}
