#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "richtext/core/CustomDVInfo.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/DVGraphics.h"

class TCanvas;
class TDVStyle;

enum TDVLineSpacingType { dvlsPercent, dvlsSpaceBetween };
enum TDVAlignment { dvaLeft, dvaRight, dvaCenter, dvaJustify };
enum TDVParaOption { dvpaoNoWrap, dvpaoReadOnly, dvpaoStyleProtect, dvpaoDoNotWantReturns };
using TDVParaOptions = TEnumSet<TDVParaOption>;
enum TDVBorderStyle { dvbNone, dvbSingle, dvbDouble, dvbTriple, dvbThickInside, dvbThickOutside };

inline const TEnumNames<TDVLineSpacingType> DVLineSpacingTypeNames{"TDVLineSpacingType",
                                                                   {"dvlsPercent", "dvlsSpaceBetween"}};
inline const TEnumNames<TDVAlignment> DVAlignmentNames{"TDVAlignment",
                                                       {"dvaLeft", "dvaRight", "dvaCenter", "dvaJustify"}};
inline const TEnumNames<TDVParaOption> DVParaOptionNames{
    "TDVParaOption", {"dvpaoNoWrap", "dvpaoReadOnly", "dvpaoStyleProtect", "dvpaoDoNotWantReturns"}};
inline const TEnumNames<TDVBorderStyle> DVBorderStyleNames{
    "TDVBorderStyle",
    {"dvbNone", "dvbSingle", "dvbDouble", "dvbTriple", "dvbThickInside", "dvbThickOutside"}};

// The properties EqualExcept can leave out of a comparison of paragraph styles.
using TDVParaInfoProperties = uint32_t;
inline constexpr TDVParaInfoProperties dvpiFirstIndent = 0x1;
inline constexpr TDVParaInfoProperties dvpiLeftIndent = 0x2;
inline constexpr TDVParaInfoProperties dvpiRightIndent = 0x4;
inline constexpr TDVParaInfoProperties dvpiSpaceBefore = 0x8;
inline constexpr TDVParaInfoProperties dvpiSpaceAfter = 0x10;
inline constexpr TDVParaInfoProperties dvpiAlignment = 0x20;
inline constexpr TDVParaInfoProperties dvpiNextParaNo = 0x40;
inline constexpr TDVParaInfoProperties dvpiLineSpacing = 0x80;
inline constexpr TDVParaInfoProperties dvpiLineSpacingType = 0x100;
inline constexpr TDVParaInfoProperties dvpiBackgroundColor = 0x200;
inline constexpr TDVParaInfoProperties dvpiBackgroundOffsetLeft = 0x400;
inline constexpr TDVParaInfoProperties dvpiBackgroundOffsetTop = 0x800;
inline constexpr TDVParaInfoProperties dvpiBackgroundOffsetRight = 0x1000;
inline constexpr TDVParaInfoProperties dvpiBackgroundOffsetBottom = 0x2000;
inline constexpr TDVParaInfoProperties dvpiBorderColor = 0x4000;
inline constexpr TDVParaInfoProperties dvpiBorderStyle = 0x8000;
inline constexpr TDVParaInfoProperties dvpiBorderWidth = 0x10000;
inline constexpr TDVParaInfoProperties dvpiBorderInternalWidth = 0x20000;
inline constexpr TDVParaInfoProperties dvpiBorderOffsetLeft = 0x40000;
inline constexpr TDVParaInfoProperties dvpiBorderOffsetTop = 0x80000;
inline constexpr TDVParaInfoProperties dvpiBorderOffsetRight = 0x100000;
inline constexpr TDVParaInfoProperties dvpiBorderOffsetBottom = 0x200000;
inline constexpr TDVParaInfoProperties dvpiBorderVisibleLeft = 0x400000;
inline constexpr TDVParaInfoProperties dvpiBorderVisibleTop = 0x800000;
inline constexpr TDVParaInfoProperties dvpiBorderVisibleRight = 0x1000000;
inline constexpr TDVParaInfoProperties dvpiBorderVisibleBottom = 0x2000000;
inline constexpr TDVParaInfoProperties dvpiNoWrap = 0x4000000;
inline constexpr TDVParaInfoProperties dvpiReadOnly = 0x8000000;
inline constexpr TDVParaInfoProperties dvpiStyleProtect = 0x10000000;
inline constexpr TDVParaInfoProperties dvpiDoNotWantReturns = 0x20000000;
inline constexpr TDVParaInfoProperties dvpiBiDiMode = 0x40000000;
inline constexpr TDVParaInfoProperties dvpiAll = 0x7FFFFFFF;

// Four integers, one per side (distances in screen pixels).
class TDVRect : public TPersistent {
    QVX_CLASS(TDVRect, TPersistent)
public:
    TDVRect() = default;

    int32_t Left() const { return FLeft; }
    void SetLeft(int32_t Value) { FLeft = Value; }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t Value) { FTop = Value; }
    int32_t Right() const { return FRight; }
    void SetRight(int32_t Value) { FRight = Value; }
    int32_t Bottom() const { return FBottom; }
    void SetBottom(int32_t Value) { FBottom = Value; }
    void SetAll(int32_t Value);

    void Assign(TPersistent* Source) override;
    bool IsEqual(const TDVRect& Other) const;
    // Grows Rect outwards by the four values, scaled to the device when ScaleInfo is given.
    void InflateRect(TRect& Rect, const TDVScreenAndDevice* ScaleInfo = nullptr) const;

    static void DeclareProperties(TProperties<TDVRect>& P);

private:
    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FRight = 0;
    int32_t FBottom = 0;
};

// Four flags, one per side, made with one value for all four; a side is streamed only when it
// differs from that value.
class TDVBooleanRect : public TPersistent {
    QVX_CLASS(TDVBooleanRect, TPersistent)
public:
    explicit TDVBooleanRect(bool Value = false);

    bool Left() const { return FLeft; }
    void SetLeft(bool Value) { FLeft = Value; }
    bool Top() const { return FTop; }
    void SetTop(bool Value) { FTop = Value; }
    bool Right() const { return FRight; }
    void SetRight(bool Value) { FRight = Value; }
    bool Bottom() const { return FBottom; }
    void SetBottom(bool Value) { FBottom = Value; }
    void SetAll(bool Value);

    void Assign(TPersistent* Source) override;
    bool IsEqual(const TDVBooleanRect& Other) const;

    static void DeclareProperties(TProperties<TDVBooleanRect>& P);

private:
    bool FDefault;
    bool FLeft;
    bool FTop;
    bool FRight;
    bool FBottom;
};

// The frame of a paragraph.
class TDVBorder : public TPersistent {
    QVX_CLASS(TDVBorder, TPersistent)
public:
    TDVBorder();
    ~TDVBorder() override;

    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value) { FWidth = Value; }
    // The gap between the lines of a border of several lines.
    int32_t InternalWidth() const { return FInternalWidth; }
    void SetInternalWidth(int32_t Value) { FInternalWidth = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TDVBorderStyle Style() const { return FStyle; }
    void SetStyle(TDVBorderStyle Value) { FStyle = Value; }
    TDVBooleanRect* VisibleBorders() const { return FVisibleBorders.get(); }
    void SetVisibleBorders(TDVBooleanRect* Value);
    // How far outside the text rectangle the border lies, per side.
    TDVRect* BorderOffsets() const { return FBorderOffsets.get(); }
    void SetBorderOffsets(TDVRect* Value);

    void Assign(TPersistent* Source) override;
    bool IsEqual(const TDVBorder& Other) const;
    // The width of all lines and gaps: none 0, single Width, double 2 Width + InternalWidth, triple
    // 3 Width + 2 InternalWidth, thick 3 Width + InternalWidth.
    int32_t GetTotalWidth() const;
    // Whether the side is drawn (the style is not dvbNone and the side is visible); Side is one of
    // BF_LEFT, BF_TOP, BF_RIGHT, BF_BOTTOM.
    bool IsSideDrawn(uint32_t Side) const;
    // Draws the border around Rect (grown by BorderOffsets first), scaled from screen to device when
    // ScaleInfo is given.
    void Draw(const TRect& Rect, TCanvas& Canvas, const TDVScreenAndDevice* ScaleInfo = nullptr) const;

    static void DeclareProperties(TProperties<TDVBorder>& P);

private:
    int32_t FWidth = 1;
    int32_t FInternalWidth = 1;
    TColor FColor = clWindowText;
    TDVBorderStyle FStyle = dvbNone;
    std::unique_ptr<TDVBooleanRect> FVisibleBorders;
    std::unique_ptr<TDVRect> FBorderOffsets;
};

// The coloured rectangle behind a paragraph.
class TDVBackgroundRect : public TPersistent {
    QVX_CLASS(TDVBackgroundRect, TPersistent)
public:
    TDVBackgroundRect();
    ~TDVBackgroundRect() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // How far the rectangle extends beyond the text rectangle, per side.
    TDVRect* BorderOffsets() const { return FBorderOffsets.get(); }
    void SetBorderOffsets(TDVRect* Value);

    void Assign(TPersistent* Source) override;
    bool IsEqual(const TDVBackgroundRect& Other) const;
    // Grows Rect by the offsets (scaled to the device when ScaleInfo is given).
    void PrepareDraw(TRect& Rect, const TDVScreenAndDevice* ScaleInfo = nullptr) const;
    // Fills Rect, one pixel wider to the right and bottom; nothing for clNone.
    void Draw(const TRect& Rect, TCanvas& Canvas) const;

    static void DeclareProperties(TProperties<TDVBackgroundRect>& P);

private:
    TColor FColor = clNone;
    std::unique_ptr<TDVRect> FBorderOffsets;
};

// A paragraph style.
class TParaInfo : public TCustomDVInfo {
    QVX_CLASS(TParaInfo, TCustomDVInfo)
public:
    explicit TParaInfo(TCollection* Collection);
    ~TParaInfo() override;

    int32_t FirstIndent() const { return FFirstIndent; }
    void SetFirstIndent(int32_t Value) { FFirstIndent = Value; }
    int32_t LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int32_t Value) { FLeftIndent = Value; }
    int32_t RightIndent() const { return FRightIndent; }
    void SetRightIndent(int32_t Value) { FRightIndent = Value; }
    int32_t SpaceBefore() const { return FSpaceBefore; }
    void SetSpaceBefore(int32_t Value) { FSpaceBefore = Value; }
    int32_t SpaceAfter() const { return FSpaceAfter; }
    void SetSpaceAfter(int32_t Value) { FSpaceAfter = Value; }
    int32_t LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(int32_t Value) { FLineSpacing = Value; }
    TDVLineSpacingType LineSpacingType() const { return FLineSpacingType; }
    void SetLineSpacingType(TDVLineSpacingType Value) { FLineSpacingType = Value; }
    TDVAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TDVAlignment Value) { FAlignment = Value; }
    TDVBorder* Border() const { return FBorder.get(); }
    // Copies Value into the owned border.
    void SetBorder(TDVBorder* Value);
    int32_t NextParaNo() const { return FNextParaNo; }
    void SetNextParaNo(int32_t Value) { FNextParaNo = Value; }
    TDVBackgroundRect* Background() const { return FBackground.get(); }
    // Copies Value into the owned background.
    void SetBackground(TDVBackgroundRect* Value);
    TDVParaOptions Options() const { return FOptions; }
    void SetOptions(TDVParaOptions Value) { FOptions = Value; }
    TDVBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TDVBiDiMode Value) { FBiDiMode = Value; }

    // Percent above 100, or pixels between lines above 0.
    bool ExtraLineSpacing() const;

    void Assign(TPersistent* Source) override;

    bool SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const override;
    int32_t RateSimilarity(const TCustomDVInfo& Other) const override;
    // Equal in every property outside IgnoreSet (dvpi... bits).
    bool EqualExcept(const TParaInfo& Other, TDVParaInfoProperties IgnoreSet) const;

    int32_t StyleReference() const override { return FNextParaNo; }
    void SetStyleReference(int32_t Value) override { FNextParaNo = Value; }

    static void DeclareProperties(TProperties<TParaInfo>& P);

private:
    int32_t FFirstIndent = 0;
    int32_t FLeftIndent = 0;
    int32_t FRightIndent = 0;
    int32_t FSpaceBefore = 0;
    int32_t FSpaceAfter = 0;
    int32_t FLineSpacing = 100;
    TDVLineSpacingType FLineSpacingType = dvlsPercent;
    TDVAlignment FAlignment = dvaLeft;
    std::unique_ptr<TDVBorder> FBorder;
    int32_t FNextParaNo = -1;
    std::unique_ptr<TDVBackgroundRect> FBackground;
    TDVParaOptions FOptions;
    TDVBiDiMode FBiDiMode = dvbdUnspecified;
};

// The paragraph styles of a sheet.
class TParaInfos : public TCustomDVInfos {
    QVX_CLASS(TParaInfos, TCustomDVInfos)
public:
    explicit TParaInfos(TDVStyle* Owner = nullptr);
    ~TParaInfos() override;

    // The style at Index; outside the collection the fallback style (red border, 1-pixel indents).
    TParaInfo* Items(int32_t Index) const;
    TParaInfo* Add() { return static_cast<TParaInfo*>(TCollection::Add()); }

    // StyleNo when that style equals Style in every property of CompareSet (dvpi... bits), else the
    // first other such style, else -1.
    int32_t FindMatchingStyle(int32_t StyleNo, const TParaInfo& Style,
                              TDVParaInfoProperties CompareSet) const;

private:
    TParaInfo* Fallback() const;

    mutable std::unique_ptr<TParaInfo> FFallback;
};
