#include "richtext/rtf/bridge/RTFTableBuilder.h"

#include <algorithm>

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

// Moves the items of Source to the end of Target, keeping their paragraphs.
void MoveItems(TCustomDVData& Source, TCustomDVData& Target)
{
    for (int32_t i = 0; i < Source.ItemCount(); ++i) {
        TCustomDVItemInfo* Item = Source.GetItem(i);
        if (Item->ContinuesPara())
            Item->ParaNo = -1;
        Target.AddItem(Source.GetItemText(i), Item);
    }
    Source.Items->DeleteRange(0, Source.ItemCount());
}

} // namespace

struct TRTFTableBuilder::TTableInfo {
    struct TCell {
        std::unique_ptr<TRTFCellData> Content;
        TDVRTFCellProperties Props;
    };
    struct TRow {
        std::vector<TCell> Cells;
        int32_t Left = 0;
        int32_t Height = 0;
        bool Heading = false;
        uint8_t Alignment = 0;
        int32_t Padding = -1;
        int32_t SpacingSum = 0;
        bool HasSpacing = false;
        int32_t Width = 0;
        bool OwnSizes = false;
        TDVRTFParaBorder Border;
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
    auto Table = std::make_unique<TTableInfo>();
    Table->Pending.push_back(std::make_unique<TRTFCellData>(&FSheet));
    FTables.push_back(std::move(Table));
}

TCustomDVData* TRTFTableBuilder::CellData() const
{
    return FTables.back()->Pending.back().get();
}

void TRTFTableBuilder::EndCell()
{
    TTableInfo& Table = *FTables.back();
    // A cell with nothing read still holds an empty paragraph.
    if (Table.Pending.back()->ItemCount() == 0)
        Table.Pending.back()->AddTextItem("", 0, OnStyle ? OnStyle(dvaLeft) : 0);
    Table.Pending.push_back(std::make_unique<TRTFCellData>(&FSheet));
}

void TRTFTableBuilder::EndRow(const TDVRTFRowProperties* Row)
{
    TTableInfo& Table = *FTables.back();
    // The cell opened after the last "\cell" belongs to the next row.
    std::unique_ptr<TRTFCellData> Next = std::move(Table.Pending.back());
    Table.Pending.pop_back();
    TTableInfo::TRow Collected;
    for (size_t i = 0; i < Table.Pending.size(); ++i) {
        TTableInfo::TCell Cell;
        Cell.Content = std::move(Table.Pending[i]);
        if (Row && static_cast<int32_t>(i) < Row->CellCount())
            Cell.Props = Row->Cells(static_cast<int32_t>(i));
        Collected.Cells.push_back(std::move(Cell));
    }
    if (Row) {
        Collected.Left = Row->Left;
        Collected.Height = Row->Height;
        Collected.Heading = Row->Heading != 0;
        Collected.Alignment = Row->Alignment;
        Collected.Padding = Row->GetPadding(rtfbsLeft);
        for (int32_t Side = 0; Side < 4; ++Side)
            if (Row->GetSpacing(Side) != 0) {
                Collected.HasSpacing = true;
                Collected.SpacingSum += Row->GetSpacing(Side);
            }
        Collected.Width = Row->PreferredWidth;
        Collected.OwnSizes = Row->OwnSizes != 0;
        Collected.Border = Row->Border;
    }
    Table.Pending.clear();
    Table.Pending.push_back(std::move(Next));
    if (!Collected.Cells.empty())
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
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    int32_t operator[](int32_t Index) const { return FList[static_cast<size_t>(Index)]; }

private:
    std::vector<int32_t> FList;
};

// The right boundaries a row's cells take: their "\cellx", a boundary right of the previous one when
// a cell's is not, 1440 twips apart beyond the list.
std::vector<int32_t> CellRights(const std::vector<int32_t>& Given, int32_t Left, size_t CellCount)
{
    std::vector<int32_t> Rights;
    int32_t Previous = Left;
    for (size_t i = 0; i < CellCount; ++i) {
        int32_t Right = i < Given.size() ? Given[i] : Previous + DefaultCellWidth;
        if (Right <= Previous + 1)
            Right = Previous + DefaultCellWidth;
        Rights.push_back(Right);
        Previous = Right;
    }
    return Rights;
}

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
        return Count > 0 ? Pixels(static_cast<int32_t>(WidthSum / Count), PixelsPerTwip) : 0;
    }
};

} // namespace

TRTFTableBuilder::TFinished TRTFTableBuilder::End(TCustomDVData* Outer)
{
    std::unique_ptr<TTableInfo> Table = std::move(FTables.back());
    FTables.pop_back();
    TFinished Finished;
    // Content of a row never ended goes out as plain items.
    const auto Loose = [&](TCustomDVData& Cell) {
        for (int32_t i = 0; i < Cell.ItemCount(); ++i)
            Finished.LooseItems.push_back(
                {std::unique_ptr<TCustomDVItemInfo>(Cell.GetItem(i)), Cell.GetItemText(i)});
        Cell.Items->DeleteRange(0, Cell.ItemCount());
    };
    for (std::unique_ptr<TRTFCellData>& Cell : Table->Pending)
        Loose(*Cell);
    if (Table->Rows.empty())
        return Finished;

    // Boundaries of every row first; then each row's cells span the columns between theirs.
    TBoundaries Boundaries;
    std::vector<std::vector<int32_t>> Rights;
    for (const TTableInfo::TRow& Row : Table->Rows) {
        std::vector<int32_t> Given;
        for (const TTableInfo::TCell& Cell : Row.Cells)
            Given.push_back(Cell.Props.Right);
        Rights.push_back(CellRights(Given, Row.Left, Row.Cells.size()));
        Boundaries.Find(Row.Left);
        for (int32_t Right : Rights.back())
            if (Boundaries.Count() <= MaxTableColCount)
                Boundaries.Find(Right);
    }
    const int32_t ColCount = std::clamp(Boundaries.Count() - 1, 1, MaxTableColCount);
    const int32_t RowCount =
        std::min(static_cast<int32_t>(Table->Rows.size()), std::max(MaxTableSlotCount / ColCount, 1));
    auto Item = std::make_unique<TDVTableItemInfo>(RowCount, ColCount, Outer);
    TDVTableItemInfo& Grid = *Item;
    Grid.Color = clNone;
    Grid.BorderStyle = dvtbRaisedColor;
    Grid.CellBorderStyle = dvtbLoweredColor;
    Grid.BorderColor = Grid.BorderLightColor = Grid.CellBorderColor = Grid.CellBorderLightColor =
        clWindowText;

    // The main cell covering each slot, to extend vertical merges.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> Owner(
        static_cast<size_t>(RowCount),
        std::vector<std::pair<int32_t, int32_t>>(static_cast<size_t>(ColCount), {-1, -1}));
    TBorderSums CellBorders, RowBorders;
    bool OwnSizes = false;
    int32_t Padding = 0, PaddingCount = 0, SpacingSum = 0;
    bool Spacing = false;
    for (int32_t r = 0; r < RowCount; ++r) {
        TTableInfo::TRow& Row = Table->Rows[static_cast<size_t>(r)];
        int32_t Col = std::min(Boundaries.Index(Row.Left), ColCount - 1);
        size_t NextCell = 0;
        for (size_t c = 0; c < Row.Cells.size() && Col < ColCount; c = ++NextCell) {
            TTableInfo::TCell& Cell = Row.Cells[c];
            // A horizontally merged cell widens the cell before it.
            size_t Last = c;
            while (Last + 1 < Row.Cells.size() && Row.Cells[Last + 1].Props.HMerge == rtfcmMerged)
                ++Last;
            const int32_t EndCol =
                std::clamp(Boundaries.Index(Rights[static_cast<size_t>(r)][Last]), Col + 1, ColCount);
            const int32_t Span = EndCol - Col;
            TDVTableCellData* Target = nullptr;
            const bool MergedDown = Cell.Props.VMerge == rtfcmMerged && r > 0 &&
                                    Owner[static_cast<size_t>(r - 1)][static_cast<size_t>(Col)].first >= 0;
            if (MergedDown) {
                const auto [TopRow, TopCol] = Owner[static_cast<size_t>(r - 1)][static_cast<size_t>(Col)];
                TDVTableCellData* Top = Grid.GetCell(TopRow, TopCol);
                Grid.MergeCells(TopRow, TopCol, std::max(Top->ColSpan, EndCol - TopCol), r - TopRow + 1,
                                true);
                for (int32_t k = Col; k < EndCol; ++k)
                    Owner[static_cast<size_t>(r)][static_cast<size_t>(k)] = {TopRow, TopCol};
                Target = Grid.GetCell(TopRow, TopCol);
                // The merged-away cell's text goes into the cell above, empty paragraphs aside.
                if (!(Cell.Content->ItemCount() == 1 && Cell.Content->GetItemText(0).empty()))
                    MoveItems(*Cell.Content, *Target);
            } else {
                if (Span > 1)
                    Grid.MergeCells(r, Col, Span, 1, true);
                for (int32_t k = Col; k < EndCol; ++k)
                    Owner[static_cast<size_t>(r)][static_cast<size_t>(k)] = {r, Col};
                Target = Grid.GetCell(r, Col);
                Target->Clear();
                MoveItems(*Cell.Content, *Target);
                Target->Color = Cell.Props.Color;
                Target->VAlign = Cell.Props.VAlign == 1   ? dvcBottom
                                 : Cell.Props.VAlign == 2 ? dvcMiddle
                                                          : dvcTop;
                Target->BestWidth = Cell.Props.PreferredWidth < 0
                                        ? Cell.Props.PreferredWidth / 50
                                        : Pixels(Rights[static_cast<size_t>(r)][Last] -
                                                     (Col == 0 ? Row.Left : Boundaries[Col]),
                                                 FPixelsPerTwip);
                if (Row.Height != 0)
                    Target->BestHeight = Pixels(std::abs(Row.Height), FPixelsPerTwip);
                TDVBooleanRect& Visible = *Target->VisibleBorders();
                const auto Shown = [&](int32_t Side) {
                    const TDVRTFBorderSide* Line = Cell.Props.Border.Sides(Side);
                    return Line && Line->Style != 0;
                };
                Visible.SetLeft(Shown(rtfbsLeft));
                Visible.SetTop(Shown(rtfbsTop));
                Visible.SetRight(Shown(rtfbsRight));
                Visible.SetBottom(Shown(rtfbsBottom));
                CellBorders.Add(Cell.Props.Border, Target);
            }
            Col = EndCol;
            NextCell = Last;
        }
        // Cells beyond the last column a table may have join its cell, keeping their content.
        const auto [LastRow, LastCol] = Owner[static_cast<size_t>(r)][static_cast<size_t>(ColCount - 1)];
        if (LastRow >= 0)
            for (size_t Extra = NextCell; Extra < Row.Cells.size(); ++Extra)
                MoveItems(*Row.Cells[Extra].Content, *Grid.GetCell(LastRow, LastCol));
        // Slots right of the row's last cell are empty cells without borders.
        for (int32_t k = 0; k < ColCount; ++k)
            if (Owner[static_cast<size_t>(r)][static_cast<size_t>(k)].first < 0) {
                TDVTableCellData* Empty = Grid.GetCell(r, k);
                if (Empty)
                    Empty->VisibleBorders()->SetAll(false);
            }
        if (Row.Heading)
            Grid.HeadingRowCount = r + 1;
        RowBorders.Add(Row.Border);
        OwnSizes |= Row.OwnSizes;
        if (Row.Padding >= 0) {
            Padding += Row.Padding;
            ++PaddingCount;
        }
        Spacing |= Row.HasSpacing;
        SpacingSum += Row.SpacingSum;
    }
    if (PaddingCount > 0)
        Grid.CellPadding = Pixels(Padding / PaddingCount, FPixelsPerTwip);
    if (!Spacing) {
        const int32_t Collapsed = FOptions.CollapseSpacing ? -1 : 0;
        Grid.CellHSpacing = Grid.CellVSpacing = Grid.BorderHSpacing = Grid.BorderVSpacing = Collapsed;
    } else {
        Grid.CellHSpacing = Grid.BorderHSpacing = Pixels(SpacingSum / std::max(RowCount, 1), FPixelsPerTwip);
    }
    const int32_t Width = Table->Rows.front().Width;
    Grid.BestWidth = Width > 0   ? Pixels(Width, FPixelsPerTwip)
                     : Width < 0 ? Width / 50
                     : FOptions.WidthFromBoundaries
                         ? Pixels(Boundaries[Boundaries.Count() - 1] - Boundaries[0], FPixelsPerTwip)
                         : 0;
    // Cell borders of one colour are drawn in it; so is the table's border when its two colours agree.
    if (CellBorders.OneColor && CellBorders.Count > 0) {
        Grid.CellBorderStyle = dvtbColor;
        Grid.CellBorderColor = Grid.CellBorderLightColor = CellBorders.Color;
    }
    if (RowBorders.Count > 0) {
        Grid.BorderColor = RowBorders.DarkColor;
        Grid.BorderLightColor = RowBorders.LightColor;
        if (RowBorders.DarkColor == RowBorders.LightColor)
            Grid.BorderStyle = dvtbColor;
    }
    Grid.CellBorderWidth = CellBorders.AverageWidth(FPixelsPerTwip);
    Grid.BorderWidth = RowBorders.AverageWidth(FPixelsPerTwip);
    if (!Spacing && Grid.BorderWidth == Grid.CellBorderWidth)
        Grid.BorderWidth = Grid.BorderHSpacing = Grid.BorderVSpacing = 0;
    // RTF widths include the padding on both sides; the engine's do not.
    if (!OwnSizes)
        for (int32_t r = 0; r < RowCount; ++r)
            for (int32_t c = 0; c < ColCount; ++c)
                if (TDVTableCellData* Cell = Grid.GetCell(r, c);
                    Cell && Cell->BestWidth > 2 * Grid.CellPadding)
                    Cell->BestWidth -= 2 * Grid.CellPadding;
    if (FOptions.HideGridLines)
        Grid.Options = Grid.Options + dvtoHideGridLines;
    const uint8_t Alignment = Table->Rows.front().Alignment;
    Item->ParaNo = OnStyle ? OnStyle(Alignment == 1 ? dvaRight : Alignment == 2 ? dvaCenter : dvaLeft) : 0;
    // Rows beyond what a table may hold go out as plain items.
    for (size_t r = static_cast<size_t>(RowCount); r < Table->Rows.size(); ++r)
        for (TTableInfo::TCell& Cell : Table->Rows[r].Cells)
            Loose(*Cell.Content);
    Finished.Table = std::move(Item);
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
