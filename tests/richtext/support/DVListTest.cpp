/*
 * Checks the owning object list, the integer list and the colour list. Owned objects record their
 * own destruction, so each test can see which objects a call frees and in what order. Other tests
 * read the lists back through Count and the index operator into vectors.
 */
#include "richtext/support/DVList.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/base/Exception.h"

namespace {

// Records the order in which objects are freed.
class TTracked : public TObject {
public:
    // Holds a reference to the caller's vector, so that vector must outlive every tracked object.
    TTracked(int id, std::vector<int>& freed) : FId(id), FFreed(freed) {}
    // Appending the id on destruction is what lets the tests compare the order of frees.
    ~TTracked() override { FFreed.push_back(FId); }

private:
    int FId;
    std::vector<int>& FFreed;
};

// Copies the list through Count and operator[] so that EXPECT_EQ can compare whole contents and
// print them.
std::vector<int32_t> Values(const TDVIntegerList& list)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < list.Count(); ++i)
        values.push_back(list[i]);
    return values;
}

} // namespace

TEST(DVList, ClearFreesInIndexOrder)
{
    std::vector<int> freed;
    TDVList list;
    for (int id = 0; id < 3; ++id)
        list.Add(new TTracked(id, freed));
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(DVList, DeleteFreesAndDeleteNoFreeKeeps)
{
    std::vector<int> freed;
    auto* kept = new TTracked(1, freed);
    {
        TDVList list;
        list.Add(new TTracked(0, freed));
        list.Add(kept);
        list.Add(new TTracked(2, freed));
        // Delete frees the object at the index and removes its slot; the later objects move down,
        // so kept is now at index 0.
        list.Delete(0);
        EXPECT_EQ(freed, (std::vector<int>{0}));
        // DeleteNoFree only drops the pointer, so the test still owns kept and frees it itself
        // after the list is gone.
        list.DeleteNoFree(0);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(freed, (std::vector<int>{0}));
    } // the destructor frees what is left
    EXPECT_EQ(freed, (std::vector<int>{0, 2}));
    delete kept;
    // Deleting from an empty list throws EListError rather than freeing anything.
    EXPECT_THROW(TDVList().Delete(0), EListError);
}

TEST(DVIntegerList, FilledCopiedAndAssigned)
{
    TDVIntegerList filled(3, -7);
    EXPECT_EQ(Values(filled), (std::vector<int32_t>{-7, -7, -7}));
    TDVIntegerList copy(filled);
    copy.SetItem(1, 5);
    EXPECT_EQ(Values(copy), (std::vector<int32_t>{-7, 5, -7}));
    EXPECT_EQ(Values(filled), (std::vector<int32_t>{-7, -7, -7}));
    filled.Assign(copy);
    EXPECT_EQ(Values(filled), (std::vector<int32_t>{-7, 5, -7}));
    // Fill(value, count) replaces the whole contents, so the list shrinks from three items to two
    // zeros; a negative count leaves it empty.
    filled.Fill(0, 2);
    EXPECT_EQ(Values(filled), (std::vector<int32_t>{0, 0}));
    filled.Fill(1, -1);
    EXPECT_EQ(filled.Count(), 0);
}

TEST(DVIntegerList, AddUniqueFindsZeroAndNegatives)
{
    TDVIntegerList list;
    // AddUnique returns the index of an equal item if there is one, otherwise the index of the new
    // item; zero and negatives are ordinary values here.
    EXPECT_EQ(list.AddUnique(0), 0);
    EXPECT_EQ(list.AddUnique(-1), 1);
    EXPECT_EQ(list.AddUnique(0), 0);
    EXPECT_EQ(list.AddUnique(-1), 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(DVIntegerList, SortAscendingHandlesTheWholeRange)
{
    // A subtraction A - B would overflow for these and misorder them.
    TDVIntegerList list;
    for (int32_t v : {INT_MAX, 3, INT_MIN, -1, 0, INT_MIN + 1})
        list.Add(v);
    list.SortAscending();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{INT_MIN, INT_MIN + 1, -1, 0, 3, INT_MAX}));
}

TEST(DVColorList, EachColorOnceAndNeverNone)
{
    TDVColorList list;
    EXPECT_EQ(list.AddUniqueColor(clRed), 0);
    // clNone is never stored; the call returns -1 and the count stays unchanged.
    EXPECT_EQ(list.AddUniqueColor(clNone), -1);
    EXPECT_EQ(list.AddUniqueColor(clWindowText), 1);
    EXPECT_EQ(list.AddUniqueColor(clRed), 0);
    EXPECT_EQ(list.Count(), 2);
}
