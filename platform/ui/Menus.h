#pragma once

// Menus: items, the main menu of a form, pop-up menus, shortcuts and accelerators.

#include "platform/ui/Hotkey.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ShortCut.h"
