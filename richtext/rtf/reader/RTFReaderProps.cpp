/*
 * Keeps the RTF reader's formatting records and document tables. Group states hold each record
 * through a shared pointer: SaveTo shares them with the saved state, Edit* copies a record before
 * writing while a saved state still holds it, and RestoreFrom takes the saved records back. A few
 * values survive a group end. A row is driven by Reset on trowd, CloseCell on each cellx and
 * EndRow on row; its closed cells sit in a vector the states share, each state counting its own
 * prefix. The tables map numbers to indexes through an index that covers every entry but the last;
 * the next Add indexes the previous last entry.
 */
#include "richtext/rtf/reader/RTFReaderProps.h"

#include "platform/base/Exception.h"
#include "platform/base/List.h"

#include <algorithm>

// Reports an out-of-range index through the list error; callers that number levels from 1 pass the
// zero-based value.
void RTFListIndexError(int32_t Index)
{
    TList::Error(ResourceStrings::SListIndexError, Index);
}

// ----- Character properties -----

void TDVRTFCharProperties::Reset()
{
    // The name is moved out before the assignment and back after it, so it is the one field that
    // keeps its value.
    std::string symbolFontName = std::move(SymbolFontName);
    *this = TDVRTFCharProperties();
    SymbolFontName = std::move(symbolFontName);
}

// ----- Borders -----

const TDVRTFBorderSide* TDVRTFParaBorder::Sides(int32_t Side) const
{
    // Sides run 0 to 3; a side never created through GetSide reads as nullptr rather than as a
    // blank side.
    if (Side < 0 || Side > 3)
        RTFListIndexError(Side);
    return FExists[Side] ? &FSides[Side] : nullptr;
}

TDVRTFBorderSide& TDVRTFParaBorder::GetSide(int32_t Side)
{
    if (Side < 0 || Side > 3)
        RTFListIndexError(Side);
    // The first edit creates the side blank and marks it existing, so Sides returns it from then
    // on.
    if (!FExists[Side]) {
        FSides[Side] = TDVRTFBorderSide();
        FExists[Side] = true;
    }
    return FSides[Side];
}

// Existing sides are blanked but stay marked existing, so Sides still returns them (style 0, so
// HasBorder is false); sides never created stay absent.
void TDVRTFParaBorder::Reset()
{
    for (int32_t side = 0; side < 4; ++side)
        if (FExists[side])
            FSides[side] = TDVRTFBorderSide{0, 0, clNone, 0};
}

// A blanked side or a created side with style 0 does not count.
bool TDVRTFParaBorder::HasBorder() const
{
    for (int32_t side = 0; side < 4; ++side)
        if (FExists[side] && FSides[side].Style != 0)
            return true;
    return false;
}

// ----- Numbering -----

void TDVRTFMarkerProperties::CopyFrom(const TDVRTFMarkerProperties& Source, bool MergeSectionDefaults)
{
    // Without merging, everything comes from the source, Level and GivenFlags included.
    if (!MergeSectionDefaults) {
        *this = Source;
        return;
    }
    // Kept because the assignment below overwrites these values; Level always comes from here.
    const TDVRTFMarkerProperties own = *this;
    *this = Source;
    Level = own.Level;
    // What the section's default did not give stays as this numbering had it; the text formatting
    // completes it later (MergeCharProps).
    if (!(Source.GivenFlags & rtfmgFont))
        FontIndex = own.FontIndex;
    if (!(Source.GivenFlags & rtfmgSize))
        FontSize = own.FontSize;
    if (!(Source.GivenFlags & rtfmgColor))
        Color = own.Color;
}

// Values the numbering gave itself win. Example: with only rtfmgSize given and text size 24,
// FontSize stays, while Color and FontIndex come from the text. Bold, italic and strike-out always
// follow the text, set or cleared; other styles stay.
void TDVRTFMarkerProperties::MergeCharProps(const TDVRTFCharProperties& CharProps)
{
    if (!(GivenFlags & rtfmgColor))
        Color = CharProps.Color;
    if (!(GivenFlags & rtfmgFont))
        FontIndex = CharProps.FontIndex;
    if (!(GivenFlags & rtfmgSize))
        FontSize = CharProps.Size;
    for (TFontStyle style : {fsBold, fsItalic, fsStrikeOut})
        Style = CharProps.Style.Contains(style) ? Style + style : Style - style;
}

TDVRTFMarkerProperties& TDVRTFParaProperties::GetNumbering()
{
    // Created on first edit; a paragraph that never edits numbering keeps the optional empty.
    if (!Numbering)
        Numbering.emplace();
    return *Numbering;
}

// ----- Section properties -----

const TDVRTFMarkerProperties* TDVRTFSectionProperties::DefaultNumbering(int32_t Level) const
{
    // Without any edited level, every valid level yields nullptr.
    if (Level < 1 || Level > RTFSectionNumberingLevels)
        RTFListIndexError(Level - 1);
    return FDefaultNumbering ? &(*FDefaultNumbering)[Level - 1] : nullptr;
}

void TDVRTFSectionProperties::CreateDefaultNumbering()
{
    if (!FDefaultNumbering)
        FDefaultNumbering = std::make_shared<TNumberingArray>();
}

TDVRTFMarkerProperties& TDVRTFSectionProperties::EditDefaultNumbering(int32_t Level)
{
    if (Level < 1 || Level > RTFSectionNumberingLevels)
        RTFListIndexError(Level - 1);
    CreateDefaultNumbering();
    // Copies of the section record share the array, so this copy gets its own before the write and
    // the others keep their levels.
    if (FDefaultNumbering.use_count() > 1)
        FDefaultNumbering = std::make_shared<TNumberingArray>(*FDefaultNumbering);
    return (*FDefaultNumbering)[Level - 1];
}

// ----- Cells and rows -----

namespace {

// One channel of a colour for shading; no colour is white, the automatic colour black.
int32_t ShadingChannel(TColor color, int32_t shift)
{
    if (color == clNone)
        return 0xFF;
    if (color == rtfAutoColor)
        return 0;
    // Shift 0, 8 or 16 picks one byte of the colour value.
    return (color >> shift) & 0xFF;
}

} // namespace

void TDVRTFCellProperties::MixShading()
{
    // After a mix Shading is 0, so a second call changes nothing.
    if (Shading < 1)
        return;
    // Values above 10000 act as 100 percent, giving the pattern colour alone.
    const int32_t s = std::min(Shading, 10000);
    TColor mixed = 0;
    for (int32_t shift : {0, 8, 16}) {
        // Each channel is a weighted mean: Shading 2500, colour channel 200 and pattern channel 40
        // give (200*7500 + 40*2500)/10000 = 160.
        const int32_t channel =
            (ShadingChannel(Color, shift) * (10000 - s) + ShadingChannel(PatternColor, shift) * s) / 10000;
        // Only the three low bytes are built; anything above them in Color is dropped.
        mixed |= (channel & 0xFF) << shift;
    }
    Color = mixed;
    Shading = 0;
    PatternColor = 0;
}

TDVRTFRowProperties::TDVRTFRowProperties()
{
    // A new row starts with one open cell, so CellCount is 1 before any cellx.
    FCurrent.emplace();
}

int32_t TDVRTFRowProperties::CellCount() const
{
    return FClosedCount + (FCurrent ? 1 : 0);
}

TDVRTFCellProperties TDVRTFRowProperties::PresentedCell(int32_t Index) const
{
    // FClosedCount, not the vector's size, bounds this state's cells; the shared vector can hold
    // more entries.
    if (Index < FClosedCount) {
        TDVRTFCellProperties cell = (*FClosed)[static_cast<size_t>(Index)];
        // Mixed on the copy at read time, because the stored cell is shared with saved states that
        // may not have seen the row end.
        if (Index < FMixedCount)
            cell.MixShading();
        return cell;
    }
    // Here the index equals FClosedCount, and Cells' range check has already ensured that FCurrent
    // exists.
    return *FCurrent;
}

TDVRTFCellProperties TDVRTFRowProperties::Cells(int32_t Index) const
{
    if (Index < 0 || Index >= CellCount())
        RTFListIndexError(Index);
    return PresentedCell(Index);
}

const TDVRTFCellProperties* TDVRTFRowProperties::CurrentCell() const
{
    return FCurrent ? &*FCurrent : nullptr;
}

TDVRTFCellProperties* TDVRTFRowProperties::EditCurrentCell()
{
    return FCurrent ? &*FCurrent : nullptr;
}

void TDVRTFRowProperties::Reset()
{
    // The border keeps its set of existing sides, each blanked; every other field, the cells
    // included, returns to the constructor's state.
    TDVRTFParaBorder border = Border;
    *this = TDVRTFRowProperties();
    Border = border;
    Border.Reset();
}

void TDVRTFRowProperties::CloseCell(int32_t Right)
{
    if (!FCurrent)
        FCurrent.emplace();
    FCurrent->Right = Right;
    // At the cap the cell is not closed: only its right edge changes, and LastCellOpen 0 keeps
    // EndRow from dropping it.
    if (CellCount() >= MaxRTFRowCells) {
        LastCellOpen = 0;
        return;
    }
    // A new vector holding only this state's cells is made when none exists or after a cell was
    // taken back, so a saved state that still counts the taken cell keeps it.
    if (!FClosed || FClosedShrunk) {
        auto closed = std::make_shared<std::vector<TDVRTFCellProperties>>();
        if (FClosed)
            closed->assign(FClosed->begin(), FClosed->begin() + FClosedCount);
        FClosed = std::move(closed);
        FClosedShrunk = false;
    } else if (FClosed->size() > static_cast<size_t>(FClosedCount)) {
        // Left behind by a group that has ended: no state sees them any more.
        FClosed->resize(static_cast<size_t>(FClosedCount));
    }
    FClosed->push_back(*FCurrent);
    ++FClosedCount;
    // The next cell starts from defaults, not from the values of the cell just closed.
    FCurrent.emplace();
    LastCellOpen = 1;
}

void TDVRTFRowProperties::TakeLastClosedCell()
{
    // Taken as presented, so shading a row end mixed into it stays mixed once it is current again.
    FCurrent = PresentedCell(FClosedCount - 1);
    --FClosedCount;
    FMixedCount = std::min(FMixedCount, FClosedCount);
    // An enclosing group's state may still present the cell taken out, so the next append copies.
    FClosedShrunk = true;
}

void TDVRTFRowProperties::EndRow()
{
    // The current cell was opened by the last cellx, so it is dropped and the last closed cell
    // becomes current. Example: trowd, cellx 1000, cellx 2000, row gives one closed cell plus a
    // current one with Right 2000; trowd then row leaves no cell.
    if (LastCellOpen) {
        FCurrent.reset();
        LastCellOpen = 0;
        if (FClosedCount > 0)
            TakeLastClosedCell();
    }
    // ShadingPending is set only by construction, so only the first row end after trowd mixes. The
    // current cell is mixed in place; closed cells are only marked, to be mixed when presented.
    if (ShadingPending) {
        if (FCurrent)
            FCurrent->MixShading();
        FMixedCount = FClosedCount;
        ShadingPending = 0;
    }
}

// ----- Document tables -----

int32_t TDVRTFNumberIndex::Find(int32_t Number, int32_t LastIndex, int32_t LastNumber) const
{
    // The map is checked first, so a number it holds resolves there even when the last entry has
    // the same number.
    const auto found = FFirst.find(Number);
    if (found != FFirst.end())
        return found->second;
    // The last entry is not in the map yet, so it is compared directly; LastIndex -1 turns this
    // fallback off.
    return LastIndex >= 0 && LastNumber == Number ? LastIndex : -1;
}

TDVRTFFont& TDVRTFFontList::Add(int32_t Number)
{
    // A font's number is known at Add, so the font is indexed at once.
    TDVRTFFont& font = Append(std::make_unique<TDVRTFFont>());
    font.Number = Number;
    FIndex.Finalize(Number, Count() - 1);
    return font;
}

void TDVRTFFontList::Clear()
{
    ClearItems();
    FIndex.Clear();
}

int32_t TDVRTFFontList::GetFontIndex(int32_t Number, int32_t DefFontNumber) const
{
    // Falls back to the default font number, then to index 0; an empty list also yields 0.
    int32_t index = FIndex.Find(Number, -1, 0);
    if (index < 0)
        index = FIndex.Find(DefFontNumber, -1, 0);
    return index < 0 ? 0 : index;
}

TColor TDVRTFColorList::Items(int32_t Index) const
{
    if (!IsValidIndex(Index))
        RTFListIndexError(Index);
    return FItems[static_cast<size_t>(Index)];
}

TDVRTFStyleSheetEntry& TDVRTFStyleSheet::Add()
{
    // The previous last entry's number may have been set after its own Add, so it is indexed only
    // now.
    if (Count() > 0)
        FIndex.Finalize(Last().Number, Count() - 1);
    TDVRTFStyleSheetEntry& entry = Append(std::make_unique<TDVRTFStyleSheetEntry>());
    // Next starts as the entry's own index.
    entry.Next = Count() - 1;
    return entry;
}

void TDVRTFStyleSheet::Clear()
{
    ClearItems();
    FIndex.Clear();
}

int32_t TDVRTFStyleSheet::FindStyle(int32_t Number) const
{
    return Count() > 0 ? FIndex.Find(Number, Count() - 1, Last().Number) : -1;
}

TDVRTFList97& TDVRTFListTable97::Add()
{
    // The previous list's ListId may have been set after its Add, so it is indexed only when the
    // next list arrives.
    if (Count() > 0)
        FIndex.Finalize(Last().ListId, Count() - 1);
    return Append(std::make_unique<TDVRTFList97>());
}

void TDVRTFListTable97::Clear()
{
    ClearItems();
    FIndex.Clear();
}

int32_t TDVRTFListTable97::FindListId(int32_t ListId) const
{
    return Count() > 0 ? FIndex.Find(ListId, Count() - 1, Last().ListId) : -1;
}

TDVRTFListOverride97& TDVRTFListOverrideTable97::Add()
{
    if (Count() > 0)
        FIndex.Finalize(Last().Number, Count() - 1);
    return Append(std::make_unique<TDVRTFListOverride97>());
}

void TDVRTFListOverrideTable97::Clear()
{
    ClearItems();
    FIndex.Clear();
}

int32_t TDVRTFListOverrideTable97::FindOverride(int32_t Number) const
{
    return Count() > 0 ? FIndex.Find(Number, Count() - 1, Last().Number) : -1;
}

// ----- Group state -----

TDVRTFReaderState::TDVRTFReaderState()
{
    Reset();
}

void TDVRTFReaderState::Reset()
{
    // Fresh records shared with no saved state; the three values that survive group ends are
    // cleared here too.
    FCharProps = std::make_shared<TDVRTFCharProperties>();
    FParaProps = std::make_shared<TDVRTFParaProperties>();
    FSectProps = std::make_shared<TDVRTFSectionProperties>();
    FDocProps = std::make_shared<TDVRTFDocProperties>();
    FRowProps.reset();
    BorderTarget = rtfbtPara;
    Destination = TDVRTFDestination::Normal;
    Mode = TDVRTFInternalMode::Normal;
    HFType = TDVRTFHeaderFooterType::rtf_hf_None;
    UnicodeSkip = 1;
    FieldInstruction.clear();
    FieldPicture = 0;
    DefFontNumber = 0;
}

TDVRTFRowProperties& TDVRTFReaderState::EditRowProps()
{
    // A record just made has one owner, so Unshare copies nothing the first time.
    if (!FRowProps)
        FRowProps = std::make_shared<TDVRTFRowProperties>();
    return Unshare(FRowProps);
}

TDVRTFBorderSide* TDVRTFReaderState::EditBorderSide()
{
    // Every branch edits through Edit*, so a record shared with a saved state is copied first and
    // the enclosing group keeps its border.
    switch (BorderTarget) {
    case rtfbtRow: {
        TDVRTFRowProperties& row = EditRowProps();
        return &row.Border.GetSide(row.CurBorderSide);
    }
    case rtfbtCell: {
        TDVRTFCellProperties* cell = EditRowProps().EditCurrentCell();
        // nullptr when the row has no current cell, as after a row end with no closed cell left.
        return cell ? &cell->Border.GetSide(cell->CurBorderSide) : nullptr;
    }
    default: {
        TDVRTFParaProperties& para = EditParaProps();
        return &para.Border.GetSide(para.CurBorderSide);
    }
    }
}

void TDVRTFReaderState::SaveTo(TDVRTFReaderState& Saved) const
{
    // Pointers only: the saved state shares every record until one side edits it through Edit*.
    Saved.FCharProps = FCharProps;
    Saved.FParaProps = FParaProps;
    Saved.FSectProps = FSectProps;
    Saved.FDocProps = FDocProps;
    Saved.FRowProps = FRowProps;
    Saved.BorderTarget = BorderTarget;
    Saved.Destination = Destination;
    Saved.Mode = Mode;
    Saved.HFType = HFType;
    Saved.UnicodeSkip = UnicodeSkip;
}

void TDVRTFReaderState::RestoreFrom(const TDVRTFReaderState& Saved)
{
    FCharProps = Saved.FCharProps;
    FParaProps = Saved.FParaProps;
    FDocProps = Saved.FDocProps;
    // The header and footer distances keep the innermost value.
    if (FSectProps != Saved.FSectProps) {
        if (FSectProps->HeaderY == Saved.FSectProps->HeaderY &&
            FSectProps->FooterY == Saved.FSectProps->FooterY) {
            FSectProps = Saved.FSectProps;
        } else {
            auto sect = std::make_shared<TDVRTFSectionProperties>(*Saved.FSectProps);
            sect->HeaderY = FSectProps->HeaderY;
            sect->FooterY = FSectProps->FooterY;
            FSectProps = std::move(sect);
        }
    }
    // The percent and heading flags of a row live on; a row defined only inside the group ends with it.
    if (!Saved.FRowProps) {
        FRowProps.reset();
    } else if (FRowProps != Saved.FRowProps) {
        // Flags count as 0 when no row is present; equal flags let the saved record be shared
        // again rather than copied.
        const uint8_t percent = FRowProps ? FRowProps->WidthIsPercent : 0;
        const uint8_t heading = FRowProps ? FRowProps->Heading : 0;
        if (Saved.FRowProps->WidthIsPercent == percent && Saved.FRowProps->Heading == heading) {
            FRowProps = Saved.FRowProps;
        } else {
            auto row = std::make_shared<TDVRTFRowProperties>(*Saved.FRowProps);
            row->WidthIsPercent = percent;
            row->Heading = heading;
            FRowProps = std::move(row);
        }
    }
    BorderTarget = Saved.BorderTarget;
    Destination = Saved.Destination;
    Mode = Saved.Mode;
    HFType = Saved.HFType;
    UnicodeSkip = Saved.UnicodeSkip;
}
