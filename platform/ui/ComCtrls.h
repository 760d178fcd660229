#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/ImageList.h"
#include "platform/object/Collection.h"
#include "platform/ui/StdCtrls.h"

class QTabBar;
class TPageControl;

// Page controls with their tab sheets, and the status bar.

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// One page of a page control: a window of the page control's display area whose caption is its
// tab's text. A page whose tab is hidden can still be made the active page by the program.
class TTabSheet : public TWinControl {
    QVX_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // The position among the page control's pages.
    int32_t PageIndex() const;
    void SetPageIndex(int32_t Value);
    // The position among the visible tabs; -1 while the tab is hidden.
    int32_t TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);

    void SetParent(TWinControl* AParent) override;
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    static void DeclareProperties(TProperties<TTabSheet>& P);

private:
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int32_t FImageIndex = -1;
    bool FShown = false;

    friend class TPageControl;
};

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

// ----- Status bar -----

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TStatusPanelStyle { psText, psOwnerDraw };
inline const TEnumNames<TStatusPanelBevel> StatusPanelBevelNames{"TStatusPanelBevel",
                                                                 {"pbNone", "pbLowered", "pbRaised"}};
inline const TEnumNames<TStatusPanelStyle> StatusPanelStyleNames{"TStatusPanelStyle",
                                                                 {"psText", "psOwnerDraw"}};

class TStatusBar;

class TStatusPanel : public TCollectionItem {
    QVX_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection);

    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TStatusPanel>& P);

protected:
    std::string GetDisplayName() override;

private:
    std::string FText;
    int32_t FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
};

class TStatusPanels : public TCollection {
    QVX_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* StatusBar);
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* Items(int32_t Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
    TStatusPanel* operator[](int32_t Index) const { return Items(Index); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FStatusBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// A bar of panels along the bottom of a form (or one simple panel over its whole width). The last
// panel reaches to the right edge.
class TStatusBar : public TCustomControl {
    QVX_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& Value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    TCanvas* Canvas() { return GetCanvas(); }
    // The rectangle of a panel in client coordinates.
    TRect PanelRect(int32_t Index) const;

    TDrawPanelEvent OnDrawPanel;

    static void DeclareProperties(TProperties<TStatusBar>& P);

protected:
    void Paint() override;
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

private:
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
};
