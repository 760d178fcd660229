/*
 * Tests how the instruction of an RTF HYPERLINK field is split into a target and the switches it
 * does not use. Relative targets are joined to a base folder, here "/base/".
 */
#include "richtext/rtf/bridge/RTFHyperlink.h"

#include <gtest/gtest.h>

TEST(RTFHyperlink, TakesTheTargetAndSwitchesApart)
{
    struct Case {
        const char* instruction;
        bool valid;
        const char* target;
        const char* extras;
    };
    // Per these cases, URLs, "/" paths, "#" anchors and drive paths are kept as they are, and
    // doubled backslashes inside quotes become single ones. \l adds "#anchor", other switches and
    // words after an unquoted target go to Extras, an unclosed quote runs to the end, and any
    // field other than HYPERLINK is invalid.
    for (auto c : std::initializer_list<Case>{
             {" HYPERLINK \"page.htm\" ", true, "/base/page.htm", ""},
             {"HYPERLINK \"http://a.cz/x\"", true, "http://a.cz/x", ""},
             {"HYPERLINK \"my page.htm\"", true, "/base/my page.htm", ""},
             {"HYPERLINK \"c:\\\\docs\\\\a.doc\"", true, "c:\\docs\\a.doc", ""},
             {"HYPERLINK \\l \"x\"", true, "#x", ""},
             {"HYPERLINK \"page.htm\" \\l \"part 2\"", true, "/base/page.htm#part 2", ""},
             {"HYPERLINK \"/abs/p.htm\" \\o \"tip text\" \\h", true, "/abs/p.htm", "\\o \"tip text\" \\h"},
             {"HYPERLINK \"#top\"", true, "#top", ""},
             {"HYPERLINK mailto:a@b.cz extra", true, "mailto:a@b.cz", "extra"},
             {"HYPERLINK \"unclosed", true, "/base/unclosed", ""},
             {"PAGE \\* MERGEFORMAT", false, "", ""},
             {"", false, "", ""},
         }) {
        const TRTFHyperlink Link = ParseRTFHyperlink(c.instruction, "/base/");
        EXPECT_EQ(Link.Valid, c.valid) << c.instruction;
        EXPECT_EQ(Link.Target, c.target) << c.instruction;
        EXPECT_EQ(Link.Extras, c.extras) << c.instruction;
    }
}
