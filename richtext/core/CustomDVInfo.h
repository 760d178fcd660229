#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Collection.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/DVList.h"

class TDVStyle;
class TStrings;

// The base of text, paragraph and list styles: what every style has besides its own properties,
// and the comparisons through which styles of another document are mapped onto a sheet's.
class TCustomDVInfo : public TCollectionItem {
    QVX_CLASS(TCustomDVInfo, TCollectionItem)
public:
    explicit TCustomDVInfo(TCollection* Collection);

    // The style this one is derived from; -1 none.
    int32_t BaseStyleNo() const { return FBaseStyleNo; }
    void SetBaseStyleNo(int32_t Value) { FBaseStyleNo = Value; }
    const std::string& StyleName() const { return FStyleName; }
    void SetStyleName(const std::string& Value) { FStyleName = Value; }
    bool Standard() const { return FStandard; }
    void SetStandard(bool Value) { FStandard = Value; }

    // Copies the three base fields from another style.
    void Assign(TPersistent* Source) override;

    // Equal in every property that describes the look (never StyleName, BaseStyleNo, Standard);
    // references to other styles (NextStyleNo, NextParaNo) only unless IgnoreReferences.
    virtual bool SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const = 0;
    // The comparison of a merge: this is the sheet's style, Other a loaded one, Map the sheet index
    // of each loaded style mapped so far. Equal when SameAs ignoring references and Other's reference
    // r is below 0, beyond the map, or maps to this style's own reference. Changes neither style.
    bool SameAsMapped(const TCustomDVInfo& Other, const TDVIntegerList& Map) const;
    // Larger is more alike.
    virtual int32_t RateSimilarity(const TCustomDVInfo& Other) const = 0;

    // The style reference that a merge renumbers besides BaseStyleNo (NextStyleNo of text styles,
    // NextParaNo of paragraph styles); -1 for kinds without one.
    virtual int32_t StyleReference() const { return -1; }
    virtual void SetStyleReference(int32_t Value) {}

    static void DeclareProperties(TProperties<TCustomDVInfo>& P);

protected:
    std::string GetDisplayName() override { return FStyleName; }

private:
    int32_t FBaseStyleNo = -1;
    std::string FStyleName;
    bool FStandard = true;
};

// The base of the three style collections: knows the sheet that owns it.
class TCustomDVInfos : public TCollection {
    QVX_CLASS(TCustomDVInfos, TCollection)
public:
    TCustomDVInfos(TClass ItemClass, TDVStyle* Owner);

    TDVStyle* Style() const { return FStyle; }
    TCustomDVInfo* Infos(int32_t Index) const
    {
        return static_cast<TCustomDVInfo*>(TCollection::Items(Index));
    }

    // Joins the styles of Source into Target and fills Map with one Target index per Source style
    // (-1 for none): merge reuses equal styles and appends the others, map picks the most similar
    // existing style and never adds, add appends every style. Appended styles are not Standard and
    // their references are renumbered through the map (-1 when outside it).
    static void MergeStyles(TCustomDVInfos& Target, const TCustomDVInfos& Source, TDVStyleMergeMode Mode,
                            TDVIntegerList& Map);

    // Fills the string list with the style names, one per style.
    void AssignToStrings(TStrings& Dest) const;

private:
    TDVStyle* FStyle;
};
