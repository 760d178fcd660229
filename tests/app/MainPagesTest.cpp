#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "app/MainForm.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/Table.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/app/MainTreeFixture.h"
#include "tests/app/PersonInput.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// The record pages of the main window over a database Main(E1(S1),E2(S2)) with addresses.
class MainPagesTest : public MainTreeFixture {
protected:
    void SetUp() override
    {
        MainTreeFixture::SetUp();

        Answers->Inputs.push_back("Main");
        Form->Nov1Click(Form);
        ASSERT_TRUE(Form->DatabaseOpen);
        for (const char* name : {"E1", "E2"}) {
            Select("Main");
            Answers->Inputs.push_back(name);
            Form->InsertProvoz->Click();
            Answers->Inputs.push_back(std::string("S") + name[1]);
            Form->AddPU->Click();
        }
        struct Address {
            const char* Name;
            const char* Street;
            int32_t Number;
        };
        for (auto [name, street, number] :
             {Address{"Main", "Hlavní"_cp1250, 1}, Address{"E1", "Boční"_cp1250, 12}}) {
            ASSERT_TRUE(Form->Table1->Locate("NazevProv", name, {}));
            Form->Table1->Edit();
            Form->Table1->FieldByName("Ulice")->SetAsString(street);
            Form->Table1->FieldByName("CP")->SetAsInteger(number);
            Form->Table1->FieldByName("Poznamka")->SetAsString(std::string("Popis ") + name);
            Form->Table1->Post();
        }
        ASSERT_TRUE(Form->Table2->Locate("NazevPU", "S2", {}));
        Form->Table2->Edit();
        Form->Table2->FieldByName("Poznamka")->SetAsString("Sklad");
        Form->Table2->FieldByName("Ini")->SetAsString("[Wizard]");
        Form->Table2->Post();
        Form->DatabaseSaved = true;
    }
    void ShowForm() override { ShowAndActivate(*Form); }

    // A person's click on the node's label.
    void ClickNode(const char* Text)
    {
        const TRect label = Node(Text)->DisplayRect(true);
        PersonClick(Form->TreeEx1->Widget(),
                    QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
    }
    // A person's click into the field, which then has the keyboard.
    void ClickInto(TWinControl* Field)
    {
        PersonClick(Field->Widget());
        ASSERT_TRUE(ProcessUntil([&] { return Field->Focused(); })) << Field->Name();
    }

    // The text a lookup shows.
    static std::string Shown(TDBLookupComboBox* Lookup)
    {
        return qobject_cast<QComboBox*>(Lookup->Widget())->currentText().toStdString();
    }

    void Focus(TWinControl* Control)
    {
        Control->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return Control->Focused(); }));
    }
};

TEST_F(MainPagesTest, ThePagesShowTheSelectedNodesRecords)
{
    struct Case {
        const char* Node;
        const char* Establishment;
        const char* Street;
        const char* Number;
        const char* Description;
        const char* Section;
        const char* Activity;
        const char* Answers;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Main", "Main", "Hlavní"_cp1250, "1", "Popis Main", "", "", ""},
             {"E1", "E1", "Boční"_cp1250, "12", "Popis E1", "", "", ""},
             {"E2", "E2", "", "", "", "", "", ""},
             // A section shows its own record below its establishment's.
             {"S1", "E1", "Boční"_cp1250, "12", "Popis E1", "S1", "", ""},
             {"S2", "E2", "", "", "", "S2", "Sklad", "[Wizard]"},
         }) {
        Select(c.Node);
        // The lookups at the top of both panels show the records too.
        EXPECT_EQ(Shown(Form->DBLookupComboBox1), c.Establishment) << c.Node;
        if (*c.Section)
            EXPECT_EQ(Shown(Form->DBLookupComboBox2), c.Section) << c.Node;
        EXPECT_EQ(Form->DBEdit_NP->Text(), c.Establishment) << c.Node;
        EXPECT_EQ(Form->DBEdit_UL->Text(), c.Street) << c.Node;
        EXPECT_EQ(Form->DBEdit_CP->Text(), c.Number) << c.Node;
        EXPECT_EQ(Form->DBMemo->Text(), c.Description) << c.Node;
        EXPECT_EQ(Form->PUPanel->Visible(), *c.Section != 0) << c.Node;
        if (*c.Section) {
            EXPECT_EQ(Form->DBEdit1->Text(), c.Section) << c.Node;
            EXPECT_EQ(Form->DBMemo1->Text(), c.Activity) << c.Node;
            EXPECT_EQ(Form->DBIniMemo2->Text(), c.Answers) << c.Node;
        }
    }
    // Loading records is not a change of the database.
    EXPECT_TRUE(Form->DatabaseSaved);
    EXPECT_FALSE(Form->FieldEditing);

    // A rename shows at once in the name edit.
    Select("E1");
    Answers->Inputs.push_back("E1b");
    Form->BitBtn1->Click();
    EXPECT_EQ(Form->DBEdit_NP->Text(), "E1b");
    EXPECT_EQ(Form->TreeEx1->Selected()->Text(), "E1b");
}

TEST_F(MainPagesTest, TypingInAFieldMarksTheDatabaseChangedAndLeavingItWritesTheRecord)
{
    struct Case {
        TCustomEdit* Control;
        const char* Node;
        TTable* Table;
        const char* Field;
        const char* Expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {Form->DBEdit_UL, "Main", Form->Table1, "Ulice", "7Hlavní"_cp1250},
             {Form->DBEdit_CP, "Main", Form->Table1, "CP", "71"},
             {Form->DBEdit_ME, "E2", Form->Table1, "Mesto", "7"},
             {Form->DBEdit_PSC, "E2", Form->Table1, "PSC", "7"},
             {Form->DBMemo, "E1", Form->Table1, "Poznamka", "7Popis E1"},
             {Form->DBMemo1, "S2", Form->Table2, "Poznamka", "7Sklad"},
         }) {
        TCustomEdit* control = c.Control;
        Select(c.Node);
        Form->DatabaseSaved = true;
        Focus(control);
        EXPECT_TRUE(Form->FieldEditing) << c.Field;
        EXPECT_TRUE(Form->DatabaseSaved) << c.Field; // entering changes nothing yet
        control->SetSelStart(0);
        SendKey(control->Widget(), Qt::Key_7, Qt::NoModifier, "7");
        EXPECT_FALSE(Form->DatabaseSaved) << c.Field;
        Focus(Form->TreeEx1);
        EXPECT_FALSE(Form->FieldEditing) << c.Field;
        EXPECT_EQ(c.Table->FieldByName(c.Field)->AsString(), c.Expected) << c.Field;
        // Moving to another node after that is again no change of the user's.
        Form->DatabaseSaved = true;
        Select("S1");
        EXPECT_TRUE(Form->DatabaseSaved) << c.Field;
    }
}

TEST_F(MainPagesTest, NumberFieldsTakeOnlyDigitsAndNoMoreThanTheFieldHolds)
{
    for (TCustomEdit* control :
         {static_cast<TCustomEdit*>(Form->DBEdit_CP), static_cast<TCustomEdit*>(Form->DBEdit_PSC)}) {
        Select("Main");
        Focus(control);
        control->SelectAll();
        // A key that is no digit is refused, and so is the next key until the caret moves on.
        for (const auto& [key, text] :
             std::initializer_list<std::pair<int, const char*>>{{Qt::Key_1, "1"},
                                                                {Qt::Key_A, "a"},
                                                                {Qt::Key_2, "2"},
                                                                {Qt::Key_End, ""},
                                                                {Qt::Key_2, "2"},
                                                                {Qt::Key_Minus, "-"},
                                                                {Qt::Key_End, ""},
                                                                {Qt::Key_Space, " "},
                                                                {Qt::Key_End, ""},
                                                                {Qt::Key_Plus, "+"},
                                                                {Qt::Key_End, ""},
                                                                {Qt::Key_3, "3"}})
            SendKey(control->Widget(), key, Qt::NoModifier, text);
        EXPECT_EQ(control->Text(), "123");
        // Twelve digits: the edit keeps as many as always fit the field.
        for (int i = 0; i < 9; ++i)
            SendKey(control->Widget(), Qt::Key_9, Qt::NoModifier, "9");
        EXPECT_EQ(control->Text(), "123999999");
        // Leaving the field stores the number without an error.
        Focus(Form->TreeEx1);
        EXPECT_FALSE(Form->FieldEditing);
        EXPECT_EQ(Form->Table1->FieldByName(control == Form->DBEdit_CP ? "CP" : "PSC")->AsInteger(),
                  123999999);
    }
}

TEST_F(MainPagesTest, ChoosingInALookupSelectsThatNode)
{
    struct Case {
        TDBLookupComboBox* Lookup;
        const char* From;
        int Key;
        const char* Expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {Form->DBLookupComboBox1, "S1", Qt::Key_End, "E2"},
             {Form->DBLookupComboBox1, "E2", Qt::Key_Home, "Main"},
             {Form->DBLookupComboBox2, "S1", Qt::Key_End, "S2"},
             {Form->DBLookupComboBox2, "S2", Qt::Key_Home, "S1"},
         }) {
        TDBLookupComboBox* lookup = c.Lookup;
        Select(c.From);
        lookup->Perform(CN_COMMAND, MakeWParam(0, CBN_DROPDOWN));
        ASSERT_GT(lookup->Items()->Count(), 1) << c.Expected;
        SendKey(qobject_cast<QComboBox*>(lookup->Widget()), c.Key);
        ASSERT_NE(Form->TreeEx1->Selected(), nullptr);
        EXPECT_EQ(Form->TreeEx1->Selected()->Text(), c.Expected);
        // The pages and the lookup show the new node's record, and the lookup's key does not move
        // the pages back when another node is selected.
        EXPECT_EQ(Shown(lookup), c.Expected);
        EXPECT_EQ(lookup == Form->DBLookupComboBox1 ? Form->DBEdit_NP->Text() : Form->DBEdit1->Text(),
                  c.Expected);
        Select("Main");
        EXPECT_EQ(Form->DBEdit_NP->Text(), "Main") << c.Expected;
        EXPECT_EQ(Shown(Form->DBLookupComboBox1), "Main") << c.Expected;
    }
}

TEST_F(MainPagesTest, LeavingANameEditPutsTheRecordsNameOnItsNode)
{
    for (const bool establishment : {true, false}) {
        const std::string name = establishment ? "E1" : "S2";
        Select(name);
        TTable* table = establishment ? Form->Table1 : Form->Table2;
        const char* field = establishment ? "NazevProv" : "NazevPU";
        const auto keyPress = [&](char Key) {
            if (establishment)
                Form->DBEdit_NPKeyPress(Form->DBEdit_NP, Key);
            else
                Form->DBEdit1KeyPress(Form->DBEdit1, Key);
        };
        table->Edit();
        table->FieldByName(field)->SetAsString(name + "x");
        // Other keys do nothing; Enter posts the record and renames the node.
        keyPress('a');
        EXPECT_EQ(table->State(), dsEdit) << name;
        keyPress('\r');
        EXPECT_EQ(table->State(), dsBrowse) << name;
        EXPECT_EQ(Form->TreeEx1->Selected()->Text(), name + "x");

        // Leaving does the same for a record changed meanwhile.
        table->Edit();
        table->FieldByName(field)->SetAsString(name);
        table->Post();
        if (establishment)
            Form->DBEdit_NPExit(Form->DBEdit_NP);
        else
            Form->DBEdit1Exit(Form->DBEdit1);
        EXPECT_EQ(Form->TreeEx1->Selected()->Text(), name);
    }
}

// What the person typed into a field is in the record after whatever they click next, although a
// click on the tree or on a button of the tree leaves the focus in the field.
TEST_F(MainPagesTest, TypedTextIsKeptWhateverIsClickedNext)
{
    struct Case {
        const char* What;
        const char* Node; // selected while typing; its establishment's "Město" is typed into
        const char* Establishment;
        std::function<void()> ClickElsewhere;
    };
    const std::initializer_list<Case> cases = {
        {"a click on another node", "Main", "Main", [&] { ClickNode("E2"); }},
        {"a click on the node's section", "E1", "E1", [&] { ClickNode("S1"); }},
        {"adding a section by its button", "E2", "E2",
         [&] {
             Answers->Inputs.push_back("S3");
             PersonClick(*Form->AddPU);
         }},
        {"adding an establishment from the menu", "Main", "Main",
         [&] {
             Answers->Inputs.push_back("E3");
             Form->PridatProvozovnu1->Click();
         }},
        {"deleting the section by its button", "S2", "E2",
         [&] {
             Answers->Replies.push_back(mrYes);
             PersonClick(*Form->DeleteItem);
         }},
        {"renaming the section", "S1", "E1",
         [&] {
             Answers->Inputs.push_back("S1b");
             PersonClick(*Form->EditItem);
         }},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        const std::string city = "Brno " + std::to_string(++n);
        Select(c.Node);
        ClickInto(Form->DBEdit_ME);
        Form->DBEdit_ME->SelectAll();
        PersonTypes(city);
        c.ClickElsewhere();
        ASSERT_TRUE(Form->Table1->Locate("NazevProv", c.Establishment, {})) << c.What;
        EXPECT_EQ(Form->Table1->FieldByName("Mesto")->AsString(), city) << c.What;
        EXPECT_EQ(Form->Table1->State(), dsBrowse) << c.What;
        EXPECT_FALSE(Form->DatabaseSaved) << c.What;
    }
}

TEST_F(MainPagesTest, ReferenceScreenshotAfterTypingAndClickingTheTree)
{
    Select("Main");
    ClickInto(Form->DBEdit_ME);
    PersonTypes("Žďár nad Sázavou"_cp1250);
    // Another node, then back: the town typed is there.
    ClickNode("S1");
    ClickNode("Main");
    Form->SetBounds(0, 0, 900, 680);
    Application->ProcessMessages();
    const QImage shot = Form->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/main-window-typed.png"));
    EXPECT_EQ(Form->TreeEx1->Selected()->Text(), "Main");
    EXPECT_EQ(Form->DBEdit_ME->Text(), "Žďár nad Sázavou"_cp1250);
    EXPECT_EQ(Shown(Form->DBLookupComboBox1), "Main");
}

// Text its record cannot take (a house number pasted with letters) is not lost either: the tree keeps
// its selection and the error is shown.
TEST_F(MainPagesTest, TextTheRecordRefusesKeepsTheSelectionAndIsShown)
{
    TMessageBoxRecorder errors;
    Select("E1");
    ClickInto(Form->DBEdit_CP);
    Form->DBEdit_CP->SelectAll();
    PersonTypes("3");
    Form->DBEdit_CP->SetText("3a"); // as pasted
    ClickNode("E2");
    EXPECT_EQ(Form->TreeEx1->Selected()->Text(), "E1");
    EXPECT_EQ(errors.Texts, std::vector<std::string>{"„3a“ není celé číslo."_cp1250});
    EXPECT_EQ(Form->DBEdit_CP->Text(), "3a");
    EXPECT_TRUE(Form->DBEdit_CP->Focused());

    // Mended, the click goes through and the number is stored.
    Form->DBEdit_CP->SetText("3");
    ClickNode("E2");
    EXPECT_EQ(Form->TreeEx1->Selected()->Text(), "E2");
    ASSERT_TRUE(Form->Table1->Locate("NazevProv", "E1", {}));
    EXPECT_EQ(Form->Table1->FieldByName("CP")->AsInteger(), 3);
}

// Saving or closing the database right after typing stores the text.
TEST_F(MainPagesTest, TypedTextIsSavedByTheNextDatabaseCommand)
{
    const int32_t number = Form->CurrentDatabaseNumber;
    for (const bool close : {false, true}) {
        const std::string city = close ? "Zlín"_cp1250 : "Jihlava";
        Select("E1");
        ClickInto(Form->DBEdit_ME);
        Form->DBEdit_ME->SelectAll();
        PersonTypes(city);
        if (close) {
            Answers->Replies = {mrYes, mrYes}; // end the work, save it
            Form->Uzavt1->Click();
            ASSERT_FALSE(Form->DatabaseOpen);
        } else {
            Answers->Replies = {mrOk, mrYes}; // the message that it was saved, then end the work
            Form->Ulozitdatabzi->Click();
            Form->Uzavt1->Click();
        }
        ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, number));
        ASSERT_TRUE(Form->Table1->Locate("NazevProv", "E1", {}));
        EXPECT_EQ(Form->Table1->FieldByName("Mesto")->AsString(), city) << close;
    }
}

} // namespace
