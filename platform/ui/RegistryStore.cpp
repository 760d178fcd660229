#include "platform/ui/RegistryStore.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/Files.h"
#include "platform/base/NumberText.h"
#include "platform/base/StringList.h"

using namespace RegistryStore;

namespace {

// The platform's own limits on key names and depth; they also keep hostile stores small.
constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxKeyDepth = 512;
// Larger files are no settings store of ours; reading them whole would only cost memory.
constexpr int64_t MaxStoreSize = 16 * 1024 * 1024;

// The store file has one section per key, named by its full path ("[\Software\Trux\LWD]", the root
// is "[\]"), one line per value: name=s:text or name=i:decimal. Bytes below 0x20, 0x7F and "%" are
// written as %XX; in names also "=", "[" and ";", so that no name or value can break a line or pose
// as a header.

struct TRegKey {
    std::string Path; // without the leading "\"; "" for the root
    std::vector<TRegValue> Values;
};

struct TRegStore {
    std::vector<TRegKey> Keys;
};

std::string Escape(std::string_view Text, std::string_view AlsoEscaped)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(Text.size());
    for (const char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || AlsoEscaped.find(c) != std::string_view::npos) {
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
bool SplitPath(std::string_view Path, std::vector<std::string>& Names)
{
    Names.clear();
    if (!Path.empty() && Path.front() == '\\')
        Path.remove_prefix(1);
    if (!Path.empty() && Path.back() == '\\')
        Path.remove_suffix(1);
    if (Path.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = Path.find('\\', start);
        const std::string_view name = Path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty() || name.size() > MaxKeyNameLength || Names.size() >= MaxKeyDepth)
            return false;
        Names.emplace_back(name);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string JoinPath(const std::vector<std::string>& Names)
{
    std::string path;
    for (const std::string& name : Names)
        path += (path.empty() ? "" : "\\") + name;
    return path;
}

std::string ParentPath(const std::string& Path)
{
    const size_t separator = Path.rfind('\\');
    return separator == std::string::npos ? std::string() : Path.substr(0, separator);
}

bool IsSameOrBelow(const std::string& Path, const std::string& Ancestor)
{
    if (Ancestor.empty())
        return true;
    if (Path.size() < Ancestor.size() ||
        !AnsiSameText(std::string_view(Path).substr(0, Ancestor.size()), Ancestor))
        return false;
    return Path.size() == Ancestor.size() || Path[Ancestor.size()] == '\\';
}

TRegKey* FindKey(TRegStore& Store, const std::string& Path)
{
    for (TRegKey& key : Store.Keys)
        if (AnsiSameText(key.Path, Path))
            return &key;
    return nullptr;
}

TRegValue* FindValue(TRegKey& Key, const std::string& Name)
{
    for (TRegValue& value : Key.Values)
        if (AnsiSameText(value.Name, Name))
            return &value;
    return nullptr;
}

// The key with its missing ancestors added, each under the spelling of the path given.
TRegKey& AddKey(TRegStore& Store, const std::string& Path)
{
    if (TRegKey* existing = FindKey(Store, Path))
        return *existing;
    // Ancestors first, from the root down, so that a parent always comes before its subkeys.
    for (size_t separator = Path.find('\\'); separator != std::string::npos;
         separator = Path.find('\\', separator + 1)) {
        const std::string ancestor = Path.substr(0, separator);
        if (!FindKey(Store, ancestor))
            Store.Keys.push_back(TRegKey{ancestor, {}});
    }
    Store.Keys.push_back(TRegKey{Path, {}});
    return Store.Keys.back();
}

TFileReadResult ReadStoreBytes(const std::string& FileName, std::string& Bytes)
{
    if (FileName.empty())
        return TFileReadResult::Missing;
    return ReadWholeFile(FileName, MaxStoreSize, Bytes);
}

void ParseValueLine(TRegKey& Key, std::string_view Line)
{
    const size_t equals = Line.find('=');
    if (equals == std::string_view::npos)
        return;
    TRegValue value;
    value.Name = PercentDecode(Line.substr(0, equals));
    const std::string_view data = Line.substr(equals + 1);
    int32_t number = 0;
    if (data.substr(0, 2) == "i:" && TryStrToInt(PercentDecode(data.substr(2)), number)) {
        value.Type = rdInteger;
        value.Data = IntToStr(number);
    } else {
        // Anything else, also a hand-written line without a type, is text.
        value.Data = PercentDecode(data.substr(0, 2) == "s:" ? data.substr(2) : data);
    }
    // A name given twice keeps its first value, as a lookup would find it.
    if (!FindValue(Key, value.Name))
        Key.Values.push_back(std::move(value));
}

TFileReadResult LoadStore(const std::string& FileName, TRegStore& Store)
{
    std::string bytes;
    const TFileReadResult result = ReadStoreBytes(FileName, bytes);
    if (result != TFileReadResult::Loaded)
        return result;
    // The root always exists.
    Store.Keys.push_back(TRegKey{});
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
                TRegKey& key = AddKey(Store, JoinPath(names));
                current = static_cast<size_t>(&key - Store.Keys.data());
            }
            continue;
        }
        if (current)
            ParseValueLine(Store.Keys[*current], line);
    }
    return TFileReadResult::Loaded;
}

std::string StoreText(const TRegStore& Store)
{
    std::string text = "; QVX settings: one section per key, values s:text or i:integer\n";
    for (const TRegKey& key : Store.Keys) {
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

// Reads the store for a query; a missing or unreadable store is empty.
TRegStore QueryStore()
{
    TRegStore store;
    if (LoadStore(RegistryFileName(), store) != TFileReadResult::Loaded)
        store.Keys.push_back(TRegKey{});
    return store;
}

// Loads the store, lets Change edit it and writes it back when Change returns true. False when
// the store cannot be read whole (it is then never overwritten) or written.
template <class TChange> bool UpdateStore(TChange Change)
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
    if (!Change(store))
        return true;
    const std::string folder = ExtractFileDir(fileName);
    return ForceDirectories(folder) && AtomicWriteFile(fileName, StoreText(store));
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

namespace RegistryStore {

bool CombinePath(const std::string& Base, std::string_view Relative, std::string& Path)
{
    std::vector<std::string> names;
    if (!SplitPath(Relative, names))
        return false;
    Path = JoinPath(names);
    if (!Base.empty())
        Path = Path.empty() ? Base : Base + "\\" + Path;
    std::vector<std::string> all;
    return SplitPath(Path, all);
}

std::string WithName(const char* Pattern, const std::string& Name)
{
    std::string message = Pattern;
    message.replace(message.find("%s"), 2, Name);
    return message;
}

bool KeyExistsIn(const std::string& Path)
{
    TRegStore store = QueryStore();
    return FindKey(store, Path) != nullptr;
}

std::optional<TRegValue> QueryValue(const std::string& Path, const std::string& Name)
{
    TRegStore store = QueryStore();
    TRegKey* key = FindKey(store, Path);
    TRegValue* value = key ? FindValue(*key, Name) : nullptr;
    return value ? std::optional<TRegValue>(*value) : std::nullopt;
}

bool StoreValue(const std::string& Path, const TRegValue& Value, bool CreateKey)
{
    bool found = true;
    const bool written = UpdateStore([&](TRegStore& store) {
        TRegKey* key = CreateKey ? &AddKey(store, Path) : FindKey(store, Path);
        if (!key) {
            found = false;
            return false;
        }
        if (TRegValue* existing = FindValue(*key, Value.Name)) {
            existing->Type = Value.Type;
            existing->Data = Value.Data;
        } else {
            key->Values.push_back(Value);
        }
        return true;
    });
    return found && written;
}

bool RemoveValue(const std::string& Path, const std::string& Name)
{
    bool found = false;
    const bool written = UpdateStore([&](TRegStore& store) {
        TRegKey* key = FindKey(store, Path);
        if (!key)
            return false;
        for (auto it = key->Values.begin(); it != key->Values.end(); ++it)
            if (AnsiSameText(it->Name, Name)) {
                key->Values.erase(it);
                found = true;
                return true;
            }
        return false;
    });
    return found && written;
}

bool RemoveKey(const std::string& Path)
{
    if (Path.empty())
        return false;
    bool found = false;
    const bool written = UpdateStore([&](TRegStore& store) {
        std::erase_if(store.Keys, [&](const TRegKey& key) {
            const bool below = IsSameOrBelow(key.Path, Path);
            found = found || below;
            return below;
        });
        return found;
    });
    return found && written;
}

void ListSubKeys(const std::string& Path, TStrings& Strings)
{
    Strings.BeginUpdate();
    try {
        Strings.Clear();
        TRegStore store = QueryStore();
        if (FindKey(store, Path))
            for (const TRegKey& key : store.Keys)
                if (!key.Path.empty() && AnsiSameText(ParentPath(key.Path), Path))
                    Strings.Add(key.Path.substr(Path.empty() ? 0 : Path.size() + 1));
    } catch (...) {
        Strings.EndUpdate();
        throw;
    }
    Strings.EndUpdate();
}

void ListValues(const std::string& Path, TStrings& Strings, bool WithData)
{
    Strings.BeginUpdate();
    try {
        Strings.Clear();
        TRegStore store = QueryStore();
        if (TRegKey* key = FindKey(store, Path))
            for (const TRegValue& value : key->Values)
                Strings.Add(WithData ? value.Name + "=" + value.Data : value.Name);
    } catch (...) {
        Strings.EndUpdate();
        throw;
    }
    Strings.EndUpdate();
}

void CheckRoot(HKEY Value)
{
    if (Value != HKEY_CURRENT_USER)
        throw ERegistryException(
            WithName(ResourceStrings::SRegRootNotSupported, IntToHex(static_cast<int64_t>(Value), 8)));
}

bool MakeKey(const std::string& Path)
{
    return UpdateStore([&](TRegStore& Store) {
        AddKey(Store, Path);
        return true;
    });
}

} // namespace RegistryStore
