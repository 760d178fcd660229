// rtfdump FILE          prints the RTF reader's events, one per line, then "result N"
// rtfdump --text FILE   prints the document's plain text in UTF-8 as it is read, and nothing else
// rtfdump --doc FILE    prints the document the RTF bridge builds: one item per line (StyleNo,
//                       ParaNo, options, UTF-8 text), then the styles it added, then "result N"
//
// --base DIR sets the folder of pictures named by INCLUDEPICTURE fields (with --doc, where the bridge
// reads no picture by file, only the prefix of relative links). The exit status is 0 when
// the reader returned 0, 1 when it returned another code, 2 for a bad command line or file.

#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "tests/tools/rtfdump/RTFDocumentDump.h"
#include "tests/tools/rtfdump/RTFEventLog.h"
#include "tests/tools/rtfdump/RTFPlainText.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Usage()
{
    std::fputs("usage: rtfdump [--text | --doc] [--base DIR] FILE\n", stderr);
    return 2;
}

// Reads a file ahead in large blocks, so that the reader's small reads cost no system call each.
class TReadAheadStream : public TStream {
public:
    explicit TReadAheadStream(TStream& Source) : FSource(Source) {}

    int32_t Read(void* Buffer, int32_t Count) override
    {
        if (FAt == FLength) {
            FLength = static_cast<size_t>(std::max(FSource.Read(FBlock.get(), BlockSize), 0));
            FAt = 0;
        }
        const size_t n = std::min(static_cast<size_t>(std::max(Count, 0)), FLength - FAt);
        std::memcpy(Buffer, FBlock.get() + FAt, n);
        FAt += n;
        return static_cast<int32_t>(n);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
    {
        if (Origin == TSeekOrigin::soCurrent && Offset == 0)
            return FSource.Position() - static_cast<int64_t>(FLength - FAt);
        FAt = FLength = 0;
        return FSource.Seek(Offset, Origin);
    }
    int64_t Size() override { return FSource.Size(); }

private:
    static constexpr int32_t BlockSize = 1 << 20;
    TStream& FSource;
    // Not zero-filled: only what a read fills is touched.
    std::unique_ptr<char[]> FBlock = std::make_unique_for_overwrite<char[]>(BlockSize);
    size_t FLength = 0;
    size_t FAt = 0;
};

// The reader's result, or -1 when the file cannot be read (said on stderr).
int32_t Read(TDVRTFReader& Reader, const std::string& FileName)
{
    try {
        TFileStream file(FileName, fmOpenRead);
        TReadAheadStream stream(file);
        return Reader.ReadStream(stream);
    } catch (const Exception& e) {
        std::fprintf(stderr, "rtfdump: %s\n", e.what());
        return -1;
    }
}

// The document the bridge builds.
int32_t PrintDocument(const std::string& FileName, const std::string& BasePath)
{
    try {
        TFileStream file(FileName, fmOpenRead);
        TReadAheadStream stream(file);
        return DumpDocument(stream, BasePath);
    } catch (const Exception& e) {
        std::fprintf(stderr, "rtfdump: %s\n", e.what());
        return -1;
    }
}

// The plain text goes out while the document is read, in blocks; pictures are not decoded.
int32_t StreamText(TDVRTFReader& Reader, const std::string& FileName)
{
    constexpr size_t BlockSize = 1 << 20;
    TRTFPlainText plain(Reader);
    plain.Text.reserve(BlockSize + 4096);
    char lastWritten = '\n';
    const auto writeOut = [&] {
        if (plain.Text.empty())
            return;
        std::fwrite(plain.Text.data(), 1, plain.Text.size(), stdout);
        lastWritten = plain.Text.back();
        plain.Text.clear();
    };
    const auto written = [&] {
        if (plain.Text.size() >= BlockSize)
            writeOut();
    };
    Reader.OnNewText = [&](TDVRTFReader*, const std::string& Text, TDVRTFPosition Position) {
        plain.AddBytes(Text, Position);
        written();
    };
    Reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string& Text, TDVRTFPosition Position) {
        plain.AddUnicode(Text, Position);
        written();
    };
    Reader.OnTable = [&](TDVRTFReader*, TDVRTFTableEventKind Kind) {
        if (Kind == TDVRTFTableEventKind::rtf_te_CellEnd)
            plain.CellEnd();
        else if (Kind == TDVRTFTableEventKind::rtf_te_RowEnd)
            plain.RowEnd();
    };
    // A file that cannot be opened has written nothing yet.
    const int32_t result = Read(Reader, FileName);
    if (result < 0)
        return result;
    writeOut();
    if (lastWritten != '\n')
        std::fputc('\n', stdout);
    return result;
}

int32_t PrintEvents(TDVRTFReader& Reader, const std::string& FileName)
{
    // Pictures are decoded into graphics, which want the application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int appArgc = 1;
    char appName[] = "rtfdump";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication application(appArgc, appArgv);

    TRTFEventLog log(Reader);
    const int32_t result = Read(Reader, FileName);
    if (result < 0)
        return result;
    for (const std::string& line : log.Lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::printf("result %d\n", result);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    bool textOnly = false;
    bool document = false;
    std::string basePath;
    std::string fileName;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0)
            textOnly = true;
        else if (std::strcmp(argv[i], "--doc") == 0)
            document = true;
        else if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
            basePath = argv[++i];
        else if (argv[i][0] == '-' || !fileName.empty())
            return Usage();
        else
            fileName = argv[i];
    }
    if (fileName.empty() || (textOnly && document))
        return Usage();
    if (!FileExists(fileName)) {
        std::fprintf(stderr, "rtfdump: no such file: %s\n", fileName.c_str());
        return 2;
    }

    TDVRTFReader reader(nullptr);
    reader.BasePath = basePath;
    const int32_t result = document   ? PrintDocument(fileName, basePath)
                           : textOnly ? StreamText(reader, fileName)
                                      : PrintEvents(reader, fileName);
    if (result < 0)
        return 2;
    if (result != 0)
        std::fprintf(stderr, "rtfdump: reader result %d\n", result);
    return result == 0 ? 0 : 1;
}
