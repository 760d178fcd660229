#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "richtext/rtf/reader/RTFOwnedList.h"
#include "richtext/rtf/reader/RTFParaProperties.h"

// The Word 97 list table and list override table of a document.

class TDVRTFListLevel97 : public TDVRTFCustomMarkerProperties {
public:
    uint8_t Old = 0;
    uint8_t Legal = 0;
    uint8_t NoRestart = 0;
    std::string Text;    // the level text, 8-bit, with its length character first
    std::string Numbers; // the level numbers
    std::u16string TextW;
    uint8_t Follow = 0; // 0 tab, 1 space, 2 nothing
    int32_t LeftIndent = 0;
    int32_t FirstIndent = 0;
    int32_t TabPosition = 0;
};

class TDVRTFList97 : public TDVRTFOwnedList<TDVRTFListLevel97> {
public:
    int32_t ListId = 0;
    int32_t TemplateId = 0;
    uint8_t Simple = 0;
    std::string Name;

    TDVRTFListLevel97& Add() { return Append(std::make_unique<TDVRTFListLevel97>()); }
};

class TDVRTFListTable97 : public TDVRTFNumberedList<TDVRTFList97, &TDVRTFList97::ListId> {
public:
    TDVRTFList97& Add() { return AppendNumbered(); }
    // The position of the first list with that id, -1 when none.
    int32_t FindListId(int32_t ListId) const { return FindNumber(ListId); }
};

class TDVRTFListOverrideLevel97 {
public:
    uint8_t StartGiven = 0;
    int32_t Start = 1;
};

class TDVRTFListOverride97 : public TDVRTFOwnedList<TDVRTFListOverrideLevel97> {
public:
    int32_t ListIndex = -1; // position in the list table
    int32_t Number = 0;     // "ls"
    int32_t OverrideCount = 0;

    TDVRTFListOverrideLevel97& Add() { return Append(std::make_unique<TDVRTFListOverrideLevel97>()); }
};

class TDVRTFListOverrideTable97
    : public TDVRTFNumberedList<TDVRTFListOverride97, &TDVRTFListOverride97::Number> {
public:
    TDVRTFListOverride97& Add() { return AppendNumbered(); }
    // The position of the first override with that number, -1 when none.
    int32_t FindOverride(int32_t Number) const { return FindNumber(Number); }
};
