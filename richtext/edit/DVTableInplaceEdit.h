#pragma once

#include <cstdint>
#include <utility>

#include "richtext/edit/CustomDocViewEdit.h"

class TDVTableItemInfo;
class TDVTableCellData;

namespace ResourceStrings {
inline constexpr const char* SDVCannotDestroyInplaceEditor =
    "Cannot destroy cell inplace editor at this time";
} // namespace ResourceStrings

QVX_DECLARE_EXCEPTION(EDVTableInplaceError, Exception);

// The document of a cell editor: it notes when its area changed size, so that the table lays itself
// out again after whatever changed the cell (typing, deleting, styles, undo and redo).
class TDVTableInplaceDVData : public TDVEditDVData {
    QVX_CLASS(TDVTableInplaceDVData, TDVEditDVData)
public:
    explicit TDVTableInplaceDVData(TCustomDocView* AOwner) : TDVEditDVData(AOwner) {}

    void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) override;
    // Whether the area was resized since the table last asked.
    bool TakeAreaResized() { return std::exchange(FAreaResized, false); }

private:
    bool FAreaResized = false;
    int32_t FAreaWidth = -1;
    int32_t FAreaHeight = -1;
};

// The editor laid over a table cell while the cell is edited: the cell's items live in its document
// until it closes. Its keys move between cells, its undo goes to the host when its own lists are
// empty, and its changes lay the table out again.
class TDVTableInplaceEdit : public TDocViewEdit {
    QVX_CLASS(TDVTableInplaceEdit, TDocViewEdit)
public:
    TDVTableInplaceEdit(TCustomDocViewEdit* AHost, TDVTableItemInfo* ATable, TDVTableCellData* ACell,
                        int32_t ARow, int32_t ACol);
    ~TDVTableInplaceEdit() override;

    TDVTableInplaceDVData& InplaceData() const { return *static_cast<TDVTableInplaceDVData*>(EditData()); }
    TCustomDocViewEdit* Host() const { return FHost; }
    TDVTableItemInfo* Table() const { return FTable; }
    TDVTableCellData* Cell() const { return FCell; }
    int32_t Row() const { return FRow; }
    int32_t Col() const { return FCol; }
    // Set when the cell's height passed 10 000 pixels: only then the editor scrolls.
    bool HeightCapped = false;
    // Notes the click that opened the editor: the next left press, when it comes within the double-click
    // time, is the second click of a double click (the first one went to the host).
    void RememberClick();
    // A left press in the editor started a selection that may grow over other cells.
    bool MouseSelecting() const { return FMouseSelecting; }

    // Takes the cell's items (formatted for the editor's width) and gives them back.
    void LoadCell();
    void StoreCell();
    // Forgets the table: the editor is being released and must not touch it any more.
    void Detach();
    // Whether the editor is inside one of its own messages (it must not be freed there).
    bool InsideDispatch() const { return FDispatchDepth > 0; }
    // Shows the whole cell as selected (a multi-cell selection), or drops that look.
    void SetSelectedLook(bool Selected, TColor SelColor);
    // Replays the groups moved into its lists after the current message: ReadOnly stays on until then.
    void ReplayAfterMessage(bool Redo);

    void Dispatch(TMessage& Message) override;
    // Every change of the cell is a change of the host's document; the table follows the cell's size.
    void Change(bool ClearRedo) override;
    // The table follows the cell when its document's area was resized since the table last asked (a
    // cell editor of a table in this cell closed, say).
    void FollowResizedDocument();
    void DocumentChanged() override;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
    void PostMove(int32_t Direction);
    // The released editor (0xB021): closes its cell, or is freed when the table let it go already.
    void Release();
    // The point in the host's client pixels.
    TPoint ToHost(int32_t X, int32_t Y) const;
    void RestoreReadOnly();
    // Whether a left press now completes the double click begun on the host; asks only once.
    bool CompletesDoubleClick();

    TCustomDocViewEdit* FHost;
    TDVTableItemInfo* FTable;
    TDVTableCellData* FCell;
    int32_t FRow;
    int32_t FCol;
    bool FMouseSelecting = false;
    bool FReplaying = false;
    // An edit changed the content since the table last followed it.
    bool FContentChanged = false;
    bool FSavedHostReadOnly = false;
    bool FSavedReadOnly = false;
    TColor FSavedColor = clNone;
    bool FSelectedLook = false;
    int32_t FDispatchDepth = 0;
    // The message time of the click that opened the editor, while its second click may come.
    uint32_t FClickTime = 0;
    bool FClickPending = false;
};
