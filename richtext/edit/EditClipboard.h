#pragma once

#include <string>
#include <string_view>

// Readers of the clipboard blocks an editor pastes from. Blocks come from other programs: every
// reader stays inside the block it is given.

// The DVF text of a "DocView Format" block: a 32-bit little-endian length, then that many bytes.
// False when the block is shorter than its length field or the length is 0 or larger than what
// follows it.
bool DVFFromClipboardBlock(std::string_view Block, std::string_view& DVF);

// A CF_TEXT block's text: up to its first zero byte, or the whole block when it has none.
std::string TextFromClipboardBlock(std::string_view Block);

// A CF_UNICODETEXT block's UTF-16 text: up to its first zero unit, or the whole block when it has
// none; an odd trailing byte is no unit and is dropped.
std::u16string WideTextFromClipboardBlock(std::string_view Block);

// The address after "SourceURL:" in an "HTML Format" block, up to NUL, CR, LF or the block's end;
// "" when there is none.
std::string SourceURLFromHTMLBlock(std::string_view Block);

// The folder a pasted document came from, in code page 1250: the percent-decoded address with its
// dot segments resolved and its file name, query and fragment cut off, ending in "/". A "file:"
// address gives its local folder; "http:" and "https:" addresses stay addresses (a prefix for
// relative links only). Any other address, or one that decodes to control characters, gives "".
std::string BasePathFromSourceURL(std::string_view SourceURL);
