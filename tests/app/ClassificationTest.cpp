/*
 * Tests ClassifyActivity, which turns TAnswers into a category, a comma-terminated string of
 * criterion letters, a firefighter-hazard value and justification lines. Classify starts from
 * default answers, lets a setup lambda change them and classifies the result. HasLine and
 * HasLineStarting search the justification, and Dump converts it to UTF-8 for failure messages.
 * The threshold table puts each case just below or at a limit. Later tests fix exact justification
 * texts, the order of the letters, and which lines the category-3 criteria suppress.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Classification.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"

namespace {

using TSetup = std::function<void(TAnswers&)>;

TClassification Classify(const TSetup& Setup)
{
    TAnswers answers;
    Setup(answers);
    return ClassifyActivity(answers);
}

bool HasLine(const TClassification& Result, const std::string& Line)
{
    for (const std::string& line : Result.Justification)
        if (line == Line)
            return true;
    return false;
}

// compare with length Start.size() checks only the prefix; a line shorter than Start compares
// unequal and is not counted.
bool HasLineStarting(const TClassification& Result, const std::string& Start)
{
    for (const std::string& line : Result.Justification)
        if (line.compare(0, Start.size(), Start) == 0)
            return true;
    return false;
}

// Justification lines are cp1250 bytes, and converting each one to UTF-8 makes the failure output
// readable.
std::string Dump(const TClassification& Result)
{
    std::string text;
    for (const std::string& line : Result.Justification)
        text += Cp1250ToUtf8(line) + "\n";
    return text;
}

TEST(Classification, UnchangedAnswersGiveCategoryOneWithOneEmptyLine)
{
    // Default answers give category 1 and the letter a with no trailing comma, which differs from
    // the comma-terminated letters that met criteria produce.
    const TClassification result = ClassifyActivity(TAnswers{});
    EXPECT_EQ(result.Category, 1);
    EXPECT_EQ(result.Letters, "a");
    EXPECT_EQ(result.FirefighterHazard, 0);
    EXPECT_EQ(result.Justification, std::vector<std::string>{""});
}

TEST(Classification, ThresholdsJustBelowAndAtTheirValues)
{
    struct Case {
        const char* Name;
        TSetup Setup;
        int32_t Category;
        std::string Letters;
    };
    // The building and load helpers return setups, so one table entry can give a floor count and
    // height, or a whole part and hundredths, in a single call.
    auto building = [](int32_t Floors, double Height) {
        return [=](TAnswers& A) {
            A.BudovaAno = true;
            A.BudovaPodlazi = Floors;
            A.BudovaVyska = Height;
        };
    };
    auto load = [](int32_t Whole, int32_t Hundredths) {
        return [=](TAnswers& A) {
            A.PZSpin = Whole;
            A.PZspin2 = Hundredths;
        };
    };
    // Liquids: 249 L gives 1 and 250 L gives 2. Solids: 999 kg gives 1, 1000 kg gives 2 and
    // 5000000 kg gives 3. Gases reach letter b at 100 and containers at 60. Q 5000 goes straight
    // to category 3 with b.
    const std::vector<Case> cases = {
        {"L 249", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Benzin", 249, LitrUnit); }, 1, "a"},
        {"L 250", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Benzin", 250, LitrUnit); }, 2, "a,"},
        {"K 999", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Uhli", 999, KiloUnit); }, 1, "a"},
        {"K 1000", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Uhli", 1000, KiloUnit); }, 2, "a,"},
        {"K 4999999", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Uhli", 4999999, KiloUnit); }, 2,
         "a,"},
        {"K 5000000", [](TAnswers& A) { A.ListView1.AddSubstanceAmount("Uhli", 5000000, KiloUnit); }, 3,
         "a,"},
        {"G 99 P 59",
         [](TAnswers& A) {
             A.ListView2.AddSubstanceAmount("Acetylen", 99, LitrUnit);
             // Both lists are just under their limits: 99 for gases and 59 for containers.
             A.ListView3.AddSubstanceAmount("Propan", 59, KiloUnit);
         },
         1, "a"},
        {"G 100", [](TAnswers& A) { A.ListView2.AddSubstanceAmount("Acetylen", 100, LitrUnit); }, 2, "b,"},
        {"P 60", [](TAnswers& A) { A.ListView3.AddSubstanceAmount("Propan", 60, KiloUnit); }, 2, "b,"},
        {"Q 4999", [](TAnswers& A) { A.VAPSpin = 4999; }, 1, "a"},
        {"Q 5000", [](TAnswers& A) { A.VAPSpin = 5000; }, 3, "b,"},
        {"22.5 m, 6 floors", building(6, 22.5), 1, "a"},
        {"22.6 m", building(6, 22.6), 2, "g,"},
        {"7 floors", building(7, 0), 2, "g,"},
        {"45 m, 14 floors", building(14, 45.0), 2, "g,"},
        {"45.1 m", building(1, 45.1), 3, "d,"},
        {"15 floors", building(15, 0), 3, "d,"},
        {"load 119.99", load(119, 99), 1, "a"},
        {"load 120", load(120, 0), 2, "e,"},
        {"underground, load 15",
         [&](TAnswers& A) {
             load(15, 0)(A);
             // Underground with a load of 15 already reaches category 3 with letter e, while 14.99
             // stays at 1.
             A.PodzemiAno = true;
         },
         3, "e,"},
        {"underground, load 14.99",
         [&](TAnswers& A) {
             load(14, 99)(A);
             A.PodzemiAno = true;
         },
         1, "a"},
        {"production, 3 workers, load 15",
         [&](TAnswers& A) {
             load(15, 0)(A);
             A.VyrobaAno = true;
             // Three workers with a load of 15 give letter d; two workers with the same load give
             // category 1.
             A.PocetPracovniku = 3;
         },
         2, "d,"},
        {"production, 2 workers",
         [&](TAnswers& A) {
             load(15, 0)(A);
             A.VyrobaAno = true;
             A.PocetPracovniku = 2;
         },
         1, "a"},
        {"under-shop, load 15",
         [&](TAnswers& A) {
             load(15, 0)(A);
             // An under-shop at a load of 15 gives letter i at category 2.
             A.PodzemiObchodAno = true;
         },
         2, "i,"},
        {"pressure", [](TAnswers& A) { A.TlakovaniAno = true; }, 3, "c,"},
        {"open fire", [](TAnswers& A) { A.OhenAno = true; }, 2, "f,"},
        {"trade", [](TAnswers& A) { A.UcelStavbyAno[1] = true; }, 2, "h,j,"},
        {"gathering", [](TAnswers& A) { A.UcelStavbyAno[0] = true; }, 2, "h,j,"},
        {"lodging alone", [](TAnswers& A) { A.UcelStavbyAno[2] = true; }, 2, "h,"},
        {"orientation", [](TAnswers& A) { A.OrientaceAno = true; }, 2, "j,"},
        {"chemicals", [](TAnswers& A) { A.VyskytChemAno = true; }, 2, "j,"},
        {"chemical plant", [](TAnswers& A) { A.ChemVyrobaAno = true; }, 2, "j,"},
        {"admin, 3 floors",
         [](TAnswers& A) {
             // Administrative use on 3 floors, or on 5 floors once protected routes exist, leaves
             // category 1.
             A.AdminProvozAno = true;
             A.BudovaAno = true;
             A.BudovaPodlazi = 3;
         },
         1, "a"},
        {"admin, 5 floors, protected routes",
         [](TAnswers& A) {
             A.AdminProvozAno = true;
             A.BudovaAno = true;
             A.BudovaPodlazi = 5;
             A.chraneneCestyAno = true;
         },
         1, "a"},
    };
    for (const Case& c : cases) {
        const TClassification result = Classify(c.Setup);
        EXPECT_EQ(result.Category, c.Category) << c.Name;
        // Dump is added only to the letters check, where a wrong letter is easiest to trace back
        // to its line.
        EXPECT_EQ(result.Letters, c.Letters) << c.Name << "\n" << Dump(result);
    }
}

TEST(Classification, LettersKeepTheirOrderAndHighCriteriaHideTheIncreasedOnes)
{
    // All these increased criteria together stay at category 2 and list every letter from a to j
    // in alphabetical order.
    const TClassification increased = Classify([](TAnswers& A) {
        A.ListView1.AddSubstanceAmount("Benzin", 300, LitrUnit);
        A.ListView2.AddSubstanceAmount("Acetylen", 100, LitrUnit);
        A.PAPAno = true;
        A.UsazAno = true;
        A.VyrobaAno = true;
        A.PocetPracovniku = 10;
        A.PZSpin = 150;
        A.OhenAno = true;
        A.BudovaAno = true;
        A.BudovaPodlazi = 8;
        A.UcelStavbyAno = {true, true, true, true};
        A.PodzemiObchodAno = true;
        A.OrientaceAno = true;
    });
    EXPECT_EQ(increased.Category, 2);
    EXPECT_EQ(increased.Letters, "a,b,c,d,e,f,g,h,i,j,");

    // With category-3 criteria present only a,c,d,e remain: open fire (f) and orientation (j) are
    // set but left out, and so are their justification lines.
    const TClassification high = Classify([](TAnswers& A) {
        A.ListView1.AddSubstanceAmount("Uhli", 6000000, KiloUnit);
        A.TlakovaniAno = true;
        A.BudovaAno = true;
        A.BudovaPodlazi = 20;
        A.PodzemiAno = true;
        A.PZSpin = 200;
        A.OhenAno = true;
        A.OrientaceAno = true;
    });
    EXPECT_EQ(high.Category, 3);
    EXPECT_EQ(high.Letters, "a,c,d,e,");
    EXPECT_FALSE(HasLineStarting(high, "V prostoru se používá otevřený oheň"_cp1250));
    EXPECT_FALSE(HasLine(high, "Nejsou zde běžné podmínky pro zásah:"_cp1250));
}

TEST(Classification, HighSubstanceLinesGiveTotalsInKilogramsAndTonnesAndTheRows)
{
    // 5 500 000 kg is above the 5 000 000 limit; the 100 L of liquid is under its own limit and
    // gets no row.
    const TClassification result = Classify([](TAnswers& A) {
        A.ListView1.AddSubstanceAmount("Uhli", 5500000, KiloUnit);
        A.ListView1.AddSubstanceAmount("Benzin", 100, LitrUnit);
    });
    // 5 500 000 kg are 5 500 t: the real number has no fraction.
    const std::vector<std::string> expected = {
        "V prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, "
        "extrémně "
        "hořlavé, vysoce hořlavé a hořlavé, v množství větším než 5 000 tun ,celkem = 5500000 / 5500 "
        "[Kilogramů / Tun]"_cp1250,
        "Uhli [5500000 kg]",
        "",
    };
    EXPECT_EQ(result.Justification, expected) << Dump(result);
}

TEST(Classification, ProductionLineCarriesTheLoadWithACommaAndTheWorkers)
{
    // The load of 15 with 5 hundredths is printed with a decimal comma as 15,05. The lines start
    // with an empty one and end with a single space.
    const TClassification result = Classify([](TAnswers& A) {
        A.VyrobaAno = true;
        A.PocetPracovniku = 3;
        A.MemoVyroba = "Lakovna";
        A.PZSpin = 15;
        A.PZspin2 = 5;
    });
    EXPECT_EQ(result.Letters, "d,");
    EXPECT_EQ(
        result.Justification,
        (std::vector<std::string>{
            "",
            "Ve výrobním provozu je nahodilé požární zatížení 15 kg/m2 a vyšší a pracují zde více jak 3 "
            "zaměstnanci. V tomto případě se jedná o výrobní provoz Lakovna s nahodilým požárním zatížením "
            "15,05 kg/m2,  a s počtem zaměstnanců 3."_cp1250,
            " "}))
        << Dump(result);
}

TEST(Classification, DustAndVapoursEachWriteTheirOwnLine)
{
    // PAPAno with both dust answers false gives letter c through the vapour line, not the dust
    // line.
    const TClassification vapours = Classify([](TAnswers& A) {
        A.PAPAno = true;
        A.VybuchAno = false;
        A.UsazAno = false;
    });
    EXPECT_EQ(vapours.Letters, "c,");
    EXPECT_TRUE(HasLineStarting(vapours, "Při výrobě nebo manipulaci se vyskytují páry"_cp1250));
    EXPECT_FALSE(HasLineStarting(vapours, "Při výrobě nebo manipulaci se vyskytuje hořlavý prach"_cp1250));

    // On a hidden panel (no dust or vapours at all) the answers read as the page starts.
    const TClassification hidden = Classify([](TAnswers& A) {
        A.PAPAno = false;
        A.VybuchAno = false;
        A.UsazAno = true;
    });
    // UsazAno on the hidden panel is ignored, so no criterion is met.
    EXPECT_EQ(hidden.Category, 1);
}

TEST(Classification, FirefightersAndTheWarningSign)
{
    struct Case {
        bool Firefighters;
        bool Sign;
        int32_t Value;
        std::string Letters;
    };
    // The hazard is 0 with no danger, 1 when the sign is there and 2 when it is missing; only 2
    // adds letter j.
    for (const Case& c :
         std::vector<Case>{{false, false, 0, "a"}, {true, true, 1, "a"}, {true, false, 2, "j,"}}) {
        const TClassification result = Classify([&](TAnswers& A) {
            A.OhrozeniPozarnikuAno = c.Firefighters;
            A.VystraznaTabulkaAno = c.Sign;
        });
        EXPECT_EQ(result.FirefighterHazard, c.Value) << c.Firefighters << c.Sign;
        EXPECT_EQ(result.Letters, c.Letters) << c.Firefighters << c.Sign;
    }
    const TClassification warned = Classify([](TAnswers& A) {
        A.OhrozeniPozarnikuAno = true;
        A.VystraznaTabulkaAno = false;
    });
    // The full text is an empty line, the heading, the description, the missing-sign note and a
    // closing empty line.
    EXPECT_EQ(warned.Justification,
              (std::vector<std::string>{
                  "", "Nejsou zde běžné podmínky pro zásah:"_cp1250,
                  "Jedná se o činnost kde by vstup nebo činnost jednotky požární ochrany bez "
                  "upozornění na zvláštní nebezpečí nebo postup hašení znamenal ohrožení zdraví "
                  "a životů hasičů."_cp1250,
                  "Na toto nebezpečí není u vstupu upozorněno."_cp1250, ""}))
        << Dump(warned);
}

TEST(Classification, AdministrativeBuildingsWriteTheFloorLinesIndependently)
{
    const TClassification five = Classify([](TAnswers& A) {
        A.AdminProvozAno = true;
        A.AdminMemo = "Úřad"_cp1250;
        A.BudovaAno = true;
        A.BudovaPodlazi = 5;
    });
    // Five floors write the 4-or-more line, with the memo name and the floor count filled in.
    EXPECT_EQ(five.Letters, "j,");
    EXPECT_TRUE(
        HasLine(five, "Jedná se o objekt nebo zařízení Úřad který má 4 a více nadzemních podlažích. V tomto "
                      "případě má 5 podlaží a nejsou zde zřízeny chráněné únikové cetsy"_cp1250))
        << Dump(five);

    // Eight floors write both the 7-or-more and the 4-or-more lines, each checked by its prefix.
    const TClassification eight = Classify([](TAnswers& A) {
        A.AdminProvozAno = true;
        A.AdminMemo = "Škola"_cp1250;
        A.BudovaAno = true;
        A.BudovaPodlazi = 8;
    });
    EXPECT_TRUE(HasLineStarting(eight, "Jedná se o objekt nebo zařízení Škola který má 7 a více"_cp1250));
    EXPECT_TRUE(HasLineStarting(eight, "Jedná se o objekt nebo zařízení Škola který má 4 a více"_cp1250));
    // Eight floors also give letter g of the building.
    EXPECT_EQ(eight.Letters, "g,j,");
}

TEST(Classification, CategoryOneListsWhatIsBelowTheThresholds)
{
    // Every list is below its threshold, so category 1 lists each group with its rows and a total
    // line.
    const TClassification result = Classify([](TAnswers& A) {
        A.ListView1.AddSubstanceAmount("Benzin", 200, LitrUnit);
        A.ListView1.AddSubstanceAmount("Uhli", 10, KiloUnit);
        A.ListView2.AddSubstanceAmount("Acetylen", 50, LitrUnit);
        A.ListView2.AddSubstanceAmount("Kyslik", 5, KiloUnit);
        A.ListView3.AddSubstanceAmount("Propan", 20, KiloUnit);
    });
    EXPECT_EQ(result.Category, 1);
    // The gas total of 50 counts only the litre row, and the container group ends without a total
    // line.
    const std::vector<std::string> expected = {
        "",
        "v prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, "
        "extrémně "
        "hořlavé, vysoce hořlavé a hořlavé, v celkovém množství menším než 250 litrů těchto látek a "
        "přípravků v "
        "kapalném stavu"_cp1250,
        "",
        "Benzin [200 L]",
        "",
        "Celkové množství =200 Litr(ů)"_cp1250,
        "",
        "V prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, "
        "extrémně "
        "hořlavé, vysoce hořlavé a hořlavé, v celkovém množství menším než 1 000 kg těchto látek a přípravků "
        "v "
        "pevném stavu"_cp1250,
        "",
        "Uhli [10 Kg]",
        "",
        "Celkové množství =10 Kilogram(ů)"_cp1250,
        "",
        "V prostoru se vyskytují hořlavé nebo hoření podporující plyny v zásobnících, případně v nádobách "
        "(sudech, "
        "lahvích nebo kartuších), se součtem vnitřních objemů těchto nádob menším než 100 litrů "_cp1250,
        "",
        "Acetylen [50 L]",
        "Kyslik [5 L]",
        "",
        "Celkové množství =50 Litr(ů)"_cp1250,
        "",
        "V prostoru se vyskytují nádoby na zkapalněné uhlovodíkové plyny, s celkovým množstvím možných "
        "náplní "
        "menším než 60 kg "_cp1250,
        "",
        "Propan [20 Kg]",
        "",
        "",
    };
    EXPECT_EQ(result.Justification, expected) << Dump(result);
}

TEST(Classification, TheSameAnswersAlwaysGiveTheSameResult)
{
    TAnswers answers;
    answers.BudovaAno = true;
    answers.BudovaPodlazi = 9;
    answers.UcelStavbyAno[3] = true;
    answers.UcelStavbyAno[2] = true;
    const TClassification first = ClassifyActivity(answers);
    // Classifying the same answers twice must give equal lines. Nine floors with UcelStavbyAno[2]
    // and [3] set give the letters g,h,j.
    const TClassification second = ClassifyActivity(answers);
    EXPECT_EQ(first.Justification, second.Justification);
    EXPECT_EQ(first.Letters, "g,h,j,");
    // Mobility and lodging together on nine floors without protected routes write all four lines.
    int mobilityLines = 0;
    for (const std::string& line : first.Justification)
        mobilityLines += line.rfind("Stavba je určena"_cp1250, 0) == 0 ? 1 : 0;
    EXPECT_EQ(mobilityLines, 4) << Dump(first);
}

} // namespace
