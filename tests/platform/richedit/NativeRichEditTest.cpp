#include "platform/richedit/NativeRichEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A control whose window is the rich-edit window, recording the notifications it gets back.
class TRichHost : public TWinControl {
public:
    explicit TRichHost(TComponent* AOwner) : TWinControl(AOwner) {}
    ~TRichHost() override { DestroyHandle(); }

    std::vector<int32_t> Notices;
    std::vector<uint16_t> Commands;
    std::function<LRESULT(TNMHdr&)> OnNotice;

    LRESULT Send(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0) { return Perform(Msg, WParam, LParam); }
    std::string TextRange(int32_t From, int32_t To)
    {
        std::vector<char> buffer(static_cast<size_t>(std::max(To - From, 0)) + 1, '\0');
        TTextRange range;
        range.chrg = {From, To};
        range.lpstrText = buffer.data();
        const auto count = Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        return std::string(buffer.data(), static_cast<size_t>(count));
    }
    void Replace(const char* Text, bool Undoable = false)
    {
        Send(EM_REPLACESEL, Undoable ? 1 : 0, reinterpret_cast<LPARAM>(Text));
    }
    void Select(int32_t From, int32_t To)
    {
        TCharRange range{From, To};
        Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CN_NOTIFY) {
            auto& header = *reinterpret_cast<TNMHdr*>(Message.LParam);
            Notices.push_back(header.code);
            Message.Result = OnNotice ? OnNotice(header) : 0;
            return;
        }
        if (Message.Msg == CN_COMMAND) {
            Commands.push_back(HiWord(Message.WParam));
            return;
        }
        TWinControl::Dispatch(Message);
    }
    void DefaultHandler(TMessage& Message) override
    {
        if (FNative && FNative->WndProc(Message))
            return;
        TWinControl::DefaultHandler(Message);
    }

protected:
    void CreateWindowHandleDone() override
    {
        TWinControl::CreateWindowHandleDone();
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

struct TChunks {
    std::string Bytes;
    size_t At = 0;
    size_t Step = 3;
    uint32_t FailAfter = 0xFFFFFFFF;
    uint32_t Calls = 0;
};

uint32_t ReadChunks(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
{
    auto& chunks = *reinterpret_cast<TChunks*>(Cookie);
    if (++chunks.Calls > chunks.FailAfter)
        return 7;
    const size_t n = std::min({chunks.Step, static_cast<size_t>(Count), chunks.Bytes.size() - chunks.At});
    std::memcpy(Buffer, chunks.Bytes.data() + chunks.At, n);
    chunks.At += n;
    *Transferred = static_cast<int32_t>(n);
    return 0;
}

uint32_t WriteChunks(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
{
    auto& chunks = *reinterpret_cast<TChunks*>(Cookie);
    if (++chunks.Calls > chunks.FailAfter)
        return 9;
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
        Host->HandleNeeded();
    }
    TRichHost* Host = nullptr;
};

} // namespace

TEST_F(NativeRichEditTest, NotificationsComeOnlyAsTheEventMaskAsks)
{
    Host->Replace("quiet");
    EXPECT_TRUE(Host->Commands.empty());
    EXPECT_TRUE(Host->Notices.empty());
    Host->Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    TSelChange last;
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
    EXPECT_EQ(Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream)), 8);
    EXPECT_EQ(stream.dwError, 0u);
    EXPECT_EQ(Host->TextRange(0, 100), "new text");
    // Streaming in tells of no change.
    EXPECT_TRUE(Host->Commands.empty());
    TChunks failing;
    failing.Bytes = "{\\rtf1 other}";
    failing.FailAfter = 2;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&failing);
    Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(stream.dwError, 7u);
    TChunks notRTF;
    notRTF.Bytes = "plain";
    stream.dwCookie = reinterpret_cast<uintptr_t>(&notRTF);
    Host->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_NE(stream.dwError, 0u);
    EXPECT_EQ(Host->TextRange(0, 100), "new text");
    TChunks out;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&out);
    stream.pfnCallback = &WriteChunks;
    Host->Send(EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(out.Bytes, "new text");
    TChunks refused;
    refused.FailAfter = 0;
    stream.dwCookie = reinterpret_cast<uintptr_t>(&refused);
    Host->Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    EXPECT_EQ(stream.dwError, 9u);
}

TEST_F(NativeRichEditTest, LinesAreParagraphs)
{
    Host->Replace("first\rsecond line\r");
    EXPECT_EQ(Host->Send(EM_GETLINECOUNT), 3);
    EXPECT_EQ(Host->Send(EM_LINEINDEX, 1), 6);
    EXPECT_EQ(Host->Send(EM_LINEINDEX, 3), -1);
    EXPECT_EQ(Host->Send(EM_LINELENGTH, 7), 11);
    EXPECT_EQ(Host->Send(EM_EXLINEFROMCHAR, 0, 7), 1);
    Host->Select(8, 8);
    EXPECT_EQ(Host->Send(EM_LINEINDEX, static_cast<WPARAM>(-1)), 6);
    char line[16] = {};
    const uint16_t size = 6;
    std::memcpy(line, &size, sizeof(size));
    EXPECT_EQ(Host->Send(EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
    EXPECT_EQ(std::string(line, 6), "second");
    char text[64] = {};
    Host->Send(WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "first\r\nsecond line\r\n");
    TGetTextLengthEx query;
    EXPECT_EQ(Host->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)), 18);
    query.flags = GTL_USECRLF;
    EXPECT_EQ(Host->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query)), 20);
    EXPECT_EQ(Host->TextRange(5, 2), "");
}

TEST_F(NativeRichEditTest, UndoLimitAndTextModeAnswerWhatTheyTook)
{
    EXPECT_EQ(Host->Send(EM_SETUNDOLIMIT, 3), 3);
    EXPECT_EQ(Host->Send(EM_SETTEXTMODE, TM_PLAINTEXT), 0);
    Host->Replace("x");
    EXPECT_NE(Host->Send(EM_SETTEXTMODE, TM_RICHTEXT), 0);
    EXPECT_EQ(Host->Send(EM_GETTEXTMODE) & TM_PLAINTEXT, static_cast<LRESULT>(TM_PLAINTEXT));
    Host->Replace("y", true);
    EXPECT_EQ(Host->Send(EM_CANUNDO), 1);
    Host->Send(EM_SETREADONLY, 1);
    EXPECT_EQ(Host->Send(EM_UNDO), 0);
    Host->Send(EM_SETREADONLY, 0);
    EXPECT_EQ(Host->Send(EM_UNDO), 1);
    EXPECT_EQ(Host->TextRange(0, 10), "x");
}

TEST_F(NativeRichEditTest, FormatRangeAlwaysAdvancesAndMeasuresWithoutDrawing)
{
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
    while (next < 24 && pages < 100) {
        range.chrg.cpMin = next;
        const auto advanced =
            static_cast<int32_t>(Host->Send(EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        ASSERT_GT(advanced, next);
        next = advanced;
        ++pages;
    }
    EXPECT_GE(pages, 4);
    // A whole page takes all of it.
    range.chrg.cpMin = 0;
    range.rc = Rect(0, 0, 1440 * 8, 1440 * 10);
    EXPECT_EQ(Host->Send(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)), 24);
    EXPECT_EQ(Host->Send(EM_FORMATRANGE, 0, 0), 0);
}

TEST_F(NativeRichEditTest, ALinkTellsOfTheMouseAndTheParentMayTakeIt)
{
    Host->Send(EM_AUTOURLDETECT, 1);
    Host->Send(EM_SETEVENTMASK, 0, ENM_LINK);
    Host->Replace("go to www.example.cz now");
    Host->Select(0, 0);
    TENLink seen;
    Host->OnNotice = [&](TNMHdr& Header) {
        seen = reinterpret_cast<TENLink&>(Header);
        return LRESULT{1};
    };
    TPoint point;
    Host->Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), 10);
    Host->Send(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({point.X + 2, point.Y + 3}));
    EXPECT_EQ(seen.msg, WM_LBUTTONDOWN);
    EXPECT_EQ(seen.chrg.cpMin, 6);
    EXPECT_EQ(seen.chrg.cpMax, 20);
    // The parent took the click: the caret stayed.
    TCharRange selection;
    Host->Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 0);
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
    Host->Replace("a");
    Host->Replace("\rb\rc");
    ASSERT_GE(heights.size(), 2u);
    EXPECT_GT(heights.back(), heights.front());
    const size_t before = heights.size();
    Host->Send(EM_REQUESTRESIZE);
    EXPECT_EQ(heights.size(), before + 1);
}
