#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinControl.h"

// Where the shadow lies relative to the text.
enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
inline const TEnumNames<TShadowPosition> ShadowPositionNames{
    "TShadowPosition", {"spLeftTop", "spLeftBottom", "spRightBottom", "spRightTop"}};

// A window-less label whose text is drawn twice: in the shadow colour, moved ShadowSize pixels
// towards ShadowPos, then in the font colour in its place. It sizes itself to its text, lays the text
// out at the top, centre or bottom, wraps words, focuses FocusControl on its accelerator and reports
// the mouse entering and leaving (OnMouseEnter, OnMouseLeave) while the program is in front.
class TExCustomLabel : public TGraphicControl {
    QVX_CLASS(TExCustomLabel, TGraphicControl)
public:
    explicit TExCustomLabel(TComponent* AOwner);
    ~TExCustomLabel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    uint8_t ShadowSize() const { return FShadowSize; }
    void SetShadowSize(uint8_t Value);
    TShadowPosition ShadowPos() const { return FShadowPos; }
    void SetShadowPos(TShadowPosition Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    bool MouseInControl() const { return FMouseInControl; }
    TCanvas* Canvas() { return GetCanvas(); }

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TExCustomLabel>& P);

protected:
    // Draws (with DT_CALCRECT measures) the text with its shadow in Rect, which becomes the union of
    // the text's and the shadow's rectangles. Returns the text's height plus the shadow's size.
    virtual int32_t DoDrawText(TRect& Rect, uint32_t Flags);
    virtual TColor GetDefaultFontColor();
    virtual std::string GetLabelText();

    void Paint() override;
    // Takes the size of the text when AutoSize (the right edge stays with right alignment).
    void AdjustBounds();
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    virtual void MouseEnter();
    virtual void MouseLeave();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    uint32_t AlignmentFlags() const;
    // Whether the label is the enabled control under the mouse cursor while the program is in front.
    bool MouseIsOver() const;
    void SetMouseInControl(bool Value);
    void UpdateTracking();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    TColor FShadowColor = clBtnHighlight;
    uint8_t FShadowSize = 1;
    TShadowPosition FShadowPos = spLeftTop;
    bool FShowAccelChar = true;
    bool FShowFocus = false;
    TWinControl* FFocusControl = nullptr;
    bool FTransparent = false;
    bool FWordWrap = false;
    int32_t FLeftMargin = 0;
    int32_t FRightMargin = 0;
    bool FMouseInControl = false;
    bool FDragging = false;
    bool FFocused = false;
};

class TExLabel : public TExCustomLabel {
    QVX_CLASS(TExLabel, TExCustomLabel)
public:
    using TExCustomLabel::TExCustomLabel;
};
