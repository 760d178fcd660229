/*
 * Backs a multi-line edit control with a QPlainTextEdit and shows its text with CR LF line breaks.
 * Before the widget exists, the text lives in FText, and TMemoStrings edits a split copy of it
 * through StoredLines and SetStoredLines. Once the widget exists, every read and write goes to the
 * document's blocks instead. Positions, lengths and line indices are converted between the
 * widget's single line breaks and the control's two-character CR LF breaks. The option setters all
 * end in ApplyOptions, which also applies the length limit again.
 */
#include "platform/ui/Memo.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

// ----- TMemoStrings -----

namespace {

// The memo's widget, with its text area's margins settable from outside.
class TMemoWidget : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

// The lines of a text as the edit window counts them: every line break starts a line, so a text
// ending in a line break has an empty last line (which Count leaves out).
std::vector<std::string> SplitBlocks(const std::string& Text)
{
    // Starts with one empty line, so an empty text gives one block and a count of zero. A lone CR,
    // a lone LF and a CR LF pair each break once: "a\r\nb\r\n" gives {"a","b",""}.
    std::vector<std::string> blocks(1);
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            blocks.emplace_back();
        } else {
            blocks.back() += c;
        }
    }
    return blocks;
}

std::string JoinBlocks(const std::vector<std::string>& Blocks)
{
    // Reverses SplitBlocks for CR LF text: {"a","b",""} gives "a\r\nb\r\n". Lone CRs or LFs in the
    // split text come back as CR LF.
    std::string text;
    for (size_t i = 0; i < Blocks.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += Blocks[i];
    }
    return text;
}

int32_t LineCount(const std::vector<std::string>& Blocks)
{
    const auto count = static_cast<int32_t>(Blocks.size());
    // SplitBlocks never returns an empty vector, so back() always has an element.
    return Blocks.back().empty() ? count - 1 : count;
}

// Plain text with CR LF line breaks, and back to the widget's single line breaks.
std::string ToCrLf(const QString& Text)
{
    std::string bytes = FromQString(Text);
    std::string result;
    // The reserve allows room for one added CR per 16 bytes.
    result.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

QString FromCrLf(const std::string& Text)
{
    std::string plain;
    plain.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        // A lone CR and a CR LF pair each become one LF, and a lone LF is kept: "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (Text[i] == '\r') {
            plain += '\n';
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            plain += Text[i];
        }
    }
    return ToQString(plain);
}

QPlainTextEdit* MemoWidget(const TCustomMemo* Memo)
{
    // Null before the widget is made; every caller then falls back to the stored text.
    return dynamic_cast<QPlainTextEdit*>(Memo->Widget());
}

int32_t DocumentLineCount(const QTextDocument* Document)
{
    const int32_t blocks = Document->blockCount();
    // A document always has at least one block, so an empty document counts zero lines, matching
    // LineCount.
    return Document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

} // namespace

std::string TMemoStrings::Get(int32_t Index) const
{
    // The count leaves out the empty line after a trailing break, so that line can't be read or
    // replaced.
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (QPlainTextEdit* memo = MemoWidget(FMemo))
        return FromQString(memo->document()->findBlockByNumber(Index).text());
    // The stored text is split again on every call.
    return FMemo->StoredLines()[static_cast<size_t>(Index)];
}

int32_t TMemoStrings::GetCount() const
{
    if (QPlainTextEdit* memo = MemoWidget(FMemo))
        return DocumentLineCount(memo->document());
    return LineCount(FMemo->StoredLines());
}

void TMemoStrings::Put(int32_t Index, const std::string& S)
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        // Selecting from the block's start to its end replaces only the line's text and keeps its
        // break.
        QTextCursor cursor(memo->document()->findBlockByNumber(Index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(ToQString(S));
        return;
    }
    // Edits a copy of the lines; SetStoredLines joins it back into FText and sends CM_TEXTCHANGED.
    std::vector<std::string> blocks = FMemo->StoredLines();
    blocks[static_cast<size_t>(Index)] = S;
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Insert(int32_t Index, const std::string& S)
{
    if (Index < 0 || Index > GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    // A line goes before the line at Index, or after the last line when Index is the count.
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        QTextDocument* document = memo->document();
        // Index equals blockCount only when the last block has text. With text "a\n" (2 blocks,
        // count 1), inserting at 1 goes before the empty block and gives "a\nS\n".
        if (Index < document->blockCount()) {
            QTextCursor cursor(document->findBlockByNumber(Index));
            cursor.insertText(ToQString(S));
            cursor.insertBlock();
        } else {
            // After a last line with text, a break is added first: "a" with S inserted at 1 gives
            // "a\nS".
            QTextCursor cursor(document->lastBlock());
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertBlock();
            cursor.insertText(ToQString(S));
        }
        return;
    }
    std::vector<std::string> blocks = FMemo->StoredLines();
    // Uses the same rule on the stored lines: {"a",""} with S inserted at 1 gives {"a","S",""}.
    if (Index < static_cast<int32_t>(blocks.size()))
        blocks.insert(blocks.begin() + Index, S);
    else
        blocks.push_back(S);
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Delete(int32_t Index)
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    if (QPlainTextEdit* memo = MemoWidget(FMemo)) {
        QTextDocument* document = memo->document();
        QTextCursor cursor(document->findBlockByNumber(Index));
        const QTextBlock next = cursor.block().next();
        if (next.isValid())
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    std::vector<std::string> blocks = FMemo->StoredLines();
    // The last block is emptied rather than erased, so "a\r\nb" becomes "a\r\n", as in the widget
    // path.
    if (Index + 1 < static_cast<int32_t>(blocks.size()))
        blocks.erase(blocks.begin() + Index);
    else
        blocks[static_cast<size_t>(Index)].clear();
    FMemo->SetStoredLines(blocks);
}

void TMemoStrings::Clear()
{
    FMemo->SetText("");
}

void TMemoStrings::SetText(std::string_view Value)
{
    FMemo->SetText(std::string(Value));
}

void TMemoStrings::SetUpdateState(bool Updating)
{
    // Repainting stays off while Updating is true and is turned back on when it ends.
    if (QWidget* widget = FMemo->Widget())
        widget->setUpdatesEnabled(!Updating);
}

// ----- TCustomMemo -----

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
    // Default size; the height is not fixed, unlike a single-line edit.
    FWidth = 185;
    FHeight = 89;
    FControlStyle -= csFixedHeight;
}

TCustomMemo::~TCustomMemo() = default;

std::vector<std::string> TCustomMemo::StoredLines() const
{
    return SplitBlocks(FText);
}

void TCustomMemo::SetStoredLines(const std::vector<std::string>& Lines)
{
    FText = JoinBlocks(Lines);
    Perform(CM_TEXTCHANGED);
}

QWidget* TCustomMemo::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget)
{
    auto* memo = new TMemoWidget(ParentWidget);
    // Gives the text a one-pixel margin inside the document.
    memo->document()->setDocumentMargin(1);
    return memo;
}

void TCustomMemo::CreateWindowHandleDone()
{
    TCustomEdit::CreateWindowHandleDone();
    auto* memo = static_cast<QPlainTextEdit*>(Widget());
    // Links mouse events on the viewport, where clicks on the text actually arrive, to the
    // control.
    new TInnerMouseLink(this, memo->viewport());
    // Changes made while a widget update is in progress send nothing. Otherwise the length limit
    // is cut first, so EN_CHANGE reports the text as it was kept.
    Connect(this, memo, &QPlainTextEdit::textChanged, [this] {
        if (InWidgetUpdate())
            return;
        EnforceMaxLength();
        SendCommand(this, EN_CHANGE);
    });
}

std::string TCustomMemo::WidgetText() const
{
    if (QPlainTextEdit* memo = MemoWidget(this))
        return ToCrLf(memo->toPlainText());
    return FText;
}

void TCustomMemo::SetWidgetText(const std::string& Value)
{
    if (QPlainTextEdit* memo = MemoWidget(this))
        memo->setPlainText(FromCrLf(Value));
    else
        FText = Value;
}

namespace {

// Positions in the widget count a line break once; the control counts CR LF.
int32_t ToCrLfPosition(const QString& Plain, int32_t Position)
{
    // Adds one for each LF before Position, and only LFs inside the text count: position 2 in
    // "a\nb" (before "b") becomes 3.
    const int32_t limit = std::min<int32_t>(Position, static_cast<int32_t>(Plain.size()));
    int32_t breaks = 0;
    for (int32_t i = 0; i < limit; ++i)
        if (Plain[i] == QLatin1Char('\n'))
            ++breaks;
    return Position + breaks;
}

// Each LF counts as 2. A position between CR and LF, such as 2 in "a\r\nb", maps to 1, the start
// of the break; positions past the end map to the text's length.
int32_t FromCrLfPosition(const QString& Plain, int32_t Position)
{
    int32_t counted = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Plain.size()); ++i) {
        const int32_t width = Plain[i] == QLatin1Char('\n') ? 2 : 1;
        if (counted + width > Position)
            return i;
        counted += width;
    }
    return static_cast<int32_t>(Plain.size());
}

} // namespace

void TCustomMemo::GetSelection(int32_t& Start, int32_t& End) const
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo) {
        // Without a widget, the caret is taken to be at the end of the stored text, with nothing
        // selected.
        Start = End = static_cast<int32_t>(FText.size());
        return;
    }
    const QString plain = memo->toPlainText();
    const QTextCursor cursor = memo->textCursor();
    Start = ToCrLfPosition(plain, cursor.selectionStart());
    End = ToCrLfPosition(plain, cursor.selectionEnd());
}

void TCustomMemo::SetSelection(int32_t Start, int32_t End)
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo)
        return;
    const QString plain = memo->toPlainText();
    QTextCursor cursor = memo->textCursor();
    // A negative Start only drops the selection, and the caret stays where it is.
    if (Start < 0) {
        cursor.clearSelection();
        memo->setTextCursor(cursor);
        return;
    }
    const int32_t start = FromCrLfPosition(plain, Start);
    const int32_t end = End < 0 ? static_cast<int32_t>(plain.size()) : FromCrLfPosition(plain, End);
    cursor.setPosition(start);
    // An End before Start is raised to Start, which gives an empty selection at Start; a negative
    // End selects to the end of the text.
    cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void TCustomMemo::ReplaceSelection(const std::string& Value, bool CanUndo)
{
    // Inserting through a copy of the widget's cursor still replaces the widget's selected text.
    // Without a widget, the value is added to the end of the stored text.
    if (QPlainTextEdit* memo = MemoWidget(this))
        memo->textCursor().insertText(FromCrLf(Value));
    else
        FText += Value;
}

void TCustomMemo::ApplyOptions()
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo)
        return;
    memo->setReadOnly(ReadOnly());
    memo->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Unless WantTabs is set, Tab moves focus instead of typing a tab.
    memo->setTabChangesFocus(!FWantTabs);
    // A horizontal scroll bar means the lines do not wrap, whatever WordWrap says.
    const bool wrap = FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth;
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(FAlignment == taCenter         ? Qt::AlignHCenter
                        : FAlignment == taRightJustify ? Qt::AlignRight
                                                       : Qt::AlignLeft);
    memo->document()->setDefaultTextOption(option);
    EnforceMaxLength();
}

void TCustomMemo::ApplyMargins()
{
    if (auto* memo = dynamic_cast<TMemoWidget*>(Widget()))
        memo->setViewportMargins(std::max(0, FMargins.Left), std::max(0, FMargins.Top),
                                 std::max(0, FMargins.Right), std::max(0, FMargins.Bottom));
}

void TCustomMemo::EnforceMaxLength()
{
    QPlainTextEdit* memo = MemoWidget(this);
    if (!memo || MaxLength() <= 0)
        return;
    const QString plain = memo->toPlainText();
    // Length is counted in CR LF terms: "ab\ncd" is 6, which is over a MaxLength of 5.
    if (ToCrLfPosition(plain, static_cast<int32_t>(plain.size())) <= MaxLength())
        return;
    // What went beyond the limit is taken back, as the edit window would not have taken it.
    const int32_t keep = FromCrLfPosition(plain, MaxLength());
    // The counter is raised around the cut, so this change made by the control itself is marked as
    // a widget update.
    ++FWidgetUpdate;
    QTextCursor cursor(memo->document());
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    --FWidgetUpdate;
    MessageBeep(0);
}

void TCustomMemo::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    ApplyOptions();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    ApplyOptions();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    ApplyOptions();
}

void TCustomMemo::SetWantTabs(bool Value)
{
    FWantTabs = Value;
    ApplyOptions();
}

TPoint TCustomMemo::CaretPos()
{
    if (QPlainTextEdit* memo = MemoWidget(this)) {
        const QTextCursor cursor = memo->textCursor();
        // X is the column in the caret's line and Y is the line's number, both counted by the
        // widget.
        return {cursor.positionInBlock(), cursor.blockNumber()};
    }
    return {0, 0};
}

void TCustomMemo::DefaultHandler(TMessage& Message)
{
    QPlainTextEdit* memo = MemoWidget(this);
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Tells the dialog which keys the memo takes; Enter and Tab are added only when
        // WantReturns or WantTabs is set.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        if (FWantReturns)
            Message.Result |= DLGC_WANTALLKEYS;
        if (FWantTabs)
            Message.Result |= DLGC_WANTTAB;
        return;
    case WM_KEYDOWN:
        // Without WantReturns, Enter belongs to the dialog and types no line break.
        if (!FWantReturns && Message.WParam == VK_RETURN)
            return;
        break;
    case WM_CHAR:
        if (!FWantReturns && Message.WParam == '\r')
            return;
        break;
    case EM_GETLINECOUNT:
        // Counts every block, including an empty one after a trailing break, which Lines leaves
        // out.
        Message.Result = memo ? memo->document()->blockCount() : static_cast<LRESULT>(StoredLines().size());
        return;
    case EM_LINEINDEX: {
        const auto lines = SplitBlocks(WidgetText());
        int32_t line = static_cast<int32_t>(static_cast<intptr_t>(Message.WParam));
        if (line < 0)
            line = CaretPos().Y;
        if (line >= static_cast<int32_t>(lines.size())) {
            Message.Result = -1;
            return;
        }
        LRESULT position = 0;
        for (int32_t i = 0; i < line; ++i)
            position += static_cast<LRESULT>(lines[static_cast<size_t>(i)].size()) + 2;
        Message.Result = position;
        return;
    }
    case EM_LINEFROMCHAR: {
        const std::string text = WidgetText();
        const auto position = static_cast<size_t>(std::clamp<intptr_t>(
            static_cast<intptr_t>(Message.WParam), 0, static_cast<intptr_t>(text.size())));
        Message.Result = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n');
        return;
    }
    default:
        break;
    }
    // Messages not handled above, and Enter when it is allowed, go to the single-line edit's
    // handling.
    TCustomEdit::DefaultHandler(Message);
}

void TCustomMemo::DeclareProperties(TProperties<TCustomMemo>& P)
{
    P.Enumeration("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Strings("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    P.Enumeration("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ScrollStyleNames)
        .Default(ssNone);
    P.Boolean("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    P.Boolean("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    P.Boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
}
