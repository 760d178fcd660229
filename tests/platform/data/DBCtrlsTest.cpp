/*
 * Tests the data-aware edit, label, memo and lookup combo box controls, placed on a form and bound
 * through data sources to table files in a temporary folder. Each fixture builds its tables and
 * form in SetUp and drops the form in TearDown. The controls are owned and parented by the form,
 * so they go with it. The tests drive the controls with synthetic key events, focus changes and
 * table calls. They then compare the control text, the table state, and what a second, independent
 * table reads back from the file through StoredValues.
 */
#include "platform/data/DBCtrls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/data/Table.h"
#include "platform/ui/Window.h"
#include "tests/platform/data/TableFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// One record of the fixture table; Rows keeps them in file order, so a test can find the expected
// values of record N as Rows[N].
struct TRow {
    std::string Name;
    int32_t Count;
    std::string Note;
};

// cp1250 text of the records: "Sklad", "Hala", "Dílna".
const std::vector<TRow> Rows{{"Sklad", 1, "první řádek\r\ndruhý řádek"_cp1250},
                             {"Hala", 2, Zlutoucky},
                             {"Dílna"_cp1250, 3, ""}};

// Defines a 20-character string, an integer and a memo field, creates the file, and appends every
// record with its own Append/Post. It returns with the table open and on the first record, which
// is the state every DBCtrlsTest starts from.
void CreateTable(TTable& Table, const std::string& FileName, const std::vector<TRow>& Records)
{
    Table.SetTableName(FileName);
    Table.FieldDefs().Add("Name", ftString, 20);
    Table.FieldDefs().Add("Count", ftInteger);
    Table.FieldDefs().Add("Note", ftMemo);
    Table.CreateTable();
    Table.Open();
    for (const TRow& row : Records) {
        Table.Append();
        Table.FieldByName("Name")->SetAsString(row.Name);
        Table.FieldByName("Count")->SetAsInteger(row.Count);
        Table.FieldByName("Note")->SetAsString(row.Note);
        Table.Post();
    }
    // Appending leaves the table on the last record; the tests expect "Sklad" to be current.
    Table.First();
}

// The values of a field in every record, as a fresh table reads them from the file.
std::vector<std::string> StoredValues(const std::string& FileName, const std::string& FieldName)
{
    // A separate table on the same file sees only what was posted to disk, not the fixture table's
    // pending edit buffer.
    TTable table(nullptr);
    table.SetTableName(FileName);
    table.Open();
    std::vector<std::string> values;
    for (table.First(); !table.Eof(); table.Next())
        values.push_back(table.FieldByName(FieldName)->AsString());
    return values;
}

// A key that types the text (UTF-8), as a key of a national layout does.
void Type(QWidget* Widget, const char* Text)
{
    // Key_unknown with a text makes the control react to the character alone, not to any key code,
    // so non-ASCII letters reach it as typed text.
    SendKey(Widget, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(Text));
}

// A shown form with a table of three records behind one data source.
class DBCtrlsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The file name is taken from the folder fixture, so each test gets its own copy of the
        // three records.
        CreateTable(Table, Folder / "t.dbf", Rows);
        Source.SetDataSet(&Table);
        // A fresh form per test; controls made by Make are owned by it and destroyed when TearDown
        // resets the pointer.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 50, 400, 300);
    }
    // Resetting the form here frees the controls while Source and Table still exist, so their
    // links are torn down before the data source goes.
    void TearDown() override { Form.reset(); }

    // Creates a control of type T owned and parented by the form, 200×21 at the given vertical
    // offset, already linked to Source and the named field; no control is shown until the test
    // calls Form->Show().
    template <class T> T* Make(const std::string& FieldName, int32_t Top)
    {
        auto* control = new T(Form.get());
        control->SetParent(Form.get());
        control->SetBounds(10, Top, 200, 21);
        control->SetDataSource(&Source);
        control->SetDataField(FieldName);
        return control;
    }
    // Yields null when the edit's widget is not a QLineEdit; tests that depend on it check with
    // ASSERT_NE first.
    QLineEdit* LineOf(TDBEdit* Edit) { return qobject_cast<QLineEdit*>(Edit->Widget()); }
    std::string FileName() const { return Folder / "t.dbf"; }

    TTableFolder Folder;
    TTable Table{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form;
};

// Every control type follows scrolling and shows the current record, and none of them turns a
// display into an edit.
TEST_F(DBCtrlsTest, ControlsShowTheCurrentRecordAndFollowTheDataSet)
{
    auto* name = Make<TDBEdit>("Name", 10);
    auto* count = Make<TDBEdit>("Count", 40);
    auto* text = Make<TDBText>("Name", 70);
    auto* memo = Make<TDBMemo>("Note", 100);
    memo->SetHeight(80);
    Form->Show();

    struct Step {
        const char* what;
        std::function<void(TTable&)> action;
        size_t row;
    };
    // Each step moves the table and names the index into Rows that must then be current; "open"
    // does nothing and checks the state left by SetUp.
    const std::vector<Step> steps{
        {"open", [](TTable&) {}, 0},
        {"next", [](TTable& T) { T.Next(); }, 1},
        {"last", [](TTable& T) { T.Last(); }, 2},
        {"prior", [](TTable& T) { T.Prior(); }, 1},
        {"locate", [](TTable& T) { T.Locate("Name", "sklad", {loCaseInsensitive}); }, 0}};
    // Steps run in order on the same table, so each position depends on the previous step: Next→1,
    // Last→2, Prior→1, then Locate back to 0.
    for (const Step& step : steps) {
        step.action(Table);
        const TRow& row = Rows[step.row];
        EXPECT_EQ(name->Text(), row.Name) << step.what;
        EXPECT_EQ(count->Text(), std::to_string(row.Count)) << step.what;
        EXPECT_EQ(text->Caption(), row.Name) << step.what;
        EXPECT_EQ(memo->Text(), row.Note) << step.what;
    }
    // The memo's lines are the field's lines; the edit takes no more than the field holds.
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Get(1), "druhý řádek"_cp1250);
    // The maximum length comes from the 20-character size of the Name field given in CreateTable.
    EXPECT_EQ(LineOf(name)->maxLength(), 20);
    // Nothing the program showed counts as a change.
    EXPECT_EQ(Table.State(), dsBrowse);

    // A closed data set, or a data source without one, shows nothing; opening shows the record.
    Table.Close();
    // After Close the controls clear their text instead of keeping the last record's values.
    EXPECT_EQ(name->Text(), "");
    EXPECT_EQ(text->Caption(), "");
    EXPECT_EQ(memo->Text(), "");
    Table.Open();
    EXPECT_EQ(name->Text(), "Sklad");
    // Detaching the data set from the source must blank the controls in the same way as closing
    // it; re-attaching shows record 1's Count again.
    Source.SetDataSet(nullptr);
    EXPECT_EQ(count->Text(), "");
    Source.SetDataSet(&Table);
    EXPECT_EQ(count->Text(), "1");
}

// Typing into a browsing control switches the table to edit, holds the text in the control, and
// writes it on Post or when the table scrolls.
TEST_F(DBCtrlsTest, TypingStartsAnEditAndPostingWritesTheRecord)
{
    auto* name = Make<TDBEdit>("Name", 10);
    auto* memo = Make<TDBMemo>("Note", 40);
    memo->SetHeight(80);
    Form->Show();
    QLineEdit* line = LineOf(name);
    ASSERT_NE(line, nullptr);
    // Browsing, the edit window takes no typing of its own.
    EXPECT_TRUE(line->isReadOnly());

    // Moves the caret to the end so the typed character is appended rather than inserted at the
    // start.
    line->setCursorPosition(line->text().size());
    // The first character typed starts the edit, because the data source's auto edit is on by
    // default in this fixture.
    Type(line, "á");
    EXPECT_EQ(Table.State(), dsEdit);
    EXPECT_FALSE(line->isReadOnly());
    // Typed text is compared in cp1250, the encoding the control reports back.
    EXPECT_EQ(name->Text(), "Skladá"_cp1250);
    // Until the record is updated the field keeps its value.
    EXPECT_EQ(Table.FieldByName("Name")->AsString(), "Sklad");

    auto* plain = qobject_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(plain, nullptr);
    plain->moveCursor(QTextCursor::End);
    // Return with the "\r" text adds a line break in the memo; the following "x" goes on a new
    // third line.
    SendKey(plain, Qt::Key_Return, Qt::NoModifier, "\r");
    Type(plain, "x");
    EXPECT_EQ(memo->Lines()->Count(), 3);

    // Posting pulls the typed text from both controls into their fields, then writes the record;
    // afterwards the line edit is read-only again.
    Table.Post();
    EXPECT_EQ(Table.State(), dsBrowse);
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(StoredValues(FileName(), "Name")[0], "Skladá"_cp1250);
    // The memo keeps its two stored lines and gains "\r\nx", so line breaks are stored as CR LF.
    EXPECT_EQ(StoredValues(FileName(), "Note")[0], Rows[0].Note + "\r\nx");
    EXPECT_EQ(StoredValues(FileName(), "Note")[1], Rows[1].Note); // the other records are untouched

    // Scrolling away from a typed change posts it.
    Table.Next();
    line->setCursorPosition(0);
    Type(line, "V");
    // Scrolling with a modified control posts first, so the file holds "VHala" and the edit then
    // shows record 2.
    Table.Next();
    EXPECT_EQ(StoredValues(FileName(), "Name")[1], "VHala");
    EXPECT_EQ(name->Text(), "Dílna"_cp1250);
}

TEST_F(DBCtrlsTest, LeavingTheEditWritesTheFieldAndEscapeTakesTheTypingBack)
{
    auto* name = Make<TDBEdit>("Name", 10);
    auto* other = Make<TDBEdit>("Count", 40);
    ShowAndActivate(*Form);
    name->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return name->Focused(); }));
    QLineEdit* line = LineOf(name);

    // Puts the caret after "Sklad", so typing "2" gives "Sklad2".
    line->setCursorPosition(line->text().size());
    Type(line, "2");
    EXPECT_EQ(name->Text(), "Sklad2");
    // Escape undoes the typing since the edit began and selects the whole restored text, all 5
    // characters of "Sklad".
    SendKey(line, Qt::Key_Escape, Qt::NoModifier, "\x1B");
    EXPECT_EQ(name->Text(), "Sklad");
    EXPECT_EQ(name->SelLength(), 5);
    // Escape resets the control, not the data set.
    EXPECT_EQ(Table.State(), dsEdit);

    line->setCursorPosition(line->text().size());
    Type(line, "3");
    // Moving focus to the other control makes the edit write its text into the field, while the
    // table stays in edit mode without a post.
    other->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return other->Focused(); }));
    EXPECT_EQ(Table.FieldByName("Name")->AsString(), "Sklad3");

    // Cancel drops the change and shows the record as it is stored.
    Table.Cancel();
    EXPECT_EQ(name->Text(), "Sklad");
    EXPECT_EQ(StoredValues(FileName(), "Name")[0], "Sklad");
}

TEST_F(DBCtrlsTest, CancelShowsTheStoredValuesAgain)
{
    auto* name = Make<TDBEdit>("Name", 10);
    auto* memo = Make<TDBMemo>("Note", 40);
    memo->SetHeight(80);
    Form->Show();
    Table.Next();
    // Both controls get typing on record 1, "Hala", which starts an edit.
    Type(LineOf(name), "Z");
    Type(memo->Widget(), "Z");
    EXPECT_NE(name->Text(), "Hala");
    EXPECT_NE(memo->Text(), Zlutoucky);
    // Cancel must both leave edit mode and refresh both controls from the stored values.
    Table.Cancel();
    EXPECT_EQ(Table.State(), dsBrowse);
    EXPECT_EQ(name->Text(), "Hala");
    EXPECT_EQ(memo->Text(), Zlutoucky);
    // The typed "Z" never reaches the file in any record.
    EXPECT_EQ(StoredValues(FileName(), "Name"), (std::vector<std::string>{"Sklad", "Hala", "Dílna"_cp1250}));
}

TEST_F(DBCtrlsTest, TypingIsRefusedWhereTheFieldCannotBeEdited)
{
    // Each case makes the Name and Note fields uneditable in one of four ways, at the table,
    // field, control or data source level; typing must then change nothing.
    struct Case {
        const char* what;
        std::function<void(DBCtrlsTest&, TDBEdit*, TDBMemo*)> prepare;
    };
    const std::vector<Case> cases{
        {"read-only table",
         [](DBCtrlsTest& T, TDBEdit*, TDBMemo*) {
             T.Table.Close();
             T.Table.SetReadOnly(true);
             T.Table.Open();
         }},
        {"read-only fields",
         [](DBCtrlsTest& T, TDBEdit*, TDBMemo*) {
             T.Table.FieldByName("Name")->SetReadOnly(true);
             T.Table.FieldByName("Note")->SetReadOnly(true);
         }},
        {"read-only controls",
         [](DBCtrlsTest&, TDBEdit* E, TDBMemo* M) {
             E->SetReadOnly(true);
             M->SetReadOnly(true);
         }},
        {"no auto edit", [](DBCtrlsTest& T, TDBEdit*, TDBMemo*) { T.Source.SetAutoEdit(false); }},
    };
    // For each case the form, the table's read-only flag and the source's auto edit are reset, so
    // one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown frees the previous case's controls before the table is closed and reopened.
        TearDown();
        Table.Close();
        // SetReadOnly is changed with the table closed, as the "read-only table" case also does.
        Table.SetReadOnly(false);
        Source.SetAutoEdit(true);
        Table.Open();
        Form = std::make_unique<TForm>(nullptr);
        auto* edit = Make<TDBEdit>("Name", 10);
        auto* memo = Make<TDBMemo>("Note", 40);
        // The preparation runs before the form is shown, after the controls are linked.
        c.prepare(*this, edit, memo);
        Form->Show();
        QLineEdit* line = LineOf(edit);
        line->setCursorPosition(line->text().size());
        // The same four keys go to the line edit and to the memo: a character, Delete, Backspace
        // and Return.
        for (QWidget* widget : {static_cast<QWidget*>(line), memo->Widget()}) {
            Type(widget, "x");
            SendKey(widget, Qt::Key_Delete);
            SendKey(widget, Qt::Key_Backspace, Qt::NoModifier, "\b");
            SendKey(widget, Qt::Key_Return, Qt::NoModifier, "\r");
        }
        // After all the keys, both controls still show record 0, the table stays browsing and the
        // line edit stays read-only.
        EXPECT_EQ(edit->Text(), "Sklad");
        EXPECT_EQ(memo->Text(), Rows[0].Note);
        EXPECT_EQ(Table.State(), dsBrowse);
        EXPECT_TRUE(line->isReadOnly());
    }
    EXPECT_EQ(StoredValues(FileName(), "Name"), (std::vector<std::string>{"Sklad", "Hala", "Dílna"_cp1250}));
}

TEST_F(DBCtrlsTest, ACharacterTheFieldCannotHoldIsNotTyped)
{
    auto* count = Make<TDBEdit>("Count", 10);
    Form->Show();
    Table.Edit();
    QLineEdit* line = LineOf(count);
    line->setCursorPosition(line->text().size());
    // The beep counter is read before typing, so the check below only counts the beep from the
    // refused "x".
    const uint32_t beeps = MessageBeepCount();
    // The Count field is an integer, so the letter is refused with exactly one beep and the text
    // stays "1".
    Type(line, "x");
    EXPECT_EQ(count->Text(), "1");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    // A digit is accepted and appended, giving "15", which Post then writes.
    Type(line, "5");
    EXPECT_EQ(count->Text(), "15");
    Table.Post();
    EXPECT_EQ(StoredValues(FileName(), "Count")[0], "15");
}

TEST_F(DBCtrlsTest, AControlFreedBeforeItsDataSourceOrAfterItIsForgotten)
{
    auto* edit = Make<TDBEdit>("Name", 10);
    Form->Show();
    // Deleting the control must unhook its link from Source, or the Next below would notify a
    // freed object.
    delete edit;
    Table.Next(); // no link left to tell
    auto source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(&Table);
    auto* text = Make<TDBText>("Name", 40);
    // The label is moved from Source to a second data source on the same table, which is on record
    // 1, "Hala".
    text->SetDataSource(source.get());
    EXPECT_EQ(text->Caption(), "Hala");
    // Destroying the data source clears the label's DataSource and blanks its caption; the Next
    // that follows must not reach the freed source.
    source.reset();
    EXPECT_EQ(text->DataSource(), nullptr);
    EXPECT_EQ(text->Caption(), "");
    Table.Next();
}

// ----- Lookup combo box -----

// A catalogue of units (key Code, shown Label) and a table of items that refer to them by code.
class DBLookupTest : public ::testing::Test {
public:
    // Builds Units with codes 10, 20 and 30 and Items whose Unit field holds codes 20 and 10. The
    // combo box lists Units.Label by Units.Code, but it is left unbound to Items until a test
    // calls Bind.
    void SetUp() override
    {
        Units.SetTableName(Folder / "units.dbf");
        Units.FieldDefs().Add("Code", ftInteger);
        Units.FieldDefs().Add("Label", ftString, 20);
        Units.CreateTable();
        Units.Open();
        // Three units in this order, so the list indexes are 0, 1 and 2 for codes 10, 20 and 30.
        for (const auto& [code, label] :
             std::vector<std::pair<int32_t, std::string>>{{10, "Kilogram"}, {20, "Litr"}, {30, "Mčtr"_cp1250}}) {
            Units.Append();
            Units.FieldByName("Code")->SetAsInteger(code);
            Units.FieldByName("Label")->SetAsString(label);
            Units.Post();
        }
        Units.First();
        UnitSource.SetDataSet(&Units);

        Items.SetTableName(Folder / "items.dbf");
        Items.FieldDefs().Add("Name", ftString, 20);
        Items.FieldDefs().Add("Unit", ftInteger);
        Items.CreateTable();
        Items.Open();
        // "Voda" refers to code 20, "Litr", and the second item to code 10, "Kilogram".
        for (const auto& [name, unit] :
             std::vector<std::pair<std::string, int32_t>>{{"Voda", 20}, {"Uhlí"_cp1250, 10}}) {
            Items.Append();
            Items.FieldByName("Name")->SetAsString(name);
            Items.FieldByName("Unit")->SetAsInteger(unit);
            Items.Post();
        }
        Items.First();
        ItemSource.SetDataSet(&Items);

        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 50, 400, 300);
        // Owned by the form, so TearDown frees it; Combo is only a borrowed pointer.
        Combo = new TDBLookupComboBox(Form.get());
        Combo->SetParent(Form.get());
        Combo->SetBounds(10, 10, 200, 24);
        // The list is set up before any data field; SetKeyField checks the name against the list,
        // as AKeyFieldTheListDoesNotHaveIsReported shows.
        Combo->SetListSource(&UnitSource);
        Combo->SetKeyField("Code");
        Combo->SetListField("Label");
    }
    void TearDown() override { Form.reset(); }

    // Binds the combo box to Items.Unit; tests that skip this use the combo box as a pure list
    // chooser.
    void Bind()
    {
        Combo->SetDataSource(&ItemSource);
        Combo->SetDataField("Unit");
    }
    // Yields null when the widget is not a QComboBox.
    QComboBox* Widget() { return qobject_cast<QComboBox*>(Combo->Widget()); }

    TTableFolder Folder;
    TTable Units{nullptr};
    TTable Items{nullptr};
    TDataSource UnitSource{nullptr};
    TDataSource ItemSource{nullptr};
    std::unique_ptr<TForm> Form;
    TDBLookupComboBox* Combo = nullptr;
};

TEST_F(DBLookupTest, ShowsTheListFieldOfTheKeyAndFollowsScrolling)
{
    Bind();
    Form->Show();
    // The key value comes as text from Items.Unit of the first item, 20, and is shown as its label
    // "Litr".
    EXPECT_EQ(Combo->KeyValue(), "20");
    EXPECT_EQ(Combo->Text(), "Litr");
    ASSERT_EQ(Combo->Items()->Count(), 3);
    EXPECT_EQ(Combo->Items()->Get(2), "Mčtr"_cp1250);
    EXPECT_EQ(Widget()->currentText(), QString("Litr"));
    // The second item refers to code 10, so the combo box follows the scroll to "Kilogram".
    Items.Next();
    EXPECT_EQ(Combo->KeyValue(), "10");
    EXPECT_EQ(Combo->Text(), "Kilogram");

    // A key the list does not have shows nothing.
    Items.Edit();
    // Changing the field in code updates the combo box at once; 99 has no unit, so nothing is
    // selected.
    Items.FieldByName("Unit")->SetAsInteger(99);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), "");
    Items.Cancel();
    EXPECT_EQ(Combo->Text(), "Kilogram");

    // Without a list field the key is what the list shows.
    Combo->SetListField("");
    // Sending CBN_DROPDOWN as a command notification makes the combo box read its list again, now
    // from the key field.
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    EXPECT_EQ(Combo->Items()->Get(0), "10");
    EXPECT_EQ(Combo->Text(), "10");
}

TEST_F(DBLookupTest, ChoosingAnItemWritesItsKeyIntoTheField)
{
    Bind();
    ShowAndActivate(*Form);
    int clicks = 0;
    Combo->OnClick = [&](TObject*) { ++clicks; };
    // Down from "Litr" (index 1) picks index 2, code 30, which auto edit writes into Items.Unit.
    SendKey(Widget(), Qt::Key_Down);
    EXPECT_EQ(Items.State(), dsEdit);
    // The field gets the key of the chosen item, not its label, and OnClick fires once for the
    // choice.
    EXPECT_EQ(Items.FieldByName("Unit")->AsInteger(), 30);
    EXPECT_EQ(Combo->KeyValue(), "30");
    EXPECT_EQ(Combo->Text(), "Mčtr"_cp1250);
    EXPECT_EQ(clicks, 1);
    Items.Post();

    // A separate table reads the file, so the 30 must have been written by Post.
    TTable check(nullptr);
    check.SetTableName(Folder / "items.dbf");
    check.Open();
    EXPECT_EQ(check.FieldByName("Unit")->AsInteger(), 30);
}

TEST_F(DBLookupTest, AChoiceTheFieldCannotTakeGoesBack)
{
    Items.Close();
    Items.SetReadOnly(true);
    Items.Open();
    Bind();
    ShowAndActivate(*Form);
    // Items is read-only, so the Down key cannot start an edit; the widget and Text fall back to
    // "Litr" and the field stays 20.
    SendKey(Widget(), Qt::Key_Down);
    EXPECT_EQ(Items.State(), dsBrowse);
    EXPECT_EQ(Items.FieldByName("Unit")->AsInteger(), 20);
    EXPECT_EQ(Combo->Text(), "Litr");
    EXPECT_EQ(Widget()->currentText(), QString("Litr"));
}

TEST_F(DBLookupTest, WithoutAFieldAChoiceMakesItsRecordCurrentBeforeTheClick)
{
    // No Bind here: the combo box has only a list source.
    ShowAndActivate(*Form);
    std::string seen;
    // The handler records the label of the current Units record, which shows whether the record
    // was moved before OnClick ran.
    Combo->OnClick = [&](TObject*) { seen = Units.FieldByName("Label")->AsString(); };
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    ASSERT_EQ(Combo->Items()->Count(), 3);
    // End picks the last item, code 30, which is the third Units record.
    SendKey(Widget(), Qt::Key_End);
    EXPECT_EQ(Combo->KeyValue(), "30");
    EXPECT_EQ(Units.RecNo(), 3);
    EXPECT_EQ(seen, "Mčtr"_cp1250);

    // The program's key makes its record current too; an empty key chooses nothing.
    Combo->SetKeyValue("10");
    EXPECT_EQ(Units.RecNo(), 1);
    EXPECT_EQ(Combo->Text(), "Kilogram");
    // An empty key clears the selection but leaves Units on the record the previous key made
    // current.
    Combo->SetKeyValue("");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Units.RecNo(), 1);
}

TEST_F(DBLookupTest, TheListIsReadAgainAfterItChangesAndItsPositionIsKept)
{
    Form->Show();
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    ASSERT_EQ(Combo->Items()->Count(), 3);

    // Adds a fourth unit after the list was read, then moves to record 2 so the reread must return
    // there.
    Units.Append();
    Units.FieldByName("Code")->SetAsInteger(40);
    Units.FieldByName("Label")->SetAsString("Tuna");
    Units.Post();
    Units.First();
    Units.Next();
    int scrolls = 0;
    // Counts data changes on the list source during the reread; at most one may arrive.
    UnitSource.OnDataChange = [&](TObject*, TField*) { ++scrolls; };
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    ASSERT_EQ(Combo->Items()->Count(), 4);
    EXPECT_EQ(Combo->Items()->Get(3), "Tuna");
    // The walk through the records leaves the list where it was and shows no record on the way.
    EXPECT_EQ(Units.RecNo(), 2);
    EXPECT_FALSE(Units.Bof());
    EXPECT_FALSE(Units.Eof());
    // The walk must leave Units on record 2, neither at Bof nor Eof, and restore the position
    // without showing each record.
    EXPECT_LE(scrolls, 1);
    UnitSource.OnDataChange = nullptr;

    // A list being edited is not walked: that would post or drop the edit.
    Units.Edit();
    Units.FieldByName("Label")->SetAsString("Libra");
    // With Units in edit, the dropdown keeps the old items, so index 1 stays "Litr" and the table
    // stays in edit.
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    EXPECT_EQ(Units.State(), dsEdit);
    EXPECT_EQ(Combo->Items()->Get(1), "Litr");
    Units.Post();
    // After the post the list may be walked again, and index 1 now reads "Libra".
    Combo->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
    EXPECT_EQ(Combo->Items()->Get(1), "Libra");

    // A closed list has no items.
    Units.Close();
    EXPECT_EQ(Combo->Items()->Count(), 0);
}

TEST_F(DBLookupTest, TheListAndTheFieldMayNotShareADataSet)
{
    TDataSource other(nullptr);
    other.SetDataSet(&Units);
    // The data field is set first, so the error arises from SetDataSource alone.
    Combo->SetDataField("Code");
    try {
        // "other" uses the same Units table as the list source, which the combo box refuses with
        // an EDatabaseError.
        Combo->SetDataSource(&other);
        FAIL() << "no error";
    } catch (const EDatabaseError& E) {
        EXPECT_STREQ(E.what(), "Circular datalinks are not allowed");
    }
    // The refused data source is not kept.
    EXPECT_EQ(Combo->DataSource(), nullptr);
}

TEST_F(DBLookupTest, AKeyFieldTheListDoesNotHaveIsReported)
{
    // "Kod" is not a field of Units, so setting it as the key field throws.
    EXPECT_THROW(Combo->SetKeyField("Kod"), EDatabaseError);
}

} // namespace

// A text that does not parse as an integer is only refused when the record is posted, with an
// error message in Czech.
TEST_F(DBCtrlsTest, ATextTheNumberFieldCannotTakeIsRefusedInCzech)
{
    auto* count = Make<TDBEdit>("Count", 10);
    Form->Show();
    Table.Edit();
    // SetText puts "1-2" into the control without key events, so no character check applies; the
    // conversion happens at Post.
    count->SetText("1-2");
    try {
        // Post converts the control text into the integer field and throws EConvertError, whose
        // message quotes the text.
        Table.Post();
        ADD_FAILURE() << "posted a text that is no number";
    } catch (const EConvertError& E) {
        EXPECT_EQ(std::string(E.Message()), "„1-2“ není celé číslo."_cp1250);
    }
    // The refused post leaves the stored Count at 1.
    EXPECT_EQ(StoredValues(FileName(), "Count")[0], "1");
}
