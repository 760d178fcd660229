// The wizard's window: the frame with its buttons and progress bar, and the 19 pages.

#include "app/WizardForm.h"

#include "app/PlaceControl.h"

#include "controls/ExSpinEdit.h"
#include "controls/ProgressCyl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Left edge and width of a page's questions and entries; the definitions list stands to the right.
constexpr int32_t Margin = 12;
// Margin plus ContentWidth ends the entries at 452. That leaves an 18-pixel gap before
// DefinitionsLeft at 470. Anything wider than 458 would run into the definitions list.
constexpr int32_t ContentWidth = 440;
constexpr int32_t DefinitionsLeft = 470;
// The definitions list spans 470 to 660. Headings (640 wide from 12, so ending at 652) and the
// done label stay inside that right edge.
constexpr int32_t DefinitionsWidth = 190;
// Shared by the square Z and D buttons (25×25) and every push, bit and speed button, so each row
// of buttons lines up.
constexpr int32_t ButtonHeight = 25;
// Height of every combo box, spin edit and edit on the pages. The unit panel in
// BuildSubstanceEntry also uses it so it lines up with the entries beside it.
constexpr int32_t EditHeight = 23;

// Creates an unnamed label of fixed size, since auto-size is switched off. Word wrap is turned on
// only when the height exceeds one 16-pixel line. For example, the 48-high question labels wrap
// over three lines, while the default 16 stays a single line.
TLabel* AddLabel(TComponent* Owner, TWinControl* Parent, int32_t X, int32_t Y, int32_t Width,
                 const std::string& Text, int32_t Height = 16)
{
    auto* label = PlaceControl<TLabel>(Owner, Parent, "", X, Y, Width, Height);
    label->SetAutoSize(false);
    // The 16-pixel threshold matches the default Height, so callers ask for wrapping simply by
    // passing a taller box.
    label->SetWordWrap(Height > 16);
    label->SetCaption(Text);
    return label;
}

// The page's title at its top.
void AddHeading(TComponent* Owner, TWinControl* Parent, const std::string& Text)
{
    // Height 20 is above the 16-pixel threshold, so AddLabel has just switched wrapping on. The
    // next line switches it off again so a long title stays on one line.
    TLabel* label = AddLabel(Owner, Parent, Margin, 10, 640, Text, 20);
    label->SetWordWrap(false);
    label->Font()->SetSize(10);
    label->Font()->SetStyle(TFontStyles{fsBold});
}

// Creates a borderless container with its caption cleared. Name may be empty, as AddYesNo passes,
// for panels no other code needs to find by name.
TPanel* AddFramePanel(TComponent* Owner, TWinControl* Parent, const char* Name, int32_t X, int32_t Y,
                      int32_t Width, int32_t Height)
{
    auto* panel = PlaceControl<TPanel>(Owner, Parent, Name, X, Y, Width, Height);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("");
    return panel;
}

// A yes/no pair on a panel of its own (radio buttons of one parent exclude each other); No is
// checked unless YesChecked.
void AddYesNo(TComponent* Owner, TWinControl* Parent, int32_t X, int32_t Y, TRadioButton*& Ano,
              TRadioButton*& Ne, const char* AnoName, const char* NeName, bool YesChecked = false)
{
    // The 130×24 panel holds Ano at x 4–59 and Ne at x 64–119. Each pair gets its own parent, so
    // checking one pair never clears another pair on the same page.
    TPanel* panel = AddFramePanel(Owner, Parent, "", X, Y, 130, 24);
    Ano = PlaceControl<TRadioButton>(Owner, panel, AnoName, 4, 2, 55, 20);
    Ano->SetCaption("Ano");
    Ano->SetTabStop(true);
    Ne = PlaceControl<TRadioButton>(Owner, panel, NeName, 64, 2, 55, 20);
    Ne->SetCaption("Ne");
    Ne->SetTabStop(true);
    (YesChecked ? Ano : Ne)->SetChecked(true);
}

// Every table button starts 110 wide and ButtonHeight tall. BuildWorkshopPage narrows its button
// to 84 afterwards.
TBitBtn* AddTableButton(TComponent* Owner, TWinControl* Parent, const char* Name, int32_t X, int32_t Y,
                        const std::string& Caption)
{
    auto* button = PlaceControl<TBitBtn>(Owner, Parent, Name, X, Y, 110, ButtonHeight);
    button->SetCaption(Caption);
    return button;
}

// Creates a lowered, right-justified panel used as a totals readout beside the Celkem label.
// Unlike AddFramePanel, no caption is set here.
TPanel* AddTotalPanel(TComponent* Owner, TWinControl* Parent, const char* Name, int32_t X, int32_t Y)
{
    auto* panel = PlaceControl<TPanel>(Owner, Parent, Name, X, Y, 120, 24);
    panel->SetBevelOuter(bvLowered);
    panel->SetAlignment(taRightJustify);
    return panel;
}

// The csDropDownList style limits the choice to the listed items. The items are added in a fixed
// order: CAS at index 0, ES at 1, and the caller's IndexCaption at 2. Index 0 is preselected.
TComboBox* AddKindBox(TComponent* Owner, TWinControl* Parent, const char* Name, int32_t X, int32_t Y,
                      const char* IndexCaption)
{
    auto* combo = PlaceControl<TComboBox>(Owner, Parent, Name, X, Y, 96, EditHeight);
    combo->SetStyle(csDropDownList);
    for (const char* kind : {"CAS", "ES", IndexCaption})
        combo->Items()->Add(kind);
    combo->SetItemIndex(0);
    return combo;
}

} // namespace

// ----- The frame -----

void TWizardForm::BuildFrame()
{
    // The panel is first placed at the top with the full client width. Setting alBottom then docks
    // it to the bottom edge. Its 46-pixel height is the same 46 later subtracted for PageControl3.
    ButtonPanel = PlaceControl<TPanel>(this, this, "ButtonPanel", 0, 0, ClientWidth(), 46);
    ButtonPanel->SetAlign(alBottom);
    ButtonPanel->SetCaption("");

    // Z and D are square 25-pixel buttons at x 8 and 36. Their meaning is shown only through the
    // hints.
    HelpButton = PlaceControl<TButton>(this, ButtonPanel, "HelpButton", 8, 11, ButtonHeight, ButtonHeight);
    HelpButton->SetCaption("Z");
    HelpButton->SetHint("Výklad zákona"_cp1250);
    HelpButton->SetShowHint(true);
    HelpButton->OnClick = [this](TObject* Sender) { HelpButtonClick(Sender); };
    BitBtn4 = PlaceControl<TBitBtn>(this, ButtonPanel, "BitBtn4", 36, 11, ButtonHeight, ButtonHeight);
    BitBtn4->SetCaption("D");
    BitBtn4->SetHint("Termíny a definice"_cp1250);
    BitBtn4->SetShowHint(true);
    BitBtn4->OnClick = [this](TObject* Sender) { BitBtn4Click(Sender); };
    // Zpět, Další and Zavřít are 80 wide at x 72, 156 and 240, with 4-pixel gaps between them.
    // Each click is forwarded to its form method.
    PrevButton = PlaceControl<TButton>(this, ButtonPanel, "PrevButton", 72, 11, 80, ButtonHeight);
    PrevButton->SetCaption("Zpět"_cp1250);
    PrevButton->OnClick = [this](TObject* Sender) { PrevButtonClick(Sender); };
    NextButton = PlaceControl<TButton>(this, ButtonPanel, "NextButton", 156, 11, 80, ButtonHeight);
    NextButton->SetCaption("Další"_cp1250);
    NextButton->OnClick = [this](TObject* Sender) { NextButtonClick(Sender); };
    KonecButton = PlaceControl<TButton>(this, ButtonPanel, "KonecButton", 240, 11, 80, ButtonHeight);
    KonecButton->SetCaption("Zavřít"_cp1250);
    KonecButton->OnClick = [this](TObject* Sender) { KonecButtonClick(Sender); };

    // Right-aligned with an 8-pixel margin, computed from the client width at build time. For
    // example, a client width of 700 gives a left edge of 700 − 8 − 319 = 373.
    ProgressPanel =
        PlaceControl<TPanel>(this, ButtonPanel, "ProgressPanel", ClientWidth() - 8 - 319, 10, 319, 26);
    ProgressPanel->SetBevelOuter(bvNone);
    ProgressPanel->SetCaption("");
    // alClient makes the progress bar fill ProgressPanel, so the panel's position and size decide
    // where the bar appears.
    ProgressCyl1 = PlaceControl<TProgressCyl>(this, ProgressPanel, "ProgressCyl1", 0, 0, 319, 26);
    ProgressCyl1->SetAlign(alClient);
    ProgressCyl1->SetForeColor(clLime);
    ProgressCyl1->SetForeLineColor(clGreen);
    ProgressCyl1->SetBackColor(clSilver);
    ProgressCyl1->Font()->SetName("Arial");
    ProgressCyl1->Font()->SetHeight(-15);
    ProgressCyl1->Font()->SetStyle(TFontStyles{fsBold});
    ProgressCyl1->Font()->SetColor(clBlack);
    ProgressCyl1->SetFontEffect(feNone);
    ProgressCyl1->SetText("%");
    ProgressCyl1->SetTextDone("Hotovo");
    ProgressCyl1->ForeStyle()->SetIntensityRGB(254);
    ProgressCyl1->ForeStyle()->SetColorRGB(254);
    ProgressCyl1->SetCylinderEffect(ceMaximum);
    ProgressCyl1->SetBevelOuter(bvLowered);
    ProgressCyl1->SetBevelInner(bvRaised);

    // Created after ButtonPanel and set to alClient, so it takes whatever client area the
    // bottom-docked button panel leaves. Every page from AddPage is a tab of this control.
    PageControl3 =
        PlaceControl<TPageControl>(this, this, "PageControl3", 0, 0, ClientWidth(), ClientHeight() - 46);
    PageControl3->SetAlign(alClient);

    // One popup menu serves all three substance list views (see BuildSubstanceEntry). Its items
    // pass the list number returned by PopupList() to AddSubstance and RemoveSubstance, the same
    // calls the per-list Přidat and Odebrat buttons make.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    PridatItem = new TMenuItem(this);
    PridatItem->SetName("PridatItem");
    PridatItem->SetCaption("Přidat"_cp1250);
    PridatItem->OnClick = [this](TObject*) { AddSubstance(PopupList()); };
    OdebratItem = new TMenuItem(this);
    OdebratItem->SetName("OdebratItem");
    OdebratItem->SetCaption("Odebrat");
    // Delete triggers Odebrat through the menu's shortcut while a list view owning the popup is
    // focused.
    OdebratItem->SetShortCut(ShortCut(VK_DELETE, {}));
    OdebratItem->OnClick = [this](TObject*) { RemoveSubstance(PopupList()); };
    // Both items are added in one call, in the order Přidat, then Odebrat.
    PopupMenu1->Items()->Add(std::vector<TMenuItem*>{PridatItem, OdebratItem});
}

// Creates a tab on PageControl3, records the given Tag, and appends the page to Pages. Tab order
// and the order in Pages both follow the call order, not the tag. A tag of −1 is also accepted.
TTabSheet* TWizardForm::AddPage(int32_t Tag, const std::string& Caption)
{
    auto* page = new TTabSheet(this);
    // The size is read before push_back, so names are 1-based: the first page is TabSheet1 and the
    // nineteenth is TabSheet19. Pages only grows, so the names stay unique.
    page->SetName("TabSheet" + std::to_string(Pages.size() + 1));
    page->SetPageControl(PageControl3);
    page->SetCaption(Caption);
    page->SetTag(Tag);
    Pages.push_back(page);
    return page;
}

// Places the caption label at y 40 and the list at y 58, 160 high (ending at 218), in the
// right-hand column. Each term becomes one item. A double-click hands the list itself to
// DefinitionDblClick as Sender.
TListBox* TWizardForm::AddDefinitions(TWinControl* Parent, const char* Name,
                                      std::initializer_list<const char*> Terms)
{
    AddLabel(this, Parent, DefinitionsLeft, 40, DefinitionsWidth, "Termíny a definice"_cp1250);
    auto* list = PlaceControl<TListBox>(this, Parent, Name, DefinitionsLeft, 58, DefinitionsWidth, 160);
    for (const char* term : Terms)
        list->Items()->Add(term);
    list->OnDblClick = [this](TObject* Sender) { DefinitionDblClick(Sender); };
    return list;
}

// ----- The pages -----

void TWizardForm::BuildPages()
{
    // Pages are added in display order, which is not tag order. The workshop page (tag 7) comes
    // before the underground page (tag 6), so Pages[6] carries tag 7. The last two pages both
    // carry −1.
    BuildSubstancesPage(AddPage(0, "LATKY P/K"));
    BuildGasesPage(AddPage(1, "LATKY P/S"));
    BuildProductionPage(AddPage(2, "Výroba,plnění NL"_cp1250));
    BuildDustPage(AddPage(3, "Prach a páry"_cp1250));
    BuildFireLoadPage(AddPage(4, "Požární zatížení"_cp1250));
    BuildBuildingPage(AddPage(5, "Výška, podlaží"_cp1250));
    BuildWorkshopPage(AddPage(7, "výrobní prostor"_cp1250));

    // The page pointer is kept because the definitions list is added to the same sheet after the
    // shared question layout is built.
    TTabSheet* page = AddPage(6, "podzemí"_cp1250);
    BuildOneQuestionPage(page, "Podzemní prostory"_cp1250,
                         "Nachází se požární úsek v podzemních prostorách, ve kterých se může současně "
                         "vyskytovat 200 a více osob?"_cp1250,
                         PodzemiAno, PodzemiNe, "PodzemiAno", "PodzemiNe");
    ListBox9 = AddDefinitions(page, "ListBox9", {"Podzemní prostor"_cp1250, "Požární úsek"_cp1250});

    BuildOneQuestionPage(
        AddPage(8, "přečerpávání,tlak"_cp1250), "Přeprava nebezpečných látek potrubím"_cp1250,
        "Zabezpečuje se v provozu přečerpáváním a zvyšováním tlaku přeprava nebezpečných látek "
        "v kapalném nebo plynném stavu v potrubí o vnitřním průměru 0,8 m a větším?"_cp1250,
        TlakovaniAno, TlakovaniNe, "TlakovaniAno", "TlakovaniNe");
    BuildOneQuestionPage(AddPage(9, "Oheň a zapalení"_cp1250), "Otevřený oheň a zdroje zapálení"_cp1250,
                         "Používá se v prostoru otevřený oheň nebo jiné zdroje zapálení v bezprostřední "
                         "přítomnosti hořlavých látek?"_cp1250,
                         OhenAno, OhenNe, "OhenAno", "OhenNe");
    BuildPurposePage(AddPage(10, "účel stavby"_cp1250));
    BuildOneQuestionPage(
        AddPage(11, "podzemí obchod,služby"_cp1250), "Podzemní prostory pro obchod a služby"_cp1250,
        "Jedná se o podzemní prostor určený pro poskytování služeb nebo obchod, ve kterém se "
        "může současně vyskytovat 7 a více osob?"_cp1250,
        PodzemiObchodAno, PodzemiObchodNe, "PodzemiObchodAno", "PodzemiObchodNe");
    BuildOneQuestionPage(
        AddPage(12, "strata orientace"_cp1250), "Ztráta orientace osob"_cp1250,
        "Nachází se prostor v dispozičně složitém a nepřehledném objektu, v němž hrozí ztráta "
        "orientace osob?"_cp1250,
        OrientaceAno, OrientaceNe, "OrientaceAno", "OrientaceNe");
    BuildFirefightersPage(AddPage(13, "ohrožení požarníků"_cp1250));

    page = AddPage(14, "Výskyt vybraných chem.l"_cp1250);
    BuildOneQuestionPage(page, "Vybrané nebezpečné chemické látky a přípravky"_cp1250,
                         "Vyskytují se v prostoru vybrané nebezpečné chemické látky a přípravky v množství "
                         "rovném nebo větším, než uvádí tabulka?"_cp1250,
                         VyskytChemAno, VyskytChemNe, "VyskytChemAno", "VyskytChemNe");
    // y 130 places the table button under the yes/no pair, which BuildOneQuestionPage puts at y
    // 92.
    BitBtn2 = AddTableButton(this, page, "BitBtn2", Margin, 130, "Ukázat tabulku"_cp1250);
    BitBtn2->OnClick = [this](TObject* Sender) { BitBtn2Click(Sender); };
    ListBox11 = AddDefinitions(page, "ListBox11", {"Nebezpečné chemické látky"_cp1250, "Přípravky"_cp1250});

    BuildTextAnswerPage(AddPage(15, "Chem výroba"_cp1250), "Chemická výroba"_cp1250,
                        "Jedná se o objekt nebo zařízení provozu chemické výroby uvedené v tabulce?"_cp1250,
                        ChemVyrobaAno, ChemVyrobaNe, "ChemVyrobaAno", "ChemVyrobaNe", ChemProvozMemo,
                        "ChemProvozMemo", BitBtn1, "BitBtn1", "Ukázat tabulku"_cp1250);
    // BuildTextAnswerPage assigns BitBtn1 through its reference parameter, so the click handler
    // can only be attached after it returns. The same applies to BitBtn9 below.
    BitBtn1->OnClick = [this](TObject* Sender) { BitBtn1Click(Sender); };
    BuildTextAnswerPage(AddPage(16, "Admin,škola,zdrav"_cp1250),
                        "Administrativa, školství a zdravotnictví"_cp1250,
                        "Jedná se o objekt nebo zařízení pro administrativu, školství nebo zdravotnictví "
                        "uvedené v tabulce?"_cp1250,
                        AdminProvozAno, AdminProvozNe, "AdminProvozAno", "AdminProvozNe", AdminMemo,
                        "AdminMemo", BitBtn9, "BitBtn9", "Ukázat tabulku"_cp1250);
    BitBtn9->OnClick = [this](TObject* Sender) { BitBtn9Click(Sender); };

    // This page and the closing one get tag −1, outside the 0–16 range the question pages use.
    page = AddPage(-1, "unikove cesty");
    BuildOneQuestionPage(page, "Chráněné únikové cesty"_cp1250,
                         "Jsou v objektu zřízeny chráněné únikové cesty?"_cp1250, chraneneCestyAno,
                         ChraneneCestyNe, "chraneneCestyAno", "ChraneneCestyNe");
    // BMemo is built hidden at y 130 under the escape-route question. Nothing on this page makes
    // it visible.
    BMemo = PlaceControl<TMemo>(this, page, "BMemo", Margin, 130, ContentWidth, 100);
    BMemo->Font()->SetName("Arial");
    BMemo->SetVisible(false);

    page = AddPage(-1, "Dokončení"_cp1250);
    // Height 30 exceeds 16, so the label wraps; the 16-point bold font then turns it into a large
    // title.
    TLabel* done = AddLabel(this, page, Margin, 40, 640, "Dokončení"_cp1250, 30);
    done->Font()->SetSize(16);
    done->Font()->SetStyle(TFontStyles{fsBold});
    AddLabel(this, page, Margin, 90, ContentWidth,
             "Tlačítkem Dokončit se hodnocení uzavře a vytvoří se protokol."_cp1250, 36);
}

// Shared layout for a single yes/no question: heading at y 10, question at y 40 with three wrapped
// lines (48), and the pair at y 92 (40 + 48 + 4). YesChecked keeps its default, so Ne starts
// checked. Ano and Ne are written through the references, so the caller's members are set once
// this returns.
void TWizardForm::BuildOneQuestionPage(TTabSheet* Page, const std::string& Heading,
                                       const std::string& Question, TRadioButton*& Ano, TRadioButton*& Ne,
                                       const char* AnoName, const char* NeName)
{
    AddHeading(this, Page, Heading);
    AddLabel(this, Page, Margin, 40, ContentWidth, Question, 48);
    AddYesNo(this, Page, Margin, 92, Ano, Ne, AnoName, NeName);
}

// Extends the single-question layout with a table button, a Název provozu label at y 130, and a
// memo from y 148 to 238. Memo and Button are handed back through references for the caller to
// wire up.
void TWizardForm::BuildTextAnswerPage(TTabSheet* Page, const std::string& Heading,
                                      const std::string& Question, TRadioButton*& Ano, TRadioButton*& Ne,
                                      const char* AnoName, const char* NeName, TMemo*& Memo,
                                      const char* MemoName, TBitBtn*& Button, const char* ButtonName,
                                      const std::string& ButtonCaption)
{
    BuildOneQuestionPage(Page, Heading, Question, Ano, Ne, AnoName, NeName);
    // x 160 places the button on the same row as the yes/no pair, just right of its panel, which
    // ends at 12 + 130 = 142.
    Button = AddTableButton(this, Page, ButtonName, 160, 92, ButtonCaption);
    AddLabel(this, Page, Margin, 130, ContentWidth, "Název provozu"_cp1250);
    Memo = PlaceControl<TMemo>(this, Page, MemoName, Margin, 148, ContentWidth, 90);
    Memo->SetTabStop(true);
}

// Builds one substance entry block. List 1 goes on the main solid/liquid page; lists 2 and 3 go on
// the two tabs of the gases page. Any value other than 1 or 2 is built as list 3. Each control
// gets a list-specific name, and the handlers capture List by value, so the Přidat, Odebrat,
// Hledat and double-click actions always reach their own list.
void TWizardForm::BuildSubstanceEntry(TWinControl* Parent, int32_t List)
{
    // List 1 sits under the page heading, so it starts at y 40. The nested tabs have no heading,
    // so lists 2 and 3 start at 8.
    const int32_t top = List == 1 ? 40 : 8;
    // 440 for list 1. Lists 2 and 3 use 416 because they sit on a tab inside the 440-wide
    // PageControl1.
    const int32_t width = List == 1 ? ContentWidth : 416;
    TComboBox* names = PlaceControl<TComboBox>(this, Parent,
                                               List == 1   ? "MaterialsNameList1"
                                               : List == 2 ? "MaterialsNameList2"
                                                           : "MaterialsNameList3",
                                               Margin, top + 18, 230, EditHeight);
    // Sorted, so names appear alphabetically whatever order they are added in.
    names->SetSorted(true);
    // The hint mirrors the current text on both typing and selection, so a name too long for the
    // 230-pixel box can still be read in full.
    names->OnChange = [names](TObject*) { names->SetHint(names->Text()); };
    names->OnSelect = [names](TObject*) { names->SetHint(names->Text()); };
    names->SetShowHint(true);
    AddLabel(this, Parent, Margin, top, 230, "Název látky"_cp1250);
    AddLabel(this, Parent, 250, top, 90, "Množství"_cp1250);
    auto* amount = PlaceControl<TExSpinEdit>(this, Parent,
                                             List == 1   ? "MnozstviSpinEdit"
                                             : List == 2 ? "MnozstviSpinEdit2"
                                                         : "MnozstviSpinEdit3",
                                             250, top + 18, 90, EditHeight);
    amount->SetButtonKind(bkStandard);
    amount->SetAlignment(taRightJustify);
    AddLabel(this, Parent, 346, top, 80, "Jednotka");
    // Only list 1 lets the user choose between KiloUnit and LitrUnit. List 2 shows a fixed
    // LitrUnit and list 3 a fixed KiloUnit, on a lowered panel that cannot be edited.
    if (List == 1) {
        JednotkaComboBox =
            PlaceControl<TComboBox>(this, Parent, "JednotkaComboBox", 346, top + 18, 80, EditHeight);
        JednotkaComboBox->SetStyle(csDropDownList);
        JednotkaComboBox->Items()->Add(KiloUnit);
        JednotkaComboBox->Items()->Add(LitrUnit);
        JednotkaComboBox->SetItemIndex(0);
    } else {
        auto* unit = PlaceControl<TPanel>(this, Parent, "", 346, top + 18, 70, EditHeight);
        unit->SetBevelOuter(bvLowered);
        unit->SetCaption(List == 2 ? LitrUnit : KiloUnit);
    }

    // The button row sits 50 below the labels. For list 1 that is y 90, under entries spanning 58
    // to 81; for lists 2 and 3 it is y 58.
    const int32_t row = top + 50;
    auto* add = PlaceControl<TButton>(this, Parent,
                                      List == 1   ? "AddButton"
                                      : List == 2 ? "AddButton2"
                                                  : "AddButton3",
                                      Margin, row, 75, ButtonHeight);
    add->SetCaption("Přidat"_cp1250);
    // List is captured by value, so each button keeps its own number even though all three blocks
    // share this code.
    add->OnClick = [this, List](TObject*) { AddSubstance(List); };
    auto* del = PlaceControl<TButton>(this, Parent,
                                      List == 1   ? "DelButton"
                                      : List == 2 ? "DelButton2"
                                                  : "DelButton3",
                                      92, row, 75, ButtonHeight);
    del->SetCaption("Odebrat");
    del->OnClick = [this, List](TObject*) { RemoveSubstance(List); };
    AddLabel(this, Parent, 174, row + 4, 44, "Hledat:");
    // The third search kind reads Index on list 1 and Indexové číslo on the other two. It is
    // always item 2 (see AddKindBox).
    TComboBox* kind = AddKindBox(this, Parent,
                                 List == 1   ? "ComboBox1"
                                 : List == 2 ? "ComboBox10"
                                             : "ComboBox13",
                                 222, row + 1, List == 1 ? "Index" : "Indexové číslo"_cp1250);
    auto* id = PlaceControl<TEdit>(this, Parent,
                                   List == 1   ? "Id1Edit"
                                   : List == 2 ? "Edit1"
                                               : "Edit2",
                                   322, row + 1, List == 1 ? 60 : 50, EditHeight);
    // Only list 1 starts with an identifier already typed in; the gas lists start empty.
    if (List == 1)
        id->SetText("001");
    // The button follows the edit with a 4-pixel gap. For list 1 that is 322 + 60 + 4 = 386; for
    // lists 2 and 3 it is 322 + 50 + 4 = 376.
    auto* find = PlaceControl<TButton>(this, Parent,
                                       List == 1   ? "FindButton"
                                       : List == 2 ? "FindButton2"
                                                   : "FindButton3",
                                       id->Left() + id->Width() + 4, row, 52, ButtonHeight);
    find->SetCaption("Hledat");
    find->OnClick = [this, List](TObject*) { FindSubstanceName(List); };

    // The list view starts 34 below the button row. List 1 is 440 wide and 200 high, starting at y
    // 124. Lists 2 and 3 are 416 − 12 = 404 wide and 166 high, starting at y 92.
    auto* view =
        PlaceControl<TListView>(this, Parent,
                                List == 1   ? "ListView1"
                                : List == 2 ? "ListView2"
                                            : "ListView3",
                                Margin, row + 34, List == 1 ? width : width - Margin, List == 1 ? 200 : 166);
    // Report view with whole-row selection, read-only captions, and the selection kept visible
    // after focus leaves. Focus often moves to the Odebrat button or the popup.
    view->SetViewStyle(vsReport);
    view->SetRowSelect(true);
    view->SetReadOnly(true);
    view->SetHideSelection(false);
    struct TColumnSpec {
        const char* Caption;
        int32_t Width;
        TAlignment Alignment;
    };
    // The name takes what the amount and unit leave, so that no row needs scrolling sideways.
    const int32_t nameWidth = view->Width() - 100 - 76 - 6;
    // With the 182 pixels reserved, the name column is 440 − 182 = 258 on list 1 and 404 − 182 =
    // 222 on lists 2 and 3. Columns are added in the fixed order name, amount, unit.
    for (const TColumnSpec& spec :
         {TColumnSpec{"Název látky"_cp1250, nameWidth, taLeftJustify},
          TColumnSpec{"Množství"_cp1250, 100, taRightJustify}, TColumnSpec{"Jednotka", 76, taCenter}}) {
        TListColumn* column = view->Columns()->Add();
        column->SetCaption(spec.Caption);
        column->SetWidth(spec.Width);
        column->SetAlignment(spec.Alignment);
    }
    // All three views share PopupMenu1, which is why its handlers ask PopupList() which view it
    // was opened for.
    view->SetPopupMenu(PopupMenu1);
    view->OnDblClick = [this, List](TObject*) { PickSubstance(List); };

    // The totals row sits 8 below the view. For list 1 that is 124 + 200 + 8 = 332; for lists 2
    // and 3 it is 92 + 166 + 8 = 266.
    const int32_t totals = view->Top() + view->Height() + 8;
    AddLabel(this, Parent, Margin, totals + 4, 50, "Celkem:");
    // The totals follow the units each list allows. List 1 can hold both units, so it gets a litre
    // and a kilo panel. List 2 gets only a litre panel and list 3 only a kilo panel, matching
    // their fixed unit.
    if (List == 1) {
        LitrCountPanel = AddTotalPanel(this, Parent, "LitrCountPanel", 70, totals);
        KiloCountPanel = AddTotalPanel(this, Parent, "KiloCountPanel", 196, totals);
        // The locals are copied into the list's members only here, at the end. The members for a
        // list are therefore set only after its call has finished.
        MaterialsNameList1 = names;
        MnozstviSpinEdit = amount;
        AddButton = add;
        DelButton = del;
        ComboBox1 = kind;
        Id1Edit = id;
        FindButton = find;
        ListView1 = view;
    } else if (List == 2) {
        LitrCountPanel2 = AddTotalPanel(this, Parent, "LitrCountPanel2", 70, totals);
        MaterialsNameList2 = names;
        MnozstviSpinEdit2 = amount;
        AddButton2 = add;
        DelButton2 = del;
        ComboBox10 = kind;
        Edit1 = id;
        FindButton2 = find;
        ListView2 = view;
    } else {
        KiloCountPanel2 = AddTotalPanel(this, Parent, "KiloCountPanel2", 70, totals);
        MaterialsNameList3 = names;
        MnozstviSpinEdit3 = amount;
        AddButton3 = add;
        DelButton3 = del;
        ComboBox13 = kind;
        Edit2 = id;
        FindButton3 = find;
        ListView3 = view;
    }
}

void TWizardForm::BuildSubstancesPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Nebezpečné látky v pevném nebo kapalném stavu"_cp1250);
    BuildSubstanceEntry(Page, 1);
    // 32 below the totals row: 332 + 32 = 364 for the pair, and the label at 368 to line up with
    // the radio captions.
    const int32_t answer = LitrCountPanel->Top() + 32;
    AddLabel(this, Page, Margin, answer + 4, 300, "Vyskytují se v prostoru nebezpečné látky?"_cp1250);
    AddYesNo(this, Page, 320, answer, LatkyPKAno, LatkyPKNe, "LatkyPKAno", "LatkyPKNe");
    ListBox1 = AddDefinitions(Page, "ListBox1",
                              {"Nebezpečné látky"_cp1250, "Oxidující"_cp1250, "Extrémně hořlavé"_cp1250,
                               "Vysoce hořlavé"_cp1250, "Hořlavé"_cp1250});
}

// Builds the gases page. It holds a nested page control with two tabs, general gases (list 2) and
// liquefied hydrocarbon gases (list 3), each filled by BuildSubstanceEntry, then the page-level
// yes/no question below them.
void TWizardForm::BuildGasesPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Hořlavé a hoření podporující plyny"_cp1250);
    PageControl1 = PlaceControl<TPageControl>(this, Page, "PageControl1", Margin, 36, ContentWidth, 340);
    auto* general = new TTabSheet(this);
    general->SetName("TabSheetPlyny");
    general->SetPageControl(PageControl1);
    general->SetCaption("Obecné plyny"_cp1250);
    auto* liquefied = new TTabSheet(this);
    liquefied->SetName("TabSheetUhlovodiky");
    liquefied->SetPageControl(PageControl1);
    liquefied->SetCaption("Skapalněné uhlovodíkové plyny"_cp1250);
    // Opens on the general gases tab whatever tab was created last.
    PageControl1->SetActivePageIndex(0);
    BuildSubstanceEntry(general, 2);
    BuildSubstanceEntry(liquefied, 3);
    // y 390 sits below PageControl1, which ends at 36 + 340 = 376.
    AddLabel(this, Page, Margin, 390, 300, "Vyskytují se v prostoru plyny?"_cp1250);
    AddYesNo(this, Page, 320, 386, LatkyPSAno, LatkyPSNe, "LatkyPSAno", "LatkyPSNe");
    ListBox2 = AddDefinitions(
        Page, "ListBox2",
        {"Hořlavé plyny"_cp1250, "Hoření podporující plyny"_cp1250, "Zkapalněné uhlovodíkové plyny"_cp1250});
}

// Builds the production and filling page: a yes/no question, an annual production spin edit capped
// at MaxAnnualProduction, a drop-down of substances, and a sorted list box. The Přidat and Odebrat
// speed buttons act on these through SpeedButton3Click and SpeedButton4Click.
void TWizardForm::BuildProductionPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Výroba nebo plnění hořlavých kapalin a plynů"_cp1250);
    AddLabel(this, Page, Margin, 40, ContentWidth,
             "Vyrábějí se v prostoru nebo plní do zásobníků, cisteren nebo nádob hořlavé kapaliny nebo "
             "hořlavé plyny anebo hoření podporující plyny?"_cp1250,
             48);
    AddYesNo(this, Page, Margin, 92, VAPAno, VAPNe, "VAPAno", "VAPNe");
    AddLabel(this, Page, Margin, 134, 140, "Roční produkce [t]"_cp1250);
    VAPSpin = PlaceControl<TExSpinEdit>(this, Page, "VAPSpin", 160, 130, 120, EditHeight);
    VAPSpin->SetButtonKind(bkStandard);
    // SetMaxValue takes a double, so the constant is converted explicitly.
    VAPSpin->SetMaxValue(static_cast<double>(MaxAnnualProduction));
    VAPSpin->SetAlignment(taRightJustify);
    AddLabel(this, Page, Margin, 166, 250, "Vyráběné nebo plněné látky"_cp1250);
    PlneniCombobox = PlaceControl<TComboBox>(this, Page, "PlneniCombobox", Margin, 184, 250, EditHeight);
    PlneniCombobox->SetStyle(csDropDownList);
    SpeedButton3 = PlaceControl<TSpeedButton>(this, Page, "SpeedButton3", 268, 183, 80, ButtonHeight);
    SpeedButton3->SetCaption("Přidat"_cp1250);
    SpeedButton3->OnClick = [this](TObject* Sender) { SpeedButton3Click(Sender); };
    SpeedButton4 = PlaceControl<TSpeedButton>(this, Page, "SpeedButton4", 352, 183, 80, ButtonHeight);
    SpeedButton4->SetCaption("Odebrat");
    SpeedButton4->OnClick = [this](TObject* Sender) { SpeedButton4Click(Sender); };
    // Spans y 216 to 386 under the picker row. Sorted, so entries are ordered alphabetically
    // rather than in insertion order.
    RocniProdukceListBox =
        PlaceControl<TListBox>(this, Page, "RocniProdukceListBox", Margin, 216, ContentWidth, 170);
    RocniProdukceListBox->SetSorted(true);
    ListBox3 = AddDefinitions(Page, "ListBox3", {"Hořlavé kapaliny"_cp1250, "Roční produkce"_cp1250});
}

// Builds the dust and vapour page. Its two follow-up questions sit on PAPPanel, one parent for
// both pairs. Clicking either PAP answer calls UpdateAnswerPanels.
void TWizardForm::BuildDustPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Prach a páry"_cp1250);
    AddLabel(this, Page, Margin, 40, ContentWidth,
             "Vyskytuje se při výrobě nebo manipulaci hořlavý prach nebo páry hořlavých kapalin?"_cp1250, 48);
    AddYesNo(this, Page, Margin, 92, PAPAno, PAPNe, "PAPAno", "PAPNe");
    PAPPanel = AddFramePanel(this, Page, "PAPPanel", Margin, 126, ContentWidth, 170);
    AddLabel(this, PAPPanel, 0, 4, ContentWidth,
             "Lze vyloučit vznik výbušné koncentrace par hořlavých kapalin v ovzduší nebo v zařízení?"_cp1250,
             36);
    // This pair alone on the page starts with Ano checked (YesChecked is true); the other pairs
    // start on Ne.
    AddYesNo(this, PAPPanel, 0, 42, VybuchAno, VybuchNe, "VybuchAno", "VybuchNe", true);
    AddLabel(this, PAPPanel, 0, 84, ContentWidth,
             "Usazuje se hořlavý prach v souvislé vrstvě nejméně 1 mm, po které se může šířit požár?"_cp1250,
             36);
    AddYesNo(this, PAPPanel, 0, 122, UsazAno, UsazNe, "UsazAno", "UsazNe");
    // The initializer list copies PAPAno and PAPNe as they are at this moment. The loop must
    // therefore follow the AddYesNo call that assigns them. The same ordering holds on the
    // building, workshop and firefighters pages.
    for (TRadioButton* button : {PAPAno, PAPNe})
        button->OnClick = [this](TObject*) { UpdateAnswerPanels(); };
    ListBox5 = AddDefinitions(Page, "ListBox5", {"Hořlavý prach"_cp1250, "Výbušná koncentrace"_cp1250});
}

// The random fire load is entered as a whole part (PZSpin, up to MaxFireLoadWhole) and a
// hundredths part (PZspin2, up to MaxFireLoadHundredths). Any change to either calls
// UpdateFireLoadPanels, which has PZPanel and PZPanel2 beside them to write to.
void TWizardForm::BuildFireLoadPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Nahodilé požární zatížení"_cp1250);
    AddLabel(this, Page, Margin, 40, ContentWidth, "Nahodilé požární zatížení [kg/m2]"_cp1250);
    PZSpin = PlaceControl<TExSpinEdit>(this, Page, "PZSpin", Margin, 60, 80, EditHeight);
    PZSpin->SetButtonKind(bkStandard);
    PZSpin->SetMaxValue(MaxFireLoadWhole);
    PZspin2 = PlaceControl<TExSpinEdit>(this, Page, "PZspin2", 98, 60, 64, EditHeight);
    PZspin2->SetButtonKind(bkStandard);
    PZspin2->SetMaxValue(MaxFireLoadHundredths);
    for (TExSpinEdit* spin : {PZSpin, PZspin2})
        spin->OnChange = [this](TObject*) { UpdateFireLoadPanels(); };
    PZPanel = PlaceControl<TPanel>(this, Page, "PZPanel", 176, 59, 60, 26);
    PZPanel->SetAlignment(taRightJustify);
    PZPanel->SetBevelOuter(bvLowered);
    PZPanel2 = PlaceControl<TPanel>(this, Page, "PZPanel2", 236, 59, 36, 26);
    PZPanel2->SetAlignment(taLeftJustify);
    PZPanel2->SetBevelOuter(bvLowered);
    // Fits after the readouts: PZPanel2 ends at 236 + 36 = 272, and the button runs from 290 to
    // 400.
    BitBtn3 = AddTableButton(this, Page, "BitBtn3", 290, 59, "Tabulka");
    BitBtn3->OnClick = [this](TObject* Sender) { BitBtn3Click(Sender); };
    AddLabel(this, Page, Margin, 100, ContentWidth, "Popis činnosti"_cp1250);
    MemoNPZ = PlaceControl<TMemo>(this, Page, "MemoNPZ", Margin, 118, ContentWidth, 120);
    MemoNPZ->SetTabStop(true);
    ListBox6 = AddDefinitions(Page, "ListBox6", {"Nahodilé požární zatížení"_cp1250});
}

// Builds the height and floors page. The floor and height entries sit on BudovaPanel, and both
// Budova answers call UpdateAnswerPanels.
void TWizardForm::BuildBuildingPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Výška a počet podlaží"_cp1250);
    AddLabel(this, Page, Margin, 44, 200, "Jedná se o budovu?"_cp1250);
    AddYesNo(this, Page, 220, 40, BudovaAno, BudovaNe, "BudovaAno", "BudovaNe");
    BudovaPanel = AddFramePanel(this, Page, "BudovaPanel", Margin, 80, ContentWidth, 76);
    AddLabel(this, BudovaPanel, 0, 8, 200, "Počet nadzemních podlaží"_cp1250);
    BudovaPodlazi = PlaceControl<TExSpinEdit>(this, BudovaPanel, "BudovaPodlazi", 208, 4, 80, EditHeight);
    BudovaPodlazi->SetButtonKind(bkStandard);
    // Floors are capped at MaxFloors and start at 1. The height below is a float with one decimal
    // place, starting at 0.
    BudovaPodlazi->SetMaxValue(MaxFloors);
    BudovaPodlazi->SetValue(1);
    AddLabel(this, BudovaPanel, 0, 44, 200, "Výška budovy [m]"_cp1250);
    BudovaVyska = PlaceControl<TExSpinEdit>(this, BudovaPanel, "BudovaVyska", 208, 40, 80, EditHeight);
    BudovaVyska->SetButtonKind(bkStandard);
    BudovaVyska->SetValueType(vtFloat);
    BudovaVyska->SetDecimal(1);
    BudovaVyska->SetValue(0);
    for (TRadioButton* button : {BudovaAno, BudovaNe})
        button->OnClick = [this](TObject*) { UpdateAnswerPanels(); };
    ListBox7 = AddDefinitions(Page, "ListBox7", {"Nadzemní podlaží"_cp1250, "Výška budovy"_cp1250});
}

// Builds the workshop page: a yes/no question with a table button, then a worker count (starting
// at 1) and an operation name memo on VyrobaPanel. Both Vyroba answers call UpdateAnswerPanels.
void TWizardForm::BuildWorkshopPage(TTabSheet* Page)
{
    AddHeading(this, Page, "Výrobní prostor"_cp1250);
    AddLabel(this, Page, Margin, 44, 200, "Jedná se o výrobní provoz?"_cp1250);
    AddYesNo(this, Page, 220, 40, VyrobaAno, VyrobaNe, "VyrobaAno", "VyrobaNe");
    BitBtn5 = AddTableButton(this, Page, "BitBtn5", 356, 40, "Tabulka");
    // Narrowed from 110 so the button ends at 356 + 84 = 440, inside the 452 content edge.
    BitBtn5->SetWidth(84);
    BitBtn5->OnClick = [this](TObject* Sender) { BitBtn5Click(Sender); };
    VyrobaPanel = AddFramePanel(this, Page, "VyrobaPanel", Margin, 80, ContentWidth, 160);
    AddLabel(this, VyrobaPanel, 0, 8, 200, "Počet pracovníků"_cp1250);
    PocetPracovniku =
        PlaceControl<TExSpinEdit>(this, VyrobaPanel, "PocetPracovniku", 208, 4, 100, EditHeight);
    PocetPracovniku->SetButtonKind(bkStandard);
    PocetPracovniku->SetValue(1);
    AddLabel(this, VyrobaPanel, 0, 40, 200, "Název provozu"_cp1250);
    MemoVyroba = PlaceControl<TMemo>(this, VyrobaPanel, "MemoVyroba", 0, 58, ContentWidth, 90);
    MemoVyroba->SetTabStop(true);
    for (TRadioButton* button : {VyrobaAno, VyrobaNe})
        button->OnClick = [this](TObject*) { UpdateAnswerPanels(); };
    ListBox8 = AddDefinitions(Page, "ListBox8", {"Výrobní provoz"_cp1250});
}

// Builds the building purpose page. Four questions are laid out in a loop, and the answers go into
// UcelStavbyAno[i] and UcelStavbyNe[i], assigned through AddYesNo's references.
void TWizardForm::BuildPurposePage(TTabSheet* Page)
{
    AddHeading(this, Page, "Účel stavby"_cp1250);
    const char* const questions[4] = {
        "Je stavba určena pro shromažďování 200 a více osob?"_cp1250,
        "Je stavba určena pro obchod s prodejní plochou větší než 2000 m2?"_cp1250,
        "Je stavba určena pro ubytování?"_cp1250,
        "Je stavba určena pro osoby se sníženou schopností pohybu a orientace?"_cp1250};
    // Static storage keeps the strings, and so their c_str pointers, alive for the whole run, not
    // just this call.
    static const std::string anoNames[4] = {"UcelStavby1Ano", "UcelStavby2Ano", "UcelStavby3Ano",
                                            "UcelStavby4Ano"};
    static const std::string neNames[4] = {"UcelStavby1Ne", "UcelStavby2Ne", "UcelStavby3Ne",
                                           "UcelStavby4Ne"};
    for (int32_t i = 0; i < 4; ++i) {
        // Rows are 44 apart: 44, 88, 132 and 176. Each label starts 4 lower and is 36 high (two
        // wrapped lines), so the last ends at 216, just under the definitions list's start at 218.
        const int32_t top = 44 + 44 * i;
        AddLabel(this, Page, Margin, top + 4, 300, questions[i], 36);
        AddYesNo(this, Page, 320, top, UcelStavbyAno[i], UcelStavbyNe[i], anoNames[i].c_str(),
                 neNames[i].c_str());
    }
    ListBox10 = AddDefinitions(Page, "ListBox10", {"Shromažďovací prostor"_cp1250, "Prodejní plocha"_cp1250});
}

// Builds the firefighter hazard page: the shared single question, plus a warning sign follow-up on
// OhrozeniPanel. Clicking either main answer calls UpdateAnswerPanels.
void TWizardForm::BuildFirefightersPage(TTabSheet* Page)
{
    BuildOneQuestionPage(Page, "Ohrožení zasahujících hasičů"_cp1250,
                         "Znamenal by vstup nebo činnost jednotky požární ochrany bez upozornění na zvláštní "
                         "nebezpečí ohrožení zdraví a životů hasičů?"_cp1250,
                         OhrozeniPozarnikuAno, OhrozeniPozarnikuNe, "OhrozeniPozarnikuAno",
                         "OhrozeniPozarnikuNe");
    // y 126 places the follow-up panel under the main pair, which sits at 92 and is 24 high.
    OhrozeniPanel = AddFramePanel(this, Page, "OhrozeniPanel", Margin, 126, ContentWidth, 70);
    AddLabel(this, OhrozeniPanel, 0, 4, ContentWidth,
             "Je na toto nebezpečí upozorněno u vstupu výstražnou tabulkou?"_cp1250);
    // The warning sign answer starts on Ano (YesChecked is true), unlike the main question, which
    // starts on Ne.
    AddYesNo(this, OhrozeniPanel, 0, 26, VystraznaTabulkaAno, VystraznaTabulkaNe, "VystraznaTabulkaAno",
             "VystraznaTabulkaNe", true);
    for (TRadioButton* button : {OhrozeniPozarnikuAno, OhrozeniPozarnikuNe})
        button->OnClick = [this](TObject*) { UpdateAnswerPanels(); };
}
