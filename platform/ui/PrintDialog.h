#pragma once

#include <cstdint>
#include <string>

#include "platform/base/EnumSet.h"
#include "platform/ui/CommonDialog.h"

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TEnumSet<TPrintDialogOption>;
inline const TEnumNames<TPrintRange> PrintRangeNames{"TPrintRange",
                                                     {"prAllPages", "prSelection", "prPageNums"}};
inline const TEnumNames<TPrintDialogOption> PrintDialogOptionNames{
    "TPrintDialogOption",
    {"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp", "poDisablePrintToFile"}};

// Chooses the printer of Printer() (its PrinterIndex, or its output file when printing to a file)
// and the pages and copies.
class TPrintDialog : public TCommonDialog {
    QVX_CLASS(TPrintDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    bool Execute() override;

    int32_t Copies() const { return FCopies; }
    void SetCopies(int32_t Value) { FCopies = Value; }
    bool Collate() const { return FCollate; }
    void SetCollate(bool Value) { FCollate = Value; }
    int32_t FromPage() const { return FFromPage; }
    void SetFromPage(int32_t Value) { FFromPage = Value; }
    int32_t ToPage() const { return FToPage; }
    void SetToPage(int32_t Value) { FToPage = Value; }
    int32_t MinPage() const { return FMinPage; }
    void SetMinPage(int32_t Value) { FMinPage = Value; }
    int32_t MaxPage() const { return FMaxPage; }
    void SetMaxPage(int32_t Value) { FMaxPage = Value; }
    TPrintRange PrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
    bool PrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool Value) { FPrintToFile = Value; }
    TPrintDialogOptions Options() const { return FOptions; }
    void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }
    // The file offered when the person prints to a file: a bare name lies in the folder of the
    // last file printed to, else in the user's documents folder. Empty: the toolkit's own proposal.
    const std::string& PrintFileName() const { return FPrintFileName; }
    void SetPrintFileName(const std::string& Value) { FPrintFileName = Value; }

    static void DeclareProperties(TProperties<TPrintDialog>& P);

private:
    int32_t FCopies = 0;
    bool FCollate = false;
    int32_t FFromPage = 0;
    int32_t FToPage = 0;
    int32_t FMinPage = 0;
    int32_t FMaxPage = 0;
    TPrintRange FPrintRange = prAllPages;
    bool FPrintToFile = false;
    TPrintDialogOptions FOptions;
    std::string FPrintFileName;
};
