#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The untyped description of published properties: what a class's DeclareProperties produces and
// what streams and the by-name property routines work with.

class TObject;
class TStrings;
class TClassInfo;
using TClass = const TClassInfo*;

enum class TPropKind {
    pkInteger,
    pkInt64,
    pkChar,
    pkEnumeration,
    pkSet,
    pkFloat,
    pkString,
    pkWideString,
    pkObject,
    pkCollection,
    pkStrings,
    pkComponent,
    pkEvent
};

// The precision a float is streamed in; ftDateTime is a double written with the date tag.
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr, ftDateTime };

// The name table of an enumeration (also the element names of a set of it).
class TEnumInfo {
public:
    TEnumInfo(std::string TypeName, std::initializer_list<const char*> Names);
    const std::string& TypeName() const { return FTypeName; }
    int32_t Count() const { return static_cast<int32_t>(FNames.size()); }
    // The name of an ordinal; empty when out of range.
    const std::string& Name(int64_t Ordinal) const;
    // The ordinal of a name (case ignored); -1 when unknown.
    int32_t Value(std::string_view Name) const;

private:
    std::string FTypeName;
    std::vector<std::string> FNames;
};

template <class E> class TEnumNames : public TEnumInfo {
public:
    using TEnumInfo::TEnumInfo;
};

extern const TEnumNames<bool> BooleanNames;

// One published property. Only the accessors of its kind are set.
class TPropInfo {
public:
    std::string Name;
    TPropKind Kind = TPropKind::pkInteger;
    const TEnumInfo* EnumType = nullptr; // enumeration, set
    std::string TypeName;                // integer type with an identifier table ("TColor")
    TFloatType FloatType = ftDouble;
    TClass ObjectClass = nullptr; // object, collection, component: the declared class

    bool HasDefault = false; // ordinals: false means always written
    int64_t OrdDefault = 0;
    double FloatDefault = 0;
    std::string StrDefault;
    std::u16string WideDefault;

    bool StoredFlag = true;
    std::function<bool(TObject&)> StoredProc;

    std::function<int64_t(TObject&)> GetOrd; // integer, int64, char (0..255), enumeration, set mask
    std::function<void(TObject&, int64_t)> SetOrd;
    std::function<double(TObject&)> GetFloat;
    std::function<void(TObject&, double)> SetFloat;
    std::function<std::string(TObject&)> GetStr;
    std::function<void(TObject&, const std::string&)> SetStr;
    std::function<std::u16string(TObject&)> GetWide;
    std::function<void(TObject&, const std::u16string&)> SetWide;
    std::function<TObject*(TObject&)> GetObject; // object, collection, component
    std::function<void(TObject&, TObject*)> SetObject;
    std::function<TStrings*(TObject&)> GetStrings;
    std::function<void(TObject&, TStrings*)> SetStrings;
    std::function<bool(TObject&)> EventAssigned;
    std::function<void(TObject&)> ClearEvent;

    bool IsOrdinal() const;
    // Whether a stream or a text can set the value (objects, collections and string lists are
    // filled in place and need no setter).
    bool IsWritable() const;
    // The stored rule alone (not the default).
    bool IsStored(TObject& Instance) const;
};

using TPropList = std::vector<const TPropInfo*>;

// What DeclareProperties writes into; the typed face is TProperties<Self>.
class TPropTableBuilder {
public:
    TPropTableBuilder(TPropList& List, std::vector<std::unique_ptr<TPropInfo>>& Own,
                      std::vector<std::string>& Obsolete)
        : FList(List), FOwn(Own), FObsolete(Obsolete)
    {
    }
    // Adds a property, or replaces an inherited one of the same name in its place.
    TPropInfo& Add(std::string_view Name, TPropKind Kind);
    void AddObsolete(std::string_view Name);

private:
    TPropList& FList;
    std::vector<std::unique_ptr<TPropInfo>>& FOwn;
    std::vector<std::string>& FObsolete;
};
