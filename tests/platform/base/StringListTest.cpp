/*
 * Checks TStringList and the TStrings base class by their results. Covered are splitting and
 * joining of text at line ends, sorting and searching under Czech collation, the duplicates rule,
 * the operations a sorted list refuses, index errors, name=value lines, comma and delimited text,
 * byte-exact stream and file input and output, and change events with update brackets. LinesOf and
 * Fill copy lines out and in, so expectations compare plain vectors. TEventCounter hooks a list's
 * two change events. TPlainStrings gives the base class bare storage, so its own default
 * operations are the ones that run.
 */
#include "platform/base/StringList.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Reads through operator[], so each line comes back through the list's own Get.
Lines LinesOf(const TStrings& strings)
{
    Lines result;
    for (int32_t i = 0; i < strings.Count(); ++i)
        result.push_back(strings[i]);
    return result;
}

// Goes through Add, so on a sorted list each line lands in its sorted place and the duplicates
// rule applies to it.
void Fill(TStrings& strings, const Lines& lines)
{
    for (const auto& line : lines)
        strings.Add(line);
}

// Counts the events of a list.
struct TEventCounter {
    int changing = 0;
    int change = 0;
    explicit TEventCounter(TStringList& list)
    {
        // Both handlers capture the counter and the list by reference, so the counter must not
        // outlive the list. Each one also checks that the event passes the list itself as sender.
        list.OnChanging = [this, &list](TStrings* sender) {
            EXPECT_EQ(sender, &list);
            ++changing;
        };
        list.OnChange = [this, &list](TStrings* sender) {
            EXPECT_EQ(sender, &list);
            ++change;
        };
    }
};

// The smallest descendant: no objects, only the abstract storage, so the base class's own
// Put, Exchange and Move are what runs.
class TPlainStrings : public TStrings {
public:
    std::string Get(int32_t Index) const override
    {
        // Only Get checks its index. Insert and Delete index the vector directly, so only indexes
        // in range may reach them.
        if (Index < 0 || Index >= GetCount())
            Error("List index out of bounds (%d)", Index);
        return FLines[Index];
    }
    int32_t GetCount() const override { return static_cast<int32_t>(FLines.size()); }
    void Insert(int32_t Index, const std::string& S) override { FLines.insert(FLines.begin() + Index, S); }
    void Delete(int32_t Index) override { FLines.erase(FLines.begin() + Index); }
    void Clear() override { FLines.clear(); }

private:
    Lines FLines;
};

} // namespace

TEST(StringList, TextBreaksAtEveryKindOfLineEnd)
{
    struct Case {
        const char* text;
        Lines lines;
    };
    // CR LF, a lone LF and a lone CR each end a line, and a final line end adds no empty line.
    // "\n\r" is two ends with an empty line between. "\r\r\n" is a CR followed by a CR LF, giving
    // "x", "", "y". Empty text gives no lines, while a lone "\r\n" gives one empty line. Code page
    // 1250 bytes pass through unchanged.
    const std::vector<Case> cases = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"x\r\r\ny\r", {"x", "", "y"}},
        {"Šířka žába\nend"_cp1250, {"Šířka žába"_cp1250, "end"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines) << c.text;
    }

    TStringList list;
    EXPECT_EQ(list.Text(), "");
    Fill(list, {"one", "", "three"});
    // Text puts CR LF after every line, the last one included; an empty list gives an empty
    // string.
    EXPECT_EQ(list.Text(), "one\r\n\r\nthree\r\n");
}

TEST(StringList, SortedListUsesTheCzechCollation)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"ch", "h", "c", "i"});
    // Under Czech collation "ch" is a letter of its own that sorts after "h", so the order is c,
    // h, ch, i rather than the byte order c, ch, h, i.
    EXPECT_EQ(LinesOf(list), (Lines{"c", "h", "ch", "i"}));

    int32_t index = -1;
    // Find ignores case by default. When it misses, it still sets index to the insertion point:
    // "d" belongs after "c", at 1.
    EXPECT_TRUE(list.Find("CH", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("d", index));
    EXPECT_EQ(index, 1); // between "c" and "h"
    EXPECT_EQ(list.IndexOf("H"), 1);
    EXPECT_EQ(list.IndexOf("d"), -1);

    // Turning Sorted on sorts what is there.
    TStringList later;
    Fill(later, {"ch", "h", "c", "i"});
    // On an unsorted list IndexOf still finds a line regardless of case.
    EXPECT_EQ(later.IndexOf("I"), 3);
    later.SetSorted(true);
    EXPECT_EQ(LinesOf(later), (Lines{"c", "h", "ch", "i"}));
}

TEST(StringList, DuplicatesDecideAboutEqualLinesInASortedList)
{
    struct Case {
        TDuplicates duplicates;
        bool caseSensitive;
        bool raises;
        Lines expected;
    };
    // Each case adds "b" and "a", then "A", which equals "a" when case is ignored.
    const std::vector<Case> cases = {
        {TDuplicates::dupIgnore, false, false, {"a", "b"}},
        // An accepted duplicate goes before the equal lines already there.
        {TDuplicates::dupAccept, false, false, {"A", "a", "b"}},
        {TDuplicates::dupError, false, true, {"a", "b"}},
        // Case-sensitive, "A" is no duplicate; lower case sorts first.
        {TDuplicates::dupError, true, false, {"a", "A", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetCaseSensitive(c.caseSensitive);
        list.SetDuplicates(c.duplicates);
        Fill(list, {"b", "a"});
        // Combines the duplicates value with the case flag so every case prints a distinct label
        // when it fails.
        const auto label = static_cast<int>(c.duplicates) * 2 + c.caseSensitive;
        try {
            list.Add("A");
            EXPECT_FALSE(c.raises) << label;
        } catch (const EStringListError& e) {
            EXPECT_TRUE(c.raises) << label;
            EXPECT_EQ(e.Message(), "String list does not allow duplicates");
        }
        // A refused or ignored line leaves the list exactly as it was.
        EXPECT_EQ(LinesOf(list), c.expected) << label;
    }

    // dupIgnore answers with the line already there.
    TStringList ignoring;
    ignoring.SetSorted(true);
    Fill(ignoring, {"x", "y", "z"});
    // Add on an ignored duplicate returns the index of the equal line already there, 1 for "y",
    // and the count stays at 3.
    EXPECT_EQ(ignoring.Add("Y"), 1);
    EXPECT_EQ(ignoring.Count(), 3);

    // An unsorted list takes everything.
    TStringList unsorted;
    // The duplicates rule applies only to a sorted list; unsorted, dupError still takes both "a"
    // lines.
    unsorted.SetDuplicates(TDuplicates::dupError);
    Fill(unsorted, {"a", "a"});
    EXPECT_EQ(unsorted.Count(), 2);
}

TEST(StringList, SortedListRefusesPlacingLinesByHand)
{
    struct Case {
        const char* what;
        std::function<void(TStringList&)> call;
    };
    // Each call would put a line where the sort did not, so all five raise the same error and
    // leave the lines as they were.
    const std::vector<Case> cases = {
        {"Insert", [](TStringList& l) { l.Insert(0, "z"); }},
        {"InsertObject", [](TStringList& l) { l.InsertObject(1, "z", nullptr); }},
        {"Put", [](TStringList& l) { l.SetStrings(0, "z"); }},
        {"Exchange", [](TStringList& l) { l.Exchange(0, 2); }},
        {"Move", [](TStringList& l) { l.Move(0, 2); }},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetSorted(true);
        Fill(list, {"a", "b", "c"});
        try {
            c.call(list);
            ADD_FAILURE() << c.what;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "Operation not allowed on sorted string list") << c.what;
        }
        EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c"})) << c.what;
    }
}

TEST(StringList, BadIndexesRaiseWithTheIndex)
{
    struct Case {
        const char* what;
        std::function<void(TStringList&)> call;
        const char* message;
    };
    // Each message carries the offending index: for Exchange and Move it is the one that is out of
    // range. Insert at 2, the count, would append, so 3 is the first index past the end. A
    // capacity below the two lines held is refused with its own message.
    const std::vector<Case> cases = {
        {"Get", [](TStringList& l) { l.Strings(2); }, "List index out of bounds (2)"},
        {"Get negative", [](TStringList& l) { l.Get(-1); }, "List index out of bounds (-1)"},
        {"Objects", [](TStringList& l) { l.Objects(5); }, "List index out of bounds (5)"},
        {"Put", [](TStringList& l) { l.Put(2, "x"); }, "List index out of bounds (2)"},
        {"PutObject", [](TStringList& l) { l.PutObject(-1, nullptr); }, "List index out of bounds (-1)"},
        {"Insert past the end", [](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"Delete", [](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
        {"Exchange", [](TStringList& l) { l.Exchange(0, 2); }, "List index out of bounds (2)"},
        {"Move target", [](TStringList& l) { l.Move(0, 2); }, "List index out of bounds (2)"},
        {"Move source", [](TStringList& l) { l.Move(4, 0); }, "List index out of bounds (4)"},
        {"Names", [](TStringList& l) { l.Names(7); }, "List index out of bounds (7)"},
        {"SetCapacity", [](TStringList& l) { l.SetCapacity(1); }, "List capacity out of bounds (1)"},
    };
    for (const auto& c : cases) {
        TStringList list;
        Fill(list, {"a", "b"});
        try {
            c.call(list);
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        // No failing call changes the lines.
        EXPECT_EQ(LinesOf(list), (Lines{"a", "b"})) << c.what;
    }
}

TEST(StringList, NamesAndValues)
{
    TStringList list;
    // A line with no separator has an empty name and value. A leading separator gives an empty
    // name. Only the first separator splits, so "a=b=c" has the name "a" and the value "b=c".
    Fill(list, {"jméno=Petr"_cp1250, "Věk=30"_cp1250, "bez oddělovače"_cp1250, "=prázdné"_cp1250, "a=b=c"});
    struct Case {
        int32_t index;
        const char* name;
        const char* value;
    };
    for (auto [index, name, value] : std::initializer_list<Case>{{0, "jméno"_cp1250, "Petr"},
                                                                 {1, "Věk"_cp1250, "30"},
                                                                 {2, "", ""},
                                                                 {3, "", "prázdné"_cp1250},
                                                                 {4, "a", "b=c"}}) {
        EXPECT_EQ(list.Names(index), name) << index;
        EXPECT_EQ(list.ValueFromIndex(index), value) << index;
    }
    // ValueFromIndex answers an index out of range with an empty string, whereas Names raises for
    // one.
    EXPECT_EQ(list.ValueFromIndex(-1), "");

    EXPECT_EQ(list.Values("JMÉNO"_cp1250), "Petr"); // names compare without case, Czech letters too
    EXPECT_EQ(list.IndexOfName("věk"_cp1250), 1);
    // A line with no separator has no name, so asking for its whole text as a name finds nothing.
    EXPECT_EQ(list.Values("bez oddělovače"_cp1250), "");
    EXPECT_EQ(list.IndexOfName("chybí"_cp1250), -1);

    // SetValue replaces the value of an existing name and appends a new name at the end. An empty
    // value deletes the line with that name ("a=b=c" goes), and an empty value for a missing name
    // does nothing.
    list.SetValue("Věk"_cp1250, "31");
    list.SetValue("nový"_cp1250, "x");
    list.SetValue("a", "");
    list.SetValue("chybí"_cp1250, "");
    EXPECT_EQ(LinesOf(list), (Lines{"jméno=Petr"_cp1250, "Věk=31"_cp1250, "bez oddělovače"_cp1250,
                                    "=prázdné"_cp1250, "nový=x"_cp1250}));

    TStringList colon;
    // With ':' as the separator, '=' is ordinary text and belongs to the value.
    colon.SetNameValueSeparator(':');
    colon.Add("key:val=ue");
    EXPECT_EQ(colon.Names(0), "key");
    EXPECT_EQ(colon.Values("KEY"), "val=ue");
}

TEST(StringList, SetValueOnASortedListLeavesNoStrayLine)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b=2", "d=4"});
    // A new name goes to its sorted place. Changing the existing "b" raises, because a sorted list
    // refuses to replace a line in place, and "b=2" stays. An empty value still deletes "d".
    list.SetValue("c", "3");
    EXPECT_EQ(LinesOf(list), (Lines{"b=2", "c=3", "d=4"}));
    EXPECT_THROW(list.SetValue("b", "5"), EStringListError);
    list.SetValue("d", "");
    EXPECT_EQ(LinesOf(list), (Lines{"b=2", "c=3"}));
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndReadsItBack)
{
    struct Case {
        Lines lines;
        const char* text;
    };
    // A line is quoted when it holds a blank, a tab, a comma or a quote, and quotes inside are
    // doubled. A single empty line becomes "\"\"" so that it differs from an empty list. Empty
    // lines among others stay empty between commas. Czech letters need no quotes. Every case must
    // also read back to the same lines.
    const std::vector<Case> cases = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x,y"}, "\"x,y\""},
        {{"tab\there"}, "\"tab\there\""},
        {{""}, "\"\""},
        {{}, ""},
        {{"a", "", "b"}, "a,,b"},
        {{"", "a"}, ",a"},
        {{"a", ""}, "a,"},
        {{"čáp"_cp1250, "ŠŤŽ"_cp1250}, "čáp,ŠŤŽ"_cp1250},
    };
    for (const auto& c : cases) {
        TStringList list;
        Fill(list, c.lines);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(LinesOf(back), c.lines) << c.text;
    }
}

TEST(StringList, DelimitedTextSplitsAtDelimitersAndBlanksOutsideQuotes)
{
    struct Case {
        std::string text;
        Lines lines;
    };
    // Blanks outside quotes separate items like delimiters, and blanks around a delimiter are
    // dropped. A doubled quote inside quotes is one quote. An unclosed quote runs to the end of
    // the text. Text right after a closing quote starts a new item. A NUL byte also separates. A
    // trailing comma followed by a blank adds nothing, unlike the bare "a," above, which reads
    // back as "a" and an empty line.
    const std::vector<Case> cases = {
        {"a, b ,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"  \"a b\" , c  ", {"a b", "c"}},
        {"\"x\"\"y\"", {"x\"y"}},
        {"\"unclosed text", {"unclosed text"}},
        {"\"\"", {""}},
        {"   ", {}},
        {"a, ", {"a"}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {std::string("a\0b", 3), {"a", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines) << c.text;
    }

    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    // With ';' and '\'' set, the comma inside "x,y" is ordinary text, and the doubled quote
    // becomes one.
    list.SetDelimitedText("'it''s here';x,y");
    EXPECT_EQ(LinesOf(list), (Lines{"it's here", "x,y"}));
    EXPECT_EQ(list.DelimitedText(), "'it''s here';x,y");
    // CommaText always uses the comma and the double quote, so "x,y" now needs quotes.
    EXPECT_EQ(list.CommaText(), "\"it's here\",\"x,y\"");
    EXPECT_EQ(list.Delimiter(), ';'); // CommaText leaves the list's own characters alone
}

TEST(StringList, LoadsAndSavesBytesThroughStreams)
{
    TStringList list;
    Fill(list, {"Žluťoučký kůň"_cp1250, "", "second"});
    TMemoryStream stream(std::string("HEAD"));
    // Saving writes at the stream's current position, here after "HEAD". The bytes go out
    // unconverted, with CR LF after each line.
    stream.Seek(0, TSeekOrigin::soEnd);
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Bytes(), "HEADŽluťoučký kůň\r\n\r\nsecond\r\n"_cp1250);

    stream.SetPosition(4);
    TStringList loaded;
    loaded.Add("old");
    // Loading reads from the current position to the end and replaces the list's lines, so "old"
    // is gone.
    loaded.LoadFromStream(stream);
    EXPECT_EQ(LinesOf(loaded), LinesOf(list));

    TMemoryStream unix(std::string("a\nb"));
    // A stream with bare LF line ends loads the same way.
    loaded.LoadFromStream(unix);
    EXPECT_EQ(LinesOf(loaded), (Lines{"a", "b"}));
}

TEST(StringList, LoadsAndSavesFiles)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("qvx-stringlist-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "lines.txt").string();

    TStringList list;
    Fill(list, {"first", "česky"_cp1250});
    list.SaveToFile(path);
    TStringList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(LinesOf(loaded), LinesOf(list));

    const std::string missingFolder = (folder / "none" / "lines.txt").string();
    try {
        // Saving into a missing folder raises EFCreateError with the message "Cannot create file"
        // and the path.
        list.SaveToFile(missingFolder);
        ADD_FAILURE();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + missingFolder);
    }
    EXPECT_THROW(loaded.LoadFromFile(missingFolder), EFOpenError);
    // The failed load from a missing file kept the lines loaded before.
    EXPECT_EQ(LinesOf(loaded), LinesOf(list));
    std::filesystem::remove_all(folder);
}

TEST(StringList, LoadFromFileRefusesAFileAboveTheLimitAndKeepsTheLines)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("qvx-stringlist-big-" + std::to_string(getpid()));
    // Sparse: takes no disk space.
    std::ofstream(path, std::ios::binary) << "a\r\n";
    // One byte above TStrings::MaxLoadFileSize makes the load raise EReadError and leaves the old
    // lines in place.
    std::filesystem::resize_file(path, TStrings::MaxLoadFileSize + 1);
    TStringList list;
    Fill(list, {"kept"});
    EXPECT_THROW(list.LoadFromFile(path.string()), EReadError);
    EXPECT_EQ(LinesOf(list), (Lines{"kept"}));
    std::filesystem::remove(path);
}

TEST(StringList, ChangeEventsFireOncePerChangeAndOnceForAnUpdate)
{
    struct Case {
        const char* what;
        std::function<void(TStringList&)> change;
        int events;
    };
    // Every change fires exactly one OnChanging and one OnChange, and a failing call fires
    // neither. Sort counts as a change because {"b", "a"} must be reordered. Inside nested
    // BeginUpdate and EndUpdate the events wait, and the outermost EndUpdate fires a single pair
    // for everything done within. UpdateCount shows the nesting depth, 1 between the inner and
    // outer ends.
    const std::vector<Case> cases = {
        {"Add", [](TStringList& l) { l.Add("x"); }, 1},
        {"Insert", [](TStringList& l) { l.Insert(0, "x"); }, 1},
        {"Put", [](TStringList& l) { l.SetStrings(0, "x"); }, 1},
        {"PutObject", [](TStringList& l) { l.SetObjects(0, &l); }, 1},
        {"Delete", [](TStringList& l) { l.Delete(0); }, 1},
        {"Exchange", [](TStringList& l) { l.Exchange(0, 1); }, 1},
        {"Move", [](TStringList& l) { l.Move(0, 1); }, 1},
        {"Clear", [](TStringList& l) { l.Clear(); }, 1},
        {"Sort", [](TStringList& l) { l.Sort(); }, 1},
        {"SetText", [](TStringList& l) { l.SetText("1\r\n2\r\n3"); }, 1},
        {"SetCommaText", [](TStringList& l) { l.SetCommaText("1,2,3"); }, 1},
        {"SetValue", [](TStringList& l) { l.SetValue("n", "v"); }, 1},
        {"a failed Get", [](TStringList& l) { EXPECT_THROW(l.Get(9), EStringListError); }, 0},
        {"updates",
         [](TStringList& l) {
             l.BeginUpdate();
             l.Add("x");
             l.BeginUpdate();
             l.Delete(0);
             l.EndUpdate();
             EXPECT_EQ(l.UpdateCount(), 1);
             l.Add("y");
             l.EndUpdate();
         },
         1},
    };
    for (const auto& c : cases) {
        TStringList list;
        Fill(list, {"b", "a"});
        TEventCounter counter(list);
        c.change(list);
        EXPECT_EQ(counter.changing, c.events) << c.what;
        EXPECT_EQ(counter.change, c.events) << c.what;
        // Whatever the case, the update depth is back at 0 afterwards.
        EXPECT_EQ(list.UpdateCount(), 0) << c.what;
    }

    // Nothing to change, nothing to hear: an empty Clear, an ignored duplicate, a refused one.
    TStringList list;
    list.SetSorted(true);
    list.Add("a");
    TEventCounter counter(list);
    // The ignored duplicate adds nothing, the refused one raises, and the second Clear finds
    // nothing to remove, so only the first Clear fires an event.
    list.Add("A");
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("A"), EStringListError);
    list.Clear();
    list.Clear();
    EXPECT_EQ(counter.change, 1);

    // A stray EndUpdate must not silence the events that follow.
    list.EndUpdate();
    EXPECT_EQ(list.UpdateCount(), 0);
    list.Add("b");
    EXPECT_EQ(counter.change, 2);
}

TEST(StringList, ChangingCaseSensitivityKeepsASortedListSearchable)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupAccept);
    Fill(list, {"b", "a", "B", "A", "č"_cp1250, "Č"_cp1250});
    // Case-blind sorting with dupAccept keeps every line. Turning case sensitivity on must
    // re-sort, so that the order holds under the case-sensitive AnsiCompareStr and IndexOf finds
    // each line in its exact case.
    list.SetCaseSensitive(true);
    for (int32_t i = 0; i + 1 < list.Count(); ++i)
        EXPECT_LE(AnsiCompareStr(list[i], list[i + 1]), 0) << i;
    for (const char* line : {"a", "A", "b", "B", "č"_cp1250, "Č"_cp1250})
        EXPECT_EQ(list[list.IndexOf(line)], line);
}

TEST(StringList, SortAndCustomSortCarryObjectsAlong)
{
    int one = 1, two = 2, three = 3;
    TStringList list;
    list.AddObject("ch", &three);
    list.AddObject("b", &two);
    list.AddObject("a", &one);
    // Sort moves each line's object along with it. IndexOfObject compares pointers, so nullptr
    // matches no line here, since every line has an object.
    list.Sort();
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "ch"}));
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.Objects(2), &three);
    EXPECT_EQ(list.IndexOfObject(&two), 1);
    EXPECT_EQ(list.IndexOfObject(nullptr), -1);

    // By length, longest first; lines of equal length keep their order.
    TStringList custom;
    Fill(custom, {"bb", "a", "ccc", "dd", "e"});
    // The comparer gets the list and two indexes, and a negative result puts i first. The length
    // of j minus the length of i therefore puts the longer lines first. Lines of equal length keep
    // their order: "bb" before "dd", and "a" before "e".
    custom.CustomSort([](TStringList* l, int32_t i, int32_t j) {
        return static_cast<int>(l->Get(j).size()) - static_cast<int>(l->Get(i).size());
    });
    EXPECT_EQ(LinesOf(custom), (Lines{"ccc", "bb", "dd", "a", "e"}));

    // Exchange(0, 4) turns {ccc, bb, dd, a, e} into {e, bb, dd, a, ccc}. Move(0, 2) then takes "e"
    // out and puts it back at 2, giving {bb, dd, e, a, ccc}.
    custom.Exchange(0, 4);
    custom.Move(0, 2);
    EXPECT_EQ(LinesOf(custom), (Lines{"bb", "dd", "e", "a", "ccc"}));
}

TEST(StringList, AssignAddStringsAndEquals)
{
    int tag = 0;
    TStringList source;
    source.SetDelimiter(';');
    source.SetQuoteChar('\'');
    source.SetNameValueSeparator(':');
    source.AddObject("a", &tag);
    source.Add("b");

    TStringList copy;
    copy.Add("old");
    // Assign replaces "old" and copies the objects, delimiter, quote character and name-value
    // separator.
    copy.Assign(source);
    EXPECT_EQ(LinesOf(copy), (Lines{"a", "b"}));
    EXPECT_EQ(copy.Objects(0), &tag);
    EXPECT_EQ(copy.Delimiter(), ';');
    EXPECT_EQ(copy.QuoteChar(), '\'');
    EXPECT_EQ(copy.NameValueSeparator(), ':');
    EXPECT_TRUE(copy.Equals(source));

    // Assigning a list to itself leaves its lines as they were.
    copy.Assign(copy);
    EXPECT_EQ(LinesOf(copy), (Lines{"a", "b"}));

    // Adding a list to itself appends each of its two lines once, so the list doubles to four
    // lines.
    copy.AddStrings(copy);
    EXPECT_EQ(LinesOf(copy), (Lines{"a", "b", "a", "b"}));
    EXPECT_FALSE(copy.Equals(source));

    TStringList other;
    Fill(other, {"A", "b"});
    // Equals compares the lines case-sensitively and ignores the objects.
    EXPECT_FALSE(other.Equals(source)); // case counts here
    other.SetStrings(0, "a");
    EXPECT_TRUE(other.Equals(source)); // objects do not
}

TEST(Strings, BaseOperationsWorkOverAnyStorage)
{
    // IndexOf and Values ignore case here too, through nothing but Get and GetCount. SetStrings,
    // Exchange and Move run the base class's own defaults over Insert and Delete.
    TPlainStrings strings;
    Fill(strings, {"Alfa=1", "beta", "gama"});
    EXPECT_EQ(strings.IndexOf("ALFA=1"), 0);
    EXPECT_EQ(strings.Values("alfa"), "1");

    strings.SetStrings(1, "BETA");
    strings.Exchange(0, 2);
    EXPECT_EQ(LinesOf(strings), (Lines{"gama", "BETA", "Alfa=1"}));
    // Move(2, 0) takes "Alfa=1" from the end of {gama, BETA, Alfa=1} and puts it first.
    strings.Move(2, 0);
    EXPECT_EQ(LinesOf(strings), (Lines{"Alfa=1", "gama", "BETA"}));

    // Index 3 is past the end of three lines; both calls raise and change nothing.
    EXPECT_THROW(strings.Move(0, 3), EStringListError);
    EXPECT_THROW(strings.Exchange(0, 3), EStringListError);
    EXPECT_EQ(LinesOf(strings), (Lines{"Alfa=1", "gama", "BETA"}));

    TStringList copy;
    copy.Assign(strings);
    EXPECT_TRUE(copy.Equals(strings));
    // Assign works from the plain base class too, and '=' needs no quotes in CommaText.
    EXPECT_EQ(copy.CommaText(), "Alfa=1,gama,BETA");
}
