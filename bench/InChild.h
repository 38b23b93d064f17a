// Measuring in a child process of its own, so that its memory figures are its own: the child computes a
// plain record and hands it back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Runs measure() in a forked child and stores the record it returns in out; false when the child failed.
template <class Record, class Measure>
bool RunInChild(Record& out, Measure measure) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);  // or the child's copy of the buffer is written twice
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const Record r = measure();
        const bool ok = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    const bool got = read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
