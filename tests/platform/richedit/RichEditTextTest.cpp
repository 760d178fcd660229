/*
 * Tests for TRichEditText, the rich edit text model. They type through ReplaceSelection, move the
 * selection with Select or SetSelection, and read back through TextRange, the selection formats
 * and the paragraph table. The areas covered are paragraph marks, pending and mixed character
 * formats, paragraph alignment, protected ranges, undo limits, stream in and out, plain-text mode,
 * URL detection, the text limit and selection types. Each test gets a fresh fixture, so nothing
 * carries over between tests.
 */
#include "platform/richedit/RichEditText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/richedit/RichEditFormat.h"

namespace {

// Builds a character format whose mask names only the members being set, so SetCharFormat changes
// just those effect bits and leaves the rest of the range alone.
TCharFormat2 Effects(uint32_t Mask, uint32_t Effects)
{
    TCharFormat2 record;
    record.dwMask = Mask;
    record.dwEffects = Effects;
    return record;
}

// Points are stored as twips, 20 per point, so 14 points becomes a yHeight of 280. The copy stops
// one short of LF_FACESIZE to leave room for the terminator.
TCharFormat2 Face(const char* Name, int32_t Points)
{
    TCharFormat2 record;
    record.dwMask = CFM_FACE | CFM_SIZE;
    std::strncpy(record.szFaceName, Name, LF_FACESIZE - 1);
    record.yHeight = Points * 20;
    return record;
}

// Builds a paragraph format that carries only the alignment, so SetParaFormat touches nothing else
// in the paragraph.
TParaFormat2 Alignment(uint16_t Value)
{
    TParaFormat2 record;
    record.dwMask = PFM_ALIGNMENT;
    record.wAlignment = Value;
    return record;
}

// Types Text at the caret, as the lines of the composer add it.
void Add(TRichEditText& Text, std::u16string_view Line)
{
    // Passing false makes the edit non-undoable, and the undo test shows that such an edit also
    // clears the undo history. Each call therefore starts a clean paragraph without leaving undo
    // steps behind.
    Text.ReplaceSelection(std::u16string(Line) + u"\r", false, {});
}

class RichEditTextTest : public ::testing::Test {
protected:
    TRichEditText Text;
    // Lifts the text limit so no test is cut short by it; the limit test sets its own smaller
    // value.
    void SetUp() override { Text.SetTextLimit(0x7FFFFFFF); }
};

} // namespace

TEST_F(RichEditTextTest, ParagraphMarksAreOneCharacterAndAFinalParagraphAlwaysRemains)
{
    EXPECT_EQ(Text.Length(), 0);
    EXPECT_EQ(Text.Document().ParagraphCount(), 1);
    // CRLF, a lone LF and a lone CR all become one "\r". So "ab\r\ncd\ne" is 7 characters long:
    // "ab", a mark, "cd", a mark and "e".
    Text.ReplaceSelection(u"ab\r\ncd\ne", true, {});
    EXPECT_EQ(Text.Length(), 7);
    EXPECT_EQ(Text.TextRange(0, -1), u"ab\rcd\re");
    EXPECT_EQ(Text.Document().ParagraphCount(), 3);
    // Paragraph 1 starts after "ab\r", at 3. Its length of 2 counts "cd" without the mark.
    EXPECT_EQ(Text.Document().ParagraphStart(1), 3);
    EXPECT_EQ(Text.Document().ParagraphLength(1), 2);
    // An index past the last paragraph gives -1 rather than throwing.
    EXPECT_EQ(Text.Document().ParagraphStart(3), -1);
    EXPECT_EQ(Text.Caret(), 7);
    // A start beyond the end (5 then 2) yields an empty string.
    EXPECT_EQ(Text.TextRange(5, 2), u"");
}

TEST_F(RichEditTextTest, FormatSetOnAnEmptySelectionWaitsForTheNextTextAtThatPoint)
{
    Add(Text, u"plain");
    // The selection is empty at the caret, 6, after "plain\r". The bold is kept as pending and is
    // applied only to text typed at that point.
    Text.SetCharFormat(SCF_SELECTION, Effects(CFM_BOLD, CFE_BOLD), {});
    // Setting the selection to the same point keeps the waiting format.
    Text.SetSelection({Text.Caret(), Text.Caret()});
    EXPECT_TRUE(Text.SelectionCharFormat().dwEffects & CFE_BOLD);
    Add(Text, u"bold");
    // "bold" went in at 6..10, so its first character took the pending bold; "plain" at 0 stayed
    // unformatted.
    Text.Select(6, 7);
    EXPECT_TRUE(Text.SelectionCharFormat().dwEffects & CFE_BOLD);
    Text.Select(0, 1);
    EXPECT_FALSE(Text.SelectionCharFormat().dwEffects & CFE_BOLD);
    // Moving the caret away forgets it.
    Text.Select(2, 2);
    Text.SetCharFormat(SCF_SELECTION, Effects(CFM_ITALIC, CFE_ITALIC), {});
    Text.Select(3, 3);
    // The italic was set at 2, but the caret moved to 3 first, so the "x" typed there is plain.
    Text.ReplaceSelection(u"x", false, {});
    Text.Select(3, 4);
    EXPECT_FALSE(Text.SelectionCharFormat().dwEffects & CFE_ITALIC);
}

TEST_F(RichEditTextTest, AParagraphAddedAtTheStartOfTheLastEmptyParagraphKeepsItsAlignment)
{
    // The alignment goes to the single empty paragraph. Adding "centred\r" splits it, and the new
    // mark carries the centring with it.
    Text.SetParaFormat(Alignment(PFA_CENTER), {});
    Add(Text, u"centred");
    Text.SetParaFormat(Alignment(PFA_RIGHT), {});
    Add(Text, u"right");
    Text.Select(0, 0);
    EXPECT_EQ(Text.SelectionParaFormat().wAlignment, PFA_CENTER);
    // "right\r" was added at 8, so 9 lies in the paragraph aligned right after the first Add.
    Text.Select(9, 9);
    EXPECT_EQ(Text.SelectionParaFormat().wAlignment, PFA_RIGHT);
}

TEST_F(RichEditTextTest, SelectionFormatMasksMembersThatDiffer)
{
    Text.ReplaceSelection(u"abcd", false, {});
    Text.Select(0, 2);
    // Only "ab" becomes bold. The selection 0..4 then mixes bold and plain.
    Text.SetCharFormat(SCF_SELECTION, Effects(CFM_BOLD, CFE_BOLD), {});
    Text.Select(0, 4);
    const TCharFormat2 mixed = Text.SelectionCharFormat();
    // A member that differs across the selection drops out of the returned mask. Members that
    // agree, such as italic and the face, stay in it.
    EXPECT_FALSE(mixed.dwMask & CFM_BOLD);
    EXPECT_TRUE(mixed.dwMask & CFM_ITALIC);
    EXPECT_TRUE(mixed.dwMask & CFM_FACE);
}

TEST_F(RichEditTextTest, ProtectedTextIsChangedOnlyWhenTheHandlerAllows)
{
    Text.ReplaceSelection(u"keep this", false, {});
    Text.Select(0, 4);
    Text.SetCharFormat(SCF_SELECTION, Effects(CFM_PROTECTED, CFE_PROTECTED), {});
    TCharRange asked{-5, -5};
    bool allow = false;
    // The handler receives the range that would change and the request behind it. Its return value
    // decides whether the change goes ahead.
    Text.OnProtected = [&](const TCharRange& Range, const TRichEditRequest&) {
        asked = Range;
        return allow;
    };
    Text.Select(1, 3);
    // 1..3 lies inside the protected "keep", so the handler is asked. Its refusal leaves the text
    // unchanged and makes ReplaceSelection return false.
    EXPECT_FALSE(Text.ReplaceSelection(u"X", true, {WM_CHAR, 'X', 0}));
    EXPECT_EQ(asked.cpMin, 1);
    EXPECT_EQ(asked.cpMax, 3);
    EXPECT_EQ(Text.TextRange(0, -1), u"keep this");
    // At the edge of protected text typing is free.
    Text.Select(4, 4);
    EXPECT_TRUE(Text.ReplaceSelection(u"!", true, {}));
    allow = true;
    Text.Select(0, 1);
    // With the handler now allowing, replacing the protected first character succeeds.
    EXPECT_TRUE(Text.ReplaceSelection(u"K", true, {}));
    EXPECT_EQ(Text.TextRange(0, -1), u"Keep! this");
}

TEST_F(RichEditTextTest, UndoHonoursItsLimitAndANonUndoableChangeClearsIt)
{
    // Only 2 undo steps are kept. The oldest of the three typed groups drops off.
    Text.SetUndoLimit(2);
    for (const char16_t* word : {u"a", u" b", u" c"}) {
        Text.ReplaceSelection(word, true, {});
        // Ends the current typing group, so each word becomes its own undo step instead of merging
        // with the next.
        Text.StopGroupTyping();
    }
    EXPECT_TRUE(Text.Undo());
    EXPECT_TRUE(Text.Undo());
    EXPECT_FALSE(Text.Undo());
    EXPECT_EQ(Text.TextRange(0, -1), u"a");
    EXPECT_TRUE(Text.Redo());
    EXPECT_EQ(Text.TextRange(0, -1), u"a b");
    // A non-undoable edit empties the undo history.
    Text.ReplaceSelection(u"!", false, {});
    EXPECT_FALSE(Text.CanUndo());
    // A limit of 0 turns undo off. The call returns the limit that is now in force.
    EXPECT_EQ(Text.SetUndoLimit(0), 0);
    Text.ReplaceSelection(u"?", true, {});
    // With undo off, even an edit marked undoable leaves nothing to undo.
    EXPECT_FALSE(Text.CanUndo());
}

TEST_F(RichEditTextTest, UndoBringsBackFormatsAndJoinedParagraphs)
{
    Text.SetParaFormat(Alignment(PFA_CENTER), {});
    Add(Text, u"one");
    Text.SetParaFormat(Alignment(PFA_RIGHT), {});
    Text.ReplaceSelection(u"two", false, {});
    // 2..5 covers "e\rt" across the paragraph mark, so deleting it joins the two paragraphs.
    Text.Select(2, 5);
    Text.ReplaceSelection(u"", true, {});
    EXPECT_EQ(Text.TextRange(0, -1), u"onwo");
    // The joined paragraph keeps the right alignment of the second paragraph, not the centring of
    // the first.
    EXPECT_EQ(Text.SelectionParaFormat().wAlignment, PFA_RIGHT);
    // Undo restores both the deleted text and the first paragraph's centring.
    Text.Undo();
    EXPECT_EQ(Text.TextRange(0, -1), u"one\rtwo");
    Text.Select(0, 0);
    EXPECT_EQ(Text.SelectionParaFormat().wAlignment, PFA_CENTER);
    Text.Select(0, 3);
    Text.SetCharFormat(SCF_SELECTION, Effects(CFM_UNDERLINE, CFE_UNDERLINE), {});
    // Undo also reverses a character format change, not only text edits.
    Text.Undo();
    EXPECT_FALSE(Text.SelectionCharFormat().dwEffects & CFE_UNDERLINE);
}

TEST_F(RichEditTextTest, PlainTextStreamsInFailInRichModeAndRTFNeverBecomesText)
{
    // Text that is not RTF is refused in RTF mode, and the control stays empty.
    EXPECT_FALSE(Text.StreamIn("just text", SF_RTF));
    EXPECT_EQ(Text.Length(), 0);
    // In text mode CRLF, CR and LF are each stored as one "\r", including the final one.
    EXPECT_TRUE(Text.StreamIn("line 1\r\nline 2\rline 3\n", SF_TEXT));
    EXPECT_EQ(Text.TextRange(0, -1), u"line 1\rline 2\rline 3\r");
    // Streaming in replaces the content without setting the modified flag.
    EXPECT_FALSE(Text.Modified());
    // A stream that is RTF but broken beyond reading is refused and changes nothing.
    EXPECT_FALSE(Text.StreamIn("{\\rtf1 \\'zz}", SF_RTF));
    EXPECT_EQ(Text.TextRange(0, -1), u"line 1\rline 2\rline 3\r");
}

TEST_F(RichEditTextTest, TextStreamsInTheSystemCodePageOrUtf16)
{
    // Without SF_UNICODE, bytes are read in the system code page and written back out the same
    // way.
    Text.StreamIn("P\xF8\xEDli\x9A", SF_TEXT);
    EXPECT_EQ(Text.TextRange(0, -1), u"P\u0159\u00EDli\u0161");
    EXPECT_EQ(Text.StreamOut(SF_TEXT), "P\xF8\xEDli\x9A");
    // SF_UNICODE output is UTF-16 little-endian with no byte-order mark: 6 characters make 12
    // bytes.
    EXPECT_EQ(Text.StreamOut(SF_TEXT | SF_UNICODE), std::string("P\0\x59\x01\xED\0l\0i\0\x61\x01", 12));
    // The leading FF FE byte-order mark is consumed, not stored, and the CRLF pair becomes a
    // single "\r".
    Text.StreamIn(std::string("\xFF\xFEX\0\r\0\n\0\x3A\x26", 10), SF_TEXT | SF_UNICODE);
    EXPECT_EQ(Text.TextRange(0, -1), u"X\r\u263A");
    // On output "\r" is written as CRLF, and a character the code page cannot hold becomes "?".
    EXPECT_EQ(Text.StreamOut(SF_TEXT), "X\r\n?");
}

TEST_F(RichEditTextTest, StreamingIntoTheSelectionKeepsTheRest)
{
    Text.ReplaceSelection(u"head tail", false, {});
    Text.Select(5, 5);
    // SFF_SELECTION inserts at the selection instead of replacing all the text. The RTF group's
    // bold applies only to the inserted "mid ".
    ASSERT_TRUE(Text.StreamIn("{\\rtf1 {\\b mid }}", SF_RTF | SFF_SELECTION));
    EXPECT_EQ(Text.TextRange(0, -1), u"head mid tail");
    Text.Select(5, 8);
    EXPECT_TRUE(Text.SelectionCharFormat().dwEffects & CFE_BOLD);
    Text.Select(0, 4);
    // With SFF_SELECTION, StreamOut writes only the selected text.
    EXPECT_EQ(Text.StreamOut(SF_TEXT | SFF_SELECTION), "head");
}

TEST_F(RichEditTextTest, TextModeChangesOnlyWhileEmpty)
{
    // The mode may be switched only while the text is empty.
    EXPECT_TRUE(Text.SetTextMode(TM_PLAINTEXT));
    EXPECT_TRUE(Text.PlainText());
    Text.ReplaceSelection(u"x", false, {});
    EXPECT_FALSE(Text.SetTextMode(TM_RICHTEXT));
    // In plain text a format goes to all of it.
    Text.Select(0, 0);
    // In plain-text mode the format applies to the whole text even though the selection is empty.
    Text.SetCharFormat(SCF_SELECTION, Face("Courier New", 14), {});
    Text.Select(0, 1);
    // 14 points at 20 twips per point gives 280.
    EXPECT_EQ(Text.SelectionCharFormat().yHeight, 280);
}

TEST_F(RichEditTextTest, LinksAreMarkedWhereUrlsStand)
{
    Text.SetAutoURLDetect(true);
    Text.ReplaceSelection(u"see http://example.org/x, and www.test.cz.", false, {});
    // Tests the single character at Position for the link effect.
    auto linkAt = [&](int32_t Position) {
        Text.Select(Position, Position + 1);
        return (Text.SelectionCharFormat().dwEffects & CFE_LINK) != 0;
    };
    EXPECT_FALSE(linkAt(2));
    // The URL runs from 4 to 23. The comma after it at 24 is left out.
    EXPECT_TRUE(linkAt(4));
    EXPECT_TRUE(linkAt(23));
    EXPECT_FALSE(linkAt(24));
    EXPECT_TRUE(linkAt(30));
    EXPECT_FALSE(linkAt(41));
    // A link broken by typing is no longer one.
    Text.Select(8, 11);
    // Replacing "://" at 8..11 with a space breaks the URL, so its characters lose the link
    // effect.
    Text.ReplaceSelection(u" ", false, {});
    EXPECT_FALSE(linkAt(4));
}

TEST_F(RichEditTextTest, TheTextLimitCutsTypingAndRefusesLongerStreams)
{
    Text.SetTextLimit(5);
    int maxText = 0;
    Text.OnMaxText = [&] { ++maxText; };
    // Typing past the limit is truncated to the first 5 characters. OnMaxText fires once per cut,
    // not once per dropped character.
    Text.ReplaceSelection(u"abcdefg", true, {});
    EXPECT_EQ(Text.TextRange(0, -1), u"abcde");
    EXPECT_EQ(maxText, 1);
    // A stream longer than the limit is refused whole instead of being truncated.
    EXPECT_FALSE(Text.StreamIn("123456", SF_TEXT));
    EXPECT_EQ(Text.TextRange(0, -1), u"abcde");
}

TEST_F(RichEditTextTest, SelectionTypeCountsTextAndObjects)
{
    Text.ReplaceSelection(u"ab", false, {});
    EXPECT_EQ(Text.SelectionType(), SEL_EMPTY);
    // Each inserted object takes one character position, so the two objects sit at 2 and 3.
    Text.InsertObject(std::make_shared<TRichEditObject>(), {});
    Text.InsertObject(std::make_shared<TRichEditObject>(), {});
    struct Case {
        int32_t from, to;
        uint32_t type;
    };
    // Each selection type bit is set for every kind present. The MULTI bits are added when there
    // are two or more of a kind.
    for (auto [from, to, type] : std::initializer_list<Case>{{0, 1, SEL_TEXT},
                                                             {0, 2, SEL_TEXT | SEL_MULTICHAR},
                                                             {2, 3, SEL_OBJECT},
                                                             {2, 4, SEL_OBJECT | SEL_MULTIOBJECT},
                                                             {1, 3, SEL_TEXT | SEL_OBJECT}}) {
        Text.Select(from, to);
        EXPECT_EQ(Text.SelectionType(), type) << from << ".." << to;
    }
}
