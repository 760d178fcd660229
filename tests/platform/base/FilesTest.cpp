/*
 * Tests the file helpers from Files.h, each case in its own temporary folder made in SetUp and
 * removed in TearDown. The cases cover whole-file reads with a size cap, existence and size
 * checks, folder creation, rename and copy rules, access and read-only bits, path splitting, user
 * folders chosen from the environment, mask searches, confined names and atomic writes. LimitGuard
 * and EnvironmentGuard undo their process-wide changes at scope end, so later cases see the
 * original limits and variables.
 */
#include "platform/base/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Cp1250Literal.h"
#include "tests/support/FileSizeLimit.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets Path build names by plain concatenation.
        FFolder = pattern + "/";
    }
    // remove_all also deletes the read-only files some cases leave, because on POSIX deleting an
    // entry depends on the folder's permissions.
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    std::string Path(const std::string& name) const { return FFolder + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the next call reads them.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream file(Path(name), std::ios::binary);
        std::ostringstream bytes;
        // Copying the whole buffer keeps embedded NUL bytes, which the binary-content cases rely
        // on.
        bytes << file.rdbuf();
        return bytes.str();
    }

    mode_t Mode(const std::string& name) const
    {
        struct stat info {};
        ::stat(Path(name).c_str(), &info);
        // The mask keeps the permission bits and setuid, setgid and sticky, and drops the
        // file-type bits, so results compare against values like 0640.
        return info.st_mode & 07777;
    }

    // Everything in the folder, so leftovers such as temporaries show up.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            names.push_back(entry.path().filename().string());
        // Sorting makes the result independent of the directory's listing order.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string FFolder;
};

// Lowers a resource limit for one scope.
class LimitGuard {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back without extra privilege.
    LimitGuard(int resource, rlim_t soft) : FResource(resource)
    {
        ::getrlimit(resource, &FOld);
        rlimit lowered = FOld;
        lowered.rlim_cur = soft;
        ::setrlimit(resource, &lowered);
    }
    ~LimitGuard() { ::setrlimit(FResource, &FOld); }

private:
    int FResource;
    rlimit FOld{};
};

// Sets or clears environment variables for one scope.
class EnvironmentGuard {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The optional tells an unset variable apart from one set to the empty string, so each is
        // restored as it was.
        FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentGuard()
    {
        // Restoring in reverse means that if one name is set twice, the value saved first, the
        // original, is written last.
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The cap is inclusive: a 3-byte file loads with cap 3 but is Unreadable with cap 2, which also
// clears the output. A missing file or missing parent gives Missing, while a folder gives
// Unreadable.
TEST_F(FilesTest, ReadWholeFileTellsMissingTooLargeAndFoldersApart)
{
    Write("small.bin", std::string("a\0b", 3));
    // The stale "old" content shows that a successful read replaces the output rather than
    // appending to it.
    std::string bytes = "old";
    EXPECT_EQ(ReadWholeFile(Path("small.bin"), 3, bytes), TFileReadResult::Loaded);
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(Path("small.bin"), 2, bytes), TFileReadResult::Unreadable);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(Path("missing.bin"), 10, bytes), TFileReadResult::Missing);
    EXPECT_EQ(ReadWholeFile(Path("missing/inner.bin"), 10, bytes), TFileReadResult::Missing);
    EXPECT_EQ(ReadWholeFile(FFolder, 10, bytes), TFileReadResult::Unreadable);
}

} // namespace

// FileExists is true only for files, not folders. FileSize gives -1 both for a missing path and
// for a folder.
TEST_F(FilesTest, ExistenceAndSizeTellFilesFromFolders)
{
    Write("a.txt", "12345");
    ASSERT_TRUE(CreateDir(Path("sub")));
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("sub")));
    EXPECT_FALSE(FileExists(Path("none")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(Path("sub")));
    EXPECT_FALSE(DirectoryExists(Path("a.txt")));
    EXPECT_EQ(FileSize(Path("a.txt")), 5);
    EXPECT_EQ(FileSize(Path("none")), -1);
    EXPECT_EQ(FileSize(Path("sub")), -1);
}

// CreateDir makes one level and fails when the parent is missing. ForceDirectories makes every
// level, accepts a trailing slash and succeeds when the folders already exist. It fails for an
// empty path or a path under a file.
TEST_F(FilesTest, FoldersAreCreatedOneOrAllAtOnceAndRemoved)
{
    EXPECT_FALSE(CreateDir(Path("x/y")));
    EXPECT_TRUE(ForceDirectories(Path("x/y/z/")));
    EXPECT_TRUE(DirectoryExists(Path("x/y/z")));
    EXPECT_TRUE(ForceDirectories(Path("x/y")));
    EXPECT_FALSE(ForceDirectories(""));

    Write("file", "");
    EXPECT_FALSE(ForceDirectories(Path("file/below")));

    // RemoveDir refuses a folder that still holds another, and DeleteFile refuses folders
    // altogether.
    EXPECT_FALSE(RemoveDir(Path("x/y")));
    EXPECT_FALSE(DeleteFile(Path("x/y/z")));
    EXPECT_TRUE(RemoveDir(Path("x/y/z")));
    EXPECT_FALSE(DirectoryExists(Path("x/y/z")));
    EXPECT_TRUE(DeleteFile(Path("file")));
    EXPECT_FALSE(DeleteFile(Path("file")));
}

TEST_F(FilesTest, RenameRefusesToReplaceAnExistingFile)
{
    Write("old", "old bytes");
    Write("taken", "keep me");
    EXPECT_FALSE(RenameFile(Path("old"), Path("taken")));
    EXPECT_EQ(Read("taken"), "keep me");
    EXPECT_TRUE(RenameFile(Path("old"), Path("new")));
    EXPECT_FALSE(FileExists(Path("old")));
    EXPECT_EQ(Read("new"), "old bytes");
    EXPECT_FALSE(RenameFile(Path("missing"), Path("other")));
}

TEST_F(FilesTest, CopyFileCopiesBytesAndModeAndRespectsExistingTargets)
{
    std::string bytes(200000, '\0');
    // Since 7 is odd, i * 7 modulo 256 runs through all 256 byte values, including NUL. A copy
    // that stops early or alters bytes therefore shows up.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Write("src", bytes);
    ::chmod(Path("src").c_str(), 0640);

    // As the cases show, true makes the copy fail when the target exists, and false overwrites it.
    EXPECT_TRUE(CopyFile(Path("src"), Path("dst"), true));
    EXPECT_EQ(Read("dst"), bytes);
    EXPECT_EQ(Mode("dst"), 0640u);

    Write("dst", "other");
    EXPECT_FALSE(CopyFile(Path("src"), Path("dst"), true));
    EXPECT_EQ(Read("dst"), "other");
    EXPECT_TRUE(CopyFile(Path("src"), Path("dst"), false));
    EXPECT_EQ(Read("dst"), bytes);

    Write("locked", "read-only");
    ::chmod(Path("locked").c_str(), 0444);
    // A read-only target is not overwritten, even with overwriting allowed.
    EXPECT_FALSE(CopyFile(Path("src"), Path("locked"), false));
    EXPECT_EQ(Read("locked"), "read-only");

    EXPECT_FALSE(CopyFile(Path("missing"), Path("x"), false));
    ASSERT_TRUE(CreateDir(Path("dir")));
    EXPECT_FALSE(CopyFile(Path("dir"), Path("x"), false));
    EXPECT_FALSE(CopyFile(Path("src"), Path("dir"), false));
    // Only the four expected names remain, so the failed copies created neither x nor any
    // temporary.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "dst", "locked", "src"}));
}

// The result follows the write bits in the mode rather than what the current user may do, so it is
// the same when run as root. 0460 counts as writable through its group bit even though the owner
// cannot write.
TEST_F(FilesTest, CheckAccessTellsReadOnlyFilesApartEvenForRoot)
{
    Write("rw", "x");
    Write("ro", "x");
    Write("group", "x");
    ::chmod(Path("rw").c_str(), 0644);
    ::chmod(Path("ro").c_str(), 0444);
    ::chmod(Path("group").c_str(), 0460);
    struct Case {
        const char* name;
        TFileAccess access;
    };
    for (auto [name, access] : std::initializer_list<Case>{{"rw", TFileAccess::Writable},
                                                           {"ro", TFileAccess::ReadOnly},
                                                           {"group", TFileAccess::Writable},
                                                           {"missing", TFileAccess::Missing}})
        EXPECT_EQ(CheckAccess(Path(name)), access) << name;
    EXPECT_EQ(CheckAccess(""), TFileAccess::Missing);
    EXPECT_TRUE(FileIsReadOnly(Path("ro")));
    EXPECT_FALSE(FileIsReadOnly(Path("rw")));
    EXPECT_FALSE(FileIsReadOnly(Path("missing")));
}

TEST_F(FilesTest, SetReadOnlyClearsAndRestoresWriteAccess)
{
    Write("f", "x");
    ::chmod(Path("f").c_str(), 0664);
    // Setting read-only clears every write bit, turning 0664 into 0444.
    ASSERT_TRUE(FileSetReadOnly(Path("f"), true));
    EXPECT_EQ(Mode("f"), 0444u);
    EXPECT_TRUE(FileIsReadOnly(Path("f")));
    // Clearing restores only the owner's write bit, giving 0644, so the group write from 0664 is
    // not brought back.
    ASSERT_TRUE(FileSetReadOnly(Path("f"), false));
    EXPECT_EQ(Mode("f"), 0644u);
    EXPECT_EQ(CheckAccess(Path("f")), TFileAccess::Writable);
    EXPECT_FALSE(FileSetReadOnly(Path("missing"), true));
}

TEST(FilePaths, SplitAndJoinWithSlashes)
{
    struct Case {
        const char* path;
        const char* filePath;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // ExtractFilePath keeps the trailing slash and ExtractFileDir drops it, except for the root
    // "/". A dot in a folder name is not an extension, and only the last dot of a name counts.
    for (auto c : std::initializer_list<Case>{
             {"/data/QVX/list.nf", "/data/QVX/", "/data/QVX", "list.nf", ".nf"},
             {"list.nf", "", "", "list.nf", ".nf"},
             {"/a.b/file", "/a.b/", "/a.b", "file", ""},
             {"/root.txt", "/", "/", "root.txt", ".txt"},
             {"dir/", "dir/", "dir", "", ""},
             {"a.tar.gz", "", "", "a.tar.gz", ".gz"},
             {"", "", "", "", ""},
         }) {
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // The extension is replaced when present and appended when absent. An empty extension removes
    // it.
    EXPECT_EQ(ChangeFileExt("/a/QVX.exe", ".INI"), "/a/QVX.INI");
    EXPECT_EQ(ChangeFileExt("/a.b/QVX", ".INI"), "/a.b/QVX.INI");
    EXPECT_EQ(ChangeFileExt("x.db1", ""), "x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
}

TEST(FilePaths, ExpandFileNameResolvesAgainstTheWorkingFolder)
{
    const std::string current = std::filesystem::current_path().string();
    // A relative path is resolved against the working folder with . and .. removed. Doubled
    // slashes collapse, a trailing slash is kept, and the empty path stays empty.
    EXPECT_EQ(ExpandFileName("x/../y.txt"), current + "/y.txt");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName(""), "");
}

TEST(ProgramFiles, ProgramFolderHoldsTheRunningProgram)
{
    const std::string program = ProgramFileName();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(FileExists(program));
    // The first match of the name must sit exactly at the end of the path, so the full path ends
    // with the test binary's name.
    EXPECT_EQ(program.find("platform_base_tests"),
              program.size() - std::string("platform_base_tests").size());
    // ProgramFolder ends with a slash, so it joins straight onto the bare file name.
    EXPECT_EQ(ProgramFolder() + ExtractFileName(program), program);
}

TEST(UserFolders, OverrideThenXdgThenHome)
{
    struct Case {
        const char* overrideValue;
        const char* xdg;
        const char* home;
        const char* data;
        const char* config;
    };
    // The QVX_* override wins when set and non-empty. Next come the XDG_* variables, but only
    // absolute ones, then HOME with .local/share or .config. Trailing slashes are dropped, and a
    // missing or empty HOME gives an empty result.
    for (auto c : std::initializer_list<Case>{
             {"/t/over/", "/x", "/h", "/t/over", "/t/over"},
             {nullptr, "/x/", "/h", "/x", "/x"},
             {"", "relative", "/h", "/h/.local/share", "/h/.config"},
             {nullptr, nullptr, "/h/", "/h/.local/share", "/h/.config"},
             {nullptr, nullptr, nullptr, "", ""},
             {nullptr, nullptr, "", "", ""},
         }) {
        // The guard is declared inside the loop, so each row starts from the original environment.
        EnvironmentGuard environment;
        environment.Set("QVX_DATA_HOME", c.overrideValue);
        environment.Set("QVX_CONFIG_HOME", c.overrideValue);
        environment.Set("XDG_DATA_HOME", c.xdg);
        environment.Set("XDG_CONFIG_HOME", c.xdg);
        environment.Set("HOME", c.home);
        EXPECT_EQ(UserDataFolder(), c.data) << (c.home ? c.home : "(no home)");
        EXPECT_EQ(UserConfigFolder(), c.config) << (c.home ? c.home : "(no home)");
    }
}

TEST_F(FilesTest, FindFilesMatchesMasksWithoutCaseAndSorts)
{
    for (const char* name : {"b.nl", "A.NL", "c.Nl", "d.nlx", "e.txt", "nl", "f.x.nl"})
        Write(name, "");
    ASSERT_TRUE(CreateDir(Path("dir.nl")));
    // Matching ignores case and skips folders such as dir.nl. The names are sorted without regard
    // to case, so A.NL comes before b.nl.
    EXPECT_EQ(FindFiles(FFolder, "*.nl"), (std::vector<std::string>{"A.NL", "b.nl", "c.Nl", "f.x.nl"}));
    EXPECT_EQ(FindFiles(FFolder, "?.NL"), (std::vector<std::string>{"A.NL", "b.nl", "c.Nl"}));
    // "*.*" matches all seven files, including "nl", which has no dot.
    EXPECT_EQ(FindFiles(FFolder, "*.*").size(), 7u);
    EXPECT_EQ(FindFiles(ExcludeTrailingPathDelimiter(FFolder), "E*"), (std::vector<std::string>{"e.txt"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(FindFiles(Path("missing"), "*").empty());
}

TEST(ConfinedPath, JoinsPlainNamesAndRefusesEscapes)
{
    // Only a single plain name is joined to the folder. "Rec..1" is accepted because its two dots
    // do not form a name of their own.
    EXPECT_EQ(ConfinedPath("/data/QVX", "list.nf"), "/data/QVX/list.nf");
    EXPECT_EQ(ConfinedPath("/data/QVX/", "Rec..1"), "/data/QVX/Rec..1");
    EXPECT_EQ(ConfinedPath("/data/QVX/", "příloha.nl"_cp1250), "/data/QVX/příloha.nl"_cp1250);
    // Empty, . and .., names with either slash, absolute paths and an embedded NUL all give the
    // empty string. The NUL case needs an explicit length so the view keeps all three bytes.
    for (std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("../etc/passwd"), std::string_view("/etc/passwd"), std::string_view("sub/file"),
          std::string_view("..\\x"), std::string_view("a\0b", 3)})
        EXPECT_EQ(ConfinedPath("/data/QVX", name), "") << name;
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesKeepingPermissions)
{
    // Binary content with a NUL is written in full to a file that did not exist before.
    ASSERT_TRUE(AtomicWriteFile(Path("new"), std::string("a\0b", 3)));
    EXPECT_EQ(Read("new"), std::string("a\0b", 3));

    Write("old", "old contents");
    ::chmod(Path("old").c_str(), 0600);
    ASSERT_TRUE(AtomicWriteFile(Path("old"), "new contents"));
    EXPECT_EQ(Read("old"), "new contents");
    // Replacing an existing file keeps its 0600 mode.
    EXPECT_EQ(Mode("old"), 0600u);
    ASSERT_TRUE(AtomicWriteFile(Path("old"), ""));
    EXPECT_EQ(FileSize(Path("old")), 0);
    // Only the two target names remain, so no temporary file is left behind.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new", "old"}));
}

TEST_F(FilesTest, AtomicWriteLeavesTheOldFileWhenItCannotFinish)
{
    Write("data", "old contents");
    Write("ro", "read-only");
    ::chmod(Path("ro").c_str(), 0444);
    ASSERT_TRUE(CreateDir(Path("dir")));

    bool noTemporary = true;
    {
        // No file handle can be opened: the temporary cannot even be created.
        LimitGuard handles(RLIMIT_NOFILE, 0);
        // With no file handle allowed, the write must fail before touching the old file.
        noTemporary = AtomicWriteFile(Path("data"), "new contents");
    }
    EXPECT_FALSE(noTemporary);
    EXPECT_EQ(Read("data"), "old contents");

    bool partial = true;
    {
        // The write stops part of the way through (as on a full disk).
        TFileSizeLimit size(4096);
        // 100000 bytes exceed the 4096-byte limit, so the write fails partway through and the old
        // contents must survive.
        partial = AtomicWriteFile(Path("data"), std::string(100000, 'n'));
    }
    EXPECT_FALSE(partial);
    EXPECT_EQ(Read("data"), "old contents");

    // A read-only target, a folder and a missing parent are each refused without change.
    EXPECT_FALSE(AtomicWriteFile(Path("ro"), "x"));
    EXPECT_EQ(Read("ro"), "read-only");
    EXPECT_FALSE(AtomicWriteFile(Path("dir"), "x"));
    EXPECT_TRUE(DirectoryExists(Path("dir")));
    EXPECT_FALSE(AtomicWriteFile(Path("no/such/folder"), "x"));
    // Failures must also remove their temporaries.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"data", "dir", "ro"}));
}
