/*
 * Implements the container callback that a rich edit window calls about its embedded objects. New
 * objects get storage from CreateObjectStorage. Insertion and data acceptance are always allowed,
 * and deleted objects are closed without saving. Clipboard, drag and context-menu requests answer
 * E_NOTIMPL. For in-place activation, GetInPlaceContext resolves the form frames and builds a
 * shortcut table from the frame form's main menu; ShowContainerUI(true) and the destructor drop
 * both again. Release never frees the object.
 */
#include "controls/RichEditOleCallback.h"

#include <vector>

#include "controls/RichEdit.h"
#include "controls/RichEditOleFrame.h"
#include "controls/RichEditOleSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/MenuItem.h"

namespace {

// The container's keys an object active in place would pass back: the shortcuts of the main menu's
// items in the container's groups 0, 2 and 4.
struct TAccelTable {
    // Duplicates are kept, so the count is the number of items with a shortcut.
    std::vector<TShortCut> Keys;
};

// Depth-first: each child's shortcut is appended before its own children are visited. Children
// without a shortcut are still descended into.
void CollectShortCuts(TMenuItem* Item, std::vector<TShortCut>& Keys)
{
    for (int32_t i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        if (child->ShortCut() != scNone)
            Keys.push_back(child->ShortCut());
        CollectShortCuts(child, Keys);
    }
}

} // namespace

TRichEditOleCallback::TRichEditOleCallback(TExCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}

TRichEditOleCallback::~TRichEditOleCallback()
{
    DestroyAccelerators();
    ReleaseFrames();
}

// Both accepted interfaces return the same pointer, with a reference added for the caller.
HRESULT TRichEditOleCallback::QueryInterface(const IID& Iid, void** Object)
{
    if (!Object)
        return E_POINTER;
    if (Iid == IID_IUnknown || Iid == IID_IRichEditOleCallback) {
        *Object = static_cast<IRichEditOleCallback*>(this);
        AddRef();
        return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
}

uint32_t TRichEditOleCallback::AddRef()
{
    return ++FRefCount;
}

// The count stops at 0, so an extra Release does not wrap the unsigned value.
uint32_t TRichEditOleCallback::Release()
{
    // The rich edit owns the callback; the count only counts.
    return FRefCount > 0 ? --FRefCount : 0;
}

// On an exception *Storage stays null and E_OUTOFMEMORY is returned. The extra AddRef is the
// caller's reference; the local wrapper releases its own.
HRESULT TRichEditOleCallback::GetNewStorage(IStorage** Storage)
{
    if (!Storage)
        return E_POINTER;
    *Storage = nullptr;
    try {
        TComPtr<IStorage> storage = CreateObjectStorage();
        storage->AddRef();
        *Storage = storage.Get();
        return S_OK;
    } catch (const Exception&) {
        return E_OUTOFMEMORY;
    }
}

// Cached: nothing happens once a frame form is held or while in-place use is off. For an MDI child
// the frame form becomes the main form's frame, while the document frame stays the child's.
// Without a main form, both are the same frame.
void TRichEditOleCallback::GetFormFrames()
{
    if (FFrameForm || !FRichEdit->AllowInPlace())
        return;
    TCustomForm* form = GetParentForm(FRichEdit);
    if (!form)
        return;
    FDocFrame = FormOleFrame(form);
    FFrameForm = FDocFrame;
    if (form->FormStyle() == fsMDIChild && Application && Application->MainForm())
        FFrameForm = FormOleFrame(Application->MainForm());
}

void TRichEditOleCallback::ReleaseFrames()
{
    FDocFrame = nullptr;
    FFrameForm = nullptr;
}

void TRichEditOleCallback::CreateAccelerators()
{
    // Built at most once while frames are held; DestroyAccelerators resets it so the next context
    // rebuilds it.
    if (FAccelTable || !FFrameForm)
        return;
    auto* menu = dynamic_cast<TMainMenu*>(FFrameForm->Form()->Menu());
    if (!menu)
        return;
    // FAccelTable will hold this struct, and DestroyAccelerators deletes it as TAccelTable.
    auto* table = new TAccelTable;
    TMenuItem* items = menu->Items();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TMenuItem* top = items->Items(i);
        const uint8_t group = top->GroupIndex();
        // Only top-level items in groups 0, 2 and 4 count, and a skipped item's whole subtree is
        // skipped. Example: File (group 0) with Ctrl+O and Ctrl+S, plus Window (group 5) with
        // Ctrl+W, gives 2 keys.
        if (group != 0 && group != 2 && group != 4)
            continue;
        if (top->ShortCut() != scNone)
            table->Keys.push_back(top->ShortCut());
        CollectShortCuts(top, table->Keys);
    }
    FAccelTable = table;
    FAccelCount = static_cast<uint32_t>(table->Keys.size());
}

void TRichEditOleCallback::DestroyAccelerators()
{
    delete static_cast<TAccelTable*>(FAccelTable);
    FAccelTable = nullptr;
    FAccelCount = 0;
}

// The out pointers are nulled first, so E_NOTIMPL leaves them null. Each interface handed out gets
// a reference for the caller. fMDIApp is false even for an MDI child.
HRESULT TRichEditOleCallback::GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Document,
                                                OLEINPLACEFRAMEINFO* FrameInfo)
{
    if (Frame)
        *Frame = nullptr;
    if (Document)
        *Document = nullptr;
    GetFormFrames();
    if (!FFrameForm || !FRichEdit->AllowInPlace())
        return E_NOTIMPL;
    if (Frame) {
        *Frame = FFrameForm->Frame();
        (*Frame)->AddRef();
    }
    if (Document) {
        *Document = FDocFrame->Frame();
        (*Document)->AddRef();
    }
    CreateAccelerators();
    if (FrameInfo) {
        FrameInfo->fMDIApp = false;
        // The result of GetWindow is not checked; a frame detached from its form gives a null
        // window.
        FFrameForm->Frame()->GetWindow(&FrameInfo->hwndFrame);
        FrameInfo->haccel = FAccelTable;
        FrameInfo->cAccelEntries = FAccelCount;
    }
    return S_OK;
}

// Show false means the object's UI takes over: the frames are fetched and the control is marked
// UI-active. Show true clears the shared menu and border space, marks the control inactive, and
// drops the accelerators and frames. Show true never fetches frames, so with none held it answers
// E_NOTIMPL.
HRESULT TRichEditOleCallback::ShowContainerUI(bool Show)
{
    if (!Show)
        GetFormFrames();
    if (!FFrameForm)
        return E_NOTIMPL;
    if (!Show) {
        // Our forms do not scroll themselves; there is no auto-scrolling to switch off.
        FSaveAutoScroll = false;
        FRichEdit->SetUIActive(true);
    } else {
        FFrameForm->Frame()->SetMenu(nullptr, nullptr, nullptr);
        TRect none;
        FFrameForm->Frame()->SetBorderSpace(&none);
        FRichEdit->SetUIActive(false);
        DestroyAccelerators();
        ReleaseFrames();
    }
    return S_OK;
}

HRESULT TRichEditOleCallback::QueryInsertObject(CLSID*, IStorage*, int32_t)
{
    return S_OK;
}

HRESULT TRichEditOleCallback::DeleteObject(IOleObject* Object)
{
    if (Object)
        Object->Close(OLECLOSE_NOSAVE);
    return S_OK;
}

HRESULT TRichEditOleCallback::QueryAcceptData(IDataObject*, uint16_t*, uint32_t, bool, void*)
{
    return S_OK;
}

HRESULT TRichEditOleCallback::ContextSensitiveHelp(bool)
{
    return S_OK;
}

HRESULT TRichEditOleCallback::GetClipboardData(TCharRange*, uint32_t, IDataObject** Data)
{
    if (Data)
        *Data = nullptr;
    return E_NOTIMPL;
}

HRESULT TRichEditOleCallback::GetDragDropEffect(bool, uint32_t, uint32_t*)
{
    return E_NOTIMPL;
}

HRESULT TRichEditOleCallback::GetContextMenu(uint16_t, IOleObject*, TCharRange*, HMENU*)
{
    return E_NOTIMPL;
}

// Acts only when an MDI child's document window is deactivated while frames are held. It clears
// the frame form's menu and border space but keeps the frames and accelerators.
void TRichEditOleCallback::DocWindowActivate(bool Active)
{
    if (!FDocFrame || Active || FDocFrame->Form()->FormStyle() != fsMDIChild || !FFrameForm)
        return;
    FFrameForm->Frame()->SetMenu(nullptr, nullptr, nullptr);
    TRect none;
    FFrameForm->Frame()->SetBorderSpace(&none);
}
