/*
 * Holds an editable rich or plain text over a TRichEditDocument, with an anchor-and-caret
 * selection, character and paragraph formats, RTF and plain-text streams, undo and redo, link
 * detection and embedded objects. Edits first pass Allowed, which keeps tables whole and asks
 * OnProtected about protected text. Replace or PutPiece then records an undo step, marks the text
 * modified, drops any pending format and moves the caret. Each edit ends in Changed, which detects
 * links and fires OnChange unless a stream is being read. Formatting an empty selection sets a
 * pending format that applies to the next text typed at that spot; moving away or any edit drops
 * it.
 */
#include "platform/richedit/RichEditText.h"

#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include "platform/base/CodePage.h"
#include "platform/graphics/PictureBudget.h"
#include "platform/richedit/RichEditFormat.h"
#include "platform/richedit/RichEditPicture.h"
#include "platform/richedit/RichEditRTFReader.h"
#include "platform/richedit/RichEditRTFWriter.h"

namespace {

// The characters the document's text uses for a paragraph mark, a line break inside a paragraph
// and an embedded object.
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ObjectCharacter = 0xFFFC;

bool IsBlank(char16_t Ch)
{
    // Blanks bound words in WordAt and end links in EndsURL; the no-break space counts as a blank.
    return Ch == u' ' || Ch == u'\t' || Ch == 0x00A0;
}

// What a character's format passes on to text typed after it: neither its object nor its link (detected
// or given).
QTextCharFormat TypingFormat(QTextCharFormat Format)
{
    // An object or picture format loses its object type and every image and picture property, so
    // text typed next to a picture is plain text in the same character format.
    if (IsObjectFormat(Format) || IsPictureFormat(Format)) {
        Format.setObjectType(QTextFormat::NoObject);
        for (int property : {int(RichEditProperty::ObjectId), int(QTextFormat::ImageName),
                             int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight),
                             int(RichEditProperty::PictureData), int(RichEditProperty::PictureWidth),
                             int(RichEditProperty::PictureHeight), int(RichEditProperty::PictureKind),
                             int(RichEditProperty::PictureOwnWidth), int(RichEditProperty::PictureOwnHeight),
                             int(RichEditProperty::PictureMapMode), int(RichEditProperty::PictureShown)})
            Format.clearProperty(property);
    }
    // Links are dropped so that typing after a link does not extend it; with automatic detection
    // on, Changed marks the link again where the new text still forms one.
    Format.clearProperty(RichEditProperty::Link);
    Format.clearProperty(RichEditProperty::LinkTarget);
    return Format;
}

// A piece's characters without formats: cells as paragraphs, pictures and objects left out.
std::u16string PlainPieceText(const TRichTextPiece& Piece)
{
    std::u16string text;
    // Text "A", then a table with cells "x" and "y", then "B" gives "A", separator, "x",
    // separator, "y", separator, "B". Nested tables are flattened the same way through the
    // recursive call.
    for (const auto& [run, format] : Piece.Runs) {
        if (IsObjectFormat(format) || IsPictureFormat(format))
            continue;
        const TRichTable* table = Piece.TableOf(format);
        if (!table) {
            text += run.toStdU16String();
            continue;
        }
        // The table ends the paragraph before it and starts the one after it.
        for (const TRichTable::TCell& cell : table->Cells)
            text += ParagraphSeparator + PlainPieceText(cell.Content);
        text += ParagraphSeparator;
    }
    return text;
}

// Counts the characters in Text as the text limit counts them: the CR of a CR LF pair is skipped,
// so "a\r\nb" counts 3.
int32_t CountMarkFolded(std::u16string_view Text)
{
    int32_t count = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            continue;
        ++count;
    }
    return count;
}

// Cuts Text to at most Count characters, a CR LF counting as one.
std::u16string_view CutToCharacters(std::u16string_view Text, int32_t Count)
{
    // The CR of a pair is skipped and its LF is counted: "ab\r\ncd" cut to 3 keeps "ab\r\n",
    // because c is the fourth character.
    int32_t count = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            continue;
        if (++count > Count)
            return Text.substr(0, i);
    }
    return Text;
}

bool StartsWithNoCase(std::u16string_view Text, size_t At, std::u16string_view Prefix)
{
    // Prefix must be lower case. Only ASCII letters of Text are folded, so a non-ASCII character
    // never matches a prefix letter.
    if (At + Prefix.size() > Text.size())
        return false;
    for (size_t i = 0; i < Prefix.size(); ++i) {
        const char16_t a = Text[At + i];
        const char16_t lower = a < 128 ? static_cast<char16_t>(std::tolower(a)) : a;
        if (lower != Prefix[i])
            return false;
    }
    return true;
}

bool EndsURL(char16_t Ch)
{
    return IsBlank(Ch) || Ch == u'<' || Ch == u'>' || Ch == u'"' || Ch == ParagraphSeparator ||
           Ch == LineSeparator || Ch == u'\r' || Ch == ObjectCharacter;
}

// Links in a paragraph's text: each as (start, end).
std::vector<std::pair<int32_t, int32_t>> FindLinks(std::u16string_view Text)
{
    static constexpr std::u16string_view prefixes[] = {
        u"http://", u"https://", u"ftp://", u"mailto:", u"file:", u"www.", u"news:", u"nntp:", u"telnet:"};
    std::vector<std::pair<int32_t, int32_t>> links;
    size_t i = 0;
    while (i < Text.size()) {
        // A non-ASCII character counts as a letter here, so no link starts right after one.
        const bool wordStart = i == 0 || !(std::isalnum(Text[i - 1] < 128 ? Text[i - 1] : 'a'));
        // Every prefix starts with one of these letters.
        const bool mayStart = std::u16string_view(u"hfmwntHFMWNT").find(Text[i]) != std::u16string_view::npos;
        bool found = false;
        if (wordStart && mayStart)
            for (std::u16string_view prefix : prefixes)
                if (StartsWithNoCase(Text, i, prefix) && i + prefix.size() < Text.size() &&
                    !EndsURL(Text[i + prefix.size()])) {
                    found = true;
                    break;
                }
        if (!found) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < Text.size() && !EndsURL(Text[end]))
            ++end;
        // Punctuation that ends a sentence is no part of the link.
        while (end > i && std::u16string_view(u".,;:!?)'").find(Text[end - 1]) != std::u16string_view::npos)
            --end;
        links.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(end));
        // The next search starts after the link; the max keeps the loop moving even if trimming
        // left end at i.
        i = std::max(end, i + 1);
    }
    return links;
}

} // namespace

// A CR or a line separator becomes CR LF and object characters are dropped; every other character
// is copied as it is. The extra sixteenth reserved is room for the added LFs.
std::u16string PlainTextOf(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size() + Text.size() / 16);
    for (char16_t ch : Text) {
        if (ch == u'\r' || ch == LineSeparator)
            out += u"\r\n";
        else if (ch != ObjectCharacter)
            out += ch;
    }
    return out;
}

// The default character format is set before the document is cleared, because InitialParagraph
// builds the paragraph mark from it.
TRichEditText::TRichEditText() : FDefaultFormat(InitialCharFormat())
{
    FDocument.Clear(InitialParagraph());
    FUndo.SetLimit(FUndoLimit);
}

TRichEditText::~TRichEditText() = default;

// The paragraph an emptied text starts with and the one plain-text streams use: the initial block
// format with a mark in the default character format.
TRichParagraphFormat TRichEditText::InitialParagraph() const
{
    TRichParagraphFormat paragraph;
    ApplyParaFormat(paragraph.Block, InitialParaFormat());
    paragraph.Mark = MakeCharFormat(FDefaultFormat);
    return paragraph;
}

// ----- Text and selection -----

std::u16string TRichEditText::TextRange(int32_t From, int32_t To) const
{
    // A To of -1 means the end of the text. A range running backwards gives nothing, and a
    // negative From starts at 0.
    if (To == -1)
        To = Length();
    if (To < From)
        return {};
    return FDocument.Text(std::max(From, 0), To);
}

TCharRange TRichEditText::Selection() const
{
    // The anchor may lie after the caret; the range always runs from the lower position to the
    // higher.
    return {std::min(FAnchor, FCaret), std::max(FAnchor, FCaret)};
}

void TRichEditText::Select(int32_t Anchor, int32_t Caret)
{
    // A caret moved elsewhere ends a run of typing.
    if (FDocument.Clamp(Anchor) != FAnchor || FDocument.Clamp(Caret) != FCaret)
        FUndo.StopGroupTyping();
    Place(Anchor, Caret);
}

void TRichEditText::Place(int32_t Anchor, int32_t Caret)
{
    const int32_t oldAnchor = FAnchor, oldCaret = FCaret;
    FAnchor = FDocument.Clamp(Anchor);
    FCaret = FDocument.Clamp(Caret);
    // Positions are clamped into the document. A pending format survives only while the selection
    // stays empty at the spot it was set for; any other selection drops it.
    if (FHasPending && (FAnchor != FCaret || FCaret != FPendingAt))
        FHasPending = false;
    SelectionMaybeChanged(oldAnchor, oldCaret);
}

void TRichEditText::SetSelection(const TCharRange& Range)
{
    // cpMin is tested first, so a cpMin of -1 always collapses the selection to its end, whatever
    // cpMax is.
    if (Range.cpMin == -1) {
        const int32_t end = Selection().cpMax;
        Select(end, end);
    } else if (Range.cpMax == -1) {
        Select(Range.cpMin, Length());
    } else {
        Select(Range.cpMin, Range.cpMax);
    }
}

uint32_t TRichEditText::SelectionType() const
{
    const TCharRange selection = Selection();
    if (selection.cpMin == selection.cpMax)
        return SEL_EMPTY;
    // Each object is one character. A selection of 5 characters holding one object has 4 text
    // characters and gives SEL_TEXT, SEL_MULTICHAR and SEL_OBJECT.
    const auto objects = static_cast<int32_t>(ObjectsIn(selection.cpMin, selection.cpMax).size());
    const int32_t characters = selection.cpMax - selection.cpMin - objects;
    uint32_t type = 0;
    if (characters > 0)
        type |= SEL_TEXT;
    if (characters > 1)
        type |= SEL_MULTICHAR;
    if (objects > 0)
        type |= SEL_OBJECT;
    if (objects > 1)
        type |= SEL_MULTIOBJECT;
    return type;
}

void TRichEditText::SelectionMaybeChanged(int32_t OldAnchor, int32_t OldCaret)
{
    if ((OldAnchor != FAnchor || OldCaret != FCaret) && OnSelectionChange)
        OnSelectionChange();
}

void TRichEditText::WordAt(int32_t Position, int32_t& From, int32_t& To) const
{
    Position = FDocument.Clamp(Position);
    const int32_t paragraph = FDocument.ParagraphAt(Position);
    const int32_t start = FDocument.ParagraphStart(paragraph);
    const int32_t end = start + FDocument.ParagraphLength(paragraph);
    From = To = Position;
    // The word runs back over non-blanks and forward over non-blanks and then the blanks after
    // them, inside the paragraph. In "ab cd", position 1 gives 0 to 3, which is "ab ".
    while (From > start && !IsBlank(FDocument.CharAt(From - 1)))
        --From;
    while (To < end && !IsBlank(FDocument.CharAt(To)))
        ++To;
    while (To < end && IsBlank(FDocument.CharAt(To)))
        ++To;
}

// ----- Changes -----

bool TRichEditText::TouchesProtected(int32_t From, int32_t To) const
{
    auto isProtected = [&](int32_t Position) {
        return Position >= 0 && Position < Length() &&
               FDocument.CharFormatAt(Position).boolProperty(RichEditProperty::Protected);
    };
    // An insertion point counts as protected only when the characters on both sides of it are
    // protected. Typing at the edge of a protected run is therefore allowed.
    if (From == To)
        return isProtected(From - 1) && isProtected(From);
    bool touches = false;
    FDocument.ForEachRun(From, To, [&](int32_t, const QString&, const QTextCharFormat& Format) {
        touches = touches || Format.boolProperty(RichEditProperty::Protected);
    });
    return touches;
}

bool TRichEditText::Allowed(int32_t From, int32_t To, const TRichEditRequest& Request)
{
    // A change takes whole tables or stays inside one cell: a table's grid is never cut apart.
    if (!FDocument.KeepsTablesWhole(From, To))
        return false;
    // Without an OnProtected handler, protected text does not stop a change; with one, the
    // handler's answer decides.
    if (!TouchesProtected(From, To) || !OnProtected)
        return true;
    return OnProtected({From, To}, Request);
}

void TRichEditText::NotifyDeletedObjects(int32_t From, int32_t To)
{
    if (!OnObjectDeleted)
        return;
    for (const auto& [position, id] : ObjectsIn(From, To))
        OnObjectDeleted(id);
}

void TRichEditText::Replace(int32_t From, int32_t To, std::u16string_view Text, const QTextCharFormat& Format,
                            bool Undoable, bool Typing)
{
    // Objects are reported while they are still in the document, before Remove takes them out.
    NotifyDeletedObjects(From, To);
    TRichTextPiece before;
    if (Undoable)
        before = FDocument.Capture(From, To);
    int32_t inserted = 0;
    {
        TRichEditDocument::TBatch batch(FDocument);
        FDocument.Remove(From, To);
        inserted = FDocument.Insert(From, Text, Format);
    }
    // The step holds the start, the length Insert reports and the text that was replaced. A change
    // that is not recorded clears the history, because older steps would no longer match the text.
    if (Undoable)
        FUndo.Add({From, inserted, std::move(before), {}, Typing});
    else
        FUndo.Clear();
    FModified = true;
    FHasPending = false;
    // The caret after the new text: typing on from there stays one step.
    Place(From + inserted, From + inserted);
    Changed(From, From + inserted);
}

void TRichEditText::Changed(int32_t From, int32_t To)
{
    DetectLinks(From, To);
    if (!FStreaming && OnChange)
        OnChange();
}

bool TRichEditText::ReplaceSelection(std::u16string_view Text, bool Undoable, const TRichEditRequest& Request,
                                     bool Typing)
{
    const TCharRange selection = Selection();
    if (!Allowed(selection.cpMin, selection.cpMax, Request))
        return false;
    // Room is the limit minus the text kept outside the selection, never below 0. A limit of 10, a
    // length of 8 and a selection of 2 leave room for 4 characters.
    const int32_t room = std::max(0, FTextLimit - (Length() - (selection.cpMax - selection.cpMin)));
    if (CountMarkFolded(Text) > room) {
        Text = CutToCharacters(Text, room);
        if (OnMaxText)
            OnMaxText();
        // When nothing is left to insert and nothing is selected, the call changes no text but
        // still reports success.
        if (Text.empty() && selection.cpMin == selection.cpMax)
            return true;
    }
    // Precedence of the format for the new text: the default format in plain text, then a pending
    // format set at this caret, then the first selected character's format (unless it is a
    // paragraph mark), and last the format for inserting at the selection start.
    QTextCharFormat format;
    if (PlainText())
        format = MakeCharFormat(FDefaultFormat);
    else if (FHasPending && selection.cpMin == selection.cpMax && FPendingAt == selection.cpMin)
        format = MakeCharFormat(FPendingFormat);
    else if (selection.cpMin < selection.cpMax && !FDocument.IsParagraphMark(selection.cpMin))
        format = TypingFormat(FDocument.CharFormatAt(selection.cpMin));
    else
        format = TypingFormat(FDocument.InsertionFormat(selection.cpMin));
    Replace(selection.cpMin, selection.cpMax, Text, format, Undoable && FUndoLimit > 0, Typing);
    return true;
}

void TRichEditText::SetText(std::u16string_view Text)
{
    // Replaces the whole text without undo. A text over the limit is cut silently, without
    // OnMaxText, and the result counts as unmodified.
    NotifyDeletedObjects(0, Length());
    FUndo.Clear();
    FHasPending = false;
    FDocument.Clear(InitialParagraph());
    FDocument.Insert(0, CutToCharacters(Text, FTextLimit), MakeCharFormat(FDefaultFormat));
    FModified = false;
    Select(0, 0);
    Changed(0, Length());
}

// ----- Formats -----

TCharFormat2 TRichEditText::SelectionCharFormat() const
{
    const TCharRange selection = Selection();
    // Plain text has only the default format. An empty selection reports what typing there would
    // use, with the pending format first.
    if (PlainText())
        return FDefaultFormat;
    if (selection.cpMin == selection.cpMax) {
        if (FHasPending && FPendingAt == selection.cpMin)
            return FPendingFormat;
        return CharFormatOf(TypingFormat(FDocument.InsertionFormat(selection.cpMin)));
    }
    TCharFormat2 result;
    bool first = true;
    uint32_t same = CFM_ALL2;
    // Object characters and paragraph marks are left out. The mask keeps only the members that are
    // equal in every remaining run.
    FDocument.ForEachRun(selection.cpMin, selection.cpMax,
                         [&](int32_t Position, const QString&, const QTextCharFormat& Format) {
                             if (IsObjectFormat(Format) || FDocument.IsParagraphMark(Position))
                                 return;
                             const TCharFormat2 record = CharFormatOf(Format);
                             if (first)
                                 result = record;
                             else
                                 same &= SameCharMembers(result, record);
                             first = false;
                         });
    // A selection of objects and marks alone reports the format of its first character, without
    // object and link.
    if (first)
        result = CharFormatOf(TypingFormat(FDocument.CharFormatAt(selection.cpMin)));
    result.dwMask = same;
    return result;
}

TCharFormat2 TRichEditText::WordCharFormat() const
{
    return SelectionCharFormat();
}

void TRichEditText::RecordFormatChange(int32_t From, int32_t To, const std::function<void()>& Change)
{
    TRichTextPiece before;
    const bool undoable = FUndoLimit > 0;
    if (undoable)
        before = FDocument.Capture(From, To);
    Change();
    if (undoable)
        FUndo.Add({From, To - From, std::move(before), {}, false});
    FModified = true;
}

void TRichEditText::ApplyCharFormatTo(int32_t From, int32_t To, const TCharFormat2& Record)
{
    FDocument.ChangeCharFormats(From, To, [&](QTextCharFormat& Format) { ApplyCharFormat(Format, Record); });
}

bool TRichEditText::SetCharFormat(uint32_t Scope, const TCharFormat2& Record, const TRichEditRequest& Request)
{
    // A plain text has one format: the default.
    if (Scope == SCF_DEFAULT || PlainText()) {
        QTextCharFormat format = MakeCharFormat(FDefaultFormat);
        ApplyCharFormat(format, Record);
        FDefaultFormat = CharFormatOf(format);
        FDocument.SetDefaultCharFormat(format);
        if (PlainText() || Length() == 0) {
            // The default is all there is of a plain text, and what an empty one is typed in.
            ApplyCharFormatTo(0, Length(), Record);
            // The last paragraph's mark takes the format too.
            TRichParagraphFormat last = FDocument.ParagraphFormat(FDocument.ParagraphCount() - 1);
            ApplyCharFormat(last.Mark, Record);
            FDocument.SetParagraphFormat(FDocument.ParagraphCount() - 1, last);
        }
        return true;
    }
    // SCF_ALL formats the whole text. Otherwise the selection is formatted, or with SCF_WORD and
    // an empty selection, the word at the caret.
    int32_t from = 0, to = Length();
    if (!(Scope & SCF_ALL)) {
        const TCharRange selection = Selection();
        from = selection.cpMin;
        to = selection.cpMax;
        if (from == to && (Scope & SCF_WORD))
            WordAt(FCaret, from, to);
    }
    if (from == to) {
        // Nothing selected: the format waits for the text typed here.
        QTextCharFormat format = MakeCharFormat(SelectionCharFormat());
        ApplyCharFormat(format, Record);
        FPendingFormat = CharFormatOf(format);
        FHasPending = true;
        FPendingAt = from;
        // What is typed in the new format is a step of its own.
        FUndo.StopGroupTyping();
        return true;
    }
    // Allowed is asked only here, because default and pending formats change no text.
    if (!Allowed(from, to, Request))
        return false;
    RecordFormatChange(from, to, [&] { ApplyCharFormatTo(from, to, Record); });
    return true;
}

TParaFormat2 TRichEditText::SelectionParaFormat() const
{
    const TCharRange selection = Selection();
    const int32_t first = FDocument.ParagraphAt(selection.cpMin);
    int32_t last = FDocument.ParagraphAt(selection.cpMax);
    // A selection that ends exactly at a paragraph's start leaves that paragraph out: selecting
    // paragraph 0 up to and including its mark ends at the start of paragraph 1 and covers
    // paragraph 0 alone.
    if (last > first && FDocument.ParagraphStart(last) == selection.cpMax)
        --last;
    TParaFormat2 result = ParaFormatOf(FDocument.ParagraphFormat(first).Block);
    // The mask starts from the members the first paragraph defines, and each further paragraph can
    // only clear bits from it.
    uint32_t same = result.dwMask;
    for (int32_t i = first + 1; i <= last; ++i)
        same &= SameParaMembers(result, ParaFormatOf(FDocument.ParagraphFormat(i).Block));
    result.dwMask = same;
    return result;
}

bool TRichEditText::SetParaFormat(const TParaFormat2& Record, const TRichEditRequest& Request)
{
    int32_t first = 0, last = FDocument.ParagraphCount() - 1;
    // Plain text formats all of its paragraphs, whatever is selected.
    if (!PlainText()) {
        const TCharRange selection = Selection();
        first = FDocument.ParagraphAt(selection.cpMin);
        last = FDocument.ParagraphAt(selection.cpMax);
        if (last > first && FDocument.ParagraphStart(last) == selection.cpMax)
            --last;
    }
    const int32_t from = FDocument.ParagraphStart(first);
    const int32_t to = FDocument.ParagraphStart(last) + FDocument.ParagraphLength(last);
    // Protection and table checks cover the whole paragraphs, not only the selected part of them.
    if (!Allowed(from, to, Request))
        return false;
    RecordFormatChange(from, to, [&] {
        FDocument.ChangeParagraphs(first, last,
                                   [&](QTextBlockFormat& Format) { ApplyParaFormat(Format, Record); });
    });
    return true;
}

// ----- Streams -----

std::u16string TRichEditText::DecodePlainText(std::string_view Bytes, bool Unicode) const
{
    std::u16string text;
    if (Unicode) {
        // A trailing odd byte is dropped, and a leading byte-order mark is removed.
        text = BytesToUtf16(Bytes.substr(0, Bytes.size() & ~size_t{1}));
        if (!text.empty() && text.front() == 0xFEFF)
            text.erase(0, 1);
    } else {
        text = Cp1250ToUnicode(Bytes);
    }
    return text;
}

bool TRichEditText::StreamIn(std::string_view Bytes, uint32_t Format)
{
    // The low two bits of Format choose the kind of stream; SFF_SELECTION makes the stream replace
    // the selection instead of the whole text.
    const bool rich = (Format & 3) == SF_RTF || (Format & 3) == SF_RTFNOOBJS;
    const bool selection = (Format & SFF_SELECTION) != 0;
    TRichTextPiece piece;
    // Streamed text takes the format for inserting at the selection, or the default format when
    // the whole text is replaced.
    const QTextCharFormat insertion = selection ? TypingFormat(FDocument.InsertionFormat(Selection().cpMin))
                                                : MakeCharFormat(FDefaultFormat);
    TPictureBudget budget;
    if (rich) {
        if (!ReadRichEditRTF(Bytes, CharFormatOf(insertion), piece, &budget))
            return false;
    } else if (Format & SF_TEXT) {
        std::u16string text = DecodePlainText(Bytes, (Format & SF_UNICODE) != 0);
        int32_t marks = 0;
        std::u16string units;
        units.reserve(text.size());
        // CR LF, a lone CR and a lone LF each become one paragraph mark: "a\r\nb\nc" gives three
        // paragraphs.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                units += ParagraphSeparator;
                ++marks;
            } else if (text[i] != 0) {
                // A zero is no character of a text.
                units += text[i];
            }
        }
        piece.Runs.emplace_back(ToQString(units), insertion);
        const TRichParagraphFormat paragraph =
            selection ? FDocument.ParagraphFormat(FDocument.ParagraphAt(Selection().cpMin))
                      : InitialParagraph();
        // There is one paragraph per mark plus the one that ends the text. Each gets the paragraph
        // format of the insertion point (or the initial one), with a mark in the insertion format.
        piece.Paragraphs.assign(static_cast<size_t>(marks) + 1, paragraph);
        for (TRichParagraphFormat& p : piece.Paragraphs)
            p.Mark = insertion;
    } else {
        return false;
    }
    Flatten(piece);
    const int32_t kept = selection ? Length() - (Selection().cpMax - Selection().cpMin) : 0;
    // A stream over the limit is refused whole, with no cutting and no OnMaxText, unlike typed
    // text.
    if (static_cast<int64_t>(kept) + piece.Length() > FTextLimit)
        return false;
    ReadPiece(piece, selection);
    // Records what the picture budget turned away while reading RTF.
    FKeptPictures = budget.Refused();
    return true;
}

void TRichEditText::Flatten(TRichTextPiece& Piece) const
{
    if (!PlainText())
        return;
    // A plain text keeps one format, whatever the stream says; a table's cells become paragraphs of
    // their text, and pictures are left out.
    const QTextCharFormat plain = MakeCharFormat(FDefaultFormat);
    // The whole piece collapses into one run whose paragraph count matches its separators, with
    // every paragraph in the initial format.
    const std::u16string text = PlainPieceText(Piece);
    Piece = TRichTextPiece();
    Piece.Runs.emplace_back(ToQString(text), plain);
    Piece.Paragraphs.assign(static_cast<size_t>(std::count(text.begin(), text.end(), ParagraphSeparator)) + 1,
                            InitialParagraph());
}

void TRichEditText::ReadPiece(const TRichTextPiece& Piece, bool Selection)
{
    // While FStreaming is set, Changed detects links but fires no OnChange.
    FStreaming = true;
    FHasPending = false;
    FUndo.Clear();
    // Either way the undo history is cleared. A whole-text read leaves the text unmodified with
    // the caret at 0, while a read into the selection marks it modified.
    if (!Selection) {
        NotifyDeletedObjects(0, Length());
        FDocument.Clear(InitialParagraph());
        {
            TRichEditDocument::TBatch batch(FDocument, true);
            FDocument.Restore(0, Piece);
        }
        FModified = false;
        Select(0, 0);
        Changed(0, Length());
    } else {
        PutPiece(Piece, false);
    }
    FStreaming = false;
}

void TRichEditText::PutPiece(TRichTextPiece Piece, bool Undoable)
{
    const TCharRange range = Selection();
    NotifyDeletedObjects(range.cpMin, range.cpMax);
    TRichTextPiece before;
    if (Undoable)
        before = FDocument.Capture(range.cpMin, range.cpMax);
    {
        TRichEditDocument::TBatch batch(FDocument);
        FDocument.Remove(range.cpMin, range.cpMax);
        // The target is read after Remove, so it is the paragraph the piece will land in.
        const TRichParagraphFormat target = FDocument.ParagraphFormat(FDocument.ParagraphAt(range.cpMin));
        if (Piece.Paragraphs.size() == 1)
            Piece.Paragraphs.front().Block = target.Block;
        // The piece's last paragraph merges into the paragraph at the insertion point, which keeps
        // its own format and mark.
        Piece.Paragraphs.back() = target;
        FDocument.Restore(range.cpMin, Piece);
    }
    // The caret lands after the inserted piece, and the changed range spans the whole piece.
    const int32_t end = range.cpMin + Piece.Length();
    if (Undoable)
        FUndo.Add({range.cpMin, end - range.cpMin, std::move(before), {}, false});
    FModified = true;
    FHasPending = false;
    Select(end, end);
    Changed(range.cpMin, end);
}

bool TRichEditText::InsertRTF(std::string_view Bytes, const TRichEditRequest& Request)
{
    const TCharRange selection = Selection();
    TRichTextPiece piece;
    if (!ReadRichEditRTF(Bytes, CharFormatOf(TypingFormat(FDocument.InsertionFormat(selection.cpMin))),
                         piece))
        return false;
    Flatten(piece);
    // The stream is read before Allowed is asked, so OnProtected is only consulted for RTF that
    // reads.
    if (!Allowed(selection.cpMin, selection.cpMax, Request))
        return false;
    // RTF that would pass the limit is refused whole, after OnMaxText is told.
    if (static_cast<int64_t>(Length() - (selection.cpMax - selection.cpMin)) + piece.Length() > FTextLimit) {
        if (OnMaxText)
            OnMaxText();
        return false;
    }
    PutPiece(std::move(piece), FUndoLimit > 0);
    return true;
}

std::string TRichEditText::StreamOut(uint32_t Format) const
{
    TCharRange range{0, Length()};
    if (Format & SFF_SELECTION)
        range = Selection();
    if ((Format & 3) == SF_RTF || (Format & 3) == SF_RTFNOOBJS) {
        TObjectRTFSource objects;
        // With SF_RTF each object is written as the RTF it was stored with; SF_RTFNOOBJS passes no
        // source, so objects are left out.
        if ((Format & 3) == SF_RTF)
            objects = [this](int Id) {
                const TRichEditObject* object = FObjects.Find(Id);
                return object ? object->RawRTF : std::string();
            };
        return WriteRichEditRTF(FDocument, range.cpMin, range.cpMax, objects);
    }
    const std::u16string text = PlainTextOf(FDocument.Text(range.cpMin, range.cpMax));
    // Plain text goes out as UTF-16 bytes with SF_UNICODE, and in code page 1250 otherwise.
    return (Format & SF_UNICODE) ? Utf16ToBytes(text) : UnicodeToCp1250(text);
}

// ----- Undo -----

bool TRichEditText::Undo()
{
    int32_t from = 0, to = 0;
    // FUndo gives back the range the step restored; StepTaken only runs when a step was taken.
    return FUndo.Undo(FDocument, from, to) && StepTaken(from, to);
}

bool TRichEditText::Redo()
{
    int32_t from = 0, to = 0;
    return FUndo.Redo(FDocument, from, to) && StepTaken(from, to);
}

bool TRichEditText::StepTaken(int32_t From, int32_t To)
{
    FModified = true;
    FHasPending = false;
    const int32_t oldAnchor = FAnchor, oldCaret = FCaret;
    // The restored range becomes the selection, and Select ends any run of typing.
    Select(From, To);
    Changed(From, To);
    // The formats under a selection that stayed may be others now: whoever shows them looks again.
    if (FAnchor == oldAnchor && FCaret == oldCaret && OnSelectionChange)
        OnSelectionChange();
    return true;
}

int32_t TRichEditText::SetUndoLimit(int32_t Limit)
{
    // A negative limit becomes 0. In single-level mode the history holds at most one step, but the
    // limit asked for is kept and returned.
    FUndoLimit = std::max(Limit, 0);
    FUndo.SetLimit((FTextMode & TM_SINGLELEVELUNDO) ? std::min(FUndoLimit, 1) : FUndoLimit);
    return FUndoLimit;
}

// ----- Settings -----

void TRichEditText::SetTextLimit(int32_t Limit)
{
    // A limit of 0 or less brings back the default limit.
    FTextLimit = Limit > 0 ? Limit : DefaultTextLimit;
}

bool TRichEditText::SetTextMode(uint32_t Mode)
{
    // The mode changes only on an empty text, and never to both members of a pair.
    if (Length() > 0)
        return false;
    if ((Mode & TM_PLAINTEXT) && (Mode & TM_RICHTEXT))
        return false;
    if ((Mode & TM_SINGLELEVELUNDO) && (Mode & TM_MULTILEVELUNDO))
        return false;
    // Each pair is replaced only when Mode names one of its members. Mode TM_PLAINTEXT over rich,
    // multi-level undo gives plain, multi-level undo.
    uint32_t mode = FTextMode;
    if (Mode & (TM_PLAINTEXT | TM_RICHTEXT))
        mode = (mode & ~(TM_PLAINTEXT | TM_RICHTEXT)) | (Mode & (TM_PLAINTEXT | TM_RICHTEXT));
    if (Mode & (TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO))
        mode = (mode & ~(TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO)) |
               (Mode & (TM_SINGLELEVELUNDO | TM_MULTILEVELUNDO));
    if (Mode & (TM_SINGLECODEPAGE | TM_MULTICODEPAGE))
        mode = (mode & ~(TM_SINGLECODEPAGE | TM_MULTICODEPAGE)) |
               (Mode & (TM_SINGLECODEPAGE | TM_MULTICODEPAGE));
    FTextMode = mode;
    FHasPending = false;
    FDocument.Clear(InitialParagraph());
    // Reapplying the undo limit lets a change between single- and multi-level undo take effect on
    // the history.
    SetUndoLimit(FUndoLimit);
    return true;
}

void TRichEditText::SetAutoURLDetect(bool Value)
{
    if (FAutoURLDetect == Value)
        return;
    FAutoURLDetect = Value;
    // Turning detection on marks links over the whole text. Turning it off clears only the Link
    // property, so LinkTarget stays.
    if (Value)
        DetectLinks(0, Length());
    else
        FDocument.ChangeCharFormats(
            0, Length(), [](QTextCharFormat& Format) { Format.clearProperty(RichEditProperty::Link); });
}

void TRichEditText::DetectLinks(int32_t From, int32_t To)
{
    if (!FAutoURLDetect)
        return;
    // Detection covers the whole paragraphs that From and To fall in.
    const int32_t first = FDocument.ParagraphAt(From);
    const int32_t last = FDocument.ParagraphAt(To);
    const int32_t rangeStart = FDocument.ParagraphStart(first);
    const int32_t rangeEnd = FDocument.ParagraphStart(last) + FDocument.ParagraphLength(last);
    // The range's text is taken once and its runs are passed once, not per paragraph: a whole new
    // text has thousands of paragraphs.
    const std::u16string rangeText = FDocument.Text(rangeStart, rangeEnd);
    std::vector<std::pair<int32_t, int32_t>> markedRuns;
    FDocument.ForEachRun(
        rangeStart, rangeEnd, [&](int32_t Position, const QString& Run, const QTextCharFormat& Format) {
            if (Format.boolProperty(RichEditProperty::Link))
                markedRuns.emplace_back(Position, Position + static_cast<int32_t>(Run.size()));
        });
    size_t nextMarked = 0;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t start = FDocument.ParagraphStart(i);
        const int32_t end = start + FDocument.ParagraphLength(i);
        const std::u16string_view text = std::u16string_view(rangeText).substr(
            static_cast<size_t>(start - rangeStart), static_cast<size_t>(end - start));
        const auto links = FindLinks(text);
        // Paragraphs come in order, so the index into the marked runs only moves forward.
        while (nextMarked < markedRuns.size() && markedRuns[nextMarked].second <= start)
            ++nextMarked;
        const bool marked = nextMarked < markedRuns.size() && markedRuns[nextMarked].first < end;
        // A paragraph with no link found and no Link run is left untouched.
        if (links.empty() && !marked)
            continue;
        std::vector<bool> wanted(text.size(), false);
        for (const auto& [linkStart, linkEnd] : links)
            std::fill(wanted.begin() + linkStart, wanted.begin() + linkEnd, true);
        size_t span = 0;
        while (span < wanted.size()) {
            size_t spanEnd = span;
            while (spanEnd < wanted.size() && wanted[spanEnd] == wanted[span])
                ++spanEnd;
            const bool link = wanted[span];
            FDocument.ChangeCharFormats(start + static_cast<int32_t>(span),
                                        start + static_cast<int32_t>(spanEnd),
                                        [link](QTextCharFormat& Format) {
                                            if (link)
                                                Format.setProperty(RichEditProperty::Link, true);
                                            else
                                                Format.clearProperty(RichEditProperty::Link);
                                        });
            span = spanEnd;
        }
    }
}

// ----- Objects -----

std::vector<std::pair<int32_t, int>> TRichEditText::ObjectPositions() const
{
    return ObjectsIn(0, Length());
}

std::vector<std::pair<int32_t, int>> TRichEditText::ObjectsIn(int32_t From, int32_t To) const
{
    std::vector<std::pair<int32_t, int>> positions;
    FDocument.ForEachRun(From, To, [&](int32_t Position, const QString& Text, const QTextCharFormat& Format) {
        // Each character of an object run is one object, and every one of them carries the run's
        // id.
        if (IsObjectFormat(Format))
            for (int32_t i = 0; i < static_cast<int32_t>(Text.size()); ++i)
                positions.emplace_back(Position + i, ObjectIdOf(Format));
    });
    return positions;
}

int32_t TRichEditText::ObjectCount() const
{
    return static_cast<int32_t>(ObjectPositions().size());
}

bool TRichEditText::InsertObject(std::shared_ptr<TRichEditObject> Object, const TRichEditRequest& Request)
{
    const TCharRange selection = Selection();
    if (!Allowed(selection.cpMin, selection.cpMax, Request))
        return false;
    // Image and size are read before ownership of the object moves into FObjects.
    const QImage image = Object->DisplayImage();
    const QSize size = Object->Size;
    const int id = FObjects.Add(std::move(Object));
    // The image is stored as a document resource under the object's name, for the object character
    // to show.
    FDocument.Document().addResource(QTextDocument::ImageResource, QUrl(ObjectResourceName(id)), image);
    const QTextCharFormat format =
        ObjectFormat(TypingFormat(FDocument.InsertionFormat(selection.cpMin)), id, size);
    // The object is one object character, inserted in the typing format at the selection start and
    // undoable when the undo limit allows it.
    Replace(selection.cpMin, selection.cpMax, std::u16string(1, ObjectCharacter), format, FUndoLimit > 0,
            false);
    return true;
}
