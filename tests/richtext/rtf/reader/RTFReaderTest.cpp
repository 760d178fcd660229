/*
 * Tests the RTF reader by feeding it small documents and comparing either the events it reports or
 * the code that ReadStream returns. Most tests go through the ReadRTF helper, which turns each
 * handler call into one line such as a text kind, its break position and its text. The local
 * helpers build real picture bytes (a DIB, a JPEG, a PNG) and hex-encode them, so the expected
 * picture event can quote the exact byte count. Other tests attach their own handlers to a
 * TDVRTFReader to check picture fields, buffer boundaries, reuse of one reader and calls back into
 * the reader from a handler.
 */
#include "richtext/rtf/reader/RTFReader.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Png.h"
#include "platform/graphics/UndecodedPicture.h"
#include "tests/platform/graphics/GraphicBytes.h"
#include "tests/richtext/rtf/reader/RTFTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each byte into two lowercase hex digits, high nibble first, so the result is twice as long
// as the input; this is the form RTF picture data takes between the picture's control words and
// its closing brace.
std::string Hex(const std::string& bytes)
{
    // Indexed by a nibble value 0 to 15, so a lookup never leaves the array.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taking each char as unsigned keeps bytes above 0x7F from shifting in as negative values and
    // indexing outside the digit table.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// A 2x1 24-bit device-independent bitmap: info header, then one padded row.
std::string SmallDib()
{
    std::string dib;
    // Info header fields in order: header size 40, width 2, height 1, one plane, 24 bits per
    // pixel, no compression, image size, two resolution fields, and two zero colour counts.
    AppendLittleEndian32(dib, 40);
    AppendLittleEndian32(dib, 2);
    AppendLittleEndian32(dib, 1);
    AppendLittleEndian16(dib, 1);
    AppendLittleEndian16(dib, 24);
    AppendLittleEndian32(dib, 0);
    // One row of 2 pixels at 3 bytes each is 6 bytes, padded up to a multiple of 4, giving 8.
    AppendLittleEndian32(dib, 8);
    AppendLittleEndian32(dib, 2835);
    AppendLittleEndian32(dib, 2835);
    AppendLittleEndian32(dib, 0);
    AppendLittleEndian32(dib, 0);
    // The length is passed explicitly because the data starts with NUL bytes, which would end a
    // plain C string at once.
    dib += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8); // red, white, padding
    return dib;
}

// Encodes a blank 4x3 bitmap so the jpeg case can state picw4 and pich3; the expected byte count
// is taken from this output, because the test does not fix the encoder's exact size.
std::string SmallJpeg()
{
    TBitmap bitmap(4, 3);
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    return jpeg.Data();
}

// A 2x1 PNG picture.
std::string SmallPng()
{
    // 2x1 matches the picw2 and pich1 words written for this picture in the shape picture test.
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    return PngCodec::Encode(image);
}

// One table-driven case: the RTF input, the event lines expected from it, and whether the reader
// gets a Unicode text handler.
struct TEventCase {
    const char* name;
    std::string rtf;
    std::vector<std::string> events;
    // Defaults to true, so only cases that list false check the fallback path, where Unicode
    // characters must be turned into code-page text or dropped.
    bool unicode = true;
};

} // namespace

// What the reader reports for each input: kind, break position, text, table kind, picture kind and size.
TEST(RTFReaderEvents, ReportsOneEventListPerInput)
{
    const std::vector<TEventCase> cases = {
        {"paragraphs", R"({\rtf1 a\par\par b})", {R"(text para "a")", R"(text para "")", R"(text para "b")"}},
        {"line break", R"({\rtf1 a\line b})", {R"(text para "a")", R"(text line "b")"}},
        {"formatting in a group",
         R"({\rtf1 a{\b b}c})",
         {R"(text para "a")", R"(text same "b")", R"(text same "c")"}},
        {"character word splits runs",
         R"({\rtf1 a\b b\b0 c})",
         {R"(text para "a")", R"(text same "b")", R"(text same "c")"}},
        {"paragraph word does not split", R"({\rtf1 a\qc b})", {R"(text para "ab")"}},
        {"section ends a paragraph", R"({\rtf1 a\sect b})", {R"(text para "a")", R"(text para "b")"}},
        {"tab and symbols", R"({\rtf1 a\tab b\{\}\\})", {R"(text para "a\x09b{}\\")"}},
        {"no-break space, hyphen, soft hyphen",
         R"({\rtf1 a\~b\_c\-d})",
         {R"(text para "a")", "utext same \"\u00A0\"", R"(text same "b")", "utext same \"\u2011\"",
          R"(text same "c")", "utext same \"\u00AD\"", R"(text same "d")"}},
        // 0xA0 is no no-break space in code page 437, but the word is one.
        {"hex bytes inside a run", R"({\rtf1\ansi\ansicpg1250 P\'f8\'edli\'9a.})", {"text para \"Příliš.\""}},
        {"hex line feed breaks the paragraph",
         R"({\rtf1 a\'0ab\'0D})",
         {R"(text para "a")", R"(text para "b")"}},
        {"a hex escape cut short by another", R"({\rtf1 a\'4\'41x})", {R"(text para "aAx")"}},
        {"hex zero is no text", R"({\rtf1 a\'00b\'4})", {R"(text para "ab")"}},
        {"no-break space in any code page",
         R"({\rtf1\ansi\ansicpg437 a\~b})",
         {R"(text para "a")", "utext same \"\u00A0\"", R"(text same "b")"}},
        {"no-break space without the Unicode handler", R"({\rtf1 a\~b})", {"text para \"a\u00A0b\""}, false},
        {"cp1250 hex escapes", R"({\rtf1\ansi\ansicpg1250 \'e8\'9a\'9e})", {"text para \"čšž\""}},
        {"ansicpg switches the code page", R"({\rtf1\ansicpg1251 \'e0})", {"text para \"\xD0\xB0\""}},
        {"unicode and its fallback", R"({\rtf1 \u8364?x})", {"utext para \"€\"", R"(text same "x")"}},
        {"uc2 skips a hex escape as one",
         R"({\rtf1\uc2 \u8364\'41\'42c})",
         {"utext para \"€\"", R"(text same "c")"}},
        {"a brace ends the skipping",
         R"({\rtf1\uc2 \u8364{b}c})",
         {"utext para \"€\"", R"(text same "b")", R"(text same "c")"}},
        {"uc is restored at the group end",
         R"({\rtf1{\uc0 \u8364}\u8364?})",
         {"utext para \"€\"", "utext same \"€\""}},
        {"negative code points", R"({\rtf1 \u-3913?})", {"utext para \"\xEF\x82\xB7\""}},
        {"fallback without a Unicode handler", R"({\rtf1 \u8364?x})", {R"(text para "?x")"}, false},
        {"uc0 without a Unicode handler converts", R"({\rtf1\uc0 \u269 x})", {"text para \"čx\""}, false},
        {"quotes with a Unicode handler",
         R"({\rtf1 \ldblquote x\rdblquote })",
         {"utext para \"“\"", R"(text same "x")", "utext same \"”\""}},
        {"quotes without one", R"({\rtf1 \lquote x\rquote \endash\emdash})", {R"(text para "'x'--")"}, false},
        {"bullet, no-break and optional hyphen, spaces",
         R"({\rtf1 \bullet\_\-\enspace\emspace\qmspace})",
         {"utext para \"\u2022\u2011\u00AD\u2002\u2003\u2005\""}},
        {"marks and zero-width characters",
         R"({\rtf1 a\ltrmark\rtlmark\zwj\zwnj\zwbo\zwnbo})",
         {R"(text para "a")", "utext same \"\u200E\u200F\u200D\u200C\u200B\u2060\""}},
        {"bullet and hyphens without a Unicode handler; marks leave nothing",
         R"({\rtf1\ansi\ansicpg1250 \bullet\_\-\zwj\ltrmark x})",
         {"text para \"\u2022-\u00ADx\""},
         false},
        {"ignorable unknown destination",
         R"({\rtf1{\*\unknownword skipped {\b nested}}a})",
         {R"(text para "a")"}},
        {"unknown word without star",
         R"({\rtf1{\unknownword kept}a})",
         {R"(text para "kept")", R"(text same "a")"}},
        {"skipped destinations",
         R"({\rtf1{\info{\title T}{\author A}}{\*\listtable}{\pntext 1.}a})",
         {R"(text para "a")"}},
        {"field result is text",
         R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
         {R"(text para "link")"}},
        {"hidden text after a break",
         R"({\rtf1 a\par{\v h}b})",
         {R"(text para "a")", R"(text para "")", R"(text same "h" hidden)", R"(text same "b")"}},
        {"page break", R"({\rtf1 a\page b})", {R"(text para "a")", "page", R"(text same "b")"}},
        {"header",
         R"({\rtf1{\header h}x})",
         {"header start", R"(text para "h")", "header end", R"(text same "x")"}},
        {"table",
         R"({\rtf1\trowd\cellx1000\cellx2000\intbl A\cell B\cell\row\pard C})",
         {"table start", R"(text para "A")", "table cell", R"(text para "B")", "table cell", "table row",
          "table end", R"(text para "C")"}},
        {"nested table",
         R"({\rtf1\intbl a\cell{\itap2 b\nestcell{\nestrow}}\row\pard})",
         {"table start", R"(text para "a")", "table cell", "table start", R"(text para "b")", "table cell",
          "table row", "table end", "table row", "table end"}},
        {"table left open at the end",
         R"({\rtf1\intbl A})",
         {"table start", R"(text para "A")", "table end"}},
        {"cell outside a table ends the paragraph only",
         R"({\rtf1 a\cell b\row c})",
         {R"(text para "a")", R"(text para "bc")"}},
        {"binary data in text is skipped", "{\\rtf1 a\\bin3 {}\\b}", {R"(text para "ab")"}},
        {"NUL bytes are dropped", std::string("{\\rtf1 a\0b\\'00c}", 16), {R"(text para "abc")"}},
        {"text after the document is never read", R"({\rtf1 a}b\par)", {R"(text para "a")"}},
        {"a damaged png picture keeps its bytes",
         R"({\rtf1{\pict\pngblip\picw10\pich20 89504e47}})",
         {"picture png 10x20 TUndecodedPicture 4"}},
        {"dib picture",
         "{\\rtf1 a{\\pict\\dibitmap0\\picw2\\pich1 " + Hex(SmallDib()) + "}}",
         {R"(text para "a")", "picture dib 2x1 TBitmap 62"}},
        {"jpeg picture",
         "{\\rtf1{\\pict\\jpegblip\\picw4\\pich3\r\n" + Hex(SmallJpeg()) + "}}",
         {"picture jpeg 4x3 TJPEGImage " + std::to_string(SmallJpeg().size())}},
        {"wmf picture",
         "{\\rtf1{\\pict\\wmetafile8\\picw5292\\pich2646 " + Hex(SmallWmfBits()) + "}}",
         {"picture wmf 5292x2646 TMetafile " + std::to_string(SmallWmfBits().size())}},
        {"picture in a table cell",
         R"({\rtf1\intbl{\pict\pngblip 00}\cell\row})",
         {"table start", "picture png 0x0 TUndecodedPicture 1", "table cell", "table row", "table end"}},
    };
    // Each case gets fresh options, so the Unicode setting of one case cannot carry over into the
    // next.
    for (const TEventCase& c : cases) {
        TRTFReadOptions options;
        options.Unicode = c.unicode;
        const TRTFReadOutcome outcome = ReadRTF(c.rtf, options);
        // The case name is streamed into each check, so a failure names the input that caused it.
        EXPECT_EQ(outcome.Code, 0) << c.name;
        EXPECT_EQ(JoinLines(outcome.Events), JoinLines(c.events)) << c.name;
    }
}

// Word processors write a picture twice: in "shppict" as it is, and in "nonshppict" as an older kind
// for readers that do not know the first.
TEST(RTFReaderEvents, ShapePicturesAreReadAndTheirOlderCopySkipped)
{
    // Both pictures are real encodings, so the events name decoded types rather than undecoded
    // bytes, and their sizes are taken from the encoder output.
    const std::string png = "{\\pict\\pngblip\\picw2\\pich1 " + Hex(SmallPng()) + "}";
    const std::string wmf = "{\\pict\\wmetafile8\\picw5292\\pich2646 " + Hex(SmallWmfBits()) + "}";
    const std::string pngEvent = "picture png 2x1 TPngImage " + std::to_string(SmallPng().size());
    const std::string wmfEvent = "picture wmf 5292x2646 TMetafile " + std::to_string(SmallWmfBits().size());
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> pictures;
    };
    // Taken together, the cases show that a nonshppict copy is reported when it stands alone but
    // is skipped after a shppict copy, and the two-picture case shows that this skipping applies
    // to each pair.
    for (const Case& c : std::vector<Case>{
             {"both copies", "{\\*\\shppict" + png + "}{\\nonshppict" + wmf + "}", {pngEvent}},
             {"older copy alone", "{\\nonshppict" + wmf + "}", {wmfEvent}},
             {"shape picture alone", "{\\*\\shppict" + png + "}", {pngEvent}},
             {"two pictures",
              "{\\*\\shppict" + png + "}{\\nonshppict" + wmf + "}{\\*\\shppict" + png + "}{\\nonshppict" +
                  wmf + "}",
              {pngEvent, pngEvent}},
         }) {
        // Each body sits between "a" and "b", so the picture events must come after the first text
        // event and before the second, as the expected list is built below.
        const TRTFReadOutcome outcome = ReadRTF("{\\rtf1 a" + c.body + "b}");
        EXPECT_EQ(outcome.Code, 0) << c.name;
        std::vector<std::string> expected{"text para \"a\""};
        expected.insert(expected.end(), c.pictures.begin(), c.pictures.end());
        expected.push_back("text same \"b\"");
        EXPECT_EQ(JoinLines(outcome.Events), JoinLines(expected)) << c.name;
    }
}

// With a footnote handler a footnote's paragraphs are reported between its start and end, marks
// become the note's number, and the text after the note continues its paragraph, in a table too.
TEST(RTFReaderEvents, FootnotesAreReportedBetweenTheirStartAndEnd)
{
    // A \chftn mark is reported as the running note number, both where the note is referenced and
    // inside the note's own paragraph. A second copy of this note therefore yields "2".
    const std::string note = R"(A{\super\chftn}{\footnote\pard\plain{\super\chftn} N\par} B)";
    EXPECT_EQ(JoinLines(ReadRTF("{\\rtf1 " + note + "\\par " + note + "}").Events),
              JoinLines({R"(text para "A")", R"(text same "1")", "footnote start", R"(text para "1")",
                         R"(text same " N")", "footnote end", R"(text same " B")", R"(text para "A")",
                         R"(text same "2")", "footnote start", R"(text para "2")", R"(text same " N")",
                         "footnote end", R"(text same " B")"}));
    // Inside a table cell the footnote's events nest between the cell's text, and "c" still
    // continues the paragraph begun by "a".
    EXPECT_EQ(
        JoinLines(ReadRTF(R"({\rtf1\trowd\cellx9\pard\intbl a{\footnote\pard b\par}c\cell\row})").Events),
        JoinLines({"table start", R"(text para "a")", "footnote start", R"(text para "b")", "footnote end",
                   R"(text same "c")", "table cell", "table row", "table end"}));
    // Without a handler footnotes and their marks are skipped, as before.
    TRTFReadOptions options;
    // Setup runs on the reader before it reads, so clearing OnFootnote here drops the note text
    // and the "1" mark together.
    options.Setup = [](TDVRTFReader& reader) { reader.OnFootnote = nullptr; };
    EXPECT_EQ(JoinLines(ReadRTF("{\\rtf1 " + note + "}", options).Events),
              JoinLines({R"(text para "A")", R"(text same " B")"}));
}

TEST(RTFReaderEvents, PicturesAreSkippedWithoutAHandler)
{
    TRTFReadOptions options;
    // Without a picture handler the picture group is skipped unparsed.
    options.Pictures = false;
    // Not even bad hex data matters then.
    const TRTFReadOutcome outcome = ReadRTF(R"({\rtf1 a{\pict\jpegblip zz}b})", options);
    EXPECT_EQ(outcome.Code, 0);
    EXPECT_EQ(JoinLines(outcome.Events), "text para \"a\"\ntext same \"b\"\n");
}

TEST(RTFReaderEvents, PictureDataReachesTheHandlerRewound)
{
    std::string data;
    TDVRTFReader reader(nullptr);
    // The handler receives the graphic by unique_ptr, so it owns the graphic; the picture record
    // stays with the reader and is read only during the call.
    reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture* picture, std::unique_ptr<TGraphic> graphic,
                              TDVRTFPosition position) {
        // The data stream must be rewound before the handler sees it, otherwise ReadString would
        // start at the end and return nothing.
        EXPECT_EQ(picture->Data.Position(), 0);
        data = picture->Data.ReadString(picture->Data.Size());
        // Not PNG: kept as its bytes.
        EXPECT_NE(dynamic_cast<const TUndecodedPicture*>(graphic.get()), nullptr);
        // The picture is the first thing in the document, so it is reported as starting a new
        // paragraph.
        EXPECT_EQ(position, TDVRTFPosition::rtf_pos_NewPara);
    };
    // Hex digits may mix case and be split by CR LF, and \bin2 appends the next two raw bytes, so
    // "0A1b" plus "xy" gives the four bytes checked below.
    TMemoryStream stream(std::string("{\\rtf1{\\pict\\pngblip 0A1b\r\n\\bin2 xy}}"));
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(data, "\x0A\x1Bxy");
}

// A picture that cannot be decoded is still a picture of the document, kept as its bytes, and what
// follows it is read.
TEST(RTFReaderEvents, UndecodablePicturesAreReportedKeepingTheirBytes)
{
    std::string rleDib = SmallDib();
    // Offset 14 is the bits-per-pixel field of the info header built by SmallDib, and offset 16 is
    // its compression field.
    rleDib[14] = 8; // 8 bits per pixel
    rleDib[16] = 1; // run-length encoded
    struct Case {
        const char* name;
        std::string picture;
        const char* event;
    };
    // Each picture group is followed by "b\par c", so every case also checks that reading resumes
    // correctly after the failure. An undecoded picture reports 0x0 unless picw and pich were
    // given, as in the RLE case.
    for (const Case& c : std::vector<Case>{
             {"damaged JPEG", "\\jpegblip " + Hex(SmallJpeg().substr(0, 40)),
              "picture jpeg 0x0 TUndecodedPicture 40"},
             {"not a JPEG", "\\jpegblip 0a1b", "picture jpeg 0x0 TUndecodedPicture 2"},
             {"RLE bitmap", "\\dibitmap0\\picw2\\pich1 " + Hex(rleDib),
              "picture dib 2x1 TUndecodedPicture 62"},
             {"not a metafile", "\\emfblip 00", "picture emf 0x0 TUndecodedPicture 1"},
         }) {
        const TRTFReadOutcome outcome = ReadRTF("{\\rtf1 a{\\pict" + c.picture + "}b\\par c}");
        EXPECT_EQ(outcome.Code, 0) << c.name;
        EXPECT_EQ(JoinLines(outcome.Events),
                  std::string("text para \"a\"\n") + c.event + "\ntext same \"b\"\ntext para \"c\"\n")
            << c.name;
    }
}

TEST(RTFReaderEvents, IsotropicMetafilesGetAPixelSize)
{
    // These start at zero, so a handler that never runs shows up as a failed comparison.
    int32_t width = 0, height = 0, inch = 0;
    TDVRTFReader reader(nullptr);
    reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture* picture, std::unique_ptr<TGraphic> graphic,
                              TDVRTFPosition) {
        width = picture->PixelWidth;
        height = picture->PixelHeight;
        inch = dynamic_cast<TMetafile&>(*graphic).Inch();
    };
    // 5080 hundredths of a millimetre are two inches.
    TMemoryStream stream("{\\rtf1{\\pict\\wmetafile8\\picw5080\\pich2540 " + Hex(SmallWmfBits()) + "}}");
    EXPECT_EQ(reader.ReadStream(stream), 0);
    // Two inches at 96 pixels per inch gives 192, and the 2540 height is one inch, which gives 96.
    EXPECT_EQ(width, 192);
    EXPECT_EQ(height, 96);
    // The size hint changed the picture's size, so its units are marked as screen units.
    EXPECT_EQ(inch, 9600);
}

TEST(RTFReaderEvents, PicturesCarryTheirGoalSizes)
{
    struct Case {
        const char* words;
        int32_t widthGoal, heightGoal;
    };
    // Goals the document leaves out stay 0, each one on its own: giving only pichgoal leaves the
    // width goal at 0.
    for (auto [words, widthGoal, heightGoal] : std::initializer_list<Case>{
             {"\\picwgoal1440\\pichgoal720", 1440, 720}, {"", 0, 0}, {"\\pichgoal15", 0, 15}}) {
        // Starting at -1 lets the checks tell a handler that never ran apart from a goal of 0.
        int32_t gotWidth = -1, gotHeight = -1;
        TDVRTFReader reader(nullptr);
        reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture* picture, std::unique_ptr<TGraphic>,
                                  TDVRTFPosition) {
            gotWidth = picture->WidthGoal;
            gotHeight = picture->HeightGoal;
        };
        // The picture data is the same damaged PNG header as in the event cases, so the goals are
        // reported even for a picture that is not decoded.
        TMemoryStream stream(std::string("{\\rtf1{\\pict\\pngblip\\picw10\\pich20") + words + " 89504e47}}");
        reader.ReadStream(stream);
        EXPECT_EQ(gotWidth, widthGoal) << words;
        EXPECT_EQ(gotHeight, heightGoal) << words;
    }
}

TEST(RTFReaderResults, CodesForMalformedInput)
{
    struct Case {
        const char* rtf;
        int32_t code;
    };
    // From these cases: 1 is an unmatched closing brace, 3 is input ending inside a group or an
    // escape, 4 is a non-hex digit, and 7 is a backslash at the end. 9 covers a parameter outside
    // the int32 range, a '-' with no digits, and the two table cases. 10 covers picture hex split
    // by a space or a picture nested inside a picture, while CR LF inside picture hex is accepted.
    // Input with no group at all reads as success.
    for (auto [rtf, code] : std::initializer_list<Case>{
             {"", 0},
             {"plain text", 0},
             {"{\\rtf1 a}", 0},
             {"}", 1},
             {"{\\rtf1 a", 3},
             {"{\\rtf1 {a}", 3},
             {"{\\rtf1 \\'4g}", 4},
             {"{\\rtf1 \\'4", 3},
             {"{\\rtf1 \\", 7},
             {"{\\rtf1 \\b99999999999}", 9},
             {"{\\rtf1 \\b2147483648}", 9},
             {"{\\rtf1 \\b2147483647}", 0},
             {"{\\rtf1 \\b-}", 9},
             {"{\\rtf1 \\b-2147483647}", 0},
             {"{\\rtf1{\\pict\\jpegblip 0a 1b}}", 10},
             {"{\\rtf1{\\pict{\\pict}}}", 10},
             {"{\\rtf1{\\pict\\pngblip 0a\r\n1b}}", 0},
             {"{\\rtf1{\\fonttbl\\fcharset238}}", 9},
             {"{\\rtf1{\\*\\pnseclvl12\\pnb}}", 9},
         })
        EXPECT_EQ(ReadRTF(rtf).Code, code) << rtf;
}

TEST(RTFReaderResults, TruncatedDocumentsKeepTheirLastRun)
{
    // The input ends with code 3, yet the run "last", which no paragraph break ended, is still
    // reported.
    const TRTFReadOutcome outcome = ReadRTF(R"({\rtf1 first\par last)");
    EXPECT_EQ(outcome.Code, 3);
    EXPECT_EQ(JoinLines(outcome.Events), "text para \"first\"\ntext para \"last\"\n");
}

TEST(RTFReaderResults, HandlerExceptionsEndTheReadWithCode11)
{
    TDVRTFReader reader(nullptr);
    int calls = 0;
    // Throwing from the first call shows that the read stops at once: the two later runs are never
    // reported.
    reader.OnNewText = [&](TDVRTFReader*, const std::string&, TDVRTFPosition) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    TMemoryStream stream(std::string("{\\rtf1 a\\par b\\par c}"));
    EXPECT_EQ(reader.ReadStream(stream), 11);
    EXPECT_EQ(calls, 1);
}

TEST(RTFReaderResults, StreamIsReadFromItsPosition)
{
    TDVRTFReader reader(nullptr);
    std::string text;
    reader.OnNewText = [&](TDVRTFReader*, const std::string& t, TDVRTFPosition) { text += t; };
    // "garbage}" is eight characters, so reading from position 8 starts at the brace that opens
    // the document; read from 0, the stray '}' would end the read with code 1.
    TMemoryStream stream(std::string("garbage}{\\rtf1 ok}"));
    stream.SetPosition(8);
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(text, "ok");
}

TEST(RTFReaderResults, LongInputCrossesTheBufferWithoutLosingCharacters)
{
    // Control words, hex escapes and the Unicode skip split at every 4096-byte boundary.
    std::string body;
    std::string expected;
    for (int i = 0; body.size() < 20000; ++i) {
        body += "ab\\b cd\\b0\\'e8\\u269?x ";
        expected += "abcdččx ";
    }
    // Shifting the body by 0 to 8 extra spaces moves each buffer boundary to a different place in
    // the pattern. The first space after \rtf1 only ends the word, so exactly shift spaces become
    // text.
    for (size_t shift = 0; shift < 9; ++shift) {
        const std::string rtf = "{\\rtf1" + std::string(shift, ' ') + " " + body + "}";
        TDVRTFReader reader(nullptr);
        std::u16string text;
        reader.OnNewText = [&](TDVRTFReader*, const std::string& t, TDVRTFPosition) {
            // Code-page text is converted with 1250 so it can be compared with the Unicode runs in
            // one UTF-16 string.
            text += CodePageToUnicode(t, 1250);
        };
        reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string& t, TDVRTFPosition) { text += t; };
        TMemoryStream stream(rtf);
        ASSERT_EQ(reader.ReadStream(stream), 0);
        EXPECT_EQ(Utf16ToUtf8(text), std::string(shift, ' ') + expected) << shift;
    }
}

TEST(RTFReaderResults, ReaderCanReadAgain)
{
    TDVRTFReader reader(nullptr);
    std::vector<std::string> texts;
    reader.OnNewText = [&](TDVRTFReader*, const std::string& t, TDVRTFPosition) { texts.push_back(t); };
    // The first read stops with code 3, with bold still on and one font in the table, so the
    // checks below show that the next read starts from a cleared state.
    TMemoryStream first(std::string("{\\rtf1{\\fonttbl{\\f0 A;}}\\b unfinished"));
    EXPECT_EQ(reader.ReadStream(first), 3);
    TMemoryStream second(std::string("{\\rtf1 fresh}"));
    EXPECT_EQ(reader.ReadStream(second), 0);
    EXPECT_EQ(texts.back(), "fresh");
    EXPECT_FALSE(reader.RTFState().CharProps().Style.Contains(fsBold));
    EXPECT_EQ(reader.FontTable().Count(), 0);
}

TEST(RTFReaderResults, HandlersCannotRestartOrClearTheRead)
{
    TDVRTFReader reader(nullptr);
    int32_t nested = -1;
    reader.OnNewText = [&](TDVRTFReader* sender, const std::string&, TDVRTFPosition) {
        TMemoryStream other(std::string("{\\rtf1 other}"));
        // A nested ReadStream from inside a handler is refused with rtfrException, while the outer
        // read still finishes with 0.
        nested = sender->ReadStream(other);
    };
    TMemoryStream stream(std::string("{\\rtf1 a\\par b}"));
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(nested, rtfrException);

    // Calling Clear from a handler ends the outer read with rtfrHandlerException, as any error
    // raised in a handler would.
    reader.OnNewText = [&](TDVRTFReader* sender, const std::string&, TDVRTFPosition) { sender->Clear(); };
    TMemoryStream again(std::string("{\\rtf1{\\b a\\par}b}"));
    EXPECT_EQ(reader.ReadStream(again), rtfrHandlerException);
}
