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
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/edit/DVTableRows.h"

namespace {

inline constexpr const char* SDVCellDataInvalid = "Cell data is not valid";

} // namespace

TDVTableCellData::TDVTableCellData(TDVTableRow* ARow)
    : TDVItemFormattedData(nullptr), FRow(ARow), FVisibleBorders(std::make_unique<TDVBooleanRect>(true))
{
    AddTextItem("", 0, 0);
}

TDVTableCellData::~TDVTableCellData()
{
    Clear();
}

TDVTableItemInfo* TDVTableCellData::Table() const
{
    return FRow && FRow->Rows() ? FRow->Rows()->Table() : nullptr;
}

void TDVTableCellData::AssignAttributes(const TDVTableCellData& Source, bool IncludeSize, int32_t DivColCount,
                                        int32_t DivRowCount)
{
    Color = Source.Color;
    BorderColor = Source.BorderColor;
    BorderLightColor = Source.BorderLightColor;
    FVisibleBorders->Assign(Source.FVisibleBorders.get());
    VAlign = Source.VAlign;
    if (IncludeSize) {
        BestWidth = Source.BestWidth / std::max(DivColCount, 1);
        BestHeight = Source.BestHeight / std::max(DivRowCount, 1);
    }
}

bool TDVTableCellData::IsEmptyCell(bool IgnoreStyle) const
{
    if (ItemCount() > 1)
        return false;
    if (ItemCount() == 0)
        return true;
    const TCustomDVItemInfo* Item = GetItem(0);
    if (Item->StyleNo < 0 || !GetItemText(0).empty())
        return false;
    return !IgnoreStyle || (Item->StyleNo == 0 && Item->ParaNo == 0);
}

void TDVTableCellData::MakeEmpty()
{
    Clear();
    AddTextItem("", 0, 0);
}

int32_t TDVTableCellData::GetCellMinWidth(const TDVScreenAndDevice* sad, TCanvas& Canvas)
{
    if (ItemCount() == 0)
        return 0;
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
    return std::max(DocumentHeight, BestHeight);
}

void TDVTableCellData::FormatForWidth(int32_t ContentWidth, TCanvas& Canvas)
{
    FFormatWidth = std::max(ContentWidth, 0);
    FormatDocument(false, true, false, false, &Canvas);
}

int32_t TDVTableCellData::VAlignOffset(TDVCellVAlign Alignment, int32_t CellPadding) const
{
    const int32_t Space = Height - 2 * CellPadding;
    switch (Alignment) {
    case dvcMiddle:
        return (Space - DocumentHeight) / 2;
    case dvcBottom:
        return Space - DocumentHeight;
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
    return FRow ? FRow->Flags : TDVDataFlags(dvflTrimWrapSpaces | dvflNoClipping);
}

TDVOptions TDVTableCellData::GetOptions()
{
    TCustomDVData* Parent = GetParentData();
    return Parent ? Parent->GetOptions() - dvoClientTextWidth : TDVOptions{};
}

TPoint TDVTableCellData::GetOriginPoint()
{
    TDVTableItemInfo* Owner = Table();
    if (!Owner)
        return {};
    auto* Host = dynamic_cast<TCustomDVFormattedData*>(Owner->Rows().MainDVData);
    if (!Host)
        return {};
    const int32_t DrawNo = Host->GetItemFirstDrawItem(Host->GetItemNo(Owner));
    if (DrawNo < 0)
        return {};
    int32_t RowNo = 0;
    while (RowNo < Owner->RowCount() && Owner->Rows().GetRow(RowNo) != FRow)
        ++RowNo;
    TPoint Origin = Host->GetOriginPoint();
    const int32_t Padding = Owner->CellPadding;
    Origin.X += Host->DrawItems[DrawNo]->Left + Left + Padding;
    Origin.Y += Host->DrawItems[DrawNo]->Top + Top + Padding +
                VAlignOffset(Owner->CellVAlignInUse(*this, RowNo), Padding);
    return Origin;
}

void TDVTableCellData::DeclareProperties(TProperties<TDVTableCellData>& P)
{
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
    Clear();
    TDVFInsertResult Result;
    if (!InsertDVFFromStream(*this, Dvf, Result, false))
        throw EReadError(SDVCellDataInvalid);
    if (ItemCount() == 0)
        AddTextItem("", 0, 0);
}

void TDVTableCellData::WriteData(TStream& Stream)
{
    TMemoryStream Dvf;
    if (!SaveDVFToStream(*this, Dvf))
        throw EWriteError(SDVCellDataInvalid);
    Stream.WriteUInt32(static_cast<uint32_t>(Dvf.Bytes().size()));
    Stream.WriteString(Dvf.Bytes());
}
