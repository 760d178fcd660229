#include "platform/ui/Version.h"

#include <algorithm>

#ifndef QVX_VERSION
#error "QVX_VERSION must come from the build (the project's version)"
#endif

std::string ProgramFileVersion()
{
    std::string version = QVX_VERSION;
    // A version block always names four parts.
    for (auto parts = std::count(version.begin(), version.end(), '.') + 1; parts < 4; ++parts)
        version += ".0";
    return version;
}
