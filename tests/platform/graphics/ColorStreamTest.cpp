/*
 * Writes a component with a colour property and a nested font to a memory stream, then reads it
 * into a fresh component. The test checks that colour and charset values are stored as identifiers
 * rather than numbers, and that the colour, font colour, charset, style and height all survive the
 * round trip. RegisterGraphicsObjects is called before writing, and the stream is rewound before
 * reading.
 */
#include <gtest/gtest.h>

#include "platform/base/Stream.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/object/Component.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"

namespace {

// A component with a colour and a font, as controls carry them.
class TSwatch : public TComponent {
    QVX_CLASS(TSwatch, TComponent)
public:
    explicit TSwatch(TComponent* owner) : TComponent(owner) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TFont* Font() { return &FFont; }

    // Color is declared as an integer property typed "TColor" with default clWindow. Font is an
    // object property, and the expected bytes below show its values named with a "Font." prefix.
    static void DeclareProperties(TProperties<TSwatch>& P)
    {
        P.Integer("Color", &TSwatch::Color, &TSwatch::SetColor).Type("TColor").Default(clWindow);
        P.Object("Font", &TSwatch::Font);
    }

private:
    // Starts at the same value the property declares as its default.
    TColor FColor = clWindow;
    TFont FFont;
};

} // namespace

TEST(ColorStream, ColoursAndCharsetsTravelByName)
{
    RegisterGraphicsObjects();
    TSwatch swatch(nullptr);
    swatch.SetName("Swatch1");
    swatch.SetColor(clTeal);
    swatch.Font()->SetColor(clRed);
    swatch.Font()->SetCharset(EASTEUROPE_CHARSET);
    swatch.Font()->SetStyle({fsBold});
    TMemoryStream stream;
    WriteComponent(stream, &swatch);
    // Each searched piece is a length byte and the property name (5 for "Color", 10 for
    // "Font.Color", 12 for "Font.Charset"), the tag 7, then the identifier's length (6 for
    // "clTeal") and its text.
    const std::string bytes = stream.Bytes();
    // Name, the identifier tag (7), then the name as a short string.
    EXPECT_NE(bytes.find(std::string("\x05"
                                     "Color\x07\x06"
                                     "clTeal")),
              std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x0A"
                                     "Font.Color\x07\x05"
                                     "clRed")),
              std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x0C"
                                     "Font.Charset\x07\x12"
                                     "EASTEUROPE_CHARSET")),
              std::string::npos);

    // Without rewinding, the reader would start at the end of what was just written.
    stream.SetPosition(0);
    TSwatch copy(nullptr);
    ReadComponent(stream, &copy, {TSwatch::StaticClass()});
    EXPECT_EQ(copy.Color(), clTeal);
    EXPECT_EQ(copy.Font()->Color(), clRed);
    EXPECT_EQ(copy.Font()->Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(copy.Font()->Style(), (TFontStyles{fsBold}));
    // Height is never set on the source, so the copy must match whatever the source holds.
    EXPECT_EQ(copy.Font()->Height(), swatch.Font()->Height());
}
