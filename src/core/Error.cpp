// Fatal errors and status printing; the signal path uses only async-signal-safe calls.
#include "core/Error.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// Ends the program with a message, along two paths. Ordinary errors go through bbError to bbExit,
// which runs the registered hook once, flushes stdio and leaves by _exit. Signals go to onSignal,
// which uses neither the hook nor stdio and sends its message with plain write calls.
void (*exitHook)() = nullptr;
int exitCode = 0;
}  // namespace

void bbSetExitHook(void (*hook)()) {
    exitHook = hook;
}

int bbExitingCode() {
    return exitCode;
}

void bbExit(int code) {
    exitCode = code;
    if (void (*hook)() = exitHook) {
        // Cleared before the call, so a fatal error raised inside the hook comes back through
        // bbExit without running it again.
        exitHook = nullptr;
        hook();
    }
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void bbError(const String& message) {
    if (message.Empty()) bbExit(0);
    std::string line = "Tarvek Runtime Error : " + message.ToUtf8() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    bbExit(-1);
}

void bbPrint(const String& line) {
    std::string bytes = line.ToUtf8();
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The signal path does not flush either, so a line left buffered here would vanish in a crash.
    std::fflush(stdout);
}

const char* bbSignalMessage(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "Memory access violation";
        case SIGILL:
            return "Illegal instruction";
        case SIGFPE:
            return "Floating point exception";
        default:
            return "Unknown signal";
    }
}

namespace {
void writeAll(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void onSignal(int sig) {
    // stdio is not safe here: write the two pieces of the message directly and leave at once.
    static const char prefix[] = "Tarvek Runtime Error : ";
    const char* msg = bbSignalMessage(sig);
    writeAll(prefix, sizeof prefix - 1);
    writeAll(msg, std::strlen(msg));
    writeAll("\n", 1);
    // A parent process sees 255 for bbError's -1 too, as only the low 8 bits are passed on.
    _exit(255);
}
}  // namespace

void bbInstallSignalHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGILL, &sa, nullptr);
    sigaction(SIGFPE, &sa, nullptr);
}
