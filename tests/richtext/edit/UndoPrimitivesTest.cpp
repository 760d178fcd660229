/*
 * Checks that each low-level edit of TDVEditDVData can be undone and redone so that the DVF bytes
 * match exactly. Each case runs on a new four-item document inside its own BeginUndoSequence group
 * and is formatted with recording off. It is then undone, redone and undone again. Two more tests
 * cover a checkpoint deleted with its item, and several deletions undone together as one group.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "richtext/core/BreakItemInfo.h"
#include "richtext/edit/DVUndoItems.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

using UndoPrimitives = EditingFixture;

// A named change, run against the edit data during a recorded sequence.
struct PrimitiveCase {
    const char* Name;
    std::function<void(TDVEditDVData&)> Change;
};

// Makes an unattached text item with the given style and paragraph continuation; the raw pointer
// is handed to InsertItem.
TCustomDVItemInfo* NewText(TDVEditDVData& Data, int32_t StyleNo, bool ContinuesPara)
{
    auto* Item = new TDVTextItemInfo(&Data);
    Item->StyleNo = StyleNo;
    Item->SetContinuesPara(ContinuesPara);
    return Item;
}

} // namespace

// Each primitive in a group of its own: undo gives back the document byte for byte, redo the changed
// one, and a second undo the original again.
TEST_F(UndoPrimitives, UndoAndRedoRestoreTheDocumentExactly)
{
    // W is passed by reference to every primitive that takes it; no test reads its value.
    bool W = false;
    const PrimitiveCase Cases[] = {
        {"DeleteItem", [&](TDVEditDVData& D) { D.DeleteItem(1, W); }},
        {"DeleteItems", [&](TDVEditDVData& D) { D.DeleteItems(1, 3, W); }},
        {"DeleteSubstring", [&](TDVEditDVData& D) { D.DeleteSubstring(0, 2, 2, W); }},
        {"DeleteSubstringToEnd", [&](TDVEditDVData& D) { D.DeleteSubstring(2, 2, -1, W); }},
        {"InsertSubstring", [&](TDVEditDVData& D) { D.InsertSubstring(0, 3, "xyz", W); }},
        {"ChangeItemText", [&](TDVEditDVData& D) { D.ChangeItemText(1, "changed", W); }},
        {"InsertItem", [&](TDVEditDVData& D) { D.InsertItem(1, "new", NewText(D, 1, true), false, W); }},
        {"InsertParagraph",
         [&](TDVEditDVData& D) { D.InsertItem(2, "para", NewText(D, 0, false), false, W); }},
        {"InsertBreak", [&](TDVEditDVData& D) { D.InsertItem(2, "", new TDVBreakItemInfo(&D), false, W); }},
        {"SetParaNoRange", [&](TDVEditDVData& D) { D.SetParaNoRange(0, 3, 1, W); }},
        {"SetParaNoList",
         [&](TDVEditDVData& D) {
             TDVIntegerList List;
             for (int32_t ParaNo : {1, 1, 0})
                 List.Add(ParaNo);
             D.SetParaNoList(1, List, W);
         }},
        {"SetItemStyleNo", [&](TDVEditDVData& D) { D.SetItemStyleNo(1, 3, W); }},
        {"JoinParagraphs", [&](TDVEditDVData& D) { D.SetContinuesPara(2, true, -1, W); }},
        {"SplitParagraph", [&](TDVEditDVData& D) { D.SetContinuesPara(1, false, 1, W); }},
        {"SetLineBreak", [&](TDVEditDVData& D) { D.SetLineBreak(2, true, W); }},
        {"SetPageBreak", [&](TDVEditDVData& D) { D.SetPageBreak(2, true); }},
        {"SetItemTag", [&](TDVEditDVData& D) { D.SetItemTag(0, TDVTag::Integer(42), false); }},
        {"AddCheckpoint",
         [&](TDVEditDVData& D) {
             auto* CP = new TDVCPInfo();
             CP->CPName = "mark";
             D.AddCheckpoint(2, CP);
         }},
        {"JoinWithNext", [&](TDVEditDVData& D) { D.JoinWithNext(0, W); }},
    };
    for (const PrimitiveCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Data().Clear();
        Data().AddTextItem("abcdef", 0, 0);
        Data().AddTextItem("ghi", 0, -1);
        Data().AddTextItem("jklmno", 1, 0);
        Data().AddTextItem("pq", 0, 1);
        Reformat();
        // Each case rebuilds the same four items, so Before is identical for all cases.
        const std::string Before = Dvf();
        ASSERT_TRUE(Data().BeginUndoSequence(gkInsert, true));
        C.Change(Data());
        // Recording is switched to dvurNone before FormatDocument, so the formatting runs with
        // recording off.
        Data().Recording = dvurNone;
        Data().FormatDocument(false, true, false, false, nullptr);
        const std::string After = Dvf();
        ASSERT_NE(After, Before);
        // The change must leave exactly one group, so one Undo reverses the whole change.
        ASSERT_EQ(UndoList().GroupCount(), 1);

        Undo();
        EXPECT_EQ(Dvf(), Before);
        EXPECT_EQ(UndoList().GroupCount(), 0);
        ASSERT_EQ(RedoList().GroupCount(), 1);
        Redo();
        EXPECT_EQ(Dvf(), After);
        // A second undo shows that redo put the group back on the undo list.
        Undo();
        EXPECT_EQ(Dvf(), Before);
    }
}

TEST_F(UndoPrimitives, DeletedCheckpointComesBackWithItsItem)
{
    // The pending checkpoint attaches to the next item added, item 0 "ab", as the later
    // GetItemCheckpoint(0) shows.
    Data().AddPendingCheckpoint("here", false, {});
    Data().AddTextItem("ab", 0, 0);
    Data().AddTextItem("cd", 0, 0);
    Reformat();
    const std::string Before = Dvf();
    bool W = false;
    ASSERT_TRUE(Data().BeginUndoSequence(gkDelete, true));
    Data().DeleteItem(0, W);
    // Deleting the item takes its checkpoint with it; undo must bring both back.
    EXPECT_EQ(Data().CheckpointCount, 0);
    Undo();
    EXPECT_EQ(Data().CheckpointCount, 1);
    ASSERT_NE(Data().GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(Data().GetItemCheckpoint(0)->CPName, "here");
    EXPECT_EQ(Dvf(), Before);
}

TEST_F(UndoPrimitives, UndoOfSeveralDeletionsRestoresTheItemsInOrder)
{
    Load({"one", "two", "three", "four"});
    const std::string Before = Dvf();
    bool W = false;
    ASSERT_TRUE(Data().BeginUndoSequence(gkDelete, true));
    // Three deletions in one group: the last item, then items 1 and 2, then two characters from
    // offset 1 of "one", which leaves "e"; one undo restores all four items in order.
    Data().DeleteItem(3, W);
    Data().DeleteItems(1, 2, W);
    Data().DeleteSubstring(0, 1, 2, W);
    EXPECT_EQ(Items(), "e");
    Undo();
    EXPECT_EQ(Items(), "one|two|three|four");
    EXPECT_EQ(Dvf(), Before);
}
