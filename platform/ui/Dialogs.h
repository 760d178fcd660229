#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/StringList.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Component.h"
#include "platform/base/EnumSet.h"
#include "platform/ui/Messages.h"

// The common dialogs: open and save file, print, font and colour. Execute shows the dialog and
// waits for the person; it returns true when the choice was confirmed and false when it was
// cancelled, and a cancelled dialog changes none of its properties.
class TCommonDialog : public TComponent {
    QVX_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);
    ~TCommonDialog() override;

    virtual bool Execute() = 0;

    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t Value) { FHelpContext = Value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    void DoShow();
    void DoClose();
    // True when a test hook answers dialogs; Answer then holds what it answered.
    bool AnsweredByHook(bool& Answer);

private:
    int32_t FHelpContext = 0;
};

// Tests (and anything else that must not wait for a person) answer every dialog through this hook:
// Execute calls it instead of showing a window. The hook stands for the person: it reads and sets
// the dialog's properties as the person would choose (FileName, Font, Color, ...) and returns true
// for OK, false for Cancel. The dialog then checks the choice as its window would (a file that must
// exist, the overwrite question through the application's message box). Returns the hook it
// replaced; an empty hook shows real dialogs again.
using TDialogHook = std::function<bool(TCommonDialog* Dialog)>;
TDialogHook SetDialogHook(TDialogHook Hook);

// ----- Open and save -----

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
using TOpenOptions = TEnumSet<TOpenOption>;
inline const TEnumNames<TOpenOption> OpenOptionNames{
    "TOpenOption",
    {"ofReadOnly",         "ofOverwritePrompt",    "ofHideReadOnly",        "ofNoChangeDir",
     "ofShowHelp",         "ofNoValidate",         "ofAllowMultiSelect",    "ofExtensionDifferent",
     "ofPathMustExist",    "ofFileMustExist",      "ofCreatePrompt",        "ofShareAware",
     "ofNoReadOnlyReturn", "ofNoTestFileCreate",   "ofNoNetworkButton",     "ofNoLongNames",
     "ofOldStyleDialog",   "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
     "ofDontAddToRecent",  "ofForceShowHidden"}};

// One entry of a filter: its description and its patterns ("*.rtf;*.txt").
struct TFileFilter {
    std::string Description;
    std::string Patterns;
};
// Splits the platform's filter text "Description|Patterns|Description|Patterns"; a description
// without patterns is dropped.
std::vector<TFileFilter> ParseFileFilter(const std::string& Filter);
// The default extension as the dialog appends it: without a leading "*." or "." ("*.rtf" gives "rtf"),
// and empty when what is left is no plain extension.
std::string NormalizeDefaultExt(const std::string& DefaultExt);

class TOpenDialog : public TCommonDialog {
    QVX_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    bool Execute() override;

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // Every file chosen (one unless ofAllowMultiSelect).
    TStrings* Files() const { return FFiles.get(); }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    // 1-based.
    int32_t FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    static void DeclareProperties(TProperties<TOpenDialog>& P);

protected:
    bool DoExecute(bool Save);

private:
    // The chosen names as the dialog returns them: default extension added, Files filled; false when
    // the dialog would not close with them.
    bool AcceptChoice(bool Save);

    std::string FFileName;
    std::unique_ptr<TStringList> FFiles;
    std::string FFilter;
    int32_t FFilterIndex = 1;
    std::string FDefaultExt;
    std::string FInitialDir;
    std::string FTitle;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    QVX_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};

// ----- Printing -----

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
};

// ----- Fonts -----

enum TFontDialogOption {
    fdAnsiOnly,
    fdTrueTypeOnly,
    fdEffects,
    fdFixedPitchOnly,
    fdForceFontExist,
    fdNoFaceSelChange,
    fdNoOEMFonts,
    fdNoSimulations,
    fdNoSizeSel,
    fdNoStyleSel,
    fdNoVectorFonts,
    fdShowHelp,
    fdWysiwyg,
    fdLimitSize,
    fdScalableOnly,
    fdApplyButton
};
using TFontDialogOptions = TEnumSet<TFontDialogOption>;
enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
inline const TEnumNames<TFontDialogOption> FontDialogOptionNames{
    "TFontDialogOption",
    {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist", "fdNoFaceSelChange",
     "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp",
     "fdWysiwyg", "fdLimitSize", "fdScalableOnly", "fdApplyButton"}};
inline const TEnumNames<TFontDialogDevice> FontDialogDeviceNames{"TFontDialogDevice",
                                                                 {"fdScreen", "fdPrinter", "fdBoth"}};

using TFDApplyEvent = std::function<void(TObject* Sender, HWND Wnd)>;

class TFontDialog : public TCommonDialog {
    QVX_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute() override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TFontDialogOptions Options() const { return FOptions; }
    void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
    TFontDialogDevice Device() const { return FDevice; }
    void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
    // Point sizes the dialog accepts with fdLimitSize (0: no limit).
    int32_t MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int32_t Value) { FMinFontSize = Value; }
    int32_t MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int32_t Value) { FMaxFontSize = Value; }

    TFDApplyEvent OnApply;

    static void DeclareProperties(TProperties<TFontDialog>& P);

private:
    bool SizeAllowed(int32_t Size) const;

    std::unique_ptr<TFont> FFont;
    TFontDialogOptions FOptions{fdEffects};
    TFontDialogDevice FDevice = fdScreen;
    int32_t FMinFontSize = 0;
    int32_t FMaxFontSize = 0;
};

// ----- Colours -----

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TEnumSet<TColorDialogOption>;
inline const TEnumNames<TColorDialogOption> ColorDialogOptionNames{
    "TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"}};

class TColorDialog : public TCommonDialog {
    QVX_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The sixteen custom colours as "ColorA=BBGGRR" .. "ColorP=BBGGRR" (hexadecimal).
    TStrings* CustomColors() const { return FCustomColors.get(); }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

    static void DeclareProperties(TProperties<TColorDialog>& P);

private:
    TColor FColor = clBlack;
    std::unique_ptr<TStringList> FCustomColors;
    TColorDialogOptions FOptions;
};
