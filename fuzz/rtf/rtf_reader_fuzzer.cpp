// Reads arbitrary bytes as RTF with every handler attached, so pictures are decoded, tables tracked and
// the handlers look at the state and the tables as the bridge does. Any result code is fine; crashes,
// sanitizer reports and hangs are not.
//
// The input's length chooses one of four set-ups, so that mutations reach all of them: with or without
// the Unicode handler, with or without a base path (a folder holding pictures that INCLUDEPICTURE
// fields can name: "a.bmp", "sub/b.bmp" and a link "up" to the folder above).
//
// rtf_reader_fuzzer.options lets inputs grow to 1 MB: slow shapes only show on long inputs.

#include "fuzz/FuzzFolder.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "richtext/rtf/reader/RTFReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string PictureFolder;

std::string MakePictureFolder()
{
    namespace fs = std::filesystem;
    const fs::path folder = TFuzzFolder::Path();
    fs::create_directory(folder / "sub");
    TBitmap bitmap(3, 2);
    bitmap.SaveToFile((folder / "a.bmp").string());
    bitmap.SaveToFile((folder / "sub" / "b.bmp").string());
    fs::create_directory_symlink("..", folder / "up");
    return folder.string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int appArgc = 1;
    static char name[] = "rtf_reader_fuzzer";
    static char* appArgv[] = {name, nullptr};
    static QGuiApplication application(appArgc, appArgv);
    PictureFolder = MakePictureFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool unicode = (size & 1) == 0;
    const bool basePath = (size & 2) == 0;
    TDVRTFReader reader(nullptr);
    if (basePath)
        reader.BasePath = PictureFolder;
    volatile size_t sink = 0;
    const auto touchState = [&](TDVRTFReader* r) {
        const TDVRTFReaderState& state = r->RTFState();
        sink = sink + state.CharProps().Size + state.ParaProps().LeftIndent + state.FieldInstruction.size();
        const int32_t font = state.CharProps().FontIndex;
        if (font >= 0 && font < r->FontTable().Count())
            sink = sink + r->FontTable()[font].Name.size();
    };
    // The first and the last cell: a handler that walked every cell per event would itself make long
    // inputs slow.
    const auto touchRow = [&](TDVRTFReader* r) {
        if (const TDVRTFRowProperties* row = r->RTFState().RowProps(); row && row->CellCount() > 0)
            sink = sink + static_cast<size_t>(row->Cells(0).Right + row->Cells(row->CellCount() - 1).Right);
    };
    reader.OnNewText = [&](TDVRTFReader* r, const std::string& text, TDVRTFPosition) {
        sink = sink + text.size();
        touchState(r);
    };
    if (unicode)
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
    reader.OnTable = [&](TDVRTFReader* r, TDVRTFTableEventKind kind) {
        touchState(r);
        if (kind == TDVRTFTableEventKind::rtf_te_RowEnd)
            touchRow(r);
    };
    reader.OnUpdateMarker = [&](TObject*) {
        sink = sink + reader.RTFState().ParaProps().Numbering->FontSize;
    };
    reader.OnRequiredPageBreak = [&](TObject*) { sink = sink + 1; };
    reader.OnHeaderFooter = [&](TDVRTFReader*, TDVRTFHeaderFooterType, bool) { sink = sink + 1; };
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    reader.ReadStream(stream);
    return 0;
}
