#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Answers.h"

// What the classification of one fire section comes to: the category of the fire protection act's
// § 4 (1 without, 2 with increased, 3 with high fire hazard), the lettered criteria that applied
// ("a" for category 1, otherwise each letter followed by a comma), the danger to firefighters (0 none,
// 1 with a warning sign at the entrance, 2 without one) and the justification lines, cp1250, an
// empty string standing for an empty line.
struct TClassification {
    int32_t Category = 1;
    std::string Letters = "a";
    int32_t FirefighterHazard = 0;
    std::vector<std::string> Justification;
};

// Classifies the activity from the answers as they count (answers on hidden panels read as their
// page's starting values). A pure function: the same answers always give the same result.
TClassification ClassifyActivity(const TAnswers& Answers);
