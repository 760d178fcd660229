#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "richtext/core/CustomDVItemInfo.h"

class TCustomDVData;
class TDVCPInfo;

namespace ResourceStrings {
inline constexpr const char* SDVItemTypeRegistered =
    "Can't register DocView item type - this StyleNo is already registered";
} // namespace ResourceStrings

// How an item class makes an instance.
using TDVItemFactory = std::function<std::unique_ptr<TCustomDVItemInfo>(TCustomDVData* DVData)>;

// A registered item kind: a StyleNo and the class whose items have it.
class TDocViewItemTypeInfo {
public:
    int32_t StyleNo = 0;
    TClass ItemClass = nullptr;
    TDVItemFactory Factory;
};

// Registers a further item kind (only StyleNo below -9). Registering a StyleNo again with the same
// class changes nothing; another class raises EDocViewError.
void RegisterItemType(int32_t StyleNo, TClass ItemClass, TDVItemFactory Factory);
template <class T> void RegisterItemType(int32_t StyleNo)
{
    RegisterItemType(StyleNo, T::StaticClass(),
                     [](TCustomDVData* DVData) -> std::unique_ptr<TCustomDVItemInfo> {
                         return std::make_unique<T>(DVData);
                     });
}

// A new item of a kind, its StyleNo set; text classes for 0 and above; null for a kind that is not
// registered.
std::unique_ptr<TCustomDVItemInfo> CreateItemByStyleNo(int32_t StyleNo, TCustomDVData* DVData);
// A new item of Source's class with its properties, a copy of its checkpoint and of its tag.
std::unique_ptr<TCustomDVItemInfo> CloneItem(const TCustomDVItemInfo& Source, TCustomDVData* DVData,
                                             bool TagsArePChars);
// A new checkpoint with Source's name, raise-event flag and tag; null for null.
std::unique_ptr<TDVCPInfo> CopyCheckpoint(const TDVCPInfo* Source, bool TagsArePChars);
