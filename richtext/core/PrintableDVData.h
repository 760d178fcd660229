#pragma once

#include <cstdint>
#include <memory>

#include "platform/object/Collection.h"
#include "richtext/core/DocView.h"

class TBitmap;

namespace ResourceStrings {
inline constexpr const char* SDVPrintStyleNotAssigned =
    "Style of printable TDocView component is not assigned";
inline constexpr const char* SDVInvalidPageNo = "Invalid page number is specified for printing";
} // namespace ResourceStrings

// A document laid out again for a printer and painted page by page. It shares the items of the
// document it prints (formatting writes nothing into them).
class TCustomPrintableDVData : public TDocViewDVData {
    QVX_CLASS(TCustomPrintableDVData, TDocViewDVData)
public:
    explicit TCustomPrintableDVData(TCustomDocView* AOwner) : TDocViewDVData(AOwner) {}

    // The page is not filled with the document colour.
    bool NoBackgroundFill = false;

    bool SharesItems() const override { return true; }

    virtual TDVBackground* GetPrintBackground() { return nullptr; }
    virtual int32_t GetPageTopY(int32_t PageNo) { return 0; }
    virtual int32_t GetPagePartTopY(int32_t PageNo) { return 0; }
    virtual int32_t GetPrintAreaTop() { return 0; }
    virtual void DoPagePrepaint(TCanvas& Canvas, int32_t PageNo, bool Preview, bool Correction) {}
    virtual void DoPagePostpaint(TCanvas& Canvas, int32_t PageNo, bool Preview) {}
    // The pieces of the page: FirstPart is the 0-based part of a split first piece (-1: whole).
    virtual void GetDrawItemsRange(int32_t PageNo, int32_t& FirstDrawNo, int32_t& FirstPart,
                                   int32_t& LastDrawNo);
    virtual void CheckPageNo(int32_t PageNo) {}
    virtual int32_t GetPrintAreaLeft(int32_t PageNo) { return 0; }

    // Paints page PageNo on Canvas. With Correction text runs are stretched to the widths formatting
    // gave them, so that a justified line prints as wide as it was laid out.
    void DrawPage(int32_t PageNo, TCanvas& Canvas, bool Preview, bool Correction);

private:
    void DrawPageBackground(TCanvas& Canvas, const TDVScreenAndDevice& sad, int32_t Left, int32_t Top);
    // The paragraph starting at piece First, over its pieces up to Last, shifted up by PageTop.
    void DrawParagraphFrame(TCanvas& Canvas, const TDVScreenAndDevice& sad, int32_t First, int32_t Last,
                            int32_t Left, int32_t PageTop);
    void PrintTextPiece(TCanvas& Canvas, TDVStyle& Style, const TDVScreenAndDevice& sad, int32_t DrawItemNo,
                        int32_t X, int32_t Y, int32_t BaseExtra, bool Correction, int32_t& Advance);
    // Fills a picture's bitmap with its paragraph's colour, else the page background's image under it
    // (PageOffset: where the picture lies in the print area, device pixels), else the document colour.
    void FillPictureBack(TBitmap& Picture, int32_t ParaNo, TPoint PageOffset, const TDVScreenAndDevice& sad);
};

// Where a printed page starts.
class TDVPageInfo : public TCollectionItem {
    QVX_CLASS(TDVPageInfo, TCollectionItem)
public:
    explicit TDVPageInfo(TCollection* Collection) : TCollectionItem(Collection) {}

    int32_t StartY = 0;
    int32_t StartDrawItemNo = 0;
    // 1-based part of a split piece that starts the page; 1 or less: the piece starts whole.
    int32_t StartPart = 0;
    // The document y of that continued part.
    int32_t StartY2 = 0;

    // Copies StartY and StartDrawItemNo.
    void Assign(TPersistent* Source) override;
};

// A whole document printed on pages the print controller described in Pages.
class TCustomMainPtblDVData : public TCustomPrintableDVData {
    QVX_CLASS(TCustomMainPtblDVData, TCustomPrintableDVData)
public:
    explicit TCustomMainPtblDVData(TCustomDocView* AOwner);
    ~TCustomMainPtblDVData() override;

    TCollection* Pages() const { return FPages.get(); }
    TDVPageInfo* Page(int32_t PageNo) const;
    // The printer's canvas formatting measures on (null: the control's).
    TCanvas* PrinterCanvas = nullptr;
    // The print area's offsets on the page.
    int32_t PrintAreaLeft = 0;
    int32_t PrintAreaTop = 0;
    // Subtracted from the top of the first page.
    int32_t FirstPageOffset = 0;
    // The page's client area in device pixels (0: the control's client area scaled).
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    // The document colour is not printed.
    bool IgnoreColor = false;
    // The page the selection query answers for (0: the real selection).
    int32_t SelectionPageNo = 0;

    // Reads the resolution of Canvas and scales the top and bottom margins to it.
    void UpdatePrinterResolution(TCanvas& Canvas);

    void CheckPageNo(int32_t PageNo) override;
    void GetDrawItemsRange(int32_t PageNo, int32_t& FirstDrawNo, int32_t& FirstPart,
                           int32_t& LastDrawNo) override;
    int32_t GetPageTopY(int32_t PageNo) override;
    int32_t GetPagePartTopY(int32_t PageNo) override;
    int32_t GetPrintAreaLeft(int32_t PageNo) override { return PrintAreaLeft; }
    int32_t GetPrintAreaTop() override { return PrintAreaTop; }
    TDVBackground* GetPrintBackground() override;
    TDVScreenAndDevice GetScreenAndDevicePPI(TCanvas& Canvas) override { return FResolution; }
    TCanvas* GetFormatCanvas() override;
    TColor GetColor() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) override {}
    void AdjustVScrollStep() override {}
    int32_t GetHOffs() override { return 0; }
    int32_t GetVOffs() override { return 0; }
    void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                           int32_t& EndOffs) override;

private:
    std::unique_ptr<TCollection> FPages;
    TDVScreenAndDevice FResolution;
    int32_t FScaledTopMargin = 0;
    int32_t FScaledBottomMargin = 0;
};

// A rectangle inside a printed page showing the items of another document (a table cell).
class TRectPtblDVData : public TCustomPrintableDVData {
    QVX_CLASS(TRectPtblDVData, TCustomPrintableDVData)
public:
    // Source's items are shown; MainData is the page's document (its canvas and resolution count).
    TRectPtblDVData(TCustomDocView* AOwner, TCustomDVData* Source, TCustomMainPtblDVData* MainData);
    ~TRectPtblDVData() override;

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t DX = 0;
    int32_t DY = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TColor Color = clNone;

    TCustomMainPtblDVData* MainData() const { return FMainData; }

    int32_t GetPrintAreaLeft(int32_t PageNo) override { return Left + DX; }
    int32_t GetPrintAreaTop() override { return Top + DY; }
    int32_t GetPageTopY(int32_t PageNo) override { return -(Top + DY); }
    int32_t GetWidth() override { return Width; }
    int32_t GetHeight() override { return Height; }
    TColor GetColor() override { return Color; }
    int32_t GetLeftMargin() override { return 0; }
    int32_t GetRightMargin() override { return 0; }
    int32_t GetTopMargin() override { return 0; }
    int32_t GetBottomMargin() override { return 0; }
    int32_t GetHOffs() override { return 0; }
    int32_t GetVOffs() override { return 0; }
    TCanvas* GetFormatCanvas() override;
    TDVScreenAndDevice GetScreenAndDevicePPI(TCanvas& Canvas) override;
    TCustomDVData* GetParentData() override;
    TCustomDVData* GetRootData() override;
    void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) override {}
    void AdjustVScrollStep() override {}

private:
    TCustomMainPtblDVData* FMainData;
};
