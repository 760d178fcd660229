/*
 * Shows the modal hazardous-substances window. Its two tables are read from "Nebezpecnelatky.ini"
 * each time the window is shown, and two further pages hold fixed RTF texts. ButtonAno ends it
 * with mrOk and ButtonNe with mrCancel. ShowHazardousSubstances turns any other result into
 * mrCancel. Dispatch first offers each message to one hook shared by all instances, which
 * SetHazardousSubstancesHook exchanges. Messages the hook's Answer takes never reach
 * TForm::Dispatch.
 */
#include "app/FormNebLatky.h"

#include <utility>

#include "app/ContentStore.h"
#include "app/FixedRichText.h"
#include "app/MemIniCrypt.h"
#include "app/NamedControl.h"
#include "app/PlaceControl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/StdCtrls.h"

namespace {

const char* const HazardousSubstancesFileName = "Nebezpecnelatky.ini";
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A4;

using TFormHook = TModalFormHook<TFormNebLatky>;

} // namespace

TFormNebLatky::TFormNebLatky(TComponent* AOwner) : TForm(AOwner)
{
    SetName("FormNebLatky");
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    BuildWindow();
}

TFormNebLatky::~TFormNebLatky()
{
    BeforeDestruction();
}

void TFormNebLatky::BuildWindow()
{
    SetCaption("Vybrané nebezpečné látky"_cp1250);
    SetBounds(40, 60, 960, 520);
    SetPosition(poScreenCenter);

    Panel1 = NewPlainPanel(this, this, "Panel1", alBottom);
    Panel1->SetHeight(44);
    // Says why the tables are empty; a message naming folders takes up to three lines.
    LabelChyba = PlaceControl<TLabel>(this, Panel1, "LabelChyba", 8, 2, 620, 40);
    LabelChyba->SetAutoSize(false);
    LabelChyba->SetWordWrap(true);
    LabelChyba->SetLayout(tlCenter);
    LabelChyba->SetVisible(false);
    // The buttons keep a margin from the right edge, which they follow.
    const int32_t buttonsRight = ClientWidth() - 8;
    ButtonAno = PlaceControl<TButton>(this, Panel1, "ButtonAno", buttonsRight - 308, 9, 160, 26);
    ButtonAno->SetCaption("Látka je v seznamu"_cp1250);
    ButtonAno->SetModalResult(mrOk);
    ButtonAno->SetAnchors({akRight, akTop});
    ButtonNe = PlaceControl<TButton>(this, Panel1, "ButtonNe", buttonsRight - 140, 9, 140, 26);
    ButtonNe->SetCaption("Není v seznamu"_cp1250);
    ButtonNe->SetModalResult(mrCancel);
    // Escape closes the window with mrCancel, the same as "Není v seznamu".
    ButtonNe->SetCancel(true);
    ButtonNe->SetAnchors({akRight, akTop});

    PageControl1 = NewControl<TPageControl>(this, this, "PageControl1", alClient);
    TabSheet1 = NewTabSheet(PageControl1, "TabSheet1", "Vybrané nebezpečné Látky Tabulka 1"_cp1250);
    ListView1 = NewTable(TabSheet1, "ListView1", "Látka"_cp1250);
    TabSheet2 = NewTabSheet(PageControl1, "TabSheet2", "Vybrané nebezpečné vlastnosti Tabulka 2"_cp1250);
    ListView2 = NewTable(TabSheet2, "ListView2", "Vlastnost");
    TabSheet3 = NewTabSheet(PageControl1, "TabSheet3",
                            "Mezinárodní koeficienty toxických faktorů pro příbuzné látky"_cp1250);
    RichEdit1 = NewFixedRichText(this, TabSheet3, "RichEdit1", "NebLatkyKoeficienty.rtf");
    TabSheet4 = NewTabSheet(PageControl1, "TabSheet4", "Vzorec a postup");
    RichEdit2 = NewFixedRichText(this, TabSheet4, "RichEdit2", "NebLatkyVzorec.rtf");
    PageControl1->SetActivePage(TabSheet1);
}

TListView* TFormNebLatky::NewTable(TTabSheet* Sheet, const std::string& Name, const std::string& FirstColumn)
{
    auto* table = NewControl<TListView>(this, Sheet, Name, alClient);
    table->SetViewStyle(vsReport);
    table->SetReadOnly(true);
    table->SetRowSelect(true);
    TListColumn* first = table->Columns()->Add();
    first->SetCaption(FirstColumn);
    first->SetWidth(600);
    // The two quantity columns take the "sl1_mnozstvi" and "sl2_mnozstvi" values, in that order.
    for (int32_t i = 0; i < 2; ++i) {
        TListColumn* quantity = table->Columns()->Add();
        quantity->SetCaption("Množství [tun]"_cp1250);
        quantity->SetWidth(130);
    }
    return table;
}

void TFormNebLatky::FormShow(TObject* Sender)
{
    TContentStore opened = OpenContentStore(HazardousSubstancesFileName);
    FStore = std::move(opened.Store);
    LabelChyba->SetCaption(opened.Error);
    // The label is visible only when there is an error to state.
    LabelChyba->SetVisible(!opened.Error.empty());
    FillTable(ListView1, "Tabulka 1", "latka");
    FillTable(ListView2, "Tabulka 2", "vlastnost");
}

void TFormNebLatky::FillTable(TListView* Table, const std::string& Section, const std::string& FirstKey)
{
    TListItems* rows = Table->Items();
    // BeginUpdate/EndUpdate batch the refill into a single repaint.
    rows->BeginUpdate();
    rows->Clear();
    // Rows stop at the first missing "<FirstKey><i>". Example: latka1, latka2 and latka4 give two
    // rows. A missing quantity shows as "chyba<i>".
    for (int32_t i = 1; FStore->ValueExists(Section, FirstKey + IntToStr(i)); ++i) {
        const std::string missing = "chyba" + IntToStr(i);
        TListItem* row = rows->Add();
        row->SetCaption(FStore->ReadString(Section, FirstKey + IntToStr(i), missing));
        row->SubItems()->Add(FStore->ReadString(Section, "sl1_mnozstvi" + IntToStr(i), missing));
        row->SubItems()->Add(FStore->ReadString(Section, "sl2_mnozstvi" + IntToStr(i), missing));
    }
    rows->EndUpdate();
}

void TFormNebLatky::Dispatch(TMessage& Message)
{
    // Answer returns true when it handled the message; only otherwise does the form's own dispatch
    // run.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

TModalResult ShowHazardousSubstances()
{
    // Has no owner; the unique_ptr frees the form when the dialog returns.
    auto form = std::make_unique<TFormNebLatky>(nullptr);
    return form->ShowModal() == mrOk ? mrOk : mrCancel;
}

THazardousSubstancesHook SetHazardousSubstancesHook(THazardousSubstancesHook Hook)
{
    // Returns the hook that was in place, so a caller can put it back.
    return TFormHook::Instance().Exchange(std::move(Hook));
}
