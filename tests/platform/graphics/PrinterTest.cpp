/*
 * Tests the printer that writes each job to a PDF file. It checks page size and resolution, the
 * pages found in the written file, text that a PDF tool can extract, and that an aborted or failed
 * job leaves an existing file as it was. Each test gets a fresh temporary folder from the fixture.
 * Counting the files in that folder shows that no temporary file was left behind. A job runs
 * BeginDoc, then drawing and NewPage, then EndDoc or Abort, and the last tests check what happens
 * when calls come in another order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/graphics/Printer.h"
#include "tests/support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;

class PrinterToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X's in place, so the pattern must be a writable array, and the
        // folder name is read back from it after the call.
        char pattern[] = "/tmp/qvx-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        Target = (Folder / "protokol.pdf").string();
    }
    // The folder is removed together with whatever the test left in it, so runs don't interfere
    // with each other.
    void TearDown() override { fs::remove_all(Folder); }

    static std::string ReadAll(const std::string& name)
    {
        std::ifstream file(name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // Page objects of the file ("/Type /Page", not the "/Type /Pages" tree).
    static int CountPages(const std::string& pdf)
    {
        // The lookahead rejects a following letter, so "/Pages" never matches, while both
        // "/Type/Page" and "/Type /Page" do.
        const std::regex page("/Type\\s*/Page(?![a-zA-Z])");
        return static_cast<int>(
            std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
    }
    int FilesInFolder() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()));
    }

    fs::path Folder;
    std::string Target;
};

} // namespace

TEST_F(PrinterToPdf, PrintsPagesWithTheCanvasText)
{
    TPrinter printer;
    printer.SetOutputFileName(Target);
    printer.SetTitle("Protokol");
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    // A4 (595 x 842 points) at 600 pixels per inch, the whole page printable.
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(printer.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // 595 × 600 / 72 = 4958.3 and 842 × 600 / 72 = 7016.7, so both checks allow one pixel of
    // rounding.
    EXPECT_NEAR(printer.PageWidth(), 4958, 1);
    EXPECT_NEAR(printer.PageHeight(), 7017, 1);
    EXPECT_NEAR(printer.GetDeviceCaps(HORZSIZE), 210, 1);
    // The canvas font keeps its point size in the printer's pixels.
    EXPECT_EQ(printer.Canvas().Font().Size(), 8);
    // 8 points at 600 pixels per inch is 8 × 600 / 72 = 66.7 pixels, rounded to 67. The minus sign
    // makes it a character height rather than a cell height.
    EXPECT_EQ(printer.Canvas().Font().Height(), -67);

    TCanvas& canvas = printer.Canvas();
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(14);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(600, 600, "Hodnoceni stranka jedna");
    canvas.Rectangle(500, 500, 4000, 1000);
    printer.NewPage();
    canvas.TextOut(600, 600, "Stranka dva");
    printer.NewPage();
    // BeginDoc starts page 1 and each NewPage adds one, so two calls give 3. The line drawn next
    // lands on that third page.
    EXPECT_EQ(printer.PageNumber(), 3);
    canvas.MoveTo(0, 0);
    canvas.LineTo(4000, 4000);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());

    const std::string pdf = ReadAll(Target);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountPages(pdf), 3);
    EXPECT_EQ(FilesInFolder(), 1); // no temporary file left behind
}

TEST_F(PrinterToPdf, TextCanBeExtractedFromThePdf)
{
    // The test is skipped, not failed, on machines without the extraction tool.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    TPrinter printer;
    printer.SetOutputFileName(Target);
    printer.BeginDoc();
    TCanvas& canvas = printer.Canvas();
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(14);
    canvas.TextOut(600, 600, "Hodnoceni stranka jedna");
    printer.NewPage();
    canvas.TextOut(600, 600, "Stranka dva");
    printer.EndDoc();
    // The text file goes into the same temporary folder, so TearDown removes it as well.
    const std::string text = (Folder / "protokol.txt").string();
    ASSERT_EQ(std::system(("pdftotext '" + Target + "' '" + text + "'").c_str()), 0);
    const std::string extracted = ReadAll(text);
    EXPECT_NE(extracted.find("Hodnoceni stranka jedna"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Stranka dva"), std::string::npos) << extracted;
}

TEST_F(PrinterToPdf, AbortLeavesTheOldFileAlone)
{
    {
        std::ofstream old(Target, std::ios::binary);
        old << "the only copy";
    }
    TPrinter printer;
    printer.SetOutputFileName(Target);
    printer.BeginDoc();
    printer.Canvas().TextOut(100, 100, "draft");
    // Abort drops the job without writing the target. The unchanged content and a single file in
    // the folder show that nothing was written and nothing was left over.
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(ReadAll(Target), "the only copy");
    EXPECT_EQ(FilesInFolder(), 1);

    // A later job replaces it.
    printer.BeginDoc();
    // A new BeginDoc clears the aborted flag. An EndDoc with nothing drawn still writes one page.
    EXPECT_FALSE(printer.Aborted());
    printer.EndDoc();
    EXPECT_EQ(CountPages(ReadAll(Target)), 1);
}

TEST_F(PrinterToPdf, AFileCutByAFullDiskNeitherReplacesTheOldOneNorPassesForSuccess)
{
    {
        std::ofstream old(Target, std::ios::binary);
        old << "the only copy";
    }
    TPrinter printer;
    printer.SetOutputFileName(Target);
    printer.BeginDoc();
    // Three pages of 60 lines give the document enough content to be cut by the size limit below.
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            printer.NewPage();
        for (int line = 0; line < 60; ++line)
            printer.Canvas().TextOut(100, 100 + line * 80, "Požární úsek " + std::to_string(line));
    }
    {
        // The disk fills while the document is written out.
        TFileSizeLimit limit(2048);
        // EndDoc must throw instead of reporting success. ADD_FAILURE records a wrong success
        // without leaving the block, so the checks that follow still run. The limit exists only
        // inside this block, so the next job runs without it.
        try {
            printer.EndDoc();
            ADD_FAILURE() << "a cut file was reported as printed";
        } catch (const EPrinter& e) {
            EXPECT_NE(e.Message().find(Target), std::string::npos) << e.Message();
        }
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(ReadAll(Target), "the only copy");
    EXPECT_EQ(FilesInFolder(), 1);

    // With room on the disk the next job replaces it.
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_EQ(CountPages(ReadAll(Target)), 1);
}

TEST_F(PrinterToPdf, RefusesCallsOutOfOrder)
{
    TPrinter printer;
    printer.SetOutputFileName(Target);
    // The lambda returns the message of the EPrinter a call throws, or "no exception" if it throws
    // nothing, so a failed expectation shows what the call did. Any other exception type passes
    // through and fails the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const EPrinter& e) {
            return e.Message();
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { printer.NewPage(); }), "Printer is not currently printing");
    EXPECT_EQ(message([&] { printer.EndDoc(); }), "Printer is not currently printing");
    EXPECT_EQ(message([&] { printer.Abort(); }), "Printer is not currently printing");
    printer.BeginDoc();
    EXPECT_EQ(message([&] { printer.BeginDoc(); }), "Printing in progress");
    // The output file can't be changed while a job is open.
    EXPECT_EQ(message([&] { printer.SetOutputFileName("/tmp/other.pdf"); }), "Printing in progress");
    printer.EndDoc();
    // After EndDoc the printer is idle, so the only thing left to refuse this call is the index
    // check.
    EXPECT_EQ(message([&] { printer.SetPrinterIndex(1000); }), "Printer selected is not valid");
}

TEST_F(PrinterToPdf, LandscapeSwapsThePageSides)
{
    TPrinter printer;
    printer.SetOutputFileName(Target);
    // Orientation swaps the page width and height even before a job has begun.
    printer.SetOrientation(poLandscape);
    EXPECT_NEAR(printer.PageWidth(), 7017, 1);
    EXPECT_NEAR(printer.PageHeight(), 4958, 1);
}
