/*
 * Implements the window's object interface on top of its text. An object is located through the
 * text's list of (position, id) pairs, then looked up by id in the window's object table, where it
 * is read or changed. Sizes cross the interface in hundredths of a millimetre and are kept in
 * screen pixels. Each method first checks the window pointer, which Detach clears. Interfaces
 * handed out carry an added reference for the caller.
 */
#include "platform/richedit/RichEditOleInterface.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/richedit/NativeRichEditImpl.h"

namespace {

class TClientSite : public TComObject<IOleClientSite> {
protected:
    bool Supports(const IID& Iid) const override { return Iid == IID_IOleClientSite; }
};

// Hundredths of a millimetre and the screen's pixels.
int32_t HimetricToPixels(int32_t Himetric)
{
    // The product is taken in 64 bits, and half the divisor is added to round. Example at 96
    // pixels per inch: (1000*96 + 1270) / 2540 = 38 pixels.
    return static_cast<int32_t>((static_cast<int64_t>(Himetric) * ScreenPixelsPerInch() + 1270) / 2540);
}
int32_t PixelsToHimetric(int32_t Pixels)
{
    // Example at 96 pixels per inch: (32*2540 + 48) / 96 = 847 hundredths of a millimetre.
    return static_cast<int32_t>((static_cast<int64_t>(Pixels) * 2540 + ScreenPixelsPerInch() / 2) /
                                ScreenPixelsPerInch());
}

// Adds a reference that the caller now owns. An empty pointer yields null and is not touched.
template <class T> T* Handed(const TComPtr<T>& Ptr)
{
    if (Ptr)
        Ptr->AddRef();
    return Ptr.Get();
}

} // namespace

// A plain Index counts objects in the order ObjectPositions lists them.
bool TRichEditOleInterface::Find(int32_t Index, int32_t Cp, int32_t& Position, int& Id) const
{
    const auto objects = FWindow->Text.ObjectPositions();
    auto at = [&](int32_t Wanted) {
        const auto it =
            std::find_if(objects.begin(), objects.end(), [&](const auto& P) { return P.first == Wanted; });
        if (it == objects.end())
            return false;
        Position = it->first;
        Id = it->second;
        return true;
    };
    if (Index == REO_IOB_SELECTION) {
        const TCharRange selection = FWindow->Text.Selection();
        // The selection must cover exactly one character, and an object must sit at it. Example:
        // 5..6 with an object at 5 matches; 5..7 does not.
        return selection.cpMax - selection.cpMin == 1 && at(selection.cpMin);
    }
    if (Index == REO_IOB_USE_CP)
        return at(Cp);
    if (Index < 0 || Index >= static_cast<int32_t>(objects.size()))
        return false;
    Position = objects[static_cast<size_t>(Index)].first;
    Id = objects[static_cast<size_t>(Index)].second;
    return true;
}

HRESULT TRichEditOleInterface::GetClientSite(IOleClientSite** Site)
{
    if (!FWindow)
        return E_UNEXPECTED;
    if (!Site)
        return E_INVALIDARG;
    // Each call makes a new site; the reference added here is the caller's.
    auto* site = new TClientSite;
    site->AddRef();
    *Site = site;
    return S_OK;
}

int32_t TRichEditOleInterface::GetObjectCount()
{
    return FWindow ? FWindow->Text.ObjectCount() : 0;
}

int32_t TRichEditOleInterface::GetLinkCount()
{
    if (!FWindow)
        return 0;
    int32_t links = 0;
    for (const auto& [position, id] : FWindow->Text.ObjectPositions())
        if (const TRichEditObject* object = FWindow->Text.Objects().Find(id);
            object && (object->Flags & REO_LINK))
            ++links;
    return links;
}

HRESULT TRichEditOleInterface::GetObject(int32_t Index, REOBJECT* Object, uint32_t Flags)
{
    if (!FWindow)
        return E_UNEXPECTED;
    // A cbStruct other than this build's size is refused before any field is read.
    if (!Object || Object->cbStruct != sizeof(REOBJECT))
        return E_INVALIDARG;
    int32_t position = 0;
    int id = 0;
    if (!Find(Index, Object->cp, position, id))
        return E_INVALIDARG;
    const TRichEditObject* object = FWindow->Text.Objects().Find(id);
    if (!object)
        return E_INVALIDARG;
    // For REO_IOB_USE_CP, cp was the input; it is overwritten with the position found.
    Object->cp = position;
    Object->clsid = object->Clsid;
    Object->poleobj = (Flags & REO_GETOBJ_POLEOBJ) ? Handed(object->Object) : nullptr;
    Object->pstg = (Flags & REO_GETOBJ_PSTG) ? Handed(object->Storage) : nullptr;
    Object->polesite = (Flags & REO_GETOBJ_POLESITE) ? Handed(object->Site) : nullptr;
    Object->sizel = {PixelsToHimetric(object->Size.width()), PixelsToHimetric(object->Size.height())};
    Object->dvaspect = object->Aspect;
    Object->dwFlags = object->Flags;
    const TCharRange selection = FWindow->Text.Selection();
    // REO_SELECTED is derived from the current selection and never stored. InsertObject strips it
    // from the flags it keeps.
    if (position >= selection.cpMin && position < selection.cpMax)
        Object->dwFlags |= REO_SELECTED;
    Object->dwUser = object->User;
    return S_OK;
}

HRESULT TRichEditOleInterface::InsertObject(REOBJECT* Object)
{
    if (!FWindow)
        return E_UNEXPECTED;
    if (!Object || Object->cbStruct != sizeof(REOBJECT) || !Object->poleobj)
        return E_INVALIDARG;
    // An explicit cp collapses the selection there, because the insertion below always goes to the
    // selection.
    if (Object->cp != REO_CP_SELECTION)
        FWindow->Text.Select(Object->cp, Object->cp);
    if (FWindow->Callback) {
        CLSID clsid = Object->clsid;
        // The callback may refuse the insertion. It gets a copy of the class id, so the caller's
        // REOBJECT stays unchanged.
        if (!Succeeded(
                FWindow->Callback->QueryInsertObject(&clsid, Object->pstg, FWindow->Text.Selection().cpMin)))
            return E_FAIL;
    }
    auto object = std::make_shared<TRichEditObject>();
    object->Object = TComPtr<IOleObject>(Object->poleobj);
    object->Storage = TComPtr<IStorage>(Object->pstg);
    object->Site = TComPtr<IOleClientSite>(Object->polesite);
    object->Clsid = Object->clsid;
    object->Aspect = Object->dvaspect;
    object->Flags = Object->dwFlags & ~REO_SELECTED;
    object->User = Object->dwUser;
    // A size that is not positive on both sides keeps the 32x32 default. Otherwise each side is
    // clamped to 2..4096 pixels; for example, 2540x1270 at 96 pixels per inch becomes 96x48.
    if (Object->sizel.cx > 0 && Object->sizel.cy > 0)
        object->Size = QSize(std::clamp(HimetricToPixels(Object->sizel.cx), 2, 4096),
                             std::clamp(HimetricToPixels(Object->sizel.cy), 2, 4096));
    if (!FWindow->Text.InsertObject(object, {EM_GETOLEINTERFACE, 0, 0}))
        return E_FAIL;
    // Host names reach only the object inserted now, and only once SetHostNames has set one.
    if (!FContainerApp.empty() || !FContainerObject.empty())
        Object->poleobj->SetHostNames(FContainerApp.c_str(), FContainerObject.c_str());
    FWindow->ScrollCaretIntoView();
    return S_OK;
}

HRESULT TRichEditOleInterface::SetHostNames(const char* ContainerApp, const char* ContainerObject)
{
    if (!FWindow)
        return E_UNEXPECTED;
    // Names arrive in code page 1250; a null pointer clears the stored name.
    FContainerApp = ContainerApp ? Cp1250ToUnicode(ContainerApp) : std::u16string();
    FContainerObject = ContainerObject ? Cp1250ToUnicode(ContainerObject) : std::u16string();
    return S_OK;
}

HRESULT TRichEditOleInterface::SetDvaspect(int32_t Index, uint32_t Aspect)
{
    if (!FWindow)
        return E_UNEXPECTED;
    int32_t position = 0;
    int id = 0;
    if (!Find(Index, -1, position, id))
        return E_INVALIDARG;
    FWindow->Text.Objects().Find(id)->Aspect = Aspect;
    FWindow->Invalidate();
    return S_OK;
}

HRESULT TRichEditOleInterface::InPlaceDeactivate()
{
    if (!FWindow)
        return E_UNEXPECTED;
    // Nothing runs in place here; an object marked so is simply no longer.
    for (const auto& [position, id] : FWindow->Text.ObjectPositions())
        if (TRichEditObject* object = FWindow->Text.Objects().Find(id))
            object->Flags &= ~REO_INPLACEACTIVE;
    return S_OK;
}
