#include "richtext/rtf/reader/RTFRowProperties.h"

#include <algorithm>

#include "richtext/rtf/reader/RTFCharProperties.h"
#include "richtext/rtf/reader/RTFOwnedList.h"

namespace {

// One channel of a colour for shading; no colour is white, the automatic colour black.
int32_t ShadingChannel(TColor Color, int32_t Shift)
{
    if (Color == clNone)
        return 0xFF;
    if (Color == rtfAutoColor)
        return 0;
    return (Color >> Shift) & 0xFF;
}

} // namespace

void TDVRTFCellProperties::MixShading()
{
    if (Shading < 1)
        return;
    const int32_t s = std::min(Shading, 10000);
    TColor mixed = 0;
    for (int32_t shift : {0, 8, 16}) {
        const int32_t channel =
            (ShadingChannel(Color, shift) * (10000 - s) + ShadingChannel(PatternColor, shift) * s) / 10000;
        mixed |= (channel & 0xFF) << shift;
    }
    Color = mixed;
    Shading = 0;
    PatternColor = 0;
}

TDVRTFRowProperties::TDVRTFRowProperties()
{
    FCurrent.emplace();
}

int32_t TDVRTFRowProperties::CellCount() const
{
    return FClosedCount + (FCurrent ? 1 : 0);
}

TDVRTFCellProperties TDVRTFRowProperties::PresentedCell(int32_t Index) const
{
    if (Index < FClosedCount) {
        TDVRTFCellProperties cell = (*FClosed)[static_cast<size_t>(Index)];
        if (Index < FMixedCount)
            cell.MixShading();
        return cell;
    }
    return *FCurrent;
}

TDVRTFCellProperties TDVRTFRowProperties::Cells(int32_t Index) const
{
    if (Index < 0 || Index >= CellCount())
        RTFListIndexError(Index);
    return PresentedCell(Index);
}

const TDVRTFCellProperties* TDVRTFRowProperties::CurrentCell() const
{
    return FCurrent ? &*FCurrent : nullptr;
}

TDVRTFCellProperties* TDVRTFRowProperties::EditCurrentCell()
{
    return FCurrent ? &*FCurrent : nullptr;
}

void TDVRTFRowProperties::Reset()
{
    TDVRTFParaBorder border = Border;
    *this = TDVRTFRowProperties();
    Border = border;
    Border.Reset();
}

void TDVRTFRowProperties::CloseCell(int32_t Right)
{
    if (!FCurrent)
        FCurrent.emplace();
    FCurrent->Right = Right;
    if (CellCount() >= MaxRTFRowCells) {
        LastCellOpen = 0;
        return;
    }
    if (!FClosed || FClosedShrunk) {
        auto closed = std::make_shared<std::vector<TDVRTFCellProperties>>();
        if (FClosed)
            closed->assign(FClosed->begin(), FClosed->begin() + FClosedCount);
        FClosed = std::move(closed);
        FClosedShrunk = false;
    } else if (FClosed->size() > static_cast<size_t>(FClosedCount)) {
        // Left behind by a group that has ended: no state sees them any more.
        FClosed->resize(static_cast<size_t>(FClosedCount));
    }
    FClosed->push_back(*FCurrent);
    ++FClosedCount;
    FCurrent.emplace();
    LastCellOpen = 1;
}

void TDVRTFRowProperties::TakeLastClosedCell()
{
    FCurrent = PresentedCell(FClosedCount - 1);
    --FClosedCount;
    FMixedCount = std::min(FMixedCount, FClosedCount);
    // An enclosing group's state may still present the cell taken out, so the next append copies.
    FClosedShrunk = true;
}

void TDVRTFRowProperties::EndRow()
{
    if (LastCellOpen) {
        FCurrent.reset();
        LastCellOpen = 0;
        if (FClosedCount > 0)
            TakeLastClosedCell();
    }
    if (ShadingPending) {
        if (FCurrent)
            FCurrent->MixShading();
        FMixedCount = FClosedCount;
        ShadingPending = 0;
    }
}
