#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Component.h"

class TCustomEdit;
class TPanel;
class TWinControl;

// A field's refusal of a typed key: a beep and a note beside the field saying why, in the user's
// words (a beep alone goes unheard on many desktops), and every key typed after it, Enter included,
// refused too until the entry is corrected, so that the keys after a refused one never join the number
// as another number ("300,5" never becomes 3005). Owned by its field.
class TEntryRefusal : public TComponent {
    QVX_CLASS(TEntryRefusal, TComponent)
public:
    explicit TEntryRefusal(TWinControl* Field);

    void Refuse(const std::string& Reason);
    // The correction came: the text changed, the caret moved, the field was clicked or left.
    void End();
    bool Refusing() const { return FRefusing; }
    // The note (nullptr before the first refusal); it shows while the field waits for the correction.
    TPanel* Note() const { return FNote; }
    // While refusing, a typed character or Enter is refused again (Key becomes 0) and true returned.
    bool HoldKey(char& Key);
    // Keys that move the caret or delete: the person is correcting the entry.
    static bool IsCorrectionKey(uint16_t Key);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TWinControl* FField;
    bool FRefusing = false;
    TPanel* FNote = nullptr;
};

// The reason a whole-number field gives for a typed key that is no digit.
std::string WholeNumberRefusalReason(char Key);

// Makes Field take digits only, refusing any other typed key through a TEntryRefusal (returned) with
// the whole-number reason; the field's own key, change and exit handlers stay and run after it.
TEntryRefusal* AcceptDigitsOnly(TCustomEdit& Field);
