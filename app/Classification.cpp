/*
 * Classifies an activity into fire-hazard categories 1 to 3 from the answers and writes the
 * justification lines. ClassifyActivity takes the counted answers, reads them once into TInputs
 * and runs HighHazard. Only if no high-hazard criterion applies does it run IncreasedHazard, which
 * also runs InterventionHazard; only if that is empty too does it fall to category 1 and
 * BelowThresholds. Each criterion that applies appends its letter with a trailing comma and writes
 * its lines into the one shared TJustificationWriter, whose lines become the result's
 * justification.
 */
#include "app/Classification.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"

namespace {

// The justification as it is written, line by line.
class TJustificationWriter {
public:
    void Line(const std::string& Text) { FLines.push_back(Text); }
    // Writes Count empty lines; a Count of 0 or less writes none.
    void Empty(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            FLines.emplace_back();
    }
    // A line for each row of List whose unit, in capitals, is UpperUnit (every row when UpperUnit is
    // empty): the name, " [", the amount and Mark.
    void Rows(const TSubstanceList& List, std::string_view UpperUnit, const char* Mark)
    {
        // Upper-casing the unit makes the match case-insensitive, so "Litr" and "litr" both count
        // as LITR. For example, a row Benzin, 300, with Mark " L]" gives "Benzin [300 L]".
        for (const TSubstanceRow& row : List.Rows())
            if (UpperUnit.empty() || AnsiUpperCase(row.Unit) == UpperUnit)
                Line(row.Name + " [" + IntToStr(row.Amount) + Mark);
    }
    // Moves the lines out, leaving the writer without them; it is called once, at the end of
    // ClassifyActivity.
    std::vector<std::string> Take() { return std::move(FLines); }

private:
    std::vector<std::string> FLines;
};

// Units are in capitals, as Rows compares them.
constexpr std::string_view Litr = "LITR";
constexpr std::string_view Kilo = "KILO";

// Real numbers in the justification use FloatToStr's formatting.
std::string Real(double Value)
{
    return FloatToStr(Value);
}

// The input names of the rules, read once from the answers as they count.
struct TInputs {
    // The inputs hold a reference to the answers, so the answers must outlive them;
    // ClassifyActivity passes its local counted copy, which is declared before them.
    explicit TInputs(const TAnswers& Answers)
        : A(Answers), L(Answers.LitrCount()), K(Answers.KiloCount()), G(Answers.LitrCount2()),
          P(Answers.KiloCount2()), Q(Answers.VAPSpin), Load(Answers.FireLoad()),
          Floors(Answers.BudovaPodlazi), Height(Answers.BudovaVyska), Gathering(Answers.UcelStavbyAno[0]),
          Trade(Answers.UcelStavbyAno[1]), Lodging(Answers.UcelStavbyAno[2]),
          Mobility(Answers.UcelStavbyAno[3])
    {
    }
    const TAnswers& A;
    // L and K are ListView1's litres and kilograms, G is ListView2's litres, P is ListView3's
    // kilograms, and Q is the annual production in tonnes.
    int64_t L, K, G, P, Q;
    double Load;
    int64_t Floors;
    double Height;
    bool Gathering, Trade, Lodging, Mobility;
};

// § 4 odst. 3: the criteria of high fire hazard. Returns the letters that applied.
std::string HighHazard(const TInputs& In, TJustificationWriter& Out)
{
    std::string letters;
    // 5000000 kg is the criterion's 5000 t; the line shows both, for example 6000000 kg as 6000 t.
    if (In.K >= 5000000) {
        letters += "a,";
        Out.Line(
            "V prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, "
            "extrémně hořlavé, vysoce hořlavé a hořlavé, v množství větším než 5 000 tun ,celkem = "_cp1250 +
            IntToStr(In.K) + " / " + Real(In.K / 1000.0) + " [Kilogramů / Tun]"_cp1250);
        Out.Rows(In.A.ListView1, Kilo, " kg]");
        Out.Empty();
    }
    if (In.Q >= 5000) {
        letters += "b,";
        Out.Line(
            "V prostoru se vyrábějí nebo plní do zásobníků,cisteren nebo nádob hořlavé kapaliny nebo hořlavé "
            "plyny anebo hoření podporující plyny s roční produkcí 5 000 tun a vyšší"_cp1250);
        // Q is in tonnes, so Q * 1000 is the kilograms: 5000 t shows as 5000000 kg. The stored
        // limit of 100000000 keeps this product within 64 bits.
        Out.Line("V tomto případě je roční produkce "_cp1250 + IntToStr(In.Q * 1000) + " / " +
                 IntToStr(In.Q) + " [Kilogramů / tun]"_cp1250);
        Out.Line("Seznam látek"_cp1250);
        Out.Line("(");
        for (const std::string& substance : In.A.RocniProdukceListBox)
            Out.Line(substance);
        Out.Line(")");
        Out.Empty();
    }
    // TlakovaniAno alone sets letter c.
    if (In.A.TlakovaniAno) {
        letters += "c,";
        Out.Line(
            "v provozu se přečerpáváním a zvyšováním tlaku zabezpečuje přeprava nebezpečných látek a "
            "přípravků v kapalném nebo plynném stavu, které jsou klasifikovány jako extrémně hořlavé, vysoce "
            "hořlavé a hořlavé, v potrubí o vnitřním průměru 0,8 m a větším"_cp1250);
        Out.Empty(2);
    }
    // Letter d needs the building page answered yes and either threshold; when both hold, both
    // lines are written. The height test is strict, so exactly 45 m does not count.
    if (In.A.BudovaAno && (In.Floors >= 15 || In.Height > 45.0)) {
        letters += "d,";
        if (In.Floors >= 15)
            Out.Line(
                "Budova má 15 a více nadzemních podlaží. V tomto případě se jedná o budovu, která má "_cp1250 +
                IntToStr(In.Floors) + " podlaží."_cp1250);
        if (In.Height > 45.0)
            Out.Line("Budova má výšku větší než 45 m. V tomto případě má budova výšku "_cp1250 +
                     Real(In.Height) + " m");
    }
    // Letter e needs the underground answer together with a fire load of at least 15 kg/m2; the
    // MemoNPZ text names the space.
    if (In.A.PodzemiAno && In.Load >= 15.0) {
        letters += "e,";
        Out.Line(
            "Požární úsek se nachází v podzemních prostorách s nahodilým požárním zatížením 15 kg/m2 a "
            "vyšším, "
            "ve kterých se může současně vyskytovat více než 200 osob. V uvedeném případě se jedná o prostor "_cp1250 +
            In.A.MemoNPZ + " kde je nahodilé požární zatižení "_cp1250 + Real(In.Load) + "kg/m2.");
        Out.Empty();
    }
    return letters;
}

// Letters "i," and "j,": circumstances that hinder the firefighters' intervention, under one heading
// written before the first of their lines.
std::string InterventionHazard(const TInputs& In, TJustificationWriter& Out)
{
    // The heading is written only before the first line that goes through write. Blank lines from
    // Out.Empty bypass it, so they never bring out the heading on their own.
    bool headingWritten = false;
    auto write = [&](const std::string& Text) {
        if (!headingWritten) {
            Out.Line("Nejsou zde běžné podmínky pro zásah:"_cp1250);
            headingWritten = true;
        }
        Out.Line(Text);
    };
    const TAnswers& a = In.A;
    const std::string floors = IntToStr(In.Floors);
    const std::string noRoutes = " podlaží a nejsou zde zřízeny chráněné únikové cetsy"_cp1250;
    std::string letters;
    // Letter i reuses the MemoNPZ text and the same 15 kg/m2 threshold as high-hazard letter e.
    if (a.PodzemiObchodAno && In.Load >= 15.0) {
        letters += "i,";
        write("Jedná se o podzemní prostor určený pro poskytování služeb nebo obchod s nahodilým požárním "
              "zatížením 15 kg/m2 a vyšším, ve kterých se může současně vyskytovat 7 a více osob. V tomto "
              "případě "
              "se jedná o prostor "_cp1250 +
              a.MemoNPZ + " s nahodilým požárním zatížením "_cp1250 + Real(In.Load) + "kg/m2.");
        Out.Empty();
    }
    // Set by any paragraph that holds; letter j is added once, however many paragraphs apply.
    bool j = false;
    // A paragraph writes its lines through write, so the heading comes first when needed, followed
    // by one blank line.
    auto paragraph = [&](bool Holds, const std::initializer_list<std::string>& Lines) {
        if (!Holds)
            return;
        j = true;
        for (const std::string& line : Lines)
            write(line);
        Out.Empty();
    };
    paragraph(a.OrientaceAno,
              {"Prostor se nachází v dispozičně složitém a nepřehledném objeku, v němž hrozí, "
               "zejména vzhledem k předpokladu silného zakouření, ztráta orientace osob. "_cp1250});
    paragraph(
        a.OhrozeniPozarnikuAno && !a.VystraznaTabulkaAno,
        {"Jedná se o činnost kde by vstup nebo činnost jednotky požární ochrany bez upozornění na zvláštní "
         "nebezpečí nebo postup hašení znamenal ohrožení zdraví a životů hasičů."_cp1250,
         "Na toto nebezpečí není u vstupu upozorněno."_cp1250});
    paragraph(a.VyskytChemAno,
              {"V prostoru se vyskytují vybrané nebezpečné chemické látky a přípravky."_cp1250});
    paragraph(a.ChemVyrobaAno,
              {"Jedná se o objekt nebo zařízení provozů chemické výroby "_cp1250 + a.ChemProvozMemo + "."});
    // The 7-floor and 4-floor paragraphs are checked separately, so both can apply: 8 floors with
    // no protected routes write both, still with one j.
    paragraph(a.AdminProvozAno && In.Floors >= 7,
              {"Jedná se o objekt nebo zařízení "_cp1250 + a.AdminMemo +
               " který má 7 a více nadzemních podlažích. V tomto případě má "_cp1250 + floors +
               " podlaží."_cp1250});
    paragraph(a.AdminProvozAno && In.Floors >= 4 && !a.chraneneCestyAno,
              {"Jedná se o objekt nebo zařízení "_cp1250 + a.AdminMemo +
               " který má 4 a více nadzemních podlažích. V tomto případě má "_cp1250 + floors + noRoutes});
    const std::string mobility =
        "Stavba je určena pro ubytování osob se sníženou schopností pohybu a orientace, která má  "_cp1250;
    paragraph(
        In.Mobility && In.Floors >= 7,
        {mobility + "7 a více nadzemních podlaží. V tomto případě má "_cp1250 + floors + " podlaží."_cp1250});
    paragraph(In.Mobility && In.Floors >= 4 && !a.chraneneCestyAno,
              {mobility + "4 a více nadzemních podlaží. V tomto případě má "_cp1250 + floors + noRoutes});
    paragraph(
        In.Mobility && In.Lodging && In.Floors >= 7,
        {"Stavba je určena jako ubytovací zařízení, které má  7 a více nadzemních podlaží. V tomto případě má "_cp1250 +
         floors + " podlaží."_cp1250});
    paragraph(
        In.Mobility && In.Lodging && In.Floors >= 4 && !a.chraneneCestyAno,
        {"Stavba je určena jako ubytovací zařízení, kterě má  4 a více nadzemních podlaží. V tomto případě má "_cp1250 +
         floors + noRoutes});
    // The gathering and trade purposes each count towards j here and towards h in IncreasedHazard.
    paragraph(In.Gathering, {"Stavba slouží pro shromažďování většího počtu osob (200 a více lidí)."_cp1250});
    paragraph(In.Trade, {"Stavba slouží pro obchod, prodejní plocha je větší než 2000 m2."_cp1250});
    if (j)
        letters += "j,";
    return letters;
}

// Shared openings of the substance lines; the criteria and BelowThresholds append the
// above-threshold or below-threshold ending.
const char* const SolidSubstancesLine =
    "V prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, extrémně "
    "hořlavé, vysoce hořlavé a hořlavé, v celkovém množství "_cp1250;
const char* const LiquidSubstancesLine =
    "v prostoru se vyskytují nebezpečné látky a přípravky, které jsou klasifikovány jako oxidující, extrémně "
    "hořlavé, vysoce hořlavé a hořlavé, v celkovém množství "_cp1250;
const char* const GasesLine =
    "V prostoru se vyskytují hořlavé nebo hoření podporující plyny v zásobnících, případně v "
    "nádobách (sudech, lahvích nebo kartuších), se součtem vnitřních objemů těchto nádob "_cp1250;
const char* const LiquefiedGasLine =
    "V prostoru se vyskytují nádoby na zkapalněné uhlovodíkové plyny, s celkovým množstvím možných náplní "_cp1250;
const char* const TotalIs = "Celkové množství ="_cp1250;
const char* const Litres = " Litr(ů)"_cp1250;
const char* const Kilograms = " Kilogram(ů)"_cp1250;

// § 4 odst. 2: the criteria of increased fire hazard. Returns the letters that applied.
std::string IncreasedHazard(const TInputs& In, TJustificationWriter& Out)
{
    const TAnswers& a = In.A;
    std::string letters;
    // One letter a covers either amount; both paragraphs are written when both thresholds are
    // reached, for example L 300 and K 1200.
    if (In.L >= 250 || In.K >= 1000) {
        letters += "a,";
        if (In.L >= 250) {
            Out.Line(std::string(LiquidSubstancesLine) +
                     "převyšujícím 250 litrů těchto látek a přípravků v kapalném stavu"_cp1250);
            Out.Empty();
            Out.Rows(a.ListView1, Litr, " L]");
            Out.Empty();
            Out.Line(TotalIs + IntToStr(In.L) + Litres);
        }
        if (In.K >= 1000) {
            Out.Line(std::string(SolidSubstancesLine) +
                     "převyšujícím 1 000 kg těchto látek a přípravků v pevném stavu"_cp1250);
            Out.Rows(a.ListView1, Kilo, " Kg]");
            Out.Empty();
            Out.Line(TotalIs + IntToStr(In.K) + Kilograms);
        }
    }
    Out.Empty(); // closes the first criterion, also when it did not apply
    // G is litres from ListView2 and P is kilograms from ListView3; their rows are listed whatever
    // their unit.
    if (In.G >= 100 || In.P >= 60) {
        letters += "b,";
        if (In.G >= 100) {
            Out.Line(std::string(GasesLine) + "převyšujícím 100 litrů "_cp1250);
            Out.Empty();
            Out.Rows(a.ListView2, {}, " L]");
            Out.Empty();
            Out.Line(TotalIs + IntToStr(In.G) + Litres);
            Out.Empty();
        }
        if (In.P >= 60) {
            Out.Line(std::string(LiquefiedGasLine) + "převyšujícím 60 kg "_cp1250);
            Out.Empty();
            Out.Rows(a.ListView3, {}, " Kg]");
            Out.Empty();
            Out.Line(TotalIs + IntToStr(In.P) + Kilograms);
            Out.Empty();
        }
    }
    // When the dust page is answered no, the counted answers reset VybuchAno to true and UsazAno
    // to false, so letter c comes only from a shown dust page.
    if (a.UsazAno || !a.VybuchAno) {
        letters += "c,";
        if (a.UsazAno) {
            Out.Line(
                "Při výrobě nebo manipulaci se vyskytuje hořlavý prach, který se usazuje v souvislé vrstvě "
                "nejméně 1 mm, po kterém se může šířit požár"_cp1250);
            Out.Empty();
        }
        if (!a.VybuchAno) {
            Out.Line(
                "Při výrobě nebo manipulaci se vyskytují páry hořlavých kapalin v ovzduší nebo v zařízení v "
                "takové míře, že nelze vyloučit vznik výbušné koncentrace "_cp1250);
            Out.Empty();
        }
    }
    // All three conditions must hold together: production space answered yes, at least 3 workers
    // and a fire load of at least 15 kg/m2.
    if (a.VyrobaAno && a.PocetPracovniku >= 3 && In.Load >= 15.0) {
        letters += "d,";
        Out.Line("Ve výrobním provozu je nahodilé požární zatížení 15 kg/m2 a vyšší a pracují zde více jak 3 "
                 "zaměstnanci. V tomto případě se jedná o výrobní provoz "_cp1250 +
                 a.MemoVyroba + " s nahodilým požárním zatížením "_cp1250 + Real(In.Load) +
                 " kg/m2,  a s počtem zaměstnanců "_cp1250 + IntToStr(a.PocetPracovniku) + ".");
        Out.Line(" ");
    }
    // Only the fire load counts here, with no page answer gating it; exactly 120.0 applies.
    if (In.Load >= 120.0) {
        letters += "e,";
        Out.Line(
            "V prostoru se vyskytuje nahodilé požární zatížení 120 kg/m2 a vyšší. V tomto případě se jedná o "
            "prostor "_cp1250 +
            a.MemoNPZ + " s nahodilým požárním zatížením  "_cp1250 + Real(In.Load) + "kg/m2");
        Out.Line(" ");
    }
    if (a.OhenAno) {
        letters += "f,";
        Out.Line("V prostoru se používá otevřený oheň nebo jiné zdroje zapálení v bezprostřední přítomnosti "
                 "hořlavých látek v pevném, kapalném nebo plynném stavu"_cp1250);
        Out.Empty();
    }
    // Works as high-hazard letter d, but with the lower limits of 7 floors or more than 22.5 m.
    if (a.BudovaAno && (In.Floors >= 7 || In.Height > 22.5)) {
        letters += "g,";
        if (In.Floors >= 7) {
            Out.Line(
                "Budova má 7 a více nadzemních podlaží. V tomto případě se jedná o budovu, která má "_cp1250 +
                IntToStr(In.Floors) + " podlaží."_cp1250);
            Out.Empty();
        }
        if (In.Height > 22.5) {
            Out.Line("Budova má výšku větší než 22,5 m. V tomto případě má budova výšku "_cp1250 +
                     Real(In.Height) + " m");
            Out.Empty();
        }
    }
    if (In.Trade || In.Lodging || In.Mobility || In.Gathering) {
        letters += "h,";
        // The lines follow this order (trade, lodging, reduced mobility, gathering), not the order
        // of UcelStavbyAno.
        const std::pair<bool, const char*> purposes[] = {
            {In.Trade, "Je to stavba pro obchod"},
            {In.Lodging, "Je to stavba ubytovacích zařízení"_cp1250},
            {In.Mobility,
             "Je to stavba která je na základě kolaudačního rozhodnutí určena pro osoby se sníženou "
             "schopností pohybu a orientace"_cp1250},
            {In.Gathering, "Je to stavba pro shromažďování většího počtu osob"_cp1250},
        };
        for (const auto& [holds, line] : purposes)
            if (holds) {
                Out.Line(line);
                Out.Empty();
            }
    }
    // Letters i and j join the increased-hazard letters, so they can raise a run to category 2 but
    // never appear with category 3.
    letters += InterventionHazard(In, Out);
    return letters;
}

// Category 1: what is present below the thresholds.
void BelowThresholds(const TInputs& In, TJustificationWriter& Out)
{
    const TAnswers& a = In.A;
    // Each list section is written when HasUnit finds its unit, whatever the amount; this runs
    // only when no higher criterion applied.
    if (a.ListView1.HasUnit(Litr)) {
        Out.Line(std::string(LiquidSubstancesLine) +
                 "menším než 250 litrů těchto látek a přípravků v kapalném stavu"_cp1250);
        Out.Empty();
        Out.Rows(a.ListView1, Litr, " L]");
        Out.Empty();
        Out.Line(TotalIs + IntToStr(In.L) + Litres);
        Out.Empty();
    }
    if (a.ListView1.HasUnit(Kilo)) {
        Out.Line(std::string(SolidSubstancesLine) +
                 "menším než 1 000 kg těchto látek a přípravků v pevném stavu"_cp1250);
        Out.Empty();
        Out.Rows(a.ListView1, Kilo, " Kg]");
        Out.Empty();
        Out.Line(TotalIs + IntToStr(In.K) + Kilograms);
        Out.Empty();
    }
    // ListView2 and ListView3 are listed when they have any row at all, with every row shown.
    if (a.ListView2.Count() > 0) {
        Out.Line(std::string(GasesLine) + "menším než 100 litrů "_cp1250);
        Out.Empty();
        Out.Rows(a.ListView2, {}, " L]");
        Out.Empty();
        Out.Line(TotalIs + IntToStr(In.G) + Litres);
        Out.Empty();
    }
    if (a.ListView3.Count() > 0) {
        Out.Line(std::string(LiquefiedGasLine) + "menším než 60 kg "_cp1250);
        Out.Empty();
        Out.Rows(a.ListView3, {}, " Kg]");
        Out.Empty(2);
    }
}

} // namespace

TClassification ClassifyActivity(const TAnswers& Answers)
{
    const TAnswers counted = Answers.Counted();
    const TInputs in(counted);
    TJustificationWriter out;
    TClassification result;

    // Set independently of the category: 1 when a warning sign is posted, 2 when not; without the
    // firefighter-hazard answer it keeps its default.
    if (counted.OhrozeniPozarnikuAno)
        result.FirefighterHazard = counted.VystraznaTabulkaAno ? 1 : 2;

    const std::string high = HighHazard(in, out);
    if (!high.empty()) {
        // Category 3 keeps the letters with their trailing commas, for example "b,d,".
        result.Category = 3;
        result.Letters = high;
    } else {
        // Called only when no high-hazard criterion applied, so its lines never follow high-hazard
        // lines.
        const std::string increased = IncreasedHazard(in, out);
        if (!increased.empty()) {
            result.Category = 2;
            result.Letters = increased;
        } else {
            result.Category = 1;
            // Category 1's letter carries no comma. Its justification starts with the blank line
            // that IncreasedHazard always writes after its first criterion.
            result.Letters = "a";
            BelowThresholds(in, out);
        }
    }
    // The writer's lines become the justification in the order they were written.
    result.Justification = out.Take();
    return result;
}
