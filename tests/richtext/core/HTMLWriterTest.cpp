/*
 * Checks the HTML writers from start to finish. A fixture fills a style sheet and a document, runs
 * the plain or the CSS writer into a memory stream, and the tests compare the bytes with the
 * markup they expect. Many tests also run the page through libxml2's HTML parser and require that
 * it reports no errors. Picture tests write into a fresh temporary folder and read back the files
 * the writer saved and the names it chose. The fixture's Page keeps every field a test sets from
 * one Save call to the next, except Options, which each call overwrites.
 */
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WriterTestData.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Png.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MarkerItemInfo.h"

namespace {

namespace fs = std::filesystem;

// Shared with the callback because libxml2 reports errors through a plain function pointer; each
// HTMLParseErrors call resets it before parsing.
int ParseErrors = 0;
void CountError(void*, const xmlError*)
{
    ++ParseErrors;
}

// The errors libxml2's HTML parser reports for a page.
int HTMLParseErrors(const std::string& Page)
{
    ParseErrors = 0;
    // The handler is installed only for this one parse and is removed again before returning, so
    // libxml2 reports other parses as it did before.
    xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(CountError));
    // The page is read as windows-1250, the charset the writer names by default; HTML_PARSE_NONET
    // stops the parser from fetching anything over the network.
    htmlDocPtr Doc =
        htmlReadMemory(Page.data(), static_cast<int>(Page.size()), nullptr, "windows-1250", HTML_PARSE_NONET);
    // A page the parser cannot turn into a document counts as one error, so an unreadable page can
    // never pass with zero.
    if (!Doc)
        ++ParseErrors;
    xmlFreeDoc(Doc);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return ParseErrors;
}

fs::path FreshFolder(const std::string& Name)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders. Removing the folder first means no file from an earlier run can push the writer to
    // other picture names.
    const fs::path Folder =
        fs::temp_directory_path() / ("qvx-writers-" + Name + "-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    return Folder;
}

std::string FileText(const fs::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

} // namespace

class HTMLWriterTest : public ::testing::Test {
protected:
    // Returns every byte the chosen writer produced and expects the write to succeed. CSS selects
    // WriteHTMLToStreamCSS. Options replaces the previous call's options, while all other Page
    // fields stay as the test left them.
    std::string Save(uint32_t Options = 0, bool CSS = false)
    {
        Page.Options = Options;
        TMemoryStream Stream;
        EXPECT_TRUE(CSS ? WriteHTMLToStreamCSS(Data, Stream, Page) : WriteHTMLToStream(Data, Stream, Page));
        return Stream.Bytes();
    }
    // Adds one list style with Levels levels of the given type. Bullet levels get a fixed byte as
    // their text; other levels get a format for their own level's counter. The left indent is 20
    // per level: level 0 gets 20 and level 1 gets 40, which gives the 20px margin-left that
    // CSSListsCarryIndents expects.
    TDVListInfo& AddList(TDVListType Type, int32_t Levels)
    {
        TDVListInfo& List = *Sheet.ListStyles()->Add();
        for (int32_t i = 0; i < Levels; ++i) {
            TDVListLevel& Level = *List.Levels()->Add();
            Level.SetListType(Type);
            Level.SetFormatString(Type == dvlstBullet ? std::string("\xB7")
                                                      : "%" + std::to_string(i) + ":s.");
            Level.SetLeftIndent(20 * (i + 1));
        }
        return List;
    }
    void AddMarker(int32_t ListNo, int32_t Level, const std::string& Text)
    {
        // A marker item followed by its text. Paragraph number -1 keeps the text in the marker's
        // paragraph, just as -1 joins "x" to "Heading" in a single DIV in
        // BodyOnlyWithFontTagsOfStyles.
        Data.AddItem("", new TDVMarkerItemInfo(&Data, ListNo, Level, 0, false));
        Data.AddTextItem(Text, 0, -1);
    }

    // Sheet must be declared before Data, because Data is built with Sheet's address and members
    // are initialised in declaration order.
    TDVStyle Sheet{nullptr};
    TWriterTestData Data{&Sheet};
    TDVHTMLPage Page;
};

TEST(HTMLText, EscapesAndKeepsBlankRuns)
{
    struct Case {
        std::string Text;
        bool TwoByte;
        bool NoEscape;
        std::string HTML;
    };
    // In a run of blanks, each blank but the last becomes &nbsp;, so "a   b" keeps three spaces; a
    // lone trailing blank stays plain. Empty text becomes a single &nbsp;. Double quotes are left
    // alone in text, NoEscape passes markup through unchanged, and two-byte text becomes numeric
    // references, such as 8364 for U+20AC.
    for (const Case& C : std::initializer_list<Case>{{"a   b", false, false, "a&nbsp;&nbsp; b"},
                                                     {"a b ", false, false, "a b "},
                                                     {"<&>\"", false, false, "&lt;&amp;&gt;\""},
                                                     {"", false, false, "&nbsp;"},
                                                     {"<b>", false, true, "<b>"},
                                                     {TwoByteText(u"\u20AC<"), true, false, "&#8364;&lt;"}})
        EXPECT_EQ(HTMLText(C.Text, C.TwoByte, C.NoEscape), C.HTML) << C.Text;
}

TEST_F(HTMLWriterTest, PlainPageFrame)
{
    // The title is escaped including its double quotes, unlike body text in HTMLText.
    Page.Title = "A <b> & \"c\"";
    Page.Color = clWhite;
    Page.LeftMargin = 1;
    Page.TopMargin = 2;
    Page.RightMargin = 3;
    Page.BottomMargin = 4;
    // The expected BODY tag puts these extras right after bgcolor and before the four margin
    // attributes.
    Data.HTMLExtras[dvhtmlsaBodyTag] = "onload=\"x()\"";
    Data.AddTextItem("x", 0, 0);
    const std::string HTML = Save();
    // rfind at position 0 is true only when the page begins with exactly this head.
    EXPECT_EQ(
        HTML.rfind(Lines({"<HTML><HEAD><TITLE>A &lt;b&gt; &amp; &quot;c&quot;</TITLE>",
                          "<META HTTP-EQUIV=\"Content-Type\"  CONTENT=\"text/html; CHARSET=Windows-1250\">",
                          "</HEAD>",
                          "<BODY bgcolor=#FFFFFF onload=\"x()\" leftmargin=1 topmargin=2 rightmargin=3 "
                          "bottommargin=4>",
                          "<FONT size=2 color=#000000 face=\"Arial\">"}),
                   0),
        0u)
        << HTML;
    // The default FONT tag is closed after the last block and before </BODY>, and each line ends
    // in CRLF.
    EXPECT_NE(HTML.find("<DIV>x</DIV>\r\n</FONT>\r\n</BODY></HTML>"), std::string::npos);
    EXPECT_EQ(HTMLParseErrors(HTML), 0);
}

TEST_F(HTMLWriterTest, MetaLineByCharsetOfStyleZero)
{
    Data.AddTextItem("x", 0, 0);
    struct Case {
        TFontCharset Charset;
        const char* Name;
    };
    // Only the charset of text style 0 decides the META line. Two of these charsets map to the
    // same name, and a charset with no name leaves out the META line altogether.
    for (const Case& C : std::initializer_list<Case>{{238, "Windows-1250"},
                                                     {1, "Windows-1250"},
                                                     {0, "Windows-1252"},
                                                     {204, "Windows-1251"},
                                                     {77, nullptr}}) {
        // The sheet is kept across iterations; each Save reads the charset again.
        Sheet.TextStyles()->Items(0)->SetCharset(C.Charset);
        const std::string HTML = Save();
        if (C.Name)
            EXPECT_NE(HTML.find(std::string("CHARSET=") + C.Name + "\">"), std::string::npos)
                << int(C.Charset);
        else
            EXPECT_EQ(HTML.find("<META"), std::string::npos);
    }
}

TEST_F(HTMLWriterTest, BodyOnlyWithFontTagsOfStyles)
{
    // Style 1 is written as a blue FONT around B. The text with paragraph -1 is appended inside
    // the same DIV.
    Data.AddTextItem("Heading", 1, 0);
    Data.AddTextItem("x", 0, -1);
    const std::string HTML = Save(HTMLOptionBodyOnly);
    EXPECT_EQ(HTML.rfind("<FONT size=2 color=#000000 face=\"Arial\">\r\n", 0), 0u) << HTML;
    EXPECT_NE(HTML.find("<DIV><FONT color=#0000FF><B>Heading</B></FONT>x</DIV>"), std::string::npos);
    EXPECT_EQ(HTML.find("<HTML>"), std::string::npos);
    EXPECT_EQ(HTML.find("</BODY>"), std::string::npos);
    // Each option alone: NoDefaultFontTags drops the opening FONT, HeadOnly stops before any
    // block, and FootOnly writes nothing but the closing tags.
    EXPECT_EQ(Save(HTMLOptionBodyOnly | HTMLOptionNoDefaultFontTags).find("<FONT size"), std::string::npos);
    EXPECT_EQ(Save(HTMLOptionHeadOnly).find("<DIV>"), std::string::npos);
    EXPECT_EQ(Save(HTMLOptionFootOnly), "</BODY></HTML>");
}

TEST_F(HTMLWriterTest, ParagraphsLinesBreaksAnchorsAndLinks)
{
    // A pending checkpoint attaches to the next item added, so its anchor comes first inside that
    // item's DIV.
    Data.AddPendingCheckpoint("intro", false, {});
    Data.AddTextItem("a", 0, 1);
    Data.AddTextItem("b", 0, 0);
    // The line break keeps "b" in the first block after a BR, even though it was added with
    // paragraph 0. The block keeps the centred alignment of paragraph 1.
    Data.GetItem(1)->SetLineBreakBefore(true);
    // A break of width 3 becomes HR size=3. Its red colour is written only with
    // HTMLOptionBreakColors, as checked further down.
    Data.AddItem("", new TDVBreakItemInfo(&Data, 3, 0, clRed));
    Data.AddTextItem("link", 4, 0);
    // JumpID 2 selects Data.URLs[2]. The href escapes quotes, ampersands and angle brackets,
    // although quotes stay unescaped in body text.
    Data.GetItem(3)->JumpID = 2;
    Data.URLs[2] = "a.html?x=\"1\"&y=<2>";
    // A checkpoint with no item after it is written at the end, after an empty line. Anchors are
    // named DocViewCheckpoint plus their order, unless HTMLOptionCheckpointNames writes their own
    // names.
    Data.AddPendingCheckpoint("", false, {});
    const std::string Body = Save(HTMLOptionBodyOnly | HTMLOptionNoDefaultFontTags);
    EXPECT_EQ(Body, Lines({"<DIV align=center>", "<A name=\"DocViewCheckpoint0\"></A>", "a<BR>", "b</DIV>",
                           "<HR noshade size=3>",
                           "<DIV><A href=\"a.html?x=&quot;1&quot;&amp;y=&lt;2&gt;\">"
                           "<FONT color=#008000><U>link</U></FONT></A></DIV>",
                           "", "<A name=\"DocViewCheckpoint1\"></A>"}));
    EXPECT_NE(Save(HTMLOptionCheckpointNames).find("<A name=\"intro\"></A>"), std::string::npos);
    EXPECT_NE(Save(HTMLOptionBreakColors).find("<HR noshade size=3 style=\"color: #FF0000\">"),
              std::string::npos);
    // The full page, with its default font tags, must also parse cleanly.
    EXPECT_EQ(HTMLParseErrors(Save()), 0);
}

TEST_F(HTMLWriterTest, MarkersBecomeNestedLists)
{
    // List 0 is numbered with two levels; list 1 is a bullet list with one level.
    AddList(dvlstDecimal, 2);
    AddList(dvlstBullet, 1);
    AddMarker(0, 0, "one");
    AddMarker(0, 1, "one.one");
    AddMarker(0, 0, "two");
    AddMarker(1, 0, "dot");
    Data.AddTextItem("after", 0, 0);
    // The LI value counts per level, so "two" gets 2 after its nested item. The bullet list
    // becomes a UL with no values, and every list is closed before the next DIV.
    const std::string Body = Save(HTMLOptionBodyOnly | HTMLOptionNoDefaultFontTags);
    // A deeper list stands inside the item above it.
    EXPECT_EQ(Body,
              Lines({"<OL>", "<LI value=1>one<OL>", "<LI value=1>one.one</LI>", "</OL>", "</LI>",
                     "<LI value=2>two</LI>", "</OL>", "<UL>", "<LI>dot</LI>", "</UL>", "<DIV>after</DIV>"}))
        << Body;
    EXPECT_EQ(HTMLParseErrors(Save()), 0);
    // As text: blocks with the marker's text in its font.
    const std::string AsText =
        Save(HTMLOptionBodyOnly | HTMLOptionNoDefaultFontTags | HTMLOptionMarkersAsText);
    // As text, a marker's number is written in its own FONT, followed by a CRLF and then the
    // item's text.
    EXPECT_NE(AsText.find("<DIV><FONT size=1>1.</FONT>\r\none</DIV>"), std::string::npos) << AsText;
}

TEST_F(HTMLWriterTest, CSSVariant)
{
    Data.AddPendingCheckpoint("", false, {});
    Data.AddTextItem("plain ", 0, 0);
    Data.AddTextItem("bold", 1, -1);
    Data.AddTextItem(" more", 1, -1);
    Data.AddTextItem("link", 4, 1);
    Data.GetItem(3)->JumpID = 0;
    Data.URLs[0] = "x.html";
    // The expected anchor name cp10 shows that the < and the double quote are dropped from the
    // prefix and the checkpoint's index 0 is appended.
    Page.CheckpointPrefix = "cp<\"1";
    Page.ExtraStyles = "P { color: red }";
    const std::string HTML = Save(0, true);
    EXPECT_NE(HTML.find(Lines({"<STYLE type=\"text/css\"><!--", "BODY {", "  margin: 0px 0px 0px 0px;", "}",
                               "/*----------Text Styles----------*/"})),
              std::string::npos)
        << HTML;
    EXPECT_NE(HTML.find(Lines({"P { color: red }", "--></STYLE>", "</HEAD>", "<BODY>"})), std::string::npos);
    // The two consecutive items of style 1 share one SPAN, and style 0 text gets no SPAN at all.
    EXPECT_NE(HTML.find("\r\n<P><A name=\"cp10\"></A>\r\nplain <SPAN class=DVTS1>bold more</SPAN>"),
              std::string::npos)
        << HTML;
    // Paragraph 1 gives the P class DVPS1. The link's text style goes on the anchor itself as
    // class DVTS4, with no SPAN inside.
    EXPECT_NE(
        HTML.find("</P>\r\n<P class=DVPS1><A class=DVTS4 href=\"x.html\">link</A></P>\r\n</BODY></HTML>"),
        std::string::npos);
    EXPECT_EQ(HTMLParseErrors(HTML), 0);

    // With an external sheet, the inline text styles are replaced by a LINK whose href is escaped.
    Page.ExternalCSS = "s\"1.css";
    const std::string Linked = Save(0, true);
    EXPECT_NE(Linked.find("<LINK type=\"text/css\" href=\"s&quot;1.css\" rel=STYLESHEET>"),
              std::string::npos);
    EXPECT_EQ(Linked.find("Text Styles"), std::string::npos);
}

TEST_F(HTMLWriterTest, CSSListsCarryIndents)
{
    AddList(dvlstLowerRoman, 1);
    AddMarker(0, 0, "x");
    // Paragraph 1 for the marker: the LI takes that paragraph's class, and the OL carries level
    // 0's 20px left indent.
    Data.GetItem(0)->ParaNo = 1;
    const std::string Body = Save(HTMLOptionBodyOnly, true);
    EXPECT_NE(Body.find("<OL type=i style=\"text-indent: 10px; margin-left: 20px; list-style:outside;\">\r\n"
                        "<LI value=1 class=DVPS1>x"),
              std::string::npos)
        << Body;
    // As text, the P hangs the marker out by its indent: a text-indent of -20px against a
    // margin-left of 20px.
    const std::string AsText = Save(HTMLOptionBodyOnly | HTMLOptionMarkersAsText, true);
    EXPECT_NE(
        AsText.find("<P class=DVPS1 style=\"text-indent: -20px; margin-left: 20px;\"><SPAN style=\"font: 8pt "
                    "&#39;Arial&#39;; color: #000000;\">i.</SPAN>\r\nx</P>"),
        std::string::npos)
        << AsText;
}

TEST_F(HTMLWriterTest, PicturesAreSavedBesideThePageUnderNewNames)
{
    const fs::path Folder = FreshFolder("pictures");
    // pic1.png already exists with other content, so the writer must neither use nor overwrite
    // that name.
    std::ofstream(Folder / "pic1.png") << "someone else's";
    Page.Path = Folder.string();
    Page.ImagesPrefix = "pic";
    auto Bitmap = std::make_unique<TBitmap>(3, 2);
    // Points at the bitmap that the first item owns after the move; it is saved again further
    // down.
    TGraphic* Shared = Bitmap.get();
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::move(Bitmap), dvvaMiddle));
    // A forced width of 10 with the bitmap's own height of 5. The absolute VShift of 4 becomes a
    // vertical-align style in the CSS writer.
    auto* Forced = new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(5, 5), dvvaBaseline);
    Forced->ImageWidth = 10;
    Forced->VShift = 4;
    Forced->VShiftAbs = true;
    Data.AddItem("", Forced);
    const std::string HTML = Save(HTMLOptionBodyOnly, true);
    // Numbering starts at pic2 because pic1.png is taken.
    EXPECT_NE(HTML.find("<IMG align=middle width=3 height=2 src=\"pic2.png\">"), std::string::npos) << HTML;
    EXPECT_NE(HTML.find("<IMG width=10 height=5 style=\"vertical-align: 4px\" src=\"pic3.png\">"),
              std::string::npos);
    // The existing file is left untouched, and the new file begins with the PNG signature.
    EXPECT_EQ(FileText(Folder / "pic1.png"), "someone else's");
    EXPECT_EQ(FileText(Folder / "pic2.png").substr(0, 4), "\x89PNG");

    // The same picture twice is saved once; the application may give its own location.
    TDVHTMLImages Images(Page.Path, "again", false);
    // Saving the same graphic twice returns the same name, and the check below shows that no
    // second file was written.
    EXPECT_EQ(Images.SavePicture(*Shared, clNone), Images.SavePicture(*Shared, clNone));
    EXPECT_FALSE(fs::exists(Folder / "again2.png"));
    // ImageLocations, keyed by item number, is used in place of saving a file. Backslashes become
    // forward slashes, and the blank is left as it is.
    Data.ImageLocations[0] = "C:\\img\\a b.png";
    EXPECT_NE(Save(HTMLOptionBodyOnly).find("src=\"C:/img/a b.png\""), std::string::npos);
    fs::remove_all(Folder);
}

// A PNG keeps its exact pixels and transparency and a JPEG its bytes; each is shown at the size the
// document shows it, not at its own.
TEST_F(HTMLWriterTest, PicturesKeepTheirFormatAndTheirShownSize)
{
    const fs::path Folder = FreshFolder("formats");
    Page.Path = Folder.string();
    Page.ImagesPrefix = "pic";
    QImage Pixels(4, 3, QImage::Format_ARGB32);
    Pixels.fill(Qt::transparent);
    Pixels.setPixel(1, 1, qRgba(200, 0, 0, 128));
    auto Png = std::make_unique<TPngImage>();
    // The file saved for this item must match these encoded bytes exactly.
    TMemoryStream PngBytes(PngCodec::Encode(Pixels));
    Png->LoadFromStream(PngBytes);
    auto* PngItem = new TDVGraphicItemInfo(&Data, std::move(Png), dvvaBaseline);
    // A forced 8 by 6 over 4 by 3 pixels appears as the IMG size. The JPEG has no forced size, so
    // it shows at its own 5 by 4 and gets the .jpg extension.
    PngItem->ImageWidth = 8;
    PngItem->ImageHeight = 6;
    Data.AddItem("", PngItem);
    TBitmap Bitmap(5, 4);
    auto Jpeg = std::make_unique<TJPEGImage>();
    Jpeg->Assign(&Bitmap);
    // The JPEG bytes are taken before the image moves into its item, so the saved file can be
    // compared with them.
    const std::string JpegBytes = Jpeg->Data();
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::move(Jpeg), dvvaBaseline));
    const std::string HTML = Save(HTMLOptionBodyOnly);
    EXPECT_NE(HTML.find("<IMG width=8 height=6 src=\"pic1.png\">"), std::string::npos) << HTML;
    EXPECT_NE(HTML.find("<IMG width=5 height=4 src=\"pic2.jpg\">"), std::string::npos) << HTML;
    EXPECT_EQ(FileText(Folder / "pic1.png"), PngBytes.Bytes());
    EXPECT_EQ(FileText(Folder / "pic2.jpg"), JpegBytes);
    fs::remove_all(Folder);
}

// Bytes of a symbol font are no characters of the page's windows-1250: they are written as the
// characters the font's glyphs stand at.
TEST_F(HTMLWriterTest, SymbolFontTextIsWrittenAsDefinedCharacters)
{
    TFontInfo& Wingdings = *Sheet.TextStyles()->Add();
    Wingdings.SetFontName("Wingdings");
    Wingdings.SetCharset(SYMBOL_CHARSET);
    // The new style is the last one, so its index comes from the count.
    const int32_t Symbol = Sheet.TextStyles()->Count() - 1;
    // Style 0's charset keeps the page on Windows-1250.
    Sheet.TextStyles()->Items(0)->SetCharset(EASTEUROPE_CHARSET);
    Data.AddTextItem("a ", 0, 0);
    Data.AddTextItem("\xFC\x81 J", Symbol, -1);
    // Both writers must convert the symbol bytes in the same way.
    for (bool CSS : {false, true}) {
        const std::string HTML = Save(0, CSS);
        EXPECT_NE(HTML.find("CHARSET=Windows-1250"), std::string::npos) << HTML;
        // Each symbol-font character becomes one numeric reference and the blank stays a blank;
        // the raw byte must not reach the page.
        EXPECT_NE(HTML.find("&#61692;&#61569; &#61514;"), std::string::npos) << HTML;
        EXPECT_EQ(HTML.find('\xFC'), std::string::npos) << HTML;
        EXPECT_EQ(HTMLParseErrors(HTML), 0);
    }
}

TEST_F(HTMLWriterTest, PictureNamesAreEncodedAndWritableFilesReplacedOnlyWhenAsked)
{
    const fs::path Folder = FreshFolder("replace");
    std::ofstream(Folder / "a b#1.png") << "old";
    TBitmap Bitmap(2, 2);
    // With replacing off, the name skips the existing 1 and takes 2. The returned name
    // percent-encodes the blank and #, while the file on disk keeps the raw characters.
    TDVHTMLImages Keep(Folder.string(), "a b#", false);
    EXPECT_EQ(Keep.SavePicture(Bitmap, clNone), "a%20b%232.png");
    EXPECT_EQ(FileText(Folder / "a b#1.png"), "old");
    // With replacing on, the same object reuses number 1 and overwrites the old file.
    TDVHTMLImages Replace(Folder.string(), "a b#", true);
    EXPECT_EQ(Replace.SavePicture(Bitmap, clNone), "a%20b%231.png");
    EXPECT_NE(FileText(Folder / "a b#1.png"), "old");
    fs::remove_all(Folder);
}

TEST_F(HTMLWriterTest, AFailedPictureFailsTheWriteAndLeavesTheStream)
{
    // A folder that does not exist, so saving the picture fails.
    Page.Path = "/nonexistent-folder-of-qvx-tests";
    Data.AddItem("", new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(2, 2), dvvaBaseline));
    // The stream already holds bytes and is positioned at its end. After the failed write it must
    // still hold exactly those bytes, so nothing of the page is appended.
    TMemoryStream Stream(std::string("kept"));
    Stream.Seek(0, TSeekOrigin::soEnd);
    EXPECT_FALSE(WriteHTMLToStream(Data, Stream, Page));
    EXPECT_EQ(Stream.Bytes(), "kept");
}

TEST_F(HTMLWriterTest, UnicodeAndCzechText)
{
    // A style marked as Unicode; the item below uses it as style 6.
    TFontInfo& Wide = *Sheet.TextStyles()->Add();
    Wide.SetUnicode(true);
    Data.AddTextItem("Žluťoučký kůň"_cp1250, 0, 0);
    Data.AddTextItem(TwoByteText(u"\u20AC \u03B1\u03B2"), 6, -1);
    // dvioUnicode makes the item's text two-byte, so it is written as the references 8364, 945 and
    // 946.
    Data.GetItem(1)->ItemOptions |= dvioUnicode;
    const std::string HTML = Save();
    // cp1250 bytes pass through unchanged, since the page declares Windows-1250.
    EXPECT_NE(HTML.find("Žluťoučký kůň"_cp1250), std::string::npos);
    EXPECT_NE(HTML.find("&#8364; &#945;&#946;"), std::string::npos) << HTML;
    EXPECT_EQ(HTMLParseErrors(HTML), 0);
}

TEST_F(HTMLWriterTest, BackgroundPictureByItsLayout)
{
    const fs::path Folder = FreshFolder("background");
    Page.Path = Folder.string();
    Page.ImagesPrefix = "back";
    TBitmap Picture(4, 4);
    // Each Save writes the background again under the next free number: back1, back2 and back3
    // follow the order of the calls.
    Page.Background = &Picture;
    Page.BackgroundTiled = true;
    Page.BackgroundScrolls = true;
    Data.AddTextItem("x", 0, 0);
    const std::string Scrolled = Save(HTMLOptionHeadOnly);
    // A tiled, scrolling background is just the BODY background attribute; the CSS form uses
    // repeat and scroll.
    EXPECT_NE(Scrolled.find("<BODY background=\"back1.png\" leftmargin=0"), std::string::npos) << Scrolled;
    const std::string ScrolledCSS = Save(HTMLOptionHeadOnly, true);
    EXPECT_NE(
        ScrolledCSS.find(Lines({"  background-image: url(\"back2.png\");", "  background-repeat: repeat;",
                                "  background-attachment: scroll;", "}"})),
        std::string::npos)
        << ScrolledCSS;
    // A fixed, untiled background adds bgproperties=fixed; the CSS form uses no-repeat, fixed and
    // a centred position.
    Page.BackgroundTiled = Page.BackgroundScrolls = false;
    EXPECT_NE(Save(HTMLOptionHeadOnly).find("background=\"back3.png\" bgproperties=fixed"),
              std::string::npos);
    EXPECT_NE(Save(HTMLOptionHeadOnly, true)
                  .find(Lines({"  background-repeat: no-repeat;", "  background-attachment: fixed;",
                               "  background-position: center center;"})),
              std::string::npos);
    fs::remove_all(Folder);
}
