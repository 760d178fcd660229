// The formats at scale: a 50 MB document (the style changes every few words, every tenth run is
// two-byte text, a checkpoint every 500 runs, a three-level list, 10 MB of pictures) written as DVF,
// read back from DVF, and written as RTF and HTML. Goals (release build, one core): DVF writing at
// least 400 MB/s and reading at least 150 MB/s of DVF with peak memory at most three times the file;
// RTF and HTML writing at least 200 MB/s of output. Pictures of the page are placed by the
// application's hook, so the HTML figure is the writer's, not the JPEG encoder's. Each benchmark
// runs one untimed round first; the read's first round also reports the heap the read document
// holds, per byte of the file. BM_DVFReadCold does the read as the first thing of a fresh process.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchCold.h"
#include "bench/BenchMemory.h"
#include "richtext/core/DVItemPool.h"
#include "platform/base/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVFReader.h"
#include "richtext/core/DVFWriter.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/GraphicItemInfo.h"
#include "richtext/core/HTMLWriter.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/RTFWriter.h"

// The bytes held through operator new, and the most they reached since the last reset: the peak
// of a read, which the heap's own figures cannot tell.
namespace {
std::atomic<int64_t> NewBytes{0};
std::atomic<int64_t> NewBytesPeak{0};
} // namespace

void* operator new(size_t Size)
{
    void* P = std::malloc(Size ? Size : 1);
    if (!P)
        throw std::bad_alloc();
    const int64_t Now = NewBytes += static_cast<int64_t>(malloc_usable_size(P));
    int64_t Peak = NewBytesPeak.load();
    while (Now > Peak && !NewBytesPeak.compare_exchange_weak(Peak, Now)) {
    }
    return P;
}

void operator delete(void* P) noexcept
{
    if (P)
        NewBytes -= static_cast<int64_t>(malloc_usable_size(P));
    std::free(P);
}

void operator delete(void* P, size_t) noexcept
{
    operator delete(P);
}

namespace {

constexpr int64_t TextBytes = int64_t{40} << 20;
constexpr int32_t Pictures = 40;     // 40 x 256 KB
constexpr int32_t PictureSide = 256; // 32-bit pixels

// A document that is its own root, with a sheet; pictures of HTML pages are placed by the hook.
class TBenchData : public TCustomDVData {
public:
    explicit TBenchData(TDVStyle* AStyle) : FStyle(AStyle) {}
    ~TBenchData() override { Clear(); }
    TDVStyle* GetDVStyle() override { return FStyle; }
    TDVFOptions GetDVFOptions() override { return {dvfoSavePicturesBody}; }
    TDVRTFOptions GetRTFOptions() override { return {dvrtfDuplicateUnicode, dvrtfSaveJpegAsJpeg}; }
    void DoURLNeeded(int32_t Id, std::string& URL) override
    {
        URL = "http://example.com/" + std::to_string(Id);
    }
    void DoHTMLSaveImage(TCustomDVData* DVData, int32_t ItemNo, const std::string& Path,
                         TColor BackgroundColor, std::string& Location, bool& DoDefault) override
    {
        Location = "pictures/" + std::to_string(ItemNo) + ".jpg";
    }

private:
    TDVStyle* FStyle;
};

TDVStyle& Sheet()
{
    static TDVStyle* Style = [] {
        EnsureBenchApplication("formats_bench");
        auto* Result = new TDVStyle(nullptr);
        Result->TextStyles()->Add()->SetUnicode(true); // 6
        TDVListInfo* List = Result->ListStyles()->Add();
        for (const char* Format : {"%0:s.", "%0:s.%1:s.", "%0:s.%1:s.%2:s."}) {
            TDVListLevel* Level = List->Levels()->Add();
            Level->SetListType(dvlstDecimal);
            Level->SetFormatString(Format);
        }
        return Result;
    }();
    return *Style;
}

std::string TwoByte(const std::string& Text)
{
    std::string Bytes;
    for (char Ch : Text) {
        Bytes += Ch;
        Bytes += '\0';
    }
    Bytes[2] = '\x0D'; // an "č" (U+010D) in every two-byte run
    Bytes[3] = '\x01';
    return Bytes;
}

TBenchData& Document()
{
    static TBenchData* Data = [] {
        auto* Result = new TBenchData(&Sheet());
        static const char* const Words[] = {"požární ",     "úsek ",   "hodnota ", "zatížení ", "stupeň ",
                                            "bezpečnosti ", "objekt ", "prostor ", "látky ",    "třída "};
        int64_t Written = 0;
        int32_t Run = 0;
        while (Written < TextBytes) {
            // A paragraph of eight runs of three words; every fortieth paragraph is a list item.
            const int32_t Paragraph = Run / 8;
            if (Paragraph % 40 == 0)
                Result->AddItem("", new TDVMarkerItemInfo(Result, 0, (Paragraph / 40) % 3, 0, false));
            for (int32_t r = 0; r < 8; ++r, ++Run) {
                std::string Text;
                for (int32_t w = 0; w < 3; ++w)
                    Text += Words[(Run * 3 + w) % 10];
                if (Run % 500 == 0)
                    Result->AddPendingCheckpoint("cp" + std::to_string(Run), false, {});
                const bool First = r == 0 && Paragraph % 40 != 0;
                const int32_t ParaNo = First ? Paragraph % 2 : -1;
                if (Run % 10 == 9) {
                    Result->AddTextItem(TwoByte(Text), 6, ParaNo);
                    Result->GetItem(Result->ItemCount() - 1)->ItemOptions |= dvioUnicode;
                    Written += static_cast<int64_t>(Text.size()) * 2;
                } else {
                    Result->AddTextItem(Text, Run % 5, ParaNo);
                    Written += static_cast<int64_t>(Text.size());
                }
            }
            if (Run % (8 * 4000) == 0 && Run / (8 * 4000) <= Pictures) {
                auto Bitmap = std::make_unique<TBitmap>(PictureSide, PictureSide);
                Bitmap->SetPixelFormat(pf32bit);
                Result->AddItem("", new TDVGraphicItemInfo(Result, std::move(Bitmap), dvvaBaseline));
            }
        }
        return Result;
    }();
    return *Data;
}

const std::string& DVFBytes()
{
    static const std::string Bytes = [] {
        TMemoryStream Stream;
        SaveDVFToStream(Document(), Stream);
        return Stream.Bytes();
    }();
    return Bytes;
}

// Heap bytes in use now, the items' pool included (freed memory stays with the process here, so the
// resident size would not show what a read takes).
int64_t HeapInUse()
{
    return static_cast<int64_t>(mallinfo2().uordblks) + DVItemPool::MappedBytes();
}

template <class TWrite> void MeasureWriting(benchmark::State& State, TWrite Write)
{
    {
        // One untimed round first: the figures measure the writer, not the first touch of fresh pages.
        TMemoryStream Warm;
        Write(Warm);
    }
    int64_t Bytes = 0;
    for (auto _ : State) {
        TMemoryStream Stream;
        if (!Write(Stream))
            State.SkipWithError("writing failed");
        Bytes += Stream.Size();
        benchmark::DoNotOptimize(Stream.Bytes().data());
    }
    State.SetBytesProcessed(Bytes);
    State.counters["output_MB"] = static_cast<double>(Bytes) / State.iterations() / (1 << 20);
}

void BM_DVFWrite(benchmark::State& State)
{
    MeasureWriting(State, [](TStream& Out) { return SaveDVFToStream(Document(), Out); });
}

void BM_DVFRead(benchmark::State& State)
{
    const std::string& Bytes = DVFBytes();
    // The untimed first round also measures the heap the read document holds (besides the file),
    // and the most the read held at once: the peak of what went through operator new, plus what
    // was allocated otherwise (picture pixels) and is still held at the end.
    double KeptRatio = 0;
    double PeakRatio = 0;
    {
        TBenchData First(&Sheet());
        TMemoryStream In(Bytes);
        TColor Color = clNone;
        const int64_t Before = HeapInUse();
        const int64_t NewBefore = NewBytes.load();
        NewBytesPeak = NewBefore;
        LoadDVF(First, In, Color);
        const int64_t Kept = HeapInUse() - Before;
        // The pool's chunks do not go through operator new; the read only adds to them.
        const int64_t KeptThroughNew = NewBytes.load() - NewBefore;
        const int64_t Peak = NewBytesPeak.load() - NewBefore + std::max<int64_t>(Kept - KeptThroughNew, 0);
        KeptRatio = static_cast<double>(Kept) / static_cast<double>(Bytes.size());
        PeakRatio = static_cast<double>(Peak) / static_cast<double>(Bytes.size());
    }
    for (auto _ : State) {
        State.PauseTiming();
        auto Data = std::make_unique<TBenchData>(&Sheet());
        TMemoryStream In(Bytes);
        State.ResumeTiming();
        TColor Color = clNone;
        if (!LoadDVF(*Data, In, Color))
            State.SkipWithError("reading failed");
        State.PauseTiming();
        Data.reset();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes.size()));
    State.counters["file_MB"] = static_cast<double>(Bytes.size()) / (1 << 20);
    State.counters["document_per_file"] = KeptRatio;
    State.counters["peak_per_file"] = PeakRatio;
}

// The same read as the first thing of a fresh process (its document and file made untimed first).
const bool ColdReadRegistered = BenchCold::RegisterCase("dvf-read", [] {
    auto Data = std::make_shared<TBenchData>(&Sheet());
    auto In = std::make_shared<TMemoryStream>(DVFBytes());
    return std::function<void()>([Data, In] {
        TColor Color = clNone;
        LoadDVF(*Data, *In, Color);
    });
});

void BM_DVFReadCold(benchmark::State& State)
{
    for (auto _ : State)
        BenchCold::Report(State, "dvf-read", static_cast<double>(DVFBytes().size()));
    State.counters["goal_MB_per_s"] = 150;
}

void BM_RTFWrite(benchmark::State& State)
{
    MeasureWriting(State, [](TStream& Out) { return WriteRTFBody(Document(), Out, clNone, false); });
}

void BM_HTMLWrite(benchmark::State& State)
{
    MeasureWriting(State, [](TStream& Out) { return WriteHTMLToStream(Document(), Out, TDVHTMLPage()); });
}

void BM_HTMLWriteCSS(benchmark::State& State)
{
    MeasureWriting(State, [](TStream& Out) { return WriteHTMLToStreamCSS(Document(), Out, TDVHTMLPage()); });
}

} // namespace

BENCHMARK(BM_DVFWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DVFRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DVFReadCold)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RTFWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HTMLWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HTMLWriteCSS)->Unit(benchmark::kMillisecond)->MinTime(2.0);
