// Copying a table's selected cells: a table of the selected rectangle, in a document of its own.

#include <algorithm>
#include <memory>

#include "platform/object/PropInfo.h"
#include "platform/object/Properties.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

// The document a copy of selected cells lives in while it is written: it answers styles and options
// as the document the cells were selected in.
class TDVTableCellsCopy : public TCustomDVData {
public:
    explicit TDVTableCellsCopy(TCustomDVData& Origin) : FOrigin(Origin) {}
    ~TDVTableCellsCopy() override { Clear(); }

    TDVStyle* GetDVStyle() override { return FOrigin.GetDVStyle(); }
    TDVOptions GetOptions() override { return FOrigin.GetOptions(); }
    TDVFOptions GetDVFOptions() override { return FOrigin.GetDVFOptions(); }
    TDVRTFOptions GetRTFOptions() override { return FOrigin.GetRTFOptions(); }

private:
    TCustomDVData& FOrigin;
};

// The published values of Source (ordinals and strings; events are never copied).
void CopyPublishedValues(TObject& Target, TObject& Source)
{
    for (const TPropInfo* Info : GetPropList(&Source)) {
        if (Info->GetOrd && Info->SetOrd)
            Info->SetOrd(Target, Info->GetOrd(Source));
        else if (Info->GetStr && Info->SetStr)
            Info->SetStr(Target, Info->GetStr(Source));
    }
}

// A best size of a span of Old columns (rows) for the New of them that were copied.
int32_t ShareOfBestSize(int32_t Value, int32_t New, int32_t Old)
{
    return New == Old ? Value : static_cast<int32_t>(static_cast<int64_t>(Value) * New / Old);
}

} // namespace

std::unique_ptr<TDVTableItemInfo> TDVTableItemInfo::CopySelectedCells(TCustomDVData& Target)
{
    int32_t Top = 0, Left = 0, Rows = 0, Cols = 0;
    if (!GetSelectionBounds(Top, Left, Rows, Cols))
        return nullptr;
    auto Copy = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Target);
    Copy->AssignProperties(*this);
    CopyPublishedValues(*Copy, *this);
    Copy->HeadingRowCount = std::clamp(HeadingRowCount - Top, 0, Rows);
    for (int32_t r = 0; r < Rows; ++r)
        Copy->FRows.GetRow(r)->VAlign = FRows.GetRow(Top + r)->VAlign;
    // Every cell that reaches into the rectangle is copied with its spans cut to the rectangle; it
    // is met first at the top-left slot of its part inside.
    for (int32_t r = Top; r < Top + Rows; ++r)
        for (int32_t c = Left; c < Left + Cols; ++c) {
            int32_t MainRow = r, MainCol = c;
            TDVTableCellData* Source = FRows.GetMainCell(r, c, MainRow, MainCol);
            if (!Source || std::max(MainRow, Top) != r || std::max(MainCol, Left) != c)
                continue;
            const int32_t RowSpan = std::min(MainRow + Source->RowSpan, Top + Rows) - r;
            const int32_t ColSpan = std::min(MainCol + Source->ColSpan, Left + Cols) - c;
            if (RowSpan > 1 || ColSpan > 1)
                Copy->FRows.MergeCells(r - Top, c - Left, ColSpan, RowSpan, true, false);
            TDVTableCellData& Cell = *Copy->GetCell(r - Top, c - Left);
            Cell.AssignAttributes(*Source, true, 1, 1);
            Cell.BestWidth = ShareOfBestSize(Source->BestWidth, ColSpan, Source->ColSpan);
            Cell.BestHeight = ShareOfBestSize(Source->BestHeight, RowSpan, Source->RowSpan);
            Cell.CopyContentFrom(*Source);
        }
    return Copy;
}

std::unique_ptr<TCustomDVData> TDVTableItemInfo::CopySubSelection()
{
    TCustomDVData* Host = HostData();
    if (!FMultiSelected || !Host)
        return nullptr;
    auto Document = std::make_unique<TDVTableCellsCopy>(*Host);
    std::unique_ptr<TDVTableItemInfo> Copy = CopySelectedCells(*Document);
    if (!Copy)
        return nullptr;
    Document->AddItem("", Copy.release());
    return Document;
}
