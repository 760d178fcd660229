#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TStream;

// The memo file of a dBase table: blocks of a fixed size (512 unless its header says otherwise),
// block 0 the header with the next free block. A dBase IV memo starts its first block with
// FF FF 08 00 and its length (header included); a dBase III memo is text ended by 0x1A 0x1A.
// New memos always go to fresh blocks at the end of the file, so a record keeps pointing at a whole
// memo until the record itself is rewritten.
class TDbtFile {
public:
    static constexpr int32_t DefaultBlockSize = 512;

    // Reads over Stream; FileName names the file in messages. DBase3 writes dBase III memos.
    TDbtFile(std::unique_ptr<TStream> Stream, std::string FileName, bool DBase3);
    ~TDbtFile();
    TDbtFile(const TDbtFile&) = delete;
    TDbtFile& operator=(const TDbtFile&) = delete;

    // The header block of a new, empty memo file for the table named BaseName (without folder and
    // extension).
    static std::string NewFileBytes(std::string_view BaseName);

    const std::string& FileName() const { return FFileName; }
    int32_t BlockSize() const { return FBlockSize; }

    // The memo that starts in Block; EDBEngineError naming the file when it is not all there, or when
    // a dBase IV memo file has no memo header in that block.
    std::string Read(uint32_t Block);
    // Writes a memo to fresh blocks, then the header's next free block; returns the memo's block.
    // EDBEngineError, before anything is written, for dBase III text holding its end mark 0x1A.
    uint32_t Write(std::string_view Data);
    void Flush();

private:
    [[noreturn]] void Damaged(const std::string& Reason) const;

    std::unique_ptr<TStream> FStream;
    std::string FFileName;
    bool FDBase3 = false;
    int32_t FBlockSize = DefaultBlockSize;
};
