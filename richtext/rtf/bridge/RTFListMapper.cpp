/*
 * Turns RTF list data into list styles of the sheet. Each Word 97 list, and each old-style
 * numbering, is first filled into scratch TDVListLevel objects. FindOrAdd then reuses the first
 * sheet list style whose levels match, or appends a copy of the levels. MapListTable maps the list
 * table once and records each list's style number in FListStyles, which MarkerOfOverride later
 * reads through a paragraph's override. Old-style numbering is mapped one level at a time and
 * recorded by level slot in FNumberingStyles. FTaken marks the styles claimed by list-table lists,
 * so that two such lists never share one; old-style numbering ignores these marks.
 */
#include "richtext/rtf/bridge/RTFListMapper.h"

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/NumberText.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/ListInfo.h"

namespace {

// The level text without its length character and a final ";" when one is still there.
template <class S> S LevelTextBody(const S& Text)
{
    // Empty text gives empty. Otherwise the first character (the length) is dropped, and one
    // trailing ";" is dropped if present. Example: length character, "a", "b", ";" gives "ab".
    if (Text.empty())
        return S();
    S Body = Text.substr(1);
    if (!Body.empty() && Body.back() == ';')
        Body.pop_back();
    return Body;
}

// Any RTF number type not listed here gives decimal; that includes rtfmtNone.
TDVListType ListTypeOf(uint8_t RTFType)
{
    switch (RTFType) {
    case rtfmtLowerAlpha:
        return dvlstLowerAlpha;
    case rtfmtUpperAlpha:
        return dvlstUpperAlpha;
    case rtfmtLowerRoman:
        return dvlstLowerRoman;
    case rtfmtUpperRoman:
        return dvlstUpperRoman;
    case rtfmtBullet:
        return dvlstBullet;
    default:
        return dvlstDecimal;
    }
}

// 1 gives right and 2 gives center; every other value gives left.
TDVMarkerAlignment MarkerAlignmentOf(uint8_t Alignment)
{
    return Alignment == 1 ? dvmaRight : Alignment == 2 ? dvmaCenter : dvmaLeft;
}

const TDVRTFFont* FontAt(const TDVRTFFontList& Fonts, int32_t Index)
{
    // A negative or too large font index gives null, so the caller keeps the marker font's current
    // name and charset.
    return Index >= 0 && Index < Fonts.Count() ? &Fonts[Index] : nullptr;
}

void FillFont(TDVListLevel& Target, const TDVRTFCustomMarkerProperties& Marker, const TDVRTFFontList& Fonts)
{
    TDVMarkerFont& Font = *Target.Font();
    if (const TDVRTFFont* Face = FontAt(Fonts, Marker.FontIndex)) {
        Font.SetName(Face->Name);
        Font.SetCharset(Face->Charset);
    }
    // Sizes outside 1..1638 are pulled in, so a level with size 0 gets size 1.
    Font.SetSize(std::clamp(Marker.FontSize, 1, 1638));
    Font.SetStyle(Marker.Style);
    Font.SetColor(Marker.Color);
}

// The level's second format form ("%0:s" for level 0), kept beside it for comparisons.
struct TWantedLevel {
    // Points into the caller's scratch level collection, so it is valid only during one FindOrAdd
    // call.
    TDVListLevel* Level;
    std::string OtherForm;
};

// The form that names level 0 as "%s" of a format that names it "%0:s".
std::string PlainFirstPlaceholder(std::string_view Format)
{
    std::string Out;
    for (size_t i = 0; i < Format.size(); ++i) {
        // A "%%" pair is copied whole, so "%%0:s" stays as it is and is not read as a placeholder.
        // Example: "%0:s.%1:s" gives "%s.%1:s".
        if (Format[i] == '%' && i + 1 < Format.size() && Format[i + 1] == '%') {
            Out += "%%";
            ++i;
        } else if (Format.substr(i, 4) == "%0:s") {
            Out += "%s";
            i += 3;
        } else {
            Out += Format[i];
        }
    }
    return Out;
}

bool SameLevel(const TDVListLevel& Own, const TWantedLevel& Wanted)
{
    const TDVListLevel& L = *Wanted.Level;
    // A bullet's start value means nothing (RTF does not even write it).
    const bool Numbered = L.HasNumbering();
    // Any difference in type, start (numbered levels only), alignment, the three indents, or the
    // reset or legal flags rejects the level before fonts are compared.
    if (Own.ListType() != L.ListType() || (Numbered && Own.StartFrom() != L.StartFrom()) ||
        Own.MarkerAlignment() != L.MarkerAlignment() || Own.LeftIndent() != L.LeftIndent() ||
        Own.MarkerIndent() != L.MarkerIndent() || Own.FirstIndent() != L.FirstIndent() ||
        Own.Options().Contains(dvloLevelReset) != L.Options().Contains(dvloLevelReset) ||
        Own.Options().Contains(dvloLegalStyleNumbering) != L.Options().Contains(dvloLegalStyleNumbering))
        return false;
    const TDVMarkerFont* OwnFont = Own.FontIfAny();
    const TDVMarkerFont* Font = L.FontIfAny();
    // A level without a marker font is compared as a default-constructed font, so "no font" equals
    // a font with default values.
    TDVMarkerFont Default;
    if (!OwnFont)
        OwnFont = &Default;
    if (!Font)
        Font = &Default;
    if (OwnFont->Style() != Font->Style() || OwnFont->Color() != Font->Color() ||
        OwnFont->Size() != Font->Size() || !SameText(OwnFont->Name(), Font->Name()))
        return false;
    // Unicode bullets keep their text only in the wide format string, so only that one is
    // compared.
    if (L.ListType() == dvlstUnicodeBullet)
        return Own.FormatStringW() == L.FormatStringW();
    // The second test accepts a sheet style whose format names level 0 as "%s".
    return Own.FormatString() == L.FormatString() || Own.FormatString() == Wanted.OtherForm;
}

// Levels beyond the style's own may repeat its last level: that is how a list style with fewer levels
// than RTF's nine is written.
bool SameLevels(const TDVListInfo& Own, const std::vector<TWantedLevel>& Wanted)
{
    const TDVListLevelCollection& Levels = *Own.Levels();
    // A style without levels never matches.
    if (Levels.Count() == 0)
        return false;
    // The loop covers the wanted levels only, so a 9-level style can match a single wanted level.
    // Wanted levels past the style's last level are compared with that last level. Example: with 3
    // style levels, wanted levels 3..8 are each compared with style level 2.
    for (size_t i = 0; i < Wanted.size(); ++i)
        if (!SameLevel(*Levels.Items(std::min(static_cast<int32_t>(i), Levels.Count() - 1)), Wanted[i]))
            return false;
    return true;
}

} // namespace

// Example: the body bytes 0, ".", 1 give "%0:s.%1:s", or "%s.%1:s" with FirstPlain; with
// Numberless 1 they give "%0:s.".
std::string RTFLevelFormat(std::string_view LevelText, bool FirstPlain, int32_t Numberless)
{
    std::string Format;
    for (char Ch : LevelTextBody(std::string(LevelText))) {
        const auto Byte = static_cast<uint8_t>(Ch);
        // A byte is 0..255, so the default Numberless of -1 skips nothing.
        if (Byte == Numberless)
            continue;
        if (Byte < 10)
            Format += Byte == 0 && FirstPlain ? std::string("%s") : "%" + std::to_string(Byte) + ":s";
        else if (Ch == '%')
            Format += "%%";
        else
            Format += Ch;
    }
    return Format;
}

int32_t SymbolFontBullet(std::u16string_view Text, std::string_view FontName)
{
    if (Text.size() != 1)
        return -1;
    const char16_t Ch = Text[0];
    // The lower bound is exclusive, so U+F020 itself is never converted.
    const bool Symbol = SameText(FontName, "Symbol") && Ch > 0xF020 && Ch <= 0xF0FE;
    const bool Wingdings = SameText(FontName, "Wingdings") && Ch > 0xF020 && Ch <= 0xF0FF;
    // The bullet is the code minus 0xF000. Example: U+F0A7 in "Wingdings" gives 0xA7.
    return Symbol || Wingdings ? Ch - 0xF000 : -1;
}

TRTFListMapper::TRTFListMapper(TDVStyle& Sheet, double PixelsPerTwip)
    : FSheet(Sheet), FPixelsPerTwip(PixelsPerTwip)
{
    // Every slot starts at -1, so NumberingLevelMapped reports no level as mapped until
    // ListStyleOfNumbering fills that slot.
    FNumberingStyles.fill(-1);
}

int32_t TRTFListMapper::Pixels(int32_t Twips) const
{
    // Example: with 1/15 pixel per twip, 720 twips gives 48.
    return static_cast<int32_t>(Round(Twips * FPixelsPerTwip));
}

void TRTFListMapper::FillLevel(TDVListLevel& Target, const TDVRTFListLevel97& Level, int32_t Index,
                               const TDVRTFFontList& Fonts) const
{
    Target.SetListType(ListTypeOf(Level.ListType));
    Target.SetStartFrom(std::clamp(Level.Start, 0, MaxRTFListStart));
    Target.SetMarkerAlignment(MarkerAlignmentOf(Level.Alignment));
    Target.SetLeftIndent(Pixels(Level.LeftIndent));
    // The marker sits at the left indent plus the RTF first-line indent. That indent is negative
    // for hanging markers, so the marker lies left of the text.
    Target.SetMarkerIndent(Target.LeftIndent() + Pixels(Level.FirstIndent));
    // The text after the marker starts at the RTF tab position. Example at 1/15: left 720, first
    // -360 and tab 720 give left 48, marker 24 and first 0.
    Target.SetFirstIndent(Pixels(Level.TabPosition) - Target.LeftIndent());
    // Only the two flags that RTF carries are cleared and set again, so any other options of
    // Target are kept.
    TDVListLevelOptions Options = Target.Options() - dvloLevelReset - dvloLegalStyleNumbering;
    if (!Level.NoRestart)
        Options += dvloLevelReset;
    if (Level.Legal)
        Options += dvloLegalStyleNumbering;
    Target.SetOptions(Options);
    // The font is filled before the bullet branch, because the symbol-font test below reads the
    // name it sets.
    FillFont(Target, Level, Fonts);
    if (Target.ListType() != dvlstBullet) {
        // A level without numbers keeps the rest of its text.
        Target.SetFormatString(RTFLevelFormat(Level.Text, false, Level.ListType == rtfmtNone ? Index : -1));
        return;
    }
    if (Level.TextW.empty()) {
        Target.SetFormatString(LevelTextBody(Level.Text));
        return;
    }
    const std::u16string Text = LevelTextBody(Level.TextW);
    // A one-character wide bullet in a "Symbol" or "Wingdings" font is stored as its 8-bit
    // character, so the level stays a plain bullet.
    const int32_t Bullet = SymbolFontBullet(Text, Target.Font()->Name());
    if (Bullet >= 0) {
        Target.SetFormatString(std::string(1, static_cast<char>(Bullet)));
        return;
    }
    // Any other wide text turns the level into a Unicode bullet that keeps only the wide format.
    Target.SetListType(dvlstUnicodeBullet);
    Target.SetFormatStringW(Text);
}

int32_t TRTFListMapper::FindOrAdd(const std::vector<const TDVListLevel*>& Levels, bool CheckTaken)
{
    std::vector<TWantedLevel> Wanted;
    for (const TDVListLevel* Level : Levels) {
        // Each wanted level carries its "%s" form, so SameLevel can also match sheet styles
        // written that way.
        TWantedLevel W{const_cast<TDVListLevel*>(Level), PlainFirstPlaceholder(Level->FormatString())};
        Wanted.push_back(std::move(W));
    }
    TDVListInfos& Lists = *FSheet.ListStyles();
    // Styles added to the sheet by others since the last call get FTaken entries set to false.
    if (FTaken.size() < static_cast<size_t>(Lists.Count()))
        FTaken.resize(static_cast<size_t>(Lists.Count()), false);
    // A linear scan in which the first match wins. With CheckTaken, claimed styles are skipped and
    // the match is claimed.
    for (int32_t i = 0; i < Lists.Count(); ++i) {
        if (CheckTaken && FTaken[static_cast<size_t>(i)])
            continue;
        if (SameLevels(*Lists.Items(i), Wanted)) {
            if (CheckTaken)
                FTaken[static_cast<size_t>(i)] = true;
            return i;
        }
    }
    // No match: the levels are copied into a new non-standard style. It is marked taken only when
    // CheckTaken is set, which keeps FTaken the same size as the sheet's list styles.
    TDVListInfo& Added = *Lists.Add();
    Added.SetStandard(false);
    for (const TDVListLevel* Level : Levels)
        Added.Levels()->Add()->Assign(const_cast<TDVListLevel*>(Level));
    FTaken.push_back(CheckTaken);
    return Lists.Count() - 1;
}

void TRTFListMapper::MapListTable(const TDVRTFListTable97& Lists, const TDVRTFFontList& Fonts)
{
    // Only the first call maps; later calls, even with other tables, change nothing.
    if (FListTableMapped)
        return;
    FListTableMapped = true;
    // Every list starts at -1, so a list without levels stays unmapped and MarkerOfOverride
    // rejects it.
    FListStyles.assign(static_cast<size_t>(Lists.Count()), -1);
    for (int32_t i = 0; i < Lists.Count(); ++i) {
        const TDVRTFList97& List = Lists[i];
        const int32_t LevelCount = std::min(List.Count(), MaxListLevelCount);
        if (LevelCount == 0)
            continue;
        // The scratch levels live only for this list; FindOrAdd stores copies of them.
        TDVListLevelCollection Scratch;
        std::vector<const TDVListLevel*> Levels;
        for (int32_t l = 0; l < LevelCount; ++l) {
            TDVListLevel& Level = *Scratch.Add();
            FillLevel(Level, List[l], l, Fonts);
            Levels.push_back(&Level);
        }
        FListStyles[static_cast<size_t>(i)] = FindOrAdd(Levels, true);
    }
}

bool TRTFListMapper::MarkerOfOverride(const TDVRTFListOverrideTable97& Overrides, int32_t OverridePosition,
                                      int32_t ListLevel, TListMarker& Marker) const
{
    // Marker is left untouched whenever false is returned.
    if (OverridePosition < 0 || OverridePosition >= Overrides.Count())
        return false;
    const TDVRTFListOverride97& Override = Overrides[OverridePosition];
    if (Override.ListIndex < 0 || Override.ListIndex >= static_cast<int32_t>(FListStyles.size()))
        return false;
    const int32_t ListNo = FListStyles[static_cast<size_t>(Override.ListIndex)];
    if (ListNo < 0)
        return false;
    const int32_t LevelCount = FSheet.ListStyles()->Items(ListNo)->Levels()->Count();
    Marker.ListNo = ListNo;
    // The level is kept within the style's levels. Example: level 7 with a 3-level style gives
    // level 2; a negative level gives 0.
    Marker.Level = std::clamp(ListLevel, 0, std::max(LevelCount - 1, 0));
    Marker.StartFrom = 1;
    Marker.Reset = false;
    // A start value given in the override for that level restarts numbering there. Without one the
    // marker keeps start 1 and no reset.
    if (Marker.Level < Override.Count()) {
        const TDVRTFListOverrideLevel97& Entry = Override[Marker.Level];
        if (Entry.StartGiven) {
            Marker.StartFrom = std::clamp(Entry.Start, 0, MaxRTFListStart);
            Marker.Reset = true;
        }
    }
    return true;
}

bool TRTFListMapper::NumberingLevelMapped(int32_t Level) const
{
    return Level >= 0 && Level < static_cast<int32_t>(FNumberingStyles.size()) &&
           FNumberingStyles[static_cast<size_t>(Level)] >= 0;
}

void TRTFListMapper::FillNumberingLevel(TDVListLevel& Target, const TDVRTFMarkerProperties& Numbering,
                                        const TDVRTFParaProperties& Para, const TDVRTFFontList& Fonts) const
{
    // Level 11 is always a bullet, whatever its number type.
    const bool Bullet = Numbering.Level == 11 || Numbering.ListType == rtfmtBullet;
    Target.SetListType(Bullet ? dvlstBullet : ListTypeOf(Numbering.ListType));
    Target.SetStartFrom(std::clamp(Numbering.Start, 0, MaxRTFListStart));
    Target.SetMarkerAlignment(MarkerAlignmentOf(Numbering.Alignment));
    Target.SetLeftIndent(Pixels(Para.LeftIndent));
    Target.SetMarkerIndent(Target.LeftIndent() + Pixels(Para.FirstIndent));
    // A hanging marker puts the text at the marker position plus the hanging width; otherwise the
    // numbering's own indent is used. Example at 1/15 with left 720 and first -360, hanging: left
    // 48, marker 24, first 24.
    Target.SetFirstIndent(Numbering.Hanging ? -Pixels(Para.FirstIndent) : Pixels(Numbering.Indent));
    FillFont(Target, Numbering, Fonts);
    const auto Escaped = [](const std::string& Text) {
        std::string Out;
        for (char Ch : Text)
            Out += Ch == '%' ? std::string("%%") : std::string(1, Ch);
        return Out;
    };
    // Bullet text is stored raw. Numbered text is wrapped around "%0:s" with each "%" doubled.
    // Example: "(" and ")" give "(%0:s)".
    Target.SetFormatString(Bullet ? Numbering.TextBefore
                                  : Escaped(Numbering.TextBefore) + "%0:s" + Escaped(Numbering.TextAfter));
}

int32_t TRTFListMapper::ListStyleOfNumbering(const TDVRTFMarkerProperties& Numbering,
                                             const TDVRTFParaProperties& Para, const TDVRTFFontList& Fonts)
{
    // Levels outside 0..11 share the slot at the nearer end.
    const int32_t Slot = std::clamp(Numbering.Level, 0, static_cast<int32_t>(FNumberingStyles.size()) - 1);
    TDVListLevelCollection Scratch;
    TDVListLevel& Level = *Scratch.Add();
    FillNumberingLevel(Level, Numbering, Para, Fonts);
    // No taken check, so old-style numbering may reuse a style claimed by a list-table list, and
    // never claims one. A later call for the same slot overwrites it.
    const int32_t ListNo = FindOrAdd({&Level}, false);
    FNumberingStyles[static_cast<size_t>(Slot)] = ListNo;
    return ListNo;
}
