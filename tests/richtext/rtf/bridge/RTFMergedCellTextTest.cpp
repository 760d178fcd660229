#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "richtext/edit/DVTableItemInfo.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"

namespace {

// The paragraphs of a cell, joined by "/".
std::string Paragraphs(const TCustomDVData& Cell)
{
    std::string Text;
    for (int32_t i = 0; i < Cell.ItemCount(); ++i)
        Text += (i > 0 ? "/" : "") + std::string(Cell.GetItemText(i));
    return Text;
}

// A cell merged into the one before it (\clmrg) gives its text to that cell, after the cell's own,
// as merging cells does; empty merged cells add nothing.
TEST(RTFMergedCellText, TheTextOfAHorizontallyMergedCellFollowsTheTextOfItsCell)
{
    struct Case {
        const char* Cells;
        const char* Text;
    };
    for (const auto [cells, text] : std::initializer_list<Case>{
             {"a\\cell b\\cell c\\cell", "a/b/c"},
             {"a\\cell\\cell c\\cell", "a/c"},
             {"\\cell b\\cell\\cell", "/b"},
         }) {
        TBridgeDocument D;
        const std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                                "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clmrg\\cellx3000\\cellx4000"
                                "\\pard\\intbl " +
                                std::string(cells) + " d\\cell\\row}";
        ASSERT_EQ(D.Read(Rtf, dvrsAddIfNeeded), 0);
        ASSERT_GE(D.Data.ItemCount(), 1);
        const auto* Table = dynamic_cast<const TDVTableItemInfo*>(D.Data.GetItem(0));
        ASSERT_NE(Table, nullptr);
        const TDVTableCellData& Merged = *Table->GetCell(0, 0);
        EXPECT_EQ(Merged.ColSpan, 3) << cells;
        EXPECT_EQ(Paragraphs(Merged), text) << cells;
        EXPECT_EQ(Paragraphs(*Table->GetCell(0, 3)), "d") << cells;
    }
}

} // namespace
