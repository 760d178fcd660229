/*
 * Holds a document's items, possibly sharing another document's list, and the rules for adding,
 * inserting, deleting and moving them between documents. Settings such as options, palette and the
 * owner control are asked of the root document; a document that is its own root answers with
 * neutral values. Checkpoints form a doubly linked chain kept in item order, with at most one
 * pending checkpoint waiting for the next added item. List markers are registered in one list kept
 * by the host root, in document order across nested documents, and are renumbered as markers come
 * and go. The plain text export walks the selection range and converts between 8-bit and two-byte
 * text as it goes.
 */
#include "richtext/core/CustomDVData.h"

#include <algorithm>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/ui/Window.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/DVFObjects.h"
#include "richtext/support/DVList.h"
#include "richtext/support/DVUtils.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/UnicodeText.h"

namespace {

bool IsMarker(const TCustomDVItemInfo* Item)
{
    // A null item counts as no marker.
    return Item && Item->StyleNo == dvsListMarker;
}

const std::string CRLF = "\r\n";
// The line end written in two-byte text: a carriage return and a line feed, each followed by a
// zero byte.
const std::string CRLFTwoByte("\r\0\n\0", 4);

// The characters From..To-1 (1-based) of an item's text.
std::string_view CharRange(std::string_view Text, int32_t From, int32_t To, bool TwoByte)
{
    const size_t Unit = TwoByte ? 2 : 1;
    const size_t Size = Text.size();
    // Positions are 1-based and clamped to the text, a From below 1 counts as 1, and a To at or
    // before From gives nothing. For two-byte text, From 2 and To 4 give bytes 2..5, which are
    // characters 2 and 3.
    const size_t Begin = std::min(Size, static_cast<size_t>(std::max(From, 1) - 1) * Unit);
    const size_t End = std::min(Size, static_cast<size_t>(std::max(To, 1) - 1) * Unit);
    return End > Begin ? Text.substr(Begin, End - Begin) : std::string_view();
}

} // namespace

// ----- TDVCPInfo -----

void TDVCPInfo::AssignFrom(const TDVCPInfo& Source, bool TagsArePChars)
{
    CPName = Source.CPName;
    CPRaiseEvent = Source.CPRaiseEvent;
    // The name, the event flag and the tag are copied, but not the chain links or the item.
    ItemTag = CopyTag(Source.ItemTag, TagsArePChars);
}

// ----- TCustomDVData: construction -----

TCustomDVData::TCustomDVData() : Items(&FOwnItems) {}

TCustomDVData::~TCustomDVData()
{
    // Calls this class's Clear explicitly, so the items are freed while the data is destroyed.
    TCustomDVData::Clear();
}

void TCustomDVData::ShareItemsFrom(TCustomDVData* Source)
{
    // Sharing makes Items point at Source's list, so Source must outlive the sharing; passing null
    // goes back to the document's own list.
    Items = Source ? Source->Items : &FOwnItems;
}

// ----- Forwarded questions -----
// A document that is its own root has no control to ask and answers with neutral values.

TDVPaletteAction TCustomDVData::GetDoInPaletteMode()
{
    // Every forwarded getter and setter below follows this pattern: ask the root when it is
    // another document, otherwise answer a neutral value or do nothing.
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDoInPaletteMode() : dvpaDoNothing;
}

TDVPalette TCustomDVData::GetDVPalette()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDVPalette() : nullptr;
}

TDVLogPalette TCustomDVData::GetDVLogPalette()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDVLogPalette() : nullptr;
}

TDVOptions TCustomDVData::GetOptions()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetOptions() : TDVOptions{};
}

void TCustomDVData::SetOptions(TDVOptions Value)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->SetOptions(Value);
}

TDVFOptions TCustomDVData::GetDVFOptions()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDVFOptions() : TDVFOptions{};
}

void TCustomDVData::SetDVFOptions(TDVFOptions Value)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->SetDVFOptions(Value);
}

TDVRTFOptions TCustomDVData::GetRTFOptions()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetRTFOptions() : TDVRTFOptions{};
}

void TCustomDVData::SetRTFOptions(TDVRTFOptions Value)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->SetRTFOptions(Value);
}

TDVFLoadWarnings TCustomDVData::GetLoadWarnings()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetLoadWarnings() : TDVFLoadWarnings{};
}

void TCustomDVData::SetLoadWarnings(TDVFLoadWarnings Value)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->SetLoadWarnings(Value);
}

TDVFReaderStyleMode TCustomDVData::GetDVFTextStylesReadMode()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDVFTextStylesReadMode() : dvf_sIgnore;
}

TDVFReaderStyleMode TCustomDVData::GetDVFParaStylesReadMode()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetDVFParaStylesReadMode() : dvf_sIgnore;
}

TDVBiDiMode TCustomDVData::GetBiDiMode()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetBiDiMode() : dvbdUnspecified;
}

void TCustomDVData::DoSaveComponentToFile(const std::string& Path, TComponent* Control,
                                          TDVSaveFormat SaveFormat, std::string& OutStr)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->DoSaveComponentToFile(Path, Control, SaveFormat, OutStr);
}

TDVStyle* TCustomDVData::GetDVStyle()
{
    // Unlike the other settings, the style is found by climbing parents, so a document with no
    // parent answers null.
    TCustomDVData* Parent = GetParentData();
    return Parent ? Parent->GetDVStyle() : nullptr;
}

void TCustomDVData::GetDelimiters(std::string& S)
{
    if (TCustomDVData* Root = GetRootData(); Root != this)
        Root->GetDelimiters(S);
}

TWinControl* TCustomDVData::GetOwnerControl()
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->GetOwnerControl() : nullptr;
}

TCustomImageList* TCustomDVData::DVFImageListNeeded(int32_t ImageListTag)
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->DVFImageListNeeded(ImageListTag) : nullptr;
}

std::unique_ptr<TGraphic> TCustomDVData::DVFPictureNeeded(const std::string& Name, const TDVTag& Tag)
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->DVFPictureNeeded(Name, Tag) : nullptr;
}

std::unique_ptr<TControl> TCustomDVData::DVFControlNeeded(const std::string& Name, const TDVTag& Tag)
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->DVFControlNeeded(Name, Tag) : nullptr;
}

std::unique_ptr<TControl> TCustomDVData::ReadDVFControl(const std::string& ClassName, std::string_view Body,
                                                        bool Binary)
{
    TWinControl* Parent = GetOwnerControl();
    // Each control read from the stream is given the owner control as its parent, when there is
    // one.
    const auto Adopt = [Parent](TComponent& Component) {
        if (auto* Control = dynamic_cast<TControl*>(&Component); Control && Parent)
            Control->SetParent(Parent);
    };
    TComponent* Component = nullptr;
    // Reading is limited to the registered control classes, in either the binary or the hex form
    // of the stream.
    const bool Read =
        Binary ? DVFReadComponentBinary(Body, Component, ClassName, nullptr, DVFControlClasses(), Adopt)
               : DVFReadComponentHex(Body, Component, ClassName, nullptr, DVFControlClasses(), Adopt);
    if (!Read)
        return nullptr;
    // A component that is not a control is deleted, and the caller gets nothing.
    if (auto* Control = dynamic_cast<TControl*>(Component))
        return std::unique_ptr<TControl>(Control);
    delete Component;
    return nullptr;
}

std::unique_ptr<TBitmap> TCustomDVData::PaintControlToBitmap(TControl& Control)
{
    TCustomDVData* Root = GetRootData();
    return Root != this ? Root->PaintControlToBitmap(Control) : nullptr;
}

void TCustomDVData::GetOwnerLocation(int32_t& ItemNo, TObject*& Locator)
{
    // The base data has no owner location.
    ItemNo = -1;
    Locator = nullptr;
}

void TCustomDVData::GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs,
                                      int32_t& EndNo, int32_t& EndOffs)
{
    // The base data ignores SelectionOnly and covers the whole document. An empty document gives
    // EndNo -1, which callers treat as nothing to do.
    StartNo = 0;
    EndNo = ItemCount() - 1;
    StartOffs = EndNo >= 0 ? GetOffsBeforeItem(0) : 0;
    EndOffs = EndNo >= 0 ? GetOffsAfterItem(EndNo) : 0;
}

// ----- Access -----

bool TCustomDVData::GetPageBreakBefore(int32_t ItemNo) const
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        throw EDocViewError(ResourceStrings::SDVItemIndexOutOfBounds);
    // An item right after a list marker reports the marker's page break, so a list paragraph keeps
    // it on the marker. For example, with a marker at 3, asking about item 4 reads item 3.
    if (ItemNo > 0 && IsMarker(GetItem(ItemNo - 1)))
        --ItemNo;
    return GetItem(ItemNo)->PageBreakBefore();
}

int32_t TCustomDVData::GetItemLength(int32_t ItemNo) const
{
    const TCustomDVItemInfo* Item = GetItem(ItemNo);
    // A non-text item counts as one character.
    if (Item->StyleNo < 0)
        return 1;
    return GetCharCount(GetItemText(ItemNo), Item->ItemOptions);
}

int32_t TCustomDVData::GetOffsBeforeItem(int32_t ItemNo) const
{
    // Text offsets run from 1 to length + 1, and a non-text item has offsets 0 and 1. For example,
    // "abc" gives 1 before and 4 after.
    return GetItem(ItemNo)->StyleNo >= 0 ? 1 : 0;
}

int32_t TCustomDVData::GetOffsAfterItem(int32_t ItemNo) const
{
    return GetItem(ItemNo)->StyleNo >= 0 ? GetItemLength(ItemNo) + 1 : 1;
}

void TCustomDVData::ClampItemNo(int32_t& ItemNo) const
{
    // An empty document clamps to 0.
    ItemNo = std::clamp(ItemNo, 0, std::max(ItemCount() - 1, 0));
}

int32_t TCustomDVData::FindControlItemNo(const TControl* Control) const
{
    for (int32_t i = 0; i < ItemCount(); ++i)
        if (GetItem(i)->OwnsControl(Control))
            return i;
    return -1;
}

int32_t TCustomDVData::FindItemFrom(int32_t StartNo, const TCustomDVItemInfo* Item) const
{
    for (int32_t i = std::max(StartNo, 0); i < ItemCount(); ++i) {
        TCustomDVItemInfo* Candidate = GetItem(i);
        if (Candidate == Item)
            return i;
        // An item that holds the wanted item in a document of its own also counts as a match, so
        // the number returned is that of the outer item.
        if (Candidate->HoldsItem(Item))
            return i;
    }
    return -1;
}

// ----- Structure -----

int32_t TCustomDVData::GetParaStartItem(int32_t ItemNo) const
{
    // Item 0 always counts as a paragraph start, so the walk stops there.
    while (ItemNo > 0 && !IsParaStart(ItemNo))
        --ItemNo;
    return std::max(ItemNo, 0);
}

int32_t TCustomDVData::GetLineStartItem(int32_t ItemNo) const
{
    while (ItemNo > 0 && !IsFromNewLine(ItemNo))
        --ItemNo;
    return std::max(ItemNo, 0);
}

void TCustomDVData::ExpandToParas(int32_t StartNo, int32_t EndNo, int32_t& FirstNo, int32_t& LastNo) const
{
    FirstNo = GetParaStartItem(StartNo);
    LastNo = EndNo;
    // LastNo grows until just before the next paragraph start, or up to the last item.
    while (LastNo + 1 < ItemCount() && !IsParaStart(LastNo + 1))
        ++LastNo;
}

void TCustomDVData::ExpandToLines(int32_t StartNo, int32_t EndNo, int32_t& FirstNo, int32_t& LastNo) const
{
    FirstNo = GetLineStartItem(StartNo);
    LastNo = EndNo;
    while (LastNo + 1 < ItemCount() && !IsFromNewLine(LastNo + 1))
        ++LastNo;
}

void TCustomDVData::SyncParagraphParaNo(int32_t ItemNo)
{
    if (ItemCount() == 0)
        return;
    // ItemNo is clamped to the last item, and every later item of the paragraph takes its first
    // item's paragraph style.
    const int32_t Start = GetParaStartItem(std::min(ItemNo, ItemCount() - 1));
    const int32_t ParaNo = GetItemPara(Start);
    for (int32_t i = Start + 1; i < ItemCount() && !IsParaStart(i); ++i)
        GetItem(i)->ParaNo = ParaNo;
}

// ----- Adding -----

TDVCPInfo* TCustomDVData::NewCheckpoint(const std::string& Name, bool RaiseEvent, const TDVTag& Tag)
{
    auto CP = std::make_unique<TDVCPInfo>();
    CP->CPName = Name;
    CP->CPRaiseEvent = RaiseEvent;
    CP->ItemTag = CopyTag(Tag, TagsArePChars());
    ++CheckpointCount;
    // The caller owns the checkpoint that is returned; CheckpointCount has already counted it.
    return CP.release();
}

void TCustomDVData::AddItem(std::string Text, TCustomDVItemInfo* Item)
{
    // The data owns Item from here on; the guard frees it if anything throws before the list takes
    // it.
    std::unique_ptr<TCustomDVItemInfo> Owned(Item);
    const int32_t Count = ItemCount();
    TCustomDVItemInfo* Last = Count > 0 ? GetItem(Count - 1) : nullptr;
    // A full-line item never continues a paragraph.
    if (Item->ParaNo == -1 && Last && !Last->GetBoolProperty(dvbpFullWidth) &&
        !Item->GetBoolProperty(dvbpFullWidth)) {
        Item->SetContinuesPara(true);
        Item->ParaNo = Last->ParaNo;
    } else {
        if (IsMarker(Last))
            AddTextItem(std::string(), 0, -1);
        // A full-width item never keeps a line break before it, and the continue-paragraph flag is
        // always cleared on this branch.
        const bool LineBreak = Item->LineBreakBefore() && !Item->GetBoolProperty(dvbpFullWidth);
        Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore);
        if (LineBreak)
            Item->ItemOptions |= dvioLineBreakBefore;
        if (Item->ParaNo == -1)
            Item->ParaNo = 0;
    }
    if (TDVCPInfo* Carried = Item->Checkpoint()) {
        // A checkpoint carried by the item becomes the pending one unless one is already pending;
        // the carried object itself is always freed.
        if (!PendingCheckpoint)
            PendingCheckpoint = NewCheckpoint(Carried->CPName, Carried->CPRaiseEvent, Carried->ItemTag);
        Item->SetCheckpoint(nullptr);
        delete Carried;
    }
    if (PendingCheckpoint)
        AttachPendingCheckpoint(Item, LastCheckpoint, PendingCheckpoint);
    Item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetDVPalette(), GetDVLogPalette());
    // Inserting may change Text, and the changed text is what gets stored.
    Item->Inserting(this, Text, false);
    const int32_t ItemNo = Items->AddItem(std::move(Text), Owned.release());
    Item->Inserted(this, ItemNo);
    if (IsMarker(Item))
        RegisterMarker(ItemNo);
}

void TCustomDVData::AddTextItemWithTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo,
                                       const TDVTag& Tag)
{
    TDVStyle* Style = GetDVStyle();
    // The style decides whether the text is two-byte; without a style it never is.
    const bool TwoByte = Style && Style->TextStyles()->Items(StyleNo)->Unicode();
    if (TwoByte)
        CheckEvenByteLength(Text);
    auto Item = std::make_unique<TDVTextItemInfo>(this);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    Item->SetItemTag(CopyTag(Tag, TagsArePChars()));
    if (TwoByte)
        Item->ItemOptions |= dvioUnicode;
    // Tabs are replaced by spaces before the item is added.
    AddItem(ExpandTabs(Text, StyleNo, TwoByte), Item.release());
}

void TCustomDVData::AddTextItem(const std::string& Text, int32_t StyleNo, int32_t ParaNo)
{
    AddTextItemWithTag(Text, StyleNo, ParaNo, TDVTag());
}

int32_t TCustomDVData::AddPendingCheckpoint(const std::string& Name, bool RaiseEvent, const TDVTag& Tag)
{
    // Only one checkpoint can be pending; a second call keeps the first checkpoint, ignores its
    // own arguments, and returns the same number.
    if (PendingCheckpoint)
        return CheckpointCount - 1;
    PendingCheckpoint = NewCheckpoint(Name, RaiseEvent, Tag);
    return CheckpointCount - 1;
}

bool TCustomDVData::InsertItemAt(int32_t& Index, std::string& Text, int32_t& ListNo, bool& WidthChanged,
                                 bool EditorInsert, TCustomDVItemInfo*& Item)
{
    ListNo = -1;
    WidthChanged = false;
    // When the item refuses to enter, nothing is inserted and the list never takes the item.
    if (!Item->CanEnter(this))
        return false;
    Item->Inserting(this, Text, false);
    Items->InsertItem(Index, Text, Item);
    Item->Inserted(this, Index);
    if (IsMarker(Item))
        RegisterMarker(Index);
    return true;
}

// ----- Removing -----

void TCustomDVData::FreeItem(TCustomDVItemInfo* Item, bool Clearing)
{
    // A document that lists its markers itself dropped its list before clearing; a cell being cleared
    // leaves the others of its host's list to be numbered again.
    UnregisterMarkersOf(Item, false);
    if (TDVCPInfo* CP = Item->Checkpoint()) {
        Item->SetCheckpoint(nullptr);
        FreeCheckpoint(CP, true, true);
    }
    delete Item;
}

void TCustomDVData::DestroyItem(int32_t ItemNo, bool Clearing)
{
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    if (HasItemActionHandler()) {
        std::string Text(Items->ItemText(ItemNo));
        // The application's handler sees the item and its text before they are destroyed.
        DoItemAction(dviaDestroying, Item, Text, this);
    }
    ControlAction(dvcaDestroy, ItemNo, Item);
    FreeItem(Item, Clearing);
    // The slot is emptied but stays in the list; callers remove the range afterwards.
    Items->SetItem(ItemNo, nullptr);
}

void TCustomDVData::DeleteItems(int32_t StartNo, int32_t Count)
{
    // Documents that share another's items never delete them. Count is clamped to the end, so
    // StartNo 8 with Count 5 in 10 items deletes 2.
    if (SharesItems() || StartNo < 0 || StartNo >= ItemCount() || Count <= 0)
        return;
    Count = std::min(Count, ItemCount() - StartNo);
    Items->BeginUpdate();
    try {
        for (int32_t i = StartNo; i < StartNo + Count; ++i)
            DestroyItem(i, false);
        Items->DeleteRange(StartNo, Count);
    } catch (...) {
        // EndUpdate runs on both the failing and the normal path, so updates are never left open.
        Items->EndUpdate();
        throw;
    }
    Items->EndUpdate();
}

void TCustomDVData::Clear()
{
    const uint32_t SavedState = State;
    // While dvstClearing is set, GetMarkers creates no list, so destroying items cannot start one
    // again.
    State |= dvstClearing;
    if (!SharesItems()) {
        // The whole marker list goes at once: every marker in it belongs to this document.
        if (GetHostRootData() == this)
            FMarkers.reset();
        Items->BeginUpdate();
        for (int32_t i = 0; i < ItemCount(); ++i)
            DestroyItem(i, true);
        Items->Clear();
        Items->EndUpdate();
    }
    // The pending checkpoint is freed and counted down; the chain's ends are dropped because the
    // linked checkpoints went with their items.
    if (PendingCheckpoint)
        FreeCheckpoint(PendingCheckpoint, false, true);
    FirstCheckpoint = nullptr;
    LastCheckpoint = nullptr;
    State = SavedState;
}

// ----- Text -----

std::string TCustomDVData::ExpandTabs(std::string_view Text, int32_t StyleNo, bool TwoByte) const
{
    TDVStyle* Style = const_cast<TCustomDVData*>(this)->GetDVStyle();
    // Without a style a tab becomes 8 spaces. With a style, the style's two-byte flag overrides
    // the one passed in.
    const int32_t SpacesInTab = Style ? Style->SpacesInTab() : 8;
    if (Style)
        TwoByte = Style->TextStyles()->Items(StyleNo)->Unicode();
    return TwoByte ? ReplaceTabsWithSpacesW(Text, SpacesInTab) : ReplaceTabsWithSpaces(Text, SpacesInTab);
}

uint32_t TCustomDVData::GetStyleCodePage(int32_t StyleNo)
{
    TDVStyle* Style = GetDVStyle();
    if (!Style)
        return 0;
    // A negative style number, or no style at all, falls back to the default code page; without a
    // style that is 0.
    if (StyleNo < 0)
        return static_cast<uint32_t>(Style->DefCodePage());
    return DVCharsetToCodePage(Style->TextStyles()->Items(StyleNo)->Charset());
}

uint32_t TCustomDVData::GetDefaultCodePage()
{
    TDVStyle* Style = GetDVStyle();
    return Style ? static_cast<uint32_t>(Style->DefCodePage()) : 0;
}

int32_t TCustomDVData::GetPrevCharOffset(std::string_view Text, int32_t ItemNo, int32_t Offset) const
{
    // 8-bit text, a system without the wide API, and offsets below 3 step back one character.
    if (!(GetItemOptions(ItemNo) & dvioUnicode) || !WideApiAvailable || Offset < 3)
        return Offset - 1;
    // Offset - 1 is the character before Offset; step over the low half of a surrogate pair.
    const size_t At = static_cast<size_t>(Offset - 2) * 2;
    if (At + 1 >= Text.size())
        return Offset - 1;
    const auto Unit =
        static_cast<char16_t>(static_cast<uint8_t>(Text[At]) | static_cast<uint8_t>(Text[At + 1]) << 8);
    const auto Before =
        static_cast<char16_t>(static_cast<uint8_t>(Text[At - 2]) | static_cast<uint8_t>(Text[At - 1]) << 8);
    const bool Pair = Unit >= 0xDC00 && Unit <= 0xDFFF && Before >= 0xD800 && Before <= 0xDBFF;
    return Pair ? Offset - 2 : Offset - 1;
}

int32_t TCustomDVData::GetNextCharOffset(std::string_view Text, int32_t ItemNo, int32_t Offset) const
{
    if (!(GetItemOptions(ItemNo) & dvioUnicode) || !WideApiAvailable || Offset < 1)
        return Offset + 1;
    const size_t At = static_cast<size_t>(Offset - 1) * 2;
    // Both the unit at Offset and the one after it must be inside the text; otherwise the step is
    // one.
    if (At + 3 >= Text.size())
        return Offset + 1;
    const auto Unit =
        static_cast<char16_t>(static_cast<uint8_t>(Text[At]) | static_cast<uint8_t>(Text[At + 1]) << 8);
    const auto After =
        static_cast<char16_t>(static_cast<uint8_t>(Text[At + 2]) | static_cast<uint8_t>(Text[At + 3]) << 8);
    // A high surrogate followed by a low one is stepped over as one character, giving Offset + 2.
    const bool Pair = Unit >= 0xD800 && Unit <= 0xDBFF && After >= 0xDC00 && After <= 0xDFFF;
    return Pair ? Offset + 2 : Offset + 1;
}

bool TCustomDVData::IsDelimiterChar(std::string_view S, int32_t Pos, TDVItemOptions Options)
{
    std::string Delimiters;
    GetDelimiters(Delimiters);
    if (Pos < 1)
        return false;
    if (Options & dvioUnicode) {
        const size_t At = static_cast<size_t>(Pos - 1) * 2;
        // In two-byte text only characters whose high byte is zero can be delimiters, and they are
        // matched by their low byte.
        if (At + 1 >= S.size() || S[At + 1] != 0)
            return false;
        return Delimiters.find(S[At]) != std::string::npos;
    }
    return static_cast<size_t>(Pos) <= S.size() && Delimiters.find(S[Pos - 1]) != std::string::npos;
}

TDVBiDiMode TCustomDVData::GetItemBiDiMode(int32_t ItemNo)
{
    const TCustomDVItemInfo* Item = GetItem(ItemNo);
    // A text style's own bidi mode wins, then the paragraph's, then the document's.
    if (TDVStyle* Style = GetDVStyle(); Style && Item->StyleNo >= 0) {
        const TDVBiDiMode Mode = Style->TextStyles()->Items(Item->StyleNo)->BiDiMode();
        if (Mode != dvbdUnspecified)
            return Mode;
    }
    return GetParaBiDiMode(Item->ParaNo);
}

TDVBiDiMode TCustomDVData::GetParaBiDiMode(int32_t ParaNo)
{
    if (TDVStyle* Style = GetDVStyle()) {
        const TDVBiDiMode Mode = Style->ParaStyles()->Items(ParaNo)->BiDiMode();
        if (Mode != dvbdUnspecified)
            return Mode;
    }
    return GetBiDiMode();
}

bool TCustomDVData::CanJoinTextItems(int32_t ItemNo, const TCustomDVItemInfo* Item1, bool Forced,
                                     const TCustomDVItemInfo* Item2)
{
    if (!Item1 || !Item2 || Item1->StyleNo < 0 || Item2->StyleNo < 0 || ItemNo + 1 >= ItemCount())
        return false;
    const bool Text1Empty = GetItemText(ItemNo).empty();
    const bool Text2Empty = GetItemText(ItemNo + 1).empty();
    // An empty item joins its neighbour whatever the styles, as long as the join is forced or the
    // second item continues the paragraph.
    if ((Text1Empty || Text2Empty) && (Forced || Item2->ContinuesPara()))
        return true;
    if (Item1->StyleNo != Item2->StyleNo || (!Forced && !Item2->ContinuesPara()))
        return false;
    // Items join only when they match in style, two-byte flag and tag, and the second has no
    // checkpoint.
    if (((Item1->ItemOptions ^ Item2->ItemOptions) & dvioUnicode) != 0)
        return false;
    if (!TagsEqual(Item1->ItemTag(), Item2->ItemTag(), TagsArePChars()) || Item2->Checkpoint())
        return false;
    // Protection is checked only when the second item has text.
    if (TDVStyle* Style = GetDVStyle(); Style && !Text2Empty) {
        const TDVProtectOptions Protection = Style->TextStyles()->Items(Item1->StyleNo)->Protection();
        if (Protection.Contains(dvprModifyProtect) || Protection.Contains(dvprConcateProtect))
            return false;
    }
    return true;
}

// ----- Whole document -----

void TCustomDVData::AppendFrom(TCustomDVData* Source)
{
    if (!Source)
        return;
    // Appending a document to itself throws, and so does appending one whose tags are of the other
    // kind.
    if (Source == this)
        throw EDocViewError(ResourceStrings::SDVAppendToItself);
    if (TagsArePChars() != Source->TagsArePChars())
        throw EDocViewError(ResourceStrings::SDVTagsTypesMismatch);
    if (TakeOverItems(*Source))
        return;
    // The markers move with their items and are registered here again.
    Source->ReleaseMarkers();
    // The texts move along: a document read aside (a whole DVF load) is never held twice.
    Items->SetCapacity(ItemCount() + Source->ItemCount());
    for (int32_t i = 0; i < Source->ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Source->GetItem(i);
        // The slot in Source is emptied first, so Source's Clear at the end cannot destroy an item
        // that has moved.
        Source->Items->SetItem(i, nullptr);
        if (Item->Checkpoint())
            Item->Checkpoint()->CPItem = nullptr;
        if (Item->ContinuesPara())
            Item->ParaNo = -1;
        AddItem(std::string(Source->Items->ItemText(i)), Item);
    }
    if (TDVCPInfo* Pending = Source->PendingCheckpoint) {
        Source->PendingCheckpoint = nullptr;
        // Source's pending checkpoint moves over only when none is pending here; otherwise it is
        // deleted.
        if (PendingCheckpoint) {
            delete Pending;
        } else {
            PendingCheckpoint = Pending;
            ++CheckpointCount;
        }
    }
    // Source's lists and checkpoint records are emptied before its Clear, which then has nothing
    // it could free twice.
    Source->Items->Clear();
    Source->FirstCheckpoint = nullptr;
    Source->LastCheckpoint = nullptr;
    Source->PendingCheckpoint = nullptr;
    Source->CheckpointCount = 0;
    Source->Clear();
}

bool TCustomDVData::TakeOverItems(TCustomDVData& Source)
{
    // Appending adds an empty text item after a marker that ends its paragraph; leave that to it.
    for (int32_t i = 0; i < Source.ItemCount(); ++i)
        if (IsMarker(Source.GetItem(i)) &&
            (i + 1 == Source.ItemCount() || !Source.GetItem(i + 1)->ContinuesPara()))
            return false;
    return TakeOverItemsAsRead(Source);
}

bool TCustomDVData::TakeOverItemsAsRead(TCustomDVData& Source)
{
    // Swapping works only into an empty document with no checkpoints, and only when neither side
    // shares its items.
    if (ItemCount() > 0 || FirstCheckpoint || PendingCheckpoint || SharesItems() || Source.SharesItems())
        return false;
    Source.ReleaseMarkers();
    Items->Swap(*Source.Items);
    std::swap(FirstCheckpoint, Source.FirstCheckpoint);
    std::swap(LastCheckpoint, Source.LastCheckpoint);
    std::swap(PendingCheckpoint, Source.PendingCheckpoint);
    std::swap(CheckpointCount, Source.CheckpointCount);
    // After the swap each item is told about its new data, and markers are registered here in item
    // order.
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomDVItemInfo* Item = GetItem(i);
        NotifyItemInserting(i, this, false);
        Item->Inserted(this, i);
        if (IsMarker(Item))
            RegisterMarker(i);
    }
    Source.Clear();
    return true;
}

void TCustomDVData::NotifyItemsInserting(TCustomDVData* DVData, bool Safe)
{
    for (int32_t i = 0; i < ItemCount(); ++i)
        NotifyItemInserting(i, DVData, Safe);
}

void TCustomDVData::NotifyItemInserting(int32_t ItemNo, TCustomDVData* DVData, bool Safe)
{
    // A text item only hands its text to the application's handler: without one it has nothing to do.
    if (GetItemStyle(ItemNo) >= 0 && !(DVData && DVData->HasItemActionHandler()))
        return;
    std::string Text(GetItemText(ItemNo));
    GetItem(ItemNo)->Inserting(DVData, Text, Safe);
    // The text is stored back only when Inserting changed it.
    if (Text != GetItemText(ItemNo))
        Items->SetItemText(ItemNo, Text);
}

void TCustomDVData::UpdateItemsPaletteInfo()
{
    const TDVPaletteAction Action = GetDoInPaletteMode();
    for (int32_t i = 0; i < ItemCount(); ++i)
        GetItem(i)->UpdatePaletteInfo(Action, true, GetDVPalette(), GetDVLogPalette());
}

void TCustomDVData::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                    TDVIntegerList& UsedList)
{
    for (int32_t i = 0; i < ItemCount(); ++i)
        GetItem(i)->MarkStylesInUse(UsedText, UsedPara, UsedList);
}

void TCustomDVData::UpdateItemStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                     const TDVIntegerList& ListMap)
{
    for (int32_t i = 0; i < ItemCount(); ++i)
        GetItem(i)->UpdateStyles(TextMap, ParaMap, ListMap);
}

void TCustomDVData::Beep()
{
    if (TDVStyle* Style = GetDVStyle(); Style && Style->UseSound())
        MessageBeep(0);
}

// ----- Plain text -----

std::string TCustomDVData::NonTextAsText(int32_t ItemNo, const std::string& Path, int32_t LineWidth,
                                         bool TextOnly, bool SaveUnicode)
{
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    // TextOnly leaves out items that have no text form.
    if (TextOnly && !Item->GetBoolProperty(dvbpHasTextForm))
        return {};
    std::string Text =
        Item->AsText(LineWidth, this, std::string(GetItemText(ItemNo)), Path, TextOnly, SaveUnicode);
    // An item whose text form is 8-bit is turned into two-byte text using the default code page.
    if (SaveUnicode && !Item->GetBoolProperty(dvbpTextIsUnicode))
        return AnsiToUnicodeBytes(GetDefaultCodePage(), Text);
    return Text;
}

std::string TCustomDVData::GetPlainText(const std::string& Path, int32_t LineWidth, bool SelectionOnly,
                                        bool TextOnly, bool SaveUnicode, bool SaveMarkers)
{
    int32_t StartNo = 0, StartOffs = 0, EndNo = -1, EndOffs = 0;
    // The range is found here for sizing and again in ProducePlainText, so both must agree.
    GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
    std::string Result;
    if (StartNo < 0 || EndNo < StartNo)
        return Result;
    // Room for the texts and line ends as they come out: an 8-bit text written as two-byte takes
    // twice its bytes. Pictures and other non-text items may still need more.
    size_t Size = 0;
    for (int32_t i = StartNo; i <= EndNo; ++i) {
        const bool TwoByte = (GetItem(i)->ItemOptions & dvioUnicode) != 0;
        size_t Bytes = GetItemText(i).size();
        if (SaveUnicode && !TwoByte)
            Bytes *= 2;
        else if (!SaveUnicode && TwoByte)
            Bytes /= 2;
        // Each item reserves room for a line end: 4 bytes in two-byte text and 2 otherwise. For
        // example, a 10-byte 8-bit item saved as two-byte reserves 24.
        Size += Bytes + (SaveUnicode ? 4 : 2);
    }
    Result.reserve(Size);
    ProducePlainText([&Result](std::string_view Piece) { Result += Piece; }, Path, LineWidth, SelectionOnly,
                     TextOnly, SaveUnicode, SaveMarkers);
    return Result;
}

void TCustomDVData::ProducePlainText(const TPlainTextSink& Sink, const std::string& Path, int32_t LineWidth,
                                     bool SelectionOnly, bool TextOnly, bool SaveUnicode, bool SaveMarkers)
{
    int32_t StartNo = 0, StartOffs = 0, EndNo = -1, EndOffs = 0;
    GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
    if (StartNo < 0 || EndNo < StartNo)
        return;

    const uint32_t DefCodePage = GetDefaultCodePage();
    // The characters From..To-1 of an item (From > To-1: nothing; non-text: its whole form or nothing).
    auto ProduceItem = [&](int32_t ItemNo, int32_t From, int32_t To) {
        const TCustomDVItemInfo* Item = GetItem(ItemNo);
        // A non-text item comes out whole when any of its range is asked for, and a marker only
        // when markers are saved.
        if (Item->StyleNo < 0) {
            if (From < To && (SaveMarkers || !IsMarker(Item)))
                Sink(NonTextAsText(ItemNo, Path, LineWidth, TextOnly, SaveUnicode));
            return;
        }
        const bool TwoByte = (Item->ItemOptions & dvioUnicode) != 0;
        if (TwoByte)
            CheckEvenByteLength(GetItemText(ItemNo));
        const std::string_view Part = CharRange(GetItemText(ItemNo), From, To, TwoByte);
        if (Part.empty())
            return;
        if (TwoByte == SaveUnicode)
            Sink(Part);
        else if (TwoByte)
            Sink(UnicodeBytesToAnsi(DefCodePage, Part));
        else
            Sink(AnsiToUnicodeBytes(GetStyleCodePage(Item->StyleNo), Part));
    };

    if (SaveMarkers) {
        const int32_t LineStart = GetLineStartItem(StartNo);
        // A range that starts inside a list line still gets that line's marker first.
        if (LineStart < StartNo && IsMarker(GetItem(LineStart)))
            ProduceItem(LineStart, 0, 1);
    }
    if (StartNo == EndNo) {
        ProduceItem(StartNo, StartOffs, EndOffs);
        return;
    }
    ProduceItem(StartNo, StartOffs, GetOffsAfterItem(StartNo));
    const std::string& LineEnd = SaveUnicode ? CRLFTwoByte : CRLF;
    for (int32_t i = StartNo + 1; i <= EndNo; ++i) {
        // A line end goes before each later item that starts a line, and never before the first.
        if (IsFromNewLine(i))
            Sink(LineEnd);
        ProduceItem(i, GetOffsBeforeItem(i), i == EndNo ? EndOffs : GetOffsAfterItem(i));
    }
}

bool TCustomDVData::WriteTextToStream(TStream& Stream, const std::string& Path, int32_t LineWidth,
                                      bool SelectionOnly, bool TextOnly, bool SaveUnicode, bool SaveMarkers)
{
    try {
        const std::string Text =
            GetPlainText(Path, LineWidth, SelectionOnly, TextOnly, SaveUnicode, SaveMarkers);
        // The text is written in pieces of 1 GiB, so each count fits the stream's 32-bit size; 3
        // GiB takes three writes.
        constexpr size_t Chunk = size_t{1} << 30;
        for (size_t At = 0; At < Text.size(); At += Chunk)
            Stream.WriteBuffer(Text.data() + At, static_cast<int32_t>(std::min(Chunk, Text.size() - At)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ----- Checkpoints -----

void TCustomDVData::AttachPendingCheckpoint(TCustomDVItemInfo* Item, TDVCPInfo* After, TDVCPInfo*& CP)
{
    CP->CPPrev = After;
    CP->CPItem = Item;
    // CP goes after After, or at the head when After is null, and becomes the last one when After
    // was the last.
    if (After) {
        CP->CPNext = After->CPNext;
        if (After->CPNext)
            After->CPNext->CPPrev = CP;
        After->CPNext = CP;
    } else {
        CP->CPNext = FirstCheckpoint;
        if (FirstCheckpoint)
            FirstCheckpoint->CPPrev = CP;
        FirstCheckpoint = CP;
    }
    if (After == LastCheckpoint)
        LastCheckpoint = CP;
    Item->SetCheckpoint(CP);
    // The caller's pending pointer is cleared, because the item now holds the checkpoint.
    CP = nullptr;
}

void TCustomDVData::LinkCheckpointInOrder(TDVCPInfo* CP, int32_t ItemNo)
{
    if (ItemNo == -1 || !CP)
        return;
    // Item numbers are refreshed first, since the order is decided by them.
    UpdateCheckpointItemNos();
    CP->CPItemNo = ItemNo;
    TDVCPInfo* Before = nullptr;
    // CP goes before the first checkpoint with a higher item number, so ones with the same item
    // number stay ahead of it. For example, with checkpoints at items 2, 5 and 9, a new one at 5
    // goes before 9.
    if (!FirstCheckpoint || CP->CPItemNo < FirstCheckpoint->CPItemNo)
        Before = FirstCheckpoint;
    else if (CP->CPItemNo >= LastCheckpoint->CPItemNo)
        Before = nullptr;
    else
        for (Before = FirstCheckpoint; Before && Before->CPItemNo <= CP->CPItemNo;)
            Before = Before->CPNext;
    CP->CPNext = Before;
    CP->CPPrev = Before ? Before->CPPrev : LastCheckpoint;
    if (CP->CPPrev)
        CP->CPPrev->CPNext = CP;
    else
        FirstCheckpoint = CP;
    if (Before)
        Before->CPPrev = CP;
    else
        LastCheckpoint = CP;
}

void TCustomDVData::UnlinkCheckpoint(TDVCPInfo* CP, bool DecCount)
{
    CP->CPItem = nullptr;
    if (FirstCheckpoint == CP)
        FirstCheckpoint = CP->CPNext;
    if (LastCheckpoint == CP)
        LastCheckpoint = CP->CPPrev;
    if (CP->CPPrev)
        CP->CPPrev->CPNext = CP->CPNext;
    if (CP->CPNext)
        CP->CPNext->CPPrev = CP->CPPrev;
    CP->CPPrev = nullptr;
    CP->CPNext = nullptr;
    // The count falls only when DecCount is set.
    if (DecCount)
        --CheckpointCount;
}

void TCustomDVData::FreeCheckpoint(TDVCPInfo*& CP, bool Unlink, bool DecCount)
{
    if (!CP)
        return;
    // The unlink step does not count, so the count falls at most once, here.
    if (Unlink)
        UnlinkCheckpoint(CP, false);
    delete CP;
    CP = nullptr;
    if (DecCount)
        --CheckpointCount;
}

void TCustomDVData::UpdateCheckpointItemNos()
{
    if (CheckpointCount == 0)
        return;
    int32_t Found = 0;
    // The scan stops after CheckpointCount checkpoints have been found.
    for (int32_t i = 0; i < ItemCount() && Found < CheckpointCount; ++i)
        if (TDVCPInfo* CP = GetItem(i)->Checkpoint()) {
            CP->CPItemNo = i;
            ++Found;
        }
}

TDVCPInfo* TCustomDVData::GetCheckpointBefore(int32_t ItemNo)
{
    UpdateCheckpointItemNos();
    TDVCPInfo* Result = nullptr;
    // The result is the last checkpoint whose item comes before ItemNo, or null when there is
    // none.
    for (TDVCPInfo* CP = FirstCheckpoint; CP && CP->CPItemNo < ItemNo; CP = CP->CPNext)
        Result = CP;
    return Result;
}

// ----- List markers -----

void TCustomDVData::DestroyMarkers()
{
    // The marker list lives in the host root, and every other document passes requests on to it.
    if (TCustomDVData* Host = GetHostRootData(); Host != this)
        Host->DestroyMarkers();
    else
        FMarkers.reset();
}

TDVMarkerList* TCustomDVData::GetMarkers(bool AllowCreate)
{
    if (TCustomDVData* Host = GetHostRootData(); Host != this)
        return Host->GetMarkers(AllowCreate);
    // Nothing is listed while the document is being emptied: what its items would register goes too.
    if (!FMarkers && AllowCreate && (State & dvstClearing) == 0)
        FMarkers = std::make_unique<TDVMarkerList>();
    return FMarkers.get();
}

namespace {

// The last marker that Markers lists among the items of Data before BeforeItemNo, the documents of
// those items (table cells) included, searched from the end.
TDVMarkerItemInfo* LastListedMarkerIn(TCustomDVData& Data, int32_t BeforeItemNo, const TDVMarkerList& Markers)
{
    std::vector<TCustomDVData*> Documents;
    // Only non-text items are looked at; a marker counts only if Markers lists it, and held
    // documents are searched last first.
    for (int32_t i = std::min(BeforeItemNo, Data.ItemCount()) - 1; i >= 0; --i) {
        TCustomDVItemInfo* Item = Data.GetItem(i);
        // Text holds no documents; a freed item is a deletion in progress.
        if (!Item || Item->StyleNo >= 0)
            continue;
        if (IsMarker(Item)) {
            if (auto* Marker = static_cast<TDVMarkerItemInfo*>(Item); Markers.Contains(Marker))
                return Marker;
            continue;
        }
        Documents.clear();
        Item->GetSubDocuments(Documents);
        for (auto Document = Documents.rbegin(); Document != Documents.rend(); ++Document)
            if (TDVMarkerItemInfo* Found = LastListedMarkerIn(**Document, (*Document)->ItemCount(), Markers))
                return Found;
    }
    return nullptr;
}

// The markers in the documents Item holds, at any depth, in document order.
void CollectMarkersOf(TCustomDVItemInfo& Item, std::vector<TDVMarkerItemInfo*>& Found)
{
    std::vector<TCustomDVData*> Documents;
    Item.GetSubDocuments(Documents);
    for (TCustomDVData* Document : Documents)
        for (int32_t i = 0; i < Document->ItemCount(); ++i) {
            TCustomDVItemInfo* Inner = Document->GetItem(i);
            if (IsMarker(Inner))
                Found.push_back(static_cast<TDVMarkerItemInfo*>(Inner));
            else if (Inner && Inner->StyleNo < 0)
                CollectMarkersOf(*Inner, Found);
        }
}

} // namespace

TDVMarkerItemInfo* TCustomDVData::FindPrevListedMarker(int32_t ItemNo, const TDVMarkerList& Markers,
                                                       bool& Reachable)
{
    Reachable = true;
    TCustomDVData* Data = this;
    int32_t Before = ItemNo;
    std::vector<TCustomDVData*> Siblings;
    while (true) {
        if (TDVMarkerItemInfo* Found = LastListedMarkerIn(*Data, Before, Markers))
            return Found;
        // Each step up searches the earlier documents of the same owner, then the parent's items
        // before the owner.
        TCustomDVItemInfo* Owner = Data->GetOwnerItem();
        TCustomDVData* Parent = Data->GetParentData();
        if (!Owner || !Parent)
            return nullptr;
        // The documents the owner holds before this one, then the parent's items before the owner.
        Siblings.clear();
        Owner->GetSubDocuments(Siblings);
        const auto At = std::find(Siblings.begin(), Siblings.end(), Data);
        Before = Parent->GetItemNo(Owner);
        // If this document is not among its owner's documents, or the owner is not in the parent,
        // Reachable is set to false and callers list nothing.
        if (At == Siblings.end() || Before < 0) {
            Reachable = false;
            return nullptr;
        }
        for (auto Sibling = std::make_reverse_iterator(At); Sibling != Siblings.rend(); ++Sibling)
            if (TDVMarkerItemInfo* Found = LastListedMarkerIn(**Sibling, (*Sibling)->ItemCount(), Markers))
                return Found;
        Data = Parent;
    }
}

void TCustomDVData::RegisterMarker(int32_t ItemNo)
{
    auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(GetItem(ItemNo));
    TDVMarkerList* Markers = Marker ? GetMarkers(true) : nullptr;
    // A marker already listed is left where it is.
    if (!Markers || Markers->Contains(Marker))
        return;
    // The list is in document order: the marker goes right after the nearest listed one before it.
    bool Reachable = true;
    TDVMarkerItemInfo* Prev = FindPrevListedMarker(ItemNo, *Markers, Reachable);
    if (!Reachable)
        return;
    // The marker goes right after the nearest listed marker before it, or first when there is
    // none, and numbering is redone from there.
    const int32_t Index = Prev ? Prev->GetIndexInList(Markers) + 1 : 0;
    Markers->Insert(Index, Marker);
    if (TDVStyle* Style = GetDVStyle())
        RenumberMarkers(*Markers, Index, *Style);
}

void TCustomDVData::ReleaseMarkers()
{
    if (GetHostRootData() == this) {
        FMarkers.reset();
        return;
    }
    // A nested document takes its items' markers out of the host's list one item at a time and
    // renumbers as it goes.
    for (int32_t i = 0; i < ItemCount(); ++i)
        UnregisterMarkersOf(GetItem(i), false);
}

void TCustomDVData::RegisterMarkersOf(int32_t ItemNo)
{
    TCustomDVItemInfo* Item = GetItem(ItemNo);
    if (Item->StyleNo >= 0) // text holds no markers
        return;
    if (IsMarker(Item)) {
        RegisterMarker(ItemNo);
        return;
    }
    std::vector<TDVMarkerItemInfo*> Held;
    CollectMarkersOf(*Item, Held);
    TDVMarkerList* Markers = Held.empty() ? nullptr : GetMarkers(true);
    if (!Markers)
        return;
    bool Reachable = true;
    TDVMarkerItemInfo* Prev = FindPrevListedMarker(ItemNo, *Markers, Reachable);
    if (!Reachable)
        return;
    // The item's markers already listed stand together right after Prev, in document order: all of
    // them take their places at once, so that a large table is listed in one pass.
    int32_t Index = Prev ? Prev->GetIndexInList(Markers) + 1 : 0;
    int32_t Listed = 0;
    for (const TDVMarkerItemInfo* Marker : Held)
        if (Markers->Contains(Marker)) {
            // One listed elsewhere would stay there twice: take them all out first.
            if (Index + Listed >= Markers->Count() || Markers->Items(Index + Listed) != Marker) {
                Markers->RemoveAll(Held);
                Index = Prev ? Prev->GetIndexInList(Markers) + 1 : 0;
                Listed = 0;
                break;
            }
            ++Listed;
        }
    // The Listed markers found in place are replaced by all of Held. For example, if two of three
    // held markers already follow Prev, those two give way to the three.
    Markers->ReplaceRange(Index, Listed, Held);
    RenumberListsFrom(*Markers, Index, Held);
}

void TCustomDVData::UnregisterMarkersOf(TCustomDVItemInfo* Item, bool NoRenumber)
{
    if (Item->StyleNo >= 0) // text holds no markers
        return;
    if (IsMarker(Item)) {
        UnregisterMarker(Item, NoRenumber);
        return;
    }
    std::vector<TDVMarkerItemInfo*> Held;
    CollectMarkersOf(*Item, Held);
    TDVMarkerList* Markers = Held.empty() ? nullptr : GetMarkers(false);
    if (!Markers)
        return;
    const int32_t Index = Markers->RemoveAll(Held);
    // A negative Index means none of the item's markers was listed, so nothing is renumbered.
    if (Index >= 0 && !NoRenumber)
        RenumberListsFrom(*Markers, Index, Held);
}

void TCustomDVData::RenumberListsFrom(TDVMarkerList& Markers, int32_t Index,
                                      const std::vector<TDVMarkerItemInfo*>& Changed)
{
    TDVStyle* Style = GetDVStyle();
    if (!Style)
        return;
    std::vector<int32_t> Lists;
    for (const TDVMarkerItemInfo* Marker : Changed)
        if (std::find(Lists.begin(), Lists.end(), Marker->ListNo) == Lists.end())
            Lists.push_back(Marker->ListNo);
    // Each list that had a change is renumbered once, from its first marker at or after Index.
    for (const int32_t ListNo : Lists)
        for (int32_t i = Index; i < Markers.Count(); ++i)
            if (Markers.Items(i)->ListNo == ListNo) {
                RenumberMarkers(Markers, i, *Style);
                break;
            }
}

void TCustomDVData::UnregisterMarker(TCustomDVItemInfo* Item, bool NoRenumber)
{
    auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Item);
    TDVMarkerList* Markers = GetMarkers(false);
    if (!Marker || !Markers)
        return;
    const int32_t Index = Marker->GetIndexInList(Markers);
    if (Index < 0)
        return;
    Markers->Delete(Index);
    TDVStyle* Style = GetDVStyle();
    if (NoRenumber || !Style)
        return;
    // Numbering is redone from the next marker of the same list; the markers before the removed
    // one keep their numbers.
    for (int32_t i = Index; i < Markers->Count(); ++i)
        if (Markers->Items(i)->ListNo == Marker->ListNo) {
            RenumberMarkers(*Markers, i, *Style);
            return;
        }
}

void TCustomDVData::RenumberFromMarker(int32_t ItemNo, bool AllowCreate)
{
    auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(GetItem(ItemNo));
    TDVMarkerList* Markers = GetMarkers(AllowCreate);
    TDVStyle* Style = GetDVStyle();
    if (!Marker || !Markers || !Style)
        return;
    // A marker that is not listed is not renumbered.
    if (const int32_t Index = Marker->GetIndexInList(Markers); Index >= 0)
        RenumberMarkers(*Markers, Index, *Style);
}

int32_t TCustomDVData::FindPrevMarker(int32_t ItemNo) const
{
    // Only this document's own items are searched, not the documents they hold.
    for (int32_t i = std::min(ItemNo, ItemCount()) - 1; i >= 0; --i)
        if (IsMarker(GetItem(i)))
            return i;
    return -1;
}

int32_t TCustomDVData::FindLastMarkerOfLists(int32_t AfterIndex, const TDVIntegerList& ListNos) const
{
    // The search runs from the last item down to just after AfterIndex.
    for (int32_t i = ItemCount() - 1; i > AfterIndex && i >= 0; --i)
        if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(GetItem(i));
            Marker && ListNos.IndexOf(Marker->ListNo) >= 0)
            return i;
    return -1;
}

// ----- Controls -----

void TCustomDVData::ControlAction(TDVControlAction Action, int32_t ItemNo, TCustomDVItemInfo* Item)
{
    // Only control items reach the application's control hook; text items and other items are
    // ignored.
    if (Item->StyleNo >= 0)
        return;
    if (auto* ControlItem = dynamic_cast<TDVControlItemInfo*>(Item))
        DoControlAction(Action, ItemNo, ControlItem->Control.get());
}
