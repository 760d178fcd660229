#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "richtext/core/DVBackground.h"
#include "richtext/core/DVMessageData.h"
#include "richtext/core/DVRTFReading.h"
#include "richtext/core/DVScroller.h"
#include "richtext/core/FormattedData.h"

class TBitmap;
class TCustomImageList;
class TGraphic;
class TCustomDocView;
class TDVStyle;

// Which key moves the focus among the focusable items of a viewer.
enum TDVTabNavigationType { dvtnNone, dvtnTab, dvtnCtrlTab };

namespace ResourceStrings {
inline constexpr const char* SDVNoStyle =
    "Style is not defined\rCreate a TDVStyle object and assign it to %s.Style";
inline constexpr const char* SDVPaintError = "Error:";
} // namespace ResourceStrings

// ----- Events of the viewer -----

using TDVCheckpointVisibleEvent = std::function<void(TCustomDocView* Sender, TDVCPInfo* CheckpointData)>;
using TDVControlActionEvent = std::function<void(TCustomDocView* Sender, TDVControlAction ControlAction,
                                                 int32_t ItemNo, TControl*& ctrl)>;
using TDVItemActionEvent =
    std::function<void(TCustomDocView* Sender, TDVItemAction ItemAction, TCustomDVItemInfo* Item,
                       std::string& Text, TCustomDVData* DVData)>;
using TJumpEvent = std::function<void(TObject* Sender, int32_t id)>;
using TDVPaintEvent = std::function<void(TCustomDocView* Sender, TCanvas* Canvas, bool Prepaint)>;
using TDVReadHyperlinkEvent =
    std::function<void(TCustomDocView* Sender, const std::string& Target, const std::string& Extras,
                       TDVSaveFormat DocFormat, int32_t& StyleNo, TDVTag& ItemTag, std::string& ItemName)>;
using TDVDblClickEvent =
    std::function<void(TCustomDocView* Sender, const std::string& ClickedWord, int32_t Style)>;
using TDVMouseEvent = std::function<void(TCustomDocView* Sender, TMouseButton Button, TShiftState Shift,
                                         int32_t ItemNo, int32_t X, int32_t Y)>;
using TDVMouseMoveEvent = std::function<void(TObject* Sender, int32_t id)>;
using TDVRightClickEvent = std::function<void(TCustomDocView* Sender, const std::string& ClickedWord,
                                              int32_t Style, int32_t X, int32_t Y)>;
using TDVSaveComponentToFileEvent =
    std::function<void(TCustomDocView* Sender, const std::string& Path, TComponent* SaveMe,
                       TDVSaveFormat SaveFormat, std::string& OutStr)>;
using TDVURLNeededEvent = std::function<void(TCustomDocView* Sender, int32_t id, std::string& url)>;
// What DVF reading asks for: the picture or control of a record saved without its body, the image
// list of bullets by its tag.
using TDVFPictureNeededEvent = std::function<void(TCustomDocView* Sender, const std::string& Name,
                                                  const TDVTag& Tag, std::unique_ptr<TGraphic>& gr)>;
using TDVFControlNeededEvent = std::function<void(TCustomDocView* Sender, const std::string& Name,
                                                  const TDVTag& Tag, std::unique_ptr<TControl>& ctrl)>;
using TDVFImageListNeededEvent =
    std::function<void(TCustomDocView* Sender, int32_t ImageListTag, TCustomImageList*& il)>;
using TDVSaveRTFExtraEvent =
    std::function<void(TCustomDocView* Sender, TDVRTFSaveArea Area, TObject* Obj, int32_t Index1,
                       int32_t Index2, bool InStyleSheet, std::string& RTFCode)>;
using TDVSaveHTMLExtraEvent =
    std::function<void(TCustomDocView* Sender, TDVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode)>;
using TDVHTMLSaveImageEvent =
    std::function<void(TCustomDocView* Sender, TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                       TColor BackgroundColor, std::string& Location, bool& DoDefault)>;
using TDVDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y)>;
using TDVEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int32_t X, int32_t Y)>;

// ----- The document data of a control -----

// A formatted document that lives in a control: the focused item, the Tab navigation and the
// double-buffered painting.
class TDVControlData : public TCustomDVFormattedData {
    QVX_CLASS(TDVControlData, TCustomDVFormattedData)
public:
    TDVControlData() = default;

    TDVTabNavigationType TabNavigation = dvtnTab;
    // The document that holds the focused item (this one or a nested one); null when none.
    TCustomDVFormattedData* FocusedItemData = nullptr;

    // The colour the document is painted on.
    virtual TColor GetColor() { return clWindow; }
    virtual TDVBackground* GetBackground() { return nullptr; }
    // Paints Clip (client pixels) of the document through a bitmap: background, contents, the focus
    // frame. A painting error is written over the picture instead of leaving the paint.
    void PaintBuffered(TCanvas& Canvas, const TRect& Clip);
    // The dotted frame around the pieces of the focused item.
    void DrawFocusFrame(TCanvas& Canvas, const TPoint& Origin);
    // Moves the focus to the next (previous) item that takes it; false when there is none.
    bool MoveFocusToItem(bool GoForward);
    void SetFocusedItem(TCustomDVFormattedData* DVData, int32_t ItemNo) override;
    // A hyperlink item was activated (clicked or Enter on the focused one).
    void DoItemJump(int32_t JumpID) override { DoJump(JumpID + FirstJumpNo); }
    // Enter on the focused item; false when no item has the focus.
    bool ActivateFocusedItem();
};

// The document data of a viewer: it answers its queries from the control and fires its events.
class TDocViewDVData : public TDVControlData {
    QVX_CLASS(TDocViewDVData, TDVControlData)
public:
    explicit TDocViewDVData(TCustomDocView* AOwner);
    ~TDocViewDVData() override;

    TCustomDocView* DocView() const { return FOwner; }

    TDVOptions GetOptions() override;
    void SetOptions(TDVOptions Value) override;
    TDVFOptions GetDVFOptions() override;
    void SetDVFOptions(TDVFOptions Value) override;
    TDVRTFOptions GetRTFOptions() override;
    void SetRTFOptions(TDVRTFOptions Value) override;
    TDVFReaderStyleMode GetDVFTextStylesReadMode() override;
    TDVFReaderStyleMode GetDVFParaStylesReadMode() override;
    TDVBiDiMode GetBiDiMode() override;
    TDVPaletteAction GetDoInPaletteMode() override;
    TDVStyle* GetDVStyle() override;
    void GetDelimiters(std::string& S) override;
    TWinControl* GetOwnerControl() override;
    bool IsControlRootData() const override { return true; }
    TCustomDVData* GetActiveSubData() override;
    TCustomDVItemInfo* GetActiveSubItem() override;
    void DoSaveComponentToFile(const std::string& Path, TComponent* Control, TDVSaveFormat SaveFormat,
                               std::string& OutStr) override;
    void DoItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, std::string& Text,
                      TCustomDVData* DVData) override;
    bool HasItemActionHandler() const override;
    void DoControlAction(TDVControlAction Action, int32_t ItemNo, TControl* Control) override;
    std::unique_ptr<TBitmap> PaintControlToBitmap(TControl& Control) override;
    // The export hooks fire the control's events with empty answers (and DoDefault true) to begin with.
    void DoURLNeeded(int32_t Id, std::string& URL) override;
    std::unique_ptr<TGraphic> DVFPictureNeeded(const std::string& Name, const TDVTag& Tag) override;
    std::unique_ptr<TControl> DVFControlNeeded(const std::string& Name, const TDVTag& Tag) override;
    TCustomImageList* DVFImageListNeeded(int32_t ImageListTag) override;
    void DoSaveRTFExtra(TDVRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2, bool InStyleSheet,
                        std::string& RTFCode) override;
    void DoSaveHTMLExtra(TDVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override;
    void DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                         TColor BackgroundColor, std::string& Location, bool& DoDefault) override;

    TDVDataFlags GetFlags() override;
    void SetFlags(TDVDataFlags Value) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetAreaWidth() override;
    int32_t GetLeftMargin() override;
    int32_t GetRightMargin() override;
    int32_t GetTopMargin() override;
    int32_t GetBottomMargin() override;
    int32_t GetMinTextWidth() override;
    int32_t GetMaxTextWidth() override;
    int32_t GetHOffs() override;
    int32_t GetVOffs() override;
    int32_t GetVSmallStep() override;
    TCanvas* GetFormatCanvas() override;
    void AdjustVScrollStep() override;
    void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) override;
    void ScrollTo(int32_t Y, bool Redraw) override;
    void HScrollTo(int32_t X) override;
    TColor GetColor() override;
    TDVBackground* GetBackground() override;

    void DoSelect() override;
    void DoJump(int32_t Id) override;
    void DoDVMouseMove(int32_t Id) override;
    void DoDVMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y) override;
    void DoDVMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y) override;
    void DoDVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y) override;
    void DoDVDblClick(const std::string& ClickedWord, int32_t StyleNo) override;
    void DoCheckpointVisible(TDVCPInfo* CheckpointData) override;
    void DoCopy() override;
    bool IsCopyAssigned() override;
    bool IsJumpAssigned() override;
    bool IsDVMouseDownAssigned() override;
    bool IsDVMouseUpAssigned() override;
    bool IsDVRightClickAssigned() override;
    bool IsDVDblClickAssigned() override;
    bool IsCheckpointVisibleAssigned() override;
    TCPEventKind GetCPEventKind() override;
    TCursor GetNormalCursor() override;
    TControl* GetInplaceEditor() override;
    void DestroyInplaceEditor() override;
    void ReleaseActiveSubData(TCustomDVItemInfo* KeepFor) override;
    bool ControlHasFocus() override;
    // Only a viewer that shows can take the focus.
    void FocusControl() override;

    // A hyperlink read from RTF or HTML: a proposed bullet becomes a hotspot and a picture a hot picture
    // before OnReadHyperlink sees it.
    void DoReadHyperlink(const std::string& Target, const std::string& Extras, TDVSaveFormat DocFormat,
                         int32_t& StyleNo, TDVTag& ItemTag, std::string& ItemName);
    // The RTF-reading settings of the control.
    TDVRTFReading* GetRTFReadProperties();

private:
    TCustomDocView* FOwner;
};

// ----- The viewer -----

// Makes the document data of a viewer (an editor makes its own kind).
using TDVDataMaker = std::function<std::unique_ptr<TDocViewDVData>(TCustomDocView& Owner)>;

// The rich-text viewer: a scrolling window that formats, paints and scrolls its document and hands
// mouse, keyboard, focus and scrolling to it.
class TCustomDocView : public TDVScroller {
    QVX_CLASS(TCustomDocView, TDVScroller)
public:
    explicit TCustomDocView(TComponent* AOwner);
    ~TCustomDocView() override;

    // ----- The document -----
    TDocViewDVData* DVData() const { return FData.get(); }
    void Format();
    void Deselect();
    void SelectAll();
    // Finds Text in the document from the selection (an editor: the caret, a viewer without a
    // selection: the visible part) and selects it; false when it is not there.
    bool SearchText(const std::string& Text, TDVSearchOptions Options);
    bool SelectionExists();
    void SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                            int32_t EndItemOffs);
    int32_t GetOffsBeforeItem(int32_t ItemNo) const;
    int32_t GetOffsAfterItem(int32_t ItemNo) const;
    int32_t GetItemCount() const;
    TCustomDVItemInfo* GetItem(int32_t ItemNo) const;
    int32_t GetDocumentHeight() const;
    // Copies the selection in the forms the options ask for; false when nothing was put.
    bool CopyDefault();
    void ClearSoftPageBreaks();
    // Stops the autoscroll timer and discards the document's formatting.
    virtual void DiscardFormatting();
    void AssignEvents(const TCustomDocView* Source);
    static bool IsCopyShortcut(TShiftState Shift, uint16_t Key);
    static bool IsCutShortcut(TShiftState Shift, uint16_t Key);
    static bool IsPasteShortcut(TShiftState Shift, uint16_t Key);
    TColor GetBackgroundColor() const;
    bool HasRTFReadProperties() const { return FRTFReadProperties != nullptr; }
    // The text painted without a style sheet.
    std::string NoStyleText() const;
    // Queues an event of a nested editor to run after the current message.
    void PostDeferredEvent(std::unique_ptr<TDVMessageData> Event);

    // ----- Properties -----
    TDVStyle* Style() const { return FStyle; }
    void SetStyle(TDVStyle* Value);
    TDVOptions Options() const { return FOptions; }
    void SetOptions(TDVOptions Value) { FOptions = Value; }
    TDVRTFOptions RTFOptions() const { return FRTFOptions; }
    void SetRTFOptions(TDVRTFOptions Value) { FRTFOptions = Value; }
    TDVFOptions DVFOptions() const { return FDVFOptions; }
    void SetDVFOptions(TDVFOptions Value) { FDVFOptions = Value; }
    TDVFReaderStyleMode DVFTextStylesReadMode = dvf_sInsertMerge;
    TDVFReaderStyleMode DVFParaStylesReadMode = dvf_sInsertMerge;
    const std::string& Delimiters() const { return FDelimiters; }
    void SetDelimiters(const std::string& Value) { FDelimiters = Value; }
    int32_t LeftMargin = 5;
    int32_t RightMargin = 5;
    int32_t TopMargin = 5;
    int32_t BottomMargin = 5;
    int32_t MaxTextWidth = 0;
    int32_t MinTextWidth = 0;
    TCPEventKind CPEventKind = cpeNone;
    TDVDataFlags DVDataFlags = 0x10B;
    int32_t FirstJumpNo() const { return FData->FirstJumpNo; }
    void SetFirstJumpNo(int32_t Value) { FData->FirstJumpNo = Value; }
    TDVTabNavigationType TabNavigation() const { return FData->TabNavigation; }
    void SetTabNavigation(TDVTabNavigationType Value) { FData->TabNavigation = Value; }
    bool AllowSelection() const { return FOptions.Contains(dvoAllowSelection); }
    void SetAllowSelection(bool Value);
    bool SingleClick() const { return FOptions.Contains(dvoSingleClick); }
    void SetSingleClick(bool Value);
    TDVBackground* Background() const { return FBackground.get(); }
    TBitmap* BackgroundBitmap() const;
    void SetBackgroundBitmap(const TBitmap* Value);
    TBackgroundStyle BackgroundStyle() const { return FBackground->Style(); }
    void SetBackgroundStyle(TBackgroundStyle Value);
    // Made on first use through the registered RTF reader (null when none is registered).
    virtual TDVRTFReading* GetRTFReadProperties();
    // Null frees the settings; other settings are copied.
    void SetRTFReadProperties(TDVRTFReading* Value);
    void SetVSmallStep(int32_t Value) override;
    void SetBiDiMode(TDVBiDiMode Value) override;
    // The autoscroll steps the last mouse move stored (vertical in steps, horizontal in pixels).
    int32_t VAutoScrollStep() const { return FVAutoScroll; }
    int32_t HAutoScrollStep() const { return FHAutoScroll; }
    bool AutoScrolling() const { return FAutoScrollTimer; }

    // Sets the step without the viewer's check (AdjustVScrollStep keeps the range within bounds).
    void ForceVSmallStep(int32_t Value);

    void Dispatch(TMessage& Message) override;
    // With Tab navigation on, the viewer stands in front of each of its own child controls and at
    // the end, so that Tab reaches its hyperlinks between them.
    void GetTabOrderList(std::vector<TWinControl*>& List) const override;

    // ----- Events -----
    TDVCheckpointVisibleEvent OnCheckpointVisible;
    TDVControlActionEvent OnControlAction;
    TNotifyEvent OnCopy;
    TDVItemActionEvent OnItemAction;
    TJumpEvent OnJump;
    TDVPaintEvent OnPaint;
    TDVReadHyperlinkEvent OnReadHyperlink;
    TDVDblClickEvent OnDVDblClick;
    TDVMouseEvent OnDVMouseDown;
    TDVMouseEvent OnDVMouseUp;
    TDVMouseMoveEvent OnDVMouseMove;
    TDVRightClickEvent OnDVRightClick;
    TDVSaveComponentToFileEvent OnSaveComponentToFile;
    TNotifyEvent OnSelect;
    TDVURLNeededEvent OnURLNeeded;
    TDVFPictureNeededEvent OnDVFPictureNeeded;
    TDVFControlNeededEvent OnDVFControlNeeded;
    TDVFImageListNeededEvent OnDVFImageListNeeded;
    TDVSaveRTFExtraEvent OnSaveRTFExtra;
    TDVSaveHTMLExtraEvent OnSaveHTMLExtra;
    TDVHTMLSaveImageEvent OnHTMLSaveImage;
    TDVDragDropEvent OnDragDrop;
    TDVEndDragEvent OnEndDrag;

protected:
    // For a viewer whose data is of another kind (the editor).
    TCustomDocView(TComponent* AOwner, const TDVDataMaker& MakeData);

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DoVScrolled() override;
    void DoHScrolled() override;
    void MoveChildControls(int32_t DX, int32_t DY) override;
    void InitializeScrolling() override;
    void DestroyWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // The background's image changed: the scrolling mode follows and the view repaints.
    void UpdateBackground();

private:
    // What a paint covers: the canvas' clip, or the client rectangle when the clip is empty.
    TRect PaintedArea(TCanvas& Canvas) const;
    void PaintWithoutStyle(TCanvas& Canvas, const TRect& Area);
    void StartAutoScroll();
    void StopAutoScroll();
    void AutoScrollTick();
    // Gives the document the cursor position again (after scrolling or an autoscroll step).
    void ResendMousePosition();
    // The cursor position in client pixels when it lies in the client area.
    bool CursorInClient(TPoint& Client) const;
    void RunDeferredEvent(TDVMessageData& Event);
    void FocusReceived(HWND Previous);
    bool WantsTabKey() const;
    void RepaintIfSelectionColorsDiffer();

    std::unique_ptr<TDocViewDVData> FData;
    TDVStyle* FStyle = nullptr;
    TDVOptions FOptions{dvoAllowSelection,      dvoScrollToEnd,    dvoShowPageBreaks, dvoAutoCopyText,
                        dvoAutoCopyDVF,         dvoAutoCopyImage,  dvoAutoCopyRTF,    dvoFormatInvalidate,
                        dvoDblClickSelectsWord, dvoRClickDeselects};
    TDVRTFOptions FRTFOptions{dvrtfDuplicateUnicode, dvrtfSaveEMFAsWMF, dvrtfSaveJpegAsJpeg};
    TDVFOptions FDVFOptions{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveBinary};
    std::string FDelimiters;
    std::unique_ptr<TDVBackground> FBackground;
    std::unique_ptr<TDVRTFReading> FRTFReadProperties;
    bool FAutoScrollTimer = false;
    int32_t FVAutoScroll = 0;
    int32_t FHAutoScroll = 0;
    // The focus came from a mouse press in the viewer: Tab navigation does not run.
    bool FFocusFromMouse = false;
    // Deferred events by the number their message carries.
    std::map<WPARAM, std::unique_ptr<TDVMessageData>> FDeferred;
    WPARAM FNextDeferred = 1;
};

// The viewer as forms use it.
class TDocView : public TCustomDocView {
    QVX_CLASS(TDocView, TCustomDocView)
public:
    explicit TDocView(TComponent* AOwner) : TCustomDocView(AOwner) {}
};
