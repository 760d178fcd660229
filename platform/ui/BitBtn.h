#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ButtonGlyph.h"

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
