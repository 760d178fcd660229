#pragma once

#include <cstdint>

#include "platform/richedit/RichEditOle.h"

class TExCustomRichEdit;
class TOleFormFrame;

// The container's side of a rich edit's objects, handed to its window: storage for new objects, the
// frames for activating one in place (never used here: nothing is activated), and the answers on
// insertion, deletion, clipboard and drag operations. One per rich edit, owned by it: references are
// counted but the last release frees nothing.
class TRichEditOleCallback final : public IRichEditOleCallback {
public:
    explicit TRichEditOleCallback(TExCustomRichEdit* RichEdit);
    ~TRichEditOleCallback();
    TRichEditOleCallback(const TRichEditOleCallback&) = delete;
    TRichEditOleCallback& operator=(const TRichEditOleCallback&) = delete;

    HRESULT QueryInterface(const IID& Iid, void** Object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetNewStorage(IStorage** Storage) override;
    HRESULT GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Document,
                              OLEINPLACEFRAMEINFO* FrameInfo) override;
    HRESULT ShowContainerUI(bool Show) override;
    HRESULT QueryInsertObject(CLSID* Clsid, IStorage* Storage, int32_t Cp) override;
    HRESULT DeleteObject(IOleObject* Object) override;
    HRESULT QueryAcceptData(IDataObject* Data, uint16_t* Format, uint32_t Reco, bool Really,
                            void* MetaPict) override;
    HRESULT ContextSensitiveHelp(bool EnterMode) override;
    HRESULT GetClipboardData(TCharRange* Range, uint32_t Reco, IDataObject** Data) override;
    HRESULT GetDragDropEffect(bool Drag, uint32_t KeyState, uint32_t* Effect) override;
    HRESULT GetContextMenu(uint16_t SelectionType, IOleObject* Object, TCharRange* Selection,
                           HMENU* Menu) override;

    // CM_DOCWINDOWACTIVATE of the rich edit: an MDI child's document window deactivated.
    void DocWindowActivate(bool Active);

    bool HoldsFrames() const { return FFrameForm != nullptr; }
    uint32_t AcceleratorCount() const { return FAccelCount; }
    uint32_t RefCount() const { return FRefCount; }

private:
    void GetFormFrames();
    void CreateAccelerators();
    void DestroyAccelerators();
    void ReleaseFrames();

    TOleFormFrame* FDocFrame = nullptr;
    TOleFormFrame* FFrameForm = nullptr;
    HACCEL FAccelTable = nullptr;
    uint32_t FAccelCount = 0;
    bool FSaveAutoScroll = false;
    uint32_t FRefCount = 0;
    TExCustomRichEdit* FRichEdit;
};
