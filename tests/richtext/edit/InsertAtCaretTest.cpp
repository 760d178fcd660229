// Typing and inserting items, text, DVF and RTF at the caret of the editing data.

#include <memory>
#include <string>

#include "platform/base/Stream.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVRTFReading.h"
#include "richtext/edit/DVUndoList.h"
#include "richtext/support/DocViewError.h"
#include "tests/richtext/edit/EditTestData.h"

namespace {

using Strings = std::vector<std::string>;

// Reads nothing: reports the code it was given, after adding Items text items at the index.
class TFakeRTFReading : public TDVRTFReading {
public:
    static inline int32_t Code = 0;
    static inline int32_t Items = 0;
    int32_t ReadRTFFromStream(TStream& Stream, TCustomDVData* DVData, int32_t& ItemNo) override
    {
        for (int32_t i = 0; i < Items; ++i) {
            std::string Text = "r" + std::to_string(i);
            TCustomDVItemInfo* Item = new TDVTextItemInfo(DVData);
            int32_t ListNo = -1, Index = ItemNo + i;
            bool WidthChanged = false;
            DVData->InsertItemAt(Index, Text, ListNo, WidthChanged, true, Item);
        }
        return Code;
    }
};

// Registers the fake reader for one test.
class TFakeReaderScope {
public:
    TFakeReaderScope() : FOld(SetRTFReadingFactory([] { return std::make_unique<TFakeRTFReading>(); })) {}
    ~TFakeReaderScope() { SetRTFReadingFactory(FOld); }

private:
    TDVRTFReadingFactory FOld;
};

std::u16string U(const char16_t* Text)
{
    return Text;
}

} // namespace

using InsertAtCaret = EditDataFixture;

// Typing into concat-protected text cannot add to that item. At offset 3 of "abcd" (between b and
// c) it is split into "ab" and "cd", and "x" goes into a new item between them in the same
// paragraph. The caret ends after "x", at item 1, offset 2.
TEST_F(InsertAtCaret, TypingIntoConcatProtectedTextSplitsIt)
{
    const int32_t Protected = AddProtectedStyle({dvprConcateProtect});
    Add("abcd", Protected);
    Format();
    Caret(0, 3);
    Data->TypeChar(u'x');
    EXPECT_EQ(Texts(), (Strings{"ab", "x", "cd"}));
    EXPECT_EQ(Starts(), "|--");
    EXPECT_EQ(CaretPos(), std::make_pair(1, 2));
}

// Offsets here count from 1. Offset 3 of "abcd" lies inside the modify-protected item, so typing
// there beeps once and changes nothing. Offset 5 lies after its last character, so the same key
// adds a separate item after it.
TEST_F(InsertAtCaret, ModifyProtectedTextTakesTypingOnlyBesideIt)
{
    const int32_t Protected = AddProtectedStyle({dvprModifyProtect});
    Add("abcd", Protected);
    Format();
    Caret(0, 3);
    const uint32_t Before = Beeps();
    Data->TypeChar(u'x');
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Texts(), (Strings{"abcd"}));
    Caret(0, 5);
    Data->TypeChar(u'x');
    EXPECT_EQ(Texts(), (Strings{"abcd", "x"}));
}

// Caret(0, 4) is after "abc". Two characters typed without moving the caret are expected to share
// one undo group.
TEST_F(InsertAtCaret, TypingMergesIntoOneUndoItemUntilTheCaretMoves)
{
    Add("abc");
    Format();
    Caret(0, 4);
    Data->TypeChar(u'x');
    Data->TypeChar(u'y');
    EXPECT_EQ(Texts(), (Strings{"abcxy"}));
    EXPECT_EQ(Data->UndoList()->GroupCount(), 1);
    // Moving the caret ends the merging, so the next character opens a second group, and the first
    // undo takes back only "z".
    Caret(0, 1);
    Data->TypeChar(u'z');
    EXPECT_EQ(Texts(), (Strings{"zabcxy"}));
    EXPECT_EQ(Data->UndoList()->GroupCount(), 2);
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"abcxy"}));
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"abcx"}));
}

TEST_F(InsertAtCaret, InsertingBetweenStickingItemsBeepsAndInsertsNothing)
{
    const int32_t Sticking = AddProtectedStyle({dvprSticking});
    Add("ab", Sticking);
    Add("cd", Sticking, -1);
    Format();
    // Offset 3 is the end of "ab", the point between the two sticking items, where no item may go.
    Caret(0, 3);
    const uint32_t Before = Beeps();
    // The group is opened before the insertion, as a command would open it. The refusal must not
    // leave it behind empty.
    Data->BeginUndoSequence(gkInsert, true);
    EXPECT_FALSE(Data->InsertItemAtCaretAndFormat(new TDVBreakItemInfo(Data), "", false, false));
    EXPECT_GT(Beeps(), Before);
    EXPECT_EQ(Texts(), (Strings{"ab", "cd"}));
    // The refused command leaves no empty group for the next one to inherit.
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
}

// Caret(1, 1) is before the first character of "cd", which starts its own paragraph. The inserted
// item takes over that paragraph start, and "cd" is expected to continue the paragraph after it.
TEST_F(InsertAtCaret, AnItemBeforeAParagraphsFirstItemStartsTheParagraph)
{
    Add("ab");
    Add("cd");
    Format();
    Caret(1, 1);
    Data->SetCurTextStyleNo(AddProtectedStyle({}));
    Data->BeginUndoSequence(gkInsert, true);
    TCustomDVItemInfo* Item = new TDVTextItemInfo(Data);
    Item->StyleNo = Data->CurTextStyleNo();
    ASSERT_TRUE(Data->InsertItemAtCaretAndFormat(Item, "x", false, false));
    EXPECT_EQ(Texts(), (Strings{"ab", "x", "cd"}));
    EXPECT_EQ(Starts(), "||-");
}

// The inserted marker gets 5 as its fourth constructor argument, and replaces an empty last item.
// The expected ListNo and Counter show when it joins the list of the previous paragraph's marker.
// It joins list 0 with Counter 2 when the new list looks the same as list 0, even if a marker of
// another list stands before the empty item. It keeps its own list when the list type differs,
// when Reset is set (then Counter 5), or when no previous marker exists.
TEST_F(InsertAtCaret, ANumberedMarkerReplacingAnEmptyItemContinuesTheListBeforeIt)
{
    // Lists 0 and 1 look the same (decimal), list 2 counts in roman numbers.
    for (const TDVListType Type : {dvlstDecimal, dvlstDecimal, dvlstLowerRoman}) {
        TDVListLevel* Level = Sheet->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(Type);
        Level->SetFormatString("%0:s.");
    }
    struct Case {
        int32_t PrevList;         // the previous paragraph's marker, -1: none
        int32_t EmptyAfterMarker; // a marker before the empty item, -1: none
        // List number of the inserted marker.
        int32_t NewList;
        // Reset flag of the inserted marker.
        bool Reset;
        // Expected list number of the marker after insertion.
        int32_t ListNo;
        // Expected counter of the marker after insertion.
        int32_t Counter;
    };
    for (const Case& C : std::initializer_list<Case>{{0, -1, 1, false, 0, 2},
                                                     {0, 2, 1, false, 0, 2},
                                                     {0, -1, 2, false, 2, 1},
                                                     {0, -1, 1, true, 1, 5},
                                                     {-1, -1, 1, false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << C.PrevList << " " << C.EmptyAfterMarker << " " << C.NewList);
        // Clear empties the items, but the list styles added above stay in Sheet for every case.
        Data->Clear();
        if (C.PrevList >= 0)
            Data->AddItem("", new TDVMarkerItemInfo(Data, C.PrevList, 0, 1, false));
        // With a marker before it, "a" continues the marker's paragraph (-1); otherwise it starts
        // a paragraph of style 0.
        Add("a", 0, C.PrevList >= 0 ? -1 : 0);
        if (C.EmptyAfterMarker >= 0)
            Data->AddItem("", new TDVMarkerItemInfo(Data, C.EmptyAfterMarker, 0, 1, false));
        Add("", 0, C.EmptyAfterMarker >= 0 ? -1 : 0);
        Format();
        // Offset 1 of the empty last item, the only caret position it has.
        Caret(Data->ItemCount() - 1, 1);
        Data->BeginUndoSequence(gkInsert, true);
        auto* Marker = new TDVMarkerItemInfo(Data, C.NewList, 0, 5, C.Reset);
        ASSERT_TRUE(Data->InsertItemAtCaretAndFormat(Marker, "", false, false));
        // The marker is expected to replace the empty item rather than stand beside it, so it is
        // the last item.
        ASSERT_EQ(Data->GetItem(Data->ItemCount() - 1), Marker);
        EXPECT_EQ(Marker->ListNo, C.ListNo);
        EXPECT_EQ(Marker->Counter, C.Counter);
    }
}

// The caret is after "ab" in a list paragraph. "x" joins "ab", and the text after "\r\n" opens a
// new paragraph that receives a marker of its own. That gives four items: marker, "abx", marker,
// "y", with the caret after "y".
TEST_F(InsertAtCaret, TwoLinesIntoAListParagraphGiveTwoListParagraphs)
{
    AddMarker();
    Add("ab", 0, -1);
    Format();
    Caret(1, 3);
    ASSERT_TRUE(Data->InsertTextAtCaret("x\r\ny", false));
    ASSERT_EQ(Data->ItemCount(), 4);
    EXPECT_EQ(Data->GetItemStyle(0), dvsListMarker);
    EXPECT_EQ(Data->GetItemStyle(2), dvsListMarker);
    EXPECT_EQ(Texts()[1], "abx");
    EXPECT_EQ(Texts()[3], "y");
    EXPECT_EQ(Starts(), "|-|-");
    EXPECT_EQ(CaretPos(), std::make_pair(3, 2));
}

TEST_F(InsertAtCaret, TwoByteSeparatorsStartLinesParagraphsAndPages)
{
    Add("");
    Format();
    Caret(0, 1);
    ASSERT_TRUE(Data->InsertTextWAtCaret(U(u"a\u000Cb\u2028c\r\nd\n\re"), false));
    EXPECT_EQ(Texts(), (Strings{"a", "b", "c", "d", "e"}));
    // Per the expected string: a, b, d and e start paragraphs, b after a page break, and c only
    // starts a new line.
    EXPECT_EQ(Starts(), "||P/||");
}

// "\n" splits "abcd" at offset 3, giving "abx" and a new paragraph. "\t" becomes
// Sheet->SpacesInTab() spaces. The whole insertion is one undo group that brings back the single
// paragraph.
TEST_F(InsertAtCaret, InsertedTextIsUndoneAsOneGroup)
{
    Add("abcd");
    Format();
    Caret(0, 3);
    ASSERT_TRUE(Data->InsertTextAtCaret("x\ny\tz", false));
    EXPECT_EQ(Texts(), (Strings{"abx", std::string("y") + std::string(Sheet->SpacesInTab(), ' ') + "zcd"}));
    EXPECT_EQ(Data->UndoList()->GroupCount(), 1);
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"abcd"}));
    EXPECT_EQ(Starts(), "|");
}

TEST_F(InsertAtCaret, TextInAReadOnlyParagraphIsRefused)
{
    const int32_t ReadOnly = AddParaStyle({dvpaoReadOnly});
    Add("abc", 0, ReadOnly);
    Format();
    Caret(0, 2);
    const uint32_t Before = Beeps();
    Data->TypeChar(u'x');
    EXPECT_GT(Beeps(), Before);
    EXPECT_EQ(Texts(), (Strings{"abc"}));
}

// While no default two-byte style is set, the character cannot be stored in style 0, so typing
// beeps once and adds nothing.
TEST_F(InsertAtCaret, ACharacterThe8BitStyleCannotHoldSwitchesToTheUnicodeStyleOrBeeps)
{
    Add("ab");
    Format();
    Caret(0, 3);
    const uint32_t Before = Beeps();
    Data->TypeChar(u'\u4E2D');
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Texts(), (Strings{"ab"}));
    const int32_t Unicode = AddUnicodeStyle();
    Sheet->SetDefUnicodeStyle(Unicode);
    // With a default two-byte style set, the same key adds a new item of that style after "ab".
    // Its text holds the character as two bytes, low byte first.
    Data->TypeChar(u'\u4E2D');
    ASSERT_EQ(Data->ItemCount(), 2);
    EXPECT_EQ(Data->GetItemStyle(1), Unicode);
    EXPECT_EQ(Data->GetItemText(1), std::string("\x2D\x4E", 2));
}

// The DVF of "xy" and "zw" is read after "ab" (Caret(0, 3) is the end of "ab") until the bad
// trailing record. The call reports failure and beeps. The two paragraphs read so far stay, and
// one undo group takes them back.
TEST_F(InsertAtCaret, DVFFailingPartWayKeepsWhatWasReadAsOneUndoableInsertion)
{
    // Two paragraphs as DVF, then a record that cannot be read.
    View->SetDVFOptions({});
    Add("xy");
    Add("zw");
    TMemoryStream Saved;
    ASSERT_TRUE(SaveDVFToStream(*Data, Saved));
    // Bytes() is copied before Data is cleared, so the saved paragraphs survive the Clear below.
    const std::string Dvf = Saved.Bytes() + "-1234 junk\r\n";
    Data->Clear();
    Add("ab");
    Format();
    Caret(0, 3);
    TMemoryStream Stream;
    Stream.Write(Dvf.data(), static_cast<int32_t>(Dvf.size()));
    // Writing left the position at the end, and reading must start at the first byte.
    Stream.SetPosition(0);
    const uint32_t Before = Beeps();
    EXPECT_FALSE(Data->InsertDVFAtCaret(Stream));
    EXPECT_GT(Beeps(), Before);
    EXPECT_EQ(Texts(), (Strings{"ab", "xy", "zw"}));
    EXPECT_EQ(Starts(), "|||");
    ASSERT_EQ(Data->UndoList()->GroupCount(), 1);
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"ab"}));
    EXPECT_EQ(Starts(), "|");
}

TEST_F(InsertAtCaret, RTFWithoutAReaderIsRefusedWithABeep)
{
    // The scope is made before the factory is set to null, so its destructor restores the factory
    // in place before the test.
    TFakeReaderScope Reader;
    // With no factory set, InsertRTFAtCaret has no reader to create, and it is expected to beep
    // and return false.
    SetRTFReadingFactory(nullptr);
    Add("ab");
    Format();
    TMemoryStream Stream;
    const uint32_t Before = Beeps();
    EXPECT_FALSE(Data->InsertRTFAtCaret(Stream));
    EXPECT_GT(Beeps(), Before);
    EXPECT_EQ(Texts(), (Strings{"ab"}));
}

// The fake reader adds "r0" and "r1" after "ab" and then returns a nonzero code. The call returns
// false and beeps, yet the items stay (three items in all). One undo group removes both.
TEST_F(InsertAtCaret, RTFReadPartWayIsFinishedRecordedAndReported)
{
    TFakeReaderScope Reader;
    TFakeRTFReading::Code = 3;
    TFakeRTFReading::Items = 2;
    Add("ab");
    Format();
    Caret(0, 3);
    TMemoryStream Stream;
    const uint32_t Before = Beeps();
    EXPECT_FALSE(Data->InsertRTFAtCaret(Stream));
    EXPECT_GT(Beeps(), Before);
    EXPECT_EQ(Data->ItemCount(), 3);
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"ab"}));
    // Code and Items are static and outlive the test, so they are put back to 0 for the tests that
    // follow.
    TFakeRTFReading::Code = 0;
    TFakeRTFReading::Items = 0;
}

// The exception escapes RunEditCommand after the insertion has recorded its changes. The text is
// expected back as it was, with neither an undo nor a redo group left.
TEST_F(InsertAtCaret, AnExceptionInACommandTakesBackWhatItRecorded)
{
    Add("abcd");
    Format();
    Caret(0, 3);
    EXPECT_THROW(Data->RunEditCommand([&] {
        Data->InsertTextAtCaret("x\ny", false);
        throw EDocViewError("boom");
    }),
                 EDocViewError);
    EXPECT_EQ(Texts(), (Strings{"abcd"}));
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
    EXPECT_EQ(Data->RedoList()->GroupCount(), 0);
}

// Offset 3 splits "abcd" into "ab" and "cd". The inserted paragraph "xy" takes "cd" as its tail,
// and the caret is left after "xy", at offset 3 of item 1.
TEST_F(InsertAtCaret, DVFInsideATextItemGoesBetweenItsHalves)
{
    View->SetDVFOptions({});
    Add("xy");
    TMemoryStream Saved;
    ASSERT_TRUE(SaveDVFToStream(*Data, Saved));
    Data->Clear();
    Add("abcd");
    Format();
    Caret(0, 3);
    Saved.SetPosition(0);
    ASSERT_TRUE(Data->InsertDVFAtCaret(Saved));
    // The block's paragraph takes the second half, joined to its text.
    EXPECT_EQ(Texts(), (Strings{"ab", "xycd"}));
    EXPECT_EQ(Starts(), "||");
    EXPECT_EQ(CaretPos(), std::make_pair(1, 3));
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"abcd"}));
}

// Each case must beep exactly once, keep the item count, paragraph starts and text of item 0, and
// leave no undo group. The inserted item is given up to the data even when refused.
TEST_F(InsertAtCaret, AnItemThatCannotBePlacedIsRefusedWithABeepAndLeavesNoGroup)
{
    const int32_t ReadOnly = AddParaStyle({dvpaoReadOnly});
    struct Case {
        const char* Name;
        bool Marker;       // a list marker is inserted, else a text item
        bool CaretOnBreak; // the caret after a break item, else in "abc" at Offs
        int32_t Offs;
        bool ReadOnlyPara; // "abc" lies in a read-only paragraph
    };
    for (const Case& C :
         std::initializer_list<Case>{{"marker inside text", true, false, 2, false},
                                     {"marker after text", true, false, 4, false},
                                     {"marker after a break", true, true, 1, false},
                                     {"text into a read-only paragraph", false, false, 2, true}}) {
        SCOPED_TRACE(C.Name);
        Data->Clear();
        // Clear leaves the list styles, so list 0, used by the markers, is added only on the first
        // case.
        if (Sheet->ListStyles()->Count() == 0)
            Sheet->ListStyles()->Add()->Levels()->Add();
        Add("abc", 0, C.ReadOnlyPara ? ReadOnly : 0);
        if (C.CaretOnBreak)
            Data->AddItem("", new TDVBreakItemInfo(Data));
        Format();
        // With a break item, the caret is at offset 1 of item 1, after the break; otherwise it is
        // at Offs in "abc".
        Caret(C.CaretOnBreak ? 1 : 0, C.Offs);
        // Starts and the text of item 0 are joined into one snapshot, so a single comparison after
        // the refusal checks both.
        const std::string Before = Starts() + std::string(Data->GetItemText(0));
        const int32_t ItemsBefore = Data->ItemCount();
        const uint32_t BeepsBefore = Beeps();
        Data->BeginUndoSequence(gkInsert, true);
        TCustomDVItemInfo* Item = nullptr;
        if (C.Marker) {
            Item = new TDVMarkerItemInfo(Data, 0, 0, 1, false);
        } else {
            Item = new TDVTextItemInfo(Data);
            Item->StyleNo = 0;
        }
        // The data frees what it refuses (the sanitizer build would report a leak).
        EXPECT_FALSE(Data->InsertItemAtCaretAndFormat(Item, "x", false, false));
        EXPECT_EQ(Beeps(), BeepsBefore + 1);
        EXPECT_EQ(Data->ItemCount(), ItemsBefore);
        EXPECT_EQ(Starts() + std::string(Data->GetItemText(0)), Before);
        EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
    }
}

// The empty item continues the paragraph of "ab" after a line break, so changing that paragraph's
// style to Other changes both items. The style change and the typed "x" are two undo groups. The
// first undo removes "x", and the second brings style 0 back to both items.
TEST_F(InsertAtCaret, AnEmptyItemTypedIntoGivesItsParagraphTheCurrentStyleAsAStepOfItsOwn)
{
    const int32_t Other = AddParaStyle({});
    Add("ab");
    Data->AddTextItem("", 0, -1);
    Data->GetItem(1)->SetLineBreakBefore(true);
    Format();
    Caret(1, 1);
    Data->SetCurParaStyleNo(Other);
    Data->TypeText("x");
    EXPECT_EQ(Texts(), (Strings{"ab", "x"}));
    EXPECT_EQ(Data->GetItemPara(0), Other);
    EXPECT_EQ(Data->GetItemPara(1), Other);
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Texts(), (Strings{"ab", ""}));
    Data->UndoList()->UndoLastGroup(*Data);
    EXPECT_EQ(Data->GetItemPara(0), 0);
    EXPECT_EQ(Data->GetItemPara(1), 0);
    EXPECT_EQ(Data->UndoList()->GroupCount(), 0);
}
