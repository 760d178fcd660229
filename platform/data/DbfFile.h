#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/TableFile.h"

class TStream;
class TDbtFile;

// A field of a new dBase table: name (up to 10 characters), type letter (C, N, F, I, L, M, B),
// length and decimals.
struct TDbfFieldDef {
    std::string Name;
    char Type = 'C';
    int32_t Length = 0;
    int32_t Decimals = 0;
};

// A dBase table file in the dBase IV layout: a 32-byte header (version, date of the last change,
// record count, header and record length, language driver), 32-byte field descriptors ended by
// 0x0D, the records (a flag byte, "*" for deleted, then the fields), and the end-of-file byte 0x1A.
// Memo fields hold block numbers in the memo file beside it (TDbtFile).
//
// Every header value is checked against the file's size when the table is opened; a file that does
// not add up raises EDBEngineError naming it and nothing is read beyond its end. Only a file that
// ends inside its last record opens, read-only, without that record (see DamageNote). Each change is
// written straight to the file (the record before the header's record count), so nothing waits in
// the program when a write returns.
class TDbfFile : public TTableFile {
public:
    static constexpr uint8_t LanguageDriverCp1250 = 0xC8;
    static constexpr int32_t MaxFieldNameLength = 10;
    static constexpr int32_t MaxCharLength = 254;

    // Reads the header and field descriptors from Stream; FileName names the file in messages.
    TDbfFile(std::unique_ptr<TStream> Stream, std::string FileName, bool ReadOnly);
    ~TDbfFile() override;

    // Opens a table file and, when it has memo fields, its memo file (see MemoFileName). A table
    // that cannot be opened for writing is opened read-only.
    static std::unique_ptr<TDbfFile> Open(const std::string& FileName, bool ReadOnly);
    // Writes a new, empty table (and its memo file when a field needs one), replacing the old; the
    // field definitions are checked (CheckFieldDefs) before any file is touched.
    static void Create(const std::string& FileName, const std::vector<TDbfFieldDef>& Fields);
    // The bytes of a new, empty table; the field definitions are checked first.
    static std::string NewFileBytes(const std::vector<TDbfFieldDef>& Fields);
    // A letter, then letters, digits or "_", at most MaxFieldNameLength characters.
    static bool IsValidFieldName(std::string_view Name);
    // EDBEngineError naming the first field a table cannot hold as defined: a bad or repeated name,
    // an unknown type, or a length or decimals its type does not allow; also for no fields at all
    // or more than a header or record can describe.
    static void CheckFieldDefs(const std::vector<TDbfFieldDef>& Fields);
    // Writes a copy of the table SourceTable with its memo file SourceMemo to TargetTable and
    // TargetMemo (created or replaced, then flushed to disk) whose memo file holds only the memos of
    // the live records, each once: memos that edits left behind and those of deleted records are
    // not copied, and deleted records keep their place without memo references. The sources do not
    // change. EDBEngineError when a source cannot be read whole (a table cut inside its last record
    // included) or a target cannot be written (the stream's own error when a file cannot be opened
    // or made); the targets are then in no usable state.
    static void WriteCompactCopy(const std::string& SourceTable, const std::string& SourceMemo,
                                 const std::string& TargetTable, const std::string& TargetMemo);
    // The first of a table and its memo file that cannot be read whole: the table when its header,
    // a record or its length does not add up (a file cut inside its last record included), the memo
    // file when a live record's memo cannot be read from it. Empty when both read; nothing changes.
    static std::string FindUnreadableFile(const std::string& TableFile, const std::string& MemoFile);
    // The memo file's name: the table's with the extension ".DBT", exactly.
    static std::string MemoFileName(const std::string& TableFileName);
    // That name, or an existing file in the same folder whose name differs from it only in letter
    // case; empty when there is neither.
    static std::string FindMemoFile(const std::string& TableFileName);

    bool NeedsMemo() const { return FNeedsMemo; }
    void AttachMemo(std::unique_ptr<TStream> Stream, std::string FileName);

    uint8_t Version() const { return FVersion; }
    uint8_t LanguageDriver() const { return FLanguageDriver; }
    // Records as stored, the deleted ones included.
    int32_t PhysicalCount() const { return FPhysicalCount; }
    // Copies record Index (0 to PhysicalCount - 1) as stored; returns whether it is marked deleted.
    // EDBEngineError for an index outside the file.
    bool ReadPhysical(int32_t Index, std::string& Record);

    int32_t RecordCount() const override { return static_cast<int32_t>(FLive.size()); }
    void ReadRecord(int32_t Index, std::string& Record) override;
    void BlankRecord(std::string& Record) const override;
    void WriteRecord(int32_t Index, const std::string& Record) override;
    int32_t AppendRecord(const std::string& Record) override;
    void DeleteRecord(int32_t Index) override;
    std::string ReadBlob(const std::string& Record, int32_t FieldIndex) override;
    void WriteBlob(std::string& Record, int32_t FieldIndex, std::string_view Value) override;
    void Flush() override;

private:
    [[noreturn]] void Damaged(const std::string& Reason) const;
    void ReadHeader();
    void IndexLiveRecords();
    const char* CachedRecord(int32_t Physical);
    void WriteAt(int64_t Offset, const char* Bytes, size_t Count);
    void WriteRecordCount();
    int64_t RecordOffset(int32_t Physical) const
    {
        return FHeaderLength + static_cast<int64_t>(Physical) * FRecordSize;
    }

    std::unique_ptr<TStream> FStream;
    std::unique_ptr<TDbtFile> FMemo;
    bool FNeedsMemo = false;
    uint8_t FVersion = 0;
    uint8_t FLanguageDriver = 0;
    int32_t FHeaderLength = 0;
    int32_t FPhysicalCount = 0;
    std::vector<int32_t> FLive; // physical numbers of the records not deleted, in file order

    // A window of consecutive records read in one go, for scans.
    std::string FCache;
    int32_t FCacheFirst = 0;
    int32_t FCacheCount = 0;
};
