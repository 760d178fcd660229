/*
 * Drives the main form's protocol through its controls and checks what comes out: the composed
 * text, the editing switch and formatting toolbar, the pop-up menu, the font dialog, RTF saving
 * and printing. Most tests start from the protocol composed by HodnoceniButton, and the toolbar
 * works only after CheckBoxUprav is on. Common dialogs are answered either through the dialog
 * hook, via TCommonDialogAnswers, or as real Qt windows through WithShownDialog. Output files go
 * under Scratch, which SetUp creates. The LibreOffice and pdftotext checks call outside programs
 * through the shell and are skipped when those programs are not installed.
 */
#include "tests/app/MainFormEvaluationFixture.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "app/ProtocolOutput.h"
#include "controls/ColorComboBox.h"
#include "controls/ExSpinEdit.h"
#include "controls/FontComboBox.h"
#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/RealDialogSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;

// `command -v` exits with zero only when the shell finds the name, and its output is thrown away.
// Name goes into the command unquoted, so callers pass a bare program name.
bool HasProgram(const std::string& Name)
{
    return std::system(("command -v " + Name + " > /dev/null 2>&1").c_str()) == 0;
}

// Single quotes make the shell take a path with blanks as one word.
std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
}

// Answers the common dialogs as a person would, through the dialogs' test hook.
class TCommonDialogAnswers {
public:
    // Keeps the hook that was in place and puts it back in the destructor, so the answers last
    // only for the enclosing scope. In these tests a true return counts the dialog as confirmed
    // with whatever the hook set on it, and false as not confirmed.
    explicit TCommonDialogAnswers(TDialogHook Hook) : FOld(SetDialogHook(std::move(Hook))) {}
    ~TCommonDialogAnswers() { SetDialogHook(FOld); }
    // Copying is deleted so that only one object restores FOld, and does so once.
    TCommonDialogAnswers(const TCommonDialogAnswers&) = delete;
    TCommonDialogAnswers& operator=(const TCommonDialogAnswers&) = delete;

private:
    TDialogHook FOld;
};

class MainFormProtocolTest : public MainFormEvaluationFixture {
protected:
    // The base SetUp runs first because Scratch is built from its FRoot; create_directories does
    // not fail if the folder is already there.
    void SetUp() override
    {
        MainFormEvaluationFixture::SetUp();
        Scratch = FRoot / "out";
        fs::create_directories(Scratch);
    }

    // The protocol composed for the section, then editing switched on.
    void ComposeAndEdit()
    {
        // A failed ASSERT here returns only from this helper, and the calling test carries on.
        Form->HodnoceniButton->Click();
        ASSERT_EQ(State(), 2);
        Form->CheckBoxUprav->SetChecked(true);
    }
    // Reads the attributes of whatever is selected at the moment of the call, so take it again
    // after each SelectText.
    TExTextAttributes& Selection() { return *Form->DBRichEdit1->SelectionAttributes(); }
    // Start is set before length, so the length counts from the new start; a length of 0 leaves
    // only the caret.
    void SelectText(int32_t Start, int32_t Length)
    {
        Form->DBRichEdit1->SetSelStart(Start);
        Form->DBRichEdit1->SetSelLength(Length);
    }

    // Saves the protocol through "Uložit prokol" into Scratch / Name; the dialog as shown is kept.
    std::string SaveProtocol(const std::string& Name)
    {
        const std::string file = (Scratch / Name).string();
        // Only a save dialog is answered; any other dialog gets false. The title and proposed name
        // are recorded before the name is overwritten, so tests see what the dialog offered.
        TCommonDialogAnswers dialogs([&](TCommonDialog* Dialog) {
            auto* save = dynamic_cast<TSaveDialog*>(Dialog);
            if (!save)
                return false;
            ShownTitle = save->Title();
            ShownFileName = save->FileName();
            save->SetFileName(file);
            return true;
        });
        // An EFCreateError thrown by the click leaves this function, and the destructor of dialogs
        // still restores the old hook.
        Form->Ulozitprokol->Click();
        std::string bytes;
        // 1 << 24 caps the read at 16,777,216 bytes.
        ReadWholeFile(file, 1 << 24, bytes);
        return bytes;
    }

    // A size typed into the toolbar's box and confirmed with Enter, as a person does.
    void TypeFontSize(const std::string& Size)
    {
        // Keys go to the focused widget, so the window has to be shown and active, and the focus
        // change is waited for in the event loop.
        ShowAndActivate(*Form);
        Form->ExSpinEdit1->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return Form->ExSpinEdit1->Focused(); }));
        // SelectAll makes the typed digits replace the old value instead of adding to it.
        Form->ExSpinEdit1->SelectAll();
        TypeDigits(Size);
        PressKey(Qt::Key_Return);
    }
    // Only '0' to '9' are handled: '3' becomes Qt::Key_0 + 3, i.e. Qt::Key_3, sent with the text
    // "3".
    static void TypeDigits(const std::string& Digits)
    {
        for (char digit : Digits)
            PressKey(Qt::Key_0 + (digit - '0'), Qt::NoModifier, QString(QChar(digit)));
    }

    // The folder under the fixture's root that receives saved and printed files.
    fs::path Scratch;
    std::string ShownTitle;
    std::string ShownFileName;
};

// Each rectangle is the page less ten millimetres on every side. With 23 horizontally and 24
// vertically on 4960 × 7016, that gives left 230, top 240, right 4960 − 230 = 4730 and bottom 7016
// − 240 = 6776. With 12 and 6 on 2480 × 1754, it gives 120, 60, 2360 and 1694.
TEST(ProtocolOutput, PageRectangleKeepsTenMillimetresInBothDirections)
{
    struct Case {
        int32_t Horizontal, Vertical, Width, Height;
        TRect Expected;
    };
    for (const Case& c : std::initializer_list<Case>{{23, 24, 4960, 7016, Rect(230, 240, 4730, 6776)},
                                                     {23, 23, 4960, 7016, Rect(230, 230, 4730, 6786)},
                                                     {12, 6, 2480, 1754, Rect(120, 60, 2360, 1694)}})
        EXPECT_EQ(ProtocolPageRect(c.Horizontal, c.Vertical, c.Width, c.Height), c.Expected) << c.Horizontal;
}

// The input is CP1250 and the output UTF-8. Both slashes become "_", so "../etc" cannot climb out
// of a folder. Tab, newline and DEL each become "_", so "x\ty\n\x7F" gives "x_y__".
TEST(ProtocolOutput, ProposedFileNameNamesOneFile)
{
    struct Case {
        std::string Section, FileName;
    };
    // A file name is UTF-8, as the file system keeps it.
    for (const Case& c : std::initializer_list<Case>{{"Dílna"_cp1250, "Dílna"},
                                                     {"A/B\\C", "A_B_C"},
                                                     {"../etc", ".._etc"},
                                                     {std::string("x\ty\n\x7F"), "x_y__"}})
        EXPECT_EQ(ProtocolFileName(c.Section), c.FileName) << c.Section;
}

// The captions are compared byte for byte as CP1250 text, and the pop-up menu's items in their
// menu order.
TEST_F(MainFormProtocolTest, MenusCarryTheirCaptions)
{
    EXPECT_EQ(Form->Ulozitprokol->Caption(), "Uložit prokol"_cp1250);
    std::vector<std::string> captions;
    for (int32_t i = 0; i < Form->PopupMenu2->Items()->Count(); ++i)
        captions.push_back(Form->PopupMenu2->Items()->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Zpět o krok"_cp1250, "Označit vše"_cp1250, "Ostranit",
                                                  "Změnit písmo"_cp1250, "align", "Kopírovat"_cp1250,
                                                  "Vložit"_cp1250}));
    EXPECT_EQ(Form->HodnoceniButton->Caption(), "Hodnotit");
}

// A second section exists so that selecting away from PU1 is possible.
TEST_F(MainFormProtocolTest, EditingSwitchEnablesTheToolbarAndPostsTheRecordWhenCleared)
{
    const std::vector<TControl*> toolbar{Form->SpeedButton1,  Form->SpeedButton2, Form->SpeedButton3,
                                         Form->SpeedButton5,  Form->SpeedButton6, Form->SpeedButton7,
                                         Form->FontComboBox1, Form->ExSpinEdit1,  Form->ColorComboBox1};
    for (TControl* control : toolbar)
        EXPECT_FALSE(control->Enabled()) << control->Name();
    EXPECT_FALSE(Form->PopupMenu2->AutoPopup());

    AddSection("PU2");
    Select("PU1");
    ComposeAndEdit();
    for (TControl* control : toolbar)
        EXPECT_TRUE(control->Enabled()) << control->Name();
    // With editing on, the panel turns white and Table2 goes into dsEdit, so the typed text
    // belongs to the open record.
    EXPECT_EQ(Form->PUPanel->Color(), clWhite);
    EXPECT_TRUE(Form->PopupMenu2->AutoPopup());
    EXPECT_EQ(Form->Table2->State(), dsEdit);
    Form->DBRichEdit1->SetSelStart(0);
    Form->DBRichEdit1->SetSelText("Doplněno. "_cp1250);

    // Another section selected: the box is cleared first and the edit is in the record.
    Select("PU2");
    EXPECT_FALSE(Form->CheckBoxUprav->Checked());
    for (TControl* control : toolbar)
        EXPECT_FALSE(control->Enabled()) << control->Name();
    EXPECT_EQ(Form->PUPanel->Color(), clSilver);
    EXPECT_FALSE(Form->PopupMenu2->AutoPopup());
    // The record has been posted, not left in edit, so reading PU1 again shows the insertion.
    // rfind(x, 0) == 0 is a prefix test.
    EXPECT_NE(Form->Table2->State(), dsEdit);
    Select("PU1");
    ASSERT_FALSE(ProtocolLines().empty());
    EXPECT_EQ(ProtocolLines()[0].rfind("Doplněno. "_cp1250, 0), 0u);
}

// Escape in the protocol asks before it drops the edits: "Ne" keeps what was typed, "Ano" takes the
// protocol back to what the record holds.
TEST_F(MainFormProtocolTest, EscapeAsksBeforeItDropsTheEdits)
{
    // Typing needs real key events, so the window is shown and the editor focused.
    ComposeAndEdit();
    ShowAndActivate(*Form);
    const std::string stored = Form->DBRichEdit1->Text();
    // Only lowercase letters map correctly: 'c' becomes Qt::Key_A + 2, i.e. Qt::Key_C.
    auto typeAtStart = [&](const std::string& Letters) {
        Form->DBRichEdit1->SetFocus();
        ASSERT_TRUE(ProcessUntil([&] { return Form->DBRichEdit1->Focused(); }));
        Form->DBRichEdit1->SetSelStart(0);
        for (char letter : Letters)
            PressKey(Qt::Key_A + (letter - 'a'), Qt::NoModifier, QString(QChar(letter)));
        ASSERT_EQ(Form->DBRichEdit1->Text().rfind(Letters, 0), 0u);
    };
    const std::string question = "Zahodit změny provedené v protokolu?"_cp1250;

    typeAtStart("abc");
    // Answers->Replies are the answers given to the next message boxes in turn; here "Ne" comes
    // first.
    Answers->Replies = {mrNo};
    PressKey(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{question});
    EXPECT_EQ(Form->DBRichEdit1->Text().rfind("abc", 0), 0u) << "the edits were dropped";

    // The text is now "xabc" followed by stored, and "Ano" must bring back stored itself. This
    // shows that the first round's "abc" never reached the record.
    typeAtStart("x");
    // The messages are cleared so the second Escape must ask exactly once more.
    Answers->Messages.clear();
    Answers->Replies = {mrYes};
    PressKey(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(Answers->Messages, std::vector<std::string>{question});
    EXPECT_EQ(Form->DBRichEdit1->Text(), stored) << "the edits stayed";
}

// A protocol whose photos go beyond the memory a document's pictures may take: a click on its section
// shows it with frames in their places and says so once the click is over.
TEST_F(MainFormProtocolTest, PicturesBeyondTheBudgetAreToldWhenTheSectionIsClicked)
{
    // The same picture group is put into the record twice, which is why the expected note ends in
    // ": 2".
    const std::string photo = "{\\pict\\pngblip\\picwgoal600\\pichgoal400 "
                              "89504e470d0a1a0a0000000d49484452000028000000280008060000000102030400}";
    AddSection("PU2");
    Select("PU2");
    // The record is written directly through Table2 while PU2 is selected. PU1 is then selected,
    // so the click below loads PU2 through the tree.
    Form->Table2->Edit();
    Form->Table2->FieldByName("Hodnoceni")->SetAsString("{\\rtf1\\ansi Fotky " + photo + photo + "\\par}");
    Form->Table2->Post();
    Select("PU1");
    ShowAndActivate(*Form);
    const std::string note = "zobrazených jen jako rámeček: 2."_cp1250;
    // Counting rather than finding one match shows that the note is said once per visit, not
    // repeated.
    auto notesTold = [&] {
        return std::count_if(
            Answers->Messages.begin(), Answers->Messages.end(),
            [&](const std::string& Message) { return Message.find(note) != std::string::npos; });
    };
    Answers->Messages.clear();

    ClickTreeNode(*Form, "PU2");
    // The note comes only after the click has been handled, so the test waits for it in the event
    // loop.
    ASSERT_TRUE(ProcessUntil([&] { return !Answers->Messages.empty(); }));
    EXPECT_EQ(notesTold(), 1) << Answers->Messages[0];
    EXPECT_EQ(Form->DBRichEdit1->Text().substr(0, 6), "Fotky ");

    // Saving the database or writing an edit of the same protocol does not say it again, and the
    // photos stay in the record.
    Form->Ulozitdatabzi->Click();
    Application->ProcessMessages();
    Form->CheckBoxUprav->SetChecked(true);
    Form->DBRichEdit1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->DBRichEdit1->Focused(); }));
    Form->DBRichEdit1->SetSelStart(0);
    PressKey(Qt::Key_A, Qt::NoModifier, "a");
    // Switching editing off writes the edit, with the typed "a" at the start, back to Table2.
    Form->CheckBoxUprav->SetChecked(false);
    Application->ProcessMessages();
    EXPECT_EQ(Form->DBRichEdit1->Text().substr(0, 7), "aFotky ");
    // Lowercased so that the hex digits match whichever case the stored RTF uses.
    EXPECT_NE(LowerCase(Form->Table2->FieldByName("Hodnoceni")->AsString()).find("89504e470d0a1a0a"),
              std::string::npos)
        << "the photos were lost";
    EXPECT_EQ(notesTold(), 1);

    // Another section without such photos says nothing; coming back to them says it again.
    ClickTreeNode(*Form, "PU1");
    Application->ProcessMessages();
    EXPECT_EQ(notesTold(), 1);
    ClickTreeNode(*Form, "PU2");
    // Coming back to PU2 raises the count from 1 to 2.
    EXPECT_TRUE(ProcessUntil([&] { return notesTold() == 2; }));
}

TEST_F(MainFormProtocolTest, ToolbarChangesBeforeTheFirstSelectionChangeHaveNoEffect)
{
    ComposeAndEdit();
    // A selection change sets ToolbarLinked, as the next test shows, so it is cleared again after
    // SelectText.
    Form->ToolbarLinked = false; // as the window starts
    SelectText(0, 5);
    Form->ToolbarLinked = false;
    const TColor before = Selection().Color();
    Form->ColorComboBox1->SetColorValue(clRed);
    // The change handlers are called directly with new values; while unlinked they must leave both
    // colour and size as they were.
    Form->ColorComboBox1Change(Form->ColorComboBox1);
    Form->ExSpinEdit1->SetValue(40);
    Form->ExSpinEdit1Change(Form->ExSpinEdit1);
    EXPECT_EQ(Selection().Color(), before);
    EXPECT_NE(Selection().Size(), 40);
}

TEST_F(MainFormProtocolTest, TheToolbarShowsTheSelectionAndWritesIntoIt)
{
    // The caret at 1 sits in the heading, and the toolbar takes its bold state, size, font name
    // and colour from there.
    ComposeAndEdit();
    // The heading: bold and centred in the composed protocol.
    SelectText(1, 0);
    EXPECT_TRUE(Form->ToolbarLinked);
    EXPECT_EQ(Form->SpeedButton5->Down(), Selection().Style().Contains(fsBold));
    EXPECT_EQ(static_cast<int32_t>(Form->ExSpinEdit1->Value()), Selection().Size());
    EXPECT_EQ(Form->FontComboBox1->FontName(), "Arial");
    EXPECT_EQ(Form->ColorComboBox1->ColorValue(), clBlack);

    SelectText(0, 4);
    const TFontStyles styles = Selection().Style();
    // SpeedButton6 toggles italic: the first click adds it, the second takes it away.
    Form->SpeedButton6->Click();
    EXPECT_EQ(Selection().Style(), styles + fsItalic);
    Form->SpeedButton6->Click();
    EXPECT_EQ(Selection().Style(), styles - fsItalic);
    Form->SpeedButton7->Click();
    EXPECT_TRUE(Selection().Style().Contains(fsUnderline));

    // The size goes through the box as typed with Enter. The colour applies as soon as the combo's
    // value is set, and its hint names the colour in Czech.
    TypeFontSize("30");
    EXPECT_EQ(Selection().Size(), 30);
    Form->ColorComboBox1->SetColorValue(clRed);
    EXPECT_EQ(Selection().Color(), clRed);
    EXPECT_EQ(Form->ColorComboBox1->Hint(), "Barva písma Červená"_cp1250);

    Form->SpeedButton3->Click();
    EXPECT_EQ(Form->DBRichEdit1->ParagraphAttributes()->Alignment(), TParaAlignment::paRightJustify);
    Form->left1->Click();
    EXPECT_EQ(Form->DBRichEdit1->ParagraphAttributes()->Alignment(), TParaAlignment::paLeftJustify);
    Form->center1->Click();
    EXPECT_EQ(Form->DBRichEdit1->ParagraphAttributes()->Alignment(), TParaAlignment::paCenter);

    // Shown again: the buttons follow.
    SelectText(4, 0);
    SelectText(2, 0);
    EXPECT_TRUE(Form->SpeedButton2->Down());
    EXPECT_TRUE(Form->SpeedButton7->Down());
    EXPECT_FALSE(Form->SpeedButton6->Down());
    EXPECT_EQ(static_cast<int32_t>(Form->ExSpinEdit1->Value()), 30);
}

TEST_F(MainFormProtocolTest, ThePopUpMenuDeletesSelectsAllAndUndoes)
{
    ComposeAndEdit();
    const std::vector<std::string> composed = ProtocolLines();
    // The selection covers exactly the first line, so deleting it leaves that line empty, not
    // gone.
    SelectText(0, static_cast<int32_t>(composed[0].size()));
    Form->Ostranit1->Click();
    EXPECT_EQ(ProtocolLines()[0], "");
    // One undo restores every line exactly as composed.
    Form->Zpet1->Click();
    EXPECT_EQ(ProtocolLines(), composed);
    Form->Oznacitvse1->Click();
    Form->Ostranit1->Click();
    // Deleting after selecting all leaves no lines at all, not one empty line.
    EXPECT_TRUE(ProtocolLines().empty());
}

TEST_F(MainFormProtocolTest, TheFontDialogWritesItsSevenAttributesIntoTheSelection)
{
    ComposeAndEdit();
    SelectText(0, 6);
    std::string shownName;
    // The font dialog shows the selection's font name. The hook then writes name, size, style and
    // colour, and these must all land in the selection.
    TCommonDialogAnswers dialogs([&](TCommonDialog* Dialog) {
        auto* fonts = dynamic_cast<TFontDialog*>(Dialog);
        if (!fonts)
            return false;
        shownName = fonts->Font()->Name();
        fonts->Font()->SetName("Times New Roman");
        fonts->Font()->SetSize(20);
        fonts->Font()->SetStyle({fsItalic});
        fonts->Font()->SetColor(clBlue);
        return true;
    });
    Form->pismo->Click();
    EXPECT_EQ(shownName, "Arial");
    EXPECT_EQ(Selection().Name(), "Times New Roman");
    EXPECT_EQ(Selection().Size(), 20);
    EXPECT_EQ(Selection().Style(), TFontStyles{fsItalic});
    EXPECT_EQ(Selection().Color(), clBlue);
}

// The real font dialog opens on the selection's font, its family, cut and size chosen in the lists.
TEST_F(MainFormProtocolTest, TheFontDialogOpensOnTheSelectionsFont)
{
    ComposeAndEdit();
    SelectText(0, 6);
    // Size and style are set on the selection itself, so the dialog's lists must pick them up.
    Selection().SetSize(16);
    Selection().SetStyle({fsItalic});
    std::vector<std::string> chosen;
    WithShownDialog([&] { Form->pismo->Click(); },
                    [&](QDialog& Window) {
                        // A list missing under its object name adds nothing, which makes the
                        // vector shorter than expected. A list with no current item adds "".
                        for (const char* name : {"familyList", "styleList", "sizeList"})
                            if (auto* list = Window.findChild<QListWidget*>(QString::fromLatin1(name)))
                                chosen.push_back(
                                    list->currentItem() ? list->currentItem()->text().toStdString() : "");
                        // Rejecting the dialog must leave the selection at 16.
                        Window.reject();
                    });
    // These are UTF-8 literals because Qt's text converts to UTF-8. "Kurzíva" is the style list's
    // Czech name for italic.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Arial", "Kurzíva", "16"}));
    EXPECT_EQ(Selection().Size(), 16);
}

TEST_F(MainFormProtocolTest, SavedRtfGivesBackUserTextWithBracesAndBackslashesAsTyped)
{
    // Braces, backslashes and a literal "\par" are all RTF syntax. The saved file must escape them
    // and still read back as typed.
    const std::string typed = "Sklad {barev} C:\\lak\\ 50 % \\par";
    Form->Table2->Edit();
    // The note is stored before composing so that it becomes one of the protocol's lines.
    Form->Table2->FieldByName("Poznamka")->SetAsString(typed);
    Form->Table2->Post();
    ComposeAndEdit();
    Form->CheckBoxUprav->SetChecked(false);
    const std::vector<std::string> shown = ProtocolLines();
    ASSERT_NE(std::find(shown.begin(), shown.end(), typed), shown.end());

    const std::string bytes = SaveProtocol("protokol.rtf");
    EXPECT_EQ(ShownTitle, "Uložit protokol [PU1]"_cp1250);
    // The name proposed is the section name without an extension.
    EXPECT_EQ(ShownFileName, "PU1");
    ASSERT_EQ(bytes.rfind("{\\rtf", 0), 0u);
    // The braces are escaped as \{ and \} in the saved RTF.
    EXPECT_NE(bytes.find("\\{barev\\}"), std::string::npos);

    // A separate editor on a throwaway form reads the file, so the check does not depend on the
    // form's own editor.
    TForm host(nullptr);
    auto* reader = new TExRichEdit(&host);
    reader->SetParent(&host);
    reader->Lines()->LoadFromFile((Scratch / "protokol.rtf").string());
    std::vector<std::string> read;
    for (int32_t i = 0; i < reader->Lines()->Count(); ++i)
        read.push_back(reader->Lines()->Get(i));
    // Empty lines at the end are dropped, and only the text lines are compared.
    while (!read.empty() && read.back().empty())
        read.pop_back();
    EXPECT_EQ(read, shown);
    // The editor is still a rich-text editor.
    EXPECT_FALSE(Form->DBRichEdit1->PlainText());
}

TEST_F(MainFormProtocolTest, SavingAsAnyNameWritesRtfAndAFailedSaveSaysSo)
{
    ComposeAndEdit();
    // Even with a .txt name, the file holds RTF.
    EXPECT_EQ(SaveProtocol("protokol.txt").rfind("{\\rtf", 0), 0u);
    // A folder that is not there cannot take the file.
    EXPECT_THROW(SaveProtocol("chybi/protokol.rtf"), EFCreateError);
    // The save creates no missing folder.
    EXPECT_FALSE(fs::exists(Scratch / "chybi"));
}

TEST_F(MainFormProtocolTest, LibreOfficeReadsTheSavedProtocolAsTheEditorShowsIt)
{
    if (!HasProgram("soffice"))
        GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    Form->HodnoceniButton->Click();
    SaveProtocol("protokol.rtf");
    // HOME and UserInstallation point into Scratch, so LibreOffice starts with a fresh profile
    // there. timeout ends a run that hangs after 300 seconds. The output is protokol.txt in
    // Scratch, encoded as UTF-8.
    const std::string command = "cd " + Quoted(Scratch) + " && HOME=" + Quoted(Scratch) +
                                " timeout 300 soffice -env:UserInstallation=file://" +
                                (Scratch / "profile").string() +
                                " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                                Quoted(Scratch) + " protokol.rtf > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string converted;
    ASSERT_EQ(ReadWholeFile((Scratch / "protokol.txt").string(), 1 << 24, converted),
              TFileReadResult::Loaded);
    std::string expected;
    for (const std::string& line : ProtocolLines())
        expected += Cp1250ToUtf8(line) + "\n";
    // A UTF-8 byte order mark, if present, is three bytes.
    if (converted.rfind("\xEF\xBB\xBF", 0) == 0)
        converted.erase(0, 3);
    std::erase(converted, '\r');
    // LibreOffice writes each blank of a run of blanks with a six-per-em space before it.
    for (size_t at = converted.find("\u2006"); at != std::string::npos; at = converted.find("\u2006", at))
        converted.erase(at, 3);
    // All trailing newlines are removed and exactly one is added back before the comparison.
    while (!converted.empty() && converted.back() == '\n')
        converted.pop_back();
    EXPECT_EQ(converted + "\n", expected);
}

TEST_F(MainFormProtocolTest, PrintingToAPdfFileGivesPagesWithTheProtocolText)
{
    Form->HodnoceniButton->Click();
    const std::string pdf = (Scratch / "protokol.pdf").string();
    bool asked = false;
    {
        // asked is true only for a print dialog that offers printing to a file. The output name is
        // set whichever dialog comes, and the return decides whether printing goes ahead.
        TCommonDialogAnswers dialogs([&](TCommonDialog* Dialog) {
            auto* print = dynamic_cast<TPrintDialog*>(Dialog);
            asked = print && print->Options().Contains(poPrintToFile);
            Printer().SetOutputFileName(pdf);
            return asked;
        });
        // The inner block ends the hook before the checks below run.
        Form->TiskProtokol1->Click();
    }
    // Clearing the output name sends later printing back to the printer.
    Printer().SetOutputFileName("");
    EXPECT_TRUE(asked);
    // The PDF page is A4 at 600 pixels per inch: 23 whole pixels a millimetre both ways.
    const TRect page = Form->DBRichEdit1->PageRect();
    // The margin is 230 on each side, as with 23 in ProtocolPageRect.
    EXPECT_EQ(page, Rect(230, 230, Printer().PageWidth() - 230, Printer().PageHeight() - 230));
    EXPECT_GT(page.Right, 4700);
    EXPECT_GT(page.Bottom, 6700);
    ASSERT_TRUE(fs::exists(pdf));
    if (!HasProgram("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    std::string text;
    ReadWholeFile(pdf + ".txt", 1 << 24, text);
    // pdftotext ends each page with a form feed, so at least one '\f' means at least one page.
    EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 1);
    // Short lines come out whole; pdftotext drops trailing blanks and joins double ones.
    for (std::string line : ProtocolLines()) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        // Only lines of 4 to 39 bytes without double blanks are looked for, since pdftotext keeps
        // just those as they are.
        if (line.size() > 3 && line.size() < 40 && line.find("  ") == std::string::npos)
            EXPECT_NE(text.find(Cp1250ToUtf8(line)), std::string::npos) << Cp1250ToUtf8(line);
    }
}

TEST_F(MainFormProtocolTest, CancellingThePrintDialogPrintsNothing)
{
    Form->HodnoceniButton->Click();
    const std::string pdf = (Scratch / "nic.pdf").string();
    {
        // Every dialog gets false. The output name is set only while the hook is in place and is
        // cleared afterwards.
        TCommonDialogAnswers dialogs([&](TCommonDialog*) { return false; });
        Printer().SetOutputFileName(pdf);
        Form->TiskProtokol1->Click();
    }
    Printer().SetOutputFileName("");
    EXPECT_FALSE(fs::exists(pdf));
}

// The main window with a composed protocol, read-only and then with the editing toolbar on, saved
// under the temporary folder for a look. Text shows in the editor, and the toolbar's buttons are
// drawn with their pictures and letters.
TEST_F(MainFormProtocolTest, ScreenshotsOfTheProtocolAndTheEditingToolbar)
{
    // A fixed size makes screenshots from different runs comparable.
    Form->SetBounds(0, 0, 1000, 760);
    Form->HodnoceniButton->Click();
    const auto shoot = [this](const char* Name) {
        // Pending paint events are handled first, so the grab shows the current state.
        Application->ProcessMessages();
        const QImage shot = Form->TopLevelWidget()->grab().toImage();
        shot.save(QString::fromStdString((fs::temp_directory_path() / Name).string()));
        return shot;
    };
    // Dark pixels inside a control, found through its parent's window.
    const auto darkPixels = [](const QImage& Shot, TControl* Control) {
        QWidget* parent = Control->Parent()->Widget();
        // The control's top-left corner is given in its parent's coordinates and is mapped into
        // the window that was grabbed. The count stops at the image's edges.
        const QPoint origin = parent->mapTo(parent->window(), QPoint(Control->Left(), Control->Top()));
        int32_t dark = 0;
        for (int y = origin.y(); y < origin.y() + Control->Height() && y < Shot.height(); ++y)
            for (int x = origin.x(); x < origin.x() + Control->Width() && x < Shot.width(); ++x)
                dark += QColor(Shot.pixel(x, y)).lightness() < 100 ? 1 : 0;
        return dark;
    };
    const QImage protocol = shoot("qvx-mainwin-protocol.png");
    EXPECT_GT(darkPixels(protocol, Form->DBRichEdit1), 500);

    Form->CheckBoxUprav->SetChecked(true);
    // The caret in the heading links the toolbar, so its buttons are enabled and drawn.
    Form->DBRichEdit1->SetSelStart(1);
    const QImage editing = shoot("qvx-mainwin-editing.png");
    for (TControl* button :
         std::initializer_list<TControl*>{Form->SpeedButton1, Form->SpeedButton2, Form->SpeedButton3,
                                          Form->SpeedButton5, Form->SpeedButton6, Form->SpeedButton7})
        EXPECT_GT(darkPixels(editing, button), 8) << button->Name();
}

// "16" typed into the size box: nothing happens digit by digit (1 would be clamped to 5 and left in
// the undo list); Enter puts 16 pt into the selection as one undo step. Leaving the box applies what
// was typed, and its arrows apply at once.
TEST_F(MainFormProtocolTest, ATypedFontSizeAppliesOnEnterOrLeavingAsOneUndoStep)
{
    // Standard arrows are what make Key_Up step the value below.
    EXPECT_EQ(Form->ExSpinEdit1->ButtonKind(), bkStandard);
    ComposeAndEdit();
    SelectText(0, 4);
    const int32_t before = Selection().Size();
    ASSERT_NE(before, 16);
    ShowAndActivate(*Form);
    Form->ExSpinEdit1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->ExSpinEdit1->Focused(); }));
    Form->ExSpinEdit1->SelectAll();
    TypeDigits("1");
    // Neither digit alone changes the selection; "1" would be clamped to 5.
    EXPECT_EQ(Selection().Size(), before);
    TypeDigits("6");
    EXPECT_EQ(Selection().Size(), before);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(Selection().Size(), 16);
    // A single undo returns the size to before, which shows that Enter made one undo step. The
    // text is selected again before it is read.
    Form->Zpet1->Click();
    SelectText(0, 4);
    EXPECT_EQ(Selection().Size(), before);

    // Typed, then the editor clicked: applied on leaving the box.
    Form->ExSpinEdit1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->ExSpinEdit1->Focused(); }));
    Form->ExSpinEdit1->SelectAll();
    TypeDigits("20");
    EXPECT_EQ(Selection().Size(), before);
    // Moving focus to the editor is what applies the 20 that was typed.
    Form->DBRichEdit1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->DBRichEdit1->Focused(); }));
    EXPECT_EQ(Selection().Size(), 20);

    // The arrows apply at once.
    Form->ExSpinEdit1->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return Form->ExSpinEdit1->Focused(); }));
    // Without SelectAll, the box still holds 20, and one step up gives 21 at once.
    PressKey(Qt::Key_Up);
    EXPECT_EQ(Selection().Size(), 21);
}

// "Uložit prokol" on a section with a Czech name: the toolkit's dialog, in Czech, proposes the name
// as it reads, in the documents folder, and saving writes a file of exactly that name.
TEST_F(MainFormProtocolTest, TheSaveDialogProposesTheSectionsCzechNameAndSavesUnderIt)
{
    // documents.Path is the folder the save dialog is expected to open in.
    const TDocumentsFolder documents(Scratch.string());
    // The section name is CP1250 here, while the dialog's title and proposed name are compared as
    // UTF-8.
    const std::string section = "PÚ 01 – Lakovna (stříkací kabina)"_cp1250;
    AddSection(section);
    Select(section);
    ComposeAndEdit();
    Form->CheckBoxUprav->SetChecked(false);
    std::string title, proposed, folder;
    WithShownDialog([&] { Form->Ulozitprokol->Click(); },
                    [&](QDialog& Window) {
                        title = Window.windowTitle().toStdString();
                        folder = static_cast<QFileDialog&>(Window).directory().absolutePath().toStdString();
                        auto* name = Window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                        ASSERT_NE(name, nullptr);
                        proposed = name->text().toStdString();
                        Window.grab().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/save-dialog.png"));
                        // Return in the name field accepts the dialog, as a person would.
                        SendKey(name, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    });
    EXPECT_EQ(title, "Uložit protokol [PÚ 01 – Lakovna (stříkací kabina)]");
    EXPECT_EQ(proposed, "PÚ 01 – Lakovna (stříkací kabina)");
    EXPECT_EQ(folder, documents.Path);
    std::string bytes;
    // The file carries the section's name, with .rtf added, in the documents folder.
    EXPECT_EQ(ReadWholeFile(documents.Path + "/PÚ 01 – Lakovna (stříkací kabina).rtf", 1 << 24, bytes),
              TFileReadResult::Loaded);
    EXPECT_EQ(bytes.rfind("{\\rtf", 0), 0u);
}

// "Tisk protokolu": the print dialog in Czech, and printing to a file proposes the section's name.
TEST_F(MainFormProtocolTest, ThePrintDialogProposesTheSectionsNameAsAPdfFile)
{
    const TDocumentsFolder documents(Scratch.string());
    const std::string section = "Sklad č. 2"_cp1250;
    AddSection(section);
    Select(section);
    Form->HodnoceniButton->Click();
    std::string title, file;
    WithShownDialog([&] { Form->TiskProtokol1->Click(); },
                    [&](QDialog& Window) {
                        title = Window.windowTitle().toStdString();
                        // If no field has the object name "filename", file stays empty and the
                        // check below fails.
                        if (auto* field = Window.findChild<QLineEdit*>(QStringLiteral("filename")))
                            file = field->text().toStdString();
                        Window.grab().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/print-dialog.png"));
                        // Rejecting the dialog prints nothing.
                        Window.reject();
                    });
    EXPECT_EQ(title, "Tisk");
    EXPECT_EQ(file, documents.Path + "/Sklad č. 2.pdf");
}

} // namespace
