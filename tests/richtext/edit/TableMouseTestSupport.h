#pragma once

// An editor holding "before", a table and "after", driven by real mouse and key events on the
// fixed-metrics backend; the keys of a cell go to its in-place editor's window.

#include <QCoreApplication>

#include <string>

#include "richtext/edit/DVTableInplaceEdit.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "tests/richtext/edit/DocViewEditTestSupport.h"

class TableEditorFixture : public DocViewEditFixture {
protected:
    // Cell (r, c) holds the text "rc" ("00", "01", ...).
    TDVTableItemInfo* LoadTable(int32_t Rows, int32_t Cols)
    {
        Data().AddTextItem("before", 0, 0);
        auto Owned = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data());
        Owned->ParaNo = 0;
        for (int32_t r = 0; r < Rows; ++r)
            for (int32_t c = 0; c < Cols; ++c) {
                TDVTableCellData* Cell = Owned->GetCell(r, c);
                Cell->Clear();
                Cell->AddTextItem(std::to_string(r) + std::to_string(c), 0, 0);
            }
        std::string Text;
        Owned->Inserting(&Data(), Text, false);
        Table = Owned.get();
        Data().AddItem("", Owned.release());
        Data().AddTextItem("after", 0, 0);
        Editor->HandleNeeded();
        Editor->Format();
        Data().SetCaretAtItem(0, Data().GetOffsBeforeItem(0));
        return Table;
    }

    // The table's top-left corner in client pixels.
    TPoint TableOrigin() const
    {
        int32_t Left = 0, Top = 0;
        EXPECT_TRUE(Data().GetItemClientCoords(1, Left, Top));
        return TPoint{Left, Top};
    }
    // The middle of a cell's text line in client pixels.
    TPoint CellPoint(int32_t Row, int32_t Col) const
    {
        const TDVTableCellData& Cell = *Table->GetCell(Row, Col);
        const TPoint Origin = TableOrigin();
        return TPoint{Origin.X + Cell.Left + Cell.Width / 2, Origin.Y + Cell.Top + Table->CellPadding + 8};
    }
    void ClickCell(int32_t Row, int32_t Col, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        const TPoint P = CellPoint(Row, Col);
        Click(P.X, P.Y, Modifiers);
        Process();
    }
    void Drag(TPoint From, TPoint To, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, From.X, From.Y, Qt::LeftButton, Modifiers);
        Mouse(QEvent::MouseMove, (From.X + To.X) / 2, (From.Y + To.Y) / 2, Qt::LeftButton, Modifiers);
        Mouse(QEvent::MouseMove, To.X, To.Y, Qt::LeftButton, Modifiers);
        Mouse(QEvent::MouseButtonRelease, To.X, To.Y, Qt::NoButton, Modifiers);
        Process();
    }
    void RightClick(TPoint P)
    {
        const QPointF Local(P.X, P.Y);
        QMouseEvent Press(QEvent::MouseButtonPress, Local, Widget()->mapToGlobal(Local), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget(), &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, Local, Widget()->mapToGlobal(Local), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget(), &Release);
        Process();
    }
    // Posted messages (cell moves, replays, releases) run.
    static void Process()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TDVTableInplaceEdit* CellEditor() const { return Table->InplaceEditor(); }
    // A key on the cell editor's window (the host's when no cell is edited).
    void CellKey(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* Target = CellEditor() ? CellEditor()->Widget() : Widget();
        QKeyEvent Press(QEvent::KeyPress, QtKey, Modifiers, Text);
        QCoreApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, QtKey, Modifiers, Text);
        QCoreApplication::sendEvent(Target, &Release);
        Process();
    }
    void CellType(const std::string& Text)
    {
        for (const char Ch : Text)
            CellKey(Qt::Key_A + (Ch - 'a'), Qt::NoModifier, QString(QChar(Ch)));
    }
    std::pair<int32_t, int32_t> Edited() const
    {
        int32_t Row = -1, Col = -1;
        Table->GetEditedCell(Row, Col);
        return {Row, Col};
    }
    // A cell's text, whether its items are in the cell or in its editor.
    std::string CellText(int32_t Row, int32_t Col) const
    {
        const TCustomDVData* Doc = Table->GetCell(Row, Col);
        if (CellEditor() && Edited() == std::pair{Row, Col})
            Doc = CellEditor()->EditData();
        std::string S;
        for (int32_t i = 0; i < Doc->ItemCount(); ++i)
            S += Doc->GetItemText(i);
        return S;
    }

    TDVTableItemInfo* Table = nullptr;
};
