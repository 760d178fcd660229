#pragma once

#include <cstdint>

// How deep tables may nest: a table in a cell of a table counts two. Every way a table comes into a
// document (insertion and paste into a cell, RTF, DVF and its embedded cell blocks) takes this one
// limit, so that whatever one of them accepts can be saved and read back.
inline constexpr int32_t MaxTableNesting = 64;
