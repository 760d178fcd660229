/*
 * Implements the font, pen and brush objects that canvases draw with, plus the charset tables.
 * Each setter returns early when the value is unchanged and otherwise calls
 * TGraphicsObject::Changed, which counts the change and fires OnChange. Assign copies from an
 * object of the same class in one step and fires at most once. RegisterGraphicsObjects, run by the
 * first TFont, makes colour names, charset names and the three classes known to component streams.
 */
#include "platform/graphics/GraphicsObjects.h"

#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "platform/graphics/ScreenMetrics.h"

namespace {

const std::vector<TIdentMapEntry>& CharsetNames()
{
    // One table serves both directions of charset naming and the stream registration under
    // "TFontCharset". It is built on first use.
    static const std::vector<TIdentMapEntry> names = {
        {ANSI_CHARSET, "ANSI_CHARSET"},
        {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
        {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
        {MAC_CHARSET, "MAC_CHARSET"},
        {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
        {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
        {JOHAB_CHARSET, "JOHAB_CHARSET"},
        {GB2312_CHARSET, "GB2312_CHARSET"},
        {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
        {GREEK_CHARSET, "GREEK_CHARSET"},
        {TURKISH_CHARSET, "TURKISH_CHARSET"},
        {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
        {HEBREW_CHARSET, "HEBREW_CHARSET"},
        {ARABIC_CHARSET, "ARABIC_CHARSET"},
        {BALTIC_CHARSET, "BALTIC_CHARSET"},
        {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
        {THAI_CHARSET, "THAI_CHARSET"},
        {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
        {OEM_CHARSET, "OEM_CHARSET"},
    };
    return names;
}

} // namespace

uint32_t CharsetToCodePage(TFontCharset Charset)
{
    switch (Charset) {
    case ANSI_CHARSET:
        return 1252;
    case SYMBOL_CHARSET:
        return 0;
    case MAC_CHARSET:
        return 10000;
    case SHIFTJIS_CHARSET:
        return 932;
    case HANGEUL_CHARSET:
        return 949;
    case JOHAB_CHARSET:
        return 1361;
    case GB2312_CHARSET:
        return 936;
    case CHINESEBIG5_CHARSET:
        return 950;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case VIETNAMESE_CHARSET:
        return 1258;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case RUSSIAN_CHARSET:
        return 1251;
    case THAI_CHARSET:
        return 874;
    case OEM_CHARSET:
        return 852;
    case EASTEUROPE_CHARSET:
    // East European, default and every charset not listed above map to 1250.
    case DEFAULT_CHARSET:
    default:
        return 1250;
    }
}

bool CharsetToIdent(int32_t Charset, std::string& Ident)
{
    return IntToIdent(Charset, Ident, CharsetNames());
}

bool IdentToCharset(std::string_view Ident, int32_t& Charset)
{
    return IdentToInt(Ident, Charset, CharsetNames());
}

// ----- TGraphicsObject -----

void TGraphicsObject::Changed()
{
    // The counter grows on every change, whether or not an OnChange handler is set.
    ++FChangeCount;
    if (OnChange)
        OnChange(this);
}

// ----- TFont -----

TFont::TFont() : FPixelsPerInch(ScreenPixelsPerInch())
{
    // Any stream that can hold a font property can hold colour and charset names.
    static const bool registered = (RegisterGraphicsObjects(), true);
    (void)registered;
    FLogFont.lfFaceName = "MS Sans Serif";
    // A negative lfHeight is the character height in pixels; this one is 8 points at the font's
    // resolution, converted by MulDiv.
    FLogFont.lfHeight = -MulDiv(8, FPixelsPerInch, 72);
    FLogFont.lfCharSet = DEFAULT_CHARSET;
}

void TFont::SetName(const std::string& Value)
{
    // An empty name would leave the face to chance; the class library ignores it too.
    if (Value.empty() || Value == FLogFont.lfFaceName)
        return;
    FLogFont.lfFaceName = Value;
    Changed();
}

int32_t TFont::Size() const
{
    // This converts pixels to points. An lfHeight of -16 at 96 pixels per inch gives 16 * 72 / 96
    // = 12, and SetSize(12) at 96 sets -16 again.
    return -MulDiv(FLogFont.lfHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int32_t Value)
{
    SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetHeight(int32_t Value)
{
    if (Value == FLogFont.lfHeight)
        return;
    FLogFont.lfHeight = Value;
    Changed();
}

void TFont::SetPixelsPerInch(int32_t Value)
{
    // Values of zero or below are ignored. A new resolution neither rescales lfHeight nor fires
    // Changed, so Size() reports a different value afterwards.
    if (Value > 0)
        FPixelsPerInch = Value;
}

TFontStyles TFont::Style() const
{
    TFontStyles styles;
    // Any weight from FW_BOLD upward counts as bold.
    if (FLogFont.lfWeight >= FW_BOLD)
        styles = styles + fsBold;
    if (FLogFont.lfItalic)
        styles = styles + fsItalic;
    if (FLogFont.lfUnderline)
        styles = styles + fsUnderline;
    if (FLogFont.lfStrikeOut)
        styles = styles + fsStrikeOut;
    return styles;
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == Style())
        return;
    // A style that differs replaces the weight with exactly FW_BOLD or FW_NORMAL, so other weights
    // do not survive.
    FLogFont.lfWeight = Value.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    FLogFont.lfItalic = Value.Contains(fsItalic);
    FLogFont.lfUnderline = Value.Contains(fsUnderline);
    FLogFont.lfStrikeOut = Value.Contains(fsStrikeOut);
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FLogFont.lfCharSet)
        return;
    FLogFont.lfCharSet = Value;
    Changed();
}

TFontPitch TFont::Pitch() const
{
    return PitchOfPitchAndFamily(FLogFont.lfPitchAndFamily);
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == Pitch())
        return;
    FLogFont.lfPitchAndFamily = WithPitch(FLogFont.lfPitchAndFamily, Value);
    Changed();
}

void TFont::SetEscapement(int32_t Value)
{
    if (Value == FLogFont.lfEscapement)
        return;
    FLogFont.lfEscapement = Value;
    // Orientation always takes the same value as escapement.
    FLogFont.lfOrientation = Value;
    Changed();
}

void TFont::SetLogFont(const TLogFont& Value)
{
    if (Value == FLogFont)
        return;
    const std::string name = FLogFont.lfFaceName;
    FLogFont = Value;
    // An empty face name keeps the previous one, the same rule SetName follows.
    if (FLogFont.lfFaceName.empty())
        FLogFont.lfFaceName = name;
    Changed();
}

void TFont::Assign(TPersistent* Source)
{
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        if (font == this)
            return;
        // The target keeps its own pixels per inch and takes the source's point size. For example,
        // -16 at 96 (12 points) assigned to a 120 pixels-per-inch font becomes -MulDiv(12, 120,
        // 72) = -20.
        TLogFont description = font->FLogFont;
        // Between resolutions the point size is what is meant, not the pixels.
        if (font->FPixelsPerInch != FPixelsPerInch)
            description.lfHeight = -MulDiv(font->Size(), FPixelsPerInch, 72);
        // Changed fires only when the rescaled description or the colour differs.
        const bool changed = !(description == FLogFont) || font->FColor != FColor;
        FLogFont = description;
        FColor = font->FColor;
        if (changed)
            Changed();
        return;
    }
    // Sources that are not fonts are passed to the base class.
    TGraphicsObject::Assign(Source);
}

void TFont::DeclareProperties(TProperties<TFont>& P)
{
    // Declaring the types TFontCharset and TColor lets streams write the registered names instead
    // of numbers.
    P.Integer("Charset", &TFont::Charset, &TFont::SetCharset).Type("TFontCharset");
    P.Integer("Color", &TFont::Color, &TFont::SetColor).Type("TColor");
    P.Integer("Height", &TFont::Height, &TFont::SetHeight);
    P.String("Name", &TFont::Name, &TFont::SetName);
    P.Enumeration("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchNames).Default(fpDefault);
    // Size is derived from Height, so only Height is stored.
    P.Integer("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    P.Set("Style", &TFont::Style, &TFont::SetStyle, FontStyleNames);
}

// ----- TPen -----

void TPen::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(int32_t Value)
{
    // Negative widths are ignored.
    if (Value < 0 || Value == FWidth)
        return;
    FWidth = Value;
    Changed();
}

void TPen::Assign(TPersistent* Source)
{
    if (auto* pen = dynamic_cast<TPen*>(Source)) {
        if (pen == this)
            return;
        // When all four fields are equal there is no change and no event.
        if (pen->FColor == FColor && pen->FMode == FMode && pen->FStyle == FStyle && pen->FWidth == FWidth)
            return;
        FColor = pen->FColor;
        FMode = pen->FMode;
        FStyle = pen->FStyle;
        FWidth = pen->FWidth;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TPen::DeclareProperties(TProperties<TPen>& P)
{
    P.Integer("Color", &TPen::Color, &TPen::SetColor).Type("TColor").Default(clBlack);
    P.Enumeration("Mode", &TPen::Mode, &TPen::SetMode, PenModeNames).Default(pmCopy);
    P.Enumeration("Style", &TPen::Style, &TPen::SetStyle, PenStyleNames).Default(psSolid);
    P.Integer("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

// ----- TBrush -----

void TBrush::SetColor(TColor Value)
{
    // Setting a colour on a clear brush always fires and makes the brush solid, even when the
    // colour is the one it already had.
    if (Value == FColor && FStyle != bsClear)
        return;
    FColor = Value;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    // The class library resets the colour of a clear brush.
    if (Value == bsClear)
        FColor = clWhite;
    Changed();
}

void TBrush::Assign(TPersistent* Source)
{
    if (auto* brush = dynamic_cast<TBrush*>(Source)) {
        // Style and colour are copied as they are, without the setters' clear-to-white and
        // colour-to-solid rules.
        if (brush == this || (brush->FColor == FColor && brush->FStyle == FStyle))
            return;
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TBrush::DeclareProperties(TProperties<TBrush>& P)
{
    P.Integer("Color", &TBrush::Color, &TBrush::SetColor).Type("TColor").Default(clWhite);
    P.Enumeration("Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleNames).Default(bsSolid);
}

void RegisterGraphicsObjects()
{
    // The flag is set before the registrations run, so a call made while they run returns at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterColorIdents();
    // The charset names join the "TFontCharset" type that TFont's Charset property declares.
    RegisterIntegerConsts("TFontCharset", CharsetNames());
    RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()});
}
