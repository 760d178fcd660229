#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/DatabaseLock.h"
#include "app/WizardServices.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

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
class TTreeEx;
class TCustomTreeEx;
class TImageList;
class TListBox;
class TBitBtn;
class TStrings;
class TLabel;
class TDBEdit;
class TDBMemo;
class TDBLookupComboBox;
class TFormStorage;
struct TAnswers;
class TFormPlacement;
class TMRUManager;
class TButton;
class TExDBRichEdit;
class TFontComboBox;
class TColorComboBox;
class TExSpinEdit;
class TPrintDialog;
class TSaveDialog;
class TFontDialog;

// How OpenDatabaseFiles finds the database to open.
enum TOpenDatabaseMode { odChoose = 0, odNew = 1, odGiven = 2 };

// The establishment's page: the height of its fields above the section's panel, the least height of
// that panel, and the least width that shows the fields, the notes and the protocol's tools whole.
inline constexpr int32_t EstablishmentFieldsHeight = 212;
inline constexpr int32_t MinimumSectionPanelHeight = 300;
inline constexpr int32_t AddressPageWidth = 538;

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
    // The protocol editor's pop-up menu, open only while editing is on.
    TPopupMenu* PopupMenu2 = nullptr;
    TMenuItem* Zpet1 = nullptr;
    TMenuItem* Oznacitvse1 = nullptr;
    TMenuItem* Ostranit1 = nullptr;
    TMenuItem* pismo = nullptr;
    TMenuItem* align1 = nullptr;
    TMenuItem* center1 = nullptr;
    TMenuItem* left1 = nullptr;
    TMenuItem* right1 = nullptr;
    TMenuItem* Kopirovat1 = nullptr;
    TMenuItem* Vlozit1 = nullptr;

    TPanel* PanelLeft = nullptr;
    TPageControl* PageControl2 = nullptr;
    TTabSheet* TabSheetStrom = nullptr;
    TTabSheet* TabSheetSeznam = nullptr;
    TTreeEx* TreeEx1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TListBox* SPUListBox = nullptr;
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
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TBitBtn* CopyAddressButton = nullptr;
    TPanel* PanelStavHodnoceni = nullptr;
    TButton* HodnoceniButton = nullptr;
    // The protocol of the selected fire section (field Hodnoceni) and its formatting toolbar.
    TExDBRichEdit* DBRichEdit1 = nullptr;
    TPanel* PanelNastroju = nullptr;
    TSpeedButton* SpeedButton1 = nullptr; // left
    TSpeedButton* SpeedButton2 = nullptr; // centre
    TSpeedButton* SpeedButton3 = nullptr; // right
    TSpeedButton* SpeedButton5 = nullptr; // bold
    TSpeedButton* SpeedButton6 = nullptr; // italic
    TSpeedButton* SpeedButton7 = nullptr; // underline
    TFontComboBox* FontComboBox1 = nullptr;
    TExSpinEdit* ExSpinEdit1 = nullptr;
    TColorComboBox* ColorComboBox1 = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    // The record pages (MainFormPages.cpp): the establishment's fields, then the section's.
    TDBLookupComboBox* DBLookupComboBox1 = nullptr;
    TDBEdit* DBEdit_NP = nullptr;
    TDBEdit* DBEdit_UL = nullptr;
    TDBEdit* DBEdit_CP = nullptr;
    TDBEdit* DBEdit_ME = nullptr;
    TDBEdit* DBEdit_PSC = nullptr;
    TDBMemo* DBMemo = nullptr;
    TDBLookupComboBox* DBLookupComboBox2 = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TLabel* DBMemoLabel = nullptr;  // "Popis provozovny" above DBMemo
    TLabel* DBMemo1Label = nullptr; // "Druh provozované činnosti" above DBMemo1
    TDBMemo* DBIniMemo2 = nullptr;
    TExLabel* ProductLabel = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TTable* Table1 = nullptr;
    TTable* Table2 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TDataSource* DataSource2 = nullptr;
    // The window's place, state and focused control between runs (the program's INI file).
    TFormStorage* FormStorage1 = nullptr;
    // The recently opened databases (name, number), kept in the settings store.
    TFormPlacement* FormPlacement1 = nullptr;
    TMRUManager* MRUManager1 = nullptr;

    // ----- State of the open database -----
    int32_t CurrentDatabaseNumber = -1;
    std::string CurrentDatabaseName;
    bool DatabaseOpen = false;
    // The work copy has no changes that were not copied back.
    bool DatabaseSaved = true;
    // A saved file of the open database was read-only: changes cannot be saved.
    bool ReadOnlyDatabase = false;
    // Held on the work copy while a database is open.
    TDatabaseLock DatabaseLock;
    bool FieldEditing = false;
    bool AnswersCopied = false;
    std::unique_ptr<TStringList> CopiedAnswersMemo;
    // The section whose evaluation answers were copied; the copy goes with that node.
    TTreeExNode* CopiedAnswersNode = nullptr;
    // The toolbar writes its changes into the protocol's selection; off until the selection has
    // been shown in it, and while it is.
    bool ToolbarLinked = false;
    // The protocol shown has had its pictures beyond the memory budget told: a save or a written edit
    // loads it again without saying it again; another node or database says it anew.
    bool KeptPicturesTold = false;

    // ----- Databases -----
    // Copies the four files of N between the folders with both tables closed meanwhile (a pending
    // edit is posted first); see CopyDatabaseFileSet.
    bool CopyDatabaseFiles(const std::string& SourceFolder, const std::string& TargetFolder, int32_t N,
                           bool CompactMemos = false);
    // Copies the work copy back to the saved folder, its memo files compacted, and says how it went.
    void SaveDatabaseFiles();
    // Opens a database: chosen in the database manager, made anew, or the given number. True when
    // a database was opened; DatabaseSaved is then false only when changes kept from an earlier run
    // were taken up. A database open in another window is not touched.
    bool OpenDatabaseFiles(TOpenDatabaseMode Mode, int32_t N = -1);
    // Offers the changes an earlier run kept in the work copy of the current database. Resume: work
    // on with them; Replace: the saved copy is to replace them; Cancel: open nothing.
    enum TKeptChanges { kcNone, kcResume, kcReplace, kcCancel };
    TKeptChanges OfferKeptChanges();
    // Forgets the database being opened: no number, name or lock.
    void ForgetOpeningDatabase();
    // Closes the open database, offering to save it, and deletes its work copy.
    void CloseDatabase();
    // Offers the commands that work on a database (the tree's buttons, save and close) only while
    // one is open; the buttons that need a selected node start disabled.
    void EnableDatabaseCommands(bool Open);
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
    void Edit1Click(TObject* Sender);
    void Vkladpojm1Click(TObject* Sender);
    void About1Click(TObject* Sender);

    // ----- The tree of establishments and fire sections (MainFormTree.cpp) -----
    // Node kinds (TTreeExNode::Tag).
    static constexpr int32_t EstablishmentKind = 10;
    static constexpr int32_t SectionKind = 11;

    void ClearTree();
    void BuildTreeFromTables();
    void AddEstablishment(const std::string& Name, TTreeExNode* Parent);
    void AddFireSection(const std::string& Name);
    // False, with a message, when a node already has the name (letter case counts).
    bool IsNameUnique(const std::string& Name);
    // Asks with Prompt (Proposal filled in) until the answer is a name no node has, and returns it as
    // the record keeps it; "" when the person gives none. With EveryAnswerIsAChange any name given
    // marks the database unsaved.
    std::string AskForNewName(const char* Prompt, const std::string& Proposal, bool EveryAnswerIsAChange);
    void RenameItem(int32_t Kind);
    void DeleteTreeItem(TTreeExNode* Node);
    void RenumberTreePositions();
    void ListNodeChildren(TStrings* Strings, TTreeExNode* Node);
    static void SetEvaluationState(TPanel* Panel, int32_t State);
    static bool IsEstablishmentKind(int32_t Kind) { return Kind == EstablishmentKind; }
    // The table whose records the nodes of the kind stand for.
    TTable* KindTable(int32_t Kind) const { return IsEstablishmentKind(Kind) ? Table1 : Table2; }
    // The node of the kind's current record takes the name the record has now.
    void TakeRecordNameIntoTree(int32_t Kind);
    void ShowItemPage(int32_t Kind);
    bool TreeIsEmpty() const;
    bool TreeHasSelection() const;
    // Shows the pages for the selected node again.
    void RefreshSelectedNode();

    void InsertProvozClick(TObject* Sender);
    void AddPUClick(TObject* Sender);
    void EditItemClick(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void DeleteItemClick(TObject* Sender);
    void TreeEx1Change(TObject* Sender, TTreeExNode* Node);
    // Text typed into a field that its record refuses keeps the selection where it is, the error shown.
    void TreeEx1Changing(TObject* Sender, TTreeExNode* Node, bool& AllowChange);
    void TreeEx1GetPopupMenu(TObject* Sender, TTreeExNode* Node, bool& AskParent, TPopupMenu*& PopupMenu);
    void SPUListBoxClick(TObject* Sender);
    void SPUListBoxDblClick(TObject* Sender);
    void SPUListBoxKeyPress(TObject* Sender, char& Key);
    void SPUListBoxDrawItem(TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State);
    void adrButtonClick(TObject* Sender);
    void treebuttonClick(TObject* Sender);
    void CopyAddressButtonClick(TObject* Sender);

    // ----- The record pages (MainFormPages.cpp) -----
    void DBLookupComboBox1Click(TObject* Sender);
    void DBLookupComboBox2Click(TObject* Sender);
    void DBEdit_NPExit(TObject* Sender);
    void DBEdit_NPKeyPress(TObject* Sender, char& Key);
    void DBEdit1Exit(TObject* Sender);
    void DBEdit1KeyPress(TObject* Sender, char& Key);
    // What the user typed into a field goes into its record, which is posted: every command that
    // leaves or changes the current record does this first, as a click on the tree or on a button
    // that takes no focus leaves the field's text unwritten.
    void PostTypedText();
    // Only what the user changes marks the database changed, not the program loading a record.
    void ChangeStr(TObject* Sender);
    void EditStr(TObject* Sender);
    void ExitStr(TObject* Sender);

    // ----- The recent-database list -----
    void AddRecentDatabase(const std::string& Name, int32_t N);
    void RemoveRecentDatabase(const std::string& Name);
    void MRUManager1Click(TObject* Sender, const std::string& RecentName, const std::string& Caption,
                          int32_t UserData);

    // ----- Evaluation (MainFormEvaluation.cpp) -----
    // The scratch file every evaluation command names to the wizard.
    static std::string ScratchFileName();
    void HodnoceniButtonClick(TObject* Sender);
    void Aktualizovat1Click(TObject* Sender);
    void CopyWizardClick(TObject* Sender);
    void ApplyWizardClick(TObject* Sender);
    // The copy ends with its section or its database.
    void ForgetCopiedAnswers();
    // What a finished evaluation does with its answers: classifies them, writes the justification
    // and composes the protocol into DBRichEdit1.
    void ClassifyAndCompose(const TAnswers& Answers, TStrings& Justification);

    // ----- The protocol editor (MainFormProtocol.cpp) -----
    void CheckBoxUpravClick(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void left1Click(TObject* Sender);
    void center1Click(TObject* Sender);
    void right1Click(TObject* Sender);
    void ColorComboBox1Change(TObject* Sender);
    void FontComboBox1Change(TObject* Sender);
    void ExSpinEdit1Change(TObject* Sender);
    void pismoClick(TObject* Sender);
    void DBRichEdit1SelectionChange(TObject* Sender);
    void TiskProtokol1Click(TObject* Sender);
    void UlozitprokolClick(TObject* Sender);

private:
    void BuildWindow();
    void BuildMenus();
    void BuildTree();
    void BuildPages();
    void BuildProtocolEditor();
    void BindProtocolEditor();
    // Shares the address page's width beyond its least between the name fields and the notes, so
    // that both grow with the window.
    void ArrangeAddressPage();
    // Makes the selected fire section's record current; false when no section is selected.
    bool LocateSelectedSection();
    // Stores the answers and state of a wizard run into the current section. Only a finished run
    // replaces the protocol (the composer wrote it); one left unfinished, or one that failed, leaves
    // the stored protocol as it was, and the editor shows it again.
    void StoreEvaluation(const std::string& Answers, int32_t State);
    // Runs the wizard unshown over Answers and stores what it gives, then shows the pages again.
    void ReevaluateSection(const std::string& Answers);
    // The protocol editor shows text other than blanks.
    bool ProtocolShowsText();
    void EmptyProtocolEditor();
    void SetToolbarEnabled(bool Value);
    void ShowSelectionColorHint();
    // The lookups at the top of the pages show the current records of their tables (none while a
    // table is closed or empty). Their keys are cleared while records are looked up: a lookup that
    // gets its source back goes to the record of its key.
    void ShowCurrentRecordsInLookups();
    void ClearLookupKeys();
    // The node of the current record of the kind's table: by position and name, else by either.
    TTreeExNode* NodeOfCurrentRecord(int32_t Kind);
    // Makes the record of the node current in its table (exactly: by position and name).
    bool LocateNodeRecord(TTreeExNode* Node);
    TTreeExNode* FindNode(int32_t Kind, const std::string& Text) const;
    // While the tree is rebuilt or cut, selection changes do not reach the pages.
    int32_t FTreeBusy = 0;
    // The classification handler this window replaced, put back when it goes.
    TRunClassification FPreviousClassification;
    bool FClassificationInstalled = false;
    void SetStatusText(int32_t Panel, const std::string& Text);
};

// The smallest i from 1 on for which no node of the tree is named BaseName + i (see the .cpp).
int32_t NextFreeNumberedName(TCustomTreeEx* Tree, const std::string& BaseName);

// The application's main window, made by the start-up sequence.
extern TMainForm* MainForm;
