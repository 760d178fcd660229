#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/richedit/RichEditMessages.h"
#include "platform/ui/Alignment.h"

class TExCustomRichEdit;

// Which character format an attributes object reads and writes: the default one, the selection's,
// or the word's at the caret.
enum TAttributeType { atDefaultText, atSelected, atWord };

// The character attributes of a rich edit: each property reads or writes the window's character
// format (version 3 records); nothing is sent while the control has no window, which reads as an
// empty format.
class TExTextAttributes : public TPersistent {
    QVX_CLASS(TExTextAttributes, TPersistent)
public:
    TExTextAttributes(TExCustomRichEdit* RichEdit, TAttributeType AttributeType);

    TFontCharset Charset() const;
    void SetCharset(TFontCharset Value);
    // clWindowText stands for the automatic colour.
    TColor Color() const;
    void SetColor(TColor Value);
    std::string Name() const;
    void SetName(const std::string& Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);
    // Points.
    int32_t Size() const;
    void SetSize(int32_t Value);
    // Pixels of the screen.
    int32_t Height() const;
    void SetHeight(int32_t Value);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch Value);

    // A font writes all character properties at once; another attributes object its whole format.
    void Assign(TPersistent* Source) override;

protected:
    // Copies colour, name, character set, style, size and pitch into a font.
    void AssignTo(TPersistent* Dest) override;

private:
    TCharFormat2 GetAttributes() const;
    void SetAttributes(TCharFormat2& Format) const;

    TExCustomRichEdit* FRichEdit;
    TAttributeType FType;
};

// The plain paragraph attributes of the class library's rich edit: what TExParaAttributes can be
// assigned from and to.
enum TNumberingStyle { nsNone, nsBullet };
class TParaAttributes : public TPersistent {
    QVX_CLASS(TParaAttributes, TPersistent)
public:
    TAlignment Alignment = taLeftJustify;
    TNumberingStyle Numbering = nsNone;
    int32_t FirstIndent = 0;
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    std::array<int32_t, MAX_TAB_STOPS> Tabs{};
};

// Alignment of a rich edit's paragraphs: wAlignment - 1. Scoped, as the menus have a paCenter too.
enum class TParaAlignment { paLeftJustify, paRightJustify, paCenter, paJustify };
// Numbering of a rich edit's paragraphs: wNumbering.
enum class TParaNumbering { nsNone, nsBullet, nsArabic, nsLoLetter, nsHiLetter, nsLoRoman, nsHiRoman };

// The paragraph attributes of the selected paragraphs. Reading takes the selection's whole format (all
// zero while the control has no window, which is then made first); writing one property sends a
// format that carries only that property (the tab stops start from the current ones). Indents are
// points.
class TExParaAttributes : public TPersistent {
    QVX_CLASS(TExParaAttributes, TPersistent)
public:
    explicit TExParaAttributes(TExCustomRichEdit* RichEdit);

    TParaAlignment Alignment() const;
    void SetAlignment(TParaAlignment Value);
    int32_t FirstIndent() const;
    void SetFirstIndent(int32_t Value);
    int32_t LeftIndent() const;
    void SetLeftIndent(int32_t Value);
    int32_t RightIndent() const;
    void SetRightIndent(int32_t Value);
    TParaNumbering Numbering() const;
    void SetNumbering(TParaNumbering Value);
    int32_t Tab(int32_t Index) const;
    void SetTab(int32_t Index, int32_t Value);
    int32_t TabCount() const;

    void Assign(TPersistent* Source) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TParaFormat2 GetAttributes() const;
    void SetAttributes(TParaFormat2& Format) const;
    // An indent in points, and one written alone.
    int32_t Indent(int32_t TParaFormat2::*Member) const;
    void SetIndent(uint32_t Mask, int32_t TParaFormat2::*Member, int32_t Points);
    // A format of the version's size carrying nothing yet.
    static TParaFormat2 EmptyFormat();

    TExCustomRichEdit* FRichEdit;
};
