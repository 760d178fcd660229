#pragma once

#include <string_view>

#include "platform/richedit/RichEditDocument.h"
#include "platform/richedit/RichEditMessages.h"

class TPictureBudget;

// Reads RTF with the program's RTF reader into a piece of text: the text, its character formats
// (face, size, bold, italic, underline, strike-out, protection, colours, sub- and superscript), its
// paragraph formats (alignment, indents, spacing, bullets and numbering of old-style and list-table
// lists), its paragraph marks, its tables (with merged cells, nested tables, cell colours and
// vertical alignment) and its pictures (kept as PNG at their goal size). A final paragraph mark of
// the RTF ends the last paragraph; it adds no empty one. Formats the RTF does not give come from
// DefaultFormat. Headers and footers are left out.
//
// False when Bytes do not begin with "{\rtf" or the reader stops with an error; Piece is then
// untouched.
//
// The pictures' decoded pixels are held to PictureBudget (without it, to a budget of
// MaxDocumentPictureBytes of this read's own): a picture beyond it, or one that cannot be decoded,
// keeps its bytes, which are written back, and shows a frame.
bool ReadRichEditRTF(std::string_view Bytes, const TCharFormat2& DefaultFormat, TRichTextPiece& Piece,
                     TPictureBudget* PictureBudget = nullptr);

// True when Bytes begin as RTF does ("{\rtf", after blanks and line ends).
bool LooksLikeRTF(std::string_view Bytes);
