#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Object.h"

class QPainter;
class QPrinter;

QVX_DECLARE_EXCEPTION(EPrinter, Exception);

namespace ResourceStrings {
inline constexpr const char* SPrinting = "Printing in progress";
inline constexpr const char* SNotPrinting = "Printer is not currently printing";
inline constexpr const char* SInvalidPrinter = "Printer selected is not valid";
inline constexpr const char* SNoDefaultPrinter = "There is no default printer currently selected";
} // namespace ResourceStrings

enum TPrinterOrientation { poPortrait, poLandscape };

// The class library's printer on Qt's printer. With an output file name the document goes to that
// PDF file (written under a temporary name beside it and renamed into place by EndDoc, so an aborted
// or failed job leaves no half-written file); without one it goes to the selected printer, or the
// system's default printer. PDF pages are A4 at 600 pixels per inch without unprintable margins.
class TPrinter : public TObject {
    QVX_CLASS(TPrinter, TObject)
public:
    TPrinter();
    ~TPrinter() override;

    // The system's printers; PrinterIndex -1 is the default printer.
    std::vector<std::string> Printers() const;
    int32_t PrinterIndex() const { return FPrinterIndex; }
    void SetPrinterIndex(int32_t Value);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // The PDF file to print to; empty prints on paper. A file name is bytes as the file system has them.
    const std::string& OutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(const std::string& Value);
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);

    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int32_t PageNumber() const { return FPageNumber; }

    // Draws on the current page; between jobs it measures at the printer's resolution.
    TCanvas& Canvas();
    // The printable area in printer pixels.
    int32_t PageWidth();
    int32_t PageHeight();
    int32_t GetDeviceCaps(int32_t Index);

private:
    void Prepare();
    TDeviceInfo DeviceOf() const;
    void Finish(bool Keep);

    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
    std::string FTitle;
    std::string FOutputFileName;
    std::string FTemporaryName;
    int32_t FPrinterIndex = -1;
    TPrinterOrientation FOrientation = poPortrait;
    bool FPrinting = false;
    bool FAborted = false;
    int32_t FPageNumber = 0;
};

// The program's printer object, made on first use.
TPrinter& Printer();
