/*
 * Small helpers shared by the controls. It loads bitmap resources, turning a failure into a null
 * result, and checks for an active window only on the application's thread. It also replaces
 * substrings and finds words in delimited text, where word numbers count from 1. InitControlUtils
 * sets the global FullYearFormat from a sample date and installs the two custom cursors. It must
 * run once the Screen object exists.
 */
#include "controls/ControlUtils.h"

#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QThread>

// Any non-null value serves: only its being there is looked at.
const HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

// Stays false until InitControlUtils has looked at the date format.
bool FullYearFormat = false;

namespace {

[[noreturn]] void ResourceNotFound(const std::string& Name)
{
    // Marked noreturn, so the call in LoadBitmapResource never falls through to the load.
    throw EResNotFound(Format(ResourceStrings::SResNotFound, {Name}));
}

} // namespace

std::unique_ptr<TBitmap> LoadBitmapResource(HINSTANCE Instance, const std::string& Name)
{
    try {
        // This platform predefines no bitmaps.
        if (!Instance)
            ResourceNotFound(Name);
        return LoadResourceBitmap(Name);
    } catch (const Exception&) {
        // A missing or damaged picture leaves the control without it.
        return nullptr;
    }
}

std::unique_ptr<TBitmap> LoadBitmapResource(HINSTANCE Instance, uint16_t Id)
{
    // A numeric id is looked up by its decimal text, so 12 becomes "12".
    return LoadBitmapResource(Instance, std::to_string(Id));
}

bool ActiveWindowIsOurs()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application, or when called off its thread, the answer is false, and the window
    // system is asked only on the GUI thread.
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return GetActiveWindow() != nullptr;
}

std::string ReplaceAllOccurrences(std::string_view Text, std::string_view Search,
                                  std::string_view Replacement)
{
    // An empty search would match at every position and never end the loop, so the text comes back
    // unchanged.
    if (Search.empty())
        return std::string(Text);
    std::string result;
    result.reserve(Text.size());
    size_t from = 0;
    // Searching resumes after each match, so inserted text is never searched again. Matches don't
    // overlap: replacing "aa" with "b" in "aaa" gives "ba".
    for (size_t at; (at = Text.find(Search, from)) != std::string_view::npos; from = at + Search.size()) {
        result.append(Text, from, at - from);
        result.append(Replacement);
    }
    result.append(Text, from);
    return result;
}

namespace {

bool IsDelimiter(char C, std::string_view Delimiters)
{
    return Delimiters.find(C) != std::string_view::npos;
}

// The 0-based index of the N-th word's first character, or npos.
size_t WordStartIndex(int32_t N, std::string_view Text, std::string_view Delimiters)
{
    if (N < 1)
        return std::string_view::npos;
    int32_t count = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        // A word starts at a non-delimiter that is at index 0 or follows a delimiter.
        const bool starts =
            !IsDelimiter(Text[i], Delimiters) && (i == 0 || IsDelimiter(Text[i - 1], Delimiters));
        if (starts && ++count == N)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

int32_t CountWords(std::string_view Text, std::string_view Delimiters)
{
    // Leading, trailing and repeated delimiters add nothing: "  ab  cd " with " " counts 2.
    int32_t count = 0;
    bool inWord = false;
    for (char c : Text) {
        const bool delimiter = IsDelimiter(c, Delimiters);
        if (!delimiter && !inWord)
            ++count;
        inWord = !delimiter;
    }
    return count;
}

int32_t FindWordStart(int32_t N, std::string_view Text, std::string_view Delimiters)
{
    const size_t start = WordStartIndex(N, Text, Delimiters);
    // The result is 1-based, with 0 for a missing word. In "ab cd", word 2 is at index 3, so the
    // result is 4.
    return start == std::string_view::npos ? 0 : static_cast<int32_t>(start) + 1;
}

std::string GetWord(int32_t N, std::string_view Text, std::string_view Delimiters)
{
    const size_t start = WordStartIndex(N, Text, Delimiters);
    if (start == std::string_view::npos)
        return {};
    size_t end = start;
    // The word runs up to the next delimiter or the end of the text: word 2 of "ab cd" is "cd".
    while (end < Text.size() && !IsDelimiter(Text[end], Delimiters))
        ++end;
    return std::string(Text.substr(start, end - start));
}

void InitControlUtils()
{
    // The short date format is fixed by the base layer; a four-digit year shows in its output.
    const std::string sample = DateToStr(EncodeDate(2001, 2, 3));
    FullYearFormat = sample.find("2001") != std::string::npos;
    // An unknown number answers the default cursor: only then are ours not loaded yet.
    const HCURSOR standard = Screen->Cursors(crDefault);
    // Each cursor is loaded only while its slot still answers the default, so a second call loads
    // nothing again.
    if (Screen->Cursors(crExHandPoint) == standard)
        Screen->SetCursors(crExHandPoint, LoadCursor("EX_HANDCUR"));
    if (Screen->Cursors(crExDrag) == standard)
        Screen->SetCursors(crExDrag, LoadCursor("EX_DRAGCUR"));
}
