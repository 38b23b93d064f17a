// The platform side of the net layer, all in one place: worker threads over std::thread and the blocking
// socket calls over POSIX sockets, and the same calls in steps that never wait, for hosts without threads.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "core/Error.h"
#include "net/Lookup.h"
#include "net/Socket.h"
#include "net/Thread.h"

void BBThread::Start() {
    if (running.load(std::memory_order_acquire) == 1) return;
    result = nullptr;
    running.store(1, std::memory_order_release);
    try {
        std::thread([this] {
            Run__UNSAFE__();
            // The last touch of this object by the worker: Start may run again as soon as it is seen.
            running.store(2, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        bbPrint("CreateThread failed!");
        bbExit(-1);
    }
}

namespace {
// Longest host name handed to the resolver.
constexpr int kMaxHostLength = 1023;

// Resolves host to an IPv4 address in host byte order; an empty host is 0.0.0.0. False when the name is
// too long, holds a NUL, does not resolve or, with a budget (milliseconds, -1 for none), is not resolved
// in time (timedOut set).
bool ResolveIPv4(const String& host, unsigned* address, int budgetMs = -1, bool* timedOut = nullptr) {
    if (host.Empty()) {
        *address = 0;
        return true;
    }
    if (host.Length() > kMaxHostLength) return false;
    const std::string name = host.ToLatin1();
    if (name.find('\0') != std::string::npos) return false;
    bool late = false;
    const bool found = LookupHost(name, address, budgetMs, &late);
    if (late && timedOut) *timedOut = true;
    return found;
}

sockaddr_in ToSockaddr(const BBSocketAddress& a) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(a.port));
    sa.sin_addr.s_addr = htonl(a.address);
    return sa;
}

void FromSockaddr(const sockaddr_in& sa, BBSocketAddress* a) {
    a->port = ntohs(sa.sin_port);
    a->address = ntohl(sa.sin_addr.s_addr);
}

// One end of a socket's connection, as getsockname or getpeername reports it.
bool QueryAddress(int (*query)(int, sockaddr*, socklen_t*), int fd, BBSocketAddress* address) {
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    if (!address || query(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
    FromSockaddr(sa, address);
    return true;
}

// A connect that failed without waiting leaves the handle marked as connecting, and the next connect on it
// would be refused; dissolving the attempt lets another try follow, as after a blocking connect.
void DissolveConnect(int fd) {
    sockaddr none;
    std::memset(&none, 0, sizeof none);
    none.sa_family = AF_UNSPEC;
    ::connect(fd, &none, sizeof none);
}

// The byte range [offset, offset + count) clipped to the buffer; false when it starts outside it.
bool ClipRange(BBDataBuffer* buffer, int offset, int* count) {
    if (!buffer || !buffer->data || offset < 0 || *count < 0 || offset > buffer->length) return false;
    if (*count > buffer->length - offset) *count = buffer->length - offset;
    return true;
}
}  // namespace

bool BBSocketAddress::Set(const String& host, int newPort) {
    unsigned resolved = 0;
    if (newPort < 0 || newPort > 65535 || !ResolveIPv4(host, &resolved)) return false;
    address = resolved;
    port = newPort;
    return true;
}

String BBSocketAddress::Host() const {
    char text[INET_ADDRSTRLEN] = {0};
    in_addr in;
    in.s_addr = htonl(address);
    inet_ntop(AF_INET, &in, text, sizeof text);
    return String(text);
}

String BBSocketAddress::ToString() const {
    return Host() + ":" + String(port);
}

BBSocket::~BBSocket() {
    Close();
}

bool BBSocket::Open(int newProtocol) {
    if (sock.load() >= 0) return false;
    int fd = -1;
    if (newProtocol == kStream || newProtocol == kServer) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    } else if (newProtocol == kDatagram) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    if (fd < 0) return false;
    protocol = newProtocol;
    sock.store(fd);
    return true;
}

void BBSocket::Close() {
    const int fd = sock.exchange(-1);
    if (fd < 0) return;
    // shutdown wakes a worker blocked in connect, send or receive on this handle; close alone would not.
    shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

bool BBSocket::Bind(const String& host, int port) {
    BBSocketAddress address;
    if (!address.Set(host, port)) return false;
    sockaddr_in sa = ToSockaddr(address);
    return ::bind(sock.load(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

void BBSocket::SetTimeLimits(int quietMs, int wholeMs) {
    quietMs_ = quietMs > 0 ? quietMs : 0;
    hasDeadline_ = wholeMs > 0;
    if (hasDeadline_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(wholeMs);
}

int BBSocket::WaitBudget() const {
    long long budget = quietMs_ > 0 ? quietMs_ : -1;
    if (hasDeadline_) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline_ - std::chrono::steady_clock::now())
                                   .count();
        if (left <= 0) return 0;
        if (budget < 0 || left < budget) budget = left;
    }
    return static_cast<int>(budget);
}

bool BBSocket::WaitReady(int fd, short events) {
    for (;;) {
        const int budget = WaitBudget();
        if (budget < 0) return true;
        if (budget > 0) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, budget);
            if (n < 0 && errno == EINTR) continue;
            // Ready, hung up or in error: the call itself reports which.
            if (n != 0) return true;
        }
        timedOut.store(true, std::memory_order_release);
        errno = ETIMEDOUT;
        return false;
    }
}

bool BBSocket::Connect(const String& host, int port) {
    // The lookup keeps the same deadline as the connect: a resolver that never answers must not hold the
    // worker past it.
    BBSocketAddress address;
    bool late = false;
    if (port < 0 || port > 65535 || !ResolveIPv4(host, &address.address, WaitBudget(), &late)) {
        if (late) timedOut.store(true, std::memory_order_release);
        return false;
    }
    address.port = port;
    if (address.address == 0) return false;
    sockaddr_in sa = ToSockaddr(address);
    const int fd = sock.load();
    if (WaitBudget() < 0) return ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    // With a deadline the connect runs without blocking and its end is waited for: a peer that never
    // answers (a listener whose queue is full drops the request) would otherwise hold it for minutes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    if (!connected && errno == EINPROGRESS && WaitReady(fd, POLLOUT)) {
        int error = 0;
        socklen_t len = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    if (!connected) DissolveConnect(fd);
    ::fcntl(fd, F_SETFL, flags);
    return connected;
}

bool BBSocket::Listen(int backlog) {
    return ::listen(sock.load(), backlog) == 0;
}

bool BBSocket::Accept() {
    acceptedSock = ::accept4(sock.load(), nullptr, nullptr, SOCK_CLOEXEC);
    return acceptedSock >= 0;
}

BBSocket* BBSocket::Accepted() {
    if (acceptedSock < 0) return nullptr;
    BBSocket* accepted = new BBSocket();
    accepted->protocol = kStream;
    accepted->sock.store(acceptedSock);
    acceptedSock = -1;
    return accepted;
}

int BBSocket::Send(BBDataBuffer* buffer, int offset, int count) {
    if (!ClipRange(buffer, offset, &count)) return -1;
    const int fd = sock.load();
    const int budget = WaitBudget();
    if (budget == 0) {
        timedOut.store(true, std::memory_order_release);
        return -1;
    }
    if (budget > 0) {
        // A peer that stops reading: the send gives up after the budget without progress, answering what
        // went out so far (or -1).
        timeval limit{budget / 1000, (budget % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    const int sent =
        static_cast<int>(::send(fd, buffer->data + offset, static_cast<size_t>(count), MSG_NOSIGNAL));
    if (budget > 0 && sent < count && (sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK))
        timedOut.store(true, std::memory_order_release);
    return sent;
}

int BBSocket::Receive(BBDataBuffer* buffer, int offset, int count) {
    if (!ClipRange(buffer, offset, &count)) return -1;
    const int fd = sock.load();
    if (!WaitReady(fd, POLLIN)) return -1;
    return static_cast<int>(::recv(fd, buffer->data + offset, static_cast<size_t>(count), 0));
}

int BBSocket::SendTo(BBDataBuffer* buffer, int offset, int count, const BBSocketAddress* address) {
    if (!address || !ClipRange(buffer, offset, &count)) return -1;
    sockaddr_in sa = ToSockaddr(*address);
    return static_cast<int>(::sendto(sock.load(), buffer->data + offset, static_cast<size_t>(count),
                                     MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa));
}

int BBSocket::ReceiveFrom(BBDataBuffer* buffer, int offset, int count, BBSocketAddress* address) {
    if (!ClipRange(buffer, offset, &count)) return -1;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    std::memset(&sa, 0, sizeof sa);
    const int got =
        static_cast<int>(::recvfrom(sock.load(), buffer->data + offset, static_cast<size_t>(count), 0,
                                    reinterpret_cast<sockaddr*>(&sa), &len));
    if (got >= 0 && address) FromSockaddr(sa, address);
    return got;
}

bool BBSocket::GetLocalAddress(BBSocketAddress* address) {
    return QueryAddress(::getsockname, sock.load(), address);
}

bool BBSocket::GetRemoteAddress(BBSocketAddress* address) {
    return QueryAddress(::getpeername, sock.load(), address);
}

bool BBSocket::OutOfTime(std::chrono::steady_clock::time_point since) {
    const auto now = std::chrono::steady_clock::now();
    const bool out = (hasDeadline_ && now >= deadline_) ||
                     (quietMs_ > 0 && now - since >= std::chrono::milliseconds(quietMs_));
    if (out) {
        timedOut.store(true, std::memory_order_release);
        errno = ETIMEDOUT;
    }
    return out;
}

bool BBSocket::EndConnectStep(int fd, bool connected) {
    if (fd >= 0 && !connected) DissolveConnect(fd);
    if (fd >= 0 && connectFlags_ != -1) ::fcntl(fd, F_SETFL, connectFlags_);
    connectFlags_ = -1;
    return connected;
}

int BBSocket::ConnectStep(const String& host, int port, std::chrono::steady_clock::time_point since) {
    const int fd = sock.load();
    if (fd < 0) return EndConnectStep(fd, false) ? 1 : 0;
    if (connectFlags_ == -1) {
        // The name is looked up here, as Connect does; only the connect itself is left to later steps.
        BBSocketAddress address;
        if (!address.Set(host, port) || address.address == 0 || OutOfTime(since)) return 0;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return 0;
        connectFlags_ = flags;
        sockaddr_in sa = ToSockaddr(address);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return EndConnectStep(fd, true);
        if (errno != EINPROGRESS) return EndConnectStep(fd, false) ? 1 : 0;
    }
    pollfd p{fd, POLLOUT, 0};
    const int n = ::poll(&p, 1, 0);
    if (n <= 0) {
        if (n < 0 && errno != EINTR) return EndConnectStep(fd, false) ? 1 : 0;
        return OutOfTime(since) ? (EndConnectStep(fd, false) ? 1 : 0) : kPending;
    }
    int error = 0;
    socklen_t len = sizeof error;
    const bool connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    return EndConnectStep(fd, connected) ? 1 : 0;
}

int BBSocket::SendStep(BBDataBuffer* buffer, int offset, int count, int* sent,
                       std::chrono::steady_clock::time_point since) {
    if (!ClipRange(buffer, offset, &count)) return -1;
    // Past the whole deadline nothing more goes out, as with Send.
    if (hasDeadline_ && *sent < count && std::chrono::steady_clock::now() >= deadline_) {
        timedOut.store(true, std::memory_order_release);
        return *sent > 0 ? *sent : -1;
    }
    if (*sent < count) {
        const ssize_t n = ::send(sock.load(), buffer->data + offset + *sent,
                                 static_cast<size_t>(count - *sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) *sent += static_cast<int>(n);
        // An error after some bytes went out answers those bytes, as a blocking send does.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return *sent > 0 ? *sent : -1;
    }
    if (*sent >= count) return *sent;
    if (!OutOfTime(since)) return kPending;
    return *sent > 0 ? *sent : -1;
}

int BBSocket::ReceiveStep(BBDataBuffer* buffer, int offset, int count,
                          std::chrono::steady_clock::time_point since) {
    if (!ClipRange(buffer, offset, &count)) return -1;
    if (hasDeadline_ && std::chrono::steady_clock::now() >= deadline_) {
        timedOut.store(true, std::memory_order_release);
        return -1;
    }
    const ssize_t n = ::recv(sock.load(), buffer->data + offset, static_cast<size_t>(count), MSG_DONTWAIT);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    return OutOfTime(since) ? -1 : kPending;
}
