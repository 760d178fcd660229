#pragma once

#include <functional>
#include <string>

#include "platform/richedit/RichEditDocument.h"

// Writes From .. To of the text as RTF in the program's code page: a font table with character
// sets, a colour table, a list table for bullets and numbers, each paragraph with "\pard", its
// alignment, indents, spacing, tab stops and list, then its character runs; tables as rows of cells
// (nested ones with "\nestcell"), and pictures as PNG with their size. Text is escaped by the
// rich-text support routines: "\'xx" for what code page 1250 holds, "\uN" with a "?" fallback for
// the rest. A range that reaches the end of the text ends its last paragraph with "\par" as every
// other paragraph, which the reader takes back as the final paragraph.
//
// ObjectRTF gives the RTF that stands for an object (by its id; empty: nothing); without it objects
// are left out.
using TObjectRTFSource = std::function<std::string(int ObjectId)>;
std::string WriteRichEditRTF(const TRichEditDocument& Document, int32_t From, int32_t To,
                             const TObjectRTFSource& ObjectRTF = nullptr);
