// The primitives of the editing data: each change records one undo item that takes it back.

#include <functional>
#include <string>

#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DVList.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/EditTestData.h"

namespace {
using Strings = std::vector<std::string>;
} // namespace

// Helpers over EditDataFixture for checking what each editing primitive records in the undo list.
class Primitives : public EditDataFixture {
protected:
    // Runs Change in a new undo group; the kinds of what it recorded.
    std::vector<int> Recorded(const std::function<void()>& Change)
    {
        Data->BeginUndoSequence(gkInsert, false);
        Change();
        std::vector<int> Kinds;
        // LastGroup can be null when nothing was recorded, which gives an empty list of kinds.
        if (TDVUndoInfos* Group = Data->UndoList()->LastGroup())
            for (int32_t i = 0; i < Group->Count(); ++i)
                Kinds.push_back(Group->Items(i)->UndoKind);
        return Kinds;
    }
    // The paragraph style number of each item in document order.
    std::vector<int32_t> ParaNos() const
    {
        std::vector<int32_t> Result;
        for (int32_t i = 0; i < Data->ItemCount(); ++i)
            Result.push_back(Data->GetItemPara(i));
        return Result;
    }
    void Undo() { Data->UndoList()->UndoLastGroup(*Data); }

    bool Wide = false;
};

// Each case starts from "abcd", "ef" continuing its paragraph, and "gh" in a new paragraph. The
// change must record exactly one undo item of the expected kind. Undoing it must restore texts,
// paragraph starts, the style of item 1 and the tag of item 0.
TEST_F(Primitives, EachChangeRecordsOneItemAndUndoRestoresTheItems)
{
    struct Case {
        const char* Name;
        std::function<void(TDVEditDVData&, bool&)> Change;
        int Kind;
    };
    const std::vector<Case> Cases{
        {"DeleteItem", [](TDVEditDVData& D, bool& W) { D.DeleteItem(1, W); }, ukDeleteItem},
        {"DeleteItems", [](TDVEditDVData& D, bool& W) { D.DeleteItems(0, 1, W); }, ukDeleteItems},
        {"DeleteSubstring", [](TDVEditDVData& D, bool& W) { D.DeleteSubstring(0, 2, 2, W); },
         ukDeleteSubstring},
        {"InsertSubstring", [](TDVEditDVData& D, bool& W) { D.InsertSubstring(2, 1, "xy", W); },
         ukInsertSubstring},
        {"ChangeItemText", [](TDVEditDVData& D, bool& W) { D.ChangeItemText(1, "other", W); }, ukChangeText},
        {"SetItemStyleNo", [](TDVEditDVData& D, bool& W) { D.SetItemStyleNo(1, 1, W); }, ukStyleNo},
        {"SetLineBreak", [](TDVEditDVData& D, bool& W) { D.SetLineBreak(2, true, W); }, ukLineBreak},
        {"SetPageBreak", [](TDVEditDVData& D, bool&) { D.SetPageBreak(2, true); }, ukPageBreak},
        {"SetItemTag", [](TDVEditDVData& D, bool&) { D.SetItemTag(0, TDVTag::Integer(7), false); }, ukTag},
        {"ReformatRange", [](TDVEditDVData& D, bool&) { D.ReformatRange(0, 1, false); }, ukReformat},
    };
    for (const Case& C : Cases) {
        Data->Clear();
        Add("abcd");
        Add("ef", 0, -1);
        Add("gh");
        Format();
        const Strings Before = Texts();
        const std::string StartsBefore = Starts();
        bool WidthChanged = false;
        // Recorded opens a group for every case, so each case's kinds are read from that case's
        // own group.
        EXPECT_EQ(Recorded([&] { C.Change(*Data, WidthChanged); }), std::vector<int>{C.Kind}) << C.Name;
        Undo();
        EXPECT_EQ(Texts(), Before) << C.Name;
        EXPECT_EQ(Starts(), StartsBefore) << C.Name;
        EXPECT_EQ(Data->GetItemStyle(1), 0) << C.Name;
        EXPECT_EQ(Data->GetItem(0)->ItemTag().Value, 0) << C.Name;
    }
}

// A one-item document has no item 5 and no item -1, so inserting into either raises "Undo error".
// Deleting a checkpoint that does not exist, or adding a second one to the same item, raises
// "Checkpoint error". The failed add leaves the count at 1.
TEST_F(Primitives, ProtocolErrorsRaiseTheirMessages)
{
    Add("ab");
    Format();
    bool WidthChanged = false;
    const auto Message = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const EDocViewError& E) {
            return std::string(E.Message());
        }
        return std::string("no error");
    };
    EXPECT_EQ(Message([&] { Data->InsertSubstring(5, 1, "x", WidthChanged); }), "Undo error");
    EXPECT_EQ(Message([&] { Data->InsertSubstring(-1, 1, "x", WidthChanged); }), "Undo error");
    EXPECT_EQ(Message([&] { Data->DeleteCheckpoint(0); }), "Checkpoint error");
    Data->AddCheckpoint(0, new TDVCPInfo());
    EXPECT_EQ(Message([&] { Data->AddCheckpoint(0, new TDVCPInfo()); }), "Checkpoint error");
    EXPECT_EQ(Data->CheckpointCount, 1);
    EXPECT_NO_THROW(Data->DeleteCheckpoint(0));
    EXPECT_EQ(Data->CheckpointCount, 0);
}

// The two-byte text "abcd" is 8 bytes but 4 characters. DeleteSubstring(0, 2, 2) removes "b" and
// "c" counted in characters, leaving "ad". Inserting 4 bytes at offset 5, after the last
// character, records Offset 5 and Length 2, also in characters.
TEST_F(Primitives, TwoByteOffsetsAndLengthsCountCharacters)
{
    const int32_t Unicode = AddUnicodeStyle();
    Data->AddTextItem(std::string("a\0b\0c\0d\0", 8), Unicode, 0);
    Format();
    bool WidthChanged = false;
    ASSERT_EQ(Recorded([&] { Data->DeleteSubstring(0, 2, 2, WidthChanged); }),
              std::vector<int>{ukDeleteSubstring});
    EXPECT_EQ(Data->GetItemText(0), std::string("a\0d\0", 4));
    Undo();
    EXPECT_EQ(Data->GetItemText(0), std::string("a\0b\0c\0d\0", 8));
    Data->BeginUndoSequence(gkInsert, false);
    Data->InsertSubstring(0, 5, std::string("x\0y\0", 4), WidthChanged);
    auto* Inserted = dynamic_cast<TDVUndoInsertSubstringInfo*>(Data->UndoList()->LastGroup()->Items(0));
    ASSERT_NE(Inserted, nullptr);
    EXPECT_EQ(Inserted->Offset, 5);
    EXPECT_EQ(Inserted->Length, 2);
}

// The list holds one new style per item, and undo puts back each item's old style, 0, Other and 0,
// not one style for all.
TEST_F(Primitives, UndoingAParagraphListRestoresEachItemsOwnStyle)
{
    const int32_t Other = AddParaStyle({});
    const int32_t Target = AddParaStyle({});
    Add("a", 0, 0);
    Add("b", 0, Other);
    Add("c", 0, 0);
    Format();
    TDVIntegerList NewStyles(3, Target);
    bool WidthChanged = false;
    Recorded([&] { Data->SetParaNoList(0, NewStyles, WidthChanged); });
    EXPECT_EQ(ParaNos(), (std::vector<int32_t>{Target, Target, Target}));
    Undo();
    EXPECT_EQ(ParaNos(), (std::vector<int32_t>{0, Other, 0}));
}

// Joining "b" to the paragraph of "a" gives "b" and its continuing item "c" style 0. Undo restores
// both the paragraph start and Other on both items.
TEST_F(Primitives, ContinuingAParagraphTakesThePreviousStyleOverItsTail)
{
    const int32_t Other = AddParaStyle({});
    Add("a", 0, 0);
    Add("b", 0, Other);
    Add("c", 0, -1);
    Format();
    bool WidthChanged = false;
    Recorded([&] { Data->SetContinuesPara(1, true, -1, WidthChanged); });
    EXPECT_EQ(Starts(), "|--");
    EXPECT_EQ(ParaNos(), (std::vector<int32_t>{0, 0, 0}));
    Undo();
    EXPECT_EQ(Starts(), "||-");
    EXPECT_EQ(ParaNos(), (std::vector<int32_t>{0, Other, Other}));
}

// The range covers items 0 to 2, yet the two items of the style-protected paragraph keep
// Protected, and only "c" takes style 0.
TEST_F(Primitives, AStyleProtectedParagraphKeepsItsStyleAtItsStart)
{
    const int32_t Protected = AddParaStyle({dvpaoStyleProtect});
    Add("a", 0, Protected);
    Add("b", 0, -1);
    Add("c", 0, 0);
    Format();
    bool WidthChanged = false;
    Data->SetParaNoRange(0, 2, 0, WidthChanged);
    EXPECT_EQ(ParaNos(), (std::vector<int32_t>{Protected, Protected, 0}));
}

// Item 1 is the marker that starts the paragraph of "b", so the page break asked for on item 2 is
// put on the marker instead.
TEST_F(Primitives, APageBreakAfterAMarkerGoesToTheMarker)
{
    Add("a");
    AddMarker();
    Add("b", 0, -1);
    Format();
    Data->SetPageBreak(2, true);
    EXPECT_TRUE(Data->GetItem(1)->PageBreakBefore());
    EXPECT_FALSE(Data->GetItem(2)->PageBreakBefore());
}

// "ab" and "cd" join into one item that keeps the checkpoint of "cd". Undo moves it back to item
// 1, and the count stays 1 throughout.
TEST_F(Primitives, JoiningKeepsTheSecondItemsCheckpoint)
{
    Add("ab");
    Add("cd", 0, -1);
    Format();
    auto* CP = new TDVCPInfo();
    CP->CPName = "here";
    Data->AddCheckpoint(1, CP);
    bool WidthChanged = false;
    Data->BeginUndoSequence(gkInsert, false);
    Data->JoinWithNext(0, WidthChanged);
    EXPECT_EQ(Texts(), (Strings{"abcd"}));
    ASSERT_NE(Data->GetItem(0)->Checkpoint(), nullptr);
    EXPECT_EQ(Data->GetItem(0)->Checkpoint()->CPName, "here");
    EXPECT_EQ(Data->CheckpointCount, 1);
    Undo();
    EXPECT_EQ(Texts(), (Strings{"ab", "cd"}));
    EXPECT_EQ(Data->GetItem(0)->Checkpoint(), nullptr);
    ASSERT_NE(Data->GetItem(1)->Checkpoint(), nullptr);
    EXPECT_EQ(Data->CheckpointCount, 1);
}

// With recording off, the changes still apply ("cd" deleted, "x" inserted at offset 1) and no
// group is made.
TEST_F(Primitives, WithoutRecordingNothingIsKept)
{
    Add("ab");
    Add("cd");
    Format();
    Data->Recording = dvurNone;
    bool WidthChanged = false;
    Data->DeleteItem(1, WidthChanged);
    Data->InsertSubstring(0, 1, "x", WidthChanged);
    EXPECT_EQ(Texts(), (Strings{"xab"}));
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
}

// The empty item 0 carries the page break, and item 1, of another width, carries a line break.
// After joining, the single item is expected to start the paragraph with the page break. Undo
// brings back both items and both starts.
TEST_F(Primitives, JoiningAnEmptyItemOfOtherWidthHandsItsStartToTheNext)
{
    const int32_t Unicode = AddUnicodeStyle();
    Add("", 0, 0);
    Data->AddTextItem(std::string("a\0", 2), Unicode, 0);
    Data->GetItem(1)->ItemOptions = dvioUnicode | dvioLineBreakBefore;
    Data->GetItem(0)->ItemOptions |= dvioPageBreakBefore;
    Format();
    bool WidthChanged = false;
    Data->BeginUndoSequence(gkInsert, false);
    Data->JoinWithNext(0, WidthChanged);
    ASSERT_EQ(Data->ItemCount(), 1);
    EXPECT_EQ(Starts(), "|P");
    Undo();
    EXPECT_EQ(Texts(), (Strings{"", std::string("a\0", 2)}));
    EXPECT_EQ(Starts(), "|P/");
}

// A compound command that recorded nothing must leave no empty group behind.
TEST_F(Primitives, ACompoundCommandThatChangedNothingLeavesNoGroup)
{
    Add("ab");
    Format();
    Data->BeginUndoSequence(gkInsert, true);
    Data->SetGroupMode(true);
    Data->SetGroupMode(false);
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
}
