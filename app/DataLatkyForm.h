#pragma once

#include <functional>

#include "platform/ui/Form.h"

class TButton;
class TDBEdit;
class TDBMemo;
class TFormPlacement;
class TListBox;
class TPanel;

// "Databáze nebezpečných látek": the substances catalogue as a list of names with the current
// record's fields beside it, to insert, delete and import substances.
class TDataLatkyForm : public TForm {
    QVX_CLASS(TDataLatkyForm, TForm)
public:
    explicit TDataLatkyForm(TComponent* AOwner);
    ~TDataLatkyForm() override;

    // Keeps the window's placement between runs.
    TFormPlacement* FormPlacement1 = nullptr;

    TListBox* LatkyListBox = nullptr;
    TDBEdit* NazevDBEdit = nullptr;
    TDBEdit* CASDBEdit = nullptr;
    TDBEdit* ESDBEdit = nullptr;
    TDBEdit* IndexDBEdit = nullptr;
    TDBMemo* PoznamkaDBMemo = nullptr;
    TButton* VlozitButton = nullptr;
    TButton* SmazatButton = nullptr;
    TButton* ImportButton = nullptr;
    TButton* ZavritButton = nullptr;
    TPanel* InfoPanel = nullptr;

    // The names and the count again, after a change.
    void RefreshList();
    void FormShow(TObject* Sender);
    void LatkyListBoxClick(TObject* Sender);
    void VlozitButtonClick(TObject* Sender);
    void SmazatButtonClick(TObject* Sender);
    void ImportButtonClick(TObject* Sender);

    void Dispatch(TMessage& Message) override;

private:
    bool FHookPosted = false;
};

// While the catalogue is open: the window bound to it, shown modally, then freed.
void ShowSubstanceCatalogue();
// The window's info panel shows the number of records.
void ShowSubstanceCount(TDataLatkyForm& Form);

// Tests work the window through this hook. Returns the old one.
using TDataLatkyFormHook = std::function<void(TDataLatkyForm& Form)>;
TDataLatkyFormHook SetDataLatkyFormHook(TDataLatkyFormHook Hook);
