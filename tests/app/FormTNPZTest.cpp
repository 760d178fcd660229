/*
 * Tests the fire-load table window that ChooseFireLoad shows for the Tabulka section of
 * hodnotyPN.Ini. Each test writes the store, installs a hook that works the shown window, and then
 * reads back the returned value and the description passed by reference. A cancelled or closed
 * window returns -1 and leaves the description as it was. The helpers find tree nodes by their
 * full text through the form's FireLoadItems, and they select a node by setting the selection and
 * then calling the change handler. A standalone test pins how values are rounded to hundredths.
 */
#include "tests/app/ReferenceWindowFixture.h"

#include <functional>

#include "app/FormTNPZ.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

class FormTNPZTest : public ReferenceWindowTest {
protected:
    void TearDown() override
    {
        // The hook lambdas capture the test body's locals by reference, so the hook is cleared
        // before the fixture tears down.
        SetFireLoadFormHook(nullptr);
        ReferenceWindowTest::TearDown();
    }

    void MakeTable()
    {
        // pocet matches the four numbered sections. Section 1 nests areas down to a fourth level
        // (Oblast3_2_2_1) and gives values to only some nodes, so colours and the value panel can
        // be checked per level. Values use a decimal comma.
        MakeStore("hodnotyPN.Ini", {
                                       "[Tabulka]",
                                       "pocet=4",
                                       "[1]",
                                       "Nazev=Výrobní provozy"_cp1250,
                                       "Oblast1=Výroba nábytku"_cp1250,
                                       "hodnota1=15,7",
                                       "Poznamka1=Včetně skladů dřeva."_cp1250,
                                       "Oblast2=Průmysl chemický:"_cp1250,
                                       "Oblast3=Strojírenství"_cp1250,
                                       "Oblast3_1=Obrábění"_cp1250,
                                       "hodnota3_1=10",
                                       "Oblast3_2=Montáž"_cp1250,
                                       "Oblast3_2_1=Lakovna",
                                       "hodnota3_2_1=12,345",
                                       "Oblast3_2_2=Sklad",
                                       "Oblast3_2_2_1=Regály"_cp1250,
                                       "hodnota3_2_2_1=30",
                                       "Oblast3_3=Údržba"_cp1250,
                                       "[2]",
                                       "Nazev=ADMINISTRATIVA",
                                       "Oblast1=Kanceláře"_cp1250,
                                       "hodnota1=40",
                                       "[3]",
                                       "Nazev=Školství"_cp1250,
                                       "Oblast1=Třídy"_cp1250,
                                       "hodnota1=25",
                                       "[4]",
                                       "Nazev=Obchod",
                                       "Oblast1=Prodejny",
                                       "hodnota1=abc",
                                   });
    }

    // Runs ChooseFireLoad with Answer working the shown window.
    double Choose(std::string& Description, int32_t Area, const std::function<void(TFormTNPZ&)>& Answer,
                  bool Hide = false)
    {
        SetFireLoadFormHook(Answer);
        // Hide is passed as ChooseFireLoad's second argument. HiddenValuePanelsAndSingleExpand
        // shows that it hides the value panel and the note memo.
        return ChooseFireLoad(Description, Hide, "Tabulka", Area);
    }

    static std::vector<std::string> Items(TStrings* Strings)
    {
        std::vector<std::string> items;
        for (int32_t i = 0; i < Strings->Count(); ++i)
            items.push_back(Strings->Get(i));
        return items;
    }

    // The node whose text begins with Text, searched over the whole tree.
    static TTreeExNode* Node(TFormTNPZ& Form, const std::string& Text)
    {
        // Compares the whole text, numbering included (such as "1 - Lakovna"), for equality. If
        // the same text appears in two branches, the first one in FireLoadItems order is returned.
        for (const auto& item : Form.FireLoadItems)
            if (item->Node->Text() == Text)
                return item->Node;
        return nullptr;
    }

    static void Select(TFormTNPZ& Form, const std::string& Text)
    {
        TTreeExNode* node = Node(Form, Text);
        ASSERT_NE(node, nullptr) << Text;
        Form.TreeEx1->SetSelected(node);
        // The change handler is called right after the selection is set, so Num1, Memo2 and the OK
        // button are updated before the caller reads them.
        Form.TreeEx1Change(Form.TreeEx1, node);
    }
};

TEST_F(FormTNPZTest, AChosenValueComesBackWithItsDescription)
{
    MakeTable();
    // Preset so the test can see that choosing overwrites the description.
    std::string description = "beze změny"_cp1250;
    std::string shown;
    bool okEnabled = false;
    std::string note;
    const double value = Choose(description, 0, [&](TFormTNPZ& Form) {
        Select(Form, "1 - Výroba nábytku"_cp1250);
        shown = Form.Num1->Caption();
        okEnabled = Form.OkButton->Enabled();
        note = Form.Memo2->Text();
        Form.OkButton->Click();
    });
    EXPECT_EQ(shown, "15,7");
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(note, "Včetně skladů dřeva."_cp1250);
    // The store's 15,7 comes back as 15.7, and the description becomes the node's numbered text.
    EXPECT_DOUBLE_EQ(value, 15.7);
    EXPECT_EQ(description, "1 - Výroba nábytku"_cp1250);
}

TEST_F(FormTNPZTest, ANodeWithoutValueCannotBeChosen)
{
    MakeTable();
    std::string description = "beze změny"_cp1250;
    bool okEnabled = true;
    std::string shown = "?";
    const double value = Choose(description, 0, [&](TFormTNPZ& Form) {
        // Strojírenství has children but no hodnota3, so OK stays disabled and Num1 empty. Button2
        // cancels, which returns -1 and leaves the description untouched.
        Select(Form, "3 - Strojírenství"_cp1250);
        okEnabled = Form.OkButton->Enabled();
        shown = Form.Num1->Caption();
        Form.Button2->Click();
    });
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(description, "beze změny"_cp1250);
}

TEST_F(FormTNPZTest, TheAreaFilterListsItsAreasWithTwoDigitNumbers)
{
    MakeTable();
    struct Case {
        int32_t area;
        std::vector<std::string> expected;
    };
    // Area 3 keeps sections 2 and 3, area 4 keeps only section 1, and area 0 keeps all four. Each
    // entry is numbered from its section's own number, so section 2 stays 02. even when it is
    // listed first. The first entry is preselected.
    for (const Case& c : std::vector<Case>{
             {3, {"02. ADMINISTRATIVA", "03. Školství"_cp1250}},
             {4, {"01. Výrobní provozy"_cp1250}},
             {0, {"01. Výrobní provozy"_cp1250, "02. ADMINISTRATIVA", "03. Školství"_cp1250, "04. Obchod"}},
         }) {
        std::vector<std::string> areas;
        int32_t index = -2;
        std::string description;
        Choose(description, c.area, [&](TFormTNPZ& Form) {
            areas = Items(Form.ComboBox1->Items());
            index = Form.ComboBox1->ItemIndex();
            Form.Close();
        });
        EXPECT_EQ(areas, c.expected) << c.area;
        EXPECT_EQ(index, 0) << c.area;
    }
}

TEST_F(FormTNPZTest, TheTreeShowsLevelsInTheirColours)
{
    MakeTable();
    std::string description;
    Choose(description, 0, [&](TFormTNPZ& Form) {
        // Nine nodes: the three top areas plus Obrábění, Montáž, Lakovna, Sklad, Regály and
        // Údržba.
        EXPECT_EQ(Form.Label1->Caption(), "Počet položek - 9"_cp1250);
        EXPECT_EQ(Form.ComboBox1->Hint(), "01. Výrobní provozy"_cp1250);
        struct Case {
            const char* text;
            TColor color;
            TFontStyles style;
        };
        // Nodes with a value are bold in their level's colour, shown here for levels 1 to 4. Nodes
        // without a value are plain black, except Údržba, which has neither a value nor children
        // and is green, bold and underlined.
        for (const Case& c : std::initializer_list<Case>{
                 {"1 - Výroba nábytku"_cp1250, clBlue, TFontStyles{fsBold}},
                 {"2 - Průmysl chemický:"_cp1250, clBlack, TFontStyles{}},
                 {"3 - Strojírenství"_cp1250, clBlack, TFontStyles{}},
                 {"1 - Obrábění"_cp1250, 255, TFontStyles{fsBold}},
                 {"2 - Montáž"_cp1250, clBlack, TFontStyles{}},
                 {"1 - Lakovna", 53550, TFontStyles{fsBold}},
                 {"2 - Sklad", clBlack, TFontStyles{}},
                 {"1 - Regály"_cp1250, 11245500, TFontStyles{fsBold}},
                 {"3 - Údržba"_cp1250, clGreen, TFontStyles{fsBold, fsUnderline}},
             }) {
            TTreeExNode* node = Node(Form, c.text);
            ASSERT_NE(node, nullptr) << c.text;
            EXPECT_EQ(node->Font()->Color(), c.color) << c.text;
            EXPECT_EQ(node->Font()->Style(), c.style) << c.text;
        }
        // A value of 12,345 is rounded half away from zero.
        Select(Form, "1 - Lakovna");
        EXPECT_EQ(Form.Num1->Caption(), "12,35");
        Form.Close();
    });
}

TEST_F(FormTNPZTest, ProductionAreasSkipTheChemicalHeadingAndDeeperLevels)
{
    MakeTable();
    std::string description;
    // For areas 2 and 4 the tree is expected to stop above the third level, so Lakovna is absent.
    // Area 2 also drops Průmysl chemický:, and the childless Údržba is plain black in both areas.
    for (const int32_t area : {2, 4}) {
        Choose(description, area, [&](TFormTNPZ& Form) {
            // The heading is present for area 4 only.
            EXPECT_EQ(Node(Form, "2 - Průmysl chemický:"_cp1250) != nullptr, area == 4) << area;
            // The numbering goes on after a skipped heading.
            EXPECT_NE(Node(Form, "3 - Strojírenství"_cp1250), nullptr) << area;
            EXPECT_EQ(Node(Form, "1 - Lakovna"), nullptr) << area;
            TTreeExNode* leaf = Node(Form, "3 - Údržba"_cp1250);
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(leaf->Font()->Color(), clBlack);
            Form.Close();
        });
    }
}

TEST_F(FormTNPZTest, HiddenValuePanelsAndSingleExpand)
{
    MakeTable();
    std::string description;
    Choose(
        description, 0,
        [&](TFormTNPZ& Form) {
            // Hide is true, so the value panel and the note are hidden from the start.
            EXPECT_FALSE(Form.PanelHodnota->Visible());
            EXPECT_FALSE(Form.Memo2->Visible());
            // Checking the box adds toSingleExpand to the tree's options, and unchecking it
            // removes the flag again.
            Form.CheckBox1->SetChecked(true);
            EXPECT_TRUE(Form.TreeEx1->Options().Contains(toSingleExpand));
            Form.CheckBox1->SetChecked(false);
            EXPECT_FALSE(Form.TreeEx1->Options().Contains(toSingleExpand));
            Form.Close();
        },
        true);
}

TEST_F(FormTNPZTest, WithoutItsFileTheTableIsEmptyAndSaysWhichFileItLacks)
{
    std::string description = "beze změny"_cp1250;
    int32_t areas = -1;
    // No store is written, so both the area list and the tree stay empty and nothing can be
    // chosen.
    const double value = Choose(description, 0, [&](TFormTNPZ& Form) {
        areas = Form.ComboBox1->Items()->Count();
        EXPECT_EQ(Form.TreeEx1->Items()->Count(), 0);
        EXPECT_NE(Form.Memo1->Text().find("„hodnotyPN.Ini“ nebyl nalezen"_cp1250), std::string::npos);
        Form.Close();
    });
    EXPECT_EQ(areas, 0);
    EXPECT_EQ(value, -1.0);
}

// A store under another passphrase, and a missing passphrase setting, are named in the window; the
// table stays empty and nothing can be chosen.
TEST_F(FormTNPZTest, AStoreThatCannotBeReadIsNamedInTheWindow)
{
    struct Case {
        const char* name;
        const char* config;
        const char* reason;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"another passphrase", nullptr, "jiným heslem"_cp1250},
             {"no passphrase setting", "[Content]\r\n", "chybí heslo"_cp1250},
         }) {
        // MakeTable first writes a readable store. The first case then overwrites it under another
        // passphrase, while the second keeps it but rewrites qvx.conf without a Passphrase line.
        MakeTable();
        if (c.config)
            WriteFile("qvx.conf", c.config);
        else
            MakeStore("hodnotyPN.Ini", {"[Tabulka]", "pocet=1", "[1]", "Oblast1=A", "hodnota1=5"},
                      "jine-heslo");
        std::string description;
        std::string shown;
        bool canChoose = true;
        const double value = Choose(description, 0, [&](TFormTNPZ& Form) {
            shown = Form.Memo1->Text();
            canChoose = Form.OkButton->Enabled();
            EXPECT_EQ(Form.TreeEx1->Items()->Count(), 0) << c.name;
            Form.Close();
        });
        EXPECT_NE(shown.find("„hodnotyPN.Ini“"_cp1250), std::string::npos) << c.name << ": " << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << c.name << ": " << shown;
        EXPECT_FALSE(canChoose) << c.name;
        EXPECT_EQ(value, -1.0) << c.name;
        // Restores qvx.conf with the fixture's Passphrase, so the next case and later tests start
        // from a readable setup.
        WriteFile("qvx.conf", std::string("[Content]\r\nPassphrase=") + Passphrase + "\r\n");
    }
}

TEST(FireLoadHundredths, RoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        int32_t hundredths;
    };
    // The doubles 12.345 and 2.675 sit just below their halves in binary, yet they are expected to
    // round up to 1235 and 268. The value -1.0 keeps its sign as -100, and 1e300, far too large
    // for hundredths, maps to NoFireLoadValue.
    for (auto [value, hundredths] : std::initializer_list<Case>{
             {15.7, 1570}, {12.345, 1235}, {0.005, 1}, {-1.0, -100}, {2.675, 268}, {1e300, NoFireLoadValue}})
        EXPECT_EQ(FireLoadHundredths(value), hundredths) << value;
}

TEST_F(FormTNPZTest, Screenshot)
{
    MakeTable();
    std::string description;
    Choose(description, 0, [&](TFormTNPZ& Form) {
        // Expands every branch so the shot shows all levels.
        Form.TreeEx1->FullExpand();
        Select(Form, "1 - Výroba nábytku"_cp1250);
        Screenshot(Form, "fire-load-table.png");
        Form.Close();
    });
}

} // namespace
