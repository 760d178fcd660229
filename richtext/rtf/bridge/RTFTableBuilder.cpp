#include "richtext/rtf/bridge/RTFTableBuilder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/base/NumberText.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"
#include "richtext/edit/DVTableItemInfo.h"
#include "richtext/rtf/bridge/RTFBorderMap.h"
#include "richtext/rtf/reader/RTFRowProperties.h"

namespace {

// A cell without its own boundary stands this far right of the one before.
constexpr int32_t DefaultCellWidth = 1440;

// A cell's document while the table is read: it answers with the sheet of the document read into.
class TRTFCellData : public TCustomDVData {
    QVX_CLASS(TRTFCellData, TCustomDVData)
public:
    explicit TRTFCellData(TDVStyle* Sheet = nullptr) : FSheet(Sheet) {}
    ~TRTFCellData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FSheet; }

private:
    TDVStyle* FSheet;
};

// How far a row's left edge and its cells' boundaries reach, twips: RTF gives any 32-bit number, and
// the boundaries are compared a twip apart, stepped a default cell width on and subtracted from each
// other.
constexpr int32_t MaxBoundaryTwips = INT32_MAX / 4;

int32_t BoundaryTwips(int32_t Twips)
{
    return std::clamp(Twips, -MaxBoundaryTwips, MaxBoundaryTwips);
}

// Moves the items of Source to the end of Target, keeping their paragraphs.
void MoveItems(TCustomDVData& Source, TCustomDVData& Target)
{
    for (int32_t i = 0; i < Source.ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Source.GetItem(i);
        if (Item->ContinuesPara())
            Item->ParaNo = -1;
        Target.AddItem(std::string(Source.GetItemText(i)), Item);
    }
    Source.Items->DeleteRange(0, Source.ItemCount());
}

// No item but one empty text item, as a merge of cells counts it.
bool HoldsNoContent(const TCustomDVData& Data)
{
    return Data.ItemCount() == 0 ||
           (Data.ItemCount() == 1 && Data.GetItemStyle(0) >= 0 && Data.GetItemText(0).empty());
}

// The content of a cell merged into Target follows Target's own; a cell holding nothing adds nothing.
void JoinContent(TCustomDVData& Merged, TCustomDVData& Target)
{
    if (!HoldsNoContent(Merged))
        MoveItems(Merged, Target);
}

} // namespace

struct TRTFReadTable {
    struct TCell {
        std::unique_ptr<TRTFCellData> Content;
        TDVRTFCellProperties Props;
    };
    struct TRow {
        // What placing the row needs: it goes once the row is placed, so that a long table's rows
        // keep only what finishing the table asks for.
        struct TPlacing {
            std::vector<TCell> Cells;
            // How many of the cells the row defined ("\\cellx"); the others have no boundary.
            size_t DefinedCells = 0;
            int32_t Left = 0;
            int32_t Height = 0;
            bool Heading = false;
            uint8_t Alignment = 0;
            int32_t Padding = -1;
            TDVRTFParaBorder Border;
        };
        std::unique_ptr<TPlacing> Placing = std::make_unique<TPlacing>();
        // By TDVRTFBorderSideNo, in twips.
        std::array<int32_t, 4> Spacing{};
        // Twips or fiftieths of a percent; with OwnSizes the engine's own width as written.
        int32_t Width = 0;
        bool OwnSizes = false;
    };
    std::vector<TRow> Rows;
    // The cells of the row being read; the last one is being read.
    std::vector<std::unique_ptr<TRTFCellData>> Pending;
};

TRTFTableBuilder::TRTFTableBuilder(TDVStyle& Sheet, double PixelsPerTwip, TRTFTableOptions Options)
    : FSheet(Sheet), FPixelsPerTwip(PixelsPerTwip), FOptions(Options)
{
}

TRTFTableBuilder::~TRTFTableBuilder() = default;

void TRTFTableBuilder::Start()
{
    auto Table = std::make_unique<TRTFReadTable>();
    Table->Pending.push_back(std::make_unique<TRTFCellData>(&FSheet));
    FTables.push_back(std::move(Table));
}

TCustomDVData* TRTFTableBuilder::CellData() const
{
    return FTables.back()->Pending.back().get();
}

void TRTFTableBuilder::EndCell()
{
    TRTFReadTable& Table = *FTables.back();
    // A cell with nothing read still holds an empty paragraph.
    if (Table.Pending.back()->ItemCount() == 0)
        Table.Pending.back()->AddTextItem("", 0, OnStyle ? OnStyle(dvaLeft) : 0);
    Table.Pending.push_back(std::make_unique<TRTFCellData>(&FSheet));
}

void TRTFTableBuilder::EndRow(const TDVRTFRowProperties* Row)
{
    TRTFReadTable& Table = *FTables.back();
    // The cell opened after the last "\cell" belongs to the next row.
    std::unique_ptr<TRTFCellData> Next = std::move(Table.Pending.back());
    Table.Pending.pop_back();
    TRTFReadTable::TRow Collected;
    TRTFReadTable::TRow::TPlacing& Placing = *Collected.Placing;
    Placing.Cells.reserve(Table.Pending.size());
    for (size_t i = 0; i < Table.Pending.size(); ++i) {
        TRTFReadTable::TCell Cell;
        Cell.Content = std::move(Table.Pending[i]);
        if (Row && static_cast<int32_t>(i) < Row->CellCount()) {
            Cell.Props = Row->Cells(static_cast<int32_t>(i));
            ++Placing.DefinedCells;
        }
        Placing.Cells.push_back(std::move(Cell));
    }
    if (Row) {
        Placing.Left = BoundaryTwips(Row->Left);
        Placing.Height = Row->Height;
        Placing.Heading = Row->Heading != 0;
        Placing.Alignment = Row->Alignment;
        Placing.Padding = Row->GetPadding(rtfbsLeft);
        Placing.Border = Row->Border;
        for (int32_t Side = 0; Side < 4; ++Side)
            Collected.Spacing[static_cast<size_t>(Side)] = Row->GetSpacing(Side);
        Collected.Width = Row->PreferredWidth;
        Collected.OwnSizes = Row->OwnSizes != 0;
    }
    Table.Pending.clear();
    Table.Pending.push_back(std::move(Next));
    if (!Placing.Cells.empty())
        Table.Rows.push_back(std::move(Collected));
}

namespace {

int32_t Pixels(int32_t Twips, double PixelsPerTwip)
{
    return static_cast<int32_t>(Round(std::clamp(Twips, -31680, 31680) * PixelsPerTwip));
}

// Column boundaries in twips; a boundary within 1 twip of one in the list is that one.
class TBoundaries {
public:
    // The index of the boundary at Twips, added when there is none.
    int32_t Find(int32_t Twips)
    {
        auto At = std::lower_bound(FList.begin(), FList.end(), Twips - 1);
        if (At != FList.end() && *At <= Twips + 1)
            return static_cast<int32_t>(At - FList.begin());
        At = FList.insert(At, Twips);
        return static_cast<int32_t>(At - FList.begin());
    }
    // The index of the existing boundary at Twips.
    int32_t Index(int32_t Twips) const
    {
        return static_cast<int32_t>(std::lower_bound(FList.begin(), FList.end(), Twips - 1) - FList.begin());
    }
    // The first boundary more than 1 twip right of Twips.
    std::optional<int32_t> After(int32_t Twips) const
    {
        const auto At = std::upper_bound(FList.begin(), FList.end(), Twips + 1);
        return At == FList.end() ? std::nullopt : std::optional<int32_t>(*At);
    }
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    int32_t operator[](int32_t Index) const { return FList[static_cast<size_t>(Index)]; }

private:
    std::vector<int32_t> FList;
};

// The right boundaries a row's cells take: their "\\cellx"; for a cell whose boundary is not right of
// the previous one, the next boundary known, else one 1440 twips further; cells beyond the row's list
// 1440 twips apart.
void AddCellRights(const std::vector<int32_t>& Given, int32_t Left, size_t CellCount,
                   const TBoundaries& Known, std::vector<int32_t>& Rights)
{
    int32_t Previous = Left;
    for (size_t i = 0; i < CellCount; ++i) {
        int32_t Right = i < Given.size() ? Given[i] : Previous + DefaultCellWidth;
        if (Right <= Previous + 1)
            Right = Known.After(Previous).value_or(Previous + DefaultCellWidth);
        Rights.push_back(Right);
        Previous = Right;
    }
}

// The right boundaries of the cells of all rows, one row after the other.
struct TRowRights {
    std::vector<int32_t> Rights;
    // Where each row starts in Rights.
    std::vector<size_t> Starts;

    const int32_t* Row(size_t r) const { return Rights.data() + Starts[r]; }
};

// Border widths and colours of cells or rows: averages over the sides given, and whether they all
// have one colour.
struct TBorderSums {
    int64_t WidthSum = 0;
    int32_t Count = 0;
    bool OneColor = true;
    TColor Color = clNone;
    TColor LightColor = clWindowText;
    TColor DarkColor = clWindowText;

    // Left and top sides give the light colour, right and bottom the dark one.
    void Add(const TDVRTFParaBorder& Border, TDVTableCellData* Cell = nullptr)
    {
        for (int32_t Side : {rtfbsLeft, rtfbsTop, rtfbsRight, rtfbsBottom}) {
            const TDVRTFBorderSide* Line = Border.Sides(Side);
            if (!Line || Line->Style == 0)
                continue;
            WidthSum += Line->Width;
            if (Count++ == 0)
                Color = Line->Color;
            OneColor &= Line->Color == Color;
            TColor& Target = Side == rtfbsLeft || Side == rtfbsTop ? LightColor : DarkColor;
            Target = Line->Color;
            if (Cell)
                (Side == rtfbsLeft || Side == rtfbsTop ? Cell->BorderLightColor : Cell->BorderColor) =
                    Line->Color;
        }
    }
    int32_t AverageWidth(double PixelsPerTwip) const
    {
        if (Count == 0 || WidthSum <= 0)
            return 0;
        // A border that is there stays visible however thin it was given.
        return std::max(Pixels(static_cast<int32_t>(WidthSum / Count), PixelsPerTwip), 1);
    }
};

// Turns collected rows into one table item: places each row's cells over the columns, then derives
// the table's padding, spacing, border and width from what the rows gave.
class TTableAssembler {
public:
    TTableAssembler(const TBoundaries& Boundaries, const TRowRights& Rights, double PixelsPerTwip,
                    TRTFTableOptions Options)
        : FBoundaries(Boundaries), FRights(Rights), FPixelsPerTwip(PixelsPerTwip), FOptions(Options),
          FColCount(std::clamp(Boundaries.Count() - 1, 1, MaxTableColCount))
    {
    }

    int32_t ColCount() const { return FColCount; }

    // Rows First up to Last of the read table become one table for the document Outer.
    std::unique_ptr<TDVTableItemInfo> Build(std::vector<TRTFReadTable::TRow>& Rows, size_t First, size_t Last,
                                            TCustomDVData* Outer)
    {
        FRowCount = static_cast<int32_t>(Last - First);
        // Rows are added as they are placed, and a placed row's read cells go at once: the read
        // table and the table item are not held whole side by side.
        auto Item = std::make_unique<TDVTableItemInfo>(0, FColCount, Outer);
        FGrid = Item.get();
        FGrid->Color = clNone;
        FGrid->BorderStyle = dvtbRaisedColor;
        FGrid->CellBorderStyle = dvtbLoweredColor;
        FGrid->BorderColor = FGrid->BorderLightColor = FGrid->CellBorderColor = FGrid->CellBorderLightColor =
            clWindowText;
        FOwner.assign(static_cast<size_t>(FRowCount) * static_cast<size_t>(FColCount), {-1, -1});
        int32_t MinLeft = Rows[First].Placing->Left;
        for (size_t r = First; r < Last; ++r) {
            // A row as far left as every row before starts in the first column; one further right
            // leaves empty cells before it.
            const int32_t Left = Rows[r].Placing->Left;
            const int32_t StartCol = Left <= MinLeft + 1 ? 0 : FBoundaries.Index(Left);
            MinLeft = std::min(MinLeft, Left);
            FGrid->Rows().AddRow(FColCount);
            PlaceRow(Rows[r], FRights.Row(r), static_cast<int32_t>(r - First),
                     std::min(StartCol, FColCount - 1));
            Rows[r].Placing.reset();
        }
        Finish(Rows, First, Last);
        return Item;
    }

private:
    void PlaceRow(TRTFReadTable::TRow& Row, const int32_t* Rights, int32_t r, int32_t Col)
    {
        TRTFReadTable::TRow::TPlacing& Placing = *Row.Placing;
        std::vector<TRTFReadTable::TCell>& Cells = Placing.Cells;
        size_t NextCell = 0;
        for (size_t c = 0; c < Cells.size() && Col < FColCount; c = ++NextCell) {
            // A horizontally merged cell widens the cell before it.
            size_t Last = c;
            while (Last + 1 < Cells.size() && Cells[Last + 1].Props.HMerge == rtfcmMerged)
                ++Last;
            const int32_t EndCol = std::clamp(FBoundaries.Index(Rights[Last]), Col + 1, FColCount);
            TRTFReadTable::TCell& Cell = Cells[c];
            TDVTableCellData* Target =
                Cell.Props.VMerge == rtfcmMerged ? ExtendCellAbove(Cell, r, Col, EndCol) : nullptr;
            if (!Target)
                Target = &TakePlace(Cell, Row, r, Col, EndCol, c == 0 ? Placing.Left : Rights[c - 1],
                                    Rights[Last]);
            // The text of the cells merged into it follows its own, as merging cells keeps it.
            for (size_t Merged = c + 1; Merged <= Last; ++Merged)
                JoinContent(*Cells[Merged].Content, *Target);
            Col = EndCol;
            NextCell = Last;
        }
        // Cells beyond the last column a table may have join its cell, keeping their content.
        if (Owner(r, FColCount - 1).first >= 0)
            for (size_t Extra = NextCell; Extra < Cells.size(); ++Extra)
                MoveItems(*Cells[Extra].Content, OwnerCell(r, FColCount - 1));
        // Slots no cell of the row reaches are empty cells without borders.
        for (int32_t k = 0; k < FColCount; ++k)
            if (Owner(r, k).first < 0)
                if (TDVTableCellData* Empty = FGrid->GetCell(r, k))
                    Empty->VisibleBorders()->SetAll(false);
        if (Placing.Heading)
            FGrid->HeadingRowCount = r + 1;
        FRowBorders.Add(Placing.Border);
        FOwnSizes |= Row.OwnSizes;
        if (Placing.Padding >= 0) {
            FPaddingSum += Placing.Padding;
            ++FPaddingCount;
        }
    }

    // The cell that holds the slot above (r, Col), when there is one.
    TDVTableCellData* CellAbove(int32_t r, int32_t Col)
    {
        if (r <= 0)
            return nullptr;
        const auto [TopRow, TopCol] = Owner(r - 1, Col);
        return TopRow >= 0 ? FGrid->GetCell(TopRow, TopCol) : nullptr;
    }

    // Extends the cell above down over columns Col up to EndCol of row r, and over the whole width it
    // has, and gives it the cell's text; the merged cell, or null with nothing changed when there is
    // no cell above or the grid cannot join them (the merge would cut another cell in two).
    TDVTableCellData* ExtendCellAbove(TRTFReadTable::TCell& Cell, int32_t r, int32_t Col, int32_t EndCol)
    {
        TDVTableCellData* Top = CellAbove(r, Col);
        if (!Top)
            return nullptr;
        const auto [TopRow, TopCol] = Owner(r - 1, Col);
        FGrid->MergeCells(TopRow, TopCol, std::max(Top->ColSpan, EndCol - TopCol), r - TopRow + 1, true);
        if (TopRow + Top->RowSpan <= r || TopCol + Top->ColSpan < EndCol)
            return nullptr;
        // The cells the merge took in, of this row and the rows above, are the merged cell now.
        for (int32_t y = TopRow; y < TopRow + Top->RowSpan; ++y)
            for (int32_t x = TopCol; x < TopCol + Top->ColSpan; ++x)
                Owner(y, x) = {TopRow, TopCol};
        JoinContent(*Cell.Content, *Top);
        return Top;
    }

    // Places the cell over the columns Col up to EndCol of row r (Left to Right in twips) that no cell
    // merged from above took; where that cell took them all, the cell's text joins it. The cell that
    // holds the text.
    TDVTableCellData& TakePlace(TRTFReadTable::TCell& Cell, const TRTFReadTable::TRow& Row, int32_t r,
                                int32_t Col, int32_t EndCol, int32_t Left, int32_t Right)
    {
        int32_t Free = Col;
        while (Free < EndCol && Owner(r, Free).first >= 0)
            ++Free;
        if (Free == EndCol) {
            TDVTableCellData& Covering = OwnerCell(r, Col);
            JoinContent(*Cell.Content, Covering);
            return Covering;
        }
        return PlaceCell(Cell, Row, r, Free, EndCol, Right - (Free > Col ? FBoundaries[Free] : Left));
    }

    TDVTableCellData& PlaceCell(TRTFReadTable::TCell& Cell, const TRTFReadTable::TRow& Row, int32_t r,
                                int32_t Col, int32_t EndCol, int32_t BoundaryWidth)
    {
        if (EndCol - Col > 1)
            FGrid->MergeCells(r, Col, EndCol - Col, 1, true);
        for (int32_t k = Col; k < EndCol; ++k)
            Owner(r, k) = {r, Col};
        TDVTableCellData& Target = *FGrid->GetCell(r, Col);
        Target.Clear();
        MoveItems(*Cell.Content, Target);
        const TDVRTFCellProperties& Props = Cell.Props;
        Target.Color = Props.Color;
        Target.VAlign = Props.VAlign == 1 ? dvcBottom : Props.VAlign == 2 ? dvcMiddle : dvcTop;
        // The engine's own words carry its widths and heights as they were; RTF's are converted.
        if (Row.OwnSizes) {
            Target.BestWidth = Props.PreferredWidth;
            Target.BestHeight = Props.PreferredHeight;
        } else {
            Target.BestWidth = Props.PreferredWidth < 0   ? Props.PreferredWidth / 50
                               : Props.PreferredWidth > 0 ? Pixels(Props.PreferredWidth, FPixelsPerTwip)
                                                          : Pixels(BoundaryWidth, FPixelsPerTwip);
            if (Row.Placing->Height != 0)
                Target.BestHeight = Pixels(std::abs(Row.Placing->Height), FPixelsPerTwip);
        }
        TDVBooleanRect& Visible = *Target.VisibleBorders();
        const auto Shown = [&](int32_t Side) {
            const TDVRTFBorderSide* Line = Props.Border.Sides(Side);
            return Line && Line->Style != 0;
        };
        Visible.SetLeft(Shown(rtfbsLeft));
        Visible.SetTop(Shown(rtfbsTop));
        Visible.SetRight(Shown(rtfbsRight));
        Visible.SetBottom(Shown(rtfbsBottom));
        FCellBorders.Add(Props.Border, &Target);
        return Target;
    }

    void Finish(const std::vector<TRTFReadTable::TRow>& Rows, size_t First, size_t Last)
    {
        if (FPaddingCount > 0)
            FGrid->CellPadding = Pixels(FPaddingSum / FPaddingCount, FPixelsPerTwip);
        // Cell borders of one colour are drawn in it; so is the table's border when its two colours agree.
        if (FCellBorders.OneColor && FCellBorders.Count > 0) {
            FGrid->CellBorderStyle = dvtbColor;
            FGrid->CellBorderColor = FGrid->CellBorderLightColor = FCellBorders.Color;
        }
        if (FRowBorders.Count > 0) {
            FGrid->BorderColor = FRowBorders.DarkColor;
            FGrid->BorderLightColor = FRowBorders.LightColor;
            if (FRowBorders.DarkColor == FRowBorders.LightColor)
                FGrid->BorderStyle = dvtbColor;
        }
        FGrid->CellBorderWidth = FCellBorders.AverageWidth(FPixelsPerTwip);
        FGrid->BorderWidth = FRowBorders.AverageWidth(FPixelsPerTwip);
        const bool Spacing = FinishSpacing(Rows, First, Last);
        if (!Spacing && FGrid->BorderWidth == FGrid->CellBorderWidth)
            FGrid->BorderWidth = FGrid->BorderHSpacing = FGrid->BorderVSpacing = 0;
        FGrid->BestWidth = TableWidth(Rows, First, Last);
        // RTF widths include the padding on both sides; the engine's do not.
        if (!FOwnSizes)
            ForEachMainCell([&](TDVTableCellData& Cell, int32_t, int32_t) {
                if (Cell.BestWidth > 2 * FGrid->CellPadding)
                    Cell.BestWidth -= 2 * FGrid->CellPadding;
            });
        if (FOptions.HideGridLines)
            FGrid->Options = FGrid->Options + dvtoHideGridLines;
    }

    // Spacings between cells and at the table's edges from the rows' "\trspd" words; without them
    // shared borders are drawn once. Answers whether any row gave a spacing.
    bool FinishSpacing(const std::vector<TRTFReadTable::TRow>& Rows, size_t First, size_t Last)
    {
        int64_t HSum = 0, BetweenRows = 0;
        bool HGiven = false, VGiven = false;
        for (size_t r = First; r < Last; ++r) {
            const std::array<int32_t, 4>& Spacing = Rows[r].Spacing;
            HSum += Spacing[rtfbsLeft] + Spacing[rtfbsRight];
            HGiven |= Spacing[rtfbsLeft] != 0 || Spacing[rtfbsRight] != 0;
            VGiven |= Spacing[rtfbsTop] != 0 || Spacing[rtfbsBottom] != 0;
            BetweenRows += (r > First ? Spacing[rtfbsTop] : 0) + (r + 1 < Last ? Spacing[rtfbsBottom] : 0);
        }
        const int32_t Missing = FOptions.CollapseSpacing ? -1 : 0;
        if (VGiven) {
            if (FRowCount > 1)
                FGrid->CellVSpacing = PixelsOfSum(BetweenRows) / (FRowCount - 1);
            FGrid->BorderVSpacing =
                PixelsOfSum(int64_t{Rows[First].Spacing[rtfbsTop]} + Rows[Last - 1].Spacing[rtfbsBottom]);
        } else {
            FGrid->CellVSpacing = FGrid->BorderVSpacing = Missing;
        }
        FGrid->CellHSpacing = FGrid->BorderHSpacing = HGiven ? PixelsOfSum(HSum) / FRowCount : Missing;
        if (!FOptions.CollapseSpacing && (!HGiven || !VGiven))
            HideSharedBorders(!HGiven, !VGiven);
        return HGiven || VGiven;
    }

    // Where cells touch, the border the neighbour before already shows is not drawn twice.
    void HideSharedBorders(bool Horizontal, bool Vertical)
    {
        ForEachMainCell([&](TDVTableCellData& Cell, int32_t r, int32_t c) {
            TDVBooleanRect& Visible = *Cell.VisibleBorders();
            if (Horizontal && c > 0 && Visible.Left())
                if (const TDVTableCellData* Left = MainCellAt(r, c - 1);
                    Left && Left->VisibleBorders()->Right())
                    Visible.SetLeft(false);
            if (Vertical && r > 0 && Visible.Top())
                if (const TDVTableCellData* Above = MainCellAt(r - 1, c);
                    Above && Above->VisibleBorders()->Bottom())
                    Visible.SetTop(false);
        });
    }

    // The first row width given decides between twips and percent; later rows only widen it. The
    // engine's own table width is taken as it was written.
    int32_t TableWidth(const std::vector<TRTFReadTable::TRow>& Rows, size_t First, size_t Last) const
    {
        int32_t Width = 0;
        for (size_t r = First; r < Last; ++r) {
            const TRTFReadTable::TRow& Row = Rows[r];
            if (Row.OwnSizes)
                return Row.Width;
            if (Width == 0 || (Width > 0 && Row.Width > Width) || (Width < 0 && Row.Width < Width))
                Width = Row.Width;
        }
        if (Width > 0) {
            // The row width holds the outer border on both sides; the table's width does not.
            const int32_t Borders = FRowBorders.Count > 0
                                        ? static_cast<int32_t>(2 * FRowBorders.WidthSum / FRowBorders.Count)
                                        : 0;
            return std::max(Pixels(Width - Borders, FPixelsPerTwip), 0);
        }
        if (Width < 0)
            return Width / 50;
        if (!FOptions.WidthFromBoundaries)
            return 0;
        return Pixels(FBoundaries[FBoundaries.Count() - 1] - FBoundaries[0], FPixelsPerTwip);
    }

    int32_t PixelsOfSum(int64_t Twips) const
    {
        return Pixels(static_cast<int32_t>(std::clamp<int64_t>(Twips, INT32_MIN, INT32_MAX)), FPixelsPerTwip);
    }

    void ForEachMainCell(const std::function<void(TDVTableCellData&, int32_t, int32_t)>& Action)
    {
        for (int32_t r = 0; r < FRowCount; ++r)
            for (int32_t c = 0; c < FColCount; ++c)
                if (TDVTableCellData* Cell = FGrid->GetCell(r, c))
                    Action(*Cell, r, c);
    }

    TDVTableCellData* MainCellAt(int32_t r, int32_t c) const
    {
        int32_t MainRow = 0, MainCol = 0;
        return FGrid->Rows().GetMainCell(r, c, MainRow, MainCol);
    }

    std::pair<int32_t, int32_t>& Owner(int32_t r, int32_t c)
    {
        return FOwner[static_cast<size_t>(r) * static_cast<size_t>(FColCount) + static_cast<size_t>(c)];
    }

    // The main cell covering a slot a cell of its row or a merge reached.
    TDVTableCellData& OwnerCell(int32_t r, int32_t c)
    {
        const auto [MainRow, MainCol] = Owner(r, c);
        return *FGrid->GetCell(MainRow, MainCol);
    }

    const TBoundaries& FBoundaries;
    const TRowRights& FRights;
    double FPixelsPerTwip;
    TRTFTableOptions FOptions;
    int32_t FColCount;
    int32_t FRowCount = 0;
    TDVTableItemInfo* FGrid = nullptr;
    // The main cell covering each slot, to extend vertical merges.
    std::vector<std::pair<int32_t, int32_t>> FOwner;
    TBorderSums FCellBorders, FRowBorders;
    bool FOwnSizes = false;
    int32_t FPaddingSum = 0, FPaddingCount = 0;
};

} // namespace

TRTFTableBuilder::TFinished TRTFTableBuilder::End(TCustomDVData* Outer)
{
    std::unique_ptr<TRTFReadTable> Table = std::move(FTables.back());
    FTables.pop_back();
    TFinished Finished;
    // Content of a row never ended goes out as plain items.
    for (std::unique_ptr<TRTFCellData>& Cell : Table->Pending) {
        for (int32_t i = 0; i < Cell->ItemCount(); ++i)
            Finished.LooseItems.push_back(
                {std::unique_ptr<TCustomDVItemInfo>(Cell->GetItem(i)), std::string(Cell->GetItemText(i))});
        Cell->Items->DeleteRange(0, Cell->ItemCount());
    }
    if (Table->Rows.empty())
        return Finished;

    // Boundaries of every row first; then each row's cells span the columns between theirs.
    TBoundaries Boundaries;
    TRowRights Rights;
    Rights.Starts.reserve(Table->Rows.size());
    for (const TRTFReadTable::TRow& Row : Table->Rows) {
        const TRTFReadTable::TRow::TPlacing& Placing = *Row.Placing;
        std::vector<int32_t> Given;
        for (size_t c = 0; c < Placing.DefinedCells; ++c)
            Given.push_back(BoundaryTwips(Placing.Cells[c].Props.Right));
        Rights.Starts.push_back(Rights.Rights.size());
        AddCellRights(Given, Placing.Left, Placing.Cells.size(), Boundaries, Rights.Rights);
        Boundaries.Find(Placing.Left);
        for (size_t i = Rights.Starts.back(); i < Rights.Rights.size(); ++i)
            if (Boundaries.Count() <= MaxTableColCount)
                Boundaries.Find(Rights.Rights[i]);
    }
    TTableAssembler Assembler(Boundaries, Rights, FPixelsPerTwip, FOptions);
    // Rows that would pass the slots a table may hold start a new table.
    const size_t RowsPerTable = static_cast<size_t>(std::max(MaxTableSlotCount / Assembler.ColCount(), 1));
    const uint8_t Alignment = Table->Rows.front().Placing->Alignment;
    const int32_t ParaNo = OnStyle ? OnStyle(Alignment == 1   ? dvaRight
                                             : Alignment == 2 ? dvaCenter
                                                              : dvaLeft)
                                   : 0;
    for (size_t First = 0; First < Table->Rows.size(); First += RowsPerTable) {
        std::unique_ptr<TDVTableItemInfo> Item =
            Assembler.Build(Table->Rows, First, std::min(First + RowsPerTable, Table->Rows.size()), Outer);
        Item->ParaNo = ParaNo;
        Finished.Tables.push_back(std::move(Item));
    }
    return Finished;
}

void TRTFTableBuilder::SaveAndReset()
{
    FSaved.push_back(std::move(FTables));
    FTables.clear();
}

void TRTFTableBuilder::Restore()
{
    if (FSaved.empty())
        return;
    FTables = std::move(FSaved.back());
    FSaved.pop_back();
}
