// Saving while a cell is edited in place: the cell's items are in its editor then, and every writer
// (DVF hex and binary, RTF, HTML, plain text, the clipboard copy) takes them from there.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/DVClipboardCopy.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "tests/richtext/edit/TableMouseTestSupport.h"

namespace {

class TableEditedCellSave : public TableEditorFixture {
protected:
    // Cell (1, 0) edited, "typed" typed at its end; the editor stays open.
    void TypeIntoCell()
    {
        LoadTable(2, 2);
        ClickCell(1, 0);
        ASSERT_NE(CellEditor(), nullptr);
        CellKey(Qt::Key_End);
        CellType("typed");
        ASSERT_NE(CellEditor(), nullptr);
        ASSERT_EQ(Table->GetCell(1, 0)->ItemCount(), 0);
    }
};

TEST_F(TableEditedCellSave, EveryFormatTakesTheTextTypedIntoTheOpenCell)
{
    TypeIntoCell();
    for (bool Binary : {false, true}) {
        Editor->SetDVFOptions(Binary ? TDVFOptions{dvfoSavePicturesBody, dvfoSaveBinary}
                                     : TDVFOptions{dvfoSavePicturesBody});
        TDocViewEdit Target(Form.get());
        Target.SetStyle(Sheet);
        TMemoryStream Stream(Dvf());
        TColor Color = clNone;
        ASSERT_TRUE(LoadDVF(*Target.EditData(), Stream, Color)) << Binary;
        auto* Read = dynamic_cast<TDVTableItemInfo*>(Target.EditData()->GetItem(1));
        ASSERT_NE(Read, nullptr);
        EXPECT_EQ(Read->GetCell(1, 0)->GetItemText(0), "10typed") << Binary;
        EXPECT_EQ(Read->GetCell(0, 1)->GetItemText(0), "01") << Binary;
    }
    TMemoryStream RTF;
    ASSERT_TRUE(WriteRTFBody(Data(), RTF, clNone, false));
    EXPECT_NE(RTF.Bytes().find("10typed"), std::string::npos);
    TMemoryStream HTML;
    ASSERT_TRUE(WriteHTMLToStream(Data(), HTML, TDVHTMLPage{}));
    EXPECT_NE(HTML.Bytes().find("10typed"), std::string::npos);
    EXPECT_EQ(HTML.Bytes().find("&nbsp;"), std::string::npos);
    EXPECT_NE(Data().GetPlainText("", 80, false, false, false, true).find("10typed"), std::string::npos);
    // The cell is still being edited, with what was typed.
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellText(1, 0), "10typed");
}

// The clipboard's copy of the whole document (DVF, RTF and text) made while the cell is open.
TEST_F(TableEditedCellSave, TheClipboardCopyTakesTheTextTypedIntoTheOpenCell)
{
    TypeIntoCell();
    ASSERT_TRUE(TDVClipboardCopy(Data(), Data()).Copy());
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_NE(Clipboard()->AsText().find("10typed"), std::string::npos);
    EXPECT_NE(Clipboard()->GetAsBytes(RegisterClipboardFormat("Rich Text Format")).find("10typed"),
              std::string::npos);
    TDocViewEdit Target(Form.get());
    Target.SetParent(Form.get());
    Target.SetStyle(Sheet);
    Target.HandleNeeded();
    Target.Format();
    Target.Paste();
    TDVTableItemInfo* Pasted = nullptr;
    for (int32_t i = 0; i < Target.EditData()->ItemCount() && !Pasted; ++i)
        Pasted = dynamic_cast<TDVTableItemInfo*>(Target.EditData()->GetItem(i));
    ASSERT_NE(Pasted, nullptr);
    EXPECT_EQ(Pasted->GetCell(1, 0)->GetItemText(0), "10typed");
}

} // namespace
