#include "richtext/edit/DVTableInplaceEdit.h"

#include <algorithm>

#include "platform/ui/RichEditMessages.h"
#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/EditorMessages.h"

namespace {

bool IsUndoOrRedoKey(uint16_t Key, TShiftState Shift, bool& Redo)
{
    const bool Undo = (Key == 'Z' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) ||
                      (Key == VK_BACK && Shift.Contains(ssAlt));
    Redo = Shift.Contains(ssShift);
    return Undo;
}

WPARAM MouseKeys(TShiftState Shift)
{
    WPARAM Keys = 0;
    if (Shift.Contains(ssLeft))
        Keys |= MK_LBUTTON;
    if (Shift.Contains(ssShift))
        Keys |= MK_SHIFT;
    if (Shift.Contains(ssCtrl))
        Keys |= MK_CONTROL;
    return Keys;
}

// Counts the messages the editor is inside, so that a close requested there waits for the loop.
class TDepthScope {
public:
    explicit TDepthScope(int32_t& Depth) : FDepth(Depth) { ++FDepth; }
    ~TDepthScope() { --FDepth; }
    TDepthScope(const TDepthScope&) = delete;
    TDepthScope& operator=(const TDepthScope&) = delete;

private:
    int32_t& FDepth;
};

} // namespace

void TDVTableInplaceDVData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw)
{
    if (Width != FAreaWidth || Height != FAreaHeight) {
        FAreaWidth = Width;
        FAreaHeight = Height;
        FAreaResized = true;
    }
    TDVEditDVData::SetDocumentAreaSize(Width, Height, Redraw);
}

TDVTableInplaceEdit::TDVTableInplaceEdit(TCustomDocViewEdit* AHost, TDVTableItemInfo* ATable,
                                         TDVTableCellData* ACell, int32_t ARow, int32_t ACol)
    : TDocViewEdit(AHost,
                   [](TCustomDocView& Owner) { return std::make_unique<TDVTableInplaceDVData>(&Owner); }),
      FHost(AHost), FTable(ATable), FCell(ACell), FRow(ARow), FCol(ACol)
{
    SetVisible(false);
    SetBorderStyle(bsNone);
    SetWheelStep(0);
    SetVScrollVisible(false);
    SetHScrollVisible(false);
    // Arrows that find no place in the cell leave it; the directions are the table's.
    OnCaretGetOut = [this](TCustomDocViewEdit*, TDVGetOutDirection Direction) {
        PostMove(static_cast<int32_t>(Direction));
    };
}

TDVTableInplaceEdit::~TDVTableInplaceEdit()
{
    // A replay cut short by the close leaves the host as it was.
    if (FReplaying && FHost)
        FHost->SetReadOnly(FSavedHostReadOnly);
}

void TDVTableInplaceEdit::RememberClick()
{
    FClickTime = GetMessageTime();
    FClickPending = true;
}

bool TDVTableInplaceEdit::CompletesDoubleClick()
{
    if (!FClickPending)
        return false;
    FClickPending = false;
    return GetMessageTime() - FClickTime <= GetDoubleClickTime();
}

void TDVTableInplaceEdit::Detach()
{
    FTable = nullptr;
    FCell = nullptr;
    OnCaretGetOut = nullptr;
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TDVTableInplaceEdit::LoadCell()
{
    TDVEditDVData& Own = *EditData();
    FCell->MoveItemsTo(Own);
    FCell->EditedBy = &Own;
    const int32_t Padding = FTable->CellPadding;
    LeftMargin = RightMargin = TopMargin = BottomMargin = Padding;
}

void TDVTableInplaceEdit::StoreCell()
{
    if (!FCell)
        return;
    // Cells edited in the tables of this cell give their items back first: their editors are this
    // editor's children and go with it.
    TDVEditDVData& Own = *EditData();
    for (int32_t i = 0; i < Own.ItemCount(); ++i)
        if (auto* Nested = dynamic_cast<TDVTableItemInfo*>(Own.GetItem(i)))
            Nested->DropInplaceEditor();
    FCell->EditedBy = nullptr;
    FCell->TakeItemsFrom(Own);
}

void TDVTableInplaceEdit::SetSelectedLook(bool Selected, TColor SelColor)
{
    if (Selected == FSelectedLook)
        return;
    FSelectedLook = Selected;
    if (Selected) {
        FSavedColor = Color();
        SetColor(SelColor);
    } else {
        SetColor(FSavedColor);
    }
    Invalidate();
}

void TDVTableInplaceEdit::PostMove(int32_t Direction)
{
    if (HandleAllocated())
        PostMessage(Handle(), WM_DVMOVECELL, static_cast<WPARAM>(Direction), 0);
}

TPoint TDVTableInplaceEdit::ToHost(int32_t X, int32_t Y) const
{
    return TPoint{X + Left(), Y + Top()};
}

void TDVTableInplaceEdit::ReplayAfterMessage(bool Redo)
{
    if (!FReplaying) {
        FSavedHostReadOnly = FHost->ReadOnly();
        FSavedReadOnly = ReadOnly();
    }
    FReplaying = true;
    // Nothing may be typed into the cell before its groups are replayed.
    FHost->SetReadOnly(true);
    SetReadOnly(true);
    PostMessage(Handle(), Redo ? WM_DVCELLREDO : WM_DVCELLUNDO, 0, 0);
}

void TDVTableInplaceEdit::RestoreReadOnly()
{
    if (!FReplaying)
        return;
    FReplaying = false;
    FHost->SetReadOnly(FSavedHostReadOnly);
    SetReadOnly(FSavedReadOnly);
}

void TDVTableInplaceEdit::FollowResizedDocument()
{
    if (InplaceData().TakeAreaResized() && FTable)
        FTable->InplaceEditorChanged();
}

void TDVTableInplaceEdit::DocumentChanged()
{
    FContentChanged = true;
    TDocViewEdit::DocumentChanged();
}

void TDVTableInplaceEdit::Change(bool ClearRedo)
{
    TDocViewEdit::Change(ClearRedo);
    // Undo and redo in the cell resize it without an edit: its document's area tells.
    if (std::exchange(FContentChanged, false) && FTable)
        FTable->InplaceEditorChanged();
    FollowResizedDocument();
    if (FHost)
        FHost->Change(ClearRedo);
}

void TDVTableInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_TAB && !Shift.Contains(ssCtrl)) {
        PostMove(Shift.Contains(ssShift) ? dvcdPrev : dvcdNext);
        Key = 0;
        return;
    }
    bool Redo = false;
    if (IsUndoOrRedoKey(Key, Shift, Redo)) {
        TDVUndoList& Own = Redo ? *EditData()->RedoList() : *EditData()->UndoList();
        if (Own.GroupCount() == 0) {
            // The host undoes its own last group, closing this editor first.
            Redo ? FHost->Redo() : FHost->Undo();
            Key = 0;
            return;
        }
    }
    TCustomDocViewEdit::KeyDown(Key, Shift);
}

void TDVTableInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomDocViewEdit::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FTable) {
        FTable->StartMouseSelectionAt(FRow, FCol);
        FMouseSelecting = true;
    }
}

void TDVTableInplaceEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomDocViewEdit::MouseMove(Shift, X, Y);
    // The selection may grow over other cells: the host's table follows the mouse.
    if (FMouseSelecting && Shift.Contains(ssLeft) && FHost->HandleAllocated())
        FHost->Perform(WM_MOUSEMOVE, MouseKeys(Shift), PointToLParam(ToHost(X, Y)));
}

void TDVTableInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    TCustomDocViewEdit::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FMouseSelecting)
        return;
    FMouseSelecting = false;
    SetMouseCapture(false);
    if (FHost->HandleAllocated())
        FHost->Perform(WM_LBUTTONUP, MouseKeys(Shift), PointToLParam(ToHost(X, Y)));
    if (FTable && FTable->HasMultiCellSelection())
        PostMessage(Handle(), WM_DVRELEASECELLEDITOR, 0, 0);
    else
        SetSelectedLook(false, clNone);
}

void TDVTableInplaceEdit::Release()
{
    if (!FTable) {
        // Released by the table already: this is the loop's turn to free it.
        delete this;
        return;
    }
    TDVTableItemInfo* Owner = FTable;
    TCustomDocViewEdit* Parent = FHost;
    Owner->DestroyInplaceEditor(true);
    if (Parent->Showing() && Parent->CanFocus())
        Parent->SetFocus();
}

void TDVTableInplaceEdit::Dispatch(TMessage& Message)
{
    // Comes from the loop only: nothing touches the editor after it is freed here.
    if (Message.Msg == WM_DVRELEASECELLEDITOR) {
        Release();
        return;
    }
    TDepthScope Depth(FDispatchDepth);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        // The editor opened under the first click of a double click: its window gets the second
        // press as a plain one.
        if (CompletesDoubleClick())
            Message.Msg = WM_LBUTTONDBLCLK;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        FClickPending = false;
        break;
    case WM_DVMOVECELL:
        if (FTable)
            FTable->MoveFromEditedCell(static_cast<TDVCellDirection>(Message.WParam));
        return;
    case WM_DVCELLUNDO:
    case WM_DVCELLREDO:
        RestoreReadOnly();
        Message.Msg == WM_DVCELLREDO ? Redo() : Undo();
        return;
    case WM_UNDO:
    case EM_UNDO:
    case EM_REDO:
    case EM_CANUNDO:
    case EM_CANREDO:
        if (FHost && FHost->HandleAllocated()) {
            Message.Result = FHost->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        break;
    default:
        break;
    }
    TCustomDocViewEdit::Dispatch(Message);
}
