/*
 * Raises the owned lists' index error and finds the first entry of a numbered table that holds a
 * given number.
 */
#include "richtext/rtf/reader/RTFOwnedList.h"

#include "platform/base/Exception.h"
#include "platform/base/List.h"

void RTFListIndexError(int32_t Index)
{
    TList::Error(ResourceStrings::SListIndexError, Index);
}

int32_t TDVRTFNumberIndex::Find(int32_t Number, int32_t LastIndex, int32_t LastNumber) const
{
    const auto found = FFirst.find(Number);
    // Finalize uses emplace, which never replaces a key, so a hit is always the earliest finalized
    // entry with that number and wins over the last entry.
    if (found != FFirst.end())
        return found->second;
    // The last entry is never in the map because its number may still change, so it is compared
    // directly; an empty table passes LastIndex -1 and gets -1.
    return LastIndex >= 0 && LastNumber == Number ? LastIndex : -1;
}
