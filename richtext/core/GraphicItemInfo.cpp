/*
 * Provides the two picture items, plus helpers that copy a graphic and name the class it is saved
 * under. TDVGraphicItemInfo owns Graphic and an optional PaletteCopy. Its size is
 * ImageWidth/ImageHeight when positive, otherwise the graphic's own. It answers the painting,
 * printing, copying, property, palette and RTF/HTML calls made on an item. Screen painting draws
 * PaletteCopy in preference to Graphic; printing uses Graphic, and only a preview bitmap uses the
 * copy. UpdatePaletteInfo rebuilds PaletteCopy and MovingToUndoList drops it.
 * TDVHotGraphicItemInfo only changes the style number, three style flags and the click.
 */
#include "richtext/core/GraphicItemInfo.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/UndecodedPicture.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/core/RTFText.h"

std::unique_ptr<TGraphic> CopyGraphic(const TGraphic* Source)
{
    if (!Source)
        return nullptr;
    // No class is registered for a picture kept undecoded: a stream never names it.
    if (const auto* Kept = dynamic_cast<const TUndecodedPicture*>(Source)) {
        auto Copy = std::make_unique<TUndecodedPicture>();
        // Assign takes a non-const pointer, so constness is cast away here and again below.
        Copy->Assign(const_cast<TUndecodedPicture*>(Kept));
        return Copy;
    }
    // Every other class is rebuilt by name through the hook; a name the hook returns null for
    // leaves the copy null, so the caller never gets a graphic of another class.
    std::unique_ptr<TGraphic> Copy = CreateGraphicHook()(Source->ClassName());
    if (Copy)
        Copy->Assign(const_cast<TGraphic*>(Source));
    return Copy;
}

std::string StoredGraphicClass(const TGraphic& Graphic)
{
    // Only an undecoded picture reports a class other than its own ClassName.
    if (const auto* Kept = dynamic_cast<const TUndecodedPicture*>(&Graphic))
        return Kept->GraphicClass();
    return Graphic.ClassName();
}

// ----- TDVGraphicItemInfo -----

TDVGraphicItemInfo::TDVGraphicItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    // The constructor that takes a graphic delegates here first, and the hot subclass overwrites
    // this style number afterwards.
    StyleNo = dvsPicture;
}

TDVGraphicItemInfo::TDVGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TGraphic> AGraphic,
                                       TDVVAlign AVAlign)
    : TDVGraphicItemInfo(DVData)
{
    // The item takes ownership. A null graphic is allowed and makes dvbpValid report false.
    Graphic = std::move(AGraphic);
    VAlign = AVAlign;
}

TDVGraphicItemInfo::~TDVGraphicItemInfo() = default;

bool TDVGraphicItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    switch (Code) {
    case dvbpValid:
        // Pictures count as whole objects that change the canvas font; every other code is
        // answered by the rect base.
        return Graphic != nullptr;
    case dvbpWholeObject:
    case dvbpChangesCanvasFont:
        return true;
    default:
        return TDVRectItemInfo::GetBoolProperty(Code);
    }
}

bool TDVGraphicItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    // Only a metafile is drawn straight onto the print canvas. Every other kind goes through a
    // bitmap, including a null Graphic, because dynamic_cast of null yields null.
    if (Code == dvbsPrintToBitmap)
        return !dynamic_cast<const TMetafile*>(Graphic.get());
    return TDVRectItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
}

int32_t TDVGraphicItemInfo::GetImageWidth(TDVStyle* DVStyle) const
{
    // A positive forced size wins. Zero or less falls back to the graphic's own width, and to 0
    // when there is no graphic; DVStyle plays no part.
    if (ImageWidth > 0)
        return ImageWidth;
    return Graphic ? Graphic->Width() : 0;
}

int32_t TDVGraphicItemInfo::GetImageHeight(TDVStyle* DVStyle) const
{
    if (ImageHeight > 0)
        return ImageHeight;
    return Graphic ? Graphic->Height() : 0;
}

void TDVGraphicItemInfo::Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State,
                               TDVStyle& DVStyle, TCustomDVData* DVData)
{
    const int32_t Width = GetImageWidth(&DVStyle);
    const int32_t Height = GetImageHeight(&DVStyle);
    // The picture sits one pixel in from (X, Y). For example, X=10, Y=20, width 32 and height 16
    // give Dest (11,21)-(43,37).
    const TRect Dest{X + 1, Y + 1, X + 1 + Width, Y + 1 + Height};
    // A bitmap palette copy is block-copied: into Dest when a size is forced, otherwise into a
    // rectangle of the copy's own size at Dest's corner.
    if (auto* Copy = dynamic_cast<TBitmap*>(PaletteCopy.get())) {
        // The palette copy is already in the screen's colours: a plain block copy.
        const TCopyMode Mode = Canvas.CopyMode();
        // The caller's copy mode is saved and restored around the copy, so drawing after this item
        // keeps that mode.
        Canvas.SetCopyMode(cmSrcCopy);
        Canvas.CopyRect(HasForcedSize()
                            ? Dest
                            : Rect(Dest.Left, Dest.Top, Dest.Left + Copy->Width(), Dest.Top + Copy->Height()),
                        Copy->Canvas(), Rect(0, 0, Copy->Width(), Copy->Height()));
        Canvas.SetCopyMode(Mode);
    } else if (const TGraphic* Shown = PaletteCopy ? PaletteCopy.get() : Graphic.get()) {
        if (HasForcedSize())
            Canvas.StretchDraw(Dest, *Shown);
        else
            Canvas.Draw(Dest.Left, Dest.Top, *Shown);
    }
    // Frames are placed from the image size, not from the frame-inclusive GetWidth/GetHeight.
    PaintFrames(Canvas, X, Y, Width, Height, State, DVStyle);
}

void TDVGraphicItemInfo::Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                               const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // Without a graphic nothing is printed, not even frames.
    if (!Graphic)
        return;
    // SaveDC/RestoreDC bracket the draw, so canvas state changed while drawing does not reach the
    // items printed after this one.
    const int32_t Saved = Canvas.SaveDC();
    // Printing always stretches: each screen dimension is scaled to device units on its own axis
    // and passed through DrawableSize.
    Canvas.StretchDraw(Rect(X, Y, X + DrawableSize(ScaleToDeviceX(GetImageWidth(&DVStyle), sad)),
                            Y + DrawableSize(ScaleToDeviceY(GetImageHeight(&DVStyle), sad))),
                       *Graphic);
    Canvas.RestoreDC(Saved);
}

bool TDVGraphicItemInfo::PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex,
                                       TDVDrawLineInfo* PrintInfo, TCustomDVData* DVData)
{
    if (!Graphic)
        return false;
    // Drawing at -ImgTop moves the page piece PartIndex to the bitmap's top. For example, a piece
    // starting 500 units down draws the picture from y=-500.
    const int32_t ImgTop = ImagePrintPartTop(PrintInfo, PartIndex);
    // Only a preview shows the palette copy; real output uses the original graphic.
    const TGraphic& Shown = Preview && PaletteCopy ? *PaletteCopy : *Graphic;
    if (HasForcedSize())
        Bitmap.Canvas().StretchDraw(Rect(0, -ImgTop, DrawableSize(GetImageWidth(nullptr)),
                                         DrawableSize(GetImageHeight(nullptr)) - ImgTop),
                                    Shown);
    else
        Bitmap.Canvas().Draw(0, -ImgTop, Shown);
    return true;
}

std::unique_ptr<TDVDrawLineInfo> TDVGraphicItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData,
                                                                            const TDVScreenAndDevice& sad)
{
    // The height is natural when none is forced or the forced one equals the graphic's own. The
    // picture is split across pages only when it prints via a bitmap, MinHeightOnPage is positive
    // and the height is natural. For example, ImageHeight 300 on a 300-high graphic still splits;
    // 200 on it does not.
    const bool NaturalHeight = ImageHeight <= 0 || (Graphic && ImageHeight == Graphic->Height());
    if (!GetBoolPropertyForStyle(dvbsPrintToBitmap, DVData ? DVData->GetDVStyle() : nullptr) ||
        MinHeightOnPage <= 0 || !NaturalHeight)
        return TDVRectItemInfo::CreatePrintingDrawItem(DVData, sad);
    auto Piece = std::make_unique<TDVMultiImagePrintInfo>(this, sad);
    // The piece gets the device-scaled size of the whole picture.
    Piece->SetSize(ScaleToDeviceX(GetImageWidth(nullptr), sad), ScaleToDeviceY(GetImageHeight(nullptr), sad));
    return Piece;
}

void TDVGraphicItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    // The base properties are copied first. Sizes and graphics are copied only from another
    // picture item, and each graphic is deep-copied, so the two items never share one.
    TDVRectItemInfo::AssignProperties(Source);
    if (const auto* Picture = dynamic_cast<const TDVGraphicItemInfo*>(&Source)) {
        ImageWidth = Picture->ImageWidth;
        ImageHeight = Picture->ImageHeight;
        Graphic = CopyGraphic(Picture->Graphic.get());
        PaletteCopy = CopyGraphic(Picture->PaletteCopy.get());
    }
}

void TDVGraphicItemInfo::UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreate,
                                           TDVPalette Palette, TDVLogPalette LogPalette)
{
    // An existing copy survives only when copies are requested, a palette is given and recreation
    // is not forced. Every other call discards it first.
    const bool MakesCopies = PaletteAction == dvpaCreateCopies || PaletteAction == dvpaCreateCopiesEx;
    if (MakesCopies && !ForceRecreate && Palette && PaletteCopy)
        return;
    PaletteCopy.reset();
    // Assigning a palette to the graphic itself changes nothing on a true-colour platform.
    if (!MakesCopies || !Palette || !Graphic)
        return;
    // With dvpaCreateCopiesEx a JPEG is rendered into a bitmap. Every other graphic is copied in
    // its own class via the hook, and a class the hook cannot make leaves no copy.
    if (PaletteAction == dvpaCreateCopiesEx && dynamic_cast<const TJPEGImage*>(Graphic.get()))
        PaletteCopy = std::make_unique<TBitmap>();
    else
        PaletteCopy = CreateGraphicHook()(Graphic->ClassName());
    if (PaletteCopy)
        PaletteCopy->Assign(Graphic.get());
}

void TDVGraphicItemInfo::MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData)
{
    // The palette copy is dropped before the item enters the undo list; a later UpdatePaletteInfo
    // can rebuild it.
    PaletteCopy.reset();
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData);
}

bool TDVGraphicItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int32_t Value)
{
    // The transparency properties act on a bitmap graphic only. They return false for any other
    // graphic or none, so the caller learns nothing was stored.
    auto* Bitmap = dynamic_cast<TBitmap*>(Graphic.get());
    switch (Prop) {
    case dvepImageWidth:
        // Any value is stored; 0 or less later means the picture's natural size.
        ImageWidth = Value;
        return true;
    case dvepImageHeight:
        ImageHeight = Value;
        return true;
    case dvepMinHeightOnPage:
        MinHeightOnPage = Value;
        return true;
    case dvepTransparent:
        if (Bitmap)
            Bitmap->SetTransparent(Value != 0);
        return Bitmap != nullptr;
    case dvepTransparentMode:
        if (Bitmap)
            Bitmap->SetTransparentMode(Value == tmFixed ? tmFixed : tmAuto);
        return Bitmap != nullptr;
    case dvepTransparentColor:
        if (Bitmap)
            Bitmap->SetTransparentColor(Value);
        return Bitmap != nullptr;
    default:
        return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TDVGraphicItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int32_t& Value) const
{
    // When false is returned for a transparency property, Value is left as the caller passed it.
    const auto* Bitmap = dynamic_cast<const TBitmap*>(Graphic.get());
    switch (Prop) {
    case dvepImageWidth:
        Value = ImageWidth;
        return true;
    case dvepImageHeight:
        Value = ImageHeight;
        return true;
    case dvepMinHeightOnPage:
        Value = MinHeightOnPage;
        return true;
    case dvepTransparent:
        if (Bitmap)
            Value = Bitmap->Transparent() ? 1 : 0;
        return Bitmap != nullptr;
    case dvepTransparentMode:
        if (Bitmap)
            Value = Bitmap->TransparentMode();
        return Bitmap != nullptr;
    case dvepTransparentColor:
        if (Bitmap)
            Value = Bitmap->TransparentColor();
        return Bitmap != nullptr;
    default:
        return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

// ----- TDVHotGraphicItemInfo -----

TDVHotGraphicItemInfo::TDVHotGraphicItemInfo(TCustomDVData* DVData) : TDVGraphicItemInfo(DVData)
{
    StyleNo = dvsHotPicture;
}

TDVHotGraphicItemInfo::TDVHotGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TGraphic> AGraphic,
                                             TDVVAlign AVAlign)
    : TDVGraphicItemInfo(DVData, std::move(AGraphic), AVAlign)
{
    // The delegated base constructor set dvsPicture, so the hot style has to be set again here.
    StyleNo = dvsHotPicture;
}

bool TDVHotGraphicItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    // These three flags are always true for a hot picture; the rest, print-to-bitmap included,
    // come from the plain picture.
    if (Code == dvbsJump || Code == dvbsAllowsFocus || Code == dvbsXorFocus)
        return true;
    return TDVGraphicItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
}

// ----- RTF and HTML -----

void TDVGraphicItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                                 int32_t ItemNo)
{
    // Without a graphic no RTF is written. The forced sizes are passed unchanged, including 0 or
    // less.
    if (Graphic)
        Stream.WriteString(RTFPicture(State, *Graphic, ImageWidth, ImageHeight));
}

void TDVGraphicItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                    int32_t ItemNo)
{
    // A missing or empty graphic writes nothing.
    if (!Graphic || Graphic->Empty())
        return;
    // The document's handler may supply the location first. The lambda that writes the file
    // through State.Images runs only when the handler keeps the default on, so nothing is saved
    // when the handler provides its own file.
    const std::string Location = State.PictureLocation(
        *DVData, ItemNo, [&] { return State.Images->SavePicture(*Graphic, State.BackColor); });
    // An empty location means the handler declined both, and no tag is written. The tag carries
    // the displayed size.
    if (!Location.empty())
        Stream.WriteString(
            State.ImageTag(*this, Location, GetImageWidth(State.DVStyle), GetImageHeight(State.DVStyle)));
}
