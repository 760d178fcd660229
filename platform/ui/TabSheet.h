#pragma once

#include <cstdint>

#include "platform/ui/WinControl.h"

class TPageControl;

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
