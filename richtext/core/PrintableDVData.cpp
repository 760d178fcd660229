/*
 * Paints a document that has been laid out again for a printer onto a canvas, one page at a time.
 * DrawPage asks GetDrawItemsRange which pieces belong to the page and asks GetPageTopY for the
 * document y that maps to the page's top. It then fills the background and walks the pieces in
 * order: it draws paragraph frames first, sends text to PrintTextPiece, and either hands other
 * items to their own PrintPart or renders them into a bitmap whose back FillPictureBack paints.
 * The main subclass reads page starts from its Pages collection and takes device scaling from
 * FResolution, which UpdatePrinterResolution sets, so that call comes before pages are drawn. The
 * rectangle subclass borrows its canvas and resolution from the main data it is given.
 */
#include "richtext/core/PrintableDVData.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/base/NumberText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

// Two-byte text (UTF-16LE bytes) as code units, for measuring.
std::u16string CodeUnits(const std::string& Bytes)
{
    // The unit count is half the byte count, so an odd trailing byte is dropped; each pair is read
    // low byte first, so bytes 0x41 0x00 become unit 0x0041.
    std::u16string Units(Bytes.size() / 2, u'\0');
    for (size_t i = 0; i < Units.size(); ++i)
        Units[i] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * i]) |
                                         (static_cast<uint8_t>(Bytes[2 * i + 1]) << 8));
    return Units;
}

// Scales by screen ppi over device ppi, e.g. 600 with screen 96 and device 600 gives 96; a device
// ppi of zero or less leaves the value unchanged.
int32_t ToScreenX(int32_t Value, const TDVScreenAndDevice& sad)
{
    return sad.ppixDevice > 0 ? MulDiv(Value, sad.ppixScreen, sad.ppixDevice) : Value;
}

int32_t ToScreenY(int32_t Value, const TDVScreenAndDevice& sad)
{
    return sad.ppiyDevice > 0 ? MulDiv(Value, sad.ppiyScreen, sad.ppiyDevice) : Value;
}

// On paper a background image stays with the page: one that scrolls with the text on screen is
// tiled for the time of the printing, and the viewer's own setting comes back afterwards.
class TPaperBackgroundScope {
public:
    // Only bsTiledAndScrolled is switched. The old style is restored in the destructor, so it
    // comes back even if drawing throws, and copying is deleted so the restore happens once.
    explicit TPaperBackgroundScope(TDVBackground& Background)
        : FBackground(Background), FSaved(Background.Style())
    {
        if (FSaved == bsTiledAndScrolled)
            FBackground.SetStyle(bsTiled);
    }
    ~TPaperBackgroundScope() { FBackground.SetStyle(FSaved); }
    TPaperBackgroundScope(const TPaperBackgroundScope&) = delete;
    TPaperBackgroundScope& operator=(const TPaperBackgroundScope&) = delete;

private:
    TDVBackground& FBackground;
    TBackgroundStyle FSaved;
};

} // namespace

// ----- TCustomPrintableDVData -----

void TCustomPrintableDVData::GetDrawItemsRange(int32_t PageNo, int32_t& FirstDrawNo, int32_t& FirstPart,
                                               int32_t& LastDrawNo)
{
    // Treats the whole list as one page whatever PageNo is; an empty list gives LastDrawNo -1, so
    // DrawPage paints no pieces.
    FirstDrawNo = 0;
    FirstPart = -1;
    LastDrawNo = DrawItems.Count() - 1;
}

void TCustomPrintableDVData::DrawPage(int32_t PageNo, TCanvas& Canvas, bool Preview, bool Correction)
{
    TDVStyle* Style = GetDVStyle();
    // Throws before anything is painted.
    if (!Style)
        throw EDocViewError(ResourceStrings::SDVPrintStyleNotAssigned);
    const TDVScreenAndDevice sad = GetScreenAndDevicePPI(Canvas);
    // Defaults in case an override leaves an output untouched; Last -1 means no pieces.
    int32_t First = 0, FirstPart = -1, Last = -1;
    GetDrawItemsRange(PageNo, First, FirstPart, Last);
    // Subtracted from each piece's document y to get its y on the canvas; it is not const because
    // a continued first part replaces it below.
    int32_t PageTop = GetPageTopY(PageNo);
    const int32_t Left = GetPrintAreaLeft(PageNo);
    Canvas.Brush().SetStyle(bsClear);
    DrawPageBackground(Canvas, sad, Left, GetPrintAreaTop());
    DoPagePrepaint(Canvas, PageNo, Preview, Correction);

    // Runs are stretched from a canvas without extra spacing: formatting may have left its last
    // style's spacing on the printer canvas, which would widen every run beyond its piece.
    const int32_t SavedExtra = Canvas.TextCharacterExtra();
    Canvas.SetTextCharacterExtra(0);
    const int32_t BaseExtra = 0;
    // The right limit handed to non-text items and used to size full-width pictures.
    const int32_t RightEdge = Left + GetWidth() - ScaleToDeviceX(GetRightMargin(), sad);
    // INT_MIN so the first piece is never pushed right.
    int32_t LineEnd = INT_MIN;
    Last = std::min(Last, DrawItems.Count() - 1);
    for (int32_t i = std::max(First, 0); i <= Last; ++i) {
        TDVDrawLineInfo& Piece = *DrawItems[i];
        TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
        const bool RightToLeft = GetParaBiDiMode(Item->ParaNo) == dvbdRightToLeft;
        int32_t X = Piece.Left;
        // With Correction, a piece that continues a left-to-right line starts no earlier than
        // where the previous printed piece ended. For example, a previous piece at 100 that
        // advanced 120 gives LineEnd 220, so a piece laid out at 210 prints at 220 and the two
        // don't overlap.
        if (Correction && !Piece.FromNewLine && !RightToLeft && LineEnd > X)
            X = LineEnd;
        const bool ItemStart = i == 0 || DrawItems[i - 1]->ItemNo != Piece.ItemNo;
        // A frame is drawn for the page's first piece, because its paragraph may have begun on an
        // earlier page, and for the first piece of each later paragraph, except break items.
        if (i == First || (ItemStart && IsParaStart(Piece.ItemNo) && Item->StyleNo != dvsBreak))
            DrawParagraphFrame(Canvas, sad, i, Last, Left, PageTop);

        // Stays the laid-out width unless PrintTextPiece widens it under Correction.
        int32_t Advance = Piece.Width;
        if (Item->StyleNo >= 0) {
            PrintTextPiece(Canvas, *Style, sad, i, Left + X, Piece.Top - PageTop, BaseExtra, Correction,
                           Advance);
        } else {
            auto* Multi = dynamic_cast<TDVMultiDrawItemInfo*>(&Piece);
            // A split item whose earlier part was on a previous page; it is drawn at -PageTop
            // instead of at its own top.
            const bool Continued = i == First && FirstPart > 0;
            // The first piece uses FirstPart and every other piece uses part 0, clamped to the
            // list (FirstPart 5 with 3 parts gives 2); -1 when the piece has no parts.
            const int32_t PartIndex = Multi && !Multi->PartsList.empty()
                                          ? std::clamp(i == First ? FirstPart : 0, 0,
                                                       static_cast<int32_t>(Multi->PartsList.size()) - 1)
                                          : -1;
            const int32_t Y = Continued ? -PageTop : Piece.Top - PageTop;
            if (Item->GetBoolPropertyForStyle(dvbsPrintToBitmap, Style)) {
                // Part heights are converted from device to screen pixels because the bitmap is
                // screen-sized and scaled to the device when drawn.
                const int32_t Height =
                    PartIndex >= 0 ? ToScreenY(Multi->PartsList[static_cast<size_t>(PartIndex)]->Height, sad)
                                   : Item->GetImageHeight(Style);
                // Full-width pictures span from the piece's left edge to RightEdge.
                const int32_t Width = Item->GetBoolProperty(dvbpFullWidth)
                                          ? ToScreenX(RightEdge - Left - Piece.Left, sad)
                                          : Item->GetImageWidth(Style);
                if (Width > 0 && Height > 0) {
                    TBitmap Picture(Width, Height);
                    const TPoint At{X + ScaleToDeviceX(Item->GetBorderWidth(), sad),
                                    Y + ScaleToDeviceY(Item->GetBorderHeight(), sad)};
                    // The print-area top is subtracted because FillPictureBack expects a position
                    // inside the print area.
                    FillPictureBack(Picture, Item->ParaNo, TPoint{At.X, At.Y - GetPrintAreaTop()}, sad);
                    // The bitmap is drawn only if the item reports success.
                    if (Item->PrintToBitmap(Picture, Preview, PartIndex, &Piece, this))
                        DrawGraphicScaled(Canvas, Left + At.X, At.Y, false, Picture, sad);
                }
            } else {
                Item->PrintPart(Canvas, Left + X, Y, RightEdge, Preview, sad, *Style, this, &Piece,
                                PartIndex);
            }
            // Pieces after a continued part are placed relative to the part's own page top.
            if (Continued)
                PageTop = GetPagePartTopY(PageNo);
        }
        // Uses the X actually printed, so a push carries along the rest of the line.
        LineEnd = X + Advance;
    }
    // Restores the spacing saved before the loop.
    Canvas.SetTextCharacterExtra(SavedExtra);
    DoPagePostpaint(Canvas, PageNo, Preview);
}

void TCustomPrintableDVData::DrawPageBackground(TCanvas& Canvas, const TDVScreenAndDevice& sad, int32_t Left,
                                                int32_t Top)
{
    const int32_t Width = GetWidth();
    const int32_t Height = GetHeight();
    TDVBackground* Background = GetPrintBackground();
    // An image background is drawn once into a screen-sized bitmap and scaled onto the page; this
    // path never fills with the colour, even when the size comes out as zero.
    if (Background && Background->Style() != bsNoBitmap && Background->HasImage()) {
        TPaperBackgroundScope Paper(*Background);
        const int32_t ScreenWidth = ToScreenX(Width, sad);
        const int32_t ScreenHeight = ToScreenY(Height, sad);
        if (ScreenWidth > 0 && ScreenHeight > 0) {
            TBitmap Picture(ScreenWidth, ScreenHeight);
            Background->Draw(Picture.Canvas(), Rect(0, 0, ScreenWidth, ScreenHeight), GetColor(),
                             ScreenHeight, ScreenWidth, 0, 0);
            DrawGraphicScaled(Canvas, Left, Top, false, Picture, sad);
        }
        return;
    }
    // Otherwise a solid fill with the document colour unless disabled or clNone; the brush goes
    // back to clear, as DrawPage set it.
    if (NoBackgroundFill || GetColor() == clNone)
        return;
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(GetColor());
    Canvas.FillRect(Rect(Left, Top, Left + Width, Top + Height));
    Canvas.Brush().SetStyle(bsClear);
}

void TCustomPrintableDVData::DrawParagraphFrame(TCanvas& Canvas, const TDVScreenAndDevice& sad, int32_t First,
                                                int32_t Last, int32_t Left, int32_t PageTop)
{
    TDVStyle& Style = *GetDVStyle();
    const int32_t ParaNo = GetItemPara(DrawItems[First]->ItemNo);
    const TParaInfo& Para = *Style.ParaStyles()->Items(ParaNo);
    // Nothing to draw when there is no border, no background colour and no custom back handler.
    if (Para.Border()->Style() == dvbNone && Para.Background()->Color() == clNone && !Style.OnDrawParaBack)
        return;
    int32_t Top = INT_MAX, Bottom = INT_MIN;
    // Gathers the vertical extent of the paragraph's pieces, stopping at the next paragraph's
    // first piece or at Last.
    for (int32_t i = First; i <= Last; ++i) {
        const TDVDrawLineInfo& Piece = *DrawItems[i];
        if (i > First && Piece.ItemNo != DrawItems[i - 1]->ItemNo && IsParaStart(Piece.ItemNo))
            break;
        int32_t Height = Piece.Height;
        // A split piece counts only its first part's height.
        if (auto* Multi = dynamic_cast<const TDVMultiDrawItemInfo*>(&Piece);
            Multi && !Multi->PartsList.empty())
            Height = Multi->PartsList.front()->Height;
        Top = std::min(Top, Piece.Top);
        Bottom = std::max(Bottom, Piece.Top + Height + Piece.ExtraSpaceBelow);
    }
    int32_t FrameLeft = Left + ScaleToDeviceX(GetLeftMargin() + Para.LeftIndent(), sad);
    // A negative (hanging) first indent moves the frame's left edge further left.
    if (Para.FirstIndent() < 0)
        FrameLeft += ScaleToDeviceX(Para.FirstIndent(), sad);
    const int32_t FrameRight = Left + GetWidth() - ScaleToDeviceX(GetRightMargin() + Para.RightIndent(), sad);
    const TRect Frame{FrameLeft, Top - PageTop, FrameRight, Bottom - PageTop};
    TRect Back = Frame;
    // The back rectangle is adjusted by the background, while the border uses the unadjusted
    // frame.
    Para.Background()->PrepareDraw(Back, &sad);
    Style.DrawParaBack(Canvas, ParaNo, Back);
    Para.Border()->Draw(Frame, Canvas, &sad);
    Canvas.Brush().SetStyle(bsClear);
}

void TCustomPrintableDVData::PrintTextPiece(TCanvas& Canvas, TDVStyle& Style, const TDVScreenAndDevice& sad,
                                            int32_t DrawItemNo, int32_t X, int32_t Y, int32_t BaseExtra,
                                            bool Correction, int32_t& Advance)
{
    const TDVDrawLineInfo& Piece = *DrawItems[DrawItemNo];
    TCustomDVItemInfo* Item = GetItem(Piece.ItemNo);
    const int32_t StyleNo = Item->StyleNo;
    const TFontInfo& Font = *Style.TextStyles()->Items(StyleNo);
    const bool TwoByte = (Item->ItemOptions & dvioUnicode) != 0;
    const int32_t CharBytes = TwoByte ? 2 : 1;
    const std::string_view ItemText = GetItemText(Piece.ItemNo);
    // Offs is a 1-based character offset turned into a byte offset, e.g. Offs 3 in two-byte text
    // gives From 4; Offs 0 or less reads from the start.
    const size_t From = static_cast<size_t>(std::max(Piece.Offs - 1, 0)) * CharBytes;
    // A start past the text gives an empty run.
    const std::string Text = From < ItemText.size()
                                 ? std::string(ItemText.substr(From, static_cast<size_t>(Piece.Length) * CharBytes))
                                 : std::string();
    auto Measure = [&] {
        return TwoByte ? Canvas.TextWidth(std::u16string_view(CodeUnits(Text))) : Canvas.TextWidth(Text);
    };

    Style.ApplyStyle(Canvas, StyleNo, GetItemBiDiMode(Piece.ItemNo));
    Style.ApplyStyleColor(Canvas, StyleNo, {});
    const bool RightToLeft =
        GetParaBiDiMode(Item->ParaNo) == dvbdRightToLeft || GetItemBiDiMode(Piece.ItemNo) == dvbdRightToLeft;
    // Character spacing is set only for left-to-right text; right-to-left runs keep the extra that
    // DrawPage cleared.
    if (!RightToLeft) {
        const int32_t Spacing = ScaleToDeviceX(Font.CharSpacing(), sad);
        Canvas.SetTextCharacterExtra(Spacing);
        // The gap left by formatting is spread over the Length - 1 gaps between characters,
        // measured with letter spacing already applied. For example, Width 500, ExtraWidth 0, a
        // measured width of 470 and Length 11 add 30/10 = 3; a negative gap narrows the run and
        // the division's remainder is lost.
        if (Correction && Piece.Length > 1) {
            const int32_t Free = Piece.Width - Piece.ExtraWidth - Measure();
            Canvas.SetTextCharacterExtra(Spacing +
                                         ((Piece.Length - 1) * BaseExtra + Free) / (Piece.Length - 1));
        }
    }
    if (Style.OnDrawTextBack)
        Style.DrawTextBack(Canvas, StyleNo, X, Y, Piece.Width, Piece.Height, {});
    Style.DrawStyleText(Text, Canvas, Piece.ItemNo, Piece.Offs, Piece.ExtraWidth, X, Y, Piece.Width,
                        Piece.Height, StyleNo, {}, this);
    if (Correction)
        Advance = std::max(Piece.Width, Measure() + Piece.ExtraWidth);
    Canvas.SetTextCharacterExtra(BaseExtra);
}

void TCustomPrintableDVData::FillPictureBack(TBitmap& Picture, int32_t ParaNo, TPoint PageOffset,
                                             const TDVScreenAndDevice& sad)
{
    TDVStyle* Style = GetDVStyle();
    const TColor ParaColor = Style ? Style->ParaStyles()->Items(ParaNo)->Background()->Color() : clNone;
    TDVBackground* Background = GetPrintBackground();
    const TRect Local = Rect(0, 0, Picture.Width(), Picture.Height());
    // A paragraph colour wins; the page's image is used only under pictures whose paragraph has
    // none.
    if (ParaColor == clNone && Background && Background->Style() != bsNoBitmap && Background->HasImage()) {
        // The piece of the page's background the picture covers.
        TPaperBackgroundScope Paper(*Background);
        // Converted because the picture bitmap is in screen pixels.
        const int32_t X = ToScreenX(PageOffset.X, sad);
        const int32_t Y = ToScreenY(PageOffset.Y, sad);
        Background->Draw(Picture.Canvas(), Rect(X, Y, X + Local.Right, Y + Local.Bottom), GetColor(),
                         ToScreenY(GetHeight(), sad), ToScreenX(GetWidth(), sad), 0, 0);
        return;
    }
    Picture.Canvas().Brush().SetStyle(bsSolid);
    // Falls back from the paragraph colour to the document colour and then to white.
    Picture.Canvas().Brush().SetColor(ParaColor != clNone    ? ParaColor
                                      : GetColor() != clNone ? GetColor()
                                                             : clWhite);
    Picture.Canvas().FillRect(Local);
}

// ----- TDVPageInfo -----

void TDVPageInfo::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TDVPageInfo*>(Source)) {
        StartY = Other->StartY;
        StartDrawItemNo = Other->StartDrawItemNo;
        return;
    }
    // Sources of any other type go to the base assignment.
    TCollectionItem::Assign(Source);
}

// ----- TCustomMainPtblDVData -----

TCustomMainPtblDVData::TCustomMainPtblDVData(TCustomDocView* AOwner)
    : TCustomPrintableDVData(AOwner), FPages(std::make_unique<TCollection>(TDVPageInfo::StaticClass()))
{
}

TCustomMainPtblDVData::~TCustomMainPtblDVData() = default;

TDVPageInfo* TCustomMainPtblDVData::Page(int32_t PageNo) const
{
    // Pages are 1-based and map to collection index PageNo - 1; no range check is done here, and
    // callers run CheckPageNo.
    return static_cast<TDVPageInfo*>(FPages->Items(PageNo - 1));
}

void TCustomMainPtblDVData::UpdatePrinterResolution(TCanvas& Canvas)
{
    // The stored resolution also feeds GetScreenAndDevicePPI and the scaled width and height; the
    // scaled top margin is used by GetPageTopY.
    FResolution = GetScaleInfo(Canvas);
    FScaledTopMargin = ScaleToDeviceY(GetTopMargin(), FResolution);
    FScaledBottomMargin = ScaleToDeviceY(GetBottomMargin(), FResolution);
}

void TCustomMainPtblDVData::CheckPageNo(int32_t PageNo)
{
    // Valid numbers run from 1 to the page count, so every number is rejected when there are no
    // pages.
    if (PageNo < 1 || PageNo > FPages->Count())
        throw EDocViewError(ResourceStrings::SDVInvalidPageNo);
}

void TCustomMainPtblDVData::GetDrawItemsRange(int32_t PageNo, int32_t& FirstDrawNo, int32_t& FirstPart,
                                              int32_t& LastDrawNo)
{
    CheckPageNo(PageNo);
    const TDVPageInfo& This = *Page(PageNo);
    FirstDrawNo = This.StartDrawItemNo;
    // 1-based to 0-based: StartPart 0 gives -1 (whole) and only 2 or more marks a continued part
    // in DrawPage.
    FirstPart = This.StartPart - 1;
    if (PageNo < FPages->Count()) {
        const TDVPageInfo& Next = *Page(PageNo + 1);
        // When the next page starts in a later part of its first piece, that piece's earlier part
        // belongs here. For example, a next start at piece 40 part 2 gives 40, and at part 1 gives
        // 39.
        LastDrawNo = Next.StartDrawItemNo - 1 + (Next.StartPart > 1 ? 1 : 0);
    } else {
        LastDrawNo = DrawItems.Count() - 1;
    }
}

int32_t TCustomMainPtblDVData::GetPageTopY(int32_t PageNo)
{
    CheckPageNo(PageNo);
    // A piece at StartY lands at PrintAreaTop plus the scaled top margin. For example, StartY 0,
    // area top 50 and margin 100 give -150, so that piece prints at 150; page 1 is shifted down by
    // FirstPageOffset more.
    return Page(PageNo)->StartY - PrintAreaTop - FScaledTopMargin - (PageNo == 1 ? FirstPageOffset : 0);
}

int32_t TCustomMainPtblDVData::GetPagePartTopY(int32_t PageNo)
{
    CheckPageNo(PageNo);
    return Page(PageNo)->StartY2 - PrintAreaTop - FScaledTopMargin - (PageNo == 1 ? FirstPageOffset : 0);
}

TDVBackground* TCustomMainPtblDVData::GetPrintBackground()
{
    return DocView()->Background();
}

TCanvas* TCustomMainPtblDVData::GetFormatCanvas()
{
    return PrinterCanvas ? PrinterCanvas : TCustomPrintableDVData::GetFormatCanvas();
}

TColor TCustomMainPtblDVData::GetColor()
{
    return IgnoreColor ? clNone : TCustomPrintableDVData::GetColor();
}

int32_t TCustomMainPtblDVData::GetWidth()
{
    // An explicit page width wins; otherwise the control's client width is scaled to the printer.
    return PageWidth > 0 ? PageWidth : ScaleToDeviceX(DocView()->ClientWidth(), FResolution);
}

int32_t TCustomMainPtblDVData::GetHeight()
{
    return PageHeight > 0 ? PageHeight : ScaleToDeviceY(DocView()->ClientHeight(), FResolution);
}

void TCustomMainPtblDVData::GetSelectionRange(bool SelectionOnly, int32_t& StartNo, int32_t& StartOffs,
                                              int32_t& EndNo, int32_t& EndOffs)
{
    // Uses the real selection when the page number is out of range or there are no pieces.
    if (SelectionPageNo < 1 || SelectionPageNo > FPages->Count() || DrawItems.Count() == 0) {
        TCustomPrintableDVData::GetSelectionRange(SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        return;
    }
    int32_t First = 0, FirstPart = -1, Last = -1;
    GetDrawItemsRange(SelectionPageNo, First, FirstPart, Last);
    // Clamped so that even an empty or out-of-list page range names real pieces, with Last never
    // before First; the selection then covers the page's whole text.
    First = std::clamp(First, 0, DrawItems.Count() - 1);
    Last = std::clamp(Last, First, DrawItems.Count() - 1);
    StartNo = DrawItems[First]->ItemNo;
    StartOffs = GetOffsBeforeDrawItem(First);
    EndNo = DrawItems[Last]->ItemNo;
    EndOffs = GetOffsAfterDrawItem(Last);
}

// ----- TRectPtblDVData -----

TRectPtblDVData::TRectPtblDVData(TCustomDocView* AOwner, TCustomDVData* Source,
                                 TCustomMainPtblDVData* MainData)
    : TCustomPrintableDVData(AOwner), FMainData(MainData)
{
    // Items are shared only when a source is given.
    if (Source)
        ShareItemsFrom(Source);
}

TRectPtblDVData::~TRectPtblDVData() = default;

TCanvas* TRectPtblDVData::GetFormatCanvas()
{
    return FMainData ? FMainData->GetFormatCanvas() : TCustomPrintableDVData::GetFormatCanvas();
}

TDVScreenAndDevice TRectPtblDVData::GetScreenAndDevicePPI(TCanvas& Canvas)
{
    return FMainData ? FMainData->GetScreenAndDevicePPI(Canvas)
                     : TCustomPrintableDVData::GetScreenAndDevicePPI(Canvas);
}

TCustomDVData* TRectPtblDVData::GetParentData()
{
    return FMainData;
}

TCustomDVData* TRectPtblDVData::GetRootData()
{
    // The main data is the root when given; otherwise the object is its own root.
    return FMainData ? static_cast<TCustomDVData*>(FMainData) : this;
}
