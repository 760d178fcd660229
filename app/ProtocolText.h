#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Classification.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/ui/StdCtrls.h"

// The protocol of one fire section as a sequence of paragraphs, each with the size, style and
// alignment it is written in; the composer puts them into the protocol editor one by one.
struct TProtocolParagraph {
    std::string Text; // cp1250; empty for an empty paragraph
    int32_t Size = 12;
    TFontStyles Style;
    TAlignment Alignment = taLeftJustify;
    bool operator==(const TProtocolParagraph&) const = default;
};

// Where the activity is run: the texts of the current establishment and fire section records.
struct TProtocolPlace {
    std::string Premises; // NazevProv
    std::string Street;   // Ulice
    std::string Number;   // CP
    std::string Town;     // Mesto
    std::string Postcode; // PSC
    std::string Section;  // NazevPU
    std::string Activity; // Poznamka of the section
};

// The paragraphs of the protocol for a classification, with Today as the date it is made (already
// formatted). User texts are taken as plain text, never as formatting.
std::vector<TProtocolParagraph> ProtocolParagraphs(const TClassification& Result, const TProtocolPlace& Place,
                                                   const std::string& Today);
