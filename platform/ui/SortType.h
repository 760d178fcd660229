#pragma once

#include "platform/object/Object.h"

// How a list view or a tree keeps its items sorted: not at all, by their data, by their text, or
// by both.
enum TSortType { stNone, stData, stText, stBoth };
inline const TEnumNames<TSortType> SortTypeNames{"TSortType", {"stNone", "stData", "stText", "stBoth"}};
