/*
 * Describes one text style of a sheet and the collection that holds the styles. The style puts its
 * font, direction and colours on a canvas, then draws a run: background first, then the text, then
 * underline and overline as separate lines. It can also be compared with another style, exactly or
 * with chosen properties left out, or rated for closeness, and it is streamed through declared
 * properties. The collection gives the pixels per inch used to turn point sizes into font heights.
 * For an index outside its range, the collection returns a fallback style that it builds once and
 * keeps.
 */
#include "richtext/core/FontInfo.h"

#include <algorithm>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Filer.h"
#include "platform/object/Reader.h"
#include "richtext/core/DVStyle.h"
#include "richtext/support/Similarity.h"

namespace {

const char* const DefaultStyleName = "Font Style";
constexpr int32_t MinCharScale = 1;
constexpr int32_t MaxCharScale = 1000;

// Saturates a 64-bit value to the int32_t range; used for scaled widths and similarity sums that
// can exceed it.
int32_t Clamp32(int64_t Value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
}

// Two-byte text (UTF-16LE bytes) as UTF-16; an odd last byte is not a character.
std::u16string TwoByteText(std::string_view S)
{
    // Half the byte count, rounded down: five bytes give two characters and the fifth byte is
    // dropped.
    std::u16string result(S.size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i)
        result[i] =
            static_cast<char16_t>(static_cast<uint8_t>(S[2 * i]) | (static_cast<uint8_t>(S[2 * i + 1]) << 8));
    return result;
}

// Text drawn with explicit advances: each character's own advance plus Extra.
template <class Text> void TextOutSpaced(TCanvas& Canvas, int32_t X, int32_t Y, const Text& S, int32_t Extra)
{
    std::vector<int32_t> extents;
    Canvas.GetTextExtentExPoint(S, 0, nullptr, &extents);
    std::vector<int32_t> advances(extents.size());
    for (size_t i = 0; i < extents.size(); ++i)
        advances[i] = extents[i] - (i > 0 ? extents[i - 1] : 0) + Extra;
    Canvas.ExtTextOut(X, Y, 0, nullptr, S, advances.data());
}

template <class Text> void TextOutWithCanvasSpacing(TCanvas& Canvas, int32_t X, int32_t Y, const Text& S)
{
    const int32_t extra = Canvas.TextCharacterExtra();
    if (extra == 0) {
        Canvas.TextOut(X, Y, S);
        return;
    }
    // The canvas extra is zeroed while explicit advances are used, so the spacing is not added
    // twice, and it is restored afterwards.
    Canvas.SetTextCharacterExtra(0);
    TextOutSpaced(Canvas, X, Y, S, extra);
    Canvas.SetTextCharacterExtra(extra);
}

// Leaves the pen solid, in Color and PenWidth; callers that need the old pen must set it again.
void HorizontalLine(TCanvas& Canvas, int32_t Left, int32_t Right, int32_t Y, int32_t PenWidth, TColor Color)
{
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetWidth(PenWidth);
    Canvas.MoveTo(Left, Y);
    Canvas.LineTo(Right, Y);
}

} // namespace

// ----- TFontInfo -----

TFontInfo::TFontInfo(TCollection* Collection) : TCustomDVInfo(Collection)
{
    SetStyleName(DefaultStyleName);
}

// A TFontInfo source copies every style field and then the base fields; a TFont copies five fields
// and leaves the rest unchanged; any other source goes to TCollectionItem::Assign.
void TFontInfo::Assign(TPersistent* Source)
{
    if (auto* info = dynamic_cast<TFontInfo*>(Source)) {
        // Assigning a style to itself does nothing.
        if (info == this)
            return;
        FBiDiMode = info->FBiDiMode;
        FJump = info->FJump;
        FJumpCursor = info->FJumpCursor;
        FFontName = info->FFontName;
        FSize = info->FSize;
        FColor = info->FColor;
        FBackColor = info->FBackColor;
        FHoverColor = info->FHoverColor;
        FHoverBackColor = info->FHoverBackColor;
        FStyle = info->FStyle;
        FStyleEx = info->FStyleEx;
        FVShift = info->FVShift;
        FNextStyleNo = info->FNextStyleNo;
        FCharset = info->FCharset;
        FUnicode = info->FUnicode;
        FProtection = info->FProtection;
        FOptions = info->FOptions;
        FCharScale = info->FCharScale;
        FCharSpacing = info->FCharSpacing;
        TCustomDVInfo::Assign(Source);
        return;
    }
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        FFontName = font->Name();
        FSize = font->Size();
        FColor = font->Color();
        FStyle = font->Style();
        FCharset = font->Charset();
        return;
    }
    TCollectionItem::Assign(Source);
}

void TFontInfo::AssignTo(TPersistent* Dest)
{
    if (auto* font = dynamic_cast<TFont*>(Dest)) {
        font->SetName(FFontName);
        font->SetSize(FSize);
        font->SetColor(FColor);
        font->SetStyle(FStyle);
        // A Unicode style keeps whatever charset the font already has.
        if (!FUnicode)
            font->SetCharset(FCharset);
        return;
    }
    TCustomDVInfo::AssignTo(Dest);
}

int32_t TFontInfo::PixelsPerInch() const
{
    // A fallback belongs to no collection, so it uses the resolution of the collection it stands
    // in for; with neither, 0 means the canvas font's own resolution.
    if (FFallbackOf)
        return FFallbackOf->PixelsPerInch();
    if (auto* infos = dynamic_cast<const TFontInfos*>(Collection()))
        return infos->PixelsPerInch();
    return 0;
}

void TFontInfo::ApplyToCanvas(TCanvas& Canvas, TDVBiDiMode BiDiMode) const
{
    TFont& font = Canvas.Font();
    const int32_t pixelsPerInch = PixelsPerInch();
    // CharScale is clamped to 1..1000 percent only here, not when it is stored.
    const int32_t charScale = std::clamp(FCharScale, MinCharScale, MaxCharScale);
    // At 100 percent the ordinary TFont setters are enough, with width left to the font.
    if (charScale == 100) {
        // A scaled width left by an earlier style would stay on the font otherwise.
        if (font.LogFont().lfWidth != 0) {
            TLogFont description = font.LogFont();
            description.lfWidth = 0;
            font.SetLogFont(description);
        }
        font.SetStyle(FStyle);
        // A negative height asks for the character height: 10 points at 96 pixels per inch gives
        // -MulDiv(10, 96, 72) = -13.
        if (pixelsPerInch > 0)
            font.SetHeight(-MulDiv(FSize, pixelsPerInch, 72));
        else
            font.SetSize(FSize);
        font.SetName(FFontName);
        font.SetCharset(FCharset);
    } else {
        // The scaled path builds a log font from scratch and sets it twice: first with width 0 so
        // the canvas reports the natural average width, then with that width scaled.
        TLogFont description;
        description.lfHeight = -MulDiv(FSize, pixelsPerInch > 0 ? pixelsPerInch : font.PixelsPerInch(), 72);
        description.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        description.lfItalic = FStyle.Contains(fsItalic);
        description.lfUnderline = FStyle.Contains(fsUnderline);
        description.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        description.lfCharSet = FCharset;
        description.lfFaceName = FFontName;
        font.SetLogFont(description);
        TTextMetric metrics;
        const int32_t averageWidth =
            Canvas.GetTextMetrics(metrics) ? metrics.tmAveCharWidth : Canvas.TextWidth("x");
        // The scaled width is at least 1, because 0 would mean the natural width: an average of 8
        // at 150 percent gives 12, and an average of 50 at 1 percent gives 0, which becomes 1.
        description.lfWidth = std::max(1, Clamp32(int64_t{averageWidth} * charScale / 100));
        font.SetLogFont(description);
    }
    const TDVBiDiMode direction = FBiDiMode != dvbdUnspecified ? FBiDiMode : BiDiMode;
    switch (direction) {
    case dvbdLeftToRight:
        Canvas.SetTextCharacterExtra(FCharSpacing);
        Canvas.SetTextAlign(TA_LEFT);
        break;
    case dvbdRightToLeft:
        // Right-to-left text gets no extra character spacing, so CharSpacing has no effect in that
        // direction.
        Canvas.SetTextCharacterExtra(0);
        Canvas.SetTextAlign(TA_RTLREADING);
        break;
    // An unspecified direction sets the spacing but leaves the canvas's text alignment as it was.
    case dvbdUnspecified:
        Canvas.SetTextCharacterExtra(FCharSpacing);
        break;
    }
}

TColor TFontInfo::HoverColorIn(const TDVStyle& DVStyle) const
{
    return FHoverColor != clNone ? FHoverColor : DVStyle.HoverColor();
}

void TFontInfo::ApplyColorsToCanvas(TCanvas& Canvas, const TDVStyle& DVStyle,
                                    TDVTextDrawStates DrawState) const
{
    TColor textColor = FColor;
    TColor backColor = FBackColor;
    // Selection wins over hover. Focus chooses between the active and inactive selection colours,
    // and a clNone selection text colour falls back to the style's own colour.
    if (DrawState.Contains(dvtsSelected)) {
        const bool focused = DrawState.Contains(dvtsControlFocused);
        backColor = focused ? DVStyle.SelColor() : DVStyle.InactiveSelColor();
        textColor = focused ? DVStyle.SelTextColor() : DVStyle.InactiveSelTextColor();
        if (textColor == clNone)
            textColor = FColor;
    } else if (DrawState.Contains(dvtsHover)) {
        textColor = HoverColorIn(DVStyle);
        if (textColor == clNone)
            textColor = FColor;
        // A hovered run uses the style's own hover background, not the sheet's; clNone there gives
        // a clear brush.
        backColor = FHoverBackColor;
    }
    Canvas.Font().SetColor(textColor);
    if (backColor == clNone) {
        Canvas.Brush().SetStyle(bsClear);
    } else {
        Canvas.Brush().SetColor(backColor);
        Canvas.Brush().SetStyle(bsSolid);
    }
}

void TFontInfo::DrawText(std::string_view S, TCanvas& Canvas, int32_t SpaceBefore, int32_t Left, int32_t Top,
                         int32_t Width, int32_t Height, TDVTextDrawStates DrawState,
                         const TDVStyle& DVStyle) const
{
    // The whole run rectangle is filled only when the caller's brush is not clear; the pen is
    // cleared so that FillRect draws no outline.
    bool backFilled = false;
    if (Canvas.Brush().Style() != bsClear) {
        Canvas.Pen().SetStyle(psClear);
        Canvas.FillRect(Rect(Left, Top, Left + Width, Top + Height));
        backFilled = true;
    }
    if (SpaceBefore > 0 && !backFilled) {
        // Blank space before an empty selected run shows the run's own background.
        if (DrawState.Contains(dvtsSelected) && S.empty())
            ApplyColorsToCanvas(Canvas, DVStyle, DrawState - dvtsSelected);
        if (Canvas.Brush().Style() != bsClear)
            Canvas.FillRect(Rect(Left, Top, Left + SpaceBefore, Top + Height));
    }
    // The background is painted: the text goes on top of it.
    Canvas.Brush().SetStyle(bsClear);
    // The underline is drawn below across the whole run, so the font's own would double it.
    const TFontStyles fontStyle = Canvas.Font().Style();
    // The canvas font's underline is removed only for the TextOut call and restored right after,
    // because the underline is drawn as a line across the full Width.
    Canvas.Font().SetStyle(fontStyle - fsUnderline);
    const int32_t x = Left + SpaceBefore;
    if (FUnicode)
        TextOutWithCanvasSpacing(Canvas, x, Top, TwoByteText(S));
    else
        TextOutWithCanvasSpacing(Canvas, x, Top, S);
    Canvas.Font().SetStyle(fontStyle);

    // Only underline and overline need metrics, so a run with neither ends here.
    if (!FStyle.Contains(fsUnderline) && !FStyleEx.Contains(dvfsOverline))
        return;
    TTextMetric metrics;
    TOutlineTextMetric outline;
    const bool hasOutline = Canvas.GetOutlineTextMetrics(outline);
    const bool hasMetrics = Canvas.GetTextMetrics(metrics);
    // The line thickness comes from the outline metrics when they are available, at least 1, else
    // 1.
    const int32_t thickness = hasOutline ? std::max(1, outline.otmsUnderscoreSize) : 1;
    const TColor color = Canvas.Font().Color();
    if (FStyle.Contains(fsUnderline)) {
        const int32_t ascent = hasMetrics ? metrics.tmAscent : Height;
        // The underscore position counts upward from the baseline, so subtracting it moves the
        // line down. Ascent 12, thickness 1 and position -2 put the line at Top + 14; without
        // outline metrics, -1 puts it one pixel below the baseline.
        const int32_t position = hasOutline ? outline.otmsUnderscorePosition : -1;
        HorizontalLine(Canvas, Left, Left + Width, Top + ascent + thickness / 2 - position, thickness, color);
    }
    if (FStyleEx.Contains(dvfsOverline))
        HorizontalLine(Canvas, Left, Left + Width, Top + thickness / 2, thickness, color);
}

bool TFontInfo::SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const
{
    auto* other = dynamic_cast<const TFontInfo*>(&Other);
    if (!other)
        return false;
    // SameAs always ignores the base style, and ignores the next-style reference when
    // IgnoreReferences is set; any other kind of info is never equal.
    return EqualExcept(*other, dvfiBaseStyleNo | (IgnoreReferences ? dvfiNextStyleNo : 0));
}

bool TFontInfo::EqualExcept(const TFontInfo& Other, TDVFontInfoProperties IgnoreSet) const
{
    // A property counts only when its bit is absent from IgnoreSet; dvfiAll ignores everything and
    // makes any two styles equal.
    const auto compared = [IgnoreSet](TDVFontInfoProperties Property) { return (IgnoreSet & Property) == 0; };
    const auto differ = [&](TDVFontInfoProperties Property, auto A, auto B) {
        return compared(Property) && A != B;
    };
    const auto flagDiffers = [&](TDVFontInfoProperties Property, bool A, bool B) {
        return compared(Property) && A != B;
    };
    // Font names are compared without regard to case.
    if (compared(dvfiFontName) && !AnsiSameText(FFontName, Other.FFontName))
        return false;
    if (differ(dvfiSize, FSize, Other.FSize) || differ(dvfiCharset, FCharset, Other.FCharset) ||
        differ(dvfiUnicode, FUnicode, Other.FUnicode))
        return false;
    if (flagDiffers(dvfiBold, FStyle.Contains(fsBold), Other.FStyle.Contains(fsBold)) ||
        flagDiffers(dvfiItalic, FStyle.Contains(fsItalic), Other.FStyle.Contains(fsItalic)) ||
        flagDiffers(dvfiUnderline, FStyle.Contains(fsUnderline), Other.FStyle.Contains(fsUnderline)) ||
        flagDiffers(dvfiStrikeout, FStyle.Contains(fsStrikeOut), Other.FStyle.Contains(fsStrikeOut)) ||
        flagDiffers(dvfiOverline, FStyleEx.Contains(dvfsOverline), Other.FStyleEx.Contains(dvfsOverline)) ||
        flagDiffers(dvfiAllCaps, FStyleEx.Contains(dvfsAllCaps), Other.FStyleEx.Contains(dvfsAllCaps)))
        return false;
    if (differ(dvfiVShift, FVShift, Other.FVShift) || differ(dvfiColor, FColor, Other.FColor) ||
        differ(dvfiBackColor, FBackColor, Other.FBackColor) || differ(dvfiJump, FJump, Other.FJump))
        return false;
    // Hover colours and cursor matter only when this style is a jump. With dvfiJump ignored, the
    // other style need not be a jump for them to be compared.
    if (FJump && (differ(dvfiHoverBackColor, FHoverBackColor, Other.FHoverBackColor) ||
                  differ(dvfiHoverColor, FHoverColor, Other.FHoverColor) ||
                  differ(dvfiJumpCursor, FJumpCursor, Other.FJumpCursor)))
        return false;
    return !(
        differ(dvfiNextStyleNo, FNextStyleNo, Other.FNextStyleNo) ||
        differ(dvfiProtection, FProtection.Mask(), Other.FProtection.Mask()) ||
        differ(dvfiCharScale, FCharScale, Other.FCharScale) ||
        differ(dvfiBaseStyleNo, BaseStyleNo(), Other.BaseStyleNo()) ||
        differ(dvfiBiDiMode, FBiDiMode, Other.FBiDiMode) ||
        differ(dvfiCharSpacing, FCharSpacing, Other.FCharSpacing) ||
        flagDiffers(dvfiHTMLCode, FOptions.Contains(dvteoHTMLCode), Other.FOptions.Contains(dvteoHTMLCode)) ||
        flagDiffers(dvfiRTFCode, FOptions.Contains(dvteoRTFCode), Other.FOptions.Contains(dvteoRTFCode)));
}

int32_t TFontInfo::RateSimilarity(const TCustomDVInfo& Other) const
{
    auto* other = dynamic_cast<const TFontInfo*>(&Other);
    // A non-font info rates as low as possible, below any real style.
    if (!other)
        return INT32_MIN;
    const TFontInfo& o = *other;
    // Weights are summed in 64 bits: 50000 for each matching style flag, option and plain-ness,
    // 10000 for a matching name or direction, and graded amounts from the size, shift, scale,
    // spacing and colour helpers.
    int64_t score = int64_t{RateIntSimilarity(o.FSize, FSize, 10000)} +
                    RateIntSimilarity(o.FVShift, FVShift, 1000) +
                    RateIntSimilarity(o.FCharScale, FCharScale, 300) +
                    RateIntSimilarity(o.FCharSpacing, FCharSpacing, 1000) +
                    RateColorSimilarity(o.FColor, FColor, 3333, 3000) +
                    RateColorSimilarity(o.FBackColor, FBackColor, 10000, 50000);
    if (o.FBiDiMode == FBiDiMode)
        score += 10000;
    if (AnsiSameText(o.FFontName, FFontName))
        score += 10000;
    for (TFontStyle flag : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (o.FStyle.Contains(flag) == FStyle.Contains(flag))
            score += 50000;
    for (TDVFontStyle flag : {dvfsOverline, dvfsAllCaps})
        if (o.FStyleEx.Contains(flag) == FStyleEx.Contains(flag))
            score += 50000;
    const bool plain = FStyle.Empty() && FStyleEx.Empty();
    const bool otherPlain = o.FStyle.Empty() && o.FStyleEx.Empty();
    if (plain == otherPlain)
        score += 50000;
    // Jump details add only when both styles are jumps, with hover colours at half weight.
    if (FJump && o.FJump) {
        if (o.FJumpCursor == FJumpCursor)
            score += 5000;
        score += RateColorSimilarity(o.FHoverColor, FHoverColor, 3333, 3000) / 2;
        score += RateColorSimilarity(o.FHoverBackColor, FHoverBackColor, 10000, 50000) / 2;
    }
    // Any difference in protection costs 100000, which outweighs two matching flags.
    if (o.FProtection != FProtection)
        score -= 100000;
    for (TDVTextOption option : {dvteoHTMLCode, dvteoRTFCode})
        if (o.FOptions.Contains(option) == FOptions.Contains(option))
            score += 50000;
    // A matching charset adds 50000; if only one side is DEFAULT_CHARSET it adds a quarter of
    // that.
    if (o.FCharset == FCharset)
        score += 50000;
    else if (o.FCharset == DEFAULT_CHARSET || FCharset == DEFAULT_CHARSET)
        score += 12500;
    return Clamp32(score);
}

// Only name, size, colour, style and vertical shift are passed on; background, hover and StyleEx
// are not included.
TDVFontAttributes TFontInfo::FontAttributes() const
{
    TDVFontAttributes attributes;
    attributes.FontName = FFontName;
    attributes.Size = FSize;
    attributes.Color = FColor;
    attributes.Style = FStyle;
    attributes.VShift = FVShift;
    return attributes;
}

void TFontInfo::DefineProperties(TFiler& Filer)
{
    // The "SingleSymbols" property has a reader but no writer, so it is read from documents and
    // never written back.
    TCustomDVInfo::DefineProperties(Filer);
    // Old documents marked symbol runs this way; it became two protection options.
    Filer.DefineProperty(
        "SingleSymbols",
        [this](TReader& Reader) {
            // A true value adds style protection and no automatic switching to the existing
            // protection, and keeps the options already set.
            if (Reader.ReadBoolean())
                FProtection = FProtection + dvprStyleProtect + dvprDoNotAutoSwitch;
        },
        nullptr, false);
}

void TFontInfo::DeclareProperties(TProperties<TFontInfo>& P)
{
    // The declared defaults match the member initializers, so a freshly made style streams nothing
    // beyond its non-default values.
    P.String("StyleName", &TFontInfo::StyleName, &TFontInfo::SetStyleName).Default(DefaultStyleName);
    P.Integer("Charset", &TFontInfo::Charset, &TFontInfo::SetCharset)
        .Type("TFontCharset")
        .Default(DEFAULT_CHARSET);
    P.String("FontName", &TFontInfo::FontName, &TFontInfo::SetFontName).Default("Arial");
    P.Integer("Size", &TFontInfo::Size, &TFontInfo::SetSize).Default(10);
    P.Set("Style", &TFontInfo::Style, &TFontInfo::SetStyle, FontStyleNames).Default(TFontStyles{});
    P.Integer("VShift", &TFontInfo::VShift, &TFontInfo::SetVShift).Default(0);
    P.Integer("Color", &TFontInfo::Color, &TFontInfo::SetColor).Type("TColor").Default(clWindowText);
    P.Integer("BackColor", &TFontInfo::BackColor, &TFontInfo::SetBackColor).Type("TColor").Default(clNone);
    P.Integer("HoverBackColor", &TFontInfo::HoverBackColor, &TFontInfo::SetHoverBackColor)
        .Type("TColor")
        .Default(clNone);
    P.Integer("HoverColor", &TFontInfo::HoverColor, &TFontInfo::SetHoverColor).Type("TColor").Default(clNone);
    P.Set("StyleEx", &TFontInfo::StyleEx, &TFontInfo::SetStyleEx, DVFontStyleNames).Default(TDVFontStyles{});
    P.Boolean("Jump", &TFontInfo::Jump, &TFontInfo::SetJump).Default(false);
    P.Integer("JumpCursor", &TFontInfo::JumpCursor, &TFontInfo::SetJumpCursor).Default(crJump);
    P.Integer("CharScale", &TFontInfo::CharScale, &TFontInfo::SetCharScale).Default(100);
    P.Integer("CharSpacing", &TFontInfo::CharSpacing, &TFontInfo::SetCharSpacing).Default(0);
    P.Integer("NextStyleNo", &TFontInfo::NextStyleNo, &TFontInfo::SetNextStyleNo).Default(-1);
    P.Enumeration("BiDiMode", &TFontInfo::BiDiMode, &TFontInfo::SetBiDiMode, DVBiDiModeNames)
        .Default(dvbdUnspecified);
    P.Boolean("Unicode", &TFontInfo::Unicode, &TFontInfo::SetUnicode).Default(false);
    P.Set("Protection", &TFontInfo::Protection, &TFontInfo::SetProtection, DVProtectOptionNames)
        .Default(TDVProtectOptions{});
    P.Set("Options", &TFontInfo::Options, &TFontInfo::SetOptions, DVTextOptionNames)
        .Default(TDVTextOptions{});
}

// ----- TFontInfos -----

TFontInfos::TFontInfos(TDVStyle* Owner) : TCustomDVInfos(TFontInfo::StaticClass(), Owner) {}

TFontInfos::~TFontInfos() = default;

TFontInfo* TFontInfos::Items(int32_t Index) const
{
    // Never returns null: any index outside the collection, including -1, gives the shared
    // fallback.
    if (Index < 0 || Index >= Count())
        return Fallback();
    return static_cast<TFontInfo*>(TCollection::Items(Index));
}

TFontInfo* TFontInfos::Fallback() const
{
    // The fallback is built on the first call and kept, so it copies item 0 as it was then; later
    // changes to item 0 do not reach it.
    if (!FFallback) {
        auto fallback = std::make_unique<TFontInfo>(nullptr);
        if (Count() > 0)
            fallback->Assign(TCollection::Items(0));
        // Set after Assign so that PixelsPerInch on the fallback asks this collection.
        fallback->FFallbackOf = this;
        // Loud on purpose: a document that names a style the sheet lacks shows where.
        fallback->SetBackColor(clRed);
        fallback->SetColor(clWhite);
        FFallback = std::move(fallback);
    }
    return FFallback.get();
}

int32_t TFontInfos::FindStyleWithCharset(int32_t StyleNo, TFontCharset Charset) const
{
    // The range check comes first because Items would otherwise return the fallback for a bad
    // StyleNo.
    if (StyleNo < 0 || StyleNo >= Count())
        return -1;
    const TFontInfo& style = *Items(StyleNo);
    if (style.Charset() == Charset && !style.Unicode())
        return StyleNo;
    for (int32_t i = 0; i < Count(); ++i) {
        const TFontInfo& candidate = *Items(i);
        // The search returns the lowest matching index, skipping StyleNo itself, and looks only at
        // non-Unicode styles whose other properties all match.
        if (i != StyleNo && !candidate.Unicode() && candidate.Charset() == Charset &&
            style.EqualExcept(candidate, dvfiCharset | dvfiUnicode))
            return i;
    }
    return -1;
}
