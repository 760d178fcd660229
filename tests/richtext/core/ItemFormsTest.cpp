// The RTF and HTML forms the item kinds write of themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WriterTestData.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/WinControl.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"

namespace {

// Answers the application's forms of a control.
class TControlFormsData : public TWriterTestData {
public:
    using TWriterTestData::TWriterTestData;
    // Returns one fixed text for each format, so the tests can find where each writer puts the
    // application's form of a control.
    void DoSaveComponentToFile(const std::string& Path, TComponent* Control, TDVSaveFormat SaveFormat,
                               std::string& OutStr) override
    {
        OutStr = SaveFormat == dvsfRTF ? "{\\b control}" : SaveFormat == dvsfHTML ? "<INPUT>" : "control";
    }
};

} // namespace

class ItemFormsTest : public ::testing::Test {
protected:
    // Writes the document body only, with the fixed arguments clNone and false.
    std::string RTF()
    {
        TMemoryStream Stream;
        EXPECT_TRUE(WriteRTFBody(Data, Stream, clNone, false));
        return Stream.Bytes();
    }
    std::string HTML(uint32_t Options, bool CSS)
    {
        TDVHTMLPage Page;
        // Body only and without default font tags, so the expected text is just the items' markup;
        // the caller adds its own options.
        Page.Options = Options | HTMLOptionBodyOnly | HTMLOptionNoDefaultFontTags;
        TMemoryStream Stream;
        EXPECT_TRUE(CSS ? WriteHTMLToStreamCSS(Data, Stream, Page) : WriteHTMLToStream(Data, Stream, Page));
        return Stream.Bytes();
    }

    TDVStyle Sheet{nullptr};
    TControlFormsData Data{&Sheet};
    // Images are 4 by 3, matching the bitmap the first test adds.
    TCustomImageList Images{nullptr, 4, 3};
};

TEST_F(ItemFormsTest, BulletsAndHotspotsAreTheirImages)
{
    TBitmap Image(4, 3);
    Images.Add(Image, nullptr);
    Data.AddItem("", new TDVBulletItemInfo(&Data, &Images, 0, dvvaBaseline));
    Data.AddItem("", new TDVHotspotItemInfo(&Data, &Images, 5, 0, dvvaMiddle));
    // Locations are keyed by item number: 0 is the bullet and 1 the hotspot, and the hotspot's
    // location never appears in the page.
    Data.ImageLocations[0] = "bullet.png";
    Data.ImageLocations[1] = "spot.png";
    const std::string Rtf = RTF();
    // One picture: the hotspot's image is outside the list.
    EXPECT_EQ(Rtf.find("{\\pict\\dibitmap0\\wbmwidthbytes16\\picw4\\pich3 "),
              Rtf.rfind("{\\pict\\dibitmap0\\wbmwidthbytes16\\picw4\\pich3 "));
    EXPECT_NE(Rtf.find("{\\pict"), std::string::npos);
    // HTMLOptionImageSizes adds width and height to the bullet's IMG.
    const std::string Page = HTML(HTMLOptionImageSizes, false);
    EXPECT_NE(Page.find("<IMG width=4 height=3 src=\"bullet.png\">"), std::string::npos) << Page;
    EXPECT_EQ(Page.find("spot.png"), std::string::npos);
}

TEST_F(ItemFormsTest, UnicodeBulletsAndPictureMarkers)
{
    TDVListInfo& List = *Sheet.ListStyles()->Add();
    TDVListLevel& Star = *List.Levels()->Add();
    Star.SetListType(dvlstUnicodeBullet);
    Star.SetFormatStringW(u"\u2605");
    TDVListLevel& Picture = *List.Levels()->Add();
    Picture.SetListType(dvlstPicture);
    TBitmap Bitmap(2, 2);
    Picture.Picture()->SetGraphic(&Bitmap);
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
    Data.AddTextItem("star", 0, -1);
    Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 1, 0, false));
    Data.AddTextItem("picture", 0, -1);
    const std::string Rtf = RTF();
    EXPECT_NE(Rtf.find("{\\leveltext\\'01\\u9733 ;}{\\levelnumbers;}"), std::string::npos) << Rtf;
    EXPECT_NE(Rtf.find("{\\listtext\\pard\\plain\\f0\\fs16 \\u9733 ?\\tab}\\ls1\\ilvl0"), std::string::npos);
    EXPECT_NE(Rtf.find("\\itap0 {\\pict\\picwgoal"), std::string::npos);
    // Items run marker, text, marker, text, so item 2 is the picture marker.
    Data.ImageLocations[2] = "marker.png";
    const std::string Page = HTML(HTMLOptionMarkersAsText, true);
    EXPECT_NE(Page.find(">&#9733;</SPAN>"), std::string::npos) << Page;
    EXPECT_NE(Page.find("<IMG width=2 height=2 src=\"marker.png\">"), std::string::npos) << Page;
    // Without MarkersAsText, the picture marker becomes a list-style url on its LI.
    const std::string Lists = HTML(0, true);
    EXPECT_NE(Lists.find("<LI style=\"list-style: url(&#39;marker.png&#39;)\">picture"), std::string::npos)
        << Lists;
}

TEST_F(ItemFormsTest, ControlsAreWhatTheApplicationAnswers)
{
    Data.AddItem("", new TDVControlItemInfo(&Data, std::make_unique<TWinControl>(nullptr), dvvaBaseline));
    // The application's answer is embedded as it is, inside the RTF and inside a DIV of the HTML.
    EXPECT_NE(RTF().find("\\itap0 {\\b control}}"), std::string::npos);
    EXPECT_NE(HTML(0, false).find("<DIV><INPUT></DIV>"), std::string::npos);
}
