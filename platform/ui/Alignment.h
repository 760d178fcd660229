#pragma once

#include "platform/object/Object.h"

// How a control places its text: left, right or centred.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Check and radio buttons put their text left or right of the box.
using TLeftRight = TAlignment;
inline const TEnumNames<TAlignment> AlignmentNames{"TAlignment",
                                                   {"taLeftJustify", "taRightJustify", "taCenter"}};
