/*
 * Builds the hazardous-substances catalogue window in code and keeps its name list and record
 * count in step with the catalogue table. A list click locates that name in the table, and the
 * data-bound edits show the record it lands on. Insert, delete and import change the table, then
 * RefreshList reloads names and count, even when the change throws. The edits are bound to
 * SubstanceDataSource only in ShowSubstanceCatalogue, and Dispatch lets a test hook answer the
 * window before normal handling.
 */
#include "app/DataLatkyForm.h"

#include <memory>
#include <utility>

#include "app/InsertItemForm.h"
#include "app/MessageDialog.h"
#include "app/PlaceControl.h"
#include "app/SubstanceCatalogue.h"
#include "controls/FormPlacement.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/Table.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The window's own message number, handed with FHookPosted to the hook in Dispatch.
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A4;

using TFormHook = TModalFormHook<TDataLatkyForm>;

} // namespace

TDataLatkyForm::TDataLatkyForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("DataLatkyForm");
    SetCaption("Databáze nebezpečných látek"_cp1250);
    SetPosition(poScreenCenter);
    SetClientSize(TSize{620, 400});
    // Docked at the bottom, so it spans the whole 620-pixel client width.
    InfoPanel = PlaceControl<TPanel>(this, this, "InfoPanel", 0, 0, 620, 24);
    InfoPanel->SetAlign(alBottom);
    InfoPanel->SetAlignment(taLeftJustify);
    LatkyListBox = PlaceControl<TListBox>(this, this, "LatkyListBox", 8, 8, 260, 362);
    LatkyListBox->OnClick = [this](TObject* Sender) { LatkyListBoxClick(Sender); };
    // Each entry pairs a caption, control name and table field with the member to fill, so one
    // loop places all four labelled edits.
    struct TField {
        const char* Caption;
        const char* Name;
        const char* Field;
        TDBEdit** Edit;
    };
    int32_t top = 8;
    for (const TField& field :
         {TField{"Název látky"_cp1250, "NazevDBEdit", "NazevLatky", &NazevDBEdit},
          TField{"CAS", "CASDBEdit", "CAS", &CASDBEdit}, TField{"ES", "ESDBEdit", "ES", &ESDBEdit},
          TField{"Index", "IndexDBEdit", "Index", &IndexDBEdit}}) {
        PlaceControl<TLabel>(this, this, "", 280, top, 200, 16)->SetCaption(field.Caption);
        *field.Edit = PlaceControl<TDBEdit>(this, this, field.Name, 280, top + 18, 330, 23);
        (*field.Edit)->SetDataField(field.Field);
        // Rows are 48 pixels apart: the fields start at 8, 56, 104 and 152, the note's label at
        // 200 and its memo at 218 to 308, above the buttons at 345.
        top += 48;
    }
    PlaceControl<TLabel>(this, this, "", 280, top, 200, 16)->SetCaption("Poznámka"_cp1250);
    PoznamkaDBMemo = PlaceControl<TDBMemo>(this, this, "PoznamkaDBMemo", 280, top + 18, 330, 90);
    PoznamkaDBMemo->SetDataField("Poznamka");
    const int32_t buttons = 345;
    VlozitButton = PlaceControl<TButton>(this, this, "VlozitButton", 280, buttons, 78, 25);
    VlozitButton->SetCaption("Vložit nový"_cp1250);
    VlozitButton->SetHint("Vložit nový záznam"_cp1250);
    VlozitButton->SetShowHint(true);
    VlozitButton->OnClick = [this](TObject* Sender) { VlozitButtonClick(Sender); };
    SmazatButton = PlaceControl<TButton>(this, this, "SmazatButton", 364, buttons, 78, 25);
    SmazatButton->SetCaption("Smazat");
    SmazatButton->SetHint("Smazat záznam"_cp1250);
    SmazatButton->SetShowHint(true);
    SmazatButton->OnClick = [this](TObject* Sender) { SmazatButtonClick(Sender); };
    ImportButton = PlaceControl<TButton>(this, this, "ImportButton", 448, buttons, 78, 25);
    ImportButton->SetCaption("Import");
    ImportButton->OnClick = [this](TObject* Sender) { ImportButtonClick(Sender); };
    ZavritButton = PlaceControl<TButton>(this, this, "ZavritButton", 532, buttons, 78, 25);
    ZavritButton->SetCaption("Zavřít"_cp1250);
    ZavritButton->SetModalResult(mrCancel);
    ZavritButton->SetCancel(true);
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    // Made after the window's own handler: it restores the placement before FormShow.
    FormPlacement1 = new TFormPlacement(this);
    FormPlacement1->SetName("FormPlacement1");
}

TDataLatkyForm::~TDataLatkyForm()
{
    // The placement is saved while the window is whole.
    BeforeDestruction();
}

void ShowSubstanceCount(TDataLatkyForm& Form)
{
    // A closed catalogue shows 0 without touching SubstanceTable; 42 records read "  Záznamů [ 42
    // ]".
    const int32_t count = SubstanceCatalogueOpen() ? SubstanceTable->RecordCount() : 0;
    Form.InfoPanel->SetCaption("  Záznamů [ "_cp1250 + IntToStr(count) + " ]");
}

void TDataLatkyForm::RefreshList()
{
    ListSubstanceNames(*LatkyListBox->Items());
    ShowSubstanceCount(*this);
}

void TDataLatkyForm::FormShow(TObject* Sender)
{
    RefreshList();
}

void TDataLatkyForm::LatkyListBoxClick(TObject* Sender)
{
    const int32_t index = LatkyListBox->ItemIndex();
    // ItemIndex is -1 with nothing selected. Locate moves the table's current record, which the
    // bound edits then display.
    if (index >= 0 && SubstanceCatalogueOpen())
        SubstanceTable->Locate("NazevLatky", LatkyListBox->Items()->Strings(index), TLocateOptions{});
}

void TDataLatkyForm::VlozitButtonClick(TObject* Sender)
{
    // Owned only by the pointer, so the dialog is freed on every path. A substance is added only
    // when the dialog ends with mrOk.
    auto form = std::make_unique<TInsertItemForm>(nullptr);
    try {
        if (form->ShowModal() == mrOk)
            AddSubstance(form->NazevEdit->Text(), form->CASEdit->Text(), form->ESEdit->Text(),
                         form->IndexEdit->Text(), form->PoznamkaMemo->Text(), "", "");
    } catch (...) {
        // Refreshed before rethrowing, so a change made before the failure is shown.
        RefreshList();
        throw;
    }
    RefreshList();
}

void TDataLatkyForm::SmazatButtonClick(TObject* Sender)
{
    // Named first: clang 14 crashes on a converted literal inside a comparison.
    const char* const Question = "Opravdu chceš smazat tento záznam"_cp1250;
    // The question is asked only when there is a record. The current record is the one the last
    // list click located.
    if (SubstanceCatalogueOpen() && !SubstanceTable->IsEmpty() &&
        ShowMessageDialog(Question, mkConfirmation, TMsgDlgButtons{mbYes, mbNo}, 300) == mrYes)
        SubstanceTable->Delete();
    // Refreshed even when the user answers no.
    RefreshList();
}

void TDataLatkyForm::ImportButtonClick(TObject* Sender)
{
    auto dialog = std::make_unique<TOpenDialog>(nullptr);
    dialog->SetFilter("Seznam nebezpečných látek|*.nl"_cp1250);
    dialog->SetDefaultExt("*.nl");
    // Cancelling the dialog leaves the list as it was.
    if (!dialog->Execute())
        return;
    try {
        ImportSubstanceFile(dialog->FileName());
    } catch (...) {
        // What was imported before the failing line shows; the error is reported by the caller.
        RefreshList();
        throw;
    }
    RefreshList();
}

void TDataLatkyForm::Dispatch(TMessage& Message)
{
    // Handled by TForm only when the hook does not answer the message.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

TDataLatkyFormHook SetDataLatkyFormHook(TDataLatkyFormHook Hook)
{
    // Returning the previous hook lets a test put it back.
    return TFormHook::Instance().Exchange(std::move(Hook));
}

void ShowSubstanceCatalogue()
{
    // With the catalogue closed, no window is made.
    if (!SubstanceCatalogueOpen())
        return;
    auto form = std::make_unique<TDataLatkyForm>(nullptr);
    // Bound after construction and before showing. The window is freed when ShowModal returns, and
    // its destructor saves the placement.
    for (TDBEdit* edit : {form->NazevDBEdit, form->CASDBEdit, form->ESDBEdit, form->IndexDBEdit})
        edit->SetDataSource(SubstanceDataSource.get());
    form->PoznamkaDBMemo->SetDataSource(SubstanceDataSource.get());
    form->ShowModal();
}
