#pragma once

// What the interchange tests share: running the programs that write and read RTF, and reading RTF
// into a document with header and footer documents, as the application's form does, described in
// lines (DocumentDescription.h).

#include <sys/wait.h>

#include <cstdlib>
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
