#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A field as a Paradox table's header declares it.
struct TParadoxField {
    std::string Name;
    char Type = 0;
    int32_t Length = 0;
};

// What a checked Paradox table's header says.
struct TParadoxHeader {
    uint8_t FileType = 0;
    uint8_t Version = 0;
    int32_t RecordSize = 0;
    int32_t RecordCount = 0;
    int32_t CodePage = 0; // 0 when the header holds none
    std::vector<TParadoxField> Fields;
    // Where each record starts in the file, in the order of the block chain.
    std::vector<size_t> RecordOffsets;
};

// The byte length every record gives a field of this type (alpha: 0, its length is declared), or
// -1 for a type our tables do not hold.
int32_t ParadoxFieldLength(char Type);

// Checks the whole of a Paradox data table before the library reads it: header, field types with
// their lengths, names, counts and the chain of data blocks against the file's size, each block
// visited once and their records adding up to the record count. Every record then lies within the
// bytes and every field within its record. Throws EDBEngineError naming the
// file and the damage.
TParadoxHeader CheckParadoxTable(const std::string& FileName, std::string_view Bytes);
