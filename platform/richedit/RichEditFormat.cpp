/*
 * Converts between record-style character and paragraph formats (TCharFormat2, TParaFormat2, whose
 * mask says which members count) and Qt's text formats. Values Qt has no place for are kept as
 * custom properties (P::...). After every paragraph change, Qt's own margins, indents, tabs and
 * line height are worked out again from those values. Compare functions give the mask of members
 * two records share, and object formats make an embedded object an image named after its id.
 * TParagraphNumbers::Next counts numbered paragraphs per list and level, and MarkerText turns the
 * place it returns into the marker text. Next keeps state between calls, so it must see the
 * paragraphs in text order.
 */
#include "platform/richedit/RichEditFormat.h"

#include <QColor>
#include <QFont>
#include <QTextFormat>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/graphics/ScreenMetrics.h"

namespace {

namespace P = RichEditProperty;

// The largest size the window takes, as the platform's control does (1638 points).
constexpr int32_t MaxHeightTwips = 1638 * 20;
// The charset CharFormatOf reports for a format that has no P::Charset of its own, and the one
// InitialCharFormat uses.
constexpr uint8_t DefaultCharset = 1;

// ColorToRGB resolves Color first; red sits in the lowest byte, then green, then blue, so
// 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Packs the colour back in the same byte order as ToQColor; the alpha channel is dropped.
TColor FromQColor(const QColor& Color)
{
    return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// strnlen stops at LF_FACESIZE - 1, so a name that fills the whole array with no zero byte is
// still read without running past it.
std::string FaceName(const char (&Name)[LF_FACESIZE])
{
    return std::string(Name, strnlen(Name, LF_FACESIZE - 1));
}

// Zero-filling first and copying at most LF_FACESIZE - 1 bytes leaves the name always ending in a
// zero byte; longer names are cut.
void SetFaceName(char (&Name)[LF_FACESIZE], const std::string& Value)
{
    std::memset(Name, 0, LF_FACESIZE);
    std::memcpy(Name, Value.data(), std::min<size_t>(Value.size(), LF_FACESIZE - 1));
}

bool HasEffect(const TCharFormat2& Record, uint32_t Effect)
{
    return (Record.dwEffects & Effect) != 0;
}

// Default stands in only for a missing property, so a stored 0 is kept apart from an absent one.
int32_t IntProperty(const QTextFormat& Format, int Property, int32_t Default = 0)
{
    return Format.hasProperty(Property) ? Format.intProperty(Property) : Default;
}

// Where a paragraph's lines begin, from its indents: the first line at the start indent, the others
// at start + offset; a numbered paragraph puts all its text at start + offset, its marker at start.
void UpdateParagraphDisplay(QTextBlockFormat& Format)
{
    // Indents are in twips; at 96 pixels per inch, start 720 and offset 360 give a left margin of
    // 1080 twips (72 px) and a text indent of -360 (-24 px), so the first line starts at 720
    // twips.
    const int32_t start = IntProperty(Format, P::StartIndent);
    const int32_t offset = IntProperty(Format, P::Offset);
    const bool numbered = IntProperty(Format, P::Numbering) != 0;
    // Margins below zero are clamped to 0, but the text indent may stay negative so the first line
    // can hang out to the left.
    Format.setLeftMargin(std::max(0.0, TwipsToPixels(start + offset)));
    Format.setTextIndent(numbered ? 0.0 : TwipsToPixels(-offset));
    Format.setRightMargin(std::max(0.0, TwipsToPixels(IntProperty(Format, P::RightIndent))));
    Format.setTopMargin(std::max(0.0, TwipsToPixels(IntProperty(Format, P::SpaceBefore))));
    Format.setBottomMargin(std::max(0.0, TwipsToPixels(IntProperty(Format, P::SpaceAfter))));
    QList<QTextOption::Tab> tabs;
    for (int32_t tab : TabStopsOf(Format)) {
        const double at = TwipsToPixels(TabPosition(tab));
        // Kinds 1 to 3 are centre, right and decimal tabs; any other kind, 0 among them, becomes a
        // left tab.
        switch (TabKind(tab)) {
        case 1:
            tabs.append(QTextOption::Tab(at, QTextOption::CenterTab));
            break;
        case 2:
            tabs.append(QTextOption::Tab(at, QTextOption::RightTab));
            break;
        case 3:
            // Numbers line up at the decimal comma of Czech texts.
            tabs.append(QTextOption::Tab(at, QTextOption::DelimiterTab, QChar(u',')));
            break;
        default:
            tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
            break;
        }
    }
    Format.setTabPositions(tabs);
    // Line spacing: exact, at least, or a multiple of single spacing (twentieths of a line).
    const int32_t spacing = IntProperty(Format, P::LineSpacing);
    // Rules 1 and 2 are fixed 150 and 200 percent; rule 5 reads spacing in twentieths, so spacing
    // 30 gives 150 percent; any unknown rule falls back to single spacing.
    switch (IntProperty(Format, P::LineSpacingRule)) {
    case 1:
        Format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case 2:
        Format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case 3:
        Format.setLineHeight(TwipsToPixels(spacing), QTextBlockFormat::MinimumHeight);
        break;
    case 4:
        Format.setLineHeight(TwipsToPixels(spacing), QTextBlockFormat::FixedHeight);
        break;
    case 5:
        Format.setLineHeight(spacing * 5, QTextBlockFormat::ProportionalHeight);
        break;
    default:
        Format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
}

} // namespace

// A format counts as an object exactly when it carries P::ObjectId.
bool IsObjectFormat(const QTextCharFormat& Format)
{
    return Format.hasProperty(P::ObjectId);
}

int ObjectIdOf(const QTextCharFormat& Format)
{
    return Format.intProperty(P::ObjectId);
}

// The image name ObjectFormat gives an object, under which its picture is looked up among the
// document's resources.
QString ObjectResourceName(int Id)
{
    return QStringLiteral("qvx-object:%1").arg(Id);
}

// Merging Base keeps the character's other properties, so the object behaves like the text around
// it. P::ObjectId is what IsObjectFormat and ObjectIdOf then read.
QTextCharFormat ObjectFormat(QTextCharFormat Base, int Id, QSize Size)
{
    QTextImageFormat format;
    format.merge(Base);
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(ObjectResourceName(Id));
    format.setWidth(Size.width());
    format.setHeight(Size.height());
    format.setProperty(P::ObjectId, Id);
    return format;
}

// 1440 twips make an inch, so 1440 twips at 96 pixels per inch come to 96 pixels.
double TwipsToPixels(int32_t Twips)
{
    return static_cast<double>(Twips) * ScreenPixelsPerInch() / 1440.0;
}

// Every member is marked valid, with automatic colours, a height of 200 twips (10 points), weight
// 400 and Arial.
TCharFormat2 InitialCharFormat()
{
    TCharFormat2 record;
    record.dwMask = CFM_ALL2;
    record.dwEffects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    record.yHeight = 200;
    record.bCharSet = DefaultCharset;
    record.bPitchAndFamily = DEFAULT_PITCH;
    record.wWeight = 400;
    SetFaceName(record.szFaceName, "Arial");
    return record;
}

// The mask is always full. Absent colours are reported as automatic, and only the first font
// family is kept, converted with UnicodeToCp1250.
TCharFormat2 CharFormatOf(const QTextCharFormat& Format)
{
    TCharFormat2 record;
    record.dwMask = CFM_ALL2;
    // A format with no weight counts as normal. Any weight of DemiBold or more also sets the bold
    // effect.
    const int weight = Format.hasProperty(QTextFormat::FontWeight) ? Format.fontWeight() : QFont::Normal;
    record.wWeight = static_cast<uint16_t>(weight);
    if (weight >= QFont::DemiBold)
        record.dwEffects |= CFE_BOLD;
    if (Format.fontItalic())
        record.dwEffects |= CFE_ITALIC;
    if (Format.fontUnderline())
        record.dwEffects |= CFE_UNDERLINE;
    if (Format.fontStrikeOut())
        record.dwEffects |= CFE_STRIKEOUT;
    if (Format.boolProperty(P::Protected))
        record.dwEffects |= CFE_PROTECTED;
    if (Format.boolProperty(P::Link))
        record.dwEffects |= CFE_LINK;
    if (Format.boolProperty(P::Hidden))
        record.dwEffects |= CFE_HIDDEN;
    // Only one of superscript and subscript can be reported, and superscript is checked first.
    if (Format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        record.dwEffects |= CFE_SUPERSCRIPT;
    else if (Format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        record.dwEffects |= CFE_SUBSCRIPT;
    if (Format.hasProperty(QTextFormat::ForegroundBrush))
        record.crTextColor = FromQColor(Format.foreground().color());
    else
        record.dwEffects |= CFE_AUTOCOLOR;
    if (Format.hasProperty(QTextFormat::BackgroundBrush))
        record.crBackColor = FromQColor(Format.background().color());
    else
        record.dwEffects |= CFE_AUTOBACKCOLOR;
    // The stored twips come before the point size, so a height set through ApplyCharFormat reads
    // back exactly; without them, 10.5 points round to 210 twips.
    record.yHeight = Format.hasProperty(P::HeightTwips)
                         ? Format.intProperty(P::HeightTwips)
                         : static_cast<int32_t>(std::lround(Format.fontPointSize() * 20));
    record.yOffset = IntProperty(Format, P::OffsetTwips);
    record.bCharSet = static_cast<uint8_t>(IntProperty(Format, P::Charset, DefaultCharset));
    record.bPitchAndFamily = static_cast<uint8_t>(IntProperty(Format, P::PitchAndFamily));
    record.lcid = static_cast<uint32_t>(IntProperty(Format, P::Lcid));
    const QStringList families = Format.fontFamilies().toStringList();
    if (!families.isEmpty())
        SetFaceName(record.szFaceName, UnicodeToCp1250(families.first().toStdU16String()));
    return record;
}

// Only members whose mask bit is set are changed. The CFM_BOLD step runs before CFM_WEIGHT, so an
// exact weight from 1 to 1000 replaces the plain bold or normal weight. It is clamped to Qt's Thin
// .. Black range.
void ApplyCharFormat(QTextCharFormat& Format, const TCharFormat2& Record)
{
    const uint32_t mask = Record.dwMask;
    if (mask & CFM_BOLD)
        Format.setFontWeight(HasEffect(Record, CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if ((mask & CFM_WEIGHT) && Record.wWeight >= 1 && Record.wWeight <= 1000)
        Format.setFontWeight(std::clamp<int>(Record.wWeight, QFont::Thin, QFont::Black));
    if (mask & CFM_ITALIC)
        Format.setFontItalic(HasEffect(Record, CFE_ITALIC));
    if (mask & CFM_UNDERLINE)
        Format.setFontUnderline(HasEffect(Record, CFE_UNDERLINE));
    if (mask & CFM_STRIKEOUT)
        Format.setFontStrikeOut(HasEffect(Record, CFE_STRIKEOUT));
    if (mask & CFM_PROTECTED)
        Format.setProperty(P::Protected, HasEffect(Record, CFE_PROTECTED));
    if (mask & CFM_LINK)
        Format.setProperty(P::Link, HasEffect(Record, CFE_LINK));
    if (mask & CFM_HIDDEN)
        Format.setProperty(P::Hidden, HasEffect(Record, CFE_HIDDEN));
    // The one CFM_SUBSCRIPT bit governs both effects; if both are set, superscript wins, and
    // neither restores the normal baseline.
    if (mask & CFM_SUBSCRIPT)
        Format.setVerticalAlignment(HasEffect(Record, CFE_SUPERSCRIPT) ? QTextCharFormat::AlignSuperScript
                                    : HasEffect(Record, CFE_SUBSCRIPT) ? QTextCharFormat::AlignSubScript
                                                                       : QTextCharFormat::AlignNormal);
    // An automatic colour clears the brush instead of setting one; CharFormatOf reads the missing
    // brush back as CFE_AUTOCOLOR.
    if (mask & CFM_COLOR) {
        if (HasEffect(Record, CFE_AUTOCOLOR))
            Format.clearForeground();
        else
            Format.setForeground(ToQColor(Record.crTextColor));
    }
    if (mask & CFM_BACKCOLOR) {
        if (HasEffect(Record, CFE_AUTOBACKCOLOR))
            Format.clearBackground();
        else
            Format.setBackground(ToQColor(Record.crBackColor));
    }
    // Heights of 0 or less are ignored, and larger ones are capped at MaxHeightTwips. The twips
    // property and the point size are set together so both readers agree.
    if ((mask & CFM_SIZE) && Record.yHeight > 0) {
        const int32_t twips = std::min(Record.yHeight, MaxHeightTwips);
        Format.setProperty(P::HeightTwips, twips);
        Format.setFontPointSize(twips / 20.0);
    }
    if (mask & CFM_OFFSET)
        Format.setProperty(P::OffsetTwips, Record.yOffset);
    if (mask & CFM_CHARSET)
        Format.setProperty(P::Charset, Record.bCharSet);
    // An empty face name changes neither the family nor the pitch and family.
    if (mask & CFM_FACE) {
        const std::string face = FaceName(Record.szFaceName);
        if (!face.empty()) {
            Format.setFontFamilies(QStringList{QString::fromStdU16String(Cp1250ToUnicode(face))});
            Format.setProperty(P::PitchAndFamily, Record.bPitchAndFamily);
        }
    }
}

// The record's own mask is ignored: every member is applied. The lcid is set only here, because
// ApplyCharFormat has no step for it.
QTextCharFormat MakeCharFormat(const TCharFormat2& Record)
{
    QTextCharFormat format;
    TCharFormat2 complete = Record;
    complete.dwMask = CFM_ALL2;
    ApplyCharFormat(format, complete);
    format.setProperty(P::Lcid, static_cast<int>(Record.lcid));
    return format;
}

QTextCharFormat WithDefaultFont(QTextCharFormat Format, const QTextCharFormat& Default)
{
    // Most formats have both: they are looked at without converting them.
    const bool noSize = Format.hasProperty(P::HeightTwips) ? Format.intProperty(P::HeightTwips) <= 0
                                                           : std::lround(Format.fontPointSize() * 20) <= 0;
    const bool noFace =
        !Format.hasProperty(QTextFormat::FontFamilies) || Format.fontFamilies().toStringList().isEmpty();
    // A format that already has a size and a face is returned untouched, without converting
    // Default.
    if (!noSize && !noFace)
        return Format;
    TCharFormat2 font = CharFormatOf(Default);
    // Only the missing members are taken from Default; the charset always comes with the face, so
    // the name and its charset stay matched.
    font.dwMask = (noSize ? CFM_SIZE : 0) | (noFace ? CFM_FACE | CFM_CHARSET : 0);
    ApplyCharFormat(Format, font);
    return Format;
}

// Returns a mask of the members equal in A and B; each effect is tested by passing its mask bit to
// the differing effect bits.
uint32_t SameCharMembers(const TCharFormat2& A, const TCharFormat2& B)
{
    uint32_t same = 0;
    const uint32_t differentEffects = A.dwEffects ^ B.dwEffects;
    for (uint32_t bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK,
                         CFM_SMALLCAPS, CFM_ALLCAPS, CFM_HIDDEN})
        if (!(differentEffects & bit))
            same |= bit;
    if (!(differentEffects & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT)))
        same |= CFM_SUBSCRIPT;
    // Two automatic colours count as equal whatever colour values they hold; if one side is
    // automatic and the other is not, they differ.
    const bool autoA = A.dwEffects & CFE_AUTOCOLOR, autoB = B.dwEffects & CFE_AUTOCOLOR;
    if (autoA == autoB && (autoA || A.crTextColor == B.crTextColor))
        same |= CFM_COLOR;
    const bool autoBackA = A.dwEffects & CFE_AUTOBACKCOLOR, autoBackB = B.dwEffects & CFE_AUTOBACKCOLOR;
    if (autoBackA == autoBackB && (autoBackA || A.crBackColor == B.crBackColor))
        same |= CFM_BACKCOLOR;
    if (A.yHeight == B.yHeight)
        same |= CFM_SIZE;
    if (A.yOffset == B.yOffset)
        same |= CFM_OFFSET;
    if (A.bCharSet == B.bCharSet)
        same |= CFM_CHARSET;
    if (A.wWeight == B.wWeight)
        same |= CFM_WEIGHT;
    if (FaceName(A.szFaceName) == FaceName(B.szFaceName) && A.bPitchAndFamily == B.bPitchAndFamily)
        same |= CFM_FACE;
    if (A.bUnderlineType == B.bUnderlineType)
        same |= CFM_UNDERLINETYPE;
    return same;
}

// Only the alignment is set explicitly; the mask also marks spacing and line spacing as valid.
TParaFormat2 InitialParaFormat()
{
    TParaFormat2 record;
    record.dwMask = PFM_ALL | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
    record.wAlignment = PFA_LEFT;
    return record;
}

// Tab stops are stored as a list of ints in P::TabStops; a paragraph without the property yields
// an empty list.
std::vector<int32_t> TabStopsOf(const QTextBlockFormat& Format)
{
    std::vector<int32_t> tabs;
    for (const QVariant& tab : Format.property(P::TabStops).toList())
        tabs.push_back(tab.toInt());
    return tabs;
}

TParaFormat2 ParaFormatOf(const QTextBlockFormat& Format)
{
    TParaFormat2 record = InitialParaFormat();
    // AlignAbsolute is masked off, so the values ApplyParaFormat stores (which carry it) match the
    // cases; every other horizontal alignment becomes PFA_LEFT.
    switch (Format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignRight:
        record.wAlignment = PFA_RIGHT;
        break;
    case Qt::AlignHCenter:
        record.wAlignment = PFA_CENTER;
        break;
    case Qt::AlignJustify:
        record.wAlignment = PFA_JUSTIFY;
        break;
    default:
        record.wAlignment = PFA_LEFT;
        break;
    }
    record.wNumbering = static_cast<uint16_t>(IntProperty(Format, P::Numbering));
    record.dxStartIndent = IntProperty(Format, P::StartIndent);
    record.dxRightIndent = IntProperty(Format, P::RightIndent);
    record.dxOffset = IntProperty(Format, P::Offset);
    const std::vector<int32_t> tabs = TabStopsOf(Format);
    // A list longer than MAX_TAB_STOPS is cut, since rgxTabs holds no more.
    record.cTabCount = static_cast<int16_t>(std::min<size_t>(tabs.size(), MAX_TAB_STOPS));
    for (int16_t i = 0; i < record.cTabCount; ++i)
        record.rgxTabs[i] = tabs[static_cast<size_t>(i)];
    record.dySpaceBefore = IntProperty(Format, P::SpaceBefore);
    record.dySpaceAfter = IntProperty(Format, P::SpaceAfter);
    record.dyLineSpacing = IntProperty(Format, P::LineSpacing);
    record.bLineSpacingRule = static_cast<uint8_t>(IntProperty(Format, P::LineSpacingRule));
    if (Format.boolProperty(P::RtlPara))
        record.wEffects |= PFE_RTLPARA;
    record.wNumberingStart = static_cast<uint16_t>(IntProperty(Format, P::NumberingStart));
    return record;
}

void ApplyParaFormat(QTextBlockFormat& Format, const TParaFormat2& Record)
{
    const uint32_t mask = Record.dwMask;
    // An absolute start indent takes precedence over PFM_OFFSETINDENT, which adds to the current
    // value: 720 plus 360 gives 1080.
    if (mask & PFM_STARTINDENT)
        Format.setProperty(P::StartIndent, Record.dxStartIndent);
    else if (mask & PFM_OFFSETINDENT)
        Format.setProperty(P::StartIndent, IntProperty(Format, P::StartIndent) + Record.dxStartIndent);
    if (mask & PFM_RIGHTINDENT)
        Format.setProperty(P::RightIndent, Record.dxRightIndent);
    if (mask & PFM_OFFSET)
        Format.setProperty(P::Offset, Record.dxOffset);
    // Alignments outside PFA_LEFT .. PFA_JUSTIFY are ignored. AlignAbsolute keeps left and right
    // from swapping in right-to-left text.
    if ((mask & PFM_ALIGNMENT) && Record.wAlignment >= PFA_LEFT && Record.wAlignment <= PFA_JUSTIFY) {
        static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                       Qt::AlignJustify};
        Format.setAlignment(alignments[Record.wAlignment - 1] | Qt::AlignAbsolute);
    }
    if (mask & PFM_TABSTOPS) {
        QVariantList tabs;
        // A negative count stores no tab stops, and a count above MAX_TAB_STOPS is cut to it.
        const int16_t count = std::clamp<int16_t>(Record.cTabCount, 0, MAX_TAB_STOPS);
        for (int16_t i = 0; i < count; ++i)
            tabs.append(Record.rgxTabs[i]);
        Format.setProperty(P::TabStops, tabs);
    }
    if (mask & PFM_NUMBERING) {
        // A bullet of its own belongs to a bulleted paragraph only.
        if (Record.wNumbering != PFN_BULLET)
            Format.clearProperty(P::BulletText);
        // Another numbering leaves the list with its label form.
        if (Record.wNumbering != IntProperty(Format, P::Numbering))
            for (int property : {int(P::ListId), int(P::ListLevel), int(P::NumberingForm)})
                Format.clearProperty(property);
        Format.setProperty(P::Numbering, Record.wNumbering);
    }
    if (mask & PFM_NUMBERINGSTART)
        Format.setProperty(P::NumberingStart, Record.wNumberingStart);
    if (mask & PFM_SPACEBEFORE)
        Format.setProperty(P::SpaceBefore, Record.dySpaceBefore);
    if (mask & PFM_SPACEAFTER)
        Format.setProperty(P::SpaceAfter, Record.dySpaceAfter);
    // Spacing and its rule always change together, since the spacing only means something under
    // its rule.
    if (mask & PFM_LINESPACING) {
        Format.setProperty(P::LineSpacing, Record.dyLineSpacing);
        Format.setProperty(P::LineSpacingRule, Record.bLineSpacingRule);
    }
    if (mask & PFM_RTLPARA)
        Format.setProperty(P::RtlPara, (Record.wEffects & PFE_RTLPARA) != 0);
    // Runs for every record, even one with an empty mask, so Qt's display properties always follow
    // the stored values.
    UpdateParagraphDisplay(Format);
}

uint32_t SameParaMembers(const TParaFormat2& A, const TParaFormat2& B)
{
    uint32_t same = 0;
    if (A.dxStartIndent == B.dxStartIndent)
        same |= PFM_STARTINDENT;
    if (A.dxRightIndent == B.dxRightIndent)
        same |= PFM_RIGHTINDENT;
    if (A.dxOffset == B.dxOffset)
        same |= PFM_OFFSET;
    if (A.wAlignment == B.wAlignment)
        same |= PFM_ALIGNMENT;
    if (A.wNumbering == B.wNumbering)
        same |= PFM_NUMBERING;
    // Only the first cTabCount entries are compared; whatever lies after them in rgxTabs is
    // ignored.
    if (A.cTabCount == B.cTabCount &&
        std::equal(A.rgxTabs, A.rgxTabs + std::clamp<int16_t>(A.cTabCount, 0, MAX_TAB_STOPS), B.rgxTabs))
        same |= PFM_TABSTOPS;
    if (A.dySpaceBefore == B.dySpaceBefore)
        same |= PFM_SPACEBEFORE;
    if (A.dySpaceAfter == B.dySpaceAfter)
        same |= PFM_SPACEAFTER;
    if (A.dyLineSpacing == B.dyLineSpacing && A.bLineSpacingRule == B.bLineSpacingRule)
        same |= PFM_LINESPACING;
    if ((A.wEffects & PFE_RTLPARA) == (B.wEffects & PFE_RTLPARA))
        same |= PFM_RTLPARA;
    if (A.wNumberingStart == B.wNumberingStart)
        same |= PFM_NUMBERINGSTART;
    return same;
}

namespace {

// Greedy subtraction over the value table: 1994 gives m, cm, xc, iv, that is "mcmxciv". Zero or a
// negative number gives an empty string.
std::string Roman(int32_t Number)
{
    static constexpr std::pair<int32_t, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    for (auto [value, letters] : digits)
        for (; Number >= value; Number -= value)
            text += letters;
    return text;
}

} // namespace

// A start of 0, a negative one or none at all numbers from 1.
int32_t FirstNumber(const QTextBlockFormat& Format)
{
    return std::max(IntProperty(Format, P::NumberingStart), 1);
}

// Without a form of its own, the label is the paragraph's number followed by a period, for example
// "3.".
QString NumberingFormOf(const QTextBlockFormat& Format)
{
    return Format.hasProperty(P::NumberingForm) ? Format.stringProperty(P::NumberingForm)
                                                : QString(QChar(NumberPlaceholder)) + u'.';
}

namespace {

// Number in a numbering style (PFN_*; any other is Arabic).
QString NumberText(int32_t Numbering, int32_t Number)
{
    QString number;
    switch (Numbering) {
    case PFN_LCLETTER:
    case PFN_UCLETTER:
        // Letters count in base 26 with no zero digit: 28 gives 'b' from (28 - 1) % 26 = 1, then n
        // = 27 / 26 = 1 gives 'a', so "ab". Likewise 26 is "z" and 27 is "aa"; 0 gives an empty
        // string.
        for (int32_t n = Number; n > 0; n = (n - 1) / 26)
            number.prepend(QChar(u'a' + (n - 1) % 26));
        return Numbering == PFN_UCLETTER ? number.toUpper() : number;
    case PFN_LCROMAN:
    case PFN_UCROMAN:
        number = QString::fromStdString(Roman(Number));
        return Numbering == PFN_UCROMAN ? number.toUpper() : number;
    default:
        return QString::number(Number);
    }
}

} // namespace

// A bullet paragraph shows its own bullet text, else U+2022. Otherwise each character of the form
// is looked at in turn. NumberPlaceholder becomes this paragraph's number in its style, and
// LevelNumberPlaceholder plus a level becomes that level's counter in its own style. Any other
// character is copied as it is.
QString MarkerText(const QTextBlockFormat& Format, const TParagraphNumbers::TPlace& Place)
{
    const int32_t numbering = IntProperty(Format, P::Numbering);
    if (numbering == PFN_BULLET) {
        const QString own = Format.stringProperty(P::BulletText);
        return own.isEmpty() ? QString(QChar(0x2022)) : own;
    }
    QString label;
    for (QChar ch : NumberingFormOf(Format)) {
        const int32_t level = ch.unicode() - LevelNumberPlaceholder;
        if (ch.unicode() == NumberPlaceholder) {
            label += NumberText(numbering, Place.Number);
        } else if (level >= 0 && level <= MaxListLevel) {
            // A level not reached yet counts as its first number.
            const TParagraphNumbers::TLevelNumber& other = Place.Levels[static_cast<size_t>(level)];
            label += NumberText(other.Numbering, std::max(other.Number, 1));
        } else {
            label += ch;
        }
    }
    return label;
}

// Only the number is known here, so every level placeholder falls back to its level's first
// number.
QString MarkerText(const QTextBlockFormat& Format, int32_t Number)
{
    TParagraphNumbers::TPlace place;
    place.Number = Number;
    return MarkerText(Format, place);
}

// Numbered paragraphs outside a list are grouped into runs of the same numbering. Each new run
// decrements FRun, which gives it a fresh counter key of its own. Paragraphs of a list count under
// their ListId instead. Two numbered paragraphs, an unnumbered one and another numbered one are
// counted 1, 2, (nothing), 1.
TParagraphNumbers::TPlace TParagraphNumbers::Next(const QTextBlockFormat& Format)
{
    const auto numbering = static_cast<uint16_t>(IntProperty(Format, P::Numbering));
    const bool listed = Format.hasProperty(P::ListId);
    if (numbering == 0 || listed || numbering != FRunNumbering) {
        // A paragraph of a list, or one without numbering, ends a run; another numbering starts one.
        FRunNumbering = numbering != 0 && !listed ? numbering : 0;
        if (FRunNumbering != 0)
            --FRun;
    }
    // An unnumbered paragraph has already ended the run above; it gets an empty place and touches
    // no counter.
    if (numbering == 0)
        return {};
    TPlace place;
    place.List = listed ? IntProperty(Format, P::ListId) : FRun;
    place.Level = listed ? std::clamp(IntProperty(Format, P::ListLevel), 0, MaxListLevel) : 0;
    TLevelNumbers& counters = FCounters[place.List];
    const auto level = static_cast<size_t>(place.Level);
    // A level's first paragraph takes FirstNumber (a start of 5 gives 5, then 6); later ones add
    // 1.
    counters[level].Number = counters[level].Number == 0 ? FirstNumber(Format) : counters[level].Number + 1;
    counters[level].Numbering = numbering;
    // Clearing the deeper levels makes a sublist start again at its first number after its parent
    // level moves on.
    std::fill(counters.begin() + static_cast<std::ptrdiff_t>(level) + 1, counters.end(), TLevelNumber{});
    place.Number = counters[level].Number;
    // All levels are copied into the place so MarkerText can show the parent levels' numbers.
    place.Levels = counters;
    return place;
}
