// Feeds arbitrary bytes to the DVF reader. The first byte picks the read (load, insert, the
// editor's insert, the clipboard's block with its byte count) and the options of the read and the
// write; the read must end without crashing or hanging, and a document that read must write DVF that
// reads back to the same DVF, RTF that our RTF reader reads without error and HTML pages that parse.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include <QGuiApplication>

#include <libxml/HTMLparser.h>

#include "platform/base/Stream.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVBackground.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVLayoutInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/rtf/reader/RTFReader.h"

namespace {

class TFuzzDVData : public TCustomDVData {
public:
    TFuzzDVData(TDVStyle* AStyle, TDVFOptions AOptions) : FStyle(AStyle), FDVFOptions(AOptions) {}
    // Pictures of HTML pages stay off the disk.
    void DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                         TColor BackgroundColor, std::string& Location, bool& DoDefault) override
    {
        Location = "picture.jpg";
    }
    ~TFuzzDVData() override { Clear(); }

    TDVStyle* GetDVStyle() override { return FStyle; }
    TDVFOptions GetDVFOptions() override { return FDVFOptions; }
    TDVFLoadWarnings GetLoadWarnings() override { return FWarnings; }
    void SetLoadWarnings(TDVFLoadWarnings Value) override { FWarnings = Value; }

private:
    TDVStyle* FStyle;
    TDVFOptions FDVFOptions;
    TDVFLoadWarnings FWarnings;
};

std::string SaveDVF(TCustomDVData& Data)
{
    TMemoryStream Stream;
    if (!SaveDVFToStream(Data, Stream))
        std::abort();
    return Stream.Bytes();
}

// The document's RTF must be written and read back by our reader without error.
void CheckRTF(TCustomDVData& Data)
{
    TMemoryStream RTF;
    if (!WriteRTFBody(Data, RTF, clNone, false))
        std::abort();
    RTF.SetPosition(0);
    TDVRTFReader Reader(nullptr);
    if (Reader.ReadStream(RTF) != rtfrOk)
        std::abort();
}

// Both HTML variants must be written (pictures placed by the hook) and parse.
void CheckHTML(TCustomDVData& Data)
{
    for (bool CSS : {false, true}) {
        TMemoryStream Page;
        TDVHTMLPage Options;
        if (!(CSS ? WriteHTMLToStreamCSS(Data, Page, Options) : WriteHTMLToStream(Data, Page, Options)))
            std::abort();
        htmlDocPtr Doc =
            htmlReadMemory(Page.Bytes().data(), static_cast<int>(Page.Bytes().size()), nullptr, nullptr,
                           HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        if (!Doc)
            std::abort();
        xmlFreeDoc(Doc);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static int Argc = 1;
    static char Name[] = "dvf_reader_fuzzer";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
    if (Size == 0)
        return 0;
    // A sheet of its own for each input: a load replaces the sheet's styles with those it read.
    TDVStyle Sheet(nullptr);
    const uint8_t Mode = Data[0];
    TDVFOptions Options{dvfoSavePicturesBody};
    static constexpr TDVFOption ChosenOptions[] = {
        dvfoIgnoreUnknownPicFmt,     dvfoIgnoreUnknownCtrls, dvfoConvUnknownStylesToZero,
        dvfoConvLargeImageIdxToZero, dvfoSaveBinary,         dvfoSaveTextStyles};
    for (size_t Bit = 0; Bit < std::size(ChosenOptions); ++Bit)
        if (Mode & (4 << Bit))
            Options += ChosenOptions[Bit];
    if (Options.Contains(dvfoSaveTextStyles))
        Options += dvfoSaveParaStyles;
    // A whole load also reads the background and the layout.
    if ((Mode & 3) == 0)
        Options += TDVFOptions{dvfoLoadBack, dvfoLoadLayout};
    const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
    TFuzzDVData Doc(&Sheet, Options);
    TMemoryStream Input(Bytes);
    bool Read = false;
    switch (Mode & 3) {
    case 0: {
        TColor Color = clNone;
        TDVBackground Background;
        TDVLayoutInfo Layout;
        Read = LoadDVF(Doc, Input, Color, &Background, &Layout);
        break;
    }
    case 3:
        Read = LoadDVFBlock(Doc, Input);
        break;
    default: {
        TDVFInsertResult Result;
        const bool EditorInsert = (Mode & 3) == 2;
        Read = InsertDVFFromStream(Doc, Input, Result, EditorInsert) && !Result.NotCompleted;
        // The editor finishes the paragraph numbers of what it inserted; here, as a plain insert does.
        if (EditorInsert)
            Doc.SyncParagraphParaNo(Result.Index);
    }
    }
    if (!Read)
        return 0;
    const std::string Written = SaveDVF(Doc);
    TFuzzDVData Again(&Sheet, Options);
    TMemoryStream Copy(Written);
    TColor Color = clNone;
    if (!LoadDVF(Again, Copy, Color)) {
        std::fprintf(stderr, "The written DVF does not read:\n%s\n", Written.c_str());
        std::abort();
    }
    if (const std::string Rewritten = SaveDVF(Again); Rewritten != Written) {
        std::fprintf(stderr, "The written DVF reads back different:\n%s\n--- written again:\n%s\n",
                     Written.c_str(), Rewritten.c_str());
        std::abort();
    }
    CheckRTF(Doc);
    CheckHTML(Doc);
    return 0;
}
