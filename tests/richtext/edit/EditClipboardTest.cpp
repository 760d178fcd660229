#include "richtext/edit/EditClipboard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/ByteOrder.h"
#include "platform/base/Cp1250Literal.h"

namespace {

std::string DVFBlock(uint32_t Length, const std::string& Body)
{
    std::string Block;
    AppendLittleEndian32(Block, Length);
    return Block + Body;
}

} // namespace

TEST(EditClipboard, DVFBlockLengthMustFitItsBlock)
{
    struct Case {
        std::string Block;
        bool Accepted;
        std::string DVF;
    };
    const std::string Body = "8 1\n0 1 0 0 0 0\nabc\n";
    for (const auto& [Block, Accepted, Expected] : std::initializer_list<Case>{
             {DVFBlock(static_cast<uint32_t>(Body.size()), Body), true, Body},
             // Trailing bytes after the text are not part of it.
             {DVFBlock(3, Body), true, Body.substr(0, 3)},
             {DVFBlock(static_cast<uint32_t>(Body.size()) + 1, Body), false, ""},
             {DVFBlock(0xFFFFFFFFu, Body), false, ""},
             {DVFBlock(0, Body), false, ""},
             {std::string("\x05\x00\x00", 3), false, ""},
             {"", false, ""},
         }) {
        std::string_view DVF = "stale";
        EXPECT_EQ(DVFFromClipboardBlock(Block, DVF), Accepted) << Block.size();
        EXPECT_EQ(DVF, Expected);
    }
}

TEST(EditClipboard, TextBlockEndsAtFirstZeroOrBlockEnd)
{
    EXPECT_EQ(TextFromClipboardBlock(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(TextFromClipboardBlock("abc"), "abc");
    EXPECT_EQ(TextFromClipboardBlock(""), "");
    EXPECT_EQ(TextFromClipboardBlock(std::string("\0x", 2)), "");
}

TEST(EditClipboard, WideTextBlockEndsAtZeroUnitAndDropsOddByte)
{
    EXPECT_EQ(WideTextFromClipboardBlock(std::string("a\0b\0\0\0c\0", 8)), u"ab");
    // No terminator: the whole block.
    EXPECT_EQ(WideTextFromClipboardBlock(std::string("a\0\x0D\x01", 4)), u"a\u010D");
    // An odd trailing byte is no unit.
    EXPECT_EQ(WideTextFromClipboardBlock(std::string("a\0b", 3)), u"a");
    EXPECT_EQ(WideTextFromClipboardBlock(std::string("x", 1)), u"");
    // A zero byte inside a unit does not end the text.
    EXPECT_EQ(WideTextFromClipboardBlock(std::string("\0\x01\0\0", 4)), u"\u0100");
}

TEST(EditClipboard, SourceURLStopsAtLineEndOrNul)
{
    EXPECT_EQ(SourceURLFromHTMLBlock("Version:0.9\r\nSourceURL:file:///d/a.html\r\nStartHTML:1"),
              "file:///d/a.html");
    EXPECT_EQ(SourceURLFromHTMLBlock(std::string("SourceURL:http://h/a\0/b", 24)), "http://h/a");
    EXPECT_EQ(SourceURLFromHTMLBlock("SourceURL:http://h/x\ny"), "http://h/x");
    EXPECT_EQ(SourceURLFromHTMLBlock("SourceURL:http://h/cut"), "http://h/cut");
    EXPECT_EQ(SourceURLFromHTMLBlock("Version:0.9\r\nStartHTML:1"), "");
}

TEST(EditClipboard, BasePathFollowsTheAddressKind)
{
    struct Case {
        const char* URL;
        std::string Path;
    };
    for (const auto& [URL, Path] : std::initializer_list<Case>{
             {"file:///home/u/docs/a.html", "/home/u/docs/"},
             {"FILE:///home/u/a.html", "/home/u/"},
             {"file://localhost/srv/a.html", "/srv/"},
             {"file:/home/u/a.html", "/home/u/"},
             // A drive letter gets no separator in front of it.
             {"file:///C:/Data/page.htm", "C:/Data/"},
             {"file://server/share/a.html", "//server/share/"},
             // Percent escapes are decoded, UTF-8 into the code page.
             {"file:///home/u/M%C3%A1j%20dir/a.html", "/home/u/Máj dir/"_cp1250},
             {"file:///home/u/a%2Fb.html", "/home/u/a/"},
             // Dot segments never climb above the root, also when escaped.
             {"file:///home/u/../../../etc/a.html", "/etc/"},
             {"file:///home/u/%2e%2e/x/a.html", "/home/x/"},
             {"file:///home/u/./a.html", "/home/u/"},
             {"file:///home/u/a.html?x=/y#z/w", "/home/u/"},
             {"http://example.org/dir/page.html", "http://example.org/dir/"},
             {"http://example.org", "http://example.org/"},
             {"https://example.org/a/../b/c.html?q=1/2", "https://example.org/b/"},
             {"HTTPS://example.org/p/x", "https://example.org/p/"},
             // Malformed escapes stay as written.
             {"http://h/a%zz/b%4", "http://h/a%zz/"},
             // Decoded control characters would cut or bend the path.
             {"file:///home/u%0D%0A/a.html", ""},
             {"file:///home/u%00/a.html", ""},
             {"http:///nohost/a", ""},
             {"ftp://h/a/b", ""},
             {"javascript:alert(1)", ""},
             {"", ""},
             // A folder the code page cannot hold is no folder of this program.
             {"file:///home/%E2%82%AC%F0%9F%98%80/a.html", ""},
         })
        EXPECT_EQ(BasePathFromSourceURL(URL), Path) << URL;
}
