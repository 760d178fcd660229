// Reads arbitrary bytes as RTF with every handler attached, so pictures are decoded, tables tracked and
// the handlers look at the state and the tables as the bridge does. Any result code is fine; crashes,
// sanitizer reports and hangs are not.

#include "platform/base/Stream.h"
#include "richtext/rtf/reader/RTFReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "rtf_reader_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDVRTFReader reader(nullptr);
    volatile size_t sink = 0;
    const auto touchState = [&](TDVRTFReader* r) {
        const TDVRTFReaderState& state = r->RTFState();
        sink = sink + state.CharProps().Size + state.ParaProps().LeftIndent + state.FieldInstruction.size();
        if (const TDVRTFRowProperties* row = state.RowProps())
            for (int32_t i = 0; i < row->CellCount(); ++i)
                sink = sink + static_cast<size_t>(row->Cells(i).Right);
        const int32_t font = state.CharProps().FontIndex;
        if (font >= 0 && font < r->FontTable().Count())
            sink = sink + r->FontTable()[font].Name.size();
    };
    reader.OnNewText = [&](TDVRTFReader* r, const std::string& text, TDVRTFPosition) {
        sink = sink + text.size();
        touchState(r);
    };
    reader.OnNewUnicodeText = [&](TDVRTFReader* r, const std::u16string& text, TDVRTFPosition) {
        sink = sink + text.size();
        touchState(r);
    };
    reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture* picture, std::unique_ptr<TGraphic> graphic,
                              TDVRTFPosition) {
        if (picture)
            sink = sink + static_cast<size_t>(picture->Data.Size());
        if (graphic)
            sink = sink + static_cast<size_t>(graphic->Width());
    };
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind) { touchState(r); };
    reader.OnUpdateMarker = [&](TObject*) {
        sink = sink + reader.RTFState().ParaProps().Numbering->FontSize;
    };
    reader.OnRequiredPageBreak = [&](TObject*) { sink = sink + 1; };
    reader.OnHeaderFooter = [&](TDVRTFReader*, TDVRTFHeaderFooterType, bool) { sink = sink + 1; };
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    reader.ReadStream(stream);
    return 0;
}
