/*
 * Holds the table row being defined and its cells. Each cellx closes the current cell into a
 * chunked list and opens a new one, a row end drops an open last cell and marks pending shading as
 * mixed, and trowd resets the row. Closed cells live in 64-cell chunks that group states share; a
 * chunk is copied only before a write to it.
 */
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

void TDVRTFClosedCells::Append(const TDVRTFCellProperties& Cell)
{
    // Example: FCount 130 writes slot 2 of chunk 2. The chunk count always equals FCount rounded
    // up to whole chunks, so chunk is either a new one or the last.
    const auto chunk = static_cast<size_t>(FCount / ChunkSize);
    // A shared last chunk is copied before the write, so other states keep their cells.
    if (chunk == FChunks.size())
        FChunks.push_back(std::make_shared<TChunk>());
    else if (FChunks[chunk].use_count() > 1)
        FChunks[chunk] = std::make_shared<TChunk>(*FChunks[chunk]);
    (*FChunks[chunk])[static_cast<size_t>(FCount % ChunkSize)] = Cell;
    ++FCount;
}

void TDVRTFClosedCells::RemoveLast()
{
    if (FCount == 0)
        return;
    --FCount;
    // A chunk is dropped once it holds no counted cell, e.g. going from 65 to 64 pops the second
    // chunk. A cell left in a kept chunk is overwritten only after Append has copied a shared
    // chunk.
    if (FCount % ChunkSize == 0)
        FChunks.pop_back();
}

TDVRTFRowProperties::TDVRTFRowProperties()
{
    FCurrent.emplace();
}

int32_t TDVRTFRowProperties::CellCount() const
{
    return FClosed.Count() + (FCurrent ? 1 : 0);
}

TDVRTFCellProperties TDVRTFRowProperties::PresentedCell(int32_t Index) const
{
    if (Index < FClosed.Count()) {
        TDVRTFCellProperties cell = FClosed[Index];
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
    // At the cap the cell stays open with the new right edge, and LastCellOpen 0 keeps EndRow from
    // dropping it.
    if (CellCount() >= MaxRTFRowCells) {
        LastCellOpen = 0;
        return;
    }
    FClosed.Append(*FCurrent);
    FCurrent.emplace();
    LastCellOpen = 1;
}

void TDVRTFRowProperties::TakeLastClosedCell()
{
    // Taken as presented, so shading already mixed by a row end stays mixed.
    FCurrent = PresentedCell(FClosed.Count() - 1);
    FClosed.RemoveLast();
    FMixedCount = std::min(FMixedCount, FClosed.Count());
}

void TDVRTFRowProperties::EndRow()
{
    if (LastCellOpen) {
        FCurrent.reset();
        LastCellOpen = 0;
        if (FClosed.Count() > 0)
            TakeLastClosedCell();
    }
    // Closed cells below FMixedCount are mixed only when presented, since their chunks may be
    // shared.
    if (ShadingPending) {
        if (FCurrent)
            FCurrent->MixShading();
        FMixedCount = FClosed.Count();
        ShadingPending = 0;
    }
}
