/*
 * Runs a print job through Qt's QPrinter and QPainter, to either a PDF file or a system printer,
 * and offers it as a TCanvas. Prepare builds the QPrinter lazily from the chosen printer, output
 * file and orientation; the setters that change the target reset it, so the next Prepare rebuilds
 * it. BeginDoc starts a painter, for a PDF onto a temporary file beside the target, and NewPage
 * moves to the next page. EndDoc and Abort both end in Finish, which for a PDF copies the
 * temporary file into place only when it reads back as complete. The setters and BeginDoc refuse
 * to run while a job is printing.
 */
#include "platform/graphics/Printer.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <string_view>

#include "platform/base/CodePage.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"

namespace {

constexpr int32_t PdfResolution = 600;

// File names are raw bytes; decodeName turns them into a QString using the local file-name
// encoding.
QString FromFileName(const std::string& Name)
{
    return QFile::decodeName(QByteArray::fromStdString(Name));
}

// A protocol is a few pages; a file beyond this was not written by this program.
constexpr int64_t MaxPdfFileSize = int64_t{1} << 30;

constexpr const char* SPdfWriteError = "Cannot write the PDF file %s completely; an existing file was kept";
constexpr const char* SPrintJobError = "The printer did not finish the document";

// A PDF ends with its end-of-file marker, perhaps followed by a line break.
bool IsCompletePdf(std::string_view Pdf)
{
    // Only the header and the end marker are checked. For example, "%PDF-... %%EOF\r\n" passes
    // once the line breaks are stripped, while a file cut off before its marker fails.
    if (!Pdf.starts_with("%PDF-"))
        return false;
    while (!Pdf.empty() && (Pdf.back() == '\n' || Pdf.back() == '\r'))
        Pdf.remove_suffix(1);
    return Pdf.ends_with("%%EOF");
}

} // namespace

TPrinter::TPrinter() : FCanvas(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter()
{
    // A printer destroyed in the middle of a job discards its output rather than keeping it.
    if (FPrinting)
        Finish(false);
}

std::vector<std::string> TPrinter::Printers() const
{
    std::vector<std::string> names;
    // Qt gives the names as UTF-8; they are converted to code page 1250 for the program's strings.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(Utf8ToCp1250(name.toStdString()));
    return names;
}

void TPrinter::SetPrinterIndex(int32_t Value)
{
    if (FPrinting)
        throw EPrinter(ResourceStrings::SPrinting);
    // -1 stands for the default printer. The printer list is fetched again, so the valid range
    // follows the printers present now.
    if (Value < -1 || Value >= static_cast<int32_t>(Printers().size()))
        throw EPrinter(ResourceStrings::SInvalidPrinter);
    FPrinterIndex = Value;
    // Dropping the prepared QPrinter makes the next Prepare use the new choice.
    FPrinter.reset();
}

void TPrinter::SetOutputFileName(const std::string& Value)
{
    if (FPrinting)
        throw EPrinter(ResourceStrings::SPrinting);
    FOutputFileName = Value;
    FPrinter.reset();
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    if (FPrinting)
        throw EPrinter(ResourceStrings::SPrinting);
    FOrientation = Value;
    // A printer that is already prepared gets the orientation at once; otherwise Prepare applies
    // it later.
    if (FPrinter)
        FPrinter->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Makes the Qt printer for the current choice (PDF file or a printer), not yet printing.
void TPrinter::Prepare()
{
    // A prepared printer is reused until a setter resets it.
    if (FPrinter)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF target gets A4 pages at PdfResolution with zero margins, and the printer index is
    // ignored.
    if (!FOutputFileName.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(PdfResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    } else {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // An index that is no longer in the list falls back to the default printer; with no
        // default, EPrinter is raised.
        QString name = FPrinterIndex >= 0 && FPrinterIndex < names.size()
                           ? names[FPrinterIndex]
                           : QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            throw EPrinter(ResourceStrings::SNoDefaultPrinter);
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(name);
        if (!printer->isValid())
            throw EPrinter(ResourceStrings::SInvalidPrinter);
    }
    printer->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    FPrinter = std::move(printer);
}

TDeviceInfo TPrinter::DeviceOf() const
{
    TDeviceInfo info;
    // FPrinter is dereferenced, so Prepare must have succeeded before this is called.
    info.Technology = DT_RASPRINTER;
    info.PixelsPerInchX = FPrinter->logicalDpiX();
    info.PixelsPerInchY = FPrinter->logicalDpiY();
    // Size is the printable rectangle and PhysicalSize the whole sheet, both in pixels at the
    // printer's resolution; PhysicalOffset is the margin between them.
    const QRect page = FPrinter->pageLayout().paintRectPixels(FPrinter->resolution());
    const QRect paper = FPrinter->pageLayout().fullRectPixels(FPrinter->resolution());
    info.Size = {page.width(), page.height()};
    info.PhysicalSize = {paper.width(), paper.height()};
    info.PhysicalOffset = {page.left() - paper.left(), page.top() - paper.top()};
    info.BitsPerPixel = 24;
    return info;
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter(ResourceStrings::SPrinting);
    Prepare();
    FPrinter->setDocName(QString::fromStdString(Cp1250ToUtf8(FTitle)));
    if (!FOutputFileName.empty()) {
        // The document is written beside its target under a temporary name.
        const QString target = FromFileName(FOutputFileName);
        // The temporary file is created only to reserve a unique name. Turning off auto-remove
        // keeps the file after this object is gone, so QPrinter can write to that name.
        QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.qvx-print-XXXXXX.pdf"));
        temporary.setAutoRemove(false);
        if (!temporary.open())
            throw EPrinter(ResourceStrings::SInvalidPrinter);
        FTemporaryName = QFile::encodeName(temporary.fileName()).toStdString();
        temporary.close();
        FPrinter->setOutputFileName(temporary.fileName());
    }
    FPainter = std::make_unique<QPainter>();
    // If the painter cannot start, the reserved temporary file is removed and the printer stays
    // not printing.
    if (!FPainter->begin(FPrinter.get())) {
        FPainter.reset();
        if (!FTemporaryName.empty())
            std::remove(FTemporaryName.c_str());
        FTemporaryName.clear();
        throw EPrinter(ResourceStrings::SInvalidPrinter);
    }
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    // The canvas draws through the job's painter, using the printer's metrics.
    FCanvas->AttachPainter(FPainter.get(), DeviceOf());
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter(ResourceStrings::SNotPrinting);
    // The canvas lets go of the painter around the page break, so its state does not leak into the
    // next page's painter state.
    const TDeviceInfo device = FCanvas->DeviceInfo();
    FCanvas->DetachPainter();
    FPrinter->newPage();
    // The device info saved before the page break is attached again unchanged.
    FCanvas->AttachPainter(FPainter.get(), device);
    ++FPageNumber;
}

void TPrinter::Finish(bool Keep)
{
    // The canvas detaches first. A discarded job is aborted before the painter ends, and the
    // printer's error state is read before the printer is destroyed.
    FCanvas->DetachPainter();
    if (!Keep)
        FPrinter->abort();
    bool finished = true;
    if (FPainter && FPainter->isActive())
        finished = FPainter->end();
    finished = finished && FPrinter->printerState() != QPrinter::Error;
    FPainter.reset();
    FPrinting = false;
    FPageNumber = 0;
    if (!FTemporaryName.empty()) {
        const std::string temporary = FTemporaryName;
        FTemporaryName.clear();
        FPrinter.reset(); // closes the output file
        std::string pdf;
        // The PDF writer does not report every failed write, so the file itself must show that it
        // was finished before it replaces the old one.
        const bool written = Keep && finished &&
                             ReadWholeFile(temporary, MaxPdfFileSize, pdf) == TFileReadResult::Loaded &&
                             IsCompletePdf(pdf) && AtomicWriteFile(FOutputFileName, pdf);
        // The temporary file is removed in every case, whether it was copied, discarded or found
        // incomplete.
        std::remove(temporary.c_str());
        // Only a job that was to be kept reports a failure; an aborted one ends quietly.
        if (Keep && !written)
            throw EPrinter(Format(SPdfWriteError, {FOutputFileName}));
    } else if (Keep && !finished) {
        // For paper, a painter that failed to end, or a printer in its error state, is reported
        // only when the job was to be kept.
        throw EPrinter(SPrintJobError);
    }
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter(ResourceStrings::SNotPrinting);
    Finish(true);
}

void TPrinter::Abort()
{
    if (!FPrinting)
        throw EPrinter(ResourceStrings::SNotPrinting);
    Finish(false);
    // Aborted is set after Finish has run, and BeginDoc clears it again for the next job.
    FAborted = true;
}

TCanvas& TPrinter::Canvas()
{
    if (!FPrinting) {
        // Outside a job the canvas measures for the printer that would print.
        try {
            // A printer that cannot be prepared is ignored here, so Canvas still returns the
            // canvas, just without the printer's metrics attached.
            Prepare();
            FCanvas->AttachPainter(nullptr, DeviceOf());
        } catch (const EPrinter&) {
        }
    }
    return *FCanvas;
}

int32_t TPrinter::GetDeviceCaps(int32_t Index)
{
    // Goes through Canvas, so outside a job the printer is prepared in order to answer.
    return Canvas().GetDeviceCaps(Index);
}

int32_t TPrinter::PageWidth()
{
    return GetDeviceCaps(HORZRES);
}

int32_t TPrinter::PageHeight()
{
    return GetDeviceCaps(VERTRES);
}

TPrinter& Printer()
{
    // A function-local static, built on the first call; its destructor discards any unfinished job
    // when the program exits.
    static TPrinter printer;
    return printer;
}
