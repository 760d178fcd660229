#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "richtext/core/CustomDVItemInfo.h"
#include "richtext/core/ListInfo.h"

class TDVMarkerItemInfo;

// The list markers of a document (its nested documents included) in document order; the host root
// document keeps it and numbering runs over it. The list does not own the markers.
class TDVMarkerList {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // EListError outside the list.
    TDVMarkerItemInfo* Items(int32_t Index) const;
    TDVMarkerItemInfo* operator[](int32_t Index) const { return Items(Index); }
    void Insert(int32_t Index, TDVMarkerItemInfo* Marker);
    void Delete(int32_t Index);
    // Puts Markers in place of the Count markers from Index on (a table's markers, listed at once).
    void ReplaceRange(int32_t Index, int32_t Count, const std::vector<TDVMarkerItemInfo*>& Markers);
    // Takes every one of Markers out; the index the first of them had, -1 when none was listed.
    int32_t RemoveAll(const std::vector<TDVMarkerItemInfo*>& Markers);
    // -1 at once for a marker not in the list; a listed one is looked for from the end, where markers
    // being read or typed are added.
    int32_t IndexOf(const TDVMarkerItemInfo* Marker) const;
    bool Contains(const TDVMarkerItemInfo* Marker) const { return FMembers.contains(Marker); }
    void Clear()
    {
        FItems.clear();
        FMembers.clear();
    }

private:
    std::vector<TDVMarkerItemInfo*> FItems;
    // How often each marker stands in FItems: asking whether a new marker is listed must not walk
    // the whole list, or a document of many list paragraphs takes time by the square of its size.
    std::unordered_map<const TDVMarkerItemInfo*, int32_t> FMembers;
};

// A list marker: the bullet, number, picture or image that starts a paragraph of a list. ListNo names
// a list style of the sheet, Level one of its levels (the last one when Level is beyond them); a
// marker without a list style or level has no level and shows nothing.
class TDVMarkerItemInfo : public TDVRectItemInfo {
    QVX_CLASS(TDVMarkerItemInfo, TDVRectItemInfo)
public:
    // Everything zero (DVF reading fills it): Counter 1, no cached list position.
    explicit TDVMarkerItemInfo(TCustomDVData* DVData);
    // CreateEx.
    TDVMarkerItemInfo(TCustomDVData* DVData, int32_t AListNo, int32_t ALevel, int32_t AStartFrom,
                      bool AReset);

    int32_t ListNo = 0;
    int32_t Level = 0;
    // The number the marker shows; set by numbering.
    int32_t Counter = 1;
    // The marker restarts numbering with StartFrom.
    bool Reset = false;
    int32_t StartFrom = 0;
    // The text shown, rebuilt by numbering.
    std::string MarkerText;

    // The list style and level used, or null (checked against the sheet).
    TDVListInfo* GetListInfo(TDVStyle* DVStyle) const;
    TDVListLevel* GetLevelInfo(TDVStyle* DVStyle) const;
    // The level index used: Level, or the last level when Level is beyond them; -1 without a level.
    int32_t GetLevelIndex(TDVStyle* DVStyle) const;
    // The marker's position in List, looked up again when the cached one no longer holds it; -1.
    int32_t GetIndexInList(const TDVMarkerList* List) const;
    // Computes the marker's size for Canvas (scaled from screen to device by sad): width, height,
    // descent and the overhang left of the marker position. RightToLeft mirrors the overhang.
    void CalcSize(TCanvas& Canvas, TDVStyle* DVStyle, const TDVScreenAndDevice& sad, bool RightToLeft);
    // The marker text followed by a blank, as plain text (two-byte for Unicode output).
    std::string GetPlainText(TDVStyle* DVStyle, bool Unicode) const;

    bool GetBoolProperty(TDVItemBoolProperty Code) const override;
    bool GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const override;
    void AssignProperties(const TCustomDVItemInfo& Source) override;
    void MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                         TDVIntegerList& UsedList) override;
    void UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                      const TDVIntegerList& ListMap) override;
    std::string AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text, const std::string& Path,
                       bool TextOnly, bool Unicode) override;
    int32_t GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) override;
    int32_t GetWidth(TDVStyle* DVStyle) const override { return FWidth; }
    int32_t GetHeight(TDVStyle* DVStyle) const override { return FHeight; }
    int32_t GetLeftOverhang() const override { return FOverhang; }
    int32_t GetDescent() const override { return FDescent; }
    int32_t GetImageWidth(TDVStyle* DVStyle) const override { return FWidth; }
    int32_t GetImageHeight(TDVStyle* DVStyle) const override { return FHeight; }
    // The marker sizes itself; HShift is its negative overhang.
    void AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag, TCanvas& Canvas,
                          const TDVScreenAndDevice& sad, TCustomDVData* DVData, int32_t& HShift,
                          bool& Changed) override;
    void Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State, TDVStyle& DVStyle,
               TCustomDVData* DVData) override;
    void Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview, const TDVScreenAndDevice& sad,
               TDVStyle& DVStyle, TCustomDVData* DVData) override;
    bool PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex, TDVDrawLineInfo* PrintInfo,
                       TCustomDVData* DVData) override;
    // Leaves the marker list for the undo list, and comes back into it.
    void MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData) override;
    void AttachMainData(int32_t ItemNo, TCustomDVData* DVData) override;
    // RTF and HTML forms.
    void SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData, int32_t ItemNo) override;
    void SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                    int32_t ItemNo) override;
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts, TCustomDVData* DVData) override;

private:
    friend void RenumberMarkers(TDVMarkerList& List, int32_t StartIndex, TDVStyle& DVStyle);

    // Draws the marker at (X, Y) with its size scaled by sad.
    void DrawMarker(TCanvas& Canvas, int32_t X, int32_t Y, TDVStyle& DVStyle, const TDVScreenAndDevice& sad);

    mutable int32_t FIndexInList = -1;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FDescent = 0;
    int32_t FOverhang = 0;
};

// A counter in a number type: decimal, alpha ("a" ... "z", "aa" ...; empty below 1), roman ("?" below
// 1, decimal above 3 999), image-list counter as decimal; empty for other types.
std::string ListNumberText(int32_t Value, TDVListType ListType);

// Numbers the markers of the list of marker StartIndex from there to the end of List and rebuilds
// their texts.
void RenumberMarkers(TDVMarkerList& List, int32_t StartIndex, TDVStyle& DVStyle);
