/*
 * Roots a tree of TMenuItem under a root item that the menu creates and owns, and finds shortcuts
 * and accelerators in that tree. The first TMenu constructed installs process-wide handlers that
 * send form key messages and control context-menu requests to menus. Changes anywhere in the tree
 * come back through MenuChanged as OnChange. The image list is watched through free notification
 * so that item icons follow it. When the root widget is made, FillRootWidget gives it the actions
 * of the top-level items.
 */
#include "platform/ui/Menu.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/StdWidgets.h"

namespace {

// Forms hand the keys of their main menu, and controls their context-menu requests, to the menus.
void InstallMenuHandlers()
{
    // The static local runs the lambda once per process, so later TMenu constructions do not chain
    // the handlers again.
    static const bool installed = [] {
        // The replaced handler sits in a shared_ptr because the lambda is built before
        // SetMenuKeyHandler returns that handler; the lambda reads it only when called.
        auto previousKeys = std::make_shared<TMenuKeyHandler>();
        *previousKeys = SetMenuKeyHandler([previousKeys](TComponent* Menu, TMessage& KeyMessage) {
            if (auto* menu = dynamic_cast<TMenu*>(Menu))
                return menu->IsShortCut(KeyMessage);
            // A component that is not a TMenu goes to the handler that was installed before; with
            // none, the key is not handled.
            return *previousKeys ? (*previousKeys)(Menu, KeyMessage) : false;
        });
        auto previousPopup = std::make_shared<TPopupMenuHandler>();
        *previousPopup =
            SetPopupMenuHandler([previousPopup](TComponent* Menu, TControl* Control, TPoint ScreenPos) {
                auto* popup = dynamic_cast<TPopupMenu*>(Menu);
                if (!popup)
                    return *previousPopup ? (*previousPopup)(Menu, Control, ScreenPos) : false;
                // A pop-up with AutoPopup off declines the request and does not pass it on.
                if (!popup->AutoPopup())
                    return false;
                // The pop-up records the control it opens for before it is shown.
                popup->SetPopupComponent(Control);
                popup->Popup(ScreenPos.X, ScreenPos.Y);
                return true;
            });
        return true;
    }();
    (void)installed;
}

} // namespace

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    InstallMenuHandlers();
    // The root item is owned by this menu, and FMenu marks it as the root, so its children's
    // actions go to the root widget instead of a sub-menu.
    FItems = new TMenuItem(this);
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    DestroyItems();
}

void TMenu::DestroyItems()
{
    delete FItems; // clears FItems through the root's destructor
    FItems = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value)
{
    // An unchanged value returns early, so the free notification is not registered twice.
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
    // When the image list is freed, the pointer is dropped and the icons are cleared, because
    // UpdateImage then finds no list.
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        if (FItems)
            FItems->UpdateImage();
    }
}

void TMenu::MenuChanged(TMenuItem* Source, bool Rebuild)
{
    // Every change reported by TMenuItem::MenuChanged ends here and is passed on as OnChange.
    if (OnChange)
        OnChange(this);
}

namespace {

TMenuItem* FindShortCutIn(TMenuItem* Item, TShortCut Value)
{
    // Pre-order search: a child is tested before its sub-items. If a grandchild under item 0 and
    // item 1 share a shortcut, the grandchild wins.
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
    // scNone never matches, so items without a shortcut never fire.
    if (Value == scNone || !FItems)
        return nullptr;
    return FindShortCutIn(FItems, Value);
}

bool TMenu::IsShortCut(const TMessage& Message)
{
    // The low 16 bits of WParam are the virtual key, and LParam supplies the shift state.
    const TShortCut value =
        ShortCut(static_cast<uint16_t>(Message.WParam & 0xFFFF), KeyDataToShiftState(Message.LParam));
    TMenuItem* item = FindShortCut(value);
    if (!item)
        return false;
    // The parents are clicked first, as when the user opens their menus, so that they can update it.
    std::vector<TMenuItem*> parents;
    // Walks up to the root, but not onto it, and inserts at the front, so the list runs from the
    // top-level item down.
    for (TMenuItem* p = item->Parent(); p && p != FItems; p = p->Parent())
        parents.insert(parents.begin(), p);
    for (TMenuItem* p : parents)
        p->Click();
    // A parent's handler may have removed or disabled the item.
    item = FindShortCut(value);
    // Searches again, since the first match may no longer be in the tree.
    if (!item || !item->Enabled())
        return false;
    item->Click();
    return true;
}

TMenuItem* TMenu::FindHotkey(char Key) const
{
    if (!FItems)
        return nullptr;
    // Only top-level items are searched, and the first visible match wins.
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

void TMenu::FillRootWidget(QWidget* Widget)
{
    FRootWidget = Widget;
    // The actions are added in item order, so the widget shows the items in the same order as
    // FItems.
    if (FItems && Widget)
        for (TMenuItem* item : FItems->FItems)
            Widget->addAction(item->FAction);
}
