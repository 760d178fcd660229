#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

class TGraphic;
class TCustomDVData;
class TDVHTMLImages;
class TDVRectItemInfo;
class TDVStyle;
class TStream;

// Save options of the HTML writers (bit values).
inline constexpr uint32_t HTMLOptionReplaceImages = 1; // pictures may replace writable files
inline constexpr uint32_t HTMLOptionHeadOnly = 2;
inline constexpr uint32_t HTMLOptionBodyOnly = 4;
inline constexpr uint32_t HTMLOptionFootOnly = 8;
inline constexpr uint32_t HTMLOptionNoDefaultFontTags = 16; // no font tags of text style 0 around the body
inline constexpr uint32_t HTMLOptionImageSizes = 32;        // no longer needed: sizes are always written
inline constexpr uint32_t HTMLOptionBreakColors = 64;
inline constexpr uint32_t HTMLOptionCheckpointNames = 256;
inline constexpr uint32_t HTMLOptionMarkersAsText = 512; // list markers do not become HTML lists

// What the caller hands to the HTML writers.
struct TDVHTMLPage {
    // The page's folder: pictures are written there.
    std::string Path;
    std::string Title;
    // File names of pictures begin with it.
    std::string ImagesPrefix;
    uint32_t Options = 0;
    TColor Color = clNone;
    // The background picture (null or empty: none), tiled or once in the centre, scrolling with
    // the text or fixed to the window.
    const TGraphic* Background = nullptr;
    bool BackgroundTiled = false;
    bool BackgroundScrolls = false;
    int32_t LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    // The CSS variant: a style sheet file to link instead of writing the sheet into the page, CSS
    // text to add to it, and the prefix of checkpoint anchors ("DocViewCheckpoint" when empty).
    std::string ExternalCSS;
    std::string ExtraStyles;
    std::string CheckpointPrefix;
};

// What the HTML writers hand to the items that write themselves.
class TDVHTMLWriteState {
public:
    TDVStyle* DVStyle = nullptr;
    TDVHTMLImages* Images = nullptr;
    std::string Path;
    uint32_t Options = 0;
    bool UseCSS = false;
    // The colour pictures are drawn on: the paragraph's background, else the document's.
    TColor BackColor = clNone;

    // The location of a picture of item ItemNo: the application's answer (backslashes as slashes),
    // else SaveDefault's file beside the page; empty when the application declines. Not escaped.
    std::string PictureLocation(TCustomDVData& DVData, int32_t ItemNo,
                                const std::function<std::string()>& SaveDefault) const;
    // "<IMG ... src="Location">" of a rectangular item shown at the given size.
    std::string ImageTag(const TDVRectItemInfo& Item, const std::string& Location, int32_t Width,
                         int32_t Height) const;
};

// Text as HTML: "&", "<", ">" as entities, a run of n blanks as n-1 "&nbsp;" and a blank, an empty
// text as "&nbsp;"; two-byte text with characters from 128 on as character references. NoEscape
// (text in a style with HTML code) writes it as it is.
std::string HTMLText(std::string_view Text, bool TwoByte, bool NoEscape);

// The page of DVData with text styles as font tags and paragraphs as DIV blocks. The page is made in
// memory and reaches Stream only when all of it was made; false without a style sheet or on failure.
// Images (made for the call when null) lists the pictures saved so far.
bool WriteHTMLToStream(TCustomDVData& DVData, TStream& Stream, const TDVHTMLPage& Page,
                       TDVHTMLImages* Images = nullptr);
// The page with the CSS style sheet and classes.
bool WriteHTMLToStreamCSS(TCustomDVData& DVData, TStream& Stream, const TDVHTMLPage& Page,
                          TDVHTMLImages* Images = nullptr);
