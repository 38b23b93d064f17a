// The replay runner: bad scripts and arguments, repeatable digests, the recorder's round trip, the saved
// state's directory, a game that quits, and the picture of the last frame.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/ImageData.h"
#include "replay/ReplayRun.h"

namespace {

// Boot, to the dial (right), start station 1 (enter), then walk up for a second.
const char* const kStation1Walk =
    "80 key down 39\n"
    "84 key up 39\n"
    "100 key down 13\n"
    "104 key up 13\n"
    "200 key down 38\n"
    "260 key up 38\n"
    "300 end\n";

// The options box from the menu: the sound row set to "SFX" (value 2), then the box closed, which saves.
const char* const kSoundToSfx =
    "80 key down 13\n"
    "84 key up 13\n"
    "130 key down 40\n"
    "134 key up 40\n"
    "150 key down 13\n"
    "154 key up 13\n"
    "170 key down 38\n"
    "174 key up 38\n"
    "190 key down 13\n"
    "194 key up 13\n"
    "260 end\n";

// The value words of one digest line ("" when the line is missing).
std::string DigestLine(const std::string& digest, const std::string& word) {
    std::istringstream in(digest);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
    return "";
}

TEST_F(ReplayTest, BadScriptsNameTheirLineAndExitWith2) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"1 key down 38\n2 jump 3\n", "line 2: unknown event \"jump\""},
        {"# keys\n\n5 key down abc\n", "line 3: key code is not a whole number: \"abc\""},
        {"5 mouse move 10 ten\n", "line 1: y is not a number: \"ten\""},
        {"5 mouse move 1e39 0\n", "line 1: x is not a number: \"1e39\""},  // beyond the Float range
        {"10 key down 600\n", "line 1: key code 600 is outside 1..511"},
        {"10 key down 38\n9 key up 38\n", "line 2: update numbers must not decrease"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile("bad.script", c.script);
        const RunOutcome r = Replay({path});
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(path + ": " + c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.script;
        // The game never started.
        EXPECT_EQ(r.err.find("Highscores Loaded"), std::string::npos) << r.err;
    }
}

TEST_F(ReplayTest, BadArgumentsExitWith2) {
    const std::string script = WriteFile("ok.script", "10 end\n");
    const std::vector<std::vector<std::string>> cases = {
        {},                                    // no script
        {script, script},                      // two scripts
        {"--fast", script},                    // unknown option
        {script, "--png"},                     // option without its value
        {"--dir", dir, "--dir", dir, script},  // an option twice
        {"--at", "0", script},                 // a checkpoint before the first update
        {"--at", "1x", script},                // not a number
        {"--png-at", "5", script},             // a picture step without its file
        {"--png-at", "0", "a.png", script},    // a picture before the first update
        // two pictures of one step
        {"--png-at", "5", "a.png", "--png-at", "5", "b.png", script},
    };
    for (const auto& args : cases) {
        const RunOutcome r = Replay(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: vexmoor-replay"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const RunOutcome late = Replay({"--at", "11", script});
    EXPECT_EQ(late.code, 2);
    EXPECT_NE(late.err.find("--at 11 is after the script's last update, 10"), std::string::npos) << late.err;
    const RunOutcome latePicture = Replay({"--png-at", "11", dir + "/late.png", script});
    EXPECT_EQ(latePicture.code, 2);
    EXPECT_NE(latePicture.err.find("--png-at 11 is after the script's last update, 10"), std::string::npos)
        << latePicture.err;
    const RunOutcome missing = Replay({dir + "/no-such.script"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot read " + dir + "/no-such.script"), std::string::npos) << missing.err;
}

// A script, the recording of its replay and the script again give one digest. The script uses every kind
// of event, and its window loses the focus for a while during play: the recording numbers events by the
// updates that ran, the script by its own steps.
TEST_F(ReplayTest, RecordingOfAReplayReplaysToTheSameDigest) {
    const std::string script = WriteFile("walk.script",
                                         "2 pad 0 connect\n"
                                         "20 mouse move 300 200\n"
                                         "70 char 97\n"
                                         "80 key down 39\n"
                                         "84 key up 39\n"
                                         "100 key down 13\n"
                                         "104 key up 13\n"
                                         "150 clock 9000\n"
                                         "160 pad 0 axis 0 0.8\n"
                                         "180 pad 0 axis 0 0\n"
                                         "190 focus lost\n"
                                         "200 focus gained\n"
                                         "220 clock 9999\n"
                                         "230 key down 27\n"
                                         "234 key up 27\n"
                                         "250 key down 40\n"
                                         "254 key up 40\n"
                                         "260 pad 0 button 0 down\n"
                                         "264 pad 0 button 0 up\n"
                                         "270 mouse down 0 320 100\n"
                                         "275 mouse up 0 320 100\n"
                                         "280 resize 800 600\n"
                                         "330 end\n");
    const std::string record = dir + "/recorded.script";
    const RunOutcome first = Replay({"--record", record, script});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(DigestLine(first.out, "updates"), "320");  // 10 steps without the focus
    EXPECT_EQ(DigestLine(first.out, "mode"), "10 1");

    // The recording runs as long as the first run did.
    const std::string recorded = ReadFileText(record);
    EXPECT_NE(recorded.find("190 focus lost\n190 focus gained\n"), std::string::npos) << recorded;
    // The clock lines where the script set the clock, numbered by the updates that ran.
    EXPECT_NE(recorded.find("150 clock 9000\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("210 clock 9999\n"), std::string::npos) << recorded;
    const size_t lastClock = recorded.find("210 clock 9999\n");
    EXPECT_EQ(recorded.find(" clock ", lastClock + 4), std::string::npos) << "no clock line after it";
    EXPECT_EQ(recorded.substr(recorded.size() - 8), "320 end\n") << recorded;
    const std::string replayable = WriteFile("replayable.script", recorded);
    const RunOutcome again = Replay({replayable});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, first.out) << FirstDifferentLine(again.out, first.out);

    const RunOutcome third = Replay({script});
    EXPECT_EQ(third.out, first.out) << FirstDifferentLine(third.out, first.out);
}

// The same script gives the same digest every run; a checkpoint's digest is the digest of the script cut
// off there.
TEST_F(ReplayTest, SameScriptSameDigest) {
    const std::string script = WriteFile("walk.script", kStation1Walk);
    const RunOutcome a = Replay({"--at", "150", script});
    const RunOutcome b = Replay({"--at", "150", script});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(b.out, a.out) << FirstDifferentLine(b.out, a.out);

    const size_t end = a.out.find("updates 300\n");
    ASSERT_EQ(a.out.rfind("checkpoint 150\nupdates 150\n", 0), 0u) << a.out;
    ASSERT_NE(end, std::string::npos) << a.out;
    const std::string atCheckpoint =
        a.out.substr(std::string("checkpoint 150\n").size(), end - std::string("checkpoint 150\n").size());
    const std::string cut =
        std::string(kStation1Walk).substr(0, std::string(kStation1Walk).find("200 ")) + "150 end\n";
    const RunOutcome shorter = Replay({WriteFile("cut.script", cut)});
    EXPECT_EQ(shorter.out, atCheckpoint) << FirstDifferentLine(shorter.out, atCheckpoint);

    const std::string final = a.out.substr(end);
    EXPECT_EQ(DigestLine(final, "mode"), "10 1");
    EXPECT_EQ(DigestLine(final, "build"), "7 0");
}

// The saved state lives in the run's directory: --dir keeps it from one run to the next, the default
// directory is a fresh one that goes away with the run.
TEST_F(ReplayTest, SavedStateStaysInTheRunsDirectory) {
    const std::string work = MakeDir("work");
    const std::string tmp = MakeDir("tmp");
    const RunOutcome changed = Replay({"--dir", work, WriteFile("sound.script", kSoundToSfx)}, tmp);
    ASSERT_EQ(changed.code, 0) << changed.err;
    EXPECT_EQ(DigestLine(changed.out, "settings"), "2 0 0");
    EXPECT_EQ(DigestLine(changed.out, "menu"), "0 0 0 0");
    EXPECT_EQ(DirEntries(work), std::vector<std::string>{".tarvekstate"});

    const std::string idle = WriteFile("idle.script", "40 end\n");
    const RunOutcome kept = Replay({"--dir", work, idle}, tmp);
    EXPECT_EQ(DigestLine(kept.out, "settings"), "2 0 0");
    EXPECT_NE(kept.err.find("Settings Loaded"), std::string::npos) << kept.err;

    const RunOutcome fresh = Replay({idle}, tmp);
    EXPECT_EQ(DigestLine(fresh.out, "settings"), "1 0 0");
    EXPECT_TRUE(DirEntries(tmp).empty());
}

// A recorded session starts from the save kept beside its script (SCRIPT.save): without --dir the replay
// starts from a copy of it; a --dir whose save differs is warned about.
TEST_F(ReplayTest, ASessionStartsFromTheSaveKeptBesideItsScript) {
    const std::string work = MakeDir("work");
    ASSERT_EQ(Replay({"--dir", work, WriteFile("sound.script", kSoundToSfx)}).code, 0);
    const std::string idle = WriteFile("idle.script", "40 end\n");
    WriteFile("idle.script.save", ReadFileText(work + "/.tarvekstate"));
    const std::string tmp = MakeDir("tmp");
    const RunOutcome fromSave = Replay({idle}, tmp);
    ASSERT_EQ(fromSave.code, 0) << fromSave.err;
    EXPECT_EQ(DigestLine(fromSave.out, "settings"), "2 0 0");
    EXPECT_EQ(fromSave.err.find("is not the one"), std::string::npos) << fromSave.err;
    EXPECT_TRUE(DirEntries(tmp).empty());

    const RunOutcome same = Replay({"--dir", work, idle});
    EXPECT_EQ(same.out, fromSave.out);
    EXPECT_EQ(same.err.find("is not the one"), std::string::npos) << same.err;
    const std::string other = MakeDir("other");
    const RunOutcome differs = Replay({"--dir", other, idle});
    EXPECT_EQ(DigestLine(differs.out, "settings"), "1 0 0");
    EXPECT_NE(differs.err.find("the save in " + other + " is not the one " + idle + " was recorded with"),
              std::string::npos)
        << differs.err;
}

// The script comes from outside: a pipe, a device, a directory or an enormous file is refused at once,
// before anything is read from it.
TEST_F(ReplayTest, InputThatIsNotARegularFileOrTooLargeIsRefused) {
    const std::string pipe = dir + "/pipe.script";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const std::string huge = dir + "/huge.script";
    ASSERT_EQ(truncate(WriteFile("huge.script", "").c_str(), 3LL << 30), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {pipe, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {MakeDir("folder.script"), "not a regular file"},
        {huge, "larger than 33554432 bytes"},
    };
    for (const auto& c : cases) {
        const RunOutcome r = Replay({c.path});
        EXPECT_EQ(r.code, 2) << c.path;
        EXPECT_NE(r.err.find("cannot read " + c.path + ": " + c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// --dir names a directory whose save the replay writes: while a game owns it, the replay is refused and
// the save stays as it was.
TEST_F(ReplayTest, ADirectoryAGameOwnsIsRefused) {
    const std::string work = MakeDir("work");
    WriteFile("work/.tarvekstate", "1|");
    const int held = open(work.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const RunOutcome r = Replay({"--dir", work, WriteFile("sound.script", kSoundToSfx)});
    close(held);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("a game is running in " + work), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileText(work + "/.tarvekstate"), "1|");
}

// F4 and the window's close request end the game at once, in a replay too: the run stops at that update
// with the digest of that moment and its own exit code, and leaves nothing behind.
TEST_F(ReplayTest, AGameThatQuitsStopsTheRunWithItsDigest) {
    const std::string tmp = MakeDir("tmp");
    for (const char* script : {"50 key down 115\n51 key up 115\n100 end\n", "50 key down 432\n100 end\n"}) {
        const RunOutcome r = Replay({WriteFile("quit.script", script)}, tmp);
        EXPECT_EQ(r.code, 3) << script;
        EXPECT_EQ(DigestLine(r.out, "updates"), "49") << "49 updates done, the 50th quit; " << r.out;
        EXPECT_NE(r.err.find("the game ended itself at update 50"), std::string::npos) << r.err;
        EXPECT_TRUE(DirEntries(tmp).empty());
        // The state of the menu as a script that simply ends before that update.
        const RunOutcome plain = Replay({WriteFile("plain.script", "49 end\n")}, tmp);
        EXPECT_EQ(DigestLine(plain.out, "menu"), DigestLine(r.out, "menu"));
    }
}

// The picture goes through the real render device under the test display; it changes nothing in the
// game, and follows the window's size.
TEST_F(ReplayTest, PictureOfTheLastFrame) {
    const std::string png = dir + "/menu.png";
    const std::string script = WriteFile("menu.script", "90 end\n");
    const RunOutcome drawn = Replay({"--png", png, script});
    ASSERT_EQ(drawn.code, 0) << drawn.err;
    const RunOutcome plain = Replay({script});
    EXPECT_EQ(drawn.out, plain.out) << FirstDifferentLine(drawn.out, plain.out);

    const std::string bytes = ReadFileText(png);
    int w = 0, h = 0, depth = 0;
    unsigned char* px =
        gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &w, &h, &depth);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(depth, 3);
    // The menu's dark red background, clear of the dial and the panel.
    const unsigned char* at = px + 3 * (300 * w + 400);
    EXPECT_NEAR(at[0], 160, 16);
    EXPECT_LT(at[1], 16);
    EXPECT_LT(at[2], 16);
    std::free(px);

    const std::string wide = dir + "/wide.png";
    ASSERT_EQ(Replay({"--png", wide, WriteFile("wide.script", "1 resize 800 600\n90 end\n")}).code, 0);
    const std::string wideBytes = ReadFileText(wide);
    px = gxtkDecodeImage(reinterpret_cast<const unsigned char*>(wideBytes.data()), wideBytes.size(), &w, &h,
                         &depth);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    std::free(px);

    // A game that quits at update 91 leaves the picture drawn after update 90, the same as above.
    const std::string quit = dir + "/quit.png";
    const RunOutcome quitRun = Replay({"--png", quit, WriteFile("quit.script", "91 key down 115\n95 end\n")});
    ASSERT_EQ(quitRun.code, 3) << quitRun.err;
    EXPECT_EQ(ReadFileText(quit), bytes);
}

// Pictures of chosen steps come from the same run, each at the window size of its step, and change nothing
// in the game either.
TEST_F(ReplayTest, PicturesOfChosenSteps) {
    const std::string script = WriteFile("steps.script", "50 resize 800 600\n90 end\n");
    const RunOutcome drawn =
        Replay({"--png-at", "40", dir + "/before.png", "--png-at", "60", dir + "/after.png", script});
    ASSERT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(drawn.out, Replay({script}).out);
    for (const auto& [file, width, height] :
         {std::tuple{"before.png", 640, 480}, std::tuple{"after.png", 800, 600}}) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFileText(dir + "/" + file);
        int w = 0, h = 0, depth = 0;
        unsigned char* px = gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size(), &w, &h, &depth);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        std::free(px);
    }
}

}  // namespace
