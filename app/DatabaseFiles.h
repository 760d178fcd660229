#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file set of one database and the routines that test, copy and delete it. Database N (1 to
// 999) is exactly four files, always handled in this order: Work_a<N>.db1 (establishments),
// Work_b<N>.db2 (fire sections) and their memo files Work_a<N>.DBT and Work_b<N>.DBT. The saved
// databases lie in DataFolder/QVX_data, the work copy of the open one in DataFolder/Temp.

inline constexpr int32_t DatabaseFileCount = 4;
inline constexpr int32_t MinDatabaseNumber = 1;
inline constexpr int32_t MaxDatabaseNumber = 999;

bool IsDatabaseNumber(int32_t N);
// File Index (0 to 3) of database N, without a folder ("Work_b7.db2").
std::string DatabaseFileName(int32_t N, int32_t Index);
std::string SavedDatabaseFolder(); // DataFolder/QVX_data
std::string WorkDatabaseFolder();  // DataFolder/Temp

// Makes Folder when it is missing (its parent must exist); true when it is there afterwards.
bool ForceFolder(const std::string& Folder);
// The data folder, then its saved and work folders, each made when missing; false at the first that
// cannot be made.
bool ForceDatabaseFolders();

// Size of the file in whole records of 128 bytes; 0 when it does not exist.
int32_t GetTableFileSize(const std::string& FileName);

// -1 missing (after the error message "Soubor nebyl nalezen" naming the file), -2 empty, 1 readable
// but not writable, 0 writable. Nothing about the file changes.
int32_t CheckFileAccess(const std::string& FileName);

// Copies the four files of N from one folder to the other (both must exist) as one transaction:
// every file is first copied complete and flushed to disk under a pending name in the target folder,
// then a commit marker is written, then the pending files replace the targets and the marker goes.
// A failure before the marker leaves the old set in the target whole and no pending file behind;
// after the marker the new set is complete on disk and RecoverDatabaseFileSet finishes the swap
// (each copy runs it on both folders first). A target file that is read-only makes the copy fail.
// SourceReadOnly is set when a source file was read-only; its copy is made writable. False for a
// number outside 1 to 999. With CompactMemos (the save) each table's memo file is written anew with
// only the memos its live records use; a table or memo file that cannot be read whole then refuses
// the copy, after an error message naming it, so that no target is replaced by a file nobody can
// read. A copy that failed for want of room, or into a target folder that cannot be written, records
// the target folder (LastWriteFailure).
bool CopyDatabaseFileSet(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N,
                         bool& SourceReadOnly, bool CompactMemos = false);

// Settles a copy of N into Folder that was cut off: with its commit marker the pending files replace
// the targets (forward), without it they are discarded (back). False when a committed swap cannot be
// finished; the folder then keeps the marker and the pending files for the next try.
bool RecoverDatabaseFileSet(const std::string& Folder, int32_t N);

// True when the work folder holds a whole work copy of N that differs from the saved set: changes an
// earlier run kept (a save at closing that failed, or a program that ended with the database open).
// A cut-off copy in either folder is settled first.
bool WorkCopyHoldsChanges(int32_t N);

// Why the last copy (or the making of a work table) could not write into its folder: the folder is
// full (a full disk, a full quota or a file larger than the process may write) or cannot be written
// at all. None when the last failure had another cause; each copy clears it first.
enum class TWriteFailure { None, FullDisk, Unwritable };
TWriteFailure LastWriteFailure();
// The folder of LastWriteFailure; empty with None.
const std::string& WriteFailureFolder();
void ClearWriteFailure();
// Records Folder as WriteFailureFolder when Error, the errno of a failed write there, says it was
// full.
void NoteFullDisk(const std::string& Folder, int Error);

// Tells the user why database DatabaseName could not be opened: no room in WriteFailureFolder, a
// folder that cannot be written, or else files damaged or removed. True in the last case, where the
// files themselves are at fault (the database then leaves the recent list); a full or unwritable
// folder says nothing about the database.
bool ReportFailedOpen(const std::string& DatabaseName);
// Tells the user that database DatabaseName could not be saved, naming the folder when it is full or
// cannot be written.
void ReportFailedSave(const std::string& DatabaseName);

// Deletes each existing file of N in the folder, with the leftovers of a cut-off copy; nothing for a
// number outside 1 to 999.
void DeleteDatabaseFiles(int32_t N, const std::string& Folder);

// Lets tests interrupt a copy at each step that touches the target folder: before file Index (0 to
// 3) is copied to its pending name (Copy), before the commit marker is written (Mark), before pending
// file Index replaces its target (Place) and before the marker is removed (Unmark; Index 0).
// Returning false makes that step fail as a full disk would; throwing stops the copy where it is, as
// a crash would. Returns the hook it replaced.
enum class TDatabaseCopyStep { Copy, Mark, Place, Unmark };
using TDatabaseCopyHook = std::function<bool(TDatabaseCopyStep Step, int32_t Index)>;
TDatabaseCopyHook SetDatabaseCopyHook(TDatabaseCopyHook Hook);
