/*
 * Writes a document, or its selection, as DVF records into a stream. SaveDVFToStream makes the
 * records through a TDVFRecordBuffer inside WriteAllOrNothing. TDVFWriter walks the document: a
 * first line, then the background, style collection and layout records that the options and
 * settings ask for, then the items of the range. Each record is a header line of blank-separated
 * numbers followed by its data lines. Bodies are binary under dvfoSaveBinary and inside any open
 * TDVFEmbeddedWriteScope; the scope's thread-local depth also leaves background, style and layout
 * records out of embedded writes. SaveDVFBlock frames a write with its byte count.
 */
#include "richtext/core/DVFWriter.h"

#include <algorithm>
#include <array>
#include <exception>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ImageList.h"
#include "platform/object/Writer.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVBackground.h"
#include "richtext/core/DVFRecordBuffer.h"
#include "richtext/core/DVLayoutInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/DVFFields.h"
#include "richtext/support/DVFObjects.h"

namespace {

// How many embedded writes (table cells' contents) are open on this thread, one inside the other.
thread_local int32_t EmbeddedWriteDepth = 0;

// Only the low four option bits go into a header, and text items are grouped only when these bits
// match.
constexpr TDVItemOptions DVFItemOptionBits = 0x0F;
// Cleared from a record that is forced to continue its paragraph, so that record carries no page
// or line break before it.
constexpr TDVItemOptions LineFlags = dvioContinuesPara | dvioPageBreakBefore | dvioLineBreakBefore;

// The kinds of style collection records.
constexpr int32_t dvfkTextStyles = 1;
// Under dvfoSaveParaStyles this kind and the list kind are written as two separate records.
constexpr int32_t dvfkParaStyles = 2;
constexpr int32_t dvfkListStyles = 4;

// The characters From..To-1 (1-based) of a text.
std::string_view DVFCharRange(std::string_view Text, int32_t From, int32_t To, bool TwoByte)
{
    // From and To count characters, so each is scaled by the unit size; both are clamped to the
    // text, and a value below 1 counts as 1. For "abcdef" with From 2 and To 5 this gives bytes
    // 1..3, "bcd"; in two-byte text the same numbers give bytes 2..7. A To at or before From gives
    // an empty view.
    const size_t Unit = TwoByte ? 2 : 1;
    const size_t Begin = std::min(Text.size(), static_cast<size_t>(std::max(From, 1) - 1) * Unit);
    const size_t End = std::min(Text.size(), static_cast<size_t>(std::max(To, 1) - 1) * Unit);
    return End > Begin ? Text.substr(Begin, End - Begin) : std::string_view();
}

// What the item headers of a document depend on, asked of it once.
struct TDVFHeaderForm {
    // Built once per writer and once per DVFItemHeader call, so every header reads the style and
    // the two options the same way.
    explicit TDVFHeaderForm(TCustomDVData& DVData)
        : Style(DVData.GetDVStyle()), UseStyleNames(DVData.GetDVFOptions().Contains(dvfoUseStyleNames)),
          TagsArePChars(DVData.GetOptions().Contains(dvoTagsArePChars))
    {
    }

    const TDVStyle* Style;
    bool UseStyleNames;
    bool TagsArePChars;
};

void AddTag(TDVFRecordBuffer& Out, bool TagsArePChars, const TDVTag& Tag)
{
    // A tag is written as a number unless tags are strings; a nil or empty string tag is written
    // as 0, so the field is never empty.
    if (!TagsArePChars)
        Out.AddNumber(Tag.Value);
    else if (Tag.IsNil() || Tag.Text->empty())
        Out.Add('0');
    else
        Out.Add(DVFTagToString(true, Tag));
}

void AddItemHeader(TDVFRecordBuffer& Out, const TDVFHeaderForm& Form, const TCustomDVItemInfo& Item,
                   int32_t LineCount, bool ContinuesPara, int32_t BodyFormat)
{
    // Fields, separated by blanks: style, line count, paragraph, options, body format, tag.
    // Without style names, style 3 over two lines in paragraph 0, with options 0, format 0 and tag
    // 0, gives "3 2 0 0 0 0".
    TDVItemOptions Options = Item.ItemOptions & DVFItemOptionBits;
    if (ContinuesPara)
        Options = (Options & ~LineFlags) | dvioContinuesPara;
    // Only text styles (StyleNo 0 or above) are written by name; the negative numbers of other
    // item kinds stay numbers.
    if (Item.StyleNo >= 0 && Form.UseStyleNames)
        Out.Add(DVFTextStyleToString(Form.Style, true, Item.StyleNo));
    else
        Out.AddNumber(Item.StyleNo);
    Out.AddFields({LineCount});
    Out.Add(' ');
    // A record that continues a paragraph has no paragraph of its own, and its paragraph field is
    // written as -1.
    if (ContinuesPara)
        Out.Add("-1");
    else if (Form.UseStyleNames)
        Out.Add(DVFParaNoToString(Form.Style, true, Item.ParaNo));
    else
        Out.AddNumber(Item.ParaNo);
    Out.AddFields({Options, BodyFormat});
    Out.Add(' ');
    AddTag(Out, Form.TagsArePChars, Item.ItemTag());
}

// Writes the records of one document into a shared buffer. A selection inside an active
// sub-document is written by a second writer on the same buffer and settings.
class TDVFWriter {
public:
    // DVData's items are written from the document that holds them now (a table cell edited in
    // place keeps them in its editor's); whether style records come first is DVData's own answer.
    TDVFWriter(TCustomDVData& DVData, TDVFRecordBuffer& Out, const TDVFSaveSettings& Settings)
        : FData(*DVData.GetEditedData()), FOut(Out), FSettings(Settings), FForm(FData),
          FOptions(FData.GetDVFOptions()), FEmbedded(EmbeddedWriteDepth > 0),
          FRoot(DVData.GetRootData() == &DVData)
    {
    }

    void WriteDocument()
    {
        // Every write starts with this line, including the nested write below.
        FOut.Add("-8 1 2");
        FOut.EndLine();
        // Background and layout are written only for a whole top-level document: a selection or an
        // embedded write leaves them out.
        const bool Whole = !FSettings.SelectionOnly && !FEmbedded;
        if (Whole && FOptions.Contains(dvfoSaveBack) && FSettings.Background)
            WriteBackground(*FSettings.Background);
        // Style records are written for the root document even when only its selection is written,
        // but never inside an embedded write.
        if (FRoot && !FEmbedded)
            WriteStyleRecords();
        if (Whole && FRoot && FOptions.Contains(dvfoSaveLayout) && FSettings.Layout)
            WriteLayout(*FSettings.Layout);
        // When the active sub-document holds the selection, its selection is written after the
        // records already made here, in place of this document's items.
        if (FSettings.SelectionOnly) {
            if (TCustomDVData* Sub = FData.GetActiveSubData()) {
                TDVFWriter(*Sub, FOut, FSettings).WriteDocument();
                return;
            }
        }
        WriteRange();
    }

private:
    bool IsText(int32_t ItemNo) const { return FData.GetItemStyle(ItemNo) >= 0; }
    // Format 2 is a 4-byte little-endian count followed by the raw bytes; format 0 is one line of
    // hex. DVFBodiesBinary exports the same rule.
    int32_t BodyFormat() const { return FEmbedded || FOptions.Contains(dvfoSaveBinary) ? 2 : 0; }

    void WriteLine(std::string_view Line)
    {
        FOut.Add(Line);
        FOut.EndLine();
    }

    void WriteHeader(const TCustomDVItemInfo& Item, int32_t LineCount, bool ContinuesPara, int32_t Format)
    {
        AddItemHeader(FOut, FForm, Item, LineCount, ContinuesPara, Format);
    }

    void WriteBody(std::string_view Bytes, int32_t Format)
    {
        if (Format == 2) {
            const auto Size = static_cast<uint32_t>(Bytes.size());
            // A size of 300 (0x12C) gives the bytes 2C 01 00 00.
            const char Count[4] = {static_cast<char>(Size), static_cast<char>(Size >> 8),
                                   static_cast<char>(Size >> 16), static_cast<char>(Size >> 24)};
            FOut.Add(std::string_view(Count, 4));
            FOut.Add(Bytes);
        } else {
            FOut.AddHex(Bytes);
            FOut.EndLine();
        }
    }

    // ----- Records before the items -----

    void WriteBackground(const TDVBackground& Background)
    {
        // A background whose style is bsNoBitmap writes no picture, even when it has one.
        const bool WithImage = Background.HasImage() && Background.Style() != bsNoBitmap;
        const int32_t Format = WithImage ? BodyFormat() : 0;
        // The second number matches the data lines that follow: the class name and the body with a
        // picture, none without one, and then the format field is 0.
        FOut.Add(WithImage ? "-7 2 0 0" : "-7 0 -1 0");
        // The colour comes from the settings, not from the background.
        FOut.AddFields(
            {Format, 0, static_cast<int32_t>(Background.Style()), static_cast<int32_t>(FSettings.Color)});
        FOut.EndLine();
        if (!WithImage)
            return;
        WriteLine(Background.Image()->ClassName());
        TMemoryStream Bytes;
        Background.Image()->SaveToStream(Bytes);
        WriteBody(Bytes.Bytes(), Format);
    }

    void WriteStyleRecords()
    {
        TDVStyle* Style = FData.GetDVStyle();
        // A document without a style writes no style records.
        if (!Style)
            return;
        if (FOptions.Contains(dvfoSaveTextStyles))
            WriteCollectionRecord(*Style, dvfkTextStyles, Style->TextStyles());
        // Paragraph styles bring the list styles along; text styles are written only under their
        // own option.
        if (FOptions.Contains(dvfoSaveParaStyles)) {
            WriteCollectionRecord(*Style, dvfkParaStyles, Style->ParaStyles());
            WriteCollectionRecord(*Style, dvfkListStyles, Style->ListStyles());
        }
    }

    void WriteCollectionRecord(const TDVStyle& Style, int32_t Kind, TCollection* Collection)
    {
        // The collection is serialised into memory first, because a body is written from its
        // complete bytes and a binary body needs its size up front.
        TMemoryStream Bytes;
        WriteCollection(Bytes, Collection);
        WriteStyleSheetRecord(Kind, Style.Name(), Bytes.Bytes());
    }

    void WriteStyleSheetRecord(int32_t Kind, std::string_view Name, std::string_view Body)
    {
        const int32_t Format = BodyFormat();
        // Fields: body format, 0 and the collection kind. The two data lines are the style's name
        // and the body.
        FOut.Add("-9 2 0 0");
        FOut.AddFields({Format, 0, Kind});
        FOut.EndLine();
        WriteLine(Name);
        WriteBody(Body, Format);
    }

    // A 32-bit 0, the size of what follows, the six numbers and the byte; its name line is empty.
    void WriteLayout(const TDVLayoutInfo& Layout)
    {
        TMemoryStream Bytes;
        // The six values are written as unsigned 32-bit numbers, so a negative value keeps its bit
        // pattern.
        Bytes.WriteUInt32(0);
        Bytes.WriteUInt32(LayoutBodySize);
        for (int32_t Value : Layout.Values)
            Bytes.WriteUInt32(static_cast<uint32_t>(Value));
        Bytes.WriteBuffer(&Layout.Flags, 1);
        WriteStyleSheetRecord(dvfkLayout, {}, Bytes.Bytes());
    }

    void WriteCheckpoint(const TDVCPInfo& CP)
    {
        // A checkpoint record comes before the item it belongs to; its one data line is the name,
        // written as single-byte text, so a line end in the name becomes a blank.
        FOut.Add("-2 1 0 0 0 ");
        AddTag(FOut, FForm.TagsArePChars, CP.ItemTag);
        FOut.Add(CP.CPRaiseEvent ? " 1" : " 0");
        FOut.EndLine();
        WriteTextLine(CP.CPName, false);
    }

    // ----- The items of the range -----

    void WriteRange()
    {
        // These starting values make an empty range if GetSelectionRange sets nothing.
        int32_t StartNo = 0, StartOffs = 0, EndNo = -1, EndOffs = 0;
        FData.GetSelectionRange(FSettings.SelectionOnly, StartNo, StartOffs, EndNo, EndOffs);
        // Nothing is selected, or there are no items.
        if (StartNo < 0 || EndNo < StartNo) {
            // A document of nothing but a pending checkpoint keeps it; the reader makes it pending again.
            if (!FSettings.SelectionOnly && FData.ItemCount() == 0 && FData.PendingCheckpoint)
                WriteCheckpoint(*FData.PendingCheckpoint);
            return;
        }
        // A selection that starts inside a list paragraph takes the paragraph's marker along.
        bool ContinueFirst = FSettings.SelectionOnly && WriteMarkerBefore(StartNo);
        // The last item is whole when the end offset reaches past it: for text, at or after its
        // after-offset; for any other item, at 1 or more. A text "abcde" with before-offset 1 and
        // after-offset 6 is whole for EndOffs 6 and cut for EndOffs 4.
        const bool LastWhole = IsText(EndNo) ? EndOffs >= FData.GetOffsAfterItem(EndNo) : EndOffs >= 1;
        // A range within one text item is written as a single part, cut at both ends.
        if (StartNo == EndNo && IsText(StartNo)) {
            WriteTextPart(StartNo, StartOffs, EndOffs, ContinueFirst);
        } else {
            int32_t First = StartNo;
            // A first item that is cut inside is handled apart. A text item is written from
            // StartOffs to its end; a non-text item whose start offset is 1 or more lies before
            // the start and is skipped.
            if (IsText(StartNo) ? StartOffs > FData.GetOffsBeforeItem(StartNo) : StartOffs >= 1) {
                if (IsText(StartNo))
                    WriteTextPart(StartNo, StartOffs, FData.GetOffsAfterItem(StartNo), ContinueFirst);
                // Only the first record written may be forced to continue the marker's paragraph.
                ContinueFirst = false;
                ++First;
            }
            // A cut last item stays out of the whole items and is written as a part below.
            const int32_t Last = LastWhole ? EndNo : EndNo - 1;
            WriteWholeItems(First, Last, ContinueFirst);
            // A cut last item is written only if it is text and was not skipped as the first item.
            // Its part continues the marker's paragraph only when it is the first record written.
            if (!LastWhole && EndNo >= First && IsText(EndNo))
                WriteTextPart(EndNo, FData.GetOffsBeforeItem(EndNo), EndOffs,
                              ContinueFirst && First == EndNo);
        }
        // A pending checkpoint is written last, and only when the range takes in the whole last
        // item.
        if (FData.PendingCheckpoint && EndNo == FData.ItemCount() - 1 && LastWhole)
            WriteCheckpoint(*FData.PendingCheckpoint);
    }

    // The marker that starts the paragraph of ItemNo when it lies before ItemNo.
    bool WriteMarkerBefore(int32_t ItemNo)
    {
        int32_t Start = ItemNo;
        // Walks back over items that continue a paragraph; item 0 always counts as the start of a
        // paragraph.
        while (Start > 0 && FData.GetItem(Start)->ContinuesPara())
            --Start;
        // No marker is written when ItemNo itself starts the paragraph or when the paragraph does
        // not start with a list marker.
        if (Start == ItemNo || FData.GetItemStyle(Start) != dvsListMarker)
            return false;
        WriteNonTextRecord(Start, false);
        return true;
    }

    // Characters From..To-1 of a text item as a one-line record. It starts a paragraph only when it
    // begins at the item's start and the item does; an empty part that would continue a line is left
    // out.
    void WriteTextPart(int32_t ItemNo, int32_t From, int32_t To, bool ForceContinue)
    {
        const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        // A From at or before the item's first offset also counts as the start.
        const bool AtStart = From <= FData.GetOffsBeforeItem(ItemNo);
        const bool Continues = ForceContinue || !AtStart || Item->ContinuesPara();
        const bool TwoByte = (Item->ItemOptions & dvioUnicode) != 0;
        const std::string_view Part(DVFCharRange(FData.GetItemText(ItemNo), From, To, TwoByte));
        // An empty part that starts a paragraph is still written, so the paragraph is kept.
        if (Part.empty() && Continues)
            return;
        // A checkpoint belongs to the item's start, so a part that begins later leaves it out.
        if (AtStart && Item->Checkpoint())
            WriteCheckpoint(*Item->Checkpoint());
        WriteHeader(*Item, 1, Continues, 0);
        FOut.EndLine();
        WriteTextLine(Part, TwoByte);
    }

    // A text as one data line; a line end inside it becomes a blank. Nearly every text is safe as it
    // stands and is written without a copy.
    void WriteTextLine(std::string_view Text, bool TwoByte)
    {
        if (HasLineEnd(Text, TwoByte))
            FOut.Add(DVFSafeLineText(std::string(Text), TwoByte));
        else
            FOut.Add(Text);
        // Two-byte text ends its line with U+2029, in the same two-byte encoding as the text.
        FOut.EndTextLine(TwoByte);
    }

    void WriteWholeItems(int32_t First, int32_t Last, bool ContinueFirst)
    {
        for (int32_t ItemNo = First; ItemNo <= Last;) {
            const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
            // The forced first item is written alone, so the forced -1 paragraph applies only to
            // it.
            const bool ForceContinue = ContinueFirst && ItemNo == First;
            // The checkpoint of a group's first item precedes the record; LastOfTextGroup keeps
            // items that have checkpoints out of a group.
            if (Item->Checkpoint())
                WriteCheckpoint(*Item->Checkpoint());
            if (Item->StyleNo >= 0) {
                // Text items are grouped up to Last; every other item gets a record of its own.
                const int32_t GroupLast = ForceContinue ? ItemNo : LastOfTextGroup(ItemNo, Last);
                WriteTextRecord(ItemNo, GroupLast, ForceContinue);
                ItemNo = GroupLast + 1;
            } else {
                WriteNonTextRecord(ItemNo, ForceContinue);
                ++ItemNo;
            }
        }
    }

    // Items after First join its record when none continues a line, they share style, paragraph,
    // options and tag, and carry no checkpoint of their own.
    int32_t LastOfTextGroup(int32_t First, int32_t Limit)
    {
        const TCustomDVItemInfo* Head = FData.GetItem(First);
        int32_t Last = First;
        // An item that continues a paragraph is never grouped.
        if (Head->ContinuesPara())
            return Last;
        while (Last + 1 <= Limit) {
            const TCustomDVItemInfo* Next = FData.GetItem(Last + 1);
            if (Next->StyleNo != Head->StyleNo || Next->ParaNo != Head->ParaNo || Next->Checkpoint() ||
                (Next->ItemOptions & DVFItemOptionBits) != (Head->ItemOptions & DVFItemOptionBits) ||
                !TagsEqual(Next->ItemTag(), Head->ItemTag(), FForm.TagsArePChars))
                break;
            ++Last;
        }
        return Last;
    }

    void WriteTextRecord(int32_t First, int32_t Last, bool ForceContinue)
    {
        const TCustomDVItemInfo* Head = FData.GetItem(First);
        // The line count is the size of the group: items 4..6 give 3 data lines, one for each
        // item's text.
        WriteHeader(*Head, Last - First + 1, ForceContinue || Head->ContinuesPara(), 0);
        FOut.EndLine();
        // The head's two-byte flag decides how every line of the group ends.
        const bool TwoByte = (Head->ItemOptions & dvioUnicode) != 0;
        for (int32_t ItemNo = First; ItemNo <= Last; ++ItemNo)
            WriteTextLine(FData.GetItemText(ItemNo), TwoByte);
    }

    void WriteNonTextRecord(int32_t ItemNo, bool ForceContinue)
    {
        TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        const bool Continues = ForceContinue || Item->ContinuesPara();
        // The kinds are tried in this order, and a hotspot is recognised inside WriteBullet. Any
        // other kind writes its own record through Stream(), which first passes on the buffered
        // bytes; it gets a copy of its text.
        if (auto* Break = dynamic_cast<TDVBreakItemInfo*>(Item))
            WriteBreak(*Break);
        else if (auto* Picture = dynamic_cast<TDVGraphicItemInfo*>(Item))
            WritePicture(ItemNo, *Picture, Continues);
        else if (auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Item))
            WriteMarker(*Marker, Continues);
        else if (auto* Bullet = dynamic_cast<TDVBulletItemInfo*>(Item))
            WriteBullet(ItemNo, *Bullet, Continues);
        else if (auto* Control = dynamic_cast<TDVControlItemInfo*>(Item))
            WriteControl(ItemNo, *Control, Continues);
        else
            Item->SaveDVF(FOut.Stream(), &FData, Continues, std::string(FData.GetItemText(ItemNo)),
                          Item->ParaNo, ItemNo);
    }

    void WriteMarker(const TDVMarkerItemInfo& Marker, bool Continues)
    {
        // A marker has no data lines; its four fields follow the header on the same line.
        WriteHeader(Marker, 0, Continues, 0);
        FOut.AddFields({Marker.ListNo, Marker.Level, Marker.StartFrom, Marker.Reset ? 1 : 0});
        FOut.EndLine();
    }

    // A bullet's header carries its image list's tag and image index, a hotspot's also the hot index.
    void WriteBullet(int32_t ItemNo, const TDVBulletItemInfo& Bullet, bool Continues)
    {
        const std::vector<std::string> Lines = ExtraLines(Bullet);
        WriteHeader(Bullet, 1 + static_cast<int32_t>(Lines.size()), Continues, 0);
        // Without an image list the tag field is 0.
        FOut.AddFields({Bullet.ImageList ? Bullet.ImageList->Tag() : 0, Bullet.ImageIndex});
        if (auto* Hotspot = dynamic_cast<const TDVHotspotItemInfo*>(&Bullet))
            FOut.AddFields({Hotspot->HotImageIndex});
        FOut.EndLine();
        // The data lines are the item's text and then the extra property lines, which matches the
        // header's line count.
        WriteTextLine(FData.GetItemText(ItemNo), false);
        for (const std::string& Line : Lines)
            WriteLine(Line);
    }

    void WriteControl(int32_t ItemNo, TDVControlItemInfo& Control, bool Continues)
    {
        // A body is written only under dvfoSaveControlsBody and only for a control that exists.
        // Without a body the format field is 1 and the text is the only data line.
        const bool WithBody = FOptions.Contains(dvfoSaveControlsBody) && Control.Control;
        const int32_t Format = !WithBody ? 1 : BodyFormat();
        const std::vector<std::string> Lines = ExtraLines(Control);
        // A body adds three lines to the extra ones: text, class name and body. Two extras with a
        // body give 5.
        const int32_t LineCount = static_cast<int32_t>(Lines.size()) + (WithBody ? 3 : 1);
        WriteHeader(Control, LineCount, Continues, Format);
        FOut.AddFields({static_cast<int32_t>(Control.VAlign)});
        FOut.EndLine();
        WriteTextLine(FData.GetItemText(ItemNo), false);
        if (WithBody)
            WriteLine(Control.Control->ClassName());
        for (const std::string& Line : Lines)
            WriteLine(Line);
        if (!WithBody)
            return;
        // The document is told before and after the body is written, whichever format the body
        // uses.
        FData.ControlAction(dvcaBeforeDVFSave, ItemNo, &Control);
        // A binary body goes straight to the stream after the buffered bytes; a hex body is one
        // line.
        if (Format == 2)
            DVFWriteComponentBinary(FOut.Stream(), Control.Control.get());
        else
            WriteLine(DVFComponentToHex(Control.Control.get()));
        FData.ControlAction(dvcaAfterDVFSave, ItemNo, &Control);
    }

    void WriteBreak(const TDVBreakItemInfo& Break)
    {
        // A break never continues a paragraph and has no data lines; colour, style and width
        // follow the header.
        WriteHeader(Break, 0, false, 0);
        FOut.AddFields({static_cast<int32_t>(Break.BreakColor), Break.BreakStyle, Break.LineWidth});
        FOut.EndLine();
    }

    void WritePicture(int32_t ItemNo, TDVGraphicItemInfo& Picture, bool Continues)
    {
        // The same rule as for controls: with no body or no graphic, the format field is 1 and
        // only the text line follows.
        const bool WithBody = FOptions.Contains(dvfoSavePicturesBody) && Picture.Graphic;
        const int32_t Format = !WithBody ? 1 : BodyFormat();
        const std::vector<std::string> Lines = ExtraLines(Picture);
        const int32_t LineCount = static_cast<int32_t>(Lines.size()) + (WithBody ? 3 : 1);
        WriteHeader(Picture, LineCount, Continues, Format);
        FOut.AddFields({static_cast<int32_t>(Picture.VAlign)});
        FOut.EndLine();
        WriteTextLine(FData.GetItemText(ItemNo), false);
        if (WithBody)
            WriteLine(StoredGraphicClass(*Picture.Graphic));
        for (const std::string& Line : Lines)
            WriteLine(Line);
        if (!WithBody)
            return;
        // A binary body is written straight to the stream; a hex body is first saved into memory
        // and then converted.
        if (Format == 2) {
            WriteGraphicBinary(FOut.Stream(), *Picture.Graphic);
            return;
        }
        TMemoryStream Bytes;
        Picture.Graphic->SaveToStream(Bytes);
        WriteBody(Bytes.Bytes(), Format);
    }

    // "key=value" for the properties the item has and that are set: shifts and sizes that are not 0,
    // and for a transparent bitmap its mode, with the colour when the mode is fixed.
    static std::vector<std::string> ExtraLines(const TCustomDVItemInfo& Picture)
    {
        static constexpr std::array Keys = {dvepVShift,          dvepVShiftAbs,       dvepImageWidth,
                                            dvepImageHeight,     dvepMinHeightOnPage, dvepTransparent,
                                            dvepTransparentMode, dvepTransparentColor};
        // Transparency and its mode are read first, because whether the mode and colour lines are
        // written depends on them and not on the order of Keys.
        int32_t Transparent = 0;
        int32_t Mode = 0;
        Picture.GetExtraIntProperty(dvepTransparent, Transparent);
        Picture.GetExtraIntProperty(dvepTransparentMode, Mode);
        std::vector<std::string> Lines;
        for (TDVExtraItemProperty Key : Keys) {
            int32_t Value = 0;
            // A property the item does not have gives no line.
            if (!Picture.GetExtraIntProperty(Key, Value))
                continue;
            // For a transparent bitmap with mode tmFixed and colour 0, the colour line is still
            // written, while a VShift of 0 is not.
            const bool Wanted = Key == dvepTransparent || Key == dvepTransparentMode ? Transparent != 0
                                : Key == dvepTransparentColor ? Transparent != 0 && Mode == tmFixed
                                                              : Value != 0;
            if (Wanted)
                Lines.push_back(std::string(GetExtraIntPropertyName(Key)) + "=" + std::to_string(Value));
        }
        return Lines;
    }

    TCustomDVData& FData;
    TDVFRecordBuffer& FOut;
    const TDVFSaveSettings& FSettings;
    // Taken from the edited document once, when the writer is made.
    const TDVFHeaderForm FForm;
    const TDVFOptions FOptions;
    // Captured when the writer is made, so scopes opened later do not change it.
    const bool FEmbedded;
    const bool FRoot;
};

} // namespace

TDVFEmbeddedWriteScope::TDVFEmbeddedWriteScope()
{
    // Scopes nest: each open scope adds one level on this thread, and while any scope is open
    // every write on the thread is embedded.
    ++EmbeddedWriteDepth;
}

TDVFEmbeddedWriteScope::~TDVFEmbeddedWriteScope()
{
    // The depth is per thread, so a scope must close on the thread that opened it.
    --EmbeddedWriteDepth;
}

bool DVFBodiesBinary(TCustomDVData& DVData)
{
    // The same choice as the writer's BodyFormat, for item kinds that write their own records.
    return EmbeddedWriteDepth > 0 || DVData.GetDVFOptions().Contains(dvfoSaveBinary);
}

std::string DVFItemHeader(TCustomDVData& DVData, const TCustomDVItemInfo& Item, int32_t LineCount,
                          bool ContinuesPara, int32_t BodyFormat)
{
    // Builds one header in memory for an item kind that writes its own record. The explicit Flush
    // is needed because the buffer passes nothing on when it is destroyed.
    TMemoryStream Header;
    TDVFRecordBuffer Out(Header, 256);
    AddItemHeader(Out, TDVFHeaderForm(DVData), Item, LineCount, ContinuesPara, BodyFormat);
    Out.Flush();
    return Header.Bytes();
}

bool SaveDVFToStream(TCustomDVData& DVData, TStream& Stream, const TDVFSaveSettings& Settings)
{
    // Style records write colours and charsets by name ("clBlue"), whatever the process did before.
    RegisterGraphicsObjects();
    // The items are those of the document being edited now, the same ones the writer uses.
    TCustomDVData& Items = *DVData.GetEditedData();
    // An empty document without a pending checkpoint writes nothing at all, not even the first
    // line, and succeeds.
    if (Items.ItemCount() == 0 && !Items.PendingCheckpoint)
        return true;
    // Records are made into the stream that WriteAllOrNothing passes, which is given twice the
    // items' text size. Out.Flush passes on the last bytes, which the buffer's destructor would
    // drop.
    return WriteAllOrNothing(Stream, TextSizeOf(Items) * 2, [&](TStream& Records) {
        TDVFRecordBuffer Out(Records);
        TDVFWriter(DVData, Out, Settings).WriteDocument();
        Out.Flush();
    });
}

bool SaveDVFBlock(TCustomDVData& DVData, TStream& Stream)
{
    return SaveDVFBlockWith(DVData, Stream, {});
}

bool SaveDVFBlockWith(TCustomDVData& DVData, TStream& Stream, const TDVFSaveSettings& Settings)
{
    // The block is made in memory first, so its size is known before the count is written; a
    // failed write leaves Stream untouched.
    TMemoryStream Block;
    if (!SaveDVFToStream(DVData, Block, Settings))
        return false;
    // The count uses the same little-endian layout as a binary body. An empty document gives a
    // count of 0 and no bytes.
    const auto Size = static_cast<uint32_t>(Block.Size());
    const char Count[4] = {static_cast<char>(Size), static_cast<char>(Size >> 8),
                           static_cast<char>(Size >> 16), static_cast<char>(Size >> 24)};
    Stream.WriteBuffer(Count, 4);
    Stream.WriteBuffer(Block.Bytes().data(), static_cast<int32_t>(Block.Bytes().size()));
    return true;
}
