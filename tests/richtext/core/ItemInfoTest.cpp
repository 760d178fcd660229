/*
 * Tests the item kinds of a document one at a time. It covers how the option setters keep the line
 * flags apart, how the style-number registry and factory create items, and how cloning copies each
 * kind. It also covers how tags and checkpoints live in a shared store of item extras, and how
 * each kind reports its capabilities and sizes, paints, prints and works with its document. Most
 * tests build items directly on a TTestDVData over an empty style sheet. They read the results
 * from bitmaps or from what TTestDVData records, such as jumps, control actions and item actions.
 */
#include "richtext/core/CustomDVItemInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "DVTestData.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Metafile.h"
#include "platform/ui/WinControl.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/DVItemExtras.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ItemRegistry.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/MultiImagePrintInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

// Two distinct classes, so the registry can tell a repeat registration of the same class from a
// clash with another class.
class TTestTableItem : public TDVFullLineItemInfo {
    QVX_CLASS(TTestTableItem, TDVFullLineItemInfo)
public:
    using TDVFullLineItemInfo::TDVFullLineItemInfo;
};

class TOtherTableItem : public TDVFullLineItemInfo {
    QVX_CLASS(TOtherTableItem, TDVFullLineItemInfo)
public:
    using TDVFullLineItemInfo::TDVFullLineItemInfo;
};

// A bitmap of the given size filled with one colour through its canvas.
std::unique_ptr<TBitmap> FilledBitmap(int32_t Width, int32_t Height, TColor Color)
{
    auto Bitmap = std::make_unique<TBitmap>(Width, Height);
    Bitmap->Canvas().Brush().SetColor(Color);
    Bitmap->Canvas().FillRect(TRect(0, 0, Width, Height));
    return Bitmap;
}

} // namespace

class ItemInfoTest : public ::testing::Test {
protected:
    TDVStyle Sheet{nullptr};
    TTestDVData Data{&Sheet};
};

TEST_F(ItemInfoTest, OptionSettersKeepTheLineFlagsExclusive)
{
    enum TSetter { Continues, PageBreak, LineBreak };
    struct Case {
        TDVItemOptions before;
        TSetter setter;
        bool value;
        TDVItemOptions text; // after, on a text item
        TDVItemOptions brk;  // after, on a break
    };
    // All three line flags together, the starting options of several cases.
    const TDVItemOptions All = dvioContinuesPara | dvioPageBreakBefore | dvioLineBreakBefore;
    // Setting ContinuesPara or PageBreakBefore clears the other two line flags. Setting
    // LineBreakBefore clears only ContinuesPara, and on a break item it is never kept. Clearing a
    // flag keeps the others, and bits outside the three, such as dvioUnicode, are untouched.
    for (const Case& c : std::initializer_list<Case>{
             {All, Continues, true, dvioContinuesPara, dvioContinuesPara},
             {All, PageBreak, true, dvioPageBreakBefore, dvioPageBreakBefore},
             {dvioContinuesPara | dvioPageBreakBefore, LineBreak, true,
              dvioPageBreakBefore | dvioLineBreakBefore, dvioPageBreakBefore},
             {dvioContinuesPara, LineBreak, true, dvioLineBreakBefore, 0},
             {All, Continues, false, dvioPageBreakBefore | dvioLineBreakBefore,
              dvioPageBreakBefore | dvioLineBreakBefore},
             {All, PageBreak, false, dvioContinuesPara | dvioLineBreakBefore,
              dvioContinuesPara | dvioLineBreakBefore},
             {All, LineBreak, false, dvioContinuesPara | dvioPageBreakBefore,
              dvioContinuesPara | dvioPageBreakBefore},
             {dvioUnicode, Continues, true, dvioUnicode | dvioContinuesPara, dvioUnicode | dvioContinuesPara},
         }) {
        // Both items are built without a document and fresh for each case, so no case inherits
        // options from the one before.
        TDVTextItemInfo Text(nullptr);
        TDVBreakItemInfo Break(nullptr);
        for (TCustomDVItemInfo* Item :
             {static_cast<TCustomDVItemInfo*>(&Text), static_cast<TCustomDVItemInfo*>(&Break)}) {
            Item->ItemOptions = c.before;
            if (c.setter == Continues)
                Item->SetContinuesPara(c.value);
            else if (c.setter == PageBreak)
                Item->SetPageBreakBefore(c.value);
            else
                Item->SetLineBreakBefore(c.value);
        }
        EXPECT_EQ(Text.ItemOptions, c.text) << int(c.before) << " " << c.setter << " " << c.value;
        EXPECT_EQ(Break.ItemOptions, c.brk) << int(c.before) << " " << c.setter << " " << c.value;
    }
}

TEST_F(ItemInfoTest, RegistryAcceptsOnlyNewKindsBelowMinusNine)
{
    // 0 and above and -1 to -9 are rejected, and so are -10 and -11, which belong to built-in
    // kinds in the factory test.
    for (int32_t StyleNo : {-9, -1, 0, 5, -10, -11})
        EXPECT_THROW(RegisterItemType<TTestTableItem>(StyleNo), EDocViewError) << StyleNo;
    RegisterItemType<TTestTableItem>(-60);
    // Registering the same class again under the same number is accepted.
    RegisterItemType<TTestTableItem>(-60);
    try {
        RegisterItemType<TOtherTableItem>(-60);
        FAIL() << "no error";
    } catch (const EDocViewError& E) {
        EXPECT_EQ(E.Message(), "Can't register DocView item type - this StyleNo is already registered");
    }
    auto Table = CreateItemByStyleNo(-60, &Data);
    ASSERT_NE(Table, nullptr);
    // The factory now builds the registered class and sets its StyleNo.
    EXPECT_EQ(Table->ClassType(), TTestTableItem::StaticClass());
    EXPECT_EQ(Table->StyleNo, -60);
}

TEST_F(ItemInfoTest, FactoryMakesEachKind)
{
    struct Case {
        int32_t styleNo;
        TClass itemClass;
    };
    // Every non-negative style number gives a text item.
    for (const Case& c : std::initializer_list<Case>{{0, TDVTextItemInfo::StaticClass()},
                                                     {7, TDVTextItemInfo::StaticClass()},
                                                     {-1, TDVBreakItemInfo::StaticClass()},
                                                     {-3, TDVGraphicItemInfo::StaticClass()},
                                                     {-4, TDVHotspotItemInfo::StaticClass()},
                                                     {-5, TDVControlItemInfo::StaticClass()},
                                                     {-6, TDVBulletItemInfo::StaticClass()},
                                                     {-10, TDVHotGraphicItemInfo::StaticClass()},
                                                     {-11, TDVMarkerItemInfo::StaticClass()}}) {
        auto Item = CreateItemByStyleNo(c.styleNo, &Data);
        ASSERT_NE(Item, nullptr) << c.styleNo;
        EXPECT_EQ(Item->ClassType(), c.itemClass) << c.styleNo;
        EXPECT_EQ(Item->StyleNo, c.styleNo);
        // A new item has no draw item yet.
        EXPECT_EQ(Item->DrawItemNo, -1);
    }
    // Numbers with no kind give null rather than an error.
    for (int32_t StyleNo : {-2, -7, -9, -59})
        EXPECT_EQ(CreateItemByStyleNo(StyleNo, &Data), nullptr) << StyleNo;
}

TEST_F(ItemInfoTest, CloneOfEachKindEqualsItsSource)
{
    // Sets the fields every kind shares, including a checkpoint that the item takes over.
    auto Common = [](TCustomDVItemInfo& Item, int32_t StyleNo) {
        Item.StyleNo = StyleNo;
        Item.ParaNo = 3;
        Item.ItemOptions = dvioLineBreakBefore | dvioUnicode;
        Item.SetItemTag(TDVTag::String("tag"));
        auto* CP = new TDVCPInfo();
        CP->CPName = "cp";
        CP->CPRaiseEvent = true;
        CP->ItemTag = TDVTag::String("cp tag");
        Item.SetCheckpoint(CP);
    };
    // The fields that only rectangle-like kinds have.
    auto Rect = [](TDVRectItemInfo& Item) {
        Item.MinHeightOnPage = 40;
        Item.VAlign = dvvaMiddle;
        Item.VShift = -7;
        Item.VShiftAbs = true;
    };
    TCustomImageList Images(nullptr, 16, 16);

    std::vector<std::unique_ptr<TCustomDVItemInfo>> Sources;
    Sources.push_back(std::make_unique<TDVTextItemInfo>(&Data));
    Common(*Sources.back(), 2);
    auto Break = std::make_unique<TDVBreakItemInfo>(&Data, 3, 1, clRed);
    Common(*Break, dvsBreak);
    Sources.push_back(std::move(Break));
    for (bool Hot : {false, true}) {
        auto Picture =
            Hot ? std::make_unique<TDVHotGraphicItemInfo>(&Data, FilledBitmap(5, 6, clBlue), dvvaBaseline)
                : std::make_unique<TDVGraphicItemInfo>(&Data, FilledBitmap(5, 6, clBlue), dvvaBaseline);
        Common(*Picture, Hot ? dvsHotPicture : dvsPicture);
        Rect(*Picture);
        Picture->ImageWidth = 50;
        Picture->ImageHeight = 60;
        // A palette copy as well, so the test can check that cloning copies it too.
        Picture->PaletteCopy = FilledBitmap(2, 2, clGreen);
        Sources.push_back(std::move(Picture));
    }
    auto Bullet = std::make_unique<TDVBulletItemInfo>(&Data, &Images, 4, dvvaMiddle);
    Common(*Bullet, dvsBullet);
    Rect(*Bullet);
    Sources.push_back(std::move(Bullet));
    auto Hotspot = std::make_unique<TDVHotspotItemInfo>(&Data, &Images, 4, 5, dvvaMiddle);
    Common(*Hotspot, dvsHotspot);
    Rect(*Hotspot);
    Sources.push_back(std::move(Hotspot));
    auto Control = std::make_unique<TDVControlItemInfo>(&Data);
    Common(*Control, dvsComponent);
    Rect(*Control);
    Control->PercentWidth = 30;
    Sources.push_back(std::move(Control));
    auto Marker = std::make_unique<TDVMarkerItemInfo>(&Data, 2, 1, 9, true);
    Common(*Marker, dvsListMarker);
    Rect(*Marker);
    Sources.push_back(std::move(Marker));

    for (const auto& Source : Sources) {
        SCOPED_TRACE(Source->ClassName());
        auto Clone = CloneItem(*Source, &Data, true);
        ASSERT_NE(Clone, nullptr);
        EXPECT_EQ(Clone->ClassType(), Source->ClassType());
        EXPECT_EQ(Clone->StyleNo, Source->StyleNo);
        EXPECT_EQ(Clone->ParaNo, 3);
        EXPECT_EQ(Clone->ItemOptions, Source->ItemOptions);
        EXPECT_EQ(Clone->ItemTag().Text, std::optional<std::string>("tag"));
        ASSERT_NE(Clone->Checkpoint(), nullptr);
        // The clone has its own checkpoint with equal contents, not the source's pointer.
        EXPECT_NE(Clone->Checkpoint(), Source->Checkpoint());
        EXPECT_EQ(Clone->Checkpoint()->CPName, "cp");
        EXPECT_TRUE(Clone->Checkpoint()->CPRaiseEvent);
        EXPECT_EQ(Clone->Checkpoint()->ItemTag.Text, std::optional<std::string>("cp tag"));
        if (const auto* R = dynamic_cast<const TDVRectItemInfo*>(Source.get())) {
            const auto& C = dynamic_cast<const TDVRectItemInfo&>(*Clone);
            EXPECT_EQ(C.MinHeightOnPage, R->MinHeightOnPage);
            EXPECT_EQ(C.VAlign, R->VAlign);
            EXPECT_EQ(C.VShift, R->VShift);
            EXPECT_EQ(C.VShiftAbs, R->VShiftAbs);
        }
        if (const auto* B = dynamic_cast<const TDVBreakItemInfo*>(Source.get())) {
            const auto& C = dynamic_cast<const TDVBreakItemInfo&>(*Clone);
            EXPECT_EQ(C.LineWidth, B->LineWidth);
            EXPECT_EQ(C.BreakStyle, B->BreakStyle);
            EXPECT_EQ(C.BreakColor, B->BreakColor);
        }
        if (const auto* P = dynamic_cast<const TDVGraphicItemInfo*>(Source.get())) {
            const auto& C = dynamic_cast<const TDVGraphicItemInfo&>(*Clone);
            EXPECT_EQ(C.ImageWidth, P->ImageWidth);
            EXPECT_EQ(C.ImageHeight, P->ImageHeight);
            ASSERT_TRUE(C.Graphic && C.PaletteCopy);
            // The graphic is a separate object, yet equal to the source's.
            EXPECT_NE(C.Graphic.get(), P->Graphic.get());
            EXPECT_TRUE(C.Graphic->Equals(*P->Graphic));
            EXPECT_TRUE(C.PaletteCopy->Equals(*P->PaletteCopy));
        }
        if (const auto* B = dynamic_cast<const TDVBulletItemInfo*>(Source.get())) {
            const auto& C = dynamic_cast<const TDVBulletItemInfo&>(*Clone);
            // The image list is shared by pointer, not copied.
            EXPECT_EQ(C.ImageList, B->ImageList);
            EXPECT_EQ(C.ImageIndex, B->ImageIndex);
        }
        if (const auto* H = dynamic_cast<const TDVHotspotItemInfo*>(Source.get())) {
            EXPECT_EQ(dynamic_cast<const TDVHotspotItemInfo&>(*Clone).HotImageIndex, H->HotImageIndex);
        }
        if (const auto* Ctl = dynamic_cast<const TDVControlItemInfo*>(Source.get())) {
            EXPECT_EQ(dynamic_cast<const TDVControlItemInfo&>(*Clone).PercentWidth, Ctl->PercentWidth);
        }
        if (const auto* M = dynamic_cast<const TDVMarkerItemInfo*>(Source.get())) {
            const auto& C = dynamic_cast<const TDVMarkerItemInfo&>(*Clone);
            EXPECT_EQ(C.ListNo, M->ListNo);
            EXPECT_EQ(C.Level, M->Level);
            EXPECT_EQ(C.StartFrom, M->StartFrom);
            EXPECT_EQ(C.Reset, M->Reset);
        }
    }
}

// A tag or a checkpoint takes an entry of the store of item extras only while the item has one (an
// empty string is a tag, a zero integer is none), and the item's end drops the entry.
TEST_F(ItemInfoTest, TagAndCheckpointTakeAnEntryOnlyWhileTheItemHasOne)
{
    // The store is one shared instance, so entries are counted relative to this test's start and
    // entries of other items don't matter.
    const size_t Before = TDVItemExtras::Instance().Count();
    auto Entries = [&] { return TDVItemExtras::Instance().Count() - Before; };
    struct Case {
        const char* name;
        TDVTag tag;
        bool checkpoint;
        bool isTag;
    };
    const Case Cases[] = {
        {"nothing", TDVTag(), false, false},
        {"zero integer", TDVTag::Integer(0), false, false},
        {"integer", TDVTag::Integer(7), false, true},
        {"empty string", TDVTag::String(""), false, true},
        {"string", TDVTag::String("x"), false, true},
        {"checkpoint alone", TDVTag(), true, false},
        {"string and checkpoint", TDVTag::String("x"), true, true},
    };
    // Changes to Item must never show up on another item.
    const TDVTextItemInfo Neighbour(&Data);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        auto Item = std::make_unique<TDVTextItemInfo>(&Data);
        TDVCPInfo* CP = c.checkpoint ? new TDVCPInfo() : nullptr;
        Item->SetItemTag(c.tag);
        Item->SetCheckpoint(CP);
        // A tag and a checkpoint together still take a single entry.
        EXPECT_EQ(Entries(), c.isTag || c.checkpoint ? 1u : 0u);
        EXPECT_EQ(Item->ItemTag().Text, c.tag.Text);
        EXPECT_EQ(Item->ItemTag().Value, c.tag.Value);
        EXPECT_EQ(Item->Checkpoint(), CP);
        EXPECT_TRUE(Neighbour.ItemTag().IsNil());
        EXPECT_EQ(Neighbour.Checkpoint(), nullptr);

        // Taking one away keeps the other.
        Item->SetCheckpoint(nullptr);
        EXPECT_EQ(Entries(), c.isTag ? 1u : 0u);
        EXPECT_EQ(Item->ItemTag().Text, c.tag.Text);
        Item->SetCheckpoint(CP);
        Item->SetItemTag(TDVTag());
        EXPECT_EQ(Entries(), c.checkpoint ? 1u : 0u);
        EXPECT_EQ(Item->Checkpoint(), CP);

        // The item frees the checkpoint it still carries.
        Item->SetItemTag(c.tag);
        Item.reset();
        // Destroying the item drops its entry, whatever it held.
        EXPECT_EQ(Entries(), 0u);
    }
}

// A freed item's place is handed to the next item of its size: the new item starts without the tag
// and the checkpoint the freed one carried.
TEST_F(ItemInfoTest, AnItemInAFreedItemsPlaceStartsWithoutExtras)
{
    const size_t Before = TDVItemExtras::Instance().Count();
    bool Reused = false;
    const void* Freed = nullptr;
    for (int Round = 0; Round < 4; ++Round) {
        SCOPED_TRACE(Round);
        auto Item = std::make_unique<TDVTextItemInfo>(&Data);
        // Compares with the address of the previous round's item, which was freed at the end of
        // that round.
        Reused = Reused || Item.get() == Freed;
        EXPECT_TRUE(Item->ItemTag().IsNil());
        EXPECT_EQ(Item->Checkpoint(), nullptr);
        Item->SetItemTag(TDVTag::String("kept"));
        Item->SetCheckpoint(new TDVCPInfo());
        Freed = Item.get();
    }
    // At least one of the four rounds must land on a freed address, or the test proves nothing.
    EXPECT_TRUE(Reused) << "no item took a freed item's place";
    // Every round's item carried both extras, and all their entries are gone.
    EXPECT_EQ(TDVItemExtras::Instance().Count(), Before);
}

// An entry of the store at a new item's address outlived the item that was there: a checked build
// stops at the first change of the new item's extras instead of taking the stale entry over.
using ItemInfoDeathTest = ItemInfoTest;

TEST_F(ItemInfoDeathTest, AStaleEntryAtANewItemsAddressStopsACheckedBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checked builds only";
#endif
    EXPECT_DEATH(
        {
            TDVTextItemInfo Item(&Data);
            TDVItemExtras::Instance().Add(&Item).Tag = TDVTag::String("stale");
            Item.SetItemTag(TDVTag::Integer(1));
        },
        "stale entry");
}

TEST_F(ItemInfoTest, BreakAsText)
{
    struct Case {
        uint8_t lineWidth;
        int32_t width;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, 4, "----"}, {0, 3, "---"}, {2, 4, "===="}, {3, 4, "===="}, {1, 0, "-"}, {5, -3, "="}}) {
        TDVBreakItemInfo Break(&Data, c.lineWidth, 0, clNone);
        EXPECT_EQ(Break.AsText(c.width, &Data, "", "", false, false), c.text)
            << int(c.lineWidth) << " " << c.width;
    }
}

TEST_F(ItemInfoTest, CapabilityCodes)
{
    TCustomImageList Images(nullptr, 16, 16);
    TDVTextItemInfo Text(&Data);
    TDVBreakItemInfo Break(&Data);
    TDVGraphicItemInfo Picture(&Data, FilledBitmap(2, 2, clRed), dvvaBaseline);
    TDVGraphicItemInfo Empty(&Data);
    TDVBulletItemInfo Bullet(&Data, &Images, 0, dvvaBaseline);
    TDVControlItemInfo Control(&Data, std::make_unique<TWinControl>(nullptr), dvvaBaseline);
    // Codes 0 to 8 of GetBoolProperty as a string of 0 and 1.
    auto Codes = [](const TCustomDVItemInfo& Item) {
        std::string Result;
        for (TDVItemBoolProperty Code = 0; Code <= 8; ++Code)
            Result += Item.GetBoolProperty(Code) ? '1' : '0';
        return Result;
    };
    // A picture without a graphic differs from one with a graphic only in code 1. A control adds
    // code 7 to a bullet's codes, and a break sets code 0 where text sets code 2.
    EXPECT_EQ(Codes(Text), "011000001");
    EXPECT_EQ(Codes(Break), "110000001");
    EXPECT_EQ(Codes(Picture), "011110001");
    EXPECT_EQ(Codes(Empty), "001110001");
    EXPECT_EQ(Codes(Bullet), "011100001");
    EXPECT_EQ(Codes(Control), "011100011");

    // Bitmap pictures, bullets and controls print through a bitmap; breaks and metafile pictures
    // do not.
    EXPECT_TRUE(Picture.GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    EXPECT_TRUE(Bullet.GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    EXPECT_TRUE(Control.GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    EXPECT_FALSE(Break.GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));
    auto Metafile = std::make_unique<TMetafile>();
    Metafile->SetMMWidth(1000);
    Metafile->SetMMHeight(1000);
    TDVGraphicItemInfo MetafilePicture(&Data, std::move(Metafile), dvvaBaseline);
    EXPECT_FALSE(MetafilePicture.GetBoolPropertyForStyle(dvbsPrintToBitmap, &Sheet));

    // Hyperlinks: text of a jump style, hot pictures and hotspots.
    Text.StyleNo = 4;
    TDVHotGraphicItemInfo HotPicture(&Data);
    TDVHotspotItemInfo Hotspot(&Data, &Images, 1, 2, dvvaBaseline);
    // Each of the three hyperlink codes holds for jump-style text, hot pictures and hotspots, and
    // for no plain picture.
    for (TDVItemBoolPropertyEx Code : {dvbsJump, dvbsAllowsFocus, dvbsXorFocus}) {
        EXPECT_TRUE(Text.GetBoolPropertyForStyle(Code, &Sheet)) << int(Code);
        EXPECT_TRUE(HotPicture.GetBoolPropertyForStyle(Code, &Sheet)) << int(Code);
        EXPECT_TRUE(Hotspot.GetBoolPropertyForStyle(Code, &Sheet)) << int(Code);
        EXPECT_FALSE(Picture.GetBoolPropertyForStyle(Code, &Sheet)) << int(Code);
    }
    Text.StyleNo = 0;
    EXPECT_FALSE(Text.GetBoolPropertyForStyle(dvbsJump, &Sheet));
    // A hotspot is hover-sensitive only while its hot image differs from its normal one.
    EXPECT_TRUE(Hotspot.GetBoolPropertyForStyle(dvbsHover, &Sheet));
    Hotspot.HotImageIndex = Hotspot.ImageIndex;
    EXPECT_FALSE(Hotspot.GetBoolPropertyForStyle(dvbsHover, &Sheet));
    EXPECT_FALSE(HotPicture.GetBoolPropertyForStyle(dvbsHover, &Sheet));
    Text.StyleNo = 4;
    EXPECT_FALSE(Text.GetBoolPropertyForStyle(dvbsHover, &Sheet)) << "IsStyleHoverSensitive(4) is False";
    Sheet.TextStyles()->Items(4)->SetHoverColor(clRed);
    // Jump-style text starts responding to hover once its style has a hover colour.
    EXPECT_TRUE(Text.GetBoolPropertyForStyle(dvbsHover, &Sheet));

    // A control takes the focus when it is a window control with TabStop that can take it.
    EXPECT_FALSE(Control.GetBoolPropertyForStyle(dvbsAllowsFocus, &Sheet));
    static_cast<TWinControl&>(*Control.Control).SetTabStop(true);
    EXPECT_TRUE(Control.GetBoolPropertyForStyle(dvbsAllowsFocus, &Sheet));
    EXPECT_FALSE(Control.GetBoolPropertyForStyle(dvbsXorFocus, &Sheet));
    // A control that is not a window control never takes the focus.
    TDVControlItemInfo Graphic(&Data, std::make_unique<TGraphicControl>(nullptr), dvvaBaseline);
    EXPECT_FALSE(Graphic.GetBoolPropertyForStyle(dvbsAllowsFocus, &Sheet));
}

TEST_F(ItemInfoTest, ExtraIntegerProperties)
{
    struct Case {
        const char* name;
        TDVExtraItemProperty prop;
    };
    for (const Case& c : std::initializer_list<Case>{{"vshift", dvepVShift},
                                                     {"vshiftabs", dvepVShiftAbs},
                                                     {"width", dvepImageWidth},
                                                     {"height", dvepImageHeight},
                                                     {"transparent", dvepTransparent},
                                                     {"tmode", dvepTransparentMode},
                                                     {"tcolor", dvepTransparentColor},
                                                     {"minheightonpage", dvepMinHeightOnPage},
                                                     {"Width", dvepUnknown},
                                                     {"", dvepUnknown}}) {
        // Lookup by name is case-sensitive: "Width" is unknown.
        EXPECT_EQ(GetExtraIntPropertyByName(c.name), c.prop) << c.name;
        if (c.prop != dvepUnknown) {
            EXPECT_STREQ(GetExtraIntPropertyName(c.prop), c.name);
        }
    }

    TDVGraphicItemInfo Picture(&Data, FilledBitmap(4, 4, clRed), dvvaBaseline);
    // Each property set on the picture must read back unchanged.
    for (auto [Prop, Value] :
         std::initializer_list<std::pair<TDVExtraItemProperty, int32_t>>{{dvepVShift, -3},
                                                                         {dvepVShiftAbs, 1},
                                                                         {dvepImageWidth, 20},
                                                                         {dvepImageHeight, 30},
                                                                         {dvepTransparent, 1},
                                                                         {dvepTransparentMode, tmFixed},
                                                                         {dvepTransparentColor, clLime},
                                                                         {dvepMinHeightOnPage, 12}}) {
        EXPECT_TRUE(Picture.SetExtraIntProperty(Prop, Value)) << int(Prop);
        int32_t Read = 0;
        EXPECT_TRUE(Picture.GetExtraIntProperty(Prop, Read)) << int(Prop);
        EXPECT_EQ(Read, Value) << int(Prop);
    }
    EXPECT_TRUE(Picture.VShiftAbs);
    EXPECT_EQ(Picture.ImageWidth, 20);
    EXPECT_TRUE(Picture.Graphic->Transparent());
    EXPECT_FALSE(Picture.SetExtraIntProperty(dvepUnknown, 1));

    TDVGraphicItemInfo Jpegless(&Data, std::make_unique<TMetafile>(), dvvaBaseline);
    // A metafile cannot be made transparent, so the setter reports failure.
    EXPECT_FALSE(Jpegless.SetExtraIntProperty(dvepTransparent, 1)) << "only bitmaps are transparent";
    TDVBulletItemInfo Bullet(&Data);
    // A bullet takes VShift but no image size or minimum page height; a control takes the minimum
    // page height but no image size; text takes none of them.
    EXPECT_TRUE(Bullet.SetExtraIntProperty(dvepVShift, 5));
    EXPECT_FALSE(Bullet.SetExtraIntProperty(dvepImageWidth, 5));
    EXPECT_FALSE(Bullet.SetExtraIntProperty(dvepMinHeightOnPage, 5));
    TDVControlItemInfo Control(&Data);
    EXPECT_TRUE(Control.SetExtraIntProperty(dvepMinHeightOnPage, 5));
    EXPECT_EQ(Control.MinHeightOnPage, 5);
    EXPECT_FALSE(Control.SetExtraIntProperty(dvepImageHeight, 5));
    TDVTextItemInfo Text(&Data);
    EXPECT_FALSE(Text.SetExtraIntProperty(dvepVShift, 5));
}

TEST_F(ItemInfoTest, SizesWithTheirFrame)
{
    TDVGraphicItemInfo Picture(&Data, FilledBitmap(30, 20, clRed), dvvaBaseline);
    // A 1-pixel border on each side: 30 by 20 becomes 32 by 22.
    EXPECT_EQ(Picture.GetWidth(&Sheet), 32);
    EXPECT_EQ(Picture.GetHeight(&Sheet), 22);
    EXPECT_EQ(Picture.GetMinWidth(nullptr, nullptr, &Data), 32);
    const TDVScreenAndDevice Printer{96, 96, 192, 96};
    // This printer doubles horizontal sizes, so the minimum width of 32 becomes 64.
    EXPECT_EQ(Picture.GetMinWidth(&Printer, nullptr, &Data), 64);
    Picture.ImageWidth = 100;
    // A forced width replaces the width, and the height stays the bitmap's.
    EXPECT_EQ(Picture.GetWidth(&Sheet), 102);
    EXPECT_EQ(Picture.GetHeight(&Sheet), 22);
    EXPECT_EQ(Picture.GetBorderWidth(), 1);
    EXPECT_EQ(Picture.GetDescent(), 1);

    TCustomImageList Images(nullptr, 16, 12);
    TDVBulletItemInfo Bullet(&Data, &Images, 0, dvvaBaseline);
    // A 16 by 12 image list gives 18 by 14 with the border.
    EXPECT_EQ(Bullet.GetWidth(&Sheet), 18);
    EXPECT_EQ(Bullet.GetHeight(&Sheet), 14);
    EXPECT_EQ(Bullet.GetMinWidth(nullptr, nullptr, &Data), 18);

    auto Window = std::make_unique<TWinControl>(nullptr);
    Window->SetBounds(0, 0, 80, 25);
    TDVControlItemInfo Control(&Data, std::move(Window), dvvaBaseline);
    EXPECT_EQ(Control.GetWidth(&Sheet), 82);
    EXPECT_EQ(Control.GetHeight(&Sheet), 27);
    EXPECT_EQ(Control.GetMinWidth(nullptr, nullptr, &Data), 82);
    Control.PercentWidth = 50;
    EXPECT_EQ(Control.GetMinWidth(&Printer, nullptr, &Data), 40);
    TBitmap Canvas(1, 1);
    int32_t HShift = 9;
    bool Changed = false;
    // 50 percent of a document width of 300 is 150; less the two border pixels, that gives the
    // control's 148. HShift comes back as 0.
    Control.AdjustToDocWidth(300, nullptr, false, Canvas.Canvas(), TDVScreenAndDevice{}, &Data, HShift,
                             Changed);
    EXPECT_EQ(Control.Control->Width(), 148);
    EXPECT_TRUE(Changed);
    EXPECT_EQ(HShift, 0);
    Control.AdjustToDocWidth(300, nullptr, false, Canvas.Canvas(), TDVScreenAndDevice{}, &Data, HShift,
                             Changed);
    // The width is already right, so the second call changes nothing.
    EXPECT_FALSE(Changed);

    TDVBreakItemInfo Break(&Data);
    EXPECT_EQ(Break.GetBorderWidth(), 0);
    // A break's minimum width is 20, doubled to 40 on this printer.
    EXPECT_EQ(Break.GetMinWidth(nullptr, nullptr, &Data), 20);
    EXPECT_EQ(Break.GetMinWidth(&Printer, nullptr, &Data), 40);
}

TEST_F(ItemInfoTest, BreakLineDrawing)
{
    auto Bitmap = FilledBitmap(60, 20, clWhite);
    Sheet.TextStyles()->Items(0)->SetColor(clBlue);
    TDVBreakItemInfo Break(&Data);
    // From 10 to 50 at top 3, the line runs 5 pixels in from each end, covering columns 15 to 44
    // with the end point left out, on row 8.
    Break.PaintFullWidth(10, 50, 3, Bitmap->Canvas(), {}, Sheet, &Data);
    EXPECT_EQ(Bitmap->Pixel(15, 8), clBlue) << "text style 0's colour for clNone";
    EXPECT_EQ(Bitmap->Pixel(44, 8), clBlue);
    EXPECT_EQ(Bitmap->Pixel(14, 8), clWhite);
    EXPECT_EQ(Bitmap->Pixel(45, 8), clWhite) << "the end point is not drawn";
    EXPECT_EQ(Bitmap->Pixel(20, 7), clWhite);

    Break.BreakColor = clRed;
    Sheet.SetInactiveSelColor(clLime);
    // Selected without focus: the line keeps its own colour, with rows of the inactive selection
    // colour just above and below it.
    Break.PaintFullWidth(10, 50, 3, Bitmap->Canvas(), TDVItemDrawStates{dvidsSelected}, Sheet, &Data);
    EXPECT_EQ(Bitmap->Pixel(20, 8), clRed);
    EXPECT_EQ(Bitmap->Pixel(20, 7), clLime);
    EXPECT_EQ(Bitmap->Pixel(20, 9), clLime);

    auto Printed = FilledBitmap(200, 40, clWhite);
    Break.LineWidth = 1;
    // At twice the resolution, line width 1 covers 2 rows and the 5-pixel offsets double.
    Break.Print(Printed->Canvas(), 10, 2, 190, false, TDVScreenAndDevice{96, 96, 192, 192}, Sheet, &Data);
    int32_t Thickness = 0, FirstRow = -1;
    for (int32_t y = 0; y < 40; ++y)
        if (Printed->Pixel(20, y) == clRed) {
            ++Thickness;
            FirstRow = FirstRow < 0 ? y : FirstRow;
        }
    EXPECT_EQ(Thickness, 2) << "the line width scaled";
    EXPECT_GE(FirstRow, 11) << "5 pixels scaled below the top";
    EXPECT_LE(FirstRow, 12);
    EXPECT_EQ(Printed->Pixel(15, FirstRow), clWhite) << "inset 5 pixels scaled";
}

TEST_F(ItemInfoTest, FramesOfControlsAndPictures)
{
    Sheet.SetHoverColor(clRed);
    Sheet.SetSelColor(clBlue);
    Sheet.SetInactiveSelColor(clLime);
    auto Window = std::make_unique<TWinControl>(nullptr);
    Window->SetBounds(0, 0, 10, 6);
    TDVControlItemInfo Control(&Data, std::move(Window), dvvaBaseline);
    auto Bitmap = FilledBitmap(30, 20, clWhite);
    Control.Paint(5, 5, Bitmap->Canvas(), TDVItemDrawStates{dvidsHover, dvidsSelected, dvidsControlFocused},
                  Sheet, &Data);
    // Hover: one pixel outside the item (4,4)-(17,13); selection on it (5,5)-(16,12).
    EXPECT_EQ(Bitmap->Pixel(4, 4), clRed);
    EXPECT_EQ(Bitmap->Pixel(17, 13), clRed);
    EXPECT_EQ(Bitmap->Pixel(5, 5), clBlue);
    EXPECT_EQ(Bitmap->Pixel(16, 12), clBlue);
    EXPECT_EQ(Bitmap->Pixel(6, 6), clWhite);
    EXPECT_EQ(Bitmap->Pixel(18, 14), clWhite);

    TDVGraphicItemInfo Picture(&Data, FilledBitmap(4, 3, clNavy), dvvaBaseline);
    auto Canvas = FilledBitmap(20, 20, clWhite);
    // Selected without focus, the picture is drawn at (3,3) inside a 1-pixel frame of the inactive
    // selection colour; its 4 by 3 pixels cover columns 3 to 6 and rows 3 to 5.
    Picture.Paint(2, 2, Canvas->Canvas(), TDVItemDrawStates{dvidsSelected}, Sheet, &Data);
    EXPECT_EQ(Canvas->Pixel(3, 3), clNavy) << "drawn inside the frame";
    EXPECT_EQ(Canvas->Pixel(6, 5), clNavy);
    EXPECT_EQ(Canvas->Pixel(7, 5), clLime) << "inactive selection frame";
    EXPECT_EQ(Canvas->Pixel(2, 2), clLime);
    Picture.ImageWidth = 8;
    Picture.Paint(2, 2, Canvas->Canvas(), {}, Sheet, &Data);
    // A forced width of 8 stretches the picture over columns 3 to 10.
    EXPECT_EQ(Canvas->Pixel(10, 3), clNavy) << "stretched to its forced width";

    Sheet.SetHoverColor(clNone);
    auto Plain = FilledBitmap(20, 20, clWhite);
    Control.Paint(5, 5, Plain->Canvas(), TDVItemDrawStates{dvidsHover}, Sheet, &Data);
    // With no hover colour, hovering draws no frame.
    EXPECT_EQ(Plain->Pixel(4, 4), clWhite) << "clNone draws nothing";
}

TEST_F(ItemInfoTest, BulletDrawing)
{
    TCustomImageList Images(nullptr, 4, 4);
    // Image 0 is red and image 1 blue: the hotspot's normal and hot images.
    Images.AddMasked(*FilledBitmap(4, 4, clRed), clNone);
    Images.AddMasked(*FilledBitmap(4, 4, clBlue), clNone);
    TDVHotspotItemInfo Hotspot(&Data, &Images, 0, 1, dvvaBaseline);
    Sheet.SetSelColor(clBlack);
    auto Canvas = FilledBitmap(20, 10, clWhite);
    Hotspot.Paint(0, 0, Canvas->Canvas(), {}, Sheet, &Data);
    // dvidsCurrent draws the hot image.
    Hotspot.Paint(8, 0, Canvas->Canvas(), TDVItemDrawStates{dvidsCurrent}, Sheet, &Data);
    EXPECT_EQ(Canvas->Pixel(1, 1), clRed);
    EXPECT_EQ(Canvas->Pixel(9, 1), clBlue) << "the hot image under the mouse";
    Hotspot.Paint(0, 0, Canvas->Canvas(), TDVItemDrawStates{dvidsSelected, dvidsControlFocused}, Sheet,
                  &Data);
    // Selected and focused: the red is blended half way to the black selection colour, so 0xFF
    // becomes 0x7F.
    EXPECT_EQ(Canvas->Pixel(1, 1), static_cast<TColor>(0x00007F)) << "half way to the selection colour";

    TBitmap Printed(4, 4);
    EXPECT_TRUE(Hotspot.PrintToBitmap(Printed, false, -1, nullptr, &Data));
    EXPECT_EQ(Printed.Pixel(0, 0), clRed);
    Hotspot.ImageIndex = 9;
    // An image index outside the list makes printing fail.
    EXPECT_FALSE(Hotspot.PrintToBitmap(Printed, false, -1, nullptr, &Data));
}

TEST_F(ItemInfoTest, PicturesSplitAcrossPages)
{
    TDVGraphicItemInfo Picture(&Data, FilledBitmap(10, 100, clRed), dvvaBaseline);
    const TDVScreenAndDevice Printer{96, 96, 192, 192};
    auto Plain = Picture.CreatePrintingDrawItem(&Data, Printer);
    // With MinHeightOnPage 0, the picture prints as one piece.
    EXPECT_EQ(dynamic_cast<TDVMultiImagePrintInfo*>(Plain.get()), nullptr) << "MinHeightOnPage 0";
    Picture.MinHeightOnPage = 30;
    Picture.ImageHeight = 50;
    EXPECT_EQ(dynamic_cast<TDVMultiImagePrintInfo*>(Picture.CreatePrintingDrawItem(&Data, Printer).get()),
              nullptr)
        << "a forced height is printed whole";
    Picture.ImageHeight = 0;
    auto Piece = Picture.CreatePrintingDrawItem(&Data, Printer);
    auto* Multi = dynamic_cast<TDVMultiImagePrintInfo*>(Piece.get());
    ASSERT_NE(Multi, nullptr);
    // At twice the resolution, 10 by 100 becomes 20 by 200 device pixels.
    EXPECT_EQ(Multi->Width, 20);
    EXPECT_EQ(Multi->Height, 200);

    // Splitting before InitSplit is refused.
    EXPECT_THROW(Multi->SplitAt(80), EDocViewError);
    try {
        Multi->SplitAt(80);
    } catch (const EDocViewError& E) {
        EXPECT_EQ(E.Message(), "Internal printing error");
    }
    EXPECT_FALSE(Multi->CanSplitFirst(0));
    EXPECT_FALSE(Multi->CanSplitFirst(58)) << "29 screen pixels: below MinHeightOnPage";
    EXPECT_TRUE(Multi->CanSplitFirst(80));
    // Arguments are device pixels, half of them in screen pixels. 160 is 80 on screen, which would
    // leave 20, below the minimum of 30.
    EXPECT_FALSE(Multi->CanSplitFirst(160)) << "80 and 20: the rest is too short";
    EXPECT_TRUE(Multi->CanSplitFirst(400)) << "the whole image fits";
    ASSERT_TRUE(Multi->InitSplit());
    ASSERT_TRUE(Multi->SplitAt(80));
    ASSERT_EQ(Multi->PartsList.size(), 2u);
    // ImgHeight and ImgTop are in picture pixels; Height is in device pixels.
    EXPECT_EQ(Multi->Part(0)->ImgHeight, 40);
    EXPECT_EQ(Multi->Part(0)->Height, 80);
    EXPECT_EQ(Multi->Part(1)->ImgTop, 40);
    EXPECT_EQ(Multi->Part(1)->ImgHeight, 60);
    EXPECT_FALSE(Multi->SplitAt(80)) << "40 and 20: the rest is too short";
    // 60 device pixels split the last part into 30 and 30, so part 2 starts at 40 plus 30, which
    // is 70.
    EXPECT_TRUE(Multi->SplitAt(60));
    EXPECT_EQ(Multi->Part(2)->ImgTop, 70);

    // The second part prints the picture moved up by its top.
    Picture.Graphic = FilledBitmap(10, 100, clRed);
    static_cast<TBitmap&>(*Picture.Graphic).Canvas().Brush().SetColor(clBlue);
    // Blue from row 40 down; part 1 starts at picture row 40, so its first row is blue.
    static_cast<TBitmap&>(*Picture.Graphic).Canvas().FillRect(TRect(0, 40, 10, 100));
    TBitmap Part(10, 30);
    ASSERT_TRUE(Picture.PrintToBitmap(Part, false, 1, Multi, &Data));
    EXPECT_EQ(Part.Pixel(5, 0), clBlue);
    TBitmap Whole(10, 100);
    ASSERT_TRUE(Picture.PrintToBitmap(Whole, false, -1, nullptr, &Data));
    EXPECT_EQ(Whole.Pixel(5, 0), clRed);
}

TEST_F(ItemInfoTest, ControlItemBetweenDocumentAndApplication)
{
    TWinControl Owner(nullptr);
    Data.OwnerControl = &Owner;
    auto Window = std::make_unique<TWinControl>(nullptr);
    Window->SetBounds(0, 0, 10, 8);
    TWinControl* Raw = Window.get();
    auto* Control = new TDVControlItemInfo(&Data, std::move(Window), dvvaBaseline);
    Data.AddItem("edit1", Control);
    // Adding the item puts the control on the owner control and keeps it hidden until it is
    // placed.
    EXPECT_EQ(Raw->Parent(), &Owner);
    EXPECT_FALSE(Raw->Visible());
    EXPECT_EQ(Data.FindControlItemNo(Raw), 0);
    EXPECT_EQ(Data.FindControlItemNo(&Owner), -1);

    // Left is 20 plus the border, 21; top is 300 less 250 plus the border, 51. The item's
    // DocumentY is 301.
    Control->PlaceAt(20, 300, true, 250);
    EXPECT_EQ(Raw->Left(), 21);
    EXPECT_EQ(Raw->Top(), 51);
    EXPECT_EQ(Control->DocumentY, 301);
    EXPECT_TRUE(Raw->Visible());

    Data.ComponentText = "the edit's text";
    // A control's text is whatever the document's data supplies for it.
    EXPECT_EQ(Control->AsText(80, &Data, "edit1", "", false, false), "the edit's text");

    TBitmap Page(20, 12);
    EXPECT_FALSE(Control->PrintToBitmap(Page, false, -1, nullptr, &Data)) << "no picture of the control";
    Data.ControlPicture = FilledBitmap(10, 8, clRed);
    TBitmap Small(4, 4);
    ASSERT_TRUE(Control->PrintToBitmap(Small, false, -1, nullptr, &Data));
    EXPECT_EQ(Small.Width(), 10) << "the bitmap grows to the control";
    ASSERT_TRUE(Control->PrintToBitmap(Page, false, -1, nullptr, &Data));
    EXPECT_EQ(Page.Pixel(5, 2), clRed);
    // The 10-pixel control is centred in the 20-pixel page, covering columns 5 to 14.
    EXPECT_NE(Page.Pixel(4, 2), clRed) << "centred";

    Data.ControlActions.clear();
    // Moving to the undo list takes the control off its parent, and attaching puts it back; the
    // data records both control actions and the item action.
    Control->MovingToUndoList(0, &Data);
    EXPECT_EQ(Raw->Parent(), nullptr);
    Control->AttachMainData(0, &Data);
    EXPECT_EQ(Raw->Parent(), &Owner);
    ASSERT_EQ(Data.ControlActions.size(), 2u);
    EXPECT_EQ(Data.ControlActions[0], dvcaMoveToUndoList);
    EXPECT_EQ(Data.ControlActions[1], dvcaMoveFromUndoList);
    EXPECT_EQ(Data.ItemActions.back().Action, dviaMovingToUndoList);

    Data.ControlActions.clear();
    // Clearing the document reports the control's destruction.
    Data.Clear();
    ASSERT_EQ(Data.ControlActions.size(), 1u);
    EXPECT_EQ(Data.ControlActions[0], dvcaDestroy);
}

TEST_F(ItemInfoTest, PaletteCopies)
{
    TDVGraphicItemInfo Picture(&Data, FilledBitmap(3, 3, clRed), dvvaBaseline);
    const int Palette = 0;
    // Without a palette, no copy is made.
    Picture.UpdatePaletteInfo(dvpaCreateCopies, false, nullptr, nullptr);
    EXPECT_EQ(Picture.PaletteCopy, nullptr) << "no palette on this platform";
    Picture.UpdatePaletteInfo(dvpaCreateCopies, false, &Palette, nullptr);
    ASSERT_NE(Picture.PaletteCopy, nullptr);
    EXPECT_TRUE(Picture.PaletteCopy->Equals(*Picture.Graphic));
    const TGraphic* First = Picture.PaletteCopy.get();
    Picture.UpdatePaletteInfo(dvpaCreateCopies, false, &Palette, nullptr);
    // An existing copy is kept rather than made again.
    EXPECT_EQ(Picture.PaletteCopy.get(), First) << "an existing copy stays";
    Picture.UpdatePaletteInfo(dvpaCreateCopiesEx, true, &Palette, nullptr);
    EXPECT_NE(Picture.PaletteCopy, nullptr);
    // dvpaDoNothing drops the copy, and so does moving to the undo list.
    Picture.UpdatePaletteInfo(dvpaDoNothing, false, &Palette, nullptr);
    EXPECT_EQ(Picture.PaletteCopy, nullptr);
    Picture.UpdatePaletteInfo(dvpaCreateCopies, false, &Palette, nullptr);
    Picture.MovingToUndoList(-1, &Data);
    EXPECT_EQ(Picture.PaletteCopy, nullptr);
}

TEST_F(ItemInfoTest, HyperlinksCallTheJumpHandler)
{
    Data.AddTextItem("plain", 0, 0);
    Data.AddTextItem("link", 4, 0);
    Data.GetItem(1)->JumpID = 3;
    // A click on a plain item calls no jump; only the two links' JumpIDs are recorded.
    Data.GetItem(0)->Click(&Data, 0);
    Data.GetItem(1)->Click(&Data, 1);
    TDVHotGraphicItemInfo Hot(&Data);
    Hot.JumpID = 5;
    Hot.Click(&Data, -1);
    EXPECT_EQ(Data.Jumps, (std::vector<int32_t>{3, 5}));
    // The test expects the jump cursor from item 0, even though its style is 0.
    EXPECT_EQ(Data.GetItem(0)->GetHypertextCursor(&Sheet), crJump);
}
