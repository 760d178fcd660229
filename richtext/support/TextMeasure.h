#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "richtext/support/DVItemOptions.h"

class TCanvas;

// Measuring and drawing of item text (8-bit, or two-byte with dvioUnicode) with the canvas's font.

int32_t GetTextWidth(std::string_view S, TCanvas& Canvas, TDVItemOptions Options);
// How many characters of S fit into MaxExtent pixels; Dx, when given, gets the extent of every
// measured prefix (Dx[i]: characters 0..i). An empty text fits 0 without measuring.
int32_t MeasureTextFit(TCanvas& Canvas, std::string_view S, int32_t MaxExtent, TDVItemOptions Options,
                       std::vector<int32_t>* Dx);
// The same for the first Count characters of S.
int32_t MeasureTextFitCount(TCanvas& Canvas, std::string_view S, int32_t Count, int32_t MaxExtent,
                            TDVItemOptions Options, std::vector<int32_t>* Dx);

// Caret positions of a text that may hold right-to-left runs: Positions gets length + 1 entries,
// Positions[i] the x (from the text's left edge) of the place before logical character i (the last
// one: after the text). False, with Positions untouched, when the placement fails.
bool GetBiDiCharPositions(TCanvas& Canvas, std::string_view Text, std::vector<int32_t>& Positions,
                          TDVItemOptions Options);
// Draws only the logical characters FromChar..ToChar (1-based) of the reordered text whose left edge
// is at X: the whole text is drawn, clipped and opaque, once for each run of those characters that
// is consecutive both logically and visually. False, with nothing drawn, when the placement fails.
bool DrawBiDiTextPart(int32_t X, int32_t Y, int32_t Height, TDVItemOptions Options, int32_t FromChar,
                      int32_t ToChar, TCanvas& Canvas, std::string_view Text);
// DrawBiDiTextPart when Draw is set; false otherwise.
bool DrawBiDiTextPartIf(bool Draw, int32_t X, int32_t Y, int32_t Height, TDVItemOptions Options,
                        int32_t FromChar, int32_t ToChar, TCanvas& Canvas, std::string_view Text);
