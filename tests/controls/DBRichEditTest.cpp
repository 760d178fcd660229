/*
 * Tests the data-aware rich edit against a table file with five records: A holds a formatted RTF
 * protocol, B plain text, C nothing, D RTF that fails to load and E RTF with two oversized
 * pictures. SetUp creates the table in the fixture's folder, binds TExDBRichEdit to the memo field
 * Hodnoceni through a data source, and leaves the cursor on A. Tests move the cursor with Goto,
 * read the editor through Shown, and check what reached the file with Stored, which opens it with
 * a second table.
 */
#include "controls/DBRichEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/data/Table.h"
#include "platform/ui/Window.h"
#include "tests/platform/data/TableFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

const std::string ProtocolA =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs32 Protokol A\\b0\\par\r\n\\pard\\fs24 \\'e8\\'e1st "
    "prvn\\'ed\\par\r\n}\r\n";
const std::string DamagedProtocol = "{\\rtf1\\ansi \\'zz po\\'9akozeno";
// Two photos whose headers say 10240 x 10240 pixels: each alone is beyond what a document's pictures
// may take decoded, so both are kept as their bytes.
const std::string HugePhoto = "{\\pict\\pngblip\\picwgoal600\\pichgoal400 "
                              "89504e470d0a1a0a0000000d49484452000028000000280008060000000102030400}";
const std::string ProtocolWithHugePhotos = "{\\rtf1\\ansi Fotky " + HugePhoto + HugePhoto + "\\par}";

// One record's field values as appended in SetUp.
struct TRow {
    std::string Name;
    int32_t Count;
    std::string Protocol;
};

class DBRichEditTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Table.SetTableName(Folder / "sekce.dbf");
        Table.FieldDefs().Add("Nazev", ftString, 20);
        Table.FieldDefs().Add("Pocet", ftInteger);
        Table.FieldDefs().Add("Hodnoceni", ftMemo);
        Table.CreateTable();
        Table.Open();
        // Records are appended in this order, so record numbers and the Goto walks run from A to
        // E.
        for (const TRow& row : std::vector<TRow>{{"A", 1, ProtocolA},
                                                 {"B", 2, "obycejny text\r\ndruhy radek"},
                                                 {"C", 3, ""},
                                                 {"D", 4, DamagedProtocol},
                                                 {"E", 5, ProtocolWithHugePhotos}}) {
            Table.Append();
            Table.FieldByName("Nazev")->SetAsString(row.Name);
            Table.FieldByName("Pocet")->SetAsInteger(row.Count);
            Table.FieldByName("Hodnoceni")->SetAsString(row.Protocol);
            Table.Post();
        }
        // Back to A before binding, so every test starts with A's protocol shown.
        Table.First();
        Source.SetDataSet(&Table);
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 50, 420, 320);
        Edit = new TExDBRichEdit(Form.get());
        Edit->SetName("DBRichEdit1");
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 380, 250);
        Edit->SetDataSource(&Source);
        Edit->SetDataField("Hodnoceni");
    }
    // The form goes first, while the source and table the edit was bound to still exist.
    void TearDown() override { Form.reset(); }

    void ShowFocused()
    {
        ShowAndActivate(*Form);
        Edit->SetFocus();
        ProcessUntil([&] { return Edit->Focused(); });
    }
    // Sends the text as a key event with no specific key, so the edit sees a typed character.
    void Type(const char* Utf8)
    {
        SendKey(Edit->Widget(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(Utf8));
    }
    std::string Shown() { return Edit->Lines()->Text(); }
    void Goto(const std::string& Name)
    {
        // Stops on the first record whose name matches, leaving the table there; a missing name
        // fails the test.
        for (Table.First(); !Table.Eof(); Table.Next())
            if (Table.FieldByName("Nazev")->AsString() == Name)
                return;
        FAIL() << Name;
    }
    std::string Stored(const std::string& Name)
    {
        // A separate table on the same file sees what has been posted, not the bound table's edit
        // buffer.
        TTable table(nullptr);
        table.SetTableName(Folder / "sekce.dbf");
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName("Nazev")->AsString() == Name)
                return table.FieldByName("Hodnoceni")->AsString();
        // Marker for a name not found, unequal to any stored protocol.
        return "?";
    }

    TTableFolder Folder;
    TTable Table{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form;
    TExDBRichEdit* Edit = nullptr;
};

} // namespace

TEST_F(DBRichEditTest, EachRecordShowsItsOwnProtocol)
{
    EXPECT_EQ(Shown(), "Protokol A\r\nčást první\r\n"_cp1250);
    // Offset 1 lies inside the centred bold heading of protocol A.
    Edit->SetSelStart(1);
    EXPECT_EQ(Edit->SelectionAttributes()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(Edit->ParagraphAttributes()->Alignment(), TParaAlignment::paCenter);
    // A field with plain text instead of RTF loads through the retry.
    Goto("B");
    EXPECT_EQ(Shown(), "obycejny text\r\ndruhy radek\r\n");
    Goto("C");
    EXPECT_EQ(Shown(), "");
    // An empty memo still counts as loaded content.
    EXPECT_TRUE(Edit->ContentLoaded());
}

TEST_F(DBRichEditTest, TypingIsRefusedWhileTheRecordCannotBeEdited)
{
    // Without AutoEdit, typing cannot put the dataset into edit state.
    Source.SetAutoEdit(false);
    ShowFocused();
    Edit->SetSelStart(0);
    Type("x");
    EXPECT_EQ(Shown(), "Protokol A\r\nčást první\r\n"_cp1250);
    // The refused key left both the text and the dataset state as they were.
    EXPECT_EQ(Table.State(), dsBrowse);
    // Once the record edits, typing goes in and posting stores the protocol as RTF.
    Table.Edit();
    Type("x");
    EXPECT_EQ(Edit->Lines()->Get(0), "xProtokol A");
    Table.Post();
    const std::string stored = Stored("A");
    // rfind at position 0 checks that the stored text starts with the RTF header.
    EXPECT_EQ(stored.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(stored.find("xProtokol A"), std::string::npos);
}

TEST_F(DBRichEditTest, TypingStartsAnEditAndEscapeShowsTheStoredProtocolAgain)
{
    ShowFocused();
    Edit->SetSelStart(0);
    // With AutoEdit on by default, the first typed key switches the table to dsEdit.
    Type("y");
    EXPECT_EQ(Table.State(), dsEdit);
    EXPECT_EQ(Edit->Lines()->Get(0), "yProtokol A");
    // Escape restores the shown protocol; Cancel then leaves the stored field unchanged.
    TypeKey(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(Edit->Lines()->Get(0), "Protokol A");
    Table.Cancel();
    EXPECT_EQ(Stored("A"), ProtocolA);
}

TEST_F(DBRichEditTest, WithoutAutoDisplayTheEditorWaitsForEnterOrADoubleClick)
{
    Edit->SetAutoDisplay(false);
    Goto("B");
    // Until loaded, the editor shows the field name in parentheses.
    EXPECT_EQ(Shown(), "(Hodnoceni)\r\n");
    ShowFocused();
    Type("z");
    TypeKey(Qt::Key_Delete);
    EXPECT_EQ(Shown(), "(Hodnoceni)\r\n");
    EXPECT_EQ(Table.State(), dsBrowse);
    // Enter loads the field for display without starting an edit.
    TypeKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Shown(), "obycejny text\r\ndruhy radek\r\n");
    EXPECT_EQ(Table.State(), dsBrowse);
    Goto("A");
    // Moving to another record drops the loaded content and shows the placeholder again.
    EXPECT_EQ(Shown(), "(Hodnoceni)\r\n");
    SendMouse(Edit->Widget(), QEvent::MouseButtonDblClick, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Shown(), "Protokol A\r\nčást první\r\n"_cp1250);
}

TEST_F(DBRichEditTest, AProtocolIsNeverWrittenIntoAnotherRecord)
{
    Edit->SetAutoDisplay(false);
    // Loads protocol A by double-click, so content is loaded when the cursor moves on.
    SendMouse(Edit->Widget(), QEvent::MouseButtonDblClick, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(Edit->ContentLoaded());
    Goto("C");
    Table.Edit();
    Table.FieldByName("Pocet")->SetAsInteger(30);
    Table.Post();
    // Posting C after a change to another field keeps C's memo empty; A's loaded protocol is not
    // written into it.
    EXPECT_EQ(Stored("C"), "");
}

TEST_F(DBRichEditTest, DamagedRTFShowsTheErrorAndTheStoredFieldStays)
{
    Goto("D");
    // A failed load shows the error text as content and does not count as loaded.
    EXPECT_EQ(Shown(), "(Failed to Load Stream)\r\n");
    EXPECT_FALSE(Edit->ContentLoaded());
    ShowFocused();
    Type("q");
    Table.Edit();
    Table.FieldByName("Pocet")->SetAsInteger(40);
    // The underlying edit stays read-only with the record in edit state, and the post leaves the
    // stored bytes as they were.
    EXPECT_TRUE(Edit->TCustomEdit::ReadOnly());
    Table.Post();
    EXPECT_EQ(Stored("D"), DamagedProtocol);
}

TEST_F(DBRichEditTest, FormattingAnEditableRecordMarksItModified)
{
    Table.Edit();
    Edit->SetSelStart(0);
    // Selects the first eight characters, the word Protokol, so the italic lands on them.
    Edit->SetSelLength(8);
    // The formatting is all that changes; posting writes it as it writes typing.
    Edit->SelectionAttributes()->SetStyle({fsItalic});
    Table.Post();
    // The stored RTF carries the italic switch right before the selected word.
    EXPECT_NE(Stored("A").find("\\i Protokol"), std::string::npos);
}

TEST_F(DBRichEditTest, ACharacterTheFieldRefusesBeepsAndIsNotTyped)
{
    // An integer field cannot hold RTF, so the edit switches to plain text showing the number.
    Edit->SetDataField("Pocet");
    EXPECT_TRUE(Edit->PlainText());
    EXPECT_EQ(Shown(), "1\r\n");
    ShowFocused();
    Edit->SetSelStart(1);
    // Compared before and after, since earlier code may already have beeped.
    const uint32_t beeps = MessageBeepCount();
    Type("x");
    EXPECT_GT(MessageBeepCount(), beeps);
    // Digits are accepted; inserted at offset 1 after the 1 they make 15.
    Type("5");
    EXPECT_EQ(Shown(), "15\r\n");
    Table.Post();
    EXPECT_EQ(Table.FieldByName("Pocet")->AsInteger(), 15);
}

TEST_F(DBRichEditTest, TheComposerWritesIntoTheRecordThroughTheLines)
{
    Table.Edit();
    // Each line's size and style are set before Add, and reading back below shows the new
    // paragraph took them.
    Edit->Lines()->BeginUpdate();
    Edit->Clear();
    for (const auto& [size, style, line] : std::vector<std::tuple<int32_t, TFontStyles, std::string>>{
             {18, {fsBold}, "Doklad o začlenění"_cp1250},
             {12, {}, ""},
             {12, {fsBold, fsUnderline}, "1) Druh:"}}) {
        Edit->SelectionAttributes()->SetSize(size);
        Edit->SelectionAttributes()->SetStyle(style);
        Edit->Lines()->Add(line);
    }
    Edit->Lines()->EndUpdate();
    Table.Post();
    // A plain rich edit reads the stored RTF back to check both the text and the first line's
    // size.
    TExRichEdit reader(Form.get());
    reader.SetParent(Form.get());
    TMemoryStream stream(Stored("A"));
    reader.Lines()->LoadFromStream(stream);
    EXPECT_EQ(reader.Lines()->Text(), "Doklad o začlenění\r\n\r\n1) Druh:\r\n"_cp1250);
    reader.SetSelStart(1);
    EXPECT_EQ(reader.SelectionAttributes()->Size(), 18);
}

// A protocol whose pictures go beyond the memory budget is told of once per load, after the record
// change is over; a protocol within it is not.
TEST_F(DBRichEditTest, PicturesKeptUndecodedAreToldFromTheMessageLoop)
{
    std::vector<int32_t> told;
    // Each call is kept, so a second notification would show as a second entry.
    Edit->OnPicturesKept = [&](TObject*, int32_t Count) { told.push_back(Count); };
    Goto("E");
    // Nothing may be told synchronously during Goto.
    EXPECT_TRUE(told.empty()) << "told in the middle of the record change";
    // The count arrives once the message loop runs: two pictures kept as bytes.
    ProcessUntil([&] { return !told.empty(); });
    EXPECT_EQ(told, std::vector<int32_t>{2});
    EXPECT_TRUE(Edit->ContentLoaded());
    Goto("A");
    // A's protocol has no pictures, so pumping messages adds no entry.
    Application->ProcessMessages();
    EXPECT_EQ(told, std::vector<int32_t>{2});
}

// A walk over the records with the controls held that comes back to the record shown leaves the
// protocol as it is, caret included, instead of reading and laying it out again; a changed field or
// another record is read.
TEST_F(DBRichEditTest, AWalkBackToTheShownRecordKeepsTheProtocolAsItIs)
{
    // A caret off zero makes a reload that reset it visible.
    Edit->SetSelStart(4);
    auto walk = [&] {
        Table.DisableControls();
        // Remembers the shown record so the walk ends where it began.
        const int32_t shown = Table.RecNo();
        for (Table.First(); !Table.Eof(); Table.Next()) {
        }
        Table.SetRecNo(shown);
        Table.EnableControls();
    };
    walk();
    // The caret survived, so the protocol was not read again.
    EXPECT_EQ(Edit->SelStart(), 4);
    EXPECT_EQ(Shown(), "Protokol A\r\nčást první\r\n"_cp1250);

    Table.Edit();
    // A new value in the same record must be read even though the record did not change.
    Table.FieldByName("Hodnoceni")->SetAsString("{\\rtf1 jiny\\par}");
    Table.Post();
    EXPECT_EQ(Shown(), "jiny\r\n");
    Goto("B");
    EXPECT_EQ(Shown(), "obycejny text\r\ndruhy radek\r\n");
}
