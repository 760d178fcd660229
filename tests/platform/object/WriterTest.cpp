/*
 * Checks byte for byte what TWriter produces: each value type's tag and payload, the smallest
 * integer encoding, collections as lists of item property lists, components with defaults left out
 * and children after their properties, and the ten-byte extended float conversion. Written runs
 * one writer callback over a fresh memory stream and returns its bytes. Component tests use the
 * sample classes, and the fixture registers the test colour identifiers before each test so Color
 * values can be written as names. Expected streams are assembled with Bytes and ShortStr, so they
 * pin the exact layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/object/Writer.h"
#include "tests/platform/object/TestClasses.h"

namespace {

// Each call gets its own stream and writer, so no case sees another's bytes.
std::string Written(const std::function<void(TWriter&)>& Write)
{
    TMemoryStream stream;
    TWriter writer(stream);
    Write(writer);
    return stream.Bytes();
}

class WriterTest : public ::testing::Test {
protected:
    // Runs before every test so the Color properties find their identifier table.
    void SetUp() override { RegisterTestColors(); }
};

} // namespace

TEST_F(WriterTest, IntegersTakeTheSmallestTag)
{
    struct Case {
        int64_t value;
        std::string bytes;
    };
    // Tag 2 carries one byte for -128 to 127, tag 3 two bytes for the 16-bit range, tag 4 four
    // bytes for the 32-bit range and tag 19 eight bytes beyond, each little-endian two's
    // complement. Example: -129 is 0xFF7F in 16 bits, giving 3, 0x7F, 0xFF, while 2147483648 is
    // one past the 32-bit range and needs tag 19.
    for (const auto& [value, bytes] : std::initializer_list<Case>{
             {0, Bytes({2, 0})},
             {127, Bytes({2, 0x7F})},
             {-128, Bytes({2, 0x80})},
             {128, Bytes({3, 0x80, 0})},
             {-129, Bytes({3, 0x7F, 0xFF})},
             {32767, Bytes({3, 0xFF, 0x7F})},
             {-32768, Bytes({3, 0x00, 0x80})},
             {32768, Bytes({4, 0x00, 0x80, 0, 0})},
             {-32769, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
             {2147483647, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
             {2147483648LL, Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
             {std::numeric_limits<int64_t>::min(), Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
         })
        EXPECT_EQ(Written([&](TWriter& W) { W.WriteInteger(value); }), bytes) << value;
}

TEST_F(WriterTest, ValueTags)
{
    struct Case {
        const char* what;
        std::function<void(TWriter&)> write;
        std::string bytes;
    };
    // 256 characters is one more than a length byte holds, so the long form is expected: tag 12
    // and a four-byte length 0x100.
    const std::string longText(256, 'x');
    // Extended floats are a 64-bit mantissa with its leading bit explicit, then 16 bits of sign
    // and exponent biased by 16383: 1.0 is mantissa 0x80 on top with exponent 0x3FFF, and -2.5 =
    // -1.25 * 2 is mantissa 0xA0 on top with exponent 16384 plus the sign bit, 0xC000. Currency
    // 1.5 is 15000 = 0x3A98; single and date carry the IEEE bytes of 1.5f and 2.0. The wide string
    // is tag 18, a four-byte count of UTF-16 units, then each unit low byte first.
    const std::vector<Case> cases{
        {"short string", [](TWriter& W) { W.WriteString("ab"); }, Bytes({6, 2, 'a', 'b'})},
        {"long string", [&](TWriter& W) { W.WriteString(longText); }, Bytes({12, 0, 1, 0, 0}) + longText},
        {"wide string", [](TWriter& W) { W.WriteWideString(u"A\u017D"); },
         Bytes({18, 2, 0, 0, 0, 'A', 0, 0x7D, 1})},
        {"identifier", [](TWriter& W) { W.WriteIdent("shSquare"); }, Bytes({7, 8}) + "shSquare"},
        {"false and true words",
         [](TWriter& W) {
             // The words false and TRUE become the boolean tags 8 and 9 with no text, upper case
             // included, the same bytes WriteBoolean gives below.
             W.WriteIdent("false");
             W.WriteIdent("TRUE");
         },
         Bytes({8, 9})},
        {"nil and null words",
         [](TWriter& W) {
             // nil becomes tag 13 and Null tag 0, one byte each with no text.
             W.WriteIdent("nil");
             W.WriteIdent("Null");
         },
         Bytes({13, 0})},
        {"booleans",
         [](TWriter& W) {
             W.WriteBoolean(false);
             W.WriteBoolean(true);
         },
         Bytes({8, 9})},
        {"extended 1", [](TWriter& W) { W.WriteFloat(1.0); },
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {"extended -2.5", [](TWriter& W) { W.WriteFloat(-2.5); },
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
        {"extended 0", [](TWriter& W) { W.WriteFloat(0.0); }, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"single 1.5", [](TWriter& W) { W.WriteSingle(1.5f); }, Bytes({15, 0, 0, 0xC0, 0x3F})},
        {"currency 1.5", [](TWriter& W) { W.WriteCurrency(1.5); }, Bytes({16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
        {"date 2", [](TWriter& W) { W.WriteDate(2.0); }, Bytes({17, 0, 0, 0, 0, 0, 0, 0, 0x40})},
        {"list",
         [](TWriter& W) {
             // Tag 1, the integer 1 as 2, 1, then 0 to close the list.
             W.WriteListBegin();
             W.WriteInteger(1);
             W.WriteListEnd();
         },
         Bytes({1, 2, 1, 0})},
        {"binary", [](TWriter& W) { W.WriteBinary([](TStream& S) { S.WriteString("xyz"); }); },
         Bytes({10, 3, 0, 0, 0}) + "xyz"},
        {"signature", [](TWriter& W) { W.WriteSignature(); }, "TPF0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.bytes) << c.what;
}

TEST_F(WriterTest, NameLongerThanAShortStringIsRefused)
{
    // A name is written as a short string, and 256 bytes do not fit its length byte.
    EXPECT_THROW(Written([](TWriter& W) { W.WriteStr(std::string(256, 'n')); }), EWriteError);
}

TEST_F(WriterTest, EmptyCollectionIsTwoBytes)
{
    // 14 opens the collection and 0 closes it; an empty collection has nothing between them.
    TSampleItems items;
    TMemoryStream stream;
    WriteCollection(stream, &items);
    EXPECT_EQ(stream.Bytes(), Bytes({14, 0}));
}

TEST_F(WriterTest, CollectionItemsAreListsOfTheirProperties)
{
    TSampleItems items;
    static_cast<TSampleItem*>(items.Add())->Caption = "A";
    auto* second = static_cast<TSampleItem*>(items.Add());
    second->Value = 2;
    second->Border.Width = 3;
    TMemoryStream stream;
    WriteCollection(stream, &items);
    // Each item is a list of its non-default properties ending in 0: the first has only Caption,
    // the second Value and its border's width under the dotted name; the last 0 closes the
    // collection. The second item's empty Caption and the first's zero Value and width 1 add
    // nothing.
    std::string expected = Bytes({14, 1}) + ShortStr("Caption") + Bytes({6, 1, 'A', 0}) + Bytes({1}) +
                           ShortStr("Value") + Bytes({2, 2}) + ShortStr("Border.Width") + Bytes({2, 3, 0, 0});
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(WriterTest, DefaultsAreLeftOut)
{
    TSample sample(nullptr);
    sample.SetName("S1");
    sample.Count = 5;
    // Everything else holds its default; the collection is written even when empty.
    std::string expected = std::string("TPF0") + ShortStr("TSample") + ShortStr("S1") + ShortStr("Count") +
                           Bytes({2, 5}) + ShortStr("Items") + Bytes({14, 0}) + Bytes({0, 0});
    // After Count and Items come two zeros: the first ends the properties, the second the list of
    // children, which is empty.
    EXPECT_EQ(ComponentBytes(&sample), expected);
}

TEST_F(WriterTest, EveryKindByteForByte)
{
    TComponent form(nullptr);
    auto* sample = new TSample(&form);
    sample->SetName("S");
    sample->ChildrenWritten = false;
    sample->Count = 300;
    sample->Big = 5000000000LL;
    sample->Letter = 'z';
    sample->Shape = shSquare;
    sample->Flags = TFlags{flBold, flUnderline};
    sample->Active = true;
    sample->Ratio = 1.0;
    sample->Scale = 1.5f;
    sample->Price = 1.5;
    sample->When = 2.0;
    sample->Caption = "Hi";
    sample->Wide = u"\u017D";
    sample->Color = clTestRed;
    sample->Border.Width = 2;
    sample->Border.Color = 0x123456;
    sample->Lines.Add("x");
    sample->Lines.Add("y");
    auto* buddy = new TSample(&form);
    buddy->SetName("B");
    sample->SetBuddy(buddy);
    sample->OnChange = [](TObject*) {};
    sample->Blob = "ab";
    sample->Extra = {1, -1};

    TMemoryStream stream;
    TWriter writer(stream);
    // Writing through the TWriter member instead of the free WriteComponent leaves out the "TPF0"
    // signature.
    writer.WriteComponent(sample);

    // Worked values: Count 300 is 0x012C, two bytes under tag 3; Big 5000000000 is 0x12A05F200
    // under tag 19; Flags lists member names and ends with an empty name; Color is the registered
    // identifier; Border.Color 0x123456 needs four bytes; Buddy is the bare name "B", since both
    // share an owner; Extra's -1 fits one byte as 0xFF.
    std::string expected = ShortStr("TSample") + ShortStr("S") +        //
                           ShortStr("Count") + Bytes({3, 0x2C, 0x01}) + //
                           ShortStr("Big") + Bytes({19, 0x00, 0xF2, 0x05, 0x2A, 1, 0, 0, 0}) +
                           ShortStr("Letter") + Bytes({6, 1, 'z'}) +               //
                           ShortStr("Shape") + Bytes({7}) + ShortStr("shSquare") + //
                           ShortStr("Flags") + Bytes({11}) + ShortStr("flBold") + ShortStr("flUnderline") +
                           Bytes({0}) +                      //
                           ShortStr("Active") + Bytes({9}) + //
                           ShortStr("Ratio") + Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}) +
                           ShortStr("Scale") + Bytes({15, 0, 0, 0xC0, 0x3F}) + //
                           ShortStr("Price") + Bytes({16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}) + ShortStr("When") +
                           Bytes({17, 0, 0, 0, 0, 0, 0, 0, 0x40}) +                     //
                           ShortStr("Caption") + Bytes({6, 2, 'H', 'i'}) +              //
                           ShortStr("Wide") + Bytes({18, 1, 0, 0, 0, 0x7D, 0x01}) +     //
                           ShortStr("Color") + Bytes({7}) + ShortStr("clTestRed") +     //
                           ShortStr("Border.Width") + Bytes({2, 2}) +                   //
                           ShortStr("Border.Color") + Bytes({4, 0x56, 0x34, 0x12, 0}) + //
                           ShortStr("Items") + Bytes({14, 0}) +                         //
                           ShortStr("Lines.Strings") + Bytes({1, 6, 1, 'x', 6, 1, 'y', 0}) +
                           ShortStr("Buddy") + Bytes({7}) + ShortStr("B") +       //
                           ShortStr("Blob") + Bytes({10, 2, 0, 0, 0, 'a', 'b'}) + //
                           ShortStr("Extra") + Bytes({1, 2, 1, 2, 0xFF, 0}) +     //
                           Bytes({0, 0});
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(WriterTest, ChildrenFollowTheProperties)
{
    TSample root(nullptr);
    root.SetName("Root");
    auto* child = new TSample(&root);
    child->SetName("Child");
    child->Caption = "c";
    std::string childRecord = ShortStr("TSample") + ShortStr("Child") + ShortStr("Caption") +
                              Bytes({6, 1, 'c'}) + ShortStr("Items") + Bytes({14, 0}) + Bytes({0, 0});
    // The root's property list ends in 0, the child's record follows with its own two end markers,
    // and a last 0 closes the root's children.
    std::string expected = std::string("TPF0") + ShortStr("TSample") + ShortStr("Root") + ShortStr("Items") +
                           Bytes({14, 0}) + Bytes({0}) + childRecord + Bytes({0});
    EXPECT_EQ(ComponentBytes(&root), expected);
}

TEST_F(WriterTest, ReferenceToAnotherOwnersComponentIsQualified)
{
    // Only form2 is named, so only the buddy's owner can qualify the reference.
    TComponent form1(nullptr), form2(nullptr);
    form2.SetName("Form2");
    auto* sample = new TSample(&form1);
    auto* other = new TSample(&form2);
    other->SetName("Other");
    sample->SetBuddy(other);
    sample->ChildrenWritten = false;
    TMemoryStream stream;
    TWriter writer(stream);
    // Makes form1 the root, so a component under form2 has to be named with its owner,
    // "Form2.Other".
    writer.WriteRootComponent(&form1);
    writer.WriteComponent(sample);
    EXPECT_NE(stream.Bytes().find(ShortStr("Buddy") + Bytes({7}) + ShortStr("Form2.Other")),
              std::string::npos);
}

TEST_F(WriterTest, WritingStateIsSetOnlyWhileWriting)
{
    struct TProbe : TSample {
        using TSample::TSample;
        bool SawWriting = false;
        // Samples the state while the writer asks for children, which happens in the middle of
        // writing.
        void GetChildren(const TGetChildProc&, TComponent*) override
        {
            SawWriting = ComponentState().Contains(csWriting);
        }
    } probe(nullptr);
    ComponentBytes(&probe);
    EXPECT_TRUE(probe.SawWriting);
    // Once writing is over, csWriting is cleared again.
    EXPECT_FALSE(probe.ComponentState().Contains(csWriting));
}

TEST(ExtendedFloat, RoundTripsDoubles)
{
    // Covers both zeros, whose sign has to survive, the smallest denormal double, a huge and a
    // tiny normal value and infinity; NaN is checked apart because it never compares equal.
    for (double value : {0.0, -0.0, 1.0, -1.0, 0.1, 1e300, -1e-300, 4.9406564584124654e-324, 123456.789,
                         std::numeric_limits<double>::infinity()}) {
        uint8_t bytes[10];
        DoubleToExtended(value, bytes);
        double back = ExtendedToDouble(bytes);
        EXPECT_EQ(back, value) << value;
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
    }
    uint8_t nan[10];
    DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
}

TEST(ExtendedFloat, OutOfDoubleRangeBecomesInfinityOrZero)
{
    // 2^16000 and 2^-16000 have extended encodings but no double.
    uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    // The exponent is biased by 16383, and byte 7's 0x80 is the explicit leading mantissa bit, so
    // the value is exactly a power of two; bytes 8 and 9 hold the exponent low byte first with the
    // sign bit clear.
    uint16_t exponent = 16383 + 16000;
    huge[8] = static_cast<uint8_t>(exponent);
    huge[9] = static_cast<uint8_t>(exponent >> 8);
    EXPECT_EQ(ExtendedToDouble(huge), std::numeric_limits<double>::infinity());
    uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    exponent = 16383 - 16000;
    tiny[8] = static_cast<uint8_t>(exponent);
    tiny[9] = static_cast<uint8_t>(exponent >> 8);
    // 2^-16000 lies below even the smallest denormal double, so it becomes zero.
    EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}
