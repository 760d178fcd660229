#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Form.h"
#include "richtext/core/DocView.h"
#include "richtext/core/PrintableDVData.h"
#include "richtext/edit/DVTablePrintInfo.h"
#include "tests/richtext/edit/TableTestData.h"

namespace {

class TablePrint : public ::testing::Test {
protected:
    // A printed copy at twice the screen resolution, laid out 400 device pixels wide.
    std::unique_ptr<TDVTablePrintInfo> PrintCopy(TDVTableItemInfo& Table)
    {
        TDVScreenAndDevice sad;
        sad.ppixDevice = sad.ppiyDevice = 192;
        std::unique_ptr<TDVDrawLineInfo> Piece = Table.CreatePrintingDrawItem(&Doc, sad);
        auto Copy = std::unique_ptr<TDVTablePrintInfo>(dynamic_cast<TDVTablePrintInfo*>(Piece.release()));
        EXPECT_NE(Copy, nullptr);
        int32_t HShift = 0;
        bool Changed = false;
        Table.AdjustToDocWidth(400, Copy.get(), true, *Doc.GetFormatCanvas(), sad, &Doc, HShift, Changed);
        return Copy;
    }
    // Splits the copy into parts of at most PageHeight and answers (StartRow, RowCount) of each.
    static std::vector<std::pair<int32_t, int32_t>> Split(TDVTablePrintInfo& Copy, int32_t PageHeight)
    {
        std::vector<std::pair<int32_t, int32_t>> Parts;
        if (!Copy.InitSplit())
            return Parts;
        while (Copy.SplitAt(PageHeight)) {
        }
        for (size_t i = 0; i < Copy.PartsList.size(); ++i)
            Parts.emplace_back(Copy.Part(static_cast<int32_t>(i))->StartRow,
                               Copy.Part(static_cast<int32_t>(i))->RowCount);
        return Parts;
    }

    TFixedMetricsScope Fixed;
    TTableTestDocument Doc;
};

TEST_F(TablePrint, PrinterLayoutIsScaledAndKeepsTheScreenLayout)
{
    auto Table = Doc.NewTable(2, 2);
    Table->LayoutForWidth(300, *Doc.GetFormatCanvas(), true);
    const int32_t ScreenLeft = Table->GetCell(0, 1)->Left;
    auto Copy = PrintCopy(*Table);
    EXPECT_EQ(Copy->FormattingInfo().Width, 400);
    EXPECT_EQ(Copy->FormattingInfo().ColStarts[0], 4);
    EXPECT_EQ(Copy->Width, 400);
    EXPECT_EQ(Table->GetCell(0, 1)->Left, ScreenLeft);
}

// A printed table shows its rules as the screen does, scaled to the printer: vertical rules between
// the columns and horizontal ones between the rows a part shows, the heading row's included.
TEST_F(TablePrint, PrintedPartsShowTheRulesBetweenColumnsAndRows)
{
    auto Table = Doc.NewTable(4, 3);
    Table->Color = clNone;
    Table->HeadingRowCount = 1;
    Table->CellHSpacing = Table->CellVSpacing = 6;
    Table->VRuleWidth = 1;
    Table->VRuleColor = clRed;
    Table->HRuleWidth = 1;
    Table->HRuleColor = clBlue;
    auto Copy = PrintCopy(*Table);
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    ASSERT_TRUE(Copy->InitSplit());
    // A page of three rows: the parts after the first show the heading row, then their rows moved up
    // under it.
    while (Copy->SplitAt(Info.RowStarts[3])) {
    }
    ASSERT_GE(Copy->PartsList.size(), 2u);
    const int32_t PartNo = static_cast<int32_t>(Copy->PartsList.size()) - 1;
    const TDVTablePrintPart& Part = *Copy->Part(PartNo);
    ASSERT_GE(Part.StartRow, 2);
    QImage Image(Info.Width + 10, Info.Height + 10, QImage::Format_RGB32);
    Image.fill(Qt::white);
    {
        TCanvas Canvas(&Image);
        Table->PrintPart(Canvas, 0, 0, Info.Width, false, Copy->ScaleInfo(), *Doc.Style, &Doc, Copy.get(),
                         PartNo);
    }
    const auto At = [&](int32_t X, int32_t Y) {
        const QRgb Rgb = Image.pixel(X, Y);
        return static_cast<TColor>(qRed(Rgb) | qGreen(Rgb) << 8 | qBlue(Rgb) << 16);
    };
    // Rules are 2 device pixels wide at twice the screen's resolution, centred in the gaps (6 pixels
    // of spacing become 12).
    const int32_t Gap = (12 + 1) / 2;
    const int32_t MidRow = Info.RowStarts[0] + Info.RowHeights[0] / 2;
    for (int32_t c = 1; c < 3; ++c)
        EXPECT_EQ(At(Info.ColStarts[c] - Gap, MidRow), clRed) << c;
    // Between the heading row and the part's first row, and between the part's rows.
    const int32_t MidCol = Info.ColStarts[0] + Info.ColWidths[0] / 2;
    const int32_t Shift = Info.RowStarts[1] - Info.RowStarts[Part.StartRow];
    for (int32_t r = Part.StartRow; r < Part.StartRow + Part.RowCount; ++r)
        EXPECT_EQ(At(MidCol, Info.RowStarts[r] + Shift - Gap), clBlue) << r;
}

// On paper as on the screen the outer border lies over the ends of the rules.
TEST_F(TablePrint, PrintedOuterBorderCoversTheEndsOfTheRules)
{
    auto Table = Doc.NewTable(2, 2);
    Table->Color = clNone;
    Table->BorderWidth = 2;
    Table->BorderStyle = dvtbColor;
    Table->BorderColor = clRed;
    Table->VRuleWidth = Table->HRuleWidth = 1;
    Table->VRuleColor = Table->HRuleColor = clBlue;
    auto Copy = PrintCopy(*Table);
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    QImage Image(Info.Width + 10, Info.Height + 10, QImage::Format_RGB32);
    Image.fill(Qt::white);
    {
        TCanvas Canvas(&Image);
        Table->PrintPart(Canvas, 0, 0, Info.Width, false, Copy->ScaleInfo(), *Doc.Style, &Doc, Copy.get(),
                         -1);
    }
    const auto At = [&](int32_t X, int32_t Y) {
        const QRgb Rgb = Image.pixel(X, Y);
        return static_cast<TColor>(qRed(Rgb) | qGreen(Rgb) << 8 | qBlue(Rgb) << 16);
    };
    // At twice the screen's resolution: a border 4 device pixels wide, rules 2 wide, gaps of 4.
    const int32_t RuleX = Info.ColStarts[1] - (4 + 1) / 2;
    const int32_t RuleY = Info.RowStarts[1] - (4 + 1) / 2;
    EXPECT_EQ(At(RuleX, Info.Height / 4), clBlue);
    EXPECT_EQ(At(Info.Width / 4, RuleY), clBlue);
    for (const int32_t Y : {0, 3, Info.Height - 4, Info.Height - 1})
        EXPECT_EQ(At(RuleX, Y), clRed) << "vertical rule, y " << Y;
    for (const int32_t X : {0, 3, Info.Width - 4, Info.Width - 1})
        EXPECT_EQ(At(X, RuleY), clRed) << "horizontal rule, x " << X;
}

// On paper a cell border with a side left out is drawn, with dvtoHalftoneBorders, one wide line per
// side, a pixel wider on a printer finer than the screen (so that it never breaks up); without the
// option as nested one-pixel lines.
TEST_F(TablePrint, HalftoneBordersPrintAsOneWideLinePerSide)
{
    for (const bool Halftone : {false, true}) {
        auto Table = Doc.NewTable(1, 2);
        Table->Color = clNone;
        Table->CellBorderWidth = 1;
        Table->CellBorderStyle = dvtbColor;
        Table->CellBorderColor = clRed;
        Table->GetCell(0, 0)->VisibleBorders()->SetLeft(false);
        Table->PrintOptions = Halftone ? TDVTablePrintOptions{dvtoHalftoneBorders} : TDVTablePrintOptions{};
        auto Copy = PrintCopy(*Table);
        const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
        QImage Image(Info.Width + 10, Info.Height + 10, QImage::Format_RGB32);
        Image.fill(Qt::white);
        {
            TCanvas Canvas(&Image);
            Table->PrintPart(Canvas, 0, 0, Info.Width, false, Copy->ScaleInfo(), *Doc.Style, &Doc, Copy.get(),
                             -1);
        }
        const TRect& Box = Copy->CellRect(0, 0);
        const int32_t X = (Box.Left + Box.Right) / 2;
        int32_t Thickness = 0;
        for (int32_t Y = std::max(Box.Top - 4, 0); Y < Box.Top + 6; ++Y)
            Thickness += Image.pixel(X, Y) == qRgb(255, 0, 0) ? 1 : 0;
        // One pixel at 96 dpi is two at 192.
        EXPECT_EQ(Thickness, Halftone ? 3 : 2) << Halftone;
    }
}

TEST_F(TablePrint, SplitNeverCutsAMergedCell)
{
    auto Table = Doc.NewTable(6, 2);
    Table->MergeCells(2, 0, 1, 2, true);
    auto Copy = PrintCopy(*Table);
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    // A page that ends inside row 3, the second row of the merged cell.
    const int32_t Page = Info.RowStarts[3] + Info.RowHeights[3] / 2;
    const auto Parts = Split(*Copy, Page);
    ASSERT_GE(Parts.size(), 2u);
    EXPECT_EQ(Parts[0], (std::pair<int32_t, int32_t>{0, 2}));
    EXPECT_EQ(Parts[1].first, 2);
}

TEST_F(TablePrint, HeadingRowsStartEveryPart)
{
    auto Table = Doc.NewTable(300, 2);
    Table->HeadingRowCount = 1;
    auto Copy = PrintCopy(*Table);
    ASSERT_TRUE(Copy->RepeatHeading());
    const auto Parts = Split(*Copy, 300);
    ASSERT_GT(Parts.size(), 5u);
    EXPECT_EQ(Parts[0].first, 1);
    int32_t Rows = 0;
    for (size_t i = 0; i < Parts.size(); ++i) {
        EXPECT_LE(Copy->Part(static_cast<int32_t>(i))->Height, 300);
        Rows += Parts[i].second;
        if (i > 0)
            EXPECT_EQ(Parts[i].first, Parts[i - 1].first + Parts[i - 1].second);
    }
    EXPECT_EQ(Rows, 299);
}

// 300 rows under a heading row, with cells merged over three rows here and there: the parts follow
// each other after the heading, each fits its page with the heading above it, and no part starts
// inside a merged cell.
TEST_F(TablePrint, ThreeHundredRowsSplitAfterTheHeadingAndNeverInsideAMergedCell)
{
    auto Table = Doc.NewTable(300, 3);
    Table->HeadingRowCount = 1;
    for (int32_t r = 4; r + 2 < 300; r += 7)
        Table->MergeCells(r, 1, 1, 3, true);
    auto Copy = PrintCopy(*Table);
    ASSERT_TRUE(Copy->RepeatHeading());
    const TDVTableItemFormattingInfo& Info = Copy->FormattingInfo();
    const int32_t Page = 300;
    const auto Parts = Split(*Copy, Page);
    ASSERT_GT(Parts.size(), 5u);
    int32_t Next = 1;
    for (size_t i = 0; i < Parts.size(); ++i) {
        const auto [Start, Count] = Parts[i];
        EXPECT_EQ(Start, Next) << "part " << i;
        Next = Start + Count;
        EXPECT_LE(Copy->Part(static_cast<int32_t>(i))->Height, Page) << "part " << i;
        EXPECT_GE(Copy->Part(static_cast<int32_t>(i))->Height, Info.RowStarts[1]) << "part " << i;
        for (int32_t c = 0; c < 3; ++c) {
            int32_t MainRow = 0, MainCol = 0;
            Table->Rows().GetMainCell(Start, c, MainRow, MainCol);
            EXPECT_EQ(MainRow, Start) << "part " << i << " starts inside a merged cell";
        }
    }
    EXPECT_EQ(Next, 300);
}

// The text pdftotext finds on one page of a PDF file.
std::string PdfPageText(const std::string& File, int32_t PageNo)
{
    const std::string Command = "pdftotext -layout -f " + std::to_string(PageNo) + " -l " +
                                std::to_string(PageNo) + " '" + File + "' - 2>/dev/null";
    std::string Text;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[4096];
        for (size_t Read; (Read = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
            Text.append(Buffer, Read);
        pclose(Pipe);
    }
    return Text;
}

// Whether Word stands in Text not followed by another digit ("row3" is not found in "row31").
bool HasNumberedWord(const std::string& Text, const std::string& Word)
{
    for (size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) {
        const size_t After = At + Word.size();
        if (After == Text.size() || !std::isdigit(static_cast<unsigned char>(Text[After])))
            return true;
    }
    return false;
}

// A 300-row table under a heading row, split by InitSplit and SplitAt and printed page by page to
// PDF: every page begins with the heading row, and the three rows of each merged cell share a page.
TEST(TablePrintToPdf, EveryPageStartsWithTheHeadingAndKeepsMergedCellsWhole)
{
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed (scripts/install-deps installs it)";
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "qvx-table-print";
    std::filesystem::create_directories(Folder);
    const std::string File = (Folder / "table.pdf").string();

    TForm Form(nullptr);
    Form.SetBounds(0, 0, 700, 500);
    auto* Sheet = new TDVStyle(&Form);
    auto* View = new TDocView(&Form);
    View->SetParent(&Form);
    View->SetBounds(0, 0, 680, 480);
    View->SetStyle(Sheet);
    View->DVDataFlags = View->DVDataFlags | dvflPrinting;
    TCustomDVData& Data = *View->DVData();
    auto Made = std::make_unique<TDVTableItemInfo>(300, 2, &Data);
    Made->HeadingRowCount = 1;
    SetCellText(*Made->GetCell(0, 0), "Heading");
    SetCellText(*Made->GetCell(0, 1), "Title");
    for (int32_t r = 1; r < 300; ++r)
        SetCellText(*Made->GetCell(r, 0), "row" + std::to_string(r));
    std::vector<int32_t> Merged;
    for (int32_t r = 3; r + 2 < 300; r += 7) {
        Made->MergeCells(r, 1, 1, 3, true);
        SetCellText(*Made->GetCell(r, 1), "merged" + std::to_string(r));
        Merged.push_back(r);
    }
    Made->ParaNo = 0;
    TDVTableItemInfo* Table = Made.get();
    Data.AddItem("", Made.release());

    TPrinter Printer;
    Printer.SetOutputFileName(File);
    Printer.BeginDoc();
    TCustomMainPtblDVData Main(View);
    Main.ShareItemsFrom(&Data);
    Main.PageWidth = Printer.PageWidth();
    Main.PageHeight = Printer.PageHeight();
    Main.PrinterCanvas = &Printer.Canvas();
    Main.UpdatePrinterResolution(Printer.Canvas());
    Main.FormatDocument(false, true, true, false, &Printer.Canvas());
    auto* Piece = dynamic_cast<TDVTablePrintInfo*>(Main.DrawItems[0]);
    ASSERT_NE(Piece, nullptr);
    ASSERT_TRUE(Piece->RepeatHeading());
    ASSERT_TRUE(Piece->InitSplit());
    while (Piece->SplitAt(Printer.PageHeight() / 2)) {
    }
    const int32_t Pages = static_cast<int32_t>(Piece->PartsList.size());
    ASSERT_GT(Pages, 2);
    for (int32_t p = 1; p <= Pages; ++p) {
        auto* Page = static_cast<TDVPageInfo*>(Main.Pages()->Add());
        Page->StartPart = p;
    }
    for (int32_t p = 1; p <= Pages; ++p) {
        if (p > 1)
            Printer.NewPage();
        Main.DrawPage(p, Printer.Canvas(), false, true);
    }
    Printer.EndDoc();
    (void)Table;

    std::set<int32_t> MergedSeen;
    for (int32_t p = 1; p <= Pages; ++p) {
        const std::string Text = PdfPageText(File, p);
        std::istringstream Lines(Text);
        std::string First;
        while (std::getline(Lines, First) && First.find_first_not_of(" \f\r") == std::string::npos) {
        }
        EXPECT_NE(First.find("Heading"), std::string::npos) << "page " << p << " begins with: " << First;
        for (const int32_t r : Merged)
            if (HasNumberedWord(Text, "merged" + std::to_string(r))) {
                MergedSeen.insert(r);
                for (int32_t Row = r; Row < r + 3; ++Row)
                    EXPECT_TRUE(HasNumberedWord(Text, "row" + std::to_string(Row)))
                        << "page " << p << " cuts the cell merged at row " << r;
            }
    }
    EXPECT_EQ(MergedSeen.size(), Merged.size());
    EXPECT_TRUE(HasNumberedWord(PdfPageText(File, Pages), "row299"));
    std::filesystem::remove_all(Folder);
}

TEST_F(TablePrint, HeadingThatSpansIntoTheBodyIsNotRepeated)
{
    auto Table = Doc.NewTable(3, 2);
    Table->HeadingRowCount = 1;
    Table->MergeCells(0, 0, 1, 2, true);
    EXPECT_FALSE(PrintCopy(*Table)->RepeatHeading());
}

TEST_F(TablePrint, WithoutRowSplittingTheTableMovesWhole)
{
    auto Table = Doc.NewTable(20, 1);
    Table->PrintOptions = Table->PrintOptions - dvtoRowsSplit;
    EXPECT_FALSE(PrintCopy(*Table)->InitSplit());
}

TEST_F(TablePrint, FirstGroupTallerThanThePageStaysInTheFirstPart)
{
    auto Table = Doc.NewTable(4, 1);
    Table->MergeCells(0, 0, 1, 3, true);
    auto Copy = PrintCopy(*Table);
    EXPECT_FALSE(Copy->CanSplitFirst(10));
    const auto Parts = Split(*Copy, 10);
    ASSERT_EQ(Parts.size(), 2u);
    EXPECT_EQ(Parts[0], (std::pair<int32_t, int32_t>{0, 3}));
}

} // namespace
