/*
 * Tests how styles are scored against each other with RateSimilarity, compared with ignore masks
 * through EqualExcept, SameAs and SameAsMapped, and searched with FindStyleWithCharset and
 * FindMatchingStyle. They then run TCustomDVInfos::MergeStyles in its merge, map and add modes.
 * MergeStyles fills an index map from each read style to its position in the target collection,
 * and may append copies whose references are renumbered. The expected scores are fixed sums, so
 * any change to a scoring weight shows up here as a changed number. The helpers build list styles
 * that compare as equal, which lets the list tests check scoring and reuse.
 */
#include "richtext/core/CustomDVInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "richtext/core/DVStyle.h"

namespace {

// Copies the map into a std::vector so that one EXPECT_EQ can compare a whole map and print it on
// failure.
std::vector<int32_t> Entries(const TDVIntegerList& Map)
{
    std::vector<int32_t> result;
    for (int32_t i = 0; i < Map.Count(); ++i)
        result.push_back(Map[i]);
    return result;
}

// Appends a list with two decimal levels, where level i uses a format string naming level i and a
// left indent of 20 * i. Two calls therefore give lists that compare equal.
TDVListInfo& AddNumberedList(TDVListInfos& Lists)
{
    TDVListInfo& list = *Lists.Add();
    for (int32_t i = 0; i < 2; ++i) {
        TDVListLevel& level = *list.Levels()->Add();
        level.SetListType(dvlstDecimal);
        level.SetFormatString("%" + std::to_string(i) + ":s.");
        level.SetLeftIndent(20 * i);
    }
    return list;
}

// Appends a list with a single level whose properties are all left at their defaults.
TDVListInfo& AddBulletList(TDVListInfos& Lists)
{
    TDVListInfo& list = *Lists.Add();
    list.Levels()->Add();
    return list;
}

} // namespace

TEST(StyleComparison, DefaultStylesScore)
{
    TFontInfos texts;
    TParaInfos paras;
    // Two default styles differ in nothing, so these numbers are the full score for text and for
    // paragraph styles. Each case below subtracts from them.
    EXPECT_EQ(texts.Add()->RateSimilarity(*texts.Add()), 615300);
    EXPECT_EQ(paras.Add()->RateSimilarity(*paras.Add()), 342400);
}

TEST(StyleComparison, TextScoresFollowTheDifferences)
{
    TFontInfos texts;
    TFontInfo& a = *texts.Add();
    TFontInfo& b = *texts.Add();
    struct Case {
        void (*change)(TFontInfo&);
        int32_t score;
    };
    // For each case b is reset to a copy of a and exactly one property is changed. For example, a
    // size of 20 costs 5000, so the expected score is 615300 - 5000 = 610300.
    for (const Case& c : std::initializer_list<Case>{
             {[](TFontInfo& S) { S.SetSize(20); }, 610300},                    // size: half of 10 000
             {[](TFontInfo& S) { S.SetStyle({fsBold}); }, 515300},             // one flag and "some flags"
             {[](TFontInfo& S) { S.SetFontName("ARIAL"); }, 615300},           // names ignore case
             {[](TFontInfo& S) { S.SetFontName("Tahoma"); }, 605300},          // name
             {[](TFontInfo& S) { S.SetCharset(EASTEUROPE_CHARSET); }, 577800}, // 12 500 for a default side
             {[](TFontInfo& S) { S.SetProtection({dvprSticking}); }, 515300},
             {[](TFontInfo& S) { S.SetOptions({dvteoHTMLCode}); }, 565300},
             {[](TFontInfo& S) { S.SetBackColor(clWhite); }, 535300}}) {
        // Without this Assign the changes of earlier cases would pile up in b and shift every
        // later score.
        b.Assign(&a);
        c.change(b);
        EXPECT_EQ(a.RateSimilarity(b), c.score) << c.score;
    }
    // Jumps add the cursor and half the hover scores.
    a.SetJump(true);
    b.Assign(&a);
    // The expected score works out to 615300 + 5000 + 12999 / 2 + 80000 / 2 = 615300 + 5000 + 6499
    // + 40000 = 666799, using integer division.
    EXPECT_EQ(a.RateSimilarity(b), 615300 + 5000 + (3 * 3333 + 3000) / 2 + (3 * 10000 + 50000) / 2);
}

TEST(StyleComparison, ParagraphBorderScores)
{
    TParaInfos paras;
    TParaInfo& a = *paras.Add();
    TParaInfo& b = *paras.Add();
    // One side drawn in one style only: that side turns from +20 000 into -20 000.
    b.Border()->SetStyle(dvbSingle);
    // Turning every side off and then only the top back on leaves the top as the single drawn side
    // of b.
    b.Border()->VisibleBorders()->SetAll(false);
    b.Border()->VisibleBorders()->SetTop(true);
    EXPECT_EQ(a.RateSimilarity(b), 342400 - 40000);
    // Drawn in both: the border's own score per shared side, plus the offset score.
    a.Border()->Assign(b.Border());
    // The score a shared side adds once both borders are equal. It sums to 6100, so the expected
    // value is 342400 - 20000 + 6100 = 328500.
    const int32_t shared = 0 + 3000 + 1000 + 1000 + 1000 + 100;
    EXPECT_EQ(a.RateSimilarity(b), 342400 - 20000 + shared);
}

TEST(StyleComparison, ParagraphLineSpacingScores)
{
    TParaInfos paras;
    TParaInfo& a = *paras.Add();
    TParaInfo& b = *paras.Add();
    b.SetLineSpacingType(dvlsSpaceBetween);
    b.SetLineSpacing(0);
    // Changing only the spacing type costs 5000, since a spacing of 0 still means no extra
    // spacing.
    EXPECT_EQ(a.RateSimilarity(b), 342400 - 5000); // neither has extra spacing
    b.SetLineSpacing(4);
    // A spacing of 4 gives extra spacing on b's side only, which costs another 20000, for 317400
    // in all.
    EXPECT_EQ(a.RateSimilarity(b), 342400 - 5000 - 20000);
}

TEST(StyleComparison, ListScores)
{
    TDVListInfos lists;
    TDVListInfo& a = AddNumberedList(lists);
    TDVListInfo& b = AddNumberedList(lists);
    // Two equal two-level lists score 100 + 2 * 6300 = 12700. Giving b a third level that a lacks
    // lowers this by 100, to 12600.
    EXPECT_EQ(a.RateSimilarity(b), 100 + 2 * (5000 + 11 * 100 + 200));
    b.Levels()->Add();
    EXPECT_EQ(a.RateSimilarity(b), 100 + 2 * (5000 + 11 * 100 + 200) - 100);
}

TEST(StyleComparison, EqualExceptIgnoresWhatItIsTold)
{
    TFontInfos texts;
    TFontInfo& a = *texts.Add();
    TFontInfo& b = *texts.Add();
    b.SetColor(clRed);
    // A mask of 0 ignores nothing, so the changed colour makes the styles unequal.
    EXPECT_FALSE(a.EqualExcept(b, 0));
    EXPECT_TRUE(a.EqualExcept(b, 0x800));
    // The colour difference also makes SameAs fail.
    EXPECT_FALSE(a.SameAs(b, true));
    b.SetColor(a.Color());
    // The colour is restored first so that the base style number is the only difference left.
    b.SetBaseStyleNo(3);
    EXPECT_FALSE(a.EqualExcept(b, 0));
    EXPECT_TRUE(a.EqualExcept(b, dvfiBaseStyleNo));
    EXPECT_TRUE(a.SameAs(b, false)); // the base style never takes part in SameAs
    // Hover colours count only for jumps.
    b.SetHoverColor(clBlue);
    // While neither style is a jump, the changed hover colour does not count.
    EXPECT_TRUE(a.EqualExcept(b, dvfiBaseStyleNo));
    a.SetJump(true);
    b.SetJump(true);
    // Once both styles are jumps the hover colour does count, so it has to be added to the mask as
    // well.
    EXPECT_FALSE(a.EqualExcept(b, dvfiBaseStyleNo));
    EXPECT_TRUE(a.EqualExcept(b, dvfiBaseStyleNo | dvfiHoverColor));

    TParaInfos paras;
    TParaInfo& p = *paras.Add();
    TParaInfo& q = *paras.Add();
    q.Border()->VisibleBorders()->SetRight(false);
    q.SetOptions({dvpaoNoWrap});
    // q differs both in its right border visibility and in NoWrap. Ignoring only one of them is
    // not enough; both bits are needed.
    EXPECT_FALSE(p.EqualExcept(q, dvpiBorderVisibleRight));
    EXPECT_TRUE(p.EqualExcept(q, dvpiBorderVisibleRight | dvpiNoWrap));
}

TEST(StyleComparison, NextParaNoOnlyDifferenceIsEqualWhenReferencesAreIgnored)
{
    TParaInfos paras;
    TParaInfo& a = *paras.Add();
    TParaInfo& b = *paras.Add();
    b.SetNextParaNo(1);
    // Passing true lets the styles compare equal even though they differ in NextParaNo, while
    // passing false makes that difference count.
    EXPECT_TRUE(a.SameAs(b, true));
    EXPECT_FALSE(a.SameAs(b, false));
}

TEST(StyleComparison, MappedReferences)
{
    TFontInfos texts;
    TFontInfo& sheetStyle = *texts.Add();
    TFontInfo& readStyle = *texts.Add();
    sheetStyle.SetNextStyleNo(3);
    TDVIntegerList map;
    map.Add(0);
    map.Add(3);
    struct Case {
        int32_t readReference;
        bool equal;
    };
    // The map sends read index 0 to sheet index 0 and read index 1 to sheet index 3. Read
    // reference 1 maps to 3 and matches, while 0 maps to 0 and does not. A reference of -1, or one
    // past the map's two entries (2), compares equal as the cases show.
    for (auto [readReference, equal] :
         std::initializer_list<Case>{{-1, true}, {1, true}, {0, false}, {2, true}}) {
        readStyle.SetNextStyleNo(readReference);
        EXPECT_EQ(sheetStyle.SameAsMapped(readStyle, map), equal) << readReference;
        // Comparing changes neither style.
        EXPECT_EQ(readStyle.NextStyleNo(), readReference);
        EXPECT_EQ(sheetStyle.NextStyleNo(), 3);
    }
}

TEST(StyleComparison, FindStyleWithCharset)
{
    TFontInfos texts;
    TFontInfo& normal = *texts.Add();
    TFontInfo& unicode = *texts.Add();
    unicode.SetCharset(RUSSIAN_CHARSET);
    unicode.SetUnicode(true);
    TFontInfo& bold = *texts.Add();
    bold.SetCharset(RUSSIAN_CHARSET);
    bold.SetStyle({fsBold});
    TFontInfo& russian = *texts.Add();
    russian.SetCharset(RUSSIAN_CHARSET);
    // The search starts at style 0, and the default charset is found at index 0.
    EXPECT_EQ(texts.FindStyleWithCharset(0, DEFAULT_CHARSET), 0);
    // For the Russian charset the search passes over style 1 (Unicode) and style 2 (bold) and
    // returns the plain style 3.
    EXPECT_EQ(texts.FindStyleWithCharset(0, RUSSIAN_CHARSET), 3); // not the Unicode one, not the bold one
    EXPECT_EQ(texts.FindStyleWithCharset(0, GREEK_CHARSET), -1);
    // Starting from index 1 still reaches style 3, while a start index past Count yields -1.
    EXPECT_EQ(texts.FindStyleWithCharset(1, RUSSIAN_CHARSET), 3);
    EXPECT_EQ(texts.FindStyleWithCharset(9, RUSSIAN_CHARSET), -1);
    (void)normal;
}

TEST(StyleComparison, FindMatchingStyle)
{
    // A sheet built from nullptr already holds paragraph styles. Style 1 is centred, which is why
    // the alignment-only search returns 1.
    TDVStyle sheet(nullptr);
    TParaInfos& paras = *sheet.ParaStyles();
    TParaInfo wanted(nullptr);
    wanted.SetAlignment(dvaCenter);
    wanted.SetLeftIndent(7);
    EXPECT_EQ(paras.FindMatchingStyle(0, wanted, dvpiAlignment), 1);
    EXPECT_EQ(paras.FindMatchingStyle(1, wanted, dvpiAlignment), 1);
    // The mask selects which properties are compared. Under dvpiAll the left indent of 7 also has
    // to match, and no sheet style has it.
    EXPECT_EQ(paras.FindMatchingStyle(0, wanted, dvpiAll), -1);
    // Comparing only the first indent, style 0 matches, because wanted keeps its default first
    // indent.
    EXPECT_EQ(paras.FindMatchingStyle(0, wanted, dvpiFirstIndent), 0);
}

TEST(MergeStyles, MergeReusesEqualStylesAndAppendsTheRest)
{
    TDVStyle sheet(nullptr);
    TFontInfos read;
    read.Add();                   // equal to "Normal text"
    TFontInfo& red = *read.Add(); // new, continues with the purple style
    red.SetColor(clRed);
    red.SetNextStyleNo(2);
    red.SetBaseStyleNo(0);
    TFontInfo& purple = *read.Add(); // new, refers outside the read styles
    purple.SetColor(clPurple);
    purple.SetNextStyleNo(9);
    TFontInfo& heading = *read.Add(); // equal to "Heading" in another place
    heading.SetStyle({fsBold});
    heading.SetColor(clBlue);
    TDVIntegerList map;
    // This entry is expected to be gone afterwards, since the map holds exactly one entry per read
    // style.
    map.Add(77); // cleared first
    TCustomDVInfos::MergeStyles(*sheet.TextStyles(), read, dvsmMerge, map);
    // Read styles 0 and 3 reuse sheet styles 0 and 1. Red and purple are appended at 6 and 7 after
    // the six text styles the sheet starts with, giving 8 in all.
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{0, 6, 7, 1}));
    ASSERT_EQ(sheet.TextStyles()->Count(), 8);
    const TFontInfo& appendedRed = *sheet.TextStyles()->Items(6);
    const TFontInfo& appendedPurple = *sheet.TextStyles()->Items(7);
    EXPECT_EQ(appendedRed.Color(), clRed);
    EXPECT_FALSE(appendedRed.Standard());
    // Red's NextStyleNo of 2 pointed at read style 2 (purple), so it is renumbered through the map
    // to purple's new index 7.
    EXPECT_EQ(appendedRed.NextStyleNo(), 7);
    EXPECT_EQ(appendedRed.BaseStyleNo(), 0);
    // Purple pointed to 9, past the four read styles, so the copy gets -1.
    EXPECT_EQ(appendedPurple.NextStyleNo(), -1);
    EXPECT_TRUE(sheet.TextStyles()->Items(0)->Standard());
    // The read styles are left as they were.
    EXPECT_EQ(red.NextStyleNo(), 2);
    // The copies are marked as not Standard, while the read styles keep their values.
    EXPECT_TRUE(red.Standard());
}

TEST(MergeStyles, NumberedListsOfTheDocumentStayApart)
{
    TDVStyle sheet(nullptr);
    TDVListInfos read;
    AddNumberedList(read);
    AddNumberedList(read);
    AddBulletList(read);
    AddBulletList(read);
    TDVIntegerList map;
    TCustomDVInfos::MergeStyles(*sheet.ListStyles(), read, dvsmMerge, map);
    // The two numbered lists of the read document are not merged into one (0 and 1), but the two
    // bullet lists share index 2. Only three lists are therefore added to the sheet.
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{0, 1, 2, 2}));
    EXPECT_EQ(sheet.ListStyles()->Count(), 3);

    // Into a sheet that has one such numbered list: the first reuses it, the second is added.
    TDVStyle other(nullptr);
    AddNumberedList(*other.ListStyles());
    TDVListInfos twoNumbered;
    AddNumberedList(twoNumbered);
    AddNumberedList(twoNumbered);
    // The same map is reused, and its previous four entries are replaced by two.
    TCustomDVInfos::MergeStyles(*other.ListStyles(), twoNumbered, dvsmMerge, map);
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(other.ListStyles()->Count(), 2);
}

TEST(MergeStyles, MapPicksTheMostSimilarAndNeverAdds)
{
    TDVStyle sheet(nullptr);
    TFontInfos read;
    TFontInfo& jump = *read.Add();
    jump.SetJump(true);
    jump.SetColor(clRed);
    TFontInfo& lookalike = *read.Add(); // looks like a jump but is not one
    lookalike.SetStyle({fsUnderline});
    lookalike.SetColor(clGreen);
    TFontInfo& heading = *read.Add();
    heading.SetStyle({fsBold});
    heading.SetColor(clNavy);
    heading.SetSize(11);
    TDVIntegerList map;
    // In map mode every read style is sent to an existing sheet style, and the sheet keeps its six
    // styles.
    TCustomDVInfos::MergeStyles(*sheet.TextStyles(), read, dvsmMap, map);
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(map[0], 4); // the first of the equally similar jumps
    // The lookalike shares underline and colour traits with a jump, yet it is not mapped to a jump
    // style.
    EXPECT_FALSE(sheet.TextStyles()->Items(map[1])->Jump());
    EXPECT_EQ(map[2], 2);
    EXPECT_EQ(sheet.TextStyles()->Count(), 6);

    // Without jumps in the sheet a jump takes the most similar style of any kind.
    TFontInfos plain;
    plain.Add()->SetColor(clRed);
    plain.Add();
    // plain holds a red style at 0 and a default style at 1, and neither is a jump. The red jump
    // therefore goes to the red style at 0.
    TCustomDVInfos::MergeStyles(plain, read, dvsmMap, map);
    EXPECT_EQ(map[0], 0);
}

TEST(MergeStyles, MapIntoAnEmptyCollectionGivesMinusOne)
{
    TParaInfos empty;
    TParaInfos read;
    read.Add();
    read.Add()->SetAlignment(dvaRight);
    TDVIntegerList map;
    // An empty target has nothing to map to, so every read style gets -1 and nothing is added.
    TCustomDVInfos::MergeStyles(empty, read, dvsmMap, map);
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(MergeStyles, MapTiesKeepTheFirst)
{
    TParaInfos sheet;
    sheet.Add();
    sheet.Add();
    TParaInfos read;
    read.Add();
    TDVIntegerList map;
    // Both sheet styles score the same against the read style, and the lower index wins.
    TCustomDVInfos::MergeStyles(sheet, read, dvsmMap, map);
    EXPECT_EQ(map[0], 0);
}

TEST(MergeStyles, AddAppendsEveryStyle)
{
    TDVStyle sheet(nullptr);
    TParaInfos read;
    read.Add();
    TParaInfo& second = *read.Add();
    second.SetNextParaNo(0);
    second.SetBaseStyleNo(5); // outside the read styles
    TDVIntegerList map;
    TCustomDVInfos::MergeStyles(*sheet.ParaStyles(), read, dvsmAdd, map);
    // Add mode appends every read style, even one equal to an existing style, after the sheet's
    // two paragraph styles.
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{2, 3}));
    ASSERT_EQ(sheet.ParaStyles()->Count(), 4);
    // NextParaNo 0 is renumbered through the map to 2, the new index of read style 0.
    EXPECT_EQ(sheet.ParaStyles()->Items(3)->NextParaNo(), 2);
    // Base style 5 lies outside the two read styles, so the copy gets -1.
    EXPECT_EQ(sheet.ParaStyles()->Items(3)->BaseStyleNo(), -1);
    EXPECT_FALSE(sheet.ParaStyles()->Items(2)->Standard());
}

TEST(MergeStyles, ACollectionMergedIntoItselfEnds)
{
    TParaInfos paras;
    paras.Add();
    paras.Add()->SetAlignment(dvaRight);
    TDVIntegerList map;
    // Adding a collection to itself appends only the two styles it had at the start, so the call
    // ends with four styles instead of growing without end.
    TCustomDVInfos::MergeStyles(paras, paras, dvsmAdd, map);
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{2, 3}));
    TCustomDVInfos::MergeStyles(paras, paras, dvsmMerge, map);
    // Merging it into itself then maps each of the four styles to its own index and adds nothing.
    EXPECT_EQ(Entries(map), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(paras.Count(), 4);
}
