/*
 * Checks the routine that replaces a rich editor's whole text with paragraphs, each carrying its
 * own size, style and alignment, and the routine that composes those paragraphs from a
 * classification and a place. Each test writes into an editor on a shown form, then reads every
 * paragraph back: its text from the lines, its attributes from the caret that CaretInto puts
 * inside it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ProtocolComposer.h"
#include "controls/RichEditAttributes.h"
#include "controls/RichEditStrings.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/Form.h"

namespace {

class ProtocolComposerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        Editor = new TExRichEdit(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetBounds(0, 0, 580, 380);
        Form->Show();
    }

    // Puts the caret into paragraph Index (after its first character when it has one).
    void CaretInto(int32_t Index)
    {
        // Each earlier paragraph counts its length plus one for its line break: with "ab", "" and
        // "cd", Index 2 gives 2+1 + 0+1 = 4, and the caret goes to 5, just after the "c".
        int32_t position = 0;
        for (int32_t i = 0; i < Index; ++i)
            position += static_cast<int32_t>(Editor->Lines()->Get(i).size()) + 1;
        Editor->SetSelStart(position + (Editor->Lines()->Get(Index).empty() ? 0 : 1));
        Editor->SetSelLength(0);
    }

    std::unique_ptr<TForm> Form;
    TExRichEdit* Editor = nullptr;
};

TEST_F(ProtocolComposerTest, EachParagraphKeepsItsSizeStyleAndAlignmentInTheSelectionsFace)
{
    Editor->Lines()->Add("starý protokol"_cp1250);
    const std::string face = Editor->SelectionAttributes()->Name();
    // Braces and "\par" in the first text must come back as typed; the empty paragraph has no
    // character to carry a font, so only its alignment is checked.
    const std::vector<TProtocolParagraph> paragraphs = {
        {"Pila {a} \\par", 12, {}, taLeftJustify},
        {"ZAČLENĚNÍ"_cp1250, 18, {fsBold}, taCenter},
        {"", 18, {fsBold}, taCenter},
        {"Podpis", 12, {fsBold, fsUnderline}, taRightJustify},
    };
    WriteProtocol(*Editor, paragraphs);

    ASSERT_GE(Editor->Lines()->Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Editor->Lines()->Get(i), paragraphs[i].Text) << i;
        CaretInto(i);
        if (!paragraphs[i].Text.empty()) {
            EXPECT_EQ(Editor->SelectionAttributes()->Size(), paragraphs[i].Size) << i;
            EXPECT_EQ(Editor->SelectionAttributes()->Style(), paragraphs[i].Style) << i;
            EXPECT_EQ(Editor->SelectionAttributes()->Name(), face) << i;
            EXPECT_EQ(Editor->SelectionAttributes()->Color(), clBlack) << i;
        }
        // The paragraphs are given a text alignment, but the editor reports its own paragraph
        // alignment, so the expected value is mapped across, with anything else taken as left.
        const TParaAlignment expected = paragraphs[i].Alignment == taCenter ? TParaAlignment::paCenter
                                        : paragraphs[i].Alignment == taRightJustify
                                            ? TParaAlignment::paRightJustify
                                            : TParaAlignment::paLeftJustify;
        EXPECT_EQ(Editor->ParagraphAttributes()->Alignment(), expected) << i;
    }
    // The old text is gone.
    for (int32_t i = 0; i < Editor->Lines()->Count(); ++i)
        EXPECT_NE(Editor->Lines()->Get(i), "starý protokol"_cp1250);
}

TEST_F(ProtocolComposerTest, AComposedProtocolReadsAsItsParagraphs)
{
    TClassification result;
    result.Category = 2;
    result.Letters = "f,";
    result.Justification = {"V prostoru se používá otevřený oheň"_cp1250, ""};
    TProtocolPlace place;
    place.Premises = "Kovárna"_cp1250;
    place.Section = "Dílna"_cp1250;
    const std::vector<TProtocolParagraph> paragraphs = ProtocolParagraphs(result, place, "1.2.2027");
    WriteProtocol(*Editor, paragraphs);
    // At least as many lines as paragraphs: the editor may hold more, so only the first ones are
    // compared, in order.
    ASSERT_GE(Editor->Lines()->Count(), static_cast<int32_t>(paragraphs.size()));
    for (size_t i = 0; i < paragraphs.size(); ++i)
        EXPECT_EQ(Editor->Lines()->Get(static_cast<int32_t>(i)), paragraphs[i].Text) << i;
}

} // namespace
