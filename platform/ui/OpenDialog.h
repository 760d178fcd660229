#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/base/StringList.h"
#include "platform/ui/CommonDialog.h"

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
    // The chosen names as the dialog returns them: in the folder it showed, the default extension added
    // to a name without one, Files and FileName filled; false when the dialog would not close with
    // them (a name the program's texts cannot hold, a missing file, overwriting declined).
    bool AcceptChoice(bool Save, std::vector<std::string> Names);
    // The folder the dialog shows first: InitialDir, else the folder of FileName, else the user's
    // documents folder.
    std::string StartFolder() const;
    // A chosen name holding a character the program's texts lack is refused with a message.
    bool NameFitsText(const std::string& FileName);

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
