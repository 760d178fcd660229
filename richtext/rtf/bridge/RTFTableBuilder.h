#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "richtext/core/ParaInfo.h"

class TCustomDVData;
class TCustomDVItemInfo;
class TDVRTFRowProperties;
class TDVStyle;
struct TRTFReadTable;

struct TRTFTableOptions {
    // Tables without RTF cell spacing get spacings of -1 (collapsed borders); off, 0.
    bool CollapseSpacing = true;
    // A table whose rows carry no width takes its width from its column boundaries.
    bool WidthFromBoundaries = false;
    // Read tables hide their grid lines.
    bool HideGridLines = false;
};

// Collects the cells of the tables being read (tables nest) and turns each finished table into a
// table item for the document around it: the column boundaries of all rows (a boundary within 1 twip
// of another is that one) give the columns, each cell spans the columns between its boundaries, and
// vertically merged cells extend the cell above.
class TRTFTableBuilder {
public:
    TRTFTableBuilder(TDVStyle& Sheet, double PixelsPerTwip, TRTFTableOptions Options);
    ~TRTFTableBuilder();

    // The paragraph style of cells and tables with an alignment.
    std::function<int32_t(TDVAlignment Alignment)> OnStyle;

    bool Open() const { return !FTables.empty(); }
    void Start();
    // Where the content of the current cell goes.
    TCustomDVData* CellData() const;
    void EndCell();
    void EndRow(const TDVRTFRowProperties* Row);

    struct TFinishedItem {
        std::unique_ptr<TCustomDVItemInfo> Item;
        std::string Text;
    };
    struct TFinished {
        // The table items, more than one when the rows pass what one table may hold; none when
        // nothing became a table.
        std::vector<std::unique_ptr<TCustomDVItemInfo>> Tables;
        // Content that goes into the outer document as plain items.
        std::vector<TFinishedItem> LooseItems;
    };
    // Finishes the innermost table, made for the document Outer.
    TFinished End(TCustomDVData* Outer);

    // A header or footer reads its own tables: the open ones wait until it ends.
    void SaveAndReset();
    void Restore();

private:
    TDVStyle& FSheet;
    double FPixelsPerTwip;
    TRTFTableOptions FOptions;
    std::vector<std::unique_ptr<TRTFReadTable>> FTables;
    std::vector<std::vector<std::unique_ptr<TRTFReadTable>>> FSaved;
};
