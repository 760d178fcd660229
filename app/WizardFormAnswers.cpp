// The wizard's answers: read from the controls, shown in them page by page, loaded from and saved to
// the stored answers, and the entry rules of the pages.

#include "app/WizardForm.h"

#include "app/AnswersIni.h"
#include "controls/ExSpinEdit.h"
#include "platform/base/IniFile.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Checks the yes button when Yes holds, otherwise the no button; neither button is unchecked
// directly.
void SetAnswer(TRadioButton* Ano, TRadioButton* Ne, bool Yes)
{
    (Yes ? Ano : Ne)->SetChecked(true);
}

int64_t WholeValue(TExSpinEdit* Spin)
{
    // Spin values are doubles, so rounding makes them whole: 2.6 gives 3.
    return Round(Spin->Value());
}

} // namespace

TAnswers TWizardForm::CollectAnswers() const
{
    TAnswers a;
    // The lists are copied from the form's own lists, not read from the list views, so they keep
    // their merged rows and their order.
    a.ListView1 = FSubstances;
    a.ListView2 = FGases;
    a.ListView3 = FContainers;
    a.VAPAno = VAPAno->Checked();
    a.VAPSpin = WholeValue(VAPSpin);
    for (int32_t i = 0; i < RocniProdukceListBox->Items()->Count(); ++i)
        a.RocniProdukceListBox.push_back(RocniProdukceListBox->Items()->Strings(i));
    a.PAPAno = PAPAno->Checked();
    a.VybuchAno = VybuchAno->Checked();
    a.UsazAno = UsazAno->Checked();
    // The fire load and the storeys are narrowed to 32 bits after rounding, while VAPSpin and
    // PocetPracovniku keep 64 bits.
    a.PZSpin = static_cast<int32_t>(WholeValue(PZSpin));
    a.PZspin2 = static_cast<int32_t>(WholeValue(PZspin2));
    a.MemoNPZ = JoinLines(MemoNPZ->Text());
    a.BudovaAno = BudovaAno->Checked();
    a.BudovaPodlazi = static_cast<int32_t>(WholeValue(BudovaPodlazi));
    // The height keeps its fraction: it is the only spin value that is not rounded.
    a.BudovaVyska = BudovaVyska->Value();
    a.VyrobaAno = VyrobaAno->Checked();
    a.PocetPracovniku = WholeValue(PocetPracovniku);
    a.MemoVyroba = JoinLines(MemoVyroba->Text());
    a.PodzemiAno = PodzemiAno->Checked();
    a.TlakovaniAno = TlakovaniAno->Checked();
    a.OhenAno = OhenAno->Checked();
    for (int32_t i = 0; i < 4; ++i)
        a.UcelStavbyAno[i] = UcelStavbyAno[i]->Checked();
    a.PodzemiObchodAno = PodzemiObchodAno->Checked();
    a.OrientaceAno = OrientaceAno->Checked();
    a.OhrozeniPozarnikuAno = OhrozeniPozarnikuAno->Checked();
    a.VystraznaTabulkaAno = VystraznaTabulkaAno->Checked();
    a.VyskytChemAno = VyskytChemAno->Checked();
    a.ChemVyrobaAno = ChemVyrobaAno->Checked();
    a.ChemProvozMemo = JoinLines(ChemProvozMemo->Text());
    a.AdminProvozAno = AdminProvozAno->Checked();
    a.AdminMemo = JoinLines(AdminMemo->Text());
    a.chraneneCestyAno = chraneneCestyAno->Checked();
    a.LastPosition = ActivePageIndex();
    return a;
}

void TWizardForm::ShowAnswersPage(int32_t Index, const TAnswers& Answers)
{
    // Index 18 and any index out of range reach the default case and only refresh the panels.
    switch (Index) {
    case 0:
        // The list is replaced before the view is redrawn with no selection and the totals are
        // worked out again, because both read FSubstances.
        FSubstances = Answers.ListView1;
        ShowSubstanceRows(1, -1);
        UpdateLiquidSolidTotals();
        break;
    case 1:
        // Page 1 holds two lists, and both are replaced before either view is shown again.
        FGases = Answers.ListView2;
        FContainers = Answers.ListView3;
        ShowSubstanceRows(2, -1);
        ShowSubstanceRows(3, -1);
        UpdateGasTotals();
        break;
    case 2:
        SetAnswer(VAPAno, VAPNe, Answers.VAPAno);
        VAPSpin->SetValue(static_cast<double>(Answers.VAPSpin));
        // Clearing first makes the loaded entries replace what the list held instead of adding to
        // it.
        RocniProdukceListBox->Items()->Clear();
        for (const std::string& entry : Answers.RocniProdukceListBox)
            RocniProdukceListBox->Items()->Add(entry);
        break;
    case 3:
        SetAnswer(PAPAno, PAPNe, Answers.PAPAno);
        SetAnswer(VybuchAno, VybuchNe, Answers.VybuchAno);
        SetAnswer(UsazAno, UsazNe, Answers.UsazAno);
        break;
    case 4:
        PZSpin->SetValue(Answers.PZSpin);
        PZspin2->SetValue(Answers.PZspin2);
        MemoNPZ->SetText(Answers.MemoNPZ);
        // The panels are refreshed so they show the values the spins were just given.
        UpdateFireLoadPanels();
        break;
    case 5:
        SetAnswer(BudovaAno, BudovaNe, Answers.BudovaAno);
        BudovaPodlazi->SetValue(Answers.BudovaPodlazi);
        BudovaVyska->SetValue(Answers.BudovaVyska);
        break;
    case 6:
        SetAnswer(PodzemiAno, PodzemiNe, Answers.PodzemiAno);
        break;
    case 7:
        SetAnswer(VyrobaAno, VyrobaNe, Answers.VyrobaAno);
        PocetPracovniku->SetValue(static_cast<double>(Answers.PocetPracovniku));
        MemoVyroba->SetText(Answers.MemoVyroba);
        break;
    case 8:
        SetAnswer(TlakovaniAno, TlakovaniNe, Answers.TlakovaniAno);
        break;
    case 9:
        SetAnswer(OhenAno, OhenNe, Answers.OhenAno);
        break;
    case 10:
        for (int32_t i = 0; i < 4; ++i)
            SetAnswer(UcelStavbyAno[i], UcelStavbyNe[i], Answers.UcelStavbyAno[i]);
        break;
    case 11:
        SetAnswer(PodzemiObchodAno, PodzemiObchodNe, Answers.PodzemiObchodAno);
        break;
    case 12:
        SetAnswer(OrientaceAno, OrientaceNe, Answers.OrientaceAno);
        break;
    case 13:
        SetAnswer(OhrozeniPozarnikuAno, OhrozeniPozarnikuNe, Answers.OhrozeniPozarnikuAno);
        SetAnswer(VystraznaTabulkaAno, VystraznaTabulkaNe, Answers.VystraznaTabulkaAno);
        break;
    case 14:
        SetAnswer(VyskytChemAno, VyskytChemNe, Answers.VyskytChemAno);
        break;
    case 15:
        SetAnswer(ChemVyrobaAno, ChemVyrobaNe, Answers.ChemVyrobaAno);
        ChemProvozMemo->SetText(Answers.ChemProvozMemo);
        break;
    case 16:
        SetAnswer(AdminProvozAno, AdminProvozNe, Answers.AdminProvozAno);
        AdminMemo->SetText(Answers.AdminMemo);
        break;
    case 17:
        SetAnswer(chraneneCestyAno, ChraneneCestyNe, Answers.chraneneCestyAno);
        break;
    default:
        break;
    }
    // The panels follow the answers just set: when page 5 loads a yes, BudovaPanel is shown.
    UpdateAnswerPanels();
}

void TWizardForm::LoadWizardPage(TCustomIniFile& Store, int32_t Index)
{
    // What the section does not say keeps what the page shows now.
    TAnswers answers = CollectAnswers();
    ReadAnswersPage(Store, Index, answers);
    // Only this page's part of the collected answers goes back into the controls, so the other
    // pages stay as they were.
    ShowAnswersPage(Index, answers);
}

void TWizardForm::SaveWizardPage(TCustomIniFile& Store, int32_t Index)
{
    // The whole set of answers is collected for each page, and WriteAnswersPage writes that page's
    // section.
    WriteAnswersPage(Store, Index, CollectAnswers());
}

// ----- Entry rules -----

void ForceAnswerNo(TRadioButton* Ano, TRadioButton* Ne, bool Forced)
{
    // A forced answer checks no but never checks yes again; lifting the force only enables yes,
    // and no stays checked until the user changes it.
    if (Forced)
        Ne->SetChecked(true);
    Ano->SetEnabled(!Forced);
}

void TWizardForm::ApplyPageRules(int32_t PageTag)
{
    // The rules read answers from earlier pages: there are substances when either substance page
    // has yes.
    const bool substances = LatkyPKAno->Checked() || LatkyPSAno->Checked();
    const bool building = BudovaAno->Checked();
    const bool production = VyrobaAno->Checked();
    bool anyPurpose = false;
    for (TRadioButton* purpose : UcelStavbyAno)
        anyPurpose = anyPurpose || purpose->Checked();
    switch (PageTag) {
    case 2:
        // Filling is possible only with substances: when neither substance page has yes, the
        // answer is forced to no, and the name combo and production list are filled again.
        ForceAnswerNo(VAPAno, VAPNe, !substances);
        FillSubstanceNameCombo(PlneniCombobox);
        FilterProductionList();
        break;
    case 7:
        // The underground question's rule runs when the production page before it is reached.
        ForceAnswerNo(PodzemiAno, PodzemiNe, building);
        break;
    case 8:
        // Pressurising stays open only with both substances and a production space; substances yes
        // with production no forces no.
        ForceAnswerNo(TlakovaniAno, TlakovaniNe, !(substances && production));
        break;
    case 9:
        ForceAnswerNo(OhenAno, OhenNe, !substances);
        break;
    case 10:
        for (int32_t i = 0; i < 4; ++i)
            ForceAnswerNo(UcelStavbyAno[i], UcelStavbyNe[i], production);
        break;
    case 11:
        ForceAnswerNo(PodzemiObchodAno, PodzemiObchodNe, building || production);
        break;
    case 12:
        // Orientation is forced to no by a building, a production space or any purpose answered
        // yes.
        ForceAnswerNo(OrientaceAno, OrientaceNe, building || production || anyPurpose);
        break;
    case 14:
        ForceAnswerNo(VyskytChemAno, VyskytChemNe, !substances);
        // The table button follows the yes button's enabled state, so no choice can be made while
        // no is forced.
        BitBtn2->SetEnabled(VyskytChemAno->Enabled());
        break;
    case 15:
        ForceAnswerNo(ChemVyrobaAno, ChemVyrobaNe, !production);
        BitBtn1->SetEnabled(ChemVyrobaAno->Enabled());
        break;
    case 16:
        // No is forced only when there is no production space and the purpose at index 1 is yes.
        ForceAnswerNo(AdminProvozAno, AdminProvozNe, !production && UcelStavbyAno[1]->Checked());
        BitBtn9->SetEnabled(AdminProvozAno->Enabled());
        break;
    default:
        break;
    }
    UpdateAnswerPanels();
}
