// The state of the editing data: clearing, current styles after formatting and style removal,
// hyperlink mode.

#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DVList.h"
#include "tests/richtext/edit/EditTestData.h"

using EditDataState = EditDataFixture;

// Typing one character makes exactly one undo group, so the later zero counts show that Clear
// emptied lists that held something.
TEST_F(EditDataState, ClearingEmptiesTheListsAndTakesStylesFromTheNextCaret)
{
    const int32_t Bold = AddProtectedStyle({});
    Add("ab");
    Format();
    Caret(0, 3);
    Data->TypeChar(u'x');
    ASSERT_EQ(Data->UndoList()->GroupCount(), 1);
    Data->Clear();
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
    EXPECT_EQ(Data->RedoList()->GroupCount(), 0);
    EXPECT_EQ(Data->CurTextStyleNo(), 0);
    // A draw item number of -1 means the caret has no drawn position once the data is cleared.
    EXPECT_EQ(Data->CaretDrawItemNo, -1);
    // After clearing, the next formatting takes the current text style from where the caret lands,
    // here the first item, "cd" in Bold.
    Add("cd", Bold);
    Format();
    EXPECT_EQ(Data->CurTextStyleNo(), Bold);
    // Formatting again keeps a style the user chose.
    Data->SetCurTextStyleNo(0);
    Format();
    EXPECT_EQ(Data->CurTextStyleNo(), 0);
}

TEST_F(EditDataState, RemovedStylesRenumberTheCurrentOnesAndDropUndo)
{
    AddProtectedStyle({});
    const int32_t Last = AddProtectedStyle({});
    Add("ab");
    Format();
    Caret(0, 3);
    Data->TypeChar(u'x');
    Data->SetCurTextStyleNo(Last);
    // One style before Last went.
    TDVIntegerList TextMap(Last + 1, 1);
    // Every entry is 1 except the one for Last; the test expects Last to come out as Last - 1, so
    // with Last at 2 the current style becomes 1.
    TextMap.SetItem(Last, 2);
    TDVIntegerList ParaMap(Sheet->ParaStyles()->Count(), 1);
    TDVIntegerList ListMap;
    // Besides renumbering the current style, this call is expected to empty the undo list that the
    // typed x filled.
    Data->UpdateStyleIndices(TextMap, ParaMap, ListMap);
    EXPECT_EQ(Data->CurTextStyleNo(), Last - 1);
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
}

TEST_F(EditDataState, CurrentStylesCountAsUsed)
{
    const int32_t Unused = AddProtectedStyle({});
    Add("ab");
    Format();
    // No item uses Unused; making it current must be enough for it to be marked in use.
    Data->SetCurTextStyleNo(Unused);
    TDVIntegerList UsedText(Sheet->TextStyles()->Count(), 0);
    TDVIntegerList UsedPara(Sheet->ParaStyles()->Count(), 0);
    TDVIntegerList UsedList;
    Data->MarkStylesInUse(UsedText, UsedPara, UsedList);
    EXPECT_EQ(UsedText[Unused], 1);
}

TEST_F(EditDataState, HyperlinkModeTurnsJumpsOnAndOff)
{
    Add("ab");
    Format();
    // The jumps flag is cleared first, so the check after entering shows that entering set it.
    View->DVDataFlags &= ~dvflUseJumps;
    Data->EnterHyperlinkMode();
    EXPECT_TRUE(Data->HyperlinkMode());
    EXPECT_NE(View->DVDataFlags & dvflUseJumps, 0);
    Data->LeaveHyperlinkMode();
    EXPECT_FALSE(Data->HyperlinkMode());
    EXPECT_EQ(View->DVDataFlags & dvflUseJumps, 0);
}

TEST_F(EditDataState, TheCaretInALinkWithAHoverLookShowsIt)
{
    Sheet->SetHoverColor(clRed);
    TFontInfo* Link = Sheet->TextStyles()->Add();
    Link->Assign(Sheet->TextStyles()->Items(0));
    Link->SetJump(true);
    TFontInfo* PlainLink = Sheet->TextStyles()->Add();
    PlainLink->Assign(Link);
    // Jump styles are hover sensitive by default; this turns it off for PlainLink alone, so its
    // item 2 never draws hover although it is a link.
    Sheet->OnStyleHoverSensitive = [&](TDVStyle*, int32_t StyleNo, bool& Sensitive) {
        Sensitive = Sensitive && StyleNo != PlainLink->Index();
    };
    Add("ab");
    Add("cd", Link->Index(), -1);
    Add("ef", PlainLink->Index(), -1);
    Add("gh", Link->Index(), -1);
    Format();
    struct Case {
        int32_t ItemNo;
        bool Hover;
    };
    // The order alternates between hover and no hover, and ends on item 1 again to show the hover
    // comes back after it was left.
    for (const Case C :
         std::initializer_list<Case>{{1, true}, {0, false}, {3, true}, {2, false}, {1, true}}) {
        Caret(C.ItemNo, 2);
        EXPECT_EQ((Data->State & dvstDrawHover) != 0, C.Hover) << C.ItemNo;
        // With nothing hovered the id is -1; otherwise it is the jump of the item holding the
        // caret.
        EXPECT_EQ(Data->HoveredJumpId(), C.Hover ? Data->GetItem(C.ItemNo)->JumpID : -1) << C.ItemNo;
    }
    // Items 1 and 3 share a style but differ in jump id, so the id check tells them apart.
    ASSERT_NE(Data->GetItem(1)->JumpID, Data->GetItem(3)->JumpID);
}

namespace {

// A view that answers as an editor control and counts what the data tells it.
class TLinkedView : public TEditTestView, public TDVEditorLink {
public:
    using TEditTestView::TEditTestView;
    // Answered by IsEditorReadOnly; each counter below counts calls of one editor notification.
    bool ReadOnly = false;
    int TextStyleEvents = 0;
    int ParaStyleEvents = 0;
    int CaretMoves = 0;
    int Changes = 0;
    bool IsEditorReadOnly() override { return ReadOnly; }
    void CurTextStyleChanged() override { ++TextStyleEvents; }
    void CurParaStyleChanged() override { ++ParaStyleEvents; }
    void CaretMoved() override { ++CaretMoves; }
    void DocumentChanged() override { ++Changes; }
};

} // namespace

class EditDataLink : public EditDataFixture {
protected:
    void SetUp() override
    {
        EditDataFixture::SetUp();
        Linked = new TLinkedView(Form.get());
        Linked->SetParent(Form.get());
        Linked->SetBounds(0, 0, 300, 200);
        Linked->SetStyle(Sheet);
        // The fixture's Data and View now point at the linked view, so Add, Format and Caret act
        // on it.
        Data = Linked->Data();
        View = Linked;
    }
    TLinkedView* Linked = nullptr;
};

TEST_F(EditDataLink, TheEditorHearsOfStylesCaretMovesAndChanges)
{
    Add("ab");
    Format();
    const int Moves = Linked->CaretMoves;
    Caret(0, 2);
    EXPECT_GT(Linked->CaretMoves, Moves);
    const int TextEvents = Linked->TextStyleEvents;
    // Setting the style already current sends no event unless the second argument forces one.
    Data->SetCurTextStyleNo(Data->CurTextStyleNo());
    EXPECT_EQ(Linked->TextStyleEvents, TextEvents);
    Data->SetCurTextStyleNo(Data->CurTextStyleNo(), true);
    EXPECT_EQ(Linked->TextStyleEvents, TextEvents + 1);
    Data->TypeChar(u'x');
    EXPECT_EQ(Linked->Changes, 1);
    // An item with an inner selection holds the caret.
    const int Before = Linked->CaretMoves;
    // Selecting inside an item puts the caret at its offset 1 and reports one move; deselecting
    // reports another.
    Data->SetPartialSelectedItem(Data->GetItem(0));
    EXPECT_EQ(Linked->CaretMoves, Before + 1);
    EXPECT_EQ(Data->GetCaretItemOffs(), 1);
    Data->DeselectPartial(nullptr);
    EXPECT_EQ(Linked->CaretMoves, Before + 2);
}

TEST_F(EditDataLink, AReadOnlyEditorEntersHyperlinkModeOnlyWhenForced)
{
    Add("ab");
    Format();
    // A read-only editor refuses hyperlink mode unless the call passes true.
    Linked->ReadOnly = true;
    Data->EnterHyperlinkMode();
    EXPECT_FALSE(Data->HyperlinkMode());
    Data->EnterHyperlinkMode(true);
    EXPECT_TRUE(Data->HyperlinkMode());
}
