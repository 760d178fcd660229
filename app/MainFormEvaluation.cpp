#include "app/MainForm.h"

#include <exception>

#include "app/Globals.h"
#include "app/MessageDialog.h"
#include "app/Wizard.h"
#include "app/WizardServices.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/StdCtrls.h"

// The evaluation commands: the wizard runs over the section's stored answers (field Ini) and leaves
// its state (field Stav) and, when finished, the composed protocol (field Hodnoceni).

namespace {

// WizardAnswersStream for the length of one command, holding the answers it starts with.
class TAnswersStreamScope {
public:
    explicit TAnswersStreamScope(const std::string& Answers) : FStream(Answers)
    {
        WizardAnswersStream = &FStream;
    }
    ~TAnswersStreamScope() { WizardAnswersStream = nullptr; }
    TAnswersStreamScope(const TAnswersStreamScope&) = delete;
    TAnswersStreamScope& operator=(const TAnswersStreamScope&) = delete;

    const std::string& Answers() const { return FStream.Bytes(); }

private:
    TMemoryStream FStream;
};

bool AnsweredYes(const std::string& Text, uint8_t Kind, uint32_t MaxWidth)
{
    return ShowMessageDialog(Text, Kind, TMsgDlgButtons{mbYes, mbNo}, MaxWidth) == mrYes;
}

// Runs the wizard; a run that fails (the classification or the composer) still leaves its answers
// and state for the caller to store before the error goes on. The composer then kept the old protocol.
std::exception_ptr RunWizardKeepingAnswers(int32_t& State, bool Show)
{
    try {
        RunWizard(TMainForm::ScratchFileName(), State, Show);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

std::string TMainForm::ScratchFileName()
{
    return DataFolder + "/BackUp.bc";
}

bool TMainForm::LocateSelectedSection()
{
    TTreeExNode* selected = TreeEx1->Selected();
    if (!DatabaseOpen || !selected || selected->Tag() != SectionKind || !Table2->Active())
        return false;
    // What was typed into the pages is stored before the command works on the section.
    PostTypedText();
    return LocateNodeRecord(selected);
}

void TMainForm::StoreEvaluation(const std::string& Answers, int32_t State)
{
    // The editor was emptied for the run; unless the run finished, the record still holds the
    // protocol the user had, and the edit shows it again, so that nothing the composer may have
    // left in the editor is posted.
    Table2->Edit();
    try {
        Table2->FieldByName("Ini")->SetAsString(Answers);
        Table2->FieldByName("Stav")->SetAsInteger(State);
        Table2->Post();
    } catch (...) {
        Table2->Cancel();
        throw;
    }
    SetEvaluationState(PanelStavHodnoceni, State);
}

void TMainForm::HodnoceniButtonClick(TObject* Sender)
{
    if (!LocateSelectedSection())
        return;
    TAnswersStreamScope answers(Table2->FieldByName("Ini")->AsString());
    DeleteFile(ScratchFileName());
    int32_t state = Table2->FieldByName("Stav")->AsInteger();
    // A protocol without a finished evaluation is text the user typed: it is not erased unasked.
    if ((state == 2 || ProtocolShowsText()) &&
        !AnsweredYes("Chceš vytvořit nové hodnocení"_cp1250, mkConfirmation, 0))
        return;

    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    if (TWizardReferences* references = WizardReferences())
        references->CloseGlossary();
    DatabaseSaved = false;
    EmptyProtocolEditor();

    const std::exception_ptr failure = RunWizardKeepingAnswers(state, true);
    StoreEvaluation(answers.Answers(), state);
    if (failure)
        std::rethrow_exception(failure);
}

void TMainForm::ReevaluateSection(const std::string& Answers)
{
    TAnswersStreamScope answers(Answers);
    int32_t state = Table2->FieldByName("Stav")->AsInteger();
    const std::exception_ptr failure = RunWizardKeepingAnswers(state, false);
    StoreEvaluation(answers.Answers(), state);
    RefreshSelectedNode();
    if (failure)
        std::rethrow_exception(failure);
}

void TMainForm::Aktualizovat1Click(TObject* Sender)
{
    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    if (!LocateSelectedSection())
        return;
    if (Table2->FieldByName("Stav")->AsInteger() != 2) {
        HodnoceniButtonClick(Sender);
        return;
    }
    if (!AnsweredYes("Provedením aktualizace se veškeré manuální úpravy odstraní, chcete opravdu provést "
                     "aktualizaci ?"_cp1250,
                     mkInformation, 500))
        return;
    DatabaseSaved = false;
    ReevaluateSection(Table2->FieldByName("Ini")->AsString());
}

void TMainForm::CopyWizardClick(TObject* Sender)
{
    if (!LocateSelectedSection())
        return;
    CopiedAnswersMemo->SetText(Table2->FieldByName("Ini")->AsString());
    CopiedAnswersNode = TreeEx1->Selected();
    AnswersCopied = true;
}

void TMainForm::ApplyWizardClick(TObject* Sender)
{
    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    if (!AnswersCopied || !CopiedAnswersNode || !LocateSelectedSection())
        return;
    const std::string source = CopiedAnswersNode->Text();
    const std::string target = Table2->FieldByName("NazevPU")->AsString();
    if (!AnsweredYes("Přejete si přenést hodnoty průvodce úseku \""_cp1250 + source + "\" na úsek \""_cp1250 +
                         target + "\"",
                     mkInformation, 500))
        return;
    DatabaseSaved = false;
    ReevaluateSection(CopiedAnswersMemo->Text());
}

void TMainForm::ForgetCopiedAnswers()
{
    CopiedAnswersMemo->Clear();
    CopiedAnswersNode = nullptr;
    AnswersCopied = false;
}
