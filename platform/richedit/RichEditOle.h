#pragma once

#include <cstdint>

#include "platform/richedit/Ole.h"
#include "platform/richedit/RichEditMessages.h"

// The object interfaces of the rich-edit window: the one it offers (IRichEditOle, asked for with
// EM_GETOLEINTERFACE) and the one its container hands it (IRichEditOleCallback, EM_SETOLECALLBACK).

// An object's place and state in the text.
struct REOBJECT {
    uint32_t cbStruct = sizeof(REOBJECT);
    int32_t cp = 0;
    CLSID clsid;
    IOleObject* poleobj = nullptr;
    IStorage* pstg = nullptr;
    IOleClientSite* polesite = nullptr;
    SIZEL sizel;
    uint32_t dvaspect = DVASPECT_CONTENT;
    uint32_t dwFlags = 0;
    uint32_t dwUser = 0;
};

// GetObject's index: the selected object, or the one at cp.
inline constexpr int32_t REO_IOB_SELECTION = -1;
inline constexpr int32_t REO_IOB_USE_CP = -2;
// GetObject's flags: which interfaces to hand out (each with a reference the caller releases).
inline constexpr uint32_t REO_GETOBJ_NO_INTERFACES = 0;
inline constexpr uint32_t REO_GETOBJ_POLEOBJ = 1;
inline constexpr uint32_t REO_GETOBJ_PSTG = 2;
inline constexpr uint32_t REO_GETOBJ_POLESITE = 4;
inline constexpr uint32_t REO_GETOBJ_ALL_INTERFACES = 7;
// An object's flags.
inline constexpr uint32_t REO_RESIZABLE = 0x00000001;
inline constexpr uint32_t REO_BELOWBASELINE = 0x00000002;
inline constexpr uint32_t REO_INVERTEDSELECT = 0x00000004;
inline constexpr uint32_t REO_DYNAMICSIZE = 0x00000008;
inline constexpr uint32_t REO_BLANK = 0x00000010;
inline constexpr uint32_t REO_DONTNEEDPALETTE = 0x00000020;
inline constexpr uint32_t REO_INPLACEACTIVE = 0x02000000;
inline constexpr uint32_t REO_OPEN = 0x04000000;
inline constexpr uint32_t REO_SELECTED = 0x08000000;
inline constexpr uint32_t REO_STATIC = 0x40000000;
inline constexpr uint32_t REO_LINK = 0x80000000;

class IRichEditOle : public IUnknown {
public:
    virtual HRESULT GetClientSite(IOleClientSite** Site) = 0;
    virtual int32_t GetObjectCount() = 0;
    virtual int32_t GetLinkCount() = 0;
    virtual HRESULT GetObject(int32_t Index, REOBJECT* Object, uint32_t Flags) = 0;
    // Puts the object at Object->cp (REO_CP_SELECTION: the selection); the window keeps references.
    virtual HRESULT InsertObject(REOBJECT* Object) = 0;
    virtual HRESULT SetHostNames(const char* ContainerApp, const char* ContainerObject) = 0;
    virtual HRESULT SetDvaspect(int32_t Index, uint32_t Aspect) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
};
inline constexpr int32_t REO_CP_SELECTION = -1;

class IRichEditOleCallback : public IUnknown {
public:
    virtual HRESULT GetNewStorage(IStorage** Storage) = 0;
    virtual HRESULT GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Document,
                                      OLEINPLACEFRAMEINFO* FrameInfo) = 0;
    virtual HRESULT ShowContainerUI(bool Show) = 0;
    virtual HRESULT QueryInsertObject(CLSID* Clsid, IStorage* Storage, int32_t Cp) = 0;
    virtual HRESULT DeleteObject(IOleObject* Object) = 0;
    virtual HRESULT QueryAcceptData(IDataObject* Data, uint16_t* Format, uint32_t Reco, bool Really,
                                    void* MetaPict) = 0;
    virtual HRESULT ContextSensitiveHelp(bool EnterMode) = 0;
    virtual HRESULT GetClipboardData(TCharRange* Range, uint32_t Reco, IDataObject** Data) = 0;
    virtual HRESULT GetDragDropEffect(bool Drag, uint32_t KeyState, uint32_t* Effect) = 0;
    virtual HRESULT GetContextMenu(uint16_t SelectionType, IOleObject* Object, TCharRange* Selection,
                                   HMENU* Menu) = 0;
};
