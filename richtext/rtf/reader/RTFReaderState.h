#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "richtext/rtf/reader/RTFCharProperties.h"
#include "richtext/rtf/reader/RTFParaProperties.h"
#include "richtext/rtf/reader/RTFRowProperties.h"
#include "richtext/rtf/reader/RTFSectionProperties.h"

enum TDVRTFBorderTarget : uint8_t { rtfbtPara = 0, rtfbtRow = 1, rtfbtCell = 2 };

enum class TDVRTFDestination : uint8_t {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleSheetEntry,
    Picture,
    Field,
    FieldInstruction,
    NumberingTextAfter,
    NumberingTextBefore,
    Numbering,
    SectionNumbering,
    ListTable,
    List,
    ListName,
    ListLevel,
    LevelText,
    LevelNumbers,
    ListOverrideTable,
    ListOverride,
    ListOverrideLevel,
    // Inside a shape: its text is no document text, its picture property is read.
    Shape,
    ShapePropertyName,
};

enum class TDVRTFInternalMode : uint8_t { Normal = 0, Binary = 1, Hex = 2 };

enum class TDVRTFHeaderFooterType : uint8_t { rtf_hf_None = 0, rtf_hf_Header = 1, rtf_hf_Footer = 2 };

// Makes an empty state that only SaveTo fills (the saved states of the group stack).
struct TDVRTFSavedStateTag {};

// One group's state. The property records are shared with the saved states until one side changes
// them, so entering and leaving a group costs the same however much formatting it carries.
class TDVRTFReaderState {
public:
    TDVRTFReaderState();
    explicit TDVRTFReaderState(TDVRTFSavedStateTag) {}

    const TDVRTFCharProperties& CharProps() const { return *FCharProps; }
    const TDVRTFParaProperties& ParaProps() const { return *FParaProps; }
    const TDVRTFSectionProperties& SectProps() const { return *FSectProps; }
    const TDVRTFDocProperties& DocProps() const { return *FDocProps; }
    // The row being defined, nullptr before the first row word.
    const TDVRTFRowProperties* RowProps() const { return FRowProps.get(); }

    TDVRTFCharProperties& EditCharProps() { return Unshare(FCharProps); }
    TDVRTFParaProperties& EditParaProps() { return Unshare(FParaProps); }
    TDVRTFSectionProperties& EditSectProps() { return Unshare(FSectProps); }
    TDVRTFDocProperties& EditDocProps() { return Unshare(FDocProps); }
    // Creates the row properties on first use.
    TDVRTFRowProperties& EditRowProps();
    // The border side the border target chooses (row and cell border only where they exist).
    TDVRTFBorderSide* EditBorderSide();
    // Edit on each border side that the border words that follow describe: the chosen one, or all four
    // sides of a paragraph's box.
    template <typename TEdit> void EditBorderSides(TEdit&& Edit)
    {
        if (BorderTarget == rtfbtPara && EditParaProps().CurBorderSide == rtfbsBox) {
            for (int32_t side = rtfbsLeft; side <= rtfbsBottom; ++side)
                Edit(EditParaProps().Border.GetSide(side));
        } else if (TDVRTFBorderSide* side = EditBorderSide()) {
            Edit(*side);
        }
    }

    TDVRTFBorderTarget BorderTarget = rtfbtPara;
    TDVRTFDestination Destination = TDVRTFDestination::Normal;
    TDVRTFInternalMode Mode = TDVRTFInternalMode::Normal;
    TDVRTFHeaderFooterType HFType = TDVRTFHeaderFooterType::rtf_hf_None;
    // Inside a footnote's group (read only when the reader reports footnotes).
    uint8_t InFootnote = 0;
    // Characters to skip after "u"; RTF keeps it per group.
    int32_t UnicodeSkip = 1;
    // These three live on across group ends. The instruction is UTF-8.
    std::string FieldInstruction;
    uint8_t FieldPicture = 0;
    int32_t DefFontNumber = 0;

    // The state of a new group (all but the three above).
    void SaveTo(TDVRTFReaderState& Saved) const;
    // Back to the enclosing group's state, keeping what lives on.
    void RestoreFrom(const TDVRTFReaderState& Saved);
    void Reset();

private:
    template <class T> static T& Unshare(std::shared_ptr<T>& Ptr)
    {
        if (Ptr.use_count() > 1)
            Ptr = std::make_shared<T>(*Ptr);
        return *Ptr;
    }

    std::shared_ptr<TDVRTFCharProperties> FCharProps;
    std::shared_ptr<TDVRTFParaProperties> FParaProps;
    std::shared_ptr<TDVRTFSectionProperties> FSectProps;
    std::shared_ptr<TDVRTFDocProperties> FDocProps;
    std::shared_ptr<TDVRTFRowProperties> FRowProps;
};
