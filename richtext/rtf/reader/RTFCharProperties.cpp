/*
 * Resets character formatting to its defaults but keeps the SYMBOL field's font name.
 */
#include "richtext/rtf/reader/RTFCharProperties.h"

#include <utility>

void TDVRTFCharProperties::Reset()
{
    std::string symbolFontName = std::move(SymbolFontName);
    *this = TDVRTFCharProperties();
    SymbolFontName = std::move(symbolFontName);
}
