#include "app/DatabaseFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "app/Globals.h"
#include "app/MessageDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/data/DbfFile.h"

namespace {

// Files 2 and 3 of a set are the memo files of tables 0 and 1.
constexpr int32_t MemoFileIndex = 2;

TDatabaseCopyHook& CopyHook()
{
    static TDatabaseCopyHook hook;
    return hook;
}

bool HookAllows(TDatabaseCopyStep Step, int32_t Index)
{
    const TDatabaseCopyHook& hook = CopyHook();
    if (!hook || hook(Step, Index))
        return true;
    errno = ENOSPC;
    return false;
}

struct TWriteFailureRecord {
    TWriteFailure Cause = TWriteFailure::None;
    std::string Folder;
};

TWriteFailureRecord& WriteFailure()
{
    static TWriteFailureRecord record;
    return record;
}

void NoteWriteFailure(const std::string& Folder, TWriteFailure Cause)
{
    WriteFailure() = {Cause, Folder};
}

// A write refused for want of room: on the disk, in the user's quota, or in the size a file may
// grow to.
bool IsFullDisk(int Error)
{
    return Error == ENOSPC || Error == EDQUOT || Error == EFBIG;
}

// The copy's own files beside the targets: each new file complete under its pending name, and the
// marker that commits the set.
std::string PendingName(const std::string& Folder, const std::string& Name)
{
    return Folder + "/." + Name + ".new";
}

std::string CommitMarkerName(const std::string& Folder, int32_t N)
{
    return Folder + "/.Work" + std::to_string(N) + ".commit";
}

// Temporaries that a copy cut off inside the file layer leaves beside Target.
void DeleteTemporariesOf(const std::string& Target)
{
    const std::string folder = ExtractFileDir(Target);
    for (const std::string& name : FindFiles(folder, "." + ExtractFileName(Target) + ".*.tmp"))
        DeleteFile(folder + "/" + name);
}

// Puts a pending file in the place of its target in one step (RenameFile never replaces a file).
bool ReplaceFile(const std::string& Pending, const std::string& Target)
{
    return ::rename(Pending.c_str(), Target.c_str()) == 0;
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

bool SameFileContents(const std::string& A, const std::string& B)
{
    if (FileSize(A) != FileSize(B))
        return false;
    std::ifstream a(A, std::ios::binary), b(B, std::ios::binary);
    std::array<char, 64 * 1024> bufferA{}, bufferB{};
    while (a && b) {
        a.read(bufferA.data(), bufferA.size());
        b.read(bufferB.data(), bufferB.size());
        if (a.gcount() != b.gcount() ||
            !std::equal(bufferA.begin(), bufferA.begin() + a.gcount(), bufferB.begin()))
            return false;
    }
    return a.eof() && b.eof();
}

// False, with neither target left, when the copy cannot be written or the source cannot be read
// whole; in the second case the user is told which file, since no copy of it may replace a target.
bool WriteCompactCopy(const std::string& SourceTable, const std::string& SourceMemo,
                      const std::string& TargetTable, const std::string& TargetMemo)
{
    int error = 0;
    try {
        TDbfFile::WriteCompactCopy(SourceTable, SourceMemo, TargetTable, TargetMemo);
        return true;
    } catch (const Exception&) {
        error = errno;
    }
    DeleteFile(TargetTable);
    DeleteFile(TargetMemo);
    const std::string unreadable = TDbfFile::FindUnreadableFile(SourceTable, SourceMemo);
    if (!unreadable.empty()) {
        ShowMessageDialog("Soubor \""_cp1250 + ShownFileName(unreadable) +
                              "\" nelze přečíst, je poškozený. Uložená databáze zůstává beze změny."_cp1250,
                          mkError, TMsgDlgButtons{mbOK}, 500);
        error = EIO;
    }
    errno = error;
    return false;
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

bool RecoverDatabaseFileSet(const std::string& Folder, int32_t N)
{
    if (!IsDatabaseNumber(N))
        return false;
    const std::string marker = CommitMarkerName(Folder, N);
    DeleteTemporariesOf(marker);
    const bool committed = FileExists(marker);
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string name = DatabaseFileName(N, i);
        const std::string pending = PendingName(Folder, name);
        DeleteTemporariesOf(pending);
        if (!FileExists(pending))
            continue; // never copied, or already in place
        if (!committed)
            DeleteFile(pending);
        else if (!ReplaceFile(pending, Folder + "/" + name))
            return false;
    }
    SyncFolder(Folder);
    if (committed && !DeleteFile(marker))
        return false;
    SyncFolder(Folder);
    return true;
}

bool CopyDatabaseFileSet(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N,
                         bool& SourceReadOnly, bool CompactMemos)
{
    ClearWriteFailure();
    if (!IsDatabaseNumber(N) || !DirectoryExists(SourceFolder) || !DirectoryExists(TargetFolder))
        return false;
    // As the user sees it: a folder without write permission is not written, even by root.
    if (CheckAccess(TargetFolder) == TFileAccess::ReadOnly) {
        NoteWriteFailure(TargetFolder, TWriteFailure::Unwritable);
        return false;
    }
    // A copy cut off earlier is settled first in both folders, so neither holds a mixed set.
    if (!RecoverDatabaseFileSet(SourceFolder, N) || !RecoverDatabaseFileSet(TargetFolder, N))
        return false;

    std::array<std::string, DatabaseFileCount> targets, pending;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        targets[i] = TargetFolder + "/" + DatabaseFileName(N, i);
        pending[i] = PendingName(TargetFolder, DatabaseFileName(N, i));
    }
    // Before the marker a failure leaves the target as it was; the cause is kept for the message.
    const auto fail = [&] {
        NoteFullDisk(TargetFolder, errno);
        for (const std::string& name : pending)
            DeleteFile(name);
        SyncFolder(TargetFolder);
        return false;
    };

    // Every file complete and on disk under its pending name first; the targets stay untouched.
    std::array<bool, DatabaseFileCount> written{};
    bool readOnly = false;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string source = SourceFolder + "/" + DatabaseFileName(N, i);
        errno = 0;
        bool copied = FileExists(source) && CheckAccess(targets[i]) != TFileAccess::ReadOnly;
        if (copied) {
            const int32_t access = CheckFileAccess(source);
            copied = access != -1 && HookAllows(TDatabaseCopyStep::Copy, i);
            // A table (0, 1) and its memo file (2, 3) are written together.
            if (copied && CompactMemos && i < MemoFileIndex)
                written[i] = written[i + MemoFileIndex] =
                    WriteCompactCopy(source, SourceFolder + "/" + DatabaseFileName(N, i + MemoFileIndex),
                                     pending[i], pending[i + MemoFileIndex]);
            copied = copied && (written[i] || (!CompactMemos && CopyFile(source, pending[i], false)));
            if (copied && access == 1) {
                readOnly = true;
                copied = FileSetReadOnly(pending[i], false);
            }
        }
        if (!copied)
            return fail();
    }

    // The marker commits the set: from here on the new files are what the folder holds.
    SyncFolder(TargetFolder);
    errno = 0;
    if (!HookAllows(TDatabaseCopyStep::Mark, 0) || !AtomicWriteFile(CommitMarkerName(TargetFolder, N), ""))
        return fail();
    for (int32_t i = 0; i < DatabaseFileCount; ++i)
        if (!HookAllows(TDatabaseCopyStep::Place, i) || !ReplaceFile(pending[i], targets[i]))
            return false; // committed: the next copy or open finishes the swap
    SyncFolder(TargetFolder);
    // The set is saved; a marker left behind only makes the next recovery remove it.
    if (HookAllows(TDatabaseCopyStep::Unmark, 0) && DeleteFile(CommitMarkerName(TargetFolder, N)))
        SyncFolder(TargetFolder);
    if (readOnly)
        SourceReadOnly = true;
    return true;
}

void NoteFullDisk(const std::string& Folder, int Error)
{
    if (IsFullDisk(Error))
        NoteWriteFailure(Folder, TWriteFailure::FullDisk);
}

TWriteFailure LastWriteFailure()
{
    return WriteFailure().Cause;
}

const std::string& WriteFailureFolder()
{
    return WriteFailure().Folder;
}

void ClearWriteFailure()
{
    WriteFailure() = {};
}

namespace {

// "Databázi "<name>" nelze <Verb>: " and what kept the last copy from writing; empty when it failed
// for another cause.
std::string WriteFailureText(const std::string& DatabaseName, const char* Verb)
{
    const std::string start = "Databázi \""_cp1250 + DatabaseName + "\" nelze "_cp1250 + Verb + ": ";
    const std::string folder = ShownFileName(WriteFailureFolder());
    switch (LastWriteFailure()) {
    case TWriteFailure::FullDisk:
        return start + "na disku ve složce \""_cp1250 + folder + "\" není dost místa."_cp1250;
    case TWriteFailure::Unwritable:
        return start + "do složky \""_cp1250 + folder + "\" nelze zapisovat."_cp1250;
    case TWriteFailure::None:
        break;
    }
    return {};
}

} // namespace

bool ReportFailedOpen(const std::string& DatabaseName)
{
    if (const std::string text = WriteFailureText(DatabaseName, "otevřít"_cp1250); !text.empty()) {
        ShowMessageDialog(text, mkError, TMsgDlgButtons{mbOK}, 500);
        return false;
    }
    ShowMessageDialog("Soubory databáze \""_cp1250 + DatabaseName +
                          "\" jsou poškozené nebo byly odstraněny"_cp1250,
                      mkError, TMsgDlgButtons{mbOK}, 300);
    return true;
}

void ReportFailedSave(const std::string& DatabaseName)
{
    if (const std::string text = WriteFailureText(DatabaseName, "uložit"_cp1250); !text.empty())
        ShowMessageDialog(text, mkError, TMsgDlgButtons{mbOK}, 500);
    else
        ShowMessageDialog("Nelze provést uložení"_cp1250, mkError, TMsgDlgButtons{mbOK}, 300);
}

bool WorkCopyHoldsChanges(int32_t N)
{
    if (!RecoverDatabaseFileSet(WorkDatabaseFolder(), N) || !RecoverDatabaseFileSet(SavedDatabaseFolder(), N))
        return false;
    bool differs = false;
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string work = WorkDatabaseFolder() + "/" + DatabaseFileName(N, i);
        if (!FileExists(work))
            return false; // no whole copy, nothing to offer
        differs = differs || !SameFileContents(work, SavedDatabaseFolder() + "/" + DatabaseFileName(N, i));
    }
    return differs;
}

void DeleteDatabaseFiles(int32_t N, const std::string& Folder)
{
    if (!IsDatabaseNumber(N))
        return;
    const std::string folder = ExcludeTrailingPathDelimiter(Folder);
    // The marker first: without it no later recovery would move a pending file into place.
    DeleteFile(CommitMarkerName(folder, N));
    for (int32_t i = 0; i < DatabaseFileCount; ++i) {
        const std::string name = folder + "/" + DatabaseFileName(N, i);
        DeleteFile(PendingName(folder, DatabaseFileName(N, i)));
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
