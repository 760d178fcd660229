#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/object/Component.h"
#include "platform/ui/Control.h"
#include "richtext/core/DVOptions.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/support/DVFFields.h"

class TCanvas;
class TCustomDVData;
class TPicture;
class TDVStyle;

// Drawing events of the sheet; a handler sets DoDefault to false to suppress the built-in drawing.
using TDVApplyStyleEvent =
    std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t StyleNo, bool& DoDefault)>;
using TDVApplyStyleColorEvent = std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t StyleNo,
                                                   TDVTextDrawStates DrawState, bool& DoDefault)>;
using TDVDrawStyleTextEvent = std::function<void(
    TDVStyle* Sender, const std::string& s, TCanvas* Canvas, int32_t StyleNo, int32_t SpaceBefore,
    int32_t Left, int32_t Top, int32_t Width, int32_t Height, TDVTextDrawStates DrawState, bool& DoDefault)>;
using TDVStyleHoverSensitiveEvent = std::function<void(TDVStyle* Sender, int32_t StyleNo, bool& Sensitive)>;
using TDVDrawTextBackEvent =
    std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t StyleNo, int32_t Left, int32_t Top,
                       int32_t Width, int32_t Height, TDVTextDrawStates DrawState, bool& DoDefault)>;
using TDVDrawCheckpointEvent =
    std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t X, int32_t Y, int32_t ItemNo,
                       int32_t XShift, bool RaiseEvent, TControl* Control, bool& DoDefault)>;
using TDVDrawPageBreakEvent =
    std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t Y, int32_t XShift,
                       TDVPageBreakType PageBreakType, TControl* Control, bool& DoDefault)>;
using TDVDrawParaRectEvent = std::function<void(TDVStyle* Sender, TCanvas* Canvas, int32_t ParaNo,
                                                const TRect& ARect, bool& DoDefault)>;

// The style sheet every rich-text control points to: text, paragraph and list styles by index, the
// colours and cursors the viewer paints with, and the drawing of text runs, checkpoints, page
// breaks, paragraph backgrounds and borders.
class TDVStyle : public TComponent, public TDVStyleNames {
    QVX_CLASS(TDVStyle, TComponent)
public:
    explicit TDVStyle(TComponent* AOwner);
    ~TDVStyle() override;

    TFontInfos* TextStyles() const { return FTextStyles.get(); }
    // The three setters copy the styles of Value.
    void SetTextStyles(TFontInfos* Value);
    TParaInfos* ParaStyles() const { return FParaStyles.get(); }
    void SetParaStyles(TParaInfos* Value);
    TDVListInfos* ListStyles() const { return FListStyles.get(); }
    void SetListStyles(TDVListInfos* Value);

    uint16_t SpacesInTab() const { return FSpacesInTab; }
    void SetSpacesInTab(uint16_t Value) { FSpacesInTab = Value; }
    TCursor JumpCursor() const { return FJumpCursor; }
    void SetJumpCursor(TCursor Value) { FJumpCursor = Value; }
    bool FullRedraw() const { return FFullRedraw; }
    void SetFullRedraw(bool Value) { FFullRedraw = Value; }
    bool UseSound() const { return FUseSound; }
    void SetUseSound(bool Value) { FUseSound = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(TColor Value) { FHoverColor = Value; }
    TColor SelColor() const { return FSelColor; }
    void SetSelColor(TColor Value) { FSelColor = Value; }
    TColor SelTextColor() const { return FSelTextColor; }
    void SetSelTextColor(TColor Value) { FSelTextColor = Value; }
    TColor InactiveSelColor() const { return FInactiveSelColor; }
    void SetInactiveSelColor(TColor Value) { FInactiveSelColor = Value; }
    TColor InactiveSelTextColor() const { return FInactiveSelTextColor; }
    void SetInactiveSelTextColor(TColor Value) { FInactiveSelTextColor = Value; }
    TColor CheckpointColor() const { return FCheckpointColor; }
    void SetCheckpointColor(TColor Value) { FCheckpointColor = Value; }
    TColor CheckpointEvColor() const { return FCheckpointEvColor; }
    void SetCheckpointEvColor(TColor Value) { FCheckpointEvColor = Value; }
    TColor PageBreakColor() const { return FPageBreakColor; }
    void SetPageBreakColor(TColor Value) { FPageBreakColor = Value; }
    TColor SoftPageBreakColor() const { return FSoftPageBreakColor; }
    void SetSoftPageBreakColor(TColor Value) { FSoftPageBreakColor = Value; }
    int32_t DefUnicodeStyle() const { return FDefUnicodeStyle; }
    void SetDefUnicodeStyle(int32_t Value) { FDefUnicodeStyle = Value; }
    TDVCodePage DefCodePage() const { return FDefCodePage; }
    void SetDefCodePage(TDVCodePage Value) { FDefCodePage = Value; }
    // The picture drawn for pictures that cannot be shown; made from the "DV_BAD_PICTURE" bitmap on
    // first use.
    TPicture* InvalidPicture();
    void SetInvalidPicture(TPicture* Value);

    TDVApplyStyleEvent OnApplyStyle;
    TDVApplyStyleColorEvent OnApplyStyleColor;
    TDVDrawStyleTextEvent OnDrawStyleText;
    TDVStyleHoverSensitiveEvent OnStyleHoverSensitive;
    TDVDrawTextBackEvent OnDrawTextBack;
    TDVDrawCheckpointEvent OnDrawCheckpoint;
    TDVDrawPageBreakEvent OnDrawPageBreak;
    TDVDrawParaRectEvent OnDrawParaBack;

    // What DrawStyleText was given, readable by an OnDrawStyleText handler.
    int32_t ItemNo() const { return FItemNo; }
    TCustomDVData* DVData() const { return FDVData; }
    int32_t OffsetInItem() const { return FOffsetInItem; }

    // Replaces the text styles by the six defaults ("Normal text" ... "Jump 2").
    void LoadDefaultTextStyles();
    // Replaces the paragraph styles by the two defaults ("Paragraph Style", "Centered").
    void LoadDefaultParaStyles();

    // Puts a text style's font on the canvas (OnApplyStyle may take over).
    void ApplyStyle(TCanvas& Canvas, int32_t StyleNo, TDVBiDiMode BiDiMode);
    // Puts a text style's colours for DrawState on the canvas (OnApplyStyleColor may take over).
    void ApplyStyleColor(TCanvas& Canvas, int32_t StyleNo, TDVTextDrawStates DrawState);
    // Draws a text run of a style: S is the item's text part (two-byte text for Unicode styles),
    // upper-cased here for all caps; SpaceBefore pixels of leading space come first.
    void DrawStyleText(std::string_view S, TCanvas& Canvas, int32_t ItemNo, int32_t OffsetInItem,
                       int32_t SpaceBefore, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                       int32_t StyleNo, TDVTextDrawStates DrawState, TCustomDVData* DVData);
    // Whether a style looks different under the mouse (OnStyleHoverSensitive may change the answer).
    bool IsStyleHoverSensitive(int32_t StyleNo);
    // Only fires OnDrawTextBack.
    void DrawTextBack(TCanvas& Canvas, int32_t StyleNo, int32_t Left, int32_t Top, int32_t Width,
                      int32_t Height, TDVTextDrawStates DrawState);
    // A small circle at (X, Y) unless ItemNo is -1, then a dotted line at Y across the control.
    void DrawCheckpoint(TCanvas& Canvas, int32_t X, int32_t Y, int32_t ItemNo, int32_t XShift,
                        bool RaiseEvent, TControl* Control);
    // A line at Y across the control ending in a small triangle.
    void DrawPageBreak(TCanvas& Canvas, int32_t Y, int32_t XShift, TDVPageBreakType PageBreakType,
                       TControl* Control);
    // The paragraph style's background colour in Rect.
    void DrawParaBack(TCanvas& Canvas, int32_t ParaNo, const TRect& Rect);
    // The text style's HoverColor, or the sheet's when that is clNone.
    TColor GetHoverColor(int32_t StyleNo) const;

    // TDVStyleNames.
    int32_t TextStyleCount() const override;
    std::string TextStyleName(int32_t Index) const override;
    int32_t ParaStyleCount() const override;
    std::string ParaStyleName(int32_t Index) const override;

    static void DeclareProperties(TProperties<TDVStyle>& P);

private:
    bool IsInvalidPictureStored() const;

    std::unique_ptr<TFontInfos> FTextStyles;
    std::unique_ptr<TParaInfos> FParaStyles;
    std::unique_ptr<TDVListInfos> FListStyles;
    uint16_t FSpacesInTab = 8;
    TCursor FJumpCursor = crJump;
    bool FFullRedraw = false;
    bool FUseSound = true;
    TColor FColor = clWindow;
    TColor FHoverColor = clNone;
    TColor FSelColor = clHighlight;
    TColor FSelTextColor = clHighlightText;
    TColor FInactiveSelColor = clHighlight;
    TColor FInactiveSelTextColor = clHighlightText;
    TColor FCheckpointColor = clGreen;
    TColor FCheckpointEvColor = clLime;
    TColor FPageBreakColor = clBtnShadow;
    TColor FSoftPageBreakColor = clBtnFace;
    int32_t FDefUnicodeStyle = -1;
    TDVCodePage FDefCodePage = 0;
    std::unique_ptr<TPicture> FInvalidPicture;

    int32_t FItemNo = -1;
    TCustomDVData* FDVData = nullptr;
    int32_t FOffsetInItem = 0;
};
