// Host-name lookup under the sockets' deadline: a resolver that never answers ends the connect in time,
// while names that resolve still connect.
#include "net/Lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "NetTestSupport.h"
#include "net/Socket.h"

namespace {

// A resolver whose servers never answer: the lookup waits until the test lets it go.
struct HangingResolver {
    static std::mutex mutex;
    static std::condition_variable released;
    static bool letGo;
    static int waiting;
    static bool Lookup(const std::string&, unsigned*) {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        released.wait(lock, [] { return letGo; });
        --waiting;
        released.notify_all();
        return false;
    }
};
std::mutex HangingResolver::mutex;
std::condition_variable HangingResolver::released;
bool HangingResolver::letGo = false;
int HangingResolver::waiting = 0;

class LookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HangingResolver::letGo = false;
        previous_ = SetHostLookup(HangingResolver::Lookup);
    }
    // Lets every hanging lookup end and waits until they have, so that none outlives the test.
    void TearDown() override {
        SetHostLookup(previous_);
        std::unique_lock<std::mutex> lock(HangingResolver::mutex);
        HangingResolver::letGo = true;
        HangingResolver::released.notify_all();
        HangingResolver::released.wait(lock, [] { return HangingResolver::waiting == 0; });
    }
    HostLookupFunction previous_ = nullptr;
};

TEST_F(LookupTest, AResolverThatNeverAnswersEndsTheConnectAtItsDeadline) {
    BBSocket socket;
    ASSERT_TRUE(socket.Open(BBSocket::kStream));
    socket.SetTimeLimits(0, 200);
    auto connect =
        std::async(std::launch::async, [&socket] { return socket.Connect("vexmoor.example", 80); });
    // Without a deadline on the lookup the connect would wait for the resolver for ever; the guard keeps a
    // failing test from hanging.
    if (connect.wait_for(std::chrono::milliseconds(nettest::kWaitMs)) != std::future_status::ready) {
        TearDown();
        FAIL() << "the connect is still waiting for the resolver";
    }
    EXPECT_FALSE(connect.get());
    EXPECT_TRUE(socket.timedOut.load());
}

TEST_F(LookupTest, NamesThatResolveConnectWithinTheDeadline) {
    SetHostLookup(nullptr);  // the OS resolver
    nettest::LoopbackServer server;
    BBSocket socket;
    ASSERT_TRUE(socket.Open(BBSocket::kStream));
    socket.SetTimeLimits(0, nettest::kWaitMs);
    EXPECT_TRUE(socket.Connect("localhost", server.Port()));
    EXPECT_FALSE(socket.timedOut.load());
}

TEST(Lookup, WithoutADeadlineTheLookupRunsOnTheCallingThread) {
    static std::thread::id seenOn;
    const HostLookupFunction previous = SetHostLookup([](const std::string& name, unsigned* address) {
        seenOn = std::this_thread::get_id();
        *address = 0x7f000001;
        return name == "here";
    });
    unsigned address = 0;
    bool timedOut = false;
    EXPECT_TRUE(LookupHost("here", &address, -1, &timedOut));
    EXPECT_EQ(seenOn, std::this_thread::get_id());
    EXPECT_EQ(address, 0x7f000001u);
    EXPECT_FALSE(LookupHost("elsewhere", &address, 1000, &timedOut));
    EXPECT_FALSE(timedOut);
    SetHostLookup(previous);
}

}  // namespace
