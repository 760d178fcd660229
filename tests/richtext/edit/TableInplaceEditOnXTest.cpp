// The in-place cell editor under clicks that come through a real X server (sent with xdotool): the
// first click of a double click lands on the host and opens the editor, the second on the editor's
// own window. ctest runs these under Xvfb (run_on_x_server.sh); in the offscreen runs they skip.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

class TableInplaceEditOnXServer : public TableEditorFixture {
protected:
    void SetUp() override
    {
        if (const std::string Why = WhyNoXServerToTypeOn(); !Why.empty())
            GTEST_SKIP() << Why;
        TableEditorFixture::SetUp();
        LoadTable(1, 2);
        ShowAndActivate(*Form);
        ASSERT_TRUE(ProcessUntil([&] { return Form->Active(); }));
    }
    // Count clicks DelayMs apart on cell (0, 1)'s text "01", then the events they bring.
    void ClickCellText(int Count, int DelayMs)
    {
        const TPoint Middle = CellPoint(0, 1);
        const TPoint OnText{TableOrigin().X + Table->GetCell(0, 1)->Left + Table->CellPadding + 5, Middle.Y};
        const TPoint P = Editor->ClientToScreen(OnText);
        ASSERT_TRUE(ClickOnXServer(P.X, P.Y, Count, DelayMs));
        ASSERT_TRUE(ProcessUntil([&] { return CellEditor() != nullptr; }, 3000)) << "no cell editor opened";
        QElapsedTimer Settle;
        Settle.start();
        while (Settle.elapsed() < 300)
            Application->ProcessMessages();
    }
    std::string SelectedInCell() const { return CellEditor()->EditData()->GetSelText(false); }
};

// The desktop's double-click time holds for the second click, which lands on the cell editor the
// first click opened: late in that time, it still completes the double click.
TEST_F(TableInplaceEditOnXServer, ASecondClickLateInTheDoubleClickTimeSelectsTheWordUnderIt)
{
    QStyleHints* Hints = QGuiApplication::styleHints();
    const int Saved = Hints->mouseDoubleClickInterval();
    Hints->setMouseDoubleClickInterval(700);
    ASSERT_EQ(GetDoubleClickTime(), 700u);
    ClickCellText(2, 500);
    Hints->setMouseDoubleClickInterval(Saved);
    EXPECT_EQ(Edited(), (std::pair{0, 1}));
    EXPECT_EQ(SelectedInCell(), "01");
}

TEST_F(TableInplaceEditOnXServer, AQuickDoubleClickSelectsTheWordUnderIt)
{
    ClickCellText(2, 80);
    EXPECT_EQ(Edited(), (std::pair{0, 1}));
    EXPECT_EQ(SelectedInCell(), "01");
}

// Two clicks further apart than the double-click time only place the caret, however late the
// program handles them.
TEST_F(TableInplaceEditOnXServer, TwoSlowClicksOnACellSelectNothing)
{
    ClickCellText(2, static_cast<int>(GetDoubleClickTime()) + 300);
    EXPECT_EQ(Edited(), (std::pair{0, 1}));
    EXPECT_EQ(SelectedInCell(), "");
}

} // namespace
