// The program used with the keyboard alone, as a person without a mouse would: every step is a key
// pressed into whatever window has the keyboard at that moment, the modal windows included.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/DatabaseList.h"
#include "app/DatabaseManager.h"
#include "app/InputDialog.h"
#include "app/MainForm.h"
#include "app/MessageDialog.h"
#include "controls/ExLabel.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Files.h"
#include "platform/data/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Keys pressed one step at a time from a timer, so that they go on inside the modal loops the
// earlier keys opened. A step waits until the window it is meant for is there.
class TKeyboardScript {
public:
    struct TStep {
        std::string What;
        std::function<bool()> Ready;
        std::function<void()> Keys;
    };

    void Add(std::string What, std::function<bool()> Ready, std::function<void()> Keys)
    {
        FSteps.push_back({std::move(What), std::move(Ready), std::move(Keys)});
    }

    // Runs the steps; false with the step that never became ready (its windows are then closed).
    bool Run(int StepTimeoutMs = 10000)
    {
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [&] { Tick(StepTimeoutMs); });
        FWaiting.start();
        timer.start();
        ProcessUntil([&] { return FNext == FSteps.size() || !FStuck.empty(); }, 120000);
        timer.stop();
        return FStuck.empty() && FNext == FSteps.size();
    }

    const std::string& Stuck() const { return FStuck; }

private:
    void Tick(int StepTimeoutMs)
    {
        if (!FStuck.empty()) {
            // Gets out of whatever modal loop the walk was left in.
            for (int32_t i = 0; i < Screen->FormCount(); ++i)
                if (Screen->Forms(i)->FormState().Contains(fsModal))
                    Screen->Forms(i)->SetModalResult(mrCancel);
            return;
        }
        if (FKeysPending)
            return;
        if (FNext == FSteps.size()) {
            // The last keys should have closed every window they opened.
            if (FWaiting.elapsed() > StepTimeoutMs)
                FStuck = "the end of the walk (" + KeyboardState() + ")";
            return;
        }
        TStep& step = FSteps[FNext];
        if (!step.Ready()) {
            if (FWaiting.elapsed() > StepTimeoutMs)
                FStuck = step.What + " (" + KeyboardState() + ")";
            return;
        }
        // A step's keys may open a modal window, whose loop must go on ticking to run the next
        // steps; a timer does not fire again while its own handler runs, so the keys go from a
        // timer of their own.
        ++FNext;
        FKeysPending = true;
        QTimer::singleShot(0, [this, Keys = step.Keys] {
            FKeysPending = false;
            FWaiting.restart();
            Keys();
        });
    }

    // Where the keys went when the walk stopped.
    static std::string KeyboardState()
    {
        const auto name = [](const QWidget* Widget) {
            if (!Widget)
                return std::string("none");
            return std::string(Widget->metaObject()->className()) + " " + Widget->objectName().toStdString();
        };
        return "active form: " + (Screen->ActiveForm() ? Screen->ActiveForm()->Name() : std::string("none")) +
               ", active window: " + name(QApplication::activeWindow()) +
               ", keyboard: " + name(QApplication::focusWidget()) +
               ", open menu: " + name(QApplication::activePopupWidget());
    }

    std::vector<TStep> FSteps;
    size_t FNext = 0;
    bool FKeysPending = false;
    QElapsedTimer FWaiting;
    std::string FStuck;
};

// Types Text (code page 1250) key by key.
void TypeText(const std::string& Text)
{
    for (QChar ch : QString::fromStdU16String(Cp1250ToUnicode(Text))) {
        const int key = ch.isLetterOrNumber() ? ch.toUpper().unicode() : ch.unicode();
        PressKey(ch == QLatin1Char(' ') ? Qt::Key_Space : key,
                 ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
    }
}

template <class TWindow> TWindow* ActiveWindowOf()
{
    return dynamic_cast<TWindow*>(Screen->ActiveForm());
}

// The message box showing Text, ready for keys.
bool MessageShows(const std::string& Text)
{
    auto* box = ActiveWindowOf<TMessageDialog>();
    return box && box->ExLabel1->Caption() == Text && QApplication::focusWidget();
}

bool InputAsks(const std::string& Prompt)
{
    auto* dialog = ActiveWindowOf<TDialogForm>();
    return dialog && dialog->Label1->Caption() == Prompt && dialog->Edit1->Focused();
}

class KeyboardWalkTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        MainForm = Form;
        ShowAndActivate(*Form);
    }
    void TearDown() override
    {
        if (Form->DatabaseOpen) {
            Form->DatabaseSaved = true;
            Form->CloseDatabase();
        }
        delete Form;
        DataFolderTest::TearDown();
    }

    TOpenDialogForm* Manager() const { return ActiveWindowOf<TOpenDialogForm>(); }
    bool MainWindowHasTheKeyboard() const { return Form->Active() && QApplication::focusWidget(); }

    TMainForm* Form = nullptr;
};

TEST_F(KeyboardWalkTest, ADatabaseIsMadeFilledSavedAndLeftWithKeysAlone)
{
    const std::string databaseName = "Sklad Žďár"_cp1250;
    const std::string note = "Kontrola v září"_cp1250;
    TKeyboardScript walk;

    // "Soubor" > "Správce databází" (the only S of the menu).
    walk.Add(
        "main window", [&] { return MainWindowHasTheKeyboard(); },
        [] {
            PressKey(Qt::Key_F10);
            PressKey(Qt::Key_Down);
            PressKey(Qt::Key_S, Qt::NoModifier, "s");
        });
    // "Nový" is the first stop of the tab order after the list.
    walk.Add(
        "the manager", [&] { return Manager() && Manager()->ListView1->Focused(); },
        [&] {
            PressKey(Qt::Key_Tab);
            ASSERT_TRUE(Manager()->Createbutton->Focused());
            PressKey(Qt::Key_Space);
        });
    // The new row is selected: back to the list, F2 renames it.
    walk.Add(
        "the new database's row", [&] { return Manager()->ListView1->Items()->Count() == 1; },
        [&] {
            PressKey(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(Manager()->ListView1->Focused());
            PressKey(Qt::Key_F2);
        });
    walk.Add(
        "the row's editor", [&] { return Manager()->ListView1->IsEditing(); },
        [&] {
            TypeText(databaseName);
            PressKey(Qt::Key_Return);
        });
    // The note: its pop-up menu from the keyboard, "Upravit" by its letter, the text, and Tab away.
    walk.Add(
        "the renamed row",
        [&] {
            return !Manager()->ListView1->IsEditing() &&
                   Manager()->ListView1->Items()->Item(0)->Caption() == databaseName;
        },
        [&] {
            PressKey(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(Manager()->Memo1->Focused());
            PressKey(Qt::Key_F10, Qt::ShiftModifier);
        });
    walk.Add(
        "the note's pop-up menu", [&] { return Manager()->PopupMenu1->PopupWidget()->isVisible(); },
        [] { PressKey(Qt::Key_U, Qt::NoModifier, "u"); });
    walk.Add(
        "the note unlocked", [&] { return !Manager()->Memo1->ReadOnly() && Manager()->Memo1->Focused(); },
        [&] {
            // The caret waits after the note a new database starts with; it is replaced.
            PressKey(Qt::Key_Home, Qt::ShiftModifier);
            TypeText(note);
            PressKey(Qt::Key_Tab);
        });
    // Enter in the list opens the selected database.
    walk.Add(
        "the list again", [&] { return Manager()->ListView1->Focused(); }, [] { PressKey(Qt::Key_Return); });
    // "Nástroje" (the first of two N) > "Přidat Provozovnu" (the first of two P).
    walk.Add(
        "the open database", [&] { return Form->DatabaseOpen && MainWindowHasTheKeyboard(); },
        [] {
            PressKey(Qt::Key_F10);
            PressKey(Qt::Key_N, Qt::NoModifier, "n");
            PressKey(Qt::Key_Return);
            PressKey(Qt::Key_P, Qt::NoModifier, "p");
            PressKey(Qt::Key_Return);
        });
    walk.Add(
        "the establishment's name", [] { return InputAsks("Zapiš název provozovny"_cp1250); },
        [] {
            TypeText("Dílna"_cp1250);
            PressKey(Qt::Key_Return);
        });
    // The section goes below the new establishment: "Přidat Pú/Prostor" is the second P.
    walk.Add(
        "the establishment added",
        [&] { return Form->Table1->RecordCount() == 1 && MainWindowHasTheKeyboard(); },
        [] {
            PressKey(Qt::Key_F10);
            PressKey(Qt::Key_N, Qt::NoModifier, "n");
            PressKey(Qt::Key_Return);
            PressKey(Qt::Key_P, Qt::NoModifier, "p");
            PressKey(Qt::Key_P, Qt::NoModifier, "p");
            PressKey(Qt::Key_Return);
        });
    walk.Add(
        "the section's name", [] { return InputAsks("Zapiš název prostoru nebo požárního úseku"_cp1250); },
        [] { PressKey(Qt::Key_Return); }); // the proposed name
    // "Soubor" > "Uložit databázi" (the first of three U), and the message confirmed.
    walk.Add(
        "the section added", [&] { return Form->Table2->RecordCount() == 1 && MainWindowHasTheKeyboard(); },
        [] {
            PressKey(Qt::Key_F10);
            PressKey(Qt::Key_S, Qt::NoModifier, "s");
            PressKey(Qt::Key_U, Qt::NoModifier, "u");
            PressKey(Qt::Key_Return);
        });
    walk.Add(
        "the saving's message", [] { return MessageShows("Uložení proběhlo úspěšně"_cp1250); },
        [] { PressKey(Qt::Key_Return); });
    // Alt+F4 ends the program; the question's "Ano" is one Tab from "Ne", which has the focus.
    walk.Add(
        "the saved database", [&] { return Form->DatabaseSaved && MainWindowHasTheKeyboard(); },
        [] { PressKey(Qt::Key_F4, Qt::AltModifier); });
    walk.Add(
        "the question", [] { return MessageShows("Přejete si ukončení práce s touto databází?"_cp1250); },
        [] {
            PressKey(Qt::Key_Tab);
            PressKey(Qt::Key_Space);
        });

    ASSERT_TRUE(walk.Run()) << "waited in vain for " << walk.Stuck();
    EXPECT_TRUE(ProcessUntil([&] { return !Form->Visible(); }));
    EXPECT_FALSE(Form->DatabaseOpen);

    // The list keeps the name and the note; the saved tables hold the establishment and the section.
    const std::vector<TDatabaseListEntry> databases = ReadDatabaseList();
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].Name, databaseName);
    EXPECT_EQ(GetDatabaseMemo(databases[0].Number), note);
    ASSERT_TRUE(Form->OpenDatabaseFiles(odGiven, databases[0].Number));
    EXPECT_EQ(Form->Table1->RecordCount(), 1);
    EXPECT_EQ(Form->Table1->FieldByName("NazevProv")->AsString(), "Dílna"_cp1250);
    EXPECT_EQ(Form->Table2->RecordCount(), 1);
    EXPECT_EQ(Form->Table2->FieldByName("NazevPU")->AsString(), "PU1");
}

} // namespace
