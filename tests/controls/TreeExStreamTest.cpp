/*
 * Tests the binary form that TTreeExNodes::WriteData writes and ReadData reads. It is a 5-byte
 * header with the check type and a little-endian node count, then one record per node in
 * pre-order. Each record is a 4-byte length, an 88-byte fixed part and at most 255 bytes of text.
 * Record and Header build such bytes by hand, so tests can compare the writer's output byte for
 * byte or spoil one field. The tests cover round trips, a 20000-deep chain, damaged input that
 * must raise EReadError without changing the tree, and the same data inside a component stream.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "tests/controls/TreeExTestSupport.h"

namespace {

// Writes the nodes into a fresh memory stream and returns every byte written.
std::string Bytes(TTreeExNodes& Nodes)
{
    TMemoryStream stream;
    Nodes.WriteData(stream);
    return stream.Bytes();
}

// Reads the nodes from a memory stream holding exactly the given bytes.
void Read(TTreeExNodes& Nodes, const std::string& Bytes)
{
    TMemoryStream stream(Bytes);
    Nodes.ReadData(stream);
}

// Little-endian, low byte first: 0x80000005 gives 05 00 00 80.
std::string Le32(uint32_t Value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
    return bytes;
}

// A node record as the writer makes it, with the fields a test wants to spoil.
std::string Record(const std::string& Text, uint32_t Children = 0, int32_t Length = -1, int TextLength = -1,
                   bool OwnFont = false, int NameLength = 5)
{
    // The fixed part is 88 bytes. The first 16 are 0xFF, the child count is at 29, the colour at
    // 33, byte 38 is 1 when the node uses its parent's font, the font name's length is at 50 with
    // the name from 51, and the text length is at 87. The text follows, and the 4-byte length
    // prefix is the record's size unless Length overrides it.
    std::string record(88, '\0');
    for (int i = 0; i < 16; ++i)
        record[i] = '\xFF';
    record[22] = 1;
    // Children is the number of records that directly follow as this node's children.
    record.replace(29, 4, Le32(Children));
    record.replace(33, 4, Le32(0x80000005));
    record[37] = 1;
    // An own font clears this flag and fills in the name length and the name; NameLength can claim
    // more than the five bytes written.
    record[38] = OwnFont ? 0 : 1;
    if (OwnFont) {
        record[50] = static_cast<char>(NameLength);
        record.replace(51, 5, "Arial");
    }
    // TextLength can be set to a value other than the text's real size, to test a text length that
    // disagrees with the record length.
    record[87] = static_cast<char>(TextLength < 0 ? static_cast<int>(Text.size()) : TextLength);
    record += Text;
    // A Length of -1 means the true size: 88 plus the text, for example 89 for "A".
    return Le32(static_cast<uint32_t>(Length < 0 ? static_cast<int32_t>(record.size()) : Length)) + record;
}

// One check-type byte, then the top-level node count.
std::string Header(uint32_t Count, uint8_t CheckType = 0)
{
    return std::string(1, static_cast<char>(CheckType)) + Le32(Count);
}

class TreeExStreamTest : public TreeExFixture {};

TEST_F(TreeExStreamTest, OneNodeWithDefaultsIs98BytesLaidOutAsRecorded)
{
    Items().AddChild(nullptr, "A");
    const std::string bytes = Bytes(Items());
    // 5 header bytes, 4 length bytes, 88 fixed bytes and 1 text byte make 98.
    ASSERT_EQ(bytes.size(), 98u);
    EXPECT_EQ(bytes, Header(1) + Record("A"));
    // The length says 88 + 1, the record ends with the text.
    EXPECT_EQ(bytes.substr(5, 4), Le32(89));
    EXPECT_EQ(bytes.substr(5 + 4 + 33, 4), Le32(0x80000005)); // clWindow
    EXPECT_EQ(bytes.back(), 'A');
}

TEST_F(TreeExStreamTest, AnEmptyTextMakesARecordOf88)
{
    Items().AddChild(nullptr, "");
    const std::string bytes = Bytes(Items());
    EXPECT_EQ(bytes.size(), 97u);
    // 5 + 4 + 88 = 97, and the length field holds only the fixed part.
    EXPECT_EQ(bytes.substr(5, 4), Le32(88));
}

TEST_F(TreeExStreamTest, WithAWindowTheIntegralHeightIsTheWindows)
{
    Create();
    Items().AddChild(nullptr, "A");
    const std::string bytes = Bytes(Items());
    // The field after the record's 16 0xFF bytes is 0 without a window, as Record builds it, and
    // holds the window's value once one exists.
    EXPECT_EQ(bytes.substr(9 + 16, 4), Le32(1));
}

TEST_F(TreeExStreamTest, ARoundTripKeepsTextsIndexesDataChecksExpansionColoursAndFonts)
{
    Tree->SetOptions(Tree->Options() + toCheckSupport);
    Items().SetCheckType(ctCheckBox);
    Build();
    Alpha->SetImageIndex(3);
    Alpha->SetSelectedIndex(4);
    Alpha->SetOverlayIndex(2);
    Alpha->SetData(-123456);
    Alpha->SetCheckState(csChecked);
    Alpha->SetCheckType(ctRadioButton);
    A2->SetCheckState(csChecked);
    A2->SetEnabled(false);
    A2->SetColor(clRed);
    A21->GetFont()->SetName("Courier New");
    A21->GetFont()->SetHeight(-17);
    A21->GetFont()->SetStyle({fsBold, fsItalic});
    A21->GetFont()->SetPitch(fpFixed);
    A21->GetFont()->SetColor(clGreen);
    Beta->SetText("Šířka"_cp1250);
    Gamma->SetData(7);
    Alpha->SetExpanded(true);
    A2->SetExpanded(true);
    Tree->SelectNode(Gamma);
    const std::string bytes = Bytes(Items());

    TTestTree other(nullptr);
    Read(*other.Items(), bytes);
    TTreeExNodes& copy = *other.Items();
    // Six nodes in pre-order: Alpha at 0, A2 at 2, A21 at 3, Beta at 4 and Gamma at 5.
    ASSERT_EQ(copy.GetCount(), 6);
    EXPECT_EQ(copy.CheckType(), ctCheckBox);
    TTreeExNode* alpha = copy.GetItem(0);
    TTreeExNode* a2 = copy.GetItem(2);
    TTreeExNode* a21 = copy.GetItem(3);
    EXPECT_EQ(alpha->Text(), "Alpha");
    EXPECT_EQ(alpha->ImageIndex(), 3);
    EXPECT_EQ(alpha->SelectedIndex(), 4);
    EXPECT_EQ(alpha->OverlayIndex(), 2);
    EXPECT_EQ(alpha->Data(), -123456);
    EXPECT_EQ(alpha->CheckState(), csChecked);
    EXPECT_EQ(alpha->CheckType(), ctRadioButton);
    EXPECT_EQ(alpha->StateIndex(), 2);
    EXPECT_TRUE(alpha->Expanded());
    EXPECT_TRUE(a2->Expanded());
    EXPECT_EQ(a2->CheckState(), csChecked);
    EXPECT_FALSE(a2->Enabled());
    EXPECT_EQ(a2->StateIndex(), 8); // radio on, disabled
    EXPECT_FALSE(a2->ParentColor());
    EXPECT_EQ(a2->Color(), clRed);
    EXPECT_TRUE(alpha->ParentColor());
    EXPECT_FALSE(a21->ParentFont());
    EXPECT_EQ(a21->GetFont()->Name(), "Courier New");
    EXPECT_EQ(a21->GetFont()->Height(), -17);
    EXPECT_EQ(a21->GetFont()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(a21->GetFont()->Pitch(), fpFixed);
    EXPECT_EQ(a21->GetFont()->Color(), clGreen);
    EXPECT_TRUE(alpha->ParentFont());
    EXPECT_EQ(copy.GetItem(4)->Text(), "Šířka"_cp1250);
    EXPECT_EQ(copy.GetItem(5)->Data(), 7);
    ASSERT_EQ(copy.SelectionCount(), 1);
    // The selection is restored as well and points at the copy's own node.
    EXPECT_EQ(copy.Selections(0), copy.GetItem(5));
    // Written again, the copy gives the same bytes.
    EXPECT_EQ(Bytes(copy), bytes);
}

TEST_F(TreeExStreamTest, ReadingIntoATreeWithAWindowShowsTheNodes)
{
    Build();
    Alpha->SetExpanded(true);
    const std::string bytes = Bytes(Items());
    // The new tree gets a window before the read, so reading must also create the window's items.
    TTestTree* other = new TTestTree(Form.get());
    other->SetParent(Panel);
    other->HandleNeeded();
    Read(*other->Items(), bytes);
    EXPECT_TRUE(other->Items()->GetItem(0)->Expanded());
    EXPECT_NE(other->Items()->GetItem(3)->ItemId(), nullptr);
    EXPECT_EQ(other->Perform(TVM_GETCOUNT), 6);
}

TEST_F(TreeExStreamTest, ATextOf300CharactersComesBackCutTo255)
{
    const std::string text(300, 'x');
    Items().AddChild(nullptr, text);
    const std::string bytes = Bytes(Items());
    // Text over 255 characters is cut to 255 when written, making the length 343.
    EXPECT_EQ(bytes.substr(5, 4), Le32(88 + 255));
    TTestTree other(nullptr);
    Read(*other.Items(), bytes);
    EXPECT_EQ(other.Items()->GetItem(0)->Text(), text.substr(0, 255));
}

TEST_F(TreeExStreamTest, ADeepChainIsReadAndWrittenWithoutRecursion)
{
    std::string bytes = Header(1);
    const int depth = 20000;
    // Each record has one child except the last, so the nodes nest 20000 levels deep under a
    // single top-level node.
    for (int i = 0; i < depth; ++i)
        bytes += Record("n", i + 1 < depth ? 1 : 0);
    Read(Items(), bytes);
    EXPECT_EQ(Items().GetCount(), depth);
    EXPECT_EQ(Items().GetItem(depth - 1)->Level(), depth - 1);
    // Writing back gives the same bytes, which shows the writer handles the same depth.
    EXPECT_EQ(Bytes(Items()), bytes);
}

TEST_F(TreeExStreamTest, DamagedStreamsRaiseAndLeaveTheTreeAsItWas)
{
    Build();
    // P with one child C, then Q: the same tree is read at the end of the test to show the earlier
    // failures left the nodes able to take a valid read.
    const std::string valid = Header(2) + Record("P", 1) + Record("C") + Record("Q");
    struct Case {
        const char* What;
        std::string Bytes;
    };
    std::vector<Case> cases{
        {"record longer than any record", Header(1) + Record(std::string(255, 'x'), 0, 344)},
        {"record shorter than its fixed part", Header(1) + Le32(87) + std::string(87, '\0')},
        {"record length past the end", Header(1) + Le32(0x7FFFFFFF) + std::string(200, '\0')},
        {"negative record length", Header(1) + Le32(0xFFFFFFF0) + std::string(100, '\0')},
        {"text length beyond the record", Header(1) + Record("abc", 0, -1, 4)},
        {"text length short of the record", Header(1) + Record("abc", 0, -1, 2)},
        {"font name longer than 31", Header(1) + Record("F", 0, -1, -1, true, 32)},
        {"more children than bytes", Header(1) + Record("P", 1000) + Record("C")},
        {"negative child count", Header(1) + Record("P", 0xFFFFFFFF)},
        {"more top-level nodes than bytes", Header(50) + Record("A")},
        {"negative top-level count", Header(0x80000000)},
        {"a child promised at the end", Header(1) + Record("P", 1)},
        {"deep nesting cut short", Header(1) + Record("a", 1) + Record("b", 1) + Record("c", 1)},
    };
    // Every proper prefix of the valid bytes, from 0 bytes up to one short of the whole, must
    // raise.
    for (size_t length = 0; length < valid.size(); ++length)
        cases.push_back({"truncated", valid.substr(0, length)});
    // The tree's texts before any damaged read; each failure must leave them exactly the same.
    const std::vector<std::string> before = Texts();
    for (const auto& [what, bytes] : cases) {
        EXPECT_THROW(Read(Items(), bytes), EReadError) << what << " (" << bytes.size() << " bytes)";
        EXPECT_EQ(Texts(), before) << what;
    }
    Read(Items(), valid);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"P", "C", "Q"}));
}

TEST_F(TreeExStreamTest, TheDataPropertyTravelsWithTheComponentStream)
{
    Build();
    Items().SetCheckType(ctRadioButton);
    Tree->SetName("Tree1");
    TMemoryStream stream;
    WriteComponent(stream, Tree);
    stream.SetPosition(0);
    TTestTree other(nullptr);
    ReadComponent(stream, &other);
    EXPECT_EQ(other.Items()->GetCount(), 6);
    EXPECT_EQ(other.Items()->GetItem(3)->Text(), "A21");
    EXPECT_EQ(other.Items()->CheckType(), ctRadioButton);
}

TEST_F(TreeExStreamTest, BytesAfterTheLastNodeSpoilTheDataPropertyAndLeaveTheTreeAsItWas)
{
    Items().AddChild(nullptr, "A");
    Tree->SetName("Tree1");
    TMemoryStream stream;
    WriteComponent(stream, Tree);
    // The property's bytes, after their length, get four more.
    const std::string data = Bytes(Items());
    std::string bytes = stream.Bytes();
    // The node bytes appear unchanged inside the component stream, after a 4-byte length prefix.
    const size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.substr(at - 4, 4), Le32(static_cast<uint32_t>(data.size())));
    // The prefix is increased by 4 and "junk" is inserted, so the property holds bytes after its
    // last node.
    bytes.replace(at - 4, 4, Le32(static_cast<uint32_t>(data.size() + 4)));
    bytes.insert(at + data.size(), "junk");

    TTestTree other(nullptr);
    other.Items()->AddChild(nullptr, "old");
    TMemoryStream spoiled(bytes);
    // Leftover bytes inside the property are damage; the tree keeps its old node.
    EXPECT_THROW(ReadComponent(spoiled, &other), EReadError);
    ASSERT_EQ(other.Items()->GetCount(), 1);
    EXPECT_EQ(other.Items()->GetItem(0)->Text(), "old");

    // A stream that goes on after the tree is no damage when it is not the tree's alone.
    TMemoryStream longer(data + "next");
    // A plain stream may go on after the nodes: ReadData stops after the last record and leaves
    // the 4 extra bytes unread.
    ASSERT_NO_THROW(other.Items()->ReadData(longer));
    EXPECT_EQ(other.Items()->GetItem(0)->Text(), "A");
    EXPECT_EQ(longer.Remaining(), 4);
}

TEST_F(TreeExStreamTest, AssignCopiesTheWholeTree)
{
    Build();
    TTestTree other(nullptr);
    other.Items()->AddChild(nullptr, "old");
    // Assign replaces the old node with a copy of the whole tree.
    other.Items()->Assign(&Items());
    EXPECT_EQ(other.Items()->GetCount(), 6);
    EXPECT_EQ(other.Items()->GetItem(5)->Text(), "Gamma");
}

TEST_F(TreeExStreamTest, ChildLookupsPastTheEndRaiseWithTheIndex)
{
    Build();
    try {
        // A child index past Alpha's children raises ETreeExError with the bad index in its
        // message.
        Alpha->GetItem(5);
        FAIL();
    } catch (const ETreeExError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    // The six nodes have indexes 0 to 5, so 6 raises EListError.
    EXPECT_THROW(Items().GetItem(6), EListError);
}

} // namespace
