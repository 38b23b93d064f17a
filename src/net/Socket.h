// Sockets: the blocking OS wrapper BBSocket, the operation queues run by worker threads, and c_Socket,
// whose connect, send and receive complete on the main thread inside bb_asyncevent_UpdateAsyncEvents.
#pragma once

#include <atomic>
#include <chrono>

#include "core/Array.h"
#include "core/String.h"
#include "net/AsyncEvent.h"
#include "net/DataBuffer.h"
#include "net/Thread.h"

// One IPv4 socket address.
class BBSocketAddress {
  public:
    // Resolves host (empty: any address) and takes port; false when the name does not resolve or the port
    // is outside 0..65535, leaving the address unchanged.
    bool Set(const String& host, int port);
    // Dotted-quad text of the address.
    String Host() const;
    int Port() const { return port; }
    // "a.b.c.d:port".
    String ToString() const;

    int port = 0;          // host byte order
    unsigned address = 0;  // IPv4, host byte order, 0 = 0.0.0.0
};

// Thin blocking wrappers of the OS socket calls; each answers true on success or the OS byte count.
class BBSocket {
  public:
    BBSocket() = default;
    virtual ~BBSocket();
    BBSocket(const BBSocket&) = delete;
    BBSocket& operator=(const BBSocket&) = delete;

    enum { kStream = 1, kServer = 2, kDatagram = 3 };

    // TCP with no-delay for stream and server, UDP for datagram.
    bool Open(int protocol);
    // Wakes any call blocked on the socket, then closes the handle.
    void Close();
    bool Bind(const String& host, int port);
    // Fails without touching the network when the host does not resolve: an unresolved address must not
    // quietly mean this machine.
    bool Connect(const String& host, int port);
    bool Listen(int backlog);
    bool Accept();
    // A new socket for the handle of the last Accept, or null; the caller owns it.
    BBSocket* Accepted();
    // Send and receive count bytes of buffer from offset (clipped to the buffer); the OS result, -1 for a
    // range outside the buffer. Sending to a closed peer answers -1 instead of raising SIGPIPE.
    int Send(BBDataBuffer* buffer, int offset, int count);
    int Receive(BBDataBuffer* buffer, int offset, int count);
    int SendTo(BBDataBuffer* buffer, int offset, int count, const BBSocketAddress* address);
    int ReceiveFrom(BBDataBuffer* buffer, int offset, int count, BBSocketAddress* address);
    bool GetLocalAddress(BBSocketAddress* address);
    bool GetRemoteAddress(BBSocketAddress* address);

    // The same three calls in steps that never wait, for a host without threads: each step answers
    // kPending while the call would still have to wait, else what the call answers (1 or 0 for the
    // connect). The time limits count from `since`, when the call's first step was made (for Send, when
    // its last bytes went out); *sent carries the bytes a Send has moved over its steps, from 0.
    static constexpr int kPending = -2;
    int ConnectStep(const String& host, int port, std::chrono::steady_clock::time_point since);
    int SendStep(BBDataBuffer* buffer, int offset, int count, int* sent,
                 std::chrono::steady_clock::time_point since);
    int ReceiveStep(BBDataBuffer* buffer, int offset, int count, std::chrono::steady_clock::time_point since);

    // Limits the waits of Connect, Send and Receive from now on (0: no limit): each call waits at most
    // quietMs for the peer to make progress, and none waits beyond wholeMs from now. A call that runs out
    // of time fails (false, or -1) and sets timedOut. Set before the first call is queued.
    void SetTimeLimits(int quietMs, int wholeMs);

    std::atomic<int> sock{-1};
    int protocol = 0;
    int acceptedSock = -1;
    std::atomic<bool> timedOut{false};

  private:
    // Milliseconds the next wait may last: -1 without limits, 0 when the time is up.
    int WaitBudget() const;
    // Waits for events on fd within the limits; false (and timedOut) when the time ran out first.
    bool WaitReady(int fd, short events);
    // For a step that would wait: true (and timedOut) when a wait begun at `since` is out of time.
    bool OutOfTime(std::chrono::steady_clock::time_point since);
    // Ends a connect begun by ConnectStep: the handle blocks again; answers connected.
    bool EndConnectStep(int fd, bool connected);

    int connectFlags_ = -1;  // the handle's flags while a ConnectStep is under way, -1 otherwise

    int quietMs_ = 0;
    bool hasDeadline_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

class c_Socket;
class c_AsyncQueue;

class c_IOnConnectComplete {
  public:
    virtual ~c_IOnConnectComplete() = default;
    virtual void p_OnConnectComplete(bool connected, c_Socket* source) = 0;
};

class c_IOnSendComplete {
  public:
    virtual ~c_IOnSendComplete() = default;
    virtual void p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) = 0;
};

// count: bytes received, 0 when the peer closed the connection, negative on error.
class c_IOnReceiveComplete {
  public:
    virtual ~c_IOnReceiveComplete() = default;
    virtual void p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) = 0;
};

// One queued operation: executed on the worker thread, completed on the main thread. A host without
// threads polls it on the main thread instead (p_Poll), in steps that never wait.
class c_AsyncOp {
  public:
    virtual ~c_AsyncOp() = default;
    virtual void p_Complete(c_Socket* source) = 0;
    virtual void p_Execute__UNSAFE__(c_Socket* source) = 0;
    // One step of the execution without waiting; true once it is done, with the result p_Execute__UNSAFE__
    // would leave. Here: the whole execution at once.
    virtual bool p_Poll(c_Socket* source) {
        p_Execute__UNSAFE__(source);
        return true;
    }

  protected:
    // When the step under way began to wait, set by the first step.
    std::chrono::steady_clock::time_point since;
    bool begun = false;
    void Begin() {
        if (!begun) since = std::chrono::steady_clock::now();
        begun = true;
    }
};

class c_AsyncConnectOp : public c_AsyncOp {
  public:
    c_AsyncConnectOp(BBSocket* socket, const String& host, int port, c_IOnConnectComplete* onComplete)
        : socket(socket), host(host), port(port), onComplete(onComplete) {}
    void p_Complete(c_Socket* source) override;
    void p_Execute__UNSAFE__(c_Socket* source) override;
    bool p_Poll(c_Socket* source) override;

    BBSocket* socket;
    String host;
    int port;
    c_IOnConnectComplete* onComplete;
    bool connected = false;
};

class c_AsyncSocketIoOp : public c_AsyncOp {
  public:
    c_AsyncSocketIoOp(BBSocket* socket, c_DataBuffer* buffer, int offset, int count)
        : socket(socket), buffer(buffer), offset(offset), count(count) {}

    BBSocket* socket;
    c_DataBuffer* buffer;
    int offset;
    int count;  // replaced by the OS result once executed
};

class c_AsyncSendOp : public c_AsyncSocketIoOp {
  public:
    c_AsyncSendOp(BBSocket* socket, c_DataBuffer* buffer, int offset, int count,
                  c_IOnSendComplete* onComplete)
        : c_AsyncSocketIoOp(socket, buffer, offset, count), onComplete(onComplete) {}
    void p_Complete(c_Socket* source) override;
    void p_Execute__UNSAFE__(c_Socket* source) override;
    bool p_Poll(c_Socket* source) override;

    c_IOnSendComplete* onComplete;
    int sent = 0;  // bytes gone out over the steps so far
};

class c_AsyncReceiveOp : public c_AsyncSocketIoOp {
  public:
    c_AsyncReceiveOp(BBSocket* socket, c_DataBuffer* buffer, int offset, int count,
                     c_IOnReceiveComplete* onComplete)
        : c_AsyncSocketIoOp(socket, buffer, offset, count), onComplete(onComplete) {}
    void p_Complete(c_Socket* source) override;
    void p_Execute__UNSAFE__(c_Socket* source) override;
    bool p_Poll(c_Socket* source) override;

    c_IOnReceiveComplete* onComplete;
};

// A ring of 256 operations run one after another by a worker thread and completed in order on the main
// thread. No lock: the worker writes only executeIndex, the main thread only putIndex and completeIndex;
// release stores and acquire loads order each slot's contents with the index that passes it. Without
// threads the main thread polls the operations in turn itself, in each event pass before completing.
class c_AsyncQueue : public c_Thread, public c_IAsyncEventSource {
  public:
    static constexpr int kSize = 256;

    explicit c_AsyncQueue(c_Socket* owner) : owner(owner), ops(kSize, nullptr) {}
    ~c_AsyncQueue() override;

    // Takes ownership of the operation; fatal "AsyncQueue queue overflow!" for the 256th unfinished one.
    void p_Enqueue(c_AsyncOp* op);
    // Restarts a worker that ended just as an operation arrived (without threads: polls the operations
    // in turn until one must wait), then completes every executed operation.
    void p_UpdateAsyncEvents() override;
    void Run__UNSAFE__() override;
    // True when every enqueued operation has been completed.
    bool p_Idle() const;

    c_Socket* owner;
    bool threads = true;  // a worker thread executes the operations; false: p_UpdateAsyncEvents polls them
    Array<c_AsyncOp*> ops;
    std::atomic<int> putIndex{0};
    std::atomic<int> completeIndex{0};
    std::atomic<int> executeIndex{0};
};

// An asynchronous socket. Once created it stays registered as an event source for the rest of the run and
// its worker threads may refer to it, so it is never deleted. Its queues have worker threads when the host
// uses threads (BBGame::UsesThreads, and when there is no host), and are polled in the event passes
// otherwise.
class c_Socket : public c_IAsyncEventSource {
  public:
    enum { kOpen = 1, kConnectDone = 2, kConnected = 4, kListening = 8 };

    // "stream", "server" or "datagram"; fatal "Illegal socket protocol" or "Socket open failed".
    explicit c_Socket(const String& protocol);
    c_Socket(const c_Socket&) = delete;
    c_Socket& operator=(const c_Socket&) = delete;

    // Only while open and neither connected nor listening.
    void p_ConnectAsync(const String& host, int port, c_IOnConnectComplete* onComplete);
    // Both only while connected; ignored silently (no callback) otherwise.
    void p_SendAsync(c_DataBuffer* data, int offset, int count, c_IOnSendComplete* onComplete);
    void p_ReceiveAsync(c_DataBuffer* data, int offset, int count, c_IOnReceiveComplete* onComplete);
    // Closes the OS socket; the state becomes 0 and operations already queued still complete.
    void p_Close();
    // Deadlines of the blocking calls, see BBSocket::SetTimeLimits; call before p_ConnectAsync.
    void p_SetTimeLimits(int quietMs, int wholeMs) { socket->SetTimeLimits(quietMs, wholeMs); }
    // True once a call of this socket ran out of time (read on the main thread after its completion).
    bool p_TimedOut() const { return socket->timedOut.load(std::memory_order_acquire); }
    bool p_IsOpen() const { return (state & kOpen) != 0; }
    bool p_IsConnected() const { return (state & kConnected) != 0; }
    bool p_IsListening() const { return (state & kListening) != 0; }
    // True when both queues have completed everything enqueued on them.
    bool p_Idle() const { return receiveQueue->p_Idle() && sendQueue->p_Idle(); }
    void p_UpdateAsyncEvents() override;

    BBSocket* socket = nullptr;
    int protocol = 0;
    int state = 0;
    c_AsyncQueue* receiveQueue = nullptr;  // also carries the connect
    c_AsyncQueue* sendQueue = nullptr;

  private:
    void p_Start();
};
