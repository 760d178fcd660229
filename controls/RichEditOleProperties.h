#pragma once

#include <cstdint>
#include <string>

#include "platform/richedit/Ole.h"
#include "platform/ui/Form.h"

class TButton;
class TLabel;
class TRadioButton;

// The object properties sheet and the interfaces it asks about the object and its link.

class IOleUIObjInfo : public IUnknown {
public:
    // Strings come in task memory for the caller to free.
    virtual HRESULT GetObjectInfo(uint32_t Object, uint32_t* ObjSize, char** Label, char** Type,
                                  char** ShortType, char** Location) = 0;
    virtual HRESULT GetConvertInfo(uint32_t Object, CLSID* Clsid, uint16_t* Format, CLSID* ConvertDefault,
                                   CLSID** ExcludeList, uint32_t* ExcludeCount) = 0;
    virtual HRESULT ConvertObject(uint32_t Object, const CLSID& ClsidNew) = 0;
    virtual HRESULT GetViewInfo(uint32_t Object, HGLOBAL* MetaPict, uint32_t* Aspect,
                                int32_t* CurrentScale) = 0;
    virtual HRESULT SetViewInfo(uint32_t Object, HGLOBAL MetaPict, uint32_t Aspect, int32_t CurrentScale,
                                bool RelativeToOrig) = 0;
};

class IOleUILinkInfo : public IUnknown {
public:
    virtual uint32_t GetNextLink(uint32_t Link) = 0;
    virtual HRESULT SetLinkUpdateOptions(uint32_t Link, uint32_t UpdateOpt) = 0;
    virtual HRESULT GetLinkUpdateOptions(uint32_t Link, uint32_t* UpdateOpt) = 0;
    virtual HRESULT SetLinkSource(uint32_t Link, const char* DisplayName, uint32_t LenFileName,
                                  uint32_t* Eaten, bool ValidateSource) = 0;
    virtual HRESULT GetLinkSource(uint32_t Link, char** DisplayName, uint32_t* LenFileName,
                                  char** FullLinkType, char** ShortLinkType, bool* SourceAvailable,
                                  bool* IsSelected) = 0;
    virtual HRESULT OpenLinkSource(uint32_t Link) = 0;
    virtual HRESULT UpdateLink(uint32_t Link, bool ErrorMessage, bool Reserved) = 0;
    virtual HRESULT CancelLink(uint32_t Link) = 0;
    virtual HRESULT GetLastUpdate(uint32_t Link, void* LastUpdate) = 0;
};

inline constexpr uint32_t OPF_OBJECTISLINK = 0x00000001;
inline constexpr uint32_t OPF_NOFILLDEFAULT = 0x00000002;
inline constexpr uint32_t OPF_SHOWHELP = 0x00000004;
inline constexpr uint32_t OPF_DISABLECONVERT = 0x00000008;
inline constexpr uint32_t VPF_SELECTRELATIVE = 0x00000001;
inline constexpr uint32_t VPF_DISABLERELATIVE = 0x00000002;
inline constexpr uint32_t VPF_DISABLESCALE = 0x00000004;
inline constexpr uint32_t ELF_SHOWHELP = 0x00000001;
inline constexpr uint32_t ELF_DISABLEUPDATENOW = 0x00000002;
inline constexpr uint32_t ELF_DISABLEOPENSOURCE = 0x00000004;
inline constexpr uint32_t ELF_DISABLECHANGESOURCE = 0x00000008;
inline constexpr uint32_t ELF_DISABLECANCELLINK = 0x00000010;

inline constexpr uint32_t OLEUI_OK = 1;
inline constexpr uint32_t OLEUI_CANCEL = 2;
inline constexpr uint32_t OLEUI_ERR_STANDARDMIN = 100;

// What the sheet shows and whom it asks.
struct TOleUIObjectProps {
    uint32_t Flags = 0;
    HWND Owner = nullptr;
    std::string Caption;
    uint32_t GeneralFlags = 0;
    uint32_t ViewFlags = 0;
    uint32_t LinkFlags = 0;
    IOleUIObjInfo* ObjInfo = nullptr;
    IOleUILinkInfo* LinkInfo = nullptr;
    uint32_t Object = 0;
    uint32_t Link = 0;
};

// A small sheet with the object's type and location and a choice of view (content or icon); OK
// writes a changed view through the object provider. OLEUI_OK, OLEUI_CANCEL, or an error code when
// the record has no object provider.
uint32_t OleUIObjectProperties(const TOleUIObjectProps& Props);

// The sheet's window, for tests that answer it.
class TObjectPropertiesForm : public TForm {
    QVX_CLASS(TObjectPropertiesForm, TForm)
public:
    explicit TObjectPropertiesForm(TComponent* AOwner);

    TLabel* TypeLabel;
    TLabel* LocationLabel;
    TRadioButton* ContentButton;
    TRadioButton* IconButton;
    TButton* OKButton;
    TButton* CancelButton;

    void Dispatch(TMessage& Message) override;

private:
    bool FHookPosted = false;
};

using TObjectPropertiesHook = std::function<void(TObjectPropertiesForm& Form)>;
// A test answers the sheet through this hook; it returns the hook it replaced.
TObjectPropertiesHook SetObjectPropertiesHook(TObjectPropertiesHook Hook);
