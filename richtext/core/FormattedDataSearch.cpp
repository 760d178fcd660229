// The viewer's text search over the document's text items.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "richtext/core/FormattedData.h"
#include "richtext/support/UnicodeText.h"

// Searches item by item in the chosen direction, starting at GetSearchStartPos, and selects the
// first match. It returns false for empty text, an empty document or no match. Offsets are
// 1-based: a match at character index 4 is selected from offset 5.
bool TCustomDVFormattedData::SearchText(const std::string& Text, TDVSearchOptions Options)
{
    if (Text.empty() || ItemCount() == 0)
        return false;
    const bool Down = Options.Contains(dvsoDown);
    int32_t ItemNo = 0, Offs = 0;
    GetSearchStartPos(Down, ItemNo, Offs);
    for (; ItemNo >= 0 && ItemNo < ItemCount(); ItemNo += Down ? 1 : -1) {
        // Only text items, with a style of 0 or more, are searched.
        if (GetItemStyle(ItemNo) >= 0) {
            const TDVItemOptions Form = GetItem(ItemNo)->ItemOptions & dvioUnicode;
            // Unicode items hold two bytes per character. The pattern is converted to the same
            // form and case, so the byte comparison lines up character by character.
            const size_t Unit = Form ? 2 : 1;
            const bool MatchCase = Options.Contains(dvsoMatchCase);
            const std::string Pattern =
                ApplyAllCaps(Form ? AnsiToUnicodeBytes(GetDefaultCodePage(), Text) : Text, !MatchCase, Form);
            const std::string Item8Or16 = ApplyAllCaps(GetItemText(ItemNo), !MatchCase, Form);
            const std::string_view Haystack = Item8Or16;
            const size_t Count = Haystack.size() / Unit;
            const size_t Length = Pattern.size() / Unit;
            // Characters before the start (downwards) or after it (upwards) are not looked at.
            const size_t Start = Offs < 1 ? 0 : static_cast<size_t>(Offs - 1);
            auto MatchesAt = [&](size_t Char) {
                if (Haystack.compare(Char * Unit, Pattern.size(), Pattern) != 0)
                    return false;
                if (!Options.Contains(dvsoWholeWord))
                    return true;
                const auto Pos = static_cast<int32_t>(Char);
                // For whole words, the match must touch the start or end of the item, or have a
                // delimiter at the checked positions.
                const bool StartsWord = Char == 0 || IsDelimiterChar(Item8Or16, Pos, Form);
                const bool EndsWord =
                    Char + Length == Count ||
                    IsDelimiterChar(Item8Or16, Pos + static_cast<int32_t>(Length) + 1, Form);
                return StartsWord && EndsWord;
            };
            // A pattern longer than the item's text is skipped without a comparison.
            if (Length > 0 && Length <= Count) {
                if (Down) {
                    for (size_t Char = Start; Char + Length <= Count; ++Char)
                        if (MatchesAt(Char)) {
                            SelectFoundText(ItemNo, static_cast<int32_t>(Char) + 1,
                                            static_cast<int32_t>(Length), true);
                            return true;
                        }
                } else {
                    // Going up, End is one past the match, and the last match ending at or before
                    // Start is found first. Example: Start 7 and Length 3 try characters 4 to 6
                    // first. The loop stops once End is below Length, so End - Length never wraps.
                    const size_t Last = std::min(Start, Count);
                    for (size_t End = Last; End >= Length; --End)
                        if (MatchesAt(End - Length)) {
                            SelectFoundText(ItemNo, static_cast<int32_t>(End - Length) + 1,
                                            static_cast<int32_t>(Length), false);
                            return true;
                        }
                }
            }
        }
        // The next item is looked at whole.
        Offs = Down ? 0 : INT32_MAX;
    }
    return false;
}
