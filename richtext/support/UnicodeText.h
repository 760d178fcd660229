#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "richtext/support/DVItemOptions.h"

class TStream;

// Text of the engine's items: 8-bit text in the code page of the item's charset, or two-byte text
// (UTF-16LE bytes, two per character) when the options have dvioUnicode. Positions are 1-based
// characters; positions and counts out of range are cut to the text, as the class library's string
// routines do.

// True where the platform's wide-character routines may be used for measuring and case conversion;
// they always can be here. DetectWideApi sets it at start-up; tests may switch it off.
extern bool WideApiAvailable;
void DetectWideApi();

// Raises EDocViewError "Can't perform Unicode operation" for an odd byte count of two-byte text.
void CheckEvenByteLength(std::string_view S);

int32_t GetCharCount(std::string_view S, TDVItemOptions Options);
std::string CopyChars(std::string_view S, int32_t From, int32_t Count, TDVItemOptions Options);
void DeleteChars(std::string& S, int32_t Index, int32_t Count, TDVItemOptions Options);
void InsertChars(std::string_view Sub, std::string& S, int32_t Index, TDVItemOptions Options);
// The character at Index is a blank (false outside the text).
bool IsSpaceCharAt(std::string_view S, int32_t Index, TDVItemOptions Options);
// The first of Count characters equal to Ch; null when none.
const char16_t* FindWideChar(const char16_t* P, char16_t Ch, int32_t Count);

// Upper-cases the text when AllCaps (the text style's dvfsAllCaps): 8-bit text with the code page
// 1250 table, two-byte text one code unit (or surrogate pair) for one, so that offsets keep their
// meaning ("ß" stays). Two-byte text is left alone when the wide routines are not available.
std::string ApplyAllCaps(std::string_view S, bool AllCaps, TDVItemOptions Options);

// Charsets of fonts mapped to the engine's code pages, keeping the symbolic ones (0: the system code
// page, 1: OEM, 2: Macintosh) that the converters resolve; and to the language of RTF's \lang. (The
// graphics layer's CharsetToCodePage answers concrete pages for drawing.)
uint32_t DVCharsetToCodePage(uint8_t Charset);
uint32_t CharsetToLanguage(uint8_t Charset);

// 8-bit text in CodePage as two-byte text; what does not map becomes "?".
std::string AnsiToUnicodeBytes(uint32_t CodePage, std::string_view S);
// Two-byte text as 8-bit text in CodePage: combining marks are composed with the character before
// them where the code page has the composed character, and dropped where it has neither; anything
// else that does not map becomes "?". An odd byte count raises EDocViewError.
std::string UnicodeBytesToAnsi(uint32_t CodePage, std::string_view W);
// The code page of the keyboard layout (the system code page here).
uint32_t GetKeyboardCodePage();
std::string KeyboardAnsiToUnicode(std::string_view S);
std::string WideToTwoByteText(std::u16string_view W);

// Decodes UTF-8 into Dest (at most MaxCount - 1 characters, then a zero); four-byte sequences become
// surrogate pairs. Returns the number of characters + 1, or -1 for bytes that are not well-formed
// UTF-8 (a missing or bad continuation byte, an overlong form, an encoded surrogate, a value above
// U+10FFFF, a stray byte). Without Dest it only counts, the whole input.
int32_t UTF8ToWideChars(char16_t* Dest, int32_t MaxCount, const char* Src, int32_t SrcLen);
// The decoded text; empty for bytes that are not well-formed.
std::u16string DecodeUTF8(std::string_view S);

// One character of HTML text: "&", "<", ">" as entities; a blank after a blank (or at the start, where
// SpacePending is set) as "&nbsp;", so that runs of blanks keep their width. With NoEscape the
// character as it is.
std::string HTMLEscapeChar(char Ch, bool& SpacePending, bool NoEscape);
// Two-byte text as HTML text: characters from 128 on as "&#N;", the rest through HTMLEscapeChar; a
// NUL or a lone surrogate as "&#65533;". An empty text gives "&nbsp;" when EmptyAsNbsp.
std::string UnicodeToHTMLText(std::string_view S, bool EmptyAsNbsp, bool NoEscape);
void WriteUnicodeHTMLText(TStream& Stream, std::string_view S, bool EmptyAsNbsp, bool NoEscape);
