// A tree of 10 000 nodes (100 establishments of 99 sections each) in a tree control with its
// window: built from records, written to its "Data" stream, and read back. The goal is under
// 100 ms for each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "controls/TreeEx.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace {

constexpr int Establishments = 100;
constexpr int SectionsEach = 99;

// Position is the record's own index in the list and is stored as the node's data. Parent is the
// index of its establishment record.
struct TRecord {
    std::string Name;
    int32_t Position;
    int32_t Parent; // -1 for an establishment
};

const std::vector<TRecord>& Records()
{
    // Built once, on the first call. Each establishment comes before its 99 sections, so a
    // parent's node exists before any child looks it up in Build.
    static const std::vector<TRecord> records = [] {
        std::vector<TRecord> list;
        for (int e = 0; e < Establishments; ++e) {
            // The establishment's index is the list size before it is pushed: establishment 2 (e =
            // 1) gets 100.
            const auto parent = static_cast<int32_t>(list.size());
            list.push_back({"Provozovna " + std::to_string(e + 1), parent, -1});
            for (int s = 0; s < SectionsEach; ++s)
                list.push_back({"Požární úsek "_cp1250 + std::to_string(s + 1),
                                static_cast<int32_t>(list.size()), parent});
        }
        return list;
    }();
    return records;
}

// The tree sits on a form, with its window, as in the program.
struct TBench {
    TBench()
    {
        EnsureBenchApplication("tree_bench");
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 600);
        Tree = new TTreeEx(Form.get());
        Tree->SetParent(Form.get());
        Tree->SetBounds(0, 0, 300, 580);
        // The window is made here, so each benchmark includes the control's work with a real
        // window.
        Tree->HandleNeeded();
    }
    void Build()
    {
        // Clear inside BeginUpdate and EndUpdate lets each round replace the whole tree without a
        // redraw per node.
        TTreeExNodes& items = *Tree->Items();
        items.BeginUpdate();
        items.Clear();
        std::vector<TTreeExNode*> nodes;
        nodes.reserve(Records().size());
        for (const TRecord& record : Records()) {
            // nodes gets one entry per record in list order, so a record's Parent index is also
            // the index of its node here.
            TTreeExNode* parent = record.Parent < 0 ? nullptr : nodes[static_cast<size_t>(record.Parent)];
            TTreeExNode* node = items.AddChildObject(parent, record.Name, record.Position);
            // Establishments get image 0 and tag 1, sections image 1 and tag 2. The selected image
            // stays the same as the normal one.
            node->SetImageIndex(record.Parent < 0 ? 0 : 1);
            node->SetSelectedIndex(node->ImageIndex());
            node->SetTag(record.Parent < 0 ? 1 : 2);
            nodes.push_back(node);
        }
        items.EndUpdate();
    }
    std::unique_ptr<TForm> Form;
    TTreeEx* Tree = nullptr;
};

TBench& Bench()
{
    // One form and tree are shared by all three benchmarks, whatever order they run in.
    static TBench bench;
    return bench;
}

void BM_BuildTree(benchmark::State& State)
{
    TBench& bench = Bench();
    for (auto _ : State)
        bench.Build();
    // Each round handles all 10 000 records, so the items processed are iterations times 10 000.
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Records().size()));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_WriteData(benchmark::State& State)
{
    TBench& bench = Bench();
    // Built before timing so the stream always holds the full tree, even if this benchmark runs
    // first.
    bench.Build();
    for (auto _ : State) {
        TMemoryStream stream;
        bench.Tree->Items()->WriteData(stream);
        benchmark::DoNotOptimize(stream.Size());
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Records().size()));
}
BENCHMARK(BM_WriteData)->Unit(benchmark::kMillisecond);

void BM_ReadData(benchmark::State& State)
{
    TBench& bench = Bench();
    bench.Build();
    TMemoryStream stream;
    bench.Tree->Items()->WriteData(stream);
    for (auto _ : State) {
        // ReadData moves the stream position, so each round starts reading from the beginning
        // again.
        stream.SetPosition(0);
        bench.Tree->Items()->ReadData(stream);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Records().size()));
}
BENCHMARK(BM_ReadData)->Unit(benchmark::kMillisecond);

} // namespace
