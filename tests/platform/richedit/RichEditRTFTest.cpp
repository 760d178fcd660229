/*
 * Tests the rich-edit control's RTF reader and writer end to end. Text is built either through the
 * control's selection and format calls or by streaming RTF strings in. It is then streamed out,
 * read into a second control, and compared by plain text, by per-paragraph and per-run format
 * descriptions, and by the RTF bytes themselves. The fixture holds two controls: Text is the
 * source and Copy receives the round trip. Most tests also check that writing the copy again gives
 * byte-identical RTF, which shows the reader keeps everything the writer emits. Helpers build
 * composer-style paragraphs, describe formats as strings and count tables through the underlying
 * QTextDocument.
 */
#include "platform/richedit/RichEditRTFReader.h"
#include "platform/richedit/RichEditRTFWriter.h"
#include "platform/richedit/RichEditText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditPicture.h"
#include "richtext/support/HexCodec.h"
#include "tests/platform/graphics/GraphicBytes.h"

namespace {

// One paragraph's formatting as Compose applies it, given in the units the protocol composer works
// in rather than as rich-edit records.
struct TComposerFormat {
    // Font size in whole points; Compose multiplies it by 20 to get yHeight in twips, so 18
    // becomes 360.
    int32_t Points;
    // CFE_ effect bits, copied unchanged into dwEffects.
    uint32_t Effects;
    // A PFA_ alignment value applied to the paragraph being written.
    uint16_t Alignment;
};

// Writes paragraphs the way the protocol composer does: format, alignment, then the line.
void Compose(TRichEditText& Text, const std::vector<std::pair<TComposerFormat, std::u16string>>& Lines)
{
    // Each line sets the character format and then the paragraph format at the caret before
    // inserting the text, so the inserted text picks up both. The trailing "\r" closes the
    // paragraph, so the next iteration's alignment lands on a new paragraph rather than changing
    // this one.
    for (const auto& [format, line] : Lines) {
        TCharFormat2 record;
        // Because the mask names bold, italic and underline every time, any of those effects
        // missing from Effects is switched off, not carried over from the previous line.
        record.dwMask = CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_COLOR;
        record.dwEffects = format.Effects;
        // For example, 18 points gives 360 twips, the same height the reader produces from \fs36
        // in the stored-RTF test.
        record.yHeight = format.Points * 20;
        record.crTextColor = 0;
        std::strcpy(record.szFaceName, "Times New Roman");
        // SCF_SELECTION targets the current selection, which after each insertion is the empty
        // caret at the end of the text.
        Text.SetCharFormat(SCF_SELECTION, record, {});
        TParaFormat2 para;
        para.dwMask = PFM_ALIGNMENT;
        para.wAlignment = format.Alignment;
        Text.SetParaFormat(para, {});
        // An empty line still gets its "\r", so it becomes an empty paragraph that must survive
        // the round trip.
        Text.ReplaceSelection(line + u"\r", false, {});
    }
}

// What a paragraph and its runs look like, for comparing two texts.
std::string Describe(TRichEditText& Text)
{
    std::string out;
    const TRichEditDocument& document = Text.Document();
    // Builds one output line per paragraph: a bracket with alignment, start indent, offset, right
    // indent, numbering and tab count, followed by one brace group per run.
    for (int32_t i = 0; i < document.ParagraphCount(); ++i) {
        // ParaFormatOf turns the block format back into the TParaFormat2 fields the control
        // reports, so both texts are described the same way.
        const TParaFormat2 para = ParaFormatOf(document.ParagraphFormat(i).Block);
        out += "[a" + std::to_string(para.wAlignment) + " s" + std::to_string(para.dxStartIndent) + " o" +
               std::to_string(para.dxOffset) + " r" + std::to_string(para.dxRightIndent) + " n" +
               std::to_string(para.wNumbering) + " t" + std::to_string(para.cTabCount) + "]";
        const int32_t start = document.ParagraphStart(i);
        // Walks the runs in [start, start + length) of this paragraph; the run's position argument
        // is unused.
        document.ForEachRun(start, start + document.ParagraphLength(i),
                            [&](int32_t, const QString& Run, const QTextCharFormat& Format) {
                                const TCharFormat2 c = CharFormatOf(Format);
                                // Only five effect bits are compared, so bits such as protection
                                // never make two descriptions differ.
                                out += "{" + std::string(c.szFaceName) + " " + std::to_string(c.yHeight) +
                                       " e" +
                                       std::to_string(c.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE |
                                                                     CFE_STRIKEOUT | CFE_AUTOCOLOR)) +
                                       " c" + std::to_string(c.crTextColor) + ":" + Run.toStdString() + "}";
                            });
        out += "\n";
    }
    return out;
}

// Two controls per test: Text is written or read first, and Copy takes Text's RTF so the two can
// be compared.
class RichEditRTFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The limit is raised to the largest int32_t value so that the size of streamed-in or
        // composed text plays no part in any test.
        Text.SetTextLimit(0x7FFFFFFF);
        Copy.SetTextLimit(0x7FFFFFFF);
    }
    TRichEditText Text;
    TRichEditText Copy;
};

} // namespace

TEST_F(RichEditRTFTest, EveryFormatTheComposerUsesSurvivesARoundTrip)
{
    Compose(Text, {{{18, CFE_BOLD, PFA_CENTER}, u"Doklad o za\u0159azen\u00ED"},
                   {{16, CFE_BOLD | CFE_UNDERLINE, PFA_CENTER}, u"do kategorie \u010Dinnost\u00ED"},
                   {{12, 0, PFA_LEFT}, u""},
                   {{12, CFE_BOLD | CFE_UNDERLINE, PFA_LEFT}, u"1) Druh provozovan\u00E9 \u010Dinnosti:"},
                   {{14, CFE_BOLD, PFA_LEFT}, u"\u00A7 4, odst. 2 {a} \\ \u263A"},
                   {{12, CFE_ITALIC, PFA_RIGHT}, u"_________________ "},
                   {{12, 0, PFA_JUSTIFY}, u"Vypracoval dne: 1.2.2024\tv"}});
    // Values are in twips. The caret at 0 puts the indents and the bullet on the first paragraph
    // only.
    TParaFormat2 indents;
    indents.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_NUMBERING;
    indents.dxStartIndent = 360;
    indents.dxOffset = 240;
    indents.dxRightIndent = 120;
    indents.wNumbering = PFN_BULLET;
    Text.Select(0, 0);
    Text.SetParaFormat(indents, {});
    TCharFormat2 red;
    red.dwMask = CFM_COLOR | CFM_STRIKEOUT;
    // TColor keeps red in the low byte, so 0x0000FF is pure red; the stored-RTF test reads
    // \red255\green0\blue0 back as this same value.
    red.crTextColor = 0x0000FF;
    red.dwEffects = CFE_STRIKEOUT;
    // Positions 3 to 6 lie inside the first paragraph, so the red strikeout run splits that
    // paragraph into three runs.
    Text.Select(3, 6);
    Text.SetCharFormat(SCF_SELECTION, red, {});

    const std::string rtf = Text.StreamOut(SF_RTF);
    ASSERT_TRUE(Copy.StreamIn(rtf, SF_RTF)) << rtf;
    EXPECT_EQ(Copy.TextRange(0, -1), Text.TextRange(0, -1));
    // The descriptions compare per-paragraph indents and numbering and per-run face, height,
    // effects and colour, which catches losses that plain text would hide.
    EXPECT_EQ(Describe(Copy), Describe(Text)) << rtf;
    // Written once more, the RTF is the same.
    EXPECT_EQ(Copy.StreamOut(SF_RTF), rtf);
}

TEST_F(RichEditRTFTest, WritesCodePage1250AndUnicodeEscapes)
{
    // Two accented letters, braces, a backslash and U+263A, which the writer has to escape in four
    // different ways.
    Text.ReplaceSelection(u"\u010Dern\u00FD {x} \\ \u263A", false, {});
    const std::string rtf = Text.StreamOut(SF_RTF);
    // The header must declare code page 1250, and the font table the charset that goes with it.
    EXPECT_NE(rtf.find("\\ansicpg1250"), std::string::npos);
    EXPECT_NE(rtf.find("\\fcharset238"), std::string::npos);
    EXPECT_NE(rtf.find("\\'e8ern\\'fd \\{x\\} \\\\ \\u9786 ?"), std::string::npos) << rtf;
    // The output ends with the closing brace of the outer group followed by CR LF.
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

TEST_F(RichEditRTFTest, ReadsWhatThePlatformControlWroteIntoProtocols)
{
    const std::string stored =
        "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\froman\\fprq2\\fcharset238 Times New "
        "Roman;}{\\f1\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\lang1029\\b\\f0\\fs36 Doklad o za\\'f8azen\\'ed\\par\r\n"
        "\\pard\\li720\\ri360\\fi-360\\tx720\\ul\\b0\\fs24 podtr\\'9een\\'e9\\ulnone\\par\r\n"
        "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720"
        "\\i\\cf1\\strike pol\\u269?ko\\strike0\\i0\\cf0\\par\r\n"
        "\\pard\\qr\\protect\\f1\\fs20 konec\\protect0\\par\r\n}\r\n";
    ASSERT_TRUE(Text.StreamIn(stored, SF_RTF));
    // Four paragraphs: the trailing \par of the last one adds no empty fifth paragraph.
    EXPECT_EQ(Text.TextRange(0, -1), u"Doklad o za\u0159azen\u00ED\rpodtr\u017Een\u00E9\rpol\u010Dko\rkonec");
    struct Case {
        int32_t position;
        uint32_t effects;
        int32_t height;
        const char* face;
        TColor color;
    };
    // Positions pick one character per paragraph. The first paragraph holds 17 characters plus its
    // mark at 17, the second runs 18 to 27, the third 28 to 34 and the fourth starts at 35. So 20,
    // 31 and 38 fall in the second, third and fourth paragraphs.
    for (auto [position, effects, height, face, color] :
         std::initializer_list<Case>{{0, CFE_BOLD | CFE_AUTOCOLOR, 360, "Times New Roman", 0},
                                     {20, CFE_UNDERLINE | CFE_AUTOCOLOR, 240, "Times New Roman", 0},
                                     {31, CFE_ITALIC | CFE_STRIKEOUT, 240, "Times New Roman", 0x0000FF},
                                     {38, CFE_AUTOCOLOR, 200, "Arial CE", 0}}) {
        Text.Select(position, position + 1);
        const TCharFormat2 format = Text.SelectionCharFormat();
        EXPECT_EQ(format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR),
                  effects)
            << position;
        EXPECT_EQ(format.yHeight, height) << position;
        EXPECT_STREQ(format.szFaceName, face) << position;
        // crTextColor is checked only where the effects lack CFE_AUTOCOLOR; \cf0 reads as auto
        // colour and \cf1 as the red entry of the colour table.
        if (!(effects & CFE_AUTOCOLOR))
            EXPECT_EQ(format.crTextColor, color) << position;
    }
    struct ParaCase {
        int32_t position;
        uint16_t alignment;
        int32_t start, offset, right;
        uint16_t numbering;
    };
    for (auto [position, alignment, start, offset, right, numbering] :
         std::initializer_list<ParaCase>{{0, PFA_CENTER, 0, 0, 0, 0},
                                         {20, PFA_LEFT, 360, 360, 360, 0},
                                         {31, PFA_LEFT, 0, 720, 0, PFN_BULLET},
                                         {38, PFA_RIGHT, 0, 0, 0, 0}}) {
        // An empty selection queries the paragraph that holds the position.
        Text.Select(position, position);
        const TParaFormat2 para = Text.SelectionParaFormat();
        EXPECT_EQ(para.wAlignment, alignment) << position;
        EXPECT_EQ(para.dxStartIndent, start) << position;
        EXPECT_EQ(para.dxOffset, offset) << position;
        EXPECT_EQ(para.dxRightIndent, right) << position;
        EXPECT_EQ(para.wNumbering, numbering) << position;
    }
}

TEST_F(RichEditRTFTest, AFinalParagraphMarkAddsNoParagraphAndEmptyParagraphsStay)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    // Cases in order: a final \par adds no paragraph; a missing final \par changes nothing; two
    // marks after "a" leave one empty paragraph; three marks with no text give two; \line becomes
    // U+2028; an unclosed group is still read.
    for (auto [rtf, text] : std::initializer_list<Case>{{"{\\rtf1 a\\par b\\par}", u"a\rb"},
                                                        {"{\\rtf1 a\\par b}", u"a\rb"},
                                                        {"{\\rtf1 a\\par\\par}", u"a\r"},
                                                        {"{\\rtf1 \\par\\par\\par}", u"\r\r"},
                                                        {"{\\rtf1 a\\line b}", u"a\u2028b"},
                                                        {"{\\rtf1 a", u"a"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Text.TextRange(0, -1), text) << rtf;
        // The expected text must also survive one write and read, so the writer has to emit
        // exactly the marks the reader counted.
        ASSERT_TRUE(Copy.StreamIn(Text.StreamOut(SF_RTF), SF_RTF));
        EXPECT_EQ(Copy.TextRange(0, -1), text) << rtf;
    }
}

TEST_F(RichEditRTFTest, NotRTFIsRecognised)
{
    struct Case {
        const char* bytes;
        bool rtf;
    };
    // The cases show the rules: leading CR, LF and spaces are skipped, "{\rtf" without a version
    // still counts, while a truncated prefix, empty input and text before the brace do not.
    for (auto [bytes, rtf] : std::initializer_list<Case>{{"{\\rtf1}", true},
                                                         {"\r\n {\\rtf", true},
                                                         {"{\\rt", false},
                                                         {"", false},
                                                         {"text {\\rtf1}", false}})
        EXPECT_EQ(LooksLikeRTF(bytes), rtf) << bytes;
}

TEST_F(RichEditRTFTest, DamagedRTFIsRefusedWhole)
{
    TRichTextPiece piece;
    const TCharFormat2 format = InitialCharFormat();
    // A group nesting 2000 levels deep, built from matching braces around one letter.
    const std::string deep = "{\\rtf1 " + std::string(2000, '{') + "a" + std::string(2000, '}') + "}";
    for (const std::string& damaged : {std::string("{\\rtf1 \\'g0}"), std::string("{\\rtf1 a\\"),
                                       std::string("{\\rtf1 \\u99999999999 x}"), deep})
        EXPECT_FALSE(ReadRichEditRTF(damaged, format, piece)) << damaged.substr(0, 40);
}

TEST_F(RichEditRTFTest, ProtectionAndByteOrderCharactersSurviveTheControlsOwnRTF)
{
    // U+FEFF and U+FFFE at the start of a run, inside one and after Czech text.
    const std::u16string text = u"\uFEFFza\u010D\uFFFEk\r\uFFFEkonec\uFEFF";
    // Index map: 0 is U+FEFF, then "za" at 1 and 2, the accented letter at 3, U+FFFE at 4, "k" at
    // 5, the mark at 6, U+FFFE at 7, "konec" from 8 to 12 and U+FEFF at 13.
    Text.ReplaceSelection(text, false, {});
    TCharFormat2 protect;
    protect.dwMask = CFM_PROTECTED;
    protect.dwEffects = CFE_PROTECTED;
    // Protects positions 2 to 6, which includes the U+FFFE inside the run and the paragraph mark.
    Text.Select(2, 7);
    Text.SetCharFormat(SCF_SELECTION, protect, {});

    const std::string rtf = Text.StreamOut(SF_RTF);
    ASSERT_TRUE(Copy.StreamIn(rtf, SF_RTF)) << rtf;
    EXPECT_EQ(Copy.TextRange(0, -1), text) << rtf;
    struct Case {
        int32_t from, to;
        bool protectedText;
    };
    // Range 0 to 2 starts with U+FEFF unprotected, the next two ranges lie inside the protected
    // span, and 8 to 14 ends with U+FEFF unprotected.
    for (auto [from, to, protectedText] :
         std::initializer_list<Case>{{0, 2, false}, {2, 5, true}, {5, 7, true}, {8, 14, false}}) {
        Copy.Select(from, to);
        const TCharFormat2 format = Copy.SelectionCharFormat();
        // The mask bit reports that protection is uniform over the range, so a range that mixed
        // protected and unprotected text would fail here.
        EXPECT_TRUE(format.dwMask & CFM_PROTECTED) << from;
        EXPECT_EQ((format.dwEffects & CFE_PROTECTED) != 0, protectedText) << from;
    }
    EXPECT_EQ(Copy.StreamOut(SF_RTF), rtf);
    // Protection read back still guards the text.
    Copy.OnProtected = [](const TCharRange&, const TRichEditRequest&) { return false; };
    Copy.Select(3, 4);
    // Position 3 is inside the protected span read back from the RTF, so the replacement must be
    // refused and the text left as it was.
    EXPECT_FALSE(Copy.ReplaceSelection(u"x", true, {}));
    EXPECT_EQ(Copy.TextRange(0, -1), text);
}

namespace {

// The paragraphs of a text as lines, cells as "|": what its plain text shows.
std::u16string Lines(const TRichEditText& Text)
{
    // Returns the whole plain text. Cells and table boundaries show only as paragraph marks, as
    // the expected strings in the table tests spell out.
    return Text.TextRange(0, -1);
}

// The tables of the text, those inside cells among them.
int TableCount(const TRichEditText& Text)
{
    int count = 0;
    // Walks every block in the document, including blocks inside cells of nested tables.
    for (QTextBlock block = Text.Document().Document().begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // A table is counted only at the block where it starts, so a table with many cells still
        // adds one, and an inner table is counted apart from its outer one.
        if (QTextTable* table = cursor.currentTable(); table && cursor.position() == table->firstPosition())
            ++count;
    }
    return count;
}

// A 3 x 2 table: "AB" spanning two columns over "a", "b"; "C" spanning two rows; an inner table in
// the cell "b".
const char* const TableRTF = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;}"
                             "\\pard Pred\\par"
                             "\\trowd\\cellx2000\\clvmgf\\clcbpat1\\clvertalc\\cellx3000"
                             "\\pard\\intbl\\qr\\b AB\\b0\\cell\\pard\\intbl C\\cell\\row"
                             "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
                             "\\pard\\intbl a\\cell\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                             "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables\\par}"
                             "\\pard\\intbl b\\cell\\pard\\intbl\\cell\\row"
                             "\\pard Po\\par}";

} // namespace

TEST_F(RichEditRTFTest, TablesWithMergedAndNestedCellsAreReadAndWrittenBack)
{
    ASSERT_TRUE(Text.StreamIn(TableRTF, SF_RTF));
    // Cells end paragraphs; the inner table stands inside its cell.
    EXPECT_EQ(Lines(Text), u"Pred\rAB\rC\ra\r\rx\ry\rb\rPo");
    QTextDocument& document = Text.Document().Document();
    QTextCursor cursor(&document);
    // Plain-text offsets equal document positions here, so the offset of "AB" places the cursor in
    // the first cell.
    cursor.setPosition(static_cast<int>(Lines(Text).find(u"AB")));
    const QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    // Row one's edges at 2000 and 3000 and row two's at 1000, 2000 and 3000 merge into three
    // columns, so the first cell, ending at 2000, spans two.
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    // \clvmgf starts a vertical merge and \clvmrg in the next row continues it, giving the cell a
    // row span of two.
    EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
    // \clcbpat1 picks colour-table entry 1, which is 255, 255, 0, and \clvertalc maps to middle
    // alignment.
    const QTextTableCellFormat yellow = table->cellAt(0, 2).format().toTableCellFormat();
    EXPECT_EQ(yellow.background().color(), QColor(255, 255, 0));
    EXPECT_EQ(yellow.verticalAlignment(), QTextCharFormat::AlignMiddle);
    Text.Select(cursor.position(), cursor.position());
    // \qr and \b written inside the cell must reach the cell's paragraph and run.
    EXPECT_EQ(Text.SelectionParaFormat().wAlignment, PFA_RIGHT);
    EXPECT_TRUE(Text.SelectionCharFormat().dwEffects & CFE_BOLD);
    cursor.setPosition(static_cast<int>(Lines(Text).find(u"x")));
    ASSERT_NE(cursor.currentTable(), nullptr);
    // The inner table's two columns come from the two \cellx values in \nesttableprops.
    EXPECT_EQ(cursor.currentTable()->columns(), 2);

    // Written and read again, the text and its tables stay; written once more, the RTF is the same.
    const std::string rtf = Text.StreamOut(SF_RTF);
    ASSERT_TRUE(Copy.StreamIn(rtf, SF_RTF)) << rtf;
    EXPECT_EQ(Lines(Copy), Lines(Text)) << rtf;
    EXPECT_EQ(Copy.StreamOut(SF_RTF), rtf);
    // The writer must write merges and nesting as RTF merge and nest controls, not flatten them.
    EXPECT_NE(rtf.find("\\clvmgf"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\nestcell"), std::string::npos) << rtf;
}

TEST_F(RichEditRTFTest, ChangesKeepATableWholeOrStayInOneCell)
{
    ASSERT_TRUE(Text.StreamIn(TableRTF, SF_RTF));
    const std::u16string before = Lines(Text);
    // Positions are taken from the text before any edit, and stay valid because every case leaves
    // the text as it was.
    const auto at = [&](std::u16string_view Word) { return static_cast<int32_t>(before.find(Word)); };
    struct Case {
        int32_t from, to;
        bool allowed;
    };
    // Inside a cell; across two cells; from before the table into a cell; the whole table.
    for (auto [from, to, allowed] : std::initializer_list<Case>{{at(u"AB"), at(u"AB") + 1, true},
                                                                {at(u"AB") + 1, at(u"C") + 1, false},
                                                                {at(u"Pred") + 1, at(u"a") + 1, false},
                                                                {at(u"x"), at(u"y") + 1, false}}) {
        Text.Select(from, to);
        // A refused replacement returns false and changes nothing, which is what the check on the
        // line after the undo confirms.
        EXPECT_EQ(Text.ReplaceSelection(u"#", true, {}), allowed) << from << ".." << to;
        if (allowed) {
            // Undo restores the allowed edit, so each case starts from the same text.
            EXPECT_TRUE(Text.Undo());
        }
        EXPECT_EQ(Lines(Text), before) << from << ".." << to;
    }
    // The whole table (from the end of the paragraph before it to the start of the one after it) goes,
    // and comes back with undo.
    Text.Select(at(u"Pred") + 4, at(u"Po"));
    ASSERT_TRUE(Text.ReplaceSelection(u"", true, {}));
    // With the table and the mark before it gone, the paragraphs on either side join.
    EXPECT_EQ(Lines(Text), u"PredPo");
    ASSERT_TRUE(Text.Undo());
    EXPECT_EQ(Lines(Text), before);
    QTextCursor cursor(&Text.Document().Document());
    cursor.setPosition(at(u"AB"));
    ASSERT_NE(cursor.currentTable(), nullptr);
    // Undo must bring back the table's structure, merged cells included, not just its text.
    EXPECT_EQ(cursor.currentTable()->cellAt(0, 0).columnSpan(), 2);
}

TEST_F(RichEditRTFTest, ATablePastedIsOneUndoStep)
{
    Text.ReplaceSelection(u"Zacatek konec", false, {});
    // Position 8 is just after "Zacatek ". The pasted first paragraph joins that text and the
    // pasted last one joins "konec".
    Text.Select(8, 8);
    ASSERT_TRUE(Text.InsertRTF(TableRTF, {}));
    EXPECT_EQ(Lines(Text), u"Zacatek Pred\rAB\rC\ra\r\rx\ry\rb\rPokonec");
    // A single undo removes the paste together with its table, and a single redo puts it back.
    ASSERT_TRUE(Text.Undo());
    EXPECT_EQ(Lines(Text), u"Zacatek konec");
    ASSERT_TRUE(Text.Redo());
    EXPECT_EQ(Lines(Text), u"Zacatek Pred\rAB\rC\ra\r\rx\ry\rb\rPokonec");
}

TEST_F(RichEditRTFTest, ListsOfTheListTableKeepTheirBulletsAndNumbers)
{
    // In \leveltext the first byte counts the characters that follow and \'00 stands for the
    // number of level 0. So the arabic level shows its number and a dot, starting at 3.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Times New Roman;}}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 "
        "?;}{\\levelnumbers;}"
        "\\fi-360\\li720}{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}\\fi-360\\li1440}"
        "\\listid100}"
        "{\\list{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-"
        "360\\li720}"
        "\\listid200}}{\\*\\listoverridetable{\\listoverride\\listid100\\ls1}{\\listoverride\\listid200\\ls2}"
        "}"
        "\\pard\\ls1\\ilvl0\\fi-360\\li720 Bod\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 Vnoreny\\par"
        "\\pard\\ls2\\fi-360\\li720 Tri\\par\\pard\\ls2\\fi-360\\li720 Ctyri\\par\\pard Konec\\par}";
    ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF));
    struct Case {
        int32_t paragraph;
        uint16_t numbering;
        const char16_t* label;
    };
    // Pass 0 checks the text as read; pass 1 checks it after one write and read into Copy.
    for (int pass = 0; pass < 2; ++pass) {
        TRichEditText& text = pass == 0 ? Text : Copy;
        if (pass == 1) {
            ASSERT_TRUE(Copy.StreamIn(Text.StreamOut(SF_RTF), SF_RTF));
        }
        for (auto [paragraph, numbering, label] : std::initializer_list<Case>{{0, PFN_BULLET, u"\u2022"},
                                                                              {1, PFN_BULLET, u"o"},
                                                                              {2, PFN_ARABIC, u"3."},
                                                                              {3, PFN_ARABIC, u"4."},
                                                                              {4, 0, u""}}) {
            const QTextBlockFormat format = text.Document().ParagraphFormat(paragraph).Block;
            EXPECT_EQ(ParaFormatOf(format).wNumbering, numbering) << pass << " " << paragraph;
            if (numbering != 0) {
                // FirstNumber gives the list's start, 3, for paragraph 2; paragraph 3 is the
                // list's second item, so the test passes 4 itself.
                EXPECT_EQ(MarkerText(format, paragraph == 3 ? 4 : FirstNumber(format)).toStdU16String(),
                          label)
                    << pass << " " << paragraph;
            }
        }
    }
}

// A photo stays the photo it was (its own JPEG bytes and pixels, not a copy drawn at its size on the
// screen), and a metafile stays a metafile, each shown at its goal size.
TEST_F(RichEditRTFTest, PicturesKeepTheirOwnBytesAndFormatAtTheirGoalSize)
{
    // A 32 x 24 solid red bitmap saved as JPEG gives a photo whose pixels are easy to check.
    TBitmap bitmap(32, 24);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(Rect(0, 0, 32, 24));
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    const std::string photo = HexEncodeString(jpeg.Data());
    // \picw and \pich are pixels, while \picwgoal and \pichgoal are twips: 1440 by 720 is one inch
    // by half an inch.
    const std::string rtf =
        "{\\rtf1 a{\\pict\\jpegblip\\picw32\\pich24\\picwgoal1440\\pichgoal720 " + photo + "}b\\par}";
    ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF));
    // The picture stands in the text as one U+FFFC character between "a" and "b".
    EXPECT_EQ(Lines(Text), u"a\uFFFCb");
    const std::string ours = Text.StreamOut(SF_RTF);
    // The writer puts CR LF after the picture's controls and then repeats the same hex bytes, so
    // the JPEG is never encoded again.
    EXPECT_NE(ours.find("{\\pict\\jpegblip\\picw32\\pich24\\picwgoal1440\\pichgoal720\r\n" + photo + "}"),
              std::string::npos)
        << ours.substr(0, 400);
    ASSERT_TRUE(Copy.StreamIn(ours, SF_RTF));
    EXPECT_EQ(Lines(Copy), u"a\uFFFCb");
    const QTextCharFormat picture = Copy.Document().CharFormatAt(1);
    ASSERT_TRUE(IsPictureFormat(picture));
    // The goal size is kept in twips on the character format.
    EXPECT_EQ(picture.intProperty(RichEditProperty::PictureWidth), 1440);
    EXPECT_EQ(picture.intProperty(RichEditProperty::PictureHeight), 720);
    // The picture is the red one read.
    const QImage image = QImage::fromData(picture.property(RichEditProperty::PictureData).toByteArray());
    ASSERT_FALSE(image.isNull());
    // JPEG is lossy, so the middle pixel is only required to be near red, not exactly red.
    const QColor middle(image.pixel(image.width() / 2, image.height() / 2));
    EXPECT_GT(middle.red(), 230);
    EXPECT_LT(middle.green(), 30);
    EXPECT_EQ(Copy.StreamOut(SF_RTF), ours);
    // Typing after a picture types text.
    Copy.Select(2, 2);
    // The caret right after the picture must type plain text, not copy the picture's format onto
    // the new character.
    Copy.ReplaceSelection(u"x", true, {}, true);
    EXPECT_FALSE(IsPictureFormat(Copy.Document().CharFormatAt(2)));

    // A metafile picture is expected back verbatim, with its controls and hex unchanged.
    const std::string metafile = "{\\pict\\wmetafile8\\picw16\\pich12\\picwgoal960\\pichgoal720\r\n"
                                 "010009000003110000000000050000000000050000000C020C001000030000000000}";
    ASSERT_TRUE(Text.StreamIn("{\\rtf1 Obrazek: " + metafile + " konec\\par}", SF_RTF));
    EXPECT_NE(Text.StreamOut(SF_RTF).find(metafile), std::string::npos) << Text.StreamOut(SF_RTF);
}

// A protocol's pictures beyond its budget keep their bytes and show a frame, never their decoded pixels.
TEST_F(RichEditRTFTest, PicturesBeyondTheBudgetKeepTheirBytesAndShowAFrame)
{
    TBitmap bitmap(32, 24);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(Rect(0, 0, 32, 24));
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    const std::string photo =
        "{\\pict\\jpegblip\\picw32\\pich24\\picwgoal480\\pichgoal360 " + HexEncodeString(jpeg.Data()) + "}";
    // The budget covers exactly one decoded 32 x 24 picture, so the second of two identical photos
    // exceeds it and is counted as refused.
    TPictureBudget budget(DecodedPictureBytes(32, 24));
    TRichTextPiece piece;
    ASSERT_TRUE(ReadRichEditRTF("{\\rtf1 " + photo + photo + "\\par}", TCharFormat2{}, piece, &budget));
    EXPECT_EQ(budget.Refused(), 1);
    std::vector<QTextCharFormat> pictures;
    for (const auto& [run, format] : piece.Runs)
        if (IsPictureFormat(format))
            pictures.push_back(format);
    ASSERT_EQ(pictures.size(), 2u);
    for (const QTextCharFormat& picture : pictures)
        EXPECT_EQ(picture.property(RichEditProperty::PictureData).toByteArray().toStdString(), jpeg.Data());
    // The first picture is shown from its own decoded pixels, so it carries no separate shown
    // image.
    EXPECT_FALSE(pictures[0].hasProperty(RichEditProperty::PictureShown));
    const QImage frame = QImage::fromData(pictures[1].property(RichEditProperty::PictureShown).toByteArray());
    ASSERT_FALSE(frame.isNull());
    // The refused picture shows a frame with grey edges and a white middle, instead of its pixels.
    EXPECT_EQ(QColor(frame.pixel(0, 0)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(frame.pixel(frame.width() / 2, frame.height() / 2)), QColor(255, 255, 255));
}

// A picture that cannot be decoded was left out of the text, and its bytes were lost.
TEST_F(RichEditRTFTest, AnUndecodablePictureKeepsItsBytes)
{
    // Four bytes cannot be a JPEG, yet the picture still takes its U+FFFC place.
    ASSERT_TRUE(Text.StreamIn(
        "{\\rtf1 a{\\pict\\jpegblip\\picw4\\pich3\\picwgoal600\\pichgoal300 00112233}b\\par}", SF_RTF));
    EXPECT_EQ(Lines(Text), u"a\uFFFCb");
    const std::string ours = Text.StreamOut(SF_RTF);
    // The undecodable bytes are still written back as they came.
    EXPECT_NE(ours.find("00112233}"), std::string::npos) << ours;
}

// A bitmap is written back as the bitmap it was, with its own size and the size it is shown at: a
// sound one, and a damaged one whose header claims 60000 x 60000 pixels and holds 600 bytes of them,
// shown far beyond the largest size the window shows.
TEST_F(RichEditRTFTest, BitmapsAreWrittenBackWhole)
{
    TBitmap bitmap(32, 24);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(Rect(0, 0, 32, 24));
    // A DIB whose header claims far more pixels than its bytes hold.
    const std::string damaged = DibClaimingMoreThanItHolds();
    struct Case {
        const char* name;
        std::string dib;
        const char* sizes;
    };
    for (const Case& c : std::vector<Case>{
             {"sound", bitmap.SaveToDIB(), "\\picw32\\pich24\\picwgoal480\\pichgoal360"},
             {"damaged", damaged, "\\picw60000\\pich60000\\picwgoal900000\\pichgoal900000"},
         }) {
        // \dibitmap0 carries the DIB as hex; the same string must reappear in the written RTF.
        const std::string picture =
            "{\\pict\\dibitmap0" + std::string(c.sizes) + "\r\n" + HexEncodeString(c.dib) + "}";
        ASSERT_TRUE(Text.StreamIn("{\\rtf1 a" + picture + "b\\par}", SF_RTF)) << c.name;
        EXPECT_EQ(Lines(Text), u"a\uFFFCb") << c.name;
        const std::string ours = Text.StreamOut(SF_RTF);
        EXPECT_NE(ours.find(picture), std::string::npos) << c.name << ": " << ours.substr(0, 300);
        const QTextImageFormat shown = Text.Document().CharFormatAt(1).toImageFormat();
        // Even the damaged picture's huge goal size is limited when shown, to the most that
        // MaxShownPictureTwips allows in pixels.
        EXPECT_LE(shown.width(), TwipsToPixels(MaxShownPictureTwips)) << c.name;
        EXPECT_LE(shown.height(), TwipsToPixels(MaxShownPictureTwips)) << c.name;
    }
}

TEST_F(RichEditRTFTest, BackgroundColoursReadBackAsThemselves)
{
    Text.ReplaceSelection(u"zluta modra nic", false, {});
    struct Case {
        int32_t from, to;
        TColor color;
    };
    // With red in the low byte, 0x00FFFF is yellow and 0xFF8000 is mostly blue. The ranges cover
    // the first two words.
    const std::initializer_list<Case> cases{{0, 5, 0x00FFFF}, {6, 11, 0xFF8000}};
    for (auto [from, to, color] : cases) {
        TCharFormat2 back;
        back.dwMask = CFM_BACKCOLOR;
        back.crBackColor = color;
        Text.Select(from, to);
        Text.SetCharFormat(SCF_SELECTION, back, {});
    }
    ASSERT_TRUE(Copy.StreamIn(Text.StreamOut(SF_RTF), SF_RTF));
    for (auto [from, to, color] : cases) {
        Copy.Select(from, to);
        const TCharFormat2 format = Copy.SelectionCharFormat();
        // A read-back background must be an explicit colour, not auto.
        EXPECT_FALSE(format.dwEffects & CFE_AUTOBACKCOLOR) << from;
        EXPECT_EQ(format.crBackColor, color) << from;
    }
    // The third word never got a background, so it must read back as auto background.
    Copy.Select(12, 15);
    EXPECT_TRUE(Copy.SelectionCharFormat().dwEffects & CFE_AUTOBACKCOLOR);
}

TEST_F(RichEditRTFTest, AnEmptyParagraphBeforeATableStaysButTheTablesOwnStartAddsNone)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    for (auto [rtf, text] : std::initializer_list<Case>{
             {"{\\rtf1 Pred\\par\\par\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard Po\\par}",
              u"Pred\r\rA\rPo"},
             {"{\\rtf1 Pred\\par\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard Po\\par}", u"Pred\rA\rPo"},
             {"{\\rtf1 \\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard Po\\par}", u"\rA\rPo"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Lines(Text), text) << rtf;
        ASSERT_TRUE(Copy.StreamIn(Text.StreamOut(SF_RTF), SF_RTF));
        EXPECT_EQ(Lines(Copy), text) << rtf;
    }
}

TEST_F(RichEditRTFTest, ACellsEmptyLastParagraphIsWrittenSoThatItReadsBack)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    for (auto [rtf, text] : std::initializer_list<Case>{
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\par\\par\\cell\\row\\pard Po\\par}", u"\rA\r\rPo"},
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl\\par\\par\\cell\\row\\pard Po\\par}", u"\r\r\rPo"},
             // A row that ends without "\\cell".
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\par\\par\\row}", u"\rA\r\r\r"},
             {"{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 x\\par\\par\\nestcell"
              "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
              "\\pard\\intbl y\\cell\\row\\pard Po\\par}",
              u"\r\rx\r\ry\rPo"},
             // The paragraph after a table inside a cell is the table's end, not a paragraph of its own.
             {"{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 x\\nestcell"
              "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
              "\\pard\\intbl\\cell\\row\\pard Po\\par}",
              u"\r\rx\r\rPo"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Lines(Text), text) << rtf;
        const std::string written = Text.StreamOut(SF_RTF);
        ASSERT_TRUE(Copy.StreamIn(written, SF_RTF)) << written;
        EXPECT_EQ(Lines(Copy), text) << written;
        // A second write equal to the first shows the empty cell paragraph is not duplicated or
        // dropped on reading.
        EXPECT_EQ(Copy.StreamOut(SF_RTF), written);
    }
}

TEST_F(RichEditRTFTest, AnEmptyParagraphBetweenTwoTablesKeepsThemApart)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
        int tables;
    };
    for (auto [rtf, text, tables] : std::initializer_list<Case>{
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard\\par"
              "\\trowd\\cellx1000\\pard\\intbl B\\cell\\row\\pard Po\\par}",
              u"\rA\r\rB\rPo", 2},
             // Two tables inside one cell.
             {"{\\rtf1\\trowd\\cellx3000\\pard\\intbl\\itap2 x\\nestcell"
              "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\par"
              "\\pard\\intbl\\itap2 y\\nestcell"
              "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
              "\\pard\\intbl\\cell\\row\\pard Po\\par}",
              u"\r\rx\r\ry\r\rPo", 3}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Lines(Text), text) << rtf;
        const std::string written = Text.StreamOut(SF_RTF);
        ASSERT_TRUE(Copy.StreamIn(written, SF_RTF)) << written;
        EXPECT_EQ(Lines(Copy), text) << written;
        // TableCount checks the structure, which plain text alone would not reveal.
        EXPECT_EQ(TableCount(Copy), tables) << written;
        EXPECT_EQ(Copy.StreamOut(SF_RTF), written);
    }
}

TEST_F(RichEditRTFTest, HiddenTextAfterATableAddsNoRowToIt)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    for (auto [rtf, text] : std::initializer_list<Case>{
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard\\v skryt\\v0 Po\\par}",
              u"\rA\rskrytPo"},
             {"{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 x\\nestcell"
              "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
              "\\pard\\intbl\\v skryt\\cell\\row\\pard Po\\par}",
              u"\r\rx\rskryt\rPo"},
             // A table the RTF leaves open in an empty paragraph ends with its last row.
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard\\intbl\\par}", u"\rA\r"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Lines(Text), text) << rtf;
        QTextCursor cursor(&Text.Document().Document());
        // Position 1 is the first cell, just after the empty paragraph before the table.
        cursor.setPosition(1);
        ASSERT_NE(cursor.currentTable(), nullptr) << rtf;
        // Each case must leave the table with its single row.
        EXPECT_EQ(cursor.currentTable()->rows(), 1) << rtf;
        const std::string written = Text.StreamOut(SF_RTF);
        ASSERT_TRUE(Copy.StreamIn(written, SF_RTF)) << written;
        EXPECT_EQ(Lines(Copy), text) << written;
        EXPECT_EQ(Copy.StreamOut(SF_RTF), written);
    }
}

TEST_F(RichEditRTFTest, WhereTheRTFEndsInAHeaderTheTextBeforeItStaysAndItsTablesEnd)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    for (auto [rtf, text] : std::initializer_list<Case>{
             // The header's text comes first, wherever the header stands.
             {"{\\rtf1 B{\\header H}C\\par}", u"H\rBC"},
             {"{\\rtf1 B{\\header H", u"H\rB"},
             {"{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell B{\\header H", u"H\r\rA\rB\r"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Lines(Text), text) << rtf;
    }
}

// Size 0 and a font without a name, as earlier versions wrote empty cells and paragraphs: the text reads
// at the default size in the default face, and is written so.
TEST_F(RichEditRTFTest, ASizeOfZeroAndAFontWithoutANameReadAsTheDefault)
{
    // \f1 is a font entry with an empty name and \fs0 is size zero, used both in a cell and in an
    // empty paragraph.
    ASSERT_TRUE(
        Text.StreamIn("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset238 ;}}"
                      "\\pard\\f0\\fs24 Pred\\par"
                      "\\trowd\\cellx2000\\pard\\intbl\\f1\\fs0 Bunka\\cell\\row"
                      "\\pard\\f1\\fs0\\par\\pard\\f0\\fs24 Za\\par}",
                      SF_RTF));
    ASSERT_EQ(Lines(Text), u"Pred\rBunka\r\rZa");
    // Position 5 is the "B" of "Bunka" in the cell, and 11 is the empty paragraph after the table.
    for (int32_t position : {5, 11}) {
        const TCharFormat2 format = CharFormatOf(Text.Document().CharFormatAt(position));
        EXPECT_EQ(format.yHeight, Text.DefaultCharFormat().yHeight) << position;
        EXPECT_STREQ(format.szFaceName, Text.DefaultCharFormat().szFaceName) << position;
    }
    const std::string ours = Text.StreamOut(SF_RTF);
    // The writer must write neither a zero size nor a font entry with an empty name.
    EXPECT_EQ(ours.find("\\fs0"), std::string::npos) << ours;
    EXPECT_EQ(ours.find(" ;}"), std::string::npos) << ours;
}

// A level without numbers whose text still names its own number shows none, and stays without numbers.
TEST_F(RichEditRTFTest, ALevelWithoutNumbersShowsNoneThoughItsTextNamesOne)
{
    ASSERT_TRUE(Text.StreamIn("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}"
                              "{\\*\\listtable{\\list\\listtemplateid1{"
                              "\\listlevel\\levelnfc255\\levelstartat1{\\leveltext\\'02\\'00:;}"
                              "{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable{"
                              "\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                              "\\pard\\ls1\\ilvl0 Nadpis\\par}",
                              SF_RTF));
    const QTextBlockFormat format = Text.Document().ParagraphFormat(0).Block;
    // Level 0 has no number format, so the \'00 in its text shows nothing and only ":" remains.
    EXPECT_EQ(MarkerText(format, 1).toStdString(), ":");
    const std::string ours = Text.StreamOut(SF_RTF);
    // The level stays without numbers when written back.
    EXPECT_NE(ours.find("\\levelnfc255"), std::string::npos) << ours;
}

// A list as word processors write it: a heading level without numbers, numbers with a sublevel in
// between. Each paragraph keeps its level, its label's form and its running number, and the list stays
// one list.
TEST_F(RichEditRTFTest, AListKeepsItsLevelsLabelFormsAndRunningNumbers)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\froman\\fcharset238 Times New Roman;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc255\\levelstartat1{\\leveltext\\'00;}"
        "{\\levelnumbers;}\\fi0\\li0}\\listid1}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{"
        "\\levelnumbers\\'01;}"
        "\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;"
        "}"
        "\\fi-360\\li1440}\\listid2}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
        "\\pard\\ls1\\ilvl0\\f0\\fs32\\b{\\listtext\\tab}Nadpis bez cisla\\par"
        "\\pard\\plain\\ls2\\ilvl0\\fi-360\\li720\\f0\\fs24{\\listtext 1.\\tab}Jedna\\par"
        "\\pard\\ls2\\ilvl1\\fi-360\\li1440{\\listtext a)\\tab}Pod a\\par"
        "\\pard\\ls2\\ilvl1\\fi-360\\li1440{\\listtext b)\\tab}Pod b\\par"
        "\\pard\\ls2\\ilvl0\\fi-360\\li720{\\listtext 2.\\tab}Dva\\par"
        "\\pard\\ls2\\ilvl0\\fi-360\\li720{\\listtext 3.\\tab}Tri\\par}";
    ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF));
    const std::string ours = Text.StreamOut(SF_RTF);
    // Each paragraph must be written with its \listtext label before its \ls and \ilvl, and the
    // sublevel's text must keep its \'01 placeholder.
    for (const char* words : {"\\levelnfc255", "{\\listtext \\tab}\\ls1\\ilvl0",
                              "{\\listtext 1.\\tab}\\ls2\\ilvl0", "{\\listtext a)\\tab}\\ls2\\ilvl1",
                              "{\\listtext b)\\tab}\\ls2\\ilvl1", "{\\listtext 2.\\tab}\\ls2\\ilvl0",
                              "{\\listtext 3.\\tab}\\ls2\\ilvl0", "{\\leveltext\\'02\\'01);}"})
        EXPECT_NE(ours.find(words), std::string::npos) << words << "\n" << ours;
    // Writing a new list override would show that the paragraphs were split into more than one
    // list.
    EXPECT_EQ(ours.find("\\ls3"), std::string::npos) << "a list was split\n" << ours;
    ASSERT_TRUE(Copy.StreamIn(ours, SF_RTF));
    EXPECT_EQ(Copy.StreamOut(SF_RTF), ours);
    // The window shows the same labels.
    TParagraphNumbers numbers;
    std::vector<std::string> labels;
    for (int32_t i = 0; i < 6; ++i) {
        const QTextBlockFormat format = Copy.Document().ParagraphFormat(i).Block;
        labels.push_back(MarkerText(format, numbers.Next(format).Number).toStdString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"", "1.", "a)", "b)", "2.", "3."}));
}

// What a protocol brings along keeps going out as it came: a link's target, tab stops with their kinds,
// line spacing, and tables with or without borders.
TEST_F(RichEditRTFTest, LinksTabStopsLineSpacingAndBorderlessTablesGoOutAsTheyCame)
{
    struct Case {
        const char* body;
        std::vector<const char*> written;
        std::vector<const char*> notWritten;
    };
    // Each case lists strings the writer must produce and strings it must not.
    const std::vector<Case> cases = {
        {"\\pard Priloha {\\field{\\*\\fldinst HYPERLINK \"priloha-\\u269?\\u367?.pdf\"}"
         "{\\fldrslt p\\u345?\\u237?loha}} konec.\\par",
         {"Priloha {\\field{\\*\\fldinst HYPERLINK \"priloha-\\'e8\\'f9.pdf\"}{\\fldrslt p\\'f8\\'edloha}} "
          "konec."},
         {}},
        {"\\pard\\tx2268\\tqr\\tx6804\\tqc\\tx8000\\tqdec\\tx9000 a\\tab b\\tab c\\par",
         {"\\tx2268\\tqr\\tx6804\\tqc\\tx8000\\tqdec\\tx9000"},
         {}},
        {"\\pard\\sl-480\\slmult0 Presne\\par\\pard\\sl360\\slmult1 Pul\\par\\pard\\sl300\\slmult0 "
         "Nejmene\\par"
         "\\pard Jednoduse\\par",
         {"\\sl-480\\slmult0", "\\sl360\\slmult1", "\\sl300\\slmult0", "\\pard Jednoduse"},
         {}},
        {"\\trowd\\cellx3000\\cellx6000\\pard\\intbl a1\\cell b1\\cell\\row\\pard Po\\par",
         {"\\cellx3000"},
         {"\\clbrdr"}},
        {"\\trowd\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\pard\\intbl a1\\cell\\row\\pard Po\\par",
         {"\\clbrdrb\\brdrs\\brdrw10"},
         {}},
        // Each cell keeps its own sides: one rule under the first cell is no grid.
        {"\\trowd\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\cellx6000\\pard\\intbl a1\\cell b1\\cell\\row"
         "\\trowd\\clbrdrt\\brdrdb\\brdrw30\\clbrdrr\\brdrdot\\cellx3000\\cellx6000\\pard\\intbl a2\\cell b2"
         "\\cell\\row\\pard Po\\par",
         {"\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\cellx6000",
          "\\clbrdrt\\brdrdb\\brdrw30\\clbrdrr\\brdrdot\\cellx3000\\cellx6000"},
         {"\\clbrdrl"}},
        // Paragraphs keep their borders: a rule under one, a box round another, in a colour of its own.
        {"{\\colortbl;\\red192\\green0\\blue0;}\\pard\\brdrb\\brdrs\\brdrw30\\brsp20 Pod carou\\par"
         "\\pard Bez\\par\\pard\\box\\brdrdb\\brdrw15\\brdrcf1 V ramecku\\par",
         {"\\pard\\brdrb\\brdrs\\brdrw30\\brsp20\\f0", "\\pard Bez",
          "\\brdrl\\brdrdb\\brdrw15\\brdrcf1\\brdrt\\brdrdb\\brdrw15\\brdrcf1\\brdrr\\brdrdb\\brdrw15\\brdrcf"
          "1"
          "\\brdrb\\brdrdb\\brdrw15\\brdrcf1 V ramecku",
          "\\red192\\green0\\blue0;"},
         {"\\brdrbtw"}},
    };
    for (const Case& c : cases) {
        // The body is added to the trace, so a failure names the case it came from.
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(Text.StreamIn(
            std::string("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}") + c.body + "}", SF_RTF));
        const std::string ours = Text.StreamOut(SF_RTF);
        for (const char* words : c.written)
            EXPECT_NE(ours.find(words), std::string::npos) << words << "\n" << ours;
        for (const char* words : c.notWritten)
            EXPECT_EQ(ours.find(words), std::string::npos) << words << "\n" << ours;
        ASSERT_TRUE(Copy.StreamIn(ours, SF_RTF));
        EXPECT_EQ(Copy.StreamOut(SF_RTF), ours);
    }
}

// A protocol with a page header, a footer and footnotes loses none of their text: the header comes
// before the text, the notes (each with its number) and the footer after it, and so they are written.
TEST_F(RichEditRTFTest, HeadersFootnotesAndFootersKeepTheirTextAroundTheText)
{
    // \chftn stands for the footnote's running number, both at the reference in the body and at
    // the start of each note.
    ASSERT_TRUE(Text.StreamIn(
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Times New Roman;}}{\\header\\pard Hlavicka protokolu\\par}"
        "{\\footer\\pard Paticka strany\\par}\\pard Veta s "
        "poznamkou{\\super\\chftn}{\\footnote\\pard{\\super\\chftn}"
        " Prvni poznamka.\\par} a dalsi{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Druha "
        "poznamka.\\par}"
        " konec.\\par\\pard Druhy odstavec.\\par}",
        SF_RTF));
    // Header first, then the body with the numbers 1 and 2 inline, then the notes in order, and
    // the footer last.
    const std::u16string text = u"Hlavicka protokolu\rVeta s poznamkou1 a dalsi2 konec.\rDruhy odstavec.\r"
                                u"1 Prvni poznamka.\r2 Druha poznamka.\rPaticka strany";
    EXPECT_EQ(Lines(Text), text);
    ASSERT_TRUE(Copy.StreamIn(Text.StreamOut(SF_RTF), SF_RTF));
    EXPECT_EQ(Lines(Copy), text);
}
