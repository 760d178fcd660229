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

// The program's double-click time holds for the second click, which Qt alone would not make a
// double click when it comes later than Qt's own interval.
TEST_F(TableInplaceEditOnXServer, ASecondClickWithinTheDoubleClickTimeSelectsTheWordUnderIt)
{
    const int Limit = static_cast<int>(GetDoubleClickTime());
    const int QtLimit = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ASSERT_LT(QtLimit + 60, Limit) << "no time between Qt's double-click interval and the program's";
    ClickCellText(2, (QtLimit + Limit) / 2);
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
