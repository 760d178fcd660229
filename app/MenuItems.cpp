/*
 * Builds menu items owned by Owner: a named item with caption, enabled state and click handler, or
 * an unnamed separator.
 */
#include "app/MenuItems.h"

#include <utility>

#include "platform/ui/Menus.h"

TMenuItem* MenuItem(TComponent* Owner, const std::string& Name, const std::string& Caption,
                    TNotifyEvent OnClick, bool Enabled)
{
    auto* item = new TMenuItem(Owner);
    item->SetName(Name);
    item->SetCaption(Caption);
    item->SetEnabled(Enabled);
    item->OnClick = std::move(OnClick);
    return item;
}

TMenuItem* Separator(TComponent* Owner)
{
    auto* item = new TMenuItem(Owner);
    // The caption "-" alone is what makes this item a separator.
    item->SetCaption("-");
    return item;
}
