/*
 * Tests the Clipboard wrapper over the Qt system clipboard. It covers registered format ids, byte
 * blocks stored under MIME types that other programs can read, 8-bit text in code page 1250 side
 * by side with UTF-16 text, Open and Close sessions that gather several formats into one copy,
 * bitmaps and pictures, and refused formats. SetUp requires a QGuiApplication and clears the
 * clipboard so every test starts empty. System shows what another program would see.
 */
#include "platform/ui/Clipboard.h"

#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
        Clipboard()->Clear();
    }

    // If the clipboard has no data, it records a failure and returns a static empty object, so
    // callers can still call data() on the result.
    static const QMimeData& System()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        EXPECT_NE(data, nullptr);
        static const QMimeData empty;
        return data ? *data : empty;
    }

    // Every byte value from 0 to 255, zero included, to check that no byte is changed or ends the
    // block.
    static std::string AllBytes()
    {
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += static_cast<char>(i);
        return bytes;
    }
};

// A 3 x 2 bitmap whose every pixel differs.
std::unique_ptr<TBitmap> SampleBitmap()
{
    auto bitmap = std::make_unique<TBitmap>(3, 2);
    // Six different colours, so any swapped or shifted pixel shows in the comparison.
    const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x123456, 0xFFFFFF, 0x000000}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            bitmap->Canvas().SetPixel(x, y, colors[y][x]);
    return bitmap;
}

void ExpectSamePixels(const TBitmap& Actual, const TBitmap& Expected)
{
    // The sizes are asserted first; a mismatch returns before the loop could read past either
    // bitmap.
    ASSERT_EQ(Actual.Width(), Expected.Width());
    ASSERT_EQ(Actual.Height(), Expected.Height());
    for (int32_t y = 0; y < Expected.Height(); ++y)
        for (int32_t x = 0; x < Expected.Width(); ++x)
            EXPECT_EQ(Actual.Pixel(x, y), Expected.Pixel(x, y)) << x << "," << y;
}

} // namespace

TEST(RegisterClipboardFormat, GivesOneStableIdPerNameWithoutRegardToCase)
{
    const uint16_t docView = RegisterClipboardFormat("DocView Format");
    // Registered ids start at 0xC000. The same name in any case gives the same id. An empty name
    // or one of 256 characters gives 0, while 255 characters are still accepted.
    EXPECT_GE(docView, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("DocView Format"), docView);
    EXPECT_EQ(RegisterClipboardFormat("docview FORMAT"), docView);
    const uint16_t rtf = RegisterClipboardFormat("Rich Text Format");
    EXPECT_GE(rtf, 0xC000);
    EXPECT_NE(rtf, docView);
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
    EXPECT_EQ(RegisterClipboardFormat(std::string(256, 'n')), 0);
    EXPECT_GE(RegisterClipboardFormat(std::string(255, 'n')), 0xC000);
}

TEST_F(ClipboardTest, RegisteredFormatsRoundTripByteForByte)
{
    struct Case {
        const char* name;
        const char* mimeType;
    };
    // Each name is paired with the MIME type its blocks must appear under on the system clipboard.
    const Case cases[] = {{"DocView Format", "application/x-qvx-docview-format"},
                          {"Rich Text Format", "text/rtf"},
                          {"HTML Format", "text/html"},
                          {"Embedded Object", "application/x-qvx-embedded-object"}};
    // The blocks are empty, all zeros, every byte value, zeros in the middle of text, and 1 MiB of
    // one byte, so neither zeros nor size cut a block short.
    const std::string blocks[] = {std::string(), std::string("\0\0\0\0", 4), AllBytes(),
                                  std::string("\x05\0\0\0{\\rtf1}\0tail", 15), std::string(1 << 20, '\xAB')};
    for (const Case& c : cases) {
        const uint16_t format = RegisterClipboardFormat(c.name);
        for (const std::string& block : blocks) {
            Clipboard()->SetAsBytes(format, block);
            EXPECT_TRUE(Clipboard()->HasFormat(format)) << c.name;
            const std::string read = Clipboard()->GetAsBytes(format);
            EXPECT_EQ(read.size(), block.size()) << c.name;
            EXPECT_TRUE(read == block) << c.name;
            // Other programs see the same bytes under the format's MIME type.
            const QByteArray system = System().data(QString::fromLatin1(c.mimeType));
            EXPECT_TRUE(std::string(system.constData(), static_cast<size_t>(system.size())) == block)
                << c.name;
        }
    }
}

TEST_F(ClipboardTest, NamesThatLookAlikeKeepTheirOwnBlocks)
{
    // Names that a conversion to MIME types could bring together. They are written inside one
    // session so all six blocks sit on the clipboard at once.
    const std::vector<std::string> names = {"Alike Name",   "alike-name",         "Alike_Name",
                                            "Alike_2dName", "Alike Čname"_cp1250, "Alike čNAME x"_cp1250};
    Clipboard()->Open();
    for (size_t i = 0; i < names.size(); ++i)
        Clipboard()->SetAsBytes(RegisterClipboardFormat(names[i]), "block " + std::to_string(i));
    Clipboard()->Close();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Clipboard()->GetAsBytes(RegisterClipboardFormat(names[i])), "block " + std::to_string(i))
            << names[i];
    // "Alike Čname" and "Alike čNAME" differ only in case: one format.
    EXPECT_EQ(RegisterClipboardFormat("ALIKE čNAME"_cp1250), RegisterClipboardFormat("Alike Čname"_cp1250));
}

TEST_F(ClipboardTest, ReadsBlocksThatAnotherProgramPut)
{
    auto* data = new QMimeData;
    // The length is given as 9 so the whole RTF text is stored.
    data->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 x}", 9));
    data->setData(QStringLiteral("text/html"), QByteArray("Version:0.9\r\nSourceURL:file:///tmp/a.html\r\n"));
    QGuiApplication::clipboard()->setMimeData(data);

    const uint16_t rtf = RegisterClipboardFormat("Rich Text Format");
    const uint16_t html = RegisterClipboardFormat("HTML Format");
    const uint16_t docView = RegisterClipboardFormat("DocView Format");
    EXPECT_TRUE(Clipboard()->HasFormat(rtf));
    EXPECT_EQ(Clipboard()->GetAsBytes(rtf), "{\\rtf1 x}");
    EXPECT_EQ(Clipboard()->GetAsBytes(html), "Version:0.9\r\nSourceURL:file:///tmp/a.html\r\n");
    EXPECT_FALSE(Clipboard()->HasFormat(docView));
    // A format that is absent reads as an empty string rather than failing.
    EXPECT_EQ(Clipboard()->GetAsBytes(docView), "");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST_F(ClipboardTest, EightBitTextRoundTripsThroughCp1250)
{
    // Byte zero is left out because text ends at its first zero.
    std::string every;
    for (int i = 1; i < 256; ++i)
        every += static_cast<char>(i);
    const std::string czech = "Příliš žluťoučký kůň\r\núpěl ďábelské ódy"_cp1250;
    for (const std::string& text : {every, czech, std::string()}) {
        Clipboard()->SetAsText(text);
        EXPECT_TRUE(Clipboard()->AsText() == text);
        EXPECT_EQ(Clipboard()->AsWideText(), Cp1250ToUnicode(text));
        // The byte forms carry terminators: one zero byte after the 8-bit text and two after the
        // UTF-16 text.
        EXPECT_TRUE(Clipboard()->GetAsBytes(CF_TEXT) == text + std::string(1, '\0'));
        EXPECT_TRUE(Clipboard()->GetAsBytes(CF_UNICODETEXT) ==
                    Utf16ToBytes(Cp1250ToUnicode(text)) + std::string(2, '\0'));
    }
    // Other programs see Unicode text.
    Clipboard()->SetAsText(czech);
    // Other programs get the text converted to UTF-8, not the 1250 bytes.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Cp1250ToUtf8(czech));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
}

TEST_F(ClipboardTest, TextEndsAtItsFirstZero)
{
    Clipboard()->SetAsText(std::string("before\0after", 12));
    EXPECT_EQ(Clipboard()->AsText(), "before");
    // Read as little-endian UTF-16 the bytes are 'a', 'b', 0, 'c', so the text stops at the zero
    // and gives "ab".
    Clipboard()->SetAsBytes(CF_UNICODETEXT, std::string("a\0b\0\0\0c\0", 8));
    EXPECT_EQ(Clipboard()->AsWideText(), u"ab");
    // A dangling odd byte is no character.
    Clipboard()->SetAsBytes(CF_UNICODETEXT, std::string("x\0y", 3));
    EXPECT_EQ(Clipboard()->AsWideText(), u"x");
    // A 1250 byte above 0x7F before the zero is kept as it is.
    Clipboard()->SetAsBytes(CF_TEXT, std::string("\x8A\0rest", 6));
    EXPECT_EQ(Clipboard()->AsText(), "\x8A");
}

TEST_F(ClipboardTest, UnicodeTextFromOtherProgramsReadsWithQuestionMarks)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8("čau € → 中"));
    // The euro sign and č exist in code page 1250 and survive; the arrow and the CJK character do
    // not and become '?'.
    EXPECT_EQ(Clipboard()->AsText(), "čau € ? ?"_cp1250);
    EXPECT_EQ(Clipboard()->AsWideText(), u"\u010Dau \u20AC \u2192 \u4E2D");
    Clipboard()->SetAsWideText(u"\u2192\u010D");
    EXPECT_EQ(Clipboard()->AsWideText(), u"\u2192\u010D");
    EXPECT_EQ(Clipboard()->AsText(), "?č"_cp1250);
}

TEST_F(ClipboardTest, WritesReplaceOutsideASessionAndAccumulateInside)
{
    const uint16_t docView = RegisterClipboardFormat("DocView Format");
    const uint16_t rtf = RegisterClipboardFormat("Rich Text Format");

    Clipboard()->SetAsText("text");
    Clipboard()->SetAsBytes(docView, "dvf");
    // Outside a session each write replaces everything, so the text is gone once the DocView block
    // is set.
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->GetAsBytes(docView), "dvf");

    // One copy offering several formats, with nested opening.
    auto bitmap = SampleBitmap();
    Clipboard()->Open();
    Clipboard()->SetAsBytes(docView, "dvf 2");
    Clipboard()->SetAsText("plain");
    // The nested Open and Close do not end the outer session: the writes after the inner Close
    // still add to the same copy.
    Clipboard()->Open();
    Clipboard()->Assign(bitmap.get());
    Clipboard()->Close();
    Clipboard()->SetAsWideText(u"plain \u2192");
    Clipboard()->SetAsBytes(rtf, "{\\rtf1}");
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->GetAsBytes(docView), "dvf 2");
    EXPECT_EQ(Clipboard()->GetAsBytes(rtf), "{\\rtf1}");
    // The lossless Unicode text wins over the 8-bit one.
    EXPECT_EQ(Clipboard()->AsWideText(), u"plain \u2192");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

    // The next session starts afresh; an extra Close does nothing.
    Clipboard()->Close();
    Clipboard()->Open();
    Clipboard()->SetAsText("only");
    // The first write of the new session has already dropped the old copy's formats.
    EXPECT_FALSE(Clipboard()->HasFormat(docView));
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->AsText(), "only");
    EXPECT_FALSE(Clipboard()->HasFormat(rtf));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));

    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST_F(ClipboardTest, PicturesGoAndComeAsImages)
{
    auto bitmap = SampleBitmap();
    Clipboard()->Assign(bitmap.get());
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    // A bitmap is offered as both CF_BITMAP and CF_DIB, yet it has no byte form, so GetAsBytes
    // gives nothing.
    EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->GetAsBytes(CF_BITMAP), "");

    TBitmap pasted;
    pasted.Assign(Clipboard());
    ExpectSamePixels(pasted, *bitmap);

    TPicture picture;
    picture.Assign(bitmap.get());
    Clipboard()->Clear();
    Clipboard()->Assign(&picture);
    TPicture pastedPicture;
    pastedPicture.Assign(Clipboard());
    // Pasting into a picture makes its graphic a TBitmap.
    ASSERT_NE(dynamic_cast<TBitmap*>(pastedPicture.Graphic()), nullptr);
    ExpectSamePixels(*dynamic_cast<TBitmap*>(pastedPicture.Graphic()), *bitmap);

    // An empty picture leaves the clipboard empty.
    TPicture empty;
    Clipboard()->Assign(&empty);
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
}

TEST_F(ClipboardTest, PastingWithoutAnImageFailsAndKeepsThePicture)
{
    Clipboard()->SetAsText("no picture");
    TPicture picture;
    auto bitmap = SampleBitmap();
    picture.Assign(bitmap.get());
    // The failed paste throws and leaves the picture's bitmap and its width of 3 untouched.
    EXPECT_THROW(picture.Assign(Clipboard()), EInvalidGraphic);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    TBitmap target;
    EXPECT_THROW(target.Assign(Clipboard()), EInvalidGraphic);

    // Another program's image beyond the picture size caps is refused as well.
    QImage wide(16385, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(wide);
    EXPECT_THROW(picture.Assign(Clipboard()), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 3);
}

TEST_F(ClipboardTest, FormatsWithoutAByteFormAreRefused)
{
    for (const uint16_t format :
         {uint16_t(0), CF_BITMAP, CF_DIB, CF_METAFILEPICT, CF_ENHMETAFILE, uint16_t(0xFFFF)})
        EXPECT_THROW(Clipboard()->SetAsBytes(format, "x"), EInvalidOperation) << format;
    EXPECT_FALSE(Clipboard()->HasFormat(0xFFFF));
    EXPECT_EQ(Clipboard()->GetAsBytes(0xFFFF), "");
    // Assigning a null source is a conversion error, not a silent clear.
    EXPECT_THROW(Clipboard()->Assign(nullptr), EConvertError);
    // A refused write leaves no session open behind it: the next write replaces as usual.
    Clipboard()->SetAsText("a");
    Clipboard()->SetAsBytes(RegisterClipboardFormat("DocView Format"), "b");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}
