#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/object/Object.h"
#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/core/DVItemList.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/DVTag.h"
#include "richtext/support/DrawLines.h"

class TCustomImageList;
class TGraphic;

class TBitmap;
class TComponent;
class TControl;
class TDVIntegerList;
class TDVMarkerItemInfo;
class TDVMarkerList;
class TDVStyle;
class TStream;
class TWinControl;

// A named place in a document, carried by an item. The document links its checkpoints in item
// order; the pending checkpoint waits in no list for the next item.
class TDVCPInfo : public TObject {
    QVX_CLASS(TDVCPInfo, TObject)
public:
    TDVCPInfo() = default;

    std::string CPName;
    TDVCPInfo* CPNext = nullptr;
    TDVCPInfo* CPPrev = nullptr;
    bool CPRaiseEvent = false;
    TCustomDVItemInfo* CPItem = nullptr;
    // The index of CPItem as UpdateCheckpointItemNos last found it.
    int32_t CPItemNo = -1;
    TDVTag ItemTag;

    // Name, raise-event flag and tag (a string tag copied).
    void AssignFrom(const TDVCPInfo& Source, bool TagsArePChars);
};

// Where the application may add its own RTF (OnSaveRTFExtra): after a text style's properties,
// after a paragraph style's properties, after the header.
enum TDVRTFSaveArea { dvrtfsaTextStyle = 0, dvrtfsaParaStyle = 1, dvrtfsaAfterHeader = 4 };
// Where the application may add its own HTML (OnSaveHTMLExtra): in the head, in the BODY tag, after it.
enum TDVHTMLSaveArea { dvhtmlsaHead = 0, dvhtmlsaBodyTag = 1, dvhtmlsaAfterBody = 2 };

// State bits of a document.
inline constexpr uint32_t dvstClearing = 0x80;
inline constexpr uint32_t dvstLoadingDVFBlock = 0x40000;

namespace ResourceStrings {
inline constexpr const char* SDVItemIndexOutOfBounds = "Item index is out of bounds";
inline constexpr const char* SDVTagsTypesMismatch = "Can't assign DocView to DocView - tags types mismatch";
inline constexpr const char* SDVAppendToItself = "Can't append DocView to itself";
} // namespace ResourceStrings

// The rich-text document: a list of items (text and item object) and the checkpoints they carry. It
// knows nothing of layout; the formatted data derives from it. Options, events and the style sheet
// are asked of the root data (a control's data), to which a plain document forwards; a document that
// is its own root answers with neutral values.
class TCustomDVData : public TPersistent, public TDVItemTexts {
    QVX_CLASS(TCustomDVData, TPersistent)
public:
    TCustomDVData();
    ~TCustomDVData() override;

    // The items; the document's own list unless it shares another's (ShareItemsFrom).
    TDVItemList* Items;
    TDVCPInfo* FirstCheckpoint = nullptr;
    TDVCPInfo* LastCheckpoint = nullptr;
    // Made for the next item to be added; owned by the document until an item takes it.
    TDVCPInfo* PendingCheckpoint = nullptr;
    // The pending checkpoint included.
    int32_t CheckpointCount = 0;
    uint32_t State = 0;

    // ----- Virtual operations -----

    virtual TDVPaletteAction GetDoInPaletteMode();
    virtual TDVPalette GetDVPalette();
    virtual TDVLogPalette GetDVLogPalette();
    virtual TDVOptions GetOptions();
    virtual void SetOptions(TDVOptions Value);
    virtual TDVFOptions GetDVFOptions();
    virtual void SetDVFOptions(TDVFOptions Value);
    virtual TDVRTFOptions GetRTFOptions();
    virtual void SetRTFOptions(TDVRTFOptions Value);
    virtual TDVFLoadWarnings GetLoadWarnings();
    virtual void SetLoadWarnings(TDVFLoadWarnings Value);
    virtual TDVFReaderStyleMode GetDVFTextStylesReadMode();
    virtual TDVFReaderStyleMode GetDVFParaStylesReadMode();
    // A marker, and every marker in the documents the item holds, leaves the marker list (the rest of
    // its list numbered again), the checkpoint is unlinked and freed, then the item.
    virtual void FreeItem(TCustomDVItemInfo* Item, bool Clearing);
    virtual TDVBiDiMode GetBiDiMode();
    virtual TCustomDVData* GetEditingData() { return this; }
    virtual TCustomDVData* GetEditedData() { return this; }
    // Asks the application for a control's text, HTML or RTF form (OutStr stays empty when it has none).
    virtual void DoSaveComponentToFile(const std::string& Path, TComponent* Control, TDVSaveFormat SaveFormat,
                                       std::string& OutStr);
    virtual void DoItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, std::string& Text,
                              TCustomDVData* DVData)
    {
    }
    // Whether DoItemAction reaches a handler; without one, a text need not be copied for it.
    virtual bool HasItemActionHandler() const { return false; }
    // The parent data's sheet; a control's data answers with its Style.
    virtual TDVStyle* GetDVStyle();
    virtual TCustomDVData* GetParentData() { return nullptr; }
    virtual TCustomDVData* GetRootData() { return this; }
    virtual TCustomDVData* GetHostParentData() { return nullptr; }
    virtual TCustomDVData* GetHostRootData() { return this; }

    // ----- Dynamic operations -----

    // A data that shares another's items never creates, frees, clears or deletes them.
    virtual bool SharesItems() const { return false; }
    virtual bool IsControlRootData() const { return false; }
    // The characters that end words.
    virtual void GetDelimiters(std::string& S);
    // The range that export works on: the whole document here (StartNo 0 and EndNo -1 when empty).
    virtual void GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                                   int32_t& EndOffs);
    virtual void UpdateStyleIndices(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                    const TDVIntegerList& ListMap)
    {
    }
    // Frees the host root's list of markers.
    virtual void DestroyMarkers();
    // Inserts Item with Text at Index and registers a marker. An override may move Index, refuse
    // (false; Item stays with the caller), take Item over and set it to null, report WidthChanged and
    // give the list style of a marker in ListNo.
    virtual bool InsertItemAt(int32_t& Index, std::string& Text, int32_t& ListNo, bool& WidthChanged,
                              bool EditorInsert, TCustomDVItemInfo*& Item);
    virtual void Clear();
    virtual void DoControlAction(TDVControlAction Action, int32_t ItemNo, TControl* Control) {}
    virtual TWinControl* GetOwnerControl();
    virtual void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                 TDVIntegerList& UsedList);
    // The item that holds this document and where in it (-1 and null for a top-level document).
    virtual void GetOwnerLocation(int32_t& ItemNo, TObject*& Locator);
    // The item of the parent document that holds this one (a table holding a cell); null for a
    // top-level document and for one that no item holds now.
    virtual TCustomDVItemInfo* GetOwnerItem() { return nullptr; }
    virtual TCustomDVData* GetActiveSubData() { return nullptr; }
    virtual TCustomDVItemInfo* GetActiveSubItem() { return nullptr; }
    virtual void DeleteItems(int32_t StartNo, int32_t Count);
    // The host root's markers in document order (null when there are none and AllowCreate is false).
    virtual TDVMarkerList* GetMarkers(bool AllowCreate);
    virtual void BeginCellEditing() {}
    // A picture of a control for printing: the owner control's painting hook or the control-to-bitmap
    // routine of the view; null here, where there is neither.
    virtual std::unique_ptr<TBitmap> PaintControlToBitmap(TControl& Control);
    // A hyperlink item was clicked; the formatted data calls its jump handler.
    virtual void DoItemJump(int32_t JumpID) {}

    // ----- What DVF reading asks of the application (the root answers; none here) -----

    // The image list of bullets and hotspots with that tag.
    virtual TCustomImageList* DVFImageListNeeded(int32_t ImageListTag);
    // The picture of a picture record saved without its body.
    virtual std::unique_ptr<TGraphic> DVFPictureNeeded(const std::string& Name, const TDVTag& Tag);
    // The control of a control record saved without its body.
    virtual std::unique_ptr<TControl> DVFControlNeeded(const std::string& Name, const TDVTag& Tag);
    // A control read from its component stream (hex or the raw bytes), of a class registered with
    // RegisterDVFControlClass only, with the owner control as its parent; null when none results.
    std::unique_ptr<TControl> ReadDVFControl(const std::string& ClassName, std::string_view Body,
                                             bool Binary);

    // ----- Export hooks (events of the control: the root answers; neutral here) -----

    // The target of the hypertext with jump number Id (empty: none).
    virtual void DoURLNeeded(int32_t Id, std::string& URL)
    {
        if (TCustomDVData* Root = GetRootData(); Root != this)
            Root->DoURLNeeded(Id, URL);
    }
    // Extra RTF after the header (Obj null), a text style's or a paragraph style's properties.
    virtual void DoSaveRTFExtra(TDVRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                                bool InStyleSheet, std::string& RTFCode)
    {
        if (TCustomDVData* Root = GetRootData(); Root != this)
            Root->DoSaveRTFExtra(Area, Obj, Index1, Index2, InStyleSheet, RTFCode);
    }
    // Extra HTML in the head, in the BODY tag, after the BODY tag.
    virtual void DoSaveHTMLExtra(TDVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode)
    {
        if (TCustomDVData* Root = GetRootData(); Root != this)
            Root->DoSaveHTMLExtra(Area, CSSVersion, HTMLCode);
    }
    // Lets the application save a picture of item ItemNo of DVData (-1: the background) beside an
    // HTML page and give its Location; DoDefault stays true to let the writer save it.
    virtual void DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                                 TColor BackgroundColor, std::string& Location, bool& DoDefault)
    {
        if (TCustomDVData* Root = GetRootData(); Root != this)
            Root->DoHTMLSaveImage(DVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
    }

    // ----- Access (indices are 0-based and checked) -----

    int32_t ItemCount() const { return Items->GetCount(); }
    TCustomDVItemInfo* GetItem(int32_t ItemNo) const { return Items->Item(ItemNo); }
    std::string_view GetItemText(int32_t ItemNo) const { return Items->ItemText(ItemNo); }
    // -1 when absent.
    int32_t GetItemNo(const TCustomDVItemInfo* Item) const { return Items->IndexOfItem(Item); }
    int32_t GetItemStyle(int32_t ItemNo) const { return GetItem(ItemNo)->StyleNo; }
    int32_t GetItemPara(int32_t ItemNo) const { return GetItem(ItemNo)->ParaNo; }
    TDVItemOptions GetItemOptions(int32_t ItemNo) const { return GetItem(ItemNo)->ItemOptions; }
    TDVCPInfo* GetItemCheckpoint(int32_t ItemNo) const { return GetItem(ItemNo)->Checkpoint(); }
    bool IsFromNewLine(int32_t ItemNo) const { return !GetItem(ItemNo)->ContinuesPara(); }
    bool IsParaStart(int32_t ItemNo) const { return GetItem(ItemNo)->IsParaStart(); }
    // For the item after a list marker, the marker's flag. Raises "Item index is out of bounds".
    bool GetPageBreakBefore(int32_t ItemNo) const;
    // Characters of a text item; 1 for a non-text item.
    int32_t GetItemLength(int32_t ItemNo) const;
    int32_t GetOffsBeforeItem(int32_t ItemNo) const;
    int32_t GetOffsAfterItem(int32_t ItemNo) const;
    // Limits ItemNo to 0..count-1 (0 when empty).
    void ClampItemNo(int32_t& ItemNo) const;
    int32_t FindControlItemNo(const TControl* Control) const;
    // The first index at or after StartNo that is Item or holds it in a nested document; -1.
    int32_t FindItemFrom(int32_t StartNo, const TCustomDVItemInfo* Item) const;

    // TDVItemTexts.
    std::string_view ItemText(int32_t ItemNo) const override { return Items->ItemText(ItemNo); }
    uint8_t ItemOptions(int32_t ItemNo) const override { return GetItemOptions(ItemNo); }

    // ----- Structure -----

    int32_t GetParaStartItem(int32_t ItemNo) const;
    int32_t GetLineStartItem(int32_t ItemNo) const;
    void ExpandToParas(int32_t StartNo, int32_t EndNo, int32_t& FirstNo, int32_t& LastNo) const;
    void ExpandToLines(int32_t StartNo, int32_t EndNo, int32_t& FirstNo, int32_t& LastNo) const;
    // Gives the items of ItemNo's paragraph after its start the start's ParaNo.
    void SyncParagraphParaNo(int32_t ItemNo);

    // ----- Adding and removing -----

    // Appends Item (the document takes it): an item with ParaNo -1 continues the last paragraph unless
    // that ends in a full-line item; a paragraph after a trailing marker gets an empty text item first.
    void AddItem(std::string Text, TCustomDVItemInfo* Item);
    void AddTextItemWithTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TDVTag& Tag);
    void AddTextItem(const std::string& Text, int32_t StyleNo, int32_t ParaNo = -1);
    // A checkpoint for the next item added or inserted; returns its number. When one is pending
    // already, nothing changes and its number is returned.
    int32_t AddPendingCheckpoint(const std::string& Name, bool RaiseEvent, const TDVTag& Tag);
    void DestroyItem(int32_t ItemNo, bool Clearing);

    // ----- Text -----

    // Tabs as the sheet's SpacesInTab blanks (8 without a sheet), in two-byte form for Unicode styles.
    std::string ExpandTabs(std::string_view Text, int32_t StyleNo, bool TwoByte) const;
    uint32_t GetStyleCodePage(int32_t StyleNo);
    uint32_t GetDefaultCodePage();
    int32_t GetPrevCharOffset(std::string_view Text, int32_t ItemNo, int32_t Offset) const;
    int32_t GetNextCharOffset(std::string_view Text, int32_t ItemNo, int32_t Offset) const;
    // Whether character Pos (1-based) of S is one of the delimiters.
    bool IsDelimiterChar(std::string_view S, int32_t Pos, TDVItemOptions Options);
    TDVBiDiMode GetItemBiDiMode(int32_t ItemNo);
    TDVBiDiMode GetParaBiDiMode(int32_t ParaNo);
    // Whether item ItemNo and the next one can become one text item (Forced: even across a line start).
    bool CanJoinTextItems(int32_t ItemNo, const TCustomDVItemInfo* Item1, bool Forced,
                          const TCustomDVItemInfo* Item2);

    // ----- Whole document -----

    // Moves the items and the pending checkpoint of Source to the end of this document and empties
    // Source. Both must agree on string tags.
    void AppendFrom(TCustomDVData* Source);
    // A whole DVF load, read aside: into this empty document, Source's items, checkpoints and pending
    // checkpoint move exactly as they were read (a marker that ends its paragraph gets no empty text
    // item, as it would from AppendFrom). False (nothing done) where the lists cannot be exchanged.
    bool TakeOverItemsAsRead(TCustomDVData& Source);
    void NotifyItemsInserting(TCustomDVData* DVData, bool Safe);
    // Tells item ItemNo that it goes into DVData, keeping the text it may change.
    void NotifyItemInserting(int32_t ItemNo, TCustomDVData* DVData, bool Safe);
    void UpdateItemsPaletteInfo();
    void UpdateItemStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                          const TDVIntegerList& ListMap);
    // Plain text of the document or the selection, 8-bit in the sheet's default code page or two-byte
    // (SaveUnicode); LineWidth is the width of a break's line. The text is appended to the stream only
    // when all of it was made; false (the stream unchanged) on failure.
    bool WriteTextToStream(TStream& Stream, const std::string& Path, int32_t LineWidth, bool SelectionOnly,
                           bool TextOnly, bool SaveUnicode, bool SaveMarkers);
    // The plain text WriteTextToStream writes, handed to Sink a piece at a time in order, so that a
    // caller that converts or writes it as it comes never holds all of it (a failure throws).
    using TPlainTextSink = std::function<void(std::string_view Piece)>;
    void ProducePlainText(const TPlainTextSink& Sink, const std::string& Path, int32_t LineWidth,
                          bool SelectionOnly, bool TextOnly, bool SaveUnicode, bool SaveMarkers);
    // The same text as one string.
    std::string GetPlainText(const std::string& Path, int32_t LineWidth, bool SelectionOnly, bool TextOnly,
                             bool SaveUnicode, bool SaveMarkers);
    void Beep();
    // Uses Source's item list from now on (printable copies).
    void ShareItemsFrom(TCustomDVData* Source);

    // ----- Checkpoints -----

    // Links CP behind After (first when After is null) as Item's checkpoint; CP is null afterwards.
    void AttachPendingCheckpoint(TCustomDVItemInfo* Item, TDVCPInfo* After, TDVCPInfo*& CP);
    void LinkCheckpointInOrder(TDVCPInfo* CP, int32_t ItemNo);
    void UnlinkCheckpoint(TDVCPInfo* CP, bool DecCount);
    void FreeCheckpoint(TDVCPInfo*& CP, bool Unlink, bool DecCount);
    TDVCPInfo* GetCheckpointBefore(int32_t ItemNo);
    void UpdateCheckpointItemNos();

    // ----- List markers -----

    // Puts the marker at ItemNo into the marker list at its place in document order (documents of
    // items, such as table cells, included) and numbers its list from it. A document that the root no
    // longer reaches (a cell taken out of its table) lists nothing.
    void RegisterMarker(int32_t ItemNo);
    void UnregisterMarker(TCustomDVItemInfo* Item, bool NoRenumber);
    // The same for the item at ItemNo, or Item, and every marker in the documents it holds, at any
    // depth: a table comes and goes with the markers of its cells.
    void RegisterMarkersOf(int32_t ItemNo);
    void UnregisterMarkersOf(TCustomDVItemInfo* Item, bool NoRenumber);
    void RenumberFromMarker(int32_t ItemNo, bool AllowCreate);
    // The index of the nearest marker item before ItemNo; -1.
    int32_t FindPrevMarker(int32_t ItemNo) const;
    // The index of the last marker item after AfterIndex whose list is one of ListNos; -1.
    int32_t FindLastMarkerOfLists(int32_t AfterIndex, const TDVIntegerList& ListNos) const;

    // Fires DoControlAction for a control item.
    void ControlAction(TDVControlAction Action, int32_t ItemNo, TCustomDVItemInfo* Item);

protected:
    bool TagsArePChars() { return GetOptions().Contains(dvoTagsArePChars); }

private:
    TDVCPInfo* NewCheckpoint(const std::string& Name, bool RaiseEvent, const TDVTag& Tag);
    // The nearest marker before ItemNo in document order that Markers lists; null when there is none
    // or, with Reachable false, when the document is not part of the tree the list belongs to.
    // Every marker of the document, at any depth, leaves the list it is in: the items are about to
    // move to another document.
    void ReleaseMarkers();
    // Numbers each list of Changed again from the first of its markers at or after Index.
    void RenumberListsFrom(TDVMarkerList& Markers, int32_t Index,
                           const std::vector<TDVMarkerItemInfo*>& Changed);
    TDVMarkerItemInfo* FindPrevListedMarker(int32_t ItemNo, const TDVMarkerList& Markers, bool& Reachable);
    // The text form of a non-text item for plain-text export.
    std::string NonTextAsText(int32_t ItemNo, const std::string& Path, int32_t LineWidth, bool TextOnly,
                              bool SaveUnicode);

    TDVItemList FOwnItems;
    std::unique_ptr<TDVMarkerList> FMarkers;

    // AppendFrom into an empty document: Source's list of items becomes this one's as it stands, so
    // that a large document is never held in two lists. False (nothing done) where appending item
    // by item would change the items.
    bool TakeOverItems(TCustomDVData& Source);
};
