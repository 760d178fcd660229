#pragma once

#include <memory>

class TBitmap;
class TControl;

// A picture of a control of its size, for printing control items: push buttons, edit boxes and
// memos are drawn from their properties (a password box masked), a panel with its children, any
// other control paints itself.
std::unique_ptr<TBitmap> DrawControlToBitmap(TControl& Control);
