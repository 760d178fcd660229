#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TCustomDVFormattedData;

// The layout of a table for one device: column and row sizes and starts, the whole size, and for a
// printed copy one printable document per slot (null for covered and empty cells). Width 0 means
// not laid out.
class TDVTableItemFormattingInfo {
public:
    std::vector<int32_t> ColWidths;
    std::vector<int32_t> RowHeights;
    std::vector<int32_t> ColStarts;
    std::vector<int32_t> RowStarts;
    int32_t Width = 0;
    int32_t Height = 0;
    // Row-major, present only for a printed copy.
    std::vector<std::unique_ptr<TCustomDVFormattedData>> Rows;

    // Forgets the layout (the printable documents stay).
    void Clear();
    // The first row whose bottom lies below Y (binary search of RowStarts); RowStarts' size when none.
    int32_t FindRowAt(int32_t Y) const;
};
