#pragma once

#include <string>

#include "platform/richedit/NativeRichEdit.h"
#include "platform/richedit/RichEditOle.h"

// The object interface a rich-edit window hands out (EM_GETOLEINTERFACE): its objects by index, by
// position or as the selection, putting an object into the text, the container's names and an
// object's aspect. Objects stay inert: in-place deactivation only clears the flag. After the window
// has gone the interface answers E_UNEXPECTED.
class TRichEditOleInterface : public TComObject<IRichEditOle> {
public:
    explicit TRichEditOleInterface(TNativeRichEdit::TImpl* Window) : FWindow(Window) {}
    void Detach() { FWindow = nullptr; }

    HRESULT GetClientSite(IOleClientSite** Site) override;
    int32_t GetObjectCount() override;
    int32_t GetLinkCount() override;
    HRESULT GetObject(int32_t Index, REOBJECT* Object, uint32_t Flags) override;
    HRESULT InsertObject(REOBJECT* Object) override;
    HRESULT SetHostNames(const char* ContainerApp, const char* ContainerObject) override;
    HRESULT SetDvaspect(int32_t Index, uint32_t Aspect) override;
    HRESULT InPlaceDeactivate() override;

protected:
    bool Supports(const IID& Iid) const override { return Iid == IID_IRichEditOle; }

private:
    // The object at Index (REO_IOB_SELECTION: the one selected object; REO_IOB_USE_CP: the one at Cp),
    // with its position and id; false when there is none.
    bool Find(int32_t Index, int32_t Cp, int32_t& Position, int& Id) const;

    TNativeRichEdit::TImpl* FWindow;
    std::u16string FContainerApp;
    std::u16string FContainerObject;
};
