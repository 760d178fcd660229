#pragma once

// Panels, pictures, splitters and the scroll box.

#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StdCtrls.h"
