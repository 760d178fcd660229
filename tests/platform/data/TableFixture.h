/*
 * Shared helpers for the table tests: a temporary folder per test, raw file reads and writes,
 * little-endian encoding for patching headers, a builder for hand-made dBase files, text padding,
 * and cp1250 byte strings for Czech words. Tests make a TTableFolder, join file names with its /
 * operator, snapshot files with ReadFileBytes and damage them with LittleEndianBytes and
 * WriteFileBytes.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Cp1250Literal.h"

// A fresh folder for one test's table files, removed afterwards.
class TTableFolder {
public:
    TTableFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-data-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the created folder's
        // name; on failure a test failure is recorded and the path keeps its X's.
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder";
        FPath = pattern;
    }
    ~TTableFolder()
    {
        // Errors are ignored so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    // Copying is deleted so no two objects remove the same folder.
    TTableFolder(const TTableFolder&) = delete;
    TTableFolder& operator=(const TTableFolder&) = delete;

    // Joins with '/', so folder / "t.dbf" gives the file's full path as a string.
    std::string operator/(std::string_view Name) const { return FPath + "/" + std::string(Name); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

inline std::string ReadFileBytes(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    // A missing file reads as an empty string, since the stream then yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& FileName, std::string_view Bytes)
{
    // trunc replaces the whole file, so a shorter Bytes leaves no old tail behind.
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

inline uint32_t LittleEndian(std::string_view Bytes, size_t At, size_t Count)
{
    // Byte i is shifted up by 8*i bits: "\x34\x12" read with Count 2 gives 0x1234; Count must not
    // exceed 4 and Bytes must hold At+Count bytes.
    uint32_t value = 0;
    for (size_t i = 0; i < Count; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(Bytes[At + i])) << (8 * i);
    return value;
}

inline std::string LittleEndianBytes(uint32_t Value, size_t Count)
{
    // Low byte first: LittleEndianBytes(0xF000, 2) gives 0x00 then 0xF0; bytes beyond Count are
    // dropped.
    std::string bytes;
    for (size_t i = 0; i < Count; ++i)
        bytes += static_cast<char>((Value >> (8 * i)) & 0xFF);
    return bytes;
}

// A dBase field descriptor for hand-made tables.
struct TRawField {
    std::string Name;
    char Type;
    uint8_t Length;
    uint8_t Decimals = 0;
};

// The bytes of a dBase table made by hand: header, descriptors, records (each given without its
// flag byte; a leading "*" in Deleted marks it), end-of-file byte.
inline std::string RawDbf(uint8_t Version, const std::vector<TRawField>& Fields,
                          const std::vector<std::string>& Records, const std::vector<bool>& Deleted = {})
{
    // One byte per record more than the fields, for the deleted flag.
    uint32_t recordLength = 1;
    for (const TRawField& field : Fields)
        recordLength += field.Length;
    // A 32-byte header, 32 bytes per field descriptor and one terminating byte: two fields give
    // 97.
    const uint32_t headerLength = 32 + 32 * static_cast<uint32_t>(Fields.size()) + 1;
    std::string bytes(32, '\0');
    bytes[0] = static_cast<char>(Version);
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 1;
    // Record count, header length and record length are stored little-endian at offsets 4, 8 and
    // 10.
    bytes.replace(4, 4, LittleEndianBytes(static_cast<uint32_t>(Records.size()), 4));
    bytes.replace(8, 2, LittleEndianBytes(headerLength, 2));
    bytes.replace(10, 2, LittleEndianBytes(recordLength, 2));
    bytes[29] = static_cast<char>(0xC8);
    for (const TRawField& field : Fields) {
        std::string descriptor(32, '\0');
        // The name is written from byte 0; the zero bytes after it end it.
        descriptor.replace(0, field.Name.size(), field.Name);
        descriptor[11] = field.Type;
        descriptor[16] = static_cast<char>(field.Length);
        descriptor[17] = static_cast<char>(field.Decimals);
        bytes += descriptor;
    }
    // Ends the descriptor list; this is the one byte counted in headerLength after the
    // descriptors.
    bytes += '\x0D';
    for (size_t i = 0; i < Records.size(); ++i) {
        std::string record = Records[i];
        // resize pads short records with blanks and cuts long ones to the record length.
        record.resize(recordLength - 1, ' ');
        // Records past the end of Deleted are kept.
        bytes += (i < Deleted.size() && Deleted[i]) ? '*' : ' ';
        bytes += record;
    }
    // The end-of-file byte after the last record.
    bytes += '\x1A';
    return bytes;
}

// Text padded with blanks to Width (left-aligned), or right-aligned digits.
inline std::string Padded(std::string_view Text, size_t Width)
{
    // Longer text is cut to Width.
    std::string text(Text);
    text.resize(Width, ' ');
    return text;
}

inline std::string RightAligned(std::string_view Text, size_t Width)
{
    // Text longer than Width is returned whole.
    return std::string(Width > Text.size() ? Width - Text.size() : 0, ' ') + std::string(Text);
}

// cp1250 bytes of a few Czech words (the sources are UTF-8).
inline const std::string SkolaLower = "škola"_cp1250;
// SkolaLower and SkolaUpper differ only in letter case, which the case-insensitive searches rely
// on.
inline const std::string SkolaUpper = "ŠKOLA"_cp1250;
inline const std::string Zlutoucky = "žluťoučký kůň"_cp1250;
