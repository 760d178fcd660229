#include "app/MainForm.h"

#include "platform/data/Table.h"

// The main window's tree of establishments and fire sections. Until the tree control takes the
// records over, the records are kept and no node is shown.

void TMainForm::ClearTree() {}

void TMainForm::BuildTreeFromTables() {}

void TMainForm::AddEstablishment(const std::string& Name, TTreeExNode* Parent)
{
    const int32_t position = Table1->RecordCount();
    Table1->Append();
    Table1->FieldByName("NazevProv")->SetAsString(Name);
    Table1->FieldByName("ParentPos")->SetAsInteger(-1);
    Table1->FieldByName("Pos")->SetAsInteger(position);
    // Node handles live only in the tree; stored files never carry one.
    Table1->FieldByName("PointNode")->SetAsInteger(0);
    Table1->Post();
}

bool TMainForm::TreeIsEmpty() const
{
    return !Table1->Active() || Table1->RecordCount() == 0;
}

bool TMainForm::TreeHasSelection() const
{
    return false;
}

void TMainForm::RefreshSelectedNode() {}
