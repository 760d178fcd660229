/*
 * Turns a class's typed getters and setters into the type-erased std::function accessors of
 * TPropInfo. Each TProperties method adds one entry through the builder and wraps the getter and
 * setter, which may be member functions, field pointers or other invocables, in lambdas that
 * downcast the TObject to Self. These lambdas convert values to the untyped forms: int64 ordinals,
 * set bit masks, double, strings and TObject*. The method returns a TPropDeclaration whose
 * Default, Stored and Type calls keep editing that same TPropInfo. A field pointer given without a
 * setter serves as both getter and setter, except for objects and string lists.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/object/Object.h"

// The typed face of DeclareProperties (TProperties<Self>): it turns getters and setters of a class
// into the untyped accessors of its property table. Object.h shows how a class uses it.

namespace ObjectDetail {

// A char goes through uint8_t so bytes 128..255 stay positive; for example, '\xE9' becomes 233
// rather than a negative value.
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
    // Any nonzero ordinal is true. Other types take a plain static_cast, so values outside V's
    // range are narrowed.
    if constexpr (std::is_same_v<V, bool>)
        return Value != 0;
    else
        return static_cast<V>(Value);
}

// A set value becomes a mask in one of three ways: an integral type is the mask itself, a type
// with Mask() supplies it, and otherwise each ordinal below Count (at most 64) is probed with
// Contains. For example, Count 3 holding elements 0 and 2 gives 5.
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

// This is the inverse of SetToMask. The last branch starts from an empty value and adds each
// element with operator+, ignoring bits at or above Count.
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
    // A field pointer is assigned through std::invoke; anything else is called with the value.
    if constexpr (std::is_member_object_pointer_v<S>)
        std::invoke(Setter, Instance) = std::forward<V>(Value);
    else
        std::invoke(Setter, Instance, std::forward<V>(Value));
}

// The getter's result for Self&, without const or reference, so a getter returning const
// std::string& yields std::string.
template <class G, class Self> using ValueOf = std::remove_cvref_t<std::invoke_result_t<const G&, Self&>>;

} // namespace ObjectDetail

// The chained options of one declared property: Default, Stored, Type.
template <class Self, class V> class TPropDeclaration {
public:
    using TDefaultProc = void (*)(TPropInfo&, const V&);
    // FApplyDefault converts a typed default into the TPropInfo field that matches its kind. The
    // reference stays valid across later Adds because the builder keeps each TPropInfo on the
    // heap.
    TPropDeclaration(TPropInfo& Info, TDefaultProc ApplyDefault) : FInfo(Info), FApplyDefault(ApplyDefault) {}

    TPropDeclaration& Default(const V& Value)
    {
        FApplyDefault(FInfo, Value);
        // HasDefault is set after the conversion. For object, string-list and event declarations
        // the conversion does nothing, so only this flag matters.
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
        // The rule is cleared because IsStored consults a rule before the flag.
        FInfo.StoredProc = nullptr;
        return *this;
    }
    template <class F>
    requires std::is_invocable_r_v<bool, const F&, Self&> TPropDeclaration& Stored(F Rule)
    {
        // The rule downcasts the instance to Self before calling, so it can take the declaring
        // class directly.
        FInfo.StoredFlag = true;
        FInfo.StoredProc = [Rule](TObject& Instance) -> bool {
            return std::invoke(Rule, static_cast<Self&>(Instance));
        };
        return *this;
    }
    // The identifier table of an integer property ("TColor").
    TPropDeclaration& Type(std::string_view TypeName)
    {
        // SetPropValue uses this name to look up identifiers before parsing digits.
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
        // HasDefault stays false, so the integer is always written until Default is called.
        return Ordinal(Name, TPropKind::pkInteger, Get, Set, nullptr);
    }
    template <class G, class S = std::nullptr_t> auto Int64(std::string_view Name, G Get, S Set = nullptr)
    {
        auto declaration = Ordinal(Name, TPropKind::pkInt64, Get, Set, nullptr);
        // This sets HasDefault to true with OrdDefault still 0.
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
    auto Set(std::string_view Name, G Get, S Set, const TEnumNames<E>& Names)
    {
        // The setter is derived before the entry is added. The element count is captured once, at
        // declaration time, for both directions of the mask conversion.
        auto setter = SetterFor(Get, Set);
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
        // A set's default is kept as its mask, so IsDefaultPropValue can compare it with GetOrd.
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
        // Precision is only recorded. Getters convert to double, and setters cast the double back
        // to the property's own type.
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
            // Building a std::string from the getter's result also accepts getters that return a
            // std::string_view or a const char*.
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
        // Both checks fail at compile time instead of producing a wrong kind at run time.
        static_assert(std::is_pointer_v<P>, "an object property's getter returns a pointer");
        using T = std::remove_cv_t<std::remove_pointer_t<P>>;
        static_assert(std::is_base_of_v<TPersistent, T>, "an object property holds a TPersistent");
        // TComponent is tested before TCollection, so the component kind wins for a class derived
        // from both.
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
                // An object of another class raises a convert error, while nullptr is passed
                // through to clear the property.
                T* typed = dynamic_cast<T*>(Value);
                if (Value && !typed)
                    throw EPropertyConvertError(ResourceStrings::SInvalidPropertyValue);
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance), typed);
            };
        // An object declaration's default ignores its value; the default is always the nil
        // reference.
        return TPropDeclaration<Self, T*>(info, [](TPropInfo&, T* const&) {});
    }
    // A string list (TStrings or a descendant); the setter, if any, receives the list to copy.
    template <class G, class S = std::nullptr_t> auto Strings(std::string_view Name, G Get, S Set = nullptr)
    {
        // Objects are filled in place: a field pointer alone gives no setter.
        auto setter = Set;
        // The setter exists only when one is given explicitly; otherwise the list is edited in
        // place.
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
        // An event counts as assigned when the getter's result converts to true, as a non-empty
        // std::function does.
        info.EventAssigned = [Get](TObject& Instance) -> bool {
            return static_cast<bool>(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        // A bare field pointer is cleared by assigning an empty V, and a setter is called with an
        // empty V. A getter-only member function yields no ClearEvent.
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
        // The choice is made at compile time, so the result's type is either G or S. A null
        // pointer type here tells the callers to leave the setter unset.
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
        // Integer, int64 and char pass nullptr here; only booleans and enumerations carry a name
        // table.
        info.EnumType = Names;
        info.GetOrd = [Get](TObject& Instance) -> int64_t {
            return ObjectDetail::ToOrdinal<V>(std::invoke(Get, static_cast<Self&>(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<decltype(setter)>)
            info.SetOrd = [setter](TObject& Instance, int64_t Value) {
                ObjectDetail::CallSetter(setter, static_cast<Self&>(Instance),
                                         ObjectDetail::FromOrdinal<V>(Value));
            };
        // The default is stored as an ordinal, converted the same way as the getter's result, so
        // IsDefaultPropValue compares like with like.
        return TPropDeclaration<Self, V>(info, [](TPropInfo& Info, const V& Value) {
            Info.OrdDefault = ObjectDetail::ToOrdinal<V>(Value);
        });
    }

    // A reference to the builder, so the builder must outlive this object.
    TPropTableBuilder& FBuilder;
};
