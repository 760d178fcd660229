/*
 * Stateless helpers that the field-bound edit and memo call from their key and exit handlers. Only
 * UpdateRecordOnExit touches the data link.
 */
#include "platform/data/DBEditing.h"

#include "platform/ui/Window.h"

namespace DBEditing {

bool ChangesEditText(uint8_t Code)
{
    return Code == 8 || Code == 22 || Code == 24 || Code >= 32;
}

void RefuseInvalidChar(const TField* Field, char& Key)
{
    if (static_cast<uint8_t>(Key) >= 32 && Field && !Field->IsValidChar(Key)) {
        MessageBeep(0);
        Key = 0;
    }
}

bool DeletesText(uint16_t Key, TShiftState Shift)
{
    return Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift));
}

void UpdateRecordOnExit(TCustomEdit& Edit, TFieldDataLink& Link, bool SelectRefused)
{
    try {
        Link.UpdateRecord();
    } catch (...) {
        if (SelectRefused)
            Edit.SelectAll();
        Edit.SetFocus();
        // The refusal still propagates, so the caller's steps after this call are skipped, such as
        // TDBEdit clearing its focus flag.
        throw;
    }
}

} // namespace DBEditing
