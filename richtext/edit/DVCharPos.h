#pragma once

#include <cstdint>

#include "platform/object/Collection.h"

// One caret stop of the screen line that holds the caret: where the caret may rest, in document
// pixels, and which position of which piece it stands for.
class TDVCharPos : public TCollectionItem {
    QVX_CLASS(TDVCharPos, TCollectionItem)
public:
    explicit TDVCharPos(TCollection* Collection) : TCollectionItem(Collection) {}

    int32_t X = 0;
    int32_t DrawItemNo = -1;
    // Text: 1 before the first character, n + 1 after the n-th; a non-text item: 0 before, 1 after.
    int32_t Offset = -1;
    // The caret is drawn at X + Adjust - 1.
    int32_t Adjust = 0;

    // Copies X, DrawItemNo and Offset (Adjust stays).
    void Assign(TPersistent* Source) override;
};

// The caret stops of one screen line, left to right.
class TDVCharPosCollection : public TCollection {
    QVX_CLASS(TDVCharPosCollection, TCollection)
public:
    TDVCharPosCollection() : TCollection(TDVCharPos::StaticClass()) {}

    TDVCharPos* Add() { return static_cast<TDVCharPos*>(TCollection::Add()); }
    TDVCharPos* Items(int32_t Index) const { return static_cast<TDVCharPos*>(TCollection::Items(Index)); }
    TDVCharPos* operator[](int32_t Index) const { return Items(Index); }
};
