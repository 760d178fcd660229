/*
 * A page window that belongs to a page control. It only reads FPageControl, which the page control
 * writes as a friend. Joining and leaving a page control both go through SetParent: SetPageControl
 * is just a reparent, and SetParent removes the page from its old page control before reparenting
 * and inserts it into a new parent that is a TPageControl. Changes to the caption, tab visibility
 * and image index ask the page control to update its tabs. Changes in showing fire OnShow or
 * OnHide once for each change.
 */
#include "platform/ui/TabSheet.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/PageControl.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    // The page takes child controls, starts aligned to its page control's client area and starts
    // hidden.
    FControlStyle += csAcceptsControls;
    FControlStyle += csNoDesignVisible;
    SetAlign(alClient);
    FVisible = false;
}

TTabSheet::~TTabSheet()
{
    // Removal takes this page out of the page control's page list, so the list does not keep a
    // pointer to a destroyed page.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    // Setting the same parent again does nothing, so the page keeps its place instead of being
    // removed and inserted again.
    if (AParent == Parent())
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (auto* pages = dynamic_cast<TPageControl*>(AParent))
        pages->InsertPage(this);
}

int32_t TTabSheet::PageIndex() const
{
    // The result is -1 when there is no page control or when the page is not in its FPages list.
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
}

void TTabSheet::SetPageIndex(int32_t Value)
{
    if (FPageControl)
        FPageControl->MovePage(this, Value);
}

// Only the visible tabs before this page are counted. For example, with pages A (tab visible), B
// (tab hidden) and C, C gets tab index 1.
int32_t TTabSheet::TabIndex() const
{
    if (!FTabVisible || !FPageControl)
        return -1;
    int32_t index = 0;
    for (TTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    // Without a page control, only the flag is stored.
    if (FPageControl) {
        FPageControl->UpdateTabs();
        FPageControl->Realign();
    }
}

void TTabSheet::SetImageIndex(int32_t Value)
{
    FImageIndex = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        if (FPageControl)
            FPageControl->UpdateTabs();
        break;
    // FShown holds the last state reported. A CM_SHOWINGCHANGED that does not change Showing()
    // fires no event, so OnShow and OnHide alternate.
    case CM_SHOWINGCHANGED: {
        TWinControl::Dispatch(Message);
        const bool showing = Showing();
        if (showing != FShown) {
            FShown = showing;
            if (showing && OnShow)
                OnShow(this);
            else if (!showing && OnHide)
                OnHide(this);
        }
        break;
    }
    default:
        TWinControl::Dispatch(Message);
        break;
    }
}

void TTabSheet::DeclareProperties(TProperties<TTabSheet>& P)
{
    P.String("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
    P.Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
    // PageIndex is not stored: it follows from the order in which the pages are in the page
    // control.
    P.Integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    P.Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    P.Event("OnHide", &TTabSheet::OnHide);
    P.Event("OnShow", &TTabSheet::OnShow);
}
