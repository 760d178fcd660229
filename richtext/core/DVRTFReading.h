#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/object/Object.h"

class TCustomDVData;
class TStream;

enum TDVReaderUnicode { dvruMixed, dvruNoUnicode, dvruOnlyUnicode };
// How a read run or paragraph finds its style: the given one, the closest one, or an equal one
// (added when the sheet has none).
enum TDVReaderStyleMode { dvrsUseSpecified, dvrsUseClosest, dvrsAddIfNeeded };
enum TDVRTFHighlight { rtfhlIgnore, rtfhlFixedColors, rtfhlColorTable };

namespace ResourceStrings {
inline constexpr const char* SDVValueMustNotBeNegative = "Value must not be negative";
} // namespace ResourceStrings

// The RTF-reading settings a viewer holds. Reading itself lives above the viewer's layer: the
// reader registers a factory, and the viewer makes its settings through it on first use.
class TDVRTFReading : public TPersistent {
    QVX_CLASS(TDVRTFReading, TPersistent)
public:
    TDVRTFReading() = default;
    ~TDVRTFReading() override;

    TDVReaderUnicode UnicodeMode = dvruNoUnicode;
    TDVReaderStyleMode TextStyleMode = dvrsUseClosest;
    TDVReaderStyleMode ParaStyleMode = dvrsUseClosest;
    bool IgnorePictures = false;
    bool UseHypertextStyles = false;
    bool SkipHiddenText = true;
    bool AutoHideTableGridLines = false;
    bool LineBreaksAsParagraphs = false;
    TDVRTFHighlight ConvertHighlight = rtfhlColorTable;
    // The folder the read text came from (set around a paste, ending in "/"): it prefixes relative
    // links. It never serves for loading pictures: the clipboard that names it is filled by any
    // program, so a picture named by file is not read from it.
    std::string BasePath;

    int32_t TextStyleNo() const { return FTextStyleNo; }
    // Raises EDocViewError "Value must not be negative" below 0.
    void SetTextStyleNo(int32_t Value);
    int32_t ParaStyleNo() const { return FParaStyleNo; }
    void SetParaStyleNo(int32_t Value);

    // Copies the Unicode mode, the style modes and numbers, IgnorePictures and UseHypertextStyles.
    void Assign(TPersistent* Source) override;
    // Reads RTF from Stream into DVData at ItemNo (written back: where reading inserted, -1 when
    // nowhere); the reader's result code, 0 on success.
    virtual int32_t ReadRTFFromStream(TStream& Stream, TCustomDVData* DVData, int32_t& ItemNo) = 0;

private:
    int32_t FTextStyleNo = 0;
    int32_t FParaStyleNo = 0;
};

using TDVRTFReadingFactory = std::function<std::unique_ptr<TDVRTFReading>()>;
// The RTF reader registers itself; it returns the factory it replaced.
TDVRTFReadingFactory SetRTFReadingFactory(TDVRTFReadingFactory Factory);
// New settings from the registered factory; null when no reader is registered.
std::unique_ptr<TDVRTFReading> CreateRTFReading();
