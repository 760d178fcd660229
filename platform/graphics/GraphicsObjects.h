#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/base/EnumSet.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/object/Object.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TEnumSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// The pitch in the low two bits of a pitch-and-family byte (a font record's or a character format's).
constexpr TFontPitch PitchOfPitchAndFamily(uint8_t PitchAndFamily)
{
    switch (PitchAndFamily & 0x03) {
    case FIXED_PITCH:
        return fpFixed;
    case VARIABLE_PITCH:
        return fpVariable;
    default:
        return fpDefault;
    }
}

// PitchAndFamily with its pitch bits replaced by Pitch; the family bits stay.
constexpr uint8_t WithPitch(uint8_t PitchAndFamily, TFontPitch Pitch)
{
    const uint8_t bits = Pitch == fpFixed      ? FIXED_PITCH
                         : Pitch == fpVariable ? VARIABLE_PITCH
                                               : DEFAULT_PITCH;
    return static_cast<uint8_t>((PitchAndFamily & ~0x03) | bits);
}

using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset OEM_CHARSET = 255;

// The code page 8-bit text is in when drawn with a font of the charset: DEFAULT_CHARSET is the
// system code page (1250), ANSI_CHARSET is Western (1252), OEM_CHARSET the OEM page (852), and
// SYMBOL_CHARSET has no code page (0: bytes stand for the characters U+0000..U+00FF).
uint32_t CharsetToCodePage(TFontCharset Charset);
// Charset names ("EASTEUROPE_CHARSET") both ways.
bool CharsetToIdent(int32_t Charset, std::string& Ident);
bool IdentToCharset(std::string_view Ident, int32_t& Charset);

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

inline const TEnumNames<TFontStyle> FontStyleNames{"TFontStyle",
                                                   {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
inline const TEnumNames<TFontPitch> FontPitchNames{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
inline const TEnumNames<TPenStyle> PenStyleNames{
    "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}};
inline const TEnumNames<TPenMode> PenModeNames{
    "TPenMode",
    {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
     "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"}};
inline const TEnumNames<TBrushStyle> BrushStyleNames{"TBrushStyle",
                                                     {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                      "bsFDiagonal", "bsBDiagonal", "bsCross",
                                                      "bsDiagCross"}};

// The base of fonts, pens and brushes: setters that change something fire OnChange.
class TGraphicsObject : public TPersistent {
    QVX_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;
    // Counts the changes, so a canvas can tell that what it realized is stale.
    uint32_t ChangeCount() const { return FChangeCount; }

protected:
    virtual void Changed();

private:
    uint32_t FChangeCount = 0;
};

// A font: the full description a font is chosen from, plus its colour and the resolution that ties
// its point size to its pixel height (Height = -MulDiv(Size, PixelsPerInch, 72)).
class TFont : public TGraphicsObject {
    QVX_CLASS(TFont, TGraphicsObject)
public:
    TFont();

    const std::string& Name() const { return FLogFont.lfFaceName; }
    void SetName(const std::string& Value);
    int32_t Size() const;
    void SetSize(int32_t Value);
    int32_t Height() const { return FLogFont.lfHeight; }
    void SetHeight(int32_t Value);
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    // Keeps the height (the pixel size); only the point size it stands for changes.
    void SetPixelsPerInch(int32_t Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FLogFont.lfCharSet; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch Value);
    // Tenths of a degree, counter-clockwise.
    int32_t Escapement() const { return FLogFont.lfEscapement; }
    void SetEscapement(int32_t Value);

    // The description as a whole (the font's handle): weight, width and the rest included.
    const TLogFont& LogFont() const { return FLogFont; }
    void SetLogFont(const TLogFont& Value);

    // Copies another font; between resolutions the point size is kept.
    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TFont>& P);

private:
    TLogFont FLogFont;
    TColor FColor = clWindowText;
    int32_t FPixelsPerInch = 96;
};

class TPen : public TGraphicsObject {
    QVX_CLASS(TPen, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // Negative widths are ignored; 0 and 1 draw one-pixel lines.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TPen>& P);

private:
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int32_t FWidth = 1;
};

class TBrush : public TGraphicsObject {
    QVX_CLASS(TBrush, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    // A colour makes a clear brush solid, as the class library does.
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TBrush>& P);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// Registers TFont, TPen and TBrush with the class registry and the colour and charset names as
// identifier tables (idempotent).
void RegisterGraphicsObjects();
