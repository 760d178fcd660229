/*
 * Runs the open, save, print, font and colour dialogs as Qt dialogs and copies the user's choice
 * back into the component's fields. Each Execute follows the same shape. It saves the fields it
 * may change and calls DoShow. It then lets an installed dialog hook answer instead of a real
 * dialog, or else fills and runs a modal Qt dialog and reads its result. Finally it calls DoClose
 * and restores the saved fields when the answer is no. The hook is one process-wide function set
 * through SetDialogHook; when it answers yes, the open, save and font dialogs recheck the fields
 * as the real dialog would. File filters use the pipe-separated description|patterns form read by
 * ParseFileFilter.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdio>

#include "platform/base/AnsiText.h"
#include "platform/base/Files.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

namespace {

// Function-local static, so it is constructed on first call rather than at program start; an empty
// hook means none is installed.
TDialogHook& DialogHook()
{
    static TDialogHook hook;
    return hook;
}

// Converts between the byte strings the components store and Qt file names through QFile's local
// file-name encoding, in both directions.
QString FileNameToQString(const std::string& Name)
{
    return QFile::decodeName(QByteArray::fromStdString(Name));
}
std::string FileNameFromQString(const QString& Name)
{
    return QFile::encodeName(Name).toStdString();
}

} // namespace

TDialogHook SetDialogHook(TDialogHook Hook)
{
    // The old hook is moved out before the new one is moved in; the returned value may be empty
    // when no hook was installed.
    TDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(Hook);
    return previous;
}

// ----- TCommonDialog -----

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
TCommonDialog::~TCommonDialog() = default;

void TCommonDialog::DoShow()
{
    if (OnShow)
        OnShow(this);
}

// OnClose runs after the hook or Qt dialog but before a no restores the fields, so a handler still
// sees what the dialog left.
void TCommonDialog::DoClose()
{
    if (OnClose)
        OnClose(this);
}

// Returns false when no hook is installed, so the caller shows the real dialog; otherwise the
// hook's yes or no goes to Answer and true is returned. The hook receives this dialog and may set
// its fields before answering.
bool TCommonDialog::AnsweredByHook(bool& Answer)
{
    if (!DialogHook())
        return false;
    // Copied: the hook may replace itself while it answers.
    TDialogHook hook = DialogHook();
    Answer = hook(this);
    return true;
}

// ----- Filters and extensions -----

std::vector<TFileFilter> ParseFileFilter(const std::string& Filter)
{
    // Splits at every '|' and keeps empty pieces, so a string with no '|' gives a single part and
    // therefore no filters.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = Filter.find('|', start);
        parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<TFileFilter> result;
    // Parts are read in pairs of description and patterns; an odd trailing description is dropped,
    // as is a pair whose patterns are blank after trimming. "Text|*.txt|All|" yields only {Text,
    // *.txt}.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!Trim(parts[i + 1]).empty())
            result.push_back({parts[i], Trim(parts[i + 1])});
    return result;
}

// Reduces a default extension to its bare form: "*.txt", ".txt" and " txt " all give "txt".
// Anything still holding a wildcard, slash, backslash, dot, semicolon, bar or space gives empty,
// meaning no default extension; "tar.gz" gives empty.
std::string NormalizeDefaultExt(const std::string& DefaultExt)
{
    std::string ext = Trim(DefaultExt);
    if (ext.rfind("*.", 0) == 0)
        ext.erase(0, 2);
    else if (ext.rfind('.', 0) == 0)
        ext.erase(0, 1);
    // What is left must be a plain extension; "*" or a path would make a wrong file name.
    if (ext.find_first_of("*?/\\.;| ") != std::string::npos)
        return {};
    return ext;
}

namespace {

// Produces Qt filters of the form "Description (patterns)" and replaces the ';' between patterns
// with the space Qt expects: {Text, *.txt;*.log} becomes "Text (*.txt *.log)". The list keeps the
// parsed order, so FilterIndex - 1 indexes it.
QStringList QtNameFilters(const std::vector<TFileFilter>& Filters)
{
    QStringList list;
    for (const TFileFilter& filter : Filters) {
        QString patterns = ToQString(filter.Patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        list << ToQString(filter.Description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return list;
}

} // namespace

// ----- TOpenDialog -----

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>())
{
}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    return DoExecute(false);
}

bool TSaveDialog::Execute()
{
    return DoExecute(true);
}

// Applies to a hook's yes the checks the Qt dialog would make. With multi-select and a non-empty
// Files list, every entry is checked; otherwise only FileName. Any rejection returns false and
// leaves the fields untouched.
bool TOpenDialog::AcceptChoice(bool Save)
{
    std::vector<std::string> names;
    if (FOptions.Contains(ofAllowMultiSelect) && FFiles->Count() > 0)
        for (int32_t i = 0; i < FFiles->Count(); ++i)
            names.push_back(FFiles->Get(i));
    else
        names.push_back(FFileName);
    const std::string ext = NormalizeDefaultExt(FDefaultExt);
    for (std::string& name : names) {
        if (name.empty())
            return false;
        // The dialog returns full names: a bare name lies in the folder it showed.
        if (name.front() != '/' && !FInitialDir.empty())
            name = IncludeTrailingPathDelimiter(FInitialDir) + name;
        // With DefaultExt "txt", "/home/a/notes" becomes "/home/a/notes.txt", while "notes.md"
        // keeps its own extension.
        if (!ext.empty() && ExtractFileExt(name).empty())
            name += "." + ext;
        // Either option requires the containing folder to exist; a name with no folder part passes
        // this test.
        if (FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) {
            const std::string folder = ExtractFileDir(name);
            if (!folder.empty() && !DirectoryExists(folder))
                return false;
        }
        if (!Save && FOptions.Contains(ofFileMustExist) && !FileExists(name))
            return false;
        if (Save && FOptions.Contains(ofOverwritePrompt) && FileExists(name)) {
            // The message names the file alone, not its full path; any answer but yes rejects the
            // whole choice.
            const std::string text = ExtractFileName(name) + " ji\x9E existuje.\nChcete jej nahradit?";
            if (Application->MessageBox(text, FTitle, MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
        }
    }
    // The lists are rewritten only after every name has passed, so a failure midway leaves Files
    // and FileName as they were.
    FFiles->Clear();
    for (const std::string& name : names)
        FFiles->Add(name);
    FFileName = names.front();
    return true;
}

// Shared by the open and save dialogs; Save selects save mode. The file name, the file list and
// the filter index are saved first and restored on any no, so a cancelled dialog leaves the
// component unchanged.
bool TOpenDialog::DoExecute(bool Save)
{
    bool answer = false;
    const std::string savedName = FFileName;
    const std::string savedFiles = FFiles->Text();
    const int32_t savedIndex = FFilterIndex;
    DoShow();
    if (AnsweredByHook(answer)) {
        if (answer)
            answer = AcceptChoice(Save);
    } else {
        // Parented to the active window, and always Qt's own dialog rather than the platform's.
        QFileDialog dialog(QApplication::activeWindow());
        if (!FTitle.empty())
            dialog.setWindowTitle(ToQString(FTitle));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Save always allows any name. Open allows several existing files, one existing file or
        // any name, tested in that order of options.
        if (Save)
            dialog.setFileMode(QFileDialog::AnyFile);
        else if (FOptions.Contains(ofAllowMultiSelect))
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (FOptions.Contains(ofFileMustExist))
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so its confirmation follows
        // ofOverwritePrompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
        if (FOptions.Contains(ofForceShowHidden))
            dialog.setFilter(dialog.filter() | QDir::Hidden);
        const QStringList filters = QtNameFilters(ParseFileFilter(FFilter));
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // FilterIndex is 1-based; a value outside 1..count leaves Qt's default filter
            // selected.
            if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
                dialog.selectNameFilter(filters[FFilterIndex - 1]);
        }
        const std::string ext = NormalizeDefaultExt(FDefaultExt);
        if (!ext.empty())
            dialog.setDefaultSuffix(ToQString(ext));
        // InitialDir wins; otherwise the folder part of the current FileName is shown. Only the
        // name part of FileName is preselected.
        if (!FInitialDir.empty())
            dialog.setDirectory(FileNameToQString(FInitialDir));
        else if (!ExtractFilePath(FFileName).empty())
            dialog.setDirectory(FileNameToQString(ExtractFileDir(FFileName)));
        if (!FFileName.empty())
            dialog.selectFile(FileNameToQString(ExtractFileName(FFileName)));
        // Being accepted with an empty selection counts as a no.
        answer = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (answer) {
            FFiles->Clear();
            for (const QString& file : dialog.selectedFiles())
                FFiles->Add(FileNameFromQString(file));
            FFileName = FFiles->Get(0);
            // Converted back to 1-based; if the selected filter is not found in the list,
            // FilterIndex keeps its value.
            const int32_t index = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter()));
            if (index >= 0)
                FFilterIndex = index + 1;
        }
    }
    DoClose();
    if (!answer) {
        FFileName = savedName;
        FFiles->SetText(savedFiles);
        FFilterIndex = savedIndex;
    }
    return answer;
}

// Registers the published properties with their accessors and stored defaults; FilterIndex
// defaults to 1, the first filter.
void TOpenDialog::DeclareProperties(TProperties<TOpenDialog>& P)
{
    P.String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    P.String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    P.String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    P.Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    P.String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    P.Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions, OpenOptionNames)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    P.String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

// ----- TPrintDialog -----

bool TPrintDialog::Execute()
{
    // Works on the global printer as well. Its printer index and output file are saved with the
    // dialog's own fields and restored on a no.
    TPrinter& printer = Printer();
    struct TState {
        int32_t Copies, FromPage, ToPage;
        bool Collate, PrintToFile;
        TPrintRange Range;
        int32_t PrinterIndex;
        std::string OutputFileName;
    };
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
    if (!AnsweredByHook(answer)) {
        const std::vector<std::string> names = printer.Printers();
        QPrinter device;
        // An index outside the printer list leaves QPrinter's default printer selected.
        if (printer.PrinterIndex() >= 0 && printer.PrinterIndex() < static_cast<int32_t>(names.size()))
            device.setPrinterName(ToQString(names[static_cast<size_t>(printer.PrinterIndex())]));
        if (!printer.OutputFileName().empty())
            device.setOutputFileName(FileNameToQString(printer.OutputFileName()));
        // A Copies value of 0, the default, is shown as one copy.
        device.setCopyCount(std::max(1, FCopies));
        device.setCollateCopies(FCollate);
        QPrintDialog dialog(&device, QApplication::activeWindow());
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        // Print to file is offered only when it is requested and not disabled; collation is always
        // offered.
        if (FOptions.Contains(poPrintToFile) && !FOptions.Contains(poDisablePrintToFile))
            options |= QAbstractPrintDialog::PrintToFile;
        if (FOptions.Contains(poPageNums))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (FOptions.Contains(poSelection))
            options |= QAbstractPrintDialog::PrintSelection;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dialog.setOptions(options);
        // A MaxPage of 0 leaves the page limits unset.
        if (FMaxPage > 0)
            dialog.setMinMax(FMinPage, FMaxPage);
        // The range never ends before it starts: FromPage 5 with ToPage 2 shows 5 to 5. A FromPage
        // of 0 sets no range.
        if (FOptions.Contains(poPageNums) && FFromPage > 0)
            device.setFromTo(FFromPage, std::max(FFromPage, FToPage));
        // Any print range other than selection or page numbers is shown as all pages.
        dialog.setPrintRange(FPrintRange == prSelection  ? QAbstractPrintDialog::Selection
                             : FPrintRange == prPageNums ? QAbstractPrintDialog::PageRange
                                                         : QAbstractPrintDialog::AllPages);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            // The chosen printer is found by name in the printer list; a name that is not listed
            // gives index -1.
            const std::string chosen = FromQString(device.printerName());
            auto it = std::find(names.begin(), names.end(), chosen);
            // Print to file is derived from whether Qt holds an output file name, and that name
            // replaces the printer's; an empty one clears it.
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
    if (!answer) {
        FCopies = saved.Copies;
        FFromPage = saved.FromPage;
        FToPage = saved.ToPage;
        FCollate = saved.Collate;
        FPrintToFile = saved.PrintToFile;
        FPrintRange = saved.Range;
        // Restored only where changed, so the printer's setters run only when needed.
        if (printer.PrinterIndex() != saved.PrinterIndex)
            printer.SetPrinterIndex(saved.PrinterIndex);
        if (printer.OutputFileName() != saved.OutputFileName)
            printer.SetOutputFileName(saved.OutputFileName);
    }
    return answer;
}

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

// ----- TFontDialog -----

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

// True when size limits are off. Otherwise a limit of 0 or less is ignored, so with Min 8 and Max
// 0 any size from 8 upward passes.
bool TFontDialog::SizeAllowed(int32_t Size) const
{
    if (!FOptions.Contains(fdLimitSize))
        return true;
    return (FMinFontSize <= 0 || Size >= FMinFontSize) && (FMaxFontSize <= 0 || Size <= FMaxFontSize);
}

bool TFontDialog::Execute()
{
    TFont saved;
    saved.Assign(FFont.get());
    bool answer = false;
    DoShow();
    if (AnsweredByHook(answer)) {
        // The dialog does not close with a size outside the limits.
        if (answer && !SizeAllowed(FFont->Size()))
            answer = false;
    } else {
        // Starts from the current font, and always uses Qt's own dialog.
        QFontDialog dialog(ToQFont(*FFont), QApplication::activeWindow());
        QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
        // Scalable-only and TrueType-only both map to Qt's scalable filter.
        if (FOptions.Contains(fdScalableOnly) || FOptions.Contains(fdTrueTypeOnly))
            options |= QFontDialog::ScalableFonts;
        if (FOptions.Contains(fdFixedPitchOnly))
            options |= QFontDialog::MonospacedFonts;
        dialog.setOptions(options);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            QFont chosen = dialog.selectedFont();
            // Here an out-of-range choice is clamped rather than refused: with limits 8 to 24,
            // size 30 becomes 24 and size 6 becomes 8. Fonts sized in pixels report a point size
            // of -1 and are left unchanged.
            if (FOptions.Contains(fdLimitSize) && chosen.pointSize() > 0) {
                int size = chosen.pointSize();
                if (FMinFontSize > 0)
                    size = std::max(size, FMinFontSize);
                if (FMaxFontSize > 0)
                    size = std::min(size, FMaxFontSize);
                chosen.setPointSize(size);
            }
            AssignQFont(*FFont, chosen);
        }
    }
    DoClose();
    // Restores the copy taken before the dialog, which also undoes anything a hook set.
    if (!answer)
        FFont->Assign(&saved);
    return answer;
}

void TFontDialog::DeclareProperties(TProperties<TFontDialog>& P)
{
    P.Enumeration("Device", &TFontDialog::Device, &TFontDialog::SetDevice, FontDialogDeviceNames)
        .Default(fdScreen);
    P.Object("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    P.Integer("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    P.Integer("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    P.Set("Options", &TFontDialog::Options, &TFontDialog::SetOptions, FontDialogOptionNames)
        .Default(TFontDialogOptions{fdEffects});
    P.Event("OnApply", &TFontDialog::OnApply);
}

// ----- TColorDialog -----

namespace {

// Index 0 gives "ColorA" and index 15 gives "ColorP"; these names key the name=value entries of
// CustomColors.
std::string CustomColorName(int Index)
{
    return std::string("Color") + static_cast<char>('A' + Index);
}

} // namespace

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}
TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute()
{
    const TColor savedColor = FColor;
    const std::string savedCustom = FCustomColors->Text();
    bool answer = false;
    DoShow();
    if (!AnsweredByHook(answer)) {
        // Each of Qt's 16 custom colour slots is loaded from its entry read as hex. An entry that
        // is missing, not wholly hex or above 0xFFFFFF leaves that slot alone: "ff8000" loads,
        // "ff80zz" does not. Qt keeps these slots application-wide, so they carry over between
        // dialogs.
        for (int i = 0; i < 16; ++i) {
            const std::string value = FCustomColors->Values(CustomColorName(i));
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(value.c_str(), &end, 16);
            if (!value.empty() && end && *end == '\0' && rgb <= 0xFFFFFF)
                QColorDialog::setCustomColor(i, ToQColor(static_cast<TColor>(rgb)));
        }
        QColorDialog dialog(ToQColor(FColor), QApplication::activeWindow());
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            FColor = FromQColor(dialog.currentColor());
            // After a yes, all 16 slots are written back as six lowercase hex digits with leading
            // zeros, so 0x00FF00 becomes "00ff00". Each replaces any existing entry of the same
            // name.
            for (int i = 0; i < 16; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%.6x",
                              static_cast<unsigned>(FromQColor(QColorDialog::customColor(i))));
                FCustomColors->SetValue(CustomColorName(i), hex);
            }
        }
    }
    DoClose();
    if (!answer) {
        FColor = savedColor;
        FCustomColors->SetText(savedCustom);
    }
    return answer;
}

// Color is stored as an integer of type TColor and defaults to black.
void TColorDialog::DeclareProperties(TProperties<TColorDialog>& P)
{
    P.Integer("Color", &TColorDialog::Color, &TColorDialog::SetColor).Type("TColor").Default(clBlack);
    P.Strings("CustomColors", &TColorDialog::CustomColors);
    P.Set("Options", &TColorDialog::Options, &TColorDialog::SetOptions, ColorDialogOptionNames)
        .Default(TColorDialogOptions{});
}
