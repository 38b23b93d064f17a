// Input scripts: parsing, line-numbered errors, and a recorded session replaying to the same events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "host/InputRecorder.h"
#include "host/InputScript.h"
#include "host/headless/HeadlessGame.h"

namespace {

// Parses input scripts and checks the events or the error text that come back, then runs headless
// games to show that recordings and scripts give the same play again. In the recording tests an
// InputRecorder attached to a HeadlessGame writes a temporary file. That file is read once the
// recorder is gone, and one test applies its events to a second game, whose delegate log must
// equal the first. The clock tests read AppMillisecs from inside UpdateGame. Events carry the
// number of the update they come before, so the order of sending input and calling UpdateGame
// decides what gets recorded.
TEST(InputScript, ParsesEveryEventKind) {
    const char* text =
        "# a comment\n"
        "\n"
        "1 key down 38\n"
        "1 char 97\n"
        "2 mouse down 0 10.5 20\n"
        "2 mouse move 11 21\n"
        "3 mouse up 0 11 21\n"
        "3 key up 38\n"
        "4 pad 0 connect\n"
        "4 pad 0 axis 1 -0.75\n"
        "4 pad 0 button 9 down\n"
        "5 pad 0 button 9 up\n"
        "5 pad 0 disconnect\n"
        "6 focus lost\n"
        "7 focus gained\n"
        "8 resize 1280 720\n"
        "8 clock 2500\n"
        "9 touch down 3 100 200.5\n"
        "9 touch move 3 101 201\n"
        "10 touch up 3 101 201\n"
        "90 end\n";
    InputScript s;
    std::string err;
    ASSERT_TRUE(ParseInputScript(text, s, err)) << err;
    // The comment and the blank line add nothing, while "end" is stored as the last event:
    // eighteen inputs and one end make nineteen.
    ASSERT_EQ(s.events.size(), 19u);
    EXPECT_EQ(s.lastUpdate, 90);
    EXPECT_EQ(s.events[2].kind, InputEvent::MouseDown);
    EXPECT_FLOAT_EQ(s.events[2].x, 10.5f);
    EXPECT_EQ(s.events[7].kind, InputEvent::PadAxis);
    // A pad axis keeps its value in x, the field that holds the pointer's x for mouse events.
    EXPECT_FLOAT_EQ(s.events[7].x, -0.75f);
    EXPECT_EQ(s.events[14].kind, InputEvent::Clock);
    EXPECT_EQ(s.events[14].a, 2500);
    EXPECT_EQ(s.events[15].kind, InputEvent::TouchDown);
    // The finger number goes in a, and the position in x and y.
    EXPECT_EQ(s.events[15].a, 3);
    EXPECT_FLOAT_EQ(s.events[15].y, 200.5f);
    EXPECT_EQ(s.events[16].kind, InputEvent::TouchMove);
    EXPECT_EQ(s.events[17].kind, InputEvent::TouchUp);
    // Formatting then parsing again gives the same events.
    std::string again;
    // FormatInputEvent adds no line break, so one is put after each event. The "end" event goes
    // through this round trip too.
    for (const InputEvent& e : s.events) again += FormatInputEvent(e) + "\n";
    InputScript s2;
    ASSERT_TRUE(ParseInputScript(again, s2, err)) << err;
    // Fatal on purpose: the loop below indexes both lists by the size of the first.
    ASSERT_EQ(s2.events.size(), s.events.size());
    for (size_t i = 0; i < s.events.size(); ++i)
        EXPECT_EQ(FormatInputEvent(s2.events[i]), FormatInputEvent(s.events[i]));
}

TEST(InputScript, BadLinesNameTheirLine) {
    // Values just outside a range are refused: key codes 0 and 512, pad 4, finger 32. The clock
    // value 3000000000 does not fit a 32-bit int, yet the message must show it undamaged, so it
    // cannot be cut down to an int before the range check.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 key down 38\n2 jump\n", "line 2: unknown event \"jump\""},
        {"x key down 38\n", "line 1: update number must be a whole number from 1: \"x\""},
        {"1 key down 512\n", "line 1: key code 512 is outside 1..511"},
        {"1 key down 0\n", "line 1: key code 0 is outside 1..511"},
        {"1 key down ab\n", "line 1: key code is not a whole number: \"ab\""},
        {"1 mouse move 1 nan\n", "line 1: y is not a number: \"nan\""},
        {"5 key down 1\n4 key up 1\n", "line 2: update numbers must not decrease"},
        {"1 end\n2 key down 1\n", "line 2: event after \"end\""},
        {"1 pad 4 connect\n", "line 1: pad 4 is outside 0..3"},
        {"1 key\n", "line 1: expected: key down|up CODE"},
        {"1 clock -5\n", "line 1: clock -5 is outside 0..2147483647"},
        {"1 clock 3000000000\n", "line 1: clock 3000000000 is outside 0..2147483647"},
        {"1 clock\n", "line 1: expected: clock MILLISECONDS"},
        {"1 touch down 32 1 1\n", "line 1: finger 32 is outside 0..31"},
        {"1 touch tap 0 1 1\n", "line 1: expected: touch down|up|move FINGER X Y"},
    };
    for (const Case& c : cases) {
        // A new script and error text for each case, so that nothing left by one case can satisfy
        // the next.
        InputScript s;
        std::string err;
        EXPECT_FALSE(ParseInputScript(c.text, s, err)) << c.text;
        EXPECT_EQ(err, c.error);
    }
}

// A delegate that only logs what reaches it.
struct LogDelegate : BBGameDelegate {
    // Each call adds one entry ending in a semicolon, such as K1:38; for KeyEvent(1, 38).
    // Comparing two logs as strings therefore checks values and order together.
    std::ostringstream log;
    // The U entries mark where updates fall, so an event replayed in the wrong update changes the
    // log even if the events keep their order.
    void UpdateGame() override { log << "U;"; }
    void SuspendGame() override { log << "P;"; }
    void ResumeGame() override { log << "Q;"; }
    void KeyEvent(int e, int d) override { log << "K" << e << ":" << d << ";"; }
    void MouseEvent(int e, int d, float x, float y) override {
        log << "M" << e << ":" << d << ":" << x << ":" << y << ";";
    }
    void TouchEvent(int e, int d, float x, float y) override {
        log << "T" << e << ":" << d << ":" << x << ":" << y << ";";
    }
};

// A file for one recording, removed with the test.
struct RecordingFile {
    // mkstemp overwrites the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char path[32] = "/tmp/vexrecXXXXXX";
    RecordingFile() {
        // Only the unique name is wanted, so the descriptor is closed and the recorder gets the
        // path. GoogleTest's fatal assertions cannot be used in a constructor, hence EXPECT and
        // the separate guard against closing -1.
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        if (fd >= 0) close(fd);
    }
    ~RecordingFile() { unlink(path); }
    // Opens the file afresh on each call and sees only what has reached it by then, so call it
    // after the recorder has finished.
    std::string Text() const {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST(InputRecorder, ARecordedSessionReplaysToTheSameEvents) {
    RecordingFile file;
    const char* path = file.path;
    LogDelegate live;
    {
        HeadlessGame game;
        InputRecorder rec(path);
        game.SetRecorder(&rec);
        game.SetDelegate(&live);
        game.StartGame();
        // Input sent before the first UpdateGame belongs to update 1, input between the first and
        // second to update 2, and so on. The release of key 38 further down thus belongs to update
        // 4.
        game.PressKey(38);
        game.TypeChar(97);
        game.UpdateGame();
        game.MoveMouse(3, 4);
        game.TouchEvent(kEventTouchDown, 2, 50, 60.5f);
        game.UpdateGame();
        game.TouchEvent(kEventTouchMove, 2, 51, 61);
        game.TouchEvent(kEventTouchUp, 2, 51, 61);
        game.SuspendGame();
        game.ResumeGame();
        // No resize event is sent here, only the field changes. The recorder has to notice the new
        // width by itself and write "3 resize 800 480", the height being the one the game already
        // had.
        game.deviceWidth = 800;
        game.UpdateGame();
        game.ReleaseKey(38);
        game.UpdateGame();
        // Detached while rec still exists, because rec is destroyed before game at the end of the
        // block.
        game.SetRecorder(nullptr);
    }
    const std::string text = file.Text();
    InputScript script;
    std::string err;
    ASSERT_TRUE(ParseInputScript(text, script, err)) << err << "\n" << text;
    EXPECT_NE(text.find("3 resize 800 480"), std::string::npos) << text;

    LogDelegate replayed;
    HeadlessGame game;
    game.SetDelegate(&replayed);
    game.StartGame();
    size_t next = 0;
    // Four updates, as in the live run, each preceded by the events that carry its number. The
    // index next only moves forward, which works because the parser refuses decreasing update
    // numbers.
    for (int u = 1; u <= 4; ++u) {
        while (next < script.events.size() && script.events[next].update == u)
            game.Apply(script.events[next++]);
        game.UpdateGame();
    }
    EXPECT_EQ(replayed.log.str(), live.log.str());
    // LogDelegate has no entry for a resize, so the replayed width is checked on the game itself.
    EXPECT_EQ(game.deviceWidth, 800);
}

TEST(InputRecorderDeathTest, EndingTheProgramKeepsTheLastEventsAndAnEndLine) {
    RecordingFile file;
    const char* path = file.path;
    // The block runs in a child process, which must end with code 0. Its objects are static so
    // that the hook, a lambda without captures, can name rec and still find it alive when bbExit
    // runs. The parent owns the file and reads it after the child has gone.
    EXPECT_EXIT(
        {
            static HeadlessGame game;
            static LogDelegate d;
            static InputRecorder rec(path);
            game.SetRecorder(&rec);
            game.SetDelegate(&d);
            game.StartGame();
            game.UpdateGame();
            game.PressKey(115);  // the key that ends the session arrives before update 2
            bbSetExitHook([] { rec.Finish(); });
            bbExit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string text = file.Text();
    // One update has run, so the key is numbered 2, and the end line takes the same number
    // although update 2 never ran.
    EXPECT_NE(text.find("2 key down 115\n2 end\n"), std::string::npos) << text;
}

// A clock that moves on by a millisecond at every reading, as a real one does while an update runs.
struct RunningClockGame : HeadlessGame {
    int readings = 0;
    // The counter goes up after it is used: with timeMs 16 and readings 0, two calls give 16 and
    // then 17.
    int Millisecs() override { return static_cast<int>(timeMs) + readings++; }
};

// Reads the clock twice in every update.
struct ClockReader : BBGameDelegate {
    BBGame* game = nullptr;
    std::vector<int> seen;
    void UpdateGame() override {
        // Two readings show whether time moved inside the update: a held clock gives equal values,
        // a running one gives neighbours.
        seen.push_back(game->AppMillisecs());
        seen.push_back(game->AppMillisecs());
    }
};

// While a session is recorded the clock stands still in each update, at the value recorded for it; a
// clock line is written only where the real clock left the replay's even steps.
TEST(InputRecorder, TheClockStandsStillInARecordedUpdateAndIsRecordedWhereItLeftItsSteps) {
    RecordingFile file;
    const char* path = file.path;
    RunningClockGame game;
    ClockReader reader;
    reader.game = &game;
    {
        InputRecorder rec(path);
        game.SetRecorder(&rec);
        game.SetDelegate(&reader);
        game.StartGame();
        // Even steps, then a stall of a few hundred milliseconds, one even step, and one a little late.
        for (double ms : {16.0, 33.0, 250.0, 266.0, 284.0}) {
            game.timeMs = ms;
            // Reset so that the first reading of each update is exactly ms, whatever was read
            // before.
            game.readings = 0;
            game.UpdateGame();
        }
        game.SetRecorder(nullptr);
    }
    const std::string text = file.Text();
    EXPECT_EQ(reader.seen, (std::vector<int>{16, 16, 33, 33, 250, 250, 266, 266, 284, 284}));
    InputScript script;
    std::string err;
    ASSERT_TRUE(ParseInputScript(text, script, err)) << err << "\n" << text;
    std::string clocks;
    for (const InputEvent& e : script.events)
        if (e.kind == InputEvent::Clock) clocks += FormatInputEvent(e) + ";";
    // Even steps are 1000/60 ms, cut to whole numbers: 16, 33, 50. Update 3 reads 250 instead of
    // 50, so it gets a line. Counting on from 250 gives 266, which matches update 4, and then 283,
    // which the 284 of update 5 misses by one.
    EXPECT_EQ(clocks, "3 clock 250;5 clock 284;") << text;

    // Not recording, the clock runs on during the update.
    reader.seen.clear();
    game.readings = 0;
    game.UpdateGame();
    EXPECT_EQ(reader.seen, (std::vector<int>{284, 285}));
}

// The clock a script gives each update: even steps from 0, on from where a clock line sets it, and held
// at the largest Int when a line sets it there (it must not wrap to a negative time).
TEST(ScriptStepper, TheClockGoesOnFromAClockLineAndStopsAtTheLargestInt) {
    // The fraction of a step is carried along, so the values go 16, 33, 50, 66 and not up by 16
    // each time. In the third case 2147483640 plus 16 would pass the largest Int, 2147483647, so
    // the clock stays there.
    struct Case {
        const char* script;
        std::vector<int> clock;  // as the game reads it in each update
    } cases[] = {
        {"4 end\n", {16, 33, 50, 66}},
        {"2 clock 1000\n4 end\n", {16, 1000, 1016, 1033}},
        {"1 clock 2147483640\n3 end\n", {2147483640, 2147483647, 2147483647}},
        {"2 clock 2147483647\n4 end\n", {16, 2147483647, 2147483647, 2147483647}},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string err;
        ASSERT_TRUE(ParseInputScript(c.script, script, err)) << err;
        HeadlessGame game;
        ClockReader reader;
        reader.game = &game;
        game.SetDelegate(&reader);
        game.StartGame();
        ScriptStepper stepper(game, script);
        while (!stepper.Done()) stepper.Step();
        std::vector<int> once;
        // The reader stores two values per update, so every second one is taken. Comparing the
        // whole list also checks the number of updates: "4 end" still runs update 4 and then
        // stops.
        for (size_t i = 0; i < reader.seen.size(); i += 2) once.push_back(reader.seen[i]);
        EXPECT_EQ(once, c.clock) << c.script;
    }
}

TEST(HeadlessPads, ScriptedPadsReachThePoll) {
    HeadlessGame game;
    InputEvent e;
    e.kind = InputEvent::PadConnect;
    e.a = 0;
    game.Apply(e);
    // The event is reused: a stays 0, the pad number, for all three calls, and only the fields
    // that differ are set again.
    e.kind = InputEvent::PadAxis;
    e.b = 4;
    e.x = 0.5f;
    game.Apply(e);
    e.kind = InputEvent::PadButtonDown;
    e.b = 7;
    game.Apply(e);
    Array<float> x(2), y(2), z(2);
    Array<bool> b(32);
    ASSERT_TRUE(game.PollJoystick(0, x, y, z, b));
    // Axis 4 of the script arrives as y[1], the y of the second stick.
    EXPECT_EQ(y[1], 0.5f);
    EXPECT_TRUE(b[7]);
    EXPECT_FALSE(game.PollJoystick(1, x, y, z, b));
}

}  // namespace
