/*
 * Tests TExRichEdit on the form that RichEditFixture builds, whose window already exists. The
 * tests cover paragraph and character formatting, the Lines list, loading and saving through
 * streams, files and the clipboard, selection and scrolling, protection and link events, printing
 * to PDF and painting into a bitmap. Compose sets attributes at the caret before it adds a line,
 * so each line carries the format set just before it. TTrickleStream limits how many bytes each
 * read returns, to test the chunked loader. PdfPages counts printed pages with the external
 * pdftotext tool, and the print test is skipped when that tool is missing.
 */
#include "tests/controls/RichEditTestSupport.h"

#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Clipboard.h"

namespace {

// A stream that hands out its bytes a few at a time, as a slow source does.
class TTrickleStream : public TMemoryStream {
public:
    // Step is the most bytes one Read call may return; the bytes themselves are handed to the
    // memory stream.
    TTrickleStream(std::string Bytes, int32_t Step) : TMemoryStream(std::move(Bytes)), FStep(Step) {}
    int32_t Read(void* Buffer, int32_t Count) override
    {
        // Min of the caller's Count and FStep: with Step 1 a reader needs one call per byte, so
        // any loader must keep calling until the stream is empty rather than trust one Read to
        // fill its buffer.
        return TMemoryStream::Read(Buffer, std::min(Count, FStep));
    }

private:
    int32_t FStep;
};

// Character attributes are set on the empty selection at the caret, and the alignment on the
// caret's paragraph, before the line is added; Lines()->Add then inserts text that takes that
// format.
void Compose(TExRichEdit& Edit, int32_t Size, TFontStyles Style, TParaAlignment Alignment,
             const std::string& Line)
{
    Edit.SelectionAttributes()->SetSize(Size);
    Edit.SelectionAttributes()->SetStyle(Style);
    Edit.SelectionAttributes()->SetName("Times New Roman");
    Edit.SelectionAttributes()->SetColor(clBlack);
    Edit.ParagraphAttributes()->SetAlignment(Alignment);
    // Add must come last; attributes set after it would apply to the new caret position, not to
    // this line.
    Edit.Lines()->Add(Line);
}

} // namespace

using RichEditTest = RichEditFixture;

TEST_F(RichEditTest, LinesArePararaphsAndAddedTextTakesTheFormatSetBeforeIt)
{
    // The title is 17 single-byte characters in code page 1250, so with its paragraph mark it
    // spans positions 0 to 17.
    Compose(*Edit, 18, {fsBold}, TParaAlignment::paCenter, "Doklad o zařazení"_cp1250);
    // An empty paragraph still has its own format and its own mark, at position 18.
    Compose(*Edit, 12, {}, TParaAlignment::paLeftJustify, "");
    Compose(*Edit, 12, {fsBold, fsUnderline}, TParaAlignment::paRightJustify, "podpis");
    ASSERT_EQ(Edit->Lines()->Count(), 3);
    EXPECT_EQ(Edit->Lines()->Get(0), "Doklad o zařazení"_cp1250);
    EXPECT_EQ(Edit->Lines()->Get(1), "");
    EXPECT_EQ(Edit->Lines()->Get(2), "podpis");
    // Position 3 lies inside the title, so the selection reads the first Compose call's format.
    Edit->SetSelStart(3);
    Edit->SetSelLength(1);
    EXPECT_EQ(Edit->SelectionAttributes()->Size(), 18);
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(Edit->ParagraphAttributes()->Alignment(), TParaAlignment::paCenter);
    // 17 title characters plus one mark each for the title and the empty paragraph puts "podpis"
    // at 19: one position per paragraph mark, not two for CRLF.
    Edit->SetSelStart(19);
    Edit->SetSelLength(6);
    EXPECT_EQ(Edit->SelText(), "podpis");
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(Edit->ParagraphAttributes()->Alignment(), TParaAlignment::paRightJustify);
    EXPECT_EQ(Edit->SelectionAttributes()->Name(), "Times New Roman");
}

TEST_F(RichEditTest, LinesInsertPutAndDelete)
{
    Edit->Lines()->Add("b");
    Edit->Lines()->Insert(0, "a");
    Edit->Lines()->Add("d");
    Edit->Lines()->Insert(2, "c");
    // Text() joins the lines with CRLF and ends the last one with CRLF as well.
    EXPECT_EQ(Edit->Lines()->Text(), "a\r\nb\r\nc\r\nd\r\n");
    Edit->Lines()->Put(1, "B");
    Edit->Lines()->Delete(2);
    EXPECT_EQ(Edit->Lines()->Text(), "a\r\nB\r\nd\r\n");
    // Text that does not end with a paragraph mark gets one before the new line.
    Edit->Lines()->SetText("x");
    Edit->Lines()->Add("y");
    EXPECT_EQ(Edit->Lines()->Text(), "x\r\ny\r\n");
    // A paragraph longer than the platform's line buffer comes whole.
    const std::string longLine(5000, 'z');
    // 5000 characters; Get must return the whole paragraph, not a prefix cut at a fixed buffer
    // size.
    Edit->Lines()->Put(0, longLine);
    EXPECT_EQ(Edit->Lines()->Get(0), longLine);
    // After SetText("x") and Add("y") only indexes 0 and 1 exist.
    EXPECT_THROW(Edit->Lines()->Get(5), EStringListError);
    // The lines' replacements are not undoable.
    EXPECT_FALSE(Edit->CanUndo());
}

// A text given before the window exists becomes the window's first text, as a window's caption does.
TEST_F(RichEditTest, TextSetBeforeTheWindowExistsIsItsFirstText)
{
    auto* later = new TExRichEdit(Form.get());
    later->SetParent(Form.get());
    later->SetReadOnly(true);
    // The text is set while the control still has no window.
    later->SetText("Obsah není k dispozici."_cp1250);
    ASSERT_FALSE(later->HandleAllocated());
    // HandleNeeded creates the window, which must start with the text given before.
    later->HandleNeeded();
    EXPECT_EQ(later->Text(), "Obsah není k dispozici."_cp1250);
    EXPECT_EQ(later->Lines()->Count(), 1);
}

TEST_F(RichEditTest, PlainTextLoadsIntoARichControlThroughTheRetry)
{
    // Bytes without an RTF header; the load falls back to plain text, and CRLF splits them into
    // two lines.
    LoadRTF("no RTF here\r\nsecond");
    EXPECT_EQ(Edit->Lines()->Count(), 2);
    EXPECT_EQ(Edit->Lines()->Get(1), "second");
    // The caret is left at the start after a load.
    EXPECT_EQ(Edit->SelStart(), 0);
    // Damaged RTF is never shown as its own text.
    EXPECT_THROW(LoadRTF("{\\rtf1 \\'zz broken}"), EOutOfResources);
    EXPECT_EQ(Edit->Lines()->Get(1), "second");
}

TEST_F(RichEditTest, LineEndsOfTextSurviveChunkBoundaries)
{
    // The reader hands the window half of its buffer at a time: a CR may end one chunk.
    std::string text(2047, 'a');
    // 2047 'a's then "\rb\rc" is 2051 bytes, with the first CR as byte 2048, where a chunk of the
    // reader's buffer can end; three lines result.
    text += "\rb\rc";
    // A step of 1 << 20 never limits a read here, so the chunking comes only from the reader.
    TTrickleStream stream(text, 1 << 20);
    Edit->SetPlainText(true);
    // Plain-text mode makes the load treat the bytes as text, not RTF.
    Edit->Lines()->LoadFromStream(stream);
    ASSERT_EQ(Edit->Lines()->Count(), 3);
    EXPECT_EQ(Edit->Lines()->Get(1), "b");
    // A stream that gives one byte at a time ends lines the same way.
    TTrickleStream trickle("1\r2\n3\r\n4", 1);
    Edit->Lines()->LoadFromStream(trickle);
    EXPECT_EQ(Edit->Lines()->Text(), "1\r\n2\r\n3\r\n4\r\n");
}

TEST_F(RichEditTest, SwitchingPlainTextOnAndBackKeepsTheVisibleText)
{
    Compose(*Edit, 14, {fsBold}, TParaAlignment::paCenter, "nadpis");
    Edit->Lines()->Add("text");
    const std::string before = Edit->Lines()->Text();
    // Switching to plain text drops the formats but must keep every line's text.
    Edit->SetPlainText(true);
    EXPECT_EQ(Edit->Lines()->Text(), before);
    Edit->SetPlainText(false);
    EXPECT_EQ(Edit->Lines()->Text(), before);
    // After switching back, saving produces an RTF document again.
    EXPECT_NE(RTF().find("{\\rtf1"), std::string::npos);
}

TEST_F(RichEditTest, SelStartThenSelLengthSelectsAndScrollsIntoView)
{
    for (int i = 0; i < 60; ++i)
        Edit->Lines()->Add("line " + std::to_string(i));
    const int32_t start = static_cast<int32_t>(Edit->Perform(EM_LINEINDEX, 50)) + 5;
    TPoint top;
    // Scroll to the top first, so the checks below start from Y 0.
    Edit->Perform(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&top));
    Edit->SetSelStart(start);
    TPoint scroll;
    Edit->Perform(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    // SelStart alone moves the caret but does not scroll.
    EXPECT_EQ(scroll.Y, 0);
    // Setting the length after the start is what scrolls the selection into view.
    Edit->SetSelLength(2);
    EXPECT_EQ(Edit->SelText(), "50");
    Edit->Perform(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    EXPECT_GT(scroll.Y, 0);
    TPoint point;
    // The selection's start must now lie inside the visible client area.
    Edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), start);
    EXPECT_GE(point.Y, 0);
    EXPECT_LT(point.Y, Edit->ClientHeight());
    Edit->Lines()->SetText("0123456789");
    Edit->SetSelStart(5);
    Edit->SetSelLength(3);
    EXPECT_EQ(Edit->SelText(), "567");
}

TEST_F(RichEditTest, SelectedTextFromOutsideStaysSelectedAndIsUndoable)
{
    Edit->Lines()->SetText("head tail");
    Edit->SetSelStart(5);
    // Inserted text replaces the empty selection at 5 and stays selected from there.
    Edit->SetSelText("new\r\nline ");
    // CRLF inside inserted text becomes one paragraph mark, so the selection reports a single CR.
    EXPECT_EQ(Edit->SelText(), "new\rline ");
    EXPECT_EQ(Edit->SelStart(), 5);
    EXPECT_TRUE(Edit->CanUndo());
    Edit->Undo();
    EXPECT_EQ(Text(), "head tail");
}

TEST_F(RichEditTest, SelTextBufAndTextRangeStayInTheirBounds)
{
    Edit->Lines()->SetText("abcdef");
    Edit->SetSelStart(1);
    Edit->SetSelLength(4);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Four characters are selected, but a buffer of 3 holds only two plus the terminator; the 'x'
    // filler would show if the terminator were missing.
    EXPECT_EQ(Edit->GetSelTextBuf(buffer, 3), 2);
    EXPECT_STREQ(buffer, "bc");
    // A zero size or a null buffer copies nothing and returns 0.
    EXPECT_EQ(Edit->GetSelTextBuf(buffer, 0), 0);
    EXPECT_EQ(Edit->GetSelTextBuf(nullptr, 10), 0);
    // A start past the end gives an empty string rather than raising.
    EXPECT_EQ(Edit->GetTextRange(4, 2), "");
    EXPECT_EQ(Edit->GetTextRange(2, 4), "cd");
    // An end far past the text is clamped to the text's length.
    EXPECT_EQ(Edit->GetTextRange(3, 0x7FFFFFFF), "def");
}

TEST_F(RichEditTest, TabStopsAndPlainParagraphAttributes)
{
    Edit->Lines()->Add("a\tb");
    Edit->SetSelStart(0);
    // Setting tab 3 when fewer tabs exist raises the tab count to 4.
    Edit->ParagraphAttributes()->SetTab(3, 72);
    EXPECT_EQ(Edit->ParagraphAttributes()->TabCount(), 4);
    EXPECT_EQ(Edit->ParagraphAttributes()->Tab(3), 72);
    Edit->ParagraphAttributes()->SetAlignment(TParaAlignment::paJustify);
    Edit->ParagraphAttributes()->SetNumbering(TParaNumbering::nsBullet);
    // Bullet numbering gives the paragraph a left indent of 10.
    EXPECT_EQ(Edit->ParagraphAttributes()->LeftIndent(), 10);
    TParaAttributes plain;
    plain.Alignment = taCenter;
    // Assign overwrites the plain record's preset Center alignment with the edit's values.
    plain.Assign(Edit->ParagraphAttributes());
    // The justified alignment set above comes back as taLeftJustify in the plain record.
    EXPECT_EQ(plain.Alignment, taLeftJustify);
    EXPECT_EQ(plain.Numbering, nsBullet);
    EXPECT_EQ(plain.Tabs[3], 72);
    plain.Alignment = taRightJustify;
    plain.Numbering = nsNone;
    // Assigning the other way writes the plain record's alignment, numbering and tabs into the
    // paragraph.
    Edit->ParagraphAttributes()->Assign(&plain);
    EXPECT_EQ(Edit->ParagraphAttributes()->Alignment(), TParaAlignment::paRightJustify);
    EXPECT_EQ(Edit->ParagraphAttributes()->Numbering(), TParaNumbering::nsNone);
    // Turning numbering off also clears the bullet's indent.
    EXPECT_EQ(Edit->ParagraphAttributes()->LeftIndent(), 0);
}

TEST_F(RichEditTest, TextAttributesAndFonts)
{
    Edit->Lines()->SetText("x");
    Edit->SelectAll();
    TFont font;
    font.SetName("Courier New");
    font.SetSize(11);
    font.SetStyle({fsItalic});
    font.SetColor(clRed);
    Edit->SelectionAttributes()->Assign(&font);
    EXPECT_EQ(Edit->SelectionAttributes()->Name(), "Courier New");
    EXPECT_EQ(Edit->SelectionAttributes()->Size(), 11);
    // A named colour comes back as its RGB value.
    EXPECT_EQ(Edit->SelectionAttributes()->Color(), ColorToRGB(clRed));
    Edit->SelectionAttributes()->SetColor(clWindowText);
    // A system colour is kept as given, not turned into RGB.
    EXPECT_EQ(Edit->SelectionAttributes()->Color(), clWindowText);
    // Height and size are different units: a height of 16 reads back as size 12.
    Edit->SelectionAttributes()->SetHeight(16);
    EXPECT_EQ(Edit->SelectionAttributes()->Size(), 12);
    TFont copy;
    copy.Assign(Edit->SelectionAttributes());
    EXPECT_EQ(copy.Name(), "Courier New");
    EXPECT_EQ(copy.Style(), TFontStyles{fsItalic});
    // Without a window nothing is read or written.
    TExRichEdit windowless(nullptr);
    windowless.SelectionAttributes()->SetSize(20);
    EXPECT_EQ(windowless.SelectionAttributes()->Size(), 0);
}

TEST_F(RichEditTest, WindowRecreationKeepsContentAndModifiedFlag)
{
    Compose(*Edit, 16, {fsUnderline}, TParaAlignment::paCenter, "keep");
    Edit->SetModified(true);
    // Changing HideScrollBars recreates the window; the text, formats and modified flag must come
    // through it.
    Edit->SetHideScrollBars(false);
    EXPECT_EQ(Edit->Lines()->Get(0), "keep");
    EXPECT_TRUE(Edit->Modified());
    Edit->SetSelStart(1);
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), TFontStyles{fsUnderline});
    EXPECT_EQ(Edit->ParagraphAttributes()->Alignment(), TParaAlignment::paCenter);
}

TEST_F(RichEditTest, TypingInsideProtectedTextWithoutAHandlerChangesNothing)
{
    Edit->Lines()->SetText("protected words");
    Edit->SetSelStart(0);
    Edit->SetSelLength(9);
    TCharFormat2 format;
    format.cbSize = CharFormat2Size;
    format.dwMask = CFM_PROTECTED;
    format.dwEffects = CFE_PROTECTED;
    // The raw message marks the first nine characters, "protected", as protected text.
    Edit->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    ShowFocused();
    // The caret at 3 lies inside the protected range, so the typed character, Delete and Backspace
    // are all refused.
    Edit->SetSelStart(3);
    Type("X");
    TypeKey(Qt::Key_Delete);
    TypeKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(Text(), "protected words");
    // A handler that allows it lets typing through.
    int asked = 0;
    // The handler gets the range the edit would change; for typing at the caret both ends are 3.
    Edit->OnProtectChange = [&](TObject*, int32_t StartPos, int32_t EndPos, bool& AllowChange) {
        ++asked;
        EXPECT_EQ(StartPos, 3);
        EXPECT_EQ(EndPos, 3);
        AllowChange = true;
    };
    Type("X");
    // One typed character asks exactly once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Text(), "proXtected words");
}

TEST_F(RichEditTest, KeysEditSelectAndUndo)
{
    ShowFocused();
    Type("ab");
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    // Typed characters are Unicode and pass through code page 1250 into the text.
    Type("čd"); // typed through the code page
    EXPECT_EQ(Edit->Lines()->Text(), "ab\r\nčd\r\n"_cp1250);
    TypeKey(Qt::Key_Left, Qt::ShiftModifier);
    TypeKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Edit->SelText(), "čd"_cp1250);
    TypeKey(Qt::Key_Backspace, Qt::NoModifier, "\b");
    // GetTextRange shows paragraph marks as a single CR and adds none after the last paragraph.
    EXPECT_EQ(Text(), "ab\r");
    TypeKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "ab\rčd"_cp1250);
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    // Select all covers "ab", one mark and "čd": 5 characters.
    EXPECT_EQ(Edit->SelLength(), 5);
    TypeKey(Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home goes to the start and Shift+End selects to the end of the line, without its mark.
    TypeKey(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit->SelText(), "ab");
}

TEST_F(RichEditTest, ClipboardCarriesRTFAndText)
{
    Compose(*Edit, 14, {fsBold}, TParaAlignment::paLeftJustify, "bold");
    Edit->Lines()->Add("plain");
    Edit->SetSelStart(0);
    Edit->SetSelLength(4);
    Edit->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "bold");
    // The RTF clipboard format carries the bold control word, so formatting travels along with the
    // text.
    EXPECT_NE(Clipboard()->GetAsBytes(RegisterClipboardFormat("Rich Text Format")).find("\\b"),
              std::string::npos);
    // "bold" (0 to 3), its mark at 4 and "plain" (5 to 9) put the end of the second line at 10.
    Edit->SetSelStart(10);
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Lines()->Get(1), "plainbold");
    Edit->SetSelStart(11);
    Edit->SetSelLength(1);
    // Character 11 is from the pasted "bold", which keeps its format from the RTF on the
    // clipboard.
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), TFontStyles{fsBold});
    // Read-only refuses cutting and pasting.
    Edit->SetReadOnly(true);
    Edit->SelectAll();
    // Read-only refuses both the cut and the paste, so the line is unchanged.
    Edit->CutToClipboard();
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Lines()->Get(1), "plainbold");
}

TEST_F(RichEditTest, SavingTheClipboardAtExitCanBeRefused)
{
    Edit->Lines()->SetText("copied");
    Edit->SelectAll();
    Edit->CopyToClipboard();
    int32_t chars = -1;
    // The handler gets the clipboard text's length and can refuse to keep it after the control is
    // gone.
    Edit->OnSaveClipboard = [&](TObject*, int32_t, int32_t NumChars, bool& SaveClipboard) {
        chars = NumChars;
        SaveClipboard = false;
    };
    // Destroying the control is what asks OnSaveClipboard; the fixture's pointer is cleared after
    // it.
    delete Edit;
    Edit = nullptr;
    EXPECT_EQ(chars, 6);
    // With saving refused, no text format is left on the clipboard.
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}

TEST_F(RichEditTest, SelectionChangeAndResizeRequestsAreTold)
{
    int selections = 0;
    TRect requested;
    // OnResizeRequest reports the rectangle the content would need.
    Edit->OnSelectionChange = [&](TObject*) { ++selections; };
    Edit->OnResizeRequest = [&](TObject*, const TRect& Rect) { requested = Rect; };
    Edit->Lines()->Add("one");
    EXPECT_GT(selections, 0);
    EXPECT_GT(requested.Height(), 0);
    // The height requested for one line, compared with the height after a second line is added.
    const int32_t oneLine = requested.Height();
    Edit->Lines()->Add("two");
    EXPECT_GT(requested.Height(), oneLine);
    // Adding strings keeps the selection change quiet.
    selections = 0;
    TStringList more;
    more.Add("three");
    more.Add("four");
    // AddStrings adds several lines without raising OnSelectionChange.
    Edit->Lines()->AddStrings(more);
    EXPECT_EQ(selections, 0);
}

TEST_F(RichEditTest, PressingAndReleasingOnALinkReportsItsText)
{
    Edit->Lines()->SetText("see http://example.org now");
    ShowFocused();
    std::string clicked;
    TMouseButton button = mbMiddle;
    Edit->OnURLClick = [&](TObject*, const std::string& URLText, TMouseButton Button) {
        clicked = URLText;
        button = Button;
    };
    TPoint point;
    // "see " is four characters, so character 8 lies inside the link.
    Edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), 8);
    // A small offset from the character's top-left corner lands the click on the glyph itself.
    const QPoint at(point.X + 2, point.Y + 4);
    Click(Edit->Widget(), at);
    EXPECT_EQ(clicked, "http://example.org");
    EXPECT_EQ(button, mbLeft);
    // Pressing on the link and releasing elsewhere reports nothing.
    clicked.clear();
    TPoint away;
    Edit->Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&away), 1);
    // The press is on the link and the release is on character 1, outside it; a link is reported
    // only when press and release both fall on it.
    SendMouse(Edit->Widget(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Edit->Widget(), QEvent::MouseButtonRelease, QPoint(away.X + 2, away.Y + 4), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_EQ(clicked, "");
}

TEST_F(RichEditTest, FilesChooseTheirFormatByExtension)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvx-richedit-files";
    std::filesystem::create_directories(folder);
    Compose(*Edit, 12, {fsBold}, TParaAlignment::paLeftJustify, "soubor");
    // The upper-case extension still picks RTF, as the bold that survives the reload shows.
    const std::string rtf = (folder / "a.RTF").string();
    const std::string txt = (folder / "a.txt").string();
    Edit->Lines()->SaveToFile(rtf);
    Edit->Lines()->SaveToFile(txt);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(txt, 1 << 20, bytes), TFileReadResult::Loaded);
    // The .txt file gets the plain text only, with a CRLF line end.
    EXPECT_EQ(bytes, "soubor\r\n");
    Edit->Clear();
    Edit->Lines()->LoadFromFile(rtf);
    Edit->SetSelStart(1);
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), TFontStyles{fsBold});
    std::filesystem::remove_all(folder);
}

namespace {

// Returns the page count and fills Text, or returns -1 when pdftotext is missing or fails. Pages
// are form feeds plus one: "p1\fp2\f" has 2 form feeds, giving 3, and the trailing one brings it
// to 2.
int32_t PdfPages(const std::string& Pdf, std::string& Text)
{
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        return -1;
    const std::string out = Pdf + ".txt";
    // The text goes next to the PDF with ".txt" appended; the test removes it with the folder.
    if (std::system(("pdftotext -layout '" + Pdf + "' '" + out + "'").c_str()) != 0)
        return -1;
    ReadWholeFile(out, 1 << 24, Text);
    int32_t pages = 1;
    for (char ch : Text)
        pages += ch == '\f' ? 1 : 0;
    // pdftotext ends the last page with a form feed too.
    return !Text.empty() && Text.back() == '\f' ? pages - 1 : pages;
}

} // namespace

TEST_F(RichEditTest, PrintsTwoPagesHoldingTheText)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvx-richedit-print";
    std::filesystem::create_directories(folder);
    const std::string pdf = (folder / "protokol.pdf").string();
    // 90 lines of 12 points fill one A4 page and a part of the next.
    for (int i = 0; i < 90; ++i)
        Compose(*Edit, 12, {}, TParaAlignment::paLeftJustify, "Radek protokolu " + std::to_string(i));
    // Printer() is shared, so the output file name is cleared on both ways out of this test.
    Printer().SetOutputFileName(pdf);
    Edit->Print("Protokol QVX");
    std::string text;
    const int32_t pages = PdfPages(pdf, text);
    // A negative count means no page count is possible, so the test is skipped rather than failed.
    if (pages < 0) {
        Printer().SetOutputFileName("");
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    EXPECT_EQ(pages, 2);
    EXPECT_NE(text.find("Radek protokolu 0"), std::string::npos);
    EXPECT_NE(text.find("Radek protokolu 89"), std::string::npos);
    // A small page rectangle prints the same text on more pages.
    Edit->SetPageRect(Rect(600, 600, 1400, 1400));
    Edit->Print("Protokol QVX");
    std::string small;
    EXPECT_GT(PdfPages(pdf, small), 2);
    EXPECT_NE(small.find("Radek protokolu 89"), std::string::npos);
    // A rectangle too small for a line still ends, a line a page.
    Edit->Lines()->SetText("a\r\nb\r\nc");
    Edit->SetPageRect(Rect(0, 0, 2, 2));
    Edit->Print("Protokol QVX");
    std::string tiny;
    // Three one-character lines, one per page, show that printing still ends when not even one
    // line fits.
    EXPECT_EQ(PdfPages(pdf, tiny), 3);
    Printer().SetOutputFileName("");
    std::filesystem::remove_all(folder);
}

TEST_F(RichEditTest, PaintsTextSelectionAndBulletsIntoACanvas)
{
    // With HideSelection off the selection is painted although the edit has no focus.
    Edit->SetHideSelection(false);
    Compose(*Edit, 16, {fsBold}, TParaAlignment::paLeftJustify, "Ahoj svete");
    Edit->ParagraphAttributes()->SetNumbering(TParaNumbering::nsBullet);
    Edit->Lines()->Add("odrazka");
    Edit->SetSelStart(0);
    Edit->SetSelLength(4);
    TBitmap bitmap(Edit->Width(), Edit->Height());
    // WM_PRINTCLIENT takes the canvas's address as wParam and paints the client area into the
    // bitmap.
    Edit->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(&bitmap.Canvas()), 0);
    TCanvas& canvas = bitmap.Canvas();
    int32_t highlighted = 0, dark = 0, darkBelow = 0;
    // clHighlight is a system colour, so it is turned into RGB to compare with pixels.
    const TColor highlight = ColorToRGB(clHighlight);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const TColor pixel = canvas.Pixel(x, y);
            highlighted += pixel == highlight ? 1 : 0;
            const bool isDark =
                (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60;
            dark += isDark ? 1 : 0;
            // Dark pixels below y 40 come from the second, bulleted paragraph.
            darkBelow += isDark && y > 40 ? 1 : 0;
        }
    EXPECT_GT(highlighted, 50);
    EXPECT_GT(dark, 50);
    // The second paragraph (with its bullet) lies below the first one's 16 points.
    EXPECT_GT(darkBelow, 10);
}
