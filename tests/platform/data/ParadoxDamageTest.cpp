#include <gtest/gtest.h>

#include "platform/data/DatabaseError.h"
#include "platform/data/ParadoxFile.h"
#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"

// Damaged Paradox tables: each is refused with an error naming the file before anything reads its
// records, and the file is left as it was.

namespace {

struct TFieldSpec {
    const char* Name;
    TFieldType DataType;
    int32_t Size;
};

// A table made by the engine with these fields and rows (values given as text), as bytes.
std::string MakeTable(const std::string& FileName, const std::vector<TFieldSpec>& Fields,
                      const std::vector<std::vector<std::string>>& Rows)
{
    TTable table(nullptr);
    table.SetTableName(FileName);
    for (const TFieldSpec& field : Fields)
        table.FieldDefs().Add(field.Name, field.DataType, field.Size);
    table.CreateTable();
    table.Open();
    for (const std::vector<std::string>& row : Rows) {
        table.Append();
        for (size_t i = 0; i < row.size(); ++i)
            table.FieldByName(Fields[i].Name)->SetAsString(row[i]);
        table.Post();
    }
    table.Close();
    return ReadFileBytes(FileName);
}

// Where the parts of a table file are, read from its header.
struct TParadoxLayout {
    explicit TParadoxLayout(const std::string& Bytes)
        : HeaderSize(LittleEndian(Bytes, 0x02, 2)), BlockSize(static_cast<uint8_t>(Bytes[0x05]) * 1024u),
          FieldTable(static_cast<uint8_t>(Bytes[0x39]) >= 5 ? 0x78 : 0x58)
    {
    }
    size_t Block(uint32_t Number) const { return HeaderSize + (Number - 1) * BlockSize; }
    size_t FieldLength(size_t Index) const { return FieldTable + 2 * Index + 1; }
    size_t FieldType(size_t Index) const { return FieldTable + 2 * Index; }

    size_t HeaderSize;
    size_t BlockSize;
    size_t FieldTable;
};

std::string Patched(std::string Bytes, std::initializer_list<std::pair<size_t, std::string>> Changes)
{
    for (const auto& [at, bytes] : Changes)
        Bytes.replace(at, bytes.size(), bytes);
    return Bytes;
}

std::string Byte(uint8_t Value)
{
    return std::string(1, static_cast<char>(Value));
}

struct TDamage {
    const char* What;
    std::string Bytes;
    const char* Reason; // a part of the error message
};

// Each damaged file is refused with EDBEngineError naming the file and the reason, and stays as it was.
void ExpectRefused(const std::string& FileName, const std::vector<TDamage>& Cases)
{
    for (const TDamage& c : Cases) {
        WriteFileBytes(FileName, c.Bytes);
        try {
            TParadoxFile file(FileName, false);
            ADD_FAILURE() << c.What << ": opened";
        } catch (const EDBEngineError& error) {
            EXPECT_NE(error.Message().find(FileName), std::string::npos) << c.What << ": " << error.Message();
            EXPECT_NE(error.Message().find(c.Reason), std::string::npos) << c.What << ": " << error.Message();
        }
        EXPECT_EQ(ReadFileBytes(FileName), c.Bytes) << c.What;
    }
}

const std::vector<TFieldSpec> MixedFields = {{"Name", ftString, 10},
                                             {"Count", ftInteger, 0},
                                             {"Small", ftSmallint, 0},
                                             {"Amount", ftFloat, 0},
                                             {"Flag", ftBoolean, 0}};

} // namespace

TEST(ParadoxDamage, FieldLengthsThatTheirTypesCannotHaveAreRefused)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    // The third byte of the name has its high bit set, as a number's first byte has: a number field
    // moved onto it by a wrong length would be read.
    const std::string good = MakeTable(fileName, MixedFields,
                                       {{"AB"
                                         "ČDEFGHIJ"_cp1250,
                                         "7", "3", "2,5", "T"}});
    const TParadoxLayout layout(good);
    auto lengths = [&](size_t Shrunk, uint8_t ShrunkTo, size_t Grown, uint8_t GrownTo) {
        return Patched(
            good, {{layout.FieldLength(Shrunk), Byte(ShrunkTo)}, {layout.FieldLength(Grown), Byte(GrownTo)}});
    };
    // The record size stays the sum of the lengths, so only the type's own length shows the damage.
    ExpectRefused(fileName, {
                                {"number of 16 bytes", lengths(0, 2, 3, 16), "Amount"},
                                {"long of 8 bytes", lengths(0, 6, 1, 8), "Count"},
                                {"short of 4 bytes", lengths(0, 8, 2, 4), "Small"},
                                {"logical of 2 bytes", lengths(0, 9, 4, 2), "Flag"},
                                {"number of 7 bytes", lengths(0, 11, 3, 7), "Amount"},
                                {"alpha of 0 bytes", lengths(0, 0, 3, 18), "Name"},
                            });
}

TEST(ParadoxDamage, FieldTypesOurTablesDoNotHoldAreRefusedByName)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    const std::string good = MakeTable(fileName, MixedFields, {{"Aceton", "1", "2", "3", "F"}});
    const TParadoxLayout layout(good);
    // A date has the length of a long; a BCD, bytes and a memo are types pxlib decodes on its own.
    for (uint8_t type : {0x02, 0x0C, 0x17, 0x18, 0x00, 0x30}) {
        const std::string bytes = Patched(good, {{layout.FieldType(1), Byte(type)}});
        ExpectRefused(fileName, {{"type", bytes, "Field 'Count' has a type this table cannot hold"}});
    }
}

TEST(ParadoxDamage, BlockChainsThatLoopOrLeaveTheFileAreRefused)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    const std::vector<TFieldSpec> fields = {{"NazevLatky", ftString, 255}};
    // Enough records for two blocks; the first block is then full.
    std::string probe = MakeTable(fileName, fields, {});
    const TParadoxLayout probeLayout(probe);
    const size_t perBlock = (probeLayout.BlockSize - 6) / 255;
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i <= perBlock; ++i)
        rows.push_back({"Látka "_cp1250 + std::to_string(i)});
    const std::string good = MakeTable(fileName, fields, rows);
    const TParadoxLayout layout(good);
    ASSERT_EQ(LittleEndian(good, 0x0C, 2), 2u) << "the fixture should fill two blocks";
    ASSERT_EQ(LittleEndian(good, layout.Block(1), 2), 2u);

    // The intact table reads back whole, through both blocks.
    {
        TParadoxFile file(fileName, true);
        ASSERT_EQ(file.RecordCount(), static_cast<int32_t>(rows.size()));
        std::string record;
        file.ReadRecord(file.RecordCount() - 1, record);
        EXPECT_EQ(FieldStorage::GetText(record.data(), file.Fields()[0]), rows.back()[0]);
    }

    ExpectRefused(fileName,
                  {
                      {"second block leads back to the first",
                       Patched(good, {{layout.Block(2), LittleEndianBytes(1, 2)}}), "circle"},
                      {"first block leads to itself",
                       Patched(good, {{layout.Block(1), LittleEndianBytes(1, 2)}}), "circle"},
                      {"first block leads beyond the file",
                       Patched(good, {{layout.Block(1), LittleEndianBytes(3, 2)}}), "beyond the end"},
                      {"chain starts at no block", Patched(good, {{0x0E, LittleEndianBytes(0, 2)}}),
                       "record count does not match"},
                      {"one record more than the blocks hold",
                       Patched(good, {{0x06, LittleEndianBytes(static_cast<uint32_t>(rows.size() + 1), 4)}}),
                       "record count does not match"},
                      {"a block says it holds more than fits",
                       Patched(good, {{layout.Block(2) + 4,
                                       LittleEndianBytes(static_cast<uint32_t>(perBlock * 255), 2)}}),
                       "does not fit it"},
                      {"a block's size is no whole number of records",
                       Patched(good, {{layout.Block(2) + 4, LittleEndianBytes(7, 2)}}), "does not fit it"},
                  });
}

// pxlib deciphers the blocks of such a table, counts records that do not match the header and
// refuses it, leaving memory it has freed for the cleanup to free again.
TEST(ParadoxDamage, EncipheredTablesAreRefused)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    const std::string good = MakeTable(fileName, MixedFields, {{"Aceton", "1", "2", "3", "F"}});
    ExpectRefused(fileName, {
                                {"first key", Patched(good, {{0x27, Byte(0x40)}}), "enciphered"},
                                {"second key", Patched(good, {{0x5C, Byte(1)}}), "enciphered"},
                            });
}

TEST(ParadoxDamage, HeadersThatDoNotDescribeADataTableAreRefused)
{
    TTableFolder folder;
    const std::string fileName = folder / "Latky01.db";
    const std::string good = MakeTable(fileName, MixedFields, {{"Aceton", "1", "2", "3", "F"}});
    const TParadoxLayout layout(good);
    // Every name up to the end of the header without its terminating NUL.
    std::string unterminated = good;
    const size_t names = good.find("Name", layout.FieldTable);
    ASSERT_NE(names, std::string::npos);
    std::fill(unterminated.begin() + static_cast<std::ptrdiff_t>(names),
              unterminated.begin() + static_cast<std::ptrdiff_t>(layout.HeaderSize), 'x');
    ExpectRefused(fileName, {
                                {"primary index file", Patched(good, {{0x04, Byte(1)}}), "no data table"},
                                {"unknown version", Patched(good, {{0x39, Byte(0x20)}}), "version"},
                                {"block size of 5 KB", Patched(good, {{0x05, Byte(5)}}), "block size"},
                                {"block size of 0", Patched(good, {{0x05, Byte(0)}}), "block size"},
                                {"names run past the header", unterminated, "field name"},
                                {"header shorter than the field table",
                                 Patched(good, {{0x02, LittleEndianBytes(0x78 + 4, 2)}}), "field table"},
                                {"file shorter than the base header", good.substr(0, 0x50), "shorter"},
                            });
}
