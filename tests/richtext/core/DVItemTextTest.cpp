#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "richtext/core/DVItemText.h"

namespace {

std::string Bytes(size_t Size, char First)
{
    std::string Result;
    for (size_t i = 0; i < Size; ++i)
        Result += static_cast<char>(First + i % 23);
    return Result;
}

// Around the in-place limit of 15 bytes, both ways: a text that grows out of its place and one that
// shrinks back into it keeps every byte, zero bytes included.
TEST(DVItemTextTest, TextsAroundTheInPlaceLimitKeepEveryByte)
{
    const struct {
        size_t First;
        size_t Appended;
    } Cases[] = {{0, 0}, {0, 15}, {0, 16}, {14, 1}, {15, 0}, {15, 1}, {16, 0}, {1, 14}, {8, 8}, {40, 3}, {3, 400}};
    for (const auto& Case : Cases) {
        std::string Expected = Bytes(Case.First, '\0');
        TDVItemText Text(Expected);
        const std::string Tail = Bytes(Case.Appended, 'a');
        Text.Append(Tail);
        Expected += Tail;
        EXPECT_EQ(Text.View(), Expected) << Case.First << " + " << Case.Appended;
        EXPECT_EQ(Text.Size(), Expected.size());
        Text.Assign("short");
        EXPECT_EQ(Text.View(), "short") << Case.First << " + " << Case.Appended;
    }
}

// A text appended to itself, or given a part of itself, reads its source before it moves.
TEST(DVItemTextTest, PartsOfItsOwnTextAreAppendedAndAssignedIntact)
{
    for (const size_t Size : {5, 10, 15, 16, 30, 1000}) {
        const std::string Original = Bytes(Size, 'A');
        TDVItemText Text(Original);
        Text.Append(Text.View());
        EXPECT_EQ(Text.View(), Original + Original) << Size;
        Text.Assign(Text.View().substr(Size / 2, Size));
        EXPECT_EQ(Text.View(), (Original + Original).substr(Size / 2, Size)) << Size;
    }
}

// Random edits of many texts, copied, moved and swapped among them, always read as a plain string
// edited the same way would.
TEST(DVItemTextTest, RandomEditsCopiesAndMovesMatchPlainStrings)
{
    std::mt19937 Random(11);
    std::vector<TDVItemText> Texts(8);
    std::vector<std::string> Expected(8);
    for (int Round = 0; Round < 20000; ++Round) {
        const size_t i = Random() % Texts.size();
        const size_t j = Random() % Texts.size();
        const std::string Piece = Bytes(Random() % 3 == 0 ? Random() % 70 : Random() % 17, 'a' + Random() % 20);
        switch (Random() % 6) {
        case 0:
            Texts[i].Assign(Piece);
            Expected[i] = Piece;
            break;
        case 1:
            Texts[i].Append(Piece);
            Expected[i] += Piece;
            break;
        case 2:
            Texts[i] = Texts[j];
            Expected[i] = Expected[j];
            break;
        case 3:
            if (i == j)
                break;
            Texts[i] = std::move(Texts[j]);
            Expected[i] = std::move(Expected[j]);
            Expected[j].clear();
            break;
        case 4:
            std::swap(Texts[i], Texts[j]);
            std::swap(Expected[i], Expected[j]);
            break;
        default: {
            TDVItemText Copy(Texts[i]);
            Texts[j] = std::move(Copy);
            Expected[j] = Expected[i];
            EXPECT_TRUE(Copy.Empty());
        }
        }
        ASSERT_EQ(Texts[i].View(), Expected[i]) << "round " << Round;
        ASSERT_EQ(Texts[j].View(), Expected[j]) << "round " << Round;
    }
}

} // namespace
