/*
 * Checks the grouping rules of TDVUndoList on its own, then typing undo and redo through an
 * editor. Groups come from BeginUndoGroup or from typing calls, and AddUndoItem fills the newest
 * group. Limit, GroupModeCount and the kind of the last group decide whether a call opens, joins,
 * replaces or drops a group. The second part drives EditingFixture, where Undo moves groups onto
 * the redo list and Redo moves them back. A failed undo empties both lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "richtext/core/FontInfo.h"
#include "richtext/edit/DVCompositeUndo.h"
#include "richtext/edit/DVUndoItems.h"
#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

// A group in List with one reformat record (any item that is not typing).
void AddGroup(TDVUndoList& List, const std::string& Caption)
{
    // The arguments after the caption are the caret offset (1) and then the item (0), as the caret
    // test below shows with 2 and 1.
    ASSERT_TRUE(List.BeginUndoGroup(gkInsert, Caption, 1, 0));
    // One record keeps the group from counting as empty, so the next BeginUndoGroup adds a new
    // group instead of replacing this one.
    List.AddUndoItem(new TDVUndoReformateRange());
}

std::string Captions(const TDVUndoList& List)
{
    // Joins the captions with commas, oldest group first, since index 0 is the oldest.
    std::string S;
    for (int32_t i = 0; i < List.GroupCount(); ++i)
        S += (i ? "," : "") + List.Groups(i)->Caption;
    return S;
}

} // namespace

TEST(UndoList, LimitDropsTheOldestGroupAndZeroRecordsNothing)
{
    TDVUndoList List(nullptr);
    // With a limit of 3, the fourth group pushes out "1", the oldest.
    List.Limit = 3;
    for (const char* Caption : {"1", "2", "3", "4"})
        AddGroup(List, Caption);
    EXPECT_EQ(Captions(List), "2,3,4");

    TDVUndoList None(nullptr);
    // With Limit 0, BeginUndoGroup returns false and the typing calls add no group.
    None.Limit = 0;
    EXPECT_FALSE(None.BeginUndoGroup(gkDelete, "x", 1, 0));
    None.AddTypingUndo(0, 1, false);
    None.AddRedoTyping("a", 0, 2);
    EXPECT_EQ(None.GroupCount(), 0);
}

TEST(UndoList, EmptyGroupIsReplacedAndTheNewGroupKeepsItsOwnCaretAndCaption)
{
    TDVUndoList List(nullptr);
    ASSERT_TRUE(List.BeginUndoGroup(gkDelete, "refused", 7, 3));
    // The first group is still empty, so this call replaces it, and the group keeps this call's
    // values: offset 2 at item 1.
    ASSERT_TRUE(List.BeginUndoGroup(gkInsert, "paste", 2, 1));
    ASSERT_EQ(List.GroupCount(), 1);
    const TDVUndoInfos& Group = *List.LastGroup();
    EXPECT_EQ(Group.Caption, "paste");
    EXPECT_EQ(Group.GroupKind, gkInsert);
    EXPECT_EQ(Group.CaretItemNo, 1);
    EXPECT_EQ(Group.CaretOffs, 2);
}

TEST(UndoList, GroupModeJoinsChangesButTypingStartsItsOwnGroup)
{
    TDVUndoList List(nullptr);
    // While GroupModeCount is above zero, new changes join the current group.
    ++List.GroupModeCount;
    AddGroup(List, "delete");
    AddGroup(List, "insert");
    EXPECT_EQ(List.GroupCount(), 1);
    EXPECT_EQ(List.LastGroup()->Count(), 2);
    --List.GroupModeCount;
    // The typing record opens a group of its own even though the last group is an ordinary one.
    List.AddTypingUndo(0, 1, false);
    EXPECT_EQ(List.GroupCount(), 2);
    EXPECT_TRUE(List.LastGroup()->IsTypingGroup());
    // Group mode does not join a typing group either.
    ++List.GroupModeCount;
    AddGroup(List, "after typing");
    EXPECT_EQ(List.GroupCount(), 3);
}

TEST(UndoList, TypingMergesOnlyContiguousCharactersOfOneItem)
{
    TDVUndoList List(nullptr);
    // The arguments are item 2 and caret offset 5; offsets 6 and 7 follow on, so one record grows
    // to Length 3 and the caret ends at 7.
    List.AddTypingUndo(2, 5, false);
    List.AddTypingUndo(2, 6, false);
    List.AddTypingUndo(2, 7, false);
    ASSERT_EQ(List.GroupCount(), 1);
    auto* Typing = dynamic_cast<TDVUndoTypingInfo*>(List.LastGroup()->Items(0));
    ASSERT_NE(Typing, nullptr);
    EXPECT_EQ(Typing->Length, 3);
    EXPECT_EQ(List.LastGroup()->CaretOffs, 7);
    List.AddTypingUndo(2, 3, false); // the caret moved
    List.AddTypingUndo(1, 4, false); // another item
    // Offset 3 breaks the run, and item 1 is a different item, so each opens a new group: three in
    // all.
    EXPECT_EQ(List.GroupCount(), 3);
}

TEST(UndoList, RedoTypingOfTwoByteTextCountsCharacters)
{
    TDVUndoList List(nullptr);
    // Undoing "xy" typed at offset 3 of a two-byte item records y (at 5), then x (at 4).
    List.AddRedoTyping(std::string("y\0", 2), 0, 5);
    List.AddRedoTyping(std::string("x\0", 2), 0, 4);
    // Both records merge into one, with the text appended in recording order (y then x); the four
    // bytes count as two characters, and the caret is the last offset given, 4.
    ASSERT_EQ(List.GroupCount(), 1);
    auto* Redo = dynamic_cast<TDVRedoTypingInfo*>(List.LastGroup()->Items(0));
    ASSERT_NE(Redo, nullptr);
    EXPECT_TRUE(Redo->Unicode);
    EXPECT_EQ(Redo->TextLength(), 2);
    EXPECT_EQ(Redo->Text, std::string("y\0x\0", 4));
    EXPECT_EQ(List.LastGroup()->CaretOffs, 4);
}

TEST(UndoList, ErrorsNameWhatWentWrong)
{
    struct Case {
        const char* Message;
        std::function<void(TDVUndoList&)> Run;
    };
    // The first case adds a record with no group open; the second adds a non-typing record to a
    // typing group.
    const Case Cases[] = {
        {"Can't modify empty undo list", [](TDVUndoList& L) { L.AddUndoItem(new TDVUndoReformateRange()); }},
        {"Incorrect adding into undo list",
         [](TDVUndoList& L) {
             L.AddTypingUndo(0, 1, false);
             L.AddUndoItem(new TDVUndoReformateRange());
         }},
    };
    for (const Case& C : Cases) {
        TDVUndoList List(nullptr);
        try {
            C.Run(List);
            // Reached only if no error is thrown.
            ADD_FAILURE() << C.Message;
        } catch (const EDocViewError& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
    }
}

TEST(UndoList, GroupIsDoneByItsFirstItem)
{
    TDVUndoList List(nullptr);
    // A list with no groups counts as done.
    EXPECT_TRUE(List.IsGroupDone());
    List.AddTypingUndo(0, 1, false);
    EXPECT_FALSE(List.IsGroupDone());
    // Only the first record is consulted: setting its Length to zero makes the group count as
    // done.
    static_cast<TDVUndoTypingInfo*>(List.LastGroup()->Items(0))->Length = 0;
    EXPECT_TRUE(List.IsGroupDone());

    TDVUndoList Outer(nullptr);
    ASSERT_TRUE(Outer.BeginUndoGroup(gkTableEdit, "", 1, 0));
    auto* Composite = new TDVCompositeUndo();
    Outer.AddUndoItem(Composite);
    // A composite whose nested list is empty counts as done; one group in the nested list makes
    // the outer group not done.
    EXPECT_TRUE(Outer.IsGroupDone());
    AddGroup(*Composite->UndoList, "cell");
    EXPECT_FALSE(Outer.IsGroupDone());
}

TEST(UndoList, MovingAGroupRepointsItsItems)
{
    TDVUndoList From(nullptr), To(nullptr);
    AddGroup(From, "a");
    AddGroup(From, "b");
    // Index 0 is the oldest group; after the move, its records name To as their owner list.
    From.MoveGroupTo(0, To);
    EXPECT_EQ(Captions(From), "b");
    EXPECT_EQ(Captions(To), "a");
    EXPECT_EQ(To.LastGroup()->Items(0)->OwnerList, &To);
}

TEST(UndoList, PropertyUndoClassesAreMadeByName)
{
    EXPECT_NE(dynamic_cast<TDVUndoModifyItemIntProperty*>(
                  NewModifyItemProps(TDVUndoModifyItemIntProperty::StaticClass()).get()),
              nullptr);
    // Only property-modifying classes can be made this way; any other class throws.
    EXPECT_THROW(NewModifyItemProps(TDVUndoTagInfo::StaticClass()), EDocViewError);
    TDVUndoModifyItemIntProperties Props;
    EXPECT_EQ(Props.GetRedoClass(), TDVUndoModifyItemIntProperties::StaticClass());
}

// ----- Undo and redo on an editor -----

using UndoTyping = EditingFixture;

TEST_F(UndoTyping, UndoRemovesOneCharacterAndRedoRetypesOne)
{
    Load({""});
    // Caret offsets start at 1: offset 1 is the start of the item, and after "ab" the caret is at
    // 3.
    Caret(0, 1);
    Type("abc");
    ASSERT_EQ(Items(), "abc");
    // All three characters are in one typing group, yet each undo removes a single character.
    ASSERT_EQ(UndoList().GroupCount(), 1);

    Undo();
    EXPECT_EQ(Items(), "ab");
    EXPECT_EQ(Data().GetCaretItemOffs(), 3);
    Undo();
    Undo();
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(UndoList().GroupCount(), 0);
    // Undo with nothing left to undo throws.
    EXPECT_THROW(Undo(), EDocViewError);

    // The undone characters gather into one redo group, and each Redo retypes one character with
    // the caret just after it.
    ASSERT_EQ(RedoList().GroupCount(), 1);
    for (const char* Expected : {"a", "ab", "abc"}) {
        Redo();
        EXPECT_EQ(Items(), Expected);
        EXPECT_EQ(Data().GetCaretItemOffs(), static_cast<int32_t>(std::string(Expected).size()) + 1);
    }
    EXPECT_EQ(RedoList().GroupCount(), 0);
    Undo();
    EXPECT_EQ(Items(), "ab");
}

TEST_F(UndoTyping, UndoLimitZeroRecordsNothing)
{
    Load({""});
    UndoList().Limit = 0;
    Caret(0, 1);
    Type("ab");
    EXPECT_EQ(Items(), "ab");
    EXPECT_EQ(UndoList().GroupCount(), 0);
    EXPECT_THROW(Undo(), EDocViewError);
}

TEST_F(UndoTyping, UndoThatFailsHalfwayClearsBothLists)
{
    Load({"abc"});
    Caret(0, 4);
    Type("d");
    // A redo group is added first so the test can show that the failure clears the redo list as
    // well.
    ASSERT_TRUE(RedoList().BeginUndoGroup(gkDelete, "", 1, 0));
    RedoList().AddUndoItem(new TDVUndoReformateRange());
    // A record that no longer matches the items: its item is gone.
    ASSERT_TRUE(UndoList().BeginUndoGroup(gkDelete, "", 1, 0));
    auto* Broken = new TDVUndoDeleteSubstringInfo();
    // The document has only item 0, so item 5 cannot be found and the undo fails.
    Broken->ItemNo = 5;
    Broken->Offset = 1;
    Broken->Text = "x";
    UndoList().AddUndoItem(Broken);
    EXPECT_THROW(Undo(), EDocViewError);
    EXPECT_EQ(UndoList().GroupCount(), 0);
    EXPECT_EQ(RedoList().GroupCount(), 0);
    // The typed "d" stays: the failed undo changed no text.
    EXPECT_EQ(Items(), "abcd");
}

TEST_F(UndoTyping, TwoByteTypingUndoesAndRedoesByCharacters)
{
    // Style 2 stores two bytes per character, and the item is loaded with that style.
    Sheet->TextStyles()->Items(2)->SetUnicode(true);
    Load({std::string("a\0b\0", 4)}, 2);
    // Offset 3 is after the two characters "ab", so x, y and z are appended at the end.
    Caret(0, 3);
    const std::string Start = Dvf();
    for (const char* Char : {"x", "y", "z"})
        Data().TypeText(std::string{Char[0], '\0'});
    const std::string Typed = Dvf();
    ASSERT_EQ(Data().GetItemText(0), std::string("a\0b\0x\0y\0z\0", 10));
    Undo();
    EXPECT_EQ(Data().GetItemText(0), std::string("a\0b\0x\0y\0", 8));
    Undo();
    Undo();
    EXPECT_EQ(Dvf(), Start);
    Redo();
    EXPECT_EQ(Data().GetItemText(0), std::string("a\0b\0x\0", 6));
    // One redone character puts the caret at 4, counted in characters, not bytes.
    EXPECT_EQ(Data().GetCaretItemOffs(), 4);
    Redo();
    Redo();
    EXPECT_EQ(Dvf(), Typed);
    EXPECT_EQ(RedoList().GroupCount(), 0);
}
