#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "richtext/core/DVRTFReading.h"

class TCustomDVData;
class TPictureBudget;
class TStream;

// How RTF is read into a document, and the reading itself: the reader's events become text items in
// chosen or added styles, paragraphs, list markers with their list styles, pictures and hot pictures,
// hyperlinks, tables, and header and footer text.
class TDVRTFReaderProperties : public TDVRTFReading {
    QVX_CLASS(TDVRTFReaderProperties, TDVRTFReading)
public:
    TDVRTFReaderProperties();
    ~TDVRTFReaderProperties() override;

    // Whether a style may be chosen for what is read (Para: a paragraph style, else a text style).
    using TStyleFilter = std::function<bool(bool Para, int32_t StyleNo)>;

    // Paragraph starts stay paragraph starts; off, each becomes a line break.
    bool KeepParagraphStarts = true;
    // Tables read without RTF cell spacing get spacings of -1 (collapsed borders); off, 0.
    bool CollapseTableSpacing = true;
    // A table whose rows carry no width takes its width from its column boundaries.
    bool TableWidthFromBoundaries = false;
    // Where header and footer text goes; without them it is dropped.
    TCustomDVData* HeaderData = nullptr;
    TCustomDVData* FooterData = nullptr;
    // Where footnotes go, each as its paragraphs in the order read, while their marks stay in the text
    // as numbers; without it footnotes and their marks are dropped.
    TCustomDVData* FootnoteData = nullptr;
    // Distances of the header and footer from the page edge in millimetres, set by reading.
    int32_t HeaderY = 0;
    int32_t FooterY = 0;
    TStyleFilter StyleFilter;
    // The decoded pixels the document's pictures may take, counting the pictures kept undecoded
    // beyond it; without it each reading has a budget of MaxDocumentPictureBytes of its own.
    TPictureBudget* PictureBudget = nullptr;

    // Copies every published property.
    void Assign(TPersistent* Source) override;
    int32_t ReadRTFFromStream(TStream& Stream, TCustomDVData* DVData, int32_t& ItemNo) override;

    static void DeclareProperties(TProperties<TDVRTFReaderProperties>& P);

private:
    class TReadSession;
};

// Makes the editors and viewers read RTF through TDVRTFReaderProperties. The program calls it at
// start-up (a registration in a static initializer would be dropped by the linker).
void RegisterRTFReaderBridge();
