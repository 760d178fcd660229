/*
 * Tests that an item's string tag and checkpoint survive insertion, deletion, undo, copying, and a
 * DVF save and load. Alongside, they count the entries in the shared TDVItemExtras store. SetUp
 * records the store's count after the base fixture has run, and Entries() reports only what was
 * added since. That way entries made elsewhere do not disturb the counts. One entry per item
 * carrying extras is expected, so a copy adds one and freeing or clearing items removes theirs.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVItemExtras.h"
#include "richtext/core/ItemRegistry.h"
#include "tests/richtext/edit/UndoTestSupport.h"

namespace {

// A document with string tags; counts the entries of the store of item extras its items make.
class ItemExtras : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // String tags are switched on before any item is made, so TDVTag::String values are kept
        // as text.
        View->SetOptions(View->Options() + dvoTagsArePChars);
        Baseline = TDVItemExtras::Instance().Count();
    }

    size_t Entries() const { return TDVItemExtras::Instance().Count() - Baseline; }

    // A text item tagged Tag carrying a checkpoint named Name.
    TCustomDVItemInfo* TaggedItem(const std::string& Tag, const std::string& Name)
    {
        auto* Item = new TDVTextItemInfo(&Data());
        Item->SetItemTag(TDVTag::String(Tag));
        auto* CP = new TDVCPInfo();
        CP->CPName = Name;
        Item->SetCheckpoint(CP);
        return Item;
    }

    size_t Baseline = 0;
};

void ExpectExtras(const TCustomDVItemInfo& Item, const std::string& Tag, const std::string& Name)
{
    ASSERT_TRUE(Item.ItemTag().Text.has_value());
    EXPECT_EQ(*Item.ItemTag().Text, Tag);
    ASSERT_NE(Item.Checkpoint(), nullptr);
    EXPECT_EQ(Item.Checkpoint()->CPName, Name);
    // The checkpoint must point back at the item that holds it; this is checked after every move,
    // copy and reload.
    EXPECT_EQ(Item.Checkpoint()->CPItem, &Item);
}

} // namespace

TEST_F(ItemExtras, InsertDeleteAndUndoKeepTheTagAndTheCheckpoint)
{
    Load({"one", "two"});
    bool W = false;
    ASSERT_TRUE(Data().BeginUndoSequence(gkInsert, true));
    Data().InsertItem(1, "mid", TaggedItem("link", "mark"), false, W);
    ExpectExtras(*Data().GetItem(1), "link", "mark");
    EXPECT_EQ(Data().CheckpointCount, 1);
    EXPECT_EQ(Entries(), 1u);
    Reformat();
    const std::string Inserted = Dvf();

    ASSERT_TRUE(Data().BeginUndoSequence(gkDelete, true));
    TCustomDVItemInfo* Deleted = Data().GetItem(1);
    // Deleting drops the document's checkpoint count at once, while the item itself is kept for
    // undo.
    Data().DeleteItem(1, W);
    EXPECT_EQ(Data().CheckpointCount, 0);
    // The item waits in the undo list with its tag; its checkpoint waits in the undo record.
    EXPECT_EQ(*Deleted->ItemTag().Text, "link");
    EXPECT_EQ(Deleted->Checkpoint(), nullptr);
    // The deleted item still carries its tag, so its entry stays in the store.
    EXPECT_EQ(Entries(), 1u);

    Undo();
    ASSERT_EQ(Data().GetItem(1), Deleted);
    ExpectExtras(*Data().GetItem(1), "link", "mark");
    EXPECT_EQ(Data().CheckpointCount, 1);
    Reformat();
    // Undo and a reformat give the same DVF as right after the insertion, so nothing of the item
    // or its extras was lost.
    EXPECT_EQ(Dvf(), Inserted);

    // Destroying the form must release every entry, including the one of the item that was held
    // for undo.
    Form.reset();
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ItemExtras, ACopyAndASavedAndLoadedDocumentKeepTheTagAndTheCheckpoint)
{
    // The pending checkpoint is attached to the next item added, "linked", which also gets the
    // checkpoint's own tag.
    Data().AddPendingCheckpoint("mark", true, TDVTag::String("cp tag"));
    Data().AddTextItemWithTag("linked", 0, 0, TDVTag::String("link"));
    Data().AddTextItem("plain", 0, 0);
    EXPECT_EQ(Entries(), 1u);

    std::unique_ptr<TCustomDVItemInfo> Copy = CloneItem(*Data().GetItem(0), &Data(), true);
    EXPECT_EQ(*Copy->ItemTag().Text, "link");
    ASSERT_NE(Copy->Checkpoint(), nullptr);
    // The copy gets a checkpoint object of its own with the same name and tag, and adds a second
    // entry.
    EXPECT_NE(Copy->Checkpoint(), Data().GetItem(0)->Checkpoint());
    EXPECT_EQ(Copy->Checkpoint()->CPName, "mark");
    EXPECT_EQ(*Copy->Checkpoint()->ItemTag.Text, "cp tag");
    EXPECT_EQ(Entries(), 2u);
    // Freeing the copy (with the checkpoint it owns) drops its entry and leaves the source's.
    Copy.reset();
    EXPECT_EQ(Entries(), 1u);
    ExpectExtras(*Data().GetItem(0), "link", "mark");

    const std::string Saved = Dvf();
    // Clear frees every item, so no entry remains before the load.
    Data().Clear();
    EXPECT_EQ(Entries(), 0u);
    TMemoryStream Stream(Saved);
    TColor Color = clNone;
    ASSERT_TRUE(LoadDVF(Data(), Stream, Color));
    ASSERT_EQ(Data().ItemCount(), 2);
    ExpectExtras(*Data().GetItem(0), "link", "mark");
    EXPECT_EQ(*Data().GetItem(0)->Checkpoint()->ItemTag.Text, "cp tag");
    EXPECT_TRUE(Data().GetItem(1)->ItemTag().IsNil());
    EXPECT_EQ(Entries(), 1u);
    // The reloaded document saves to exactly the DVF it came from.
    EXPECT_EQ(Dvf(), Saved);
}
