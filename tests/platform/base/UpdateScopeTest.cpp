#include "platform/base/UpdateScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts its update brackets; EndUpdate raises when told to, as a list's change event may.
struct TCountingList {
    int Depth = 0;
    int Ended = 0;
    bool RaiseOnEnd = false;
    void BeginUpdate() { ++Depth; }
    void EndUpdate()
    {
        --Depth;
        ++Ended;
        if (RaiseOnEnd)
            throw std::runtime_error("end");
    }
};

} // namespace

TEST(UpdateScope, EndsTheUpdateOnEveryWayOut)
{
    TCountingList list;
    {
        TUpdateScope update(list);
        EXPECT_EQ(list.Depth, 1);
    }
    EXPECT_EQ(list.Depth, 0);
    EXPECT_THROW(
        {
            TUpdateScope update(list);
            throw std::logic_error("body");
        },
        std::logic_error);
    EXPECT_EQ(list.Depth, 0);
    EXPECT_EQ(list.Ended, 2);
}

TEST(UpdateScope, AnErrorOfEndUpdatePassesUnlessAnotherIsOnItsWay)
{
    TCountingList list;
    list.RaiseOnEnd = true;
    EXPECT_THROW({ TUpdateScope update(list); }, std::runtime_error);
    // The body's error is the one reported; the update still ends.
    EXPECT_THROW(
        {
            TUpdateScope update(list);
            throw std::logic_error("body");
        },
        std::logic_error);
    EXPECT_EQ(list.Depth, 0);
}
