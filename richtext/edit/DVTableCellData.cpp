/*
 * Holds one table cell's own rich-text document and keeps it from ever being left with no items:
 * whenever it would be, a single empty text item of style 0 and paragraph 0 is added. The cell
 * takes its flags, parent document and options from its row. While an in-place editor is set in
 * EditedBy, queries about emptiness, width, height and alignment read the editor's document
 * instead, whose height includes the cell padding as margins. Content is saved as a binary "Data"
 * property, a 32-bit length followed by a DVF stream, and loading rebuilds the items from that
 * stream. Moving to undo sets FUndoHolder, which makes GetMarkers return null and makes options
 * come from the undo list's owner until TakenFromUndo clears it.
 */
#include "richtext/edit/DVTableCellData.h"

#include <algorithm>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "platform/object/Filer.h"
#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableRows.h"
#include "richtext/edit/DVTableStoreSubDVData.h"
#include "richtext/edit/DVUndoItems.h"
#include "richtext/edit/DVUndoList.h"

namespace {

inline constexpr const char* SDVCellDataInvalid = "Cell data is not valid";

} // namespace

// The parent data is null, and the row link comes from ARow; the empty item makes a new cell valid
// from the start.
TDVTableCellData::TDVTableCellData(TDVTableRow* ARow) : TDVItemFormattedData(nullptr), FRow(ARow)
{
    AddTextItem("", 0, 0);
}

TDVTableCellData::~TDVTableCellData()
{
    Clear();
}

TDVTableItemInfo* TDVTableCellData::Table() const
{
    // Null for a cell with no row, or whose row has no rows collection.
    return FRow && FRow->Rows() ? FRow->Rows()->Table() : nullptr;
}

void TDVTableCellData::MovingToUndo(TDVUndoInfo& Holder)
{
    // Items are told their own indices before the holder is set.
    NotifyItemsMovingToUndo();
    FUndoHolder = &Holder;
}

void TDVTableCellData::TakenFromUndo()
{
    // The holder is cleared before re-registration, because GetMarkers returns null while a holder
    // is set.
    FUndoHolder = nullptr;
    NotifyItemsInsertedAgain();
}

void TDVTableCellData::NotifyItemsMovingToUndo()
{
    for (int32_t i = 0; i < ItemCount(); ++i)
        GetItem(i)->MovingToUndoList(i, this);
}

void TDVTableCellData::NotifyItemsInsertedAgain()
{
    NotifyItemsInserting(this, false);
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomDVItemInfo* Item = GetItem(i);
        Item->Inserted(this, i);
        if (dynamic_cast<TDVMarkerItemInfo*>(Item))
            RegisterMarker(i);
    }
}

// With IncludeSize the best sizes are split among the parts: BestWidth 300 with DivColCount 3
// gives 100. A count of 0 or less counts as 1.
void TDVTableCellData::AssignAttributes(const TDVTableCellData& Source, bool IncludeSize, int32_t DivColCount,
                                        int32_t DivRowCount)
{
    Color = Source.Color;
    BorderColor = Source.BorderColor;
    BorderLightColor = Source.BorderLightColor;
    FVisibleBorders.Assign(&Source.FVisibleBorders);
    VAlign = Source.VAlign;
    if (IncludeSize) {
        BestWidth = Source.BestWidth / std::max(DivColCount, 1);
        BestHeight = Source.BestHeight / std::max(DivRowCount, 1);
    }
}

bool TDVTableCellData::IsEmptyCell(bool IgnoreStyle) const
{
    // While edited, the editor's items are the live content.
    const TCustomDVData& Items = EditedBy ? static_cast<const TCustomDVData&>(*EditedBy) : *this;
    if (Items.ItemCount() > 1)
        return false;
    if (Items.ItemCount() == 0)
        return true;
    const TCustomDVItemInfo* Item = Items.GetItem(0);
    // An item with a negative style number, or any text, makes the cell non-empty.
    if (Item->StyleNo < 0 || !Items.GetItemText(0).empty())
        return false;
    // When IgnoreStyle is true, the lone item must also have style 0 and paragraph 0. When it is
    // false, any text style counts as empty.
    return !IgnoreStyle || (Item->StyleNo == 0 && Item->ParaNo == 0);
}

void TDVTableCellData::MakeEmpty()
{
    // Restores the rule that a cell always holds at least one item.
    Clear();
    AddTextItem("", 0, 0);
}

namespace {

// All items of Source move to the emptied Target exactly as they are: the undo records of a cell
// editor name items by their places, so nothing may be added on the way (an empty text item after a
// marker that ends its paragraph, as appending would add).
void MoveAllItems(TCustomDVData& Source, TCustomDVData& Target)
{
    Target.Clear();
    // If taking over the items as they were read fails, the items are appended instead.
    if (!Target.TakeOverItemsAsRead(Source))
        Target.AppendFrom(&Source);
}

// Tables among the items answer to their new document.
void ReattachTables(TCustomDVData& Data)
{
    for (int32_t i = 0; i < Data.ItemCount(); ++i)
        if (auto* Nested = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(i))) {
            std::string Text;
            // The text that Inserting fills in is discarded.
            Nested->Inserting(&Data, Text, true);
        }
}

} // namespace

void TDVTableCellData::MoveItemsTo(TCustomDVData& Target)
{
    // Unlike TakeItemsFrom, no empty item is added to either side here.
    MoveAllItems(*this, Target);
    ReattachTables(Target);
}

void TDVTableCellData::TakeItemsFrom(TCustomDVData& Source)
{
    MoveAllItems(Source, *this);
    // The source may have had no items, and a cell must still hold one.
    if (ItemCount() == 0)
        AddTextItem("", 0, 0);
    ReattachTables(*this);
}

int32_t TDVTableCellData::GetCellMinWidth(const TDVScreenAndDevice* sad, TCanvas& Canvas)
{
    // While edited, the items are in the editor's document (whose margins are the padding).
    if (EditedBy) {
        const int32_t Width = EditedBy->ItemCount() > 0
                                  ? EditedBy->GetMinWidthOfParas(0, EditedBy->ItemCount() - 1, sad, Canvas)
                                  : 0;
        // A measured width of 0 is raised to 10, so the column keeps some width.
        return Width == 0 ? 10 : Width;
    }
    if (ItemCount() == 0)
        return 0;
    // The width of a lone empty text item is just its paragraph's indents. For example, left 5,
    // right 5 and first 10 give 20, which is then scaled to the device when sad is given. An
    // out-of-range paragraph gives 0.
    if (ItemCount() == 1 && GetItemStyle(0) >= 0 && GetItemText(0).empty()) {
        TDVStyle* Style = GetDVStyle();
        if (!Style || GetItemPara(0) < 0 || GetItemPara(0) >= Style->ParaStyles()->Count())
            return 0;
        const TParaInfo* Para = Style->ParaStyles()->Items(GetItemPara(0));
        const int32_t Indents = Para->LeftIndent() + Para->RightIndent() + Para->FirstIndent();
        return sad ? ScaleToDeviceX(Indents, *sad) : Indents;
    }
    const int32_t Width = GetMinWidthOfParas(0, ItemCount() - 1, sad, Canvas);
    return Width == 0 ? 10 : Width;
}

int32_t TDVTableCellData::GetCellHeight() const
{
    if (EditedBy) {
        const TDVTableItemInfo* Owner = Table();
        const int32_t Padding = Owner ? Owner->CellPadding : 0;
        // The padding is taken off both sides. For example, an editor height of 50 with padding 4
        // gives 42, which wins over a BestHeight of 30.
        return std::max(EditedBy->DocumentHeight - 2 * Padding, BestHeight);
    }
    return std::max(DocumentHeight, BestHeight);
}

TControl* TDVTableCellData::GetOwnInplaceEditor()
{
    TDVTableItemInfo* Owner = Table();
    // Returns null unless the cell is both in a table and being edited.
    return Owner && EditedBy ? Owner->InplaceEditorControl() : nullptr;
}

void TDVTableCellData::CloseOwnInplaceEditor()
{
    if (TDVTableItemInfo* Owner = Table(); Owner && EditedBy)
        Owner->DestroyInplaceEditor(true);
}

void TDVTableCellData::GetOwnerLocation(int32_t& ItemNo, TObject*& Locator)
{
    ItemNo = -1;
    Locator = nullptr;
    TDVTableItemInfo* Owner = Table();
    int32_t Row = -1, Col = -1;
    // ItemNo stays -1 and Locator stays null when the cell cannot be found in a hosted table.
    if (!Owner || !Owner->HostData() || !Owner->FindCell(this, Row, Col))
        return;
    ItemNo = Owner->HostData()->GetItemNo(Owner);
    // A new row and column locator is allocated on each successful call.
    Locator = new TDVTableStoreSubDVData(Row, Col);
}

TCustomDVItemInfo* TDVTableCellData::GetOwnerItem()
{
    return Table();
}

TDVEditDVData* TDVTableCellData::Edit(bool Forced)
{
    return TDVTableItemInfo::EditCellOnDemand(*this, Forced);
}

void TDVTableCellData::FormatForWidth(int32_t ContentWidth, TCanvas& Canvas)
{
    // Negative widths are clamped to 0. The width is stored even while edited, so that it is ready
    // after editing ends.
    FFormatWidth = std::max(ContentWidth, 0);
    // The editor formats the items it holds when it is placed.
    if (EditedBy)
        return;
    FormatDocument(false, true, false, false, &Canvas);
}

int32_t TDVTableCellData::VAlignOffset(TDVCellVAlign Alignment, int32_t CellPadding) const
{
    // For example, a Height of 100 with padding 5 gives a Space of 90. With a content of 40,
    // middle gives 25 and bottom gives 50.
    const int32_t Space = Height - 2 * CellPadding;
    // An editor's document height includes its margins, which are the padding.
    const int32_t Content = EditedBy ? EditedBy->DocumentHeight - 2 * CellPadding : DocumentHeight;
    return VAlignedOffset(Alignment, Space, Content);
}

// The result is negative when the content is taller than the space. Top and any other alignment
// give 0.
int32_t VAlignedOffset(TDVCellVAlign Alignment, int32_t Space, int32_t Content)
{
    switch (Alignment) {
    case dvcMiddle:
        return (Space - Content) / 2;
    case dvcBottom:
        return Space - Content;
    default:
        return 0;
    }
}

TCustomDVData* TDVTableCellData::GetParentData()
{
    return FRow ? FRow->GetParentData() : nullptr;
}

TDVDataFlags TDVTableCellData::GetFlags()
{
    // A cell with no row uses fixed default flags.
    return FRow ? FRow->Flags : TDVDataFlags(dvflTrimWrapSpaces | dvflNoClipping);
}

TDVOptions TDVTableCellData::GetOptions()
{
    TCustomDVData* Parent = GetParentData();
    // A cell held in undo has no row parent, so the owner of the undo list stands in for it.
    if (!Parent && FUndoHolder && FUndoHolder->OwnerList)
        Parent = FUndoHolder->OwnerList->Owner();
    // The parent's options are used without dvoClientTextWidth, and an empty set is used when no
    // parent is found.
    return Parent ? Parent->GetOptions() - dvoClientTextWidth : TDVOptions{};
}

TDVMarkerList* TDVTableCellData::GetMarkers(bool AllowCreate)
{
    // No markers are returned while the cell is in undo or detached.
    if (FUndoHolder || !GetParentData())
        return nullptr;
    return inherited::GetMarkers(AllowCreate);
}

TCustomDVData* TDVTableCellData::GetEditedData()
{
    return EditedBy ? static_cast<TCustomDVData*>(EditedBy) : this;
}

TPoint TDVTableCellData::GetOriginPoint()
{
    TDVTableItemInfo* Owner = Table();
    if (!Owner)
        return {};
    auto* Host = dynamic_cast<TCustomDVFormattedData*>(Owner->Rows().MainDVData);
    if (!Host)
        return {};
    // The table's one piece as the host last laid it out: while the host is being formatted (a cell
    // formatted from the table's layout) its pieces are not all there.
    const int32_t ItemNo = Host->GetItemNo(Owner);
    const int32_t DrawNo = Owner->DrawItemNo;
    if (ItemNo < 0 || DrawNo < 0 || DrawNo >= Host->DrawItems.Count() || !Host->DrawItems[DrawNo] ||
        Host->DrawItems[DrawNo]->ItemNo != ItemNo)
        return {};
    // The row index is found by a linear search. If the row is not found, RowNo ends equal to
    // RowCount.
    int32_t RowNo = 0;
    while (RowNo < Owner->RowCount() && Owner->Rows().GetRow(RowNo) != FRow)
        ++RowNo;
    // The origin is the host's origin, plus the table's drawn position, plus the cell offset and
    // padding. Y also adds the vertical alignment offset.
    TPoint Origin = Host->GetOriginPoint();
    const int32_t Padding = Owner->CellPadding;
    Origin.X += Host->DrawItems[DrawNo]->Left + Left + Padding;
    Origin.Y += Host->DrawItems[DrawNo]->Top + Top + Padding +
                VAlignOffset(Owner->CellVAlignInUse(*this, RowNo), Padding);
    return Origin;
}

void TDVTableCellData::DeclareProperties(TProperties<TDVTableCellData>& P)
{
    // The cell content itself is not listed here and goes through DefineProperties as "Data".
    P.Integer("Color", &TDVTableCellData::Color).Type("TColor").Default(clNone);
    P.Integer("BorderColor", &TDVTableCellData::BorderColor).Type("TColor").Default(clNone);
    P.Integer("BorderLightColor", &TDVTableCellData::BorderLightColor).Type("TColor").Default(clNone);
    P.Integer("BestWidth", &TDVTableCellData::BestWidth).Default(0);
    P.Integer("BestHeight", &TDVTableCellData::BestHeight).Default(0);
    P.Object("VisibleBorders", &TDVTableCellData::VisibleBorders);
    P.Enumeration("VAlign", &TDVTableCellData::VAlign, &TDVTableCellData::VAlign, DVCellVAlignNames)
        .Default(dvcVDefault);
}

void TDVTableCellData::DefineProperties(TFiler& Filer)
{
    inherited::DefineProperties(Filer);
    // Data is only written when the cell is not empty under IsEmptyCell(true).
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); },
        !IsEmptyCell(true));
}

void TDVTableCellData::ReadData(TStream& Stream)
{
    // The value is outside input: its length word must match what follows it.
    if (Stream.Size() < 4)
        throw EReadError(SDVCellDataInvalid);
    const uint32_t Length = Stream.ReadUInt32();
    if (static_cast<int64_t>(Length) != Stream.Size() - 4)
        throw EReadError(SDVCellDataInvalid);
    TMemoryStream Dvf(Stream.ReadString(Length));
    LoadContent(Dvf);
}

void TDVTableCellData::LoadContent(TStream& Dvf)
{
    // Loading replaces all current items, and an EReadError is thrown when the DVF cannot be
    // inserted.
    Clear();
    TDVFInsertResult Result;
    if (!InsertDVFFromStream(*this, Dvf, Result, false))
        throw EReadError(SDVCellDataInvalid);
    if (ItemCount() == 0)
        AddTextItem("", 0, 0);
}

void TDVTableCellData::CopyContentFrom(TDVTableCellData& Source)
{
    // The content is copied by saving the source to DVF and loading it back.
    LoadSavedContent(Source.SavedContent());
}

std::string TDVTableCellData::SavedContent()
{
    TMemoryStream Dvf;
    if (!SaveDVFToStream(*this, Dvf))
        throw EWriteError(SDVCellDataInvalid);
    return Dvf.Bytes();
}

void TDVTableCellData::LoadSavedContent(const std::string& Dvf)
{
    TMemoryStream Stream(Dvf);
    LoadContent(Stream);
}

void TDVTableCellData::WriteData(TStream& Stream)
{
    const std::string Dvf = SavedContent();
    // Writes the 4-byte length prefix that ReadData checks against the stream size.
    Stream.WriteUInt32(static_cast<uint32_t>(Dvf.size()));
    Stream.WriteString(Dvf);
}
