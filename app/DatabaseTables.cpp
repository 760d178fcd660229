#include "app/DatabaseTables.h"

#include <string>

#include "app/DatabaseFiles.h"
#include "platform/data/Table.h"

namespace {

void OpenWorkTable(TTable& Table, const std::string& FileName, void (*Define)(TFieldDefs&))
{
    Table.Close();
    DefineDatabaseTable(Table, FileName, Define);
    if (GetTableFileSize(FileName) <= 0)
        Table.CreateTable();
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

void CloseDatabaseTable(TTable& Table)
{
    if (Table.Active()) {
        PostPendingEdit(&Table);
        Table.FlushBuffers();
    }
    Table.Close();
    Table.FieldDefs().Clear();
}
