#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/ui/Control.h"
#include "richtext/core/CustomDVInfo.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/HTMLUtils.h"

class TCanvas;
class TDVStyle;
class TFontInfos;

enum TDVFontStyle { dvfsOverline, dvfsAllCaps };
using TDVFontStyles = TEnumSet<TDVFontStyle>;

enum TDVProtectOption {
    dvprStyleProtect,
    dvprModifyProtect,
    dvprDeleteProtect,
    dvprConcateProtect,
    dvprDVFInsertProtect,
    dvprDoNotAutoSwitch,
    dvprParaStartProtect,
    dvprSticking
};
using TDVProtectOptions = TEnumSet<TDVProtectOption>;

// Text written to HTML / RTF as it is.
enum TDVTextOption { dvteoHTMLCode, dvteoRTFCode };
using TDVTextOptions = TEnumSet<TDVTextOption>;

inline const TEnumNames<TDVFontStyle> DVFontStyleNames{"TDVFontStyle", {"dvfsOverline", "dvfsAllCaps"}};
inline const TEnumNames<TDVProtectOption> DVProtectOptionNames{
    "TDVProtectOption",
    {"dvprStyleProtect", "dvprModifyProtect", "dvprDeleteProtect", "dvprConcateProtect",
     "dvprDVFInsertProtect", "dvprDoNotAutoSwitch", "dvprParaStartProtect", "dvprSticking"}};
inline const TEnumNames<TDVTextOption> DVTextOptionNames{"TDVTextOption", {"dvteoHTMLCode", "dvteoRTFCode"}};

// The properties EqualExcept can leave out of a comparison of text styles.
using TDVFontInfoProperties = uint32_t;
inline constexpr TDVFontInfoProperties dvfiFontName = 0x1;
inline constexpr TDVFontInfoProperties dvfiSize = 0x2;
inline constexpr TDVFontInfoProperties dvfiCharset = 0x4;
inline constexpr TDVFontInfoProperties dvfiUnicode = 0x8;
inline constexpr TDVFontInfoProperties dvfiBold = 0x10;
inline constexpr TDVFontInfoProperties dvfiItalic = 0x20;
inline constexpr TDVFontInfoProperties dvfiUnderline = 0x40;
inline constexpr TDVFontInfoProperties dvfiStrikeout = 0x80;
inline constexpr TDVFontInfoProperties dvfiOverline = 0x100;
inline constexpr TDVFontInfoProperties dvfiAllCaps = 0x200;
inline constexpr TDVFontInfoProperties dvfiVShift = 0x400;
inline constexpr TDVFontInfoProperties dvfiColor = 0x800;
inline constexpr TDVFontInfoProperties dvfiBackColor = 0x1000;
inline constexpr TDVFontInfoProperties dvfiJump = 0x2000;
inline constexpr TDVFontInfoProperties dvfiHoverBackColor = 0x4000;
inline constexpr TDVFontInfoProperties dvfiHoverColor = 0x8000;
inline constexpr TDVFontInfoProperties dvfiJumpCursor = 0x10000;
inline constexpr TDVFontInfoProperties dvfiNextStyleNo = 0x20000;
inline constexpr TDVFontInfoProperties dvfiProtection = 0x40000;
inline constexpr TDVFontInfoProperties dvfiCharScale = 0x80000;
inline constexpr TDVFontInfoProperties dvfiBaseStyleNo = 0x100000;
inline constexpr TDVFontInfoProperties dvfiBiDiMode = 0x200000;
inline constexpr TDVFontInfoProperties dvfiCharSpacing = 0x400000;
inline constexpr TDVFontInfoProperties dvfiHTMLCode = 0x800000;
inline constexpr TDVFontInfoProperties dvfiRTFCode = 0x1000000;
inline constexpr TDVFontInfoProperties dvfiAll = 0x1FFFFFF;

// The cursor shown over hypertext unless a style says otherwise.
inline constexpr TCursor crJump = 101;

// A text style.
class TFontInfo : public TCustomDVInfo {
    QVX_CLASS(TFontInfo, TCustomDVInfo)
public:
    explicit TFontInfo(TCollection* Collection);

    TDVBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TDVBiDiMode Value) { FBiDiMode = Value; }
    bool Jump() const { return FJump; }
    void SetJump(bool Value) { FJump = Value; }
    TCursor JumpCursor() const { return FJumpCursor; }
    void SetJumpCursor(TCursor Value) { FJumpCursor = Value; }
    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& Value) { FFontName = Value; }
    // Points.
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value) { FSize = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { FBackColor = Value; }
    // clNone: the sheet's HoverColor.
    TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(TColor Value) { FHoverColor = Value; }
    TColor HoverBackColor() const { return FHoverBackColor; }
    void SetHoverBackColor(TColor Value) { FHoverBackColor = Value; }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value) { FStyle = Value; }
    TDVFontStyles StyleEx() const { return FStyleEx; }
    void SetStyleEx(TDVFontStyles Value) { FStyleEx = Value; }
    // Percent of the font height; positive = superscript side.
    int32_t VShift() const { return FVShift; }
    void SetVShift(int32_t Value) { FVShift = Value; }
    int32_t NextStyleNo() const { return FNextStyleNo; }
    void SetNextStyleNo(int32_t Value) { FNextStyleNo = Value; }
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value) { FCharset = Value; }
    // The style's text is two-byte text.
    bool Unicode() const { return FUnicode; }
    void SetUnicode(bool Value) { FUnicode = Value; }
    TDVProtectOptions Protection() const { return FProtection; }
    void SetProtection(TDVProtectOptions Value) { FProtection = Value; }
    TDVTextOptions Options() const { return FOptions; }
    void SetOptions(TDVTextOptions Value) { FOptions = Value; }
    // Horizontal scale in percent.
    int32_t CharScale() const { return FCharScale; }
    void SetCharScale(int32_t Value) { FCharScale = Value; }
    // Extra pixels between characters.
    int32_t CharSpacing() const { return FCharSpacing; }
    void SetCharSpacing(int32_t Value) { FCharSpacing = Value; }

    // From another text style: every field; from a TFont: name, size, colour, style and charset.
    void Assign(TPersistent* Source) override;

    // Puts the font on the canvas (height from the collection's pixels per inch, else the canvas
    // font's own resolution; CharScale as a scaled width), then the text direction: the style's own
    // BiDiMode when it is not unspecified, else BiDiMode.
    void ApplyToCanvas(TCanvas& Canvas, TDVBiDiMode BiDiMode) const;
    // The colour of hovered text: HoverColor, or the sheet's when that is clNone (may be clNone).
    TColor HoverColorIn(const TDVStyle& DVStyle) const;
    // Puts the font and background colours for DrawState on the canvas, with the selection and
    // hover colours of DVStyle; a clNone background makes the brush clear.
    void ApplyColorsToCanvas(TCanvas& Canvas, const TDVStyle& DVStyle, TDVTextDrawStates DrawState) const;
    // Draws a run (S already upper-cased for all caps; two-byte text for Unicode styles) in the
    // canvas's font and colours: background, text after SpaceBefore pixels, underline, overline.
    void DrawText(std::string_view S, TCanvas& Canvas, int32_t SpaceBefore, int32_t Left, int32_t Top,
                  int32_t Width, int32_t Height, TDVTextDrawStates DrawState, const TDVStyle& DVStyle) const;

    bool SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const override;
    int32_t RateSimilarity(const TCustomDVInfo& Other) const override;
    // Equal in every property outside IgnoreSet (dvfi... bits).
    bool EqualExcept(const TFontInfo& Other, TDVFontInfoProperties IgnoreSet) const;

    int32_t StyleReference() const override { return FNextStyleNo; }
    void SetStyleReference(int32_t Value) override { FNextStyleNo = Value; }

    // What the HTML and CSS writers read of the style.
    TDVFontAttributes FontAttributes() const;
    // The resolution font heights are computed with; 0 = the canvas font's own.
    int32_t PixelsPerInch() const;

    static void DeclareProperties(TProperties<TFontInfo>& P);

protected:
    // To a TFont: name, size, colour, style, and the charset unless the style is Unicode.
    void AssignTo(TPersistent* Dest) override;
    // Reads the old "SingleSymbols" flag.
    void DefineProperties(TFiler& Filer) override;

private:
    friend class TFontInfos;

    TDVBiDiMode FBiDiMode = dvbdUnspecified;
    bool FJump = false;
    TCursor FJumpCursor = crJump;
    std::string FFontName = "Arial";
    int32_t FSize = 10;
    TColor FColor = clWindowText;
    TColor FBackColor = clNone;
    TColor FHoverColor = clNone;
    TColor FHoverBackColor = clNone;
    TFontStyles FStyle;
    TDVFontStyles FStyleEx;
    int32_t FVShift = 0;
    int32_t FNextStyleNo = -1;
    TFontCharset FCharset = DEFAULT_CHARSET;
    bool FUnicode = false;
    TDVProtectOptions FProtection;
    TDVTextOptions FOptions;
    int32_t FCharScale = 100;
    int32_t FCharSpacing = 0;
    // The collection a fallback style stands in for (a fallback belongs to no collection).
    const TFontInfos* FFallbackOf = nullptr;
};

// The text styles of a sheet.
class TFontInfos : public TCustomDVInfos {
    QVX_CLASS(TFontInfos, TCustomDVInfos)
public:
    explicit TFontInfos(TDVStyle* Owner = nullptr);
    ~TFontInfos() override;

    // The style at Index; outside the collection the fallback style (red background, white text).
    TFontInfo* Items(int32_t Index) const;
    TFontInfo* Add() { return static_cast<TFontInfo*>(TCollection::Add()); }

    // Pixels per inch that turn point sizes into font heights; 0 = the canvas font's own resolution.
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t Value) { FPixelsPerInch = Value; }

    // StyleNo when that style has Charset and is not Unicode; else the first other non-Unicode style
    // with Charset that equals it apart from charset and Unicode; else -1.
    int32_t FindStyleWithCharset(int32_t StyleNo, TFontCharset Charset) const;

private:
    TFontInfo* Fallback() const;

    int32_t FPixelsPerInch = 0;
    mutable std::unique_ptr<TFontInfo> FFallback;
};
