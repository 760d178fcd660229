// Reads arbitrary bytes as RTF into a fresh document and checks what was built: every item well
// formed, style numbers inside the sheet, each list marker first in its paragraph, every table slot
// covered by exactly one main cell with its spans inside the grid, and the document's DVF reads back. The
// input's length chooses the style modes (add or closest) and the Unicode mode, so that mutations reach all
// of them. Any reader result is fine; a broken document is a finding.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

namespace {

class TFuzzedData : public TCustomDVData {
public:
    explicit TFuzzedData(TDVStyle* Sheet) : FSheet(Sheet) {}
    ~TFuzzedData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FSheet; }
    // Pictures keep their bytes, so that the read-back document has every item.
    TDVFOptions GetDVFOptions() override { return TCustomDVData::GetDVFOptions() + dvfoSavePicturesBody; }

private:
    TDVStyle* FSheet;
};

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

void CheckDocument(TCustomDVData& Data, TDVStyle& Sheet);

// Every slot of the grid is covered by exactly one main cell whose spans stay inside the grid; the
// cells' documents are checked like the document.
void CheckTable(const TDVTableItemInfo& Table, TDVStyle& Sheet)
{
    const int32_t Rows = Table.RowCount(), Cols = Table.ColCount();
    std::vector<int32_t> Covered(static_cast<size_t>(Rows) * static_cast<size_t>(Cols), 0);
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Cols; ++c) {
            TDVTableCellData* Cell = Table.GetCell(r, c);
            if (!Cell)
                continue;
            Check(Cell->RowSpan >= 1 && Cell->ColSpan >= 1 && r + Cell->RowSpan <= Rows &&
                  c + Cell->ColSpan <= Cols);
            for (int32_t y = r; y < r + Cell->RowSpan; ++y)
                for (int32_t x = c; x < c + Cell->ColSpan; ++x)
                    ++Covered[static_cast<size_t>(y) * static_cast<size_t>(Cols) + static_cast<size_t>(x)];
            CheckDocument(*Cell, Sheet);
        }
    for (int32_t Count : Covered)
        Check(Count == 1);
}

void CheckDocument(TCustomDVData& Data, TDVStyle& Sheet)
{
    const int32_t TextStyles = Sheet.TextStyles()->Count();
    const int32_t ParaStyles = Sheet.ParaStyles()->Count();
    for (int32_t i = 0; i < Data.ItemCount(); ++i) {
        const TCustomDVItemInfo* Item = Data.GetItem(i);
        Check(Item != nullptr);
        Check(Item->ParaNo >= 0 && Item->ParaNo < ParaStyles);
        if (i == 0)
            Check(Item->IsParaStart());
        if (Item->StyleNo >= 0) {
            Check(Item->StyleNo < TextStyles);
            const bool TwoByte = Sheet.TextStyles()->Items(Item->StyleNo)->Unicode();
            Check(TwoByte == ((Item->ItemOptions & dvioUnicode) != 0));
            Check(!TwoByte || Data.GetItemText(i).size() % 2 == 0);
        } else {
            Check(Item->StyleNo == dvsPicture || Item->StyleNo == dvsHotPicture ||
                  Item->StyleNo == dvsListMarker || Item->StyleNo == dvsTable);
        }
        if (Item->StyleNo == dvsListMarker)
            Check(Item->IsParaStart());
        if (const auto* Table = dynamic_cast<const TDVTableItemInfo*>(Item))
            CheckTable(*Table, Sheet);
        // Only a marker's own text follows it in its paragraph.
        if (i > 0 && Data.GetItemStyle(i - 1) == dvsListMarker)
            Check(!Item->IsParaStart() || Item->StyleNo == dvsListMarker);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int AppArgc = 1;
    static char Name[] = "rtf_bridge_fuzzer";
    static char* AppArgv[] = {Name, nullptr};
    static QApplication Application(AppArgc, AppArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size)
{
    TDVStyle Sheet(nullptr);
    Sheet.LoadDefaultTextStyles();
    Sheet.LoadDefaultParaStyles();
    TFuzzedData Data(&Sheet);
    TDVRTFReaderProperties Reading;
    const TDVReaderStyleMode Mode = (Size & 1) ? dvrsUseClosest : dvrsAddIfNeeded;
    Reading.TextStyleMode = Mode;
    Reading.ParaStyleMode = Mode;
    Reading.UnicodeMode = (Size & 2) ? dvruMixed : dvruNoUnicode;
    TMemoryStream In(std::string(reinterpret_cast<const char*>(Bytes), Size));
    int32_t ItemNo = 0;
    Reading.ReadRTFFromStream(In, &Data, ItemNo);
    CheckDocument(Data, Sheet);
    if (Mode == dvrsUseClosest) {
        Check(Sheet.TextStyles()->Count() == 6);
        Check(Sheet.ParaStyles()->Count() == 2);
    }

    TMemoryStream Saved;
    Check(SaveDVFToStream(Data, Saved));
    TFuzzedData Loaded(&Sheet);
    Saved.SetPosition(0);
    TColor Color = clNone;
    Check(LoadDVF(Loaded, Saved, Color));
    Check(Loaded.ItemCount() == Data.ItemCount());
    return 0;
}
