#include "richtext/rtf/bridge/RTFTableBuilder.h"

#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"

namespace {

// A cell's document while the table is read: it answers with the sheet of the document read into.
class TRTFCellData : public TCustomDVData {
    QVX_CLASS(TRTFCellData, TCustomDVData)
public:
    explicit TRTFCellData(TDVStyle* Sheet = nullptr) : FSheet(Sheet) {}
    TDVStyle* GetDVStyle() override { return FSheet; }

private:
    TDVStyle* FSheet;
};

} // namespace

struct TRTFTableBuilder::TTableInfo {
    // Cells in reading order; the last one is being read.
    std::vector<std::unique_ptr<TRTFCellData>> Cells;
};

TRTFTableBuilder::TRTFTableBuilder(TDVStyle& Sheet, double PixelsPerTwip, TRTFTableOptions Options)
    : FSheet(Sheet), FPixelsPerTwip(PixelsPerTwip), FOptions(Options)
{
}

TRTFTableBuilder::~TRTFTableBuilder() = default;

void TRTFTableBuilder::Start()
{
    auto Table = std::make_unique<TTableInfo>();
    Table->Cells.push_back(std::make_unique<TRTFCellData>(&FSheet));
    FTables.push_back(std::move(Table));
}

TCustomDVData* TRTFTableBuilder::CellData() const
{
    return FTables.back()->Cells.back().get();
}

void TRTFTableBuilder::EndCell()
{
    FTables.back()->Cells.push_back(std::make_unique<TRTFCellData>(&FSheet));
}

void TRTFTableBuilder::EndRow(const TDVRTFRowProperties*) {}

TRTFTableBuilder::TFinished TRTFTableBuilder::End()
{
    std::unique_ptr<TTableInfo> Table = std::move(FTables.back());
    FTables.pop_back();
    TFinished Finished;
    for (const std::unique_ptr<TRTFCellData>& Cell : Table->Cells) {
        // The items leave the cell, whose list then holds nothing to free.
        for (int32_t i = 0; i < Cell->ItemCount(); ++i)
            Finished.LooseItems.push_back(
                {std::unique_ptr<TCustomDVItemInfo>(Cell->GetItem(i)), Cell->GetItemText(i)});
        Cell->Items->DeleteRange(0, Cell->ItemCount());
    }
    return Finished;
}

void TRTFTableBuilder::SaveAndReset()
{
    FSaved.push_back(std::move(FTables));
    FTables.clear();
}

void TRTFTableBuilder::Restore()
{
    if (FSaved.empty())
        return;
    FTables = std::move(FSaved.back());
    FSaved.pop_back();
}
