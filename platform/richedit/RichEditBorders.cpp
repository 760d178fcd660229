/*
 * Converts a TRichBorders between three forms: a list kept in a QTextFormat property, the border
 * settings of a Qt table cell, and RTF control words. The list holds four members per side (style,
 * width, colour, space) in left, top, right, bottom order, and BordersOf accepts it only when its
 * length is exactly sixteen. Drawn decides, for every conversion, which sides count: a style from
 * 1 to 27, the numbered entries of StyleWords.
 */
#include "platform/richedit/RichEditBorders.h"

#include <QColor>
#include <QTextTableCellFormat>
#include <QVariantList>

#include <algorithm>

#include "platform/richedit/RichEditFormat.h"

namespace {

// RTF's border style words by their number (1 .. 27).
constexpr std::array<const char*, 28> StyleWords = {
    "",           "brdrs",       "brdrth",       "brdrsh",     "brdrdb",     "brdrdot",
    "brdrdash",   "brdrhair",    "brdrdashsm",   "brdrdashd",  "brdrdashdd", "brdrtriple",
    "brdrtnthsg", "brdrthtnsg",  "brdrtnthtnsg", "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg",
    "brdrtnthlg", "brdrthtnlg",  "brdrtnthtnlg", "brdrwavy",   "brdrwavydb", "brdrdashdotstr",
    "brdremboss", "brdrengrave", "brdrinset",    "brdroutset"};

// Each side's members in the property's list.
constexpr int MembersPerSide = 4;

bool Drawn(const TRichBorderSide& Side)
{
    // Style 0 and numbers past the table both mean no line, which also keeps StyleWords[Style] in
    // range wherever a drawn side is written.
    return Side.Style > 0 && Side.Style < StyleWords.size();
}

QTextFrameFormat::BorderStyle QtStyleOf(uint8_t Style)
{
    // Qt has fewer styles than RTF: the double, dotted, dash, emboss, engrave, inset and outset
    // words get their nearest Qt style, and every other drawn style is shown solid.
    switch (Style) {
    case 4:
        return QTextFrameFormat::BorderStyle_Double;
    case 5:
        return QTextFrameFormat::BorderStyle_Dotted;
    case 6:
    case 8:
    case 9:
    case 10:
        return QTextFrameFormat::BorderStyle_Dashed;
    case 24:
        return QTextFrameFormat::BorderStyle_Ridge;
    case 25:
        return QTextFrameFormat::BorderStyle_Groove;
    case 26:
        return QTextFrameFormat::BorderStyle_Inset;
    case 27:
        return QTextFrameFormat::BorderStyle_Outset;
    default:
        return QTextFrameFormat::BorderStyle_Solid;
    }
}

} // namespace

bool TRichBorders::Any() const
{
    // Widths, colours or spaces on undrawn sides don't count; only a drawn style does.
    return std::any_of(Sides.begin(), Sides.end(), Drawn);
}

TRichBorders BordersOf(const QTextFormat& Format)
{
    TRichBorders borders;
    const QVariantList members = Format.property(RichEditProperty::Borders).toList();
    // A list of any other length gives four undrawn sides, so a malformed property reads as no
    // borders.
    if (members.size() != MembersPerSide * static_cast<int>(borders.Sides.size()))
        return borders;
    for (size_t side = 0; side < borders.Sides.size(); ++side) {
        const int at = static_cast<int>(side) * MembersPerSide;
        TRichBorderSide& out = borders.Sides[side];
        // Clamping before the narrowing cast keeps out-of-range styles undrawn: 257 becomes 255,
        // where a plain cast would wrap it to 1, a drawn single line.
        out.Style = static_cast<uint8_t>(std::clamp(members[at].toInt(), 0, 255));
        out.Width = members[at + 1].toInt();
        out.Color = static_cast<TColor>(members[at + 2].toUInt());
        out.Space = members[at + 3].toInt();
    }
    return borders;
}

void SetBorders(QTextFormat& Format, const TRichBorders& Borders)
{
    // Clearing rather than storing an all-undrawn list lets formats without borders compare equal
    // whatever they held before; widths or spaces of undrawn sides are dropped with it.
    if (!Borders.Any()) {
        Format.clearProperty(RichEditProperty::Borders);
        return;
    }
    QVariantList members;
    // The colour is stored as uint so that BordersOf's toUInt reads the same bits back.
    for (const TRichBorderSide& side : Borders.Sides)
        members << side.Style << side.Width << static_cast<uint>(side.Color) << side.Space;
    Format.setProperty(RichEditProperty::Borders, members);
}

void ShowCellBorders(QTextTableCellFormat& Format, const TRichBorders& Borders)
{
    // Applies one side through member-function pointers to the matching Qt setters; an undrawn
    // side leaves the cell's Qt border as it was.
    const auto show = [&](const TRichBorderSide& Side, auto SetWidth, auto SetStyle, auto SetBrush) {
        if (!Drawn(Side))
            return;
        // A drawn side is at least a pixel wide, however thin RTF makes it.
        (Format.*SetWidth)(std::max(TwipsToPixels(std::max(Side.Width, 1)), 1.0));
        (Format.*SetStyle)(QtStyleOf(Side.Style));
        // Automatic colour draws black; otherwise the RGB value's low byte is red, the next green,
        // the next blue.
        const TColor rgb = Side.Color == clNone ? 0 : ColorToRGB(Side.Color);
        (Format.*SetBrush)(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    };
    using F = QTextTableCellFormat;
    // Sides[0] to Sides[3] are left, top, right, bottom, as RTF orders them.
    show(Borders.Sides[0], &F::setLeftBorder, &F::setLeftBorderStyle, &F::setLeftBorderBrush);
    show(Borders.Sides[1], &F::setTopBorder, &F::setTopBorderStyle, &F::setTopBorderBrush);
    show(Borders.Sides[2], &F::setRightBorder, &F::setRightBorderStyle, &F::setRightBorderBrush);
    show(Borders.Sides[3], &F::setBottomBorder, &F::setBottomBorderStyle, &F::setBottomBorderBrush);
}

std::string BorderWords(const TRichBorders& Borders, std::string_view SidePrefix,
                        const std::function<int(TColor)>& ColorIndex)
{
    static constexpr char Letters[] = {'l', 't', 'r', 'b'};
    std::string words;
    for (size_t side = 0; side < Borders.Sides.size(); ++side) {
        const TRichBorderSide& drawn = Borders.Sides[side];
        if (!Drawn(drawn))
            continue;
        // E.g. a left side of style 1, width 15, colour index 2 and no space, with prefix "brdr",
        // gives \brdrl\brdrs\brdrw15\brdrcf2; the width is capped at 255 and the space at 31680.
        words += "\\" + std::string(SidePrefix) + Letters[side] + "\\" + StyleWords[drawn.Style];
        // Without a width readers draw their thinnest line, as the text gave it.
        if (drawn.Width > 0)
            words += "\\brdrw" + std::to_string(std::min(drawn.Width, 255));
        // Automatic colour, or a colour ColorIndex maps to 0, writes no colour word.
        if (const int color = drawn.Color == clNone ? 0 : ColorIndex(drawn.Color); color > 0)
            words += "\\brdrcf" + std::to_string(color);
        if (drawn.Space > 0)
            words += "\\brsp" + std::to_string(std::min(drawn.Space, 31680));
    }
    return words;
}
