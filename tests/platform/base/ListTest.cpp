/*
 * Tests TList, a growable list of untyped pointers: how its capacity grows, its index checks and
 * their messages, the editing operations, the notifications a descendant receives, and a stable
 * sort. Items are addresses in a fixed int array, so each is distinct and non-null, and Numbers
 * turns a list back into those ints for comparison. TRecordingList overrides Notify to log each
 * item and action in the order they happen.
 */
#include "platform/base/List.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixed storage: P(i) points at Values[i], so dereferencing an item yields i.
int Values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* P(int i)
{
    return &Values[i];
}

// The list's items as numbers (-1 for nil), for readable comparisons.
std::vector<int> Numbers(const TList& list)
{
    std::vector<int> result;
    // nil items map to -1, since the test lists hold nil as well as addresses.
    for (int32_t i = 0; i < list.Count(); ++i)
        result.push_back(list[i] ? *static_cast<int*>(list[i]) : -1);
    return result;
}

void Fill(TList& list, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        list.Add(n < 0 ? nullptr : P(n));
}

class TRecordingList : public TList {
public:
    // Clearing in the derived destructor lets Notify run while this override is still in effect; a
    // virtual call made from the base destructor would not reach it.
    ~TRecordingList() override { Clear(); }
    std::vector<std::pair<int, TListNotification>> Log;

protected:
    // Dereferences the item, which relies on nil items never being reported.
    void Notify(void* Ptr, TListNotification Action) override
    {
        Log.emplace_back(*static_cast<int*>(Ptr), Action);
    }
};

} // namespace

TEST(List, CapacityGrowsByFourThenSixteenThenAQuarter)
{
    struct Case {
        int count;
        int capacity;
    };
    TList list;
    int added = 0;
    for (auto [count, capacity] : std::initializer_list<Case>{
             {1, 4}, {4, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {45, 60}, {61, 76}, {77, 95}, {96, 118}}) {
        while (added < count) {
            list.Add(nullptr);
            ++added;
        }
        EXPECT_EQ(list.Capacity(), capacity) << "after " << count << " items";
    }
    // Clear releases the storage, so capacity drops to 0 and Expand starts again at 4.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Expand()->Capacity(), 4);
}

TEST(List, BadIndexesRaiseWithTheIndex)
{
    struct Case {
        const char* what;
        std::function<void(TList&)> call;
        const char* message;
    };
    // Each case starts from three items. Insert accepts 0 to Count, so 4 is the first bad index;
    // Move checks both of its indexes; and the message for too large a capacity shows MaxListSize
    // + 1.
    const std::vector<Case> cases = {
        {"Items", [](TList& l) { l.Items(3); }, "List index out of bounds (3)"},
        {"Items negative", [](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
        {"SetItem", [](TList& l) { l.SetItem(3, nullptr); }, "List index out of bounds (3)"},
        {"Delete", [](TList& l) { l.Delete(5); }, "List index out of bounds (5)"},
        {"Insert past the end", [](TList& l) { l.Insert(4, nullptr); }, "List index out of bounds (4)"},
        {"Exchange", [](TList& l) { l.Exchange(0, 7); }, "List index out of bounds (7)"},
        {"Move target", [](TList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
        {"Move source", [](TList& l) { l.Move(-2, 0); }, "List index out of bounds (-2)"},
        {"SetCount", [](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
        {"SetCapacity below count", [](TList& l) { l.SetCapacity(2); }, "List capacity out of bounds (2)"},
        {"SetCapacity too large", [](TList& l) { l.SetCapacity(MaxListSize + 1); },
         "List capacity out of bounds (134217728)"},
    };
    for (const auto& c : cases) {
        TList list;
        Fill(list, {0, 1, 2});
        try {
            c.call(list);
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        // A failed call must leave the items unchanged.
        EXPECT_EQ(Numbers(list), (std::vector<int>{0, 1, 2})) << c.what;
    }

    TList empty;
    EXPECT_THROW(empty.First(), EListError);
    try {
        // Last on an empty list reports the index Count - 1, which is -1.
        empty.Last();
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
    }
}

TEST(List, EditingOperations)
{
    struct Case {
        const char* what;
        std::function<void(TList&)> edit;
        std::vector<int> expected;
    };
    // Each case starts from 0,1,2,3. Move takes the item out and reinserts it at the target index,
    // so Move(0,2) gives 1,2,0,3; Remove returns the old index or -1, and Extract returns the item
    // or nil.
    const std::vector<Case> cases = {
        {"Insert at front", [](TList& l) { l.Insert(0, P(7)); }, {7, 0, 1, 2, 3}},
        {"Insert at end", [](TList& l) { l.Insert(4, P(7)); }, {0, 1, 2, 3, 7}},
        {"Delete", [](TList& l) { l.Delete(1); }, {0, 2, 3}},
        {"Move forward", [](TList& l) { l.Move(0, 2); }, {1, 2, 0, 3}},
        {"Move back", [](TList& l) { l.Move(3, 1); }, {0, 3, 1, 2}},
        {"Exchange", [](TList& l) { l.Exchange(0, 3); }, {3, 1, 2, 0}},
        {"SetItem", [](TList& l) { l.SetItem(2, P(7)); }, {0, 1, 7, 3}},
        {"Remove", [](TList& l) { EXPECT_EQ(l.Remove(P(2)), 2); }, {0, 1, 3}},
        {"Remove absent", [](TList& l) { EXPECT_EQ(l.Remove(P(6)), -1); }, {0, 1, 2, 3}},
        {"Extract", [](TList& l) { EXPECT_EQ(l.Extract(P(1)), P(1)); }, {0, 2, 3}},
        {"Extract absent", [](TList& l) { EXPECT_EQ(l.Extract(P(6)), nullptr); }, {0, 1, 2, 3}},
        {"SetCount larger adds nil", [](TList& l) { l.SetCount(6); }, {0, 1, 2, 3, -1, -1}},
        {"SetCount smaller", [](TList& l) { l.SetCount(1); }, {0}},
        {"Pack",
         [](TList& l) {
             // The list becomes nil,1,nil,3,nil, and Pack drops every nil.
             l.SetItem(0, nullptr);
             l.Add(nullptr);
             l.SetItem(2, nullptr);
             l.Pack();
         },
         {1, 3}},
    };
    for (const auto& c : cases) {
        TList list;
        Fill(list, {0, 1, 2, 3});
        c.edit(list);
        EXPECT_EQ(Numbers(list), c.expected) << c.what;
    }

    TList list;
    Fill(list, {4, 5, 4});
    EXPECT_EQ(list.IndexOf(P(4)), 0);
    EXPECT_EQ(list.IndexOf(P(6)), -1);
    EXPECT_EQ(list.First(), P(4));
    EXPECT_EQ(list.Last(), P(4));
    // Remove takes out only the first of two equal items.
    EXPECT_EQ(list.Remove(P(4)), 0);
    EXPECT_EQ(Numbers(list), (std::vector<int>{5, 4}));
}

TEST(List, NotifiesDescendantsOfEveryItemThatComesAndGoes)
{
    using enum TListNotification;
    TRecordingList list;
    list.Add(P(0));
    list.Add(nullptr); // nil items are not reported
    list.Insert(0, P(1));
    list.SetItem(2, P(2));
    list.SetItem(2, P(2)); // the same item again changes nothing
    list.Extract(P(0));
    list.Remove(P(1));
    list.Add(P(3));
    list.Move(0, 1);
    list.Exchange(0, 1);
    list.SetCount(1);
    // Replacing nil with 2 reports only the addition, Extract reports lnExtracted rather than
    // lnDeleted, Move and Exchange report nothing, and SetCount(1) on 2,3 deletes 3.
    const std::vector<std::pair<int, TListNotification>> expected = {
        {0, lnAdded},   {1, lnAdded}, {2, lnAdded},  {0, lnExtracted},
        {1, lnDeleted}, {3, lnAdded}, {3, lnDeleted}};
    EXPECT_EQ(list.Log, expected);

    list.Log.clear();
    list.Add(P(4));
    list.SetItem(0, P(5));
    list.Clear();
    // SetItem reports the old item's deletion before the new item's addition, and Clear works from
    // the end, deleting 4 before 5 in the list 5,4.
    const std::vector<std::pair<int, TListNotification>> replaced = {
        {4, lnAdded}, {2, lnDeleted}, {5, lnAdded}, {4, lnDeleted}, {5, lnDeleted}};
    EXPECT_EQ(list.Log, replaced);
}

TEST(List, SortKeepsEqualItemsInOrderAndSurvivesABadComparator)
{
    int keys[] = {3, 1, 2, 1, 3, 0};
    TList list;
    for (int& key : keys)
        list.Add(&key);
    // The difference of small keys cannot overflow.
    list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    // Equal keys keep their input order: the 1s from indexes 1 and 3, the 3s from indexes 0 and 4.
    const std::vector<void*> expected = {&keys[5], &keys[1], &keys[3], &keys[2], &keys[0], &keys[4]};
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list[i], expected[i]) << i;

    // A comparator that answers at random must still leave every item in the list exactly once.
    unsigned state = 12345;
    TList many;
    std::vector<int> items(100);
    for (int& item : items)
        many.Add(&item);
    // A linear congruential sequence from a fixed seed gives -1, 0 or 1 at random, the same on
    // every run.
    many.Sort(
        [&](void*, void*) { return static_cast<int>((state = state * 1103515245u + 12345u) >> 16) % 3 - 1; });
    // With 100 distinct addresses, a count of 100 and every address found means each item is
    // present exactly once.
    ASSERT_EQ(many.Count(), 100);
    for (int& item : items)
        EXPECT_GE(many.IndexOf(&item), 0);
}
