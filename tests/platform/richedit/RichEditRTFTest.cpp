#include "platform/richedit/RichEditRTFReader.h"
#include "platform/richedit/RichEditRTFWriter.h"
#include "platform/richedit/RichEditText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/richedit/RichEditFormat.h"

namespace {

struct TComposerFormat {
    int32_t Points;
    uint32_t Effects;
    uint16_t Alignment;
};

// Writes paragraphs the way the protocol composer does: format, alignment, then the line.
void Compose(TRichEditText& Text, const std::vector<std::pair<TComposerFormat, std::u16string>>& Lines)
{
    for (const auto& [format, line] : Lines) {
        TCharFormat2 record;
        record.dwMask = CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_COLOR;
        record.dwEffects = format.Effects;
        record.yHeight = format.Points * 20;
        record.crTextColor = 0;
        std::strcpy(record.szFaceName, "Times New Roman");
        Text.SetCharFormat(SCF_SELECTION, record, {});
        TParaFormat2 para;
        para.dwMask = PFM_ALIGNMENT;
        para.wAlignment = format.Alignment;
        Text.SetParaFormat(para, {});
        Text.ReplaceSelection(line + u"\r", false, {});
    }
}

// What a paragraph and its runs look like, for comparing two texts.
std::string Describe(TRichEditText& Text)
{
    std::string out;
    const TRichEditDocument& document = Text.Document();
    for (int32_t i = 0; i < document.ParagraphCount(); ++i) {
        const TParaFormat2 para = ParaFormatOf(document.ParagraphFormat(i).Block);
        out += "[a" + std::to_string(para.wAlignment) + " s" + std::to_string(para.dxStartIndent) + " o" +
               std::to_string(para.dxOffset) + " r" + std::to_string(para.dxRightIndent) + " n" +
               std::to_string(para.wNumbering) + " t" + std::to_string(para.cTabCount) + "]";
        const int32_t start = document.ParagraphStart(i);
        document.ForEachRun(start, start + document.ParagraphLength(i),
                            [&](int32_t, const QString& Run, const QTextCharFormat& Format) {
                                const TCharFormat2 c = CharFormatOf(Format);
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

class RichEditRTFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    red.crTextColor = 0x0000FF;
    red.dwEffects = CFE_STRIKEOUT;
    Text.Select(3, 6);
    Text.SetCharFormat(SCF_SELECTION, red, {});

    const std::string rtf = Text.StreamOut(SF_RTF);
    ASSERT_TRUE(Copy.StreamIn(rtf, SF_RTF)) << rtf;
    EXPECT_EQ(Copy.TextRange(0, -1), Text.TextRange(0, -1));
    EXPECT_EQ(Describe(Copy), Describe(Text)) << rtf;
    // Written once more, the RTF is the same.
    EXPECT_EQ(Copy.StreamOut(SF_RTF), rtf);
}

TEST_F(RichEditRTFTest, WritesCodePage1250AndUnicodeEscapes)
{
    Text.ReplaceSelection(u"\u010Dern\u00FD {x} \\ \u263A", false, {});
    const std::string rtf = Text.StreamOut(SF_RTF);
    EXPECT_NE(rtf.find("\\ansicpg1250"), std::string::npos);
    EXPECT_NE(rtf.find("\\fcharset238"), std::string::npos);
    EXPECT_NE(rtf.find("\\'e8ern\\'fd \\{x\\} \\\\ \\u9786 ?"), std::string::npos) << rtf;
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
    EXPECT_EQ(Text.TextRange(0, -1), u"Doklad o za\u0159azen\u00ED\rpodtr\u017Een\u00E9\rpol\u010Dko\rkonec");
    struct Case {
        int32_t position;
        uint32_t effects;
        int32_t height;
        const char* face;
        TColor color;
    };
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
    for (auto [rtf, text] : std::initializer_list<Case>{{"{\\rtf1 a\\par b\\par}", u"a\rb"},
                                                        {"{\\rtf1 a\\par b}", u"a\rb"},
                                                        {"{\\rtf1 a\\par\\par}", u"a\r"},
                                                        {"{\\rtf1 \\par\\par\\par}", u"\r\r"},
                                                        {"{\\rtf1 a\\line b}", u"a\u2028b"},
                                                        {"{\\rtf1 a", u"a"}}) {
        ASSERT_TRUE(Text.StreamIn(rtf, SF_RTF)) << rtf;
        EXPECT_EQ(Text.TextRange(0, -1), text) << rtf;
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
    const std::string deep = "{\\rtf1 " + std::string(2000, '{') + "a" + std::string(2000, '}') + "}";
    for (const std::string& damaged : {std::string("{\\rtf1 \\'g0}"), std::string("{\\rtf1 a\\"),
                                       std::string("{\\rtf1 \\u99999999999 x}"), deep})
        EXPECT_FALSE(ReadRichEditRTF(damaged, format, piece)) << damaged.substr(0, 40);
}
