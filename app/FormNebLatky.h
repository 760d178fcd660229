#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Form.h"

class TButton;
class TExRichEdit;
class TLabel;
class TListView;
class TMemIniCrypt;
class TPageControl;
class TPanel;
class TTabSheet;

// The selected hazardous substances "Vybrané nebezpečné látky" of "Nebezpecnelatky.ini": the
// substances and the hazardous properties with their two threshold quantities, and two fixed texts.
// Shown modal by ShowHazardousSubstances; the user answers whether the substance is in the list.
class TFormNebLatky : public TForm {
    QVX_CLASS(TFormNebLatky, TForm)
public:
    explicit TFormNebLatky(TComponent* AOwner);
    ~TFormNebLatky() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TListView* ListView1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TListView* ListView2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    // The fixed texts (RTF compiled in under ":/qvx/"), or a line that the text is not available.
    TExRichEdit* RichEdit1 = nullptr;
    TExRichEdit* RichEdit2 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* LabelChyba = nullptr;
    TButton* ButtonAno = nullptr;
    TButton* ButtonNe = nullptr;

    TMemIniCrypt* HazardousSubstancesStore() const { return FStore.get(); }

    void FormShow(TObject* Sender);
    void Dispatch(TMessage& Message) override;

private:
    void BuildWindow();
    TListView* NewTable(TTabSheet* Sheet, const std::string& Name, const std::string& FirstColumn);
    // The rows of a store section: FirstKey + i for i = 1, 2, ... with the two quantities.
    void FillTable(TListView* Table, const std::string& Section, const std::string& FirstKey);

    std::unique_ptr<TMemIniCrypt> FStore;
    bool FHookPosted = false;
};

// Shows the window modal: mrOk for "Látka je v seznamu", mrCancel for "Není v seznamu" or closing.
TModalResult ShowHazardousSubstances();

// Lets a test answer the modal window (called once it is shown).
using THazardousSubstancesHook = std::function<void(TFormNebLatky& Form)>;
THazardousSubstancesHook SetHazardousSubstancesHook(THazardousSubstancesHook Hook);
