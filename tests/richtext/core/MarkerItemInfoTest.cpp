/*
 * Tests list markers: how counters are numbered as markers are added, deleted, inserted and
 * renumbered, and how marker text is built from format strings and number types. They also cover
 * how markers report plain text, capabilities, styles in use, size and drawing. AddMarker puts a
 * marker into a document, which numbers it on the way in. RenumberMarkers recomputes counters from
 * a given index of the document's marker list, using the sheet's list styles. A seeded random test
 * compares that numbering against a reference search written out in the test.
 */
#include "richtext/core/MarkerItemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DVTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/support/DVList.h"

namespace {

// A list style of three levels: "%0:s", "%0:s.%1:s", "%0:s.%1:s.%2:s", all decimal.
TDVListInfo& AddNumberedList(TDVStyle& Sheet, int32_t LevelCount = 3)
{
    // For any LevelCount, level i's format joins the counters of levels 0 to i with dots, and
    // every level is decimal.
    TDVListInfo& List = *Sheet.ListStyles()->Add();
    std::string Format;
    for (int32_t i = 0; i < LevelCount; ++i) {
        Format += (i ? ".%" : "%") + std::to_string(i) + ":s";
        TDVListLevel* Level = List.Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString(Format);
    }
    return List;
}

TDVMarkerItemInfo* AddMarker(TCustomDVData& Data, int32_t ListNo, int32_t Level, int32_t StartFrom = 0,
                             bool Reset = false)
{
    // Each marker gets a text item after it with ParaNo -1. The marker is numbered as it is added,
    // so its Counter is ready on return.
    auto* Marker = new TDVMarkerItemInfo(&Data, ListNo, Level, StartFrom, Reset);
    Data.AddItem("", Marker);
    Data.AddTextItem("item", 0, -1);
    return Marker;
}

std::vector<int32_t> Counters(const std::vector<TDVMarkerItemInfo*>& Markers)
{
    std::vector<int32_t> Result;
    for (const TDVMarkerItemInfo* Marker : Markers)
        Result.push_back(Marker->Counter);
    return Result;
}

} // namespace

class MarkerTest : public ::testing::Test {
protected:
    // Sheet is declared before Data, which is built on it.
    TDVStyle Sheet{nullptr};
    TTestDVData Data{&Sheet};
};

TEST_F(MarkerTest, CountersFollowTheLevels)
{
    struct Case {
        const char* what;
        std::vector<int32_t> levels;
        bool levelOneResets;
        std::vector<int32_t> counters;
    };
    // With level reset on level 1, a sublist restarts at 1 after each level-0 marker; without it,
    // the third sublist item goes on to 3. A level-0 marker that follows only a deeper one starts
    // one past the start value (2). Deeper levels between two level-0 markers do not break their
    // count.
    for (const Case& c : std::initializer_list<Case>{
             {"a sublist", {0, 1, 1, 0}, true, {1, 1, 2, 2}},
             {"a new sublist starts again", {0, 1, 1, 0, 1}, true, {1, 1, 2, 2, 1}},
             {"without level reset the sublist goes on", {0, 1, 1, 0, 1}, false, {1, 1, 2, 2, 3}},
             {"a deeper start, then level 0", {1, 0}, true, {1, 2}},
             {"deeper levels between", {0, 2, 0}, true, {1, 1, 2}},
         }) {
        // Each case uses its own sheet and document, so numbering starts fresh.
        TDVStyle Sheet(nullptr);
        TDVListInfo& List = AddNumberedList(Sheet);
        // Options without dvloLevelReset leave level 1 continuous only.
        if (!c.levelOneResets)
            List.Levels()->Items(1)->SetOptions(TDVListLevelOptions{dvloContinuous});
        TTestDVData Doc(&Sheet);
        std::vector<TDVMarkerItemInfo*> Markers;
        for (int32_t Level : c.levels)
            Markers.push_back(AddMarker(Doc, 0, Level));
        EXPECT_EQ(Counters(Markers), c.counters) << c.what;
        // Renumbering the whole list again gives the same.
        RenumberMarkers(*Doc.GetMarkers(false), 0, Sheet);
        EXPECT_EQ(Counters(Markers), c.counters) << c.what;
    }
}

TEST_F(MarkerTest, NumberingMatchesTheSearchBackThroughTheList)
{
    // The numbering rule as written: each marker searches back through the markers of its list.
    auto Expected = [](const std::vector<TDVMarkerItemInfo*>& Markers, const TDVListInfo& List,
                       int32_t ListNo) {
        // Counters of markers in other lists stay 0, matching Actual, which reports 0 for them.
        std::vector<int32_t> Counters(Markers.size(), 0);
        for (size_t i = 0; i < Markers.size(); ++i) {
            const TDVMarkerItemInfo& M = *Markers[i];
            if (M.ListNo != ListNo)
                continue;
            // Levels past the last are numbered as the last level.
            const int32_t D = std::min(M.Level, List.Levels()->Count() - 1);
            const TDVListLevel& Level = *List.Levels()->Items(D);
            int64_t Counter = Level.StartFrom();
            // A resetting marker takes its own StartFrom; otherwise a walk back through the list
            // decides. A marker at the same level gives its counter plus one. A shallower one
            // stops the search with the start value when the level resets. Each deeper one passed
            // sets start + 1, which stands unless a same-level marker lies further back. If the
            // walk finds nothing, the start value from above remains.
            if (M.Reset)
                Counter = M.StartFrom;
            else
                for (size_t j = i; j-- > 0;) {
                    if (Markers[j]->ListNo != ListNo)
                        continue;
                    const int32_t C = std::min(Markers[j]->Level, List.Levels()->Count() - 1);
                    if (C == D) {
                        Counter = int64_t{Counters[j]} + 1;
                        break;
                    }
                    if (C < D && Level.Options().Contains(dvloLevelReset)) {
                        Counter = Level.StartFrom();
                        break;
                    }
                    if (C > D)
                        Counter = int64_t{Level.StartFrom()} + 1;
                }
            Counters[i] = static_cast<int32_t>(Counter);
        }
        return Counters;
    };
    // A fixed-seed linear congruential generator makes every run build the same 40 documents. Next
    // returns a value in [0, Range).
    uint32_t Seed = 12345;
    auto Next = [&](uint32_t Range) {
        Seed = Seed * 1103515245 + 12345;
        return static_cast<int32_t>((Seed >> 16) % Range);
    };
    for (int Round = 0; Round < 40; ++Round) {
        TDVStyle Sheet(nullptr);
        TDVListInfo& List = AddNumberedList(Sheet, 3);
        AddNumberedList(Sheet, 3);
        // List 0 gets random start values from 0 to 2 and, for half the levels, continuous
        // numbering without level reset. List 1 exists so that markers can belong to another list.
        for (int32_t L = 0; L < 3; ++L) {
            List.Levels()->Items(L)->SetStartFrom(Next(3));
            if (Next(2))
                List.Levels()->Items(L)->SetOptions(TDVListLevelOptions{dvloContinuous});
        }
        TTestDVData Doc(&Sheet);
        std::vector<TDVMarkerItemInfo*> Markers;
        // Thirty markers are added: about one in four goes to list 1, levels run from 0 to 3 (3 is
        // beyond the last level), and StartFrom 7 matters only for the roughly one in ten that
        // reset.
        for (int i = 0; i < 30; ++i)
            Markers.push_back(AddMarker(Doc, Next(4) == 0 ? 1 : 0, Next(4), 7, Next(10) == 0));
        auto Actual = [&] {
            std::vector<int32_t> Result;
            for (TDVMarkerItemInfo* Marker : Markers)
                Result.push_back(Marker->ListNo == 0 ? Marker->Counter : 0);
            return Result;
        };
        // Numbering is checked three ways: as built one marker at a time, after renumbering
        // everything, and after moving marker 15 to list 0 and renumbering from its position only.
        EXPECT_EQ(Actual(), Expected(Markers, List, 0)) << "added one by one, round " << Round;
        RenumberMarkers(*Doc.GetMarkers(false), 0, Sheet);
        EXPECT_EQ(Actual(), Expected(Markers, List, 0)) << "from the start, round " << Round;
        const int32_t Middle = Doc.GetMarkers(false)->IndexOf(Markers[15]);
        Markers[15]->ListNo = 0;
        RenumberMarkers(*Doc.GetMarkers(false), Middle, Sheet);
        EXPECT_EQ(Actual(), Expected(Markers, List, 0)) << "from the middle, round " << Round;
    }
}

TEST_F(MarkerTest, ResettingMarkersAndOtherLists)
{
    AddNumberedList(Sheet);
    AddNumberedList(Sheet);
    std::vector<TDVMarkerItemInfo*> Markers{AddMarker(Data, 0, 0), AddMarker(Data, 1, 0),
                                            AddMarker(Data, 0, 0, 5, true), AddMarker(Data, 1, 0),
                                            AddMarker(Data, 0, 0)};
    // List 1's markers are skipped when numbering list 0. The resetting marker sets 5, and the
    // next list-0 marker goes on to 6.
    EXPECT_EQ(Counters(Markers), (std::vector<int32_t>{1, 1, 5, 2, 6}));
    EXPECT_EQ(Markers[4]->MarkerText, "6");
}

TEST_F(MarkerTest, InsertingAndDeletingRenumber)
{
    AddNumberedList(Sheet);
    AddMarker(Data, 0, 0);
    AddMarker(Data, 0, 0);
    TDVMarkerItemInfo* Last = AddMarker(Data, 0, 0);
    EXPECT_EQ(Last->Counter, 3);
    // Deleting items 0 and 1 removes the first marker and its text, so the last marker becomes
    // number 2.
    Data.DeleteItems(0, 2);
    EXPECT_EQ(Last->Counter, 2);
    int32_t Index = 0, ListNo = 0;
    bool WidthChanged = false;
    std::string Text;
    TCustomDVItemInfo* Inserted = new TDVMarkerItemInfo(&Data, 0, 0, 0, false);
    // InsertItemAt takes its index, text, ParaNo and width flag by reference. A marker inserted at
    // the front gets 1 and pushes the last marker back to 3.
    ASSERT_TRUE(Data.InsertItemAt(Index, Text, ListNo, WidthChanged, false, Inserted));
    EXPECT_EQ(static_cast<TDVMarkerItemInfo*>(Inserted)->Counter, 1);
    EXPECT_EQ(Last->Counter, 3);
    EXPECT_EQ(Data.GetMarkers(false)->Count(), 3);
}

// The list knows which markers it holds: one taken out, or never put in, is not found, however many
// markers stand in it; the others are found where they stand.
TEST_F(MarkerTest, TheMarkerListFindsWhatItHoldsAndNothingElse)
{
    std::vector<std::unique_ptr<TDVMarkerItemInfo>> Markers;
    for (int32_t i = 0; i < 5; ++i)
        Markers.push_back(std::make_unique<TDVMarkerItemInfo>(&Data, 0, 0, 0, false));
    TDVMarkerList List;
    List.Insert(0, Markers[0].get());
    List.Insert(1, Markers[1].get());
    List.Insert(0, Markers[2].get());
    List.Insert(3, Markers[3].get());
    // Inserting at 0, 1, 0 and 3 leaves the order 2, 0, 1, 3; marker 4 was never inserted.
    const std::vector<int32_t> Expected{1, 2, 0, 3, -1};
    for (size_t i = 0; i < Markers.size(); ++i)
        EXPECT_EQ(List.IndexOf(Markers[i].get()), Expected[i]) << i;
    // Deleting index 1 removes marker 0 and moves the later ones up.
    List.Delete(1);
    EXPECT_EQ(List.IndexOf(Markers[0].get()), -1);
    EXPECT_EQ(List.IndexOf(Markers[1].get()), 1);
    EXPECT_EQ(List.IndexOf(Markers[3].get()), 2);
    List.Clear();
    EXPECT_EQ(List.IndexOf(Markers[2].get()), -1);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(MarkerTest, TextJoinsTheParentCounters)
{
    TDVListInfo& List = AddNumberedList(Sheet);
    for (int32_t Level : {0, 0, 0, 1})
        AddMarker(Data, 0, Level);
    // After three level-0 markers and two level-1 markers, the child reads '3.2'.
    TDVMarkerItemInfo* Child = AddMarker(Data, 0, 1);
    EXPECT_EQ(Child->MarkerText, "3.2");

    // The parent's number type shows in the child's text once the list is renumbered.
    List.Levels()->Items(0)->SetListType(dvlstUpperRoman);
    RenumberMarkers(*Data.GetMarkers(false), 0, Sheet);
    EXPECT_EQ(Child->MarkerText, "III.2");
    List.Levels()->Items(1)->SetOptions(TDVListLevelOptions{dvloLevelReset, dvloLegalStyleNumbering});
    RenumberMarkers(*Data.GetMarkers(false), 0, Sheet);
    EXPECT_EQ(Child->MarkerText, "3.2") << "legal numbering writes the parents in decimal";

    // Levels skipped between parent and child show their start values.
    List.Levels()->Items(0)->SetListType(dvlstDecimal);
    TDVMarkerItemInfo* Grandchild = AddMarker(Data, 0, 2);
    EXPECT_EQ(Grandchild->MarkerText, "3.2.1");
    // In a fresh document, a level-2 marker right after a level-0 one shows level 1 at its start
    // value of 1.
    TTestDVData Doc(&Sheet);
    AddMarker(Doc, 0, 0);
    EXPECT_EQ(AddMarker(Doc, 0, 2)->MarkerText, "1.1.1");
}

TEST_F(MarkerTest, FormatStringsFromDocumentsAreTakenLiterally)
{
    TDVListInfo& List = AddNumberedList(Sheet, 1);
    // '%%' gives one '%', and a placeholder for a level this one-level list lacks ('%1:s',
    // '%255:s') gives nothing. The first format, '%300:s' included, is kept as written.
    for (const auto& [Format, Text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"%d%300:s%*", "%d%300:s%*"}, {"%0:s%%", "1%"}, {"(%0:s) %1:s|", "(1) |"}, {"%255:s.", "."}}) {
        List.Levels()->Items(0)->SetFormatString(Format);
        TTestDVData Doc(&Sheet);
        EXPECT_EQ(AddMarker(Doc, 0, 0)->MarkerText, Text) << Format;
    }
}

TEST_F(MarkerTest, NumberTypes)
{
    struct Case {
        int32_t value;
        TDVListType type;
        const char* text;
    };
    // Alpha numbering counts a to z, then aa, ab: 26 is 'z', 27 is 'aa', 52 is 'AZ', and 0 gives
    // nothing. Roman covers 1 to 3999; zero and negatives give '?', and 4000 falls back to
    // decimal. Decimal keeps its sign, the image-list counter is decimal, and bullets and pictures
    // have no number text.
    for (const Case& c : std::initializer_list<Case>{{7, dvlstDecimal, "7"},
                                                     {-3, dvlstDecimal, "-3"},
                                                     {28, dvlstLowerAlpha, "ab"},
                                                     {26, dvlstLowerAlpha, "z"},
                                                     {27, dvlstLowerAlpha, "aa"},
                                                     {52, dvlstUpperAlpha, "AZ"},
                                                     {0, dvlstLowerAlpha, ""},
                                                     {0, dvlstUpperRoman, "?"},
                                                     {-1, dvlstLowerRoman, "?"},
                                                     {1994, dvlstUpperRoman, "MCMXCIV"},
                                                     {4, dvlstLowerRoman, "iv"},
                                                     {3999, dvlstUpperRoman, "MMMCMXCIX"},
                                                     {4000, dvlstUpperRoman, "4000"},
                                                     {2147483647, dvlstUpperAlpha, "FXSHRXW"},
                                                     {3, dvlstImageListCounter, "3"},
                                                     {3, dvlstBullet, ""},
                                                     {3, dvlstPicture, ""}})
        EXPECT_EQ(ListNumberText(c.value, c.type), c.text) << c.value << " " << c.type;
}

TEST_F(MarkerTest, HugeStartValuesSaturate)
{
    TDVListInfo& List = AddNumberedList(Sheet, 2);
    // An upper-roman level with a start beyond 3999 shows decimal digits.
    List.Levels()->Items(0)->SetListType(dvlstUpperRoman);
    TDVMarkerItemInfo* First = AddMarker(Data, 0, 0, 2000000000, true);
    EXPECT_EQ(First->MarkerText, "2000000000");
    TDVMarkerItemInfo* Top = AddMarker(Data, 0, 0, 2147483647, true);
    // A counter at the int32 maximum stays there for the next marker instead of wrapping.
    TDVMarkerItemInfo* After = AddMarker(Data, 0, 0);
    EXPECT_EQ(Top->Counter, 2147483647);
    EXPECT_EQ(After->Counter, 2147483647);
    List.Levels()->Items(0)->SetStartFrom(2147483647);
    TTestDVData Doc(&Sheet);
    // The deeper marker makes the next level-0 marker start + 1, which also stays at the maximum.
    AddMarker(Doc, 0, 1);
    EXPECT_EQ(AddMarker(Doc, 0, 0)->Counter, 2147483647) << "start value + 1";
}

TEST_F(MarkerTest, LevelsAndListsAreChecked)
{
    TDVListInfo& List = AddNumberedList(Sheet, 2);
    List.Levels()->Items(1)->SetFormatString("level 1: %1:s");
    // Level 5 is beyond the two levels and is treated as level 1, whose format shows its own
    // counter.
    TDVMarkerItemInfo* Deep = AddMarker(Data, 0, 5);
    EXPECT_EQ(Deep->GetLevelIndex(&Sheet), 1);
    EXPECT_EQ(Deep->MarkerText, "level 1: 1");
    for (const auto& [ListNo, Level] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{7, 0}, {-1, 0}, {0, -1}}) {
        TDVMarkerItemInfo* Marker = AddMarker(Data, ListNo, Level);
        EXPECT_EQ(Marker->GetLevelInfo(&Sheet), nullptr) << ListNo << " " << Level;
        EXPECT_EQ(Marker->MarkerText, "");
        EXPECT_EQ(Marker->GetPlainText(&Sheet, false), "");
    }
    Sheet.ListStyles()->Add();
    EXPECT_EQ(AddMarker(Data, 1, 0)->GetLevelInfo(&Sheet), nullptr) << "a list without levels";
}

TEST_F(MarkerTest, PlainTextForms)
{
    TDVListInfo& List = AddNumberedList(Sheet, 1);
    TDVListLevel& Level = *List.Levels()->Items(0);
    TDVMarkerItemInfo* Marker = AddMarker(Data, 0, 0);
    // The plain text is the marker text plus a blank. The Unicode form writes each character as
    // two bytes, low byte first.
    EXPECT_EQ(Marker->GetPlainText(&Sheet, false), "1 ");
    EXPECT_EQ(Marker->GetPlainText(&Sheet, true), std::string("1\0 \0", 4));

    Level.SetListType(dvlstBullet);
    Level.Font()->SetName("symbol");
    // With a font named 'symbol', each bullet byte is replaced by the plain form the case expects;
    // under Arial the byte is kept.
    for (const auto& [Bullet, Text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"\xB7", "* "},
                                                                    {"\xA7\xE0", "** "},
                                                                    {"\xDB\xDC\xDE", "<=><==> "},
                                                                    {"\xAB\xAC\xAE", "<-><--> "}}) {
        Level.SetFormatString(Bullet);
        RenumberMarkers(*Data.GetMarkers(false), 0, Sheet);
        EXPECT_EQ(Marker->GetPlainText(&Sheet, false), Text) << Bullet;
    }
    Level.Font()->SetName("Arial");
    Level.SetFormatString("\xB7");
    RenumberMarkers(*Data.GetMarkers(false), 0, Sheet);
    EXPECT_EQ(Marker->GetPlainText(&Sheet, false), "\xB7 ");

    Level.SetListType(dvlstUnicodeBullet);
    Level.SetFormatStringW(u"\u2605?\u010D");
    // A character with no 8-bit form comes out as '*' in the 8-bit text.
    EXPECT_EQ(Marker->GetPlainText(&Sheet, false), "*?\xE8 ");
    EXPECT_EQ(Marker->GetPlainText(&Sheet, true), std::string("\x05\x26?\0\x0D\x01 \0", 8));
    // Marker types without text give '*' and a blank.
    for (TDVListType Type : {dvlstPicture, dvlstImageList, dvlstImageListCounter}) {
        Level.SetListType(Type);
        EXPECT_EQ(Marker->GetPlainText(&Sheet, false), "* ") << Type;
    }
}

TEST_F(MarkerTest, CapabilitiesFollowTheLevelType)
{
    TDVListInfo& List = AddNumberedList(Sheet, 1);
    TDVListLevel& Level = *List.Levels()->Items(0);
    TDVMarkerItemInfo* Marker = AddMarker(Data, 0, 0);
    EXPECT_TRUE(Marker->GetBoolProperty(dvbpChangesCanvasFont));
    EXPECT_TRUE(Marker->GetBoolProperty(dvbpTextIsUnicode));
    EXPECT_TRUE(Marker->GetBoolPropertyForStyle(dvbsActualSize, &Sheet));
    // dvbsPrintToBitmap is false for text markers and true for image-list counters and bitmap
    // pictures. It is false with no picture or with a metafile picture.
    EXPECT_FALSE(Marker->GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    Level.SetListType(dvlstImageListCounter);
    EXPECT_TRUE(Marker->GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    Level.SetListType(dvlstPicture);
    EXPECT_FALSE(Marker->GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet)) << "no picture";
    TBitmap Bitmap(4, 4);
    Level.Picture()->SetGraphic(&Bitmap);
    EXPECT_TRUE(Marker->GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    TMetafile Metafile;
    Metafile.SetMMWidth(100);
    Metafile.SetMMHeight(100);
    Level.Picture()->SetGraphic(&Metafile);
    EXPECT_FALSE(Marker->GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
}

TEST_F(MarkerTest, StylesInUseAndRenumbering)
{
    AddNumberedList(Sheet, 1);
    AddNumberedList(Sheet, 1);
    TDVMarkerItemInfo* Marker = AddMarker(Data, 1, 0);
    Marker->ParaNo = 1;
    TDVIntegerList UsedText(6, 0), UsedPara(2, 0), UsedList(2, 0);
    // Marking sets the flags for list 1 and paragraph 1 only.
    Marker->MarkStylesInUse(UsedText, UsedPara, UsedList);
    EXPECT_EQ(UsedList[1], 1);
    EXPECT_EQ(UsedList[0], 0);
    EXPECT_EQ(UsedPara[1], 1);
    // With these maps the marker's ListNo 1 becomes 0. A ListNo of 9, beyond the two-entry list
    // map, is left unchanged.
    Marker->UpdateStyles(TDVIntegerList(6, 1), TDVIntegerList(2, 1), TDVIntegerList(2, 2));
    EXPECT_EQ(Marker->ListNo, 0);
    Marker->ListNo = 9;
    Marker->UpdateStyles(TDVIntegerList(6, 1), TDVIntegerList(2, 1), TDVIntegerList(2, 2));
    EXPECT_EQ(Marker->ListNo, 9) << "a reference outside the map stays";
}

TEST_F(MarkerTest, SizeAndPlacementWithFixedMetrics)
{
    TFixedMetricsScope Fixed;
    TDVListInfo& List = AddNumberedList(Sheet, 1);
    TDVListLevel& Level = *List.Levels()->Items(0);
    Level.SetFormatString("%0:s.");
    Level.SetFirstIndent(24);
    TDVMarkerItemInfo* Marker = AddMarker(Data, 0, 0);
    TBitmap Bitmap(100, 40);
    // Arial 8 at 96 dpi: character height 11, cell 13, descent 2, advance 5; "1." is 10 wide.
    struct Case {
        TDVMarkerAlignment alignment;
        bool rightToLeft;
        int32_t width;
        int32_t overhang;
    };
    // Left alignment keeps the 24-pixel first indent as the width. Right alignment adds the text's
    // 10 and shifts the marker left by 10 (overhang -10), and centring adds 5 and shifts by 5.
    // Right alignment in right-to-left text shifts by the whole indent of 24.
    for (const Case& c : std::initializer_list<Case>{{dvmaLeft, false, 24, 0},
                                                     {dvmaRight, false, 34, -10},
                                                     {dvmaCenter, false, 29, -5},
                                                     {dvmaRight, true, 34, -24}}) {
        Level.SetMarkerAlignment(c.alignment);
        Marker->CalcSize(Bitmap.Canvas(), &Sheet, TDVScreenAndDevice{}, c.rightToLeft);
        EXPECT_EQ(Marker->GetWidth(&Sheet), c.width) << c.alignment;
        EXPECT_EQ(Marker->GetLeftOverhang(), c.overhang) << c.alignment;
        EXPECT_EQ(Marker->GetHeight(&Sheet), 13);
        EXPECT_EQ(Marker->GetDescent(), 2);
    }
    Level.SetListType(dvlstImageList);
    Level.SetMarkerAlignment(dvmaLeft);
    TCustomImageList Images(nullptr, 16, 12);
    Level.SetImageList(&Images);
    // At these resolutions the image's 12 rows become 12 * 288 / 96 = 36 high and its 16 columns
    // 32 wide. The width takes the indent scaled to 24 * 192 / 96 = 48.
    TDVScreenAndDevice Printer{96, 96, 192, 288};
    Marker->CalcSize(Bitmap.Canvas(), &Sheet, Printer, false);
    EXPECT_EQ(Marker->GetHeight(&Sheet), 36);
    EXPECT_EQ(Marker->GetWidth(&Sheet), 48) << "the image's 32 device pixels, at least the scaled indent";
    Level.SetImageList(nullptr);
}

TEST_F(MarkerTest, DrawsTheTextInTheMarkerFont)
{
    TFixedMetricsScope Fixed;
    TDVListInfo& List = AddNumberedList(Sheet, 1);
    TDVListLevel& Level = *List.Levels()->Items(0);
    Level.Font()->SetColor(clRed);
    TDVMarkerItemInfo* Marker = AddMarker(Data, 0, 0);
    TBitmap Bitmap(40, 20);
    Bitmap.Canvas().Brush().SetColor(clWhite);
    Bitmap.Canvas().FillRect(TRect(0, 0, 40, 20));
    // The marker is painted at (3, 2) in the red marker font on white.
    Marker->Paint(3, 2, Bitmap.Canvas(), {}, Sheet, &Data);
    // The "1" is a box 4 pixels wide, 9 high above the baseline at 2 + 11.
    EXPECT_EQ(Bitmap.Pixel(3, 8), clRed);
    EXPECT_EQ(Bitmap.Pixel(6, 12), clRed);
    // Column 7 lies past the 4-pixel box, and row 13 is the baseline itself, so both stay white.
    EXPECT_EQ(Bitmap.Pixel(7, 8), clWhite);
    EXPECT_EQ(Bitmap.Pixel(3, 13), clWhite);
    // Paint leaves the brush clear.
    EXPECT_EQ(Bitmap.Canvas().Brush().Style(), bsClear);

    // List 5 does not exist.
    Marker->ListNo = 5;
    TBitmap Empty(40, 20);
    Empty.Canvas().Brush().SetColor(clWhite);
    Empty.Canvas().FillRect(TRect(0, 0, 40, 20));
    Marker->Paint(3, 2, Empty.Canvas(), {}, Sheet, &Data);
    EXPECT_EQ(Empty.Pixel(3, 8), clWhite) << "no level, nothing drawn";
}

TEST_F(MarkerTest, CloneKeepsListLevelAndStart)
{
    AddNumberedList(Sheet);
    TDVMarkerItemInfo Source(&Data, 0, 2, 7, true);
    TDVMarkerItemInfo Copy(&Data);
    // AssignProperties copies the list, level, start and reset, and the copy carries the
    // list-marker style number.
    Copy.AssignProperties(Source);
    EXPECT_EQ(Copy.ListNo, 0);
    EXPECT_EQ(Copy.Level, 2);
    EXPECT_EQ(Copy.StartFrom, 7);
    EXPECT_TRUE(Copy.Reset);
    EXPECT_EQ(Copy.StyleNo, dvsListMarker);
}
