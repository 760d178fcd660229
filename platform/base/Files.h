#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Paths use "/" as the delimiter; names are bytes as the file system has them.
// The operations that can fail return false (or -1) and leave errno set, as the class library's do.

// True for an existing regular file (symbolic links followed); false for folders and the like.
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Directory);
// Creates one folder; its parent must exist.
bool CreateDir(const std::string& Directory);
// Creates every missing folder of the path; true when the whole path exists as folders afterwards.
bool ForceDirectories(const std::string& Directory);
bool DeleteFile(const std::string& FileName);
bool RemoveDir(const std::string& Directory);
// Renames a file or folder; like the platform's move, it refuses to replace an existing target.
bool RenameFile(const std::string& OldName, const std::string& NewName);
// Copies a regular file with its permission bits. The copy is written under a temporary name beside
// the target and renamed into place, so the target is never left half written. A read-only target is
// not replaced; with failIfExists no existing target is.
bool CopyFile(const std::string& Source, const std::string& Target, bool FailIfExists);
// Size of a regular file in bytes, -1 when there is none.
int64_t FileSize(const std::string& FileName);

// What may be done with a path. Read-only covers a path without a write bit for anyone (even when
// running as root, who could still open it for writing), a read-only file system and a path the
// process may not write.
enum class TFileAccess { Missing, ReadOnly, Writable };
TFileAccess CheckAccess(const std::string& Path);
bool FileIsReadOnly(const std::string& FileName);
// Clears every write bit (readOnly) or gives the owner write access again.
bool FileSetReadOnly(const std::string& FileName, bool ReadOnly);

// Path texts. ExtractFilePath keeps the trailing "/"; ExtractFileDir drops it except at the root;
// ExtractFileExt includes the dot ("" when there is none).
std::string ExtractFilePath(std::string_view FileName);
std::string ExtractFileDir(std::string_view FileName);
std::string ExtractFileName(std::string_view FileName);
std::string ExtractFileExt(std::string_view FileName);
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
std::string IncludeTrailingPathDelimiter(std::string_view Path);
std::string ExcludeTrailingPathDelimiter(std::string_view Path);
// An absolute path with "." and ".." resolved as text, relative to the working folder.
std::string ExpandFileName(std::string_view FileName);

// The running program's file (from /proc/self/exe) and its folder with the trailing "/".
std::string ProgramFileName();
std::string ProgramFolder();
// Per-user folders, without a trailing "/": data from $QVX_DATA_HOME, else $XDG_DATA_HOME, else
// ~/.local/share; configuration from $QVX_CONFIG_HOME, else $XDG_CONFIG_HOME, else ~/.config.
// Empty when neither a variable nor a home folder is there.
std::string UserDataFolder();
std::string UserConfigFolder();

// File names are UTF-8 on the file system; the program's texts are code page 1250. A text (a section's
// name) as a file name, and a file name as text for a message or a title ("?" for a character code
// page 1250 lacks); FileNameFitsText tells whether it has none such (and is UTF-8).
std::string FileNameFromText(std::string_view Text);
std::string TextFromFileName(std::string_view FileName);
bool FileNameFitsText(std::string_view FileName);

// Names (without folder) of the regular files in folder matching a mask with "*" and "?", compared
// without regard to ASCII case ("*.nl" finds "A.NL"); sorted the same way. Empty for a missing folder.
std::vector<std::string> FindFiles(const std::string& Folder, std::string_view Pattern);

// folder + "/" + name for a name the user typed or a document carried; empty when the name could
// leave the folder or is no plain name: empty, ".", "..", absolute, or holding "/", "\" or NUL.
std::string ConfinedPath(std::string_view Folder, std::string_view Name);

// Replaces the file's contents: writes a temporary file in the same folder, flushes it to disk and
// renames it into place (keeping the old file's permission bits). On any failure the old file stays
// as it was and no temporary is left behind. A read-only file is not replaced.
bool AtomicWriteFile(const std::string& FileName, std::string_view Bytes);

// Reads a whole regular file of at most maxSize bytes. Missing: the file (or its folder) does not
// exist; Unreadable: anything else that stops the read, a larger file included.
enum class TFileReadResult { Loaded, Missing, Unreadable };
TFileReadResult ReadWholeFile(const std::string& FileName, int64_t MaxSize, std::string& Bytes);
