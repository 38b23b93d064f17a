// Worker threads, the async event pass, the operation ring and c_Socket over real TCP and UDP on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "host/headless/HeadlessGame.h"
#include "net/AsyncEvent.h"
#include "net/Socket.h"
#include "net/Thread.h"

using nettest::LoopbackServer;
using nettest::PumpUntil;

namespace {

// ---- the event pass ----

struct CountingSource : c_IAsyncEventSource {
    // Goes up on each turn, so a test can tell a source that was skipped from one that was visited
    // twice.
    int updates = 0;
    bool removeSelf = false;
    bool nestedPass = false;
    void p_UpdateAsyncEvents() override {
        ++updates;
        // The outer pass is still on this source here. If the inner call visited sources too, it
        // would come back to this method and call itself again without end.
        if (nestedPass) bb_asyncevent_UpdateAsyncEvents();
        // The turn is counted before the source leaves the list, so the pass in which it removes
        // itself still shows up in updates.
        if (removeSelf) bb_asyncevent_RemoveAsyncEventSource(this);
    }
};

// b removes itself during its own turn, while c still waits behind it. If the removal moved c into
// b's place and the pass then stepped on, c would be missed and its count would stay 0.
TEST(AsyncEvents, ASourceThatRemovesItselfDoesNotCostTheNextOneItsTurn) {
    CountingSource a, b, c;
    b.removeSelf = true;
    for (auto* s : {&a, &b, &c}) bb_asyncevent_AddAsyncEventSource(s);
    bb_asyncevent_UpdateAsyncEvents();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(c.updates, 1);
    EXPECT_FALSE(bb_asyncevent__sources.p_Contains(&b));
    EXPECT_EQ(bb_asyncevent__current, nullptr);
    // The second pass shows that the removal lasts: b stays at 1 while c goes on to 2.
    bb_asyncevent_UpdateAsyncEvents();
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(c.updates, 2);
    // The list holds plain pointers to these local objects, so each one still in it must leave
    // before the function returns, or a later pass would call a dead object.
    bb_asyncevent_RemoveAsyncEventSource(&a);
    bb_asyncevent_RemoveAsyncEventSource(&c);
}

TEST(AsyncEvents, APassStartedFromACallbackDoesNothing) {
    CountingSource a, b;
    a.nestedPass = true;
    bb_asyncevent_AddAsyncEventSource(&a);
    bb_asyncevent_AddAsyncEventSource(&b);
    bb_asyncevent_UpdateAsyncEvents();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
    bb_asyncevent_RemoveAsyncEventSource(&a);
    bb_asyncevent_RemoveAsyncEventSource(&b);
}

TEST(AsyncEvents, TheListGrowsPastItsFirstCapacity) {
    // The vector gets its full size before any address is handed out. Adding elements later could
    // move them and leave the list with stale pointers.
    std::vector<CountingSource> many(25);
    for (auto& s : many) bb_asyncevent_AddAsyncEventSource(&s);
    bb_asyncevent_UpdateAsyncEvents();
    for (auto& s : many) EXPECT_EQ(s.updates, 1);
    for (auto& s : many) bb_asyncevent_RemoveAsyncEventSource(&s);
}

TEST(AsyncEventsDeathTest, AddingAnActiveSourceAgainIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // EXPECT_EXIT runs the block in a child process and matches its stderr only, so dup2(2, 1)
    // sends stdout there as well. The process must end by exiting with code 255; a crash by signal
    // would not match.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            CountingSource a;
            bb_asyncevent_AddAsyncEventSource(&a);
            bb_asyncevent_AddAsyncEventSource(&a);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Async event source is already active");
}

// ---- threads ----

struct Worker : c_Thread {
    // Atomic because the worker thread increments it while the test thread may read it.
    std::atomic<int> runs{0};
    int value = 7;
    void Run__UNSAFE__() override {
        ++runs;
        // The result is a plain pointer into this object, so it is valid only as long as the
        // Worker lives. The test compares the address, not the value 7.
        SetResult(&value);
    }
};

// Polls the thread state until it reads 2, which the tests here take as finished, and gives up
// after 20000 sleeps of at least 1 ms. Unlike PumpUntil it runs no event pass, so no completion is
// delivered while it waits.
bool WaitFinished(BBThread& t) {
    for (int i = 0; i < nettest::kMaxPasses; ++i) {
        if (t.running.load() == 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(Thread, RunsItsBodyOnAnotherThreadOncePerStart) {
    Worker w;
    EXPECT_EQ(w.running.load(), 0);
    EXPECT_EQ(w.Result(), nullptr);
    w.Start();
    ASSERT_TRUE(WaitFinished(w));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.runs.load(), 1);
    EXPECT_EQ(w.Result(), &w.value);
    // The same object is started again, but only after its first run has ended. The next wait
    // relies on Start moving the state off 2; otherwise it would return at once and runs could
    // still be 1.
    w.Start();
    ASSERT_TRUE(WaitFinished(w));
    EXPECT_EQ(w.runs.load(), 2);
}

// ---- the operation ring ----

struct RecordingOp : c_AsyncOp {
    // Points to the vector of the test that made the operation, so that vector must outlive the
    // completion. Only p_Complete touches it, on the main thread, which is why it needs no lock.
    std::vector<int>* completed;
    int id;
    std::thread::id executedOn;
    // Taken when the operation is constructed, so operations must be created on the thread that is
    // expected to complete them.
    std::thread::id main = std::this_thread::get_id();
    bool completedOnMain = false;
    RecordingOp(std::vector<int>* completed, int id) : completed(completed), id(id) {}
    // The worker writes this field and p_Complete reads it without a lock, so the queue must not
    // complete an operation before its execution has returned.
    void p_Execute__UNSAFE__(c_Socket*) override { executedOn = std::this_thread::get_id(); }
    void p_Complete(c_Socket*) override {
        EXPECT_NE(executedOn, main);
        EXPECT_EQ(std::this_thread::get_id(), main);
        completed->push_back(id);
    }
};

TEST(AsyncQueue, ExecutesOnTheWorkerAndCompletesInOrderOnTheMainThread) {
    c_AsyncQueue queue(nullptr);
    std::vector<int> completed;
    // More than one lap of the ring, in batches, so the indices wrap.
    for (int batch = 0; batch < 3; ++batch) {
        // The ids run from 0 to 599 without a gap, which lets the final loop check order and
        // completeness together. A batch of 200 stays under the 256 unfinished operations at which
        // the queue stops the program.
        for (int i = 0; i < 200; ++i) queue.p_Enqueue(new RecordingOp(&completed, batch * 200 + i));
        // This queue was not added to the event sources, so the condition itself updates it on
        // each try before asking whether it is idle.
        ASSERT_TRUE(PumpUntil([&] {
            queue.p_UpdateAsyncEvents();
            return queue.p_Idle();
        }));
    }
    ASSERT_EQ(completed.size(), 600u);
    for (int i = 0; i < 600; ++i) EXPECT_EQ(completed[static_cast<size_t>(i)], i);
    // The queue is a local object and also the worker's thread object, so the worker must be done
    // with it before it goes out of scope.
    ASSERT_TRUE(WaitFinished(queue));
}

TEST(AsyncQueueDeathTest, The256thUnfinishedOperationIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Nothing updates the queue between the calls, so no operation is completed and all of them
    // count as unfinished, however fast the worker executes them. The printed line shows that the
    // first 255 were accepted and that the 256th is the one that fails.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            std::vector<int> completed;
            c_AsyncQueue* queue = new c_AsyncQueue(nullptr);
            for (int i = 0; i < 255; ++i) queue->p_Enqueue(new RecordingOp(&completed, i));
            std::printf("255 queued\n");
            queue->p_Enqueue(new RecordingOp(&completed, 255));
        },
        ::testing::ExitedWithCode(255), "255 queued\nTarvek Runtime Error : AsyncQueue queue overflow!");
}

// ---- c_Socket ----

struct SocketEvents : c_IOnConnectComplete, c_IOnSendComplete, c_IOnReceiveComplete {
    // Each callback appends one entry, so the sizes tell how many completions came and the values
    // tell what they reported.
    std::vector<bool> connects;
    std::vector<int> sends, receives;
    void p_OnConnectComplete(bool connected, c_Socket*) override { connects.push_back(connected); }
    void p_OnSendComplete(c_DataBuffer*, int, int count, c_Socket*) override { sends.push_back(count); }
    void p_OnReceiveComplete(c_DataBuffer*, int, int count, c_Socket*) override { receives.push_back(count); }
};

TEST(Socket, ConnectsSendsReceivesAndSeesThePeerClose) {
    LoopbackServer server;
    server.Serve({"pong!"});
    c_Socket* socket = new c_Socket("stream");
    SocketEvents events;
    // The state values these tests rely on are 1 for a new socket, 7 once connected and 0 after
    // closing.
    EXPECT_EQ(socket->state, 1);
    c_DataBuffer out, in;
    out.m_new(4);
    in.m_new(64);
    out.p_PokeString(0, "ping", "ascii");

    // Not connected yet: ignored, and no callback ever comes for it.
    socket->p_SendAsync(&out, 0, 4, &events);
    socket->p_ReceiveAsync(&in, 0, 64, &events);
    socket->p_ConnectAsync("127.0.0.1", server.Port(), &events);
    ASSERT_TRUE(PumpUntil([&] { return !events.connects.empty(); }));
    EXPECT_EQ(events.connects, std::vector<bool>{true});
    EXPECT_EQ(socket->state, 7);
    EXPECT_TRUE(socket->p_IsOpen() && socket->p_IsConnected() && !socket->p_IsListening());

    // Already connected: a second connect is ignored.
    socket->p_ConnectAsync("127.0.0.1", server.Port(), &events);
    // The server answers once the request head is complete.
    const std::string head = "ping\r\n\r\n";
    c_DataBuffer request;
    request.m_new(static_cast<int>(head.size()));
    request.p_PokeString(0, head, "ascii");
    socket->p_SendAsync(&request, 0, request.length, &events);
    // The receive is asked for before the send has completed. Sending and receiving have separate
    // queues, so their callbacks may come in either order and the wait needs both.
    socket->p_ReceiveAsync(&in, 0, 64, &events);
    ASSERT_TRUE(PumpUntil([&] { return !events.receives.empty() && !events.sends.empty(); }));
    // The single entry is the 8-byte head, \"ping\" plus two line ends. Had the 4-byte send from
    // before the connect been kept, a 4 would stand here as well.
    EXPECT_EQ(events.sends, std::vector<int>{8});
    EXPECT_EQ(events.receives, std::vector<int>{5});
    EXPECT_EQ(in.p_PeekString(0, 5, "ascii"), String("pong!"));

    socket->p_ReceiveAsync(&in, 0, 64, &events);
    ASSERT_TRUE(PumpUntil([&] { return events.receives.size() == 2; }));
    // The server closes after its only step, and an orderly close by the peer is reported as a
    // count of 0.
    EXPECT_EQ(events.receives[1], 0);
    EXPECT_EQ(events.connects.size(), 1u);

    socket->p_Close();
    EXPECT_EQ(socket->state, 0);
    socket->p_SendAsync(&out, 0, 4, &events);
    ASSERT_TRUE(nettest::PumpUntilIdle(socket));
    EXPECT_EQ(events.sends.size(), 1u);
    // The server thread fills the request text, so it must be joined before the text is read.
    // Equality with the head also shows that neither ignored \"ping\" reached the peer.
    server.Join();
    EXPECT_EQ(server.Request(), head);
}

TEST(Socket, AFailedConnectLeavesTheSocketOpenForAnotherTry) {
    c_Socket* socket = new c_Socket("stream");
    SocketEvents events;
    // The top-level domain .invalid is reserved and never resolves, so this attempt fails in the
    // name lookup.
    socket->p_ConnectAsync("nonexistent.invalid", 80, &events);
    ASSERT_TRUE(PumpUntil([&] { return events.connects.size() == 1; }));
    EXPECT_FALSE(events.connects[0]);
    // Back at 1, the state of a new socket, which is what allows the second connect on the same
    // object.
    EXPECT_EQ(socket->state, 1);

    LoopbackServer server;
    server.Serve({});
    socket->p_ConnectAsync("localhost", server.Port(), &events);
    ASSERT_TRUE(PumpUntil([&] { return events.connects.size() == 2; }));
    EXPECT_TRUE(events.connects[1]);
    EXPECT_EQ(socket->state, 7);
    // No request head was sent, so the server thread is still reading. It stops when the
    // connection closes, or else only after 10000 ms, and the server's destructor waits for it.
    socket->p_Close();
}

TEST(Socket, ResetByThePeerIsANegativeCount) {
    LoopbackServer server;
    server.Serve({}, LoopbackServer::End::kReset);
    c_Socket* socket = new c_Socket("stream");
    SocketEvents events;
    socket->p_ConnectAsync("127.0.0.1", server.Port(), &events);
    ASSERT_TRUE(PumpUntil([&] { return !events.connects.empty(); }));
    c_DataBuffer head, in;
    head.m_new(4);
    // A lone blank line is the shortest input that ends the server's reading: it is found at 0, so
    // the head ends at 4 and no body is expected. Only then does the server go on to its reset.
    head.p_PokeString(0, "\r\n\r\n", "ascii");
    in.m_new(16);
    socket->p_SendAsync(&head, 0, 4, &events);
    socket->p_ReceiveAsync(&in, 0, 16, &events);
    ASSERT_TRUE(PumpUntil([&] { return !events.receives.empty(); }));
    EXPECT_LT(events.receives[0], 0);
    socket->p_Close();
    ASSERT_TRUE(nettest::PumpUntilIdle(socket));
}

TEST(Socket, NothingPendingMeansNoCallbacks) {
    c_Socket* socket = new c_Socket("stream");
    // Counted after the socket was made, so the number already includes the socket, which
    // registers itself when constructed.
    const int before = bb_asyncevent__sources.p_Length();
    bb_asyncevent_UpdateAsyncEvents();
    bb_asyncevent_UpdateAsyncEvents();
    EXPECT_EQ(socket->state, 1);
    EXPECT_TRUE(socket->p_Idle());
    EXPECT_EQ(bb_asyncevent__sources.p_Length(), before);
    EXPECT_TRUE(bb_asyncevent__sources.p_Contains(socket));
    socket->p_Close();
}

// One conversation with a loopback server, every completion written down in the order it came: a refused
// connect, a connect, the request, then one receive per step the server sends (the next step released
// only once the last is in), until the peer closes, resets or falls silent past the time limit.
struct Conversation : c_IOnConnectComplete, c_IOnSendComplete, c_IOnReceiveComplete {
    std::vector<std::string> log;
    LoopbackServer* server = nullptr;
    c_DataBuffer in;
    int released = 0;
    bool ended = false;

    void p_OnConnectComplete(bool connected, c_Socket*) override {
        log.push_back(connected ? "connected" : "not connected");
    }
    void p_OnSendComplete(c_DataBuffer*, int, int count, c_Socket*) override {
        log.push_back("sent " + std::to_string(count));
    }
    void p_OnReceiveComplete(c_DataBuffer* data, int, int count, c_Socket* source) override {
        // No new receive is queued on this path, so the chain of receives stops here and ended is
        // set exactly once.
        if (count <= 0) {
            log.push_back(count == 0 ? "peer closed" : "failed");
            ended = true;
            return;
        }
        log.push_back("received " + data->p_PeekString(0, count, "ascii").ToUtf8());
        // The server sends step 0 unasked and step k once k has been released, so the first
        // receive releases 1. The release after the last step has no effect, as no step waits for
        // it.
        server->Release(++released);
        source->p_ReceiveAsync(&in, 0, 64, this);
    }
};

struct Exchange {
    std::vector<std::string> steps;
    LoopbackServer::End end;
    // Time limit in milliseconds for a silent peer; with 0 no limit is set at all.
    int quietMs;
};

std::vector<std::string> Converse(const Exchange& exchange, bool threads) {
    HeadlessGame host;
    // Set before the socket exists, so the choice already holds when its first operation is
    // queued.
    host.threads = threads;
    LoopbackServer server;
    server.Serve(exchange.steps, exchange.end);
    Conversation talk;
    talk.server = &server;
    talk.in.m_new(64);
    c_Socket* socket = new c_Socket("stream");
    if (exchange.quietMs > 0) socket->p_SetTimeLimits(exchange.quietMs, 0);
    // The first connect goes to a port without a listener and must fail; the same socket then
    // connects to the real server.
    socket->p_ConnectAsync("127.0.0.1", nettest::UnusedPort(), &talk);
    EXPECT_TRUE(PumpUntil([&] { return talk.log.size() == 1; }));
    socket->p_ConnectAsync("127.0.0.1", server.Port(), &talk);
    EXPECT_TRUE(PumpUntil([&] { return talk.log.size() == 2; }));
    const std::string head = "GET / HTTP/1.0\r\n\r\n";
    c_DataBuffer request;
    request.m_new(static_cast<int>(head.size()));
    request.p_PokeString(0, head, "ascii");
    socket->p_SendAsync(&request, 0, request.length, &talk);
    // Each stage waits for its own log entry before the next begins. This fixes the order across
    // the send and receive queues, so the logs of two runs can be compared entry by entry.
    EXPECT_TRUE(PumpUntil([&] { return talk.log.size() == 3; }));
    socket->p_ReceiveAsync(&talk.in, 0, 64, &talk);
    EXPECT_TRUE(PumpUntil([&] { return talk.ended; }));
    socket->p_Close();
    EXPECT_TRUE(nettest::PumpUntilIdle(socket));
    // Joined after the close because a server told to hold the connection waits for the client to
    // hang up.
    server.Join();
    talk.log.push_back("server read " + std::to_string(server.Request().size()));
    talk.log.push_back(socket->p_TimedOut() ? "timed out" : "in time");
    // Without threads no worker was ever started.
    if (!threads) {
        // A thread state of 0 means never started, and a sum of 0 here stands for both queues
        // being in that state.
        EXPECT_EQ(socket->receiveQueue->running + socket->sendQueue->running, 0);
    }
    return talk.log;
}

TEST(Socket, AHostWithoutThreadsGetsTheSameCompletionsInTheSameOrder) {
    // The third exchange falls silent after \"pong!\", and only its 200 ms limit ends it early;
    // the server would otherwise hold on for 10000 ms.
    const Exchange exchanges[] = {
        {{"pong!", "second", "third"}, LoopbackServer::End::kClose, 0},
        {{}, LoopbackServer::End::kReset, 0},
        {{"pong!"}, LoopbackServer::End::kHold, 200},
    };
    for (const Exchange& exchange : exchanges) {
        // The step counts 3, 0 and 1 differ, so the number in a failure message identifies the
        // exchange.
        SCOPED_TRACE(exchange.steps.size());
        const std::vector<std::string> threaded = Converse(exchange, true);
        EXPECT_EQ(Converse(exchange, false), threaded);
        // An ASSERT, so that a log that is too short stops the test before the entries below are
        // indexed.
        ASSERT_GE(threaded.size(), 4u);
        EXPECT_EQ(threaded[0], "not connected");
        EXPECT_EQ(threaded[1], "connected");
        EXPECT_EQ(threaded[2], "sent 18");
    }
}

TEST(SocketDeathTest, AnUnknownProtocolIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            new c_Socket("tcp");
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Illegal socket protocol");
}

// ---- BBSocket, the blocking layer ----

TEST(BBSocket, ServesAndAcceptsOnLoopback) {
    // Port 0 lets the system pick a free port, which is then read back through GetLocalAddress for
    // the client to use.
    BBSocket server;
    ASSERT_TRUE(server.Open(BBSocket::kServer));
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    ASSERT_TRUE(server.Listen(1));
    BBSocketAddress local;
    ASSERT_TRUE(server.GetLocalAddress(&local));
    EXPECT_EQ(local.Host(), String("127.0.0.1"));
    EXPECT_GT(local.Port(), 0);
    EXPECT_EQ(server.Accepted(), nullptr);

    BBSocket client;
    ASSERT_TRUE(client.Open(BBSocket::kStream));
    // The system completes the handshake for a listening socket by itself, so a blocking connect
    // can return before Accept is called, and one thread can play both sides.
    ASSERT_TRUE(client.Connect("127.0.0.1", local.Port()));
    ASSERT_TRUE(server.Accept());
    BBSocket* peer = server.Accepted();
    ASSERT_NE(peer, nullptr);
    BBSocketAddress remote;
    ASSERT_TRUE(peer->GetRemoteAddress(&remote));
    BBSocketAddress clientLocal;
    ASSERT_TRUE(client.GetLocalAddress(&clientLocal));
    EXPECT_EQ(remote.ToString(), clientLocal.ToString());

    c_DataBuffer buf;
    buf.m_new(8);
    buf.p_PokeString(0, "abcdefgh", "ascii");
    // From offset 2 of 8 bytes only 6 remain, so \"cdefgh\" is sent and 6 is returned instead of
    // the 100 asked for.
    EXPECT_EQ(client.Send(&buf, 2, 100), 6);  // clipped to the buffer
    EXPECT_EQ(client.Send(&buf, 9, 1), -1);   // starts outside it
    EXPECT_EQ(client.Send(&buf, -1, 1), -1);
    c_DataBuffer got;
    got.m_new(8);
    EXPECT_EQ(peer->Receive(&got, 1, 6), 6);
    EXPECT_EQ(got.p_PeekString(1, 6, "ascii"), String("cdefgh"));
    client.Close();
    EXPECT_EQ(peer->Receive(&got, 0, 8), 0);
    // The accepted connection is a separate object that the test has to free itself.
    delete peer;
}

TEST(BBSocket, DatagramsTravelWithTheirAddress) {
    BBSocket a, b;
    ASSERT_TRUE(a.Open(BBSocket::kDatagram));
    ASSERT_TRUE(b.Open(BBSocket::kDatagram));
    ASSERT_TRUE(a.Bind("127.0.0.1", 0));
    // The sender is bound too, so its address is known beforehand and can be compared with the one
    // that arrives with the datagram.
    ASSERT_TRUE(b.Bind("127.0.0.1", 0));
    BBSocketAddress to, from, bAddress;
    ASSERT_TRUE(a.GetLocalAddress(&to));
    ASSERT_TRUE(b.GetLocalAddress(&bAddress));
    c_DataBuffer buf;
    buf.m_new(3);
    buf.p_PokeString(0, "udp", "ascii");
    EXPECT_EQ(b.SendTo(&buf, 0, 3, &to), 3);
    c_DataBuffer in;
    // More room than the datagram needs: the returned 3 is the size of the message, not of the
    // space offered.
    in.m_new(16);
    EXPECT_EQ(a.ReceiveFrom(&in, 0, 16, &from), 3);
    EXPECT_EQ(in.p_PeekString(0, 3, "ascii"), String("udp"));
    EXPECT_EQ(from.ToString(), bAddress.ToString());
}

TEST(BBSocket, ConnectRefusesAddressesThatWouldMeanThisMachineByAccident) {
    LoopbackServer server;  // listening on loopback: a connect to "any" address would reach it
    struct Case {
        const char* host;
        int port;
    };
    // The listener accepts connections at system level without Serve, so a wrong address would
    // really connect. Cut to 16 bits, Port() + 65536 is Port() again, which is why the range must
    // be checked before the number is narrowed.
    for (const Case& c :
         {Case{"", server.Port()}, Case{"0.0.0.0", server.Port()}, Case{"nonexistent.invalid", server.Port()},
          Case{"127.0.0.1", server.Port() + 65536}, Case{"127.0.0.1", -1}}) {
        BBSocket s;
        ASSERT_TRUE(s.Open(BBSocket::kStream));
        EXPECT_FALSE(s.Connect(c.host, c.port)) << c.host << ":" << c.port;
    }
    BBSocketAddress address;
    EXPECT_FALSE(address.Set(String(std::string(1024, 'a')), 80));
    // The length 10 is given explicitly to keep the embedded zero. Code that takes the name as a C
    // string would see just \"local\".
    EXPECT_FALSE(address.Set(String(std::u16string(u"local\0host", 10)), 80));
    // The same object takes a valid address after two refused ones.
    EXPECT_TRUE(address.Set("localhost", 80));
    EXPECT_EQ(address.ToString(), String("127.0.0.1:80"));
}

}  // namespace
