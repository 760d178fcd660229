/*
 * Checks the paragraph list that ProtocolParagraphs builds from a classification result, a place
 * and a date string: the opening lines, the headings, the approval sentence for each category, the
 * document lists and the firefighter paragraph. Each test composes paragraphs from SamplePlace and
 * a TClassification made by Result. It then locates paragraphs by exact text, by leading text or
 * by index, and checks their text, size, style and alignment. Find and FindStarting return null
 * when nothing matches, and IndexOf returns the vector size, so callers assert before they
 * dereference or index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ProtocolText.h"
#include "platform/base/Cp1250Literal.h"

namespace {

// Every field is filled so each place line can be checked. The street and number are expected to
// join as "Lesní 12", and the postcode and town as "508 01 Hořice".
TProtocolPlace SamplePlace()
{
    TProtocolPlace place;
    place.Premises = "Pila Hořice"_cp1250;
    place.Street = "Lesní"_cp1250;
    place.Number = "12";
    place.Town = "Hořice"_cp1250;
    place.Postcode = "508 01";
    // The section name carries braces and a backslash so the tests can see it reach the output
    // unchanged. The doubled backslash in the source is a single backslash in the value.
    place.Section = "Sklad {řeziva}\\"_cp1250;
    place.Activity = "Pořez dřeva"_cp1250;
    return place;
}

// The justification holds an empty first line and then one text line. The heading 3 test expects
// that text line after two empty paragraphs. Firefighters defaults to zero, one of the values for
// which the firefighter paragraph stays apart from the reference.
TClassification Result(int32_t Category, const std::string& Letters, int32_t Firefighters = 0)
{
    TClassification result;
    result.Category = Category;
    result.Letters = Letters;
    result.FirefighterHazard = Firefighters;
    result.Justification = {"", "řádek zdůvodnění"_cp1250};
    return result;
}

// Uses a fixed date string, which the first test expects to see again in the "Vypracoval dne"
// line.
std::vector<TProtocolParagraph> Compose(const TClassification& Classification)
{
    return ProtocolParagraphs(Classification, SamplePlace(), "12.12.2026");
}

// The paragraph with exactly this text, or null.
const TProtocolParagraph* Find(const std::vector<TProtocolParagraph>& Paragraphs, const std::string& Text)
{
    // Returns the first match, so with duplicate texts the earliest paragraph wins.
    for (const TProtocolParagraph& paragraph : Paragraphs)
        if (paragraph.Text == Text)
            return &paragraph;
    return nullptr;
}

const TProtocolParagraph* FindStarting(const std::vector<TProtocolParagraph>& Paragraphs,
                                       const std::string& Start)
{
    // compare(0, n, Start) returns nonzero when the paragraph is shorter than Start, so short
    // paragraphs never match. An empty Start matches the first paragraph.
    for (const TProtocolParagraph& paragraph : Paragraphs)
        if (paragraph.Text.compare(0, Start.size(), Start) == 0)
            return &paragraph;
    return nullptr;
}

size_t IndexOf(const std::vector<TProtocolParagraph>& Paragraphs, const std::string& Text)
{
    for (size_t i = 0; i < Paragraphs.size(); ++i)
        if (Paragraphs[i].Text == Text)
            return i;
    // Returning the size as "not found" makes the bounds assertions fail. For example, if the
    // heading is missing, findings + 3 is not below the size, so ASSERT_LT stops the test before
    // any indexing.
    return Paragraphs.size();
}

TEST(ProtocolText, OpensWithThePlaceTheTitleAndTheCategoryInTheirFormats)
{
    const auto paragraphs = Compose(Result(2, "a,j,"));
    // Guards the direct indexing of the first seven paragraphs below.
    ASSERT_GT(paragraphs.size(), 10u);
    struct Expected {
        std::string Text;
        int32_t Size;
        TFontStyles Style;
        TAlignment Alignment;
    };
    const std::vector<Expected> opening = {
        {"Pila Hořice"_cp1250, 12, {}, taLeftJustify},
        {"Lesní 12"_cp1250, 12, {}, taLeftJustify},
        {"508 01 Hořice"_cp1250, 12, {}, taLeftJustify},
        {"", 12, {}, taLeftJustify},
        {"ZAČLENĚNÍ"_cp1250, 18, {fsBold}, taCenter},
        {"", 18, {fsBold}, taCenter},
        {"do kategorie činností se zvýšeným požárním nebezpečím"_cp1250, 16, {fsBold, fsUnderline}, taCenter},
    };
    // Streaming i into each expectation names the failing position.
    for (size_t i = 0; i < opening.size(); ++i) {
        EXPECT_EQ(paragraphs[i].Text, opening[i].Text) << i;
        EXPECT_EQ(paragraphs[i].Size, opening[i].Size) << i;
        EXPECT_EQ(paragraphs[i].Style, opening[i].Style) << i;
        EXPECT_EQ(paragraphs[i].Alignment, opening[i].Alignment) << i;
    }
    const TProtocolParagraph* heading = Find(paragraphs, "1) Druh provozované činnosti:"_cp1250);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Style, (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(heading->Alignment, taLeftJustify);
    // The place line and the section name as the user typed them, braces and backslash included.
    EXPECT_NE(Find(paragraphs, "Pila Hořice, Lesní 12, 508 01 Hořice"_cp1250), nullptr);
    EXPECT_NE(Find(paragraphs, "Sklad {řeziva}\\"_cp1250), nullptr);
    // The justification follows heading 3 after an empty line.
    const size_t findings = IndexOf(paragraphs, "3) Údaje o provozované činnosti:"_cp1250);
    // If heading 3 is missing, IndexOf gives the size and this assertion fails instead of reading
    // past the end.
    ASSERT_LT(findings + 3, paragraphs.size());
    EXPECT_EQ(paragraphs[findings + 1].Text, "");
    EXPECT_EQ(paragraphs[findings + 2].Text, "");
    EXPECT_EQ(paragraphs[findings + 3].Text, "řádek zdůvodnění"_cp1250);
    // The signature is right-aligned, the date line left.
    EXPECT_EQ(Find(paragraphs, "Podpis statutárního zástupce  "_cp1250)->Alignment, taRightJustify);
    const TProtocolParagraph* date = Find(paragraphs, "Vypracoval dne: 12.12.2026 v ________________");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Alignment, taLeftJustify);
}

// The letters passed are "b,c,", yet the approval must still cite letter a, so for category 1 the
// letters do not reach this sentence.
TEST(ProtocolText, CategoryOneAlwaysApprovesUnderOdstavecOneLetterA)
{
    const auto paragraphs = Compose(Result(1, "b,c,"));
    EXPECT_NE(Find(paragraphs,
                   " Schvaluji začlenění do kategorie činností bez zvýšeného požárního nebezpečí pro "
                   "Sklad {řeziva}\\, Pila Hořice, Lesní 12, 508 01 Hořice, podle ustanovení § 4, odst. "
                   "1, písm. a) zákona"_cp1250),
              nullptr);
    // In category 1 the declaration is heading 4. The next line checks that the heading 5 form is
    // absent.
    EXPECT_NE(Find(paragraphs, "4) Prohlášení právnické osoby:"_cp1250), nullptr);
    EXPECT_EQ(Find(paragraphs, "5) Prohlášení právnické osoby:"_cp1250), nullptr);
    const TProtocolParagraph* name = Find(paragraphs, "bez zvýšeného požárního nebezpečí"_cp1250);
    ASSERT_NE(name, nullptr);
    // The category name is plain bold at size 12 here. Category 2 sets it at 14 and centred (see
    // the next test).
    EXPECT_EQ(name->Style, TFontStyles{fsBold});
    EXPECT_EQ(name->Size, 12);
    EXPECT_NE(Find(paragraphs, "Dokumentace PO u činností bez zvýšeného požárního nebezpečí"_cp1250),
              nullptr);
}

// With letter j there are eleven documents, the last being k). Without j there are nine, ending at
// i), and an extra "V případě" paragraph follows.
TEST(ProtocolText, CategoryTwoListsElevenDocumentsWithLetterJElseNineAndTheParagraphOnSection18)
{
    const auto withJ = Compose(Result(2, "c,j,"));
    EXPECT_NE(FindStarting(withJ, "k) dokumentace o činnosti a akceschopnosti"_cp1250), nullptr);
    EXPECT_EQ(FindStarting(withJ, "V případě, že se bude jednat o činnosti"_cp1250), nullptr);
    // The letters are copied into the sentence as given, trailing comma included, giving "písm.
    // c,j, zařazuje".
    EXPECT_NE(Find(withJ,
                   "Sklad {řeziva}\\ se podle ustanovení zákona č. 133/85 SB. o PO ve znění pozdějších "
                   "předpisů (úplné znění č. 67/2001 SB.)/dále jen zákon/ § 4, odst. 2, písm. c,j, zařazuje "
                   "do kategorie činností"_cp1250),
              nullptr);

    const auto withoutJ = Compose(Result(2, "a,"));
    EXPECT_EQ(FindStarting(withoutJ, "k) dokumentace"_cp1250), nullptr);
    EXPECT_NE(FindStarting(withoutJ, "i) dokumentace o činnosti a akceschopnosti"_cp1250), nullptr);
    EXPECT_NE(FindStarting(withoutJ, "V případě, že se bude jednat o činnosti"_cp1250), nullptr);
    EXPECT_NE(
        FindStarting(withoutJ, "DOKUMENTACE PO U ČINNOSTÍ SE ZVÝŠENÝM POŽÁRNÍM NEBEZPEČÍM     MIMO"_cp1250),
        nullptr);
    const TProtocolParagraph* name = Find(withoutJ, "se zvýšeným požárním nebezpečím"_cp1250);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Size, 14);
    EXPECT_EQ(name->Alignment, taCenter);
}

TEST(ProtocolText, CategoryThreeListsTwelveDocuments)
{
    const auto paragraphs = Compose(Result(3, "a,d,"));
    // Twelve documents end at letter l), one more than category 2 with j.
    EXPECT_NE(FindStarting(paragraphs, "l) dokumentace o činnosti a akceschopnosti"_cp1250), nullptr);
    EXPECT_NE(Find(paragraphs, "b) posouzení požárního nebezpečí"_cp1250), nullptr);
    EXPECT_NE(FindStarting(paragraphs,
                           " Schvaluji začlenění do kategorie činností s vysokým požárním nebezpečím"_cp1250),
              nullptr);
    EXPECT_NE(FindStarting(paragraphs, "Sklad {řeziva}\\ se podle ustanovení"_cp1250)
                  ->Text.find("odst. 3, písm. a,d, zařazuje"_cp1250),
              std::string::npos);
    // rfind(x, 0) == 0 is a starts-with test: the last paragraph of the protocol begins with this
    // text.
    EXPECT_EQ(paragraphs.back().Text.rfind("Součástí dokumentace požární ochrany"_cp1250, 0), 0u);
}

TEST(ProtocolText, TheFirefighterParagraphJoinsTheReferenceOnlyForValueOne)
{
    const std::string firefighterStart = "  Vstup do tohoto prostoru neznamená ohrožení života"_cp1250;
    // Covers every pairing of the three categories with firefighter values 0, 1 and 2.
    for (int32_t category : {1, 2, 3})
        for (int32_t value : {0, 1, 2}) {
            const auto paragraphs = Compose(Result(category, "a,", value));
            // The reference letter follows the category: 1 gives a, 2 gives b and 3 gives c, since
            // 'a' + category - 1.
            const std::string reference = "podle zákona o PO, § 4 odst. 1 písm. "_cp1250 +
                                          std::string(1, static_cast<char>('a' + category - 1)) + ".";
            const TProtocolParagraph* paragraph = FindStarting(paragraphs, reference);
            ASSERT_NE(paragraph, nullptr) << category << value;
            // Joined means the firefighter text starts exactly where the reference ends. An absent
            // text gives npos, which never equals the reference size.
            const bool joined = paragraph->Text.find(firefighterStart) == reference.size();
            EXPECT_EQ(joined, value == 1) << category << value;
            // For values other than 1, nothing may follow the reference in its paragraph.
            if (value != 1)
                EXPECT_EQ(paragraph->Text, reference) << category << value;
        }
}

// With an empty activity, heading 1 is followed by four empty paragraphs, and heading 2 comes
// fifth.
TEST(ProtocolText, AnEmptyNoteLeavesAnEmptyParagraphUnderHeadingOne)
{
    TProtocolPlace place = SamplePlace();
    place.Activity.clear();
    // The letters here carry no trailing comma.
    const auto paragraphs = ProtocolParagraphs(Result(1, "a"), place, "1.1.2027");
    const size_t heading = IndexOf(paragraphs, "1) Druh provozované činnosti:"_cp1250);
    ASSERT_LT(heading + 4, paragraphs.size());
    for (size_t i = heading + 1; i <= heading + 4; ++i)
        EXPECT_EQ(paragraphs[i].Text, "") << i;
    // The paragraph that would hold the activity keeps no style when empty.
    EXPECT_EQ(paragraphs[heading + 2].Style, TFontStyles{});
    EXPECT_EQ(paragraphs[heading + 5].Text, "2) Místo, kde je činnost provozována:"_cp1250);
}

} // namespace
