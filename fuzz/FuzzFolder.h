#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of the fuzzing process for the files a fuzzer writes, made on first use and removed when
// the process ends. Each input empties it with Reset.
class TFuzzFolder {
public:
    static const std::string& Path()
    {
        // Never destroyed, so the removal at exit still finds the name.
        static const std::string* const folder = [] {
            std::string pattern = (std::filesystem::temp_directory_path() / "qvx-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr)
                std::abort();
            auto* name = new std::string(pattern);
            std::atexit([] { std::filesystem::remove_all(Path()); });
            return name;
        }();
        return *folder;
    }

    // An empty folder again.
    static void Reset()
    {
        std::filesystem::remove_all(Path());
        std::filesystem::create_directories(Path());
    }
};
