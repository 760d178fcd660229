/*
 * Connects a scrolling document view control to its document data and routes the control's window
 * messages, painting, mouse and keyboard input into that data. TDocViewDVData answers every
 * question the data asks (options, margins, scroll offsets, colours, style sheet) and fires every
 * event by reading or calling its owning TCustomDocView, so the two never hold separate copies of
 * those settings. TDVControlData adds buffered painting and keyboard focus moving between items.
 * The view measures vertical scrolling in steps of VSmallStep pixels, so pixel values from the
 * data are divided or multiplied by the step wherever they cross over. A left mouse press starts a
 * 100 ms timer that scrolls while the pointer is beyond the client edge, and mouse up or window
 * destruction stops it.
 */
#include "richtext/core/DocView.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/ControlToBitmap.h"
#include "richtext/core/DVStyle.h"

namespace {

// The same id is passed to SetTimer and KillTimer and is checked in WM_TIMER, which tells
// autoscroll ticks apart from any other timer of the window.
constexpr UINT_PTR AutoScrollTimerId = 1;
// In milliseconds, so about ten autoscroll ticks per second.
constexpr uint32_t AutoScrollPeriod = 100;
// The vertical range in steps stays within what scroll bars of the platform this came from held.
constexpr int64_t MaxScrollSteps = 32000;
// The step AdjustVScrollStep returns to once the document is short enough again.
constexpr int32_t DefaultVSmallStep = 10;

// The autoscroll step for a mouse coordinate against a client extent: fast beyond 20 pixels outside.
int32_t AutoScrollStep(int32_t Coordinate, int32_t Extent)
{
    // With Extent 300: Y = -25 gives -10, Y = -5 gives -1, Y = 310 gives 1, Y = 330 gives 10, and
    // anything from 0 to 300 gives 0; exactly -20 still counts as slow (-1) and exactly Extent
    // counts as inside.
    if (Coordinate < -20)
        return -10;
    if (Coordinate < 0)
        return -1;
    if (Coordinate > Extent + 20)
        return 10;
    if (Coordinate > Extent)
        return 1;
    return 0;
}

// Built from the live key state because a timer tick carries no mouse message with its own shift
// state; a negative GetKeyState result means the key is held down.
TShiftState KeyboardShiftState()
{
    TShiftState Shift;
    if (GetKeyState(VK_SHIFT) < 0)
        Shift += ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        Shift += ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        Shift += ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0)
        Shift += ssLeft;
    return Shift;
}

// The maker the one-argument constructor uses; the two-argument constructor accepts another maker,
// so a derived data type can be plugged in.
std::unique_ptr<TDocViewDVData> MakeDocViewData(TCustomDocView& Owner)
{
    return std::make_unique<TDocViewDVData>(&Owner);
}

} // namespace

// ----- TDVControlData -----

void TDVControlData::PaintBuffered(TCanvas& Canvas, const TRect& Clip)
{
    // An empty clip paints nothing and no zero-sized bitmap is ever made.
    if (Clip.Width() <= 0 || Clip.Height() <= 0)
        return;
    // The buffer covers only the clip: its point (0, 0) lands on Clip's top-left corner when it is
    // copied to the canvas below.
    TBitmap Buffer(Clip.Width(), Clip.Height());
    TCanvas& Paper = Buffer.Canvas();
    // Errors from background or content drawing are caught here, so the partly drawn buffer is
    // still copied and a message replaces a failed paint; anything that is not a std::exception is
    // reported as "?".
    std::string Error;
    try {
        if (TDVBackground* Background = GetBackground())
            Background->Draw(Paper, Clip, GetColor(), GetHeight(), GetWidth(), GetVOffs(), GetHOffs());
        else {
            Paper.Brush().SetStyle(bsSolid);
            Paper.Brush().SetColor(GetColor());
            Paper.FillRect(Rect(0, 0, Clip.Width(), Clip.Height()));
        }
        DrawContents(Paper, Clip);
    } catch (const std::exception& E) {
        Error = E.what();
    } catch (...) {
        Error = "?";
    }
    Canvas.Draw(Clip.Left, Clip.Top, Buffer);
    if (!Error.empty()) {
        // The error text goes at the canvas's top-left, prefixed by SDVPaintError, and the focus
        // frame is not drawn after an error.
        Canvas.Font().SetName("Arial");
        Canvas.Font().SetSize(10);
        Canvas.Font().SetColor(static_cast<TColor>(255));
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(clWhite);
        Canvas.TextOut(0, 0, std::string(ResourceStrings::SDVPaintError) + Error);
        return;
    }
    // The frame is drawn straight on the target canvas after the buffer copy, using the scroll
    // offsets as origin so document coordinates become window coordinates.
    if (ControlHasFocus())
        DrawFocusFrame(Canvas, TPoint{GetHOffs(), GetVOffs()});
}

void TDVControlData::DrawFocusFrame(TCanvas& Canvas, const TPoint& Origin)
{
    // FocusedItemData names the data object that holds the focused item, and that object keeps its
    // number in its own FocusedItemNo; only the holder draws, and only for a number still in
    // range.
    if (FocusedItemData != this || FocusedItemNo < 0 || FocusedItemNo >= ItemCount())
        return;
    TCustomDVItemInfo* Item = GetItem(FocusedItemNo);
    TDVStyle* Style = GetDVStyle();
    // Items with a text style (StyleNo >= 0) get a frame only when their style has dvbsXorFocus;
    // items with a negative style number always get one.
    if (Item->StyleNo >= 0 && !Item->GetBoolPropertyForStyle(dvbsXorFocus, Style))
        return;
    // An item wrapped over several lines has several consecutive draw items; each piece gets a
    // frame 1 pixel larger on every side. Piece Left 50, Top 200, Width 30, Height 16 with origin
    // (0, 120) gives the rectangle (49, 79)-(81, 97).
    for (int32_t i = GetItemFirstDrawItem(FocusedItemNo); i >= 0 && i < DrawItems.Count(); ++i) {
        const TDVDrawLineInfo& Piece = *DrawItems[i];
        if (Piece.ItemNo != FocusedItemNo)
            break;
        Canvas.DrawFocusRect(Rect(Piece.Left - Origin.X - 1, Piece.Top - Origin.Y - 1,
                                  Piece.Left - Origin.X + Piece.Width + 1,
                                  Piece.Top - Origin.Y + Piece.Height + 1));
    }
}

bool TDVControlData::MoveFocusToItem(bool GoForward)
{
    TDVStyle* Style = GetDVStyle();
    const int32_t Count = ItemCount();
    // If this data holds the focus the search starts next to the current item; otherwise it starts
    // at -1 going forward or Count going back, so the first item looked at is 0 or Count - 1.
    const int32_t From = FocusedItemData == this ? FocusedItemNo : (GoForward ? -1 : Count);
    for (int32_t i = GoForward ? From + 1 : From - 1; i >= 0 && i < Count; i += GoForward ? 1 : -1) {
        // Items whose style does not allow focus are stepped over.
        if (!GetItem(i)->GetBoolPropertyForStyle(dvbsAllowsFocus, Style))
            continue;
        SetFocusedItem(this, i);
        int32_t Left = 0, Top = 0;
        // The first piece of the item is scrolled into view when its coordinates are known.
        if (GetItemCoords(i, Left, Top)) {
            const TDVDrawLineInfo& Piece = *DrawItems[GetItemFirstDrawItem(i)];
            ShowRectangle(Left, Top, Piece.Width, Piece.Height);
        }
        // A window control of the document takes the keyboard focus itself.
        if (auto* Item = dynamic_cast<TDVControlItemInfo*>(GetItem(i)))
            if (auto* Window = dynamic_cast<TWinControl*>(Item->Control.get());
                Window && Window->Showing() && Window->CanFocus())
                Window->SetFocus();
        // Repaint so the old focus frame goes and the new one is drawn.
        InvalidateControl();
        return true;
    }
    // No focusable item is left in that direction: the focus is cleared and false lets the caller
    // pass the focus on to the next control of the form.
    SetFocusedItem(nullptr, -1);
    InvalidateControl();
    return false;
}

// At most one data object holds the focused item: when another takes over, the previous holder's
// number is reset to -1. Passing nullptr clears the focus, resetting this object's number too.
void TDVControlData::SetFocusedItem(TCustomDVFormattedData* DVData, int32_t ItemNo)
{
    if (FocusedItemData && FocusedItemData != DVData)
        FocusedItemData->FocusedItemNo = -1;
    FocusedItemData = DVData;
    if (DVData)
        DVData->FocusedItemNo = ItemNo;
    else
        FocusedItemNo = -1;
}

// Used for the Enter key: clicks the focused item in whichever data holds it. False when nothing
// is focused or the stored number is out of range, so the key goes on to other handling.
bool TDVControlData::ActivateFocusedItem()
{
    TCustomDVFormattedData* Data = FocusedItemData;
    if (!Data || Data->FocusedItemNo < 0 || Data->FocusedItemNo >= Data->ItemCount())
        return false;
    Data->GetItem(Data->FocusedItemNo)->Click(Data, Data->FocusedItemNo);
    return true;
}

// ----- TDocViewDVData -----

TDocViewDVData::TDocViewDVData(TCustomDocView* AOwner) : FOwner(AOwner) {}

TDocViewDVData::~TDocViewDVData()
{
    // Items are cleared while the owner pointer is still valid, since item teardown may call back
    // into the data.
    Clear();
}

// Options, styles, margins and handlers all live on the owning control; the getters and setters
// below only read or write through FOwner.
TDVOptions TDocViewDVData::GetOptions()
{
    return FOwner->Options();
}

void TDocViewDVData::SetOptions(TDVOptions Value)
{
    FOwner->SetOptions(Value);
}

TDVFOptions TDocViewDVData::GetDVFOptions()
{
    return FOwner->DVFOptions();
}

void TDocViewDVData::SetDVFOptions(TDVFOptions Value)
{
    FOwner->SetDVFOptions(Value);
}

TDVRTFOptions TDocViewDVData::GetRTFOptions()
{
    return FOwner->RTFOptions();
}

void TDocViewDVData::SetRTFOptions(TDVRTFOptions Value)
{
    FOwner->SetRTFOptions(Value);
}

TDVFReaderStyleMode TDocViewDVData::GetDVFTextStylesReadMode()
{
    return FOwner->DVFTextStylesReadMode;
}

TDVFReaderStyleMode TDocViewDVData::GetDVFParaStylesReadMode()
{
    return FOwner->DVFParaStylesReadMode;
}

TDVBiDiMode TDocViewDVData::GetBiDiMode()
{
    return FOwner->BiDiMode();
}

TDVPaletteAction TDocViewDVData::GetDoInPaletteMode()
{
    return FOwner->DoInPaletteMode();
}

TDVStyle* TDocViewDVData::GetDVStyle()
{
    return FOwner->Style();
}

void TDocViewDVData::GetDelimiters(std::string& S)
{
    S = FOwner->Delimiters();
}

TWinControl* TDocViewDVData::GetOwnerControl()
{
    return FOwner;
}

TCustomDVData* TDocViewDVData::GetActiveSubData()
{
    return FOwner->ActiveSubData();
}

TCustomDVItemInfo* TDocViewDVData::GetActiveSubItem()
{
    return FOwner->ActiveSubItem();
}

void TDocViewDVData::DoSaveComponentToFile(const std::string& Path, TComponent* Control,
                                           TDVSaveFormat SaveFormat, std::string& OutStr)
{
    // Cleared first, so with no handler, or one that leaves it alone, the caller gets an empty
    // string.
    OutStr.clear();
    if (FOwner->OnSaveComponentToFile)
        FOwner->OnSaveComponentToFile(FOwner, Path, Control, SaveFormat, OutStr);
}

void TDocViewDVData::DoItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, std::string& Text,
                                  TCustomDVData* DVData)
{
    if (FOwner->OnItemAction)
        FOwner->OnItemAction(FOwner, Action, Item, Text, DVData);
}

bool TDocViewDVData::HasItemActionHandler() const
{
    return static_cast<bool>(FOwner->OnItemAction);
}

void TDocViewDVData::DoControlAction(TDVControlAction Action, int32_t ItemNo, TControl* Control)
{
    if (FOwner->OnControlAction)
        FOwner->OnControlAction(FOwner, Action, ItemNo, Control);
}

std::unique_ptr<TBitmap> TDocViewDVData::PaintControlToBitmap(TControl& Control)
{
    return DrawControlToBitmap(Control);
}

std::unique_ptr<TGraphic> TDocViewDVData::DVFPictureNeeded(const std::string& Name, const TDVTag& Tag)
{
    // Stays null when there is no handler or the handler supplies nothing; whatever it supplies is
    // owned by the caller afterwards.
    std::unique_ptr<TGraphic> Graphic;
    if (FOwner->OnDVFPictureNeeded)
        FOwner->OnDVFPictureNeeded(FOwner, Name, Tag, Graphic);
    return Graphic;
}

std::unique_ptr<TControl> TDocViewDVData::DVFControlNeeded(const std::string& Name, const TDVTag& Tag)
{
    std::unique_ptr<TControl> Control;
    if (FOwner->OnDVFControlNeeded)
        FOwner->OnDVFControlNeeded(FOwner, Name, Tag, Control);
    return Control;
}

TCustomImageList* TDocViewDVData::DVFImageListNeeded(int32_t ImageListTag)
{
    TCustomImageList* ImageList = nullptr;
    if (FOwner->OnDVFImageListNeeded)
        FOwner->OnDVFImageListNeeded(FOwner, ImageListTag, ImageList);
    return ImageList;
}

void TDocViewDVData::DoURLNeeded(int32_t Id, std::string& URL)
{
    // Empty when no handler supplies a URL.
    URL.clear();
    if (FOwner->OnURLNeeded)
        FOwner->OnURLNeeded(FOwner, Id, URL);
}

void TDocViewDVData::DoSaveRTFExtra(TDVRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2,
                                    bool InStyleSheet, std::string& RTFCode)
{
    // Empty when no handler adds RTF code.
    RTFCode.clear();
    if (FOwner->OnSaveRTFExtra)
        FOwner->OnSaveRTFExtra(FOwner, Area, Obj, Index1, Index2, InStyleSheet, RTFCode);
}

void TDocViewDVData::DoSaveHTMLExtra(TDVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode)
{
    // Empty when no handler adds HTML code.
    HTMLCode.clear();
    if (FOwner->OnSaveHTMLExtra)
        FOwner->OnSaveHTMLExtra(FOwner, Area, CSSVersion, HTMLCode);
}

void TDocViewDVData::DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                                     TColor BackgroundColor, std::string& Location, bool& DoDefault)
{
    Location.clear();
    // With no handler the image is saved the built-in way; a handler may set DoDefault to false
    // after storing it itself.
    DoDefault = true;
    if (FOwner->OnHTMLSaveImage)
        FOwner->OnHTMLSaveImage(FOwner, DVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

TDVDataFlags TDocViewDVData::GetFlags()
{
    return FOwner->DVDataFlags;
}

void TDocViewDVData::SetFlags(TDVDataFlags Value)
{
    FOwner->DVDataFlags = Value;
}

int32_t TDocViewDVData::GetWidth()
{
    return FOwner->ClientWidth();
}

int32_t TDocViewDVData::GetHeight()
{
    return FOwner->ClientHeight();
}

int32_t TDocViewDVData::GetAreaWidth()
{
    return FOwner->AreaWidth();
}

int32_t TDocViewDVData::GetLeftMargin()
{
    return FOwner->LeftMargin;
}

int32_t TDocViewDVData::GetRightMargin()
{
    return FOwner->RightMargin;
}

int32_t TDocViewDVData::GetTopMargin()
{
    return FOwner->TopMargin;
}

int32_t TDocViewDVData::GetBottomMargin()
{
    return FOwner->BottomMargin;
}

int32_t TDocViewDVData::GetMinTextWidth()
{
    return FOwner->MinTextWidth;
}

int32_t TDocViewDVData::GetMaxTextWidth()
{
    return FOwner->MaxTextWidth;
}

int32_t TDocViewDVData::GetHOffs()
{
    return FOwner->HPos();
}

// The view keeps its vertical position in steps, the data wants pixels: VPos 12 with a step of 10
// gives 120.
int32_t TDocViewDVData::GetVOffs()
{
    return FOwner->VPos() * FOwner->VSmallStep();
}

int32_t TDocViewDVData::GetVSmallStep()
{
    return FOwner->VSmallStep();
}

TCanvas* TDocViewDVData::GetFormatCanvas()
{
    return FOwner->Canvas();
}

// Keeps the vertical range at or under 32000 steps by enlarging the step. Height 500000 with step
// 10 needs 50000 steps, so NewStep = 500000 / 32000 = 15, rounded up to 16 because 32000 * 15 =
// 480000 falls short; 500000 / 16 = 31250 steps. If the height later falls to 300000 (at most
// 320000) the step goes back to 10; at 400000 a step of 16 is kept.
void TDocViewDVData::AdjustVScrollStep()
{
    const int64_t Height = DocumentHeight;
    const int32_t Step = FOwner->VSmallStep();
    // A non-positive step is left alone, which also avoids the multiplications below meaning
    // nothing.
    if (Step <= 0)
        return;
    if (Height > MaxScrollSteps * Step) {
        int64_t NewStep = Height / MaxScrollSteps;
        if (Height > MaxScrollSteps * NewStep)
            ++NewStep;
        // ForceVSmallStep sets the step without SetVSmallStep's checks, which would reject this
        // same value while the range is being changed.
        FOwner->ForceVSmallStep(static_cast<int32_t>(NewStep));
    } else if (Step > DefaultVSmallStep && Height <= MaxScrollSteps * DefaultVSmallStep) {
        FOwner->ForceVSmallStep(DefaultVSmallStep);
    }
}

void TDocViewDVData::SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw)
{
    // The height is rounded up to whole steps: 1005 pixels with step 10 gives a range of 101
    // steps; the floor of 1 avoids dividing by zero.
    const int32_t Step = std::max(FOwner->VSmallStep(), 1);
    FOwner->UpdateScrollRange(Width, Height / Step + (Height % Step != 0 ? 1 : 0));
}

void TDocViewDVData::ScrollTo(int32_t Y, bool Redraw)
{
    // Pixels are truncated to whole steps: Y = 125 with step 10 scrolls to step 12, which is 120
    // pixels.
    FOwner->ScrollToVPos(Y / std::max(FOwner->VSmallStep(), 1), Redraw);
}

void TDocViewDVData::HScrollTo(int32_t X)
{
    FOwner->ScrollToHPos(X);
}

TColor TDocViewDVData::GetColor()
{
    return FOwner->GetBackgroundColor();
}

TDVBackground* TDocViewDVData::GetBackground()
{
    return FOwner->Background();
}

void TDocViewDVData::DoSelect()
{
    // OnSelect is not fired while the control is being destroyed or has no window handle.
    if (FOwner->OnSelect && !FOwner->ComponentState().Contains(csDestroying) && FOwner->HandleAllocated())
        FOwner->OnSelect(FOwner);
}

void TDocViewDVData::DoJump(int32_t Id)
{
    if (FOwner->OnJump)
        FOwner->OnJump(FOwner, Id);
}

void TDocViewDVData::DoDVMouseMove(int32_t Id)
{
    if (FOwner->OnDVMouseMove)
        FOwner->OnDVMouseMove(FOwner, Id);
}

void TDocViewDVData::DoDVMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X,
                                   int32_t Y)
{
    if (FOwner->OnDVMouseDown)
        FOwner->OnDVMouseDown(FOwner, Button, Shift, ItemNo, X, Y);
}

void TDocViewDVData::DoDVMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y)
{
    if (FOwner->OnDVMouseUp)
        FOwner->OnDVMouseUp(FOwner, Button, Shift, ItemNo, X, Y);
}

void TDocViewDVData::DoDVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y)
{
    if (FOwner->OnDVRightClick)
        FOwner->OnDVRightClick(FOwner, ClickedWord, StyleNo, X, Y);
}

void TDocViewDVData::DoDVDblClick(const std::string& ClickedWord, int32_t StyleNo)
{
    if (FOwner->OnDVDblClick)
        FOwner->OnDVDblClick(FOwner, ClickedWord, StyleNo);
}

void TDocViewDVData::DoCheckpointVisible(TDVCPInfo* CheckpointData)
{
    if (FOwner->OnCheckpointVisible)
        FOwner->OnCheckpointVisible(FOwner, CheckpointData);
}

void TDocViewDVData::DoCopy()
{
    if (FOwner->OnCopy)
        FOwner->OnCopy(FOwner);
}

bool TDocViewDVData::IsCopyAssigned()
{
    return static_cast<bool>(FOwner->OnCopy);
}

bool TDocViewDVData::IsJumpAssigned()
{
    return static_cast<bool>(FOwner->OnJump);
}

bool TDocViewDVData::IsDVMouseDownAssigned()
{
    return static_cast<bool>(FOwner->OnDVMouseDown);
}

bool TDocViewDVData::IsDVMouseUpAssigned()
{
    return static_cast<bool>(FOwner->OnDVMouseUp);
}

bool TDocViewDVData::IsDVRightClickAssigned()
{
    return static_cast<bool>(FOwner->OnDVRightClick);
}

bool TDocViewDVData::IsDVDblClickAssigned()
{
    return static_cast<bool>(FOwner->OnDVDblClick);
}

bool TDocViewDVData::IsCheckpointVisibleAssigned()
{
    return static_cast<bool>(FOwner->OnCheckpointVisible);
}

TCPEventKind TDocViewDVData::GetCPEventKind()
{
    return FOwner->CPEventKind;
}

TCursor TDocViewDVData::GetNormalCursor()
{
    return FOwner->Cursor();
}

TControl* TDocViewDVData::GetInplaceEditor()
{
    return FOwner->GetInplaceEditor();
}

void TDocViewDVData::DestroyInplaceEditor()
{
    if (TCustomDVFormattedData* Sub = FOwner->ActiveSubData())
        Sub->CloseOwnInplaceEditor();
    // Whether or not an editor was open, the view afterwards has no active sub-document.
    FOwner->SetActiveSubData(nullptr, nullptr);
}

void TDocViewDVData::ReleaseActiveSubData(TCustomDVItemInfo* KeepFor)
{
    // The active sub-data is kept only when it belongs to KeepFor; nullptr always releases it.
    if (FOwner->ActiveSubItem() != KeepFor || KeepFor == nullptr)
        FOwner->SetActiveSubData(nullptr, nullptr);
}

bool TDocViewDVData::ControlHasFocus()
{
    // Focus in the in-place editor counts as focus in the view, so selection and focus frames keep
    // their active look while editing.
    if (FOwner->Focused())
        return true;
    auto* Editor = dynamic_cast<TWinControl*>(FOwner->GetInplaceEditor());
    return Editor && Editor->Focused();
}

void TDocViewDVData::FocusControl()
{
    if (FOwner->Showing() && FOwner->CanFocus())
        FOwner->SetFocus();
}

void TDocViewDVData::DoReadHyperlink(const std::string& Target, const std::string& Extras,
                                     TDVSaveFormat DocFormat, int32_t& StyleNo, TDVTag& ItemTag,
                                     std::string& ItemName)
{
    // A bullet read as a link becomes a hotspot and a picture a hot picture before the handler
    // runs, and the handler can still change StyleNo.
    if (StyleNo == dvsBullet)
        StyleNo = dvsHotspot;
    else if (StyleNo == dvsPicture)
        StyleNo = dvsHotPicture;
    if (FOwner->OnReadHyperlink)
        FOwner->OnReadHyperlink(FOwner, Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

TDVRTFReading* TDocViewDVData::GetRTFReadProperties()
{
    return FOwner->GetRTFReadProperties();
}

// ----- TCustomDocView: creation -----

TCustomDocView::TCustomDocView(TComponent* AOwner) : TCustomDocView(AOwner, MakeDocViewData) {}

// FColor starts as clNone so the background colour comes from the style sheet (see
// GetBackgroundColor); the background image's OnChange reaches back into this object and is
// detached in the destructor.
TCustomDocView::TCustomDocView(TComponent* AOwner, const TDVDataMaker& MakeData)
    : TDVScroller(AOwner), FDelimiters(" .;,:(){}\"/\\"), FBackground(std::make_unique<TDVBackground>())
{
    FData = MakeData(*this);
    FColor = clNone;
    FParentColor = false;
    FBackground->Image()->OnChange = [this](TObject*) { UpdateBackground(); };
    SetBorderStyle(bsSingle);
    SetBounds(FLeft, FTop, 100, 40);
}

TCustomDocView::~TCustomDocView()
{
    // The timer is stopped before DestroyHandle because StopAutoScroll kills it only while the
    // handle exists; the OnChange callback is detached so the background cannot call into a
    // half-destroyed view.
    StopAutoScroll();
    FBackground->Image()->OnChange = nullptr;
    DestroyHandle();
    if (FData) {
        FData->DiscardFormatting();
        FData->Clear();
    }
    FData.reset();
    FRTFReadProperties.reset();
}

// ----- The document -----

void TCustomDocView::Format()
{
    // Nothing is formatted at design time or while VSmallStep is 0; dvoFormatInvalidate decides
    // whether a repaint follows.
    if (ComponentState().Contains(csDesigning) || VSmallStep() == 0)
        return;
    FData->FormatDocument(false, true, true, false, nullptr);
    if (FOptions.Contains(dvoFormatInvalidate))
        Invalidate();
}

void TCustomDocView::Deselect()
{
    FData->Deselect(nullptr, true);
}

void TCustomDocView::SelectAll()
{
    FData->SelectAll();
}

bool TCustomDocView::SearchText(const std::string& Text, TDVSearchOptions Options)
{
    return FData->SearchText(Text, Options);
}

bool TCustomDocView::SelectionExists()
{
    return FData->SelectionExists(true, true);
}

void TCustomDocView::SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs, int32_t EndItemNo,
                                        int32_t EndItemOffs)
{
    FData->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

int32_t TCustomDocView::GetOffsBeforeItem(int32_t ItemNo) const
{
    return FData->GetOffsBeforeItem(ItemNo);
}

int32_t TCustomDocView::GetOffsAfterItem(int32_t ItemNo) const
{
    return FData->GetOffsAfterItem(ItemNo);
}

int32_t TCustomDocView::GetItemCount() const
{
    return FData->ItemCount();
}

TCustomDVItemInfo* TCustomDocView::GetItem(int32_t ItemNo) const
{
    return FData->GetItem(ItemNo);
}

int32_t TCustomDocView::GetDocumentHeight() const
{
    return FData->DocumentHeight;
}

bool TCustomDocView::CopyDefault()
{
    return FData->Copy(GetBackgroundColor(), FBackground.get());
}

void TCustomDocView::ClearSoftPageBreaks()
{
    FData->ClearSoftPageBreaks();
}

void TCustomDocView::DiscardFormatting()
{
    StopAutoScroll();
    FData->DiscardFormatting();
}

void TCustomDocView::AssignEvents(const TCustomDocView* Source)
{
    // A null Source changes nothing. Only the handlers listed here are copied; others, such as
    // OnCheckpointVisible or OnReadHyperlink, keep their values.
    if (!Source)
        return;
    OnSaveComponentToFile = Source->OnSaveComponentToFile;
    OnURLNeeded = Source->OnURLNeeded;
    OnDVFPictureNeeded = Source->OnDVFPictureNeeded;
    OnDVFControlNeeded = Source->OnDVFControlNeeded;
    OnDVFImageListNeeded = Source->OnDVFImageListNeeded;
    OnSelect = Source->OnSelect;
    OnDVRightClick = Source->OnDVRightClick;
    OnDVDblClick = Source->OnDVDblClick;
    OnJump = Source->OnJump;
    OnDVMouseMove = Source->OnDVMouseMove;
    OnCopy = Source->OnCopy;
    OnDVMouseDown = Source->OnDVMouseDown;
    OnDVMouseUp = Source->OnDVMouseUp;
    OnControlAction = Source->OnControlAction;
    OnItemAction = Source->OnItemAction;
    OnClick = Source->OnClick;
    OnKeyDown = Source->OnKeyDown;
    OnKeyUp = Source->OnKeyUp;
    OnKeyPress = Source->OnKeyPress;
    OnHTMLSaveImage = Source->OnHTMLSaveImage;
    OnDblClick = Source->OnDblClick;
}

bool TCustomDocView::IsCopyShortcut(TShiftState Shift, uint16_t Key)
{
    // Ctrl+C or Ctrl+Insert, with or without Shift, but not with Alt.
    return (Key == 'C' || Key == VK_INSERT) && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
}

bool TCustomDocView::IsCutShortcut(TShiftState Shift, uint16_t Key)
{
    // Ctrl+X without Alt, or Shift+Delete whatever other keys are held.
    return (Key == 'X' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) ||
           (Key == VK_DELETE && Shift.Contains(ssShift));
}

bool TCustomDocView::IsPasteShortcut(TShiftState Shift, uint16_t Key)
{
    return (Key == 'V' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) ||
           (Key == VK_INSERT && Shift.Contains(ssShift));
}

TColor TCustomDocView::GetBackgroundColor() const
{
    // The control's own colour wins; clNone falls back to the sheet's colour, and to clWindow
    // without a sheet.
    if (Color() != clNone)
        return Color();
    return FStyle ? FStyle->Color() : clWindow;
}

std::string TCustomDocView::NoStyleText() const
{
    return ::Format(ResourceStrings::SDVNoStyle, {Name()});
}

void TCustomDocView::PostDeferredEvent(std::unique_ptr<TDVMessageData> Event)
{
    // Without a window handle the event cannot be posted and is simply destroyed here.
    if (!Event || !HandleAllocated())
        return;
    // The event stays in FDeferred under a growing id sent as WPARAM of WM_DVEVENT; Dispatch looks
    // it up by that id when the message arrives. If posting fails, the entry is removed so it
    // cannot linger.
    const WPARAM Id = FNextDeferred++;
    FDeferred[Id] = std::move(Event);
    if (!PostMessage(Handle(), WM_DVEVENT, Id, 0))
        FDeferred.erase(Id);
}

// ----- Properties -----

void TCustomDocView::SetStyle(TDVStyle* Value)
{
    if (FStyle == Value)
        return;
    if (FStyle)
        FStyle->RemoveFreeNotification(this);
    FStyle = Value;
    // Registering for free notification lets Notification clear FStyle when the sheet is
    // destroyed, so the pointer never dangles.
    if (FStyle)
        FStyle->FreeNotification(this);
    if (ComponentState().Contains(csDesigning) || FOptions.Contains(dvoFormatInvalidate))
        Invalidate();
}

void TCustomDocView::Notification(TComponent* AComponent, TOperation Operation)
{
    TDVScroller::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FStyle) {
        FStyle = nullptr;
        // Pieces laid out with the gone sheet's styles mean nothing without it.
        if (FData)
            FData->DiscardFormatting();
    }
}

void TCustomDocView::SetAllowSelection(bool Value)
{
    // Only the flag changes; nothing is reformatted or repainted.
    FOptions = Value ? FOptions + dvoAllowSelection : FOptions - dvoAllowSelection;
}

void TCustomDocView::SetSingleClick(bool Value)
{
    FOptions = Value ? FOptions + dvoSingleClick : FOptions - dvoSingleClick;
}

TBitmap* TCustomDocView::BackgroundBitmap() const
{
    return FBackground->Image();
}

void TCustomDocView::SetBackgroundBitmap(const TBitmap* Value)
{
    FBackground->SetImage(Value);
    UpdateBackground();
}

void TCustomDocView::SetBackgroundStyle(TBackgroundStyle Value)
{
    FBackground->SetStyle(Value);
    UpdateBackground();
}

void TCustomDocView::UpdateBackground()
{
    // Backgrounds that must repaint everything on scroll switch full redraw on.
    FullRedraw = FBackground->ScrollRepaintsAll();
    FBackground->PreparePalette();
    if (FOptions.Contains(dvoFormatInvalidate))
        Invalidate();
}

TDVRTFReading* TCustomDocView::GetRTFReadProperties()
{
    // Created on first use, so a view that never reads RTF never makes one.
    if (!FRTFReadProperties)
        FRTFReadProperties = CreateRTFReading();
    return FRTFReadProperties.get();
}

void TCustomDocView::SetRTFReadProperties(TDVRTFReading* Value)
{
    // nullptr drops the view's own object; any other value is copied into the view's own object,
    // which is created if needed, and Value itself is never kept.
    if (!Value) {
        FRTFReadProperties.reset();
        return;
    }
    if (TDVRTFReading* Own = GetRTFReadProperties(); Own && Own != Value)
        Own->Assign(Value);
}

void TCustomDocView::SetVSmallStep(int32_t Value)
{
    // Rejects steps of zero or below, steps that would need more than 32000 steps, and the current
    // step. With DocumentHeight 500000, 10 gives 50000 steps and is refused while 16 gives 31250
    // and is taken.
    if (Value <= 0 || FData->DocumentHeight / Value > MaxScrollSteps || Value == VSmallStep())
        return;
    TDVScroller::SetVSmallStep(Value);
    // The range in steps follows.
    if (HandleAllocated())
        FData->SetDocumentAreaSize(AreaWidth(), FData->DocumentHeight, true);
}

void TCustomDocView::ForceVSmallStep(int32_t Value)
{
    TDVScroller::SetVSmallStep(Value);
}

void TCustomDocView::SetBiDiMode(TDVBiDiMode Value)
{
    if (BiDiMode() == Value)
        return;
    TDVScroller::SetBiDiMode(Value);
    // Text direction changes line layout, so the document is formatted again.
    Format();
}

void TCustomDocView::Loaded()
{
    TDVScroller::Loaded();
    // Formatting waits until loading is done, so all loaded properties are in place first.
    Format();
}

// ----- Window -----

void TCustomDocView::InitializeScrolling()
{
    // An empty document gets the scroller's own setup; otherwise formatting sets the scroll range
    // through SetDocumentAreaSize.
    if (FData->ItemCount() == 0) {
        TDVScroller::InitializeScrolling();
        return;
    }
    FData->FormatDocument(true, false, true, false, nullptr);
}

void TCustomDocView::DestroyWnd()
{
    StopAutoScroll();
    // Deferred events go with the window they were posted to.
    FDeferred.clear();
    TDVScroller::DestroyWnd();
}

void TCustomDocView::MoveChildControls(int32_t DX, int32_t DY)
{
    TControl* Editor = GetInplaceEditor();
    // Computed in 64 bits so a large position times a large step cannot overflow.
    const int64_t VOffs = int64_t{VPos()} * VSmallStep();
    for (int32_t i = 0; i < ControlCount(); ++i) {
        TControl* Child = Controls(i);
        if (Child == Editor)
            continue;
        // Children not found as the control of an item are left where they are.
        const int32_t ItemNo = FData->FindControlItemNo(Child);
        auto* Item = ItemNo >= 0 ? dynamic_cast<TDVControlItemInfo*>(FData->GetItem(ItemNo)) : nullptr;
        if (!Item)
            continue;
        // The top comes from the item's document Y minus the pixel offset, kept within ±10000.
        // DocumentY 5000 at VPos 100 with step 10 gives 4000; DocumentY 50000 gives 49000, held at
        // 10000.
        const int32_t Top = static_cast<int32_t>(std::clamp<int64_t>(Item->DocumentY - VOffs, -10000, 10000));
        Child->SetBounds(Child->Left() + DX, Top, Child->Width(), Child->Height());
    }
    // The in-place editor and controls of no item: the scroller's own rule.
    if (Editor) {
        const int32_t Top =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{InplaceEditorDocumentY} - VOffs, -10000, 10000));
        Editor->SetBounds(Editor->Left() + DX, Top, Editor->Width(), Editor->Height());
    }
}

// Puts the view itself into the tab order in front of each of its own child windows, and once more
// at the end when the list has more than one entry, so tabbing passes through the view between the
// document's controls. [A (child), B] becomes [view, A, B, view]. Walking backwards keeps each
// insertion from shifting entries not yet looked at.
void TCustomDocView::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    TDVScroller::GetTabOrderList(List);
    if (TabNavigation() == dvtnNone)
        return;
    auto* self = const_cast<TCustomDocView*>(this);
    // Every entry is looked at, the first two included.
    for (size_t i = List.size(); i-- > 0;)
        if (List[i]->Parent() == this)
            List.insert(List.begin() + static_cast<std::ptrdiff_t>(i), self);
    if (List.size() > 1)
        List.push_back(self);
}

void TCustomDocView::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DVEVENT: {
        // An id with no entry, already run or dropped by DestroyWnd, is ignored.
        auto It = FDeferred.find(Message.WParam);
        if (It == FDeferred.end())
            return;
        // The event is taken out and erased before it runs, so a handler that posts new events or
        // reenters Dispatch cannot run it twice.
        std::unique_ptr<TDVMessageData> Event = std::move(It->second);
        FDeferred.erase(It);
        RunDeferredEvent(*Event);
        return;
    }
    case WM_COPY:
        // An in-place editor with a window gets the copy request itself; otherwise the view's
        // selection is copied.
        if (auto* Editor = dynamic_cast<TWinControl*>(GetInplaceEditor());
            Editor && Editor->HandleAllocated())
            PostMessage(Editor->Handle(), WM_COPY, 0, 0);
        else
            CopyDefault();
        return;
    case WM_GETDLGCODE:
        // Arrows are always wanted, Tab when WantsTabKey says so, and every key while the
        // top-level data holds a focused item, so Enter and Tab reach KeyDown instead of the
        // dialog.
        Message.Result = DLGC_WANTARROWS;
        if (WantsTabKey())
            Message.Result |= DLGC_WANTTAB;
        if (FData->FocusedItemNo >= 0)
            Message.Result |= DLGC_WANTALLKEYS;
        return;
    case WM_TIMER:
        if (Message.WParam == AutoScrollTimerId) {
            AutoScrollTick();
            return;
        }
        // Other timers go on to the scroller.
        break;
    case WM_SETFOCUS:
        TDVScroller::Dispatch(Message);
        // WParam is the window that lost focus; FocusReceived uses it to decide which item gets
        // focus.
        FocusReceived(reinterpret_cast<HWND>(Message.WParam));
        RepaintIfSelectionColorsDiffer();
        return;
    case WM_KILLFOCUS:
        TDVScroller::Dispatch(Message);
        RepaintIfSelectionColorsDiffer();
        return;
    case CM_MOUSELEAVE:
        TDVScroller::Dispatch(Message);
        // The pointer has left, so no link stays highlighted.
        FData->ClearJumpHover();
        return;
    case WM_SIZE:
        TDVScroller::Dispatch(Message);
        // A resize changes the line width, so the document is formatted again, but not without a
        // handle, with a zero step, or while being destroyed.
        if (HandleAllocated() && VSmallStep() > 0 && !ComponentState().Contains(csDestroying)) {
            FData->FormatDocument(true, false, true, false, nullptr);
            Invalidate();
        }
        return;
    default:
        break;
    }
    TDVScroller::Dispatch(Message);
}

void TCustomDocView::RunDeferredEvent(TDVMessageData& Event)
{
    // Kind picks the derived type each case casts to; the cast is only right if the posted object
    // was made with the matching type.
    switch (Event.Kind) {
    case dvmkDblClick: {
        auto& E = static_cast<TDVDblClickMessageData&>(Event);
        FData->DoDVDblClick(E.ClickedWord, E.StyleNo);
        break;
    }
    case dvmkJump:
        FData->DoJump(static_cast<TDVJumpMessageData&>(Event).Id);
        break;
    case dvmkMouseUp:
    case dvmkMouseDown: {
        auto& E = static_cast<TDVMouseUpDownMessageData&>(Event);
        if (Event.Kind == dvmkMouseUp)
            FData->DoDVMouseUp(E.Button, E.Shift, E.ItemNo, E.X, E.Y);
        else
            FData->DoDVMouseDown(E.Button, E.Shift, E.ItemNo, E.X, E.Y);
        break;
    }
    case dvmkClick:
        Click();
        break;
    case dvmkDoubleClick:
        DblClick();
        break;
    case dvmkMouseMove: {
        auto& E = static_cast<TDVMouseMoveMessageData&>(Event);
        MouseMove(E.Shift, E.X, E.Y);
        break;
    }
    case dvmkDragDrop: {
        auto& E = static_cast<TDVDNDMessageData&>(Event);
        if (OnDragDrop)
            OnDragDrop(this, E.Obj, E.X, E.Y);
        break;
    }
    case dvmkEndDrag: {
        auto& E = static_cast<TDVDNDMessageData&>(Event);
        if (OnEndDrag)
            OnEndDrag(this, E.Obj, E.X, E.Y);
        break;
    }
    }
}

// ----- Painting -----

void TCustomDocView::Paint()
{
    TCanvas& Target = *Canvas();
    try {
        const TRect Clip = PaintedArea(Target);
        // Without a style sheet nothing can be formatted, so a notice is painted instead.
        if (!FStyle) {
            PaintWithoutStyle(Target, Clip);
            return;
        }
        // XOR marks are hidden before the buffered copy covers their area and shown again after
        // OnPaint has drawn.
        FData->HideXorDrawing();
        FData->PaintBuffered(Target, Clip);
        if (OnPaint)
            OnPaint(this, &Target, false);
        FData->ShowXorDrawing();
    } catch (...) {
        // Nothing leaves a paint: the next one tries again.
    }
}

TRect TCustomDocView::PaintedArea(TCanvas& Canvas) const
{
    const TRect Clip = Canvas.ClipRect();
    // An empty clip rectangle means the whole client area is painted.
    return Clip.Width() > 0 && Clip.Height() > 0 ? Clip : ClientRect();
}

void TCustomDocView::PaintWithoutStyle(TCanvas& Canvas, const TRect& Area)
{
    TRect Client = ClientRect();
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(GetBackgroundColor());
    // The whole area asked for, as a paint with a style sheet fills it: the client rectangle is
    // smaller than the window by its frame, which is drawn over the area afterwards.
    Canvas.FillRect(Area);
    Canvas.Font().SetName("MS Sans Serif");
    Canvas.Font().SetSize(8);
    Canvas.Font().SetColor(clWindowText);
    Canvas.Brush().SetStyle(bsClear);
    TRect TextRect = Client;
    Canvas.DrawText(NoStyleText(), TextRect, DT_WORDBREAK);
    // Without the 3-D look no frame is drawn by the window, so a plain one is drawn here.
    if (!Ctl3D()) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(clWindowText);
        Canvas.FrameRect(Client);
    }
}

void TCustomDocView::RepaintIfSelectionColorsDiffer()
{
    // Focus changes switch between active and inactive selection colours, so a repaint is needed
    // only when they differ.
    if (FStyle && (FStyle->SelColor() != FStyle->InactiveSelColor() ||
                   FStyle->SelTextColor() != FStyle->InactiveSelTextColor()))
        Invalidate();
}

// ----- Mouse -----

void TCustomDocView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // A click focuses the view unless an in-place editor is open; FFocusFromMouse tells
    // FocusReceived not to move focus to an item for this click.
    if (!GetInplaceEditor() && Showing() && CanFocus() && !Focused()) {
        FFocusFromMouse = true;
        SetFocus();
    }
    FData->MouseDown(Button, Shift, X, Y);
    // Holding the left button starts autoscroll so a selection can be dragged past the edge;
    // MouseUp stops it.
    if (Button == mbLeft)
        StartAutoScroll();
    TDVScroller::MouseDown(Button, Shift, X, Y);
}

void TCustomDocView::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // Each move sets the autoscroll direction that the next timer ticks use.
    FVAutoScroll = AutoScrollStep(Y, ClientHeight());
    FHAutoScroll = AutoScrollStep(X, ClientWidth());
    FData->MouseMove(Shift, X, Y);
    TDVScroller::MouseMove(Shift, X, Y);
}

void TCustomDocView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft)
        StopAutoScroll();
    FData->MouseUp(Button, Shift, X, Y);
    TDVScroller::MouseUp(Button, Shift, X, Y);
}

void TCustomDocView::DblClick()
{
    FData->DblClick();
    TDVScroller::DblClick();
}

void TCustomDocView::StartAutoScroll()
{
    // At most one timer; the flag records only whether SetTimer succeeded.
    if (FAutoScrollTimer || !HandleAllocated())
        return;
    FAutoScrollTimer = SetTimer(Handle(), AutoScrollTimerId, AutoScrollPeriod) != 0;
}

void TCustomDocView::StopAutoScroll()
{
    if (!FAutoScrollTimer)
        return;
    FAutoScrollTimer = false;
    if (HandleAllocated())
        KillTimer(WindowHandle(), AutoScrollTimerId);
}

void TCustomDocView::AutoScrollTick()
{
    // Vertical steps are VSmallStep units, horizontal ones pixels: 30 pixels below the client
    // gives 10 steps, or 100 pixels at step 10, per tick.
    if (FVAutoScroll != 0)
        ScrollToVPos(VPos() + FVAutoScroll, true);
    if (FHAutoScroll != 0)
        ScrollToHPos(HPos() + FHAutoScroll);
    // The move is replayed only while the pointer is inside the client area; outside, no move
    // arrives, so the direction set by the last real move keeps scrolling.
    if (TPoint Client; CursorInClient(Client))
        MouseMove(KeyboardShiftState(), Client.X, Client.Y);
}

bool TCustomDocView::CursorInClient(TPoint& Client) const
{
    TPoint Cursor;
    if (!HandleAllocated() || !GetCursorPos(Cursor))
        return false;
    Client = ScreenToClient(Cursor);
    return PtInRect(ClientRect(), Client);
}

void TCustomDocView::ResendMousePosition()
{
    if (TPoint Client; CursorInClient(Client))
        FData->MouseMove(KeyboardShiftState(), Client.X, Client.Y);
}

void TCustomDocView::DoVScrolled()
{
    TDVScroller::DoVScrolled();
    // Scrolling moves content under a still pointer, so hover is recomputed from its current
    // position.
    ResendMousePosition();
    FData->UpdateCheckpointVisibility();
}

void TCustomDocView::DoHScrolled()
{
    TDVScroller::DoHScrolled();
    ResendMousePosition();
}

// ----- Keyboard and focus -----

bool TCustomDocView::WantsTabKey() const
{
    // dvtnTab wants Tab only without Ctrl, dvtnCtrlTab only with Ctrl; other modes let the dialog
    // handle Tab.
    switch (FData->TabNavigation) {
    case dvtnTab:
        return GetKeyState(VK_CONTROL) >= 0;
    case dvtnCtrlTab:
        return GetKeyState(VK_CONTROL) < 0;
    default:
        return false;
    }
}

void TCustomDocView::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TDVScroller::KeyDown(Key, Shift);
    // The scroller sets Key to 0 when it has handled the key.
    if (Key == 0)
        return;
    if (IsCopyShortcut(Shift, Key)) {
        // Sent as WM_COPY so an open in-place editor gets the copy instead of the view.
        Perform(WM_COPY);
        return;
    }
    if (Key == VK_RETURN && FData->ActivateFocusedItem()) {
        Key = 0;
        return;
    }
    if (Key == VK_TAB && !Shift.Contains(ssAlt)) {
        const TDVTabNavigationType Nav = FData->TabNavigation;
        // Tab or Ctrl+Tab, as TabNavigation says, moves between focusable items, Shift going
        // backwards; past the last item the form moves focus to the next control.
        if ((Nav == dvtnTab && !Shift.Contains(ssCtrl)) || (Nav == dvtnCtrlTab && Shift.Contains(ssCtrl))) {
            FFocusFromMouse = false;
            if (!FData->MoveFocusToItem(!Shift.Contains(ssShift))) {
                if (TCustomForm* Form = GetParentForm(this); Form && Form->Showing())
                    Form->SelectNext(this, !Shift.Contains(ssShift), true);
            }
            Key = 0;
        }
    }
}

void TCustomDocView::FocusReceived(HWND Previous)
{
    if (ComponentState().Contains(csDestroying) || FData->TabNavigation == dvtnNone)
        return;
    // Focus from a click, or from no window at all, leaves the items unfocused.
    if (FFocusFromMouse || !Previous) {
        FFocusFromMouse = false;
        return;
    }
    // An open in-place editor takes the keyboard focus.
    if (auto* Editor = dynamic_cast<TWinControl*>(GetInplaceEditor()); Editor && Editor->CanFocus()) {
        Editor->SetFocus();
        return;
    }
    FData->SetFocusedItem(nullptr, -1);
    // Leaving a control of the document, the focus goes on from its item.
    if (TWinControl* From = FindControl(Previous)) {
        if (From->Parent() && dynamic_cast<TCustomComboBox*>(From->Parent()))
            From = From->Parent();
        if (const int32_t ItemNo = FData->FindControlItemNo(From); ItemNo >= 0)
            FData->SetFocusedItem(FData.get(), ItemNo);
    }
    // The direction follows Shift: tabbing in without Shift from outside focuses the first
    // focusable item, with Shift the last.
    FData->MoveFocusToItem(GetKeyState(VK_SHIFT) >= 0);
}
