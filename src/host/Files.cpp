// Safe file access of the host: non-blocking opens of regular files, the safe writes of whole files,
// stale temporary files and the owner lock.
#include "host/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/Platform.h"

namespace {

// "dir" and "name" of a path; the directory of a bare name is ".".
void SplitPath(const std::string& path, std::string* dir, std::string* name) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        *dir = ".";
        *name = path;
    } else {
        *dir = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
}

FileWriteResult Failed(int code, int error, const char* step) {
    FileWriteResult r;
    r.code = code;
    r.error = error;
    r.step = step;
    return r;
}

// Syncs a directory so that a rename inside it survives a power cut; a failure here changes nothing that
// could still be mended, so it is not reported.
void SyncDirectory(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

}  // namespace

FILE* OpenRegularFile(const std::string& path, const char* mode) {
    if (!mode || !*mode || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0]) {
        case 'r':
            flags = update ? O_RDWR : O_RDONLY;
            break;
        case 'w':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            errno = EINVAL;
            return nullptr;
    }
    if (std::strchr(mode, 'x')) flags |= O_EXCL;
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer for as long as there is none.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return nullptr;
    }
    // Reads and writes of a regular file never wait anyway; the stream gets an ordinary descriptor.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    const char streamMode[3] = {mode[0], update ? '+' : '\0', '\0'};
    FILE* file = ::fdopen(fd, streamMode);
    if (!file) ::close(fd);
    return file;
}

namespace {

// Opens path for reading without waiting and checks that it is a regular file; -1 with result filled in
// otherwise. *size gets the file's size.
int OpenForReading(const std::string& path, FileReadResult* result, off_t* size) {
    if (path.find('\0') != std::string::npos) {
        result->status = FileReadStatus::kMissing;
        result->error = ENOENT;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result->error = errno;
        result->status =
            (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::kMissing : FileReadStatus::kError;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        result->error = errno;
        result->status = FileReadStatus::kError;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result->error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        result->status = FileReadStatus::kNotRegular;
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

// Reads up to want bytes from fd into out; false with result filled in on a read error.
bool ReadUpTo(int fd, std::size_t want, std::string* out, FileReadResult* result) {
    out->clear();
    std::size_t done = 0;
    while (done < want) {
        const std::size_t chunk = std::min<std::size_t>(want - done, 1 << 16);
        if (out->size() < done + chunk) out->resize(done + chunk);
        const ssize_t r = ::read(fd, &(*out)[done], chunk);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            result->error = errno;
            result->status = FileReadStatus::kError;
            out->clear();
            return false;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    out->resize(done);
    return true;
}

}  // namespace

FileReadResult ReadFileBounded(const std::string& path, std::size_t limit) {
    FileReadResult result;
    off_t size = 0;
    const int fd = OpenForReading(path, &result, &size);
    if (fd < 0) return result;
    if (size > 0 && static_cast<unsigned long long>(size) > limit) {
        ::close(fd);
        result.status = FileReadStatus::kTooLarge;
        result.error = EFBIG;
        return result;
    }
    // The size said may be stale (a file still growing): one byte past the limit tells a file too large.
    const std::size_t want = limit == SIZE_MAX ? limit : limit + 1;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    const bool ok = ReadUpTo(fd, want, &bytes, &result);
    ::close(fd);
    if (!ok) return result;
    if (bytes.size() > limit) {
        result.status = FileReadStatus::kTooLarge;
        result.error = EFBIG;
        return result;
    }
    result.status = FileReadStatus::kOk;
    result.error = 0;
    result.bytes = std::move(bytes);
    return result;
}

FileReadResult ReadFilePrefix(const std::string& path, std::size_t n) {
    FileReadResult result;
    off_t size = 0;
    const int fd = OpenForReading(path, &result, &size);
    if (fd < 0) return result;
    std::string bytes;
    const bool ok = ReadUpTo(fd, n, &bytes, &result);
    ::close(fd);
    if (!ok) return result;
    result.status = FileReadStatus::kOk;
    result.error = 0;
    result.bytes = std::move(bytes);
    return result;
}

std::string FileReadProblem(const FileReadResult& result, std::size_t limit) {
    switch (result.status) {
        case FileReadStatus::kOk:
            return "read";
        case FileReadStatus::kMissing:
            return "no such file";
        case FileReadStatus::kNotRegular:
            return "not a regular file";
        case FileReadStatus::kTooLarge:
            return "larger than " + std::to_string(limit) + " bytes";
        case FileReadStatus::kError:
            break;
    }
    return std::strerror(result.error ? result.error : EIO);
}

std::string TemporaryPrefixOf(const std::string& path) {
    return path + ".tmp";
}

std::string FinalLinkTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return at;
        target.resize(static_cast<size_t>(n));
        if (target[0] != '/') {
            std::string dir, name;
            SplitPath(at, &dir, &name);
            target = dir + "/" + target;
        }
        at = target;
    }
    return at;
}

bool WriteWhole(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

namespace {

// The one safe write: the bytes into a new temporary file whose name starts with stem, synced and closed,
// then `name` gives it its name (answering 0 or an errno); the directory dir is synced last. Any failure
// removes the temporary file again.
FileWriteResult WriteThroughTemporary(const std::string& stem, unsigned mode, const std::string& bytes,
                                      const char* namingStep, const std::string& dir,
                                      const std::function<int(const std::string& temporary)>& name) {
    std::string temp;
    const int fd = bbCreateUniqueFile(stem, mode, &temp);
    if (fd < 0) return Failed(-1, errno, "create");
    int error = 0;
    const char* step = "";
    if (!WriteWhole(fd, bytes)) {
        error = errno;
        step = "write";
    }
    if (!error && ::fsync(fd) != 0) {
        error = errno;
        step = "sync";
    }
    if (::close(fd) != 0 && !error) {
        error = errno;
        step = "sync";
    }
    if (!error) {
        error = name(temp);
        if (error) step = namingStep;
    }
    if (error) {
        ::unlink(temp.c_str());
        FileWriteResult failed = Failed(-2, error, step);
        failed.temporary = temp;
        return failed;
    }
    SyncDirectory(dir);
    return FileWriteResult();
}

}  // namespace

FileWriteResult WriteFileReplacing(const std::string& givenPath, const std::string& bytes, unsigned mode) {
    // A link (a save linked into a synced folder) stays a link: its target is what gets replaced, through
    // a temporary file beside the target, on the target's file system.
    const std::string path = FinalLinkTarget(givenPath);
    // The temporary name is unique and the file created exclusively: another writer can never hand its
    // half-written file to this rename, nor this one to its.
    std::string dir, name;
    SplitPath(path, &dir, &name);
    return WriteThroughTemporary(
        TemporaryPrefixOf(path) + ".", mode, bytes, "rename", dir,
        [&path](const std::string& temp) { return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno; });
}

FileWriteResult WriteFileAsNew(const std::string& dir, const std::string& temporaryPrefix,
                               const std::string& bytes, const std::vector<std::string>& names,
                               std::string* taken, unsigned mode) {
    return WriteThroughTemporary(dir + "/" + temporaryPrefix, mode, bytes, "name", dir,
                                 [&](const std::string& temp) {
                                     for (const std::string& name : names) {
                                         const int error = bbRenameNew(temp, dir + "/" + name);
                                         if (error == 0) *taken = name;
                                         if (error != EEXIST) return error;
                                     }
                                     return EEXIST;
                                 });
}

int RemoveTemporaryFiles(const std::string& dir,
                         const std::function<bool(const std::string& name)>& isTemporary) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    const int dfd = ::dirfd(d);
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (!isTemporary(entry)) continue;
        struct stat st;
        if (::fstatat(dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
        if (::unlinkat(dfd, entry.c_str(), 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

int RemoveStaleTemporaries(const std::string& path) {
    std::string dir, name;
    SplitPath(path, &dir, &name);
    const std::string exact = name + ".tmp";
    const std::string numbered = exact + ".";
    return RemoveTemporaryFiles(dir, [&exact, &numbered](const std::string& entry) {
        return entry == exact || entry.compare(0, numbered.size(), numbered) == 0;
    });
}

FileOwnership TakeFileOwnerLock(const std::string& path, int* error) {
    // The lock is on the directory itself: a directory entry can be replaced, removed, or be a pipe or a
    // link to a device, the directory that holds the save cannot. Nothing is created for it.
    // The descriptor stays open, on purpose, for the rest of the process: closing it would end the lock.
    // The directory owned already is known by its identity, as relative paths depend on the current one.
    static std::mutex mutex;
    static dev_t ownedDevice = 0;
    static ino_t ownedInode = 0;
    static bool ownsOne = false;
    std::lock_guard<std::mutex> hold(mutex);
    int ignored = 0;
    if (!error) error = &ignored;
    *error = 0;
    std::string dir, name;
    SplitPath(path, &dir, &name);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return FileOwnership::kUnknown;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *error = errno;
        ::close(fd);
        return FileOwnership::kUnknown;
    }
    if (ownsOne && st.st_dev == ownedDevice && st.st_ino == ownedInode) {
        ::close(fd);
        return FileOwnership::kOwned;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
        ::close(fd);
        return *error == EWOULDBLOCK ? FileOwnership::kBusy : FileOwnership::kUnknown;
    }
    ownsOne = true;
    ownedDevice = st.st_dev;
    ownedInode = st.st_ino;
    return FileOwnership::kOwned;
}

std::string DirectoryForMessages(const std::string& path) {
    std::string dir, name;
    SplitPath(path, &dir, &name);
    char resolved[PATH_MAX];
    if (::realpath(dir.c_str(), resolved)) return resolved;
    return dir;
}
