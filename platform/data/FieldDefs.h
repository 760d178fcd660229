#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldType.h"

// The definition of one field of a table to be created: name, type, size (characters of a string)
// and whether a value is required.
class TFieldDef {
public:
    TFieldDef(std::string Name, TFieldType DataType, int32_t Size, bool Required)
        : FName(std::move(Name)), FDataType(DataType), FSize(Size), FRequired(Required)
    {
    }
    const std::string& Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    int32_t Size() const { return FSize; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }

private:
    std::string FName;
    TFieldType FDataType;
    int32_t FSize;
    bool FRequired;
};

// The field definitions of a table, in order; names are found without regard to case.
class TFieldDefs {
public:
    void Add(const std::string& Name, TFieldType DataType, int32_t Size = 0, bool Required = false);
    void Clear() { FItems.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const TFieldDef& Items(int32_t Index) const;
    const TFieldDef& operator[](int32_t Index) const { return Items(Index); }
    // The definition of that name; nullptr when there is none.
    const TFieldDef* Find(std::string_view Name) const;
    int32_t IndexOf(std::string_view Name) const;

private:
    std::vector<TFieldDef> FItems;
};
