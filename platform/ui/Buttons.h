#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"

class QImage;
class TButtonGlyph;

// Buttons with pictures: the bitmap button (a push button with a glyph and a kind that sets its
// caption and modal result) and the speed button (a window-less tool button that can stay down,
// alone or as one of a group).

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = int32_t;
inline const TEnumNames<TButtonLayout> ButtonLayoutNames{
    "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};
inline const TEnumNames<TBitBtnKind> BitBtnKindNames{"TBitBtnKind",
                                                     {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes",
                                                      "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore",
                                                      "bkAll"}};

namespace ResourceStrings {
inline constexpr const char* SOKButton = "OK";
inline constexpr const char* SCancelButton = "Cancel";
inline constexpr const char* SHelpButton = "&Help";
inline constexpr const char* SYesButton = "&Yes";
inline constexpr const char* SNoButton = "&No";
inline constexpr const char* SCloseButton = "&Close";
inline constexpr const char* SAbortButton = "Abort";
inline constexpr const char* SRetryButton = "&Retry";
inline constexpr const char* SIgnoreButton = "&Ignore";
inline constexpr const char* SAllButton = "&All";
} // namespace ResourceStrings

// Where a button's glyph and caption go: the glyph's top-left corner and the caption's rectangle.
struct TButtonLayoutResult {
    TPoint GlyphPos;
    TRect TextBounds;
};
// Lays out a glyph of GlyphSize and Caption (measured on Canvas) in Client: with Margin -1 the pair
// is centred, with Spacing -1 the free room is shared evenly.
TButtonLayoutResult CalcButtonLayout(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                                     TButtonLayout Layout, int32_t Margin, int32_t Spacing, TSize GlyphSize);

// A push button with a glyph. The glyph is a strip of NumGlyphs images (up, disabled, down, and
// stay-down); the colour of its bottom-left pixel is transparent.
class TBitBtn : public TButton {
    QVX_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    TBitmap* Glyph() const;
    void SetGlyph(TBitmap* Value);
    TNumGlyphs NumGlyphs() const;
    void SetNumGlyphs(TNumGlyphs Value);
    TBitBtnKind Kind() const { return FKind; }
    // A kind other than bkCustom sets the caption, the modal result and Default or Cancel.
    void SetKind(TBitBtnKind Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t Value);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t Value);

    // A close button closes its form; the others click as push buttons do.
    void Click() override;

    // Paints the glyph and caption in Client (the widget's painter draws the frame).
    void PaintFace(TCanvas& Canvas, const TRect& Client, bool Down);

    static void DeclareProperties(TProperties<TBitBtn>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void UpdateWidgetText() override;

private:
    std::unique_ptr<TButtonGlyph> FGlyph;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FMargin = -1;
    int32_t FSpacing = 4;
};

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
