/*
 * Reads RTF into a document through a session made for each call. The session hooks itself into
 * the reader's callbacks for text, pictures, tables, headers and footers, footnotes and list
 * markers. From the reader's current state it picks text and paragraph styles through the style
 * matcher, converting twips to screen pixels. It then inserts items at the current target. The
 * target moves between the root document, table cells, header or footer and footnote documents;
 * each switch saves the target it leaves, and ends of sections, and Finish, restore them. The file
 * also declares the settings that stream with the properties and registers the factory that makes
 * them.
 */
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/object/PropertyDeclarations.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/rtf/bridge/RTFBorderMap.h"
#include "richtext/rtf/bridge/RTFHyperlink.h"
#include "richtext/rtf/bridge/RTFListMapper.h"
#include "richtext/rtf/bridge/RTFPictureItems.h"
#include "richtext/rtf/bridge/RTFStyleMatcher.h"
#include "richtext/rtf/bridge/RTFTableBuilder.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/UnicodeText.h"

namespace {

// The names follow the enumerations' order and are used when the settings are streamed.
const TEnumNames<TDVReaderUnicode> DVReaderUnicodeNames{"TDVReaderUnicode",
                                                        {"dvruMixed", "dvruNoUnicode", "dvruOnlyUnicode"}};
const TEnumNames<TDVReaderStyleMode> DVReaderStyleModeNames{
    "TDVReaderStyleMode", {"dvrsUseSpecified", "dvrsUseClosest", "dvrsAddIfNeeded"}};
const TEnumNames<TDVRTFHighlight> DVRTFHighlightNames{"TDVRTFHighlight",
                                                      {"rtfhlIgnore", "rtfhlFixedColors", "rtfhlColorTable"}};

// Lengths from outside input are kept within what the engine can lay out.
constexpr int32_t MaxRTFDistance = 31680;
constexpr int32_t MaxRTFFontSize = 1638;

// Every twip length from the input passes through here before scaling.
int32_t ClampDistance(int32_t Twips)
{
    return std::clamp(Twips, -MaxRTFDistance, MaxRTFDistance);
}

TDVRTFHighlightConvert ReaderHighlight(TDVRTFHighlight Value)
{
    // Any value other than the first two maps to the color table.
    switch (Value) {
    case rtfhlIgnore:
        return TDVRTFHighlightConvert::rtf_hl_Ignore;
    case rtfhlFixedColors:
        return TDVRTFHighlightConvert::rtf_hl_FixedColors;
    default:
        return TDVRTFHighlightConvert::rtf_hl_ColorTable;
    }
}

// Text raised or lowered by Offset half-points as the text style's shift, a percentage of its height;
// never 0 for a non-zero offset.
int32_t RaisedShift(int32_t Offset, int32_t SizeInPoints)
{
    // The result is a percentage clamped to -100..100. Offset 6 with size 20 gives 15; Offset 1
    // with size 200 rounds to 0 and becomes 1.
    if (Offset == 0)
        return 0;
    const int32_t Percent = std::clamp(static_cast<int32_t>(Round(Offset * 50.0 / SizeInPoints)), -100, 100);
    return Percent != 0 ? Percent : (Offset > 0 ? 1 : -1);
}

// A document that takes what has nowhere to go (a footer when only a header is wanted).
class TDiscardData : public TCustomDVData {
    // Items for a header or footer no document wants land here, and Finish clears them.
    QVX_CLASS(TDiscardData, TCustomDVData)
};

} // namespace

// ----- One read -----

class TDVRTFReaderProperties::TReadSession {
public:
    // RequireSheet throws before any matcher, list mapper or table builder is made from the sheet.
    TReadSession(TDVRTFReaderProperties& Props, TCustomDVData& Root, int32_t InsertAt)
        : FProps(Props), FRoot(Root), FSheet(RequireSheet(Root)),
          FPixelsPerTwip(ScreenPixelsPerInch() / 1440.0), FReader(nullptr),
          FMatcher(FSheet, Props, Props.StyleFilter), FLists(FSheet, FPixelsPerTwip),
          FTables(FSheet, FPixelsPerTwip, TableOptions(Props))
    {
        FTarget.Data = &Root;
        // An insertion index outside the document is clamped into 0..ItemCount.
        FTarget.Index = std::clamp(InsertAt, 0, Root.ItemCount());
        FTarget.IsRoot = true;
        // Tables ask the matcher for the default paragraph style of an alignment.
        FTables.OnStyle = [this](TDVAlignment Alignment) { return FMatcher.DefaultParaStyle(Alignment); };
    }

    int32_t Read(TStream& Stream)
    {
        // The handlers must be set before reading, and Finish runs after it to close whatever the
        // input left open.
        Connect();
        const int32_t Result = FReader.ReadStream(Stream);
        Finish();
        return Result;
    }

    // Where the first item read went into the root document; -1 when none did.
    int32_t FirstRootItemNo() const { return FFirstRootItemNo; }

private:
    // Where items go: the document and, for the root, the insertion index.
    struct TTarget {
        TCustomDVData* Data = nullptr;
        int32_t Index = 0;
        bool IsRoot = false;
        // The paragraph style of the paragraph being read; -1 before the first paragraph.
        int32_t ParaNo = -1;
        // The text item read last, while nothing else followed it.
        TCustomDVItemInfo* LastText = nullptr;
    };

    static TDVStyle& RequireSheet(TCustomDVData& Data)
    {
        TDVStyle* Sheet = Data.GetDVStyle();
        if (!Sheet)
            throw EDocViewError("RTF cannot be read into a document without a style sheet");
        return *Sheet;
    }

    static TRTFTableOptions TableOptions(const TDVRTFReaderProperties& Props)
    {
        TRTFTableOptions Options;
        Options.CollapseSpacing = Props.CollapseTableSpacing;
        Options.WidthFromBoundaries = Props.TableWidthFromBoundaries;
        Options.HideGridLines = Props.AutoHideTableGridLines;
        return Options;
    }

    void Connect()
    {
        FReader.OnNewText = [this](TDVRTFReader*, const std::string& Text, TDVRTFPosition Position) {
            NewText(Text, Position);
        };
        FReader.OnNewUnicodeText = [this](TDVRTFReader*, const std::u16string& Text,
                                          TDVRTFPosition Position) { NewUnicodeText(Text, Position); };
        // With IgnorePictures no picture handler is set.
        if (!FProps.IgnorePictures)
            FReader.OnNewPicture = [this](TDVRTFReader*, TDVRTFPicture* Picture,
                                          std::unique_ptr<TGraphic> Graphic, TDVRTFPosition Position) {
                NewPicture(Picture, std::move(Graphic), Position);
            };
        FReader.OnTable = [this](TDVRTFReader*, TDVRTFTableEventKind Kind) { TableEvent(Kind); };
        FReader.OnUpdateMarker = [this](TObject*) { CompletePendingMarker(true); };
        FReader.OnRequiredPageBreak = [this](TObject*) { FPageBreakPending = true; };
        // Header, footer and footnote handlers are connected only when a document is there to take
        // them, so Footnote can rely on FootnoteData.
        if (FProps.HeaderData || FProps.FooterData)
            FReader.OnHeaderFooter = [this](TDVRTFReader*, TDVRTFHeaderFooterType Type, bool Starting) {
                HeaderFooter(Type, Starting);
            };
        if (FProps.FootnoteData)
            FReader.OnFootnote = [this](TDVRTFReader*, bool Starting) { Footnote(Starting); };
        FReader.ConvertHighlight = ReaderHighlight(FProps.ConvertHighlight);
        // The base path comes with the text (a paste takes it from the clipboard, where any program
        // may put any address): it only prefixes relative links, and never names a folder from which
        // INCLUDEPICTURE fields would read files. Such a field shows its result instead.
        FReader.DefCodePage = FRoot.GetDefaultCodePage();
        // A reading given no budget uses the session's own.
        FReader.PictureBudget = FProps.PictureBudget ? FProps.PictureBudget : &FOwnPictureBudget;
        // The header and footer documents are emptied at the start, so a read replaces their
        // contents.
        for (TCustomDVData* Data : {FProps.HeaderData, FProps.FooterData})
            if (Data)
                Data->Clear();
    }

    void Finish()
    {
        // The order matters: a pending marker is completed first, then the target outside a
        // cut-off footnote is restored. Open tables are then closed into it, the target outside a
        // header or footer comes back, and the discarded items are freed.
        CompletePendingMarker(false);
        // Input cut off inside a footnote: tables still open belong to the text around it.
        if (FTargetBeforeFootnote.Data)
            FTarget = FTargetBeforeFootnote;
        // Tables still open (truncated input) are finished, never dropped.
        while (FTables.Open())
            EndTable();
        if (FInHeaderFooter)
            FTarget = FSavedTarget;
        FDiscard.Clear();
    }

    // ----- Styles -----

    const TDVRTFFont* CurrentFont() const
    {
        // An index outside the font table gives null, and callers fall back to defaults.
        const int32_t Index = FReader.RTFState().CharProps().FontIndex;
        const TDVRTFFontList& Fonts = FReader.FontTable();
        return Index >= 0 && Index < Fonts.Count() ? &Fonts[Index] : nullptr;
    }

    TRTFTextLook TextLook(bool Unicode, bool Jump) const
    {
        const TDVRTFCharProperties& Chars = FReader.RTFState().CharProps();
        TRTFTextLook Look;
        const TDVRTFFont* Font = CurrentFont();
        // A symbol font name wins over the font table; with neither, the first text style's font
        // is used.
        if (!Chars.SymbolFontName.empty())
            Look.FontName = Chars.SymbolFontName;
        else if (Font)
            Look.FontName = Font->Name;
        else
            Look.FontName = FSheet.TextStyles()->Items(0)->FontName();
        Look.Charset = Font ? Font->Charset : DEFAULT_CHARSET;
        const int32_t Size = std::clamp(Chars.Size, 1, MaxRTFFontSize);
        // Sub- and superscript text takes half the size, at least 1: size 24 becomes 12.
        Look.Size = Chars.VertPosition == rtfvpNormal ? Size : std::max<int32_t>(1, Round(Size / 2.0));
        Look.Color = Chars.Color;
        Look.BackColor = Chars.BackColor;
        Look.Style = Chars.Style;
        Look.AllCaps = (Chars.StyleEx & rtfesAllCaps) != 0;
        // The horizontal scale is kept within 1..10000.
        Look.CharScale = std::clamp(Chars.CharScaleX, 1, 10000);
        Look.CharSpacing = Pixels(Chars.CharSpacing);
        // Subscript and superscript take fixed shifts; otherwise the vertical offset becomes a
        // percentage of the size.
        Look.VShift = Chars.VertPosition == rtfvpSubscript     ? -25
                      : Chars.VertPosition == rtfvpSuperscript ? 45
                                                               : RaisedShift(Chars.VertOffset, Size);
        Look.Unicode = Unicode;
        Look.Jump = Jump;
        return Look;
    }

    TRTFParaLook ParaLook() const
    {
        const TDVRTFParaProperties& Para = FReader.RTFState().ParaProps();
        TRTFParaLook Look;
        Look.LeftIndent = Pixels(Para.LeftIndent);
        Look.RightIndent = Pixels(Para.RightIndent);
        Look.FirstIndent = Pixels(Para.FirstIndent);
        Look.SpaceBefore = Pixels(Para.SpaceBefore);
        Look.SpaceAfter = Pixels(Para.SpaceAfter);
        // Alignment values past justify become justify.
        Look.Alignment = static_cast<TDVAlignment>(std::min<uint8_t>(Para.Alignment, dvaJustify));
        Look.BackColor = Para.BackColor;
        // A multiple line spacing becomes a percentage of 240: 360 gives 150, capped at 10000. The
        // 64-bit product cannot overflow, and the absolute value turns a negative spacing
        // positive.
        if (Para.LineSpacingMultiple && Para.LineSpacing != 0)
            Look.LineSpacing = static_cast<int32_t>(
                std::min<int64_t>(std::abs(int64_t{Para.LineSpacing}) * 100 / 240, 10000));
        // A paragraph border is mapped once, and its style, widths, color and visible sides are
        // copied into the look.
        if (Para.HasBorder()) {
            TDVBorder Border;
            MapRTFBorder(Para.Border, FPixelsPerTwip, Border);
            Look.BorderStyle = Border.Style();
            Look.BorderWidth = Border.Width();
            Look.BorderInternalWidth = Border.InternalWidth();
            Look.BorderColor = Border.Color();
            const TDVBooleanRect& Sides = *Border.VisibleBorders();
            Look.BorderSides = {Sides.Left(), Sides.Top(), Sides.Right(), Sides.Bottom()};
        }
        return Look;
    }

    int32_t Pixels(int32_t Twips) const
    {
        // The twips are clamped before scaling, so the pixel value stays in range.
        return static_cast<int32_t>(Round(ClampDistance(Twips) * FPixelsPerTwip));
    }

    // ----- Hyperlinks -----

    const TRTFHyperlink& CurrentHyperlink()
    {
        const std::string& Instruction = FReader.RTFState().FieldInstruction;
        // The instruction is parsed again only when it changed, so every run of one field shares
        // one parse.
        if (Instruction != FLinkInstruction || !FLinkParsed) {
            FLinkInstruction = Instruction;
            // The document keeps a link's target in its own code page.
            FLink = ParseRTFHyperlink(UnicodeToCodePage(Utf8ToUtf16(Instruction), FRoot.GetDefaultCodePage()),
                                      FProps.BasePath);
            // The flag marks the cached link valid even for an empty instruction.
            FLinkParsed = true;
        }
        return FLink;
    }

    // Lets the viewer's hyperlink reading change the item's style and tag.
    void ReadHyperlink(const TRTFHyperlink& Link, TCustomDVItemInfo& Item)
    {
        // Without a viewer at the root, no hyperlink event can be raised.
        auto* Viewer = dynamic_cast<TDocViewDVData*>(FRoot.GetRootData());
        if (!Viewer) {
            // With no viewer to ask, a document that keeps string tags keeps the target as the tag.
            if (FRoot.GetOptions().Contains(dvoTagsArePChars))
                Item.SetItemTag(TDVTag::String(Link.Target));
            return;
        }
        std::string ItemName;
        TDVTag Tag = Item.ItemTag();
        // The viewer may change the item's style number and tag; the item name it gives back is
        // not used.
        Viewer->DoReadHyperlink(Link.Target, Link.Extras, dvsfRTF, Item.StyleNo, Tag, ItemName);
        Item.SetItemTag(std::move(Tag));
    }

    // ----- Text -----

    bool Hidden() const { return FProps.SkipHiddenText && FReader.RTFState().CharProps().Hidden; }

    // The strongest break of dropped text waits for the next item.
    TDVRTFPosition TakePosition(TDVRTFPosition Position)
    {
        // The larger of the two position values wins, and the held one is reset, so a break is
        // used by exactly one item.
        const auto Stronger = std::max(static_cast<uint8_t>(Position), static_cast<uint8_t>(FHeldPosition));
        FHeldPosition = TDVRTFPosition::rtf_pos_SamePara;
        return static_cast<TDVRTFPosition>(Stronger);
    }

    // A dropped item's break is merged into what is held, so several dropped items keep the
    // strongest.
    void HoldPosition(TDVRTFPosition Position) { FHeldPosition = TakePosition(Position); }

    void NewText(const std::string& Text, TDVRTFPosition Position)
    {
        // Hidden text, and empty text that starts nothing, are dropped, but their break still
        // waits for the next item.
        if (Hidden() || (Text.empty() && Position == TDVRTFPosition::rtf_pos_SamePara)) {
            HoldPosition(Position);
            return;
        }
        // Only in the only-Unicode mode does 8-bit text ask for a Unicode style.
        const bool WantUnicode = FProps.UnicodeMode == dvruOnlyUnicode;
        AddText(Position, WantUnicode, [&](bool TwoByte) {
            // For an 8-bit style the bytes go in as read.
            if (!TwoByte)
                return Text;
            const TDVRTFFont* Font = CurrentFont();
            // The current font's charset decides the code page; with no font or the default
            // charset, the reader's code page does.
            const uint32_t CodePage = Font && Font->Charset != DEFAULT_CHARSET
                                          ? DVCharsetToCodePage(Font->Charset)
                                          : FReader.CodePage();
            return AnsiToUnicodeBytes(CodePage, Text);
        });
    }

    void NewUnicodeText(const std::u16string& Text, TDVRTFPosition Position)
    {
        if (Hidden() || (Text.empty() && Position == TDVRTFPosition::rtf_pos_SamePara)) {
            HoldPosition(Position);
            return;
        }
        // Without Unicode styles the text goes into 8-bit styles, in their code page.
        const bool WantUnicode = FProps.UnicodeMode != dvruNoUnicode;
        AddText(Position, WantUnicode, [&](bool TwoByte) {
            // The chosen style's code page is known only after AddText picked the style, which is
            // why the conversion runs inside the converter.
            const std::string Bytes = WideToTwoByteText(Text);
            return TwoByte ? Bytes : UnicodeBytesToAnsi(FTarget.Data->GetStyleCodePage(FChosenStyle), Bytes);
        });
    }

    // Converter gives the item's text for an 8-bit (false) or two-byte (true) style.
    template <class F> void AddText(TDVRTFPosition Position, bool WantUnicode, F&& Converter)
    {
        // A break held from dropped items is merged before the item is placed.
        Position = TakePosition(Position);
        const TRTFHyperlink& Link = CurrentHyperlink();
        // StartItem runs before the style is chosen, because it may insert a list marker and
        // change Position.
        const int32_t ParaNo = StartItem(Position);
        FChosenStyle = FMatcher.TextStyleFor(TextLook(WantUnicode, Link.Valid));
        // Whether the text is two-byte follows the chosen style, not the request, because the
        // matcher may give a closest style of the other kind.
        const bool TwoByte = FSheet.TextStyles()->Items(FChosenStyle)->Unicode();
        // Tabs are expanded for the chosen style before the text is joined or inserted.
        std::string Text = FTarget.Data->ExpandTabs(Converter(TwoByte), FChosenStyle, TwoByte);
        // Link text never joins, and only text continuing the same paragraph does.
        if (!Link.Valid && Position == TDVRTFPosition::rtf_pos_SamePara && JoinText(Text))
            return;
        auto Item = std::make_unique<TDVTextItemInfo>(FTarget.Data);
        Item->StyleNo = FChosenStyle;
        if (Link.Valid)
            ReadHyperlink(Link, *Item);
        if (TwoByte)
            Item->ItemOptions |= dvioUnicode;
        TCustomDVItemInfo* Added = Item.get();
        Insert(std::move(Item), std::move(Text), Position, ParaNo);
        // Only plain text can be continued by the next run.
        if (!Link.Valid)
            FTarget.LastText = Added;
    }

    // Text in the style of the text item just read continues that item: runs split only by how RTF
    // wrote them (a "\u" character, a group) make one item.
    bool JoinText(const std::string& Text)
    {
        TCustomDVItemInfo* Last = FTarget.LastText;
        if (!Last || Last->StyleNo != FChosenStyle)
            return false;
        // In the root the item just inserted sits before the insertion index; in other documents
        // it is the last item.
        const int32_t ItemNo = FTarget.IsRoot ? FTarget.Index - 1 : FTarget.Data->ItemCount() - 1;
        // The item must still be the one read last, or nothing joins.
        if (ItemNo < 0 || FTarget.Data->GetItem(ItemNo) != Last)
            return false;
        FTarget.Data->Items->AppendItemText(ItemNo, Text);
        return true;
    }

    // ----- Pictures -----

    void NewPicture(TDVRTFPicture* Picture, std::unique_ptr<TGraphic> Graphic, TDVRTFPosition Position)
    {
        if (Hidden()) {
            HoldPosition(Position);
            return;
        }
        Position = TakePosition(Position);
        const TRTFHyperlink& Link = CurrentHyperlink();
        int32_t StyleNo = dvsPicture;
        TDVTag Tag;
        // A picture inside a link lets the viewer change its style number, and a hot-picture style
        // makes the item a hot picture.
        if (Link.Valid) {
            if (auto* Viewer = dynamic_cast<TDocViewDVData*>(FRoot.GetRootData())) {
                std::string ItemName;
                Viewer->DoReadHyperlink(Link.Target, Link.Extras, dvsfRTF, StyleNo, Tag, ItemName);
            }
        }
        const int32_t ParaNo = StartItem(Position);
        std::unique_ptr<TDVGraphicItemInfo> Item =
            MakeRTFPictureItem(FTarget.Data, FSheet, Picture, std::move(Graphic), StyleNo == dvsHotPicture);
        Item->SetItemTag(Tag);
        Insert(std::move(Item), std::string(), Position, ParaNo);
    }

    // ----- Paragraphs and insertion -----

    // Starts a paragraph (with its list marker) when Position asks for one; the ParaNo of the item.
    int32_t StartItem(TDVRTFPosition& Position)
    {
        // Without KeepParagraphStarts, a new paragraph after the first one becomes a line break.
        if (Position == TDVRTFPosition::rtf_pos_NewPara && !FProps.KeepParagraphStarts && FTarget.ParaNo >= 0)
            Position = TDVRTFPosition::rtf_pos_LineBreak;
        // With both settings, a new paragraph turned into a line break above becomes a new
        // paragraph again here.
        if (Position == TDVRTFPosition::rtf_pos_LineBreak && FProps.LineBreaksAsParagraphs)
            Position = TDVRTFPosition::rtf_pos_NewPara;
        // The first item of a target always starts a paragraph.
        if (FTarget.ParaNo < 0)
            Position = TDVRTFPosition::rtf_pos_NewPara;
        if (Position != TDVRTFPosition::rtf_pos_NewPara)
            return FTarget.ParaNo;
        // A marker still pending belongs to the previous paragraph and is completed before a new
        // one is made.
        CompletePendingMarker(false);
        std::unique_ptr<TDVMarkerItemInfo> Marker = MakeMarker();
        TRTFParaLook Look = ParaLook();
        Look.ListParagraph = Marker != nullptr;
        FTarget.ParaNo = FMatcher.ParaStyleFor(Look);
        // The marker opens the paragraph, so the item that asked for it continues the paragraph
        // after it.
        if (Marker) {
            InsertMarker(std::move(Marker));
            Position = TDVRTFPosition::rtf_pos_SamePara;
        }
        return FTarget.ParaNo;
    }

    // The list marker of the paragraph starting now, made before the paragraph's style is chosen
    // (a list paragraph's indents are its level's); null without one.
    std::unique_ptr<TDVMarkerItemInfo> MakeMarker()
    {
        const TDVRTFParaProperties& Para = FReader.RTFState().ParaProps();
        // Markers are made only when styles may be added.
        if (FProps.ParaStyleMode != dvrsAddIfNeeded)
            return nullptr;
        // A list override uses the RTF list table; otherwise old-style numbering may give a
        // marker.
        if (Para.ListOverride >= 0) {
            FLists.MapListTable(FReader.ListTable(), FReader.FontTable());
            TRTFListMapper::TListMarker Marker;
            // A level the override does not resolve gives no marker.
            if (!FLists.MarkerOfOverride(FReader.ListOverrideTable(), Para.ListOverride, Para.ListLevel,
                                         Marker))
                return nullptr;
            return std::make_unique<TDVMarkerItemInfo>(FTarget.Data, Marker.ListNo, Marker.Level,
                                                       Marker.StartFrom, Marker.Reset);
        }
        if (!Para.Numbering)
            return nullptr;
        const TDVRTFMarkerProperties& Numbering = *Para.Numbering;
        // The numbering restarts when its level has not been mapped yet.
        const bool Restart = !FLists.NumberingLevelMapped(Numbering.Level);
        auto Marker = std::make_unique<TDVMarkerItemInfo>(
            FTarget.Data, -1, -1, std::clamp(Numbering.Start, 0, MaxRTFListStart), Restart);
        // The marker's list style is filled in later by CompletePendingMarker. The raw pointer is
        // checked against the document before use.
        FPendingMarker = Marker.get();
        FPendingMarkerData = FTarget.Data;
        FPendingNumbering = Numbering;
        FPendingPara = Para;
        return Marker;
    }

    void InsertMarker(std::unique_ptr<TDVMarkerItemInfo> Marker)
    {
        Marker->StyleNo = dvsListMarker;
        Insert(std::move(Marker), std::string(), TDVRTFPosition::rtf_pos_NewPara, FTarget.ParaNo);
    }

    // Old-style numbering gets its list style once the reader merged its formatting.
    void CompletePendingMarker(bool FromReader)
    {
        if (!FPendingMarker)
            return;
        TDVMarkerItemInfo* Marker = FPendingMarker;
        FPendingMarker = nullptr;
        // When the reader signals a merged update, its current numbering replaces the one saved
        // with the marker.
        if (FromReader && FReader.RTFState().ParaProps().Numbering)
            FPendingNumbering = *FReader.RTFState().ParaProps().Numbering;
        const int32_t ListNo =
            FLists.ListStyleOfNumbering(FPendingNumbering, FPendingPara, FReader.FontTable());
        // A marker no longer found in its document keeps ListNo -1.
        const int32_t ItemNo = FPendingMarkerData->GetItemNo(Marker);
        if (ItemNo < 0)
            return;
        Marker->ListNo = ListNo;
        Marker->Level = 0;
        // The numbering of the markers from this one on is recomputed.
        FPendingMarkerData->RenumberFromMarker(ItemNo, true);
    }

    void Insert(std::unique_ptr<TCustomDVItemInfo> Item, std::string Text, TDVRTFPosition Position,
                int32_t ParaNo)
    {
        Item->ParaNo = ParaNo;
        // Any break flags the item brought are cleared, so exactly the one Position asks for is
        // set.
        Item->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore | dvioPageBreakBefore);
        if (Position == TDVRTFPosition::rtf_pos_SamePara)
            Item->ItemOptions |= dvioContinuesPara;
        else if (Position == TDVRTFPosition::rtf_pos_LineBreak)
            Item->ItemOptions |= dvioLineBreakBefore;
        else if (FPageBreakPending) {
            Item->ItemOptions |= dvioPageBreakBefore;
            FPageBreakPending = false;
        }
        // Any insertion ends the run that text may join.
        FTarget.LastText = nullptr;
        if (!FTarget.IsRoot) {
            // Appending takes ParaNo -1 as "continues the paragraph".
            if (Position == TDVRTFPosition::rtf_pos_SamePara)
                Item->ParaNo = -1;
            // Documents other than the root are filled by appending.
            FTarget.Data->AddItem(std::move(Text), Item.release());
            return;
        }
        int32_t ListNo = -1;
        bool WidthChanged = false;
        TCustomDVItemInfo* Raw = Item.get();
        // If the document refuses, the unique_ptr still owns the item and frees it while the
        // exception goes up.
        if (!FTarget.Data->InsertItemAt(FTarget.Index, Text, ListNo, WidthChanged, false, Raw))
            throw EDocViewError("The document refused an item read from RTF");
        Item.release();
        // The first index that received an item is what ReadRTFFromStream hands back.
        if (FFirstRootItemNo < 0)
            FFirstRootItemNo = FTarget.Index;
        ++FTarget.Index;
    }

    // ----- Header and footer -----

    void HeaderFooter(TDVRTFHeaderFooterType Type, bool Starting)
    {
        if (Starting) {
            // Nested header and footer starts are only counted, so their ends can be matched.
            if (FInHeaderFooter) {
                ++FNestedHeaderFooter;
                return;
            }
            // The header or footer may have no document, and then its items go to the discard
            // document.
            TCustomDVData* Data =
                Type == TDVRTFHeaderFooterType::rtf_hf_Header ? FProps.HeaderData : FProps.FooterData;
            const TDVRTFSectionProperties& Section = FReader.RTFState().SectProps();
            const int32_t Distance =
                Type == TDVRTFHeaderFooterType::rtf_hf_Header ? Section.HeaderY : Section.FooterY;
            if (Data) {
                Data->Clear();
                (Type == TDVRTFHeaderFooterType::rtf_hf_Header ? FProps.HeaderY : FProps.FooterY) =
                    static_cast<int32_t>(Round(ClampDistance(Distance) * 127.0 / 7200.0));
            }
            FInHeaderFooter = true;
            FSavedTarget = FTarget;
            // The table state is saved, so tables inside the header or footer do not mix with the
            // body's.
            FTables.SaveAndReset();
            FTarget = TTarget{Data ? Data : &FDiscard, 0, false, -1};
            return;
        }
        // The end of a nested start is only counted down.
        if (FNestedHeaderFooter > 0) {
            --FNestedHeaderFooter;
            return;
        }
        // An end with no start is ignored.
        if (!FInHeaderFooter)
            return;
        CompletePendingMarker(false);
        // Tables opened in the header or footer are closed there, before the body's table state
        // returns.
        while (FTables.Open())
            EndTable();
        FTables.Restore();
        FTarget = FSavedTarget;
        FInHeaderFooter = false;
    }

    // ----- Footnotes -----

    // A footnote's paragraphs go to the footnote document; one in a header or footer stays in its text.
    void Footnote(bool Starting)
    {
        // In a header or footer the footnote's text stays where it is.
        if (FInHeaderFooter)
            return;
        CompletePendingMarker(false);
        if (Starting) {
            FTargetBeforeFootnote = FTarget;
            FTarget = TTarget{FProps.FootnoteData, 0, false, -1};
        } else if (FTargetBeforeFootnote.Data) {
            FTarget = FTargetBeforeFootnote;
            FTargetBeforeFootnote = TTarget{};
        }
    }

    // ----- Tables -----

    void TableEvent(TDVRTFTableEventKind Kind)
    {
        switch (Kind) {
        case TDVRTFTableEventKind::rtf_te_TableStart:
            CompletePendingMarker(false);
            FTables.Start();
            // The target outside the table is pushed, and cells fill the builder's cell document.
            FOuterTargets.push_back(FTarget);
            FTarget = TTarget{FTables.CellData(), 0, false, -1};
            break;
        case TDVRTFTableEventKind::rtf_te_CellEnd:
            // Cell and row ends outside a table are ignored.
            if (!FTables.Open())
                return;
            CompletePendingMarker(false);
            FTables.EndCell();
            FTarget = TTarget{FTables.CellData(), 0, false, -1};
            break;
        case TDVRTFTableEventKind::rtf_te_RowEnd:
            if (!FTables.Open())
                return;
            CompletePendingMarker(false);
            // A row end hands the reader's row properties to the builder.
            FTables.EndRow(FReader.RTFState().RowProps());
            FTarget = TTarget{FTables.CellData(), 0, false, -1};
            break;
        case TDVRTFTableEventKind::rtf_te_TableEnd:
            if (FTables.Open())
                EndTable();
            break;
        }
    }

    void EndTable()
    {
        CompletePendingMarker(false);
        // The outer target comes back first, so the finished tables are built for the document
        // they go into.
        FTarget = FOuterTargets.back();
        FOuterTargets.pop_back();
        TRTFTableBuilder::TFinished Finished = FTables.End(FTarget.Data);
        for (std::unique_ptr<TCustomDVItemInfo>& Table : Finished.Tables) {
            const int32_t ParaNo = Table->ParaNo;
            Insert(std::move(Table), std::string(), TDVRTFPosition::rtf_pos_NewPara, ParaNo);
            // Text after a table starts a new paragraph.
            FTarget.ParaNo = -1;
        }
        for (TRTFTableBuilder::TFinishedItem& Loose : Finished.LooseItems) {
            // Loose items keep their own paragraph style when they start a paragraph. When the
            // target has no paragraph yet, they start one.
            TDVRTFPosition Position = Loose.Item->IsParaStart() ? TDVRTFPosition::rtf_pos_NewPara
                                                                : TDVRTFPosition::rtf_pos_SamePara;
            if (FTarget.ParaNo < 0)
                Position = TDVRTFPosition::rtf_pos_NewPara;
            if (Position == TDVRTFPosition::rtf_pos_NewPara)
                FTarget.ParaNo = Loose.Item->ParaNo;
            const int32_t ParaNo =
                Position == TDVRTFPosition::rtf_pos_NewPara ? Loose.Item->ParaNo : FTarget.ParaNo;
            Insert(std::move(Loose.Item), std::move(Loose.Text), Position, ParaNo);
        }
    }

    TDVRTFReaderProperties& FProps;
    TCustomDVData& FRoot;
    // The members from here to FTables must stay in this order, since the matcher, list mapper and
    // table builder are made from the sheet and the pixel scale.
    TDVStyle& FSheet;
    double FPixelsPerTwip;
    TDVRTFReader FReader;
    // The budget of a reading given none.
    TPictureBudget FOwnPictureBudget;
    TRTFStyleMatcher FMatcher;
    TRTFListMapper FLists;
    TRTFTableBuilder FTables;
    // Declared after the reader and the builders, it holds items only until Finish clears it.
    TDiscardData FDiscard;

    TTarget FTarget;
    // One target for each open table, restored innermost first.
    std::vector<TTarget> FOuterTargets;
    TTarget FSavedTarget;
    // A null Data means no footnote is being read.
    TTarget FTargetBeforeFootnote;
    bool FInHeaderFooter = false;
    int32_t FNestedHeaderFooter = 0;
    int32_t FFirstRootItemNo = -1;
    int32_t FChosenStyle = 0;
    bool FPageBreakPending = false;
    // The strongest break of the dropped items since the last item.
    TDVRTFPosition FHeldPosition = TDVRTFPosition::rtf_pos_SamePara;

    std::string FLinkInstruction;
    TRTFHyperlink FLink;
    bool FLinkParsed = false;

    // The marker is owned by its document; these fields keep only what completing it needs.
    TDVMarkerItemInfo* FPendingMarker = nullptr;
    TCustomDVData* FPendingMarkerData = nullptr;
    TDVRTFMarkerProperties FPendingNumbering;
    TDVRTFParaProperties FPendingPara;
};

// ----- Settings -----

TDVRTFReaderProperties::TDVRTFReaderProperties() = default;
TDVRTFReaderProperties::~TDVRTFReaderProperties() = default;

void TDVRTFReaderProperties::Assign(TPersistent* Source)
{
    // The extra fields are copied only when the source is itself a TDVRTFReading.
    TDVRTFReading::Assign(Source);
    if (auto* Other = dynamic_cast<TDVRTFReading*>(Source)) {
        SkipHiddenText = Other->SkipHiddenText;
        AutoHideTableGridLines = Other->AutoHideTableGridLines;
        LineBreaksAsParagraphs = Other->LineBreaksAsParagraphs;
        ConvertHighlight = Other->ConvertHighlight;
    }
}

int32_t TDVRTFReaderProperties::ReadRTFFromStream(TStream& Stream, TCustomDVData* DVData, int32_t& ItemNo)
{
    if (!DVData)
        throw EDocViewError("RTF cannot be read into a missing document");
    // Every call reads in a fresh session, so no state carries over between reads.
    TReadSession Session(*this, *DVData, ItemNo);
    const int32_t Result = Session.Read(Stream);
    // ItemNo goes in as the insertion index and comes back as the first root item read, or -1 when
    // none went into the root.
    ItemNo = Session.FirstRootItemNo();
    return Result;
}

void TDVRTFReaderProperties::DeclareProperties(TProperties<TDVRTFReaderProperties>& P)
{
    using R = TDVRTFReading;
    // The defaults given here are the values the streaming treats as not stored.
    P.Enumeration("UnicodeMode", &R::UnicodeMode, &R::UnicodeMode, DVReaderUnicodeNames)
        .Default(dvruNoUnicode);
    P.Enumeration("TextStyleMode", &R::TextStyleMode, &R::TextStyleMode, DVReaderStyleModeNames)
        .Default(dvrsUseClosest);
    P.Enumeration("ParaStyleMode", &R::ParaStyleMode, &R::ParaStyleMode, DVReaderStyleModeNames)
        .Default(dvrsUseClosest);
    P.Boolean("IgnorePictures", &R::IgnorePictures, &R::IgnorePictures).Default(false);
    P.Boolean("UseHypertextStyles", &R::UseHypertextStyles, &R::UseHypertextStyles).Default(false);
    P.Integer("TextStyleNo", &R::TextStyleNo, &R::SetTextStyleNo).Default(0);
    P.Integer("ParaStyleNo", &R::ParaStyleNo, &R::SetParaStyleNo).Default(0);
    P.Boolean("SkipHiddenText", &R::SkipHiddenText, &R::SkipHiddenText).Default(true);
    P.Boolean("AutoHideTableGridLines", &R::AutoHideTableGridLines, &R::AutoHideTableGridLines)
        .Default(false);
    P.Boolean("LineBreaksAsParagraphs", &R::LineBreaksAsParagraphs, &R::LineBreaksAsParagraphs)
        .Default(false);
    P.Enumeration("ConvertHighlight", &R::ConvertHighlight, &R::ConvertHighlight, DVRTFHighlightNames)
        .Default(rtfhlColorTable);
}

void RegisterRTFReaderBridge()
{
    // The factory makes a fresh settings object each time it is called.
    SetRTFReadingFactory([] { return std::make_unique<TDVRTFReaderProperties>(); });
}
