// dvconv --to FORMAT [--out FILE] FILE
// dvconv IN OUT
//
// Reads a DVF document (with its styles, when it carries them) or an RTF document (its formatting
// becoming styles added to the default ones) and writes it as FORMAT: "rtf", "html" (font tags),
// "htmlcss" (a page with its style sheet), "css" (the style sheet only), "text" (plain text in
// UTF-8) or "dvf". The second form takes the format from OUT's extension (.rtf, .html, .htm, .css,
// .txt, .dvf). Pictures of HTML pages are saved beside FILE given by --out, or in the working
// folder. Without --out the result goes to standard output. Exit status: 0 done, 1 the conversion
// failed, 2 a bad command line or input.

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"
#include "richtext/core/CSSWriter.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

namespace {

// A document that is its own root, with a sheet the file's styles replace.
class TConvertedData : public TCustomDVData {
public:
    TConvertedData() : FStyle(nullptr) {}
    ~TConvertedData() override { Clear(); }

    TDVStyle* GetDVStyle() override { return &FStyle; }
    // A DVF written here carries its styles, so that it reads back on its own.
    TDVFOptions GetDVFOptions() override
    {
        return {dvfoLoadBack, dvfoSavePicturesBody, dvfoSaveTextStyles, dvfoSaveParaStyles};
    }
    TDVRTFOptions GetRTFOptions() override
    {
        return {dvrtfDuplicateUnicode, dvrtfSaveEMFAsWMF, dvrtfSaveJpegAsJpeg};
    }
    TDVFReaderStyleMode GetDVFTextStylesReadMode() override { return dvf_sInsertMerge; }
    TDVFReaderStyleMode GetDVFParaStylesReadMode() override { return dvf_sInsertMerge; }

private:
    TDVStyle FStyle;
};

int Usage()
{
    std::fputs("usage: dvconv --to rtf|html|htmlcss|css|text|dvf [--out FILE] FILE\n"
               "       dvconv IN OUT.rtf|.html|.htm|.css|.txt|.dvf\n",
               stderr);
    return 2;
}

int Fail(const std::string& Message, int Status)
{
    std::fprintf(stderr, "dvconv: %s\n", Message.c_str());
    return Status;
}

bool Convert(TConvertedData& Data, std::string_view Format, TStream& Out, const std::string& Folder,
             const std::string& Title, TColor Color)
{
    if (Format == "rtf")
        return WriteRTFBody(Data, Out, Color, false);
    if (Format == "dvf")
        return SaveDVFToStream(Data, Out);
    if (Format == "css") {
        WriteCSSToStream(*Data.GetDVStyle(), Out, 0);
        return true;
    }
    if (Format == "text") {
        Out.WriteString(Utf16ToUtf8(BytesToUtf16(Data.GetPlainText(Folder, 80, false, false, true, true))));
        return true;
    }
    TDVHTMLPage Page;
    Page.Path = Folder;
    Page.Title = Title;
    Page.ImagesPrefix = Title + "_img";
    Page.Color = Color;
    return Format == "html" ? WriteHTMLToStream(Data, Out, Page) : WriteHTMLToStreamCSS(Data, Out, Page);
}

// The format an output file's extension names; empty for an unknown one.
std::string FormatOfFile(const std::string& File)
{
    const std::string Ext = LowerCase(ExtractFileExt(File));
    if (Ext == ".rtf" || Ext == ".css" || Ext == ".dvf" || Ext == ".html")
        return Ext.substr(1);
    if (Ext == ".htm")
        return "html";
    if (Ext == ".txt")
        return "text";
    return {};
}

// RTF from elsewhere keeps its look: every distinct formatting becomes a style.
bool ReadRTF(TConvertedData& Data, TStream& In)
{
    Data.GetDVStyle()->LoadDefaultTextStyles();
    Data.GetDVStyle()->LoadDefaultParaStyles();
    TDVRTFReaderProperties Reading;
    Reading.UnicodeMode = dvruMixed;
    Reading.TextStyleMode = dvrsAddIfNeeded;
    Reading.ParaStyleMode = dvrsAddIfNeeded;
    int32_t ItemNo = 0;
    return Reading.ReadRTFFromStream(In, &Data, ItemNo) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string Format, OutFile, InFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view Arg = argv[i];
        if (Arg == "--to" && i + 1 < argc)
            Format = argv[++i];
        else if (Arg == "--out" && i + 1 < argc)
            OutFile = argv[++i];
        else if (!Arg.empty() && Arg[0] != '-' && InFile.empty())
            InFile = std::string(Arg);
        else if (!Arg.empty() && Arg[0] != '-' && OutFile.empty() && Format.empty())
            Format = FormatOfFile(OutFile = std::string(Arg));
        else
            return Usage();
    }
    if (InFile.empty() || (Format != "rtf" && Format != "html" && Format != "htmlcss" && Format != "css" &&
                           Format != "text" && Format != "dvf"))
        return Usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int AppArgc = 1;
    char* AppArgv[] = {argv[0], nullptr};
    QGuiApplication Application(AppArgc, AppArgv);

    std::string Bytes;
    if (ReadWholeFile(InFile, int64_t{1} << 31, Bytes) != TFileReadResult::Loaded)
        return Fail("cannot read \"" + InFile + "\"", 2);
    const bool IsRTF = Bytes.rfind("{\\rtf", 0) == 0;
    TConvertedData Data;
    TMemoryStream In(std::move(Bytes));
    TColor Color = clNone;
    if (IsRTF ? !ReadRTF(Data, In) : !LoadDVF(Data, In, Color))
        return Fail("\"" + InFile + "\" is not " + (IsRTF ? "RTF" : "a DVF document") + " that can be read",
                    2);

    const std::string Folder = OutFile.empty() ? std::string() : ExtractFilePath(OutFile);
    const std::string Title = ChangeFileExt(ExtractFileName(InFile), "");
    TMemoryStream Out;
    if (!Convert(Data, Format, Out, Folder, Title, Color))
        return Fail("the " + Format + " of \"" + InFile + "\" could not be written", 1);
    if (OutFile.empty()) {
        std::fwrite(Out.Bytes().data(), 1, Out.Bytes().size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return AtomicWriteFile(OutFile, Out.Bytes()) ? 0 : Fail("cannot write \"" + OutFile + "\"", 1);
}
