#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "richtext/core/ItemFormattedData.h"
#include "richtext/core/ParaInfo.h"

class TDVEditDVData;
class TDVMarkerList;
class TDVTableRow;
class TDVUndoInfo;
class TDVTableItemInfo;

// Vertical alignment of a cell's content; dvcVDefault takes the row's.
enum TDVCellVAlign : uint8_t { dvcTop, dvcMiddle, dvcBottom, dvcVDefault };
inline const TEnumNames<TDVCellVAlign> DVCellVAlignNames{"TDVCellVAlign",
                                                         {"dvcTop", "dvcMiddle", "dvcBottom", "dvcVDefault"}};

// Where content of height Content starts inside Space for a vertical alignment (top: 0).
int32_t VAlignedOffset(TDVCellVAlign Alignment, int32_t Space, int32_t Content);

// One cell of a table: a small document with the cell's attributes. A merged cell lives in the
// top-left slot of its rectangle and carries its spans.
class TDVTableCellData : public TDVItemFormattedData {
    QVX_CLASS(TDVTableCellData, TDVItemFormattedData)
public:
    // A new cell holds one empty text item of style 0 in paragraph style 0.
    explicit TDVTableCellData(TDVTableRow* ARow);
    ~TDVTableCellData() override;

    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    // > 0 pixels, < 0 percent of the table's content width, 0 not set.
    int32_t BestWidth = 0;
    // Minimum content height in pixels, 0 not set.
    int32_t BestHeight = 0;
    TDVCellVAlign VAlign = dvcVDefault;
    // Set while the cell is part of its table's cell selection.
    bool Selected = false;
    int32_t RowSpan = 1;
    int32_t ColSpan = 1;
    // The cell's rectangle inside the table, set by layout.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    // The document of the in-place editor while the cell is edited (its items live there then).
    TCustomDVFormattedData* EditedBy = nullptr;

    TDVBooleanRect* VisibleBorders() const { return &FVisibleBorders; }
    TDVTableRow* Row() const { return FRow; }
    void SetRow(TDVTableRow* Value) { FRow = Value; }
    // The table that holds the cell (null while the cell is outside a row).
    TDVTableItemInfo* Table() const;

    // The undo record that keeps the cell while it is out of its table; null otherwise.
    TDVUndoInfo* UndoHolder() const { return FUndoHolder; }
    // The cell goes into Holder: its items learn that they leave the document (list markers leave the
    // document's list) while the cell still answers for its row; the caller then takes it out.
    void MovingToUndo(TDVUndoInfo& Holder);
    // Back in a row from its undo record: the items learn that they are in the document again.
    void TakenFromUndo();
    // What the two tell the items, also when the whole table leaves the document or comes back.
    void NotifyItemsMovingToUndo();
    void NotifyItemsInsertedAgain();

    // Color, BorderColor, BorderLightColor, VisibleBorders and VAlign; with IncludeSize also the best
    // sizes divided by the span counts given.
    void AssignAttributes(const TDVTableCellData& Source, bool IncludeSize, int32_t DivColCount,
                          int32_t DivRowCount);
    // IgnoreStyle: only an empty text item of style 0 in paragraph style 0 counts as empty.
    bool IsEmptyCell(bool IgnoreStyle) const;
    // Empties the document and gives it its one empty text item.
    void MakeEmpty();
    // The items move into Target (emptied first), and back from Source (the cell keeps at least
    // one item); tables among them learn their new document.
    void MoveItemsTo(TCustomDVData& Target);
    void TakeItemsFrom(TCustomDVData& Source);
    // Replaces the items with copies of Source's (through their DVF, nested tables included).
    void CopyContentFrom(TDVTableCellData& Source);
    // The items as DVF, and the items replaced by those of such DVF.
    std::string SavedContent();
    void LoadSavedContent(const std::string& Dvf);

    // Layout answers: the narrowest content (sad null: screen pixels) and the content height.
    int32_t GetCellMinWidth(const TDVScreenAndDevice* sad, TCanvas& Canvas);
    int32_t GetCellHeight() const;
    // Formats the document for a content width.
    void FormatForWidth(int32_t ContentWidth, TCanvas& Canvas);
    // The vertical offset of the content inside the cell's rectangle for an alignment in use.
    int32_t VAlignOffset(TDVCellVAlign Alignment, int32_t CellPadding) const;

    // The nested document's answers.
    TCustomDVData* GetParentData() override;
    TDVDataFlags GetFlags() override;
    // While an undo record keeps the cell, the options of the record's document.
    TDVOptions GetOptions() override;
    // None while an undo record keeps the cell or its table is outside a document: markers are
    // numbered only in the document's list, and nothing lists a marker that the document lost.
    TDVMarkerList* GetMarkers(bool AllowCreate) override;
    // The document that holds the items: the in-place editor's while the cell is edited, so that
    // every writer (DVF, RTF, HTML, text, the clipboard) takes what was typed there.
    TCustomDVData* GetEditedData() override;
    int32_t GetWidth() override { return FFormatWidth; }
    int32_t GetHeight() override { return DocumentHeight; }
    TPoint GetOriginPoint() override;
    TControl* GetOwnInplaceEditor() override;
    void CloseOwnInplaceEditor() override;
    // The table's index in its document and, in Locator, a new stored position of the cell (the
    // caller owns it); -1 and null outside a table.
    void GetOwnerLocation(int32_t& ItemNo, TObject*& Locator) override;
    // The table, while the cell is in one of its rows.
    TCustomDVItemInfo* GetOwnerItem() override;
    // The document to edit the cell in: its in-place editor's, opened on demand (Forced: without
    // asking OnCellEditing, as an undo does). Null when editing was refused.
    TDVEditDVData* Edit(bool Forced = false);

    static void DeclareProperties(TProperties<TDVTableCellData>& P);

protected:
    // "Data": a 32-bit length and the DVF of the document, stored when the cell is not empty.
    void DefineProperties(TFiler& Filer) override;

private:
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream);
    // Replaces the items with those of the DVF in Dvf; EReadError when it does not read.
    void LoadContent(TStream& Dvf);

    TDVTableRow* FRow;
    TDVUndoInfo* FUndoHolder = nullptr;
    // Held in the cell rather than in a block of its own, as a table may have many cells; mutable as
    // VisibleBorders() hands it out for changing, also from a const cell.
    mutable TDVBooleanRect FVisibleBorders{true};
    int32_t FFormatWidth = 0;
};
