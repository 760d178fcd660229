// richedit IN.rtf OUT.rtf   streams IN.rtf into the rich-edit window's text and out again as RTF
// richedit --text IN.rtf    prints the text the window holds, in UTF-8, one paragraph a line
//
// A file that is not RTF is read as text in code page 1250, as the window's lines retry it. The exit
// status is 0 on success, 1 when the file could not be read or written, 2 for a bad command line.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Files.h"
#include "platform/richedit/RichEditRTFReader.h"
#include "platform/richedit/RichEditText.h"

namespace {

constexpr int64_t MaxInput = int64_t{256} * 1024 * 1024;

int Usage()
{
    std::fputs("usage: richedit IN.rtf OUT.rtf | richedit --text IN.rtf\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool textOnly = argc == 3 && std::strcmp(argv[1], "--text") == 0;
    if (argc != 3)
        return Usage();
    const std::string input = textOnly ? argv[2] : argv[1];

    // Fonts for the layout want the application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int appArgc = 1;
    char appName[] = "richedit";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication application(appArgc, appArgv);

    std::string bytes;
    if (ReadWholeFile(input, MaxInput, bytes) != TFileReadResult::Loaded) {
        std::fprintf(stderr, "richedit: cannot read %s\n", input.c_str());
        return 1;
    }
    TRichEditText text;
    text.SetTextLimit(0x7FFFFFFF);
    const bool rtf = LooksLikeRTF(bytes);
    if (!text.StreamIn(bytes, rtf ? SF_RTF : SF_TEXT)) {
        std::fprintf(stderr, "richedit: %s is RTF that cannot be read\n", input.c_str());
        return 1;
    }
    if (textOnly) {
        std::string out = Utf16ToUtf8(text.TextRange(0, -1));
        for (char& ch : out)
            if (ch == '\r')
                ch = '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (!out.empty() && out.back() != '\n')
            std::fputc('\n', stdout);
        return 0;
    }
    if (!AtomicWriteFile(argv[2], text.StreamOut(SF_RTF))) {
        std::fprintf(stderr, "richedit: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
