#include "platform/ui/OpenDialog.h"

#include <QApplication>
#include <QFileDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

// ----- Filters and extensions -----

std::vector<TFileFilter> ParseFileFilter(const std::string& Filter)
{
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
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!Trim(parts[i + 1]).empty())
            result.push_back({parts[i], Trim(parts[i + 1])});
    return result;
}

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
        if (!ext.empty() && ExtractFileExt(name).empty())
            name += "." + ext;
        if (FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) {
            const std::string folder = ExtractFileDir(name);
            if (!folder.empty() && !DirectoryExists(folder))
                return false;
        }
        if (!Save && FOptions.Contains(ofFileMustExist) && !FileExists(name))
            return false;
        if (Save && FOptions.Contains(ofOverwritePrompt) && FileExists(name)) {
            const std::string text = ExtractFileName(name) + " již existuje.\nChcete jej nahradit?"_cp1250;
            if (Application->MessageBox(text, FTitle, MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
        }
    }
    FFiles->Clear();
    for (const std::string& name : names)
        FFiles->Add(name);
    FFileName = names.front();
    return true;
}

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
        QFileDialog dialog(QApplication::activeWindow());
        if (!FTitle.empty())
            dialog.setWindowTitle(ToQString(FTitle));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (Save)
            dialog.setFileMode(QFileDialog::AnyFile);
        else if (FOptions.Contains(ofAllowMultiSelect))
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (FOptions.Contains(ofFileMustExist))
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
        if (FOptions.Contains(ofForceShowHidden))
            dialog.setFilter(dialog.filter() | QDir::Hidden);
        const QStringList filters = QtNameFilters(ParseFileFilter(FFilter));
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
                dialog.selectNameFilter(filters[FFilterIndex - 1]);
        }
        const std::string ext = NormalizeDefaultExt(FDefaultExt);
        if (!ext.empty())
            dialog.setDefaultSuffix(ToQString(ext));
        if (!FInitialDir.empty())
            dialog.setDirectory(FileNameToQString(FInitialDir));
        else if (!ExtractFilePath(FFileName).empty())
            dialog.setDirectory(FileNameToQString(ExtractFileDir(FFileName)));
        if (!FFileName.empty())
            dialog.selectFile(FileNameToQString(ExtractFileName(FFileName)));
        answer = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (answer) {
            FFiles->Clear();
            for (const QString& file : dialog.selectedFiles())
                FFiles->Add(FileNameFromQString(file));
            FFileName = FFiles->Get(0);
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
