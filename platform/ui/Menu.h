#pragma once

#include "platform/graphics/ImageList.h"
#include "platform/object/Component.h"
#include "platform/ui/MenuItem.h"

class QWidget;

// A tree of menu items under the root item Items, with the images they show.
class TMenu : public TComponent {
    QVX_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    TMenuItem* Items() const { return FItems; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    // Finds the item with the shortcut of a key message (WParam the virtual key, LParam the key
    // data) among all items and clicks it when it is enabled; true when it was clicked.
    virtual bool IsShortCut(const TMessage& Message);
    // The item of a shortcut anywhere in the tree (nullptr when none).
    TMenuItem* FindShortCut(TShortCut Value) const;
    // The item whose accelerator is Key among the visible top-level items.
    TMenuItem* FindHotkey(char Key) const;

    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // The widget of the root's items (menu bar or pop-up), made on first use.
    virtual QWidget* RootWidget() = 0;
    // Something about the items changed (so a form can lay out its menu bar again).
    TNotifyEvent OnChange;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void MenuChanged(TMenuItem* Source, bool Rebuild);
    // Descendants free the items first in their destructors, while their widget is still there.
    void DestroyItems();
    // The root widget was made: it takes the top-level items.
    void FillRootWidget(QWidget* Widget);

private:
    TMenuItem* FItems = nullptr;
    TCustomImageList* FImages = nullptr;
    QWidget* FRootWidget = nullptr;

    friend class TMenuItem;
};
