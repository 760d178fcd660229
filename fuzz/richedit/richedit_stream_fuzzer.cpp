// Streams arbitrary bytes into the rich-edit window's text: as RTF when they begin as RTF, else as
// 8-bit or UTF-16 text (the first byte chooses). Whatever was read is written out as RTF and must read
// back to the same text; a failed read must leave the text as it was. Crashes, sanitizer reports,
// hangs and broken round trips are findings.

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/richedit/RichEditRTFReader.h"
#include "platform/richedit/RichEditText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "richedit_stream_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TRichEditText text;
    text.SetTextLimit(1 << 20);
    text.ReplaceSelection(u"before", false, {});
    const bool rtf = LooksLikeRTF(bytes);
    const uint32_t format = rtf ? SF_RTF : (size > 0 && (data[0] & 1)) ? SF_TEXT | SF_UNICODE : SF_TEXT;
    if (!text.StreamIn(bytes, format)) {
        if (text.TextRange(0, -1) != u"before")
            __builtin_trap();
        return 0;
    }
    const std::string written = text.StreamOut(SF_RTF);
    TRichEditText copy;
    copy.SetTextLimit(1 << 22);
    if (!copy.StreamIn(written, SF_RTF) || copy.TextRange(0, -1) != text.TextRange(0, -1))
        __builtin_trap();
    text.StreamOut(SF_TEXT);
    text.StreamOut(SF_TEXT | SF_UNICODE);
    return 0;
}
