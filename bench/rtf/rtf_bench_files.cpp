// rtf_bench_files DIR: writes the benchmark's 20 MB document as DIR/document.rtf and each hostile shape
// at 1 MB and 4 MB as DIR/<shape>-1MB.rtf and DIR/<shape>-4MB.rtf, for timing tools such as rtfdump.

#include "bench/rtf/RTFBenchDocument.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteFile(const std::string& Name, const std::string& Bytes)
{
    std::ofstream file(Name, std::ios::binary);
    file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: rtf_bench_files DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    bool written = WriteFile(dir + "/document.rtf", RTFBench::MakeDocument().Rtf);
    for (const RTFBench::THostileShape& shape : RTFBench::HostileShapes()) {
        written = written && WriteFile(dir + "/" + shape.Name + "-1MB.rtf", shape.Make(1 << 20));
        written = written && WriteFile(dir + "/" + shape.Name + "-4MB.rtf", shape.Make(4 << 20));
    }
    if (!written) {
        std::fprintf(stderr, "rtf_bench_files: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
