// The application layer: random sequence, display modes, device size, program end and the one-app rule.
#include "app/App.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/headless/HeadlessGame.h"
#include "input/InputDevice.h"

namespace {

// googletest builds a new fixture, and so a new host, for each test. The bb_ globals outlive it,
// so they are reset on both sides to keep one test's state out of the next.
struct AppLayer : ::testing::Test {
    HeadlessGame host;
    void SetUp() override { bb_app_InitGlobals(); }
    void TearDown() override { bb_app_InitGlobals(); }
};

TEST_F(AppLayer, RandomSequenceFromTheStartSeed) {
    EXPECT_EQ(bb_random_Seed, 1234);
    float v = bb_random_Rnd();
    // The draw is the seed's upper 24 bits over 2^24: 3067928073 >> 8 = 11984094. The cast is
    // needed because this seed exceeds the largest positive int.
    EXPECT_EQ(static_cast<uint32_t>(bb_random_Seed), 3067928073u);
    EXPECT_EQ(v, 11984094.0f / 16777216.0f);
    int before = bb_random_Seed;
    // An empty range has only one possible result, but it must still use up a draw, or every later
    // number in the sequence would shift.
    EXPECT_EQ(bb_random_Rnd2(5, 5), 5.0f);
    EXPECT_NE(bb_random_Seed, before) << "every draw advances the seed";
    bb_random_Seed = 1234;
    bb_random_Rnd();
    float second = bb_random_Rnd();
    // Rewinding to 1234 and dropping one draw puts Rnd3 on the same second draw that was saved
    // above.
    bb_random_Seed = 1234;
    bb_random_Rnd();
    EXPECT_EQ(bb_random_Rnd3(10), second * 10);
    for (int i = 0; i < 10000; ++i) {
        float r = bb_random_Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(AppLayer, DisplayModesAreDeDuplicatedInFirstSeenOrder) {
    auto mode = [](int w, int h, int hz) {
        BBDisplayMode m;
        m.width = w;
        m.height = h;
        m.hertz = hz;
        return m;
    };
    // The two 800x600 modes differ only in refresh rate and count as one, so four modes become
    // three and 640x480 moves from index 3 to 2.
    host.displayModes = {mode(800, 600, 60), mode(1024, 768, 60), mode(800, 600, 75), mode(640, 480, 60)};
    bb_app_EnumDisplayModes();
    ASSERT_EQ(bb_app__displayModes.size(), 3u);
    EXPECT_EQ(bb_app__displayModes[0]->width, 800);
    EXPECT_EQ(bb_app__displayModes[1]->width, 1024);
    EXPECT_EQ(bb_app__displayModes[2]->height, 480);
    EXPECT_EQ(bb_app__desktopMode->width, 1920);
}

TEST_F(AppLayer, NoModesAndNoDesktopFallBackToTheDeviceSize) {
    host.hasDesktop = false;
    host.deviceWidth = 800;
    host.deviceHeight = 500;
    // The device size is only refreshed by a validation, so this comes before the enumeration that
    // falls back to it.
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    EXPECT_TRUE(bb_app__displayModes.empty());
    // A fatal assertion, because the next lines dereference the pointer.
    ASSERT_NE(bb_app__desktopMode, nullptr);
    EXPECT_EQ(bb_app__desktopMode->width, 800);
    EXPECT_EQ(bb_app__desktopMode->height, 500);
}

TEST_F(AppLayer, DeviceSizeIsTheSizeSeenAtTheLastValidation) {
    bb_app_ValidateDeviceWindow(false);
    host.deviceWidth = 1280;
    // The host already reports 1280, but the width from the first validation holds until the next
    // one.
    EXPECT_EQ(bb_app_DeviceWidth(), 640);
    bb_app_ValidateDeviceWindow(true);
    EXPECT_EQ(bb_app_DeviceWidth(), 1280);
}

TEST_F(AppLayer, UpdateRateReachesTheHost) {
    bb_app_SetUpdateRate(60);
    EXPECT_EQ(bb_app__updateRate, 60);
    EXPECT_EQ(host.UpdateRate(), 60);
}

TEST(AppLayerDeathTest, OneApplicationOnly) {
    // The error ends the process, so the statement runs in a child. The pattern is matched against
    // the child's stderr, which is why stdout is redirected there first.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            HeadlessGame host;
            bb_app_InitGlobals();
            new c_App();
            new c_App();
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : App has already been created");
}

TEST(AppLayerDeathTest, CloseAndBackRequestsEndTheProgramQuietly) {
    // Each code needs its own child, since a passing case exits. If KeyEvent returned instead,
    // std::abort would end the child by a signal and the expected exit code 0 would not match.
    for (int code : {432, 416}) {
        EXPECT_EXIT(
            {
                HeadlessGame host;
                bb_app_InitGlobals();
                new c_App();
                c_InputDevice dev;
                bb_app__delegate->input = &dev;
                dev.p_KeyEvent(1, code);  // already down: still ends the program
                bb_app__delegate->KeyEvent(1, code);
                std::abort();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
