#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Form.h"

class TListView;
class TListItem;
class TFormStorage;
class TSplitter;
class TPanel;
class TLabel;
class TMemo;
class TBitBtn;
class TStatusBar;
class TPopupMenu;
class TMenuItem;

// The database manager ("Správce databází"): lists the databases of the list file and creates,
// renames, annotates, deletes and chooses them. The list file is read afresh for every operation.
class TOpenDialogForm : public TForm {
    QVX_CLASS(TOpenDialogForm, TForm)
public:
    explicit TOpenDialogForm(TComponent* AOwner);
    ~TOpenDialogForm() override;

    TListView* ListView1 = nullptr;
    // Keeps the width of the note panel between runs.
    TFormStorage* FormStorage1 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* Panel3 = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Memo1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Upravit1 = nullptr;
    TMenuItem* Zamknout1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Smazat1 = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TBitBtn* Createbutton = nullptr;
    TBitBtn* DeleteButton = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TBitBtn* OpenButton = nullptr;
    TStatusBar* StatusBar1 = nullptr;

    // The number of the row last selected; -1 before any.
    int32_t SelectedDatabaseNumber = -1;

    // Refills the list from the list file; Select (-1 for none) names the database whose row
    // becomes selected.
    void FillDatabaseList(int32_t Select);
    // After confirmation, removes the selected database from the list with its saved files and its
    // work copy; a database open in another window is left as it is, with a message.
    void DeleteSelectedDatabase();

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void CreatebuttonClick(TObject* Sender);
    void DeleteButtonClick(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void ListView1Click(TObject* Sender);
    void ListView1DblClick(TObject* Sender);
    void ListView1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListView1KeyPress(TObject* Sender, char& Key);
    void Upravit1Click(TObject* Sender);
    void Zamknout1Click(TObject* Sender);
    void Smazat1Click(TObject* Sender);
    void Memo1Exit(TObject* Sender);
    void Memo1KeyPress(TObject* Sender, char& Key);
    void Memo1ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);

private:
    void BuildWindow();
    void SelectionChanged();
    void StartCaptionEdit();
    // The caption of database N's row; empty when the list has none.
    std::string RowCaption(int32_t N) const;
    bool MemoUnlocked() const;

    // The database whose note the memo shows; the note goes back there.
    int32_t FMemoNumber = -1;
};

// Shows the database manager modally: the number of the database chosen with "Otevřít" (its time
// stamped), or -1.
int32_t ShowDatabaseManager();
