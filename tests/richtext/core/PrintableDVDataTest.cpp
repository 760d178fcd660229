/*
 * Checks how a printable copy of a viewer's document is paged and drawn: page-number checks, the
 * range of pieces each page covers, page tops in printer pixels, justified text, background fill,
 * pictures split across pages, transparent pictures, and bitmaps taken of edit and panel controls.
 * MakeMain builds the copy, which shares the viewer's items and gets pages from a first piece and
 * part. Tests that draw or ask for ranges then set the printer resolution from a canvas and call
 * FormatDocument before DrawPage or the range queries. TPrinterPage supplies a 600-dpi raster
 * printer canvas over an image, and ErrorOf turns a thrown EDocViewError into its message.
 */
#include "richtext/core/PrintableDVData.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DocViewTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "richtext/core/ControlToBitmap.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

// A page of a 600-dpi printer drawn into an image.
class TPrinterPage {
public:
    // The canvas is attached with device info that reports a raster printer at 600 pixels per inch
    // each way, so UpdatePrinterResolution and drawing see a printer's resolution instead of the
    // screen's.
    TPrinterPage() : Image(1200, 800, QImage::Format_RGB32), Painter(&Image)
    {
        Image.fill(Qt::white);
        TDeviceInfo Device = TDeviceInfo::Screen({1200, 800});
        Device.Technology = DT_RASPRINTER;
        Device.PixelsPerInchX = 600;
        Device.PixelsPerInchY = 600;
        Canvas.AttachPainter(&Painter, Device);
    }
    // Detaching happens in the destructor body, which runs before the members are destroyed, so
    // the canvas no longer points at the painter when the painter goes away.
    ~TPrinterPage() { Canvas.DetachPainter(); }
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;
};

class PrintableDVDataTest : public DocViewFixture {
protected:
    // A printable copy of the viewer's document with pages starting at the given pieces and parts.
    std::unique_ptr<TCustomMainPtblDVData> MakeMain(std::initializer_list<std::pair<int32_t, int32_t>> Pages)
    {
        // The copy takes the viewer's items through ShareItemsFrom instead of adding its own, so
        // it prints whatever the fixture has put in the viewer.
        auto Main = std::make_unique<TCustomMainPtblDVData>(View);
        Main->ShareItemsFrom(View->DVData());
        // Each pair is a page's first draw item and its part. The tests pass part 1 for a page
        // that starts at a piece's top and 2 for one that starts in its second part, and
        // GetDrawItemsRange reports that part counted from zero.
        for (auto [DrawItemNo, Part] : Pages) {
            auto* Page = static_cast<TDVPageInfo*>(Main->Pages()->Add());
            Page->StartDrawItemNo = DrawItemNo;
            Page->StartPart = Part;
        }
        return Main;
    }
    // Only EDocViewError is caught, and an empty result means the action threw nothing; any other
    // exception leaves the test.
    static std::string ErrorOf(const std::function<void()>& Action)
    {
        try {
            Action();
        } catch (const EDocViewError& E) {
            return E.Message();
        }
        return "";
    }
};

} // namespace

TEST_F(PrintableDVDataTest, PageNumbersOutsideThePagesAreRejected)
{
    AddLines(3);
    auto Main = MakeMain({{0, 1}, {1, 1}});
    // Pages are numbered from 1: with two pages, 0, 3 and -1 are rejected while 1 and 2 pass.
    for (int32_t PageNo : {0, 3, -1})
        EXPECT_EQ(ErrorOf([&] { Main->CheckPageNo(PageNo); }),
                  "Invalid page number is specified for printing")
            << PageNo;
    for (int32_t PageNo : {1, 2})
        EXPECT_EQ(ErrorOf([&] { Main->CheckPageNo(PageNo); }), "") << PageNo;
}

TEST_F(PrintableDVDataTest, DrawingAPageNeedsAStyleSheet)
{
    AddLines(1);
    auto Main = MakeMain({{0, 1}});
    // The style is removed after the copy is built, so the expected error comes from DrawPage
    // itself.
    View->SetStyle(nullptr);
    TBitmap Page(100, 100);
    EXPECT_EQ(ErrorOf([&] { Main->DrawPage(1, Page.Canvas(), false, true); }),
              "Style of printable TDocView component is not assigned");
}

TEST_F(PrintableDVDataTest, PiecesOfAPageEndWhereTheNextPageStarts)
{
    AddLines(30);
    // Pages start at pieces 0 and 10, and in the second part of piece 20.
    auto Main = MakeMain({{0, 1}, {10, 1}, {20, 2}});
    Main->UpdatePrinterResolution(*View->Canvas());
    Main->FormatDocument(false, true, true, false, nullptr);
    ASSERT_EQ(Main->DrawItems.Count(), 30);
    struct Case {
        int32_t PageNo, First, Part, Last;
    };
    for (auto [PageNo, First, Part, Last] :
         std::initializer_list<Case>{{1, 0, 0, 9}, {2, 10, 0, 20}, {3, 20, 1, 29}}) {
        int32_t FirstDrawNo = -1, FirstPart = -1, LastDrawNo = -1;
        Main->GetDrawItemsRange(PageNo, FirstDrawNo, FirstPart, LastDrawNo);
        EXPECT_EQ(std::make_tuple(FirstDrawNo, FirstPart, LastDrawNo), std::make_tuple(First, Part, Last))
            << PageNo;
    }
    // The page's selection runs from its first piece to its last.
    Main->SelectionPageNo = 2;
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    Main->GetSelectionRange(true, StartNo, StartOffs, EndNo, EndOffs);
    EXPECT_EQ(std::make_tuple(StartNo, StartOffs, EndNo, EndOffs), std::make_tuple(10, 1, 20, 7));
}

TEST_F(PrintableDVDataTest, PageTopsCountThePrintAreaAndTheScaledMargin)
{
    AddLines(2);
    auto Main = MakeMain({{0, 1}, {1, 1}});
    Main->Page(1)->StartY = 0;
    Main->Page(2)->StartY = 900;
    Main->Page(2)->StartY2 = 950;
    Main->PrintAreaTop = 20;
    Main->FirstPageOffset = 7;
    TPrinterPage Printer;
    // Page 1's top subtracts the print area top, the scaled margin and FirstPageOffset; page 2
    // drops the offset. GetPagePartTopY uses StartY2 in place of StartY.
    Main->UpdatePrinterResolution(Printer.Canvas);
    // The top margin of 5 screen pixels is 31 printer pixels at 600 dpi.
    EXPECT_EQ(Main->GetPageTopY(1), 0 - 20 - 31 - 7);
    EXPECT_EQ(Main->GetPageTopY(2), 900 - 20 - 31);
    EXPECT_EQ(Main->GetPagePartTopY(2), 950 - 20 - 31);

    // A cell's page top and print area come from its own Top plus DY (40 + 3 = 43) and Left plus
    // DX (100 + 2 = 102), not from the main copy's margins. Its margins are zero, and its root
    // data and item count are those of the main copy and the viewer.
    TRectPtblDVData Cell(View, View->DVData(), Main.get());
    Cell.Left = 100;
    Cell.DX = 2;
    Cell.Top = 40;
    Cell.DY = 3;
    EXPECT_EQ(Cell.GetPageTopY(1), -43);
    EXPECT_EQ(Cell.GetPrintAreaTop(), 43);
    EXPECT_EQ(Cell.GetPrintAreaLeft(1), 102);
    EXPECT_EQ(Cell.GetLeftMargin() + Cell.GetTopMargin(), 0);
    EXPECT_EQ(Cell.GetRootData(), Main.get());
    EXPECT_EQ(Cell.ItemCount(), View->GetItemCount());
}

TEST_F(PrintableDVDataTest, JustifiedLinePrintsAsWideAsItWasLaidOut)
{
    // The test runs once without and once with extra character spacing, since spacing changes
    // every printed width.
    for (int32_t CharSpacing : {0, 2}) {
        View->DVData()->Clear();
        Sheet->ParaStyles()->Items(0)->SetAlignment(dvaJustify);
        Sheet->TextStyles()->Items(0)->SetCharSpacing(CharSpacing);
        View->DVData()->AddTextItem("aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr", 0, 0);
        View->HandleNeeded();
        View->Format();
        TPrinterPage Printer;
        auto Main = MakeMain({{0, 1}});
        // The printer canvas and the page size are set before formatting, so the lines are laid
        // out for this printer page.
        Main->PrinterCanvas = &Printer.Canvas;
        Main->PageWidth = 1000;
        Main->PageHeight = 700;
        Main->UpdatePrinterResolution(Printer.Canvas);
        Main->FormatDocument(false, true, true, false, nullptr);
        ASSERT_GT(Main->DrawItems.Count(), 3);

        struct TRun {
            std::string Text;
            int32_t Left, SpaceBefore, Printed;
        };
        std::vector<TRun> Runs;
        // The handler records each run's left, the space before it and the width the canvas
        // measures for it, and sets DoDefault to false so nothing is drawn. It is cleared right
        // after DrawPage because it captures Runs, which ends with this loop pass, while the sheet
        // stays.
        Sheet->OnDrawStyleText = [&](TDVStyle*, const std::string& S, TCanvas* Canvas, int32_t,
                                     int32_t SpaceBefore, int32_t Left, int32_t, int32_t, int32_t,
                                     TDVTextDrawStates, bool& DoDefault) {
            Runs.push_back({S, Left, SpaceBefore, Canvas->TextWidth(S)});
            DoDefault = false;
        };
        Main->DrawPage(1, Printer.Canvas, false, true);
        Sheet->OnDrawStyleText = nullptr;
        // One recorded run per draw item, so each piece's run can be matched with the piece of the
        // same index.
        ASSERT_EQ(static_cast<int32_t>(Runs.size()), Main->DrawItems.Count());
        // Every run starts at its piece and fills it: the first line ends where formatting ended it.
        for (size_t i = 0; i < Runs.size(); ++i) {
            const TDVDrawLineInfo& Piece = *Main->DrawItems[static_cast<int32_t>(i)];
            EXPECT_EQ(Runs[i].Left, Piece.Left) << CharSpacing << " " << Runs[i].Text;
            EXPECT_EQ(Runs[i].SpaceBefore, Piece.ExtraWidth);
            // Only a piece whose next piece starts a new line is checked against its line's end,
            // and the very last run is skipped.
            if (!Main->DrawItems[static_cast<int32_t>(std::min(i + 1, Runs.size() - 1))]->FromNewLine ||
                i + 1 == Runs.size())
                continue;
            // The last piece of a justified line reaches the line's end exactly.
            EXPECT_EQ(Runs[i].Left + Runs[i].SpaceBefore + Runs[i].Printed, Piece.Left + Piece.Width)
                << CharSpacing << " " << Runs[i].Text;
        }
    }
}

TEST_F(PrintableDVDataTest, PageIsFilledWithTheDocumentColourUnlessAskedNotTo)
{
    AddLines(1);
    View->SetColor(clYellow);
    auto Main = MakeMain({{0, 1}});
    // The page is 50 by 30 on a 100-by-100 bitmap, so (45, 25) lies on the page and (55, 35)
    // outside it.
    Main->PageWidth = 50;
    Main->PageHeight = 30;
    TBitmap Page(100, 100);
    Main->UpdatePrinterResolution(Page.Canvas());
    Main->FormatDocument(false, true, true, false, &Page.Canvas());
    Main->DrawPage(1, Page.Canvas(), false, false);
    EXPECT_EQ(Page.Canvas().Pixel(45, 25), clYellow);
    EXPECT_EQ(Page.Canvas().Pixel(55, 35), clWhite);
    // The bitmap is whitened again so the second draw shows whether NoBackgroundFill stops the
    // page fill.
    Page.Canvas().Brush().SetColor(clWhite);
    Page.Canvas().FillRect(Rect(0, 0, 100, 100));
    Main->NoBackgroundFill = true;
    Main->DrawPage(1, Page.Canvas(), false, false);
    EXPECT_EQ(Page.Canvas().Pixel(45, 25), clWhite);
    // A background that scrolls with the text on screen is tiled on paper; the viewer keeps its own.
    TBitmap Tile(4, 4);
    // Printing with a tiled-and-scrolled background must leave the viewer's own background style
    // as it was.
    View->SetBackgroundBitmap(&Tile);
    View->SetBackgroundStyle(bsTiledAndScrolled);
    Main->DrawPage(1, Page.Canvas(), false, false);
    EXPECT_EQ(View->BackgroundStyle(), bsTiledAndScrolled);
}

TEST_F(PrintableDVDataTest, PageStartingInsideASplitPictureBeginsWithItsContinuedPart)
{
    View->DVDataFlags = View->DVDataFlags | dvflPrinting;
    // The picture is red in its top 100 rows and blue in its bottom 100, so a pixel's colour tells
    // which part of it was drawn.
    auto Image = std::make_unique<TBitmap>(40, 200);
    Image->Canvas().Brush().SetColor(clRed);
    Image->Canvas().FillRect(Rect(0, 0, 40, 100));
    Image->Canvas().Brush().SetColor(clBlue);
    Image->Canvas().FillRect(Rect(0, 100, 40, 200));
    auto* Picture = new TDVGraphicItemInfo(View->DVData(), std::move(Image), dvvaBaseline);
    Picture->MinHeightOnPage = 20;
    View->DVData()->AddItem("", Picture);
    // Both pages start at piece 0: page 1 with its first part, page 2 with its second.
    auto Main = MakeMain({{0, 1}, {0, 2}});
    Main->PageWidth = 300;
    Main->PageHeight = 400;
    TBitmap Page(300, 400);
    Main->UpdatePrinterResolution(Page.Canvas());
    Main->FormatDocument(false, true, true, false, &Page.Canvas());
    auto* Piece = dynamic_cast<TDVMultiDrawItemInfo*>(Main->DrawItems[0]);
    ASSERT_NE(Piece, nullptr);
    ASSERT_TRUE(Piece->InitSplit());
    // Splitting at row 100 puts the red half in the first part and the blue half in the continued
    // part.
    ASSERT_TRUE(Piece->SplitAt(100));
    // The second page's top lies at its print area's top.
    Main->Page(2)->StartY = 5;
    auto Draw = [&](int32_t PageNo) {
        Page.Canvas().Brush().SetColor(clWhite);
        Page.Canvas().FillRect(Rect(0, 0, 300, 400));
        Main->DrawPage(PageNo, Page.Canvas(), false, true);
    };
    // The column lies 20 pixels into the picture, right of the piece's left plus 1; the rows below
    // use the same extra 1.
    const int32_t X = Piece->Left + 1 + 20;
    Draw(2);
    // On page 2 the continued part starts at the page's print area top, so rows 10 and 95 are blue
    // and row 105, beyond its 100 rows, stays blank.
    EXPECT_EQ(Page.Canvas().Pixel(X, 1 + 10), clBlue);
    EXPECT_EQ(Page.Canvas().Pixel(X, 1 + 95), clBlue);
    EXPECT_EQ(Page.Canvas().Pixel(X, 1 + 105), clWhite);
    // The first page shows the first part only.
    Draw(1);
    // On page 1 the picture sits at its piece's top less the page's top. It shows red down to row
    // 100 and nothing of the blue half below it.
    const int32_t Top = Piece->Top - Main->GetPageTopY(1) + 1;
    EXPECT_EQ(Page.Canvas().Pixel(X, Top + 10), clRed);
    EXPECT_EQ(Page.Canvas().Pixel(X, Top + 95), clRed);
    EXPECT_EQ(Page.Canvas().Pixel(X, Top + 105), clWhite);
}

TEST_F(PrintableDVDataTest, TransparentPictureShowsThePageBackgroundUnderIt)
{
    // The left half is lime and the right half white, and white is made the transparent colour.
    auto Image = std::make_unique<TBitmap>(20, 20);
    Image->Canvas().Brush().SetColor(clLime);
    Image->Canvas().FillRect(Rect(0, 0, 10, 20));
    Image->Canvas().Brush().SetColor(clWhite);
    Image->Canvas().FillRect(Rect(10, 0, 20, 20));
    Image->SetTransparentColor(clWhite);
    Image->SetTransparent(true);
    View->DVData()->AddItem("", new TDVGraphicItemInfo(View->DVData(), std::move(Image), dvvaBaseline));
    TBitmap Tile(4, 4);
    Tile.Canvas().Brush().SetColor(clRed);
    Tile.Canvas().FillRect(Rect(0, 0, 4, 4));
    View->SetBackgroundBitmap(&Tile);
    View->SetBackgroundStyle(bsTiledAndScrolled);
    auto Main = MakeMain({{0, 1}});
    Main->PageWidth = 200;
    Main->PageHeight = 100;
    TBitmap Page(200, 100);
    Main->UpdatePrinterResolution(Page.Canvas());
    Main->FormatDocument(false, true, true, false, &Page.Canvas());
    Main->DrawPage(1, Page.Canvas(), false, true);
    const TDVDrawLineInfo& Piece = *Main->DrawItems[0];
    const int32_t X = Piece.Left + 1;
    const int32_t Y = Piece.Top - Main->GetPageTopY(1) + 1;
    // Column 5 of the picture is lime, while column 15 is transparent and shows the red tile of
    // the background; the viewer keeps its style afterwards.
    EXPECT_EQ(Page.Canvas().Pixel(X + 5, Y + 10), clLime);
    EXPECT_EQ(Page.Canvas().Pixel(X + 15, Y + 10), clRed);
    EXPECT_EQ(View->BackgroundStyle(), bsTiledAndScrolled);
}

// ----- Pictures of controls -----

TEST_F(PrintableDVDataTest, PasswordEditPrintsMasked)
{
    // Real glyphs: the fixed metrics draw every character alike.
    UseFixedMetrics(false);
    // Each bitmap comes from a fresh 80-by-22 edit that is deleted once drawn, so the three
    // bitmaps differ only in their text and mask.
    auto Picture = [&](const std::string& Text, char Mask) {
        auto* Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(0, 0, 80, 22);
        Edit->SetText(Text);
        Edit->SetPasswordChar(Mask);
        std::unique_ptr<TBitmap> Result = DrawControlToBitmap(*Edit);
        delete Edit;
        return Result;
    };
    // Compares each pixel of A with the same pixel of B, reading B over A's size.
    auto Same = [](TBitmap& A, TBitmap& B) {
        for (int32_t Y = 0; Y < A.Height(); ++Y)
            for (int32_t X = 0; X < A.Width(); ++X)
                if (A.Canvas().Pixel(X, Y) != B.Canvas().Pixel(X, Y))
                    return false;
        return true;
    };
    std::unique_ptr<TBitmap> Masked = Picture("secret", '*');
    std::unique_ptr<TBitmap> Stars = Picture("******", '\0');
    std::unique_ptr<TBitmap> Plain = Picture("secret", '\0');
    EXPECT_EQ(Masked->Width(), 80);
    EXPECT_EQ(Masked->Height(), 22);
    // The masked "secret" must match "******" typed with no mask pixel for pixel, and differ from
    // "secret" shown plainly.
    EXPECT_TRUE(Same(*Masked, *Stars));
    EXPECT_FALSE(Same(*Masked, *Plain));
}

TEST_F(PrintableDVDataTest, PanelPrintsWithItsChildren)
{
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 120, 60);
    Panel->SetCaption("");
    auto* Button = new TButton(Form.get());
    Button->SetParent(Panel);
    Button->SetBounds(10, 10, 60, 30);
    Button->SetCaption("OK");
    std::unique_ptr<TBitmap> Picture = DrawControlToBitmap(*Panel);
    // The button's raised frame and its caption lie where the button is.
    bool Dark = false;
    // The button spans x 10 to 70 and y 10 to 40, so the searched area, x 25 to 54 and y 15 to 34,
    // lies inside it; one black pixel there is enough.
    for (int32_t Y = 15; Y < 35 && !Dark; ++Y)
        for (int32_t X = 25; X < 55 && !Dark; ++X)
            Dark = Picture->Canvas().Pixel(X, Y) == clBlack;
    EXPECT_TRUE(Dark);
    // (100, 50) is inside the panel but right of and below the button, so it shows the button-face
    // colour of the panel.
    EXPECT_EQ(Picture->Canvas().Pixel(100, 50), ColorToRGB(clBtnFace));
}
