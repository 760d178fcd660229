// Formatting, painting and hit-testing at scale, on the Qt text backend: the contents of a 1 000-page
// document (3 M characters in 60 000 text items of 12 styles, 1 000 pictures, 1 000 breaks, 5 000
// list paragraphs; some 820 000 pixels high) at client width 600. Goals (release build, one core): formatting
// the whole document under 150 ms; laying out one changed paragraph in the middle again under 2 ms; painting
// a full 1000 x 800 view under 10 ms; a hit-test under 2 us.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/MarkerItemInfo.h"

namespace {

constexpr int32_t TextItems = 60000;
constexpr int32_t Pictures = 1000;
constexpr int32_t Breaks = 1000;
constexpr int32_t ListParagraphs = 5000;
constexpr int32_t ClientWidth = 600;
constexpr int32_t ClientHeight = 800;

// A viewer-like document: client size, margins 5, the viewer's flags.
class TBenchData : public TCustomDVFormattedData {
public:
    explicit TBenchData(TDVStyle* AStyle) : FStyle(AStyle) {}
    ~TBenchData() override { Clear(); }

    // Vertical scroll offset returned by GetVOffs; BM_PaintView sets it to mid-document and puts
    // it back to 0.
    int32_t VOffs = 0;

    TDVStyle* GetDVStyle() override { return FStyle; }
    TDVOptions GetOptions() override { return {dvoAllowSelection}; }
    TDVDataFlags GetFlags() override { return 0x10B; }
    int32_t GetWidth() override { return ClientWidth; }
    int32_t GetHeight() override { return ClientHeight; }
    int32_t GetLeftMargin() override { return 5; }
    int32_t GetRightMargin() override { return 5; }
    int32_t GetTopMargin() override { return 5; }
    int32_t GetBottomMargin() override { return 5; }
    int32_t GetVOffs() override { return VOffs; }

private:
    TDVStyle* FStyle;
};

TDVStyle& Sheet()
{
    static TDVStyle* Style = [] {
        EnsureBenchApplication("view_bench");
        auto* Result = new TDVStyle(nullptr);
        // Twelve styles: the six defaults and six more in other fonts and sizes.
        const char* Fonts[] = {"Arial", "Times New Roman", "Courier New"};
        // Six more fonts cycle Arial, Times New Roman and Courier New at sizes 9 to 14.
        for (int32_t i = 0; i < 6; ++i) {
            TFontInfo* Font = Result->TextStyles()->Add();
            Font->SetFontName(Fonts[i % 3]);
            Font->SetSize(9 + i);
        }
        TParaInfo* Para = Result->ParaStyles()->Add();
        Para->SetSpaceBefore(4);
        Para->SetFirstIndent(12);
        TDVListLevel* Level = Result->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Level->SetLeftIndent(24);
        return Result;
    }();
    return *Style;
}

std::string Words(int32_t Seed)
{
    // Fifty characters, with a space wherever c % 7 == 6 (seven of them); for Seed 0 it starts
    // "afkpuz ".
    std::string Text;
    for (int32_t c = 0; c < 50; ++c)
        Text += c % 7 == 6 ? ' ' : static_cast<char>('a' + (c * 5 + Seed) % 26);
    return Text;
}

// Paragraphs of six items; every twelfth paragraph is a list item, and pictures and breaks are
// spread over the document.
std::unique_ptr<TBenchData> MakeDocument()
{
    auto Data = std::make_unique<TBenchData>(&Sheet());
    int32_t Lists = 0, PicturesAdded = 0, BreaksAdded = 0;
    for (int32_t i = 0; i < TextItems; ++i) {
        const bool ParagraphStart = i % 6 == 0;
        // Odd paragraphs become list items until 5 000 are made; 60 000 items make 10 000
        // paragraphs, so all 5 000 odd ones qualify. The text after the marker continues its line,
        // and continue skips the picture and break checks for that item.
        if (ParagraphStart && Lists < ListParagraphs && (i / 6) % 2 == 1) {
            Data->AddItem("", new TDVMarkerItemInfo(Data.get(), 0, 0, 0, false));
            ++Lists;
            Data->AddTextItem(Words(i), i % 12, -1);
            continue;
        }
        // A paragraph start takes paragraph style (i / 6) % 3; other items pass -1 and continue
        // the line.
        Data->AddTextItem(Words(i), i % 12, ParagraphStart ? (i / 6) % 3 : -1);
        if (i % 60 == 30 && PicturesAdded < Pictures) {
            Data->AddItem(
                "", new TDVGraphicItemInfo(Data.get(), std::make_unique<TBitmap>(40, 30), dvvaBaseline));
            ++PicturesAdded;
        }
        // Items 59, 119, … end a break every 60 items, 1 000 in all.
        if (i % 60 == 59 && BreaksAdded < Breaks) {
            Data->AddItem("", new TDVBreakItemInfo(Data.get()));
            ++BreaksAdded;
        }
    }
    return Data;
}

TBenchData& Formatted()
{
    // Made and formatted once, then shared by the later benchmarks, which must leave it as they
    // found it.
    static std::unique_ptr<TBenchData> Data = [] {
        std::unique_ptr<TBenchData> Result = MakeDocument();
        Result->FormatDocument(false, true, true, false, nullptr);
        return Result;
    }();
    return *Data;
}

void BM_FormatDocument(benchmark::State& State)
{
    std::unique_ptr<TBenchData> Data = MakeDocument();
    int64_t Characters = 0;
    // Only items with a style of 0 or more are counted as characters.
    for (int32_t i = 0; i < Data->ItemCount(); ++i)
        if (Data->GetItemStyle(i) >= 0)
            Characters += Data->GetItemLength(i);
    for (auto _ : State) {
        Data->FormatDocument(false, true, true, false, nullptr);
        benchmark::DoNotOptimize(Data->DocumentHeight);
    }
    State.counters["pieces"] = Data->DrawItems.Count();
    // Heights per thousand pixels; 820 000 pixels gives 820.
    State.counters["pages"] = Data->DocumentHeight / 1000.0;
    State.SetItemsProcessed(State.iterations() * Characters);
}
BENCHMARK(BM_FormatDocument)->Unit(benchmark::kMillisecond);

void BM_ReformatParagraph(benchmark::State& State)
{
    TBenchData& Data = Formatted();
    // The start of the paragraph holding the middle item, so the relayout is in the document's
    // middle.
    const int32_t ItemNo = Data.GetParaStartItem(Data.ItemCount() / 2);
    const std::string Original = std::string(Data.GetItemText(ItemNo));
    bool Longer = false;
    for (auto _ : State) {
        // Alternating between the longer and the original text changes the layout on every
        // iteration without the text growing round after round.
        Longer = !Longer;
        Data.Items->SetItemText(ItemNo, Longer ? Original + " and some more words" : Original);
        const int32_t First = Data.GetItemFirstDrawItem(ItemNo);
        Data.FormatDrawLines(First, First, true, 0);
        benchmark::DoNotOptimize(Data.DocumentHeight);
    }
    // Restores the text and its layout so the shared document is unchanged for the benchmarks
    // after this one.
    Data.Items->SetItemText(ItemNo, Original);
    Data.FormatDrawLines(Data.GetItemFirstDrawItem(ItemNo), Data.GetItemFirstDrawItem(ItemNo), true, 0);
}
BENCHMARK(BM_ReformatParagraph)->Unit(benchmark::kMicrosecond);

void BM_PaintView(benchmark::State& State)
{
    TBenchData& Data = Formatted();
    Data.VOffs = Data.DocumentHeight / 2;
    TBitmap Bitmap(1000, ClientHeight);
    for (auto _ : State) {
        Data.DrawContents(Bitmap.Canvas(), Rect(0, 0, 1000, ClientHeight));
        Bitmap.Canvas().Release();
    }
    // What the view shows, so that a figure for an empty view cannot pass for one.
    int64_t Inked = 0;
    // Every other pixel over the 600-pixel client width and 800 rows: 300 × 400 = 120 000 samples
    // counted if black.
    for (int32_t Y = 0; Y < ClientHeight; Y += 2)
        for (int32_t X = 0; X < 600; X += 2)
            Inked += Bitmap.Canvas().Pixel(X, Y) == clBlack ? 1 : 0;
    State.counters["inked"] = static_cast<double>(Inked);
    Data.VOffs = 0;
}
BENCHMARK(BM_PaintView)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& State)
{
    TBenchData& Data = Formatted();
    std::vector<std::pair<int32_t, int32_t>> Points;
    // X spans 7 to 586 inside the client width; Y is taken modulo DocumentHeight so it stays in
    // [0, height). For i = 1: X = 44, Y = 1 037 389 mod height.
    for (int32_t i = 0; i < 1024; ++i)
        Points.emplace_back(7 + (i * 37) % 580,
                            static_cast<int32_t>((int64_t{i} * 7919 * 131) % Data.DocumentHeight));
    size_t Next = 0;
    for (auto _ : State) {
        // Cycles through the 1 024 points so successive hits land far apart.
        const auto [X, Y] = Points[Next++ % Points.size()];
        int32_t DrawItemNo = -1, Offset = -1;
        Data.FindDrawItemAtPoint(X, Y, false, DrawItemNo, Offset);
        benchmark::DoNotOptimize(Offset);
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

} // namespace
