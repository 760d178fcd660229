/*
 * Tests the list of tree node pointers on its own: how its capacity grows, the list errors it
 * raises for bad indices, counts and capacities, inserting, moving, removing and sorting, and a
 * sort whose comparison contradicts itself. No node is ever dereferenced, so Fake makes distinct
 * pointer values from integers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "controls/TreeEx.h"
#include "controls/TreeNodeList.h"

namespace {

TTreeExNode* Fake(intptr_t N)
{
    // Multiples of 16 keep the fake pointers aligned and in the same order as N.
    return reinterpret_cast<TTreeExNode*>(N * 16);
}

} // namespace

TEST(TreeNodeList, GrowsByFourThenSixteenThenAQuarter)
{
    TTreeNodeList list;
    std::vector<int32_t> capacities;
    int32_t last = 0;
    for (int32_t i = 0; i < 130; ++i) {
        list.Add(Fake(i + 1));
        if (list.Capacity() != last) {
            last = list.Capacity();
            capacities.push_back(last);
        }
    }
    // Capacity grows by 4 up to 8, by 16 up to 64, then by a quarter rounded down: 76 + 19 = 95,
    // 95 + 23 = 118, 118 + 29 = 147.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

TEST(TreeNodeList, RaisesTheListErrorsOfTheClassLibrary)
{
    TTreeNodeList list;
    list.Add(Fake(1));
    list.Add(Fake(2));
    struct Case {
        std::function<void()> Call;
        const char* Message;
    };
    for (const auto& [call, message] :
         std::initializer_list<Case>{{[&] { list.Items(2); }, "List index out of bounds (2)"},
                                     {[&] { list.Items(-1); }, "List index out of bounds (-1)"},
                                     {[&] { list.Delete(5); }, "List index out of bounds (5)"},
                                     {[&] { list.Insert(3, nullptr); }, "List index out of bounds (3)"},
                                     {[&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
                                     {[&] { list.SetCount(-1); }, "List count out of bounds (-1)"}}) {
        try {
            call();
            ADD_FAILURE() << message;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    // None of the refused calls changed the list.
    EXPECT_EQ(list.Count(), 2);
}

TEST(TreeNodeList, InsertsMovesRemovesAndSorts)
{
    TTreeNodeList list;
    for (intptr_t n : {5, 3, 9, 1, 7, 3})
        list.Add(Fake(n));
    list.Insert(0, Fake(4));
    // After the insert the list is 4 5 3 9 1 7 3. Moving index 0 to 6 gives 5 3 9 1 7 3 4, and
    // Remove then returns the index that 9 had.
    list.Move(0, 6);
    EXPECT_EQ(list.IndexOf(Fake(4)), 6);
    EXPECT_EQ(list.Remove(Fake(9)), 2);
    EXPECT_EQ(list.Remove(Fake(42)), -1);
    list.Sort([](TTreeExNode* A, TTreeExNode* B) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(A) - reinterpret_cast<intptr_t>(B));
    });
    std::vector<TTreeExNode*> sorted;
    for (int32_t i = 0; i < list.Count(); ++i)
        sorted.push_back(list[i]);
    EXPECT_EQ(sorted, (std::vector<TTreeExNode*>{Fake(1), Fake(3), Fake(3), Fake(4), Fake(5), Fake(7)}));
}

TEST(TreeNodeList, SortingWithAComparisonThatContradictsItselfStaysInside)
{
    TTreeNodeList list;
    for (intptr_t n = 1; n <= 200; ++n)
        list.Add(Fake(n));
    int32_t calls = 0;
    // Successive calls return 0, 1, -1 and repeat, so the order the sort sees is inconsistent; the
    // list must still hold all 200 pointers.
    list.Sort([&calls](TTreeExNode*, TTreeExNode*) { return (++calls % 3) - 1; });
    EXPECT_EQ(list.Count(), 200);
}
