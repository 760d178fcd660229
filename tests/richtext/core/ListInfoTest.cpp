/*
 * Tests list styles, their levels and the marker fonts they carry. They cover defaults, which list
 * types count as numbered or textual, owned copies of pictures and fonts, streaming through the
 * writer and reader, HTML list tags and how a level sets up a canvas for its marker. The streaming
 * tests build reader input by hand from length-prefixed names and values, round-trip collections
 * with Written and ReadInto, and search the written bytes for property names. Image lists are
 * resolved by tag through a control that implements TDVImageListSource.
 */
#include "richtext/core/ListInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "richtext/core/DVStyle.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/core/CollectionStreams.h"

namespace {

// Prefixes S with its length as one byte, the form that names and string values take in the
// stream; only lengths up to 255 fit in that byte.
std::string ShortString(const std::string& S)
{
    return static_cast<char>(S.size()) + S;
}

// A list-style collection of one style whose levels are given as item bytes.
std::string ListStyleWithLevels(const std::string& LevelItems)
{
    return std::string("\x0E\x01", 2) + ShortString("Levels") + "\x0E" + LevelItems +
           std::string("\x00\x00\x00", 3);
}

// Builds one level item holding a single string property named Property with the value Value.
std::string LevelWithString(const std::string& Property, const std::string& Value)
{
    return "\x01" + ShortString(Property) + "\x06" + ShortString(Value) + std::string("\x00", 1);
}

// A control that owns a sheet and hands out its image lists by tag.
class TImageListOwner : public TComponent, public TDVImageListSource {
public:
    // The image list is created with this control as its owner and tagged 7. DVFImageListNeeded
    // hands it out only for that tag and returns nullptr for any other.
    TImageListOwner() : TComponent(nullptr), Images(new TImageList(this)) { Images->SetTag(7); }
    TCustomImageList* DVFImageListNeeded(int32_t ImageListTag) override
    {
        return ImageListTag == Images->Tag() ? Images : nullptr;
    }
    TImageList* Images;
};

} // namespace

TEST(DVListLevel, NewLevelDefaults)
{
    // A new level is a bullet with the middle-dot format, no image list, a first indent of 10, and
    // both continuous numbering and level reset. Display names count levels from 0.
    TDVListInfos lists;
    TDVListInfo& list = *lists.Add();
    EXPECT_EQ(list.StyleName(), "List Style");
    EXPECT_FALSE(list.OneLevelPreview());
    TDVListLevel& level = *list.Levels()->Add();
    EXPECT_EQ(level.ListType(), dvlstBullet);
    // The default bullet is a single byte in code page 1250, and the wide format string stays
    // empty.
    EXPECT_EQ(level.FormatString(), "·"_cp1250);
    EXPECT_EQ(level.FormatString(), std::string("\xB7"));
    EXPECT_TRUE(level.FormatStringW().empty());
    EXPECT_EQ(level.ImageList(), nullptr);
    EXPECT_EQ(level.ImageIndex(), 0);
    EXPECT_EQ(level.LeftIndent(), 0);
    EXPECT_EQ(level.FirstIndent(), 10);
    EXPECT_EQ(level.MarkerIndent(), 0);
    EXPECT_EQ(level.MarkerAlignment(), dvmaLeft);
    EXPECT_EQ(level.Options(), (TDVListLevelOptions{dvloContinuous, dvloLevelReset}));
    EXPECT_EQ(level.StartFrom(), 1);
    EXPECT_EQ(level.PictureIfAny(), nullptr);
    EXPECT_EQ(level.FontIfAny(), nullptr);
    EXPECT_EQ(level.DisplayName(), "List Level 0");
    EXPECT_EQ(list.Levels()->Add()->DisplayName(), "List Level 1");
}

TEST(DVListLevel, MarkerKinds)
{
    struct Case {
        TDVListType type;
        bool textMarker, numbering, textNumbering;
    };
    TDVListInfos lists;
    TDVListInfo& list = *lists.Add();
    TDVListLevel& level = *list.Levels()->Add();
    // Only decimal, alpha and roman levels number with text. The image-list counter numbers
    // without text, while bullets, pictures and image lists do not number. The list answers the
    // same as its only level.
    for (auto [type, textMarker, numbering, textNumbering] :
         std::initializer_list<Case>{{dvlstBullet, true, false, false},
                                     {dvlstPicture, false, false, false},
                                     {dvlstImageList, false, false, false},
                                     {dvlstDecimal, true, true, true},
                                     {dvlstLowerAlpha, true, true, true},
                                     {dvlstUpperAlpha, true, true, true},
                                     {dvlstLowerRoman, true, true, true},
                                     {dvlstUpperRoman, true, true, true},
                                     {dvlstImageListCounter, false, true, false},
                                     {dvlstUnicodeBullet, true, false, false}}) {
        level.SetListType(type);
        EXPECT_EQ(level.HasTextMarker(), textMarker) << type;
        EXPECT_EQ(level.HasNumbering(), numbering) << type;
        EXPECT_EQ(level.HasTextNumbering(), textNumbering) << type;
        EXPECT_EQ(list.HasNumbering(), numbering) << type;
        EXPECT_EQ(list.HasTextNumbering(), textNumbering) << type;
    }
}

TEST(DVListLevel, PictureAndFontAreOwnedCopies)
{
    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    TPicture picture;
    TBitmap bitmap(4, 4);
    picture.SetGraphic(&bitmap);
    // SetPicture stores a copy: the level's picture is a different object, and its graphic is made
    // transparent while the source's graphic stays opaque.
    level.SetPicture(&picture);
    ASSERT_TRUE(level.HasPicture());
    EXPECT_NE(level.PictureIfAny(), &picture);
    EXPECT_TRUE(level.PictureIfAny()->Graphic()->Transparent());
    EXPECT_FALSE(picture.Graphic()->Transparent());
    TPicture empty;
    // An empty picture or nullptr leaves the level with no picture.
    level.SetPicture(&empty);
    EXPECT_EQ(level.PictureIfAny(), nullptr);
    level.SetPicture(&picture);
    level.SetPicture(nullptr);
    EXPECT_FALSE(level.HasPicture());

    TDVMarkerFont font;
    font.SetName("Symbol");
    // The font is copied too, and nullptr drops it.
    level.SetFont(&font);
    EXPECT_EQ(level.Font()->Name(), "Symbol");
    level.SetFont(nullptr);
    EXPECT_EQ(level.FontIfAny(), nullptr);
}

TEST(DVMarkerFont, DefaultsAndWhatIsStored)
{
    TDVMarkerFont font;
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 8);
    EXPECT_TRUE(font.IsDefault());
    // IsDefault compares the name without regard to case, but changing the colour makes the font
    // non-default.
    font.SetName("ARIAL");
    EXPECT_TRUE(font.IsDefault());
    font.SetColor(clRed);
    EXPECT_FALSE(font.IsDefault());

    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    // Font() creates a font on demand. A default font is not written, so neither property appears.
    level.Font();
    std::string bytes = Written(lists);
    EXPECT_EQ(bytes.find("Font.Name"), std::string::npos);
    EXPECT_EQ(bytes.find("Font.Height"), std::string::npos);
    level.Font()->SetName("Wingdings");
    level.Font()->SetSize(12);
    bytes = Written(lists);
    EXPECT_NE(bytes.find("Font.Name"), std::string::npos);
    EXPECT_NE(bytes.find("Font.Height"), std::string::npos);

    TDVListInfos copy;
    ReadInto(copy, bytes);
    const TDVMarkerFont* read = copy.Items(0)->Levels()->Items(0)->FontIfAny();
    ASSERT_NE(read, nullptr);
    // The font read back matches the changed one.
    EXPECT_TRUE(read->IsSameAs(*level.Font()));
}

TEST(DVListLevel, FormatStringsTravelAsHex)
{
    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    std::string bytes = Written(lists);
    EXPECT_EQ(bytes.find("FormatString"), std::string::npos); // the default middle dot is not written

    // Both format strings are written as hex, of their bytes or of their code units, under the
    // ...Code names and never under their plain names.
    level.SetFormatString("%0:s.%1:s");
    level.SetFormatStringW(u"\u2022");
    bytes = Written(lists);
    EXPECT_NE(bytes.find(ShortString("FormatStringCode") + "\x06" + ShortString("25303A732E25313A73")),
              std::string::npos);
    EXPECT_NE(bytes.find(ShortString("FormatStringWCode") + "\x06" + ShortString("2022")), std::string::npos);
    // The length prefix makes these searches match only the exact names, not the longer ...Code
    // names.
    EXPECT_EQ(bytes.find(ShortString("FormatString")), std::string::npos);
    EXPECT_EQ(bytes.find(ShortString("FormatStringW")), std::string::npos);

    TDVListInfos copy;
    ReadInto(copy, bytes);
    EXPECT_EQ(copy.Items(0)->Levels()->Items(0)->FormatString(), "%0:s.%1:s");
    EXPECT_EQ(copy.Items(0)->Levels()->Items(0)->FormatStringW(), u"\u2022");
}

TEST(DVListLevel, PlainFormatStringsAreRead)
{
    // Input with a plain FormatString property is still accepted.
    TDVListInfos lists;
    ReadInto(lists, ListStyleWithLevels(LevelWithString("FormatString", "%0:s)")));
    EXPECT_EQ(lists.Items(0)->Levels()->Items(0)->FormatString(), "%0:s)");
}

TEST(DVListLevel, BadHexFailsTheReadAndKeepsTheStyles)
{
    TDVListInfos lists;
    lists.Add()->SetStyleName("Kept");
    // Odd-length values, non-hex characters and a three-digit wide code each raise EReadError.
    for (const char* hex : {"2", "ZZ", "41G1"})
        EXPECT_THROW(ReadInto(lists, ListStyleWithLevels(LevelWithString("FormatStringCode", hex))),
                     EReadError)
            << hex;
    EXPECT_THROW(ReadInto(lists, ListStyleWithLevels(LevelWithString("FormatStringWCode", "123"))),
                 EReadError);
    // A failed read leaves the collection as it was before the read.
    ASSERT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists.Items(0)->StyleName(), "Kept");
}

TEST(DVListLevel, AtMostSixtyFourLevels)
{
    // Each two-byte pair reads as one level, so this builds exactly 64 levels.
    std::string items;
    for (int i = 0; i < 64; ++i)
        items += std::string("\x01\x00", 2);
    TDVListInfos lists;
    ReadInto(lists, ListStyleWithLevels(items));
    EXPECT_EQ(lists.Items(0)->Levels()->Count(), 64);
    // A 65th level is refused by Add with EDocViewError and by the reader with EReadError; the
    // failed read leaves its target collection empty.
    EXPECT_THROW(lists.Items(0)->Levels()->Add(), EDocViewError);
    EXPECT_EQ(lists.Items(0)->Levels()->Count(), 64);

    TDVListInfos other;
    EXPECT_THROW(ReadInto(other, ListStyleWithLevels(items + std::string("\x01\x00", 2))), EReadError);
    EXPECT_EQ(other.Count(), 0);
}

TEST(DVListLevel, FreedImageListIsDropped)
{
    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    TDVListLevel& other = *lists.Items(0)->Levels()->Add();
    auto images = std::make_unique<TImageList>(nullptr);
    // Assign copies the image-list reference, and freeing the list clears it in both levels.
    level.SetImageList(images.get());
    other.Assign(&level);
    EXPECT_EQ(other.ImageList(), images.get());
    images.reset();
    EXPECT_EQ(level.ImageList(), nullptr);
    EXPECT_EQ(other.ImageList(), nullptr);
}

TEST(DVListLevel, ImageListTravelsByTagThroughTheOwningControl)
{
    TImageListOwner owner;
    // The sheet is created with the owner control, through which the tag is resolved.
    TDVStyle* sheet = new TDVStyle(&owner);
    TDVListLevel& level = *sheet->ListStyles()->Add()->Levels()->Add();
    level.SetListType(dvlstImageList);
    level.SetImageList(owner.Images);
    const std::string bytes = Written(*sheet->ListStyles());
    // The level writes its image list as the ILTag property carrying the tag 7.
    EXPECT_NE(bytes.find(ShortString("ILTag") + "\x02\x07"), std::string::npos);

    TImageListOwner reader;
    TDVStyle* readSheet = new TDVStyle(&reader);
    // The reading sheet's own owner supplies its list for tag 7, so the level gets that list, not
    // the writer's.
    ReadInto(*readSheet->ListStyles(), bytes);
    EXPECT_EQ(readSheet->ListStyles()->Items(0)->Levels()->Items(0)->ImageList(), reader.Images);

    // A sheet without a control neither writes the tag nor resolves it.
    TDVStyle loose(nullptr);
    loose.ListStyles()->Assign(sheet->ListStyles());
    EXPECT_EQ(Written(*loose.ListStyles()).find("ILTag"), std::string::npos);
    ReadInto(*loose.ListStyles(), bytes);
    EXPECT_EQ(loose.ListStyles()->Items(0)->Levels()->Items(0)->ImageList(), nullptr);
}

TEST(DVListLevel, HTMLListTags)
{
    struct Case {
        TDVListType type;
        int32_t markerIndent;
        bool css;
        const char* open;
        const char* close;
    };
    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    level.SetLeftIndent(24);
    level.SetFirstIndent(-12);
    // Bullets and pictures open UL, and the numbered types open OL, adding a type attribute for
    // alpha and roman. With css the indents are added as a style; a marker indent changes the text
    // indent and makes the list style inside. Each close tag matches its open tag.
    for (const Case& c : std::initializer_list<Case>{
             {dvlstBullet, 0, false, "<UL>", "</UL>"},
             {dvlstDecimal, 0, false, "<OL>", "</OL>"},
             {dvlstImageListCounter, 0, false, "<OL>", "</OL>"},
             {dvlstLowerAlpha, 0, false, "<OL type=a>", "</OL>"},
             {dvlstUpperAlpha, 0, false, "<OL type=A>", "</OL>"},
             {dvlstLowerRoman, 0, false, "<OL type=i>", "</OL>"},
             {dvlstUpperRoman, 0, true,
              "<OL type=I style=\"text-indent: -12px; margin-left: 24px; list-style:outside;\">", "</OL>"},
             {dvlstPicture, 30, true,
              "<UL style=\"text-indent: 6px; margin-left: 24px; list-style:inside;\">", "</UL>"}}) {
        level.SetListType(c.type);
        level.SetMarkerIndent(c.markerIndent);
        TMemoryStream open, close;
        level.WriteHTMLOpenTag(open, c.css);
        level.WriteHTMLCloseTag(close);
        EXPECT_EQ(open.Bytes(), c.open) << c.type;
        EXPECT_EQ(close.Bytes(), c.close) << c.type;
    }
}

TEST(DVListLevel, MarkerFontOnTheCanvas)
{
    TFixedMetricsScope fixed;
    TDVListInfos lists;
    TDVListLevel& level = *lists.Add()->Levels()->Add();
    TBitmap bitmap(10, 10);
    TCanvas& canvas = bitmap.Canvas();
    // These are settings the marker font must undo: extra character spacing and right-to-left
    // reading.
    canvas.SetTextCharacterExtra(5);
    canvas.SetTextAlign(TA_RTLREADING);
    // With no font set, the default Arial 8 is applied, extra spacing and alignment are reset, and
    // the brush is made clear.
    level.ApplyMarkerFont(canvas, 0);
    EXPECT_EQ(canvas.Font().Name(), "Arial");
    EXPECT_EQ(canvas.Font().Size(), 8);
    EXPECT_EQ(canvas.TextCharacterExtra(), 0);
    EXPECT_EQ(canvas.TextAlign(), TA_LEFT);
    EXPECT_EQ(canvas.Brush().Style(), bsClear);
    level.Font()->SetSize(12);
    // A size of 12 with 192 gives a height of -32, which is 12 * 192 / 72 given as a negative
    // character height.
    level.ApplyMarkerFont(canvas, 192);
    EXPECT_EQ(canvas.Font().Height(), -32);
}
