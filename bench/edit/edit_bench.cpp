// The editor on the viewer benchmark's scale of document, on the Qt text backend: 60 000 text items
// of 12 styles in 10 000 paragraphs (every other one of the first 10 000 a list item), 1 000 pictures
// and 1 000 breaks, at client width 600. Goals (release build, one core): typing one character in the
// middle, with its paragraph formatted again and the changed lines painted, under 2 ms (median);
// Enter there under 3 ms; select all and delete, and the undo of that delete, each under 300 ms.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Form.h"
#include "richtext/core/BreakItemInfo.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/CustomDocViewEdit.h"

namespace {

constexpr int32_t Paragraphs = 10000;
constexpr int32_t ItemsPerParagraph = 6;

std::string Letters(int32_t Seed)
{
    std::string Text(50, ' ');
    for (int32_t c = 0; c < 50; ++c)
        if (c % 8 != 7)
            Text[c] = static_cast<char>('a' + (c * 3 + Seed) % 26);
    return Text;
}

// An editor on an offscreen form with the document loaded and formatted.
class TBenchEditor {
public:
    TBenchEditor()
    {
        EnsureBenchApplication("edit_bench");
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 840);
        Sheet = new TDVStyle(Form.get());
        const char* Fonts[] = {"Arial", "Times New Roman", "Courier New"};
        for (int32_t i = 0; i < 6; ++i) {
            TFontInfo* Font = Sheet->TextStyles()->Add();
            Font->SetFontName(Fonts[i % 3]);
            Font->SetSize(9 + i);
        }
        Sheet->ParaStyles()->Add()->SetSpaceBefore(4);
        TDVListLevel* Level = Sheet->ListStyles()->Add()->Levels()->Add();
        Level->SetListType(dvlstDecimal);
        Level->SetFormatString("%0:s.");
        Level->SetLeftIndent(24);
        Editor = new TDocViewEdit(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetBounds(0, 0, 600 + 2 * 5, 800);
        Editor->SetStyle(Sheet);
        // Shown, so that repainting the changed lines is part of what is measured.
        Form->Show();
        Load();
    }

    void Load()
    {
        TDVEditDVData& Data = *Editor->EditData();
        Data.Clear();
        for (int32_t p = 0; p < Paragraphs; ++p) {
            const bool Listed = p % 2 == 1 && p < 2 * 5000;
            if (Listed)
                Data.AddItem("", new TDVMarkerItemInfo(&Data, 0, 0, 0, false));
            for (int32_t i = 0; i < ItemsPerParagraph; ++i) {
                const int32_t Seed = p * ItemsPerParagraph + i;
                Data.AddTextItem(Letters(Seed), Seed % 12, i == 0 && !Listed ? p % 2 : -1);
            }
            if (p % 10 == 5)
                Data.AddItem("",
                             new TDVGraphicItemInfo(&Data, std::make_unique<TBitmap>(40, 30), dvvaBaseline));
            if (p % 10 == 9)
                Data.AddItem("", new TDVBreakItemInfo(&Data));
        }
        Editor->HandleNeeded();
        Editor->Format();
    }

    // The caret inside the middle paragraph's third item.
    void CaretToMiddle()
    {
        TDVEditDVData& Data = *Editor->EditData();
        int32_t ItemNo = Data.ItemCount() / 2;
        while (Data.GetItemStyle(ItemNo) < 0)
            ++ItemNo;
        Data.SetCaretAtItem(ItemNo, 20);
    }

    void Char(char Key) { Editor->Perform(WM_CHAR, static_cast<uint8_t>(Key), 0); }
    void KeyDown(uint16_t Key) { Editor->Perform(WM_KEYDOWN, Key, 0); }

    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocViewEdit* Editor = nullptr;
};

TBenchEditor& Bench()
{
    static TBenchEditor* Made = new TBenchEditor;
    return *Made;
}

// Typing runs in bursts of 40 characters; the burst is taken back outside the timing.
void BM_TypeCharacter(benchmark::State& State)
{
    TBenchEditor& B = Bench();
    B.CaretToMiddle();
    int32_t Typed = 0;
    for (auto _ : State) {
        B.Char('x');
        B.Editor->Repaint();
        if (++Typed == 40) {
            State.PauseTiming();
            for (; Typed > 0; --Typed)
                B.KeyDown(VK_BACK);
            State.ResumeTiming();
        }
    }
    for (; Typed > 0; --Typed)
        B.KeyDown(VK_BACK);
    B.Editor->ClearUndo();
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);

void BM_Enter(benchmark::State& State)
{
    TBenchEditor& B = Bench();
    B.CaretToMiddle();
    for (auto _ : State) {
        B.KeyDown(VK_RETURN);
        B.Editor->Repaint();
        State.PauseTiming();
        B.KeyDown(VK_BACK);
        State.ResumeTiming();
    }
    B.Editor->ClearUndo();
}
BENCHMARK(BM_Enter)->Unit(benchmark::kMicrosecond);

void BM_SelectAllDelete(benchmark::State& State)
{
    TBenchEditor& B = Bench();
    for (auto _ : State) {
        B.Editor->SelectAll();
        B.Editor->DeleteSelection();
        B.Editor->Repaint();
        State.PauseTiming();
        B.Editor->Undo();
        State.ResumeTiming();
    }
    B.Editor->ClearUndo();
}
BENCHMARK(BM_SelectAllDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoDeleteAll(benchmark::State& State)
{
    TBenchEditor& B = Bench();
    for (auto _ : State) {
        State.PauseTiming();
        B.Editor->SelectAll();
        B.Editor->DeleteSelection();
        State.ResumeTiming();
        B.Editor->Undo();
        B.Editor->Repaint();
    }
    State.counters["items"] = B.Editor->GetItemCount();
    B.Editor->ClearUndo();
}
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
