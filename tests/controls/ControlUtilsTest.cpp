/*
 * Exercises the free helpers from ControlUtils: integer max and min, word splitting by a set of
 * delimiter characters with 1-based word numbers and positions, substring replacement, bitmap
 * loading from the program's resources, the check for an active window of this application, and
 * the setup that registers cursors and the year format. The window and setup tests work on the
 * global application and screen objects, not on a fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>

#include <QApplication>
#include <QWidget>

#include "controls/ControlUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

TEST(IntMaxMin, PickTheLargerAndTheSmaller)
{
    struct Case {
        int32_t a, b, max, min;
    };
    // The extremes check that the comparison holds across the full int32 range.
    for (auto [a, b, max, min] : std::initializer_list<Case>{{1, 2, 2, 1},
                                                             {2, 1, 2, 1},
                                                             {-5, -7, -5, -7},
                                                             {3, 3, 3, 3},
                                                             {INT_MIN, INT_MAX, INT_MAX, INT_MIN}}) {
        EXPECT_EQ(IntMax(a, b), max) << a << " " << b;
        EXPECT_EQ(IntMin(a, b), min) << a << " " << b;
    }
}

TEST(Words, SplitAtAnyDelimiterAndSkipEmptyRuns)
{
    const std::string text = " 12, 34 ,56";
    // Spaces and commas both delimit and a run of them counts as one gap, so the leading space and
    // the ", " and " ," pairs leave three words.
    EXPECT_EQ(CountWords(text, " ,"), 3);
    EXPECT_EQ(GetWord(1, text, " ,"), "12");
    EXPECT_EQ(GetWord(2, text, " ,"), "34");
    EXPECT_EQ(GetWord(3, text, " ,"), "56");
    // Positions are 1-based: "12" starts at the second character, "34" after "12, " at the sixth,
    // "56" after " ," at the tenth.
    EXPECT_EQ(FindWordStart(1, text, " ,"), 2);
    EXPECT_EQ(FindWordStart(2, text, " ,"), 6);
    EXPECT_EQ(FindWordStart(3, text, " ,"), 10);
}

TEST(Words, ANumberWithoutItsWordGivesNothing)
{
    struct Case {
        const char* text;
        int32_t n;
    };
    for (auto [text, n] :
         std::initializer_list<Case>{{"a b", 3}, {"a b", 0}, {"a b", -1}, {"", 1}, {" , ", 1}}) {
        EXPECT_EQ(FindWordStart(n, text, " ,"), 0) << text << " " << n;
        EXPECT_EQ(GetWord(n, text, " ,"), "") << text << " " << n;
    }
    EXPECT_EQ(CountWords("", " "), 0);
    EXPECT_EQ(CountWords(" , ", " ,"), 0);
    // Without delimiters the whole text is one word.
    EXPECT_EQ(CountWords("a b", ""), 1);
    EXPECT_EQ(GetWord(1, "a b", ""), "a b");
}

TEST(ReplaceAllOccurrences, ReplacesLeftToRightWithoutSearchingTheReplacement)
{
    struct Case {
        const char *text, *search, *replacement, *result;
    };
    for (auto [text, search, replacement, result] :
         std::initializer_list<Case>{{"a,b", ",", ".", "a.b"},
                                     {"a,b,,c", ",", "", "abc"},
                                     {"aaa", "aa", "b", "ba"},   // not overlapping
                                     {"xax", "a", "aa", "xaax"}, // the replacement is not searched again
                                     {"abc", "", "z", "abc"},    // an empty search changes nothing
                                     {"abc", "abcd", "z", "abc"},
                                     {"", ",", ".", ""}}) {
        // Matching resumes after each replaced match: in "aaa" the first "aa" becomes "b" and the
        // last "a" stays, giving "ba".
        EXPECT_EQ(ReplaceAllOccurrences(text, search, replacement), result) << text;
    }
}

TEST(LoadBitmapResource, LoadsProgramPicturesAndAnswersNoneOtherwise)
{
    // HInstance is the program's own module, which holds a picture named EXSPINUP.
    const std::unique_ptr<TBitmap> spin = LoadBitmapResource(HInstance, "EXSPINUP");
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->Empty());
    // Resource names ignore case.
    EXPECT_NE(LoadBitmapResource(HInstance, "exspinup"), nullptr);

    EXPECT_EQ(LoadBitmapResource(HInstance, "NO_SUCH_PICTURE"), nullptr);
    // A name with a path part and a numeric ID without a picture both answer nullptr rather than
    // throwing.
    EXPECT_EQ(LoadBitmapResource(HInstance, "../EXSPINUP"), nullptr);
    EXPECT_EQ(LoadBitmapResource(HInstance, uint16_t{32754}), nullptr);
    // The platform predefines no pictures: the loader swallows its own not-found error.
    EXPECT_EQ(LoadBitmapResource(nullptr, "EXSPINUP"), nullptr);
    EXPECT_EQ(LoadBitmapResource(nullptr, uint16_t{32754}), nullptr);
}

TEST(ActiveWindowIsOurs, FollowsTheActiveWindow)
{
    // No form exists yet, so no active window belongs to the application.
    EXPECT_FALSE(ActiveWindowIsOurs());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 200, 100);
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    // Activation is delivered through the event loop, so it is pumped before the check.
    QApplication::processEvents();
    EXPECT_TRUE(ActiveWindowIsOurs());
    form->Hide();
    QApplication::processEvents();
    // Destroying the hidden form, with events pumped each time, must leave no active window of
    // ours behind.
    form.reset();
    QApplication::processEvents();
    EXPECT_FALSE(ActiveWindowIsOurs());
}

TEST(InitControlUtils, RegistersTheCursorsAndTheYearFormat)
{
    InitControlUtils();
    // FullYearFormat is a global flag the setup turns on.
    EXPECT_TRUE(FullYearFormat);
    const HCURSOR hand = Screen->Cursors(crExHandPoint);
    const HCURSOR drag = Screen->Cursors(crExDrag);
    EXPECT_NE(hand, nullptr);
    EXPECT_NE(drag, nullptr);
    EXPECT_NE(hand, drag);
    // Both custom cursors must be loaded, distinct from each other and from the default cursor.
    EXPECT_NE(hand, Screen->Cursors(crDefault));
    // Again: the loaded cursors stay.
    InitControlUtils();
    EXPECT_EQ(Screen->Cursors(crExHandPoint), hand);
    EXPECT_EQ(Screen->Cursors(crExDrag), drag);
}
