// Asynchronous sockets: the operations, the lock-free operation ring and c_Socket's state machine.
#include "net/Socket.h"

#include "core/Error.h"
#include "host/BBGame.h"

// Carries connects, sends and receives from the main thread to the OS and their outcomes back. A
// c_Socket call wraps its arguments in an operation and puts it on one of two rings; a worker
// executes it, or the event pass polls it where there are no threads. The outcome stays inside the
// operation until an event pass completes and deletes it. Sends and receives are ignored until a
// connect's completion has set kConnected.
void c_AsyncConnectOp::p_Execute__UNSAFE__(c_Socket* source) {
    connected = socket->Connect(host, port);
}

bool c_AsyncConnectOp::p_Poll(c_Socket* source) {
    Begin();
    const int step = socket->ConnectStep(host, port, since);
    connected = step == 1;
    return step != BBSocket::kPending;
}

void c_AsyncConnectOp::p_Complete(c_Socket* source) {
    // Set before the callback, so the callback can already queue sends and receives.
    if (connected) source->state |= c_Socket::kConnectDone | c_Socket::kConnected;
    if (onComplete) onComplete->p_OnConnectComplete(connected, source);
}

void c_AsyncSendOp::p_Execute__UNSAFE__(c_Socket* source) {
    count = socket->Send(buffer, offset, count);
}

bool c_AsyncSendOp::p_Poll(c_Socket* source) {
    // The quiet limit starts at the first poll, so time spent queued behind other operations does
    // not count against it.
    Begin();
    const int before = sent;
    const int step = socket->SendStep(buffer, offset, count, &sent, since);
    // The peer took bytes: the wait for the rest starts afresh, as a blocking send's does.
    if (sent != before) since = std::chrono::steady_clock::now();
    if (step == BBSocket::kPending) return false;
    // Until now count had to stay the requested size: with 400 of 1000 bytes sent, the next step
    // offers the remaining 600.
    count = step;
    return true;
}

void c_AsyncSendOp::p_Complete(c_Socket* source) {
    if (onComplete) onComplete->p_OnSendComplete(buffer, offset, count, source);
}

void c_AsyncReceiveOp::p_Execute__UNSAFE__(c_Socket* source) {
    count = socket->Receive(buffer, offset, count);
}

bool c_AsyncReceiveOp::p_Poll(c_Socket* source) {
    Begin();
    const int step = socket->ReceiveStep(buffer, offset, count, since);
    if (step == BBSocket::kPending) return false;
    count = step;
    return true;
}

void c_AsyncReceiveOp::p_Complete(c_Socket* source) {
    if (onComplete) onComplete->p_OnReceiveComplete(buffer, offset, count, source);
}

c_AsyncQueue::~c_AsyncQueue() {
    // Completed slots were nulled, so this frees just the operations still queued, without running
    // their callbacks.
    for (c_AsyncOp* op : ops) delete op;
}

void c_AsyncQueue::p_Enqueue(c_AsyncOp* op) {
    const int put = putIndex.load(std::memory_order_relaxed);
    const int next = (put + 1) % kSize;
    // One slot stays empty, because equal indices mean an idle ring: with put at 255 and complete
    // at 0, next wraps to 0 and is refused.
    if (next == completeIndex.load(std::memory_order_relaxed)) bbError("AsyncQueue queue overflow!");
    ops[static_cast<size_t>(put)] = op;
    putIndex.store(next, std::memory_order_release);
    if (threads) Start();
}

void c_AsyncQueue::Run__UNSAFE__() {
    for (;;) {
        const int exec = executeIndex.load(std::memory_order_relaxed);
        if (exec == putIndex.load(std::memory_order_acquire)) break;
        ops[static_cast<size_t>(exec)]->p_Execute__UNSAFE__(owner);
        // From here the main thread may delete the operation, so the worker must not touch it
        // again.
        executeIndex.store((exec + 1) % kSize, std::memory_order_release);
    }
}

void c_AsyncQueue::p_UpdateAsyncEvents() {
    if (threads) {
        if (executeIndex.load(std::memory_order_acquire) != putIndex.load(std::memory_order_relaxed)) Start();
    } else {
        // Each operation in turn, as the worker would run them, as far as they go without waiting.
        for (;;) {
            const int exec = executeIndex.load(std::memory_order_relaxed);
            if (exec == putIndex.load(std::memory_order_relaxed)) break;
            // A pending operation keeps its slot and ends the loop, so later ones cannot overtake
            // it.
            if (!ops[static_cast<size_t>(exec)]->p_Poll(owner)) break;
            executeIndex.store((exec + 1) % kSize, std::memory_order_release);
        }
    }
    for (;;) {
        const int done = completeIndex.load(std::memory_order_relaxed);
        if (done == executeIndex.load(std::memory_order_acquire)) break;
        c_AsyncOp* op = ops[static_cast<size_t>(done)];
        ops[static_cast<size_t>(done)] = nullptr;
        // The slot is released before the callback runs, so the callback can enqueue into it and a
        // nested pass would not complete the same operation twice.
        completeIndex.store((done + 1) % kSize, std::memory_order_release);
        op->p_Complete(owner);
        delete op;
    }
}

bool c_AsyncQueue::p_Idle() const {
    return completeIndex.load(std::memory_order_acquire) == putIndex.load(std::memory_order_acquire);
}

c_Socket::c_Socket(const String& protocolName) {
    if (protocolName == String("stream")) {
        protocol = BBSocket::kStream;
    } else if (protocolName == String("server")) {
        protocol = BBSocket::kServer;
    } else if (protocolName == String("datagram")) {
        protocol = BBSocket::kDatagram;
    } else {
        bbError("Illegal socket protocol");
    }
    socket = new BBSocket();
    if (!socket->Open(protocol)) bbError("Socket open failed");
    state = kOpen;
    p_Start();
}

void c_Socket::p_Start() {
    // Separate rings let sends proceed while a receive blocks its worker.
    receiveQueue = new c_AsyncQueue(this);
    sendQueue = new c_AsyncQueue(this);
    receiveQueue->threads = sendQueue->threads = !BBGame::_game || BBGame::_game->UsesThreads();
    bb_asyncevent_AddAsyncEventSource(this);
}

void c_Socket::p_ConnectAsync(const String& host, int port, c_IOnConnectComplete* onComplete) {
    if (!p_IsOpen() || p_IsConnected() || p_IsListening()) return;
    receiveQueue->p_Enqueue(new c_AsyncConnectOp(socket, host, port, onComplete));
}

void c_Socket::p_SendAsync(c_DataBuffer* data, int offset, int count, c_IOnSendComplete* onComplete) {
    if (!p_IsConnected()) return;
    sendQueue->p_Enqueue(new c_AsyncSendOp(socket, data, offset, count, onComplete));
}

void c_Socket::p_ReceiveAsync(c_DataBuffer* data, int offset, int count, c_IOnReceiveComplete* onComplete) {
    if (!p_IsConnected()) return;
    receiveQueue->p_Enqueue(new c_AsyncReceiveOp(socket, data, offset, count, onComplete));
}

void c_Socket::p_Close() {
    // A worker blocked on the handle wakes and its operation completes in a later pass; the
    // BBSocket itself stays, since queued operations point to it.
    socket->Close();
    state = 0;
}

void c_Socket::p_UpdateAsyncEvents() {
    // Receives go first: a send queued by a connect callback here is picked up by the send queue
    // in the same pass.
    receiveQueue->p_UpdateAsyncEvents();
    sendQueue->p_UpdateAsyncEvents();
}
