#pragma once

#include <QSize>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>
#include <cstdint>
#include <map>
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
    // A numbered paragraph's list (paragraphs of one list count on across others), its level in it
    // (0 .. 8) and the form of its label: the text around the number, which stands where
    // NumberPlaceholder is, and the numbers of other levels of its list, each where its
    // LevelNumberPlaceholder is ("1.1."); a form without NumberPlaceholder shows no number of its own.
    // Without a list, runs of alike numbered paragraphs are lists of one level, labelled as "1.".
    ListId,
    ListLevel,
    NumberingForm,
    // The target of a link the text was given (a hyperlink field's), apart from detected links.
    LinkTarget,
    // A paragraph's or a table cell's borders (see RichEditBorders.h).
    Borders,
    // A piece's run that stands for a table: the table's place in the piece.
    TableIndex = QTextFormat::UserProperty + 40,
    // A table's column widths, twips.
    ColumnWidths,
    // A picture's bytes and the size it is shown at, twips; its kind, own size and mapping mode, and
    // the PNG shown for a picture Qt draws none of (see TPictureData).
    PictureData,
    PictureWidth,
    PictureHeight,
    PictureKind,
    PictureOwnWidth,
    PictureOwnHeight,
    PictureMapMode,
    PictureShown,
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
// Where a label's form puts the number.
inline constexpr char16_t NumberPlaceholder = 0x0001;
inline constexpr int32_t MaxListLevel = 8;
// Where a label's form puts the number of another level of its list: this plus the level (0 .. 8).
inline constexpr char16_t LevelNumberPlaceholder = 0x0010;
// The label form a numbered paragraph's number takes ("\x01." when it has none of its own).
QString NumberingFormOf(const QTextBlockFormat& Format);

// The numbers of a text's numbered paragraphs, given in text order. Each list counts each level on its
// own, starting at the level's first number, and a paragraph starts the deeper levels of its list
// afresh; numbered paragraphs without a list count on while their numbering stays, and any other
// paragraph ends their run.
class TParagraphNumbers {
public:
    // A level's number as it stands, in the numbering of the level's last paragraph.
    struct TLevelNumber {
        int32_t Number = 0;
        uint16_t Numbering = 0;
    };
    using TLevelNumbers = std::array<TLevelNumber, MaxListLevel + 1>;
    struct TPlace {
        // The paragraph's list: its own list id, or below 0 a run of paragraphs without one.
        int32_t List = 0;
        int32_t Level = 0;
        // 0 for a paragraph without numbering.
        int32_t Number = 0;
        // Every level of the list as it stands at the paragraph, for labels that show other levels.
        TLevelNumbers Levels{};
    };
    TPlace Next(const QTextBlockFormat& Format);

private:
    std::map<int32_t, TLevelNumbers> FCounters;
    int32_t FRun = 0;
    uint16_t FRunNumbering = 0;
};
// The label a numbered paragraph shows: its bullet, or its number in its numbering style and label form,
// with the numbers of the other levels its form shows.
QString MarkerText(const QTextBlockFormat& Format, const TParagraphNumbers::TPlace& Place);
// The label of a paragraph whose form shows no other level's number.
QString MarkerText(const QTextBlockFormat& Format, int32_t Number);
// The number the first paragraph of a run of numbered paragraphs takes.
int32_t FirstNumber(const QTextBlockFormat& Format);
// The tab stops of a paragraph: each its position in twips, with its kind (0 left, 1 centre, 2 right,
// 3 decimal) in bits 24 to 27.
std::vector<int32_t> TabStopsOf(const QTextBlockFormat& Format);
inline int32_t TabPosition(int32_t TabStop)
{
    return TabStop & 0xFFFFFF;
}
inline int32_t TabKind(int32_t TabStop)
{
    return (TabStop >> 24) & 0xF;
}
