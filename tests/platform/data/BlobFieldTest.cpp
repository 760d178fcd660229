/*
 * Checks that a memo field's LoadFromFile and SaveToFile keep their value and the target file
 * intact on failure. A load above TBlobField::MaxLoadFileSize is refused, while any bytes within
 * it, NUL included, load exactly. A save that runs into a file size limit part of the way through
 * leaves the old file and no temporary. The fixture builds and opens a one-field table and appends
 * a record, so the field can take a value.
 */
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Exception.h"
#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {

// A new table with one memo field, in insert state on a fresh record.
class BlobFieldFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The field is defined before CreateTable, and Append follows Open, so the field exists
        // and stands on a fresh record that can be written.
        FTable.SetTableName(FFolder / "t.dbf");
        FTable.FieldDefs().Add("Poznamka", ftMemo);
        FTable.CreateTable();
        FTable.Open();
        FTable.Append();
        // dynamic_cast gives null if the field is no TBlobField, and the ASSERT then stops the
        // test before it dereferences it.
        FMemo = dynamic_cast<TBlobField*>(FTable.FieldByName("Poznamka"));
        ASSERT_NE(FMemo, nullptr);
    }

    TTableFolder FFolder;
    TTable FTable{nullptr};
    TBlobField* FMemo = nullptr;
};

} // namespace

TEST_F(BlobFieldFiles, LoadFromFileRefusesAFileAboveTheLimitAndKeepsTheValue)
{
    const std::string path = FFolder / "big.bin";
    WriteFileBytes(path, "x");
    // Sparse: takes no disk space.
    std::filesystem::resize_file(path, TBlobField::MaxLoadFileSize + 1);
    FMemo->SetAsString("kept");
    EXPECT_THROW(FMemo->LoadFromFile(path), EReadError);
    EXPECT_EQ(FMemo->AsString(), "kept");

    WriteFileBytes(path, std::string("a\0b", 3));
    FMemo->LoadFromFile(path);
    // The NUL byte survives, so the value is 3 bytes long.
    EXPECT_EQ(FMemo->AsString(), std::string("a\0b", 3));
    EXPECT_THROW(FMemo->LoadFromFile(FFolder / "missing.bin"), EFOpenError);
}

TEST_F(BlobFieldFiles, SaveToFileReplacesTheFileWholeOrNotAtAll)
{
    const std::string path = FFolder / "memo.txt";
    WriteFileBytes(path, "the only copy");
    FMemo->SetAsString(std::string(100000, 'm'));
    // Counts the folder's entries, so a temporary file left behind by the failed save would raise
    // the count.
    const auto files = [&] { return std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}); };
    const auto before = files();
    {
        // The disk fills part of the way through the save.
        TFileSizeLimit limit(4096);
        EXPECT_THROW(FMemo->SaveToFile(path), EFCreateError);
    }
    EXPECT_EQ(ReadFileBytes(path), "the only copy");
    EXPECT_EQ(files(), before); // no temporary left behind

    FMemo->SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), std::string(100000, 'm'));
}
