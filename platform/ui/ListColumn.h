/*
 * Declares TListColumn, one report column with a caption, width, alignment and optional width
 * limits, and TListColumns, the collection a TListView owns and through which column changes reach
 * that view; TListView is a friend so it can reach the column's fields directly.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Collection.h"
#include "platform/ui/Alignment.h"

class TListView;

// A column of a list view in report style: its caption, width and alignment.
class TListColumn : public TCollectionItem {
    QVX_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* Collection);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    int32_t Width() const;
    void SetWidth(int32_t Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int32_t MinWidth() const { return FMinWidth; }
    void SetMinWidth(int32_t Value);
    int32_t MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int32_t Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TListColumn>& P);

protected:
    std::string GetDisplayName() override;

private:
    std::string FCaption;
    // Matches the Width property's default of 50.
    int32_t FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    // Zero in either limit means the width is not clamped on that side.
    int32_t FMinWidth = 0;
    int32_t FMaxWidth = 0;

    friend class TListView;
};

class TListColumns : public TCollection {
    QVX_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TListView* Owner);
    // The static casts rely on the collection being created with TListColumn::StaticClass() as its
    // item class.
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* Items(int32_t Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
    TListColumn* operator[](int32_t Index) const { return Items(Index); }
    TListView* Owner() const { return FOwner; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TListView* FOwner;
};
