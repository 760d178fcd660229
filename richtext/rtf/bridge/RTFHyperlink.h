#pragma once

#include <string>
#include <string_view>

// A HYPERLINK field instruction taken apart.
struct TRTFHyperlink {
    // The instruction is a HYPERLINK field.
    bool Valid = false;
    // The link target: quotes removed, "\\" as "\", a "\l" location appended as "#location", and
    // the base path in front of a relative target.
    std::string Target;
    // The switches with their words, blank-separated, then any further words.
    std::string Extras;
};

// Parses a field instruction. Only a relative target (no ":", not starting with "#" or "/") gets
// BasePath in front.
TRTFHyperlink ParseRTFHyperlink(std::string_view Instruction, std::string_view BasePath);
