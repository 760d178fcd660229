/*
 * Parses the instruction of an RTF HYPERLINK field into a target and its remaining switches. The
 * instruction is trimmed, checked for the keyword and split into blank-separated words, with
 * quoted words kept whole. The first non-switch word becomes the target, the argument of \l
 * becomes a # location, and every other switch and word is collected in Extras. A relative target
 * is prefixed with BasePath before the location is added.
 */
#include "richtext/rtf/bridge/RTFHyperlink.h"

#include <vector>

namespace {

struct TWord {
    std::string Text;
    // Set for a word that was in quotes, so a quoted word that starts with a backslash is never
    // taken for a switch.
    bool Quoted = false;
};

bool IsBlank(char Ch)
{
    return Ch == ' ' || Ch == '\t' || Ch == '\r' || Ch == '\n';
}

// Blank-separated words; a quoted word runs to its closing quote, blanks included, with "\\" as "\".
std::vector<TWord> SplitWords(std::string_view Text)
{
    std::vector<TWord> Words;
    size_t At = 0;
    while (At < Text.size()) {
        if (IsBlank(Text[At])) {
            ++At;
            continue;
        }
        TWord Word;
        if (Text[At] == '"') {
            Word.Quoted = true;
            for (++At; At < Text.size() && Text[At] != '"'; ++At) {
                // Only a doubled backslash collapses to one; a single backslash is kept as it is.
                // An unclosed quote runs the word to the end of the text.
                if (Text[At] == '\\' && At + 1 < Text.size() && Text[At + 1] == '\\')
                    ++At;
                Word.Text.push_back(Text[At]);
            }
            ++At; // the closing quote
        } else {
            while (At < Text.size() && !IsBlank(Text[At]))
                Word.Text.push_back(Text[At++]);
        }
        Words.push_back(std::move(Word));
    }
    return Words;
}

bool IsSwitch(const TWord& Word)
{
    return !Word.Quoted && !Word.Text.empty() && Word.Text[0] == '\\';
}

// The switches that take the word after them.
bool TakesArgument(const std::string& Switch)
{
    return Switch == "\\l" || Switch == "\\o" || Switch == "\\t";
}

void AppendExtra(std::string& Extras, const std::string& Text)
{
    if (!Extras.empty())
        Extras += ' ';
    Extras += Text;
}

bool IsRelative(std::string_view Target)
{
    return !Target.empty() && Target.find(':') == std::string_view::npos && Target[0] != '#' &&
           Target[0] != '/';
}

std::string_view TrimBlanks(std::string_view Text)
{
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

TRTFHyperlink ParseRTFHyperlink(std::string_view Instruction, std::string_view BasePath)
{
    // The keyword match is case-sensitive and checks only the start of the trimmed text.
    static constexpr std::string_view Keyword = "HYPERLINK";
    TRTFHyperlink Link;
    const std::string_view Trimmed = TrimBlanks(Instruction);
    // Without the keyword the link is returned as constructed, with Valid not set.
    if (Trimmed.substr(0, Keyword.size()) != Keyword)
        return Link;
    Link.Valid = true;
    const std::vector<TWord> Words = SplitWords(Trimmed.substr(Keyword.size()));
    bool HaveTarget = false;
    std::string Location;
    for (size_t i = 0; i < Words.size(); ++i) {
        const TWord& Word = Words[i];
        if (IsSwitch(Word)) {
            // A switch that takes an argument but is the last word is kept bare in Extras.
            if (TakesArgument(Word.Text) && i + 1 < Words.size()) {
                // A later \l replaces an earlier location. The other argument switches are kept
                // with their argument put back in quotes, so \o "tip" stays \o "tip".
                const TWord& Argument = Words[++i];
                if (Word.Text == "\\l")
                    Location = Argument.Text;
                else
                    AppendExtra(Link.Extras, Word.Text + " \"" + Argument.Text + "\"");
            } else {
                AppendExtra(Link.Extras, Word.Text);
            }
        } else if (!HaveTarget) {
            Link.Target = Word.Text;
            HaveTarget = true;
        } else {
            // Words after the target go to Extras as plain text, with their quotes dropped.
            AppendExtra(Link.Extras, Word.Text);
        }
    }
    // For HYPERLINK "page.htm" \l "top" \o "tip" with BasePath "docs/", the target becomes
    // docs/page.htm#top and Extras holds \o "tip". A target with a colon, or one starting with #
    // or /, gets no prefix.
    if (IsRelative(Link.Target))
        Link.Target = std::string(BasePath) + Link.Target;
    // The location is added after the base path. When the target is empty, it yields just
    // #location.
    if (!Location.empty())
        Link.Target += "#" + Location;
    return Link;
}
