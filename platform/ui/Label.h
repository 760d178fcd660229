#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Alignment.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };
inline const TEnumNames<TTextLayout> TextLayoutNames{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};

// Text drawn on the parent: sized to its text when AutoSize, wrapped, aligned, and with "&" marking
// the letter that focuses FocusControl (Alt + letter).
class TCustomLabel : public TGraphicControl {
    QVX_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    ~TCustomLabel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    TCanvas* Canvas() { return GetCanvas(); }

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomLabel>& P);

protected:
    void Paint() override;
    // Draws (or with DT_CALCRECT measures) the caption in Rect.
    virtual void DoDrawText(TRect& Rect, uint32_t Flags);
    virtual void AdjustBounds();
    // The caption as drawn ("" gives the measure of one blank line).
    virtual std::string GetLabelText();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    uint32_t TextFlags() const;

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    QVX_CLASS(TLabel, TCustomLabel)
public:
    using TCustomLabel::TCustomLabel;
};
