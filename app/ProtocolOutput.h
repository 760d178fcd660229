#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"

// Where the protocol goes outside the program: the printed page and the saved file.

// The printed area of a page of PageWidth x PageHeight printer pixels with 10 mm margins on every
// side, at the printer's pixels per millimetre in each direction.
TRect ProtocolPageRect(int32_t HorizontalPerMm, int32_t VerticalPerMm, int32_t PageWidth, int32_t PageHeight);

// The file name proposed for saving (or printing to a file) a section's protocol: the section name
// with path separators and control characters made "_", so that it names one file in the chosen
// folder, as a file name (not as the program's text).
std::string ProtocolFileName(const std::string& SectionName);
