/*
 * Tests how the main window keeps its tree of establishments and sections in step with two tables,
 * Table1 for establishments and Table2 for sections, whose records each hold a name, a Pos and a
 * ParentPos. The fixture adds nodes through the window's commands with the answers queued on
 * Answers beforehand. It writes the tree as a compact text shape for comparison and reads each
 * table's placement fields into a map keyed by name. BuildFrom rewrites both tables directly and
 * rebuilds the tree, so building from records can be checked apart from the add commands. The
 * remaining tests cover deletion, renaming, name uniqueness, the flat list, saving and reopening,
 * state colours and the tree's images.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DatabaseFiles.h"
#include "app/MainForm.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Table.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainTreeFixture.h"

namespace {

// Expected in Answers->Messages each time an entered name is already taken, compared as exact
// bytes.
const std::string NotUniqueText = "Název se musí lišit od předcházejících názvů"_cp1250;
// The prompt the section commands are expected to show; the rename prompt differs from it.
const std::string SectionPrompt = "Zapiš název prostoru nebo požárního úseku"_cp1250;
const std::string EstablishmentPrompt = "Zapiš název provozovny"_cp1250;

// Where a record says its node is: (ParentPos, Pos).
using TPlaces = std::map<std::string, std::pair<int32_t, int32_t>>;

// Node and Select come from MainTreeFixture and fail the test when no node carries the text, so a
// misspelt name shows up as a failure and not as a crash.
class MainTreeTest : public MainTreeFixture {
protected:
    // Adds through the buttons, below the selected node.
    void AddEstablishment(const std::string& Name)
    {
        // The answer is queued before the click so that the prompt the command shows finds it
        // waiting.
        Answers->Inputs.push_back(Name);
        Form->InsertProvoz->Click();
    }
    void AddSection(const std::string& Name)
    {
        Answers->Inputs.push_back(Name);
        Form->AddPU->Click();
    }
    // The tree as text: "A(B(C),D)".
    static std::string Shape(TTreeExNode* Node)
    {
        // Children follow in tree order inside parentheses, separated by commas, and a leaf gets
        // no parentheses: Main with E1 (holding S1) and S3 gives Main(E1(S1),S3).
        std::string text = Node->Text();
        if (Node->Count() > 0) {
            text += "(";
            for (int32_t i = 0; i < Node->Count(); ++i)
                text += (i ? "," : "") + Shape(Node->Item(i));
            text += ")";
        }
        return text;
    }
    std::string Shape()
    {
        std::string text;
        TTreeExNodes* nodes = Form->TreeEx1->Items();
        // Top-level nodes are joined with ';', which is how a record whose parent nobody holds
        // shows up as a second root, as in Main(E1);S.
        for (int32_t i = 0; i < nodes->TopCount(); ++i)
            text += (i ? ";" : "") + Shape(nodes->TopItem(i));
        return text;
    }
    static TPlaces Places(TTable* Table, const char* NameField)
    {
        TPlaces places;
        // Walks the whole table and leaves the cursor at its end; if two records share a name, the
        // later one overwrites the earlier in the map.
        for (Table->First(); !Table->Eof(); Table->Next())
            places[Table->FieldByName(NameField)->AsString()] = {Table->FieldByName("ParentPos")->AsInteger(),
                                                                 Table->FieldByName("Pos")->AsInteger()};
        return places;
    }
    // Main(E1(E2(S1),S2),S3), made through the window.
    void MakeSampleTree()
    {
        // Each add places the new node below the current selection and leaves it selected, so E2
        // lands under E1 and S1 under E2 before Select moves the selection back up.
        CreateDatabase("Main");
        AddEstablishment("E1");
        AddEstablishment("E2");
        AddSection("S1");
        Select("E1");
        AddSection("S2");
        Select("Main");
        AddSection("S3");
        // An ASSERT ends only this helper, so a test calling it goes on unless it checks for a
        // fatal failure.
        ASSERT_EQ(Shape(), "Main(E1(E2(S1),S2),S3)");
    }
    // Replaces the open database's records and builds the tree from them.
    struct TRecord {
        // Pos is the record's own position; ParentPos is the Pos of the node it hangs under, and
        // positions are shared by both tables.
        const char* Name;
        int32_t ParentPos;
        int32_t Pos;
    };
    void BuildFrom(std::initializer_list<TRecord> Establishments, std::initializer_list<TRecord> Sections)
    {
        // The tree is emptied first, so BuildTreeFromTables starts with no nodes.
        Form->ClearTree();
        for (auto [table, records, field] : {std::tuple{Form->Table1, Establishments, "NazevProv"},
                                             std::tuple{Form->Table2, Sections, "NazevPU"}}) {
            // Deleting the first record until none remain empties the table whatever its order.
            while (table->RecordCount() > 0) {
                table->First();
                table->Delete();
            }
            for (const TRecord& record : records) {
                table->Append();
                table->FieldByName(field)->SetAsString(record.Name);
                table->FieldByName("ParentPos")->SetAsInteger(record.ParentPos);
                table->FieldByName("Pos")->SetAsInteger(record.Pos);
                // A handle from another run means nothing.
                table->FieldByName("PointNode")->SetAsInteger(123456);
                table->Post();
            }
        }
        // Builds from the tables as they now stand; the cases below check that table order does
        // not decide tree order.
        Form->BuildTreeFromTables();
    }
};

TEST_F(MainTreeTest, NextFreeNumberedNameTakesTheFirstGap)
{
    struct Case {
        std::initializer_list<const char*> Names;
        int32_t Expected;
    };
    // Each expected value is the lowest n for which no node is named PU followed by n: with X, PU1
    // and PU3 that is 2, and with PU2, X and Y it is 1.
    for (const Case& c :
         std::initializer_list<Case>{{{}, 1},
                                     {{"PU1"}, 1}, // one node: its count
                                     {{"X", "PU1", "PU3"}, 2},
                                     {{"PU1", "PU2", "X"}, 3}, // every number below the count taken
                                     {{"pu1", "X"}, 1},        // letter case counts
                                     {{"PU2", "X", "Y"}, 1}}) {
        // Clearing the items between cases leaves only the case's own names in the tree.
        Form->TreeEx1->Items()->Clear();
        for (const char* name : c.Names)
            Form->TreeEx1->Items()->AddChild(nullptr, name);
        EXPECT_EQ(NextFreeNumberedName(Form->TreeEx1, "PU"), c.Expected) << c.Names.size();
    }
}

TEST_F(MainTreeTest, NewDatabaseShowsItsMainEstablishment)
{
    // After creation the new main node is expected to be selected and to be the only establishment
    // record, at Pos 0 with ParentPos -1.
    CreateDatabase("Kotelna");
    TTreeExNode* main = Node("Kotelna");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Tag(), 10);
    EXPECT_EQ(main->ImageIndex(), 3);
    EXPECT_EQ(main->SelectedIndex(), 3);
    EXPECT_EQ(main->Data(), 0);
    EXPECT_EQ(Form->TreeEx1->Selected(), main);
    EXPECT_EQ(Places(Form->Table1, "NazevProv"), (TPlaces{{"Kotelna", {-1, 0}}}));
    Form->Table1->First();
    EXPECT_EQ(Form->Table1->FieldByName("PointNode")->AsInteger(), 0);
    // The pages follow the selection.
    EXPECT_TRUE(Form->InsertProvoz->Enabled());
    EXPECT_TRUE(Form->AddPU->Enabled());
    EXPECT_TRUE(Form->DeleteItem->Enabled());
    EXPECT_FALSE(Form->CopyAddressButton->Enabled());
    EXPECT_FALSE(Form->PUPanel->Visible());
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheetAdresa);
}

TEST_F(MainTreeTest, AddsEstablishmentsAndSectionsWithDensePositions)
{
    CreateDatabase("Main");
    Form->DatabaseSaved = true;
    // An empty answer counts as a cancel. Prompts then holds two entries, and the second is this
    // command's, offering Provozovna1 as its default.
    Answers->Inputs.push_back("");
    Form->InsertProvoz->Click(); // cancelled: nothing changes
    EXPECT_TRUE(Form->DatabaseSaved);
    ASSERT_EQ(Answers->Prompts.size(), 2u);
    EXPECT_EQ(Answers->Prompts[1], EstablishmentPrompt);
    EXPECT_EQ(Answers->Defaults[1], "Provozovna1");

    // Adding under the offered default is the first real change, so the database becomes unsaved.
    AddEstablishment("Provozovna1");
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Node("Provozovna1")->ImageIndex(), 0);
    AddSection("PU1");
    EXPECT_EQ(Answers->Prompts.back(), SectionPrompt);
    EXPECT_EQ(Answers->Defaults.back(), "PU1");
    // A section selected: the new section goes to its establishment.
    AddSection("PU2");
    EXPECT_EQ(Answers->Defaults.back(), "PU2");
    EXPECT_EQ(Shape(), "Main(Provozovna1(PU1,PU2))");
    TTreeExNode* section = Node("PU2");
    EXPECT_EQ(section->Tag(), 11);
    EXPECT_EQ(section->ImageIndex(), 1);
    EXPECT_EQ(Form->TreeEx1->Selected(), section);

    // Positions are dense across both tables: Main 0, Provozovna1 1, PU1 2 and PU2 3, and both
    // sections carry ParentPos 1, their establishment's Pos.
    EXPECT_EQ(Places(Form->Table1, "NazevProv"), (TPlaces{{"Main", {-1, 0}}, {"Provozovna1", {0, 1}}}));
    EXPECT_EQ(Places(Form->Table2, "NazevPU"), (TPlaces{{"PU1", {1, 2}}, {"PU2", {1, 3}}}));
    Form->Table2->Last();
    EXPECT_EQ(Form->Table2->FieldByName("Stav")->AsInteger(), 0);
    EXPECT_EQ(Form->Table2->FieldByName("ParentProv")->AsInteger(), 2);
}

TEST_F(MainTreeTest, ARecordThatCannotBePostedGetsNoNode)
{
    CreateDatabase("Main");
    const std::string before = Shape();
    // Throwing from BeforePost makes every Post on that table fail, so the add command meets the
    // error part of the way through.
    const auto failPost = [](TDataSet*) { throw EDatabaseError("disk full"); };
    struct Case {
        TTable* table;
        std::function<void()> add;
    };
    for (const Case& c :
         std::initializer_list<Case>{{Form->Table1, [&] { Form->AddEstablishment("E1", Node("Main")); }},
                                     {Form->Table2, [&] { Form->AddFireSection("S1"); }}}) {
        Select("Main");
        const int32_t records = c.table->RecordCount();
        c.table->BeforePost = failPost;
        // Each add must let the error out and leave the shape, the record count and the browse
        // state as they were. BeforePost is reset straight after, so the next case and the final
        // adds post normally.
        EXPECT_THROW(c.add(), EDatabaseError);
        c.table->BeforePost = nullptr;
        EXPECT_EQ(Shape(), before);
        EXPECT_EQ(c.table->RecordCount(), records);
        EXPECT_EQ(c.table->State(), dsBrowse);
    }
    // Once posts go through again, both are added with their records.
    Select("Main");
    Form->AddEstablishment("E1", Node("Main"));
    Select("Main");
    Form->AddFireSection("S1");
    EXPECT_EQ(Shape(), "Main(E1,S1)");
    // E1 takes Pos 1 and S1 Pos 2 under Main's 0, so the failed attempts used up no position.
    EXPECT_EQ(Places(Form->Table1, "NazevProv")["E1"], std::make_pair(0, 1));
    EXPECT_EQ(Places(Form->Table2, "NazevPU")["S1"], std::make_pair(0, 2));
}

TEST_F(MainTreeTest, NoEstablishmentBelowASectionAndNothingWithoutSelection)
{
    CreateDatabase("Main");
    AddSection("PU1");
    // With a section selected the establishment button is disabled; the menu item below, clicked
    // with an answer queued, must not prompt either.
    EXPECT_FALSE(Form->InsertProvoz->Enabled());
    const size_t prompts = Answers->Prompts.size();
    Form->DatabaseSaved = true;
    // The menu command keeps the button's rule.
    Answers->Inputs.push_back("E1");
    Form->PridatProvozovnu1->Click();
    EXPECT_EQ(Answers->Prompts.size(), prompts);
    EXPECT_EQ(Shape(), "Main(PU1)");

    // With no selection neither the section command nor the establishment command prompts, changes
    // the saved flag or adds a record. The unused answer is cleared so that it cannot feed a later
    // prompt.
    Form->TreeEx1->SetSelected(nullptr);
    ASSERT_EQ(Form->TreeEx1->Selected(), nullptr);
    Form->PridatPU1->Click();
    Form->InsertProvozClick(Form);
    Answers->Inputs.clear();
    EXPECT_EQ(Answers->Prompts.size(), prompts);
    EXPECT_TRUE(Form->DatabaseSaved);
    EXPECT_EQ(Form->Table1->RecordCount(), 1);
    EXPECT_EQ(Form->Table2->RecordCount(), 1);
}

TEST_F(MainTreeTest, NamesAreUniqueWithLetterCase)
{
    CreateDatabase("Main");
    // Taken (even by an establishment), then a new name: asked again until unique.
    Answers->Inputs = {"Main", "Sklad"};
    Form->AddPU->Click();
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{NotUniqueText});
    EXPECT_EQ(Answers->Prompts.size(), 3u);
    Select("Main");
    AddSection("sklad"); // differs in case only: a name of its own
    EXPECT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Shape(), "Main(Sklad,sklad)");
    EXPECT_EQ(Form->Table2->RecordCount(), 2);

    // Each node shows its own record.
    for (const char* name : {"Sklad", "sklad"}) {
        // Going through Main first means each name is reached from another node, so the section
        // table must move to that node's own record.
        Select("Main");
        Select(name);
        EXPECT_EQ(Form->Table2->FieldByName("NazevPU")->AsString(), name);
    }
    // Deleting the second removes its own record; the renumbering finds the other one exactly.
    Answers->Replies.push_back(mrYes);
    // sklad is still selected, so its record must be the one deleted, and Sklad is renumbered to
    // Pos 1 under Main.
    Form->DeleteItem->Click();
    EXPECT_EQ(Shape(), "Main(Sklad)");
    EXPECT_EQ(Places(Form->Table2, "NazevPU"), (TPlaces{{"Sklad", {0, 1}}}));
}

TEST_F(MainTreeTest, DeletingASubtreeRemovesItsRecordsAndRenumbers)
{
    MakeSampleTree();
    // A copied-answers pointer into the subtree being deleted is expected to come back null.
    Form->CopiedAnswersNode = Node("S1");
    Select("E1");
    Form->DatabaseSaved = true;
    Answers->Replies.push_back(mrYes);
    Form->DeleteItem->Click();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0],
              "Přejete si opravdu odstranit provozovnu \"E1\" a vše co je sní spojené?"_cp1250);
    EXPECT_EQ(Shape(), "Main(S3)");
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Form->CopiedAnswersNode, nullptr);
    // After the renumbering Main keeps Pos 0, but its ParentPos is now 0 instead of the -1 it was
    // created with, and S3 moves to Pos 1.
    EXPECT_EQ(Places(Form->Table1, "NazevProv"), (TPlaces{{"Main", {0, 0}}}));
    EXPECT_EQ(Places(Form->Table2, "NazevPU"), (TPlaces{{"S3", {0, 1}}}));
    // The pages show the former parent.
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("Main"));
    // The flat list for Main then holds its one remaining child, S3.
    EXPECT_EQ(Form->SPUListBox->Items()->Count(), 1);
}

TEST_F(MainTreeTest, DeleteAsksAndKeepsTheMainEstablishment)
{
    MakeSampleTree();
    // A section, answered no: nothing goes.
    Select("S2");
    // Answering no to the confirmation must leave the shape unchanged.
    Answers->Replies.push_back(mrNo);
    Form->DeleteItem->Click();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0], "Přejete si opravdu odstranit Požární prostor / úsek \"S2\" ?"_cp1250);
    EXPECT_EQ(Shape(), "Main(E1(E2(S1),S2),S3)");
    // The main establishment is never deleted.
    Select("Main");
    // The menu's delete command must refuse the main establishment with a message and delete no
    // records; only the message's first 20 bytes are compared.
    Form->OdstranitProvozPU1->Click();
    ASSERT_EQ(Answers->Messages.size(), 2u);
    EXPECT_EQ(Answers->Messages[1].substr(0, 20), "Hlaví provozovnu nem"_cp1250);
    EXPECT_EQ(Shape(), "Main(E1(E2(S1),S2),S3)");
    EXPECT_EQ(Form->Table1->RecordCount(), 3);
    EXPECT_EQ(Form->Table2->RecordCount(), 3);
}

TEST_F(MainTreeTest, BuildsTheTreeFromRecords)
{
    CreateDatabase("Main");
    struct Case {
        const char* What;
        std::initializer_list<TRecord> Establishments;
        std::initializer_list<TRecord> Sections;
        const char* Shape;
    };
    // In the first case Main is 0, E1 1, S2 2, E2 3, S4 4 and S5 5. Each record goes under the
    // node whose Pos equals its ParentPos, and siblings come out ordered by Pos. In the last case
    // S names ParentPos 5, which no record holds, so it is expected as a separate root.
    const Case cases[] = {
        {"main is its own parent, table order is not tree order",
         {{"Main", 0, 0}, {"E2", 0, 3}, {"E1", 0, 1}},
         {{"S4", 3, 4}, {"S2", 1, 2}, {"S5", 0, 5}},
         "Main(E1(S2),E2(S4),S5)"},
        {"main created with -1, an added node with the highest position",
         {{"Main", -1, 0}, {"E1", 0, 1}},
         {{"S3", 0, 3}, {"S2", 1, 2}},
         "Main(E1(S2),S3)"},
        {"a position nobody holds shortens the list",
         {{"Main", 0, 0}, {"E1", 0, 2}},
         {{"S", 5, 3}},
         "Main(E1);S"},
    };
    for (const Case& c : cases) {
        BuildFrom(c.Establishments, c.Sections);
        EXPECT_EQ(Shape(), c.Shape) << c.What;
    }
    // Built records get the same tags and images as those added through the window, and a
    // section's Data matches its Pos, 2 here.
    BuildFrom({{"Main", 0, 0}, {"E", 0, 1}}, {{"S", 1, 2}});
    TTreeExNode* main = Node("Main");
    EXPECT_EQ(main->ImageIndex(), 3);
    EXPECT_EQ(Node("E")->ImageIndex(), 0);
    EXPECT_EQ(Node("E")->Tag(), 10);
    EXPECT_EQ(Node("S")->ImageIndex(), 1);
    EXPECT_EQ(Node("S")->Tag(), 11);
    EXPECT_EQ(Node("S")->Data(), 2);
    // Building leaves the records as they were.
    Form->Table1->First();
    EXPECT_EQ(Form->Table1->FieldByName("PointNode")->AsInteger(), 123456);
}

// The protocols the section records' controls are given to show, as the protocol editor reads them.
class TProtocolReads {
public:
    // Links to the Hodnoceni field of the given source and records the field's text on each data
    // change, standing in for the protocol editor.
    explicit TProtocolReads(TDataSource* Source)
    {
        FLink.SetDataSource(Source);
        FLink.SetFieldName("Hodnoceni");
        // Without a field (the source let go) nothing is read.
        FLink.OnDataChange = [this](TObject*) {
            if (FLink.Field())
                Read.push_back(FLink.Field()->AsString());
        };
        // Drops any read reported while the link was being set up, so only later changes count.
        Read.clear();
    }
    // Detaches from the source before FLink and Read, which the handler captures through this, are
    // destroyed.
    ~TProtocolReads() { FLink.SetDataSource(nullptr); }
    std::vector<std::string> Read;

private:
    TFieldDataLink FLink;
};

TEST_F(MainTreeTest, WalksOverTheRecordsReadNoProtocolButTheShownOne)
{
    MakeSampleTree();
    // Gives each section a protocol that names its section, so a read of the wrong record can be
    // told by its text.
    for (TTable* table = Form->Table2; const char* name : {"S1", "S2", "S3"}) {
        ASSERT_TRUE(table->Locate("NazevPU", name, {}));
        table->Edit();
        table->FieldByName("Hodnoceni")->SetAsString(std::string("{\\rtf1 protocol of ") + name + "}");
        table->Post();
    }
    Select("S2");
    const std::string shown = Form->Table2->FieldByName("Hodnoceni")->AsString();
    ASSERT_NE(shown.find("S2"), std::string::npos);
    // Allows at most one read, and only of S2's protocol, and requires the section table to end on
    // S2.
    const auto expectOnlyShown = [&](const TProtocolReads& Reads, const char* What) {
        EXPECT_LE(Reads.Read.size(), 1u) << What;
        for (const std::string& read : Reads.Read)
            EXPECT_EQ(read, shown) << What;
        EXPECT_EQ(Form->Table2->FieldByName("NazevPU")->AsString(), "S2") << What;
    };
    {
        TProtocolReads reads(Form->DataSource2);
        // Rebuilding walks every section record, yet the editor may see no protocol except the
        // shown one.
        Form->ClearTree();
        Form->BuildTreeFromTables();
        expectOnlyShown(reads, "building the tree");
        EXPECT_EQ(Shape(), "Main(E1(E2(S1),S2),S3)");
    }
    // Reselects S2, since the rebuild leaves no selection to rely on.
    Select("S2");
    {
        TProtocolReads reads(Form->DataSource2);
        Form->RenumberTreePositions();
        expectOnlyShown(reads, "renumbering");
    }
    {
        // The selected section's record is current already: copying its evaluation reads nothing.
        TProtocolReads reads(Form->DataSource2);
        Form->CopyWizardClick(Form);
        EXPECT_TRUE(reads.Read.empty());
        EXPECT_TRUE(Form->AnswersCopied);
    }
    {
        // Deleting a subtree reads none of the protocols it passes: each of its two walks over the
        // records (the deletion, the renumbering) tells the editor once.
        Select("E2");
        TProtocolReads reads(Form->DataSource2);
        Form->DeleteTreeItem(Node("E2"));
        EXPECT_EQ(Shape(), "Main(E1(S2),S3)");
        EXPECT_EQ(Form->Table2->RecordCount(), 2);
        EXPECT_LE(reads.Read.size(), 2u);
    }
}

TEST_F(MainTreeTest, SavingAndReopeningKeepsShapeAndSiblingOrder)
{
    MakeSampleTree();
    // Added after a renumbering, and deep: the highest positions go in the middle of the tree.
    Select("S1");
    Answers->Replies.push_back(mrYes);
    Form->DeleteItem->Click();
    Select("E2");
    AddSection("Z");
    AddSection("A");
    Select("E1");
    AddEstablishment("E3");
    const std::string shape = Shape();
    EXPECT_EQ(shape, "Main(E1(E2(Z,A),S2,E3),S3)");
    // Saves, closes and reopens; the shape must come back the same and with nothing selected.
    Form->UlozitdatabziClick(Form);
    ASSERT_TRUE(Form->DatabaseSaved);
    Form->CloseDatabase();
    EXPECT_TRUE(Form->TreeIsEmpty());
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, 1));
    EXPECT_EQ(Shape(), shape);
    EXPECT_EQ(Node("Main")->ImageIndex(), 3);
    EXPECT_EQ(Form->TreeEx1->Selected(), nullptr);
}

TEST_F(MainTreeTest, EvaluationStateTextsAndColours)
{
    struct Case {
        int32_t State;
        const char* Text;
        TColor Color;
    };
    // States 2, 3 and -1 all show the same text and colour, so only 0 and 1 have their own; the
    // closing 0 checks that the panel returns from a coloured state.
    for (auto [state, text, color] : std::initializer_list<Case>{{0, "Nehodnocen", clBtnFace},
                                                                 {1, "Rozpracované"_cp1250, clYellow},
                                                                 {2, "Hodnocen", clLime},
                                                                 {3, "Hodnocen", clLime},
                                                                 {-1, "Hodnocen", clLime},
                                                                 {0, "Nehodnocen", clBtnFace}}) {
        TMainForm::SetEvaluationState(Form->PanelStavHodnoceni, state);
        EXPECT_EQ(Form->PanelStavHodnoceni->Caption(), text) << state;
        EXPECT_EQ(Form->PanelStavHodnoceni->Color(), color) << state;
    }
}

TEST_F(MainTreeTest, ShowsAndEnablesForTheSelectedNode)
{
    MakeSampleTree();
    Select("S1");
    // Stav is set to 1 on S1's record, then the selection leaves S1 and comes back so that the
    // panel is read again from the record.
    Form->Table2->Locate("NazevPU", "S1", {});
    Form->Table2->Edit();
    Form->Table2->FieldByName("Stav")->SetAsInteger(1);
    Form->Table2->Post();
    Select("S2");
    Select("S1");
    EXPECT_TRUE(Form->PUPanel->Visible());
    EXPECT_EQ(Form->PanelStavHodnoceni->Caption(), "Rozpracované"_cp1250);
    // With a section selected, the establishment table stands on the section's parent, E2.
    EXPECT_EQ(Form->Table1->FieldByName("NazevProv")->AsString(), "E2");
    EXPECT_FALSE(Form->InsertProvoz->Enabled());
    EXPECT_FALSE(Form->CopyAddressButton->Enabled());
    EXPECT_TRUE(Form->ProvestHodnoceni1->Enabled());
    EXPECT_TRUE(Form->Ulozitprokol->Enabled());
    EXPECT_EQ(Form->DeleteItem->Hint(), "Odstranit Prostor nebo  Požární úsek"_cp1250);

    Select("E1");
    EXPECT_FALSE(Form->PUPanel->Visible());
    EXPECT_TRUE(Form->InsertProvoz->Enabled());
    EXPECT_TRUE(Form->CopyAddressButton->Enabled());
    EXPECT_FALSE(Form->ProvestHodnoceni1->Enabled());
    EXPECT_EQ(Form->DeleteItem->Hint(), "Odstranit Provozovnu");
    EXPECT_EQ(Form->EditItem->Hint(), "Upravit název Provozovny"_cp1250);

    // The pop-up menu's evaluation items only for a section.
    bool askParent = false;
    TPopupMenu* menu = nullptr;
    Form->AnswersCopied = true;
    Select("S3");
    // The handler is called directly with the node while AnswersCopied is true; the copy item must
    // be enabled for S3, a section, and disabled for E1.
    Form->TreeEx1GetPopupMenu(Form->TreeEx1, Node("S3"), askParent, menu);
    EXPECT_TRUE(Form->CopyWizard1->Enabled());
    EXPECT_TRUE(Form->ApplyWizard1->Enabled());
    Select("E1");
    Form->TreeEx1GetPopupMenu(Form->TreeEx1, Node("E1"), askParent, menu);
    EXPECT_FALSE(Form->CopyWizard1->Enabled());
}

TEST_F(MainTreeTest, FlatListWalksTheTree)
{
    MakeSampleTree();
    // Lists the entries separated by commas, then @ and the selected index, as in "..,E2,S2 @2".
    auto listed = [this] {
        std::string text;
        TStrings* items = Form->SPUListBox->Items();
        for (int32_t i = 0; i < items->Count(); ++i)
            text += (i ? "," : "") + items->Strings(i);
        return text + " @" + std::to_string(Form->SPUListBox->ItemIndex());
    };
    Select("Main");
    EXPECT_EQ(listed(), "E1,S3 @0");
    Select("E2");
    // Below Main an establishment's list starts with ".." for going up a level.
    EXPECT_EQ(listed(), "..,S1 @0");
    Select("S2"); // a section: its establishment's entries, itself marked
    EXPECT_EQ(listed(), "..,E2,S2 @2");

    Form->adrButton->Click();
    EXPECT_EQ(Form->PageControl2->ActivePage(), Form->TabSheetSeznam);
    EXPECT_FALSE(Form->adrButton->Visible());
    EXPECT_TRUE(Form->treebutton->Visible());
    // A click on an establishment does nothing; a double click (or Enter) opens it.
    Form->SPUListBox->SetItemIndex(1);
    Form->SPUListBoxClick(Form->SPUListBox);
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("S2"));
    // Enter, passed as a key character, opens the marked establishment E2 just as a double click
    // would.
    char enter = '\r';
    Form->SPUListBoxKeyPress(Form->SPUListBox, enter);
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("E2"));
    EXPECT_EQ(listed(), "..,S1 @0");
    Form->SPUListBoxClick(Form->SPUListBox); // ".." needs a double click too
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("E2"));
    // Up a level: the establishment we came from stays marked.
    Form->SPUListBoxDblClick(Form->SPUListBox);
    // Double-clicking ".." at index 0 selects E2's parent E1, and E2 is then marked at index 1.
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("E1"));
    EXPECT_EQ(listed(), "..,E2,S2 @1");
    Form->SPUListBox->SetItemIndex(2);
    Form->SPUListBoxClick(Form->SPUListBox);
    EXPECT_EQ(Form->TreeEx1->Selected(), Node("S2"));
    Form->treebutton->Click();
    EXPECT_EQ(Form->PageControl2->ActivePage(), Form->TabSheetStrom);
    EXPECT_TRUE(Form->adrButton->Visible());
}

TEST_F(MainTreeTest, RenameAsksUntilTheNameIsNew)
{
    MakeSampleTree();
    Select("S2");
    Form->DatabaseSaved = true;
    // The same name counts as taken, so does another node's; then a new one.
    Answers->Inputs = {"S2", "E1", "Sklad"};
    // Each of the first two answers brings the not-unique message, even S2, the node's own current
    // name; the third renames both the node and its record.
    Form->EditItem->Click();
    EXPECT_EQ(Answers->Messages, (std::vector<std::string>{NotUniqueText, NotUniqueText}));
    EXPECT_EQ(Answers->Defaults.back(), "S2");
    EXPECT_EQ(Answers->Prompts.back(), "Zapiš nový název prostoru nebo požárního úseku"_cp1250);
    EXPECT_FALSE(Form->DatabaseSaved);
    EXPECT_EQ(Shape(), "Main(E1(E2(S1),Sklad),S3)");
    EXPECT_EQ(Places(Form->Table2, "NazevPU").count("Sklad"), 1u);
    EXPECT_EQ(Places(Form->Table2, "NazevPU").count("S2"), 0u);

    Select("E2");
    Answers->Inputs = {"Dílna"_cp1250};
    // BitBtn1 renames an establishment the same way, and the new name reaches both the tree and
    // the establishment record.
    Form->BitBtn1->Click();
    EXPECT_EQ(Shape(), "Main(E1(Dílna(S1),Sklad),S3)"_cp1250);
    EXPECT_EQ(Places(Form->Table1, "NazevProv").count("Dílna"_cp1250), 1u);
}

TEST_F(MainTreeTest, CopiesTheParentAddress)
{
    MakeSampleTree();
    // Fills in E1's address; the button, used with E2 selected, must copy it into E2's record from
    // its parent establishment.
    Form->Table1->Locate("NazevProv", "E1", {});
    Form->Table1->Edit();
    Form->Table1->FieldByName("Ulice")->SetAsString("Dlouhá"_cp1250);
    Form->Table1->FieldByName("CP")->SetAsInteger(12);
    Form->Table1->FieldByName("Mesto")->SetAsString("Brno");
    Form->Table1->FieldByName("PSC")->SetAsInteger(60200);
    Form->Table1->Post();
    Select("E2");
    Form->CopyAddressButton->Click();
    ASSERT_TRUE(Form->Table1->Locate("NazevProv", "E2", {}));
    EXPECT_EQ(Form->Table1->FieldByName("Ulice")->AsString(), "Dlouhá"_cp1250);
    EXPECT_EQ(Form->Table1->FieldByName("CP")->AsInteger(), 12);
    EXPECT_EQ(Form->Table1->FieldByName("Mesto")->AsString(), "Brno");
    EXPECT_EQ(Form->Table1->FieldByName("PSC")->AsInteger(), 60200);
}

// The tree's pictures are the program's "TREE_IMAGES" strip: a blue house, a section, the way up and a
// red house, on a transparent ground.
TEST_F(MainTreeTest, TreePicturesComeFromTheProgramsStrip)
{
    // Each case samples one pixel of one image for its expected colour, and pixel (0, 0) of each
    // of the four images must be fully transparent.
    ASSERT_EQ(Form->ImageList1->Count(), 4);
    struct Case {
        int32_t image;
        int x, y;
        QRgb colour;
    };
    for (auto [image, x, y, colour] : std::initializer_list<Case>{{0, 7, 4, qRgb(0, 0, 160)},
                                                                  {0, 1, 7, qRgb(0, 0, 0)},
                                                                  {1, 3, 3, qRgb(255, 128, 0)},
                                                                  {2, 2, 5, qRgb(255, 224, 96)},
                                                                  {3, 7, 4, qRgb(192, 0, 0)}})
        EXPECT_EQ(Form->ImageList1->Image(image).pixel(x, y), colour) << image << " at " << x << "," << y;
    for (int32_t image = 0; image < 4; ++image)
        EXPECT_EQ(qAlpha(Form->ImageList1->Image(image).pixel(0, 0)), 0) << image;
}

// Two establishments and three sections on screen: each name is drawn as text with its image
// beside it.
TEST_F(MainTreeTest, ScreenshotShowsNamesWithImages)
{
    CreateDatabase("Main");
    AddEstablishment("E1");
    AddSection("S1");
    AddSection("S2");
    Select("Main");
    AddSection("S3");
    // Expanding every node makes all five labels visible before the grab.
    Form->TreeEx1->FullExpand();
    const QImage shot = Form->TreeEx1->Widget()->grab().toImage();
    // Counts the pixels in the rectangle that match the predicate, clipped to the image so that a
    // rectangle reaching past an edge reads no pixel outside it.
    auto count = [&shot](TRect Rect, auto Wanted) {
        int n = 0;
        for (int y = std::max(0, Rect.Top); y < std::min(shot.height(), Rect.Bottom); ++y)
            for (int x = std::max(0, Rect.Left); x < std::min(shot.width(), Rect.Right); ++x)
                n += Wanted(QColor(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // Dark pixels stand for drawn text and saturated ones for an image, which is looked for in the
    // 20 pixels left of each label.
    auto dark = [](QColor c) { return c.lightness() < 100; };
    auto coloured = [](QColor c) { return c.saturation() > 100; };
    for (const char* name : {"Main", "E1", "S1", "S2", "S3"}) {
        const TRect label = Node(name)->DisplayRect(true);
        // An empty label rectangle would make both pixel counts meaningless, so the test stops
        // there.
        ASSERT_GT(label.Right, label.Left) << name;
        EXPECT_GT(count(label, dark), 5) << name;
        // The image just left of the label.
        EXPECT_GT(count(TRect(label.Left - 20, label.Top, label.Left, label.Bottom), coloured), 10) << name;
    }
}

} // namespace
