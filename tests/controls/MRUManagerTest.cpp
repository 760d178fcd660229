/*
 * Tests the recent-list manager: a capped list of names with user data per entry, kept newest
 * first in insert mode or oldest first in append mode. It mirrors itself as numbered menu items
 * and saves itself through a form placement's ini file. MRUManagerTest gives each test a form that
 * owns a manager and an empty menu item, so freeing the form frees both. MRUStorageTest points
 * QVX_CONFIG_HOME at a fresh temporary directory and builds windows whose placement is inactive,
 * so saving and restoring happen only when a test calls them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/MRUManager.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/IniFile.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

namespace {

// Copies the entries in list order so that whole lists can be compared at once.
std::vector<std::string> Entries(const TMRUManager& Manager)
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < Manager.Strings()->Count(); ++i)
        entries.push_back(Manager.Strings()->Get(i));
    return entries;
}

std::vector<std::string> Captions(const TMenuItem& Menu)
{
    std::vector<std::string> captions;
    for (int32_t i = 0; i < Menu.Count(); ++i)
        captions.push_back(Menu.Items(i)->Caption());
    return captions;
}

class MRUManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is the owner given to the manager and the menu item, so both go when the unique
        // pointer frees the form.
        Form = std::make_unique<TForm>(nullptr);
        Manager = new TMRUManager(Form.get());
        Manager->SetName("MRUManager1");
        Recent = new TMenuItem(Form.get());
        Recent->SetCaption("Poslední otevřené"_cp1250);
    }

    std::unique_ptr<TForm> Form;
    TMRUManager* Manager = nullptr;
    TMenuItem* Recent = nullptr;
};

TEST_F(MRUManagerTest, AddingKeepsNewestFirstWithoutDuplicatesAndCutsToCapacity)
{
    // Eleven adds into a capacity of ten: db1, the oldest, is cut, and db11 leads.
    for (int i = 1; i <= 11; ++i)
        Manager->Add("db" + std::to_string(i), i);
    EXPECT_EQ(Manager->Strings()->Count(), 10);
    EXPECT_EQ(Entries(*Manager).front(), "db11");
    EXPECT_EQ(Entries(*Manager).back(), "db2"); // the oldest went

    // Re-adding a name already present moves it to the front without growing the list and takes
    // the new user data.
    Manager->Add("db5", 50);
    EXPECT_EQ(Manager->Strings()->Count(), 10);
    EXPECT_EQ(Entries(*Manager).front(), "db5");
    EXPECT_EQ(Manager->Strings()->UserData(0), 50);

    // The same name in other letter case replaces the entry's text and user data.
    Manager->Add("DB5", 7);
    EXPECT_EQ(Manager->Strings()->Count(), 10);
    EXPECT_EQ(Entries(*Manager).front(), "DB5");
    EXPECT_EQ(Manager->Strings()->UserData(0), 7);

    // Lowering the capacity cuts from the tail and keeps the three newest. A capacity of zero is
    // raised to one.
    Manager->SetCapacity(3);
    EXPECT_EQ(Entries(*Manager), (std::vector<std::string>{"DB5", "db11", "db10"}));
    Manager->SetCapacity(0);
    EXPECT_EQ(Manager->Capacity(), 1);
}

TEST_F(MRUManagerTest, AppendModeAddsLastAndCutsFromTheFront)
{
    // In append mode new names go to the end and the oldest are cut from the front. Re-adding "b"
    // moves it to the end.
    Manager->SetMode(rmAppend);
    Manager->SetCapacity(3);
    for (const char* name : {"a", "b", "c", "d"})
        Manager->Add(name, 0);
    EXPECT_EQ(Entries(*Manager), (std::vector<std::string>{"b", "c", "d"}));
    Manager->Add("b", 0);
    EXPECT_EQ(Entries(*Manager), (std::vector<std::string>{"c", "d", "b"}));
}

TEST_F(MRUManagerTest, AddingAndAssigningAListKeepsItsOrder)
{
    // User data travels as each entry's object pointer, here the numbers 1 to 4.
    TStringList given;
    for (int i = 1; i <= 4; ++i)
        given.AddObject("db" + std::to_string(i), reinterpret_cast<TObjectPtr>(static_cast<intptr_t>(i)));
    struct Case {
        TRecentMode Mode;
        bool Assign;
        std::vector<std::string> Expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             // The first three of the list, in its order, in front of the old entry or after it; the
             // old entry is cut as adding one by one would cut it.
             {rmInsert, false, {"db1", "db2", "db3"}},
             {rmAppend, false, {"db1", "db2", "db3"}},
             {rmInsert, true, {"db1", "db2", "db3"}},
             {rmAppend, true, {"db1", "db2", "db3"}},
         }) {
        // With capacity three and one old entry, every case keeps only db1, db2 and db3 in list
        // order, and db1 keeps its user data 1.
        TRecentStrings recent;
        recent.SetMaxSize(3);
        recent.SetMode(c.Mode);
        recent.AddRecent("old", 9);
        if (c.Assign)
            recent.Assign(given);
        else
            recent.AddStrings(given);
        std::vector<std::string> entries;
        for (int32_t i = 0; i < recent.Count(); ++i)
            entries.push_back(recent.Get(i));
        EXPECT_EQ(entries, c.Expected) << c.Mode << c.Assign;
        EXPECT_EQ(recent.UserData(0), 1) << c.Mode << c.Assign;
    }

    // With room, the added entries go in front of the old ones in insert mode, after them in append.
    for (const TRecentMode mode : {rmInsert, rmAppend}) {
        TRecentStrings recent;
        recent.SetMode(mode);
        recent.AddRecent("old", 9);
        TStringList two;
        two.Add("a");
        two.Add("b");
        recent.AddStrings(two);
        std::vector<std::string> entries;
        for (int32_t i = 0; i < recent.Count(); ++i)
            entries.push_back(recent.Get(i));
        EXPECT_EQ(entries, mode == rmInsert ? (std::vector<std::string>{"a", "b", "old"})
                                            : (std::vector<std::string>{"old", "a", "b"}));
    }
}

TEST_F(MRUManagerTest, EveryChangeIsReportedOnce)
{
    int changes = 0;
    // Two new names, the re-add of "a" and the removal of "b" count once each. Removing the absent
    // "nic" counts nothing, giving four.
    Manager->OnChange = [&](TObject*) { ++changes; };
    Manager->Add("a", 1);
    Manager->Add("b", 2);
    Manager->Add("a", 1);
    Manager->Remove("b");
    Manager->Remove("nic");
    EXPECT_EQ(changes, 4);
}

TEST_F(MRUManagerTest, TheMenuShowsNumberedEntriesAfterASeparator)
{
    auto* own = new TMenuItem(Form.get());
    own->SetCaption("Vlastní"_cp1250);
    Recent->Add(own);
    // With adSpace the accelerator and the name are joined by a space, as in "&1 db1".
    Manager->SetAccelDelimiter(adSpace);
    Manager->SetRecentMenu(Recent);
    // Adding db12 down to db1 leaves db1 first. The capacity of ten cuts db11 and db12.
    for (int i = 12; i >= 1; --i)
        Manager->Add("db" + std::to_string(i), i);
    const std::vector<std::string> captions = Captions(*Recent);
    ASSERT_EQ(captions.size(), 12u); // the own item, a separator and ten entries
    EXPECT_EQ(captions[0], "Vlastní"_cp1250);
    EXPECT_EQ(captions[1], "-");
    EXPECT_EQ(captions[2], "&1 db1");
    EXPECT_EQ(captions[10], "&9 db9");
    // From the tenth entry on, the accelerator continues with letters after the digit 9.
    EXPECT_EQ(captions[11], "&A db10");
    EXPECT_TRUE(Recent->Enabled());

    // Each rebuild replaces the manager's items only.
    Manager->Add("db3", 3);
    // Still twelve: the own item and the separator stay, and the re-added db3 takes the first
    // numbered slot.
    EXPECT_EQ(Recent->Count(), 12);
    EXPECT_EQ(Recent->Items(2)->Caption(), "&1 db3");
}

TEST_F(MRUManagerTest, AcceleratorsSeparatorsHintsAndEnabling)
{
    struct Case {
        int32_t K;
        std::string Prefix;
    };
    // 1 to 9 give digits, 10 to 35 give A to Z, and 100 still gets an accelerator character. 101
    // gets a space with no accelerator.
    for (const Case& c :
         std::vector<Case>{{1, "&1"}, {9, "&9"}, {10, "&A"}, {35, "&Z"}, {100, "&›"_cp1250}, {101, " "}})
        EXPECT_EQ(RecentAccelPrefix(c.K), c.Prefix) << c.K;

    Manager->SetRecentMenu(Recent);
    // An empty list leaves the menu disabled.
    EXPECT_FALSE(Recent->Enabled());
    // A separate size of 2 puts a separator after every second entry. With accelerators off, the
    // captions are bare names.
    Manager->SetSeparateSize(2);
    Manager->SetShowAccelChar(false);
    // Text after a bar in the caption becomes the item's hint, as the hint of item 0 shows.
    Manager->OnGetItemData = [](TObject*, std::string& Caption, TShortCut&, int32_t UserData) {
        Caption += "|Databáze č. "_cp1250 + std::to_string(UserData);
    };
    for (int i = 3; i >= 1; --i)
        Manager->Add("db" + std::to_string(i), i);
    EXPECT_EQ(Captions(*Recent), (std::vector<std::string>{"db1", "db2", "-", "db3"}));
    EXPECT_EQ(Recent->Items(0)->Hint(), "Databáze č. 1"_cp1250);
    EXPECT_TRUE(Recent->Enabled());
    // Clear removes every generated item and disables the menu again.
    Manager->Clear();
    EXPECT_EQ(Recent->Count(), 0);
    EXPECT_FALSE(Recent->Enabled());
}

TEST_F(MRUManagerTest, AClickHandsTheEntryOverAndRemoveOnSelectTakesItAlsoAfterAnError)
{
    Manager->SetRecentMenu(Recent);
    Manager->Add("Sklad", 7);
    Manager->Add("Hala", 3);
    std::string seen;
    Manager->OnClick = [&](TObject*, const std::string& Name, const std::string& Caption, int32_t UserData) {
        seen = Name + "|" + Caption + "|" + std::to_string(UserData);
    };
    // Items(1) is Sklad because Hala was added last. OnClick gets the bare name, the caption with
    // a tab after the accelerator, and the user data.
    Recent->Items(1)->Click();
    EXPECT_EQ(seen, "Sklad|&2\tSklad|7");
    EXPECT_EQ(Manager->Strings()->Count(), 2);

    // With RemoveOnSelect the clicked Hala is removed even though the handler throws, and the
    // exception still reaches the caller.
    Manager->SetRemoveOnSelect(true);
    Manager->OnClick = [](TObject*, const std::string&, const std::string&, int32_t) {
        throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(Recent->Items(0)->Click(), std::runtime_error);
    EXPECT_EQ(Entries(*Manager), std::vector<std::string>{"Sklad"});
}

TEST_F(MRUManagerTest, FreeingTheRecentMenuClearsTheLink)
{
    Manager->SetRecentMenu(Recent);
    Manager->Add("a", 1);
    // Freeing the menu item must clear the manager's link and its list of created items. Later
    // adds change only the list.
    delete Recent;
    Recent = nullptr;
    EXPECT_EQ(Manager->RecentMenu(), nullptr);
    EXPECT_TRUE(Manager->MenuItems().empty());
    Manager->Add("b", 2); // nothing to rebuild, nothing breaks
    EXPECT_EQ(Manager->Strings()->Count(), 2);
}

class MRUStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's to make a unique directory. The environment variable is
        // overwritten with its path, and TearDown removes the whole tree.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-mru-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        ::setenv("QVX_CONFIG_HOME", FRoot.c_str(), 1);
        IniName = (FRoot / "recent.ini").string();
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    struct TWindow {
        std::unique_ptr<TForm> Form;
        TFormPlacement* Placement;
        TMRUManager* Manager;
    };
    TWindow NewWindow()
    {
        // The form owns the placement and the manager, so the struct keeps only raw pointers and
        // the form frees them.
        TWindow window{std::make_unique<TForm>(nullptr), nullptr, nullptr};
        window.Placement = new TFormPlacement(window.Form.get());
        window.Placement->SetIniFileName(IniName);
        window.Placement->SetActive(false); // saved and restored by the test, not by showing
        window.Manager = new TMRUManager(window.Form.get());
        window.Manager->SetName("MRUManager1");
        // The manager saves and restores through this placement, under its own section inside the
        // form's.
        window.Manager->SetIniStorage(window.Placement);
        return window;
    }

    std::filesystem::path FRoot;
    std::string IniName;
};

// Entries are written as Item_N and User_N in list order. A user data of zero writes no User key,
// and restoring reads it back as zero.
TEST_F(MRUStorageTest, TheListIsStoredWithItsOrderAndZeroUserDataHasNoKey)
{
    {
        TWindow window = NewWindow();
        window.Manager->Add("Třetí"_cp1250, 3);
        window.Manager->Add("Nultá"_cp1250, 0);
        window.Manager->Add("Druhá"_cp1250, 2);
        window.Placement->SaveFormPlacement();
    }
    TIniFile ini(IniName);
    // The form's section, then the list's own: its form's class name and its name.
    const std::string section = "TForm\\TForm.MRUManager1";
    EXPECT_EQ(ini.ReadString(section, "Item_0", ""), "Druhá"_cp1250);
    EXPECT_EQ(ini.ReadString(section, "User_0", ""), "2");
    EXPECT_EQ(ini.ReadString(section, "Item_1", ""), "Nultá"_cp1250);
    EXPECT_FALSE(ini.ValueExists(section, "User_1"));

    TWindow window = NewWindow();
    window.Manager->Add("Stará"_cp1250, 9); // the stored list replaces it
    // Restoring replaces the entry already present and leaves the mode at insert.
    window.Placement->RestoreFormPlacement();
    EXPECT_EQ(Entries(*window.Manager),
              (std::vector<std::string>{"Druhá"_cp1250, "Nultá"_cp1250, "Třetí"_cp1250}));
    EXPECT_EQ(window.Manager->Strings()->UserData(1), 0);
    EXPECT_EQ(window.Manager->Strings()->UserData(2), 3);
    EXPECT_EQ(window.Manager->Mode(), rmInsert);
}

} // namespace
