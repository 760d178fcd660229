/*
 * Writes a document's items as one HTML page in one of two forms. TPlainHTMLWriter uses FONT tags
 * and DIV blocks; TCSSHTMLWriter uses a style sheet with DVPS/DVTS classes and P elements.
 * THTMLWriterBase builds the TDVHTMLWriteState handed to each non-text item's SaveToHTML, and
 * writes the title, charset META and anchors. It also keeps the nesting of HTML lists built from
 * marker items, whose open levels and items both subclasses share. WriteHTMLToStream and
 * WriteHTMLToStreamCSS run a fresh writer through WritePageThroughMemory, which requires a style
 * sheet and makes a TDVHTMLImages when none is passed.
 */
#include "richtext/core/HTMLWriter.h"

#include <cctype>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "richtext/core/CSSWriter.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLImages.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/HTMLUtils.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Every line the writers end uses CRLF.
const std::string CRLF = "\r\n";
// The plain writer always uses this prefix; the CSS writer falls back to it when the page prefix
// has no usable characters.
const std::string DefaultAnchorPrefix = "DocViewCheckpoint";

// Charset names of the META line; 1 (the system code page) is Windows-1250, 0 Windows-1252.
const char* CharsetName(TFontCharset Charset)
{
    // Charset 238 shares the name of 1. Any charset not listed returns null, and no META line is
    // written.
    switch (Charset) {
    case 0:
        return "Windows-1252";
    case 1:
    case 238:
        return "Windows-1250";
    case 128:
        return "shift_jis";
    case 134:
        return "gb2312";
    case 136:
        return "big5";
    case 161:
        return "Windows-1253";
    case 162:
        return "Windows-1254";
    case 163:
        return "Windows-1258";
    case 177:
        return "Windows-1255";
    case 178:
        return "Windows-1256";
    case 186:
        return "Windows-1257";
    case 204:
        return "Windows-1251";
    case 222:
        return "Windows-874";
    case 255:
        return "ascii";
    default:
        return nullptr;
    }
}

std::string AnchorPrefix(const std::string& Prefix)
{
    // Only ASCII letters, digits, '_' and '-' are kept. For example, "my cp#" becomes "mycp", and
    // an all-dropped prefix becomes the default.
    std::string Safe;
    for (char Ch : Prefix)
        if ((std::isalnum(static_cast<unsigned char>(Ch)) && static_cast<unsigned char>(Ch) < 128) ||
            Ch == '_' || Ch == '-')
            Safe += Ch;
    return Safe.empty() ? DefaultAnchorPrefix : Safe;
}

// The common part of both variants: the page frame, lists, anchors and hyperlinks.
class THTMLWriterBase {
public:
    THTMLWriterBase(TCustomDVData& DVData, TStream& Out, const TDVHTMLPage& Page, TDVHTMLImages& Images,
                    bool UseCSS)
        : FData(DVData), FOut(Out), FPage(Page), FSheet(*DVData.GetDVStyle())
    {
        FState.DVStyle = &FSheet;
        FState.Images = &Images;
        FState.Path = Page.Path;
        // The CSS form always adds HTMLOptionBreakColors to the page options seen by items.
        FState.Options = Page.Options | (UseCSS ? HTMLOptionBreakColors : 0);
        FState.UseCSS = UseCSS;
        // BackColor starts as the page colour; the CSS writer changes it at each paragraph.
        FState.BackColor = Page.Color;
    }
    virtual ~THTMLWriterBase() = default;

    void WritePage()
    {
        // The three part flags exclude each other's parts. One flag writes only that part, none
        // writes all three, and two together write nothing.
        const uint32_t Options = FPage.Options;
        if (!(Options & (HTMLOptionBodyOnly | HTMLOptionFootOnly)))
            WriteHead();
        if (!(Options & (HTMLOptionHeadOnly | HTMLOptionFootOnly)))
            WriteBody();
        if (!(Options & (HTMLOptionHeadOnly | HTMLOptionBodyOnly)))
            WriteFoot();
    }

protected:
    virtual void WriteHead() = 0;
    virtual void WriteBody() = 0;
    virtual void WriteFoot() = 0;

    void Write(const std::string& S) { FOut.WriteString(S); }
    void Line(const std::string& S) { Write(S + CRLF); }
    bool UseCSS() const { return FState.UseCSS; }

    std::string Extra(TDVHTMLSaveArea Area)
    {
        std::string Code;
        // The document's handler may return extra code for the area; an empty result means none.
        FData.DoSaveHTMLExtra(Area, UseCSS(), Code);
        return Code;
    }

    void WriteTitleAndMeta()
    {
        Line("<HTML><HEAD><TITLE>" + HTMLAttributeText(FPage.Title) + "</TITLE>");
        // The charset is taken from text style 0.
        if (const char* Name = CharsetName(FSheet.TextStyles()->Items(0)->Charset()))
            Line(std::string("<META HTTP-EQUIV=\"Content-Type\"  CONTENT=\"text/html; CHARSET=") + Name +
                 "\">");
    }

    // The background picture's location, saved when needed; empty without one.
    std::string BackgroundLocation()
    {
        if (!FPage.Background || FPage.Background->Empty())
            return {};
        // ItemNo -1 marks the background in the handler call, and the default save draws it on the
        // page colour.
        return FState.PictureLocation(
            FData, -1, [&] { return FState.Images->SavePicture(*FPage.Background, FPage.Color); });
    }

    void WriteAnchor(const TDVCPInfo& CP, const std::string& Prefix)
    {
        // A checkpoint's own name is used only with HTMLOptionCheckpointNames and when it is
        // non-empty. Otherwise the name is prefix plus counter, and the counter advances for every
        // anchor, named or not.
        const std::string Name = (FPage.Options & HTMLOptionCheckpointNames) && !CP.CPName.empty()
                                     ? CP.CPName
                                     : Prefix + std::to_string(FAnchorCount);
        ++FAnchorCount;
        Line("<A name=\"" + HTMLAttributeText(Name) + "\"></A>");
    }

    std::string Target(int32_t ItemNo) { return HTMLAttributeText(HypertextTarget(FData, ItemNo)); }

    std::string ItemText(int32_t ItemNo)
    {
        const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        const TFontInfo& Style = *FSheet.TextStyles()->Items(Item->StyleNo);
        const bool TwoByte = (Item->ItemOptions & dvioUnicode) != 0;
        const bool HTMLCode = Style.Options().Contains(dvteoHTMLCode);
        // A single-byte symbol-font item is converted to two-byte text. Two-byte items take the
        // Unicode path, and an HTML-code style is written unescaped.
        if (!TwoByte && !HTMLCode && Style.Charset() == SYMBOL_CHARSET)
            return HTMLText(SymbolFontCharacters(FData.GetItemText(ItemNo)), true, false);
        return HTMLText(FData.GetItemText(ItemNo), TwoByte, HTMLCode);
    }

    // A symbol font's bytes are no characters of the page's code page: they become the characters
    // the font's glyphs stand at in Unicode (U+F021 to U+F0FF), as two-byte text.
    static std::string SymbolFontCharacters(std::string_view Bytes)
    {
        std::string Wide;
        Wide.reserve(2 * Bytes.size());
        for (char Ch : Bytes) {
            const auto Byte = static_cast<uint8_t>(Ch);
            // Bytes above 0x20 are shifted to 0xF000 plus the byte, e.g. 0x41 becomes U+F041,
            // stored as bytes 0x41, 0xF0. Controls and the blank keep their value.
            const char16_t Unit = Byte > 0x20 ? static_cast<char16_t>(0xF000 + Byte) : Byte;
            Wide += static_cast<char>(Unit & 0xFF);
            Wide += static_cast<char>(Unit >> 8);
        }
        return Wide;
    }

    TDVMarkerItemInfo* Marker(int32_t ItemNo)
    {
        return dynamic_cast<TDVMarkerItemInfo*>(FData.GetItem(ItemNo));
    }

    // ----- HTML lists of markers -----
    // A deeper level's list goes inside the open item of the level above it, so that the nesting is
    // valid HTML.

    const TDVListLevel& ListLevel(int32_t Level)
    {
        const TDVListLevelCollection& Levels = *FSheet.ListStyles()->Items(FListNo)->Levels();
        // A level beyond the defined ones uses the last level.
        return *Levels.Items(std::min(Level, Levels.Count() - 1));
    }

    // FItemOpen has one entry per open level, and back() is the deepest.
    bool ListItemOpen() const { return FListLevel >= 0 && FItemOpen.back(); }

    void CloseListItem()
    {
        if (ListItemOpen()) {
            Line("</LI>");
            FItemOpen.back() = false;
        }
    }

    void CloseListLevel()
    {
        // A level's open item is closed before the level's own close tag.
        CloseListItem();
        ListLevel(FListLevel).WriteHTMLCloseTag(FOut);
        Write(CRLF);
        FItemOpen.pop_back();
        --FListLevel;
    }

    // Opens the list item of marker M with ItemTag, opening and closing lists and levels as needed.
    void EnterListItem(const TDVMarkerItemInfo& M, const std::string& ItemTag)
    {
        const int32_t Level = M.GetLevelIndex(&FSheet);
        // A marker of another list closes every open level first.
        if (FListNo != M.ListNo) {
            CloseLists();
            FListNo = M.ListNo;
        }
        // For example, with levels 0 and 1 open and a level-0 marker: level 1 closes, level 0's
        // item closes, and the new item opens in level 0.
        while (FListLevel > Level)
            CloseListLevel();
        if (FListLevel == Level)
            CloseListItem();
        while (FListLevel < Level) {
            // A level is only entered inside an open item, so a jump from level 0 to 2 writes bare
            // "<LI>" items to hold the deeper lists.
            if (FListLevel >= 0 && !FItemOpen.back()) {
                Write("<LI>");
                FItemOpen.back() = true;
            }
            ++FListLevel;
            ListLevel(FListLevel).WriteHTMLOpenTag(FOut, UseCSS());
            Write(CRLF);
            FItemOpen.push_back(false);
        }
        Write(ItemTag);
        FItemOpen.back() = true;
    }

    void CloseLists()
    {
        while (FListLevel >= 0)
            CloseListLevel();
        FListNo = -1;
    }

    std::string ListItemTag(const TDVMarkerItemInfo& M)
    {
        const TDVListLevel* Level = M.GetLevelInfo(&FSheet);
        // Numbered levels write the marker's counter, e.g. "<LI value=3", so the browser shows the
        // document's number.
        return Level && Level->HasNumbering() ? "<LI value=" + std::to_string(M.Counter) : "<LI";
    }

    TCustomDVData& FData;
    TStream& FOut;
    const TDVHTMLPage& FPage;
    TDVStyle& FSheet;
    TDVHTMLWriteState FState;
    int32_t FAnchorCount = 0;
    // -1 means no list is open; FListLevel -1 means no level is open.
    int32_t FListNo = -1;
    int32_t FListLevel = -1;
    // Per open level: its list item is open.
    std::vector<bool> FItemOpen;
};

class TPlainHTMLWriter : public THTMLWriterBase {
public:
    TPlainHTMLWriter(TCustomDVData& DVData, TStream& Out, const TDVHTMLPage& Page, TDVHTMLImages& Images)
        : THTMLWriterBase(DVData, Out, Page, Images, false)
    {
    }

private:
    TDVFontAttributes StyleFont(int32_t StyleNo)
    {
        return FSheet.TextStyles()->Items(StyleNo)->FontAttributes();
    }

    void WriteHead() override
    {
        WriteTitleAndMeta();
        if (const std::string Head = Extra(dvhtmlsaHead); !Head.empty())
            Line(Head);
        Line("</HEAD>");
        std::string Body = "<BODY";
        if (FPage.Color != clNone)
            Body += " bgcolor=" + ColorToHTMLColor(FPage.Color);
        if (const std::string Location = BackgroundLocation(); !Location.empty()) {
            Body += " background=\"" + HTMLAttributeText(Location) + "\"";
            if (!FPage.BackgroundScrolls)
                Body += " bgproperties=fixed";
        }
        if (const std::string Tag = Extra(dvhtmlsaBodyTag); !Tag.empty())
            Body += " " + Tag;
        Line(Body + " leftmargin=" + std::to_string(FPage.LeftMargin) + " topmargin=" +
             std::to_string(FPage.TopMargin) + " rightmargin=" + std::to_string(FPage.RightMargin) +
             " bottommargin=" + std::to_string(FPage.BottomMargin) + ">");
        if (const std::string After = Extra(dvhtmlsaAfterBody); !After.empty())
            Line(After);
    }

    void OpenBlock(int32_t ParaNo)
    {
        static constexpr const char* Blocks[] = {"<DIV>", "<DIV align=right>", "<DIV align=center>",
                                                 "<DIV align=justify>"};
        // The alignment is clamped to 0..3 to index Blocks safely.
        Write(Blocks[std::clamp(static_cast<int>(FSheet.ParaStyles()->Items(ParaNo)->Alignment()), 0, 3)]);
        FBlockOpen = true;
    }

    void StartParagraph(int32_t ItemNo)
    {
        // List items open no DIV, so FBlockOpen stays false inside lists.
        if (FBlockOpen)
            Line("</DIV>");
        FBlockOpen = false;
        const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        // A marker becomes a list item only without HTMLOptionMarkersAsText and with level info.
        // Otherwise it is written as an ordinary paragraph.
        if (const TDVMarkerItemInfo* M = Marker(ItemNo);
            M && !(FPage.Options & HTMLOptionMarkersAsText) && M->GetLevelInfo(&FSheet)) {
            EnterListItem(*M, ListItemTag(*M) + ">");
        } else {
            // A break ends a list too: a rule is no list item.
            CloseLists();
            if (Item->StyleNo != dvsBreak)
                OpenBlock(Item->ParaNo);
        }
    }

    void WriteBody() override
    {
        // The default tags wrap the whole body in style 0's font, and every other style's tags are
        // written relative to it.
        const bool DefaultTags = !(FPage.Options & HTMLOptionNoDefaultFontTags);
        const TDVFontAttributes Base = StyleFont(0);
        if (DefaultTags)
            Line(OpenFontTags(Base, Base, false));
        for (int32_t i = 0; i < FData.ItemCount(); ++i) {
            TCustomDVItemInfo* Item = FData.GetItem(i);
            // A new line inside a paragraph is a "<BR>"; a paragraph start goes through
            // StartParagraph.
            if (FData.IsFromNewLine(i)) {
                if (!Item->IsParaStart())
                    Line("<BR>");
                else
                    StartParagraph(i);
            }
            if (Item->Checkpoint())
                Anchor(*Item->Checkpoint());
            const std::string Href = Target(i);
            // A non-empty target wraps this one item in an anchor.
            if (!Href.empty())
                Write("<A href=\"" + Href + "\">");
            // Negative style numbers are non-text items that write themselves, and a break is
            // followed by a line end. Style 0 text needs no tags because the default tags already
            // cover it.
            if (Item->StyleNo < 0) {
                Item->SaveToHTML(FOut, FState, &FData, i);
                if (Item->StyleNo == dvsBreak)
                    Write(CRLF);
            } else if (Item->StyleNo == 0) {
                Write(ItemText(i));
            } else {
                const TFontTags& Tags = FontTags(Item->StyleNo, Base);
                Write(Tags.Open);
                Write(ItemText(i));
                Write(Tags.Close);
            }
            if (!Href.empty())
                Write("</A>");
        }
        CloseLists();
        if (FBlockOpen)
            Line("</DIV>");
        if (DefaultTags)
            Line(CloseFontTags(Base, Base, false));
        // A checkpoint after the last item is written after every closing tag.
        if (FData.PendingCheckpoint)
            Anchor(*FData.PendingCheckpoint);
    }

    void WriteFoot() override { Write("</BODY></HTML>"); }

    void Anchor(const TDVCPInfo& CP)
    {
        Write(CRLF);
        WriteAnchor(CP, DefaultAnchorPrefix);
    }

    struct TFontTags {
        std::string Open, Close;
        bool Made = false;
    };

    // The tags of a text style relative to style 0, made once per style.
    const TFontTags& FontTags(int32_t StyleNo, const TDVFontAttributes& Base)
    {
        // Styles inside the sheet are cached in a vector grown on demand; style 5 seen first grows
        // it to 6 entries.
        const bool Cached = StyleNo < FSheet.TextStyles()->Count();
        if (Cached && FFontTags.size() <= static_cast<size_t>(StyleNo))
            FFontTags.resize(static_cast<size_t>(StyleNo) + 1);
        // A style outside the sheet (its fallback) is made each time.
        TFontTags& Tags = Cached ? FFontTags[static_cast<size_t>(StyleNo)] : FUncachedTags;
        if (!Tags.Made || !Cached) {
            const TDVFontAttributes Font = StyleFont(StyleNo);
            Tags = {OpenFontTags(Font, Base, true), CloseFontTags(Font, Base, true), true};
        }
        return Tags;
    }

    bool FBlockOpen = false;
    std::vector<TFontTags> FFontTags;
    TFontTags FUncachedTags;
};

class TCSSHTMLWriter : public THTMLWriterBase {
public:
    TCSSHTMLWriter(TCustomDVData& DVData, TStream& Out, const TDVHTMLPage& Page, TDVHTMLImages& Images)
        : THTMLWriterBase(DVData, Out, Page, Images, true), FAnchorPrefix(AnchorPrefix(Page.CheckpointPrefix))
    {
    }

private:
    void WriteHead() override
    {
        WriteTitleAndMeta();
        Line("<STYLE type=\"text/css\"><!--");
        Line("BODY {");
        // CSS margin order is top, right, bottom, left.
        Line("  margin: " + std::to_string(FPage.TopMargin) + "px " + std::to_string(FPage.RightMargin) +
             "px " + std::to_string(FPage.BottomMargin) + "px " + std::to_string(FPage.LeftMargin) + "px;");
        if (FPage.Color != clNone)
            Line("  background-color: " + ColorToHTMLColor(FPage.Color) + ";");
        if (const std::string Location = BackgroundLocation(); !Location.empty())
            BackgroundRules(Location);
        Line("}");
        // The generated style sheet is embedded only when no external one is linked; ExtraStyles
        // are written in both cases.
        if (FPage.ExternalCSS.empty())
            Write(CSSStyleSheetText(FSheet, 0));
        Line(FPage.ExtraStyles);
        Line("--></STYLE>");
        if (!FPage.ExternalCSS.empty())
            Line("<LINK type=\"text/css\" href=\"" + HTMLAttributeText(FPage.ExternalCSS) +
                 "\" rel=STYLESHEET>");
        if (const std::string Head = Extra(dvhtmlsaHead); !Head.empty())
            Line(Head);
        Line("</HEAD>");
        const std::string Tag = Extra(dvhtmlsaBodyTag);
        Line("<BODY" + (Tag.empty() ? std::string() : " " + Tag) + ">");
        // The after-body code is written without a line end.
        Write(Extra(dvhtmlsaAfterBody));
    }

    void BackgroundRules(const std::string& Location)
    {
        Line("  background-image: url(\"" + CSSStringText(Location) + "\");");
        // An untiled background is shown once, centred.
        const bool Tiled = FPage.BackgroundTiled;
        Line(std::string("  background-repeat: ") + (Tiled ? "repeat" : "no-repeat") + ";");
        Line(std::string("  background-attachment: ") + (FPage.BackgroundScrolls ? "scroll" : "fixed") + ";");
        if (!Tiled)
            Line("  background-position: center center;");
    }

    // Paragraph style 0 gets no class; every other style gets DVPS and its number.
    std::string ClassOf(int32_t ParaNo) { return ParaNo > 0 ? " class=DVPS" + std::to_string(ParaNo) : ""; }

    void OpenParagraph(int32_t ParaNo, const std::string& Style)
    {
        Write("<P" + ClassOf(ParaNo) + (Style.empty() ? "" : " style=\"" + Style + "\"") + ">");
        FParaOpen = true;
    }

    // The CSS list-style of a picture or image marker's list item.
    std::string MarkerItemStyle(int32_t ItemNo, const TDVMarkerItemInfo& M)
    {
        TDVListLevel* Level = M.GetLevelInfo(&FSheet);
        const TDVListType Type = Level->ListType();
        // Counter image lists step through images by counter. For example, ImageIndex 4 with
        // Counter 3 selects image 6; an index outside the list gives no style.
        const int32_t Index = Level->ImageIndex() + (Type == dvlstImageListCounter ? M.Counter - 1 : 0);
        std::string Location;
        if (Type == dvlstPicture && Level->HasPicture())
            Location = FState.PictureLocation(FData, ItemNo, [&] {
                // The picture is saved on the current paragraph's background colour.
                return FState.Images->SavePicture(*Level->Picture()->Graphic(), FState.BackColor);
            });
        else if ((Type == dvlstImageList || Type == dvlstImageListCounter) && Level->ImageList() &&
                 Index >= 0 && Index < Level->ImageList()->Count())
            Location = FState.PictureLocation(FData, ItemNo, [&] {
                return FState.Images->SaveImage(*Level->ImageList(), Index, FState.BackColor);
            });
        if (Location.empty())
            return {};
        // The URL is escaped for CSS first and then, inside the style attribute, for HTML.
        return " style=\"" + HTMLAttributeText("list-style: url('" + CSSStringText(Location) + "')") + "\"";
    }

    void StartParagraph(int32_t ItemNo)
    {
        if (FParaOpen)
            Line("</P>");
        FParaOpen = false;
        const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        const TColor ParaColor = FSheet.ParaStyles()->Items(Item->ParaNo)->Background()->Color();
        // The paragraph's own background colour, or else the page colour, becomes the colour later
        // images in the paragraph are drawn on.
        FState.BackColor = ParaColor != clNone ? ParaColor : FPage.Color;
        if (const TDVMarkerItemInfo* M = Marker(ItemNo)) {
            const TDVListLevel* Level = M->GetLevelInfo(&FSheet);
            // A marker without level info gives a plain paragraph.
            if (!Level) {
                CloseLists();
                OpenParagraph(Item->ParaNo, "");
            } else if (FPage.Options & HTMLOptionMarkersAsText) {
                CloseLists();
                // For example, MarkerIndent 10 and LeftIndent 30 give "text-indent: -20px;
                // margin-left: 30px;".
                OpenParagraph(Item->ParaNo,
                              "text-indent: " + std::to_string(Level->MarkerIndent() - Level->LeftIndent()) +
                                  "px; margin-left: " + std::to_string(Level->LeftIndent()) + "px;");
            } else {
                EnterListItem(*M,
                              ListItemTag(*M) + ClassOf(Item->ParaNo) + MarkerItemStyle(ItemNo, *M) + ">");
            }
        } else {
            CloseLists();
            if (Item->StyleNo != dvsBreak)
                OpenParagraph(Item->ParaNo, "");
        }
    }

    bool IsBodyStyle(int32_t StyleNo)
    {
        const TFontInfo& Style = *FSheet.TextStyles()->Items(StyleNo);
        // Only plain style 0, with no jump and no background, is written without a SPAN.
        return StyleNo == 0 && !Style.Jump() && Style.BackColor() == clNone;
    }

    void WriteText(int32_t ItemNo, const std::string& Href)
    {
        const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        const std::string Style = std::to_string(Item->StyleNo);
        if (!Href.empty()) {
            // Hyperlinked text carries its class on the A element and opens no SPAN.
            Write("<A class=DVTS" + Style + " href=\"" + Href + "\">" + ItemText(ItemNo) + "</A>");
        } else {
            // A SPAN opens only when the style differs from the open one; it stays open across
            // items of the same style.
            if (Item->StyleNo != FSpanStyle && !IsBodyStyle(Item->StyleNo)) {
                Write("<SPAN class=DVTS" + Style + ">");
                FSpanStyle = Item->StyleNo;
            }
            Write(ItemText(ItemNo));
        }
        // The span is kept open when the next item continues the paragraph in the same style. For
        // example, styles 3, 3, 4 give one span for the first two items.
        const bool Continues = ItemNo + 1 < FData.ItemCount() && FData.GetItem(ItemNo + 1)->ContinuesPara() &&
                               FData.GetItemStyle(ItemNo + 1) == FSpanStyle;
        if (FSpanStyle >= 0 && !Continues) {
            Write("</SPAN>");
            FSpanStyle = -1;
        }
    }

    void WriteBody() override
    {
        for (int32_t i = 0; i < FData.ItemCount(); ++i) {
            TCustomDVItemInfo* Item = FData.GetItem(i);
            if (FData.IsFromNewLine(i)) {
                // A line end precedes a paragraph start only when nothing is open; a "<BR>" always
                // gets one.
                if ((!FParaOpen && !ListItemOpen()) || !Item->IsParaStart())
                    Write(CRLF);
                if (!Item->IsParaStart())
                    Write("<BR>");
                else
                    StartParagraph(i);
            }
            if (Item->Checkpoint())
                WriteAnchor(*Item->Checkpoint(), FAnchorPrefix);
            const std::string Href = Target(i);
            // Text items, hyperlinked or not, go through WriteText; only non-text items are
            // wrapped in an anchor here.
            if (Item->StyleNo >= 0) {
                WriteText(i, Href);
                continue;
            }
            if (!Href.empty())
                Write("<A href=\"" + Href + "\">");
            Item->SaveToHTML(FOut, FState, &FData, i);
            if (!Href.empty())
                Write("</A>");
        }
        CloseLists();
        if (FParaOpen)
            Write("</P>");
        if (FData.PendingCheckpoint)
            WriteAnchor(*FData.PendingCheckpoint, FAnchorPrefix);
    }

    void WriteFoot() override
    {
        Write(CRLF);
        Write("</BODY></HTML>");
    }

    std::string FAnchorPrefix;
    bool FParaOpen = false;
    int32_t FSpanStyle = -1;
};

template <class TWriter>
bool WritePageThroughMemory(TCustomDVData& DVData, TStream& Stream, const TDVHTMLPage& Page,
                            TDVHTMLImages* Images)
{
    if (!DVData.GetDVStyle())
        return false;
    // The scope stays active for the whole write.
    const TJumpsWhileSavingScope Jumps(DVData);
    // Twice the document's text size is passed to WriteAllOrNothing as a size estimate.
    return WriteAllOrNothing(Stream, TextSizeOf(DVData) * 2, [&](TStream& Out) {
        std::unique_ptr<TDVHTMLImages> OwnImages;
        // Without a caller's image set, one is built from the page path, prefix and replace
        // option, and it lives only for this write.
        if (!Images) {
            OwnImages = std::make_unique<TDVHTMLImages>(Page.Path, Page.ImagesPrefix,
                                                        (Page.Options & HTMLOptionReplaceImages) != 0);
            Images = OwnImages.get();
        }
        TWriter(DVData, Out, Page, *Images).WritePage();
    });
}

} // namespace

std::string TDVHTMLWriteState::PictureLocation(TCustomDVData& DVData, int32_t ItemNo,
                                               const std::function<std::string()>& SaveDefault) const
{
    std::string Location;
    bool DoDefault = true;
    // The handler can set Location, whose backslashes become slashes. It can also clear DoDefault
    // so that no image is saved at all.
    DVData.DoHTMLSaveImage(&DVData, ItemNo, Path, BackColor, Location, DoDefault);
    if (!Location.empty())
        return BackslashesToSlashes(Location);
    return DoDefault ? SaveDefault() : std::string();
}

std::string TDVHTMLWriteState::ImageTag(const TDVRectItemInfo& Item, const std::string& Location,
                                        int32_t Width, int32_t Height) const
{
    std::string Tag = "<IMG";
    if (Item.VAlign == dvvaMiddle)
        Tag += " align=middle";
    // A hyperlinked picture gets border=0.
    Tag += Item.GetBoolPropertyForStyle(dvbsJump, DVStyle) ? " border=0 " : " ";
    // The size the document shows it at: browsers would show the picture's own size.
    Tag += "width=" + std::to_string(Width) + " height=" + std::to_string(Height) + " ";
    if (UseCSS && Item.VAlign == dvvaBaseline && Item.VShift != 0) {
        // VShift is a percentage of the height unless absolute. For example, VShift 50 and Height
        // 40 give 20px.
        const int32_t Shift = Item.VShiftAbs ? Item.VShift : Item.VShift * Height / 100;
        Tag += "style=\"vertical-align: " + std::to_string(Shift) + "px\" ";
    }
    return Tag + "src=\"" + HTMLAttributeText(Location) + "\">";
}

std::string HTMLText(std::string_view Text, bool TwoByte, bool NoEscape)
{
    if (TwoByte)
        return UnicodeToHTMLText(Text, true, NoEscape);
    if (NoEscape)
        return std::string(Text);
    // Empty text becomes "&nbsp;", so an empty item still writes content.
    if (Text.empty())
        return "&nbsp;";
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 8);
    // Runs of characters between entities are appended in one step from Plain.
    size_t Plain = 0; // start of the characters not yet copied
    for (size_t i = 0; i < Text.size(); ++i) {
        const char* Entity;
        switch (Text[i]) {
        case '&':
            Entity = "&amp;";
            break;
        case '<':
            Entity = "&lt;";
            break;
        case '>':
            Entity = "&gt;";
            break;
        case ' ':
            // Every blank but the last of a run keeps its width.
            if (i + 1 == Text.size() || Text[i + 1] != ' ')
                continue;
            Entity = "&nbsp;";
            break;
        default:
            continue;
        }
        Out.append(Text.data() + Plain, i - Plain);
        Out += Entity;
        Plain = i + 1;
    }
    Out.append(Text.data() + Plain, Text.size() - Plain);
    return Out;
}

bool WriteHTMLToStream(TCustomDVData& DVData, TStream& Stream, const TDVHTMLPage& Page, TDVHTMLImages* Images)
{
    // Returns false without a style sheet; otherwise it returns WriteAllOrNothing's result. The
    // CSS variant below behaves the same way.
    return WritePageThroughMemory<TPlainHTMLWriter>(DVData, Stream, Page, Images);
}

bool WriteHTMLToStreamCSS(TCustomDVData& DVData, TStream& Stream, const TDVHTMLPage& Page,
                          TDVHTMLImages* Images)
{
    return WritePageThroughMemory<TCSSHTMLWriter>(DVData, Stream, Page, Images);
}
