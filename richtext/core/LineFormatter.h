#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Control.h"
#include "richtext/support/DVGraphics.h"

class TCanvas;
class TCustomDVFormattedData;
class TCustomDVItemInfo;
class TDVDrawLineInfo;
class TDVStyle;
class TParaInfo;

// Lays items of a document out into pieces, line by line: fits text into lines, breaks it, places
// pieces horizontally (indents, markers, alignment, justification, right-to-left lines) and
// vertically (baseline, ascent, descent, paragraph and line spacing), and collects hypertext areas.
// One formatter serves one pass; it inserts its pieces into the document's piece list from the index
// it is given on.
class TDVLineFormatter {
public:
    TDVLineFormatter(TCustomDVFormattedData& Data, TDVStyle& Style, TCanvas& Canvas,
                     const TDVScreenAndDevice& sad, bool AdjustFlag, bool MakeJumps, int32_t InsertIndex);

    // The first line starts at baseline Y (device pixels), below a line with extra spacing
    // PrevExtraSpace; FirstItemNo is the first item that will be formatted.
    void StartAt(int32_t Y, int32_t PrevExtraSpace, int32_t FirstItemNo);
    void FormatItems(int32_t FirstItemNo, int32_t LastItemNo);
    // Finishes the open line as the last line of its paragraph.
    void FinishLastLine();

    // Where the piece after the last one goes.
    int32_t InsertIndex() const { return FInsertIndex; }
    // The bottom of the laid-out lines: baseline + descent + the last line's extra spacing.
    int32_t Bottom() const { return FBaseline + FDescent + FPrevExtraSpace; }
    // The top of the first line of NextItemNo if it came next (the paragraph spacing included).
    int32_t NextLineTop(int32_t NextItemNo);
    // The scaled space after the last formatted item's paragraph (0 without one).
    int32_t SpaceAfterLastParagraph();

private:
    struct TFitResult;

    // ----- Items -----
    void FormatItem(int32_t ItemNo);
    void FormatTextItem(int32_t ItemNo);
    void FormatTextRun(int32_t ItemNo, int32_t RunStart, int32_t RunEnd);
    void FormatEmptyTextItem(int32_t ItemNo);
    void FormatBreak(int32_t ItemNo);
    void FormatFullLineItem(int32_t ItemNo);
    void FormatRectItem(int32_t ItemNo);
    // A piece for a non-text item (the item's printing piece when printing).
    std::unique_ptr<TDVDrawLineInfo> CreatePiece(int32_t ItemNo);
    // Lets the item adapt to Available pixels and gives the piece the item's size.
    void AdjustAndSize(int32_t ItemNo, int32_t Available, TDVDrawLineInfo& NewPiece, int32_t& HShift);
    // Places the piece of a full-line item as a line of its own below the current one.
    void StartFullLine(int32_t ItemNo, std::unique_ptr<TDVDrawLineInfo> NewPiece);
    void AddJump(int32_t DrawItemNo, int32_t Id, TCursor Cursor);

    // ----- Text -----
    void SelectTextStyle(int32_t StyleNo, int32_t ParaNo);
    // Above and below the baseline for a text piece in the font on the canvas.
    int32_t TextAscent() const;
    int32_t TextDescent() const;
    int32_t MeasureRun(int32_t Start, int32_t Count);
    int32_t FitChars(int32_t Start, int32_t Count, int32_t Space, bool NoWrap);
    int32_t BackToCharStart(int32_t Start, int32_t Fit) const;
    bool IsBlank(int32_t Index) const;
    // The length of the piece when the line must end before character Start + Fit; -1 when the
    // fitting part holds no break. Drop tells that the blank at the break is left out.
    int32_t FindBreak(int32_t Start, int32_t Fit, int32_t RunEnd, bool& Drop);

    // ----- Lines -----
    void BeginLine(int32_t ItemNo, bool Wrap);
    void GetIndents(int32_t ItemNo, int32_t& L, int32_t& R);
    // Scaled space between the previous paragraph and the paragraph of ItemNo (for a full-line item
    // also its own paragraph spacing rules).
    int32_t ParagraphSpacing(int32_t ItemNo);
    int32_t InsertPiece(TDVDrawLineInfo* NewPiece);
    // Puts piece Index on the open line (as its first piece when the line is empty).
    void PlacePiece(int32_t Index, int32_t Ascent, int32_t Descent);
    void RaiseLine(int32_t Ascent);
    void FinishLine(bool LastInParagraph);
    void ApplyExtraSpacing(int32_t First, int32_t Last, const TParaInfo& Para);
    void Justify(int32_t First, int32_t Last, int32_t Free);
    // A non-empty text piece whose first character is a blank.
    bool StartsWithBlank(int32_t DrawItemNo) const;
    void MirrorRightToLeft(int32_t First, int32_t Last, const TParaInfo& Para);
    bool LineEndsWithFullLineItem() const;
    bool LastPieceIsMarker() const;

    TDVDrawLineInfo& Piece(int32_t Index) const;
    TCustomDVItemInfo& Item(int32_t ItemNo) const;
    TParaInfo& ParaStyle(int32_t ParaNo) const;
    int32_t ScaleX(int32_t Value) const;
    int32_t ScaleY(int32_t Value) const;

    TCustomDVFormattedData& FData;
    TDVStyle& FStyle;
    TCanvas& FCanvas;
    TDVScreenAndDevice Fsad;
    bool FAdjustFlag;
    bool FMakeJumps;
    uint16_t FFlags;
    bool FSharesItems;
    int32_t FInsertIndex;

    // The running state.
    int32_t FLineLeft = 0;
    int32_t FLineWidth = 0;
    int32_t FX = 0;
    int32_t FBaseline = 0;
    int32_t FAscent = 0;
    int32_t FDescent = 0;
    int32_t FPrevExtraSpace = 0;
    bool FParaStartPending = false;
    int32_t FParaFirstItemNo = 0;
    int32_t FPrevItemNo = -1;
    // The open line: its first piece (-1 none) and whether it has pieces yet.
    int32_t FLineFirst = -1;
    bool FLineEmpty = true;
    bool FLineFromWrap = false;
    bool FNeedNewLine = true;
    int32_t FLineParaNo = 0;

    // The text style whose font is on the canvas (-1 none) and what it gives.
    int32_t FCurStyleNo = -1;
    int32_t FCurParaBiDi = -1;
    TTextMetric FMetrics;
    int32_t FVShift = 0;
    // The hypertext id of the text item being laid out (-1: not hypertext).
    int32_t FJumpId = -1;

    // The text being laid out (display form) and the last measurement.
    bool FTwoByte = false;
    std::string FText8;
    std::u16string FText16;
    int32_t FMeasuredStart = -1;
    int32_t FMeasuredCount = -1;
    int32_t FMeasuredWidth = 0;
    int32_t FMeasuredHeight = 0;
};
