/*
 * Makes the area vector on first use and gives erase and insert over raw pointers, working on
 * offsets because the vector's change moves the areas those pointers address.
 */
#include "richtext/core/DVJumpList.h"

std::vector<TDVJumpInfo>& TDVJumpList::Areas()
{
    if (!FAreas)
        FAreas = std::make_unique<std::vector<TDVJumpInfo>>();
    return *FAreas;
}

TDVJumpList::iterator TDVJumpList::erase(const_iterator First, const_iterator Last)
{
    const ptrdiff_t At = First - begin();
    if (First != Last)
        FAreas->erase(FAreas->begin() + At, FAreas->begin() + (Last - begin()));
    return begin() + At;
}

TDVJumpList::iterator TDVJumpList::insert(const_iterator Position, const_iterator First, const_iterator Last)
{
    // On an empty list with no storage yet, Position and begin() are both null, so At is 0.
    const ptrdiff_t At = Position - begin();
    if (First != Last)
        Areas().insert(Areas().begin() + At, First, Last);
    return begin() + At;
}
