/*
 * Reads the blocks that clipboard formats hand the editor, never going past the block given. It
 * also turns an "HTML Format" block's SourceURL into a base folder. The address is cut at its
 * query and fragment, percent-decoded, and refused if it holds control characters. Its dot
 * segments are then resolved by a reader chosen by scheme, and the result must survive a round
 * trip through code page 1250.
 */
#include "richtext/edit/EditClipboard.h"

#include <cstdint>
#include <vector>

#include "platform/base/AnsiText.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/CodePage.h"

namespace {

// The 32-bit length that opens a "DocView Format" block.
constexpr size_t LengthFieldSize = 4;

bool StartsWithNoCase(std::string_view Text, std::string_view Prefix)
{
    // The comparison is case-insensitive, so "FILE:" and "Https:" match.
    return Text.size() >= Prefix.size() && AnsiSameText(Text.substr(0, Prefix.size()), Prefix);
}

// %XX escapes become their bytes; a malformed escape stays as written.
std::string PercentDecoded(std::string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        // An escape needs two characters after the '%': a '%' near the end, or one followed by
        // "zz", is copied as written.
        if (Text[i] == '%' && i + 2 < Text.size()) {
            const int High = HexDigitValue(Text[i + 1]);
            const int Low = HexDigitValue(Text[i + 2]);
            if (High >= 0 && Low >= 0) {
                Out += static_cast<char>(High * 16 + Low);
                i += 2;
                continue;
            }
        }
        Out += Text[i];
    }
    return Out;
}

bool HasControlCharacter(std::string_view Text)
{
    // The cast to uint8_t keeps bytes of UTF-8 sequences, all 0x80 or above, from counting as
    // control characters.
    for (const char C : Text)
        if (static_cast<uint8_t>(C) < 0x20 || C == 0x7F)
            return true;
    return false;
}

// "/a/./b/../c/" -> "/a/c/": the segments "." and ".." are resolved, ".." never climbs above the
// root. The path keeps its leading separators and the part after its last separator.
std::string WithoutDotSegments(std::string_view Path)
{
    // Leading separators are counted and copied to the result unchanged, so "//host" keeps both.
    size_t Lead = 0;
    while (Lead < Path.size() && Path[Lead] == '/')
        ++Lead;
    std::vector<std::string_view> Segments;
    size_t Start = Lead;
    // Running up to and including Path.size() makes a trailing "/" yield a final empty segment.
    // That segment keeps the trailing separator: "/a/./b/../c/" gives a, c and "", which joins to
    // "/a/c/".
    while (Start <= Path.size()) {
        size_t End = Path.find('/', Start);
        if (End == std::string_view::npos)
            End = Path.size();
        const std::string_view Segment = Path.substr(Start, End - Start);
        const bool Last = End == Path.size();
        // A ".." with nothing before it pops nothing, so it never climbs above the root.
        if (Segment == "..") {
            if (!Segments.empty())
                Segments.pop_back();
            // A final "." or ".." leaves an empty segment so the result ends in "/": "/a/.." gives
            // "/".
            if (Last)
                Segments.emplace_back();
        } else if (Segment == ".") {
            if (Last)
                Segments.emplace_back();
        } else if (!Segment.empty() || Last) {
            Segments.push_back(Segment);
        }
        Start = End + 1;
    }
    std::string Out(Path.substr(0, Lead));
    for (size_t i = 0; i < Segments.size(); ++i) {
        if (i > 0)
            Out += '/';
        Out += Segments[i];
    }
    return Out;
}

// The path up to and including its last separator; "" when it has none.
std::string FolderOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string_view WithoutQueryAndFragment(std::string_view Address)
{
    // With no '?' or '#', find gives npos and the whole address stays.
    return Address.substr(0, Address.find_first_of("?#"));
}

std::string LocalFolder(std::string_view Rest)
{
    // "file:///home/u/a.html" and "file://localhost/home/u/a.html" name "/home/u/a.html"; another
    // host keeps its network form "//host/share/...".
    std::string_view Path = Rest;
    if (Path.substr(0, 2) == "//") {
        Path.remove_prefix(2);
        if (StartsWithNoCase(Path, "localhost/"))
            Path.remove_prefix(9);
        else if (!Path.empty() && Path[0] != '/')
            return FolderOf(WithoutDotSegments("//" + std::string(Path)));
    }
    // A drive letter ("/C:/dir/a.html") is no path below the root.
    if (Path.size() >= 3 && Path[0] == '/' && Path[2] == ':')
        Path.remove_prefix(1);
    std::string Clean = WithoutDotSegments(Path);
    return FolderOf(Clean);
}

std::string WebFolder(std::string_view Scheme, std::string_view Rest)
{
    // Without an authority part there is no host, so no folder.
    if (Rest.substr(0, 2) != "//")
        return {};
    Rest.remove_prefix(2);
    const size_t PathStart = Rest.find('/');
    const std::string_view Host = Rest.substr(0, PathStart);
    if (Host.empty())
        return {};
    std::string Path =
        PathStart == std::string_view::npos ? std::string("/") : WithoutDotSegments(Rest.substr(PathStart));
    return std::string(Scheme) + "://" + std::string(Host) + FolderOf(Path);
}

} // namespace

bool DVFFromClipboardBlock(std::string_view Block, std::string_view& DVF)
{
    // DVF is emptied first, so it is empty whenever false is returned.
    DVF = {};
    if (Block.size() < LengthFieldSize)
        return false;
    const uint32_t Length = ReadLittleEndian32(Block, 0);
    // Comparing with the size less the field, instead of adding 4 to Length, cannot overflow. The
    // subtraction is safe because the size was checked above.
    if (Length == 0 || Length > Block.size() - LengthFieldSize)
        return false;
    // The result is a view into Block and is valid only while the block's bytes are.
    DVF = Block.substr(LengthFieldSize, Length);
    return true;
}

std::string TextFromClipboardBlock(std::string_view Block)
{
    // With no zero byte, find gives npos and the whole block is taken.
    return std::string(Block.substr(0, Block.find('\0')));
}

std::u16string WideTextFromClipboardBlock(std::string_view Block)
{
    std::u16string Text;
    // Testing i + 1 makes sure both bytes of a unit are inside the block.
    for (size_t i = 0; i + 1 < Block.size(); i += 2) {
        const char16_t Unit = ReadLittleEndian16(Block, i);
        if (Unit == 0)
            break;
        Text += Unit;
    }
    return Text;
}

std::string SourceURLFromHTMLBlock(std::string_view Block)
{
    constexpr std::string_view Key = "SourceURL:";
    // Only the first "SourceURL:" counts.
    const size_t At = Block.find(Key);
    if (At == std::string_view::npos)
        return {};
    const std::string_view Rest = Block.substr(At + Key.size());
    // The explicit length of 3 keeps the NUL in the set of stop characters; a plain literal would
    // end before it.
    return std::string(Rest.substr(0, Rest.find_first_of(std::string_view("\0\r\n", 3))));
}

std::string BasePathFromSourceURL(std::string_view SourceURL)
{
    // The query and fragment are cut before decoding, so an encoded '?' or '#' stays part of the
    // path.
    const std::string Decoded = PercentDecoded(WithoutQueryAndFragment(SourceURL));
    // The check runs on the decoded text, so encoded control characters are caught too.
    if (HasControlCharacter(Decoded))
        return {};
    std::string Folder;
    std::string_view Address = Decoded;
    // Any other scheme leaves Folder empty.
    if (StartsWithNoCase(Address, "file:"))
        Folder = LocalFolder(Address.substr(5));
    else if (StartsWithNoCase(Address, "http:"))
        Folder = WebFolder("http", Address.substr(5));
    else if (StartsWithNoCase(Address, "https:"))
        Folder = WebFolder("https", Address.substr(6));
    // A folder the code page cannot name would point somewhere else.
    std::string Path = Utf8ToCp1250(Folder);
    return Cp1250ToUtf8(Path) == Folder ? Path : std::string();
}
