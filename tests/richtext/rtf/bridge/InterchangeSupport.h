#pragma once

// What the interchange tests share: running the programs that write and read RTF, and reading RTF
// into a document with header and footer documents, as the application's form does, described in
// lines (DocumentDescription.h).

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"
#include "tests/richtext/rtf/bridge/BridgeTestSupport.h"
#include "tests/richtext/rtf/bridge/DocumentDescription.h"

inline int RunCommand(const std::string& Command)
{
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

inline bool Installed(const std::string& Program)
{
    return RunCommand("command -v " + Program + " > /dev/null 2>&1") == 0;
}

// LibreOffice without a window, with its profile in the current folder.
inline const char* const SOffice =
    "HOME=. timeout 300 soffice -env:UserInstallation=file://$PWD/profile --headless ";

struct TRead {
    std::string Description;
    int32_t Result = -1;
};

// Reads RTF into a document with header and footer documents, as the application's form does.
inline TRead ReadAndDescribe(const std::string& RTF)
{
    TDVStyle Sheet(nullptr);
    Sheet.LoadDefaultTextStyles();
    Sheet.LoadDefaultParaStyles();
    TDocView View(nullptr);
    View.SetStyle(&Sheet);
    // Link targets become the items' tags, which the description shows.
    View.OnReadHyperlink = [](TCustomDocView*, const std::string& Target, const std::string&, TDVSaveFormat,
                              int32_t&, TDVTag& Tag, std::string&) { Tag = TDVTag::String(Target); };
    TBridgeTestData Header(&Sheet), Footer(&Sheet);
    TDVRTFReaderProperties Props;
    Props.UnicodeMode = dvruMixed;
    Props.TextStyleMode = dvrsAddIfNeeded;
    Props.ParaStyleMode = dvrsAddIfNeeded;
    Props.HeaderData = &Header;
    Props.FooterData = &Footer;
    TMemoryStream Stream(RTF);
    int32_t ItemNo = 0;
    TRead Read;
    Read.Result = Props.ReadRTFFromStream(Stream, View.DVData(), ItemNo);
    Read.Description = "header\n" + DescribeDocument(Header, {}, "  ") + "body\n" +
                       DescribeDocument(*View.DVData(), {}, "  ") + "footer\n" +
                       DescribeDocument(Footer, {}, "  ");
    return Read;
}

// The tables of an HTML page with their texts: "{" and "}" around a table, "[" and "]" around a
// row, "(" and ")" around a cell, whose spans other than 1 come first as "colsxrows".
inline std::string TableStructure(const std::string& Html)
{
    static const std::regex Token(R"(<(/?)(table|tr|td|th)\b([^>]*)>|<head[\s\S]*?</head>|<[^>]*>|([^<]+))",
                                  std::regex::icase);
    static const std::regex ColSpan(R"(colspan="?(\d+))", std::regex::icase);
    static const std::regex RowSpan(R"(rowspan="?(\d+))", std::regex::icase);
    std::string Out;
    const auto Append = [&](const std::string& Piece, bool Spaced) {
        if (Spaced && !Out.empty() && Out.back() != '{' && Out.back() != '[' && Out.back() != '(')
            Out += ' ';
        Out += Piece;
    };
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Token); It != std::sregex_iterator();
         ++It) {
        const std::smatch& M = *It;
        if (M[4].matched) {
            std::string Text = std::regex_replace(M[4].str(), std::regex(R"(&nbsp;|\s+)"), " ");
            Text = std::regex_replace(Text, std::regex("^ +| +$"), "");
            if (!Text.empty())
                Append(Text, true);
            continue;
        }
        if (!M[2].matched)
            continue;
        const bool Closing = !M[1].str().empty();
        const char Tag = static_cast<char>(std::tolower(M[2].str()[1]));
        if (Tag == 'a') // table
            Append(Closing ? "}" : "{", !Closing);
        else if (Tag == 'r') // tr
            Out += Closing ? "]" : "[";
        else if (Closing)
            Out += ")";
        else {
            std::smatch Span;
            const std::string Attributes = M[3].str();
            const std::string Cols = std::regex_search(Attributes, Span, ColSpan) ? Span[1].str() : "1";
            const std::string Rows = std::regex_search(Attributes, Span, RowSpan) ? Span[1].str() : "1";
            Out += "(";
            if (Cols != "1" || Rows != "1")
                Out += Cols + "x" + Rows;
        }
    }
    return Out;
}
