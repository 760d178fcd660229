#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/SubstanceList.h"

// Limits of the wizard's number fields; the stored answers are read into the same limits, so that an
// unshown run sees what the fields would show.
inline constexpr int64_t MaxAnnualProduction = 100000000; // VAPSpin, tonnes per year
inline constexpr int32_t MaxFireLoadWhole = 300;          // PZSpin, kg/m2
inline constexpr int32_t MaxFireLoadHundredths = 99;      // PZspin2
inline constexpr int32_t MaxFloors = 300;                 // BudovaPodlazi

// The answers of one evaluation, one field per answer control of the wizard (named after it), without
// a window: the wizard fills it from its controls and shows it in them, the stored answers
// (WizardAnswers) are read into it and written from it, and the classification reads it.
//
// The values a fresh TAnswers holds are the ones every page starts with. Memo texts are held on one
// line (see JoinLines), as they are stored.
struct TAnswers {
    // 'LATKY P/K': hazardous substances in solid or liquid state.
    TSubstanceList ListView1{true};
    // 'LATKY P/S': gases in containers and liquefied hydrocarbon gas containers (in order of adding).
    TSubstanceList ListView2{true};
    TSubstanceList ListView3{false};
    // 'Výroba,plnění NL': production or filling of flammable liquids or gases.
    bool VAPAno = false;
    int64_t VAPSpin = 0;
    std::vector<std::string> RocniProdukceListBox; // in the sorted list box's order
    // 'Prach a páry': dust or vapours; whether an explosive concentration can be excluded and whether
    // dust settles in a layer of at least 1 mm.
    bool PAPAno = false;
    bool VybuchAno = true;
    bool UsazAno = false;
    // 'Požární zatížení': the fire load in kg/m2 as its whole part and hundredths, and its activity.
    int32_t PZSpin = 0;
    int32_t PZspin2 = 0;
    std::string MemoNPZ;
    // 'Výška, podlaží'.
    bool BudovaAno = false;
    int32_t BudovaPodlazi = 1;
    double BudovaVyska = 0;
    // 'výrobní prostor'.
    bool VyrobaAno = false;
    int64_t PocetPracovniku = 1;
    std::string MemoVyroba;
    // The one-question pages.
    bool PodzemiAno = false;
    bool TlakovaniAno = false;
    bool OhenAno = false;
    // 'účel stavby': gathering, trade, accommodation, reduced mobility (UcelStavby1Ano..UcelStavby4Ano).
    std::array<bool, 4> UcelStavbyAno{};
    bool PodzemiObchodAno = false;
    bool OrientaceAno = false;
    // 'ohrožení požarníků' and whether a warning sign is posted.
    bool OhrozeniPozarnikuAno = false;
    bool VystraznaTabulkaAno = true;
    bool VyskytChemAno = false;
    bool ChemVyrobaAno = false;
    std::string ChemProvozMemo;
    bool AdminProvozAno = false;
    std::string AdminMemo;
    bool chraneneCestyAno = false;
    // The page active at the end of the run.
    int32_t LastPosition = 0;

    // The totals the panels show and their tags hold: litres and kilograms of ListView1 (L, K), litres
    // of ListView2 (G) and kilograms of ListView3 (P).
    int64_t LitrCount() const { return ListView1.SumAmountsByUnit(LitrUnit); }
    int64_t KiloCount() const { return ListView1.SumAmountsByUnit(KiloUnit); }
    int64_t LitrCount2() const { return ListView2.SumAmountsByUnit(LitrUnit); }
    int64_t KiloCount2() const { return ListView3.SumAmountsByUnit(KiloUnit); }
    // The answers the totals drive: LatkyPKAno and LatkyPSAno.
    bool LatkyPKAno() const { return LitrCount() > 0 || KiloCount() > 0; }
    bool LatkyPSAno() const { return LitrCount2() > 0 || KiloCount2() > 0; }
    // Substances present: either of the two.
    bool SubstancesPresent() const { return LatkyPKAno() || LatkyPSAno(); }
    // The fire load in kg/m2: the whole part and the hundredths.
    double FireLoad() const { return PZSpin + PZspin2 / 100.0; }

    // The answers as the classification counts them: an answer on a panel that its page's answer
    // hides reads as the value the page starts with, so that a shown run and an unshown rerun of the
    // same stored answers come to the same result.
    TAnswers Counted() const;

    bool operator==(const TAnswers&) const = default;
};

// A memo's text on one line: every CR LF, CR or LF becomes one blank.
std::string JoinLines(std::string_view Text);
