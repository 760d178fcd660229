/*
 * Implements report-view columns and their collection: each setter stores its value and calls
 * Changed, and the collection's Update passes any change to the owning TListView through
 * UpdateColumns. Width prefers the width the view currently shows, so a column resized on screen
 * reports its shown size. A non-zero MinWidth or MaxWidth clamps later SetWidth calls, and zero
 * means no limit.
 */
#include "platform/ui/ListColumn.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/ui/ListView.h"

// ----- TListColumn -----

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

void TListColumn::SetCaption(const std::string& Value)
{
    FCaption = Value;
    Changed(false);
}

int32_t TListColumn::Width() const
{
    // A negative answer from the view falls back to the stored width.
    if (auto* columns = dynamic_cast<TListColumns*>(Collection()))
        if (const int32_t shown = columns->Owner()->ShownColumnWidth(Index()); shown >= 0)
            return shown;
    return FWidth;
}

void TListColumn::SetWidth(int32_t Value)
{
    // Example: with MinWidth 40 and MaxWidth 100, SetWidth(20) stores 40 and SetWidth(150) stores
    // 100; if the minimum exceeds the maximum, the maximum wins because it is applied last.
    if (FMinWidth > 0)
        Value = std::max(Value, FMinWidth);
    if (FMaxWidth > 0)
        Value = std::min(Value, FMaxWidth);
    FWidth = Value;
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Changed(false);
}

void TListColumn::SetMinWidth(int32_t Value)
{
    // Negative limits become 0 (off); the current width is moved only when it falls outside the
    // new limit.
    FMinWidth = std::max(0, Value);
    if (FMinWidth > 0 && FWidth < FMinWidth)
        SetWidth(FMinWidth);
}

void TListColumn::SetMaxWidth(int32_t Value)
{
    FMaxWidth = std::max(0, Value);
    if (FMaxWidth > 0 && FWidth > FMaxWidth)
        SetWidth(FMaxWidth);
}

void TListColumn::Assign(TPersistent* Source)
{
    if (auto* column = dynamic_cast<TListColumn*>(Source)) {
        FCaption = column->FCaption;
        // Width() rather than FWidth, so the copy takes the width the source's view currently
        // shows.
        FWidth = column->Width();
        FAlignment = column->FAlignment;
        FMinWidth = column->FMinWidth;
        FMaxWidth = column->FMaxWidth;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

std::string TListColumn::GetDisplayName()
{
    return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

void TListColumn::DeclareProperties(TProperties<TListColumn>& P)
{
    P.Enumeration("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.String("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    P.Integer("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth).Default(0);
    P.Integer("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth).Default(0);
    P.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

TListColumns::TListColumns(TListView* Owner) : TCollection(TListColumn::StaticClass(), Owner), FOwner(Owner)
{
}

void TListColumns::Update(TCollectionItem* Item)
{
    FOwner->UpdateColumns();
}
