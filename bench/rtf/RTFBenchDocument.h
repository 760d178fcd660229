/*
 * Builds the inputs the RTF benchmarks read, plus a stream to feed them to a reader. MakeDocument
 * turns a fixed Czech word list into RTF through RtfWord and one generated JPEG into hex through
 * HexLines. It then appends seeded pseudo-random paragraphs, tables and pictures until
 * DocumentSize is reached. HostileShapes lists THostileShape entries whose Make repeats one unit
 * between a prefix and a suffix up to a requested size. TBytesStream hands any of these strings to
 * a TStream consumer without copying them.
 */
#pragma once

// The documents the RTF benchmarks read: a word-processor-style document (Czech text with frequent
// formatting changes, some tables and hex JPEG pictures) and hostile shapes of input that a reader
// must still read in time proportional to their size.

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace RTFBench {

// This is a lower bound, not an exact size: MakeDocument stops after the first paragraph that
// reaches it, so the result is slightly larger.
inline constexpr size_t DocumentSize = 20 * 1024 * 1024;

// A read-only stream over bytes held elsewhere, so the document is not copied per read.
class TBytesStream : public TStream {
public:
    // Holds only a view, so the bytes must outlive the stream; the position starts at 0.
    explicit TBytesStream(std::string_view bytes) : FBytes(bytes) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // Reads at most what remains after the position. A count of zero or less, or a position at
        // the end, makes n non-positive, and the read returns 0 without moving. Example: with 10
        // bytes at position 8, a count of 5 gives n = 2.
        const auto n =
            static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(FBytes.size()) - FPosition));
        if (n <= 0)
            return 0;
        std::memcpy(buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
        FPosition += n;
        return n;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                             : origin == TSeekOrigin::soCurrent ? FPosition
                                                                : static_cast<int64_t>(FBytes.size());
        // Out-of-range targets are clamped to [0, size] rather than rejected, so seeking -5 from
        // the beginning lands at 0; the new position is returned.
        FPosition = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(FBytes.size()));
        return FPosition;
    }

private:
    std::string_view FBytes;
    int64_t FPosition = 0;
};

// Czech words as RTF: cp1250 bytes above 127 as hex escapes.
inline std::string RtfWord(std::string_view utf8)
{
    std::string result;
    // Converts to cp1250 first, so each character becomes one byte. A byte of 232 comes out as the
    // four characters \'e8, matching the \ansicpg1250 header that MakeDocument writes.
    for (unsigned char c : Utf8ToCp1250(utf8)) {
        if (c < 128) {
            result += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            result += hex;
        }
    }
    return result;
}

inline std::string HexLines(const std::string& bytes)
{
    // Each byte becomes two lowercase digits, high nibble first, so byte 171 gives "ab".
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        hex += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        hex += digits[bytes[i] & 15];
        // A CR LF follows every 64th byte, keeping lines at 128 hex digits; a trailing partial
        // line gets none.
        if (i % 64 == 63)
            hex += "\r\n";
    }
    return hex;
}

// Holds the generated RTF and the byte size of its JPEG before hex encoding, which the reader
// benchmark adds to its memory goal.
struct TDocument {
    std::string Rtf;
    size_t LargestPicture = 0;
};

inline TDocument MakeDocument()
{
    static const char* const words[] = {
        "Požární", "úsek",   "provozovna", "hořlavé",    "kapaliny", "činnost",   "zvýšené", "nebezpečí",
        "vzniku",  "požáru", "ověření",    "skladování", "množství", "příloha",   "třída",   "kategorie",
        "a",       "v",      "se",         "podle",      "vyhlášky", "hodnocení", "plocha",  "m²"};
    constexpr size_t wordCount = std::size(words);
    std::string rtfWords[wordCount];
    for (size_t i = 0; i < wordCount; ++i)
        rtfWords[i] = RtfWord(words[i]);

    // Each pixel gets one of its three bytes set, rotating with x + y, to x * 2 + y. That value is
    // at most 253, so it fits a byte; at x = 10, y = 5, byte 0 gets 25.
    TBitmap bitmap(96, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 96; ++x)
            bitmap.ScanLine(y)[x * 3 + (x + y) % 3] = static_cast<uint8_t>(x * 2 + y);
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    // The single picture is built once and pasted before every 500th paragraph, which is why
    // LargestPicture is its size.
    const std::string picture =
        "{\\pict\\jpegblip\\picw96\\pich64\\picwgoal1440\\pichgoal960\r\n" + HexLines(jpeg.Data()) + "}";

    TDocument document;
    document.LargestPicture = jpeg.Data().size();
    std::string& rtf = document.Rtf;
    // The extra 64 KiB leaves room for the last paragraph's overshoot past DocumentSize.
    rtf.reserve(DocumentSize + 64 * 1024);
    rtf += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
           "{\\f1\\froman\\fcharset238 Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
           "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
           "\\red0\\green0\\blue255;}"
           "{\\stylesheet{\\s0\\f0\\fs20 Normal;}{\\s1\\f0\\fs28\\b heading 1;}}\r\n";
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every call draws the same sequence. It
    // returns bits 16 and up of the state modulo range, so next(4) is 0 to 3.
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    // The size is checked only between paragraphs, so a paragraph is never cut off.
    for (size_t paragraph = 0; rtf.size() < DocumentSize; ++paragraph) {
        // Paragraphs 49, 99, 149 and so on are preceded by a three-row, four-column table with two
        // words in each cell.
        if (paragraph % 50 == 49) {
            for (int row = 0; row < 3; ++row) {
                rtf +=
                    "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\clcbpat3\\cellx4000"
                    "\\clshdng2500\\cellx6000\\cellx8000\r\n\\pard\\intbl ";
                for (int cell = 0; cell < 4; ++cell)
                    rtf += rtfWords[next(wordCount)] + " " + rtfWords[next(wordCount)] + "\\cell ";
                rtf += "\\row\r\n";
            }
            rtf += "\\pard\r\n";
        }
        if (paragraph % 500 == 499)
            rtf += "\\pard\\qc " + picture + "\\par\r\n";
        // The left indent is 0, 360, 720 or 1080 twips, and each paragraph has 30 to 89 words.
        rtf += "\\pard\\plain\\f0\\fs20\\li" + std::to_string(next(4) * 360) + "\\sa120 ";
        const uint32_t length = 30 + next(60);
        for (uint32_t w = 0; w < length; ++w) {
            // Cases 0 to 4 each come up one time in twelve; plain words take the other seven.
            switch (next(12)) {
            case 0:
                rtf += "{\\b " + rtfWords[next(wordCount)] + "} ";
                break;
            case 1:
                // The second space after \i0 is text, because the first only ends the control
                // word.
                rtf += "\\i " + rtfWords[next(wordCount)] + "\\i0  ";
                break;
            case 2:
                rtf += "\\cf" + std::to_string(1 + next(4)) + " " + rtfWords[next(wordCount)] + "\\cf0  ";
                break;
            case 3:
                rtf += "{\\ul\\fs24 " + rtfWords[next(wordCount)] + "}\\~";
                break;
            case 4:
                rtf += "\\u269?\\u345?" + rtfWords[next(wordCount)] + " ";
                break;
            default:
                rtf += rtfWords[next(wordCount)] + " ";
                break;
            }
        }
        rtf += "\\par\r\n";
    }
    rtf += "}";
    return document;
}

// A shape of input that once made a reader slower than linear: a prefix, a unit repeated to the
// wanted size, a suffix.
struct THostileShape {
    const char* Name;
    std::string Prefix;
    std::string Unit;
    std::string Suffix;

    // Adds whole units while Prefix, the units and Suffix still fit in Size, then appends Suffix,
    // so the result exceeds Size only if Prefix and Suffix alone do. For hex-text at 1 MiB (6-byte
    // prefix, 4-byte unit, 1-byte suffix), that is 262142 units and 1048575 bytes.
    std::string Make(size_t Size) const
    {
        std::string rtf = Prefix;
        rtf.reserve(Size + Unit.size() + Suffix.size());
        while (rtf.size() + Unit.size() + Suffix.size() <= Size)
            rtf += Unit;
        return rtf + Suffix;
    }
};

inline std::string Repeated(std::string_view Unit, size_t Count)
{
    std::string result;
    result.reserve(Unit.size() * Count);
    for (size_t i = 0; i < Count; ++i)
        result += Unit;
    return result;
}

inline const std::vector<THostileShape>& HostileShapes()
{
    // Built once on first call. The vector's order fixes the indices that benchmarks pass in.
    static const std::vector<THostileShape> shapes = [] {
        // The shared prefix of the three row shapes: one row definition with 4000 \cellx
        // boundaries, followed by \intbl.
        const std::string bigRow = "{\\rtf1\\trowd" + Repeated("\\cellx1", 4000) + "\\intbl ";
        return std::vector<THostileShape>{
            {"row-reopen", bigRow, "\\row\\cellx5", "}"},
            {"row-reopen-groups", bigRow, "{\\row\\cellx5}", "}"},
            {"row-cell-text", bigRow, "x\\cell\\cellx5\\row ", "}"},
            {"includepicture", "{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"", "\\\\\\\\", "\"}}}"},
            {"field-instruction", "{\\rtf1{\\field{\\*\\fldinst SYMBOL 65 \\\\f \"", "xx", "\"}}}"},
            {"deep-groups", "{\\rtf1", Repeated("{", 1000) + "x" + Repeated("}", 1000), "}"},
            {"formatting-groups", "{\\rtf1", "{\\b\\i x}", "}"},
            {"unicode", "{\\rtf1\\uc1", "\\u269?\\~", "}"},
            {"hex-text", "{\\rtf1", "\\'e8", "}"},
            {"bad-pictures", "{\\rtf1", "{\\pict\\jpegblip 0a1b}", "}"},
            {"font-table", "{\\rtf1{\\fonttbl", "{\\f1\\fcharset238 Arial;}", "}}"},
            {"font-lookups", "{\\rtf1{\\fonttbl" + Repeated("{\\f7 A;}", 30000) + "}", "\\f7 x\\f99 y", "}"},
            {"color-table", "{\\rtf1{\\colortbl", "\\red1;", "}}"},
            {"style-sheet", "{\\rtf1{\\stylesheet", "{\\s1\\sbasedon1 Normal;}", "}}"},
            {"list-levels", "{\\rtf1{\\*\\listtable{\\list\\listid1",
             "{\\listlevel{\\leveltext\\'01\\u269?;}{\\levelnumbers;}}", "}}}"},
            {"numbering", "{\\rtf1", "{\\pn\\pnlvl3{\\pntxta x}}\\par ", "}"},
            {"table-levels", "{\\rtf1", "\\pard\\intbl\\itap64 x\\par\\pard x\\par ", "}"},
            {"binary", "{\\rtf1{\\pict\\pngblip\\bin99999999 ", "xxxx", "}}"},
        };
    }();
    return shapes;
}

} // namespace RTFBench
