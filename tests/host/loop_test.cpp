// The frame step and the desktop's main loop on a fake clock: pacing, catch-up limit, rate changes,
// suspend and resume.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/glfw/BBGlfwGame.h"
#include "host/headless/HeadlessGame.h"

namespace {

// A clock that moves only when the loop sleeps or when a test says work took time.
class FakePlatform : public HostLoopPlatform {
  public:
    double now = 100.0;
    int passesLeft = 0;
    std::vector<double> sleeps;
    std::function<bool(int pass)> active = [](int) { return true; };
    int pass = 0;
    int waits = 0;
    std::function<void(int wait)> onWait = [](int) {};

    double Now() override { return now; }
    void Sleep(double s) override {
        sleeps.push_back(s);
        now += s;
    }
    bool WindowOpen() override { return passesLeft-- > 0; }
    bool WindowActive() override { return active(pass); }
    void PollEvents() override {}
    void WaitEvents() override { onWait(++waits); }
    void SwapBuffers() override { ++pass; }
};

class RecordingDelegate : public BBGameDelegate {
  public:
    std::vector<char> log;  // S start, U update, R render, P suspend, Q resume
    std::vector<double> updateTimes;
    FakePlatform* platform = nullptr;
    std::function<void(int n)> onUpdate = [](int) {};
    double updateCost = 0;
    double renderCost = 0;
    int updates = 0;

    void StartGame() override { log.push_back('S'); }
    void SuspendGame() override { log.push_back('P'); }
    void ResumeGame() override { log.push_back('Q'); }
    void UpdateGame() override {
        log.push_back('U');
        updateTimes.push_back(platform->now);
        platform->now += updateCost;
        onUpdate(++updates);
    }
    void RenderGame() override {
        log.push_back('R');
        platform->now += renderCost;
    }
};

// The GLFW host with its window replaced by the fake platform.
class LoopHost : public BBGlfwGame {
  public:
    void SetGlfwWindow(int, int, int, int, int, int, int, int, bool) override {}
};

struct LoopFixture : ::testing::Test {
    LoopHost host;
    FakePlatform platform;
    RecordingDelegate delegate;
    void SetUp() override {
        host.SetLoopPlatform(&platform);
        host.SetDelegate(&delegate);
        delegate.platform = &platform;
    }
    int count(char c) const {
        return static_cast<int>(std::count(delegate.log.begin(), delegate.log.end(), c));
    }
};

TEST_F(LoopFixture, SixtyHertzPacesOneUpdatePerPeriodAndSleepsUntilDue) {
    host.SetUpdateRate(60);
    platform.passesLeft = 120;
    host.Run();
    EXPECT_EQ(delegate.log[0], 'S');
    EXPECT_EQ(count('U'), 120);
    // From the second pass on, each pass sleeps until the next update is due.
    ASSERT_GE(platform.sleeps.size(), 100u);
    for (size_t i = 1; i < platform.sleeps.size(); ++i) EXPECT_NEAR(platform.sleeps[i], 1.0 / 60, 1e-9);
    for (size_t i = 1; i < delegate.updateTimes.size(); ++i)
        EXPECT_NEAR(delegate.updateTimes[i] - delegate.updateTimes[i - 1], 1.0 / 60, 1e-9);
}

TEST_F(LoopFixture, StallRunsAtMostFourUpdatesThenStartsAFreshSchedule) {
    host.SetUpdateRate(60);
    platform.passesLeft = 4;
    delegate.renderCost = 0;
    int pass = 0;
    delegate.onUpdate = [&](int n) {
        if (n == 1) platform.now += 1.0;  // the first update stalls for a second
    };
    (void)pass;
    host.Run();
    // Pass 1: the stalled update then three catch-up updates, the backlog is dropped;
    // later passes: one update each on a fresh schedule.
    std::vector<char> expect = {'S', 'R', 'U', 'U', 'U', 'U', 'R', 'U', 'R', 'U', 'R', 'U'};
    EXPECT_EQ(delegate.log, expect);
    // The fresh schedule starts from the second pass's own time: no sleep before it.
    EXPECT_NEAR(delegate.updateTimes[5] - delegate.updateTimes[4], 1.0 / 60, 1e-9);
}

TEST_F(LoopFixture, SetUpdateRateInsideAnUpdateEndsTheCatchUpRun) {
    host.SetUpdateRate(60);
    platform.passesLeft = 3;
    delegate.updateCost = 0.1;  // always behind: would otherwise run four per pass
    delegate.onUpdate = [&](int n) {
        if (n == 2) host.SetUpdateRate(30);
    };
    host.Run();
    std::vector<char> expect = {'S', 'R', 'U', 'U', 'R', 'U', 'U', 'U', 'U', 'R', 'U', 'U', 'U', 'U'};
    EXPECT_EQ(delegate.log, expect);
}

TEST_F(LoopFixture, RateZeroRunsOneUpdatePerFrameWithoutSleeping) {
    platform.passesLeft = 10;
    host.Run();
    EXPECT_EQ(count('U'), 10);
    EXPECT_EQ(count('R'), 10);
    EXPECT_TRUE(platform.sleeps.empty());
}

TEST_F(LoopFixture, FocusLossSuspendsOnceRendersOnEventsAndResumesOnce) {
    host.SetUpdateRate(60);
    platform.passesLeft = 12;
    // Inactive from pass 3 to pass 7.
    platform.active = [](int pass) { return pass < 3 || pass > 7; };
    host.Run();
    EXPECT_EQ(count('P'), 1);
    EXPECT_EQ(count('Q'), 1);
    EXPECT_EQ(count('R'), 12);  // every pass renders, suspended or not
    // No update between the suspend and the resume, and the loop blocked for events meanwhile.
    auto p = std::find(delegate.log.begin(), delegate.log.end(), 'P');
    auto q = std::find(delegate.log.begin(), delegate.log.end(), 'Q');
    EXPECT_EQ(std::count(p, q, 'U'), 0);
    EXPECT_EQ(platform.waits, 5);
    EXPECT_TRUE(host.Suspended() == false);
}

// A delegate that pauses on its own (a watched run) rather than with the window's focus: focus changes
// neither suspend nor resume, and a suspend it asks for holds the updates and makes the loop wait for
// events until it resumes.
TEST_F(LoopFixture, WithoutFocusSuspendTheDelegateAloneSuspendsAndResumes) {
    host.SetSuspendOnFocus(false);
    host.SetUpdateRate(60);
    platform.passesLeft = 12;
    platform.active = [](int) { return false; };  // the game's way would suspend at once
    delegate.onUpdate = [&](int n) {
        if (n == 3) host.SuspendGame();
    };
    platform.onWait = [&](int wait) {
        if (wait == 5) host.ResumeGame();
    };
    host.Run();
    EXPECT_EQ(count('P'), 1);
    EXPECT_EQ(count('Q'), 1);
    EXPECT_EQ(count('R'), 12);
    auto p = std::find(delegate.log.begin(), delegate.log.end(), 'P');
    auto q = std::find(delegate.log.begin(), delegate.log.end(), 'Q');
    EXPECT_EQ(std::count(p, q, 'U'), 0);
    EXPECT_EQ(platform.waits, 5);
    EXPECT_GT(std::count(q, delegate.log.end(), 'U'), 0) << "updates go on after the resume";
}

// The frame step as a host without a loop of its own calls it (the browser from its animation frames, a
// verifier as fast as it can): a windowless host, a clock the test moves between frames.
struct StepFixture : ::testing::Test {
    HeadlessGame host;
    FakePlatform clock;
    RecordingDelegate delegate;
    void SetUp() override {
        host.SetDelegate(&delegate);
        delegate.platform = &clock;
        host.StartGame();
        delegate.log.clear();
    }
    // Frames at the given times; each frame's log as a string ("UR": one update, then the render).
    std::vector<std::string> Frames(const std::vector<double>& times) {
        std::vector<std::string> out;
        for (double t : times) {
            clock.now = t;
            delegate.log.clear();
            host.StepFrame(clock);
            out.emplace_back(delegate.log.begin(), delegate.log.end());
        }
        return out;
    }
};

TEST_F(StepFixture, RunsTheDueUpdatesThenRendersOnce) {
    host.SetUpdateRate(60);
    const double p = 1.0 / 60;
    // On time; before the next is due; three due at once; a second's stall (four, then the backlog is
    // dropped); the fresh schedule runs from that frame's time.
    EXPECT_EQ(Frames({1.0, 1.0 + p, 1.0 + 1.5 * p, 1.0 + 4 * p, 2.5, 2.5 + p}),
              (std::vector<std::string>{"UR", "UR", "R", "UUUR", "UUUUR", "UR"}));
}

TEST_F(StepFixture, AnUpdateThatChangesTheRateEndsTheFrameAndRateZeroRunsOnePerFrame) {
    host.SetUpdateRate(60);
    delegate.onUpdate = [&](int n) {
        if (n == 1) host.SetUpdateRate(0);
    };
    EXPECT_EQ(Frames({5.0, 5.0, 9.0}), (std::vector<std::string>{"UR", "UR", "UR"}));
    EXPECT_EQ(host.Schedule().WaitFrom(9.0), 0.0) << "rate 0 never sleeps";
}

// A host that plays at a multiple of the game's rate raises the catch-up limit by the same factor.
TEST_F(StepFixture, TheCatchUpLimitCanBeRaised) {
    host.SetUpdateRate(240);
    host.Schedule().SetMaxUpdatesPerFrame(16);
    const double p = 1.0 / 240;
    EXPECT_EQ(Frames({1.0, 1.0 + 10 * p, 9.0, 9.0 + p}),
              (std::vector<std::string>{"UR", std::string(10, 'U') + "R", std::string(16, 'U') + "R", "UR"}));
}

TEST_F(StepFixture, WhileSuspendedEveryFrameRendersAndNoneUpdates) {
    host.SetUpdateRate(60);
    host.SuspendGame();
    EXPECT_EQ(Frames({1.0, 2.0}), (std::vector<std::string>{"R", "R"}));
    host.ResumeGame();
    host.Schedule().Restart();
    EXPECT_EQ(Frames({30.0}), (std::vector<std::string>{"UR"}));
}

}  // namespace
