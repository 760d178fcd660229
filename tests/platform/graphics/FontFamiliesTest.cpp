/*
 * Checks that FontFamilies lists the Liberation faces and the classic names Arial, Courier New,
 * Times New Roman and MS Sans Serif as scalable and non-symbol. Fixed pitch is set for the mono
 * faces and not for Arial. Names must be unique ignoring case and sorted by CompareText, and the
 * printer list must have the same length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/base/AnsiText.h"
#include "platform/graphics/FontFamilies.h"

TEST(FontFamilies, ListsInstalledAndClassicFacesWithTheirKind)
{
    const std::vector<TFontFamilyInfo> families = FontFamilies();
    auto find = [&](const char* name) -> const TFontFamilyInfo* {
        for (const auto& family : families)
            if (family.Name == name)
                return &family;
        return nullptr;
    };
    for (const char* name :
         {"Liberation Sans", "Liberation Mono", "Arial", "Courier New", "Times New Roman", "MS Sans Serif"}) {
        const TFontFamilyInfo* family = find(name);
        ASSERT_NE(family, nullptr) << name;
        EXPECT_TRUE(family->Scalable) << name;
        EXPECT_FALSE(family->Symbol) << name;
    }
    EXPECT_TRUE(find("Liberation Mono")->FixedPitch);
    EXPECT_TRUE(find("Courier New")->FixedPitch);
    EXPECT_FALSE(find("Arial")->FixedPitch);

    // Names are upper-cased first, so two entries differing only in case count as a duplicate.
    std::set<std::string> seen;
    for (const auto& family : families)
        EXPECT_TRUE(seen.insert(AnsiUpperCase(family.Name)).second) << family.Name;
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const auto& a, const auto& b) { return CompareText(a.Name, b.Name) < 0; }));
    // Only the count of the printer list is compared, not its entries.
    EXPECT_EQ(FontFamilies(TFontDevice::fdPrinter).size(), families.size());
}
