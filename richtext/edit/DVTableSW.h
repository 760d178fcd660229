#pragma once

#include <cstdint>
#include <string_view>

#include "platform/object/Component.h"

class TDVTableCellData;
class TDVTableItemInfo;
class TStream;

namespace ResourceStrings {
inline constexpr const char* SDVWrongCellsEnd = "Wrong end of cells list";
inline constexpr const char* SDVTableStreamInvalid = "Table data is not valid";
inline constexpr const char* SDVTablesTooDeep = "Tables are nested too deep";
} // namespace ResourceStrings

// One cell in a table's component stream: its published property C is the cell.
class TD : public TComponent {
    QVX_CLASS(TD, TComponent)
public:
    // A TD made by the reader takes the cell its table stream is reading.
    explicit TD(TComponent* AOwner);
    TDVTableCellData* C() const { return FCell; }
    void SetCell(TDVTableCellData* Value) { FCell = Value; }

    static void DeclareProperties(TProperties<TD>& P);

private:
    TDVTableCellData* FCell = nullptr;
};

// The component a table is saved as: T is the table, "C" its grid and cells, "RowVAlign" the rows'
// alignments. It exists only while a table is written or read.
class TDVTableSW : public TComponent {
    QVX_CLASS(TDVTableSW, TComponent)
public:
    explicit TDVTableSW(TComponent* AOwner) : TComponent(AOwner) {}

    TDVTableItemInfo* T() const { return FTable; }
    void SetTable(TDVTableItemInfo* Value) { FTable = Value; }
    // The cell the next TD read belongs to.
    TDVTableCellData* ReadingCell() const { return FReadingCell; }

    static void DeclareProperties(TProperties<TDVTableSW>& P);

protected:
    void DefineProperties(TFiler& Filer) override;

private:
    void ReadCells(TReader& Reader);
    void WriteCells(TWriter& Writer);
    void ReadRowVAlign(TReader& Reader);
    void WriteRowVAlign(TWriter& Writer);
    bool HasRowVAlign() const;

    TDVTableItemInfo* FTable = nullptr;
    TDVTableCellData* FReadingCell = nullptr;
};

// Writes Table's component stream (signature and record) to Stream.
void WriteTableComponent(TStream& Stream, TDVTableItemInfo& Table);
// Reads a table's component stream into Table. The stream is outside input: only the classes
// TDVTableSW and TD, only the published non-event properties, a grid within the table limits and
// nesting within MaxTableNesting, counted from HostDepth (the tables that hold the document it is
// read into), are accepted; anything else raises EReadError.
void ReadTableComponent(std::string_view Bytes, TDVTableItemInfo& Table, int32_t HostDepth = 0);
