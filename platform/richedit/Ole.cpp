/*
 * Supplies the task-memory, storage, bind-context, icon and medium helpers the rich-edit code
 * calls, backed by the C heap and by small in-memory TComObject classes that answer IUnknown and
 * at most their own interface. The three factories share one pattern: they check the out-pointer,
 * null it, check their arguments, then hand back a new object with one reference already taken, so
 * the caller's single Release frees it. Strings travel as task memory from CoTaskMemWideString or
 * CoTaskMemString, and TakeCoTaskMemWideString turns a wide one back into a std::u16string and
 * frees it.
 */
#include "platform/richedit/Ole.h"

#include <cstdlib>
#include <new>

namespace {

class TMemoryLockBytes : public TComObject<ILockBytes> {
protected:
    bool Supports(const IID& Iid) const override { return Iid == IID_ILockBytes; }
};

// A storage that keeps nothing: objects in this program are never saved into it, only given one.
class TMemoryStorage : public TComObject<IStorage> {
public:
    explicit TMemoryStorage(ILockBytes* LockBytes) : FLockBytes(LockBytes) {}

protected:
    bool Supports(const IID& Iid) const override { return Iid == IID_IStorage; }

private:
    TComPtr<ILockBytes> FLockBytes;
};

class TBindCtx : public TComObject<IBindCtx> {
protected:
    bool Supports(const IID&) const override { return false; }
};

} // namespace

void* CoTaskMemAlloc(size_t Size)
{
    // A zero size still asks the heap for one byte, so a zero-length request is not answered
    // differently from a small one.
    return std::malloc(Size == 0 ? 1 : Size);
}

void CoTaskMemFree(void* Memory)
{
    std::free(Memory);
}

char16_t* CoTaskMemWideString(std::u16string_view Text)
{
    // Room for the text plus its terminating zero: "ab" takes three char16_t, six bytes.
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((Text.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, Text.data(), Text.size() * sizeof(char16_t));
    copy[Text.size()] = 0;
    return copy;
}

char* CoTaskMemString(std::string_view Text)
{
    auto* copy = static_cast<char*>(CoTaskMemAlloc(Text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, Text.data(), Text.size());
    copy[Text.size()] = 0;
    return copy;
}

// Copies up to the first zero before freeing, so the returned string owns its text and the pointer
// must not be used afterwards.
std::u16string TakeCoTaskMemWideString(char16_t* Text)
{
    if (!Text)
        return {};
    std::u16string text(Text);
    CoTaskMemFree(Text);
    return text;
}

HRESULT CreateILockBytesOnHGlobal(void* Global, bool DeleteOnRelease, ILockBytes** LockBytes)
{
    if (!LockBytes)
        return E_POINTER;
    *LockBytes = nullptr;
    // Only fresh bytes that go away with their last release are made; a given block, or bytes
    // asked to outlive their release, are refused.
    if (Global || !DeleteOnRelease)
        return E_INVALIDARG;
    auto* bytes = new (std::nothrow) TMemoryLockBytes;
    if (!bytes)
        return E_OUTOFMEMORY;
    // The object starts at zero references, so this one is the caller's.
    bytes->AddRef();
    *LockBytes = bytes;
    return S_OK;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* LockBytes, uint32_t Mode, uint32_t Reserved,
                                     IStorage** Storage)
{
    if (!Storage)
        return E_POINTER;
    *Storage = nullptr;
    // Mode needs both STGM_READWRITE and STGM_CREATE; either one alone is refused.
    if (!LockBytes || Reserved != 0 || !(Mode & STGM_READWRITE) || !(Mode & STGM_CREATE))
        return E_INVALIDARG;
    // The storage holds its own reference to LockBytes through TComPtr, so the bytes stay alive as
    // long as the storage does.
    auto* storage = new (std::nothrow) TMemoryStorage(LockBytes);
    if (!storage)
        return E_OUTOFMEMORY;
    storage->AddRef();
    *Storage = storage;
    return S_OK;
}

HRESULT CreateBindCtx(uint32_t Reserved, IBindCtx** BindCtx)
{
    if (!BindCtx)
        return E_POINTER;
    *BindCtx = nullptr;
    if (Reserved != 0)
        return E_INVALIDARG;
    auto* context = new TBindCtx;
    context->AddRef();
    *BindCtx = context;
    return S_OK;
}

HGLOBAL OleGetIconOfClass(const CLSID&, const char16_t*, bool)
{
    // A plain document icon: the program shows objects, it does not know their classes.
    auto* picture = new TMetafilePict;
    picture->xExt = 32;
    picture->yExt = 32;
    return picture;
}

void FreeIconPicture(HGLOBAL Picture)
{
    delete Picture;
}

void ReleaseStgMedium(STGMEDIUM* Medium)
{
    if (!Medium)
        return;
    // A release object takes over the freeing; without one, only a metafile picture is deleted
    // here. Either way the medium is reset to empty, so a second call does nothing.
    if (Medium->pUnkForRelease)
        Medium->pUnkForRelease->Release();
    else if (Medium->tymed == TYMED_MFPICT)
        delete Medium->hGlobal;
    *Medium = STGMEDIUM();
}
