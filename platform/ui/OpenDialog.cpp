#include "platform/ui/OpenDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// The dialog's window. Once the toolkit has checked the choice (files that must exist, folders to
// open), it goes through the dialog's own checks as a choice of the test hook does; while they refuse
// it, the person stays in the window.
class TFileDialogWindow : public QFileDialog {
public:
    TFileDialogWindow(QWidget* Parent, std::function<bool(std::vector<std::string>)> Accepts)
        : QFileDialog(Parent), FAccepts(std::move(Accepts))
    {
    }

    void done(int Result) override
    {
        if (Result == QDialog::Accepted) {
            std::vector<std::string> names;
            for (const QString& file : selectedFiles())
                names.push_back(FileNameFromQString(file));
            if (!FAccepts(std::move(names)))
                return;
        }
        QFileDialog::done(Result);
    }

private:
    std::function<bool(std::vector<std::string>)> FAccepts;
};

constexpr int FileDialogWidth = 860;
constexpr int FileDialogHeight = 520;

// The columns of the dialog's detail view, as the toolkit's file system model has them.
enum TFileColumn { fcName, fcSize, fcType, fcModified };

const QString ModifiedFormat = QStringLiteral("d.M.yyyy H:mm");

// A file's size as a Czech desktop shows it, whatever the machine's locale: "1 bajt", "3 bajty",
// "512 bajtů", "1,5 kB", "11,8 MB".
QString CzechFileSize(qint64 Bytes)
{
    if (Bytes >= 1024)
        return QLocale(QLocale::Czech, QLocale::CzechRepublic)
            .formattedDataSize(Bytes, 1, QLocale::DataSizeTraditionalFormat);
    const QString unit = Bytes == 1                 ? QStringLiteral("bajt")
                         : Bytes >= 2 && Bytes <= 4 ? QStringLiteral("bajty")
                                                    : ToQString("bajtů"_cp1250);
    return QString::number(Bytes) + QLatin1Char(' ') + unit;
}

// A file's kind as a Czech desktop names a kind it knows nothing more of: "Složka souborů",
// "Soubor RTF", "Soubor". The toolkit's names come in the machine's language.
QString CzechFileKind(const QFileInfo& File)
{
    if (File.isDir())
        return ToQString("Složka souborů"_cp1250);
    const QString extension = File.suffix().toUpper();
    return extension.isEmpty() ? QStringLiteral("Soubor") : QStringLiteral("Soubor ") + extension;
}

// The folder's files with their sizes, kinds and times of change in Czech form: the toolkit writes them
// in the machine's locale.
class TCzechFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Index, int Role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (Role == Qt::DisplayRole && files && Index.isValid()) {
            const QModelIndex source = mapToSource(Index);
            if (Index.column() == fcSize && !files->isDir(source))
                return CzechFileSize(files->size(source));
            if (Index.column() == fcType)
                return CzechFileKind(files->fileInfo(source));
            if (Index.column() == fcModified)
                return files->lastModified(source).toString(ModifiedFormat);
        }
        return QIdentityProxyModel::data(Index, Role);
    }
};

// Room for the longest texts of the size, type and time columns; the name takes the rest.
void SizeFileColumns(QFileDialog& Dialog)
{
    auto* view = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    const int padding = 3 * metrics.averageCharWidth();
    const auto room = [&](const QString& Text, int Column) {
        const QString caption = view->model()->headerData(Column, Qt::Horizontal).toString();
        return std::max(metrics.horizontalAdvance(Text), header->fontMetrics().horizontalAdvance(caption)) +
               padding;
    };
    header->setStretchLastSection(false);
    header->setSectionResizeMode(fcName, QHeaderView::Stretch);
    header->resizeSection(fcSize, room(QStringLiteral("999,9 MB"), fcSize));
    header->resizeSection(fcType, room(ToQString("Složka souborů"_cp1250), fcType));
    header->resizeSection(fcModified, room(QStringLiteral("30.12.2026 23:59"), fcModified));
}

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

std::string TOpenDialog::StartFolder() const
{
    if (!FInitialDir.empty())
        return FInitialDir;
    if (!ExtractFilePath(FFileName).empty())
        return ExtractFileDir(FFileName);
    return DocumentsFolder();
}

bool TOpenDialog::NameFitsText(const std::string& FileName)
{
    if (FileNameFitsText(ExtractFileName(FileName)))
        return true;
    Application->MessageBox("Název souboru \""_cp1250 + TextFromFileName(ExtractFileName(FileName)) +
                                "\" obsahuje znaky, které program nedokáže zobrazit ani uložit. Zvolte "
                                "prosím jiný název."_cp1250,
                            FTitle, MB_OK | MB_ICONWARNING);
    return false;
}

bool TOpenDialog::AcceptChoice(bool Save, std::vector<std::string> Names)
{
    if (Names.empty())
        return false;
    const std::string ext = NormalizeDefaultExt(FDefaultExt);
    for (std::string& name : Names) {
        if (name.empty())
            return false;
        // The dialog returns full names: a bare name lies in the folder it showed.
        if (name.front() != '/')
            name = IncludeTrailingPathDelimiter(StartFolder()) + name;
        if (!NameFitsText(name))
            return false;
        // "Dílna č. 2" has no extension of its own: what follows its dot is no plain extension.
        if (!ext.empty() && NormalizeDefaultExt(ExtractFileExt(name)).empty())
            name += "." + ext;
        if (FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) {
            const std::string folder = ExtractFileDir(name);
            if (!folder.empty() && !DirectoryExists(folder))
                return false;
        }
        if (!Save && FOptions.Contains(ofFileMustExist) && !FileExists(name))
            return false;
        if (Save && FOptions.Contains(ofOverwritePrompt) && FileExists(name)) {
            const std::string text =
                TextFromFileName(ExtractFileName(name)) + " již existuje.\nChcete jej nahradit?"_cp1250;
            if (Application->MessageBox(text, FTitle, MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
        }
    }
    FFiles->Clear();
    for (const std::string& name : Names)
        FFiles->Add(name);
    FFileName = Names.front();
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
        std::vector<std::string> names;
        if (FOptions.Contains(ofAllowMultiSelect) && FFiles->Count() > 0)
            for (int32_t i = 0; i < FFiles->Count(); ++i)
                names.push_back(FFiles->Get(i));
        else
            names.push_back(FFileName);
        answer = answer && AcceptChoice(Save, std::move(names));
    } else {
        TFileDialogWindow dialog(QApplication::activeWindow(), [this, Save](std::vector<std::string> Names) {
            return AcceptChoice(Save, std::move(Names));
        });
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
        // The dialog adds the default extension and asks about overwriting itself (AcceptChoice).
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (FOptions.Contains(ofForceShowHidden))
            dialog.setFilter(dialog.filter() | QDir::Hidden);
        const QStringList filters = QtNameFilters(ParseFileFilter(FFilter));
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
                dialog.selectNameFilter(filters[FFilterIndex - 1]);
        }
        dialog.setProxyModel(new TCzechFileColumns(&dialog));
        dialog.setViewMode(QFileDialog::Detail);
        // Wide enough for a name, its size, kind and time side by side.
        dialog.resize(FileDialogWidth, FileDialogHeight);
        SizeFileColumns(dialog);
        dialog.setDirectory(FileNameToQString(StartFolder()));
        if (!FFileName.empty())
            dialog.selectFile(FileNameToQString(ExtractFileName(FFileName)));
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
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
