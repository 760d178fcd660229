/*
 * Reads an RTF stream through a fixed buffer, keeping a stack of saved group states and sending
 * each byte, control word and property to the current destination: the font, colour, style, list
 * and override tables, a picture, a field instruction, or the pending text given to event
 * handlers. ReadStream resets everything with Clear, runs Parse, and turns a TReadStop thrown
 * anywhere below into its result code; CallHandler wraps every handler so its exceptions also end
 * the read. Pending 8-bit or UTF-16 text collects until a break, a formatting change, a group end,
 * a picture or a table event delivers it through Emit, and BringLevelsInLine keeps table start and
 * end events in step with the paragraphs' nesting. Picture bytes arrive as hex or binary and are
 * decoded, kept undecoded or reported when the picture group closes.
 */
#include "richtext/rtf/reader/RTFReader.h"

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/graphics/UndecodedPicture.h"
#include "richtext/rtf/reader/RTFControlWords.h"
#include "richtext/support/DVGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The side of the frame shown for a kept picture whose size neither its header nor RTF gives.
constexpr int32_t KeptPictureSide = 32;

// The graphic class that reads a picture of this kind; null for kinds read by none.
const char* PictureGraphicClass(uint8_t PicType)
{
    // Only these kinds get a class; a null result makes FitsPictureBudget pass the picture and
    // stops FinishPicture from keeping its bytes undecoded.
    switch (PicType) {
    case rtfpicEmf:
    case rtfpicWmf:
        return "TMetafile";
    case rtfpicJpeg:
        return "TJPEGImage";
    case rtfpicPng:
        return "TPngImage";
    case rtfpicDib:
        return "TBitmap";
    default:
        return nullptr;
    }
}

// True when Bytes hold characters beyond ASCII and are well-formed UTF-8.
bool LooksLikeUtf8(std::string_view Bytes)
{
    // Pure ASCII returns false, so such text goes through the document's code page, which gives
    // the same characters for ASCII.
    bool beyondASCII = false;
    for (size_t at = 0; at < Bytes.size();) {
        const auto lead = static_cast<uint8_t>(Bytes[at]);
        // Lead bytes 0xC2 to 0xDF start two-byte sequences, 0xE0 to 0xEF three and 0xF0 to 0xF4
        // four; a continuation byte, 0xC0, 0xC1 or anything from 0xF5 up gets length 0 and fails.
        // For example the bytes C3 A9 give length 2 and return true.
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        // A sequence cut off by the end of the bytes counts as malformed.
        if (length == 0 || at + length > Bytes.size())
            return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<uint8_t>(Bytes[at + i]) & 0xC0) != 0x80)
                return false;
        beyondASCII = beyondASCII || length > 1;
        at += length;
    }
    return beyondASCII;
}

// The most FillBuffer asks the stream for at once; every buffered scan works within one such
// chunk.
constexpr size_t BufferSize = 4096;
// Longer than any shape property's name.
constexpr size_t MaxShapePropertyName = 64;

// Ends the read with a result code; caught by ReadStream.
struct TReadStop {
    // The result code ReadStream returns once the throw unwinds the whole parse.
    int32_t Code;
};

[[noreturn]] void StopReading(int32_t Code)
{
    // Throws instead of returning, so every caller's partly done work is simply abandoned;
    // ReadStream catches it, and FinishPicture lets it pass through its catch-all.
    throw TReadStop{Code};
}

// Bytes that end a run of plain text.
constexpr std::array<bool, 256> EndsText = [] {
    // Backslash and braces start syntax, Parse drops raw line ends without adding them to text,
    // and NormalChar drops 0, so a fast run must stop at each of them.
    std::array<bool, 256> table{};
    for (uint8_t c : {'\\', '{', '}', '\n', '\r', '\0'})
        table[c] = true;
    return table;
}();

// Where the run of plain text from From ends: at the first byte that ends text, or at Length. Sixteen
// bytes are looked at together where the machine can.
size_t TextRunEnd(const uint8_t* Data, size_t From, size_t Length)
{
#if defined(__SSE2__)
    // Each constant holds one ending byte in all sixteen lanes, so one compare tests a whole block
    // against it.
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    // Blocks are only loaded while sixteen bytes remain, so no read goes past Length; the tail is
    // left to the byte loop below.
    for (; Length - From >= 16; From += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + From));
        const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close));
        const __m128i breaks =
            _mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn));
        const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(block, backslash), _mm_cmpeq_epi8(block, zero));
        // The mask has bit i set when byte i of the block ends text; for example a '{' at the
        // block's sixth byte sets bit 5 and the result is From + 5.
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(braces, breaks), others));
        if (mask != 0)
            return From + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    // The scalar loop finishes the last fewer than sixteen bytes and is the whole search where
    // SSE2 is missing; it returns Length when nothing ends the run.
    while (From < Length && !EndsText[Data[From]])
        ++From;
    return From;
}

bool IsAsciiLetter(int C)
{
    // Control words are made of ASCII letters only, whatever the locale.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Half points to points, halves to even (25 gives 12, 27 gives 14).
int32_t HalfPointsToPoints(int32_t HalfPoints)
{
    // Widened to 64 bits so negating the most negative 32-bit value cannot overflow.
    const int64_t n = HalfPoints;
    // Rounds toward minus infinity: -3 gives -2, since -1.5 floors to -2.
    int64_t q = n >= 0 ? n / 2 : -((-n + 1) / 2); // floor
    // An odd input lies exactly between two points, and only then is an odd quotient moved up to
    // the even one: 27 gives 13 then 14, 25 gives 12 and stays.
    if ((n & 1) != 0 && (q & 1) != 0)
        ++q;
    return static_cast<int32_t>(q);
}

bool InNumbering(TDVRTFDestination Destination)
{
    // PopGroup copies the marker into the paragraph only when a group leaves all three of these
    // for another destination.
    return Destination == TDVRTFDestination::Numbering ||
           Destination == TDVRTFDestination::NumberingTextAfter ||
           Destination == TDVRTFDestination::NumberingTextBefore;
}

void SetStyleBit(TFontStyles& Styles, TFontStyle Style, int32_t Value)
{
    // A zero parameter clears the style, so for example "b0" switches bold off while "b" with its
    // default value switches it on.
    Styles = Value != 0 ? Styles + Style : Styles - Style;
}

// The fixed colours used under rtf_hl_FixedColors, picked by highlight index minus one, so index 1
// takes the first entry and any index outside 1 to 16 gives clNone.
constexpr TColor HighlightColors[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                        0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                        0x000080, 0x008080, 0x808080, 0xC0C0C0};

// A field's text with each doubled backslash made one, in one pass.
std::string ReduceDoubledBackslashes(std::string_view Text)
{
    // The result is never longer than the input, so reserving its size avoids any regrowth.
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        result.push_back(Text[i]);
        // Skips the second of a pair: four backslashes become two, three become two, a single one
        // stays.
        if (Text[i] == '\\' && i + 1 < Text.size() && Text[i + 1] == '\\')
            ++i;
    }
    return result;
}

// The file an INCLUDEPICTURE field names, when it is a relative name below the base folder that
// stays there once links are followed; empty otherwise.
std::string ConfinedPicturePath(const std::string& BasePath, std::string Name)
{
    // An empty base folder switches linked pictures off altogether.
    if (BasePath.empty() || Name.empty())
        return {};
    // Backslashes become slashes so that both separators are caught by the checks below.
    std::replace(Name.begin(), Name.end(), '\\', '/');
    // An absolute name, any colon (as in a drive letter or a scheme) and an embedded zero byte are
    // all refused before the file system is touched.
    if (Name.front() == '/' || Name.find(':') != std::string::npos || Name.find('\0') != std::string::npos)
        return {};
    size_t start = 0;
    // The loop runs one step past the last slash, so a trailing slash gives an empty final part;
    // "a//b", "./a" and "a/../b" also fail, while "pics/a.png" passes with parts "pics" and
    // "a.png".
    while (start <= Name.size()) {
        size_t end = Name.find('/', start);
        if (end == std::string::npos)
            end = Name.size();
        const std::string_view part(Name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return {};
        start = end + 1;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // canonical needs the folder to exist and resolves links, so the comparison below is between
    // real locations.
    const fs::path base = fs::canonical(fs::path(BasePath), error);
    if (error)
        return {};
    // The file is resolved too, so a link inside the base folder that leads outside it is caught
    // by the prefix test.
    const fs::path file = fs::canonical(base / fs::path(Name), error);
    if (error)
        return {};
    const std::string baseText = base.string();
    const std::string fileText = file.string();
    // The prefix ends in a slash, so a base of "/docs" does not accept "/docs2/a.png".
    const std::string prefix = baseText.ends_with('/') ? baseText : baseText + "/";
    if (!fileText.starts_with(prefix) || !FileExists(fileText))
        return {};
    const int64_t size = FileSize(fileText);
    // A negative size means FileSize failed; files larger than the picture cap are refused before
    // any loading.
    if (size < 0 || size > MaxRTFPictureSize)
        return {};
    return fileText;
}

} // namespace

TDVRTFReader::TDVRTFReader(TComponent* AOwner) : TComponent(AOwner)
{
    // Puts every table, counter and pending buffer into its starting state; FReading must be false
    // here or Clear throws.
    Clear();
}

TDVRTFReader::~TDVRTFReader() = default;

void TDVRTFReader::Clear()
{
    // A handler that calls Clear while ReadStream runs gets an exception, which CallHandler turns
    // into rtfrHandlerException.
    if (FReading)
        throw EInvalidOperation("The RTF reader cannot be cleared while it reads");
    FStyleSheet.Clear();
    FFontTable.Clear();
    FColorTable.Clear();
    FListTable.Clear();
    FListOverrideTable.Clear();
    FStack.clear();
    FState.Reset();
    FPendingText.clear();
    FPendingTextW.clear();
    // The first text of a document is delivered as the start of a paragraph.
    FPendingPosition = TDVRTFPosition::rtf_pos_NewPara;
    FBufPos = FBufLen = 0;
    FPicture.reset();
    FPictureBytes.clear();
    // -1 means no high hex digit of a picture byte is waiting.
    FPictureHigh = -1;
    FMarker.reset();
    FCodePage = DefCodePage;
    // The skip count of Unicode fallback characters never carries over from one read to the next.
    FSkipCount = 0;
    FDepth = 0;
    FTableLevel = 0;
    FPnSectLevel = 0;
    FStar = false;
    FBinLeft = 0;
    FHexValue = FHexDigits = 0;
    FShapePictureDepth = 0;
    FShapePictureRead = false;
    FRowDefinitions = 0;
    FFootnoteCount = 0;
    FPositionBeforeFootnote = TDVRTFPosition::rtf_pos_SamePara;
}

int32_t TDVRTFReader::ReadStream(TStream& Stream)
{
    // A nested call from a handler is refused without touching the running read's state.
    if (FReading)
        return rtfrException;
    int32_t result = rtfrOk;
    try {
        // The size is taken before Clear, and only the bytes after the stream's current position
        // are read.
        const int64_t size = Stream.Size();
        Clear();
        FReading = true;
        FStream = &Stream;
        // Never negative, so FillBuffer and the "bin" length limit both see 0 at worst.
        FStreamLeft = std::max<int64_t>(0, size - Stream.Position());
        FBuffer.resize(BufferSize);
        // Parse returns a code for a normal end, or the throw of a TReadStop carries one.
        result = Parse();
    } catch (const TReadStop& stop) {
        result = stop.Code;
    } catch (...) {
        result = rtfrException;
    }
    FReading = false;
    FStream = nullptr;
    // The buffer is released after each read, not just emptied, so an idle reader holds no chunk.
    FBuffer = std::vector<uint8_t>();
    FBufPos = FBufLen = 0;
    return result;
}

bool TDVRTFReader::FillBuffer()
{
    // Returning false makes Parse finish through EndOfDocument.
    if (FStreamLeft <= 0)
        return false;
    // Never more than one chunk and never more than the stream has left.
    const auto want = static_cast<int32_t>(std::min<int64_t>(BufferSize, FStreamLeft));
    const int32_t got = FStream->Read(FBuffer.data(), want);
    if (got <= 0) {
        // A short read of zero or an error ends the input for good: later calls return false at
        // once.
        FStreamLeft = 0;
        return false;
    }
    FStreamLeft -= got;
    FBufPos = 0;
    // Refilled only when FBufPos has reached FBufLen, so no unread byte is overwritten.
    FBufLen = static_cast<size_t>(got);
    return true;
}

// ----- The tokenizer loop -----

int32_t TDVRTFReader::Parse()
{
    for (;;) {
        // A refill happens only at the top of the loop, so every scan inside one step works on one
        // chunk.
        if (FBufPos >= FBufLen && !FillBuffer())
            return EndOfDocument();
        // Checked before the byte switch so braces, backslashes and line ends inside "bin" data
        // are taken as data.
        if (FState.Mode == TDVRTFInternalMode::Binary) {
            ReadBinary();
            continue;
        }
        const uint8_t ch = FBuffer[FBufPos++];
        switch (ch) {
        // Raw line ends are ignored in every mode but binary; a paragraph or line break reaches
        // NormalChar only as a byte that a control word or escape produced.
        case 10:
        case 13:
            continue;
        case '\\':
            ReadControl();
            continue;
        case '{':
            // A brace ends any pending fallback skip, so skipping after "u" never crosses into
            // another group.
            FSkipCount = 0;
            PushGroup();
            continue;
        case '}':
            FSkipCount = 0;
            PopGroup();
            // Reading stops at the brace that closes the outermost group; bytes after it are never
            // read.
            if (FDepth == 0)
                return EndOfDocument();
            continue;
        default:
            break;
        }
        switch (FState.Mode) {
        case TDVRTFInternalMode::Normal:
            // This byte is one of the fallback characters that follow a "u" word and is dropped.
            if (FSkipCount > 0) {
                --FSkipCount;
            } else if (FState.Destination == TDVRTFDestination::Normal && ch != 0) {
                ScanText();
            } else if (FState.Destination == TDVRTFDestination::Picture && FPicture) {
                ScanPictureHex();
            } else {
                TextChar(ch);
            }
            break;
        // Hex mode is reached only when HexByteInBuffer could not take both digits from the
        // buffer, for example when they straddle a refill.
        case TDVRTFInternalMode::Hex: {
            const int digit = HexDigitValue(ch);
            if (digit < 0)
                return rtfrBadHex;
            // For "\'e9" the digits 14 and 9 give 14 * 16 + 9 = 233.
            FHexValue = FHexValue * 16 + digit;
            if (++FHexDigits == 2) {
                FState.Mode = TDVRTFInternalMode::Normal;
                const auto byte = static_cast<uint8_t>(FHexValue);
                FHexValue = FHexDigits = 0;
                // A hex escape can be one of the fallback characters of a "u" word and then counts
                // as one.
                if (FSkipCount > 0)
                    --FSkipCount;
                else
                    TextChar(byte);
            }
            break;
        }
        default:
            // Binary mode was handled above, so any other mode here ends the read.
            return rtfrBadMode;
        }
    }
}

// A run of plain text goes into the pending text in one piece; the character that started the run
// has been taken already.
void TDVRTFReader::ScanText()
{
    // Parse has already taken the run's first byte, so it sits at FBufPos - 1.
    const uint8_t* const data = FBuffer.data();
    const size_t length = FBufLen;
    // The run never reaches past this chunk; what follows the chunk's end is read in the next step
    // of Parse.
    size_t end = TextRunEnd(data, FBufPos, length);
    // The appended length includes that first byte, and AppendNormalText brings the table levels
    // in line and delivers pending UTF-16 text first.
    AppendNormalText(data + FBufPos - 1, end - FBufPos + 1);
    // A "\'hh" inside the run joins it as the hex mode would add it: the common case of 8-bit text
    // in a document written with escapes. Bytes the text path treats apart (0, 10, 13) stay there.
    while (length - end >= 4 && data[end] == '\\' && data[end + 1] == '\'') {
        const int high = HexDigitValue(data[end + 2]);
        const int low = HexDigitValue(data[end + 3]);
        const int byte = high * 16 + low;
        // The escape stays where it stands; Parse reads it next through ReadControl.
        if (high < 0 || low < 0 || byte == 0 || byte == 10 || byte == 13)
            break;
        // Appended directly, since AppendNormalText has already flushed wide text and brought the
        // levels in line for this run.
        FPendingText.push_back(static_cast<char>(byte));
        // Matches HexByteInBuffer: a "\*" before an escape never reaches the next control word.
        FStar = false;
        const size_t start = end + 4;
        end = TextRunEnd(data, start, length);
        FPendingText.append(reinterpret_cast<const char*>(data + start), end - start);
    }
    // Points at the byte that ended the run or at the chunk's end, which Parse takes next.
    FBufPos = end;
}

void TDVRTFReader::ScanPictureHex()
{
    // The digit Parse already took is checked too; a non-hex byte there ends the read with
    // rtfrBadPicture.
    PictureDigit(FBuffer[FBufPos - 1]);
    while (FBufPos < FBufLen) {
        const uint8_t c = FBuffer[FBufPos];
        // Line ends between hex digits are part of the data's layout and are skipped.
        if (c == 10 || c == 13) {
            ++FBufPos;
            continue;
        }
        const int digit = HexDigitValue(c);
        // Any other byte, a brace, backslash or space among them, is left for Parse to take next.
        if (digit < 0)
            return;
        ++FBufPos;
        // The high digit can wait across chunk ends and across calls, held in FPictureHigh until
        // its partner arrives.
        if (FPictureHigh < 0) {
            FPictureHigh = digit;
        } else {
            // The cap is checked before each append, so the byte count never passes
            // MaxRTFPictureSize.
            if (static_cast<int64_t>(FPictureBytes.size()) >= MaxRTFPictureSize)
                StopReading(rtfrBadPicture);
            FPictureBytes.push_back(static_cast<char>(FPictureHigh * 16 + digit));
            FPictureHigh = -1;
        }
    }
}

void TDVRTFReader::ReadBinary()
{
    // Takes what the chunk holds up to the bytes still owed; the rest arrives with the next steps
    // of Parse after a refill.
    const size_t count =
        static_cast<size_t>(std::min<int64_t>(FBinLeft, static_cast<int64_t>(FBufLen - FBufPos)));
    const uint8_t* data = &FBuffer[FBufPos];
    FBufPos += count;
    FBinLeft -= static_cast<int64_t>(count);
    // Normal mode returns once every owed byte has been taken.
    if (FBinLeft <= 0)
        FState.Mode = TDVRTFInternalMode::Normal;
    // FBufPos and the count were settled before this switch, so the bytes are consumed whatever
    // the destination does with them.
    switch (FState.Destination) {
    case TDVRTFDestination::Normal:
    case TDVRTFDestination::Skip:
        // Binary data is no text.
        break;
    case TDVRTFDestination::Picture:
        if (FPicture) {
            // The cap is checked before appending, so one large "bin" run cannot pass it.
            if (static_cast<int64_t>(FPictureBytes.size() + count) > MaxRTFPictureSize)
                StopReading(rtfrBadPicture);
            FPictureBytes.append(reinterpret_cast<const char*>(data), count);
        }
        break;
    default:
        // Other destinations, such as a list level's numbers, get each byte as a character, zero
        // bytes included.
        for (size_t i = 0; i < count; ++i)
            TextChar(data[i]);
        break;
    }
}

int32_t TDVRTFReader::EndOfDocument()
{
    // A last merge lets the marker handler see the numbering with the final text formatting before
    // the text is delivered.
    MarkerMerge();
    // Text still pending is delivered, also when the final brace is missing.
    Flush(TLevels::OpenAndClose);
    // Every table still open gets one end event per level, so the handler always sees balanced
    // tables.
    while (FTableLevel > 0) {
        TableEvent(TDVRTFTableEventKind::rtf_te_TableEnd);
        --FTableLevel;
    }
    // The entry opened by the final ";" of the colour table.
    if (FColorTable.Count() > 0)
        FColorTable.DeleteLast();
    // An input that ended with groups still open gives rtfrEndInGroup, after all pending text was
    // delivered.
    if (FDepth < 0)
        return rtfrUnmatchedBrace;
    return FDepth > 0 ? rtfrEndInGroup : rtfrOk;
}

// ----- Control words -----

void TDVRTFReader::ReadControl()
{
    int c = GetChar();
    // A backslash as the last byte of the input ends the read.
    if (c < 0)
        StopReading(rtfrEndAfterBackslash);
    if (!IsAsciiLetter(c)) {
        // A hex escape whose two digits are in the chunk is taken here in one step; otherwise it
        // falls through as the "'" symbol, which starts hex mode.
        if (c == '\'' && HexByteInBuffer())
            return;
        // Any other non-letter is a control symbol looked up by its one character; an unknown one
        // gives nullptr and is ignored.
        Dispatch(FindRTFSymbol(static_cast<char>(c)), 0, false);
        return;
    }
    // Letters beyond the buffer are still read, so the whole word is consumed, but tooLong makes
    // it unknown.
    char word[MaxRTFKeywordLength];
    size_t length = 0;
    bool tooLong = false;
    do {
        if (length < MaxRTFKeywordLength)
            word[length++] = static_cast<char>(c);
        else
            tooLong = true;
        c = GetChar();
    } while (c >= 0 && IsAsciiLetter(c));

    bool hasParam = false;
    bool negative = false;
    bool digits = false;
    bool overflow = false;
    int64_t value = 0;
    // A leading "-" counts as a parameter even before any digit.
    if (c == '-') {
        hasParam = negative = true;
        c = GetChar();
    }
    while (c >= '0' && c <= '9') {
        hasParam = digits = true;
        // Once past INT32_MAX the value stops growing, but the remaining digits are still
        // consumed.
        if (!overflow) {
            value = value * 10 + (c - '0');
            overflow = value > INT32_MAX;
        }
        c = GetChar();
    }
    // A single space after the word is its delimiter and is consumed; any other byte is pushed
    // back for Parse.
    if (c >= 0 && c != ' ')
        UngetChar();
    // A parameter that does not convert ("-" alone, beyond 32 bits) fails as a conversion does.
    if (overflow || (negative && !digits))
        StopReading(rtfrException);
    // A whole control word, parameter included, counts as one fallback character of a "u" word.
    if (FSkipCount > 0) {
        --FSkipCount;
        return;
    }
    // Safe to negate: the value is at most INT32_MAX here.
    const auto param = static_cast<int32_t>(negative ? -value : value);
    Dispatch(tooLong ? nullptr : FindRTFKeyword(std::string_view(word, length)), param, hasParam);
}

// "\'" with both hex digits at hand, taken in one step as the hex mode would take it (the common case
// of 8-bit text); false leaves it to the hex mode.
bool TDVRTFReader::HexByteInBuffer()
{
    // In a skipped group the escape is left to hex mode, whose byte TextChar then drops.
    if (FState.Destination == TDVRTFDestination::Skip || FBufLen - FBufPos < 2)
        return false;
    const int high = HexDigitValue(FBuffer[FBufPos]);
    const int low = HexDigitValue(FBuffer[FBufPos + 1]);
    if (high < 0 || low < 0)
        return false;
    FBufPos += 2;
    FStar = false;
    // A "\'" cut short by this one is dropped, as a new hex escape restarts the hex mode.
    FState.Mode = TDVRTFInternalMode::Normal;
    FHexValue = FHexDigits = 0;
    // A hex byte can be one of a "u" word's fallback characters and then counts as one.
    if (FSkipCount > 0)
        --FSkipCount;
    else
        TextChar(static_cast<uint8_t>(high * 16 + low));
    return true;
}

void TDVRTFReader::Dispatch(const TDVRTFKeyword* Keyword, int32_t Value, bool HasParam)
{
    // "\*" marks only the control word that directly follows it; reading the flag also clears it.
    const bool star = FStar;
    FStar = false;
    if (!Keyword) {
        // An unknown destination marked as ignorable is skipped whole.
        if (star)
            FState.Destination = TDVRTFDestination::Skip;
        return;
    }
    switch (Keyword->Kind) {
    case TDVRTFKeywordKind::rtfkChar:
        // A symbol word stands for one byte, carried in Index, and takes the same path as a byte
        // read from the text.
        TextChar(static_cast<uint8_t>(Keyword->Index));
        break;
    case TDVRTFKeywordKind::rtfkUnicodeChar:
        // With a Unicode handler in normal text the word's UTF-16 character is used; otherwise its
        // 8-bit byte, unless it has none.
        if (FState.Destination == TDVRTFDestination::Normal && OnNewUnicodeText)
            AddUnicodeChar(static_cast<char16_t>(Keyword->DefValue));
        else if (Keyword->Index != 0)
            TextChar(static_cast<uint8_t>(Keyword->Index));
        break;
    case TDVRTFKeywordKind::rtfkDestination:
        ChangeDestination(Keyword->Index, 0);
        break;
    case TDVRTFKeywordKind::rtfkProperty: {
        // A word without a parameter, or one whose table entry always uses its default, gets
        // DefValue: "b" takes the default, "b0" takes 0.
        const int32_t value = Keyword->UseDefault || !HasParam ? Keyword->DefValue : Value;
        // Text pending under the old character formatting is delivered before the change; OpenOnly
        // may start tables but never closes them here.
        if (FState.Destination == TDVRTFDestination::Normal && Keyword->Group == rtfgChar)
            Flush(TLevels::OpenOnly);
        ApplyProperty(Keyword->Index, value);
        break;
    }
    case TDVRTFKeywordKind::rtfkSpecial:
        // In a skipped group only "bin" still works, so binary data there is never parsed as
        // syntax.
        if (FState.Destination == TDVRTFDestination::Skip && Keyword->Index != rtfsBin)
            break;
        switch (Keyword->Index) {
        case rtfsBin: {
            // A missing or negative count gives 0, and the count never exceeds the input left, so
            // binary mode cannot outlast the stream.
            const int64_t count = HasParam ? std::min<int64_t>(std::max(Value, 0), InputLeft()) : 0;
            if (count > 0) {
                FBinLeft = count;
                FState.Mode = TDVRTFInternalMode::Binary;
            }
            break;
        }
        case rtfsHex:
            FState.Mode = TDVRTFInternalMode::Hex;
            FHexValue = FHexDigits = 0;
            break;
        case rtfsStar:
            FStar = true;
            break;
        default:
            // A special word this switch does not know means the keyword table and the reader
            // disagree.
            StopReading(rtfrBadTable);
        }
        break;
    default:
        StopReading(rtfrBadTable);
    }
}

// ----- Groups -----

void TDVRTFReader::PushGroup()
{
    // The depth cap is reported as rtfrNoMemory, the same as a failed allocation of the stack.
    if (FDepth >= MaxRTFGroupDepth)
        StopReading(rtfrNoMemory);
    try {
        FStack.emplace_back(TDVRTFSavedStateTag{});
    } catch (const std::bad_alloc&) {
        StopReading(rtfrNoMemory);
    }
    // The new top of the stack holds the state of the enclosing group, which PopGroup brings back.
    FState.SaveTo(FStack.back());
    // A hex or binary mode never carries into a new group.
    FState.Mode = TDVRTFInternalMode::Normal;
    ++FDepth;
    // Each group directly inside the style sheet is one style entry; once the sheet is full
    // further groups are skipped.
    if (FState.Destination == TDVRTFDestination::StyleSheet) {
        if (FStyleSheet.Full()) {
            FState.Destination = TDVRTFDestination::Skip;
        } else {
            FStyleSheet.Add();
            FState.Destination = TDVRTFDestination::StyleSheetEntry;
        }
    }
}

void TDVRTFReader::PopGroup()
{
    // A closing brace with no open group ends the read.
    if (FStack.empty())
        StopReading(rtfrUnmatchedBrace);
    // A reference into the stack; it stays valid until pop_back at the end, so nothing in between
    // may push a group.
    const TDVRTFReaderState& saved = FStack.back();
    const TDVRTFDestination left = FState.Destination;
    // The formatting gathered inside the entry's group is stored before the state of the enclosing
    // group returns.
    if (left == TDVRTFDestination::StyleSheetEntry && saved.Destination == TDVRTFDestination::StyleSheet) {
        TDVRTFStyleSheetEntry& entry = FStyleSheet.Last();
        entry.ParaProps = FState.ParaProps();
        entry.CharProps = FState.CharProps();
    }
    // Pending text is delivered while the group's formatting is still in force; no table levels
    // move.
    if (left == TDVRTFDestination::Normal)
        Flush(TLevels::None);
    // End actions run only when the group itself changed destination, so a nested group in the
    // same destination does not finish it.
    if (left != saved.Destination)
        EndDestination(left);
    // The footnote ends when the group that began it closes.
    if (FState.InFootnote && !saved.InFootnote)
        EndFootnote();
    // Leaving the group that started a shape or shape picture ends the shape frame's effect on
    // pictures.
    if (FDepth == FShapePictureDepth)
        FShapePictureDepth = 0;
    if (FState.HFType != saved.HFType && FState.HFType != TDVRTFHeaderFooterType::rtf_hf_None &&
        OnHeaderFooter) {
        const TDVRTFHeaderFooterType type = FState.HFType;
        CallHandler([&] { OnHeaderFooter(this, type, false); });
    }
    // A "pnseclvl" group sets the section's defaults: they outlast the group, or they would never
    // reach a paragraph's numbering.
    std::shared_ptr<const TDVRTFSectionProperties> sectionDefaults;
    // Section defaults set inside a "pnseclvl" group are copied before RestoreFrom would drop
    // them.
    if (left == TDVRTFDestination::SectionNumbering && saved.Destination != left)
        sectionDefaults = std::make_shared<TDVRTFSectionProperties>(FState.SectProps());
    FState.RestoreFrom(saved);
    if (sectionDefaults)
        FState.EditSectProps().ShareDefaultNumbering(*sectionDefaults);
    // The marker is copied into the restored state, so the numbering read inside the group belongs
    // to the enclosing paragraph formatting.
    if (InNumbering(left) && !InNumbering(FState.Destination) && FMarker) {
        FState.EditParaProps().GetNumbering().CopyFrom(*FMarker, false);
        FMarker.reset();
    }
    // Popped only after every use of saved.
    FStack.pop_back();
    --FDepth;
}

void TDVRTFReader::ChangeDestination(int32_t Destination, int32_t Value)
{
    using D = TDVRTFDestination;
    TDVRTFReaderState& state = FState;
    // Nothing inside a skipped group can open a destination.
    if (state.Destination == D::Skip)
        return;
    switch (Destination) {
    case rtfdnPict:
        // A picture inside a picture ends the read.
        if (FPicture)
            StopReading(rtfrBadPicture);
        // Without a picture handler no picture object exists, and its digits and binary bytes are
        // thrown away.
        if (OnNewPicture)
            FPicture = std::make_unique<TDVRTFPicture>();
        FPictureBytes.clear();
        FPictureHigh = -1;
        state.Destination = D::Picture;
        break;
    case rtfdnSkip:
        state.Destination = D::Skip;
        break;
    case rtfdnShapePicture:
        // Its picture is read where the group stands; the older copy that follows is then skipped.
        FShapePictureRead = false;
        // The destination stays as it was; only the depth and frame are recorded for FinishPicture
        // and PopGroup.
        FShapePictureDepth = FDepth;
        FShapeBounds = {};
        break;
    case rtfdnNonShapePicture:
        // The older copy is skipped only when the shape picture just before it was read.
        if (FShapePictureRead)
            state.Destination = D::Skip;
        FShapePictureRead = false;
        break;
    case rtfdnShape:
        // Read where it stands: its picture becomes the paragraph's, its other properties no text.
        if (state.Destination == D::Normal) {
            FShapePictureRead = false;
            FShapePictureDepth = FDepth;
            FShapeBounds = {};
            state.Destination = D::Shape;
        } else {
            state.Destination = D::Skip;
        }
        break;
    case rtfdnShapeInstruction:
    case rtfdnShapeProperty:
        // Outside a shape these groups are skipped; inside it they keep the Shape destination.
        if (state.Destination != D::Shape)
            state.Destination = D::Skip;
        break;
    case rtfdnShapePropertyName:
        if (state.Destination == D::Shape) {
            FShapePropertyName.clear();
            state.Destination = D::ShapePropertyName;
        } else {
            state.Destination = D::Skip;
        }
        break;
    case rtfdnShapePropertyValue:
        // Only the picture ("pib") is read of the values.
        if (state.Destination != D::Shape || FShapePropertyName != "pib")
            state.Destination = D::Skip;
        break;
    case rtfdnShapeResult:
        // The result repeats the shape for readers without shapes: read only when the shape gave
        // no picture.
        if (state.Destination != D::Shape || FShapePictureRead)
            state.Destination = D::Skip;
        else
            state.Destination = D::Normal;
        break;
    case rtfdnFootnote:
        // Footnotes inside footnotes, footnotes outside normal text, or footnotes without a
        // handler are skipped whole.
        if (OnFootnote && !state.InFootnote && state.Destination == D::Normal)
            BeginFootnote();
        else
            state.Destination = D::Skip;
        break;
    case rtfdnFontTable:
        // Each appearance of a table starts it empty.
        FFontTable.Clear();
        state.Destination = D::FontTable;
        break;
    case rtfdnStyleSheet:
        FStyleSheet.Clear();
        state.Destination = D::StyleSheet;
        break;
    case rtfdnColorTable:
        FColorTable.Clear();
        // Entry 0 is the automatic colour before any ";" adds the next entry.
        FColorTable.Add(rtfAutoColor);
        state.Destination = D::ColorTable;
        break;
    case rtfdnParaStyle:
    case rtfdnCharStyle:
    case rtfdnSectStyle:
        // Style number words count only inside a style entry; Value is the style number passed by
        // ApplyProperty.
        if (state.Destination == D::StyleSheetEntry) {
            TDVRTFStyleSheetEntry& entry = FStyleSheet.Last();
            entry.Number = Value;
            entry.StyleType = Destination == rtfdnParaStyle   ? rtfstParagraph
                              : Destination == rtfdnCharStyle ? rtfstCharacter
                                                              : rtfstSection;
        }
        break;
    case rtfdnField:
        // Text before the field is delivered with table levels in line, so the field starts with
        // nothing pending.
        Flush(TLevels::OpenAndClose);
        state.Destination = D::Field;
        break;
    case rtfdnFieldInst:
        // Outside a field the destination stays unchanged, and both the UTF-16 and the byte
        // buffers start empty for a new instruction.
        if (state.Destination == D::Field) {
            state.FieldInstruction.clear();
            FFieldInstruction.clear();
            FFieldInstructionBytes.clear();
            state.FieldPicture = 0;
            state.Destination = D::FieldInstruction;
        }
        break;
    case rtfdnFieldResult:
    case rtfdnNestTableProps:
        // The field's result and nested table properties are read as normal text.
        state.Destination = D::Normal;
        break;
    case rtfdnHeader:
    case rtfdnFooter:
        state.HFType = Destination == rtfdnHeader ? TDVRTFHeaderFooterType::rtf_hf_Header
                                                  : TDVRTFHeaderFooterType::rtf_hf_Footer;
        if (OnHeaderFooter) {
            // The text before the header stays where it was.
            Flush(TLevels::None);
            const TDVRTFHeaderFooterType type = state.HFType;
            CallHandler([&] { OnHeaderFooter(this, type, true); });
        } else {
            // Without a handler the header or footer is skipped; HFType is still set, so
            // PopGroup's end event also stays silent.
            state.Destination = D::Skip;
        }
        break;
    case rtfdnPnTextAfter:
    case rtfdnPnTextBefore:
        // These texts count only directly inside a numbering group.
        if (state.Destination == D::Numbering)
            state.Destination =
                Destination == rtfdnPnTextAfter ? D::NumberingTextAfter : D::NumberingTextBefore;
        else
            state.Destination = D::Skip;
        break;
    case rtfdnPn:
        // Each "pn" group starts a fresh marker, which PopGroup copies into the paragraph.
        FMarker = std::make_unique<TDVRTFMarkerProperties>();
        state.Destination = D::Numbering;
        break;
    case rtfdnPnSectLevel:
        // Value is the level whose section default the following words edit.
        FPnSectLevel = Value;
        state.EditSectProps().CreateDefaultNumbering();
        state.Destination = D::SectionNumbering;
        break;
    case rtfdnListTable:
        FListTable.Clear();
        state.Destination = D::ListTable;
        break;
    case rtfdnList:
        // Lists are accepted only inside the list table and while it has room; others are skipped.
        if (state.Destination == D::ListTable && !FListTable.Full()) {
            FListTable.Add();
            state.Destination = D::List;
        } else {
            state.Destination = D::Skip;
        }
        break;
    case rtfdnListName:
        // Outside a list the name destination is not entered and the destination stays as it was.
        if (state.Destination == D::List)
            state.Destination = D::ListName;
        break;
    case rtfdnListLevel:
        // Each level joins the last list, up to the table cap.
        if (state.Destination == D::List && !FListTable.Last().Full()) {
            FListTable.Last().Add();
            state.Destination = D::ListLevel;
        } else {
            state.Destination = D::Skip;
        }
        break;
    case rtfdnLevelText:
    case rtfdnLevelNumbers:
        // Level texts and numbers count only inside a level; elsewhere they are skipped.
        if (state.Destination == D::ListLevel)
            state.Destination = Destination == rtfdnLevelText ? D::LevelText : D::LevelNumbers;
        else
            state.Destination = D::Skip;
        break;
    case rtfdnListOverrideTable:
        FListOverrideTable.Clear();
        state.Destination = D::ListOverrideTable;
        break;
    case rtfdnListOverride:
        // Overrides are accepted only inside the override table and while it has room.
        if (state.Destination == D::ListOverrideTable && !FListOverrideTable.Full()) {
            FListOverrideTable.Add();
            state.Destination = D::ListOverride;
        } else {
            state.Destination = D::Skip;
        }
        break;
    case rtfdnListOverrideLevel:
        if (state.Destination == D::ListOverride && !FListOverrideTable.Last().Full()) {
            FListOverrideTable.Last().Add();
            state.Destination = D::ListOverrideLevel;
        } else {
            state.Destination = D::Skip;
        }
        break;
    default:
        // Any destination this switch does not know is skipped whole.
        state.Destination = D::Skip;
        break;
    }
}

void TDVRTFReader::EndDestination(TDVRTFDestination Destination)
{
    switch (Destination) {
    case TDVRTFDestination::Picture:
        // FinishPicture turns the collected bytes into a graphic and reports it.
        FinishPicture();
        break;
    case TDVRTFDestination::Field:
        // A field's instruction and its picture flag last only as long as the field group.
        FState.FieldInstruction.clear();
        FState.FieldPicture = 0;
        break;
    case TDVRTFDestination::FieldInstruction:
        // Bytes still waiting are converted first, so the instruction ends with them in order.
        FlushFieldInstructionBytes();
        FState.FieldInstruction = Utf16ToUtf8(FFieldInstruction);
        // FieldInstruction reads the UTF-8 copy just stored in the state, before PopGroup restores
        // the enclosing state.
        FieldInstruction();
        break;
    case TDVRTFDestination::LevelText:
    case TDVRTFDestination::LevelNumbers: {
        // Both keep their length character and as many characters as it counts.
        TDVRTFListLevel97& level = FListTable.Last().Last();
        std::string& text = Destination == TDVRTFDestination::LevelText ? level.Text : level.Numbers;
        // For level text "\'02\'00." the first byte is 2, so the text is cut to 3 characters: the
        // length and two more.
        if (!text.empty())
            text.resize(std::min<size_t>(text.size(), static_cast<uint8_t>(text[0]) + size_t{1}));
        if (Destination == TDVRTFDestination::LevelText && !level.TextW.empty())
            level.TextW.resize(std::min<size_t>(level.TextW.size(), level.TextW[0] + size_t{1}));
        break;
    }
    default:
        break;
    }
}

// ----- Text -----

template <class F> void TDVRTFReader::CallHandler(F&& Call)
{
    // Any exception from a handler, TReadStop included, ends the read with rtfrHandlerException.
    try {
        Call();
    } catch (...) {
        StopReading(rtfrHandlerException);
    }
}

void TDVRTFReader::TextChar(uint8_t Ch)
{
    using D = TDVRTFDestination;
    switch (FState.Destination) {
    case D::Normal:
        NormalChar(Ch);
        break;
    case D::FontTable:
        // A font's name collects only once "f" has added an entry; ";" and zero bytes are dropped
        // rather than ending the name.
        if (Ch != ';' && Ch != 0 && FFontTable.Count() > 0)
            FFontTable.Last().Name.push_back(static_cast<char>(Ch));
        break;
    case D::ColorTable:
        // Each ";" opens the next colour entry as automatic, until the table is full.
        if (Ch == ';' && !FColorTable.Full())
            FColorTable.Add(rtfAutoColor);
        break;
    case D::StyleSheetEntry:
        // The style name collects in the entry that PushGroup added.
        if (Ch != ';' && Ch != 0)
            FStyleSheet.Last().Name.push_back(static_cast<char>(Ch));
        break;
    case D::FieldInstruction:
        // Bytes wait here so they can be converted together, as UTF-8 or through the code page.
        if (Ch != 0)
            FFieldInstructionBytes.push_back(static_cast<char>(Ch));
        break;
    case D::NumberingTextAfter:
    case D::NumberingTextBefore:
        if (FMarker && Ch != 0) {
            std::string& text =
                FState.Destination == D::NumberingTextAfter ? FMarker->TextAfter : FMarker->TextBefore;
            // Numbering texts stop growing at MaxRTFNumberingText characters; the rest are
            // dropped.
            if (text.size() < MaxRTFNumberingText)
                text.push_back(static_cast<char>(Ch));
        }
        break;
    case D::ListName:
        if (Ch != 0)
            FListTable.Last().Name.push_back(static_cast<char>(Ch));
        break;
    case D::LevelText:
        LevelTextChar(Ch);
        break;
    case D::LevelNumbers:
        // Placeholder positions are bytes, 0 included.
        FListTable.Last().Last().Numbers.push_back(static_cast<char>(Ch));
        break;
    case D::Picture:
        // Without a picture object the digit is ignored.
        if (FPicture)
            PictureDigit(Ch);
        break;
    case D::ShapePropertyName:
        // Spaces are dropped and the name stops at MaxShapePropertyName characters, so "pib" is
        // still matched after padding.
        if (FShapePropertyName.size() < MaxShapePropertyName && Ch != ' ')
            FShapePropertyName.push_back(static_cast<char>(Ch));
        break;
    default:
        break;
    }
}

void TDVRTFReader::NormalChar(uint8_t Ch)
{
    // Byte 10 ends a paragraph and byte 13 a line, as Break records; a zero byte is dropped.
    if (Ch == 10 || Ch == 13)
        Break(Ch);
    else if (Ch != 0)
        AppendNormalText(&Ch, 1);
}

void TDVRTFReader::AppendNormalText(const uint8_t* Text, size_t Length)
{
    // Text brings table levels in line first, closing tables the paragraph left.
    BringLevels(true);
    // Pending text holds one kind at a time: pending UTF-16 text is delivered first so the order
    // of the text stays.
    if (!FPendingTextW.empty())
        Flush(TLevels::None);
    FPendingText.append(reinterpret_cast<const char*>(Text), Length);
}

void TDVRTFReader::AddUnicodeChar(char16_t Ch)
{
    BringLevels(true);
    // The same rule the other way round: 8-bit text waiting is delivered before UTF-16 text joins.
    if (!FPendingText.empty())
        Flush(TLevels::None);
    if (Ch != 0)
        FPendingTextW.push_back(Ch);
}

// "u": the code point is the parameter's low 16 bits.
void TDVRTFReader::UnicodeChar(int32_t Value)
{
    using D = TDVRTFDestination;
    // For "u-4064" the parameter's bits give 0xFFFFF020, and its low 16 bits give 0xF020.
    const auto ch = static_cast<char16_t>(static_cast<uint32_t>(Value) & 0xFFFF);
    const int32_t skip = std::max(FState.UnicodeSkip, 0);
    switch (FState.Destination) {
    case D::Normal:
        if (OnNewUnicodeText) {
            // The character itself is delivered, so the fallback characters after it are skipped.
            FSkipCount = skip;
            AddUnicodeChar(ch);
        } else if (skip == 0) {
            // No fallback follows: the character itself, in the code page, is all there is.
            FeedConverted(ch);
        }
        break;
    case D::LevelText: {
        // A level text keeps an 8-bit and a UTF-16 copy; the UTF-16 one is built from the 8-bit
        // text the first time a "u" arrives.
        FSkipCount = skip;
        TDVRTFListLevel97& level = FListTable.Last().Last();
        if (level.TextW.empty())
            level.TextW = CodePageToUnicode(level.Text, FCodePage);
        level.TextW.push_back(ch);
        // The 8-bit copy gets the code-page form of the same character, so both copies grow
        // together.
        level.Text += UnicodeToCodePage(std::u16string_view(&ch, 1), FCodePage);
        break;
    }
    case D::FieldInstruction:
        // A link's target keeps its letters, whatever the code page holds.
        FSkipCount = skip;
        FlushFieldInstructionBytes();
        FFieldInstruction.push_back(ch);
        break;
    default:
        // Other destinations get the character converted to the code page and fed byte by byte,
        // with its fallback skipped.
        FSkipCount = skip;
        FeedConverted(ch);
        break;
    }
}

void TDVRTFReader::FeedConverted(char16_t Ch)
{
    for (char c : UnicodeToCodePage(std::u16string_view(&Ch, 1), FCodePage))
        TextChar(static_cast<uint8_t>(c));
}

void TDVRTFReader::LevelTextChar(uint8_t Ch)
{
    TDVRTFListLevel97& level = FListTable.Last().Last();
    // The UTF-16 copy grows only once a "u" has started it; before that the 8-bit text alone holds
    // the level.
    level.Text.push_back(static_cast<char>(Ch));
    if (!level.TextW.empty()) {
        const char c = static_cast<char>(Ch);
        level.TextW += CodePageToUnicode(std::string_view(&c, 1), FCodePage);
    }
}

void TDVRTFReader::PictureDigit(uint8_t Ch)
{
    const int digit = HexDigitValue(Ch);
    // A byte that is not a hex digit ends the read with rtfrBadPicture.
    if (digit < 0)
        StopReading(rtfrBadPicture);
    // Two digits make a byte: "8" then "9" give 0x89.
    if (FPictureHigh < 0) {
        FPictureHigh = digit;
        return;
    }
    if (static_cast<int64_t>(FPictureBytes.size()) >= MaxRTFPictureSize)
        StopReading(rtfrBadPicture);
    FPictureBytes.push_back(static_cast<char>(FPictureHigh * 16 + digit));
    FPictureHigh = -1;
}

void TDVRTFReader::Break(uint8_t Ch)
{
    // The marker is merged before the paragraph ends and again after, so the handler sees it both
    // for the ending paragraph and for the next.
    if (OnUpdateMarker)
        MarkerMerge();
    BringLevels(true);
    // An empty paragraph or line break is still delivered when the position is not SamePara: a
    // second "par" in a row gives empty text at a new paragraph.
    if (!FPendingText.empty() || !FPendingTextW.empty() ||
        FPendingPosition != TDVRTFPosition::rtf_pos_SamePara)
        Emit();
    // The position applies to the next text delivered; it is not emitted here.
    FPendingPosition = Ch == 10 ? TDVRTFPosition::rtf_pos_NewPara : TDVRTFPosition::rtf_pos_LineBreak;
    if (OnUpdateMarker)
        MarkerMerge();
}

void TDVRTFReader::Flush(TLevels Levels, bool Force)
{
    // OpenAndClose lets tables close; OpenOnly only opens them; None leaves the levels alone.
    if (Levels != TLevels::None)
        BringLevels(Levels == TLevels::OpenAndClose);
    // Force delivers even empty text, so a pending break or position is reported.
    if (!Force && FPendingText.empty() && FPendingTextW.empty())
        return;
    Emit();
    // Whatever follows continues the paragraph the delivered text ended in.
    FPendingPosition = TDVRTFPosition::rtf_pos_SamePara;
}

void TDVRTFReader::Emit()
{
    const TDVRTFPosition position = FPendingPosition;
    // UTF-16 text goes to the Unicode handler; otherwise the 8-bit handler gets the 8-bit text,
    // which may be empty when Force or Break asked for it.
    if (OnNewUnicodeText && !FPendingTextW.empty()) {
        CallHandler([&] { OnNewUnicodeText(this, FPendingTextW, position); });
    } else if (OnNewText) {
        CallHandler([&] { OnNewText(this, FPendingText, position); });
    }
    // Both buffers empty afterwards; the position is left for the caller to set.
    FPendingText.clear();
    FPendingTextW.clear();
}

void TDVRTFReader::BringLevelsInLine(bool AllowClose)
{
    // Positioned paragraphs and footnote paragraphs neither open nor close tables.
    const TDVRTFParaProperties& para = FState.ParaProps();
    // A footnote's paragraphs belong to no table, and never close the one the footnote stands in.
    if (para.Positioned || FState.InFootnote)
        return;
    // A paragraph outside a table wants level 0; inside, its nesting level: level 2 at level 0
    // gives two start events.
    const int32_t wanted = para.InTable ? para.NestingLevel : 0;
    while (FTableLevel < wanted) {
        TableEvent(TDVRTFTableEventKind::rtf_te_TableStart);
        ++FTableLevel;
    }
    // Without AllowClose tables may only open, so a formatting change never ends a table.
    if (AllowClose) {
        while (FTableLevel > wanted) {
            TableEvent(TDVRTFTableEventKind::rtf_te_TableEnd);
            --FTableLevel;
        }
    }
}

void TDVRTFReader::TableEvent(TDVRTFTableEventKind Kind)
{
    // The marker is merged before every table event, so the handler sees numbering with the
    // current formatting.
    MarkerMerge();
    if (OnTable)
        CallHandler([&] { OnTable(this, Kind); });
}

void TDVRTFReader::MarkerMerge()
{
    // Without a marker handler or without numbering nothing is merged and no event is raised.
    if (!OnUpdateMarker || !FState.ParaProps().Numbering)
        return;
    FState.EditParaProps().Numbering->MergeCharProps(FState.CharProps());
    CallHandler([&] { OnUpdateMarker(this); });
}

// ----- Properties -----

bool TDVRTFReader::ColorAt(int32_t Index, TColor& Color) const
{
    // An index outside the table leaves Color as it was and returns false; several callers ignore
    // that and keep their old colour.
    if (!FColorTable.IsValidIndex(Index))
        return false;
    Color = FColorTable[Index];
    return true;
}

void TDVRTFReader::ApplyProperty(int32_t Property, int32_t Value)
{
    using D = TDVRTFDestination;
    switch (FState.Destination) {
    case D::Skip:
        return;
    case D::ColorTable: {
        if (Property != rtfpRed && Property != rtfpGreen && Property != rtfpBlue)
            return;
        const int32_t last = FColorTable.Count() - 1;
        TColor color = FColorTable[last];
        // An automatic entry turns black before the component is ORed in, so "\red255" alone gives
        // pure red.
        if (color == rtfAutoColor)
            color = 0;
        // Red takes bits 0 to 7, green 8 to 15 and blue 16 to 23: "\red255\green128" gives 255 |
        // 128 << 8.
        const int32_t shift = Property == rtfpRed ? 0 : Property == rtfpGreen ? 8 : 16;
        FColorTable.SetLast(color | ((Value & 0xFF) << shift));
        return;
    }
    case D::StyleSheetEntry: {
        // Only words from rtfpParaStyle to rtfpStyleHidden act inside a style entry; others are
        // dropped.
        if (Property < rtfpParaStyle || Property > rtfpStyleHidden)
            return;
        if (Property <= rtfpSectStyle) {
            // The style number words are contiguous, so their offset picks the matching style
            // destination and the parameter becomes the entry's number.
            ChangeDestination(rtfdnParaStyle + (Property - rtfpParaStyle), Value);
            return;
        }
        TDVRTFStyleSheetEntry& entry = FStyleSheet.Last();
        switch (Property) {
        case rtfpStyleBasedOn:
            // FindStyle looks the number up among the entries already read.
            entry.BasedOn = FStyleSheet.FindStyle(Value);
            break;
        case rtfpStyleNext:
            entry.Next = FStyleSheet.FindStyle(Value);
            break;
        case rtfpStyleAdditive:
            entry.Additive = 1;
            break;
        default:
            entry.Hidden = 1;
            break;
        }
        return;
    }
    case D::Picture: {
        const bool goal = Property == rtfpPicWidthGoal || Property == rtfpPicHeightGoal;
        // Without a picture object, or for a word outside the picture range, nothing changes; the
        // goal sizes sit outside the range and are let in by name.
        if (!FPicture || ((Property < rtfpPicWidth || Property > rtfpPicFromBitmap) && !goal))
            return;
        TDVRTFPicture& picture = *FPicture;
        switch (Property) {
        case rtfpPicWidth:
            picture.PicW = Value;
            break;
        case rtfpPicHeight:
            picture.PicH = Value;
            break;
        case rtfpPicWidthGoal:
            picture.WidthGoal = Value;
            break;
        case rtfpPicHeightGoal:
            picture.HeightGoal = Value;
            break;
        case rtfpPicScaleX:
            picture.ScaleX = Value;
            break;
        case rtfpPicScaleY:
            picture.ScaleY = Value;
            break;
        case rtfpPicBytesPerLine:
            picture.BytesPerLine = Value;
            break;
        case rtfpPicType:
            picture.PicType = static_cast<uint8_t>(Value);
            break;
        case rtfpPicWMetafile:
            picture.PicType = rtfpicWmf;
            // Map modes 2 to 8 are kept; any other value becomes 1.
            picture.MetafileMapMode = Value >= 2 && Value <= 8 ? Value : 1;
            break;
        default:
            // The last word of the picture range sets FromBitmap.
            picture.FromBitmap = Value != 0;
            break;
        }
        return;
    }
    case D::Numbering:
        // Only numbering words change the marker; any other word in the group is dropped.
        if (FMarker && Property >= rtfpPnLevel && Property <= rtfpPnStart)
            ApplyNumbering(*FMarker, Property, Value);
        return;
    case D::SectionNumbering:
        if (Property >= rtfpPnLevel && Property <= rtfpPnStart)
            ApplyNumbering(FState.EditSectProps().EditDefaultNumbering(FPnSectLevel), Property, Value);
        return;
    case D::ListLevel:
        ApplyLevel(Property, Value);
        return;
    case D::List:
        if (Property == rtfpListId)
            FListTable.Last().ListId = Value;
        else if (Property == rtfpListSimple)
            FListTable.Last().Simple = Value != 0;
        return;
    case D::ListOverride:
        if (Property == rtfpListId)
            FListOverrideTable.Last().ListIndex = FListTable.FindListId(Value);
        else if (Property == rtfpListOverrideCount)
            FListOverrideTable.Last().OverrideCount = Value;
        else if (Property == rtfpListOverride)
            FListOverrideTable.Last().Number = Value;
        return;
    case D::ListOverrideLevel:
        if (Property == rtfpLevelStartAt)
            FListOverrideTable.Last().Last().Start = Value;
        else if (Property == rtfpListOverrideStartAt)
            FListOverrideTable.Last().Last().StartGiven = Value != 0;
        return;
    case D::Shape:
        // A shape's own words (a text box's paragraphs and tables among them) shape no document text;
        // only its place is kept.
        if (Property >= rtfpShapeLeft && Property <= rtfpShapeBottom)
            FShapeBounds[static_cast<size_t>(Property - rtfpShapeLeft)] = Value;
        return;
    case D::ShapePropertyName:
        return;
    default:
        // Normal text, footnotes, headers, fields and the font table reach the general properties
        // here.
        ApplyGeneral(Property, Value);
        return;
    }
}

void TDVRTFReader::ApplyNumbering(TDVRTFMarkerProperties& Marker, int32_t Property, int32_t Value)
{
    switch (Property) {
    case rtfpPnLevel: {
        const TDVRTFSectionProperties& sect = FState.SectProps();
        // The section's default for this level is applied first, so words after "pnlvl" can still
        // change it.
        if (sect.HasDefaultNumbering()) {
            // Copied because Marker may itself be one of the section's defaults when this runs for
            // a "pnseclvl" group.
            const TDVRTFMarkerProperties defaults = *sect.DefaultNumbering(Value);
            Marker.CopyFrom(defaults, true);
        }
        Marker.Level = Value;
        break;
    }
    case rtfpPnHanging:
        Marker.Hanging = Value != 0;
        break;
    case rtfpPnType:
        Marker.ListType = static_cast<uint8_t>(Value);
        break;
    case rtfpPnBold:
        SetStyleBit(Marker.Style, fsBold, Value);
        break;
    case rtfpPnItalic:
        SetStyleBit(Marker.Style, fsItalic, Value);
        break;
    case rtfpPnUnderline:
        SetStyleBit(Marker.Style, fsUnderline, Value);
        break;
    case rtfpPnStrikeOut:
        SetStyleBit(Marker.Style, fsStrikeOut, Value);
        break;
    case rtfpPnColor:
        // The colour counts as given even when the index is outside the table and the old colour
        // stays.
        ColorAt(Value, Marker.Color);
        Marker.GivenFlags |= rtfmgColor;
        break;
    case rtfpPnFont:
        // A font number not in the table falls back to the default font, then to position 0.
        Marker.FontIndex = FFontTable.GetFontIndex(Value, FState.DefFontNumber);
        Marker.GivenFlags |= rtfmgFont;
        break;
    case rtfpPnFontSize:
        // The numbering's size is given in half points and stored in points, so 25 gives 12.
        Marker.FontSize = HalfPointsToPoints(Value);
        Marker.GivenFlags |= rtfmgSize;
        break;
    case rtfpPnIndent:
        Marker.Indent = Value;
        break;
    case rtfpPnSpace:
        Marker.Space = Value;
        break;
    case rtfpPnAlignment:
        Marker.Alignment = static_cast<uint8_t>(Value);
        break;
    case rtfpPnStart:
        Marker.Start = Value;
        break;
    default:
        break;
    }
}

void TDVRTFReader::ApplyLevel(int32_t Property, int32_t Value)
{
    TDVRTFListLevel97& level = FListTable.Last().Last();
    switch (Property) {
    case rtfpLevelStartAt:
        level.Start = Value;
        break;
    case rtfpLevelNumberType:
        // RTF number formats become marker types; any format not listed here shows decimal
        // numbers.
        switch (Value) {
        case 1:
            level.ListType = rtfmtUpperRoman;
            break;
        case 2:
            level.ListType = rtfmtLowerRoman;
            break;
        case 3:
            level.ListType = rtfmtUpperAlpha;
            break;
        case 4:
            level.ListType = rtfmtLowerAlpha;
            break;
        case 23:
            level.ListType = rtfmtBullet;
            break;
        case 255:
            level.ListType = rtfmtNone;
            break;
        default:
            level.ListType = rtfmtDecimal;
            break;
        }
        break;
    case rtfpLevelAlignment:
        // Value 1 becomes 2 (centre), 2 becomes 1 (right), everything else 0 (left), matching the
        // field's own numbering.
        level.Alignment = Value == 1 ? 2 : Value == 2 ? 1 : 0;
        break;
    case rtfpLevelOld:
        level.Old = Value != 0;
        break;
    case rtfpLevelIndent:
        level.Indent = Value;
        break;
    case rtfpLevelSpace:
        level.Space = Value;
        break;
    case rtfpLevelFollow:
        // Values outside 0 to 2 fall back to a tab.
        level.Follow = Value >= 0 && Value <= 2 ? static_cast<uint8_t>(Value) : 0;
        break;
    case rtfpLevelLegal:
        level.Legal = Value != 0;
        break;
    case rtfpLevelNoRestart:
        level.NoRestart = Value != 0;
        break;
    case rtfpFontSize:
        level.FontSize = HalfPointsToPoints(Value);
        break;
    case rtfpColor:
        ColorAt(Value, level.Color);
        break;
    case rtfpFont:
        level.FontIndex = FFontTable.GetFontIndex(Value, FState.DefFontNumber);
        break;
    case rtfpBold:
        SetStyleBit(level.Style, fsBold, Value);
        break;
    case rtfpItalic:
        SetStyleBit(level.Style, fsItalic, Value);
        break;
    case rtfpUnderline:
        SetStyleBit(level.Style, fsUnderline, Value);
        break;
    case rtfpStrikeOut:
        SetStyleBit(level.Style, fsStrikeOut, Value);
        break;
    case rtfpLeftIndent:
        level.LeftIndent = Value;
        break;
    case rtfpFirstIndent:
        level.FirstIndent = Value;
        break;
    case rtfpTabPosition:
        level.TabPosition = Value;
        break;
    default:
        break;
    }
}

void TDVRTFReader::SetHidden(int32_t Value)
{
    const uint8_t hidden = Value != 0;
    // No change, no flush: repeated "v" words leave pending text alone.
    if (hidden == FState.CharProps().Hidden)
        return;
    // Switching hidden text on delivers a pending break while the formatting is still visible.
    Flush(TLevels::OpenOnly, hidden != 0);
    FState.EditCharProps().Hidden = hidden;
}

void TDVRTFReader::ApplyGeneral(int32_t Property, int32_t Value)
{
    TDVRTFReaderState& state = FState;
    // Several words mean something else inside the font table, above all "f", which starts a font
    // there.
    const bool inFontTable = state.Destination == TDVRTFDestination::FontTable;
    switch (Property) {
    // Character formatting.
    case rtfpBold:
        SetStyleBit(state.EditCharProps().Style, fsBold, Value);
        break;
    case rtfpItalic:
        SetStyleBit(state.EditCharProps().Style, fsItalic, Value);
        break;
    case rtfpUnderline:
        SetStyleBit(state.EditCharProps().Style, fsUnderline, Value);
        break;
    case rtfpStrikeOut:
        SetStyleBit(state.EditCharProps().Style, fsStrikeOut, Value);
        break;
    case rtfpCharScaleX:
        state.EditCharProps().CharScaleX = Value;
        break;
    case rtfpCharSpacing:
        state.EditCharProps().CharSpacing = Value;
        break;
    case rtfpVertPosition:
        state.EditCharProps().VertPosition = static_cast<uint8_t>(Value);
        break;
    case rtfpRaise:
    case rtfpLower:
        // "dn" lowers by giving VertOffset the negated value.
        state.EditCharProps().VertOffset = Property == rtfpRaise ? Value : -Value;
        break;
    case rtfpProtected:
        state.EditCharProps().Protected = Value != 0;
        break;
    case rtfpCaps: {
        TDVRTFCharProperties& chars = state.EditCharProps();
        // Caps is kept as a flag in StyleEx, not in the font style set.
        chars.StyleEx = Value != 0 ? (chars.StyleEx | rtfesAllCaps) : (chars.StyleEx & ~rtfesAllCaps);
        break;
    }
    case rtfpFontSize:
        state.EditCharProps().Size = HalfPointsToPoints(Value);
        break;
    case rtfpColor: {
        TColor color;
        // A colour index outside the table leaves the text colour as it was.
        if (ColorAt(Value, color))
            state.EditCharProps().Color = color;
        break;
    }
    case rtfpBackColor:
    case rtfpHighlight: {
        TColor color = state.CharProps().BackColor;
        // Under rtf_hl_Ignore highlighting leaves the background untouched, while "cb" still
        // applies.
        if (Property == rtfpHighlight && ConvertHighlight == TDVRTFHighlightConvert::rtf_hl_Ignore)
            break;
        if (Property == rtfpHighlight && ConvertHighlight == TDVRTFHighlightConvert::rtf_hl_FixedColors) {
            // Fixed colours take index 1 to 16; 0 or any other value means no highlight.
            color = Value >= 1 && Value <= 16 ? HighlightColors[Value - 1] : clNone;
        } else {
            ColorAt(Value, color);
            // An automatic entry means no background; an index outside the table keeps the current
            // colour.
            if (color == rtfAutoColor)
                color = clNone;
        }
        // The character formatting is only edited when the colour really changes.
        if (color != state.CharProps().BackColor)
            state.EditCharProps().BackColor = color;
        break;
    }
    case rtfpHidden:
        SetHidden(Value);
        break;
    case rtfpPlain: {
        TDVRTFCharProperties& chars = state.EditCharProps();
        chars.Reset();
        // After "plain" the text's font is the default font's position, or 0 when it is not in the
        // table.
        chars.FontIndex = FFontTable.GetFontIndex(state.DefFontNumber, state.DefFontNumber);
        break;
    }
    case rtfpFont:
        if (inFontTable) {
            // In the font table each "f" starts a new font with that number, until the table is
            // full.
            if (!FFontTable.Full())
                FFontTable.Add(Value);
        } else if (state.Destination == TDVRTFDestination::StyleSheet) {
            // The style sheet itself, outside an entry's group, sets the font of the last entry.
            FStyleSheet.Last().CharProps.FontIndex = FFontTable.GetFontIndex(Value, state.DefFontNumber);
        } else {
            state.EditCharProps().FontIndex = FFontTable.GetFontIndex(Value, state.DefFontNumber);
        }
        break;
    case rtfpFontFamily:
        if (inFontTable)
            FFontTable.Last().Family = static_cast<uint8_t>(Value);
        break;
    case rtfpFontCharset:
        if (inFontTable)
            FFontTable.Last().Charset = Value >= 0 && Value < 256 ? static_cast<uint8_t>(Value) : 77;
        break;
    case rtfpDefaultFont:
        // The default font number counts only in normal text.
        if (state.Destination == TDVRTFDestination::Normal)
            state.DefFontNumber = Value;
        break;
    case rtfpAnsiCodePage:
        FCodePage = static_cast<uint32_t>(Value);
        break;
    case rtfpUnicodeChar:
        UnicodeChar(Value);
        break;
    case rtfpUnicodeSkip:
        state.UnicodeSkip = std::max(Value, 0);
        break;
    case rtfpPage:
        // Text before the page break is delivered and tables closed first; without a handler the
        // break is ignored.
        if (OnRequiredPageBreak) {
            Flush(TLevels::OpenAndClose);
            CallHandler([&] { OnRequiredPageBreak(this); });
        }
        break;
    case rtfpPnSectLevel:
        ChangeDestination(rtfdnPnSectLevel, Value);
        break;
    case rtfpFootnoteMark:
        // The mark in the text numbers the next footnote, the one in a footnote its own.
        if (OnFootnote && state.Destination == TDVRTFDestination::Normal)
            for (char digit : std::to_string(state.InFootnote ? FFootnoteCount : FFootnoteCount + 1))
                TextChar(static_cast<uint8_t>(digit));
        break;

    // Paragraph formatting.
    case rtfpTabKind:
        // The kind waits for the next tab position, which takes it and then resets it.
        state.EditParaProps().NextTabKind = static_cast<uint8_t>(Value);
        break;
    case rtfpTabPosition: {
        TDVRTFParaProperties& para = state.EditParaProps();
        // As many stops as a paragraph format holds.
        if (para.TabStops.size() < 32)
            para.TabStops.push_back(std::clamp(Value, 0, 0xFFFFFF) | para.NextTabKind << 24);
        para.NextTabKind = 0;
        break;
    }
    case rtfpLineSpacing:
        state.EditParaProps().LineSpacing = Value;
        break;
    case rtfpLineSpacingMultiple:
        state.EditParaProps().LineSpacingMultiple = Value != 0;
        break;
    case rtfpLeftIndent:
        state.EditParaProps().LeftIndent = Value;
        break;
    case rtfpRightIndent:
        state.EditParaProps().RightIndent = Value;
        break;
    case rtfpFirstIndent:
        state.EditParaProps().FirstIndent = Value;
        break;
    case rtfpSpaceBefore:
        state.EditParaProps().SpaceBefore = Value;
        break;
    case rtfpSpaceAfter:
        state.EditParaProps().SpaceAfter = Value;
        break;
    case rtfpAlignment:
        state.EditParaProps().Alignment = static_cast<uint8_t>(Value);
        break;
    case rtfpParaDefault:
        // Resets every paragraph property, numbering, borders, tabs and table flags included.
        state.EditParaProps().Reset();
        break;
    case rtfpParaBackColor: {
        TColor color;
        if (ColorAt(Value, color))
            state.EditParaProps().BackColor = color;
        break;
    }
    case rtfpBorderSide:
        state.EditParaProps().CurBorderSide = static_cast<uint8_t>(Value);
        // Later border words act on the paragraph's current side until a row or cell border side
        // is chosen.
        state.BorderTarget = rtfbtPara;
        break;
    case rtfpBorderStyle:
        state.EditBorderSides([Value](TDVRTFBorderSide& Side) {
            // A side keeps the first style it gets; later style words no longer change it.
            if (Side.Style == 0)
                Side.Style = static_cast<uint8_t>(Value);
        });
        break;
    case rtfpBorderWidth:
        state.EditBorderSides([Value](TDVRTFBorderSide& Side) { Side.Width = Value; });
        break;
    case rtfpBorderColor:
        state.EditBorderSides([&](TDVRTFBorderSide& Side) { ColorAt(Value, Side.Color); });
        break;
    case rtfpBorderSpace: {
        TDVRTFParaProperties& para = state.EditParaProps();
        // A box sets the space of all four sides, creating any that were missing.
        if (para.CurBorderSide == rtfbsBox) {
            for (int32_t side = rtfbsLeft; side <= rtfbsBottom; ++side)
                para.Border.GetSide(side).Space = Value;
        } else {
            para.Border.GetSide(para.CurBorderSide).Space = Value;
        }
        break;
    }
    case rtfpInTable:
        state.EditParaProps().InTable = 1;
        break;
    case rtfpNestingLevel: {
        TDVRTFParaProperties& para = state.EditParaProps();
        // Nesting is kept between 0 and MaxRTFTableNesting, and any level above 0 also marks the
        // paragraph as in a table.
        para.NestingLevel = std::clamp(Value, 0, MaxRTFTableNesting);
        if (Value > 0)
            para.InTable = 1;
        break;
    }
    case rtfpListOverride:
        // The override number is turned into its position in the override table, or -1 when no
        // override has it.
        state.EditParaProps().ListOverride = FListOverrideTable.FindOverride(Value);
        break;
    case rtfpListLevel:
        state.EditParaProps().ListLevel = Value;
        break;
    case rtfpPositioned:
        state.EditParaProps().Positioned = 1;
        break;

    // Section and document formatting.
    case rtfpColumns:
        state.EditSectProps().Columns = Value;
        break;
    case rtfpSectionBreak:
        state.EditSectProps().SectionBreak = static_cast<uint8_t>(Value);
        break;
    case rtfpPageNumberX:
        state.EditSectProps().PageNumberX = Value;
        break;
    case rtfpPageNumberY:
        state.EditSectProps().PageNumberY = Value;
        break;
    case rtfpPageNumberFormat:
        state.EditSectProps().PageNumberFormat = static_cast<uint8_t>(Value);
        break;
    case rtfpHeaderY:
        state.EditSectProps().HeaderY = Value;
        break;
    case rtfpFooterY:
        state.EditSectProps().FooterY = Value;
        break;
    case rtfpSectionDefault:
        state.EditSectProps().Reset();
        break;
    case rtfpPaperWidth:
        state.EditDocProps().PaperWidth = Value;
        break;
    case rtfpPaperHeight:
        state.EditDocProps().PaperHeight = Value;
        break;
    case rtfpMarginLeft:
        state.EditDocProps().MarginLeft = Value;
        break;
    case rtfpMarginRight:
        state.EditDocProps().MarginRight = Value;
        break;
    case rtfpMarginTop:
        state.EditDocProps().MarginTop = Value;
        break;
    case rtfpMarginBottom:
        state.EditDocProps().MarginBottom = Value;
        break;
    case rtfpPageNumberStart:
        state.EditDocProps().PageNumberStart = Value;
        break;
    case rtfpFacingPages:
        state.EditDocProps().FacingPages = Value != 0;
        break;
    case rtfpLandscape:
        state.EditDocProps().Landscape = Value != 0;
        break;

    default:
        // Row and cell words form one range and are handled apart.
        if (Property >= rtfpRowEnd && Property <= rtfpOwnTableWidth)
            ApplyRowOrCell(Property, Value);
        break;
    }
}

void TDVRTFReader::ApplyRowOrCell(int32_t Property, int32_t Value)
{
    TDVRTFReaderState& state = FState;
    switch (Property) {
    case rtfpRowEnd:
        // The row is ended only when row properties exist; the levels are brought in line first so
        // the event closes the right table.
        if (state.RowProps())
            state.EditRowProps().EndRow();
        BringLevels(true);
        // A row end outside every table has nothing to end.
        if (FTableLevel > 0)
            TableEvent(TDVRTFTableEventKind::rtf_te_RowEnd);
        return;
    case rtfpCellEnd:
        BringLevels(true);
        // Text of the cell is delivered before the cell ends, and text after it starts a new
        // paragraph.
        Flush(TLevels::None);
        FPendingPosition = TDVRTFPosition::rtf_pos_NewPara;
        if (FTableLevel > 0)
            TableEvent(TDVRTFTableEventKind::rtf_te_CellEnd);
        return;
    default:
        break;
    }

    TDVRTFRowProperties& row = state.EditRowProps();
    // Four groups of four words: padding, padding unit, spacing, spacing unit, each for left, top,
    // right, bottom; offset 5 is the padding unit of the top.
    if (Property >= rtfpRowPaddingLeft && Property <= rtfpRowSpacingUnitBottom) {
        const int32_t offset = Property - rtfpRowPaddingLeft;
        const int32_t side = offset % 4;
        switch (offset / 4) {
        case 0:
            row.Padding[side] = Value;
            break;
        case 1:
            // A unit value of 3 marks the size as twips.
            row.PaddingInTwips[side] = Value == 3;
            break;
        case 2:
            row.Spacing[side] = Value;
            break;
        default:
            row.SpacingInTwips[side] = Value == 3;
            break;
        }
        return;
    }
    switch (Property) {
    case rtfpRowDefault:
        row.Reset();
        // Each "trowd" gets a new definition number, so rows with the same properties but separate
        // definitions can be told apart.
        row.Definition = ++FRowDefinitions;
        return;
    case rtfpRowAlignment:
        row.Alignment = static_cast<uint8_t>(Value);
        return;
    case rtfpRowGap:
        row.Gap = Value;
        return;
    case rtfpRowLeft:
        row.Left = Value;
        return;
    case rtfpRowHeight:
        row.Height = Value;
        return;
    case rtfpRowHeading:
        row.Heading = Value != 0;
        return;
    case rtfpRowWidth:
        // A percent width is stored negative, so its sign tells the two kinds apart.
        row.PreferredWidth = row.WidthIsPercent ? -Value : Value;
        return;
    case rtfpRowWidthType:
        // Type 2 turns the width into a percent by flipping its sign once, 5000 becoming -5000;
        // type 3 keeps it; any other type clears it.
        if (Value == 2) {
            if (!row.WidthIsPercent)
                row.PreferredWidth = -row.PreferredWidth;
            row.WidthIsPercent = 1;
        } else if (Value != 3) {
            row.PreferredWidth = 0;
        }
        return;
    case rtfpOwnTableWidth:
        row.PreferredWidth = Value;
        row.OwnSizes = 1;
        return;
    case rtfpRowBorderSide:
        row.CurBorderSide = static_cast<uint8_t>(Value);
        state.BorderTarget = rtfbtRow;
        return;
    case rtfpCellRight:
        // The cell's right edge closes the current cell definition.
        row.CloseCell(Value);
        return;
    default:
        break;
    }

    // The cell being defined; without one the cell words are dropped.
    TDVRTFCellProperties* cell = row.EditCurrentCell();
    // The border target moves to the cell even when no cell exists yet.
    if (Property == rtfpCellBorderSide)
        state.BorderTarget = rtfbtCell;
    if (!cell)
        return;
    switch (Property) {
    case rtfpCellVertMerge:
        cell->VMerge = static_cast<uint8_t>(Value);
        break;
    case rtfpCellHorzMerge:
        cell->HMerge = static_cast<uint8_t>(Value);
        break;
    case rtfpCellWidth:
        cell->PreferredWidth = cell->WidthIsPercent ? -Value : Value;
        break;
    case rtfpCellWidthType:
        if (Value == 2) {
            if (!cell->WidthIsPercent)
                cell->PreferredWidth = -cell->PreferredWidth;
            cell->WidthIsPercent = 1;
        } else if (Value != 3) {
            cell->PreferredWidth = 0;
        }
        break;
    case rtfpCellBackColor:
        // An automatic colour means no background; an index outside the table keeps the old
        // colour.
        if (ColorAt(Value, cell->Color) && cell->Color == rtfAutoColor)
            cell->Color = clNone;
        break;
    case rtfpCellPatternColor:
        ColorAt(Value, cell->PatternColor);
        break;
    case rtfpCellShading:
        // Shading is kept between 0 and 10000.
        cell->Shading = std::clamp(Value, 0, 10000);
        break;
    case rtfpCellVertAlign:
        cell->VAlign = static_cast<uint8_t>(Value);
        break;
    case rtfpCellBorderSide:
        cell->CurBorderSide = static_cast<uint8_t>(Value);
        break;
    case rtfpOwnCellWidth:
        cell->PreferredWidth = Value;
        row.OwnSizes = 1;
        break;
    case rtfpOwnCellHeight:
        cell->PreferredHeight = Value;
        row.OwnSizes = 1;
        break;
    default:
        break;
    }
}

// ----- Pictures and fields -----

void TDVRTFReader::FinishPicture()
{
    // Text before the picture is delivered first, in its own place.
    Flush(TLevels::None);
    if (!FPicture) {
        // With a handler a missing picture object ends the read; without one the picture was never
        // wanted.
        if (OnNewPicture)
            StopReading(rtfrBadPicture);
        return;
    }
    // Moved out so FPicture is free for the next picture, and the bytes and waiting digit are
    // reset with it.
    std::unique_ptr<TDVRTFPicture> picture = std::move(FPicture);
    std::string bytes = std::move(FPictureBytes);
    FPictureBytes.clear();
    FPictureHigh = -1;
    // The field's INCLUDEPICTURE gave the picture already.
    if (FState.FieldPicture)
        return;
    // A shape's picture is shown at the size of the shape's frame, whatever size and scale it gives
    // itself.
    const int64_t shapeWidth = int64_t{FShapeBounds[2]} - FShapeBounds[0];
    const int64_t shapeHeight = int64_t{FShapeBounds[3]} - FShapeBounds[1];
    if (FShapePictureDepth > 0 && shapeWidth > 0 && shapeHeight > 0 && shapeWidth <= INT32_MAX &&
        shapeHeight <= INT32_MAX) {
        picture->WidthGoal = static_cast<int32_t>(shapeWidth);
        picture->HeightGoal = static_cast<int32_t>(shapeHeight);
        picture->ScaleX = 100;
        picture->ScaleY = 100;
    }
    std::unique_ptr<TGraphic> graphic;
    const char* graphicClass = PictureGraphicClass(picture->PicType);
    // Only a picture the budget accepts is decoded.
    if (FitsPictureBudget(graphicClass, bytes)) {
        try {
            graphic = LoadPicture(*picture, bytes);
            if (graphic)
                AfterGraphicLoadHook()(*graphic);
        } catch (const TReadStop&) {
            throw;
        } catch (...) {
            // The rest of the document still counts.
            graphic.reset();
        }
    }
    // A picture beyond the budget or one that cannot be decoded keeps its bytes.
    if (!graphic && graphicClass && !bytes.empty())
        graphic = KeptPicture(*picture, graphicClass, bytes);
    // The bytes move into the picture after decoding and keeping, which both read them first.
    picture->Data = TMemoryStream(std::move(bytes));
    // Reported even without a graphic, so the handler still gets the picture's properties and
    // bytes.
    ReportPicture(picture.get(), std::move(graphic));
}

bool TDVRTFReader::FitsPictureBudget(const char* GraphicClass, const std::string& Bytes)
{
    int32_t width = 0;
    int32_t height = 0;
    // No budget, no class, or a header whose size cannot be read all count as fitting.
    if (!PictureBudget || !GraphicClass || !PictureHeaderSize(GraphicClass, Bytes, width, height))
        return true;
    // Take gets the bytes the decoded picture would need and reports whether they fit.
    return PictureBudget->Take(DecodedPictureBytes(width, height));
}

std::unique_ptr<TGraphic> TDVRTFReader::KeptPicture(const TDVRTFPicture& Picture, const char* GraphicClass,
                                                    const std::string& Bytes)
{
    // The header's size; without one the size the picture is shown at, as far as RTF gives it.
    int32_t width = 0;
    int32_t height = 0;
    // Bitmaps read their size from the DIB header, the other kinds through PictureHeaderSize.
    const bool bitmap = std::string_view(GraphicClass) == "TBitmap";
    if (!(bitmap ? DIBHeaderSize(Bytes, width, height)
                 : PictureHeaderSize(GraphicClass, Bytes, width, height))) {
        const int32_t ppi = ScreenPixelsPerInch();
        const auto side = [ppi](int32_t GoalTwips) {
            // 1440 twips are an inch: 2880 twips at 96 pixels per inch give 192 pixels, clamped to
            // the largest allowed side.
            const int32_t pixels = ClampedMulDiv(GoalTwips, ppi, 1440, 0, GraphicLimits::MaxDimension);
            // A missing or zero goal gives the fixed side of KeptPictureSide.
            return pixels > 0 ? pixels : KeptPictureSide;
        };
        width = side(Picture.WidthGoal);
        height = side(Picture.HeightGoal);
    }
    return std::make_unique<TUndecodedPicture>(GraphicClass, Bytes, width, height);
}

std::unique_ptr<TGraphic> TDVRTFReader::LoadPicture(TDVRTFPicture& Picture, std::string& Bytes)
{
    const auto create = [](const char* ClassName) {
        // The graphic comes from the hook; a null one throws, and FinishPicture catches that and
        // keeps the bytes.
        std::unique_ptr<TGraphic> graphic = CreateGraphicHook()(ClassName);
        if (!graphic)
            throw EInvalidGraphic(ResourceStrings::SInvalidMetafile);
        return graphic;
    };
    switch (Picture.PicType) {
    case rtfpicWmf: {
        const int32_t ppi = ScreenPixelsPerInch();
        int32_t mmWidth = 0;
        int32_t mmHeight = 0;
        // Only map modes 7 and 8 with both sizes given use the picture's size; PicW 2540 is one
        // inch and gives 96 pixels at 96 per inch.
        if ((Picture.MetafileMapMode == 7 || Picture.MetafileMapMode == 8) && Picture.PicW > 0 &&
            Picture.PicH > 0) {
            mmWidth = Picture.PicW;
            mmHeight = Picture.PicH;
            Picture.PixelWidth = static_cast<int32_t>(std::nearbyint(Picture.PicW / 2540.0 * ppi));
            Picture.PixelHeight = static_cast<int32_t>(std::nearbyint(Picture.PicH / 2540.0 * ppi));
        }
        std::unique_ptr<TGraphic> graphic = create("TMetafile");
        auto* metafile = dynamic_cast<TMetafile*>(graphic.get());
        if (!metafile)
            throw EInvalidGraphic(ResourceStrings::SInvalidMetafile);
        // Loaded once with the size from RTF and once without, so the two sizes can be compared.
        metafile->LoadFromWMFBits(Bytes, mmWidth, mmHeight);
        TMetafile plain;
        plain.LoadFromWMFBits(Bytes, 0, 0);
        // When RTF's size changed the result, the metafile's resolution is set from the screen's.
        if (plain.Width() != metafile->Width() || plain.Height() != metafile->Height())
            metafile->SetInch(ppi * 100);
        return graphic;
    }
    case rtfpicEmf:
    case rtfpicJpeg:
    case rtfpicPng:
    case rtfpicDib: {
        std::unique_ptr<TGraphic> graphic = create(Picture.PicType == rtfpicEmf    ? "TMetafile"
                                                   : Picture.PicType == rtfpicJpeg ? "TJPEGImage"
                                                   : Picture.PicType == rtfpicPng  ? "TPngImage"
                                                                                   : "TBitmap");
        if (Picture.PicType == rtfpicDib) {
            // A file header in front of the device-independent bitmap.
            TMemoryStream header;
            header.WriteUInt8('B');
            header.WriteUInt8('M');
            header.WriteUInt32(static_cast<uint32_t>(Bytes.size() + 14));
            header.WriteUInt16(0);
            header.WriteUInt16(0);
            header.WriteUInt32(0);
            Bytes.insert(0, header.Bytes());
        }
        TMemoryStream data(Bytes);
        graphic->LoadFromStream(data);
        return graphic;
    }
    default:
        // Other picture kinds are not decoded here.
        return nullptr;
    }
}

void TDVRTFReader::ReportPicture(TDVRTFPicture* Picture, std::unique_ptr<TGraphic> Graphic)
{
    // A picture is content of the paragraph it stands in, tables included.
    BringLevels(true);
    if (Picture)
        Picture->Data.SetPosition(0);
    const TDVRTFPosition position = FPendingPosition;
    // Inside a shape the read picture makes ChangeDestination skip the older copy and the shape's
    // result.
    if (FShapePictureDepth > 0)
        FShapePictureRead = true;
    CallHandler([&] { OnNewPicture(this, Picture, std::move(Graphic), position); });
    // Text after the picture continues its paragraph.
    FPendingPosition = TDVRTFPosition::rtf_pos_SamePara;
}

void TDVRTFReader::BeginFootnote()
{
    // The text before the note keeps its place; the note starts its own paragraph.
    Flush(TLevels::None);
    FState.InFootnote = 1;
    ++FFootnoteCount;
    // The position before the note is saved so EndFootnote can give it back, and the note's first
    // text opens a new paragraph.
    FPositionBeforeFootnote = FPendingPosition;
    FPendingPosition = TDVRTFPosition::rtf_pos_NewPara;
    CallHandler([&] { OnFootnote(this, true); });
}

void TDVRTFReader::EndFootnote()
{
    // The handler learns the note ended before the saved position returns.
    CallHandler([&] { OnFootnote(this, false); });
    // The text after the note continues the paragraph the note stands in.
    FPendingPosition = FPositionBeforeFootnote;
}

// The instruction's 8-bit characters are in the document's code page, or UTF-8 where some writers
// leave a link's target as it is.
void TDVRTFReader::FlushFieldInstructionBytes()
{
    if (FFieldInstructionBytes.empty())
        return;
    // Well-formed UTF-8 with characters beyond ASCII is read as UTF-8; any other bytes go through
    // the code page. Bytes C3 A9 are taken as one UTF-8 character.
    FFieldInstruction += LooksLikeUtf8(FFieldInstructionBytes)
                             ? Utf8ToUtf16(FFieldInstructionBytes)
                             : CodePageToUnicode(FFieldInstructionBytes, FCodePage);
    // Emptied so the same bytes are never converted twice; UnicodeChar flushes them before each
    // "u" so the order stays.
    FFieldInstructionBytes.clear();
}

void TDVRTFReader::FieldInstruction()
{
    // The instruction is trimmed so a leading space does not hide its field name.
    const std::string instruction = Trim(FState.FieldInstruction);
    // Linked pictures are only loaded when a picture handler exists.
    if (OnNewPicture && instruction.starts_with("INCLUDEPICTURE"))
        IncludePicture(instruction);
    if (instruction.starts_with("SYMBOL"))
        SymbolField(instruction);
}

void TDVRTFReader::IncludePicture(const std::string& Instruction)
{
    // Only the first quoted text counts; without a closing quote nothing is loaded.
    const size_t open = Instruction.find('"');
    const size_t close = open == std::string::npos ? open : Instruction.find('"', open + 1);
    if (close == std::string::npos)
        return;
    const std::string_view quoted = std::string_view(Instruction).substr(open + 1, close - open - 1);
    // Each doubled backslash stands for one, so the quoted text may be up to twice the name.
    if (quoted.size() > 2 * MaxRTFPathLength)
        return;
    const std::string name = ReduceDoubledBackslashes(quoted);
    if (name.size() > MaxRTFPathLength)
        return;
    std::unique_ptr<TGraphic> copy;
    try {
        // Only a relative name that stays below BasePath gives a file; an empty result leaves the
        // field's own picture to be read.
        const std::string fileName = ConfinedPicturePath(BasePath, name);
        if (fileName.empty())
            return;
        TPicture picture;
        picture.LoadFromFile(fileName);
        if (!picture.Graphic())
            return;
        // A graphic of the same class is made through the hook and takes over the loaded picture,
        // so it outlives the local TPicture.
        copy = CreateGraphicHook()(picture.Graphic()->ClassName());
        if (!copy)
            return;
        copy->Assign(picture.Graphic());
        AfterGraphicLoadHook()(*copy);
    } catch (...) {
        // A picture that cannot be had is left out silently.
        return;
    }
    ReportPicture(nullptr, std::move(copy));
    // Set after the report, so FinishPicture drops the field result's own copy of the picture.
    FState.FieldPicture = 1;
}

// SYMBOL code \f "font" \s size: one character in the named font and size.
void TDVRTFReader::SymbolField(const std::string& Instruction)
{
    // "SYMBOL " takes 7 characters, so a shorter instruction has no code.
    if (Instruction.size() < 8)
        return;
    // The code runs from position 7 to the next space: "SYMBOL 183 \f "Symbol" \s 10" gives 183.
    const size_t codeEnd = Instruction.find(' ', 7);
    int32_t code = 0;
    // Codes outside 1 to 255 do not fit one 8-bit character and are ignored.
    if (!TryStrToInt(std::string_view(Instruction)
                         .substr(7, codeEnd == std::string::npos ? std::string::npos : codeEnd - 7),
                     code) ||
        code < 1 || code > 255)
        return;
    const size_t fontSwitch = Instruction.find("\\f");
    const size_t sizeSwitch = Instruction.find("\\s");
    // Both the font and the size switches are required; without either the field gives nothing.
    if (fontSwitch == std::string::npos || sizeSwitch == std::string::npos)
        return;
    // The font name is the first quoted text after "\f".
    const size_t open = Instruction.find('"', fontSwitch);
    const size_t close = open == std::string::npos ? open : Instruction.find('"', open + 1);
    if (close == std::string::npos)
        return;
    size_t sizeStart = sizeSwitch + 2;
    // Spaces after "\s" are skipped, and the size ends at the next space or at the end.
    while (sizeStart < Instruction.size() && Instruction[sizeStart] == ' ')
        ++sizeStart;
    const size_t sizeEnd = Instruction.find(' ', sizeStart);
    int32_t size = 0;
    if (!TryStrToInt(
            std::string_view(Instruction)
                .substr(sizeStart, sizeEnd == std::string::npos ? std::string::npos : sizeEnd - sizeStart),
            size))
        return;

    TDVRTFCharProperties& chars = FState.EditCharProps();
    const int32_t oldSize = chars.Size;
    // The font and size, taken as given, apply to this one character only.
    chars.SymbolFontName = Instruction.substr(open + 1, close - open - 1);
    chars.Size = size;
    const auto ch = static_cast<uint8_t>(code);
    AppendNormalText(&ch, 1);
    // The character is delivered at once, so it keeps the symbol font and size.
    Flush(TLevels::None);
    TDVRTFCharProperties& after = FState.EditCharProps();
    // The old size comes back and the symbol font name is cleared, so the following text is
    // unaffected.
    after.Size = oldSize;
    after.SymbolFontName.clear();
}
