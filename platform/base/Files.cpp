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

namespace {

bool StatPath(const std::string& path, struct stat& info)
{
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Keeps errno of the failure across the clean-up that follows it.
class ErrnoKeeper {
public:
    ErrnoKeeper() : FSaved(errno) {}
    ~ErrnoKeeper() { errno = FSaved; }

private:
    int FSaved;
};

bool WriteAll(int handle, const char* data, size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(handle, data, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}

std::string RandomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string suffix(8, ' ');
    for (char& c : suffix)
        c = letters[generator() % (sizeof(letters) - 1)];
    return suffix;
}

// A new file beside target, under a hidden name nobody else uses. Returns the handle or -1.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& temporaryName)
{
    // Leave room in the name for the prefix and suffix (names are at most 255 bytes).
    std::string base = ExtractFileName(target).substr(0, 200);
    const std::string folder = ExtractFilePath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = folder + "." + base + "." + RandomSuffix() + ".tmp";
        const int handle = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

void SyncFolderOf(const std::string& fileName)
{
    std::string folder = ExtractFileDir(fileName);
    if (folder.empty())
        folder = ".";
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

bool RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if (::link(oldName.c_str(), newName.c_str()) != 0)
        return false;
    ::unlink(oldName.c_str());
    return true;
}

// Flushes, closes and moves the finished temporary into place; removes it on failure.
bool FinishTemporary(int handle, const std::string& temporaryName, const std::string& target, bool noReplace)
{
    bool done = ::fsync(handle) == 0;
    if (::close(handle) != 0)
        done = false;
    if (done)
        done = noReplace ? RenameNoReplace(temporaryName, target)
                         : ::rename(temporaryName.c_str(), target.c_str()) == 0;
    if (!done) {
        ErrnoKeeper keep;
        ::unlink(temporaryName.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

void DiscardTemporary(int handle, const std::string& temporaryName)
{
    ErrnoKeeper keep;
    ::close(handle);
    ::unlink(temporaryName.c_str());
}

// Refuses to replace what is not a regular file or is read-only.
bool MayReplace(const std::string& target)
{
    struct stat info {};
    if (!StatPath(target, info))
        return true;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (CheckAccess(target) == TFileAccess::ReadOnly) {
        errno = EACCES;
        return false;
    }
    return true;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    // Greedy match with one back-track point: the latest "*".
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || FoldAscii(mask[m]) == FoldAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

int CompareFolded(const std::string& a, const std::string& b)
{
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The override, else the XDG variable (only an absolute one counts), else the home folder + fallback.
std::string UserFolder(const char* overrideName, const char* xdgName, const char* homeRelative)
{
    std::string folder = EnvironmentValue(overrideName);
    if (folder.empty()) {
        folder = EnvironmentValue(xdgName);
        if (folder.empty() || folder[0] != '/') {
            const std::string home = EnvironmentValue("HOME");
            if (home.empty())
                return {};
            folder = IncludeTrailingPathDelimiter(home) + homeRelative;
        }
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

bool FileExists(const std::string& fileName)
{
    struct stat info {};
    return StatPath(fileName, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& directory)
{
    struct stat info {};
    return StatPath(directory, info) && S_ISDIR(info.st_mode);
}

bool CreateDir(const std::string& directory)
{
    return !directory.empty() && ::mkdir(directory.c_str(), 0777) == 0;
}

bool ForceDirectories(const std::string& directory)
{
    if (directory.empty()) {
        errno = ENOENT;
        return false;
    }
    // Walk the path from the front so no recursion depends on its depth.
    for (size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
        const std::string prefix = directory.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    return DirectoryExists(directory);
}

bool DeleteFile(const std::string& fileName)
{
    return !fileName.empty() && ::unlink(fileName.c_str()) == 0;
}

bool RemoveDir(const std::string& directory)
{
    return !directory.empty() && ::rmdir(directory.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty()) {
        errno = ENOENT;
        return false;
    }
    return RenameNoReplace(oldName, newName);
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists)
{
    struct stat info {};
    if (!StatPath(source, info))
        return false;
    if (!S_ISREG(info.st_mode) || target.empty()) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    struct stat targetInfo {};
    if (failIfExists && ::lstat(target.c_str(), &targetInfo) == 0) {
        errno = EEXIST;
        return false;
    }
    if (!MayReplace(target))
        return false;

    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return false;
    std::string temporaryName;
    const int output = CreateTemporaryBeside(target, 0600, temporaryName);
    if (output < 0) {
        ErrnoKeeper keep;
        ::close(input);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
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
    return FinishTemporary(output, temporaryName, target, failIfExists);
}

int64_t FileSize(const std::string& fileName)
{
    struct stat info {};
    if (!StatPath(fileName, info) || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

TFileAccess CheckAccess(const std::string& path)
{
    struct stat info {};
    if (!StatPath(path, info))
        return TFileAccess::Missing;
    // Root passes every access() test, so the permission bits and the mount flag decide first.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TFileAccess::ReadOnly;
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return TFileAccess::ReadOnly;
    if (::access(path.c_str(), W_OK) != 0)
        return TFileAccess::ReadOnly;
    return TFileAccess::Writable;
}

bool FileIsReadOnly(const std::string& fileName)
{
    return CheckAccess(fileName) == TFileAccess::ReadOnly;
}

bool FileSetReadOnly(const std::string& fileName, bool readOnly)
{
    struct stat info {};
    if (!StatPath(fileName, info))
        return false;
    const mode_t mode = readOnly ? (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (info.st_mode | S_IWUSR);
    return ::chmod(fileName.c_str(), mode & 07777) == 0;
}

std::string ExtractFilePath(std::string_view fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view fileName)
{
    size_t slash = fileName.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // The root and a doubled delimiter keep their last "/".
    if (slash > 0 && fileName[slash - 1] != '/')
        return std::string(fileName.substr(0, slash));
    return std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view fileName)
{
    const size_t slash = fileName.rfind('/');
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view fileName)
{
    const size_t dot = fileName.find_last_of("./");
    if (dot == std::string_view::npos || fileName[dot] != '.')
        return {};
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    size_t dot = fileName.find_last_of("./");
    if (dot == std::string_view::npos || fileName[dot] != '.')
        dot = fileName.size();
    return std::string(fileName.substr(0, dot)) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    if (!result.empty() && result.back() == '/')
        result.pop_back();
    return result;
}

std::string ExpandFileName(std::string_view fileName)
{
    if (fileName.empty())
        return {};
    std::filesystem::path path{std::string(fileName)};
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

std::vector<std::string> FindFiles(const std::string& folder, std::string_view pattern)
{
    std::vector<std::string> names;
    // The platform's "*.*" means every file, dotted or not.
    if (pattern == "*.*")
        pattern = "*";
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return names;
    const std::string prefix = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchesMask(name, pattern))
            continue;
        if (FileExists(prefix + name))
            names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = CompareFolded(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

std::string ConfinedPath(std::string_view folder, std::string_view name)
{
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return {};
    if (folder.empty())
        return std::string(name);
    return IncludeTrailingPathDelimiter(folder) + std::string(name);
}

bool AtomicWriteFile(const std::string& fileName, std::string_view bytes)
{
    if (fileName.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!MayReplace(fileName))
        return false;
    struct stat old {};
    const bool replacing = StatPath(fileName, old);

    std::string temporaryName;
    // A new file gets the usual permissions (0666 less the umask); a replaced one keeps its own.
    const int handle = CreateTemporaryBeside(fileName, replacing ? 0600 : 0666, temporaryName);
    if (handle < 0)
        return false;
    bool ok = WriteAll(handle, bytes.data(), bytes.size());
    if (ok && replacing) {
        // Keep the owner when an administrator rewrites someone's file; failing that is harmless.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(handle, old.st_uid, old.st_gid);
        }
        ok = ::fchmod(handle, old.st_mode & 0777) == 0;
    }
    if (!ok) {
        DiscardTemporary(handle, temporaryName);
        return false;
    }
    return FinishTemporary(handle, temporaryName, fileName, false);
}

TFileReadResult ReadWholeFile(const std::string& fileName, int64_t maxSize, std::string& bytes)
{
    bytes.clear();
    const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileReadResult::Missing : TFileReadResult::Unreadable;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxSize) {
        ::close(handle);
        return TFileReadResult::Unreadable;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || static_cast<int64_t>(bytes.size()) + got > maxSize) {
            ::close(handle);
            bytes.clear();
            return TFileReadResult::Unreadable;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(handle);
    return TFileReadResult::Loaded;
}
