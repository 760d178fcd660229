#pragma once

#include "platform/graphics/Graphic.h"
#include "platform/object/Component.h"
#include "richtext/rtf/reader/RTFReaderProps.h"
#include "richtext/support/TableNesting.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPictureBudget;
class TStream;
struct TDVRTFKeyword;

enum class TDVRTFPosition : uint8_t { rtf_pos_SamePara = 0, rtf_pos_LineBreak = 1, rtf_pos_NewPara = 2 };
enum class TDVRTFTableEventKind : uint8_t {
    rtf_te_TableStart = 0,
    rtf_te_TableEnd = 1,
    rtf_te_RowEnd = 2,
    rtf_te_CellEnd = 3
};
enum class TDVRTFHighlightConvert : uint8_t { rtf_hl_Ignore, rtf_hl_FixedColors, rtf_hl_ColorTable };

class TDVRTFReader;
using TDVRTFNewTextEvent =
    std::function<void(TDVRTFReader* Sender, const std::string& Text, TDVRTFPosition Position)>;
using TDVRTFNewUnicodeTextEvent =
    std::function<void(TDVRTFReader* Sender, const std::u16string& Text, TDVRTFPosition Position)>;
using TDVRTFHeaderFooterEvent =
    std::function<void(TDVRTFReader* Sender, TDVRTFHeaderFooterType HFType, bool Starting)>;
// The handler takes the graphic (null for a picture kind without one); RTFPicture is null for a
// picture named by an INCLUDEPICTURE field.
using TDVRTFNewPictureEvent = std::function<void(TDVRTFReader* Sender, TDVRTFPicture* RTFPicture,
                                                 std::unique_ptr<TGraphic> Graphic, TDVRTFPosition Position)>;
using TDVRTFTableEvent = std::function<void(TDVRTFReader* Sender, TDVRTFTableEventKind WhatHappens)>;
using TDVRTFFootnoteEvent = std::function<void(TDVRTFReader* Sender, bool Starting)>;

// Result codes of ReadStream.
enum TDVRTFReadResult : int32_t {
    rtfrOk = 0,
    rtfrUnmatchedBrace = 1, // a "}" without an open group
    rtfrNoMemory = 2,       // no memory for a group state, or groups nested too deep
    rtfrEndInGroup = 3,     // the input ended inside a group
    rtfrBadHex = 4,         // a character other than a hex digit after "\'"
    rtfrBadTable = 5,       // an unknown kind in the control-word table
    rtfrBadMode = 6,        // an unknown internal mode
    rtfrEndAfterBackslash = 7,
    rtfrException = 9,   // an error while reading (a parameter out of range, a bad table index)
    rtfrBadPicture = 10, // a picture in a picture, bad picture data, a picture that failed to load
    rtfrHandlerException = 11,
};

// Limits of what the reader accepts.
inline constexpr int32_t MaxRTFGroupDepth = 1024;
inline constexpr int32_t MaxRTFKeywordLength = 32;
inline constexpr int64_t MaxRTFPictureSize = int64_t{64} * 1024 * 1024;
inline constexpr int32_t MaxRTFTableNesting = MaxTableNesting;
// The longest file name an INCLUDEPICTURE field may give (the platform's path limit).
inline constexpr size_t MaxRTFPathLength = 4096;

// Reads RTF and reports what it finds through events: text runs with the break before them,
// pictures, table structure, numbering updates, page breaks, headers and footers. It builds no
// document; handlers read the current formatting (RTFState) and the tables while an event runs, and
// must not call ReadStream or Clear on the same reader.
class TDVRTFReader : public TComponent {
    QVX_CLASS(TDVRTFReader, TComponent)
public:
    explicit TDVRTFReader(TComponent* AOwner);
    ~TDVRTFReader() override;

    TDVRTFNewTextEvent OnNewText;
    TDVRTFHeaderFooterEvent OnHeaderFooter;
    // When assigned, Unicode text is collected and reported here.
    TDVRTFNewUnicodeTextEvent OnNewUnicodeText;
    // When unassigned, picture data is skipped.
    TDVRTFNewPictureEvent OnNewPicture;
    TDVRTFTableEvent OnTable;
    TNotifyEvent OnRequiredPageBreak;
    // The paragraph's numbering has been merged with the current character formatting.
    TNotifyEvent OnUpdateMarker;
    // A footnote begins (Starting) or ends; its paragraphs are reported as text between the two, and
    // footnote marks ("chftn") become the note's number in the text. When unassigned, footnotes and
    // their marks are skipped.
    TDVRTFFootnoteEvent OnFootnote;
    // Code page of 8-bit text until "ansicpg" says otherwise; 0 is the system's.
    uint32_t DefCodePage = 0;
    TDVRTFHighlightConvert ConvertHighlight = TDVRTFHighlightConvert::rtf_hl_FixedColors;
    // Folder of pictures named by INCLUDEPICTURE fields; none are loaded without it.
    std::string BasePath;
    // The decoded pixels the document's pictures may still take; none are counted without it. A
    // picture beyond it, or one that cannot be decoded, is reported as a TUndecodedPicture keeping
    // its bytes.
    TPictureBudget* PictureBudget = nullptr;

    // Forgets everything read: tables, groups, pending text. Raises EInvalidOperation while a read
    // runs (from a handler), which ends that read with rtfrHandlerException.
    void Clear();
    // Reads the stream from its position to its end; returns a TDVRTFReadResult. Nothing escapes.
    // Called from a handler of the same reader it returns rtfrException and reads nothing.
    int32_t ReadStream(TStream& Stream);

    // What handlers read.
    const TDVRTFReaderState& RTFState() const { return FState; }
    const TDVRTFStyleSheet& StyleSheet() const { return FStyleSheet; }
    const TDVRTFFontList& FontTable() const { return FFontTable; }
    const TDVRTFColorList& ColorTable() const { return FColorTable; }
    const TDVRTFListTable97& ListTable() const { return FListTable; }
    const TDVRTFListOverrideTable97& ListOverrideTable() const { return FListOverrideTable; }
    // The code page of 8-bit text now.
    uint32_t CodePage() const { return FCodePage; }
    // Tables open around the current text.
    int32_t TableLevel() const { return FTableLevel; }

private:
    enum class TLevels { None, OpenOnly, OpenAndClose };

    int32_t Parse();
    int32_t EndOfDocument();

    // Input.
    bool FillBuffer();
    int GetChar()
    {
        if (FBufPos < FBufLen)
            return FBuffer[FBufPos++];
        return FillBuffer() ? FBuffer[FBufPos++] : -1;
    }
    void UngetChar() { --FBufPos; }
    int64_t InputLeft() const { return static_cast<int64_t>(FBufLen - FBufPos) + FStreamLeft; }
    void ReadBinary();
    void ScanText();
    void ScanPictureHex();

    // Tokens.
    void ReadControl();
    bool HexByteInBuffer();
    void Dispatch(const TDVRTFKeyword* Keyword, int32_t Value, bool HasParam);
    void PushGroup();
    void PopGroup();
    void ChangeDestination(int32_t Destination, int32_t Value);
    void EndDestination(TDVRTFDestination Destination);

    // Text.
    void TextChar(uint8_t Ch);
    void NormalChar(uint8_t Ch);
    void AppendNormalText(const uint8_t* Text, size_t Length);
    void AddUnicodeChar(char16_t Ch);
    void UnicodeChar(int32_t Value);
    void FeedConverted(char16_t Ch);
    void Break(uint8_t Ch);
    void Flush(TLevels Levels, bool Force = false);
    void Emit();
    // Outside tables, with no table wanted, there is nothing to do; that is the common case.
    void BringLevels(bool AllowClose)
    {
        if (FTableLevel != 0 || FState.ParaProps().InTable)
            BringLevelsInLine(AllowClose);
    }
    void BringLevelsInLine(bool AllowClose);
    void TableEvent(TDVRTFTableEventKind Kind);
    void MarkerMerge();
    void LevelTextChar(uint8_t Ch);
    void PictureDigit(uint8_t Ch);

    // Properties.
    void ApplyProperty(int32_t Property, int32_t Value);
    void ApplyGeneral(int32_t Property, int32_t Value);
    void ApplyNumbering(TDVRTFMarkerProperties& Marker, int32_t Property, int32_t Value);
    void ApplyLevel(int32_t Property, int32_t Value);
    void ApplyRowOrCell(int32_t Property, int32_t Value);
    void SetHidden(int32_t Value);
    bool ColorAt(int32_t Index, TColor& Color) const;

    // Pictures and fields.
    void FinishPicture();
    // Takes the decoded size of a JPEG or PNG picture from PictureBudget; false when it does not fit.
    bool FitsPictureBudget(const char* GraphicClass, const std::string& Bytes);
    std::unique_ptr<TGraphic> KeptPicture(const TDVRTFPicture& Picture, const char* GraphicClass,
                                          const std::string& Bytes);
    std::unique_ptr<TGraphic> LoadPicture(TDVRTFPicture& Picture, std::string& Bytes);
    void ReportPicture(TDVRTFPicture* Picture, std::unique_ptr<TGraphic> Graphic);
    void FieldInstruction();
    void FlushFieldInstructionBytes();
    void IncludePicture(const std::string& Instruction);
    void BeginFootnote();
    void EndFootnote();
    void SymbolField(const std::string& Instruction);

    template <class F> void CallHandler(F&& Call);

    TDVRTFStyleSheet FStyleSheet;
    TDVRTFFontList FFontTable;
    TDVRTFColorList FColorTable;
    TDVRTFListTable97 FListTable;
    TDVRTFListOverrideTable97 FListOverrideTable;

    TDVRTFReaderState FState;
    std::vector<TDVRTFReaderState> FStack;

    bool FReading = false;
    TStream* FStream = nullptr;
    int64_t FStreamLeft = 0;
    std::vector<uint8_t> FBuffer;
    size_t FBufPos = 0;
    size_t FBufLen = 0;

    std::string FPendingText;
    std::u16string FPendingTextW;
    // The field instruction read so far, and its 8-bit characters not yet decoded.
    std::u16string FFieldInstruction;
    std::string FFieldInstructionBytes;
    TDVRTFPosition FPendingPosition = TDVRTFPosition::rtf_pos_NewPara;

    uint32_t FCodePage = 0;
    int32_t FSkipCount = 0;
    int32_t FDepth = 0;
    int32_t FTableLevel = 0;
    int32_t FPnSectLevel = 0;
    bool FStar = false;
    int64_t FBinLeft = 0;
    int32_t FHexValue = 0;
    int32_t FHexDigits = 0;

    std::unique_ptr<TDVRTFPicture> FPicture;
    std::string FPictureBytes;
    int32_t FPictureHigh = -1;
    std::unique_ptr<TDVRTFMarkerProperties> FMarker;
    // The group depth of a "shppict" destination or a shape being read (0 outside one), and whether
    // a picture was read from the last one.
    int32_t FShapePictureDepth = 0;
    bool FShapePictureRead = false;
    // The name of the shape property being read ("sn"), cut at a length no property name reaches.
    std::string FShapePropertyName;
    // The place of the shape being read (left, top, right, bottom in twips): the size its picture
    // is shown at.
    std::array<int32_t, 4> FShapeBounds{};
    int32_t FFootnoteCount = 0;
    // Counts "trowd" words, so that each row definition has a number of its own.
    uint32_t FRowDefinitions = 0;
    TDVRTFPosition FPositionBeforeFootnote = TDVRTFPosition::rtf_pos_SamePara;
};
