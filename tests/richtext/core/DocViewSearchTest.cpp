// The viewer's text search: from the visible part, or on from the selection, selecting each match.

#include <gtest/gtest.h>

#include <string>

#include "tests/richtext/core/DocViewTestSupport.h"

namespace {

class DocViewSearch : public DocViewFixture {
protected:
    // Answers "item:text" for a selection that lies inside one item and an empty string otherwise;
    // offsets count from 1, so offsets 1 and 7 on item 1 give "1:word 1".
    std::string Selected()
    {
        int32_t StartNo, StartOffs, EndNo, EndOffs;
        View->DVData()->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
        if (StartNo < 0 || StartNo != EndNo)
            return {};
        return std::to_string(StartNo) + ":" +
               std::string(View->DVData()->GetItemText(StartNo)).substr(StartOffs - 1, EndOffs - StartOffs);
    }
};

TEST_F(DocViewSearch, FindsEachMatchInTurnAndReportsTheSelection)
{
    AddLines(3, "word ");
    int32_t Selects = 0;
    View->OnSelect = [&](TObject*) { ++Selects; };
    // The three items are "word 0" to "word 2"; without dvsoMatchCase the upper-case text still
    // finds item 1, and OnSelect fires once for it.
    ASSERT_TRUE(View->SearchText("WORD 1", {dvsoDown}));
    EXPECT_EQ(Selected(), "1:word 1");
    EXPECT_EQ(Selects, 1);
    // Searching on from the selection passes item 1 and stops at item 2.
    ASSERT_TRUE(View->SearchText("word", {dvsoDown, dvsoMatchCase}));
    EXPECT_EQ(Selected(), "2:word");
    EXPECT_FALSE(View->SearchText("word", {dvsoDown}));
    // Upwards from the last match's start.
    ASSERT_TRUE(View->SearchText("word", {}));
    EXPECT_EQ(Selected(), "2:word");
    ASSERT_TRUE(View->SearchText("word", {}));
    EXPECT_EQ(Selected(), "1:word");
    // Only lower-case text exists, and empty text never matches.
    EXPECT_FALSE(View->SearchText("WORD", {dvsoMatchCase}));
    EXPECT_FALSE(View->SearchText("", {dvsoDown}));
}

} // namespace
