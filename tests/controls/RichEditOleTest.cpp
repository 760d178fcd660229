/*
 * Tests the rich edit control's OLE object support without running any object. TFakeObject answers
 * the object, cache, link and data interfaces and records what the control does to it, and
 * TFakeEnum hands its cache entries back. TSpyCallback wraps the control's own callback to count
 * calls. The fixture keeps the fakes in a deque, so references to them stay valid as more are
 * added and the fakes outlive the form freed in TearDown. Insert and Selected reach objects
 * through the window's object interface. The tests cover insertion, deletion and undo, aspect
 * changes, the properties dialog, location text, link sources and the callback's storage and
 * in-place frames.
 */
#include "tests/controls/RichEditTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "controls/RichEditOleCallback.h"
#include "controls/RichEditOleFrame.h"
#include "controls/RichEditOleInfo.h"
#include "controls/RichEditOleSupport.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/RadioButton.h"

namespace {

// An object that records what is done to it; it runs nothing.
class TFakeObject : public IOleObject, public IOleCache, public IOleLink, public IDataObject {
public:
    // Link decides whether the link interface is offered, which TOleUILinkInfo requires.
    explicit TFakeObject(bool Link = false) : FLink(Link) {}

    // Hands out one of four interfaces by static cast and adds a reference. The link interface is
    // given only to an object built as a link.
    HRESULT QueryInterface(const IID& Iid, void** Object) override
    {
        if (Iid == IID_IUnknown || Iid == IID_IOleObject)
            *Object = static_cast<IOleObject*>(this);
        else if (Iid == IID_IOleCache)
            *Object = static_cast<IOleCache*>(this);
        else if (Iid == IID_IOleLink && FLink)
            *Object = static_cast<IOleLink*>(this);
        else if (Iid == IID_IDataObject)
            *Object = static_cast<IDataObject*>(this);
        else {
            *Object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The counts are recorded only: nothing is freed at zero, because the deque owns the objects.
    uint32_t AddRef() override { return ++Refs; }
    uint32_t Release() override { return --Refs; }

    // IOleObject
    HRESULT SetHostNames(const char16_t* App, const char16_t* Object) override
    {
        // Records the names the control passes; the tests expect the edit's title as the object
        // name.
        HostApp = App;
        HostObject = Object;
        return S_OK;
    }
    HRESULT Close(uint32_t SaveOption) override
    {
        // Each close records its save option, so tests can count closes and check that deleting
        // does not save.
        Closes.push_back(SaveOption);
        return S_OK;
    }
    HRESULT DoVerb(int32_t Verb, IOleClientSite*, HWND, const TRect*) override
    {
        // Verbs are recorded so tests can expect none to be run.
        Verbs.push_back(Verb);
        return S_OK;
    }
    HRESULT Update() override
    {
        ++Updates;
        return S_OK;
    }
    HRESULT GetUserClassID(CLSID* Clsid) override
    {
        *Clsid = CLSID{0x12345678};
        return S_OK;
    }
    HRESULT GetUserType(uint32_t Form, char16_t** UserType) override
    {
        *UserType = CoTaskMemWideString(Form == USERCLASSTYPE_FULL ? u"Obrázek Paint" : u"Obrázek");
        return S_OK;
    }
    // IOleCache
    HRESULT Cache(const FORMATETC* Format, uint32_t, uint32_t* Connection) override
    {
        // Each entry gets the next connection number, starting at 1, so Uncache can remove it by
        // that number.
        Entries.push_back({*Format, 0, ++FNextConnection});
        *Connection = FNextConnection;
        return S_OK;
    }
    HRESULT Uncache(uint32_t Connection) override
    {
        Entries.erase(std::remove_if(Entries.begin(), Entries.end(),
                                     [&](const STATDATA& E) { return E.dwConnection == Connection; }),
                      Entries.end());
        return S_OK;
    }
    HRESULT EnumCache(IEnumSTATDATA** Enumerator) override;
    HRESULT SetData(const FORMATETC* Format, STGMEDIUM* Medium, bool) override
    {
        // Records the picture handle and the aspect instead of storing anything.
        Pictures.push_back(Medium->hGlobal);
        StoredAspects.push_back(Format->dwAspect);
        return S_OK;
    }
    // IOleLink
    HRESULT SetUpdateOptions(uint32_t Option) override
    {
        UpdateOption = Option;
        return S_OK;
    }
    HRESULT GetUpdateOptions(uint32_t* Option) override
    {
        *Option = UpdateOption;
        return S_OK;
    }
    HRESULT SetSourceDisplayName(const char16_t* Name) override
    {
        Source = Name;
        return S_OK;
    }
    HRESULT GetSourceDisplayName(char16_t** Name) override
    {
        *Name = CoTaskMemWideString(Source);
        return S_OK;
    }
    HRESULT GetSourceMoniker(IMoniker** Moniker) override
    {
        *Moniker = nullptr;
        return E_FAIL;
    }
    // IDataObject
    HRESULT GetData(const FORMATETC*, STGMEDIUM*) override { return E_FAIL; }

    // The public fields are what the tests inspect after each action.
    uint32_t Refs = 0;
    std::u16string HostApp, HostObject, Source;
    std::vector<uint32_t> Closes;
    std::vector<int32_t> Verbs;
    int Updates = 0;
    std::vector<STATDATA> Entries;
    std::vector<HGLOBAL> Pictures;
    std::vector<uint32_t> StoredAspects;
    uint32_t UpdateOption = 0;

private:
    bool FLink;
    uint32_t FNextConnection = 0;
};

class TFakeEnum : public TComObject<IEnumSTATDATA> {
public:
    // The entries are taken by value, so later cache changes do not reach an enumerator already
    // made.
    explicit TFakeEnum(std::vector<STATDATA> Entries) : FEntries(std::move(Entries)) {}
    // Yields one entry per call whatever count is asked for, and S_FALSE with zero fetched once
    // the entries run out.
    HRESULT Next(uint32_t, STATDATA* Data, uint32_t* Fetched) override
    {
        if (FAt >= FEntries.size()) {
            *Fetched = 0;
            return S_FALSE;
        }
        *Data = FEntries[FAt++];
        *Fetched = 1;
        return S_OK;
    }

protected:
    bool Supports(const IID&) const override { return false; }

private:
    std::vector<STATDATA> FEntries;
    size_t FAt = 0;
};

HRESULT TFakeObject::EnumCache(IEnumSTATDATA** Enumerator)
{
    // The enumerator starts with one reference, handed to the caller, who releases it.
    auto* entries = new TFakeEnum(Entries);
    entries->AddRef();
    *Enumerator = entries;
    return S_OK;
}

// Passes every call on to the control's own callback and counts it.
class TSpyCallback : public IRichEditOleCallback {
public:
    // The control keeps owning Inner. The spy lives on the stack, so its reference counting always
    // answers 1.
    explicit TSpyCallback(IRichEditOleCallback* Inner) : FInner(Inner) {}
    HRESULT QueryInterface(const IID& Iid, void** Object) override
    {
        return FInner->QueryInterface(Iid, Object);
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT GetNewStorage(IStorage** S) override { return Count(FInner->GetNewStorage(S)); }
    HRESULT GetInPlaceContext(IOleInPlaceFrame** F, IOleInPlaceUIWindow** D, OLEINPLACEFRAMEINFO* I) override
    {
        return Count(FInner->GetInPlaceContext(F, D, I));
    }
    HRESULT ShowContainerUI(bool Show) override { return Count(FInner->ShowContainerUI(Show)); }
    HRESULT QueryInsertObject(CLSID* C, IStorage* S, int32_t Cp) override
    {
        return Count(FInner->QueryInsertObject(C, S, Cp));
    }
    HRESULT DeleteObject(IOleObject* O) override { return Count(FInner->DeleteObject(O)); }
    HRESULT QueryAcceptData(IDataObject* D, uint16_t* F, uint32_t R, bool Really, void* M) override
    {
        return Count(FInner->QueryAcceptData(D, F, R, Really, M));
    }
    HRESULT ContextSensitiveHelp(bool E) override { return Count(FInner->ContextSensitiveHelp(E)); }
    HRESULT GetClipboardData(TCharRange* R, uint32_t Reco, IDataObject** D) override
    {
        return Count(FInner->GetClipboardData(R, Reco, D));
    }
    HRESULT GetDragDropEffect(bool Drag, uint32_t K, uint32_t* E) override
    {
        return Count(FInner->GetDragDropEffect(Drag, K, E));
    }
    HRESULT GetContextMenu(uint16_t T, IOleObject* O, TCharRange* S, HMENU* M) override
    {
        return Count(FInner->GetContextMenu(T, O, S, M));
    }
    int Calls = 0;

private:
    // Every forwarded call passes through here, so Calls counts all callback traffic.
    HRESULT Count(HRESULT Result)
    {
        ++Calls;
        return Result;
    }
    IRichEditOleCallback* FInner;
};

class RichEditOleTest : public RichEditFixture {
protected:
    // Objects outlive the form, which is freed in TearDown with the references its window holds.
    TFakeObject& NewObject(bool Link = false) { return FObjects.emplace_back(Link); }
    std::deque<TFakeObject> FObjects;

    // Puts the object at Cp through the window's object interface.
    void Insert(TFakeObject& Object, int32_t Cp, uint32_t Aspect = DVASPECT_CONTENT, uint32_t Flags = 0)
    {
        REOBJECT record;
        record.cp = Cp;
        record.poleobj = &Object;
        record.dvaspect = Aspect;
        record.dwFlags = Flags;
        record.sizel = {1000, 1000};
        // An ASSERT in a void helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(Edit->RichEditOle()->InsertObject(&record), S_OK);
    }
    REOBJECT Selected()
    {
        REOBJECT record;
        // Asks for no interface pointers, so the returned record holds no reference to release.
        EXPECT_EQ(Edit->RichEditOle()->GetObject(REO_IOB_SELECTION, &record, REO_GETOBJ_NO_INTERFACES), S_OK);
        return record;
    }
};

} // namespace

TEST_F(RichEditOleTest, AProtocolWithoutObjectsUsesNoneOfTheObjectSupport)
{
    // Formatting, adding a line, loading RTF, deleting and clearing must leave the spy uncalled
    // and no frames held.
    TSpyCallback spy(Edit->OleCallback());
    Edit->Perform(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(&spy)));
    Edit->SelectionAttributes()->SetSize(16);
    Edit->Lines()->Add("Protokol");
    LoadRTF(RTF());
    Edit->Lines()->Delete(0);
    Edit->Clear();
    EXPECT_EQ(spy.Calls, 0);
    EXPECT_EQ(Edit->RichEditOle()->GetObjectCount(), 0);
    EXPECT_FALSE(Edit->OleCallback()->HoldsFrames());
    // The spy goes before the control: the control gets its own callback back.
    Edit->Perform(EM_SETOLECALLBACK, 0,
                  reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(Edit->OleCallback())));
}

TEST_F(RichEditOleTest, ObjectsAreShownTakenOutAndClosedWithoutRunning)
{
    Edit->Lines()->SetText("ab");
    TFakeObject& object = NewObject();
    Edit->SetTitle("Protokol");
    // Inserting at 1 puts the object between "a" and "b", and the control passes its title as the
    // object's host name.
    Insert(object, 1);
    EXPECT_EQ(Edit->RichEditOle()->GetObjectCount(), 1);
    EXPECT_EQ(object.HostObject, u"Protokol");
    Edit->SetSelStart(1);
    Edit->SetSelLength(1);
    EXPECT_EQ(Edit->SelectionType(), TRichSelectionType{stObject});
    const REOBJECT record = Selected();
    EXPECT_EQ(record.cp, 1);
    EXPECT_TRUE(record.dwFlags & REO_SELECTED);
    // Copying never offers the object; the RTF leaves it out.
    Edit->SelectAll();
    Edit->CopyToClipboard();
    EXPECT_EQ(Clipboard()->GetAsBytes(RegisterClipboardFormat("Rich Text Format")).find("object"),
              std::string::npos);
    EXPECT_EQ(Clipboard()->AsText(), "ab");
    // Deleting the object closes it without saving; undo brings it back, Clear closes it again.
    Edit->SetSelStart(1);
    Edit->SetSelLength(1);
    Edit->ClearSelection();
    // Deleting closes the object once without saving. After undo and Clear, three closes are
    // expected in all, and no verb.
    EXPECT_EQ(object.Closes, std::vector<uint32_t>{OLECLOSE_NOSAVE});
    Edit->Undo();
    EXPECT_EQ(Edit->RichEditOle()->GetObjectCount(), 1);
    Edit->Clear();
    EXPECT_EQ(object.Closes.size(), 3u);
    EXPECT_TRUE(object.Verbs.empty());
}

TEST_F(RichEditOleTest, ContentToIconAndBackLeavesOneCacheEntryForTheNewAspect)
{
    TFakeObject& object = NewObject();
    Insert(object, 0);
    Edit->SelectAll();
    REOBJECT record;
    Edit->RichEditOle()->GetObject(REO_IOB_SELECTION, &record, REO_GETOBJ_POLEOBJ);
    const TComPtr<TOleUIObjInfo> info(new TOleUIObjInfo(Edit, record));
    // Fetching with REO_GETOBJ_POLEOBJ adds a reference to the object, released here once the
    // provider has the record.
    record.poleobj->Release();
    EXPECT_EQ(info->SetViewInfo(0, nullptr, DVASPECT_ICON, 0, false), S_OK);
    EXPECT_EQ(Selected().dvaspect, DVASPECT_ICON);
    ASSERT_EQ(object.Entries.size(), 1u);
    EXPECT_EQ(object.Entries[0].formatetc.dwAspect, DVASPECT_ICON);
    EXPECT_EQ(object.Pictures.size(), 1u);
    // Switching back leaves one content entry and updates the object once, while the icon's
    // picture stays the only one stored.
    EXPECT_EQ(info->SetViewInfo(0, nullptr, DVASPECT_CONTENT, 0, false), S_OK);
    ASSERT_EQ(object.Entries.size(), 1u);
    EXPECT_EQ(object.Entries[0].formatetc.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(Selected().dvaspect, DVASPECT_CONTENT);
    EXPECT_EQ(object.Updates, 1);
}

TEST_F(RichEditOleTest, AnotherIconForAnIconicObjectKeepsItsAspect)
{
    TFakeObject& object = NewObject();
    Insert(object, 0, DVASPECT_ICON);
    Edit->SelectAll();
    REOBJECT record;
    Edit->RichEditOle()->GetObject(REO_IOB_SELECTION, &record, REO_GETOBJ_POLEOBJ);
    const TComPtr<TOleUIObjInfo> info(new TOleUIObjInfo(Edit, record));
    record.poleobj->Release();
    TMetafilePict picture;
    // A new icon for an object already shown as an icon stores only the picture: no cache change,
    // no update, same aspect.
    EXPECT_EQ(info->SetViewInfo(0, &picture, DVASPECT_ICON, 0, false), S_OK);
    EXPECT_EQ(object.Pictures, std::vector<HGLOBAL>{&picture});
    EXPECT_TRUE(object.Entries.empty());
    EXPECT_EQ(object.Updates, 0);
    EXPECT_EQ(Selected().dvaspect, DVASPECT_ICON);
}

TEST_F(RichEditOleTest, ThePropertiesItemDoesNothingButForOneObjectAtRest)
{
    int shown = 0;
    // The hook receives the dialog form, picks the icon option and presses OK. shown counts its
    // calls, and the previous hook is put back at the end.
    const auto previous = SetObjectPropertiesHook([&](TObjectPropertiesForm& Form) {
        ++shown;
        Form.IconButton->SetChecked(true);
        Form.OKButton->Click();
    });
    Edit->Lines()->SetText("text ");
    TFakeObject& first = NewObject();
    TFakeObject& second = NewObject();
    TFakeObject& active = NewObject();
    Insert(first, 5);
    Insert(second, 6);
    Insert(active, 7, DVASPECT_CONTENT, REO_INPLACEACTIVE);
    struct Case {
        int32_t start, length;
    };
    // Plain text, a range over two objects and the in-place active object each make the properties
    // item do nothing.
    for (auto [start, length] : std::initializer_list<Case>{{0, 4}, {5, 2}, {7, 1}}) {
        Edit->SetSelStart(start);
        Edit->SetSelLength(length);
        EXPECT_FALSE(Edit->ObjectPropertiesDialog()) << start;
    }
    EXPECT_EQ(shown, 0);
    Edit->SetSelStart(5);
    Edit->SetSelLength(1);
    EXPECT_TRUE(Edit->ObjectPropertiesDialog());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Selected().dvaspect, DVASPECT_ICON);
    SetObjectPropertiesHook(previous);
}

TEST_F(RichEditOleTest, TheLocationIsTheTitleAndTheApplication)
{
    const std::string application = Application->Title();
    Application->SetTitle("QVX");
    TFakeObject& object = NewObject();
    Insert(object, 0);
    Edit->SelectAll();
    REOBJECT record = Selected();
    // Selected() fetches no interfaces, so the object pointer is set by hand.
    record.poleobj = &object;
    struct Case {
        const char* title;
        const char* location;
    };
    // A nonblank title is joined to the application title with " - ". An empty or blank title
    // gives the application title alone.
    for (auto [title, location] :
         std::initializer_list<Case>{{"Protokol", "Protokol - QVX"}, {"", "QVX"}, {"   ", "QVX"}}) {
        Edit->SetTitle(title);
        const TComPtr<TOleUIObjInfo> info(new TOleUIObjInfo(Edit, record));
        uint32_t size = 0;
        char *label = nullptr, *type = nullptr, *shortType = nullptr, *where = nullptr;
        ASSERT_EQ(info->GetObjectInfo(0, &size, &label, &type, &shortType, &where), S_OK);
        EXPECT_STREQ(where, location);
        EXPECT_EQ(std::string(type), UnicodeToCp1250(u"Obrázek Paint"));
        EXPECT_EQ(size, 0xFFFFFFFFu);
        // Every string returned is allocated in task memory and freed by the caller.
        for (char* text : {label, type, shortType, where})
            CoTaskMemFree(text);
    }
    Application->SetTitle(application);
}

TEST_F(RichEditOleTest, LinkSourcesAreKeptShortAndBrokenLinksRefused)
{
    TFakeObject& link = NewObject(true);
    Insert(link, 0, DVASPECT_CONTENT, REO_LINK);
    Edit->SelectAll();
    REOBJECT record = Selected();
    record.poleobj = &link;
    const TComPtr<TOleUILinkInfo> info(new TOleUILinkInfo(Edit, record));
    TMessageBoxRecorder boxes;
    uint32_t eaten = 0;
    // With false as the last argument the call fails and shows one message. With true, a
    // 300-character name is accepted, cut to 256 characters, and the link is updated once.
    EXPECT_EQ(info->SetLinkSource(1, "C:\\x.doc", 3, &eaten, false), E_FAIL);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], "Cannot link to an invalid source.");
    const std::string longName(300, 'n');
    EXPECT_EQ(info->SetLinkSource(1, longName.c_str(), 3, &eaten, true), S_OK);
    EXPECT_EQ(eaten, 256u);
    EXPECT_EQ(link.Source.size(), 256u);
    EXPECT_EQ(link.Updates, 1);
    // Breaking a link is refused with E_NOTIMPL and a message.
    EXPECT_EQ(info->CancelLink(1), E_NOTIMPL);
    EXPECT_EQ(boxes.Texts.back(), "Break link operation is not supported.");
    // There is a single link, numbered 1: from 0 the next is 1, and from 1 there is none.
    EXPECT_EQ(info->GetNextLink(0), 1u);
    EXPECT_EQ(info->GetNextLink(1), 0u);
    Edit->SetModified(false);
    // Changing the update options marks the document modified.
    EXPECT_EQ(info->SetLinkUpdateOptions(1, 3), S_OK);
    EXPECT_TRUE(Edit->Modified());
    // An object that is no link cannot have a link provider.
    TFakeObject& plain = NewObject();
    record.poleobj = &plain;
    EXPECT_THROW(TOleUILinkInfo(Edit, record), EOleSysError);
}

TEST_F(RichEditOleTest, TheCallbackGivesStorageAndInPlaceFramesOnAForm)
{
    TRichEditOleCallback* callback = Edit->OleCallback();
    TComPtr<IStorage> storage;
    EXPECT_EQ(callback->GetNewStorage(storage.Receive()), S_OK);
    EXPECT_TRUE(storage);
    EXPECT_EQ(callback->GetClipboardData(nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback->GetContextMenu(0, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback->QueryInsertObject(nullptr, nullptr, 0), S_OK);
    // With in-place activation off the context is refused and the frame pointer stays null.
    Edit->SetAllowInPlace(false);
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    OLEINPLACEFRAMEINFO info;
    EXPECT_EQ(callback->GetInPlaceContext(&frame, &document, &info), E_NOTIMPL);
    EXPECT_EQ(frame, nullptr);
    Edit->SetAllowInPlace(true);
    ASSERT_EQ(callback->GetInPlaceContext(&frame, &document, &info), S_OK);
    // The frame info names the form's window. Both returned interfaces carry references that the
    // caller releases.
    EXPECT_EQ(info.hwndFrame, Form->Handle());
    frame->Release();
    document->Release();
    ShowFocused();
    // Hiding the container UI makes the edit the form's active OLE control; showing it again
    // clears that.
    EXPECT_EQ(callback->ShowContainerUI(false), S_OK);
    EXPECT_EQ(FormOleFrame(Form.get())->ActiveOleControl(), Edit);
    EXPECT_EQ(callback->ShowContainerUI(true), S_OK);
    EXPECT_EQ(FormOleFrame(Form.get())->ActiveOleControl(), nullptr);
    EXPECT_FALSE(callback->HoldsFrames());
    EXPECT_EQ(callback->AcceleratorCount(), 0u);
    // The control owns its callback: counting down frees nothing.
    const uint32_t references = callback->RefCount();
    callback->AddRef();
    EXPECT_EQ(callback->Release(), references);
}
