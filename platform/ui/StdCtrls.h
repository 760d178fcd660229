#pragma once

// The standard controls: label, buttons, check and radio buttons, group box, edit and memo, combo box
// and list box.

#include "platform/ui/Button.h"
#include "platform/ui/ButtonControl.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/Memo.h"
#include "platform/ui/RadioButton.h"
