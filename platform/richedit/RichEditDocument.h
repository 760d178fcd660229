#pragma once

#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextTableFormat>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTextDocument;
class QTextCursor;
class QTextBlock;
class QTextFrame;
class QTextTable;
struct TRichTable;

// The characters of Text as they are. Qt's own UTF-16 conversion takes a leading U+FEFF or U+FFFE for
// a byte-order mark, dropping it or swapping every character after it; text keeps both.
QString ToQString(std::u16string_view Text);

// The formats of one paragraph: its own and that of its paragraph mark (which text typed into the
// empty paragraph takes).
struct TRichParagraphFormat {
    QTextBlockFormat Block;
    QTextCharFormat Mark;
};

// A stretch of text with its formats, as it was cut out or is to be put in: runs of characters of
// one format (U+2029 for a paragraph mark) and the formats of the paragraphs it touches, first to
// last (one more than it has marks and tables). A table stands in the runs as one run of
// TableCharacter whose format names its place in Tables; it ends the paragraph before it and starts
// the one after it.
struct TRichTextPiece {
    std::vector<std::pair<QString, QTextCharFormat>> Runs;
    std::vector<TRichParagraphFormat> Paragraphs;
    std::vector<std::shared_ptr<const TRichTable>> Tables;
    // The characters it takes in the text.
    int32_t Length() const;
    // Adds a table run for Table.
    void AddTable(std::shared_ptr<const TRichTable> Table);
    // The table a run stands for, or null.
    const TRichTable* TableOf(const QTextCharFormat& Format) const;
    // Other's paragraphs after this piece's last one (nothing for an empty Other).
    void Append(TRichTextPiece Other);
};

// A table: its grid, its format and the cells that are not covered by a span (each with its place,
// spans, format and content).
struct TRichTable {
    struct TCell {
        int32_t Row = 0;
        int32_t Column = 0;
        int32_t RowSpan = 1;
        int32_t ColumnSpan = 1;
        QTextTableCellFormat Format;
        TRichTextPiece Content;
    };
    int32_t Rows = 0;
    int32_t Columns = 0;
    QTextTableFormat Format;
    std::vector<TCell> Cells;
    // The characters it takes in the text: a mark for each cell, the end of the table, and the cells'
    // content.
    int32_t Length() const;
};

// The character that stands for a table in a piece.
inline constexpr char16_t TableCharacter = 0xFDD0;

// The text of a rich-edit window over Qt's text document. It is laid out only once a width is
// given (the window and printing give one); text that is only streamed is never laid out.
//
// The text of a rich-edit window over Qt's text document. Positions count characters from 0; a
// paragraph mark is one character; the text always ends with a final paragraph whose mark is not
// part of the text, so Length is the last position. Every character carries a complete format.
class TRichEditDocument {
public:
    TRichEditDocument();
    ~TRichEditDocument();
    TRichEditDocument(const TRichEditDocument&) = delete;
    TRichEditDocument& operator=(const TRichEditDocument&) = delete;

    QTextDocument& Document() const { return *FDocument; }
    // A copy to lay out apart (for printing), with the same layout resolution and resources.
    std::unique_ptr<QTextDocument> Clone() const;

    int32_t Length() const;
    // Position clamped to 0 .. Length.
    int32_t Clamp(int32_t Position) const;
    // The characters From .. To, paragraph marks (the ends of table cells among them) as CR.
    std::u16string Text(int32_t From, int32_t To) const;
    char16_t CharAt(int32_t Position) const;
    bool IsParagraphMark(int32_t Position) const;

    int32_t ParagraphCount() const;
    // The first character of the paragraph; -1 when there is no such paragraph.
    int32_t ParagraphStart(int32_t Index) const;
    // The characters of the paragraph without its mark; -1 when there is no such paragraph.
    int32_t ParagraphLength(int32_t Index) const;
    int32_t ParagraphAt(int32_t Position) const;

    // The format of the character at Position (of a paragraph mark: the mark's format).
    QTextCharFormat CharFormatAt(int32_t Position) const;
    QTextBlockFormat ParaFormatAt(int32_t Position) const;
    TRichParagraphFormat ParagraphFormat(int32_t Index) const;
    TRichParagraphFormat ParagraphFormat(const QTextBlock& Paragraph) const;
    void SetParagraphFormat(int32_t Index, const TRichParagraphFormat& Format);
    // The character format that fills in the face and size of a mark format naming none.
    const QTextCharFormat& DefaultCharFormat() const { return FDefaultFormat; }
    void SetDefaultCharFormat(const QTextCharFormat& Format) { FDefaultFormat = Format; }
    // The format text typed at Position takes: the character before it in its paragraph, else the
    // paragraph's first character, else the paragraph's mark.
    QTextCharFormat InsertionFormat(int32_t Position) const;

    // Puts Text (CR, LF, CR LF and U+2029 as paragraph marks) in at Position with Format and returns
    // the number of characters put in. A new paragraph takes the format of the one it was split from.
    int32_t Insert(int32_t Position, std::u16string_view Text, const QTextCharFormat& Format);
    // An object's position (U+FFFC with the object's format).
    void InsertObject(int32_t Position, const QTextCharFormat& Format);
    // Removes From .. To. Where paragraph marks go, the joined paragraph keeps the format of the
    // last one, whose mark stays.
    void Remove(int32_t From, int32_t To);
    // Changes the format of each run of From .. To (the paragraph marks among them included).
    void ChangeCharFormats(int32_t From, int32_t To, const std::function<void(QTextCharFormat&)>& Change);
    // Applies a change to the formats of the paragraphs FirstParagraph .. LastParagraph.
    template <class F> void ChangeParagraphs(int32_t FirstParagraph, int32_t LastParagraph, F&& Change);
    // Empties the text; the final paragraph takes Paragraph.
    void Clear(const TRichParagraphFormat& Paragraph);

    // The table at Position's level whose text starts at Position (null when none does); its text
    // ends at TableEnd.
    QTextTable* TableAt(int32_t Position) const;
    static int32_t TableEnd(const QTextTable& Table);
    // True for the text's first paragraph, a cell's first one and the one right after a table: the
    // paragraphs that no paragraph mark of the text starts.
    static bool FollowsNoMark(const QTextBlock& Paragraph);
    // True for the text's first paragraph and a cell's first one; not for the one after a table.
    static bool StartsTextOrCell(const QTextBlock& Paragraph);
    // True when From .. To holds only whole tables: it cuts no cell or table apart.
    bool KeepsTablesWhole(int32_t From, int32_t To) const;

    TRichTextPiece Capture(int32_t From, int32_t To) const;
    // Puts Piece in at Position and gives the paragraphs it spans its paragraph formats.
    void Restore(int32_t Position, const TRichTextPiece& Piece);

    // The runs of one format among From .. To (marks included), in order.
    template <class F> void ForEachRun(int32_t From, int32_t To, F&& Visit) const;

    // Holds Qt's layout back while it lives: many changes are laid out once, at its end. A deferred
    // batch (a whole new text) lays the text out afresh, the first part at once and the rest while
    // the program waits for input.
    class TBatch {
    public:
        explicit TBatch(TRichEditDocument& Document, bool Deferred = false);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TRichEditDocument& FDocument;
        std::unique_ptr<QTextCursor> FCursor;
        std::optional<QSizeF> FPageSize;
    };

private:
    QTextCursor CursorAt(int32_t Position) const;
    QTextCharFormat MarkFormat(const QTextBlock& Paragraph) const;
    void RestoreAt(QTextCursor& Cursor, const TRichTextPiece& Piece);
    void RestoreTable(QTextCursor& Cursor, const TRichTable& Table);
    std::shared_ptr<const TRichTable> CaptureTable(QTextTable& Table) const;
    void VisitRuns(int32_t From, int32_t To,
                   const std::function<void(int32_t, const QString&, const QTextCharFormat&)>& Visit) const;

    std::unique_ptr<QTextDocument> FDocument;
    QTextCharFormat FDefaultFormat;
};

template <class F> void TRichEditDocument::ForEachRun(int32_t From, int32_t To, F&& Visit) const
{
    VisitRuns(From, To, [&](int32_t Position, const QString& Text, const QTextCharFormat& Format) {
        Visit(Position, Text, Format);
    });
}

template <class F>
void TRichEditDocument::ChangeParagraphs(int32_t FirstParagraph, int32_t LastParagraph, F&& Change)
{
    TBatch batch(*this);
    for (int32_t i = std::max(FirstParagraph, 0); i <= LastParagraph && i < ParagraphCount(); ++i) {
        TRichParagraphFormat format = ParagraphFormat(i);
        Change(format.Block);
        SetParagraphFormat(i, format);
    }
}
