/*
 * Drives the text-based property functions over a TSample named Sample1, owned by a form named
 * Form1, with a second TSample named Other to serve as a reference target. GetPropValue and
 * SetPropValue convert every property kind to and from text. Dotted paths walk into nested objects
 * and component references, and, starting from the form, into its components by name. The typed
 * getters and setters are covered, along with the error types raised when a value or a path
 * doesn't fit. gtest builds a fresh fixture for each test, so changes don't carry between tests.
 */
#include <gtest/gtest.h>

#include "platform/base/Cp1250Literal.h"
#include "platform/object/Properties.h"
#include "tests/platform/object/TestClasses.h"

namespace {

class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Colours are registered first so that Color paths accept identifiers, and the form is
        // named so that qualified references such as Form1.Other can resolve.
        RegisterTestColors();
        form.SetName("Form1");
        sample = new TSample(&form);
        sample->SetName("Sample1");
        other = new TSample(&form);
        other->SetName("Other");
    }

    // The form is a member, so it is destroyed with the fixture and frees sample and other, which
    // the fixture holds only as raw pointers.
    TComponent form{nullptr};
    TSample* sample = nullptr;
    TSample* other = nullptr;
};

} // namespace

TEST_F(PropertiesTest, TextFormOfEveryKind)
{
    sample->Count = -12;
    sample->Big = 5000000000LL;
    sample->Letter = 'q';
    sample->Shape = shSquare;
    sample->Flags = TFlags{flBold, flUnderline};
    sample->Active = true;
    sample->Ratio = 22.5;
    // Caption holds code page 1250 bytes and Wide holds UTF-16, yet both give their text form in
    // code page 1250, as the rows below show.
    sample->Caption = "PŽ"_cp1250;
    sample->Wide = u"\u017D";
    sample->Lines.Add("a");
    struct Case {
        const char* path;
        const char* text;
    };
    // Ratio prints with a comma as its decimal separator; objects print as their class name in
    // parentheses, empty references and events as "(null)", and a string list as its lines, each
    // ending in CR LF; "border.sides" shows that paths ignore case.
    for (auto [path, text] : std::initializer_list<Case>{
             {"Count", "-12"},
             {"Big", "5000000000"},
             {"Letter", "q"},
             {"Shape", "shSquare"},
             {"Flags", "[flBold,flUnderline]"},
             {"Active", "True"},
             {"Ratio", "22,5"},
             {"Caption", "PŽ"_cp1250},
             {"Wide", "Ž"_cp1250},
             {"Border", "(TBorder)"},
             {"Items", "(TSampleItems)"},
             {"Buddy", "(null)"},
             {"OnChange", "(null)"},
             {"Lines", "a\r\n"},
             {"Border.Width", "1"},
             {"border.sides", "[]"},
         })
        EXPECT_EQ(GetPropValue(sample, path), text) << path;
}

TEST_F(PropertiesTest, SetFromTextOfEveryKind)
{
    struct Case {
        const char* path;
        const char* text;
        const char* readBack;
    };
    // Reading back shows the normal forms: "$10" is hexadecimal 16, leading blanks are skipped,
    // enumeration and set names match regardless of case and come back in canonical spelling and
    // element order, a bare name counts as a one-element set, Color takes an identifier but reads
    // back as its number, and Lines gains a final CR LF.
    for (auto [path, text, readBack] : std::initializer_list<Case>{
             {"Count", "$10", "16"},
             {"Count", " 42", "42"},
             {"Big", "-5000000000", "-5000000000"},
             {"Letter", "Z", "Z"},
             {"Shape", "SHTRIANGLE", "shTriangle"},
             {"Flags", "[ flItalic , flBold ]", "[flBold,flItalic]"},
             {"Flags", "flUnderline", "[flUnderline]"},
             {"Flags", "[]", "[]"},
             {"Active", "true", "True"},
             {"Ratio", "1,5", "1,5"},
             {"Caption", "text", "text"},
             {"Wide", "Ž"_cp1250, "Ž"_cp1250},
             {"Color", "clTestRed", "255"},
             {"Border.Color", "cltestwindow", "-2147483643"},
             {"Buddy", "Other", "Other"},
             {"Buddy", "(null)", "(null)"},
             {"Lines", "x\r\ny", "x\r\ny\r\n"},
         }) {
        // The rows all act on the same sample, so each row's read depends only on the set just
        // before it.
        SetPropValue(sample, path, text);
        EXPECT_EQ(GetPropValue(sample, path), readBack) << path << " = " << text;
    }
}

TEST_F(PropertiesTest, ComponentsOfTheFormAndDottedPaths)
{
    // From the form, a component's name is the first step.
    SetPropValue(&form, "Sample1.Count", "7");
    EXPECT_EQ(sample->Count, 7);
    SetPropValue(&form, "Sample1.Border.Width", "4");
    // GetOrdProp follows the same path in lower case.
    EXPECT_EQ(GetOrdProp(&form, "sample1.border.width"), 4);
    // Through a component reference.
    sample->SetBuddy(other);
    // Through Buddy, the path reaches other's Count.
    SetOrdProp(sample, "Buddy.Count", 9);
    EXPECT_EQ(other->Count, 9);
    EXPECT_EQ(GetPropInfo(sample, "Buddy.Border.Sides")->Kind, TPropKind::pkSet);
    // GetPropInfo returns null, rather than throwing, for an unknown first step or a step through
    // a number.
    EXPECT_EQ(GetPropInfo(&form, "Missing.Count"), nullptr);
    EXPECT_EQ(GetPropInfo(sample, "Count.Width"), nullptr);
    sample->SetBuddy(nullptr);
    // With the reference cleared, the path has nowhere to go and gives null.
    EXPECT_EQ(GetPropInfo(sample, "Buddy.Count"), nullptr);
}

TEST_F(PropertiesTest, ReferenceToAComponentOfAnotherOwnerIsQualified)
{
    TComponent form2(nullptr);
    form2.SetName("Form2");
    auto* far = new TSample(&form2);
    far->SetName("Far");
    sample->SetBuddy(far);
    // A reference into another owner is written with that owner's name first.
    EXPECT_EQ(GetPropValue(sample, "Buddy"), "Form2.Far");
    sample->SetBuddy(nullptr);
    SetPropValue(sample, "Buddy", "Form1.Other");
    EXPECT_EQ(sample->Buddy(), other);
    // "Form1.Other" resolves because Form1 is sample's owner, while "Form2.Far" names a component
    // this setter does not reach and is refused.
    EXPECT_THROW(SetPropValue(sample, "Buddy", "Form2.Far"), EPropertyConvertError);
}

TEST_F(PropertiesTest, TypedAccess)
{
    // SetOrdProp takes the enumeration's ordinal, and GetEnumProp gives back its name.
    SetOrdProp(sample, "Shape", shTriangle);
    EXPECT_EQ(sample->Shape, shTriangle);
    EXPECT_EQ(GetEnumProp(sample, "Shape"), "shTriangle");
    SetEnumProp(sample, "Shape", "shCircle");
    EXPECT_EQ(sample->Shape, shCircle);
    SetSetProp(sample, "Flags", "[flItalic]");
    // GetOrdProp gives the set as an integer, 2 for [flItalic]; GetSetProp with false gives the
    // element list without the brackets that GetPropValue adds.
    EXPECT_EQ(GetOrdProp(sample, "Flags"), 2);
    EXPECT_EQ(GetSetProp(sample, "Flags", false), "flItalic");
    SetFloatProp(sample, "Scale", 0.5);
    // 0.5 is exact in single precision, so both the float field and the double read back compare
    // exactly.
    EXPECT_EQ(sample->Scale, 0.5f);
    EXPECT_EQ(GetFloatProp(sample, "Scale"), 0.5);
    // The string setters convert in either direction, from code page 1250 to UTF-16 and back.
    SetStrProp(sample, "Wide", "Ž"_cp1250);
    EXPECT_EQ(sample->Wide, u"\u017D");
    SetWideStrProp(sample, "Caption", u"\u0158");
    EXPECT_EQ(sample->Caption, "Ř"_cp1250);
    EXPECT_EQ(GetWideStrProp(sample, "Caption"), u"\u0158");
    SetObjectProp(sample, "Buddy", other);
    EXPECT_EQ(GetObjectProp(sample, "Buddy"), other);
    // For an embedded object, GetObjectProp returns the address of the member inside sample.
    EXPECT_EQ(GetObjectProp(sample, "Border"), &sample->Border);
    EXPECT_EQ(GetStringsProp(sample, "Lines"), &sample->Lines);
    EXPECT_TRUE(IsPublishedProp(sample, "Items"));
    EXPECT_FALSE(IsStoredProp(sample, "Name"));
    EXPECT_TRUE(IsStoredProp(sample, "Tag"));
    EXPECT_TRUE(IsDefaultPropValue(sample, "Tag"));
    sample->SetTag(1);
    EXPECT_FALSE(IsDefaultPropValue(sample, "Tag"));
    sample->SetBuddy(nullptr);
}

TEST_F(PropertiesTest, Errors)
{
    try {
        GetOrdProp(sample, "Nothing");
        FAIL();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Property Nothing does not exist");
    }
    // A value of the wrong kind throws EPropertyConvertError: an ordinal read from a string, a
    // float read from an integer, or a non-component stored in a component reference.
    EXPECT_THROW(GetOrdProp(sample, "Caption"), EPropertyConvertError);
    EXPECT_THROW(GetFloatProp(sample, "Count"), EPropertyConvertError);
    EXPECT_THROW(SetObjectProp(sample, "Buddy", &sample->Border), EPropertyConvertError);
    EXPECT_THROW(SetObjectProp(sample, "Border", nullptr), EPropertyError); // no setter
    try {
        SetEnumProp(sample, "Shape", "shHexagon");
        FAIL();
    } catch (const EPropertyConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid property element: shHexagon");
    }
    // An unknown element rejects the whole set rather than storing the known part.
    EXPECT_THROW(SetPropValue(sample, "Flags", "[flBold,flNone]"), EPropertyConvertError);
    EXPECT_THROW(SetPropValue(sample, "Letter", "ab"), EPropertyConvertError);
    // "1.5" is neither an integer nor, with a comma as the decimal separator, a float; text that
    // doesn't parse throws plain EConvertError.
    EXPECT_THROW(SetPropValue(sample, "Count", "1.5"), EConvertError);
    EXPECT_THROW(SetPropValue(sample, "Ratio", "1.5"), EConvertError);
    EXPECT_THROW(SetPropValue(sample, "Buddy", "Nobody"), EPropertyConvertError);
    EXPECT_THROW(SetPropValue(sample, "Border", "x"), EPropertyConvertError);
    EXPECT_THROW(SetPropValue(sample, "OnChange", "Handler"), EPropertyConvertError);
    // Nothing changed on the way.
    EXPECT_EQ(sample->Flags, TFlags{});
    // Letter keeps its starting value of 'a' after the failed "ab".
    EXPECT_EQ(sample->Letter, 'a');
}
