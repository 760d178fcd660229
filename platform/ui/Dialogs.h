#pragma once

// The common dialogs: open and save file, print, font and colour.

#include "platform/ui/ColorDialog.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/PrintDialog.h"
