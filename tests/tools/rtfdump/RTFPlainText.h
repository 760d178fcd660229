#pragma once

// The plain text of a document as an RTF reader's events give it, in UTF-8: paragraph and line breaks
// as newlines, cell ends as tabs, row ends as newlines, no hidden text. Text is appended to Text as the
// events come, so a caller can write it out and empty it whenever it likes. Each code page is turned
// into a table once; an event converts with no allocation beyond the output's growth.

#include "platform/base/CodePage.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "richtext/support/UnicodeText.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

class TRTFPlainText {
public:
    explicit TRTFPlainText(const TDVRTFReader& Reader) : FReader(Reader) {}

    std::string Text;

    // The code page of 8-bit text now: its font's charset, the document's for the plain ones.
    uint32_t TextCodePage() const
    {
        const int32_t font = FReader.RTFState().CharProps().FontIndex;
        if (font >= 0 && font < FReader.FontTable().Count()) {
            const uint8_t charset = FReader.FontTable()[font].Charset;
            if (charset > 1) {
                if (charset != FLastCharset) {
                    FLastCharset = charset;
                    FLastCharsetCodePage = DVCharsetToCodePage(charset);
                }
                return FLastCharsetCodePage;
            }
        }
        return FReader.CodePage();
    }

    void AddBytes(std::string_view Bytes, TDVRTFPosition Position)
    {
        if (!StartRun(Position, !Bytes.empty()))
            return;
        const TByteTable& table = TableFor(TextCodePage());
        if (!table.SingleByte) {
            AppendUtf8(CodePageToUnicode(Bytes, table.CodePage));
            return;
        }
        // Written in place: a byte of a single-byte code page takes at most three bytes of UTF-8, and a
        // table entry is copied whole (four bytes), so one byte more is made room for.
        const size_t at = Text.size();
        Text.resize(at + Bytes.size() * 3 + 1);
        char* out = Text.data() + at;
        const std::array<char, 4>* const utf8 = table.Utf8.data();
        const uint8_t* const lengths = table.Length.data();
        for (size_t i = 0; i < Bytes.size();) {
            // Eight ASCII bytes at a time where there are.
            uint64_t word = 0;
            if (Bytes.size() - i >= 8 &&
                (std::memcpy(&word, Bytes.data() + i, 8), word & 0x8080808080808080u) == 0) {
                std::memcpy(out, &word, 8);
                out += 8;
                i += 8;
                continue;
            }
            const auto c = static_cast<unsigned char>(Bytes[i++]);
            if (c < 0x80) {
                *out++ = static_cast<char>(c);
            } else {
                std::memcpy(out, utf8[c].data(), 4);
                out += lengths[c];
            }
        }
        Text.resize(static_cast<size_t>(out - Text.data()));
    }

    void AddUnicode(std::u16string_view Chars, TDVRTFPosition Position)
    {
        if (StartRun(Position, !Chars.empty()))
            AppendUtf8(Chars);
    }

    // A picture is content of its paragraph: it takes the break before it.
    void AddPicture(TDVRTFPosition Position) { StartRun(Position, true); }

    void CellEnd() { AddSeparator('\t'); }
    void RowEnd() { AddSeparator('\n'); }

private:
    struct TByteTable {
        uint32_t CodePage = 0;
        // False for code pages whose characters take more than one byte: those are converted per run.
        bool SingleByte = true;
        std::array<std::array<char, 4>, 256> Utf8{};
        std::array<uint8_t, 256> Length{};
    };

    // The break before a run; false when the run is hidden and shows nothing.
    bool StartRun(TDVRTFPosition Position, bool HasContent)
    {
        if (Position != TDVRTFPosition::rtf_pos_SamePara) {
            if (!FAtSeparator)
                Text += '\n';
            FAtSeparator = false;
        }
        if (FReader.RTFState().CharProps().Hidden != 0)
            return false;
        if (HasContent)
            FAtSeparator = false;
        return true;
    }

    void AddSeparator(char Separator)
    {
        Text += Separator;
        FAtSeparator = true;
    }

    const TByteTable& TableFor(uint32_t CodePage)
    {
        if (FLastTable && FLastTable->CodePage == CodePage)
            return *FLastTable;
        auto [entry, added] = FTables.try_emplace(CodePage);
        TByteTable& table = entry->second;
        if (added) {
            table.CodePage = CodePage;
            std::string all;
            std::u16string each;
            bool fitsTable = true;
            for (int b = 1; b < 256; ++b) {
                all += static_cast<char>(b);
                const std::u16string ch = CodePageToUnicode(std::string(1, static_cast<char>(b)), CodePage);
                each += ch;
                std::string utf8;
                AppendUtf8To(utf8, ch);
                fitsTable = fitsTable && utf8.size() <= 3;
                table.Length[b] = static_cast<uint8_t>(std::min<size_t>(utf8.size(), 3));
                std::copy_n(utf8.begin(), table.Length[b], table.Utf8[b].begin());
            }
            // Lead bytes of a multi-byte code page convert differently alone than with what follows.
            table.SingleByte = fitsTable && CodePageToUnicode(all, CodePage) == each;
        }
        FLastTable = &table;
        return table;
    }

    void AppendUtf8(std::u16string_view Chars) { AppendUtf8To(Text, Chars); }

    // UTF-16 to UTF-8; a lone surrogate becomes "?" as the converters make it.
    static void AppendUtf8To(std::string& Out, std::u16string_view Chars)
    {
        for (size_t i = 0; i < Chars.size(); ++i) {
            UChar32 c = Chars[i];
            if (U16_IS_LEAD(c) && i + 1 < Chars.size() && U16_IS_TRAIL(Chars[i + 1])) {
                c = U16_GET_SUPPLEMENTARY(c, Chars[i + 1]);
                ++i;
            } else if (U16_IS_SURROGATE(c)) {
                Out += '?';
                continue;
            }
            char bytes[U8_MAX_LENGTH];
            int32_t length = 0;
            U8_APPEND_UNSAFE(bytes, length, c);
            Out.append(bytes, static_cast<size_t>(length));
        }
    }

    const TDVRTFReader& FReader;
    bool FAtSeparator = true;
    mutable uint8_t FLastCharset = 0;
    mutable uint32_t FLastCharsetCodePage = 0;
    std::map<uint32_t, TByteTable> FTables;
    const TByteTable* FLastTable = nullptr;
};
