#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/Control.h"

// A tool button drawn on its parent. With a group index it stays down when clicked; the down
// button of a group goes up when another of the group goes down, and with AllowAllUp the down
// button can be clicked up.
class TSpeedButton : public TGraphicControl {
    QVX_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TBitmap* Glyph() const;
    void SetGlyph(TBitmap* Value);
    TNumGlyphs NumGlyphs() const;
    void SetNumGlyphs(TNumGlyphs Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t Value);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t Value);
    TButtonState State() const { return FState; }

    void Click() override;
    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TSpeedButton>& P);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    // Tells the other buttons of the group that this one went down (or changed its rules).
    void UpdateExclusive();

    std::unique_ptr<TButtonGlyph> FGlyph;
    bool FAllowAllUp = false;
    int32_t FGroupIndex = 0;
    bool FDown = false;
    bool FFlat = false;
    bool FTransparent = true;
    bool FDragging = false;
    bool FMouseInControl = false;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FMargin = -1;
    int32_t FSpacing = 4;
    TButtonState FState = bsUp;
};
