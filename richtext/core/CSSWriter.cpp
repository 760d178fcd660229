/*
 * Builds a CSS style sheet from a DVStyle's text and paragraph styles. TCSSWriter appends lines to
 * FOut in a fixed order: a header, an HR colour rule, one rule per text style (each followed by an
 * optional :hover rule), then one rule per paragraph style. Text then moves the finished sheet
 * out. Each rule lists only the properties that differ from a base style, and all of them when
 * there is no base. The base is the style's BaseStyleNo when CSSOptionUseBaseStyle is set and that
 * number is valid, otherwise style 0 under the conditions in TextBase and ParaBase.
 */
#include "richtext/core/CSSWriter.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Stream.h"
#include "richtext/core/DVStyle.h"
#include "richtext/support/HTMLUtils.h"

namespace {

const std::string CRLF = "\r\n";

std::string Px(int32_t Value)
{
    return std::to_string(Value) + "px";
}

bool SameFaceName(const std::string& A, const std::string& B)
{
    // Compares byte by byte ignoring case, with tolower on unsigned char so high bytes stay in
    // range: "Arial" matches "ARIAL", and different lengths never match.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

// " /* name */" for a standard style; the characters that could end the comment or confuse a page
// become "_".
std::string StyleComment(const TCustomDVInfo& Style)
{
    if (!Style.Standard())
        return {};
    std::string Name = Style.StyleName();
    for (char& Ch : Name)
        if (Ch == '*' || Ch == '<' || Ch == '>' || Ch == '&')
            Ch = '_';
    return " /* " + Name + " */";
}

std::string BackgroundText(TColor Color)
{
    return Color == clNone ? "transparent" : ColorToHTMLColor(Color);
}

bool IsPlainBodyStyle(const TFontInfo& Style)
{
    // Only a plain style 0 becomes the BODY, TABLE rule; otherwise it gets its own SPAN class and
    // later styles do not use it as a base.
    return !Style.Jump() && Style.BackColor() == clNone;
}

// "underline" or "line-through", then "overline"; "none" when nothing is set.
std::string Decoration(const TFontInfo& Style)
{
    // Underline wins over strike-out, so a style with both writes only "underline"; underline plus
    // overline gives "underline overline".
    std::string D = Style.Style().Contains(fsUnderline)   ? "underline"
                    : Style.Style().Contains(fsStrikeOut) ? "line-through"
                                                          : "";
    if (Style.StyleEx().Contains(dvfsOverline))
        D += D.empty() ? "overline" : " overline";
    return D.empty() ? "none" : D;
}

bool HasVisibleBorder(const TParaInfo& Style)
{
    // A border counts only with a style other than dvbNone and a colour other than clNone.
    return Style.Border()->Style() != dvbNone && Style.Border()->Color() != clNone;
}

class TCSSWriter {
public:
    TCSSWriter(TDVStyle& Sheet, uint32_t Options) : FSheet(Sheet), FOptions(Options) {}

    std::string Text()
    {
        const TFontInfos& TextStyles = *FSheet.TextStyles();
        Line("/*----------Text Styles----------*/");
        // The HR colour is that of text style 0, the same colour a break without its own colour is
        // painted in.
        Line("HR { color: " + ColorToHTMLColor(TextStyles.Items(0)->Color()) + "}");
        for (int32_t i = 0; i < TextStyles.Count(); ++i)
            TextStyle(i);
        Line("/*----------Para Styles----------*/");
        for (int32_t i = 0; i < FSheet.ParaStyles()->Count(); ++i)
            ParaStyle(i);
        // FOut is moved out, so the writer yields its sheet once; CSSStyleSheetText makes a fresh
        // writer for each call.
        return std::move(FOut);
    }

private:
    void Line(const std::string& S) { FOut += S + CRLF; }
    bool UseBaseStyle() const { return (FOptions & CSSOptionUseBaseStyle) != 0; }

    const TFontInfo* TextBase(int32_t Index) const
    {
        const TFontInfos& Styles = *FSheet.TextStyles();
        const int32_t BaseNo = Styles.Items(Index)->BaseStyleNo();
        // A BaseStyleNo outside the list, such as -1, falls through to the style-0 rule.
        if (UseBaseStyle() && BaseNo >= 0 && BaseNo < Styles.Count())
            return Styles.Items(BaseNo);
        // Style 0 serves as a base only when it became the BODY rule, because only then do its
        // properties reach spans through inheritance from the page.
        if (Index >= 1 && IsPlainBodyStyle(*Styles.Items(0)))
            return Styles.Items(0);
        return nullptr;
    }

    void TextStyle(int32_t Index)
    {
        const TFontInfo& S = *FSheet.TextStyles()->Items(Index);
        const std::string N = std::to_string(Index);
        if (Index == 0 && IsPlainBodyStyle(S))
            Line("BODY, TABLE" + StyleComment(S));
        else if (S.Jump())
            Line("A.DVTS" + N + ", SPAN.DVTS" + N + StyleComment(S));
        else
            Line("SPAN.DVTS" + N + StyleComment(S));
        Line("{");
        const TFontInfo* B = TextBase(Index);
        // A null base writes every property in full.
        if (!B || S.Size() != B->Size())
            Line("  font-size: " + std::to_string(S.Size()) + "pt;");
        if (!B || !SameFaceName(S.FontName(), B->FontName()))
            Line("  font-family: \"" + CSSStringText(S.FontName()) + "\";");
        const bool Italic = S.Style().Contains(fsItalic), Bold = S.Style().Contains(fsBold);
        if (!B || Italic != B->Style().Contains(fsItalic))
            Line(std::string("  font-style: ") + (Italic ? "italic" : "normal") + ";");
        if (!B || Bold != B->Style().Contains(fsBold))
            Line(std::string("  font-weight: ") + (Bold ? "bold" : "normal") + ";");
        if (!B || S.Color() != B->Color())
            Line("  color: " + ColorToHTMLColor(S.Color()) + ";");
        // Without a base, letter-spacing is written only when it is nonzero, since 0 needs no
        // rule.
        if (B ? S.CharSpacing() != B->CharSpacing() : S.CharSpacing() != 0)
            Line("  letter-spacing: " + Px(S.CharSpacing()) + ";");
        const bool Caps = S.StyleEx().Contains(dvfsAllCaps);
        const bool BaseCaps = B && B->StyleEx().Contains(dvfsAllCaps);
        if (Caps && !BaseCaps)
            Line("  text-transform: uppercase;");
        else if (!Caps && BaseCaps)
            Line("  text-transform: none;");
        // Without a base, every style except a clNone style 0 writes a background: style 3 with
        // clNone gets "background-color: transparent".
        if (B ? S.BackColor() != B->BackColor() : (Index != 0 || S.BackColor() != clNone))
            Line("  background-color: " + BackgroundText(S.BackColor()) + ";");
        if (B ? S.VShift() != B->VShift() : S.VShift() != 0)
            Line(std::string("  vertical-align: ") +
                 (S.VShift() > 0   ? "super"
                  : S.VShift() < 0 ? "sub"
                                   : "baseline") +
                 ";");
        // A link's own decoration, "none" included, replaces the underline browsers give links.
        const std::string D = Decoration(S);
        if (!B || D != Decoration(*B) || S.Jump())
            Line("  text-decoration: " + D + ";");
        Line("}");
        HoverRule(Index, S, B);
    }

    void HoverRule(int32_t Index, const TFontInfo& S, const TFontInfo* B)
    {
        const TColor Hover = S.HoverColorIn(FSheet);
        // Nothing is written for a non-link, or for a link with neither hover colour set.
        if (!S.Jump() || (Hover == clNone && S.HoverBackColor() == clNone))
            return;
        // Own means there is no linked base to compare with, so every hover colour that is set is
        // written.
        const bool Own = !B || !B->Jump();
        std::string Out = "A.DVTS" + std::to_string(Index) + ":hover {";
        if (Hover != clNone && (Own || Hover != B->HoverColorIn(FSheet)))
            Out += " color: " + ColorToHTMLColor(Hover) + ";";
        // With a base, a differing hover background is written even when it is clNone, as
        // "transparent".
        if ((Own && S.HoverBackColor() != clNone) || (B && S.HoverBackColor() != B->HoverBackColor()))
            Out += " background-color: " + BackgroundText(S.HoverBackColor()) + ";";
        // Example: "A.DVTS2:hover { color: #FF0000; }". The rule may be empty when everything
        // matches the base.
        Line(Out + " }");
    }

    const TParaInfo* ParaBase(int32_t Index) const
    {
        const TParaInfos& Styles = *FSheet.ParaStyles();
        const int32_t BaseNo = Styles.Items(Index)->BaseStyleNo();
        if (UseBaseStyle() && BaseNo >= 0 && BaseNo < Styles.Count())
            return Styles.Items(BaseNo);
        // Without a usable BaseStyleNo, paragraph style 0 is the base of every other style; unlike
        // text styles, it is not checked for plainness.
        return Index >= 1 ? Styles.Items(0) : nullptr;
    }

    void ParaStyle(int32_t Index)
    {
        static constexpr const char* Alignments[] = {"left", "right", "center", "justify"};
        const TParaInfo& S = *FSheet.ParaStyles()->Items(Index);
        Line((Index == 0 ? std::string("P,UL,OL") : ".DVPS" + std::to_string(Index)) + StyleComment(S));
        Line("{");
        const TParaInfo* B = ParaBase(Index);
        // Without a base, alignment is written unless CSSOptionOmitDefaultAlign is set and the
        // alignment is left.
        if (B ? S.Alignment() != B->Alignment()
              : !((FOptions & CSSOptionOmitDefaultAlign) != 0 && S.Alignment() == dvaLeft))
            Line(std::string("  text-align: ") +
                 Alignments[std::clamp(static_cast<int>(S.Alignment()), 0, 3)] + ";");
        if (!B || S.FirstIndent() != B->FirstIndent())
            Line("  text-indent: " + Px(S.FirstIndent()) + ";");
        LineHeight(S, B);
        if (S.Options().Contains(dvpaoNoWrap))
            Line("  white-space: nowrap;");
        else if (B && B->Options().Contains(dvpaoNoWrap))
            Line("  white-space: normal;");
        // Padding comes from the border offsets only when the style's own border is visible;
        // otherwise it starts at zero.
        TRect Padding{};
        const TDVBorder& Border = *S.Border();
        if (HasVisibleBorder(S)) {
            Line("  border-color: " + ColorToHTMLColor(Border.Color()) + ";");
            // Any border style other than dvbSingle is written as "double".
            Line(std::string("  border-style: ") + (Border.Style() == dvbSingle ? "solid" : "double") + ";");
            Line("  border-width: " + Px(Border.GetTotalWidth()) + ";");
            const TDVBooleanRect& Visible = *Border.VisibleBorders();
            if (!Visible.Top())
                Line("  border-top: none;");
            if (!Visible.Right())
                Line("  border-right: none;");
            if (!Visible.Bottom())
                Line("  border-bottom: none;");
            if (!Visible.Left())
                Line("  border-left: none;");
            const TDVRect& Offsets = *Border.BorderOffsets();
            Padding = {Offsets.Left(), Offsets.Top(), Offsets.Right(), Offsets.Bottom()};
        } else if (B && HasVisibleBorder(*B)) {
            Line("  border: none;");
        }
        const TDVBackgroundRect& Back = *S.Background();
        if (B ? Back.Color() != B->Background()->Color() : Back.Color() != clNone)
            Line("  background: " + BackgroundText(Back.Color()) + ";");
        if (Back.Color() != clNone) {
            const TDVRect& Offsets = *Back.BorderOffsets();
            // Each side takes the larger of the border and background offsets: border offsets 2
            // with a background left offset of 5 give "padding: 2px 2px 2px 5px".
            Padding.Left = std::max(Padding.Left, Offsets.Left());
            Padding.Top = std::max(Padding.Top, Offsets.Top());
            Padding.Right = std::max(Padding.Right, Offsets.Right());
            Padding.Bottom = std::max(Padding.Bottom, Offsets.Bottom());
        }
        Line("  padding: " + Px(Padding.Top) + " " + Px(Padding.Right) + " " + Px(Padding.Bottom) + " " +
             Px(Padding.Left) + ";");
        // Margin is the style's spacing minus padding, so the two add up to the spacing:
        // SpaceBefore 10 with Padding.Top 4 gives a top margin of 6px. Padding larger than the
        // spacing gives a negative margin. Padding and margin are written for every style, base or
        // not.
        Line("  margin: " + Px(S.SpaceBefore() - Padding.Top) + " " + Px(S.RightIndent() - Padding.Right) +
             " " + Px(S.SpaceAfter() - Padding.Bottom) + " " + Px(S.LeftIndent() - Padding.Left) + ";");
        Line("}");
    }

    void LineHeight(const TParaInfo& S, const TParaInfo* B)
    {
        const bool Percent = S.LineSpacingType() == dvlsPercent;
        const bool BasePercent = B && B->LineSpacingType() == dvlsPercent;
        // Only percent spacing becomes a line-height rule; without a base, 100% is the default and
        // is left out. "normal" cancels a base's percent spacing that is not 100%.
        if (Percent && (B ? BasePercent && S.LineSpacing() != B->LineSpacing() : S.LineSpacing() != 100))
            Line("  line-height: " + std::to_string(S.LineSpacing()) + "%;");
        else if (!Percent && BasePercent && B->LineSpacing() != 100)
            Line("  line-height: normal;");
    }

    TDVStyle& FSheet;
    uint32_t FOptions;
    std::string FOut;
};

} // namespace

std::string CSSStyleSheetText(TDVStyle& DVStyle, uint32_t Options)
{
    // Each call builds its own writer, so calls share no state.
    return TCSSWriter(DVStyle, Options).Text();
}

void WriteCSSToStream(TDVStyle& DVStyle, TStream& Stream, uint32_t Options)
{
    Stream.WriteString(CSSStyleSheetText(DVStyle, Options));
}
