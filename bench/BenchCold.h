#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

// The cold figure of a benchmark: its step run once, first thing, in a fresh process, as a user meets
// it when a program starts and opens a file. The warm figures of the same program come from many
// rounds in one process that keeps the memory the earlier rounds freed.
//
// A benchmark program registers a cold case with a name, the untimed preparation of its input and
// the measured step; a benchmark of that program then calls ColdRun(name), which starts the program
// again with only that case, reads the seconds and the peak memory the step added, and reports
// them as counters (cold_ms, cold_MB_per_s where bytes are given, cold_peak_MB).

namespace BenchCold {

struct TFigure {
    bool Valid = false;
    double Seconds = 0;
    double PeakMB = 0;
};

inline constexpr const char* CaseVariable = "QVX_BENCH_COLD_CASE";
inline constexpr const char* Marker = "QVX-COLD-FIGURE";

inline long long StatusKilobytes(const char* Key)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    const std::string Prefix = std::string(Key) + ":";
    while (std::getline(Status, Line))
        if (Line.rfind(Prefix, 0) == 0)
            return std::stoll(Line.substr(Prefix.size()));
    return -1;
}

// Prepare makes the input and returns the step to time.
using TPrepare = std::function<std::function<void()>()>;

// In the process started for Name, registers the benchmark that runs it; elsewhere does nothing.
// Use at namespace scope: `const bool Registered = BenchCold::RegisterCase("read", ...);`
inline bool RegisterCase(const char* Name, TPrepare Prepare)
{
    const char* Wanted = std::getenv(CaseVariable);
    if (!Wanted || std::string(Wanted) != Name)
        return false;
    benchmark::RegisterBenchmark((std::string("cold/") + Name).c_str(),
                                 [Prepare](benchmark::State& State) {
                                     for (auto _ : State) {
                                         const std::function<void()> Step = Prepare();
                                         // What preparing freed goes back to the system: the step
                                         // meets fresh pages, as in a program that just started.
                                         malloc_trim(0);
                                         const long long Before = StatusKilobytes("VmRSS");
                                         const auto Start = std::chrono::steady_clock::now();
                                         Step();
                                         const double Seconds = std::chrono::duration<double>(
                                                                    std::chrono::steady_clock::now() - Start)
                                                                    .count();
                                         rusage Usage{};
                                         getrusage(RUSAGE_SELF, &Usage);
                                         std::printf("%s %.6f %.3f\n", Marker, Seconds,
                                                     static_cast<double>(Usage.ru_maxrss - Before) / 1024.0);
                                         std::fflush(stdout);
                                     }
                                 })
        ->Iterations(1);
    return true;
}

// Runs the case Name in a fresh process of this program.
inline TFigure Run(const char* Name)
{
    const std::string Command = std::string(CaseVariable) + "=" + Name +
                                " /proc/" + std::to_string(::getpid()) +
                                "/exe --benchmark_filter='^cold/" + Name + "/' 2>/dev/null";
    TFigure Figure;
    FILE* Child = ::popen(Command.c_str(), "r");
    if (!Child)
        return Figure;
    char Line[512];
    while (std::fgets(Line, sizeof Line, Child)) {
        double Seconds = 0, Peak = 0;
        if (std::sscanf(Line, "QVX-COLD-FIGURE %lf %lf", &Seconds, &Peak) == 2)
            Figure = {true, Seconds, Peak};
    }
    if (::pclose(Child) != 0)
        Figure.Valid = false;
    return Figure;
}

// Runs the case Name cold and adds its figures to State's counters; Bytes, when given, the input size.
inline void Report(benchmark::State& State, const char* Name, double Bytes = 0)
{
    const TFigure Figure = Run(Name);
    if (!Figure.Valid) {
        State.SkipWithError((std::string("the cold run of ") + Name + " failed").c_str());
        return;
    }
    State.counters["cold_ms"] = Figure.Seconds * 1000.0;
    if (Bytes > 0)
        State.counters["cold_MB_per_s"] = Bytes / (1024.0 * 1024.0) / Figure.Seconds;
    State.counters["cold_peak_MB"] = Figure.PeakMB;
}

} // namespace BenchCold
