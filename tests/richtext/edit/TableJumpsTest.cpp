// Links in table cells are numbered in their host's jump list, in reading order among the host's own
// links, so each reports its own id when clicked or written.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Form.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

constexpr int32_t JumpStyle = 4;

// "first" (a link), a 2 x 2 table whose cells (0, 1) and (1, 0) hold links, "last" (a link).
void AddLinkedDocument(TCustomDVData& Data)
{
    Data.AddTextItem("first", JumpStyle, 0);
    auto Table = std::make_unique<TDVTableItemInfo>(2, 2, &Data);
    Table->ParaNo = 0;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            TDVTableCellData& Cell = *Table->GetCell(r, c);
            Cell.Clear();
            Cell.AddTextItem("cell" + std::to_string(r) + std::to_string(c), r != c ? JumpStyle : 0, 0);
        }
    std::string Text;
    Table->Inserting(&Data, Text, false);
    Data.AddItem("", Table.release());
    Data.AddTextItem("last", JumpStyle, 0);
}

TDVTableItemInfo* TableOf(TCustomDVData& Data)
{
    return dynamic_cast<TDVTableItemInfo*>(Data.GetItem(1));
}

// The middle of the first area with Id, in client pixels.
TPoint AreaPoint(const TCustomDVFormattedData& Data, int32_t Id)
{
    for (const TDVJumpInfo& Jump : Data.Jumps)
        if (Jump.Id == Id)
            return TPoint{Jump.Left + Jump.Width / 2, Jump.Top + Jump.Height / 2};
    ADD_FAILURE() << "no area " << Id;
    return {};
}

class TableJumps : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 500, 400);
        Sheet = new TDVStyle(Form.get());
        View = new TDocView(Form.get());
        View->SetParent(Form.get());
        View->SetBounds(0, 0, 400, 300);
        View->SetStyle(Sheet);
        View->OnJump = [this](TObject*, int32_t Id) { Jumped.push_back(Id); };
        AddLinkedDocument(*View->DVData());
        View->SetFirstJumpNo(100);
        View->HandleNeeded();
        View->Format();
    }
    void Click(TPoint P)
    {
        for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPointF Local(P.X, P.Y);
            QMouseEvent Event(Type, Local, View->Widget()->mapToGlobal(Local), Qt::LeftButton,
                              Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(View->Widget(), &Event);
        }
    }

    TFixedMetricsScope Fixed;
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocView* View = nullptr;
    std::vector<int32_t> Jumped;
};

TEST_F(TableJumps, ClickedLinksInCellsReportTheirOwnNumbers)
{
    TCustomDVFormattedData& Data = *View->DVData();
    TDVTableItemInfo* Table = TableOf(Data);
    ASSERT_NE(Table, nullptr);
    // Reading order: the host's first link, the cells row by row, the host's last link.
    EXPECT_EQ(Data.GetItem(0)->JumpID, 0);
    EXPECT_EQ(Table->GetCell(0, 1)->GetItem(0)->JumpID, 1);
    EXPECT_EQ(Table->GetCell(1, 0)->GetItem(0)->JumpID, 2);
    EXPECT_EQ(Data.GetItem(2)->JumpID, 3);
    for (int32_t Id : {1, 2, 3, 0})
        Click(AreaPoint(Data, Id));
    EXPECT_EQ(Jumped, (std::vector<int32_t>{101, 102, 103, 100}));
    // The area of a cell's link lies over the cell's text.
    const TPoint Cell = AreaPoint(Data, 1);
    TDVTableCellData& Linked = *Table->GetCell(0, 1);
    EXPECT_GE(Cell.X, Linked.GetOriginPoint().X);
    EXPECT_LT(Cell.X, Linked.GetOriginPoint().X + Linked.Width);
}

class TableJumpsInEditor : public TableEditorFixture {};

// An editor numbers the links when it enters hyperlink mode; an edited cell's links are numbered
// through its editor.
TEST_F(TableJumpsInEditor, HyperlinkModeNumbersTheCellsLinksAmongTheHosts)
{
    AddLinkedDocument(Data());
    Editor->HandleNeeded();
    Editor->Format();
    Table = TableOf(Data());
    ASSERT_NE(Table, nullptr);
    Data().EnterHyperlinkMode(true);
    std::vector<int32_t> Ids;
    for (const TDVJumpInfo& Jump : Data().Jumps)
        Ids.push_back(Jump.Id);
    EXPECT_EQ(Ids, (std::vector<int32_t>{0, 1, 2, 3}));
    Data().LeaveHyperlinkMode();

    ClickCell(1, 0);
    ASSERT_NE(CellEditor(), nullptr);
    Data().EnterHyperlinkMode(true);
    EXPECT_EQ(CellEditor()->EditData()->FirstJumpNo, 2);
    EXPECT_EQ(Data().GetItem(2)->JumpID, 3);
}

// The focus going into a cell's editor is no reason to leave hyperlink mode; leaving the editor
// for another control is.
TEST_F(TableJumpsInEditor, FocusMovingIntoACellEditorKeepsTheHostsHyperlinkMode)
{
    AddLinkedDocument(Data());
    Editor->HandleNeeded();
    Editor->Format();
    Table = TableOf(Data());
    ASSERT_NE(Table, nullptr);
    Form->Show();
    for (int i = 0; i < 200 && !Form->Active(); ++i)
        Process();
    Editor->SetFocus();
    ASSERT_TRUE(Editor->Focused());
    Data().EnterHyperlinkMode(true);
    ClickCell(0, 0);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_TRUE(CellEditor()->Focused());
    EXPECT_TRUE(Data().HyperlinkMode());
}

} // namespace
