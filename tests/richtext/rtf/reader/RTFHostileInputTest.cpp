/*
 * Feeds the RTF reader malformed, truncated, oversized and random input and checks each read's
 * result code, text or events, and that the caps on group depth, table entries, row cells and
 * numbering text hold. Most cases go through ReadRTF, which returns the code, the text and the
 * events. The table and numbering cases drive a TDVRTFReader over a TMemoryStream and watch its
 * OnTable or OnUpdateMarker callbacks. Two tests measure cost rather than results: one compares
 * allocated bytes between two input sizes, the other depends on a large input finishing at all.
 */
#include "richtext/rtf/reader/RTFReader.h"

#include "platform/base/Stream.h"
#include "tests/richtext/rtf/reader/AllocationCounter.h"
#include "tests/richtext/rtf/reader/RTFTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace {

// Concatenates count copies of text; a zero count or empty text gives an empty string. Reserving
// the full size first builds inputs of hundreds of thousands of characters with one allocation.
std::string Repeat(const std::string& text, size_t count)
{
    std::string result;
    result.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

} // namespace

// The failure message streams only the input's size, because printing 100000 braces would flood
// the output. Exactly MaxRTFGroupDepth nested groups read; one more gives rtfrNoMemory. The font
// table case shows the cap also holds inside a destination whose groups are never closed.
TEST(RTFHostileInput, NestingIsCappedWithoutRecursion)
{
    struct Case {
        std::string rtf;
        int32_t code;
    };
    for (const Case& c : std::vector<Case>{
             {Repeat("{", 100000), rtfrNoMemory},
             {Repeat("{", 100000) + Repeat("}", 100000), rtfrNoMemory},
             {Repeat("{", MaxRTFGroupDepth) + "x" + Repeat("}", MaxRTFGroupDepth), rtfrOk},
             {Repeat("{", MaxRTFGroupDepth + 1) + Repeat("}", MaxRTFGroupDepth + 1), rtfrNoMemory},
             {"{\\rtf1{\\fonttbl" + Repeat("{\\f1", 5000), rtfrNoMemory},
         })
        EXPECT_EQ(ReadRTF(c.rtf).Code, c.code) << c.rtf.size();
}

// The expected code shows where the reader stops: rtfrEndInGroup for input cut inside a group,
// rtfrEndAfterBackslash for a final lone backslash, and rtfrBadHex for a non-hex digit in picture
// data. rtfrOk marks values the reader tolerates, such as colour components of 999 or -5 and font
// sizes at the int32 limits.
TEST(RTFHostileInput, UnbalancedBracesAndTruncationEndCleanly)
{
    struct Case {
        const char* rtf;
        int32_t code;
    };
    for (auto [rtf, code] : std::initializer_list<Case>{
             {"}}}", rtfrUnmatchedBrace},
             {"{}}", rtfrOk}, // the document ended at the first "}"
             {"{{{", rtfrEndInGroup},
             {"{\\rtf1 {\\b x", rtfrEndInGroup},
             {"{\\rtf1 x\\", rtfrEndAfterBackslash},
             {"{\\rtf1 x\\'", rtfrEndInGroup},
             {"{\\rtf1 x\\'a", rtfrEndInGroup},
             {"{\\rtf1 \\'a}", rtfrOk}, // the brace ends the group, hex mode with it
             {"{\\rtf1 \\u", rtfrEndInGroup},
             {"{\\rtf1 \\u-", rtfrException},
             {"{\\rtf1{\\pict\\pngblip ab", rtfrEndInGroup},
             {"{\\rtf1{\\pict\\pngblip abc}}", rtfrOk}, // odd digit count: the half byte is dropped
             {"{\\rtf1{\\pict\\pngblip \\'41\\'4G}}", rtfrBadHex},
             {"{\\rtf1{\\colortbl\\red999\\green-5;}}", rtfrOk},
             {"{\\rtf1{\\stylesheet{{\\stylesheet}}}}", rtfrException}, // an entry whose sheet was emptied
             {"{\\rtf1\\cell\\row\\nestcell\\nestrow\\cellx5\\clmgf\\clbrdrl\\brdrs x}", rtfrOk},
             {"{\\rtf1\\trowd\\row\\clshdng5000\\clbrdrt\\brdrs\\brdrw5\\row\\cellx9\\row}", rtfrOk},
             {"{\\rtf1 \\fs-2147483647\\fs2147483647\\u2147483647\\u-2147483647\\uc-5 \\uc2147483647 x}",
              rtfrOk},
             {"{\\rtf1 \\fs99999999999999999999999999999999}", rtfrException},
             {"{\\rtf1{\\listtable{\\list{\\listlevel{\\leveltext\\u-1 ;}}}{\\listname x}}}", rtfrOk},
             {"{\\rtf1{\\*\\listoverridetable{\\lfolevel}{\\listoverride{\\lfolevel\\levelstartat2}}}}",
              rtfrOk},
             {"{\\rtf1{\\leveltext x}{\\levelnumbers y}{\\listname z}{\\pntxta a}}", rtfrOk},
             {"{\\rtf1\\pnlvl3{\\pn\\pnlvl999\\pnf-7\\pncf99}}", rtfrOk},
             {"{\\rtf1\\sectd\\pnseclvl0 x}", rtfrOk},
             {"{\\rtf1{\\field{\\*\\fldinst SYMBOL}{\\fldrslt}}{\\field{\\*\\fldinst SYMBOL 9999999999 "
              "\\\\f}}}",
              rtfrOk},
             {"{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"}}}", rtfrOk},
             {"{\\rtf1{\\header{\\footer x}}}", rtfrOk},
         })
        EXPECT_EQ(ReadRTF(rtf).Code, code) << rtf;
}

TEST(RTFHostileInput, BinaryCountsAreBoundedByWhatRemains)
{
    struct Case {
        const char* rtf;
        int32_t code;
        const char* text;
    };
    for (auto [rtf, code, text] : std::initializer_list<Case>{
             {"{\\rtf1 a\\bin2147483647 xyz", rtfrEndInGroup, "a"},
             {"{\\rtf1 a\\bin-5 b}", rtfrOk, "ab"},
             {"{\\rtf1 a\\bin b}", rtfrOk, "ab"},
             {"{\\rtf1{\\pict\\pngblip\\bin999999999 ab}}", rtfrEndInGroup, ""},
             {"{\\rtf1{\\*\\objdata\\bin4 }{\\}}b}", rtfrOk, "b"},
         }) {
        const TRTFReadOutcome outcome = ReadRTF(rtf);
        EXPECT_EQ(outcome.Code, code) << rtf;
        EXPECT_EQ(outcome.Text, text) << rtf;
    }
}

// The 5000-letter keyword takes 123 as its parameter and the space as its delimiter, and adds
// nothing to the text.
TEST(RTFHostileInput, OverlongKeywordsAreReadToTheirEndAndIgnored)
{
    const std::string word(5000, 'a');
    EXPECT_EQ(ReadRTF("{\\rtf1 x\\" + word + "123 y}").Text, "xy");
    // Ignorable and unknown: the group goes.
    EXPECT_EQ(ReadRTF("{\\rtf1 x{\\*\\" + word + " hidden}y}").Text, "xy");
}

TEST(RTFHostileInput, GroupsAroundABigRowStayCheap)
{
    // Every group changes the row or its cells; copying the row per group would make this quadratic.
    const std::string rtf = "{\\rtf1\\intbl\\trowd" + Repeat("\\cellx1", 3000) +
                            Repeat("{\\cellx2\\clshdng9\\trhdr\\clbrdrb\\brdrs\\row}{\\b x}", 20000) + "}";
    // The reader is driven directly so OnTable can look at the row at each row end. Each repeated
    // group adds one \cellx2 to the 3000 cells, so every row end sees 3001. The group's changes
    // end with it, which keeps the count from growing over the 20000 repetitions.
    TDVRTFReader reader(nullptr);
    int32_t rows = 0;
    int32_t lastCount = 0;
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        if (kind == TDVRTFTableEventKind::rtf_te_RowEnd) {
            ++rows;
            lastCount = r->RTFState().RowProps()->CellCount();
        }
    };
    TMemoryStream stream(rtf);
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(lastCount, 3001);
}

// A row end takes the last closed cell back and the next "cellx" closes it again. Neither may copy the
// row's other cells, or thousands of cells make every repetition cost as much as the whole row.
TEST(RTFHostileInput, ReopeningTheLastCellOfABigRowCopiesNoCells)
{
    struct Case {
        const char* name;
        const char* repeated;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"in the row's group", "\\row\\cellx5"},
             {"in groups of its own", "{\\row\\cellx5}"},
         }) {
        // Reads the 3000-cell row followed by Repetitions copies of the case's words. Returns the
        // bytes allocated during that read, as the allocation counter reports them.
        const auto allocatedFor = [&](size_t Repetitions) {
            const std::string rtf =
                "{\\rtf1\\trowd" + Repeat("\\cellx1", 3000) + Repeat(c.repeated, Repetitions) + "}";
            TDVRTFReader reader(nullptr);
            TMemoryStream stream(rtf);
            const int64_t before = AllocatedBytes();
            EXPECT_EQ(reader.ReadStream(stream), 0) << c.name;
            return AllocatedBytes() - before;
        };
        // Subtracting the 2000-repetition read from the 4000-repetition read cancels the cost of
        // the 3000 initial cells. That leaves what 2000 extra repetitions allocate, bounded at 16
        // KiB each.
        constexpr size_t repetitions = 2000;
        // A copy of the row would be some 300 KB per repetition; a chunk of cells is a few KB.
        EXPECT_LT(allocatedFor(2 * repetitions) - allocatedFor(repetitions), int64_t{16 * 1024} * repetitions)
            << c.name;
    }
}

// The row has 201 cells: 100 pairs with right edges 1 and 2, then 3. In the first group the row
// end reports ...3 and reopens that cell; \cellx7 closes it as 7 and \cellx8 adds one more, so the
// next row end reports 202 cells ending 7, 8. The second group gives ...3, then ...9. After both
// groups the outer row end reports ...3 again. Rights records each row end as its cell count
// followed by the right edges.
TEST(RTFHostileInput, ReopenedCellsKeepEachGroupsRow)
{
    std::vector<int32_t> rights;
    TDVRTFReader reader(nullptr);
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        if (kind != TDVRTFTableEventKind::rtf_te_RowEnd)
            return;
        const TDVRTFRowProperties& row = *r->RTFState().RowProps();
        rights.push_back(row.CellCount());
        for (int32_t i = 0; i < row.CellCount(); ++i)
            rights.push_back(row.Cells(i).Right);
    };
    // The row ends in the groups change the last cells; the row outside them keeps 1, 2, ... 3.
    TMemoryStream stream(std::string("{\\rtf1\\trowd") + Repeat("\\cellx1\\cellx2", 100) +
                         "\\cellx3 \\intbl{\\row\\cellx7\\cellx8\\row}{\\row\\cellx9\\row}\\row}");
    ASSERT_EQ(reader.ReadStream(stream), 0);
    // Builds the same flat list for the five expected row ends, one tail each; each count is the
    // 200 shared cells plus the tail's length.
    std::vector<int32_t> expected;
    for (const std::vector<int32_t>& tail : std::vector<std::vector<int32_t>>{{3}, {7, 8}, {3}, {9}, {3}}) {
        expected.push_back(200 + static_cast<int32_t>(tail.size()));
        for (int32_t i = 0; i < 100; ++i) {
            expected.push_back(1);
            expected.push_back(2);
        }
        expected.insert(expected.end(), tail.begin(), tail.end());
    }
    EXPECT_EQ(rights, expected);
}

// A name longer than any path is refused before its backslashes are reduced; reducing them one at a
// time took minutes for this one.
TEST(RTFHostileInput, AnOverlongIncludePictureNameIsRefused)
{
    // BasePath is set so the name is really resolved, not refused for want of a base. Each
    // four-backslash literal is two RTF escapes, so 1 << 19 repetitions put 1048576 backslashes
    // into the instruction. The expected event is the field result's embedded picture, so no file
    // is loaded.
    TRTFReadOptions options;
    options.Setup = [](TDVRTFReader& reader) { reader.BasePath = "/tmp"; };
    const std::string rtf = "{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"" + Repeat("\\\\\\\\", 1 << 19) +
                            "a.bmp\"}{\\fldrslt{\\pict\\pngblip 00}}}}";
    const TRTFReadOutcome outcome = ReadRTF(rtf, options);
    EXPECT_EQ(outcome.Code, 0);
    EXPECT_EQ(JoinLines(outcome.Events), "picture png 0x0 TUndecodedPicture 1\n");
}

TEST(RTFHostileInput, TablesAndRowsAreCapped)
{
    TDVRTFReader reader(nullptr);
    int32_t cells = 0;
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        if (kind == TDVRTFTableEventKind::rtf_te_RowEnd)
            cells = r->RTFState().RowProps()->CellCount();
    };
    // One stream sets 40000 colour entries, 40000 font entries and 5000 cells. The counts read
    // back show each cut to its cap, with the colour table one entry below MaxRTFTableEntries.
    TMemoryStream stream("{\\rtf1{\\colortbl" + Repeat(";", 40000) + "}{\\fonttbl" + Repeat("\\f1", 40000) +
                         "}\\trowd" + Repeat("\\cellx1", 5000) + "\\intbl x\\cell\\row x}");
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(cells, MaxRTFRowCells);
    EXPECT_EQ(reader.ColorTable().Count(), MaxRTFTableEntries - 1);
    EXPECT_EQ(reader.FontTable().Count(), MaxRTFTableEntries);
}

// Token soup from a fixed seed: every read must end with a defined code and no sanitizer report.
TEST(RTFHostileInput, RandomTokenSoupEndsWithADefinedCode)
{
    // Well-formed words mixed with fragments: escapes cut short, a lone backslash, a NUL byte, a
    // high byte, and \bin counts that swallow the tokens after them.
    static const char* const tokens[] = {
        "{",
        "}",
        "\\par ",
        "\\pard",
        "\\intbl ",
        "\\cell ",
        "\\row ",
        "\\nestcell ",
        "\\nestrow ",
        "\\itap2 ",
        "\\trowd",
        "\\cellx100",
        "\\clmrg",
        "\\clshdng5000",
        "\\u-3913 ",
        "\\uc2 ",
        "\\'e8",
        "\\'",
        "\\bin3 ",
        "\\*",
        "\\pict",
        "\\pngblip ",
        "\\jpegblip",
        "\\dibitmap",
        "\\wmetafile8",
        "0a1b",
        "\\fonttbl",
        "\\f1",
        "\\colortbl",
        ";",
        "\\red255",
        "\\stylesheet",
        "\\s1",
        "\\listtable",
        "\\list",
        "\\listlevel",
        "\\leveltext",
        "\\'01",
        "\\listoverridetable",
        "\\listoverride",
        "\\lfolevel",
        "\\ls1",
        "\\pn",
        "\\pnlvl3",
        "\\pnseclvl2",
        "\\pntxta",
        "\\field",
        "\\fldinst",
        "\\fldrslt",
        "SYMBOL 65 \\\\f \"x\" \\\\s 9",
        "INCLUDEPICTURE \"a.bmp\"",
        "\\header",
        "\\footer",
        "\\v",
        "\\v0",
        "\\b",
        "\\fs25",
        "\\page",
        "\\sect",
        "text ",
        "\\brdrb",
        "\\brdrs",
        "\\clbrdrl",
        "\\trbrdrt",
        "\\brdrw-9",
        "\\plain",
        "\\deff1",
        "\\ansicpg1251",
        "\\highlight3",
        "\\chcbpat1",
        "\\tab",
        "\\~",
        "\\-",
        "\\\\",
        "\\{",
        "\\}",
        "\x00",
        "\xFF",
        "\r\n",
        "\\",
        "-",
        "99999",
        "\\rquote",
        "\\docviewcbw5",
        "\\trftsWidth2",
        "\\trwWidth9",
    };
    constexpr size_t tokenCount = std::size(tokens);
    // The fixed seed makes every run build the same 3000 documents, so a failing input printed in
    // the message can be reproduced.
    std::mt19937 random(20240607);
    // Only these result codes are accepted; any other code fails the round and prints itself with
    // the input.
    const std::set<int32_t> codes = {0, 1, 2, 3, 4, 7, 9, 10};
    for (int round = 0; round < 3000; ++round) {
        std::string rtf = "{\\rtf1";
        const int length = 1 + static_cast<int>(random() % 120);
        for (int i = 0; i < length; ++i) {
            const char* token = tokens[random() % tokenCount];
            // The NUL entry would read as an empty string if a std::string were built from its
            // pointer, so a first byte of NUL appends an explicit one-character string.
            rtf += token[0] == '\0' ? std::string(1, '\0') : std::string(token);
        }
        // Half the documents leave the outer group open.
        if (random() % 2)
            rtf += "}";
        TRTFReadOptions options;
        // The options are drawn per round so both settings of each meet the same kinds of input.
        options.Unicode = random() % 2;
        options.Pictures = random() % 2;
        const TRTFReadOutcome outcome = ReadRTF(rtf, options);
        EXPECT_TRUE(codes.count(outcome.Code)) << outcome.Code << " for " << rtf;
    }
}

TEST(RTFHostileInput, NumberingTextsAreCutSoGroupsStayCheap)
{
    // The numbering travels with the paragraph formatting of every group and every break merges it.
    const std::string rtf = "{\\rtf1{\\pn\\pnlvlbody{\\pntxta " + std::string(300000, 'A') + "}}" +
                            Repeat("{\\li1 x\\par}", 50000) + "}";
    // The first group sets body numbering with 300000 characters after the number. Each of the
    // 50000 later groups raises OnUpdateMarker twice around its \par, giving 100000 merges. The
    // text seen at the last merge must be cut to MaxRTFNumberingText.
    TDVRTFReader reader(nullptr);
    size_t textAfter = 0;
    int32_t merges = 0;
    reader.OnUpdateMarker = [&](TObject*) {
        ++merges;
        textAfter = reader.RTFState().ParaProps().Numbering->TextAfter.size();
    };
    TMemoryStream stream(rtf);
    EXPECT_EQ(reader.ReadStream(stream), 0);
    EXPECT_EQ(merges, 100000);
    EXPECT_EQ(textAfter, MaxRTFNumberingText);
}
