#pragma once

// Objects with a class identity and published properties.
//
// Every class of the object model names itself and its parent with QVX_CLASS and may declare its
// published properties, in the order they are streamed, in a static DeclareProperties. The table of
// a class starts with its parent's; declaring a name again replaces the parent's entry in place.
//
//   inline const TEnumNames<TFontPitch> FontPitchNames{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
//   inline const TEnumNames<TFontStyle> FontStyleNames{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline",
//                                                                      "fsStrikeOut"}};
//
//   class TFont : public TPersistent {
//       QVX_CLASS(TFont, TPersistent)   // leaves the access at private, like any class body start
//   public:
//       TFont();                        // a public default constructor makes the class creatable by name
//       TColor Color() const;            void SetColor(TColor Value);
//       int32_t Height() const;          void SetHeight(int32_t Value);
//       const std::string& Name() const; void SetName(const std::string& Value);
//       TFontPitch Pitch() const;        void SetPitch(TFontPitch Value);
//       TFontStyles Style() const;       void SetStyle(TFontStyles Value);
//       bool IsHeightStored() const;
//
//       static void DeclareProperties(TProperties<TFont>& P)
//       {
//           P.Integer("Color", &TFont::Color, &TFont::SetColor).Type("TColor").Default(clWindowText);
//           P.Integer("Height", &TFont::Height, &TFont::SetHeight).Stored(&TFont::IsHeightStored);
//           P.String("Name", &TFont::Name, &TFont::SetName);
//           P.Enumeration("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchNames).Default(fpDefault);
//           P.Set("Style", &TFont::Style, &TFont::SetStyle, FontStyleNames).Default(TFontStyles{});
//       }
//   };
//
// Getters are anything callable on the object (member functions, const or not, or lambdas); setters
// take the object and the value; a plain field pointer serves as both. Kinds: Integer, Int64, Char,
// Boolean, Enumeration, Set, Float (with its precision), String, WideString, Object (a nested
// persistent, a collection or a component reference, told apart by the class), Strings (a TStrings)
// and Event. An ordinal without Default() is always written, like the class library's "nodefault";
// floats, 64-bit integers and strings default to zero or empty. Type("TColor") ties an integer to
// the identifier table registered under that name (RegisterIntegerConsts), used for vaIdent values.
// Obsolete("OldName") lets readers skip a property that older streams still carry. A property whose
// class is declared after this one needs DeclareProperties defined out of the class, after that class.
//
// Values streamed besides the published properties come from an override of DefineProperties:
//   void DefineProperties(TFiler& Filer) override
//   {
//       inherited::DefineProperties(Filer);
//       Filer.DefineBinaryProperty("Data", [this](TStream& S) { ReadData(S); },
//                                  [this](TStream& S) { WriteData(S); }, !Empty());
//   }
//
// Enumerations are numbered from 0 in the order of their name table. A set type is either an integer
// bit mask, a type with Mask() and a static FromMask(uint64_t), or a type with Contains(E), operator+
// and a default constructor; bit i stands for the element with ordinal i.

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Exception.h"

class TObject;
class TPersistent;

// The plain event of the class library: something happened to Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;
class TComponent;
class TCollection;
class TCollectionItem;
class TFiler;
class TReader;
class TWriter;
class TStrings;
class TClassInfo;
class TPropInfo;
template <class Self> class TProperties;

// A class's identity: one TClassInfo per class, compared by address.
using TClass = const TClassInfo*;

// The classes one read accepts; nothing else is created from stream data.
using TClassAllowList = std::vector<TClass>;

QVX_DECLARE_EXCEPTION(EFilerError, EStreamError);
QVX_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
QVX_DECLARE_EXCEPTION(EPropertyError, Exception);
QVX_DECLARE_EXCEPTION(EPropertyConvertError, Exception);

namespace ResourceStrings {
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SDuplicateClass = "A class named %s already exists";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
inline constexpr const char* SInvalidPropertyPath = "Invalid property path";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SReadOnlyProperty = "Property is read-only";
inline constexpr const char* SInvalidPropertyElement = "Invalid property element: %s";
inline constexpr const char* SPropertyException = "Error reading %s%s%s: %s";
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SInvalidBinary = "Invalid binary value";
inline constexpr const char* SNestingTooDeep = "Stream nesting too deep";
inline constexpr const char* SClassNotAllowed = "Class %s is not allowed here";
inline constexpr const char* SEventInStream = "Event %s cannot be read from a stream";
} // namespace ResourceStrings

// How a class makes new instances: TPersistent descendants with a default constructor, components
// with an owner, collection items with their collection.
enum class TFactoryKind { fkNone, fkDefault, fkOwner, fkCollection };
struct TClassFactory {
    TObject* (*Create)(TObject* Arg) = nullptr;
    TFactoryKind Kind = TFactoryKind::fkNone;
};

// ----- Published properties -----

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

// ----- Class identity -----

class TClassInfo {
public:
    using TDeclareProc = void (*)(TPropTableBuilder&);

    TClassInfo(const char* ClassName, TClass Parent, TClassFactory Factory, TDeclareProc Declare);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& ClassName() const { return FClassName; }
    TClass ClassParent() const { return FParent; }
    bool InheritsFrom(TClass Other) const;

    // The published properties, the parent's first, in declaration order.
    const TPropList& Properties() const;
    // Lookup ignores case; nullptr when absent.
    const TPropInfo* FindProperty(std::string_view Name) const;
    // Names older streams may carry and readers skip.
    bool IsObsolete(std::string_view Name) const;

    TFactoryKind FactoryKind() const { return FFactory.Kind; }
    // New instances; nullptr when the class cannot be made that way (abstract, other constructor).
    std::unique_ptr<TPersistent> CreatePersistent() const;
    TComponent* CreateComponent(TComponent* Owner) const;
    TCollectionItem* CreateCollectionItem(TCollection* Collection) const;

    template <class Self> static TDeclareProc DeclarerOf()
    {
        if constexpr (requires {
                          {
                              &Self::DeclareProperties
                              } -> std::same_as<void (*)(TProperties<Self>&)>;
                      }) {
            return [](TPropTableBuilder& Builder) {
                TProperties<Self> P(Builder);
                Self::DeclareProperties(P);
            };
        } else {
            return nullptr;
        }
    }

private:
    void Build() const;

    std::string FClassName;
    TClass FParent;
    TClassFactory FFactory;
    TDeclareProc FDeclare;
    mutable std::once_flag FBuilt;
    mutable TPropList FProps;
    mutable std::vector<std::unique_ptr<TPropInfo>> FOwnProps;
    mutable std::vector<std::string> FObsolete;
};

// Names a class and its parent inside the class body; ends in private access.
#define QVX_CLASS(Self, Parent)                                                                              \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static TClass StaticClass()                                                                              \
    {                                                                                                        \
        static const TClassInfo info(#Self, Parent::StaticClass(), Self::FactoryFor<Self>(),                 \
                                     TClassInfo::DeclarerOf<Self>());                                        \
        return &info;                                                                                        \
    }                                                                                                        \
    TClass ClassType() const override                                                                        \
    {                                                                                                        \
        return StaticClass();                                                                                \
    }                                                                                                        \
    friend class TClassInfo;                                                                                 \
                                                                                                             \
private:

// ----- TObject and TPersistent -----

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    // Objects have identity; copies are made with Assign.
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassType()->ClassName(); }
    TClass ClassParent() const { return ClassType()->ClassParent(); }
    bool InheritsFrom(TClass Class) const { return ClassType()->InheritsFrom(Class); }

    template <class S> static TClassFactory FactoryFor()
    {
        if constexpr (std::is_default_constructible_v<S> && !std::is_abstract_v<S>)
            return {[](TObject*) -> TObject* { return new S(); }, TFactoryKind::fkDefault};
        else
            return {};
    }
};

class TPersistent : public TObject {
    QVX_CLASS(TPersistent, TObject)
public:
    // Copies Source into this object; Source->AssignTo(this) is the fallback, and an impossible
    // assignment raises EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(TPersistent* Source);
    // The object's path for messages and settings ("Form1.Font").
    virtual std::string GetNamePath();

protected:
    virtual void AssignTo(TPersistent* Dest);
    // Values streamed besides the published properties (DefineProperty, DefineBinaryProperty).
    virtual void DefineProperties(TFiler& Filer) {}
    virtual TPersistent* GetOwner() { return nullptr; }
    [[noreturn]] void AssignError(TPersistent* Source);

    friend class TReader;
    friend class TWriter;
};

// ----- The class registry -----

// Registers a class by its name; registering the same class again does nothing, another class of
// the same name raises EFilerError "A class named %s already exists".
void RegisterClass(TClass Class);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass Class);
template <class T> void RegisterClass()
{
    RegisterClass(T::StaticClass());
}
// By name, case ignored: nullptr when absent; FindClass raises EClassNotFound "Class %s not found".
TClass GetClass(std::string_view ClassName);
TClass FindClass(std::string_view ClassName);
// The class of the allow-list with that name (case ignored), nullptr when none.
TClass FindAllowedClass(const TClassAllowList& Allowed, std::string_view ClassName);

// ----- Identifier tables for integer types (colour, cursor and charset names) -----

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

// ----- The typed declaration face -----

namespace ObjectDetail {

template <class V> int64_t ToOrdinal(const V& Value)
{
    if constexpr (std::is_same_v<V, bool>)
        return Value ? 1 : 0;
    else if constexpr (std::is_same_v<V, char>)
        return static_cast<uint8_t>(Value);
    else
        return static_cast<int64_t>(Value);
}

template <class V> V FromOrdinal(int64_t Value)
{
    if constexpr (std::is_same_v<V, bool>)
        return Value != 0;
    else
        return static_cast<V>(Value);
}

template <class V, class E> uint64_t SetToMask(const V& Value, int32_t Count)
{
    if constexpr (std::is_integral_v<V>) {
        return static_cast<uint64_t>(Value);
    } else if constexpr (requires { Value.Mask(); }) {
        return static_cast<uint64_t>(Value.Mask());
    } else {
        uint64_t mask = 0;
        for (int32_t i = 0; i < Count && i < 64; ++i)
            if (Value.Contains(static_cast<E>(i)))
                mask |= uint64_t{1} << i;
        return mask;
    }
}

template <class V, class E> V SetFromMask(uint64_t Mask, int32_t Count)
{
    if constexpr (std::is_integral_v<V>) {
        return static_cast<V>(Mask);
    } else if constexpr (requires { V::FromMask(Mask); }) {
        return V::FromMask(Mask);
    } else {
        V value{};
        for (int32_t i = 0; i < Count && i < 64; ++i)
            if (Mask & (uint64_t{1} << i))
                value = value + static_cast<E>(i);
        return value;
    }
}

template <class Self, class S, class V> void CallSetter(const S& Setter, Self& Instance, V&& Value)
{
    if constexpr (std::is_member_object_pointer_v<S>)
        std::invoke(Setter, Instance) = std::forward<V>(Value);
    else
        std::invoke(Setter, Instance, std::forward<V>(Value));
}

template <class G, class Self> using ValueOf = std::remove_cvref_t<std::invoke_result_t<const G&, Self&>>;

} // namespace ObjectDetail

// The chained options of one declared property: Default, Stored, Type.
template <class Self, class V> class TPropDeclaration {
public:
    using TDefaultProc = void (*)(TPropInfo&, const V&);
    TPropDeclaration(TPropInfo& Info, TDefaultProc ApplyDefault) : FInfo(Info), FApplyDefault(ApplyDefault) {}

    TPropDeclaration& Default(const V& Value)
    {
        FApplyDefault(FInfo, Value);
        FInfo.HasDefault = true;
        return *this;
    }
    // Ordinals: always written (the class library's nodefault).
    TPropDeclaration& NoDefault()
    {
        FInfo.HasDefault = false;
        return *this;
    }
    TPropDeclaration& Stored(bool Value)
    {
        FInfo.StoredFlag = Value;
        FInfo.StoredProc = nullptr;
        return *this;
    }
    template <class F>
    requires std::is_invocable_r_v<bool, const F&, Self&> TPropDeclaration& Stored(F Rule)
    {
        FInfo.StoredFlag = true;
        FInfo.StoredProc = [Rule](TObject& Instance) -> bool {
            return std::invoke(Rule, static_cast<Self&>(Instance));
        };
        return *this;
    }
    // The identifier table of an integer property ("TColor").
    TPropDeclaration& Type(std::string_view TypeName)
    {
        FInfo.TypeName = std::string(TypeName);
        return *this;
    }
    TPropInfo& Info() { return FInfo; }

private:
    TPropInfo& FInfo;
    TDefaultProc FApplyDefault;
};

template <class Self> class TProperties {
public:
    explicit TProperties(TPropTableBuilder& Builder) : FBuilder(Builder) {}

    template <class G, class S = std::nullptr_t> auto Integer(std::string_view Name, G Get, S Set = nullptr)
    {
        return Ordinal(Name, TPropKind::pkInteger, Get, Set, nullptr);
    }
    template <class G, class S = std::nullptr_t> auto Int64(std::string_view Name, G Get, S Set = nullptr)
    {
        auto declaration = Ordinal(Name, TPropKind::pkInt64, Get, Set, nullptr);
        declaration.Info().HasDefault = true; // 64-bit integers are written when not 0
        return declaration;
    }
    template <class G, class S = std::nullptr_t> auto Char(std::string_view Name, G Get, S Set = nullptr)
    {
        return Ordinal(Name, TPropKind::pkChar, Get, Set, nullptr);
    }
    template <class G, class S = std::nullptr_t> auto Boolean(std::string_view Name, G Get, S Set = nullptr)
    {
        return Ordinal(Name, TPropKind::pkEnumeration, Get, Set, &BooleanNames);
    }
    template <class G, class S, class E>
    auto Enumeration(std::string_view Name, G Get, S Set, const TEnumNames<E>& Names)
    {
        return Ordinal(Name, TPropKind::pkEnumeration, Get, Set, &Names);
    }
    template <class G, class S, class E>
    auto Set(std::string_view Name, G Get, S Set_, const TEnumNames<E>& Names)
    {
        auto setter = SetterFor(Get, Set_);
        using V = ObjectDetail::ValueOf<G, Self>;
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkSet);
        info.EnumType = &Names;
        const int32_t count = Names.Count();
        info.GetOrd = [Get, count](TObject& Instance) -> int64_t {
            return static_cast<int64_t>(
                ObjectDetail::SetToMask<V, E>(std::invoke(Get, static_cast<Self&>(Instance)), count));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetOrd = [setter, count](TObject& Instance, int64_t Value) {
                ObjectDetail::CallSetter(
                    setter, static_cast<Self&>(Instance),
                    ObjectDetail::SetFromMask<V, E>(static_cast<uint64_t>(Value), count));
            };
        return TPropDeclaration<Self, V>(info, [](TPropInfo& Info, const V& Value) {
            Info.OrdDefault =
                static_cast<int64_t>(ObjectDetail::SetToMask<V, E>(Value, Info.EnumType->Count()));
        });
    }
    template <class G, class S = std::nullptr_t>
    auto Float(std::string_view Name, G Get, S Set = nullptr, TFloatType Precision = ftDouble)
    {
        auto setter = SetterFor(Get, Set);
        using V = ObjectDetail::ValueOf<G, Self>;
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkFloat);
        info.FloatType = Precision;
        info.HasDefault = true; // floats are written when not 0
        info.GetFloat = [Get](TObject& Instance) -> double {
            return static_cast<double>(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetFloat = [setter](TObject& Instance, double Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), static_cast<V>(Value));
            };
        return TPropDeclaration<Self, V>(
            info, [](TPropInfo& Info, const V& Value) { Info.FloatDefault = static_cast<double>(Value); });
    }
    template <class G, class S = std::nullptr_t> auto String(std::string_view Name, G Get, S Set = nullptr)
    {
        auto setter = SetterFor(Get, Set);
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkString);
        info.HasDefault = true; // strings are written when not empty
        info.GetStr = [Get](TObject& Instance) -> std::string {
            return std::string(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetStr = [setter](TObject& Instance, const std::string& Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), Value);
            };
        return TPropDeclaration<Self, std::string>(
            info, [](TPropInfo& Info, const std::string& Value) { Info.StrDefault = Value; });
    }
    template <class G, class S = std::nullptr_t>
    auto WideString(std::string_view Name, G Get, S Set = nullptr)
    {
        auto setter = SetterFor(Get, Set);
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkWideString);
        info.HasDefault = true;
        info.GetWide = [Get](TObject& Instance) -> std::u16string {
            return std::u16string(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetWide = [setter](TObject& Instance, const std::u16string& Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), Value);
            };
        return TPropDeclaration<Self, std::u16string>(
            info, [](TPropInfo& Info, const std::u16string& Value) { Info.WideDefault = Value; });
    }
    // A nested persistent, a collection or a component reference, by the getter's class. The setter
    // receives nullptr or an object of that class.
    template <class G, class S = std::nullptr_t> auto Object(std::string_view Name, G Get, S Set = nullptr)
    {
        // Objects are filled in place: a field pointer alone gives no setter.
        auto setter = Set;
        using P = ObjectDetail::ValueOf<G, Self>;
        static_assert(std::is_pointer_v<P>, "an object property's getter returns a pointer");
        using T = std::remove_cv_t<std::remove_pointer_t<P>>;
        static_assert(std::is_base_of_v<TPersistent, T>, "an object property holds a TPersistent");
        TPropKind kind = TPropKind::pkObject;
        if constexpr (std::is_base_of_v<TComponent, T>)
            kind = TPropKind::pkComponent;
        else if constexpr (std::is_base_of_v<TCollection, T>)
            kind = TPropKind::pkCollection;
        TPropInfo& info = FBuilder.Add(Name, kind);
        info.ObjectClass = T::StaticClass();
        info.HasDefault = true; // a nil reference is not written
        info.GetObject = [Get](TObject& Instance) -> TObject* {
            return std::invoke(Get, static_cast<Self&>(Instance));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetObject = [setter](TObject& Instance, TObject* Value) {
                T* typed = dynamic_cast<T*>(Value);
                if (Value && !typed)
                    throw EPropertyConvertError(ResourceStrings::SInvalidPropertyValue);
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), typed);
            };
        return TPropDeclaration<Self, T*>(info, [](TPropInfo&, T* const&) {});
    }
    // A string list (TStrings or a descendant); the setter, if any, receives the list to copy.
    template <class G, class S = std::nullptr_t> auto Strings(std::string_view Name, G Get, S Set = nullptr)
    {
        // Objects are filled in place: a field pointer alone gives no setter.
        auto setter = Set;
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkStrings);
        info.HasDefault = true;
        info.GetStrings = [Get](TObject& Instance) -> TStrings* {
            return std::invoke(Get, static_cast<Self&>(Instance));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetStrings = [setter](TObject& Instance, TStrings* Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), Value);
            };
        return TPropDeclaration<Self, TStrings*>(info, [](TPropInfo&, TStrings* const&) {});
    }
    // An event (a std::function). Events are never written and never read from a stream.
    template <class G, class S = std::nullptr_t> auto Event(std::string_view Name, G Get, S Set = nullptr)
    {
        using V = ObjectDetail::ValueOf<G, Self>;
        TPropInfo& info = FBuilder.Add(Name, TPropKind::pkEvent);
        info.HasDefault = true;
        info.EventAssigned = [Get](TObject& Instance) -> bool {
            return static_cast<bool>(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (std::is_member_object_pointer_v<G> && std::is_null_pointer_v<S>)
            info.ClearEvent = [Get](TObject& Instance) {
                std::invoke(Get, static_cast<Self&>(Instance)) = V{};
            };
        else if constexpr (!std::is_null_pointer_v<S>)
            info.ClearEvent = [Set](TObject& Instance) {
                ObjectDetail::CallSetter(Set, static_cast<Self&>(Instance), V{});
            };
        return TPropDeclaration<Self, V>(info, [](TPropInfo&, const V&) {});
    }
    // A name older streams carry; readers skip its value.
    void Obsolete(std::string_view Name) { FBuilder.AddObsolete(Name); }

private:
    // A field pointer alone serves as getter and setter.
    template <class G, class S> static auto SetterFor(const G& Get, const S& Set)
    {
        if constexpr (std::is_member_object_pointer_v<G> && std::is_null_pointer_v<S>)
            return Get;
        else
            return Set;
    }

    template <class G, class S>
    auto Ordinal(std::string_view Name, TPropKind Kind, G Get, S Set, const TEnumInfo* Names)
    {
        using V = ObjectDetail::ValueOf<G, Self>;
        auto setter = SetterFor(Get, Set);
        TPropInfo& info = FBuilder.Add(Name, Kind);
        info.EnumType = Names;
        info.GetOrd = [Get](TObject& Instance) -> int64_t {
            return ObjectDetail::ToOrdinal<V>(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetOrd = [setter](TObject& Instance, int64_t Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance),
                                         ObjectDetail::FromOrdinal<V>(Value));
            };
        return TPropDeclaration<Self, V>(info, [](TPropInfo& Info, const V& Value) {
            Info.OrdDefault = ObjectDetail::ToOrdinal<V>(Value);
        });
    }

    TPropTableBuilder& FBuilder;
};
