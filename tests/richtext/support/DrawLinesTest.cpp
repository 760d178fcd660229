/*
 * Checks the draw-line list. Pieces there are owned, and a range of them can be freed while their
 * slots stay in place; pieces inserted afterwards fill those slots first, then push later pieces
 * up, and CompactFreed removes any slots still empty. Tracked pieces log their item numbers when
 * destroyed, so each test can check the final order and which pieces were freed. The last test
 * reads piece text through an item-text source that supplies each item's text and options.
 */
#include "richtext/support/DrawLines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "richtext/support/DVItemOptions.h"

namespace {

// A piece that says when it is freed.
class TTrackedPiece : public TDVDrawLineInfo {
public:
    // Logs its ItemNo from the destructor, so a freed slot shows up in the shared vector.
    TTrackedPiece(int32_t itemNo, std::vector<int32_t>& freed) : FFreed(freed) { ItemNo = itemNo; }
    ~TTrackedPiece() override { FFreed.push_back(ItemNo); }

private:
    std::vector<int32_t>& FFreed;
};

// Serves text and option bytes by item number; at() throws on an index the test did not fill.
class TItems : public TDVItemTexts {
public:
    std::vector<std::string> Texts;
    std::vector<uint8_t> Options;
    std::string_view ItemText(int32_t ItemNo) const override { return Texts.at(static_cast<size_t>(ItemNo)); }
    uint8_t ItemOptions(int32_t ItemNo) const override { return Options.at(static_cast<size_t>(ItemNo)); }
};

// A freed slot reads as null and is shown as -1, so leftover empty slots show up in comparisons.
std::vector<int32_t> ItemNos(const TDVDrawLines& lines)
{
    std::vector<int32_t> result;
    for (int32_t i = 0; i < lines.Count(); ++i)
        result.push_back(lines[i] ? lines[i]->ItemNo : -1);
    return result;
}

// Builds an untracked piece, for tests that care only about positions and text ranges.
TDVDrawLineInfo* Piece(int32_t itemNo, int32_t offs = 0, int32_t length = 0)
{
    auto* piece = new TDVDrawLineInfo;
    piece->ItemNo = itemNo;
    piece->Offs = offs;
    piece->Length = length;
    return piece;
}

} // namespace

TEST(DVDrawLineInfo, SetDataAndSize)
{
    // Arguments go left, top, width, height, item number, from-new-line. A plain piece cannot be
    // split: all three split queries answer false.
    TDVDrawLineInfo piece(1, 2, 3, 4, 5, true);
    EXPECT_EQ(piece.Left, 1);
    EXPECT_EQ(piece.Top, 2);
    EXPECT_EQ(piece.Width, 3);
    EXPECT_EQ(piece.Height, 4);
    EXPECT_EQ(piece.ItemNo, 5);
    EXPECT_TRUE(piece.FromNewLine);
    EXPECT_FALSE(piece.InitSplit());
    EXPECT_FALSE(piece.CanSplitFirst(10));
    EXPECT_FALSE(piece.SplitAt(10));
}

TEST(DVDrawLines, FreedRangeIsRefilledInPlace)
{
    std::vector<int32_t> freed;
    TDVDrawLines lines;
    for (int32_t i = 0; i < 7; ++i)
        lines.Add(new TTrackedPiece(i, freed));
    // FreeRange is inclusive: 3..5 frees three pieces but keeps their slots, so Count stays 7 and
    // the free range starts at 3 with 3 slots.
    lines.FreeRange(3, 5);
    EXPECT_EQ(freed, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(lines.FirstFreedIndex(), 3);
    EXPECT_EQ(lines.FreedCount(), 3);
    EXPECT_EQ(lines.Count(), 7);

    for (int32_t i : {3, 4, 5})
        lines.InsertPiece(i, Piece(30 + i));
    EXPECT_EQ(lines.Count(), 7);
    EXPECT_EQ(lines.FreedCount(), 0);
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 1, 2, 33, 34, 35, 6}));
}

TEST(DVDrawLines, MorePiecesThanFreedAreInserted)
{
    TDVDrawLines lines;
    for (int32_t i = 0; i < 4; ++i)
        lines.Add(Piece(i));
    lines.FreeRange(1, 1);
    lines.InsertPiece(1, Piece(10));
    // Only one slot was freed, so this second piece is a real insert and the old pieces 2 and 3
    // move up to indexes 3 and 4.
    lines.InsertPiece(2, Piece(11));
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 10, 11, 2, 3}));
    // With no freed slots left, compaction removes nothing.
    lines.CompactFreed();
    EXPECT_EQ(lines.Count(), 5);
}

TEST(DVDrawLines, FewerPiecesThanFreedAreCompacted)
{
    TDVDrawLines lines;
    for (int32_t i = 0; i < 6; ++i)
        lines.Add(Piece(i));
    lines.FreeRange(1, 4);
    // The insert uses slot 1, so the free range now starts at 2 with three slots left.
    lines.InsertPiece(1, Piece(10));
    EXPECT_EQ(lines.FirstFreedIndex(), 2);
    EXPECT_EQ(lines.FreedCount(), 3);
    // Compaction removes slots 2..4, so piece 5 ends up right after piece 10.
    lines.CompactFreed();
    EXPECT_EQ(lines.FreedCount(), 0);
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 10, 5}));
}

TEST(DVDrawLines, InsertOutsideTheFreedRangeNeverOverwritesALivePiece)
{
    TDVDrawLines lines;
    for (int32_t i = 0; i < 5; ++i)
        lines.Add(Piece(i));
    lines.FreeRange(3, 3);
    lines.InsertPiece(0, Piece(20)); // before the range: the range moves up
    EXPECT_EQ(lines.FirstFreedIndex(), 4);
    // Index 4 now holds the first freed slot (the old slot 3), so piece 21 fills it instead of
    // displacing piece 4.
    lines.InsertPiece(4, Piece(21));
    lines.CompactFreed();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{20, 0, 1, 2, 21, 4}));
}

TEST(DVDrawLines, InsertInsideTheFreedRangeKeepsThePiece)
{
    TDVDrawLines lines;
    for (int32_t i = 0; i < 8; ++i)
        lines.Add(Piece(i));
    lines.FreeRange(3, 5);
    // The piece goes at the index asked for, not at the first freed slot 3; the empty slot 3 is
    // removed later by compaction.
    lines.InsertPiece(4, Piece(40));
    EXPECT_EQ(lines[4]->ItemNo, 40);
    lines.InsertPiece(5, Piece(50));
    lines.CompactFreed();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 1, 2, 40, 50, 6, 7}));
}

// Formatting lays out pieces First..Last again as Made new pieces: it frees the range, puts the new
// pieces at consecutive places from First on and compacts. Whatever the counts, the list must end as
// the old one with the range spliced out and the new pieces in, and free exactly the old range.
TEST(DVDrawLines, RelayingOutARangeSplicesTheNewPiecesIn)
{
    struct Case {
        int32_t count, first, last, made;
    };
    // Rows include a range of one piece, the whole list, an empty list, empty ranges where last is
    // first - 1 (such as 3..2 and 5..4), and ranges both much longer and much shorter than the
    // number of new pieces.
    for (auto [count, first, last, made] : std::initializer_list<Case>{
             {1, 0, 0, 0},
             {1, 0, 0, 1},
             {1, 0, 0, 3},
             {5, 0, 4, 0},
             {5, 0, 4, 5},
             {5, 2, 2, 0},
             {5, 2, 2, 1},
             {5, 2, 2, 4},
             {5, 1, 3, 2},
             {5, 4, 4, 2},
             {5, 0, 0, 2},
             {0, 0, -1, 3},
             {5, 3, 2, 2},
             {5, 5, 4, 1},
             {200, 10, 150, 3},
             {200, 10, 12, 100},
             {70, 0, 69, 0},
             {70, 0, 69, 90},
         }) {
        // Expected order: the pieces before first, then the new ids 1000 + k, then the pieces
        // after last; expected frees are exactly first..last in index order.
        std::vector<int32_t> expected, expectedFreed, freed;
        for (int32_t i = 0; i < first; ++i)
            expected.push_back(i);
        for (int32_t k = 0; k < made; ++k)
            expected.push_back(1000 + k);
        for (int32_t i = last + 1; i < count; ++i)
            expected.push_back(i);
        for (int32_t i = first; i <= last; ++i)
            expectedFreed.push_back(i);

        TDVDrawLines lines;
        for (int32_t i = 0; i < count; ++i)
            lines.Add(new TTrackedPiece(i, freed));
        lines.FreeRange(first, last);
        for (int32_t k = 0; k < made; ++k)
            lines.InsertPiece(first + k, new TTrackedPiece(1000 + k, freed));
        lines.CompactFreed();
        const std::string what = std::to_string(count) + " pieces, " + std::to_string(first) + ".." +
                                 std::to_string(last) + " as " + std::to_string(made);
        EXPECT_EQ(ItemNos(lines), expected) << what;
        EXPECT_EQ(freed, expectedFreed) << what;
        EXPECT_EQ(lines.FreedCount(), 0) << what;
        // A list left empty holds no storage.
        if (expected.empty())
            EXPECT_EQ(lines.Capacity(), 0) << what;
        lines.Clear();
        EXPECT_EQ(lines.Capacity(), 0) << what;
    }
}

TEST(DVDrawLines, ClearAndDeleteFreeThePieces)
{
    std::vector<int32_t> freed;
    {
        TDVDrawLines lines;
        for (int32_t i = 0; i < 4; ++i)
            lines.Add(new TTrackedPiece(i, freed));
        // Delete frees piece 1 and closes the gap, so pieces 2 and 3 move to indexes 1 and 2.
        lines.Delete(1);
        EXPECT_EQ(freed, (std::vector<int32_t>{1}));
        lines.FreeRange(0, 0);
        // With only three slots, 2..7 is out of range: it throws and frees nothing more.
        EXPECT_THROW(lines.FreeRange(2, 7), EListError);
        EXPECT_EQ(freed, (std::vector<int32_t>{1, 0}));
    }
    // The destructor frees the remaining pieces 2 and 3; slot 0, already freed, is not freed
    // again.
    EXPECT_EQ(freed, (std::vector<int32_t>{1, 0, 2, 3}));
}

TEST(DVDrawLines, PieceText)
{
    TItems items;
    items.Texts = {"Hello world", Utf16ToBytes(u"\u010Dau sv\u011Bte")};
    // Item 1 is stored as two-byte units, and the dvioUnicode option tells the list to count it in
    // characters rather than bytes.
    items.Options = {0, dvioUnicode};
    TDVDrawLines lines;
    lines.Add(Piece(0, 7, 5));
    lines.Add(Piece(1, 5, 5));
    // Offs is 1-based: offset 7 with length 5 in "Hello world" takes "world"; in item 1, offset 5
    // counts characters, not bytes.
    EXPECT_EQ(lines.GetDrawItemText(0, items), "world");
    EXPECT_EQ(lines.GetDrawItemText(1, items), Utf16ToBytes(u"sv\u011Bte"));

    struct Case {
        int32_t piece;
        int32_t count;
        int32_t from;
        std::string text;
    };
    for (const auto& [piece, count, from, text] : std::initializer_list<Case>{
             {0, 2, 1, "wo"},
             {0, 10, 4, "ld"}, // cut at the piece's end
             {0, 3, 6, ""},
             {0, -1, 1, ""},
             {1, 2, 3, Utf16ToBytes(u"\u011Bt")},
             {1, 100, 5, Utf16ToBytes(u"e")},
         })
        EXPECT_EQ(lines.GetSubText(piece, items, count, from), text) << piece << " " << count << " " << from;
}
