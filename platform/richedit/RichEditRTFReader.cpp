#include "platform/richedit/RichEditRTFReader.h"

#include <algorithm>
#include <optional>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/richedit/RichEditFormat.h"
#include "richtext/rtf/reader/RTFReader.h"

namespace {

constexpr uint32_t SystemCodePage = 1250;
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t LineSeparator = 0x2028;

uint16_t NumberingOf(uint8_t ListType)
{
    switch (ListType) {
    case rtfmtBullet:
        return PFN_BULLET;
    case rtfmtLowerAlpha:
        return PFN_LCLETTER;
    case rtfmtUpperAlpha:
        return PFN_UCLETTER;
    case rtfmtLowerRoman:
        return PFN_LCROMAN;
    case rtfmtUpperRoman:
        return PFN_UCROMAN;
    default:
        return PFN_ARABIC;
    }
}

// Collects the reader's events into runs and paragraphs.
class TPieceBuilder {
public:
    TPieceBuilder(TDVRTFReader& Reader, const TCharFormat2& DefaultFormat)
        : FReader(Reader), FDefault(DefaultFormat)
    {
        FPiece.Paragraphs.emplace_back();
        FPiece.Paragraphs.back().Block = ParagraphBlockFormat();
        FPiece.Paragraphs.back().Mark = MakeCharFormat(FDefault);
    }
    TPieceBuilder(const TPieceBuilder&) = delete;
    TPieceBuilder& operator=(const TPieceBuilder&) = delete;

    void Text8(const std::string& Text, TDVRTFPosition Position)
    {
        if (!Visible())
            return;
        Text16(CodePageToUnicode(Text, CodePageOfText()), Position);
    }

    void Text16(std::u16string_view Text, TDVRTFPosition Position)
    {
        if (!Visible())
            return;
        if (Position == TDVRTFPosition::rtf_pos_NewPara && FStarted)
            Append(std::u16string(1, ParagraphSeparator), FPiece.Paragraphs.back().Mark);
        else if (Position == TDVRTFPosition::rtf_pos_LineBreak)
            Append(std::u16string(1, LineSeparator), CurrentCharFormat());
        if (Position == TDVRTFPosition::rtf_pos_NewPara && FStarted)
            FPiece.Paragraphs.emplace_back();
        FStarted = true;
        const QTextCharFormat format = CurrentCharFormat();
        // The paragraph takes the formats in force when its text comes; an empty paragraph's mark
        // takes the character format of that moment.
        FPiece.Paragraphs.back().Block = ParagraphBlockFormat();
        FPiece.Paragraphs.back().Mark = format;
        if (!Text.empty())
            Append(std::u16string(Text), format);
    }

    TRichTextPiece Take() { return std::move(FPiece); }

private:
    bool Visible() const { return FReader.RTFState().HFType == TDVRTFHeaderFooterType::rtf_hf_None; }

    void Append(const std::u16string& Text, const QTextCharFormat& Format)
    {
        const QString text = QString::fromStdU16String(Text);
        if (!FPiece.Runs.empty() && FPiece.Runs.back().second == Format)
            FPiece.Runs.back().first += text;
        else
            FPiece.Runs.emplace_back(text, Format);
    }

    const TDVRTFFont* CurrentFont() const
    {
        const TDVRTFFontList& fonts = FReader.FontTable();
        const int32_t index = FReader.RTFState().CharProps().FontIndex;
        return index >= 0 && index < fonts.Count() ? &fonts.Items(index) : nullptr;
    }

    // 8-bit text is in the code page of its font's character set, or in the document's.
    uint32_t CodePageOfText() const
    {
        const TDVRTFFont* font = CurrentFont();
        if (font && font->Charset > 2 && font->Charset != 77)
            return CharsetToCodePage(font->Charset);
        return FReader.CodePage() != 0 ? FReader.CodePage() : SystemCodePage;
    }

    // The format of the text now. Formats repeat; the last one made is kept for the next text alike.
    QTextCharFormat CurrentCharFormat()
    {
        const TDVRTFCharProperties& props = FReader.RTFState().CharProps();
        const TCharKey key{props.FontIndex, props.Size,   props.Style,       props.Color,
                           props.BackColor, props.Hidden, props.VertPosition};
        if (FCharFormat && key == FCharKey)
            return *FCharFormat;
        FCharKey = key;
        FCharFormat = MakeCurrentCharFormat();
        return *FCharFormat;
    }

    QTextCharFormat MakeCurrentCharFormat() const
    {
        const TDVRTFCharProperties& props = FReader.RTFState().CharProps();
        TCharFormat2 record = FDefault;
        record.dwMask = CFM_ALL2;
        record.dwEffects = 0;
        if (props.Style.Contains(fsBold))
            record.dwEffects |= CFE_BOLD;
        if (props.Style.Contains(fsItalic))
            record.dwEffects |= CFE_ITALIC;
        if (props.Style.Contains(fsUnderline))
            record.dwEffects |= CFE_UNDERLINE;
        if (props.Style.Contains(fsStrikeOut))
            record.dwEffects |= CFE_STRIKEOUT;
        if (props.Hidden)
            record.dwEffects |= CFE_HIDDEN;
        if (props.VertPosition == rtfvpSuperscript)
            record.dwEffects |= CFE_SUPERSCRIPT;
        else if (props.VertPosition == rtfvpSubscript)
            record.dwEffects |= CFE_SUBSCRIPT;
        record.wWeight = props.Style.Contains(fsBold) ? 700 : 400;
        if (props.Color == rtfAutoColor)
            record.dwEffects |= CFE_AUTOCOLOR;
        else
            record.crTextColor = props.Color;
        if (props.BackColor == clNone)
            record.dwEffects |= CFE_AUTOBACKCOLOR;
        else
            record.crBackColor = props.BackColor;
        record.yHeight = std::clamp(props.Size, 1, 1638) * 20;
        if (const TDVRTFFont* font = CurrentFont()) {
            if (!font->Name.empty()) {
                std::fill(std::begin(record.szFaceName), std::end(record.szFaceName), '\0');
                std::copy_n(font->Name.data(), std::min<size_t>(font->Name.size(), LF_FACESIZE - 1),
                            record.szFaceName);
            }
            record.bCharSet = font->Charset;
            record.bPitchAndFamily = static_cast<uint8_t>(font->Family << 4);
        }
        return MakeCharFormat(record);
    }

    QTextBlockFormat ParagraphBlockFormat()
    {
        const TDVRTFParaProperties& props = FReader.RTFState().ParaProps();
        const uint16_t numbering =
            props.Numbering
                ? (props.Numbering->Level == 11 ? PFN_BULLET : NumberingOf(props.Numbering->ListType))
                : 0;
        const TParaKey key{props.Alignment,   props.LeftIndent, props.FirstIndent, props.RightIndent,
                           props.SpaceBefore, props.SpaceAfter, numbering};
        if (FBlockFormat && key == FParaKey)
            return *FBlockFormat;
        FParaKey = key;
        FBlockFormat = MakeParagraphBlockFormat(numbering);
        return *FBlockFormat;
    }

    QTextBlockFormat MakeParagraphBlockFormat(uint16_t Numbering) const
    {
        const TDVRTFParaProperties& props = FReader.RTFState().ParaProps();
        TParaFormat2 record = InitialParaFormat();
        static constexpr uint16_t alignments[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY};
        record.wAlignment = alignments[std::min<uint8_t>(props.Alignment, 3)];
        record.dxStartIndent = props.LeftIndent + props.FirstIndent;
        record.dxOffset = -props.FirstIndent;
        record.dxRightIndent = props.RightIndent;
        record.dySpaceBefore = props.SpaceBefore;
        record.dySpaceAfter = props.SpaceAfter;
        // Old-style numbering: level 11 ("pnlvlblt") is the bullet level.
        if (props.Numbering)
            record.wNumbering =
                props.Numbering->Level == 11 ? PFN_BULLET : NumberingOf(props.Numbering->ListType);
        QTextBlockFormat format;
        ApplyParaFormat(format, record);
        return format;
    }

    struct TCharKey {
        int32_t FontIndex, Size;
        TFontStyles Style;
        TColor Color, BackColor;
        uint8_t Hidden, VertPosition;
        bool operator==(const TCharKey&) const = default;
    };
    struct TParaKey {
        uint8_t Alignment;
        int32_t LeftIndent, FirstIndent, RightIndent, SpaceBefore, SpaceAfter;
        uint16_t Numbering;
        bool operator==(const TParaKey&) const = default;
    };

    TDVRTFReader& FReader;
    const TCharFormat2& FDefault;
    TRichTextPiece FPiece;
    bool FStarted = false;
    std::optional<QTextCharFormat> FCharFormat;
    TCharKey FCharKey{};
    std::optional<QTextBlockFormat> FBlockFormat;
    TParaKey FParaKey{};
};

} // namespace

bool LooksLikeRTF(std::string_view Bytes)
{
    const size_t start = Bytes.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && Bytes.substr(start, 5) == "{\\rtf";
}

bool ReadRichEditRTF(std::string_view Bytes, const TCharFormat2& DefaultFormat, TRichTextPiece& Piece)
{
    if (!LooksLikeRTF(Bytes))
        return false;
    TDVRTFReader reader(nullptr);
    reader.DefCodePage = SystemCodePage;
    TPieceBuilder builder(reader, DefaultFormat);
    reader.OnNewText = [&](TDVRTFReader*, const std::string& Text, TDVRTFPosition Position) {
        builder.Text8(Text, Position);
    };
    reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string& Text, TDVRTFPosition Position) {
        builder.Text16(Text, Position);
    };
    TMemoryStream stream{std::string(Bytes)};
    const int32_t result = reader.ReadStream(stream);
    // A missing final brace is a damage the platform forgives; anything else is not RTF it can read.
    if (result != rtfrOk && result != rtfrEndInGroup)
        return false;
    Piece = builder.Take();
    return true;
}
