#pragma once

#include "controls/RichEditOleProperties.h"
#include "platform/richedit/RichEditOle.h"

class TExCustomRichEdit;

// What the object properties sheet asks about the selected object of a rich edit. Keeps its own
// references to the object's interfaces; freed with its last reference.
class TOleUIObjInfo : public TComObject<IOleUIObjInfo> {
public:
    TOleUIObjInfo(TExCustomRichEdit* RichEdit, const REOBJECT& Object);
    ~TOleUIObjInfo() override;

    HRESULT GetObjectInfo(uint32_t Object, uint32_t* ObjSize, char** Label, char** Type, char** ShortType,
                          char** Location) override;
    HRESULT GetConvertInfo(uint32_t Object, CLSID* Clsid, uint16_t* Format, CLSID* ConvertDefault,
                           CLSID** ExcludeList, uint32_t* ExcludeCount) override;
    HRESULT ConvertObject(uint32_t Object, const CLSID& ClsidNew) override;
    HRESULT GetViewInfo(uint32_t Object, HGLOBAL* MetaPict, uint32_t* Aspect, int32_t* CurrentScale) override;
    HRESULT SetViewInfo(uint32_t Object, HGLOBAL MetaPict, uint32_t Aspect, int32_t CurrentScale,
                        bool RelativeToOrig) override;

protected:
    bool Supports(const IID&) const override { return false; }

private:
    TExCustomRichEdit* FRichEdit;
    REOBJECT FObject;
};

// What the sheet asks about the link of a linked object. Raises EOleSysError when the object is
// no link.
class TOleUILinkInfo : public TComObject<IOleUILinkInfo> {
public:
    TOleUILinkInfo(TExCustomRichEdit* RichEdit, const REOBJECT& Object);
    ~TOleUILinkInfo() override;

    uint32_t GetNextLink(uint32_t Link) override;
    HRESULT SetLinkUpdateOptions(uint32_t Link, uint32_t UpdateOpt) override;
    HRESULT GetLinkUpdateOptions(uint32_t Link, uint32_t* UpdateOpt) override;
    // Keeps at most 256 characters of the name and reports those as eaten.
    HRESULT SetLinkSource(uint32_t Link, const char* DisplayName, uint32_t LenFileName, uint32_t* Eaten,
                          bool ValidateSource) override;
    HRESULT GetLinkSource(uint32_t Link, char** DisplayName, uint32_t* LenFileName, char** FullLinkType,
                          char** ShortLinkType, bool* SourceAvailable, bool* IsSelected) override;
    HRESULT OpenLinkSource(uint32_t Link) override;
    HRESULT UpdateLink(uint32_t Link, bool ErrorMessage, bool Reserved) override;
    HRESULT CancelLink(uint32_t Link) override;
    HRESULT GetLastUpdate(uint32_t Link, void* LastUpdate) override;

protected:
    bool Supports(const IID&) const override { return false; }

private:
    TExCustomRichEdit* FRichEdit;
    REOBJECT FObject;
    TComPtr<IOleLink> FOleLink;
};
