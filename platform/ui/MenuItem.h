#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/graphics/ImageList.h"
#include "platform/object/Component.h"
#include "platform/ui/Hotkey.h"
#include "platform/ui/ShortCut.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TMenu;

QVX_DECLARE_EXCEPTION(EMenuError, Exception);

namespace ResourceStrings {
inline constexpr const char* SMenuIndexError = "Menu index out of range";
inline constexpr const char* SMenuReinserted = "Menu inserted twice";
inline constexpr const char* SMenuNotFound = "Sub-menu is not in menu";
} // namespace ResourceStrings

// One command of a menu, or a sub-menu (an item with items), or a separator (caption "-"). An item
// owns its sub-items: freeing it frees them; a freed item leaves its parent. The component owner
// (usually the form) frees items too, whichever comes first.
class TMenuItem : public TComponent {
    QVX_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of the same group index beside it.
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t Value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t Value) { FHelpContext = Value; }

    // ----- Sub-items -----
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // EMenuError "Menu index out of range" for a bad index.
    TMenuItem* Items(int32_t Index) const;
    TMenuItem* operator[](int32_t Index) const { return Items(Index); }
    // Appends an item (EMenuError when it already has a parent).
    void Add(TMenuItem* Item);
    void Add(const std::vector<TMenuItem*>& AItems);
    void Insert(int32_t Index, TMenuItem* Item);
    // Takes the item out without freeing it.
    void Delete(int32_t Index);
    void Remove(TMenuItem* Item);
    // Frees every sub-item.
    void Clear();
    int32_t IndexOf(const TMenuItem* Item) const;
    // The sub-item whose caption without accelerator marks is ACaption (case ignored).
    TMenuItem* Find(const std::string& ACaption) const;
    TMenuItem* Parent() const { return FParent; }
    int32_t MenuIndex() const;
    void SetMenuIndex(int32_t Value);
    bool IsLine() const { return FCaption == cLineCaption; }
    // The menu this item belongs to (through its parents); nullptr while it is in none.
    TMenu* GetParentMenu() const;
    // The images of the menu the item is in.
    TCustomImageList* GetImageList() const;

    // Fires OnClick; an auto-check item first toggles (a radio item checks itself).
    virtual void Click();

    TNotifyEvent OnClick;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    // The item's action in the Qt menus (made with the item).
    QAction* Action() const { return FAction; }
    // The widget this item's sub-items appear in: its own drop-down menu, or for the root item of a
    // menu the menu's bar or pop-up. Made on first use.
    QWidget* ContainerWidget();
    // The drop-down menu of a sub-menu (nullptr for an item without sub-items).
    QMenu* SubMenu() const { return FSubMenu; }

    static void DeclareProperties(TProperties<TMenuItem>& P);

protected:
    void MenuChanged(bool Rebuild);

private:
    void UpdateAction();
    void UpdateImage();
    void UpdateGroup();
    void UncheckSiblings();
    void EnsureSubMenu();
    void AttachChildAction(int32_t Index);
    void DetachChildAction(TMenuItem* Item);
    QActionGroup* RadioGroup(uint8_t Index);
    void Triggered();

    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    uint8_t FGroupIndex = 0;
    TShortCut FShortCut = scNone;
    std::string FHint;
    int32_t FImageIndex = -1;
    int32_t FHelpContext = 0;

    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    TMenu* FMenu = nullptr; // set on the root item of a menu
    QAction* FAction = nullptr;
    QMenu* FSubMenu = nullptr;
    std::map<uint8_t, QActionGroup*> FRadioGroups;
    bool FDestroying = false;

    friend class TMenu;
    friend class TMainMenu;
    friend class TPopupMenu;
};

// Builders for menus made in code.
TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int32_t AHelpContext, const std::string& AName);
TMenuItem* NewLine();
TMenuItem* NewSubMenu(const std::string& ACaption, int32_t AHelpContext, const std::string& AName,
                      const std::vector<TMenuItem*>& AItems, bool AEnabled = true);
