#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/ImageList.h"
#include "platform/ui/TabSheet.h"
#include "platform/ui/WinControl.h"

class QTabBar;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Pages on top of each other with a row of tabs. The user's choice of a tab asks OnChanging, then
// shows the page and fires OnChange; the program's choice (ActivePage, ActivePageIndex) fires
// nothing. With every tab hidden there is no tab row and the pages change by program only.
class TPageControl : public TCustomControl {
    QVX_CLASS(TPageControl, TCustomControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
    TTabSheet* Pages(int32_t Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int32_t ActivePageIndex() const;
    void SetActivePageIndex(int32_t Value);
    // The active page's position among the visible tabs (-1: none, or its tab is hidden).
    int32_t TabIndex() const;
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    // What Ctrl+Tab does: the next page with a visible tab, as if the user chose its tab.
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TPageControl>& P);

protected:
    virtual bool CanChange();
    virtual void Change();
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, int32_t NewIndex);
    void ChangeActivePage(TTabSheet* Page);
    // The tab row follows the pages (texts, icons, which tabs show, the chosen tab).
    void UpdateTabs();
    void PlaceTabBar();
    int32_t TabRowHeight() const;
    bool AnyTabVisible() const;
    void UserChoseTab(int32_t Index);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TCustomImageList* FImages = nullptr;
    QTabBar* FTabBar = nullptr;
    int32_t FUpdatingTabs = 0;

    friend class TTabSheet;
};
