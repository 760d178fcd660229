/*
 * Checks the main window as a person sees it, with a database created before each test. It checks
 * that every captionless tool button carries a picture, that the address page fits whole at the
 * window's least size, and that the name and note fields widen as the window grows. Three tests
 * save grabs of the window, of its "Soubor" menu opened from the keyboard and of two message boxes
 * as PNG files in the build folder. ShowsInk then checks for a picture on a button by counting the
 * colours on its face. The message box tests do their checking inside a dialog hook that is
 * installed before each ShowMessageDialog call and restored after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <set>
#include <string>

#include "app/ButtonGlyphs.h"
#include "app/MainForm.h"
#include "app/MessageDialog.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/data/DBCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormFixture.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// How the main window looks to a person: pictures on its buttons, and pages that fit and grow.
class MainWindowLookTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        // After the fixture's own set-up, creates the database so every test here starts with one
        // open.
        CreateDatabase("Sklad"_cp1250);
    }
};

TEST_F(MainWindowLookTest, EveryButtonWithoutACaptionShowsAPicture)
{
    // Counts the captionless buttons actually checked. The floor at the end stops the test from
    // passing when the loop finds none.
    int checked = 0;
    for (int32_t i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* component = Form->Components(i);
        const TBitmap* glyph = nullptr;
        std::string caption;
        // Only speed buttons and bit buttons have a glyph here, so every other component is
        // skipped.
        if (auto* speed = dynamic_cast<TSpeedButton*>(component)) {
            glyph = speed->Glyph();
            caption = speed->Caption();
        } else if (auto* bit = dynamic_cast<TBitBtn*>(component)) {
            glyph = bit->Glyph();
            caption = bit->Caption();
        } else {
            continue;
        }
        // Buttons with a caption may go without a picture, so only captionless ones are checked.
        if (!caption.empty())
            continue;
        ++checked;
        // ASSERT stops the test on a null glyph, so the Empty call below never dereferences it.
        ASSERT_NE(glyph, nullptr) << component->Name();
        EXPECT_FALSE(glyph->Empty()) << component->Name();
    }
    // The tree's six, the two rename buttons and the three alignments at least.
    EXPECT_GE(checked, 11);
}

TEST_F(MainWindowLookTest, AtItsLeastSizeTheAddressPageShowsWhole)
{
    // Asks for 200 by 150, which is below what the window allows. After the messages are handled
    // the width must have been raised, so the test then looks at the window at its least size.
    Form->SetBounds(0, 0, 200, 150);
    Application->ProcessMessages();
    EXPECT_GT(Form->Width(), 200);
    // The size checks below only mean something for the address page, so it must be the page on
    // show.
    ASSERT_EQ(Form->PageControl1->ActivePage(), Form->TabSheetAdresa);
    EXPECT_GE(Form->TabSheetAdresa->ClientWidth(), AddressPageWidth);
    EXPECT_GE(Form->TabSheetAdresa->ClientHeight(), EstablishmentFieldsHeight + MinimumSectionPanelHeight);
    // Every control of the page and of the section's panel lies within its parent.
    for (TWinControl* parent : std::initializer_list<TWinControl*>{Form->TabSheetAdresa, Form->PUPanel}) {
        for (int32_t i = 0; i < parent->ControlCount(); ++i) {
            const TControl* control = parent->Controls(i);
            // Hidden controls do not matter and aligned ones are sized by their parent, so only
            // freely placed visible controls are checked.
            if (!control->Visible() || control->Align() != alNone)
                continue;
            EXPECT_GE(control->Left(), 0) << control->Name();
            EXPECT_GE(control->Top(), 0) << control->Name();
            EXPECT_LE(control->Left() + control->Width(), parent->ClientWidth()) << control->Name();
            EXPECT_LE(control->Top() + control->Height(), parent->ClientHeight()) << control->Name();
        }
    }
}

TEST_F(MainWindowLookTest, NamesAndNotesGrowWithTheWindow)
{
    // Starts from the least size so that the growth below is measured from a known width.
    Form->SetBounds(0, 0, 200, 150);
    Application->ProcessMessages();
    const int32_t nameWidth = Form->DBEdit_NP->Width();
    const int32_t noteWidth = Form->DBMemo->Width();
    // Grows by 300 across and 100 down from the actual size, which may already be larger than the
    // 200 asked for above.
    Form->SetBounds(0, 0, Form->Width() + 300, Form->Height() + 100);
    Application->ProcessMessages();
    // Each name field takes half of the 300 extra pixels, so a field 120 wide at the least size
    // must be 270 wide after.
    for (TControl* name : std::initializer_list<TControl*>{Form->DBEdit_NP, Form->DBEdit_UL, Form->DBEdit_ME,
                                                           Form->DBEdit1, Form->DBLookupComboBox1})
        EXPECT_EQ(name->Width(), nameWidth + 150) << name->Name();
    // The two notes take the other half, so names and notes share the growth evenly.
    EXPECT_EQ(Form->DBMemo->Width(), noteWidth + 150);
    EXPECT_EQ(Form->DBMemo1->Width(), noteWidth + 150);
    // The rename buttons follow their names, and the notes stay right of them.
    EXPECT_EQ(Form->BitBtn1->Left(), Form->DBEdit_NP->Left() + Form->DBEdit_NP->Width() + 5);
    EXPECT_EQ(Form->BitBtn2->Left(), Form->DBEdit1->Left() + Form->DBEdit1->Width() + 5);
    EXPECT_GT(Form->DBMemo->Left(), Form->BitBtn1->Left() + Form->BitBtn1->Width());
    // The note's right edge stays 8 plus 5 pixels in from the page's client edge.
    EXPECT_EQ(Form->DBMemo->Left() + Form->DBMemo->Width(), Form->TabSheetAdresa->ClientWidth() - 8 - 5);
}

} // namespace

namespace {

// Reference screenshots, kept in the build folder for a person to look at: the main window with a
// database open, a message box. Each button's picture must be ink on the button.
bool ShowsInk(const QImage& Shot, const TControl& Control)
{
    // The shot covers the whole window, so the control's top-left corner is mapped from its parent
    // widget into window coordinates.
    const QPoint at = Control.Parent()->Widget()->mapTo(Control.Parent()->Widget()->window(),
                                                        QPoint(Control.Left(), Control.Top()));
    // Drops a 3-pixel band on each side so that the button's border does not count as ink.
    const QImage face = Shot.copy(at.x() + 3, at.y() + 3, Control.Width() - 6, Control.Height() - 6);
    std::set<QRgb> colours;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            colours.insert(face.pixel(x, y));
    // Three or more distinct colours on the inset face count as a picture drawn on it.
    return colours.size() >= 3;
}

TEST_F(MainWindowLookTest, ReferenceScreenshotOfTheMainWindowWithADatabaseOpen)
{
    // Queues the text for the prompt the insert command asks, so the click adds an item without a
    // person answering.
    Answers->Inputs.push_back("Kotelna");
    Form->InsertProvozClick(Form);
    // A fixed 900 by 680 gives the saved screenshot the same size on every run.
    Form->SetBounds(0, 0, 900, 680);
    Application->ProcessMessages();
    const QImage shot = Form->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/main-window.png"));
    for (TControl* button :
         std::initializer_list<TControl*>{Form->InsertProvoz, Form->AddPU, Form->EditItem, Form->DeleteItem,
                                          Form->adrButton, Form->BitBtn1})
        EXPECT_TRUE(ShowsInk(shot, *button)) << button->Name();
}

TEST_F(MainWindowLookTest, ReferenceScreenshotOfTheMenuOpenedByF10)
{
    ShowAndActivate(*Form);
    // F10 selects the menu bar and Down opens its first menu, the one checked below.
    PressKey(Qt::Key_F10);
    PressKey(Qt::Key_Down);
    QMenu* menu = Form->Soubor1->SubMenu();
    // The menu opens through the event loop, so the test waits for it rather than checking at
    // once.
    ASSERT_TRUE(ProcessUntil([&] { return menu->isVisible(); }));
    const QImage shot = menu->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/main-menu.png"));
    // The first command a person can choose is highlighted; the separators carry no text.
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), QString::fromUtf8("Správce databází"));
    for (const QAction* action : menu->actions())
        if (action->isSeparator())
            EXPECT_TRUE(action->text().isEmpty());
    // One Escape closes the open menu and the other leaves the menu bar, so nothing stays open
    // afterwards.
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
}

TEST(MessageBoxLook, ReferenceScreenshotOfAQuestion)
{
    int shown = 0;
    // The hook runs while the dialog is up, the only time its widgets can be grabbed. The previous
    // hook is kept so it can be restored.
    const TMessageDialogHook previous = SetMessageDialogHook([&](TMessageDialog& Dialog) {
        ++shown;
        // Lets the dialog lay itself out before the grab.
        Application->ProcessMessages();
        const QImage shot = Dialog.Widget()->grab().toImage();
        // An ASSERT inside the lambda only leaves the lambda, not the test.
        ASSERT_FALSE(shot.isNull());
        shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/message-box.png"));
        EXPECT_TRUE(ShowsInk(shot, *Dialog.Image1));
        for (TBitBtn* button : Dialog.Buttons())
            EXPECT_FALSE(button->Glyph()->Empty()) << button->Caption();
    });
    ShowMessageDialog("Databáze \"Sklad\" není uložena přejete si ji uložit?"_cp1250, mkConfirmation,
                      TMsgDlgButtons{mbYes, mbNo, mbCancel});
    // Restored so that later tests show their dialogs through whatever hook was there before.
    SetMessageDialogHook(previous);
    // Exactly one call proves the checks inside the hook ran; with no call they would never run
    // and the test would pass unseen.
    EXPECT_EQ(shown, 1);
}

// The offer of changes kept from an earlier run: several lines, the last as far from the buttons as a
// one-line text is.
TEST(MessageBoxLook, ReferenceScreenshotOfTheRecoveryQuestion)
{
    int shown = 0;
    const TMessageDialogHook previous = SetMessageDialogHook([&](TMessageDialog& Dialog) {
        ++shown;
        Application->ProcessMessages();
        const QImage shot = Dialog.Widget()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(QString::fromUtf8(QVX_TEST_BINARY_DIR "/message-box-recovery.png"));
        const int32_t textBottom = Dialog.ExLabel1->Top() + Dialog.ExLabel1->Height();
        // Requires at least 16 pixels between the last line of text and the button panel.
        EXPECT_GE(Dialog.Panel1->Top() - textBottom, 16);
    });
    // The \r characters break the text into lines, with an empty line before the two choices.
    ShowMessageDialog(
        "Databáze \"Sklad\" má neuložené změny z minulé práce.\rPřejete si v nich pokračovat?\r\r"
        "Ano - pokračovat se změnami\rNe - změny zahodit a otevřít uloženou databázi"_cp1250,
        mkConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, 500, mbYes);
    SetMessageDialogHook(previous);
    EXPECT_EQ(shown, 1);
}

} // namespace
