/*
 * Exercises TNativeRichEdit, which answers rich-edit window messages for a Qt-backed control,
 * through TRichHost. The host builds the editor once its window exists, passes the messages its
 * own handlers leave to the editor's WndProc, and records the notifications and commands reflected
 * back. Text moves in and out through stream callbacks over a TChunks buffer, which can split the
 * data or fail on a chosen call. Other tests press real keys, use the clipboard, watch scroll bars
 * and requested sizes as long texts are laid out, and print to PDF, checked with pdftotext.
 */
#include "platform/richedit/NativeRichEdit.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A control whose window is the rich-edit window, recording the notifications it gets back.
class TRichHost : public TWinControl {
public:
    explicit TRichHost(TComponent* AOwner) : TWinControl(AOwner) {}
    ~TRichHost() override { DestroyHandle(); }

    // Codes of CN_NOTIFY notifications, in arrival order.
    std::vector<int32_t> Notices;
    // High words of CN_COMMAND messages, such as EN_CHANGE.
    std::vector<uint16_t> Commands;
    // When set, its return value becomes the notification's result; returning nonzero lets the
    // host claim the event, as the link test does to keep a click from moving the caret.
    std::function<LRESULT(TNMHdr&)> OnNotice;

    LRESULT Send(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0) { return Perform(Msg, WParam, LParam); }
    std::string TextRange(int32_t From, int32_t To)
    {
        // One extra zero byte holds the terminator; a reversed range gets only that byte, so
        // TextRange(5, 2) returns the empty string. The result's length is the count
        // EM_GETTEXTRANGE returns, not the buffer's size.
        std::vector<char> buffer(static_cast<size_t>(std::max(To - From, 0)) + 1, '\0');
        TTextRange range;
        range.chrg = {From, To};
        range.lpstrText = buffer.data();
        const auto count = Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        return std::string(buffer.data(), static_cast<size_t>(count));
    }
    void Replace(const char* Text, bool Undoable = false)
    {
        // WParam 1 asks for an undoable replacement; tests pass true where a later undo has to
        // reach the text.
        Send(EM_REPLACESEL, Undoable ? 1 : 0, reinterpret_cast<LPARAM>(Text));
    }
    void Select(int32_t From, int32_t To)
    {
        TCharRange range{From, To};
        Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    void Dispatch(TMessage& Message) override
    {
        // Reflected notifications carry a TNMHdr in LParam; they are recorded and answered here
        // and never reach the base Dispatch.
        if (Message.Msg == CN_NOTIFY) {
            auto& header = *reinterpret_cast<TNMHdr*>(Message.LParam);
            Notices.push_back(header.code);
            Message.Result = OnNotice ? OnNotice(header) : 0;
            return;
        }
        if (Message.Msg == CN_COMMAND) {
            // Change notices arrive as commands with the code in WParam's high word.
            Commands.push_back(HiWord(Message.WParam));
            return;
        }
        TWinControl::Dispatch(Message);
    }
    void DefaultHandler(TMessage& Message) override
    {
        // The native editor gets the first chance at a message, and only what its WndProc leaves
        // goes to the base handler; while FNative is null every message falls through.
        if (FNative && FNative->WndProc(Message))
            return;
        TWinControl::DefaultHandler(Message);
    }

protected:
    void CreateWindowHandleDone() override
    {
        TWinControl::CreateWindowHandleDone();
        // Built only after the base has finished creating the window, asking for a vertical scroll
        // bar.
        FNative = std::make_unique<TNativeRichEdit>(this, WS_VSCROLL, 0);
    }
    void DestroyWnd() override
    {
        TWinControl::DestroyWnd();
        FNative.reset();
    }

private:
    std::unique_ptr<TNativeRichEdit> FNative;
};

// Shared state of both stream callbacks, passed as the cookie: reads take Bytes from At onward,
// writes append to Bytes.
struct TChunks {
    std::string Bytes;
    size_t At = 0;
    // Upper bound on bytes per read call; the default of 3 makes the editor assemble an RTF text
    // from many small pieces.
    size_t Step = 3;
    // Calls after this many fail; 0 makes the very first call fail.
    uint32_t FailAfter = 0xFFFFFFFF;
    uint32_t Calls = 0;
};

uint32_t ReadChunks(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
{
    auto& chunks = *reinterpret_cast<TChunks*>(Cookie);
    // The call is counted before the check, so with FailAfter 2 the third call returns 7 without
    // copying anything.
    if (++chunks.Calls > chunks.FailAfter)
        return 7;
    // Copies no more than Step, the editor's buffer size Count, or what is left; once At reaches
    // the end n is 0, which ends the data. Example: 13 bytes in steps of 3 come as 3, 3, 3, 3, 1
    // and then 0.
    const size_t n = std::min({chunks.Step, static_cast<size_t>(Count), chunks.Bytes.size() - chunks.At});
    std::memcpy(Buffer, chunks.Bytes.data() + chunks.At, n);
    chunks.At += n;
    *Transferred = static_cast<int32_t>(n);
    return 0;
}

// An RTF text of Count paragraphs "<Before><n><After>", read in 4 KB pieces.
TChunks LongText(int Count, const std::string& Before, const std::string& After)
{
    TChunks in;
    in.Bytes = "{\\rtf1 ";
    for (int i = 0; i < Count; ++i)
        in.Bytes += Before + std::to_string(i) + After + "\\par ";
    in.Bytes += "}";
    // Large pieces keep thousands of paragraphs from needing thousands of calls.
    in.Step = 4096;
    return in;
}

uint32_t WriteChunks(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
{
    auto& chunks = *reinterpret_cast<TChunks*>(Cookie);
    // Error 9 tells a failed write apart from a failed read's 7 in dwError.
    if (++chunks.Calls > chunks.FailAfter)
        return 9;
    // Accepts every byte offered in one call.
    chunks.Bytes.append(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Count));
    *Transferred = Count;
    return 0;
}

class NativeRichEditTest : public ControlsOnFormTest {
protected:
    NativeRichEditTest() : ControlsOnFormTest(400, 300) {}
    void SetUp() override
    {
        ControlsOnFormTest::SetUp();
        Host = Make<TRichHost>(10, 10, 300, 200);
        // Creates the window now, so FNative exists before the first message; otherwise messages
        // would reach only the base handler.
        Host->HandleNeeded();
    }
    TRichHost* Host = nullptr;
};

} // namespace

TEST_F(NativeRichEditTest, NotificationsComeOnlyAsTheEventMaskAsks)
{
    // The event mask starts empty, so this change brings neither a command nor a notification.
    Host->Replace("quiet");
    EXPECT_TRUE(Host->Commands.empty());
    EXPECT_TRUE(Host->Notices.empty());
    Host->Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    TSelChange last;
    // Selection changes come as CN_NOTIFY while EN_CHANGE comes as a command, so the two are
    // checked in different vectors.
    Host->OnNotice = [&](TNMHdr& Header) {
        if (Header.code == EN_SELCHANGE)
            last = reinterpret_cast<TSelChange&>(Header);
        return LRESULT{0};
    };
    Host->Select(0, 2);
    EXPECT_EQ(last.chrg.cpMin, 0);
    EXPECT_EQ(last.chrg.cpMax, 2);
    EXPECT_EQ(last.seltyp, SEL_TEXT | SEL_MULTICHAR);
    Host->Replace("!");
    EXPECT_EQ(Host->Commands, std::vector<uint16_t>{EN_CHANGE});
    EXPECT_EQ(Host->Send(EM_GETEVENTMASK), static_cast<LRESULT>(ENM_CHANGE | ENM_SELCHANGE));
}

TEST_F(NativeRichEditTest, StreamsComeInChunksAndAFailedStreamChangesNothing)
{
    Host->Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
    Host->Replace("old");
    Host->Commands.clear();
    TChunks in;
    in.Bytes = "{\\rtf1 {\\b new} text\\par}";
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&in);
    stream.pfnCallback = &ReadChunks;
    // The result is the number of characters read in: "new text" has 8.
    EXPECT_EQ(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 8);
    EXPECT_EQ(stream.dwError, 0u);
    EXPECT_EQ(Host->TextRange(0, 100), "new text");
    // Streaming in tells of no change.
    EXPECT_TRUE(Host->Commands.empty());
    TChunks failing;
    failing.Bytes = "{\\rtf1 other}";
    // Two reads succeed and the third returns 7, which has to reach dwError.
    failing.FailAfter = 2;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&failing);
    Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(stream.dwError, 7u);
    TChunks notRTF;
    notRTF.Bytes = "plain";
    stream.dwCookie = reinterpret_cast<uintptr_t>(&notRTF);
    Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_NE(stream.dwError, 0u);
    // Neither the failed read nor the non-RTF data replaced the text.
    EXPECT_EQ(Host->TextRange(0, 100), "new text");
    TChunks out;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&out);
    stream.pfnCallback = &WriteChunks;
    Host->Send(EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(out.Bytes, "new text");
    TChunks refused;
    // The very first write call fails, and its code reaches dwError.
    refused.FailAfter = 0;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&refused);
    Host->Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(stream.dwError, 9u);
}

TEST_F(NativeRichEditTest, ALongTextStreamedInIsShownBeforeItIsLaidOutToItsEnd)
{
    TChunks in = LongText(5000, "line ", "");
    // Lifts the text limit so all 5000 paragraphs are taken in.
    Host->Send(EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&in);
    stream.pfnCallback = &ReadChunks;
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
    QScrollBar* bar = nullptr;
    // Looks for the editor's vertical bar among the widget's children; the last vertical one found
    // is kept.
    for (QScrollBar* child : Host->Widget()->findChildren<QScrollBar*>())
        if (child->orientation() == Qt::Vertical)
            bar = child;
    ASSERT_NE(bar, nullptr);
    // Only the start is laid out: the bar covers part of the text and grows as the rest is.
    const int shownFirst = bar->maximum();
    EXPECT_GT(shownFirst, 0);
    // Scrolling to the bottom makes the layout reach the end, so the maximum grows to the whole
    // text's height and the bar sits at it.
    Host->Send(WM_VSCROLL, SB_BOTTOM);
    const int whole = bar->maximum();
    EXPECT_LT(shownFirst, whole);
    EXPECT_EQ(bar->value(), whole);
    // Left alone, the layout reaches the end by itself and the bar follows.
    in.At = 0;
    // The cookie still points at in, now rewound, so the same text is read again.
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
    // A new text starts at the top.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(ProcessUntil([&] { return bar->maximum() == whole; }));
}

// A new text is laid out once, after it is read, and at the width the vertical bar leaves when its
// paragraphs promise to overfill the view. Tiny print breaks that promise: the bar must go again and
// the text wrap at the whole width, as when the same text is added to an empty window.
TEST_F(NativeRichEditTest, ATextThatLooksLongButFitsShowsNoBarAndWrapsAtTheWholeWidth)
{
    TChunks in;
    in.Bytes = "{\\rtf1 ";
    // \fs2 is a one-point font in RTF's half-point units, so the 30 paragraphs are many but take
    // little height.
    for (int i = 0; i < 30; ++i)
        in.Bytes += "{\\fs2 x}\\par ";
    in.Bytes += "Slova jednoho odstavce, ktery se zalomi podle sirky okna: kdyby zustala sirka zuzena o "
                "posuvnik, konec odstavce by padl jinam.}";
    in.Step = 4096;
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&in);
    stream.pfnCallback = &ReadChunks;
    // Position of the last character, which moves if the paragraph wraps at another width.
    const auto lastCharAt = [&] {
        const auto length = static_cast<int32_t>(Host->Send(WM_GETTEXTLENGTH));
        TPoint point;
        Host->Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), length - 1);
        return point;
    };
    const auto verticalBarShown = [&] {
        for (QScrollBar* bar : Host->Widget()->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical && !bar->isHidden())
                return true;
        return false;
    };
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
    // The layout has to settle with the bar hidden.
    EXPECT_TRUE(ProcessUntil([&] { return !verticalBarShown(); }));
    const TPoint whole = lastCharAt();

    // Empties the window, so the second read inserts into an empty text, the case to compare with.
    Host->Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    in.At = 0;
    // SFF_SELECTION inserts at the selection instead of replacing all text; the last character has
    // to land on the same point as after the first read.
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream)), 0);
    EXPECT_FALSE(verticalBarShown());
    const TPoint added = lastCharAt();
    EXPECT_EQ(whole.X, added.X);
    EXPECT_EQ(whole.Y, added.Y);
}

TEST_F(NativeRichEditTest, LinesAreParagraphs)
{
    Host->Replace("first\rsecond line\r");
    EXPECT_EQ(Host->Send(EM_GETLINECOUNT), 3);
    EXPECT_EQ(Host->Send(EM_LINEINDEX, 1), 6);
    EXPECT_EQ(Host->Send(EM_LINEINDEX, 3), -1);
    // EM_LINELENGTH takes a character index, not a line number: 7 lies in "second line".
    EXPECT_EQ(Host->Send(EM_LINELENGTH, 7), 11);
    EXPECT_EQ(Host->Send(EM_EXLINEFROMCHAR, 0, 7), 1);
    Host->Select(8, 8);
    // -1 stands for the line holding the caret, here at 8.
    EXPECT_EQ(Host->Send(EM_LINEINDEX, static_cast<WPARAM>(-1)), 6);
    char line[16] = {};
    // The buffer's first word tells EM_GETLINE its capacity; 6 of the line's 11 characters are
    // copied, with no terminator.
    const uint16_t size = 6;
    std::memcpy(line, &size, sizeof(size));
    EXPECT_EQ(Host->Send(EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
    EXPECT_EQ(std::string(line, 6), "second");
    char text[64] = {};
    Host->Send(WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    // WM_GETTEXT expands each \r to \r\n.
    EXPECT_STREQ(text, "first\r\nsecond line\r\n");
    TGetTextLengthEx query;
    // 18 counts each \r once (5 + 1 + 11 + 1); GTL_USECRLF adds one per paragraph break, giving
    // 20.
    EXPECT_EQ(Host->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)), 18);
    query.flags = GTL_USECRLF;
    EXPECT_EQ(Host->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)), 20);
    EXPECT_EQ(Host->TextRange(5, 2), "");
}

TEST_F(NativeRichEditTest, UndoLimitAndTextModeAnswerWhatTheyTook)
{
    // EM_SETUNDOLIMIT answers with the limit it took.
    EXPECT_EQ(Host->Send(EM_SETUNDOLIMIT, 3), 3);
    // The switch succeeds, answering 0, while the window is empty; once text is in, switching back
    // is refused with a nonzero answer.
    EXPECT_EQ(Host->Send(EM_SETTEXTMODE, TM_PLAINTEXT), 0);
    Host->Replace("x");
    EXPECT_NE(Host->Send(EM_SETTEXTMODE, TM_RICHTEXT), 0);
    // The refused switch leaves plain-text mode in place.
    EXPECT_EQ(Host->Send(EM_GETTEXTMODE) & TM_PLAINTEXT, static_cast<LRESULT>(TM_PLAINTEXT));
    // Only this replacement is undoable, so undo removes "y" and leaves the earlier "x".
    Host->Replace("y", true);
    EXPECT_EQ(Host->Send(EM_CANUNDO), 1);
    Host->Send(EM_SETREADONLY, 1);
    // A read-only window refuses the undo and keeps the step for later.
    EXPECT_EQ(Host->Send(EM_UNDO), 0);
    Host->Send(EM_SETREADONLY, 0);
    EXPECT_EQ(Host->Send(EM_UNDO), 1);
    EXPECT_EQ(Host->TextRange(0, 10), "x");
}

TEST_F(NativeRichEditTest, FormatRangeAlwaysAdvancesAndMeasuresWithoutDrawing)
{
    // 24 characters in all: 13 + 1 + 4 + 1 + 1 + 4, with an empty paragraph between "four" and
    // "five".
    Host->Replace("one two three\rfour\r\rfive");
    TBitmap page;
    page.SetWidth(200);
    page.SetHeight(200);
    TFormatRange range;
    range.hdc = &page.Canvas();
    range.hdcTarget = &page.Canvas();
    range.chrg = {0, -1};
    // A rectangle no line fits in still moves on, line by line.
    range.rc = Rect(0, 0, 10, 10);
    int32_t pages = 0;
    int32_t next = 0;
    // Each call has to end past where it started even when nothing fits; the 100-page bound keeps
    // a call that does not move on from hanging the loop.
    while (next < 24 && pages < 100) {
        range.chrg.cpMin = next;
        const auto advanced =
            static_cast<int32_t>(Host->Send(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        ASSERT_GT(advanced, next);
        next = advanced;
        ++pages;
    }
    // A call takes at most one line, and there are at least four lines.
    EXPECT_GE(pages, 4);
    // A whole page takes all of it.
    range.chrg.cpMin = 0;
    // Eight by ten inches in twips, 1440 to the inch; WParam 1 draws as well as measures.
    range.rc = Rect(0, 0, 1440 * 8, 1440 * 10);
    EXPECT_EQ(Host->Send(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)), 24);
    // A null range ends the formatting run and answers 0.
    EXPECT_EQ(Host->Send(EM_FORMATRANGE, 0, 0), 0);
}

TEST_F(NativeRichEditTest, ALinkTellsOfTheMouseAndTheParentMayTakeIt)
{
    // Turns on link detection and asks for link notifications only.
    Host->Send(EM_AUTOURLDETECT, 1);
    Host->Send(EM_SETEVENTMASK, 0, ENM_LINK);
    Host->Replace("go to www.example.cz now");
    Host->Select(0, 0);
    TENLink seen;
    Host->OnNotice = [&](TNMHdr& Header) {
        seen = reinterpret_cast<TENLink&>(Header);
        // Returning 1 claims the click for the parent.
        return LRESULT{1};
    };
    TPoint point;
    // Character 10 lies inside the detected link; the click lands a few pixels into that
    // character.
    Host->Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), 10);
    Host->Send(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({point.X + 2, point.Y + 3}));
    EXPECT_EQ(seen.msg, WM_LBUTTONDOWN);
    // The notice gives the whole link, characters 6 to 20, and the message that caused it.
    EXPECT_EQ(seen.chrg.cpMin, 6);
    EXPECT_EQ(seen.chrg.cpMax, 20);
    // The parent took the click: the caret stayed.
    TCharRange selection;
    Host->Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 0);
    // Releases the button, so no press is left pending.
    Host->Send(WM_LBUTTONUP, 0, PointToLParam({point.X + 2, point.Y + 3}));
}

TEST_F(NativeRichEditTest, RequestedSizeGrowsWithTheText)
{
    Host->Send(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    std::vector<int32_t> heights;
    Host->OnNotice = [&](TNMHdr& Header) {
        heights.push_back(reinterpret_cast<TReqResize&>(Header).rc.Height());
        return LRESULT{0};
    };
    // Two replacements give at least two notices, and the two added lines make the last height the
    // greater.
    Host->Replace("a");
    Host->Replace("\rb\rc");
    ASSERT_GE(heights.size(), 2u);
    EXPECT_GT(heights.back(), heights.front());
    const size_t before = heights.size();
    // An explicit request adds exactly one notice.
    Host->Send(EM_REQUESTRESIZE);
    EXPECT_EQ(heights.size(), before + 1);
}

// A long text streamed in is laid out bit by bit after the stream-in, not all at once inside it: the
// requested height grows as the layout goes on and ends at the whole text's height.
TEST_F(NativeRichEditTest, RequestedSizeFollowsALongTextAsItIsLaidOut)
{
    Host->Send(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    std::vector<int32_t> heights;
    Host->OnNotice = [&](TNMHdr& Header) {
        heights.push_back(reinterpret_cast<TReqResize&>(Header).rc.Height());
        return LRESULT{0};
    };
    TChunks in = LongText(3000, "Odstavec ", " textu, ktery se sklada az po nacteni.");
    Host->Send(EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&in);
    stream.pfnCallback = &ReadChunks;
    // The whole text's height, asked for.
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
    // Asked for explicitly after the first stream-in, the height is the whole text's, which the
    // second run has to reach.
    Host->Send(EM_REQUESTRESIZE);
    const int32_t whole = heights.back();
    // The same text again, left alone.
    heights.clear();
    // Rewinds the same buffer, which the cookie still points at.
    in.At = 0;
    ASSERT_GT(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 0);
    // No notice during the stream-in counts as height 0.
    const int32_t afterStreamIn = heights.empty() ? 0 : heights.back();
    EXPECT_LT(afterStreamIn, whole / 2) << "the whole text was laid out inside the stream-in";
    EXPECT_TRUE(ProcessUntil([&] { return !heights.empty() && heights.back() == whole; }));
}

namespace {

// The text pdftotext finds on each page of a PDF; empty when pdftotext is not installed.
std::vector<std::string> PdfPageTexts(const std::filesystem::path& Pdf, int32_t Pages)
{
    std::vector<std::string> pages;
    // Looks pdftotext up through the shell; a missing tool gives an empty list, which callers take
    // as the reason to skip.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        return pages;
    for (int32_t page = 1; page <= Pages; ++page) {
        // One text file per page, named after the PDF and the page number, so each page's text is
        // counted apart.
        const std::filesystem::path text = Pdf.string() + "." + std::to_string(page) + ".txt";
        const std::string command = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                    " '" + Pdf.string() + "' '" + text.string() + "'";
        // A failing page discards all pages, so callers never get a partial list.
        if (std::system(command.c_str()) != 0)
            return {};
        std::ifstream file(text);
        std::stringstream bytes;
        bytes << file.rdbuf();
        pages.push_back(bytes.str());
    }
    return pages;
}

int32_t Occurrences(const std::string& Text, const std::string& Token)
{
    int32_t count = 0;
    // Restarting one past each match counts overlapping matches too; Token's form keeps those from
    // arising.
    for (size_t at = Text.find(Token); at != std::string::npos; at = Text.find(Token, at + 1))
        ++count;
    return count;
}

// Prints the whole text to a PDF page by page, as the protocol is printed (10 mm margins); the pages.
int32_t PrintToPdf(TRichHost& Host, const std::filesystem::path& Pdf)
{
    TPrinter& printer = Printer();
    printer.SetOutputFileName(Pdf.string());
    printer.BeginDoc();
    TCanvas& canvas = printer.Canvas();
    // 567 twips is 10 mm: 567 / 1440 inch times 25.4 mm.
    const int32_t margin = 567;
    TFormatRange range;
    range.hdc = &canvas;
    range.hdcTarget = &canvas;
    // Page size in device pixels turned into twips through the canvas resolution, less the margin
    // at the far edge. Example: 4960 pixels at 600 per inch is 11904 twips, so the right edge is
    // 11337.
    range.rc = Rect(margin, margin, printer.PageWidth() * 1440 / canvas.DeviceInfo().PixelsPerInchX - margin,
                    printer.PageHeight() * 1440 / canvas.DeviceInfo().PixelsPerInchY - margin);
    range.rcPage = range.rc;
    range.chrg = {0, -1};
    TGetTextLengthEx query;
    // Default flags count each \r as one character, the units EM_FORMATRANGE returns.
    const auto length = static_cast<int32_t>(Host.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)));
    int32_t pages = 1;
    auto next = static_cast<int32_t>(Host.Send(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)));
    // Stops at the end of the text, when a call fails to move on, or after 100 pages.
    while (next < length && next > range.chrg.cpMin && pages < 100) {
        printer.NewPage();
        ++pages;
        range.chrg.cpMin = next;
        next = static_cast<int32_t>(Host.Send(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)));
    }
    // Ends the formatting run before the document is closed.
    Host.Send(EM_FORMATRANGE, 0, 0);
    printer.EndDoc();
    // Resets the output file name to empty once the document is finished.
    printer.SetOutputFileName("");
    return pages;
}

// A word that stands once in the text and is no part of another: pdftotext may join neighbours.
std::string Token(int32_t Paragraph, int32_t Word)
{
    // The z before and the x after keep one token from matching inside another: "z1w2x" is found
    // neither in "z11w2x" nor in "z1w21x".
    return "z" + std::to_string(Paragraph) + "w" + std::to_string(Word) + "x";
}

} // namespace

TEST_F(NativeRichEditTest, EachPrintedLineStandsOnOnePageOnly)
{
    // Paragraphs of many lines (some of them bulleted) with words that stand once in the text, so
    // that a page break falls inside paragraphs.
    Host->Send(EM_EXLIMITTEXT, 0, 1 << 20);
    // 48 paragraphs of 60 tokens, each token followed by a space and each paragraph by \r; a limit
    // of 1 << 20 characters leaves room for all of them.
    std::string text;
    for (int32_t paragraph = 0; paragraph < 48; ++paragraph) {
        for (int32_t word = 0; word < 60; ++word)
            text += Token(paragraph, word) + " ";
        text += "\r";
    }
    Host->Replace(text.c_str());
    TParaFormat2 bullet;
    bullet.dwMask = PFM_NUMBERING | PFM_OFFSET;
    bullet.wNumbering = PFN_BULLET;
    bullet.dxOffset = 360;
    // Selecting 0 to -1 takes the whole text, so every paragraph gets a bullet with a 360-twip
    // hanging offset.
    Host->Select(0, -1);
    Host->Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&bullet));
    // A table of two rows between the last paragraphs.
    const auto beforeLast = static_cast<int32_t>(text.find(Token(47, 0)));
    // The caret stands at the start of the last paragraph, so the table goes in before it.
    Host->Select(beforeLast, beforeLast);
    TChunks table;
    table.Bytes = "{\\rtf1 \\trowd\\cellx2000\\cellx4000\\pard\\intbl Bunka1\\cell Bunka2\\cell\\row"
                  "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Bunka3\\cell Bunka4\\cell\\row}";
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&table);
    stream.pfnCallback = &ReadChunks;
    // SFF_SELECTION inserts the table at the caret instead of replacing the text.
    Host->Send(EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvx-richedit-pages";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / "protokol.pdf";
    const int32_t pages = PrintToPdf(*Host, pdf);
    // Fewer than three pages would leave too few page breaks to test.
    ASSERT_GE(pages, 3);

    const std::vector<std::string> texts = PdfPageTexts(pdf, pages);
    // The folder goes before the skip check, so it is removed whether pdftotext exists or not.
    std::filesystem::remove_all(folder);
    if (texts.empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto printed = [&](const std::string& Text) {
        int32_t count = 0;
        for (const std::string& page : texts)
            count += Occurrences(page, Text);
        return count;
    };
    // A token missing from every page or found on two shows a line lost or printed twice across a
    // page break.
    for (int32_t paragraph = 0; paragraph < 48; ++paragraph)
        for (int32_t word = 0; word < 60; ++word)
            EXPECT_EQ(printed(Token(paragraph, word)), 1) << Token(paragraph, word);
    for (const char* cell : {"Bunka1", "Bunka2", "Bunka3", "Bunka4"})
        EXPECT_EQ(printed(cell), 1) << cell;
    // Each bullet stands once, beside its paragraph's first line.
    EXPECT_EQ(printed("\u2022"), 48);
}

TEST_F(NativeRichEditTest, ATablePastedWithCtrlVKeepsItsCellsWhileTypingAndCtrlZTakesItBack)
{
    Host->Replace("Zacatek konec", true);
    // Position 8 is the start of "konec".
    Host->Select(8, 8);
    // A one-row table of two cells followed by a "Po" paragraph, put on the clipboard as RTF so
    // Ctrl+V pastes rich text.
    Clipboard()->SetAsBytes(
        RegisterClipboardFormat("Rich Text Format"),
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard Po\\par}");
    QWidget* window = Host->Widget();
    SendKey(window, Qt::Key_V, Qt::ControlModifier);
    // Each cell ends in \r, and "Po" joins the text after the caret.
    EXPECT_EQ(Host->TextRange(0, 100), "Zacatek \rA\rB\rPokonec");
    // Typing goes into the cell; Delete at the cell's end would join two cells and does nothing.
    Host->Select(10, 10);
    // Position 10 is just after "A" in the first cell, so the x lands there and the caret moves to
    // 11.
    SendKey(window, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    SendKey(window, Qt::Key_Delete);
    EXPECT_EQ(Host->TextRange(0, 100), "Zacatek \rAx\rB\rPokonec");
    TCharRange caret;
    Host->Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret.cpMin, 11);
    // The first undo takes back only the typing, the second the whole paste.
    SendKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Host->TextRange(0, 100), "Zacatek \rA\rB\rPokonec");
    SendKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Host->TextRange(0, 100), "Zacatek konec");
}

namespace {

// Reads the whole RTF in 4 KB pieces, replacing the window's text; the result goes unchecked.
void StreamInto(TRichHost& Host, const std::string& Rtf)
{
    TChunks in;
    in.Bytes = Rtf;
    in.Step = 4096;
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&in);
    stream.pfnCallback = &ReadChunks;
    Host.Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

std::string StreamOutOf(TRichHost& Host)
{
    TChunks out;
    TEditStream stream;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&out);
    stream.pfnCallback = &WriteChunks;
    // The whole content as RTF, collected by WriteChunks.
    Host.Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return out.Bytes;
}

// The character format of the selection, as the window reports it.
TCharFormat2 SelectionFormat(TRichHost& Host)
{
    TCharFormat2 format;
    Host.Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

TCharFormat2 CharFormatAt(TRichHost& Host, int32_t From, int32_t To)
{
    Host.Select(From, To);
    return SelectionFormat(Host);
}

// The height, points, of the box pdftotext finds around Word on the PDF's first page; 0 when the word
// is not there, -1 when pdftotext is not installed.
double PrintedWordHeight(const std::filesystem::path& Pdf, const std::string& Word)
{
    // -1 tells the caller the tool is missing, unlike 0 for a word not found.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        return -1;
    const std::filesystem::path boxes = Pdf.string() + ".html";
    if (std::system(("pdftotext -bbox -f 1 -l 1 '" + Pdf.string() + "' '" + boxes.string() + "'").c_str()) !=
        0)
        return 0;
    std::ifstream file(boxes);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string html = bytes.str();
    // Finds the word's text where it closes its element, then goes back to that element's opening
    // tag.
    const size_t word = html.find(">" + Word + "</word>");
    if (word == std::string::npos)
        return 0;
    const size_t open = html.rfind("<word", word);
    auto coordinate = [&](const std::string& Name) {
        // An attribute counts only if it lies between the opening tag and the word, so another
        // element's attribute is never taken; one not found reads as 0.
        const size_t at = html.find(Name + "=\"", open);
        return at < word ? std::atof(html.c_str() + at + Name.size() + 2) : 0.0;
    };
    // PDF coordinates are points, so this is the printed height of the word's box.
    return coordinate("yMax") - coordinate("yMin");
}

uint16_t SelectionAlignment(TRichHost& Host)
{
    TParaFormat2 format;
    Host.Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    return format.wAlignment;
}

// A letter pressed with Ctrl, with the control character the X server gives it (Ctrl+I: a tab).
void PressCtrl(QWidget* Window, char Letter)
{
    // Qt's letter keys follow one another from Key_A, and the text is the letter's control
    // character: 'I' gives 9, a tab, and 'B' gives 2. Letter has to be an uppercase A to Z.
    SendKey(Window, Qt::Key_A + (Letter - 'A'), Qt::ControlModifier, QString(QChar(Letter - 'A' + 1)));
}

void Type(QWidget* Window, const char* Text)
{
    // Lowercase a to z only, each sent with its key code and its text.
    for (const char* c = Text; *c; ++c)
        SendKey(Window, Qt::Key_A + (*c - 'a'), Qt::NoModifier, QString(QChar(*c)));
}

} // namespace

// A protocol's table with an empty cell: what is typed into it takes the cell's font and size, is saved
// with them, reads back with them and prints visibly; the empty paragraph after the table keeps its
// height too.
TEST_F(NativeRichEditTest, TextTypedIntoAnEmptyCellKeepsItsFontThroughSavingReloadingAndPrinting)
{
    // \fs24 sets 12 points, which the window reports as yHeight 240 in twentieths of a point; the
    // row's second cell is empty.
    StreamInto(*Host,
               "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times New Roman;}}"
               "\\pard\\f0\\fs24 Tabulka\\par"
               "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\cell\\pard\\intbl\\cell\\row"
               "\\pard\\par\\pard Konec\\par}");
    ASSERT_EQ(Host->TextRange(0, 100), "Tabulka\rA1\r\r\rKonec");
    // After "Tabulka\r" (0 to 7), "A1" (8, 9) and its cell end (10), the empty cell is at 11.
    const int32_t emptyCell = 11;
    Host->Select(emptyCell, emptyCell);
    // The key code is the uppercase letter's, the text the letter as typed.
    for (const char letter : std::string("Doplneno"))
        SendKey(Host->Widget(), Qt::Key_A + (std::toupper(letter) - 'A'), Qt::NoModifier,
                QString(QChar(letter)));
    ASSERT_EQ(Host->TextRange(0, 100), "Tabulka\rA1\rDoplneno\r\rKonec");

    const std::string saved = StreamOutOf(*Host);
    // Neither a zero size nor a font entry without a name may appear in the saved RTF.
    EXPECT_EQ(saved.find("\\fs0"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" ;}"), std::string::npos) << "a font without a name: " << saved;

    // Another text is loaded first, so the formats checked next come from the saved RTF and not
    // from the window's earlier state.
    StreamInto(*Host, "{\\rtf1 x}");
    StreamInto(*Host, saved);
    ASSERT_EQ(Host->TextRange(0, 100), "Tabulka\rA1\rDoplneno\r\rKonec");
    const TCharFormat2 typed = CharFormatAt(*Host, emptyCell, emptyCell + 8);
    EXPECT_EQ(typed.yHeight, 240);
    EXPECT_STREQ(typed.szFaceName, "Times New Roman");
    // After "Doplneno" (11 to 18) and the cell end (19), position 20 is the empty paragraph after
    // the table.
    const int32_t afterTable = 20;
    EXPECT_EQ(CharFormatAt(*Host, afterTable, afterTable).yHeight, 240);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvx-richedit-cell";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / "protokol.pdf";
    PrintToPdf(*Host, pdf);
    const double height = PrintedWordHeight(pdf, "Doplneno");
    std::filesystem::remove_all(folder);
    if (height < 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Below 9 points the printed word counts as too small.
    EXPECT_GT(height, 9.0) << "the typed word is printed too small to read";
}

// Ctrl+B, I and U toggle their effect on the selection, and its text stays (Ctrl+I's tab types
// nothing); each tells the parent that what the selection shows changed.
TEST_F(NativeRichEditTest, CtrlBIAndUToggleTheirEffectAndTypeNothing)
{
    Host->Replace("Nadpis protokolu", true);
    Host->Send(EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    struct Case {
        char Letter;
        uint32_t Effect;
    };
    for (const Case c : {Case{'B', CFE_BOLD}, Case{'I', CFE_ITALIC}, Case{'U', CFE_UNDERLINE}}) {
        // The effect goes on "Nadpis" only.
        Host->Select(0, 6);
        Host->Notices.clear();
        PressCtrl(Host->Widget(), c.Letter);
        EXPECT_EQ(Host->TextRange(0, 100), "Nadpis protokolu") << c.Letter;
        TCharFormat2 format = SelectionFormat(*Host);
        // The mask bit says the whole selection agrees on the effect, the effect bit that it is
        // on.
        EXPECT_TRUE((format.dwMask & c.Effect) && (format.dwEffects & c.Effect)) << c.Letter;
        // Exactly one selection-change notice per press, though the selection itself stays.
        EXPECT_EQ(Host->Notices, std::vector<int32_t>{EN_SELCHANGE}) << c.Letter;
        // The rest of the text keeps its format.
        Host->Select(7, 16);
        EXPECT_FALSE(SelectionFormat(*Host).dwEffects & c.Effect) << c.Letter;
        // A selection partly with the effect gets it whole; a second press takes it away.
        Host->Select(3, 9);
        // 3 to 9 covers part of "Nadpis", which has the effect, and the space and "pr" after it,
        // which lack it.
        PressCtrl(Host->Widget(), c.Letter);
        format = SelectionFormat(*Host);
        EXPECT_TRUE((format.dwMask & c.Effect) && (format.dwEffects & c.Effect)) << c.Letter;
        PressCtrl(Host->Widget(), c.Letter);
        format = SelectionFormat(*Host);
        EXPECT_TRUE((format.dwMask & c.Effect) && !(format.dwEffects & c.Effect)) << c.Letter;
        EXPECT_EQ(Host->TextRange(0, 100), "Nadpis protokolu") << c.Letter;
    }
}

TEST_F(NativeRichEditTest, CtrlLEAndRAlignTheSelectedParagraphs)
{
    Host->Replace("prvni\rdruhy\rtreti", true);
    for (auto [letter, alignment] :
         {std::pair{'E', PFA_CENTER}, std::pair{'R', PFA_RIGHT}, std::pair{'L', PFA_LEFT}}) {
        // 2 to 8 reaches from the first paragraph into the second, so both are aligned.
        Host->Select(2, 8);
        PressCtrl(Host->Widget(), letter);
        EXPECT_EQ(SelectionAlignment(*Host), alignment) << letter;
        // Position 13 is in the third paragraph, which stays left-aligned.
        Host->Select(13, 13);
        EXPECT_EQ(SelectionAlignment(*Host), PFA_LEFT) << letter;
        EXPECT_EQ(Host->TextRange(0, 100), "prvni\rdruhy\rtreti") << letter;
    }
}

// A read-only window changes nothing on the formatting keys, and no key with Ctrl types its control
// character; Tab still types a tab, with Ctrl too.
TEST_F(NativeRichEditTest, ControlKeysTypeNoCharacterAndAReadOnlyWindowKeepsItsFormat)
{
    Host->Replace("abc", true);
    Host->Send(EM_SETREADONLY, 1);
    Host->Select(0, 3);
    // Both formatting keys are refused while the window is read-only.
    PressCtrl(Host->Widget(), 'B');
    PressCtrl(Host->Widget(), 'E');
    EXPECT_FALSE(SelectionFormat(*Host).dwEffects & CFE_BOLD);
    EXPECT_EQ(SelectionAlignment(*Host), PFA_LEFT);
    Host->Send(EM_SETREADONLY, 0);
    // Their control characters include backspace, carriage return and line feed; "abc" is still
    // selected, so typing any of them would replace it.
    for (char letter : {'H', 'M', 'J', 'K', 'Q'})
        PressCtrl(Host->Widget(), letter);
    EXPECT_EQ(Host->TextRange(0, 100), "abc");
    Host->Select(3, 3);
    SendKey(Host->Widget(), Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
    SendKey(Host->Widget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(Host->TextRange(0, 100), "abc\t\t");
}

// A run of typing is one undo step; a caret move, a format change and a paste each start a new one.
TEST_F(NativeRichEditTest, ARunOfTypingIsOneUndoStep)
{
    QWidget* window = Host->Widget();
    Type(window, "abc");
    // Moving left puts the caret between b and c and starts a new undo step.
    SendKey(window, Qt::Key_Left);
    Type(window, "xy");
    // Ctrl+B with no selection starts another step before "de".
    PressCtrl(window, 'B');
    Type(window, "de");
    Clipboard()->SetAsText("P");
    SendKey(window, Qt::Key_V, Qt::ControlModifier);
    Type(window, "fg");
    EXPECT_EQ(Host->TextRange(0, 100), "abxydePfgc");
    // Each undo takes back one step: "fg", the paste, "de", "xy", then "abc".
    for (const char* left : {"abxydePc", "abxydec", "abxyc", "abc", ""}) {
        SendKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Host->TextRange(0, 100), left);
    }
    // Redo brings the steps back in the order they were undone.
    for (const char* redone : {"abc", "abxyc", "abxydec"}) {
        SendKey(window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Host->TextRange(0, 100), redone);
    }
}

// Undo and redo tell of the selection even where it stays, as the formats under it change.
TEST_F(NativeRichEditTest, UndoAndRedoOfAFormatTellOfTheSelection)
{
    Host->Replace("tucne", true);
    Host->Select(0, 5);
    TCharFormat2 bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    // This bold change is the step that undo takes back and redo restores.
    Host->Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
    Host->Send(EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    // The selection stays 0 to 5 throughout, yet each call has to send one EN_SELCHANGE.
    for (uint32_t message : {EM_UNDO, EM_REDO}) {
        Host->Notices.clear();
        EXPECT_EQ(Host->Send(message), 1);
        EXPECT_EQ(Host->Notices, std::vector<int32_t>{EN_SELCHANGE}) << message;
    }
    // After undo and then redo, bold is back.
    EXPECT_TRUE(SelectionFormat(*Host).dwEffects & CFE_BOLD);
}
