/*
 * Connects the data set to a table file on disk. OpenFile chooses a dBase or a Paradox file object
 * by the effective table type, and CreateTable checks the field definitions and then writes a new,
 * empty file in that format. The name, type and read-only setters can only be used while the table
 * is closed, because OpenFile reads them on the next open. FieldCreated copies the required flag
 * from a definition of the same name onto each field as it is created.
 */
#include "platform/data/Table.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/data/DbfFile.h"
#include "platform/data/ParadoxFile.h"

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

TTable::~TTable()
{
    // Close may throw while the object is being destroyed, and an exception leaving a destructor
    // would end the program, so it is dropped here.
    try {
        Close();
    } catch (...) {
        // The base class finishes closing.
    }
}

void TTable::SetTableName(const std::string& Value)
{
    CheckInactive();
    FTableName = Value;
}

void TTable::SetTableType(TTableType Value)
{
    CheckInactive();
    FTableType = Value;
}

void TTable::SetReadOnly(bool Value)
{
    CheckInactive();
    FReadOnly = Value;
}

TTableType TTable::EffectiveTableType() const
{
    if (FTableType != ttDefault)
        return FTableType;
    // Only the extension decides, compared without regard to case: "stock.DBF" opens as dBase,
    // while "stock.db" or a name with no extension opens as Paradox.
    return SameText(ExtractFileExt(FTableName), ".dbf") ? ttDBase : ttParadox;
}

std::unique_ptr<TTableFile> TTable::OpenFile()
{
    if (FTableName.empty())
        Error(ResourceStrings::SNoTableName);
    if (EffectiveTableType() == ttDBase)
        return TDbfFile::Open(FTableName, FReadOnly);
    return std::make_unique<TParadoxFile>(FTableName, FReadOnly);
}

void TTable::FieldCreated(TField* Field)
{
    if (const TFieldDef* def = FFieldDefs.Find(Field->FieldName()))
        Field->SetRequired(def->Required());
}

void TTable::CreateTable()
{
    CheckInactive();
    if (FTableName.empty())
        Error(ResourceStrings::SNoTableName);
    if (FFieldDefs.Count() == 0)
        Error(Format(ResourceStrings::SNoFieldDefs, {FTableName}));
    // A name whose IndexOf differs from its own position also appears earlier in the list, so a
    // duplicate is refused: with "ID", "Name", "ID" the third definition fails.
    for (int32_t i = 0; i < FFieldDefs.Count(); ++i)
        if (FFieldDefs.IndexOf(FFieldDefs[i].Name()) != i)
            Error(Format(ResourceStrings::SInvalidFieldName, {FFieldDefs[i].Name()}));

    // Paradox definitions are passed on unchanged, without the dBase name and size checks below.
    if (EffectiveTableType() == ttParadox) {
        std::vector<TParadoxFieldDef> fields;
        for (int32_t i = 0; i < FFieldDefs.Count(); ++i)
            fields.push_back({FFieldDefs[i].Name(), FFieldDefs[i].DataType(), FFieldDefs[i].Size()});
        TParadoxFile::Create(FTableName, fields);
        return;
    }

    std::vector<TDbfFieldDef> fields;
    for (int32_t i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        if (!TDbfFile::IsValidFieldName(def.Name()))
            Error(Format(ResourceStrings::SInvalidFieldName, {def.Name()}));
        // Each definition starts as a character field, and the switch then sets its type letter,
        // width and decimals; for example ftFloat becomes 'N' with width 20 and 4 digits after the
        // point.
        TDbfFieldDef field{def.Name(), 'C', 0, 0};
        switch (def.DataType()) {
        case ftString:
            if (def.Size() < 1 || def.Size() > TDbfFile::MaxCharLength)
                Error(Format(ResourceStrings::SInvalidFieldSize, {def.Name()}));
            field.Length = def.Size();
            break;
        case ftSmallint:
            field.Type = 'N';
            field.Length = 6;
            break;
        case ftInteger:
        case ftWord:
        case ftAutoInc:
            field.Type = 'N';
            field.Length = 11;
            break;
        case ftFloat:
        case ftCurrency:
            field.Type = 'N';
            field.Length = 20;
            field.Decimals = 4;
            break;
        case ftBoolean:
            field.Type = 'L';
            field.Length = 1;
            break;
        // Memo and blob fields hold a 10-character block number that points into the memo file.
        case ftMemo:
            field.Type = 'M';
            field.Length = 10;
            break;
        case ftBlob:
            field.Type = 'B';
            field.Length = 10;
            break;
        // Any other field type stops the creation before any file is written.
        default:
            Error(Format(ResourceStrings::SUnsupportedFieldType, {def.Name()}));
        }
        fields.push_back(field);
    }
    TDbfFile::Create(FTableName, fields);
}

void TTable::FlushBuffers()
{
    if (File())
        File()->Flush();
}

std::string TTable::DamageNote() const
{
    return File() ? File()->DamageNote() : std::string();
}
