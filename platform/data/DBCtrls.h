#pragma once

// The data-aware controls: each shows one field of the current record of its data source's data
// set, follows the data set as it scrolls, opens and closes, and writes what the user changed back
// into the record when the record is updated (posted, or the control is left). Typing starts an
// edit of the data set when the data source allows it (AutoEdit); while the field cannot be edited
// the control takes no typing.

#include "platform/data/DBEdit.h"
#include "platform/data/DBLookupComboBox.h"
#include "platform/data/DBMemo.h"
#include "platform/data/DBText.h"
