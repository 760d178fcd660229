/*
 * Maps the text and paragraph looks read from RTF to style numbers of the sheet. TextStyleFor and
 * ParaStyleFor share ChooseStyle, which tries in turn: the mode's fixed style, a per-look cache,
 * an exact match from an index of sheet styles, a new style while the sheet has room, and the
 * best-scoring style. The index is hashed on a relaxed key; the fields it relaxes are checked
 * again among the candidates. It is built lazily on the first exact search and updated as styles
 * are added. Allowed gates every candidate. DefaultParaStyle keeps its own cache for each
 * alignment.
 */
#include "richtext/rtf/bridge/RTFStyleMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/Color.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FontInfo.h"
#include "richtext/support/Similarity.h"

namespace {

size_t Mix(size_t Seed, size_t Value)
{
    // XORs the value, a constant and the shifted seed into the seed, so the order of mixing
    // changes the result.
    return Seed ^ (Value + 0x9E3779B97F4A7C15ull + (Seed << 6) + (Seed >> 2));
}

int32_t Sign(int32_t Value)
{
    return Value > 0 ? 1 : Value < 0 ? -1 : 0;
}

bool AnyFontStyle(TFontStyles Style)
{
    return !Style.Empty();
}

// What the text index compares: charset and hypertext are checked among the candidates, and the
// vertical position only by its sign.
TRTFTextLook TextIndexKey(TRTFTextLook Look)
{
    // Lowercasing puts font names that differ only in case into one bucket.
    Look.FontName = LowerCase(Look.FontName);
    Look.Charset = 0;
    Look.Jump = false;
    // Example: shifts 33 and 50 both become 1 and share a bucket.
    Look.VShift = Sign(Look.VShift);
    return Look;
}

TRTFTextLook LookOf(const TFontInfo& Style)
{
    TRTFTextLook Look;
    Look.FontName = Style.FontName();
    Look.Charset = Style.Charset();
    Look.Size = Style.Size();
    Look.Color = Style.Color();
    Look.BackColor = Style.BackColor();
    Look.Style = Style.Style();
    Look.AllCaps = Style.StyleEx().Contains(dvfsAllCaps);
    Look.CharScale = Style.CharScale();
    Look.CharSpacing = Style.CharSpacing();
    Look.VShift = Style.VShift();
    Look.Unicode = Style.Unicode();
    Look.Jump = Style.Jump();
    return Look;
}

bool HasBorder(const TRTFParaLook& Look)
{
    // A border counts only when its style is not dvbNone and at least one side is shown.
    return Look.BorderStyle != dvbNone &&
           std::any_of(Look.BorderSides.begin(), Look.BorderSides.end(), [](bool Shown) { return Shown; });
}

// A look without a border carries no border values, so that "no border" compares equal however it
// came about.
TRTFParaLook WithNormalBorder(TRTFParaLook Look)
{
    if (!HasBorder(Look)) {
        Look.BorderStyle = dvbNone;
        Look.BorderWidth = 0;
        Look.BorderInternalWidth = 0;
        Look.BorderColor = clNone;
        Look.BorderSides = {};
    }
    // A single line has no gap between lines.
    if (Look.BorderStyle == dvbSingle)
        Look.BorderInternalWidth = 0;
    return Look;
}

TRTFParaLook LookOf(const TParaInfo& Style)
{
    TRTFParaLook Look;
    Look.LeftIndent = Style.LeftIndent();
    Look.RightIndent = Style.RightIndent();
    Look.FirstIndent = Style.FirstIndent();
    Look.SpaceBefore = Style.SpaceBefore();
    Look.SpaceAfter = Style.SpaceAfter();
    Look.Alignment = Style.Alignment();
    Look.BackColor = Style.Background()->Color();
    const TDVBorder& Border = *Style.Border();
    Look.BorderStyle = Border.Style();
    Look.BorderWidth = Border.Width();
    Look.BorderInternalWidth = Border.InternalWidth();
    // RTF gives border colours as RGB values.
    Look.BorderColor = ColorToRGB(Border.Color());
    const TDVBooleanRect& Sides = *Border.VisibleBorders();
    Look.BorderSides = {Sides.Left(), Sides.Top(), Sides.Right(), Sides.Bottom()};
    // The look is normalized, so styles without a border give equal keys.
    return WithNormalBorder(Look);
}

// Line spacing is checked among the candidates.
TRTFParaLook ParaIndexKey(TRTFParaLook Look)
{
    // The look's colour is converted like LookOf converts a style's, so both compare as RGB.
    Look.BorderColor = ColorToRGB(Look.BorderColor);
    Look = WithNormalBorder(Look);
    // Line spacing is zeroed here and checked by LineSpacingCompatible.
    Look.LineSpacing = 0;
    return Look;
}

bool LineSpacingCompatible(const TParaInfo& Style, int32_t Percent)
{
    // A percent of 0 or less means 100.
    const int32_t Wanted = Percent > 0 ? Percent : 100;
    // A space-between style fits only when its gap is at most 1 and the wanted spacing is at most
    // 100.
    if (Style.LineSpacingType() == dvlsSpaceBetween)
        return Style.LineSpacing() <= 1 && Wanted <= 100;
    // Percent styles fit on equal values, or when both are below 100. Example: style 80 fits a
    // wanted 90, but style 150 does not fit 100.
    return Style.LineSpacing() == Wanted || (Style.LineSpacing() <= 99 && Wanted <= 99);
}

int64_t TextScore(const TFontInfo& Style, const TRTFTextLook& Look)
{
    int64_t Score = 0;
    // Exact charset, all caps, each of four font styles, "any style" and the shift sign are each
    // worth 50000; font name is worth 10000.
    if (SameText(Style.FontName(), Look.FontName))
        Score += 10000;
    if (Style.Charset() == Look.Charset)
        Score += 50000;
    else if (Style.Charset() == DEFAULT_CHARSET || Look.Charset == DEFAULT_CHARSET)
        Score += 12500;
    Score += RateIntSimilarity(Look.Size, Style.Size(), 10000);
    Score += RateColorSimilarity(Style.Color(), Look.Color, 3333, 3000);
    Score += RateColorSimilarity(Style.BackColor(), Look.BackColor, 10000, 50000);
    if (Style.StyleEx().Contains(dvfsAllCaps) == Look.AllCaps)
        Score += 50000;
    for (TFontStyle Font : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Style.Style().Contains(Font) == Look.Style.Contains(Font))
            Score += 50000;
    if (AnyFontStyle(Style.Style()) == AnyFontStyle(Look.Style))
        Score += 50000;
    // Equal scales give 300, and each percent of difference costs 3. Example: 100 against 90 gives
    // 270.
    Score += Round((1.0 - std::abs(Style.CharScale() - Look.CharScale) / 100.0) * 300);
    Score += RateIntSimilarity(Look.CharSpacing, Style.CharSpacing(), 10000);
    if (Sign(Style.VShift()) == Sign(Look.VShift))
        Score += 50000;
    // Overlined or all-caps styles get a quarter of their score, so another style usually wins.
    if (Style.StyleEx().Contains(dvfsOverline) || Style.StyleEx().Contains(dvfsAllCaps))
        Score /= 4;
    return Score;
}

int64_t LineSpacingScore(const TParaInfo& Style, int32_t Percent)
{
    // A look without line spacing neither helps nor hurts any style.
    if (Percent <= 0)
        return 0;
    if (Style.LineSpacingType() == dvlsSpaceBetween) {
        // A real space-between gap is a 20000 penalty.
        if (Style.LineSpacing() > 1)
            return -20000;
        return Percent <= 100 ? 5000 : 0;
    }
    // Percent styles below 100 are rated as 100.
    return RateIntSimilarity(Percent, std::max(Style.LineSpacing(), 100), 5000);
}

int64_t BorderScore(const TParaInfo& Style, const TRTFParaLook& Look)
{
    const TRTFParaLook Own = LookOf(Style);
    // For a look without a border, only borderless styles gain, by 20000.
    if (!HasBorder(Look))
        return HasBorder(Own) ? 0 : 20000;
    int64_t Score = 0;
    for (size_t Side = 0; Side < 4; ++Side) {
        const bool Theirs = Look.BorderSides[Side];
        // A side of the style counts only while its border style is not dvbNone.
        const bool Ours = Own.BorderSides[Side] && Own.BorderStyle != dvbNone;
        // Each side off on both gains 20000. A side on in both gains for similar widths and
        // colour, plus 6000 for the same style or 5000 otherwise. A side on only one side gains
        // nothing.
        if (!Theirs && !Ours)
            Score += 20000;
        else if (Theirs && Ours)
            Score += RateIntSimilarity(Look.BorderWidth, Own.BorderWidth, 1000) +
                     RateIntSimilarity(Look.BorderInternalWidth, Own.BorderInternalWidth, 1000) +
                     RateColorSimilarity(Own.BorderColor, Look.BorderColor, 3333, 3000) +
                     (Own.BorderStyle == Look.BorderStyle ? 6000 : 5000);
    }
    return Score;
}

int64_t ParaScore(const TParaInfo& Style, const TRTFParaLook& Look)
{
    int64_t Score = RateIntSimilarity(Look.RightIndent, Style.RightIndent(), 1000) +
                    RateIntSimilarity(Look.SpaceBefore, Style.SpaceBefore(), 1000) +
                    RateIntSimilarity(Look.SpaceAfter, Style.SpaceAfter(), 1000);
    // Left and first indents are not rated for list paragraphs.
    if (!Look.ListParagraph)
        Score += RateIntSimilarity(Look.LeftIndent, Style.LeftIndent(), 1000) +
                 RateIntSimilarity(Look.FirstIndent, Style.FirstIndent(), 1000);
    if (Style.Alignment() == Look.Alignment)
        Score += 50000;
    Score += RateColorSimilarity(Style.Background()->Color(), Look.BackColor, 10000, 50000);
    Score += LineSpacingScore(Style, Look.LineSpacing);
    Score += BorderScore(Style, Look);
    return Score;
}

// The choice both kinds of style share: the specified style, else the choice made for an equal look
// before, else (when adding as needed) an equal style or a new one while the sheet has room, else the
// closest style.
template <typename TLook, typename TCache, typename TEqual, typename TAdd, typename TClosest>
int32_t ChooseStyle(TDVReaderStyleMode Mode, int32_t Specified, int32_t SheetCount, const TLook& Look,
                    TCache& Cache, TEqual Equal, TAdd Add, TClosest Closest)
{
    // The specified style is returned unchecked and is never cached.
    if (Mode == dvrsUseSpecified)
        return Specified;
    // The cache is keyed by the whole look, so a repeated look skips every search.
    if (const auto Cached = Cache.find(Look); Cached != Cache.end())
        return Cached->second;
    int32_t StyleNo = -1;
    // Only AddIfNeeded looks for an equal style or adds one; other modes go straight to the
    // closest.
    if (Mode == dvrsAddIfNeeded) {
        StyleNo = Equal();
        // SheetCount is the count taken when ChooseStyle was called.
        if (StyleNo < 0 && SheetCount < MaxRTFReadStyles)
            StyleNo = Add();
    }
    if (StyleNo < 0)
        StyleNo = Closest();
    // The closest-style fallback is cached too.
    Cache.emplace(Look, StyleNo);
    return StyleNo;
}

// The first of Count styles with the highest score above 0 (ScoreOf answers nothing for a style that
// may not be chosen); style 0 when none scores above 0.
template <typename TScoreOf> int32_t BestScoring(int32_t Count, TScoreOf ScoreOf)
{
    int32_t Best = 0;
    int64_t BestScore = 0;
    // Ties keep the first style, and a score of 0 or less never wins. Example: scores none, 5, 5,
    // 3 give 1. Style 0 is the answer when nothing scores above 0, even if style 0 was excluded.
    for (int32_t i = 0; i < Count; ++i)
        if (const std::optional<int64_t> Score = ScoreOf(i); Score && *Score > BestScore) {
            BestScore = *Score;
            Best = i;
        }
    return Best;
}

} // namespace

size_t TRTFTextLookHash::operator()(const TRTFTextLook& Look) const
{
    // FontName is hashed as given; index keys are lowercased before they reach here.
    size_t Seed = std::hash<std::string>()(Look.FontName);
    for (int64_t Value :
         {int64_t{Look.Charset}, int64_t{Look.Size}, int64_t{Look.Color}, int64_t{Look.BackColor},
          int64_t{Look.Style.Mask()}, int64_t{Look.AllCaps}, int64_t{Look.CharScale},
          int64_t{Look.CharSpacing}, int64_t{Look.VShift}, int64_t{Look.Unicode}, int64_t{Look.Jump}})
        Seed = Mix(Seed, static_cast<size_t>(Value));
    return Seed;
}

size_t TRTFParaLookHash::operator()(const TRTFParaLook& Look) const
{
    size_t Seed = 0;
    // ListParagraph is not mixed in, so looks that differ only in it share a hash.
    for (int64_t Value :
         {int64_t{Look.LeftIndent}, int64_t{Look.RightIndent}, int64_t{Look.FirstIndent},
          int64_t{Look.SpaceBefore}, int64_t{Look.SpaceAfter}, int64_t{Look.Alignment},
          int64_t{Look.BackColor}, int64_t{Look.LineSpacing}, int64_t{Look.BorderStyle},
          int64_t{Look.BorderWidth}, int64_t{Look.BorderInternalWidth}, int64_t{Look.BorderColor},
          int64_t{Look.BorderSides[0]}, int64_t{Look.BorderSides[1]}, int64_t{Look.BorderSides[2]},
          int64_t{Look.BorderSides[3]}})
        Seed = Mix(Seed, static_cast<size_t>(Value));
    return Seed;
}

TRTFStyleMatcher::TRTFStyleMatcher(TDVStyle& Sheet, const TDVRTFReading& Settings, TStyleFilter Filter)
    : FSheet(Sheet), FTextMode(Settings.TextStyleMode), FParaMode(Settings.ParaStyleMode),
      FTextStyleNo(Settings.TextStyleNo()), FParaStyleNo(Settings.ParaStyleNo()),
      FUseHypertextStyles(Settings.UseHypertextStyles), FFilter(std::move(Filter))
{
}

bool TRTFStyleMatcher::HypertextAllowed(const TFontInfo& Style, bool Jump) const
{
    // A jump look takes only jump styles. A non-jump look takes non-jump styles, and jump styles
    // too when FUseHypertextStyles is set.
    return Jump ? Style.Jump() : (!Style.Jump() || FUseHypertextStyles);
}

// ----- Text styles -----

int32_t TRTFStyleMatcher::TextStyleFor(const TRTFTextLook& Look)
{
    return ChooseStyle(
        FTextMode, FTextStyleNo, FSheet.TextStyles()->Count(), Look, FTextCache,
        [&] { return EqualTextStyle(Look); }, [&] { return AddTextStyle(Look); },
        [&] { return ClosestTextStyle(Look); });
}

int32_t TRTFStyleMatcher::ClosestTextStyle(const TRTFTextLook& Look) const
{
    const TFontInfos& Styles = *FSheet.TextStyles();
    return BestScoring(Styles.Count(), [&](int32_t i) -> std::optional<int64_t> {
        const TFontInfo& Style = *Styles.Items(i);
        // Candidates must match the look's Unicode flag and the hypertext rule, and must be
        // allowed as text styles.
        if (Style.Unicode() != Look.Unicode || !HypertextAllowed(Style, Look.Jump) || !Allowed(false, i))
            return std::nullopt;
        return TextScore(Style, Look);
    });
}

void TRTFStyleMatcher::IndexTextStyle(int32_t StyleNo)
{
    const TFontInfo& Style = *FSheet.TextStyles()->Items(StyleNo);
    // Overlined text never comes from RTF.
    if (Style.StyleEx().Contains(dvfsOverline))
        return;
    FTextIndex[TextIndexKey(LookOf(Style))].push_back(StyleNo);
}

int32_t TRTFStyleMatcher::EqualTextStyle(const TRTFTextLook& Look)
{
    // The index covers the sheet as it is at the first call; AddTextStyle keeps it current
    // afterwards.
    if (!FTextIndexed) {
        for (int32_t i = 0; i < FSheet.TextStyles()->Count(); ++i)
            IndexTextStyle(i);
        FTextIndexed = true;
    }
    const auto Found = FTextIndex.find(TextIndexKey(Look));
    if (Found == FTextIndex.end())
        return -1;
    for (int32_t StyleNo : Found->second) {
        const TFontInfo& Style = *FSheet.TextStyles()->Items(StyleNo);
        // The charset may differ only when the style's charset is DEFAULT_CHARSET. A look with
        // DEFAULT_CHARSET needs the same charset in the style.
        if ((Style.Charset() == Look.Charset || Style.Charset() == DEFAULT_CHARSET) &&
            HypertextAllowed(Style, Look.Jump) && Allowed(false, StyleNo))
            return StyleNo;
    }
    return -1;
}

int32_t TRTFStyleMatcher::AddTextStyle(const TRTFTextLook& Look)
{
    // In ChooseStyle this runs after EqualTextStyle has built the index, so the new style enters
    // it once.
    TFontInfo& Style = *FSheet.TextStyles()->Add();
    Style.SetStandard(false);
    Style.SetJump(Look.Jump);
    Style.SetUnicode(Look.Unicode);
    Style.SetStyle(Look.Style);
    Style.SetSize(Look.Size);
    Style.SetColor(Look.Color);
    Style.SetBackColor(Look.BackColor);
    Style.SetFontName(Look.FontName);
    Style.SetCharset(Look.Charset);
    Style.SetCharScale(Look.CharScale);
    Style.SetCharSpacing(Look.CharSpacing);
    Style.SetVShift(Look.VShift);
    if (Look.AllCaps)
        Style.SetStyleEx(Style.StyleEx() + dvfsAllCaps);
    const int32_t StyleNo = FSheet.TextStyles()->Count() - 1;
    IndexTextStyle(StyleNo);
    ++FAddedTextStyles;
    return StyleNo;
}

// ----- Paragraph styles -----

int32_t TRTFStyleMatcher::ParaStyleFor(const TRTFParaLook& Look)
{
    return ChooseStyle(
        FParaMode, FParaStyleNo, FSheet.ParaStyles()->Count(), Look, FParaCache,
        [&] { return EqualParaStyle(Look); }, [&] { return AddParaStyle(Look); },
        [&] { return ClosestParaStyle(Look); });
}

int32_t TRTFStyleMatcher::ClosestParaStyle(const TRTFParaLook& Look) const
{
    const TParaInfos& Styles = *FSheet.ParaStyles();
    return BestScoring(Styles.Count(), [&](int32_t i) -> std::optional<int64_t> {
        // Paragraph candidates are filtered only by Allowed.
        if (!Allowed(true, i))
            return std::nullopt;
        return ParaScore(*Styles.Items(i), Look);
    });
}

void TRTFStyleMatcher::IndexParaStyle(int32_t StyleNo)
{
    FParaIndex[ParaIndexKey(LookOf(*FSheet.ParaStyles()->Items(StyleNo)))].push_back(StyleNo);
}

int32_t TRTFStyleMatcher::EqualParaStyle(const TRTFParaLook& Look)
{
    // The index is built here even when a list paragraph then bypasses it.
    if (!FParaIndexed) {
        for (int32_t i = 0; i < FSheet.ParaStyles()->Count(); ++i)
            IndexParaStyle(i);
        FParaIndexed = true;
    }
    // List paragraphs ignore the indents that the index key contains, so they are matched by a
    // scan.
    if (Look.ListParagraph)
        return EqualListParaStyle(Look);
    const auto Found = FParaIndex.find(ParaIndexKey(Look));
    if (Found == FParaIndex.end())
        return -1;
    for (int32_t StyleNo : Found->second)
        if (LineSpacingCompatible(*FSheet.ParaStyles()->Items(StyleNo), Look.LineSpacing) &&
            Allowed(true, StyleNo))
            return StyleNo;
    return -1;
}

// Few paragraphs are list paragraphs, and their looks are cached: a scan will do.
int32_t TRTFStyleMatcher::EqualListParaStyle(const TRTFParaLook& Look) const
{
    const TParaInfos& Styles = *FSheet.ParaStyles();
    for (int32_t i = 0; i < Styles.Count(); ++i) {
        const TParaInfo& Style = *Styles.Items(i);
        // The style's own left and first indents are copied in, so those two never differ.
        // ListParagraph is cleared because a style's key is built without it.
        TRTFParaLook Wanted = ParaIndexKey(Look);
        Wanted.ListParagraph = false;
        Wanted.LeftIndent = Style.LeftIndent();
        Wanted.FirstIndent = Style.FirstIndent();
        if (ParaIndexKey(LookOf(Style)) == Wanted && LineSpacingCompatible(Style, Look.LineSpacing) &&
            Allowed(true, i))
            return i;
    }
    return -1;
}

int32_t TRTFStyleMatcher::AddParaStyle(const TRTFParaLook& Look)
{
    TParaInfo& Style = *FSheet.ParaStyles()->Add();
    Style.SetStandard(false);
    Style.SetAlignment(Look.Alignment);
    Style.SetLeftIndent(Look.LeftIndent);
    Style.SetRightIndent(Look.RightIndent);
    Style.SetFirstIndent(Look.FirstIndent);
    Style.SetSpaceBefore(Look.SpaceBefore);
    Style.SetSpaceAfter(Look.SpaceAfter);
    // Without a line spacing in the look, the new style keeps its default spacing.
    if (Look.LineSpacing > 0) {
        Style.SetLineSpacingType(dvlsPercent);
        Style.SetLineSpacing(Look.LineSpacing);
    }
    Style.Background()->SetColor(Look.BackColor);
    // Border values are written only for a look that has a visible border.
    if (HasBorder(Look)) {
        TDVBorder& Border = *Style.Border();
        Border.SetStyle(Look.BorderStyle);
        Border.SetWidth(Look.BorderWidth);
        Border.SetInternalWidth(Look.BorderInternalWidth);
        Border.SetColor(Look.BorderColor);
        TDVBooleanRect& Sides = *Border.VisibleBorders();
        Sides.SetLeft(Look.BorderSides[0]);
        Sides.SetTop(Look.BorderSides[1]);
        Sides.SetRight(Look.BorderSides[2]);
        Sides.SetBottom(Look.BorderSides[3]);
    }
    const int32_t StyleNo = FSheet.ParaStyles()->Count() - 1;
    IndexParaStyle(StyleNo);
    ++FAddedParaStyles;
    return StyleNo;
}

int32_t TRTFStyleMatcher::DefaultParaStyle(TDVAlignment Alignment)
{
    if (FParaMode == dvrsUseSpecified)
        return FParaStyleNo;
    if (FParaMode == dvrsUseClosest)
        return 0;
    // Alignments are clamped to four cache slots.
    int32_t& Cached = FDefaultParaStyles[static_cast<size_t>(std::clamp(static_cast<int>(Alignment), 0, 3))];
    if (Cached >= 0)
        return Cached;
    TParaInfos& Styles = *FSheet.ParaStyles();
    const TParaInfo& First = *Styles.Items(0);
    // Style 0 is used when it has no indents and already has the alignment.
    if (Styles.Count() > 0 && First.LeftIndent() == 0 && First.RightIndent() == 0 &&
        First.FirstIndent() == 0 && First.Alignment() == Alignment)
        return Cached = 0;
    // Otherwise, a copy of style 0 with zero indents and the wanted alignment is searched for, and
    // added if missing while the sheet has room.
    TParaInfo Wanted(nullptr);
    Wanted.Assign(const_cast<TParaInfo*>(&First));
    Wanted.SetLeftIndent(0);
    Wanted.SetRightIndent(0);
    Wanted.SetFirstIndent(0);
    Wanted.SetAlignment(Alignment);
    int32_t StyleNo = Styles.FindMatchingStyle(0, Wanted, dvpiAll);
    if (StyleNo < 0 && Styles.Count() < MaxRTFReadStyles) {
        TParaInfo& Added = *Styles.Add();
        Added.Assign(&Wanted);
        Added.SetStandard(false);
        StyleNo = Styles.Count() - 1;
        // The new style is indexed only if the index exists; a later build would pick it up
        // anyway.
        if (FParaIndexed)
            IndexParaStyle(StyleNo);
        ++FAddedParaStyles;
    }
    // With no match and no room, style 0 is used and cached.
    return Cached = std::max(StyleNo, 0);
}
