/*
 * Each TMenuItem wraps a QAction that mirrors its caption, state, shortcut text and icon, and
 * keeps its sub-items in a vector. An item that gets children makes a QMenu on demand to hold
 * their actions. Insert and Delete keep the vector, the parent pointer, the radio group and the
 * container widget's actions in step, and report to the owning TMenu through MenuChanged.
 * Triggering the action, or opening a sub-menu, leads to Click, which toggles AutoCheck items and
 * calls OnClick. The item code itself keeps radio items exclusive; QActionGroup only draws the
 * marks.
 */
#include "platform/ui/MenuItem.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuKeyboard.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/StdWidgets.h"

// ----- TMenuItem -----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner)
{
    // The action has no Qt parent; the destructor deletes it.
    FAction = new QAction();
    // The connection uses FAction as its context, so it ends when the action is deleted.
    QObject::connect(FAction, &QAction::triggered, FAction, [this](bool) { Triggered(); });
    UpdateAction();
}

TMenuItem::~TMenuItem()
{
    // FDestroying keeps Delete from tearing down the sub-menu and stops MenuChanged from reporting
    // once for every child that goes.
    FDestroying = true;
    // Each deleted child's destructor calls Remove on this item, which shrinks the vector and so
    // ends the loop.
    while (!FItems.empty())
        delete FItems.back(); // the sub-item leaves this list itself
    if (FParent)
        FParent->Remove(this);
    // A root item clears the menu's pointer, so the menu never reaches a freed root.
    if (FMenu && FMenu->FItems == this)
        FMenu->FItems = nullptr;
    delete FAction;
    delete FSubMenu;
    // The groups have no Qt parent, so this parent item, which made them, deletes them.
    for (auto& [index, group] : FRadioGroups)
        delete group;
}

void TMenuItem::SetCaption(const std::string& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    UpdateAction();
    // Rebuild is true for changes that alter the layout (caption, visibility, shortcut, image) and
    // false for check, enable and default state.
    MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Checking a radio item clears its group's siblings; unchecking one leaves the others as they
    // are.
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

void TMenuItem::SetDefault(bool Value)
{
    if (FDefault == Value)
        return;
    // Only one sibling may be the default. The others are cleared directly, without a MenuChanged
    // each, and one report is made at the end.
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

void TMenuItem::SetHint(const std::string& Value)
{
    // There is no equality check and no MenuChanged: the hint only feeds the status tip.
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

void TMenuItem::UncheckSiblings()
{
    if (!FParent)
        return;
    // Siblings must share the parent and the GroupIndex. With A and B in group 0 and C in group 1,
    // checking A clears B but not C.
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex &&
            sibling->FChecked) {
            sibling->FChecked = false;
            sibling->UpdateAction();
        }
}

void TMenuItem::UpdateAction()
{
    if (!FAction)
        return;
    // A line item is shown as a separator.
    const bool line = IsLine();
    FAction->setSeparator(line);
    // A separator carries no text: some styles would draw the dash beside the line.
    QString text = line ? QString() : ToQString(FCaption);
    // The shortcut is shown in the menu's shortcut column; the key itself reaches the item through
    // the menu's IsShortCut, so that it fires once.
    const std::string keys = ShortCutToText(FShortCut);
    if (!keys.empty() && !line)
        text += QLatin1Char('\t') + ToQString(keys);
    FAction->setText(text);
    FAction->setEnabled(FEnabled);
    FAction->setVisible(FVisible);
    // An item is made checkable only when it is checked, a radio item or an auto-check item, so
    // plain commands draw no check box.
    FAction->setCheckable(FChecked || FRadioItem || FAutoCheck);
    FAction->setChecked(FChecked);
    FAction->setStatusTip(ToQString(FHint));
    QFont font = FAction->font();
    font.setBold(FDefault);
    FAction->setFont(font);
}

void TMenuItem::UpdateImage()
{
    TCustomImageList* images = GetImageList();
    // With no list, or an index out of range (the -1 default, or 5 with only 3 images), the icon
    // is cleared.
    if (images && FImageIndex >= 0 && FImageIndex < images->Count())
        FAction->setIcon(QIcon(QPixmap::fromImage(images->Image(FImageIndex))));
    else
        FAction->setIcon(QIcon());
    // Recursion lets one call on the root refresh the whole tree when the menu's image list
    // changes.
    for (TMenuItem* item : FItems)
        item->UpdateImage();
}

QActionGroup* TMenuItem::RadioGroup(uint8_t Index)
{
    // operator[] inserts a null entry on first lookup, so each parent makes at most one group per
    // index, lazily.
    QActionGroup*& group = FRadioGroups[Index];
    if (!group) {
        group = new QActionGroup(nullptr);
        // We uncheck the other items ourselves; the group only makes the menu draw radio marks.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    return group;
}

void TMenuItem::UpdateGroup()
{
    // Only a radio item that has a parent joins a group; detached or non-radio items leave theirs.
    if (FRadioItem && FParent)
        FAction->setActionGroup(FParent->RadioGroup(FGroupIndex));
    else
        FAction->setActionGroup(nullptr);
    // The check is set again from FChecked after the group changes, so the action shows the item's
    // own state.
    FAction->setChecked(FChecked);
}

void TMenuItem::Triggered()
{
    // The menu toggles a checkable action by itself; the item's own state decides.
    FAction->setChecked(FChecked);
    // The command runs once the menu has closed, as a menu command message would.
    QMetaObject::invokeMethod(
        FAction, [this] { GuardedCall(this, [this] { Click(); }); }, Qt::QueuedConnection);
}

void TMenuItem::Click()
{
    // Disabled items ignore clicks from every path: shortcuts, triggers and sub-menu openings.
    if (!FEnabled)
        return;
    // AutoCheck toggles before OnClick, so the handler sees the new state.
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

void TMenuItem::Insert(int32_t Index, TMenuItem* Item)
{
    // A null item is ignored without error.
    if (!Item)
        return;
    // An item must be detached before it is inserted again.
    if (Item->FParent)
        throw EMenuError(ResourceStrings::SMenuReinserted);
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count())
        throw EMenuError(ResourceStrings::SMenuIndexError);
    // Walking from this item up to the root rejects inserting an item into itself or into its own
    // descendants, which would form a cycle.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EMenuError(ResourceStrings::SMenuReinserted);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // Group membership is set first. A newly inserted checked radio item then clears the checked
    // siblings already in its group.
    Item->UpdateGroup();
    if (Item->FChecked && Item->FRadioItem)
        Item->UncheckSiblings();
    // This runs after the vector insert, because AttachChildAction reads FItems[Index + 1] as the
    // action to insert before.
    AttachChildAction(Index);
    Item->UpdateImage();
    MenuChanged(true);
}

void TMenuItem::Delete(int32_t Index)
{
    TMenuItem* item = Items(Index);
    DetachChildAction(item);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    item->UpdateGroup();
    // Skipped while destroying, because the destructor deletes FSubMenu itself.
    if (FItems.empty() && FSubMenu && !FDestroying) {
        // The last sub-item went: the item is a plain command again.
        FAction->setMenu(static_cast<QMenu*>(nullptr));
        delete FSubMenu;
        FSubMenu = nullptr;
    }
    if (!FDestroying)
        MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const int32_t index = IndexOf(Item);
    if (index < 0)
        throw EMenuError(ResourceStrings::SMenuNotFound);
    Delete(index);
}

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

void TMenuItem::SetMenuIndex(int32_t Value)
{
    if (!FParent)
        return;
    TMenuItem* parent = FParent;
    const int32_t count = parent->Count();
    // Clamps to a valid slot: with 3 items, 10 becomes 2 and -1 becomes 0. After Remove leaves 2
    // items, Insert at 2 appends, so the item ends up last.
    Value = std::clamp(Value, 0, count - 1);
    if (Value == MenuIndex())
        return;
    // Moving reports MenuChanged twice, once for Remove and once for Insert.
    parent->Remove(this);
    parent->Insert(Value, this);
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    // Only the root item has FMenu, so a tree not attached to a menu yields nullptr.
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const
{
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

void TMenuItem::EnsureSubMenu()
{
    if (FSubMenu)
        return;
    FSubMenu = new QMenu();
    PrepareMenuForKeyboard(FSubMenu);
    // Opening a sub-menu clicks its item, so that a handler can fill it first.
    QObject::connect(FSubMenu, &QMenu::aboutToShow, FSubMenu,
                     [this] { GuardedCall(this, [this] { Click(); }); });
    FAction->setMenu(FSubMenu);
}

QWidget* TMenuItem::ContainerWidget()
{
    // The root item's container is the menu's root widget, which RootWidget makes on first use.
    if (FMenu)
        return FMenu->RootWidget();
    EnsureSubMenu();
    return FSubMenu;
}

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
    // The new action goes before the next sibling's action, or at the end when there is none.
    // Inserting X at index 1 in [A, X, B] places it before B.
    QAction* before = Index + 1 < Count() ? FItems[static_cast<size_t>(Index + 1)]->FAction : nullptr;
    container->insertAction(before, FItems[static_cast<size_t>(Index)]->FAction);
}

void TMenuItem::DetachChildAction(TMenuItem* Item)
{
    // No EnsureSubMenu is needed here: a sub-menu that was never made holds nothing to remove.
    QWidget* container = FMenu ? FMenu->FRootWidget : FSubMenu;
    if (container)
        container->removeAction(Item->FAction);
}

void TMenuItem::MenuChanged(bool Rebuild)
{
    if (FDestroying)
        return;
    if (TMenu* menu = GetParentMenu())
        menu->MenuChanged(this, Rebuild);
}

TComponent* TMenuItem::GetParentComponent() const
{
    // Children of the root report the TMenu as their parent component, so the root item never
    // appears to streaming.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    // The item is detached first, because Insert throws for an item that still has a parent.
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TMenuItem* item : FItems)
        if (item->Owner() == Root)
            Proc(item);
}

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

// ----- Builders -----

TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int32_t AHelpContext, const std::string& AName)
{
    // The item has no owner, so until it is added to a tree the caller must free it.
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
    // The line caption makes UpdateAction show the item as a separator.
    return NewItem(cLineCaption, scNone, false, true, nullptr, 0, "");
}

TMenuItem* NewSubMenu(const std::string& ACaption, int32_t AHelpContext, const std::string& AName,
                      const std::vector<TMenuItem*>& AItems, bool AEnabled)
{
    TMenuItem* item = NewItem(ACaption, scNone, false, AEnabled, nullptr, AHelpContext, AName);
    // Items are added in order, and each Add goes through Insert's checks, so an item that already
    // has a parent makes it throw at that point.
    item->Add(AItems);
    return item;
}
