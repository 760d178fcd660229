/*
 * Keeps an ordered list of tab sheets and one active page, and mirrors them into a toolkit tab bar
 * that exists only while the window does. The private InsertPage, RemovePage and MovePage change
 * the list, and UpdateTabs then rebuilds the bar's texts, icons and visible tabs. While it does
 * so, FUpdatingTabs is raised, so the bar's own index changes are not taken for a user's choice. A
 * user's choice runs through UserChoseTab: CanChange, then ChangeActivePage, then Change.
 * SetActivePage runs only ChangeActivePage and UpdateTabs.
 */
#include "platform/ui/PageControl.h"

#include <QIcon>
#include <QPixmap>
#include <QTabBar>

#include <algorithm>
#include <cstdint>

#include "platform/base/Format.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    FWidth = 289;
    FHeight = 193;
    FTabStop = true;
}

// The pages' back pointers are cleared so none reaches this control after it is gone. The image
// list is asked to stop sending free notifications to it.
TPageControl::~TPageControl()
{
    // The pages go with their parent; they need not tell this control any more.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    if (FImages)
        FImages->RemoveFreeNotification(this);
}

TTabSheet* TPageControl::Pages(int32_t Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FPages[static_cast<size_t>(Index)];
}

// UpdateTabs runs before the page is activated, so the bar already has a tab for it when the
// current index is set.
void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    Page->FShown = false;
    UpdateTabs();
    // The first page becomes the active one, as a page control shows its first tab.
    if (!FActivePage)
        ChangeActivePage(Page);
    else
        Page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    const bool active = Page == FActivePage;
    // The next page is found before the erase, because FindNextPage needs Page's position. With
    // Page as the only page, the search wraps back to Page itself, so the control ends with no
    // active page.
    TTabSheet* next = active ? FindNextPage(Page, true, false) : nullptr;
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (active) {
        // FActivePage is cleared first, so ChangeActivePage neither hides the removed page nor
        // looks for focus inside it.
        FActivePage = nullptr;
        ChangeActivePage(next == Page ? nullptr : next);
    }
    UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* Page, int32_t NewIndex)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // The clamp runs after the erase, so the count excludes Page. With 3 pages and NewIndex 9, it
    // clamps to 2, which puts the page last.
    NewIndex = std::clamp(NewIndex, 0, PageCount());
    FPages.insert(FPages.begin() + NewIndex, Page);
    UpdateTabs();
}

int32_t TPageControl::ActivePageIndex() const
{
    auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
    return it == FPages.end() ? -1 : static_cast<int32_t>(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int32_t Value)
{
    // Any index out of range, -1 included, leaves no page active.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // A page owned by another control is ignored; nullptr is accepted and hides the active page.
    if (Page && Page->FPageControl != this)
        return;
    ChangeActivePage(Page);
    UpdateTabs();
}

int32_t TPageControl::TabIndex() const
{
    return FActivePage ? FActivePage->TabIndex() : -1;
}

void TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (FActivePage == Page)
        return;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // The focus leaves a page that goes out of sight.
    const bool focusInOldPage =
        FActivePage && focused && (focused == FActivePage || FActivePage->ContainsControl(focused));
    TTabSheet* old = FActivePage;
    if (Page) {
        // The new page is shown before the old one is hidden, so the display area is never left
        // empty.
        Page->BringToFront();
        Page->SetVisible(true);
    }
    FActivePage = Page;
    if (old)
        old->SetVisible(false);
    if (focusInOldPage && form) {
        // The focus moves to the first control of the new page that can take it, else to the page
        // control itself.
        if (Page && Page->CanFocus())
            Page->SelectNext(nullptr, true, true);
        else if (CanFocus())
            form->SetActiveControl(this);
    }
}

bool TPageControl::CanChange()
{
    bool allow = true;
    // A handler setting AllowChange to false vetoes the change.
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    if (OnChange)
        OnChange(this);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    const int32_t count = PageCount();
    auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // For a CurPage not in the list (nullptr too), the search starts at the last index going
    // forward, or at 0 going back, so its first step lands on the first or the last page. Each
    // index is then visited once, ending at start. With 3 pages, going forward from 1 checks 2,
    // then 0, then 1.
    int32_t start =
        it == FPages.end() ? (GoForward ? count - 1 : 0) : static_cast<int32_t>(it - FPages.begin());
    int32_t i = start;
    do {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = FPages[static_cast<size_t>(i)];
        if (!CheckTabVisible || page->TabVisible())
            return page;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    // The search can wrap back to the active page when no other tab shows; that case changes
    // nothing and fires no events.
    if (page && page != FActivePage && CanChange()) {
        ChangeActivePage(page);
        UpdateTabs();
        Change();
    }
}

void TPageControl::UserChoseTab(int32_t Index)
{
    // Index counts the tab row, where every page has its tab (hidden ones too).
    if (Index < 0 || Index >= PageCount())
        return;
    TTabSheet* page = FPages[static_cast<size_t>(Index)];
    if (page == FActivePage)
        return;
    if (!CanChange()) {
        UpdateTabs(); // the tab row goes back to the page that stays
        return;
    }
    ChangeActivePage(page);
    Change();
}

void TPageControl::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    UpdateTabs();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        UpdateTabs();
    }
}

bool TPageControl::AnyTabVisible() const
{
    return std::any_of(FPages.begin(), FPages.end(), [](TTabSheet* page) { return page->TabVisible(); });
}

// Before the window exists there is no bar, so the height is estimated from the font's text height
// plus 8.
int32_t TPageControl::TabRowHeight() const
{
    if (!AnyTabVisible())
        return 0;
    if (FTabBar)
        return FTabBar->sizeHint().height();
    TCanvas& canvas = *const_cast<TPageControl*>(this)->GetCanvas();
    canvas.SetFont(*Font());
    return canvas.TextHeight("Wy") + 8;
}

void TPageControl::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // The display area: inside the frame and below the tab row.
    Rect.Top += TabRowHeight();
    // A 4-pixel margin on each side leaves room for the raised frame drawn by Paint.
    Rect.Left += 4, Rect.Top += 4, Rect.Right -= 4, Rect.Bottom -= 4;
}

void TPageControl::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect frame = Rect(0, TabRowHeight(), Width(), Height());
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    canvas.DrawEdge(frame, EDGE_RAISED, BF_RECT);
}

void TPageControl::CreateWindowHandleDone()
{
    TCustomControl::CreateWindowHandleDone();
    FTabBar = new QTabBar(Widget());
    FTabBar->setDrawBase(false);
    FTabBar->setFocusPolicy(Qt::NoFocus);
    FTabBar->setExpanding(false);
    const HWND handle = WindowHandle();
    // The handle is captured so that a signal arriving after the window is gone is dropped.
    // FUpdatingTabs filters out index changes caused by UpdateTabs' own addTab, removeTab and
    // setCurrentIndex.
    QObject::connect(FTabBar, &QTabBar::currentChanged, FTabBar, [this, handle](int Index) {
        if (FUpdatingTabs == 0 && IsWindow(handle))
            GuardedCall(this, [&] { UserChoseTab(Index); });
    });
    UpdateTabs();
    Realign();
}

void TPageControl::DestroyWnd()
{
    // The pointer is only forgotten, not deleted, since the widget is a child of the window's
    // widget.
    FTabBar = nullptr; // it goes with the window
    TCustomControl::DestroyWnd();
}

void TPageControl::PlaceTabBar()
{
    if (!FTabBar)
        return;
    const bool shown = AnyTabVisible();
    FTabBar->setVisible(shown);
    // The bar is inset 2 pixels on each side, and its width never goes below 0.
    if (shown)
        FTabBar->setGeometry(2, 0, std::max(0, Width() - 4), FTabBar->sizeHint().height());
}

void TPageControl::UpdateTabs()
{
    if (!FTabBar)
        return;
    ++FUpdatingTabs;
    // Tabs are reused by position and all of them are rewritten below, so only the count has to be
    // matched here.
    while (FTabBar->count() > PageCount())
        FTabBar->removeTab(FTabBar->count() - 1);
    while (FTabBar->count() < PageCount())
        FTabBar->addTab(QString());
    for (int32_t i = 0; i < PageCount(); ++i) {
        TTabSheet* page = FPages[static_cast<size_t>(i)];
        FTabBar->setTabText(i, ToQString(page->Caption()));
        QIcon icon;
        // An ImageIndex outside the list gives an empty icon, which also clears an icon set
        // earlier.
        if (FImages && page->ImageIndex() >= 0 && page->ImageIndex() < FImages->Count())
            icon = QIcon(QPixmap::fromImage(FImages->Image(page->ImageIndex())));
        FTabBar->setTabIcon(i, icon);
        FTabBar->setTabVisible(i, page->TabVisible());
    }
    const int32_t active = ActivePageIndex();
    // When the active page's tab is hidden, the bar's current index is left where it was.
    if (active >= 0 && FActivePage->TabVisible())
        FTabBar->setCurrentIndex(active);
    PlaceTabBar();
    --FUpdatingTabs;
}

void TPageControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGKEY: {
        // Ctrl+Tab and Ctrl+Shift+Tab turn the pages when the focus is in this control.
        TCustomForm* form = GetParentForm(this);
        TWinControl* focused = form ? form->ActiveControl() : nullptr;
        const bool inside = focused && (focused == this || ContainsControl(focused));
        // A negative GetKeyState means the key is down, so holding Shift turns the pages
        // backwards.
        if (Message.WParam == VK_TAB && inside && GetKeyState(VK_CONTROL) < 0) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        break;
    }
    case WM_GETDLGCODE:
        // Asking for the arrow keys keeps them from moving the dialog focus away from this
        // control.
        Message.Result = DLGC_WANTARROWS;
        break;
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        PlaceTabBar();
        break;
    case CM_FONTCHANGED:
        // A new font changes the tab row height, so the bar is placed again and the pages
        // realigned to the new client rectangle.
        TCustomControl::Dispatch(Message);
        PlaceTabBar();
        Realign();
        break;
    default:
        TCustomControl::Dispatch(Message);
        break;
    }
}

void TPageControl::DeclareProperties(TProperties<TPageControl>& P)
{
    P.Object("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    P.Object("Images", &TPageControl::Images, &TPageControl::SetImages);
    P.Event("OnChange", &TPageControl::OnChange);
    P.Event("OnChanging", &TPageControl::OnChanging);
}
