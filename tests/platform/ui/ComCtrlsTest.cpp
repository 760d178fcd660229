/*
 * Tests TPageControl with its TTabSheet pages, and TStatusBar. The fixture builds a form with a
 * page control of three sheets tagged 0, 10 and 20. It logs OnChanging with the index still active
 * and OnChange with the new index, and AllowChange decides whether a change is allowed. The tests
 * turn pages by program calls, by clicks on the Qt tab bar and by Ctrl+Tab. They check that only
 * the user's changes fire the events, and how hidden tabs affect indexes, layout and navigation.
 */
#include "platform/ui/ComCtrls.h"

#include <gtest/gtest.h>

#include <QTabBar>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A page control with three pages, as the wizard and the main window have them.
class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(50, 50, 400, 300);
        Pages = new TPageControl(Form.get());
        Pages->SetParent(Form.get());
        Pages->SetBounds(10, 10, 360, 240);
        for (const char* caption : {"Strom", "Seznam", "Obecné plyny"_cp1250}) {
            // The form owns the sheets; SetPageControl is what puts each one into the page
            // control.
            auto* sheet = new TTabSheet(Form.get());
            sheet->SetPageControl(Pages);
            sheet->SetCaption(caption);
            // Tags 0, 10 and 20 show which sheet is active without comparing pointers.
            sheet->SetTag(static_cast<int32_t>(Sheets.size()) * 10);
            Sheets.push_back(sheet);
        }
        Pages->OnChange = [this](TObject*) {
            Log.push_back("change " + std::to_string(Pages->ActivePageIndex()));
        };
        Pages->OnChanging = [this](TObject*, bool& Allow) {
            Log.push_back("changing " + std::to_string(Pages->ActivePageIndex()));
            // AllowChange is read on every ask, so a test can refuse changes from one point on.
            Allow = AllowChange;
        };
    }
    // Destroys the form and every control on it before the next test builds its own.
    void TearDown() override { Form.reset(); }

    QTabBar* TabBar() const { return Pages->Widget()->findChild<QTabBar*>(); }
    void ClickTab(int Index)
    {
        QTabBar* bar = TabBar();
        // Clicks the middle of the tab's rectangle, as a user would.
        Click(bar, bar->tabRect(Index).center());
    }

    std::unique_ptr<TForm> Form;
    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;
    std::vector<std::string> Log;
    bool AllowChange = true;
};

TEST_F(PageControlTest, TheFirstPageShowsAndTheProgramSwitchesPagesWithoutEvents)
{
    EXPECT_EQ(Pages->PageCount(), 3);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    Form->Show();
    QTabBar* bar = TabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(2), QString::fromUtf8("Obecné plyny"));
    EXPECT_TRUE(Sheets[0]->Visible());
    EXPECT_FALSE(Sheets[1]->Visible());

    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_EQ(Pages->ActivePage()->Tag(), 20);
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_TRUE(Sheets[2]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    Pages->SetActivePage(Sheets[1]);
    EXPECT_EQ(Pages->ActivePageIndex(), 1);
    // No log entries: changes made by the program fire neither OnChanging nor OnChange.
    EXPECT_TRUE(Log.empty());

    // A page that belongs elsewhere is not taken.
    auto* stranger = new TTabSheet(Form.get());
    Pages->SetActivePage(stranger);
    EXPECT_EQ(Pages->ActivePageIndex(), 1);
    // An index out of range leaves no page active, while Pages(3) throws EListError.
    Pages->SetActivePageIndex(7);
    EXPECT_EQ(Pages->ActivePage(), nullptr);
    EXPECT_THROW(Pages->Pages(3), EListError);
}

TEST_F(PageControlTest, TheUsersTabAsksChangingThenShowsThePageAndReportsTheChange)
{
    ShowAndActivate(*Form);
    ClickTab(1);
    // The user's click logs the old index on changing and the new one on change, in that order.
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "change 1"}));
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_TRUE(Sheets[1]->Visible());

    // A refused change keeps the page and puts the tab back.
    Log.clear();
    AllowChange = false;
    ClickTab(2);
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 1"}));
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    // The refused change also moves the tab bar back to the active page's tab.
    EXPECT_EQ(TabBar()->currentIndex(), 1);
}

TEST_F(PageControlTest, WithEveryTabHiddenThePagesChangeByProgramOnly)
{
    for (TTabSheet* sheet : Sheets)
        sheet->SetTabVisible(false);
    ShowAndActivate(*Form);
    EXPECT_FALSE(TabBar()->isVisible());
    EXPECT_EQ(Sheets[0]->TabIndex(), -1);
    // With no visible tab, both the sheet's and the control's tab index are -1.
    EXPECT_EQ(Pages->TabIndex(), -1);
    // Without a tab row the page takes the display area up to the frame.
    EXPECT_LE(Sheets[0]->Top(), 4);
    EXPECT_GT(Sheets[0]->Height(), Pages->Height() - 10);

    // Ctrl+Tab finds no page with a tab to go to.
    Pages->SetFocus();
    ProcessUntil([&] { return Pages->Focused(); });
    TypeKey(Qt::Key_Tab, Qt::ControlModifier);
    // Neither the key nor SelectNextPage finds a page with a visible tab, so sheet 0 stays and
    // nothing is logged.
    Pages->SelectNextPage(true);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    EXPECT_TRUE(Log.empty());

    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_TRUE(Sheets[2]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    EXPECT_TRUE(Log.empty());

    // Shown again, the tabs turn the pages for the user.
    for (TTabSheet* sheet : Sheets)
        sheet->SetTabVisible(true);
    EXPECT_TRUE(TabBar()->isVisible());
    EXPECT_GT(Sheets[2]->Top(), 10);
    EXPECT_EQ(TabBar()->currentIndex(), 2);
    TypeKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    EXPECT_EQ(Sheets[0]->Top(), Sheets[2]->Top());
    // Ctrl+Tab from the last page wraps to the first, and it counts as a user change, so both
    // events are logged.
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 2", "change 0"}));
}

TEST_F(PageControlTest, OneHiddenTabIsSkippedAndTheTabIndexesCountOnlyVisibleTabs)
{
    Sheets[1]->SetTabVisible(false);
    Form->Show();
    // The tab index counts only visible tabs (1), while the page index counts every page (2).
    EXPECT_EQ(Sheets[2]->TabIndex(), 1);
    EXPECT_EQ(Sheets[2]->PageIndex(), 2);
    Pages->SelectNextPage(true);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    // With the visibility check off, FindNextPage returns sheet 1 even though its tab is hidden.
    EXPECT_EQ(Pages->FindNextPage(Sheets[0], true, false), Sheets[1]);

    // Moving a page moves its tab.
    Sheets[2]->SetPageIndex(0);
    EXPECT_EQ(Pages->Pages(0), Sheets[2]);
    EXPECT_EQ(TabBar()->tabText(0), QString::fromUtf8("Obecné plyny"));

    // The active page freed: the next one shows.
    delete Sheets[2];
    EXPECT_EQ(Pages->PageCount(), 2);
    EXPECT_NE(Pages->ActivePage(), nullptr);
    EXPECT_TRUE(Pages->ActivePage()->Visible());
}

TEST(StatusBar, PanelsLieSideBySideAndTheLastReachesTheEdge)
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 300, 200);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    // A new status bar aligns to the bottom of its parent.
    EXPECT_EQ(bar->Align(), alBottom);
    TStatusPanel* first = bar->Panels()->Add();
    first->SetWidth(80);
    first->SetText("Provozovna");
    TStatusPanel* second = bar->Panels()->Add();
    second->SetWidth(60);
    form.Show();
    EXPECT_EQ(bar->Width(), form.ClientWidth());
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(0).Right, 80);
    EXPECT_EQ(bar->PanelRect(1).Left, 80);
    // The last panel stretches to the bar's right edge despite its width of 60. A panel index past
    // the end gives an empty rectangle.
    EXPECT_EQ(bar->PanelRect(1).Right, bar->Width());
    EXPECT_EQ(bar->PanelRect(2), TRect{});

    std::vector<std::string> drawn;
    second->SetStyle(psOwnerDraw);
    bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel* Panel, const TRect&) {
        drawn.push_back(Panel->Text());
    };
    second->SetText("vlastní"_cp1250);
    // The grab forces a paint. Only the owner-drawn panel reaches OnDrawPanel, and the first panel
    // keeps its own text.
    bar->Widget()->grab();
    EXPECT_EQ(drawn, std::vector<std::string>{"vlastní"_cp1250});
    EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Provozovna");
}

} // namespace
