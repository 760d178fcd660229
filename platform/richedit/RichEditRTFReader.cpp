#include "platform/richedit/RichEditRTFReader.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/graphics/UndecodedPicture.h"
#include "platform/richedit/RichEditBorders.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditPicture.h"
#include "platform/richedit/RichEditTableGrid.h"
#include "richtext/rtf/reader/RTFReader.h"

namespace {

constexpr uint32_t SystemCodePage = 1250;
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t LineSeparator = 0x2028;
// The farthest a paragraph's indent reaches, twips: 22 inches, the widest page RTF describes.
constexpr int32_t MaxIndentTwips = 31680;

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

// What a paragraph's numbering shows: old-style ("pn") numbering, or the level of a list ("ls",
// "ilvl") of the document's list table.
struct TListLabel {
    uint16_t Numbering = 0;
    uint16_t Start = 0;
    std::u16string Bullet;
    // The list's place in the list override table, the paragraph's level in it and its label's form;
    // -1 and none for old-style numbering.
    int32_t List = -1;
    int32_t Level = 0;
    std::u16string Form;
    bool operator==(const TListLabel&) const = default;
};

// A list level's text: its first character is its length, the others the label, where characters
// below 10 stand for level numbers.
std::u16string BulletOf(const TDVRTFListLevel97& Level)
{
    std::u16string text = Level.TextW;
    if (text.empty())
        text = CodePageToUnicode(Level.Text, SystemCodePage);
    if (text.empty())
        return {};
    std::u16string bullet;
    for (char16_t ch : std::u16string_view(text).substr(1))
        if (ch >= 10 && ch != u'\t')
            bullet += ch;
    return bullet;
}

// A number level's text as a label form: the level's own number stands where NumberPlaceholder is,
// another level's number where LevelNumberPlaceholder for that level is. A level without numbers
// shows none of its own.
std::u16string NumberFormOf(const TDVRTFListLevel97& Format, int32_t Level)
{
    std::u16string text = Format.TextW;
    if (text.empty())
        text = CodePageToUnicode(Format.Text, SystemCodePage);
    std::u16string form;
    for (char16_t ch : std::u16string_view(text).substr(std::min<size_t>(text.size(), 1))) {
        if (ch == Level) {
            if (Format.ListType != rtfmtNone)
                form += NumberPlaceholder;
        } else if (ch <= MaxListLevel)
            form += static_cast<char16_t>(LevelNumberPlaceholder + ch);
        else if (ch >= 10 && ch != u'\t')
            form += ch;
    }
    return form;
}

// Old-style ("pn") numbering.
TListLabel OldStyleLabelOf(const TDVRTFReader& Reader, const TDVRTFMarkerProperties& Numbering)
{
    TListLabel label;
    label.Numbering = Numbering.Level == 11 ? PFN_BULLET : NumberingOf(Numbering.ListType);
    label.Start = static_cast<uint16_t>(std::clamp(Numbering.Start, 0, 0xFFFF));
    // A bullet in a symbol font is the window's own bullet.
    const TDVRTFFontList& fonts = Reader.FontTable();
    const int32_t font = Numbering.FontIndex;
    const bool symbol = font >= 0 && font < fonts.Count() && fonts.Items(font).Charset == 2;
    if (label.Numbering == PFN_BULLET && !symbol && !Numbering.TextBefore.empty())
        label.Bullet = CodePageToUnicode(Numbering.TextBefore, SystemCodePage);
    return label;
}

// The paragraph's level of a list of the list table, or none. Overrides of one list count on
// together (word processors write one override for each level), unless an override starts a level
// afresh.
std::optional<TListLabel> ListLevelLabelOf(const TDVRTFReader& Reader, const TDVRTFParaProperties& Props)
{
    const TDVRTFListOverrideTable97& overrides = Reader.ListOverrideTable();
    if (Props.ListOverride < 0 || Props.ListOverride >= overrides.Count())
        return std::nullopt;
    const TDVRTFListOverride97& override = overrides.Items(Props.ListOverride);
    const TDVRTFListTable97& lists = Reader.ListTable();
    if (override.ListIndex < 0 || override.ListIndex >= lists.Count())
        return std::nullopt;
    const TDVRTFList97& list = lists.Items(override.ListIndex);
    if (list.Count() == 0)
        return std::nullopt;
    TListLabel label;
    const int32_t level = std::clamp(Props.ListLevel, 0, list.Count() - 1);
    const TDVRTFListLevel97& format = list.Items(level);
    label.Numbering = NumberingOf(format.ListType);
    int32_t start = format.Start;
    bool restarts = false;
    for (int32_t i = 0; i < override.Count(); ++i)
        restarts = restarts || override.Items(i).StartGiven;
    if (level < override.Count() && override.Items(level).StartGiven)
        start = override.Items(level).Start;
    label.Start = static_cast<uint16_t>(std::clamp(start, 0, 0xFFFF));
    label.List = restarts ? lists.Count() + Props.ListOverride : override.ListIndex;
    label.Level = level;
    if (label.Numbering == PFN_BULLET) {
        label.Bullet = BulletOf(format);
        if (label.Bullet.size() > 4)
            label.Bullet.resize(4);
    } else {
        label.Form = NumberFormOf(format, level);
    }
    return label;
}

// A paragraph's list level where it has one; the old-style numbering written beside it is for
// readers without lists.
TListLabel ListLabelOf(const TDVRTFReader& Reader, const TDVRTFParaProperties& Props)
{
    if (std::optional<TListLabel> label = ListLevelLabelOf(Reader, Props))
        return *label;
    return Props.Numbering ? OldStyleLabelOf(Reader, *Props.Numbering) : TListLabel{};
}

// RTF's borders as the window keeps them; automatic and black sides take no colour of their own.
TRichBorders KeptBorders(const TDVRTFParaBorder& Border)
{
    TRichBorders borders;
    for (int32_t side = rtfbsLeft; side <= rtfbsBottom; ++side) {
        const TDVRTFBorderSide* read = Border.Sides(side);
        if (!read || read->Style == 0)
            continue;
        TRichBorderSide& kept = borders.Sides[static_cast<size_t>(side)];
        kept.Style = read->Style;
        kept.Width = std::clamp(read->Width, 0, 255);
        kept.Color = read->Color == 0 || read->Color == rtfAutoColor ? clNone : read->Color;
        kept.Space = std::clamp(read->Space, 0, 31680);
    }
    return borders;
}

int32_t NextListIdBase()
{
    // Room for the lists of one read; ids wrap long after any text has forgotten the first ones.
    static std::atomic<int32_t> base{0};
    return (base.fetch_add(1) & 0xFFFF) << 14;
}

// RTF's line spacing as the window keeps it: "sl" with "slmult1" a multiple of single spacing (240),
// else at least "sl" twips, or exactly its amount when it is below 0.
void LineSpacingOf(const TDVRTFParaProperties& Props, TParaFormat2& Record)
{
    const int32_t spacing = std::clamp(Props.LineSpacing, -31680, 31680);
    if (spacing == 0 || (Props.LineSpacingMultiple && spacing == 240))
        return;
    if (spacing < 0) {
        Record.bLineSpacingRule = 4;
        Record.dyLineSpacing = -spacing;
    } else if (Props.LineSpacingMultiple) {
        Record.bLineSpacingRule = 5;
        Record.dyLineSpacing = (spacing + 6) / 12;
    } else {
        Record.bLineSpacingRule = 3;
        Record.dyLineSpacing = spacing;
    }
}

// The target of a HYPERLINK field's instruction ("" for other fields): its first word or quoted text,
// with a location ("\\l") after "#".
std::string LinkTargetOf(std::string_view Instruction)
{
    const size_t start = Instruction.find_first_not_of(' ');
    if (start == std::string_view::npos || Instruction.substr(start, 9) != "HYPERLINK")
        return {};
    std::string target;
    bool location = false;
    for (size_t at = start + 9; at < Instruction.size();) {
        if (Instruction[at] == ' ') {
            ++at;
            continue;
        }
        if (Instruction.substr(at, 2) == "\\l") {
            location = true;
            at += 2;
            continue;
        }
        std::string word;
        if (Instruction[at] == '"') {
            const size_t end = std::min(Instruction.find('"', at + 1), Instruction.size());
            word = Instruction.substr(at + 1, end - at - 1);
            at = end + 1;
        } else if (Instruction[at] == '\\') {
            // Another switch and its word.
            at = Instruction.find(' ', at);
            continue;
        } else {
            const size_t end = std::min(Instruction.find(' ', at), Instruction.size());
            word = Instruction.substr(at, end - at);
            at = end;
        }
        if (location)
            target += "#" + word;
        else if (target.empty())
            target = word;
        location = false;
    }
    return target;
}

// Where text goes now: the whole text, or a table cell.
struct TTextTarget {
    TRichTextPiece Piece;
    // A paragraph has begun.
    bool Started = false;
    // A table ended the paragraph before it: the next paragraph is the one the table started.
    bool AfterTable = false;
};

// A table being read: its rows so far, the cells of the row being read and the cell being read.
struct TTableInProgress {
    std::vector<std::vector<TReadCell>> Rows;
    std::vector<TRichTextPiece> Cells;
    TTextTarget Cell;
    // Its place among the tables of the piece around it.
    size_t Index = 0;
};

// Collects the reader's events into runs, paragraphs, tables and pictures. The window has no page
// headers, footers or footnotes, but loses none of their text: headers come before the text, footnotes
// (each starting with its number, as its mark in the text shows it) and footers after it.
class TPieceBuilder {
public:
    TPieceBuilder(TDVRTFReader& Reader, const TCharFormat2& DefaultFormat)
        : FReader(Reader), FDefault(DefaultFormat)
    {
        for (TTextTarget* target : {&FTop, &FHeaders, &FNotes, &FFooters})
            StartTarget(*target, MakeCharFormat(FDefault));
    }

    // Text of a header, footer or footnote begins (Target: where it goes) or ends (null).
    void Aside(TTextTarget* Target)
    {
        if (Target) {
            FAsides.push_back({FOutside, FTables.size()});
            FOutside = Target;
            return;
        }
        if (FAsides.empty())
            return;
        // Tables it left open end with it.
        while (FTables.size() > FAsides.back().Tables)
            EndTable();
        FOutside = FAsides.back().Outside;
        FAsides.pop_back();
    }
    TTextTarget* Headers() { return &FHeaders; }
    TTextTarget* Footers() { return &FFooters; }
    TTextTarget* Notes() { return &FNotes; }
    TPieceBuilder(const TPieceBuilder&) = delete;
    TPieceBuilder& operator=(const TPieceBuilder&) = delete;

    void Text8(const std::string& Text, TDVRTFPosition Position)
    {
        Text16(CodePageToUnicode(Text, CodePageOfText()), Position);
    }

    void Text16(std::u16string_view Text, TDVRTFPosition Position)
    {
        const QTextCharFormat format = BeginText(Position);
        if (!Text.empty())
            Append(Current().Piece, std::u16string(Text), format);
    }

    void Picture(const TDVRTFPicture* Picture, const TGraphic* Graphic, TDVRTFPosition Position)
    {
        if (!Graphic)
            return;
        int32_t width = 0, height = 0;
        PictureSize(Picture, *Graphic, width, height);
        const TPictureData picture = PictureDataOf(Picture, *Graphic, width, height);
        const QTextCharFormat format = BeginText(Position);
        if (picture.Bytes.isEmpty())
            return;
        Current().Piece.Runs.emplace_back(QString(QChar::ObjectReplacementCharacter),
                                          PictureFormat(format, picture, width, height));
    }

    // PNG and JPEG pictures, bitmaps and metafiles keep their own bytes (a bitmap and a metafile with the
    // PNG shown of it at the size it is shown at); other kinds become PNG.
    static TPictureData PictureDataOf(const TDVRTFPicture* Picture, const TGraphic& Graphic, int32_t Width,
                                      int32_t Height)
    {
        const auto pixels = [](int32_t Twips) {
            return ClampedMulDiv(std::min(Twips, MaxShownPictureTwips), ScreenPixelsPerInch(), 1440, 1);
        };
        const QByteArray drawn = PictureBytes(Graphic, pixels(Width), pixels(Height));
        // A PNG drawn of the picture tells its own size in its header.
        if (drawn.isEmpty() || !Picture || Picture->Data.Bytes().empty())
            return {drawn, "png", 0, 0, 0, {}};
        const std::string& bytes = Picture->Data.Bytes();
        const QByteArray own(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // A picture kept undecoded (beyond the budget, or damaged) shows its frame: the window must
        // not decode its bytes after all.
        const QByteArray shown = dynamic_cast<const TUndecodedPicture*>(&Graphic) ? drawn : QByteArray();
        switch (Picture->PicType) {
        case rtfpicPng:
            return {own, "png", Graphic.Width(), Graphic.Height(), 0, shown};
        case rtfpicJpeg:
            return {own, "jpeg", Graphic.Width(), Graphic.Height(), 0, shown};
        case rtfpicWmf:
            return {own, "wmf", Picture->PicW, Picture->PicH, Picture->MetafileMapMode, drawn};
        case rtfpicEmf:
            return {own, "emf", Picture->PicW, Picture->PicH, 0, drawn};
        case rtfpicDib: {
            // The reader put a file header in front of the bitmap; RTF holds it without one.
            const QByteArray dib = own.startsWith("BM") && own.size() > 14 ? own.mid(14) : own;
            int32_t ownWidth = 0, ownHeight = 0;
            DIBHeaderSize(bytes, ownWidth, ownHeight);
            return {dib, "dib", ownWidth, ownHeight, 0, drawn};
        }
        default:
            return {drawn, "png", 0, 0, 0, {}};
        }
    }

    void Table(TDVRTFTableEventKind What)
    {
        switch (What) {
        case TDVRTFTableEventKind::rtf_te_TableStart: {
            TTextTarget& outer = Current();
            TTableInProgress table;
            table.Index = outer.Piece.Tables.size();
            outer.Piece.AddTable(nullptr);
            // The table ends the paragraph before it; the paragraph after it starts with it.
            outer.Piece.Paragraphs.push_back(outer.Piece.Paragraphs.back());
            outer.Started = true;
            outer.AfterTable = true;
            StartTarget(table.Cell, CurrentCharFormat());
            FTables.push_back(std::move(table));
            break;
        }
        case TDVRTFTableEventKind::rtf_te_CellEnd:
            if (!InTable())
                break;
            FTables.back().Cells.push_back(std::move(FTables.back().Cell.Piece));
            StartTarget(FTables.back().Cell, CurrentCharFormat());
            break;
        case TDVRTFTableEventKind::rtf_te_RowEnd:
            if (InTable())
                EndRow(FTables.back());
            break;
        case TDVRTFTableEventKind::rtf_te_TableEnd:
            if (InTable())
                EndTable();
            break;
        }
    }

    TRichTextPiece Take()
    {
        // Headers, notes and tables the RTF left open end with it.
        while (!FAsides.empty())
            Aside(nullptr);
        while (!FTables.empty())
            EndTable();
        TRichTextPiece piece;
        for (TTextTarget* target : {&FHeaders, &FTop, &FNotes, &FFooters})
            if (target->Started || target == &FTop)
                piece.Append(std::move(target->Piece));
        return piece;
    }

private:
    // The innermost table's rows laid on their grid in its place in the text around it.
    void EndTable()
    {
        TTableInProgress table = std::move(FTables.back());
        FTables.pop_back();
        // A row that only an empty break began is none: the reader delivers the break that hidden
        // text switched on brings before it closes a table the paragraph has left.
        if (!table.Cells.empty() || (table.Cell.Started && table.Cell.Piece.Length() > 0))
            EndRow(table);
        Current().Piece.Tables[table.Index] = LayTableOnGrid(std::move(table.Rows));
    }

    // True while a table that began in the text now read (the text, a header, a note) is open.
    bool InTable() const { return FTables.size() > (FAsides.empty() ? 0 : FAsides.back().Tables); }
    TTextTarget& Current() { return InTable() ? FTables.back().Cell : *FOutside; }

    void StartTarget(TTextTarget& Target, const QTextCharFormat& Mark)
    {
        Target = TTextTarget();
        Target.Piece.Paragraphs.push_back({ParagraphBlockFormat(), Mark});
    }

    // The break before text in the current target; the format the text takes.
    QTextCharFormat BeginText(TDVRTFPosition Position)
    {
        TTextTarget& target = Current();
        TRichTextPiece& piece = target.Piece;
        const bool newParagraph =
            Position == TDVRTFPosition::rtf_pos_NewPara && target.Started && !target.AfterTable;
        if (newParagraph) {
            Append(piece, std::u16string(1, ParagraphSeparator), piece.Paragraphs.back().Mark);
            piece.Paragraphs.emplace_back();
        } else if (Position == TDVRTFPosition::rtf_pos_LineBreak) {
            Append(piece, std::u16string(1, LineSeparator), CurrentCharFormat());
        }
        target.Started = true;
        target.AfterTable = false;
        const QTextCharFormat format = CurrentCharFormat();
        // The paragraph takes the formats in force when its text comes; an empty paragraph's mark
        // takes the character format of that moment.
        piece.Paragraphs.back().Block = ParagraphBlockFormat();
        piece.Paragraphs.back().Mark = format;
        return format;
    }

    // The cells read since the last row end, with the boundaries and merges the row defined.
    void EndRow(TTableInProgress& Table)
    {
        if (Table.Cell.Started)
            Table.Cells.push_back(std::move(Table.Cell.Piece));
        StartTarget(Table.Cell, CurrentCharFormat());
        const TDVRTFRowProperties* definition = FReader.RTFState().RowProps();
        const int32_t defined = definition ? definition->CellCount() : 0;
        std::vector<TReadCell> row(std::max(Table.Cells.size(), static_cast<size_t>(defined)));
        for (size_t i = 0; i < row.size(); ++i) {
            if (i < Table.Cells.size())
                row[i].Content = std::move(Table.Cells[i]);
            if (static_cast<int32_t>(i) < defined) {
                const TDVRTFCellProperties cell = definition->Cells(static_cast<int32_t>(i));
                row[i].Right = cell.Right;
                row[i].HMerge = cell.HMerge;
                row[i].VMerge = cell.VMerge;
                row[i].Color = cell.Color;
                row[i].VAlign = cell.VAlign;
                row[i].Borders = KeptBorders(cell.Border);
            }
        }
        Table.Cells.clear();
        Table.Rows.push_back(std::move(row));
    }

    // The size a picture is shown at, twips: its goal size when RTF gives one, else its natural size;
    // then its scale.
    static void PictureSize(const TDVRTFPicture* Picture, const TGraphic& Graphic, int32_t& Width,
                            int32_t& Height)
    {
        const int32_t pixelsPerInch = ScreenPixelsPerInch();
        Width = ClampedMulDiv(Graphic.Width(), 1440, pixelsPerInch);
        Height = ClampedMulDiv(Graphic.Height(), 1440, pixelsPerInch);
        if (!Picture)
            return;
        if (Picture->WidthGoal > 0 && Picture->HeightGoal > 0) {
            Width = Picture->WidthGoal;
            Height = Picture->HeightGoal;
        } else if ((Width <= 1 || Height <= 1) && Picture->PicW > 0 && Picture->PicH > 0) {
            // A metafile's own size is in hundredths of a millimetre.
            Width = ClampedMulDiv(Picture->PicW, 1440, 2540);
            Height = ClampedMulDiv(Picture->PicH, 1440, 2540);
        }
        // The size is kept as RTF gives it, to be written back; the window shows at most
        // MaxShownPictureTwips.
        Width = ClampedMulDiv(Width, std::clamp(Picture->ScaleX, 1, 1000), 100, 1);
        Height = ClampedMulDiv(Height, std::clamp(Picture->ScaleY, 1, 1000), 100, 1);
    }

    static void Append(TRichTextPiece& Piece, const std::u16string& Text, const QTextCharFormat& Format)
    {
        const QString text = ToQString(Text);
        if (!Piece.Runs.empty() && Piece.Runs.back().second == Format)
            Piece.Runs.back().first += text;
        else
            Piece.Runs.emplace_back(text, Format);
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
        const TCharKey key{props.FontIndex,    props.Size,
                           props.Style,        props.Color,
                           props.BackColor,    props.Hidden,
                           props.VertPosition, props.Protected,
                           props.VertOffset,   FReader.RTFState().FieldInstruction};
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
        if (props.Protected)
            record.dwEffects |= CFE_PROTECTED;
        // Raised or lowered text ("up", "dn" in half-points) keeps its size.
        record.yOffset = std::clamp(props.VertOffset, -1638 * 2, 1638 * 2) * 10;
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
        // A size of 0 shows nothing: such text reads at the default size.
        if (props.Size > 0)
            record.yHeight = std::min(props.Size, 1638) * 20;
        if (const TDVRTFFont* font = CurrentFont()) {
            if (!font->Name.empty()) {
                std::fill(std::begin(record.szFaceName), std::end(record.szFaceName), '\0');
                std::copy_n(font->Name.data(), std::min<size_t>(font->Name.size(), LF_FACESIZE - 1),
                            record.szFaceName);
            }
            record.bCharSet = font->Charset;
            record.bPitchAndFamily = static_cast<uint8_t>(font->Family << 4);
        }
        QTextCharFormat format = MakeCharFormat(record);
        const std::string target = LinkTargetOf(FReader.RTFState().FieldInstruction);
        if (!target.empty())
            format.setProperty(RichEditProperty::LinkTarget, QString::fromStdString(target));
        return format;
    }

    QTextBlockFormat ParagraphBlockFormat()
    {
        const TDVRTFParaProperties& props = FReader.RTFState().ParaProps();
        const TParaKey key{props.Alignment,          props.LeftIndent,
                           props.FirstIndent,        props.RightIndent,
                           props.SpaceBefore,        props.SpaceAfter,
                           props.LineSpacing,        props.LineSpacingMultiple,
                           props.TabStops,           ListLabelOf(FReader, props),
                           KeptBorders(props.Border)};
        if (FBlockFormat && key == FParaKey)
            return *FBlockFormat;
        FParaKey = key;
        FBlockFormat = MakeParagraphBlockFormat(key.Label);
        SetBorders(*FBlockFormat, key.Borders);
        return *FBlockFormat;
    }

    QTextBlockFormat MakeParagraphBlockFormat(const TListLabel& Label) const
    {
        const TDVRTFParaProperties& props = FReader.RTFState().ParaProps();
        TParaFormat2 record = InitialParaFormat();
        static constexpr uint16_t alignments[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY};
        record.wAlignment = alignments[std::min<uint8_t>(props.Alignment, 3)];
        record.dxStartIndent =
            ClampedSum(props.LeftIndent, props.FirstIndent, -MaxIndentTwips, MaxIndentTwips);
        record.dxOffset = std::clamp(-props.FirstIndent, -MaxIndentTwips, MaxIndentTwips);
        record.dxRightIndent = props.RightIndent;
        record.dySpaceBefore = props.SpaceBefore;
        record.dySpaceAfter = props.SpaceAfter;
        LineSpacingOf(props, record);
        record.cTabCount = static_cast<int16_t>(std::min<size_t>(props.TabStops.size(), MAX_TAB_STOPS));
        std::copy_n(props.TabStops.begin(), record.cTabCount, record.rgxTabs);
        record.dwMask |= PFM_NUMBERINGSTART;
        record.wNumbering = Label.Numbering;
        record.wNumberingStart = Label.Start;
        QTextBlockFormat format;
        ApplyParaFormat(format, record);
        if (!Label.Bullet.empty())
            format.setProperty(RichEditProperty::BulletText, ToQString(Label.Bullet));
        if (Label.List >= 0 && Label.Numbering != 0) {
            format.setProperty(RichEditProperty::ListId, FListIdBase + Label.List);
            format.setProperty(RichEditProperty::ListLevel, Label.Level);
            if (Label.Numbering != PFN_BULLET)
                format.setProperty(RichEditProperty::NumberingForm, ToQString(Label.Form));
        }
        return format;
    }

    struct TCharKey {
        int32_t FontIndex, Size;
        TFontStyles Style;
        TColor Color, BackColor;
        uint8_t Hidden, VertPosition, Protected;
        int32_t VertOffset;
        std::string Field;
        bool operator==(const TCharKey&) const = default;
    };
    struct TParaKey {
        uint8_t Alignment;
        int32_t LeftIndent, FirstIndent, RightIndent, SpaceBefore, SpaceAfter, LineSpacing;
        uint8_t LineSpacingMultiple;
        std::vector<int32_t> TabStops;
        TListLabel Label;
        TRichBorders Borders;
        bool operator==(const TParaKey&) const = default;
    };

    TDVRTFReader& FReader;
    const TCharFormat2& FDefault;
    // The lists of each read are lists of their own, whatever the text they come into holds.
    const int32_t FListIdBase = NextListIdBase();
    TTextTarget FTop;
    TTextTarget FHeaders;
    TTextTarget FNotes;
    TTextTarget FFooters;
    // Where text outside tables goes, and where it went before each header, footer or note now open.
    TTextTarget* FOutside = &FTop;
    struct TAside {
        TTextTarget* Outside;
        size_t Tables;
    };
    std::vector<TAside> FAsides;
    std::vector<TTableInProgress> FTables;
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

bool ReadRichEditRTF(std::string_view Bytes, const TCharFormat2& DefaultFormat, TRichTextPiece& Piece,
                     TPictureBudget* PictureBudget)
{
    if (!LooksLikeRTF(Bytes))
        return false;
    TDVRTFReader reader(nullptr);
    TPictureBudget ownBudget;
    reader.PictureBudget = PictureBudget ? PictureBudget : &ownBudget;
    reader.DefCodePage = SystemCodePage;
    // "highlight" names an entry of the colour table, as word processors write and read it.
    reader.ConvertHighlight = TDVRTFHighlightConvert::rtf_hl_ColorTable;
    TPieceBuilder builder(reader, DefaultFormat);
    reader.OnNewText = [&](TDVRTFReader*, const std::string& Text, TDVRTFPosition Position) {
        builder.Text8(Text, Position);
    };
    reader.OnNewUnicodeText = [&](TDVRTFReader*, const std::u16string& Text, TDVRTFPosition Position) {
        builder.Text16(Text, Position);
    };
    reader.OnNewPicture = [&](TDVRTFReader*, TDVRTFPicture* Picture, std::unique_ptr<TGraphic> Graphic,
                              TDVRTFPosition Position) { builder.Picture(Picture, Graphic.get(), Position); };
    reader.OnTable = [&](TDVRTFReader*, TDVRTFTableEventKind What) { builder.Table(What); };
    reader.OnHeaderFooter = [&](TDVRTFReader*, TDVRTFHeaderFooterType Type, bool Starting) {
        builder.Aside(!Starting                                       ? nullptr
                      : Type == TDVRTFHeaderFooterType::rtf_hf_Footer ? builder.Footers()
                                                                      : builder.Headers());
    };
    reader.OnFootnote = [&](TDVRTFReader*, bool Starting) {
        builder.Aside(Starting ? builder.Notes() : nullptr);
    };
    TMemoryStream stream{std::string(Bytes)};
    const int32_t result = reader.ReadStream(stream);
    // A missing final brace is a damage the platform forgives; anything else is not RTF it can read.
    if (result != rtfrOk && result != rtfrEndInGroup)
        return false;
    Piece = builder.Take();
    return true;
}
