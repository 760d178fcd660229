/*
 * These tests check TDVItemList, a list of text entries that each carry an item pointer. One test
 * runs four thousand random inserts, range deletes, text appends and clears, and mirrors each of
 * them on a std::vector model. ExpectSame then compares the list with that model after every step.
 * Two further tests check Swap between lists of very different lengths. They also check that
 * out-of-range indexes raise EStringListError and leave the list as it was.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Exception.h"
#include "richtext/core/DVItemList.h"

namespace {

using TModel = std::vector<std::pair<std::string, TCustomDVItemInfo*>>;

// Fake item addresses: the list only keeps them.
TCustomDVItemInfo* FakeItem(int32_t N)
{
    // (N + 1) * 16 gives distinct 16-byte multiples that are never null for N >= 0 (N = 0 gives
    // 16). FakeItem(-1) gives the null pointer, which no entry ever holds.
    return reinterpret_cast<TCustomDVItemInfo*>(static_cast<uintptr_t>(N + 1) * 16);
}

// Checks the count, then each entry's text and pointer in order, then one IndexOfItem hit and one
// miss.
void ExpectSame(const TDVItemList& List, const TModel& Model, int Step)
{
    ASSERT_EQ(List.GetCount(), static_cast<int32_t>(Model.size())) << "step " << Step;
    for (size_t i = 0; i < Model.size(); ++i) {
        const auto Index = static_cast<int32_t>(i);
        ASSERT_EQ(List.ItemText(Index), Model[i].first) << "step " << Step << ", entry " << i;
        ASSERT_EQ(List.Item(Index), Model[i].second) << "step " << Step << ", entry " << i;
    }
    if (!Model.empty()) {
        // Rotates the looked-up entry with the step, so over many steps every position gets asked
        // without a full scan each time. With 5 entries, step 7 asks entry 2.
        const size_t Asked = static_cast<size_t>(Step) % Model.size();
        EXPECT_EQ(List.IndexOfItem(Model[Asked].second), static_cast<int32_t>(Asked)) << "step " << Step;
    }
    // FakeItem(-1) is null and never inserted, so the lookup must report -1.
    EXPECT_EQ(List.IndexOfItem(FakeItem(-1)), -1) << "step " << Step;
}

// A list that grows from a few entries to many and shrinks back (a table cell's document and a
// whole document go both ways) keeps every entry in order, and finds each item where it stands,
// through inserts anywhere, deletes of single entries and ranges, text changes and clears.
TEST(DVItemListTest, EntriesKeepTheirOrderWhileTheListGrowsPastAFewAndShrinksBack)
{
    std::mt19937 Random(7);
    TDVItemList List;
    TModel Model;
    int32_t Made = 0;
    for (int Step = 0; Step < 4000; ++Step) {
        // Phases that grow (up to a few hundred entries) and phases that shrink to nothing.
        const bool Growing = (Step / 500) % 2 == 0;
        // In a growing phase, 0–5 inserts, 6–7 delete, 8 appends and 9 may clear. In a shrinking
        // phase, 0–1 insert and 2–7 delete.
        const uint32_t Action = Random() % 10;
        const auto Count = static_cast<int32_t>(Model.size());
        // An empty list can only be inserted into, because a delete or an append needs an existing
        // entry.
        if (Count == 0 || (Growing && Action < 6) || (!Growing && Action < 2)) {
            // The index runs from 0 to Count inclusive, so appending at the end is drawn too.
            const int32_t Index = static_cast<int32_t>(Random() % static_cast<uint32_t>(Count + 1));
            // Texts are 0 to 39 characters long, so empty texts occur. The letter follows the
            // insert counter, so neighbouring texts differ.
            const std::string Text = std::string(Random() % 40, static_cast<char>('a' + Made % 26));
            List.InsertItem(Index, Text, FakeItem(Made));
            Model.insert(Model.begin() + Index, {Text, FakeItem(Made)});
            ++Made;
        } else if (Action < 8) {
            const int32_t Index = static_cast<int32_t>(Random() % static_cast<uint32_t>(Count));
            // Removes 1–3 entries while growing or 1–20 while shrinking, cut to what lies after
            // Index. With Count 5, Index 3 and a draw of 10, it removes 2.
            const int32_t Removed =
                std::min<int32_t>(Count - Index, 1 + static_cast<int32_t>(Random() % (Growing ? 3 : 20)));
            List.DeleteRange(Index, Removed);
            Model.erase(Model.begin() + Index, Model.begin() + Index + Removed);
        } else if (Action == 8) {
            const int32_t Index = static_cast<int32_t>(Random() % static_cast<uint32_t>(Count));
            List.AppendItemText(Index, "+");
            Model[static_cast<size_t>(Index)].first += "+";
        } else if (Random() % 50 == 0) {
            // Reached only for action 9 with a 1-in-50 draw, so clears are rare and lists get long
            // between them.
            List.Clear();
            Model.clear();
        }
        // Compared after every step, so the first divergence is reported with its step number.
        ExpectSame(List, Model, Step);
    }
}

// Swapping must exchange the contents both ways, texts and item lookups included.
TEST(DVItemListTest, SwapExchangesShortAndLongLists)
{
    TDVItemList Short, Long;
    Short.AddItem("one", FakeItem(1));
    for (int32_t i = 0; i < 100; ++i)
        Long.AddItem(std::to_string(i), FakeItem(i));
    Short.Swap(Long);
    ASSERT_EQ(Short.GetCount(), 100);
    ASSERT_EQ(Long.GetCount(), 1);
    EXPECT_EQ(Short.ItemText(99), "99");
    EXPECT_EQ(Short.IndexOfItem(FakeItem(42)), 42);
    EXPECT_EQ(Long.ItemText(0), "one");
    EXPECT_EQ(Long.IndexOfItem(FakeItem(1)), 0);
    // FakeItem(2) lived only in the long list before the swap, so the one-entry list must not find
    // it.
    EXPECT_EQ(Long.IndexOfItem(FakeItem(2)), -1);
}

TEST(DVItemListTest, IndexesOutsideTheListRaiseTheStringListError)
{
    // Covers an empty list, a short one and a long one.
    for (const int32_t Count : {0, 3, 40}) {
        TDVItemList List;
        for (int32_t i = 0; i < Count; ++i)
            List.AddItem("x", FakeItem(i));
        // Index Count is one past the last entry.
        EXPECT_THROW(List.ItemText(Count), EStringListError) << Count;
        EXPECT_THROW(List.Item(-1), EStringListError) << Count;
        // Count + 1 lies beyond the append position, which is Count.
        EXPECT_THROW(List.InsertItem(Count + 1, "y", nullptr), EStringListError) << Count;
        EXPECT_THROW(List.Delete(Count), EStringListError) << Count;
        // None of the failing calls may change the count.
        EXPECT_EQ(List.GetCount(), Count);
    }
}

} // namespace
