/*
 * Wraps POSIX file calls into helpers that answer with a flag or a sentinel and set or keep errno
 * when they fail, and adds pure string functions for paths separated by '/'. CopyFile and
 * AtomicWriteFile write through one route. MayReplace checks the target, CreateTemporaryBeside
 * creates an exclusive temporary in the target's folder, WriteAll fills it, and FinishTemporary
 * syncs it and renames it into place, then syncs the folder; DiscardTemporary removes the
 * temporary after an earlier failure. ErrnoKeeper keeps the first failure's errno across the
 * clean-up calls. The other helpers resolve user folders from the environment, list files that
 * match a wildcard mask, and read whole files under a size limit.
 */
#include "platform/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/base/CodePage.h"

namespace {

bool StatPath(const std::string& Path, struct stat& Info)
{
    // An empty path counts as missing without calling stat.
    return !Path.empty() && ::stat(Path.c_str(), &Info) == 0;
}

// Keeps errno of the failure across the clean-up that follows it.
class ErrnoKeeper {
public:
    // Saves errno when it is constructed and restores it at the end of the scope, so close or
    // unlink calls after a failure cannot change the cause the caller reads.
    ErrnoKeeper() : FSaved(errno) {}
    ~ErrnoKeeper() { errno = FSaved; }

private:
    int FSaved;
};

// Loops because write may store fewer bytes than asked. EINTR retries, and a zero-byte write
// counts as failure so the loop cannot spin.
bool WriteAll(int Handle, const char* Data, size_t Count)
{
    while (Count > 0) {
        const ssize_t put = ::write(Handle, Data, Count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        Data += put;
        Count -= static_cast<size_t>(put);
    }
    return true;
}

std::string RandomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own generator, seeded from random_device mixed with the process id, and
    // it picks 8 characters from the 36 letters and digits.
    thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string suffix(8, ' ');
    for (char& c : suffix)
        c = letters[generator() % (sizeof(letters) - 1)];
    return suffix;
}

// A new file beside target, under a hidden name nobody else uses. Returns the handle or -1.
int CreateTemporaryBeside(const std::string& Target, mode_t Mode, std::string& TemporaryName)
{
    // Leave room in the name for the prefix and suffix (names are at most 255 bytes).
    std::string base = ExtractFileName(Target).substr(0, 200);
    const std::string folder = ExtractFilePath(Target);
    // O_EXCL fails when the name already exists, so a clash retries with a new suffix, up to 100
    // times; any other error returns -1 at once with errno from open. For "/d/a.txt" a name looks
    // like "/d/.a.txt.k3x9q0ab.tmp".
    for (int attempt = 0; attempt < 100; ++attempt) {
        TemporaryName = folder + "." + base + "." + RandomSuffix() + ".tmp";
        const int handle = ::open(TemporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

// The fsync on the folder makes the rename durable; a name without a folder means the current one,
// and errors are ignored.
void SyncFolderOf(const std::string& FileName)
{
    std::string folder = ExtractFileDir(FileName);
    if (folder.empty())
        folder = ".";
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

bool RenameNoReplace(const std::string& OldName, const std::string& NewName)
{
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting. EINVAL or ENOSYS mean the flag is
    // unsupported and lead to the link-and-unlink route.
    if (::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if (::link(OldName.c_str(), NewName.c_str()) != 0)
        return false;
    ::unlink(OldName.c_str());
    return true;
}

// Flushes, closes and moves the finished temporary into place; removes it on failure.
bool FinishTemporary(int Handle, const std::string& TemporaryName, const std::string& Target, bool NoReplace)
{
    // The close always runs, so the descriptor is never left open; the rename runs only when both
    // the sync and the close succeeded.
    bool done = ::fsync(Handle) == 0;
    if (::close(Handle) != 0)
        done = false;
    if (done)
        done = NoReplace ? RenameNoReplace(TemporaryName, Target)
                         : ::rename(TemporaryName.c_str(), Target.c_str()) == 0;
    if (!done) {
        ErrnoKeeper keep;
        ::unlink(TemporaryName.c_str());
        return false;
    }
    SyncFolderOf(Target);
    return true;
}

void DiscardTemporary(int Handle, const std::string& TemporaryName)
{
    ErrnoKeeper keep;
    ::close(Handle);
    ::unlink(TemporaryName.c_str());
}

// Refuses to replace what is not a regular file or is read-only.
bool MayReplace(const std::string& Target)
{
    struct stat info {};
    // A missing target may be created, so only an existing one is checked. A refusal sets errno to
    // EISDIR, EINVAL or EACCES.
    if (!StatPath(Target, info))
        return true;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (CheckAccess(Target) == TFileAccess::ReadOnly) {
        errno = EACCES;
        return false;
    }
    return true;
}

char FoldAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// '?' matches any one character and '*' matches any run, and letters compare without ASCII case.
// On a mismatch the latest star takes one more name character: "*.txt" against "a.b.txt" fails
// first at "b" and then matches with the star holding "a.b".
bool MatchesMask(std::string_view Name, std::string_view Mask)
{
    // Greedy match with one back-track point: the latest "*".
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && (Mask[m] == '?' || FoldAscii(Mask[m]) == FoldAscii(Name[n]))) {
            ++n;
            ++m;
        } else if (m < Mask.size() && Mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (m < Mask.size() && Mask[m] == '*')
        ++m;
    return m == Mask.size();
}

// Compares unsigned bytes after folding ASCII letters; a name that is a prefix of the other sorts
// first.
int CompareFolded(const std::string& A, const std::string& B)
{
    const size_t count = std::min(A.size(), B.size());
    for (size_t i = 0; i < count; ++i) {
        const auto x = static_cast<unsigned char>(FoldAscii(A[i]));
        const auto y = static_cast<unsigned char>(FoldAscii(B[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

std::string EnvironmentValue(const char* Name)
{
    const char* value = std::getenv(Name);
    return value ? std::string(value) : std::string();
}

// The override, else the XDG variable (only an absolute one counts), else the home folder + fallback.
std::string UserFolder(const char* OverrideName, const char* XdgName, const char* HomeRelative)
{
    std::string folder = EnvironmentValue(OverrideName);
    if (folder.empty()) {
        folder = EnvironmentValue(XdgName);
        if (folder.empty() || folder[0] != '/') {
            const std::string home = EnvironmentValue("HOME");
            if (home.empty())
                return {};
            folder = IncludeTrailingPathDelimiter(home) + HomeRelative;
        }
    }
    // Trailing slashes are trimmed, but a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

bool FileExists(const std::string& FileName)
{
    struct stat info {};
    return StatPath(FileName, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& Directory)
{
    struct stat info {};
    return StatPath(Directory, info) && S_ISDIR(info.st_mode);
}

bool CreateDir(const std::string& Directory)
{
    return !Directory.empty() && ::mkdir(Directory.c_str(), 0777) == 0;
}

bool ForceDirectories(const std::string& Directory)
{
    if (Directory.empty()) {
        errno = ENOENT;
        return false;
    }
    // Walk the path from the front so no recursion depends on its depth.
    for (size_t end = Directory.find('/', 1);; end = Directory.find('/', end + 1)) {
        const std::string prefix = Directory.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    // mkdir on an existing file also gives EEXIST, so only this final check catches a path that
    // exists as a file.
    return DirectoryExists(Directory);
}

bool DeleteFile(const std::string& FileName)
{
    return !FileName.empty() && ::unlink(FileName.c_str()) == 0;
}

bool RemoveDir(const std::string& Directory)
{
    return !Directory.empty() && ::rmdir(Directory.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    if (OldName.empty() || NewName.empty()) {
        errno = ENOENT;
        return false;
    }
    // Never overwrites: an existing NewName makes the call fail.
    return RenameNoReplace(OldName, NewName);
}

bool CopyFile(const std::string& Source, const std::string& Target, bool FailIfExists)
{
    struct stat info {};
    if (!StatPath(Source, info))
        return false;
    if (!S_ISREG(info.st_mode) || Target.empty()) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    struct stat targetInfo {};
    // lstat also sees a dangling symbolic link, so FailIfExists refuses that name too.
    if (FailIfExists && ::lstat(Target.c_str(), &targetInfo) == 0) {
        errno = EEXIST;
        return false;
    }
    if (!MayReplace(Target))
        return false;

    const int input = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return false;
    std::string temporaryName;
    // The copy goes into a private 0600 temporary, and the source's permission bits are applied
    // only after all the data is written.
    const int output = CreateTemporaryBeside(Target, 0600, temporaryName);
    if (output < 0) {
        ErrnoKeeper keep;
        ::close(input);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    // Reads until end of file. Any read or write failure clears ok, and the temporary is then
    // discarded.
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(output, buffer.data(), static_cast<size_t>(got))))
            ok = false;
        if (got <= 0)
            break;
    }
    ok = ok && ::fchmod(output, info.st_mode & 0777) == 0;
    {
        ErrnoKeeper keep;
        ::close(input);
    }
    if (!ok) {
        DiscardTemporary(output, temporaryName);
        return false;
    }
    // FailIfExists picks the no-replace rename, so a target created during the copy is still not
    // overwritten.
    return FinishTemporary(output, temporaryName, Target, FailIfExists);
}

int64_t FileSize(const std::string& FileName)
{
    struct stat info {};
    if (!StatPath(FileName, info) || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

TFileAccess CheckAccess(const std::string& Path)
{
    struct stat info {};
    if (!StatPath(Path, info))
        return TFileAccess::Missing;
    // Root passes every access() test, so the permission bits and the mount flag decide first.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TFileAccess::ReadOnly;
    // A read-only mount is reported even when the file's permission bits allow writing.
    struct statvfs volume {};
    if (::statvfs(Path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return TFileAccess::ReadOnly;
    if (::access(Path.c_str(), W_OK) != 0)
        return TFileAccess::ReadOnly;
    return TFileAccess::Writable;
}

bool FileIsReadOnly(const std::string& FileName)
{
    return CheckAccess(FileName) == TFileAccess::ReadOnly;
}

bool FileSetReadOnly(const std::string& FileName, bool ReadOnly)
{
    struct stat info {};
    if (!StatPath(FileName, info))
        return false;
    // Clearing write removes it for everyone, while setting it adds only the owner's write bit;
    // the mask drops the file-type bits before chmod.
    const mode_t mode = ReadOnly ? (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (info.st_mode | S_IWUSR);
    return ::chmod(FileName.c_str(), mode & 07777) == 0;
}

std::string ExtractFilePath(std::string_view FileName)
{
    const size_t slash = FileName.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(FileName.substr(0, slash + 1));
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and "a//b" gives "a//".
std::string ExtractFileDir(std::string_view FileName)
{
    size_t slash = FileName.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // The root and a doubled delimiter keep their last "/".
    if (slash > 0 && FileName[slash - 1] != '/')
        return std::string(FileName.substr(0, slash));
    return std::string(FileName.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view FileName)
{
    const size_t slash = FileName.rfind('/');
    return std::string(slash == std::string_view::npos ? FileName : FileName.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view FileName)
{
    // Searching for the last dot or slash keeps a dot in a folder name from counting: "/a.d/file"
    // has no extension, and "x.tar.gz" gives ".gz".
    const size_t dot = FileName.find_last_of("./");
    if (dot == std::string_view::npos || FileName[dot] != '.')
        return {};
    return std::string(FileName.substr(dot));
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension)
{
    // The new extension replaces the old one including its dot, or is appended when there is none,
    // so Extension must bring its own dot.
    size_t dot = FileName.find_last_of("./");
    if (dot == std::string_view::npos || FileName[dot] != '.')
        dot = FileName.size();
    return std::string(FileName.substr(0, dot)) + std::string(Extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view Path)
{
    std::string result(Path);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path)
{
    std::string result(Path);
    if (!result.empty() && result.back() == '/')
        result.pop_back();
    return result;
}

std::string ExpandFileName(std::string_view FileName)
{
    if (FileName.empty())
        return {};
    std::filesystem::path path{std::string(FileName)};
    // Relative names are joined to the current folder. lexically_normal removes "." and ".."
    // purely as text, without following links or checking existence.
    if (path.is_relative()) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (error)
            return {};
        path = current / path;
    }
    return path.lexically_normal().string();
}

std::string ProgramFileName()
{
    std::error_code error;
    // Empty when the /proc link cannot be read.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

std::string ProgramFolder()
{
    return ExtractFilePath(ProgramFileName());
}

std::string UserDataFolder()
{
    return UserFolder("QVX_DATA_HOME", "XDG_DATA_HOME", ".local/share");
}

std::string UserConfigFolder()
{
    return UserFolder("QVX_CONFIG_HOME", "XDG_CONFIG_HOME", ".config");
}

std::string FileNameFromText(std::string_view Text)
{
    return Cp1250ToUtf8(Text);
}

std::string TextFromFileName(std::string_view FileName)
{
    return Utf8ToCp1250(FileName);
}

bool FileNameFitsText(std::string_view FileName)
{
    // True only when the exact conversion produces a value.
    return Utf8ToCp1250Exact(FileName).has_value();
}

std::vector<std::string> FindFiles(const std::string& Folder, std::string_view Pattern)
{
    std::vector<std::string> names;
    // The platform's "*.*" means every file, dotted or not.
    if (Pattern == "*.*")
        Pattern = "*";
    DIR* directory = ::opendir(Folder.empty() ? "." : Folder.c_str());
    if (!directory)
        return names;
    const std::string prefix = Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(Folder);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchesMask(name, Pattern))
            continue;
        // FileExists follows symbolic links, so a link to a regular file is listed while folders
        // are not.
        if (FileExists(prefix + name))
            names.push_back(name);
    }
    ::closedir(directory);
    // Sorting ignores ASCII case, and plain byte order breaks ties so the order is total: "Ab"
    // comes before "ab".
    std::sort(names.begin(), names.end(), [](const std::string& A, const std::string& B) {
        const int order = CompareFolded(A, B);
        return order != 0 ? order < 0 : A < B;
    });
    return names;
}

std::string ConfinedPath(std::string_view Folder, std::string_view Name)
{
    // Name must be a single path component. Empty, "." or "..", or any '/', '\\' or NUL byte gives
    // an empty result, so a result names an entry directly inside Folder.
    if (Name.empty() || Name == "." || Name == ".." ||
        Name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return {};
    if (Folder.empty())
        return std::string(Name);
    return IncludeTrailingPathDelimiter(Folder) + std::string(Name);
}

bool AtomicWriteFile(const std::string& FileName, std::string_view Bytes)
{
    if (FileName.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!MayReplace(FileName))
        return false;
    struct stat old {};
    // Only an existing target is treated as being replaced, and old holds its owner and mode.
    const bool replacing = StatPath(FileName, old);

    std::string temporaryName;
    // A new file gets the usual permissions (0666 less the umask); a replaced one keeps its own.
    const int handle = CreateTemporaryBeside(FileName, replacing ? 0600 : 0666, temporaryName);
    if (handle < 0)
        return false;
    bool ok = WriteAll(handle, Bytes.data(), Bytes.size());
    if (ok && replacing) {
        // Keep the owner when an administrator rewrites someone's file; failing that is harmless.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(handle, old.st_uid, old.st_gid);
        }
        // The temporary takes the old file's permission bits before the rename, so the file under
        // the target name keeps them.
        ok = ::fchmod(handle, old.st_mode & 0777) == 0;
    }
    if (!ok) {
        DiscardTemporary(handle, temporaryName);
        return false;
    }
    // Plain rename replaces the target in one step, so readers see either the old contents or the
    // new.
    return FinishTemporary(handle, temporaryName, FileName, false);
}

TFileReadResult ReadWholeFile(const std::string& FileName, int64_t MaxSize, std::string& Bytes)
{
    Bytes.clear();
    const int handle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileReadResult::Missing : TFileReadResult::Unreadable;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxSize) {
        ::close(handle);
        return TFileReadResult::Unreadable;
    }
    // The file is read straight into room for its size; a file that grows meanwhile is read on in
    // steps until its end (or the limit).
    constexpr size_t Step = 65536;
    // One byte more than the size lets a zero read confirm the end without another resize. Growth
    // beyond that adds 65536 bytes at a time.
    Bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == Bytes.size())
            Bytes.resize(Bytes.size() + Step);
        const ssize_t got = ::read(handle, Bytes.data() + filled, Bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        // Passing MaxSize while reading also fails, and the partly read buffer is freed.
        if (got < 0 || static_cast<int64_t>(filled) + got > MaxSize) {
            ::close(handle);
            Bytes.clear();
            Bytes.shrink_to_fit();
            return TFileReadResult::Unreadable;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    ::close(handle);
    Bytes.resize(filled);
    return TFileReadResult::Loaded;
}
