/*
 * Links a document owned by an item to the list that owns it. Parent and flags come from that
 * list, and root lookups go up the parent chain. Rectangles to show are handed to the formatted
 * root after being shifted by where this document lies.
 */
#include "richtext/core/ItemFormattedData.h"

#include "richtext/support/DocViewError.h"

TDVItemFormattedData::~TDVItemFormattedData()
{
    Clear();
}

TCustomDVData* TDVItemFormattedData::GetParentData()
{
    return FOwner ? FOwner->GetParentData() : nullptr;
}

TCustomDVData* TDVItemFormattedData::GetHostParentData()
{
    return GetParentData();
}

TCustomDVData* TDVItemFormattedData::GetRootData()
{
    TCustomDVData* Parent = GetParentData();
    // A document whose owner list names no parent document is its own root.
    return Parent ? Parent->GetRootData() : this;
}

TCustomDVData* TDVItemFormattedData::GetHostRootData()
{
    TCustomDVData* Parent = GetParentData();
    return Parent ? Parent->GetHostRootData() : this;
}

TDVDataFlags TDVItemFormattedData::GetFlags()
{
    return FOwner ? FOwner->Flags : 0;
}

void TDVItemFormattedData::SetFlags(TDVDataFlags Value)
{
    throw EDocViewError(ResourceStrings::SDVItemDataSetFlags);
}

void TDVItemFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    TCustomDVFormattedData* Root = GetFormattedRoot();
    // There is nothing to scroll when there is no formatted root or when this document is the root
    // itself.
    if (!Root || Root == this)
        return;
    // The origin turns coordinates local to this document into the root's coordinates.
    const TPoint Origin = GetOriginPoint();
    Root->ShowRectangle(Left + Origin.X, Top + Origin.Y, Width, Height);
}
