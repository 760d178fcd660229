/*
 * Checks the two replace-all helpers. ReplaceAll searches again from the start after each
 * replacement until the pattern is gone. ReplaceAllForward carries on after the inserted text. An
 * empty pattern leaves the text as it is, and ReplaceAll refuses a replacement that holds the
 * pattern, leaving the string unchanged.
 */
#include "richtext/core/TextReplace.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "richtext/support/DocViewError.h"

TEST(TextReplace, ReplaceAllLooksAgainFromTheStart)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    // Example "aaaa" with "aa"→"a": the first pass gives "aa", and searching again from the start
    // reduces that to "a".
    for (const Case& c : std::initializer_list<Case>{{"a    b", "  ", "&nbsp; ", "a&nbsp;&nbsp;&nbsp; b"},
                                                     {"  ", "  ", "&nbsp; ", "&nbsp; "},
                                                     {"aaaa", "aa", "a", "a"},
                                                     {"xabcx", "abc", "", "xx"},
                                                     {"ababab", "aba", "c", "cbab"},
                                                     {"none", "x", "y", "none"},
                                                     {"keep", "", "y", "keep"}}) {
        std::string S = c.text;
        ReplaceAll(S, c.pattern, c.replacement);
        EXPECT_EQ(S, c.result) << c.text << " " << c.pattern;
    }
}

TEST(TextReplace, ReplacementContainingThePatternIsRefused)
{
    std::string S = "a b";
    EXPECT_THROW(ReplaceAll(S, " ", "&nbsp; "), EDocViewError);
    EXPECT_EQ(S, "a b");
}

TEST(TextReplace, ReplaceAllForwardGoesOn)
{
    std::string S = "a    b";
    ReplaceAllForward(S, "  ", "&nbsp; ");
    EXPECT_EQ(S, "a&nbsp; &nbsp; b");
    S = "x.y.z";
    // The search resumes after each inserted "..", so the new dots are not matched again.
    ReplaceAllForward(S, ".", "..");
    EXPECT_EQ(S, "x..y..z");
}
