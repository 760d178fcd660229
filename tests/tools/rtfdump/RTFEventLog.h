#pragma once

// The events of an RTF reader as text: one line per event, or the document's plain text. Used by
// the rtfdump tool and by the reader's tests, so both speak the same format.
//
// Event lines:
//   text para|line|same "..."      8-bit text (shown in UTF-8), "utext" for Unicode text;
//                                  " hidden" follows for hidden text
//   table start|end|row|cell
//   picture <kind> <picw>x<pich> <graphic class or none> <bytes>   ("file" kind: INCLUDEPICTURE)
//   page, marker, header start|end, footer start|end
// Inside quotes, control characters show as \xNN, a backslash and a quote as \\ and \".

#include "platform/base/CodePage.h"
#include "platform/graphics/Graphic.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "tests/tools/rtfdump/RTFPlainText.h"

#include <cstdio>
#include <string>
#include <vector>

class TRTFEventLog {
public:
    // Unicode: also take Unicode text (OnNewUnicodeText). Pictures: take pictures (OnNewPicture).
    TRTFEventLog(TDVRTFReader& Reader, bool Unicode = true, bool Pictures = true)
        : FReader(Reader), FPlainText(Reader)
    {
        Reader.OnNewText = [this](TDVRTFReader*, const std::string& Text, TDVRTFPosition Position) {
            AddLine("text", Utf16ToUtf8(CodePageToUnicode(Text, FPlainText.TextCodePage())), Position);
            FPlainText.AddBytes(Text, Position);
        };
        if (Unicode)
            Reader.OnNewUnicodeText = [this](TDVRTFReader*, const std::u16string& Text,
                                             TDVRTFPosition Position) {
                AddLine("utext", Utf16ToUtf8(Text), Position);
                FPlainText.AddUnicode(Text, Position);
            };
        Reader.OnTable = [this](TDVRTFReader*, TDVRTFTableEventKind Kind) {
            static const char* const names[] = {"start", "end", "row", "cell"};
            Lines.push_back(std::string("table ") + names[static_cast<int>(Kind)]);
            if (Kind == TDVRTFTableEventKind::rtf_te_CellEnd)
                FPlainText.CellEnd();
            else if (Kind == TDVRTFTableEventKind::rtf_te_RowEnd)
                FPlainText.RowEnd();
        };
        if (Pictures)
            Reader.OnNewPicture = [this](TDVRTFReader*, TDVRTFPicture* Picture,
                                         std::unique_ptr<TGraphic> Graphic, TDVRTFPosition Position) {
                FPlainText.AddPicture(Position);
                static const char* const kinds[] = {"emf", "png", "jpeg", "macpict",
                                                    "os2", "wmf", "dib",  "bmp"};
                std::string line = "picture ";
                if (Picture) {
                    line += Picture->PicType < 8 ? kinds[Picture->PicType] : "?";
                    line += " " + std::to_string(Picture->PicW) + "x" + std::to_string(Picture->PicH);
                } else {
                    line += "file -";
                }
                line += " " + (Graphic ? Graphic->ClassName() : std::string("none"));
                if (Picture)
                    line += " " + std::to_string(Picture->Data.Size());
                Lines.push_back(line);
            };
        Reader.OnRequiredPageBreak = [this](TObject*) { Lines.push_back("page"); };
        Reader.OnUpdateMarker = [this](TObject*) { Lines.push_back("marker"); };
        // Footnotes have no place in a document; the log shows their text between these two lines.
        Reader.OnFootnote = [this](TDVRTFReader*, bool Starting) {
            Lines.push_back(Starting ? "footnote start" : "footnote end");
        };
        Reader.OnHeaderFooter = [this](TDVRTFReader*, TDVRTFHeaderFooterType Type, bool Starting) {
            Lines.push_back(
                std::string(Type == TDVRTFHeaderFooterType::rtf_hf_Header ? "header " : "footer ") +
                (Starting ? "start" : "end"));
        };
    }

    std::vector<std::string> Lines;
    // Paragraph and line breaks as newlines, cell ends as tabs, row ends as newlines; no hidden text.
    const std::string& Text() const { return FPlainText.Text; }

private:
    static std::string Quote(const std::string& Utf8)
    {
        std::string result = "\"";
        for (unsigned char c : Utf8) {
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                result += hex;
            } else if (c == '\\' || c == '"') {
                result += '\\';
                result += static_cast<char>(c);
            } else {
                result += static_cast<char>(c);
            }
        }
        return result + "\"";
    }

    void AddLine(const char* Kind, const std::string& Utf8, TDVRTFPosition Position)
    {
        static const char* const positions[] = {"same", "line", "para"};
        const bool hidden = FReader.RTFState().CharProps().Hidden != 0;
        Lines.push_back(std::string(Kind) + " " + positions[static_cast<int>(Position)] + " " + Quote(Utf8) +
                        (hidden ? " hidden" : ""));
    }

    TDVRTFReader& FReader;
    TRTFPlainText FPlainText;
};
