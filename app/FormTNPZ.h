#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TMemIniCrypt;
class TMemo;
class TPanel;
class TTreeEx;
class TTreeExNode;

// The value of an activity without one, in hundredths.
inline constexpr int32_t NoFireLoadValue = -100;

// One activity of the fire-load tree: where its texts are in the store, its value in hundredths of
// kg/m2 (NoFireLoadValue without one) and its node.
struct TItemNPZ {
    std::string Section;
    std::string NoteKey;
    int32_t Value = NoFireLoadValue;
    TTreeExNode* Node = nullptr;
};

// A fire load in kg/m2 as hundredths, halves away from zero; the binary noise of the decimal text
// (12,345 held as 12,34499...) does not move a half down.
int32_t FireLoadHundredths(double Value);

// The fire-load table "Tabulka nahodilého požárního zatížení - 246/2001 Příloha 2" of "hodnotyPN.Ini":
// the areas, the activities of the chosen area as a tree, and the chosen activity's value and note.
// Shown modal by ChooseFireLoad.
class TFormTNPZ : public TForm {
    QVX_CLASS(TFormTNPZ, TForm)
public:
    explicit TFormTNPZ(TComponent* AOwner);
    ~TFormTNPZ() override;

    TPanel* Panel1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* PanelHodnota = nullptr;
    TLabel* Num1 = nullptr;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    TPanel* Panel3 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* OkButton = nullptr;
    TButton* Button2 = nullptr;
    TTreeEx* TreeEx1 = nullptr;

    // 2 and 4: production areas only, without the chemical-industry heading in area 2; 3:
    // administration, schools and health care; anything else: all areas.
    int32_t FireLoadArea = 0;
    std::vector<std::unique_ptr<TItemNPZ>> FireLoadItems;
    TMemIniCrypt* FireLoadStore() const { return FStore.get(); }

    // Hides the value panel and the note memo (the wizard's yes/no tables).
    void HideValuePanels();
    // The shown value in kg/m2, -1.0 when none is shown.
    double ShownValue() const;
    // The item of a node, nullptr for none.
    TItemNPZ* ItemOf(TTreeExNode* Node) const;

    void FormShow(TObject* Sender);
    void FillFireLoadAreas();
    void ComboBox1Change(TObject* Sender);
    void TreeEx1Change(TObject* Sender, TTreeExNode* Node);
    void CheckBox1Click(TObject* Sender);

    void Dispatch(TMessage& Message) override;

private:
    void BuildWindow();
    void ClearItems();
    // The items under Parent (keys "Oblast" + Stem + "_" + j), and deeper levels outside areas 2 and 4.
    void AddSubItems(TTreeExNode* Parent, const std::string& Section, const std::string& Stem);
    TItemNPZ* AddItem(TTreeExNode* Parent, const std::string& Section, const std::string& Stem,
                      int32_t Number);

    std::unique_ptr<TMemIniCrypt> FStore;
    std::string FStoreError;
    int32_t FShownValue = NoFireLoadValue;
    bool FHookPosted = false;
};

// Shows the table modal with the caption and the area filter. Returns the chosen value in kg/m2 (in
// whole hundredths) with the activity's text in Description, or -1.0 when the user closed it.
double ChooseFireLoad(std::string& Description, bool HideValuePanels, const std::string& Caption,
                      int32_t Area);

// Lets a test answer the modal table (called once it is shown).
using TFireLoadFormHook = std::function<void(TFormTNPZ& Form)>;
TFireLoadFormHook SetFireLoadFormHook(TFireLoadFormHook Hook);
