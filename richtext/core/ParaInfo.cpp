/*
 * Paragraph styles and the pieces they own: per-side integer and flag rectangles, a border and a
 * background that each hold owned offset rectangles, the style itself, and the collection of
 * styles. Each type copies itself through Assign, compares with IsEqual, and declares its streamed
 * properties with defaults that match its member initializers. TParaInfo adds a filtered
 * comparison (EqualExcept, driven by dvpi bits) and a numeric similarity score. TParaInfos adds a
 * lazily built fallback style for out-of-range indexes and a search for a matching style. Offsets
 * are kept in screen pixels and scaled to the device only while drawing.
 */
#include "richtext/core/ParaInfo.h"

#include <algorithm>
#include <array>

#include "platform/base/NumberText.h"
#include "platform/graphics/Canvas.h"
#include "richtext/support/Similarity.h"

namespace {

const char* const DefaultStyleName = "Paragraph Style";

int32_t ScaleX(int32_t Value, const TDVScreenAndDevice* ScaleInfo)
{
    // Screen-to-device conversion; a null ScaleInfo returns Value unchanged, as for screen
    // drawing. Example: screen 96 and device 600 turn 4 into 25.
    return ScaleInfo ? MulDiv(Value, ScaleInfo->ppixDevice, ScaleInfo->ppixScreen) : Value;
}

int32_t ScaleY(int32_t Value, const TDVScreenAndDevice* ScaleInfo)
{
    return ScaleInfo ? MulDiv(Value, ScaleInfo->ppiyDevice, ScaleInfo->ppiyScreen) : Value;
}

int32_t Clamp32(int64_t Value)
{
    // Narrows the 64-bit similarity sum, so a score past the int32 range saturates instead of
    // wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
}

void Line(TCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
}

// The four sides of a TDVRect or TDVBooleanRect.
template <class R> void CopySides(R& Dest, const R& Source)
{
    // Works for any type with Left/Top/Right/Bottom getters and setters, so TDVRect and
    // TDVBooleanRect share the copy.
    Dest.SetLeft(Source.Left());
    Dest.SetTop(Source.Top());
    Dest.SetRight(Source.Right());
    Dest.SetBottom(Source.Bottom());
}

template <class R> bool SameSides(const R& A, const R& B)
{
    return A.Left() == B.Left() && A.Top() == B.Top() && A.Right() == B.Right() && A.Bottom() == B.Bottom();
}

} // namespace

// ----- TDVRect -----

void TDVRect::SetAll(int32_t Value)
{
    FLeft = FTop = FRight = FBottom = Value;
}

void TDVRect::Assign(TPersistent* Source)
{
    // Only another TDVRect is copied here; any other source goes to the base Assign.
    if (auto* rect = dynamic_cast<TDVRect*>(Source)) {
        CopySides(*this, *rect);
        return;
    }
    TPersistent::Assign(Source);
}

bool TDVRect::IsEqual(const TDVRect& Other) const
{
    return SameSides(*this, Other);
}

void TDVRect::InflateRect(TRect& Rect, const TDVScreenAndDevice* ScaleInfo) const
{
    // Left and Top move outward by subtracting, Right and Bottom by adding. Horizontal sides use
    // the x resolutions and vertical sides the y resolutions.
    Rect.Left -= ScaleX(FLeft, ScaleInfo);
    Rect.Top -= ScaleY(FTop, ScaleInfo);
    Rect.Right += ScaleX(FRight, ScaleInfo);
    Rect.Bottom += ScaleY(FBottom, ScaleInfo);
}

void TDVRect::DeclareProperties(TProperties<TDVRect>& P)
{
    P.Integer("Left", &TDVRect::Left, &TDVRect::SetLeft).Default(0);
    P.Integer("Right", &TDVRect::Right, &TDVRect::SetRight).Default(0);
    P.Integer("Top", &TDVRect::Top, &TDVRect::SetTop).Default(0);
    P.Integer("Bottom", &TDVRect::Bottom, &TDVRect::SetBottom).Default(0);
}

// ----- TDVBooleanRect -----

TDVBooleanRect::TDVBooleanRect(bool Value)
    : FDefault(Value), FLeft(Value), FTop(Value), FRight(Value), FBottom(Value)
{
}

void TDVBooleanRect::SetAll(bool Value)
{
    FLeft = FTop = FRight = FBottom = Value;
}

void TDVBooleanRect::Assign(TPersistent* Source)
{
    if (auto* rect = dynamic_cast<TDVBooleanRect*>(Source)) {
        // FDefault is not copied, so the target keeps the default it was constructed with for
        // streaming.
        CopySides(*this, *rect);
        return;
    }
    TPersistent::Assign(Source);
}

bool TDVBooleanRect::IsEqual(const TDVBooleanRect& Other) const
{
    return SameSides(*this, Other);
}

void TDVBooleanRect::DeclareProperties(TProperties<TDVBooleanRect>& P)
{
    // The default is the value the rectangle was made with, so each side is stored against it.
    P.Boolean("Left", &TDVBooleanRect::Left, &TDVBooleanRect::SetLeft).Stored([](TDVBooleanRect& R) {
        return R.FLeft != R.FDefault;
    });
    P.Boolean("Right", &TDVBooleanRect::Right, &TDVBooleanRect::SetRight).Stored([](TDVBooleanRect& R) {
        return R.FRight != R.FDefault;
    });
    P.Boolean("Top", &TDVBooleanRect::Top, &TDVBooleanRect::SetTop).Stored([](TDVBooleanRect& R) {
        return R.FTop != R.FDefault;
    });
    P.Boolean("Bottom", &TDVBooleanRect::Bottom, &TDVBooleanRect::SetBottom).Stored([](TDVBooleanRect& R) {
        return R.FBottom != R.FDefault;
    });
}

// ----- TDVBorder -----

TDVBorder::TDVBorder()
    : FVisibleBorders(std::make_unique<TDVBooleanRect>(true)), FBorderOffsets(std::make_unique<TDVRect>())
{
}

TDVBorder::~TDVBorder() = default;

void TDVBorder::SetVisibleBorders(TDVBooleanRect* Value)
{
    // The owned flag rectangle stays in place and takes Value's sides, so pointers to
    // VisibleBorders remain valid.
    FVisibleBorders->Assign(Value);
}

void TDVBorder::SetBorderOffsets(TDVRect* Value)
{
    FBorderOffsets->Assign(Value);
}

void TDVBorder::Assign(TPersistent* Source)
{
    if (auto* border = dynamic_cast<TDVBorder*>(Source)) {
        FWidth = border->FWidth;
        FInternalWidth = border->FInternalWidth;
        FColor = border->FColor;
        FStyle = border->FStyle;
        // The nested rectangles are copied into the existing owned objects rather than replaced.
        FVisibleBorders->Assign(border->FVisibleBorders.get());
        FBorderOffsets->Assign(border->FBorderOffsets.get());
        return;
    }
    TPersistent::Assign(Source);
}

bool TDVBorder::IsEqual(const TDVBorder& Other) const
{
    return FStyle == Other.FStyle && FColor == Other.FColor && FWidth == Other.FWidth &&
           FInternalWidth == Other.FInternalWidth && FBorderOffsets->IsEqual(*Other.FBorderOffsets) &&
           FVisibleBorders->IsEqual(*Other.FVisibleBorders);
}

int32_t TDVBorder::GetTotalWidth() const
{
    switch (FStyle) {
    case dvbNone:
        return 0;
    case dvbSingle:
        return FWidth;
    case dvbDouble:
        // Example: Width 2 and InternalWidth 1 give 2*2+1 = 5 for double and 3*2+2*1 = 8 for
        // triple.
        return 2 * FWidth + FInternalWidth;
    case dvbTriple:
        return 3 * FWidth + 2 * FInternalWidth;
    case dvbThickInside:
    case dvbThickOutside:
        return 3 * FWidth + FInternalWidth;
    }
    // Reached only for a style value outside the enumeration.
    return 0;
}

bool TDVBorder::IsSideDrawn(uint32_t Side) const
{
    // A hidden style hides every side, whatever the visible flags say.
    if (FStyle == dvbNone)
        return false;
    switch (Side) {
    case BF_LEFT:
        return FVisibleBorders->Left();
    case BF_TOP:
        return FVisibleBorders->Top();
    case BF_RIGHT:
        return FVisibleBorders->Right();
    case BF_BOTTOM:
        return FVisibleBorders->Bottom();
    // Any value other than the four single sides gives false.
    default:
        return false;
    }
}

void TDVBorder::Draw(const TRect& Rect, TCanvas& Canvas, const TDVScreenAndDevice* ScaleInfo) const
{
    if (FStyle == dvbNone)
        return;
    TRect r = Rect;
    FBorderOffsets->InflateRect(r, ScaleInfo);
    // Single draws 1 line, triple 3, and double and both thick styles 2.
    const int32_t lineCount = FStyle == dvbSingle ? 1 : FStyle == dvbTriple ? 3 : 2;
    const int32_t penWidth = ScaleX(FWidth, ScaleInfo);
    // Each further frame moves out by the pen plus the gap. Example: with no scaling and
    // InternalWidth 1, the second frame lies 2 pixels outside the first on every side.
    const int32_t stepX = ScaleX(1 + FInternalWidth, ScaleInfo);
    const int32_t stepY = ScaleY(1 + FInternalWidth, ScaleInfo);
    const int32_t onePixelX = ScaleX(1, ScaleInfo);
    const int32_t onePixelY = ScaleY(1, ScaleInfo);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(FColor);
    for (int32_t line = 0; line < lineCount; ++line) {
        // Thick-outside makes the outermost (last) line double width, and thick-inside makes the
        // innermost (first) line double width.
        const bool thickLine =
            (FStyle == dvbThickOutside && line == lineCount - 1) || (FStyle == dvbThickInside && line == 0);
        Canvas.Pen().SetWidth(thickLine ? 2 * penWidth : penWidth);
        // Each side ends where the next begins, so the corners are drawn once.
        if (FVisibleBorders->Top())
            Line(Canvas, r.Left, r.Top, r.Right, r.Top);
        if (FVisibleBorders->Right())
            Line(Canvas, r.Right, r.Top, r.Right, r.Bottom);
        if (FVisibleBorders->Bottom())
            Line(Canvas, r.Right, r.Bottom, r.Left, r.Bottom);
        if (FVisibleBorders->Left())
            Line(Canvas, r.Left, r.Bottom, r.Left, r.Top);
        // Stops before growing the frame again, so r is only enlarged between lines.
        if (line == lineCount - 1)
            break;
        r.Left -= stepX;
        r.Right += stepX;
        r.Top -= stepY;
        r.Bottom += stepY;
        // A two-pixel pen of a one-pixel border leans one way; the frame moves out to match.
        if (FWidth == 1 && FStyle == dvbThickOutside) {
            r.Right += onePixelX;
            r.Bottom += onePixelY;
        } else if (FWidth == 1 && FStyle == dvbThickInside) {
            r.Left -= onePixelX;
            r.Top -= onePixelY;
        }
    }
}

void TDVBorder::DeclareProperties(TProperties<TDVBorder>& P)
{
    P.Integer("Width", &TDVBorder::Width, &TDVBorder::SetWidth).Default(1);
    P.Integer("InternalWidth", &TDVBorder::InternalWidth, &TDVBorder::SetInternalWidth).Default(1);
    P.Integer("Color", &TDVBorder::Color, &TDVBorder::SetColor).Type("TColor").Default(clWindowText);
    P.Enumeration("Style", &TDVBorder::Style, &TDVBorder::SetStyle, DVBorderStyleNames).Default(dvbNone);
    P.Object("VisibleBorders", &TDVBorder::VisibleBorders, &TDVBorder::SetVisibleBorders);
    P.Object("BorderOffsets", &TDVBorder::BorderOffsets, &TDVBorder::SetBorderOffsets);
}

// ----- TDVBackgroundRect -----

TDVBackgroundRect::TDVBackgroundRect() : FBorderOffsets(std::make_unique<TDVRect>()) {}

TDVBackgroundRect::~TDVBackgroundRect() = default;

void TDVBackgroundRect::SetBorderOffsets(TDVRect* Value)
{
    FBorderOffsets->Assign(Value);
}

void TDVBackgroundRect::Assign(TPersistent* Source)
{
    if (auto* background = dynamic_cast<TDVBackgroundRect*>(Source)) {
        FColor = background->FColor;
        FBorderOffsets->Assign(background->FBorderOffsets.get());
        return;
    }
    TPersistent::Assign(Source);
}

bool TDVBackgroundRect::IsEqual(const TDVBackgroundRect& Other) const
{
    return FColor == Other.FColor && FBorderOffsets->IsEqual(*Other.FBorderOffsets);
}

void TDVBackgroundRect::PrepareDraw(TRect& Rect, const TDVScreenAndDevice* ScaleInfo) const
{
    FBorderOffsets->InflateRect(Rect, ScaleInfo);
}

void TDVBackgroundRect::Draw(const TRect& Rect, TCanvas& Canvas) const
{
    // clNone means no background, so nothing is painted and the brush is left untouched.
    if (FColor == clNone)
        return;
    Canvas.Brush().SetColor(FColor);
    Canvas.Brush().SetStyle(bsSolid);
    // Right and Bottom are grown by one so the fill also covers the pixels on Rect.Right and
    // Rect.Bottom.
    Canvas.FillRect(::Rect(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1));
}

void TDVBackgroundRect::DeclareProperties(TProperties<TDVBackgroundRect>& P)
{
    P.Integer("Color", &TDVBackgroundRect::Color, &TDVBackgroundRect::SetColor)
        .Type("TColor")
        .Default(clNone);
    P.Object("BorderOffsets", &TDVBackgroundRect::BorderOffsets, &TDVBackgroundRect::SetBorderOffsets);
}

// ----- TParaInfo -----

TParaInfo::TParaInfo(TCollection* Collection)
    : TCustomDVInfo(Collection), FBorder(std::make_unique<TDVBorder>()),
      FBackground(std::make_unique<TDVBackgroundRect>())
{
    // Matches the StyleName default declared in DeclareProperties.
    SetStyleName(DefaultStyleName);
}

TParaInfo::~TParaInfo() = default;

void TParaInfo::SetBorder(TDVBorder* Value)
{
    FBorder->Assign(Value);
}

void TParaInfo::SetBackground(TDVBackgroundRect* Value)
{
    FBackground->Assign(Value);
}

bool TParaInfo::ExtraLineSpacing() const
{
    // Example: percent 100 is normal spacing (false) and 150 is extra (true); in space-between
    // mode, any value above 0 is extra.
    return FLineSpacingType == dvlsPercent ? FLineSpacing > 100 : FLineSpacing > 0;
}

void TParaInfo::Assign(TPersistent* Source)
{
    auto* info = dynamic_cast<TParaInfo*>(Source);
    // A source that is not a paragraph style goes to TCollectionItem::Assign, bypassing
    // TCustomDVInfo::Assign.
    if (!info) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Self-assignment is a no-op.
    if (info == this)
        return;
    {
        FFirstIndent = info->FFirstIndent;
        FLeftIndent = info->FLeftIndent;
        FRightIndent = info->FRightIndent;
        FSpaceBefore = info->FSpaceBefore;
        FSpaceAfter = info->FSpaceAfter;
        FLineSpacing = info->FLineSpacing;
        FLineSpacingType = info->FLineSpacingType;
        FAlignment = info->FAlignment;
        // Border and background are copied into the owned objects, so existing pointers to them
        // stay valid.
        FBorder->Assign(info->FBorder.get());
        FNextParaNo = info->FNextParaNo;
        FBackground->Assign(info->FBackground.get());
        FOptions = info->FOptions;
        FBiDiMode = info->FBiDiMode;
    }
    // The base part is copied last, after the paragraph fields.
    TCustomDVInfo::Assign(Source);
}

bool TParaInfo::SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const
{
    auto* other = dynamic_cast<const TParaInfo*>(&Other);
    // IgnoreReferences leaves out only NextParaNo, the style reference, so styles that differ only
    // in their next style still count as the same.
    return other && EqualExcept(*other, IgnoreReferences ? dvpiNextParaNo : 0);
}

bool TParaInfo::EqualExcept(const TParaInfo& Other, TDVParaInfoProperties IgnoreSet) const
{
    const auto differ = [IgnoreSet](TDVParaInfoProperties Property, auto A, auto B) {
        // A property decides the result only when its bit is absent from IgnoreSet; dvpiAll
        // ignores everything, so any two styles compare equal.
        return (IgnoreSet & Property) == 0 && A != B;
    };
    const TDVRect& backOffsets = *FBackground->BorderOffsets();
    const TDVRect& otherBackOffsets = *Other.FBackground->BorderOffsets();
    const TDVRect& borderOffsets = *FBorder->BorderOffsets();
    const TDVRect& otherBorderOffsets = *Other.FBorder->BorderOffsets();
    const TDVBooleanRect& visible = *FBorder->VisibleBorders();
    const TDVBooleanRect& otherVisible = *Other.FBorder->VisibleBorders();
    // Each sub-object field is compared on its own bit, so one offset side or one visible flag can
    // be ignored alone.
    return !(differ(dvpiFirstIndent, FFirstIndent, Other.FFirstIndent) ||
             differ(dvpiLeftIndent, FLeftIndent, Other.FLeftIndent) ||
             differ(dvpiRightIndent, FRightIndent, Other.FRightIndent) ||
             differ(dvpiSpaceBefore, FSpaceBefore, Other.FSpaceBefore) ||
             differ(dvpiSpaceAfter, FSpaceAfter, Other.FSpaceAfter) ||
             differ(dvpiAlignment, FAlignment, Other.FAlignment) ||
             differ(dvpiNextParaNo, FNextParaNo, Other.FNextParaNo) ||
             differ(dvpiLineSpacing, FLineSpacing, Other.FLineSpacing) ||
             differ(dvpiLineSpacingType, FLineSpacingType, Other.FLineSpacingType) ||
             differ(dvpiBackgroundColor, FBackground->Color(), Other.FBackground->Color()) ||
             differ(dvpiBackgroundOffsetLeft, backOffsets.Left(), otherBackOffsets.Left()) ||
             differ(dvpiBackgroundOffsetTop, backOffsets.Top(), otherBackOffsets.Top()) ||
             differ(dvpiBackgroundOffsetRight, backOffsets.Right(), otherBackOffsets.Right()) ||
             differ(dvpiBackgroundOffsetBottom, backOffsets.Bottom(), otherBackOffsets.Bottom()) ||
             differ(dvpiBorderColor, FBorder->Color(), Other.FBorder->Color()) ||
             differ(dvpiBorderStyle, FBorder->Style(), Other.FBorder->Style()) ||
             differ(dvpiBorderWidth, FBorder->Width(), Other.FBorder->Width()) ||
             differ(dvpiBorderInternalWidth, FBorder->InternalWidth(), Other.FBorder->InternalWidth()) ||
             differ(dvpiBorderOffsetLeft, borderOffsets.Left(), otherBorderOffsets.Left()) ||
             differ(dvpiBorderOffsetTop, borderOffsets.Top(), otherBorderOffsets.Top()) ||
             differ(dvpiBorderOffsetRight, borderOffsets.Right(), otherBorderOffsets.Right()) ||
             differ(dvpiBorderOffsetBottom, borderOffsets.Bottom(), otherBorderOffsets.Bottom()) ||
             differ(dvpiBorderVisibleLeft, visible.Left(), otherVisible.Left()) ||
             differ(dvpiBorderVisibleTop, visible.Top(), otherVisible.Top()) ||
             differ(dvpiBorderVisibleRight, visible.Right(), otherVisible.Right()) ||
             differ(dvpiBorderVisibleBottom, visible.Bottom(), otherVisible.Bottom()) ||
             differ(dvpiNoWrap, FOptions.Contains(dvpaoNoWrap), Other.FOptions.Contains(dvpaoNoWrap)) ||
             differ(dvpiReadOnly, FOptions.Contains(dvpaoReadOnly), Other.FOptions.Contains(dvpaoReadOnly)) ||
             differ(dvpiStyleProtect, FOptions.Contains(dvpaoStyleProtect),
                    Other.FOptions.Contains(dvpaoStyleProtect)) ||
             differ(dvpiDoNotWantReturns, FOptions.Contains(dvpaoDoNotWantReturns),
                    Other.FOptions.Contains(dvpaoDoNotWantReturns)) ||
             differ(dvpiBiDiMode, FBiDiMode, Other.FBiDiMode));
}

int32_t TParaInfo::RateSimilarity(const TCustomDVInfo& Other) const
{
    auto* other = dynamic_cast<const TParaInfo*>(&Other);
    // A different kind of style scores lowest, below any paragraph style.
    if (!other)
        return INT32_MIN;
    const TParaInfo& o = *other;
    // Summed in 64 bits so many large terms cannot overflow before Clamp32 narrows the result.
    int64_t score = int64_t{RateIntSimilarity(o.FFirstIndent, FFirstIndent, 1000)} +
                    RateIntSimilarity(o.FLeftIndent, FLeftIndent, 1000) +
                    RateIntSimilarity(o.FRightIndent, FRightIndent, 1000) +
                    RateIntSimilarity(o.FSpaceBefore, FSpaceBefore, 1000) +
                    RateIntSimilarity(o.FSpaceAfter, FSpaceAfter, 1000);

    const TDVRect& backOffsets = *FBackground->BorderOffsets();
    const TDVRect& otherBackOffsets = *o.FBackground->BorderOffsets();
    score += RateColorSimilarity(o.FBackground->Color(), FBackground->Color(), 10000, 50000);
    score += RateIntSimilarity(otherBackOffsets.Left(), backOffsets.Left(), 100) +
             RateIntSimilarity(otherBackOffsets.Top(), backOffsets.Top(), 100) +
             RateIntSimilarity(otherBackOffsets.Right(), backOffsets.Right(), 100) +
             RateIntSimilarity(otherBackOffsets.Bottom(), backOffsets.Bottom(), 100);

    const TDVBorder& border = *FBorder;
    const TDVBorder& otherBorder = *o.FBorder;
    const TDVRect& offsets = *border.BorderOffsets();
    const TDVRect& otherOffsets = *otherBorder.BorderOffsets();
    struct TSide {
        uint32_t Side;
        int32_t Offset;
        int32_t OtherOffset;
    };
    const std::array<TSide, 4> sides{{{BF_LEFT, offsets.Left(), otherOffsets.Left()},
                                      {BF_TOP, offsets.Top(), otherOffsets.Top()},
                                      {BF_RIGHT, offsets.Right(), otherOffsets.Right()},
                                      {BF_BOTTOM, offsets.Bottom(), otherOffsets.Bottom()}}};
    int32_t drawnInBoth = 0;
    // A side counts as drawn only when the style is not dvbNone and the flag is set. Sides drawn
    // in both styles compare their offsets, sides hidden in both gain 20000, and a side drawn in
    // only one loses 20000.
    for (const TSide& side : sides) {
        const bool drawn = border.IsSideDrawn(side.Side);
        const bool otherDrawn = otherBorder.IsSideDrawn(side.Side);
        if (drawn && otherDrawn) {
            ++drawnInBoth;
            score += RateIntSimilarity(side.OtherOffset, side.Offset, 100);
        } else if (!drawn && !otherDrawn) {
            score += 20000;
        } else {
            score -= 20000;
        }
    }
    // Colour, widths and style matter only where a side is drawn in both. They are scored once and
    // multiplied by that number of sides. Example: two shared sides with equal styles add 2*1000
    // for the style alone.
    if (drawnInBoth > 0) {
        int64_t perSide = int64_t{RateColorSimilarity(otherBorder.Color(), border.Color(), 3333, 3000)} +
                          RateIntSimilarity(otherBorder.Width(), border.Width(), 1000) +
                          RateIntSimilarity(otherBorder.InternalWidth(), border.InternalWidth(), 1000);
        if (otherBorder.Style() == border.Style())
            perSide += 1000;
        score += perSide * drawnInBoth;
    }

    if (o.FAlignment == FAlignment)
        score += 50000;
    if (o.FBiDiMode == FBiDiMode)
        score += 10000;
    struct TOptionWeight {
        TDVParaOption Option;
        int32_t Weight;
    };
    // Each option set the same way in both styles (on in both or off in both) adds its weight, and
    // ReadOnly weighs 100000.
    for (auto [option, weight] :
         {TOptionWeight{dvpaoNoWrap, 1000}, TOptionWeight{dvpaoReadOnly, 100000},
          TOptionWeight{dvpaoStyleProtect, 1000}, TOptionWeight{dvpaoDoNotWantReturns, 10000}})
        if (o.FOptions.Contains(option) == FOptions.Contains(option))
            score += weight;
    // Values are compared only under the same spacing type. Otherwise, a disagreement on whether
    // either has extra spacing costs 20000, and agreement adds nothing.
    if (o.FLineSpacingType == FLineSpacingType)
        score += RateIntSimilarity(o.FLineSpacing, FLineSpacing, 5000);
    else if (o.ExtraLineSpacing() != ExtraLineSpacing())
        score -= 20000;
    return Clamp32(score);
}

void TParaInfo::DeclareProperties(TProperties<TParaInfo>& P)
{
    P.String("StyleName", &TParaInfo::StyleName, &TParaInfo::SetStyleName).Default(DefaultStyleName);
    P.Integer("FirstIndent", &TParaInfo::FirstIndent, &TParaInfo::SetFirstIndent).Default(0);
    P.Integer("LeftIndent", &TParaInfo::LeftIndent, &TParaInfo::SetLeftIndent).Default(0);
    P.Integer("RightIndent", &TParaInfo::RightIndent, &TParaInfo::SetRightIndent).Default(0);
    P.Integer("SpaceBefore", &TParaInfo::SpaceBefore, &TParaInfo::SetSpaceBefore).Default(0);
    P.Integer("SpaceAfter", &TParaInfo::SpaceAfter, &TParaInfo::SetSpaceAfter).Default(0);
    P.Enumeration("Alignment", &TParaInfo::Alignment, &TParaInfo::SetAlignment, DVAlignmentNames)
        .Default(dvaLeft);
    P.Object("Border", &TParaInfo::Border, &TParaInfo::SetBorder);
    P.Object("Background", &TParaInfo::Background, &TParaInfo::SetBackground);
    // -1 matches the member initializer of FNextParaNo.
    P.Integer("NextParaNo", &TParaInfo::NextParaNo, &TParaInfo::SetNextParaNo).Default(-1);
    P.Integer("LineSpacing", &TParaInfo::LineSpacing, &TParaInfo::SetLineSpacing).Default(100);
    P.Enumeration("LineSpacingType", &TParaInfo::LineSpacingType, &TParaInfo::SetLineSpacingType,
                  DVLineSpacingTypeNames)
        .Default(dvlsPercent);
    P.Set("Options", &TParaInfo::Options, &TParaInfo::SetOptions, DVParaOptionNames)
        .Default(TDVParaOptions{});
    P.Enumeration("BiDiMode", &TParaInfo::BiDiMode, &TParaInfo::SetBiDiMode, DVBiDiModeNames)
        .Default(dvbdUnspecified);
}

// ----- TParaInfos -----

TParaInfos::TParaInfos(TDVStyle* Owner) : TCustomDVInfos(TParaInfo::StaticClass(), Owner) {}

TParaInfos::~TParaInfos() = default;

TParaInfo* TParaInfos::Items(int32_t Index) const
{
    // Never returns null: any index outside the collection, including negative ones, gets the
    // shared fallback style.
    if (Index < 0 || Index >= Count())
        return Fallback();
    return static_cast<TParaInfo*>(TCollection::Items(Index));
}

TParaInfo* TParaInfos::Fallback() const
{
    // Built on first use and kept in a mutable member, so later calls return the same object.
    if (!FFallback) {
        // Constructed with no collection, so it does not become one of the collection's items.
        auto fallback = std::make_unique<TParaInfo>(nullptr);
        // The fallback starts as a copy of the first style when one exists, then gets its own
        // spacing and border.
        if (Count() > 0)
            fallback->Assign(TCollection::Items(0));
        // Loud on purpose: a paragraph that names a style the sheet lacks shows where.
        fallback->SetSpaceBefore(1);
        fallback->SetSpaceAfter(1);
        fallback->SetLeftIndent(1);
        fallback->SetRightIndent(1);
        TDVBorder& border = *fallback->Border();
        border.SetStyle(dvbSingle);
        border.SetWidth(2);
        border.SetColor(clRed);
        border.BorderOffsets()->SetAll(1);
        FFallback = std::move(fallback);
    }
    return FFallback.get();
}

int32_t TParaInfos::FindMatchingStyle(int32_t StyleNo, const TParaInfo& Style,
                                      TDVParaInfoProperties CompareSet) const
{
    // Complementing within dvpiAll turns the bits to compare into the bits to ignore. Example:
    // CompareSet dvpiAlignment ignores every property except alignment.
    const TDVParaInfoProperties ignored = dvpiAll & ~CompareSet;
    // StyleNo is tried first so a style that already matches is kept. The range check keeps the
    // fallback style out of the comparison.
    if (StyleNo >= 0 && StyleNo < Count() && Items(StyleNo)->EqualExcept(Style, ignored))
        return StyleNo;
    // Skips StyleNo, which was already tested, and returns the lowest-index match.
    for (int32_t i = 0; i < Count(); ++i)
        if (i != StyleNo && Items(i)->EqualExcept(Style, ignored))
            return i;
    return -1;
}
