// Builds a document from the input (text in several styles, two-byte text with right-to-left and
// combining characters, pictures, breaks, list markers, paragraphs of random alignment, indents,
// spacing and wrapping), formats it at a random width and checks the pieces: they lie in item order;
// every character is in exactly one piece except blanks dropped where a line wraps; lines follow one
// another downwards; every hit-test answer lies in range; and laying out one paragraph again gives
// what the whole pass gave.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextMetrics.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/support/UnicodeText.h"

namespace {

// Takes the input byte by byte; past its end everything reads as zero.
class TInput {
public:
    TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool AtEnd() const { return FPos >= FSize; }
    // Once the input runs out, Byte returns 0 without advancing, so every later Range(Low, High)
    // gives Low; for example, Range(4, 40) then gives 4.
    uint8_t Byte() { return AtEnd() ? 0 : FData[FPos++]; }
    // Low..High, both included.
    int32_t Range(int32_t Low, int32_t High) { return Low + Byte() % (High - Low + 1); }

private:
    // Points into the fuzzer's buffer without copying it, so that buffer must outlive the reader.
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A formatted document with fixed geometry (height 300, equal margins on all four sides) whose
// Flags, Width and Margin the entry point sets from the input before formatting.
class TFuzzData : public TCustomDVFormattedData {
public:
    explicit TFuzzData(TDVStyle* AStyle) : FStyle(AStyle) {}
    ~TFuzzData() override { Clear(); }

    // Replaced before formatting by one of the entry point's FlagSets; CheckPieces reads
    // dvflTrimWrapSpaces from it.
    TDVDataFlags Flags = 0x10B;
    int32_t Width = 200;
    int32_t Margin = 5;

    TDVStyle* GetDVStyle() override { return FStyle; }
    TDVOptions GetOptions() override { return {dvoAllowSelection}; }
    void GetDelimiters(std::string& S) override { S = " .,;:"; }
    TDVDataFlags GetFlags() override { return Flags; }
    int32_t GetWidth() override { return Width; }
    int32_t GetHeight() override { return 300; }
    int32_t GetLeftMargin() override { return Margin; }
    int32_t GetRightMargin() override { return Margin; }
    int32_t GetTopMargin() override { return Margin; }
    int32_t GetBottomMargin() override { return Margin; }

private:
    TDVStyle* FStyle;
};

// Aborts, so the fuzzer records any broken expectation as a crash.
void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

// The sheet is static and shared by every input, so each call sets the varied properties again
// from the input. BuildDocument uses text styles 0..5, so the default text styles must number at
// least six.
void SetUpSheet(TDVStyle& Sheet, TInput& In)
{
    Sheet.LoadDefaultTextStyles();
    Sheet.LoadDefaultParaStyles();
    TFontInfos& Text = *Sheet.TextStyles();
    Text.Items(1)->SetUnicode(true);
    Text.Items(2)->SetVShift(In.Range(-60, 60));
    Text.Items(3)->SetCharSpacing(In.Range(0, 3));
    Text.Items(3)->SetUnicode(In.Byte() & 1);
    for (int32_t i = 0; i < Text.Count(); ++i)
        Text.Items(i)->SetSize(In.Range(4, 40));
    if (In.Byte() & 1)
        Text.Items(0)->SetStyleEx(TDVFontStyles{dvfsAllCaps});
    TParaInfos& Paras = *Sheet.ParaStyles();
    // Items use paragraph styles 0..3 (ParaNo is capped at 3), so at least four must exist.
    while (Paras.Count() < 4)
        Paras.Add();
    for (int32_t i = 0; i < 4; ++i) {
        TParaInfo& Para = *Paras.Items(i);
        Para.SetAlignment(static_cast<TDVAlignment>(In.Range(0, 3)));
        Para.SetLeftIndent(In.Range(-10, 60));
        Para.SetRightIndent(In.Range(-10, 60));
        Para.SetFirstIndent(In.Range(-30, 60));
        Para.SetSpaceBefore(In.Range(0, 20));
        Para.SetSpaceAfter(In.Range(0, 20));
        Para.SetLineSpacingType(In.Byte() & 1 ? dvlsSpaceBetween : dvlsPercent);
        Para.SetLineSpacing(In.Range(0, 250));
        Para.SetOptions(In.Range(0, 7) == 0 ? TDVParaOptions{dvpaoNoWrap} : TDVParaOptions{});
        Para.SetBiDiMode(In.Range(0, 5) == 0 ? dvbdRightToLeft : dvbdUnspecified);
    }
    // Because the sheet persists, the list style is created only on the first input; later inputs
    // only change level 0's indents.
    if (Sheet.ListStyles()->Count() == 0) {
        TDVListLevel& Level = *Sheet.ListStyles()->Add()->Levels()->Add();
        Level.SetListType(dvlstDecimal);
        Level.SetFormatString("%0:s.");
    }
    TDVListLevel& Level = *Sheet.ListStyles()->Items(0)->Levels()->Items(0);
    Level.SetLeftIndent(In.Range(0, 60));
    Level.SetMarkerIndent(In.Range(0, 30));
}

// Builds 0..40 picks from a fixed alphabet that includes spaces, punctuation and, in the two-byte
// form, Hebrew, a combining accent, a CJK character and a surrogate pair.
std::string MakeText(TInput& In, bool TwoByte)
{
    static const char Narrow[] = "ab  c.-(x";
    static const char16_t Wide[] = {u'a', u' ',      u' ',      u'b',      u'-',
                                    u'(', u'\u05D0', u'\u0301', u'\u4E00', char16_t{0xD83D}};
    const int32_t Length = In.Range(0, 40);
    if (!TwoByte) {
        std::string Text;
        for (int32_t i = 0; i < Length; ++i)
            Text += Narrow[In.Byte() % (sizeof(Narrow) - 1)];
        return Text;
    }
    std::u16string Text;
    for (int32_t i = 0; i < Length; ++i) {
        const char16_t Ch = Wide[In.Byte() % (sizeof(Wide) / sizeof(Wide[0]))];
        Text += Ch;
        // The high surrogate is always followed by its low half, so the text never holds an
        // unpaired surrogate; each such pick adds two units, so the text can exceed Length units.
        if (Ch == 0xD83D)
            Text += char16_t{0xDE00}; // the second half of the pair
    }
    return WideToTwoByteText(Text);
}

void BuildDocument(TFuzzData& Doc, TInput& In)
{
    const int32_t Count = In.Range(0, 40);
    for (int32_t i = 0; i < Count && !In.AtEnd(); ++i) {
        // Gives -1..4; text and pictures cap it at 3, and markers raise -1 to 0, because a marker
        // always starts a paragraph.
        const int32_t ParaNo = In.Range(0, 5) - 1; // -1: continues the paragraph
        // Values 4, 5 and 6 make a picture, a break and a marker; 0..3 and 7 make text, so text is
        // five of the eight cases.
        switch (In.Range(0, 7)) {
        case 4: {
            // Either dimension can be zero, which puts empty pictures into the layout.
            auto* Picture =
                new TDVGraphicItemInfo(&Doc, std::make_unique<TBitmap>(In.Range(0, 120), In.Range(0, 80)),
                                       In.Byte() & 1 ? dvvaMiddle : dvvaBaseline);
            Picture->VShift = In.Range(-50, 50);
            Picture->ParaNo = std::min(ParaNo, 3);
            Doc.AddItem("", Picture);
            break;
        }
        case 5:
            Doc.AddItem("", new TDVBreakItemInfo(&Doc));
            break;
        case 6: {
            auto* Marker = new TDVMarkerItemInfo(&Doc, 0, 0, 0, false);
            Marker->ParaNo = std::max(ParaNo, 0);
            Doc.AddItem("", Marker);
            break;
        }
        default: {
            const int32_t StyleNo = In.Range(0, 5);
            // The text form follows the chosen style: style 1 is always two-byte, and style 3 is
            // two-byte when one input bit is set.
            const bool TwoByte = Doc.GetDVStyle()->TextStyles()->Items(StyleNo)->Unicode();
            Doc.AddTextItem(MakeText(In, TwoByte), StyleNo, std::min(ParaNo, 3));
            // Only an item after the first may force a line break before itself.
            if (In.Range(0, 7) == 0 && Doc.ItemCount() > 1)
                Doc.GetItem(Doc.ItemCount() - 1)->SetLineBreakBefore(true);
        }
        }
    }
}

bool IsBlankAt(const TCustomDVData& Doc, int32_t ItemNo, int32_t Offs)
{
    return IsSpaceCharAt(Doc.GetItemText(ItemNo), Offs, Doc.GetItemOptions(ItemNo));
}

// Characters From..To-1 of a text item are all blanks, at most two of them.
bool DroppedAtAWrap(const TCustomDVData& Doc, int32_t ItemNo, int32_t From, int32_t To)
{
    // A wrap drops at most two blanks, so a longer gap fails the check.
    if (To - From > 2)
        return false;
    for (int32_t Offs = From; Offs < To; ++Offs)
        if (!IsBlankAt(Doc, ItemNo, Offs))
            return false;
    return true;
}

// Walks the items and the pieces together, piece index rising alongside item number, and checks
// that every piece is accounted for.
void CheckPieces(TFuzzData& Doc)
{
    const TDVDrawLines& Pieces = Doc.DrawItems;
    const bool Trims = (Doc.Flags & dvflTrimWrapSpaces) != 0;
    int32_t Piece = 0;
    for (int32_t ItemNo = 0; ItemNo < Doc.ItemCount(); ++ItemNo) {
        Check(Piece < Pieces.Count() && Pieces[Piece]->ItemNo == ItemNo);
        // Pictures, breaks and markers have negative styles; each must have exactly one
        // zero-length piece, because a second piece would fail the next item's check.
        if (Doc.GetItemStyle(ItemNo) < 0) {
            Check(Pieces[Piece]->Length == 0);
            ++Piece;
            continue;
        }
        const int32_t Length = Doc.GetItemLength(ItemNo);
        // Offsets are 1-based: an item of Length 5 has characters 1..5, so a piece may end at most
        // at 6.
        int32_t Next = 1;
        bool First = true;
        while (Piece < Pieces.Count() && Pieces[Piece]->ItemNo == ItemNo) {
            const TDVDrawLineInfo& P = *Pieces[Piece];
            Check(P.Offs >= Next && P.Length >= 0 && P.Offs + P.Length <= Length + 1);
            Check(Length == 0 || P.Length > 0);
            // A gap between pieces is allowed only when wrap blanks are trimmed and the piece
            // starts a line or is the item's first, and only if it holds at most two blanks.
            if (P.Offs > Next)
                Check(Trims && (P.FromNewLine || First) && DroppedAtAWrap(Doc, ItemNo, Next, P.Offs));
            Next = P.Offs + P.Length;
            First = false;
            ++Piece;
        }
        // Trailing characters left uncovered must also be dropped blanks. For example, with Length
        // 5 and one piece at Offs 1, Length 4, Next is 5, and character 5 must be a blank.
        if (Length > 0 && Next <= Length)
            Check(Trims && DroppedAtAWrap(Doc, ItemNo, Next, Length + 1));
    }
    Check(Piece == Pieces.Count());
    // Lines follow one another downwards.
    int32_t PreviousTop = INT32_MIN;
    // Every line must begin with a piece marked FromNewLine. GetLineDrawItems gives the line's
    // range, and the loop jumps to the piece after it.
    for (int32_t i = 0; i < Pieces.Count();) {
        Check(Pieces[i]->FromNewLine);
        int32_t First = 0, Last = 0;
        Doc.GetLineDrawItems(i, First, Last);
        Check(First == i);
        int32_t Top = INT32_MAX;
        for (int32_t k = First; k <= Last; ++k)
            Top = std::min(Top, Pieces[k]->Top);
        // Each line is compared by its highest piece, and tops may not decrease from line to line.
        Check(Top >= PreviousTop);
        PreviousTop = Top;
        i = Last + 1;
    }
}

void CheckHits(TFuzzData& Doc, TInput& In)
{
    const int32_t Count = Doc.DrawItems.Count();
    for (int32_t n = 0; n < 8; ++n) {
        // X runs from -40 to 470 in steps of 2 and Y from -40 to 725 in steps of 3, so some points
        // fall outside the document.
        const int32_t X = In.Range(0, 255) * 2 - 40;
        const int32_t Y = In.Range(0, 255) * 3 - 40;
        // The value -2 is never a valid answer, so an output the call leaves untouched fails the
        // checks below.
        int32_t DrawItemNo = -2, Offset = -2;
        Doc.FindDrawItemAtPoint(X, Y, false, DrawItemNo, Offset);
        // A document with no pieces must answer -1.
        if (Count == 0) {
            Check(DrawItemNo == -1);
            continue;
        }
        Check(DrawItemNo >= 0 && DrawItemNo < Count);
        Check(Offset >= Doc.GetOffsBeforeDrawItem(DrawItemNo) &&
              Offset <= Doc.GetOffsAfterDrawItem(DrawItemNo));
        // A strict hit must lie inside its piece's rectangle, with the right and bottom edges
        // excluded.
        const int32_t Strict = Doc.FindDrawItemStrict(X, Y);
        if (Strict >= 0) {
            const TDVDrawLineInfo& P = *Doc.DrawItems[Strict];
            Check(X >= P.Left && X < P.Left + P.Width && Y >= P.Top && Y < P.Top + P.Height);
        }
        TCustomDVFormattedData* WordData = nullptr;
        int32_t ItemNo = -1, Offs = 0, StyleNo = 0;
        std::string Word;
        if (Doc.GetWordAt(X, Y, WordData, ItemNo, Offs, StyleNo, Word))
            Check(ItemNo >= 0 && ItemNo < Doc.ItemCount());
    }
}

// A copy of each piece's layout values; the defaulted == compares all of them.
struct TRecord {
    int32_t ItemNo, Offs, Length, Left, Top, Width, Height, ExtraWidth, ExtraSpaceBelow;
    bool FromNewLine;
    bool operator==(const TRecord&) const = default;
};

std::vector<TRecord> Records(const TCustomDVFormattedData& Doc)
{
    std::vector<TRecord> Result;
    for (int32_t i = 0; i < Doc.DrawItems.Count(); ++i) {
        const TDVDrawLineInfo& P = *Doc.DrawItems[i];
        Result.push_back({P.ItemNo, P.Offs, P.Length, P.Left, P.Top, P.Width, P.Height, P.ExtraWidth,
                          P.ExtraSpaceBelow, P.FromNewLine});
    }
    return Result;
}

// Reformats a run of one to four pieces in place; the layout and document height must then match
// the whole pass exactly.
void CheckPartialReformatting(TFuzzData& Doc, TInput& In)
{
    if (Doc.DrawItems.Count() == 0)
        return;
    const std::vector<TRecord> Whole = Records(Doc);
    const int32_t DocumentHeight = Doc.DocumentHeight;
    // First is taken modulo the piece count from 0..255, so with more than 256 pieces only the
    // first 256 can start the run.
    const int32_t First = In.Range(0, 255) % Doc.DrawItems.Count();
    const int32_t Last = std::min(First + In.Range(0, 3), Doc.DrawItems.Count() - 1);
    Doc.FormatDrawLines(First, Last, true, 0);
    Check(Records(Doc) == Whole);
    Check(Doc.DocumentHeight == DocumentHeight);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static int Argc = 1;
    static char Name[] = "format_fuzzer";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
    static TFixedMetricsScope Fixed;
    // The application, metrics scope and sheet are created once and kept for all inputs.
    static TDVStyle Sheet(nullptr);
    TInput In(Data, Size);
    SetUpSheet(Sheet, In);
    TFuzzData Doc(&Sheet);
    static const TDVDataFlags FlagSets[] = {0x10B, 0x109, 0x012, 0x103};
    Doc.Flags = FlagSets[In.Range(0, 3)];
    // The width is even, from 0 to 510, so a zero width, narrower than the margins, is tried too.
    Doc.Width = In.Range(0, 255) * 2;
    Doc.Margin = In.Range(0, 10);
    BuildDocument(Doc, In);
    Doc.FormatDocument(false, true, true, false, nullptr);
    CheckPieces(Doc);
    CheckHits(Doc, In);
    CheckPartialReformatting(Doc, In);
    // Roughly one input in four also draws the fully selected document onto a small bitmap.
    if (In.Range(0, 3) == 0) {
        TBitmap Bitmap(160, 120);
        Doc.SelectAll();
        Doc.DrawContents(Bitmap.Canvas(), Rect(0, 0, 160, 120));
    }
    return 0;
}
