/*
 * Writes documents built from TWriterTestData over a TDVStyle sheet with WriteRTFBody, then checks
 * the RTF text. The checks cover the header and tables, runs and their groups, paragraph and
 * border words, Unicode and escaped text, bookmarks, hyperlink fields, pictures, the style sheet,
 * list tables and markers, selections, extra application text, failure and the background colour.
 * Most tests look for an expected fragment in the whole output, often with line ends removed by
 * WithoutLineEnds, or in the part after the tables that Body returns. ReadWithOurReader and
 * CharacterLooks feed the output back through TDVRTFReader to check the text and each character's
 * formatting, while GroupsBalanced and CountOf count braces and fragments.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "WriterTestData.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Random.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Png.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFText.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "richtext/support/HexCodec.h"
#include "tests/platform/graphics/GraphicBytes.h"

namespace {

// These are the colour table entries written after the leading empty entry on the default sheet;
// tests put them after "\colortbl;" or look for parts of them.
const std::string FixedColors =
    "\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;"
    "\\red255\\green255\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;"
    "\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;"
    "\\red192\\green192\\blue192;";

struct TReadBack {
    // The value is -1 until ReadStream has run, then it holds ReadStream's result, which the tests
    // expect to be 0 for the RTF they write.
    int32_t Result = -1;
    // Text with "\n" before each new paragraph or line.
    std::u16string Text;
};

TReadBack ReadWithOurReader(const std::string& RTF)
{
    TReadBack Back;
    TDVRTFReader Reader(nullptr);
    // A newline goes before any text the reader places outside the current paragraph, except at
    // the very start, so two paragraphs read back as "a\nb" with no leading newline.
    const auto Position = [&](TDVRTFPosition Where) {
        if (Where != TDVRTFPosition::rtf_pos_SamePara && !Back.Text.empty())
            Back.Text += u'\n';
    };
    Reader.OnNewText = [&](TDVRTFReader* Sender, const std::string& Text, TDVRTFPosition Where) {
        Position(Where);
        // 8-bit text is converted with the code page the reader is in at that point, so escaped
        // bytes read back as the characters they stand for.
        Back.Text += CodePageToUnicode(Text, Sender->CodePage());
    };
    Reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string& Text, TDVRTFPosition Where) {
        Position(Where);
        Back.Text += Text;
    };
    TMemoryStream Stream(RTF);
    Back.Result = Reader.ReadStream(Stream);
    return Back;
}

// Braces outside escapes open and close in pairs, never going below zero.
bool GroupsBalanced(const std::string& RTF)
{
    int32_t Depth = 0;
    for (size_t i = 0; i < RTF.size(); ++i) {
        // A backslash takes the next byte with it, so \{ and \} are not counted. A closing brace
        // with no open group ends the check with false at once.
        if (RTF[i] == '\\') {
            ++i;
            continue;
        }
        if (RTF[i] == '{')
            ++Depth;
        else if (RTF[i] == '}' && --Depth < 0)
            return false;
    }
    return Depth == 0;
}

int32_t CountOf(const std::string& Text, const std::string& Part)
{
    int32_t Count = 0;
    // The search restarts one byte after each match, so overlapping matches count too: "aaa" holds
    // "aa" twice.
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
        ++Count;
    return Count;
}

// The formatting our reader finds for each character of the text, one line per character.
std::vector<std::string> CharacterLooks(const std::string& RTF)
{
    std::vector<std::string> Looks;
    TDVRTFReader Reader(nullptr);
    // Every character of a text event gets the reader's character properties at that moment,
    // repeated Count times: once per byte for 8-bit text and once per UTF-16 unit for Unicode
    // text.
    const auto Add = [&](const TDVRTFReader& Sender, size_t Count) {
        const TDVRTFCharProperties& P = Sender.RTFState().CharProps();
        // Each look joins the b, i, u and s flags (a dash where a flag is off) with the font,
        // size, colours, vertical position, StyleEx, scale and spacing, so two characters compare
        // equal only when all of these match.
        const std::string Look =
            std::string(P.Style.Contains(fsBold) ? "b" : "-") + (P.Style.Contains(fsItalic) ? "i" : "-") +
            (P.Style.Contains(fsUnderline) ? "u" : "-") + (P.Style.Contains(fsStrikeOut) ? "s" : "-") +
            " font " + std::to_string(P.FontIndex) + " size " + std::to_string(P.Size) + " colour " +
            std::to_string(P.Color) + " back " + std::to_string(P.BackColor) + " vert " +
            std::to_string(P.VertPosition) + " caps " + std::to_string(P.StyleEx) + " scale " +
            std::to_string(P.CharScaleX) + " spacing " + std::to_string(P.CharSpacing);
        Looks.insert(Looks.end(), Count, Look);
    };
    Reader.OnNewText = [&](TDVRTFReader* Sender, const std::string& Text, TDVRTFPosition) {
        Add(*Sender, Text.size());
    };
    Reader.OnNewUnicodeText = [&](TDVRTFReader* Sender, const std::u16string& Text, TDVRTFPosition) {
        Add(*Sender, Text.size());
    };
    TMemoryStream Stream(RTF);
    EXPECT_EQ(Reader.ReadStream(Stream), 0);
    return Looks;
}

} // namespace

class RTFWriterTest : public ::testing::Test {
protected:
    // Writes the whole of Data, or only its selection, with clNone as the background colour, and
    // fails the test if the write reports failure.
    std::string Save(bool SelectionOnly = false)
    {
        TMemoryStream Stream;
        EXPECT_TRUE(WriteRTFBody(Data, Stream, clNone, SelectionOnly));
        return Stream.Bytes();
    }
    // The runs and paragraphs after the tables.
    std::string Body()
    {
        const std::string RTF = WithoutLineEnds(Save());
        const size_t At = RTF.find("}\\uc");
        return At == std::string::npos ? RTF : RTF.substr(At + 5);
    }

    TDVListInfo& AddList(std::initializer_list<TDVListType> Types)
    {
        // Adds a list with one level per type. Level i gets left indent 24 * (i + 1) and, unless
        // it is a bullet, a format that shows numbers 0 to i joined by dots: for three levels
        // "%0:s", "%0:s.%1:s" and "%0:s.%1:s.%2:s".
        TDVListInfo& List = *Sheet.ListStyles()->Add();
        std::string Format;
        int32_t i = 0;
        for (TDVListType Type : Types) {
            TDVListLevel& Level = *List.Levels()->Add();
            Level.SetListType(Type);
            Format += (i ? ".%" : "%") + std::to_string(i) + ":s";
            Level.SetFormatString(Type == dvlstBullet ? std::string("\xB7") : Format);
            Level.SetLeftIndent(24 * (i + 1));
            ++i;
        }
        return List;
    }
    TDVMarkerItemInfo* AddMarker(int32_t ListNo, int32_t Level, bool Reset = false, int32_t StartFrom = 0)
    {
        // Adds a marker for the given list and level, restarting at StartFrom when Reset is true,
        // followed by an "item" run that continues its paragraph.
        auto* Marker = new TDVMarkerItemInfo(&Data, ListNo, Level, StartFrom, Reset);
        Data.AddItem("", Marker);
        Data.AddTextItem("item", 0, -1);
        return Marker;
    }

    // Text styles 6 bold, 7 bold, italic, underlined and red, 8 struck-out Cyrillic 14-point Times.
    void AddRunStyles()
    {
        // The styles are appended after the sheet's own styles 0 to 5, so they get numbers 6, 7
        // and 8.
        Sheet.TextStyles()->Add()->SetStyle({fsBold});
        TFontInfo& Red = *Sheet.TextStyles()->Add();
        Red.SetStyle({fsBold, fsItalic, fsUnderline});
        Red.SetColor(clRed);
        TFontInfo& Cyrillic = *Sheet.TextStyles()->Add();
        Cyrillic.SetFontName("Times New Roman");
        Cyrillic.SetCharset(204);
        Cyrillic.SetStyle({fsStrikeOut});
        Cyrillic.SetSize(14);
    }

    // Data refers to Sheet, so Sheet is declared first and is therefore built before Data.
    TDVStyle Sheet{nullptr};
    TWriterTestData Data{&Sheet};
};

// A raised run is a group of its own: a reader that drops the rest of a paragraph after a raised run
// written at paragraph level reads every word here. The runs around it need no group.
TEST_F(RTFWriterTest, ARaisedRunIsAGroupOfItsOwn)
{
    Data.AddTextItem("Plocha 20 m", 0, 0);
    Sheet.TextStyles()->Add()->SetVShift(45);
    const int32_t Super = Sheet.TextStyles()->Count() - 1;
    Data.AddTextItem("2", Super, -1);
    Data.AddTextItem(" a dalsi slova.", 0, -1);
    Data.AddTextItem("Druhy odstavec.", 0, 0);
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("\\plain \\f0\\fs20 Plocha 20 m{\\plain \\f0\\super\\fs40 2} a dalsi slova.\r\n"
                       "\\plain\\par"),
              std::string::npos)
        << RTF;
    // Only the raised run opens a "{\plain" group; the runs before and after it stay at paragraph
    // level.
    EXPECT_EQ(CountOf(RTF, "{\\plain "), 1);
    EXPECT_TRUE(GroupsBalanced(RTF));
    EXPECT_EQ(ReadWithOurReader(RTF).Text, u"Plocha 20 m2 a dalsi slova.\nDruhy odstavec.");
}

// After the first run of a paragraph a run gives only the words that change.
TEST_F(RTFWriterTest, ARunAfterAnotherGivesOnlyTheWordsThatChange)
{
    AddRunStyles();
    struct Case {
        int32_t From, To;
        const char* Between;
    };
    // Each case writes "x" in one style and "y" in another in the same paragraph. Only the words
    // that differ between the two styles come between the letters: from 7 to 0 bold, italic,
    // underline and colour are turned off, and from 8 to 6 font, size, strike-out and language go
    // back while bold turns on.
    for (const Case& C : std::initializer_list<Case>{{0, 6, "x\\b y"},
                                                     {6, 0, "x\\b0 y"},
                                                     {7, 0, "x\\b0\\i0\\ulnone\\cf0 y"},
                                                     {0, 7, "x\\b\\i\\ul\\cf6 y"},
                                                     {0, 0, "xy"},
                                                     {0, 8, "x\\f1\\fs28\\strike\\lang1049 y"},
                                                     {8, 0, "x\\f0\\fs20\\strike0\\lang1024 y"},
                                                     {8, 6, "x\\f0\\fs20\\b\\strike0\\lang1024 y"}}) {
        Data.Clear();
        Data.AddTextItem("x", C.From, 0);
        Data.AddTextItem("y", C.To, -1);
        const std::string Text = Body();
        EXPECT_NE(Text.find(C.Between), std::string::npos) << C.From << " to " << C.To << ": " << Text;
        // \plain is written once, before "x", and never again for "y".
        EXPECT_EQ(CountOf(Text, "\\plain "), 1) << Text;
    }
}

// However a run is written (from \plain, by the words that change, or in a group of its own), a reader
// finds it in the formatting it has when it is written alone.
TEST_F(RTFWriterTest, EveryRunReadsBackInTheFormattingItHasAlone)
{
    AddRunStyles();
    Sheet.TextStyles()->Add()->SetVShift(50);     // 9
    TFontInfo& Caps = *Sheet.TextStyles()->Add(); // 10
    Caps.SetStyleEx({dvfsAllCaps});
    Caps.SetStyle({fsItalic});
    TFontInfo& Shaded = *Sheet.TextStyles()->Add(); // 11
    Shaded.SetBackColor(clYellow);
    Shaded.SetCharScale(80);
    struct TRun {
        int32_t StyleNo, ParaNo;
        bool LineBreak;
    };
    // The runs cover plain, bold, red, Cyrillic, raised, caps and shaded text, with a line break
    // before the ninth run and a new paragraph at the thirteenth; each run is one letter from 'a'
    // to 'p'.
    const std::vector<TRun> Runs = {{0, 0, false},  {6, -1, false},  {7, -1, false}, {0, -1, false},
                                    {8, -1, false}, {9, -1, false},  {0, -1, false}, {10, -1, false},
                                    {6, -1, true},  {11, -1, false}, {7, -1, false}, {0, -1, false},
                                    {7, 0, false},  {9, -1, false},  {7, -1, false}, {3, -1, false}};
    std::vector<std::string> Alone;
    for (size_t i = 0; i < Runs.size(); ++i) {
        const std::string Text(1, static_cast<char>('a' + i));
        Data.AddTextItem(Text, Runs[i].StyleNo, Runs[i].ParaNo);
        Data.GetItem(static_cast<int32_t>(i))->SetLineBreakBefore(Runs[i].LineBreak);
        // Each run is also written alone as a one-run document, and the looks read back from it
        // are what the same letter must read back as in the full document.
        TWriterTestData Single(&Sheet);
        Single.AddTextItem(Text, Runs[i].StyleNo, 0);
        TMemoryStream Stream;
        ASSERT_TRUE(WriteRTFBody(Single, Stream, clNone, false));
        const std::vector<std::string> Looks = CharacterLooks(Stream.Bytes());
        Alone.insert(Alone.end(), Looks.begin(), Looks.end());
    }
    const std::string RTF = Save();
    EXPECT_EQ(CharacterLooks(RTF), Alone) << RTF;
    // Only the raised runs, the caps and the shaded run, whose words do not change one by one, have a
    // group; a paragraph and the text after a line break start from \plain; the paragraph and line marks
    // and the end follow \plain as they would follow runs in groups.
    EXPECT_EQ(CountOf(RTF, "{\\plain "), 4);
    // There are three of them: the first run of each of the two paragraphs and the run after the
    // line break.
    EXPECT_EQ(CountOf(RTF, "\\plain \\f") - CountOf(RTF, "{\\plain \\f"), 3);
    EXPECT_NE(RTF.find("\\plain\\line"), std::string::npos);
    EXPECT_NE(RTF.find("\\plain\\par"), std::string::npos);
    // The last letter, 'p', is followed by \plain before the document's closing brace.
    EXPECT_NE(RTF.find("p\\plain}"), std::string::npos);
}

// A table cell's text ends with \plain, so that the cell mark after it has the formatting it would have
// after runs in groups.
// Text that is RTF code already keeps a group of its own, so that its words reach no other run.
TEST_F(RTFWriterTest, RTFCodeKeepsItsWordsToItself)
{
    TFontInfo& Code = *Sheet.TextStyles()->Add(); // 6
    Code.SetOptions({dvteoRTFCode});
    // The style-6 text is RTF code written as it stands inside its own group, so its \b\i reach
    // only "b", and "c" reads back exactly like "a".
    Data.AddTextItem("a", 0, 0);
    Data.AddTextItem("\\b\\i b", 6, -1);
    Data.AddTextItem("c", 0, -1);
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("{\\plain \\f0\\fs20 \\b\\i b}c"), std::string::npos) << RTF;
    const std::vector<std::string> Looks = CharacterLooks(RTF);
    ASSERT_EQ(Looks.size(), 3u);
    EXPECT_EQ(Looks[2], Looks[0]);
    EXPECT_NE(Looks[1], Looks[0]);
}

TEST_F(RTFWriterTest, ACellsTextEndsItsRunsFormatting)
{
    Data.AddTextItem("cell", 1, 0);
    // A hand-built write state: BuildRTFTables fills the tables from Data and the sheet, and Level
    // 1 writes the text as table content with \itap1\intbl and no header.
    TDVRTFWriteState State;
    State.DVStyle = &Sheet;
    BuildRTFTables(Data, State);
    State.Level = 1;
    TMemoryStream Stream;
    ASSERT_TRUE(WriteRTFBody(Data, Stream, State, false));
    EXPECT_EQ(WithoutLineEnds(Stream.Bytes()),
              "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\b\\fs20\\cf2 cell\\plain");
}

TEST_F(RTFWriterTest, HelloOnTheDefaultSheetIsTheWholeDocument)
{
    Data.AddTextItem("Hello", 0, 0);
    const std::string RTF = Save();
    // The header names code page 1250 and the default languages, followed by the one font and the
    // colour table. The paragraph and the run come next, and \plain closes the run before the
    // final brace.
    EXPECT_EQ(
        WithoutLineEnds(RTF),
        "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\\deflang1024\\deflangfe1024{\\fonttbl{\\f0\\fnil\\fcharset1 "
        "Arial;}}{\\colortbl;" +
            FixedColors +
            "}\\uc1\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 Hello\\plain}");
    // The header and each table end a line; without list styles an empty line stands for the lists.
    EXPECT_NE(RTF.find("\\deflangfe1024\r\n{\\fonttbl"), std::string::npos);
    EXPECT_NE(RTF.find("blue192;}\r\n\r\n\\uc1"), std::string::npos);
    const TReadBack Back = ReadWithOurReader(RTF);
    EXPECT_EQ(Back.Result, 0);
    EXPECT_EQ(Back.Text, u"Hello");
}

TEST_F(RTFWriterTest, EmptyDocumentWritesNothingAndSucceeds)
{
    // A document with no items writes no bytes at all, not even the header, and Save's check still
    // sees success.
    EXPECT_EQ(Save(), "");
}

TEST_F(RTFWriterTest, RunsCarryTheirTextStyle)
{
    TFontInfo& Super = *Sheet.TextStyles()->Add();
    Super.SetVShift(50);
    TFontInfo& Spaced = *Sheet.TextStyles()->Add();
    Spaced.SetCharScale(80);
    Spaced.SetCharSpacing(2);
    Spaced.SetStyleEx({dvfsAllCaps});
    Spaced.SetBackColor(clYellow);
    Spaced.SetCharset(238);
    Spaced.SetStyle({fsItalic, fsUnderline, fsStrikeOut});
    struct Case {
        int32_t StyleNo;
        std::string Run;
    };
    // Styles 1 and 3 are the sheet's own. Style 7's charset 238 needs a second font, \f1, and its
    // 2-pixel spacing becomes \expndtw30 at 15 twips per pixel.
    for (const Case& C : std::initializer_list<Case>{
             {1, "\\plain \\f0\\b\\fs20\\cf2 x"},
             {3, "\\plain \\f0\\i\\fs20\\cf13 x"},
             {6, "\\plain \\f0\\super\\fs40 x"},
             {7, "\\plain \\f1\\i\\ul\\strike\\charscalex80\\expndtw30\\caps\\lang1024\\fs20\\chcbpat7 x"}}) {
        Data.Clear();
        Data.AddTextItem("x", C.StyleNo, 0);
        EXPECT_NE(Body().find(C.Run), std::string::npos) << C.StyleNo << ": " << Body();
    }
}

TEST_F(RTFWriterTest, ParagraphPropertiesInTwips)
{
    TParaInfo& Para = *Sheet.ParaStyles()->Add();
    Para.SetLineSpacing(150);
    Para.SetFirstIndent(10);
    Para.SetLeftIndent(3);
    Para.SetRightIndent(1);
    Para.SetSpaceBefore(4);
    Para.SetSpaceAfter(5);
    Para.SetAlignment(dvaJustify);
    Para.Background()->SetColor(clRed);
    Para.Border()->SetStyle(dvbThickInside);
    Para.Border()->SetColor(clBlue);
    Para.Border()->SetWidth(1);
    Para.Border()->VisibleBorders()->SetAll(true);
    // The top border is hidden, so only the left, right and bottom sides are written, each with
    // the 2-pixel offset as \brsp30. At 15 twips per pixel the indents and spaces become fi150,
    // li45, ri15, sb60 and sa75, and 150% line spacing becomes \sl360 with \slmult1.
    Para.Border()->VisibleBorders()->SetTop(false);
    Para.Border()->BorderOffsets()->SetAll(2);
    Data.AddTextItem("x", 0, 2);
    EXPECT_NE(Body().find("\\pard\\sl360\\slmult1\\fi150\\li45\\qj\\ri15\\sb60\\sa75\\cbpat6"
                          "\\brdrl\\brsp30\\brdrthtnmg\\brdrcf2\\brdrw30"
                          "\\brdrr\\brsp30\\brdrtnthmg\\brdrcf2\\brdrw30"
                          "\\brdrb\\brsp30\\brdrtnthmg\\brdrcf2\\brdrw30\\itap0 "),
              std::string::npos)
        << Body();
}

// "brdrbtw" marks a border that a neighbouring paragraph shares; a paragraph beside one with another
// border or none keeps its own, which readers draw whole.
TEST_F(RTFWriterTest, ABorderIsMarkedAsSharedOnlyBesideTheSameBorder)
{
    // Style Rule shows only its bottom border and style Box shows all four, both with the same
    // line, colour and width.
    for (int Style = 0; Style < 2; ++Style) {
        TParaInfo& Para = *Sheet.ParaStyles()->Add();
        Para.Border()->SetStyle(dvbSingle);
        Para.Border()->SetColor(clBlack);
        Para.Border()->SetWidth(1);
        Para.Border()->VisibleBorders()->SetAll(Style == 1);
        Para.Border()->VisibleBorders()->SetBottom(true);
    }
    const int32_t Rule = Sheet.ParaStyles()->Count() - 2;
    const int32_t Box = Rule + 1;
    const auto Shared = [&](std::initializer_list<int32_t> Paragraphs) {
        Data.Clear();
        for (int32_t ParaNo : Paragraphs)
            Data.AddTextItem("x", 0, ParaNo);
        std::string Marks;
        const std::string Written = Body();
        // The body is cut at each \pard, and a paragraph is marked S when its part holds \brdrbtw,
        // so the result has one letter per paragraph.
        for (size_t At = Written.find("\\pard"); At != std::string::npos;) {
            const size_t Next = Written.find("\\pard", At + 1);
            Marks += Written.substr(At, Next - At).find("\\brdrbtw") != std::string::npos ? 'S' : '-';
            At = Next;
        }
        return Marks;
    };
    // Paragraphs with a different border, or none, between them never share a border. Two Box
    // paragraphs in a row both share, and so do three Rule paragraphs after a plain one.
    EXPECT_EQ(Shared({Rule, 0, Box, 0}), "----");
    EXPECT_EQ(Shared({Rule, Box}), "--");
    EXPECT_EQ(Shared({Box, Box, 0, Rule}), "SS--");
    EXPECT_EQ(Shared({0, Rule, Rule, Rule}), "-SSS");
}

TEST_F(RTFWriterTest, TwipsRoundHalvesToEven)
{
    TDVRTFWriteState State;
    State.TwipsPerPixel = 1440.0 / 120.0 * 1.25; // 15 twips per pixel: exact
    EXPECT_EQ(State.Twips(3), 45);
    // At 0.5 twips per pixel, 1 pixel gives 0.5, rounded to 0; 3 give 1.5, rounded to 2; and 5
    // give 2.5, rounded to 2.
    State.TwipsPerPixel = 0.5;
    EXPECT_EQ(State.Twips(1), 0);
    EXPECT_EQ(State.Twips(3), 2);
    EXPECT_EQ(State.Twips(5), 2);
}

TEST_F(RTFWriterTest, UnicodeUnitsWithAndWithoutTheirCodePageForm)
{
    TFontInfo& Wide = *Sheet.TextStyles()->Add(); // 6
    Wide.SetUnicode(true);
    TFontInfo& Japanese = *Sheet.TextStyles()->Add(); // 7
    Japanese.SetUnicode(true);
    Japanese.SetCharset(128);
    struct Case {
        int32_t StyleNo;
        std::u16string Text;
        bool Duplicate;
        std::string Written;
    };
    for (const Case& C : std::initializer_list<Case>{{6, u"\u20AC", true, "\\u8364 \\'80"},
                                                     {7, u"\u3042", true, "\\uc2\\u12354 \\'82\\'a0\\uc1 "},
                                                     {6, u"\uF0B7", false, "\\u-3913 "},
                                                     {6, u"a{\\}", false, "a\\{\\\\\\}"}}) {
        Data.Clear();
        Data.RTFOptions = C.Duplicate ? TDVRTFOptions{dvrtfDuplicateUnicode} : TDVRTFOptions{};
        Data.AddTextItem(TwoByteText(C.Text), C.StyleNo, 0);
        // The item is flagged as Unicode so its text is taken as two-byte units.
        Data.GetItem(0)->ItemOptions |= dvioUnicode;
        const std::string RTF = Save();
        EXPECT_NE(RTF.find("\\fs20 " + C.Written + "\\plain}"), std::string::npos) << RTF;
        EXPECT_NE(RTF.find(C.Duplicate ? "\r\n\\uc1\r\n" : "\r\n\\uc0\r\n"), std::string::npos);
        const TReadBack Back = ReadWithOurReader(RTF);
        EXPECT_EQ(Back.Result, 0);
        EXPECT_EQ(Back.Text, C.Text);
    }
}

TEST_F(RTFWriterTest, EightBitTextIsEscaped)
{
    // In a style of a named charset the bytes are escaped; under the default charset, which readers
    // take for different code pages, characters beyond ASCII are written as Unicode with the bytes
    // as their fallback.
    Sheet.TextStyles()->Items(1)->SetCharset(238);
    const std::string Text = std::string("Příliš {\\} "_cp1250) + "\x01";
    Data.AddTextItem(Text, 1, 0);
    Data.AddTextItem(Text, 0, 0);
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("\\cf2 P\\'f8\\'edli\\'9a \\{\\\\\\} \\'01\r\n"), std::string::npos) << RTF;
    EXPECT_NE(RTF.find("\\fs20 P\\u345 \\'f8\\u237 \\'edli\\u353 \\'9a \\{\\\\\\} \\'01\\plain}"),
              std::string::npos);
    Data.RTFOptions = {};
    EXPECT_NE(Save().find("\\fs20 P\\u345 \\u237 li\\u353  \\{"), std::string::npos);
    const TReadBack Back = ReadWithOurReader(RTF);
    EXPECT_EQ(Back.Result, 0);
    EXPECT_EQ(Back.Text, u"Příliš {\\} \x01\nPříliš {\\} \x01");
}

TEST_F(RTFWriterTest, CheckpointsBecomeBookmarks)
{
    // Checkpoint names become bookmark names with spaces turned into underscores, so "Sec 1" is
    // Sec_1. Unnamed checkpoints are named from their place among all checkpoints, the first being
    // 0, so the second and third are DocViewCheckpoint1 and DocViewCheckpoint2. A checkpoint after
    // the last item follows the final \plain.
    Data.AddPendingCheckpoint("Sec 1", false, {});
    Data.AddTextItem("a", 0, 0);
    Data.AddPendingCheckpoint("", false, {});
    Data.AddTextItem("b", 0, 0);
    Data.AddPendingCheckpoint("", false, {});
    Data.AddTextItem("c", 0, 0);
    Data.AddPendingCheckpoint("end", false, {});
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("{\\*\\bkmkstart Sec_1}{\\*\\bkmkend Sec_1}\\plain \\f0\\fs20 a\r\n"),
              std::string::npos);
    EXPECT_NE(RTF.find("{\\*\\bkmkstart DocViewCheckpoint1}"), std::string::npos);
    EXPECT_NE(
        RTF.find("{\\*\\bkmkstart DocViewCheckpoint2}{\\*\\bkmkend DocViewCheckpoint2}\\plain \\f0\\fs20 c"),
        std::string::npos);
    EXPECT_NE(RTF.find("c\\plain{\\*\\bkmkstart end}{\\*\\bkmkend end}}"), std::string::npos) << RTF;
}

TEST_F(RTFWriterTest, HyperlinksBecomeFieldsWithSafeTargets)
{
    Data.AddTextItem("see ", 0, 0);
    Data.AddTextItem("here", 4, -1);
    Data.GetItem(1)->JumpID = 7;
    // The target holds a space, quotes, braces, a backslash and a newline. Quotes become %22 and
    // the newline %0A, the braces and the backslash get a backslash before them, and the space
    // stays as it is.
    Data.URLs[7] = "http://example.com/a b?q=\"x\"}{\\\n";
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("{\\field{\\*\\fldinst HYPERLINK \"http://example.com/a b?q=%22x%22\\}\\{\\\\%0A\"}"
                       "{\\fldrslt{\\plain \\f0\\ul\\fs20\\cf11 here}}}"),
              std::string::npos)
        << RTF;
    EXPECT_TRUE(GroupsBalanced(RTF));
    EXPECT_EQ(ReadWithOurReader(RTF).Result, 0);
}

// A link's adjacent runs (here in two styles) are one field; Czech letters of its target are written
// as Unicode characters, which readers decode whatever font is in force.
TEST_F(RTFWriterTest, AdjacentRunsOfOneLinkAreOneFieldWithItsTargetInUnicode)
{
    Data.AddTextItem("see ", 0, 0);
    Data.AddTextItem("příl"_cp1250, 4, -1);
    Data.AddTextItem("oha", 5, -1);
    Data.AddTextItem(" other", 4, -1);
    Data.AddTextItem("next", 4, 0);
    // Items 1 and 2 link to 7 in two styles and form one field. Item 3 links to 8, and item 4, in
    // a new paragraph, links to 7 again, so three HYPERLINK fields are written.
    for (int32_t i = 1; i <= 2; ++i)
        Data.GetItem(i)->JumpID = 7;
    Data.GetItem(3)->JumpID = 8;
    Data.GetItem(4)->JumpID = 7;
    Data.URLs[7] = "priloha-čů.pdf"_cp1250;
    Data.URLs[8] = "http://example.org/";
    const std::string RTF = Save();
    EXPECT_EQ(CountOf(RTF, "HYPERLINK"), 3) << RTF;
    const size_t Target = RTF.find("HYPERLINK \"priloha-");
    ASSERT_NE(Target, std::string::npos) << RTF;
    const std::string Written = RTF.substr(Target, RTF.find("\"}", Target) - Target);
    EXPECT_NE(Written.find("\\u269 "), std::string::npos) << Written;
    EXPECT_NE(Written.find("\\u367 "), std::string::npos) << Written;
    EXPECT_NE(RTF.find("oha}}}{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}"), std::string::npos)
        << RTF;
    EXPECT_TRUE(GroupsBalanced(RTF));
    EXPECT_EQ(ReadWithOurReader(RTF).Result, 0);
}

TEST_F(RTFWriterTest, LinesParagraphsPageBreaksAndBreaks)
{
    // Item 1 has a line break before it, item 2 is a break item, and item 3 starts a new page in
    // paragraph style 1. The break is written as an empty paragraph with a bottom border, and
    // \page comes with the next paragraph's words.
    Data.AddTextItem("one", 0, 0);
    Data.AddTextItem("two", 0, 0);
    Data.GetItem(1)->SetLineBreakBefore(true);
    Data.AddItem("", new TDVBreakItemInfo(&Data, 2, 0, clRed));
    Data.AddTextItem("three", 0, 1);
    Data.GetItem(3)->SetPageBreakBefore(true);
    const std::string Text = Body();
    EXPECT_NE(
        Text.find(
            "one\\plain\\line\\plain \\f0\\fs20 two\\plain\\par\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
            "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf6\\par\\pard"
            "\\par\\pard\\page\\fi0\\li0\\qc"),
        std::string::npos)
        << Text;
    const TReadBack Back = ReadWithOurReader(Save());
    EXPECT_EQ(Back.Result, 0);
    EXPECT_NE(Back.Text.find(u"one\ntwo"), std::u16string::npos);
}

// A picture is written with the size it is shown at as goal sizes, never as a scale of its own size,
// which a metafile may give in units too small to scale from.
TEST_F(RTFWriterTest, PicturesCarryTheSizeTheyAreShownAtAsGoalSizes)
{
    // Each goal size is the shown size at 15 twips per pixel. The 4-by-2 bitmap shown 8 wide gives
    // 120 by 30, the metafile shown at 64 by 48 gives 960 by 720, and the 16-by-12 PNG at its own
    // size gives 240 by 180, while \picw and \pich keep each image's own size.
    auto* Scaled = new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(4, 2), dvvaBaseline);
    Scaled->ImageWidth = 8;
    Data.AddItem("", Scaled);
    // A metafile of 0.16 x 0.12 mm shown at 64 x 48 pixels.
    auto Metafile = std::make_unique<TMetafile>();
    Metafile->LoadFromWMFBits(SmallWmfBits(), 16, 12);
    auto* Frame = new TDVGraphicItemInfo(&Data, std::move(Metafile), dvvaBaseline);
    Frame->ImageWidth = 64;
    Frame->ImageHeight = 48;
    Data.AddItem("", Frame);
    QImage Pixels(16, 12, QImage::Format_RGB32);
    Pixels.fill(Qt::blue);
    auto Png = std::make_unique<TPngImage>();
    TMemoryStream PngBytes(PngCodec::Encode(Pixels));
    Png->LoadFromStream(PngBytes);
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::move(Png), dvvaBaseline));
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("{\\pict\\picwgoal120\\pichgoal30\\dibitmap0\\wbmwidthbytes"), std::string::npos)
        << RTF;
    EXPECT_NE(RTF.find("\\picw4\\pich2 28000000"), std::string::npos);
    EXPECT_NE(RTF.find("{\\pict\\picwgoal960\\pichgoal720\\wmetafile8\\picw16\\pich12 "), std::string::npos);
    // The PNG's encoded bytes are written unchanged as hex.
    EXPECT_NE(RTF.find("{\\pict\\picwgoal240\\pichgoal180\\pngblip\\picw16\\pich12 " +
                       HexEncodeString(PngBytes.Bytes()) + "}"),
              std::string::npos);
    EXPECT_EQ(RTF.find("picscale"), std::string::npos);
    EXPECT_EQ(ReadWithOurReader(RTF).Result, 0);
}

TEST_F(RTFWriterTest, StyleSheetNamesStylesAndRunsReferToThem)
{
    // With the style sheet saved, paragraph styles become \s0 and \s1, and text styles are
    // numbered after them, so text style 0 is \cs2 and style 2 is \cs4. Each brace, backslash and
    // semicolon in a name becomes an underscore, giving Sub_heading___x.
    Data.RTFOptions = {dvrtfSaveStyleSheet};
    Sheet.TextStyles()->Items(2)->SetStyleName("Sub{heading}\\;x");
    Data.AddTextItem("x", 2, 1);
    const std::string RTF = Save();
    EXPECT_NE(RTF.find("{\\stylesheet{\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0 Paragraph "
                       "Style;}{\\s1\\fi0\\li0\\qc\\ri0\\sb0\\sa0 Centered;}"
                       "{\\*\\cs2\\f0\\fs20 Normal text;}"),
              std::string::npos)
        << RTF;
    EXPECT_NE(RTF.find("{\\*\\cs4\\f0\\b\\fs20\\cf9 Sub_heading___x;}"), std::string::npos);
    EXPECT_NE(RTF.find("\\pard\\s1\\fi0"), std::string::npos);
    EXPECT_NE(RTF.find("\\plain \\cs4\\f0\\b"), std::string::npos);
    EXPECT_EQ(ReadWithOurReader(RTF).Result, 0);
}

// A numbered level whose text shows no number (a list's heading) is written as a level without
// numbers: readers that find no number in the text would show one in its format.
TEST_F(RTFWriterTest, ALevelShowingNoNumberIsWrittenWithoutNumbers)
{
    TDVListInfo& List = AddList({dvlstDecimal, dvlstLowerRoman});
    // Level 0's empty text shows no number, so it gets \levelnfc255, an empty leveltext and no
    // levelnumbers. Level 1's text "%1:s." shows its number and keeps its own number format.
    List.Levels()->Items(0)->SetFormatString("");
    List.Levels()->Items(1)->SetFormatString("%1:s.");
    AddMarker(0, 0);
    AddMarker(0, 1);
    const std::string Flat = WithoutLineEnds(Save());
    EXPECT_NE(Flat.find("{\\listlevel\\levelnfc255\\"), std::string::npos) << Flat;
    EXPECT_NE(Flat.find("{\\leveltext\\'00;}{\\levelnumbers;}"), std::string::npos) << Flat;
    EXPECT_NE(Flat.find("{\\listlevel\\levelnfc2\\"), std::string::npos) << Flat;
}

TEST_F(RTFWriterTest, ListTablesAndMarkers)
{
    // The random seed is fixed, so every run of this test draws the same values from the
    // platform's generator.
    RandSeed(5);
    AddList({dvlstBullet});
    AddList({dvlstDecimal, dvlstLowerAlpha, dvlstUpperRoman});
    AddMarker(0, 0);
    AddMarker(1, 0);
    AddMarker(1, 1);
    AddMarker(1, 2, true, 5);
    AddMarker(1, 0, true, 3);
    const std::string RTF = Save();
    const std::string Flat = WithoutLineEnds(RTF);

    // One level for a one-level list, nine for the other, the last six repeating its third level.
    EXPECT_EQ(CountOf(Flat, "{\\listlevel"), 10);
    // Only the one-level bullet list is marked simple.
    EXPECT_EQ(CountOf(Flat, "\\listsimple1"), 1);
    EXPECT_NE(
        Flat.find(
            "{\\listlevel\\levelnfc23\\leveljc0\\li360\\fi-360\\jclisttab\\tx510{\\leveltext\\'01\\'b7;}"
            "{\\levelnumbers;}\\f0\\fs16}"),
        std::string::npos)
        << Flat;
    EXPECT_NE(Flat.find("{\\listlevel\\levelnfc0\\leveljc0\\li360\\fi-360\\jclisttab\\tx510\\levelstartat1"
                        "{\\leveltext\\'01\\'00;}{\\levelnumbers\\'01;}"),
              std::string::npos);
    // The third level's text "%0:s.%1:s.%2:s" has five characters, three numbers and two dots, so
    // \levelnumbers lists places 1, 3 and 5. Its indent of 72 pixels is \li1080.
    EXPECT_NE(Flat.find("\\levelnfc1\\leveljc0\\li1080\\fi-1080\\jclisttab\\tx1230\\levelstartat1"
                        "{\\leveltext\\'05\\'00.\\'01.\\'02;}{\\levelnumbers\\'01\\'03\\'05;}"),
              std::string::npos);
    // There are seven: the third level itself and the six levels that repeat it.
    EXPECT_EQ(CountOf(Flat, "\\levelnfc1\\"), 7);

    // Identifiers: templates and lists distinct.
    std::set<std::string> Ids;
    const std::regex Id("\\\\list(templateid|id)(\\d+)");
    int32_t Found = 0;
    // Only template ids are collected; two distinct values mean each list has its own template.
    for (std::sregex_iterator It(Flat.begin(), Flat.end(), Id), End; It != End; ++It, ++Found)
        if ((*It)[1] == "templateid")
            Ids.insert((*It)[2]);
    EXPECT_EQ(Ids.size(), 2u);

    // Overrides: 1 for the bullets, 2 for the numbers, 3 and 4 for the restarts in marker order.
    EXPECT_EQ(CountOf(Flat, "\\listoverridecount0\\ls1}"), 1);
    EXPECT_EQ(CountOf(Flat, "\\listoverridecount0\\ls2}"), 1);
    EXPECT_NE(Flat.find("\\listoverridecount3{\\lfolevel}{\\lfolevel}{\\lfolevel\\listoverridestartat"
                        "\\levelstartat5}\\ls3}"),
              std::string::npos);
    EXPECT_NE(Flat.find("\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls4}"),
              std::string::npos);
    // Markers name their overrides and levels.
    EXPECT_NE(Flat.find("{\\listtext\\pard\\plain\\f0\\fs16 \\'b7\\tab}\\ls1\\ilvl0"), std::string::npos);
    // The list text gives the number as it reads: 1.a on the second level, 1.a.V for the restart
    // at 5 on the third, and 3 for the restart at 3.
    EXPECT_NE(Flat.find("{\\listtext\\pard\\plain\\f0\\fs16 1.a\\tab}\\ls2\\ilvl1"), std::string::npos);
    EXPECT_NE(Flat.find("{\\listtext\\pard\\plain\\f0\\fs16 1.a.V\\tab}\\ls3\\ilvl2"), std::string::npos);
    EXPECT_NE(Flat.find("{\\listtext\\pard\\plain\\f0\\fs16 3\\tab}\\ls4\\ilvl0"), std::string::npos);
    // A paragraph that began with a marker is closed with plain formatting; list indents are used.
    EXPECT_NE(Flat.find("\\plain\\par\\pard\\li360\\fi-360\\jclisttab\\tx510\\ql"), std::string::npos);
    EXPECT_EQ(ReadWithOurReader(RTF).Result, 0);
}

TEST_F(RTFWriterTest, HostileNamesAndLevelTextsKeepGroupsBalanced)
{
    Data.RTFOptions = {dvrtfSaveStyleSheet};
    // Font, style and paragraph-style names and level texts full of braces, backslashes and
    // semicolons are used; the font name "A}{\b;x" is written as A___b_x.
    Sheet.TextStyles()->Items(0)->SetFontName("A}{\\b;x");
    Sheet.TextStyles()->Items(1)->SetStyleName("}}}{{\\");
    Sheet.ParaStyles()->Items(0)->SetStyleName("{\\par}");
    TDVListInfo& List = AddList({dvlstDecimal, dvlstBullet});
    // This format writes a brace, number 0, a brace and a backslash: four characters with the
    // number in place 2, hence the length 4 and levelnumbers 2.
    List.Levels()->Items(0)->SetFormatString("{%0:s}\\%9:s%20:s");
    List.Levels()->Items(1)->SetFormatString("}\\{");
    List.Levels()->Items(1)->Font()->SetName("F{o}n;t");
    AddMarker(0, 0);
    AddMarker(0, 1);
    // The run "}{" must read back as text right after the marker's "item".
    Data.AddTextItem("}{", 1, -1);
    const std::string RTF = Save();
    EXPECT_TRUE(GroupsBalanced(RTF)) << RTF;
    EXPECT_NE(RTF.find("{\\f0\\fnil\\fcharset1 A___b_x;}"), std::string::npos);
    // The placeholders beyond the ninth level are empty; the rest of the text is escaped.
    EXPECT_NE(RTF.find("{\\leveltext\\'04\\{\\'00\\}\\\\;}{\\levelnumbers\\'02;}"), std::string::npos) << RTF;
    const TReadBack Back = ReadWithOurReader(RTF);
    EXPECT_EQ(Back.Result, 0);
    EXPECT_NE(Back.Text.find(u"item}{"), std::u16string::npos);
}

TEST_F(RTFWriterTest, SelectionStartingInsideAListParagraphWritesItsMarkerFirst)
{
    AddList({dvlstDecimal});
    // A selection from the third character of the marker's text to the third of the next item.
    struct TPartial : TWriterTestData {
        using TWriterTestData::TWriterTestData;
        // Offsets count from 1, so offset 3 in "item" starts at "em" and offset 3 in " more" ends
        // after " m", and the selected text is "em m".
        void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                               int32_t& EndOffs) override
        {
            StartNo = 1;
            StartOffs = 3;
            EndNo = 2;
            EndOffs = 3;
        }
    };
    TPartial Partial(&Sheet);
    auto* Marker = new TDVMarkerItemInfo(&Partial, 0, 0, 0, false);
    Partial.AddItem("", Marker);
    Partial.AddTextItem("item", 0, -1);
    Partial.AddTextItem(" more", 0, -1);
    TMemoryStream Stream;
    ASSERT_TRUE(WriteRTFBody(Partial, Stream, clNone, true));
    const std::string Flat = WithoutLineEnds(Stream.Bytes());
    // Although the selection starts after the marker, the marker's list text and list words are
    // written before the text.
    EXPECT_NE(
        Flat.find(
            "\\uc1{\\listtext\\pard\\plain\\f0\\fs16 1\\tab}\\ls1\\ilvl0\\plain \\f0\\fs20 em m\\plain}"),
        std::string::npos)
        << Flat;
}

TEST_F(RTFWriterTest, ExtraTextOfTheApplication)
{
    // The extras go after the header words, after the paragraph's words and after the run's words;
    // with a text-style extra the run is written in a group of its own.
    Data.RTFExtras[dvrtfsaAfterHeader] = "\\viewkind4";
    Data.RTFExtras[dvrtfsaParaStyle] = "\\keep";
    Data.RTFExtras[dvrtfsaTextStyle] = "\\v0";
    Data.AddTextItem("x", 0, 0);
    const std::string Flat = WithoutLineEnds(Save());
    EXPECT_NE(Flat.find("\\deflangfe1024\\viewkind4{\\fonttbl"), std::string::npos);
    EXPECT_NE(Flat.find("\\itap0\\keep {\\plain \\f0\\fs20\\v0 x}}"), std::string::npos) << Flat;
}

TEST_F(RTFWriterTest, AFailedWriteLeavesTheStreamUnchanged)
{
    Data.AddTextItem("x", 0, 0);
    // FailInRTF makes the data fail during the write. The stream keeps its earlier "kept", and
    // nothing is appended even though its position is at the end.
    Data.FailInRTF = true;
    TMemoryStream Stream(std::string("kept"));
    Stream.Seek(0, TSeekOrigin::soEnd);
    EXPECT_FALSE(WriteRTFBody(Data, Stream, clNone, false));
    EXPECT_EQ(Stream.Bytes(), "kept");
}

TEST_F(RTFWriterTest, BackgroundColourJoinsTheColourTableUnlessWindow)
{
    Data.AddTextItem("x", 0, 0);
    // A colour other than clWindow joins the colour table, and 0x123456 is written as red 86,
    // green 52, blue 18, so its low byte is red. clWindow adds no entry, and the fixed entries are
    // written either way.
    for (auto [Color, Entry] :
         std::initializer_list<std::pair<TColor, bool>>{{0x123456, true}, {clWindow, false}}) {
        TMemoryStream Stream;
        ASSERT_TRUE(WriteRTFBody(Data, Stream, Color, false));
        EXPECT_EQ(Stream.Bytes().find("\\red86\\green52\\blue18;") != std::string::npos, Entry);
        EXPECT_EQ(Stream.Bytes().find("\\red255\\green255\\blue255;\\red0\\green0\\blue128") !=
                      std::string::npos,
                  true);
    }
}

TEST_F(RTFWriterTest, AListWithoutLevelsIsLeftOut)
{
    // The first list has no levels, so it gets no list entry, no override and no marker text. The
    // list with levels therefore takes \ls1, its restart at 4 takes \ls2, and only one list text
    // appears.
    Sheet.ListStyles()->Add();
    AddList({dvlstDecimal});
    AddMarker(0, 0);
    AddMarker(1, 0, true, 4);
    const std::string Flat = WithoutLineEnds(Save());
    EXPECT_EQ(CountOf(Flat, "{\\list\\listtemplateid"), 1);
    // The list with levels takes the first override; its restart the next.
    EXPECT_NE(Flat.find("\\listoverridecount0\\ls1}{\\listoverride"), std::string::npos) << Flat;
    EXPECT_NE(Flat.find("\\levelstartat4}\\ls2}"), std::string::npos);
    EXPECT_NE(Flat.find("\\fs16 4\\tab}\\ls2\\ilvl0"), std::string::npos);
    EXPECT_EQ(CountOf(Flat, "{\\listtext"), 1);
}
