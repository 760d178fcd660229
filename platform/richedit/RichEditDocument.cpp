#include "platform/richedit/RichEditDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/richedit/RichEditFormat.h"

namespace {

constexpr char16_t ParagraphSeparator = 0x2029;

// Lays the text out at the screen's resolution, whatever screen Qt reports.
QPaintDevice* LayoutDevice()
{
    static QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(ScreenPixelsPerInch() / 0.0254 + 0.5);
    if (device.dotsPerMeterX() != dotsPerMeter) {
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
    }
    return &device;
}

bool IsMarkChar(char16_t Ch)
{
    return Ch == u'\r' || Ch == u'\n' || Ch == ParagraphSeparator;
}

} // namespace

int32_t TRichTextPiece::Length() const
{
    int32_t length = 0;
    for (const auto& run : Runs)
        length += static_cast<int32_t>(run.first.size());
    return length;
}

TRichEditDocument::TRichEditDocument() : FDocument(std::make_unique<QTextDocument>())
{
    FDocument->setUndoRedoEnabled(false);
    FDocument->setDocumentMargin(1);
    FDocument->documentLayout()->setPaintDevice(LayoutDevice());
    // No width, no layout: Qt lays out nothing while the page size is null.
    FDocument->setPageSize(QSizeF(0, 0));
}

TRichEditDocument::~TRichEditDocument() = default;

TRichEditDocument::TBatch::TBatch(TRichEditDocument& Document, bool Deferred)
    : FDocument(Document), FCursor(std::make_unique<QTextCursor>(Document.FDocument.get()))
{
    const QSizeF page = Document.FDocument->pageSize();
    if (Deferred && !page.isNull()) {
        FPageSize = page;
        Document.FDocument->setPageSize(QSizeF(0, 0));
    }
    FCursor->beginEditBlock();
}

TRichEditDocument::TBatch::~TBatch()
{
    FCursor->endEditBlock();
    if (FPageSize)
        FDocument.FDocument->setPageSize(*FPageSize);
}

std::unique_ptr<QTextDocument> TRichEditDocument::Clone() const
{
    std::unique_ptr<QTextDocument> copy(FDocument->clone());
    copy->setUndoRedoEnabled(false);
    copy->documentLayout()->setPaintDevice(LayoutDevice());
    return copy;
}

QTextCursor TRichEditDocument::CursorAt(int32_t Position) const
{
    QTextCursor cursor(FDocument.get());
    cursor.setPosition(Clamp(Position));
    return cursor;
}

int32_t TRichEditDocument::Length() const
{
    return FDocument->characterCount() - 1;
}

int32_t TRichEditDocument::Clamp(int32_t Position) const
{
    return std::clamp(Position, 0, Length());
}

std::u16string TRichEditDocument::Text(int32_t From, int32_t To) const
{
    From = Clamp(From);
    To = Clamp(To);
    if (To <= From)
        return {};
    QTextCursor cursor = CursorAt(From);
    cursor.setPosition(To, QTextCursor::KeepAnchor);
    std::u16string text = cursor.selectedText().toStdU16String();
    for (char16_t& ch : text)
        if (ch == ParagraphSeparator)
            ch = u'\r';
    return text;
}

char16_t TRichEditDocument::CharAt(int32_t Position) const
{
    if (Position < 0 || Position >= Length())
        return 0;
    const char16_t ch = FDocument->characterAt(Position).unicode();
    return ch == ParagraphSeparator ? u'\r' : ch;
}

bool TRichEditDocument::IsParagraphMark(int32_t Position) const
{
    return Position >= 0 && Position < Length() &&
           FDocument->characterAt(Position) == QChar(ParagraphSeparator);
}

int32_t TRichEditDocument::ParagraphCount() const
{
    return FDocument->blockCount();
}

int32_t TRichEditDocument::ParagraphStart(int32_t Index) const
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    return block.isValid() ? block.position() : -1;
}

int32_t TRichEditDocument::ParagraphLength(int32_t Index) const
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    return block.isValid() ? block.length() - 1 : -1;
}

int32_t TRichEditDocument::ParagraphAt(int32_t Position) const
{
    return FDocument->findBlock(Clamp(Position)).blockNumber();
}

QTextCharFormat TRichEditDocument::CharFormatAt(int32_t Position) const
{
    Position = Clamp(Position);
    const QTextBlock block = FDocument->findBlock(Position);
    if (Position == block.position() + block.length() - 1)
        return block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (Position >= fragment.position() && Position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return block.charFormat();
}

QTextBlockFormat TRichEditDocument::ParaFormatAt(int32_t Position) const
{
    return FDocument->findBlock(Clamp(Position)).blockFormat();
}

TRichParagraphFormat TRichEditDocument::ParagraphFormat(int32_t Index) const
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    return {block.blockFormat(), block.charFormat()};
}

void TRichEditDocument::SetParagraphFormat(int32_t Index, const TRichParagraphFormat& Format)
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.setBlockFormat(Format.Block);
    cursor.setBlockCharFormat(Format.Mark);
}

QTextCharFormat TRichEditDocument::InsertionFormat(int32_t Position) const
{
    Position = Clamp(Position);
    const QTextBlock block = FDocument->findBlock(Position);
    if (Position > block.position())
        return CharFormatAt(Position - 1);
    if (block.length() > 1)
        return CharFormatAt(Position);
    return block.charFormat();
}

int32_t TRichEditDocument::Insert(int32_t Position, std::u16string_view Text, const QTextCharFormat& Format)
{
    TBatch batch(*this);
    QTextCursor cursor = CursorAt(Position);
    const int32_t start = cursor.position();
    size_t segment = 0;
    for (size_t i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && !IsMarkChar(Text[i]) && Text[i] != 0)
            continue;
        // A zero ends no paragraph; it is simply no character of the text.
        if (i < Text.size() && Text[i] == 0) {
            if (i > segment)
                cursor.insertText(
                    QString::fromStdU16String(std::u16string(Text.substr(segment, i - segment))), Format);
            segment = i + 1;
            continue;
        }
        if (i > segment)
            cursor.insertText(QString::fromStdU16String(std::u16string(Text.substr(segment, i - segment))),
                              Format);
        if (i == Text.size())
            break;
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        // The mark typed here ends the first part with the new format; the part after it keeps the
        // mark the paragraph had.
        const QTextCharFormat oldMark = cursor.blockCharFormat();
        cursor.insertBlock(cursor.blockFormat(), oldMark);
        QTextCursor previous(cursor.block().previous());
        previous.setBlockCharFormat(Format);
        segment = i + 1;
    }
    return cursor.position() - start;
}

void TRichEditDocument::InsertObject(int32_t Position, const QTextCharFormat& Format)
{
    QTextCursor cursor = CursorAt(Position);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), Format);
}

void TRichEditDocument::Remove(int32_t From, int32_t To)
{
    From = Clamp(From);
    To = Clamp(To);
    if (To <= From)
        return;
    TBatch batch(*this);
    const int32_t firstParagraph = ParagraphAt(From);
    const int32_t lastParagraph = ParagraphAt(To);
    const TRichParagraphFormat surviving = ParagraphFormat(lastParagraph);
    QTextCursor cursor = CursorAt(From);
    cursor.setPosition(To, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (lastParagraph != firstParagraph)
        SetParagraphFormat(firstParagraph, surviving);
}

void TRichEditDocument::ChangeCharFormats(int32_t From, int32_t To,
                                          const std::function<void(QTextCharFormat&)>& Change)
{
    struct TRun {
        int32_t Position;
        int32_t Length;
        QTextCharFormat Format;
    };
    std::vector<TRun> runs;
    VisitRuns(From, To, [&](int32_t Position, const QString& Text, const QTextCharFormat& Format) {
        runs.push_back({Position, static_cast<int32_t>(Text.size()), Format});
    });
    TBatch batch(*this);
    for (TRun& run : runs) {
        QTextCharFormat format = run.Format;
        Change(format);
        if (format == run.Format)
            continue;
        if (IsParagraphMark(run.Position)) {
            // Qt keeps a mark's format with the paragraph after it; here it belongs to the one it ends.
            QTextCursor(FDocument->findBlock(run.Position)).setBlockCharFormat(format);
            continue;
        }
        QTextCursor cursor = CursorAt(run.Position);
        cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void TRichEditDocument::Clear(const TRichParagraphFormat& Paragraph)
{
    FDocument->clear();
    SetParagraphFormat(0, Paragraph);
}

void TRichEditDocument::VisitRuns(
    int32_t From, int32_t To,
    const std::function<void(int32_t, const QString&, const QTextCharFormat&)>& Visit) const
{
    From = Clamp(From);
    To = Clamp(To);
    const int32_t length = Length();
    for (QTextBlock block = FDocument->findBlock(From); block.isValid() && block.position() < To;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int32_t start = std::max(From, fragment.position());
            const int32_t end = std::min(To, fragment.position() + fragment.length());
            if (start < end)
                Visit(start, fragment.text().mid(start - fragment.position(), end - start),
                      fragment.charFormat());
        }
        const int32_t mark = block.position() + block.length() - 1;
        if (mark >= From && mark < To && mark < length)
            Visit(mark, QString(QChar(ParagraphSeparator)), block.charFormat());
    }
}

TRichTextPiece TRichEditDocument::Capture(int32_t From, int32_t To) const
{
    TRichTextPiece piece;
    VisitRuns(From, To, [&](int32_t, const QString& Text, const QTextCharFormat& Format) {
        if (!piece.Runs.empty() && piece.Runs.back().second == Format)
            piece.Runs.back().first += Text;
        else
            piece.Runs.emplace_back(Text, Format);
    });
    for (int32_t i = ParagraphAt(From); i <= ParagraphAt(To); ++i)
        piece.Paragraphs.push_back(ParagraphFormat(i));
    return piece;
}

void TRichEditDocument::Restore(int32_t Position, const TRichTextPiece& Piece)
{
    TBatch batch(*this);
    Position = Clamp(Position);
    const int32_t first = ParagraphAt(Position);
    const auto paragraphs = static_cast<int32_t>(Piece.Paragraphs.size());
    // Each new paragraph is made with its formats at once; only the first, which was there before,
    // is given them afterwards.
    QTextCursor cursor = CursorAt(Position);
    int32_t paragraph = 0;
    for (const auto& [text, format] : Piece.Runs) {
        if (IsObjectFormat(format)) {
            for (qsizetype i = 0; i < text.size(); ++i)
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            continue;
        }
        qsizetype segment = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool mark = i < text.size() && text[i].unicode() == ParagraphSeparator;
            if (i < text.size() && !mark)
                continue;
            if (i > segment)
                cursor.insertText(text.mid(segment, i - segment), format);
            if (i == text.size())
                break;
            ++paragraph;
            if (paragraph < paragraphs)
                cursor.insertBlock(Piece.Paragraphs[static_cast<size_t>(paragraph)].Block,
                                   Piece.Paragraphs[static_cast<size_t>(paragraph)].Mark);
            else
                cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
            segment = i + 1;
        }
    }
    if (paragraphs > 0)
        SetParagraphFormat(first, Piece.Paragraphs.front());
}
