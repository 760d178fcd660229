#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Form.h"

class TMemIniCrypt;
class TMemo;
class TSplitter;

// The law explanation "Výklad zákona": for the wizard's current page, the descriptions (MemoP) and
// the notes (MemoH) of the page's topics in "QVX.ini". Not modal; closing frees it.
class THelpForm : public TForm {
    QVX_CLASS(THelpForm, TForm)
public:
    explicit THelpForm(TComponent* AOwner);
    ~THelpForm() override;

    TMemo* MemoP = nullptr;
    TSplitter* Splitter1 = nullptr;
    TMemo* MemoH = nullptr;

    TMemIniCrypt* HelpStore() const { return FStore.get(); }
    // What cannot be read about the store, empty when it reads (or is missing).
    const std::string& StoreError() const { return FStoreError; }

    void FormClose(TObject* Sender, TCloseAction& Action);

private:
    void BuildWindow();

    std::unique_ptr<TMemIniCrypt> FStore;
    std::string FStoreError;
};

// The open law-explanation window, nullptr when none.
extern THelpForm* HelpForm;

// Opens the window (not modal) when it is closed, and fills it for the page.
void OpenHelpForm(int32_t PageTag);
void CloseHelpForm();

// Fills the open window with the topics of the wizard page of that tag (nothing when the window is
// closed; the tag -1 of the last two pages keeps what is shown).
void ShowPageHelp(int32_t PageTag);
// Adds the topic's description to Description and its notes to Notes, each followed by an empty line.
void LoadPageHelpTexts(const std::string& Topic, TMemo* Description, TMemo* Notes);
void ClearPageHelpTexts();
