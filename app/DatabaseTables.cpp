/*
 * Opens and closes the two tables of a database in its work copy. OpenEstablishmentTable and
 * OpenSectionTable build the path from the work folder and DatabaseFileName, then hand it to
 * OpenWorkTable with their field list. OpenWorkTable closes the table, clears the recorded write
 * failure, points the table at the file, and creates the file when GetTableFileSize reports zero
 * or less. Before creating, it moves any table or memo file that holds data aside.
 * CloseDatabaseTable is the counterpart: it posts a pending edit, flushes, closes and drops the
 * definitions.
 */
#include "app/DatabaseTables.h"

#include <cerrno>
#include <string>

#include "app/DatabaseFiles.h"
#include "app/MessageDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DbfFile.h"
#include "platform/data/Table.h"

namespace {

// A free name beside FileName for a file kept aside ("Work_a1.DBT.old", then ".old2", ...).
std::string AsideName(const std::string& FileName)
{
    // A name held by a file or a directory is skipped. Example: with "X.old" and "X.old2" present,
    // the loop turns ".old" into ".old2", then into ".old3", and returns ".old3".
    std::string name = FileName + ".old";
    for (int32_t n = 2; FileExists(name) || DirectoryExists(name); ++n)
        name = FileName + ".old" + std::to_string(n);
    return name;
}

// A table too short to hold a record is made anew, which replaces its memo file too. Files that
// hold anything are first moved aside and the user is told where; an error when that fails, so
// that nothing is emptied unseen.
void KeepAsideBeforeRemaking(const std::string& TableFile)
{
    const std::string memoFile = TDbfFile::MemoFileName(TableFile);
    // Uses the raw file sizes, so a table and memo file that are both empty are recreated without
    // a word.
    if (FileSize(TableFile) <= 0 && FileSize(memoFile) <= 0)
        return; // a new database's empty files: nothing to lose
    std::string kept;
    // Missing files are skipped. A failed rename throws before the message, so the user sees the
    // error instead.
    for (const std::string& file : {TableFile, memoFile}) {
        if (!FileExists(file))
            continue;
        const std::string aside = AsideName(file);
        if (!RenameFile(file, aside))
            throw EDatabaseError(Format(ResourceStrings::STableWriteError, {file}));
        // Each kept name goes on its own line of the message, converted because the message text
        // is CP1250.
        kept += "\r\"" + Utf8ToCp1250(aside) + "\"";
    }
    ShowMessageDialog("Tabulka \""_cp1250 + Utf8ToCp1250(TableFile) +
                          "\" byla prázdná nebo poškozená, proto byla vytvořena znovu bez záznamů. Původní "
                          "soubory jsou uchovány jako:"_cp1250 +
                          kept,
                      mkWarning, TMsgDlgButtons{mbOK}, 500);
}

void OpenWorkTable(TTable& Table, const std::string& FileName, void (*Define)(TFieldDefs&))
{
    // The table must be closed before its name and field definitions change.
    Table.Close();
    // Cleared first, so a failure recorded below belongs to this creation only.
    ClearWriteFailure();
    DefineDatabaseTable(Table, FileName, Define);
    if (GetTableFileSize(FileName) <= 0) {
        KeepAsideBeforeRemaking(FileName);
        try {
            Table.CreateTable();
        } catch (const Exception&) {
            NoteFullDisk(ExtractFileDir(FileName), errno);
            throw;
        }
    }
    Table.Open();
}

} // namespace

void DefineDatabaseTable(TTable& Table, const std::string& FileName, void (*Define)(TFieldDefs& FieldDefs))
{
    Table.SetTableType(ttDBase);
    Table.SetTableName(FileName);
    Table.FieldDefs().Clear();
    Define(Table.FieldDefs());
}

void DefineEstablishmentFields(TFieldDefs& FieldDefs)
{
    FieldDefs.Add("NazevProv", ftString, 50);
    FieldDefs.Add("Ulice", ftString, 50);
    FieldDefs.Add("CP", ftInteger);
    FieldDefs.Add("Mesto", ftString, 50);
    FieldDefs.Add("PSC", ftInteger);
    FieldDefs.Add("Poznamka", ftMemo);
    FieldDefs.Add("ParentPos", ftInteger);
    FieldDefs.Add("Pos", ftInteger);
    FieldDefs.Add("PointNode", ftInteger);
}

void DefineSectionFields(TFieldDefs& FieldDefs)
{
    FieldDefs.Add("NazevPU", ftString, 50);
    FieldDefs.Add("Stav", ftInteger);
    FieldDefs.Add("Hodnoceni", ftMemo);
    FieldDefs.Add("Ini", ftMemo);
    FieldDefs.Add("ParentPos", ftInteger);
    FieldDefs.Add("Pos", ftInteger);
    FieldDefs.Add("ParentProv", ftInteger);
    FieldDefs.Add("Poznamka", ftMemo);
    FieldDefs.Add("PointNode", ftInteger);
}

void OpenEstablishmentTable(TTable& Table, int32_t N)
{
    OpenWorkTable(Table, WorkDatabaseFolder() + "/" + DatabaseFileName(N, 0), DefineEstablishmentFields);
}

void OpenSectionTable(TTable& Table, int32_t N)
{
    OpenWorkTable(Table, WorkDatabaseFolder() + "/" + DatabaseFileName(N, 1), DefineSectionFields);
}

void PostPendingEdit(TTable* Table)
{
    if (Table->State() == dsEdit || Table->State() == dsInsert)
        Table->Post();
}

// A table that is not active is only closed and has its definitions cleared; nothing is posted or
// flushed.
void CloseDatabaseTable(TTable& Table)
{
    if (Table.Active()) {
        PostPendingEdit(&Table);
        Table.FlushBuffers();
    }
    Table.Close();
    Table.FieldDefs().Clear();
}
