#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/graphics/ImageList.h"
#include "platform/object/Component.h"
#include "platform/ui/Control.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;
class TMenu;

QVX_DECLARE_EXCEPTION(EMenuError, Exception);

namespace ResourceStrings {
inline constexpr const char* SMenuIndexError = "Menu index out of range";
inline constexpr const char* SMenuReinserted = "Menu inserted twice";
inline constexpr const char* SMenuNotFound = "Sub-menu is not in menu";
} // namespace ResourceStrings

// ----- Shortcuts -----

// A key with its shift state: the virtual-key code in the low byte, scShift, scCtrl and scAlt above.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+Del", "F2"; "" for scNone or a key without a name.
std::string ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText (modifier names without regard to case); scNone when not understood.
TShortCut TextToShortCut(const std::string& Text);

// Captions: "&" marks the accelerator letter, "&&" is a literal "&", and "-" makes a separator.
inline constexpr char cHotkeyPrefix = '&';
inline constexpr const char* cLineCaption = "-";
// The caption without its accelerator marks ("&&" becomes "&").
std::string StripHotkey(const std::string& Text);
// The accelerator letter in upper case (code page 1250); 0 when the caption has none.
char GetHotkey(const std::string& Text);
// Whether the character is the caption's accelerator (case ignored).
bool IsAccel(uint16_t VK, const std::string& Text);

// ----- Menu items -----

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

// ----- Menus -----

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

// The menu bar of a form. The form shows MenuBar() above its client area.
class TMainMenu : public TMenu {
    QVX_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    // The menu bar widget (made on first use, without a parent); the form takes it in.
    QMenuBar* MenuBar();
    QWidget* RootWidget() override;
    bool AutoMerge() const { return FAutoMerge; }
    void SetAutoMerge(bool Value) { FAutoMerge = Value; }

    static void DeclareProperties(TProperties<TMainMenu>& P);

private:
    QMenuBar* FMenuBar = nullptr;
    bool FAutoMerge = false;
};

enum TPopupAlignment { paLeft, paRight, paCenter };
inline const TEnumNames<TPopupAlignment> PopupAlignmentNames{"TPopupAlignment",
                                                             {"paLeft", "paRight", "paCenter"}};

// A context menu: shown by Popup at a screen point, or by a control whose PopupMenu it is when the
// user asks for the context menu there (AutoPopup).
class TPopupMenu : public TMenu {
    QVX_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Fires OnPopup, then shows the menu with its top-left (or as Alignment says) at the screen point.
    // The menu does not wait for the choice: a chosen item's OnClick runs from the event loop.
    virtual void Popup(int32_t X, int32_t Y);
    TPoint PopupPoint() const { return FPopupPoint; }
    // The control the menu was last shown for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }

    // The pop-up widget (made on first use).
    QMenu* PopupWidget();
    QWidget* RootWidget() override;

    TNotifyEvent OnPopup;

    static void DeclareProperties(TProperties<TPopupMenu>& P);

protected:
    virtual void DoPopup(TObject* Sender);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QMenu* FPopup = nullptr;
    TPoint FPopupPoint{-1, -1};
    TComponent* FPopupComponent = nullptr;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
};

// Tests (and anything else that must not wait for a person) answer pop-up menus through this hook:
// Popup calls it, after OnPopup, instead of showing the menu; the hook may click an item. Returns
// the hook it replaced; an empty hook shows menus again.
using TPopupMenuHook = std::function<void(TPopupMenu* Menu, TPoint ScreenPos)>;
TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook);

// Builders for menus made in code.
TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int32_t AHelpContext, const std::string& AName);
TMenuItem* NewLine();
TMenuItem* NewSubMenu(const std::string& ACaption, int32_t AHelpContext, const std::string& AName,
                      const std::vector<TMenuItem*>& AItems, bool AEnabled = true);
TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& AName, TPopupAlignment Alignment,
                         bool AutoPopup, const std::vector<TMenuItem*>& Items);
TMainMenu* NewMenu(TComponent* Owner, const std::string& AName, const std::vector<TMenuItem*>& Items);
