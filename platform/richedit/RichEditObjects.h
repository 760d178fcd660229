#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/richedit/Ole.h"

class IOleObject;
class IOleClientSite;
class IStorage;

// An object in the text: one position, drawn from its picture (or as a neutral box), never run.
// An object read from RTF keeps its RTF and is written back unchanged; one put in through the
// window's object interface holds that object's interfaces.
struct TRichEditObject {
    TRichEditObject();
    ~TRichEditObject();
    TRichEditObject(const TRichEditObject&) = delete;
    TRichEditObject& operator=(const TRichEditObject&) = delete;

    // The picture, or a neutral box of the object's size.
    QImage DisplayImage() const;

    std::string RawRTF;
    QImage Picture;
    QSize Size{32, 32}; // pixels
    CLSID Clsid;
    uint32_t Aspect = DVASPECT_CONTENT;
    uint32_t Flags = 0;
    uint32_t User = 0;
    TComPtr<IOleObject> Object;
    TComPtr<IStorage> Storage;
    TComPtr<IOleClientSite> Site;
};

// The objects of one window by id. An object stays while undo may bring it back.
class TRichEditObjects {
public:
    // Keeps the object and returns its id (from 1).
    int Add(std::shared_ptr<TRichEditObject> Object);
    TRichEditObject* Find(int Id) const;
    void Clear() { FObjects.clear(); }

private:
    std::map<int, std::shared_ptr<TRichEditObject>> FObjects;
    int FNextId = 1;
};
