#pragma once

// Buttons with pictures: the bitmap button (a push button with a glyph and a kind that sets its
// caption and modal result) and the speed button (a window-less tool button that can stay down,
// alone or as one of a group).

#include "platform/ui/BitBtn.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StdCtrls.h"
