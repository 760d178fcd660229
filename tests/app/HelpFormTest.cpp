/*
 * Tests the law-explanation help window, a single window reached through the global HelpForm
 * pointer. OpenHelpForm creates it for a page tag, ShowPageHelp refills it for another page, and
 * CloseHelpForm ends it. Topics come from sections of the QVX.ini store: each page's descriptions
 * fill MemoP and their notes fill MemoH. TearDown closes the window and processes pending messages
 * before expecting HelpForm to be null again.
 */
#include "tests/app/ReferenceWindowFixture.h"

#include "app/HelpForm.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/StringList.h"
#include "platform/ui/StdCtrls.h"

namespace {

class HelpFormTest : public ReferenceWindowTest {
protected:
    void TearDown() override
    {
        CloseHelpForm();
        // Pending messages are processed before the check, so a close that completes through the
        // event loop is also covered.
        Application->ProcessMessages();
        EXPECT_EQ(HelpForm, nullptr);
        ReferenceWindowTest::TearDown();
    }

    void MakeHelp()
    {
        // sqvx has Poznamka1, 2 and 4 but no Poznamka3, so the fourth note tests the gap. svpn has
        // a note but no Popis.
        MakeStore("QVX.ini", {
                                 "[sqvx]",
                                 "Popis=Zvýšené požární nebezpečí obecně."_cp1250,
                                 "Poznamka1=První poznámka."_cp1250,
                                 "Poznamka2=Druhá poznámka."_cp1250,
                                 "Poznamka4=Za mezerou se nečte."_cp1250,
                                 "[42a]",
                                 "Popis=Paragraf 4 odst. 2 písm. a."_cp1250,
                                 "[svpn]",
                                 "Poznamka1=Vysoké nebezpečí bez popisu."_cp1250,
                                 "[42j_14]",
                                 "Popis=Čtrnáctá stránka."_cp1250,
                                 "[42b]",
                                 "Popis=Druhá stránka."_cp1250,
                             });
    }

    static std::vector<std::string> Lines(TMemo* Memo)
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < Memo->Lines()->Count(); ++i)
            lines.push_back(Memo->Lines()->Get(i));
        return lines;
    }
};

TEST_F(HelpFormTest, ThePageTopicsFillBothMemosInOrder)
{
    MakeHelp();
    OpenHelpForm(0);
    ASSERT_NE(HelpForm, nullptr);
    EXPECT_EQ(HelpForm->Caption(), "Výklad zákona"_cp1250);
    // sqvx, 42a, svpn (no description), 43a (no section).
    EXPECT_EQ(Lines(HelpForm->MemoP),
              (std::vector<std::string>{"Zvýšené požární nebezpečí obecně."_cp1250, "",
                                        "Paragraf 4 odst. 2 písm. a."_cp1250, "", "Nenalezena", "", ""}));
    // Only sqvx's first two notes appear, because reading stops at the missing Poznamka3.
    EXPECT_EQ(Lines(HelpForm->MemoH),
              (std::vector<std::string>{"První poznámka."_cp1250, "Druhá poznámka."_cp1250, "", "",
                                        "Vysoké nebezpečí bez popisu."_cp1250, "", ""}));
}

TEST_F(HelpFormTest, PagesTwelveToSixteenHaveTheirOwnTopic)
{
    MakeHelp();
    // Tag 14 uses the section named after the page, 42j_14, whose text is MemoP's third line.
    OpenHelpForm(14);
    ASSERT_NE(HelpForm, nullptr);
    EXPECT_EQ(HelpForm->MemoP->Lines()->Get(2), "Čtrnáctá stránka."_cp1250);
}

TEST_F(HelpFormTest, TheEscapeRoutesPageLeavesThePreviousPagesTexts)
{
    MakeHelp();
    OpenHelpForm(1);
    const std::vector<std::string> before = Lines(HelpForm->MemoP);
    ASSERT_EQ(before.size(), 4u);
    // Tag -1 leaves MemoP exactly as page 1 filled it.
    ShowPageHelp(-1);
    EXPECT_EQ(Lines(HelpForm->MemoP), before);
    ShowPageHelp(8);
    EXPECT_EQ(Lines(HelpForm->MemoP), (std::vector<std::string>{"Nenalezena", "", ""}));
}

TEST_F(HelpFormTest, NothingHappensWhileTheWindowIsClosed)
{
    MakeHelp();
    // With no window open, ShowPageHelp is expected not to create one.
    ShowPageHelp(0);
    EXPECT_EQ(HelpForm, nullptr);
    OpenHelpForm(0);
    CloseHelpForm();
    EXPECT_EQ(HelpForm, nullptr);
    // Called again after CloseHelpForm, where it must also do nothing.
    ShowPageHelp(1);
}

TEST_F(HelpFormTest, AMissingOrDamagedStoreIsNamedOnEveryPage)
{
    // Missing: the window says which file it lacks and where the file goes, also on the pages
    // without topics of their own.
    for (const int32_t tag : {1, -1}) {
        OpenHelpForm(tag);
        ASSERT_EQ(HelpForm->MemoP->Lines()->Count(), 1) << tag;
        const std::string text = HelpForm->MemoP->Lines()->Get(0);
        EXPECT_NE(text.find("„QVX.ini“ nebyl nalezen"_cp1250), std::string::npos) << tag;
        // The folder path is converted to CP1250 because the memo holds CP1250 text.
        EXPECT_NE(text.find(Utf8ToCp1250(ContentFolder())), std::string::npos) << tag;
        CloseHelpForm();
        Application->ProcessMessages();
    }
    Application->ProcessMessages();

    // Written plainly rather than through MakeStore, so the file exists but is not a readable
    // store.
    WriteFile("QVX.ini", "nothing but noise\r\n");
    OpenHelpForm(1);
    ASSERT_EQ(HelpForm->MemoP->Lines()->Count(), 1);
    EXPECT_NE(HelpForm->MemoP->Lines()->Get(0).find("„QVX.ini“"_cp1250), std::string::npos);
}

TEST_F(HelpFormTest, Screenshot)
{
    MakeHelp();
    OpenHelpForm(0);
    const QImage shot = Screenshot(*HelpForm, "law-explanation.png");
    EXPECT_FALSE(shot.isNull());
}

} // namespace
