#pragma once

// Documents and helpers of the bridge's tests: a document with its own style sheet that a read can
// go into, and reading RTF text into it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/rtf/bridge/DVRTFReaderProperties.h"

class TBridgeTestData : public TCustomDVData {
public:
    explicit TBridgeTestData(TDVStyle* AStyle) : Style(AStyle) {}
    ~TBridgeTestData() override { Clear(); }

    TDVStyle* Style;
    // Insertions beyond this many are refused (-1: none are).
    int32_t AcceptedInsertions = -1;
    bool StringTags = false;

    TDVStyle* GetDVStyle() override { return Style; }
    TDVOptions GetOptions() override { return StringTags ? TDVOptions{dvoTagsArePChars} : TDVOptions{}; }
    bool InsertItemAt(int32_t& Index, std::string& Text, int32_t& ListNo, bool& WidthChanged,
                      bool EditorInsert, TCustomDVItemInfo*& Item) override
    {
        if (AcceptedInsertions == 0)
            return false;
        if (AcceptedInsertions > 0)
            --AcceptedInsertions;
        return TCustomDVData::InsertItemAt(Index, Text, ListNo, WidthChanged, EditorInsert, Item);
    }
};

// A style sheet with the six default text styles and two paragraph styles, and a document on it.
struct TBridgeDocument {
    TBridgeDocument()
    {
        Sheet->LoadDefaultTextStyles();
        Sheet->LoadDefaultParaStyles();
    }

    std::unique_ptr<TDVStyle> Sheet = std::make_unique<TDVStyle>(nullptr);
    TBridgeTestData Data{Sheet.get()};

    // Reads RTF at the end of the document; the reader's result code.
    int32_t Read(const std::string& RTF, TDVRTFReaderProperties& Props)
    {
        TMemoryStream Stream(RTF);
        int32_t ItemNo = Data.ItemCount();
        return Props.ReadRTFFromStream(Stream, &Data, ItemNo);
    }
    int32_t Read(const std::string& RTF, TDVReaderStyleMode Mode)
    {
        TDVRTFReaderProperties Props;
        Props.TextStyleMode = Mode;
        Props.ParaStyleMode = Mode;
        return Read(RTF, Props);
    }
};

// A whole file's bytes ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}
