#pragma once

#include <string>

#include "platform/object/Object.h"

class TComponent;
class TMenuItem;

// Menu items of the windows built in code: owned by the window, under their component names, so that
// FindComponent finds them. Items whose feature is not there yet are made disabled.
TMenuItem* MenuItem(TComponent* Owner, const std::string& Name, const std::string& Caption,
                    TNotifyEvent OnClick = nullptr, bool Enabled = true);
// A separator line without a name.
TMenuItem* Separator(TComponent* Owner);
