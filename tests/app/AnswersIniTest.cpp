/*
 * Tests the INI form of TAnswers: WriteAnswersToStream must produce fixed section text with CRLF
 * line ends, ReadAnswersFromStream must turn it back into equal answers, and the page helpers read
 * or write one section chosen by page index. FromText and ToText wrap the two stream calls.
 * ReadingRules runs a table of section texts, each with a predicate on the answers read, covering
 * defaults, limits, hexadecimal numbers and sections skipped when Exist is 0. The last tests cover
 * TAnswers::Counted and FireLoad.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "app/AnswersIni.h"
#include "app/MemIniCrypt.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"
#include "tests/app/AnswersFixture.h"

namespace {

TAnswers FromText(const std::string& Text)
{
    TMemoryStream stream(Text);
    return ReadAnswersFromStream(stream);
}

std::string ToText(const TAnswers& Answers)
{
    // The stream starts with old content, and the expected texts have nothing before [Pages], so
    // the writer must replace the content rather than append to it.
    TMemoryStream stream("old content that must go");
    WriteAnswersToStream(stream, Answers);
    return stream.Bytes();
}

TEST(AnswersIni, StartValuesGiveTheKnownText)
{
    // With start values every section gets Exist=0 and no rows, and [LatkyPlyn2] is not written at
    // all; an empty text reads back to default answers.
    const std::string expected =
        "[Pages]\r\nLastPosition=0\r\n\r\n"
        "[Latky]\r\nExist=0\r\n\r\n"
        "[LatkyPlyn1]\r\nExist=0\r\n\r\n"
        "[VaP]\r\nExist=0\r\n\r\n"
        "[PaP]\r\nExist=0\r\n\r\n"
        "[PozZatizeni]\r\nWeight=0\r\nrest=0\r\nPopisNPZ=\r\n\r\n"
        "[Budova]\r\nExist=0\r\n\r\n"
        "[Podzemi]\r\nExist=0\r\n\r\n"
        "[Vyroba]\r\nExist=0\r\n\r\n"
        "[Tlakovani]\r\nExist=0\r\n\r\n"
        "[Ohen]\r\nExist=0\r\n\r\n"
        "[UcelStavby]\r\nUcelStavby1=0\r\nUcelStavby2=0\r\nUcelStavby3=0\r\nUcelStavby4=0\r\n\r\n"
        "[PodzemiObchod]\r\nExist=0\r\n\r\n"
        "[Strata orientace]\r\nExist=0\r\n\r\n"
        "[Ohrozeni Pozarniku]\r\nExist=0\r\nOhrExist=0\r\n\r\n"
        "[Vyskyt Vybranych Chemikalii]\r\nExist=0\r\n\r\n"
        "[Chemicka Vyroba]\r\nExist=0\r\n\r\n"
        "[Administrativa]\r\nExist=0\r\n\r\n"
        "[UnikCesty]\r\nExist=0\r\n\r\n";
    EXPECT_EQ(ToText(TAnswers{}), expected);
    EXPECT_EQ(FromText(""), TAnswers{});
}

TEST(AnswersIni, EveryAnswerComesBack)
{
    TAnswers written = AnswersOnEveryPage();
    TAnswers read = FromText(ToText(written));
    // The fixture sets LastPosition to 18, but it reads back as 0, so the written copy is zeroed
    // before the whole-struct comparison.
    written.LastPosition = 0; // written, never read
    EXPECT_EQ(read, written);
}

TEST(AnswersIni, RowsAndSectionsAreWrittenInTheirOrder)
{
    const std::string text = ToText(AnswersOnEveryPage());
    // Amounts are written as whole numbers and units by name (Litr, Kilo); the second name holds a
    // cp1250 character, so the searched text needs the same encoding.
    EXPECT_NE(text.find("[Latky]\r\nExist=1\r\nMnozstviLatek=2\r\nNazev1=Aceton\r\nMnozstvi1=300\r\n"
                        "Jednotka1=Litr\r\nNazev2=Síra\r\nMnozstvi2=1500\r\nJednotka2=Kilo\r\n\r\n"_cp1250),
              std::string::npos);
    // [LatkyPlyn2] is written without an Exist line, unlike the other sections.
    EXPECT_NE(
        text.find("[LatkyPlyn2]\r\nMnozstviLatek=2\r\nNazev1=LPG\r\nMnozstvi1=70\r\nJednotka1=Kilo\r\n"),
        std::string::npos);
    // Count holds the number of Latka entries that follow.
    EXPECT_NE(text.find("[VaP]\r\nExist=1\r\nMnozstvi=6000\r\nCount=2\r\nLatka1=Aceton\r\nLatka2=Propan\r\n"),
              std::string::npos);
    // Vyska uses a decimal comma, so 22.5 is written as 22,5.
    EXPECT_NE(text.find("[Budova]\r\nExist=1\r\nVyska=22,5\r\nPodlazi=8\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Ohrozeni Pozarniku]\r\nExist=1\r\nOhrExist=1\r\n"), std::string::npos);
    // Comparing find positions checks section order.
    EXPECT_LT(text.find("[Podzemi]"), text.find("[Vyroba]"));
    EXPECT_LT(text.find("[LatkyPlyn1]"), text.find("[LatkyPlyn2]"));
}

TEST(AnswersIni, MemoTextsGoOnOneLine)
{
    TAnswers a;
    // CRLF, LF and CR each become one space, so the four words end up separated by single spaces.
    a.MemoNPZ = "Sklad\r\nbarev\nlaku\rvenku";
    const std::string text = ToText(a);
    EXPECT_NE(text.find("PopisNPZ=Sklad barev laku venku\r\n"), std::string::npos);
    EXPECT_EQ(FromText(text).MemoNPZ, "Sklad barev laku venku");
    // Each break is replaced on its own: the two CRLF pairs between a and b give two spaces.
    EXPECT_EQ(JoinLines("a\r\n\r\nb"), "a  b");
}

TEST(AnswersIni, ReadingRules)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<bool(const TAnswers&)> holds;
    };
    // Each case reads into fresh answers, so sections missing from its text keep their start
    // values. In the merge case A 5 Kilo and A 7 Kilo join into one row of 12, B with 0 is
    // dropped, and C with 2,5 does not appear in the list.
    const std::vector<Case> cases{
        {"Exist 0 loads no rows",
         "[Latky]\r\nExist=0\r\nMnozstviLatek=1\r\nNazev1=A\r\nMnozstvi1=5\r\nJednotka1=Kilo\r\n",
         [](const TAnswers& a) { return a.ListView1.Count() == 0 && !a.LatkyPKAno(); }},
        {"equal rows merge, empty amounts are left out",
         "[Latky]\r\nExist=1\r\nMnozstviLatek=4\r\nNazev1=A\r\nMnozstvi1=5\r\nJednotka1=Kilo\r\n"
         "Nazev2=A\r\nMnozstvi2=7\r\nJednotka2=Kilo\r\nNazev3=B\r\nMnozstvi3=0\r\nJednotka3=Kilo\r\n"
         "Nazev4=C\r\nMnozstvi4=2,5\r\nJednotka4=Kilo\r\n",
         [](const TAnswers& a) { return a.ListView1.Count() == 1 && a.KiloCount() == 12 && a.LatkyPKAno(); }},
        {"a row without name or unit gets the defaults and counts nowhere",
         "[Latky]\r\nExist=1\r\nMnozstviLatek=1\r\nMnozstvi1=40\r\n",
         [](const TAnswers& a) {
             // A row without Nazev gets the unknown-substance name and one without Jednotka gets
             // UnknownUnit; it stays in the list but does not make LatkyPKAno true.
             return a.ListView1.Count() == 1 && a.ListView1[0].Name == "Neznámá látka"_cp1250 &&
                    a.ListView1[0].Unit == UnknownUnit && !a.LatkyPKAno();
         }},
        {"a damaged count reads the rows there are",
         "[Latky]\r\nExist=1\r\nMnozstviLatek=2000000000\r\nNazev1=A\r\nMnozstvi1=5\r\nJednotka1=Litr\r\n",
         [](const TAnswers& a) { return a.LitrCount() == 5; }},
        {"containers are read only with the gases",
         "[LatkyPlyn1]\r\nExist=0\r\n[LatkyPlyn2]\r\nMnozstviLatek=1\r\nNazev1=LPG\r\nMnozstvi1="
         "70\r\nJednotka1=Kilo\r\n",
         [](const TAnswers& a) { return a.ListView3.Count() == 0 && !a.LatkyPSAno(); }},
        {"gases and containers",
         "[LatkyPlyn1]\r\nExist=1\r\nMnozstviLatek=0\r\n[LatkyPlyn2]\r\nMnozstviLatek=1\r\nNazev1=LPG\r\n"
         "Mnozstvi1=70\r\nJednotka1=Kilo\r\n",
         [](const TAnswers& a) { return a.KiloCount2() == 70 && a.LatkyPSAno(); }},
        {"dust without the concentration key reads no", "[PaP]\r\nExist=1\r\n",
         [](const TAnswers& a) { return a.PAPAno && !a.VybuchAno && !a.UsazAno; }},
        {"dust section off keeps the page's start",
         "[PaP]\r\nExist=0\r\nVybKoncentrace=0\r\nUsazViceNez1mm=1\r\n",
         [](const TAnswers& a) { return !a.PAPAno && a.VybuchAno && !a.UsazAno; }},
        {"building defaults", "[Budova]\r\nExist=1\r\n",
         [](const TAnswers& a) { return a.BudovaAno && a.BudovaPodlazi == 1 && a.BudovaVyska == 0; }},
        {"building values as the fields hold them", "[Budova]\r\nExist=1\r\nVyska=22,56\r\nPodlazi=500\r\n",
         [](const TAnswers& a) { return a.BudovaPodlazi == 300 && a.BudovaVyska == 22.6; }},
        {"numbers that are no whole numbers read their defaults",
         "[Budova]\r\nExist=1\r\nVyska=abc\r\nPodlazi=7.5\r\n[Vyroba]\r\nExist=1\r\nPracovniku=x\r\n",
         [](const TAnswers& a) {
             // Vyska=abc gives 0, and Podlazi=7.5 and Pracovniku=x are not whole numbers, so they
             // fall back to 1. In the case before, Podlazi=500 is held at 300 and Vyska=22,56
             // becomes 22.6.
             return a.BudovaPodlazi == 1 && a.BudovaVyska == 0 && a.PocetPracovniku == 1;
         }},
        {"fire load held to its fields", "[PozZatizeni]\r\nWeight=999\r\nrest=-4\r\nPopisNPZ=Sklad\r\n",
         [](const TAnswers& a) { return a.PZSpin == 300 && a.PZspin2 == 0 && a.MemoNPZ == "Sklad"; }},
        {"production entries are sorted and empty ones left out",
         "[VaP]\r\nExist=1\r\nMnozstvi=200000000\r\nCount=3\r\nLatka1=Propan\r\nLatka2=\r\nLatka3=Aceton\r\n",
         [](const TAnswers& a) {
             // Mnozstvi=200000000 is held at MaxAnnualProduction; the empty Latka2 is dropped, and
             // Propan and Aceton come back sorted.
             return a.VAPAno && a.VAPSpin == MaxAnnualProduction &&
                    a.RocniProdukceListBox == std::vector<std::string>{"Aceton", "Propan"};
         }},
        {"firefighters: Exist means no warning sign", "[Ohrozeni Pozarniku]\r\nExist=1\r\nOhrExist=1\r\n",
         [](const TAnswers& a) { return a.OhrozeniPozarnikuAno && !a.VystraznaTabulkaAno; }},
        {"firefighters without Exist keep the sign", "[Ohrozeni Pozarniku]\r\nExist=0\r\nOhrExist=1\r\n",
         [](const TAnswers& a) { return a.OhrozeniPozarnikuAno && a.VystraznaTabulkaAno; }},
        {"purposes one by one", "[UcelStavby]\r\nUcelStavby2=1\r\nUcelStavby4=1\r\n",
         [](const TAnswers& a) {
             // Missing UcelStavby keys read as false, so only indexes 1 and 3 are set.
             return a.UcelStavbyAno == std::array<bool, 4>{false, true, false, true};
         }},
        {"whole numbers written in hexadecimal",
         "[Podzemi]\r\nExist=0x1\r\n[Vyroba]\r\nExist=0X1\r\nPracovniku=0x1A\r\n[Budova]\r\nExist=$1\r\n"
         "Podlazi=0x0c\r\n",
         [](const TAnswers& a) {
             // The 0x, 0X and $ prefixes are accepted, with hex digits in either case: 0x1A is 26
             // and 0x0c is 12.
             return a.PodzemiAno && a.VyrobaAno && a.PocetPracovniku == 26 && a.BudovaAno &&
                    a.BudovaPodlazi == 12;
         }},
        {"a hexadecimal prefix without digits is no number",
         "[Podzemi]\r\nExist=0x\r\n[Vyroba]\r\nExist=1\r\nPracovniku=0xG1\r\n",
         [](const TAnswers& a) { return !a.PodzemiAno && a.VyrobaAno && a.PocetPracovniku == 1; }},
        {"texts only with their Exist",
         "[Chemicka Vyroba]\r\nExist=0\r\nPopisChemProv=X\r\n[Administrativa]\r\nExist=1\r\nPopisAdmin=Y\r\n",
         [](const TAnswers& a) {
             // PopisChemProv is skipped because its section's Exist is 0, while PopisAdmin is read
             // under Exist=1.
             return a.ChemProvozMemo.empty() && a.AdminProvozAno && a.AdminMemo == "Y";
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(FromText(c.text))) << c.name;
}

TEST(AnswersIni, PagesAreReadAndWrittenByIndex)
{
    TMemIniCrypt store("", "");
    TAnswers a;
    a.PodzemiAno = true;
    a.VyrobaAno = true;
    // Page 6 is [Podzemi]. Writing it stores only that section, even though VyrobaAno is also set.
    WriteAnswersPage(store, 6, a);
    WriteAnswersPage(store, 18, a); // the finishing page has no section
    std::vector<std::string> lines = store.GetStrings();
    // The store holds only the page-6 section, so the page-18 write added nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"[Podzemi]", "Exist=1", ""}));
    TAnswers b;
    // Page 7 is [Vyroba], which is absent from the store, so VyrobaAno stays false.
    ReadAnswersPage(store, 7, b);
    EXPECT_FALSE(b.VyrobaAno);
    ReadAnswersPage(store, 6, b);
    EXPECT_TRUE(b.PodzemiAno);
    // Page 19 is past the last page index, so the read throws EListError.
    EXPECT_THROW(ReadAnswersPage(store, 19, b), EListError);
}

TEST(Answers, HiddenAnswersCountAsThePageStarts)
{
    TAnswers a = AnswersOnEveryPage();
    a.PAPAno = false;
    a.BudovaAno = false;
    a.VyrobaAno = false;
    a.OhrozeniPozarnikuAno = false;
    // Counted puts the page start values in place of answers on hidden panels: VybuchAno true,
    // UsazAno false, 1 floor, height 0, 1 worker and the sign on.
    const TAnswers counted = a.Counted();
    EXPECT_TRUE(counted.VybuchAno);
    EXPECT_FALSE(counted.UsazAno);
    EXPECT_EQ(counted.BudovaPodlazi, 1);
    EXPECT_EQ(counted.BudovaVyska, 0);
    EXPECT_EQ(counted.PocetPracovniku, 1);
    EXPECT_TRUE(counted.VystraznaTabulkaAno);
    // What is shown counts as it is.
    const TAnswers shown = AnswersOnEveryPage().Counted();
    EXPECT_EQ(shown, AnswersOnEveryPage());
    // A shown run and an unshown rerun of what it stored count the same.
    EXPECT_EQ(FromText(ToText(a)).Counted(), [&] {
        TAnswers c = counted;
        c.LastPosition = 0;
        return c;
    }());
}

TEST(Answers, FireLoadIsTheWholePartAndHundredths)
{
    TAnswers a;
    a.PZSpin = 15;
    a.PZspin2 = 5;
    // FireLoad adds PZspin2 as hundredths to PZSpin: 15 and 5 give 15.05, and 15 and 70 give 15.7.
    EXPECT_DOUBLE_EQ(a.FireLoad(), 15.05);
    a.PZspin2 = 70;
    EXPECT_DOUBLE_EQ(a.FireLoad(), 15.7);
}

} // namespace
