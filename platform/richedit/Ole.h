#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/ui/Messages.h"

// The few object-linking-and-embedding types the rich-edit window and its control exchange, with
// the platform's values. Nothing here loads, runs or activates an object: the window keeps the
// objects of its text inert, and an object is whatever implements these interfaces.

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004);
inline constexpr HRESULT OLE_E_NOTRUNNING = static_cast<HRESULT>(0x80040005);

inline constexpr bool Succeeded(HRESULT Result)
{
    return Result >= 0;
}

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    friend bool operator==(const GUID& A, const GUID& B) { return std::memcmp(&A, &B, sizeof(GUID)) == 0; }
};
using CLSID = GUID;
using IID = GUID;

// The interfaces' identifiers, as the platform numbers them.
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ILockBytes{0x0000000A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMoniker{0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleObject{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleClientSite{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleLink{0x0000011D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleCache{0x0000011E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceUIWindow{0x00000115, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceFrame{0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IRichEditOle{0x00020D00, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IRichEditOleCallback{0x00020D03, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Every interface counts its references; an object is freed by its last Release unless its owner
// says otherwise.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& Iid, void** Object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// A reference-counted implementation of the interface I, freed by its last Release. It starts
// without references: the first holder takes one.
template <class I> class TComObject : public I {
public:
    HRESULT QueryInterface(const IID& Iid, void** Object) override
    {
        if (!Object)
            return E_POINTER;
        if (Iid == IID_IUnknown || Supports(Iid)) {
            *Object = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++FRefCount; }
    uint32_t Release() override
    {
        const uint32_t count = --FRefCount;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    virtual ~TComObject() = default;
    virtual bool Supports(const IID& Iid) const = 0;

private:
    uint32_t FRefCount = 0;
};

// Holds one reference to an interface for as long as it lives.
template <class T> class TComPtr {
public:
    TComPtr() = default;
    explicit TComPtr(T* Ptr, bool AddReference = true) : FPtr(Ptr)
    {
        if (FPtr && AddReference)
            FPtr->AddRef();
    }
    TComPtr(const TComPtr& Other) : TComPtr(Other.FPtr) {}
    TComPtr& operator=(const TComPtr& Other)
    {
        TComPtr(Other).Swap(*this);
        return *this;
    }
    ~TComPtr()
    {
        if (FPtr)
            FPtr->Release();
    }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    // The slot an interface is returned into (the pointer held so far is released).
    T** Receive()
    {
        TComPtr().Swap(*this);
        return &FPtr;
    }
    void Swap(TComPtr& Other) noexcept
    {
        T* p = FPtr;
        FPtr = Other.FPtr;
        Other.FPtr = p;
    }

private:
    T* FPtr = nullptr;
};

// A size in hundredths of a millimetre.
struct SIZEL {
    int32_t cx = 0;
    int32_t cy = 0;
};

// Aspects an object is shown in.
inline constexpr uint32_t DVASPECT_CONTENT = 1;
inline constexpr uint32_t DVASPECT_THUMBNAIL = 2;
inline constexpr uint32_t DVASPECT_ICON = 4;
inline constexpr uint32_t DVASPECT_DOCPRINT = 8;

// IOleObject::Close options.
inline constexpr uint32_t OLECLOSE_SAVEIFDIRTY = 0;
inline constexpr uint32_t OLECLOSE_NOSAVE = 1;
inline constexpr uint32_t OLECLOSE_PROMPTSAVE = 2;

// IOleObject::GetUserType forms.
inline constexpr uint32_t USERCLASSTYPE_FULL = 1;
inline constexpr uint32_t USERCLASSTYPE_SHORT = 2;
inline constexpr uint32_t USERCLASSTYPE_APPNAME = 3;

inline constexpr int32_t OLEIVERB_PRIMARY = 0;
inline constexpr int32_t OLEIVERB_SHOW = -1;
inline constexpr int32_t OLEIVERB_OPEN = -2;
inline constexpr int32_t OLEIVERB_HIDE = -3;

// Cache advise flags.
inline constexpr uint32_t ADVF_NODATA = 1;
inline constexpr uint32_t ADVF_PRIMEFIRST = 2;

// Storage modes.
inline constexpr uint32_t STGM_READWRITE = 0x00000002;
inline constexpr uint32_t STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr uint32_t STGM_CREATE = 0x00001000;

// Storage media.
inline constexpr uint32_t TYMED_NULL = 0;
inline constexpr uint32_t TYMED_HGLOBAL = 1;
inline constexpr uint32_t TYMED_MFPICT = 32;

// A metafile picture (the icon of an object): its bytes and size; the platform hands it around by
// handle, here by pointer to this record.
struct TMetafilePict {
    int32_t mm = 8;
    int32_t xExt = 0;
    int32_t yExt = 0;
    std::string Bits;
};
using HGLOBAL = TMetafilePict*;

struct FORMATETC {
    uint16_t cfFormat = 0;
    void* ptd = nullptr;
    uint32_t dwAspect = DVASPECT_CONTENT;
    int32_t lindex = -1;
    uint32_t tymed = TYMED_NULL;
};

struct STGMEDIUM {
    uint32_t tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

struct STATDATA {
    FORMATETC formatetc;
    uint32_t advf = 0;
    uint32_t dwConnection = 0;
};

// ----- Task memory: strings handed between objects and their users -----

void* CoTaskMemAlloc(size_t Size);
void CoTaskMemFree(void* Memory);
// A copy of Text with its terminating zero in task memory.
char16_t* CoTaskMemWideString(std::u16string_view Text);
char* CoTaskMemString(std::string_view Text);
// The text of a task-memory wide string, which is freed (null gives "").
std::u16string TakeCoTaskMemWideString(char16_t* Text);

// ----- Storage -----

class ILockBytes : public IUnknown {};
class IStorage : public IUnknown {};

// Bytes in memory, freed with their last release (Global must be null: the bytes are always new).
HRESULT CreateILockBytesOnHGlobal(void* Global, bool DeleteOnRelease, ILockBytes** LockBytes);
// A new storage on LockBytes; Mode must create it for reading and writing.
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* LockBytes, uint32_t Mode, uint32_t Reserved,
                                     IStorage** Storage);

// ----- Monikers -----

inline constexpr uint32_t MKSYS_NONE = 0;
inline constexpr uint32_t MKSYS_GENERICCOMPOSITE = 1;
inline constexpr uint32_t MKSYS_FILEMONIKER = 2;

class IBindCtx : public IUnknown {};
HRESULT CreateBindCtx(uint32_t Reserved, IBindCtx** BindCtx);

class IMoniker;
class IEnumMoniker : public IUnknown {
public:
    virtual HRESULT Next(uint32_t Count, IMoniker** Monikers, uint32_t* Fetched) = 0;
};

class IMoniker : public IUnknown {
public:
    virtual HRESULT IsSystemMoniker(uint32_t* Kind) = 0;
    // The name in task memory.
    virtual HRESULT GetDisplayName(IBindCtx* BindCtx, IMoniker* Left, char16_t** DisplayName) = 0;
    virtual HRESULT Enum(bool Forward, IEnumMoniker** Enumerator) = 0;
};

// ----- Objects -----

class IOleClientSite : public IUnknown {};

class IOleObject : public IUnknown {
public:
    virtual HRESULT SetHostNames(const char16_t* ContainerApp, const char16_t* ContainerObject) = 0;
    virtual HRESULT Close(uint32_t SaveOption) = 0;
    virtual HRESULT DoVerb(int32_t Verb, IOleClientSite* Site, HWND Parent, const TRect* PosRect) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT GetUserClassID(CLSID* Clsid) = 0;
    // The name in task memory.
    virtual HRESULT GetUserType(uint32_t Form, char16_t** UserType) = 0;
};

class IOleLink : public IUnknown {
public:
    virtual HRESULT SetUpdateOptions(uint32_t UpdateOption) = 0;
    virtual HRESULT GetUpdateOptions(uint32_t* UpdateOption) = 0;
    virtual HRESULT SetSourceDisplayName(const char16_t* DisplayName) = 0;
    virtual HRESULT GetSourceDisplayName(char16_t** DisplayName) = 0;
    virtual HRESULT GetSourceMoniker(IMoniker** Moniker) = 0;
};

class IEnumSTATDATA : public IUnknown {
public:
    virtual HRESULT Next(uint32_t Count, STATDATA* Data, uint32_t* Fetched) = 0;
};

class IOleCache : public IUnknown {
public:
    virtual HRESULT Cache(const FORMATETC* Format, uint32_t Advf, uint32_t* Connection) = 0;
    virtual HRESULT Uncache(uint32_t Connection) = 0;
    virtual HRESULT EnumCache(IEnumSTATDATA** Enumerator) = 0;
    virtual HRESULT SetData(const FORMATETC* Format, STGMEDIUM* Medium, bool Release) = 0;
};

class IDataObject : public IUnknown {
public:
    virtual HRESULT GetData(const FORMATETC* Format, STGMEDIUM* Medium) = 0;
};

// The picture of a class's icon, with Label under it (the type name when UseTypeAsLabel); freed
// with FreeIconPicture.
HGLOBAL OleGetIconOfClass(const CLSID& Clsid, const char16_t* Label, bool UseTypeAsLabel);
void FreeIconPicture(HGLOBAL Picture);
void ReleaseStgMedium(STGMEDIUM* Medium);

// ----- In-place frames -----

using HMENU = void*;
using HOLEMENU = void*;
using HACCEL = void*;

class IOleInPlaceUIWindow : public IUnknown {
public:
    virtual HRESULT GetWindow(HWND* Window) = 0;
    virtual HRESULT SetBorderSpace(const TRect* BorderWidths) = 0;
};

class IOleInPlaceFrame : public IOleInPlaceUIWindow {
public:
    virtual HRESULT SetMenu(HMENU MenuShared, HOLEMENU OleMenu, HWND ActiveObject) = 0;
};

struct OLEINPLACEFRAMEINFO {
    uint32_t cb = sizeof(OLEINPLACEFRAMEINFO);
    bool fMDIApp = false;
    HWND hwndFrame = nullptr;
    HACCEL haccel = nullptr;
    uint32_t cAccelEntries = 0;
};
