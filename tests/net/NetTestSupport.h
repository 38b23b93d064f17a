// Test support for the net layer: a one-connection TCP server on loopback running on its own thread, and
// the event pump that drives completions on the test's (main) thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "net/AsyncEvent.h"
#include "net/Http.h"
#include "net/Socket.h"

// Readable failure messages for the program's text.
inline void PrintTo(const String& text, std::ostream* os) {
    *os << '"' << text.ToUtf8() << '"';
}

namespace nettest {

// Generous bounds: a healthy run needs a few dozen passes and milliseconds; a fault fails the test instead
// of hanging it.
constexpr int kMaxPasses = 20000;
constexpr int kWaitMs = 10000;

// Runs event passes until done() holds (checked after each pass), calling each() after every pass.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& each = {}) {
    for (int i = 0; i < kMaxPasses; ++i) {
        bb_asyncevent_UpdateAsyncEvents();
        if (each) each();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits until a socket's queues have completed everything, so that no later callback can arrive.
inline bool PumpUntilIdle(c_Socket* socket) {
    return PumpUntil([socket] { return socket == nullptr || socket->p_Idle(); });
}

// A port on 127.0.0.1 that nobody listens on: bound, then released.
inline int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// Accepts one connection, reads the request head (and a body of its Content-Length), then sends its steps
// and ends the connection as told. Step k > 0 is sent only after Release(k), so a test can make the client
// see each step in a receive of its own.
class LoopbackServer {
  public:
    // kHold keeps the connection silently until the client closes it; kDrip sends one byte of a head line
    // every 20 ms until the client closes it.
    enum class End { kClose, kReset, kEndless, kHold, kDrip };

    LoopbackServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::listen(listenFd_, 4) != 0)
            std::abort();
        socklen_t len = sizeof sa;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
    }

    ~LoopbackServer() {
        Release(1 << 20);
        Join();
        ::close(listenFd_);
    }

    int Port() const { return port_; }

    void Serve(std::vector<std::string> steps, End end = End::kClose) {
        thread_ = std::thread([this, steps = std::move(steps), end] { Run(steps, end); });
    }

    void Release(int step) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (step > released_) released_ = step;
        cv_.notify_all();
    }

    void Join() {
        if (thread_.joinable()) thread_.join();
    }

    // What the client sent (complete after Join).
    const std::string& Request() const { return request_; }
    bool Accepted() const { return accepted_; }
    // For End::kEndless: the client closed while the server was still sending.
    bool ClientGaveUp() const { return clientGaveUp_; }

  private:
    bool WaitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, kWaitMs) == 1;
    }

    void ReadRequest(int fd) {
        char chunk[4096];
        size_t headEnd = std::string::npos;
        size_t want = 0;
        for (;;) {
            if (headEnd == std::string::npos) {
                headEnd = request_.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    headEnd += 4;
                    const size_t at = request_.find("Content-Length: ");
                    want =
                        headEnd + (at < headEnd ? std::strtoul(request_.c_str() + at + 16, nullptr, 10) : 0);
                }
            }
            if (headEnd != std::string::npos && request_.size() >= want) return;
            if (!WaitReadable(fd)) return;
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) return;
            request_.append(chunk, static_cast<size_t>(got));
        }
    }

    void SendAll(int fd, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    void Run(const std::vector<std::string>& steps, End end) {
        if (!WaitReadable(listenFd_)) return;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) return;
        accepted_ = true;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A client that stops reading must not block the server (and the test) for ever.
        timeval limit{kWaitMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        ReadRequest(fd);
        for (size_t k = 0; k < steps.size(); ++k) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cv_.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                             [&] { return released_ >= static_cast<int>(k); });
            }
            SendAll(fd, steps[k]);
        }
        if (end == End::kEndless) {
            // One line without an end, until the client hangs up or far more than any buffer has gone out.
            const std::string filler(4096, 'A');
            for (int i = 0; i < 16384; ++i) {
                if (::send(fd, filler.data(), filler.size(), MSG_NOSIGNAL) <= 0) {
                    // A send timeout is not the client hanging up.
                    clientGaveUp_ = errno == EPIPE || errno == ECONNRESET;
                    break;
                }
            }
        } else if (end == End::kReset) {
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        } else if (end == End::kDrip) {
            const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
            while (std::chrono::steady_clock::now() < stop) {
                if (::send(fd, "A", 1, MSG_NOSIGNAL) <= 0) {
                    clientGaveUp_ = errno == EPIPE || errno == ECONNRESET;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } else if (end == End::kHold) {
            // Keep the connection until the client closes it.
            char byte;
            if (WaitReadable(fd)) clientGaveUp_ = ::recv(fd, &byte, 1, 0) <= 0;
        }
        ::close(fd);
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int released_ = 0;
    std::string request_;
    std::atomic<bool> accepted_{false};
    std::atomic<bool> clientGaveUp_{false};
};

}  // namespace nettest
