#include "richtext/core/TextReplace.h"

#include <algorithm>

#include "richtext/support/DocViewError.h"

void ReplaceAll(std::string& S, std::string_view Pattern, std::string_view Replacement)
{
    if (Pattern.empty())
        return;
    if (Replacement.find(Pattern) != std::string_view::npos)
        throw EDocViewError(ResourceStrings::SDVReplacementContainsPattern);
    // Before the place of a replacement there was no match, so a new one can only begin where it
    // overlaps the replacement: the search restarts there rather than at the very start.
    for (size_t At = S.find(Pattern); At != std::string::npos;) {
        S.replace(At, Pattern.size(), Replacement);
        At = S.find(Pattern, At > Pattern.size() - 1 ? At - (Pattern.size() - 1) : 0);
    }
}

void ReplaceAllForward(std::string& S, std::string_view Pattern, std::string_view Replacement)
{
    if (Pattern.empty())
        return;
    std::string Result;
    size_t From = 0;
    for (size_t At = S.find(Pattern); At != std::string::npos; At = S.find(Pattern, From)) {
        Result.append(S, From, At - From);
        Result += Replacement;
        From = At + Pattern.size();
    }
    Result.append(S, From, std::string::npos);
    S = std::move(Result);
}
