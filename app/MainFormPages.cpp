#include "app/DatabaseTables.h"
#include "app/MainForm.h"

#include <algorithm>
#include <initializer_list>

#include "controls/EntryRefusal.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// The right-hand pages: the fields of the selected establishment and, below them, of the selected
// fire section. The controls show the current records of Table1 and Table2, which the tree's
// selection makes current.

namespace {

TLabel* AddLabel(TComponent* Owner, TWinControl* Parent, const std::string& Caption, int32_t Left,
                 int32_t Top)
{
    auto* label = new TLabel(Owner);
    label->SetParent(Parent);
    label->SetCaption(Caption);
    label->SetLeft(Left);
    label->SetTop(Top);
    return label;
}

template <typename TControl>
TControl* AddControl(TComponent* Owner, TWinControl* Parent, const std::string& Name, int32_t Left,
                     int32_t Top, int32_t Width, int32_t Height)
{
    auto* control = new TControl(Owner);
    control->SetName(Name);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

} // namespace

void TMainForm::ArrangeAddressPage()
{
    // As built, the names end at 300, their rename buttons follow at 305 and the notes are 185 wide
    // at 340; what the page has beyond its least width goes half to the names, half to the notes.
    const int32_t extra = std::max(0, TabSheetAdresa->ClientWidth() - AddressPageWidth);
    const int32_t names = extra / 2;
    for (TControl* name : std::initializer_list<TControl*>{DBLookupComboBox1, DBEdit_NP, DBEdit_UL, DBEdit_ME,
                                                           DBLookupComboBox2, DBEdit1})
        name->SetWidth(200 + names);
    for (TControl* button : std::initializer_list<TControl*>{BitBtn1, BitBtn2})
        button->SetLeft(305 + names);
    for (TControl* label : std::initializer_list<TControl*>{DBMemoLabel, DBMemo1Label})
        label->SetLeft(340 + names);
    for (TControl* note : std::initializer_list<TControl*>{DBMemo, DBMemo1})
        note->SetBounds(340 + names, note->Top(), 185 + extra - names, note->Height());
}

void TMainForm::BuildPages()
{
    DBLookupComboBox1 =
        AddControl<TDBLookupComboBox>(this, TabSheetAdresa, "DBLookupComboBox1", 100, 8, 200, 21);
    DBLookupComboBox1->OnClick = [this](TObject* S) { DBLookupComboBox1Click(S); };
    DBEdit_NP = AddControl<TDBEdit>(this, TabSheetAdresa, "DBEdit_NP", 100, 36, 200, 21);
    // Renaming goes through BitBtn1, which keeps names unique.
    DBEdit_NP->SetReadOnly(true);
    DBEdit_NP->OnExit = [this](TObject* S) { DBEdit_NPExit(S); };
    DBEdit_NP->OnKeyPress = [this](TObject* S, char& Key) { DBEdit_NPKeyPress(S, Key); };
    AddLabel(this, TabSheetAdresa, "Ulice", 8, 67);
    DBEdit_UL = AddControl<TDBEdit>(this, TabSheetAdresa, "DBEdit_UL", 100, 64, 200, 21);
    AddLabel(this, TabSheetAdresa, "Č.p."_cp1250, 8, 95);
    DBEdit_CP = AddControl<TDBEdit>(this, TabSheetAdresa, "DBEdit_CP", 100, 92, 80, 21);
    AddLabel(this, TabSheetAdresa, "Město"_cp1250, 8, 123);
    DBEdit_ME = AddControl<TDBEdit>(this, TabSheetAdresa, "DBEdit_ME", 100, 120, 200, 21);
    AddLabel(this, TabSheetAdresa, "P.S.Č."_cp1250, 8, 151);
    DBEdit_PSC = AddControl<TDBEdit>(this, TabSheetAdresa, "DBEdit_PSC", 100, 148, 80, 21);
    DBMemoLabel = AddLabel(this, TabSheetAdresa, "    Popis provozovny", 340, 8);
    DBMemo = AddControl<TDBMemo>(this, TabSheetAdresa, "DBMemo", 340, 26, 185, 150);

    DBLookupComboBox2 = AddControl<TDBLookupComboBox>(this, PUPanel, "DBLookupComboBox2", 100, 8, 200, 21);
    DBLookupComboBox2->OnClick = [this](TObject* S) { DBLookupComboBox2Click(S); };
    DBEdit1 = AddControl<TDBEdit>(this, PUPanel, "DBEdit1", 100, 36, 200, 21);
    DBEdit1->SetReadOnly(true);
    DBEdit1->OnExit = [this](TObject* S) { DBEdit1Exit(S); };
    DBEdit1->OnKeyPress = [this](TObject* S, char& Key) { DBEdit1KeyPress(S, Key); };
    AddLabel(this, PUPanel, "Stav hodnocení"_cp1250, 8, 67);
    DBMemo1Label = AddLabel(this, PUPanel, "    Druh provozované činnosti"_cp1250, 340, 8);
    DBMemo1 = AddControl<TDBMemo>(this, PUPanel, "DBMemo1", 340, 26, 185, 60);

    DBIniMemo2 = AddControl<TDBMemo>(this, TabSheetIni, "DBIniMemo2", 0, 0, 100, 100);
    DBIniMemo2->SetVisible(false);

    for (TCustomEdit* edit :
         std::initializer_list<TCustomEdit*>{DBEdit_UL, DBEdit_CP, DBEdit_ME, DBEdit_PSC, DBMemo, DBMemo1}) {
        edit->OnEnter = [this](TObject* S) { EditStr(S); };
        edit->OnExit = [this](TObject* S) { ExitStr(S); };
        edit->OnChange = [this](TObject* S) { ChangeStr(S); };
    }
    // House numbers and post codes are digits: any other key is refused, visibly, and the keys after
    // it wait for the correction, so "300,5" never becomes 3005.
    for (TDBEdit* edit : {DBEdit_CP, DBEdit_PSC})
        AcceptDigitsOnly(*edit);
}

void TMainForm::BindDataFields()
{
    DataSource1->SetDataSet(Table1);
    DataSource2->SetDataSet(Table2);
    const auto bind = [](auto* Control, TDataSource* Source, const char* Field) {
        Control->SetDataSource(Source);
        Control->SetDataField(Field);
    };
    bind(DBEdit_NP, DataSource1, "NazevProv");
    bind(DBEdit_UL, DataSource1, "Ulice");
    bind(DBEdit_CP, DataSource1, "CP");
    bind(DBEdit_ME, DataSource1, "Mesto");
    bind(DBEdit_PSC, DataSource1, "PSC");
    bind(DBMemo, DataSource1, "Poznamka");
    bind(DBEdit1, DataSource2, "NazevPU");
    bind(DBMemo1, DataSource2, "Poznamka");
    bind(DBIniMemo2, DataSource2, "Ini");
    BindProtocolEditor();
    // The lookups only choose a record to go to; they write no field.
    DBLookupComboBox1->SetListSource(DataSource1);
    DBLookupComboBox1->SetKeyField("NazevProv");
    DBLookupComboBox1->SetListField("NazevProv");
    DBLookupComboBox2->SetListSource(DataSource2);
    DBLookupComboBox2->SetKeyField("NazevPU");
    DBLookupComboBox2->SetListField("NazevPU");
}

// ----- Going to a record -----

void TMainForm::ShowCurrentRecordsInLookups()
{
    for (TDBLookupComboBox* lookup : {DBLookupComboBox1, DBLookupComboBox2}) {
        TDataSet* table = lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
        if (!table || !table->Active() || table->RecNo() <= 0) {
            lookup->SetKeyValue("");
            continue;
        }
        // Showing a key goes to the first record of that name: the current one, unless a damaged
        // database has two of one name, when the current record is made current again.
        const int32_t current = table->RecNo();
        lookup->SetKeyValue(table->FieldByName(lookup->KeyField())->AsString());
        if (table->RecNo() != current)
            table->SetRecNo(current);
    }
}

void TMainForm::ClearLookupKeys()
{
    DBLookupComboBox1->SetKeyValue("");
    DBLookupComboBox2->SetKeyValue("");
}

void TMainForm::DBLookupComboBox1Click(TObject* Sender)
{
    // The chosen record is current now. Without a key the lookup leaves the record alone when the
    // pages attach their sources again.
    DBLookupComboBox1->SetKeyValue("");
    if (TTreeExNode* node = NodeOfCurrentRecord(EstablishmentKind))
        TreeEx1->SetSelected(node);
    DBLookupComboBox1->SetKeyField("NazevProv");
    // Also when the chosen record's node was selected already.
    ShowCurrentRecordsInLookups();
}

void TMainForm::DBLookupComboBox2Click(TObject* Sender)
{
    DBLookupComboBox2->SetKeyValue("");
    if (TTreeExNode* node = NodeOfCurrentRecord(SectionKind))
        TreeEx1->SetSelected(node);
    DBLookupComboBox2->SetKeyField("NazevPU");
    RefreshSelectedNode();
}

// ----- The name edits -----

void TMainForm::DBEdit_NPExit(TObject* Sender)
{
    TakeRecordNameIntoTree(EstablishmentKind);
}

void TMainForm::DBEdit_NPKeyPress(TObject* Sender, char& Key)
{
    if (Key != '\r')
        return;
    PostPendingEdit(Table1);
    DBEdit_NPExit(Sender);
}

void TMainForm::DBEdit1Exit(TObject* Sender)
{
    TakeRecordNameIntoTree(SectionKind);
    RefreshSelectedNode();
}

void TMainForm::DBEdit1KeyPress(TObject* Sender, char& Key)
{
    if (Key != '\r')
        return;
    PostPendingEdit(Table2);
    DBEdit1Exit(Sender);
}

// ----- Change tracking -----

void TMainForm::PostTypedText()
{
    for (TTable* table : {Table1, Table2})
        if (table->Active())
            PostPendingEdit(table);
}

void TMainForm::EditStr(TObject* Sender)
{
    FieldEditing = true;
}

void TMainForm::ExitStr(TObject* Sender)
{
    FieldEditing = false;
}

void TMainForm::ChangeStr(TObject* Sender)
{
    if (FieldEditing)
        DatabaseSaved = false;
}
