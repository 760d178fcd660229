#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "platform/ui/Form.h"

class TBitBtn;
class TButton;
class TComboBox;
class TCustomIniFile;
class TEdit;
class TExSpinEdit;
class TLabel;
class TListBox;
class TListView;
class TMemo;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TProgressCyl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TWinControl;

// The evaluation wizard "Průvodce Ferundo": 19 pages over the criteria of the fire protection act
// for one fire section, switched only by its buttons. The pages keep their answers in their
// controls; CollectAnswers reads them into a TAnswers and ShowAnswersPage puts a page's part of one
// back (see AnswersIni.h for the stored form). Built in code under the designed component names.
// The page builders are in WizardFormPages.cpp, the substance lists in WizardFormSubstances.cpp, the
// answers and entry rules in WizardFormAnswers.cpp.
class TWizardForm : public TForm {
    QVX_CLASS(TWizardForm, TForm)
public:
    explicit TWizardForm(TComponent* AOwner);
    ~TWizardForm() override;

    // ----- The frame -----
    TPageControl* PageControl3 = nullptr;
    std::vector<TTabSheet*> Pages; // by index
    TPanel* ButtonPanel = nullptr;
    TButton* PrevButton = nullptr;
    TButton* NextButton = nullptr;
    TButton* KonecButton = nullptr;
    TButton* HelpButton = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TPanel* ProgressPanel = nullptr;
    TProgressCyl* ProgressCyl1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* PridatItem = nullptr;
    TMenuItem* OdebratItem = nullptr;

    // ----- 'LATKY P/K' -----
    TComboBox* MaterialsNameList1 = nullptr;
    TExSpinEdit* MnozstviSpinEdit = nullptr;
    TComboBox* JednotkaComboBox = nullptr;
    TButton* AddButton = nullptr;
    TButton* DelButton = nullptr;
    TEdit* Id1Edit = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TButton* FindButton = nullptr;
    TListView* ListView1 = nullptr;
    TPanel* LitrCountPanel = nullptr;
    TPanel* KiloCountPanel = nullptr;
    TRadioButton* LatkyPKAno = nullptr;
    TRadioButton* LatkyPKNe = nullptr;
    TListBox* ListBox1 = nullptr;
    // ----- 'LATKY P/S' -----
    TPageControl* PageControl1 = nullptr;
    TComboBox* MaterialsNameList2 = nullptr;
    TExSpinEdit* MnozstviSpinEdit2 = nullptr;
    TButton* AddButton2 = nullptr;
    TButton* DelButton2 = nullptr;
    TEdit* Edit1 = nullptr;
    TComboBox* ComboBox10 = nullptr;
    TButton* FindButton2 = nullptr;
    TListView* ListView2 = nullptr;
    TPanel* LitrCountPanel2 = nullptr;
    TComboBox* MaterialsNameList3 = nullptr;
    TExSpinEdit* MnozstviSpinEdit3 = nullptr;
    TButton* AddButton3 = nullptr;
    TButton* DelButton3 = nullptr;
    TEdit* Edit2 = nullptr;
    TComboBox* ComboBox13 = nullptr;
    TButton* FindButton3 = nullptr;
    TListView* ListView3 = nullptr;
    TPanel* KiloCountPanel2 = nullptr;
    TRadioButton* LatkyPSAno = nullptr;
    TRadioButton* LatkyPSNe = nullptr;
    TListBox* ListBox2 = nullptr;
    // ----- 'Výroba,plnění NL' -----
    TRadioButton* VAPAno = nullptr;
    TRadioButton* VAPNe = nullptr;
    TExSpinEdit* VAPSpin = nullptr;
    TComboBox* PlneniCombobox = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TListBox* RocniProdukceListBox = nullptr;
    TListBox* ListBox3 = nullptr;
    // ----- 'Prach a páry' -----
    TRadioButton* PAPAno = nullptr;
    TRadioButton* PAPNe = nullptr;
    TPanel* PAPPanel = nullptr;
    TRadioButton* VybuchAno = nullptr;
    TRadioButton* VybuchNe = nullptr;
    TRadioButton* UsazAno = nullptr;
    TRadioButton* UsazNe = nullptr;
    TListBox* ListBox5 = nullptr;
    // ----- 'Požární zatížení' -----
    TExSpinEdit* PZSpin = nullptr;
    TExSpinEdit* PZspin2 = nullptr;
    TPanel* PZPanel = nullptr;
    TPanel* PZPanel2 = nullptr;
    TMemo* MemoNPZ = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TListBox* ListBox6 = nullptr;
    // ----- 'Výška, podlaží' -----
    TRadioButton* BudovaAno = nullptr;
    TRadioButton* BudovaNe = nullptr;
    TPanel* BudovaPanel = nullptr;
    TExSpinEdit* BudovaPodlazi = nullptr;
    TExSpinEdit* BudovaVyska = nullptr;
    TListBox* ListBox7 = nullptr;
    // ----- 'výrobní prostor' -----
    TRadioButton* VyrobaAno = nullptr;
    TRadioButton* VyrobaNe = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TPanel* VyrobaPanel = nullptr;
    TExSpinEdit* PocetPracovniku = nullptr;
    TMemo* MemoVyroba = nullptr;
    TListBox* ListBox8 = nullptr;
    // ----- The one-question pages -----
    TRadioButton* PodzemiAno = nullptr;
    TRadioButton* PodzemiNe = nullptr;
    TListBox* ListBox9 = nullptr;
    TRadioButton* TlakovaniAno = nullptr;
    TRadioButton* TlakovaniNe = nullptr;
    TRadioButton* OhenAno = nullptr;
    TRadioButton* OhenNe = nullptr;
    TRadioButton* UcelStavbyAno[4] = {};
    TRadioButton* UcelStavbyNe[4] = {};
    TListBox* ListBox10 = nullptr;
    TRadioButton* PodzemiObchodAno = nullptr;
    TRadioButton* PodzemiObchodNe = nullptr;
    TRadioButton* OrientaceAno = nullptr;
    TRadioButton* OrientaceNe = nullptr;
    TRadioButton* OhrozeniPozarnikuAno = nullptr;
    TRadioButton* OhrozeniPozarnikuNe = nullptr;
    TPanel* OhrozeniPanel = nullptr;
    TRadioButton* VystraznaTabulkaAno = nullptr;
    TRadioButton* VystraznaTabulkaNe = nullptr;
    TRadioButton* VyskytChemAno = nullptr;
    TRadioButton* VyskytChemNe = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TListBox* ListBox11 = nullptr;
    TRadioButton* ChemVyrobaAno = nullptr;
    TRadioButton* ChemVyrobaNe = nullptr;
    TMemo* ChemProvozMemo = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TRadioButton* AdminProvozAno = nullptr;
    TRadioButton* AdminProvozNe = nullptr;
    TMemo* AdminMemo = nullptr;
    TBitBtn* BitBtn9 = nullptr;
    TRadioButton* chraneneCestyAno = nullptr;
    TRadioButton* ChraneneCestyNe = nullptr;
    TMemo* BMemo = nullptr;

    // ----- Answers (WizardFormAnswers.cpp) -----
    // The answers the controls hold now (texts of memos on one line).
    TAnswers CollectAnswers() const;
    // Puts a page's part of the answers into its controls (index 0 to 18, as in AnswersIni.h).
    void ShowAnswersPage(int32_t Index, const TAnswers& Answers);
    // The page's controls from and to its section of the stored answers.
    void LoadWizardPage(TCustomIniFile& Store, int32_t Index);
    void SaveWizardPage(TCustomIniFile& Store, int32_t Index);
    // The rules of the page reached with NextButton, by its tag.
    void ApplyPageRules(int32_t PageTag);

    // ----- Navigation -----
    int32_t ActivePageIndex() const;
    int32_t PageTag(int32_t Index) const;
    // Makes the page active and updates the buttons, progress and help as the buttons do (without
    // the entry rules); for starting at a page.
    void ShowPage(int32_t Index);
    void NextButtonClick(TObject* Sender);
    void PrevButtonClick(TObject* Sender);
    void KonecButtonClick(TObject* Sender);
    void HelpButtonClick(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void DefinitionDblClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // ----- Substance lists (WizardFormSubstances.cpp) -----
    const TSubstanceList& Substances(int32_t List) const; // 1, 2 or 3
    // Fills the three name lists with the catalogue's names.
    void FillMaterialNames(const std::vector<std::string>& Names);
    void AddSubstance(int32_t List);
    void RemoveSubstance(int32_t List);
    void PickSubstance(int32_t List);
    void FindSubstanceName(int32_t List);
    void UpdateLiquidSolidTotals();
    void UpdateGasTotals();
    void FillSubstanceNameCombo(TComboBox* Combo);
    void FilterProductionList();
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    // The list the pop-up menu acts on: 1 on the first page, 2 or 3 by the inner tab on the second.
    int32_t PopupList() const;

    // ----- Fire load and the table buttons -----
    void UpdateFireLoadPanels();
    void BitBtn3Click(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn9Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    // The panels an answer shows: dust, building, production and warning sign.
    void UpdateAnswerPanels();

    void Dispatch(TMessage& Message) override;

private:
    // The page builders (WizardFormPages.cpp).
    void BuildFrame();
    void BuildPages();
    TTabSheet* AddPage(int32_t Tag, const std::string& Caption);
    void BuildSubstancesPage(TTabSheet* Page);
    void BuildGasesPage(TTabSheet* Page);
    void BuildProductionPage(TTabSheet* Page);
    void BuildDustPage(TTabSheet* Page);
    void BuildFireLoadPage(TTabSheet* Page);
    void BuildBuildingPage(TTabSheet* Page);
    void BuildWorkshopPage(TTabSheet* Page);
    void BuildPurposePage(TTabSheet* Page);
    void BuildFirefightersPage(TTabSheet* Page);
    // A page of one yes/no question under its heading (the tab names are the pages' inner names and
    // never shown); the text-answer page adds a table button and a memo for the operation's name.
    void BuildTextAnswerPage(TTabSheet* Page, const std::string& Heading, const std::string& Question,
                             TRadioButton*& Ano, TRadioButton*& Ne, const char* AnoName, const char* NeName,
                             TMemo*& Memo, const char* MemoName, TBitBtn*& Button, const char* ButtonName,
                             const std::string& ButtonCaption);
    void BuildOneQuestionPage(TTabSheet* Page, const std::string& Heading, const std::string& Question,
                              TRadioButton*& Ano, TRadioButton*& Ne, const char* AnoName, const char* NeName);
    void BuildSubstanceEntry(TWinControl* Parent, int32_t List);
    TListBox* AddDefinitions(TWinControl* Parent, const char* Name, std::initializer_list<const char*> Terms);
    // The buttons' captions, default and cancel roles after a page change.
    void UpdateNavigation();
    // The list view shows its list again, with the row at Selected (-1: none) selected and focused.
    void ShowSubstanceRows(int32_t List, int32_t Selected);
    TListView* ListViewOf(int32_t List) const;
    TComboBox* NameListOf(int32_t List) const;
    TExSpinEdit* AmountOf(int32_t List) const;
    void UpdateListTotals(int32_t List);

    bool FHookPosted = false;
    TSubstanceList FSubstances{true};
    TSubstanceList FGases{true};
    TSubstanceList FContainers{false};
};

// Tests (and anything else that must not wait for a person) work the shown wizard through this
// hook: it gets the window inside its modal loop and acts as the person would, for example clicking
// NextButton and KonecButton. A window the hook left open is then closed as by its system box.
// Returns the hook it replaced.
using TWizardFormHook = std::function<void(TWizardForm& Form)>;
TWizardFormHook SetWizardFormHook(TWizardFormHook Hook);

// Forced no: the Ne button checked and the Ano button disabled; otherwise the Ano button enabled.
void ForceAnswerNo(TRadioButton* Ano, TRadioButton* Ne, bool Forced);
// The previous and next page of a page control (see the wizard's buttons).
bool GoToPreviousPage(TPageControl* PageControl, int32_t CurrentIndex);
bool GoToNextPage(TPageControl* PageControl, int32_t CurrentIndex);
// Adds Text to the list box when it is not empty and not yet there (case ignored).
void AddUniqueListItem(TListBox* ListBox, const std::string& Text);
