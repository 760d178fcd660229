/*
 * Saves a table item as a component stream and reads it back, checking everything that is read.
 * WriteTableComponent and ReadTableComponent wrap the table in a temporary TDVTableSW holder. Its
 * published T property carries the table, and its defined properties "C" and "RowVAlign" carry the
 * saved rows' cells and their vertical alignments. Each cell is streamed as a TD component:
 * ReadCells puts the cell about to be read in FReadingCell, and a TD constructed with the holder
 * as owner takes that cell. A thread-local counter bounds how deeply table streams are read inside
 * one another, and range checks reject oversized grids and pixel values.
 */
#include "richtext/edit/DVTableSW.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

// How many table streams are being read on this thread, one inside the other.
thread_local int32_t TableReadDepth = 0;

// HostDepth: how many tables hold the document the table is read into.
class TTableReadDepthScope {
public:
    explicit TTableReadDepthScope(int32_t HostDepth)
    {
        // Taking the larger of this thread's count and HostDepth counts both tables already
        // holding the target document and table streams read inside one another. The throw comes
        // before the increment, so the destructor's decrement stays balanced.
        if (std::max(TableReadDepth, HostDepth) >= MaxTableNesting)
            throw EReadError(ResourceStrings::SDVTablesTooDeep);
        ++TableReadDepth;
    }
    ~TTableReadDepthScope() { --TableReadDepth; }
    // A copy would decrement the shared counter a second time.
    TTableReadDepthScope(const TTableReadDepthScope&) = delete;
    TTableReadDepthScope& operator=(const TTableReadDepthScope&) = delete;
};

// Pixel sizes a saved table may carry: enough for any page, small enough that layout sums cannot
// overflow.
inline constexpr int32_t MaxTableMetric = 100000;

bool InMetricRange(int32_t Value)
{
    return Value >= -MaxTableMetric && Value <= MaxTableMetric;
}

void CheckTableMetrics(const TDVTableItemInfo& T)
{
    const int32_t Metrics[] = {T.BestWidth,      T.HeadingRowCount, T.BorderWidth, T.BorderVSpacing,
                               T.BorderHSpacing, T.CellBorderWidth, T.CellPadding, T.VRuleWidth,
                               T.HRuleWidth,     T.CellVSpacing,    T.CellHSpacing};
    // All eleven values must lie within plus or minus MaxTableMetric. The border, cell border,
    // padding and rule widths must also be non-negative, while BestWidth and the spacings may be
    // negative. For example, BorderWidth -1 is in range but is still refused.
    if (!std::all_of(std::begin(Metrics), std::end(Metrics), InMetricRange) || T.BorderWidth < 0 ||
        T.CellBorderWidth < 0 || T.CellPadding < 0 || T.VRuleWidth < 0 || T.HRuleWidth < 0)
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
}

void CheckCellMetrics(const TDVTableCellData& Cell)
{
    // BestWidth may be negative within the range, but BestHeight may not.
    if (!InMetricRange(Cell.BestWidth) || !InMetricRange(Cell.BestHeight) || Cell.BestHeight < 0)
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
}

} // namespace

// ----- TD -----

TD::TD(TComponent* AOwner) : TComponent(AOwner)
{
    // When the owner is a table holder, the TD starts out pointing at the cell ReadCells set, and
    // ReadCells later checks that C still names that cell.
    if (auto* Stream = dynamic_cast<TDVTableSW*>(AOwner))
        FCell = Stream->ReadingCell();
}

void TD::DeclareProperties(TProperties<TD>& P)
{
    P.Object("C", &TD::C);
}

// ----- TDVTableSW -----

void TDVTableSW::DeclareProperties(TProperties<TDVTableSW>& P)
{
    P.Object("T", &TDVTableSW::T);
}

void TDVTableSW::DefineProperties(TFiler& Filer)
{
    inherited::DefineProperties(Filer);
    // "C" is written only while a table is set, and "RowVAlign" only when some saved row is not
    // top-aligned. They are defined in this order, so ReadRowVAlign sees the grid that "C" built.
    Filer.DefineProperty(
        "C", [this](TReader& R) { ReadCells(R); }, [this](TWriter& W) { WriteCells(W); }, FTable != nullptr);
    Filer.DefineProperty(
        "RowVAlign", [this](TReader& R) { ReadRowVAlign(R); }, [this](TWriter& W) { WriteRowVAlign(W); },
        HasRowVAlign());
}

void TDVTableSW::WriteCells(TWriter& Writer)
{
    TDVTableRows& Rows = FTable->Rows();
    const int32_t First = FTable->SavedFirstRow();
    const int32_t End = First + FTable->SavedRowCount();
    // Only rows SavedFirstRow up to SavedFirstRow + SavedRowCount are written. An empty table or
    // an empty range writes only 0, which ReadCells reads back as an empty grid.
    if (Rows.IsEmpty() || End <= First) {
        Writer.WriteInteger(0);
        return;
    }
    Writer.WriteInteger(End - First);
    Writer.WriteInteger(Rows.GetColCount());
    Writer.WriteListBegin();
    // One stack TD is reused for every cell, with only its cell pointer changing.
    TD Holder(nullptr);
    // The layout is the row count, the column count, then a list of ColSpan, RowSpan and the TD
    // for each slot holding a cell. Slots without a cell are skipped, and ReadCells rebuilds them
    // by merging.
    for (int32_t r = First; r < End; ++r)
        for (int32_t c = 0; c < Rows.GetColCount(); ++c) {
            TDVTableCellData* Cell = Rows.GetCell(r, c);
            if (!Cell)
                continue;
            Writer.WriteInteger(Cell->ColSpan);
            // A span running past the saved range is cut at its end. A cell at r = 3 with RowSpan
            // 4 and End 5 is written with RowSpan 2.
            Writer.WriteInteger(std::min(Cell->RowSpan, End - r));
            Holder.SetCell(Cell);
            Writer.WriteComponent(&Holder);
        }
    Writer.WriteListEnd();
}

void TDVTableSW::ReadCells(TReader& Reader)
{
    TDVTableRows& Rows = FTable->Rows();
    FTable->ForgetLayout();
    const int32_t RowCount = Reader.ReadInteger();
    if (RowCount == 0) {
        Rows.Reset(0, 0);
        return;
    }
    const int32_t ColCount = Reader.ReadInteger();
    // These checks run before Reset allocates anything. The product is taken in 64 bits, so 100000
    // rows × 100000 columns cannot wrap around before it is compared with MaxTableSlotCount.
    if (RowCount < 0 || ColCount < 1 || ColCount > MaxTableColCount ||
        static_cast<int64_t>(RowCount) * ColCount > MaxTableSlotCount)
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
    Rows.Reset(RowCount, ColCount);
    Reader.ReadListBegin();
    // The slots are walked in the same row-major order as WriteCells. A slot emptied by an earlier
    // merge is skipped, just as the writer skipped it.
    for (int32_t r = 0; r < RowCount; ++r)
        for (int32_t c = 0; c < ColCount; ++c) {
            if (!Rows.GetCell(r, c))
                continue;
            if (Reader.EndOfList())
                throw EReadError(ResourceStrings::SDVWrongCellsEnd);
            const int32_t ColSpan = Reader.ReadInteger();
            const int32_t RowSpan = Reader.ReadInteger();
            // A span must fit inside the grid from its own slot. At c = 2 with ColCount 5, ColSpan
            // can be at most 3.
            if (ColSpan < 1 || RowSpan < 1 || ColSpan > ColCount - c || RowSpan > RowCount - r)
                throw EReadError(ResourceStrings::SDVTableStreamInvalid);
            if (ColSpan > 1 || RowSpan > 1) {
                // Merging empties the covered slots so the loop skips them later. A rectangle that
                // overlaps an earlier merge is refused.
                if (!Rows.CanMergeRect(r, c, ColSpan, RowSpan, true) ||
                    !Rows.MergeCells(r, c, ColSpan, RowSpan, true, true))
                    throw EReadError(ResourceStrings::SDVTableStreamInvalid);
            }
            // FReadingCell is set only around this one ReadComponent call, so only the TD read for
            // this slot picks up the cell.
            FReadingCell = Rows.GetCell(r, c);
            TComponent* Read = Reader.ReadComponent(nullptr);
            FReadingCell = nullptr;
            auto* Holder = dynamic_cast<TD*>(Read);
            // This refuses a component of any other class, and a TD whose C no longer names this
            // slot's cell.
            if (!Holder || Holder->C() != Rows.GetCell(r, c))
                throw EReadError(ResourceStrings::SDVTableStreamInvalid);
            CheckCellMetrics(*Rows.GetCell(r, c));
            delete Holder;
        }
    if (!Reader.EndOfList())
        throw EReadError(ResourceStrings::SDVWrongCellsEnd);
    Reader.ReadListEnd();
}

bool TDVTableSW::HasRowVAlign() const
{
    if (!FTable)
        return false;
    const int32_t First = FTable->SavedFirstRow();
    const int32_t End = First + FTable->SavedRowCount();
    for (int32_t r = First; r < End; ++r)
        if (FTable->Rows().GetRow(r)->VAlign != dvcTop)
            return true;
    return false;
}

void TDVTableSW::WriteRowVAlign(TWriter& Writer)
{
    const int32_t First = FTable->SavedFirstRow();
    const int32_t End = First + FTable->SavedRowCount();
    Writer.WriteListBegin();
    for (int32_t r = First; r < End; ++r)
        Writer.WriteInteger(FTable->Rows().GetRow(r)->VAlign);
    Writer.WriteListEnd();
}

void TDVTableSW::ReadRowVAlign(TReader& Reader)
{
    TDVTableRows& Rows = FTable->Rows();
    Reader.ReadListBegin();
    // Exactly one value is read per row of the grid that "C" just built with Reset(RowCount,
    // ColCount).
    for (int32_t r = 0; r < Rows.Count(); ++r) {
        if (Reader.EndOfList())
            throw EReadError(ResourceStrings::SDVTableStreamInvalid);
        const int32_t Value = Reader.ReadInteger();
        // Out-of-range integers are refused before the cast to the enum.
        if (Value < dvcTop || Value > dvcVDefault)
            throw EReadError(ResourceStrings::SDVTableStreamInvalid);
        Rows.GetRow(r)->VAlign = static_cast<TDVCellVAlign>(Value);
    }
    if (!Reader.EndOfList())
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
    Reader.ReadListEnd();
}

// ----- Entry points -----

void WriteTableComponent(TStream& Stream, TDVTableItemInfo& Table)
{
    // Colours are written by name ("clYellow") in every process, and read back by name below.
    RegisterGraphicsObjects();
    // The cells' DVF goes into binary values: its bodies are raw at every level below.
    TDVFEmbeddedWriteScope Embedded;
    TDVTableSW Holder(nullptr);
    Holder.SetTable(&Table);
    TWriter Writer(Stream);
    Writer.WriteRootComponent(&Holder);
}

void ReadTableComponent(std::string_view Bytes, TDVTableItemInfo& Table, int32_t HostDepth)
{
    // The depth scope comes first, so a failing nested read is still counted and then uncounted.
    TTableReadDepthScope Depth(HostDepth);
    RegisterGraphicsObjects();
    // The root must name its class: the reader reads into the holder whatever the stream says.
    static constexpr std::string_view RootClass = "TDVTableSW";
    // The root is checked before reading: the four signature bytes, then a length byte equal to
    // RootClass.size(), then the class name itself. A stream naming any other root class is
    // refused.
    if (Bytes.size() < 5 + RootClass.size() || Bytes.substr(0, 4) != "TPF0" ||
        static_cast<uint8_t>(Bytes[4]) != RootClass.size() || Bytes.substr(5, RootClass.size()) != RootClass)
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
    TMemoryStream Stream{std::string(Bytes)};
    TDVTableSW Holder(nullptr);
    Holder.SetTable(&Table);
    // TD is the only class this reader is given to construct.
    TReader Reader(Stream, {TD::StaticClass()});
    Reader.ReadRootComponent(&Holder);
    // Bytes left over after the root component make the stream invalid.
    if (Stream.Position() != Stream.Size())
        throw EReadError(ResourceStrings::SDVTableStreamInvalid);
    // Table-wide metrics are checked once the whole stream has been read.
    CheckTableMetrics(Table);
}
