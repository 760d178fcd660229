// Seeded random editing through the editor's keys, mouse and clipboard over small documents with
// list paragraphs, protected styles (against joining; against changes and deletion) and a Unicode
// style, pictures and a read-only paragraph. After each step the items must be well formed; each
// undo must give back, byte for byte, the DVF (without style records) from before the change it
// reverses, each redo the DVF it undid; all items of a paragraph have its style. A failing seed
// prints its steps.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DocViewEditTestSupport.h"
#include "platform/base/ByteOrder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVUndoItems.h"

namespace {

// Fixture for the seeded run: SetUp adds the styles and the list, LoadDocument builds a
// twelve-item document, RandomChange makes one step and RunSeed checks each step against its own
// undo and redo stacks of DVF snapshots.
class EditRandomizedTest : public DocViewEditFixture {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since every later line uses its Editor and Sheet.
        DocViewEditFixture::SetUp();
        // Cut puts text only: no RTF reader is linked here.
        Editor->SetOptions(Editor->Options() - dvoAutoCopyRTF);
        // Each added text style copies style 0 and changes one thing, so the styles differ only in
        // that thing.
        TFontInfo* Bold = Sheet->TextStyles()->Add();
        Bold->Assign(Sheet->TextStyles()->Items(0));
        Bold->SetStyle({fsBold});
        BoldStyle = Bold->Index();
        TFontInfo* Protected = Sheet->TextStyles()->Add();
        Protected->Assign(Sheet->TextStyles()->Items(0));
        // Text in this style refuses to be joined with its neighbours.
        Protected->SetProtection({dvprConcateProtect});
        ProtectedStyle = Protected->Index();
        TFontInfo* Guarded = Sheet->TextStyles()->Add();
        Guarded->Assign(Sheet->TextStyles()->Items(0));
        // Text in this style refuses changes and deletion.
        Guarded->SetProtection({dvprModifyProtect, dvprDeleteProtect});
        GuardedStyle = Guarded->Index();
        TFontInfo* Wide = Sheet->TextStyles()->Add();
        Wide->Assign(Sheet->TextStyles()->Items(0));
        Wide->SetUnicode(true);
        UnicodeStyle = Wide->Index();
        Sheet->SetDefUnicodeStyle(UnicodeStyle);
        TParaInfo* ReadOnly = Sheet->ParaStyles()->Add();
        // Unlike the text styles, this paragraph style is not copied from style 0 first.
        ReadOnly->SetOptions({dvpaoReadOnly});
        ReadOnlyPara = ReadOnly->Index();
        // One list style with one decimal level formatted as "%0:s.", indented 24 pixels, for the
        // markers that LoadDocument adds.
        TDVListLevel* Level = Sheet->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Level->SetLeftIndent(24);
        // An exception inside a key or mouse handler is shown and swallowed by the message loop.
        Application->OnException = [this](TObject*, const Exception& E) { Swallowed = E.what(); };
        // The new text style is UserData itself, so ApplyStyleConversion(StyleNo) in RandomChange
        // sets that style number directly.
        Editor->OnStyleConversion = [](TCustomDocViewEdit*, int32_t, int32_t UserData, bool,
                                       int32_t& NewStyleNo) { NewStyleNo = UserData; };
        // Each paragraph style moves on by UserData among the sheet's styles, so that a conversion over
        // paragraphs of different styles gives each its own new style.
        Editor->OnParaStyleConversion = [this](TCustomDocViewEdit*, int32_t StyleNo, int32_t UserData, bool,
                                               int32_t& NewStyleNo) {
            // For example, with three paragraph styles, style 2 converted with UserData 2 becomes
            // (2 + 2) % 3 = 1; the modulo keeps the result a valid style number.
            NewStyleNo = (StyleNo + UserData) % Sheet->ParaStyles()->Count();
        };
    }

    void TearDown() override
    {
        // The handler captures this, so it is cleared before the fixture goes away.
        Application->OnException = nullptr;
        DocViewEditFixture::TearDown();
    }

    void LoadDocument()
    {
        // ParaNo 0 or another style number starts a paragraph, and -1 continues the one before: "
        // bold" joins "first line".
        Data().AddTextItem("first line", 0, 0);
        Data().AddTextItem(" bold", BoldStyle, -1);
        // Each marker starts a list paragraph whose text follows with ParaNo -1.
        Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 1, false));
        Data().AddTextItem("list one", 0, -1);
        Data().AddItem("", new TDVMarkerItemInfo(&Data(), 0, 0, 1, false));
        Data().AddTextItem("list two", 0, -1);
        // "keep" (protected against joining), " tail" and "fixed" (protected against changes and
        // deletion) form one paragraph, and the picture is added after them.
        Data().AddTextItem("keep", ProtectedStyle, 0);
        Data().AddTextItem(" tail", 0, -1);
        Data().AddTextItem("fixed", GuardedStyle, -1);
        auto Picture = std::make_unique<TBitmap>();
        Picture->SetSize(8, 8);
        Data().AddItem("", new TDVGraphicItemInfo(&Data(), std::move(Picture), dvvaBaseline));
        // Item 10 is the only paragraph in the read-only style.
        Data().AddTextItem("read only", 0, ReadOnlyPara);
        Data().AddTextItem("last words here", 0, 0);
        // The window needs a handle before Format, and formatting builds the lines and caret stops
        // that the caret placement and Malformed read.
        Editor->HandleNeeded();
        Editor->Format();
        // The caret starts before the first character of item 0.
        Data().SetCaretAtItem(0, Data().GetOffsBeforeItem(0));
    }

    // What undo or redo of the whole list walks through: a typing group undoes one character per
    // command; every other group is one command.
    static int32_t Steps(const TDVUndoList& List)
    {
        // For example, a typing group of length 2 followed by a paste group gives 3; a group with
        // no items still counts as one step.
        int32_t Count = 0;
        for (int32_t i = 0; i < List.GroupCount(); ++i) {
            TDVUndoInfos* Group = List.Groups(i);
            if (Group->Count() > 0)
                if (auto* Typing = dynamic_cast<TDVUndoTypingInfo*>(Group->Items(0))) {
                    Count += Typing->Length;
                    continue;
                }
            if (Group->Count() > 0)
                if (auto* Retyping = dynamic_cast<TDVRedoTypingInfo*>(Group->Items(0))) {
                    Count += Retyping->TextLength();
                    continue;
                }
            ++Count;
        }
        return Count;
    }

    // Each item's paragraph style, "|" before a paragraph's first item.
    std::string ParagraphStyles()
    {
        // For example, "first line" and " bold" in paragraph style 0 give "|0 0".
        std::string Styles;
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            Styles +=
                (Data().GetItem(i)->IsParaStart() ? "|" : " ") + std::to_string(Data().GetItem(i)->ParaNo);
        return Styles;
    }

    // Empty when the items are well formed.
    std::string Malformed()
    {
        if (Data().ItemCount() == 0)
            return "no items";
        // A document has to begin with a paragraph start.
        if (Data().GetItem(0)->ItemOptions & dvioContinuesPara)
            return "item 0 continues a paragraph";
        // A list marker may only be the first item of its paragraph.
        for (int32_t i = 0; i < Data().ItemCount(); ++i)
            if (Data().GetItem(i)->StyleNo == dvsListMarker && !Data().GetItem(i)->IsParaStart())
                return "marker " + std::to_string(i) + " does not start its paragraph";
        // Every item that continues a paragraph must have the same paragraph style as the item
        // before it.
        for (int32_t i = 1; i < Data().ItemCount(); ++i)
            if (!Data().GetItem(i)->IsParaStart() &&
                Data().GetItem(i)->ParaNo != Data().GetItem(i - 1)->ParaNo)
                return "item " + std::to_string(i) +
                       " has another paragraph style than its paragraph: " + ParagraphStyles();
        // The caret's line, its stop and the stop's line must all agree and lie inside the
        // formatted document.
        const int32_t Draw = Data().CaretDrawItemNo;
        if (Draw < 0 || Draw >= Data().DrawItems.Count())
            return "caret line " + std::to_string(Draw) + " outside the document";
        if (Data().CaretCharPos < 0 || Data().CaretCharPos >= Data().CharPositions->Count())
            return "caret stop " + std::to_string(Data().CaretCharPos) + " outside its line";
        if (Data().CharPositions->Items(Data().CaretCharPos)->DrawItemNo != Draw)
            return "caret stop on another line";
        // The caret may not rest on a list marker's line item.
        if (Data().GetItem(Data().DrawItems[Draw]->ItemNo)->StyleNo == dvsListMarker)
            return "caret on a marker";
        return {};
    }

    std::string DVFBlock(const std::string& Text)
    {
        // A separate viewer on the same sheet holds two paragraphs, Text in bold and "more", so
        // that the paste carries known styles.
        TDocView Source(Form.get());
        Source.SetStyle(Sheet);
        Source.SetDVFOptions({dvfoSavePicturesBody});
        // Text may be empty (case 11), so the pasted DVF can start with an empty bold item.
        Source.DVData()->AddTextItem(Text, BoldStyle, 0);
        Source.DVData()->AddTextItem("more", 0, 0);
        TMemoryStream Stream;
        SaveDVFToStream(*Source.DVData(), Stream);
        std::string Block;
        // The clipboard block is the DVF byte count as a little-endian 32-bit number, followed by
        // the DVF bytes.
        AppendLittleEndian32(Block, static_cast<uint32_t>(Stream.Bytes().size()));
        return Block + Stream.Bytes();
    }

    // One random editing step; its description goes to Log.
    void RandomChange(std::mt19937& Random, std::string& Log)
    {
        // Every draw advances the one generator, so the order of Pick calls decides what a seed
        // does.
        auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        // Shift and Ctrl are drawn on every call, even when the chosen case ignores them, which
        // keeps the generator's sequence the same whatever case is taken.
        const Qt::KeyboardModifiers Shift = Pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        const Qt::KeyboardModifiers Ctrl = Pick(4) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        static const int Moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                    Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
        static const char* MoveNames[] = {"Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown"};
        auto Mods = [&](Qt::KeyboardModifiers M) {
            return std::string(M & Qt::ShiftModifier ? "Shift+" : "") +
                   (M & Qt::ControlModifier ? "Ctrl+" : "");
        };
        // Seventeen equally likely choices: cases 0 to 2 type a character, and 16 falls to the
        // default and selects all.
        switch (Pick(17)) {
        case 0:
        case 1:
        case 2: {
            // Two of the six characters lie beyond Latin-1 and exercise the Unicode style.
            static const char16_t Characters[] = {u'a', u'b', u' ', u'x', u'\u010D', u'\u03A9'};
            const QString Ch{QChar(Characters[Pick(6)])};
            Log = "type U+" + std::to_string(Ch[0].unicode());
            Type(Ch);
            break;
        }
        case 3: {
            const int M = Pick(8);
            Log = Mods(Shift | Ctrl) + MoveNames[M];
            Key(Moves[M], Shift | Ctrl);
            break;
        }
        case 4:
            Log = Mods(Ctrl) + "Backspace";
            Key(Qt::Key_Backspace, Ctrl);
            break;
        case 5:
            Log = Mods(Ctrl) + "Delete";
            Key(Qt::Key_Delete, Ctrl);
            break;
        case 6:
            Log = Mods(Shift) + "Enter";
            // Enter also sends "\r" as its text; with Shift it breaks the line instead of the
            // paragraph.
            Key(Qt::Key_Return, Shift, "\r");
            break;
        case 7: {
            // Y can reach 10 pixels below the document, so clicks past the last line happen too;
            // the max with 1 keeps the range above zero.
            const int X = Pick(320), Y = Pick(std::max(Editor->GetDocumentHeight(), 1) + 10);
            Log = "click " + std::to_string(X) + "," + std::to_string(Y);
            Click(X, Y);
            break;
        }
        case 8: {
            // The max with 1 keeps Pick from taking a remainder by zero when the document has no
            // height.
            const int X1 = Pick(320), Y1 = Pick(std::max(Editor->GetDocumentHeight(), 1));
            const int X2 = Pick(320), Y2 = Pick(std::max(Editor->GetDocumentHeight(), 1));
            Log = "drag " + std::to_string(X1) + "," + std::to_string(Y1) + " to " + std::to_string(X2) +
                  "," + std::to_string(Y2);
            // Press, move and release with the left button make a drag that selects from the first
            // point to the second.
            Mouse(QEvent::MouseButtonPress, X1, Y1, Qt::LeftButton);
            Mouse(QEvent::MouseMove, X2, Y2, Qt::LeftButton);
            Mouse(QEvent::MouseButtonRelease, X2, Y2, Qt::NoButton);
            break;
        }
        case 9:
            Log = "Ctrl+X";
            Key(Qt::Key_X, Qt::ControlModifier);
            break;
        case 10:
            Log = "Ctrl+V";
            Key(Qt::Key_V, Qt::ControlModifier);
            break;
        case 11:
            Log = "paste DVF";
            // The DVF block goes under the registered "DocView Format" format before Ctrl+V.
            Clipboard()->SetAsBytes(RegisterClipboardFormat("DocView Format"),
                                    DVFBlock(Pick(2) ? "pasted" : ""));
            Key(Qt::Key_V, Qt::ControlModifier);
            break;
        case 12: {
            Log = "paste text";
            // "\r\n" in the pasted text makes it two paragraphs.
            Clipboard()->SetAsText(Pick(2) ? "one\r\ntwo" : "word");
            Key(Qt::Key_V, Qt::ControlModifier);
            break;
        }
        case 13: {
            // Through OnStyleConversion the chosen number becomes the style itself.
            const int32_t Styles[] = {0, BoldStyle, UnicodeStyle};
            const int32_t StyleNo = Styles[Pick(3)];
            Log = "text style " + std::to_string(StyleNo);
            Editor->ApplyStyleConversion(StyleNo);
            break;
        }
        case 14: {
            // One time in four the read-only style; otherwise style 0 or 1.
            const int32_t ParaNo = Pick(4) == 0 ? ReadOnlyPara : Pick(2);
            Log = "paragraph style " + std::to_string(ParaNo);
            Editor->ApplyParaStyle(ParaNo);
            break;
        }
        case 15: {
            // UserData 1 or 2 shifts each paragraph's style by that much through
            // OnParaStyleConversion.
            const int32_t UserData = 1 + Pick(2);
            Log = "paragraph style conversion " + std::to_string(UserData);
            Editor->ApplyParaStyleConversion(UserData);
            break;
        }
        default:
            Log = "select all";
            // SelectAll is called on the editor directly, and then the data is told that the
            // selection changed.
            Editor->SelectAll();
            Data().AfterSelectionChanged();
            break;
        }
    }

    // Runs a seed; the answer is empty when every check held, else what failed.
    std::string RunSeed(uint32_t Seed, int StepCount, std::vector<std::string>& Log)
    {
        // The same seed gives the same steps, provided the caller has first cleared the data and
        // the undo list.
        std::mt19937 Random(Seed);
        LoadDocument();
        // Start is what undoing every step at the end must restore.
        const std::string Start = Dvf();
        // The DVF each undo (redo) step must give back, the last step on top; nullopt where a command
        // made several groups and the state between them was not seen.
        std::vector<std::optional<std::string>> UndoStack, RedoStack;
        for (int Step = 0; Step < StepCount; ++Step) {
            // Before and the undo step count are taken before the step, to compare against after
            // it.
            const std::string Before = Dvf();
            const int32_t UndoBefore = Steps(*Data().UndoList());
            std::string Entry;
            // One step in ten is an undo, one in ten a redo, and the rest are random changes.
            const int Action = static_cast<int>(Random() % 10);
            if (Action == 0) {
                Entry = "Ctrl+Z";
                Log.push_back(Entry);
                Key(Qt::Key_Z, Qt::ControlModifier);
                if (!UndoStack.empty()) {
                    // A nullopt entry is a step whose starting state was never seen, so only its
                    // count is checked.
                    const std::optional<std::string> Expected = UndoStack.back();
                    UndoStack.pop_back();
                    if (Expected && Dvf() != *Expected)
                        return "undo did not restore the document";
                    // Redoing this undo must give back the document as it was just before the
                    // undo.
                    RedoStack.push_back(Before);
                } else if (Dvf() != Before) {
                    return "undo with nothing to undo changed the document";
                }
            } else if (Action == 1) {
                Entry = "Ctrl+Shift+Z";
                Log.push_back(Entry);
                Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                if (!RedoStack.empty()) {
                    const std::optional<std::string> Expected = RedoStack.back();
                    RedoStack.pop_back();
                    if (Expected && Dvf() != *Expected)
                        return "redo did not repeat the change";
                    // Undoing this redo must return to the state before it, so that state goes on
                    // the undo stack.
                    UndoStack.push_back(Before);
                } else if (Dvf() != Before) {
                    return "redo with nothing to redo changed the document";
                }
            } else {
                RandomChange(Random, Entry);
                Log.push_back(Entry);
                const std::string After = Dvf();
                // How many undo steps the change added; typing into an open typing group adds one
                // per character.
                const int32_t Added = Steps(*Data().UndoList()) - UndoBefore;
                if (Added > 0) {
                    // Only the first added step has a known target, Before; a command that adds
                    // three steps pushes Before, then two nullopt entries.
                    UndoStack.push_back(Before);
                    for (int32_t i = 1; i < Added; ++i)
                        UndoStack.push_back(std::nullopt);
                } else if (Added == 0 && After != Before &&
                           (UndoStack.empty() || UndoStack.back() != Before)) {
                    return "a change was not recorded";
                } else if (Added < 0) {
                    return "a change removed undo steps";
                }
                // When the editor's redo list is empty, as after a new change, the expected redo
                // states are dropped too.
                if (Data().RedoList()->GroupCount() == 0)
                    RedoStack.clear();
            }
            // Swallowed is set by the OnException handler from SetUp.
            if (!Swallowed.empty())
                return "exception: " + Swallowed;
            if (const std::string Why = Malformed(); !Why.empty())
                return Why;
            // The stacks must match the lists' step counts on both sides, which keeps every
            // expected state lined up with the step that will reverse it.
            if (static_cast<int32_t>(UndoStack.size()) != Steps(*Data().UndoList()) ||
                static_cast<int32_t>(RedoStack.size()) != Steps(*Data().RedoList()))
                return "undo or redo steps out of step with the changes";
        }
        // Redo steps left pending at the end merge with the undo steps that follow (typing undone
        // after typing undone joins one redo step), so the end is taken after redoing them.
        Log.push_back("redo what is pending");
        // Guard stops each loop after 100000 steps if CanRedo or CanUndo never turns false.
        for (int Guard = 0; Editor->CanRedo() && Guard < 100000; ++Guard)
            Editor->Redo();
        const std::string End = Dvf();
        Log.push_back("undo all");
        for (int Guard = 0; Editor->CanUndo() && Guard < 100000; ++Guard)
            Editor->Undo();
        // Undoing every recorded step must give back the DVF of the freshly loaded document.
        if (Dvf() != Start)
            return "undoing everything did not restore the start";
        Log.push_back("redo all");
        for (int Guard = 0; Editor->CanRedo() && Guard < 100000; ++Guard)
            Editor->Redo();
        // Redoing everything must reach End, the state after the pending redos.
        if (Dvf() != End)
            return "redoing everything did not restore the end";
        return {};
    }

    // Text of an exception caught by the message loop; once it is set, the run fails at the next
    // check.
    std::string Swallowed;
    // Style numbers filled in by SetUp.
    int32_t BoldStyle = 0;
    int32_t ProtectedStyle = 0;
    int32_t GuardedStyle = 0;
    int32_t UnicodeStyle = 0;
    int32_t ReadOnlyPara = 0;
};

} // namespace

// QVX_EDIT_SEED=n reruns one seed.
TEST_F(EditRandomizedTest, UndoAndRedoRetraceRandomEditing)
{
    // QVX_EDIT_SEED reruns one seed.
    std::vector<uint32_t> Seeds;
    // A value that is not a number converts to seed 0.
    if (const char* One = std::getenv("QVX_EDIT_SEED"))
        Seeds.push_back(static_cast<uint32_t>(std::strtoul(One, nullptr, 10)));
    else
        for (uint32_t Seed = 1; Seed <= 10; ++Seed)
            Seeds.push_back(Seed);
    // Each seed starts on an empty document with an empty undo list.
    for (const uint32_t Seed : Seeds) {
        Editor->ClearUndo();
        Data().Clear();
        std::vector<std::string> Log;
        std::string Failure;
        // The try catches only exceptions that escape RunSeed itself; those raised inside handlers
        // are caught by the message loop.
        try {
            Failure = RunSeed(Seed, 300, Log);
        } catch (const std::exception& E) {
            Failure = std::string("exception: ") + E.what();
        }
        // The first failing seed is reported with its numbered steps, and the remaining seeds are
        // not run.
        if (!Failure.empty()) {
            std::ostringstream Steps;
            for (size_t i = 0; i < Log.size(); ++i)
                Steps << "\n  " << i + 1 << ". " << Log[i];
            // The step list lets a failing run be reproduced with QVX_EDIT_SEED.
            ADD_FAILURE() << "seed " << Seed << ": " << Failure << " after" << Steps.str();
            return;
        }
    }
}
