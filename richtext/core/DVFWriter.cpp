#include "richtext/core/DVFWriter.h"

#include <array>
#include <exception>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/RTFText.h"
#include "richtext/support/DVFFields.h"
#include "richtext/support/DVFObjects.h"

namespace {

constexpr TDVItemOptions DVFItemOptionBits = 0x0F;
constexpr TDVItemOptions LineFlags = dvioContinuesPara | dvioPageBreakBefore | dvioLineBreakBefore;

class TDVFWriter {
public:
    TDVFWriter(TCustomDVData& DVData, TStream& Out) : FData(DVData), FOut(Out) {}

    void WriteDocument()
    {
        DVFWriteLn(FOut, "-8 1 2");
        const int32_t Count = FData.ItemCount();
        for (int32_t ItemNo = 0; ItemNo < Count;) {
            const TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
            if (Item->Checkpoint)
                WriteCheckpoint(*Item->Checkpoint);
            if (Item->StyleNo >= 0) {
                const int32_t Last = LastOfTextGroup(ItemNo);
                WriteTextRecord(ItemNo, Last);
                ItemNo = Last + 1;
            } else {
                WriteNonTextRecord(ItemNo);
                ++ItemNo;
            }
        }
        if (FData.PendingCheckpoint)
            WriteCheckpoint(*FData.PendingCheckpoint);
    }

private:
    bool TagsArePChars() { return FData.GetOptions().Contains(dvoTagsArePChars); }

    void WriteCheckpoint(const TDVCPInfo& CP)
    {
        DVFWriteLn(FOut, "-2 1 0 0 0 " + DVFTagToString(TagsArePChars(), CP.ItemTag) + " " +
                             (CP.CPRaiseEvent ? "1" : "0"));
        DVFWriteLn(FOut, DVFSafeLineText(CP.CPName, false));
    }

    // Items after First join its record when none continues a line, they share style, paragraph,
    // options and tag, and carry no checkpoint of their own.
    int32_t LastOfTextGroup(int32_t First)
    {
        const TCustomDVItemInfo* Head = FData.GetItem(First);
        int32_t Last = First;
        if (Head->ContinuesPara())
            return Last;
        while (Last + 1 < FData.ItemCount()) {
            const TCustomDVItemInfo* Next = FData.GetItem(Last + 1);
            if (Next->StyleNo != Head->StyleNo || Next->ParaNo != Head->ParaNo || Next->Checkpoint ||
                (Next->ItemOptions & DVFItemOptionBits) != (Head->ItemOptions & DVFItemOptionBits) ||
                !TagsEqual(Next->ItemTag, Head->ItemTag, TagsArePChars()))
                break;
            ++Last;
        }
        return Last;
    }

    void WriteTextRecord(int32_t First, int32_t Last)
    {
        const TCustomDVItemInfo* Head = FData.GetItem(First);
        DVFWriteLn(FOut, DVFItemHeader(FData, *Head, Last - First + 1, Head->ContinuesPara(), 0));
        const bool TwoByte = (Head->ItemOptions & dvioUnicode) != 0;
        for (int32_t ItemNo = First; ItemNo <= Last; ++ItemNo) {
            // Nearly every text is safe as it stands and is written without a copy.
            const std::string& Text = FData.GetItemText(ItemNo);
            if (HasLineEnd(Text, TwoByte))
                DVFWriteTextLine(FOut, DVFSafeLineText(Text, TwoByte), TwoByte);
            else
                DVFWriteTextLine(FOut, Text, TwoByte);
        }
    }

    void WriteNonTextRecord(int32_t ItemNo)
    {
        TCustomDVItemInfo* Item = FData.GetItem(ItemNo);
        if (auto* Break = dynamic_cast<TDVBreakItemInfo*>(Item))
            WriteBreak(*Break);
        else if (auto* Picture = dynamic_cast<TDVGraphicItemInfo*>(Item))
            WritePicture(ItemNo, *Picture);
        else
            Item->SaveDVF(FOut, &FData, Item->ContinuesPara(), FData.GetItemText(ItemNo), Item->ParaNo,
                          ItemNo);
    }

    void WriteBreak(const TDVBreakItemInfo& Break)
    {
        DVFWriteLn(FOut, DVFItemHeader(FData, Break, 0, false, 0) + " " +
                             std::to_string(static_cast<int32_t>(Break.BreakColor)) + " " +
                             std::to_string(Break.BreakStyle) + " " + std::to_string(Break.LineWidth));
    }

    void WritePicture(int32_t ItemNo, TDVGraphicItemInfo& Picture)
    {
        const TDVFOptions Options = FData.GetDVFOptions();
        const bool WithBody = Options.Contains(dvfoSavePicturesBody) && Picture.Graphic;
        const int32_t BodyFormat = !WithBody ? 1 : Options.Contains(dvfoSaveBinary) ? 2 : 0;
        const std::vector<std::string> ExtraLines = PictureExtraLines(Picture);
        const int32_t LineCount = static_cast<int32_t>(ExtraLines.size()) + (WithBody ? 3 : 1);
        DVFWriteLn(FOut, DVFItemHeader(FData, Picture, LineCount, Picture.ContinuesPara(), BodyFormat) + " " +
                             std::to_string(static_cast<int32_t>(Picture.VAlign)));
        DVFWriteLn(FOut, DVFSafeLineText(FData.GetItemText(ItemNo), false));
        if (WithBody)
            DVFWriteLn(FOut, Picture.Graphic->ClassName());
        for (const std::string& Line : ExtraLines)
            DVFWriteLn(FOut, Line);
        if (!WithBody)
            return;
        if (BodyFormat == 2)
            WriteGraphicBinary(FOut, *Picture.Graphic);
        else
            DVFWriteLn(FOut, GraphicToHex(*Picture.Graphic));
    }

    // "key=value" for the properties set: shifts and sizes that are not 0, and for a transparent
    // bitmap its mode, with the colour when the mode is fixed.
    static std::vector<std::string> PictureExtraLines(const TDVGraphicItemInfo& Picture)
    {
        static constexpr std::array Keys = {dvepVShift,           dvepVShiftAbs,      dvepImageWidth,
                                            dvepImageHeight,      dvepTransparent,    dvepTransparentMode,
                                            dvepTransparentColor, dvepMinHeightOnPage};
        int32_t Transparent = 0;
        int32_t Mode = 0;
        Picture.GetExtraIntProperty(dvepTransparent, Transparent);
        Picture.GetExtraIntProperty(dvepTransparentMode, Mode);
        std::vector<std::string> Lines;
        for (TDVExtraItemProperty Key : Keys) {
            int32_t Value = 0;
            if (!Picture.GetExtraIntProperty(Key, Value))
                continue;
            const bool Wanted = Key == dvepTransparent || Key == dvepTransparentMode ? Transparent != 0
                                : Key == dvepTransparentColor ? Transparent != 0 && Mode == tmFixed
                                                              : Value != 0;
            if (Wanted)
                Lines.push_back(std::string(GetExtraIntPropertyName(Key)) + "=" + std::to_string(Value));
        }
        return Lines;
    }

    TCustomDVData& FData;
    TStream& FOut;
};

} // namespace

std::string DVFItemHeader(TCustomDVData& DVData, const TCustomDVItemInfo& Item, int32_t LineCount,
                          bool ContinuesPara, int32_t BodyFormat)
{
    const TDVStyle* Style = DVData.GetDVStyle();
    const bool UseNames = DVData.GetDVFOptions().Contains(dvfoUseStyleNames);
    TDVItemOptions Options = Item.ItemOptions & DVFItemOptionBits;
    if (ContinuesPara)
        Options = (Options & ~LineFlags) | dvioContinuesPara;
    const std::string StyleNo = Item.StyleNo >= 0 ? DVFTextStyleToString(Style, UseNames, Item.StyleNo)
                                                  : std::to_string(Item.StyleNo);
    return StyleNo + " " + std::to_string(LineCount) + " " +
           DVFItemParaNoToString(Item.ParaNo, Style, UseNames, ContinuesPara) + " " +
           std::to_string(Options) + " " + std::to_string(BodyFormat) + " " +
           DVFTagToString(DVData.GetOptions().Contains(dvoTagsArePChars), Item.ItemTag);
}

bool HasLineEnd(std::string_view Text, bool TwoByte)
{
    if (!TwoByte)
        return Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    for (size_t I = 0; I + 1 < Text.size(); I += 2) {
        const uint16_t Ch = static_cast<uint8_t>(Text[I]) | static_cast<uint8_t>(Text[I + 1]) << 8;
        if (Ch == 0x2029 || Ch == 0)
            return true;
    }
    return false;
}

std::string DVFSafeLineText(const std::string& Text, bool TwoByte)
{
    std::string Result = Text;
    if (!TwoByte) {
        for (char& Ch : Result)
            if (Ch == '\r' || Ch == '\n' || Ch == '\0')
                Ch = ' ';
        return Result;
    }
    for (size_t I = 0; I + 1 < Result.size(); I += 2) {
        const uint16_t Ch = static_cast<uint8_t>(Result[I]) | static_cast<uint8_t>(Result[I + 1]) << 8;
        if (Ch == 0x2029 || Ch == 0) {
            Result[I] = ' ';
            Result[I + 1] = '\0';
        }
    }
    return Result;
}

bool SaveDVFToStream(TCustomDVData& DVData, TStream& Stream)
{
    if (DVData.ItemCount() == 0 && !DVData.PendingCheckpoint)
        return true;
    return WriteAllOrNothing(Stream, TextSizeOf(DVData) * 2,
                             [&](TStream& Records) { TDVFWriter(DVData, Records).WriteDocument(); });
}
