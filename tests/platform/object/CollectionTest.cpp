/*
 * Tests the collection of owned items. Adding, inserting, moving and deleting keep indexes in
 * step, IDs are never reused, notifications wait for the outermost EndUpdate, Assign copies items
 * deeply, and items report their owner's name path. The sample collection records each notified
 * item in Updates, with null when no single item is named.
 */
#include <gtest/gtest.h>

#include "platform/object/Collection.h"
#include "tests/platform/object/TestClasses.h"

namespace {

TSampleItem* AddItem(TSampleItems& Items, const std::string& Caption)
{
    // Add creates an item of the collection's item class, TSampleItem as checked below, so the
    // cast holds.
    auto* item = static_cast<TSampleItem*>(Items.Add());
    item->Caption = Caption;
    return item;
}

std::vector<std::string> Captions(const TSampleItems& Items)
{
    std::vector<std::string> result;
    for (int32_t i = 0; i < Items.Count(); ++i)
        result.push_back(Items.Item(i)->Caption);
    return result;
}

} // namespace

TEST(Collection, AddInsertDeleteAndIndex)
{
    TSampleItems items;
    AddItem(items, "a");
    AddItem(items, "c");
    // Insert(1) puts the new item before "c", which moves to index 2.
    auto* b = static_cast<TSampleItem*>(items.Insert(1));
    b->Caption = "b";
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(b->Collection(), &items);
    EXPECT_EQ(items.ItemClass(), TSampleItem::StaticClass());

    b->SetIndex(2);
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"a", "c", "b"}));
    // With three items the last index is 2, so 3 is refused.
    EXPECT_THROW(b->SetIndex(3), EListError);

    items.Delete(0);
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"c", "b"}));
    delete items.Item(0); // freeing an item takes it out
    EXPECT_EQ(Captions(items), (std::vector<std::string>{"b"}));

    try {
        items.Items(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    // Only one item is left, so inserting at 3, past the end, fails.
    EXPECT_THROW(items.Insert(3), EListError);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

TEST(Collection, IdsStayWithTheirItems)
{
    TSampleItems items;
    auto* a = AddItem(items, "a");
    auto* b = AddItem(items, "b");
    // An ID stays with its item instead of following the index, so deleting "a" must not hand its
    // ID to "c".
    const int32_t idOfA = a->ID();
    EXPECT_NE(idOfA, b->ID());
    items.Delete(0);
    auto* c = AddItem(items, "c");
    EXPECT_NE(c->ID(), idOfA);
    EXPECT_EQ(items.FindItemID(b->ID()), b);
    EXPECT_EQ(items.FindItemID(12345), nullptr);
}

TEST(Collection, UpdatesWaitForTheLastEndUpdate)
{
    TSampleItems items;
    AddItem(items, "a");
    // A single Add outside an update sends one notification with null.
    EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{nullptr}));
    items.Updates.clear();

    items.BeginUpdate();
    items.BeginUpdate();
    AddItem(items, "b");
    // Nested BeginUpdate calls hold notifications back. The first EndUpdate still leaves one level
    // open, and only the last one sends a single null notification covering both changes.
    items.Delete(0);
    items.EndUpdate();
    EXPECT_TRUE(items.Updates.empty());
    items.EndUpdate();
    EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{nullptr}));
}

TEST(Collection, ItemChangesNameTheItem)
{
    TSampleItems items;
    auto* a = AddItem(items, "a");
    items.Updates.clear();
    a->SetDisplayName("x");
    // Changing one item's display name sends a notification naming that item.
    EXPECT_EQ(items.Updates, (std::vector<TCollectionItem*>{a}));
}

TEST(Collection, AssignCopiesItemsAndSurvivesSelfAssignment)
{
    TSampleItems source, target;
    AddItem(source, "a")->Border.Width = 4;
    AddItem(source, "b");
    AddItem(target, "old");
    // Assign removes the old item and copies each source item, nested values such as Border.Width
    // included, into new objects.
    target.Assign(&source);
    EXPECT_EQ(Captions(target), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(target.Item(0)->Border.Width, 4);
    EXPECT_NE(target.Item(0), source.Item(0));

    // Assigning a collection to itself must keep its items instead of clearing them before the
    // copy.
    target.Assign(&target);
    EXPECT_EQ(Captions(target), (std::vector<std::string>{"a", "b"}));

    TBorder border;
    // A source that is not a collection is refused with EConvertError.
    EXPECT_THROW(target.Assign(&border), EConvertError);
}

TEST(Collection, DisplayNameAndNamePath)
{
    TSample owner(nullptr);
    owner.SetName("Sample1");
    auto* item = AddItem(owner.Items, "");
    // With no caption, the display name falls back to the item's class name.
    EXPECT_EQ(item->DisplayName(), "TSampleItem");
    item->Caption = "First";
    EXPECT_EQ(item->DisplayName(), "First");
    EXPECT_EQ(owner.Items.Owner(), &owner);
    // The name path joins the owner's name, the collection property and the item's index.
    EXPECT_EQ(item->GetNamePath(), "Sample1.Items[0]");
}

TEST(Collection, ItemMovedToAnotherCollection)
{
    TSampleItems a, b;
    auto* item = AddItem(a, "x");
    // SetCollection takes the item out of its old collection and adds it to the new one.
    item->SetCollection(&b);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(item->Collection(), &b);
}
