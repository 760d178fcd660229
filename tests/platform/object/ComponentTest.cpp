/*
 * Exercises the ownership tree of TComponent. An owner frees the components it owns when it is
 * destroyed, a deleted component drops out of its owner's list, and names are checked as
 * identifiers that are unique among one owner's components regardless of case. Free notifications
 * let one component hear of another's destruction and clear its reference to it. Owned components
 * are made with raw new and handed to an owner, which frees them from then on. TLogged and TSample
 * record events as strings, so the tests can compare orders directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "tests/platform/object/TestClasses.h"

namespace {

// Records its destruction in a shared log.
class TLogged : public TComponent {
    QVX_CLASS(TLogged, TComponent)
public:
    // Log is held by reference, so the vector must outlive every TLogged that writes to it; the
    // test declares it before the owner's scope.
    TLogged(TComponent* AOwner, std::string Label, std::vector<std::string>& Log)
        : TComponent(AOwner), FLabel(std::move(Label)), FLog(Log)
    {
    }
    // The label is pushed at the start of destruction, before the TComponent base destructor runs,
    // so a component's label comes before those of the components it owns.
    ~TLogged() override { FLog.push_back(FLabel); }

private:
    std::string FLabel;
    std::vector<std::string>& FLog;
};

} // namespace

TEST(Component, OwnerFreesItsComponentsLastInsertedFirst)
{
    std::vector<std::string> log;
    {
        auto owner = std::make_unique<TComponent>(nullptr);
        new TLogged(owner.get(), "a", log);
        // b owns b1, so b1 is freed by b and not directly by owner.
        auto* b = new TLogged(owner.get(), "b", log);
        new TLogged(b, "b1", log);
        // Inserted as a, b, c and freed last-first, the log reads c, then b, then b1 (freed by b
        // after b has logged), then a.
        new TLogged(owner.get(), "c", log);
        // ComponentCount counts only direct components: a, b and c, not b1.
        EXPECT_EQ(owner->ComponentCount(), 3);
    }
    // A component's own destructor runs before it frees what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "b1", "a"}));
}

TEST(Component, FreedComponentLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    // Deleting an owned component takes it out of its owner's list, so b moves from index 1 to 0
    // and the owner later frees only b.
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->ComponentIndex(), 0);
    // An index past the end throws EListError rather than returning null.
    EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Component, NamesAreIdentifiersUniqueAmongTheOwnersComponents)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Panel2");
    // Lookup ignores case, so "PANEL2" finds "Panel2"; an empty name finds nothing.
    EXPECT_EQ(owner.FindComponent("PANEL2"), a);
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    try {
        // A sibling's name differing only in case counts as a clash, and the message quotes the
        // name as it was given.
        b->SetName("panel2");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named panel2 already exists");
    }
    // A component may change the case of its own name.
    a->SetName("PANEL2");
    EXPECT_EQ(a->Name(), "PANEL2");

    // Each string breaks the identifier rule in its own way: a leading digit, a space, a hyphen or
    // a dot.
    for (const char* bad : {"2Panel", "Panel 2", "Pa-nel", "Panel.Two"}) {
        try {
            b->SetName(bad);
            FAIL() << bad;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid component name");
        }
    }
    // Underscores are accepted anywhere, including first, and the empty name is allowed, so a name
    // can be cleared.
    b->SetName("_Panel_3");
    b->SetName("");
    EXPECT_EQ(b->Name(), "");
}

TEST(Component, InsertingANameClashIntoAnotherOwnerIsRefused)
{
    TComponent first(nullptr), second(nullptr);
    auto* a = new TComponent(&first);
    auto* b = new TComponent(&second);
    a->SetName("Same");
    b->SetName("Same");
    // The clash is checked against the new owner's components before anything moves, so b is still
    // with second after the refusal.
    EXPECT_THROW(first.InsertComponent(b), EComponentError);
    EXPECT_EQ(b->Owner(), &second);
    b->SetName("Other");
    // Once the clash is gone, InsertComponent moves b out of second's list and into first's.
    first.InsertComponent(b);
    EXPECT_EQ(b->Owner(), &first);
    EXPECT_EQ(second.ComponentCount(), 0);
}

TEST(Component, OwnedComponentsHearOfInsertsAndRemovals)
{
    TComponent owner(nullptr);
    auto* watcher = new TSample(&owner);
    auto* other = new TComponent(&owner);
    other->SetName("Other");
    // other is inserted before it has a name, giving "insert " with nothing after it, and is named
    // before it is deleted, giving "remove Other".
    delete other;
    // The watcher's own insertion happened while it was still being built.
    EXPECT_EQ(watcher->Notifications, (std::vector<std::string>{"insert ", "remove Other"}));
}

TEST(Component, FreeNotificationDropsTheReference)
{
    auto form1 = std::make_unique<TComponent>(nullptr);
    auto form2 = std::make_unique<TComponent>(nullptr);
    auto* watcher = new TSample(form1.get());
    auto* target = new TSample(form2.get());
    target->SetName("Target");
    // The watcher and the target have different owners, so only free notification can tell the
    // watcher that the target has gone.
    watcher->SetBuddy(target);
    EXPECT_EQ(watcher->Buddy(), target);

    form2.reset(); // frees target
    // The target's destruction reaches the watcher, which clears Buddy and records the removal.
    EXPECT_EQ(watcher->Buddy(), nullptr);
    EXPECT_EQ(watcher->Notifications.back(), "remove Target");
}

TEST(Component, WatcherFreedFirstIsForgottenByTheTarget)
{
    auto target = std::make_unique<TSample>(nullptr);
    {
        auto watcher = std::make_unique<TSample>(nullptr);
        // The watcher is destroyed at the end of this scope while the target still refers to it,
        // so its destruction has to remove it from the target's notification list.
        watcher->SetBuddy(target.get());
    }
    // Freeing the target now must not reach the freed watcher (the sanitizers would tell).
    target.reset();
}

TEST(Component, RemoveFreeNotificationStopsTheNews)
{
    auto target = std::make_unique<TSample>(nullptr);
    TSample watcher(nullptr);
    target->FreeNotification(&watcher);
    // Removing the registration again means the target's destruction sends the watcher nothing.
    target->RemoveFreeNotification(&watcher);
    target.reset();
    EXPECT_TRUE(watcher.Notifications.empty());
}

TEST(Component, SiblingsWatchingEachOtherSurviveTheirOwnersEnd)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* first = new TSample(owner.get());
    auto* second = new TSample(owner.get());
    auto* outsider = new TSample(nullptr);
    std::unique_ptr<TSample> keep(outsider);
    // first watches its sibling second, and outsider, which has no owner, watches first; when
    // owner is destroyed both siblings go while each may still refer to the other.
    first->SetBuddy(second);
    outsider->SetBuddy(first);
    owner.reset();
    EXPECT_EQ(outsider->Buddy(), nullptr);
}

TEST(Component, StateAndDesigning)
{
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    // A new component starts with an empty state set.
    EXPECT_TRUE(owner.ComponentState().Empty());
    // SetDesigning(true) also marks the components the owner holds.
    owner.SetDesigning(true);
    EXPECT_TRUE(owner.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
    // With false as the second argument, only the owner changes, so the child keeps csDesigning.
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
    // Destroying marks the owned components with csDestroying as well.
    owner.Destroying();
    EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
}

TEST(Component, ComponentIndexMovesWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    auto* c = new TComponent(&owner);
    // Moving c to index 0 shifts a and b up by one and keeps their relative order.
    c->SetComponentIndex(0);
    EXPECT_EQ(owner.Components(0), c);
    EXPECT_EQ(owner.Components(1), a);
    EXPECT_EQ(owner.Components(2), b);
    // A component without an owner reports index -1.
    EXPECT_EQ(TComponent(nullptr).ComponentIndex(), -1);
}

TEST(Component, TagAndNamePath)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Edit1");
    a->SetTag(-4);
    EXPECT_EQ(a->Tag(), -4);
    EXPECT_EQ(a->GetNamePath(), "Edit1");
}
