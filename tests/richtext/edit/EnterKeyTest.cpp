/*
 * Tests Enter and Shift+Enter in an editor's data: splitting at the caret, the next text and
 * paragraph styles that the new part takes, and the refusals that beep and leave the document
 * unchanged. A second fixture, ListEditing, builds numbered list paragraphs, and its tests check
 * that Enter, Backspace and Delete keep the markers' counters in sequence. Most tests check the
 * result with Items() and then undo it back to the earlier DVF. In Items(), "|" stands for a new
 * paragraph and "/" for a line break.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "tests/richtext/edit/UndoTestSupport.h"

using EnterKey = EditingFixture;

TEST_F(EnterKey, SplitsParagraphsAndLinesWhereTheCaretIs)
{
    // Offs is the caret offset in "abcd": 1 lies before the first character and 5 after the last.
    struct Case {
        const char* Name;
        int32_t Offs;
        bool Shift;
        const char* Expected;
        int32_t CaretItem;
    };
    for (const Case& C : {Case{"Middle", 3, false, "ab|cd", 1}, Case{"ShiftMiddle", 3, true, "ab/cd", 1},
                          Case{"End", 5, false, "abcd|", 1}, Case{"Start", 1, false, "|abcd", 1},
                          Case{"ShiftEnd", 5, true, "abcd/", 1}}) {
        SCOPED_TRACE(C.Name);
        // Each case starts on an empty document with a fresh "abcd".
        Data().Clear();
        Load({"abcd"});
        const std::string Before = Dvf();
        Caret(0, C.Offs);
        Data().EnterKey(C.Shift);
        EXPECT_EQ(Items(), C.Expected);
        EXPECT_EQ(Data().GetCaretItemNo(), C.CaretItem);
        // One Enter makes exactly one undo group of the new-paragraph kind, including with Shift.
        ASSERT_EQ(UndoList().GroupCount(), 1);
        EXPECT_EQ(UndoList().LastGroup()->GroupKind, gkNewPara);
        Undo();
        EXPECT_EQ(Dvf(), Before);
    }
}

TEST_F(EnterKey, ShiftEnterKeepsOneParagraph)
{
    Load({"abcd"});
    Caret(0, 3);
    Data().EnterKey(true);
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_TRUE(Data().GetItem(1)->LineBreakBefore());
    EXPECT_EQ(Data().GetParaStartItem(1), 0);
    EXPECT_EQ(Data().GetItemPara(1), Data().GetItemPara(0));
}

TEST_F(EnterKey, NextStyleNoGivesTheNewLineItsStyle)
{
    // Text style 1 names style 3 as its next style; Enter at the end of "ab" (offset 3) gives the
    // new line style 3 and makes 3 the current style.
    Sheet->TextStyles()->Items(1)->SetNextStyleNo(3);
    Load({"ab"}, 1);
    Caret(0, 3);
    Data().EnterKey(false);
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItemStyle(1), 3);
    EXPECT_EQ(Data().CurTextStyleNo(), 3);
}

TEST_F(EnterKey, NextParaNoGivesTheNewParagraphItsStyle)
{
    // Paragraph style 1 names style 0 as its next; "title" keeps style 1 and the new paragraph
    // takes style 0.
    Sheet->ParaStyles()->Items(1)->SetNextParaNo(0);
    Data().AddTextItem("title", 0, 1);
    Reformat();
    Caret(0, 6);
    Data().EnterKey(false);
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItemPara(0), 1);
    EXPECT_EQ(Data().GetItemPara(1), 0);
}

TEST_F(EnterKey, ParagraphThatWantsNoReturnsBeeps)
{
    TParaInfo& NoReturns = *Sheet->ParaStyles()->Add();
    NoReturns.SetOptions({dvpaoDoNotWantReturns});
    // ParaNo 2 refers to the style added just above.
    Data().AddTextItem("abcd", 0, 2);
    Reformat();
    Caret(0, 3);
    const std::string Before = Dvf();
    const uint32_t Beeps = MessageBeepCount();
    Data().EnterKey(false);
    EXPECT_EQ(MessageBeepCount(), Beeps + 1);
    EXPECT_EQ(Dvf(), Before);
    // A refused Enter leaves no undo group behind.
    EXPECT_EQ(UndoList().GroupCount(), 0);
}

TEST_F(EnterKey, ParaStartProtectionRefusesASplit)
{
    Sheet->TextStyles()->Items(1)->SetProtection({dvprParaStartProtect});
    Load({"abcd"}, 1);
    Caret(0, 3);
    const uint32_t Beeps = MessageBeepCount();
    Data().EnterKey(false);
    EXPECT_EQ(Items(), "abcd");
    EXPECT_EQ(MessageBeepCount(), Beeps + 1);
}

namespace {

// "intro", then two numbered list paragraphs "one" and "two".
class ListEditing : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // The markers that follow use this decimal level, and each marker's text continues its
        // paragraph.
        TDVListLevel* Level = Sheet->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Data().AddTextItem("intro", 0, 0);
        for (const char* Text : {"one", "two"}) {
            Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 0, false));
            Data().AddTextItem(Text, 0, -1);
        }
        Reformat();
    }
    std::vector<int32_t> Counters() const
    {
        std::vector<int32_t> Result;
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            if (auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Data().GetItem(i)))
                Result.push_back(Marker->Counter);
        return Result;
    }
};

} // namespace

TEST_F(ListEditing, EnterInAListParagraphMakesANewNumberedParagraph)
{
    const std::string Before = Dvf();
    Caret(2, 3); // "on|e"
    Data().EnterKey(false);
    EXPECT_EQ(Items(), "intro|[-11]^on|[-11]^e|[-11]^two");
    // The new paragraph gets its own marker, and the counters run 1, 2, 3.
    EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Data().GetCaretItemNo(), 4);
    Undo();
    EXPECT_EQ(Dvf(), Before);
    EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2}));
}

TEST_F(ListEditing, BackspaceAfterTheMarkerRemovesItAndRenumbers)
{
    const std::string Before = Dvf();
    Caret(2, 1); // after the first marker
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "intro|one|[-11]^two");
    EXPECT_EQ(Counters(), (std::vector<int32_t>{1}));
    Undo();
    EXPECT_EQ(Dvf(), Before);
    EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2}));
}

TEST_F(ListEditing, DeleteAtTheEndBeforeAListParagraphJoinsItsText)
{
    Caret(0, 6); // "intro|"
    Data().DeleteForwardKey(false);
    EXPECT_EQ(Items(), "introone|[-11]^two");
    // The list text joins "intro" and loses its marker, so only one counter remains.
    EXPECT_EQ(Counters(), (std::vector<int32_t>{1}));
}

TEST_F(EnterKey, ReadOnlyParagraphIsNeverSplitButGetsParagraphsAtItsEnd)
{
    // The read-only style becomes paragraph style 2, and "fixed" uses it.
    Sheet->ParaStyles()->Add()->SetOptions({dvpaoReadOnly});
    Data().AddTextItem("fixed", 0, 2);
    Reformat();
    Caret(0, 3);
    const uint32_t Beeps = MessageBeepCount();
    Data().EnterKey(false);
    EXPECT_EQ(Items(), "fixed");
    EXPECT_EQ(MessageBeepCount(), Beeps + 1);

    // At offset 6, the end of "fixed", Enter is accepted and adds a paragraph in style 0.
    Caret(0, 6);
    Data().EnterKey(false);
    EXPECT_EQ(Items(), "fixed|");
    EXPECT_EQ(Data().GetItemPara(1), 0);
}

TEST_F(ListEditing, EnterAtTheEndOfAReadOnlyListParagraphGivesTheNewMarkerTheNewStyle)
{
    TParaInfo* ReadOnly = Sheet->ParaStyles()->Add();
    ReadOnly->SetOptions({dvpaoReadOnly});
    ReadOnly->SetNextParaNo(1);
    // The last list paragraph ("two", items 3 and 4) becomes read-only.
    Data().GetItem(3)->ParaNo = ReadOnly->Index();
    Data().GetItem(4)->ParaNo = ReadOnly->Index();
    Reformat();
    // The caret is at the end of "two"; the new marker and its text (items 5 and 6) both take
    // style 1, the read-only style's next style.
    Caret(4, 4);
    Data().EnterKey(false);
    ASSERT_EQ(Data().ItemCount(), 7);
    EXPECT_EQ(Data().GetItemStyle(5), dvsListMarker);
    EXPECT_EQ(Data().GetItemPara(5), 1);
    EXPECT_EQ(Data().GetItemPara(6), 1);
}
