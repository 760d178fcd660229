/*
 * Tests of the menu classes built over Qt. They check shortcut text in both directions and "&"
 * hotkey parsing. They check how TMainMenu and TPopupMenu items map onto QMenuBar and QMenu
 * actions: order, separators, sub-menus, radio and check state, and icons. They also check that
 * chosen commands run queued after the menu closes, that shortcuts fire from a form, and that
 * pop-ups go through a replaceable hook. The Item helper creates items owned by a component and
 * can log clicks. The fixture supplies that owner and a log, and clears the pop-up hook after
 * every test.
 */
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// The item belongs to Owner and is freed with it. With a Log, each click appends the caption, "&"
// marks included.
TMenuItem* Item(TComponent* Owner, const std::string& Caption, std::vector<std::string>* Log = nullptr)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    if (Log)
        item->OnClick = [Log, Caption](TObject*) { Log->push_back(Caption); };
    return item;
}

TEST(ShortCutText, NamesKeysWithModifiersInTheClassLibraryOrder)
{
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    // Every case is checked as text. All cases except scNone and the numeric-pad 5 are also parsed
    // back and must give the same value.
    for (auto [shortCut, text] : std::initializer_list<Case>{
             {ShortCut('S', {ssCtrl}), "Ctrl+S"},
             {VK_DELETE, "Del"},
             {static_cast<TShortCut>(VK_F2 | scShift), "Shift+F2"},
             {static_cast<TShortCut>(VK_INSERT | scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+Ins"},
             {VK_RETURN, "Enter"},
             {static_cast<TShortCut>(VK_NUMPAD5 | scCtrl), "Ctrl+5"},
             {static_cast<TShortCut>(VK_F12 | scAlt), "Alt+F12"},
             {scNone, ""}}) {
        EXPECT_EQ(ShortCutToText(shortCut), text) << text;
        if (shortCut != scNone && shortCut != static_cast<TShortCut>(VK_NUMPAD5 | scCtrl)) {
            EXPECT_EQ(TextToShortCut(text), shortCut) << text;
        }
    }
    // Parsing ignores case. A modifier with no key, an unknown modifier name, or a key code
    // ShortCut does not accept all give scNone.
    EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', {ssCtrl}));
    EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
    EXPECT_EQ(TextToShortCut("Hyper+X"), scNone);
    EXPECT_EQ(ShortCut(0x1234, {}), scNone);
}

TEST(Hotkeys, AmpersandMarksTheAcceleratorAndDoubledItIsLiteral)
{
    struct Case {
        const char* caption;
        const char* stripped;
        char hotkey;
    };
    // A doubled "&" is a literal ampersand, so "&&&Konec" gives "&Konec" with K as its mark. The
    // hotkey comes back upper-case, as with Ž from "Ulo&žit". A lone "&" at the end is dropped and
    // gives no hotkey.
    for (auto [caption, stripped, hotkey] :
         std::initializer_list<Case>{{"&Soubor", "Soubor", 'S'},
                                     {"Tisk && náhled"_cp1250, "Tisk & náhled"_cp1250, 0},
                                     {"&&&Konec", "&Konec", 'K'},
                                     {"Ulo&žit"_cp1250, "Uložit"_cp1250, "Ž"_cp1250[0]},
                                     {"&", "", 0},
                                     {"", "", 0}}) {
        EXPECT_EQ(StripHotkey(caption), stripped) << caption;
        EXPECT_EQ(GetHotkey(caption), hotkey) << caption;
    }
    // IsAccel ignores case: both 's' and 'S' match the mark of "&Soubor".
    EXPECT_TRUE(IsAccel('S', "&Soubor"));
    EXPECT_TRUE(IsAccel('s', "&Soubor"));
    EXPECT_FALSE(IsAccel('O', "&Soubor"));
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override { Owner = std::make_unique<TComponent>(nullptr); }
    // A hook left set would capture the pop-ups of later tests.
    void TearDown() override { SetPopupMenuHook(nullptr); }

    std::unique_ptr<TComponent> Owner;
    std::vector<std::string> Log;
};

TEST_F(MenusTest, MainMenuBarShowsCaptionsWithTheirMnemonics)
{
    auto* menu = new TMainMenu(Owner.get());
    TMenuItem* file = Item(Owner.get(), "&Soubor");
    TMenuItem* edit = Item(Owner.get(), "Úpravy"_cp1250); // without an accelerator
    menu->Items()->Add(file);
    menu->Items()->Add(edit);
    file->Add(Item(Owner.get(), "&Otevřít"_cp1250));

    // The bar's action text keeps the "&", which is what lets Qt derive the Alt+S mnemonic.
    // FindHotkey also matches a lower-case letter.
    QMenuBar* bar = menu->MenuBar();
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QString("&Soubor"));
    EXPECT_EQ(QKeySequence::mnemonic(bar->actions()[0]->text()), QKeySequence(Qt::ALT | Qt::Key_S));
    EXPECT_EQ(bar->actions()[1]->text(), QString::fromUtf8("Úpravy"));
    ASSERT_NE(file->SubMenu(), nullptr);
    EXPECT_EQ(file->SubMenu()->actions()[0]->text(), QString::fromUtf8("&Otevřít"));
    EXPECT_EQ(menu->FindHotkey('s'), file);
}

TEST_F(MenusTest, SeparatorsAreItemsCaptionedWithADash)
{
    auto* menu = new TPopupMenu(Owner.get());
    menu->Items()->Add({Item(Owner.get(), "Nový"_cp1250), NewLine(), Item(Owner.get(), "Konec")});
    TMenuItem* line = menu->Items()->Items(1);
    EXPECT_TRUE(line->IsLine());
    EXPECT_EQ(line->Caption(), "-");
    // The separator's action is a Qt separator with empty text, while the item's Caption stays
    // "-".
    EXPECT_TRUE(line->Action()->isSeparator());
    // Some styles draw a separator's text beside its line: the dash stays the item's own.
    EXPECT_TRUE(line->Action()->text().isEmpty());
    EXPECT_FALSE(menu->Items()->Items(0)->Action()->isSeparator());

    // A caption changed at run time turns an item into a separator and back.
    TMenuItem* last = menu->Items()->Items(2);
    // Changing a caption to "-" or back switches the action's separator state and text in place.
    last->SetCaption("-");
    EXPECT_TRUE(last->Action()->isSeparator());
    EXPECT_TRUE(last->Action()->text().isEmpty());
    last->SetCaption("Konec");
    EXPECT_FALSE(last->Action()->isSeparator());
    EXPECT_EQ(last->Action()->text(), QString("Konec"));
}

TEST_F(MenusTest, ItemsCreatedAndRemovedAtRunTimeKeepTheQtMenuInOrder)
{
    auto* menu = new TPopupMenu(Owner.get());
    QMenu* popup = menu->PopupWidget();
    TMenuItem* a = Item(Owner.get(), "A");
    TMenuItem* c = Item(Owner.get(), "C");
    menu->Items()->Add(a);
    menu->Items()->Add(c);
    TMenuItem* b = Item(Owner.get(), "B");
    // Inserting at index 1 places B between A and C in the QMenu's actions too.
    menu->Items()->Insert(1, b);

    auto texts = [&] {
        std::vector<std::string> result;
        for (QAction* action : popup->actions())
            result.push_back(action->text().toStdString());
        return result;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(b->MenuIndex(), 1);
    EXPECT_EQ(b->Parent(), menu->Items());
    EXPECT_EQ(b->GetParentMenu(), menu);

    // Moving an item moves its action, so the Qt order follows MenuIndex.
    b->SetMenuIndex(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"B", "A", "C"}));

    // Taking an item out leaves it alive; freeing one takes it out of its parent and the Qt menu.
    menu->Items()->Remove(a);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{"B", "C"}));
    delete c;
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"B"}));
    delete a;

    // An item cannot sit in two places.
    EXPECT_THROW(menu->Items()->Add(b), EMenuError);
    EXPECT_THROW(menu->Items()->Items(5), EMenuError);

    // Sub-items go with their parent, whoever owns them.
    TMenuItem* sub = Item(Owner.get(), "Sub");
    b->Add(sub);
    // The second sub-item has no owner, so only its parent can free it. Deleting b frees both
    // sub-items and empties the menu and its Qt actions.
    b->Add(Item(nullptr, "Unowned"));
    ASSERT_NE(b->SubMenu(), nullptr);
    delete b;
    EXPECT_EQ(Owner->FindComponent("Sub"), nullptr);
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_TRUE(popup->actions().isEmpty());
}

TEST_F(MenusTest, ClearingASubMenuMakesItsItemAPlainCommandAgain)
{
    auto* menu = new TMainMenu(Owner.get());
    TMenuItem* view = Item(Owner.get(), "Zobrazit");
    menu->Items()->Add(view);
    view->Add(Item(Owner.get(), "Strom"));
    view->Add(Item(Owner.get(), "Seznam"));
    EXPECT_NE(view->Action()->menu(), nullptr);
    // Clear frees the sub-items and detaches the QMenu from the action, so view is a plain command
    // again.
    view->Clear();
    EXPECT_EQ(view->Count(), 0);
    EXPECT_EQ(view->Action()->menu(), nullptr);
}

TEST_F(MenusTest, RadioItemsOfOneGroupExcludeEachOtherAndCheckedStateReachesQt)
{
    auto* menu = new TPopupMenu(Owner.get());
    TMenuItem* tree = Item(Owner.get(), "Strom");
    TMenuItem* list = Item(Owner.get(), "Seznam");
    TMenuItem* other = Item(Owner.get(), "Jiná skupina"_cp1250);
    for (TMenuItem* item : {tree, list, other})
        item->SetRadioItem(true);
    // tree and list keep the default group while other is in group 2. Checking list unchecks tree
    // but leaves other checked.
    other->SetGroupIndex(2);
    menu->Items()->Add({tree, list, other});

    tree->SetChecked(true);
    other->SetChecked(true);
    list->SetChecked(true);
    EXPECT_FALSE(tree->Checked());
    EXPECT_TRUE(list->Checked());
    EXPECT_TRUE(other->Checked());
    EXPECT_FALSE(tree->Action()->isChecked());
    EXPECT_TRUE(list->Action()->isChecked());
    EXPECT_TRUE(other->Action()->isChecked());

    // A plain check item.
    TMenuItem* check = Item(Owner.get(), "Mřížka"_cp1250);
    // A non-radio item becomes checkable in Qt and mirrors Checked both ways.
    menu->Items()->Add(check);
    check->SetChecked(true);
    EXPECT_TRUE(check->Action()->isCheckable());
    EXPECT_TRUE(check->Action()->isChecked());
    check->SetChecked(false);
    EXPECT_FALSE(check->Action()->isChecked());
}

TEST_F(MenusTest, ClickingFiresOnceAndAutoCheckToggles)
{
    // AutoCheck flips Checked on each Click, and both clicks run OnClick. A disabled item ignores
    // Click, and its action is disabled too.
    TMenuItem* item = Item(Owner.get(), "Přepínat"_cp1250, &Log);
    item->SetAutoCheck(true);
    item->Click();
    EXPECT_TRUE(item->Checked());
    item->Click();
    EXPECT_FALSE(item->Checked());
    EXPECT_EQ(Log.size(), 2u);

    item->SetEnabled(false);
    item->Click();
    EXPECT_EQ(Log.size(), 2u);
    EXPECT_FALSE(item->Action()->isEnabled());
}

TEST_F(MenusTest, ChoosingAnItemInQtRunsItsCommandOnceAfterTheMenuCloses)
{
    auto* menu = new TPopupMenu(Owner.get());
    TMenuItem* remove = Item(Owner.get(), "Odebrat", &Log);
    TMenuItem* victim = Item(Owner.get(), "Záznam"_cp1250);
    menu->Items()->Add({remove, victim});
    // The command frees another item of the menu that triggered it, so it must run after Qt is
    // done with the menu.
    remove->OnClick = [&](TObject*) {
        Log.push_back("Odebrat");
        delete victim; // a command that rebuilds its menu
    };
    // The menu toggles a checkable action when chosen; the item's own state decides.
    remove->Action()->setCheckable(true);
    // Triggering only queues the command: the log stays empty until events are processed.
    remove->Action()->trigger();
    EXPECT_FALSE(remove->Action()->isChecked());
    EXPECT_TRUE(Log.empty());
    ProcessUntil([&] { return !Log.empty(); });
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"Odebrat"}));
    // The queued command ran exactly once and freed victim, leaving one item.
    EXPECT_EQ(menu->Items()->Count(), 1);

    // A command still queued for an item freed in the meantime is dropped.
    TMenuItem* gone = Item(Owner.get(), "Pryč"_cp1250, &Log);
    menu->Items()->Add(gone);
    // The command is queued, then its item is freed before events run, so the log stays at one
    // entry.
    gone->Action()->trigger();
    delete gone;
    Application->ProcessMessages();
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(MenusTest, AShortCutFiresItsItemOnceFromTheFormAndADisabledOneDoesNot)
{
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* menu = new TMainMenu(&form);
    TMenuItem* file = Item(&form, "&Soubor", &Log);
    TMenuItem* save = Item(&form, "&Uložit"_cp1250, &Log);
    TMenuItem* print = Item(&form, "&Tisk", &Log);
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    print->SetShortCut(ShortCut('P', {ssCtrl}));
    print->SetEnabled(false);
    file->Add({save, print});
    menu->Items()->Add(file);
    form.SetMenu(menu);
    // The shortcut's text follows the caption after a tab.
    EXPECT_EQ(save->Action()->text(), QString::fromUtf8("&Uložit\tCtrl+S"));

    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    bool typed = false;
    edit->OnKeyPress = [&](TObject*, char&) { typed = true; };
    ShowAndActivate(form);
    edit->SetFocus();
    ProcessUntil([&] { return edit->Focused(); });

    // The text is the control character Ctrl+S yields (0x53 - 0x40). The menu takes the key, so
    // the edit's OnKeyPress never sees it.
    TypeKey(Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
    // The parent menu is clicked first, as when the user opens it.
    EXPECT_EQ(Log, (std::vector<std::string>{"&Soubor", "&Uložit"_cp1250}));
    EXPECT_FALSE(typed);
    Log.clear();
    TypeKey(Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
    // The disabled item is not clicked, but its parent menu still is.
    EXPECT_EQ(Log, (std::vector<std::string>{"&Soubor"}));
    form.SetMenu(nullptr);
}

TEST_F(MenusTest, PopupFiresOnPopupThenShowsThroughTheHook)
{
    auto* menu = new TPopupMenu(Owner.get());
    menu->Items()->Add(Item(Owner.get(), "Přidat"_cp1250, &Log));
    menu->OnPopup = [&](TObject*) { Log.push_back("popup"); };
    TPoint shownAt{};
    // The hook replaces the real pop-up. It is called after OnPopup with the pop-up point, and
    // here it picks the first item itself.
    SetPopupMenuHook([&](TPopupMenu* Menu, TPoint At) {
        Log.push_back("shown");
        shownAt = At;
        Menu->Items()->Items(0)->Click(); // the person picks the first item
    });
    menu->Popup(120, 80);
    EXPECT_EQ(Log, (std::vector<std::string>{"popup", "shown", "Přidat"_cp1250}));
    EXPECT_EQ(shownAt, (TPoint{120, 80}));
    EXPECT_EQ(menu->PopupPoint(), (TPoint{120, 80}));
}

TEST_F(MenusTest, AControlsContextMenuRequestPopsUpItsMenuForIt)
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 200, 150);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 100, 80);
    auto* menu = new TPopupMenu(&form);
    menu->Items()->Add(Item(&form, "Odebrat"));
    list->SetPopupMenu(menu);
    TPopupMenu* shown = nullptr;
    SetPopupMenuHook([&](TPopupMenu* Menu, TPoint) { shown = Menu; });
    form.Show();

    const TPoint screen = list->ClientToScreen({5, 5});
    // The message carries the control's handle in wParam and the screen point in lParam. The menu
    // records both the control and the point.
    list->Perform(WM_CONTEXTMENU, HandleToWParam(list->Handle()), PointToLParam(screen));
    EXPECT_EQ(shown, menu);
    EXPECT_EQ(menu->PopupComponent(), list);
    EXPECT_EQ(menu->PopupPoint(), screen);

    // Without AutoPopup the control's request shows nothing.
    shown = nullptr;
    // With AutoPopup off, a context-menu request no longer reaches the hook.
    menu->SetAutoPopup(false);
    list->Perform(WM_CONTEXTMENU, HandleToWParam(list->Handle()), PointToLParam(screen));
    EXPECT_EQ(shown, nullptr);

    // The pop-up component is forgotten when it goes.
    delete list;
    EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST_F(MenusTest, ItemsShowImagesOfTheMenusImageListUntilItGoes)
{
    auto* images = new TImageList(Owner.get());
    TBitmap picture(16, 16);
    picture.Canvas().Brush().SetColor(clRed);
    picture.Canvas().FillRect(Rect(0, 0, 16, 16));
    // A single red 16x16 image, at index 0.
    images->Add(picture, nullptr);
    auto* menu = new TPopupMenu(Owner.get());
    TMenuItem* item = Item(Owner.get(), "Uložit"_cp1250);
    item->SetImageIndex(0);
    menu->Items()->Add(item);
    // No image list has been set yet, so index 0 gives no icon.
    EXPECT_TRUE(item->Action()->icon().isNull());
    menu->SetImages(images);
    EXPECT_FALSE(item->Action()->icon().isNull());
    // An index past the list gives no icon instead of failing.
    item->SetImageIndex(5); // no such image
    EXPECT_TRUE(item->Action()->icon().isNull());
    item->SetImageIndex(0);
    // Freeing the image list clears the menu's Images and the icons that came from it.
    delete images;
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_TRUE(item->Action()->icon().isNull());
}

TEST_F(MenusTest, ItemsAreFoundByCaptionAndByShortCut)
{
    auto* menu = new TMainMenu(Owner.get());
    TMenuItem* file = Item(Owner.get(), "&Soubor");
    TMenuItem* open = Item(Owner.get(), "&Otevřít"_cp1250);
    open->SetShortCut(ShortCut('O', {ssCtrl}));
    file->Add(open);
    menu->Items()->Add(file);
    // Find ignores case and "&" marks. FindShortCut needs the modifiers to match too, so plain O
    // finds nothing.
    EXPECT_EQ(menu->Items()->Find("soubor"), file);
    EXPECT_EQ(file->Find("Otevřít"_cp1250), open);
    EXPECT_EQ(menu->FindShortCut(ShortCut('O', {ssCtrl})), open);
    EXPECT_EQ(menu->FindShortCut(ShortCut('O', {})), nullptr);
}

} // namespace
