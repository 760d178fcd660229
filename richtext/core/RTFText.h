#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObjects.h"
#include "richtext/core/DVOptions.h"
#include "richtext/support/DVList.h"

class TCustomDVData;
class TCustomDVItemInfo;
class TCustomDVFormattedData;
class TDVListLevel;
class TDVMarkerItemInfo;
class TDVStyle;
class TGraphic;
class TStream;

// The fonts of an RTF document: (face name, charset) pairs; names compare without regard to case,
// charsets exactly.
class TDVRTFFontTable {
public:
    struct TEntry {
        std::string FontName;
        TFontCharset Charset;
    };

    // -1 when absent.
    int32_t Find(std::string_view FontName, TFontCharset Charset) const;
    // The index of an equal entry, or of the one appended.
    int32_t AddUnique(const std::string& FontName, TFontCharset Charset);
    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    const TEntry& Items(int32_t Index) const { return FEntries.at(static_cast<size_t>(Index)); }

private:
    std::vector<TEntry> FEntries;
};

// The RTF form of each character as the escapers write it (RTFEscapeText, RTFEscapeWideText), made
// once per character and kept for the whole document: a run's text is then written by looking its
// characters up, and a stretch of characters that stand for themselves is copied at once.
class TDVRTFCharForms {
public:
    // 8-bit text, escaped.
    void AppendText(std::string& Out, std::string_view Text, bool RTFCode);
    // 8-bit text in CodePage with each byte as its Unicode character (with the byte as fallback when
    // Duplicate), for text whose code page readers disagree on.
    void AppendTextAsUnicode(std::string& Out, std::string_view Text, uint32_t CodePage, bool Duplicate);
    // Two-byte text (UTF-16LE bytes; an odd last byte is no character).
    void AppendWideText(std::string& Out, std::string_view Bytes, uint32_t CodePage, bool RTFCode,
                        bool Duplicate);

private:
    // The forms of one way of writing, by UTF-16 unit (bytes are units below 256), made on first use.
    class TTable {
    public:
        TTable(uint32_t CodePage, int Kind, bool RTFCode, bool Duplicate);
        bool Matches(uint32_t CodePage, int Kind, bool RTFCode, bool Duplicate) const;
        const std::string& Form(char16_t Unit);
        // Bytes whose form is the byte itself, copied without a look-up.
        bool StandsForItself(uint8_t Byte) const { return FItself[Byte]; }
        void AppendBytes(std::string& Out, std::string_view Text);

    private:
        std::string Make(char16_t Unit) const;

        uint32_t FCodePage;
        int FKind;
        bool FRTFCode, FDuplicate;
        std::array<bool, 256> FItself{};
        std::array<std::unique_ptr<std::array<std::string, 256>>, 256> FPages;
    };
    enum TKind { ckEscaped, ckAsUnicode, ckWide };
    TTable& TableFor(uint32_t CodePage, TKind Kind, bool RTFCode, bool Duplicate);

    std::vector<std::unique_ptr<TTable>> FTables;
};

// What the RTF writer hands to every nested call and to every item that writes itself: the tables,
// the twips factor, the nesting level and the options. The top-level call makes it.
class TDVRTFWriteState {
public:
    TDVStyle* DVStyle = nullptr;
    TDVRTFOptions Options;
    // 1440 divided by the screen resolution.
    double TwipsPerPixel = 15.0;
    TDVRTFFontTable FontTable;
    // The font-table index of each text style.
    std::vector<int32_t> StyleToFont;
    TDVColorList ColorList;
    // One entry per list style: 1 plus the restarts its markers ask for.
    TDVIntegerList ListCounts;
    // The "\ls" number of each list style's plain override; -1 for a list left out of the tables.
    std::vector<int32_t> ListOverrides;
    // The "\ls" number of each marker that restarts its list's numbering.
    std::unordered_map<const TDVMarkerItemInfo*, int32_t> RestartOverrides;
    // 0 for the document, 1 and more inside table cells.
    int32_t Level = 0;
    TColor BackgroundColor = clNone;
    // Set until the first paragraph start is written.
    bool FirstParagraph = true;
    int32_t BookmarkCount = 0;
    // The property words of each text style, and of each paragraph style outside lists and the style
    // sheet, made on first use (without the application's extra text).
    std::vector<std::string> TextStyleWords;
    std::vector<std::string> ParaStyleWords;
    TDVRTFCharForms CharForms;

    // Pixels to twips, halves to even.
    int32_t Twips(int32_t Pixels) const;
    // The colour's index in the colour table (0, the automatic colour, when absent).
    int32_t ColorIndex(TColor Color) const;
    // The code page of the sheet's DefCodePage (the system code page for 0).
    uint32_t DefaultCodePage() const;
    // Text style 0's charset (the document's default language).
    TFontCharset DefaultCharset() const;
    // The language of that charset: the header's "\deflang", which "\plain" restores.
    int32_t DefaultLanguage() const;
};

// The colour table (17 fixed entries, then each style's colours, the list levels' marker-font colours
// and each list's count of 1, then what the items add) and the font table of DVData's sheet, with
// the background colour last unless it is the window colour.
void BuildRTFTables(TCustomDVData& DVData, TDVRTFWriteState& State);

// Font and style names in RTF: "\", "{", "}" and ";" become "_", bytes outside ASCII are escaped.
std::string RTFSafeName(std::string_view Name);

// "\f.. \b\i\ul\strike ... \fs.. \cf.." of a text style, the application's extra text and a blank.
std::string RTFTextStyleProperties(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t StyleNo,
                                   bool InStyleSheet);
// Its parts: the property words (made once per style) and the application's extra text (asked for at
// each call).
const std::string& RTFTextStyleWords(TDVRTFWriteState& State, int32_t StyleNo);
std::string RTFTextStyleExtra(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t StyleNo,
                              bool InStyleSheet);
// The paragraph properties of a paragraph style: line spacing, indents (a list level's when Marker
// is given and knows its level), alignment, spacing, background, border (marked as shared with a
// neighbour where SharesBorder), then outside the style sheet the nesting level; the application's
// extra text and a blank.
std::string RTFParaProperties(TDVRTFWriteState& State, TCustomDVData& DVData, int32_t ParaNo,
                              const TDVMarkerItemInfo* Marker, bool InStyleSheet, bool SharesBorder = false);
// A list level's marker font: "\f.. \b\i\ul\strike \fs.. \lang.. \cf..".
std::string RTFMarkerFontProperties(const TDVRTFWriteState& State, const TDVListLevel& Level);

// A picture as an RTF "{\pict ...}" group shown at ImageWidth x ImageHeight pixels (the picture's own
// size where they are not above 0), given as goal sizes. Empty for a picture with nothing to write.
std::string RTFPicture(const TDVRTFWriteState& State, const TGraphic& Graphic, int32_t ImageWidth,
                       int32_t ImageHeight);

// Whether the marker restarts its list's numbering in RTF: it resets, its list and level exist and
// the level is numbered text (image-list counters are left to their pictures).
bool MarkerRestartsRTFList(const TDVMarkerItemInfo& Marker, TDVStyle* DVStyle);

// The target of a hypertext item as the application gives it (empty for other items and when the
// application has none). The writers of every format ask through it.
std::string HypertextTarget(TCustomDVData& DVData, int32_t ItemNo);
std::string HypertextTarget(TCustomDVData& DVData, const TCustomDVItemInfo& Item);

// Hypertext numbered for a writer: an editor's document whose control asks for it
// (dvflJumpsWhileSaving) is in hyperlink mode while the scope lasts, and leaves it at the end unless it
// was in it before.
class TJumpsWhileSavingScope {
public:
    explicit TJumpsWhileSavingScope(TCustomDVData& DVData);
    ~TJumpsWhileSavingScope();
    TJumpsWhileSavingScope(const TJumpsWhileSavingScope&) = delete;
    TJumpsWhileSavingScope& operator=(const TJumpsWhileSavingScope&) = delete;

private:
    TCustomDVFormattedData* FEntered = nullptr;
};

// Runs Write on a stream in memory and copies what it wrote to Stream only when it finished: on an
// exception the result is false and Stream is unchanged. Reserve is a guess of the size. The writers
// of every format go through it.
bool WriteAllOrNothing(TStream& Stream, size_t Reserve, const std::function<void(TStream&)>& Write);
// The bytes of the document's texts with some room per item: a first guess of an export's size.
size_t TextSizeOf(TCustomDVData& DVData);
