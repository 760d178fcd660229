/*
 * Turns a document's items into text lines for tests to compare. DescribeDocument walks the items
 * in order, starting a "p" line at each paragraph start and adding runs, list markers, pictures
 * and other items to it. A table ends the current line and is written by DescribeTable, which
 * calls DescribeDocument again for each cell with a deeper indent. Each run is written as
 * "{attributes}" followed by its quoted text: DescribedRunAttributes builds the attributes and
 * DescribedItemText decodes the text to UTF-8.
 */
#pragma once

// A document described in lines of UTF-8 text, for comparing what was read with what was meant:
// one line per paragraph with its runs (bold, italic, underline, colour and size where set; link
// targets from string tags), list paragraphs with their list kind and level, pictures with their
// size in pixels, and tables as grids ("[rows x cols]" for a cell, "-" for a slot another cell
// covers) followed by each cell's document, indented.

#include <string>

#include <cstdio>

#include "platform/base/CodePage.h"
#include "platform/graphics/Color.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/support/UnicodeText.h"

struct TDescriptionOptions {
    // Leaves sizes out (writers choose their own default size).
    bool Sizes = true;
};

// Items flagged dvioUnicode hold UTF-16 bytes; other items are decoded with the code page of their
// text style, so both kinds come out as UTF-8.
inline std::string DescribedItemText(TCustomDVData& Data, int32_t ItemNo)
{
    const std::string_view Bytes = Data.GetItemText(ItemNo);
    return Data.GetItemOptions(ItemNo) & dvioUnicode
               ? Utf16ToUtf8(BytesToUtf16(Bytes))
               : Utf16ToUtf8(CodePageToUnicode(Bytes, Data.GetStyleCodePage(Data.GetItemStyle(ItemNo))));
}

// Words come in a fixed order (b, i, u, colour, size, shift, link), separated by single spaces; a
// plain run with sizes turned off gives an empty string.
inline std::string DescribedRunAttributes(TCustomDVData& Data, int32_t ItemNo,
                                          const TDescriptionOptions& Options)
{
    const TFontInfo& Style = *Data.GetDVStyle()->TextStyles()->Items(Data.GetItemStyle(ItemNo));
    std::string Out;
    const auto Add = [&](const std::string& Word) { Out += (Out.empty() ? "" : " ") + Word; };
    if (Style.Style().Contains(fsBold))
        Add("b");
    if (Style.Style().Contains(fsItalic))
        Add("i");
    if (Style.Style().Contains(fsUnderline))
        Add("u");
    // A colour whose RGB value is 0 is left out; any other value is printed as six hex digits, so
    // 255 gives "#0000FF".
    if (const int32_t RGB = ColorToRGB(Style.Color()); RGB != 0) {
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "#%06X", static_cast<unsigned>(RGB));
        Add(Hex);
    }
    if (Options.Sizes)
        Add(std::to_string(Style.Size()) + "pt");
    if (Style.VShift() != 0)
        Add(Style.VShift() > 0 ? "raised" : "lowered");
    if (const TCustomDVItemInfo* Item = Data.GetItem(ItemNo); Item->ItemTag().Text)
        Add("link " + *Item->ItemTag().Text);
    return Out;
}

// Declared ahead, with its defaults, because DescribeTable and DescribeDocument call each other;
// the definition below cannot repeat the defaults.
std::string DescribeDocument(TCustomDVData& Data, const TDescriptionOptions& Options = {},
                             const std::string& Indent = "");

inline std::string DescribeTable(const TDVTableItemInfo& Table, const TDescriptionOptions& Options,
                                 const std::string& Indent)
{
    std::string Out =
        Indent + "table " + std::to_string(Table.RowCount()) + "x" + std::to_string(Table.ColCount()) + "\n";
    for (int32_t r = 0; r < Table.RowCount(); ++r) {
        Out += Indent + " ";
        for (int32_t c = 0; c < Table.ColCount(); ++c) {
            const TDVTableCellData* Cell = Table.GetCell(r, c);
            // A null cell is a slot covered by a spanning cell, so a cell spanning one row and two
            // columns gives " [1x2]" followed by " -".
            Out += Cell ? " [" + std::to_string(Cell->RowSpan) + "x" + std::to_string(Cell->ColSpan) + "]"
                        : std::string(" -");
        }
        Out += "\n";
    }
    // Cell documents follow the whole grid, each under a "cell r,c" line and indented two spaces
    // deeper than the table.
    for (int32_t r = 0; r < Table.RowCount(); ++r)
        for (int32_t c = 0; c < Table.ColCount(); ++c)
            if (TDVTableCellData* Cell = Table.GetCell(r, c))
                Out += Indent + " cell " + std::to_string(r) + "," + std::to_string(c) + "\n" +
                       DescribeDocument(*Cell, Options, Indent + "  ");
    return Out;
}

inline std::string DescribeDocument(TCustomDVData& Data, const TDescriptionOptions& Options,
                                    const std::string& Indent)
{
    std::string Out, Line, RunAttributes;
    // Writes the pending paragraph line unless it is empty, and forgets the last run's attributes
    // so the next paragraph opens a fresh run.
    const auto EndLine = [&] {
        if (!Line.empty())
            Out += Indent + Line + "\n";
        Line.clear();
        RunAttributes.clear();
    };
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Data.GetItem(i);
        // Item 0 always opens a line, so Line is never empty below and Line.back() is valid.
        if (i == 0 || Data.IsParaStart(i)) {
            EndLine();
            Line = "p";
        }
        if (Item->StyleNo >= 0) {
            // Runs of the same look join: writers cut text where its code page changes.
            const std::string Attributes = DescribedRunAttributes(Data, i, Options);
            // A new quoted run starts when the attributes change, or when a marker or picture came
            // after the last run; otherwise the text joins the open quotes.
            if (Attributes != RunAttributes || Line.back() != '"') {
                Line += " {" + Attributes + "}\"\"";
                RunAttributes = Attributes;
            }
            Line.insert(Line.size() - 1, DescribedItemText(Data, i));
        } else if (Item->StyleNo == dvsListMarker) {
            const auto* Marker = static_cast<const TDVMarkerItemInfo*>(Item);
            const TDVListLevel* Level = Marker->GetLevelInfo(Data.GetDVStyle());
            static const char* const Kinds[] = {"bullet",        "picture",     "image",       "decimal",
                                                "lower-alpha",   "upper-alpha", "lower-roman", "upper-roman",
                                                "image-counter", "bullet"};
            Line += std::string(" list ") + (Level ? Kinds[Level->ListType()] : "unknown") + " level " +
                    std::to_string(Marker->Level);
        } else if (const auto* Table = dynamic_cast<const TDVTableItemInfo*>(Item)) {
            // A table stands on its own lines, so the paragraph line built so far is written
            // first.
            EndLine();
            Out += DescribeTable(*Table, Options, Indent);
        } else if (Item->GetImage()) {
            Line += " picture " + std::to_string(Item->GetImageWidth(Data.GetDVStyle())) + "x" +
                    std::to_string(Item->GetImageHeight(Data.GetDVStyle()));
        } else {
            Line += " item " + std::to_string(Item->StyleNo);
        }
    }
    // Writes the last paragraph line, which no later paragraph start would flush.
    EndLine();
    return Out;
}
