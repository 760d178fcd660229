// Pictures beyond the document's budget and pictures that cannot be decoded keep their bytes: they
// are drawn as the neutral frame and written back unchanged.

#include <gtest/gtest.h>

#include <QImage>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/UndecodedPicture.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/RTFWriter.h"
#include "tests/platform/graphics/GraphicBytes.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"

namespace {

// Each byte becomes two lower-case hex digits, high half first, so byte 0x3A gives "3a". This
// matches Comparable's lower case, so written RTF can be searched for it.
std::string HexOf(const std::string& Bytes)
{
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    for (const unsigned char Byte : Bytes) {
        Hex += Digits[Byte >> 4];
        Hex += Digits[Byte & 15];
    }
    return Hex;
}

// A green JPEG picture of Width x Height pixels.
std::string GreenJpeg(int Width, int Height)
{
    // The report test expects every HTML photo to equal Jpegs[0], so it relies on equal sizes
    // encoding to equal bytes.
    QImage Pixels(Width, Height, QImage::Format_RGB32);
    Pixels.fill(Qt::green);
    return JpegCodec::Encode(Pixels, 90);
}

std::string PictureGroup(const std::string& Bytes)
{
    // picw/pich give 40 × 30 pixels and picwgoal/pichgoal give 600 × 450 twips; the hex data
    // follows after a blank.
    return "{\\pict\\jpegblip\\picw40\\pich30\\picwgoal600\\pichgoal450 " + HexOf(Bytes) + "}";
}

std::string Doc(const std::string& Body)
{
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}" + Body + "}";
}

const TGraphic* PictureAt(TBridgeDocument& D, int32_t ItemNo)
{
    // Items that are not graphic items, such as text, give nullptr.
    const auto* Item = dynamic_cast<const TDVGraphicItemInfo*>(D.Data.GetItem(ItemNo));
    return Item ? Item->Graphic.get() : nullptr;
}

// RTF without the line breaks the writer puts into long picture data, its hex digits in lower case.
std::string Comparable(std::string RTF)
{
    // Line breaks are removed before lowering, so hex data split over several lines matches one
    // HexOf string.
    std::erase(RTF, '\r');
    std::erase(RTF, '\n');
    for (char& C : RTF)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return RTF;
}

std::string WrittenRTF(TBridgeDocument& D)
{
    TMemoryStream Out;
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; the
    // output is still returned for the caller's search.
    EXPECT_TRUE(WriteRTFBody(D.Data, Out, clNone, false));
    return Comparable(Out.Bytes());
}

// Three pictures of 40 x 30 pixels, read with a budget for two of them.
struct TThreePictures {
    // Members are built in order, so Jpegs and Budget exist before the constructor reads them.
    // Budget also outlives D, whose reader was given its address.
    const std::vector<std::string> Jpegs = {GreenJpeg(40, 30), GreenJpeg(40, 30), GreenJpeg(40, 30)};
    // Room for exactly two decoded 40 × 30 pictures, so the third is refused.
    TPictureBudget Budget{2 * DecodedPictureBytes(40, 30)};
    TBridgeDocument D;

    TThreePictures()
    {
        TDVRTFReaderProperties Props;
        Props.PictureBudget = &Budget;
        EXPECT_EQ(
            D.Read(Doc(PictureGroup(Jpegs[0]) + PictureGroup(Jpegs[1]) + PictureGroup(Jpegs[2])), Props), 0);
    }
};

TEST(PictureBudget, PicturesBeyondTheBudgetKeepTheirBytesAndSizeUndecoded)
{
    TThreePictures T;
    ASSERT_EQ(T.D.Data.ItemCount(), 3);
    // The first two fit the budget and are decoded as JPEG images.
    for (int32_t ItemNo : {0, 1})
        EXPECT_NE(dynamic_cast<const TJPEGImage*>(PictureAt(T.D, ItemNo)), nullptr) << ItemNo;
    const auto* Kept = dynamic_cast<const TUndecodedPicture*>(PictureAt(T.D, 2));
    ASSERT_NE(Kept, nullptr);
    // The kept picture remembers its class and its pixel size, so it can be written back as a JPEG
    // with picw40 and pich30.
    EXPECT_EQ(Kept->GraphicClass(), "TJPEGImage");
    EXPECT_EQ(Kept->Bytes(), T.Jpegs[2]);
    EXPECT_EQ(Kept->Width(), 40);
    EXPECT_EQ(Kept->Height(), 30);
    EXPECT_EQ(T.Budget.Refused(), 1);
}

TEST(PictureBudget, AKeptPictureIsDrawnAsTheNeutralFrame)
{
    TThreePictures T;
    const TGraphic* Kept = PictureAt(T.D, 2);
    ASSERT_NE(dynamic_cast<const TUndecodedPicture*>(Kept), nullptr);
    TBitmap Shown(40, 30);
    // A white background first, so that what Draw paints can be told apart from what it leaves.
    Shown.Canvas().Brush().SetColor(clWhite);
    Shown.Canvas().FillRect(Rect(0, 0, 40, 30));
    Kept->Draw(Shown.Canvas(), Rect(0, 0, 40, 30));
    // The corner shows the grey frame, while the centre stays white: only the outline is drawn.
    EXPECT_EQ(Shown.Image().pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(Shown.Image().pixelColor(20, 15), QColor(255, 255, 255));
}

TEST(PictureBudget, KeptAndDecodedPicturesAreWrittenBackToRTFUnchanged)
{
    TThreePictures T;
    const std::string RTF = WrittenRTF(T.D);
    EXPECT_NE(RTF.find("\\jpegblip\\picw40\\pich30 " + HexOf(T.Jpegs[2])), std::string::npos) << RTF;
    TBridgeDocument Again;
    // Read again with no budget, so all three decode; the third must hold the very bytes first
    // read.
    ASSERT_EQ(Again.Read(RTF, dvrsAddIfNeeded), 0);
    ASSERT_EQ(Again.Data.ItemCount(), 3);
    const auto* Decoded = dynamic_cast<const TJPEGImage*>(PictureAt(Again, 2));
    ASSERT_NE(Decoded, nullptr);
    EXPECT_EQ(Decoded->Data(), T.Jpegs[2]);
}

// A picture that cannot be decoded was replaced by the invalid-picture graphic, its bytes lost.
TEST(PictureBudget, AnUndecodablePictureKeepsItsBytesAndIsWrittenBack)
{
    TBridgeDocument D;
    // Four bytes are no JPEG. The text "a" is item 0, so the picture is item 1.
    ASSERT_EQ(
        D.Read(Doc("a{\\pict\\jpegblip\\picw4\\pich3\\picwgoal600\\pichgoal300 00112233}"), dvrsAddIfNeeded),
        0);
    ASSERT_EQ(D.Data.ItemCount(), 2);
    const auto* Kept = dynamic_cast<const TUndecodedPicture*>(PictureAt(D, 1));
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(Kept->Bytes(), std::string("\x00\x11\x22\x33", 4));
    // Only a positive size is required; the expected RTF below uses whatever size the picture
    // reports.
    EXPECT_GT(Kept->Width(), 0);
    EXPECT_GT(Kept->Height(), 0);
    EXPECT_NE(WrittenRTF(D).find("\\jpegblip\\picw" + std::to_string(Kept->Width()) + "\\pich" +
                                 std::to_string(Kept->Height()) + " 00112233}"),
              std::string::npos);
}

// Runs a shell command and gathers its standard output in 4096-byte reads until fread returns 0.
// Callers add 2>&1 to get standard error too. A failed popen gives "", and the exit status is
// ignored.
std::string Output(const std::string& Command)
{
    std::string Text;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[4096];
        for (size_t Read; (Read = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
            Text.append(Buffer, Read);
        pclose(Pipe);
    }
    return Text;
}

// The budget of dvconv, as a user converts a document: through DVF and back, nothing of the pictures
// is lost, and standard error counts the pictures kept undecoded.
TEST(PictureBudget, DvconvSaysHowManyPicturesItKeptAndWritesThemBackThroughDVF)
{
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "qvx-picture-budget";
    std::filesystem::create_directories(Folder);
    const std::vector<std::string> Jpegs = {GreenJpeg(40, 30), GreenJpeg(40, 30), GreenJpeg(40, 30)};
    const std::filesystem::path In = Folder / "in.rtf";
    const std::filesystem::path Dvf = Folder / "out.dvf";
    const std::filesystem::path Back = Folder / "back.rtf";
    {
        std::ofstream File(In, std::ios::binary);
        File << Doc(PictureGroup(Jpegs[0]) + PictureGroup(Jpegs[1]) + PictureGroup(Jpegs[2]));
    }
    // The variable prefixes the command; room for one decoded picture leaves 2 of the 3 beyond the
    // budget.
    const std::string Budget = "DVCONV_PICTURE_BUDGET=" + std::to_string(DecodedPictureBytes(40, 30)) + " ";
    const std::string ToDvf =
        Output(Budget + DVCONV_PATH + " '" + In.string() + "' '" + Dvf.string() + "' 2>&1");
    EXPECT_NE(ToDvf.find("dvconv: 2 picture(s) beyond the memory budget"), std::string::npos) << ToDvf;
    const std::string ToRtf =
        Output(Budget + DVCONV_PATH + " '" + Dvf.string() + "' '" + Back.string() + "' 2>&1");
    // The DVF still holds two undecoded pictures, so writing it back reports the same count.
    EXPECT_NE(ToRtf.find("dvconv: 2 picture(s) beyond the memory budget"), std::string::npos) << ToRtf;
    const std::string Written = Comparable(ReadFile(Back));
    for (const std::string& Jpeg : Jpegs)
        EXPECT_NE(Written.find(HexOf(Jpeg)), std::string::npos);
    // HTML takes the kept photos' own bytes as its picture files.
    const std::filesystem::path Html = Folder / "html" / "out.html";
    std::filesystem::create_directories(Html.parent_path());
    // Exactly three .jpg files are expected, each with the source bytes, whether it was decoded or
    // kept.
    Output(Budget + DVCONV_PATH + " '" + In.string() + "' '" + Html.string() + "' 2>&1");
    int32_t Photos = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Html.parent_path()))
        if (Entry.path().extension() == ".jpg") {
            ++Photos;
            EXPECT_EQ(ReadFile(Entry.path()), Jpegs[0]) << Entry.path();
        }
    EXPECT_EQ(Photos, 3);
    // With no budget set, dvconv says nothing at all.
    const std::string WithinBudget =
        Output(std::string(DVCONV_PATH) + " '" + In.string() + "' '" + Dvf.string() + "' 2>&1");
    EXPECT_EQ(WithinBudget.find("dvconv: "), std::string::npos) << WithinBudget;
    std::filesystem::remove_all(Folder);
}

} // namespace

// A bitmap whose header claims 60000 x 60000 pixels and holds 600 bytes of them cannot be decoded: it
// is written back as it came, with the size its header gives.
TEST(PictureBudget, AnUndecodableBitmapIsWrittenBackWithItsHeadersSize)
{
    const std::string Dib = DibClaimingMoreThanItHolds();
    TBridgeDocument D;
    ASSERT_EQ(D.Read(Doc("{\\pict\\dibitmap0\\picwgoal900000\\pichgoal900000 " + HexOf(Dib) + "}"),
                     dvrsAddIfNeeded),
              0);
    // The body holds only the picture, so it is item 0.
    ASSERT_NE(dynamic_cast<const TUndecodedPicture*>(PictureAt(D, 0)), nullptr);
    const std::string RTF = WrittenRTF(D);
    // picw and pich come from the header's 60000 × 60000, and the bytes are written as they were
    // read.
    EXPECT_NE(RTF.find("\\dibitmap0\\picw60000\\pich60000 " + HexOf(Dib) + "}"), std::string::npos) << RTF;
}
