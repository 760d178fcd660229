// RTF from the clipboard pasted into an editor through the bridge: it goes in at the caret as one undo
// group, and Undo gives the document back byte for byte, also for RTF cut off anywhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/Graphic.h"
#include "platform/ui/Clipboard.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "tests/richtext/edit/DocViewEditTestSupport.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"
#include "tests/richtext/rtf/bridge/DocumentDescription.h"

namespace {

namespace fs = std::filesystem;

class RTFPasteTest : public DocViewEditFixture {
protected:
    void SetUp() override
    {
        DocViewEditFixture::SetUp();
        RegisterRTFReaderBridge();
        Sheet->LoadDefaultTextStyles();
        Sheet->LoadDefaultParaStyles();
        TDVRTFReading* Reading = Editor->GetRTFReadProperties();
        ASSERT_NE(Reading, nullptr);
        Reading->TextStyleMode = dvrsAddIfNeeded;
        Reading->ParaStyleMode = dvrsAddIfNeeded;
    }

    void Paste(const std::string& RTF)
    {
        Clipboard()->SetAsBytes(RegisterClipboardFormat("Rich Text Format"), RTF);
        Editor->Paste();
    }
};

} // namespace

TEST_F(RTFPasteTest, PastedRTFGoesInAtTheCaretAsOneUndoStep)
{
    Load({"before after"});
    Data().SetCaretAtItem(0, 8);
    Paste("{\\rtf1 {\\b bold} plain\\par next }");
    // The block's first paragraph starts after the caret's text; its last joins the text after the caret.
    EXPECT_EQ(DescribeDocument(Data(), {false}), "p {}\"before \"\n"
                                                 "p {b}\"bold\" {}\" plain\"\n"
                                                 "p {}\"next after\"\n");
    Editor->Undo();
    EXPECT_EQ(DescribeDocument(Data(), {false}), "p {}\"before after\"\n");
    EXPECT_FALSE(Editor->CanUndo());
}

// Every interchange file cut at every 997th byte: what the bridge reads from the cut goes in, and
// Undo restores the document's DVF (styles the paste added stay, as Undo keeps styles).
TEST_F(RTFPasteTest, CutInterchangeFilesPasteWhatTheyReadAndUndoRestoresTheDocument)
{
    Load({"start", "end"});
    const fs::path Folder = fs::path(QVX_TEST_DATA_DIR) / "rtf";
    int32_t Files = 0;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) {
        if (Entry.path().extension() != ".rtf")
            continue;
        ++Files;
        const std::string RTF = ReadFile(Entry.path());
        for (size_t Cut = 997; Cut < RTF.size() + 997; Cut += 997) {
            const std::string Part = RTF.substr(0, Cut);
            SCOPED_TRACE(Entry.path().filename().string() + " cut at " + std::to_string(Cut));
            TBridgeDocument Read;
            Read.Sheet->TextStyles()->Assign(Sheet->TextStyles());
            Read.Sheet->ParaStyles()->Assign(Sheet->ParaStyles());
            Read.Sheet->ListStyles()->Assign(Sheet->ListStyles());
            Read.Read(Part, dvrsAddIfNeeded);
            const std::string Expected = DescribeDocument(Read.Data, {false});

            Data().SetCaretAtItem(0, Data().GetOffsAfterItem(0));
            Data().SetSelectionBounds(0, Data().GetOffsAfterItem(0), 0, Data().GetOffsAfterItem(0));
            const std::string Before = Dvf();
            Paste(Part);
            if (Read.Data.ItemCount() > 0) {
                // The pasted paragraphs stand between "start" and "end".
                EXPECT_EQ(DescribeDocument(Data(), {false}), "p {}\"start\"\n" + Expected + "p {}\"end\"\n");
                Editor->Undo();
            }
            EXPECT_EQ(Dvf(), Before);
        }
    }
    EXPECT_GE(Files, 6);
}

// The address that comes with HTML on the clipboard names a local folder holding a picture; the
// pasted RTF's INCLUDEPICTURE field names that picture. Any program can fill the clipboard, so the
// file is not read: the field's result is what comes in.
TEST_F(RTFPasteTest, TheClipboardsSourceAddressChoosesNoFolderToReadPicturesFrom)
{
    std::string Pattern = (fs::temp_directory_path() / "qvx-paste-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    const fs::path Folder = Pattern;
    // A 1 x 1 bitmap: file header, information header, one pixel with its padding.
    const std::string Bitmap = std::string("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                                           "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\0\0\0",
                                           58);
    std::ofstream(Folder / "pic.bmp", std::ios::binary) << Bitmap;
    const std::string RTF = "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"pic.bmp\"}{\\fldrslt shown}}\\par}";
    {
        // Given that folder by the program, the reader does load the picture.
        TDVRTFReader Reader(nullptr);
        Reader.BasePath = Folder.string() + "/";
        bool Loaded = false;
        Reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture*, std::unique_ptr<TGraphic> Graphic,
                                  TDVRTFPosition) { Loaded = Graphic != nullptr; };
        TMemoryStream Stream{RTF};
        Reader.ReadStream(Stream);
        ASSERT_TRUE(Loaded);
    }

    Load({"start"});
    Clipboard()->Open();
    Clipboard()->SetAsBytes(RegisterClipboardFormat("HTML Format"),
                            "Version:0.9\r\nSourceURL:file://" + (Folder / "page.html").string() + "\r\n<html></html>");
    Clipboard()->SetAsBytes(RegisterClipboardFormat("Rich Text Format"), RTF);
    Clipboard()->Close();
    ASSERT_EQ(Editor->GetClipboardBasePath(), Folder.string() + "/");
    Editor->Paste();
    const std::string Document = DescribeDocument(Data(), {false});
    EXPECT_EQ(Document.find("picture"), std::string::npos) << Document;
    EXPECT_NE(Document.find("shown"), std::string::npos) << Document;
    fs::remove_all(Folder);
}
