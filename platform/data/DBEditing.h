#pragma once

#include <cstdint>

#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/ui/StdCtrls.h"

// What the field-bound edit and memo do alike when the user types or leaves them.
namespace DBEditing {

// The characters that change an edit's text: Backspace, Ctrl+V, Ctrl+X and the printable ones.
bool ChangesEditText(uint8_t Code);
// Typing a character the field cannot hold beeps and types nothing (Key becomes 0).
void RefuseInvalidChar(const TField* Field, char& Key);
// Delete and Shift+Insert (paste) change the text without typing a character.
bool DeletesText(uint16_t Key, TShiftState Shift);
// Leaving an edit writes its change into the record. When the field refuses the value, the focus
// stays on the edit, with the value selected when SelectRefused, so it stays in front of the user.
void UpdateRecordOnExit(TCustomEdit& Edit, TFieldDataLink& Link, bool SelectRefused);

} // namespace DBEditing
