// Focus requests between two copies of the game through a named pipe beside the save.
#include "host/FocusRequests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::string FocusPipeOf(const std::string& statePath) {
    return statePath + ".focus";
}

bool RequestFocus(const std::string& statePath) {
    // O_NONBLOCK: with no reader the open fails at once (ENXIO) instead of waiting for one. O_NOFOLLOW
    // and the type check: nothing but our own pipe gets the byte.
    const int fd = ::open(FocusPipeOf(statePath).c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool sent = false;
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) sent = ::write(fd, "f", 1) == 1;
    ::close(fd);
    return sent;
}

int ListenForFocusRequests(const std::string& statePath) {
    const std::string path = FocusPipeOf(statePath);
    // Whatever is there was left by an earlier copy (this one owns the directory now).
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 &&
        (S_ISFIFO(st.st_mode) || S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)))
        ::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0600) != 0) return -1;
    // Opened for reading and writing: the pipe then always has a writer, so that a poll waits for bytes
    // instead of reporting the hang-up of every requester that has come and gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool TakeFocusRequests(int fd) {
    if (fd < 0) return false;
    bool any = false;
    char buf[64];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
    }
    return any;
}
