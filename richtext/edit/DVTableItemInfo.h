#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/EnumSet.h"
#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/edit/DVTableFormattingInfo.h"
#include "richtext/edit/DVTableRows.h"

class TDVEditDVData;
class TDVTablePrintInfo;

enum TDVTableBorderStyle : uint8_t { dvtbRaised, dvtbLowered, dvtbColor, dvtbRaisedColor, dvtbLoweredColor };
inline const TEnumNames<TDVTableBorderStyle> DVTableBorderStyleNames{
    "TDVTableBorderStyle", {"dvtbRaised", "dvtbLowered", "dvtbColor", "dvtbRaisedColor", "dvtbLoweredColor"}};

enum TDVTableOption {
    dvtoEditing,
    dvtoRowSizing,
    dvtoColSizing,
    dvtoRowSelect,
    dvtoColSelect,
    dvtoRTFSaveCellPixelBestWidth,
    dvtoRTFAllowAutofit,
    dvtoHideGridLines,
    dvtoOverlappingCorners,
    dvtoCellBelowBorders
};
using TDVTableOptions = TEnumSet<TDVTableOption>;
inline const TEnumNames<TDVTableOption> DVTableOptionNames{
    "TDVTableOption",
    {"dvtoEditing", "dvtoRowSizing", "dvtoColSizing", "dvtoRowSelect", "dvtoColSelect",
     "dvtoRTFSaveCellPixelBestWidth", "dvtoRTFAllowAutofit", "dvtoHideGridLines", "dvtoOverlappingCorners",
     "dvtoCellBelowBorders"}};

enum TDVTablePrintOption { dvtoHalftoneBorders, dvtoRowsSplit, dvtoWhiteBackground };
using TDVTablePrintOptions = TEnumSet<TDVTablePrintOption>;
inline const TEnumNames<TDVTablePrintOption> DVTablePrintOptionNames{
    "TDVTablePrintOption", {"dvtoHalftoneBorders", "dvtoRowsSplit", "dvtoWhiteBackground"}};

// The application's say on whether a cell may be edited.
using TDVCellEditingEvent =
    std::function<void(TDVTableItemInfo* Sender, int32_t Row, int32_t Col, bool Automatic, bool& AllowEdit)>;
// Replaces the drawing of one border; DoDefault false skips the built-in drawing.
using TDVTableDrawBorderEvent = std::function<void(
    TDVTableItemInfo* Sender, TCanvas& Canvas, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
    int32_t Width, TColor LightColor, TColor Color, TColor BackgroundColor, TDVTableBorderStyle Style,
    bool Printing, const TDVBooleanRect& VisibleBorders, bool& DoDefault)>;

// How grid lines of borders without width are drawn in an editor; psClear turns them off.
TPenStyle& TableGridPenStyle();

// A table: a full-line item holding a grid of cell documents.
class TDVTableItemInfo : public TDVFullLineItemInfo {
    QVX_CLASS(TDVTableItemInfo, TDVFullLineItemInfo)
public:
    // The streaming constructor: a 1 x 1 table.
    explicit TDVTableItemInfo(TCustomDVData* DVData);
    // An nRows x nCols table for the document AMainDVData.
    TDVTableItemInfo(int32_t nRows, int32_t nCols, TCustomDVData* AMainDVData);
    ~TDVTableItemInfo() override;

    // ----- Published properties (plain stores; the editor routes changes through undo) -----

    TDVTableOptions Options{dvtoEditing, dvtoRowSizing, dvtoColSizing, dvtoRowSelect, dvtoColSelect};
    TDVTablePrintOptions PrintOptions{dvtoHalftoneBorders, dvtoRowsSplit};
    int32_t BestWidth = 0;
    TColor Color = clWindow;
    int32_t HeadingRowCount = 0;
    std::string TextRowSeparator = "\r\n";
    std::string TextColSeparator = "\r\n";
    int32_t BorderWidth = 0;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    TDVTableBorderStyle BorderStyle = dvtbRaised;
    int32_t BorderVSpacing = 2;
    int32_t BorderHSpacing = 2;
    int32_t CellBorderWidth = 0;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    int32_t CellPadding = 1;
    TDVTableBorderStyle CellBorderStyle = dvtbLowered;
    int32_t VRuleWidth = 0;
    TColor VRuleColor = clWindowText;
    int32_t HRuleWidth = 0;
    TColor HRuleColor = clWindowText;
    int32_t CellVSpacing = 2;
    int32_t CellHSpacing = 2;
    bool VOutermostRule = false;
    bool HOutermostRule = false;
    // Events come from code only; streams never carry them.
    TDVCellEditingEvent OnCellEditing;
    TDVTableDrawBorderEvent OnDrawBorder;

    static void DeclareProperties(TProperties<TDVTableItemInfo>& P);

    // ----- Grid -----

    TDVTableRows& Rows() { return FRows; }
    const TDVTableRows& Rows() const { return FRows; }
    int32_t RowCount() const { return FRows.Count(); }
    int32_t ColCount() const { return FRows.GetColCount(); }
    TDVTableCellData* GetCell(int32_t Row, int32_t Col) const;
    // The grid operations raise "Invalid row or column index" on bad arguments and beep when they
    // would pass the table limits; each marks the table changed.
    void InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select = false);
    void InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex, bool Select = false);
    void DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth);
    void MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan, bool AllowMergeRC);
    void AssignCellAttributes(int32_t ItemNo, int32_t Row, int32_t Col, const TDVTableCellData& Source,
                              bool IncludeSize, int32_t DivColCount, int32_t DivRowCount);
    // Sets a published integer property of a cell by name ("Color", "BestWidth", ...).
    void SetCellIntProperty(int32_t ItemNo, const std::string& PropName, int32_t Value, int32_t Row,
                            int32_t Col, bool AffectSize, bool AffectWidth);
    void SetCellBestWidth(int32_t Value, int32_t Row, int32_t Col);
    // Sets a published integer, colour, enumeration or set (bit mask) property of the table by name;
    // in an editor's document the change is undoable.
    void SetTableIntProperty(const std::string& PropName, int32_t Value, bool AffectSize);
    void SetCellBestHeight(int32_t Value, int32_t Row, int32_t Col);
    // Empties the cells (their attributes stay).
    void ClearCells(const std::vector<std::pair<int32_t, int32_t>>& Cells);

    // Forces the next layout to compute every column again.
    void Changed();
    bool IsChanged() const { return FChanged; }
    // How deep this table lies inside other tables' cells (0 for a table of a plain document).
    int32_t NestingLevel() const;

    // ----- Layout and drawing -----

    TDVTableItemFormattingInfo& FormattingInfo() { return FFormat; }
    const TDVTableItemFormattingInfo& FormattingInfo() const { return FFormat; }
    // The device the table is measured for (identity on the screen).
    const TDVScreenAndDevice& ScaleInfo() const { return FScale; }
    int32_t GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) override;
    void AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag, TCanvas& Canvas,
                          const TDVScreenAndDevice& sad, TCustomDVData* DVData, int32_t& HShift,
                          bool& Changed) override;
    // Lays the table out for the screen at width W (Force: recompute even when the width is the same).
    void LayoutForWidth(int32_t W, TCanvas& Canvas, bool Force);
    int32_t GetWidth(TDVStyle* DVStyle) const override { return FFormat.Width; }
    int32_t GetHeight(TDVStyle* DVStyle) const override { return FFormat.Height; }
    void PaintFullWidth(int32_t Left, int32_t Right, int32_t Top, TCanvas& Canvas, TDVItemDrawStates State,
                        TDVStyle& DVStyle, TCustomDVData* DVData) override;
    // The effective background of a cell.
    TColor GetCellColor(const TDVTableCellData& Cell) const;
    // The alignment a cell uses: its own, the row's, or middle.
    TDVCellVAlign CellVAlignInUse(const TDVTableCellData& Cell, int32_t Row) const;

    // ----- Item operations -----

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void Inserting(TCustomDVData* DVData, std::string& Text, bool Safe) override;
    void Inserted(TCustomDVData* DVData, int32_t ItemNo) override;
    void MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData) override;
    bool HoldsItem(const TCustomDVItemInfo* Item) const override;
    void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                         TDVIntegerList& UsedList) override;
    void UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                      const TDVIntegerList& ListMap) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData,
                                                            const TDVScreenAndDevice& sad) override;
    // The table's own layout for a printed copy.
    void LayoutForPrinting(TDVTablePrintInfo& PrintInfo, int32_t W, TCanvas& Canvas);

    // ----- Saving and loading -----

    void SaveDVF(TStream& Stream, TCustomDVData* DVData, bool ForceSameAsPrev, const std::string& Name,
                 int32_t ParaNo, int32_t ItemNo) override;
    // Rows FirstRow..FirstRow+Count-1 only (a printed page part).
    void SaveDVFRows(TStream& Stream, TCustomDVData* DVData, bool ForceSameAsPrev, const std::string& Name,
                     int32_t FirstRow, int32_t Count);
    bool ReadDVFLine(const std::string& S, TCustomDVData* DVData, int32_t& ReadType, bool& NextIsBinary,
                     std::string& Name, int32_t LineCount, int32_t LineNo, int32_t BodyFormat) override;
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts, TCustomDVData* DVData) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;
    std::string AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text, const std::string& Path,
                       bool TextOnly, bool Unicode) override;

    // The rows the component stream writes (all unless a page part narrows them).
    int32_t SavedFirstRow() const { return FSaveFirstRow; }
    int32_t SavedRowCount() const { return FSaveRowCount < 0 ? RowCount() - FSaveFirstRow : FSaveRowCount; }
    // The grid reader's entry: forgets the layout before the grid is rebuilt.
    void ForgetLayout();
    // The data the cells answer options and styles from while the table is not inserted.
    TCustomDVData* HostData() const { return FRows.MainDVData ? FRows.MainDVData : FCreatorData; }
    // Set while the table lies in an editor's document (when it is inserted there): grid lines show there.
    bool InEditor = false;

private:
    friend class TDVTableLayout;

    // The editor's data when the table lies in an editor's document that records undo (a table
    // edit group is opened); ItemNo becomes the table's index there.
    TDVEditDVData* BeginTableUndo(int32_t& ItemNo);
    // The canvas cells measure on (a cell's format canvas); null for an empty grid.
    TCanvas* MeasureCanvas();
    // The CSS border text of a cell (" style='...'"), empty when nothing differs.
    std::string CellStyleText(const TDVTableCellData& Cell) const;
    // Paints one border (outer or cell) of the rectangle.
    void DrawBorder(TCanvas& Canvas, const TRect& Rect, int32_t Width, TDVTableBorderStyle Style,
                    TColor BorderColor, TColor LightColor, TColor BackgroundColor,
                    const TDVBooleanRect& Visible, bool Printing, bool GridAllowed);
    friend class TDVTablePainter;

    // Runs a grid operation: a limit beeps and leaves the grid as it was.
    template <class F> void RunGridOperation(F&& Operation);
    void NotifyCellItemsInserted();

    TDVTableRows FRows;
    TDVTableItemFormattingInfo FFormat;
    TDVScreenAndDevice FScale;
    TCustomDVData* FCreatorData;
    bool FChanged = true;
    // A table made by code tells its cells' items once that they were inserted.
    bool FOwesInsertedNotification = true;
    int32_t FSaveFirstRow = 0;
    int32_t FSaveRowCount = -1;
};

// Enters the table into the item registry (StyleNo dvsTable); runs once.
void RegisterTableItemType();
