#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "richtext/rtf/reader/RTFParaProperties.h"

// How many cells a table row takes at most; the cap keeps hostile input from growing a row
// without end.
inline constexpr int32_t MaxRTFRowCells = 4096;

enum TDVRTFCellMerge : uint8_t { rtfcmNone = 0, rtfcmFirst = 1, rtfcmMerged = 2 };

class TDVRTFCellProperties {
public:
    uint8_t HMerge = rtfcmNone;
    uint8_t VMerge = rtfcmNone;
    uint8_t WidthIsPercent = 0;
    int32_t PreferredWidth = 0; // > 0 twips, < 0 fiftieths of a percent
    TColor Color = clNone;
    uint8_t VAlign = 0; // 0 top, 1 bottom, 2 centre
    TDVRTFParaBorder Border;
    uint8_t CurBorderSide = rtfbsLeft;
    int32_t Right = 0; // from the row's left edge
    TColor PatternColor = 0;
    int32_t Shading = 0; // hundredths of a percent
    int32_t PreferredHeight = 0;

    // The shading mixed into the colour, as a row end does it; shading and pattern become 0.
    void MixShading();
};

// The closed cells of a row, kept in fixed-size chunks that group states share. Copying the list
// copies chunk pointers only, and a change copies just the chunk it writes to when another state
// shares it, so the cost of a change never depends on how many cells the row has.
class TDVRTFClosedCells {
public:
    int32_t Count() const { return FCount; }
    const TDVRTFCellProperties& operator[](int32_t Index) const
    {
        return (*FChunks[static_cast<size_t>(Index / ChunkSize)])[static_cast<size_t>(Index % ChunkSize)];
    }
    void Append(const TDVRTFCellProperties& Cell);
    void RemoveLast();

private:
    static constexpr int32_t ChunkSize = 64;
    using TChunk = std::array<TDVRTFCellProperties, ChunkSize>;

    std::vector<std::shared_ptr<TChunk>> FChunks;
    int32_t FCount = 0;
};

// The row being defined: its closed cells plus the current cell.
class TDVRTFRowProperties {
public:
    TDVRTFRowProperties();

    uint8_t WidthIsPercent = 0;
    uint8_t Heading = 0;
    int32_t Gap = 0;
    int32_t Left = 0;
    int32_t Height = 0;
    std::array<int32_t, 4> Padding{}; // by TDVRTFBorderSideNo
    std::array<int32_t, 4> Spacing{};
    std::array<uint8_t, 4> PaddingInTwips{};
    std::array<uint8_t, 4> SpacingInTwips{};
    int32_t PreferredWidth = 0; // > 0 twips, < 0 fiftieths of a percent
    uint8_t Alignment = 0;      // 0 left, 1 right, 2 centre
    TDVRTFParaBorder Border;
    uint8_t CurBorderSide = rtfbsLeft;
    uint8_t ShadingPending = 1;
    uint8_t LastCellOpen = 1;
    uint8_t OwnSizes = 0; // the engine's own size words were read
    // Which "trowd" began this definition (the reader numbers them); 0 for a row begun without one.
    uint32_t Definition = 0;

    int32_t GetPadding(int32_t Side) const { return Padding[Side & 3]; }
    int32_t GetSpacing(int32_t Side) const { return Spacing[Side & 3]; }
    bool IsPaddingInTwips(int32_t Side) const { return PaddingInTwips[Side & 3] != 0; }
    bool IsSpacingInTwips(int32_t Side) const { return SpacingInTwips[Side & 3] != 0; }

    // Defined by "trowd" and not yet ended by a row end.
    bool AwaitsRowEnd() const { return ShadingPending != 0; }

    int32_t CellCount() const;
    // A copy of the cell as the row presents it (a row end's shading applied).
    TDVRTFCellProperties Cells(int32_t Index) const;
    // The cell being defined (the last one); nullptr for a row without cells.
    const TDVRTFCellProperties* CurrentCell() const;
    TDVRTFCellProperties* EditCurrentCell();

    // "trowd": every field to its default, one open cell.
    void Reset();
    // "cellx": the current cell's right boundary, then a new open cell.
    void CloseCell(int32_t Right);
    // "row": an open last cell is dropped, pending shading is mixed.
    void EndRow();

private:
    void TakeLastClosedCell();
    TDVRTFCellProperties PresentedCell(int32_t Index) const;

    TDVRTFClosedCells FClosed;
    // Closed cells below this index are presented with their shading mixed (a row end did it).
    int32_t FMixedCount = 0;
    std::optional<TDVRTFCellProperties> FCurrent;
};
