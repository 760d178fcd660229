/*
 * Gives each form one component, found among the form's components or created and owned by it. The
 * component wraps a COM in-place frame and remembers which OLE control on the form is active. The
 * inner frame only records whether a shared menu and nonzero border space were last set, and
 * reports the form's window. On destruction the component detaches the frame from the form before
 * releasing its reference, so a frame still referenced elsewhere answers E_FAIL instead of
 * reaching the form.
 */
#include "controls/RichEditOleFrame.h"

#include "controls/ControlUtils.h"
#include "platform/ui/Form.h"

class TOleFormFrame::TFrame : public TComObject<IOleInPlaceFrame> {
public:
    explicit TFrame(TCustomForm* Form) : FForm(Form) {}
    void Detach() { FForm = nullptr; }

    HRESULT GetWindow(HWND* Window) override
    {
        if (!Window)
            return E_POINTER;
        *Window = FForm ? FForm->Handle() : nullptr;
        return FForm ? S_OK : E_FAIL;
    }
    HRESULT SetBorderSpace(const TRect* BorderWidths) override
    {
        // Any nonzero side counts as border space; a null rectangle means none.
        BorderSpace = BorderWidths && (BorderWidths->Left || BorderWidths->Top || BorderWidths->Right ||
                                       BorderWidths->Bottom);
        return S_OK;
    }
    HRESULT SetMenu(HMENU MenuShared, HOLEMENU, HWND) override
    {
        SharedMenu = MenuShared != nullptr;
        return S_OK;
    }

    bool SharedMenu = false;
    bool BorderSpace = false;

protected:
    bool Supports(const IID& Iid) const override
    {
        return Iid == IID_IOleInPlaceFrame || Iid == IID_IOleInPlaceUIWindow;
    }

private:
    TCustomForm* FForm;
};

TOleFormFrame::TOleFormFrame(TCustomForm* Form) : TComponent(Form), FForm(Form), FFrame(new TFrame(Form))
{
    FFrame->AddRef();
}

TOleFormFrame::~TOleFormFrame()
{
    FFrame->Detach();
    FFrame->Release();
}

IOleInPlaceFrame* TOleFormFrame::Frame() const
{
    return FFrame;
}

bool TOleFormFrame::HasSharedMenu() const
{
    return FFrame->SharedMenu;
}

bool TOleFormFrame::HasBorderSpace() const
{
    return FFrame->BorderSpace;
}

void TOleFormFrame::SetActiveOleControl(TWinControl* Control)
{
    ReferTo(this, FActiveOleControl, Control);
}

void TOleFormFrame::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Clears the active control when that control is removed, so ActiveOleControl never returns a
    // freed control.
    if (Operation == opRemove && AComponent == FActiveOleControl)
        FActiveOleControl = nullptr;
}

TOleFormFrame* FormOleFrame(TCustomForm* Form)
{
    if (!Form)
        return nullptr;
    for (int32_t i = 0; i < Form->ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<TOleFormFrame*>(Form->Components(i)))
            return frame;
    return new TOleFormFrame(Form);
}
