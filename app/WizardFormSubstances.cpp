// The wizard's substance lists: merging adds, removing for correction, totals and the answers they
// drive, searching the catalogue, and the production list.

#include "app/WizardForm.h"

#include <algorithm>
#include <limits>

#include "app/SubstanceCatalogue.h"
#include "controls/ExSpinEdit.h"
#include "platform/base/NumberText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"

// List 1 is the substances, 2 the gases, and any other number, not just 3, falls to the
// containers; the helpers below map the same way, so one list number picks matching data, view,
// name box and amount field.
const TSubstanceList& TWizardForm::Substances(int32_t List) const
{
    return List == 1 ? FSubstances : List == 2 ? FGases : FContainers;
}

TListView* TWizardForm::ListViewOf(int32_t List) const
{
    return List == 1 ? ListView1 : List == 2 ? ListView2 : ListView3;
}

TComboBox* TWizardForm::NameListOf(int32_t List) const
{
    return List == 1 ? MaterialsNameList1 : List == 2 ? MaterialsNameList2 : MaterialsNameList3;
}

TExSpinEdit* TWizardForm::AmountOf(int32_t List) const
{
    return List == 1 ? MnozstviSpinEdit : List == 2 ? MnozstviSpinEdit2 : MnozstviSpinEdit3;
}

// All three name boxes get the same names; BeginUpdate and EndUpdate hold back redrawing while
// each box is cleared and refilled.
void TWizardForm::FillMaterialNames(const std::vector<std::string>& Names)
{
    for (int32_t list = 1; list <= 3; ++list) {
        TStrings* items = NameListOf(list)->Items();
        items->BeginUpdate();
        items->Clear();
        for (const std::string& name : Names)
            items->Add(name);
        items->EndUpdate();
    }
}

// Rebuilds the whole view from the list: the name as caption, then amount and unit as sub-items. A
// Selected outside the rows, such as -1, leaves nothing selected.
void TWizardForm::ShowSubstanceRows(int32_t List, int32_t Selected)
{
    TListView* view = ListViewOf(List);
    const TSubstanceList& rows = Substances(List);
    TListItems* items = view->Items();
    items->BeginUpdate();
    items->Clear();
    for (const TSubstanceRow& row : rows.Rows()) {
        TListItem* item = items->Add();
        item->SetCaption(row.Name);
        item->SubItems()->Add(IntToStr(row.Amount));
        item->SubItems()->Add(row.Unit);
    }
    items->EndUpdate();
    if (Selected >= 0 && Selected < items->Count()) {
        TListItem* item = items->Item(Selected);
        view->SetSelected(item);
        view->SetItemFocused(item);
    }
}

namespace {

// The panel shows the total and its unit; its tag holds the total as far as an Integer can (the
// answers keep all 64 bits).
void ShowTotal(TPanel* Panel, int64_t Sum, const char* Unit)
{
    Panel->SetCaption(IntToStr(Sum) + Unit);
    // A sum of 3 000 000 000 shows in full in the caption, but the tag stops at 2 147 483 647.
    Panel->SetTag(static_cast<int32_t>(std::min<int64_t>(Sum, std::numeric_limits<int32_t>::max())));
}

// Exactly one of the pair shows: the checked one.
void ShowAnswer(TRadioButton* Ano, TRadioButton* Ne, bool Yes)
{
    (Yes ? Ano : Ne)->SetChecked(true);
    Ano->SetVisible(Yes);
    Ne->SetVisible(!Yes);
}

} // namespace

// Only rows in litres or kilograms count, so a list-1 row in another unit from the unit box adds
// to neither total.
void TWizardForm::UpdateLiquidSolidTotals()
{
    const int64_t litres = FSubstances.SumAmountsByUnit(LitrUnit);
    const int64_t kilograms = FSubstances.SumAmountsByUnit(KiloUnit);
    ShowTotal(LitrCountPanel, litres, " L");
    ShowTotal(KiloCountPanel, kilograms, " Kg");
    ShowAnswer(LatkyPKAno, LatkyPKNe, litres > 0 || kilograms > 0);
}

// Litres come from the gases and kilograms from the containers, which matches the fixed units
// AddSubstance gives lists 2 and 3.
void TWizardForm::UpdateGasTotals()
{
    const int64_t litres = FGases.SumAmountsByUnit(LitrUnit);
    const int64_t kilograms = FContainers.SumAmountsByUnit(KiloUnit);
    ShowTotal(LitrCountPanel2, litres, " L");
    ShowTotal(KiloCountPanel2, kilograms, " Kg");
    ShowAnswer(LatkyPSAno, LatkyPSNe, litres > 0 || kilograms > 0);
}

void TWizardForm::UpdateListTotals(int32_t List)
{
    // Lists 2 and 3 share one pair of panels and one answer, so any list other than 1 recomputes
    // both.
    if (List == 1)
        UpdateLiquidSolidTotals();
    else
        UpdateGasTotals();
}

void TWizardForm::AddSubstance(int32_t List)
{
    const std::string name = NameListOf(List)->Text();
    // Without a name nothing is added, and the amount text is not read.
    if (name.empty())
        return;
    // Only list 1 lets the user choose the unit; gases are always litres and containers kilograms.
    const std::string unit = List == 1 ? JednotkaComboBox->Text() : List == 2 ? LitrUnit : KiloUnit;
    TSubstanceList& rows = List == 1 ? FSubstances : List == 2 ? FGases : FContainers;
    // A text that is no whole number raises the conversion error and changes nothing.
    const int32_t index = rows.AddSubstanceAmount(name, AmountOf(List)->Text(), unit);
    // The row that AddSubstanceAmount reports is selected in the rebuilt view, and then the totals
    // and the answer follow.
    ShowSubstanceRows(List, index);
    UpdateListTotals(List);
}

void TWizardForm::RemoveSubstance(int32_t List)
{
    TListView* view = ListViewOf(List);
    const int32_t index = view->ItemIndex();
    if (index < 0)
        return;
    TSubstanceList& rows = List == 1 ? FSubstances : List == 2 ? FGases : FContainers;
    // The row goes back into the entry fields, to be corrected and added again.
    const TSubstanceRow row = rows[index];
    NameListOf(List)->SetText(row.Name);
    AmountOf(List)->SetText(IntToStr(row.Amount));
    // A unit not among the unit box's items gives index -1, which leaves no unit chosen.
    if (List == 1)
        JednotkaComboBox->SetItemIndex(JednotkaComboBox->Items()->IndexOf(row.Unit));
    rows.Delete(index);
    // The row now at the same place is selected, or the last one: removing index 4 of 5 rows
    // selects index 3, and removing the only row gives -1, so nothing is selected.
    ShowSubstanceRows(List, std::min(index, rows.Count() - 1));
    UpdateListTotals(List);
}

// Copies only the name, and the unit for list 1, of the selected row into the entry fields; the
// amount and the list stay as they are.
void TWizardForm::PickSubstance(int32_t List)
{
    const int32_t index = ListViewOf(List)->ItemIndex();
    if (index < 0)
        return;
    const TSubstanceRow& row = Substances(List)[index];
    NameListOf(List)->SetText(row.Name);
    if (List == 1)
        JednotkaComboBox->SetItemIndex(JednotkaComboBox->Items()->IndexOf(row.Unit));
}

void TWizardForm::FindSubstanceName(int32_t List)
{
    TComboBox* kind = List == 1 ? ComboBox1 : List == 2 ? ComboBox10 : ComboBox13;
    TEdit* value = List == 1 ? Id1Edit : List == 2 ? Edit1 : Edit2;
    std::string name;
    // The catalogue lookup uses the chosen kind and the typed value; it leaves the name empty when
    // it finds nothing.
    FindSubstance(kind->ItemIndex(), value->Text(), name);
    TComboBox* names = NameListOf(List);
    // The name box is cleared when no name is found, and also when the found name is not among its
    // items.
    names->SetItemIndex(name.empty() ? -1 : names->Items()->IndexOf(name));
}

// The first wizard page means list 1; on other pages the inner page control's first tab means list
// 2, any other tab list 3.
int32_t TWizardForm::PopupList() const
{
    if (ActivePageIndex() == 0)
        return 1;
    return PageControl1->ActivePageIndex() == 0 ? 2 : 3;
}

// ----- The production list -----

void TWizardForm::FillSubstanceNameCombo(TComboBox* Combo)
{
    TStrings* items = Combo->Items();
    items->BeginUpdate();
    items->Clear();
    for (const TSubstanceRow& row : FSubstances.Rows())
        items->Add(row.Name);
    // Substance names all go in, repeats included; gas and container names are added only when the
    // box does not have them yet.
    for (const TSubstanceList* list : {&FGases, &FContainers})
        for (const TSubstanceRow& row : list->Rows())
            if (items->IndexOf(row.Name) < 0)
                items->Add(row.Name);
    items->EndUpdate();
}

void TWizardForm::FilterProductionList()
{
    TStrings* entries = RocniProdukceListBox->Items();
    // Entries whose name is no longer offered by PlneniCombobox are dropped; going backwards keeps
    // each Delete from shifting entries not yet checked.
    for (int32_t i = entries->Count() - 1; i >= 0; --i)
        if (PlneniCombobox->Items()->IndexOf(entries->Strings(i)) < 0)
            entries->Delete(i);
    // With no entries left, the amount goes to 0 and the answer to no.
    if (entries->Count() == 0)
        VAPSpin->SetValue(0);
    ShowAnswer(VAPAno, VAPNe, entries->Count() != 0);
}

void AddUniqueListItem(TListBox* ListBox, const std::string& Text)
{
    // Empty text and text already in the list are ignored.
    if (!Text.empty() && ListBox->Items()->IndexOf(Text) < 0)
        ListBox->Items()->Add(Text);
}

void TWizardForm::SpeedButton3Click(TObject* Sender)
{
    if (PlneniCombobox->ItemIndex() < 0)
        return;
    // The chosen filling item is added at most once; refiltering then updates the answer.
    AddUniqueListItem(RocniProdukceListBox, PlneniCombobox->Items()->Strings(PlneniCombobox->ItemIndex()));
    FilterProductionList();
}

void TWizardForm::SpeedButton4Click(TObject* Sender)
{
    if (RocniProdukceListBox->ItemIndex() < 0)
        return;
    // Refiltering after the delete resets the amount and the answer once the list is empty.
    RocniProdukceListBox->Items()->Delete(RocniProdukceListBox->ItemIndex());
    FilterProductionList();
}
