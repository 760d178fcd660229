/*
 * Keeps one process-wide list of name tables, one per integer type, guarded by a single mutex, and
 * maps names to values and back. The public functions that take a type name lock the mutex and
 * find the table with a case-insensitive linear scan. They then hand the table to the overloads
 * that take it directly, which do no locking of their own.
 */
#include "platform/object/IdentMap.h"

#include <mutex>

#include "platform/base/AnsiText.h"

namespace {

// The function-local statics are created on first use, so registration works from any static
// initializer whatever the initialization order.
std::mutex& IdentTablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct TIdentTable {
    std::string TypeName;
    std::vector<TIdentMapEntry> Map;
};

std::vector<TIdentTable>& IdentTables()
{
    static std::vector<TIdentTable> tables;
    return tables;
}

} // namespace

void RegisterIntegerConsts(std::string_view TypeName, std::vector<TIdentMapEntry> Map)
{
    std::lock_guard lock(IdentTablesMutex());
    // A re-registered type gets its new table in place, keeping its position in the list.
    for (TIdentTable& table : IdentTables())
        if (SameText(table.TypeName, TypeName)) {
            table.Map = std::move(Map);
            return;
        }
    IdentTables().push_back({std::string(TypeName), std::move(Map)});
}

namespace {

// The caller must hold the mutex. A later push_back may reallocate the vector, so the returned
// pointer is valid only while the lock is held.
const std::vector<TIdentMapEntry>* FindIdentTable(std::string_view TypeName)
{
    if (TypeName.empty())
        return nullptr;
    for (const TIdentTable& table : IdentTables())
        if (SameText(table.TypeName, TypeName))
            return &table.Map;
    return nullptr;
}

} // namespace

bool HasIntegerConsts(std::string_view TypeName)
{
    std::lock_guard lock(IdentTablesMutex());
    return FindIdentTable(TypeName) != nullptr;
}

bool IdentToInt(std::string_view TypeName, std::string_view Ident, int32_t& Value)
{
    std::lock_guard lock(IdentTablesMutex());
    const auto* map = FindIdentTable(TypeName);
    return map && IdentToInt(Ident, Value, *map);
}

bool IntToIdent(std::string_view TypeName, int32_t Value, std::string& Ident)
{
    std::lock_guard lock(IdentTablesMutex());
    const auto* map = FindIdentTable(TypeName);
    return map && IntToIdent(Value, Ident, *map);
}

bool IdentToInt(std::string_view Ident, int32_t& Value, const std::vector<TIdentMapEntry>& Map)
{
    // The first matching entry wins. When two entries share a value, IntToIdent returns the name
    // listed first.
    for (const TIdentMapEntry& entry : Map)
        if (SameText(entry.Name, Ident)) {
            Value = entry.Value;
            return true;
        }
    return false;
}

bool IntToIdent(int32_t Value, std::string& Ident, const std::vector<TIdentMapEntry>& Map)
{
    for (const TIdentMapEntry& entry : Map)
        if (entry.Value == Value) {
            Ident = entry.Name;
            return true;
        }
    return false;
}
