/*
 * Builds the main window in code and runs the life of one open database. The constructor wires the
 * window's events and BuildWindow makes the tables, the menus, the status bar, the tree panel with
 * its buttons, the record pages and the stored placement and recent list, in an order the later
 * steps rely on. OpenDatabaseFiles closes any open database, finds a number by its mode, takes the
 * lock, settles changes kept from an earlier run, fills the work copy and opens both tables before
 * the tree is built. CloseDatabase undoes this: it posts edits, closes the tables, resets the
 * window, offers to save, then deletes or keeps the work copy and releases the lock. Leaving the
 * program goes through FormCloseQuery, which asks, and then FormClose, which closes.
 */
#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/ButtonGlyphs.h"
#include "app/DataLatkyForm.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "app/DatabaseManager.h"
#include "app/DatabaseTables.h"
#include "app/DefiniceForm.h"
#include "app/Globals.h"
#include "app/InputDialog.h"
#include "app/MenuItems.h"
#include "app/MessageDialog.h"
#include "app/ReferenceWindows.h"
#include "app/Startup.h"
#include "app/SubstanceCatalogue.h"
#include "app/WizardServices.h"
#include "controls/ExLabel.h"
#include "controls/FormStorage.h"
#include "controls/MRUManager.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/base/StringList.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

// The destructor resets this pointer only while it still points at the window being destroyed.
TMainForm* MainForm = nullptr;

namespace {

// The hourglass while a database opens, whatever way the opening ends.
class TBusyCursor {
public:
    // The cursor in use is saved before the hourglass is set, and the destructor puts it back, so
    // an exception or an early return from the opening restores it as well.
    TBusyCursor() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Screen->SetCursor(FSaved); }
    // Copying is deleted so that the saved cursor is restored exactly once.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FSaved;
};

// Only a Yes answer counts; No, or a dialog closed some other way, gives false. Focused names the
// button that takes Enter, none by default.
bool Confirmed(const std::string& Text, uint32_t MaxWidth, std::optional<TMsgDlgBtn> Focused = std::nullopt)
{
    return ShowMessageDialog(Text, mkConfirmation, TMsgDlgButtons{mbYes, mbNo}, MaxWidth, Focused) == mrYes;
}

// Asked before the open database is closed, from its menu or by leaving the program.
bool EndOfWorkConfirmed()
{
    return Confirmed("Přejete si ukončení práce s touto databází?"_cp1250, 0);
}

// The sheet is owned by the page control's owner, so it is freed with the window. Each call
// appends a page, so the call order fixes the indexes: on PageControl1, TabSheetAdresa is 0,
// TabSheetStart 1 and TabSheetIni 2, which FormShow relies on.
TTabSheet* AddPage(TPageControl* PageControl, const std::string& Name, const std::string& Caption)
{
    auto* page = new TTabSheet(PageControl->Owner());
    page->SetName(Name);
    page->SetCaption(Caption);
    page->SetPageControl(PageControl);
    return page;
}

} // namespace

// The handlers are set before BuildWindow makes the controls; each lambda only forwards to the
// member of the same name.
TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("MainForm");
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    BuildWindow();
}

// The previous classification handler is put back only when FormCreate installed this window's
// own, so a window never shown replaces nothing.
TMainForm::~TMainForm()
{
    if (FClassificationInstalled)
        SetRunClassification(std::move(FPreviousClassification));
    if (MainForm == this)
        MainForm = nullptr;
}

// BuildMenus runs before the tree buttons are made, because EnableDatabaseCommands, called below,
// also switches the save, close and remove menu items.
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
    // Two panels, 200 wide each: panel 0 shows the read-only notice and panel 1 the version text;
    // SetStatusText takes only these two indexes.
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
    struct TButtonSpec {
        TSpeedButton** Button;
        const char* Name;
        const char* Hint;
        TButtonPicture Picture;
    };
    // Each button is 25 wide with a gap of 2, so left steps by 27: InsertProvoz at 2, AddPU 29,
    // EditItem 56, DeleteItem 83, adrButton 110 and treebutton 137.
    int32_t left = 2;
    for (auto [button, name, hint, picture] : std::initializer_list<TButtonSpec>{
             {&InsertProvoz, "InsertProvoz", "Přidat provozovnu"_cp1250, TButtonPicture::AddEstablishment},
             {&AddPU, "AddPU", "Přidat požární úsek nebo prostor"_cp1250, TButtonPicture::AddSection},
             {&EditItem, "EditItem", "Upravit", TButtonPicture::Rename},
             {&DeleteItem, "DeleteItem", "Odstranit", TButtonPicture::Delete},
             {&adrButton, "adrButton", "zobrazit jako adresáře"_cp1250, TButtonPicture::ShowAsFolders},
             {&treebutton, "treebutton", "zobrazit jako strom", TButtonPicture::ShowAsTree}}) {
        *button = new TSpeedButton(this);
        (*button)->SetName(name);
        (*button)->SetParent(PanelTlacitek);
        (*button)->SetHint(hint);
        (*button)->SetShowHint(true);
        (*button)->SetBounds(left, 3, 25, 25);
        (*button)->SetGlyph(ButtonGlyph(picture).get());
        left += 27;
    }
    // treebutton is moved onto adrButton's place (110) and hidden, so the two views' buttons share
    // one spot.
    treebutton->SetBounds(adrButton->Left(), 3, 25, 25);
    treebutton->SetVisible(false);
    // Until a database is open the tree buttons and the save and close items stay disabled.
    EnableDatabaseCommands(false);

    PageControl2 = new TPageControl(this);
    PageControl2->SetName("PageControl2");
    PageControl2->SetParent(PanelLeft);
    PageControl2->SetAlign(alClient);
    TabSheetStrom = AddPage(PageControl2, "TabSheetStrom", "Strom");
    TabSheetSeznam = AddPage(PageControl2, "TabSheetSeznam", "Seznam");

    // The splitter's Left is set to the panel's right edge so that, both aligned left, it lies
    // just right of PanelLeft.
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

    // The section's panel starts hidden; CloseDatabase hides it again.
    PUPanel = new TPanel(this);
    PUPanel->SetName("PUPanel");
    PUPanel->SetParent(TabSheetAdresa);
    PUPanel->SetCaption("");
    PUPanel->SetHeight(300);
    PUPanel->SetAlign(alBottom);
    PUPanel->SetVisible(false);

    // The editing box stays disabled until FormShow enables it.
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
    BuildProtocolEditor();

    // Made after the window's own handlers: it restores before FormShow and saves after FormCloseQuery.
    FormStorage1 = new TFormStorage(this);
    FormStorage1->SetName("FormStorage1");
    FormStorage1->SetOptions({fpState, fpPosition, fpActiveControl});

    // The recent list lives in the settings store; the window's place is FormStorage1's.
    FormPlacement1 = new TFormPlacement(this);
    FormPlacement1->SetName("FormPlacement1");
    FormPlacement1->SetUseRegistry(true);
    FormPlacement1->SetIniFileName("\\Software\\Trux\\LWD");
    FormPlacement1->SetOptions({});
    MRUManager1 = new TMRUManager(this);
    MRUManager1->SetName("MRUManager1");
    MRUManager1->SetAccelDelimiter(adSpace);
    MRUManager1->SetIniStorage(FormPlacement1);
    MRUManager1->SetRecentMenu(Posledniotevrene1);
    // UserData is the database number stored with the name by AddRecentDatabase; MRUManager1Click
    // checks it against the name.
    MRUManager1->OnClick = [this](TObject* Sender, const std::string& RecentName, const std::string& Caption,
                                  int32_t UserData) {
        MRUManager1Click(Sender, RecentName, Caption, UserData);
    };
}

void TMainForm::BuildMenus()
{
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");

    // "Soubor": databases.
    Soubor1 = MenuItem(this, "Soubor1", "Soubor");
    Nov1 = MenuItem(this, "Nov1", "Nová databáze"_cp1250, [this](TObject* S) { Nov1Click(S); });
    Nov1->SetVisible(false);
    Load1 = MenuItem(this, "Load1", "Správce databází"_cp1250, [this](TObject* S) { Load1Click(S); });
    Ulozitdatabzi = MenuItem(this, "Ulozitdatabzi", "Uložit databázi"_cp1250,
                             [this](TObject* S) { UlozitdatabziClick(S); });
    Uzavt1 = MenuItem(this, "Uzavt1", "Uzavřít databázi"_cp1250, [this](TObject* S) { Uzavt1Click(S); });
    // Filled by MRUManager1.
    Posledniotevrene1 = MenuItem(this, "Posledniotevrene1", "Poslední otevřené"_cp1250, nullptr, false);
    Exit1 = MenuItem(this, "Exit1", "Ukončit program"_cp1250, [this](TObject* S) { Exit1Click(S); });
    // Alt+F4 reaches Exit1Click, whose Close goes through FormCloseQuery like any other way of
    // leaving.
    Exit1->SetShortCut(TextToShortCut("Alt+F4"));
    Soubor1->Add({Nov1, Load1, Separator(this), Ulozitdatabzi, Uzavt1, Separator(this), Posledniotevrene1,
                  Separator(this), Exit1});

    // "Nástroje": the substances and the glossary, the tree and the evaluation, enabled as they arrive.
    Nastroje1 = MenuItem(this, "Nastroje1", "Nástroje"_cp1250);
    Edit1 = MenuItem(this, "Edit1", "Látky"_cp1250, [this](TObject* S) { Edit1Click(S); });
    Vkladpojm1 =
        MenuItem(this, "Vkladpojm1", "Výklad pojmů"_cp1250, [this](TObject* S) { Vkladpojm1Click(S); });
    PridatProvozovnu1 = MenuItem(this, "PridatProvozovnu1", "Přidat Provozovnu"_cp1250, nullptr, false);
    PridatPU1 = MenuItem(this, "PridatPU1", "Přidat Pú/Prostor"_cp1250, nullptr, false);
    OdstranitProvozPU1 = MenuItem(this, "OdstranitProvozPU1", "Odstranit Provoz / Pú"_cp1250, nullptr, false);
    // The menu item and HodnoceniButton share one handler, so both start the same evaluation.
    ProvestHodnoceni1 = MenuItem(
        this, "ProvestHodnoceni1", "Provést hodnocení"_cp1250,
        [this](TObject* S) { HodnoceniButtonClick(S); }, false);
    Aktualizovat1 = MenuItem(
        this, "Aktualizovat1", "Aktualizovat hodnocení"_cp1250, [this](TObject* S) { Aktualizovat1Click(S); },
        false);
    TiskProtokol1 = MenuItem(this, "TiskProtokol1", "Tisk protokolu", nullptr, false);
    Ulozitprokol = MenuItem(this, "Ulozitprokol", "Uložit prokol"_cp1250, nullptr, false);
    Nastroje1->Add({Edit1, Vkladpojm1, Separator(this), PridatProvozovnu1, PridatPU1, OdstranitProvozPU1,
                    Separator(this), ProvestHodnoceni1, Aktualizovat1, Separator(this), TiskProtokol1,
                    Ulozitprokol});

    // "Nápověda".
    Napoveda1 = MenuItem(this, "Napoveda1", "Nápověda"_cp1250);
    Tmata1 = MenuItem(this, "Tmata1", "Témata"_cp1250, [this](TObject* S) { Tmata1Click(S); });
    About1 = MenuItem(this, "About1", "O programu", [this](TObject* S) { About1Click(S); });
    Napoveda1->Add({Tmata1, About1});

    MainMenu1->Items()->Add({Soubor1, Nastroje1, Napoveda1});
    SetMenu(MainMenu1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    CopyWizard1 = MenuItem(
        this, "CopyWizard1", "Kopírovat hodnocení"_cp1250, [this](TObject* S) { CopyWizardClick(S); }, false);
    ApplyWizard1 = MenuItem(
        this, "ApplyWizard1", "Aplikovat kopii hodnocení"_cp1250, [this](TObject* S) { ApplyWizardClick(S); },
        false);
    // The pop-up's item and Aktualizovat1 run the same handler; CloseDatabase disables both.
    Aktualizovat2 = MenuItem(
        this, "Aktualizovat2", "Aktualizovat hodnocení"_cp1250, [this](TObject* S) { Aktualizovat1Click(S); },
        false);
    PopupMenu1->Items()->Add({CopyWizard1, ApplyWizard1, Aktualizovat2});
}

// Panel is 0 or 1, the two panels BuildWindow adds.
void TMainForm::SetStatusText(int32_t Panel, const std::string& Text)
{
    StatusBar1->Panels()->Items(Panel)->SetText(Text);
}

// ----- Start-up -----

void TMainForm::FormCreate(TObject* Sender)
{
    // The version text is kept for FormShow, which puts it into status panel 1.
    std::string version;
    GetFileVersionString(ProgramFileName(), version);
    VersionText = "Verze " + version;
    Application->HintHidePause = 20000;
    DatabaseOpen = false;
    FieldEditing = false;
    AnswersCopied = false;
    // The list for copied answers is made here, so the copy commands need FormCreate to have run.
    CopiedAnswersMemo = std::make_unique<TStringList>();
    // The wizard opens the reference windows through these, and a finished evaluation is classified
    // and its protocol composed into DBRichEdit1.
    SetWizardReferences(&ReferenceWindows());
    // The handler captures this window and stays installed until the destructor puts
    // FPreviousClassification back; the flag is set only after the exchange succeeded.
    FPreviousClassification = SetRunClassification([this](const TAnswers& Answers, TStrings& Justification) {
        ClassifyAndCompose(Answers, Justification);
    });
    FClassificationInstalled = true;
    ToolbarLinked = false;
}

void TMainForm::FormShow(TObject* Sender)
{
    // The editing box is enabled only now, once the window is being shown.
    CheckBoxUprav->SetEnabled(true);
    HideAllTabs(PageControl1);
    HideAllTabs(PageControl2);
    // Index 1 is TabSheetStart, the second page AddPage attached, so the program starts on the
    // product page.
    PageControl1->SetActivePageIndex(1);
    for (TWinControl* control : std::initializer_list<TWinControl*>{this, PageControl1, PageControl2,
                                                                    PanelLeft, PanelTlacitek, PUPanel})
        control->SetDoubleBuffered(true);
    // Two spaces keep the version text off the panel's edge.
    SetStatusText(1, "  " + VersionText);
}

void TMainForm::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // With no database open CanClose keeps the value it came with and nothing is asked.
    if (!DatabaseOpen)
        return;
    // No keeps both the window and the database open; Yes lets FormClose run CloseDatabase next.
    CanClose = EndOfWorkConfirmed();
    // The recent list is stored as the window's query ends, before the database is closed.
    if (CanClose)
        AddRecentDatabase(CurrentDatabaseName, CurrentDatabaseNumber);
}

void TMainForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    // With no database open, CloseDatabase only resets its flags and returns, as Table1 is
    // inactive.
    CloseDatabase();
}

// ----- Menu commands -----

void TMainForm::Nov1Click(TObject* Sender)
{
    // OpenDatabaseFiles sets DatabaseSaved true for a database not resumed; a new one is marked
    // unsaved afterwards, so its first establishment is offered for saving at the close.
    if (OpenDatabaseFiles(odNew))
        DatabaseSaved = false;
}

void TMainForm::Load1Click(TObject* Sender)
{
    // Only a database that was opened sets DatabaseSaved: when the user kept the open one, its changes
    // are still to be saved.
    if (OpenDatabaseFiles(odChoose)) {
        // With no establishment in the tree and no selection, adding an establishment is switched
        // on again after the tree was built.
        if (TreeIsEmpty() && !TreeHasSelection())
            InsertProvoz->SetEnabled(true);
    }
}

void TMainForm::UlozitdatabziClick(TObject* Sender)
{
    // Saving needs an open database; the menu item is also disabled while none is.
    if (DatabaseOpen)
        SaveDatabaseFiles();
}

void TMainForm::Uzavt1Click(TObject* Sender)
{
    // Closing asks first; a No leaves the database open.
    if (DatabaseOpen)
        ConfirmCloseDatabase();
}

void TMainForm::Exit1Click(TObject* Sender)
{
    // Close goes through FormCloseQuery and FormClose, so the database is asked about and closed
    // as on any exit.
    Close();
}

void TMainForm::Tmata1Click(TObject* Sender)
{
    // The help file is looked for in the program's folder; HELP_FINDER opens its contents.
    Application->SetHelpFile(ProgramFolder() + "QVX.HLP");
    Application->HelpCommand(HELP_FINDER, 0);
}

void TMainForm::Edit1Click(TObject* Sender)
{
    // The substance table is made and opened before the catalogue shows it.
    CreateSubstanceTable();
    OpenSubstanceTable();
    // The table is closed whether the catalogue returns or throws; an exception then goes on to
    // the caller.
    try {
        ShowSubstanceCatalogue();
    } catch (...) {
        CloseSubstanceTable();
        throw;
    }
    CloseSubstanceTable();
}

void TMainForm::Vkladpojm1Click(TObject* Sender)
{
    ShowGlossary("");
}

void TMainForm::About1Click(TObject* Sender)
{
    // With no about box made, the command does nothing.
    if (AboutBox)
        AboutBox->ShowModal();
}

// ----- Databases -----

void TMainForm::CloseTables()
{
    CloseDatabaseTable(*Table1);
    CloseDatabaseTable(*Table2);
    // Messages queued while the tables closed are handled before the caller goes on.
    Application->ProcessMessages();
}

bool TMainForm::CopyDatabaseFiles(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N,
                                  bool CompactMemos)
{
    // Which tables were open is kept so that only those are reopened: while opening a database
    // neither is, while saving both are.
    const bool active1 = Table1->Active();
    const bool active2 = Table2->Active();
    if (active1)
        PostPendingEdit(Table1);
    if (active2)
        PostPendingEdit(Table2);
    // Both tables are closed during the copy so that no file of the set is held open by them.
    Table1->Close();
    Table2->Close();
    bool readOnly = false;
    // readOnly is set by CopyDatabaseFileSet; it can only set ReadOnlyDatabase here, never clear
    // it.
    const bool copied = CopyDatabaseFileSet(SourceFolder, TargetFolder, N, readOnly, CompactMemos);
    if (readOnly)
        ReadOnlyDatabase = true;
    if (active1)
        Table1->Open();
    if (active2)
        Table2->Open();
    // The pages of a selected node are shown again from the reopened tables.
    if (TreeHasSelection())
        RefreshSelectedNode();
    // The tables are reopened whatever the copy gave; only the result tells whether it worked.
    return copied;
}

void TMainForm::SaveDatabaseFiles()
{
    // The work copy goes to the saved folder with memo compaction on.
    if (CopyDatabaseFiles(WorkDatabaseFolder(), SavedDatabaseFolder(), CurrentDatabaseNumber, true)) {
        ShowMessageDialog("Uložení proběhlo úspěšně"_cp1250, mkInformation, TMsgDlgButtons{mbOK}, 300);
        // CloseDatabase reads DatabaseSaved right after this call to decide whether the work copy
        // may be deleted.
        DatabaseSaved = true;
    } else {
        ReportFailedSave(CurrentDatabaseName);
        DatabaseSaved = false;
    }
}

TMainForm::TKeptChanges TMainForm::OfferKeptChanges()
{
    // A work copy without kept changes asks nothing and gives kcNone.
    if (!WorkCopyHoldsChanges(CurrentDatabaseNumber))
        return kcNone;
    // Yes is focused, so Enter resumes the kept changes; Cancel or closing the dialog gives
    // kcCancel.
    switch (ShowMessageDialog("Databáze \""_cp1250 + CurrentDatabaseName +
                                  "\" má neuložené změny z minulé práce.\rPřejete si v nich pokračovat?\r\r"
                                  "Ano - pokračovat se změnami\rNe - změny zahodit a otevřít uloženou "
                                  "databázi"_cp1250,
                              mkConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, 500, mbYes)) {
    case mrYes:
        return kcResume;
    case mrNo:
        return kcReplace;
    default:
        return kcCancel;
    }
}

// Used whenever an opening stops after a number was chosen: the caption, the state and the lock
// are set back, and the number becomes -1 so later steps skip the opening.
void TMainForm::ForgetOpeningDatabase()
{
    SetCaption("QVX");
    DatabaseOpen = false;
    ReadOnlyDatabase = false;
    CurrentDatabaseNumber = -1;
    CurrentDatabaseName.clear();
    DatabaseLock.Release();
}

bool TMainForm::OpenDatabaseFiles(TOpenDatabaseMode Mode, int32_t N)
{
    // The hourglass lasts for the whole call, dialogs included, and ends on any return or
    // exception.
    TBusyCursor busy;
    // The flag is reset so that the read-only notice at the end concerns only this opening.
    ReadOnlyDatabase = false;
    bool opened = false;
    // An open database must be closed first; a No to that question opens nothing.
    if (!DatabaseOpen || ConfirmCloseDatabase()) {
        std::string establishment;
        switch (Mode) {
        case odChoose:
            // The manager's result becomes the number; -1 means nothing to open.
            CurrentDatabaseNumber = ShowDatabaseManager();
            break;
        case odNew:
            // An empty name skips the record, and the number stays at the -1 that closing or
            // forgetting left, so nothing opens.
            InputText("Zapiš název provozovny"_cp1250, "Provozovna1", establishment);
            if (!establishment.empty()) {
                // A record is made only when the folders exist; either failure gives -1 and the
                // message below.
                CurrentDatabaseNumber = ForceDatabaseFolders() ? CreateDatabaseRecord(DataFolder) : -1;
                if (CurrentDatabaseNumber == -1)
                    ShowMessageDialog("Nemohu vytvořit nový záznam"_cp1250, mkInformation,
                                      TMsgDlgButtons{mbOK}, 300);
            }
            break;
        case odGiven:
            // An unknown number gives -1 without a message; the recent list checks the name before
            // calling this.
            CurrentDatabaseNumber = IsDatabaseNumber(N) ? N : -1;
            break;
        }
        if (CurrentDatabaseNumber != -1) {
            CurrentDatabaseName = GetDatabaseName(CurrentDatabaseNumber);
            // Another program working on the same copy would lose records: its files are not touched.
            if (DatabaseLock.Acquire(CurrentDatabaseNumber) == TDatabaseLock::HeldElsewhere) {
                ShowMessageDialog("Databáze \""_cp1250 + CurrentDatabaseName +
                                      "\" je otevřena v jiném okně programu"_cp1250,
                                  mkWarning, TMsgDlgButtons{mbOK}, 400);
                // Forgetting sets the number to -1, so the next block is skipped and nothing else
                // is opened.
                ForgetOpeningDatabase();
            }
        }
        if (CurrentDatabaseNumber != -1) {
            DatabaseOpen = true;
            SetCaption("QVX - " + CurrentDatabaseName);
            // A new database's number has no earlier run: its work folder holds nothing of its own.
            const TKeptChanges kept = Mode == odNew ? kcNone : OfferKeptChanges();
            // kcResume uses the work copy as it is; kcNone and kcReplace copy the saved files over
            // it first; kcCancel is never ready. A new database's record is copied into its work
            // folder too.
            bool ready = kept == kcResume ||
                         (kept != kcCancel && CopyDatabaseFiles(SavedDatabaseFolder(), WorkDatabaseFolder(),
                                                                CurrentDatabaseNumber));
            if (ready) {
                // The tables are opened only once their files are in place in the work folder.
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
                // Before the tree: its selection decides the buttons that depend on a node.
                EnableDatabaseCommands(true);
                // A new database starts with the typed establishment at the top level; any other
                // takes its tree from the tables.
                if (Mode == odNew)
                    AddEstablishment(establishment, nullptr);
                else
                    BuildTreeFromTables();
                PridatProvozovnu1->SetEnabled(true);
                opened = true;
                // Resumed changes are not in the saved copy, so DatabaseSaved is false; otherwise
                // the work copy matches the saved one and it is true.
                DatabaseSaved = kept != kcResume;
                // The work copy was not made from the saved files now, so ask them directly.
                if (kept == kcResume)
                    for (int32_t i = 0; i < DatabaseFileCount; ++i)
                        if (CheckAccess(SavedDatabaseFolder() + "/" +
                                        DatabaseFileName(CurrentDatabaseNumber, i)) == TFileAccess::ReadOnly)
                            ReadOnlyDatabase = true;
            } else if (kept == kcCancel) {
                ForgetOpeningDatabase();
            } else {
                // The name leaves the recent list only when ReportFailedOpen returns true.
                if (ReportFailedOpen(CurrentDatabaseName))
                    RemoveRecentDatabase(CurrentDatabaseName);
                ForgetOpeningDatabase();
            }
        }
    }
    // A failed or cancelled opening cleared the flag while forgetting, so the notice appears only
    // for a database actually opened.
    if (ReadOnlyDatabase) {
        SetStatusText(0, "Jen pro čtení"_cp1250);
        ShowMessageDialog("Databáze \""_cp1250 + CurrentDatabaseName +
                              "\" je otevřena jen pro čtení, jakékoliv změny nebudou moci být uloženy"_cp1250,
                          mkWarning, TMsgDlgButtons{mbOK}, 400);
    } else {
        SetStatusText(0, "");
    }
    return opened;
}

void TMainForm::EnableDatabaseCommands(bool Open)
{
    // Save and close follow Open; the node buttons are handled below.
    for (TMenuItem* item : {Ulozitdatabzi, Uzavt1})
        item->SetEnabled(Open);
    PanelTlacitek->SetEnabled(Open);
    // Disabled buttons look it: a disabled panel alone would leave them looking ready.
    for (TControl* button : std::initializer_list<TControl*>{InsertProvoz, EditItem, adrButton, treebutton})
        button->SetEnabled(Open);
    // These wait for a node to work on.
    AddPU->SetEnabled(false);
    DeleteItem->SetEnabled(false);
    OdstranitProvozPU1->SetEnabled(false);
}

// On No nothing is closed and false is returned, which stops OpenDatabaseFiles from opening
// another database.
bool TMainForm::ConfirmCloseDatabase()
{
    if (!EndOfWorkConfirmed())
        return false;
    CloseDatabase();
    return true;
}

void TMainForm::CloseDatabase()
{
    // The editing flags are reset even when no database is open.
    FieldEditing = false;
    KeptPicturesTold = false;
    if (CheckBoxUprav->Checked())
        CheckBoxUprav->SetChecked(false);
    // An inactive Table1 means no database is open, and the rest is skipped.
    if (!Table1->Active())
        return;
    // Pending edits are posted before the tables close, so the typed values reach the work copy's
    // files.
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
    // The pages are back on the start page with both page controls' tabs hidden, as after
    // FormShow.
    DatabaseOpen = false;

    PUPanel->SetVisible(false);
    // The commands that need a database or a node are disabled again.
    for (TMenuItem* item : {ProvestHodnoceni1, Aktualizovat1, Aktualizovat2, TiskProtokol1, Ulozitprokol,
                            PridatProvozovnu1, PridatPU1})
        item->SetEnabled(false);
    EnableDatabaseCommands(false);
    EditItem->SetHint("Upravit");
    DeleteItem->SetHint("Odstranit");

    // The tables are closed, so every file of the work copy is complete.
    bool keepWorkCopy = false;
    // "Ne" throws the changes away: Enter saves them.
    if (!DatabaseSaved &&
        Confirmed("Databáze \""_cp1250 + CurrentDatabaseName + "\" není uložena přejete si ji uložit?"_cp1250,
                  500, mbYes)) {
        // SaveDatabaseFiles leaves DatabaseSaved true only when the copy back worked.
        SaveDatabaseFiles();
        // A failed save keeps the work copy: it holds the only copy of the changes, offered back at
        // the next open.
        keepWorkCopy = !DatabaseSaved;
        if (keepWorkCopy)
            ShowMessageDialog(
                "Změny databáze \""_cp1250 + CurrentDatabaseName +
                    "\" zůstávají uchovány v pracovní kopii. Při příštím otevření databáze budou "
                    "nabídnuty k obnovení."_cp1250,
                mkInformation, TMsgDlgButtons{mbOK}, 500);
    }
    // The work copy is deleted when it was already saved, saved just now, or its changes were
    // refused; only a failed save keeps it.
    if (!keepWorkCopy)
        DeleteDatabaseFiles(CurrentDatabaseNumber, WorkDatabaseFolder() + "/");
    // The lock is held until the work copy has been deleted or kept.
    DatabaseLock.Release();

    // The recent entry is written while the name and number are still known, then both are
    // cleared.
    AddRecentDatabase(CurrentDatabaseName, CurrentDatabaseNumber);
    CurrentDatabaseNumber = -1;
    CurrentDatabaseName.clear();
    ReadOnlyDatabase = false;
    SetStatusText(0, "");
    // Copied evaluation answers do not outlive their database.
    ForgetCopiedAnswers();
}

// ----- The recent-database list -----

void TMainForm::AddRecentDatabase(const std::string& Name, int32_t N)
{
    // An empty name, as left by ForgetOpeningDatabase, adds nothing.
    if (!Name.empty())
        MRUManager1->Add(Name, N);
}

void TMainForm::RemoveRecentDatabase(const std::string& Name)
{
    MRUManager1->Remove(Name);
}

void TMainForm::MRUManager1Click(TObject* Sender, const std::string& RecentName, const std::string& Caption,
                                 int32_t UserData)
{
    // The number may now name another database, or none.
    if (GetDatabaseName(UserData) != RecentName) {
        ShowMessageDialog("Soubor byl přejmenován, nebo odstraněn, výběr proveďte pomocí menu Soubor/Správce "
                          "databází"_cp1250,
                          mkInformation, TMsgDlgButtons{mbOK}, 500);
        RemoveRecentDatabase(RecentName);
        return;
    }
    // An empty tree gets its establishment button back on, as after the database manager.
    if (OpenDatabaseFiles(odGiven, UserData)) {
        if (TreeIsEmpty())
            InsertProvoz->SetEnabled(true);
    }
}
