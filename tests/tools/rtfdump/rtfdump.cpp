// rtfdump FILE          prints the RTF reader's events, one per line, then "result N"
// rtfdump --text FILE   prints the document's plain text in UTF-8
//
// --base DIR sets the folder of pictures named by INCLUDEPICTURE fields. The exit status is 0 when
// the reader returned 0, 1 when it returned another code, 2 for a bad command line or file.

#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "tests/tools/rtfdump/RTFEventLog.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fputs("usage: rtfdump [--text] [--base DIR] FILE\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool textOnly = false;
    std::string basePath;
    std::string fileName;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0)
            textOnly = true;
        else if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
            basePath = argv[++i];
        else if (argv[i][0] == '-' || !fileName.empty())
            return Usage();
        else
            fileName = argv[i];
    }
    if (fileName.empty())
        return Usage();
    if (!FileExists(fileName)) {
        std::fprintf(stderr, "rtfdump: no such file: %s\n", fileName.c_str());
        return 2;
    }

    // Pictures are decoded into graphics, which want the application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int appArgc = 1;
    char appName[] = "rtfdump";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication application(appArgc, appArgv);

    int32_t result = 0;
    TDVRTFReader reader(nullptr);
    reader.BasePath = basePath;
    TRTFEventLog log(reader);
    try {
        TFileStream stream(fileName, fmOpenRead);
        result = reader.ReadStream(stream);
    } catch (const Exception& e) {
        std::fprintf(stderr, "rtfdump: %s\n", e.what());
        return 2;
    }

    if (textOnly) {
        std::fwrite(log.Text.data(), 1, log.Text.size(), stdout);
        if (!log.Text.empty() && log.Text.back() != '\n')
            std::fputc('\n', stdout);
    } else {
        for (const std::string& line : log.Lines) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
        std::printf("result %d\n", result);
    }
    if (result != 0)
        std::fprintf(stderr, "rtfdump: reader result %d\n", result);
    return result == 0 ? 0 : 1;
}
