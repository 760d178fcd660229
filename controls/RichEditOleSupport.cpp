/*
 * Helpers for the embedded COM objects of a rich edit. OleCheck turns a failed HRESULT into an
 * EOleSysError. CreateObjectStorage makes a compound storage in memory. The name, icon and aspect
 * routines query or drive an IOleObject through its IDataObject and IOleCache, and
 * ChangeObjectAspect seeds the cache in the same metafile icon format that ObjectIconPicture
 * reads. The moniker routines measure the file part at the front of a link source, and the two
 * Show routines pass errors to the application object when there is one.
 */
#include "controls/RichEditOleSupport.h"

#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"

// The HRESULT is cast to uint32_t before it is widened, so a failure code with its top bit set
// prints as eight hex digits and is not sign-extended.
void OleCheck(HRESULT Result)
{
    if (!Succeeded(Result))
        throw EOleSysError(
            Format(ResourceStrings::SOleError, {static_cast<int64_t>(static_cast<uint32_t>(Result))}));
}

// The storage is created read-write and exclusive over a lock-bytes object in global memory, and
// STGM_CREATE replaces any content. The caller gets only the storage and never the lock bytes.
TComPtr<IStorage> CreateObjectStorage()
{
    TComPtr<ILockBytes> bytes;
    // A null HGLOBAL asks for a new block, and true has that block freed when the lock bytes are
    // released.
    OleCheck(CreateILockBytesOnHGlobal(nullptr, true, bytes.Receive()));
    TComPtr<IStorage> storage;
    OleCheck(StgCreateDocfileOnILockBytes(bytes.Get(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0,
                                          storage.Receive()));
    return storage;
}

namespace {

// A null object and a failed GetUserType both give an empty string. Otherwise the wide name is
// taken through TakeCoTaskMemWideString and converted by UnicodeToCp1250.
std::string UserType(IOleObject* Object, uint32_t Form)
{
    if (!Object)
        return {};
    char16_t* name = nullptr;
    if (!Succeeded(Object->GetUserType(Form, &name)))
        return {};
    return UnicodeToCp1250(TakeCoTaskMemWideString(name));
}

// How an object's icon travels between the object, its data and its cache: a metafile picture.
FORMATETC IconPictureFormat()
{
    // lindex -1 asks for all of the data, which the icon aspect takes.
    FORMATETC format;
    format.cfFormat = CF_METAFILEPICT;
    format.dwAspect = DVASPECT_ICON;
    format.lindex = -1;
    format.tymed = TYMED_MFPICT;
    return format;
}

// The icon of the object's class, for an object that hands out none of its own.
HGLOBAL ClassIconPicture(IOleObject* Object)
{
    // OleGetIconOfClass is called with no label and true, so the class's user type serves as the
    // icon's label.
    CLSID clsid;
    if (Object)
        Object->GetUserClassID(&clsid);
    return OleGetIconOfClass(clsid, nullptr, true);
}

} // namespace

std::string ObjectFullName(IOleObject* Object)
{
    return UserType(Object, USERCLASSTYPE_FULL);
}

std::string ObjectShortName(IOleObject* Object)
{
    return UserType(Object, USERCLASSTYPE_SHORT);
}

// Only the icon aspect asks the object's own data. Any other aspect, a null object, a missing
// IDataObject, a failed GetData or a null handle falls back to the class icon, so the caller
// receives a handle either way.
HGLOBAL ObjectIconPicture(IOleObject* Object, uint32_t Aspect)
{
    if (Aspect == DVASPECT_ICON && Object) {
        TComPtr<IDataObject> data;
        if (Succeeded(Object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(data.Receive())))) {
            FORMATETC format = IconPictureFormat();
            STGMEDIUM medium;
            if (Succeeded(data->GetData(&format, &medium)) && medium.hGlobal)
                return medium.hGlobal;
        }
    }
    return ClassIconPicture(Object);
}

// Aspect is written before any call, so it holds the requested aspect even when a later cache call
// fails.
HRESULT ChangeObjectAspect(IOleObject* Object, bool Icon, HGLOBAL Picture, uint32_t& Aspect)
{
    const uint32_t oldAspect = Aspect;
    const uint32_t newAspect = Icon ? DVASPECT_ICON : DVASPECT_CONTENT;
    // An icon entry is filled by the SetData below, so it is cached with no data. A content entry
    // is primed at once.
    const uint32_t advise = Icon ? ADVF_NODATA : ADVF_PRIMEFIRST;
    Aspect = newAspect;
    // Staying in content needs nothing. Staying in icon falls through, so a new Picture replaces
    // the cached icon without adding or removing cache entries.
    if (newAspect == oldAspect && newAspect != DVASPECT_ICON)
        return S_OK;
    TComPtr<IOleCache> cache;
    HRESULT result = Object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(cache.Receive()));
    if (!Succeeded(result))
        return result;
    // Format 0 with TYMED_NULL caches the new aspect without naming a clipboard format.
    if (newAspect != oldAspect) {
        FORMATETC format;
        format.cfFormat = 0;
        format.dwAspect = newAspect;
        format.lindex = -1;
        format.tymed = TYMED_NULL;
        uint32_t connection = 0;
        result = cache->Cache(&format, advise, &connection);
    }
    if (Succeeded(result) && newAspect == DVASPECT_ICON) {
        HGLOBAL picture = Picture;
        bool made = false;
        // A picture made here is freed right after SetData. The false passed to SetData leaves
        // ownership of the medium with this code, and that holds for a caller's Picture too.
        if (!picture) {
            picture = ClassIconPicture(Object);
            made = true;
        }
        FORMATETC format = IconPictureFormat();
        STGMEDIUM medium;
        medium.tymed = TYMED_MFPICT;
        medium.hGlobal = picture;
        result = cache->SetData(&format, &medium, false);
        if (made)
            FreeIconPicture(picture);
    }
    // Every cache entry of the old aspect is removed. For example, going from content to icon
    // drops the content entries and keeps the icon entry just filled.
    if (Succeeded(result) && newAspect != oldAspect) {
        TComPtr<IEnumSTATDATA> entries;
        if (Succeeded(cache->EnumCache(entries.Receive())) && entries) {
            STATDATA entry;
            uint32_t fetched = 0;
            while (entries->Next(1, &entry, &fetched) == S_OK && fetched == 1)
                if (entry.formatetc.dwAspect == oldAspect)
                    cache->Uncache(entry.dwConnection);
        }
    }
    // The cache reference is released before Update is called.
    cache = TComPtr<IOleCache>();
    // Only a switch to content refreshes the object, so that the new content entry gets data.
    if (Succeeded(result) && newAspect != DVASPECT_ICON)
        result = Object->Update();
    return result;
}

// Only a generic composite is split, walking its parts forward. A failed or empty enumeration
// returns the composite itself, and a null moniker returns an empty pointer.
TComPtr<IMoniker> FirstMonikerPart(IMoniker* Moniker)
{
    if (!Moniker)
        return {};
    uint32_t kind = MKSYS_NONE;
    if (Succeeded(Moniker->IsSystemMoniker(&kind)) && kind == MKSYS_GENERICCOMPOSITE) {
        TComPtr<IEnumMoniker> parts;
        if (Succeeded(Moniker->Enum(true, parts.Receive())) && parts) {
            TComPtr<IMoniker> first;
            uint32_t fetched = 0;
            if (parts->Next(1, first.Receive(), &fetched) == S_OK && fetched == 1)
                return first;
        }
    }
    return TComPtr<IMoniker>(Moniker);
}

// Only a file moniker at the front counts, measured by its display name under a new bind context.
// A link made of a file moniker C:\a.doc and an item moniker gives 8. Every failure gives 0.
int32_t FilePrefixLength(IMoniker* Moniker)
{
    const TComPtr<IMoniker> first = FirstMonikerPart(Moniker);
    uint32_t kind = MKSYS_NONE;
    if (!first || !Succeeded(first->IsSystemMoniker(&kind)) || kind != MKSYS_FILEMONIKER)
        return 0;
    TComPtr<IBindCtx> context;
    if (!Succeeded(CreateBindCtx(0, context.Receive())))
        return 0;
    char16_t* name = nullptr;
    if (!Succeeded(first->GetDisplayName(context.Get(), nullptr, &name)))
        return 0;
    return static_cast<int32_t>(TakeCoTaskMemWideString(name).size());
}

// Nothing is shown when there is no Application object, and the same holds for ShowOleException.
void ShowLinkError(const std::string& Text)
{
    if (Application)
        Application->MessageBox(Text, ResourceStrings::SLinkProperties, MB_ICONERROR);
}

void ShowOleException(const Exception& E)
{
    if (Application)
        Application->ShowException(E);
}
