#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Menu.h"

class QMenu;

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

// A pop-up menu made in code.
TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& AName, TPopupAlignment Alignment,
                         bool AutoPopup, const std::vector<TMenuItem*>& Items);
