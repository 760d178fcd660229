// Pastes arbitrary bytes as a "DocView Format" clipboard block into a small document held by the
// editor (caret inside a paragraph), then undoes the paste. Whatever the block holds, the paste must
// end without crashing or hanging, and after the undo the document's DVF (saved without style
// records) must equal the DVF from before the paste. Crashes, sanitizer reports, hangs and a document
// that does not come back are findings.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/CustomDocViewEdit.h"

namespace {

struct TPasteTarget {
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
};

TPasteTarget& Target()
{
    static TPasteTarget* Made = [] {
        auto* Result = new TPasteTarget;
        Result->Form = std::make_unique<TForm>(nullptr);
        Result->Form->SetBounds(0, 0, 400, 300);
        Result->Sheet = new TDVStyle(Result->Form.get());
        Result->Editor = new TDocViewEdit(Result->Form.get());
        Result->Editor->SetParent(Result->Form.get());
        Result->Editor->SetBounds(0, 0, 380, 280);
        Result->Editor->SetStyle(Result->Sheet);
        Result->Editor->SetDVFOptions({dvfoSavePicturesBody});
        return Result;
    }();
    return *Made;
}

std::string DocumentDVF(TDocViewEdit& Editor)
{
    TMemoryStream Stream;
    if (!SaveDVFToStream(*Editor.DVData(), Stream))
        __builtin_trap();
    return Stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "edit_paste_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    Application->Initialize();
    static TFixedMetricsScope Fixed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPasteTarget& T = Target();
    TDVEditDVData& Data = *T.Editor->EditData();
    Data.Clear();
    Data.AddTextItem("first paragraph", 0, 0);
    Data.AddTextItem("second", 0, 0);
    T.Editor->HandleNeeded();
    T.Editor->Format();
    Data.SetCaretAtItem(0, 6);
    const std::string Before = DocumentDVF(*T.Editor);

    static const uint16_t Format = RegisterClipboardFormat("DocView Format");
    Clipboard()->SetAsBytes(Format, std::string(reinterpret_cast<const char*>(data), size));
    T.Editor->Paste();
    while (T.Editor->CanUndo())
        T.Editor->Undo();
    if (DocumentDVF(*T.Editor) != Before)
        __builtin_trap();
    return 0;
}
