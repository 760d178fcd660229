/*
 * Builds the modal dialog "Zapiš popis látky" with edits for a substance's name and three codes, a
 * note memo, and "Vlož"/"Zrušit" buttons that close it with mrOk or mrCancel. Dispatch lets a test
 * hook answer the window through the shared modal-form hook.
 */
#include "app/InsertItemForm.h"

#include "app/PlaceControl.h"

#include <utility>

#include "platform/base/Cp1250Literal.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/StdCtrls.h"

namespace {

constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A3;

using TFormHook = TModalFormHook<TInsertItemForm>;

} // namespace

TInsertItemForm::TInsertItemForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("InsertItemForm");
    SetCaption("Zapiš popis látky"_cp1250);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(TSize{420, 270});
    struct TField {
        const char* Caption;
        const char* Name;
        TEdit** Edit;
    };
    int32_t top = 12;
    // Each row writes its new edit into the member through the TEdit** field. Rows sit 32 pixels
    // apart, at tops 12, 44, 76 and 108, with the labels 4 pixels lower to line up with the text.
    for (const TField& field :
         {TField{"Název látky"_cp1250, "NazevEdit", &NazevEdit}, TField{"CAS", "CASEdit", &CASEdit},
          TField{"ES", "ESEdit", &ESEdit}, TField{"Index", "IndexEdit", &IndexEdit}}) {
        PlaceControl<TLabel>(this, this, "", 12, top + 4, 90, 16)->SetCaption(field.Caption);
        *field.Edit = PlaceControl<TEdit>(this, this, field.Name, 110, top, 298, 23);
        top += 32;
    }
    NazevEdit->SetMaxLength(255);
    // The three code fields take at most 20 characters, while the name and the note take 255.
    for (TEdit* code : {CASEdit, ESEdit, IndexEdit})
        code->SetMaxLength(20);
    // After four rows top is 140, so the 60-high memo ends at 200, above the buttons at 232.
    PlaceControl<TLabel>(this, this, "", 12, top + 4, 90, 16)->SetCaption("Poznámka"_cp1250);
    PoznamkaMemo = PlaceControl<TMemo>(this, this, "PoznamkaMemo", 110, top, 298, 60);
    PoznamkaMemo->SetMaxLength(255);
    PoznamkaMemo->SetTabStop(true);
    VlozButton = PlaceControl<TButton>(this, this, "VlozButton", 252, 232, 75, 25);
    VlozButton->SetCaption("Vlož"_cp1250);
    VlozButton->SetModalResult(mrOk);
    VlozButton->SetDefault(true);
    ZrusitButton = PlaceControl<TButton>(this, this, "ZrusitButton", 333, 232, 75, 25);
    ZrusitButton->SetCaption("Zrušit"_cp1250);
    ZrusitButton->SetModalResult(mrCancel);
    // SetCancel lets Esc close the dialog as "Zrušit".
    ZrusitButton->SetCancel(true);
}

void TInsertItemForm::Dispatch(TMessage& Message)
{
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

TInsertItemFormHook SetInsertItemFormHook(TInsertItemFormHook Hook)
{
    // Returns the hook that was in place.
    return TFormHook::Instance().Exchange(std::move(Hook));
}
