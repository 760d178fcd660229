/*
 * The editor control is driven as a user would drive it: through Qt key, mouse and input method
 * events, and through Windows-style messages sent with Perform. Each test reads the result back
 * through Items(), Dvf(), the undo state and the fixture's beep count. In Items(), "|" starts a
 * paragraph, "/" a line break and "^" a boundary between items on one line. TRecordingReading,
 * installed for a scope by TRecordingReadingScope through the RTF reading factory, takes the RTF
 * reader's place, so a test can see whether RTF was read and with what base path.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QRect>
#include <QScrollBar>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "DocViewEditTestSupport.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/RichEditMessages.h"
#include "richtext/core/DVRTFReading.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/RTFWriter.h"
#include "richtext/edit/EditorMessages.h"
#include "richtext/support/DocViewError.h"

namespace {

// Adds to the fixture helpers for extra styles, and for DVF data built by a second document view
// on the same sheet.
class DocViewEditTest : public DocViewEditFixture {
protected:
    // A text style that holds two-byte text, made the sheet's Unicode default when AsDefault.
    int32_t AddUnicodeStyle(bool AsDefault)
    {
        // Starts from style 0's settings, so only the Unicode flag differs, and returns the new
        // style's index.
        TFontInfo* Info = Sheet->TextStyles()->Add();
        Info->Assign(Sheet->TextStyles()->Items(0));
        Info->SetUnicode(true);
        if (AsDefault)
            Sheet->SetDefUnicodeStyle(Info->Index());
        return Info->Index();
    }
    // The DVF of a document holding the given paragraphs, as a "DocView Format" block.
    std::string DVFBlockOf(std::initializer_list<std::string> Paragraphs)
    {
        const std::string Text = DVFOf(Paragraphs);
        // The block is the four-byte little-endian length of the DVF text, then the text. The
        // clipboard tests alter this prefix to build refused blocks.
        std::string Block;
        AppendLittleEndian32(Block, static_cast<uint32_t>(Text.size()));
        return Block + Text;
    }
    std::string DVFOf(std::initializer_list<std::string> Paragraphs)
    {
        // A separate view on the editor's form and sheet, so the saved DVF uses the same styles.
        // Each paragraph becomes one item in text and paragraph style 0.
        TDocView Source(Form.get());
        Source.SetStyle(Sheet);
        Source.SetDVFOptions({dvfoSavePicturesBody});
        for (const std::string& Text : Paragraphs)
            Source.DVData()->AddTextItem(Text, 0, 0);
        TMemoryStream Stream;
        SaveDVFToStream(*Source.DVData(), Stream);
        return Stream.Bytes();
    }
    // Looks up the clipboard format number registered for Name.
    static uint16_t Format(const char* Name) { return RegisterClipboardFormat(Name); }
    int32_t CaretOffs() { return Editor->GetCaretItemOffs(); }
};

// Reads no RTF; notes each call and the base path it was given.
class TRecordingReading : public TDVRTFReading {
public:
    // Static, because the factory makes a fresh reader for each reading; the scope resets both.
    static inline int Calls = 0;
    static inline std::string SeenBasePath;
    // Counts the call, copies the BasePath set on the reader, sets ItemNo to -1 and returns 0
    // without reading the stream.
    int32_t ReadRTFFromStream(TStream&, TCustomDVData*, int32_t& ItemNo) override
    {
        ++Calls;
        SeenBasePath = BasePath;
        ItemNo = -1;
        return 0;
    }
};

class TRecordingReadingScope {
public:
    // SetRTFReadingFactory returns the factory it replaces. FOld keeps it until the destructor
    // puts it back.
    TRecordingReadingScope()
        : FOld(SetRTFReadingFactory([] { return std::make_unique<TRecordingReading>(); }))
    {
        TRecordingReading::Calls = 0;
        TRecordingReading::SeenBasePath.clear();
    }
    ~TRecordingReadingScope() { SetRTFReadingFactory(FOld); }

private:
    TDVRTFReadingFactory FOld;
};

} // namespace

// ----- Creation and properties -----

TEST_F(DocViewEditTest, StartsAsAnEditor)
{
    EXPECT_EQ(Editor->DVDataFlags, 0x182) << "jumps and external leading off, jumps while saving on";
    EXPECT_EQ(Editor->UndoLimit(), -1);
    EXPECT_EQ(Editor->EditorOptions(), TDVOptions{dvoClearTagOnStyleApp});
    EXPECT_EQ(Editor->TabNavigation(), dvtnNone);
    EXPECT_EQ(Editor->Cursor(), crIBeam);
    EXPECT_FALSE(Editor->ReadOnly());
}

TEST_F(DocViewEditTest, TabNavigationIsNotSupported)
{
    // Only dvtnNone is accepted. Each other value raises EDocViewError with this message and
    // leaves the property at dvtnNone.
    EXPECT_NO_THROW(Editor->SetTabNavigation(dvtnNone));
    for (const TDVTabNavigationType Value : {dvtnTab, dvtnCtrlTab}) {
        try {
            Editor->SetTabNavigation(Value);
            ADD_FAILURE() << "no error";
        } catch (const EDocViewError& E) {
            EXPECT_STREQ(E.what(), "Not supported in editor");
        }
    }
    EXPECT_EQ(Editor->TabNavigation(), dvtnNone);
}

TEST_F(DocViewEditTest, DialogCodeFollowsTheOptions)
{
    struct Case {
        TDVOptions Options;
        LRESULT Code;
    };
    for (const auto& [Options, Code] :
         std::initializer_list<Case>{{{}, 0x85},
                                     {{dvoDoNotWantReturns}, 0x81},
                                     {{dvoWantTabs}, 0x87},
                                     {{dvoDoNotWantReturns, dvoWantTabs}, 0x83}}) {
        // Each option set is given in full, and WM_GETDLGCODE must answer with the code paired
        // with it.
        Editor->SetEditorOptions(Options);
        EXPECT_EQ(Editor->Perform(WM_GETDLGCODE, 0, 0), Code);
    }
    // The editor's options do not touch the viewer's.
    EXPECT_TRUE(Editor->Options().Contains(dvoAllowSelection));
}

// ----- Typing, undo and redo through keys -----

TEST_F(DocViewEditTest, TypingIsUndoneAndRedoneOneCharacterPerCommand)
{
    Load({""});
    Type("abc");
    EXPECT_EQ(Items(), "abc");
    // Each typed character is its own undo group, so three Ctrl+Z remove "c", "b" and "a" one at a
    // time.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "ab");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "");
    EXPECT_FALSE(Editor->CanUndo());
    // Ctrl+Shift+Z and Alt+Shift+Backspace each redo one character. EM_REDO answers 1 while there
    // is something to redo and 0 after.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Items(), "a");
    Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Items(), "ab");
    EXPECT_EQ(Editor->Perform(EM_CANREDO, 0, 0), 1);
    EXPECT_EQ(Editor->Perform(EM_REDO, 0, 0), 1);
    EXPECT_EQ(Items(), "abc");
    EXPECT_EQ(Editor->Perform(EM_REDO, 0, 0), 0);
    // Alt+Backspace undoes as Ctrl+Z does.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Items(), "ab");
    // A new edit empties the redo list.
    Type("x");
    EXPECT_FALSE(Editor->CanRedo());
}

TEST_F(DocViewEditTest, UndoLimitZeroMakesCtrlZBeep)
{
    Load({"text"});
    // With limit 0, typing still changes the text but keeps no group, so EM_CANUNDO answers 0 and
    // Ctrl+Z only beeps.
    Editor->SetUndoLimit(0);
    Type("ab");
    EXPECT_EQ(Items(), "abtext");
    EXPECT_EQ(Editor->Perform(EM_CANUNDO, 0, 0), 0);
    const uint32_t Before = Beeps();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Items(), "abtext");
    // Alt+Backspace stays an undo key: the character stage adds nothing of its own.
    EXPECT_EQ(Editor->Perform(WM_SYSCHAR, VK_BACK, 0), 0);
}

TEST_F(DocViewEditTest, ReadOnlyRefusesEditsAndPasting)
{
    Load({"text"});
    Clipboard()->SetAsText("clip");
    // With text on the clipboard, EM_CANPASTE answers 1 for format 0 and for CF_TEXT, and 0 for
    // formats that are not there. Read-only makes every answer 0.
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, 0, 0), 1);
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, CF_TEXT, 0), 1);
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, CF_BITMAP, 0), 0);
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, Format("DocView Format"), 0), 0);
    Editor->SetReadOnly(true);
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, 0, 0), 0);
    EXPECT_EQ(Editor->Perform(EM_CANPASTE, CF_TEXT, 0), 0);
    const std::string Before = Dvf();
    const uint32_t BeepsBefore = Beeps();
    // Typing, Ctrl+V, Delete and Enter are all refused: the DVF is unchanged, the four refusals
    // beep at least four times, and Modified stays false until an edit goes through.
    Type("x");
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(Dvf(), Before);
    EXPECT_GE(Beeps(), BeepsBefore + 4);
    EXPECT_FALSE(Editor->Modified);
    Editor->SetReadOnly(false);
    Type("x");
    EXPECT_EQ(Items(), "xtext");
    EXPECT_TRUE(Editor->Modified);
}

TEST_F(DocViewEditTest, EnterOptionsDropTheKey)
{
    Load({"abcd"});
    // Two Rights put the caret between "ab" and "cd", at offset 3.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Editor->SetEditorOptions({dvoDoNotWantShiftReturns});
    uint32_t Before = Beeps();
    // dvoDoNotWantShiftReturns drops Shift+Enter without a beep, while plain Enter still splits
    // the paragraph.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Items(), "abcd");
    EXPECT_EQ(Beeps(), Before);
    Key(Qt::Key_Return);
    EXPECT_EQ(Items(), "ab|cd");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "abcd");
    Editor->SetEditorOptions({dvoDoNotWantReturns});
    Before = Beeps();
    // With dvoDoNotWantReturns, Enter carrying "\r" is refused with one beep.
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Items(), "abcd");
    EXPECT_EQ(Beeps(), Before + 1);
}

TEST_F(DocViewEditTest, ShiftEnterInsideTextBreaksTheLine)
{
    Load({"abcd"});
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // Shift+Enter with "\r" starts a new line in the same paragraph, shown as "/".
    Key(Qt::Key_Return, Qt::ShiftModifier, "\r");
    EXPECT_EQ(Items(), "ab/cd");
}

TEST_F(DocViewEditTest, TabTypesTheSheetsSpaces)
{
    Load({"x"});
    Sheet->SetSpacesInTab(3);
    // Without the option Tab belongs to the dialog.
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Items(), "x");
    Editor->SetEditorOptions({dvoWantTabs});
    // With dvoWantTabs, Tab types SpacesInTab spaces, three here, at the caret at the start.
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Items(), "   x");
}

TEST_F(DocViewEditTest, TypingReplacesTheSelection)
{
    Load({"abcdef"});
    Key(Qt::Key_Right);
    // The caret goes to offset 2, and two Shift+Rights select "bc", which the typed "X" then
    // replaces.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(Editor->SelectionExists());
    Type("X");
    EXPECT_EQ(Items(), "aXdef");
    // The caret is after "X" at offset 3, so Shift+Home selects "aX" and Delete leaves "def".
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Items(), "def");
}

// ----- Characters the style cannot hold -----

TEST_F(DocViewEditTest, CharacterOutsideTheCodePageTakesTheUnicodeStyleOrBeeps)
{
    Load({"ab"});
    Key(Qt::Key_End);
    // Czech characters are in the style's code page.
    Type(QString::fromUtf8("ěš"));
    EXPECT_EQ(Items(), "aběš"_cp1250);
    const uint32_t Before = Beeps();
    // Omega is outside the 8-bit style's code page, and no Unicode style exists yet: one beep,
    // nothing inserted.
    Type(QString::fromUtf8("Ω"));
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Items(), "aběš"_cp1250) << "never a question mark";

    const int32_t UnicodeStyle = AddUnicodeStyle(true);
    // With a Unicode default style, the current style switches to it and the character goes into a
    // new item 1 as two bytes.
    Type(QString::fromUtf8("Ω"));
    EXPECT_EQ(Editor->CurTextStyleNo(), UnicodeStyle);
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItem(1)->StyleNo, UnicodeStyle);
    EXPECT_EQ(Data().GetItemText(1), std::string("\xA9\x03", 2));
}

// ----- Input method -----

TEST_F(DocViewEditTest, InputMethodCommitIsInsertedAsTwoByteText)
{
    Load({"ab"});
    Key(Qt::Key_End);
    // Text still being composed is not inserted.
    QInputMethodEvent Composing(QString::fromUtf8("ž"), {});
    QCoreApplication::sendEvent(Widget(), &Composing);
    EXPECT_EQ(Items(), "ab") << "a composition in progress is not text yet";

    QInputMethodEvent Commit;
    Commit.setCommitString(QString::fromUtf8("žluť"));
    // The committed Czech text fits the code page and joins the 8-bit item.
    QCoreApplication::sendEvent(Widget(), &Commit);
    EXPECT_EQ(Items(), "abžluť"_cp1250);

    // Characters the 8-bit style cannot hold are refused without a Unicode style...
    const uint32_t Before = Beeps();
    QInputMethodEvent Greek;
    Greek.setCommitString(QString::fromUtf8("Ωμ"));
    QCoreApplication::sendEvent(Widget(), &Greek);
    // The whole refused commit gives one beep, not one per character.
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Items(), "abžluť"_cp1250);
    // ...and go to it when the sheet has one.
    const int32_t UnicodeStyle = AddUnicodeStyle(true);
    // Once a Unicode default exists, the same event inserts both characters as a new item of four
    // bytes, and one Ctrl+Z removes the whole commit.
    QCoreApplication::sendEvent(Widget(), &Greek);
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItem(1)->StyleNo, UnicodeStyle);
    EXPECT_EQ(Data().GetItemText(1), std::string("\xA9\x03\xBC\x03", 4));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "abžluť"_cp1250);
}

TEST_F(DocViewEditTest, InputMethodQueriesGetTheCaretAndTheFont)
{
    Load({"abcd"});
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    QInputMethodQueryEvent Query(Qt::ImCursorRectangle | Qt::ImFont | Qt::ImEnabled);
    QCoreApplication::sendEvent(Widget(), &Query);
    const QRect Caret = Query.value(Qt::ImCursorRectangle).toRect();
    // The system caret's place: one pixel above the line, two pixels taller.
    EXPECT_EQ(Caret.left(), Editor->LeftMargin + 2 * 6);
    EXPECT_EQ(Caret.top(), Editor->TopMargin - 1);
    EXPECT_EQ(Caret.height(), Data().DrawItems[0]->Height + 2);
    // The font is the face of style 0, the current style, and ImEnabled follows ReadOnly.
    EXPECT_EQ(Query.value(Qt::ImFont).value<QFont>().family().toStdString(),
              Sheet->TextStyles()->Items(0)->FontName());
    EXPECT_TRUE(Query.value(Qt::ImEnabled).toBool());
    Editor->SetReadOnly(true);
    QCoreApplication::sendEvent(Widget(), &Query);
    EXPECT_FALSE(Query.value(Qt::ImEnabled).toBool());
}

TEST_F(DocViewEditTest, KeyboardLanguageFindsOrAddsAStyleWithItsCharset)
{
    Load({"ab"});
    const int32_t Count = Sheet->TextStyles()->Count();
    // WM_INPUTLANGCHANGE answers 0 and changes nothing unless dvoAutoSwitchLang is set.
    EXPECT_EQ(Editor->Perform(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0), 0) << "only with the option";
    Editor->SetEditorOptions({dvoAutoSwitchLang});
    // With the option, the editor appends a non-standard style with that charset and style 0's
    // font name, at index Count, and makes it current.
    EXPECT_EQ(Editor->Perform(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0), 1);
    ASSERT_EQ(Sheet->TextStyles()->Count(), Count + 1);
    const TFontInfo* Added = Sheet->TextStyles()->Items(Count);
    EXPECT_EQ(Added->Charset(), RUSSIAN_CHARSET);
    EXPECT_FALSE(Added->Standard());
    EXPECT_EQ(Added->FontName(), Sheet->TextStyles()->Items(0)->FontName());
    EXPECT_EQ(Editor->CurTextStyleNo(), Count);
    // Back and forth reuses the styles.
    Editor->SetCurTextStyleNo(0);
    // Coming back from style 0 finds that style again, so the list does not grow.
    EXPECT_EQ(Editor->Perform(WM_INPUTLANGCHANGE, RUSSIAN_CHARSET, 0), 1);
    EXPECT_EQ(Editor->CurTextStyleNo(), Count);
    EXPECT_EQ(Sheet->TextStyles()->Count(), Count + 1);
}

// ----- Caret movement through keys and the mouse -----

TEST_F(DocViewEditTest, MovementKeysReportWhereTheCaretGetsOut)
{
    Load({"ab cd"});
    std::vector<TDVGetOutDirection> Reported;
    Editor->OnCaretGetOut = [&](TCustomDocViewEdit*, TDVGetOutDirection Direction) {
        Reported.push_back(Direction);
    };
    // OnCaretGetOut fires only when a key cannot move the caret on its own. Right goes from 1 to
    // 2, Ctrl+Right goes to the word start 4 and then to the end 6, and the next Ctrl+Right
    // reports dvgoRight.
    Key(Qt::Key_Right);
    EXPECT_EQ(CaretOffs(), 2);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CaretOffs(), 4);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CaretOffs(), 6);
    EXPECT_TRUE(Reported.empty());
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CaretOffs(), 6);
    // Ctrl+Home moves back to 1 and still reports dvgoHome. Plain Home at the start reports
    // nothing, so eight keys give exactly seven entries.
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(CaretOffs(), 1);
    // At the start already: still reported.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Home);
    Key(Qt::Key_Up);
    EXPECT_EQ(CaretOffs(), 1);
    Key(Qt::Key_Left);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    EXPECT_EQ(Reported, (std::vector<TDVGetOutDirection>{dvgoRight, dvgoHome, dvgoHome, dvgoUp, dvgoLeft,
                                                         dvgoEnd, dvgoDown}));
}

TEST_F(DocViewEditTest, ClickPlacesTheCaretAndDragOrShiftArrowsSelect)
{
    Load({"abcdef", "ghijkl"});
    int CaretMoves = 0;
    // The click must fire OnCaretMove at least once.
    Editor->OnCaretMove = [&](TObject*) { ++CaretMoves; };
    // Second line, between "h" and "i".
    Click(5 + 2 * 6 + 1, 5 + 16 + 8);
    EXPECT_EQ(Editor->GetCaretItemNo(), 1);
    EXPECT_EQ(CaretOffs(), 3);
    EXPECT_FALSE(Editor->SelectionExists());
    EXPECT_GT(CaretMoves, 0);

    // Drag from "b" to "e" on the first line.
    Mouse(QEvent::MouseButtonPress, 5 + 1 * 6 + 1, 5 + 8, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 5 + 4 * 6 + 1, 5 + 8, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 5 + 4 * 6 + 1, 5 + 8, Qt::NoButton);
    ASSERT_TRUE(Editor->SelectionExists());
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    Data().GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(std::vector<int32_t>({StartNo, StartOffs, EndNo, EndOffs}), std::vector<int32_t>({0, 2, 0, 5}));
    EXPECT_EQ(CaretOffs(), 5) << "the caret sits at the selection's end";

    // An arrow without Shift drops it; with Shift it grows from the caret.
    Key(Qt::Key_Right);
    EXPECT_FALSE(Editor->SelectionExists());
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Data().GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    EXPECT_EQ(std::vector<int32_t>({StartNo, StartOffs, EndNo, EndOffs}), std::vector<int32_t>({0, 6, 1, 6}));
    Key(Qt::Key_Delete);
    EXPECT_EQ(Items(), "abcdel");
}

// ----- Events -----

TEST_F(DocViewEditTest, ChangesFireTheirEventsUnlessLocked)
{
    Load({"ab"});
    int Changing = 0, Changed = 0;
    Editor->OnChanging = [&](TObject*) { ++Changing; };
    Editor->OnChange = [&](TObject*) { ++Changed; };
    // One edit fires OnChanging and OnChange once each and sets Modified.
    Type("x");
    EXPECT_EQ(Changing, 1);
    EXPECT_EQ(Changed, 1);
    EXPECT_TRUE(Editor->Modified);
    Key(Qt::Key_Right);
    EXPECT_EQ(Changed, 1) << "moving the caret changes nothing";
    // While ChangesLock is nonzero, an edit still happens but neither event fires. The undo after
    // unlocking fires OnChange and removes only "y".
    Editor->ChangesLock = 1;
    Type("y");
    EXPECT_EQ(Changing, 1);
    EXPECT_EQ(Changed, 1);
    Editor->ChangesLock = 0;
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(Items(), "xab");
}

TEST_F(DocViewEditTest, CurrentStyleSettersFireTheirEvents)
{
    Load({"ab"});
    int Text = 0, Para = 0;
    Editor->OnCurTextStyleChanged = [&](TObject*) { ++Text; };
    Editor->OnCurParaStyleChanged = [&](TObject*) { ++Para; };
    // Setting the style the editor already has fires no second event.
    Editor->SetCurTextStyleNo(1);
    Editor->SetCurTextStyleNo(1);
    Editor->SetCurParaStyleNo(1);
    EXPECT_EQ(Text, 1);
    EXPECT_EQ(Para, 1);
    EXPECT_EQ(Editor->CurTextStyleNo(), 1);
    EXPECT_EQ(Editor->CurParaStyleNo(), 1);
}

// ----- Clipboard -----

TEST_F(DocViewEditTest, CutAndPasteTextThroughKeys)
{
    Load({"abcdef"});
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // Ctrl+X removes the two selected characters and puts them on the clipboard as text. The two
    // Ctrl+Z undo the paste, then the cut.
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Items(), "adef");
    EXPECT_EQ(Clipboard()->AsText(), "bc");
    Key(Qt::Key_End);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Items(), "adefbc");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "adef");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "abcdef");
}

TEST_F(DocViewEditTest, PasteTakesDocViewFormatBeforeRichText)
{
    TRecordingReadingScope Reading;
    Load({"start"});
    Key(Qt::Key_End);
    // Open and Close around both sets put the two formats on the clipboard together.
    Clipboard()->Open();
    Clipboard()->SetAsBytes(Format("Rich Text Format"), "{\\rtf1 rtf}");
    Clipboard()->SetAsBytes(Format("DocView Format"), DVFBlockOf({"dvf"}));
    Clipboard()->Close();
    // With both formats present, the DVF one is used and the RTF reader is never called.
    Editor->Perform(WM_PASTE, 0, 0);
    // A pasted document starts with a paragraph of its own.
    EXPECT_EQ(Items(), "start|dvf");
    EXPECT_EQ(TRecordingReading::Calls, 0);

    // OnPaste may take the paste over.
    Editor->OnPaste = [](TCustomDocViewEdit*, bool& DoDefault) { DoDefault = false; };
    Editor->Paste();
    EXPECT_EQ(Items(), "start|dvf");
}

TEST_F(DocViewEditTest, RichTextPasteGetsTheClipboardFolderForItsReadingOnly)
{
    TRecordingReadingScope Reading;
    Load({"start"});
    Clipboard()->Open();
    Clipboard()->SetAsBytes(Format("Rich Text Format"), "{\\rtf1 rtf}");
    Clipboard()->SetAsBytes(Format("HTML Format"),
                            "Version:0.9\r\nSourceURL:file:///home/u/My%20Docs/page.html\r\n<html></html>");
    Clipboard()->Close();
    // The base path is the folder of the file in the HTML header's SourceURL, with the percent
    // escape decoded and a trailing separator.
    EXPECT_EQ(Editor->GetClipboardBasePath(), "/home/u/My Docs/");
    Editor->Paste();
    // Without a DVF block the RTF is read once, by the recording reader, which sees that folder.
    // The editor's own RTF read properties hold an empty BasePath afterwards, so the folder was
    // given to that reading only.
    EXPECT_EQ(TRecordingReading::Calls, 1);
    EXPECT_EQ(TRecordingReading::SeenBasePath, "/home/u/My Docs/");
    EXPECT_EQ(Editor->GetRTFReadProperties()->BasePath, "");
}

TEST_F(DocViewEditTest, RichTextPasteWithoutReaderBeeps)
{
    // An empty factory leaves no RTF reader, so the RTF paste beeps and inserts nothing. The old
    // factory is put back at the end.
    TDVRTFReadingFactory Old = SetRTFReadingFactory({});
    Load({"start"});
    Clipboard()->SetAsBytes(Format("Rich Text Format"), "{\\rtf1 rtf}");
    const uint32_t Before = Beeps();
    Editor->Paste();
    EXPECT_EQ(Beeps(), Before + 1);
    EXPECT_EQ(Items(), "start");
    SetRTFReadingFactory(Old);
}

TEST_F(DocViewEditTest, HostileDocViewFormatBlocksAreRefused)
{
    Load({"start"});
    const std::string Good = DVFBlockOf({"dvf"});
    // TooLong adds one to the first byte of the length, while Huge and Zero replace the whole
    // four-byte prefix. The loop then also tries a block cut inside its prefix and an empty block.
    std::string TooLong = Good;
    TooLong[0] = static_cast<char>(TooLong[0] + 1);
    std::string Huge = Good;
    Huge.replace(0, 4, "\xFF\xFF\xFF\x7F");
    std::string Zero = Good;
    Zero.replace(0, 4, std::string(4, '\0'));
    const std::string Before = Dvf();
    for (const std::string& Block : {TooLong, Huge, Zero, Good.substr(0, 3), std::string()}) {
        Clipboard()->SetAsBytes(Format("DocView Format"), Block);
        const uint32_t Beeped = Beeps();
        Editor->Paste();
        // Each block must beep once, leave the DVF as it was and leave no undo group.
        EXPECT_EQ(Beeps(), Beeped + 1) << Block.size();
        EXPECT_EQ(Dvf(), Before);
        EXPECT_FALSE(Editor->CanUndo());
    }
}

TEST_F(DocViewEditTest, DocViewFormatFailingMidwayIsUndoneByteForByte)
{
    Load({"first", "second"});
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    const std::string Before = Dvf();
    // Two good paragraphs, then a record that claims more lines than follow.
    std::string Text = DVFOf({"one", "two"});
    // The length prefix below covers the whole text, this record included, so only the record
    // itself can fail.
    Text += "0 9 0 0 0 0\nthree\n";
    std::string Block;
    AppendLittleEndian32(Block, static_cast<uint32_t>(Text.size()));
    Clipboard()->SetAsBytes(Format("DocView Format"), Block + Text);
    const uint32_t Beeped = Beeps();
    Editor->Paste();
    EXPECT_GT(Beeps(), Beeped);
    // The paragraphs read before the bad record stay as one undo group, which is undone byte for
    // byte and then redone.
    EXPECT_NE(Dvf(), Before) << "what was read stays";
    ASSERT_TRUE(Editor->CanUndo());
    Editor->Undo();
    EXPECT_EQ(Dvf(), Before);
    Editor->Redo();
    EXPECT_NE(Dvf(), Before);
}

TEST_F(DocViewEditTest, UnicodeTextPastesIntoAnEightBitStyleThroughItsCodePage)
{
    Load({""});
    Clipboard()->SetAsWideText(u"p\u0159\u00EDli\u0161");
    Editor->Paste();
    EXPECT_EQ(Items(), "příliš"_cp1250);
    const int32_t UnicodeStyle = AddUnicodeStyle(false);
    // This Unicode style is current but is not the sheet's default. The pasted Omega still lands
    // in a new item 1 as two bytes.
    Editor->SetCurTextStyleNo(UnicodeStyle);
    Clipboard()->SetAsWideText(u"\u03A9");
    Editor->Paste();
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItemText(1), std::string("\xA9\x03", 2));
}

TEST_F(DocViewEditTest, UndoLimitKeepsTheLastGroups)
{
    Load({"text"});
    // Four Enters make four groups. With limit 3 the oldest group is dropped, so four Ctrl+Z
    // remove only three breaks and one empty paragraph remains.
    Editor->SetUndoLimit(3);
    for (const int QtKey : {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Return})
        Key(QtKey, Qt::NoModifier, "\r");
    EXPECT_EQ(Items(), "||||text");
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "|text") << "the first group was dropped";
}

TEST_F(DocViewEditTest, TypingIntoConcatProtectedTextMakesItsOwnItem)
{
    TFontInfo* Protected = Sheet->TextStyles()->Add();
    Protected->Assign(Sheet->TextStyles()->Items(0));
    Protected->SetProtection({dvprConcateProtect});
    Load({"abcd"}, Protected->Index());
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // Concat-protected text does not take the typed "x" into its item. The item is split and "x"
    // becomes a new item between the halves; one undo joins them into a single item again.
    Type("x");
    EXPECT_EQ(Items(), "ab^x^cd");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "abcd");
}

TEST_F(DocViewEditTest, StyleConversionSplitsAndRejoins)
{
    Load({"abcdefg"});
    // The handler turns each conversion into the style number passed as UserData.
    Editor->OnStyleConversion = [](TCustomDocViewEdit*, int32_t, int32_t UserData, bool,
                                   int32_t& NewStyleNo) { NewStyleNo = UserData; };
    // Offsets 3 to 6 select "cde", which becomes item 1 in style 1, between "ab" and "fg".
    Editor->SetSelectionBounds(0, 3, 0, 6);
    Editor->ApplyStyleConversion(1);
    EXPECT_EQ(Items(), "ab^cde^fg");
    EXPECT_EQ(Data().GetItem(1)->StyleNo, 1);
    // Converting item 1 back to style 0 merges the three items, now all of one style, into a
    // single item.
    Editor->SetSelectionBounds(1, 1, 1, 4);
    Editor->ApplyStyleConversion(0);
    EXPECT_EQ(Items(), "abcdefg");
}

TEST_F(DocViewEditTest, CommandFailingHalfWayLeavesDocumentAndListsAsBefore)
{
    Load({"one", "two", "three"});
    Type("x");
    // The "x" typed at the start of "one" leaves one undo group before the failing command.
    Editor->SelectAll();
    const std::string Before = Dvf();
    int Asked = 0;
    // The first text conversion succeeds and the second throws, so the command has already changed
    // part of the document when it fails.
    Editor->OnStyleConversion = [&](TCustomDocViewEdit*, int32_t, int32_t, bool AppliedToText,
                                    int32_t& NewStyleNo) {
        if (AppliedToText && ++Asked == 2)
            throw Exception("conversion failed");
        NewStyleNo = 1;
    };
    EXPECT_THROW(Editor->ApplyStyleConversion(0), Exception);
    // The document must be rolled back to the bytes from before the command, with no redo entry,
    // while the typing group stays.
    EXPECT_EQ(Dvf(), Before);
    EXPECT_FALSE(Editor->CanRedo()) << "a rollback leaves nothing to redo";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), "one|two|three") << "the typing before stays undoable";
}

TEST_F(DocViewEditTest, WritingRTFOrHTMLNumbersTheLinksInDocumentOrder)
{
    TFontInfo* Link = Sheet->TextStyles()->Add();
    Link->Assign(Sheet->TextStyles()->Items(0));
    Link->SetJump(true);
    // Both paragraphs are in a style with SetJump, so each is a link whose URL comes from
    // OnURLNeeded by its number.
    Load({"ax1", "ax2"}, Link->Index());
    Editor->OnURLNeeded = [](TCustomDocView*, int32_t Id, std::string& URL) {
        URL = "u" + std::to_string(Id);
    };
    // A link typed before the others: the editor's own numbers of its links are stale now.
    Key(Qt::Key_Return);
    // Enter at the start adds an empty paragraph before "ax1"; Up moves the caret into it, and
    // "ax0" is typed there as a link.
    Key(Qt::Key_Up);
    Type("ax0");
    ASSERT_EQ(Items(), "ax0|ax1|ax2");
    struct Writer {
        const char* Name;
        std::function<bool(TCustomDVData&, TStream&)> Write;
        const char* Zero;
        const char* Two;
    };
    const std::vector<Writer> Writers{
        {"rtf", [](TCustomDVData& D, TStream& S) { return WriteRTFBody(D, S, clWindow, false); },
         "HYPERLINK \"u0\"}{\\fldrslt", "HYPERLINK \"u2\"}{\\fldrslt"},
        {"html", [](TCustomDVData& D, TStream& S) { return WriteHTMLToStream(D, S, TDVHTMLPage{}); },
         "href=\"u0\"", "href=\"u2\""}};
    // Each writer runs once in an editable editor and once in a read-only one.
    for (const bool ReadOnly : {false, true}) {
        Editor->SetReadOnly(ReadOnly);
        for (const Writer& W : Writers) {
            SCOPED_TRACE(std::string(W.Name) + (ReadOnly ? " read-only" : ""));
            TMemoryStream Stream;
            ASSERT_TRUE(W.Write(Data(), Stream));
            const std::string Text = Stream.Bytes();
            // u0 must come before "ax0", and "ax1" before u2, so the writers number the three
            // links 0, 1 and 2 in document order.
            const size_t Zero = Text.find(W.Zero), Two = Text.find(W.Two);
            ASSERT_NE(Zero, std::string::npos) << Text;
            ASSERT_NE(Two, std::string::npos) << Text;
            EXPECT_LT(Zero, Text.find("ax0"));
            EXPECT_LT(Text.find("ax1"), Two);
            // The mode is as it was before the writing: off in a writable editor, on while read-only.
            EXPECT_EQ(Data().HyperlinkMode(), ReadOnly);
            EXPECT_EQ((Editor->DVDataFlags & dvflUseJumps) != 0, ReadOnly);
        }
    }
}

TEST_F(DocViewEditTest, TheVerticalScrollBarStaysDisabledWhileTheDocumentFits)
{
    // Returns the first vertical QScrollBar among the control widget's children, or nullptr.
    const auto VerticalBar = [](TWinControl* Control) -> QScrollBar* {
        for (QScrollBar* Bar : Control->Widget()->findChildren<QScrollBar*>())
            if (Bar->orientation() == Qt::Vertical)
                return Bar;
        return nullptr;
    };
    Load({"short"});
    // The editor shows its vertical bar, disabled, while "short" fits, and its client width is
    // already less than the whole width.
    QScrollBar* Bar = VerticalBar(Editor);
    ASSERT_NE(Bar, nullptr);
    EXPECT_FALSE(Bar->isHidden());
    EXPECT_FALSE(Bar->isEnabled());
    // The text is laid out beside the bar already, so a growing document does not move it.
    const int32_t Width = Editor->ClientWidth();
    EXPECT_LT(Width, Editor->Width());
    for (int i = 0; i < 40; ++i)
        Data().AddTextItem("line", 0, 0);
    // Forty more lines overflow the height: the bar becomes enabled and the client width stays the
    // same.
    Editor->Format();
    EXPECT_FALSE(Bar->isHidden());
    EXPECT_TRUE(Bar->isEnabled());
    EXPECT_EQ(Editor->ClientWidth(), Width);

    // A viewer's bar goes when the document fits.
    auto* Viewer = new TDocView(Form.get());
    Viewer->SetParent(Form.get());
    Viewer->SetBounds(0, 0, 400, 300);
    Viewer->SetStyle(Sheet);
    Viewer->DVData()->AddTextItem("short", 0, 0);
    Viewer->HandleNeeded();
    Viewer->Format();
    QScrollBar* ViewerBar = VerticalBar(Viewer);
    ASSERT_NE(ViewerBar, nullptr);
    // The viewer hides its bar for the same short text, so its client area is wider than the
    // editor's.
    EXPECT_TRUE(ViewerBar->isHidden());
    EXPECT_GT(Viewer->ClientWidth(), Width);
}

TEST_F(DocViewEditTest, CtrlHeldWithCtrlJumpsEntersHyperlinkMode)
{
    Load({"text"});
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget(), &Press);
    EXPECT_FALSE(Data().HyperlinkMode()) << "only with the option";
    QCoreApplication::sendEvent(Widget(), &Release);
    Editor->SetEditorOptions({dvoCtrlJumps});
    // With the option, holding Ctrl turns on both the mode and dvflUseJumps, and the release turns
    // them off.
    QCoreApplication::sendEvent(Widget(), &Press);
    EXPECT_TRUE(Data().HyperlinkMode());
    EXPECT_TRUE(Editor->DVDataFlags & dvflUseJumps);
    QCoreApplication::sendEvent(Widget(), &Release);
    EXPECT_FALSE(Data().HyperlinkMode());
    // Read-only keeps the mode on.
    Editor->SetReadOnly(true);
    EXPECT_TRUE(Data().HyperlinkMode());
    // Leaving read-only turns the mode off again.
    Editor->SetReadOnly(false);
    EXPECT_FALSE(Data().HyperlinkMode());
}

TEST_F(DocViewEditTest, HyperlinkModeWaitsWhileAnItemHasTheMouse)
{
    Load({"abc"});
    Editor->SetEditorOptions({dvoCtrlJumps});
    int32_t Left = 0, Top = 0;
    // While item 0 has captured the mouse, a Ctrl press does not enter hyperlink mode; after
    // ForgetCapturedItem the next press does.
    Data().CaptureMouseForItem(Data().GetItem(0), Left, Top);
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget(), &Press);
    EXPECT_FALSE(Data().HyperlinkMode());
    Data().ForgetCapturedItem(Data().GetItem(0));
    QCoreApplication::sendEvent(Widget(), &Press);
    EXPECT_TRUE(Data().HyperlinkMode());
    // A capture that begins meanwhile keeps the mode until the item lets the mouse go.
    Data().CaptureMouseForItem(Data().GetItem(0), Left, Top);
    QCoreApplication::sendEvent(Widget(), &Release);
    EXPECT_TRUE(Data().HyperlinkMode());
    Data().ForgetCapturedItem(Data().GetItem(0));
    // A release counts only once the capture is gone, so this second release ends the mode.
    QCoreApplication::sendEvent(Widget(), &Release);
    EXPECT_FALSE(Data().HyperlinkMode());
}

TEST_F(DocViewEditTest, TypedAndDeletedCharactersReportTheNewTextOfTheirItem)
{
    Load({"abc"});
    // Offset 2 is after "a". Each edit below reports the item's whole text after the change.
    Data().SetCaretAtItem(0, 2);
    std::vector<std::string> Reported;
    Editor->OnItemAction = [&](TCustomDocView*, TDVItemAction Action, TCustomDVItemInfo* Item,
                               std::string& Text, TCustomDVData*) {
        if (Action == dviaTextModified && Item == Data().GetItem(0))
            Reported.push_back(Text);
    };
    // Typing "x" gives "axbc", Delete removes "b" for "axc", and Backspace removes "x" for "ac".
    Type("x");
    Key(Qt::Key_Delete);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Reported, (std::vector<std::string>{"axbc", "axc", "ac"}));
    EXPECT_EQ(Items(), "ac");
}

TEST_F(DocViewEditTest, ARefusedDVFOrRTFInsertionAnswersFalse)
{
    TRecordingReadingScope Reader;
    TParaInfo* ReadOnly = Sheet->ParaStyles()->Add();
    // A paragraph style with dvpaoReadOnly holds "locked" as item 1.
    ReadOnly->SetOptions({dvpaoReadOnly});
    Data().AddTextItem("free", 0, 0);
    Data().AddTextItem("locked", 0, ReadOnly->Index());
    Editor->HandleNeeded();
    Editor->Format();
    const std::string Before = Dvf();
    const auto Insert = [&](bool Rtf) {
        // Each call reads a fresh stream: a line of RTF or a one-paragraph DVF.
        TMemoryStream Stream{Rtf ? std::string("{\\rtf1 x}") : DVFOf({"new"})};
        return Rtf ? Editor->InsertRTFFromStream(Stream) : Editor->InsertDVFFromStream(Stream);
    };
    for (const bool Rtf : {false, true}) {
        SCOPED_TRACE(Rtf ? "rtf" : "dvf");
        Editor->SetReadOnly(true);
        EXPECT_FALSE(Insert(Rtf));
        Editor->SetReadOnly(false);
        // A selection that ends inside the read-only paragraph may not change.
        Data().SetSelectionBounds(0, 2, 1, 3);
        EXPECT_FALSE(Insert(Rtf));
        EXPECT_EQ(Dvf(), Before);
        EXPECT_FALSE(Editor->CanUndo());
    }
    // Every refusal comes before any reading, so the RTF reader was never called.
    EXPECT_EQ(TRecordingReading::Calls, 0);
    Data().Deselect(nullptr, false);
    Data().SetCaretAtItem(0, 3);
    // At offset 3 of "free", the inserted DVF starts a paragraph of its own after "fr", and "ee"
    // follows "new" in that paragraph.
    EXPECT_TRUE(Insert(false));
    EXPECT_EQ(Items(), "fr|newee|locked");
}

TEST_F(DocViewEditTest, FocusAndScrollingRepairAnInvalidCaretStopWithoutRaising)
{
    for (int i = 0; i < 40; ++i)
        Data().AddTextItem("line", 0, 0);
    Editor->HandleNeeded();
    Editor->Format();
    for (const uint32_t Msg : {uint32_t(WM_SETFOCUS), uint32_t(WM_VSCROLL)}) {
        SCOPED_TRACE(Msg);
        Data().SetCaretAtItem(2, 3);
        Data().CaretCharPos = 50;
        // Stop 50 is beyond the stops of a "line" item. Unlike UpdateCaret, focus and one line of
        // scrolling raise nothing and move the caret to (0,1).
        EXPECT_NO_THROW(Editor->Perform(Msg, Msg == WM_VSCROLL ? SB_LINEDOWN : 0, 0));
        EXPECT_EQ(std::make_pair(Editor->GetCaretItemNo(), CaretOffs()), std::make_pair(0, 1));
    }
}
