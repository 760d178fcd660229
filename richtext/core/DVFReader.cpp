#include "richtext/core/DVFReader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/UndecodedPicture.h"
#include "platform/object/Reader.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVBackground.h"
#include "richtext/core/DVFLineEnds.h"
#include "richtext/core/DVLayoutInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ItemRegistry.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/support/DVFFields.h"
#include "richtext/support/DVFObjects.h"
#include "richtext/support/DVGraphics.h"
#include "richtext/support/DocViewError.h"
#include "richtext/support/HexCodec.h"
#include "richtext/support/UnicodeText.h"

namespace {

// A record that cannot be read; it ends the read with false.
struct EDVFRecordError {};

[[noreturn]] void RecordError()
{
    throw EDVFRecordError{};
}

// The data of one read and the lines in it. Every count taken from the data is checked against
// what remains.
class TDVFLineSource {
public:
    explicit TDVFLineSource(std::string_view Data) : FData(Data) {}

    bool AtEnd() const { return FPos >= FData.size(); }
    size_t Remaining() const { return FData.size() - FPos; }

    // An 8-bit line, ended by CR LF, a lone CR or LF, a zero byte or the end of the data.
    std::string_view ReadLine()
    {
        if (AtEnd())
            RecordError();
        const size_t End = FindLineEnd(FData, FPos);
        const size_t Stop = End == std::string_view::npos ? FData.size() : End;
        const std::string_view Line = FData.substr(FPos, Stop - FPos);
        FEndedWithCRLF = Stop + 1 < FData.size() && FData[Stop] == '\r' && FData[Stop + 1] == '\n';
        FPos = FEndedWithCRLF ? Stop + 2 : std::min(Stop + 1, FData.size());
        return Line;
    }

    // Two-byte text up to U+2029, U+0000 or the end of the data; an odd byte left over fails.
    std::string_view ReadTwoByteLine()
    {
        if (AtEnd())
            RecordError();
        const size_t Start = FPos;
        while (FPos < FData.size()) {
            if (FPos + 1 >= FData.size())
                RecordError();
            const auto Low = static_cast<uint8_t>(FData[FPos]);
            const auto High = static_cast<uint8_t>(FData[FPos + 1]);
            if ((Low == 0x29 && High == 0x20) || (Low == 0 && High == 0)) {
                FPos += 2;
                return FData.substr(Start, FPos - 2 - Start);
            }
            FPos += 2;
        }
        return FData.substr(Start);
    }

    // A 32-bit little-endian count and that many bytes; the line before must have ended with CR LF.
    std::string_view ReadBinary()
    {
        if (!FEndedWithCRLF || Remaining() < 4)
            RecordError();
        const auto* P = reinterpret_cast<const uint8_t*>(FData.data() + FPos);
        const uint32_t Count = P[0] | P[1] << 8 | P[2] << 16 | static_cast<uint32_t>(P[3]) << 24;
        FPos += 4;
        if (Count > Remaining())
            RecordError();
        const std::string_view Body = FData.substr(FPos, Count);
        FPos += Count;
        FEndedWithCRLF = false;
        return Body;
    }

    bool LastLineEndedWithCRLF() const { return FEndedWithCRLF; }

private:
    std::string_view FData;
    size_t FPos = 0;
    bool FEndedWithCRLF = false;
};

struct TDVFHeader {
    int32_t StyleNo = 0;
    int32_t LineCount = 0;
    int32_t ParaNo = 0;
    TDVItemOptions Options = 0;
    int32_t BodyFormat = 0;
    TDVTag Tag;
    bool RaiseEvent = false;
    int32_t BackStyle = 0;
    int32_t Color = 0;
    bool StyleNamed = false;
    std::unique_ptr<TCustomDVItemInfo> Item;
};

// What one read shares with the reads of the embedded blocks inside it: the style maps (from the
// numbers in the data to the sheet's), the collections a whole load replaced (given back when it
// fails) and the nesting depth.
struct TDVFReadContext {
    std::optional<TDVIntegerList> TextMap;
    std::optional<TDVIntegerList> ParaMap;
    std::optional<TDVIntegerList> ListMap;
    std::array<std::unique_ptr<TCollection>, 3> Replaced;
    int32_t Depth = 0;
    // The pictures of the whole read, embedded blocks included, share one budget.
    TPictureBudget OwnPictureBudget;
    TPictureBudget* PictureBudget = &OwnPictureBudget;
};

thread_local TDVFReadContext* CurrentReadContext = nullptr;

// The context of the outermost read; the reads inside it use the same one.
class TDVFReadScope {
public:
    TDVFReadScope()
    {
        if (!CurrentReadContext) {
            FOwn = std::make_unique<TDVFReadContext>();
            CurrentReadContext = FOwn.get();
        }
        ++CurrentReadContext->Depth;
    }
    ~TDVFReadScope()
    {
        --CurrentReadContext->Depth;
        if (FOwn)
            CurrentReadContext = nullptr;
    }
    TDVFReadScope(const TDVFReadScope&) = delete;
    TDVFReadScope& operator=(const TDVFReadScope&) = delete;

    TDVFReadContext& Context() { return *CurrentReadContext; }
    bool Outermost() const { return FOwn != nullptr; }

private:
    std::unique_ptr<TDVFReadContext> FOwn;
};

class TDVFReader {
public:
    TDVFReader(TCustomDVData& DVData, std::string_view Data, bool EditorInsert, bool LoadWhole = false,
               TDVLayoutInfo* Layout = nullptr)
        : FData(DVData), FLines(Data), FEditorInsert(EditorInsert), FLoadWhole(LoadWhole), FLayout(Layout),
          FStyle(DVData.GetDVStyle()), FOptions(DVData.GetDVFOptions()),
          FTagsArePChars(DVData.GetOptions().Contains(dvoTagsArePChars))
    {
        // Colours and charsets in style records may be names ("clBlue", "EASTEUROPE_CHARSET"); they
        // must read in a process that has made no font yet.
        RegisterGraphicsObjects();
    }

    ~TDVFReader() { delete FWaitingCP; }

    bool Read(TDVFInsertResult& Result)
    {
        Result.NotCompleted = true;
        Result.Count = 0;
        Result.WidthChanged = false;
        FIndex = Result.Index = std::min(std::max(Result.Index, 0), FData.ItemCount());
        FBackground = Result.Background;
        Color = Result.Color;
        if (Result.PictureBudget && FScope.Outermost())
            FScope.Context().PictureBudget = Result.PictureBudget;
        FStartIndex = FIndex;
        TakeOverPendingCheckpoint();
        FData.SetLoadWarnings({});
        // The outermost document is not a block.
        bool Success = FScope.Context().Depth - 1 <= MaxDVFBlockNesting;
        try {
            while (Success && !FLines.AtEnd() && !FStopped)
                ReadRecord();
        } catch (const EDVFRecordError&) {
            Success = false;
        } catch (const std::exception&) {
            Success = false;
        }
        if (FScope.Outermost() && !(Success && !FStopped))
            RestoreReplacedCollections();
        if (!FStopped && Success)
            Result.NotCompleted = false;
        Finish(Success);
        Result.Index = FFirstIndex >= 0 ? FFirstIndex : FStartIndex;
        Result.Count = FInserted > 0 ? FInserted - 1 : 0;
        Result.WidthChanged = FWidthChanged;
        Result.Color = Color;
        return Success;
    }

private:
    TColor Color = clNone;

    // ----- Records -----

    void ReadRecord()
    {
        const std::string_view Line = FLines.ReadLine();
        if (Line.empty())
            RecordError();
        std::string_view P = Line;
        TDVFHeader Header;
        ReadStyleField(P, Header);
        if (Header.StyleNo == dvsVersion) {
            ReadNumber(P, FVersion);
            ReadNumber(P, FSubVersion);
            return;
        }
        ReadNumber(P, Header.LineCount);
        if (Header.LineCount < 0 || static_cast<size_t>(Header.LineCount) > FLines.Remaining())
            RecordError();
        ReadParaField(P, Header);
        if (FVersion > 1 || (FVersion == 1 && FSubVersion >= 2)) {
            int32_t Options = 0;
            ReadNumber(P, Options);
            Header.Options = static_cast<TDVItemOptions>(Options & 0x0F);
        }
        ReadNumber(P, Header.BodyFormat);
        if (Header.BodyFormat < 0 || Header.BodyFormat > 2 || !ReadDVFTag(P, FTagsArePChars, Header.Tag))
            RecordError();
        switch (Header.StyleNo) {
        case dvsCheckpoint:
            ReadCheckpointRecord(P, Header);
            return;
        case dvsBack:
            ReadBackgroundRecord(P, Header);
            return;
        case dvsStyleSheet:
            ReadStyleRecord(P, Header);
            return;
        default:
            break;
        }
        if (Header.StyleNo >= 0)
            ReadTextRecord(Header);
        else
            ReadItemRecord(P, Header);
    }

    void ReadCheckpointRecord(std::string_view P, TDVFHeader& Header)
    {
        int32_t RaiseEvent = 0;
        if (!P.empty())
            ReadNumber(P, RaiseEvent);
        for (int32_t LineNo = 0; LineNo < Header.LineCount; ++LineNo) {
            const std::string_view Name = FLines.ReadLine();
            if (LineNo == 0 && !FWaitingCP) {
                FWaitingCP = new TDVCPInfo;
                FWaitingCP->CPName = std::string(Name);
                FWaitingCP->CPRaiseEvent = RaiseEvent != 0;
                FWaitingCP->ItemTag = CopyTag(Header.Tag, FTagsArePChars);
            }
        }
    }

    // The document colour, the background's style and its bitmap (class name, then the body).
    void ReadBackgroundRecord(std::string_view P, TDVFHeader& Header)
    {
        ReadNumber(P, Header.BackStyle);
        ReadNumber(P, Header.Color);
        if (Header.BackStyle < bsNoBitmap || Header.BackStyle > bsCentered)
            RecordError();
        const bool Load = FOptions.Contains(dvfoLoadBack);
        if (Load) {
            Color = static_cast<TColor>(Header.Color);
            if (FBackground) {
                FBackground->SetStyle(static_cast<TBackgroundStyle>(Header.BackStyle));
                FBackground->SetImage(nullptr);
            }
        }
        if (Header.LineCount != 2) {
            SkipRecordLines(Header, true);
            return;
        }
        FLines.ReadLine();
        const std::string Bytes = DecodedBody(Header.BodyFormat);
        if (!Load)
            return;
        TBitmap Aside;
        TBitmap& Image = FBackground ? *FBackground->Image() : Aside;
        LoadGraphicFromBytes(Bytes, Image);
    }

    // The last line of a record with a body: raw, or hex text that must decode.
    std::string DecodedBody(int32_t BodyFormat)
    {
        if (BodyFormat == 2)
            return std::string(FLines.ReadBinary());
        std::string Bytes;
        if (!HexDecodeString(FLines.ReadLine(), Bytes))
            RecordError();
        return Bytes;
    }

    void ReadTextRecord(TDVFHeader& Header)
    {
        if (!Header.StyleNamed)
            Header.StyleNo = MappedStyle(FScope.Context().TextMap, Header.StyleNo);
        Header.StyleNo = CheckedStyle(Header.StyleNo, TextStyleCount());
        const bool TwoByte = (Header.Options & dvioUnicode) != 0;
        if (TwoByte && Header.LineCount > 0 && !FLines.LastLineEndedWithCRLF())
            RecordError();
        if (Header.LineCount == 0)
            InsertTextItem(Header, {});
        for (int32_t LineNo = 0; LineNo < Header.LineCount && !FStopped; ++LineNo) {
            const std::string_view Line = TwoByte ? FLines.ReadTwoByteLine() : FLines.ReadLine();
            const int32_t InsertedBefore = FInserted;
            InsertTextItem(Header, std::string(Line));
            // Only the first line may continue the line before the record; the others start
            // paragraphs of the style the first one has.
            if (Header.ParaNo == -1 && FInserted > InsertedBefore)
                Header.ParaNo = FData.GetItem(FIndex - 1)->ParaNo;
        }
    }

    void InsertTextItem(const TDVFHeader& Header, std::string Text)
    {
        std::unique_ptr<TCustomDVItemInfo> Item = CreateItemByStyleNo(Header.StyleNo, &FData);
        AssignOptions(*Item, Header.Options);
        Item->SetItemTag(CopyTag(Header.Tag, FTagsArePChars));
        if (FEditorInsert && IsInsertProtected(Header.StyleNo))
            return;
        ConvertTextForStyle(*Item, Text);
        InsertItem(std::move(Item), std::move(Text), Header.ParaNo);
    }

    void ReadItemRecord(std::string_view P, TDVFHeader& Header)
    {
        Header.Item = CreateItemByStyleNo(Header.StyleNo, &FData);
        if (!Header.Item) {
            SkipRecordLines(Header, Header.BodyFormat == 2);
            return;
        }
        AssignOptions(*Header.Item, Header.Options);
        Header.Item->SetItemTag(CopyTag(Header.Tag, FTagsArePChars));
        Header.Item->AfterLoading(dvlfDVF);
        std::string Name;
        if (auto* Break = dynamic_cast<TDVBreakItemInfo*>(Header.Item.get())) {
            ReadBreakFields(P, *Break);
            SkipRecordLines(Header, false);
        } else if (auto* Picture = dynamic_cast<TDVGraphicItemInfo*>(Header.Item.get())) {
            ReadPictureRecord(P, Header, *Picture, Name);
        } else if (auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Header.Item.get())) {
            ReadMarkerFields(P, *Marker);
            SkipRecordLines(Header, false);
        } else if (auto* Bullet = dynamic_cast<TDVBulletItemInfo*>(Header.Item.get())) {
            ReadBulletRecord(P, Header, *Bullet, Name);
        } else if (auto* Control = dynamic_cast<TDVControlItemInfo*>(Header.Item.get())) {
            ReadControlRecord(P, Header, *Control, Name);
        } else if (Header.Item->ReadDVFHeaderExtra(P, &FData) &&
                   Header.Item->GetBoolProperty(dvbpReadsDVFLines)) {
            ReadItemLines(Header, Name);
        } else {
            SkipRecordLines(Header, Header.BodyFormat == 2);
        }
        InsertItem(std::move(Header.Item), std::move(Name), Header.ParaNo);
    }

    // ListNo, Level, StartFrom and Reset; each one must be there.
    static void ReadMarkerFields(std::string_view P, TDVMarkerItemInfo& Marker)
    {
        int32_t Reset = 0;
        for (int32_t* Field : {&Marker.ListNo, &Marker.Level, &Marker.StartFrom, &Reset}) {
            if (P.empty())
                RecordError();
            ReadNumber(P, *Field);
        }
        if (Marker.ListNo < 0 || Marker.Level < 0)
            RecordError();
        Marker.Reset = Reset != 0;
    }

    // The image list comes from the application by its tag; an image index beyond the list is an
    // error unless the options turn it into 0. A hotspot without its hot index shows the same image.
    void ReadBulletRecord(std::string_view P, TDVFHeader& Header, TDVBulletItemInfo& Bullet,
                          std::string& Name)
    {
        int32_t ImageListTag = 0;
        ReadNumber(P, ImageListTag);
        ReadNumber(P, Bullet.ImageIndex);
        auto* Hotspot = dynamic_cast<TDVHotspotItemInfo*>(&Bullet);
        if (Hotspot) {
            Hotspot->HotImageIndex = Bullet.ImageIndex;
            if (!P.empty())
                ReadNumber(P, Hotspot->HotImageIndex);
        }
        if (Header.LineCount < 1)
            RecordError();
        Name = std::string(FLines.ReadLine());
        for (int32_t LineNo = 1; LineNo < Header.LineCount; ++LineNo)
            ReadExtraLine(FLines.ReadLine(), Bullet);
        // Without its image list the item is not valid and is left out.
        Bullet.ImageList = FData.DVFImageListNeeded(ImageListTag);
        if (!Bullet.ImageList)
            return;
        CheckImageIndex(Bullet.ImageIndex, Bullet.ImageList->Count());
        if (Hotspot)
            CheckImageIndex(Hotspot->HotImageIndex, Bullet.ImageList->Count());
    }

    void CheckImageIndex(int32_t& Index, int32_t Count)
    {
        if (Index >= 0 && Index < Count)
            return;
        AddWarning(dvflwImageIndexOutOfRange);
        if (!FOptions.Contains(dvfoConvLargeImageIdxToZero))
            RecordError();
        Index = 0;
    }

    // The lines a picture or control record starts with: its alignment (in the header), the name,
    // the class name when a body follows (the answer), and the extra "key=value" lines.
    bool ReadRectRecordLines(std::string_view P, const TDVFHeader& Header, TDVRectItemInfo& Item,
                             std::string& Name, std::string& ClassName)
    {
        int32_t VAlign = 0;
        ReadNumber(P, VAlign);
        Item.VAlign = VAlign == dvvaMiddle ? dvvaMiddle : dvvaBaseline;
        const bool WithBody = Header.BodyFormat != 1;
        if (Header.LineCount < (WithBody ? 3 : 1))
            RecordError();
        Name = std::string(FLines.ReadLine());
        if (WithBody)
            ClassName = std::string(FLines.ReadLine());
        const int32_t ExtraLines = Header.LineCount - (WithBody ? 3 : 1);
        for (int32_t LineNo = 0; LineNo < ExtraLines; ++LineNo)
            ReadExtraLine(FLines.ReadLine(), Item);
        return WithBody;
    }

    // A control comes from the application (no body) or from its component stream, and only of a
    // class the application allowed; nothing else is made from the data.
    void ReadControlRecord(std::string_view P, TDVFHeader& Header, TDVControlItemInfo& Control,
                           std::string& Name)
    {
        std::string ClassName;
        const bool WithBody = ReadRectRecordLines(P, Header, Control, Name, ClassName);
        std::unique_ptr<TControl> Made;
        if (!WithBody) {
            Made = FData.DVFControlNeeded(Name, Header.Tag);
        } else {
            const std::string_view Body = Header.BodyFormat == 2 ? FLines.ReadBinary() : FLines.ReadLine();
            Made = FData.ReadDVFControl(ClassName, Body, Header.BodyFormat == 2);
        }
        if (!Made) {
            AddWarning(dvflwUnknownControl);
            if (!FOptions.Contains(dvfoIgnoreUnknownCtrls))
                RecordError();
            return;
        }
        Control.Control = std::move(Made);
    }

    // ----- Style collections -----

    void ReadStyleRecord(std::string_view P, TDVFHeader& Header)
    {
        int32_t Kind = 0;
        ReadNumber(P, Kind);
        if (Header.LineCount != 2) {
            SkipRecordLines(Header, true);
            return;
        }
        FLines.ReadLine();
        if (Kind == dvfkLayout && FLayout && FLoadWhole && FOptions.Contains(dvfoLoadLayout)) {
            ReadLayout(DecodedBody(Header.BodyFormat));
            return;
        }
        const std::string_view Body = Header.BodyFormat == 2 ? FLines.ReadBinary() : FLines.ReadLine();
        const int32_t Slot = Kind == 1 ? 0 : Kind == 2 ? 1 : Kind == 4 ? 2 : -1;
        const TDVFReaderStyleMode Mode =
            Kind == 1 ? FData.GetDVFTextStylesReadMode() : FData.GetDVFParaStylesReadMode();
        if (Slot < 0 || Mode == dvf_sIgnore || !FStyle)
            return;
        std::string Bytes;
        if (Header.BodyFormat == 2)
            Bytes = std::string(Body);
        else if (!HexDecodeString(Body, Bytes))
            RecordError();
        if (Bytes.empty() || Bytes[0] != 14)
            RecordError();
        TCustomDVInfos& Target = SheetCollection(Slot);
        std::unique_ptr<TCustomDVInfos> Read = NewCollection(Slot);
        TMemoryStream Stream(std::move(Bytes));
        ReadCollection(Stream, Read.get());
        std::optional<TDVIntegerList>& Map = MapOf(Slot);
        if (Read->Count() == 0 || Map)
            return;
        if (FLoadWhole) {
            std::unique_ptr<TCollection>& Kept = FScope.Context().Replaced[Slot];
            if (!Kept) {
                Kept = NewCollection(Slot);
                Kept->Assign(&Target);
            }
            Target.Assign(Read.get());
            return;
        }
        Map.emplace();
        TCustomDVInfos::MergeStyles(Target, *Read, Mode == dvf_sInsertMap ? dvsmMap : dvsmMerge, *Map);
    }

    // A 32-bit word read and passed over, the size of what follows (at least 25), six 32-bit numbers
    // and a byte, then the rest of that size passed over.
    void ReadLayout(const std::string& Bytes)
    {
        TMemoryStream Stream(Bytes);
        if (Bytes.size() < 8)
            RecordError();
        Stream.ReadUInt32();
        const uint32_t Size = Stream.ReadUInt32();
        if (Size < LayoutBodySize)
            throw EDocViewError(ResourceStrings::SDVInvalidFormat);
        if (Size > Bytes.size() - 8)
            RecordError();
        for (int32_t& Value : FLayout->Values)
            Value = static_cast<int32_t>(Stream.ReadUInt32());
        Stream.ReadBuffer(&FLayout->Flags, 1);
        FLayout->Loaded = true;
    }

    TCustomDVInfos& SheetCollection(int32_t Slot)
    {
        if (Slot == 0)
            return *FStyle->TextStyles();
        if (Slot == 1)
            return *FStyle->ParaStyles();
        return *FStyle->ListStyles();
    }

    std::unique_ptr<TCustomDVInfos> NewCollection(int32_t Slot)
    {
        if (Slot == 0)
            return std::make_unique<TFontInfos>(FStyle);
        if (Slot == 1)
            return std::make_unique<TParaInfos>(FStyle);
        return std::make_unique<TDVListInfos>(FStyle);
    }

    std::optional<TDVIntegerList>& MapOf(int32_t Slot)
    {
        TDVFReadContext& Context = FScope.Context();
        return Slot == 0 ? Context.TextMap : Slot == 1 ? Context.ParaMap : Context.ListMap;
    }

    // A failed whole load gives the sheet back the collections it replaced.
    void RestoreReplacedCollections()
    {
        for (int32_t Slot = 0; Slot < 3; ++Slot)
            if (std::unique_ptr<TCollection>& Kept = FScope.Context().Replaced[Slot])
                SheetCollection(Slot).Assign(Kept.get());
    }

    // A style number through the map of a merged collection: beyond the map is an error; a style the
    // merge left without a place becomes 0.
    int32_t MappedStyle(const std::optional<TDVIntegerList>& Map, int32_t StyleNo)
    {
        if (!Map)
            return StyleNo;
        if (StyleNo >= Map->Count()) {
            AddWarning(dvflwUnknownStyle);
            RecordError();
        }
        return std::max((*Map)[StyleNo], 0);
    }

    // A break without its three numbers keeps no colour, style 0 and width 1.
    void ReadBreakFields(std::string_view P, TDVBreakItemInfo& Break)
    {
        if (P.empty())
            return;
        int32_t BreakColor = 0;
        int32_t BreakStyle = 0;
        int32_t LineWidth = 1;
        ReadNumber(P, BreakColor);
        ReadNumber(P, BreakStyle);
        ReadNumber(P, LineWidth);
        if (BreakStyle < 0 || BreakStyle > 255 || LineWidth < 0 || LineWidth > 255)
            RecordError();
        Break.BreakColor = static_cast<TColor>(BreakColor);
        Break.BreakStyle = static_cast<uint8_t>(BreakStyle);
        Break.LineWidth = static_cast<uint8_t>(LineWidth);
    }

    void ReadPictureRecord(std::string_view P, TDVFHeader& Header, TDVGraphicItemInfo& Picture,
                           std::string& Name)
    {
        std::string ClassName;
        const bool WithBody = ReadRectRecordLines(P, Header, Picture, Name, ClassName);
        if (!WithBody) {
            Picture.Graphic = FData.DVFPictureNeeded(Name, Header.Tag);
            return;
        }
        const std::string_view Body = Header.BodyFormat == 2 ? FLines.ReadBinary() : FLines.ReadLine();
        LoadPicture(Picture, ClassName, Body, Header.BodyFormat == 2);
    }

    void LoadPicture(TDVGraphicItemInfo& Picture, const std::string& ClassName, std::string_view Body,
                     bool Binary)
    {
        std::unique_ptr<TGraphic> Graphic = CreateGraphicHook()(ClassName);
        if (!Graphic) {
            AddWarning(dvflwUnknownPicture);
            if (!FOptions.Contains(dvfoIgnoreUnknownPicFmt))
                RecordError();
            return;
        }
        std::string Bytes;
        if (Binary)
            Bytes = std::string(Body);
        else if (!HexDecodeString(Body, Bytes))
            RecordError();
        int32_t Width = 0;
        int32_t Height = 0;
        const bool SizeKnown = PictureHeaderSize(ClassName, Bytes, Width, Height);
        if (SizeKnown && !FScope.Context().PictureBudget->Take(DecodedPictureBytes(Width, Height))) {
            Picture.Graphic = std::make_unique<TUndecodedPicture>(ClassName, std::move(Bytes), Width, Height);
            return;
        }
        try {
            LoadGraphicFromBytes(Bytes, *Graphic);
            Picture.Graphic = std::move(Graphic);
        } catch (const std::exception&) {
            // The picture keeps its bytes; it is shown as a frame at its size, as far as that is known.
            AddWarning(dvflwInvalidPicture);
            if (!SizeKnown)
                Width = Height = InvalidPictureSide();
            Picture.Graphic = std::make_unique<TUndecodedPicture>(ClassName, std::move(Bytes), Width, Height);
        }
    }

    // The side of the frame shown for a picture whose bytes give no size: the invalid picture's.
    int32_t InvalidPictureSide()
    {
        TPicture* Invalid = FStyle ? FStyle->InvalidPicture() : nullptr;
        return Invalid && Invalid->Width() > 0 ? Invalid->Width() : 32;
    }

    // "key=value"; an unknown key is passed over, a value that is not a number reads as 0.
    static void ReadExtraLine(std::string_view Line, TCustomDVItemInfo& Item)
    {
        const size_t Eq = Line.find('=');
        if (Eq == std::string_view::npos)
            return;
        const TDVExtraItemProperty Prop = GetExtraIntPropertyByName(Line.substr(0, Eq));
        if (Prop == dvepUnknown)
            return;
        std::string_view Value = Line.substr(Eq + 1);
        int32_t Number = 0;
        if (!ReadDVFInteger(Value, Number) || !Value.empty())
            Number = 0;
        Item.SetExtraIntProperty(Prop, Number);
    }

    // Lines of an item that reads its own (the item hook), binary when it asks for it.
    void ReadItemLines(TDVFHeader& Header, std::string& Name)
    {
        bool NextIsBinary = false;
        int32_t ReadType = 0;
        for (int32_t LineNo = 0; LineNo < Header.LineCount; ++LineNo) {
            const std::string Line(NextIsBinary ? FLines.ReadBinary() : FLines.ReadLine());
            NextIsBinary = false;
            if (!Header.Item->ReadDVFLine(Line, &FData, ReadType, NextIsBinary, Name, Header.LineCount,
                                          LineNo, Header.BodyFormat))
                RecordError();
        }
    }

    // Passes over the record's lines; the last one is a binary body when BinaryLast and the record's
    // body format is binary.
    void SkipRecordLines(const TDVFHeader& Header, bool BinaryLast)
    {
        for (int32_t LineNo = 0; LineNo < Header.LineCount; ++LineNo) {
            if (BinaryLast && Header.BodyFormat == 2 && LineNo == Header.LineCount - 1)
                FLines.ReadBinary();
            else
                FLines.ReadLine();
        }
    }

    // ----- Fields -----

    static void ReadNumber(std::string_view& P, int32_t& Value)
    {
        if (!ReadDVFInteger(P, Value))
            RecordError();
    }

    void ReadStyleField(std::string_view& P, TDVFHeader& Header)
    {
        Header.StyleNamed = !P.empty() && P.front() == '"';
        if (Header.StyleNamed)
            Header.StyleNo = StyleByName(P, true);
        else
            ReadNumber(P, Header.StyleNo);
    }

    void ReadParaField(std::string_view& P, TDVFHeader& Header)
    {
        if (!P.empty() && P.front() == '"') {
            Header.ParaNo = StyleByName(P, false);
            return;
        }
        ReadNumber(P, Header.ParaNo);
        if (Header.ParaNo < -1)
            RecordError();
        if (Header.ParaNo >= 0)
            Header.ParaNo =
                CheckedStyle(MappedStyle(FScope.Context().ParaMap, Header.ParaNo), ParaStyleCount());
    }

    // A quoted name: the first style with it, or 0 with a warning when none has it.
    int32_t StyleByName(std::string_view& P, bool TextStyle)
    {
        std::string Name;
        if (!ReadDVFQuoted(P, Name))
            RecordError();
        const int32_t Count = TextStyle ? TextStyleCount() : ParaStyleCount();
        for (int32_t Index = 0; Index < Count; ++Index)
            if ((TextStyle ? FStyle->TextStyleName(Index) : FStyle->ParaStyleName(Index)) == Name)
                return Index;
        AddWarning(dvflwUnknownStyle);
        return 0;
    }

    // A style number beyond the sheet's styles: 0 under dvfoConvUnknownStylesToZero, else an error.
    int32_t CheckedStyle(int32_t StyleNo, int32_t StyleCount)
    {
        if (StyleNo < StyleCount)
            return StyleNo;
        AddWarning(dvflwUnknownStyle);
        if (!FOptions.Contains(dvfoConvUnknownStylesToZero))
            RecordError();
        return 0;
    }

    int32_t TextStyleCount() const { return FStyle ? FStyle->TextStyleCount() : 0; }
    int32_t ParaStyleCount() const { return FStyle ? FStyle->ParaStyleCount() : 0; }

    // ----- Items -----

    // The options through the setters, which keep the line flags exclusive (a page break wins over a
    // line break); whether the item continues a line is decided when it is inserted.
    static void AssignOptions(TCustomDVItemInfo& Item, TDVItemOptions Options)
    {
        Item.ItemOptions = Options & ~(dvioContinuesPara | dvioPageBreakBefore | dvioLineBreakBefore);
        if (Options & dvioPageBreakBefore)
            Item.SetPageBreakBefore(true);
        else if (Options & dvioLineBreakBefore)
            Item.SetLineBreakBefore(true);
    }

    bool IsInsertProtected(int32_t StyleNo) const
    {
        return FStyle && StyleNo < TextStyleCount() &&
               FStyle->TextStyles()->Items(StyleNo)->Protection().Contains(dvprDVFInsertProtect);
    }

    // Two-byte text for a style that is not a Unicode style becomes 8-bit text in its code page,
    // and the reverse.
    void ConvertTextForStyle(TCustomDVItemInfo& Item, std::string& Text)
    {
        if (!FStyle || Item.StyleNo >= TextStyleCount())
            return;
        const bool StyleIsUnicode = FStyle->TextStyles()->Items(Item.StyleNo)->Unicode();
        const bool TwoByte = (Item.ItemOptions & dvioUnicode) != 0;
        if (TwoByte == StyleIsUnicode)
            return;
        const uint32_t CodePage = FData.GetStyleCodePage(Item.StyleNo);
        if (TwoByte) {
            Text = UnicodeBytesToAnsi(CodePage, Text);
            Item.ItemOptions &= ~dvioUnicode;
            AddWarning(dvflwConvertedToAnsi);
        } else {
            Text = AnsiToUnicodeBytes(CodePage, Text);
            Item.ItemOptions |= dvioUnicode;
            AddWarning(dvflwConvertedToUnicode);
        }
    }

    void InsertItem(std::unique_ptr<TCustomDVItemInfo> Item, std::string Text, int32_t HeaderParaNo)
    {
        if (!Item->GetBoolProperty(dvbpValid))
            return;
        // A full-line item (a break, a table) always starts its own line, as the writer assumes.
        const TCustomDVItemInfo* Prev = FIndex > 0 ? FData.GetItem(FIndex - 1) : nullptr;
        if (HeaderParaNo == -1 && Prev && !Prev->GetBoolProperty(dvbpFullWidth) &&
            !Item->GetBoolProperty(dvbpFullWidth)) {
            Item->ParaNo = Prev->ParaNo;
            Item->SetContinuesPara(true);
        } else {
            Item->SetContinuesPara(false);
            Item->ParaNo = HeaderParaNo < 0 ? 0 : HeaderParaNo;
        }
        TCustomDVItemInfo* Raw = Item.get();
        auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Raw);
        const int32_t ReadListNo = Marker ? Marker->ListNo : -1;
        if (Marker)
            Marker->ListNo = MappedListNo(Marker->ListNo);
        int32_t ItemNo = FIndex;
        if (FFirstIndex < 0) {
            int32_t ListNo = -1;
            bool WidthChanged = false;
            if (!FData.InsertItemAt(ItemNo, Text, ListNo, WidthChanged, FEditorInsert, Raw)) {
                FStopped = true;
                return;
            }
            Item.release();
            if (!Raw)
                return;
            FFirstIndex = ItemNo;
            FWidthChanged = WidthChanged;
            if (Marker && ListNo >= 0)
                EnterListMap(ReadListNo, ListNo);
        } else {
            Raw->Inserting(&FData, Text, false);
            FData.Items->InsertItem(ItemNo, std::move(Text), Item.release());
            Raw->Inserted(&FData, ItemNo);
            if (Raw->StyleNo == dvsListMarker)
                FData.RegisterMarker(ItemNo);
        }
        FIndex = ItemNo + 1;
        ++FInserted;
        AttachWaitingCheckpoint(Raw);
        if (Raw->StyleNo == dvsComponent)
            FData.ControlAction(dvcaAfterInsert, ItemNo, Raw);
        if (!(FData.State & dvstLoadingDVFBlock))
            Raw->AfterLoading(dvlfDVF);
    }

    int32_t MappedListNo(int32_t ListNo)
    {
        const std::optional<TDVIntegerList>& Map = FScope.Context().ListMap;
        if (!Map)
            return ListNo;
        if (ListNo >= Map->Count()) {
            AddWarning(dvflwUnknownStyle);
            return 0;
        }
        return std::max((*Map)[ListNo], 0);
    }

    // The editor placed the first marker in another list (to continue a numbering): the markers of the
    // same read list follow it.
    void EnterListMap(int32_t ReadListNo, int32_t ListNo)
    {
        std::optional<TDVIntegerList>& Map = FScope.Context().ListMap;
        if (!Map) {
            const int32_t Count = FStyle ? FStyle->ListStyles()->Count() : 0;
            Map.emplace();
            for (int32_t Index = 0; Index < std::max(Count, ReadListNo + 1); ++Index)
                Map->Add(Index);
        }
        if (ReadListNo >= 0 && ReadListNo < Map->Count())
            Map->SetItem(ReadListNo, ListNo);
    }

    // ----- Checkpoints -----

    // Reading at the end takes over the document's pending checkpoint for the first item read.
    void TakeOverPendingCheckpoint()
    {
        const bool AtEnd = FIndex == FData.ItemCount();
        FCPAfter = AtEnd ? FData.LastCheckpoint : FData.GetCheckpointBefore(FIndex);
        if (AtEnd && !FEditorInsert && FData.PendingCheckpoint) {
            FWaitingCP = FData.PendingCheckpoint;
            FData.PendingCheckpoint = nullptr;
            --FData.CheckpointCount;
        }
    }

    void AttachWaitingCheckpoint(TCustomDVItemInfo* Item)
    {
        if (!FWaitingCP)
            return;
        if (FEditorInsert) {
            FWaitingCP->CPItem = Item;
            Item->SetCheckpoint(FWaitingCP);
            FWaitingCP = nullptr;
            return;
        }
        TDVCPInfo* CP = FWaitingCP;
        FWaitingCP = nullptr;
        FData.AttachPendingCheckpoint(Item, FCPAfter, CP);
        FCPAfter = Item->Checkpoint();
        ++FData.CheckpointCount;
    }

    // Paragraph numbers follow the paragraph starts; a checkpoint read last waits for the next item
    // added at the end.
    void Finish(bool Success)
    {
        if (!FEditorInsert && FInserted > 0)
            FData.SyncParagraphParaNo(FFirstIndex);
        if (FWaitingCP && Success && FIndex == FData.ItemCount() && !FData.PendingCheckpoint) {
            FData.PendingCheckpoint = FWaitingCP;
            ++FData.CheckpointCount;
            FWaitingCP = nullptr;
        }
    }

    void AddWarning(TDVFLoadWarning Warning)
    {
        TDVFLoadWarnings Warnings = FData.GetLoadWarnings();
        Warnings += Warning;
        FData.SetLoadWarnings(Warnings);
    }

    static constexpr int32_t dvsVersion = -8;

    TDVFReadScope FScope;
    TCustomDVData& FData;
    TDVFLineSource FLines;
    bool FEditorInsert;
    bool FLoadWhole;
    TDVLayoutInfo* FLayout;
    TDVBackground* FBackground = nullptr;
    TDVStyle* FStyle;
    TDVFOptions FOptions;
    bool FTagsArePChars;
    int32_t FVersion = 0;
    int32_t FSubVersion = 0;
    int32_t FIndex = 0;
    int32_t FStartIndex = 0;
    int32_t FFirstIndex = -1;
    int32_t FInserted = 0;
    bool FWidthChanged = false;
    bool FStopped = false;
    TDVCPInfo* FWaitingCP = nullptr;
    TDVCPInfo* FCPAfter = nullptr;
};

std::string ReadRest(TStream& Stream)
{
    const int64_t Remaining = Stream.Size() - Stream.Position();
    std::string Data(Remaining > 0 ? static_cast<size_t>(Remaining) : 0, '\0');
    size_t Done = 0;
    while (Done < Data.size()) {
        const int32_t Chunk = static_cast<int32_t>(std::min<size_t>(Data.size() - Done, 1 << 30));
        const int32_t Got = Stream.Read(Data.data() + Done, Chunk);
        if (Got <= 0)
            break;
        Done += static_cast<size_t>(Got);
    }
    Data.resize(Done);
    return Data;
}

// The rest of a stream as one piece of memory: a memory stream's own bytes, else a copy.
class TDVFStreamData {
public:
    explicit TDVFStreamData(TStream& Stream)
    {
        if (auto* Memory = dynamic_cast<TMemoryStream*>(&Stream)) {
            const std::string& Bytes = Memory->Bytes();
            const auto Position =
                static_cast<size_t>(std::clamp<int64_t>(Memory->Position(), 0, Memory->Size()));
            FView = std::string_view(Bytes).substr(Position);
            Memory->SetPosition(Memory->Size());
            return;
        }
        FCopy = ReadRest(Stream);
        FView = FCopy;
    }
    std::string_view View() const { return FView; }

private:
    std::string FCopy;
    std::string_view FView;
};

// A document that reads aside for LoadDVF: options, sheet and warnings are the target's.
class TDVFLoadDocument : public TCustomDVData {
public:
    explicit TDVFLoadDocument(TCustomDVData& Target) : FTarget(Target) {}
    ~TDVFLoadDocument() override { Clear(); }

    TCustomDVData* GetRootData() override { return FTarget.GetRootData(); }
    TDVStyle* GetDVStyle() override { return FTarget.GetDVStyle(); }

private:
    TCustomDVData& FTarget;
};

} // namespace

bool InsertDVFFromStream(TCustomDVData& DVData, TStream& Stream, TDVFInsertResult& Result, bool EditorInsert)
{
    TDVFStreamData Data(Stream);
    return TDVFReader(DVData, Data.View(), EditorInsert).Read(Result);
}

bool LoadDVF(TCustomDVData& DVData, TStream& Stream, TColor& Color, TDVBackground* Background,
             TDVLayoutInfo* Layout, TPictureBudget* PictureBudget)
{
    TDVFStreamData Data(Stream);
    TDVFLoadDocument Fresh(DVData);
    TDVBackground ReadBackground;
    if (Background) {
        ReadBackground.SetStyle(Background->Style());
        ReadBackground.SetImage(Background->Image());
    }
    TDVLayoutInfo ReadLayout;
    TDVFReader Reader(Fresh, Data.View(), false, true, Layout ? &ReadLayout : nullptr);
    TDVFInsertResult Result;
    Result.Color = Color;
    Result.Background = &ReadBackground;
    Result.PictureBudget = PictureBudget;
    if (!Reader.Read(Result) || Result.NotCompleted)
        return false;
    DVData.Clear();
    if (!DVData.TakeOverItemsAsRead(Fresh))
        DVData.AppendFrom(&Fresh);
    Color = Result.Color;
    if (Background) {
        Background->SetStyle(ReadBackground.Style());
        Background->SetImage(ReadBackground.Image());
    }
    if (Layout && ReadLayout.Loaded)
        *Layout = ReadLayout;
    return true;
}

bool LoadDVFBlock(TCustomDVData& DVData, TStream& Stream)
{
    uint8_t Count[4] = {};
    if (Stream.Read(Count, 4) != 4)
        return false;
    const uint32_t Size = Count[0] | Count[1] << 8 | Count[2] << 16 | static_cast<uint32_t>(Count[3]) << 24;
    if (Size > static_cast<uint64_t>(std::max<int64_t>(Stream.Size() - Stream.Position(), 0)))
        return false;
    std::string Data(Size, '\0');
    if (Size > 0 && Stream.Read(Data.data(), static_cast<int32_t>(Size)) != static_cast<int32_t>(Size))
        return false;
    DVData.Clear();
    const uint32_t OldState = DVData.State;
    DVData.State |= dvstLoadingDVFBlock;
    TDVFInsertResult Result;
    const bool Read = TDVFReader(DVData, Data, false).Read(Result) && !Result.NotCompleted;
    DVData.State = (DVData.State & ~dvstLoadingDVFBlock) | (OldState & dvstLoadingDVFBlock);
    return Read;
}
