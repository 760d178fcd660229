/*
 * Wraps a QTextDocument as rich-edit text addressed by character position, where each paragraph,
 * table cell and table ends in one mark that reads as '\r'. Because Qt keeps a mark's character
 * format with the paragraph that follows it, each paragraph's mark format is read and written
 * through MarkFormatOf and SetMarkFormat, which keep it in the block format when the character
 * before is a table mark. Edits run inside a TBatch, which wraps them in one Qt edit block and can
 * hold back layout by nulling the page size until it ends. Capture turns a range into a
 * TRichTextPiece of merged runs, paragraph formats and whole nested tables, and Restore and
 * RestoreAt rebuild such a piece at a position.
 */
#include "platform/richedit/RichEditDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/graphics/ScreenMetrics.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditPicture.h"

namespace {

constexpr char16_t ParagraphSeparator = 0x2029;

// Lays the text out at the screen's resolution, whatever screen Qt reports.
QPaintDevice* LayoutDevice()
{
    // One image is shared by every document; its resolution follows the screen on each call, e.g.
    // 96 dpi gives 96 / 0.0254 + 0.5, truncated to 3780 dots per metre.
    static QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(ScreenPixelsPerInch() / 0.0254 + 0.5);
    if (device.dotsPerMeterX() != dotsPerMeter) {
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
    }
    return &device;
}

// Carriage return, line feed and the Unicode paragraph separator all end a paragraph in text being
// inserted.
bool IsMarkChar(char16_t Ch)
{
    return Ch == u'\r' || Ch == u'\n' || Ch == ParagraphSeparator;
}

// Qt's marks of table cells and of a table's end; each also ends a paragraph.
constexpr char16_t CellMark = 0xFDD0;
constexpr char16_t TableEndMark = 0xFDD1;

bool IsFrameMark(char16_t Ch)
{
    return Ch == CellMark || Ch == TableEndMark;
}

// Where a position lies: the innermost table and its cell, or no table.
struct TCellPlace {
    QTextTable* Table = nullptr;
    int Row = -1;
    int Column = -1;
    bool operator==(const TCellPlace&) const = default;
};

// Outside any table the place stays null with row and column -1, so two positions outside tables
// compare equal.
TCellPlace CellPlaceAt(QTextDocument& Document, int32_t Position)
{
    QTextCursor cursor(&Document);
    cursor.setPosition(Position);
    TCellPlace place;
    place.Table = cursor.currentTable();
    if (place.Table) {
        const QTextTableCell cell = place.Table->cellAt(Position);
        place.Row = cell.row();
        place.Column = cell.column();
    }
    return place;
}

// A paragraph's mark format is Qt's format of the character before the paragraph. Before the first
// paragraph of a table cell and the paragraph after a table that character is the table's own mark,
// whose format is the cell's (its spans among them): those paragraphs keep their mark format in their
// block format instead.
bool OwnsMarkFormat(const QTextBlock& Block)
{
    // The first paragraph has no character before it and so always owns its mark format.
    const int before = Block.position() - 1;
    return before < 0 || !IsFrameMark(Block.document()->characterAt(before).unicode());
}

// Without a kept one, such a paragraph's mark format is its first character's, else the cell's without
// what belongs to the table (which names no font: the document's default completes it).
QTextCharFormat MarkFormatOf(const QTextBlock& Block)
{
    // Order of lookup: Qt's own format when the paragraph owns it, then a kept one, then the first
    // character's, then the cell's format with its table properties stripped.
    QTextCharFormat format = Block.charFormat();
    if (OwnsMarkFormat(Block))
        return format;
    const QVariant own = Block.blockFormat().property(RichEditProperty::MarkFormat);
    if (own.isValid())
        return qvariant_cast<QTextFormat>(own).toCharFormat();
    if (!Block.begin().atEnd())
        return Block.begin().fragment().charFormat();
    for (int property : {int(QTextFormat::ObjectIndex), int(QTextFormat::ObjectType),
                         int(QTextFormat::BackgroundBrush), int(QTextFormat::TableCellRowSpan),
                         int(QTextFormat::TableCellColumnSpan), int(QTextFormat::TableCellTopPadding),
                         int(QTextFormat::TableCellBottomPadding), int(QTextFormat::TableCellLeftPadding),
                         int(QTextFormat::TableCellRightPadding), int(QTextFormat::TextVerticalAlignment)})
        format.clearProperty(property);
    return format;
}

void SetMarkFormat(QTextCursor& Cursor, const QTextCharFormat& Format)
{
    // Writes where MarkFormatOf reads, so a format set here is the one read back for the same
    // paragraph.
    if (OwnsMarkFormat(Cursor.block())) {
        Cursor.setBlockCharFormat(Format);
        return;
    }
    QTextBlockFormat block = Cursor.blockFormat();
    block.setProperty(RichEditProperty::MarkFormat, QVariant(static_cast<const QTextFormat&>(Format)));
    Cursor.setBlockFormat(block);
}

// A paragraph's own format, without the mark format it may keep.
QTextBlockFormat BlockFormatOf(const QTextBlock& Block)
{
    // Callers that copy or compare paragraph formats use this, so a kept mark format is not
    // carried to another paragraph by accident.
    QTextBlockFormat format = Block.blockFormat();
    format.clearProperty(RichEditProperty::MarkFormat);
    return format;
}

// The runs of one format of a paragraph (without its mark) among From .. To.
template <class F> void VisitFragments(const QTextBlock& Block, int32_t From, int32_t To, F&& Visit)
{
    // Each fragment is clipped to From .. To; the paragraph mark is no fragment, so callers add it
    // themselves.
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int32_t start = std::max(From, fragment.position());
        const int32_t end = std::min(To, fragment.position() + fragment.length());
        if (start < end)
            Visit(start, fragment.text().mid(start - fragment.position(), end - start),
                  fragment.charFormat());
    }
}

void AppendRun(TRichTextPiece& Piece, const QString& Text, const QTextCharFormat& Format)
{
    // Adjacent text of equal format joins one run: "ab" then "c" in the same format gives the
    // single run "abc".
    if (!Piece.Runs.empty() && Piece.Runs.back().second == Format)
        Piece.Runs.back().first += Text;
    else
        Piece.Runs.emplace_back(Text, Format);
}

} // namespace

QString ToQString(std::u16string_view Text)
{
    // char16_t and QChar are both one UTF-16 unit, so the text is viewed without conversion.
    return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

int32_t TRichTextPiece::Length() const
{
    int32_t length = 0;
    for (const auto& [text, format] : Runs) {
        const TRichTable* table = TableOf(format);
        // A table sits in the runs as one placeholder character but counts its full length in the
        // text.
        length += table ? table->Length() : static_cast<int32_t>(text.size());
    }
    return length;
}

void TRichTextPiece::AddTable(std::shared_ptr<const TRichTable> Table)
{
    // The placeholder's format carries the table's index into Tables, which TableOf maps back.
    QTextCharFormat format;
    format.setProperty(RichEditProperty::TableIndex, static_cast<int>(Tables.size()));
    Tables.push_back(std::move(Table));
    Runs.emplace_back(QString(QChar(TableCharacter)), format);
}

const TRichTable* TRichTextPiece::TableOf(const QTextCharFormat& Format) const
{
    if (!Format.hasProperty(RichEditProperty::TableIndex))
        return nullptr;
    const int index = Format.intProperty(RichEditProperty::TableIndex);
    // A missing or out-of-range index gives null, so the run is treated as plain text.
    return index >= 0 && index < static_cast<int>(Tables.size()) ? Tables[static_cast<size_t>(index)].get()
                                                                 : nullptr;
}

void TRichTextPiece::Append(TRichTextPiece Other)
{
    // An empty Other changes nothing; into an empty piece, Other is taken whole.
    if (Other.Length() == 0)
        return;
    if (Paragraphs.empty()) {
        *this = std::move(Other);
        return;
    }
    // The two pieces are joined by a paragraph mark in the format of this piece's last mark.
    AppendRun(*this, QString(QChar(ParagraphSeparator)), Paragraphs.back().Mark);
    const auto offset = static_cast<int>(Tables.size());
    // Other's table indices shift past this piece's tables: with two here, Other's index 0 becomes
    // 2.
    Tables.insert(Tables.end(), Other.Tables.begin(), Other.Tables.end());
    for (auto& [text, format] : Other.Runs) {
        if (format.hasProperty(RichEditProperty::TableIndex))
            format.setProperty(RichEditProperty::TableIndex,
                               format.intProperty(RichEditProperty::TableIndex) + offset);
        // Table placeholders are never merged, so each keeps its own index.
        if (format.hasProperty(RichEditProperty::TableIndex))
            Runs.emplace_back(text, format);
        else
            AppendRun(*this, text, format);
    }
    Paragraphs.insert(Paragraphs.end(), Other.Paragraphs.begin(), Other.Paragraphs.end());
}

int32_t TRichTable::Length() const
{
    // One mark per cell plus the table's end mark: a 2x2 table whose cells hold "a", "", "bc" and
    // "" has length 4 + 1 + 3 = 8.
    int32_t length = static_cast<int32_t>(Cells.size()) + 1;
    for (const TCell& cell : Cells)
        length += cell.Content.Length();
    return length;
}

TRichEditDocument::TRichEditDocument()
    : FDocument(std::make_unique<QTextDocument>()), FDefaultFormat(MakeCharFormat(InitialCharFormat()))
{
    // Undo is off, so edits leave no undo history in Qt.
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
    // Deferring saves the page size and nulls it, so Qt lays out nothing until the destructor puts
    // it back and lays out once.
    if (Deferred && !page.isNull()) {
        FPageSize = page;
        Document.FDocument->setPageSize(QSizeF(0, 0));
    }
    FCursor->beginEditBlock();
}

TRichEditDocument::TBatch::~TBatch()
{
    // The edit block is closed before the page size returns, so layout sees the finished text.
    FCursor->endEditBlock();
    if (FPageSize)
        FDocument.FDocument->setPageSize(*FPageSize);
}

std::unique_ptr<QTextDocument> TRichEditDocument::Clone() const
{
    // The copy gets the same screen resolution as the document, so it lays out alike.
    std::unique_ptr<QTextDocument> copy(FDocument->clone());
    copy->setUndoRedoEnabled(false);
    copy->documentLayout()->setPaintDevice(LayoutDevice());
    // The pictures' images are resources of the text, which a copy does not take along.
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            AddPictureResource(*copy, it.fragment().charFormat());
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
    // Qt counts a final block separator that is no character of the text: an empty document gives
    // 1 - 1 = 0.
    return FDocument->characterCount() - 1;
}

int32_t TRichEditDocument::Clamp(int32_t Position) const
{
    return std::clamp(Position, 0, Length());
}

std::u16string TRichEditDocument::Text(int32_t From, int32_t To) const
{
    // Both ends are clamped, and an empty or reversed range gives "".
    From = Clamp(From);
    To = Clamp(To);
    std::u16string text;
    if (To <= From)
        return text;
    // Block by block: a cursor's selection would grow to whole tables.
    for (QTextBlock block = FDocument->findBlock(From); block.isValid() && block.position() < To;
         block = block.next()) {
        const QString blockText = block.text();
        const int32_t start = std::max(From, block.position());
        const int32_t mark = block.position() + block.length() - 1;
        const int32_t end = std::min(To, mark);
        if (start < end)
            text += blockText.mid(start - block.position(), end - start).toStdU16String();
        if (mark >= From && mark < To)
            text += u'\r';
    }
    return text;
}

char16_t TRichEditDocument::CharAt(int32_t Position) const
{
    // Positions outside the text give 0 rather than a character.
    if (Position < 0 || Position >= Length())
        return 0;
    const char16_t ch = FDocument->characterAt(Position).unicode();
    return ch == ParagraphSeparator || IsFrameMark(ch) ? u'\r' : ch;
}

bool TRichEditDocument::IsParagraphMark(int32_t Position) const
{
    if (Position < 0 || Position >= Length())
        return false;
    const char16_t ch = FDocument->characterAt(Position).unicode();
    return ch == ParagraphSeparator || IsFrameMark(ch);
}

QTextTable* TRichEditDocument::TableAt(int32_t Position) const
{
    // Only a cell mark can open a table; any other character gives null.
    if (Position < 0 || Position >= Length() || FDocument->characterAt(Position).unicode() != CellMark)
        return nullptr;
    QTextCursor cursor(FDocument.get());
    cursor.setPosition(Position + 1);
    QTextTable* table = cursor.currentTable();
    // Only the mark right before the table's first position counts, so the marks between a table's
    // cells give null.
    return table && table->firstPosition() - 1 == Position ? table : nullptr;
}

int32_t TRichEditDocument::TableEnd(const QTextTable& Table)
{
    // One past the table's last position: where the text after the table resumes.
    return Table.lastPosition() + 1;
}

bool TRichEditDocument::FollowsNoMark(const QTextBlock& Paragraph)
{
    // True for the first paragraph and for every paragraph just after a cell or table mark, whose
    // mark format lives in its block format.
    return !OwnsMarkFormat(Paragraph) || Paragraph.position() == 0;
}

bool TRichEditDocument::StartsTextOrCell(const QTextBlock& Paragraph)
{
    // True for the first paragraph of the text and of each cell.
    return Paragraph.position() == 0 ||
           Paragraph.document()->characterAt(Paragraph.position() - 1) == CellMark;
}

bool TRichEditDocument::KeepsTablesWhole(int32_t From, int32_t To) const
{
    From = Clamp(From);
    To = Clamp(To);
    if (To <= From)
        return true;
    // Tables nest: a range that starts and ends in the same cell (or outside every table) holds only
    // whole tables between its ends.
    return CellPlaceAt(*FDocument, From) == CellPlaceAt(*FDocument, To);
}

int32_t TRichEditDocument::ParagraphCount() const
{
    return FDocument->blockCount();
}

int32_t TRichEditDocument::ParagraphStart(int32_t Index) const
{
    // An index outside the paragraphs gives -1, for ParagraphLength as well.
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
    // A paragraph's last position is its mark, whose format is the kept mark format; the end of
    // the text is the last mark.
    if (Position == block.position() + block.length() - 1)
        return MarkFormat(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (Position >= fragment.position() && Position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    // A position no fragment covers falls back to the mark format.
    return MarkFormat(block);
}

QTextBlockFormat TRichEditDocument::ParaFormatAt(int32_t Position) const
{
    return BlockFormatOf(FDocument->findBlock(Clamp(Position)));
}

QTextCharFormat TRichEditDocument::MarkFormat(const QTextBlock& Paragraph) const
{
    return WithDefaultFont(MarkFormatOf(Paragraph), FDefaultFormat);
}

TRichParagraphFormat TRichEditDocument::ParagraphFormat(int32_t Index) const
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    return ParagraphFormat(block);
}

TRichParagraphFormat TRichEditDocument::ParagraphFormat(const QTextBlock& Paragraph) const
{
    return {BlockFormatOf(Paragraph), MarkFormat(Paragraph)};
}

void TRichEditDocument::SetParagraphFormat(int32_t Index, const TRichParagraphFormat& Format)
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.setBlockFormat(Format.Block);
    SetMarkFormat(cursor, Format.Mark);
}

QTextCharFormat TRichEditDocument::InsertionFormat(int32_t Position) const
{
    Position = Clamp(Position);
    const QTextBlock block = FDocument->findBlock(Position);
    // Typing continues the format of the character before; at a paragraph's start, that of its
    // first character; in an empty paragraph, that of its mark.
    if (Position > block.position())
        return CharFormatAt(Position - 1);
    if (block.length() > 1)
        return CharFormatAt(Position);
    return MarkFormat(block);
}

int32_t TRichEditDocument::Insert(int32_t Position, std::u16string_view Text, const QTextCharFormat& Format)
{
    // E.g. "a\r\nb" inserts "a", one paragraph break and "b", returning 3; "a\0b" inserts "ab" and
    // returns 2.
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
                cursor.insertText(ToQString(Text.substr(segment, i - segment)), Format);
            segment = i + 1;
            continue;
        }
        if (i > segment)
            cursor.insertText(ToQString(Text.substr(segment, i - segment)), Format);
        if (i == Text.size())
            break;
        // A carriage return followed by a line feed makes a single paragraph break.
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        // The mark typed here ends the first part with the new format; the part after it keeps the
        // mark the paragraph had.
        const QTextCharFormat oldMark = MarkFormat(cursor.block());
        // oldMark is read before the break, because afterwards the cursor's block is the new
        // paragraph.
        cursor.insertBlock(BlockFormatOf(cursor.block()), oldMark);
        QTextCursor previous(cursor.block().previous());
        SetMarkFormat(previous, Format);
        segment = i + 1;
    }
    return cursor.position() - start;
}

void TRichEditDocument::InsertObject(int32_t Position, const QTextCharFormat& Format)
{
    QTextCursor cursor = CursorAt(Position);
    // Inserts outside any TBatch: one replacement character in Format.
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
    // Read before removal, since the last paragraph's index is gone afterwards; the joined
    // paragraph takes the formats of the paragraph whose mark ends it.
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
    // Runs are gathered first, so format changes don't alter the fragments still being visited.
    VisitRuns(From, To, [&](int32_t Position, const QString& Text, const QTextCharFormat& Format) {
        runs.push_back({Position, static_cast<int32_t>(Text.size()), Format});
    });
    TBatch batch(*this);
    for (TRun& run : runs) {
        QTextCharFormat format = run.Format;
        Change(format);
        // Runs the change leaves equal are not written back.
        if (format == run.Format)
            continue;
        if (IsParagraphMark(run.Position)) {
            // Qt keeps a mark's format with the paragraph after it; here it belongs to the one it ends.
            QTextCursor mark(FDocument->findBlock(run.Position));
            SetMarkFormat(mark, format);
            continue;
        }
        QTextCursor cursor = CursorAt(run.Position);
        cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void TRichEditDocument::Clear(const TRichParagraphFormat& Paragraph)
{
    // Qt leaves one empty paragraph after clear, which takes the given formats.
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
        VisitFragments(block, From, To, Visit);
        const int32_t mark = block.position() + block.length() - 1;
        // Paragraph marks are visited as one U+2029 character in their mark format; the final mark
        // at the end of the text is not.
        if (mark >= From && mark < To && mark < length)
            Visit(mark, QString(QChar(ParagraphSeparator)), MarkFormat(block));
    }
}

TRichTextPiece TRichEditDocument::Capture(int32_t From, int32_t To) const
{
    From = Clamp(From);
    To = Clamp(To);
    const int32_t length = Length();
    TRichTextPiece piece;
    QTextBlock block = FDocument->findBlock(From);
    // The first paragraph's formats go in before any run, so a piece has one more paragraph than
    // the separators and tables its runs hold.
    piece.Paragraphs.push_back({BlockFormatOf(block), MarkFormat(block)});
    while (block.isValid()) {
        VisitFragments(block, From, To, [&](int32_t, const QString& Text, const QTextCharFormat& Format) {
            AppendRun(piece, Text, Format);
        });
        const int32_t mark = block.position() + block.length() - 1;
        // The walk stops at the first mark at or past To, or at the end of the text.
        if (mark >= To || mark >= length)
            break;
        const char16_t ch = FDocument->characterAt(mark).unicode();
        if (IsFrameMark(ch)) {
            // Only a whole table at this level goes into the piece; a range that would cut one ends here.
            QTextTable* table = TableAt(mark);
            if (!table || TableEnd(*table) > To)
                break;
            piece.AddTable(CaptureTable(*table));
            // Capture then resumes at the paragraph just after the table.
            block = FDocument->findBlock(TableEnd(*table));
        } else {
            AppendRun(piece, QString(QChar(ParagraphSeparator)), MarkFormat(block));
            block = block.next();
        }
        if (block.isValid())
            piece.Paragraphs.push_back({BlockFormatOf(block), MarkFormat(block)});
    }
    return piece;
}

std::shared_ptr<const TRichTable> TRichEditDocument::CaptureTable(QTextTable& Table) const
{
    auto table = std::make_shared<TRichTable>();
    table->Rows = Table.rows();
    table->Columns = Table.columns();
    table->Format = Table.format();
    for (int row = 0; row < Table.rows(); ++row)
        for (int column = 0; column < Table.columns(); ++column) {
            const QTextTableCell cell = Table.cellAt(row, column);
            // A spanned cell answers for every grid place it covers; it is kept only at its own
            // row and column.
            if (cell.row() != row || cell.column() != column)
                continue;
            table->Cells.push_back({row, column, cell.rowSpan(), cell.columnSpan(),
                                    cell.format().toTableCellFormat(),
                                    Capture(cell.firstPosition(), cell.lastPosition())});
        }
    return table;
}

void TRichEditDocument::Restore(int32_t Position, const TRichTextPiece& Piece)
{
    TBatch batch(*this);
    // The whole restore is one edit block; Position is clamped into the text.
    QTextCursor cursor = CursorAt(Clamp(Position));
    RestoreAt(cursor, Piece);
}

void TRichEditDocument::RestoreAt(QTextCursor& Cursor, const TRichTextPiece& Piece)
{
    const int32_t first = Cursor.position();
    const auto paragraphs = static_cast<int32_t>(Piece.Paragraphs.size());
    // Each new paragraph is made with its formats at once; only the first, which was there before,
    // is given them afterwards.
    int32_t paragraph = 0;
    for (const auto& [text, format] : Piece.Runs) {
        if (IsObjectFormat(format)) {
            for (qsizetype i = 0; i < text.size(); ++i)
                Cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            continue;
        }
        if (const TRichTable* table = Piece.TableOf(format)) {
            RestoreTable(Cursor, *table);
            ++paragraph;
            // After a table the cursor is in the paragraph that follows it, which is the piece's
            // next paragraph and takes its formats.
            if (paragraph < paragraphs) {
                Cursor.setBlockFormat(Piece.Paragraphs[static_cast<size_t>(paragraph)].Block);
                SetMarkFormat(Cursor, Piece.Paragraphs[static_cast<size_t>(paragraph)].Mark);
            }
            continue;
        }
        // Picture images go in as resources of this document before their text.
        AddPictureResource(*FDocument, format);
        qsizetype segment = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool mark = i < text.size() && text[i].unicode() == ParagraphSeparator;
            if (i < text.size() && !mark)
                continue;
            if (i > segment)
                Cursor.insertText(text.mid(segment, i - segment), format);
            if (i == text.size())
                break;
            ++paragraph;
            // New paragraphs take the piece's next formats; past the piece's last, a break copies
            // the current paragraph's.
            if (paragraph < paragraphs)
                Cursor.insertBlock(Piece.Paragraphs[static_cast<size_t>(paragraph)].Block,
                                   Piece.Paragraphs[static_cast<size_t>(paragraph)].Mark);
            else
                Cursor.insertBlock(BlockFormatOf(Cursor.block()), MarkFormat(Cursor.block()));
            segment = i + 1;
        }
    }
    if (paragraphs > 0) {
        // The paragraph the restore began in existed before and is given the piece's first formats
        // last.
        QTextCursor start(FDocument->findBlock(first));
        start.setBlockFormat(Piece.Paragraphs.front().Block);
        SetMarkFormat(start, Piece.Paragraphs.front().Mark);
    }
}

void TRichEditDocument::RestoreTable(QTextCursor& Cursor, const TRichTable& Table)
{
    // A table is made at least 1x1 even if the piece records no rows or columns.
    QTextTable* table = Cursor.insertTable(std::max(Table.Rows, 1), std::max(Table.Columns, 1), Table.Format);
    // A cell's spans are its format's: the formats go first, without spans, then the merges.
    for (const TRichTable::TCell& cell : Table.Cells) {
        QTextTableCell target = table->cellAt(cell.Row, cell.Column);
        QTextCharFormat format = cell.Format;
        format.clearProperty(QTextFormat::TableCellRowSpan);
        format.clearProperty(QTextFormat::TableCellColumnSpan);
        if (target.isValid())
            target.setFormat(format);
    }
    // Merging after the formats are set, so setFormat cannot undo a span.
    for (const TRichTable::TCell& cell : Table.Cells)
        if (cell.RowSpan > 1 || cell.ColumnSpan > 1)
            table->mergeCells(cell.Row, cell.Column, cell.RowSpan, cell.ColumnSpan);
    for (const TRichTable::TCell& cell : Table.Cells) {
        QTextTableCell target = table->cellAt(cell.Row, cell.Column);
        // Only a cell's origin place receives its content; places covered by a span are skipped.
        if (!target.isValid() || target.row() != cell.Row || target.column() != cell.Column)
            continue;
        QTextCursor content = target.firstCursorPosition();
        RestoreAt(content, cell.Content);
    }
    // Leaves the cursor just after the table, where RestoreAt continues.
    Cursor.setPosition(TableEnd(*table));
}
