// The start values of a run: what is captured is set again exactly, and names or indices the game does
// not have are refused with the value named.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/App.h"
#include "game/MyApp.h"
#include "input/InputDevice.h"
#include "runs/RunGame.h"

namespace {

// Checks that a run's start values survive a round trip through CaptureRunStart and ApplyRunStart,
// and that ApplyRunStart refuses bad ones with a telling message. Start values are pairs of
// strings, a name with an optional index and a value, such as regionLit.2050 and 4. Both tests
// share one game object, built on the first call of Game() and never deleted, as well as the
// global random seed and input device, so what one test sets is still there for the other.
c_MyApp& Game() {
    static c_MyApp* app = [] {
        bbInit();
        bb_input_SetInputDevice(new c_InputDevice());
        return new c_MyApp();
    }();
    return *app;
}

TEST(RunStart, CapturedValuesAreSetAgainExactly) {
    c_MyApp& app = Game();
    app.flow.mode = 11;
    app.flow.level = 17;
    app.flow.frameCount = 12345;
    app.play.keyRampX = 0.1f;
    app.input.virtualButtons[3] = 2;
    app.effects.bloodSplats[8] = 3;
    app.effects.bloodSplats[9] = -0.25f;
    app.play.player[505] = 7;
    app.world.regionLightUp[1050] = 4;  // saved as regionLit.2050
    bb_random_Seed = 987654;
    bb_input_device->keyDown[38] = true;
    bb_input_device->mouseX = 321.5f;
    const RunStartValues captured = CaptureRunStart(app);
    // The name counts 1000 higher than the array: regionLightUp[1050] is saved as regionLit.2050.
    // The round trip alone would not notice a wrong name, since capturing and applying would agree
    // on it.
    const auto saved = std::make_pair(std::string("regionLit.2050"), std::string("4"));
    EXPECT_NE(std::find(captured.begin(), captured.end(), saved), captured.end()) << "the file's numbering";

    app.flow.level = 1;
    app.flow.frameCount = 0;
    app.play.keyRampX = 0;
    app.input.virtualButtons[3] = 0;
    // Set only after the capture, so applying has to clear it as well as restore button 3.
    // bloodSplats[20] and key 40 test the same.
    app.input.virtualButtons[4] = 1;
    app.effects.bloodSplats[8] = 0;
    app.effects.bloodSplats[20] = 5;  // not captured: cleared
    app.play.player[505] = 0;
    app.world.regionLightUp[1050] = 0;
    bb_random_Seed = 1;
    bb_input_device->keyDown[38] = false;
    bb_input_device->keyDown[40] = true;
    bb_input_device->mouseX = 0;
    std::string error;
    ASSERT_TRUE(ApplyRunStart(app, captured, error)) << error;
    EXPECT_EQ(app.flow.level, 17);
    EXPECT_EQ(app.flow.frameCount, 12345);
    // The comparison is exact and 0.1 has no finite binary form, so the captured text needs enough
    // digits to give back the very same float.
    EXPECT_EQ(app.play.keyRampX, 0.1f);
    EXPECT_EQ(app.input.virtualButtons[3], 2);
    EXPECT_EQ(app.input.virtualButtons[4], 0);
    EXPECT_EQ(app.effects.bloodSplats[8], 3);
    EXPECT_EQ(app.effects.bloodSplats[9], -0.25f);
    EXPECT_EQ(app.effects.bloodSplats[20], 0);
    EXPECT_EQ(app.play.player[505], 7);
    EXPECT_EQ(app.world.regionLightUp[1050], 4);
    EXPECT_EQ(bb_random_Seed, 987654);
    EXPECT_TRUE(bb_input_device->keyDown[38]);
    EXPECT_FALSE(bb_input_device->keyDown[40]);
    EXPECT_EQ(bb_input_device->mouseX, 321.5f);
    EXPECT_EQ(CaptureRunStart(app), captured);
}

TEST(RunStart, UnknownNamesAndIndicesAreRefused) {
    // Errors are matched as substrings, so a row may give only the part that matters. 1e40 is
    // beyond a float's largest value, while 3e9 would fit one and is refused by the 1e9 bound.
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    } cases[] = {
        {"score", "100", "start value score 100: unknown name"},  // play's own result is never a start value
        {"frameCount", "1.5", "start value frameCount 1.5: not a whole number in its range"},
        {"sfxChannelCursor", "-7", "not a whole number in its range"},  // an index into the channels
        {"mode", "10", "not a whole number in its range"},              // a run starts a station
        {"level", "1000", "not a whole number in its range"},
        {"frameCount", "99999999999", "not a whole number"},
        {"regionLit.5", "1",
         "start value regionLit.5 1: index out of range"},  // cleared by the station itself
        {"regionLit.2100", "1", "index out of range"},
        {"bloodSplats.2600", "1", "index out of range"},
        {"player.1", "8224", "index out of range"},
        {"input.key.512", "1", "start value input.key.512 1: no such key"},
        {"objects.0", "1", "unknown name"},
        {"keyRampX", "1e40", "not a number within 1e9"},
        {"bloodSplats.8", "3e9", "not a number within 1e9"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ApplyRunStart(Game(), {{c.name, c.value}}, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

}  // namespace
