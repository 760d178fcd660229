#pragma once

// A generated RTF protocol of about ProtocolSize bytes, like the ones the program composes: Czech
// paragraphs in a few sizes, bold and underlined headings, centred and right-aligned lines, empty
// lines between sections.

#include <string>

inline std::string ProtocolRTF(size_t ProtocolSize)
{
    std::string text =
        "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\froman\\fprq2\\fcharset238 "
        "Times New Roman;}}\r\n\\viewkind4\\uc1";
    for (int section = 0; text.size() < ProtocolSize; ++section) {
        text += "\\pard\\qc\\b\\f0\\fs36 Doklad o za\\'f8azen\\'ed \\'e8innosti " + std::to_string(section) +
                "\\par\r\n\\pard\\fs24\\b0\\par\r\n";
        text += "\\pard\\b\\ul 1) Druh provozovan\\'e9 \\'e8innosti:\\ulnone\\b0\\par\r\n";
        for (int line = 0; line < 8; ++line)
            text += "\\pard Provozovna zpracov\\'e1v\\'e1 ho\\'f8lav\\'e9 l\\'e1tky v mno\\'9estv\\'ed, "
                    "kter\\'e9 "
                    "nep\\'f8ekra\\'e8uje limity podle ustanoven\\'ed \\'a7 4, odst. 2 z\\'e1kona o "
                    "PO.\\par\r\n";
        text += "\\pard\\qr _________________ \\par\r\n\\pard\\qr Podpis statut\\'e1rn\\'edho "
                "z\\'e1stupce  \\par\r\n";
        text += "\\pard\\par\r\n";
    }
    return text + "}\r\n";
}
