/*
 * Maps TAnswers to and from an INI store, one section per answered page, with every value stored
 * as a string. ReadAnswersPage and WriteAnswersPage switch on the page index, so the order of
 * SectionNames must match their cases. ReadAnswers and WriteAnswers walk every page index, and the
 * stream functions wrap them around an in-memory TMemIniCrypt. Reading sets only the fields the
 * store speaks of, so the target's earlier values show through wherever a section or key is
 * missing.
 */
#include "app/AnswersIni.h"

#include <algorithm>

#include "app/MemIniCrypt.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"

namespace {

// Name given to a stored row whose Nazev key is missing.
const std::string UnknownSubstance = "Neznámá látka"_cp1250;

// The sections of the answered pages, by index.
const char* const SectionNames[AnsweredPageCount] = {"Latky",
                                                     "LatkyPlyn1",
                                                     "VaP",
                                                     "PaP",
                                                     "PozZatizeni",
                                                     "Budova",
                                                     "Podzemi",
                                                     "Vyroba",
                                                     "Tlakovani",
                                                     "Ohen",
                                                     "UcelStavby",
                                                     "PodzemiObchod",
                                                     "Strata orientace",
                                                     "Ohrozeni Pozarniku",
                                                     "Vyskyt Vybranych Chemikalii",
                                                     "Chemicka Vyroba",
                                                     "Administrativa",
                                                     "UnikCesty"};
// Page 1 keeps its second list, ListView3, in this extra section, which is read and written
// together with LatkyPlyn1.
const char* const GasContainersSection = "LatkyPlyn2";

// Builds a numbered key: Numbered("Nazev", 3) gives "Nazev3".
std::string Numbered(const char* Stem, int64_t Number)
{
    return Stem + IntToStr(Number);
}

// A stored count of numbered keys, held to the keys the section has: a damaged count cannot make the
// reader walk through millions of missing keys.
int64_t CountOfEntries(TCustomIniFile& Store, const std::string& Section, int64_t Count)
{
    TStringList keys;
    Store.ReadSection(Section, keys);
    // The key count includes the section's other keys, such as Exist, so it is an upper bound
    // rather than an exact row count. A stored 1000000 with 7 keys present reads as 7, and a
    // negative count reads as 0.
    return std::clamp<int64_t>(Count, 0, keys.Count());
}

// ----- Reading -----

int64_t ReadWhole(TCustomIniFile& Store, const std::string& Section, const std::string& Key, int64_t Default)
{
    // A missing key and an empty value both give Default, as does text the conversion rejects.
    const std::string text = Store.ReadString(Section, Key, "");
    try {
        // As the store's own ReadInteger: "0x"/"0X" (and "$") introduce hexadecimal digits.
        return text.empty() ? Default : StrToInt64(text, true);
    } catch (const EConvertError&) {
        return Default;
    }
}

int32_t ReadLimited(TCustomIniFile& Store, const std::string& Section, const std::string& Key,
                    int32_t Default, int32_t Max)
{
    // The value is read as 64 bits and clamped before narrowing, so "500" for Weight becomes 300
    // and "-3" becomes 0, with no overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(ReadWhole(Store, Section, Key, Default), 0, Max));
}

bool ReadFlag(TCustomIniFile& Store, const std::string& Section, const std::string& Key)
{
    // Any nonzero whole number is true; text that is not a number falls back to 0 and so reads
    // false.
    return ReadWhole(Store, Section, Key, 0) != 0;
}

// The height as its field shows it: one decimal.
double ReadHeight(TCustomIniFile& Store, const std::string& Section, const std::string& Key)
{
    double value = 0;
    // Text that is not a real number reads as 0.
    if (!TryStrToFloat(Store.ReadString(Section, Key, ""), value))
        return 0;
    // Formatting to one fixed decimal and parsing back rounds the value; for example, 12.34
    // becomes 12.3.
    return StrToFloat(FloatToStrF(value, ffFixed, 15, 1));
}

void ReadRows(TCustomIniFile& Store, const std::string& Section, TSubstanceList& List)
{
    const int64_t count = CountOfEntries(Store, Section, ReadWhole(Store, Section, "MnozstviLatek", 0));
    for (int64_t i = 1; i <= count; ++i) {
        // A row with missing keys takes the defaults: the unknown name, amount 0 and UnknownUnit.
        const std::string name = Store.ReadString(Section, Numbered("Nazev", i), UnknownSubstance);
        const int64_t amount = ReadWhole(Store, Section, Numbered("Mnozstvi", i), 0);
        const std::string unit = Store.ReadString(Section, Numbered("Jednotka", i), UnknownUnit);
        try {
            // Rows are added through AddSubstanceAmount rather than appended, so the list's
            // merging applies to each stored row.
            List.AddSubstanceAmount(name, amount, unit);
        } catch (const EConvertError&) {
            // A sum beyond 64 bits keeps the row as it was.
        }
    }
}

// ----- Writing -----

void WriteText(TCustomIniFile& Store, const std::string& Section, const std::string& Key,
               const std::string& Value)
{
    // Joining lines keeps every value on one INI line, since a raw line break would end the value.
    Store.WriteString(Section, Key, JoinLines(Value));
}

void WriteWhole(TCustomIniFile& Store, const std::string& Section, const std::string& Key, int64_t Value)
{
    Store.WriteString(Section, Key, IntToStr(Value));
}

void WriteFlag(TCustomIniFile& Store, const std::string& Section, const std::string& Key, bool Value)
{
    Store.WriteString(Section, Key, Value ? "1" : "0");
}

void WriteRows(TCustomIniFile& Store, const std::string& Section, const TSubstanceList& List)
{
    // The count is written first and rows are numbered from 1, matching the loop in ReadRows.
    WriteWhole(Store, Section, "MnozstviLatek", List.Count());
    for (int32_t i = 0; i < List.Count(); ++i) {
        const TSubstanceRow& row = List[i];
        WriteText(Store, Section, Numbered("Nazev", i + 1), row.Name);
        WriteWhole(Store, Section, Numbered("Mnozstvi", i + 1), row.Amount);
        WriteText(Store, Section, Numbered("Jednotka", i + 1), row.Unit);
    }
}

void CheckIndex(int32_t Index)
{
    // Valid indices are 0 to 18. Index 18 passes the check but has no section, so the callers
    // return before touching the store.
    if (Index < 0 || Index >= WizardPageCount)
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
}

} // namespace

void ReadAnswersPage(TCustomIniFile& Store, int32_t Index, TAnswers& Answers)
{
    CheckIndex(Index);
    if (Index >= AnsweredPageCount)
        return;
    const std::string section = SectionNames[Index];
    // Exist is read for every page, even for pages 4 and 10, whose cases ignore it.
    const bool exist = ReadFlag(Store, section, "Exist");
    switch (Index) {
    case 0:
        // With Exist false nothing is read, so the list keeps whatever rows it already had.
        if (exist)
            ReadRows(Store, section, Answers.ListView1);
        break;
    case 1:
        if (exist) {
            ReadRows(Store, section, Answers.ListView2);
            ReadRows(Store, GasContainersSection, Answers.ListView3);
        }
        break;
    case 2:
        if (exist) {
            Answers.VAPAno = true;
            // A stored annual production is clamped to 0..MaxAnnualProduction; for example,
            // 200000000 becomes 100000000.
            Answers.VAPSpin =
                std::clamp<int64_t>(ReadWhole(Store, section, "Mnozstvi", 0), 0, MaxAnnualProduction);
            const int64_t count = CountOfEntries(Store, section, ReadWhole(Store, section, "Count", 0));
            for (int64_t i = 1; i <= count; ++i)
                if (std::string entry = Store.ReadString(section, Numbered("Latka", i), ""); !entry.empty())
                    InsertSortedText(Answers.RocniProdukceListBox, entry);
        }
        break;
    case 3:
        if (exist) {
            Answers.PAPAno = true;
            Answers.VybuchAno = ReadFlag(Store, section, "VybKoncentrace");
            Answers.UsazAno = ReadFlag(Store, section, "UsazViceNez1mm");
        }
        break;
    case 4:
        // The fire load has no Exist gate: its keys are always read, each clamped to its field's
        // range.
        Answers.PZSpin = ReadLimited(Store, section, "Weight", 0, MaxFireLoadWhole);
        Answers.PZspin2 = ReadLimited(Store, section, "rest", 0, MaxFireLoadHundredths);
        Answers.MemoNPZ = Store.ReadString(section, "PopisNPZ", "");
        break;
    case 5:
        if (exist) {
            Answers.BudovaAno = true;
            Answers.BudovaVyska = ReadHeight(Store, section, "Vyska");
            // A missing Podlazi gives 1, but a stored 0 stays 0, since the clamp's lower bound is
            // 0.
            Answers.BudovaPodlazi = ReadLimited(Store, section, "Podlazi", 1, MaxFloors);
        }
        break;
    case 6:
        // Or-ing with the current value lets Exist set the flag but never clear it; the other
        // single-question pages read the same way.
        Answers.PodzemiAno = Answers.PodzemiAno || exist;
        break;
    case 7:
        if (exist) {
            Answers.VyrobaAno = true;
            // The worker count is taken as stored, with default 1 and no clamp.
            Answers.PocetPracovniku = ReadWhole(Store, section, "Pracovniku", 1);
            Answers.MemoVyroba = Store.ReadString(section, "PopisVP", "");
        }
        break;
    case 8:
        Answers.TlakovaniAno = Answers.TlakovaniAno || exist;
        break;
    case 9:
        Answers.OhenAno = Answers.OhenAno || exist;
        break;
    case 10:
        for (int32_t i = 0; i < 4; ++i)
            if (ReadFlag(Store, section, Numbered("UcelStavby", i + 1)))
                Answers.UcelStavbyAno[i] = true;
        break;
    case 11:
        Answers.PodzemiObchodAno = Answers.PodzemiObchodAno || exist;
        break;
    case 12:
        Answers.OrientaceAno = Answers.OrientaceAno || exist;
        break;
    case 13:
        // Exist says that no warning sign is posted.
        if (exist)
            Answers.VystraznaTabulkaAno = false;
        // OhrExist is read regardless of Exist; both keys of this page can only move their flags
        // away from the start values.
        if (ReadFlag(Store, section, "OhrExist"))
            Answers.OhrozeniPozarnikuAno = true;
        break;
    case 14:
        Answers.VyskytChemAno = Answers.VyskytChemAno || exist;
        break;
    case 15:
        if (exist) {
            Answers.ChemVyrobaAno = true;
            Answers.ChemProvozMemo = Store.ReadString(section, "PopisChemProv", "");
        }
        break;
    case 16:
        if (exist) {
            Answers.AdminProvozAno = true;
            Answers.AdminMemo = Store.ReadString(section, "PopisAdmin", "");
        }
        break;
    case 17:
        Answers.chraneneCestyAno = Answers.chraneneCestyAno || exist;
        break;
    default:
        break;
    }
}

void WriteAnswersPage(TCustomIniFile& Store, int32_t Index, const TAnswers& Answers)
{
    CheckIndex(Index);
    if (Index >= AnsweredPageCount)
        return;
    const std::string section = SectionNames[Index];
    // Writes Exist and returns the value, so a case can write its detail keys only when the page's
    // answer is yes.
    auto exist = [&](bool Value) {
        WriteFlag(Store, section, "Exist", Value);
        return Value;
    };
    switch (Index) {
    case 0:
        // Exist follows the litre and kilogram totals, not the row count: rows that give no
        // positive total in either unit write Exist 0 and are not written.
        if (exist(Answers.LatkyPKAno()))
            WriteRows(Store, section, Answers.ListView1);
        break;
    case 1:
        if (exist(Answers.LatkyPSAno())) {
            WriteRows(Store, section, Answers.ListView2);
            // ListView3 is written to its own section only when page 1 exists, the same condition
            // under which it is read back.
            WriteRows(Store, GasContainersSection, Answers.ListView3);
        }
        break;
    case 2:
        if (exist(Answers.VAPAno)) {
            WriteWhole(Store, section, "Mnozstvi", Answers.VAPSpin);
            WriteWhole(Store, section, "Count", static_cast<int64_t>(Answers.RocniProdukceListBox.size()));
            for (size_t i = 0; i < Answers.RocniProdukceListBox.size(); ++i)
                WriteText(Store, section, Numbered("Latka", static_cast<int64_t>(i + 1)),
                          Answers.RocniProdukceListBox[i]);
        }
        break;
    case 3:
        if (exist(Answers.PAPAno)) {
            WriteFlag(Store, section, "VybKoncentrace", Answers.VybuchAno);
            WriteFlag(Store, section, "UsazViceNez1mm", Answers.UsazAno);
        }
        break;
    case 4:
        // No Exist key is written for the fire load; reading ignores it for this page.
        WriteWhole(Store, section, "Weight", Answers.PZSpin);
        WriteWhole(Store, section, "rest", Answers.PZspin2);
        WriteText(Store, section, "PopisNPZ", Answers.MemoNPZ);
        break;
    case 5:
        if (exist(Answers.BudovaAno)) {
            // The height is written with FloatToStr's full precision; reading it back rounds to
            // one decimal.
            Store.WriteString(section, "Vyska", FloatToStr(Answers.BudovaVyska));
            WriteWhole(Store, section, "Podlazi", Answers.BudovaPodlazi);
        }
        break;
    case 6:
        exist(Answers.PodzemiAno);
        break;
    case 7:
        if (exist(Answers.VyrobaAno)) {
            WriteWhole(Store, section, "Pracovniku", Answers.PocetPracovniku);
            WriteText(Store, section, "PopisVP", Answers.MemoVyroba);
        }
        break;
    case 8:
        exist(Answers.TlakovaniAno);
        break;
    case 9:
        exist(Answers.OhenAno);
        break;
    case 10:
        // This page writes no Exist key either; the four flags are always written.
        for (int32_t i = 0; i < 4; ++i)
            WriteFlag(Store, section, Numbered("UcelStavby", i + 1), Answers.UcelStavbyAno[i]);
        break;
    case 11:
        exist(Answers.PodzemiObchodAno);
        break;
    case 12:
        exist(Answers.OrientaceAno);
        break;
    case 13:
        // Exist holds the inverse of the warning-sign answer, mirroring the read.
        exist(!Answers.VystraznaTabulkaAno);
        WriteFlag(Store, section, "OhrExist", Answers.OhrozeniPozarnikuAno);
        break;
    case 14:
        exist(Answers.VyskytChemAno);
        break;
    case 15:
        if (exist(Answers.ChemVyrobaAno))
            WriteText(Store, section, "PopisChemProv", Answers.ChemProvozMemo);
        break;
    case 16:
        if (exist(Answers.AdminProvozAno))
            WriteText(Store, section, "PopisAdmin", Answers.AdminMemo);
        break;
    case 17:
        exist(Answers.chraneneCestyAno);
        break;
    default:
        break;
    }
}

TAnswers ReadAnswers(TCustomIniFile& Store)
{
    TAnswers answers;
    // Reading starts from a fresh TAnswers, so every field the store leaves out reads as its
    // page's start value; index 18 is passed in and skipped.
    for (int32_t index = 0; index < WizardPageCount; ++index)
        ReadAnswersPage(Store, index, answers);
    return answers;
}

void WriteAnswers(TCustomIniFile& Store, const TAnswers& Answers)
{
    WriteWhole(Store, "Pages", "LastPosition", Answers.LastPosition);
    for (int32_t index = 0; index < WizardPageCount; ++index)
        WriteAnswersPage(Store, index, Answers);
}

TAnswers ReadAnswersFromStream(TStream& Stream)
{
    // No file: a stray scratch file is never read into the answers.
    TMemIniCrypt store("", "");
    store.LoadFromStream(Stream);
    return ReadAnswers(store);
}

void WriteAnswersToStream(TStream& Stream, const TAnswers& Answers)
{
    TMemIniCrypt store("", "");
    WriteAnswers(store, Answers);
    // Truncating before writing leaves no tail of an older, longer text after the new one.
    Stream.SetSize(0);
    Stream.SetPosition(0);
    store.SaveToStream(Stream);
}
