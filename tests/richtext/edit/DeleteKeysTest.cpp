/*
 * Backspace, Delete and selection deletion on the editing data are checked by loading paragraphs
 * through EditingFixture, placing the caret or a selection, running one command and comparing
 * Items(). In that string "|" starts a paragraph, "/" a line break and "#" a page break. One
 * Undo() is then expected to bring Dvf() back to the bytes taken before, so each command must
 * record exactly one undo group. A refused command must leave no group and add one to
 * MessageBeepCount().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "richtext/core/FontInfo.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

using DeleteKeys = EditingFixture;

// One table row. Place sets the caret or selection on the fixture, Command runs on the data, and
// Expected is the Items() string afterwards.
struct CommandCase {
    const char* Name;
    std::initializer_list<std::string> Paragraphs;
    std::function<void(EditingFixture&)> Place;
    std::function<void(TDVEditDVData&)> Command;
    const char* Expected;
};

} // namespace

// Each command changes the items as expected, and one undo gives back the document byte for byte.
TEST_F(DeleteKeys, CommandsChangeTheItemsAndUndoRestoresThem)
{
    // Returns a Place that puts the caret at ItemNo, offset Offs; offset 1 is before the first
    // character.
    const auto At = [](int32_t ItemNo, int32_t Offs) {
        return [=](EditingFixture& F) { F.Data().SetCaretAtItem(ItemNo, Offs); };
    };
    // Returns a Place that selects from (A, AO) to (B, BO) and calls AfterSelectionChanged right
    // after setting the bounds. B may lie before A, as BackwardSelection uses.
    const auto Sel = [](int32_t A, int32_t AO, int32_t B, int32_t BO) {
        return [=](EditingFixture& F) {
            F.Data().SetSelectionBounds(A, AO, B, BO);
            F.Data().AfterSelectionChanged();
        };
    };
    const auto Backspace = [](bool Ctrl) { return [=](TDVEditDVData& D) { D.BackspaceKey(Ctrl); }; };
    const auto Delete = [](TDVEditDVData& D) { D.DeleteForwardKey(false); };
    const auto DeleteSel = [](TDVEditDVData& D) { D.DeleteSelection(); };
    // At(0,3) in "abc" is after "b", so Backspace leaves "ac". Sel(0,1,1,4) covers all of "abc"
    // and "def" and leaves an empty paragraph before "ghi".
    const CommandCase Cases[] = {
        {"BackspaceInText", {"abc"}, At(0, 3), Backspace(false), "ac"},
        {"CtrlBackspaceWord", {"ab cd"}, At(0, 6), Backspace(true), "ab "},
        {"BackspaceJoinsParagraphs", {"ab", "cd"}, At(1, 1), Backspace(false), "abcd"},
        {"BackspaceEmptyParagraph", {"ab", "", "cd"}, At(1, 1), Backspace(false), "ab|cd"},
        {"DeleteInText", {"abc"}, At(0, 2), Delete, "ac"},
        {"DeleteJoinsParagraphs", {"ab", "cd"}, At(0, 3), Delete, "abcd"},
        {"DeleteBeforeEmptyParagraph", {"ab", "", "cd"}, At(0, 3), Delete, "ab|cd"},
        {"SelectionInOneItem", {"abcdef"}, Sel(0, 2, 0, 5), DeleteSel, "aef"},
        {"SelectionAcrossParagraphs", {"abc", "def", "ghi"}, Sel(0, 2, 2, 3), DeleteSel, "ai"},
        {"SelectionOfWholeParagraphs", {"abc", "def", "ghi"}, Sel(0, 1, 1, 4), DeleteSel, "|ghi"},
        {"BackwardSelection", {"abc", "def"}, Sel(1, 2, 0, 3), DeleteSel, "abef"},
    };
    for (const CommandCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clear empties the data, so each case starts from its own paragraphs. Before is taken
        // before the caret or selection is placed.
        Data().Clear();
        Load(C.Paragraphs);
        const std::string Before = Dvf();
        C.Place(*this);
        C.Command(Data());
        EXPECT_EQ(Items(), C.Expected);
        // ASSERT ends the test at the first case whose command made no group or more than one,
        // since a single Undo would not be the whole command then.
        ASSERT_EQ(UndoList().GroupCount(), 1);
        Undo();
        EXPECT_EQ(Dvf(), Before);
    }
}

TEST_F(DeleteKeys, BackspaceAtAPageBreakRemovesOnlyTheBreakThenJoins)
{
    Load({"ab", "cd"});
    Data().GetItem(1)->SetPageBreakBefore(true);
    Reformat();
    // The first Backspace at the start of "cd" removes only the page break; the second joins the
    // paragraphs. Undoing both brings the break back, shown as "#".
    Caret(1, 1);
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "ab|cd");
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "abcd");
    Undo();
    Undo();
    EXPECT_EQ(Items(), "ab|#cd");
}

TEST_F(DeleteKeys, BackspaceThatEmptiesAParagraphLeavesAnEmptyItemInTheCurrentStyle)
{
    Data().AddTextItem("ab", 0, 0);
    Data().AddTextItem("x", 3, 0);
    Data().AddTextItem("cd", 0, 0);
    Reformat();
    // Offset 2 of "x" is after its one character, so Backspace empties that paragraph. The empty
    // item left takes current style 2, not the removed text's style 3, and keeps the caret.
    Caret(1, 2);
    Data().SetCurTextStyleNo(2);
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "ab||cd");
    EXPECT_EQ(Data().GetItemStyle(1), 2);
    EXPECT_EQ(Data().GetCaretItemNo(), 1);
}

TEST_F(DeleteKeys, DeleteAtTheDocumentEndDoesNothingButActsAsBackspaceOnAnEmptyLastItem)
{
    Load({"ab"});
    Caret(0, 3);
    // Delete at the last stop changes nothing and records no undo group. On an empty last
    // paragraph it removes that paragraph, as Backspace would.
    Data().DeleteForwardKey(false);
    EXPECT_EQ(Items(), "ab");
    EXPECT_EQ(UndoList().GroupCount(), 0);

    Data().Clear();
    Load({"ab", ""});
    Caret(1, 1);
    Data().DeleteForwardKey(false);
    EXPECT_EQ(Items(), "ab");
}

TEST_F(DeleteKeys, ProtectedTextRefusesWithABeepAndLeavesNoGroup)
{
    // Style 1 is made modify-protected before the text is loaded in it.
    Sheet->TextStyles()->Items(1)->SetProtection({dvprModifyProtect});
    Load({"abc"}, 1);
    Caret(0, 3);
    const uint32_t Beeps = MessageBeepCount();
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "abc");
    EXPECT_EQ(MessageBeepCount(), Beeps + 1);
    EXPECT_EQ(UndoList().GroupCount(), 0);
}

TEST_F(DeleteKeys, NextGroupAfterARefusedCommandKeepsItsOwnCaret)
{
    Sheet->TextStyles()->Items(1)->SetProtection({dvprModifyProtect});
    Data().AddTextItem("abc", 1, 0);
    Data().AddTextItem("defg", 0, 0);
    Reformat();
    Caret(0, 3);
    // This Backspace is refused in protected style 1 and leaves no group. The next one, at the end
    // of "defg", must store its own caret (1,4) in its group, and undoing it puts the caret back
    // there.
    Data().BackspaceKey(false);
    Caret(1, 4);
    Data().BackspaceKey(false);
    ASSERT_EQ(UndoList().GroupCount(), 1);
    EXPECT_EQ(UndoList().LastGroup()->CaretItemNo, 1);
    EXPECT_EQ(UndoList().LastGroup()->CaretOffs, 4);
    Undo();
    EXPECT_EQ(Data().GetCaretItemNo(), 1);
    EXPECT_EQ(Data().GetCaretItemOffs(), 4);
}

TEST_F(DeleteKeys, BackspaceRemovingAnEmptyParagraphStartLeavesItsNextLineAParagraph)
{
    // "ab", then a paragraph of another style: an empty first line and "cd" after a line break.
    Load({"ab", "", "cd"});
    // Items 1 and 2 get ParaNo 1, and item 2 starts a new line inside that paragraph, shown as
    // "/".
    Data().GetItem(1)->ParaNo = 1;
    Data().GetItem(2)->ParaNo = 1;
    Data().GetItem(2)->ItemOptions |= dvioLineBreakBefore;
    Reformat();
    ASSERT_EQ(Items(), "ab|/cd");
    const std::string Before = Dvf();
    Caret(1, 1);
    // Backspace in the empty item removes it. "cd" then starts a paragraph of its own, keeps
    // ParaNo 1, and the caret goes to the end of "ab".
    Data().BackspaceKey(false);
    EXPECT_EQ(Items(), "ab|cd");
    EXPECT_EQ(Data().GetItemPara(1), 1);
    EXPECT_EQ(std::make_pair(Data().GetCaretItemNo(), Data().GetCaretItemOffs()), std::make_pair(0, 3));
    Undo();
    EXPECT_EQ(Dvf(), Before);
}
