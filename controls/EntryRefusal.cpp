/*
 * Refuses typed keys in an entry field with a beep and a note panel, then keeps refusing printable
 * keys and Enter until the user corrects the entry. TEntryRefusal is owned by its field and owns
 * its note panel; Notification clears FNote when the panel is destroyed, and the panel is created
 * once and moved to the field's form on each refusal. AcceptDigitsOnly wraps the field's existing
 * key, mouse, change and exit handlers in lambdas that consult the refusal first and then call the
 * handler they replaced.
 */
#include "controls/EntryRefusal.h"

#include <algorithm>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Window.h"

namespace {

// Room around the note's text, and between the note and the field.
constexpr int32_t NotePadding = 6;
constexpr int32_t NoteGap = 2;

} // namespace

TEntryRefusal::TEntryRefusal(TWinControl* Field) : TComponent(Field), FField(Field) {}

void TEntryRefusal::Refuse(const std::string& Reason)
{
    MessageBeep(0);
    // The beep and refusing state come before the host checks, so keys are held even when no note
    // can be shown.
    FRefusing = true;
    // On the form, so that the note lies over the neighbours of the field instead of under them.
    TWinControl* host = GetParentForm(FField);
    if (!host)
        host = FField->Parent();
    if (!host || !FField->Parent())
        return;
    if (!FNote) {
        FNote = new TPanel(this);
        FNote->SetBevelOuter(bvNone);
        FNote->SetBorderStyle(bsSingle);
        FNote->SetColor(clInfoBk);
        FNote->Font()->SetColor(clInfoText);
    }
    // The note is re-parented on every refusal, so it follows the field's current form.
    FNote->SetParent(host);
    FNote->SetCaption(Reason);
    TCanvas canvas;
    canvas.SetFont(*FNote->Font());
    // Example: text 100 pixels wide and 16 high gives a note of 112 by 22.
    const int32_t width = canvas.TextWidth(Reason) + 2 * NotePadding;
    const int32_t height = canvas.TextHeight(Reason) + NotePadding;
    // Below the field, or above it where the window ends; never beyond the window's sides.
    const TPoint corner =
        host->ScreenToClient(FField->Parent()->ClientToScreen({FField->Left(), FField->Top()}));
    const int32_t below = corner.Y + FField->Height() + NoteGap;
    // Example: corner.Y 300, field height 21, host height 330: below is 323, and 323 + 22 exceeds
    // 330, so the note goes to 300 - 22 - 2 = 276.
    const int32_t top = below + height <= host->ClientHeight() ? below : corner.Y - height - NoteGap;
    // Clamped into the host's width; a note wider than the host starts at 0.
    const int32_t left = std::max(0, std::min(corner.X, host->ClientWidth() - width));
    FNote->SetBounds(left, top, width, height);
    FNote->SetVisible(true);
    FNote->BringToFront();
}

void TEntryRefusal::End()
{
    FRefusing = false;
    if (FNote)
        FNote->SetVisible(false);
}

bool TEntryRefusal::HoldKey(char& Key)
{
    // Control characters other than Enter, such as Backspace, pass so that the correction itself
    // is not blocked.
    if (!FRefusing || (static_cast<uint8_t>(Key) < 32 && Key != '\r'))
        return false;
    // The same reason is shown again, repositioned beside the field.
    Refuse(FNote ? FNote->Caption() : std::string());
    Key = 0;
    return true;
}

bool TEntryRefusal::IsCorrectionKey(uint16_t Key)
{
    return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END || Key == VK_BACK ||
           Key == VK_DELETE;
}

void TEntryRefusal::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FNote)
        FNote = nullptr;
}

std::string WholeNumberRefusalReason(char Key)
{
    if (Key == ',' || Key == '.')
        return "Zadejte celé číslo, bez desetinné čárky"_cp1250;
    if (Key == ' ')
        return "Zadejte číslo bez mezer"_cp1250;
    return "Zadejte celé číslo"_cp1250;
}

TEntryRefusal* AcceptDigitsOnly(TCustomEdit& Field)
{
    // Owned by the field, so it is destroyed with it; the returned pointer is only for the
    // caller's use.
    auto* refusal = new TEntryRefusal(&Field);
    Field.OnKeyPress = [refusal, next = Field.OnKeyPress](TObject* Sender, char& Key) {
        if (refusal->HoldKey(Key))
            return;
        // Control characters such as Backspace go on to the field's own handler unrefused.
        if (static_cast<uint8_t>(Key) >= 32 && (Key < '0' || Key > '9')) {
            refusal->Refuse(WholeNumberRefusalReason(Key));
            Key = 0;
            return;
        }
        if (next)
            next(Sender, Key);
    };
    Field.OnKeyDown = [refusal, next = Field.OnKeyDown](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        if (TEntryRefusal::IsCorrectionKey(Key))
            refusal->End();
        if (next)
            next(Sender, Key, Shift);
    };
    Field.OnMouseDown = [refusal, next = Field.OnMouseDown](TObject* Sender, TMouseButton Button,
                                                            TShiftState Shift, int32_t X, int32_t Y) {
        refusal->End();
        if (next)
            next(Sender, Button, Shift, X, Y);
    };
    // Change and exit both end the refusal; each lambda captures the handler it replaces by value
    // before overwriting it.
    for (TNotifyEvent* event : {&Field.OnChange, &Field.OnExit})
        *event = [refusal, next = *event](TObject* Sender) {
            refusal->End();
            if (next)
                next(Sender);
        };
    return refusal;
}
