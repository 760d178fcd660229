/*
 * Runs the non-modal law-explanation window over "QVX.ini". The single window is reached through
 * the global HelpForm, which the destructor and FormClose reset, so OpenHelpForm creates a fresh
 * window after each close. ShowPageHelp maps a page tag to topics and loads each topic's
 * description and numbered notes into the two memos through LoadPageHelpTexts.
 */
#include "app/HelpForm.h"

#include <vector>

#include "app/ContentStore.h"
#include "app/MemIniCrypt.h"
#include "app/NamedControl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

THelpForm* HelpForm = nullptr;

namespace {

const char* const HelpFileName = "QVX.ini";

// The topics of a wizard page, by its tag; none for a tag without help.
std::vector<std::string> PageTopics(int32_t PageTag)
{
    switch (PageTag) {
    case 0:
        return {"sqvx", "42a", "svpn", "43a"};
    case 1:
        return {"sqvx", "42b"};
    case 2:
        return {"sqvx", "43b"};
    case 3:
        return {"sqvx", "42c"};
    case 4:
        return {"sqvx", "42e"};
    case 5:
        return {"sqvx", "42g", "svpn", "43d"};
    case 6:
        return {"sqvx", "43e"};
    case 7:
        return {"sqvx", "42d"};
    case 8:
        return {"svpn", "43c"};
    case 9:
        return {"sqvx", "42f"};
    case 10:
        return {"sqvx", "42h"};
    case 11:
        return {"sqvx", "42i"};
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        // Tags 12 to 16 share one scheme; for example, tag 14 gives "42j_14".
        return {"sqvx", "42j_" + IntToStr(PageTag)};
    default:
        return {};
    }
}

} // namespace

THelpForm::THelpForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("HelpForm");
    // Closing frees the window (caFree); the global is cleared here and again in the destructor.
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    CloseOnEscape(this);
    BuildWindow();
    TContentStore opened = OpenContentStore(HelpFileName);
    FStore = std::move(opened.Store);
    FStoreError = opened.Error;
}

THelpForm::~THelpForm()
{
    BeforeDestruction();
    if (HelpForm == this)
        HelpForm = nullptr;
}

void THelpForm::BuildWindow()
{
    SetCaption("Výklad zákona"_cp1250);
    SetBounds(160, 120, 520, 480);
    MemoP = NewReadOnlyMemo(this, this, "MemoP", alTop);
    MemoP->SetHeight(230);
    Splitter1 = NewSplitter(this, "Splitter1", MemoP);
    MemoH = NewReadOnlyMemo(this, this, "MemoH", alClient);
}

void THelpForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    Action = caFree;
    if (HelpForm == this)
        HelpForm = nullptr;
}

// ----- The program's entry points -----

void OpenHelpForm(int32_t PageTag)
{
    if (!HelpForm)
        HelpForm = new THelpForm(Application);
    HelpForm->Show();
    ShowPageHelp(PageTag);
}

void CloseHelpForm()
{
    if (HelpForm)
        HelpForm->Close();
}

void ShowPageHelp(int32_t PageTag)
{
    if (!HelpForm)
        return;
    // Without its store the window says why on every page.
    if (!HelpForm->StoreError().empty()) {
        ClearPageHelpTexts();
        HelpForm->MemoP->Lines()->Add(HelpForm->StoreError());
        return;
    }
    const std::vector<std::string> topics = PageTopics(PageTag);
    // An unknown tag, such as -1, returns before clearing, so the previous page's texts stay.
    if (topics.empty())
        return;
    ClearPageHelpTexts();
    for (const std::string& topic : topics)
        LoadPageHelpTexts(topic, HelpForm->MemoP, HelpForm->MemoH);
}

void LoadPageHelpTexts(const std::string& Topic, TMemo* Description, TMemo* Notes)
{
    TContentStore opened;
    TMemIniCrypt* store = HelpForm ? HelpForm->HelpStore() : nullptr;
    if (!store) {
        // Without an open window the store is opened just for this call; opened keeps it alive
        // until the function returns.
        opened = OpenContentStore(HelpFileName);
        store = opened.Store.get();
    }
    if (store->SectionExists(Topic)) {
        Description->Lines()->Add(store->ReadString(Topic, "Popis", "Nenalezena"));
        // Notes "Poznamka1", "Poznamka2", ... are added until the first missing key. A missing
        // section adds only the two empty lines.
        for (int32_t k = 1; store->ValueExists(Topic, "Poznamka" + IntToStr(k)); ++k)
            Notes->Lines()->Add(store->ReadString(Topic, "Poznamka" + IntToStr(k), ""));
    }
    Description->Lines()->Add("");
    Notes->Lines()->Add("");
}

void ClearPageHelpTexts()
{
    if (!HelpForm)
        return;
    HelpForm->MemoP->Lines()->Clear();
    HelpForm->MemoH->Lines()->Clear();
}
