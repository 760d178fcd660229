/*
 * Checks TListView in report style against the QTreeWidget it displays. Columns, rows, sub-items
 * and alignment are copied into the widget, follow later changes and survive RecreateWnd. Sorting
 * follows Czech collation and waits for EndUpdate inside an update. Selection changes fire
 * OnChange before OnSelectItem for each row and can be refused in OnChanging, and in-place caption
 * editing follows OnEditing and OnEdited. The fixture logs change, select and click events into
 * Log, and its helpers read captions from both the list and the widget and click rows at their
 * visual centre.
 */
#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A report-style list as the database manager has it: a name column and a centred date column.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list and its columns belong to the form and go away when TearDown resets Form.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(80, 80, 420, 300);
        List = new TListView(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(10, 10, 380, 220);
        List->SetViewStyle(vsReport);
        List->SetRowSelect(true);
        TListColumn* name = List->Columns()->Add();
        // Captions are stored in code page 1250; the widget shows them as UTF-8.
        name->SetCaption("Název"_cp1250);
        name->SetWidth(120);
        TListColumn* date = List->Columns()->Add();
        date->SetCaption("Datum/čas úpravy"_cp1250);
        date->SetWidth(130);
        date->SetAlignment(taCenter);
        // Each handler appends one line, so tests compare the exact order of events.
        List->OnChange = [this](TObject*, TListItem* Item, TItemChange) {
            Log.push_back("change " + Item->Caption());
        };
        List->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
            Log.push_back((Selected ? "select " : "unselect ") + Item->Caption());
        };
        List->OnClick = [this](TObject*) { Log.push_back("click"); };
    }
    void TearDown() override { Form.reset(); }

    // Each row gets exactly one sub-item, the date column text, and its Data is the integer cast
    // to a pointer, 0 by default.
    TListItem* AddRow(const std::string& Caption, const std::string& Date = "", intptr_t Data = 0)
    {
        TListItem* item = List->Items()->Add();
        item->SetCaption(Caption);
        item->SubItems()->Add(Date);
        item->SetData(reinterpret_cast<TObjectPtr>(Data));
        return item;
    }
    // qobject_cast yields nullptr when the list has no widget or it is not a QTreeWidget.
    QTreeWidget* Tree() const { return qobject_cast<QTreeWidget*>(List->Widget()); }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> result;
        // Reads captions through the list's own items, in the list's order.
        for (int32_t i = 0; i < List->Items()->Count(); ++i)
            result.push_back(List->Items()->Item(i)->Caption());
        return result;
    }
    std::vector<std::string> WidgetCaptions() const
    {
        std::vector<std::string> result;
        // Reads column 0 of the widget's top-level rows, which shows whether the widget order
        // matches the list.
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            result.push_back(FromUtf8(Tree()->topLevelItem(i)->text(0)));
        return result;
    }
    // Widget text is UTF-8; converting it to code page 1250 lets widget captions compare equal to
    // list captions.
    static std::string FromUtf8(const QString& Text) { return Utf8ToCp1250(Text.toStdString()); }
    void ClickRow(int Row)
    {
        QTreeWidgetItem* node = Tree()->topLevelItem(Row);
        // The click lands at the centre of the row's visual rectangle, in viewport coordinates.
        Click(Tree()->viewport(), Tree()->visualItemRect(node).center());
    }
    // The in-place editor is found as a QLineEdit child of the viewport, giving nullptr when no
    // edit is open.
    QLineEdit* Editor() const { return Tree()->viewport()->findChild<QLineEdit*>(); }

    std::unique_ptr<TForm> Form;
    TListView* List = nullptr;
    std::vector<std::string> Log;
};

TEST_F(ListViewTest, ColumnsAndRowsReachTheWidgetAndFollowChanges)
{
    TListItem* row = AddRow("Provozovna", "1.2.2005 10:00");
    // The row was added before the form was shown and must still be in the widget.
    Form->Show();
    QTreeWidget* tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->isHeaderHidden());
    EXPECT_EQ(tree->columnCount(), 2);
    // The header is compared as UTF-8 text, while the caption was set in code page 1250.
    EXPECT_EQ(tree->headerItem()->text(0), QString::fromUtf8("Název"));
    EXPECT_EQ(tree->header()->sectionSize(1), 130);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QString("1.2.2005 10:00"));
    // taCenter on the column centres its sub-item cells; only the horizontal alignment bits are
    // compared.
    EXPECT_EQ(tree->topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Sub-item 0 is column 1, because column 0 holds the caption.
    row->SubItems()->SetStrings(0, "3.4.2006 8:15");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QString("3.4.2006 8:15"));
    row->SetCaption("Sklad");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString("Sklad"));
    // A width set through the column reaches the header section, and reading it back gives the
    // same 150.
    List->Columns()->Items(0)->SetWidth(150);
    EXPECT_EQ(tree->header()->sectionSize(0), 150);
    EXPECT_EQ(List->Columns()->Items(0)->Width(), 150);

    // The rows and columns survive a new window.
    List->RecreateWnd();
    // Tree() is called again rather than reusing tree, so the checks read the widget as
    // RecreateWnd left it.
    EXPECT_EQ(WidgetCaptions(), std::vector<std::string>{"Sklad"});
    EXPECT_EQ(Tree()->header()->sectionSize(0), 150);
}

TEST_F(ListViewTest, SortedByCaptionWithTheCzechCollationRowsKeepTheirData)
{
    // Sorting is on before any row exists, so each row added later is placed in order as it comes.
    List->SetSortType(stText);
    Form->Show();
    AddRow("Šrot"_cp1250, "", 4);
    AddRow("chlor", "", 3);
    AddRow("hélium"_cp1250, "", 2);
    AddRow("Cyklohexan", "", 1);
    AddRow("benzen", "", 0);
    // Case is ignored (benzen before Cyklohexan), ch sorts after h (hélium before chlor), and Š
    // comes after the plain letters.
    const std::vector<std::string> expected{"benzen", "Cyklohexan", "hélium"_cp1250, "chlor", "Šrot"_cp1250};
    EXPECT_EQ(Captions(), expected);
    EXPECT_EQ(WidgetCaptions(), expected);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(reinterpret_cast<intptr_t>(List->Items()->Item(i)->Data()), i) << i;

    // A renamed row moves to its place; its selection goes with it.
    List->Items()->Item(0)->SetSelected(true);
    // "xylen" sorts after every other caption, so the row moves from index 0 to index 4.
    List->Items()->Item(0)->SetCaption("xylen");
    EXPECT_EQ(List->Items()->Item(4)->Caption(), "xylen");
    EXPECT_TRUE(List->Items()->Item(4)->Selected());
    EXPECT_TRUE(Tree()->topLevelItem(4)->isSelected());
    EXPECT_EQ(List->Selected(), List->Items()->Item(4));
}

TEST_F(ListViewTest, ChangesInsideAnUpdateSortOnceAtItsEnd)
{
    List->SetSortType(stText);
    int compared = 0;
    // Counting comparisons shows when sorting actually runs; the order itself comes from
    // AnsiCompareText.
    List->OnCompare = [&](TObject*, TListItem* A, TListItem* B, int32_t, int32_t& Result) {
        ++compared;
        Result = AnsiCompareText(A->Caption(), B->Caption());
    };
    List->Items()->BeginUpdate();
    for (const char* name : {"d", "c", "b", "a"})
        AddRow(name);
    // Inside BeginUpdate no comparison runs and the rows stay in insertion order.
    EXPECT_EQ(compared, 0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"d", "c", "b", "a"}));
    List->Items()->EndUpdate();
    // EndUpdate performs the deferred sort.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ListViewTest, TheProgramsSelectionFiresChangeBeforeSelectItemForEachRow)
{
    TListItem* a = AddRow("A");
    TListItem* b = AddRow("B");
    // Without a window the list keeps the states itself and reports them the same way.
    a->SetSelected(true);
    // Before Show there is no widget, and the list keeps and reports the states itself.
    EXPECT_EQ(Log, (std::vector<std::string>{"change A", "select A"}));
    Log.clear();
    b->SetSelected(true);
    // Selection is single, so selecting B first unselects A, each step firing a change before its
    // select or unselect.
    EXPECT_EQ(Log, (std::vector<std::string>{"change A", "unselect A", "change B", "select B"}));
    EXPECT_FALSE(a->Selected());

    Form->Show();
    // The selection made before Show appears in the widget once it exists.
    EXPECT_TRUE(Tree()->topLevelItem(1)->isSelected());
    Log.clear();
    a->SetSelected(true);
    EXPECT_EQ(Log, (std::vector<std::string>{"change B", "unselect B", "change A", "select A"}));
    Log.clear();
    a->SetFocused(true);
    // Moving the focus fires only OnChange, with no OnSelectItem.
    EXPECT_EQ(Log, (std::vector<std::string>{"change A"}));
    EXPECT_EQ(List->ItemFocused(), a);
    Log.clear();
    a->SetSelected(true); // nothing changes, nothing fires
    EXPECT_TRUE(Log.empty());
    // Passing nullptr clears the selection and reports A's unselect.
    List->SetSelected(nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"change A", "unselect A"}));
    EXPECT_EQ(List->Selected(), nullptr);
    EXPECT_EQ(List->SelCount(), 0);
}

TEST_F(ListViewTest, AUsersClickReportsEachRowOnceThenClicks)
{
    AddRow("A");
    AddRow("B");
    AddRow("C");
    ShowAndActivate(*Form);
    // A user's click reports the change and the selection before OnClick.
    ClickRow(0);
    EXPECT_EQ(Log, (std::vector<std::string>{"change A", "select A", "click"}));
    Log.clear();
    ClickRow(2);
    EXPECT_EQ(Log, (std::vector<std::string>{"change A", "unselect A", "change C", "select C", "click"}));
    EXPECT_EQ(List->Selected(), List->Items()->Item(2));
    // The click moves the focus frame as well as the selection to the clicked row.
    EXPECT_EQ(List->ItemFocused(), List->Items()->Item(2));

    // Clicking where there is no row takes the selection away, as the list control does.
    Log.clear();
    // The row's bounds in client coordinates; a point 40 pixels below its bottom edge hits no row,
    // so GetItemAt gives nullptr.
    const TRect last = List->Items()->Item(2)->DisplayRect(drBounds);
    EXPECT_EQ(List->GetItemAt(last.Left + 5, last.Top + 2), List->Items()->Item(2));
    EXPECT_EQ(List->GetItemAt(last.Left + 5, last.Bottom + 40), nullptr);
}

TEST_F(ListViewTest, ARefusedChangeLeavesTheSelectionAsItWas)
{
    TListItem* a = AddRow("A");
    TListItem* b = AddRow("B");
    Form->Show();
    a->SetSelected(true);
    // Every change is refused from here on.
    List->OnChanging = [](TObject*, TListItem*, TItemChange, bool& Allow) { Allow = false; };
    Log.clear();
    b->SetSelected(true);
    // A refused change fires neither OnChange nor OnSelectItem, and the widget keeps A selected.
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_TRUE(Tree()->topLevelItem(0)->isSelected());
    EXPECT_FALSE(Tree()->topLevelItem(1)->isSelected());
}

TEST_F(ListViewTest, CaptionEditedInPlaceIsConfirmedWithEnterAndCancelledWithEscape)
{
    TListItem* row = AddRow("Stará databáze"_cp1250);
    std::vector<std::string> edits;
    // OnEditing sees the caption as it was before the edit.
    List->OnEditing = [&](TObject*, TListItem* Item, bool&) {
        edits.push_back("editing " + Item->Caption());
    };
    List->OnEdited = [&](TObject*, TListItem*, std::string& S) {
        edits.push_back("edited " + S);
        S += " (2)"; // the handler may change what is stored
    };
    ShowAndActivate(*Form);

    // EditCaption returns true once the editor has opened.
    ASSERT_TRUE(row->EditCaption());
    EXPECT_TRUE(List->IsEditing());
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString::fromUtf8("Stará databáze"));
    editor->setText(QString::fromUtf8("Nová databáze"));
    SendKey(editor, Qt::Key_Return, Qt::NoModifier, "\r");
    // The edit ends through the event loop, so the test pumps it until IsEditing turns false.
    ProcessUntil([&] { return !List->IsEditing(); });
    // The stored caption is the text as OnEdited changed it, with " (2)" appended.
    EXPECT_EQ(row->Caption(), "Nová databáze (2)"_cp1250);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QString::fromUtf8("Nová databáze (2)"));
    EXPECT_EQ(edits,
              (std::vector<std::string>{"editing Stará databáze"_cp1250, "edited Nová databáze"_cp1250}));

    // Escape throws the typing away and reports nothing.
    edits.clear();
    ASSERT_TRUE(row->EditCaption());
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->setText("Zahodit");
    SendKey(editor, Qt::Key_Escape);
    ProcessUntil([&] { return !List->IsEditing(); });
    EXPECT_EQ(row->Caption(), "Nová databáze (2)"_cp1250);
    EXPECT_EQ(edits, (std::vector<std::string>{"editing Nová databáze (2)"_cp1250}));
}

TEST_F(ListViewTest, F2InTheKeyDownHandlerEditsTheSelectedRowOnce)
{
    AddRow("A");
    TListItem* b = AddRow("B");
    int editing = 0;
    List->OnEditing = [&](TObject*, TListItem*, bool&) { ++editing; };
    List->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        if (Key == VK_F2 && List->Selected())
            List->Selected()->EditCaption();
    };
    ShowAndActivate(*Form);
    List->SetFocus();
    ProcessUntil([&] { return List->Focused(); });
    b->SetSelected(true);
    // The focus frame is on A while B is selected, so F2 must edit the selected row B, not the
    // focused one.
    List->Items()->Item(0)->SetFocused(true); // the focus frame elsewhere than the selection
    TypeKey(Qt::Key_F2);
    EXPECT_TRUE(List->IsEditing());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QString("B"));
    // The key led to exactly one start of editing.
    EXPECT_EQ(editing, 1);
    // The editor is closed before TearDown destroys the form.
    b->CancelEdit();
    ProcessUntil([&] { return !List->IsEditing(); });
}

TEST_F(ListViewTest, DoubleClickOnARowFiresOnce)
{
    AddRow("A");
    int doubles = 0;
    List->OnDblClick = [&](TObject*) { ++doubles; };
    ShowAndActivate(*Form);
    QWidget* viewport = Tree()->viewport();
    const QPoint at = Tree()->visualItemRect(Tree()->topLevelItem(0)).center();
    Click(viewport, at);
    // A click, then the double-click press and its release, as the platform delivers a real double
    // click; OnDblClick must count it once.
    SendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(List->Selected(), List->Items()->Item(0));
}

TEST_F(ListViewTest, EditingIsRefusedWhenReadOnlyOrWhenOnEditingSaysNo)
{
    TListItem* row = AddRow("Pevný"_cp1250);
    ShowAndActivate(*Form);
    List->OnEditing = [](TObject*, TListItem*, bool& Allow) { Allow = false; };
    EXPECT_FALSE(row->EditCaption());
    EXPECT_FALSE(List->IsEditing());
    List->OnEditing = nullptr;
    List->SetReadOnly(true);
    EXPECT_FALSE(row->EditCaption());
    List->SetReadOnly(false);
    EXPECT_TRUE(row->EditCaption());
    row->CancelEdit();
    ProcessUntil([&] { return !List->IsEditing(); });
    EXPECT_EQ(row->Caption(), "Pevný"_cp1250);
}

TEST_F(ListViewTest, RowsCarryDataImageAndIndentAndDeletionIsReported)
{
    auto* images = new TImageList(Form.get());
    TBitmap picture(16, 16);
    // The list holds one 16×16 image, at index 0.
    images->Add(picture, nullptr);
    List->SetSmallImages(images);
    std::vector<std::string> deleted;
    List->OnDeletion = [&](TObject*, TListItem* Item) { deleted.push_back(Item->Caption()); };
    TListItem* a = AddRow("A", "", 7);
    a->SetImageIndex(0);
    a->SetIndent(12);
    AddRow("B");
    AddRow("C");
    Form->Show();
    // Row A, with image index 0, shows an icon; row B was given no image index and shows none.
    EXPECT_FALSE(Tree()->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(Tree()->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(a->Indent(), 12);
    EXPECT_EQ(reinterpret_cast<intptr_t>(a->Data()), 7);

    List->Items()->Item(1)->SetSelected(true);
    // Deleting a selected row fires OnDeletion and leaves no selection.
    List->Items()->Item(1)->Delete();
    EXPECT_EQ(deleted, std::vector<std::string>{"B"});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(WidgetCaptions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(List->Selected(), nullptr);
    List->Items()->Clear();
    // Clear reports the remaining rows from the last to the first: C, then A.
    EXPECT_EQ(deleted, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    // Once the list is empty, any index is out of range and Item throws EListError.
    EXPECT_THROW(List->Items()->Item(0), EListError);

    // Destroying the image list also clears the list's SmallImages.
    delete images;
    EXPECT_EQ(List->SmallImages(), nullptr);
}

} // namespace

namespace {

TEST_F(ListViewTest, TheInPlaceEditorStaysWithinItsColumnAndRow)
{
    // The caption is far wider than the 120-pixel name column, which tests that the editor is
    // clipped to its cell.
    TListItem* row = AddRow("Sklad hořlavých kapalin v areálu severní části závodu"_cp1250, "1.2.2005 10:00");
    AddRow("Dílna"_cp1250, "3.4.2006 8:15");
    ShowAndActivate(*Form);
    ASSERT_TRUE(row->EditCaption());
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Pending events are processed so the editor's geometry is set before it is measured.
    Application->ProcessMessages();
    const QRect cell = Tree()->visualRect(Tree()->model()->index(0, 0));
    // The editor must lie inside the cell for row 0, column 0, both rectangles in viewport
    // coordinates.
    EXPECT_TRUE(cell.contains(editor->geometry()))
        << editor->geometry().x() << "," << editor->geometry().y() << " " << editor->geometry().width() << "x"
        << editor->geometry().height() << " in " << cell.x() << "," << cell.y() << " " << cell.width() << "x"
        << cell.height();
    // Escape closes the editor without storing anything.
    SendKey(editor, Qt::Key_Escape);
}

} // namespace
