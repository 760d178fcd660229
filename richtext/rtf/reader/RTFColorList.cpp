/*
 * Bounds-checked colour lookup; an index out of range goes to RTFListIndexError.
 */
#include "richtext/rtf/reader/RTFColorList.h"

TColor TDVRTFColorList::Items(int32_t Index) const
{
    if (!IsValidIndex(Index))
        RTFListIndexError(Index);
    return FItems[static_cast<size_t>(Index)];
}
