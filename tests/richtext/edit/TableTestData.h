#pragma once

// A plain formatted document with a style sheet for the table tests, on the fixed-metrics backend
// (every character of the default font 6 pixels wide).

#include <memory>
#include <string>

#include "platform/base/Stream.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/edit/DVTableItemInfo.h"

class TTableTestDocument : public TCustomDVFormattedData {
public:
    TTableTestDocument() : Style(std::make_unique<TDVStyle>(nullptr)) {}
    ~TTableTestDocument() override { Clear(); }

    std::unique_ptr<TDVStyle> Style;
    TDVFOptions DVFOptions{dvfoSavePicturesBody, dvfoSaveControlsBody};
    int32_t Width = 600;
    int32_t Beeps = 0;

    TDVStyle* GetDVStyle() override { return Style.get(); }
    TDVFOptions GetDVFOptions() override { return DVFOptions; }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVDataFlags GetFlags() override { return dvflTrimWrapSpaces | dvflNoClipping | dvflRootData; }
    int32_t GetWidth() override { return Width; }

    // A new table of this document (not yet in it).
    std::unique_ptr<TDVTableItemInfo> NewTable(int32_t Rows, int32_t Cols)
    {
        return std::make_unique<TDVTableItemInfo>(Rows, Cols, this);
    }
    // Adds Table as a paragraph of its own and returns it.
    TDVTableItemInfo* Add(std::unique_ptr<TDVTableItemInfo> Table)
    {
        TDVTableItemInfo* Result = Table.get();
        Table->ParaNo = 0;
        AddItem("", Table.release());
        return Result;
    }
    std::string SaveDVF()
    {
        TMemoryStream Stream;
        EXPECT_TRUE(SaveDVFToStream(*this, Stream));
        return Stream.Bytes();
    }
    bool LoadDVF(const std::string& Bytes)
    {
        TMemoryStream Stream(Bytes);
        TColor Color = clNone;
        return ::LoadDVF(*this, Stream, Color);
    }
};

// Sets text in a cell: one text item of style 0.
inline void SetCellText(TDVTableCellData& Cell, const std::string& Text)
{
    Cell.Clear();
    Cell.AddTextItem(Text, 0, 0);
}
