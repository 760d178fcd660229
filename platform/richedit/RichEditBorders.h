#pragma once

#include <QTextFormat>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

// The borders of a paragraph or a table cell as RTF gives them, side by side: each side's style (the
// number of its RTF style word, 1 "brdrs" .. 27 "brdroutset"; 0 draws none), width in twips, colour
// (clNone: automatic) and distance from the text in twips.
struct TRichBorderSide {
    uint8_t Style = 0;
    int32_t Width = 0;
    TColor Color = clNone;
    int32_t Space = 0;
    bool operator==(const TRichBorderSide&) const = default;
};

// Sides in RTF's order: left, top, right, bottom.
struct TRichBorders {
    std::array<TRichBorderSide, 4> Sides{};
    bool Any() const;
    bool operator==(const TRichBorders&) const = default;
};

// The borders a format holds in its RichEditProperty::Borders (none when it holds none).
TRichBorders BordersOf(const QTextFormat& Format);
// Keeps Borders in Format; a format without borders holds no property.
void SetBorders(QTextFormat& Format, const TRichBorders& Borders);
// Shows a cell's borders in Qt's layout of its table.
void ShowCellBorders(QTextTableCellFormat& Format, const TRichBorders& Borders);

// The RTF words of the drawn sides: SidePrefix ("brdr" for a paragraph, "clbrdr" for a cell) with the
// side's letter, then its style, width, colour (ColorIndex: its entry in the colour table, 0 for none)
// and space.
std::string BorderWords(const TRichBorders& Borders, std::string_view SidePrefix,
                        const std::function<int(TColor)>& ColorIndex);
