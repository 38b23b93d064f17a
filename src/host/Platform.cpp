// The operating system calls below the platform line: POSIX and glibc where they exist, plain fallbacks
// elsewhere.
#include "host/Platform.h"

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
