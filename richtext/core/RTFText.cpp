/*
 * Builds the pieces of an RTF document: the font and colour tables, the property words of text and
 * paragraph styles, the escaped forms of characters, picture groups and hypertext targets, plus a
 * stream helper that writes a whole export or nothing. BuildRTFTables must fill State's tables
 * first, because the property functions only look colours and fonts up in them, and a colour that
 * is absent becomes index 0. The write state keeps caches for the whole document: style words per
 * style and character forms per way of writing. WriteAllOrNothing wraps whatever writer produces
 * the bytes, so a failed export leaves the target stream as it was.
 */
#include "richtext/core/RTFText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Png.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/graphics/UndecodedPicture.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/HexCodec.h"
#include "richtext/support/RTFEscape.h"
#include "richtext/support/UnicodeText.h"

namespace {

bool SameFaceName(std::string_view A, std::string_view B)
{
    // The size check comes first, so the three-iterator std::equal never reads past B; bytes are
    // cast to unsigned char because std::tolower is undefined for negative values other than EOF.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

// A list level's marker font: its own, or the default one (Arial 8).
const TFont& MarkerFontOf(const TDVListLevel& Level)
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const TDVMarkerFont DefaultFont;
    return Level.FontIfAny() ? *Level.FontIfAny() : DefaultFont;
}

std::string FontStyleWords(TFontStyles Style)
{
    std::string Out;
    if (Style.Contains(fsBold))
        Out += "\\b";
    if (Style.Contains(fsItalic))
        Out += "\\i";
    if (Style.Contains(fsUnderline))
        Out += "\\ul";
    if (Style.Contains(fsStrikeOut))
        Out += "\\strike";
    return Out;
}

std::string LanguageWord(TFontCharset Charset, TFontCharset DefaultCharset)
{
    // No word for a charset the document default already covers, since "\plain" restores the
    // default language.
    if (Charset == DEFAULT_CHARSET || Charset == DefaultCharset)
        return {};
    return "\\lang" + std::to_string(CharsetToLanguage(Charset));
}

std::string ExtraText(TCustomDVData& DVData, TDVRTFSaveArea Area, TObject* Obj, int32_t Index,
                      bool InStyleSheet)
{
    std::string Code;
    // Code starts empty, so the result is empty unless the application's handler adds text.
    DVData.DoSaveRTFExtra(Area, Obj, Index, -1, InStyleSheet, Code);
    return Code;
}

// "\brdr<kind>" of a border line; the thick kinds are mirrored on the right and bottom sides.
std::string BorderKind(TDVBorderStyle Style, bool FarSide)
{
    // The two thick kinds use the same pair of words and swap them on the far side, so thick
    // inside on the left is "thtnmg" and on the right "tnthmg".
    switch (Style) {
    case dvbDouble:
        return "db";
    case dvbTriple:
        return "triple";
    case dvbThickInside:
        return FarSide ? "tnthmg" : "thtnmg";
    case dvbThickOutside:
        return FarSide ? "thtnmg" : "tnthmg";
    default:
        return "s";
    }
}

// A paragraph's border; SharesBorder marks a neighbour with the same border ("\\brdrbtw"), as readers
// otherwise draw neighbours with the same border as one box.
std::string BorderWords(TDVRTFWriteState& State, const TDVBorder& Border, bool SharesBorder)
{
    // A border that is off, or has no colour, writes nothing, not even "\brdrbtw".
    if (Border.Style() == dvbNone || Border.Color() == clNone)
        return {};
    int32_t Width = State.Twips(Border.Width());
    // Thick kinds carry two lines, so the width is doubled: 1 pixel at 15 twips per pixel gives
    // \brdrw30.
    if (Border.Style() == dvbThickInside || Border.Style() == dvbThickOutside)
        Width *= 2;
    const std::string Line =
        "\\brdrcf" + std::to_string(State.ColorIndex(Border.Color())) + "\\brdrw" + std::to_string(Width);
    const TDVBooleanRect& Visible = *Border.VisibleBorders();
    const TDVRect& Offsets = *Border.BorderOffsets();
    // The shared-border word comes once, before all sides.
    std::string Out = SharesBorder ? "\\brdrbtw" : "";
    const auto Side = [&](bool Shown, const char* Word, int32_t Offset, bool FarSide) {
        // Each shown side writes, for example, "\brdrl\brsp30\brdrs\brdrcf5\brdrw15", with its own
        // offset and the shared colour and width.
        if (Shown)
            Out += std::string(Word) + "\\brsp" + std::to_string(State.Twips(Offset)) + "\\brdr" +
                   BorderKind(Border.Style(), FarSide) + Line;
    };
    Side(Visible.Left(), "\\brdrl", Offsets.Left(), false);
    Side(Visible.Top(), "\\brdrt", Offsets.Top(), false);
    Side(Visible.Right(), "\\brdrr", Offsets.Right(), true);
    Side(Visible.Bottom(), "\\brdrb", Offsets.Bottom(), true);
    return Out;
}

std::string PictureGroup(const std::string& Goal, const std::string& Kind, const std::string& Data)
{
    // Kind already ends with the sizes and the blank that Sizes adds, so the hex digits follow
    // directly.
    return "{\\pict" + Goal + Kind + HexEncodeString(Data) + "}";
}

std::string Sizes(const char* Kind, int32_t Width, int32_t Height)
{
    // The trailing blank ends the last control word; without it, hex digits that start with a
    // number would be read as part of "\pich".
    return std::string(Kind) + "\\picw" + std::to_string(Width) + "\\pich" + std::to_string(Height) + " ";
}

std::string BitmapForm(const TBitmap& Bitmap)
{
    // The row length in bytes comes from the bitmap itself, so padded rows are described as
    // SaveToDIB writes them.
    return "\\dibitmap0\\wbmwidthbytes" + std::to_string(Bitmap.BytesPerScanLine()) +
           Sizes("", Bitmap.Width(), Bitmap.Height());
}

// A picture kept undecoded: its bytes as they were read, in the form of the class that would read them.
std::string KeptPictureGroup(const std::string& Goal, const TUndecodedPicture& Kept)
{
    const std::string& Bytes = Kept.Bytes();
    const std::string& Class = Kept.GraphicClass();
    if (Class == "TBitmap") {
        // RTF holds a bitmap without the file header its class reads.
        constexpr size_t FileHeader = 14;
        // A 14-byte file header is stripped only when the bytes are longer than the header and
        // start with "BM"; other bytes are written whole.
        const bool WithHeader = Bytes.size() > FileHeader && Bytes.compare(0, 2, "BM") == 0;
        return PictureGroup(Goal, Sizes("\\dibitmap0", Kept.Width(), Kept.Height()),
                            WithHeader ? Bytes.substr(FileHeader) : Bytes);
    }
    // The class name picks the blip kind; bytes from any other class are tested for the
    // enhanced-metafile signature and otherwise written as a plain metafile.
    const char* Kind = Class == "TJPEGImage"  ? "\\jpegblip"
                       : Class == "TPngImage" ? "\\pngblip"
                       // An enhanced metafile names itself at byte 40.
                       : Bytes.size() >= 44 && Bytes.compare(40, 4, " EMF") == 0 ? "\\emfblip"
                                                                                 : "\\wmetafile8";
    return PictureGroup(Goal, Sizes(Kind, Kept.Width(), Kept.Height()), Bytes);
}

// Any picture as a bitmap: assigned where the bitmap can take it, else drawn on white.
std::unique_ptr<TBitmap> ToBitmap(const TGraphic& Graphic)
{
    auto Bitmap = std::make_unique<TBitmap>();
    // A JPEG is handed to Assign and returned without being drawn.
    if (dynamic_cast<const TJPEGImage*>(&Graphic)) {
        Bitmap->Assign(const_cast<TGraphic*>(&Graphic));
        return Bitmap;
    }
    // Other graphics are drawn at DrawableSize of their own size on a bitmap filled white first,
    // so any pixels the graphic leaves undrawn come out white.
    Bitmap->SetSize(DrawableSize(Graphic.Width()), DrawableSize(Graphic.Height()));
    Bitmap->Canvas().Brush().SetColor(clWhite);
    Bitmap->Canvas().FillRect(Rect(0, 0, Bitmap->Width(), Bitmap->Height()));
    Bitmap->Canvas().Draw(0, 0, Graphic);
    return Bitmap;
}

} // namespace

// ----- TDVRTFFontTable -----

int32_t TDVRTFFontTable::Find(std::string_view FontName, TFontCharset Charset) const
{
    // A linear scan that returns the first match; entries are never removed here, so an index
    // stays valid once handed out.
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Charset == Charset && SameFaceName(FEntries[i].FontName, FontName))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TDVRTFFontTable::AddUnique(const std::string& FontName, TFontCharset Charset)
{
    // A pair that is already present returns its old index, so repeated faces share one "\f"
    // number.
    const int32_t Index = Find(FontName, Charset);
    if (Index >= 0)
        return Index;
    FEntries.push_back({FontName, Charset});
    return static_cast<int32_t>(FEntries.size()) - 1;
}

// ----- TDVRTFCharForms -----

TDVRTFCharForms::TTable::TTable(uint32_t CodePage, int Kind, bool RTFCode, bool Duplicate)
    : FCodePage(CodePage), FKind(Kind), FRTFCode(RTFCode), FDuplicate(Duplicate)
{
    // Every byte's form is made here, which also fills page 0 of the cache; this works because all
    // members are initialised before the body runs.
    for (int32_t Byte = 0; Byte < 256; ++Byte) {
        const std::string& Written = Form(static_cast<char16_t>(Byte));
        // A byte stands for itself only when its form is exactly that one byte, so AppendBytes can
        // copy it without a look-up.
        FItself[static_cast<size_t>(Byte)] = Written.size() == 1 && static_cast<uint8_t>(Written[0]) == Byte;
    }
}

bool TDVRTFCharForms::TTable::Matches(uint32_t CodePage, int Kind, bool RTFCode, bool Duplicate) const
{
    return FCodePage == CodePage && FKind == Kind && FRTFCode == RTFCode && FDuplicate == Duplicate;
}

std::string TDVRTFCharForms::TTable::Make(char16_t Unit) const
{
    // The byte kinds only ever receive units below 256 from AppendBytes, so dropping the high byte
    // loses nothing for them; the wide kind uses the whole unit.
    const char Byte = static_cast<char>(Unit);
    switch (FKind) {
    case ckEscaped:
        return RTFEscapeText(std::string_view(&Byte, 1), FRTFCode);
    case ckAsUnicode:
        return RTFEscapeWideText(CodePageToUnicode(std::string_view(&Byte, 1), FCodePage), FCodePage, false,
                                 FDuplicate);
    default:
        return RTFEscapeWideText(std::u16string_view(&Unit, 1), FCodePage, FRTFCode, FDuplicate);
    }
}

const std::string& TDVRTFCharForms::TTable::Form(char16_t Unit)
{
    // A two-level cache: the high byte picks a page of 256 forms, which is allocated the first
    // time any unit of that page is asked for.
    std::unique_ptr<std::array<std::string, 256>>& Page = FPages[Unit >> 8];
    if (!Page)
        Page = std::make_unique<std::array<std::string, 256>>();
    std::string& Written = (*Page)[Unit & 0xFF];
    // An empty string marks a form not yet made; a form that comes out empty is remade on each
    // call.
    if (Written.empty())
        Written = Make(Unit);
    return Written;
}

void TDVRTFCharForms::TTable::AppendBytes(std::string& Out, std::string_view Text)
{
    size_t At = 0;
    // Copies each run of self-standing bytes in one append, then writes the form of the byte that
    // ended the run; for "ab" followed by a byte that needs escaping, that is one append of "ab"
    // and one look-up.
    while (At < Text.size()) {
        size_t End = At;
        while (End < Text.size() && FItself[static_cast<uint8_t>(Text[End])])
            ++End;
        Out.append(Text.data() + At, End - At);
        if (End < Text.size())
            Out += Form(static_cast<uint8_t>(Text[End++]));
        At = End;
    }
}

TDVRTFCharForms::TTable& TDVRTFCharForms::TableFor(uint32_t CodePage, TKind Kind, bool RTFCode,
                                                   bool Duplicate)
{
    // Tables are kept behind unique_ptr, so the returned reference stays valid when later tables
    // grow the vector.
    for (const std::unique_ptr<TTable>& Table : FTables)
        if (Table->Matches(CodePage, Kind, RTFCode, Duplicate))
            return *Table;
    return *FTables.emplace_back(std::make_unique<TTable>(CodePage, Kind, RTFCode, Duplicate));
}

void TDVRTFCharForms::AppendText(std::string& Out, std::string_view Text, bool RTFCode)
{
    // The escaping does not depend on a code page.
    TableFor(0, ckEscaped, RTFCode, false).AppendBytes(Out, Text);
}

void TDVRTFCharForms::AppendTextAsUnicode(std::string& Out, std::string_view Text, uint32_t CodePage,
                                          bool Duplicate)
{
    // This kind always passes RTFCode as false; only the code page and Duplicate tell its tables
    // apart.
    TableFor(CodePage, ckAsUnicode, false, Duplicate).AppendBytes(Out, Text);
}

void TDVRTFCharForms::AppendWideText(std::string& Out, std::string_view Bytes, uint32_t CodePage,
                                     bool RTFCode, bool Duplicate)
{
    TTable& Table = TableFor(CodePage, ckWide, RTFCode, Duplicate);
    // At + 1 < size stops before an odd last byte, which is dropped.
    for (size_t At = 0; At + 1 < Bytes.size(); At += 2) {
        const auto Unit =
            static_cast<char16_t>(static_cast<uint8_t>(Bytes[At]) | static_cast<uint8_t>(Bytes[At + 1]) << 8);
        // The self-standing test only covers bytes, so units from 256 up are always looked up.
        if (Unit < 256 && Table.StandsForItself(static_cast<uint8_t>(Unit)))
            Out += static_cast<char>(Unit);
        else
            Out += Table.Form(Unit);
    }
}

// ----- TDVRTFWriteState -----

int32_t TDVRTFWriteState::Twips(int32_t Pixels) const
{
    // For example, 3 pixels at 15.0 twips per pixel gives 45.
    return static_cast<int32_t>(Round(Pixels * TwipsPerPixel));
}

int32_t TDVRTFWriteState::ColorIndex(TColor Color) const
{
    // Any negative result from IndexOf becomes 0.
    return std::max(ColorList.IndexOf(Color), 0);
}

uint32_t TDVRTFWriteState::DefaultCodePage() const
{
    const TDVCodePage CodePage = DVStyle ? DVStyle->DefCodePage() : 0;
    // A missing sheet, or a DefCodePage of 0 or below, gives 1250.
    return CodePage > 0 ? static_cast<uint32_t>(CodePage) : 1250;
}

TFontCharset TDVRTFWriteState::DefaultCharset() const
{
    // DEFAULT_CHARSET when there is no sheet or it has no text styles.
    return DVStyle && DVStyle->TextStyles()->Count() > 0 ? DVStyle->TextStyles()->Items(0)->Charset()
                                                         : DEFAULT_CHARSET;
}

int32_t TDVRTFWriteState::DefaultLanguage() const
{
    return static_cast<int32_t>(CharsetToLanguage(DefaultCharset()));
}

// ----- Tables -----

void BuildRTFTables(TCustomDVData& DVData, TDVRTFWriteState& State)
{
    // The 17 fixed colours are added first with Add, not AddUniqueColor, so their indices are the
    // same in every document and clWindowText is index 0.
    static constexpr TColor FixedColors[] = {clWindowText, clBlack,  clBlue,  clAqua, clLime,  clFuchsia,
                                             clRed,        clYellow, clWhite, clNavy, clTeal,  clGreen,
                                             clPurple,     clMaroon, clOlive, clGray, clSilver};
    // The colour table, list counts and style-to-font map are rebuilt on each call; the font table
    // is not cleared, so AddUnique returns the indices of entries already in it.
    State.ColorList.Clear();
    State.ListCounts.Clear();
    State.StyleToFont.clear();
    for (TColor Color : FixedColors)
        State.ColorList.Add(Color);
    // State.DVStyle must be set before this call; it is dereferenced without a check.
    TDVStyle& Sheet = *State.DVStyle;

    const TFontInfos& TextStyles = *Sheet.TextStyles();
    for (int32_t i = 0; i < TextStyles.Count(); ++i) {
        const TFontInfo& Style = *TextStyles.Items(i);
        // Entry i is the font index of text style i, which TextStyleWords relies on.
        State.StyleToFont.push_back(State.FontTable.AddUnique(Style.FontName(), Style.Charset()));
        for (TColor Color : {Style.Color(), Style.BackColor(), Style.HoverColor(), Style.HoverBackColor()})
            State.ColorList.AddUniqueColor(Color);
    }
    const TParaInfos& ParaStyles = *Sheet.ParaStyles();
    for (int32_t i = 0; i < ParaStyles.Count(); ++i) {
        const TParaInfo& Style = *ParaStyles.Items(i);
        // A border colour enters the table only when the border has a style; the background colour
        // always does.
        if (Style.Border()->Style() != dvbNone)
            State.ColorList.AddUniqueColor(Style.Border()->Color());
        State.ColorList.AddUniqueColor(Style.Background()->Color());
    }
    const TDVListInfos& ListStyles = *Sheet.ListStyles();
    for (int32_t i = 0; i < ListStyles.Count(); ++i) {
        // One count of 1 per list style, before the items add their restarts.
        State.ListCounts.Add(1);
        const TDVListLevelCollection& Levels = *ListStyles.Items(i)->Levels();
        for (int32_t j = 0; j < Levels.Count(); ++j) {
            const TDVListLevel& Level = *Levels.Items(j);
            // Only text markers need a font and a colour.
            if (!Level.HasTextMarker())
                continue;
            const TFont& Font = MarkerFontOf(Level);
            State.FontTable.AddUnique(Font.Name(), Font.Charset());
            State.ColorList.AddUniqueColor(Font.Color());
        }
    }
    for (int32_t i = 0; i < DVData.ItemCount(); ++i)
        if (TCustomDVItemInfo* Item = DVData.GetItem(i); Item->StyleNo < 0)
            Item->FillRTFTables(State.ColorList, State.ListCounts, &DVData);
    if (State.BackgroundColor != clWindow)
        State.ColorList.AddUniqueColor(State.BackgroundColor);
}

std::string RTFSafeName(std::string_view Name)
{
    std::string Safe(Name);
    // ";" ends entries in RTF's font and style tables, so it cannot appear inside a name.
    std::replace(Safe.begin(), Safe.end(), ';', '_');
    return RTFEscapeStyleName(Safe);
}

// ----- Properties -----

namespace {

// A cache entry of Cache for Index, or null outside the range it may hold (the sheet's styles).
std::string* CacheEntry(std::vector<std::string>& Cache, int32_t Index, int32_t Count)
{
    // Null outside 0 to Count - 1; otherwise the cache grows to Count on first use and is never
    // shrunk.
    if (Index < 0 || Index >= Count)
        return nullptr;
    if (Cache.size() < static_cast<size_t>(Count))
        Cache.resize(static_cast<size_t>(Count));
    return &Cache[static_cast<size_t>(Index)];
}

std::string TextStyleWords(TDVRTFWriteState& State, int32_t StyleNo)
{
    TFontInfo& Style = *State.DVStyle->TextStyles()->Items(StyleNo);
    std::string Out;
    Out.reserve(48);
    // The map from BuildRTFTables is used where it covers the style; otherwise the font is
    // searched for, and an absent one becomes font 0.
    const int32_t Font = StyleNo >= 0 && StyleNo < static_cast<int32_t>(State.StyleToFont.size())
                             ? State.StyleToFont[static_cast<size_t>(StyleNo)]
                             : std::max(State.FontTable.Find(Style.FontName(), Style.Charset()), 0);
    Out += "\\f" + std::to_string(Font);
    Out += FontStyleWords(Style.Style());
    if (Style.VShift() < 0)
        Out += "\\sub";
    else if (Style.VShift() > 0)
        Out += "\\super";
    if (Style.CharScale() != 100)
        Out += "\\charscalex" + std::to_string(Style.CharScale());
    if (Style.CharSpacing() != 0)
        Out += "\\expndtw" + std::to_string(State.Twips(Style.CharSpacing()));
    if (Style.StyleEx().Contains(dvfsAllCaps))
        Out += "\\caps";
    Out += LanguageWord(Style.Charset(), State.DefaultCharset());
    // "\fs" is in half points, so size 10 gives \fs20; sub- and superscript double it to \fs40.
    Out += "\\fs" + std::to_string(Style.Size() * (Style.VShift() != 0 ? 4 : 2));
    // Colour words are left out where the style keeps the defaults: no background and the window
    // text colour.
    if (Style.BackColor() != clNone)
        Out += "\\chcbpat" + std::to_string(State.ColorIndex(Style.BackColor()));
    if (Style.Color() != clWindowText)
        Out += "\\cf" + std::to_string(State.ColorIndex(Style.Color()));
    return Out;
}

std::string ParaStyleWords(TDVRTFWriteState& State, int32_t ParaNo, const TDVMarkerItemInfo* Marker,
                           bool InStyleSheet, bool SharesBorder)
{
    TParaInfo& Style = *State.DVStyle->ParaStyles()->Items(ParaNo);
    std::string Out;
    // Multiple spacing in 240ths of a line: 150% gives \sl360\slmult1; 100% and below write no
    // spacing word.
    if (Style.LineSpacingType() == dvlsPercent && Style.LineSpacing() > 100)
        Out += "\\sl" + std::to_string(Style.LineSpacing() * 240 / 100) + "\\slmult1";
    const TDVListLevel* Level = Marker ? Marker->GetLevelInfo(State.DVStyle) : nullptr;
    // List indents come from the level: with LeftIndent 24, MarkerIndent 6 and FirstIndent 0 at 15
    // twips per pixel, this writes \li360\fi-270\jclisttab\tx360.
    if (Level)
        Out += "\\li" + std::to_string(State.Twips(Level->LeftIndent())) + "\\fi" +
               std::to_string(State.Twips(Level->MarkerIndent() - Level->LeftIndent())) + "\\jclisttab\\tx" +
               std::to_string(State.Twips(Level->LeftIndent() + Level->FirstIndent()));
    else
        Out += "\\fi" + std::to_string(State.Twips(Style.FirstIndent())) + "\\li" +
               std::to_string(State.Twips(Style.LeftIndent()));
    static constexpr const char* AlignmentWords[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    // Alignment values outside 0 to 3 are clamped to the nearest word.
    Out += AlignmentWords[std::clamp(static_cast<int>(Style.Alignment()), 0, 3)];
    Out += "\\ri" + std::to_string(State.Twips(Style.RightIndent())) + "\\sb" +
           std::to_string(State.Twips(Style.SpaceBefore())) + "\\sa" +
           std::to_string(State.Twips(Style.SpaceAfter()));
    if (Style.Background()->Color() != clNone)
        Out += "\\cbpat" + std::to_string(State.ColorIndex(Style.Background()->Color()));
    Out += BorderWords(State, *Style.Border(), SharesBorder);
    // Style sheet entries carry no nesting level; "\intbl" is written only at level 1.
    if (!InStyleSheet) {
        Out += "\\itap" + std::to_string(State.Level);
        if (State.Level == 1)
            Out += "\\intbl";
    }
    return Out;
}

} // namespace

std::string RTFTextStyleProperties(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t StyleNo,
                                   bool InStyleSheet)
{
    // The words are cached; the extra text is asked for again on each call.
    return RTFTextStyleWords(State, StyleNo) + RTFTextStyleExtra(State, DVData, StyleNo, InStyleSheet) + ' ';
}

const std::string& RTFTextStyleWords(TDVRTFWriteState& State, int32_t StyleNo)
{
    TFontInfos& Styles = *State.DVStyle->TextStyles();
    // A style the sheet does not have raises the collection's index error.
    Styles.Items(StyleNo);
    // Because the lookup above raised for a bad StyleNo, CacheEntry is in range here and returns
    // non-null.
    std::string& Cached = *CacheEntry(State.TextStyleWords, StyleNo, Styles.Count());
    // The made words always begin with "\f", so an empty entry can only mean not made yet.
    if (Cached.empty())
        Cached = TextStyleWords(State, StyleNo);
    // The reference points into State.TextStyleWords and stays valid while that vector is not
    // resized.
    return Cached;
}

std::string RTFTextStyleExtra(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t StyleNo,
                              bool InStyleSheet)
{
    return ExtraText(DVData, dvrtfsaTextStyle, State.DVStyle->TextStyles()->Items(StyleNo), StyleNo,
                     InStyleSheet);
}

std::string RTFParaProperties(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t ParaNo,
                              const TDVMarkerItemInfo* Marker, bool InStyleSheet, bool SharesBorder)
{
    // Only plain paragraphs are cached, since a marker's level and the style-sheet flag change the
    // words.
    const bool Plain = !Marker && !InStyleSheet;
    // Two entries for each style: alone, and beside a paragraph of the same border.
    const int32_t Count = State.DVStyle->ParaStyles()->Count();
    std::string* Cached =
        Plain && ParaNo >= 0 && ParaNo < Count
            ? CacheEntry(State.ParaStyleWords, ParaNo * 2 + (SharesBorder ? 1 : 0), Count * 2)
            : nullptr;
    // The words always include "\fi" and an alignment word, so an empty slot is one not made yet.
    if (Cached && Cached->empty())
        *Cached = ParaStyleWords(State, ParaNo, Marker, InStyleSheet, SharesBorder);
    std::string Out = Cached ? *Cached : ParaStyleWords(State, ParaNo, Marker, InStyleSheet, SharesBorder);
    Out +=
        ExtraText(DVData, dvrtfsaParaStyle, State.DVStyle->ParaStyles()->Items(ParaNo), ParaNo, InStyleSheet);
    Out += ' ';
    return Out;
}

std::string RTFMarkerFontProperties(const TDVRTFWriteState& State, const TDVListLevel& Level)
{
    const TFont& Font = MarkerFontOf(Level);
    std::string Out;
    // A font missing from the table gets no "\f" word; BuildRTFTables adds the fonts of text
    // markers.
    const int32_t Index = State.FontTable.Find(Font.Name(), Font.Charset());
    if (Index >= 0)
        Out += "\\f" + std::to_string(Index);
    Out += FontStyleWords(Font.Style());
    Out += "\\fs" + std::to_string(Font.Size() * 2);
    Out += LanguageWord(Font.Charset(), State.DefaultCharset());
    if (Font.Color() != clWindowText)
        Out += "\\cf" + std::to_string(State.ColorIndex(Font.Color()));
    return Out;
}

// ----- Pictures -----

std::string RTFPicture(const TDVRTFWriteState& State, const TGraphic& Graphic, int32_t ImageWidth,
                       int32_t ImageHeight)
{
    // An empty graphic writes nothing at all, not even an empty group.
    if (Graphic.Empty())
        return {};
    // The size the picture is shown at, as goal sizes: readers take them as they stand, while a scale
    // multiplies the picture's own size, which a metafile may give in units too small to scale from.
    const std::string Goal =
        "\\picwgoal" + std::to_string(State.Twips(ImageWidth > 0 ? ImageWidth : Graphic.Width())) +
        "\\pichgoal" + std::to_string(State.Twips(ImageHeight > 0 ? ImageHeight : Graphic.Height()));
    // The order of the tests matters: an undecoded picture is written from its kept bytes before
    // any decoded class is tried.
    const auto* Metafile = dynamic_cast<const TMetafile*>(&Graphic);

    if (const auto* Kept = dynamic_cast<const TUndecodedPicture*>(&Graphic))
        return KeptPictureGroup(Goal, *Kept);
    if (const auto* Bitmap = dynamic_cast<const TBitmap*>(&Graphic))
        return PictureGroup(Goal, BitmapForm(*Bitmap), Bitmap->SaveToDIB());
    if (Metafile)
        // No converter to plain metafiles here: an enhanced one stays enhanced.
        return PictureGroup(Goal,
                            Sizes(Metafile->Enhanced() ? "\\emfblip" : "\\wmetafile8", Metafile->MMWidth(),
                                  Metafile->MMHeight()),
                            Metafile->Data());
    // Without dvrtfSaveJpegAsJpeg, a JPEG falls through to ToBitmap and is written as a bitmap.
    if (const auto* Jpeg = dynamic_cast<const TJPEGImage*>(&Graphic);
        Jpeg && State.Options.Contains(dvrtfSaveJpegAsJpeg))
        return PictureGroup(Goal, Sizes("\\jpegblip", Jpeg->Width(), Jpeg->Height()), Jpeg->Data());
    if (const auto* Png = dynamic_cast<const TPngImage*>(&Graphic))
        return PictureGroup(Goal, Sizes("\\pngblip", Png->Width(), Png->Height()), Png->Data());
    // Other pictures become bitmaps (there is no metafile recorder to draw them into).
    const std::unique_ptr<TBitmap> Bitmap = ToBitmap(Graphic);
    return PictureGroup(Goal, BitmapForm(*Bitmap), Bitmap->SaveToDIB());
}

bool MarkerRestartsRTFList(const TDVMarkerItemInfo& Marker, TDVStyle* DVStyle)
{
    // False when the marker does not reset, or its level cannot be found.
    const TDVListLevel* Level = Marker.Reset ? Marker.GetLevelInfo(DVStyle) : nullptr;
    return Level && Level->HasTextNumbering();
}

std::string HypertextTarget(TCustomDVData& DVData, int32_t ItemNo)
{
    return HypertextTarget(DVData, *DVData.GetItem(ItemNo));
}

std::string HypertextTarget(TCustomDVData& DVData, const TCustomDVItemInfo& Item)
{
    if (!Item.GetBoolPropertyForStyle(dvbsJump, DVData.GetDVStyle()))
        return {};
    int32_t Id = Item.JumpID;
    // Formatted data numbers its jumps from FirstJumpNo, so the item's JumpID is offset before the
    // application is asked.
    if (const auto* Formatted = dynamic_cast<const TCustomDVFormattedData*>(&DVData))
        Id += Formatted->FirstJumpNo;
    std::string URL;
    // The application fills URL; it stays empty if the handler gives nothing.
    DVData.DoURLNeeded(Id, URL);
    return URL;
}

TJumpsWhileSavingScope::TJumpsWhileSavingScope(TCustomDVData& DVData)
{
    auto* Formatted = dynamic_cast<TCustomDVFormattedData*>(&DVData);
    // Nothing is entered for plain data, without the flag, or when already in hyperlink mode, so
    // the scope never leaves a mode it did not enter.
    if (!Formatted || !(Formatted->GetFlags() & dvflJumpsWhileSaving) || Formatted->HyperlinkMode())
        return;
    Formatted->EnterHyperlinkMode();
    // FEntered is set only if entering took effect, and the destructor checks it.
    if (Formatted->HyperlinkMode())
        FEntered = Formatted;
}

TJumpsWhileSavingScope::~TJumpsWhileSavingScope()
{
    if (!FEntered)
        return;
    // Leaving puts the caret back; the text is written by now and a caret fault must not end the program
    // from a destructor.
    try {
        FEntered->LeaveHyperlinkMode();
    } catch (...) {
    }
}

namespace {

// A memory stream that grows by appending, without the zero fill of a growing memory stream. Writers
// may still seek back and patch (binary DVF writes lengths that way).
class TBufferStream : public TStream {
public:
    explicit TBufferStream(size_t Reserve) { FData.reserve(Reserve); }
    int32_t Read(void* Buffer, int32_t Count) override
    {
        // A position past the end reads nothing; a negative Count is treated as 0.
        const size_t Available = FPosition < FData.size() ? FData.size() - FPosition : 0;
        const size_t Done = std::min(static_cast<size_t>(std::max(Count, 0)), Available);
        std::memcpy(Buffer, FData.data() + FPosition, Done);
        FPosition += Done;
        return static_cast<int32_t>(Done);
    }
    int32_t Write(const void* Buffer, int32_t Count) override
    {
        if (Count <= 0)
            return 0;
        const auto* Bytes = static_cast<const char*>(Buffer);
        const size_t Size = static_cast<size_t>(Count);
        // Writing at the end only appends, which is the usual path while records are written in
        // order.
        if (FPosition == FData.size()) {
            FData.append(Bytes, Size);
            FPosition += Size;
            return Count;
        }
        // After a seek past the end, the gap is filled with zero bytes before writing.
        if (FPosition > FData.size())
            FData.resize(FPosition);
        // Existing bytes are overwritten and the rest appended: with size 10, position 8 and 5
        // bytes written, 2 are replaced, 3 appended and the size becomes 13.
        const size_t Overwritten = std::min(Size, FData.size() - FPosition);
        FData.replace(FPosition, Overwritten, Bytes, Overwritten);
        FData.append(Bytes + Overwritten, Size - Overwritten);
        FPosition += Size;
        return Count;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
    {
        const int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                             : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPosition)
                                                                : static_cast<int64_t>(FData.size());
        // A position below 0 is clamped to 0; a position past the end is kept and only takes
        // effect on a write.
        FPosition = static_cast<size_t>(std::max<int64_t>(Base + Offset, 0));
        return static_cast<int64_t>(FPosition);
    }
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    const std::string& Bytes() const { return FData; }

private:
    std::string FData;
    size_t FPosition = 0;
};

} // namespace

bool WriteAllOrNothing(TStream& Stream, size_t Reserve, const std::function<void(TStream&)>& Write)
{
    // A memory stream written at its end takes the records directly and is cut back on failure.
    if (auto* Memory = dynamic_cast<TMemoryStream*>(&Stream);
        Memory && Memory->Position() == Memory->Size()) {
        // On a std::exception, the size and position go back to the old end, which removes the
        // partial records; other exception types are not caught.
        const int64_t OldSize = Memory->Size();
        try {
            Memory->Reserve(Reserve);
            Write(*Memory);
            return true;
        } catch (const std::exception&) {
            Memory->SetSize(OldSize);
            Memory->SetPosition(OldSize);
            return false;
        }
    }
    try {
        TBufferStream Memory(Reserve);
        Write(Memory);
        // WriteBuffer takes an int32_t count, so the buffer is copied in 1 GiB pieces; 2.5 GiB
        // goes out as 1, 1 and 0.5 GiB.
        constexpr size_t Chunk = size_t{1} << 30;
        const std::string& Bytes = Memory.Bytes();
        for (size_t At = 0; At < Bytes.size(); At += Chunk)
            Stream.WriteBuffer(Bytes.data() + At, static_cast<int32_t>(std::min(Chunk, Bytes.size() - At)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

size_t TextSizeOf(TCustomDVData& DVData)
{
    // 4096 bytes plus each item's text and 16 more per item: three items of 10 bytes give 4174.
    size_t Size = 4096;
    for (int32_t i = 0; i < DVData.ItemCount(); ++i)
        Size += DVData.GetItemText(i).size() + 16;
    return Size;
}
