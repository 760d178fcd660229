/*
 * Builds and runs the database manager window: a list of the databases read from the list file,
 * buttons to create, delete and open one, and a note for the selected one. Each row keeps its
 * database number in its Indent, and every action (rename, note, delete, open) reads the number
 * back from there. The note stays locked (read-only and grey) until the Upravit menu item unlocks
 * it. Leaving it, moving to another database, the Zamknout item or closing the window saves it
 * through Memo1Exit, for the database FMemoNumber names. ShowDatabaseManager shows the window
 * modally and returns the number chosen with Otevřít, or -1.
 */
#include "app/DatabaseManager.h"

#include <memory>
#include <optional>
#include <string>

#include "app/DatabaseFiles.h"
#include "app/DatabaseList.h"
#include "app/DatabaseLock.h"
#include "app/Globals.h"
#include "app/InputDialog.h"
#include "app/MenuItems.h"
#include "app/MessageDialog.h"
#include "app/NamedControl.h"
#include "app/PlaceControl.h"
#include "controls/FormStorage.h"
#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ThemePicture.h"

namespace {

// The locked note is read-only on this grey.
constexpr TColor LockedMemoColor = 15132390;

// A 75 by 25 button at Left, 8 pixels from the top of Parent, with a 16-pixel theme picture; its
// hint is shown only when there is one.
TBitBtn* Button(TComponent* Owner, TWinControl* Parent, const std::string& Name, const std::string& Caption,
                const std::string& Hint, int32_t Left, const char* Picture)
{
    auto* button = PlaceControl<TBitBtn>(Owner, Parent, Name.c_str(), Left, 8, 75, 25);
    button->SetCaption(Caption);
    button->SetGlyph(ThemePicture(Picture, 16).get());
    button->SetHint(Hint);
    button->SetShowHint(!Hint.empty());
    return button;
}

// Why a database cannot have Name, or empty when it can: it must show, and whole, in the list and
// in the main window's caption.
std::string DatabaseNameRefusal(const std::string& Name)
{
    // A name of nothing but blanks counts as empty, while the length test below measures the
    // untrimmed name, blanks included.
    if (Trim(Name).empty())
        return "Název databáze nesmí být prázdný."_cp1250;
    if (Name.size() > static_cast<size_t>(InputTextMaxLength))
        return "Název databáze smí mít nejvýše "_cp1250 + std::to_string(InputTextMaxLength) +
               " znaků."_cp1250;
    return {};
}

void InformationMessage(const std::string& Text)
{
    ShowMessageDialog(Text, mkInformation, TMsgDlgButtons{mbOK}, 300);
}

} // namespace

TOpenDialogForm::TOpenDialogForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("OpenDialogForm");
    BuildWindow();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // Made after the window's own handlers: it restores before FormShow and saves before closing.
    FormStorage1 = new TFormStorage(this);
    FormStorage1->SetName("FormStorage1");
    // Only the width of the note panel is stored and restored between runs.
    FormStorage1->StoredProps()->Add("Panel3.Width");
}

TOpenDialogForm::~TOpenDialogForm()
{
    // The window's settings are saved while it is whole.
    BeforeDestruction();
}

// Makes every control in code. The list is made last with alClient, so it fills the space left by
// the bottom status bar and button panel and by the note panel on the right.
void TOpenDialogForm::BuildWindow()
{
    SetCaption("Správce databází"_cp1250);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 498, 287);
    Constraints()->SetMinWidth(470);
    Constraints()->SetMinHeight(230);

    StatusBar1 = NewControl<TStatusBar>(this, this, "StatusBar1", alBottom);
    StatusBar1->SetSimplePanel(true);

    // The buttons along the bottom: "Nový" and "Odstranit" on the left, "Zavřít" and "Otevřít" on
    // the right.
    Panel1 = NewPlainPanel(this, this, "Panel1", alBottom);
    Panel1->SetHeight(41);
    Createbutton = Button(this, Panel1, "Createbutton", "Nový"_cp1250, "Vytvořit novou databázi"_cp1250, 8,
                          "document-new");
    DeleteButton = Button(this, Panel1, "DeleteButton", "Odstranit", "Odstranit vybranou databázi"_cp1250, 88,
                          "edit-delete");
    BitBtn3 = Button(this, Panel1, "BitBtn3", "Zavřít"_cp1250, "Zavřít Správce databází"_cp1250, 330,
                     "window-close");
    // Zavřít, and Escape through SetCancel, end the modal loop with mrCancel, so
    // ShowDatabaseManager returns -1.
    BitBtn3->SetModalResult(mrCancel);
    BitBtn3->SetCancel(true);
    BitBtn3->SetAnchors(TAnchors{akRight, akTop});
    OpenButton = Button(this, Panel1, "OpenButton", "Otevřít"_cp1250, "Otevřít vybranou databázi"_cp1250, 410,
                        "document-open");
    // Otevřít ends the modal loop with mrOk; it starts disabled and is enabled only while a row is
    // selected.
    OpenButton->SetModalResult(mrOk);
    OpenButton->SetAnchors(TAnchors{akRight, akTop});
    OpenButton->SetEnabled(false);
    Createbutton->OnClick = [this](TObject* Sender) { CreatebuttonClick(Sender); };
    DeleteButton->OnClick = [this](TObject* Sender) { DeleteButtonClick(Sender); };

    // A hidden panel holding a button (BitBtn5) that starts editing the selected row's name.
    Panel2 = PlaceControl<TPanel>(this, Panel1, "Panel2", 168, 4, 85, 33);
    Panel2->SetCaption("");
    Panel2->SetVisible(false);
    BitBtn5 = Button(this, Panel2, "BitBtn5", "Upravit", "", 4, "document-edit");
    BitBtn5->SetTop(4);
    BitBtn5->OnClick = [this](TObject* Sender) { BitBtn5Click(Sender); };

    // The note of the selected database, right of the list.
    Panel3 = NewPlainPanel(this, this, "Panel3", alRight);
    Panel3->SetWidth(160);
    Label1 = NewControl<TLabel>(this, Panel3, "Label1", alTop);
    Label1->SetCaption("Popis");

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    // The note's context menu: Upravit unlocks the note, Zamknout saves and locks it, Smazat
    // clears the selected text or the whole note.
    Upravit1 = MenuItem(this, "Upravit1", "Upravit", [this](TObject* Sender) { Upravit1Click(Sender); });
    Zamknout1 = MenuItem(this, "Zamknout1", "Zamknout", [this](TObject* Sender) { Zamknout1Click(Sender); });
    N1 = MenuItem(this, "N1", "-", nullptr);
    Smazat1 = MenuItem(this, "Smazat1", "Smazat", [this](TObject* Sender) { Smazat1Click(Sender); });
    PopupMenu1->Items()->Add({Upravit1, Zamknout1, N1, Smazat1});

    // The note starts locked, and its limit of 1000 characters matches the cut SetDatabaseMemo
    // makes.
    Memo1 = NewControl<TMemo>(this, Panel3, "Memo1", alClient);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(LockedMemoColor);
    Memo1->SetScrollBars(ssVertical);
    Memo1->SetMaxLength(1000);
    Memo1->SetPopupMenu(PopupMenu1);
    Memo1->OnExit = [this](TObject* Sender) { Memo1Exit(Sender); };
    Memo1->OnKeyPress = [this](TObject* Sender, char& Key) { Memo1KeyPress(Sender, Key); };
    Memo1->OnContextPopup = [this](TObject* Sender, TPoint MousePos, bool& Handled) {
        Memo1ContextPopup(Sender, MousePos, Handled);
    };

    Splitter1 = NewSplitter(this, "Splitter1", Panel3);
    Splitter1->SetMinSize(100);

    ListView1 = NewControl<TListView>(this, this, "ListView1", alClient);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetRowSelect(true);
    ListView1->SetHideSelection(false);
    ListView1->SetReadOnly(false);
    // A name longer than the list and the caption can show is refused, so the editor takes no more.
    ListView1->SetCaptionMaxLength(InputTextMaxLength);
    TListColumn* name = ListView1->Columns()->Add();
    name->SetCaption("Název"_cp1250);
    name->SetWidth(120);
    TListColumn* time = ListView1->Columns()->Add();
    time->SetCaption("Datum/čas úpravy"_cp1250);
    time->SetWidth(130);
    time->SetAlignment(taCenter);
    // Any change reported for a row refreshes the Otevřít button and the note from whichever row
    // is selected now.
    ListView1->OnChange = [this](TObject*, TListItem*, TItemChange) { SelectionChanged(); };
    // Runs when the in-place name editor closes with the new name in S; setting S back to the
    // row's caption keeps the old name on screen.
    ListView1->OnEdited = [this](TObject*, TListItem* Item, std::string& S) {
        const std::string refusal = DatabaseNameRefusal(S);
        if (!refusal.empty()) {
            // The row keeps the name it had.
            ShowMessageDialog(refusal, mkWarning, TMsgDlgButtons{mbOK}, 300);
            S = Item->Caption();
            return;
        }
        // The row's Indent is the database number. RenameDatabase returns the time it wrote, or
        // nothing when another window or program removed the section meanwhile.
        const std::optional<std::string> stamped = RenameDatabase(Item->Indent(), S);
        if (!stamped) {
            ShowMessageDialog("Databázi \""_cp1250 + Item->Caption() +
                                  "\" nelze přejmenovat, mezitím byla odstraněna ze seznamu databází."_cp1250,
                              mkWarning, TMsgDlgButtons{mbOK}, 400);
            S = Item->Caption();
            return;
        }
        // The time column is the row's first sub-item; a row without one gets it added.
        if (Item->SubItems()->Count() > 0)
            Item->SubItems()->SetStrings(0, *stamped);
        else
            Item->SubItems()->Add(*stamped);
    };
    ListView1->OnClick = [this](TObject* Sender) { ListView1Click(Sender); };
    ListView1->OnDblClick = [this](TObject* Sender) { ListView1DblClick(Sender); };
    ListView1->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        ListView1KeyDown(Sender, Key, Shift);
    };
    ListView1->OnKeyPress = [this](TObject* Sender, char& Key) { ListView1KeyPress(Sender, Key); };
    SetActiveControl(ListView1);
}

// The read-only flag doubles as the note's lock state.
bool TOpenDialogForm::MemoUnlocked() const
{
    return !Memo1->ReadOnly();
}

// Rebuilds every row from the list file, then selects the row of database Select (-1 selects none)
// and shows the row count. After a read error the entries stay empty, so the old rows are cleared
// too.
void TOpenDialogForm::FillDatabaseList(int32_t Select)
{
    TListItems* items = ListView1->Items();
    std::vector<TDatabaseListEntry> entries;
    try {
        entries = ReadDatabaseList();
    } catch (const EDatabaseListError& Error) {
        // Shown, never an empty list in silence; the file stays as it is.
        ShowMessageDialog(Error.Message(), mkError, TMsgDlgButtons{mbOK}, 500);
    }
    // BeginUpdate and EndUpdate keep the view from redrawing for each row that is added.
    items->BeginUpdate();
    items->Clear();
    for (const TDatabaseListEntry& entry : entries) {
        TListItem* item = items->Add();
        item->SetCaption(entry.Name);
        item->SetIndent(entry.Number);
        item->SubItems()->Add(entry.Time);
    }
    items->EndUpdate();
    // The row of that very database, wherever the list has it.
    if (Select != -1)
        for (int32_t i = 0; i < items->Count(); ++i)
            if (items->Item(i)->Indent() == Select) {
                // Both focus and selection go to the row, so the keyboard and the buttons start
                // from the new database.
                items->Item(i)->SetFocused(true);
                items->Item(i)->SetSelected(true);
                items->Item(i)->MakeVisible(false);
                break;
            }
    StatusBar1->SetSimpleText("Počet záznamů [ "_cp1250 + std::to_string(items->Count()) + " ]");
}

// Asks first, then deletes the list entry, the saved files and the work files of the selected
// database.
void TOpenDialogForm::DeleteSelectedDatabase()
{
    TListItem* selected = ListView1->Selected();
    if (!selected)
        return;
    if (ShowMessageDialog("Přejete si opravdu smazat záznam \""_cp1250 + selected->Caption() + "\"",
                          mkWarning, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    const int32_t n = selected->Indent();
    TDatabaseLock lock;
    // Only HeldElsewhere stops the delete. With Unavailable nobody else can hold the lock either,
    // and with Taken the local lock stays held until the method returns, covering the deletes
    // below.
    if (lock.Acquire(n) == TDatabaseLock::HeldElsewhere) {
        ShowMessageDialog("Databáze \""_cp1250 + selected->Caption() +
                              "\" je otevřena v jiném okně programu"_cp1250,
                          mkWarning, TMsgDlgButtons{mbOK}, 400);
        return;
    }
    // The shown note belonged to this database; clearing it and FMemoNumber stops a later
    // Memo1Exit from saving it for a number that no longer exists.
    Memo1->Clear();
    FMemoNumber = -1;
    DeleteDatabaseRecord(n);
    // Changes kept from an earlier run go with their database, never to a later one of its number.
    DeleteDatabaseFiles(n, WorkDatabaseFolder());
}

void TOpenDialogForm::SelectionChanged()
{
    // Whatever row the event names, the selected row is the one the buttons and the note act on.
    TListItem* selected = ListView1->Selected();
    if (!selected) {
        OpenButton->SetEnabled(false);
        return;
    }
    SelectedDatabaseNumber = selected->Indent();
    // Only a move to another database swaps the note. An unlocked note is first saved for the
    // database it belongs to (FMemoNumber), and then the new database's note is loaded.
    if (FMemoNumber != SelectedDatabaseNumber) {
        if (MemoUnlocked())
            Memo1Exit(Memo1);
        FMemoNumber = SelectedDatabaseNumber;
        Memo1->SetText(GetDatabaseMemo(SelectedDatabaseNumber));
    }
    OpenButton->SetEnabled(true);
}

// The caption of the row holding database N, empty when no row has it; it names a database in a
// message even after the selection has moved.
std::string TOpenDialogForm::RowCaption(int32_t N) const
{
    TListItems* items = ListView1->Items();
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->Item(i)->Indent() == N)
            return items->Item(i)->Caption();
    return {};
}

void TOpenDialogForm::StartCaptionEdit()
{
    if (TListItem* selected = ListView1->Selected())
        selected->EditCaption();
}

void TOpenDialogForm::FormShow(TObject* Sender)
{
    // The list is read only when the data folder exists or can be made; otherwise it stays empty
    // and a message names the folder.
    if (ForceFolder(DataFolder))
        FillDatabaseList(-1);
    else
        InformationMessage("Nelze vytvořit adresář "_cp1250 + Utf8ToCp1250(DataFolder));
}

void TOpenDialogForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    if (MemoUnlocked())
        Memo1Exit(Memo1);
}

void TOpenDialogForm::CreatebuttonClick(TObject* Sender)
{
    // The data, saved and work folders are made first, because CreateDatabaseRecord needs
    // QVX_data. The new database's row is then selected.
    const int32_t created = ForceDatabaseFolders() ? CreateDatabaseRecord(DataFolder) : -1;
    if (created == -1) {
        InformationMessage("Nemohu vytvořit nový záznam"_cp1250);
        return;
    }
    FillDatabaseList(created);
}

void TOpenDialogForm::DeleteButtonClick(TObject* Sender)
{
    // The list is read again even when the user declined. With -1 no row is selected, so
    // SelectionChanged then disables Otevřít.
    DeleteSelectedDatabase();
    FillDatabaseList(-1);
    SelectionChanged();
}

void TOpenDialogForm::BitBtn5Click(TObject* Sender)
{
    StartCaptionEdit();
}

void TOpenDialogForm::ListView1Click(TObject* Sender)
{
    // A click that leaves no row selected clears the note, detaches it from any database
    // (FMemoNumber -1) and disables it.
    if (ListView1->Selected()) {
        OpenButton->SetEnabled(true);
        Memo1->SetEnabled(true);
    } else {
        OpenButton->SetEnabled(false);
        Memo1->Clear();
        FMemoNumber = -1;
        Memo1->SetEnabled(false);
    }
}

void TOpenDialogForm::ListView1DblClick(TObject* Sender)
{
    // Opening always goes through the Otevřít button, so a double click and Enter end the window
    // the same way the button does.
    if (ListView1->Selected() && OpenButton->Enabled())
        OpenButton->Click();
}

void TOpenDialogForm::ListView1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    // F2 edits the selected row's name; Delete deletes the row the same way the Odstranit button
    // does.
    if (Key == VK_F2)
        StartCaptionEdit();
    else if (Key == VK_DELETE)
        DeleteButtonClick(Sender);
}

void TOpenDialogForm::ListView1KeyPress(TObject* Sender, char& Key)
{
    // Enter acts as a double click.
    if (Key == '\r')
        ListView1DblClick(Sender);
}

void TOpenDialogForm::Upravit1Click(TObject* Sender)
{
    // Unlocks the note: it becomes writable, takes the window colour and gets focus with the caret
    // at the end of its text.
    Memo1->SetReadOnly(false);
    Memo1->SetColor(clWindow);
    if (Memo1->CanFocus())
        Memo1->SetFocus();
    Memo1->SetSelStart(static_cast<int32_t>(Memo1->Text().size()));
}

void TOpenDialogForm::Zamknout1Click(TObject* Sender)
{
    if (MemoUnlocked())
        Memo1Exit(Memo1);
}

void TOpenDialogForm::Smazat1Click(TObject* Sender)
{
    // Does nothing while the note is locked. The cleared text is saved only when the note is later
    // left or locked.
    if (!MemoUnlocked())
        return;
    if (Memo1->SelLength() > 0)
        Memo1->ClearSelection();
    else
        Memo1->Clear();
}

void TOpenDialogForm::Memo1Exit(TObject* Sender)
{
    // The save runs only when the note was unlocked, belongs to a database and a row is selected.
    // A database that was removed meanwhile gets a warning naming its row. The note is locked
    // again in every case.
    if (MemoUnlocked() && FMemoNumber != -1 && ListView1->Selected() &&
        !SetDatabaseMemo(FMemoNumber, Memo1->Text()))
        ShowMessageDialog("Popis databáze \""_cp1250 + RowCaption(FMemoNumber) +
                              "\" nelze uložit, databáze byla mezitím odstraněna ze seznamu databází."_cp1250,
                          mkWarning, TMsgDlgButtons{mbOK}, 400);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(LockedMemoColor);
}

void TOpenDialogForm::Memo1KeyPress(TObject* Sender, char& Key)
{
    // Escape undoes the edits.
    if (Key == '\r' || Key == '\n')
        Key = 0; // the note is one line
    else if (Key == '\x1B')
        Memo1->Undo();
}

void TOpenDialogForm::Memo1ContextPopup(TObject* Sender, TPoint MousePos, bool& Handled)
{
    // With no row selected the context menu is suppressed, so the note cannot be unlocked with no
    // database behind it.
    if (!ListView1->Selected())
        Handled = true;
}

int32_t ShowDatabaseManager()
{
    // The unique_ptr deletes the form on return, and its destructor saves the window's settings.
    std::unique_ptr<TOpenDialogForm> form(new TOpenDialogForm(nullptr));
    form->AfterConstruction();
    int32_t chosen = -1;
    // Only Otevřít (mrOk) with a selected row returns that row's number, after its time in the
    // list is stamped; any other close returns -1.
    if (form->ShowModal() == mrOk && form->ListView1->Selected()) {
        chosen = form->ListView1->Selected()->Indent();
        StampDatabaseTime(chosen);
    }
    return chosen;
}
