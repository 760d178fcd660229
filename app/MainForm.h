#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Form.h"

class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TPageControl;
class TTabSheet;
class TPanel;
class TSplitter;
class TStatusBar;
class TCheckBox;
class TSpeedButton;
class TExLabel;
class TTable;
class TDataSource;
class TStringList;
class TTreeExNode;

// How OpenDatabaseFiles finds the database to open.
enum TOpenDatabaseMode { odChoose = 0, odNew = 1, odGiven = 2 };

// The main window: the open database as a tree of establishments and fire sections on the left,
// the pages of the selected record on the right, and the commands that open, save and close
// databases. One database at a time is open, always as a work copy in DataFolder/Temp; only "Uložit
// databázi" copies it back to the saved folder.
class TMainForm : public TForm {
    QVX_CLASS(TMainForm, TForm)
public:
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override;

    // ----- Components, under the window's own names -----
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* Soubor1 = nullptr;
    TMenuItem* Nov1 = nullptr;
    TMenuItem* Load1 = nullptr;
    TMenuItem* Ulozitdatabzi = nullptr;
    TMenuItem* Uzavt1 = nullptr;
    TMenuItem* Posledniotevrene1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Nastroje1 = nullptr;
    TMenuItem* Edit1 = nullptr;
    TMenuItem* Vkladpojm1 = nullptr;
    TMenuItem* PridatProvozovnu1 = nullptr;
    TMenuItem* PridatPU1 = nullptr;
    TMenuItem* OdstranitProvozPU1 = nullptr;
    TMenuItem* ProvestHodnoceni1 = nullptr;
    TMenuItem* Aktualizovat1 = nullptr;
    TMenuItem* TiskProtokol1 = nullptr;
    TMenuItem* Ulozitprokol = nullptr;
    TMenuItem* Napoveda1 = nullptr;
    TMenuItem* Tmata1 = nullptr;
    TMenuItem* About1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* CopyWizard1 = nullptr;
    TMenuItem* ApplyWizard1 = nullptr;
    TMenuItem* Aktualizovat2 = nullptr;

    TPanel* PanelLeft = nullptr;
    TPageControl* PageControl2 = nullptr;
    TTabSheet* TabSheetStrom = nullptr;
    TTabSheet* TabSheetSeznam = nullptr;
    TPanel* PanelTlacitek = nullptr;
    TSpeedButton* InsertProvoz = nullptr;
    TSpeedButton* AddPU = nullptr;
    TSpeedButton* EditItem = nullptr;
    TSpeedButton* DeleteItem = nullptr;
    TSpeedButton* adrButton = nullptr;
    TSpeedButton* treebutton = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheetAdresa = nullptr;
    TTabSheet* TabSheetStart = nullptr;
    TTabSheet* TabSheetIni = nullptr;
    TPanel* PUPanel = nullptr;
    TCheckBox* CheckBoxUprav = nullptr;
    TExLabel* ProductLabel = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TTable* Table1 = nullptr;
    TTable* Table2 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TDataSource* DataSource2 = nullptr;

    // ----- State of the open database -----
    int32_t CurrentDatabaseNumber = -1;
    std::string CurrentDatabaseName;
    bool DatabaseOpen = false;
    // The work copy has no changes that were not copied back.
    bool DatabaseSaved = true;
    // A saved file of the open database was read-only: changes cannot be saved.
    bool ReadOnlyDatabase = false;
    bool FieldEditing = false;
    bool AnswersCopied = false;
    std::unique_ptr<TStringList> CopiedAnswersMemo;

    // ----- Databases -----
    // Copies the four files of N between the folders with both tables closed meanwhile (a pending
    // edit is posted first); see CopyDatabaseFileSet.
    bool CopyDatabaseFiles(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N);
    // Copies the work copy back to the saved folder and says how it went.
    void SaveDatabaseFiles();
    // Opens a database: chosen in the database manager, made anew, or the given number. True when
    // a database was opened.
    bool OpenDatabaseFiles(TOpenDatabaseMode Mode, int32_t N = -1);
    // Closes the open database, offering to save it, and deletes its work copy.
    void CloseDatabase();
    // Asks whether to stop working with the database; on yes closes it.
    bool ConfirmCloseDatabase();
    void CloseTables();
    void BindDataFields();

    // ----- Handlers -----
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Nov1Click(TObject* Sender);
    void Load1Click(TObject* Sender);
    void UlozitdatabziClick(TObject* Sender);
    void Uzavt1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void Tmata1Click(TObject* Sender);
    void About1Click(TObject* Sender);

    // ----- The tree of establishments and fire sections (MainFormTree.cpp) -----
    void ClearTree();
    void BuildTreeFromTables();
    void AddEstablishment(const std::string& Name, TTreeExNode* Parent);
    bool TreeIsEmpty() const;
    bool TreeHasSelection() const;
    // Shows the pages for the selected node again.
    void RefreshSelectedNode();

    // ----- The recent-database list -----
    void AddRecentDatabase(const std::string& Name, int32_t N);
    void RemoveRecentDatabase(const std::string& Name);

private:
    void BuildWindow();
    void BuildMenus();
    void SetStatusText(int32_t Panel, const std::string& Text);
};

// The application's main window, made by the start-up sequence.
extern TMainForm* MainForm;
