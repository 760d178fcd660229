#include "app/DatabaseFiles.h"

#include <array>
#include <fcntl.h>
#include <unistd.h>

#include "app/Globals.h"
#include "app/MessageDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/Files.h"

namespace {

TDatabaseCopyHook& CopyHook()
{
    static TDatabaseCopyHook hook;
    return hook;
}

bool HookAllows(TDatabaseCopyStep Step, int32_t Index)
{
    const TDatabaseCopyHook& hook = CopyHook();
    return !hook || hook(Step, Index);
}

// Names of the copy's own files beside the target: the new file waiting to be moved into place and
// the old file kept until the whole set is in place.
std::string PendingName(const std::string& Folder, const std::string& Name)
{
    return Folder + "/." + Name + ".new";
}

std::string SetAsideName(const std::string& Folder, const std::string& Name)
{
    return Folder + "/." + Name + ".old";
}

void SyncFolder(const std::string& Folder)
{
    const int handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// A path for the message box: the file system's names are UTF-8.
std::string ShownFileName(const std::string& FileName)
{
    return Utf8ToCp1250(FileName);
}

} // namespace

bool IsDatabaseNumber(int32_t N)
{
    return N >= MinDatabaseNumber && N <= MaxDatabaseNumber;
}

std::string DatabaseFileName(int32_t N, int32_t Index)
{
    static const std::array<const char*, DatabaseFileCount> prefixes{"Work_a", "Work_b", "Work_a", "Work_b"};
    static const std::array<const char*, DatabaseFileCount> extensions{".db1", ".db2", ".DBT", ".DBT"};
    return prefixes.at(Index) + std::to_string(N) + extensions.at(Index);
}

std::string SavedDatabaseFolder()
{
    return DataFolder + "/QVX_data";
}

std::string WorkDatabaseFolder()
{
    return DataFolder + "/Temp";
}

bool ForceFolder(const std::string& Folder)
{
    // On a first start even the folders above the data folder may be missing.
    return DirectoryExists(Folder) || ForceDirectories(Folder);
}

bool ForceDatabaseFolders()
{
    for (const std::string& folder : {DataFolder, SavedDatabaseFolder(), WorkDatabaseFolder()})
        if (!ForceFolder(folder))
            return false;
    return true;
}

int32_t GetTableFileSize(const std::string& FileName)
{
    const int64_t size = FileSize(FileName);
    return size <= 0 ? 0 : static_cast<int32_t>(size / 128);
}

int32_t CheckFileAccess(const std::string& FileName)
{
    const TFileAccess access = CheckAccess(FileName);
    if (access == TFileAccess::Missing || !FileExists(FileName)) {
        // "Soubor nebyl nalezen \r\"<file>\""
        ShowMessageDialog("Soubor nebyl nalezen \r\"" + ShownFileName(FileName) + "\"", mkError,
                          TMsgDlgButtons{mbOK}, 500);
        return -1;
    }
    if (FileSize(FileName) == 0)
        return -2;
    return access == TFileAccess::ReadOnly ? 1 : 0;
}

bool CopyDatabaseFileSet(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N,
                         bool& SourceReadOnly)
{
    if (!IsDatabaseNumber(N) || !DirectoryExists(SourceFolder) || !DirectoryExists(TargetFolder))
        return false;

    std::array<std::string, DatabaseFileCount> names, targets, pending, setAside;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        names[i] = DatabaseFileName(N, i);
        targets[i] = TargetFolder + "/" + names[i];
        pending[i] = PendingName(TargetFolder, names[i]);
        setAside[i] = SetAsideName(TargetFolder, names[i]);
        // Left over from an interrupted run.
        DeleteFile(pending[i]);
        DeleteFile(setAside[i]);
    }
    const auto discardPending = [&] {
        for (const std::string& name : pending)
            DeleteFile(name);
    };

    // Every file to its temporary name first; the targets stay untouched.
    bool readOnly = false;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string source = SourceFolder + "/" + names[i];
        bool copied = FileExists(source) && CheckAccess(targets[i]) != TFileAccess::ReadOnly;
        if (copied) {
            const int32_t access = CheckFileAccess(source);
            copied =
                access != -1 && HookAllows(TDatabaseCopyStep::Copy, i) && CopyFile(source, pending[i], false);
            if (copied && access == 1) {
                readOnly = true;
                copied = FileSetReadOnly(pending[i], false);
            }
        }
        if (!copied) {
            discardPending();
            return false;
        }
    }

    // All four copied: move them into place, the old files aside until the whole set stands.
    std::array<bool, DatabaseFileCount> movedAside{}, placed{};
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        bool done = true;
        if (FileExists(targets[i])) {
            done = RenameFile(targets[i], setAside[i]);
            movedAside[i] = done;
        }
        if (done)
            done = HookAllows(TDatabaseCopyStep::Place, i) && RenameFile(pending[i], targets[i]);
        placed[i] = done;
        if (!done) {
            for (int32_t j = i; j >= 0; --j) {
                if (placed[j])
                    DeleteFile(targets[j]);
                if (movedAside[j])
                    RenameFile(setAside[j], targets[j]);
            }
            discardPending();
            SyncFolder(TargetFolder);
            return false;
        }
    }
    for (const std::string& name : setAside)
        DeleteFile(name);
    SyncFolder(TargetFolder);
    if (readOnly)
        SourceReadOnly = true;
    return true;
}

void DeleteDatabaseFiles(int32_t N, const std::string& Folder)
{
    if (!IsDatabaseNumber(N))
        return;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string name = IncludeTrailingPathDelimiter(Folder) + DatabaseFileName(N, i);
        if (FileExists(name))
            DeleteFile(name);
    }
}

TDatabaseCopyHook SetDatabaseCopyHook(TDatabaseCopyHook Hook)
{
    TDatabaseCopyHook old = std::move(CopyHook());
    CopyHook() = std::move(Hook);
    return old;
}
