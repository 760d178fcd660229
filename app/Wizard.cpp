#include "app/Wizard.h"

#include <exception>
#include <memory>
#include <vector>

#include "app/AnswersIni.h"
#include "app/MainForm.h"
#include "app/MemIniCrypt.h"
#include "app/Startup.h"
#include "app/SubstanceCatalogue.h"
#include "app/WizardForm.h"
#include "app/WizardServices.h"
#include "controls/ProgressCyl.h"
#include "platform/base/Exception.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

TWizardForm* WizardForm = nullptr;
TMemoryStream* WizardAnswersStream = nullptr;

namespace {

// The catalogue's names for the name lists. A catalogue that cannot be opened leaves them empty: the
// evaluation goes on (names can be typed), and a shown run says what went wrong.
std::vector<std::string> OpenCatalogueNames(bool Show)
{
    std::vector<std::string> names;
    try {
        CreateSubstanceTable();
        OpenSubstanceTable();
        TStringList list;
        ListSubstanceNames(list);
        for (int32_t i = 0; i < list.Count(); ++i)
            names.push_back(list.Strings(i));
    } catch (const Exception& error) {
        CloseSubstanceTable();
        if (Show)
            Application->ShowException(error);
    }
    return names;
}

// Closes the catalogue and forgets the window at the end of a run, whatever way it ends.
struct TRunEnd {
    ~TRunEnd()
    {
        CloseSubstanceTable();
        WizardForm = nullptr;
    }
};

} // namespace

void RunClassification()
{
    TStrings* justification = WizardForm->BMemo->Lines();
    justification->Clear();
    if (const TRunClassification& classify = RunClassificationHandler())
        classify(WizardForm->CollectAnswers().Counted(), *justification);
}

void RunWizard(const std::string& FileName, int32_t& State, bool Show)
{
    auto form = std::make_unique<TWizardForm>(nullptr);
    TRunEnd runEnd;
    WizardForm = form.get();
    const std::vector<std::string> names = OpenCatalogueNames(Show);

    // The answers come from the stream alone: the scratch file is never read into them.
    TMemIniCrypt store("", "");
    if (WizardAnswersStream) {
        WizardAnswersStream->SetPosition(0);
        store.LoadFromStream(*WizardAnswersStream);
    }

    State = 1;
    form->JednotkaComboBox->SetItemIndex(0);
    HideAllTabs(form->PageControl3);
    form->ShowPage(0);
    form->ProgressCyl1->SetMax(form->PageControl3->PageCount() - 1);
    form->FillMaterialNames(names);
    for (int32_t index = 0; index < WizardPageCount; ++index)
        form->LoadWizardPage(store, index);

    bool finished = false;
    std::exception_ptr failure;
    try {
        if (!Show || form->ShowModal() == mrOk) {
            RunClassification();
            finished = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (finished)
        State = 2;

    // Every run writes the answers back, an interrupted one too.
    TMemIniCrypt answers("", "");
    answers.WriteString("Pages", "LastPosition", IntToStr(form->ActivePageIndex()));
    for (int32_t index = 0; index < WizardPageCount; ++index)
        form->SaveWizardPage(answers, index);
    if (WizardAnswersStream) {
        WizardAnswersStream->Clear();
        answers.SaveToStream(*WizardAnswersStream);
    }

    if (MainForm && MainForm->PanelStavHodnoceni)
        TMainForm::SetEvaluationState(MainForm->PanelStavHodnoceni, State);
    if (failure)
        std::rethrow_exception(failure);
}
