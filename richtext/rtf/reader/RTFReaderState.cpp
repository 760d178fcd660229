/*
 * Keeps one RTF group's state. Records are held by shared pointers: SaveTo shares them with the
 * saved state on group entry, and Edit* copies a record before writing while a saved state still
 * holds it. On group exit, RestoreFrom takes the saved records back, except the header and footer
 * distances, the row flags and a row still awaiting its end.
 */
#include "richtext/rtf/reader/RTFReaderState.h"

#include <utility>

TDVRTFReaderState::TDVRTFReaderState()
{
    Reset();
}

void TDVRTFReaderState::Reset()
{
    FCharProps = std::make_shared<TDVRTFCharProperties>();
    FParaProps = std::make_shared<TDVRTFParaProperties>();
    FSectProps = std::make_shared<TDVRTFSectionProperties>();
    FDocProps = std::make_shared<TDVRTFDocProperties>();
    FRowProps.reset();
    BorderTarget = rtfbtPara;
    Destination = TDVRTFDestination::Normal;
    Mode = TDVRTFInternalMode::Normal;
    HFType = TDVRTFHeaderFooterType::rtf_hf_None;
    InFootnote = 0;
    UnicodeSkip = 1;
    FieldInstruction.clear();
    FieldPicture = 0;
    DefFontNumber = 0;
}

TDVRTFRowProperties& TDVRTFReaderState::EditRowProps()
{
    if (!FRowProps)
        FRowProps = std::make_shared<TDVRTFRowProperties>();
    return Unshare(FRowProps);
}

TDVRTFBorderSide* TDVRTFReaderState::EditBorderSide()
{
    switch (BorderTarget) {
    case rtfbtRow: {
        TDVRTFRowProperties& row = EditRowProps();
        return &row.Border.GetSide(row.CurBorderSide);
    }
    case rtfbtCell: {
        TDVRTFCellProperties* cell = EditRowProps().EditCurrentCell();
        return cell ? &cell->Border.GetSide(cell->CurBorderSide) : nullptr;
    }
    default: {
        TDVRTFParaProperties& para = EditParaProps();
        // A box side stands for all four sides, so there is no single side to return;
        // EditBorderSides edits the four.
        return para.CurBorderSide == rtfbsBox ? nullptr : &para.Border.GetSide(para.CurBorderSide);
    }
    }
}

void TDVRTFReaderState::SaveTo(TDVRTFReaderState& Saved) const
{
    // Pointers only, so entering a group costs the same whatever its formatting; records stay
    // shared until edited.
    Saved.FCharProps = FCharProps;
    Saved.FParaProps = FParaProps;
    Saved.FSectProps = FSectProps;
    Saved.FDocProps = FDocProps;
    Saved.FRowProps = FRowProps;
    Saved.BorderTarget = BorderTarget;
    Saved.Destination = Destination;
    Saved.Mode = Mode;
    Saved.HFType = HFType;
    Saved.InFootnote = InFootnote;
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
    // The percent and heading flags of a row live on. A row defined inside the group and not yet ended
    // there lives on too, until the next "trowd": word processors define a row in a group that closes
    // before its cells. A row the group ended (a nested table's) gives way to the enclosing row.
    const bool RowDefinedInGroup = FRowProps && FRowProps->AwaitsRowEnd() &&
                                   (!Saved.FRowProps || FRowProps->Definition != Saved.FRowProps->Definition);
    // Otherwise a row exists after the group only if the enclosing state had one, and it comes
    // back carrying this group's percent and heading flags.
    if (!RowDefinedInGroup && !Saved.FRowProps) {
        FRowProps.reset();
    } else if (!RowDefinedInGroup && FRowProps != Saved.FRowProps) {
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
    // Restored with the group, so leaving the footnote's group clears the flag.
    InFootnote = Saved.InFootnote;
    UnicodeSkip = Saved.UnicodeSkip;
}
