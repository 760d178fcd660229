#include "platform/richedit/RichEditRTFWriter.h"

#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/Color.h"
#include "platform/richedit/RichEditFormat.h"
#include "richtext/support/RTFEscape.h"

namespace {

constexpr uint32_t TextCodePage = 1250;
constexpr uint8_t SymbolCharset = 2;
// All 8-bit text is written in code page 1250, so every font but a symbol font says so: a reader
// decodes "\'xx" by the font's character set.
constexpr uint8_t EastEuropeCharset = 238;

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
// conversion.
class TCharFormatCache {
public:
    const TCharFormat2& Of(const QTextCharFormat& Format)
    {
        for (const TEntry& entry : FEntries)
            if (entry.Format == Format)
                return entry.Record;
        if (FEntries.size() < Capacity) {
            FEntries.push_back({Format, CharFormatOf(Format)});
            return FEntries.back().Record;
        }
        TEntry& entry = FEntries[FNext];
        FNext = (FNext + 1) % Capacity;
        entry = {Format, CharFormatOf(Format)};
        return entry.Record;
    }

private:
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
        : FDocument(Document), FObjectRTF(ObjectRTF)
    {
    }

    std::string Write(int32_t From, int32_t To)
    {
        CollectTables(From, To);
        std::string body;
        body.reserve(static_cast<size_t>(To - From) * 5 / 4 + 256);
        FOut = &body;
        const int32_t first = FDocument.ParagraphAt(From);
        const int32_t last = FDocument.ParagraphAt(To);
        for (int32_t i = first; i <= last; ++i) {
            const int32_t start = std::max(From, FDocument.ParagraphStart(i));
            const int32_t end = std::min(To, FDocument.ParagraphStart(i) + FDocument.ParagraphLength(i));
            ParagraphStart(i);
            FDocument.ForEachRun(
                start, end,
                [&](int32_t, const QString& Text, const QTextCharFormat& Format) { Run(Text, Format); });
            const bool marked = FDocument.IsParagraphMark(end) && end < To;
            if (marked || (i == last && To == FDocument.Length())) {
                // The mark keeps its own format: an empty paragraph's height comes from it.
                CharFormat(FCharFormats.Of(FDocument.ParagraphFormat(i).Mark));
                Word("\\par\r\n");
            }
        }
        std::string rtf = Header();
        rtf += body;
        rtf += "}\r\n";
        return rtf;
    }

private:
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
        const TCharFormat2 initial = CharFormatOf(FDocument.InsertionFormat(From));
        addFont(initial);
        FDocument.ForEachRun(From, To, [&](int32_t, const QString&, const QTextCharFormat& Format) {
            const TCharFormat2& record = FCharFormats.Of(Format);
            addFont(record);
            addColor(record);
        });
        for (int32_t i = FDocument.ParagraphAt(From); i <= FDocument.ParagraphAt(To); ++i) {
            const TRichParagraphFormat paragraph = FDocument.ParagraphFormat(i);
            const TCharFormat2& mark = FCharFormats.Of(paragraph.Mark);
            addFont(mark);
            addColor(mark);
            if (ParaFormatOf(paragraph.Block).wNumbering == PFN_BULLET)
                FSymbolFont = true;
        }
        if (FSymbolFont) {
            TFontKey symbol{"Symbol", SymbolCharset, 0x10};
            if (!FFonts.count(symbol)) {
                FFonts.emplace(symbol, static_cast<int>(FFonts.size()));
                FFontOrder.push_back(symbol);
            }
            FSymbolIndex = FFonts[symbol];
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

    void ParagraphStart(int32_t Index)
    {
        const TParaFormat2 para = ParaFormatOf(FDocument.ParagraphFormat(Index).Block);
        Word("\\pard");
        if (para.wNumbering != 0)
            Numbering(para.wNumbering);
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
        for (int16_t i = 0; i < para.cTabCount; ++i)
            Word("\\tx" + std::to_string(para.rgxTabs[i]));
        if (para.wNumbering == 0)
            FNumber = 0;
    }

    void Numbering(uint16_t Numbering)
    {
        if (Numbering == PFN_BULLET) {
            const std::string font = "\\f" + std::to_string(FSymbolIndex);
            Word("{\\pntext" + font + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(FSymbolIndex) +
                 "\\pnindent0{\\pntxtb\\'b7}}");
            FNumber = 0;
            return;
        }
        static constexpr const char* styles[] = {"\\pndec", "\\pnlcltr", "\\pnucltr", "\\pnlcrm", "\\pnucrm"};
        const size_t style = std::min<size_t>(Numbering >= PFN_ARABIC ? Numbering - PFN_ARABIC : 0, 4);
        ++FNumber;
        Word("{\\pntext " + std::to_string(FNumber) + ".\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1" +
             styles[style] + "{\\pntxta.}}");
    }

    void CharFormat(const TCharFormat2& Record)
    {
        const bool all = !FHaveFormat;
        const TCharFormat2& old = FFormat;
        auto effect = [&](uint32_t Bit, const char* On, const char* Off) {
            const bool now = Record.dwEffects & Bit;
            if (all ? now : now != static_cast<bool>(old.dwEffects & Bit))
                Word(now ? On : Off);
        };
        const int font = FFonts.at(TFontKey{std::string(Record.szFaceName), WrittenCharset(Record.bCharSet),
                                            Record.bPitchAndFamily});
        if (all || font != FFontIndex)
            Word("\\f" + std::to_string(font));
        FFontIndex = font;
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
        const int color = Record.dwEffects & CFE_AUTOCOLOR ? 0 : FColors.at(ColorToRGB(Record.crTextColor));
        if (all ? color != 0 : color != FColorIndex)
            Word("\\cf" + std::to_string(color));
        FColorIndex = color;
        const int back =
            Record.dwEffects & CFE_AUTOBACKCOLOR ? 0 : FColors.at(ColorToRGB(Record.crBackColor));
        if (all ? back != 0 : back != FBackIndex)
            Word("\\highlight" + std::to_string(back));
        FBackIndex = back;
        FFormat = Record;
        FHaveFormat = true;
    }

    void Run(const QString& Text, const QTextCharFormat& Format)
    {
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
    bool FSymbolFont = false;
    int FSymbolIndex = 0;
    int FNumber = 0;
    TCharFormat2 FFormat;
    bool FHaveFormat = false;
    int FFontIndex = -1;
    int FColorIndex = 0;
    int FBackIndex = 0;
};

} // namespace

std::string WriteRichEditRTF(const TRichEditDocument& Document, int32_t From, int32_t To,
                             const TObjectRTFSource& ObjectRTF)
{
    From = Document.Clamp(From);
    To = Document.Clamp(To);
    return TRTFWriter(Document, ObjectRTF).Write(From, std::max(From, To));
}
