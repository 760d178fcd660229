#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "app/DatabaseManager.h"
#include "app/DatabaseTables.h"
#include "app/Globals.h"
#include "app/InputDialog.h"
#include "app/MessageDialog.h"
#include "app/Startup.h"
#include "controls/ExLabel.h"
#include "platform/base/Files.h"
#include "platform/base/StringList.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

TMainForm* MainForm = nullptr;

namespace {

// The hourglass while a database opens, whatever way the opening ends.
class TBusyCursor {
public:
    TBusyCursor() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Screen->SetCursor(FSaved); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FSaved;
};

void PostPendingEdit(TTable* Table)
{
    if (Table->State() == dsEdit || Table->State() == dsInsert)
        Table->Post();
}

bool Confirmed(const std::string& Text, uint32_t MaxWidth)
{
    return ShowMessageDialog(Text, 3, TMsgDlgButtons{mbYes, mbNo}, MaxWidth) == mrYes;
}

// Makes the saved and the work folder when they are missing.
bool ForceDatabaseFolders()
{
    for (const std::string& folder : {DataFolder, SavedDatabaseFolder(), WorkDatabaseFolder()})
        if (!DirectoryExists(folder) && !CreateDir(folder))
            return false;
    return true;
}

TMenuItem* MenuItem(TComponent* Owner, const std::string& Name, const std::string& Caption,
                    TNotifyEvent OnClick = nullptr, bool Enabled = true)
{
    auto* item = new TMenuItem(Owner);
    item->SetName(Name);
    item->SetCaption(Caption);
    item->SetEnabled(Enabled);
    item->OnClick = std::move(OnClick);
    return item;
}

TMenuItem* Separator(TComponent* Owner)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption("-");
    return item;
}

TTabSheet* AddPage(TPageControl* PageControl, const std::string& Name, const std::string& Caption)
{
    auto* page = new TTabSheet(PageControl->Owner());
    page->SetName(Name);
    page->SetCaption(Caption);
    page->SetPageControl(PageControl);
    return page;
}

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("MainForm");
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    BuildWindow();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::BuildWindow()
{
    SetCaption("QVX");
    SetBounds(0, 0, 800, 600);
    SetPosition(poScreenCenter);

    Table1 = new TTable(this);
    Table1->SetName("Table1");
    Table2 = new TTable(this);
    Table2->SetName("Table2");
    DataSource1 = new TDataSource(this);
    DataSource1->SetName("DataSource1");
    DataSource2 = new TDataSource(this);
    DataSource2->SetName("DataSource2");

    BuildMenus();

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    for (int32_t i = 0; i < 2; ++i)
        StatusBar1->Panels()->Add()->SetWidth(200);

    // Left: the tree and the flat list, with the tree buttons below them.
    PanelLeft = new TPanel(this);
    PanelLeft->SetName("PanelLeft");
    PanelLeft->SetParent(this);
    PanelLeft->SetCaption("");
    PanelLeft->SetBevelOuter(bvNone);
    PanelLeft->SetWidth(250);
    PanelLeft->SetAlign(alLeft);

    PanelTlacitek = new TPanel(this);
    PanelTlacitek->SetName("PanelTlacitek");
    PanelTlacitek->SetParent(PanelLeft);
    PanelTlacitek->SetCaption("");
    PanelTlacitek->SetHeight(30);
    PanelTlacitek->SetAlign(alBottom);
    PanelTlacitek->SetEnabled(false);
    struct TButtonSpec {
        TSpeedButton** Button;
        const char* Name;
        const char* Hint;
    };
    int32_t left = 2;
    for (auto [button, name, hint] : std::initializer_list<TButtonSpec>{
             {&InsertProvoz, "InsertProvoz", "P\xF8idat provozovnu"}, // Přidat provozovnu
             {&AddPU, "AddPU",
              "P\xF8idat po\x9E\xE1rn\xED \xFAsek nebo prostor"}, // Přidat požární úsek nebo prostor
             {&EditItem, "EditItem", "Upravit"},
             {&DeleteItem, "DeleteItem", "Odstranit"},
             {&adrButton, "adrButton",
              "zobrazit jako adres\xE1\xF8"
              "e"}, // zobrazit jako adresáře
             {&treebutton, "treebutton", "zobrazit jako strom"}}) {
        *button = new TSpeedButton(this);
        (*button)->SetName(name);
        (*button)->SetParent(PanelTlacitek);
        (*button)->SetHint(hint);
        (*button)->SetShowHint(true);
        (*button)->SetBounds(left, 3, 25, 25);
        left += 27;
    }
    treebutton->SetBounds(adrButton->Left(), 3, 25, 25);
    treebutton->SetVisible(false);
    AddPU->SetEnabled(false);
    DeleteItem->SetEnabled(false);

    PageControl2 = new TPageControl(this);
    PageControl2->SetName("PageControl2");
    PageControl2->SetParent(PanelLeft);
    PageControl2->SetAlign(alClient);
    TabSheetStrom = AddPage(PageControl2, "TabSheetStrom", "Strom");
    TabSheetSeznam = AddPage(PageControl2, "TabSheetSeznam", "Seznam");

    Splitter1 = new TSplitter(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetParent(this);
    Splitter1->SetLeft(PanelLeft->Width());
    Splitter1->SetAlign(alLeft);

    // Right: the record pages, the start page and the hidden answers page.
    PageControl1 = new TPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    TabSheetAdresa = AddPage(PageControl1, "TabSheetAdresa", "Adresa provozovny");
    TabSheetStart = AddPage(PageControl1, "TabSheetStart", "");
    TabSheetIni = AddPage(PageControl1, "TabSheetIni", "");

    PUPanel = new TPanel(this);
    PUPanel->SetName("PUPanel");
    PUPanel->SetParent(TabSheetAdresa);
    PUPanel->SetCaption("");
    PUPanel->SetHeight(300);
    PUPanel->SetAlign(alBottom);
    PUPanel->SetVisible(false);

    CheckBoxUprav = new TCheckBox(this);
    CheckBoxUprav->SetName("CheckBoxUprav");
    CheckBoxUprav->SetParent(PUPanel);
    CheckBoxUprav->SetCaption("Upravit");
    CheckBoxUprav->SetBounds(8, 96, 80, 17);
    CheckBoxUprav->SetEnabled(false);

    ProductLabel = new TExLabel(this);
    ProductLabel->SetName("ProductLabel");
    ProductLabel->SetParent(TabSheetStart);
    ProductLabel->SetAutoSize(false);
    ProductLabel->SetAlign(alClient);
    ProductLabel->SetAlignment(taCenter);
    ProductLabel->SetLayout(tlCenter);
    ProductLabel->Font()->SetName("Arial");
    ProductLabel->Font()->SetSize(36);
    ProductLabel->Font()->SetStyle(TFontStyles{fsBold});
    ProductLabel->Font()->SetColor(clNavy);
    ProductLabel->SetCaption("Ferundo");

    BuildTree();
    BuildPages();
}

void TMainForm::BuildMenus()
{
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");

    // "Soubor": databases.
    Soubor1 = MenuItem(this, "Soubor1", "Soubor");
    Nov1 =
        MenuItem(this, "Nov1", "Nov\xE1 datab\xE1ze", [this](TObject* S) { Nov1Click(S); }); // Nová databáze
    Nov1->SetVisible(false);
    Load1 = MenuItem(this, "Load1", "Spr\xE1vce datab\xE1z\xED",
                     [this](TObject* S) { Load1Click(S); });                 // Správce databází
    Ulozitdatabzi = MenuItem(this, "Ulozitdatabzi", "Ulo\x9Eit datab\xE1zi", // Uložit databázi
                             [this](TObject* S) { UlozitdatabziClick(S); });
    Uzavt1 = MenuItem(this, "Uzavt1", "Uzav\xF8\xEDt datab\xE1zi",
                      [this](TObject* S) { Uzavt1Click(S); }); // Uzavřít databázi
    // The recent databases arrive with the recent-list manager.
    Posledniotevrene1 = MenuItem(this, "Posledniotevrene1",
                                 "Posledn\xED otev\xF8"
                                 "en\xE9",
                                 nullptr, false); // Poslední otevřené
    Exit1 = MenuItem(this, "Exit1", "Ukon\xE8it program",
                     [this](TObject* S) { Exit1Click(S); }); // Ukončit program
    Exit1->SetShortCut(TextToShortCut("Alt+F4"));
    Soubor1->Add({Nov1, Load1, Separator(this), Ulozitdatabzi, Uzavt1, Separator(this), Posledniotevrene1,
                  Separator(this), Exit1});

    // "Nástroje": the reference windows, the tree and the evaluation, enabled as they arrive.
    Nastroje1 = MenuItem(this, "Nastroje1", "N\xE1stroje");                          // Nástroje
    Edit1 = MenuItem(this, "Edit1", "L\xE1tky", nullptr, false);                     // Látky
    Vkladpojm1 = MenuItem(this, "Vkladpojm1", "V\xFDklad pojm\xF9", nullptr, false); // Výklad pojmů
    PridatProvozovnu1 =
        MenuItem(this, "PridatProvozovnu1", "P\xF8idat Provozovnu", nullptr, false);    // Přidat Provozovnu
    PridatPU1 = MenuItem(this, "PridatPU1", "P\xF8idat P\xFA/Prostor", nullptr, false); // Přidat Pú/Prostor
    OdstranitProvozPU1 = MenuItem(this, "OdstranitProvozPU1", "Odstranit Provoz / P\xFA", nullptr,
                                  false); // Odstranit Provoz / Pú
    ProvestHodnoceni1 =
        MenuItem(this, "ProvestHodnoceni1", "Prov\xE9st hodnocen\xED", nullptr, false); // Provést hodnocení
    Aktualizovat1 = MenuItem(this, "Aktualizovat1", "Aktualizovat hodnocen\xED", nullptr,
                             false); // Aktualizovat hodnocení
    TiskProtokol1 = MenuItem(this, "TiskProtokol1", "Tisk protokolu", nullptr, false);
    Ulozitprokol = MenuItem(this, "Ulozitprokol", "Ulo\x9Eit prokol", nullptr, false); // Uložit prokol
    Nastroje1->Add({Edit1, Vkladpojm1, Separator(this), PridatProvozovnu1, PridatPU1, OdstranitProvozPU1,
                    Separator(this), ProvestHodnoceni1, Aktualizovat1, Separator(this), TiskProtokol1,
                    Ulozitprokol});

    // "Nápověda".
    Napoveda1 = MenuItem(this, "Napoveda1",
                         "N\xE1pov\xEC"
                         "da");                                                             // Nápověda
    Tmata1 = MenuItem(this, "Tmata1", "T\xE9mata", [this](TObject* S) { Tmata1Click(S); }); // Témata
    About1 = MenuItem(this, "About1", "O programu", [this](TObject* S) { About1Click(S); });
    Napoveda1->Add({Tmata1, About1});

    MainMenu1->Items()->Add({Soubor1, Nastroje1, Napoveda1});
    SetMenu(MainMenu1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    CopyWizard1 =
        MenuItem(this, "CopyWizard1", "Kop\xEDrovat hodnocen\xED", nullptr, false); // Kopírovat hodnocení
    ApplyWizard1 = MenuItem(this, "ApplyWizard1", "Aplikovat kopii hodnocen\xED", nullptr,
                            false); // Aplikovat kopii hodnocení
    Aktualizovat2 = MenuItem(this, "Aktualizovat2", "Aktualizovat hodnocen\xED", nullptr,
                             false); // Aktualizovat hodnocení
    PopupMenu1->Items()->Add({CopyWizard1, ApplyWizard1, Aktualizovat2});
}

void TMainForm::SetStatusText(int32_t Panel, const std::string& Text)
{
    StatusBar1->Panels()->Items(Panel)->SetText(Text);
}

// ----- Start-up -----

void TMainForm::FormCreate(TObject* Sender)
{
    std::string version;
    GetFileVersionString(ProgramFileName(), version);
    VersionText = "Verze " + version;
    Application->HintHidePause = 20000;
    DatabaseOpen = false;
    FieldEditing = false;
    AnswersCopied = false;
    CopiedAnswersMemo = std::make_unique<TStringList>();
}

void TMainForm::FormShow(TObject* Sender)
{
    CheckBoxUprav->SetEnabled(true);
    HideAllTabs(PageControl1);
    HideAllTabs(PageControl2);
    PageControl1->SetActivePageIndex(1);
    for (TWinControl* control : std::initializer_list<TWinControl*>{this, PageControl1, PageControl2,
                                                                    PanelLeft, PanelTlacitek, PUPanel})
        control->SetDoubleBuffered(true);
    SetStatusText(1, "  " + VersionText);
}

void TMainForm::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // "Přejete si ukončení práce s touto databází?"
    if (DatabaseOpen)
        CanClose = Confirmed("P\xF8"
                             "ejete si ukon\xE8"
                             "en\xED pr\xE1"
                             "ce s touto datab\xE1z\xED?",
                             0);
}

void TMainForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    CloseDatabase();
}

// ----- Menu commands -----

void TMainForm::Nov1Click(TObject* Sender)
{
    if (OpenDatabaseFiles(odNew))
        DatabaseSaved = false;
}

void TMainForm::Load1Click(TObject* Sender)
{
    // Only a database that was opened is marked saved: when the user kept the open one, its changes
    // are still to be saved.
    if (OpenDatabaseFiles(odChoose)) {
        DatabaseSaved = true;
        if (TreeIsEmpty() && !TreeHasSelection())
            InsertProvoz->SetEnabled(true);
    }
}

void TMainForm::UlozitdatabziClick(TObject* Sender)
{
    if (DatabaseOpen)
        SaveDatabaseFiles();
}

void TMainForm::Uzavt1Click(TObject* Sender)
{
    if (DatabaseOpen)
        ConfirmCloseDatabase();
}

void TMainForm::Exit1Click(TObject* Sender)
{
    Close();
}

void TMainForm::Tmata1Click(TObject* Sender)
{
    Application->SetHelpFile(ProgramFolder() + "QVX.HLP");
    Application->HelpCommand(HELP_FINDER, 0);
}

void TMainForm::About1Click(TObject* Sender)
{
    if (AboutBox)
        AboutBox->ShowModal();
}

// ----- Databases -----

void TMainForm::CloseTables()
{
    CloseDatabaseTable(*Table1);
    CloseDatabaseTable(*Table2);
    Application->ProcessMessages();
}

bool TMainForm::CopyDatabaseFiles(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N)
{
    const bool active1 = Table1->Active();
    const bool active2 = Table2->Active();
    if (active1)
        PostPendingEdit(Table1);
    if (active2)
        PostPendingEdit(Table2);
    Table1->Close();
    Table2->Close();
    bool readOnly = false;
    const bool copied = CopyDatabaseFileSet(SourceFolder, TargetFolder, N, readOnly);
    if (readOnly)
        ReadOnlyDatabase = true;
    if (active1)
        Table1->Open();
    if (active2)
        Table2->Open();
    if (TreeHasSelection())
        RefreshSelectedNode();
    return copied;
}

void TMainForm::SaveDatabaseFiles()
{
    if (CopyDatabaseFiles(WorkDatabaseFolder(), SavedDatabaseFolder(), CurrentDatabaseNumber)) {
        ShowMessageDialog("Ulo\x9E"
                          "en\xED prob\xEChlo \xFAsp\xEC\x9An\xEC",
                          2, TMsgDlgButtons{mbOK}, 300); // Uložení proběhlo úspěšně
        DatabaseSaved = true;
    } else {
        ShowMessageDialog("Nelze prov\xE9st ulo\x9E"
                          "en\xED",
                          1, TMsgDlgButtons{mbOK}, 300); // Nelze provést uložení
        DatabaseSaved = false;
    }
}

bool TMainForm::OpenDatabaseFiles(TOpenDatabaseMode Mode, int32_t N)
{
    TBusyCursor busy;
    ReadOnlyDatabase = false;
    bool opened = false;
    if (!DatabaseOpen || ConfirmCloseDatabase()) {
        std::string establishment;
        switch (Mode) {
        case odChoose:
            CurrentDatabaseNumber = ShowDatabaseManager();
            break;
        case odNew:
            InputText("Zapi\x9A n\xE1zev provozovny", "Provozovna1", establishment); // Zapiš název provozovny
            if (!establishment.empty()) {
                CurrentDatabaseNumber = ForceDatabaseFolders() ? CreateDatabaseRecord(DataFolder) : -1;
                if (CurrentDatabaseNumber == -1) // "Nemohu vytvořit nový záznam"
                    ShowMessageDialog("Nemohu vytvo\xF8it nov\xFD z\xE1znam", 2, TMsgDlgButtons{mbOK}, 300);
            }
            break;
        case odGiven:
            CurrentDatabaseNumber = IsDatabaseNumber(N) ? N : -1;
            break;
        }
        if (CurrentDatabaseNumber != -1) {
            DatabaseOpen = true;
            CurrentDatabaseName = GetDatabaseName(CurrentDatabaseNumber);
            SetCaption("QVX - " + CurrentDatabaseName);
            bool ready =
                CopyDatabaseFiles(SavedDatabaseFolder(), WorkDatabaseFolder(), CurrentDatabaseNumber);
            if (ready) {
                try {
                    OpenEstablishmentTable(*Table1, CurrentDatabaseNumber);
                    OpenSectionTable(*Table2, CurrentDatabaseNumber);
                } catch (const Exception&) {
                    // A damaged table is reported like a missing one; nothing stays open.
                    Table1->Close();
                    Table2->Close();
                    Table1->FieldDefs().Clear();
                    Table2->FieldDefs().Clear();
                    ready = false;
                }
            }
            if (ready) {
                BindDataFields();
                PageControl2->SetActivePage(TabSheetStrom);
                if (Mode == odNew)
                    AddEstablishment(establishment, nullptr);
                else
                    BuildTreeFromTables();
                PridatProvozovnu1->SetEnabled(true);
                PanelTlacitek->SetEnabled(true);
                opened = true;
            } else {
                // "Soubory databáze \"<name>\" jsou poškozené nebo byly odstraněny"
                ShowMessageDialog("Soubory datab\xE1ze \"" + CurrentDatabaseName +
                                      "\" jsou po\x9Akozen\xE9 nebo byly odstran\xECny",
                                  1, TMsgDlgButtons{mbOK}, 300);
                SetCaption("QVX");
                RemoveRecentDatabase(CurrentDatabaseName);
                DatabaseOpen = false;
                ReadOnlyDatabase = false;
                CurrentDatabaseNumber = -1;
                CurrentDatabaseName.clear();
            }
        }
    }
    if (ReadOnlyDatabase) {
        SetStatusText(0, "Jen pro \xE8ten\xED"); // Jen pro čtení
        // "Databáze \"<name>\" je otevřena jen pro čtení, jakékoliv změny nebudou moci být uloženy"
        ShowMessageDialog("Datab\xE1ze \"" + CurrentDatabaseName +
                              "\" je otev\xF8"
                              "ena jen pro \xE8ten\xED, jak\xE9koliv zm\xECny nebudou moci b\xFDt ulo\x9E"
                              "eny",
                          0, TMsgDlgButtons{mbOK}, 400);
    } else {
        SetStatusText(0, "");
    }
    return opened;
}

bool TMainForm::ConfirmCloseDatabase()
{
    // "Přejete si ukončení práce s touto databází?"
    if (!Confirmed("P\xF8"
                   "ejete si ukon\xE8"
                   "en\xED pr\xE1"
                   "ce s touto datab\xE1z\xED?",
                   0))
        return false;
    CloseDatabase();
    return true;
}

void TMainForm::CloseDatabase()
{
    FieldEditing = false;
    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    if (!Table1->Active())
        return;
    PostPendingEdit(Table1);
    if (Table2->Active())
        PostPendingEdit(Table2);
    CloseTables();

    ClearTree();
    SetCaption("QVX ");
    HideAllTabs(PageControl1);
    HideAllTabs(PageControl2);
    PageControl2->SetActivePage(nullptr);
    PageControl1->SetActivePage(TabSheetStart);
    DatabaseOpen = false;

    PUPanel->SetVisible(false);
    for (TMenuItem* item : {ProvestHodnoceni1, Aktualizovat1, Aktualizovat2, TiskProtokol1, Ulozitprokol,
                            PridatProvozovnu1, PridatPU1})
        item->SetEnabled(false);
    PanelTlacitek->SetEnabled(false);
    EditItem->SetHint("Upravit");
    DeleteItem->SetHint("Odstranit");

    // The tables are closed, so every file of the work copy is complete.
    bool keepWorkCopy = false;
    if (!DatabaseSaved &&
        // "Databáze \"<name>\" není uložena přejete si ji uložit?"
        Confirmed("Datab\xE1ze \"" + CurrentDatabaseName +
                      "\" nen\xED ulo\x9E"
                      "ena p\xF8"
                      "ejete si ji ulo\x9Eit?",
                  500)) {
        SaveDatabaseFiles();
        // A failed save keeps the work copy: it holds the only copy of the changes.
        keepWorkCopy = !DatabaseSaved;
    }
    if (!keepWorkCopy)
        DeleteDatabaseFiles(CurrentDatabaseNumber, WorkDatabaseFolder() + "/");

    AddRecentDatabase(CurrentDatabaseName, CurrentDatabaseNumber);
    CurrentDatabaseNumber = -1;
    CurrentDatabaseName.clear();
    ReadOnlyDatabase = false;
    SetStatusText(0, "");
    CopiedAnswersMemo->Clear();
    AnswersCopied = false;
}

// ----- The recent-database list -----

// The recent-list manager keeps these; until it is there, nothing is remembered.
void TMainForm::AddRecentDatabase(const std::string& Name, int32_t N) {}

void TMainForm::RemoveRecentDatabase(const std::string& Name) {}
