/*
 * Maps a rich edit's character and paragraph attributes onto the window's format messages, sent
 * through Perform on the owning control. Each getter fetches a whole format record and converts
 * one member. Each setter builds a record that carries only its size, fills in the mask bits and
 * members it changes, and sends it. Sizes, indents and tab stops travel in twentieths of a point
 * and are shown in points, so they are divided or multiplied by 20. Assign and AssignTo convert
 * between these objects and a TFont or a TParaAttributes.
 */
#include "controls/RichEditAttributes.h"

#include <algorithm>
#include <cstring>

#include "controls/RichEdit.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ScreenMetrics.h"

namespace {

// Scope used when writing: default text goes to SCF_DEFAULT, selected text to SCF_SELECTION, and
// word attributes to SCF_SELECTION | SCF_WORD. Reading a word object uses SCF_SELECTION alone.
constexpr uint32_t Scope(TAttributeType Type)
{
    return Type == atDefaultText ? SCF_DEFAULT
           : Type == atSelected  ? SCF_SELECTION
                                 : SCF_SELECTION | SCF_WORD;
}

// Only cbSize is set here, which tells the window which record version it receives. Callers set
// dwMask and the members that mask names.
TCharFormat2 EmptyCharFormat()
{
    TCharFormat2 format;
    format.cbSize = CharFormat2Size;
    return format;
}

// Copies at most LF_FACESIZE - 1 bytes into the cleared array, so a terminating zero always
// remains. A longer name loses its tail.
void SetFace(TCharFormat2& Format, const std::string& Name)
{
    std::memset(Format.szFaceName, 0, sizeof(Format.szFaceName));
    std::memcpy(Format.szFaceName, Name.data(), std::min<size_t>(Name.size(), LF_FACESIZE - 1));
}

// clWindowText and clDefault become the automatic-colour effect rather than an RGB value. Color()
// reads that effect back as clWindowText, so clDefault comes back as clWindowText.
void SetColorMember(TCharFormat2& Format, TColor Color)
{
    Format.dwMask |= CFM_COLOR;
    if (Color == clWindowText || Color == clDefault)
        Format.dwEffects |= CFE_AUTOCOLOR;
    else
        Format.crTextColor = ColorToRGB(Color);
}

} // namespace

// ----- TExTextAttributes -----

TExTextAttributes::TExTextAttributes(TExCustomRichEdit* RichEdit, TAttributeType AttributeType)
    : FRichEdit(RichEdit), FType(AttributeType)
{
}

// Without a window nothing is sent, and the record is returned with only its size set. A word
// object reads with SCF_SELECTION.
TCharFormat2 TExTextAttributes::GetAttributes() const
{
    TCharFormat2 format = EmptyCharFormat();
    if (FRichEdit->HandleAllocated())
        FRichEdit->Perform(EM_GETCHARFORMAT, Scope(FType) == SCF_DEFAULT ? 0 : SCF_SELECTION,
                           reinterpret_cast<LPARAM>(&format));
    return format;
}

// Without a window the write is dropped, so character attributes set before the window exists are
// lost. Paragraph writes behave differently because they create the window first.
void TExTextAttributes::SetAttributes(TCharFormat2& Format) const
{
    if (FRichEdit->HandleAllocated())
        FRichEdit->Perform(EM_SETCHARFORMAT, Scope(FType), reinterpret_cast<LPARAM>(&Format));
}

TFontCharset TExTextAttributes::Charset() const
{
    return GetAttributes().bCharSet;
}

void TExTextAttributes::SetCharset(TFontCharset Value)
{
    TCharFormat2 format = EmptyCharFormat();
    format.dwMask = CFM_CHARSET;
    format.bCharSet = Value;
    SetAttributes(format);
}

TColor TExTextAttributes::Color() const
{
    const TCharFormat2 format = GetAttributes();
    return (format.dwEffects & CFE_AUTOCOLOR) ? clWindowText : format.crTextColor;
}

void TExTextAttributes::SetColor(TColor Value)
{
    TCharFormat2 format = EmptyCharFormat();
    SetColorMember(format, Value);
    SetAttributes(format);
}

// strnlen stops at LF_FACESIZE, so a face name that fills the whole array without a zero still
// ends at the array's end.
std::string TExTextAttributes::Name() const
{
    const TCharFormat2 format = GetAttributes();
    return std::string(format.szFaceName, strnlen(format.szFaceName, LF_FACESIZE));
}

void TExTextAttributes::SetName(const std::string& Value)
{
    TCharFormat2 format = EmptyCharFormat();
    format.dwMask = CFM_FACE;
    SetFace(format, Value);
    SetAttributes(format);
}

TFontStyles TExTextAttributes::Style() const
{
    const TCharFormat2 format = GetAttributes();
    TFontStyles style;
    if (format.dwEffects & CFE_BOLD)
        style = style + fsBold;
    if (format.dwEffects & CFE_ITALIC)
        style = style + fsItalic;
    if (format.dwEffects & CFE_UNDERLINE)
        style = style + fsUnderline;
    if (format.dwEffects & CFE_STRIKEOUT)
        style = style + fsStrikeOut;
    return style;
}

// The mask covers all four styles, so any style missing from Value is switched off rather than
// left unchanged.
void TExTextAttributes::SetStyle(TFontStyles Value)
{
    TCharFormat2 format = EmptyCharFormat();
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    format.dwEffects = (Value.Contains(fsBold) ? CFE_BOLD : 0) | (Value.Contains(fsItalic) ? CFE_ITALIC : 0) |
                       (Value.Contains(fsUnderline) ? CFE_UNDERLINE : 0) |
                       (Value.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
    SetAttributes(format);
}

int32_t TExTextAttributes::Size() const
{
    // Twentieths of a point are truncated to whole points: a yHeight of 250 reads as 12.
    return GetAttributes().yHeight / 20;
}

void TExTextAttributes::SetSize(int32_t Value)
{
    TCharFormat2 format = EmptyCharFormat();
    format.dwMask = CFM_SIZE;
    format.yHeight = Value * 20;
    SetAttributes(format);
}

int32_t TExTextAttributes::Height() const
{
    // Converts points to screen pixels: 12 pt at 96 pixels per inch is 12 * 96 / 72 = 16.
    return Size() * ScreenPixelsPerInch() / 72;
}

void TExTextAttributes::SetHeight(int32_t Value)
{
    // Integer division rounds down both ways. At 96 pixels per inch, 15 px becomes 11 pt, and
    // Height then reads 11 * 96 / 72 = 14.
    SetSize(Value * 72 / ScreenPixelsPerInch());
}

TFontPitch TExTextAttributes::Pitch() const
{
    // The pitch is held in the low two bits of bPitchAndFamily. Any other value reads as
    // fpDefault.
    switch (GetAttributes().bPitchAndFamily & 0x03) {
    case FIXED_PITCH:
        return fpFixed;
    case VARIABLE_PITCH:
        return fpVariable;
    default:
        return fpDefault;
    }
}

void TExTextAttributes::SetPitch(TFontPitch Value)
{
    // Starts from the current format so the family bits and face name survive. The pitch is sent
    // under CFM_FACE, which also resends the face name that was read.
    TCharFormat2 format = GetAttributes();
    format.dwMask = CFM_FACE;
    format.bPitchAndFamily =
        static_cast<uint8_t>((format.bPitchAndFamily & ~0x03) | (Value == fpFixed      ? FIXED_PITCH
                                                                 : Value == fpVariable ? VARIABLE_PITCH
                                                                                       : DEFAULT_PITCH));
    SetAttributes(format);
}

// A font is written in a single message that carries face, size, effects, pitch, character set and
// colour. SetColorMember adds CFM_COLOR to the mask.
void TExTextAttributes::Assign(TPersistent* Source)
{
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        TCharFormat2 format = EmptyCharFormat();
        format.dwMask =
            CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
        SetFace(format, font->Name());
        format.yHeight = font->Size() * 20;
        const TFontStyles style = font->Style();
        format.dwEffects = (style.Contains(fsBold) ? CFE_BOLD : 0) |
                           (style.Contains(fsItalic) ? CFE_ITALIC : 0) |
                           (style.Contains(fsUnderline) ? CFE_UNDERLINE : 0) |
                           (style.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
        const TFontPitch pitch = font->Pitch();
        format.bPitchAndFamily = pitch == fpFixed      ? FIXED_PITCH
                                 : pitch == fpVariable ? VARIABLE_PITCH
                                                       : DEFAULT_PITCH;
        format.bCharSet = font->Charset();
        SetColorMember(format, font->Color());
        SetAttributes(format);
        return;
    }
    // The source's record is sent as read, mask included, so only what the source window reported
    // is applied. A source without a window sends a record with only its size set.
    if (auto* attributes = dynamic_cast<TExTextAttributes*>(Source)) {
        TCharFormat2 format = attributes->GetAttributes();
        SetAttributes(format);
        return;
    }
    TPersistent::Assign(Source);
}

void TExTextAttributes::AssignTo(TPersistent* Dest)
{
    if (auto* font = dynamic_cast<TFont*>(Dest)) {
        font->SetColor(Color());
        font->SetName(Name());
        font->SetCharset(Charset());
        font->SetStyle(Style());
        font->SetSize(Size());
        font->SetPitch(Pitch());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ----- TExParaAttributes -----

TExParaAttributes::TExParaAttributes(TExCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}

TParaFormat2 TExParaAttributes::EmptyFormat()
{
    TParaFormat2 format;
    format.cbSize = ParaFormat2Size;
    return format;
}

TParaFormat2 TExParaAttributes::GetAttributes() const
{
    TParaFormat2 format = EmptyFormat();
    if (FRichEdit->HandleAllocated())
        FRichEdit->Perform(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    return format;
}

// HandleNeeded creates the window if there is none, so paragraph writes made before the window
// appears still reach it.
void TExParaAttributes::SetAttributes(TParaFormat2& Format) const
{
    FRichEdit->HandleNeeded();
    FRichEdit->Perform(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&Format));
}

TParaAlignment TExParaAttributes::Alignment() const
{
    const uint16_t alignment = GetAttributes().wAlignment;
    // wAlignment runs from PFA_LEFT (1) to PFA_JUSTIFY (4), so subtracting one gives the enum;
    // PFA_CENTER reads as paCenter. A zero or out-of-range value reads as left-justified.
    return alignment >= PFA_LEFT && alignment <= PFA_JUSTIFY ? static_cast<TParaAlignment>(alignment - 1)
                                                             : TParaAlignment::paLeftJustify;
}

void TExParaAttributes::SetAlignment(TParaAlignment Value)
{
    TParaFormat2 format = EmptyFormat();
    format.dwMask = PFM_ALIGNMENT;
    // In a right-to-left control, left and right are swapped before sending; centre and justify
    // are not changed.
    if (FRichEdit->IsRightToLeft() &&
        (Value == TParaAlignment::paLeftJustify || Value == TParaAlignment::paRightJustify))
        Value = Value == TParaAlignment::paLeftJustify ? TParaAlignment::paRightJustify
                                                       : TParaAlignment::paLeftJustify;
    format.wAlignment = static_cast<uint16_t>(static_cast<int>(Value) + 1);
    SetAttributes(format);
}

// Shared by the three indent properties: the member pointer selects which indent is read or
// written, always converted between points and twentieths.
int32_t TExParaAttributes::Indent(int32_t TParaFormat2::*Member) const
{
    return GetAttributes().*Member / 20;
}

void TExParaAttributes::SetIndent(uint32_t Mask, int32_t TParaFormat2::*Member, int32_t Points)
{
    TParaFormat2 format = EmptyFormat();
    format.dwMask = Mask;
    format.*Member = Points * 20;
    SetAttributes(format);
}

int32_t TExParaAttributes::FirstIndent() const
{
    return Indent(&TParaFormat2::dxStartIndent);
}

void TExParaAttributes::SetFirstIndent(int32_t Value)
{
    SetIndent(PFM_STARTINDENT, &TParaFormat2::dxStartIndent, Value);
}

int32_t TExParaAttributes::LeftIndent() const
{
    return Indent(&TParaFormat2::dxOffset);
}

void TExParaAttributes::SetLeftIndent(int32_t Value)
{
    SetIndent(PFM_OFFSET, &TParaFormat2::dxOffset, Value);
}

int32_t TExParaAttributes::RightIndent() const
{
    return Indent(&TParaFormat2::dxRightIndent);
}

void TExParaAttributes::SetRightIndent(int32_t Value)
{
    SetIndent(PFM_RIGHTINDENT, &TParaFormat2::dxRightIndent, Value);
}

TParaNumbering TExParaAttributes::Numbering() const
{
    const uint16_t numbering = GetAttributes().wNumbering;
    // Any value beyond PFN_UCROMAN reads as no numbering.
    return numbering <= PFN_UCROMAN ? static_cast<TParaNumbering>(numbering) : TParaNumbering::nsNone;
}

void TExParaAttributes::SetNumbering(TParaNumbering Value)
{
    // Removing numbering sets the left indent to 0. Any other numbering raises a left indent below
    // 10 points to 10, so 4 becomes 10 and 12 stays 12. That indent message is sent before the
    // numbering message.
    if (Value == TParaNumbering::nsNone)
        SetLeftIndent(0);
    else if (LeftIndent() < 10)
        SetLeftIndent(10);
    TParaFormat2 format = EmptyFormat();
    format.dwMask = PFM_NUMBERING;
    format.wNumbering = static_cast<uint16_t>(Value);
    SetAttributes(format);
}

int32_t TExParaAttributes::Tab(int32_t Index) const
{
    // An index outside 0..MAX_TAB_STOPS-1 reads as 0, and SetTab ignores it.
    if (Index < 0 || Index >= MAX_TAB_STOPS)
        return 0;
    return GetAttributes().rgxTabs[Index] / 20;
}

void TExParaAttributes::SetTab(int32_t Index, int32_t Value)
{
    if (Index < 0 || Index >= MAX_TAB_STOPS)
        return;
    // Starts from the current stops so the others are kept. If index 3 is set while the count is
    // 1, the count grows to 4, and stops 1 and 2 keep whatever the read record held.
    TParaFormat2 format = GetAttributes();
    format.dwMask = PFM_TABSTOPS;
    format.rgxTabs[Index] = Value * 20;
    if (format.cTabCount < Index + 1)
        format.cTabCount = static_cast<int16_t>(Index + 1);
    SetAttributes(format);
}

int32_t TExParaAttributes::TabCount() const
{
    return GetAttributes().cTabCount;
}

void TExParaAttributes::Assign(TPersistent* Source)
{
    if (auto* plain = dynamic_cast<TParaAttributes*>(Source)) {
        // Each property is sent as a separate message. Bullet numbering also applies
        // SetNumbering's indent rule, which can overwrite the LeftIndent just set.
        SetAlignment(static_cast<TParaAlignment>(plain->Alignment));
        SetFirstIndent(plain->FirstIndent);
        SetLeftIndent(plain->LeftIndent);
        SetRightIndent(plain->RightIndent);
        SetNumbering(plain->Numbering == nsBullet ? TParaNumbering::nsBullet : TParaNumbering::nsNone);
        // Every entry is written, zeros included, and each SetTab raises the tab count to its
        // index plus one.
        for (int32_t i = 0; i < MAX_TAB_STOPS; ++i)
            SetTab(i, plain->Tabs[static_cast<size_t>(i)]);
        return;
    }
    if (auto* other = dynamic_cast<TExParaAttributes*>(Source)) {
        TParaFormat2 format = other->GetAttributes();
        SetAttributes(format);
        return;
    }
    TPersistent::Assign(Source);
}

void TExParaAttributes::AssignTo(TPersistent* Dest)
{
    if (auto* plain = dynamic_cast<TParaAttributes*>(Dest)) {
        const TParaFormat2 format = GetAttributes();
        // TAlignment has no justify value, so a justified paragraph is exported as taLeftJustify.
        // Any numbering other than none becomes nsBullet.
        const TParaAlignment alignment = format.wAlignment >= PFA_LEFT && format.wAlignment <= PFA_JUSTIFY
                                             ? static_cast<TParaAlignment>(format.wAlignment - 1)
                                             : TParaAlignment::paLeftJustify;
        plain->Alignment =
            alignment == TParaAlignment::paJustify ? taLeftJustify : static_cast<TAlignment>(alignment);
        plain->Numbering = format.wNumbering != 0 ? nsBullet : nsNone;
        plain->FirstIndent = format.dxStartIndent / 20;
        plain->LeftIndent = format.dxOffset / 20;
        plain->RightIndent = format.dxRightIndent / 20;
        for (int32_t i = 0; i < MAX_TAB_STOPS; ++i)
            plain->Tabs[static_cast<size_t>(i)] = format.rgxTabs[i] / 20;
        return;
    }
    TPersistent::AssignTo(Dest);
}
