// Feeds arbitrary bytes to the DVF reader with the table item registered. The first byte's low bit
// picks binary DVF. A document that reads must hold tables whose every slot is covered by exactly
// one cell with spans inside the grid; the tables must lay out, and the document must save DVF that
// reads back to the same DVF.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <QGuiApplication>

#include "platform/base/Stream.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/edit/DVTableItemInfo.h"

namespace {

class TFuzzDocument : public TCustomDVFormattedData {
public:
    TFuzzDocument(TDVStyle* AStyle, TDVFOptions AOptions) : FStyle(AStyle), FDVFOptions(AOptions) {}
    ~TFuzzDocument() override { Clear(); }

    TDVStyle* GetDVStyle() override { return FStyle; }
    TDVFOptions GetDVFOptions() override { return FDVFOptions; }

private:
    TDVStyle* FStyle;
    TDVFOptions FDVFOptions;
};

std::string SaveDVF(TCustomDVData& Data)
{
    TMemoryStream Stream;
    if (!SaveDVFToStream(Data, Stream))
        std::abort();
    return Stream.Bytes();
}

// Checks the grid of every table of Data and of the documents in its cells.
void CheckTables(TCustomDVData& Data, TCanvas& Canvas)
{
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        auto* Table = dynamic_cast<TDVTableItemInfo*>(Data.GetItem(i));
        if (!Table)
            continue;
        if (!Table->Rows().IsWellFormed())
            std::abort();
        Table->LayoutForWidth(600, Canvas, true);
        Table->Rows().ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) { CheckTables(Cell, Canvas); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static int Argc = 1;
    static char Name[] = "table_dvf_fuzzer";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
    static TFixedMetricsScope Fixed;
    static TDVStyle Sheet(nullptr);
    RegisterTableItemType();
    if (Size == 0)
        return 0;
    TDVFOptions Options{dvfoSavePicturesBody};
    if (Data[0] & 1)
        Options = Options + dvfoSaveBinary;
    TFuzzDocument Doc(&Sheet, Options);
    TMemoryStream Input(std::string(reinterpret_cast<const char*>(Data + 1), Size - 1));
    TColor Color = clNone;
    if (!LoadDVF(Doc, Input, Color))
        return 0;
    CheckTables(Doc, *Doc.GetFormatCanvas());
    const std::string Written = SaveDVF(Doc);
    TFuzzDocument Again(&Sheet, Options);
    TMemoryStream Copy(Written);
    if (!LoadDVF(Again, Copy, Color) || SaveDVF(Again) != Written)
        std::abort();
    return 0;
}
