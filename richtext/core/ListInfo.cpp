/*
 * Defines list styles: a list style owns a collection of up to MaxListLevelCount levels. Each
 * level says how its marker looks (bullet text, Unicode bullet, picture, image-list entry or
 * number format), how it is indented, and how its numbering starts and resets. Levels compare
 * exactly (SameAs) or by a weighted score (RateSimilarity), and a list style adds these results up
 * level by level. Streaming goes through declared properties, while the format texts travel as hex
 * in defined properties. The image list is written by its tag and resolved through the owner of
 * the style sheet when that owner implements TDVImageListSource. A level does not own its image
 * list; a link component clears the reference when that list is freed.
 */
#include "richtext/core/ListInfo.h"

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "platform/object/Filer.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"
#include "richtext/core/DVStyle.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/HexCodec.h"

namespace {

// The name every new list style gets, and also the StyleName default, so an unrenamed style does
// not write its name.
const char* const DefaultListStyleName = "List Style";
const char* const DefaultMarkerFontName = "Arial";
constexpr int32_t DefaultMarkerFontSize = 8;

// Built once on first call; levels copy it as their starting format, and DefineProperties compares
// against it to decide whether FormatStringCode is written.
const std::string& DefaultFormatString()
{
    static const std::string bullet = "·"_cp1250;
    return bullet;
}

// A level without FFont draws with the default marker font (see ApplyMarkerFont), so a missing
// font counts the same as a default one.
bool IsDefaultOrAbsent(const TDVMarkerFont* Font)
{
    return !Font || Font->IsDefault();
}

// Both absent or default, or both present and alike.
bool FontsAlike(const TDVMarkerFont* A, const TDVMarkerFont* B)
{
    if (IsDefaultOrAbsent(A) && IsDefaultOrAbsent(B))
        return true;
    // Reached only when at least one side is non-default, so a null on either side means a
    // mismatch here.
    return A && B && A->IsSameAs(*B);
}

// A picture object with no graphic, or with an empty graphic, counts the same as no picture at
// all.
bool PictureIsEmpty(const TPicture* Picture)
{
    return !Picture || !Picture->Graphic() || Picture->Graphic()->Empty();
}

// Both empty, or the same class and size with the same saved bytes.
bool PicturesEqual(const TPicture* A, const TPicture* B)
{
    const bool emptyA = PictureIsEmpty(A);
    const bool emptyB = PictureIsEmpty(B);
    // If exactly one side is empty the pictures differ; if both are empty they are equal.
    if (emptyA || emptyB)
        return emptyA == emptyB;
    const TGraphic& a = *A->Graphic();
    const TGraphic& b = *B->Graphic();
    // Width and height are checked first, so Equals only runs on graphics of the same size.
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Equals(b);
}

// Raised by the hex readers in DefineProperties when a stored text does not decode, so no partly
// decoded value is kept.
[[noreturn]] void InvalidHexValue()
{
    throw EReadError(ResourceStrings::SInvalidPropertyValue);
}

} // namespace

// ----- TDVMarkerFont -----

TDVMarkerFont::TDVMarkerFont()
{
    // Replaces the plain font defaults with the marker defaults, so a fresh object passes
    // IsDefault.
    SetName(DefaultMarkerFontName);
    SetSize(DefaultMarkerFontSize);
}

bool TDVMarkerFont::IsDefault() const
{
    // Checks Size, while IsSameAs checks Height; the name is compared without regard to case.
    return Size() == DefaultMarkerFontSize && Color() == clWindowText && Charset() == DEFAULT_CHARSET &&
           Style().Empty() && AnsiSameText(Name(), DefaultMarkerFontName);
}

bool TDVMarkerFont::IsSameAs(const TDVMarkerFont& Other) const
{
    return Height() == Other.Height() && Style() == Other.Style() && Color() == Other.Color() &&
           Charset() == Other.Charset() && AnsiSameText(Name(), Other.Name());
}

void TDVMarkerFont::DeclareProperties(TProperties<TDVMarkerFont>& P)
{
    // The value written is the height, but whether it is written at all depends on the size: a
    // font of size 8 writes no Height.
    P.Integer("Height", &TDVMarkerFont::Height, &TDVMarkerFont::SetHeight).Stored([](TDVMarkerFont& Font) {
        return Font.Size() != DefaultMarkerFontSize;
    });
    // This comparison is case-sensitive, unlike IsDefault, so a name of "arial" is written even
    // though the font counts as default.
    P.String("Name", &TDVMarkerFont::Name, &TDVMarkerFont::SetName).Stored([](TDVMarkerFont& Font) {
        return Font.Name() != DefaultMarkerFontName;
    });
}

// ----- The image-list reference of a level -----

// Drops the level's image list when that list is freed.
class TDVImageListLink : public TComponent {
public:
    // Has no owner component; the level owns it through FImageListLink, and it exists only to
    // receive the image list's free notifications.
    explicit TDVImageListLink(TDVListLevel& Level) : TComponent(nullptr), FLevel(Level) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Only the removal of the level's current list matters; clearing the raw pointer keeps the
        // level from reaching a freed list.
        if (Operation == opRemove && AComponent == FLevel.FImageList)
            FLevel.FImageList = nullptr;
    }

private:
    // The level owns this link, so this reference stays valid as long as the link exists.
    TDVListLevel& FLevel;
};

// ----- TDVListLevel -----

TDVListLevel::TDVListLevel(TCollection* Collection)
    : TCollectionItem(Collection), FFormatString(DefaultFormatString())
{
    // The level is in the collection already; the base destructor takes it out again.
    if (Collection && Collection->Count() > MaxListLevelCount)
        throw EDocViewError(Format("A list style cannot have more than %d levels", {MaxListLevelCount}));
}

// Unhooks the free notification while the link still exists, so the image list keeps no pointer to
// a destroyed link.
TDVListLevel::~TDVListLevel()
{
    SetImageList(nullptr);
}

TPicture* TDVListLevel::Picture()
{
    // Calling the getter on a level without a picture creates an empty picture, which
    // PictureIsEmpty still treats as absent.
    if (!FPicture)
        FPicture = std::make_unique<TPicture>();
    return FPicture.get();
}

void TDVListLevel::SetPicture(TPicture* Value)
{
    // Value without a graphic, or with an empty one, drops the level's copy instead of keeping an
    // empty object.
    if (PictureIsEmpty(Value)) {
        FPicture.reset();
        return;
    }
    // Assigning the level's own picture to itself would be a self-copy, so it returns early.
    if (Value == FPicture.get())
        return;
    Picture()->Assign(Value);
    // Every picture a level keeps this way is made transparent.
    FPicture->Graphic()->SetTransparent(true);
}

void TDVListLevel::SetImageList(TCustomImageList* Value)
{
    // Same list again: there is nothing to unhook or register.
    if (Value == FImageList)
        return;
    // Unhooks from the old list first, so that list stops notifying this level.
    if (FImageList && FImageListLink)
        FImageList->RemoveFreeNotification(FImageListLink.get());
    FImageList = Value;
    if (FImageList) {
        // The link is made once and reused for every later list.
        if (!FImageListLink)
            FImageListLink = std::make_unique<TDVImageListLink>(*this);
        FImageList->FreeNotification(FImageListLink.get());
    }
}

TDVMarkerFont* TDVListLevel::Font()
{
    if (!FFont)
        FFont = std::make_unique<TDVMarkerFont>();
    return FFont.get();
}

void TDVListLevel::SetFont(TDVMarkerFont* Value)
{
    // nullptr returns the level to the default marker font with no FFont, which FontsAlike treats
    // like a default font.
    if (!Value) {
        FFont.reset();
        return;
    }
    // Guards against assigning the level's own font to itself.
    if (Value != FFont.get())
        Font()->Assign(Value);
}

bool TDVListLevel::HasPicture() const
{
    // Unlike PictureIsEmpty, a picture whose graphic exists but is empty still counts here.
    return FPicture && FPicture->Graphic();
}

bool TDVListLevel::HasTextMarker() const
{
    return FListType == dvlstBullet || FListType == dvlstUnicodeBullet || HasTextNumbering();
}

bool TDVListLevel::HasNumbering() const
{
    return HasTextNumbering() || FListType == dvlstImageListCounter;
}

bool TDVListLevel::HasTextNumbering() const
{
    switch (FListType) {
    case dvlstDecimal:
    case dvlstLowerAlpha:
    case dvlstUpperAlpha:
    case dvlstLowerRoman:
    case dvlstUpperRoman:
        return true;
    default:
        return false;
    }
}

void TDVListLevel::ApplyMarkerFont(TCanvas& Canvas, int32_t PixelsPerInch) const
{
    // A local default font is used when the level has none, so the canvas gets Arial 8 without
    // creating FFont.
    TDVMarkerFont defaultFont;
    const TDVMarkerFont& font = FFont ? *FFont : defaultFont;
    Canvas.Font().Assign(const_cast<TDVMarkerFont*>(&font));
    // A negative height gives character height in pixels: size 8 at 96 pixels per inch gives
    // -MulDiv(8, 96, 72) = -11.
    if (PixelsPerInch > 0)
        Canvas.Font().SetHeight(-MulDiv(font.Size(), PixelsPerInch, 72));
    Canvas.SetTextCharacterExtra(0);
    Canvas.SetTextAlign(TA_LEFT);
    Canvas.Brush().SetStyle(bsClear);
}

TDVFontAttributes TDVListLevel::MarkerFontAttributes() const
{
    // Same substitution as ApplyMarkerFont: with no FFont the attributes of a default marker font
    // are returned.
    TDVMarkerFont defaultFont;
    const TDVMarkerFont& font = FFont ? *FFont : defaultFont;
    TDVFontAttributes attributes;
    attributes.FontName = font.Name();
    attributes.Size = font.Size();
    attributes.Height = font.Height();
    attributes.Color = font.Color();
    attributes.Style = font.Style();
    return attributes;
}

void TDVListLevel::Assign(TPersistent* Source)
{
    auto* level = dynamic_cast<TDVListLevel*>(Source);
    // Sources that are not levels go to the base class Assign.
    if (!level) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (level == this)
        return;
    FListType = level->FListType;
    // The picture, image list and font go through their setters, so their rules apply: picture and
    // font are copied, an empty picture or null font clears, and the image list gets a free
    // notification.
    SetPicture(level->FPicture.get());
    SetImageList(level->FImageList);
    FImageIndex = level->FImageIndex;
    FFormatString = level->FFormatString;
    FFormatStringW = level->FFormatStringW;
    FLeftIndent = level->FLeftIndent;
    FFirstIndent = level->FFirstIndent;
    FMarkerIndent = level->FMarkerIndent;
    FMarkerAlignment = level->FMarkerAlignment;
    SetFont(level->FFont.get());
    FOptions = level->FOptions;
    FStartFrom = level->FStartFrom;
}

bool TDVListLevel::SameAs(const TDVListLevel& Other) const
{
    // Every field must match. Fonts and pictures compare by content, a missing font equals a
    // default one, and image lists compare by pointer.
    return FListType == Other.FListType && FStartFrom == Other.FStartFrom && FImageList == Other.FImageList &&
           FImageIndex == Other.FImageIndex && FFormatString == Other.FFormatString &&
           FFormatStringW == Other.FFormatStringW && FLeftIndent == Other.FLeftIndent &&
           FFirstIndent == Other.FFirstIndent && FMarkerIndent == Other.FMarkerIndent &&
           FMarkerAlignment == Other.FMarkerAlignment && FontsAlike(FFont.get(), Other.FFont.get()) &&
           FOptions == Other.FOptions && PicturesEqual(FPicture.get(), Other.FPicture.get());
}

int32_t TDVListLevel::RateSimilarity(const TDVListLevel& Other) const
{
    // Weights: list type 5000, first indent 200, and each of the other eleven checks 100. Example:
    // same type and indents but a different format string and font gives 5000 + 200 + 9 × 100 =
    // 6100; the maximum is 6300.
    int32_t score = 0;
    if (FListType == Other.FListType)
        score += 5000;
    for (bool same :
         {FStartFrom == Other.FStartFrom, FImageList == Other.FImageList, FImageIndex == Other.FImageIndex,
          FFormatString == Other.FFormatString, FFormatStringW == Other.FFormatStringW,
          FLeftIndent == Other.FLeftIndent, FMarkerIndent == Other.FMarkerIndent,
          FMarkerAlignment == Other.FMarkerAlignment, FOptions == Other.FOptions,
          FontsAlike(FFont.get(), Other.FFont.get()), PicturesEqual(FPicture.get(), Other.FPicture.get())})
        if (same)
            score += 100;
    if (FFirstIndent == Other.FFirstIndent)
        score += 200;
    return score;
}

void TDVListLevel::WriteHTMLOpenTag(TStream& Stream, bool UseCSS) const
{
    std::string style;
    if (UseCSS) {
        // A marker left of the left indent hangs outside, and text-indent is the first-line
        // indent. Otherwise it sits inside, and text-indent is the marker's distance from the left
        // indent: LeftIndent 20 and MarkerIndent 30 give text-indent 10px and margin-left 20px.
        if (FMarkerIndent < FLeftIndent)
            style = Format(" style=\"text-indent: %dpx; margin-left: %dpx; list-style:outside;\"",
                           {FFirstIndent, FLeftIndent});
        else
            style = Format(" style=\"text-indent: %dpx; margin-left: %dpx; list-style:inside;\"",
                           {FMarkerIndent - FLeftIndent, FLeftIndent});
    }
    // Bullets, pictures, image lists and Unicode bullets have no numbering and open an unordered
    // list.
    if (!HasNumbering()) {
        Stream.WriteString("<UL" + style + ">");
        return;
    }
    std::string type;
    // Decimal and image-list counters get no type attribute, leaving the ordered list's default
    // numbering.
    switch (FListType) {
    case dvlstLowerAlpha:
        type = " type=a";
        break;
    case dvlstUpperAlpha:
        type = " type=A";
        break;
    case dvlstLowerRoman:
        type = " type=i";
        break;
    case dvlstUpperRoman:
        type = " type=I";
        break;
    default:
        break;
    }
    Stream.WriteString("<OL" + type + style + ">");
}

void TDVListLevel::WriteHTMLCloseTag(TStream& Stream) const
{
    // Chooses by HasNumbering like WriteHTMLOpenTag, so the close tag always matches the open tag.
    Stream.WriteString(HasNumbering() ? "</OL>" : "</UL>");
}

std::string TDVListLevel::GetDisplayName()
{
    return Format("List Level %d", {Index()});
}

// Walks from the level to its collection, the list style, the list-style collection, the sheet and
// the sheet's owner. Any missing link, or an owner that does not implement TDVImageListSource,
// gives nullptr.
TDVImageListSource* TDVListLevel::ImageListSource() const
{
    auto* levels = dynamic_cast<TDVListLevelCollection*>(Collection());
    TDVListInfo* list = levels ? levels->ListInfo() : nullptr;
    auto* lists = list ? dynamic_cast<TDVListInfos*>(list->Collection()) : nullptr;
    TDVStyle* sheet = lists ? lists->Style() : nullptr;
    return sheet ? dynamic_cast<TDVImageListSource*>(sheet->Owner()) : nullptr;
}

void TDVListLevel::DefineProperties(TFiler& Filer)
{
    TCollectionItem::DefineProperties(Filer);
    // Looked up once per filer pass and captured by the reader.
    TDVImageListSource* source = ImageListSource();
    // ILTag is written only when both a source and an image list exist; on reading without a
    // source the level's image list becomes nullptr.
    Filer.DefineProperty(
        "ILTag",
        [this, source](TReader& Reader) {
            const int32_t tag = Reader.ReadInteger();
            SetImageList(source ? source->DVFImageListNeeded(tag) : nullptr);
        },
        [this](TWriter& Writer) { Writer.WriteInteger(FImageList->Tag()); }, source && FImageList);
    // The wide text is written only when it is not empty; hex that fails to decode raises
    // EReadError.
    Filer.DefineProperty(
        "FormatStringWCode",
        [this](TReader& Reader) {
            std::u16string text;
            if (!HexDecodeWide(Reader.ReadString(), text))
                InvalidHexValue();
            FFormatStringW = std::move(text);
        },
        [this](TWriter& Writer) { Writer.WriteString(HexEncodeWide(FFormatStringW)); },
        !FFormatStringW.empty());
    // Written only when it differs from the default bullet text; the plain FormatString property
    // is never written (see DeclareProperties).
    Filer.DefineProperty(
        "FormatStringCode",
        [this](TReader& Reader) {
            std::string text;
            if (!HexDecodeString(Reader.ReadString(), text))
                InvalidHexValue();
            FFormatString = std::move(text);
        },
        [this](TWriter& Writer) { Writer.WriteString(HexEncodeString(FFormatString)); },
        FFormatString != DefaultFormatString());
}

void TDVListLevel::DeclareProperties(TProperties<TDVListLevel>& P)
{
    // These defaults must match the member initialisers in the header, since a property at its
    // default value is not written.
    P.Enumeration("ListType", &TDVListLevel::ListType, &TDVListLevel::SetListType, DVListTypeNames)
        .Default(dvlstBullet);
    P.Integer("StartFrom", &TDVListLevel::StartFrom, &TDVListLevel::SetStartFrom).Default(1);
    P.Object("ImageList", &TDVListLevel::ImageList, &TDVListLevel::SetImageList);
    P.Integer("ImageIndex", &TDVListLevel::ImageIndex, &TDVListLevel::SetImageIndex).Default(0);
    // The texts travel as hex in the defined properties; the plain forms are still read.
    P.String("FormatString", &TDVListLevel::FormatString, &TDVListLevel::SetFormatString).Stored(false);
    P.WideString("FormatStringW", &TDVListLevel::FormatStringW, &TDVListLevel::SetFormatStringW)
        .Stored(false);
    P.Integer("LeftIndent", &TDVListLevel::LeftIndent, &TDVListLevel::SetLeftIndent).Default(0);
    P.Integer("FirstIndent", &TDVListLevel::FirstIndent, &TDVListLevel::SetFirstIndent).Default(10);
    P.Integer("MarkerIndent", &TDVListLevel::MarkerIndent, &TDVListLevel::SetMarkerIndent).Default(0);
    P.Enumeration("MarkerAlignment", &TDVListLevel::MarkerAlignment, &TDVListLevel::SetMarkerAlignment,
                  DVMarkerAlignmentNames)
        .Default(dvmaLeft);
    // Stored only for a non-empty picture; the test reads FPicture directly because the Picture
    // getter would create one.
    P.Object("Picture", &TDVListLevel::Picture, &TDVListLevel::SetPicture).Stored([](TDVListLevel& Level) {
        return !PictureIsEmpty(Level.FPicture.get());
    });
    // Stored whenever a font object exists, even one that is default.
    P.Object("Font", &TDVListLevel::Font, &TDVListLevel::SetFont).Stored([](TDVListLevel& Level) {
        return Level.FFont != nullptr;
    });
    P.Set("Options", &TDVListLevel::Options, &TDVListLevel::SetOptions, DVListLevelOptionNames)
        .Default(TDVListLevelOptions{dvloContinuous, dvloLevelReset});
}

// ----- TDVListLevelCollection -----

TDVListLevelCollection::TDVListLevelCollection(TDVListInfo* Owner)
    : TCollection(TDVListLevel::StaticClass(), Owner), FListInfo(Owner)
{
}

// ----- TDVListInfo -----

TDVListInfo::TDVListInfo(TCollection* Collection)
    : TCustomDVInfo(Collection), FLevels(std::make_unique<TDVListLevelCollection>(this))
{
    // The same name is the StyleName default in DeclareProperties, so a fresh style does not write
    // it.
    SetStyleName(DefaultListStyleName);
}

TDVListInfo::~TDVListInfo() = default;

void TDVListInfo::SetLevels(TDVListLevelCollection* Value)
{
    // Copies Value's levels into this style's own collection; Value itself is not taken over.
    FLevels->Assign(Value);
}

bool TDVListInfo::HasNumbering() const
{
    // True as soon as one level has numbering; a style without levels gives false.
    for (int32_t i = 0; i < FLevels->Count(); ++i)
        if (FLevels->Items(i)->HasNumbering())
            return true;
    return false;
}

bool TDVListInfo::HasTextNumbering() const
{
    for (int32_t i = 0; i < FLevels->Count(); ++i)
        if (FLevels->Items(i)->HasTextNumbering())
            return true;
    return false;
}

void TDVListInfo::Assign(TPersistent* Source)
{
    auto* info = dynamic_cast<TDVListInfo*>(Source);
    if (!info) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (info == this)
        return;
    // Copies the levels and the preview flag, then runs the base class Assign on the same source.
    FLevels->Assign(info->FLevels.get());
    FOneLevelPreview = info->FOneLevelPreview;
    TCustomDVInfo::Assign(Source);
}

bool TDVListInfo::SameAs(const TCustomDVInfo& Other, bool IgnoreReferences) const
{
    auto* other = dynamic_cast<const TDVListInfo*>(&Other);
    // Levels must match pairwise by position, so a different count or OneLevelPreview fails at
    // once.
    if (!other || FOneLevelPreview != other->FOneLevelPreview || FLevels->Count() != other->FLevels->Count())
        return false;
    for (int32_t i = 0; i < FLevels->Count(); ++i)
        if (!FLevels->Items(i)->SameAs(*other->FLevels->Items(i)))
            return false;
    return true;
}

int32_t TDVListInfo::RateSimilarity(const TCustomDVInfo& Other) const
{
    auto* other = dynamic_cast<const TDVListInfo*>(&Other);
    if (!other)
        return INT32_MIN;
    // A different info kind gives INT32_MIN, below any list-style score. Example: styles with 3
    // and 5 levels and the same preview flag score 100, plus the three pairwise level scores,
    // minus 2 × 100.
    int64_t score = FOneLevelPreview == other->FOneLevelPreview ? 100 : 0;
    const int32_t common = std::min(FLevels->Count(), other->FLevels->Count());
    for (int32_t i = 0; i < common; ++i)
        score += FLevels->Items(i)->RateSimilarity(*other->FLevels->Items(i));
    score -= int64_t{100} * std::abs(FLevels->Count() - other->FLevels->Count());
    return static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

void TDVListInfo::DeclareProperties(TProperties<TDVListInfo>& P)
{
    P.String("StyleName", &TDVListInfo::StyleName, &TDVListInfo::SetStyleName).Default(DefaultListStyleName);
    P.Object("Levels", &TDVListInfo::Levels, &TDVListInfo::SetLevels);
    P.Boolean("OneLevelPreview", &TDVListInfo::OneLevelPreview, &TDVListInfo::SetOneLevelPreview)
        .Default(false);
}

// ----- TDVListInfos -----

TDVListInfos::TDVListInfos(TDVStyle* Owner) : TCustomDVInfos(TDVListInfo::StaticClass(), Owner) {}
