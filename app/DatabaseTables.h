#pragma once

#include <cstdint>
#include <string>

class TFieldDefs;
class TTable;

// The two tables of a database, always opened from the work copy: the establishments
// (Work_a<N>.db1) and their fire sections or spaces (Work_b<N>.db2), dBase tables with memo files.
// Fields are addressed by name; a stored establishment table may carry further fields.

void DefineEstablishmentFields(TFieldDefs& FieldDefs);
void DefineSectionFields(TFieldDefs& FieldDefs);
// Points the closed Table at FileName as a dBase table with the fields Define gives.
void DefineDatabaseTable(TTable& Table, const std::string& FileName, void (*Define)(TFieldDefs& FieldDefs));

// Points the table at the work copy of N, sets its field definitions and makes it active: an
// existing table is opened, a missing one or one shorter than a record of 128 bytes is created
// afresh (with its memo file) from the definitions. Before that, a table or memo file that holds
// anything is moved aside (".old" added to its name) and the user is told so; when it cannot be
// moved, nothing is created and the error is raised. A creation that fails for want of room records
// the work folder (LastWriteFailure).
void OpenEstablishmentTable(TTable& Table, int32_t N);
void OpenSectionTable(TTable& Table, int32_t N);

// Posts the record being edited or inserted, if any.
void PostPendingEdit(TTable* Table);

// Posts a pending edit, puts the files on disk, closes the table and clears its definitions.
void CloseDatabaseTable(TTable& Table);
