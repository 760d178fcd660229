/*
 * Builds application menus on Qt actions and converts shortcuts to and from text. A shortcut packs
 * a key code in its low byte with modifier flags above it; KeyName gives the one name used both to
 * print and to parse it. Each TMenuItem mirrors its state into its own QAction through
 * UpdateAction, and its sub-items' actions sit in the item's QMenu or, for a menu's hidden root
 * item, in the menu's bar or pop-up. Item changes climb the tree to the owning TMenu, which fires
 * OnChange. TMainMenu and TPopupMenu create their Qt widget on first use, and FillRootWidget then
 * adds the top-level actions.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPixmap>

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdWidgets.h"

// ----- Shortcuts -----

namespace {

// Indexed by key code minus 0x08, so 0x08 gives "BkSp" and 0x09 gives "Tab".
const char* const SpecialKeyNames[] = {"BkSp", "Tab"};
// Indexed by key code minus 0x20: 0x20 gives "Space", 0x22 gives "PgDn", and 0x28 gives "Down".
const char* const NavigationKeyNames[] = {"Space", "PgUp", "PgDn",  "End", "Home",
                                          "Left",  "Up",   "Right", "Down"};

// An empty result means the code has no name: ShortCutToText then gives empty text and
// TextToShortCut never yields that code. Keypad digits print like top-row digits, and
// TextToShortCut scans upward and takes the first match, so "5" parses to the top-row key.
std::string KeyName(uint8_t Key)
{
    if (Key == 0x08 || Key == 0x09)
        return SpecialKeyNames[Key - 0x08];
    if (Key == 0x0D)
        return "Enter";
    if (Key == 0x1B)
        return "Esc";
    if (Key >= 0x20 && Key <= 0x28)
        return NavigationKeyNames[Key - 0x20];
    if (Key == 0x2D)
        return "Ins";
    if (Key == 0x2E)
        return "Del";
    if (Key >= '0' && Key <= '9')
        return std::string(1, static_cast<char>(Key));
    if (Key >= 'A' && Key <= 'Z')
        return std::string(1, static_cast<char>(Key));
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return std::string(1, static_cast<char>('0' + Key - VK_NUMPAD0));
    // Numbered from VK_F1, so VK_F1 + 11 gives "F12".
    if (Key >= VK_F1 && Key <= VK_F24)
        return "F" + std::to_string(Key - VK_F1 + 1);
    // The keys of the punctuation row, named by what they type on the reference layout.
    switch (Key) {
    // The keypad operator keys get a "Num " prefix so they differ from the row keys that type the
    // same sign, e.g. VK_SUBTRACT gives "Num -" but VK_OEM_MINUS gives "-".
    case VK_MULTIPLY:
        return "Num *";
    case VK_ADD:
        return "Num +";
    case VK_SUBTRACT:
        return "Num -";
    case VK_DIVIDE:
        return "Num /";
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    // A shortcut on any other code prints no text and cannot be parsed back.
    default:
        return {};
    }
}

// Case-insensitive prefix test at Pos. Requires Pos <= Text.size(); TextToShortCut only moves Pos
// past a prefix that matched, which keeps that true.
bool StartsWithText(const std::string& Text, size_t Pos, std::string_view Prefix)
{
    return Text.size() - Pos >= Prefix.size() &&
           CompareText(std::string_view(Text).substr(Pos, Prefix.size()), Prefix) == 0;
}

} // namespace

// A key above 0xFF cannot fit the low byte and gives scNone: 0x0141 yields scNone, while 'A' with
// ssCtrl yields 'A' | scCtrl.
TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    if ((Key & 0xFF00) != 0)
        return scNone;
    TShortCut result = Key;
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

// Inverse of ShortCut. Shift is reset first, so only the three flags stored in Value come back.
void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift)
{
    Key = Value & 0xFF;
    Shift = {};
    if (Value & scShift)
        Shift += ssShift;
    if (Value & scCtrl)
        Shift += ssCtrl;
    if (Value & scAlt)
        Shift += ssAlt;
}

// Prefixes always come out in Shift, Ctrl, Alt order, e.g. "Shift+Ctrl+F5". A key code with no
// name makes the whole text empty, modifiers included.
std::string ShortCutToText(TShortCut Value)
{
    const std::string name = KeyName(static_cast<uint8_t>(Value & 0xFF));
    if (name.empty())
        return {};
    std::string result;
    if (Value & scShift)
        result += "Shift+";
    if (Value & scCtrl)
        result += "Ctrl+";
    if (Value & scAlt)
        result += "Alt+";
    return result + name;
}

// Modifier prefixes are read case-insensitively in any order, and a repeated one just sets its
// flag again. The rest must be a key name, found by trying codes 0x08 to 0xFF in turn.
// "ctrl+alt+del" gives scCtrl | scAlt | 0x2E. Text that is only prefixes, or that ends in an
// unknown name, gives scNone.
TShortCut TextToShortCut(const std::string& Text)
{
    TShortCut shift = 0;
    size_t pos = 0;
    for (;;) {
        if (StartsWithText(Text, pos, "Shift+"))
            shift |= scShift, pos += 6;
        else if (StartsWithText(Text, pos, "Ctrl+"))
            shift |= scCtrl, pos += 5;
        else if (StartsWithText(Text, pos, "Alt+"))
            shift |= scAlt, pos += 4;
        else
            break;
    }
    const std::string rest = Text.substr(pos);
    if (rest.empty())
        return scNone;
    // The counter is an int so the loop can pass 0xFF and stop; a uint8_t counter would wrap back
    // to 0.
    for (int key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyName(static_cast<uint8_t>(key));
        if (!name.empty() && CompareText(name, rest) == 0)
            return static_cast<TShortCut>(key | shift);
    }
    return scNone;
}

// "Save &As && Exit" becomes "Save As & Exit". A lone mark at the very end is dropped.
std::string StripHotkey(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == cHotkeyPrefix) {
            // "&&" keeps one "&"; a lone one goes.
            if (i + 1 < Text.size() && Text[i + 1] == cHotkeyPrefix)
                result += Text[++i];
            continue;
        }
        result += Text[i];
    }
    return result;
}

// "Fish && &Chips" gives 'C'. A mark as the last character is never read, because the loop stops
// one short of the end. No lone mark gives 0.
char GetHotkey(const std::string& Text)
{
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != cHotkeyPrefix)
            continue;
        if (Text[i + 1] == cHotkeyPrefix) {
            ++i;
            continue;
        }
        return AnsiUpperChar(Text[i + 1]);
    }
    return 0;
}

// Letter key codes equal their upper-case characters, so 'C' matches "&Chips". Codes above 0xFF
// and captions without a lone mark never match.
bool IsAccel(uint16_t VK, const std::string& Text)
{
    const char hotkey = GetHotkey(Text);
    return hotkey != 0 && VK <= 0xFF && AnsiUpperChar(static_cast<char>(VK)) == hotkey;
}

// ----- TMenuItem -----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner)
{
    // The action lives as long as the item. The connection is tied to the action, so it ends when
    // the destructor deletes it, and each trigger reaches Triggered.
    FAction = new QAction();
    QObject::connect(FAction, &QAction::triggered, FAction, [this](bool) { Triggered(); });
    UpdateAction();
}

// FDestroying makes Delete keep the sub-menu and send no notices while the children go. The
// children are freed before the action and sub-menu their actions sit in. The item then leaves its
// parent, and a menu's root clears the menu's pointer so the menu does not free it again.
TMenuItem::~TMenuItem()
{
    FDestroying = true;
    while (!FItems.empty())
        delete FItems.back(); // the sub-item leaves this list itself
    if (FParent)
        FParent->Remove(this);
    if (FMenu && FMenu->FItems == this)
        FMenu->FItems = nullptr;
    delete FAction;
    // Radio groups are made with no Qt parent in RadioGroup, so the item that owns them deletes
    // them here.
    delete FSubMenu;
    for (auto& [index, group] : FRadioGroups)
        delete group;
}

void TMenuItem::SetCaption(const std::string& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    UpdateAction();
    // Caption, visibility, shortcut, image and structure changes report Rebuild true. Check,
    // enable, default, radio and group changes report false.
    MenuChanged(true);
}

// Checking a radio item clears its same-group siblings. Unchecking touches no sibling, so a group
// can end up with none checked.
void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    if (Value && FRadioItem)
        UncheckSiblings();
    UpdateAction();
    MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateAction();
    MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    UpdateAction();
    MenuChanged(true);
}

// At most one sibling is the default. Others lose the flag directly, with no change notice of
// their own, and UpdateAction redraws them non-bold.
void TMenuItem::SetDefault(bool Value)
{
    if (FDefault == Value)
        return;
    if (Value && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FDefault) {
                sibling->FDefault = false;
                sibling->UpdateAction();
            }
    FDefault = Value;
    UpdateAction();
    MenuChanged(false);
}

// An item that is already checked enforces exclusivity at once when it becomes a radio item. Its
// action then joins the parent's Qt group for its index.
void TMenuItem::SetRadioItem(bool Value)
{
    if (FRadioItem == Value)
        return;
    FRadioItem = Value;
    if (FChecked && FRadioItem)
        UncheckSiblings();
    UpdateGroup();
    UpdateAction();
    MenuChanged(false);
}

// A checked radio item moving to another index unchecks the checked radio items of the new group,
// and its action moves to the matching Qt group.
void TMenuItem::SetGroupIndex(uint8_t Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    if (FChecked && FRadioItem)
        UncheckSiblings();
    UpdateGroup();
    MenuChanged(false);
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value)
        return;
    FShortCut = Value;
    UpdateAction();
    MenuChanged(true);
}

// Unlike the other setters, this has no equality check and sends no change notice; the hint only
// becomes the action's status tip.
void TMenuItem::SetHint(const std::string& Value)
{
    FHint = Value;
    UpdateAction();
}

void TMenuItem::SetImageIndex(int32_t Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    UpdateImage();
    MenuChanged(true);
}

// The siblings' fields are written directly, so no sibling runs UncheckSiblings again or sends a
// notice. An item without a parent has no siblings.
void TMenuItem::UncheckSiblings()
{
    if (!FParent)
        return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex &&
            sibling->FChecked) {
            sibling->FChecked = false;
            sibling->UpdateAction();
        }
}

// Called from the constructor and from the setters. A caption equal to cLineCaption makes a
// separator, and a separator gets no shortcut text. The action is checkable when any of Checked,
// RadioItem or AutoCheck is set. A default item is drawn bold.
void TMenuItem::UpdateAction()
{
    if (!FAction)
        return;
    const bool line = IsLine();
    FAction->setSeparator(line);
    QString text = ToQString(FCaption);
    // The shortcut is shown in the menu's shortcut column; the key itself reaches the item through
    // the menu's IsShortCut, so that it fires once.
    const std::string keys = ShortCutToText(FShortCut);
    // Caption "&Open" with Ctrl+O becomes "&Open\tCtrl+O"; a key with no name leaves only the
    // caption.
    if (!keys.empty() && !line)
        text += QLatin1Char('\t') + ToQString(keys);
    FAction->setText(text);
    FAction->setEnabled(FEnabled);
    FAction->setVisible(FVisible);
    FAction->setCheckable(FChecked || FRadioItem || FAutoCheck);
    FAction->setChecked(FChecked);
    FAction->setStatusTip(ToQString(FHint));
    QFont font = FAction->font();
    font.setBold(FDefault);
    FAction->setFont(font);
}

// Recurses into all sub-items, since they share the owning menu's image list. Called when an item
// enters a tree and when the menu's images change. A missing list, index -1, or an index at or
// past the list's count clears the icon.
void TMenuItem::UpdateImage()
{
    TCustomImageList* images = GetImageList();
    if (images && FImageIndex >= 0 && FImageIndex < images->Count())
        FAction->setIcon(QIcon(QPixmap::fromImage(images->Image(FImageIndex))));
    else
        FAction->setIcon(QIcon());
    for (TMenuItem* item : FItems)
        item->UpdateImage();
}

// One group per group index, held by the parent of the radio items and made on first request. The
// map's operator[] inserts a null entry for a new index, and the check below fills it.
QActionGroup* TMenuItem::RadioGroup(uint8_t Index)
{
    QActionGroup*& group = FRadioGroups[Index];
    if (!group) {
        group = new QActionGroup(nullptr);
        // We uncheck the other items ourselves; the group only makes the menu draw radio marks.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    return group;
}

// A radio item with a parent joins that parent's group for its index; any other item leaves its
// group. The checked state is applied again after the move, so the action shows FChecked.
void TMenuItem::UpdateGroup()
{
    if (FRadioItem && FParent)
        FAction->setActionGroup(FParent->RadioGroup(FGroupIndex));
    else
        FAction->setActionGroup(nullptr);
    FAction->setChecked(FChecked);
}

// The queued call is tied to the action, so Qt drops it if the action is deleted before the event
// loop runs it. Click itself runs inside GuardedCall.
void TMenuItem::Triggered()
{
    // The menu toggles a checkable action by itself; the item's own state decides.
    FAction->setChecked(FChecked);
    // The command runs once the menu has closed, as a menu command message would.
    QMetaObject::invokeMethod(
        FAction, [this] { GuardedCall(this, [this] { Click(); }); }, Qt::QueuedConnection);
}

// Disabled items ignore clicks, including those from IsShortCut and from opening a sub-menu.
// AutoCheck toggles through SetChecked before OnClick, so the handler sees the new state with
// radio siblings already updated.
void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    if (FAutoCheck)
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
}

TMenuItem* TMenuItem::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EMenuError(ResourceStrings::SMenuIndexError);
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Add(const std::vector<TMenuItem*>& AItems)
{
    for (TMenuItem* item : AItems)
        Add(item);
}

// Checks run in this order: a null item is ignored; an item that already has a parent, an index
// outside 0 to Count(), or an item that is this one or one of its ancestors throws EMenuError.
// Index Count() appends.
void TMenuItem::Insert(int32_t Index, TMenuItem* Item)
{
    if (!Item)
        return;
    if (Item->FParent)
        throw EMenuError(ResourceStrings::SMenuReinserted);
    if (Index < 0 || Index > Count())
        throw EMenuError(ResourceStrings::SMenuIndexError);
    // Adding an ancestor under its own descendant would make the tree a loop.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EMenuError(ResourceStrings::SMenuReinserted);
    // The list and FParent are set first, because UpdateGroup, UncheckSiblings and
    // AttachChildAction all read them.
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Item->UpdateGroup();
    if (Item->FChecked && Item->FRadioItem)
        Item->UncheckSiblings();
    AttachChildAction(Index);
    // The item may now be in a menu with images, so its icons and its sub-items' icons are
    // refreshed.
    Item->UpdateImage();
    MenuChanged(true);
}

// Takes the item out of the Qt container, the list and its radio group. It stays alive,
// parentless, and still owned by its component owner.
void TMenuItem::Delete(int32_t Index)
{
    TMenuItem* item = Items(Index);
    DetachChildAction(item);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    item->UpdateGroup();
    if (FItems.empty() && FSubMenu && !FDestroying) {
        // The last sub-item went: the item is a plain command again.
        FAction->setMenu(static_cast<QMenu*>(nullptr));
        delete FSubMenu;
        FSubMenu = nullptr;
    }
    if (!FDestroying)
        MenuChanged(true);
}

// Throws EMenuError when Item is not a direct sub-item.
void TMenuItem::Remove(TMenuItem* Item)
{
    const int32_t index = IndexOf(Item);
    if (index < 0)
        throw EMenuError(ResourceStrings::SMenuNotFound);
    Delete(index);
}

// Each delete removes the item from FItems through its destructor, so the loop ends.
void TMenuItem::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

int32_t TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Only direct sub-items are searched, and the first match wins: "&File" matches "file".
TMenuItem* TMenuItem::Find(const std::string& ACaption) const
{
    const std::string wanted = StripHotkey(ACaption);
    for (TMenuItem* item : FItems)
        if (AnsiCompareText(StripHotkey(item->FCaption), wanted) == 0)
            return item;
    return nullptr;
}

int32_t TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

// Values are clamped, e.g. 99 among 4 items becomes 3. After Remove, Count() is one less and Value
// is at most that, so Insert still accepts it, even when it appends.
void TMenuItem::SetMenuIndex(int32_t Value)
{
    if (!FParent)
        return;
    TMenuItem* parent = FParent;
    const int32_t count = parent->Count();
    Value = std::clamp(Value, 0, count - 1);
    if (Value == MenuIndex())
        return;
    parent->Remove(this);
    parent->Insert(Value, this);
}

// Only a menu's hidden root has FMenu set, so an item in a tree not attached to a menu yields
// nullptr.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const
{
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

// Made when the first sub-item arrives or ContainerWidget asks for it; Delete frees it when the
// last sub-item leaves. Setting it on the action is what makes the item open a sub-menu.
void TMenuItem::EnsureSubMenu()
{
    if (FSubMenu)
        return;
    FSubMenu = new QMenu();
    // Opening a sub-menu clicks its item, so that a handler can fill it first.
    QObject::connect(FSubMenu, &QMenu::aboutToShow, FSubMenu,
                     [this] { GuardedCall(this, [this] { Click(); }); });
    FAction->setMenu(FSubMenu);
}

QWidget* TMenuItem::ContainerWidget()
{
    if (FMenu)
        return FMenu->RootWidget();
    EnsureSubMenu();
    return FSubMenu;
}

// Places the child's action in Qt at the same position it has in FItems: before the next
// sub-item's action, or at the end when the child is last.
void TMenuItem::AttachChildAction(int32_t Index)
{
    QWidget* container = nullptr;
    if (FMenu)
        container = FMenu->FRootWidget; // a root widget not made yet takes the items when it is made
    else {
        EnsureSubMenu();
        container = FSubMenu;
    }
    if (!container)
        return;
    QAction* before = Index + 1 < Count() ? FItems[static_cast<size_t>(Index + 1)]->FAction : nullptr;
    container->insertAction(before, FItems[static_cast<size_t>(Index)]->FAction);
}

// When the root widget was never made, there is nothing to remove.
void TMenuItem::DetachChildAction(TMenuItem* Item)
{
    QWidget* container = FMenu ? FMenu->FRootWidget : FSubMenu;
    if (container)
        container->removeAction(Item->FAction);
}

// An item in no menu, or one being destroyed, reports nothing.
void TMenuItem::MenuChanged(bool Rebuild)
{
    if (FDestroying)
        return;
    if (TMenu* menu = GetParentMenu())
        menu->MenuChanged(this, Rebuild);
}

// For component streaming, a top-level item names the menu as its parent instead of the hidden
// root item.
TComponent* TMenuItem::GetParentComponent() const
{
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

// The item leaves its current parent first, because Add throws for an item that still has one. A
// value that is neither a menu nor an item leaves it parentless.
void TMenuItem::SetParentComponent(TComponent* Value)
{
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

// Only sub-items owned by Root are reported.
void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TMenuItem* item : FItems)
        if (item->Owner() == Root)
            Proc(item);
}

// The defaults of the boolean and the non-shortcut integer properties match the field initializers
// in the class.
void TMenuItem::DeclareProperties(TProperties<TMenuItem>& P)
{
    P.Boolean("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    P.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    P.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    P.Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    P.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    P.Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    P.Integer("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
    P.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    P.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    P.Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    P.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    P.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    P.Event("OnClick", &TMenuItem::OnClick);
}

// ----- TMenu -----

namespace {

// Forms hand the keys of their main menu, and controls their context-menu requests, to the menus.
void InstallMenuHandlers()
{
    // The static initializer runs once per process, however many menus exist. Each handler chains:
    // a component that is not its menu type goes to the handler installed before it. That handler
    // is kept in a shared_ptr, because the lambda must capture it before SetMenuKeyHandler returns
    // it.
    static const bool installed = [] {
        auto previousKeys = std::make_shared<TMenuKeyHandler>();
        *previousKeys = SetMenuKeyHandler([previousKeys](TComponent* Menu, TMessage& KeyMessage) {
            if (auto* menu = dynamic_cast<TMenu*>(Menu))
                return menu->IsShortCut(KeyMessage);
            return *previousKeys ? (*previousKeys)(Menu, KeyMessage) : false;
        });
        auto previousPopup = std::make_shared<TPopupMenuHandler>();
        *previousPopup =
            SetPopupMenuHandler([previousPopup](TComponent* Menu, TControl* Control, TPoint ScreenPos) {
                auto* popup = dynamic_cast<TPopupMenu*>(Menu);
                if (!popup)
                    return *previousPopup ? (*previousPopup)(Menu, Control, ScreenPos) : false;
                // A popup with AutoPopup off declines, and the request is not passed on.
                if (!popup->AutoPopup())
                    return false;
                // Recorded before Popup, so OnPopup handlers can read it.
                popup->SetPopupComponent(Control);
                popup->Popup(ScreenPos.X, ScreenPos.Y);
                return true;
            });
        return true;
    }();
    (void)installed;
}

} // namespace

// The hidden root item is owned by the menu as a component. Its FMenu is how items find their menu
// and how AttachChildAction finds the root widget.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    InstallMenuHandlers();
    FItems = new TMenuItem(this);
    FItems->FMenu = this;
}

// Derived destructors call DestroyItems first, while their Qt widget still exists, so here FItems
// is already null and the call does nothing.
TMenu::~TMenu()
{
    DestroyItems();
}

void TMenu::DestroyItems()
{
    delete FItems; // clears FItems through the root's destructor
    FItems = nullptr;
}

// The free notification lets Notification clear FImages if the list is destroyed first. Every
// item's icon is refreshed for the new list.
void TMenu::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    if (FItems)
        FItems->UpdateImage();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        if (FItems)
            FItems->UpdateImage();
    }
}

// Fires OnChange once for each change any item in the tree reports.
void TMenu::MenuChanged(TMenuItem* Source, bool Rebuild)
{
    if (OnChange)
        OnChange(this);
}

namespace {

// Depth-first in menu order: an item's own shortcut is checked before its sub-items', so among
// duplicates the first one met wins.
TMenuItem* FindShortCutIn(TMenuItem* Item, TShortCut Value)
{
    for (int32_t i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        if (child->ShortCut() == Value)
            return child;
        if (TMenuItem* found = FindShortCutIn(child, Value))
            return found;
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenu::FindShortCut(TShortCut Value) const
{
    if (Value == scNone || !FItems)
        return nullptr;
    return FindShortCutIn(FItems, Value);
}

// The key comes from the low 16 bits of WParam and the modifiers from LParam; a key above 0xFF
// gives scNone and matches nothing.
bool TMenu::IsShortCut(const TMessage& Message)
{
    const TShortCut value =
        ShortCut(static_cast<uint16_t>(Message.WParam & 0xFFFF), KeyDataToShiftState(Message.LParam));
    TMenuItem* item = FindShortCut(value);
    if (!item)
        return false;
    // The parents are clicked first, as when the user opens their menus, so that they can update it.
    std::vector<TMenuItem*> parents;
    // Built outermost first and stopped below the hidden root, so the parents are clicked in the
    // order their menus would open.
    for (TMenuItem* p = item->Parent(); p && p != FItems; p = p->Parent())
        parents.insert(parents.begin(), p);
    for (TMenuItem* p : parents)
        p->Click();
    // A parent's handler may have removed or disabled the item.
    item = FindShortCut(value);
    if (!item || !item->Enabled())
        return false;
    item->Click();
    return true;
}

// Searches only visible top-level items and compares the key with each caption's accelerator; the
// first match wins.
TMenuItem* TMenu::FindHotkey(char Key) const
{
    if (!FItems)
        return nullptr;
    for (int32_t i = 0; i < FItems->Count(); ++i) {
        TMenuItem* item = FItems->Items(i);
        if (item->Visible() && IsAccel(static_cast<uint8_t>(Key), item->Caption()))
            return item;
    }
    return nullptr;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    if (FItems)
        FItems->GetChildren(Proc, Root);
}

// Later inserts reach the widget through AttachChildAction. Passing nullptr only forgets the
// widget.
void TMenu::FillRootWidget(QWidget* Widget)
{
    FRootWidget = Widget;
    if (FItems && Widget)
        for (TMenuItem* item : FItems->FItems)
            Widget->addAction(item->FAction);
}

// ----- TMainMenu -----

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Items go first, while the bar still exists. The root widget pointer is then cleared, so TMenu
// holds no pointer to the deleted bar.
TMainMenu::~TMainMenu()
{
    DestroyItems();
    FillRootWidget(nullptr);
    delete FMenuBar;
}

// The native bar is turned off, so the bar is an ordinary widget inside the window.
QMenuBar* TMainMenu::MenuBar()
{
    if (!FMenuBar) {
        FMenuBar = new QMenuBar();
        FMenuBar->setNativeMenuBar(false);
        FillRootWidget(FMenuBar);
    }
    return FMenuBar;
}

QWidget* TMainMenu::RootWidget()
{
    return MenuBar();
}

void TMainMenu::DeclareProperties(TProperties<TMainMenu>& P)
{
    P.Boolean("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
    P.Object("Images", &TMainMenu::Images, &TMainMenu::SetImages);
}

// ----- TPopupMenu -----

namespace {

TPopupMenuHook& PopupHook()
{
    static TPopupMenuHook hook;
    return hook;
}

} // namespace

// A set hook replaces the Qt pop-up in Popup. The previous hook is returned so callers can restore
// or chain it; an empty hook brings back the Qt pop-up.
TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook)
{
    TPopupMenuHook previous = std::move(PopupHook());
    PopupHook() = std::move(Hook);
    return previous;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    DestroyItems();
    FillRootWidget(nullptr);
    delete FPopup;
}

QMenu* TPopupMenu::PopupWidget()
{
    if (!FPopup) {
        FPopup = new QMenu();
        FillRootWidget(FPopup);
    }
    return FPopup;
}

QWidget* TPopupMenu::RootWidget()
{
    return PopupWidget();
}

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    if (FPopupComponent == Value)
        return;
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (FPopupComponent)
        FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup)
        OnPopup(Sender);
}

// OnPopup fires before the menu shows, so its handler can still change the items. With width 120
// at X 500, paRight opens at 380 and any other non-left alignment at 440.
void TPopupMenu::Popup(int32_t X, int32_t Y)
{
    FPopupPoint = {X, Y};
    DoPopup(this);
    if (PopupHook()) {
        // Copied: the hook may replace itself.
        TPopupMenuHook hook = PopupHook();
        hook(this, FPopupPoint);
        return;
    }
    QMenu* menu = PopupWidget();
    QPoint at(X, Y);
    if (FAlignment != paLeft) {
        const int width = menu->sizeHint().width();
        at.rx() -= FAlignment == paRight ? width : width / 2;
    }
    menu->popup(at);
}

void TPopupMenu::DeclareProperties(TProperties<TPopupMenu>& P)
{
    P.Enumeration("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, PopupAlignmentNames)
        .Default(paLeft);
    P.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    P.Object("Images", &TPopupMenu::Images, &TPopupMenu::SetImages);
    P.Event("OnPopup", &TPopupMenu::OnPopup);
}

// ----- Builders -----

TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int32_t AHelpContext, const std::string& AName)
{
    // The item has no component owner, so only its parent or whoever holds the pointer frees it.
    auto* item = new TMenuItem(nullptr);
    item->SetName(AName);
    item->SetCaption(ACaption);
    item->SetShortCut(AShortCut);
    item->SetChecked(AChecked);
    item->SetEnabled(AEnabled);
    item->OnClick = std::move(AOnClick);
    item->SetHelpContext(AHelpContext);
    return item;
}

TMenuItem* NewLine()
{
    // A separator is an item whose caption is cLineCaption.
    return NewItem(cLineCaption, scNone, false, true, nullptr, 0, "");
}

TMenuItem* NewSubMenu(const std::string& ACaption, int32_t AHelpContext, const std::string& AName,
                      const std::vector<TMenuItem*>& AItems, bool AEnabled)
{
    // Adding the first item creates the drop-down through AttachChildAction. Add throws for an
    // item that already has a parent.
    TMenuItem* item = NewItem(ACaption, scNone, false, AEnabled, nullptr, AHelpContext, AName);
    item->Add(AItems);
    return item;
}

// Until PopupWidget first makes the Qt pop-up, the items sit only under the hidden root, and
// FillRootWidget adds them then.
TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& AName, TPopupAlignment Alignment,
                         bool AutoPopup, const std::vector<TMenuItem*>& Items)
{
    auto* menu = new TPopupMenu(Owner);
    menu->SetName(AName);
    menu->SetAlignment(Alignment);
    menu->SetAutoPopup(AutoPopup);
    menu->Items()->Add(Items);
    return menu;
}

// The bar is made later, in MenuBar, which adds the top-level items through FillRootWidget.
TMainMenu* NewMenu(TComponent* Owner, const std::string& AName, const std::vector<TMenuItem*>& Items)
{
    auto* menu = new TMainMenu(Owner);
    menu->SetName(AName);
    menu->Items()->Add(Items);
    return menu;
}
