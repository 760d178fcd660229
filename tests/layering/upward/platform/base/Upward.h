#pragma once
// A base header that reaches up into the window layer: the check must refuse it.
#include "platform/ui/Controls.h"
