/*
 * Builds one TAnswers for the INI and answer tests, giving the fields a non-start value so that
 * round trips through the stream reader and writer can check them. Names with diacritics use the
 * _cp1250 literal so their bytes match the written text.
 */
#pragma once

#include "app/Answers.h"
#include "platform/base/Cp1250Literal.h"

// Answers that differ from the start values on every page.
inline TAnswers AnswersOnEveryPage()
{
    TAnswers a;
    a.ListView1.AddSubstanceAmount("Aceton", 300, LitrUnit);
    // Two rows on the first list make the writer emit MnozstviLatek=2.
    a.ListView1.AddSubstanceAmount("Síra"_cp1250, 1500, KiloUnit);
    a.ListView2.AddSubstanceAmount("Propan", 120, LitrUnit);
    a.ListView3.AddSubstanceAmount("LPG", 70, KiloUnit);
    a.ListView3.AddSubstanceAmount("Butan", 10, KiloUnit);
    a.VAPAno = true;
    a.VAPSpin = 6000;
    a.RocniProdukceListBox = {"Aceton", "Propan"};
    a.PAPAno = true;
    // VybuchAno false and UsazAno true are the reverse of the page's start values (true, false).
    a.VybuchAno = false;
    a.UsazAno = true;
    a.PZSpin = 15;
    a.PZspin2 = 70;
    a.MemoNPZ = "Sklad barev";
    a.BudovaAno = true;
    a.BudovaPodlazi = 8;
    a.BudovaVyska = 22.5;
    a.VyrobaAno = true;
    a.PocetPracovniku = 12;
    a.MemoVyroba = "Lakovna";
    a.PodzemiAno = true;
    a.TlakovaniAno = true;
    a.OhenAno = true;
    a.UcelStavbyAno = {true, false, true, false};
    a.PodzemiObchodAno = true;
    a.OrientaceAno = true;
    a.OhrozeniPozarnikuAno = true;
    a.VystraznaTabulkaAno = false;
    a.VyskytChemAno = true;
    a.ChemVyrobaAno = true;
    a.ChemProvozMemo = "Rafinerie";
    a.AdminProvozAno = true;
    a.AdminMemo = "Škola"_cp1250;
    a.chraneneCestyAno = true;
    // LastPosition is written but not read back, so round-trip tests zero it before comparing.
    a.LastPosition = 18;
    return a;
}
