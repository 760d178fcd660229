/*
 * Builds and runs the single glossary window, held in GlossaryForm. ShowGlossary creates it only
 * after OpenStore finds "Definice.ini". FormClose frees it with caFree, and both FormClose and the
 * destructor reset the pointer. Data flows from the store: FormShow lists the norms,
 * ComboBoxNormyChange fills the visible sorted term list and the hidden list in store order, and
 * ListBox1Click maps the chosen term back to its section through the hidden list. SelectTerm
 * reaches a term by driving those same handlers.
 */
#include "app/DefiniceForm.h"

#include "app/ContentStore.h"
#include "app/MemIniCrypt.h"
#include "app/MessageDialog.h"
#include "app/NamedControl.h"
#include "app/PlaceControl.h"
#include "controls/FormStorage.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

TDefiniceForm* GlossaryForm = nullptr;

namespace {

const char* const GlossaryFileName = "Definice.ini";

std::string NormSection(int32_t Norm)
{
    return "N" + IntToStr(Norm);
}

// Sections are named like "N3" for norm 3 and "N3def7" for its seventh term.
std::string TermSection(int32_t Norm, int32_t Term)
{
    return NormSection(Norm) + "def" + IntToStr(Term);
}

} // namespace

TDefiniceForm::TDefiniceForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("DefiniceForm");
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    CloseOnEscape(this);
    BuildWindow();
}

TDefiniceForm::~TDefiniceForm()
{
    // Clears the global as well, so no one keeps a pointer to a destroyed window.
    BeforeDestruction();
    if (GlossaryForm == this)
        GlossaryForm = nullptr;
}

void TDefiniceForm::BuildWindow()
{
    SetCaption("Termíny a definice"_cp1250);
    SetBounds(120, 100, 640, 460);

    Panel1 = NewPlainPanel(this, this, "Panel1", alTop);
    Panel1->SetBorderWidth(6);
    Panel1->SetHeight(64);
    ComboBoxNormy = NewControl<TComboBox>(this, Panel1, "ComboBoxNormy", alTop);
    ComboBoxNormy->SetStyle(csDropDownList);
    ComboBoxNormy->OnChange = [this](TObject* Sender) { ComboBoxNormyChange(Sender); };
    Label2 = NewControl<TLabel>(this, Panel1, "Label2", alClient);
    Label2->SetAutoSize(false);
    Label2->SetWordWrap(true);
    Label2->SetLayout(tlCenter);

    Panel2 = NewPlainPanel(this, this, "Panel2", alLeft);
    Panel2->SetWidth(220);
    ListBox1 = NewControl<TListBox>(this, Panel2, "ListBox1", alClient);
    ListBox1->SetSorted(true);
    ListBox1->OnClick = [this](TObject* Sender) { ListBox1Click(Sender); };
    // Never shown, so its bounds do not matter; it only keeps the store order.
    ListBoxSeznamDefinic = PlaceControl<TListBox>(this, Panel2, "ListBoxSeznamDefinic", 0, 0, 100, 100);
    ListBoxSeznamDefinic->SetVisible(false);

    Splitter1 = NewSplitter(this, "Splitter1", Panel2);

    Panel3 = NewPlainPanel(this, this, "Panel3", alClient);
    MemoPoznamka = NewReadOnlyMemo(this, Panel3, "MemoPoznamka", alBottom);
    MemoPoznamka->SetHeight(110);
    Splitter2 = NewSplitter(this, "Splitter2", MemoPoznamka);
    MemoPopisdefinice = NewReadOnlyMemo(this, Panel3, "MemoPopisdefinice", alClient);

    // Made after the form's own handlers: it restores before FormShow and saves before closing.
    FormStorage1 = new TFormStorage(this);
    FormStorage1->SetName("FormStorage1");
    for (const char* entry : {"Panel2.Width", "MemoPoznamka.Height", "ComboBoxNormy.Text"})
        FormStorage1->StoredProps()->Add(entry);
}

// Returns false only when the file is missing. A store that exists but reports an error still
// counts as opened, and the error is kept for FormShow.
bool TDefiniceForm::OpenStore()
{
    TContentStore opened = OpenContentStore(GlossaryFileName);
    FStore = std::move(opened.Store);
    FStoreError = opened.Error;
    return !opened.Missing;
}

int32_t TDefiniceForm::NormNumber() const
{
    // ItemIndex -1 (no norm) gives 0, which ComboBoxNormyChange treats as none.
    return ComboBoxNormy->ItemIndex() + 1;
}

void TDefiniceForm::FormShow(TObject* Sender)
{
    // Opens the store here only when the form was shown without ShowGlossary having opened it.
    if (!FStore)
        OpenStore();
    TStrings* norms = ComboBoxNormy->Items();
    norms->Clear();
    // The norm count comes from key "Norem" of section "set", and norm i's name from "Nazev" in
    // section "N<i>".
    const int32_t count = ReadBoundedCount(*FStore, "set", "Norem");
    for (int32_t i = 1; i <= count; ++i)
        norms->Add(FStore->ReadString(NormSection(i), "Nazev", ""));
    if (norms->Count() > 0)
        ComboBoxNormy->SetItemIndex(0);
    // Called even with no norms, so the label, the lists and both memos are cleared.
    ComboBoxNormyChange(ComboBoxNormy);
    // Set after the handlers above, which would otherwise overwrite the memo.
    if (!FStoreError.empty())
        MemoPopisdefinice->SetText(FStoreError);
}

void TDefiniceForm::ComboBoxNormyChange(TObject* Sender)
{
    ListBox1->Items()->Clear();
    ListBoxSeznamDefinic->Items()->Clear();
    const int32_t norm = NormNumber();
    // With no norm, ListBox1Click finds the lists empty and clears both memos.
    if (norm <= 0) {
        Label2->SetCaption("");
        ListBox1Click(ListBox1);
        return;
    }
    Label2->SetCaption(FStore->ReadString(NormSection(norm), "Popis", ""));
    const int32_t terms = ReadBoundedCount(*FStore, NormSection(norm), "Definici");
    for (int32_t j = 1; j <= terms; ++j) {
        const std::string term = FStore->ReadString(TermSection(norm, j), "Nazev", "");
        ListBox1->Items()->Add(term);
        ListBoxSeznamDefinic->Items()->Add(term);
    }
    // With nothing selected, ListBox1Click shows the first term in sorted order.
    ListBox1->SetItemIndex(-1);
    ListBox1Click(ListBox1);
}

void TDefiniceForm::ListBox1Click(TObject* Sender)
{
    TStrings* terms = ListBox1->Items();
    if (terms->Count() == 0) {
        MemoPopisdefinice->Lines()->Clear();
        MemoPoznamka->Lines()->Clear();
        return;
    }
    const int32_t index = ListBox1->ItemIndex() >= 0 ? ListBox1->ItemIndex() : 0;
    // Example: store order "Požár","Hasivo" is sorted as "Hasivo","Požár". Index 0 gives
    // IndexOf("Hasivo") = 1, which becomes term 2 and section "N<norm>def2". For duplicate names,
    // IndexOf finds the first one.
    const int32_t term = ListBoxSeznamDefinic->Items()->IndexOf(terms->Get(index)) + 1;
    const std::string section = TermSection(NormNumber(), term);
    MemoPopisdefinice->SetText("Popis : " + FStore->ReadString(section, "Popis", ""));
    MemoPoznamka->SetText("Poznamka : " + FStore->ReadString(section, "Poznamka", ""));
}

void TDefiniceForm::SelectTerm(const std::string& Term)
{
    // Switches the visible norm for each try. When no term matches, the last norm stays selected.
    for (int32_t norm = 0; norm < ComboBoxNormy->Items()->Count(); ++norm) {
        ComboBoxNormy->SetItemIndex(norm);
        ComboBoxNormyChange(ComboBoxNormy);
        TStrings* terms = ListBox1->Items();
        for (int32_t i = 0; i < terms->Count(); ++i) {
            if (AnsiSameText(terms->Get(i), Term)) {
                ListBox1->SetItemIndex(i);
                ListBox1Click(ListBox1);
                return;
            }
        }
    }
}

void TDefiniceForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    // The window and its store go; the next ShowGlossary starts anew.
    Action = caFree;
    if (GlossaryForm == this)
        GlossaryForm = nullptr;
}

// ----- The program's entry points -----

void ShowGlossary(const std::string& Term)
{
    if (!GlossaryForm) {
        // The unique_ptr frees the form if the store is missing. Release passes ownership on only
        // once the form is shown.
        auto form = std::make_unique<TDefiniceForm>(Application);
        // Without its file the glossary is never shown; the user learns which file is missing.
        if (!form->OpenStore()) {
            ShowMessageDialog(form->StoreError(), mkWarning, TMsgDlgButtons{mbOK}, 500);
            return;
        }
        GlossaryForm = form.release();
        GlossaryForm->Show();
    }
    SelectGlossaryTerm(Term);
}

void SelectGlossaryTerm(const std::string& Term)
{
    if (!GlossaryForm)
        return;
    // An empty term leaves the selection as it is, but the window is still shown and raised.
    if (!Term.empty())
        GlossaryForm->SelectTerm(Term);
    GlossaryForm->Show();
    GlossaryForm->BringToFront();
}

void CloseGlossary()
{
    // Close runs FormClose, which frees the window and resets GlossaryForm.
    if (GlossaryForm)
        GlossaryForm->Close();
}
