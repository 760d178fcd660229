/*
 * Runs the print dialog against the shared Printer(). First it snapshots the dialog's settings and
 * the printer's index and output file. Then either AnsweredByHook supplies the answer, or a
 * QPrintDialog is built from the current settings and run modally. If the user accepts, the chosen
 * printer, file, copies, pages and range are copied back. If the answer is no, everything is
 * restored from the snapshot, so a cancelled run leaves no trace.
 */
#include "platform/ui/PrintDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

bool TPrintDialog::Execute()
{
    TPrinter& printer = Printer();
    struct TState {
        int32_t Copies, FromPage, ToPage;
        bool Collate, PrintToFile;
        TPrintRange Range;
        int32_t PrinterIndex;
        std::string OutputFileName;
    };
    // The printer's index and output file are part of the snapshot because the hook or the dialog
    // may change them before the answer is known.
    const TState saved{FCopies,
                       FFromPage,
                       FToPage,
                       FCollate,
                       FPrintToFile,
                       FPrintRange,
                       printer.PrinterIndex(),
                       printer.OutputFileName()};
    bool answer = false;
    DoShow();
    // When the hook reports that it answered, no dialog is shown and its answer decides whether
    // the values are kept or restored.
    if (!AnsweredByHook(answer)) {
        const std::vector<std::string> names = printer.Printers();
        QPrinter device;
        // An index of -1 or one past the list leaves the QPrinter on its default printer.
        if (printer.PrinterIndex() >= 0 && printer.PrinterIndex() < static_cast<int32_t>(names.size()))
            device.setPrinterName(ToQString(names[static_cast<size_t>(printer.PrinterIndex())]));
        if (!printer.OutputFileName().empty())
            device.setOutputFileName(FileNameToQString(printer.OutputFileName()));
        // Copies defaults to 0, so it is raised to at least one copy.
        device.setCopyCount(std::max(1, FCopies));
        device.setCollateCopies(FCollate);
        QPrintDialog dialog(&device, QApplication::activeWindow());
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        // poDisablePrintToFile wins over poPrintToFile.
        if (FOptions.Contains(poPrintToFile) && !FOptions.Contains(poDisablePrintToFile))
            options |= QAbstractPrintDialog::PrintToFile;
        if (FOptions.Contains(poPageNums))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (FOptions.Contains(poSelection))
            options |= QAbstractPrintDialog::PrintSelection;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dialog.setOptions(options);
        // The file name field is found by its object name; if it is not found, the proposal is
        // silently left as it was.
        if (!FPrintFileName.empty())
            if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
                // A bare name goes in the folder of the last output file, or in the documents
                // folder when there is none. For example, "report.pdf" after printing to
                // "/tmp/out/a.pdf" becomes "/tmp/out/report.pdf"; a name starting with '/' is used
                // as it is.
                const std::string folder = !printer.OutputFileName().empty()
                                               ? ExtractFileDir(printer.OutputFileName())
                                               : DocumentsFolder();
                field->setText(FileNameToQString(
                    FPrintFileName.front() == '/' ? FPrintFileName
                                                  : IncludeTrailingPathDelimiter(folder) + FPrintFileName));
            }
        // Page limits apply only when MaxPage is set; otherwise the dialog keeps its own.
        if (FMaxPage > 0)
            dialog.setMinMax(FMinPage, FMaxPage);
        // A ToPage below FromPage is raised to it, so From 5 To 0 becomes pages 5 to 5.
        if (FOptions.Contains(poPageNums) && FFromPage > 0)
            device.setFromTo(FFromPage, std::max(FFromPage, FToPage));
        dialog.setPrintRange(FPrintRange == prSelection  ? QAbstractPrintDialog::Selection
                             : FPrintRange == prPageNums ? QAbstractPrintDialog::PageRange
                                                         : QAbstractPrintDialog::AllPages);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            const std::string chosen = FromQString(device.printerName());
            // The printer is matched back by name; a printer that is not in Printers() gives index
            // -1.
            auto it = std::find(names.begin(), names.end(), chosen);
            // Printing to a file is read from whether the device ended up with an output file
            // name.
            FPrintToFile = !device.outputFileName().isEmpty();
            printer.SetOutputFileName(FPrintToFile ? FileNameFromQString(device.outputFileName())
                                                   : std::string());
            printer.SetPrinterIndex(it == names.end() ? -1 : static_cast<int32_t>(it - names.begin()));
            FCopies = device.copyCount();
            FCollate = device.collateCopies();
            FFromPage = device.fromPage();
            FToPage = device.toPage();
            FPrintRange = dialog.printRange() == QAbstractPrintDialog::Selection   ? prSelection
                          : dialog.printRange() == QAbstractPrintDialog::PageRange ? prPageNums
                                                                                   : prAllPages;
        }
    }
    DoClose();
    // Runs after DoClose, so close handlers still see the values that were in place before the
    // restore.
    if (!answer) {
        FCopies = saved.Copies;
        FFromPage = saved.FromPage;
        FToPage = saved.ToPage;
        FCollate = saved.Collate;
        FPrintToFile = saved.PrintToFile;
        FPrintRange = saved.Range;
        // Each printer setter is called only when its value differs, so an unchanged printer
        // receives no set calls.
        if (printer.PrinterIndex() != saved.PrinterIndex)
            printer.SetPrinterIndex(saved.PrinterIndex);
        if (printer.OutputFileName() != saved.OutputFileName)
            printer.SetOutputFileName(saved.OutputFileName);
    }
    return answer;
}

// The defaults here match the field initialisers in the class.
void TPrintDialog::DeclareProperties(TProperties<TPrintDialog>& P)
{
    P.Boolean("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
    P.Integer("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
    P.Integer("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
    P.Integer("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
    P.Integer("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
    P.Set("Options", &TPrintDialog::Options, &TPrintDialog::SetOptions, PrintDialogOptionNames)
        .Default(TPrintDialogOptions{});
    P.Enumeration("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange, PrintRangeNames)
        .Default(prAllPages);
    P.Boolean("PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile).Default(false);
    P.Integer("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
}
