/*
 * TRichEditStrings shows the paragraphs of a rich edit window as a TStrings list. It maps each
 * list operation to line-index messages and to a selection replace. Loading and saving go through
 * EM_STREAMIN and EM_STREAMOUT: TStreamReader feeds the window from a TStream and turns line ends
 * into CR LF for plain text, while WriteCallback passes the window's output straight to the
 * stream. IsRich and StreamFlags turn the stored format and modes into stream flags.
 * LoadFromStream retries once in the other format, and the file routines let the file extension
 * choose the format for a single call.
 */
#include "controls/RichEditStrings.h"

#include <algorithm>
#include <cctype>

#include "controls/RichEdit.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/Stream.h"
#include "platform/richedit/RichEditRTFReader.h"

namespace {

// Reads the stream for the window; text has its line ends made CR LF, RTF passes unchanged (it
// ignores line ends, and a \bin payload must keep its bytes).
class TStreamReader {
public:
    TStreamReader(TStream& Stream, bool Text) : FStream(Stream), FText(Text) {}

    // The cookie is the reader's address. Any exception becomes return value 1 with nothing
    // transferred, and that non-zero value reaches edit.dwError, which LoadAs reports as a failed
    // load.
    static uint32_t Callback(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
    {
        try {
            *Transferred = reinterpret_cast<TStreamReader*>(Cookie)->Read(Buffer, Count);
            return 0;
        } catch (...) {
            *Transferred = 0;
            return 1;
        }
    }

private:
    // For example, a chunk that is a single CR is held back and gives 0 bytes. Because the stream
    // has not ended, the loop reads the next chunk instead of ending the load early.
    int32_t Read(uint8_t* Buffer, int32_t Count)
    {
        // Nothing given back means the end: a chunk that is all held back reads on.
        for (;;) {
            const int32_t given = ReadChunk(Buffer, Count);
            if (given > 0 || FEnded)
                return given;
        }
    }

    // With Count 4096, at most 2048 bytes are read, and even if every one is an LF the output
    // stays at 4096 bytes. A Count of 0 or 1 still reads one byte.
    int32_t ReadChunk(uint8_t* Buffer, int32_t Count)
    {
        // At most half of the buffer, so that every line end can grow to two bytes.
        const int32_t want = std::max(Count / 2, 1);
        std::string chunk(static_cast<size_t>(want), '\0');
        const int32_t got = FStream.Read(chunk.data(), want);
        chunk.resize(static_cast<size_t>(std::max(got, 0)));
        // A read of zero or fewer bytes marks the end, and that final call flushes any CR still
        // held back.
        FEnded = got <= 0;
        // RTF bytes are copied unchanged, so the only growth limit is the text conversion below.
        if (!FText) {
            std::copy(chunk.begin(), chunk.end(), Buffer);
            return static_cast<int32_t>(chunk.size());
        }
        std::string out;
        // At the end of the stream, a CR kept from the previous chunk becomes its line break now.
        if (got <= 0 && FPendingCR)
            out = "\r\n";
        for (size_t i = 0; i < chunk.size(); ++i) {
            const char ch = chunk[i];
            if (FPendingCR) {
                // The CR that ended the last chunk: its line break stays whether or not LF follows.
                out += "\r\n";
                FPendingCR = false;
                if (ch == '\n')
                    continue;
            }
            // A CR at the chunk's last byte is held back, because an LF may start the next chunk.
            // For example, "a\r" followed by "\nb" gives "a" and then "\r\nb". Inside a chunk, CR
            // LF and a lone CR both become CR LF.
            if (ch == '\r') {
                if (i + 1 == chunk.size())
                    FPendingCR = true;
                else {
                    out += "\r\n";
                    if (chunk[i + 1] == '\n')
                        ++i;
                }
            } else if (ch == '\n') {
                out += "\r\n";
            } else {
                out += ch;
            }
        }
        // The end flush has already written the held-back CR, so the flag is cleared here to keep
        // it from being written twice.
        if (got <= 0)
            FPendingCR = false;
        std::copy(out.begin(), out.end(), Buffer);
        return static_cast<int32_t>(out.size());
    }

    TStream& FStream;
    bool FText;
    bool FPendingCR = false;
    bool FEnded = false;
};

// The cookie is the TStream itself. An exception becomes error 1, which makes SaveAs raise.
uint32_t WriteCallback(uintptr_t Cookie, uint8_t* Buffer, int32_t Count, int32_t* Transferred)
{
    try {
        *Transferred = reinterpret_cast<TStream*>(Cookie)->Write(Buffer, Count);
        return 0;
    } catch (...) {
        *Transferred = 0;
        return 1;
    }
}

// The first bytes of the stream, its position kept.
std::string Peek(TStream& Stream, int32_t Count)
{
    // Returns fewer than Count bytes when the stream is shorter, and puts the position back where
    // it was before the read.
    const int64_t position = Stream.Position();
    std::string bytes(static_cast<size_t>(Count), '\0');
    const int32_t got = Stream.Read(bytes.data(), Count);
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    Stream.SetPosition(position);
    return bytes;
}

} // namespace

// EM_LINEINDEX gives the first character offset of a line, or a negative value past the last line.
// EM_LINELENGTH takes that offset and measures the line without its paragraph mark.
std::string TRichEditStrings::Get(int32_t Index) const
{
    FRichEdit->HandleNeeded();
    const auto start = static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    if (Index < 0 || start < 0)
        Error(::ResourceStrings::SListIndexError, Index);
    const auto length = static_cast<int32_t>(FRichEdit->Perform(EM_LINELENGTH, static_cast<WPARAM>(start)));
    return FRichEdit->GetTextRange(start, start + length);
}

// A text that ends in a paragraph mark has an empty line after it, and that line is not counted.
// For example, "a\rb\r" gives the window 3 lines, and this returns 2. An empty control gives 0.
int32_t TRichEditStrings::GetCount() const
{
    FRichEdit->HandleNeeded();
    auto count = static_cast<int32_t>(FRichEdit->Perform(EM_GETLINECOUNT));
    if (count > 0) {
        const auto last =
            static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(count - 1)));
        if (FRichEdit->Perform(EM_LINELENGTH, static_cast<WPARAM>(last)) == 0)
            --count;
    }
    return count;
}

// The whole range is selected with EM_EXSETSEL first, because ReplaceSelectionQuietly acts on the
// current selection.
void TRichEditStrings::Replace(int32_t Start, int32_t End, const std::string& Text) const
{
    TCharRange range{Start, End};
    FRichEdit->Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    FRichEdit->ReplaceSelectionQuietly(Text);
}

// Index is checked just as in Get, and then the line's text without its mark is replaced.
void TRichEditStrings::Put(int32_t Index, const std::string& S)
{
    FRichEdit->HandleNeeded();
    const auto start = static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    if (Index < 0 || start < 0)
        Error(::ResourceStrings::SListIndexError, Index);
    const auto length = static_cast<int32_t>(FRichEdit->Perform(EM_LINELENGTH, static_cast<WPARAM>(start)));
    Replace(start, start + length, S);
}

// A negative Index does nothing. For an existing line, S and a paragraph mark go in front of the
// line's start.
void TRichEditStrings::Insert(int32_t Index, const std::string& S)
{
    FRichEdit->HandleNeeded();
    if (Index < 0)
        return;
    const auto start = static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    // When Index is past the last line, the text is appended after the previous line with a
    // leading mark. For example, "a" and Insert(1, "b") give "a\rb".
    if (start >= 0) {
        Replace(start, start, S + "\r");
        return;
    }
    // Index 0 with no line at all, or a previous line that is empty, inserts nothing.
    if (Index == 0)
        return;
    const auto previous =
        static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(Index - 1)));
    if (previous < 0)
        return;
    const auto length =
        static_cast<int32_t>(FRichEdit->Perform(EM_LINELENGTH, static_cast<WPARAM>(previous)));
    if (length > 0)
        Replace(previous + length, previous + length, "\r" + S);
}

// Negative or past-the-end indexes are ignored without an error, unlike in Get and Put.
void TRichEditStrings::Delete(int32_t Index)
{
    FRichEdit->HandleNeeded();
    const auto start = static_cast<int32_t>(FRichEdit->Perform(EM_LINEINDEX, static_cast<WPARAM>(Index)));
    if (Index < 0 || start < 0)
        return;
    const auto length = static_cast<int32_t>(FRichEdit->Perform(EM_LINELENGTH, static_cast<WPARAM>(start)));
    // The + 1 takes the paragraph mark after the line along, so the following line moves up.
    Replace(start, start + length + 1, "");
}

void TRichEditStrings::Clear()
{
    FRichEdit->Clear();
}

// ENM_CHANGE is masked off while WM_SETTEXT runs, so the window sends no change notification. The
// old mask is put back on the normal path and on the exception path.
void TRichEditStrings::SetText(std::string_view Value)
{
    FRichEdit->HandleNeeded();
    const auto mask = static_cast<uint32_t>(FRichEdit->Perform(EM_GETEVENTMASK));
    FRichEdit->Perform(EM_SETEVENTMASK, 0, mask & ~ENM_CHANGE);
    try {
        // The string_view need not end in a null character, so it is copied before its c_str() is
        // passed.
        const std::string text(Value);
        FRichEdit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } catch (...) {
        FRichEdit->Perform(EM_SETEVENTMASK, 0, mask);
        throw;
    }
    FRichEdit->Perform(EM_SETEVENTMASK, 0, mask);
}

void TRichEditStrings::AddStrings(const TStrings& Strings)
{
    TSelectionChangeSuppress suppress(*FRichEdit);
    TStrings::AddStrings(Strings);
}

// Redraw is switched off and on only while the control is showing. Ending an update always
// refreshes the control and sends CM_TEXTCHANGED, so the change is announced once, when the update
// ends.
void TRichEditStrings::SetUpdateState(bool Updating)
{
    if (FRichEdit->Showing())
        FRichEdit->Perform(WM_SETREDRAW, Updating ? 0 : 1);
    if (!Updating) {
        FRichEdit->Refresh();
        FRichEdit->Perform(CM_TEXTCHANGED);
    }
}

// sfDefault follows the control's PlainText setting. sfPlainText is never rich.
bool TRichEditStrings::IsRich(TRichStreamFormat Format) const
{
    return Format == sfRichText || (Format == sfDefault && !FRichEdit->PlainText());
}

// Plain RTF applies only to RTF and Unicode only to text, while selection applies to both. For
// example, rich with {smPlainRtf, smUnicode} gives SF_RTF | SFF_PLAINRTF.
uint32_t TRichEditStrings::StreamFlags(bool Rich) const
{
    uint32_t flags = Rich ? SF_RTF : SF_TEXT;
    if (Rich && FMode.Contains(smPlainRtf))
        flags |= SFF_PLAINRTF;
    if (!Rich && FMode.Contains(smUnicode))
        flags |= SF_UNICODE;
    if (FMode.Contains(smSelection))
        flags |= SFF_SELECTION;
    return flags;
}

// Text is converted by the reader, and RTF passes through unchanged. The window calls back until
// the reader gives 0 bytes or an error, and any non-zero dwError counts as a failure.
bool TRichEditStrings::LoadAs(TStream& Stream, bool Rich)
{
    TStreamReader reader(Stream, !Rich);
    TEditStream edit;
    edit.dwCookie = reinterpret_cast<uintptr_t>(&reader);
    edit.pfnCallback = &TStreamReader::Callback;
    FRichEdit->HandleNeeded();
    FRichEdit->Perform(EM_STREAMIN, StreamFlags(Rich), reinterpret_cast<LPARAM>(&edit));
    return edit.dwError == 0;
}

// For example, with sfDefault on a rich control and a stream of plain "hello", the RTF read fails.
// The position is then reset and the bytes are read as text.
void TRichEditStrings::LoadFromStream(TStream& Stream)
{
    const int64_t start = Stream.Position();
    const bool rich = IsRich(FFormat);
    // A failed read may already have consumed bytes, so the stream is rewound to where the load
    // began before the bytes are inspected or retried.
    if (!LoadAs(Stream, rich)) {
        Stream.SetPosition(start);
        // RTF that could not be read stays unread: it must never become the text itself.
        const bool rtf = LooksLikeRTF(Peek(Stream, 64));
        // The first 64 bytes decide whether the stream is RTF. A failed rich read of RTF raises
        // without a text retry. A failed text read of RTF still retries as rich.
        if (rich && rtf)
            throw EOutOfResources(ResourceStrings::SRichEditLoadFail);
        if (!LoadAs(Stream, !rich))
            throw EOutOfResources(ResourceStrings::SRichEditLoadFail);
    }
    // On success the caret goes to the start, with an empty selection at 0.
    TCharRange start0{0, 0};
    FRichEdit->Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start0));
}

// smNoObjects swaps SF_RTF for SF_RTFNOOBJS and keeps the other flags, such as selection and plain
// RTF.
void TRichEditStrings::SaveAs(TStream& Stream, bool Rich) const
{
    uint32_t flags = StreamFlags(Rich);
    if (Rich && FMode.Contains(smNoObjects))
        flags = (flags & ~SF_RTF) | SF_RTFNOOBJS;
    TEditStream edit;
    edit.dwCookie = reinterpret_cast<uintptr_t>(&Stream);
    edit.pfnCallback = &WriteCallback;
    FRichEdit->HandleNeeded();
    FRichEdit->Perform(EM_STREAMOUT, flags, reinterpret_cast<LPARAM>(&edit));
    if (edit.dwError != 0)
        throw EOutOfResources(ResourceStrings::SRichEditSaveFail);
}

void TRichEditStrings::SaveToStream(TStream& Stream) const
{
    SaveAs(Stream, IsRich(FFormat));
}

// A dot before the last slash or backslash belongs to a folder, so "dir.rtf/readme" gives -1. Case
// is ignored, so "A.RTF" gives 1. Any other extension, including "doc", gives -1.
int TRichEditStrings::RichByExtension(const std::string& FileName)
{
    const size_t dot = FileName.find_last_of('.');
    const size_t slash = FileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return -1;
    std::string extension = FileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    if (extension == "rtf")
        return 1;
    if (extension == "txt")
        return 0;
    return -1;
}

// FFormat is switched for this load only, and is restored both after success and when the open or
// the load raises. An unknown extension keeps the current format.
void TRichEditStrings::LoadFromFile(const std::string& FileName)
{
    const int rich = RichByExtension(FileName);
    const TRichStreamFormat saved = FFormat;
    if (rich >= 0)
        FFormat = rich ? sfRichText : sfPlainText;
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(stream);
    } catch (...) {
        FFormat = saved;
        throw;
    }
    FFormat = saved;
}

// The whole output is built in memory first. A failed stream-out therefore raises before the file
// is touched, and only then is the file written in one call.
void TRichEditStrings::SaveToFile(const std::string& FileName) const
{
    const int rich = RichByExtension(FileName);
    TMemoryStream stream;
    SaveAs(stream, rich >= 0 ? rich == 1 : IsRich(FFormat));
    if (!AtomicWriteFile(FileName, stream.Bytes()))
        throw EFCreateError(::Format(::ResourceStrings::SFCreateError, {FileName}));
}
