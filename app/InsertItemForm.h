#pragma once

#include <functional>

#include "platform/ui/Form.h"

class TButton;
class TEdit;
class TMemo;

// "Zapiš popis látky": asks for a new substance's name, CAS, ES and index number and a note; "Vlož"
// confirms (mrOk).
class TInsertItemForm : public TForm {
    QVX_CLASS(TInsertItemForm, TForm)
public:
    explicit TInsertItemForm(TComponent* AOwner);

    TEdit* NazevEdit = nullptr;
    TEdit* CASEdit = nullptr;
    TEdit* ESEdit = nullptr;
    TEdit* IndexEdit = nullptr;
    TMemo* PoznamkaMemo = nullptr;
    TButton* VlozButton = nullptr;
    TButton* ZrusitButton = nullptr;

    void Dispatch(TMessage& Message) override;

private:
    bool FHookPosted = false;
};

// Tests answer the window through this hook (as the message box's hook does). Returns the old one.
using TInsertItemFormHook = std::function<void(TInsertItemForm& Form)>;
TInsertItemFormHook SetInsertItemFormHook(TInsertItemFormHook Hook);
