// The object operations of TExCustomRichEdit: closing objects, the in-place user interface, the
// object properties sheet and the verb menu.

#include "controls/RichEdit.h"

#include <algorithm>

#include "controls/RichEditOleFrame.h"
#include "controls/RichEditOleInfo.h"
#include "controls/RichEditOleSupport.h"
#include "platform/base/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Window.h"

// Walks the objects from the highest index down to 0 and skips any that cannot be fetched or that
// carry no object interface. An object that is active in place is deactivated before it is closed,
// and each object is closed without saving.
void TExCustomRichEdit::CloseObjects()
{
    if (!FRichEditOle)
        return;
    for (int32_t i = FRichEditOle->GetObjectCount() - 1; i >= 0; --i) {
        REOBJECT object;
        if (!Succeeded(FRichEditOle->GetObject(i, &object, REO_GETOBJ_POLEOBJ)) || !object.poleobj)
            continue;
        // held takes over the reference GetObject returned with the interface, so it is released
        // when this iteration ends.
        const TComPtr<IOleObject> held(object.poleobj, false);
        if (object.dwFlags & REO_INPLACEACTIVE)
            FRichEditOle->InPlaceDeactivate();
        held->Close(OLECLOSE_NOSAVE);
    }
}

// Does nothing without a parent form. Activating tells the form's previously active OLE control to
// deactivate its UI, records this control as the active one, and focuses it when in-place use is
// allowed. Deactivating clears that record and hands the focus back to the window. Any exception
// goes to the application's handler.
void TExCustomRichEdit::SetUIActive(bool Active)
{
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return;
    try {
        // FormOleFrame returns nullptr only for a null form, so with a form it finds or creates a
        // frame here.
        TOleFormFrame* frame = FormOleFrame(form);
        if (Active) {
            TWinControl* previous = frame->ActiveOleControl();
            // Only another control gets CM_UIDEACTIVATE; the control itself is not asked to
            // deactivate.
            if (previous && previous != this)
                previous->Perform(CM_UIDEACTIVATE);
            frame->SetActiveOleControl(this);
            if (FAllowInPlace && CanFocus())
                SetFocus();
        } else {
            // The record is cleared only when it still names this control, so a late deactivation
            // does not erase another control's registration.
            if (frame->ActiveOleControl() == this)
                frame->SetActiveOleControl(nullptr);
            if (form->ActiveControl() == this && FAllowInPlace) {
                ::SetFocus(Handle());
                DoSelectionChange();
            }
        }
    } catch (const Exception&) {
        if (Application)
            Application->HandleException(this);
    }
}

// Returns false unless exactly one object is selected, it can be fetched, it is not active in
// place and it has an object interface. Conversion, scaling and link cancelling are switched off
// in the sheet. The result is true only when the sheet answers OLEUI_OK.
bool TExCustomRichEdit::ObjectPropertiesDialog()
{
    if (!FRichEditOle || SelectionType() != TRichSelectionType{stObject})
        return false;
    REOBJECT object;
    if (!Succeeded(
            FRichEditOle->GetObject(REO_IOB_SELECTION, &object, REO_GETOBJ_POLEOBJ | REO_GETOBJ_POLESITE)))
        return false;
    // Both wrappers take over GetObject's references, so every return below, including the
    // in-place exit, releases them.
    const TComPtr<IOleObject> held(object.poleobj, false);
    const TComPtr<IOleClientSite> site(object.polesite, false);
    if ((object.dwFlags & REO_INPLACEACTIVE) || !held)
        return false;
    TOleUIObjectProps props;
    props.Flags = OPF_DISABLECONVERT;
    // The props record only borrows the raw pointer; info keeps the provider alive for the whole
    // sheet call.
    const TComPtr<TOleUIObjInfo> info(new TOleUIObjInfo(this, object));
    props.ObjInfo = info.Get();
    TComPtr<TOleUILinkInfo> link;
    if (object.dwFlags & REO_LINK) {
        props.Flags |= OPF_OBJECTISLINK;
        // For an object flagged as a link but without IOleLink, the constructor's OleCheck fails,
        // and nothing here catches it.
        link = TComPtr<TOleUILinkInfo>(new TOleUILinkInfo(this, object));
        props.LinkInfo = link.Get();
    }
    props.Owner = Handle();
    props.Caption = Format(ResourceStrings::SPropDlgCaption, {ObjectFullName(held.Get())});
    props.ViewFlags = VPF_DISABLESCALE;
    props.LinkFlags = ELF_DISABLECANCELLINK;
    return OleUIObjectProperties(props) == OLEUI_OK;
}

// The list is swapped out before deleting. Each delete raises Notification(opRemove), which erases
// from FVerbItems; that erase now hits the empty member instead of the vector being iterated.
void TExCustomRichEdit::RemoveVerbItems()
{
    std::vector<TMenuItem*> items;
    items.swap(FVerbItems);
    for (TMenuItem* item : items)
        delete item;
}

void TExCustomRichEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMemo::Notification(AComponent, Operation);
    // Forgets an item freed elsewhere, for example with its menu, so RemoveVerbItems never deletes
    // it a second time.
    if (Operation == opRemove)
        FVerbItems.erase(std::remove(FVerbItems.begin(), FVerbItems.end(), AComponent), FVerbItems.end());
}

// Items added by the previous popup are removed first. With the control's own popup menu, a
// separator, the properties item and an item named after the object are appended to it, and
// Handled is left as it is. Without one, FVerbMenu is rebuilt with the properties item alone and
// shown here.
void TExCustomRichEdit::DoContextPopup(TPoint MousePos, bool& Handled)
{
    RemoveVerbItems();
    TCustomMemo::DoContextPopup(MousePos, Handled);
    if (Handled || !FAutoVerbMenu || !FRichEditOle || SelectionType() != TRichSelectionType{stObject})
        return;
    REOBJECT object;
    if (!Succeeded(FRichEditOle->GetObject(REO_IOB_SELECTION, &object, REO_GETOBJ_POLEOBJ)) ||
        !object.poleobj)
        return;
    const TComPtr<IOleObject> held(object.poleobj, false);
    const std::string name = ObjectFullName(held.Get());
    auto* own = dynamic_cast<TPopupMenu*>(PopupMenu());
    // Replacing the pointer frees the previous menu. The menu is built even when the own menu is
    // used.
    FVerbMenu = std::make_unique<TPopupMenu>(nullptr);
    // Objects here run no verbs: the menu offers the object's properties, and a submenu named after it.
    TMenuItem* target = own ? own->Items() : FVerbMenu->Items();
    auto addItem = [&](const std::string& Caption) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(Caption);
        target->Add(item);
        if (own) {
            // The menu may go first and free the item with it.
            item->FreeNotification(this);
            FVerbItems.push_back(item);
        }
        return item;
    };
    if (own)
        addItem("-");
    TMenuItem* properties = addItem(Format(ResourceStrings::SPropDlgCaption, {name}));
    properties->OnClick = [this](TObject*) { ObjectPropertiesDialog(); };
    if (own) {
        addItem(name);
        return;
    }
    const TPoint at =
        MousePos.X == -1 && MousePos.Y == -1 ? ClientToScreen({0, 0}) : ClientToScreen(MousePos);
    FVerbMenu->Popup(at.X, at.Y);
    // Marks the popup as shown, so callers do not open another menu.
    Handled = true;
}
