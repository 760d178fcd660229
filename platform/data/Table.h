#pragma once

#include <memory>
#include <string>

#include "platform/data/DataSet.h"
#include "platform/data/FieldDefs.h"

enum TTableType { ttDefault, ttParadox, ttDBase };

// A table file as a data set. TableName is the file's full path; the table type decides the format,
// by the extension for ttDefault (".dbf" dBase, anything else Paradox, as ".db"). A dBase table keeps
// its memos in the file named like the table with the extension ".DBT".
//
// Field definitions describe the table CreateTable makes. The files keep no "required" flag, so
// when the table is opened, a definition of the same name still marks its field as required.
class TTable : public TDataSet {
    QVX_CLASS(TTable, TDataSet)
public:
    explicit TTable(TComponent* AOwner);
    ~TTable() override;

    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& Value);
    TTableType TableType() const { return FTableType; }
    void SetTableType(TTableType Value);
    // The format the table is read and created in.
    TTableType EffectiveTableType() const;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    TFieldDefs& FieldDefs() { return FFieldDefs; }
    // Writes a new, empty table (and its memo file) from FieldDefs, replacing the old files.
    void CreateTable();
    // Asks the operating system to put the table's files on disk.
    void FlushBuffers();
    // Why the open table is read-only although it was not asked to be: its file is damaged and
    // only its whole records are shown. Empty otherwise.
    std::string DamageNote() const;

protected:
    std::unique_ptr<TTableFile> OpenFile() override;
    void FieldCreated(TField* Field) override;

private:
    std::string FTableName;
    TTableType FTableType = ttDefault;
    bool FReadOnly = false;
    TFieldDefs FFieldDefs;
};
