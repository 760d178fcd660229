/*
 * Tests the hazardous-substances window. Each test writes the Nebezpecnelatky.ini store, or leaves
 * it absent or unreadable, then installs a hook that receives the shown window and calls
 * ShowHazardousSubstances; some tests also check its modal result. The hook lambda makes all its
 * checks while the window is up and ends it with Close or a button click. TearDown clears the hook
 * before the fixture's own teardown runs.
 */
#include "tests/app/ReferenceWindowFixture.h"

#include <functional>

#include "app/FormNebLatky.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"

namespace {

class FormNebLatkyTest : public ReferenceWindowTest {
protected:
    void TearDown() override
    {
        // The hook lambdas capture the test body's locals by reference, so clearing the hook keeps
        // a later show from calling into a finished test.
        SetHazardousSubstancesHook(nullptr);
        ReferenceWindowTest::TearDown();
    }

    void MakeSubstances()
    {
        // Table 1 numbers its substances 1, 2, 3 and 5, yet three rows are expected, so latka5
        // checks that reading stops at the first missing number. Vodík has no sl1_mnozstvi3, which
        // exercises the missing-quantity cell.
        MakeStore("Nebezpecnelatky.ini", {
                                             "[Tabulka 1]",
                                             "latka1=Amoniak",
                                             "sl1_mnozstvi1=50",
                                             "sl2_mnozstvi1=200",
                                             "latka2=Chlor",
                                             "sl1_mnozstvi2=10",
                                             "sl2_mnozstvi2=25",
                                             "latka3=Vodík"_cp1250,
                                             "sl2_mnozstvi3=50",
                                             "latka5=Nečte se"_cp1250,
                                             "[Tabulka 2]",
                                             "vlastnost1=Vysoce toxické"_cp1250,
                                             "sl1_mnozstvi1=5",
                                             "sl2_mnozstvi1=20",
                                         });
    }

    TModalResult Show(const std::function<void(TFormNebLatky&)>& Answer)
    {
        SetHazardousSubstancesHook(Answer);
        return ShowHazardousSubstances();
    }

    // Flattens one list-view row into its caption followed by every sub-item, so a whole row
    // compares as one vector.
    static std::vector<std::string> Row(TListView* Table, int32_t Index)
    {
        TListItem* item = Table->Items()->Item(Index);
        std::vector<std::string> row{item->Caption()};
        for (int32_t i = 0; i < item->SubItems()->Count(); ++i)
            row.push_back(item->SubItems()->Get(i));
        return row;
    }
};

TEST_F(FormNebLatkyTest, ListsTheSubstancesAndPropertiesWithTheirQuantities)
{
    MakeSubstances();
    Show([&](TFormNebLatky& Form) {
        EXPECT_EQ(Form.Caption(), "Vybrané nebezpečné látky"_cp1250);
        ASSERT_EQ(Form.ListView1->Items()->Count(), 3);
        EXPECT_EQ(Row(Form.ListView1, 0), (std::vector<std::string>{"Amoniak", "50", "200"}));
        // The store has no first-column quantity for row 3, and that cell is expected to read
        // chyba3, carrying the row's number.
        EXPECT_EQ(Row(Form.ListView1, 2), (std::vector<std::string>{"Vodík"_cp1250, "chyba3", "50"}));
        ASSERT_EQ(Form.ListView2->Items()->Count(), 1);
        EXPECT_EQ(Row(Form.ListView2, 0), (std::vector<std::string>{"Vysoce toxické"_cp1250, "5", "20"}));
        EXPECT_EQ(Form.ListView1->Columns()->Items(0)->Caption(), "Látka"_cp1250);
        EXPECT_EQ(Form.ListView2->Columns()->Items(0)->Caption(), "Vlastnost");
        EXPECT_EQ(Form.ListView2->Columns()->Items(2)->Caption(), "Množství [tun]"_cp1250);
        // With a readable store the error label stays hidden.
        EXPECT_FALSE(Form.LabelChyba->Visible());
        Form.Close();
    });
}

TEST_F(FormNebLatkyTest, TheButtonsAnswerWhetherTheSubstanceIsListed)
{
    MakeSubstances();
    // Ano confirms with mrOk, while Ne and plain closing both give mrCancel.
    EXPECT_EQ(Show([](TFormNebLatky& Form) { Form.ButtonAno->Click(); }), mrOk);
    EXPECT_EQ(Show([](TFormNebLatky& Form) { Form.ButtonNe->Click(); }), mrCancel);
    EXPECT_EQ(Show([](TFormNebLatky& Form) { Form.Close(); }), mrCancel);
}

TEST_F(FormNebLatkyTest, TheFixedTextsSayWhenTheyAreNotAvailable)
{
    // No store is made here, so the fixed tab texts are checked together with the missing-store
    // state.
    Show([](TFormNebLatky& Form) {
        EXPECT_EQ(Form.TabSheet3->Caption(),
                  "Mezinárodní koeficienty toxických faktorů pro příbuzné látky"_cp1250);
        EXPECT_EQ(Form.TabSheet4->Caption(), "Vzorec a postup");
        // (The rich edit's own header cannot be included beside the list view's.)
        for (const char* name : {"RichEdit1", "RichEdit2"}) {
            auto* text = dynamic_cast<TCustomEdit*>(Form.FindComponent(name));
            ASSERT_NE(text, nullptr) << name;
            EXPECT_EQ(text->Text(), "Obsah není k dispozici."_cp1250) << name;
            EXPECT_TRUE(text->ReadOnly()) << name;
        }
        // Without the store the tables are empty, and the window says which file it lacks.
        EXPECT_EQ(Form.ListView1->Items()->Count(), 0);
        EXPECT_TRUE(Form.LabelChyba->Visible());
        EXPECT_NE(Form.LabelChyba->Caption().find("„Nebezpecnelatky.ini“ nebyl nalezen"_cp1250),
                  std::string::npos);
        Screenshot(Form, "hazardous-substances-missing.png");
        Form.Close();
    });
}

TEST_F(FormNebLatkyTest, AStoreThatCannotBeReadIsNamed)
{
    // The store is written under a passphrase other than the fixture's, so the file exists but
    // cannot be read. The label is only required to name the file.
    MakeStore("Nebezpecnelatky.ini", {"[Tabulka 1]", "latka1=A"}, "jine-heslo");
    Show([](TFormNebLatky& Form) {
        EXPECT_TRUE(Form.LabelChyba->Visible());
        EXPECT_NE(Form.LabelChyba->Caption().find("„Nebezpecnelatky.ini“"_cp1250), std::string::npos);
        EXPECT_EQ(Form.ListView1->Items()->Count(), 0);
        Form.Close();
    });
}

TEST_F(FormNebLatkyTest, Screenshot)
{
    MakeSubstances();
    Show([&](TFormNebLatky& Form) {
        Screenshot(Form, "hazardous-substances.png");
        // The second shot switches to the third tab to capture one of the fixed-text pages.
        Form.PageControl1->SetActivePage(Form.TabSheet3);
        Screenshot(Form, "hazardous-substances-text.png");
        Form.Close();
    });
}

} // namespace
