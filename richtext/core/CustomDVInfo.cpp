/*
 * Holds the shared part of style sheet entries (base style number, name, standard flag) and their
 * collection, and merges one collection's styles into another. MergeStyles walks the source styles
 * and, by mode, reuses an equal style, points at the most similar one or appends a copy, recording
 * each choice in Map. Styles appended along the way still carry source indices in their base style
 * and style reference, so a second pass renumbers them through the finished Map.
 */
#include "richtext/core/CustomDVInfo.h"

#include <functional>

#include "platform/base/StringList.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"

// ----- TCustomDVInfo -----

TCustomDVInfo::TCustomDVInfo(TCollection* Collection) : TCollectionItem(Collection) {}

// Only the three fields held at this level are copied here; any other source falls back to the
// collection item's Assign.
void TCustomDVInfo::Assign(TPersistent* Source)
{
    if (auto* info = dynamic_cast<TCustomDVInfo*>(Source)) {
        FBaseStyleNo = info->FBaseStyleNo;
        FStyleName = info->FStyleName;
        FStandard = info->FStandard;
        return;
    }
    TCollectionItem::Assign(Source);
}

// Other's reference goes through Map before being compared: if Other refers to style 2 and Map[2]
// is 5, the two match only when this style refers to 5.
bool TCustomDVInfo::SameAsMapped(const TCustomDVInfo& Other, const TDVIntegerList& Map) const
{
    if (!SameAs(Other, true))
        return false;
    const int32_t reference = Other.StyleReference();
    // A reference the map does not reach yet cannot be told apart, so it does not decide.
    if (reference < 0 || reference >= Map.Count())
        return true;
    return Map[reference] == StyleReference();
}

// BaseStyleNo defaults to -1 (no base style) and Standard defaults to true.
void TCustomDVInfo::DeclareProperties(TProperties<TCustomDVInfo>& P)
{
    P.Integer("BaseStyleNo", &TCustomDVInfo::BaseStyleNo, &TCustomDVInfo::SetBaseStyleNo).Default(-1);
    P.String("StyleName", &TCustomDVInfo::StyleName, &TCustomDVInfo::SetStyleName);
    P.Boolean("Standard", &TCustomDVInfo::Standard, &TCustomDVInfo::SetStandard).Default(true);
}

// ----- TCustomDVInfos -----

TCustomDVInfos::TCustomDVInfos(TClass ItemClass, TDVStyle* Owner)
    : TCollection(ItemClass, Owner), FStyle(Owner)
{
}

void TCustomDVInfos::AssignToStrings(TStrings& Dest) const
{
    // The clear and the adds are bracketed so the list updates once, leaving one name per style in
    // collection order.
    Dest.BeginUpdate();
    Dest.Clear();
    for (int32_t i = 0; i < Count(); ++i)
        Dest.Add(Infos(i)->StyleName());
    Dest.EndUpdate();
}

namespace {

using TInfoFilter = std::function<bool(const TCustomDVInfo& Candidate)>;

// The Target style Source rates highest among those the filter lets through; ties keep the first.
int32_t MostSimilarStyle(const TCustomDVInfos& Target, const TCustomDVInfo& Source, const TInfoFilter& Filter)
{
    int32_t best = -1;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < Target.Count(); ++i) {
        const TCustomDVInfo& candidate = *Target.Infos(i);
        if (Filter && !Filter(candidate))
            continue;
        const int32_t score = Source.RateSimilarity(candidate);
        // With best still -1, the first candidate the filter admits is taken whatever its score,
        // so any admitted style can win. The strict > keeps the earlier of equal scores.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int32_t MapStyle(const TCustomDVInfos& Target, const TCustomDVInfo& Source)
{
    // Hypertext and two-byte text keep their kind when the sheet has a style of it.
    if (auto* font = dynamic_cast<const TFontInfo*>(&Source)) {
        const auto sameJump = [font](const TCustomDVInfo& C) {
            return static_cast<const TFontInfo&>(C).Jump() == font->Jump();
        };
        const auto sameUnicode = [font](const TCustomDVInfo& C) {
            return static_cast<const TFontInfo&>(C).Unicode() == font->Unicode();
        };
        // The filters are tried from strictest to loosest: same jump and same Unicode kind, then
        // jump only, then Unicode only. The first filter that admits any style decides, and
        // otherwise the whole sheet is rated.
        for (const TInfoFilter& filter :
             {TInfoFilter([&](const TCustomDVInfo& C) { return sameJump(C) && sameUnicode(C); }),
              TInfoFilter(sameJump), TInfoFilter(sameUnicode)}) {
            const int32_t found = MostSimilarStyle(Target, Source, filter);
            if (found >= 0)
                return found;
        }
    }
    return MostSimilarStyle(Target, Source, nullptr);
}

int32_t AppendCopy(TCustomDVInfos& Target, const TCustomDVInfo& Source)
{
    // Adding through TCollection::Add makes the new item of the collection's item class. It then
    // takes Source's properties and reports its index in Target.
    TCollectionItem* copy = Target.TCollection::Add();
    copy->Assign(const_cast<TCustomDVInfo*>(&Source));
    return copy->Index();
}

// Merge mode: an equal style is reused, else the style is appended. Numbered lists of the loaded
// document each take a list of their own.
int32_t MergeStyle(TCustomDVInfos& Target, const TCustomDVInfo& Source, int32_t SourceIndex,
                   const TDVIntegerList& Map, TDVIntegerList& TakenLists)
{
    const bool isList = dynamic_cast<const TDVListInfo*>(&Source) != nullptr;
    const auto qualifies = [&](int32_t Index) {
        return Target.Infos(Index)->SameAsMapped(Source, Map) && !(isList && TakenLists.IndexOf(Index) >= 0);
    };
    int32_t result = -1;
    // The same index is tried first, so a sheet merged into an equal sheet maps each style to
    // itself. Failing that, the lowest qualifying index is used.
    if (SourceIndex < Target.Count() && qualifies(SourceIndex)) {
        result = SourceIndex;
    } else {
        for (int32_t i = 0; i < Target.Count() && result < 0; ++i)
            if (qualifies(i))
                result = i;
    }
    if (result < 0)
        result = AppendCopy(Target, Source);
    // A numbered list claims its target index, so no later source list can reuse it, even one that
    // was just appended.
    if (isList && static_cast<const TDVListInfo&>(Source).HasNumbering())
        TakenLists.Add(result);
    return result;
}

// Negative references (none) pass through unchanged; a reference past the map's end becomes -1.
int32_t Renumbered(int32_t Reference, const TDVIntegerList& Map)
{
    if (Reference < 0)
        return Reference;
    return Reference < Map.Count() ? Map[Reference] : -1;
}

} // namespace

void TCustomDVInfos::MergeStyles(TCustomDVInfos& Target, const TCustomDVInfos& Source, TDVStyleMergeMode Mode,
                                 TDVIntegerList& Map)
{
    Map.Clear();
    const int32_t oldCount = Target.Count();
    TDVIntegerList takenLists;
    // Counted once: a collection merged into itself grows while it is walked.
    const int32_t sourceCount = Source.Count();
    for (int32_t i = 0; i < sourceCount; ++i) {
        const TCustomDVInfo& style = *Source.Infos(i);
        switch (Mode) {
        case dvsmMerge:
            Map.Add(MergeStyle(Target, style, i, Map, takenLists));
            break;
        case dvsmMap:
            Map.Add(MapStyle(Target, style));
            break;
        case dvsmAdd:
            Map.Add(AppendCopy(Target, style));
            break;
        }
    }
    // Only styles appended here are touched; they become non-standard. For example, a copy with
    // BaseStyleNo 3 where Map[3] is 7 gets 7.
    for (int32_t i = oldCount; i < Target.Count(); ++i) {
        TCustomDVInfo& appended = *Target.Infos(i);
        appended.SetStandard(false);
        appended.SetBaseStyleNo(Renumbered(appended.BaseStyleNo(), Map));
        appended.SetStyleReference(Renumbered(appended.StyleReference(), Map));
    }
}
