/*
 * Checks the byte-level streams and file helpers by their results: memory reads that stop at the
 * end, little-endian writes that grow the buffer, a seek that clamps at zero, bounded string
 * reads, whole-stream copies, open and create errors that name the path, saves that either replace
 * a file whole or leave it untouched, and a size limit on loading. The StreamFiles fixture gives
 * each test an empty folder of its own, cleared before and after. Tests that do not need it use
 * the temporary directory directly.
 */
#include "platform/base/Stream.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/FileSizeLimit.h"

namespace {

// A folder of its own for each test, removed afterwards.
class StreamFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name make the folder unique, so runs side by side, and
        // tests within one run, never share files.
        FFolder = std::filesystem::temp_directory_path() /
                  ("qvx-stream-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that ended before TearDown could remove it.
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }
    std::string Path(const char* Name) const { return (FFolder / Name).string(); }
    std::string Read(const char* Name) const
    {
        std::ifstream in(Path(Name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int FileCount() const
    {
        // Counts the folder's entries, so a failed save that leaves a temporary file beside the
        // target shows up as a second entry.
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(FFolder), {}));
    }

    std::filesystem::path FFolder;
};

} // namespace

TEST(MemoryStream, ReadStopsAtTheEnd)
{
    TMemoryStream stream(std::string("abc"));
    char buffer[8] = {};
    // Read returns how many bytes it got, 3 of the 8 asked for, and at the end it returns 0
    // without raising.
    EXPECT_EQ(stream.Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    stream.SetPosition(1);
    // ReadBuffer is the strict form: from position 1 only 2 bytes remain of the 3 it needs, so it
    // raises instead of returning a short count.
    EXPECT_THROW(stream.ReadBuffer(buffer, 3), EReadError);
}

TEST(MemoryStream, WritesGrowAndSeekClampsAtZero)
{
    TMemoryStream stream;
    stream.WriteUInt32(0x04030201);
    stream.WriteInt16(-2);
    // The bytes are little-endian: 0x04030201 is stored as 01 02 03 04, and the 16-bit -2 as FE
    // FF.
    EXPECT_EQ(stream.Bytes(), std::string("\x01\x02\x03\x04\xFE\xFF", 6));
    // From position 6, seeking 100 back would land at -94; the stream clamps that to 0 and returns
    // the new position.
    EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0);
    EXPECT_EQ(stream.ReadUInt32(), 0x04030201u);
    EXPECT_EQ(stream.ReadInt16(), -2);
    // Writing at 8 past a 6-byte end grows the stream to 9, and the gap at bytes 6 and 7 reads as
    // zeros.
    stream.SetPosition(8);
    stream.WriteUInt8(7);
    EXPECT_EQ(stream.Size(), 9);
    EXPECT_EQ(stream.Bytes()[6], '\0');
}

TEST(MemoryStream, ReadStringRefusesMoreThanRemains)
{
    TMemoryStream stream(std::string("hello"));
    // Asking for 6 of 5 bytes, or for a negative count, raises; exactly the 5 that remain is
    // accepted.
    EXPECT_THROW(stream.ReadString(6), EReadError);
    EXPECT_THROW(stream.ReadString(-1), EReadError);
    EXPECT_EQ(stream.ReadString(5), "hello");
}

TEST(Stream, Int64RoundTripsAndCopyFromCopiesAll)
{
    TMemoryStream source;
    source.WriteInt64(-1234567890123LL);
    TMemoryStream target;
    // A count of 0 means the whole source: all 8 bytes arrive, although the write left the
    // source's position at its end.
    EXPECT_EQ(target.CopyFrom(source, 0), 8);
    target.SetPosition(0);
    EXPECT_EQ(target.ReadInt64(), -1234567890123LL);
}

TEST(FileStream, CreateWriteReopenRead)
{
    const auto path = std::filesystem::temp_directory_path() / "qvx-stream-test.bin";
    {
        // Each stream lives in its own block, so the file is closed before it is opened again for
        // reading.
        TFileStream file(path.string(), fmCreate);
        file.WriteString("line");
    }
    {
        TFileStream file(path.string(), fmOpenRead);
        EXPECT_EQ(file.Size(), 4);
        EXPECT_EQ(file.ReadString(4), "line");
        char c;
        EXPECT_EQ(file.Read(&c, 1), 0);
    }
    std::filesystem::remove(path);
}

TEST(FileStream, OpeningAMissingFileNamesIt)
{
    try {
        TFileStream file("/nonexistent/qvx/missing.txt", fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& error) {
        // The message carries the full path that failed to open.
        EXPECT_EQ(error.Message(), "Cannot open file /nonexistent/qvx/missing.txt");
    }
    // Creating a file in a folder that does not exist raises EFCreateError rather than
    // EFOpenError.
    EXPECT_THROW(TFileStream("/nonexistent/qvx/new.txt", fmCreate), EFCreateError);
}

TEST_F(StreamFiles, MemoryStreamSaveReplacesTheFileWholeOrNotAtAll)
{
    const std::string path = Path("data.bin");
    TMemoryStream first(std::string("old contents"));
    first.SaveToFile(path);
    EXPECT_EQ(Read("data.bin"), "old contents");

    // The disk fills part of the way through the save: the old file stays as it was.
    TMemoryStream large(std::string(100000, 'x'));
    {
        TFileSizeLimit limit(4096);
        // The 100000-byte save runs into the 4096-byte limit part of the way through and must
        // raise without touching the file already there.
        EXPECT_THROW(large.SaveToFile(path), EFCreateError);
    }
    EXPECT_EQ(Read("data.bin"), "old contents");
    // Only data.bin is left, so the failed save left no partial file behind.
    EXPECT_EQ(FileCount(), 1);

    large.SaveToFile(path);
    EXPECT_EQ(Read("data.bin").size(), 100000u);
    EXPECT_THROW(large.SaveToFile(Path("none/data.bin")), EFCreateError);
}

TEST_F(StreamFiles, LoadFileBytesRefusesFilesAboveTheLimit)
{
    const std::string path = Path("big.bin");
    std::ofstream(path, std::ios::binary) << "0123456789";
    // A file exactly as large as the limit (10 bytes under a limit of 10) loads; one byte more is
    // refused with an EReadError whose message contains the path.
    EXPECT_EQ(LoadFileBytes(path, 10), "0123456789");
    try {
        LoadFileBytes(path, 9);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    }
    EXPECT_THROW(LoadFileBytes(Path("missing.bin"), 10), EFOpenError);
}
