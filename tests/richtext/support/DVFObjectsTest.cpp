/*
 * Tests converting bitmaps and components to hex text and to length-prefixed binary, and reading
 * them back. Component reads take an expected class name, an owner, an allow list and an optional
 * callback. They either fill an instance the caller passes in or create one, either of the named
 * class or of the class the stream names. TEmbedded is the only allowed class and streams one
 * property. TOther exists to be refused or mismatched. The failure table checks that a failed read
 * returns a null pointer and leaves nothing owned.
 */
#include "richtext/support/DVFObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Component.h"
#include "platform/object/Writer.h"
#include "richtext/support/HexCodec.h"

namespace {

// Value is declared as a property so WriteComponent writes it and a read restores it.
class TEmbedded : public TComponent {
    QVX_CLASS(TEmbedded, TComponent)
public:
    explicit TEmbedded(TComponent* AOwner) : TComponent(AOwner) {}
    int32_t Value = 0;
    static void DeclareProperties(TProperties<TEmbedded>& P) { P.Integer("Value", &TEmbedded::Value); }
};

class TOther : public TComponent {
    QVX_CLASS(TOther, TComponent)
public:
    explicit TOther(TComponent* AOwner) : TComponent(AOwner) {}
};

std::unique_ptr<TBitmap> Picture()
{
    auto bitmap = std::make_unique<TBitmap>(3, 2);
    bitmap->Canvas().SetPixel(1, 1, clRed);
    bitmap->Canvas().Release();
    return bitmap;
}

// Gives the raw component stream of a named TEmbedded, without a length prefix.
std::string EmbeddedStream(int32_t value)
{
    TEmbedded source(nullptr);
    source.SetName("Part");
    source.Value = value;
    TMemoryStream stream;
    WriteComponent(stream, &source);
    return stream.Bytes();
}

// Only TEmbedded passes; reading any other class must fail.
const TClassAllowList Allowed{TEmbedded::StaticClass()};

} // namespace

// A truncated (odd-length) or non-hex string makes LoadGraphicFromHex return false, and the target
// keeps its width of 5. LoadGraphicFromBytes reports undecodable bytes by throwing EInvalidGraphic
// instead of returning false.
TEST(GraphicHex, RoundTrip)
{
    auto picture = Picture();
    const std::string hex = GraphicToHex(*picture);
    EXPECT_EQ(hex.substr(0, 4), "424D"); // "BM"
    TBitmap loaded;
    ASSERT_TRUE(LoadGraphicFromHex(hex, loaded));
    EXPECT_TRUE(loaded.Equals(*picture));

    TBitmap untouched(5, 5);
    EXPECT_FALSE(LoadGraphicFromHex(hex.substr(0, hex.size() - 1), untouched));
    EXPECT_FALSE(LoadGraphicFromHex("42ZZ", untouched));
    EXPECT_EQ(untouched.Width(), 5);

    std::string bytes;
    ASSERT_TRUE(HexDecodeString(hex, bytes));
    TBitmap fromBytes;
    LoadGraphicFromBytes(bytes, fromBytes);
    EXPECT_TRUE(fromBytes.Equals(*picture));
    EXPECT_THROW(LoadGraphicFromBytes("not a bitmap", fromBytes), EInvalidGraphic);
}

// "head" takes 4 bytes, so the int32 length starts at position 4 and the bitmap bytes follow it
// directly.
TEST(GraphicBinary, LengthThenBytes)
{
    auto picture = Picture();
    TMemoryStream stream;
    stream.WriteString("head");
    WriteGraphicBinary(stream, *picture);
    stream.WriteString("tail");
    stream.SetPosition(4);
    const int32_t length = stream.ReadInt32();
    const std::string bytes = stream.ReadString(length);
    EXPECT_EQ(stream.ReadString(4), "tail");
    TBitmap loaded;
    LoadGraphicFromBytes(bytes, loaded);
    EXPECT_TRUE(loaded.Equals(*picture));
}

TEST(ComponentHex, RoundTripIntoANewInstanceOfTheNamedClass)
{
    TEmbedded source(nullptr);
    source.Value = 42;
    const std::string hex = DVFComponentToHex(&source);

    TComponent owner(nullptr);
    TComponent* component = nullptr;
    // The callback adds 1 when passed the created component and 100 otherwise. A total of 2 means
    // it ran twice, both times with the new component.
    int adopted = 0;
    ASSERT_TRUE(DVFReadComponentHex(hex, component, "TEmbedded", &owner, Allowed,
                                    [&](TComponent& c) { adopted += &c == component ? 1 : 100; }));
    auto* embedded = dynamic_cast<TEmbedded*>(component);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->Value, 42);
    EXPECT_EQ(embedded->Owner(), &owner);
    EXPECT_EQ(adopted, 2); // before and after reading
}

TEST(ComponentBinary, LengthThenStream)
{
    TEmbedded source(nullptr);
    source.Value = -7;
    TMemoryStream stream;
    DVFWriteComponentBinary(stream, &source);
    stream.SetPosition(0);
    const int32_t length = stream.ReadInt32();
    // The length prefix covers everything after its own 4 bytes, and the component bytes start
    // with the "TPF0" signature.
    EXPECT_EQ(length, stream.Size() - 4);
    const std::string bytes = stream.ReadString(length);
    EXPECT_EQ(bytes.substr(0, 4), "TPF0");

    // Read into an instance the caller has.
    TEmbedded target(nullptr);
    TComponent* component = &target;
    // A non-null pointer is read into directly and comes back unchanged; no owner is needed.
    ASSERT_TRUE(DVFReadComponentBinary(bytes, component, "", nullptr, Allowed));
    EXPECT_EQ(component, &target);
    EXPECT_EQ(target.Value, -7);

    // Without a class name or an instance the stream names the class.
    TComponent owner(nullptr);
    component = nullptr;
    ASSERT_TRUE(DVFReadComponentBinary(bytes, component, "", &owner, Allowed));
    ASSERT_NE(dynamic_cast<TEmbedded*>(component), nullptr);
    EXPECT_EQ(component->Owner(), &owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(ComponentRead, FailuresLeaveNothingBehind)
{
    const std::string bytes = EmbeddedStream(5);
    const std::string hex = HexEncodeString(bytes);
    struct Case {
        const char* what;
        std::string hex;
        const char* className;
        TClassAllowList allowed;
    };
    const Case cases[] = {
        {"odd hex", hex.substr(1), "TEmbedded", Allowed},
        {"bad hex", "ZZ" + hex.substr(2), "TEmbedded", Allowed},
        {"class not allowed", hex, "TOther", Allowed},
        {"unknown class", hex, "TNoSuchClass", Allowed},
        {"stream class not allowed", hex, "", {TOther::StaticClass()}},
        {"truncated", hex.substr(0, hex.size() - 6), "TEmbedded", Allowed},
        {"wrong class in the stream", HexEncodeString(bytes), "TOther", {TOther::StaticClass()}},
        {"empty", "", "TEmbedded", Allowed},
    };
    for (const Case& c : cases) {
        TComponent owner(nullptr);
        TComponent* component = &owner; // anything but null: must come back null
        // With an empty class name, a non-null pointer would be read into as an existing instance
        // (as in ComponentBinary). The class-from-stream case therefore has to start from null.
        if (std::string(c.className).empty())
            component = nullptr;
        EXPECT_FALSE(DVFReadComponentHex(c.hex, component, c.className, &owner, c.allowed)) << c.what;
        EXPECT_EQ(component, nullptr) << c.what;
        EXPECT_EQ(owner.ComponentCount(), 0) << c.what;
    }
}
