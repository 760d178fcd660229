#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/EnumSet.h"
#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVTableFormattingInfo.h"
#include "richtext/edit/DVTableRows.h"
#include "richtext/edit/DVTableStoreSubDVData.h"

class TCustomDocViewEdit;
class TDVEditDVData;
class TDVTableInplaceEdit;
class TDVTablePrintInfo;
class TDVUndoList;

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

// Where a cell move goes (the in-place editor's requests).
enum TDVCellDirection : uint8_t {
    dvcdLeft,
    dvcdUp,
    dvcdRight,
    dvcdDown,
    dvcdDocStart,
    dvcdDocEnd,
    dvcdNext,
    dvcdPrev
};

// A table: a full-line item holding a grid of cell documents.
class TDVTableItemInfo : public TDVFullLineItemInfo, public TDVEditDVData::TSubSelectionEditing {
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
    // How many tables hold the document Data, counting a cell edited in place as its cell.
    static int32_t TablesAround(TCustomDVData* Data);
    // The levels of tables this table makes: 1, plus the deepest table inside its cells.
    int32_t NestedDepth() const;
    // Refuses a document where the table, with the tables inside it, would nest deeper than
    // MaxTableNesting.
    bool CanEnter(TCustomDVData* DVData) const override;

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
    // The columns (widths, starts and the whole width) that a layout for width W gives, worked out from
    // the cells' minimum widths without formatting their documents; the table's own layout stays.
    TDVTableItemFormattingInfo ColumnsForWidth(int32_t W, TCanvas& Canvas);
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
    // The main cells, row by row and left to right.
    void GetSubDocuments(std::vector<TCustomDVData*>& Documents) override;
    void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                         TDVIntegerList& UsedList) override;
    void UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                      const TDVIntegerList& ListMap) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData,
                                                            const TDVScreenAndDevice& sad) override;
    // Prints the table, or one page part of its printed copy with the heading rows above it.
    void PrintPart(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                   const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData,
                   TDVDrawLineInfo* PrintInfo, int32_t PartIndex) override;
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

    // ----- Cell editing (the in-place editor over a cell of a table in an editor's document) -----

    // Starts editing the cell (Row, Col): unless Forced, OnCellEditing must allow it. False when no
    // editor was opened.
    bool EditCell(int32_t ItemNo, int32_t Row, int32_t Col, bool Forced, bool RememberClick, bool CaretAtEnd,
                  bool CaretAtStart, bool ReadOnlyMode);
    // Closes the editor; StoreContent false only when the host is going (the items still go back).
    void DestroyInplaceEditor(bool StoreContent = true);
    // Gives the items back and lets the editor go without an undo record (the table is leaving, or
    // the editor around it closes).
    void DropInplaceEditor();
    TDVTableInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
    TControl* InplaceEditorControl() const;
    // -1, -1 without an editor.
    void GetEditedCell(int32_t& Row, int32_t& Col) const;
    // The cell a move from the main cell (Row, Col) reaches; false when there is none (Quiet: no
    // Beep at the ends of the reading order).
    bool GetNextCell(int32_t& Row, int32_t& Col, TDVCellDirection Direction, bool Quiet) const;
    // The editor asked to leave its cell.
    void MoveFromEditedCell(TDVCellDirection Direction);
    // The caret enters the table from outside: 0 first cell, 1 last cell, 2 top and 3 bottom cell of
    // the column under X. False when not handled.
    bool EnterFromCaret(int32_t Direction, int32_t X);
    // The editor's caret reaches the table by a key: the cell on that side takes it.
    bool EnterItem(TDVEnterDirection From, int32_t Coord) override;
    // The edited cell's content changed: the table and its paragraph are laid out again.
    void InplaceEditorChanged();
    // Undoes (redoes) cell edits kept in List: the editor opens on the cell and replays them.
    void ReplayCellEdits(int32_t ItemNo, int32_t Row, int32_t Col, TDVUndoList& List, bool IsRedo,
                         int32_t CaretItemNo, int32_t CaretOffs);
    // The editing host: the editor control showing the table's document (null elsewhere).
    TCustomDocViewEdit* HostEditor() const;

    // ----- Stored positions (a cell kept as its row and column) -----

    // The cell a request names (the main cell), written into Store; dvscNext and dvscPrev start at
    // the cell Store holds. False when there is none.
    bool GetStoredCell(TDVStoredCellKind Kind, TDVTableStoreSubDVData& Store) const;
    // The stored cell's document; null when the table has no cell there now.
    TDVTableCellData* StoredCellData(const TDVTableStoreSubDVData& Store) const;
    // Makes the stored cell the focused cell again (the active nested document of the view).
    bool ChooseStoredCell(const TDVTableStoreSubDVData& Store);
    // Where the cell lies in the grid; false when it is not one of the table's.
    bool FindCell(const TDVTableCellData* Cell, int32_t& Row, int32_t& Col) const;
    // The editor's document of Cell, editing it first when it is not (and, for a table inside
    // another table's cell, that cell before it; caret at the start). Unless Forced (an undo asks)
    // OnCellEditing must allow each. Null when editing was refused; "Internal error" when a cell is
    // not found in its table.
    static TDVEditDVData* EditCellOnDemand(TDVTableCellData& Cell, bool Forced);

    // ----- Cell selection -----

    void Select(int32_t StartRow, int32_t StartCol, int32_t RowOffs, int32_t ColOffs);
    void SelectRows(int32_t StartRow, int32_t Count);
    void SelectCols(int32_t StartCol, int32_t Count);
    void Deselect();
    // The selected rectangle grown over the spans at its corners; false when nothing is selected
    // (with IncludeEditedCell the edited cell counts as selected).
    bool GetSelectionBounds(int32_t& TopRow, int32_t& LeftCol, int32_t& RowCount, int32_t& ColCount,
                            bool IncludeEditedCell = false) const;
    bool IsCellSelected(int32_t Row, int32_t Col) const;
    bool HasMultiCellSelection() const { return FMultiSelected; }
    // A press in the cell editor starts a mouse selection at its cell (the editor stays).
    void StartMouseSelectionAt(int32_t Row, int32_t Col);

    // ----- Mouse (coordinates relative to the table) -----

    bool MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                   TCustomDVData* DVData) override;
    bool MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo, TCustomDVData* DVData) override;
    bool MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                 TCustomDVData* DVData) override;
    // The main cell whose content rectangle (shrunk by a pixel) holds the point; false for none.
    bool GetCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col);
    // The column (row) border under X (Y): 0 left (top) outer, k between k-1 and k, ColCount
    // (RowCount) right (bottom) outer, -1 none.
    int32_t ColBorderAt(int32_t X) const;
    int32_t RowBorderAt(int32_t Y) const;
    bool OwnsInplaceEditor(const TControl* Editor) const override;
    TCustomDVData* GetSubDVDataAt(int32_t X, int32_t Y) override;
    // The links of the cells, in reading order, take the host's next numbers; an edited cell's are
    // numbered through its editor.
    void BuildJumps(TCustomDVData* DVData, int32_t& NextId, TDVJumpList* List) override;
    void ClearSubSelection() override;
    bool HasSubSelection() const override { return FMultiSelected; }
    // A document holding a table of the selected rectangle (spans cut to it), for the clipboard.
    std::unique_ptr<TCustomDVData> CopySubSelection() override;

    // ----- Commands on the selected cells -----

    bool CanChangeSubSelection() override;
    // Empties the selected cells (one undoable grid change).
    void DeleteSubSelection() override;
    void ApplyStyleConversionToSubSelection(int32_t UserData,
                                            const TDVEditDVData::TDVStyleConversion& Convert) override;
    void ApplyParaStyleToSubSelection(int32_t ParaNo, int32_t UserData, bool ByConversion,
                                      const TDVEditDVData::TDVStyleConversion& Convert) override;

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
    // Whether a cell holds a table of its own (only this table's cells are looked at).
    bool CellsHoldTables() const;
    // The CSS border text of a cell (" style='...'"), empty when nothing differs.
    std::string CellStyleText(const TDVTableCellData& Cell) const;
    // Paints one border (outer or cell) of the rectangle.
    void DrawBorder(TCanvas& Canvas, const TRect& Rect, int32_t Width, TDVTableBorderStyle Style,
                    TColor BorderColor, TColor LightColor, TColor BackgroundColor,
                    const TDVBooleanRect& Visible, bool Printing, bool GridAllowed);
    friend class TDVTablePainter;

    // A new table of Target holding copies of the selected cells.
    std::unique_ptr<TDVTableItemInfo> CopySelectedCells(TCustomDVData& Target);
    // Runs a grid operation: a limit beeps and leaves the grid as it was. False when nothing changed.
    template <class F> bool RunGridOperation(F&& Operation);
    void NotifyCellItemsInserted();
    // Whether a selected cell holds text whose style forbids deleting it.
    bool SelectionHoldsDeleteProtectedText() const;
    // Puts the list markers of the cells (nested tables' too) into the document's marker list.
    void RegisterCellMarkers(TCustomDVData& DVData, int32_t ItemNo);

    // Editing helpers.
    int32_t HostClientTopOfCell() const;
    // The selected main cells that OnCellEditing lets an operation change.
    std::vector<std::pair<int32_t, int32_t>> SelectedCellsForEditing();
    // Runs Apply on each selected cell's items in a hidden editor; one record in the host's undo.
    void ApplyToSelectedCells(const std::function<void(TDVEditDVData& Cell)>& Apply);
    // Frees the editor now, or through the loop when it is inside one of its messages.
    static void ReleaseEditor(TDVTableInplaceEdit* Editor);
    bool AllowsCellEditing(int32_t Row, int32_t Col, bool Automatic);
    TDVEditDVData* EditingHost() const;
    int32_t CachedItemNo() const;
    // Puts the editor over its cell after a layout.
    void PlaceInplaceEditor();
    // The position (client pixels) of the table in its document; false when it has no piece.
    bool TableClientPos(int32_t& Left, int32_t& Top) const;
    // Marks each cell selected or not after the selection changed.
    void UpdateCellSelection();
    // Lays the rows out again after the edited cell changed (columns kept while its minimum fits);
    // false when the whole table must be laid out with the host instead.
    bool RelayoutForEditedCell(TCanvas& Canvas, bool ColumnsToo);
    // The table follows a cell whose content changed: its rows, or the whole host when the columns or
    // the table's width change; the host lays out the table's paragraph again when its size changed.
    void FollowCellContent(TDVTableCellData& Cell, TDVEditDVData& Data, int32_t ItemNo);
    // Resizing by mouse.
    void StartResize(bool Column, int32_t Index, int32_t Pos, int32_t Mouse, bool KeepNeighbour,
                     TCustomDVData* DVData);
    void DrawResizeLine(TCustomDVFormattedData& DVData, int32_t X, int32_t Y);
    void FinishResize(int32_t Pos, TCustomDVData* DVData);
    void ResizeColumn(TDVEditDVData& Host, int32_t ItemNo, int32_t Col, int32_t Pos);
    void ResizeRow(TDVEditDVData& Host, int32_t ItemNo, int32_t Row, int32_t Pos);
    void ReopenSavedEditor();

    TDVTableRows FRows;
    TDVTableItemFormattingInfo FFormat;
    // Interaction state.
    TDVTableInplaceEdit* FInplaceEditor = nullptr;
    int32_t FHoverRow = -1;
    int32_t FHoverCol = -1;
    int32_t FSelStartRow = -1;
    int32_t FSelStartCol = -1;
    int32_t FSelRowOffs = 0;
    int32_t FSelColOffs = 0;
    bool FMultiSelected = false;
    bool FMouseSelecting = false;
    int32_t FFocusedRow = -1;
    int32_t FFocusedCol = -1;
    // Resizing: the border dragged (-1 none), its position, the mouse's offset from it.
    int32_t FResizeIndex = -1;
    bool FResizingColumn = true;
    bool FResizeKeepsNeighbour = false;
    int32_t FResizePos = 0;
    int32_t FResizeOffset = 0;
    std::unique_ptr<TDVXorDrawing> FResizeDrawing;
    std::shared_ptr<int> FResizeOwner;
    // An editor closed for a resize, reopened afterwards.
    int32_t FSavedEditRow = -1;
    int32_t FSavedEditCol = -1;
    int32_t FSavedSelStart[2] = {0, 0};
    int32_t FSavedSelEnd[2] = {0, 0};
    int32_t FEditorMinWidth = 0;
    bool FInChangeCallback = false;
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
