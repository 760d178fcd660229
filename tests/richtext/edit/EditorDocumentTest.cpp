// What an editor does with a whole document: clearing it tells the style events, DVF inserted with
// a background takes its colour, and the text search starts at the caret.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/DVBackground.h"
#include "richtext/core/DVFWriter.h"
#include "tests/richtext/edit/DocViewEditTestSupport.h"

namespace {

class EditorDocument : public DocViewEditFixture {};

// The style events fire on Clear even when both styles were 0 already: the document is a new one.
TEST_F(EditorDocument, ClearTellsBothStyleEvents)
{
    Load({"text"});
    int32_t TextChanges = 0, ParaChanges = 0;
    Editor->OnCurTextStyleChanged = [&](TObject*) { ++TextChanges; };
    Editor->OnCurParaStyleChanged = [&](TObject*) { ++ParaChanges; };
    Data().Clear();
    EXPECT_EQ(TextChanges, 1);
    EXPECT_EQ(ParaChanges, 1);
    Editor->SetCurTextStyleNo(3);
    Editor->SetCurParaStyleNo(1);
    TextChanges = ParaChanges = 0;
    Data().Clear();
    EXPECT_EQ(TextChanges, 1);
    EXPECT_EQ(ParaChanges, 1);
    EXPECT_EQ(Editor->CurTextStyleNo(), 0);
    EXPECT_EQ(Editor->CurParaStyleNo(), 0);
}

TEST_F(EditorDocument, InsertedDVFTakesItsBackgroundColourIntoTheControl)
{
    Load({"here"});
    TCustomDVData& Source = Data();
    TMemoryStream Saved;
    TDVFSaveSettings Settings;
    Settings.Color = clYellow;
    Editor->SetDVFOptions({dvfoSaveBack});
    TDVBackground Background;
    Settings.Background = &Background;
    ASSERT_TRUE(SaveDVFToStream(Source, Saved, Settings));
    // Without dvfoLoadBack the control keeps its colour; with it, the colour read comes in.
    for (bool LoadBack : {false, true}) {
        Editor->SetColor(clNone);
        Editor->SetDVFOptions(LoadBack ? TDVFOptions{dvfoLoadBack} : TDVFOptions{});
        Saved.SetPosition(0);
        ASSERT_TRUE(Editor->InsertDVFFromStream(Saved));
        EXPECT_EQ(Editor->Color(), LoadBack ? clYellow : clNone) << LoadBack;
    }
}

TEST_F(EditorDocument, SearchStartsAtTheCaretAndSelectsTheMatch)
{
    Load({"one Two two", "two.", "twofold"});
    Data().SetCaretAtItem(0, 5);
    struct Case {
        TDVSearchOptions Options;
        int32_t ItemNo;
        int32_t From;
        int32_t To;
    };
    // Each search goes on from the one before (the selection's moving end).
    for (const Case& C :
         {Case{{dvsoDown}, 0, 5, 8}, Case{{dvsoDown, dvsoMatchCase}, 0, 9, 12},
          Case{{dvsoDown, dvsoWholeWord}, 1, 1, 4}, Case{{dvsoDown}, 2, 1, 4}, Case{{}, 2, 1, 4},
          Case{{dvsoMatchCase}, 1, 1, 4}, Case{{dvsoMatchCase}, 0, 9, 12}}) {
        ASSERT_TRUE(Editor->SearchText("two", C.Options));
        int32_t StartNo, StartOffs, EndNo, EndOffs;
        Data().GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
        EXPECT_EQ(StartNo, C.ItemNo);
        EXPECT_EQ(EndNo, C.ItemNo);
        EXPECT_EQ(StartOffs, C.From);
        EXPECT_EQ(EndOffs, C.To);
        // The caret is at the match's moving end: its end downwards, its start upwards.
        EXPECT_EQ(Data().GetCaretItemNo(), C.ItemNo);
        EXPECT_EQ(Data().GetCaretItemOffs(), C.Options.Contains(dvsoDown) ? C.To : C.From);
    }
    // Upwards from there only "Two" is left, which differs in case.
    EXPECT_FALSE(Editor->SearchText("two", {dvsoMatchCase}));
    EXPECT_FALSE(Editor->SearchText("three", {dvsoDown}));
    Data().SetCaretAtItem(2, 1);
    EXPECT_FALSE(Editor->SearchText("two", {dvsoDown, dvsoWholeWord}));
}

} // namespace
