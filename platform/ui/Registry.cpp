#include "platform/ui/Registry.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Files.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The platform's own limits on key names and depth; they also keep hostile stores small.
constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxKeyDepth = 512;
// Larger files are no settings store of ours; reading them whole would only cost memory.
constexpr int64_t MaxStoreSize = 16 * 1024 * 1024;

// ---- The store file
//
// One section per key, named by its full path ("[\Software\Trux\LWD]", the root is "[\]"), one line
// per value: name=s:text or name=i:decimal. Bytes below 0x20, 0x7F and "%" are written as %XX; in
// names also "=", "[" and ";", so that no name or value can break a line or pose as a header.

struct TRegValue {
    std::string Name;
    TRegDataType Type = rdString;
    std::string Data; // the text, or the integer in decimal
};

struct TRegKey {
    std::string Path; // without the leading "\"; "" for the root
    std::vector<TRegValue> Values;
};

struct TRegStore {
    std::vector<TRegKey> Keys;
};

std::string Escape(std::string_view text, std::string_view alsoEscaped)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || alsoEscaped.find(c) != std::string_view::npos) {
            result += '%';
            result += Hex[byte >> 4];
            result += Hex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

// Splits a key path into its names. One leading and one trailing "\" are allowed; an empty name
// between them, an overlong name or too deep a path make it invalid.
bool SplitPath(std::string_view path, std::vector<std::string>& names)
{
    names.clear();
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty() || name.size() > MaxKeyNameLength || names.size() >= MaxKeyDepth)
            return false;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string JoinPath(const std::vector<std::string>& names)
{
    std::string path;
    for (const std::string& name : names)
        path += (path.empty() ? "" : "\\") + name;
    return path;
}

// Joins a relative key to a base path; false when the result is not a valid path.
bool CombinePath(const std::string& base, std::string_view relative, std::string& path)
{
    std::vector<std::string> names;
    if (!SplitPath(relative, names))
        return false;
    path = JoinPath(names);
    if (!base.empty())
        path = path.empty() ? base : base + "\\" + path;
    std::vector<std::string> all;
    return SplitPath(path, all);
}

std::string ParentPath(const std::string& path)
{
    const size_t separator = path.rfind('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

bool IsSameOrBelow(const std::string& path, const std::string& ancestor)
{
    if (ancestor.empty())
        return true;
    if (path.size() < ancestor.size() ||
        !AnsiSameText(std::string_view(path).substr(0, ancestor.size()), ancestor))
        return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

TRegKey* FindKey(TRegStore& store, const std::string& path)
{
    for (TRegKey& key : store.Keys)
        if (AnsiSameText(key.Path, path))
            return &key;
    return nullptr;
}

TRegValue* FindValue(TRegKey& key, const std::string& name)
{
    for (TRegValue& value : key.Values)
        if (AnsiSameText(value.Name, name))
            return &value;
    return nullptr;
}

// The key with its missing ancestors added, each under the spelling of the path given.
TRegKey& AddKey(TRegStore& store, const std::string& path)
{
    if (TRegKey* existing = FindKey(store, path))
        return *existing;
    // Ancestors first, from the root down, so that a parent always comes before its subkeys.
    for (size_t separator = path.find('\\'); separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        const std::string ancestor = path.substr(0, separator);
        if (!FindKey(store, ancestor))
            store.Keys.push_back(TRegKey{ancestor, {}});
    }
    store.Keys.push_back(TRegKey{path, {}});
    return store.Keys.back();
}

TFileReadResult ReadStoreBytes(const std::string& fileName, std::string& bytes)
{
    if (fileName.empty())
        return TFileReadResult::Missing;
    return ReadWholeFile(fileName, MaxStoreSize, bytes);
}

void ParseValueLine(TRegKey& key, std::string_view line)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    TRegValue value;
    value.Name = PercentDecode(line.substr(0, equals));
    const std::string_view data = line.substr(equals + 1);
    int32_t number = 0;
    if (data.substr(0, 2) == "i:" && TryStrToInt(PercentDecode(data.substr(2)), number)) {
        value.Type = rdInteger;
        value.Data = IntToStr(number);
    } else {
        // Anything else, also a hand-written line without a type, is text.
        value.Data = PercentDecode(data.substr(0, 2) == "s:" ? data.substr(2) : data);
    }
    // A name given twice keeps its first value, as a lookup would find it.
    if (!FindValue(key, value.Name))
        key.Values.push_back(std::move(value));
}

TFileReadResult LoadStore(const std::string& fileName, TRegStore& store)
{
    std::string bytes;
    const TFileReadResult result = ReadStoreBytes(fileName, bytes);
    if (result != TFileReadResult::Loaded)
        return result;
    // The root always exists.
    store.Keys.push_back(TRegKey{});
    std::optional<size_t> current;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            std::vector<std::string> names;
            const std::string path = PercentDecode(line.substr(1, line.size() - 2));
            current.reset();
            // Sections name absolute paths; anything else is not ours and is skipped with its values.
            if (!path.empty() && path.front() == '\\' && SplitPath(path, names)) {
                TRegKey& key = AddKey(store, JoinPath(names));
                current = static_cast<size_t>(&key - store.Keys.data());
            }
            continue;
        }
        if (current)
            ParseValueLine(store.Keys[*current], line);
    }
    return TFileReadResult::Loaded;
}

std::string StoreText(const TRegStore& store)
{
    std::string text = "; QVX settings: one section per key, values s:text or i:integer\n";
    for (const TRegKey& key : store.Keys) {
        // The root always exists; it needs a section only for values of its own.
        if (key.Path.empty() && key.Values.empty())
            continue;
        text += "\n[" + Escape("\\" + key.Path, "") + "]\n";
        for (const TRegValue& value : key.Values)
            text += Escape(value.Name, "=[;") + (value.Type == rdInteger ? "=i:" : "=s:") +
                    Escape(value.Data, "") + "\n";
    }
    return text;
}

std::string WithName(const char* pattern, const std::string& name)
{
    std::string message = pattern;
    message.replace(message.find("%s"), 2, name);
    return message;
}

// Reads the store for a query; a missing or unreadable store is empty.
TRegStore QueryStore()
{
    TRegStore store;
    if (LoadStore(RegistryFileName(), store) != TFileReadResult::Loaded)
        store.Keys.push_back(TRegKey{});
    return store;
}

// Loads the store, lets change edit it and writes it back when change returns true. False when
// the store cannot be read whole (it is then never overwritten) or written.
template <class Change> bool UpdateStore(Change change)
{
    const std::string fileName = RegistryFileName();
    if (fileName.empty())
        return false;
    TRegStore store;
    switch (LoadStore(fileName, store)) {
    case TFileReadResult::Unreadable:
        return false;
    case TFileReadResult::Missing:
        store.Keys.push_back(TRegKey{});
        break;
    case TFileReadResult::Loaded:
        break;
    }
    if (!change(store))
        return true;
    const std::string folder = ExtractFileDir(fileName);
    return ForceDirectories(folder) && AtomicWriteFile(fileName, StoreText(store));
}

bool KeyExistsIn(const std::string& path)
{
    TRegStore store = QueryStore();
    return FindKey(store, path) != nullptr;
}

std::optional<TRegValue> QueryValue(const std::string& path, const std::string& name)
{
    TRegStore store = QueryStore();
    TRegKey* key = FindKey(store, path);
    TRegValue* value = key ? FindValue(*key, name) : nullptr;
    return value ? std::optional<TRegValue>(*value) : std::nullopt;
}

// Sets a value of an existing key (createKey: the key is created first). False when the key is
// missing or the store cannot be written.
bool StoreValue(const std::string& path, const TRegValue& value, bool createKey)
{
    bool found = true;
    const bool written = UpdateStore([&](TRegStore& store) {
        TRegKey* key = createKey ? &AddKey(store, path) : FindKey(store, path);
        if (!key) {
            found = false;
            return false;
        }
        if (TRegValue* existing = FindValue(*key, value.Name)) {
            existing->Type = value.Type;
            existing->Data = value.Data;
        } else {
            key->Values.push_back(value);
        }
        return true;
    });
    return found && written;
}

bool RemoveValue(const std::string& path, const std::string& name)
{
    bool found = false;
    const bool written = UpdateStore([&](TRegStore& store) {
        TRegKey* key = FindKey(store, path);
        if (!key)
            return false;
        for (auto it = key->Values.begin(); it != key->Values.end(); ++it)
            if (AnsiSameText(it->Name, name)) {
                key->Values.erase(it);
                found = true;
                return true;
            }
        return false;
    });
    return found && written;
}

bool RemoveKey(const std::string& path)
{
    if (path.empty())
        return false;
    bool found = false;
    const bool written = UpdateStore([&](TRegStore& store) {
        std::erase_if(store.Keys, [&](const TRegKey& key) {
            const bool below = IsSameOrBelow(key.Path, path);
            found = found || below;
            return below;
        });
        return found;
    });
    return found && written;
}

// Fills strings with the names of the key's direct subkeys.
void ListSubKeys(const std::string& path, TStrings& strings)
{
    strings.BeginUpdate();
    try {
        strings.Clear();
        TRegStore store = QueryStore();
        if (FindKey(store, path))
            for (const TRegKey& key : store.Keys)
                if (!key.Path.empty() && AnsiSameText(ParentPath(key.Path), path))
                    strings.Add(key.Path.substr(path.empty() ? 0 : path.size() + 1));
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

// Fills strings with the key's value names, or with "name=text" lines.
void ListValues(const std::string& path, TStrings& strings, bool withData)
{
    strings.BeginUpdate();
    try {
        strings.Clear();
        TRegStore store = QueryStore();
        if (TRegKey* key = FindKey(store, path))
            for (const TRegValue& value : key->Values)
                strings.Add(withData ? value.Name + "=" + value.Data : value.Name);
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

void CheckRoot(HKEY value)
{
    if (value != HKEY_CURRENT_USER)
        throw ERegistryException(
            WithName(ResourceStrings::SRegRootNotSupported, IntToHex(static_cast<int64_t>(value), 8)));
}

} // namespace

std::string RegistryFileName()
{
    const std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : folder + "/QVX/registry.ini";
}

std::string ProgramIniFileName()
{
    const std::string folder = UserConfigFolder();
    if (folder.empty())
        return std::string();
    ForceDirectories(folder + "/QVX");
    return folder + "/QVX/" + ChangeFileExt(ExtractFileName(ProgramFileName()), "") + ".ini";
}

// ---- TRegistry

TRegistry::TRegistry(uint32_t access) : FAccess(access) {}

void TRegistry::SetRootKey(HKEY value)
{
    CheckRoot(value);
    FRootKey = value;
    CloseKey();
}

bool TRegistry::Resolve(const std::string& key, std::string& path) const
{
    const bool absolute = !key.empty() && key.front() == '\\';
    return CombinePath(absolute ? std::string() : FCurrentPath, key, path);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    std::string path;
    if (!Resolve(key, path))
        return false;
    if (!KeyExistsIn(path)) {
        if (!canCreate || !CanCreate() || !UpdateStore([&](TRegStore& store) {
                AddKey(store, path);
                return true;
            }))
            return false;
    }
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    std::string path;
    if (!Resolve(key, path) || !KeyExistsIn(path))
        return false;
    FAccess = KEY_READ;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& key)
{
    std::string path;
    return Resolve(key, path) && KeyExistsIn(path);
}

bool TRegistry::DeleteKey(const std::string& key)
{
    std::string path;
    return CanWrite() && Resolve(key, path) && RemoveKey(path);
}

void TRegistry::GetKeyNames(TStrings& strings)
{
    ListSubKeys(FCurrentPath, strings);
}

void TRegistry::GetValueNames(TStrings& strings)
{
    ListValues(FCurrentPath, strings, false);
}

bool TRegistry::HasSubKeys()
{
    TStringList names;
    GetKeyNames(names);
    return names.Count() > 0;
}

bool TRegistry::ValueExists(const std::string& name)
{
    return QueryValue(FCurrentPath, name).has_value();
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    const auto value = QueryValue(FCurrentPath, name);
    return value ? value->Type : rdUnknown;
}

bool TRegistry::DeleteValue(const std::string& name)
{
    return CanWrite() && RemoveValue(FCurrentPath, name);
}

std::string TRegistry::ReadString(const std::string& name)
{
    const auto value = QueryValue(FCurrentPath, name);
    if (!value)
        return std::string();
    if (value->Type != rdString)
        throw ERegistryException(WithName(ResourceStrings::SInvalidRegType, name));
    return value->Data;
}

int32_t TRegistry::ReadInteger(const std::string& name)
{
    const auto value = QueryValue(FCurrentPath, name);
    if (!value)
        throw ERegistryException(WithName(ResourceStrings::SRegGetDataFailed, name));
    if (value->Type != rdInteger)
        throw ERegistryException(WithName(ResourceStrings::SInvalidRegType, name));
    return StrToInt(value->Data);
}

bool TRegistry::ReadBool(const std::string& name)
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    if (!CanWrite() || !StoreValue(FCurrentPath, TRegValue{name, rdString, value}, false))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, name));
}

void TRegistry::WriteInteger(const std::string& name, int32_t value)
{
    if (!CanWrite() || !StoreValue(FCurrentPath, TRegValue{name, rdInteger, IntToStr(value)}, false))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, name));
}

void TRegistry::WriteBool(const std::string& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

// ---- TRegIniFile

TRegIniFile::TRegIniFile(const std::string& fileName, uint32_t access)
    : TCustomIniFile(fileName), FAccess(access)
{
    // The key counts from the root, with or without its leading "\".
    FBaseValid = CombinePath(std::string(), fileName, FBasePath);
}

void TRegIniFile::SetRootKey(HKEY value)
{
    CheckRoot(value);
    FRootKey = value;
}

bool TRegIniFile::SectionPath(const std::string& section, std::string& path) const
{
    return FBaseValid && CombinePath(FBasePath, section, path);
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue)
{
    std::string path;
    if (!SectionPath(section, path))
        return defaultValue;
    const auto value = QueryValue(path, ident);
    return value ? value->Data : defaultValue;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    std::string path;
    if (!SectionPath(section, path))
        throw ERegistryException(WithName(ResourceStrings::SRegCreateFailed, section));
    if ((FAccess & KEY_SET_VALUE) == 0 || !StoreValue(path, TRegValue{ident, rdString, value}, true))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, ident));
}

int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue)
{
    std::string path;
    if (!SectionPath(section, path))
        return defaultValue;
    const auto value = QueryValue(path, ident);
    return value ? StrToIntDef(value->Data, defaultValue, true) : defaultValue;
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, IntToStr(value));
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    std::string path;
    if (!SectionPath(section, path)) {
        strings.Clear();
        return;
    }
    ListValues(path, strings, false);
}

void TRegIniFile::ReadSections(TStrings& strings)
{
    if (!FBaseValid) {
        strings.Clear();
        return;
    }
    ListSubKeys(FBasePath, strings);
}

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    std::string path;
    if (!SectionPath(section, path)) {
        strings.Clear();
        return;
    }
    ListValues(path, strings, true);
}

void TRegIniFile::EraseSection(const std::string& section)
{
    std::string path;
    if (!SectionPath(section, path) || !KeyExistsIn(path))
        return;
    if ((FAccess & KEY_SET_VALUE) == 0 || !RemoveKey(path))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, section));
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    std::string path;
    if (!SectionPath(section, path) || !QueryValue(path, ident))
        return;
    if ((FAccess & KEY_SET_VALUE) == 0 || !RemoveValue(path, ident))
        throw ERegistryException(WithName(ResourceStrings::SRegSetDataFailed, ident));
}

void TRegIniFile::UpdateFile()
{
    // Every write already went to the store.
}

bool TRegIniFile::SectionExists(const std::string& section)
{
    std::string path;
    return SectionPath(section, path) && KeyExistsIn(path);
}

bool TRegIniFile::ValueExists(const std::string& section, const std::string& ident)
{
    std::string path;
    return SectionPath(section, path) && QueryValue(path, ident).has_value();
}
