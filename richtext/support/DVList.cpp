#include "richtext/support/DVList.h"

TDVList::~TDVList()
{
    Clear();
}

void TDVList::Clear()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TObject* item = Items(i);
        TList::SetItem(i, nullptr);
        delete item;
    }
    TList::Clear();
}

void TDVList::Delete(int32_t Index)
{
    TObject* item = Items(Index);
    // The entry goes first, so the object's destructor never sees itself in the list.
    TList::Delete(Index);
    delete item;
}

TDVIntegerList::TDVIntegerList(int32_t Count, int32_t Value)
{
    Fill(Value, Count);
}

TDVIntegerList::TDVIntegerList(const TDVIntegerList& Source) : TList()
{
    Assign(Source);
}

void TDVIntegerList::Assign(const TDVIntegerList& Source)
{
    if (&Source == this)
        return;
    Clear();
    SetCapacity(Source.Count());
    for (int32_t i = 0; i < Source.Count(); ++i)
        Add(Source.Items(i));
}

void TDVIntegerList::Fill(int32_t Value, int32_t Count)
{
    Clear();
    if (Count <= 0)
        return;
    SetCapacity(Count);
    for (int32_t i = 0; i < Count; ++i)
        Add(Value);
}

int32_t TDVIntegerList::AddUnique(int32_t Value)
{
    int32_t index = IndexOf(Value);
    return index >= 0 ? index : Add(Value);
}

void TDVIntegerList::SortAscending()
{
    // Compared rather than subtracted: A - B overflows for values far apart and would misorder them.
    Sort([](void* A, void* B) {
        int32_t x = FromPointer(A), y = FromPointer(B);
        return (x > y) - (x < y);
    });
}

int32_t TDVColorList::AddUniqueColor(TColor Color)
{
    if (Color == clNone)
        return -1;
    return AddUnique(Color);
}
