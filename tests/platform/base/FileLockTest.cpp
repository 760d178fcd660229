/*
 * Tests TFileLock. Two lock objects in one process exclude each other on the same file, a waiting
 * Acquire returns once the holder releases, the lock file stays on disk, and a path in a missing
 * folder gives Unavailable.
 */
#include "platform/base/FileLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvx-lock-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and returns null on failure. The empty string then
    // trips the ASSERT in the test.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

TEST(FileLock, ExcludesEveryOtherOpeningOfTheSameFileUntilReleased)
{
    const std::string folder = MakeFolder();
    ASSERT_FALSE(folder.empty());
    const std::string name = folder + "/.list.lock";
    TFileLock first, second;
    // false means do not wait, so the second object gets HeldElsewhere at once instead of
    // blocking.
    ASSERT_EQ(first.Acquire(name, false), TFileLock::Taken);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(second.Acquire(name, false), TFileLock::HeldElsewhere);
    EXPECT_FALSE(second.Held());

    // A waiting holder gets the lock as soon as the first lets go.
    std::thread waiter([&] { EXPECT_EQ(second.Acquire(name, true), TFileLock::Taken); });
    // The waiter may call Acquire before or after this release. Either way it must end with Taken.
    first.Release();
    waiter.join();
    EXPECT_TRUE(second.Held());
    EXPECT_EQ(first.Acquire(name, false), TFileLock::HeldElsewhere);
    second.Release();
    EXPECT_EQ(first.Acquire(name, false), TFileLock::Taken);
    // The lock file stays for the next holder.
    EXPECT_TRUE(std::filesystem::exists(name));

    // A lock file in a missing folder gives Unavailable even when asked to wait, rather than
    // blocking.
    EXPECT_EQ(second.Acquire(folder + "/missing/.lock", true), TFileLock::Unavailable);
    std::filesystem::remove_all(folder);
}
