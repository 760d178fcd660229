#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"
#include "richtext/core/DVOptions.h"

class TCanvas;
class TCustomDVFormattedData;
class TDVDrawLineInfo;
class TDVStyle;

// Paints a rectangle of a formatted document: paragraph backgrounds and borders, text backgrounds,
// page breaks, checkpoints, non-text items and text runs in their selected and hovered looks.
class TDVContentPainter {
public:
    // Rect is in client pixels; Canvas's origin stands for its top-left corner.
    TDVContentPainter(TCustomDVFormattedData& Data, TDVStyle& Style, TCanvas& Canvas, const TRect& Rect);

    void Paint();

private:
    // The pieces to paint.
    void FindRange();
    void PaintParagraphBackgrounds();
    void PaintParagraphBackground(int32_t First, int32_t Last);
    void PaintTextBackgrounds();
    void PaintSoftPageBreaks();
    void PaintPiece(int32_t DrawItemNo);
    void PaintNonTextPiece(int32_t DrawItemNo);
    void PaintTextPiece(int32_t DrawItemNo);
    // Draws Text (the item's characters from OffsetInItem) in State.
    void DrawRun(int32_t DrawItemNo, const std::string& Text, int32_t OffsetInItem, int32_t SpaceBefore,
                 int32_t Left, int32_t Width, TDVTextDrawStates DrawState);
    int32_t TextWidth(const TDVDrawLineInfo& Piece, int32_t From, int32_t Count);
    bool IsHovered(int32_t DrawItemNo) const;
    bool IsFirstPieceOfItem(int32_t DrawItemNo) const;
    int32_t CanvasX(int32_t DocumentX) const { return DocumentX - FOrigin.X; }
    int32_t CanvasY(int32_t DocumentY) const { return DocumentY - FOrigin.Y; }

    TCustomDVFormattedData& FData;
    TDVStyle& FStyle;
    TCanvas& FCanvas;
    TRect FRect;
    // The document point at the canvas's origin.
    TPoint FOrigin;
    TDVTextDrawStates FBaseState;
    int32_t FFirst = 0;
    int32_t FLast = -1;
    int32_t FCurrentStyle = -1;
};
