#pragma once

// A document for the tests of the RTF, HTML and CSS writers: the options and the answers a control
// would give (hyperlink targets, extra RTF and HTML, picture locations), and helpers that make
// two-byte text and strip line ends.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "DVTestData.h"

class TWriterTestData : public TTestDVData {
public:
    using TTestDVData::TTestDVData;

    TDVRTFOptions RTFOptions{dvrtfDuplicateUnicode, dvrtfSaveEMFAsWMF, dvrtfSaveJpegAsJpeg};
    // Targets by jump number.
    std::map<int32_t, std::string> URLs;
    std::map<TDVRTFSaveArea, std::string> RTFExtras;
    std::map<TDVHTMLSaveArea, std::string> HTMLExtras;
    // The application's picture locations by item number (-1: the background); absent ones are
    // left to the writer.
    std::map<int32_t, std::string> ImageLocations;
    // The RTF extra of the header throws (a failure in the middle of writing).
    bool FailInRTF = false;

    TDVRTFOptions GetRTFOptions() override { return RTFOptions; }
    void DoURLNeeded(int32_t Id, std::string& URL) override
    {
        if (auto It = URLs.find(Id); It != URLs.end())
            URL = It->second;
    }
    void DoSaveRTFExtra(TDVRTFSaveArea Area, TObject* Obj, int32_t Index1, int32_t Index2, bool InStyleSheet,
                        std::string& RTFCode) override
    {
        if (FailInRTF && Area == dvrtfsaParaStyle)
            throw std::runtime_error("extra failed");
        if (auto It = RTFExtras.find(Area); It != RTFExtras.end())
            RTFCode = It->second;
    }
    void DoSaveHTMLExtra(TDVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override
    {
        if (auto It = HTMLExtras.find(Area); It != HTMLExtras.end())
            HTMLCode = It->second;
    }
    void DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                         TColor BackgroundColor, std::string& Location, bool& DoDefault) override
    {
        if (auto It = ImageLocations.find(ItemNo); It != ImageLocations.end())
            Location = It->second;
    }
};

inline std::string TwoByteText(std::u16string_view Text)
{
    std::string Bytes;
    for (char16_t Ch : Text) {
        Bytes += static_cast<char>(Ch & 0xFF);
        Bytes += static_cast<char>(Ch >> 8);
    }
    return Bytes;
}

inline std::string WithoutLineEnds(std::string_view Text)
{
    std::string Out;
    for (char Ch : Text)
        if (Ch != '\r' && Ch != '\n')
            Out += Ch;
    return Out;
}

inline std::string Lines(std::initializer_list<std::string> Parts)
{
    std::string Result;
    for (const std::string& Part : Parts)
        Result += Part + "\r\n";
    return Result;
}
