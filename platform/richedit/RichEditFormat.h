#pragma once

#include <QSize>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <vector>

#include "platform/richedit/RichEditMessages.h"

// How the window keeps the platform's character and paragraph formats in the text model. Every
// member of the records has its place in the model's formats, so that reading back gives what was
// written; display properties (Qt's font, colour, margins) follow from them.

// Properties of the model's formats that hold the records' members.
namespace RichEditProperty {
enum : int {
    Charset = QTextFormat::UserProperty + 1,
    PitchAndFamily,
    HeightTwips,
    OffsetTwips,
    Protected,
    Link,
    Hidden,
    Lcid,
    ObjectId,
    StartIndent = QTextFormat::UserProperty + 20,
    RightIndent,
    Offset,
    Numbering,
    TabStops,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineSpacingRule,
    RtlPara,
    NumberingStart,
    // The character a bulleted paragraph shows (none: the window's own bullet).
    BulletText,
    // The mark format of a paragraph that Qt keeps none for: a cell's first one, the one after a table.
    MarkFormat,
    // A piece's run that stands for a table: the table's place in the piece.
    TableIndex = QTextFormat::UserProperty + 40,
    // A table's column widths, twips.
    ColumnWidths,
    // A picture's bytes (PNG) and its size, twips.
    PictureData,
    PictureWidth,
    PictureHeight,
};
} // namespace RichEditProperty

// An embedded object's position in the text is an image of the document's resources named after the
// object, so that Qt's layout gives it its size and draws it.
bool IsObjectFormat(const QTextCharFormat& Format);
int ObjectIdOf(const QTextCharFormat& Format);
QTextCharFormat ObjectFormat(QTextCharFormat Base, int Id, QSize Size);
QString ObjectResourceName(int Id);

// Twips to the screen's pixels and back.
double TwipsToPixels(int32_t Twips);

// The format of a character: all members of the record that the mask names.
TCharFormat2 CharFormatOf(const QTextCharFormat& Format);
// Format with the members of Record that its mask names (CFM_*) written into it.
void ApplyCharFormat(QTextCharFormat& Format, const TCharFormat2& Record);
// A complete format (every member set) from a complete record.
QTextCharFormat MakeCharFormat(const TCharFormat2& Record);
// Format with Default's face where it names none and Default's size where it has none, so that no
// text is typed, shown or written at size 0 or in a font without a name.
QTextCharFormat WithDefaultFont(QTextCharFormat Format, const QTextCharFormat& Default);
// The mask of the members in which A and B agree (CFM_* bits).
uint32_t SameCharMembers(const TCharFormat2& A, const TCharFormat2& B);

// The window's starting character format: 10 points, "MS Sans Serif", automatic colour.
TCharFormat2 InitialCharFormat();

TParaFormat2 ParaFormatOf(const QTextBlockFormat& Format);
void ApplyParaFormat(QTextBlockFormat& Format, const TParaFormat2& Record);
uint32_t SameParaMembers(const TParaFormat2& A, const TParaFormat2& B);
// A format with every member at its default (left aligned, no indents, no tabs).
TParaFormat2 InitialParaFormat();
// The label a numbered paragraph shows: its bullet, or Number in its numbering style with a period.
QString MarkerText(const QTextBlockFormat& Format, int32_t Number);
// The number the first paragraph of a run of numbered paragraphs takes.
int32_t FirstNumber(const QTextBlockFormat& Format);
// The tab stops of a paragraph, twips.
std::vector<int32_t> TabStopsOf(const QTextBlockFormat& Format);
