// The main program of a fuzz target built without libFuzzer (the sanitizer build of the tests): it
// runs the target once over each file it is given, and over every file of each folder it is given,
// in name order. The seed corpus and the inputs that once found a fault are replayed this way as
// ordinary tests; a crash, a sanitizer report or a leak fails the test and the last "Running:" line
// names the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace {

namespace fs = std::filesystem;

// The files named, folders replaced by their files in name order; false when a name does not exist,
// so that a mistyped folder cannot pass as an empty one.
bool CollectInputs(int Argc, char** Argv, std::vector<fs::path>& Inputs)
{
    for (int i = 1; i < Argc; ++i) {
        const fs::path name = Argv[i];
        if (fs::is_directory(name)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(name))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            Inputs.insert(Inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(name)) {
            Inputs.push_back(name);
        } else {
            std::fprintf(stderr, "No such input file or folder: %s\n", Argv[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int Argc, char** Argv)
{
    std::vector<fs::path> inputs;
    if (!CollectInputs(Argc, Argv, inputs))
        return 2;
    if (LLVMFuzzerInitialize) {
        // The target sees only the program's name, as it would see no flags of its own.
        int initArgc = 1;
        char* initArgv[] = {Argv[0], nullptr};
        char** initArgvPointer = initArgv;
        LLVMFuzzerInitialize(&initArgc, &initArgvPointer);
    }
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.good() && !file.eof()) {
            std::fprintf(stderr, "Cannot read %s\n", input.c_str());
            return 2;
        }
        std::fprintf(stderr, "Running: %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A buffer of exactly the input's size, so that a read past its end is caught.
        auto data = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
    return 0;
}
