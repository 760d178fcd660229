/*
 * Writes the RTF list tables of a text's numbered paragraphs. AddParagraph takes paragraphs in
 * text order. TParagraphNumbers gives each numbered one its list, level and number; lists are
 * indexed by first appearance, and each level's look comes from its first paragraph. Tables writes
 * one list and one override per list, with ids 1..n. ParagraphWords writes a paragraph's \ls and
 * \ilvl with its label as \listtext.
 */
#include "platform/richedit/RichEditRTFLists.h"

namespace {

// The list-level number formats of the window's numberings; 255 shows no number.
int32_t LevelFormat(uint16_t Numbering, const QString& Form)
{
    // Codes are RTF's \levelnfc values. A numbered level whose form has no NumberPlaceholder shows
    // no number of its own.
    if (Numbering != PFN_BULLET && !Form.contains(QChar(NumberPlaceholder)))
        return 255;
    switch (Numbering) {
    case PFN_BULLET:
        return 23;
    case PFN_LCLETTER:
        return 4;
    case PFN_UCLETTER:
        return 3;
    case PFN_LCROMAN:
        return 2;
    case PFN_UCROMAN:
        return 1;
    default:
        return 0;
    }
}

QString BulletOf(const QTextBlockFormat& Format)
{
    const QString own = Format.stringProperty(RichEditProperty::BulletText);
    // Without its own bullet text, a bullet level uses U+2022.
    return own.isEmpty() ? QString(QChar(0x2022)) : own;
}

std::string HexByte(int32_t Value)
{
    static constexpr char digits[] = "0123456789abcdef";
    // Only the low byte is written, as two lowercase hex digits; for example, 10 becomes \'0a.
    return std::string("\\'") + digits[(Value >> 4) & 15] + digits[Value & 15];
}

} // namespace

void TRTFListTable::AddParagraph(int32_t Index, const QTextBlockFormat& Format)
{
    const TParagraphNumbers::TPlace place = FNumbers.Next(Format);
    // A number of 0 marks a paragraph in no list; it gets no words.
    if (place.Number == 0)
        return;
    // A list already seen keeps its slot; a new one takes the next index.
    const auto [found, added] = FListIndex.emplace(place.List, FLists.size());
    if (added)
        FLists.emplace_back();
    std::vector<TLevel>& levels = FLists[found->second];
    // Levels between those used stay undefined until a paragraph reaches them.
    if (levels.size() <= static_cast<size_t>(place.Level))
        levels.resize(static_cast<size_t>(place.Level) + 1);
    TLevel& level = levels[static_cast<size_t>(place.Level)];
    // Only a level's first paragraph defines it; later paragraphs at that level change nothing.
    if (!level.Defined) {
        const TParaFormat2 para = ParaFormatOf(Format);
        level = {true,
                 para.wNumbering,
                 para.wNumbering == PFN_BULLET ? BulletOf(Format) : QString(),
                 NumberingFormOf(Format),
                 FirstNumber(Format),
                 para.dxStartIndent + para.dxOffset,
                 -para.dxOffset};
    }
    FParagraphs[Index] = {found->second, place.Level, MarkerText(Format, place)};
}

std::string TRTFListTable::LevelWords(const TLevel& Level, int32_t Index) const
{
    const std::string format = std::to_string(LevelFormat(Level.Numbering, Level.Form));
    // The level text: its length, then the label, where a byte below 10 stands for a level's number.
    std::string text;
    std::string numbers;
    int32_t length = 0;
    if (Level.Numbering == PFN_BULLET) {
        text = FEscape(Level.Bullet);
        // A bullet's length counts its UTF-16 units, not the escaped bytes.
        length = static_cast<int32_t>(Level.Bullet.size());
    } else {
        for (QChar ch : Level.Form) {
            ++length;
            // The level's own placeholder becomes the level index, and LevelNumberPlaceholder+n
            // becomes n. \levelnumbers records each number's 1-based place in the text. Example:
            // form "#." at level 0 gives \leveltext\'02\'00. and \levelnumbers\'01.
            const int32_t other = ch.unicode() - LevelNumberPlaceholder;
            if (ch.unicode() == NumberPlaceholder || (other >= 0 && other <= MaxListLevel)) {
                text += HexByte(ch.unicode() == NumberPlaceholder ? Index : other);
                numbers += HexByte(length);
            } else {
                text += FEscape(QString(ch));
            }
        }
    }
    return "{\\listlevel\\levelnfc" + format + "\\levelnfcn" + format +
           "\\leveljc0\\levelfollow0\\levelstartat" + std::to_string(Level.Start) + "{\\leveltext" +
           HexByte(length) + text + ";}{\\levelnumbers" + numbers + ";}\\fi" +
           std::to_string(Level.FirstIndent) + "\\li" + std::to_string(Level.LeftIndent) + "}";
}

std::string TRTFListTable::Tables() const
{
    if (FLists.empty())
        return {};
    std::string lists = "{\\*\\listtable";
    std::string overrides = "{\\*\\listoverridetable";
    for (size_t i = 0; i < FLists.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        // A list with one level is marked \listsimple.
        lists += "{\\list\\listtemplateid" + id + (FLists[i].size() == 1 ? "\\listsimple" : "");
        for (size_t level = 0; level < FLists[i].size(); ++level) {
            TLevel shown = FLists[i][level];
            // A level no paragraph uses counts in numbers.
            if (!shown.Defined)
                shown.Form = QString(QChar(NumberPlaceholder)) + u'.';
            lists += LevelWords(shown, static_cast<int32_t>(level));
        }
        lists += "\\listid" + id + "}";
        // Each override refers to its list with no changes, and its \ls number equals the list id.
        overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return lists + "}\r\n" + overrides + "}\r\n";
}

std::string TRTFListTable::ParagraphWords(int32_t Index) const
{
    const auto found = FParagraphs.find(Index);
    // A paragraph that AddParagraph skipped or never saw gets "".
    if (found == FParagraphs.end())
        return {};
    const TParagraph& paragraph = found->second;
    // \ls is the list index plus 1, matching the ids Tables writes.
    return "{\\listtext " + FEscape(paragraph.Label) + "\\tab}\\ls" + std::to_string(paragraph.List + 1) +
           "\\ilvl" + std::to_string(paragraph.Level);
}
