/*
 * Numbers, measures, draws and exports list markers. RenumberMarkers walks a data's marker list
 * from a start position for one list number. TListNumbering first learns the latest earlier marker
 * of each level. Each marker then gets its counter from its own reset, the previous marker of its
 * level, or the level's StartFrom. Its text is the level's format string filled with its own
 * number and those of its ancestor levels. TDVMarkerList keeps markers in document order with a
 * count per pointer for fast membership tests. TDVMarkerItemInfo finds its level through the style
 * sheet, sizes itself in CalcSize, draws in DrawMarker, and writes plain text, RTF or HTML.
 */
#include "richtext/core/MarkerItemInfo.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/List.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/DVList.h"
#include "richtext/support/HTMLUtils.h"
#include "richtext/support/RTFEscape.h"
#include "richtext/support/UnicodeText.h"

namespace {

// A format string may name arguments %0:s to %255:s.
constexpr size_t MarkerArgumentCount = 256;

// Clamps 64-bit sums of counters and indents into the int32 range, so INT32_MAX + 1 stays
// INT32_MAX.
int32_t Saturate(int64_t Value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Marker types drawn as images rather than text.
bool IsImageType(TDVListType Type)
{
    return Type == dvlstPicture || Type == dvlstImageList || Type == dvlstImageListCounter;
}

// Types that legal-style numbering writes as decimal when they appear as ancestors.
bool IsAlphaOrRoman(TDVListType Type)
{
    return Type == dvlstLowerAlpha || Type == dvlstUpperAlpha || Type == dvlstLowerRoman ||
           Type == dvlstUpperRoman;
}

// Greedy subtraction over the pairs, largest first: 1994 gives M, CM, XC, IV, which is MCMXCIV.
std::string RomanNumber(int32_t Value, bool Lower)
{
    static constexpr std::array<std::pair<int32_t, const char*>, 13> Pairs{{{1000, "M"},
                                                                            {900, "CM"},
                                                                            {500, "D"},
                                                                            {400, "CD"},
                                                                            {100, "C"},
                                                                            {90, "XC"},
                                                                            {50, "L"},
                                                                            {40, "XL"},
                                                                            {10, "X"},
                                                                            {9, "IX"},
                                                                            {5, "V"},
                                                                            {4, "IV"},
                                                                            {1, "I"}}};
    // Zero and negative values have no roman form.
    if (Value <= 0)
        return "?";
    // Beyond what roman numbers write without bars: decimal.
    if (Value > 3999)
        return IntToStr(Value);
    std::string Result;
    for (const auto& [Amount, Letters] : Pairs)
        for (; Value >= Amount; Value -= Amount)
            Result += Letters;
    // Only ASCII capital letters are produced, so shifting each by 'a' - 'A' lowercases them.
    if (Lower)
        for (char& Ch : Result)
            Ch = static_cast<char>(Ch - 'A' + 'a');
    return Result;
}

// Base 26 without a zero digit, built right to left: 1 → a, 26 → z, 27 → aa. For 28, (27 % 26) = 1
// gives 'b', Rest becomes 27 / 26 = 1, which gives 'a', so the result is "ab". Zero or a negative
// value gives an empty string.
std::string AlphaNumber(int32_t Value, char First)
{
    std::string Result;
    for (int64_t Rest = Value; Rest > 0; Rest = (Rest - 1) / 26)
        Result.insert(Result.begin(), static_cast<char>(First + (Rest - 1) % 26));
    return Result;
}

// The symbol font's arrows and bullets in plain text.
std::string SymbolFontToPlainText(std::string_view S)
{
    std::string Result;
    // Each listed byte becomes ASCII text; every other byte passes through unchanged.
    for (const char Ch : S) {
        switch (static_cast<uint8_t>(Ch)) {
        case 0xA7:
        case 0xA8:
        case 0xA9:
        case 0xAA:
        case 0xB7:
        case 0xD7:
        case 0xE0:
            Result += '*';
            break;
        case 0xDB:
            Result += "<=>";
            break;
        case 0xDC:
            Result += "<=";
            break;
        case 0xDE:
            Result += "=>";
            break;
        case 0xAB:
            Result += "<->";
            break;
        case 0xAC:
            Result += "<-";
            break;
        case 0xAE:
            Result += "->";
            break;
        default:
            Result += Ch;
        }
    }
    return Result;
}

// Two-byte text in the system code page, a character that cannot be written there as "*".
std::string TwoByteToAnsiWithStars(std::string_view W)
{
    std::string Result;
    // The bytes are read as UTF-16, low byte first; a trailing odd byte is dropped by the loop
    // condition.
    for (size_t At = 0; At + 1 < W.size();) {
        const auto Unit =
            static_cast<char16_t>(static_cast<uint8_t>(W[At]) | static_cast<uint8_t>(W[At + 1]) << 8);
        // A high surrogate with four bytes available takes four bytes, so the surrogate pair
        // converts as one character.
        const size_t Length = Unit >= 0xD800 && Unit <= 0xDBFF && At + 3 < W.size() ? 4 : 2;
        const std::string Char = UnicodeBytesToAnsi(0, W.substr(At, Length));
        // A real '?' is kept, while a '?' produced by the conversion for a character the code page
        // lacks becomes '*'.
        Result += Char == "?" && Unit != u'?' ? std::string("*") : Char;
        At += Length;
    }
    return Result;
}

// The state of numbering one list: per level used, the last marker (its list index) and its counter.
struct TLevelState {
    // -1 means no marker of this level has been seen yet.
    int32_t Index = -1;
    int32_t Counter = 0;
};

class TListNumbering {
public:
    // One slot per level of the style, indexed by level index.
    explicit TListNumbering(TDVListInfo& ListInfo)
        : FLevels(*ListInfo.Levels()), FLast(static_cast<size_t>(FLevels.Count()))
    {
    }

    // A marker just numbered.
    void Remember(int32_t Index, int32_t Level, int32_t Counter)
    {
        // Level must be below the style's level count, which GetLevelIndex guarantees in
        // RenumberMarkers.
        FLast[static_cast<size_t>(Level)] = {Index, Counter};
        FHighestLevel = std::max(FHighestLevel, Level);
    }

    // Learns the markers of List before StartIndex, latest first, until every level up to Deepest
    // has its last marker: the numbering of those levels never looks further back. (Only when a level
    // has none does the walk go to the start, where the deepest level used is what counts.)
    void LearnEarlierMarkers(const TDVMarkerList& List, int32_t StartIndex, int32_t Deepest,
                             TDVStyle& DVStyle)
    {
        // Counts the levels 0..Deepest still without a latest marker; the walk stops once all have
        // one.
        int32_t Missing = Deepest + 1;
        for (int32_t i = StartIndex - 1; i >= 0 && Missing > 0; --i) {
            const TDVMarkerItemInfo* Marker = List[i];
            if (Marker->ListNo != List[StartIndex]->ListNo)
                continue;
            const int32_t Level = Marker->GetLevelIndex(&DVStyle);
            if (Level < 0)
                continue;
            FHighestLevel = std::max(FHighestLevel, Level);
            TLevelState& Last = FLast[static_cast<size_t>(Level)];
            // Only the latest marker of a level counts; older ones are skipped but still raise
            // FHighestLevel.
            if (Last.Index >= 0)
                continue;
            Last = {i, Marker->Counter};
            // Levels deeper than Deepest are recorded but do not count toward stopping the walk.
            if (Level <= Deepest)
                --Missing;
        }
    }

    // The counter of the marker at Index of level Level: the search back through the list made with
    // the last marker of each level.
    int32_t Count(int32_t Level) const
    {
        // Example, level 1 with StartFrom 1 and LevelReset: its latest marker at list index 4 with
        // counter 3. If the parent's latest marker is at index 6, the count restarts at 1; if the
        // parent is at index 2, the result is 4.
        const TDVListLevel& LevelInfo = *FLevels.Items(Level);
        const int64_t StartFrom = LevelInfo.StartFrom();
        const bool LevelReset = LevelInfo.Options().Contains(dvloLevelReset);
        const TLevelState& Same = FLast[static_cast<size_t>(Level)];
        const int32_t Parent = NearestBelow(Level);
        const int32_t ParentIndex = Parent >= 0 ? FLast[static_cast<size_t>(Parent)].Index : -1;
        // Continues from the level's latest counter, unless the level resets and a parent marker
        // came after it.
        if (Same.Index >= 0 && (!LevelReset || Same.Index > ParentIndex))
            return Saturate(int64_t{Same.Counter} + 1);
        // A level that resets starts again after a parent marker.
        if (LevelReset && ParentIndex >= 0)
            return Saturate(StartFrom);
        // No marker of this level so far: StartFrom, or StartFrom + 1 when a deeper level has
        // already been numbered (StartFrom 1 then gives 2).
        return Saturate(FHighestLevel > Level ? StartFrom + 1 : StartFrom);
    }

    // The text of a marker of Level with Counter (already remembered).
    std::string Text(int32_t Level, int32_t Counter) const
    {
        const TDVListLevel& LevelInfo = *FLevels.Items(Level);
        const TDVListType Type = LevelInfo.ListType();
        // Bullet text is the format string as it is, with no argument formatting.
        if (Type == dvlstBullet)
            return LevelInfo.FormatString();
        // Pictures, image lists, image-list counters and Unicode bullets get no marker text;
        // Unicode bullets are drawn from FormatStringW instead.
        if (!LevelInfo.HasTextNumbering())
            return {};
        // With legal-style numbering, alpha or roman ancestors print as decimal. Example:
        // "%0:s.%1:s" on a lower-alpha level 1 with counter 3, under a lower-roman level 0 with
        // counter 2, gives "2.c".
        const bool Legal = LevelInfo.Options().Contains(dvloLegalStyleNumbering);
        auto AncestorType = [&](int32_t L) {
            const TDVListType T = FLevels.Items(L)->ListType();
            return Legal && IsAlphaOrRoman(T) ? dvlstDecimal : T;
        };
        // One number per level of the marker and its ancestors; levels without one stay empty.
        std::vector<std::string> Numbers(static_cast<size_t>(Level) + 1);
        Numbers[static_cast<size_t>(Level)] = ListNumberText(Counter, Type);
        // Climbs the parent chain through NearestBelow. Each parent uses its latest counter, and
        // levels skipped between a child and its parent get their StartFrom number.
        for (int32_t Child = Level, Parent = NearestBelow(Child); Parent >= 0;
             Child = Parent, Parent = NearestBelow(Child)) {
            Numbers[static_cast<size_t>(Parent)] =
                ListNumberText(FLast[static_cast<size_t>(Parent)].Counter, AncestorType(Parent));
            for (int32_t Between = Parent + 1; Between < Child; ++Between)
                Numbers[static_cast<size_t>(Between)] =
                    ListNumberText(FLevels.Items(Between)->StartFrom(), AncestorType(Between));
        }
        // Levels not on the chain stay empty strings, as do all arguments past Level.
        return FormatWithArguments(LevelInfo.FormatString(), Numbers);
    }

private:
    // The level below Level whose last marker is the latest (the parent); -1.
    int32_t NearestBelow(int32_t Level) const
    {
        // Among the shallower levels, picks the one whose latest marker comes last in the list.
        int32_t Result = -1;
        for (int32_t L = 0; L < Level; ++L)
            if (FLast[static_cast<size_t>(L)].Index >= 0 &&
                (Result < 0 ||
                 FLast[static_cast<size_t>(L)].Index > FLast[static_cast<size_t>(Result)].Index))
                Result = L;
        return Result;
    }

    // Format with MarkerArgumentCount string arguments: the numbers, then empty ones.
    static std::string FormatWithArguments(std::string_view Format, const std::vector<std::string>& Numbers)
    {
        // Arguments past the level count stay empty views; with at most MaxListLevelCount (64)
        // levels, every number fits in the 256 slots.
        std::array<std::string_view, MarkerArgumentCount> Args{};
        for (size_t i = 0; i < Numbers.size() && i < Args.size(); ++i)
            Args[i] = Numbers[i];
        // The pack expansion passes all 256 views as one braced list to FormatDocumentString.
        return [&]<size_t... I>(std::index_sequence<I...>)
        {
            return FormatDocumentString(Format, {Args[I]...});
        }
        (std::make_index_sequence<MarkerArgumentCount>{});
    }

    // Refers into the list style, which must outlive this object; RenumberMarkers only uses it as
    // a local.
    const TDVListLevelCollection& FLevels;
    std::vector<TLevelState> FLast;
    int32_t FHighestLevel = -1;
};

} // namespace

// Bullet, picture, image-list and Unicode-bullet types give an empty string, so as ancestors they
// leave their argument blank.
std::string ListNumberText(int32_t Value, TDVListType ListType)
{
    switch (ListType) {
    case dvlstDecimal:
    case dvlstImageListCounter:
        return IntToStr(Value);
    case dvlstLowerAlpha:
        return AlphaNumber(Value, 'a');
    case dvlstUpperAlpha:
        return AlphaNumber(Value, 'A');
    case dvlstLowerRoman:
        return RomanNumber(Value, true);
    case dvlstUpperRoman:
        return RomanNumber(Value, false);
    default:
        return {};
    }
}

void RenumberMarkers(TDVMarkerList& List, int32_t StartIndex, TDVStyle& DVStyle)
{
    if (StartIndex < 0 || StartIndex >= List.Count())
        return;
    const int32_t ListNo = List[StartIndex]->ListNo;
    TDVListInfo* ListInfo = List[StartIndex]->GetListInfo(&DVStyle);
    if (ListNo < 0)
        return;
    // Without a list style, or with a style that has no levels, the markers of this list from
    // StartIndex on lose their text.
    if (!ListInfo || ListInfo->Levels()->Count() == 0) {
        for (int32_t i = StartIndex; i < List.Count(); ++i)
            if (List[i]->ListNo == ListNo)
                List[i]->MarkerText.clear();
        return;
    }
    // The deepest level used from StartIndex on bounds how far back LearnEarlierMarkers must look.
    int32_t Deepest = -1;
    for (int32_t i = StartIndex; i < List.Count(); ++i)
        if (List[i]->ListNo == ListNo)
            Deepest = std::max(Deepest, List[i]->GetLevelIndex(&DVStyle));
    TListNumbering Numbering(*ListInfo);
    Numbering.LearnEarlierMarkers(List, StartIndex, Deepest, DVStyle);
    for (int32_t i = StartIndex; i < List.Count(); ++i) {
        TDVMarkerItemInfo* Marker = List[i];
        if (Marker->ListNo != ListNo)
            continue;
        // Caches the position so GetIndexInList can skip a search.
        Marker->FIndexInList = i;
        const int32_t Level = Marker->GetLevelIndex(&DVStyle);
        // A negative Level has no level info, so the marker gets no text and is not remembered.
        if (Level < 0) {
            Marker->MarkerText.clear();
            continue;
        }
        // A reset marker starts at its own StartFrom regardless of earlier markers. Remember then
        // makes it the latest of its level for the markers that follow.
        Marker->Counter = Marker->Reset ? Marker->StartFrom : Numbering.Count(Level);
        Numbering.Remember(i, Level, Marker->Counter);
        Marker->MarkerText = Numbering.Text(Level, Marker->Counter);
    }
}

// ----- TDVMarkerList -----

TDVMarkerItemInfo* TDVMarkerList::Items(int32_t Index) const
{
    // Out-of-range indexes raise the list-index error through TList::Error.
    if (Index < 0 || Index >= Count())
        TList::Error(ResourceStrings::SListIndexError, Index);
    return FItems[static_cast<size_t>(Index)];
}

void TDVMarkerList::Insert(int32_t Index, TDVMarkerItemInfo* Marker)
{
    if (Index < 0 || Index > Count())
        TList::Error(ResourceStrings::SListIndexError, Index);
    FItems.insert(FItems.begin() + Index, Marker);
    // FMembers counts occurrences per pointer, so a marker inserted twice needs two deletes before
    // IndexOf reports -1.
    ++FMembers[Marker];
}

void TDVMarkerList::Delete(int32_t Index)
{
    // Items checks the index first, so a bad index raises before any count changes.
    const auto Member = FMembers.find(Items(Index));
    if (--Member->second == 0)
        FMembers.erase(Member);
    FItems.erase(FItems.begin() + Index);
}

void TDVMarkerList::ReplaceRange(int32_t Index, int32_t Count, const std::vector<TDVMarkerItemInfo*>& Markers)
{
    if (Index < 0 || Count < 0 || Index + Count > this->Count())
        TList::Error(ResourceStrings::SListIndexError, Index);
    // Counts of the replaced markers go down before the new ones go up, so a marker both removed
    // and put back ends with a count of one.
    for (int32_t i = Index; i < Index + Count; ++i) {
        const auto Member = FMembers.find(FItems[static_cast<size_t>(i)]);
        if (--Member->second == 0)
            FMembers.erase(Member);
    }
    FItems.erase(FItems.begin() + Index, FItems.begin() + Index + Count);
    FItems.insert(FItems.begin() + Index, Markers.begin(), Markers.end());
    for (TDVMarkerItemInfo* Marker : Markers)
        ++FMembers[Marker];
}

int32_t TDVMarkerList::RemoveAll(const std::vector<TDVMarkerItemInfo*>& Markers)
{
    bool Any = false;
    for (const TDVMarkerItemInfo* Marker : Markers)
        Any = FMembers.erase(Marker) > 0 || Any;
    if (!Any)
        return -1;
    const auto Gone = [&](const TDVMarkerItemInfo* Marker) { return !FMembers.contains(Marker); };
    // Returns the position of the first removed marker, or -1 when none of Markers was in the
    // list.
    const auto First = std::find_if(FItems.begin(), FItems.end(), Gone);
    const auto Index = static_cast<int32_t>(First - FItems.begin());
    FItems.erase(std::remove_if(First, FItems.end(), Gone), FItems.end());
    return Index;
}

int32_t TDVMarkerList::IndexOf(const TDVMarkerItemInfo* Marker) const
{
    // The count map answers absent markers without a scan.
    if (!FMembers.contains(Marker))
        return -1;
    // The reverse search finds the last occurrence; rend() - At - 1 turns it into a forward index,
    // so a match at the final element gives Count - 1.
    const auto At = std::find(FItems.rbegin(), FItems.rend(), Marker);
    return static_cast<int32_t>(FItems.rend() - At) - 1;
}

// ----- TDVMarkerItemInfo -----

TDVMarkerItemInfo::TDVMarkerItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    // New markers use the list-marker style, list 0 and level 0.
    StyleNo = dvsListMarker;
    ListNo = 0;
    Level = 0;
}

TDVMarkerItemInfo::TDVMarkerItemInfo(TCustomDVData* DVData, int32_t AListNo, int32_t ALevel,
                                     int32_t AStartFrom, bool AReset)
    : TDVMarkerItemInfo(DVData)
{
    ListNo = AListNo;
    Level = ALevel;
    StartFrom = AStartFrom;
    Reset = AReset;
}

TDVListInfo* TDVMarkerItemInfo::GetListInfo(TDVStyle* DVStyle) const
{
    // A missing sheet or a ListNo outside the sheet's list styles gives nullptr.
    if (!DVStyle || ListNo < 0 || ListNo >= DVStyle->ListStyles()->Count())
        return nullptr;
    return DVStyle->ListStyles()->Items(ListNo);
}

int32_t TDVMarkerItemInfo::GetLevelIndex(TDVStyle* DVStyle) const
{
    const TDVListInfo* ListInfo = GetListInfo(DVStyle);
    if (!ListInfo || Level < 0 || ListInfo->Levels()->Count() == 0)
        return -1;
    // Levels past the style's last one use the last one: Level 7 in a 3-level style gives 2.
    return std::min(Level, ListInfo->Levels()->Count() - 1);
}

TDVListLevel* TDVMarkerItemInfo::GetLevelInfo(TDVStyle* DVStyle) const
{
    const int32_t Index = GetLevelIndex(DVStyle);
    return Index >= 0 ? GetListInfo(DVStyle)->Levels()->Items(Index) : nullptr;
}

int32_t TDVMarkerItemInfo::GetIndexInList(const TDVMarkerList* List) const
{
    if (!List)
        return -1;
    // The cached index from RenumberMarkers is used only if it still points at this marker;
    // otherwise IndexOf searches and the result is cached.
    if (FIndexInList < 0 || FIndexInList >= List->Count() || List->Items(FIndexInList) != this)
        FIndexInList = List->IndexOf(this);
    return FIndexInList;
}

void TDVMarkerItemInfo::CalcSize(TCanvas& Canvas, TDVStyle* DVStyle, const TDVScreenAndDevice& sad,
                                 bool RightToLeft)
{
    // Reset first, so a marker without level info has zero size.
    FWidth = FHeight = FDescent = FOverhang = 0;
    const TDVListLevel* LevelInfo = GetLevelInfo(DVStyle);
    if (!LevelInfo)
        return;
    int32_t Width = 0;
    switch (LevelInfo->ListType()) {
    case dvlstPicture:
        if (const TPicture* Picture = LevelInfo->PictureIfAny(); Picture && Picture->Graphic()) {
            Width = ScaleToDeviceX(Picture->Width(), sad);
            FHeight = ScaleToDeviceY(Picture->Height(), sad);
        }
        break;
    case dvlstImageList:
    case dvlstImageListCounter:
        // Image-list markers take the list's image size, scaled to the device; without a list the
        // width and height stay 0.
        if (const TCustomImageList* Images = LevelInfo->ImageList()) {
            Width = ScaleToDeviceX(Images->Width(), sad);
            FHeight = ScaleToDeviceY(Images->Height(), sad);
        }
        break;
    default: {
        // Text extent depends on the marker font, so the font is applied to the canvas before
        // measuring.
        LevelInfo->ApplyMarkerFont(Canvas, DVStyle->TextStyles()->PixelsPerInch());
        // Unicode bullets measure FormatStringW; other text types measure the MarkerText that
        // RenumberMarkers built.
        const TSize Extent = LevelInfo->ListType() == dvlstUnicodeBullet
                                 ? Canvas.TextExtent(std::u16string_view(LevelInfo->FormatStringW()))
                                 : Canvas.TextExtent(std::string_view(MarkerText));
        TTextMetric Metrics;
        if (Canvas.GetTextMetrics(Metrics))
            FDescent = Metrics.tmDescent;
        Width = Extent.cx;
        FHeight = Extent.cy;
    }
    }
    int32_t LeftPart = 0;
    int32_t RightPart = 0;
    // Splits the width into parts on each side of the marker position; a centred width of 11 gives
    // a right part of 5 and a left part of 6.
    switch (LevelInfo->MarkerAlignment()) {
    case dvmaLeft:
        RightPart = Width;
        break;
    case dvmaRight:
        LeftPart = Width;
        break;
    case dvmaCenter:
        RightPart = Width / 2;
        LeftPart = Width - RightPart;
        break;
    }
    // The right part is at least the gap from the marker to the text. Example: LeftIndent 0,
    // FirstIndent 10, MarkerIndent 0 and a 6-pixel left-aligned bullet give a right part equal to
    // 10 scaled to the device.
    const int64_t MinRight =
        int64_t{LevelInfo->LeftIndent()} + LevelInfo->FirstIndent() - LevelInfo->MarkerIndent();
    RightPart = std::max(RightPart, ScaleToDeviceX(Saturate(MinRight), sad));
    FWidth = Saturate(int64_t{LeftPart} + RightPart);
    // The overhang is the negated part that lies before the marker position in reading order: the
    // left part for left-to-right, the right part for right-to-left.
    FOverhang = RightToLeft ? -RightPart : -LeftPart;
}

std::string TDVMarkerItemInfo::GetPlainText(TDVStyle* DVStyle, bool Unicode) const
{
    const TDVListLevel* LevelInfo = GetLevelInfo(DVStyle);
    if (!LevelInfo)
        return {};
    const TDVListType Type = LevelInfo->ListType();
    // Unicode bullets come as two-byte text; the ANSI form writes characters the code page lacks
    // as '*'.
    if (Type == dvlstUnicodeBullet) {
        const std::string Text = WideToTwoByteText(LevelInfo->FormatStringW() + u" ");
        return Unicode ? Text : TwoByteToAnsiWithStars(Text);
    }
    std::string Text;
    // Every image marker becomes "* ".
    if (IsImageType(Type)) {
        Text = "* ";
    } else if (LevelInfo->HasTextMarker()) {
        const TDVMarkerFont* Font = LevelInfo->FontIfAny();
        Text = MarkerText + " ";
        // Text in the Symbol font has its listed bytes turned into ASCII arrows and stars.
        if (Font && SameText(Font->Name(), "Symbol"))
            Text = SymbolFontToPlainText(Text);
    }
    // For Unicode output, the ANSI text is converted from the system code page.
    return Unicode ? AnsiToUnicodeBytes(0, Text) : Text;
}

bool TDVMarkerItemInfo::GetBoolProperty(TDVItemBoolProperty Code) const
{
    // Markers report that they change the canvas font and carry Unicode text; other codes go to
    // the base class.
    return Code == dvbpChangesCanvasFont || Code == dvbpTextIsUnicode ||
           TDVRectItemInfo::GetBoolProperty(Code);
}

bool TDVMarkerItemInfo::GetBoolPropertyForStyle(TDVItemBoolPropertyEx Code, TDVStyle* DVStyle) const
{
    switch (Code) {
    case dvbsActualSize:
        return true;
    // Image-list markers and pictures that are not metafiles print through a bitmap; text markers
    // and metafiles do not.
    case dvbsPrintToBitmap: {
        const TDVListLevel* LevelInfo = GetLevelInfo(DVStyle);
        if (!LevelInfo)
            return false;
        switch (LevelInfo->ListType()) {
        case dvlstImageList:
        case dvlstImageListCounter:
            return true;
        case dvlstPicture: {
            const TPicture* Picture = LevelInfo->PictureIfAny();
            return Picture && Picture->Graphic() && !dynamic_cast<const TMetafile*>(Picture->Graphic());
        }
        default:
            return false;
        }
    }
    default:
        return TDVRectItemInfo::GetBoolPropertyForStyle(Code, DVStyle);
    }
}

void TDVMarkerItemInfo::AssignProperties(const TCustomDVItemInfo& Source)
{
    TDVRectItemInfo::AssignProperties(Source);
    // The marker fields are copied only when the source is a marker itself.
    if (const auto* Marker = dynamic_cast<const TDVMarkerItemInfo*>(&Source)) {
        ListNo = Marker->ListNo;
        Level = Marker->Level;
        StartFrom = Marker->StartFrom;
        Reset = Marker->Reset;
    }
}

void TDVMarkerItemInfo::MarkStylesInUse(TDVIntegerList& UsedText, TDVIntegerList& UsedPara,
                                        TDVIntegerList& UsedList)
{
    TDVRectItemInfo::MarkStylesInUse(UsedText, UsedPara, UsedList);
    // Marks this marker's list style as used when ListNo falls inside the map.
    if (ListNo >= 0 && ListNo < UsedList.Count())
        UsedList.SetItem(ListNo, 1);
}

void TDVMarkerItemInfo::UpdateStyles(const TDVIntegerList& TextMap, const TDVIntegerList& ParaMap,
                                     const TDVIntegerList& ListMap)
{
    TDVRectItemInfo::UpdateStyles(TextMap, ParaMap, ListMap);
    if (ListNo >= 0 && ListNo < ListMap.Count())
        ListNo -= ListMap[ListNo] - 1;
}

std::string TDVMarkerItemInfo::AsText(int32_t Width, TCustomDVData* DVData, const std::string& Text,
                                      const std::string& Path, bool TextOnly, bool Unicode)
{
    // The plain text does not depend on Width.
    return GetPlainText(DVData ? DVData->GetDVStyle() : nullptr, Unicode);
}

int32_t TDVMarkerItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData)
{
    // Without a canvas or data, the width from the last size calculation is returned.
    if (Canvas && DVData)
        CalcSize(*Canvas, DVData->GetDVStyle(), sad ? *sad : TDVScreenAndDevice{},
                 DVData->GetParaBiDiMode(ParaNo) == dvbdRightToLeft);
    return FWidth;
}

void TDVMarkerItemInfo::AdjustToDocWidth(int32_t DocWidth, TDVDrawLineInfo* DrawItem, bool AdjustFlag,
                                         TCanvas& Canvas, const TDVScreenAndDevice& sad,
                                         TCustomDVData* DVData, int32_t& HShift, bool& Changed)
{
    const int32_t OldWidth = FWidth;
    const int32_t OldHeight = FHeight;
    TDVStyle* DVStyle = DVData ? DVData->GetDVStyle() : nullptr;
    // Without data there is no sheet, so CalcSize finds no level and the size becomes zero.
    CalcSize(Canvas, DVStyle, sad, DVData && DVData->GetParaBiDiMode(ParaNo) == dvbdRightToLeft);
    if (DrawItem)
        DrawItem->SetSize(FWidth, FHeight);
    // The overhang becomes the horizontal shift of the drawn item.
    HShift = FOverhang;
    // Reports a change only when the width or height actually changed.
    Changed = FWidth != OldWidth || FHeight != OldHeight;
}

void TDVMarkerItemInfo::DrawMarker(TCanvas& Canvas, int32_t X, int32_t Y, TDVStyle& DVStyle,
                                   const TDVScreenAndDevice& sad)
{
    const TDVListLevel* LevelInfo = GetLevelInfo(&DVStyle);
    if (!LevelInfo)
        return;
    switch (const TDVListType Type = LevelInfo->ListType()) {
    case dvlstPicture:
        if (const TPicture* Picture = LevelInfo->PictureIfAny(); Picture && Picture->Graphic())
            Canvas.StretchDraw(Rect(X, Y, X + ScaleToDeviceX(Picture->Width(), sad),
                                    Y + ScaleToDeviceY(Picture->Height(), sad)),
                               *Picture->Graphic());
        break;
    case dvlstImageList:
    case dvlstImageListCounter: {
        const TCustomImageList* Images = LevelInfo->ImageList();
        // For counters, ImageIndex is the image for number 1: counter 3 with ImageIndex 5 draws
        // image 7. The sum is 64-bit, so it cannot overflow before the range check.
        const int64_t Index =
            int64_t{LevelInfo->ImageIndex()} + (Type == dvlstImageListCounter ? int64_t{Counter} - 1 : 0);
        if (!Images || Index < 0 || Index >= Images->Count())
            break;
        const QImage& Image = Images->Image(static_cast<int32_t>(Index));
        Canvas.DrawImage(
            Rect(X, Y, X + ScaleToDeviceX(Images->Width(), sad), Y + ScaleToDeviceY(Images->Height(), sad)),
            Image, Rect(0, 0, Image.width(), Image.height()));
        break;
    }
    case dvlstUnicodeBullet:
        // The marker font must be on the canvas before TextOut, and DrawMarker sets it itself each
        // time.
        LevelInfo->ApplyMarkerFont(Canvas, DVStyle.TextStyles()->PixelsPerInch());
        Canvas.TextOut(X, Y, std::u16string_view(LevelInfo->FormatStringW()));
        break;
    default:
        LevelInfo->ApplyMarkerFont(Canvas, DVStyle.TextStyles()->PixelsPerInch());
        Canvas.TextOut(X, Y, std::string_view(MarkerText));
    }
}

void TDVMarkerItemInfo::Paint(int32_t X, int32_t Y, TCanvas& Canvas, TDVItemDrawStates State,
                              TDVStyle& DVStyle, TCustomDVData* DVData)
{
    // Screen painting uses a default TDVScreenAndDevice for scaling.
    DrawMarker(Canvas, X, Y, DVStyle, TDVScreenAndDevice{});
}

void TDVMarkerItemInfo::Print(TCanvas& Canvas, int32_t X, int32_t Y, int32_t X2, bool Preview,
                              const TDVScreenAndDevice& sad, TDVStyle& DVStyle, TCustomDVData* DVData)
{
    DrawMarker(Canvas, X, Y, DVStyle, sad);
}

bool TDVMarkerItemInfo::PrintToBitmap(TBitmap& Bitmap, bool Preview, int32_t PartIndex,
                                      TDVDrawLineInfo* PrintInfo, TCustomDVData* DVData)
{
    TDVStyle* DVStyle = DVData ? DVData->GetDVStyle() : nullptr;
    // Draws only markers that GetBoolPropertyForStyle sends to a bitmap; any other marker returns
    // false and nothing is drawn.
    if (!DVStyle || !GetBoolPropertyForStyle(dvbsPrintToBitmap, DVStyle))
        return false;
    DrawMarker(Bitmap.Canvas(), 0, 0, *DVStyle, TDVScreenAndDevice{});
    return true;
}

void TDVMarkerItemInfo::MovingToUndoList(int32_t ItemNo, TCustomDVData* DVData)
{
    // The marker leaves the data's marker registry while it sits in the undo list; AttachMainData
    // registers it again by item number.
    if (DVData)
        DVData->UnregisterMarker(this, false);
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData);
}

void TDVMarkerItemInfo::AttachMainData(int32_t ItemNo, TCustomDVData* DVData)
{
    if (DVData)
        DVData->RegisterMarker(ItemNo);
}

// ----- RTF and HTML -----

void TDVMarkerItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList& ListCounts,
                                      TCustomDVData* DVData)
{
    // Counts, per list number, the markers for which MarkerRestartsRTFList holds.
    if (MarkerRestartsRTFList(*this, DVData->GetDVStyle()) && ListNo < ListCounts.Count())
        ListCounts.SetItem(ListNo, ListCounts[ListNo] + 1);
}

void TDVMarkerItemInfo::SaveRTF(TStream& Stream, TDVRTFWriteState& State, TCustomDVData* DVData,
                                int32_t ItemNo)
{
    TDVListLevel* LevelInfo = GetLevelInfo(State.DVStyle);
    if (!LevelInfo)
        return;
    switch (LevelInfo->ListType()) {
    case dvlstPicture:
        // Picture markers are written as an RTF picture only, with no list text or list reference.
        if (LevelInfo->HasPicture())
            Stream.WriteString(RTFPicture(State, *LevelInfo->Picture()->Graphic(), 0, 0));
        return;
    case dvlstImageList:
    case dvlstImageListCounter: {
        // The same counter offset as DrawMarker; an image outside the list writes nothing.
        const int32_t Index =
            LevelInfo->ImageIndex() + (LevelInfo->ListType() == dvlstImageListCounter ? Counter - 1 : 0);
        if (LevelInfo->ImageList() && Index >= 0 && Index < LevelInfo->ImageList()->Count())
            Stream.WriteString(
                RTFPicture(State, *ImageListImage(*LevelInfo->ImageList(), Index, clNone), 0, 0));
        return;
    }
    default:
        break;
    }
    // Text markers go in a listtext group that ends with a tab.
    std::string Out = "{\\listtext\\pard\\plain" + RTFMarkerFontProperties(State, *LevelInfo) + " ";
    if (LevelInfo->ListType() == dvlstUnicodeBullet)
        Out += RTFEscapeWideText(LevelInfo->FormatStringW(), State.DefaultCodePage(), false,
                                 State.Options.Contains(dvrtfDuplicateUnicode));
    else
        Out += RTFEscapeText(MarkerText);
    Out += "\\tab}";
    const auto Restart = State.RestartOverrides.find(this);
    // A restart override for this marker takes precedence over its list's override; with neither,
    // the value is -1 and no list reference is written.
    const int32_t Override = Restart != State.RestartOverrides.end() ? Restart->second
                             : ListNo < static_cast<int32_t>(State.ListOverrides.size())
                                 ? State.ListOverrides[static_cast<size_t>(ListNo)]
                                 : -1;
    if (Override > 0)
        Out += "\\ls" + std::to_string(Override) + "\\ilvl" +
               std::to_string(std::min(GetLevelIndex(State.DVStyle), 8));
    Stream.WriteString(Out);
}

void TDVMarkerItemInfo::SaveToHTML(TStream& Stream, TDVHTMLWriteState& State, TCustomDVData* DVData,
                                   int32_t ItemNo)
{
    TDVListLevel* LevelInfo = GetLevelInfo(State.DVStyle);
    // Without HTMLOptionMarkersAsText, no marker is written here.
    if (!LevelInfo || !(State.Options & HTMLOptionMarkersAsText))
        return;
    // Width is the gap from the marker to the text, as in CalcSize. It is used only when the
    // marker does not hang outside (MarkerIndent at or beyond LeftIndent), the inside case of
    // WriteHTMLOpenTag.
    const int32_t Width = LevelInfo->LeftIndent() + LevelInfo->FirstIndent() - LevelInfo->MarkerIndent();
    const bool Sized = LevelInfo->MarkerIndent() >= LevelInfo->LeftIndent();
    const TDVListType Type = LevelInfo->ListType();
    if (Type == dvlstPicture || Type == dvlstImageList || Type == dvlstImageListCounter) {
        std::string Location;
        int32_t ImageWidth = 0, ImageHeight = 0;
        if (Type == dvlstPicture && LevelInfo->HasPicture()) {
            const TGraphic& Picture = *LevelInfo->Picture()->Graphic();
            ImageWidth = Picture.Width();
            ImageHeight = Picture.Height();
            Location = State.PictureLocation(
                *DVData, ItemNo, [&] { return State.Images->SavePicture(Picture, State.BackColor); });
        } else if (Type != dvlstPicture && LevelInfo->ImageList()) {
            const TCustomImageList& Images = *LevelInfo->ImageList();
            const int32_t Index = LevelInfo->ImageIndex() + (Type == dvlstImageListCounter ? Counter - 1 : 0);
            // An image index outside the list writes nothing.
            if (Index < 0 || Index >= Images.Count())
                return;
            ImageWidth = Images.Width();
            ImageHeight = Images.Height();
            Location = State.PictureLocation(
                *DVData, ItemNo, [&] { return State.Images->SaveImage(Images, Index, State.BackColor); });
        }
        // No location for the image means no tag is written.
        if (Location.empty())
            return;
        const std::string Tag = State.ImageTag(*this, Location, ImageWidth, ImageHeight);
        // Pictures never get a sized span; image-list markers get one only with CSS and an inside
        // marker.
        const bool Span = State.UseCSS && Type != dvlstPicture && Sized;
        Stream.WriteString(Span ? "<SPAN style=\"width: " + std::to_string(Width) + "px\">" + Tag +
                                      "</SPAN>\r\n"
                                : Tag + "\r\n");
        return;
    }
    const std::string Text =
        Type == dvlstUnicodeBullet
            ? UnicodeToHTMLText(WideToTwoByteText(LevelInfo->FormatStringW()), false, false)
            : HTMLText(MarkerText, false, false);
    const TDVFontAttributes Font = LevelInfo->MarkerFontAttributes();
    if (State.UseCSS) {
        const std::string Style =
            MarkerFontToCSS(Font) + (Sized ? " width: " + std::to_string(Width) + "px;" : "");
        Stream.WriteString("<SPAN style=\"" + HTMLAttributeText(Style) + "\">" + Text + "</SPAN>\r\n");
    } else {
        // Without CSS, font tags are built by comparing the marker font with the attributes of
        // text style 0.
        const TDVFontAttributes Base = State.DVStyle->TextStyles()->Items(0)->FontAttributes();
        Stream.WriteString(OpenMarkerFontTags(Font, Base) + Text + CloseMarkerFontTags(Font, Base) + "\r\n");
    }
}
