#pragma once

#include <cstdint>

// The kinds of field values, in the class library's order.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    // 11 is the date-and-time kind, which no table here holds; its name is taken by the streamed float
    // types of the object layer.
    ftBytes = 12,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo
};

// The type's name as the class library's messages show it ("String", "Memo").
const char* FieldTypeName(TFieldType DataType);
