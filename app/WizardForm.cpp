/*
 * Builds the evaluation wizard window and runs its page navigation, its help and glossary buttons,
 * the fire-load panels and the table buttons that fill activity answers. The page control's tabs
 * are hidden, so pages change only through ShowPage and the Prev and Next handlers. Each of these
 * sets the buttons' enabled states first and then calls UpdateNavigation, which reads NextButton's
 * state to decide whether the closing button finishes or stops. Reference windows come from
 * WizardReferences(), which may be null, and each handler that uses it checks for null and does
 * nothing then. Window messages go to the modal-form hook first, then to the form.
 */
#include "app/WizardForm.h"

#include <utility>

#include "app/MessageDialog.h"
#include "app/Startup.h"
#include "app/WizardServices.h"
#include "controls/ExSpinEdit.h"
#include "controls/ProgressCyl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/StdCtrls.h"

namespace {

const std::string CloseCaption = "Zavřít"_cp1250;
const std::string FinishCaption = "Dokončit"_cp1250;

} // namespace

TWizardForm::TWizardForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("WizardForm");
    SetCaption("Průvodce Ferundo"_cp1250);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(TSize{680, 500});
    BuildFrame();
    BuildPages();
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // The update calls read the spin edits, radio buttons and panels the two builders create, so
    // they must come after them.
    UpdateLiquidSolidTotals();
    UpdateGasTotals();
    UpdateFireLoadPanels();
    UpdateAnswerPanels();
    // The progress runs from 0 to the last page index, because UpdateNavigation sets its position
    // to the active index; with 19 pages the maximum is 18.
    ProgressCyl1->SetMax(PageControl3->PageCount() - 1);
    HideAllTabs(PageControl3);
    // Without its tabs the page control cannot show that it has the focus: the keys go straight to the
    // page's fields, which come before the buttons.
    PageControl3->SetTabStop(false);
    PageControl3->SetTabOrder(0);
    // The run starts on the first page, with Prev disabled and the closing button in its stop
    // role.
    ShowPage(0);
}

TWizardForm::~TWizardForm()
{
    BeforeDestruction();
}

// ----- Navigation -----

int32_t TWizardForm::ActivePageIndex() const
{
    return PageControl3->ActivePageIndex();
}

int32_t TWizardForm::PageTag(int32_t Index) const
{
    // Pages is indexed like PageControl3's pages, and at() throws std::out_of_range outside it; a
    // negative index becomes a huge size_t and throws too.
    return Pages.at(static_cast<size_t>(Index))->Tag();
}

// The result is whether a further previous page remains, and the caller uses it as Prev's enabled
// state: from 2 it moves to 1 and returns true, from 1 it moves to 0 and returns false, and at 0
// nothing moves.
bool GoToPreviousPage(TPageControl* PageControl, int32_t CurrentIndex)
{
    if (CurrentIndex <= 0)
        return false;
    PageControl->SetActivePageIndex(CurrentIndex - 1);
    return CurrentIndex - 1 != 0;
}

// Mirrors GoToPreviousPage towards the end: with the last index 18, from 16 it moves to 17 and
// returns true, from 17 it moves to 18 and returns false, and at 18 nothing moves.
bool GoToNextPage(TPageControl* PageControl, int32_t CurrentIndex)
{
    const int32_t last = PageControl->PageCount() - 1;
    if (CurrentIndex >= last)
        return false;
    PageControl->SetActivePageIndex(CurrentIndex + 1);
    return CurrentIndex + 1 != last;
}

void TWizardForm::UpdateNavigation()
{
    // Being on the last page is read from NextButton, so every caller must set NextButton's
    // enabled state before calling.
    const bool last = !NextButton->Enabled();
    KonecButton->SetCaption(last ? FinishCaption : CloseCaption);
    // Enter goes on (or finishes on the last page); Escape asks to stop while the button closes.
    NextButton->SetDefault(!last);
    KonecButton->SetDefault(last);
    KonecButton->SetCancel(!last);
    ProgressCyl1->SetPosition(ActivePageIndex());
    // A page help that is open follows the wizard and shows the help for the new page's tag.
    if (TWizardReferences* references = WizardReferences(); references && references->PageHelpShown())
        references->ShowPageHelp(PageTag(ActivePageIndex()));
}

void TWizardForm::ShowPage(int32_t Index)
{
    PageControl3->SetActivePageIndex(Index);
    PrevButton->SetEnabled(Index > 0);
    NextButton->SetEnabled(Index < PageControl3->PageCount() - 1);
    UpdateNavigation();
}

void TWizardForm::NextButtonClick(TObject* Sender)
{
    PrevButton->SetEnabled(true);
    NextButton->SetEnabled(GoToNextPage(PageControl3, ActivePageIndex()));
    UpdateNavigation();
    // The entry rules run after the move, for the tag of the page now shown; going back applies
    // none.
    ApplyPageRules(PageTag(ActivePageIndex()));
}

void TWizardForm::PrevButtonClick(TObject* Sender)
{
    NextButton->SetEnabled(true);
    PrevButton->SetEnabled(GoToPreviousPage(PageControl3, ActivePageIndex()));
    UpdateNavigation();
}

void TWizardForm::KonecButtonClick(TObject* Sender)
{
    // On the last page the button ends the modal run with mrOk, which RunWizard treats as finished
    // and then classifies.
    if (KonecButton->Caption() == FinishCaption) {
        SetModalResult(mrOk);
        return;
    }
    // Named first: clang 14 crashes on a converted literal inside a comparison.
    const char* const Question = "Přejete si přerušit hodnocení"_cp1250;
    // On any other page the user is asked first: only yes cancels the run, and no leaves the
    // wizard on the same page.
    if (ShowMessageDialog(Question, mkConfirmation, TMsgDlgButtons{mbYes, mbNo}, 350) == mrYes)
        SetModalResult(mrCancel);
}

void TWizardForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    // However the window closes, an open page help and the glossary are closed with it.
    if (TWizardReferences* references = WizardReferences()) {
        if (references->PageHelpShown())
            references->ClosePageHelp();
        references->CloseGlossary();
    }
}

void TWizardForm::HelpButtonClick(TObject* Sender)
{
    TWizardReferences* references = WizardReferences();
    if (!references)
        return;
    // The help button toggles: it closes an open page help, or opens the help for the active
    // page's tag.
    if (references->PageHelpShown())
        references->ClosePageHelp();
    else
        references->OpenPageHelp(PageTag(ActivePageIndex()));
}

void TWizardForm::BitBtn4Click(TObject* Sender)
{
    if (TWizardReferences* references = WizardReferences())
        references->ShowGlossary("");
}

void TWizardForm::DefinitionDblClick(TObject* Sender)
{
    auto* list = dynamic_cast<TListBox*>(Sender);
    TWizardReferences* references = WizardReferences();
    // Only a double click on a list box with a selected item looks up its text; other senders, or
    // no selection, do nothing.
    if (list && references && list->ItemIndex() >= 0)
        references->ShowGlossary(list->Items()->Strings(list->ItemIndex()));
}

// ----- Fire load and the table buttons -----

void TWizardForm::UpdateFireLoadPanels()
{
    const int64_t whole = Round(PZSpin->Value());
    const int64_t hundredths = Round(PZspin2->Value());
    // The two spins hold whole units and hundredths and are shown as one decimal: 15 and 7 give
    // "15," and "07".
    PZPanel->SetCaption(IntToStr(whole) + ",");
    PZPanel2->SetCaption((hundredths < 10 ? "0" : "") + IntToStr(hundredths));
}

void TWizardForm::BitBtn3Click(TObject* Sender)
{
    TWizardReferences* references = WizardReferences();
    if (!references)
        return;
    std::string description;
    const double value =
        references->ChooseFireLoad(description, false, "Tabulka nahodilého požárního zatížení"_cp1250, 0);
    // A negative value means the table was closed without a choice, and the fire load stays as it
    // was.
    if (value < 0)
        return;
    // The table hands hundredths: 15.7 is 15 and 70, never 69.
    const int64_t hundredths = Round(value * 100.0);
    // The value is at least 0 here, so division and remainder split the hundredths without any
    // sign handling.
    PZSpin->SetValue(static_cast<double>(hundredths / 100));
    PZspin2->SetValue(static_cast<double>(hundredths % 100));
    UpdateFireLoadPanels();
    MemoNPZ->SetText(description);
}

namespace {

// A table of activities: chosen, the answer is yes and the memo takes the activity; closed, no.
void ChooseActivity(const std::string& Caption, int32_t Area, TRadioButton* Ano, TRadioButton* Ne,
                    TMemo* Memo)
{
    TWizardReferences* references = WizardReferences();
    if (!references)
        return;
    std::string description;
    if (references->ChooseFireLoad(description, true, Caption, Area) >= 0) {
        Memo->SetText(description);
        Ano->SetChecked(true);
    } else {
        Ne->SetChecked(true);
    }
}

} // namespace

void TWizardForm::BitBtn5Click(TObject* Sender)
{
    ChooseActivity("Výrobní provozy"_cp1250, 4, VyrobaAno, VyrobaNe, MemoVyroba);
}

void TWizardForm::BitBtn1Click(TObject* Sender)
{
    ChooseActivity("Vybrané chemické provozy"_cp1250, 2, ChemVyrobaAno, ChemVyrobaNe, ChemProvozMemo);
}

void TWizardForm::BitBtn9Click(TObject* Sender)
{
    ChooseActivity("Vybrané objekty a zařízení"_cp1250, 3, AdminProvozAno, AdminProvozNe, AdminMemo);
}

void TWizardForm::BitBtn2Click(TObject* Sender)
{
    TWizardReferences* references = WizardReferences();
    if (!references)
        return;
    // Only an OK from the substance window counts as yes; any other result sets no, also over an
    // earlier yes.
    if (references->ShowHazardousSubstances() == mrOk)
        VyskytChemAno->SetChecked(true);
    else
        VyskytChemNe->SetChecked(true);
}

void TWizardForm::UpdateAnswerPanels()
{
    // Each detail panel is visible only while its question's yes is checked.
    PAPPanel->SetVisible(PAPAno->Checked());
    BudovaPanel->SetVisible(BudovaAno->Checked());
    VyrobaPanel->SetVisible(VyrobaAno->Checked());
    OhrozeniPanel->SetVisible(OhrozeniPozarnikuAno->Checked());
}

// ----- Test hook -----

namespace {

constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A2;

using TFormHook = TModalFormHook<TWizardForm>;

} // namespace

TWizardFormHook SetWizardFormHook(TWizardFormHook Hook)
{
    return TFormHook::Instance().Exchange(std::move(Hook));
}

void TWizardForm::Dispatch(TMessage& Message)
{
    // Messages that the hook answers stop here; every other message goes to the form's normal
    // dispatch.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}
