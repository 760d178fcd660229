#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Exception.h"

// The database list file, DataFolder/list.nf: a plain INI file with one section per database,
// "rec" + N (names compare without case, so "[REC2]" is database 2), holding the display Name, a
// free Memo, the Time of the last change and the Link, the number that names its four files. The
// file is read for every operation; nothing is cached.

// The list file cannot be read (damaged, or larger than any list of ours) or written; the message,
// in Czech, names the file.
QVX_DECLARE_EXCEPTION(EDatabaseListError, Exception);

// The list shows and uses the numbers 1 to this.
inline constexpr int32_t DatabaseListLimit = 999;

std::string DatabaseListFile();
std::string DatabaseSection(int32_t N);

// One row of the database manager's list.
struct TDatabaseListEntry {
    int32_t Number = 0;
    std::string Name; // "Záznam" when the section has none
    std::string Time; // "Není" when the section has none
};
// The databases 1 to DatabaseListLimit that have a section, in number order; none without a list
// file. EDatabaseListError when the file is there but cannot be read.
std::vector<TDatabaseListEntry> ReadDatabaseList();

// The lowest N >= 1 for which section Prefix + N does not exist in the file; EDatabaseListError when
// the file is there but cannot be read.
int32_t FindFreeRecordNumber(const std::string& Prefix, const std::string& ListFile);
// Registers a new database under the lowest free number and creates its four saved files empty
// (in DataFolder/QVX_data, which must exist); returns its number, or -1 when every number of the
// list is taken, the list cannot be read or written or the files cannot be made. A failure leaves
// neither a list entry nor a file it made.
int32_t CreateDatabaseRecord(const std::string& DataFolderPath);
// Name of database N; empty when it is not listed.
std::string GetDatabaseName(int32_t N);
// The writers below raise EDatabaseListError when the list cannot be written.

// The time of the last change of N becomes now, when N is listed.
void StampDatabaseTime(int32_t N);
// The changes of one database below write nothing when N is no longer listed (another program or
// window removed it), so that no entry without files appears.

// Renames N and stamps its time; returns the time text written, nothing when N is not listed.
std::optional<std::string> RenameDatabase(int32_t N, const std::string& Name);
std::string GetDatabaseMemo(int32_t N);
// Stores the note of N; line breaks become blanks and the note is cut to 1000 characters. False when
// N is not listed.
bool SetDatabaseMemo(int32_t N, const std::string& Memo);
// Removes the section of N and, when its Link names N itself, N's saved files.
void DeleteDatabaseRecord(int32_t N);

// The time text written into the list.
std::string DatabaseTimeText();
