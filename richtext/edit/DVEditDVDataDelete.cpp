// Deleting, Enter and applying styles: commands built only from the primitives, so that undo follows.

#include <algorithm>
#include <memory>

#include "richtext/core/DVStyle.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/support/DVList.h"
#include "richtext/support/UnicodeText.h"

namespace {

using TEditData = TDVEditDVData;

bool IsText(TEditData& Data, int32_t ItemNo)
{
    return Data.GetItemStyle(ItemNo) >= 0;
}

bool IsEmptyText(TEditData& Data, int32_t ItemNo)
{
    return IsText(Data, ItemNo) && Data.GetItemText(ItemNo).empty();
}

bool IsMarker(TEditData& Data, int32_t ItemNo)
{
    return ItemNo >= 0 && ItemNo < Data.ItemCount() && Data.GetItemStyle(ItemNo) == dvsListMarker;
}

bool IsFullLine(TEditData& Data, int32_t ItemNo)
{
    return Data.GetItem(ItemNo)->GetBoolProperty(dvbpFullWidth);
}

bool ParaReadOnly(TEditData& Data, int32_t ItemNo)
{
    return Data.IsParaReadOnly(Data.GetItemPara(ItemNo));
}

// Whether the item begins its paragraph's content: it starts the paragraph or follows its marker.
bool StartsParaContent(TEditData& Data, int32_t ItemNo)
{
    return Data.IsParaStart(ItemNo) || IsMarker(Data, ItemNo - 1);
}

// Whether the item is the last of its paragraph.
bool EndsPara(TEditData& Data, int32_t ItemNo)
{
    return ItemNo + 1 >= Data.ItemCount() || Data.IsParaStart(ItemNo + 1);
}

TFontInfo* TextStyleOf(TEditData& Data, int32_t StyleNo)
{
    TDVStyle* Style = Data.GetDVStyle();
    if (!Style || StyleNo < 0 || StyleNo >= Style->TextStyles()->Count())
        return nullptr;
    return Style->TextStyles()->Items(StyleNo);
}

TParaInfo* ParaStyleOf(TEditData& Data, int32_t ParaNo)
{
    TDVStyle* Style = Data.GetDVStyle();
    if (!Style || ParaNo < 0 || ParaNo >= Style->ParaStyles()->Count())
        return nullptr;
    return Style->ParaStyles()->Items(ParaNo);
}

// The first item of the paragraph that holds ItemNo, when a list marker starts it; -1 otherwise.
int32_t ParaMarker(TEditData& Data, int32_t ItemNo)
{
    const int32_t Start = Data.GetParaStartItem(ItemNo);
    return IsMarker(Data, Start) ? Start : -1;
}

// A new empty text item in StyleNo (its Unicode form following the style).
TCustomDVItemInfo* NewEmptyTextItem(TEditData& Data, int32_t StyleNo, int32_t ParaNo)
{
    auto* Item = new TDVTextItemInfo(&Data);
    Item->StyleNo = StyleNo;
    Item->ParaNo = ParaNo;
    if (TFontInfo* Font = TextStyleOf(Data, StyleNo); Font && Font->Unicode())
        Item->ItemOptions |= dvioUnicode;
    return Item;
}

// The pieces of the paragraphs around items First..Last, taken before a change, and the item count
// then; after the change they are formed again with the count's difference.
class TEditScope {
public:
    TEditScope(TEditData& Data, int32_t First, int32_t Last) : FData(Data), FCountBefore(Data.ItemCount())
    {
        if (Data.ItemCount() == 0 || Data.DrawItems.Count() == 0)
            return;
        First = Data.GetParaStartItem(std::clamp(First, 0, Data.ItemCount() - 1));
        Last = std::clamp(Last, First, Data.ItemCount() - 1);
        FFirstDraw = Data.GetItemFirstDrawItem(First);
        const int32_t Next = Last + 1 < Data.ItemCount() ? Data.GetItemFirstDrawItem(Last + 1) : -1;
        FLastDraw = Next > 0 ? Next - 1 : Data.DrawItems.Count() - 1;
        FValid = FFirstDraw >= 0 && FLastDraw >= FFirstDraw;
    }

    void Reformat(bool WidthChanged)
    {
        if (FValid && FData.ItemCount() > 0)
            FData.ReformatAfterEdit(WidthChanged, FFirstDraw, FLastDraw, FData.ItemCount() - FCountBefore);
        else
            FData.FormatDocument(false, true, false, false, nullptr);
    }

private:
    TEditData& FData;
    int32_t FCountBefore;
    int32_t FFirstDraw = -1;
    int32_t FLastDraw = -1;
    bool FValid = false;
};

// The caret at an item position, clamped to the item.
void PlaceCaret(TEditData& Data, int32_t ItemNo, int32_t Offs)
{
    if (Data.ItemCount() == 0 || Data.DrawItems.Count() == 0)
        return;
    Data.ClampItemNo(ItemNo);
    Offs = std::clamp(Offs, Data.GetOffsBeforeItem(ItemNo), Data.GetOffsAfterItem(ItemNo));
    Data.SetCaretAtItem(ItemNo, Offs);
}

void NotifyChange(TEditData& Data)
{
    if (TDVEditorLink* Link = Data.EditorLink())
        Link->DocumentChanged();
}

TEditData::TSubSelectionEditing* SubSelectionOf(TEditData& Data)
{
    return dynamic_cast<TEditData::TSubSelectionEditing*>(Data.PartialSelectedItem());
}

// Joins ItemNo with the next item when they may become one; the caret offset inside the joined item
// grows by what ItemNo held before.
bool JoinIfPossible(TEditData& Data, int32_t ItemNo, bool Forced, bool& WidthChanged)
{
    if (ItemNo < 0 || ItemNo + 1 >= Data.ItemCount())
        return false;
    if (!Data.CanJoinTextItems(ItemNo, Data.GetItem(ItemNo), Forced, Data.GetItem(ItemNo + 1)))
        return false;
    bool Changed = false;
    Data.JoinWithNext(ItemNo, Changed);
    WidthChanged = WidthChanged || Changed;
    return true;
}

// The character a word boundary test looks at: a blank in 8-bit or two-byte text.
bool IsBlankAt(TEditData& Data, int32_t ItemNo, int32_t CharIndex)
{
    return IsSpaceCharAt(Data.GetItemText(ItemNo), CharIndex, Data.GetItemOptions(ItemNo));
}

// How many characters before Offs Backspace removes from text item ItemNo.
int32_t CharsBefore(TEditData& Data, int32_t ItemNo, int32_t Offs, bool Ctrl, bool WholeChar)
{
    if (Ctrl) {
        // Back to the nearest word start: a blank before it and none at it.
        int32_t Pos = Offs - 1;
        while (Pos > 1 && !(IsBlankAt(Data, ItemNo, Pos - 1) && !IsBlankAt(Data, ItemNo, Pos)))
            --Pos;
        return std::max(Offs - Pos, 1);
    }
    if (WholeChar) {
        const int32_t Prev = Data.GetPrevCharOffset(Data.GetItemText(ItemNo), ItemNo, Offs);
        return std::max(Offs - Prev, 1);
    }
    return 1;
}

// Moves the caret forward over one character cluster of text item ItemNo from Offs.
int32_t NextCharOffs(TEditData& Data, int32_t ItemNo, int32_t Offs)
{
    const int32_t Next = Data.GetNextCharOffset(Data.GetItemText(ItemNo), ItemNo, Offs);
    return std::clamp(Next, Offs + 1, Data.GetOffsAfterItem(ItemNo));
}

// Collects the lists of the markers among items First..Last.
void CollectLists(TEditData& Data, int32_t First, int32_t Last, TDVIntegerList& Lists)
{
    for (int32_t i = std::max(First, 0); i <= Last && i < Data.ItemCount(); ++i)
        if (auto* Marker = dynamic_cast<TDVMarkerItemInfo*>(Data.GetItem(i)))
            Lists.AddUnique(Marker->ListNo);
}

void Renumber(TEditData& Data, int32_t From, const TDVIntegerList& Lists)
{
    if (Lists.Count() > 0 && Data.ItemCount() > 0)
        Data.RenumberLists(std::clamp(From, 0, Data.ItemCount() - 1), Lists);
}

// The text after Offs is cut off text item ItemNo; answers a new item of the same kind holding it
// (starting a paragraph, not yet inserted) and its text in Tail.
std::unique_ptr<TCustomDVItemInfo> CutTail(TEditData& Data, int32_t ItemNo, int32_t Offs, std::string& Tail,
                                           bool& WidthChanged)
{
    Tail = CopyChars(Data.GetItemText(ItemNo), Offs, Data.GetItemLength(ItemNo) - Offs + 1,
                     Data.GetItemOptions(ItemNo));
    std::unique_ptr<TCustomDVItemInfo> TailItem(Data.SplitCopyTextItem(ItemNo));
    TailItem->ItemOptions &= ~(dvioContinuesPara | dvioLineBreakBefore | dvioPageBreakBefore);
    Data.DeleteSubstring(ItemNo, Offs, -1, WidthChanged);
    return TailItem;
}

// Before item I goes: the next item of its paragraph takes over I's paragraph or line start (with a
// page break), so that the paragraph keeps its shape and undo finds an item before each one it makes
// continue again.
void HandOverLineStart(TEditData& Data, int32_t I, bool& WidthChanged)
{
    if (I + 1 >= Data.ItemCount() || Data.IsParaStart(I + 1))
        return;
    TCustomDVItemInfo* Item = Data.GetItem(I);
    TCustomDVItemInfo* Next = Data.GetItem(I + 1);
    if (IsMarker(Data, I - 1)) {
        if (Next->LineBreakBefore())
            Data.SetContinuesPara(I + 1, true, -1, WidthChanged);
        return;
    }
    if (Item->ContinuesPara())
        return;
    if (Item->LineBreakBefore()) {
        if (Next->ContinuesPara()) {
            Data.SetContinuesPara(I + 1, false, -1, WidthChanged);
            Data.SetLineBreak(I + 1, true, WidthChanged);
        }
        return;
    }
    const bool PageBreak = Item->PageBreakBefore();
    if (PageBreak)
        Data.SetPageBreak(I, false);
    if (Next->ContinuesPara())
        Data.SetContinuesPara(I + 1, false, -1, WidthChanged);
    else
        Data.SetLineBreak(I + 1, false, WidthChanged);
    if (PageBreak)
        Data.SetPageBreak(I + 1, true);
}

// Deletes the empty text item ItemNo, the next item of its paragraph taking over its start. False when
// refused: the item is delete-protected, or (CheckReadOnly) its paragraph is read-only.
bool DeleteEmptyItem(TEditData& Data, int32_t ItemNo, bool CheckReadOnly, bool& WidthChanged)
{
    if (Data.IsProtected(ItemNo, dvprDeleteProtect) || (CheckReadOnly && ParaReadOnly(Data, ItemNo)))
        return false;
    HandOverLineStart(Data, ItemNo, WidthChanged);
    Data.DeleteItem(ItemNo, WidthChanged);
    return true;
}

// What Backspace or Delete did: where the caret goes, whether two paragraphs were joined, the lists
// whose markers went.
struct TKeyDeletion {
    int32_t CaretNo = 0;
    int32_t CaretOffs = 0;
    bool Joined = false;
    bool WidthChanged = false;
    TDVIntegerList Lists;
};

// The end of Backspace and Delete: a refused key leaves no undo group and beeps; a done one formats
// the touched lines, places the caret, gives joined paragraphs the caret paragraph's style, renumbers
// the lists and reports the change.
void FinishKeyDeletion(TEditData& Data, bool Done, TEditScope& Scope, const TKeyDeletion& Result)
{
    if (!Done) {
        Data.UndoList()->RemoveEmptyGroup();
        Data.Beep();
        return;
    }
    Scope.Reformat(Result.WidthChanged);
    PlaceCaret(Data, Result.CaretNo, Result.CaretOffs);
    if (Result.Joined && Result.CaretNo < Data.ItemCount())
        Data.ApplyParaStyleAtCaret(Data.GetItemPara(Result.CaretNo));
    Renumber(Data, Result.CaretNo, Result.Lists);
    NotifyChange(Data);
}

} // namespace

// ----- Deleting the selection -----

void TDVEditDVData::DeleteSelection()
{
    if (!SelectionExists(false, false)) {
        if (PartialSelectedItem()) {
            TSubSelectionEditing* Sub = SubSelectionOf(*this);
            if (Sub && Sub->CanChangeSubSelection())
                Sub->DeleteSubSelection();
            else
                Beep();
        }
        return;
    }
    if (!CanChangeSelection() || GetActiveSubData()) {
        Beep();
        return;
    }
    BeginUndoSequence(gkDelete, true);
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    TEditScope Scope(*this, StartNo - 1, EndNo + 1);
    Deselect(nullptr, false);

    if (StartNo > 0 && GetItem(StartNo)->ContinuesPara() && StartOffs <= GetOffsBeforeItem(StartNo)) {
        --StartNo;
        StartOffs = GetOffsAfterItem(StartNo);
    }
    const auto MoveOffMarker = [this](int32_t& ItemNo, int32_t& Offs) {
        if (!IsMarker(*this, ItemNo))
            return;
        if (Offs <= 0 && ItemNo > 0) {
            --ItemNo;
            Offs = GetOffsAfterItem(ItemNo);
        } else if (ItemNo + 1 < ItemCount()) {
            ++ItemNo;
            Offs = GetOffsBeforeItem(ItemNo);
        }
    };
    MoveOffMarker(StartNo, StartOffs);
    MoveOffMarker(EndNo, EndOffs);
    if (StartNo > EndNo || (StartNo == EndNo && StartOffs >= EndOffs)) {
        PlaceCaret(*this, StartNo, StartOffs);
        UndoList()->RemoveEmptyGroup();
        return;
    }
    TDVIntegerList Lists;
    CollectLists(*this, StartNo, EndNo, Lists);

    bool WidthChanged = false;
    int32_t CaretNo = StartNo, CaretOffs = StartOffs;
    if (StartNo == EndNo && IsText(*this, StartNo)) {
        DeleteSubstring(StartNo, StartOffs, EndOffs - StartOffs, WidthChanged);
    } else {
        bool LastSurvived = true;
        bool AfterLastStartsPara = false;
        if (EndNo > StartNo) {
            if (EndOffs >= GetOffsAfterItem(EndNo)) {
                AfterLastStartsPara = EndsPara(*this, EndNo);
                DeleteItem(EndNo, WidthChanged);
                LastSurvived = false;
            } else if (EndOffs > GetOffsBeforeItem(EndNo)) {
                DeleteSubstring(EndNo, GetOffsBeforeItem(EndNo), EndOffs - GetOffsBeforeItem(EndNo),
                                WidthChanged);
            }
            if (EndNo - 1 >= StartNo + 1)
                DeleteItems(StartNo + 1, EndNo - 1, WidthChanged);
        } else {
            LastSurvived = false;
            AfterLastStartsPara = EndsPara(*this, StartNo);
        }
        // An empty first item is where the selection starts, not a part of it.
        const bool FirstWhole = StartOffs <= GetOffsBeforeItem(StartNo) && !IsEmptyText(*this, StartNo);
        bool FirstSurvived = !FirstWhole;
        if (!FirstWhole) {
            if (IsText(*this, StartNo) && StartOffs < GetOffsAfterItem(StartNo))
                DeleteSubstring(StartNo, StartOffs, -1, WidthChanged);
        } else {
            TCustomDVItemInfo* First = GetItem(StartNo);
            const bool AfterMarker = IsMarker(*this, StartNo - 1);
            const bool StartedPara = First->IsParaStart() || AfterMarker;
            const bool HadLineBreak = First->LineBreakBefore();
            const bool HadPageBreak = First->PageBreakBefore();
            const int32_t FirstParaNo = First->ParaNo;
            const bool WholeParas = StartedPara && (LastSurvived ? false : AfterLastStartsPara);
            const bool NextTakesOver = StartedPara && !WholeParas && StartNo + 1 < ItemCount();
            if (NextTakesOver) {
                // The next item takes the first one's place before that goes, so that undo finds an item
                // before it to continue.
                if (AfterMarker) {
                    SetContinuesPara(StartNo + 1, true, -1, WidthChanged);
                } else {
                    SetContinuesPara(StartNo + 1, false, FirstParaNo, WidthChanged);
                    SetLineBreak(StartNo + 1, HadLineBreak, WidthChanged);
                }
            }
            DeleteItem(StartNo, WidthChanged);
            if (WholeParas || ItemCount() == 0) {
                // The paragraph stays, empty, holding the caret.
                TCustomDVItemInfo* Empty = NewEmptyTextItem(*this, CurTextStyleNo(), FirstParaNo);
                if (AfterMarker)
                    Empty->SetContinuesPara(true);
                else if (HadLineBreak)
                    Empty->SetLineBreakBefore(true);
                InsertItem(StartNo, std::string(), Empty, false, WidthChanged);
                if (HadPageBreak && !AfterMarker)
                    SetPageBreak(StartNo, true);
                CaretOffs = GetOffsBeforeItem(StartNo);
                FirstSurvived = true;
            } else if (NextTakesOver) {
                CaretOffs = GetOffsBeforeItem(StartNo);
            } else if (StartNo > 0) {
                CaretNo = StartNo - 1;
                CaretOffs = GetOffsAfterItem(CaretNo);
            }
        }
        if (LastSurvived && FirstSurvived && StartNo + 1 < ItemCount())
            SetContinuesPara(StartNo + 1, true, -1, WidthChanged);
    }

    if (CaretNo < ItemCount() && IsText(*this, CaretNo))
        JoinIfPossible(*this, CaretNo, false, WidthChanged);
    Scope.Reformat(WidthChanged);
    PlaceCaret(*this, CaretNo, CaretOffs);
    if (CaretNo < ItemCount())
        ApplyParaStyleAtCaret(GetItemPara(CaretNo));
    Renumber(*this, CaretNo, Lists);
    UndoList()->RemoveEmptyGroup();
    NotifyChange(*this);
    DoSelect();
}

// ----- Backspace -----

namespace {

// Backspace at the start of item I, which begins a paragraph or a line (I > 0). False when refused.
bool BackspaceAtParaStart(TEditData& Data, int32_t I, TKeyDeletion& R)
{
    R.CaretNo = I;
    R.CaretOffs = Data.GetOffsBeforeItem(I);
    if (Data.GetPageBreakBefore(I) && StartsParaContent(Data, I)) {
        Data.SetPageBreak(I, false);
        return true;
    }
    if (IsMarker(Data, I - 1)) {
        const int32_t MarkerNo = I - 1;
        TCustomDVItemInfo* Marker = Data.GetItem(MarkerNo);
        const bool MarkerStartedPara = Marker->IsParaStart();
        const bool LineBreak = Marker->LineBreakBefore();
        const bool PageBreak = Marker->PageBreakBefore();
        CollectLists(Data, MarkerNo, MarkerNo, R.Lists);
        const bool JoinBefore = !MarkerStartedPara && MarkerNo > 0 && Data.GetItemStyle(MarkerNo - 1) >= 0 &&
                                Data.GetItemStyle(I) >= 0;
        if (!JoinBefore) {
            // I takes over the marker's paragraph start while the marker is still there.
            if (PageBreak)
                Data.SetPageBreak(I, false);
            Data.SetContinuesPara(I, false, -1, R.WidthChanged);
            Data.SetLineBreak(I, LineBreak, R.WidthChanged);
        }
        Data.DeleteItem(MarkerNo, R.WidthChanged);
        I = MarkerNo;
        if (PageBreak && !JoinBefore)
            Data.SetPageBreak(I, true);
        R.CaretNo = I;
        R.CaretOffs = Data.GetOffsBeforeItem(I);
        if (JoinBefore) {
            R.CaretNo = I - 1;
            R.CaretOffs = Data.GetOffsAfterItem(R.CaretNo);
            if (!JoinIfPossible(Data, I - 1, true, R.WidthChanged))
                Data.SetContinuesPara(I, true, -1, R.WidthChanged);
            R.Joined = true;
        }
        return true;
    }
    if (IsEmptyText(Data, I)) {
        // The rest of I's paragraph (lines after a break) stays a paragraph of its own style.
        if (!DeleteEmptyItem(Data, I, true, R.WidthChanged))
            return false;
        R.CaretNo = I - 1;
        R.CaretOffs = Data.GetOffsAfterItem(R.CaretNo);
        return true;
    }
    if (IsEmptyText(Data, I - 1)) {
        const int32_t Prev = I - 1;
        if (!DeleteEmptyItem(Data, Prev, true, R.WidthChanged))
            return false;
        R.CaretNo = Prev;
        R.CaretOffs = Data.GetOffsBeforeItem(Prev);
        return true;
    }
    if (ParaReadOnly(Data, I - 1) || Data.IsProtected(I, dvprParaStartProtect))
        return false;
    R.Joined = true;
    const int32_t PrevEnd = Data.GetOffsAfterItem(I - 1);
    if (Data.GetItemStyle(I - 1) >= 0 && JoinIfPossible(Data, I - 1, true, R.WidthChanged)) {
        R.CaretNo = I - 1;
        R.CaretOffs = PrevEnd;
        return true;
    }
    Data.SetContinuesPara(I, true, -1, R.WidthChanged);
    return true;
}

// Removes item I, whose content lies before the caret, keeping its paragraph alive. False when refused.
bool BackspaceWholeItem(TEditData& Data, int32_t I, TKeyDeletion& R)
{
    if (Data.IsProtected(I, dvprDeleteProtect))
        return false;
    TCustomDVItemInfo* Item = Data.GetItem(I);
    const bool PageBreak = Item->PageBreakBefore();
    if (StartsParaContent(Data, I) && EndsPara(Data, I)) {
        // The paragraph survives as an empty text item.
        TCustomDVItemInfo* Empty = NewEmptyTextItem(Data, Data.CurTextStyleNo(), Data.CurParaStyleNo());
        Empty->ItemOptions |= Item->ItemOptions & (dvioContinuesPara | dvioLineBreakBefore);
        if (IsText(Data, I))
            Empty->SetItemTag(CopyTag(Item->ItemTag(), Data.GetOptions().Contains(dvoTagsArePChars)));
        std::unique_ptr<TDVCPInfo> Checkpoint;
        if (Item->Checkpoint()) {
            Checkpoint = std::make_unique<TDVCPInfo>();
            Checkpoint->AssignFrom(*Item->Checkpoint(), Data.GetOptions().Contains(dvoTagsArePChars));
        }
        Data.InsertItem(I + 1, std::string(), Empty, false, R.WidthChanged);
        Data.DeleteItem(I, R.WidthChanged);
        if (PageBreak && !IsMarker(Data, I - 1))
            Data.SetPageBreak(I, true);
        if (Checkpoint)
            Data.AddCheckpoint(I, Checkpoint.release());
        R.CaretNo = I;
        R.CaretOffs = Data.GetOffsBeforeItem(I);
        return true;
    }
    const bool LastInPara = EndsPara(Data, I);
    HandOverLineStart(Data, I, R.WidthChanged);
    Data.DeleteItem(I, R.WidthChanged);
    if (!LastInPara && (!Data.GetItem(I)->ContinuesPara() || IsMarker(Data, I - 1))) {
        R.CaretNo = I;
        R.CaretOffs = Data.GetOffsBeforeItem(I);
        return true;
    }
    R.CaretNo = I - 1;
    R.CaretOffs = Data.GetOffsAfterItem(R.CaretNo);
    if (!LastInPara && IsText(Data, I - 1))
        JoinIfPossible(Data, I - 1, false, R.WidthChanged);
    return true;
}

} // namespace

void TDVEditDVData::BackspaceKey(bool Ctrl, bool WholeChar)
{
    // With a selection the key deletes the selection.
    if (SelectionExists(false, false)) {
        DeleteSelection();
        return;
    }
    int32_t ItemNo = GetCaretItemNo();
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    int32_t Offs = GetCaretItemOffs();
    if (ParaReadOnly(*this, ItemNo)) {
        Beep();
        return;
    }
    const bool AtItemStart = Offs <= GetOffsBeforeItem(ItemNo);
    if (AtItemStart && CaretCharPos <= 0) {
        if (ItemNo == 0)
            return;
        if (IsFullLine(*this, ItemNo) || (IsFullLine(*this, ItemNo - 1) && !IsEmptyText(*this, ItemNo))) {
            CaretLeft(false, false);
            return;
        }
    }
    // At an item's start inside a paragraph (also a wrapped line's start) the character before the
    // caret ends the previous item.
    if (AtItemStart && ItemNo > 0 && GetItem(ItemNo)->ContinuesPara() && !IsMarker(*this, ItemNo - 1)) {
        --ItemNo;
        Offs = GetOffsAfterItem(ItemNo);
    }
    const bool AtParaStart = Offs <= GetOffsBeforeItem(ItemNo) && !GetItem(ItemNo)->ContinuesPara();
    const bool AfterMarker = Offs <= GetOffsBeforeItem(ItemNo) && IsMarker(*this, ItemNo - 1);
    if ((AtParaStart || AfterMarker) && ItemNo == 0)
        return;

    BeginUndoSequence(gkDelete, true);
    TEditScope Scope(*this, ItemNo - 2, ItemNo + 1);
    TKeyDeletion Result;
    Result.CaretNo = ItemNo;
    Result.CaretOffs = Offs;
    bool Done = false;
    if (AtParaStart || AfterMarker) {
        Done = BackspaceAtParaStart(*this, ItemNo, Result);
    } else if (IsText(*this, ItemNo) &&
               CharsBefore(*this, ItemNo, Offs, Ctrl, WholeChar) < GetItemLength(ItemNo)) {
        const int32_t Count = std::min(CharsBefore(*this, ItemNo, Offs, Ctrl, WholeChar), Offs - 1);
        Done = !IsProtected(ItemNo, dvprModifyProtect);
        if (Done) {
            DeleteSubstring(ItemNo, Offs - Count, Count, Result.WidthChanged);
            Result.CaretOffs = Offs - Count;
        }
    } else {
        Done = !ParaReadOnly(*this, ItemNo) && BackspaceWholeItem(*this, ItemNo, Result);
    }
    FinishKeyDeletion(*this, Done, Scope, Result);
}

// ----- Delete -----

namespace {

// Delete at the end of item A with item B = A + 1 starting a paragraph or a line. False when refused.
bool DeleteAtItemEnd(TEditData& Data, int32_t A, TKeyDeletion& R)
{
    const int32_t B = A + 1;
    if (IsEmptyText(Data, A)) {
        const bool AfterMarker = IsMarker(Data, A - 1);
        // The caret's own paragraph was checked before.
        if (!DeleteEmptyItem(Data, A, false, R.WidthChanged))
            return false;
        int32_t Next = A;
        if (AfterMarker) {
            CollectLists(Data, A - 1, A - 1, R.Lists);
            Data.DeleteItem(A - 1, R.WidthChanged);
            Next = A - 1;
        }
        R.CaretNo = std::min(Next, Data.ItemCount() - 1);
        R.CaretOffs = Data.GetOffsBeforeItem(R.CaretNo);
        return true;
    }
    if (IsEmptyText(Data, B))
        return DeleteEmptyItem(Data, B, true, R.WidthChanged);
    if (ParaReadOnly(Data, B) || Data.IsProtected(B, dvprParaStartProtect))
        return false;
    R.Joined = true;
    if (IsText(Data, A) && JoinIfPossible(Data, A, true, R.WidthChanged))
        return true;
    if (IsMarker(Data, B)) {
        CollectLists(Data, B, B, R.Lists);
        Data.DeleteItem(B, R.WidthChanged);
        if (B < Data.ItemCount()) {
            Data.SetContinuesPara(B, true, -1, R.WidthChanged);
            if (IsText(Data, A))
                JoinIfPossible(Data, A, false, R.WidthChanged);
        }
        return true;
    }
    Data.SetContinuesPara(B, true, -1, R.WidthChanged);
    return true;
}

} // namespace

void TDVEditDVData::DeleteForwardKey(bool Ctrl)
{
    // With a selection the key deletes the selection.
    if (SelectionExists(false, false)) {
        DeleteSelection();
        return;
    }
    const int32_t ItemNo = GetCaretItemNo();
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    const int32_t Offs = GetCaretItemOffs();
    if (ParaReadOnly(*this, ItemNo)) {
        Beep();
        return;
    }
    const bool AtItemEnd = Offs >= GetOffsAfterItem(ItemNo);
    const bool AtLineEnd = CaretCharPos >= CharPositions->Count() - 1;
    if (AtItemEnd && AtLineEnd) {
        if (IsFullLine(*this, ItemNo) ||
            (ItemNo + 1 < ItemCount() && IsFullLine(*this, ItemNo + 1) && !IsEmptyText(*this, ItemNo))) {
            CaretRight(false, false);
            return;
        }
        if (ItemNo + 1 >= ItemCount()) {
            if (IsEmptyText(*this, ItemNo))
                BackspaceKey(false, false);
            return;
        }
    }
    // Inside an item, or at an item's end inside a paragraph (also a wrapped line's end): Backspace
    // after the next character.
    int32_t Target = ItemNo, TargetOffs = Offs;
    if (AtItemEnd && ItemNo + 1 < ItemCount() && GetItem(ItemNo + 1)->ContinuesPara() &&
        !IsEmptyText(*this, ItemNo + 1)) {
        Target = ItemNo + 1;
        TargetOffs = GetOffsBeforeItem(Target);
    }
    if (TargetOffs < GetOffsAfterItem(Target)) {
        const bool TextTarget = IsText(*this, Target);
        PlaceCaret(*this, Target,
                   TextTarget ? NextCharOffs(*this, Target, TargetOffs) : GetOffsAfterItem(Target));
        BackspaceKey(false, TextTarget);
        return;
    }
    if (ItemNo + 1 >= ItemCount())
        return;

    BeginUndoSequence(gkDelete, true);
    TEditScope Scope(*this, ItemNo - 1, ItemNo + 2);
    TKeyDeletion Result;
    Result.CaretNo = ItemNo;
    Result.CaretOffs = Offs;
    const bool Done = DeleteAtItemEnd(*this, ItemNo, Result);
    FinishKeyDeletion(*this, Done, Scope, Result);
}

// ----- Enter -----

namespace {

// Enter at a paragraph's start or end: a new empty item before or after the caret item.
void EnterAtParaEdge(TEditData& Data, int32_t ItemNo, bool AtEnd, bool Shift, int32_t& CaretNo,
                     int32_t& CaretOffs, bool& MarkerCopied, bool& WidthChanged)
{
    TCustomDVItemInfo* Item = Data.GetItem(ItemNo);
    if (AtEnd && Item->StyleNo == Data.CurTextStyleNo())
        if (TFontInfo* Font = TextStyleOf(Data, Data.CurTextStyleNo()); Font && Font->NextStyleNo() != -1)
            Data.SetCurTextStyleNo(Font->NextStyleNo());
    if (!Shift && (ItemNo + 1 >= Data.ItemCount() || !Data.GetItem(ItemNo + 1)->LineBreakBefore())) {
        TParaInfo* Para = ParaStyleOf(Data, Item->ParaNo);
        const bool ReadOnly = ParaReadOnly(Data, ItemNo);
        if (Para && (ReadOnly || (AtEnd && Para->NextParaNo() != -1)))
            Data.SetCurParaStyleNo(std::max(Para->NextParaNo(), 0));
    }
    int32_t TextStyle = Data.CurTextStyleNo();
    if (TFontInfo* Font = TextStyleOf(Data, TextStyle);
        Font && Font->Protection().Contains(dvprModifyProtect))
        TextStyle = 0;
    TCustomDVItemInfo* Empty =
        NewEmptyTextItem(Data, TextStyle, Shift ? Item->ParaNo : Data.CurParaStyleNo());
    Empty->SetItemTag(CopyTag(Item->ItemTag(), Data.GetOptions().Contains(dvoTagsArePChars)));
    const int32_t Marker = Shift ? -1 : ParaMarker(Data, ItemNo);
    if (AtEnd) {
        int32_t Index = ItemNo + 1;
        if (Shift) {
            Empty->SetLineBreakBefore(true);
        } else if (Marker >= 0 && Data.CopyListMarkerToPara(ItemNo, Index, true, Empty->ParaNo)) {
            // The new paragraph, its marker included, has the style chosen for it.
            MarkerCopied = true;
            ++Index;
            Empty->SetContinuesPara(true);
        }
        Data.InsertItem(Index, std::string(), Empty, false, WidthChanged);
        CaretNo = Index;
        CaretOffs = Data.GetOffsBeforeItem(Index);
        return;
    }
    // At the start: the new item takes the old one's place at the paragraph's (or line's) start.
    if (Shift) {
        Empty->ItemOptions |= Item->ItemOptions & (dvioContinuesPara | dvioLineBreakBefore);
        Data.InsertItem(ItemNo, std::string(), Empty, false, WidthChanged);
        Data.SetLineBreak(ItemNo + 1, true, WidthChanged);
        CaretNo = ItemNo + 1;
    } else if (Marker >= 0 && IsMarker(Data, ItemNo - 1)) {
        // The empty item stays in the marker's paragraph.
        Empty->SetContinuesPara(true);
        Empty->ParaNo = Data.GetItemPara(ItemNo - 1);
        Data.InsertItem(ItemNo, std::string(), Empty, false, WidthChanged);
        MarkerCopied = Data.CopyListMarkerToPara(ItemNo, ItemNo + 1, true);
        CaretNo = MarkerCopied ? ItemNo + 2 : ItemNo + 1;
    } else {
        const bool PageBreak = Item->PageBreakBefore();
        if (Item->LineBreakBefore())
            Empty->SetLineBreakBefore(true);
        Data.InsertItem(ItemNo, std::string(), Empty, false, WidthChanged);
        if (PageBreak) {
            Data.SetPageBreak(ItemNo + 1, false);
            Data.SetPageBreak(ItemNo, true);
        }
        CaretNo = ItemNo + 1;
    }
    CaretOffs = Data.GetOffsBeforeItem(CaretNo);
}

// Item Target, inside a paragraph, starts a new paragraph (Shift: a new line). False when refused.
bool BreakBeforeItem(TEditData& Data, int32_t Target, bool Shift, int32_t& CaretNo, bool& MarkerCopied,
                     bool& WidthChanged)
{
    if (Data.IsProtected(Target, dvprParaStartProtect))
        return false;
    CaretNo = Target;
    if (Shift) {
        Data.SetContinuesPara(Target, false, -1, WidthChanged);
        Data.SetLineBreak(Target, true, WidthChanged);
    } else if (ParaMarker(Data, Target) >= 0 && Data.CopyListMarkerToPara(Target, Target, true)) {
        MarkerCopied = true;
        CaretNo = Target + 1;
    } else {
        Data.SetContinuesPara(Target, false, -1, WidthChanged);
    }
    return true;
}

// Splits text item ItemNo at Offs; the tail starts a paragraph (Shift: a line). False when refused.
bool SplitTextItem(TEditData& Data, int32_t ItemNo, int32_t Offs, bool Shift, int32_t& CaretNo,
                   bool& MarkerCopied, bool& WidthChanged)
{
    if (Data.IsProtected(ItemNo, dvprParaStartProtect) || Data.IsProtected(ItemNo, dvprModifyProtect))
        return false;
    std::string Tail;
    std::unique_ptr<TCustomDVItemInfo> TailItem = CutTail(Data, ItemNo, Offs, Tail, WidthChanged);
    int32_t Index = ItemNo + 1;
    if (Shift) {
        TailItem->SetLineBreakBefore(true);
    } else if (ParaMarker(Data, ItemNo) >= 0 && Data.CopyListMarkerToPara(ItemNo, Index, true)) {
        MarkerCopied = true;
        ++Index;
        TailItem->SetContinuesPara(true);
    }
    Data.InsertItem(Index, Tail, TailItem.release(), false, WidthChanged);
    CaretNo = Index;
    return true;
}

} // namespace

void TDVEditDVData::EnterKey(bool Shift)
{
    // Enter replaces the selection.
    if (SelectionExists(false, false))
        DeleteSelection();
    const int32_t ItemNo = GetCaretItemNo();
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    const int32_t Offs = GetCaretItemOffs();
    if (TParaInfo* Para = ParaStyleOf(*this, GetItemPara(ItemNo));
        Para && Para->Options().Contains(dvpaoDoNotWantReturns)) {
        Beep();
        return;
    }
    BeginUndoSequence(gkNewPara, true);
    TEditScope Scope(*this, ItemNo - 1, ItemNo + 1);
    const bool AtStart = Offs <= GetOffsBeforeItem(ItemNo);
    const bool AtEnd = Offs >= GetOffsAfterItem(ItemNo);
    const bool AtParaStart = AtStart && StartsParaContent(*this, ItemNo);
    // Before a line break the end of a line counts as a paragraph's end: a new item goes there.
    const bool AtParaEnd = AtEnd && (EndsPara(*this, ItemNo) || GetItem(ItemNo + 1)->LineBreakBefore());
    const bool AtLineStart = AtStart && GetItem(ItemNo)->LineBreakBefore();
    bool WidthChanged = false, MarkerCopied = false, Done = true;
    int32_t CaretNo = ItemNo, CaretOffs = 0;
    if (AtParaStart || AtParaEnd || (AtLineStart && Shift)) {
        Done = !IsProtected(ItemNo, dvprParaStartProtect);
        if (Done)
            EnterAtParaEdge(*this, ItemNo, AtParaEnd, Shift, CaretNo, CaretOffs, MarkerCopied, WidthChanged);
    } else if (ParaReadOnly(*this, ItemNo)) {
        // A read-only paragraph gets new paragraphs only at its edges, never a break inside.
        Done = false;
    } else if (AtLineStart) {
        // The line break becomes a paragraph break.
        Done = !IsProtected(ItemNo, dvprParaStartProtect);
        if (Done)
            SetLineBreak(ItemNo, false, WidthChanged);
        CaretOffs = GetOffsBeforeItem(ItemNo);
    } else if (AtStart || AtEnd) {
        Done =
            BreakBeforeItem(*this, AtStart ? ItemNo : ItemNo + 1, Shift, CaretNo, MarkerCopied, WidthChanged);
        CaretOffs = Done ? GetOffsBeforeItem(CaretNo) : 0;
    } else {
        Done = SplitTextItem(*this, ItemNo, Offs, Shift, CaretNo, MarkerCopied, WidthChanged);
        CaretOffs = Done ? GetOffsBeforeItem(CaretNo) : 0;
    }
    if (!Done) {
        UndoList()->RemoveEmptyGroup();
        Beep();
        return;
    }
    TParaInfo* Para = ParaStyleOf(*this, GetItemPara(CaretNo));
    const bool NoWrapTooWide =
        Para && Para->Options().Contains(dvpaoNoWrap) && CalcParaMinWidth(CaretNo) >= DocumentWidth;
    Scope.Reformat(WidthChanged || NoWrapTooWide);
    PlaceCaret(*this, CaretNo, CaretOffs);
    if (MarkerCopied || ParaMarker(*this, CaretNo) >= 0) {
        TDVIntegerList Lists;
        CollectLists(*this, GetParaStartItem(CaretNo), GetParaStartItem(CaretNo), Lists);
        Renumber(*this, CaretNo, Lists);
    }
    NotifyChange(*this);
}

// ----- Applying styles -----

namespace {

// Text item ItemNo gets NewStyleNo, its text converted when the two styles differ in form.
void ConvertTextItem(TEditData& Data, int32_t ItemNo, int32_t NewStyleNo, bool& WidthChanged)
{
    const int32_t OldStyleNo = Data.GetItemStyle(ItemNo);
    if (Data.GetOptions().Contains(dvoClearTagOnStyleApp))
        Data.SetItemTag(ItemNo, TDVTag{}, false);
    TFontInfo* OldFont = TextStyleOf(Data, OldStyleNo);
    TFontInfo* NewFont = TextStyleOf(Data, NewStyleNo);
    const bool WasUnicode = (Data.GetItemOptions(ItemNo) & dvioUnicode) != 0;
    const bool BecomesUnicode = NewFont ? NewFont->Unicode() : WasUnicode;
    if (OldFont && WasUnicode != BecomesUnicode) {
        const std::string_view Text = Data.GetItemText(ItemNo);
        const std::string Converted = BecomesUnicode
                                          ? AnsiToUnicodeBytes(Data.GetStyleCodePage(OldStyleNo), Text)
                                          : UnicodeBytesToAnsi(Data.GetStyleCodePage(NewStyleNo), Text);
        Data.ChangeItemText(ItemNo, Converted, WidthChanged);
    }
    Data.SetItemStyleNo(ItemNo, NewStyleNo, WidthChanged);
}

// The style the conversion gives StyleNo.
int32_t Converted(const TEditData::TDVStyleConversion& Convert, int32_t StyleNo, int32_t UserData,
                  bool AppliedToText)
{
    int32_t NewStyleNo = StyleNo;
    if (Convert)
        Convert(StyleNo, UserData, AppliedToText, NewStyleNo);
    return NewStyleNo;
}

// An item position that follows the items through joins.
struct TItemPos {
    int32_t ItemNo;
    int32_t Offs;

    // Item At was joined with the next one, which held AtLength characters before.
    void Joined(int32_t At, int32_t AtLength)
    {
        if (ItemNo == At + 1) {
            ItemNo = At;
            Offs += AtLength;
        } else if (ItemNo > At + 1) {
            --ItemNo;
        }
    }
};

// Splits text item ItemNo at Offs into two items of its style; the second continues the line.
void SplitForStyle(TEditData& Data, int32_t ItemNo, int32_t Offs, bool& WidthChanged)
{
    std::string Tail;
    std::unique_ptr<TCustomDVItemInfo> TailItem = CutTail(Data, ItemNo, Offs, Tail, WidthChanged);
    TailItem->SetContinuesPara(true);
    Data.InsertItem(ItemNo + 1, Tail, TailItem.release(), false, WidthChanged);
}

} // namespace

void TDVEditDVData::ApplyTextStyleConversion(int32_t UserData, const TDVStyleConversion& Convert)
{
    if (PartialSelectedItem()) {
        if (TSubSelectionEditing* Sub = SubSelectionOf(*this))
            Sub->ApplyStyleConversionToSubSelection(UserData, Convert);
        return;
    }
    const int32_t OldCurrent = CurTextStyleNo();
    const int32_t NewCurrent = Converted(Convert, OldCurrent, UserData, false);
    if (TFontInfo* Font = TextStyleOf(*this, OldCurrent);
        !Font || !Font->Protection().Contains(dvprDoNotAutoSwitch))
        AutoSwitchStyleNo = OldCurrent;
    bool WidthChanged = false;
    if (!SelectionExists(false, false)) {
        const int32_t ItemNo = GetCaretItemNo();
        if (ItemNo >= 0 && ItemNo < ItemCount() && IsEmptyText(*this, ItemNo) &&
            GetItemStyle(ItemNo) != NewCurrent) {
            BeginUndoSequence(gkTextStyle, true);
            TEditScope Scope(*this, ItemNo, ItemNo);
            ConvertTextItem(*this, ItemNo, NewCurrent, WidthChanged);
            Scope.Reformat(WidthChanged);
            PlaceCaret(*this, ItemNo, GetOffsBeforeItem(ItemNo));
            NotifyChange(*this);
        }
        SetCurTextStyleNo(NewCurrent);
        return;
    }

    BeginUndoSequence(gkTextStyle, true);
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    int32_t RawStartNo = 0, RawStartOffs = 0, RawEndNo = 0, RawEndOffs = 0;
    GetSelectionBounds(RawStartNo, RawStartOffs, RawEndNo, RawEndOffs, false);
    const bool Backwards = RawStartNo != StartNo || RawStartOffs != StartOffs;
    TEditScope Scope(*this, StartNo - 1, EndNo + 1);
    TCanvas* Canvas = GetFormatCanvas();
    const int32_t OldMinWidth = Canvas ? GetMinWidthOfParas(StartNo, EndNo, nullptr, *Canvas) : 0;
    Deselect(nullptr, false);

    // Only the selected characters change: unselected heads and tails become items of their own.
    if (IsText(*this, EndNo) && EndOffs > GetOffsBeforeItem(EndNo) && EndOffs < GetOffsAfterItem(EndNo))
        SplitForStyle(*this, EndNo, EndOffs, WidthChanged);
    if (IsText(*this, StartNo) && StartOffs > GetOffsBeforeItem(StartNo) &&
        StartOffs < GetOffsAfterItem(StartNo)) {
        SplitForStyle(*this, StartNo, StartOffs, WidthChanged);
        if (EndNo == StartNo)
            EndOffs -= StartOffs - GetOffsBeforeItem(StartNo);
        ++StartNo;
        ++EndNo;
        StartOffs = GetOffsBeforeItem(StartNo);
    }
    if (StartNo < EndNo && StartOffs >= GetOffsAfterItem(StartNo)) {
        ++StartNo;
        StartOffs = GetOffsBeforeItem(StartNo);
    }
    if (EndNo > StartNo && EndOffs <= GetOffsBeforeItem(EndNo)) {
        --EndNo;
        EndOffs = GetOffsAfterItem(EndNo);
    }
    EndOffs = std::min(EndOffs, GetOffsAfterItem(EndNo));

    for (int32_t i = StartNo; i <= EndNo; ++i) {
        if (!IsText(*this, i))
            continue;
        const int32_t NewStyleNo = Converted(Convert, GetItemStyle(i), UserData, true);
        if (NewStyleNo != GetItemStyle(i) && TextStyleOf(*this, NewStyleNo))
            ConvertTextItem(*this, i, NewStyleNo, WidthChanged);
    }

    TItemPos Start{StartNo, StartOffs}, End{EndNo, EndOffs};
    for (int32_t i = std::min(EndNo, ItemCount() - 2); i >= std::max(StartNo - 1, 0); --i) {
        if (!IsText(*this, i))
            continue;
        const int32_t Length = GetItemLength(i);
        if (JoinIfPossible(*this, i, false, WidthChanged)) {
            Start.Joined(i, Length);
            End.Joined(i, Length);
        }
    }
    const int32_t NewMinWidth = Canvas ? GetMinWidthOfParas(Start.ItemNo, End.ItemNo, nullptr, *Canvas) : 0;
    const bool Crossed =
        NewMinWidth != OldMinWidth && (NewMinWidth > DocumentWidth || OldMinWidth >= DocumentWidth);
    Scope.Reformat(WidthChanged || Crossed);
    if (Backwards) {
        PlaceCaret(*this, Start.ItemNo, Start.Offs);
        SetSelectionBounds(End.ItemNo, End.Offs, Start.ItemNo, Start.Offs);
    } else {
        PlaceCaret(*this, End.ItemNo, End.Offs);
        SetSelectionBounds(Start.ItemNo, Start.Offs, End.ItemNo, End.Offs);
    }
    SetCurTextStyleNo(NewCurrent);
    UpdateCaret(false, false, true);
    // A selection without text to convert leaves nothing to undo.
    UndoList()->RemoveEmptyGroup();
    NotifyChange(*this);
}

void TDVEditDVData::ApplyParaStyleAtCaret(int32_t ParaNo, int32_t UserData, bool ByConversion,
                                          const TDVStyleConversion& Convert)
{
    if (PartialSelectedItem()) {
        if (TSubSelectionEditing* Sub = SubSelectionOf(*this))
            Sub->ApplyParaStyleToSubSelection(ParaNo, UserData, ByConversion, Convert);
        return;
    }
    if (ItemCount() == 0)
        return;
    int32_t StartNo = 0, StartOffs = 0, EndNo = 0, EndOffs = 0;
    GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
    int32_t RawStartNo = 0, RawStartOffs = 0, RawEndNo = 0, RawEndOffs = 0;
    GetSelectionBounds(RawStartNo, RawStartOffs, RawEndNo, RawEndOffs, false);
    const bool HadSelection = SelectionExists(false, false);
    const int32_t CaretNo = GetCaretItemNo();
    const int32_t CaretOffs = GetCaretItemOffs();
    if (StartNo < 0 || EndNo < 0) {
        StartNo = EndNo = std::max(CaretNo, 0);
    }
    int32_t First = 0, Last = 0;
    ExpandToParas(std::min(StartNo, ItemCount() - 1), std::min(EndNo, ItemCount() - 1), First, Last);
    TEditScope Scope(*this, First, Last);
    bool WidthChanged = false;
    if (ByConversion) {
        TDVIntegerList ParaNos;
        for (int32_t i = First; i <= Last; ++i)
            ParaNos.Add(Converted(Convert, GetItemPara(i), UserData, false));
        SetParaNoList(First, ParaNos, WidthChanged);
    } else {
        SetParaNoRange(First, Last, ParaNo, WidthChanged);
    }
    Scope.Reformat(WidthChanged);
    if (CaretNo >= 0)
        PlaceCaret(*this, CaretNo, CaretOffs);
    if (HadSelection)
        SetSelectionBounds(RawStartNo, RawStartOffs, RawEndNo, RawEndOffs);
    UpdateCaret(false);
    NotifyChange(*this);
}
