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
#include "platform/object/ClassRegistry.h"
#include "platform/object/IdentMap.h"
#include "platform/object/PropInfo.h"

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

// The typed declaration face needs the classes above.
#include "platform/object/PropertyDeclarations.h"
