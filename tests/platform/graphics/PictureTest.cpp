/*
 * Tests the picture container, which holds one graphic of a class named in its data. Its stream
 * form is a one-byte name length, the class name, and then the graphic's own bytes. The container
 * also travels as a published property of a component, loads files chosen by extension, copies
 * graphics on Assign, and reports changes. SampleOf builds one small sample per class from a 6 x 4
 * bitmap, WriteData and ReadData wrap the picture's stream methods in memory streams, and
 * TTempFolder gives each test its own folder. Failing reads and loads must leave the previous
 * graphic in place.
 */
#include "platform/graphics/Picture.h"

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/object/Component.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "tests/platform/graphics/GraphicBytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TGraphic> SampleOf(const std::string& className)
{
    // The bitmap-based samples all copy this bitmap. Any other name falls through to the metafile
    // at the end.
    TBitmap bitmap(6, 4);
    bitmap.Image().fill(qRgb(0, 128, 255));
    if (className == "TBitmap") {
        auto result = std::make_unique<TBitmap>();
        result->Assign(&bitmap);
        return result;
    }
    if (className == "TJPEGImage") {
        auto result = std::make_unique<TJPEGImage>();
        result->Assign(&bitmap);
        return result;
    }
    if (className == "TIcon") {
        auto result = std::make_unique<TIcon>();
        result->Assign(&bitmap);
        return result;
    }
    auto result = std::make_unique<TMetafile>();
    std::string bits("\x01\x00\x09\x00\x00\x03\x0C\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00"
                     "\x03\x00\x00\x00\x00\x00",
                     24);
    // The 1000 x 500 hint is in hundredths of a millimetre.
    result->LoadFromWMFBits(bits, 1000, 500);
    return result;
}

std::string WriteData(const TPicture& picture)
{
    TMemoryStream stream;
    picture.WriteData(stream);
    return stream.Bytes();
}

void ReadData(TPicture& picture, const std::string& bytes)
{
    TMemoryStream stream(bytes);
    picture.ReadData(stream);
}

class TTempFolder {
public:
    // One folder per test and process: the tests run side by side, and one's clean-up must not take
    // another's files.
    TTempFolder()
        : FPath(std::filesystem::temp_directory_path() /
                ("qvx-picture-test-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(getpid())))
    {
        std::filesystem::create_directories(FPath);
    }
    // Removal takes every file made through File along with the folder itself.
    ~TTempFolder() { std::filesystem::remove_all(FPath); }
    std::string File(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (FPath / name).string();
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path FPath;
};

// A component with a published picture, as list styles and glyph buttons have.
class TPictureHolder : public TComponent {
    QVX_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
    TPicture* Picture() { return &FPicture; }
    // The setter goes through Assign, so the holder keeps its own FPicture and does not store the
    // pointer passed in.
    void SetPicture(TPicture* value) { FPicture.Assign(value); }

    static void DeclareProperties(TProperties<TPictureHolder>& P)
    {
        // Declaring Picture as an object property with a getter and setter is what lets
        // WriteComponent and ReadComponent carry it.
        P.Object("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
    }

private:
    TPicture FPicture;
};

} // namespace

TEST(Picture, TravelsInComponentStreams)
{
    TPictureHolder holder(nullptr);
    const auto jpeg = SampleOf("TJPEGImage");
    holder.Picture()->SetGraphic(jpeg.get());
    TMemoryStream stream;
    WriteComponent(stream, &holder);

    TPictureHolder loaded(nullptr);
    // Rewinding is needed because the write left the position at the end of the stream.
    stream.SetPosition(0);
    ReadComponent(stream, &loaded);
    ASSERT_NE(loaded.Picture()->Graphic(), nullptr);
    EXPECT_EQ(loaded.Picture()->Graphic()->ClassName(), "TJPEGImage");
    EXPECT_TRUE(loaded.Picture()->Graphic()->Equals(*jpeg));
}

TEST(Picture, StreamFormIsClassNameThenTheGraphicsBytes)
{
    for (const char* className : {"TBitmap", "TJPEGImage", "TIcon", "TMetafile"}) {
        SCOPED_TRACE(className);
        const auto graphic = SampleOf(className);
        TPicture picture;
        picture.SetGraphic(graphic.get());
        const std::string data = WriteData(picture);
        const std::string name = className;
        // For example, "TBitmap" gives the byte 7, then the seven letters, then the bitmap's Save
        // bytes.
        EXPECT_EQ(data, std::string(1, static_cast<char>(name.size())) + name + Save(*graphic));

        TPicture loaded;
        ReadData(loaded, data);
        ASSERT_NE(loaded.Graphic(), nullptr);
        EXPECT_EQ(loaded.Graphic()->ClassName(), name);
        EXPECT_TRUE(loaded.Graphic()->Equals(*graphic));
        EXPECT_EQ(loaded.Width(), graphic->Width());
    }
}

TEST(Picture, EmptyPictureStreamsAnEmptyName)
{
    TPicture picture;
    EXPECT_EQ(WriteData(picture), std::string(1, '\0'));
    picture.Bitmap().SetSize(2, 2);
    // A zero-length name clears the picture, dropping the 2 x 2 bitmap set just before.
    ReadData(picture, std::string(1, '\0'));
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Picture, StreamNamingAnUnknownOrNonGraphicClassIsRefused)
{
    TPicture picture;
    picture.Bitmap().SetSize(3, 3);
    // The names cover a class that does not exist and two that exist but are not graphics. All of
    // them must raise and keep the 3 x 3 bitmap.
    for (const std::string name : {"TNoSuchClass", "TPicture", "TCanvas"}) {
        SCOPED_TRACE(name);
        const std::string data = std::string(1, static_cast<char>(name.size())) + name + "data";
        EXPECT_THROW(ReadData(picture, data), EInvalidGraphic);
        ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
        EXPECT_EQ(picture.Width(), 3);
    }
    // A name longer than the stream is a read error, not an over-read.
    EXPECT_THROW(ReadData(picture, std::string("\x40TBit", 5)), EReadError);
}

TEST(Picture, BadGraphicBytesLeaveThePictureAsItWas)
{
    TPicture picture;
    picture.Bitmap().SetSize(3, 3);
    // 1 length byte, 7 name bytes and "BMjunk" make 14. The class is known but its bytes are not a
    // valid bitmap.
    EXPECT_THROW(ReadData(picture, std::string("\x07TBitmapBMjunk", 14)), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 3);
}

TEST(Picture, LoadFromFileChoosesTheClassByExtension)
{
    TTempFolder folder;
    struct Case {
        const char* fileName;
        const char* className;
    };
    // The extension is matched regardless of case, as "b.BMP" shows.
    for (auto [fileName, className] : std::initializer_list<Case>{{"a.bmp", "TBitmap"},
                                                                  {"b.BMP", "TBitmap"},
                                                                  {"c.jpg", "TJPEGImage"},
                                                                  {"d.jpeg", "TJPEGImage"},
                                                                  {"e.ico", "TIcon"},
                                                                  {"f.wmf", "TMetafile"}}) {
        SCOPED_TRACE(fileName);
        const auto graphic = SampleOf(className);
        TPicture picture;
        picture.LoadFromFile(folder.File(fileName, Save(*graphic)));
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Graphic()->ClassName(), className);
        EXPECT_EQ(picture.Width(), graphic->Width());
    }
}

TEST(Picture, LoadFromFileFailuresKeepTheOldGraphic)
{
    TTempFolder folder;
    TPicture picture;
    picture.Bitmap().SetSize(5, 5);
    try {
        // The message carries the extension with its dot. The later cases are a known extension
        // with bad content and a file with no extension.
        picture.LoadFromFile(folder.File("x.xyz", "data"));
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
    }
    EXPECT_THROW(picture.LoadFromFile(folder.File("bad.jpg", "not a jpeg")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(folder.File("none", "")), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 5);
}

TEST(Picture, AssignCopiesAndChangesAreReported)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    const auto jpeg = SampleOf("TJPEGImage");
    // Assign copies the graphic into a new object of the same class and fires OnChange once.
    picture.Assign(jpeg.get());
    EXPECT_NE(picture.Graphic(), jpeg.get());
    EXPECT_EQ(picture.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(changes, 1);

    picture.Bitmap().SetSize(7, 7); // replaces the JPEG image with a bitmap, then resizes it
    EXPECT_EQ(picture.Width(), 7);
    EXPECT_GE(changes, 3);

    TPicture copy;
    copy.Assign(&picture);
    EXPECT_TRUE(copy.Graphic()->Equals(*picture.Graphic()));
    // Assigning null clears the graphic.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
}

TEST(Picture, GraphicClassesAreRegisteredByName)
{
    // After registration, each name resolves to a class and CreateGraphic gives an empty instance.
    // A registered class that is not a graphic gives null.
    RegisterGraphicClasses();
    for (const char* name : {"TBitmap", "TJPEGImage", "TIcon", "TMetafile"}) {
        ASSERT_NE(GetClass(name), nullptr) << name;
        const auto graphic = CreateGraphic(name);
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_EQ(graphic->ClassName(), name);
        EXPECT_TRUE(graphic->Empty());
    }
    EXPECT_EQ(CreateGraphic("TPicture"), nullptr);
}

TEST(Graphic, EqualsComparesClassAndBytes)
{
    const auto a = SampleOf("TBitmap");
    const auto b = SampleOf("TBitmap");
    EXPECT_TRUE(a->Equals(*b));
    // One changed pixel makes two bitmaps of the same size unequal, and a graphic of another class
    // never equals the bitmap.
    static_cast<TBitmap&>(*b).Image().setPixel(0, 0, qRgb(1, 1, 1));
    EXPECT_FALSE(a->Equals(*b));
    EXPECT_FALSE(a->Equals(*SampleOf("TIcon")));
}
