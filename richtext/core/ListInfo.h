#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/GraphicsObjects.h"
#include "richtext/core/CustomDVInfo.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/HTMLUtils.h"

class TCanvas;
class TCustomImageList;
class TPicture;
class TStream;
class TDVListInfo;

enum TDVListType {
    dvlstBullet,
    dvlstPicture,
    dvlstImageList,
    dvlstDecimal,
    dvlstLowerAlpha,
    dvlstUpperAlpha,
    dvlstLowerRoman,
    dvlstUpperRoman,
    dvlstImageListCounter,
    dvlstUnicodeBullet
};
enum TDVMarkerAlignment { dvmaLeft, dvmaRight, dvmaCenter };
enum TDVListLevelOption { dvloContinuous, dvloLevelReset, dvloLegalStyleNumbering };
using TDVListLevelOptions = TEnumSet<TDVListLevelOption>;

inline const TEnumNames<TDVListType> DVListTypeNames{
    "TDVListType",
    {"dvlstBullet", "dvlstPicture", "dvlstImageList", "dvlstDecimal", "dvlstLowerAlpha", "dvlstUpperAlpha",
     "dvlstLowerRoman", "dvlstUpperRoman", "dvlstImageListCounter", "dvlstUnicodeBullet"}};
inline const TEnumNames<TDVMarkerAlignment> DVMarkerAlignmentNames{"TDVMarkerAlignment",
                                                                   {"dvmaLeft", "dvmaRight", "dvmaCenter"}};
inline const TEnumNames<TDVListLevelOption> DVListLevelOptionNames{
    "TDVListLevelOption", {"dvloContinuous", "dvloLevelReset", "dvloLegalStyleNumbering"}};

// A list style holds at most this many levels.
inline constexpr int32_t MaxListLevelCount = 64;

// What the control that owns a sheet offers to list levels read from a stream: the image list
// with a tag. A sheet whose owner implements it reads and writes the levels' "ILTag".
class TDVImageListSource {
public:
    virtual ~TDVImageListSource() = default;
    // nullptr when the control has none with that tag.
    virtual TCustomImageList* DVFImageListNeeded(int32_t ImageListTag) = 0;
};

// The font of a list marker: Arial 8 unless set otherwise.
class TDVMarkerFont : public TFont {
    QVX_CLASS(TDVMarkerFont, TFont)
public:
    TDVMarkerFont();

    // Size 8, window-text colour, default charset, no style and the name Arial (any case).
    bool IsDefault() const;
    // Height, style, colour, charset and name (any case) agree.
    bool IsSameAs(const TDVMarkerFont& Other) const;

    static void DeclareProperties(TProperties<TDVMarkerFont>& P);
};

class TDVImageListLink;

// One level of a list style: the marker type, its text or picture, indents and numbering.
class TDVListLevel : public TCollectionItem {
    QVX_CLASS(TDVListLevel, TCollectionItem)
public:
    explicit TDVListLevel(TCollection* Collection);
    ~TDVListLevel() override;

    TDVListType ListType() const { return FListType; }
    void SetListType(TDVListType Value) { FListType = Value; }
    // Made on first use; HasPictureObject tells without making one.
    TPicture* Picture();
    const TPicture* PictureIfAny() const { return FPicture.get(); }
    // An empty picture or nullptr frees the level's picture; else the level keeps a transparent copy.
    void SetPicture(TPicture* Value);
    // Not owned; dropped when the image list is freed.
    TCustomImageList* ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value) { FImageIndex = Value; }
    // 8-bit marker text or number format ("%0:s." ...); by default the middle dot.
    const std::string& FormatString() const { return FFormatString; }
    void SetFormatString(const std::string& Value) { FFormatString = Value; }
    // The text of a Unicode bullet.
    const std::u16string& FormatStringW() const { return FFormatStringW; }
    void SetFormatStringW(const std::u16string& Value) { FFormatStringW = Value; }
    int32_t LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int32_t Value) { FLeftIndent = Value; }
    int32_t FirstIndent() const { return FFirstIndent; }
    void SetFirstIndent(int32_t Value) { FFirstIndent = Value; }
    int32_t MarkerIndent() const { return FMarkerIndent; }
    void SetMarkerIndent(int32_t Value) { FMarkerIndent = Value; }
    TDVMarkerAlignment MarkerAlignment() const { return FMarkerAlignment; }
    void SetMarkerAlignment(TDVMarkerAlignment Value) { FMarkerAlignment = Value; }
    // Made on first use; FontIfAny tells without making one.
    TDVMarkerFont* Font();
    const TDVMarkerFont* FontIfAny() const { return FFont.get(); }
    // nullptr frees the font; else copied.
    void SetFont(TDVMarkerFont* Value);
    TDVListLevelOptions Options() const { return FOptions; }
    void SetOptions(TDVListLevelOptions Value) { FOptions = Value; }
    int32_t StartFrom() const { return FStartFrom; }
    void SetStartFrom(int32_t Value) { FStartFrom = Value; }

    // The level holds a picture with a graphic.
    bool HasPicture() const;
    // Bullet, the five numbered text types, Unicode bullet.
    bool HasTextMarker() const;
    // Decimal, alpha, roman, image-list counter.
    bool HasNumbering() const;
    // Decimal, alpha, roman.
    bool HasTextNumbering() const;

    // Puts the marker font (Arial 8 without one) on the canvas, its height from PixelsPerInch when
    // that is above 0; then no extra character spacing, left alignment and a clear brush.
    void ApplyMarkerFont(TCanvas& Canvas, int32_t PixelsPerInch) const;
    // The marker font as the HTML and CSS writers read it.
    TDVFontAttributes MarkerFontAttributes() const;

    void Assign(TPersistent* Source) override;
    bool SameAs(const TDVListLevel& Other) const;
    int32_t RateSimilarity(const TDVListLevel& Other) const;

    // "<OL ...>" or "<UL ...>" opening this level in HTML, with the CSS style attribute when UseCSS.
    void WriteHTMLOpenTag(TStream& Stream, bool UseCSS) const;
    void WriteHTMLCloseTag(TStream& Stream) const;

    static void DeclareProperties(TProperties<TDVListLevel>& P);

protected:
    std::string GetDisplayName() override;
    // "ILTag", "FormatStringWCode", "FormatStringCode".
    void DefineProperties(TFiler& Filer) override;

private:
    friend class TDVImageListLink;
    TDVImageListSource* ImageListSource() const;

    TDVListType FListType = dvlstBullet;
    std::unique_ptr<TPicture> FPicture;
    TCustomImageList* FImageList = nullptr;
    std::unique_ptr<TDVImageListLink> FImageListLink;
    int32_t FImageIndex = 0;
    std::string FFormatString;
    std::u16string FFormatStringW;
    int32_t FLeftIndent = 0;
    int32_t FFirstIndent = 10;
    int32_t FMarkerIndent = 0;
    TDVMarkerAlignment FMarkerAlignment = dvmaLeft;
    std::unique_ptr<TDVMarkerFont> FFont;
    TDVListLevelOptions FOptions{dvloContinuous, dvloLevelReset};
    int32_t FStartFrom = 1;
};

// The levels of a list style (at most MaxListLevelCount).
class TDVListLevelCollection : public TCollection {
    QVX_CLASS(TDVListLevelCollection, TCollection)
public:
    explicit TDVListLevelCollection(TDVListInfo* Owner = nullptr);

    TDVListInfo* ListInfo() const { return FListInfo; }
    // EListError outside the collection.
    TDVListLevel* Items(int32_t Index) const { return static_cast<TDVListLevel*>(TCollection::Items(Index)); }
    // A level beyond MaxListLevelCount raises EDocViewError (in a stream read: EReadError).
    TDVListLevel* Add() { return static_cast<TDVListLevel*>(TCollection::Add()); }

private:
    TDVListInfo* FListInfo;
};

// A list style.
class TDVListInfo : public TCustomDVInfo {
    QVX_CLASS(TDVListInfo, TCustomDVInfo)
public:
    explicit TDVListInfo(TCollection* Collection);
    ~TDVListInfo() override;

    TDVListLevelCollection* Levels() const { return FLevels.get(); }
    // Copies Value's levels.
    void SetLevels(TDVListLevelCollection* Value);
    bool OneLevelPreview() const { return FOneLevelPreview; }
    void SetOneLevelPreview(bool Value) { FOneLevelPreview = Value; }

    // Some level has numbering (text numbering).
    bool HasNumbering() const;
    bool HasTextNumbering() const;

    void Assign(TPersistent* Source) override;
    bool SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const override;
    int32_t RateSimilarity(const TCustomDVInfo& Other) const override;

    static void DeclareProperties(TProperties<TDVListInfo>& P);

private:
    std::unique_ptr<TDVListLevelCollection> FLevels;
    bool FOneLevelPreview = false;
};

// The list styles of a sheet.
class TDVListInfos : public TCustomDVInfos {
    QVX_CLASS(TDVListInfos, TCustomDVInfos)
public:
    explicit TDVListInfos(TDVStyle* Owner = nullptr);

    // EListError outside the collection (markers check their list number first).
    TDVListInfo* Items(int32_t Index) const { return static_cast<TDVListInfo*>(TCollection::Items(Index)); }
    TDVListInfo* Add() { return static_cast<TDVListInfo*>(TCollection::Add()); }
};
