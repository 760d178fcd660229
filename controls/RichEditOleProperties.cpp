/*
 * Implements the object properties sheet as a small modal form. OleUIObjectProperties asks the
 * object provider for the type, location and current aspect, and frees the strings and icon
 * picture it is handed. It shows the form with the matching view checked, and on OK calls
 * SetViewInfo only when the choice differs. Messages pass through a modal-form hook first, so
 * tests can answer the sheet; SetObjectPropertiesHook installs a hook and returns the previous
 * one.
 */
#include "controls/RichEditOleProperties.h"

#include <memory>

#include "controls/RichEditOleSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/RadioButton.h"

namespace {

constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A7;

using TFormHook = TModalFormHook<TObjectPropertiesForm>;

// A task-memory string as text (freed).
std::string TakeString(char* Text)
{
    // A null pointer gives an empty string. Otherwise the text is copied and then freed, so
    // callers never free it themselves.
    if (!Text)
        return {};
    std::string text(Text);
    CoTaskMemFree(Text);
    return text;
}

} // namespace

TObjectPropertiesHook SetObjectPropertiesHook(TObjectPropertiesHook Hook)
{
    return TFormHook::Instance().Exchange(std::move(Hook));
}

TObjectPropertiesForm::TObjectPropertiesForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("ObjectPropertiesForm");
    SetBorderStyle(bsDialog);
    SetClientWidth(320);
    SetClientHeight(150);
    TypeLabel = new TLabel(this);
    TypeLabel->SetName("TypeLabel");
    TypeLabel->SetParent(this);
    TypeLabel->SetBounds(12, 12, 296, 16);
    LocationLabel = new TLabel(this);
    LocationLabel->SetName("LocationLabel");
    LocationLabel->SetParent(this);
    LocationLabel->SetBounds(12, 34, 296, 16);
    ContentButton = new TRadioButton(this);
    ContentButton->SetName("ContentButton");
    ContentButton->SetParent(this);
    ContentButton->SetBounds(12, 60, 200, 20);
    ContentButton->SetCaption("Display as content");
    IconButton = new TRadioButton(this);
    IconButton->SetName("IconButton");
    IconButton->SetParent(this);
    IconButton->SetBounds(12, 84, 200, 20);
    IconButton->SetCaption("Display as icon");
    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetBounds(148, 116, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    CancelButton = new TButton(this);
    CancelButton->SetName("CancelButton");
    CancelButton->SetParent(this);
    CancelButton->SetBounds(233, 116, 75, 25);
    CancelButton->SetCaption("Cancel");
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
}

void TObjectPropertiesForm::Dispatch(TMessage& Message)
{
    // When the hook answers the message, the form's own dispatch is skipped.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

uint32_t OleUIObjectProperties(const TOleUIObjectProps& Props)
{
    // Without a provider, or when GetObjectInfo fails, nothing is shown and OLEUI_ERR_STANDARDMIN
    // is returned.
    if (!Props.ObjInfo)
        return OLEUI_ERR_STANDARDMIN;
    uint32_t size = 0;
    char *label = nullptr, *type = nullptr, *shortType = nullptr, *location = nullptr;
    if (!Succeeded(Props.ObjInfo->GetObjectInfo(Props.Object, &size, &label, &type, &shortType, &location)))
        return OLEUI_ERR_STANDARDMIN;
    // The label and short type are taken only so that their task memory is freed.
    TakeString(label);
    TakeString(shortType);
    const std::string typeName = TakeString(type);
    const std::string where = TakeString(location);
    HGLOBAL picture = nullptr;
    uint32_t aspect = DVASPECT_CONTENT;
    int32_t scale = 0;
    // The picture is freed at once; only the aspect is used. If GetViewInfo fails, aspect stays
    // content, so the content button is checked.
    if (Succeeded(Props.ObjInfo->GetViewInfo(Props.Object, &picture, &aspect, &scale)))
        FreeIconPicture(picture);

    const auto form = std::make_unique<TObjectPropertiesForm>(nullptr);
    form->SetCaption(Props.Caption);
    form->TypeLabel->SetCaption("Type: " + typeName);
    form->LocationLabel->SetCaption("Location: " + where);
    form->ContentButton->SetChecked(aspect != DVASPECT_ICON);
    form->IconButton->SetChecked(aspect == DVASPECT_ICON);
    if (form->ShowModal() != mrOk)
        return OLEUI_CANCEL;
    const uint32_t chosen = form->IconButton->Checked() ? DVASPECT_ICON : DVASPECT_CONTENT;
    // Example: an object shown as an icon with content chosen calls SetViewInfo with
    // DVASPECT_CONTENT. Its result is not checked, and OLEUI_OK is returned either way.
    if (chosen != aspect)
        Props.ObjInfo->SetViewInfo(Props.Object, nullptr, chosen, 0, false);
    return OLEUI_OK;
}
