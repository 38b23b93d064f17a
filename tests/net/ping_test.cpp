// The game's start-up ping against a server on loopback: the request bytes, the log lines and the answer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "NetTestSupport.h"
#include "game/MyApp.h"
#include "host/headless/HeadlessGame.h"
#include "support/GameFixture.h"

namespace {

// Runs the game's start-up ping over real TCP on loopback and checks the request bytes, the log
// and the flags it leaves behind. A test gives the server its answer with Serve first, then starts
// the ping, either directly through p_GetURL or through the game's whole start-up. The environment
// variable VEXMOOR_PING_HOST carries the server's port into the URL, so it has to be set before
// that URL is built. Events are pumped until pingDone is 1, and only then is the server joined and
// its request read.
struct PingFixture : ::testing::Test {
    HeadlessGame host;
    c_MyApp* app = nullptr;
    nettest::LoopbackServer server;
    void SetUp() override {
        bb_app_InitGlobals();
        bbInit();
        app = new c_MyApp();
        setenv("VEXMOOR_PING_HOST", ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VEXMOOR_PING_HOST");
        // The request may still have socket operations queued, so they finish before the app is
        // deleted. A test that never pinged has no request here.
        if (app->ping.pingRequest) {
            EXPECT_TRUE(nettest::PumpUntilIdle(app->ping.pingRequest->socket));
        }
        delete app;
        bb_app_InitGlobals();
    }
    std::string ping() {
        ::testing::internal::CaptureStdout();
        app->p_GetURL(bb_Orvantide_PingURL(), String("hello=1&gameID=") + String(bb_Orvantide_GameNum));
        // The placeholder is in place as soon as the call returns; the real answer replaces it
        // only while events are pumped.
        EXPECT_EQ(app->ping.pingResponse.ToUtf8(), "N/A");
        EXPECT_TRUE(nettest::PumpUntil([&] { return app->ping.pingDone == 1; }));
        server.Join();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(PingFixture, AnswerWithABodyMarksTheServerAble) {
    server.Serve({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOK"});
    std::string log = ping();
    // The Host line carries no port, although the URL named one.
    EXPECT_EQ(server.Request(), "GET /housecall.php?hello=1&gameID=415 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(log, "Requesting URL\nHttp GET complete! 200\n");
    EXPECT_EQ(app->ping.pingResponse.ToUtf8(), "OK");
    EXPECT_EQ(bb_Orvantide_J_On_Able, 1);
}

TEST_F(PingFixture, EmptyBodyLeavesItUnable) {
    server.Serve({"HTTP/1.0 200 OK\r\n\r\n"});
    std::string log = ping();
    EXPECT_EQ(log, "Requesting URL\nHttp GET complete! 200\n");
    EXPECT_EQ(bb_Orvantide_J_On_Able, 0);
}

// A failed ping still reaches pingDone 1, with status -1 in the log and the N/A placeholder
// replaced by empty text.
TEST_F(PingFixture, NoValidStatusLineCompletesWithMinusOne) {
    server.Serve({"garbage\r\n\r\n"});
    std::string log = ping();
    EXPECT_EQ(log, "Requesting URL\nHttp GET complete! -1\n");
    EXPECT_EQ(app->ping.pingResponse.ToUtf8(), "");
    EXPECT_EQ(bb_Orvantide_J_On_Able, 0);
}

// The whole start-up: the game's creation asks the server only when the switch is 1, and opens no socket
// at all when it is 0 (its value in the game).
struct PingAtStartUp : GameTest, ::testing::WithParamInterface<int> {
    nettest::LoopbackServer server;
    void TearDown() override {
        if (app->ping.pingRequest) {
            EXPECT_TRUE(nettest::PumpUntilIdle(app->ping.pingRequest->socket));
        }
        unsetenv("VEXMOOR_PING_HOST");
        GameTest::TearDown();
    }
};

TEST_P(PingAtStartUp, FollowsTheSwitch) {
    const int allow = GetParam();
    setenv("VEXMOOR_PING_HOST", ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    if (allow == 1) server.Serve({"HTTP/1.0 200 OK\r\n\r\nOK"});
    ASSERT_EQ(bb_Orvantide_J_On_Allow, 0) << "the game starts with the ping switched off";
    bb_Orvantide_J_On_Allow = allow;
    // Counted before the start-up, so that a socket opened with the switch at 0 would show as an
    // extra event source.
    const int sources = bb_asyncevent__sources.p_Length();
    ::testing::internal::CaptureStdout();
    Start();
    const std::string log = ::testing::internal::GetCapturedStdout();
    if (allow == 0) {
        EXPECT_EQ(app->ping.pingRequest, nullptr);
        EXPECT_EQ(bb_asyncevent__sources.p_Length(), sources);
        EXPECT_EQ(log.find("Requesting URL"), std::string::npos);
        return;
    }
    EXPECT_NE(log.find("Requesting URL\n"), std::string::npos);
    ASSERT_NE(app->ping.pingRequest, nullptr);
    ASSERT_TRUE(nettest::PumpUntil([&] { return app->ping.pingDone == 1; }));
    server.Join();
    EXPECT_EQ(server.Request(), "GET /housecall.php?hello=1&gameID=415 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(bb_Orvantide_J_On_Able, 1);
}

INSTANTIATE_TEST_SUITE_P(Switch, PingAtStartUp, ::testing::Values(0, 1));

TEST(PingSetting, HostComesFromTheEnvironmentOnlyWhenItIsAPlainHost) {
    unsetenv("VEXMOOR_PING_HOST");
    EXPECT_EQ(bb_Orvantide_PingURL().ToUtf8(), "http://housecall.vexmoor.net/housecall.php");
    setenv("VEXMOOR_PING_HOST", "example.org:8080", 1);
    EXPECT_EQ(bb_Orvantide_PingURL().ToUtf8(), "http://example.org:8080/housecall.php");
    setenv("VEXMOOR_PING_HOST", "evil.org/other?x=", 1);
    EXPECT_EQ(bb_Orvantide_PingURL().ToUtf8(), "http://housecall.vexmoor.net/housecall.php");
    unsetenv("VEXMOOR_PING_HOST");
}

}  // namespace
