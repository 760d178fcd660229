#pragma once

// Page controls with their tab sheets, and the status bar.

#include "platform/ui/PageControl.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabSheet.h"
