/*
 * Keeps an ordered list of field definitions. Add appends, Items checks the index, and IndexOf and
 * Find look a name up without regard to case.
 */
#include "platform/data/FieldDefs.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

void TFieldDefs::Add(const std::string& Name, TFieldType DataType, int32_t Size, bool Required)
{
    FItems.emplace_back(Name, DataType, Size, Required);
}

const TFieldDef& TFieldDefs::Items(int32_t Index) const
{
    // Any index outside 0..Count()-1 throws EListError, so every index fails on an empty list.
    if (Index < 0 || Index >= Count())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FItems[static_cast<size_t>(Index)];
}

int32_t TFieldDefs::IndexOf(std::string_view Name) const
{
    // Add does not refuse duplicate names, so the first match in insertion order wins.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i].Name(), Name))
            return static_cast<int32_t>(i);
    return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view Name) const
{
    const int32_t index = IndexOf(Name);
    return index < 0 ? nullptr : &FItems[static_cast<size_t>(index)];
}
