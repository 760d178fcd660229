/*
 * Checks that the program's version string is four dot-separated decimal numbers.
 */
#include "platform/ui/Version.h"

#include <gtest/gtest.h>

#include <regex>

TEST(ProgramFileVersion, HasFourNumericParts)
{
    const std::string version = ProgramFileVersion();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
}
