/*
 * Checks the platform's common dialogs in two ways. The filter and default-extension helpers are
 * called directly. DialogsTest installs a dialog hook that plays the person: it receives the
 * dialog, changes its properties and returns OK or Cancel, so Execute can be checked for what it
 * keeps, appends, refuses, or asks through a recorded message box. RealDialogsTest shows the
 * toolkit's own windows and hands each to a callback that reads labels, buttons and named widgets
 * and then accepts or rejects the window. That fixture also points the documents folder at the
 * fixture's temporary folder, and screenshots of the shown windows go to the test build folder.
 */
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/graphics/Printer.h"
#include "tests/platform/ui/RealDialogSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

TEST(FileFilter, SplitsThePlatformsBarSeparatedPairs)
{
    // The string holds four description|patterns pairs. "Bez vzoru" has an empty pattern and is
    // dropped, leaving three.
    const auto filters =
        ParseFileFilter("Rich Text (*.rtf)|*.rtf|Texty|*.txt;*.asc|Bez vzoru||Vše|*.*"_cp1250);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].Description, "Rich Text (*.rtf)");
    EXPECT_EQ(filters[0].Patterns, "*.rtf");
    EXPECT_EQ(filters[1].Patterns, "*.txt;*.asc");
    EXPECT_EQ(filters[2].Patterns, "*.*");
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A description with no pattern after it gives no filter at all.
    EXPECT_TRUE(ParseFileFilter("Jen popis").empty());
}

TEST(DefaultExt, DropsTheWildcardPrefixAndRefusesWhatIsNoExtension)
{
    struct Case {
        const char* given;
        const char* used;
    };
    // A leading "*." or "." and surrounding spaces are stripped. A pattern naming no single
    // extension ("*.*", "*"), one with a slash, or an empty one gives the empty string.
    for (auto [given, used] : std::initializer_list<Case>{{"rtf", "rtf"},
                                                          {"*.rtf", "rtf"},
                                                          {".rtf", "rtf"},
                                                          {" *.rtf ", "rtf"},
                                                          {"*.*", ""},
                                                          {"*", ""},
                                                          {"a/b", ""},
                                                          {"", ""}})
        EXPECT_EQ(NormalizeDefaultExt(given), used) << given;
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops here; the folder and its files
        // are removed with the fixture.
        ASSERT_TRUE(Folder.isValid());
        Dir = Folder.path().toStdString();
    }
    // The hook is global, so it is cleared after each test; otherwise a later Execute would run
    // the previous test's answer.
    void TearDown() override { SetDialogHook(nullptr); }

    std::string MakeFile(const std::string& Name)
    {
        const std::string path = Dir + "/" + Name;
        // The unnamed stream is closed at the end of the statement, so the file exists with one
        // byte when the path is returned.
        std::ofstream(path) << "x";
        return path;
    }
    // The person's answer: the dialog's properties as they leave them, and OK or Cancel.
    void Answer(std::function<bool(TCommonDialog*)> Person) { SetDialogHook(std::move(Person)); }

    QTemporaryDir Folder;
    std::string Dir;
    // Events in the order the dialog's handlers and the hook ran.
    std::vector<std::string> Log;
};

TEST_F(DialogsTest, SaveDialogAppendsTheDefaultExtensionGivenWithAWildcard)
{
    TSaveDialog dialog(nullptr);
    // The default extension is given with a wildcard, and the dialog uses it as "rtf".
    dialog.SetDefaultExt("*.rtf");
    dialog.SetFilter("Protokol|*.rtf");
    dialog.SetInitialDir(Dir);
    dialog.OnShow = [&](TObject*) { Log.push_back("show"); };
    dialog.OnClose = [&](TObject*) { Log.push_back("close"); };
    // The hook sets only a bare name; Execute joins it to InitialDir and appends the default
    // extension.
    Answer([&](TCommonDialog* D) {
        Log.push_back("person");
        static_cast<TSaveDialog*>(D)->SetFileName("protokol");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Dir + "/protokol.rtf");
    ASSERT_EQ(dialog.Files()->Count(), 1);
    EXPECT_EQ(dialog.Files()->Get(0), dialog.FileName());
    // OnShow fires before the hook and OnClose after it.
    EXPECT_EQ(Log, (std::vector<std::string>{"show", "person", "close"}));

    // A name with its own extension keeps it; what follows the dot of "Dílna č. 2" is none.
    for (const char* name : {"zprava.txt", "Dílna č. 2.rtf"}) {
        // The same dialog is reused with a new hook; a full path that already has an extension
        // comes back unchanged.
        Answer([&](TCommonDialog* D) {
            static_cast<TSaveDialog*>(D)->SetFileName(Dir + "/" + name);
            return true;
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), Dir + "/" + name);
    }
    Answer([&](TCommonDialog* D) {
        static_cast<TSaveDialog*>(D)->SetFileName("Dílna č. 2");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    // After its last dot "Dílna č. 2" has " 2", which is not taken as an extension, so ".rtf" is
    // appended.
    EXPECT_EQ(dialog.FileName(), Dir + "/Dílna č. 2.rtf");
}

TEST_F(DialogsTest, CancelLeavesTheDialogAsItWas)
{
    TOpenDialog dialog(nullptr);
    dialog.SetFileName("puvodni.rtf");
    dialog.SetFilterIndex(2);
    // The hook changes both properties and then cancels.
    Answer([](TCommonDialog* D) {
        auto* open = static_cast<TOpenDialog*>(D);
        open->SetFileName("jiny.rtf");
        open->SetFilterIndex(1);
        return false;
    });
    EXPECT_FALSE(dialog.Execute());
    // On Cancel, Execute restores both values, so changes made inside the dialog do not leak out.
    EXPECT_EQ(dialog.FileName(), "puvodni.rtf");
    EXPECT_EQ(dialog.FilterIndex(), 2);
}

TEST_F(DialogsTest, OverwritePromptAsksThroughTheMessageBoxAndNoCancels)
{
    const std::string existing = MakeFile("stary.rtf");
    TSaveDialog dialog(nullptr);
    // Options is a set: + adds the flag here and - removes it further down.
    dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
    dialog.SetTitle("Uložit protokol"_cp1250);
    Answer([&](TCommonDialog* D) {
        static_cast<TSaveDialog*>(D)->SetFileName(existing);
        return true;
    });
    {
        // The recorder answers every message box with the given button and keeps the texts and
        // flags until it leaves scope at the closing brace.
        TMessageBoxRecorder box(IDNO);
        EXPECT_FALSE(dialog.Execute());
        ASSERT_EQ(box.Texts.size(), 1u);
        EXPECT_NE(box.Texts[0].find("stary.rtf"), std::string::npos);
        EXPECT_EQ(box.LastFlags & MB_TYPEMASK, MB_YESNO);
        // Answering No makes Execute fail as Cancel would, and FileName keeps its empty value from
        // before the call.
        EXPECT_EQ(dialog.FileName(), "");
    }
    {
        TMessageBoxRecorder box(IDYES);
        // The hook is the same; this time the answer is Yes.
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), existing);
    }
    // Without the option nobody is asked.
    dialog.SetOptions(dialog.Options() - ofOverwritePrompt);
    TMessageBoxRecorder box(IDNO);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(box.Texts.empty());
}

TEST_F(DialogsTest, OpenDialogWithFileMustExistRefusesAMissingFile)
{
    const std::string existing = MakeFile("databaze.ini");
    TOpenDialog dialog(nullptr);
    dialog.SetOptions(dialog.Options() + ofFileMustExist);
    // The hook reads choice by reference, so reassigning it changes the next answer without a new
    // hook.
    std::string choice = Dir + "/chybi.ini";
    Answer([&](TCommonDialog* D) {
        static_cast<TOpenDialog*>(D)->SetFileName(choice);
        return true;
    });
    EXPECT_FALSE(dialog.Execute());
    // A refusal counts as Cancel, so FileName keeps its previous empty value.
    EXPECT_EQ(dialog.FileName(), "");
    choice = existing;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);
    // A folder that does not exist is refused too.
    choice = Dir + "/nikde/databaze.ini";
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(DialogsTest, MultiSelectReturnsEveryChosenFile)
{
    const std::string a = MakeFile("a.txt");
    const std::string b = MakeFile("b.txt");
    TOpenDialog dialog(nullptr);
    dialog.SetOptions(dialog.Options() + ofAllowMultiSelect + ofFileMustExist);
    Answer([&](TCommonDialog* D) {
        auto* open = static_cast<TOpenDialog*>(D);
        // In multi-select mode the hook fills Files rather than FileName.
        open->Files()->Add(a);
        open->Files()->Add(b);
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(dialog.Files()->Count(), 2);
    EXPECT_EQ(dialog.Files()->Get(1), b);
    // FileName becomes the first chosen file. Both files exist, so ofFileMustExist lets them
    // through.
    EXPECT_EQ(dialog.FileName(), a);
}

TEST_F(DialogsTest, FontDialogChangesTheFontOnlyWhenConfirmedAndWithinTheSizeLimits)
{
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName("Arial");
    dialog.Font()->SetSize(10);
    Answer([](TCommonDialog* D) {
        TFont* font = static_cast<TFontDialog*>(D)->Font();
        font->SetName("Times New Roman");
        font->SetSize(14);
        font->SetStyle(TFontStyles{fsBold});
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font()->Name(), "Times New Roman");
    EXPECT_EQ(dialog.Font()->Size(), 14);
    EXPECT_TRUE(dialog.Font()->Style().Contains(fsBold));

    // The hook still answers 14, which is now outside 8 to 12, so Execute fails and the font keeps
    // its previous values.
    dialog.SetOptions(dialog.Options() + fdLimitSize);
    dialog.SetMinFontSize(8);
    dialog.SetMaxFontSize(12);
    EXPECT_FALSE(dialog.Execute()); // 14 is beyond the limit
    EXPECT_EQ(dialog.Font()->Name(), "Times New Roman");
    EXPECT_EQ(dialog.Font()->Size(), 14);

    Answer([](TCommonDialog* D) {
        static_cast<TFontDialog*>(D)->Font()->SetName("Courier New");
        return false;
    });
    EXPECT_FALSE(dialog.Execute());
    // On Cancel the name change made in the hook is dropped.
    EXPECT_EQ(dialog.Font()->Name(), "Times New Roman");
}

TEST_F(DialogsTest, ColorDialogKeepsTheChosenColourAndCustomColours)
{
    TColorDialog dialog(nullptr);
    dialog.SetColor(clRed);
    // Custom colours are a name=value list; ColorA is present before the call.
    dialog.CustomColors()->Add("ColorA=00FF00");
    Answer([](TCommonDialog* D) {
        auto* colors = static_cast<TColorDialog*>(D);
        colors->SetColor(clTeal);
        colors->CustomColors()->SetValue("ColorB", "0000ff");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), clTeal);
    // After OK, the hook's ColorB sits beside ColorA.
    EXPECT_EQ(dialog.CustomColors()->Values("ColorB"), "0000ff");

    Answer([](TCommonDialog* D) {
        static_cast<TColorDialog*>(D)->SetColor(clYellow);
        // The hook empties the list and then cancels.
        static_cast<TColorDialog*>(D)->CustomColors()->Clear();
        return false;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), clTeal);
    // Both ColorA and ColorB survive, because the cancelled Clear is undone.
    EXPECT_EQ(dialog.CustomColors()->Count(), 2);
}

TEST_F(DialogsTest, PrintDialogChoosesThePrinterAndPagesOrLeavesThemOnCancel)
{
    TPrintDialog dialog(nullptr);
    dialog.SetMinPage(1);
    dialog.SetMaxPage(9);
    const std::string pdf = Dir + "/protokol.pdf";
    Answer([&](TCommonDialog* D) {
        auto* print = static_cast<TPrintDialog*>(D);
        print->SetCopies(2);
        print->SetPrintRange(prPageNums);
        print->SetFromPage(2);
        print->SetToPage(3);
        Printer().SetOutputFileName(pdf); // "print to file" chosen in the dialog
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 2);
    EXPECT_EQ(dialog.PrintRange(), prPageNums);
    // The printer's output file is global state; it is kept after OK.
    EXPECT_EQ(Printer().OutputFileName(), pdf);

    Answer([&](TCommonDialog* D) {
        static_cast<TPrintDialog*>(D)->SetCopies(7);
        Printer().SetOutputFileName(Dir + "/jiny.pdf");
        return false;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 2);
    // On Cancel the output file is restored, like the dialog's own properties.
    EXPECT_EQ(Printer().OutputFileName(), pdf);
    // This resets the shared printer so later tests do not start out printing to a file.
    Printer().SetOutputFileName("");
}

// A chosen name with a character the program's texts lack (here Cyrillic) is refused in Czech, and
// the person stays in the dialog; the overwrite question names the file as it is written.
TEST_F(DialogsTest, ANameTheProgramCannotShowIsRefusedWithAMessage)
{
    const std::string existing = MakeFile("Dílna.rtf");
    TSaveDialog dialog(nullptr);
    dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
    // "Отчёт" has five Cyrillic letters, none of which is in the program's character set.
    std::string choice = Dir + "/Отчёт.rtf";
    Answer([&](TCommonDialog* D) {
        static_cast<TSaveDialog*>(D)->SetFileName(choice);
        return true;
    });
    {
        TMessageBoxRecorder box(IDOK);
        EXPECT_FALSE(dialog.Execute());
        ASSERT_EQ(box.Texts.size(), 1u);
        EXPECT_EQ(box.Texts[0].rfind("Název souboru \"?????.rtf\" obsahuje znaky"_cp1250, 0), 0u)
            << box.Texts[0];
    }
    // Czech letters are in the set, so this name passes on to the overwrite question.
    choice = existing;
    TMessageBoxRecorder box(IDYES);
    EXPECT_TRUE(dialog.Execute());
    ASSERT_EQ(box.Texts.size(), 1u);
    // The question begins with the file's bare name, not its full path, with its diacritics
    // intact.
    EXPECT_EQ(box.Texts[0].rfind("Dílna.rtf již existuje."_cp1250, 0), 0u);
    EXPECT_EQ(dialog.FileName(), existing);
}

// The toolkit's own dialogs, shown for real: Czech, starting in the user's documents folder.
class RealDialogsTest : public DialogsTest {
protected:
    // Execute runs inside WithShownDialog, which passes the shown window to Person; the return
    // value is what Execute returned.
    static bool ExecuteShown(TCommonDialog& Dialog, const std::function<void(QDialog&)>& Person)
    {
        bool result = false;
        WithShownDialog([&] { result = Dialog.Execute(); }, Person);
        return result;
    }
    // Gathers the text of every label and button, with mnemonic ampersands as the widgets hold
    // them.
    static std::vector<std::string> Texts(QWidget& Window)
    {
        std::vector<std::string> texts;
        for (QLabel* label : Window.findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        for (QAbstractButton* button : Window.findChildren<QAbstractButton*>())
            texts.push_back(button->text().toStdString());
        return texts;
    }
    // The match is on the whole text, so "&Otevřít" and "Otevřít" differ.
    static bool Shows(const std::vector<std::string>& Texts, const std::string& Text)
    {
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }

    // Base members are built first, so Folder already exists when its path is handed over; the
    // dialogs then start in it.
    TDocumentsFolder Documents{Folder.path().toStdString()};
};

TEST_F(RealDialogsTest, FileDialogsSpeakCzechAndStartInTheDocumentsFolder)
{
    TOpenDialog open(nullptr);
    open.SetFilter("Seznam nebezpečných látek|*.nl"_cp1250);
    std::vector<std::string> texts;
    std::string folder;
    std::string filter;
    // Reject acts as Cancel, so Execute returns false.
    EXPECT_FALSE(ExecuteShown(open, [&](QDialog& Window) {
        texts = Texts(Window);
        folder = static_cast<QFileDialog&>(Window).directory().absolutePath().toStdString();
        filter = static_cast<QFileDialog&>(Window).selectedNameFilter().toStdString();
        Window.grab().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/open-dialog.png"));
        Window.reject();
    }));
    EXPECT_EQ(folder, Documents.Path);
    // The toolkit shows the pattern in parentheses after the description.
    EXPECT_EQ(filter, "Seznam nebezpečných látek (*.nl)");
    for (const char* czech : {"Hledat v:", "Název &souboru:", "Soubory typu:", "&Otevřít", "Zrušit"})
        EXPECT_TRUE(Shows(texts, czech)) << czech;
    for (const char* english : {"Look in:", "File &name:", "Cancel", "&Open"})
        EXPECT_FALSE(Shows(texts, english)) << english;

    // The save dialog with a proposed Czech name, taken as shown; a name it cannot show is refused and
    // the person stays in the window.
    TSaveDialog save(nullptr);
    save.SetTitle("Uložit protokol [Dílna]"_cp1250);
    // The proposed name is made from Czech text and has no extension.
    save.SetFileName(FileNameFromText("Dílna č. 2"_cp1250));
    save.SetDefaultExt("rtf");
    std::string title;
    std::string proposed;
    bool stayed = false;
    // This recorder answers the refusal message and keeps recording until the end of the test.
    TMessageBoxRecorder box(IDOK);
    EXPECT_TRUE(ExecuteShown(save, [&](QDialog& Window) {
        title = Window.windowTitle().toStdString();
        auto* name = Window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A failing ASSERT here returns only from the callback.
        ASSERT_NE(name, nullptr);
        proposed = name->text().toStdString();
        texts = Texts(Window);
        name->setText(QStringLiteral("Отчёт"));
        // The first accept carries a Cyrillic name; the refusal keeps the window open, and stayed
        // records that.
        Window.accept();
        stayed = Window.isVisible();
        // Restoring the proposed name and accepting again makes Execute return true.
        name->setText(QString::fromStdString(proposed));
        Window.accept();
    }));
    EXPECT_EQ(title, "Uložit protokol [Dílna]");
    EXPECT_EQ(proposed, "Dílna č. 2");
    EXPECT_TRUE(Shows(texts, "&Uložit"));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(box.Texts.size(), 1u);
    EXPECT_EQ(box.Texts[0].rfind("Název souboru"_cp1250, 0), 0u);
    // The accepted name lands in the documents folder with the default extension added.
    EXPECT_EQ(save.FileName(), Documents.Path + "/Dílna č. 2.rtf");
}

// The file dialog opens wide enough to read a file's name, size, kind and time of change, each whole in
// its column, and gives the size and the time in Czech form although the machine's locale is C.
TEST_F(RealDialogsTest, FileDialogShowsSizesAndTimesInCzechInColumnsThatCanBeRead)
{
    const std::string file = Documents.Path + "/Protokol požárního úseku.rtf";
    // 1536 bytes is 1.5 × 1024, expected as "1,5 kB"; the three-byte file is expected as "3
    // bajty".
    std::ofstream(file) << std::string(1536, 'x');
    std::ofstream(Documents.Path + "/Malý.rtf") << "abc";
    // A fixed time of change on both files makes the expected time text independent of when the
    // test runs.
    const QDateTime changed(QDate(2026, 2, 1), QTime(13, 5));
    for (const std::string& name : {file, Documents.Path + "/Malý.rtf"}) {
        QFile touched(QString::fromStdString(name));
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    TOpenDialog open(nullptr);
    open.SetFilter("Protokol|*.rtf");
    // Each file's row as the detail view shows it, and whether every text fits its column.
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> cut;
    QSize size;
    EXPECT_FALSE(ExecuteShown(open, [&](QDialog& Window) {
        auto* view = Window.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The rows fill in after the window shows, so events are pumped until both files are
        // listed, then once more before measuring.
        ASSERT_TRUE(ProcessUntil([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        Application->ProcessMessages();
        size = Window.size();
        for (int row = 0; row < 2; ++row) {
            std::vector<std::string> texts;
            for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                const QString text = index.data().toString();
                texts.push_back(text.toStdString());
                const QRect cell = view->visualRect(index);
                // A cell counts as cut if it reaches past the viewport's right edge or is narrower
                // than its text plus the focus frame margin on each side.
                const int needed = view->fontMetrics().horizontalAdvance(text) +
                                   2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
                if (cell.right() > view->viewport()->width() || cell.width() < needed)
                    cut.push_back(text.toStdString());
            }
            // Rows are keyed by their first column, the file name.
            rows[texts.front()] = texts;
        }
        Window.grab().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/open-dialog-columns.png"));
        Window.reject();
    }));
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> protocol = rows["Protokol požárního úseku.rtf"];
    const std::vector<std::string> small = rows["Malý.rtf"];
    // The four columns are name, size, kind and time of change.
    ASSERT_EQ(protocol.size(), 4u);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(protocol[1], "1,5 kB");
    EXPECT_EQ(small[1], "3 bajty");
    EXPECT_EQ(protocol[2], "Soubor RTF");
    EXPECT_EQ(protocol[3], "1.2.2026 13:05");
    // Collecting the cut texts makes a failure name them.
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_GE(size.width(), 800);
}

// The font dialog shows the font it is given chosen, also a classic name the program maps onto an
// installed family, and lists each family once; what the person picks comes back under its listed name.
TEST_F(RealDialogsTest, FontDialogPreselectsTheFontAndListsEachFamilyOnce)
{
    TFontDialog dialog(nullptr);
    dialog.Font()->SetName("Arial");
    dialog.Font()->SetSize(14);
    dialog.Font()->SetStyle(TFontStyles{fsBold});
    dialog.Font()->SetColor(clRed);
    std::vector<std::string> families;
    std::vector<std::string> chosen;
    EXPECT_TRUE(ExecuteShown(dialog, [&](QDialog& Window) {
        // The family, cut and size lists, left to right.
        std::vector<QListView*> lists;
        // Only visible list views count; sorting them by screen x puts the family list first, the
        // style list second and the size list third.
        for (QListView* list : Window.findChildren<QListView*>())
            if (list->isVisible())
                lists.push_back(list);
        std::sort(lists.begin(), lists.end(), [](QListView* A, QListView* B) {
            return A->mapToGlobal(QPoint()).x() < B->mapToGlobal(QPoint()).x();
        });
        ASSERT_EQ(lists.size(), 3u);
        for (int row = 0; row < lists[0]->model()->rowCount(); ++row)
            families.push_back(lists[0]->model()->index(row, 0).data().toString().toStdString());
        for (QListView* list : lists)
            chosen.push_back(list->currentIndex().data().toString().toStdString());
        Window.grab().save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/font-dialog.png"));
        // The person picks another family with the mouse and confirms.
        const QModelIndex serif = lists[0]
                                      ->model()
                                      ->match(lists[0]->model()->index(0, 0), Qt::DisplayRole,
                                              QStringLiteral("Liberation Serif"), 1, Qt::MatchExactly)
                                      .value(0);
        ASSERT_TRUE(serif.isValid());
        // The row is scrolled into view so its rectangle is on screen before its centre is
        // clicked.
        lists[0]->scrollTo(serif);
        Click(lists[0]->viewport(), lists[0]->visualRect(serif).center());
        Window.accept();
    }));
    // Arial is selected by name, bold appears as its Czech style name, and the size is 14.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Arial", "Tučné", "14"}));
    std::set<std::string> distinct;
    for (const std::string& family : families) {
        // No family carries a bracketed suffix, and none appears twice even ignoring case.
        EXPECT_EQ(family.find('['), std::string::npos) << family;
        EXPECT_TRUE(distinct.insert(QString::fromStdString(family).toLower().toStdString()).second) << family;
    }
    // Only the family changes; size, style and colour stay as given.
    EXPECT_EQ(dialog.Font()->Name(), "Liberation Serif");
    EXPECT_EQ(dialog.Font()->Size(), 14);
    EXPECT_EQ(dialog.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(dialog.Font()->Color(), clRed);
}

TEST_F(RealDialogsTest, PrintDialogSpeaksCzechAndProposesTheFileToPrintTo)
{
    TPrintDialog dialog(nullptr);
    dialog.SetOptions({poPrintToFile});
    // The file name is relative and made from Czech text.
    dialog.SetPrintFileName(FileNameFromText("Dílna.pdf"_cp1250));
    std::vector<std::string> texts;
    std::string file;
    std::string title;
    EXPECT_FALSE(ExecuteShown(dialog, [&](QDialog& Window) {
        texts = Texts(Window);
        title = Window.windowTitle().toStdString();
        // If the field is missing, file stays empty and the check below fails.
        if (auto* field = Window.findChild<QLineEdit*>(QStringLiteral("filename")))
            file = field->text().toStdString();
        Window.reject();
    }));
    EXPECT_EQ(title, "Tisk");
    // The proposed file is placed in the documents folder.
    EXPECT_EQ(file, Documents.Path + "/Dílna.pdf");
    EXPECT_TRUE(Shows(texts, "&Tisk")) << "no Czech print button";
    for (const char* english : {"Print", "&Print", "Cancel", "&Options >>", "Options"})
        EXPECT_FALSE(Shows(texts, english)) << english;
}

} // namespace
