#include "platform/richedit/RichEditRTFWriter.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/richedit/RichEditBorders.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditPicture.h"
#include "platform/richedit/RichEditRTFLists.h"
#include "richtext/support/HexCodec.h"
#include "richtext/support/RTFEscape.h"

namespace {

constexpr uint32_t TextCodePage = 1250;
constexpr uint8_t SymbolCharset = 2;
// All 8-bit text is written in code page 1250, so every font but a symbol font says so: a reader
// decodes "\'xx" by the font's character set.
constexpr uint8_t EastEuropeCharset = 238;
// The width of a table column that has none of its own.
constexpr int32_t DefaultColumnWidth = 1440;

// The byte code page 1250 has for a character, or -1.
int CodePageByte(char16_t Ch)
{
    static const std::array<int16_t, 65536> table = [] {
        std::array<int16_t, 65536> t{};
        t.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const std::u16string unit = CodePageToUnicode(std::string_view(&c, 1), TextCodePage);
            if (unit.size() == 1 && t[unit[0]] < 0)
                t[unit[0]] = static_cast<int16_t>(byte);
        }
        return t;
    }();
    return table[Ch];
}

struct TFontKey {
    std::string Face;
    uint8_t Charset = 0;
    uint8_t PitchAndFamily = 0;
    bool operator<(const TFontKey& Other) const
    {
        return std::tie(Face, Charset, PitchAndFamily) <
               std::tie(Other.Face, Other.Charset, Other.PitchAndFamily);
    }
};

// The records of the character formats met last. A text has few distinct formats, and formats
// taken from one entry of the document's format table compare equal at once, so most runs skip the
// conversion. A format naming no face or size takes the default's: nothing is written at size 0 or in
// a font without a name.
class TCharFormatCache {
public:
    explicit TCharFormatCache(const QTextCharFormat& Default) : FDefault(Default) {}

    const TCharFormat2& Of(const QTextCharFormat& Format)
    {
        for (const TEntry& entry : FEntries)
            if (entry.Format == Format)
                return entry.Record;
        const TEntry made{Format, CharFormatOf(WithDefaultFont(Format, FDefault))};
        if (FEntries.size() < Capacity) {
            FEntries.push_back(made);
            return FEntries.back().Record;
        }
        TEntry& entry = FEntries[FNext];
        FNext = (FNext + 1) % Capacity;
        entry = made;
        return entry.Record;
    }

private:
    QTextCharFormat FDefault;
    static constexpr size_t Capacity = 32;
    struct TEntry {
        QTextCharFormat Format;
        TCharFormat2 Record;
    };
    std::vector<TEntry> FEntries;
    size_t FNext = 0;
};

const char* FamilyWord(uint8_t PitchAndFamily)
{
    static constexpr const char* words[] = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                            "\\fscript", "\\fdecor", "\\fnil",   "\\fnil"};
    return words[(PitchAndFamily >> 4) & 7];
}

class TRTFWriter {
public:
    TRTFWriter(const TRichEditDocument& Document, const TObjectRTFSource& ObjectRTF)
        : FDocument(Document), FObjectRTF(ObjectRTF), FCharFormats(Document.DefaultCharFormat())
    {
    }

    std::string Write(int32_t From, int32_t To)
    {
        CollectTables(From, To);
        std::string body;
        body.reserve(static_cast<size_t>(To - From) * 5 / 4 + 256);
        FOut = &body;
        WriteParagraphs(From, To, 0);
        std::string rtf = Header();
        rtf += body;
        rtf += "}\r\n";
        return rtf;
    }

private:
    // The paragraphs of From .. To, inside tables nested Nesting deep. A range that ends inside a
    // paragraph leaves its end out; so does a cell's last paragraph, whose end is the cell's.
    void WriteParagraphs(int32_t From, int32_t To, int32_t Nesting)
    {
        const int32_t length = FDocument.Length();
        QTextBlock block = FDocument.Document().findBlock(From);
        while (block.isValid()) {
            const int32_t start = std::max(From, block.position());
            const int32_t mark = block.position() + block.length() - 1;
            const bool last = mark >= To || mark >= length;
            QTextTable* table = last ? nullptr : FDocument.TableAt(mark);
            if (table && TRichEditDocument::TableEnd(*table) > To)
                table = nullptr;
            // The empty paragraph the text keeps before a table at the start of the text or of a cell
            // is the table's start. One between two tables is written: without it they would read back
            // as one.
            if (!(table && block.length() == 1 && TRichEditDocument::StartsTextOrCell(block))) {
                ParagraphStart(block, Nesting);
                FDocument.ForEachRun(
                    start, std::min(To, mark),
                    [&](int32_t, const QString& Text, const QTextCharFormat& Format) { Run(Text, Format); });
                Link({});
                if (!last || (Nesting == 0 && To == length)) {
                    // The mark keeps its own format: an empty paragraph's height comes from it.
                    CharFormat(FCharFormats.Of(FDocument.ParagraphFormat(block).Mark));
                    Word("\\par\r\n");
                } else if (Nesting > 0 && block.length() == 1 && !TRichEditDocument::FollowsNoMark(block)) {
                    // A cell's last paragraph ends at "\cell", and the reader starts a paragraph only
                    // when something comes after a "\par": an empty one would be lost. Hidden text
                    // switched on starts it without a character; other readers see an empty group.
                    CharFormat(FCharFormats.Of(FDocument.ParagraphFormat(block).Mark));
                    Word("{\\v0\\v}");
                }
            }
            if (last)
                break;
            if (table) {
                WriteTable(*table, Nesting + 1);
                block = FDocument.Document().findBlock(TRichEditDocument::TableEnd(*table));
            } else {
                block = block.next();
            }
        }
    }

    // A table's right cell boundaries, twips: its own column widths, or widths from its layout.
    static std::vector<int32_t> Boundaries(const QTextTable& Table)
    {
        const QVariantList twips = Table.format().property(RichEditProperty::ColumnWidths).toList();
        const QList<QTextLength> lengths = Table.format().columnWidthConstraints();
        std::vector<int32_t> boundaries;
        int32_t right = 0;
        for (int column = 0; column < Table.columns(); ++column) {
            int32_t width = DefaultColumnWidth;
            if (twips.size() == Table.columns())
                width = twips[column].toInt();
            else if (lengths.size() == Table.columns() && lengths[column].type() == QTextLength::FixedLength)
                width = static_cast<int32_t>(lengths[column].rawValue() * 1440 / ScreenPixelsPerInch());
            right += std::max(width, 1);
            boundaries.push_back(right);
        }
        return boundaries;
    }

    // A table as rows of cells ("\\cell", "\\row"), or nested ("\\nestcell", "\\nestrow") with its rows'
    // definitions in "\\nesttableprops". A cell spanning columns is one wide cell; one spanning rows is
    // merged vertically with the empty cells below it.
    void WriteTable(QTextTable& Table, int32_t Level)
    {
        const std::vector<int32_t> boundaries = Boundaries(Table);
        // Cells read with borders of their own keep them; the cells of a table drawn with a border
        // all have it.
        TRichBorders grid;
        if (Table.format().border() > 0)
            for (TRichBorderSide& side : grid.Sides)
                side = {1, 10, clNone, 0};
        for (int row = 0; row < Table.rows(); ++row) {
            std::string definition = "\\trowd\\trgaph70\\trleft0";
            std::vector<std::pair<QTextTableCell, bool>> cells;
            for (int column = 0; column < Table.columns(); ++column) {
                const QTextTableCell cell = Table.cellAt(row, column);
                if (!cell.isValid() || cell.column() != column)
                    continue;
                const bool below = cell.row() != row;
                if (below)
                    definition += "\\clvmrg";
                else if (cell.rowSpan() > 1)
                    definition += "\\clvmgf";
                const QTextTableCellFormat format = cell.format().toTableCellFormat();
                if (format.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    definition += "\\clvertalc";
                else if (format.verticalAlignment() == QTextCharFormat::AlignBottom)
                    definition += "\\clvertalb";
                const TRichBorders own = BordersOf(format);
                definition += BorderWords(own.Any() ? own : grid, "clbrdr", BorderColor());
                if (format.hasProperty(QTextFormat::BackgroundBrush))
                    definition +=
                        "\\clcbpat" + std::to_string(FColors.at(RGBOf(format.background().color())));
                const int last = std::min(column + cell.columnSpan(), Table.columns()) - 1;
                definition += "\\cellx" + std::to_string(boundaries[static_cast<size_t>(last)]);
                cells.emplace_back(cell, below);
            }
            if (Level == 1)
                Word(definition);
            for (const auto& [cell, below] : cells) {
                if (below)
                    ParagraphStartWords(Level);
                else
                    WriteParagraphs(cell.firstPosition(), cell.lastPosition(), Level);
                Word(Level == 1 ? "\\cell" : "\\nestcell");
            }
            Word(Level == 1 ? "\\row\r\n"
                            : "{\\*\\nesttableprops" + definition + "\\nestrow}{\\nonesttables\\par}\r\n");
        }
    }

    // A border's colour's entry in the colour table.
    std::function<int(TColor)> BorderColor() const
    {
        return [this](TColor Color) {
            const auto found = FColors.find(ColorToRGB(Color));
            return found == FColors.end() ? 0 : found->second;
        };
    }

    // The colours of borders, for the colour table.
    void AddBorderColors(const TRichBorders& Borders)
    {
        for (const TRichBorderSide& side : Borders.Sides)
            if (side.Style > 0 && side.Color != clNone)
                AddColor(side.Color);
    }

    static TColor RGBOf(const QColor& Color)
    {
        return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
    }

    void CollectTables(int32_t From, int32_t To)
    {
        auto addFont = [&](const TCharFormat2& Record) {
            TFontKey key{std::string(Record.szFaceName), WrittenCharset(Record.bCharSet),
                         Record.bPitchAndFamily};
            if (!FFonts.count(key)) {
                const int index = static_cast<int>(FFonts.size());
                FFonts.emplace(key, index);
                FFontOrder.push_back(key);
            }
        };
        auto addColor = [&](const TCharFormat2& Record) {
            if (!(Record.dwEffects & CFE_AUTOCOLOR))
                AddColor(Record.crTextColor);
            if (!(Record.dwEffects & CFE_AUTOBACKCOLOR))
                AddColor(Record.crBackColor);
        };
        addFont(FCharFormats.Of(FDocument.InsertionFormat(From)));
        FDocument.ForEachRun(From, To, [&](int32_t, const QString&, const QTextCharFormat& Format) {
            const TCharFormat2& record = FCharFormats.Of(Format);
            addFont(record);
            addColor(record);
        });
        const QTextDocument& document = FDocument.Document();
        for (QTextBlock block = document.findBlock(From); block.isValid() && block.position() <= To;
             block = block.next()) {
            const TRichParagraphFormat paragraph = FDocument.ParagraphFormat(block);
            const TCharFormat2& mark = FCharFormats.Of(paragraph.Mark);
            addFont(mark);
            addColor(mark);
            FLists.AddParagraph(block.blockNumber(), paragraph.Block);
            AddBorderColors(BordersOf(paragraph.Block));
            // The cells' colours of a table starting after this paragraph.
            if (const QTextTable* table = FDocument.TableAt(block.position() + block.length() - 1))
                for (int row = 0; row < table->rows(); ++row)
                    for (int column = 0; column < table->columns(); ++column) {
                        const QTextCharFormat cell = table->cellAt(row, column).format();
                        if (cell.hasProperty(QTextFormat::BackgroundBrush))
                            AddColor(RGBOf(cell.background().color()));
                        AddBorderColors(BordersOf(cell));
                    }
        }
    }

    static uint8_t WrittenCharset(uint8_t Charset)
    {
        return Charset == SymbolCharset ? Charset : EastEuropeCharset;
    }

    void AddColor(TColor Color)
    {
        const TColor rgb = ColorToRGB(Color);
        if (!FColors.count(rgb)) {
            FColors.emplace(rgb, static_cast<int>(FColorOrder.size()) + 1);
            FColorOrder.push_back(rgb);
        }
    }

    std::string Header() const
    {
        std::string header = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl";
        for (size_t i = 0; i < FFontOrder.size(); ++i) {
            const TFontKey& font = FFontOrder[i];
            header += "{\\f" + std::to_string(i) + FamilyWord(font.PitchAndFamily);
            if ((font.PitchAndFamily & 3) != 0)
                header += "\\fprq" + std::to_string(font.PitchAndFamily & 3);
            // A name ends at ";" in the font table.
            std::string face = font.Face;
            std::replace(face.begin(), face.end(), ';', '_');
            header += "\\fcharset" + std::to_string(font.Charset) + ' ' + RTFEscapeText(face) + ";}";
        }
        header += "}\r\n";
        if (!FColorOrder.empty()) {
            header += "{\\colortbl ;";
            for (TColor color : FColorOrder)
                header += "\\red" + std::to_string(color & 0xFF) + "\\green" +
                          std::to_string((color >> 8) & 0xFF) + "\\blue" +
                          std::to_string((color >> 16) & 0xFF) + ';';
            header += "}\r\n";
        }
        header += FLists.Tables();
        header += "\\viewkind4\\uc1";
        return header;
    }

    void Word(const std::string& ControlWord)
    {
        *FOut += ControlWord;
        // A control word (letters, maybe a number) ends at a blank, which is no text; a control
        // symbol such as "\\~" takes none.
        FDelimit = std::isalnum(static_cast<unsigned char>(ControlWord.back())) != 0;
    }

    // "\\pard" and the words that place a paragraph in its table.
    void ParagraphStartWords(int32_t Nesting)
    {
        Word("\\pard");
        if (Nesting > 0)
            Word("\\intbl");
        if (Nesting > 1)
            Word("\\itap" + std::to_string(Nesting));
    }

    void ParagraphStart(const QTextBlock& Paragraph, int32_t Nesting)
    {
        const TRichParagraphFormat format = FDocument.ParagraphFormat(Paragraph);
        const TParaFormat2 para = ParaFormatOf(format.Block);
        ParagraphStartWords(Nesting);
        if (para.wNumbering != 0)
            Word(FLists.ParagraphWords(Paragraph.blockNumber()));
        switch (para.wAlignment) {
        case PFA_RIGHT:
            Word("\\qr");
            break;
        case PFA_CENTER:
            Word("\\qc");
            break;
        case PFA_JUSTIFY:
            Word("\\qj");
            break;
        default:
            break;
        }
        auto number = [&](const char* Name, int32_t Value) {
            if (Value != 0)
                Word(std::string(Name) + std::to_string(Value));
        };
        number("\\fi", -para.dxOffset);
        number("\\li", para.dxStartIndent + para.dxOffset);
        number("\\ri", para.dxRightIndent);
        number("\\sb", para.dySpaceBefore);
        number("\\sa", para.dySpaceAfter);
        LineSpacing(para);
        if (const std::string borders = BorderWords(BordersOf(format.Block), "brdr", BorderColor());
            !borders.empty())
            Word(borders);
        static constexpr const char* kinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
        for (int16_t i = 0; i < para.cTabCount; ++i) {
            const int32_t kind = TabKind(para.rgxTabs[i]);
            if (kind > 0 && kind < 4)
                Word(kinds[kind]);
            Word("\\tx" + std::to_string(TabPosition(para.rgxTabs[i])));
        }
    }

    // Line spacing: "sl" with "slmult1" a multiple of single spacing (240), else at least "sl" twips,
    // exactly its amount below 0.
    void LineSpacing(const TParaFormat2& Para)
    {
        if (Para.bLineSpacingRule >= 3 && Para.dyLineSpacing <= 0)
            return;
        switch (Para.bLineSpacingRule) {
        case 1:
            Word("\\sl360\\slmult1");
            break;
        case 2:
            Word("\\sl480\\slmult1");
            break;
        case 3:
            Word("\\sl" + std::to_string(Para.dyLineSpacing) + "\\slmult0");
            break;
        case 4:
            Word("\\sl-" + std::to_string(Para.dyLineSpacing) + "\\slmult0");
            break;
        case 5:
            Word("\\sl" + std::to_string(Para.dyLineSpacing * 12) + "\\slmult1");
            break;
        default:
            break;
        }
    }

    // Text as RTF: code page 1250 escaped, the rest as Unicode escapes.
    static std::string EscapedText(const QString& Text)
    {
        std::string out;
        for (QChar qch : Text) {
            const char16_t ch = qch.unicode();
            const int byte = CodePageByte(ch);
            if (byte >= 0)
                out += RTFEscapeText(std::string(1, static_cast<char>(byte)));
            else
                out += RTFEscapeWideText(std::u16string_view(&ch, 1), TextCodePage, false, true);
        }
        return out;
    }

    int FontIndexOf(const TCharFormat2& Record) const
    {
        return FFonts.at(TFontKey{std::string(Record.szFaceName), WrittenCharset(Record.bCharSet),
                                  Record.bPitchAndFamily});
    }

    void CharFormat(const TCharFormat2& Record)
    {
        const bool all = !FState.HaveFormat;
        const TCharFormat2& old = FState.Format;
        auto effect = [&](uint32_t Bit, const char* On, const char* Off) {
            const bool now = Record.dwEffects & Bit;
            if (all ? now : now != static_cast<bool>(old.dwEffects & Bit))
                Word(now ? On : Off);
        };
        const int font = FontIndexOf(Record);
        if (all || font != FState.FontIndex)
            Word("\\f" + std::to_string(font));
        FState.FontIndex = font;
        if (all || Record.yHeight != old.yHeight)
            Word("\\fs" + std::to_string((Record.yHeight + 5) / 10));
        effect(CFE_BOLD, "\\b", "\\b0");
        effect(CFE_ITALIC, "\\i", "\\i0");
        effect(CFE_UNDERLINE, "\\ul", "\\ulnone");
        effect(CFE_STRIKEOUT, "\\strike", "\\strike0");
        effect(CFE_PROTECTED, "\\protect", "\\protect0");
        effect(CFE_HIDDEN, "\\v", "\\v0");
        const uint32_t vertical = Record.dwEffects & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT);
        if (all ? vertical != 0 : vertical != (old.dwEffects & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT)))
            Word(vertical & CFE_SUPERSCRIPT ? "\\super"
                 : vertical & CFE_SUBSCRIPT ? "\\sub"
                                            : "\\nosupersub");
        if (all ? Record.yOffset != 0 : Record.yOffset != old.yOffset)
            Word(Record.yOffset < 0 ? "\\dn" + std::to_string(-Record.yOffset / 10)
                                    : "\\up" + std::to_string(Record.yOffset / 10));
        const int color = Record.dwEffects & CFE_AUTOCOLOR ? 0 : FColors.at(ColorToRGB(Record.crTextColor));
        if (all ? color != 0 : color != FState.ColorIndex)
            Word("\\cf" + std::to_string(color));
        FState.ColorIndex = color;
        const int back =
            Record.dwEffects & CFE_AUTOBACKCOLOR ? 0 : FColors.at(ColorToRGB(Record.crBackColor));
        if (all ? back != 0 : back != FState.BackIndex)
            // A background from the colour table: readers take "highlight" for a fixed colour of its own.
            Word("\\chcbpat" + std::to_string(back));
        FState.BackIndex = back;
        FState.Format = Record;
        FState.HaveFormat = true;
    }

    // A picture in its own format (PNG, JPEG, a bitmap, a metafile) with its own size and the size it
    // is shown at, twips.
    void Picture(const QTextCharFormat& Format)
    {
        const TPictureData picture = PictureDataOf(Format);
        int32_t width = picture.OwnWidth;
        int32_t height = picture.OwnHeight;
        if (picture.Kind == "png" && (width <= 0 || height <= 0)) {
            // The size in pixels stands in the PNG's header.
            auto bigEndian32 = [&](int At) {
                if (picture.Bytes.size() < At + 4)
                    return 0;
                const auto* bytes = reinterpret_cast<const uint8_t*>(picture.Bytes.constData()) + At;
                return static_cast<int32_t>((uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                             uint32_t{bytes[2]} << 8 | bytes[3]) &
                                            0x7FFFFFFF);
            };
            width = bigEndian32(16);
            height = bigEndian32(20);
        }
        const std::string kind = picture.Kind == "jpeg"  ? "\\jpegblip"
                                 : picture.Kind == "wmf" ? "\\wmetafile" + std::to_string(picture.MapMode)
                                 : picture.Kind == "emf" ? "\\emfblip"
                                 : picture.Kind == "dib" ? "\\dibitmap0"
                                                         : "\\pngblip";
        Word("{\\pict" + kind + "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height) +
             "\\picwgoal" + std::to_string(Format.intProperty(RichEditProperty::PictureWidth)) +
             "\\pichgoal" + std::to_string(Format.intProperty(RichEditProperty::PictureHeight)));
        *FOut += "\r\n";
        *FOut += HexEncodeString(
            std::string_view(picture.Bytes.constData(), static_cast<size_t>(picture.Bytes.size())));
        *FOut += '}';
        FDelimit = false;
    }

    // Opens a link's field for Target, closing the one open; an empty Target only closes.
    void Link(const QString& Target)
    {
        if (Target == FLink)
            return;
        if (!FLink.isEmpty()) {
            *FOut += "}}";
            FState = FBeforeLink;
            FDelimit = false;
        }
        FLink = Target;
        if (Target.isEmpty())
            return;
        FBeforeLink = FState;
        // The instruction quotes the target, where a backslash is doubled.
        QString quoted = Target;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', u'\'');
        *FOut += "{\\field{\\*\\fldinst HYPERLINK \"" + EscapedText(quoted) + "\"}{\\fldrslt ";
        FDelimit = false;
    }

    void Run(const QString& Text, const QTextCharFormat& Format)
    {
        Link(Format.stringProperty(RichEditProperty::LinkTarget));
        if (IsPictureFormat(Format)) {
            for (qsizetype i = 0; i < Text.size(); ++i)
                Picture(Format);
            return;
        }
        if (IsObjectFormat(Format)) {
            if (FObjectRTF) {
                const std::string object = FObjectRTF(ObjectIdOf(Format));
                if (!object.empty())
                    Word(object);
            }
            return;
        }
        if (Text.size() == 1 && Text[0].unicode() == 0x2029)
            return;
        CharFormat(FCharFormats.Of(Format));
        std::string bytes;
        auto flushBytes = [&] {
            if (bytes.empty())
                return;
            if (FDelimit)
                *FOut += ' ';
            *FOut += RTFEscapeText(bytes);
            bytes.clear();
            FDelimit = false;
        };
        for (QChar qch : Text) {
            const char16_t ch = qch.unicode();
            if (ch == u'\t' || ch == 0x2028 || ch == 0x00A0) {
                flushBytes();
                Word(ch == u'\t' ? "\\tab" : ch == 0x2028 ? "\\line" : "\\~");
                continue;
            }
            const int byte = CodePageByte(ch);
            if (byte >= 0) {
                bytes += static_cast<char>(byte);
                continue;
            }
            flushBytes();
            *FOut += RTFEscapeWideText(std::u16string_view(&ch, 1), TextCodePage, false, true);
            FDelimit = false;
        }
        flushBytes();
    }

    const TRichEditDocument& FDocument;
    const TObjectRTFSource& FObjectRTF;
    TCharFormatCache FCharFormats;
    std::string* FOut = nullptr;
    bool FDelimit = false;
    std::map<TFontKey, int> FFonts;
    std::vector<TFontKey> FFontOrder;
    std::map<TColor, int> FColors;
    std::vector<TColor> FColorOrder;
    TRTFListTable FLists{&EscapedText};
    // The character format in force, as the words written so far set it.
    struct TFormatState {
        TCharFormat2 Format;
        bool HaveFormat = false;
        int FontIndex = -1;
        int ColorIndex = 0;
        int BackIndex = 0;
    };
    TFormatState FState;
    // The target of the link being written, and the format in force before it (its group's end
    // brings that back).
    QString FLink;
    TFormatState FBeforeLink;
};

} // namespace

std::string WriteRichEditRTF(const TRichEditDocument& Document, int32_t From, int32_t To,
                             const TObjectRTFSource& ObjectRTF)
{
    From = Document.Clamp(From);
    To = Document.Clamp(To);
    return TRTFWriter(Document, ObjectRTF).Write(From, std::max(From, To));
}
