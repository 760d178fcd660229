#pragma once

#include <array>
#include <cstdint>

// The kind of the style-collection record that holds the layout, and the size its body declares.
inline constexpr int32_t dvfkLayout = 3;
inline constexpr uint32_t LayoutBodySize = 25;

// The layout record of a DVF document: six numbers and a byte that the caller who gives the object
// to a write or a whole read interprets.
struct TDVLayoutInfo {
    std::array<int32_t, 6> Values{};
    uint8_t Flags = 0;
    // Set by a read that took the record.
    bool Loaded = false;
};
