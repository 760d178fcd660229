/*
 * Tests the form storage that writes listed component properties and named stored values into the
 * fixture's ini file when a form closes, and reads them back when a new form shows. Each test adds
 * Component.Property entries to StoredProps before Show, because restoring happens on Show and
 * saving on Close. The fixture's Read and Write helpers inspect or seed keys named
 * Component_Property. String lists and collections get their own sections, named after the form
 * class. The tests cover malformed entries, invalid stored text, freed components, every property
 * kind and hex-encoded stored values under a key string.
 */
#include "tests/controls/FormPlacementFixture.h"

#include "platform/base/Cp1250Literal.h"

namespace {

// Called on each new form before Show, so that Show finds these three entries to restore.
void StoreGlossaryProps(TFormStorage* Storage)
{
    for (const char* entry : {"Panel2.Width", "MemoPoznamka.Height", "ComboBoxNormy.Text"})
        Storage->StoredProps()->Add(entry);
}

TEST_F(FormPlacementTest, StoredPropertiesRoundTripWithCzechTexts)
{
    // The combo box gets this text with two leading spaces and one trailing space. Both the ini
    // entry and the restored text are expected without them.
    const std::string norm = "ČSN 73 0802 – Požární bezpečnost staveb"_cp1250;
    {
        auto form = NewForm();
        StoreGlossaryProps(form->Storage);
        form->Show();
        form->Panel2->SetWidth(177);
        form->MemoPoznamka->SetHeight(66);
        form->ComboBoxNormy->SetText("  " + norm + " ");
        form->Close();
    }
    EXPECT_EQ(Read("Panel2_Width"), "177");
    EXPECT_EQ(Read("MemoPoznamka_Height"), "66");
    EXPECT_EQ(Read("ComboBoxNormy_Text"), norm);

    auto form = NewForm();
    StoreGlossaryProps(form->Storage);
    form->Show();
    EXPECT_EQ(form->Panel2->Width(), 177);
    EXPECT_EQ(form->MemoPoznamka->Height(), 66);
    EXPECT_EQ(form->ComboBoxNormy->Text(), norm);
}

// Each case seeds one unusable value into a fresh file: a negative width, text for a number, a
// width beyond the 32-bit range, an unknown enum name and an unknown set member. The design values
// must survive: width 120, left alignment and no font style.
TEST_F(FormPlacementTest, BadStoredValuesLeaveThePropertyAsItWas)
{
    struct Case {
        const char* key;
        const char* value;
    };
    for (const Case& c : std::initializer_list<Case>{{"Panel2_Width", "-40"},
                                                     {"Panel2_Width", "wide"},
                                                     {"Panel2_Width", "99999999999"},
                                                     {"Label1_Alignment", "taSideways"},
                                                     {"Label1_FontStyle", "[fsBold,fsShiny]"}}) {
        // Removing the file first keeps one case's value from leaking into the next case.
        std::filesystem::remove(IniName);
        Write(c.key, c.value);
        auto form = NewForm();
        form->Storage->StoredProps()->Add("Panel2.Width");
        form->Storage->StoredProps()->Add("Label1.Alignment");
        form->Storage->StoredProps()->Add("Label1.Font");
        form->Show();
        EXPECT_EQ(form->Panel2->Width(), 120) << c.key << "=" << c.value;
        EXPECT_EQ(form->Label1->Alignment(), taLeftJustify) << c.key << "=" << c.value;
        EXPECT_TRUE(form->Label1->Font()->Style().Empty()) << c.key << "=" << c.value;
    }
}

TEST_F(FormPlacementTest, EntriesWithoutComponentOrPropertyAreSkipped)
{
    Write("Panel2_Width", "150");
    auto form = NewForm();
    // The entries name a missing component, a missing property, no dot, an empty component name
    // and a spaced name. Panel2 reaching 150 instead of its design 120 shows that the spaced entry
    // is trimmed and restored.
    for (const char* entry : {"Gone.Width", "Panel2.NoSuchProperty", "no dot", ".Width", " Panel2 . Width "})
        form->Storage->StoredProps()->Add(entry);
    form->Show();
    EXPECT_EQ(form->Panel2->Width(), 150);
    // After Show, two of the five entries are expected to remain, and Close must write no key for
    // the unknown property.
    EXPECT_EQ(form->Storage->StoredProps()->Count(), 2);
    form->Close();
    EXPECT_EQ(Read("Panel2_NoSuchProperty"), "<missing>");
}

TEST_F(FormPlacementTest, AFreedComponentLeavesTheStoredProperties)
{
    auto form = NewForm();
    StoreGlossaryProps(form->Storage);
    form->Show();
    // Freeing a listed component after Show must drop its entry from StoredProps. Close then
    // writes no key for it but still saves Panel2's design width.
    delete form->MemoPoznamka;
    form->MemoPoznamka = nullptr;
    EXPECT_EQ(form->Storage->StoredProps()->Count(), 2);
    form->Close();
    EXPECT_EQ(Read("MemoPoznamka_Height"), "<missing>");
    EXPECT_EQ(Read("Panel2_Width"), "120");
}

// Each kind of property in its stored form, and back.
TEST_F(FormPlacementTest, EveryKindOfPropertyIsStoredAndRestored)
{
    {
        auto form = NewForm();
        // Covers an enum, a font whose style is saved under a FontStyle key, a component reference
        // saved by name, a string list, a collection and quoted text.
        for (const char* entry : {"Label1.Alignment", "Label1.Font", "Label1.FocusControl",
                                  "MemoPoznamka.Lines", "StatusBar1.Panels", "Edit1.Text"})
            form->Storage->StoredProps()->Add(entry);
        form->Show();
        form->Label1->SetAlignment(taCenter);
        form->Label1->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
        form->Label1->SetFocusControl(form->Edit1);
        form->MemoPoznamka->Lines()->Add("první řádek"_cp1250);
        form->MemoPoznamka->Lines()->Add("'v uvozovkách'"_cp1250);
        form->StatusBar1->Panels()->Add()->SetWidth(70);
        form->StatusBar1->Panels()->Add()->SetText("druhý"_cp1250);
        form->Edit1->SetText("\"quoted\"");
        form->Close();
    }
    EXPECT_EQ(Read("Label1_Alignment"), "taCenter");
    EXPECT_EQ(Read("Label1_FontStyle"), "[fsBold,fsItalic]");
    EXPECT_EQ(Read("Label1_FocusControl"), "Edit1");
    // A string list gets a section named form class plus list key, with a Count and one ItemN key
    // per line.
    EXPECT_EQ(Read("Count", "TPlacementTestForm.MemoPoznamka_Lines"), "2");
    EXPECT_EQ(Read("Item1", "TPlacementTestForm.MemoPoznamka_Lines"), "'v uvozovkách'"_cp1250);
    // The collection's count sits in the form's section under a dotted key. Its items' properties
    // go into their own section as ItemN_Property.
    EXPECT_EQ(Read("StatusBar1_Panels.Count"), "2");
    EXPECT_EQ(Read("Item0_Width", "TPlacementTestForm.StatusBar1_Panels"), "70");

    auto form = NewForm();
    for (const char* entry : {"Label1.Alignment", "Label1.Font", "Label1.FocusControl", "MemoPoznamka.Lines",
                              "StatusBar1.Panels", "Edit1.Text"})
        form->Storage->StoredProps()->Add(entry);
    form->Show();
    EXPECT_EQ(form->Label1->Alignment(), taCenter);
    EXPECT_EQ(form->Label1->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(form->Label1->FocusControl(), form->Edit1);
    ASSERT_EQ(form->MemoPoznamka->Lines()->Count(), 2);
    EXPECT_EQ(form->MemoPoznamka->Lines()->Get(1), "'v uvozovkách'"_cp1250);
    ASSERT_EQ(form->StatusBar1->Panels()->Count(), 2);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(0)->Width(), 70);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(1)->Text(), "druhý"_cp1250);
    EXPECT_EQ(form->Edit1->Text(), "\"quoted\"");
}

TEST_F(FormPlacementTest, ADamagedListCountReadsNoMoreThanTheSectionHolds)
{
    // The stored Count is far above the one line the section holds. The restore must read no more
    // than the two keys present and still take Item0.
    Write("Count", "2000000000", "TPlacementTestForm.MemoPoznamka_Lines");
    Write("Item0", "jediný"_cp1250, "TPlacementTestForm.MemoPoznamka_Lines");
    auto form = NewForm();
    form->Storage->StoredProps()->Add("MemoPoznamka.Lines");
    form->Show();
    // Count and Item0: at most two entries.
    EXPECT_LE(form->MemoPoznamka->Lines()->Count(), 2);
    EXPECT_EQ(form->MemoPoznamka->Lines()->Get(0), "jediný"_cp1250);
}

// ----- Stored values -----

TEST(StoredValueCoding, EncodesAndDecodesHexadecimalPairs)
{
    // Each byte becomes two hexadecimal digits: with an empty key, "abc" gives 61 62 63.
    EXPECT_EQ(EncodeStoredValue("", "abc"), "616263");
    // An odd trailing digit is dropped, and a pair that is not hexadecimal decodes to a space, as
    // "61zz63" giving "a c" shows.
    EXPECT_EQ(DecodeStoredValue("", "6162637"), "abc");
    EXPECT_EQ(DecodeStoredValue("", "61zz63"), "a c");
    // A key changes the output: "k" under the key "k" encodes to 00.
    EXPECT_EQ(EncodeStoredValue("k", "k"), "00");
    const std::string text = "Žluťoučký kůň"_cp1250;
    EXPECT_EQ(DecodeStoredValue("tajné"_cp1250, EncodeStoredValue("tajné"_cp1250, text)), text);
}

// A plain value is saved as text. A value with a KeyString is saved encoded with it, after OnSave
// has appended "!". On restore, OnRestore sees the decoded text, and a name absent from the file
// keeps its default.
TEST_F(FormPlacementTest, StoredValuesRoundTripEnciphered)
{
    {
        auto form = NewForm();
        TStoredValue* plain = form->Storage->StoredValues()->Add();
        plain->SetName("LastNorm");
        plain->Value = "ČSN"_cp1250;
        TStoredValue* secret = form->Storage->StoredValues()->Add();
        secret->SetName("Secret");
        secret->KeyString = "k";
        secret->Value = "abc";
        secret->OnSave = [](TStoredValue*, std::string& Value) { Value += "!"; };
        form->Show();
        form->Close();
    }
    EXPECT_EQ(Read("LastNorm"), "ČSN"_cp1250);
    EXPECT_EQ(Read("Secret"), EncodeStoredValue("k", "abc!"));

    auto form = NewForm();
    TStoredValue* secret = form->Storage->StoredValues()->Add();
    secret->SetName("Secret");
    secret->KeyString = "k";
    std::string restored;
    secret->OnRestore = [&](TStoredValue*, std::string& Value) { restored = Value; };
    TStoredValue* missing = form->Storage->StoredValues()->Add();
    missing->SetName("NotThere");
    missing->Value = "default";
    form->Show();
    EXPECT_EQ(restored, "abc!");
    EXPECT_EQ(secret->Value, "abc!");
    EXPECT_EQ(missing->Value, "default");
}

// Names are compared without regard to case across the collection: "NORMA" clashes with "Norma"
// and throws, and FindValue matches a lowercase spelling.
TEST(StoredValues, NamesAreUniqueWithoutRegardToCase)
{
    TStoredValues values;
    values.Add()->SetName("Norma");
    TStoredValue* second = values.Add();
    EXPECT_THROW(second->SetName("NORMA"), EStringListError);
    second->SetName("Jiná"_cp1250);
    EXPECT_EQ(values.FindValue("jiná"_cp1250), second);
}

} // namespace
