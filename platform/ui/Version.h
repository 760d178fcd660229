#pragma once

#include <string>

// The FileVersion text of the program's version block: the build's version in four dotted parts
// ("1.0.0.0"), the missing parts given as 0.
std::string ProgramFileVersion();
