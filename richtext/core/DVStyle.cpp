/*
 * Holds a document's text, paragraph and list style collections and does the default drawing of
 * text, checkpoints, page breaks and paragraph backs. Each drawing method first offers its event a
 * doDefault flag, and a handler that clears the flag replaces the default work. The constructor
 * registers the jump cursor and fills the text and paragraph collections with defaults.
 * DeclareProperties lists the stored properties with their defaults. The invalid picture is made
 * on first use.
 */
#include "richtext/core/DVStyle.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Resources.h"
#include "platform/ui/Screen.h"
#include "richtext/support/UnicodeText.h"

namespace {

// The screen cursor of hypertext: the system's hand, or our own picture of one.
void RegisterJumpCursor()
{
    const HCURSOR standard = Screen->Cursors(crDefault);
    // A crJump that already differs from the default cursor is left as it is.
    if (Screen->Cursors(crJump) != standard)
        return;
    HCURSOR hand = Screen->Cursors(crHandPoint);
    // When the system has no distinct hand cursor, one is loaded from the resources; crJump is set
    // only if that load succeeds.
    if (!hand || hand == standard)
        hand = LoadCursor("DV_JUMP_CURSOR");
    if (hand)
        Screen->SetCursors(crJump, hand);
}

} // namespace

TDVStyle::TDVStyle(TComponent* AOwner)
    : TComponent(AOwner), FTextStyles(std::make_unique<TFontInfos>(this)),
      FParaStyles(std::make_unique<TParaInfos>(this)), FListStyles(std::make_unique<TDVListInfos>(this))
{
    RegisterJumpCursor();
    LoadDefaultTextStyles();
    LoadDefaultParaStyles();
}

TDVStyle::~TDVStyle() = default;

void TDVStyle::SetTextStyles(TFontInfos* Value)
{
    // The collection is kept and filled from Value through Assign; it is not replaced.
    FTextStyles->Assign(Value);
}

void TDVStyle::SetParaStyles(TParaInfos* Value)
{
    FParaStyles->Assign(Value);
}

void TDVStyle::SetListStyles(TDVListInfos* Value)
{
    FListStyles->Assign(Value);
}

TPicture* TDVStyle::InvalidPicture()
{
    // The picture is made on first request, with its bitmap taken from the resources.
    if (!FInvalidPicture) {
        FInvalidPicture = std::make_unique<TPicture>();
        std::unique_ptr<TBitmap> bitmap = LoadResourceBitmap("DV_BAD_PICTURE");
        FInvalidPicture->SetGraphic(bitmap.get());
    }
    return FInvalidPicture.get();
}

void TDVStyle::SetInvalidPicture(TPicture* Value)
{
    // Calling the getter first makes sure the picture exists before anything is assigned to it.
    InvalidPicture()->Assign(Value);
}

bool TDVStyle::IsInvalidPictureStored() const
{
    // The picture is stored only once it has been made or set.
    return FInvalidPicture != nullptr;
}

void TDVStyle::LoadDefaultTextStyles()
{
    struct TDefault {
        const char* Name;
        TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    // Six text styles, numbered 0 to 5; the two jump styles, 4 and 5, also get FJumpCursor.
    static const TDefault defaults[] = {
        {"Normal text", {}, clWindowText, false}, {"Heading", {fsBold}, clBlue, false},
        {"Subheading", {fsBold}, clNavy, false},  {"Keywords", {fsItalic}, clMaroon, false},
        {"Jump 1", {fsUnderline}, clGreen, true}, {"Jump 2", {fsUnderline}, clGreen, true}};
    // Clear and the adds run inside one update.
    FTextStyles->BeginUpdate();
    FTextStyles->Clear();
    for (const TDefault& entry : defaults) {
        TFontInfo& style = *FTextStyles->Add();
        style.SetStyleName(entry.Name);
        style.SetStyle(entry.Style);
        style.SetColor(entry.Color);
        if (entry.Jump) {
            style.SetJump(true);
            style.SetJumpCursor(FJumpCursor);
        }
    }
    FTextStyles->EndUpdate();
}

void TDVStyle::LoadDefaultParaStyles()
{
    FParaStyles->BeginUpdate();
    FParaStyles->Clear();
    // Paragraph style 0 keeps the default values, and style 1 is centered.
    FParaStyles->Add();
    TParaInfo& centered = *FParaStyles->Add();
    centered.SetStyleName("Centered");
    centered.SetAlignment(dvaCenter);
    FParaStyles->EndUpdate();
}

void TDVStyle::ApplyStyle(TCanvas& Canvas, int32_t StyleNo, TDVBiDiMode BiDiMode)
{
    bool doDefault = true;
    if (OnApplyStyle)
        OnApplyStyle(this, &Canvas, StyleNo, doDefault);
    // A handler that clears doDefault takes over the drawing; otherwise the text style applies
    // itself to the canvas.
    if (doDefault)
        FTextStyles->Items(StyleNo)->ApplyToCanvas(Canvas, BiDiMode);
}

void TDVStyle::ApplyStyleColor(TCanvas& Canvas, int32_t StyleNo, TDVTextDrawStates DrawState)
{
    bool doDefault = true;
    if (OnApplyStyleColor)
        OnApplyStyleColor(this, &Canvas, StyleNo, DrawState, doDefault);
    if (doDefault)
        FTextStyles->Items(StyleNo)->ApplyColorsToCanvas(Canvas, *this, DrawState);
}

void TDVStyle::DrawStyleText(std::string_view S, TCanvas& Canvas, int32_t ItemNo, int32_t OffsetInItem,
                             int32_t SpaceBefore, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                             int32_t StyleNo, TDVTextDrawStates DrawState, TCustomDVData* DVData)
{
    const TFontInfo& style = *FTextStyles->Items(StyleNo);
    // All-caps is applied before the event, so the handler gets the same text the default drawing
    // would use.
    const std::string text = ApplyAllCaps(S, style.StyleEx().Contains(dvfsAllCaps),
                                          style.Unicode() ? dvioUnicode : TDVItemOptions{0});
    // The item, its data and the offset are stored before the event and the default drawing run.
    FItemNo = ItemNo;
    FDVData = DVData;
    FOffsetInItem = OffsetInItem;
    bool doDefault = true;
    if (OnDrawStyleText)
        OnDrawStyleText(this, text, &Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, DrawState,
                        doDefault);
    if (doDefault)
        style.DrawText(text, Canvas, SpaceBefore, Left, Top, Width, Height, DrawState, *this);
}

bool TDVStyle::IsStyleHoverSensitive(int32_t StyleNo)
{
    const TFontInfo& style = *FTextStyles->Items(StyleNo);
    // A style reacts to the hover unless it has no hover color and its hover back equals its back;
    // the event may then change the answer.
    bool sensitive = !(GetHoverColor(StyleNo) == clNone && style.HoverBackColor() == style.BackColor());
    if (OnStyleHoverSensitive)
        OnStyleHoverSensitive(this, StyleNo, sensitive);
    return sensitive;
}

void TDVStyle::DrawTextBack(TCanvas& Canvas, int32_t StyleNo, int32_t Left, int32_t Top, int32_t Width,
                            int32_t Height, TDVTextDrawStates DrawState)
{
    bool doDefault = true;
    if (OnDrawTextBack)
        OnDrawTextBack(this, &Canvas, StyleNo, Left, Top, Width, Height, DrawState, doDefault);
}

void TDVStyle::DrawCheckpoint(TCanvas& Canvas, int32_t X, int32_t Y, int32_t ItemNo, int32_t XShift,
                              bool RaiseEvent, TControl* Control)
{
    bool doDefault = true;
    if (OnDrawCheckpoint)
        OnDrawCheckpoint(this, &Canvas, X, Y, ItemNo, XShift, RaiseEvent, Control, doDefault);
    if (!doDefault)
        return;
    // The color shows whether the checkpoint raises an event.
    Canvas.Pen().SetColor(RaiseEvent ? FCheckpointEvColor : FCheckpointColor);
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Brush().SetStyle(bsClear);
    // The circle is drawn only when ItemNo is not -1; the dotted line is always drawn.
    if (ItemNo != -1)
        Canvas.Ellipse(X - 2, Y - 2, X + 2, Y + 2);
    Canvas.Pen().SetStyle(psDot);
    Canvas.MoveTo(-XShift, Y);
    // The line runs from -XShift to the control's width, or to the clip's right edge when there is
    // no control.
    Canvas.LineTo(Control ? Control->Width() : Canvas.ClipRect().Right, Y);
}

void TDVStyle::DrawPageBreak(TCanvas& Canvas, int32_t Y, int32_t XShift, TDVPageBreakType PageBreakType,
                             TControl* Control)
{
    bool doDefault = true;
    if (OnDrawPageBreak)
        OnDrawPageBreak(this, &Canvas, Y, XShift, PageBreakType, Control, doDefault);
    if (!doDefault)
        return;
    // Example: a client width of 600 with XShift 0 gives right 600 and corner 592; the triangle is
    // (592,Y), (600,Y+8), (592,Y+8).
    const int32_t right = (Control ? Control->ClientWidth() : Canvas.ClipRect().Right) - XShift;
    const int32_t corner = right - 8;
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(PageBreakType == dvpbPageBreak ? FPageBreakColor : FSoftPageBreakColor);
    Canvas.MoveTo(-XShift, Y);
    Canvas.LineTo(corner, Y);
    Canvas.Brush().SetColor(clWindow);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Polygon({TPoint{corner, Y}, TPoint{right, Y + 8}, TPoint{corner, Y + 8}});
}

void TDVStyle::DrawParaBack(TCanvas& Canvas, int32_t ParaNo, const TRect& Rect)
{
    bool doDefault = true;
    if (OnDrawParaBack)
        OnDrawParaBack(this, &Canvas, ParaNo, Rect, doDefault);
    if (doDefault)
        FParaStyles->Items(ParaNo)->Background()->Draw(Rect, Canvas);
}

TColor TDVStyle::GetHoverColor(int32_t StyleNo) const
{
    return FTextStyles->Items(StyleNo)->HoverColorIn(*this);
}

int32_t TDVStyle::TextStyleCount() const
{
    return FTextStyles->Count();
}

std::string TDVStyle::TextStyleName(int32_t Index) const
{
    return FTextStyles->Items(Index)->StyleName();
}

int32_t TDVStyle::ParaStyleCount() const
{
    return FParaStyles->Count();
}

std::string TDVStyle::ParaStyleName(int32_t Index) const
{
    return FParaStyles->Items(Index)->StyleName();
}

void TDVStyle::DeclareProperties(TProperties<TDVStyle>& P)
{
    P.Object("TextStyles", &TDVStyle::TextStyles, &TDVStyle::SetTextStyles);
    P.Object("ParaStyles", &TDVStyle::ParaStyles, &TDVStyle::SetParaStyles);
    P.Object("ListStyles", &TDVStyle::ListStyles, &TDVStyle::SetListStyles);
    // Each Default gives the property's declared default value.
    P.Integer("SpacesInTab", &TDVStyle::SpacesInTab, &TDVStyle::SetSpacesInTab).Default(8);
    P.Integer("JumpCursor", &TDVStyle::JumpCursor, &TDVStyle::SetJumpCursor).Default(crJump);
    P.Boolean("FullRedraw", &TDVStyle::FullRedraw, &TDVStyle::SetFullRedraw).Default(false);
    P.Boolean("UseSound", &TDVStyle::UseSound, &TDVStyle::SetUseSound).Default(true);
    P.Integer("Color", &TDVStyle::Color, &TDVStyle::SetColor).Type("TColor").Default(clWindow);
    P.Integer("HoverColor", &TDVStyle::HoverColor, &TDVStyle::SetHoverColor).Type("TColor").Default(clNone);
    P.Integer("SelColor", &TDVStyle::SelColor, &TDVStyle::SetSelColor).Type("TColor").Default(clHighlight);
    P.Integer("SelTextColor", &TDVStyle::SelTextColor, &TDVStyle::SetSelTextColor)
        .Type("TColor")
        .Default(clHighlightText);
    P.Integer("InactiveSelColor", &TDVStyle::InactiveSelColor, &TDVStyle::SetInactiveSelColor)
        .Type("TColor")
        .Default(clHighlight);
    P.Integer("InactiveSelTextColor", &TDVStyle::InactiveSelTextColor, &TDVStyle::SetInactiveSelTextColor)
        .Type("TColor")
        .Default(clHighlightText);
    P.Integer("CheckpointColor", &TDVStyle::CheckpointColor, &TDVStyle::SetCheckpointColor)
        .Type("TColor")
        .Default(clGreen);
    P.Integer("CheckpointEvColor", &TDVStyle::CheckpointEvColor, &TDVStyle::SetCheckpointEvColor)
        .Type("TColor")
        .Default(clLime);
    P.Integer("PageBreakColor", &TDVStyle::PageBreakColor, &TDVStyle::SetPageBreakColor)
        .Type("TColor")
        .Default(clBtnShadow);
    P.Integer("SoftPageBreakColor", &TDVStyle::SoftPageBreakColor, &TDVStyle::SetSoftPageBreakColor)
        .Type("TColor")
        .Default(clBtnFace);
    P.Integer("DefUnicodeStyle", &TDVStyle::DefUnicodeStyle, &TDVStyle::SetDefUnicodeStyle).Default(-1);
    P.Integer("DefCodePage", &TDVStyle::DefCodePage, &TDVStyle::SetDefCodePage).Default(0);
    P.Object("InvalidPicture", &TDVStyle::InvalidPicture, &TDVStyle::SetInvalidPicture)
        .Stored(&TDVStyle::IsInvalidPictureStored);
    P.Event("OnApplyStyle", &TDVStyle::OnApplyStyle);
    P.Event("OnApplyStyleColor", &TDVStyle::OnApplyStyleColor);
    P.Event("OnDrawStyleText", &TDVStyle::OnDrawStyleText);
    P.Event("OnStyleHoverSensitive", &TDVStyle::OnStyleHoverSensitive);
    P.Event("OnDrawTextBack", &TDVStyle::OnDrawTextBack);
    P.Event("OnDrawCheckpoint", &TDVStyle::OnDrawCheckpoint);
    P.Event("OnDrawPageBreak", &TDVStyle::OnDrawPageBreak);
    P.Event("OnDrawParaBack", &TDVStyle::OnDrawParaBack);
}
