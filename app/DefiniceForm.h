#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Form.h"

class TComboBox;
class TFormStorage;
class TLabel;
class TListBox;
class TMemIniCrypt;
class TMemo;
class TPanel;
class TSplitter;

// The glossary "Termíny a definice": the norms of "Definice.ini", the terms of the chosen norm in
// alphabetical order, and the chosen term's definition and note. Not modal; closing frees it and its
// store.
class TDefiniceForm : public TForm {
    QVX_CLASS(TDefiniceForm, TForm)
public:
    explicit TDefiniceForm(TComponent* AOwner);
    ~TDefiniceForm() override;

    TFormStorage* FormStorage1 = nullptr;
    TPanel* Panel1 = nullptr;
    TComboBox* ComboBoxNormy = nullptr;
    TLabel* Label2 = nullptr;
    TPanel* Panel2 = nullptr;
    // The terms the user works with, sorted.
    TListBox* ListBox1 = nullptr;
    // The same terms in store order (hidden): a term's position + 1 is its section number.
    TListBox* ListBoxSeznamDefinic = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* Panel3 = nullptr;
    TMemo* MemoPopisdefinice = nullptr;
    TSplitter* Splitter2 = nullptr;
    TMemo* MemoPoznamka = nullptr;

    // Opens the store (GlossaryStore); false when "Definice.ini" is missing. A store that cannot be
    // read is reported in the window.
    bool OpenStore();
    // Why the store could not be used ("" when it could).
    const std::string& StoreError() const { return FStoreError; }
    TMemIniCrypt* GlossaryStore() const { return FStore.get(); }

    // Selects the norm's term of that name (case ignored), trying the norms from the first.
    void SelectTerm(const std::string& Term);

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ComboBoxNormyChange(TObject* Sender);
    void ListBox1Click(TObject* Sender);

private:
    void BuildWindow();
    // The norm number (1-based) of the chosen norm; 0 when none.
    int32_t NormNumber() const;

    std::unique_ptr<TMemIniCrypt> FStore;
    std::string FStoreError;
};

// The open glossary window, nullptr when none.
extern TDefiniceForm* GlossaryForm;

// Opens the glossary (not modal) on its first call when "Definice.ini" exists, then selects the term.
// Without the file no window is shown and nothing is selected.
void ShowGlossary(const std::string& Term);
// Selects the term in the open glossary and brings it to the front; an empty term selects nothing.
void SelectGlossaryTerm(const std::string& Term);
// Closes the glossary when it is open.
void CloseGlossary();
