#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Identifier tables for integer types (colour, cursor and charset names).

struct TIdentMapEntry {
    int32_t Value;
    const char* Name;
};

// Registers the names of an integer type's values under the type's name ("TColor"). A later
// registration for the same type replaces the earlier one.
void RegisterIntegerConsts(std::string_view TypeName, std::vector<TIdentMapEntry> Map);
bool HasIntegerConsts(std::string_view TypeName);
// Name to value (case ignored) and value to name; false when the table or the entry is missing.
bool IdentToInt(std::string_view TypeName, std::string_view Ident, int32_t& Value);
bool IntToIdent(std::string_view TypeName, int32_t Value, std::string& Ident);
// The same over a table the caller holds.
bool IdentToInt(std::string_view Ident, int32_t& Value, const std::vector<TIdentMapEntry>& Map);
bool IntToIdent(int32_t Value, std::string& Ident, const std::vector<TIdentMapEntry>& Map);
