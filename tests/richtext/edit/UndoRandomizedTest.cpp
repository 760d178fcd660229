/*
 * Runs seeded random editing commands against one fixed document and checks the undo engine after
 * every one. For each of 40 seeds the document is cleared and rebuilt, then each of 250 steps
 * saves the DVF text and the undo list's state, runs one random command, and sorts the step by
 * whether the undo state changed. Changed steps push the earlier document onto a stack of undo
 * snapshots. Undo and redo steps move snapshots between that stack and a redo stack, mirroring the
 * engine's two lists. After the steps, everything is undone back to the start and then redone to
 * the end, and each document is compared on the way. All state lives in the fixture's editing data
 * and in the stacks local to the test, and SetUp must have built the styles before LoadStart adds
 * the items that use them.
 */
#include <gtest/gtest.h>

#include <exception>
#include <random>
#include <string>
#include <vector>

#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

// Seeded random editing on a small document with a list, a two-byte style and an empty paragraph.
// Every recorded step must be undone to exactly the document before it; a step that records nothing
// must change nothing; undo all gives the start and redo all the end.
class UndoRandomized : public EditingFixture {
protected:
    // Adds what the document needs before any item exists. Style 2 becomes two-byte, so typing
    // into it needs two-byte characters. One list style gets a decimal level for the markers.
    // Style 3 refuses changes and deletion, and one added paragraph style is read-only, so random
    // commands also meet refused edits.
    void SetUp() override
    {
        // The base builds the form, the sheet and the view; Sheet is null until it has run.
        EditingFixture::SetUp();
        // Text styles 2 and 3 must already exist on the sheet here, since Items is called on them
        // directly.
        Sheet->TextStyles()->Items(2)->SetUnicode(true);
        TDVListInfo& List = *Sheet->ListStyles()->Add();
        TDVListLevel* Level = List.Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Sheet->TextStyles()->Items(3)->SetProtection({dvprModifyProtect, dvprDeleteProtect});
        Sheet->ParaStyles()->Add()->SetOptions({dvpaoReadOnly});
    }

    void LoadStart()
    {
        Data().AddTextItem("alpha beta", 0, 0);
        Data().AddTextItem("gamma", 1, 0);
        Data().AddTextItem(" delta", 0, -1);
        // Each list entry is a marker item followed by its text. CheckWellFormed later demands
        // that every marker still starts a paragraph after any edit.
        for (const char* Text : {"item one", "item two"}) {
            Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 0, false));
            Data().AddTextItem(Text, 0, -1);
        }
        // An empty text item, so edits also run on a paragraph with no characters.
        Data().AddTextItem("", 0, 0);
        Data().AddTextItem("wide", 2, 1);
        // A non-text break item between the two-byte text and the protected text, so positions and
        // deletions also cross an item that has no characters.
        Data().AddItem("", new TDVBreakItemInfo(&Data()));
        Data().AddTextItem("fixed", 3, 0);
        Data().AddTextItem(" free", 0, -1);
        Data().AddTextItem("read only", 0, 2);
        Data().AddTextItem("last words here", 0, 0);
        // Formatting builds the draw items and caret positions; CheckWellFormed and caret
        // placement read them.
        Reformat();
    }

    // A position of a random item (the item's bounds included).
    void RandomPos(std::mt19937& Random, int32_t& ItemNo, int32_t& Offs)
    {
        // The item count is never zero here: the start document has items, and CheckWellFormed
        // asserts a non-empty document after every step before the next one runs.
        ItemNo = static_cast<int32_t>(Random() % Data().ItemCount());
        const int32_t Before = Data().GetOffsBeforeItem(ItemNo);
        const int32_t After = Data().GetOffsAfterItem(ItemNo);
        // The range includes both bounds. For example, Before 1 and After 6 give Random() % 6,
        // which is 0 to 5, so Offs is 1 to 6.
        Offs = Before + static_cast<int32_t>(Random() % (After - Before + 1));
    }

    // What identifies the undo list's state: typing merges change only the last group's length.
    std::string UndoState()
    {
        // The group count catches new and removed groups. The last group's address and item count
        // catch a group that was replaced or grew, and the first item's Length catches typing that
        // merged into the existing group.
        std::string S = std::to_string(UndoList().GroupCount());
        if (TDVUndoInfos* Last = UndoList().LastGroup()) {
            S +=
                ":" + std::to_string(reinterpret_cast<uintptr_t>(Last)) + ":" + std::to_string(Last->Count());
            // Only a group whose first item is a substring insertion adds a length; an empty group
            // has no item to inspect.
            if (auto* Typing =
                    dynamic_cast<TDVUndoInsertSubstringInfo*>(Last->Count() ? Last->Items(0) : nullptr))
                S += ":" + std::to_string(Typing->Length);
        }
        return S;
    }

    void CheckWellFormed(const std::string& Log)
    {
        // Checks that hold after every step: the document has items, its first item starts a
        // paragraph, and every list marker starts a paragraph.
        ASSERT_GT(Data().ItemCount(), 0) << Log;
        ASSERT_TRUE(Data().IsParaStart(0)) << Log;
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            if (Data().GetItemStyle(i) == dvsListMarker) {
                ASSERT_TRUE(Data().IsParaStart(i)) << "marker " << i << Log;
            }
        // A negative draw-item number means no caret is drawn, and the caret checks are skipped;
        // otherwise the caret must lie inside the character positions and never on a marker.
        if (Data().CaretDrawItemNo >= 0) {
            ASSERT_GE(Data().CaretCharPos, 0) << Log;
            ASSERT_LT(Data().CaretCharPos, Data().CharPositions->Count()) << Log;
            ASSERT_NE(Data().GetItemStyle(Data().DrawItems[Data().CaretDrawItemNo]->ItemNo), dvsListMarker)
                << Log;
        }
    }

    // One random command; answers its name.
    std::string RandomCommand(std::mt19937& Random)
    {
        int32_t A = 0, AO = 0, B = 0, BO = 0;
        // Toggles the target style: with UserData 2, style 2 goes back to 0 and styles 0 and 3
        // become 2. The bool argument is ignored.
        const auto ToggleStyle = [](int32_t StyleNo, int32_t UserData, bool, int32_t& NewStyleNo) {
            NewStyleNo = StyleNo == UserData ? 0 : UserData;
        };
        // Cases 5 and 6 share one body, so selection commands come up twice as often. The default
        // case (8) returns "undo", and the test may turn it into a redo.
        switch (Random() % 9) {
        case 0:
            RandomPos(Random, A, AO);
            Caret(A, AO);
            return "caret " + std::to_string(A) + "," + std::to_string(AO);
        case 1: {
            // The selection is dropped before typing, so the character goes in at a collapsed
            // caret.
            Data().Deselect(nullptr, false);
            const char Ch = "xyz "[Random() % 4];
            // In the two-byte style 2 a character is sent as the byte followed by a zero byte; in
            // every other style it is one byte.
            Data().TypeText(Data().CurTextStyleNo() == 2 ? std::string{Ch, '\0'} : std::string(1, Ch));
            return std::string("type ") + Ch;
        }
        case 2: {
            // Ctrl+Backspace in one draw of three.
            const bool Ctrl = Random() % 3 == 0;
            Data().BackspaceKey(Ctrl);
            return Ctrl ? "ctrl+backspace" : "backspace";
        }
        case 3:
            Data().DeleteForwardKey(false);
            return "delete";
        case 4: {
            const bool Shift = Random() % 3 == 0;
            Data().Deselect(nullptr, false);
            Data().EnterKey(Shift);
            return Shift ? "shift+enter" : "enter";
        }
        case 5:
        case 6: {
            RandomPos(Random, A, AO);
            RandomPos(Random, B, BO);
            Select(A, AO, B, BO);
            const std::string Range = std::to_string(A) + "," + std::to_string(AO) + "-" + std::to_string(B) +
                                      "," + std::to_string(BO);
            if (Random() % 2) {
                Data().DeleteSelection();
                return "delete selection " + Range;
            }
            // Only styles 1 and 2 are applied, each toggled against the selection's current styles
            // by ToggleStyle.
            const int32_t Target = 1 + static_cast<int32_t>(Random() % 2);
            Data().ApplyTextStyleConversion(Target, ToggleStyle);
            return "style " + std::to_string(Target) + " " + Range;
        }
        case 7:
            // The paragraph style is applied only when the undo sequence could be opened. The
            // callback swaps paragraph styles 0 and 1.
            if (Data().BeginUndoSequence(gkParaStyle, true))
                Data().ApplyParaStyleAtCaret(
                    0, 0, true, [](int32_t ParaNo, int32_t, bool, int32_t& New) { New = 1 - ParaNo; });
            return "toggle paragraph style";
        default:
            return "undo";
        }
    }
};

} // namespace

TEST_F(UndoRandomized, EveryStepUndoesToTheDocumentBeforeIt)
{
    // Each seed starts from the same document with a fresh generator, so a failure can be replayed
    // from the seed shown in Log.
    for (uint32_t Seed = 1; Seed <= 40; ++Seed) {
        Data().Clear();
        LoadStart();
        std::mt19937 Random(Seed);
        // The document before any step, compared after undoing everything.
        const std::string Start = Dvf();
        // UndoSnapshots.back() is the document that the next undo must restore.
        // RedoSnapshots.back() is the document that the next redo must restore.
        std::vector<std::string> UndoSnapshots, RedoSnapshots;
        // Which step each undo snapshot belongs to.
        std::vector<std::string> UndoSteps, RedoSteps;
        std::string Log = "\nseed " + std::to_string(Seed) + ":";
        try {
            for (int Step = 0; Step < 250; ++Step) {
                // Captured before the command runs, for comparison and for the stacks.
                const std::string Before = Dvf();
                const std::string StateBefore = UndoState();
                const std::string ItemsBefore = Items() + " caret " +
                                                std::to_string(Data().GetCaretItemNo()) + "," +
                                                std::to_string(Data().GetCaretItemOffs());
                std::string Name = RandomCommand(Random);
                // This draw is taken only for "undo" because of short-circuiting, so the random
                // sequence stays the same from run to run. Roughly one undo in three becomes a
                // redo, and only when there is something to redo.
                if (Name == "undo" && Random() % 3 == 0 && !RedoSnapshots.empty())
                    Name = "redo";
                Log += " " + Name + " (" + ItemsBefore + ");";
                if (Name == "undo") {
                    // With no snapshot left the engine's undo list must be empty too. The step is
                    // skipped, along with its well-formedness check.
                    if (UndoSnapshots.empty()) {
                        ASSERT_EQ(UndoList().GroupCount(), 0) << Log;
                        continue;
                    }
                    // Undo must give back exactly the document from before the step. The document
                    // it leaves becomes the target for a later redo, and the step's description
                    // moves along with it.
                    Undo();
                    ASSERT_EQ(Dvf(), UndoSnapshots.back()) << Log;
                    UndoSnapshots.pop_back();
                    RedoSnapshots.push_back(Before);
                    RedoSteps.push_back(UndoSteps.back());
                    UndoSteps.pop_back();
                } else if (Name == "redo") {
                    // Redo must give back the document that the matching undo had left. The
                    // document before the redo becomes undoable again.
                    Redo();
                    ASSERT_EQ(Dvf(), RedoSnapshots.back()) << Log;
                    RedoSnapshots.pop_back();
                    UndoSnapshots.push_back(Before);
                    UndoSteps.push_back("redone " + RedoSteps.back() + " at step " + std::to_string(Step));
                    RedoSteps.pop_back();
                } else if (UndoList().LastGroup() && UndoList().LastGroup()->Count() == 0) {
                    ADD_FAILURE() << "empty group after " << Name << " before " << ItemsBefore << " items "
                                  << Items() << " log "
                                  << Log.substr(Log.size() > 300 ? Log.size() - 300 : 0);
                    return;
                } else if (UndoState() != StateBefore) {
                    UndoSnapshots.push_back(Before);
                    UndoSteps.push_back(Name + " at step " + std::to_string(Step) + " on " + ItemsBefore);
                    RedoSteps.clear();
                    RedoSnapshots.clear();
                    RedoList().Clear();
                } else {
                    // Nothing recorded means the document must be byte for byte unchanged.
                    ASSERT_EQ(Dvf(), Before) << "a change went unrecorded" << Log;
                }
                // Only the seed prefix of the log is added here; the step details are in the
                // message itself.
                CheckWellFormed(" after " + Name + " on " + ItemsBefore + " now " + Items() +
                                Log.substr(0, 12));
                if (HasFatalFailure())
                    return;
            }
            // The redo list is emptied so that the undos below are its only source. Each document
            // before an undo is pushed, so the redos later replay them in reverse order.
            RedoList().Clear();
            RedoSnapshots.clear();
            while (!UndoSnapshots.empty()) {
                RedoSnapshots.push_back(Dvf());
                Undo();
                // On a mismatch, the message names the step that the remaining snapshot belongs
                // to.
                ASSERT_EQ(Dvf(), UndoSnapshots.back())
                    << "undo all, " << UndoSnapshots.size()
                    << " left: " << UndoSteps[UndoSnapshots.size() - 1] << Log;
                UndoSnapshots.pop_back();
            }
            ASSERT_EQ(Dvf(), Start) << "undo all" << Log;
            while (!RedoSnapshots.empty()) {
                // The engine must hold one redo group for each snapshot still waiting.
                ASSERT_GT(RedoList().GroupCount(), 0)
                    << "redo all, " << RedoSnapshots.size() << " left" << Log;
                Redo();
                ASSERT_EQ(Dvf(), RedoSnapshots.back())
                    << "redo all, " << RedoSnapshots.size() << " left" << Log;
                RedoSnapshots.pop_back();
            }
            // After every redo, the engine's redo list must be empty as well.
            EXPECT_EQ(RedoList().GroupCount(), 0) << Log;
        } catch (const std::exception& E) {
            // An exception thrown by the engine becomes a failure, with the items and the last 700
            // characters of the log.
            FAIL() << E.what() << " items " << Items() << Log.substr(Log.size() > 700 ? Log.size() - 700 : 0);
        }
    }
}
