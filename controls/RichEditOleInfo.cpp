/*
 * Gives the properties sheet what it asks about a rich edit's selected object and, for linked
 * objects, about its link. Both providers copy the REOBJECT record and add their own reference to
 * each interface in it, releasing them on destruction. The object provider reports names, the icon
 * picture and the aspect, and changes the displayed aspect through the rich edit. The link
 * provider works on the IOleLink obtained at construction, offers a single link numbered 1, and
 * shows update and open errors instead of returning them.
 */
#include "controls/RichEditOleInfo.h"

#include <algorithm>

#include "controls/RichEdit.h"
#include "controls/RichEditOleSupport.h"
#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Application.h"

namespace {

// The link's identifier the sheet is given for the one link.
constexpr uint32_t TheLink = 1;
constexpr size_t MaxLinkSourceLength = 256;

// Null members are skipped; each Hold must be matched by one Drop on the same record.
void Hold(const REOBJECT& Object)
{
    if (Object.poleobj)
        Object.poleobj->AddRef();
    if (Object.pstg)
        Object.pstg->AddRef();
    if (Object.polesite)
        Object.polesite->AddRef();
}

void Drop(const REOBJECT& Object)
{
    if (Object.poleobj)
        Object.poleobj->Release();
    if (Object.pstg)
        Object.pstg->Release();
    if (Object.polesite)
        Object.polesite->Release();
}

void Update(IOleObject* Object)
{
    try {
        OleCheck(Object->Update());
    } catch (const Exception& E) {
        ShowOleException(E);
    }
}

} // namespace

// ----- TOleUIObjInfo -----

TOleUIObjInfo::TOleUIObjInfo(TExCustomRichEdit* RichEdit, const REOBJECT& Object)
    : FRichEdit(RichEdit), FObject(Object)
{
    Hold(FObject);
}

TOleUIObjInfo::~TOleUIObjInfo()
{
    Drop(FObject);
}

HRESULT TOleUIObjInfo::GetObjectInfo(uint32_t, uint32_t* ObjSize, char** Label, char** Type, char** ShortType,
                                     char** Location)
{
    const std::string fullName = ObjectFullName(FObject.poleobj);
    const std::string application = Application ? Application->Title() : std::string();
    if (ObjSize)
        *ObjSize = 0xFFFFFFFF;
    if (Label)
        *Label = CoTaskMemString(fullName);
    if (Type)
        *Type = CoTaskMemString(fullName);
    if (ShortType)
        *ShortType = CoTaskMemString(ObjectShortName(FObject.poleobj));
    if (Location) {
        // A blank or whitespace-only title gives the application title alone. Example: title
        // "Report" and application "Editor" give "Report - Editor"; title "  " gives "Editor".
        const std::string title = FRichEdit->Title();
        *Location = CoTaskMemString(Trim(title).empty() ? application : title + " - " + application);
    }
    return S_OK;
}

HRESULT TOleUIObjInfo::GetConvertInfo(uint32_t, CLSID* Clsid, uint16_t*, CLSID*, CLSID**, uint32_t*)
{
    // The result of GetUserClassID is ignored, and the other convert outputs are left untouched.
    if (Clsid && FObject.poleobj)
        FObject.poleobj->GetUserClassID(Clsid);
    return S_OK;
}

HRESULT TOleUIObjInfo::ConvertObject(uint32_t, const CLSID&)
{
    return E_NOTIMPL;
}

HRESULT TOleUIObjInfo::GetViewInfo(uint32_t, HGLOBAL* MetaPict, uint32_t* Aspect, int32_t* CurrentScale)
{
    if (MetaPict)
        *MetaPict = ObjectIconPicture(FObject.poleobj, FObject.dvaspect);
    if (Aspect)
        *Aspect = FObject.dvaspect;
    if (CurrentScale)
        *CurrentScale = 0;
    return S_OK;
}

// Content forces the content view and icon forces the icon view; any other aspect keeps the
// object's current view. The object is deactivated in place before the change. On success the rich
// edit's current selection gets the record's aspect, so the object must still be the selection.
HRESULT TOleUIObjInfo::SetViewInfo(uint32_t, HGLOBAL MetaPict, uint32_t Aspect, int32_t, bool)
{
    IRichEditOle* ole = FRichEdit->RichEditOle();
    if (!ole)
        return E_NOTIMPL;
    bool icon = false;
    if (Aspect == DVASPECT_CONTENT)
        icon = false;
    else if (Aspect == DVASPECT_ICON)
        icon = true;
    else
        icon = FObject.dvaspect == DVASPECT_ICON;
    ole->InPlaceDeactivate();
    const HRESULT result = ChangeObjectAspect(FObject.poleobj, icon, MetaPict, FObject.dvaspect);
    if (Succeeded(result))
        ole->SetDvaspect(REO_IOB_SELECTION, FObject.dvaspect);
    return result;
}

// ----- TOleUILinkInfo -----

TOleUILinkInfo::TOleUILinkInfo(TExCustomRichEdit* RichEdit, const REOBJECT& Object)
    : FRichEdit(RichEdit), FObject(Object)
{
    // The check comes before Hold: a throwing constructor runs no destructor, so no references are
    // taken that would never be dropped.
    if (!FObject.poleobj)
        OleCheck(E_NOINTERFACE);
    OleCheck(FObject.poleobj->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(FOleLink.Receive())));
    Hold(FObject);
}

TOleUILinkInfo::~TOleUILinkInfo()
{
    Drop(FObject);
}

// Walks a one-link list: 0 gives 1, and 1 or any other value gives 0, the end.
uint32_t TOleUILinkInfo::GetNextLink(uint32_t Link)
{
    return Link == 0 ? TheLink : 0;
}

HRESULT TOleUILinkInfo::SetLinkUpdateOptions(uint32_t, uint32_t UpdateOpt)
{
    const HRESULT result = FOleLink->SetUpdateOptions(UpdateOpt);
    // The rich edit is marked modified only when the link accepted the options.
    if (Succeeded(result))
        FRichEdit->SetModified(true);
    return result;
}

HRESULT TOleUILinkInfo::GetLinkUpdateOptions(uint32_t, uint32_t* UpdateOpt)
{
    return FOleLink->GetUpdateOptions(UpdateOpt);
}

HRESULT TOleUILinkInfo::SetLinkSource(uint32_t, const char* DisplayName, uint32_t, uint32_t* Eaten,
                                      bool ValidateSource)
{
    if (!ValidateSource) {
        ShowLinkError(ResourceStrings::SInvalidLinkSource);
        return E_FAIL;
    }
    // The name is converted from code page 1250 and cut to 256 characters. Example: a
    // 300-character name keeps 256, and *Eaten becomes 256.
    std::u16string name = DisplayName ? Cp1250ToUnicode(DisplayName) : std::u16string();
    name.resize(std::min(name.size(), MaxLinkSourceLength));
    if (!Succeeded(FOleLink->SetSourceDisplayName(name.c_str())))
        return E_FAIL;
    // The sheet learns how much of the name the link took.
    if (Eaten)
        *Eaten = static_cast<uint32_t>(name.size());
    // Update errors are shown to the user, and S_OK is still returned.
    Update(FObject.poleobj);
    return S_OK;
}

HRESULT TOleUILinkInfo::GetLinkSource(uint32_t, char** DisplayName, uint32_t* LenFileName,
                                      char** FullLinkType, char** ShortLinkType, bool*, bool*)
{
    if (DisplayName) {
        char16_t* name = nullptr;
        *DisplayName = Succeeded(FOleLink->GetSourceDisplayName(&name))
                           ? CoTaskMemString(UnicodeToCp1250(TakeCoTaskMemWideString(name)))
                           : nullptr;
    }
    if (LenFileName) {
        TComPtr<IMoniker> moniker;
        // The result of GetSourceMoniker is not checked before FilePrefixLength uses the moniker.
        FOleLink->GetSourceMoniker(moniker.Receive());
        *LenFileName = static_cast<uint32_t>(FilePrefixLength(moniker.Get()));
    }
    if (FullLinkType)
        *FullLinkType = CoTaskMemString(ObjectFullName(FObject.poleobj));
    if (ShortLinkType)
        *ShortLinkType = CoTaskMemString(ObjectShortName(FObject.poleobj));
    return S_OK;
}

// Shows the source through the object's site, positioned on the edit's client rectangle. Errors
// are shown, and S_OK is always returned.
HRESULT TOleUILinkInfo::OpenLinkSource(uint32_t)
{
    try {
        const TRect client = FRichEdit->ClientRect();
        OleCheck(FObject.poleobj->DoVerb(OLEIVERB_SHOW, FObject.polesite, FRichEdit->Handle(), &client));
    } catch (const Exception& E) {
        ShowOleException(E);
    }
    return S_OK;
}

HRESULT TOleUILinkInfo::UpdateLink(uint32_t, bool, bool)
{
    Update(FObject.poleobj);
    return S_OK;
}

HRESULT TOleUILinkInfo::CancelLink(uint32_t)
{
    ShowLinkError(ResourceStrings::SCannotBreakLink);
    return E_NOTIMPL;
}

// The last-update output is left unwritten.
HRESULT TOleUILinkInfo::GetLastUpdate(uint32_t, void*)
{
    return S_OK;
}
