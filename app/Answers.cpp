/*
 * Derives the counted view of the answers and folds memo text onto one line.
 */
#include "app/Answers.h"

TAnswers TAnswers::Counted() const
{
    const TAnswers start;
    TAnswers counted = *this;
    // For example, PAPAno false with a stored VybuchAno false reads back as true, the fresh value.
    if (!PAPAno) {
        counted.VybuchAno = start.VybuchAno;
        counted.UsazAno = start.UsazAno;
    }
    if (!BudovaAno) {
        counted.BudovaPodlazi = start.BudovaPodlazi;
        counted.BudovaVyska = start.BudovaVyska;
    }
    if (!VyrobaAno) {
        counted.PocetPracovniku = start.PocetPracovniku;
        counted.MemoVyroba = start.MemoVyroba;
    }
    if (!OhrozeniPozarnikuAno)
        counted.VystraznaTabulkaAno = start.VystraznaTabulkaAno;
    return counted;
}

std::string JoinLines(std::string_view Text)
{
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r') {
            // A CR followed by LF yields a single blank, but two LFs in a row still give two
            // blanks.
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            result += ' ';
        } else if (c == '\n') {
            result += ' ';
        } else {
            result += c;
        }
    }
    return result;
}
