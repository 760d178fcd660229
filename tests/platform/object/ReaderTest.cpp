/*
 * Tests reading components from the binary stream format. ReadNewComponent builds a whole tree
 * from the bytes, creating classes only from an allow list, and ReadComponent fills an instance
 * the caller supplies. The bytes come either from ComponentBytes on a live tree or are assembled
 * by hand from ShortStr, Bytes and Tag pieces after the "TPF0" signature, so each value encoding,
 * path form, reference form and failure can be reached directly. The tests cover round trips,
 * default values and the Loaded call, references resolved once the tree is read, the exact
 * EReadError messages, bounds on lengths and nesting, and a failed read undoing whatever it built.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Cp1250Literal.h"
#include "platform/object/Reader.h"
#include "tests/platform/object/TestClasses.h"

namespace {

// The default allow list holds only TSample, which is enough for trees built entirely of TSample.
std::unique_ptr<TComponent> ReadBytes(const std::string& Data,
                                      const TClassAllowList& Allowed = {TSample::StaticClass()})
{
    TMemoryStream stream(Data);
    return ReadNewComponent(stream, Allowed);
}

std::unique_ptr<TSample> ReadSample(const std::string& Data)
{
    std::unique_ptr<TComponent> component = ReadBytes(Data);
    // If the root is not a TSample, EXPECT_NE records the failure and null is returned for the
    // callers' ASSERT_NE to stop on; release hands the object from one unique_ptr to the other
    // without freeing it.
    auto* sample = dynamic_cast<TSample*>(component.get());
    EXPECT_NE(sample, nullptr);
    component.release();
    return std::unique_ptr<TSample>(sample);
}

// The message of the EReadError the bytes raise, or "no error".
std::string ReadError(const std::string& Data, const TClassAllowList& Allowed = {TSample::StaticClass()})
{
    try {
        // The tree that is read is discarded and freed at once; any exception other than
        // EReadError comes back with a marked prefix, which the truncation test looks for.
        ReadBytes(Data, Allowed);
    } catch (const EReadError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "no error";
}

// A root TSample record named "S" with the given property bytes and no children.
std::string SampleWith(const std::string& PropertyBytes)
{
    // Callers supply only the property bytes; the header and the closing bytes are fixed.
    return std::string("TPF0") + ShortStr("TSample") + ShortStr("S") + PropertyBytes + Bytes({0, 0});
}

// A root with a child, the child owning a grandchild: a tree of every property kind.
std::unique_ptr<TSample> BuildTree()
{
    auto root = std::make_unique<TSample>(nullptr);
    root->SetName("Root");
    root->SetTag(-7);
    root->Count = -70000;
    root->Big = -5000000000LL;
    root->Letter = '\x9A'; // š in code page 1250
    root->Shape = shTriangle;
    root->Flags = TFlags{flItalic, flUnderline};
    root->Active = true;
    root->Ratio = 0.1;
    root->Scale = 0.25f;
    root->Price = -12.3456;
    root->When = 45000.75;
    // 300 characters are too many for a one-byte length, so this field exercises the longer string
    // form.
    root->Caption = std::string(300, 'c') + "Ž"_cp1250; // long
    root->Wide = u"\u0158\u00E1d\u0113k";               // Ř á d ē k
    root->Color = 0x00ABCDEF;
    root->Border.Width = 3;
    root->Border.Color = clTestRed;
    root->Border.Sides = TFlags{flBold};
    root->Lines.Add("first");
    root->Lines.Add("");
    // The explicit length of 4 keeps the embedded NUL and the 0xFF byte in the string.
    root->Blob = std::string("\0\1\2\xFF", 4);
    root->Extra = {1, 1000, -100000};

    auto* child = new TSample(root.get());
    child->SetName("Child");
    child->Caption = "child";
    // Items.Add returns a base item pointer, and the static_cast relies on TSampleItems creating
    // TSampleItem objects.
    auto* item = static_cast<TSampleItem*>(root->Items.Add());
    item->Caption = "one";
    item->Value = 1;
    item->Border.Width = 9;
    // Ref and Buddy both point at child, so the reader has to resolve the same name in two places.
    item->Ref = child;
    static_cast<TSampleItem*>(root->Items.Add())->Caption = "two";
    root->SetBuddy(child);

    // Here the grandchild is owned by child; after the read it belongs to the root, as the checks
    // below show.
    auto* grandchild = new TSample(child);
    grandchild->SetName("Grandchild");
    grandchild->Count = 2;
    return root;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestColors(); }
};

} // namespace

TEST_F(ReaderTest, RoundTripOfATreeWithEveryKind)
{
    std::unique_ptr<TSample> original = BuildTree();
    std::string data = ComponentBytes(original.get());

    std::unique_ptr<TSample> copy = ReadSample(data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Root");
    EXPECT_EQ(copy->Tag(), -7);
    EXPECT_EQ(copy->Count, -70000);
    EXPECT_EQ(copy->Big, -5000000000LL);
    EXPECT_EQ(copy->Letter, '\x9A');
    EXPECT_EQ(copy->Shape, shTriangle);
    EXPECT_EQ(copy->Flags, (TFlags{flItalic, flUnderline}));
    EXPECT_TRUE(copy->Active);
    // Doubles such as 0.1 and -12.3456 compare exactly, so float values come back bit for bit.
    EXPECT_EQ(copy->Ratio, 0.1);
    EXPECT_EQ(copy->Scale, 0.25f);
    EXPECT_EQ(copy->Price, -12.3456);
    EXPECT_EQ(copy->When, 45000.75);
    EXPECT_EQ(copy->Caption, original->Caption);
    EXPECT_EQ(copy->Wide, original->Wide);
    EXPECT_EQ(copy->Color, 0x00ABCDEF);
    EXPECT_EQ(copy->Border.Width, 3);
    EXPECT_EQ(copy->Border.Color, clTestRed);
    EXPECT_EQ(copy->Border.Sides, TFlags{flBold});
    EXPECT_EQ(copy->Lines.Text(), "first\r\n\r\n");
    EXPECT_EQ(copy->Blob, original->Blob);
    EXPECT_EQ(copy->Extra, original->Extra);

    // The root owns both Child and Grandchild, which is why the count is 2.
    ASSERT_EQ(copy->ComponentCount(), 2);
    auto* child = dynamic_cast<TSample*>(copy->Components(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Name(), "Child");
    EXPECT_EQ(child->Caption, "child");
    // Children of children belong to the root, as in a form.
    ASSERT_EQ(child->ComponentCount(), 0);
    auto* grandchild = dynamic_cast<TSample*>(copy->FindComponent("Grandchild"));
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild->Count, 2);

    ASSERT_EQ(copy->Items.Count(), 2);
    EXPECT_EQ(copy->Items.Item(0)->Caption, "one");
    EXPECT_EQ(copy->Items.Item(0)->Value, 1);
    EXPECT_EQ(copy->Items.Item(0)->Border.Width, 9);
    EXPECT_EQ(copy->Items.Item(1)->Caption, "two");
    // References are resolved against the components read.
    EXPECT_EQ(copy->Buddy(), child);
    EXPECT_EQ(copy->Items.Item(0)->Ref, child);

    // Written again, the copy gives the same bytes once its tree has the original's shape.
    copy->RemoveComponent(grandchild);
    child->InsertComponent(grandchild);
    EXPECT_EQ(ComponentBytes(copy.get()), data);
}

TEST_F(ReaderTest, DefaultsStayAndLoadedComesLastOncePerComponent)
{
    TSample source(nullptr);
    source.SetName("S");
    new TSample(&source);
    source.Components(0)->SetName("C");
    std::unique_ptr<TSample> copy = ReadSample(ComponentBytes(&source));
    // Fields that keep their default values still hold what the constructor set. Loaded runs once
    // per component, while csLoading is set and csReading is not, and csLoading is cleared once
    // the read is done.
    EXPECT_EQ(copy->Color, clTestWindow);
    EXPECT_EQ(copy->Letter, 'a');
    EXPECT_EQ(copy->Border.Width, 1);
    EXPECT_EQ(copy->LoadedCalls, 1);
    EXPECT_TRUE(copy->StateInLoaded.Contains(csLoading));
    EXPECT_FALSE(copy->StateInLoaded.Contains(csReading));
    EXPECT_FALSE(copy->ComponentState().Contains(csLoading));
    auto* child = static_cast<TSample*>(copy->Components(0));
    EXPECT_EQ(child->LoadedCalls, 1);
    EXPECT_FALSE(child->ComponentState().Contains(csLoading));
}

TEST_F(ReaderTest, ReadsIntoAGivenInstanceWhateverClassTheStreamNames)
{
    TSample source(nullptr);
    source.SetName("Source");
    source.Count = 4;
    std::string data = ComponentBytes(&source);

    TSampleEx target(nullptr);
    TMemoryStream stream(data);
    // ReadComponent returns the instance it was given, and the TSample named in the stream does
    // not have to match the TSampleEx supplied.
    EXPECT_EQ(ReadComponent(stream, &target), &target);
    EXPECT_EQ(target.Count, 4);
    EXPECT_EQ(target.Name(), "Source");
    EXPECT_EQ(target.LoadedCalls, 1);
    // The read leaves no trace in the component's notifications.
    EXPECT_TRUE(target.Notifications.empty());
}

TEST_F(ReaderTest, AllowListDecidesWhatIsCreated)
{
    TSample source(nullptr);
    source.SetName("S");
    new TSample(&source);
    std::string data = ComponentBytes(&source);
    EXPECT_EQ(ReadError(data, {}), "Class TSample not found");
    // An empty list admits nothing, and listing the descendant TSampleEx does not admit its parent
    // TSample.
    EXPECT_EQ(ReadError(data, {TSampleEx::StaticClass()}), "Class TSample not found");
    // A registered class is no help either: only the list counts.
    RegisterClass(TSample::StaticClass());
    EXPECT_EQ(ReadError(data, {TBorder::StaticClass()}), "Class TSample not found");
    UnRegisterClass(TSample::StaticClass());

    // Into a given root the children still need the list.
    TSample target(nullptr);
    TMemoryStream stream(data);
    // The root is supplied, but the child's class must still be on the list; afterwards target has
    // no components and is no longer loading.
    EXPECT_THROW(ReadComponent(stream, &target, {}), EReadError);
    EXPECT_EQ(target.ComponentCount(), 0);
    EXPECT_FALSE(target.ComponentState().Contains(csLoading));
}

TEST_F(ReaderTest, ObsoletePropertyIsReadAway)
{
    std::unique_ptr<TSample> sample = ReadSample(
        SampleWith(ShortStr("OldSize") + Bytes({1, 2, 5, 6, 1, 'x', 0}) + ShortStr("Count") + Bytes({2, 3})));
    EXPECT_EQ(sample->Count, 3);
}

TEST_F(ReaderTest, IntegerPropertiesTakeTheirTypesIdentifiers)
{
    std::unique_ptr<TSample> sample =
        ReadSample(SampleWith(ShortStr("Color") + Tag(vaIdent) + ShortStr("cltestred")));
    EXPECT_EQ(sample->Color, clTestRed);
    EXPECT_EQ(ReadError(SampleWith(ShortStr("Count") + Tag(vaIdent) + ShortStr("clTestRed"))),
              "Error reading S.Count: Invalid property value");
}

TEST_F(ReaderTest, StringsOfEveryTagReachStringProperties)
{
    struct Case {
        std::string value;
        std::string caption;
        std::u16string wide;
    };
    // Each row feeds one encoded string to both Caption and Wide; Caption always ends up in code
    // page 1250 and Wide in UTF-16, whichever encoding the stream used.
    for (const auto& [value, caption, wide] : std::initializer_list<Case>{
             {Bytes({6, 2}) + "Ž"_cp1250 + "a", "Ža"_cp1250, u"\u017Da"},
             {Bytes({12, 1, 0, 0, 0}) + "b", "b", u"b"},
             {Bytes({18, 1, 0, 0, 0, 0x7D, 0x01}), "Ž"_cp1250, u"\u017D"},
             {Bytes({20, 3, 0, 0, 0}) + "\xC5\xBD" /* UTF-8 */ + "c", "Žc"_cp1250, u"\u017Dc"},
         }) {
        std::unique_ptr<TSample> sample =
            ReadSample(SampleWith(ShortStr("Caption") + value + ShortStr("Wide") + value));
        EXPECT_EQ(sample->Caption, caption);
        EXPECT_EQ(sample->Wide, wide);
    }
}

TEST_F(ReaderTest, FloatsAcceptEveryNumericTag)
{
    struct Case {
        std::string value;
        double expected;
    };
    // Ratio accepts integer encodings as well as floats of several widths, and each row's bytes
    // hold the number expected.
    for (const auto& [value, expected] : std::initializer_list<Case>{
             {Bytes({2, 0xFE}), -2},
             {Bytes({3, 0x00, 0x01}), 256},
             {Bytes({15, 0, 0, 0xC0, 0x3F}), 1.5},
             {Bytes({16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}), 1.5},
             {Bytes({17, 0, 0, 0, 0, 0, 0, 0, 0x40}), 2},
             {Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1},
         })
        EXPECT_EQ(ReadSample(SampleWith(ShortStr("Ratio") + value))->Ratio, expected);
}

TEST_F(ReaderTest, UnresolvedReferenceLeavesThePropertyAlone)
{
    std::unique_ptr<TSample> sample =
        ReadSample(SampleWith(ShortStr("Buddy") + Tag(vaIdent) + ShortStr("Nobody")));
    EXPECT_EQ(sample->Buddy(), nullptr);
}

TEST_F(ReaderTest, ReferencesByNameQualifiedNameAndTheRootsName)
{
    // child is a complete record of a child named "C", and head is the root's header without its
    // properties.
    std::string child = ShortStr("TSample") + ShortStr("C") + Bytes({0, 0});
    std::string head = "TPF0" + ShortStr("TSample") + ShortStr("S");
    struct Case {
        const char* reference;
        const char* expected; // name of the component found, "" for none
    };
    for (auto [reference, expected] :
         std::initializer_list<Case>{{"C", "C"}, {"s.c", "C"}, {"S", "S"}, {"Other.C", ""}, {"D", ""}}) {
        std::unique_ptr<TSample> sample = ReadSample(head + ShortStr("Buddy") + Tag(vaIdent) +
                                                     ShortStr(reference) + Bytes({0}) + child + Bytes({0}));
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->Buddy() ? sample->Buddy()->Name() : "", expected) << reference;
        sample->SetBuddy(nullptr);
    }
}

TEST_F(ReaderTest, CollectionReadReplacesItemsOnlyWhenItSucceeds)
{
    TSample target(nullptr);
    static_cast<TSampleItem*>(target.Items.Add())->Caption = "old";
    std::string goodItem = Bytes({1}) + ShortStr("Caption") + Bytes({6, 3}) + "new" + Bytes({0});
    // goodItem sets Caption, while badItem names a property that doesn't exist, so reading it
    // fails.
    std::string badItem = Bytes({1}) + ShortStr("Nope") + Bytes({2, 1, 0});

    {
        TMemoryStream stream(SampleWith(ShortStr("Items") + Bytes({14}) + goodItem + badItem + Bytes({0})));
        // The second item fails, so the collection keeps its old single item rather than the good
        // first one that was read.
        EXPECT_THROW(ReadComponent(stream, &target, {}), EReadError);
        ASSERT_EQ(target.Items.Count(), 1);
        EXPECT_EQ(target.Items.Item(0)->Caption, "old");
    }
    {
        // An item index before the list is accepted and ignored.
        TMemoryStream stream(SampleWith(ShortStr("Items") + Bytes({14, 2, 0}) + goodItem + Bytes({0})));
        ReadComponent(stream, &target, {});
        ASSERT_EQ(target.Items.Count(), 1);
        EXPECT_EQ(target.Items.Item(0)->Caption, "new");
    }
}

TEST_F(ReaderTest, CollectionStreamOnItsOwn)
{
    TSampleItems items;
    static_cast<TSampleItem*>(items.Add())->Caption = "x";
    TMemoryStream stream;
    // The collection is written on its own, and the position is reset so the read starts at the
    // first byte.
    WriteCollection(stream, &items);
    stream.SetPosition(0);
    TSampleItems copy;
    ReadCollection(stream, &copy);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Item(0)->Caption, "x");

    TMemoryStream notACollection(Bytes({1, 0}));
    // Bytes that don't begin a collection raise EReadError and leave copy as it was.
    EXPECT_THROW(ReadCollection(notACollection, &copy), EReadError);
    EXPECT_EQ(copy.Count(), 1);
}

TEST_F(ReaderTest, FailureFreesEverythingTheReadMade)
{
    TSample source(nullptr);
    source.SetName("S");
    auto* child = new TSample(&source);
    child->SetName("C");
    std::string data = ComponentBytes(&source);
    // Break the last byte: the child list never ends. The root and the child are gone again
    // (the leak checker would tell otherwise).
    data.back() = 5;
    // ReadError goes through ReadNewComponent, so the root and child it made are freed when the
    // read fails.
    EXPECT_NE(ReadError(data), "no error");

    // Into a given root: what was added to it is taken away again.
    TSample target(nullptr);
    TMemoryStream stream(data);
    EXPECT_THROW(ReadComponent(stream, &target, {TSample::StaticClass()}), EReadError);
    // The child added to the supplied root during the read is removed again.
    EXPECT_EQ(target.ComponentCount(), 0);
}

TEST_F(ReaderTest, ErrorsCarryTheClassLibrarysMessages)
{
    const std::string items = ShortStr("Items") + Bytes({14});
    struct Case {
        const char* what;
        std::string data;
        std::string message;
    };
    // Errors in properties are prefixed with the component name and the dotted path, errors inside
    // collection items with the item's class name, and errors in the header carry no prefix; 4 + 8
    // + 2 keeps the signature and the header's two short strings from SampleWith and drops its
    // closing bytes.
    const std::vector<Case> cases{
        {"unknown property", SampleWith(ShortStr("Nope") + Bytes({2, 1})),
         "Error reading S.Nope: Property Nope does not exist"},
        {"unknown nested property", SampleWith(ShortStr("Border.Nope") + Bytes({2, 1})),
         "Error reading S.Border.Nope: Property Nope does not exist"},
        {"path through a number", SampleWith(ShortStr("Count.X") + Bytes({2, 1})),
         "Error reading S.Count.X: Invalid property path"},
        {"path through a reference", SampleWith(ShortStr("Buddy.Count") + Bytes({2, 1})),
         "Error reading S.Buddy.Count: Invalid property path"},
        {"event value", SampleWith(ShortStr("OnChange") + Tag(vaIdent) + ShortStr("Handler")),
         "Error reading S.OnChange: Event OnChange cannot be read from a stream"},
        {"event nil", SampleWith(ShortStr("OnChange") + Tag(vaNil)),
         "Error reading S.OnChange: Event OnChange cannot be read from a stream"},
        {"unknown enumeration name", SampleWith(ShortStr("Shape") + Tag(vaIdent) + ShortStr("shHexagon")),
         "Error reading S.Shape: Invalid property value"},
        {"unknown set element", SampleWith(ShortStr("Flags") + Tag(vaSet) + ShortStr("flBlink") + Bytes({0})),
         "Error reading S.Flags: Invalid property value"},
        {"string for an integer", SampleWith(ShortStr("Count") + Bytes({6, 1, '1'})),
         "Error reading S.Count: Invalid property value"},
        {"int64 for an integer", SampleWith(ShortStr("Count") + Bytes({19, 1, 0, 0, 0, 0, 0, 0, 0})),
         "Error reading S.Count: Invalid property value"},
        {"two characters for a char", SampleWith(ShortStr("Letter") + Bytes({6, 2, 'a', 'b'})),
         "Error reading S.Letter: Invalid property value"},
        {"integer for a boolean", SampleWith(ShortStr("Active") + Bytes({2, 1})),
         "Error reading S.Active: Invalid property value"},
        {"string list without a list", SampleWith(ShortStr("Lines.Strings") + Bytes({6, 1, 'x'})),
         "Error reading S.Lines.Strings: Invalid property value"},
        {"string list value on its own", SampleWith(ShortStr("Lines") + Bytes({1, 0})),
         "Error reading S.Lines: Invalid property value"},
        {"collection value for an object", SampleWith(ShortStr("Border") + Bytes({14, 0})),
         "Error reading S.Border: Invalid property value"},
        {"identifier for a collection", SampleWith(ShortStr("Items") + Tag(vaIdent) + ShortStr("X")),
         "Error reading S.Items: Invalid property value"},
        {"binary property without the binary tag", SampleWith(ShortStr("Blob") + Bytes({6, 1, 'x'})),
         "Error reading S.Blob: Invalid binary value"},
        {"error inside a collection item",
         SampleWith(items + Bytes({1}) + ShortStr("Value") + Bytes({6, 0, 0, 0})),
         "Error reading TSampleItem.Value: Invalid property value"},
        {"unknown value tag", SampleWith(ShortStr("OldSize") + Bytes({0x7F})),
         "Error reading S.OldSize: Invalid property value"},
        {"bad signature", "TPF1" + ShortStr("TSample") + ShortStr("S") + Bytes({0, 0}),
         "Invalid stream format"},
        {"empty stream", "", "Invalid stream format"},
        {"unknown class", "TPF0" + ShortStr("TNothing") + ShortStr("S") + Bytes({0, 0}),
         "Class TNothing not found"},
        {"duplicate child names",
         SampleWith("").substr(0, 4 + 8 + 2) + Bytes({0}) + ShortStr("TSample") + ShortStr("C") +
             Bytes({0, 0}) + ShortStr("TSample") + ShortStr("c") + Bytes({0, 0, 0}),
         "A component named c already exists"},
        {"invalid child name",
         SampleWith("").substr(0, 4 + 8 + 2) + Bytes({0}) + ShortStr("TSample") + ShortStr("1C") +
             Bytes({0, 0, 0}),
         "'1C' is not a valid component name"},
    };
    // ReadError uses the default list holding only TSample, so TNothing fails as an unknown class.
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(c.data), c.message) << c.what;
}

TEST_F(ReaderTest, LengthsBeyondTheStreamAreRefused)
{
    const std::string read = "Stream read error";
    struct Case {
        const char* what;
        std::string value;
    };
    // Each length is more than the bytes that follow, or is negative, and is refused with the
    // stream read message.
    const std::vector<Case> cases{
        {"short string", Bytes({6, 200}) + "abc"},
        {"long string", Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F}) + "abc"},
        {"negative long string", Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF}) + "abc"},
        {"wide string", Bytes({18, 0x00, 0x00, 0x00, 0x40}) + "abcd"},
        {"negative wide string", Bytes({18, 0xFE, 0xFF, 0xFF, 0xFF}) + "abcd"},
        {"UTF-8 string", Bytes({20, 10, 0, 0, 0}) + "abc"},
    };
    for (const Case& c : cases) {
        std::string message = ReadError(SampleWith(ShortStr("Caption") + c.value));
        EXPECT_EQ(message, "Error reading S.Caption: " + read) << c.what;
    }
    for (const Case& c : std::initializer_list<Case>{
             {"binary", Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F}) + "abc"},
             {"negative binary", Bytes({10, 0xF0, 0xFF, 0xFF, 0xFF}) + "abc"},
         }) {
        EXPECT_EQ(ReadError(SampleWith(ShortStr("Blob") + c.value)), "Error reading S.Blob: " + read)
            << c.what;
        // Skipped values are checked the same way.
        EXPECT_EQ(ReadError(SampleWith(ShortStr("OldSize") + c.value)), "Error reading S.OldSize: " + read)
            << c.what;
    }
    // A class name length longer than the remaining bytes fails in the header, so the message has
    // no property prefix.
    EXPECT_EQ(ReadError("TPF0" + Bytes({40}) + "TSample"), read);
}

TEST_F(ReaderTest, EveryTruncationFailsCleanly)
{
    std::unique_ptr<TSample> original = BuildTree();
    const std::string data = ComponentBytes(original.get());
    // Every proper prefix of a valid stream, the empty one included, must raise EReadError and
    // nothing else.
    for (size_t length = 0; length < data.size(); ++length) {
        std::string message = ReadError(data.substr(0, length));
        EXPECT_NE(message, "no error") << length;
        EXPECT_EQ(message.find("other exception"), std::string::npos) << length << ": " << message;
    }
}

TEST_F(ReaderTest, NestingIsCapped)
{
    // Each level is a child of the one before it, and depth + 1 zero bytes close all of them and
    // the root.
    auto nestedChildren = [](int depth) {
        std::string data = "TPF0" + ShortStr("TSample") + ShortStr("S") + Bytes({0});
        for (int i = 0; i < depth; ++i)
            data += ShortStr("TSample") + ShortStr("C" + std::to_string(i)) + Bytes({0});
        data += std::string(static_cast<size_t>(depth) + 1, '\0');
        return data;
    };
    // 60 levels pass and 65 fail, so the cap lies between them; the depth of 100000 checks that
    // the cap stops the read long before it reaches that depth.
    EXPECT_EQ(ReadError(nestedChildren(60)), "no error");
    EXPECT_EQ(ReadError(nestedChildren(65)), "Stream nesting too deep");
    EXPECT_EQ(ReadError(nestedChildren(100000)), "Stream nesting too deep");

    auto nestedLists = [](int depth) {
        // The nested lists inside the obsolete OldSize value hit the same cap while the value is
        // skipped, and the error gets the property prefix.
        return SampleWith(ShortStr("OldSize") + std::string(static_cast<size_t>(depth), '\1') +
                          std::string(static_cast<size_t>(depth), '\0'));
    };
    EXPECT_EQ(ReadError(nestedLists(60)), "no error");
    EXPECT_EQ(ReadError(nestedLists(100000)), "Error reading S.OldSize: Stream nesting too deep");
}

TEST_F(ReaderTest, DefinedPropertyMayReadComponentsItself)
{
    // A component whose defined property holds a list of nested component records, read into
    // instances the component makes itself (the shape table streams use).
    struct THolder : TComponent {
        using TComponent::TComponent;
        // Cells owns TSample objects that have no owner, and DefineProperty attaches the reader
        // and writer below to the name "C".
        std::vector<std::unique_ptr<TSample>> Cells;
        void DefineProperties(TFiler& Filer) override
        {
            Filer.DefineProperty(
                "C",
                [this](TReader& R) {
                    // The reader mirrors the writer: a list begin, then one component record per
                    // cell until the end of the list, then the list end.
                    R.ReadListBegin();
                    while (!R.EndOfList()) {
                        auto cell = std::make_unique<TSample>(nullptr);
                        // The cell is made here and filled by R.ReadComponent, so no class is
                        // looked up by name; Loaded still runs for it, as LoadedCalls shows.
                        R.ReadComponent(cell.get());
                        Cells.push_back(std::move(cell));
                    }
                    R.ReadListEnd();
                },
                [this](TWriter& W) {
                    W.WriteListBegin();
                    for (auto& cell : Cells)
                        W.WriteComponent(cell.get());
                    W.WriteListEnd();
                },
                true);
        }
    };
    THolder source(nullptr);
    for (int i = 0; i < 2; ++i) {
        source.Cells.push_back(std::make_unique<TSample>(nullptr));
        source.Cells.back()->Count = 10 + i;
    }
    TMemoryStream stream;
    WriteComponent(stream, &source);
    stream.SetPosition(0);
    THolder target(nullptr);
    // An empty allow list is enough, because nothing is created from a class name.
    ReadComponent(stream, &target, {});
    ASSERT_EQ(target.Cells.size(), 2u);
    EXPECT_EQ(target.Cells[1]->Count, 11);
    EXPECT_EQ(target.Cells[1]->LoadedCalls, 1);
}

TEST_F(ReaderTest, ReferenceIntoAnObjectFreedDuringTheReadIsDropped)
{
    // "Items" read twice: the first read's items (with a pending reference) are freed by the second.
    std::string item = Bytes({1}) + ShortStr("Ref") + Tag(vaIdent) + ShortStr("S") + Bytes({0});
    std::unique_ptr<TSample> sample = ReadSample(
        SampleWith(ShortStr("Items") + Bytes({14}) + item + Bytes({0}) + ShortStr("Items") + Bytes({14, 0})));
    EXPECT_EQ(sample->Items.Count(), 0);
}
