// Feeds arbitrary bytes to the reader of the tree's "Data" stream. A damaged stream must raise
// EReadError and leave the tree as it was; a stream that reads must write back to bytes that read
// and write again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/TreeEx.h"
#include "platform/base/Exception.h"
#include "platform/base/Stream.h"

namespace {

std::string Written(TTreeExNodes& Nodes)
{
    TMemoryStream stream;
    Nodes.WriteData(stream);
    return stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TTreeEx* first = new TTreeEx(nullptr);
    static TTreeEx* second = new TTreeEx(nullptr);
    first->Items()->Clear();
    first->Items()->AddChild(nullptr, "before");
    const std::string before = Written(*first->Items());
    TMemoryStream input(std::string(reinterpret_cast<const char*>(Data), Size));
    try {
        first->Items()->ReadData(input);
    } catch (const EReadError&) {
        if (Written(*first->Items()) != before)
            std::abort();
        return 0;
    }
    const std::string once = Written(*first->Items());
    TMemoryStream again(once);
    second->Items()->ReadData(again);
    if (Written(*second->Items()) != once)
        std::abort();
    return 0;
}
