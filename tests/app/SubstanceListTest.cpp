/*
 * Exercises TSubstanceList and InsertSortedText through their visible results. Rows merge by exact
 * name and unit, leave the list at zero or below, and refuse amounts that are not whole 64-bit
 * numbers with EConvertError, leaving the list as it was. Sorted lists follow Czech text order,
 * with ch after h. Unit sums ignore letter case and skip unknown units.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/SubstanceList.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"

namespace {

// Flattens each row to "Name Amount Unit", e.g. "Aceton 200 Litr", so one comparison checks both
// the order and the contents of the whole list.
std::vector<std::string> Names(const TSubstanceList& List)
{
    std::vector<std::string> names;
    for (const TSubstanceRow& row : List.Rows())
        names.push_back(row.Name + " " + std::to_string(row.Amount) + " " + row.Unit);
    return names;
}

TEST(SubstanceList, MergingAddSumsRowsOfOneNameAndUnit)
{
    TSubstanceList list;
    list.AddSubstanceAmount("Aceton", "100", LitrUnit);
    list.AddSubstanceAmount("Aceton", "100", LitrUnit);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Aceton 200 Litr"}));
    list.AddSubstanceAmount("Aceton", "100", KiloUnit);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Aceton 200 Litr", "Aceton 100 Kilo"}));
    // Letter case counts: "aceton" is another substance.
    EXPECT_EQ(list.FindSubstanceRow("aceton", LitrUnit), -2);
    // The Kilo row is at index 1 because the Litr row of the same name was added first. A name
    // that is not found gives -2, as the line above shows.
    EXPECT_EQ(list.FindSubstanceRow("Aceton", KiloUnit), 1);

    // 200 Litr plus -200 gives 0, and a row at 0 is not kept.
    list.AddSubstanceAmount("Aceton", "-200", LitrUnit); // the row goes away
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Aceton 100 Kilo"}));
    list.AddSubstanceAmount("Benzin", "-5", LitrUnit); // nothing to subtract from
    list.AddSubstanceAmount("Benzin", "0", LitrUnit);  // 0 is never added
    EXPECT_EQ(list.Count(), 1);
    // 100 Kilo minus 150 gives -50, so the last row goes too.
    list.AddSubstanceAmount("Aceton", "-150", KiloUnit); // below 0 also removes
    EXPECT_EQ(list.Count(), 0);
}

TEST(SubstanceList, AmountThatIsNoWholeNumberChangesNothing)
{
    TSubstanceList list;
    list.AddSubstanceAmount("Aceton", "10", LitrUnit);
    // The texts cover a comma decimal, a point decimal, empty text, letters, and a number too
    // large for 64 bits; each must throw before touching the list.
    for (const char* text : {"12,5", "12.5", "", "abc", "99999999999999999999"})
        EXPECT_THROW(list.AddSubstanceAmount("Aceton", std::string_view(text), LitrUnit), EConvertError)
            << text;
    // The refused adds above left the earlier 10 Litr untouched.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Aceton 10 Litr"}));
    // A sum beyond 64 bits is refused the same way.
    list.AddSubstanceAmount("Velke", std::numeric_limits<int64_t>::max(), KiloUnit);
    // Adding 1 to the maximum would overflow, so the merge throws instead of wrapping.
    EXPECT_THROW(list.AddSubstanceAmount("Velke", 1, KiloUnit), EConvertError);
    // Velke is row 1 after Aceton, and it keeps the maximum it had before the refused add.
    EXPECT_EQ(list[1].Amount, std::numeric_limits<int64_t>::max());
}

TEST(SubstanceList, SortedListsKeepTextOrderOthersTheOrderOfAdding)
{
    TSubstanceList sorted(true), unsorted(false);
    // The same five names go into both lists in an order that is not text order, so the two lists
    // must differ.
    for (const char* name : {"Dusik", "Chlor", "Cin", "Argon", "Brom"}) {
        sorted.AddSubstanceAmount(name, 1, KiloUnit);
        unsorted.AddSubstanceAmount(name, 1, KiloUnit);
    }
    // Even plain ASCII names follow Czech order: Chlor comes after Dusik because ch sorts after h.
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"Argon 1 Kilo", "Brom 1 Kilo", "Cin 1 Kilo",
                                                       "Dusik 1 Kilo", "Chlor 1 Kilo"}));
    EXPECT_EQ(unsorted[0].Name, "Dusik");
    EXPECT_EQ(unsorted[4].Name, "Brom");

    // Czech order: C, Č, D, H, CH (ch sorts after h).
    TSubstanceList czech(true);
    // The _cp1250 literals give the names as CP1250 bytes, which is how accented letters like č
    // and í reach the list.
    for (const char* name : {"chlor"_cp1250, "dusík"_cp1250, "cín"_cp1250, "čpavek"_cp1250, "hélium"_cp1250})
        czech.AddSubstanceAmount(name, 1, KiloUnit);
    std::vector<std::string> expected{"cín"_cp1250, "čpavek"_cp1250, "dusík"_cp1250, "hélium"_cp1250,
                                      "chlor"_cp1250};
    std::vector<std::string> actual;
    for (const TSubstanceRow& row : czech.Rows())
        actual.push_back(row.Name);
    EXPECT_EQ(actual, expected);
}

TEST(SubstanceList, SumsByUnitIgnoreCaseAndSkipUnknownUnits)
{
    TSubstanceList list;
    // "Litr" and "LITR" both count toward LitrUnit, so the sum is 10 + 5 = 15.
    list.AddSubstanceAmount("A", 10, "Litr");
    list.AddSubstanceAmount("B", 5, "LITR");
    list.AddSubstanceAmount("C", 7, KiloUnit);
    // Row D's 100 in UnknownUnit must not show up in any sum below.
    list.AddSubstanceAmount("D", 100, UnknownUnit);
    EXPECT_EQ(list.SumAmountsByUnit(LitrUnit), 15);
    EXPECT_EQ(list.SumAmountsByUnit("kilo"), 7);
    EXPECT_TRUE(list.HasUnit("LITR"));
    EXPECT_FALSE(list.HasUnit("GRAM"));
    // The Kilo sum would be 7 plus the maximum, which overflows; the expected result shows the sum
    // stopping at the maximum instead.
    list.AddSubstanceAmount("E", std::numeric_limits<int64_t>::max(), KiloUnit);
    EXPECT_EQ(list.SumAmountsByUnit(KiloUnit), std::numeric_limits<int64_t>::max());
}

TEST(SubstanceList, SortedTextsGoAfterTheirEquals)
{
    std::vector<std::string> list;
    // "Alfa" goes in before "alfa"; since the two compare as equal, "alfa" lands after "Alfa", not
    // before it.
    InsertSortedText(list, "beta");
    InsertSortedText(list, "Alfa");
    InsertSortedText(list, "alfa");
    InsertSortedText(list, "gama");
    EXPECT_EQ(list, (std::vector<std::string>{"Alfa", "alfa", "beta", "gama"}));
}

} // namespace
