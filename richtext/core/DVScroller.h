#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/WindowScrollBars.h"
#include "richtext/core/DVOptions.h"

class TCustomDVFormattedData;
class TCustomDVItemInfo;

// The scrolling control under the viewer: a window with its own scroll bars, a horizontal position
// in pixels (HPos) and a vertical one in steps of VSmallStep pixels (VPos). Scroll-bar messages,
// scrolling keys and the wheel move the view; scrolling moves the window's pixels and the child
// controls. It also keeps the nested document being edited in place (a table cell) and its item.
class TDVScroller : public TCustomControl {
    QVX_CLASS(TDVScroller, TCustomControl)
public:
    explicit TDVScroller(TComponent* AOwner);
    ~TDVScroller() override;

    // ----- Properties -----
    // Themes are not drawn by this platform: the property is kept and has no effect.
    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value);
    int32_t VSmallStep() const { return FVSmallStep; }
    virtual void SetVSmallStep(int32_t Value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    bool VScrollVisible() const { return FVScrollVisible; }
    void SetVScrollVisible(bool Value);
    bool HScrollVisible() const { return FHScrollVisible; }
    void SetHScrollVisible(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    int32_t WheelStep() const { return FWheelStep; }
    void SetWheelStep(int32_t Value) { FWheelStep = Value; }
    TDVPaletteAction DoInPaletteMode() const { return FDoInPaletteMode; }
    virtual void SetDoInPaletteMode(TDVPaletteAction Value);
    TDVBiDiMode BiDiMode() const { return FBiDiMode; }
    virtual void SetBiDiMode(TDVBiDiMode Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    // Scrolling keys move the view.
    bool KeyboardScroll = true;
    // Scrolling repaints the whole window instead of moving its pixels.
    bool FullRedraw = false;
    // The vertical bar stays, disabled, when the whole document fits (an editor's bar does not come
    // and go while typing); a viewer's bar goes.
    bool KeepVScrollBar = false;

    // ----- Positions and ranges -----
    int32_t HPos() const { return FHPos; }
    int32_t VPos() const { return FVPos; }
    // The document area: width in pixels, height in steps (as the last scroll-range update set them).
    int32_t AreaWidth() const { return FAreaWidth; }
    int32_t AreaSteps() const { return FAreaSteps; }
    // The vertical page in steps.
    int32_t VPageSteps() const;
    virtual void ScrollToVPos(int32_t Value, bool Redraw);
    virtual void ScrollToHPos(int32_t Value);
    // Sets the scroll ranges to a document area Width pixels wide and Steps steps high.
    void UpdateScrollRange(int32_t Width, int32_t Steps);

    // ----- The document edited in place -----
    TCustomDVFormattedData* ActiveSubData() const { return FActiveSubData; }
    TCustomDVItemInfo* ActiveSubItem() const { return FActiveSubItem; }
    // Makes Data (a cell of Item) the active nested document; the previous one is let go (deselected
    // unless the control is being destroyed).
    void SetActiveSubData(TCustomDVFormattedData* Data, TCustomDVItemInfo* Item);
    // The editor of the active nested document (nullptr when none).
    TControl* GetInplaceEditor() const;
    // The document y of the in-place editor's top: scrolling places the editor by it.
    int32_t InplaceEditorDocumentY = 0;

    TRect ClientRect() const override;
    void Dispatch(TMessage& Message) override;

    TNotifyEvent OnVScrolled;
    TNotifyEvent OnHScrolled;

protected:
    virtual void OpenThemeData() {}
    virtual void CloseThemeData() {}
    virtual void DoVScrolled();
    virtual void DoHScrolled();
    // Places the child controls after the view moved by (DX, DY) pixels.
    virtual void MoveChildControls(int32_t DX, int32_t DY);
    // The window was made: the viewer keeps its positions and formats when it has a document.
    virtual void InitializeScrolling();

    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
    void PaintWindow(HDC DC) override;
    void BoundsChanged() override;

    TWindowScrollBars& ScrollBars() { return *FScrollBars; }
    void ResetScrollPositions()
    {
        FHPos = 0;
        FVPos = 0;
    }
    // One scroll-bar request (SB_... code) on the vertical or horizontal position.
    void VScrollRequest(uint16_t Code);
    void HScrollRequest(uint16_t Code);

private:
    void ApplyBorder();
    int32_t BorderWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }
    // Sets the bar's position (limited by it) and answers the position it took.
    int32_t PositionThroughBar(int32_t Bar, int32_t Value, int32_t Max);
    int32_t TrackPosition(int32_t Bar);
    void ScrollPixels(int32_t DX, int32_t DY, bool Redraw);

    std::unique_ptr<TWindowScrollBars> FScrollBars;
    bool FUseXPThemes = true;
    int32_t FVSmallStep = 1;
    bool FTracking = true;
    bool FVScrollVisible = true;
    bool FHScrollVisible = true;
    TBorderStyle FBorderStyle = bsNone;
    int32_t FWheelStep = 2;
    TDVPaletteAction FDoInPaletteMode = dvpaCreateCopies;
    TDVBiDiMode FBiDiMode = dvbdUnspecified;
    bool FCtl3D = true;
    int32_t FHPos = 0;
    int32_t FVPos = 0;
    int32_t FAreaWidth = 0;
    int32_t FAreaSteps = 0;
    bool FUpdatingRange = false;
    TCustomDVFormattedData* FActiveSubData = nullptr;
    TCustomDVItemInfo* FActiveSubItem = nullptr;
};
