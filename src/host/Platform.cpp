// The operating system calls below the platform line: POSIX and glibc where they exist, plain fallbacks
// elsewhere.
#include "host/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
#ifdef __GLIBC__
// One allocator arena for the whole process, set before any thread starts. The threads here allocate
// little (the rasteriser's workers, the picture decoder, the tune streamer), and an arena of their own
// keeps blocks freed on another thread (decoded pictures) out of reach of the main arena's trim: at the
// "-hd2" picture set that held about ten megabytes.
const int kOneArena = mallopt(M_ARENA_MAX, 1);
#endif

#if defined(__unix__)
// The permissions new files get are asked for less the umask; mkstemp makes its files for the owner only,
// so the asked permissions are set afterwards, less the same mask. Read once before any thread starts
// (reading it means setting it).
#if defined(__EMSCRIPTEN__)
// The browser's file system applies no mask to the files it makes, and its umask() only keeps a stored
// 0777: taken as a mask, that would leave every kept file unreadable (permissions are checked there).
const mode_t kUmask = 0;
#else
const mode_t kUmask = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}();
#endif

// Errors of link() that say the file system has no hard links, rather than that this link cannot be. The
// file linked is always a temporary just made, with one link, so EMLINK (too many links) means the file
// system allows no second one: the browser build's file system answers so.
bool NoHardLinks(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK;
}
#endif
}  // namespace

std::string bbExecutablePath() {
#if defined(__linux__)
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
#endif
    return std::string();
}

void bbTrimHeap() {
#ifdef __GLIBC__
    (void)kOneArena;
    malloc_trim(0);
#endif
}

size_t bbPageSize() {
#if defined(__unix__)
    static const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) return static_cast<size_t>(page);
#endif
    return 4096;
}

unsigned char* bbAllocPages(size_t bytes) {
#if defined(__unix__)
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_NOHUGEPAGE
    // Pages of 4 KB, even where the system would hand out 2 MB ones: a huge page would make the untouched
    // ones around a written byte resident too.
    madvise(p, bytes, MADV_NOHUGEPAGE);
#endif
    return static_cast<unsigned char*>(p);
#else
    const size_t page = bbPageSize();
    const size_t rounded = (bytes + page - 1) / page * page;
    void* p = std::aligned_alloc(page, rounded);
    if (p) std::memset(p, 0, rounded);
    return static_cast<unsigned char*>(p);
#endif
}

void bbFreePages(unsigned char* block, size_t bytes) {
    if (!block) return;
#if defined(__unix__)
    munmap(block, bytes);
#else
    std::free(block);
#endif
}

bool bbZeroPage(unsigned char* page, size_t bytes) {
#if defined(__unix__)
    return madvise(page, bytes, MADV_DONTNEED) == 0;
#else
    return false;
#endif
}

bool bbResidentPages(const unsigned char* block, size_t bytes, unsigned char* flags) {
#if defined(__linux__)
    return mincore(const_cast<unsigned char*>(block), bytes, flags) == 0;
#else
    return false;
#endif
}

int bbCreateUniqueFilePlain(const std::string& stem, unsigned mode, std::string* path) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned long long> counter{0};
    const unsigned long long clock =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
#if defined(__unix__)
    const unsigned long long process = static_cast<unsigned long long>(::getpid());
#else
    const unsigned long long process = 0;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long v = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull ^ clock ^ (process << 32);
        std::string name = stem;
        for (int i = 0; i < 6; ++i, v /= 62) name += kChars[v % 62];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

int bbCreateUniqueFile(const std::string& stem, unsigned mode, std::string* path) {
#if defined(__unix__)
    std::string name = stem + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if ((mode & 07777) != 0600 && ::fchmod(fd, static_cast<mode_t>(mode) & ~kUmask & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return -1;
    }
    *path = name;
    return fd;
#else
    return bbCreateUniqueFilePlain(stem, mode, path);
#endif
}

int bbRenameNewPlain(const std::string& from, const std::string& to) {
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int bbRenameNew(const std::string& from, const std::string& to) {
#if defined(__unix__)
    // link() never replaces: the name is taken by this file or the call fails with EEXIST.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    const int error = errno;
    if (!NoHardLinks(error)) return error;
#endif
    return bbRenameNewPlain(from, to);
}
