/*
 * Tests the substance catalogue: the table file in the data folder, adding and importing records,
 * duplicate rules, lookups, the name list and the catalogue window. The fixture makes the data
 * folder, then creates and opens the table before each test and closes it afterwards. Records
 * walks the table from first to last and joins the seven fields of each record with "|". Rec
 * builds the same form from a shorter list, so whole tables compare as string vectors. Window
 * tests drive the forms through hooks set before ShowSubstanceCatalogue and cleared after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DataLatkyForm.h"
#include "app/InsertItemForm.h"
#include "app/SubstanceCatalogue.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/StringList.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Table.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"

namespace {

class SubstanceCatalogueTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The data folder must exist before the table can be created in it.
        DataFolderTest::SetUp();
        std::filesystem::create_directories(DataFolder);
        CreateSubstanceTable();
        OpenSubstanceTable();
    }
    void TearDown() override
    {
        CloseSubstanceTable();
        DataFolderTest::TearDown();
    }

    static std::vector<std::string> Records()
    {
        std::vector<std::string> records;
        // The walk leaves the cursor past the last record.
        for (SubstanceTable->First(); !SubstanceTable->Eof(); SubstanceTable->Next()) {
            std::string record;
            for (const char* field : {"NazevLatky", "CAS", "ES", "Index", "Poznamka", "RVety", "SVety"})
                record += SubstanceTable->FieldByName(field)->AsString() + "|";
            records.push_back(record);
        }
        return records;
    }

    // A record as Records() shows it: the given fields, the rest empty.
    static std::string Rec(std::vector<std::string> Fields)
    {
        // Pads missing fields with empty strings; a list longer than seven would lose its tail.
        Fields.resize(7);
        std::string record;
        for (const std::string& field : Fields)
            record += field + "|";
        return record;
    }

    std::string ImportFile(const std::string& Bytes)
    {
        // Every call overwrites the same file.
        const std::string name = DataFolder + "/seznam.nl";
        WriteBytes(name, Bytes);
        return name;
    }
};

// Closing, creating again and reopening must keep the record, so creating never empties a table
// that is already there.
TEST_F(SubstanceCatalogueTest, MissingTableIsCreatedEmptyAndKeptOnDisk)
{
    EXPECT_TRUE(SubstanceCatalogueOpen());
    EXPECT_TRUE(Exists(DataFolder + "/Latky01.db"));
    EXPECT_EQ(SubstanceTable->RecordCount(), 0);
    AddSubstance("Aceton", "67-64-1", "200-662-2", "606-001-00-8", "", "R11", "S9");
    CloseSubstanceTable();
    CreateSubstanceTable();
    OpenSubstanceTable();
    EXPECT_EQ(Records(), (std::vector<std::string>{
                             Rec({"Aceton", "67-64-1", "200-662-2", "606-001-00-8", "", "R11", "S9"})}));
}

TEST_F(SubstanceCatalogueTest, ImportAddsLinesOnceInFileOrder)
{
    const std::string file = ImportFile("Aceton\t67-64-1\t200-662-2\t606-001-00-8\tpozn\tR11\tS9\textra\r\n"
                                        "\r\n"
                                        "Benzen\t71-43-2\r\n"
                                        "   \r\n"
                                        "Aceton\t1-1-1\r\n"
                                        "Toluen"); // no line end at the end
    // Six lines give four records. The blank line and the spaces-only line are skipped, the eighth
    // field "extra" is dropped, and the second Aceton is kept because its CAS differs.
    EXPECT_EQ(ImportSubstanceFile(file), 4);
    const std::vector<std::string> once = Records();
    EXPECT_EQ(once, (std::vector<std::string>{
                        Rec({"Aceton", "67-64-1", "200-662-2", "606-001-00-8", "pozn", "R11", "S9"}),
                        Rec({"Benzen", "71-43-2"}), Rec({"Aceton", "1-1-1"}), Rec({"Toluen"})}));
    // A second import of the same file adds nothing, since each line now matches a stored record.
    ImportSubstanceFile(file); // again: nothing new, also for the name listed twice
    EXPECT_EQ(Records(), once);
}

TEST_F(SubstanceCatalogueTest, DuplicateWithAnotherNoteIsSkipped)
{
    AddSubstance("Aceton", "67-64-1", "200-662-2", "606", "stará"_cp1250, "", "");
    // Same name, CAS, ES and Index counts as a duplicate even though the note and phrases differ,
    // so the count stays 1. A different CAS in the next call makes a second record.
    AddSubstance("Aceton", "67-64-1", "200-662-2", "606", "nová"_cp1250, "R1", "S1");
    EXPECT_EQ(SubstanceTable->RecordCount(), 1);
    AddSubstance("Aceton", "67-64-2", "200-662-2", "606", "", "", "");
    EXPECT_EQ(SubstanceTable->RecordCount(), 2);
}

TEST_F(SubstanceCatalogueTest, LongValuesAreCutBeforeTheDuplicateTest)
{
    const std::string longCas(30, '7');
    // The 30-character CAS is cut to 20 before comparing. The second line then equals the stored
    // record and is skipped.
    ImportSubstanceLine("Aceton\t" + longCas);
    ImportSubstanceLine("Aceton\t" + longCas);
    EXPECT_EQ(Records(), (std::vector<std::string>{Rec({"Aceton", std::string(20, '7')})}));
}

TEST_F(SubstanceCatalogueTest, LineWithoutNameEndsTheImportKeepingWhatCameBefore)
{
    const std::string file = ImportFile("Aceton\r\n\t50-00-0\r\nBenzen\r\n");
    // The second line has an empty name, so the import throws. Aceton stays, Benzen is never read,
    // and the table is back in browse state.
    EXPECT_THROW(ImportSubstanceFile(file), EDatabaseError);
    EXPECT_EQ(Records(), (std::vector<std::string>{Rec({"Aceton"})}));
    EXPECT_EQ(SubstanceTable->State(), dsBrowse);
}

TEST_F(SubstanceCatalogueTest, ImportReadsCp1250OrUtf8WithItsMark)
{
    // A plain code page 1250 file and a UTF-8 file with its byte-order mark both end up stored as
    // code page 1250. A missing file throws EFOpenError.
    ImportSubstanceFile(ImportFile("Síran měďnatý\t7758-98-7\r\n"_cp1250));
    ImportSubstanceFile(ImportFile("\xEF\xBB\xBFŽluť\t1-2-3\n"));
    EXPECT_EQ(Records(), (std::vector<std::string>{Rec({"Síran měďnatý"_cp1250, "7758-98-7"}),
                                                   Rec({"Žluť"_cp1250, "1-2-3"})}));
    EXPECT_THROW(ImportSubstanceFile(DataFolder + "/chybi.nl"), EFOpenError);
}

TEST_F(SubstanceCatalogueTest, FindByIdentifierIsExact)
{
    AddSubstance("Formaldehyd", "50-00-0", "200-001-8", "605-001-00-5", "", "R23", "S45");
    AddSubstance("Chlor", "7782-50-5", "231-959-5", "017-001-00-7", "", "", "");
    // Collects the messages shown while it lives, so the test can check that the hits show none.
    TDialogAnswers answers;
    std::string name;
    EXPECT_TRUE(FindSubstance(skES, "231-959-5", name));
    EXPECT_EQ(name, "Chlor");
    // A successful find also moves the table cursor to the found record.
    EXPECT_EQ(SubstanceTable->FieldByName("NazevLatky")->AsString(), "Chlor");
    EXPECT_TRUE(FindSubstance(skIndex, "605-001-00-5", name));
    EXPECT_EQ(name, "Formaldehyd");
    EXPECT_TRUE(answers.Messages.empty());

    // The name lookup is case-sensitive. A miss clears the name and shows exactly one message.
    EXPECT_FALSE(FindSubstance(skNazevLatky, "chlor", name)); // letter case counts
    EXPECT_EQ(name, "");
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(
        answers.Messages[0],
        "Položka \"chlor\" nenalezena\rZkontrolujte zapsané hodnoty nebo zvolte jiný typ označení"_cp1250);
}

TEST_F(SubstanceCatalogueTest, NamesInTableOrder)
{
    AddSubstance("Zinek", "", "", "", "", "", "");
    AddSubstance("Argon", "", "", "", "", "", "");
    TStringList names;
    // Names come in table order, not sorted.
    ListSubstanceNames(names);
    EXPECT_EQ(names.Text(), "Zinek\r\nArgon\r\n");
    CloseSubstanceTable();
    // With the table closed, the list is left as it was, still holding two names.
    ListSubstanceNames(names); // closed: left alone
    EXPECT_EQ(names.Count(), 2);
}

TEST_F(SubstanceCatalogueTest, WindowListsInsertsAndDeletes)
{
    AddSubstance("Zinek", "7440-66-6", "", "", "", "", "");
    AddSubstance("Argon", "", "", "", "", "", "");
    TDialogAnswers dialogs;
    // Answers the delete confirmation with Yes.
    dialogs.Replies.push_back(mrYes);
    // Fills in the insert form and confirms, adding Benzen with its CAS.
    SetInsertItemFormHook([](TInsertItemForm& Form) {
        Form.NazevEdit->SetText("Benzen");
        Form.CASEdit->SetText("71-43-2");
        Form.VlozButton->Click();
    });
    std::vector<std::string> seen;
    SetDataLatkyFormHook([&](TDataLatkyForm& Form) {
        seen.push_back(Form.InfoPanel->Caption());
        // Setting the index does not fire OnClick, so the test calls it to make the data edit
        // follow the selection; index 0 is Zinek.
        Form.LatkyListBox->SetItemIndex(0);
        Form.LatkyListBox->OnClick(Form.LatkyListBox);
        seen.push_back(Form.CASDBEdit->Text());
        Form.VlozitButton->Click();
        seen.push_back(Form.InfoPanel->Caption());
        // Index 1 is Argon here, as the final records show Zinek and Benzen left after the delete.
        Form.LatkyListBox->SetItemIndex(1);
        Form.LatkyListBox->OnClick(Form.LatkyListBox);
        Form.SmazatButton->Click();
        seen.push_back(Form.InfoPanel->Caption());
        Form.ZavritButton->Click();
    });
    ShowSubstanceCatalogue();
    SetDataLatkyFormHook(nullptr);
    SetInsertItemFormHook(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"  Záznamů [ 2 ]"_cp1250, "7440-66-6", "  Záznamů [ 3 ]"_cp1250,
                                              "  Záznamů [ 2 ]"_cp1250}));
    EXPECT_EQ(Records(), (std::vector<std::string>{Rec({"Zinek", "7440-66-6"}), Rec({"Benzen", "71-43-2"})}));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0], "Opravdu chceš smazat tento záznam"_cp1250);
}

TEST_F(SubstanceCatalogueTest, TheWindowKeepsItsPlaceBetweenRuns)
{
    SetDataLatkyFormHook([](TDataLatkyForm& Form) {
        // The bounds set in the first run must come back in the second, so the window stores them
        // when it closes.
        Form.SetBounds(30, 40, 700, 450);
        Form.ZavritButton->Click();
    });
    ShowSubstanceCatalogue();
    TRect restored;
    SetDataLatkyFormHook([&](TDataLatkyForm& Form) {
        restored = Form.BoundsRect();
        Form.ZavritButton->Click();
    });
    ShowSubstanceCatalogue();
    SetDataLatkyFormHook(nullptr);
    EXPECT_EQ(restored, Bounds(30, 40, 700, 450));
}

} // namespace
