/*
 * Checks the class information attached to each class: its name, its parent link, InheritsFrom,
 * and the factories a TClassInfo offers for persistents, components and collection items. The
 * global registry finds classes by name regardless of case, refuses a second class with a taken
 * name, and stays separate from the allow lists that readers use. The property table tests show
 * that a descendant's table begins with its parent's entries and replaces an entry in place.
 * Identifier tables and enumeration names are tested both ways. Registry tests unregister every
 * class they register, so the registry ends each test as it began.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/object/Object.h"
#include "tests/platform/object/TestClasses.h"

TEST(ClassInfo, NamesParentAndInheritance)
{
    TSampleEx sample(nullptr);
    EXPECT_EQ(sample.ClassName(), "TSampleEx");
    // StaticClass returns the same info pointer on every call, so comparing pointers identifies a
    // class; ClassParent gives the direct parent, and InheritsFrom walks further up to TComponent
    // and TObject.
    EXPECT_EQ(sample.ClassParent(), TSample::StaticClass());
    EXPECT_TRUE(sample.InheritsFrom(TComponent::StaticClass()));
    EXPECT_TRUE(sample.InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(sample.InheritsFrom(TCollection::StaticClass()));
    // Called through a base pointer, identity stays the object's own.
    TPersistent* base = &sample;
    EXPECT_EQ(base->ClassType(), TSampleEx::StaticClass());
}

TEST(ClassInfo, FactoriesFollowTheConstructors)
{
    // CreatePersistent hands back ownership in a unique_ptr, and TBorder needs no constructor
    // arguments.
    std::unique_ptr<TPersistent> border = TBorder::StaticClass()->CreatePersistent();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->ClassName(), "TBorder");

    TComponent owner(nullptr);
    // CreateComponent passes the owner to the constructor, so made belongs to owner and is freed
    // with it, not by the test.
    TComponent* made = TSample::StaticClass()->CreateComponent(&owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), "TSample");
    EXPECT_EQ(made->Owner(), &owner);

    TSampleItems items;
    // The new item reports items as its collection.
    TCollectionItem* item = TSampleItem::StaticClass()->CreateCollectionItem(&items);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Collection(), &items);

    // Each class is made only the way its constructor allows.
    EXPECT_EQ(TSample::StaticClass()->CreatePersistent(), nullptr);
    EXPECT_EQ(TBorder::StaticClass()->CreateComponent(&owner), nullptr);
    EXPECT_EQ(TSample::StaticClass()->CreateCollectionItem(&items), nullptr);
}

TEST(ClassRegistry, FindsByNameIgnoringCase)
{
    RegisterClasses({TBorder::StaticClass(), TSample::StaticClass()});
    RegisterClass<TBorder>(); // again: nothing happens
    // GetClass returns null for a name it doesn't know, while FindClass throws EClassNotFound with
    // the name in its message.
    EXPECT_EQ(GetClass("tborder"), TBorder::StaticClass());
    EXPECT_EQ(FindClass("TSample"), TSample::StaticClass());
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    try {
        FindClass("TNothing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNothing not found");
    }
    // Both classes are unregistered again, leaving neither in the registry.
    UnRegisterClass(TBorder::StaticClass());
    UnRegisterClass(TSample::StaticClass());
    EXPECT_EQ(GetClass("TBorder"), nullptr);
}

namespace {
// Another class that calls itself TSample.
class TImpostor : public TPersistent {
public:
    // The function-local static gives one TClassInfo for the whole run, so the returned pointer is
    // stable, and its name deliberately matches TSample's.
    static TClass StaticClass()
    {
        static const TClassInfo info("TSample", TPersistent::StaticClass(), {}, nullptr);
        return &info;
    }
    // Overriding ClassType makes instances report this info rather than TPersistent's.
    TClass ClassType() const override { return StaticClass(); }
};
} // namespace

TEST(ClassRegistry, RefusesASecondClassOfTheSameName)
{
    RegisterClass(TSample::StaticClass());
    try {
        // The registry compares names, not info pointers, so a different TClassInfo called TSample
        // is refused with EFilerError while the real TSample stays registered until the next line.
        RegisterClass(TImpostor::StaticClass());
        FAIL();
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), "A class named TSample already exists");
    }
    UnRegisterClass(TSample::StaticClass());
    EXPECT_EQ(GetClass("TSample"), nullptr);
}

TEST(ClassRegistry, AllowListIsTheOnlyLookupItOffers)
{
    // The allow list matches names regardless of case and never consults the global registry, so
    // TBorder is not found through it even while registered.
    TClassAllowList allowed{TSample::StaticClass()};
    EXPECT_EQ(FindAllowedClass(allowed, "tsample"), TSample::StaticClass());
    RegisterClass(TBorder::StaticClass());
    EXPECT_EQ(FindAllowedClass(allowed, "TBorder"), nullptr);
    UnRegisterClass(TBorder::StaticClass());
}

TEST(Persistent, ImpossibleAssignRaisesConvertError)
{
    TBorder border;
    TSampleItems items;
    try {
        // Assigning from an unrelated class throws EConvertError naming both classes, and a null
        // source is reported as "nil".
        border.Assign(&items);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TSampleItems to a TBorder");
    }
    try {
        border.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TBorder");
    }
}

TEST(Persistent, AssignCopiesThroughTheOverride)
{
    TBorder a, b;
    a.Width = 7;
    a.Sides = TFlags{flItalic};
    // b takes both Width and Sides from a.
    b.Assign(&a);
    EXPECT_EQ(b.Width, 7);
    EXPECT_EQ(b.Sides, TFlags{flItalic});
}

TEST(PropertyTable, ParentFirstInDeclarationOrder)
{
    std::vector<std::string> names;
    for (const TPropInfo* info : TSampleEx::StaticClass()->Properties())
        names.push_back(info->Name);
    // The list begins with Name and Tag, continues with TSample's own properties in declaration
    // order, and ends with Extra2, which only TSampleEx adds; Count, though redeclared by
    // TSampleEx, stays in its inherited slot.
    std::vector<std::string> expected{"Name",   "Tag",    "Count", "Big",   "Letter", "Shape",    "Flags",
                                      "Active", "Ratio",  "Scale", "Price", "When",   "Caption",  "Wide",
                                      "Color",  "Border", "Items", "Lines", "Buddy",  "OnChange", "Extra2"};
    EXPECT_EQ(names, expected);
}

TEST(PropertyTable, DescendantReplacesInheritedEntryInPlace)
{
    const TPropInfo* parent = TSample::StaticClass()->FindProperty("Count");
    // TSampleEx's Count is a separate entry with its own default of 5, found even when spelled
    // "count".
    const TPropInfo* child = TSampleEx::StaticClass()->FindProperty("count");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(parent, child);
    EXPECT_EQ(parent->OrdDefault, 0);
    EXPECT_EQ(child->OrdDefault, 5);
    // The parent's table is untouched by the descendant.
    EXPECT_EQ(TSample::StaticClass()->FindProperty("Extra2"), nullptr);
}

TEST(PropertyTable, KindsDefaultsAndRules)
{
    TClass c = TSample::StaticClass();
    struct Case {
        const char* name;
        TPropKind kind;
        bool hasDefault;
    };
    // Each row gives a property name, the kind its entry must have and whether it declares a
    // default; streaming name into each check tags a failure with its row.
    for (auto [name, kind, hasDefault] : std::initializer_list<Case>{
             {"Count", TPropKind::pkInteger, true},
             {"Big", TPropKind::pkInt64, true},
             {"Letter", TPropKind::pkChar, true},
             {"Shape", TPropKind::pkEnumeration, true},
             {"Flags", TPropKind::pkSet, true},
             {"Active", TPropKind::pkEnumeration, true},
             {"Ratio", TPropKind::pkFloat, true},
             {"Caption", TPropKind::pkString, true},
             {"Wide", TPropKind::pkWideString, true},
             {"Border", TPropKind::pkObject, true},
             {"Items", TPropKind::pkCollection, true},
             {"Lines", TPropKind::pkStrings, true},
             {"Buddy", TPropKind::pkComponent, true},
             {"OnChange", TPropKind::pkEvent, true},
         }) {
        const TPropInfo* info = c->FindProperty(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Kind, kind) << name;
        EXPECT_EQ(info->HasDefault, hasDefault) << name;
    }
    // Active is described by BooleanNames, which is why the row above expects pkEnumeration for
    // it.
    EXPECT_EQ(c->FindProperty("Active")->EnumType, &BooleanNames);
    EXPECT_EQ(c->FindProperty("Buddy")->ObjectClass, TSample::StaticClass());
    // Scale's entry records single precision, unlike Ratio, which round trips as a double
    // elsewhere.
    EXPECT_EQ(c->FindProperty("Scale")->FloatType, ftSingle);
    EXPECT_EQ(c->FindProperty("Color")->TypeName, "TTestColor");
    // Obsolete names match regardless of case and are inherited by TSampleEx; Count is a live
    // property, not an obsolete one.
    EXPECT_TRUE(c->IsObsolete("oldsize"));
    EXPECT_FALSE(c->IsObsolete("Count"));
    EXPECT_TRUE(TSampleEx::StaticClass()->IsObsolete("OldSize"));
}

TEST(PropertyTable, NameIsNotStored)
{
    TSample sample(nullptr);
    const TPropInfo* name = TSample::StaticClass()->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    // Name is in the table, but IsStored reports false for it.
    EXPECT_FALSE(name->IsStored(sample));
}

TEST(IdentTables, BothWaysIgnoringCaseOnTheName)
{
    // RegisterTestColors fills the TTestColor table; the name lookup ignores case, while a number
    // with no entry or an unknown type name returns false and leaves the output alone.
    RegisterTestColors();
    int32_t value = 0;
    EXPECT_TRUE(IdentToInt("TTestColor", "cltestwindow", value));
    EXPECT_EQ(value, clTestWindow);
    std::string ident;
    EXPECT_TRUE(IntToIdent("TTestColor", clTestRed, ident));
    EXPECT_EQ(ident, "clTestRed");
    EXPECT_FALSE(IntToIdent("TTestColor", 12345, ident));
    EXPECT_FALSE(IdentToInt("TNoSuchType", "clTestRed", value));
    EXPECT_TRUE(HasIntegerConsts("TTestColor"));
    // An empty type name has no integer constants.
    EXPECT_FALSE(HasIntegerConsts(""));
}

TEST(EnumInfo, NamesAndValues)
{
    // Name returns the empty string for ordinals 3 and -1 instead of failing; Value ignores case
    // and returns -1 for a name it doesn't know.
    EXPECT_EQ(ShapeNames.Name(2), "shTriangle");
    EXPECT_EQ(ShapeNames.Name(3), "");
    EXPECT_EQ(ShapeNames.Name(-1), "");
    EXPECT_EQ(ShapeNames.Value("SHSQUARE"), 1);
    EXPECT_EQ(ShapeNames.Value("shHexagon"), -1);
}
