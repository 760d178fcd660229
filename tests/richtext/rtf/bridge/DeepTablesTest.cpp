// Tables nested as deep as tables may, read from RTF into an editor: the document saves in hex and
// binary DVF, reads back, copies and pastes, and undoes a grid change. Its DVF grows with the depth
// (one table more is a few hundred bytes more), never doubling with every level.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Stream.h"
#include "platform/ui/Clipboard.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "tests/richtext/edit/DocViewEditTestSupport.h"

namespace {

// A table with one cell per level, each cell holding the next table; the deepest cell says "deep".
std::string NestedTablesRTF(int32_t Depth)
{
    std::string Cells = "\\pard\\intbl\\itap" + std::to_string(Depth) + " deep";
    for (int32_t Level = Depth; Level >= 1; --Level) {
        if (Level < Depth)
            Cells += "\\pard\\intbl\\itap" + std::to_string(Level);
        Cells += Level > 1 ? "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}" : "\\cell\\row";
    }
    return "{\\rtf1\\ansi \\trowd\\cellx1000" + Cells + "\\pard end\\par}";
}

// The first table of a document.
TDVTableItemInfo* FirstTable(TCustomDVData& Data)
{
    for (int32_t ItemNo = 0; ItemNo < Data.ItemCount(); ++ItemNo)
        if (auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(ItemNo)))
            return Table;
    return nullptr;
}

// How deep the first tables nest, one in the first cell of the other, and the text of the deepest
// cell.
int32_t NestingDepth(TCustomDVData& Data, std::string& DeepestText)
{
    int32_t Depth = 0;
    TCustomDVData* Current = &Data;
    while (TDVTableItemInfo* Table = FirstTable(*Current)) {
        ++Depth;
        Current = Table->GetCell(0, 0);
    }
    DeepestText = Current->ItemCount() > 0 ? Current->GetItemText(0) : std::string();
    return Depth;
}

class DeepTables : public DocViewEditFixture {
protected:
    void SetUp() override
    {
        DocViewEditFixture::SetUp();
        RegisterRTFReaderBridge();
        Sheet->LoadDefaultTextStyles();
        Sheet->LoadDefaultParaStyles();
        Editor->HandleNeeded();
    }

    // The RTF pasted into the emptied editor; the depth it reached.
    int32_t PasteRTF(int32_t Depth)
    {
        Data().Clear();
        Editor->Format();
        Clipboard()->SetAsBytes(RegisterClipboardFormat("Rich Text Format"), NestedTablesRTF(Depth));
        Editor->Paste();
        std::string Deepest;
        const int32_t Reached = NestingDepth(Data(), Deepest);
        EXPECT_EQ(Deepest, "deep");
        return Reached;
    }

    std::string Save(bool Binary)
    {
        Editor->SetDVFOptions(Binary ? TDVFOptions{dvfoSavePicturesBody, dvfoSaveBinary}
                                     : TDVFOptions{dvfoSavePicturesBody});
        return Dvf();
    }
};

TEST_F(DeepTables, SixtyFourLevelsSaveReadCopyAndUndoInLinearSize)
{
    ASSERT_EQ(PasteRTF(32), 32);
    const std::string Hex32 = Save(false);
    const std::string Binary32 = Save(true);
    ASSERT_EQ(PasteRTF(MaxTableNesting), MaxTableNesting);
    for (bool Binary : {false, true}) {
        SCOPED_TRACE(Binary ? "binary" : "hex");
        const std::string Saved = Save(Binary);
        // Twice the depth, about twice the size; hex text is at most twice the binary form.
        const std::string& Half = Binary ? Binary32 : Hex32;
        EXPECT_LT(Saved.size(), Half.size() * 5 / 2);
        if (!Binary) {
            EXPECT_LT(Saved.size(), Save(true).size() * 5 / 2);
            Save(false);
        }

        TDocViewEdit Target(Form.get());
        Target.SetStyle(Sheet);
        Target.SetDVFOptions(Editor->DVFOptions());
        TMemoryStream Stream(Saved);
        TColor Color = clNone;
        ASSERT_TRUE(LoadDVF(*Target.EditData(), Stream, Color));
        std::string Deepest;
        EXPECT_EQ(NestingDepth(*Target.EditData(), Deepest), MaxTableNesting);
        EXPECT_EQ(Deepest, "deep");
        EXPECT_EQ(DVFBytes(*Target.EditData()), Saved);

        // The clipboard's copy holds the same DVF after its byte count, and pastes as deep.
        Editor->SelectAll();
        Editor->CopyDefault();
        const std::string Block = Clipboard()->GetAsBytes(RegisterClipboardFormat("DocView Format"));
        EXPECT_LT(Block.size(), Saved.size() + 1024);
        Data().Clear();
        Editor->Format();
        Editor->Paste();
        EXPECT_EQ(NestingDepth(Data(), Deepest), MaxTableNesting);
        EXPECT_EQ(Dvf(), Saved);

        // A row inserted into the outermost table goes away again with Undo.
        TDVTableItemInfo* Outer = FirstTable(Data());
        ASSERT_NE(Outer, nullptr);
        Outer->InsertRows(0, 1, -1);
        EXPECT_EQ(Outer->RowCount(), 2);
        EXPECT_LT(Dvf().size(), Saved.size() + 1024);
        Editor->Undo();
        EXPECT_EQ(Dvf(), Saved);
    }
}

} // namespace
