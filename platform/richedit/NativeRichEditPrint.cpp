// The rich-edit window's printing: EM_FORMATRANGE lays a copy of the text out for the page's width and
// renders, or only measures, the lines that fit its height.

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/richedit/NativeRichEditImpl.h"

namespace {

// Twips as the screen's pixels, the unit the text is laid out in.
double TwipsToLayout(int32_t Twips)
{
    return static_cast<double>(Twips) * ScreenPixelsPerInch() / 1440.0;
}

struct TPageSpan {
    double Top = 0;    // the first line's top
    double Bottom = 0; // the end of the last line that fits
    int32_t Next = 0;  // the first character that did not fit
};

// The lines from Start that fit Height; at least one line, so printing always advances.
TPageSpan FitLines(const QTextDocument& Document, int32_t Start, int32_t End, double Height)
{
    TPageSpan span;
    span.Next = End;
    QAbstractTextDocumentLayout* layout = Document.documentLayout();
    QTextBlock block = Document.findBlock(Start);
    bool first = true;
    for (; block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        const int count = lines ? lines->lineCount() : 0;
        for (int i = 0; i < count; ++i) {
            const QTextLine line = lines->lineAt(i);
            const int32_t lineStart = block.position() + line.textStart();
            const int32_t lineEnd = lineStart + std::max(line.textLength(), 1);
            if (lineEnd <= Start)
                continue;
            if (lineStart >= End)
                return span;
            const double top = bounds.top() + line.y();
            const double bottom = top + line.height();
            // A line above the page's first one (in a table cell beside it) was on the page before.
            if (!first && top < span.Top)
                continue;
            if (first) {
                span.Top = top;
                first = false;
            } else if (bottom - span.Top > Height) {
                span.Next = std::max(lineStart, Start + 1);
                return span;
            }
            span.Bottom = bottom;
        }
    }
    return span;
}

// Draws the lines of Start .. Next. Qt's layout draws a paragraph's lines from the one before its
// clip on (invisible, clipped away, but text in a PDF all the same: found by search, copied twice),
// so text outside tables is drawn line by line; a table is drawn by the layout, clipped to its part
// of the page.
void DrawPage(const QTextDocument& Document, QPainter& Painter, int32_t Start, const TPageSpan& Span,
              double Width)
{
    QAbstractTextDocumentLayout* layout = Document.documentLayout();
    const QRectF page(0, Span.Top, Width, Span.Bottom - Span.Top);
    Painter.setPen(Qt::black);
    for (QTextBlock block = Document.findBlock(Start); block.isValid() && block.position() < Span.Next;
         block = block.next()) {
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            QTextFrame* outer = table;
            while (outer->parentFrame() && outer->parentFrame() != Document.rootFrame())
                outer = outer->parentFrame();
            // Only the table's rectangle: the text beside it is drawn here, line by line.
            constexpr double Touch = 0.5;
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = (layout->frameBoundingRect(outer) & page).adjusted(0, Touch, 0, -Touch);
            context.palette.setColor(QPalette::Text, Qt::black);
            if (context.clip.height() > 0)
                layout->draw(&Painter, context);
            block = Document.findBlock(outer->lastPosition() + 1).previous();
            continue;
        }
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int32_t lineStart = block.position() + line.textStart();
            const int32_t lineEnd = lineStart + std::max(line.textLength(), 1);
            if (lineEnd > Start && lineStart < Span.Next)
                line.draw(&Painter, lines->position());
        }
    }
}

} // namespace

LRESULT TNativeRichEdit::TImpl::FormatRange(bool Render, const TFormatRange* Range)
{
    if (!Range) {
        PrintCopy.reset();
        PrintWidth = -1;
        return 0;
    }
    const int32_t length = Text.Length();
    const int32_t start = std::clamp(Range->chrg.cpMin, 0, length);
    const int32_t end = Range->chrg.cpMax < 0 ? length : std::clamp(Range->chrg.cpMax, start, length);
    if (start >= end)
        return end;
    const TRect& rc = Range->rc;
    const int32_t width = std::max<int32_t>(static_cast<int32_t>(TwipsToLayout(rc.Width())), 1);
    // A new job starts at the text's start; the copy is made then and kept for the pages after it.
    if (!PrintCopy || start == 0 || width != PrintWidth) {
        PrintCopy = Text.Document().Clone();
        PrintCopy->setDocumentMargin(0);
        QTextOption option = PrintCopy->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        PrintCopy->setDefaultTextOption(option);
        PrintCopy->setTextWidth(width);
        PrintWidth = width;
    }
    const double height = std::max(TwipsToLayout(rc.Height()), 1.0);
    const TPageSpan span = FitLines(*PrintCopy, start, end, height);
    if (!Render || !Range->hdc)
        return span.Next;
    QPainter* painter = Range->hdc->Painter();
    if (!painter)
        return span.Next;
    const TDeviceInfo& device = Range->hdc->DeviceInfo();
    const double scaleX = static_cast<double>(device.PixelsPerInchX) / ScreenPixelsPerInch();
    const double scaleY = static_cast<double>(device.PixelsPerInchY) / ScreenPixelsPerInch();
    painter->save();
    painter->translate(rc.Left * device.PixelsPerInchX / 1440.0, rc.Top * device.PixelsPerInchY / 1440.0);
    painter->scale(scaleX, scaleY);
    painter->translate(0, -span.Top);
    const QRectF clip(0, span.Top, width, span.Bottom - span.Top);
    painter->setClipRect(clip);
    DrawPage(*PrintCopy, *painter, start, span, width);
    PaintMarkers(*PrintCopy, *painter, span.Top, span.Bottom, true);
    painter->restore();
    return span.Next;
}
