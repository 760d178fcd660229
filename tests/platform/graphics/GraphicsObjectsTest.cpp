/*
 * Exercises the font, pen and brush objects. Tests cover the font's defaults and how its point
 * size and pixel height convert at a given pixels-per-inch. They check that setters fire OnChange
 * only on a real change and that brush style and colour reset each other. They also cover how font
 * style maps to and from the LogFont description, the published properties and their metadata,
 * charset-to-code-page mapping, and the pitch bits of a pitch-and-family byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ScreenMetrics.h"

TEST(Font, DefaultsAreTheClassLibrarys)
{
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Size(), 8);
    // -11 is size 8 at 96 pixels per inch: 8*96/72 = 10.67, rounded to 11 and negated.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.PixelsPerInch(), 96);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(font.Pitch(), fpDefault);
    EXPECT_TRUE(font.Style().Empty());
}

TEST(Font, SizeAndHeightFollowThePixelsPerInch)
{
    struct Case {
        int32_t PixelsPerInch, Size, Height, SizeBack;
    };
    // Height is minus size*ppi/72, rounded to nearest: 10 at 120 gives 16.67, so -17. A negative
    // size yields a positive height (-20 at 96 gives 27), and reading Size back returns the size
    // given.
    for (const auto& c : std::initializer_list<Case>{{96, 8, -11, 8},
                                                     {96, 10, -13, 10},
                                                     {96, 12, -16, 12},
                                                     {120, 10, -17, 10},
                                                     {600, 8, -67, 8},
                                                     {96, -20, 27, -20}}) {
        TFont font;
        font.SetPixelsPerInch(c.PixelsPerInch);
        font.SetSize(c.Size);
        EXPECT_EQ(font.Height(), c.Height) << c.PixelsPerInch << " " << c.Size;
        EXPECT_EQ(font.Size(), c.SizeBack) << c.PixelsPerInch << " " << c.Size;
    }
    // Between resolutions an assignment keeps the point size.
    TFont screen;
    screen.SetSize(10);
    screen.SetStyle({fsBold, fsUnderline});
    TFont printer;
    printer.SetPixelsPerInch(600);
    // Assign carries the point size, not the pixel height, so at 600 ppi it becomes 10*600/72 =
    // 83.33, that is -83. The style is copied too.
    printer.Assign(&screen);
    EXPECT_EQ(printer.Size(), 10);
    EXPECT_EQ(printer.Height(), -83);
    EXPECT_EQ(printer.Style(), (TFontStyles{fsBold, fsUnderline}));
}

TEST(GraphicsObjects, SettersNotifyOnlyRealChanges)
{
    TFont font;
    TPen pen;
    TBrush brush;
    int changes = 0;
    TObject* sender = nullptr;
    // One handler serves all three objects, counting calls and recording the sender, so after the
    // last case (brush style) the sender is the brush.
    for (TGraphicsObject* object : std::initializer_list<TGraphicsObject*>{&font, &pen, &brush})
        object->OnChange = [&](TObject* s) {
            ++changes;
            sender = s;
        };
    struct Case {
        const char* Name;
        std::function<void()> Change;
        int Expected;
    };
    // Each case resets the count, then expects one notification for a new value and none for a
    // repeated one. An empty font name and a negative pen width are ignored outright, which is why
    // the width stays 3 afterwards.
    for (const auto& c : std::vector<Case>{
             {"font size", [&] { font.SetSize(12); }, 1},
             {"same size", [&] { font.SetSize(12); }, 0},
             {"font name", [&] { font.SetName("Arial"); }, 1},
             {"empty name", [&] { font.SetName(""); }, 0},
             {"font style", [&] { font.SetStyle({fsItalic}); }, 1},
             {"font colour", [&] { font.SetColor(clRed); }, 1},
             {"font charset", [&] { font.SetCharset(EASTEUROPE_CHARSET); }, 1},
             {"font pitch", [&] { font.SetPitch(fpFixed); }, 1},
             {"pen colour", [&] { pen.SetColor(clRed); }, 1},
             {"pen width", [&] { pen.SetWidth(3); }, 1},
             {"negative width", [&] { pen.SetWidth(-1); }, 0},
             {"pen style", [&] { pen.SetStyle(psDot); }, 1},
             {"pen mode", [&] { pen.SetMode(pmXor); }, 1},
             {"same pen mode", [&] { pen.SetMode(pmXor); }, 0},
             {"brush colour", [&] { brush.SetColor(clRed); }, 1},
             {"brush style", [&] { brush.SetStyle(bsCross); }, 1},
         }) {
        changes = 0;
        c.Change();
        EXPECT_EQ(changes, c.Expected) << c.Name;
    }
    EXPECT_EQ(sender, &brush);
    EXPECT_EQ(pen.Width(), 3);
}

TEST(Brush, ClearAndColourGoTogether)
{
    TBrush brush;
    brush.SetColor(clRed);
    // Setting bsClear also resets the colour to clWhite; setting a colour on a clear brush makes
    // it bsSolid again.
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Color(), clWhite);
    brush.SetColor(clBlue);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clBlue);
}

TEST(Font, StyleAndDescriptionAgree)
{
    TFont font;
    font.SetStyle({fsBold, fsStrikeOut});
    // Style is reflected in the description: bold as weight FW_BOLD, strikeout as lfStrikeOut 1.
    EXPECT_EQ(font.LogFont().lfWeight, FW_BOLD);
    EXPECT_EQ(font.LogFont().lfStrikeOut, 1);
    TLogFont description = font.LogFont();
    description.lfWeight = 900;
    description.lfItalic = 1;
    description.lfStrikeOut = 0;
    description.lfFaceName = "Times New Roman";
    // SetLogFont derives the style back. Weight 900 still counts as bold, lfItalic adds italic and
    // lfStrikeOut 0 drops strikeout. The exact weight is kept, not rounded to FW_BOLD.
    font.SetLogFont(description);
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(font.Name(), "Times New Roman");
    EXPECT_EQ(font.LogFont().lfWeight, 900);
    // An empty face keeps the current one.
    description.lfFaceName.clear();
    // Height is taken directly from lfHeight.
    description.lfHeight = -30;
    font.SetLogFont(description);
    EXPECT_EQ(font.Name(), "Times New Roman");
    EXPECT_EQ(font.Height(), -30);
}

TEST(GraphicsObjects, PublishedPropertiesInStreamOrder)
{
    // Collects property names in the order Properties returns them; each expected list is
    // alphabetical.
    auto names = [](TClass cls) {
        std::vector<std::string> result;
        for (const TPropInfo* info : cls->Properties())
            result.push_back(info->Name);
        return result;
    };
    EXPECT_EQ(names(TFont::StaticClass()),
              (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
    EXPECT_EQ(names(TPen::StaticClass()), (std::vector<std::string>{"Color", "Mode", "Style", "Width"}));
    EXPECT_EQ(names(TBrush::StaticClass()), (std::vector<std::string>{"Color", "Style"}));

    TFont font;
    // The lowercase "style" still finds Style, so lookup by name ignores case.
    const TPropInfo* style = TFont::StaticClass()->FindProperty("style");
    ASSERT_NE(style, nullptr);
    // As an ordinal the style set is an integer; bits 0 and 2 give the two styles named.
    style->SetOrd(font, 0b0101); // bold, underline
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(style->GetOrd(font), 0b0101);
    const TPropInfo* size = TFont::StaticClass()->FindProperty("Size");
    EXPECT_FALSE(size->IsStored(font));
    const TPropInfo* color = TPen::StaticClass()->FindProperty("Color");
    // The pen's Color is typed "TColor", the same type name the colour identifier table is
    // registered under, and its default ordinal is clBlack.
    EXPECT_EQ(color->TypeName, "TColor");
    EXPECT_EQ(color->OrdDefault, clBlack);

    // Registration comes before the lookups of classes by name.
    RegisterGraphicsObjects();
    EXPECT_EQ(GetClass("TFont"), TFont::StaticClass());
    EXPECT_EQ(GetClass("TBrush"), TBrush::StaticClass());
}

TEST(Font, CharsetsChooseTheCodePage)
{
    struct Case {
        TFontCharset Charset;
        uint32_t CodePage;
    };
    // DEFAULT_CHARSET and the unlisted value 99 both fall back to 1250, the same page as
    // EASTEUROPE_CHARSET; SYMBOL_CHARSET maps to 0.
    for (const auto& c : std::initializer_list<Case>{{DEFAULT_CHARSET, 1250},
                                                     {EASTEUROPE_CHARSET, 1250},
                                                     {ANSI_CHARSET, 1252},
                                                     {RUSSIAN_CHARSET, 1251},
                                                     {OEM_CHARSET, 852},
                                                     {SYMBOL_CHARSET, 0},
                                                     {SHIFTJIS_CHARSET, 932},
                                                     {99, 1250}})
        EXPECT_EQ(CharsetToCodePage(c.Charset), c.CodePage) << int(c.Charset);
}

TEST(FontPitch, LowTwoBitsOfPitchAndFamilyAndTheFamilyStays)
{
    struct Case {
        TFontPitch pitch;
        uint8_t bits;
    };
    constexpr uint8_t swissFamily = 0x20;
    // WithPitch replaces only the low two bits: 0x20|0x03 with fpFixed gives 0x21.
    // PitchOfPitchAndFamily reads those bits back and ignores the family bits.
    for (auto [pitch, bits] : std::initializer_list<Case>{{fpDefault, 0}, {fpFixed, 1}, {fpVariable, 2}}) {
        EXPECT_EQ(WithPitch(swissFamily | 0x03, pitch), swissFamily | bits) << pitch;
        EXPECT_EQ(PitchOfPitchAndFamily(swissFamily | bits), pitch) << pitch;
    }
    // Low bits of 3 read as fpDefault.
    EXPECT_EQ(PitchOfPitchAndFamily(0x03), fpDefault); // the unused fourth value
}
