/*
 * Runs context menus through a QMenu that is made on first use and filled from the menu items.
 * Popup records the point, fires OnPopup, and then either hands the menu to the process-wide hook
 * or shows the QMenu, shifted for the alignment. The popup component is tracked through free
 * notification, so the pointer is cleared when that component goes. NewPopupMenu builds a
 * configured menu in one call.
 */
#include "platform/ui/PopupMenu.h"

#include <QMenu>
#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MenuKeyboard.h"
#include "platform/ui/StdWidgets.h"

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation.
TPopupMenuHook& PopupHook()
{
    static TPopupMenuHook hook;
    return hook;
}

} // namespace

TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook)
{
    // Returns the previous hook, so a caller can put it back later.
    return std::exchange(PopupHook(), std::move(Hook));
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    // The items go first and the root is then detached from the QMenu, so nothing still refers to
    // the widget when it is deleted.
    DestroyItems();
    FillRootWidget(nullptr);
    delete FPopup;
}

QMenu* TPopupMenu::PopupWidget()
{
    if (!FPopup) {
        FPopup = new QMenu();
        // The keyboard setup comes before the items are added to the new QMenu.
        PrepareMenuForKeyboard(FPopup);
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
    // Setting the same component again is skipped, so its free notification is not removed and
    // re-added.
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
    // Clears the pointer when the tracked component is freed, so PopupComponent never returns a
    // destroyed object.
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup)
        OnPopup(Sender);
}

void TPopupMenu::Popup(int32_t X, int32_t Y)
{
    // Stored before OnPopup so its handler can read PopupPoint.
    FPopupPoint = {X, Y};
    DoPopup(this);
    if (PopupHook()) {
        // Copied: the hook may replace itself.
        TPopupMenuHook hook = PopupHook();
        // The hook path skips alignment and never creates the QMenu.
        hook(this, FPopupPoint);
        return;
    }
    QMenu* menu = PopupWidget();
    QPoint at(X, Y);
    if (FAlignment != paLeft) {
        const int width = menu->sizeHint().width();
        // Shifts left by the menu's preferred width. For example, with X 500 and width 120,
        // paRight opens at 380 and paCenter at 440.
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
