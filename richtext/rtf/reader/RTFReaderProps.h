#pragma once

#include "platform/base/Stream.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What the RTF reader keeps while it reads: the formatting of the current group (character,
// paragraph, section, document and table-row properties) and the document tables (fonts, colours,
// style sheet, Word 97 lists and overrides, the picture in progress). Lengths are twips unless said.
// Handlers of the reader's events read these records; references stay valid only during the event.

// RTF's automatic colour; the bridge reads it as "use the default".
inline constexpr TColor rtfAutoColor = clWindowText;

// How many entries each document table, and each table row, takes at most. Real documents stay far
// below; the caps keep hostile input from growing the tables without end.
inline constexpr int32_t MaxRTFTableEntries = 32767;
inline constexpr int32_t MaxRTFRowCells = 4096;
// Numbering texts travel with every group's paragraph formatting, so they are kept short.
inline constexpr size_t MaxRTFNumberingText = 255;

// ----- Character properties -----

enum TDVRTFVertPosition : uint8_t { rtfvpNormal = 0, rtfvpSubscript = 1, rtfvpSuperscript = 2 };
inline constexpr uint8_t rtfesAllCaps = 0x01;

class TDVRTFCharProperties {
public:
    uint8_t Hidden = 0;
    int32_t Size = 12; // points
    TColor Color = rtfAutoColor;
    TColor BackColor = clNone;
    int32_t FontIndex = 0; // into the font table
    TFontStyles Style;
    uint8_t StyleEx = 0; // rtfesAllCaps
    int32_t CharScaleX = 100;
    uint8_t VertPosition = rtfvpNormal;
    int32_t CharSpacing = 0;
    // Set only while the character of a SYMBOL field is reported.
    std::string SymbolFontName;

    // All fields but the symbol font name to their defaults.
    void Reset();
};

// ----- Borders -----

enum TDVRTFBorderSideNo : uint8_t { rtfbsLeft = 0, rtfbsTop = 1, rtfbsRight = 2, rtfbsBottom = 3 };

class TDVRTFBorderSide {
public:
    uint8_t Style = 0; // 0 none, 1..27 as the border-style words
    int32_t Width = 0;
    TColor Color = 0;
    int32_t Space = 0;
};

// Four sides, each created on first use.
class TDVRTFParaBorder {
public:
    // The side, or nullptr when it was never created.
    const TDVRTFBorderSide* Sides(int32_t Side) const;
    // The side, created (style 0, width 0, colour 0, space 0) when missing.
    TDVRTFBorderSide& GetSide(int32_t Side);
    // Existing sides to style 0, width 0, colour none, space 0.
    void Reset();
    // At least one existing side with a style.
    bool HasBorder() const;

private:
    std::array<TDVRTFBorderSide, 4> FSides{};
    std::array<bool, 4> FExists{};
};

// ----- Numbering -----

enum TDVRTFMarkerType : uint8_t {
    rtfmtDecimal = 0,
    rtfmtLowerAlpha = 1,
    rtfmtUpperAlpha = 2,
    rtfmtLowerRoman = 3,
    rtfmtUpperRoman = 4,
    rtfmtBullet = 5
};
// Given flags: the font, size or colour was given explicitly.
inline constexpr uint8_t rtfmgFont = 0x01;
inline constexpr uint8_t rtfmgSize = 0x02;
inline constexpr uint8_t rtfmgColor = 0x04;

class TDVRTFCustomMarkerProperties {
public:
    uint8_t ListType = rtfmtDecimal;
    int32_t FontIndex = 0;
    int32_t FontSize = 12; // points
    int32_t Indent = 0;
    int32_t Space = 0;
    int32_t Start = 0;
    TFontStyles Style;
    TColor Color = rtfAutoColor;
    uint8_t Alignment = 0; // 0 left, 1 right, 2 centre
    uint8_t GivenFlags = 0;
};

// Old-style ("pn") numbering of a paragraph, or a section's default for one level.
class TDVRTFMarkerProperties : public TDVRTFCustomMarkerProperties {
public:
    int32_t Level = 0;
    uint8_t Hanging = 0;
    std::string TextAfter;
    std::string TextBefore;

    // Copies everything; with MergeSectionDefaults the level stays, and font, size and colour are
    // taken only where the source gave them.
    void CopyFrom(const TDVRTFMarkerProperties& Source, bool MergeSectionDefaults);
    // Takes the colour, font and size of the text where none was given, and its bold, italic and
    // strike-out.
    void MergeCharProps(const TDVRTFCharProperties& CharProps);
};

// ----- Paragraph properties -----

class TDVRTFParaProperties {
public:
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    int32_t FirstIndent = 0;
    int32_t SpaceBefore = 0;
    int32_t SpaceAfter = 0;
    uint8_t Alignment = 0; // 0 left, 1 right, 2 centre, 3 justify
    TDVRTFParaBorder Border;
    std::optional<TDVRTFMarkerProperties> Numbering;
    uint8_t CurBorderSide = rtfbsLeft;
    int32_t LineSpacing = 240;
    uint8_t LineSpacingMultiple = 1;
    TColor BackColor = clNone;
    int32_t NestingLevel = 1;
    uint8_t InTable = 0;
    int32_t ListOverride = -1; // position in the override table
    int32_t ListLevel = 0;
    uint8_t Positioned = 0;

    bool HasBorder() const { return Border.HasBorder(); }
    TDVRTFMarkerProperties& GetNumbering();
    void Reset() { *this = TDVRTFParaProperties(); }
};

// ----- Section and document properties -----

inline constexpr int32_t RTFSectionNumberingLevels = 11;

class TDVRTFSectionProperties {
public:
    int32_t Columns = 1;
    uint8_t SectionBreak = 4;
    int32_t PageNumberX = 720;
    int32_t PageNumberY = 720;
    uint8_t PageNumberFormat = 0;
    int32_t HeaderY = 720;
    int32_t FooterY = 720;

    bool HasDefaultNumbering() const { return FDefaultNumbering != nullptr; }
    // The default numbering of level 1..11 (10 body text, 11 bullets); nullptr when there is none.
    // A level outside 1..11 raises a list index error.
    const TDVRTFMarkerProperties* DefaultNumbering(int32_t Level) const;
    // The same, creating the eleven defaults on first use.
    TDVRTFMarkerProperties& EditDefaultNumbering(int32_t Level);
    void CreateDefaultNumbering();
    // Takes the default numbering of Source (shared until one of them changes it).
    void ShareDefaultNumbering(const TDVRTFSectionProperties& Source)
    {
        FDefaultNumbering = Source.FDefaultNumbering;
    }
    void Reset() { *this = TDVRTFSectionProperties(); }

private:
    using TNumberingArray = std::array<TDVRTFMarkerProperties, RTFSectionNumberingLevels>;
    // Shared between the group states that did not change it.
    std::shared_ptr<TNumberingArray> FDefaultNumbering;
};

class TDVRTFDocProperties {
public:
    int32_t PaperWidth = 12240;
    int32_t PaperHeight = 15480;
    int32_t MarginLeft = 1800;
    int32_t MarginTop = 1440;
    int32_t MarginRight = 1800;
    int32_t MarginBottom = 1440;
    int32_t PageNumberStart = 1;
    uint8_t FacingPages = 0;
    uint8_t Landscape = 0;
};

// ----- Table rows and cells -----

enum TDVRTFCellMerge : uint8_t { rtfcmNone = 0, rtfcmFirst = 1, rtfcmMerged = 2 };

class TDVRTFCellProperties {
public:
    uint8_t HMerge = rtfcmNone;
    uint8_t VMerge = rtfcmNone;
    uint8_t WidthIsPercent = 0;
    int32_t PreferredWidth = 0; // > 0 twips, < 0 fiftieths of a percent
    TColor Color = clNone;
    uint8_t VAlign = 0; // 0 top, 1 bottom, 2 centre
    TDVRTFParaBorder Border;
    uint8_t CurBorderSide = rtfbsLeft;
    int32_t Right = 0; // from the row's left edge
    TColor PatternColor = 0;
    int32_t Shading = 0; // hundredths of a percent
    int32_t PreferredHeight = 0;

    // The shading mixed into the colour, as a row end does it; shading and pattern become 0.
    void MixShading();
};

// The row being defined. Its cells are kept as a shared prefix of closed cells plus the current cell,
// so group states can share a row with many cells and still change its current cell cheaply.
class TDVRTFRowProperties {
public:
    TDVRTFRowProperties();

    uint8_t WidthIsPercent = 0;
    uint8_t Heading = 0;
    int32_t Gap = 0;
    int32_t Left = 0;
    int32_t Height = 0;
    std::array<int32_t, 4> Padding{}; // by TDVRTFBorderSideNo
    std::array<int32_t, 4> Spacing{};
    std::array<uint8_t, 4> PaddingInTwips{};
    std::array<uint8_t, 4> SpacingInTwips{};
    int32_t PreferredWidth = 0; // > 0 twips, < 0 fiftieths of a percent
    uint8_t Alignment = 0;      // 0 left, 1 right, 2 centre
    TDVRTFParaBorder Border;
    uint8_t CurBorderSide = rtfbsLeft;
    uint8_t ShadingPending = 1;
    uint8_t LastCellOpen = 1;
    uint8_t OwnSizes = 0; // the engine's own size words were read

    int32_t GetPadding(int32_t Side) const { return Padding[Side & 3]; }
    int32_t GetSpacing(int32_t Side) const { return Spacing[Side & 3]; }
    bool IsPaddingInTwips(int32_t Side) const { return PaddingInTwips[Side & 3] != 0; }
    bool IsSpacingInTwips(int32_t Side) const { return SpacingInTwips[Side & 3] != 0; }

    int32_t CellCount() const;
    // A copy of the cell as the row presents it (a row end's shading applied).
    TDVRTFCellProperties Cells(int32_t Index) const;
    // The cell being defined (the last one); nullptr for a row without cells.
    const TDVRTFCellProperties* CurrentCell() const;
    TDVRTFCellProperties* EditCurrentCell();

    // "trowd": every field to its default, one open cell.
    void Reset();
    // "cellx": the current cell's right boundary, then a new open cell.
    void CloseCell(int32_t Right);
    // "row": an open last cell is dropped, pending shading is mixed.
    void EndRow();

private:
    void TakeLastClosedCell();
    TDVRTFCellProperties PresentedCell(int32_t Index) const;

    // Closed cells: FClosed[0 .. FClosedCount). Elements past the count belong to no live state and
    // are overwritten by the next append, unless FClosedShrunk says an older state may still use them.
    std::shared_ptr<std::vector<TDVRTFCellProperties>> FClosed;
    int32_t FClosedCount = 0;
    bool FClosedShrunk = false;
    // Closed cells below this index are presented with their shading mixed (a row end did it).
    int32_t FMixedCount = 0;
    std::optional<TDVRTFCellProperties> FCurrent;
};

// ----- Document tables -----

// Finds the first entry with a number among the entries of a table whose numbers are final once a
// newer entry is appended (the last entry's number may still change).
class TDVRTFNumberIndex {
public:
    void Clear() { FFirst.clear(); }
    void Finalize(int32_t Number, int32_t Index) { FFirst.emplace(Number, Index); }
    int32_t Find(int32_t Number, int32_t LastIndex, int32_t LastNumber) const;

private:
    std::unordered_map<int32_t, int32_t> FFirst;
};

// A list of owned entries with the class library's index checks.
template <class T> class TDVRTFOwnedList {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    T& Items(int32_t Index) const;
    T& operator[](int32_t Index) const { return Items(Index); }
    T& Last() const { return Items(Count() - 1); }
    bool Full() const { return Count() >= MaxRTFTableEntries; }

protected:
    T& Append(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return *FItems.back();
    }
    void ClearItems() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// Raises the list index error the class library raises for a bad index.
[[noreturn]] void RTFListIndexError(int32_t Index);

template <class T> T& TDVRTFOwnedList<T>::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        RTFListIndexError(Index);
    return *FItems[static_cast<size_t>(Index)];
}

class TDVRTFFont {
public:
    int32_t Number = 0;
    std::string Name;
    uint8_t Family = 0; // "fnil" 0 .. "fbidi" 7
    uint8_t Charset = 0;
};

class TDVRTFFontList : public TDVRTFOwnedList<TDVRTFFont> {
public:
    TDVRTFFont& Add(int32_t Number);
    void Clear();
    // The index of the first font numbered Number, else of the first numbered DefFontNumber, else 0.
    int32_t GetFontIndex(int32_t Number, int32_t DefFontNumber) const;

private:
    TDVRTFNumberIndex FIndex;
};

class TDVRTFColorList {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TColor Items(int32_t Index) const;
    TColor operator[](int32_t Index) const { return Items(Index); }
    bool IsValidIndex(int64_t Index) const { return Index >= 0 && Index < Count(); }
    void Add(TColor Color) { FItems.push_back(Color); }
    void SetLast(TColor Color) { FItems.back() = Color; }
    bool Full() const { return Count() >= MaxRTFTableEntries; }
    void DeleteLast() { FItems.pop_back(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TColor> FItems;
};

enum TDVRTFStyleType : uint8_t { rtfstCharacter = 0, rtfstParagraph = 1, rtfstSection = 2 };

class TDVRTFStyleSheetEntry {
public:
    TDVRTFParaProperties ParaProps;
    TDVRTFCharProperties CharProps;
    uint8_t Additive = 0;
    uint8_t Hidden = 0;
    int32_t Number = 0;
    uint8_t StyleType = rtfstParagraph;
    int32_t BasedOn = -1; // index in the style sheet, -1 none
    int32_t Next = -1;    // index in the style sheet, -1 none
    std::string Name;
};

class TDVRTFStyleSheet : public TDVRTFOwnedList<TDVRTFStyleSheetEntry> {
public:
    TDVRTFStyleSheetEntry& Add();
    void Clear();
    // The index of the first entry numbered Number, -1 when none.
    int32_t FindStyle(int32_t Number) const;

private:
    TDVRTFNumberIndex FIndex;
};

class TDVRTFListLevel97 : public TDVRTFCustomMarkerProperties {
public:
    uint8_t Old = 0;
    uint8_t Legal = 0;
    uint8_t NoRestart = 0;
    std::string Text;    // the level text, 8-bit, with its length character first
    std::string Numbers; // the level numbers
    std::u16string TextW;
    uint8_t Follow = 0; // 0 tab, 1 space, 2 nothing
    int32_t LeftIndent = 0;
    int32_t FirstIndent = 0;
    int32_t TabPosition = 0;
};

class TDVRTFList97 : public TDVRTFOwnedList<TDVRTFListLevel97> {
public:
    int32_t ListId = 0;
    int32_t TemplateId = 0;
    uint8_t Simple = 0;
    std::string Name;

    TDVRTFListLevel97& Add() { return Append(std::make_unique<TDVRTFListLevel97>()); }
};

class TDVRTFListTable97 : public TDVRTFOwnedList<TDVRTFList97> {
public:
    TDVRTFList97& Add();
    void Clear();
    // The position of the first list with that id, -1 when none.
    int32_t FindListId(int32_t ListId) const;

private:
    TDVRTFNumberIndex FIndex;
};

class TDVRTFListOverrideLevel97 {
public:
    uint8_t StartGiven = 0;
    int32_t Start = 1;
};

class TDVRTFListOverride97 : public TDVRTFOwnedList<TDVRTFListOverrideLevel97> {
public:
    int32_t ListIndex = -1; // position in the list table
    int32_t Number = 0;     // "ls"
    int32_t OverrideCount = 0;

    TDVRTFListOverrideLevel97& Add() { return Append(std::make_unique<TDVRTFListOverrideLevel97>()); }
};

class TDVRTFListOverrideTable97 : public TDVRTFOwnedList<TDVRTFListOverride97> {
public:
    TDVRTFListOverride97& Add();
    void Clear();
    // The position of the first override with that number, -1 when none.
    int32_t FindOverride(int32_t Number) const;

private:
    TDVRTFNumberIndex FIndex;
};

// ----- Pictures -----

enum TDVRTFPictureType : uint8_t {
    rtfpicEmf = 0,
    rtfpicPng = 1,
    rtfpicJpeg = 2,
    rtfpicMacPict = 3,
    rtfpicOS2Metafile = 4,
    rtfpicWmf = 5,
    rtfpicDib = 6,
    rtfpicBitmap = 7
};

// The picture being read.
class TDVRTFPicture {
public:
    uint8_t PicType = rtfpicEmf;
    int32_t MetafileMapMode = 1;
    int32_t PicW = 0; // metafiles: hundredths of a millimetre
    int32_t PicH = 0;
    int32_t ScaleX = 100;
    int32_t ScaleY = 100;
    int32_t BytesPerLine = 0;
    uint8_t FromBitmap = 0;
    // The picture's bytes; handed over rewound to 0.
    TMemoryStream Data;
    // The size in pixels computed for isotropic and anisotropic metafiles (0 otherwise).
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
};

// ----- The state of one group -----

enum TDVRTFBorderTarget : uint8_t { rtfbtPara = 0, rtfbtRow = 1, rtfbtCell = 2 };

enum class TDVRTFDestination : uint8_t {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleSheetEntry,
    Picture,
    Field,
    FieldInstruction,
    NumberingTextAfter,
    NumberingTextBefore,
    Numbering,
    SectionNumbering,
    ListTable,
    List,
    ListName,
    ListLevel,
    LevelText,
    LevelNumbers,
    ListOverrideTable,
    ListOverride,
    ListOverrideLevel,
};

enum class TDVRTFInternalMode : uint8_t { Normal = 0, Binary = 1, Hex = 2 };

enum class TDVRTFHeaderFooterType : uint8_t { rtf_hf_None = 0, rtf_hf_Header = 1, rtf_hf_Footer = 2 };

// Makes an empty state that only SaveTo fills (the saved states of the group stack).
struct TDVRTFSavedStateTag {};

// One group's state. The property records are shared with the saved states until one side changes
// them, so entering and leaving a group costs the same however much formatting it carries.
class TDVRTFReaderState {
public:
    TDVRTFReaderState();
    explicit TDVRTFReaderState(TDVRTFSavedStateTag) {}

    const TDVRTFCharProperties& CharProps() const { return *FCharProps; }
    const TDVRTFParaProperties& ParaProps() const { return *FParaProps; }
    const TDVRTFSectionProperties& SectProps() const { return *FSectProps; }
    const TDVRTFDocProperties& DocProps() const { return *FDocProps; }
    // The row being defined, nullptr before the first row word.
    const TDVRTFRowProperties* RowProps() const { return FRowProps.get(); }

    TDVRTFCharProperties& EditCharProps() { return Unshare(FCharProps); }
    TDVRTFParaProperties& EditParaProps() { return Unshare(FParaProps); }
    TDVRTFSectionProperties& EditSectProps() { return Unshare(FSectProps); }
    TDVRTFDocProperties& EditDocProps() { return Unshare(FDocProps); }
    // Creates the row properties on first use.
    TDVRTFRowProperties& EditRowProps();
    // The border side the border target chooses (row and cell border only where they exist).
    TDVRTFBorderSide* EditBorderSide();

    TDVRTFBorderTarget BorderTarget = rtfbtPara;
    TDVRTFDestination Destination = TDVRTFDestination::Normal;
    TDVRTFInternalMode Mode = TDVRTFInternalMode::Normal;
    TDVRTFHeaderFooterType HFType = TDVRTFHeaderFooterType::rtf_hf_None;
    // Characters to skip after "u"; RTF keeps it per group.
    int32_t UnicodeSkip = 1;
    // These three live on across group ends.
    std::string FieldInstruction;
    uint8_t FieldPicture = 0;
    int32_t DefFontNumber = 0;

    // The state of a new group (all but the three above).
    void SaveTo(TDVRTFReaderState& Saved) const;
    // Back to the enclosing group's state, keeping what lives on.
    void RestoreFrom(const TDVRTFReaderState& Saved);
    void Reset();

private:
    template <class T> static T& Unshare(std::shared_ptr<T>& Ptr)
    {
        if (Ptr.use_count() > 1)
            Ptr = std::make_shared<T>(*Ptr);
        return *Ptr;
    }

    std::shared_ptr<TDVRTFCharProperties> FCharProps;
    std::shared_ptr<TDVRTFParaProperties> FParaProps;
    std::shared_ptr<TDVRTFSectionProperties> FSectProps;
    std::shared_ptr<TDVRTFDocProperties> FDocProps;
    std::shared_ptr<TDVRTFRowProperties> FRowProps;
};
