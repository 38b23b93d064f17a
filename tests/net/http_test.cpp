// HTTP request over real TCP on loopback: the bytes sent, status lines, heads split across receives, bodies,
// and every way a request can end (refused, unresolvable, closed, reset, endless head line, too large).
#include "net/Http.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestSupport.h"

using nettest::LoopbackServer;
using nettest::PumpUntil;

namespace {

struct Completion : c_IOnHttpRequestComplete {
    int calls = 0;
    c_HttpRequest* request = nullptr;
    void p_OnHttpRequestComplete(c_HttpRequest* r) override {
        ++calls;
        request = r;
    }
};

class HttpTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Let queued sends finish before the request's buffers go away; a late second callback would show
        // here.
        if (request) {
            EXPECT_TRUE(nettest::PumpUntilIdle(request->socket));
            for (int i = 0; i < 3; ++i) bb_asyncevent_UpdateAsyncEvents();
            EXPECT_EQ(done.calls, 1);
            delete request;
        }
    }

    // Opens and sends a GET; pumps until the callback.
    void Get(const std::string& url) {
        request = (new c_HttpRequest())->p_Open("GET", url, &done);
        request->p_Send();
        ASSERT_TRUE(PumpUntil([this] { return done.calls > 0; }));
    }

    std::string Local(int port, const std::string& rest) {
        return "http://127.0.0.1:" + std::to_string(port) + rest;
    }

    Completion done;
    c_HttpRequest* request = nullptr;
};

TEST_F(HttpTest, SendsTheExactRequestAndReadsStatusAndBody) {
    LoopbackServer server;
    server.Serve({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello"});
    Get(Local(server.Port(), "/a.php?x=1"));
    server.Join();
    EXPECT_EQ(server.Request(), "GET /a.php?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(done.request, request);
    EXPECT_EQ(request->p_Status(), 200);
    EXPECT_EQ(request->p_ResponseText(), String("hello"));
    EXPECT_FALSE(request->socket->p_IsOpen());
}

TEST_F(HttpTest, SendsABodyWithItsTypeAndLength) {
    LoopbackServer server;
    server.Serve({"HTTP/1.0 201 Created\r\n\r\n"});
    request = (new c_HttpRequest())->p_Open("POST", Local(server.Port(), "/form"), &done);
    request->p_Send2(String(u"caf\u00e9!"), "text/plain", "utf8");
    ASSERT_TRUE(PumpUntil([this] { return done.calls > 0; }));
    server.Join();
    EXPECT_EQ(
        server.Request(),
        "POST /form HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\n"
        "caf\xC3\xA9!");
    EXPECT_EQ(request->p_Status(), 201);
}

// Header lines of the caller's: a value holding a line break cannot add a line of its own to the head.
TEST_F(HttpTest, SendsHeadersOfItsCallerOnOneLineEach) {
    LoopbackServer server;
    server.Serve({"HTTP/1.0 202 Accepted\r\n\r\n"});
    request = (new c_HttpRequest())->p_Open("POST", Local(server.Port(), "/api/runs"), &done);
    request->p_SetHeader("X-Name", "Big Al");
    request->p_SetHeader("X-Tok:en\r\n", "a\r\nEvil: 1");
    request->p_Send2("run", "text/plain", "utf8");
    ASSERT_TRUE(PumpUntil([this] { return done.calls > 0; }));
    server.Join();
    EXPECT_EQ(server.Request(),
              "POST /api/runs HTTP/1.0\r\nHost: 127.0.0.1\r\nX-Name: Big Al\r\nX-Token: aEvil: 1\r\n"
              "Content-Type: text/plain\r\nContent-Length: 3\r\n\r\nrun");
    EXPECT_EQ(request->p_Status(), 202);
}

TEST_F(HttpTest, SendsAHeadLargerThanTheSendBufferWhole) {
    LoopbackServer server;
    server.Serve({"HTTP/1.0 200 OK\r\n\r\n"});
    const std::string path = "/" + std::string(6000, 'p');
    Get(Local(server.Port(), path));
    server.Join();
    EXPECT_EQ(server.Request(), "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(request->p_Status(), 200);
}

struct Answer {
    const char* name;
    std::string response;
    int status;
    String text;
};

void PrintTo(const Answer& answer, std::ostream* os) {
    *os << answer.name;
}

class HttpAnswerTest : public HttpTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(HttpAnswerTest, EndsWithStatusAndText) {
    LoopbackServer server;
    server.Serve({GetParam().response});
    Get(Local(server.Port(), "/"));
    EXPECT_EQ(request->p_Status(), GetParam().status);
    EXPECT_EQ(request->p_ResponseText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpAnswerTest,
    ::testing::Values(
        Answer{"NotFound", "HTTP/1.1 404 Not Found\r\nServer: t\r\n\r\nmissing", 404, "missing"},
        Answer{"LowerCase", "http/1.0 200 OK\r\n\r\nok", 200, "ok"},
        Answer{"IcyRefused", "ICY 200 OK\r\nicy-name: x\r\n\r\nmusic", -1, ""},
        Answer{"TwoWords", "HTTP/1.0 200\r\n\r\nbody", -1, ""}, Answer{"EmptyHead", "\r\nbody", -1, ""},
        Answer{"ClosedBeforeHeadEnds", "HTTP/1.0 200 OK\r\nX: 1\r\n", -1, ""},
        Answer{"NothingAtAll", "", -1, ""},
        Answer{"ClosedRightAfterHead", "HTTP/1.0 204 No Content\r\n\r\n", 204, ""},
        Answer{"BareLineFeeds", "HTTP/1.0 200 OK\nX: 1\n\nbody", 200, "body"},
        Answer{"Utf8BodyInHeadChunk", "HTTP/1.0 200 OK\r\n\r\ncaf\xC3\xA9", 200, String(u"caf\u00e9")}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(HttpTest, ReassemblesAHeadSplitAcrossReceives) {
    LoopbackServer server;
    // Each step goes out only after the client completed a receive for the one before it.
    server.Serve({"HTTP/1.0 20", "0 OK\r\nX-A: 1\r", "\n\r\nbo", "dy", " end"});
    request = (new c_HttpRequest())->p_Open("GET", Local(server.Port(), "/"), &done);
    request->p_Send();
    // Completed operations on the receive queue: the connect, then one per receive.
    auto receives = [this] { return request->socket->receiveQueue->completeIndex.load() - 1; };
    ASSERT_TRUE(PumpUntil([this] { return done.calls > 0; },
                          [&] {
                              if (receives() >= 1) server.Release(receives());
                          }));
    EXPECT_GE(receives(), 5);
    EXPECT_EQ(request->p_Status(), 200);
    EXPECT_EQ(request->p_ResponseText(), String("body end"));
    ASSERT_EQ(request->lines->p_Length(), 2);
    EXPECT_EQ(request->lines->p_Get(0), String("HTTP/1.0 200 OK"));
    EXPECT_EQ(request->lines->p_Get(1), String("X-A: 1"));
}

TEST_F(HttpTest, ConnectionRefusedEndsOnceWithoutStatus) {
    Get(Local(nettest::UnusedPort(), "/"));
    EXPECT_EQ(request->p_Status(), -1);
    EXPECT_EQ(request->p_ResponseText(), String());
}

TEST_F(HttpTest, UnresolvableNameEndsOnceWithoutStatus) {
    Get("http://nonexistent.invalid/housecall.php");
    EXPECT_EQ(request->p_Status(), -1);
    EXPECT_EQ(request->p_ResponseText(), String());
}

// The server sends without end after a start: the client gives up with no status and no text, whether the
// endless part is one head line (it fills the receive buffer) or the body (it passes the answer limit).
class HttpEndlessTest : public HttpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HttpEndlessTest, EndsWithoutStatusWhileTheServerStillSends) {
    LoopbackServer server;
    server.Serve({GetParam()}, LoopbackServer::End::kEndless);
    Get(Local(server.Port(), "/"));
    EXPECT_EQ(request->p_Status(), -1);
    EXPECT_EQ(request->p_ResponseText(), String());
    server.Join();
    EXPECT_TRUE(server.ClientGaveUp());
}

INSTANTIATE_TEST_SUITE_P(HeadLineOrBody, HttpEndlessTest,
                         ::testing::Values("HTTP/1.0 200 OK\r\n", "HTTP/1.0 200 OK\r\n\r\n"));

TEST_F(HttpTest, ResetConnectionEndsTheRequest) {
    LoopbackServer server;
    server.Serve({}, LoopbackServer::End::kReset);
    Get(Local(server.Port(), "/"));
    EXPECT_EQ(request->p_Status(), -1);
}

// Servers that keep a request waiting: each ends it with status -1 and no text once its deadline has
// passed, and the client closes the connection (the worker thread is free again: the socket goes idle).
class HttpDeadlineTest : public HttpTest {
  protected:
    void GetWithin(int port, int quietMs, int wholeMs) {
        request = (new c_HttpRequest())->p_Open("GET", Local(port, "/"), &done);
        request->quietLimitMs = quietMs;
        request->wholeLimitMs = wholeMs;
        request->p_Send();
        ASSERT_TRUE(PumpUntil([this] { return done.calls > 0; }));
        EXPECT_EQ(request->p_Status(), -1);
        EXPECT_EQ(request->p_ResponseText(), String());
        EXPECT_TRUE(request->socket->p_TimedOut());
    }
};

struct SlowServer {
    const char* name;
    std::vector<std::string> steps;
    LoopbackServer::End end;
    int quietMs, wholeMs;
};

void PrintTo(const SlowServer& server, std::ostream* os) {
    *os << server.name;
}

class HttpSlowServerTest : public HttpDeadlineTest, public ::testing::WithParamInterface<SlowServer> {};

TEST_P(HttpSlowServerTest, EndsTheRequestAndHangsUp) {
    LoopbackServer server;
    server.Serve(GetParam().steps, GetParam().end);
    GetWithin(server.Port(), GetParam().quietMs, GetParam().wholeMs);
    server.Join();
    EXPECT_TRUE(server.ClientGaveUp());
}

// A server that says nothing, one that stops half-way through the answer (what came is not the answer),
// and one that sends a byte now and then, never silent for long (the whole limit ends it).
INSTANTIATE_TEST_SUITE_P(
    Servers, HttpSlowServerTest,
    ::testing::Values(
        SlowServer{"Silent", {}, LoopbackServer::End::kHold, 200, 60000},
        SlowServer{"StopsHalfWay",
                   {"HTTP/1.0 200 OK\r\n\r\nthe first half"},
                   LoopbackServer::End::kHold,
                   200,
                   60000},
        SlowServer{"DripsBytes", {"HTTP/1.0 200 OK\r\nX-Slow: "}, LoopbackServer::End::kDrip, 200, 600}),
    [](const ::testing::TestParamInfo<SlowServer>& info) { return std::string(info.param.name); });

TEST_F(HttpDeadlineTest, AListenerThatNeverAcceptsEndsTheRequest) {
    // A listener with the smallest queue, filled by connections nobody accepts: the next connect gets no
    // answer at all.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        queued.push_back(fd);
    }
    GetWithin(ntohs(sa.sin_port), 200, 600);
    for (int fd : queued) ::close(fd);
    ::close(listener);
}

TEST_F(HttpTest, FailedReceiveFinishesInsteadOfReceivingAgain) {
    request = (new c_HttpRequest())->p_Open("GET", "http://h/", &done);
    request->p_OnReceiveComplete(request->receiveBuffer, 0, -1, nullptr);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(request->p_Status(), -1);
}

TEST_F(HttpTest, FailedReceiveInTheBodyKeepsWhatArrived) {
    request = (new c_HttpRequest())->p_Open("GET", "http://h/", &done);
    request->p_OnConnectComplete(true, nullptr);
    const std::string head = "HTTP/1.0 200 OK\r\n\r\npart";
    std::memcpy(request->receiveBuffer->data, head.data(), head.size());
    request->p_OnReceiveComplete(request->receiveBuffer, 0, static_cast<int>(head.size()), nullptr);
    EXPECT_EQ(done.calls, 0);
    request->p_OnReceiveComplete(request->receiveBuffer, 0, -104, nullptr);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(request->p_Status(), 200);
    EXPECT_EQ(request->p_ResponseText(), String("part"));
}

TEST(HttpHead, RequestLinesKeepUrlTextFromBreakingTheHead) {
    c_HttpRequest request;
    request.p_Open("GET", String(u"http://h\r\nX-Evil/a b?q=1\r\nEvil: 1#\u010a"), nullptr);
    EXPECT_EQ(request.lines->p_Get(0), String("GET /a%20b?q=1%0D%0AEvil:%201#%C4%8A HTTP/1.0"));
    EXPECT_EQ(request.lines->p_Get(1), String("Host: h%0D%0AX-Evil"));
}

// The head reader on its own: the unfinished line moves to the buffer start, and a line that fills the
// whole buffer ends the request.
TEST(HttpHead, UnfinishedLineMovesToTheBufferStart) {
    c_HttpRequest request;
    request.p_Open("GET", "http://h/", nullptr);
    request.p_OnConnectComplete(true, nullptr);  // the head goes out; lines now collect the answer's
    const std::string first = "HTTP/1.0 200 OK\r\nServ";
    std::memcpy(request.receiveBuffer->data, first.data(), first.size());
    ASSERT_EQ(request.p_ReadHead(0, static_cast<int>(first.size())), 4);
    EXPECT_EQ(request.receiveBuffer->p_PeekString(0, 4, "ascii"), String("Serv"));
    const std::string second = "er: x\r\n\r\n";
    std::memcpy(request.receiveBuffer->data + 4, second.data(), second.size());
    EXPECT_EQ(request.p_ReadHead(4, static_cast<int>(second.size())), 0);
    EXPECT_EQ(request.status, 200);
    EXPECT_EQ(request.lines->p_Get(1), String("Server: x"));
}

// Short head lines without end: each receive is a fine head on its own, only their sum is too much.
TEST(HttpHead, EndlessHeadLinesEndTheRequestOnceTheAnswerIsTooLarge) {
    Completion done;
    c_HttpRequest request;
    request.p_Open("GET", "http://h/", &done);
    request.p_OnConnectComplete(true, nullptr);
    std::string chunk = "HTTP/1.0 200 OK\r\n";
    while (chunk.size() + 6 <= static_cast<size_t>(c_HttpRequest::kReceiveBufferSize)) chunk += "X: 1\r\n";
    const int count = static_cast<int>(chunk.size());
    long long received = 0;
    while (done.calls == 0 && received <= c_HttpRequest::kMaxResponseBytes) {
        std::memcpy(request.receiveBuffer->data, chunk.data(), chunk.size());
        request.p_OnReceiveComplete(request.receiveBuffer, 0, count, nullptr);
        received += count;
    }
    EXPECT_EQ(done.calls, 1);
    EXPECT_GT(received, c_HttpRequest::kMaxResponseBytes);
    EXPECT_LE(received - count, c_HttpRequest::kMaxResponseBytes);
    EXPECT_EQ(request.p_Status(), -1);
    EXPECT_EQ(request.p_ResponseText(), String());
}

TEST(HttpHead, LineFillingTheWholeBufferEndsTheRequest) {
    const int size = c_HttpRequest::kReceiveBufferSize;
    for (int length : {size - 1, size}) {
        c_HttpRequest request;
        request.p_Open("GET", "http://h/", nullptr);
        std::memset(request.receiveBuffer->data, 'A', static_cast<size_t>(length));
        EXPECT_EQ(request.p_ReadHead(0, length), length == size ? -1 : length) << length;
        EXPECT_EQ(request.status, -1);
    }
}

}  // namespace
