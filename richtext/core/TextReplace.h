#pragma once

#include <string>
#include <string_view>

namespace ResourceStrings {
inline constexpr const char* SDVReplacementContainsPattern =
    "Can't replace text - the replacement contains the pattern";
} // namespace ResourceStrings

// Replaces Pattern in S until none is left, looking again from the start after each replacement (so
// that a run of n blanks with the pattern "  " and the replacement "&nbsp; " becomes n - 1 "&nbsp;"
// and a blank). A replacement that contains the pattern would never end: EDocViewError. An empty
// pattern changes nothing.
void ReplaceAll(std::string& S, std::string_view Pattern, std::string_view Replacement);
// Replaces every Pattern in S, going on after each inserted replacement.
void ReplaceAllForward(std::string& S, std::string_view Pattern, std::string_view Replacement);
