#pragma once

#include <cstdint>
#include <string>

#include "app/Answers.h"

class TCustomIniFile;
class TStream;

// The wizard's pages: 19, of which the first 18 keep their answers in WizardAnswers.
inline constexpr int32_t WizardPageCount = 19;
inline constexpr int32_t AnsweredPageCount = 18;

// The WizardAnswers text: plain INI text with one section per answered page, in this order (index 6
// is "Podzemi", 7 "Vyroba", as the stored answers have always had it), plus "Pages"/"LastPosition".
// Booleans are "1" and "0", integers decimal, the height a real with a comma; rows of a list are
// numbered from 1 and written row by row (name, amount, unit).
//
// Reading a page keeps what the store does not say (a key marked "when Exist" is read only when the
// section's Exist is true), so reading into a fresh TAnswers gives the page's start values there. Rows
// are added through the merging add; a stored number that is not a whole number reads as its default,
// and numbers are held to the limits of their fields.
void ReadAnswersPage(TCustomIniFile& Store, int32_t Index, TAnswers& Answers);
// Writes the page's keys; texts go on one line (see JoinLines).
void WriteAnswersPage(TCustomIniFile& Store, int32_t Index, const TAnswers& Answers);

// All pages in order.
TAnswers ReadAnswers(TCustomIniFile& Store);
// "Pages"/"LastPosition", then every page in order, into a store that should be empty.
void WriteAnswers(TCustomIniFile& Store, const TAnswers& Answers);

// The WizardAnswers text of a stream (read from its start) and back (the stream is cleared first).
TAnswers ReadAnswersFromStream(TStream& Stream);
void WriteAnswersToStream(TStream& Stream, const TAnswers& Answers);
