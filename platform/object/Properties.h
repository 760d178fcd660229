#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object/Object.h"

// Published properties reached by name at run time. A path may be dotted: each step before the last
// is a nested object, a component reference or, from a component, one of its owned components
// ("Font.Style", "Panel2.Width"). Names ignore case. A missing property raises EPropertyError
// "Property %s does not exist"; a property of another kind raises EPropertyConvertError.

struct TPropTarget {
    TObject* Instance = nullptr;     // the object that has the property
    const TPropInfo* Info = nullptr; // nullptr when the path leads nowhere
};

// Where a path leads; never raises.
TPropTarget FindPropTarget(TObject* Instance, std::string_view PropPath);
// The property at the end of a path, nullptr when there is none.
const TPropInfo* GetPropInfo(TObject* Instance, std::string_view PropPath);
const TPropList& GetPropList(TObject* Instance);
bool IsPublishedProp(TObject* Instance, std::string_view PropPath);
// The stored rule of the property (not whether it equals its default).
bool IsStoredProp(TObject* Instance, std::string_view PropPath);
// Whether the property holds its declared default (a property without one never does).
bool IsDefaultPropValue(TObject* Instance, std::string_view PropPath);

// Integer, 64-bit integer, character (0..255), enumeration (ordinal) and set (bit mask) values.
int64_t GetOrdProp(TObject* Instance, std::string_view PropPath);
void SetOrdProp(TObject* Instance, std::string_view PropPath, int64_t Value);
std::string GetEnumProp(TObject* Instance, std::string_view PropPath);
// EPropertyConvertError "Invalid property element: %s" for a name the enumeration lacks.
void SetEnumProp(TObject* Instance, std::string_view PropPath, std::string_view Value);
// "[fsBold,fsItalic]", or without the brackets.
std::string GetSetProp(TObject* Instance, std::string_view PropPath, bool Brackets = true);
// Names separated by commas, with or without brackets and blanks.
void SetSetProp(TObject* Instance, std::string_view PropPath, std::string_view Value);
double GetFloatProp(TObject* Instance, std::string_view PropPath);
void SetFloatProp(TObject* Instance, std::string_view PropPath, double Value);
// String and wide-string properties (wide text converted to and from code page 1250).
std::string GetStrProp(TObject* Instance, std::string_view PropPath);
void SetStrProp(TObject* Instance, std::string_view PropPath, const std::string& Value);
std::u16string GetWideStrProp(TObject* Instance, std::string_view PropPath);
void SetWideStrProp(TObject* Instance, std::string_view PropPath, const std::u16string& Value);
// Object, collection and component properties.
TObject* GetObjectProp(TObject* Instance, std::string_view PropPath);
void SetObjectProp(TObject* Instance, std::string_view PropPath, TObject* Value);
TStrings* GetStringsProp(TObject* Instance, std::string_view PropPath);

// The text form of any kind: integers in decimal, characters as themselves, enumeration and set
// names, floats with the decimal comma, "(null)" for a nil reference, a component reference by
// name ("Owner.Name" when it belongs to another owner), an object as its class name in
// parentheses, a string list as its text.
std::string GetPropValue(TObject* Instance, std::string_view PropPath);
// Sets a property from that text form; integers also take the identifiers of their type's table.
// Objects, collections and events cannot be set from text (EPropertyConvertError).
void SetPropValue(TObject* Instance, std::string_view PropPath, std::string_view Value);
