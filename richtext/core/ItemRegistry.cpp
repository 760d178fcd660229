/*
 * Maps style numbers and item classes to factories that make items for a document. The built-in
 * kinds sit in a fixed static table whose first entry stands for every text style.
 * RegisterItemType adds other kinds to a second static list, and only for style numbers below -9.
 * CreateItemByStyleNo looks up a kind by style number, built-ins first, and stamps that number on
 * the new item. CloneItem looks up a kind by the source's class and copies its properties,
 * checkpoint and tag.
 */
#include "richtext/core/ItemRegistry.h"

#include <utility>
#include <vector>

#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/BulletItemInfo.h"
#include "richtext/core/ControlItemInfo.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/DocViewError.h"

namespace {

// Pairs a style number with T's class and a factory that constructs a T for the given document.
template <class T> TDocViewItemTypeInfo BuiltIn(int32_t StyleNo)
{
    return {StyleNo, T::StaticClass(), [](TCustomDVData* DVData) -> std::unique_ptr<TCustomDVItemInfo> {
                return std::make_unique<T>(DVData);
            }};
}

// The kinds every document knows; text (StyleNo 0 and above) is the text class.
const std::vector<TDocViewItemTypeInfo>& BuiltInItemTypes()
{
    // The text entry must stay first, because CreateItemByStyleNo takes front() for any style
    // number of 0 or above.
    static const std::vector<TDocViewItemTypeInfo> Types{BuiltIn<TDVTextItemInfo>(0),
                                                         BuiltIn<TDVBreakItemInfo>(dvsBreak),
                                                         BuiltIn<TDVGraphicItemInfo>(dvsPicture),
                                                         BuiltIn<TDVHotspotItemInfo>(dvsHotspot),
                                                         BuiltIn<TDVControlItemInfo>(dvsComponent),
                                                         BuiltIn<TDVBulletItemInfo>(dvsBullet),
                                                         BuiltIn<TDVHotGraphicItemInfo>(dvsHotPicture),
                                                         BuiltIn<TDVMarkerItemInfo>(dvsListMarker)};
    return Types;
}

// Kinds added by RegisterItemType, kept for the life of the program.
std::vector<TDocViewItemTypeInfo>& RegisteredItemTypes()
{
    static std::vector<TDocViewItemTypeInfo> Types;
    return Types;
}

const TDocViewItemTypeInfo* FindByStyleNo(const std::vector<TDocViewItemTypeInfo>& Types, int32_t StyleNo)
{
    for (const TDocViewItemTypeInfo& Type : Types)
        if (Type.StyleNo == StyleNo)
            return &Type;
    return nullptr;
}

const TDocViewItemTypeInfo* FindByClass(TClass ItemClass)
{
    // Built-ins are searched before registered kinds, so a class found in both answers with its
    // built-in entry.
    for (const std::vector<TDocViewItemTypeInfo>* Types :
         {&BuiltInItemTypes(), &std::as_const(RegisteredItemTypes())})
        for (const TDocViewItemTypeInfo& Type : *Types)
            if (Type.ItemClass == ItemClass)
                return &Type;
    return nullptr;
}

} // namespace

void RegisterItemType(int32_t StyleNo, TClass ItemClass, TDVItemFactory Factory)
{
    // Registering the same number with the same class again does nothing. The call throws for a
    // number of -9 or above, for a number already held by another class or a built-in, and for a
    // null class or an empty factory.
    if (StyleNo < -9) {
        const TDocViewItemTypeInfo* Known = FindByStyleNo(RegisteredItemTypes(), StyleNo);
        if (Known && Known->ItemClass == ItemClass)
            return;
        if (!Known && !FindByStyleNo(BuiltInItemTypes(), StyleNo) && ItemClass && Factory) {
            RegisteredItemTypes().push_back({StyleNo, ItemClass, std::move(Factory)});
            return;
        }
    }
    throw EDocViewError(ResourceStrings::SDVItemTypeRegistered);
}

std::unique_ptr<TCustomDVItemInfo> CreateItemByStyleNo(int32_t StyleNo, TCustomDVData* DVData)
{
    // A style number of 0 or above always makes a text item; StyleNo 5, for example, gives a
    // TDVTextItemInfo whose StyleNo is then set to 5.
    const TDocViewItemTypeInfo* Type =
        StyleNo >= 0 ? &BuiltInItemTypes().front() : FindByStyleNo(BuiltInItemTypes(), StyleNo);
    if (!Type)
        Type = FindByStyleNo(RegisteredItemTypes(), StyleNo);
    // An unknown style number gives null instead of throwing.
    if (!Type)
        return nullptr;
    std::unique_ptr<TCustomDVItemInfo> Item = Type->Factory(DVData);
    Item->StyleNo = StyleNo;
    return Item;
}

std::unique_ptr<TCustomDVItemInfo> CloneItem(const TCustomDVItemInfo& Source, TCustomDVData* DVData,
                                             bool TagsArePChars)
{
    // The lookup matches the exact class, so an item of an unregistered class cannot be cloned and
    // gives null.
    const TDocViewItemTypeInfo* Type = FindByClass(Source.ClassType());
    if (!Type)
        return nullptr;
    std::unique_ptr<TCustomDVItemInfo> Item = Type->Factory(DVData);
    Item->AssignProperties(Source);
    // release hands the copied checkpoint to the item, and a source without a checkpoint gives a
    // null one.
    Item->SetCheckpoint(CopyCheckpoint(Source.Checkpoint(), TagsArePChars).release());
    Item->SetItemTag(CopyTag(Source.ItemTag(), TagsArePChars));
    return Item;
}

std::unique_ptr<TDVCPInfo> CopyCheckpoint(const TDVCPInfo* Source, bool TagsArePChars)
{
    // A missing checkpoint copies as null, so items without one need no special case in CloneItem.
    if (!Source)
        return nullptr;
    auto Copy = std::make_unique<TDVCPInfo>();
    Copy->AssignFrom(*Source, TagsArePChars);
    return Copy;
}
